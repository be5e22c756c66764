; Ending every running Tessaron Agent of the installation, in every user's
; session, before its files are replaced or removed: every user who is
; logged on runs one from the logon entry. Each agent creates or opens the
; manual-reset event Global\TessaronAgentClose and waits on it; once it is
; set, each one ends as its Close entry ends it (icon removed, exit code 0).
; Only SYSTEM and Administrators may set it. A named event in the Global
; namespace reaches every session, which a window message cannot: another
; session's windows lie on another desktop. The setup sets the event, waits
; until no process holds bin\TessaronAgent.exe any more (the file of a
; running program cannot be opened for writing), and resets it before it
; starts an agent again, which the set event would end at once.

!define AGENT_WINDOW_CLASS "TessaronAgentForm"
!define AGENT_CLOSE_EVENT "Global\TessaronAgentClose"
!define EVENT_MODIFY_STATE 0x0002
!define SYNCHRONIZE 0x00100000
!define GENERIC_WRITE 0x40000000
!define FILE_SHARE_ALL 7
!define OPEN_EXISTING 3
!define INVALID_HANDLE_VALUE -1
; How long the agents have to end, in tenths of a second.
!define AGENT_END_TENTHS 150

Var AgentWasRunning  ; 1 when an agent ran on the setup's own desktop

!macro CloseAgentFunction un
Function ${un}CloseAgent
    ; The setup gives back only an agent of its own desktop: the others'
    ; users get theirs at their next logon.
    StrCpy $AgentWasRunning 0
    FindWindow $R0 "${AGENT_WINDOW_CLASS}"
    ${If} $R0 <> 0
        StrCpy $AgentWasRunning 1
    ${EndIf}
    ; No such event: no agent that waits on it runs anywhere.
    System::Call "kernel32::OpenEventW(i ${EVENT_MODIFY_STATE}|${SYNCHRONIZE}, i 0, w '${AGENT_CLOSE_EVENT}') p .R8"
    ${If} $R8 <> 0
        System::Call "kernel32::SetEvent(p R8)"
    ${EndIf}
    ; An agent of an earlier version waits on no event; on this desktop its
    ; window still ends it (WM_CLOSE, as its Close entry does). One agent
    ; per session; the loop also takes one that was starting meanwhile.
    ${For} $R3 1 3
        FindWindow $R0 "${AGENT_WINDOW_CLASS}"
        ${If} $R0 = 0
            ${Break}
        ${EndIf}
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
    ; Until the last agent, in whichever session, has let go of its file.
    StrCpy $R4 0
    ${If} ${FileExists} "$INSTDIR\bin\${AGENT}"
        ${For} $R3 1 ${AGENT_END_TENTHS}
            System::Call "kernel32::CreateFileW(w '$INSTDIR\bin\${AGENT}', i ${GENERIC_WRITE}, i ${FILE_SHARE_ALL}, p 0, i ${OPEN_EXISTING}, i 0, p 0) i .R1"
            ${If} $R1 <> ${INVALID_HANDLE_VALUE}
                System::Call "kernel32::CloseHandle(p R1)"
                StrCpy $R4 0
                ${Break}
            ${EndIf}
            StrCpy $R4 1
            Sleep 100
        ${Next}
    ${EndIf}
    ${If} $R8 <> 0
        System::Call "kernel32::ResetEvent(p R8)"
        System::Call "kernel32::CloseHandle(p R8)"
    ${EndIf}
    ${If} $R4 = 1
        ${Detail} "$(AgentStillRuns)"
    ${ElseIf} $R8 <> 0
    ${OrIf} $AgentWasRunning = 1
        ${Detail} "$(AgentClosed)"
    ${EndIf}
FunctionEnd
!macroend
