; The server's base URL, one for the whole machine: /URL=<base URL> on the
; command line or the address page sets it; without either, an upgrade keeps
; the one in place, and a first install takes the agent's default. The setup
; writes it where every start of the agent and every shortcut finds it: the
; machine's setting ServerUrl under HKLM\Software\Tessaron (the setup is a
; 32-bit program, so on 64-bit Windows this is the 32-bit view the agent
; reads), the logon entry's second field, and the [URL] entries of the
; shipped shortcut list that name the default address.

!include "nsDialogs.nsh"

!define MACHINE_KEY "Software\Tessaron"
!define MACHINE_URL "ServerUrl"
; The logon entry holds it with two paths of the folder: NSIS's strings end at 1024 characters.
!define ADDRESS_MAX 256

Var ServerAddress  ; the base URL the installation gets, ending in "/"
Var AddressField   ; the address page's text field
Var AddressGiven   ; an address as the command line, the page or the registry gives it

; $R1: $AddressGiven ending in "/", "" when it is no http:// or https:// URL
; with a host.
Function CheckAddress
    StrCpy $R1 ""
    StrCpy $R2 $AddressGiven 7
    StrCpy $R3 $AddressGiven 8
    ${If} $R2 == "http://"
        StrCpy $R4 7
    ${ElseIf} $R3 == "https://"
        StrCpy $R4 8
    ${Else}
        Return
    ${EndIf}
    StrLen $R2 $AddressGiven
    ${If} $R2 > ${ADDRESS_MAX}
        Return
    ${EndIf}
    ; The host comes first: not a path, a port or a user's name alone.
    StrCpy $R3 $AddressGiven 1 $R4
    ${If} $R3 == ""
    ${OrIf} $R3 == "/"
    ${OrIf} $R3 == ":"
    ${OrIf} $R3 == "@"
        Return
    ${EndIf}
    ; No character that would end the logon entry's field (*), its command
    ; line ("), the list's field (|) or the URL itself; an address is a base,
    ; without query or fragment, to which the agent adds its pages.
    StrCpy $R8 " $\t$\"*|<>\^`{}?#"
    StrCpy $R2 0
    ${Do}
        StrCpy $R3 $AddressGiven 1 $R2
        ${If} $R3 == ""
            ${Break}
        ${EndIf}
        StrCpy $R4 0
        ${Do}
            StrCpy $R9 $R8 1 $R4
            ${If} $R9 == ""
                ${Break}
            ${EndIf}
            ${If} $R9 == $R3
                Return
            ${EndIf}
            IntOp $R4 $R4 + 1
        ${Loop}
        IntOp $R2 $R2 + 1
    ${Loop}
    StrCpy $R1 $AddressGiven
    StrCpy $R3 $AddressGiven 1 -1
    ${If} $R3 != "/"
        StrCpy $R1 "$AddressGiven/"
    ${EndIf}
FunctionEnd

; $AddressGiven: the value of /URL= (/URL=<url>, "/URL=<url>" or
; /URL="<url>"); $R6: 1 when the command line has one at all (an empty one is
; refused, not taken as the default).
Function AddressOption
    StrCpy $AddressGiven ""
    StrCpy $R6 0
    ${GetParameters} $R1
    StrCpy $R1 " $R1"
    StrCpy $R2 0
    ${Do}
        StrCpy $R4 ""
        StrCpy $R3 $R1 6 $R2
        ${If} $R3 == ""
            Return
        ${ElseIf} $R3 == " /URL="
            IntOp $R2 $R2 + 6
            StrCpy $R4 " "
            StrCpy $R3 $R1 1 $R2
            ${If} $R3 == '"'
                IntOp $R2 $R2 + 1
                StrCpy $R4 '"'
            ${EndIf}
        ${Else}
            StrCpy $R3 $R1 7 $R2
            ${If} $R3 == ' "/URL='
                IntOp $R2 $R2 + 7
                StrCpy $R4 '"'
            ${EndIf}
        ${EndIf}
        ${If} $R4 != ""
            StrCpy $R6 1
            StrCpy $AddressGiven $R1 "" $R2
            StrCpy $R2 0
            ${Do}
                StrCpy $R3 $AddressGiven 1 $R2
                ${If} $R3 == $R4
                ${OrIf} $R3 == ""
                    ${Break}
                ${EndIf}
                IntOp $R2 $R2 + 1
            ${Loop}
            StrCpy $AddressGiven $AddressGiven $R2
            Return
        ${EndIf}
        IntOp $R2 $R2 + 1
    ${Loop}
FunctionEnd

; The address in place: ServerUrl, else the logon entry's second field (where
; an administrator set it before the machine's setting existed); the first of
; them that is an address other than the default, so that neither an
; address set by hand nor one set by an earlier setup goes back to the
; default.
Function AddressInPlace
    StrCpy $ServerAddress "${BASE_URL}"
    ReadRegStr $AddressGiven HKLM "${MACHINE_KEY}" "${MACHINE_URL}"
    Call CheckAddress
    ${If} $R1 == ""
    ${OrIf} $R1 == "${BASE_URL}"
        ReadRegStr $R1 HKLM "${RUN_KEY}" "${RUN_VALUE}"
        ${StrTok} $AddressGiven $R1 "*" 1 0
        Call CheckAddress
    ${EndIf}
    ${If} $R1 != ""
        StrCpy $ServerAddress $R1
    ${EndIf}
FunctionEnd

; .onInit: the address from /URL=, refused (exit code 2, nothing written)
; when it is none, or the one in place.
Function ChooseServerAddress
    Call AddressOption
    ${If} $R6 = 1
        Call CheckAddress
        ${If} $R1 == ""
            MessageBox MB_OK|MB_ICONSTOP "$(AddressRefused)" /SD IDOK
            !insertmacro QuitWith ${EXIT_ABORTED} "$(AddressRefused)"
        ${EndIf}
        StrCpy $ServerAddress $R1
    ${Else}
        Call AddressInPlace
    ${EndIf}
FunctionEnd

Function AddressPage
    !insertmacro MUI_HEADER_TEXT "$(AddressTitle)" "$(AddressSubtitle)"
    nsDialogs::Create 1018
    Pop $R0
    ${NSD_CreateLabel} 0 0 100% 40u "$(AddressExplained)"
    Pop $R0
    ${NSD_CreateText} 0 44u 100% 12u "$ServerAddress"
    Pop $AddressField
    nsDialogs::Show
FunctionEnd

Function AddressPageLeave
    ${NSD_GetText} $AddressField $AddressGiven
    Call CheckAddress
    ${If} $R1 == ""
        ${LogLine} "$(AddressRefused)"
        MessageBox MB_OK|MB_ICONEXCLAMATION "$(AddressRefused)"
        Abort
    ${EndIf}
    StrCpy $ServerAddress $R1
FunctionEnd

; bin\NAME, if it is as the setup wrote it: each [URL] entry whose target
; begins with the default address begins with the installation's instead
; (the maker's rules: a line starting "[URL]" opens the section, "[SHORTCUT"
; another, "#" a comment). Its stamp follows, so that an upgrade still tells
; it from a list an administrator changed.
!macro AddressIntoListFile NAME
    StrCpy $R5 "$INSTDIR\bin\${NAME}"
    ${If} ${FileExists} $R5
        !insertmacro StampOf $R5 $R0
        ReadRegStr $R1 HKLM "${UNINST_KEY}" "Stamp:bin\${NAME}"
        ${If} $R1 != ""
        ${AndIf} $R0 == $R1
            FileOpen $R1 $R5 r
            FileOpen $R2 "$R5.tmp" w
            StrCpy $R3 0  ; 1 in the [URL] section
            StrLen $R6 "${BASE_URL}"
            ${Do}
                ClearErrors
                FileRead $R1 $R4
                ${If} ${Errors}
                    ${Break}
                ${EndIf}
                StrCpy $R7 $R4 5
                StrCpy $R8 $R4 10
                StrCpy $R9 $R4 $R6
                ${If} $R7 S== "[URL]"
                    StrCpy $R3 1
                ${ElseIf} $R8 S== "[SHORTCUT]"
                    StrCpy $R3 0
                ${ElseIf} $R3 = 1
                ${AndIf} $R9 == "${BASE_URL}"
                    StrCpy $R4 $R4 "" $R6
                    StrCpy $R4 "$ServerAddress$R4"
                ${EndIf}
                FileWrite $R2 $R4
            ${Loop}
            FileClose $R1
            FileClose $R2
            Delete $R5
            Rename "$R5.tmp" $R5
            !insertmacro RecordStamp "bin\${NAME}"
        ${EndIf}
    ${EndIf}
!macroend

; After the files: the shipped list (or the new one beside a changed list).
Function AddressIntoList
    ${If} $ServerAddress != "${BASE_URL}"
        !insertmacro AddressIntoListFile "shortcut.conf"
        !insertmacro AddressIntoListFile "shortcut.conf.new"
    ${EndIf}
FunctionEnd

; Before the logon entry and before any agent is started again.
Function WriteServerAddress
    ${Detail} "$(AddressIs)"
    WriteRegStr HKLM "${MACHINE_KEY}" "${MACHINE_URL}" $ServerAddress
FunctionEnd

; The uninstaller: the machine's setting goes with the installation, and the
; key with it when nothing else is left in it.
Function un.ForgetServerAddress
    DeleteRegValue HKLM "${MACHINE_KEY}" "${MACHINE_URL}"
    DeleteRegKey /ifempty HKLM "${MACHINE_KEY}"
FunctionEnd
