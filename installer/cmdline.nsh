; The setup's and the uninstaller's command line, as deployment scripts write
; it, and the lock that lets one setup or uninstaller run at a time.
;
; NSIS reads /S and /NCRC itself (case-sensitive), and /D= only unquoted and
; last: it cuts it out of $CMDLINE and puts its default folder in the place of
; one it cannot use. So the setup reads Windows' own copy of the command line
; (GetCommandLineW), as Windows splits arguments: spaces inside quotes, the
; quotes dropped ("/D=C:\A B" and /D="C:\A B" alike). An unquoted /D= takes the
; rest of the line as NSIS does; a " /" in that rest is a switch that a script
; put after it by mistake, and is refused rather than taken into the folder.
; Known switches: /S (and /s), /D=, /URL=, /LOG=, /? and /NCRC; the
; uninstaller's are /S, /LOG= and NSIS's own _?= (last, taken raw).

!define EXIT_BUSY 4  ; another setup or uninstaller of Tessaron is running
; Every setup and uninstaller holds it while it runs. In the Global namespace,
; so that a setup in another session counts too; only administrators and
; services may create objects there.
!define SETUP_MUTEX "Global\TessaronSetup"
; The setup runs the uninstaller of an installation it moves while it holds
; the lock itself; this variable in the uninstaller's environment says so.
!define LOCK_HELD_VARIABLE "TESSARON_SETUP_LOCK_HELD"
!define ERROR_ALREADY_EXISTS 183

Var CmdFolder       ; the folder of /D=, as it was given
Var CmdHasFolder    ; 1 when the command line has a /D= (an empty one included)
Var CmdSwitchAfter  ; what looks like a switch in an unquoted /D='s folder
Var CmdLog          ; the file of /LOG=, "" for the default log
Var CmdUsage        ; 1 for /?
Var CmdLowerSilent  ; 1 for /s, which NSIS does not take for /S
Var CmdUnknown      ; the first argument that is none of the switches
Var FolderGiven     ; the installation's folder as the command line or the folder page gave it

!macro CommandLineFunctions un
; $R0: the argument at the start of $R1 (up to a space outside quotes, the
; quotes dropped); $R1: what follows it.
Function ${un}NextArgument
    StrCpy $R0 ""
    StrCpy $R5 0
    ${Do}
        StrCpy $R3 $R1 1
        ${If} $R3 == ""
            ${Break}
        ${EndIf}
        StrCpy $R1 $R1 "" 1
        ${If} $R3 == '"'
            IntOp $R5 1 - $R5
        ${ElseIf} $R3 == " "
        ${AndIf} $R5 = 0
            ${Break}
        ${Else}
            StrCpy $R0 "$R0$R3"
        ${EndIf}
    ${Loop}
FunctionEnd

; $R1: what follows an unquoted /D=, which NSIS takes whole as the folder.
Function ${un}UnquotedFolder
    ${Do}
        StrCpy $R3 $R1 1 -1
        ${If} $R3 != " "
            ${Break}
        ${EndIf}
        StrCpy $R1 $R1 -1
    ${Loop}
    StrCpy $CmdFolder $R1
    StrCpy $R2 0
    ${Do}
        StrCpy $R3 $R1 2 $R2
        ${If} $R3 == ""
            ${Break}
        ${EndIf}
        ${If} $R3 == " /"
            IntOp $R2 $R2 + 1
            StrCpy $R1 $R1 "" $R2
            Call ${un}NextArgument
            StrCpy $CmdSwitchAfter $R0
            ${Break}
        ${EndIf}
        IntOp $R2 $R2 + 1
    ${Loop}
FunctionEnd

