; What an upgrade takes away of the installation it replaces, and what it
; keeps besides the configuration that files.nsh keeps in place.

; An upgrade in the installation's own folder: the installed shortcut maker
; removes every user's shortcuts with the installed list before the new list
; replaces it, so that a shortcut that the new list renames or drops goes
; too; the new ones are made after the files. Only where the uninstall key
; says the installation is: the setup, an administrator's program, runs no
; program of a folder that it did not install.
Function RemoveInstalledShortcuts
    ReadRegStr $R1 HKLM "${UNINST_KEY}" "InstallLocation"
    ${If} $R1 == $INSTDIR
    ${AndIf} ${FileExists} "$INSTDIR\bin\${MAKER}"
        StrCpy $MakerArguments "-p tessaron -a -q -d"
        Call RunMaker
        ${If} $MakerExit != "0"
            ${Detail} "$(ShortcutsNotRemoved)"
        ${EndIf}
    ${EndIf}
FunctionEnd

; A move to another folder takes along DIR\NAME that the old folder's
; uninstaller (FROM) has left there because it had been changed; files.nsh
; then keeps it and puts the new one beside it as NAME.new. It is copied,
; not moved, so that it gets the new folder's access list as a file made
; there does (a moved file would keep the old one's).
Var CarriedFrom  ; the folder of the installation that a file is carried over from

!macro CarryOver FROM DIR NAME
    StrCpy $Subject "${DIR}\${NAME}"
    StrCpy $CarriedFrom "${FROM}"
    ${If} ${FileExists} "${FROM}\${DIR}\${NAME}"
        ${If} ${FileExists} "$INSTDIR\${DIR}\${NAME}"
            ${Detail} "$(ConfigLeft)"
        ${Else}
            CreateDirectory "$INSTDIR\${DIR}"
            ClearErrors
            CopyFiles /SILENT "${FROM}\${DIR}\${NAME}" "$INSTDIR\${DIR}"
            ${If} ${Errors}
                ${Detail} "$(ConfigLeft)"
            ${Else}
                Delete "${FROM}\${DIR}\${NAME}"
                ${Detail} "$(ConfigCarried)"
            ${EndIf}
        ${EndIf}
    ${EndIf}
!macroend

; Ends the install before any agent is closed or anything of the
; installation replaced: TEXT in the details, the log and (unless silent) a
; box, exit code 2.
!macro RefuseBeforeClosing TEXT
    ${Detail} "${TEXT}"
    MessageBox MB_OK|MB_ICONSTOP "${TEXT}" /SD IDOK
    SetErrorLevel ${EXIT_ABORTED}
    Abort
!macroend

; The file REL of the installation, if it is there, can be replaced.
!macro CheckWritable REL
    Push "$INSTDIR\${REL}"
    Call RefuseUnwritable
!macroend

Var SpaceFree    ; MB free on the installation's drive
Var SpaceNeeded  ; MB that the installation needs there

!macro CheckBeforeClosingFunction
Function RefuseUnwritable
    Pop $Subject
    ${If} ${FileExists} $Subject
    ${AndIf} $Subject != $EXEPATH
        Push $Subject
        Call IsWritable
        Pop $R1
        ${If} $R1 = 0
            !insertmacro RefuseBeforeClosing "$(FileNotWritable)"
        ${EndIf}
    ${EndIf}
FunctionEnd

; Every check that can fail, made while the agents still run, so that a
; refused upgrade leaves every user with the agent they had: the folder's
; access list, the free space, the shortcut list the maker will read and
; each file that is to be replaced. The agent's own file, which each running
; agent holds, is checked here only when no agent runs it; CloseAgent checks
; it again once they have ended.
Function CheckBeforeClosing
    ; Before the folder is made: the parent folders that the setup makes go
    ; again with the installation.
    Call NoteParentsMade
    Call LockFolder
    ${If} $IcaclsExit != 0
        RMDir $INSTDIR
        !insertmacro RefuseBeforeClosing "$(LockFailed)"
    ${EndIf}
    ; The tree, the uninstaller and the setup's copy of itself, rounded up.
    FileOpen $R4 $EXEPATH r
    FileSeek $R4 0 END $SpaceNeeded
    FileClose $R4
    IntOp $SpaceNeeded $SpaceNeeded * 2
    IntOp $SpaceNeeded $SpaceNeeded + ${TREE_BYTES}
    IntOp $SpaceNeeded $SpaceNeeded / 1048576
    IntOp $SpaceNeeded $SpaceNeeded + 1
    ${GetRoot} $INSTDIR $Subject
    ClearErrors
    ${DriveSpace} "$Subject\" "/D=F /S=M" $SpaceFree
    ${IfNot} ${Errors}
    ${AndIf} $SpaceFree < $SpaceNeeded
        !insertmacro RefuseBeforeClosing "$(NoSpace)"
    ${EndIf}
    StrCpy $Subject "$INSTDIR\bin\shortcut.conf"
    ${If} ${FileExists} $Subject
        ClearErrors
        FileOpen $R4 $Subject r
        ${If} ${Errors}
            !insertmacro RefuseBeforeClosing "$(ListNotReadable)"
        ${EndIf}
        FileClose $R4
    ${EndIf}
    !insertmacro CheckTreeWritable
    StrCpy $Subject "$INSTDIR\bin\${AGENT}"
    ${If} ${FileExists} $Subject
        Push $Subject
        Call IsWritable
        Pop $R1
        ${If} $R1 = 0
            Push $Subject
            Push 0
            Call AgentProcesses
            Pop $R0
            ${If} $R0 = 0
                !insertmacro RefuseBeforeClosing "$(FileNotWritable)"
            ${EndIf}
        ${EndIf}
    ${EndIf}
FunctionEnd
!macroend
