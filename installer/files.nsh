; How the installation's files are put in place and taken away again. The
; list of files comes from tools/makesetup.py (InstallTree, RemoveTree), so
; the uninstaller removes exactly what the setup installed and leaves
; everything else, with the folders that then still hold something.
;
; The configuration that the administrator adapts (wrapper.conf and
; shortcut.conf) is kept when it has been changed since the setup wrote it:
; the setup records each one's size and last-write time in the uninstall key
; ("Stamp:<path>") and compares them before replacing or removing the file.
; A file that is there without a record (an unpacked zip, an earlier copy)
; counts as changed.

Var KeptSomething  ; 1 when the uninstaller has left files behind
; "|<path>|" for each file and folder the uninstaller has said it kept, so
; that a folder's list names only the others.
Var KeptNamed

${Using:StrFunc} UnStrStr

!macro NoteKept PATH
    StrCpy $KeptNamed "$KeptNamed|${PATH}|"
    StrCpy $KeptSomething 1
!macroend

; OUT = "<size> <write time high> <write time low>" of FILE, "" when it cannot be read.
!macro StampOf FILE OUT
    ClearErrors
    GetFileTime "${FILE}" $R1 $R2
    FileOpen $R4 "${FILE}" r
    ${If} ${Errors}
        StrCpy ${OUT} ""
    ${Else}
        FileSeek $R4 0 END ${OUT}
        FileClose $R4
        StrCpy ${OUT} "${OUT} $R1 $R2"
    ${EndIf}
!macroend

!macro RecordStamp REL
    !insertmacro StampOf "$INSTDIR\${REL}" $R0
    WriteRegStr HKLM "${UNINST_KEY}" "Stamp:${REL}" $R0
!macroend

; Installs SOURCE as DIR\NAME, or beside a changed one as DIR\NAME.new.
!macro InstallKeptIfChanged DIR NAME SOURCE
    SetOutPath "$INSTDIR\${DIR}"
    StrCpy $Subject "$INSTDIR\${DIR}\${NAME}"
    StrCpy $R3 0
    ${If} ${FileExists} $Subject
        !insertmacro StampOf $Subject $R0
        ReadRegStr $R1 HKLM "${UNINST_KEY}" "Stamp:${DIR}\${NAME}"
        ${If} $R1 == ""
        ${OrIf} $R0 != $R1
            StrCpy $R3 1
        ${EndIf}
    ${EndIf}
    ${If} $R3 = 1
        File "/oname=${NAME}.new" "${SOURCE}"
        !insertmacro RecordStamp "${DIR}\${NAME}.new"
        ${Detail} "$(ConfigKept)"
    ${Else}
        File "${SOURCE}"
        !insertmacro RecordStamp "${DIR}\${NAME}"
    ${EndIf}
!macroend

!macro RemoveInstalled REL
    StrCpy $Subject "$INSTDIR\${REL}"
    Delete $Subject
    ${If} ${FileExists} $Subject
        ${Detail} "$(FileInUse)"
        !insertmacro NoteKept $Subject
    ${EndIf}
!macroend

; Removes REL if it is as the setup wrote it.
!macro RemoveKeptIfChanged REL
    StrCpy $Subject "$INSTDIR\${REL}"
    ${If} ${FileExists} $Subject
        !insertmacro StampOf $Subject $R0
        ReadRegStr $R1 HKLM "${UNINST_KEY}" "Stamp:${REL}"
        ${If} $R1 != ""
        ${AndIf} $R0 == $R1
            !insertmacro RemoveInstalled "${REL}"
        ${Else}
            ${Detail} "$(FileKept)"
            !insertmacro NoteKept $Subject
        ${EndIf}
    ${EndIf}
!macroend