; Reads the command line into the Cmd variables.
Function ${un}ReadCommandLine
    StrCpy $CmdFolder ""
    StrCpy $CmdHasFolder 0
    StrCpy $CmdSwitchAfter ""
    StrCpy $CmdLog ""
    StrCpy $CmdUsage 0
    StrCpy $CmdLowerSilent 0
    StrCpy $CmdUnknown ""
    System::Call "kernel32::GetCommandLineW() w .R1"
    ; Past the program's own path, quoted or not.
    Call ${un}NextArgument
    ${Do}
        StrCpy $R3 $R1 1
        ${If} $R3 == " "
            StrCpy $R1 $R1 "" 1
            ${Continue}
        ${EndIf}
        ${If} $R3 == ""
            ${Break}
        ${EndIf}
        ; Quoted after the =, /D= may be followed by other switches.
        StrCpy $R3 $R1 3
        StrCpy $R4 $R1 1 3
        ${If} $R3 == "/D="
        ${AndIf} $R4 != '"'
            StrCpy $CmdHasFolder 1
            StrCpy $R1 $R1 "" 3
            Call ${un}UnquotedFolder
            ${Break}
        ${EndIf}
        StrCpy $R3 $R1 3
        ${If} $R3 S== "_?="
            ${Break}
        ${EndIf}
        Call ${un}NextArgument
        StrCpy $R3 $R0 3
        StrCpy $R4 $R0 5
        ${If} $R0 S== "/S"
        ${OrIf} $R0 S== "/NCRC"
        ${ElseIf} $R0 S== "/s"
            StrCpy $CmdLowerSilent 1
        ${ElseIf} $R0 == "/?"
            StrCpy $CmdUsage 1
        ${ElseIf} $R3 == "/D="
            StrCpy $CmdHasFolder 1
            StrCpy $CmdFolder $R0 "" 3
        ${ElseIf} $R4 == "/LOG="
            StrCpy $CmdLog $R0 "" 5
        ${ElseIf} $R4 == "/URL="
            ; The server address, read where it is used.
        ${ElseIf} $CmdUnknown == ""
            StrCpy $CmdUnknown $R0
        ${EndIf}
    ${Loop}
FunctionEnd

; Ends at once with EXIT_BUSY while another setup or uninstaller runs,
; before anything (the log included) is written; else takes the lock until
; the process ends.
Function ${un}TakeSetupLock
    System::Call "kernel32::GetEnvironmentVariableW(w '${LOCK_HELD_VARIABLE}', p 0, i 0) i .R1"
    ${If} $R1 <> 0
        Return
    ${EndIf}
    System::Call "kernel32::CreateMutexW(p 0, i 0, w '${SETUP_MUTEX}') p .R1 ?e"
    Pop $R2
    ${If} $R2 = ${ERROR_ALREADY_EXISTS}
        MessageBox MB_OK|MB_ICONSTOP "$(SetupBusy)" /SD IDOK
        SetErrorLevel ${EXIT_BUSY}
        Quit
    ${EndIf}
FunctionEnd
!macroend

!insertmacro CommandLineFunctions ""
!insertmacro CommandLineFunctions "un."

; The text on the stack on the console of whoever started the setup, or into
; the file or pipe its standard output was given; nothing without either.
!define STD_OUTPUT_HANDLE -11
!define ATTACH_PARENT_PROCESS -1
!define CP_OEMCP 1
Function ConsoleText
    Pop $R0
    System::Call "kernel32::GetStdHandle(i ${STD_OUTPUT_HANDLE}) p .R1"
    ${If} $R1 = 0
    ${OrIf} $R1 = ${INVALID_HANDLE_VALUE}
        System::Call "kernel32::AttachConsole(i ${ATTACH_PARENT_PROCESS}) i .R2"
        ${If} $R2 = 0
            Return
        ${EndIf}
        System::Call "kernel32::CreateFileW(w 'CONOUT$$', i ${GENERIC_WRITE}, i ${FILE_SHARE_ALL}, p 0, i ${OPEN_EXISTING}, i 0, p 0) p .R1"
        ${If} $R1 = ${INVALID_HANDLE_VALUE}
            Return
        ${EndIf}
    ${EndIf}
    StrCpy $R0 "$R0$\r$\n"
    System::Call "kernel32::GetConsoleMode(p R1, *i .R2) i .R3"
    ${If} $R3 <> 0
        StrLen $R2 $R0
        System::Call "kernel32::WriteConsoleW(p R1, w R0, i R2, *i .R3, p 0)"
        Return
    ${EndIf}
    ; A file or a pipe gets the console's code page, as cmd's own programs write.
    System::Call "kernel32::WideCharToMultiByte(i ${CP_OEMCP}, i 0, w R0, i -1, p 0, i 0, p 0, p 0) i .R2"
    System::Alloc $R2
    Pop $R4
    System::Call "kernel32::WideCharToMultiByte(i ${CP_OEMCP}, i 0, w R0, i -1, p R4, i R2, p 0, p 0)"
    IntOp $R2 $R2 - 1
    System::Call "kernel32::WriteFile(p R1, p R4, i R2, *i .R3, p 0)"
    System::Free $R4
