; What an upgrade keeps of the installation it replaces, besides the
; configuration that files.nsh keeps in place.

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