; Removes the folder on the stack if it is empty, waiting a few seconds for a program
; that has just left it (it is still the shortcut maker's console's current
; folder for a moment); a folder that still holds files stays, named with
; what it holds that has not been named already.
!macro RemoveFolderFunction
Function un.RemoveFolder
    Pop $Subject
    ${For} $R8 1 25
        RMDir $Subject
        ${IfNot} ${FileExists} "$Subject\*.*"
            Return
        ${EndIf}
        StrCpy $R9 0
        FindFirst $R6 $R7 "$Subject\*.*"
        ${DoWhile} $R7 != ""
            ${If} $R7 != "."
            ${AndIf} $R7 != ".."
                StrCpy $R9 1
            ${EndIf}
            FindNext $R6 $R7
        ${Loop}
        FindClose $R6
        ${If} $R9 = 1
            ${Break}
        ${EndIf}
        Sleep 200
    ${Next}
    StrCpy $R8 "$(FolderKeptNamed)"
    FindFirst $R6 $R7 "$Subject\*.*"
    ${DoWhile} $R7 != ""
        ${UnStrStr} $R9 $KeptNamed "|$Subject\$R7|"
        ${If} $R7 != "."
        ${AndIf} $R7 != ".."
        ${AndIf} $R9 == ""
            ${If} $R8 != ""
                ${Detail} "$(FolderKept)"
                StrCpy $R8 ""
            ${EndIf}
            ${Detail} "    $R7"
        ${EndIf}
        FindNext $R6 $R7
    ${Loop}
    FindClose $R6
    ${If} $R8 != ""
        ${Detail} $R8
    ${EndIf}
    !insertmacro NoteKept $Subject
FunctionEnd
!macroend

!macro RemoveFolder FOLDER
    Push "${FOLDER}"
    Call un.RemoveFolder
!macroend

; The folder that an uninstall leaves files in is recorded, so that a setup
; takes it again; AdoptFolder drops the record. The uninstaller itself does
; not count: run in place (_?=, as a move to another folder runs it), it
; stays for its caller to delete.
Function un.RecordLeftFolder
    FindFirst $R6 $R7 "$INSTDIR\*.*"
    ${DoWhile} $R7 != ""
        ${If} $R7 != "."
        ${AndIf} $R7 != ".."
        ${AndIf} $R7 != "${UNINSTALLER}"
            WriteRegStr HKLM "${LEFT_FILES_KEY}" "${LEFT_FILES_VALUE}" $INSTDIR
            ${Break}
        ${EndIf}
        FindNext $R6 $R7
    ${Loop}
    FindClose $R6
FunctionEnd

; The copy of the setup that Apps and features' Modify runs: the same
; version again repairs the installation.
!define SETUP_COPY "Tessaron-Setup.exe"

Var NotInstalledLines  ; how many lines name what the folder holds that the setup did not install

!macro ListNotInstalledIn DIR
    Push "${DIR}"
    Call ListNotInstalledIn
!macroend

; The folder is the installation's now: the setup keeps its copy there, an
; uninstall's record of the folder goes, and the details list what the
; folder holds that the setup did not install, which stays as it is: a
; server's own files, logs, and by name each program or library in the
; installation's folders that is none of this version's.
!macro AdoptFolderFunction
Function AdoptFolder
    StrCpy $R1 $EXEPATH
    StrCpy $R2 "$INSTDIR\${SETUP_COPY}"
    ${If} $R1 != $R2
        System::Call "kernel32::CopyFileW(w R1, w R2, i 0) i .R0"
        ${If} $R0 = 0
            StrCpy $Subject $R2
            ${Detail} "$(SetupNotKept)"
        ${EndIf}
    ${EndIf}
    ReadRegStr $R1 HKLM "${LEFT_FILES_KEY}" "${LEFT_FILES_VALUE}"
    ${If} $R1 == $INSTDIR
        DeleteRegValue HKLM "${LEFT_FILES_KEY}" "${LEFT_FILES_VALUE}"
        DeleteRegKey /ifempty HKLM "${LEFT_FILES_KEY}"
    ${EndIf}
    StrCpy $NotInstalledLines 0
    !insertmacro ListNotInstalledTree
FunctionEnd

; Lists what $INSTDIR\<the folder on the stack> (a folder of the tree, ""
; or ending in "\") holds that is not the tree's, the first line after a
; heading. A folder is named, not what it holds.
Function ListNotInstalledIn
    Pop $R4
    FindFirst $R6 $R7 "$INSTDIR\$R4*.*"
    ${DoWhile} $R7 != ""
        ${If} $R7 != "."
        ${AndIf} $R7 != ".."
            StrCpy $R1 "$R4$R7"
            Push $R1
            Call IsTreeName
            Pop $R2
            ${If} $R2 = 0
                ${If} $NotInstalledLines = 0
                    ${Detail} "$(NotInstalledKept)"
                ${EndIf}
                IntOp $NotInstalledLines $NotInstalledLines + 1
                ${If} ${FileExists} "$INSTDIR\$R1\*.*"
                    StrCpy $R1 "$R1\"
                ${EndIf}
                ${Detail} "    $R1"
            ${EndIf}
        ${EndIf}
        FindNext $R6 $R7
    ${Loop}
    FindClose $R6
FunctionEnd
!macroend
