; Ending every running Tessaron Agent of the installation, in every user's
; session, before its files are replaced or removed: every user who is
; logged on runs one from the logon entry. Each agent that an administrator
; or SYSTEM started, or that found the event made by one, waits on the
; manual-reset event AGENT_CLOSE_EVENT; once it is set, each one ends
; as its Close entry ends it (icon removed, exit code 0). Only SYSTEM and
; Administrators may set it. A named event in the Global namespace reaches
; every session, which a window message cannot: another session's windows
; lie on another desktop. The setup sets the event, waits until no process
; holds bin\TessaronAgent.exe any more (the file of a running program cannot
; be opened for writing), and resets it before it starts an agent again,
; which the set event would end at once. An agent that does not end by then
; (its menu held open, started by a user before any event existed, or
; watching none because another program made the event first) is ended
; through its process, which an administrator may do to any user's.

; The agent's window class AGENT_FORM_CLASS and AGENT_CLOSE_EVENT are the
; agent's own (agent/resource.h), which tools/makesetup.py defines.
!define EVENT_MODIFY_STATE 0x0002
!define SYNCHRONIZE 0x00100000
!define GENERIC_WRITE 0x40000000
!define FILE_SHARE_ALL 7
!define OPEN_EXISTING 3
!define INVALID_HANDLE_VALUE -1
!define TH32CS_SNAPPROCESS 2
; PROCESS_TERMINATE, PROCESS_QUERY_LIMITED_INFORMATION and SYNCHRONIZE
!define PROCESS_END_ACCESS 0x00101001
; PROCESSENTRY32W: its size, then th32ProcessID at 8 and szExeFile at 36.
!define PROCESSENTRY32W_SIZE 556
; How long the agents have to end, in tenths of a second, and how long the
; system then has to let go of the file of the processes ended.
!define AGENT_END_TENTHS 150
!define PROCESS_END_TENTHS 50

Var AgentWasRunning  ; 1 when an agent ran on the setup's own desktop
Var AgentProcess     ; the process number of an agent that had to be ended

!macro CloseAgentFunction un
Function ${un}CloseAgent
    ; The setup gives back only an agent of its own desktop: the others'
    ; users get theirs at their next logon.
    StrCpy $AgentWasRunning 0
    FindWindow $R0 "${AGENT_FORM_CLASS}"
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
        FindWindow $R0 "${AGENT_FORM_CLASS}"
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
    StrCpy $R5 "$INSTDIR\bin\${AGENT}"
    StrCpy $R4 0
    ${If} ${FileExists} $R5
        StrCpy $R2 ${AGENT_END_TENTHS}
        Call ${un}WaitAgentFile
        ${If} $R4 = 1
            Push $R5
            Push 1
            Call ${un}AgentProcesses
            Pop $R0
            StrCpy $R4 1
            ${If} $R0 > 0
                StrCpy $R2 ${PROCESS_END_TENTHS}
                Call ${un}WaitAgentFile
            ${EndIf}
        ${EndIf}
    ${EndIf}
    ${If} $R8 <> 0
        System::Call "kernel32::ResetEvent(p R8)"
        System::Call "kernel32::CloseHandle(p R8)"
    ${EndIf}
    ${If} $R4 = 1
        StrCpy $Subject $R5
        ${Detail} "$(AgentStillRuns)"
        !if "${un}" == ""
            ; Never an upgrade that keeps the old agent and says it is done.
            MessageBox MB_OK|MB_ICONSTOP "$(AgentStillRuns)" /SD IDOK
            SetErrorLevel ${EXIT_ABORTED}
            Abort
        !endif
    ${ElseIf} $R8 <> 0
    ${OrIf} $AgentWasRunning = 1
        ${Detail} "$(AgentClosed)"
    ${EndIf}
FunctionEnd

; Takes a file from the stack and puts back 1 when it can be opened for
; writing (no program runs it or holds it), else 0.
Function ${un}IsWritable
    Exch $0
    System::Call "kernel32::CreateFileW(w r0, i ${GENERIC_WRITE}, i ${FILE_SHARE_ALL}, p 0, i ${OPEN_EXISTING}, i 0, p 0) p .r0"
    ${If} $0 = ${INVALID_HANDLE_VALUE}
        StrCpy $0 0
    ${Else}
        System::Call "kernel32::CloseHandle(p r0)"
        StrCpy $0 1
    ${EndIf}
    Exch $0
FunctionEnd

; Waits up to $R2 tenths of a second until $R5 can be written; $R4: 1 when
; it still cannot.
Function ${un}WaitAgentFile
    ${For} $R3 1 $R2
        Push $R5
        Call ${un}IsWritable
        Pop $R1
        ${If} $R1 = 1
            StrCpy $R4 0
            Return
        ${EndIf}
        Sleep 100
    ${Next}
    StrCpy $R4 1
FunctionEnd

; Takes a file (the installation's agent) and then 1 or 0 from the stack
; and puts back how many processes, in any session, run that file; given 1,
; each is ended on the way.
Function ${un}AgentProcesses
    Pop $R9
    Pop $R5
    StrCpy $R0 0
    System::Call "kernel32::CreateToolhelp32Snapshot(i ${TH32CS_SNAPPROCESS}, i 0) p .R6"
    ${If} $R6 = ${INVALID_HANDLE_VALUE}
        Push $R0
        Return
    ${EndIf}
    System::Call "*(&i${PROCESSENTRY32W_SIZE}) p .R7"
    System::Call "*$R7(i ${PROCESSENTRY32W_SIZE})"
    System::Call "kernel32::Process32FirstW(p R6, p R7) i .R1"
    ${DoWhile} $R1 <> 0
        System::Call "*$R7(i, i, i .R4, i, i, i, i, i, i, &w260 .R2)"
        ${If} $R2 == "${AGENT}"
            System::Call "kernel32::OpenProcess(i ${PROCESS_END_ACCESS}, i 0, i R4) p .R3"
            ${If} $R3 <> 0
                System::Call "kernel32::QueryFullProcessImageNameW(p R3, i 0, w .R2, *i ${NSIS_MAX_STRLEN}) i .R1"
                ${If} $R1 <> 0
                ${AndIf} $R2 == $R5
                    IntOp $R0 $R0 + 1
                    ${If} $R9 = 1
                        System::Call "kernel32::TerminateProcess(p R3, i 1)"
                        System::Call "kernel32::WaitForSingleObject(p R3, i 5000)"
                        StrCpy $AgentProcess $R4
                        ${Detail} "$(AgentEnded)"
                    ${EndIf}
                ${EndIf}
                System::Call "kernel32::CloseHandle(p R3)"
            ${EndIf}
        ${EndIf}
        System::Call "kernel32::Process32NextW(p R6, p R7) i .R1"
    ${Loop}
    System::Free $R7
    System::Call "kernel32::CloseHandle(p R6)"
    Push $R0
FunctionEnd
!macroend

; After a failure once the agents were closed: the agent of the setup's own
; desktop starts again, as a silent upgrade that succeeds gives it back.
Function GiveBackAgent
    ${If} $AgentWasRunning = 1
        FindWindow $R0 "${AGENT_FORM_CLASS}"
        ${If} $R0 = 0
            Call StartAgent
        ${EndIf}
    ${EndIf}
FunctionEnd
