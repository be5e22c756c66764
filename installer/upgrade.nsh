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
        StrCpy $R7 "-p tessaron -a -q -d"
        Call RunMaker
        ${If} $R6 != "0"
            ${Detail} "$(ShortcutsNotRemoved)"
        ${EndIf}
    ${EndIf}
FunctionEnd

; A move to another folder takes along DIR\NAME that the old folder's
; uninstaller (FROM) has left there because it had been changed; files.nsh
; then keeps it and puts the new one beside it as NAME.new. It is copied,
; not moved, so that it gets the new folder's access list as a file made
; there does (a moved file would keep the old one's).
!macro CarryOver FROM DIR NAME
    StrCpy $R5 "${DIR}\${NAME}"
    StrCpy $R6 "${FROM}"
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
