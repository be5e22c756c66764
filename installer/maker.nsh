; Runs the shortcut maker in bin. It reports a failure on standard error and
; in a message box of its own, which would leave a silent install waiting
; for a click nobody makes: the box's text goes to the details (and into
; the setup's own message) and the box is answered.

!define STARTF_USESHOWWINDOW 0x1
!define CREATE_NO_WINDOW 0x08000000
!define WAIT_TIMEOUT 0x102

Var MakerMessage  ; the text of the maker's last box, "" when it showed none

; $R7: the arguments. Gives $R6: the exit code, "error" when it did not start.
!macro RunMakerFunction un
Function ${un}RunMaker
    StrCpy $MakerMessage ""
    StrCpy $R8 '"$INSTDIR\bin\${MAKER}" $R7'
    StrCpy $R9 "$INSTDIR\bin"
    ; STARTUPINFO (68 bytes, the window hidden) and PROCESS_INFORMATION
    System::Call "*(i 68, i, i, i, i, i, i, i, i, i, i, i ${STARTF_USESHOWWINDOW}, &i2 0, &i2 0, i, i, i, i) p .R1"
    System::Call "*(i, i, i, i) p .R2"
    System::Call "kernel32::CreateProcessW(p 0, w R8, p 0, p 0, i 0, i ${CREATE_NO_WINDOW}, p 0, w R9, p R1, p R2) i .R3"
    ${If} $R3 = 0
        StrCpy $R6 "error"
    ${Else}
        System::Call "*$R2(p .R3, p .R4, i .R5)"
        System::Call "kernel32::CloseHandle(p R4)"
        ${Do}
            System::Call "kernel32::WaitForSingleObject(p R3, i 100) i .R4"
            ${If} $R4 <> ${WAIT_TIMEOUT}
                ${Break}
            ${EndIf}
            StrCpy $R8 0
            ${Do}
                System::Call "user32::FindWindowExW(p 0, p R8, w '#32770', p 0) p .R8"
                ${If} $R8 = 0
                    ${Break}
                ${EndIf}
                System::Call "user32::GetWindowThreadProcessId(p R8, *i .R9)"
                ${If} $R9 = $R5
                    System::Call "user32::GetDlgItemTextW(p R8, i 0xFFFF, w .R9, i ${NSIS_MAX_STRLEN})"
                    DetailPrint "${MAKER}: $R9"
                    StrCpy $MakerMessage $R9
                    SendMessage $R8 ${WM_COMMAND} 1 0 /TIMEOUT=2000  ; IDOK
                ${EndIf}
            ${Loop}
        ${Loop}
        System::Call "kernel32::GetExitCodeProcess(p R3, *i .R6)"
        System::Call "kernel32::CloseHandle(p R3)"
    ${EndIf}
    System::Free $R1
    System::Free $R2
FunctionEnd
!macroend
