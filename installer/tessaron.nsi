; Tessaron-Setup.exe: installs the make dist tree (into $PROGRAMFILES\Tessaron
; unless another folder is chosen), makes every user's Start-menu and desktop
; shortcuts, starts the agent at every user's logon and registers the
; uninstaller in Apps and features; it and the uninstaller write a log (see
; log.nsh). tools/makesetup.py compiles it with these defines, read from the
; tree and the agent's headers:
;   OUTFILE, TREE_NSH (the file list), TREE_BYTES (the tree's size),
;   TREE_DEEPEST_FILE and TREE_DEEPEST_FOLDER (its longest paths' lengths),
;   DISPLAY_NAME, VERSION, VERSION_NUMBERS (x.x.x.x), PUBLISHER, BASE_URL,
;   AGENT_FORM_CLASS and AGENT_CLOSE_EVENT (the agent's window class and
;   close event), and SIGN_COMMAND (a command taking %1) when the files are
;   to be signed.
; Silent: Tessaron-Setup.exe /S [/URL=<server's base URL>] [/D=C:\Folder], the
; folder also in quotes: "/D=C:\Some Folder"; cmdline.nsh reads every switch.

Unicode true
ManifestDPIAware true
ManifestSupportedOS all
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!ifdef SIGN_COMMAND
    ; The uninstaller is signed before it is packed into the setup.
    !uninstfinalize '${SIGN_COMMAND} "%1"' = 0
    !finalize '${SIGN_COMMAND} "%1"' = 0
!endif

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "TextFunc.nsh"
!include "StrFunc.nsh"
!include "WinMessages.nsh"

!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessaron"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "TessaronAgent"
!define UNINSTALLER "Uninstall.exe"
!define MAKER "KorvexShortcutMaker.exe"
!define AGENT "TessaronAgent.exe"
; Exit codes besides NSIS's own 0 (done), 1 (cancelled) and 2 (aborted):
!define EXIT_ABORTED 2      ; the folder refused, a check before the upgrade failed, or a file not written
!define EXIT_SHORTCUTS 3    ; the shortcut maker failed (the files are in place)
!define EXIT_NOT_ADMIN 740  ; ERROR_ELEVATION_REQUIRED

Name "${DISPLAY_NAME}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\Tessaron"
; An upgrade offers the folder of the installation it replaces.
InstallDirRegKey HKLM "${UNINST_KEY}" "InstallLocation"
BrandingText "${DISPLAY_NAME}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION_NUMBERS}"
VIFileVersion "${VERSION_NUMBERS}"

Var Upgrading   ; 1 when the folder held an installation already
Var AgentStart  ; how StartAgent starts the agent

!define MUI_ABORTWARNING
!define MUI_CUSTOMFUNCTION_ABORT LogCancelled
!define MUI_CUSTOMFUNCTION_UNABORT un.LogCancelled
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE LeaveDirectoryPage
!insertmacro MUI_PAGE_DIRECTORY
Page custom AddressPage AddressPageLeave
!insertmacro MUI_PAGE_INSTFILES
; The details stay until the user moves on: they say what was kept and why.
!define MUI_FINISHPAGE_NOAUTOCLOSE
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "$(StartAgentNow)"
!define MUI_FINISHPAGE_RUN_FUNCTION StartAgent
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!define MUI_UNFINISHPAGE_NOAUTOCLOSE
!insertmacro MUI_UNPAGE_FINISH

; English first: Windows' UI language picks French, anything else gets
; English, as the agent's own texts do.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "French"

VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${DISPLAY_NAME}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${DISPLAY_NAME} Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Copyright (C) ${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "OriginalFilename" "Tessaron-Setup.exe"

${Using:StrFunc} StrTok

!include "log.nsh"
!include "lang.nsh"
!include "folder.nsh"
!include "agent.nsh"
!include "cmdline.nsh"
!include "files.nsh"
!include "maker.nsh"
!include "upgrade.nsh"
!include "address.nsh"
!include "${TREE_NSH}"

!insertmacro DetailLinesFunction ""
!insertmacro DetailLinesFunction "un."
!insertmacro CloseAgentFunction ""
!insertmacro CloseAgentFunction "un."
!insertmacro RemoveFolderFunction
!insertmacro TreeNameFunction
!insertmacro AdoptFolderFunction
!insertmacro CheckBeforeClosingFunction
!insertmacro RemoveParentsMadeFunction ""
!insertmacro RemoveParentsMadeFunction "un."
!insertmacro RunMakerFunction ""
!insertmacro RunMakerFunction "un."

; Only an administrator may write Program Files, HKLM and every user's
; Start menu; the manifest asks for one, and this tells a user whose setup
; runs without (UAC off, or started by another program) instead of failing
; half-way.
!macro RefuseNonAdministrator TEXT
    UserInfo::GetAccountType
    Pop $R1
    ${If} $R1 != "Admin"
        MessageBox MB_OK|MB_ICONSTOP "${TEXT}" /SD IDOK
        !insertmacro QuitWith ${EXIT_NOT_ADMIN} "${TEXT}"
    ${EndIf}
!macroend

Function .onInit
    Call ReadCommandLine
    Call ShowUsageIfAsked
    Call TakeSetupLock
    !insertmacro OpenLog "${SETUP_LOG}" "$(LogSetupStarted)"
    !insertmacro RefuseNonAdministrator "$(NeedsAdmin)"
    Call TakeCommandLine
    Call ChooseServerAddress
    ; An interactive setup checks the folder as the user leaves its page.
    ${If} ${Silent}
        Call CheckGivenFolder
        ${If} $Refusal != ""
            !insertmacro QuitWith ${EXIT_ABORTED} $Refusal
        ${EndIf}
    ${EndIf}
FunctionEnd

Function LeaveDirectoryPage
    Call ReadFolderPage
    Call CheckGivenFolder
    ${If} $Refusal != ""
        ${LogLine} $Refusal
        MessageBox MB_OK|MB_ICONEXCLAMATION $Refusal
        Abort
    ${EndIf}
FunctionEnd

Function .onInstSuccess
    !insertmacro LogExit 0
FunctionEnd

Function .onInstFailed
    Call GiveBackAgent
    !insertmacro LogExit ${EXIT_ABORTED}
FunctionEnd

Function LogCancelled
    !insertmacro LogExit 1
FunctionEnd

Function un.onInit
    Call un.ReadCommandLine
    Call un.TakeSetupLock
    !insertmacro OpenLog "${UNINSTALL_LOG}" "$(LogUninstallStarted)"
    !insertmacro RefuseNonAdministrator "$(UnNeedsAdmin)"
FunctionEnd

Function un.onUninstSuccess
    !insertmacro LogExit 0
FunctionEnd

Function un.onUninstFailed
    !insertmacro LogExit ${EXIT_ABORTED}
FunctionEnd

Function un.LogCancelled
    !insertmacro LogExit 1
FunctionEnd

; Through the shell, so that the agent runs with the desktop user's own
; rights: a child of the setup would have the setup's administrator token,
; and so would the console, the notice program and the updater that the
; agent starts. explorer.exe hands the path to the user's running shell;
; started without a command line, the agent takes the folder above its bin
; as its installation.
Function StartAgent
    StrCpy $AgentStart '"$WINDIR\explorer.exe" "$INSTDIR\bin\${AGENT}"'
    ${Detail} "$(AgentStarting)"
    Exec $AgentStart
FunctionEnd

; Installed elsewhere before: that installation goes first, so that one
; remains (its uninstaller run in place, waited for).
Function RemoveOtherInstallation
    ReadRegStr $R0 HKLM "${UNINST_KEY}" "InstallLocation"
    ${If} $R0 != ""
    ${AndIf} $R0 != $INSTDIR
    ${AndIf} ${FileExists} "$R0\${UNINSTALLER}"
        StrCpy $Subject $R0
        ${Detail} "$(RemovingOther)"
        ReadRegStr $OtherParentsMade HKLM "${UNINST_KEY}" "ParentsMade"
        !insertmacro RunUnderSetupLock '"$R0\${UNINSTALLER}" /S _?=$R0'
        !insertmacro CarryOverKept $R0
        Delete "$R0\${UNINSTALLER}"
        RMDir "$R0"
        !insertmacro RemoveParentsMade "" $R0 $OtherParentsMade
    ${EndIf}
FunctionEnd

; Apps and features' entry for the installation.
Function WriteUninstallEntry
    WriteRegStr HKLM "${UNINST_KEY}" "DisplayName" "${DISPLAY_NAME}"
    WriteRegStr HKLM "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINST_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\bin\${AGENT}"
    WriteRegStr HKLM "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
    Call RecordParentsMade
    WriteRegStr HKLM "${UNINST_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKLM "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    ; Modify runs the setup's copy: the same version again repairs.
    WriteRegStr HKLM "${UNINST_KEY}" "ModifyPath" '"$INSTDIR\${SETUP_COPY}"'
    WriteRegDWORD HKLM "${UNINST_KEY}" "NoRepair" 1
    ; In KB: the tree and the uninstaller, not whatever else the folder holds.
    FileOpen $R4 "$INSTDIR\${UNINSTALLER}" r
    FileSeek $R4 0 END $R0
    FileClose $R4
    IntOp $R0 $R0 + ${TREE_BYTES}
    IntOp $R0 $R0 + 1023
    IntOp $R0 $R0 / 1024
    WriteRegDWORD HKLM "${UNINST_KEY}" "EstimatedSize" $R0
FunctionEnd

; Every user's shortcuts, in the common Programs folder and desktop. An
; earlier setup, or an administrator after unpacking the zip, made them in
; the installing user's own folders: those go first.
Function MakeShortcuts
    ${If} $Upgrading = 1
        ${ConfigReadS} "$INSTDIR\repository\conf\wrapper.conf" "wrapper.ntservice.name=" $R1
        ${If} $R1 != ""
        ${AndIf} ${FileExists} "$SMPROGRAMS\$R1\*.*"
            StrCpy $MakerArguments "-p tessaron -q -d"
            Call RunMaker
        ${EndIf}
    ${EndIf}
    StrCpy $MakerArguments "-p tessaron -a -q"
    Call RunMaker
    ${If} $MakerExit != "0"
        ${Detail} "$(ShortcutsFailed)"
        MessageBox MB_OK|MB_ICONSTOP "$(ShortcutsFailed)$\r$\n$\r$\n$MakerMessage" /SD IDOK
        SetErrorLevel ${EXIT_SHORTCUTS}
        Abort
    ${EndIf}
FunctionEnd

; The agent at every user's logon, with the server's address. An
; interactive install starts it from its finish page; a silent one only
; gives back the agent it had to close.
Function RegisterAgent
    Call WriteServerAddress
    ; The main program in quotes, so that no leading piece of a folder with
    ; spaces is tried as a program of its own; the agent takes "<main
    ; program>*<base URL>*<home folder>" as one argument string.
    WriteRegStr HKLM "${RUN_KEY}" "${RUN_VALUE}" '"$INSTDIR\bin\${AGENT}" "$INSTDIR\bin\tessaron.exe"*$ServerAddress*$INSTDIR'
    ${If} ${Silent}
    ${AndIf} $AgentWasRunning = 1
        Call StartAgent
    ${EndIf}
FunctionEnd

Section "Tessaron"
    ${Detail} "$(LogIs)"
    StrCpy $Upgrading 0
    ${If} ${FileExists} "$INSTDIR\bin\${AGENT}"
        StrCpy $Upgrading 1
    ${EndIf}
    Call CheckBeforeClosing
    Call CloseAgent
    Call RemoveOtherInstallation
    Call RemoveInstalledShortcuts
    ; In the section itself: the directory page counts the size of its files.
    !insertmacro InstallTree
    Call AddressIntoList
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"
    Call AdoptFolder
    Call WriteUninstallEntry
    Call MakeShortcuts
    Call RegisterAgent
SectionEnd

Section "Uninstall"
    ${Detail} "$(UnLogIs)"
    StrCpy $KeptSomething 0
    Call un.CloseAgent
    ; -d reads the server's name from wrapper.conf: before any file goes.
    ${If} ${FileExists} "$INSTDIR\bin\${MAKER}"
        StrCpy $MakerArguments "-p tessaron -a -q -d"
        Call un.RunMaker
        ${If} $MakerExit != "0"
            ${Detail} "$(ShortcutsNotRemoved)"
        ${EndIf}
    ${EndIf}
    DeleteRegValue HKLM "${RUN_KEY}" "${RUN_VALUE}"
    Call un.ForgetServerAddress

    !insertmacro RemoveTree
    Delete "$INSTDIR\${UNINSTALLER}"
    !insertmacro RemoveFolder "$INSTDIR"
    Call un.RecordLeftFolder
    ReadRegStr $R6 HKLM "${UNINST_KEY}" "ParentsMade"
    !insertmacro RemoveParentsMade "un." $INSTDIR $R6
    ${If} $KeptSomething = 1
        MessageBox MB_OK|MB_ICONINFORMATION "$(KeptBox)" /SD IDOK
    ${EndIf}
    ; Last: a script that waits for the uninstaller (which runs on from a
    ; copy in the temporary folder) can wait for the key to go.
    DeleteRegKey HKLM "${UNINST_KEY}"
SectionEnd