FunctionEnd

; /?: the usage in a box (none when silent) and on the console; exit code 0.
Function ShowUsageIfAsked
    ${If} $CmdUsage = 1
        Push "$(Usage)"
        Call ConsoleText
        MessageBox MB_OK|MB_ICONINFORMATION "$(Usage)" /SD IDOK
        SetErrorLevel 0
        Quit
    ${EndIf}
FunctionEnd

; Refuses a command line with an argument that is no switch, or a switch
; after an unquoted /D= (exit code 2, in the log and on the console); else
; takes /D='s folder (or the default) and /s.
Function TakeCommandLine
    ${If} $CmdUnknown != ""
        StrCpy $R0 "$(UnknownSwitch)$\r$\n$\r$\n$(Usage)"
    ${ElseIf} $CmdSwitchAfter != ""
        StrCpy $R0 "$(SwitchInFolder)"
    ${Else}
        StrCpy $FolderGiven $INSTDIR
        ${If} $CmdHasFolder = 1
            StrCpy $FolderGiven $CmdFolder
        ${EndIf}
        Push $FolderGiven
        Call CanonicalFolder
        ${If} $CmdLowerSilent = 1
            SetSilent silent
        ${EndIf}
        Return
    ${EndIf}
    StrCpy $R9 $R0
    Push $R9
    Call ConsoleText
    MessageBox MB_OK|MB_ICONSTOP $R9 /SD IDOK
    !insertmacro QuitWith ${EXIT_ABORTED} $R9
FunctionEnd

; $FolderGiven as the setup uses it ($INSTDIR, see CanonicalFolder), and
; whether it may install there: $Refusal "" or the refusal, which quotes the
; folder as it was given when that differs.
Function CheckGivenFolder
    Push $FolderGiven
    Call CanonicalFolder
    Call FolderFitsTree
    ${If} $Refusal == ""
        Call CheckFolder
    ${EndIf}
    ${If} $Refusal != ""
    ${AndIf} $FolderGiven S!= $INSTDIR
        StrCpy $Refusal "$(FolderGivenAs)$\r$\n$Refusal"
    ${EndIf}
FunctionEnd

; $FolderGiven: the text of the folder page's field, before NSIS drops from
; it what a name cannot hold.
!define DIRECTORY_FIELD 1019
Function ReadFolderPage
    FindWindow $R1 "#32770" "" $HWNDPARENT
    GetDlgItem $R1 $R1 ${DIRECTORY_FIELD}
    System::Call "user32::GetWindowTextW(p R1, w .R2, i ${NSIS_MAX_STRLEN})"
    StrCpy $FolderGiven $R2
FunctionEnd

; The uninstaller of an installation that the setup moves runs while the
; setup holds the lock.
!macro RunUnderSetupLock COMMAND
    System::Call "kernel32::SetEnvironmentVariableW(w '${LOCK_HELD_VARIABLE}', w '1')"
    ExecWait '${COMMAND}'
    System::Call "kernel32::SetEnvironmentVariableW(w '${LOCK_HELD_VARIABLE}', p 0)"
!macroend
