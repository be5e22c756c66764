; What an upgrade keeps of the installation it replaces, besides the
; configuration that files.nsh keeps in place.

Var ServerAddress  ; the base URL in the logon entry, the earlier one's if it had one

; The logon entry's second field, "<main program>*<base URL>*<home folder>":
; the agent takes its server from its command line alone, so this is where an
; administrator sets another address, and an upgrade must not put the
; default back.
Function ReadServerAddress
    StrCpy $ServerAddress "${BASE_URL}"
    ReadRegStr $R1 HKLM "${RUN_KEY}" "${RUN_VALUE}"
    ${StrTok} $R2 $R1 "*" 1 0
    ${If} $R2 != ""
        StrCpy $ServerAddress $R2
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
