; The setup's and the uninstaller's log, in the temporary folder or the file
; that /LOG= names: their own details, the shortcut maker's text and the
; exit code. A silent run has no details to look at, so this is all that
; tells afterwards what it did and why it ended. UTF-16 with a byte-order
; mark, as Notepad and `type` read it; each run is added after the ones
; before, from a line with its date and time, and each line is written at
; once, so a run that ends abruptly leaves its lines.

!define SETUP_LOG "Tessaron-Setup.log"
!define UNINSTALL_LOG "Tessaron-Uninstall.log"

Var LogFile    ; the log's handle (empty when it could not be opened: lines go nowhere)
Var LogPath    ; the log's file
Var StartedAs  ; the command line as Windows gave it
Var ExitCode   ; the exit code the run ends with

; Opens the log (the file of /LOG=, else $TEMP\NAME) and starts this run's
; part with FIRST, a line that names the program and its command line
; ($StartedAs), after the date and time.
!macro OpenLog NAME FIRST
    StrCpy $LogPath "$TEMP\${NAME}"
    ${If} $CmdLog != ""
        StrCpy $LogPath $CmdLog
        ${GetParent} $LogPath $R1
        ${If} $R1 != ""
            CreateDirectory $R1
        ${EndIf}
    ${EndIf}
    FileOpen $LogFile $LogPath a
    FileSeek $LogFile 0 END $R1
    ${If} $R1 = 0
        FileWriteUTF16LE /BOM $LogFile ""
    ${EndIf}
    ${GetTime} "" "L" $R1 $R2 $R3 $R4 $R5 $R6 $R7
    System::Call "kernel32::GetCommandLineW() w .s"
    Pop $StartedAs
    FileWriteUTF16LE $LogFile "$R3-$R2-$R1 $R5:$R6:$R7 ${FIRST}$\r$\n"
!macroend
; TEXT in the log only: before the details exist, or text the details show otherwise.
!macro LogLine TEXT
    FileWriteUTF16LE $LogFile "${TEXT}$\r$\n"
!macroend
!define LogLine "!insertmacro LogLine"

; TEXT in the details and in the log.
!macro Detail TEXT
    DetailPrint "${TEXT}"
    ${LogLine} "${TEXT}"
!macroend
!define Detail "!insertmacro Detail"

; The last line: the exit code as the run ends with it (NSIS's own 0, 1 or 2
; unless SetErrorLevel chose another).
!macro LogExit DEFAULT
    GetErrorLevel $ExitCode
    ${If} $ExitCode = -1
        StrCpy $ExitCode ${DEFAULT}
    ${EndIf}
    ${LogLine} "$(LogExitCode)"
    FileClose $LogFile
!macroend

; Ends .onInit at once with exit code CODE, after TEXT in the log.
!macro QuitWith CODE TEXT
    ${LogLine} "${TEXT}"
    SetErrorLevel ${CODE}
    !insertmacro LogExit ${CODE}
    Quit
!macroend

; Each line of the text on the stack (a program's output, lines ending in
; CR LF or LF) in the details and in the log, the empty ones left out.
!macro DetailLinesFunction un
Function ${un}DetailLines
    Pop $R9
    ${DoWhile} $R9 != ""
        StrCpy $R1 0
        ${Do}
            StrCpy $R2 $R9 1 $R1
            ${If} $R2 == "$\n"
            ${OrIf} $R2 == ""
                ${Break}
            ${EndIf}
            IntOp $R1 $R1 + 1
        ${Loop}
        StrCpy $R2 $R9 $R1
        IntOp $R1 $R1 + 1
        StrCpy $R9 $R9 "" $R1
        StrCpy $R3 $R2 1 -1
        ${If} $R3 == "$\r"
            StrCpy $R2 $R2 -1
        ${EndIf}
        ${If} $R2 != ""
            ${Detail} "    $R2"
        ${EndIf}
    ${Loop}
FunctionEnd
!macroend
