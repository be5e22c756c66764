; Closing a running Tessaron Agent before its files are replaced or removed.
; Its hidden window (class TessaronAgentForm) ends the agent on WM_CLOSE as
; on its Close menu entry: the icon is removed and the process ends. The
; window goes before the process does, and the process still holds its .exe
; until it has ended, so the wait is for the process.

!define AGENT_WINDOW_CLASS "TessaronAgentForm"
!define SYNCHRONIZE 0x00100000

Var AgentWasRunning  ; 1 when a running agent was closed

!macro CloseAgentFunction un
Function ${un}CloseAgent
    StrCpy $AgentWasRunning 0
    ; One agent per session; the loop also takes one that was starting meanwhile.
    ${For} $R3 1 3
        FindWindow $R0 "${AGENT_WINDOW_CLASS}"
        ${If} $R0 = 0
            ${Break}
        ${EndIf}
        StrCpy $AgentWasRunning 1
        System::Call "user32::GetWindowThreadProcessId(p R0, *i .R1)"
        System::Call "kernel32::OpenProcess(i ${SYNCHRONIZE}, i 0, i R1) p .R2"
        SendMessage $R0 ${WM_CLOSE} 0 0 /TIMEOUT=5000
        ${If} $R2 <> 0
            System::Call "kernel32::WaitForSingleObject(p R2, i 5000) i .R4"
            System::Call "kernel32::CloseHandle(p R2)"
        ${Else}
            Sleep 500
        ${EndIf}
    ${Next}
    FindWindow $R0 "${AGENT_WINDOW_CLASS}"
    ${If} $R0 <> 0
        ${Detail} "$(AgentStillRuns)"
    ${ElseIf} $AgentWasRunning = 1
        ${Detail} "$(AgentClosed)"
    ${EndIf}
FunctionEnd
!macroend
