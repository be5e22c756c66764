; Tessaron-Setup.exe: installs the make dist tree (into $PROGRAMFILES\Tessaron
; unless another folder is chosen), makes the installing user's Start-menu
; shortcuts, starts the agent at every user's logon and registers the
; uninstaller in Apps and features. tools/makesetup.py compiles it with these
; defines, all read from the tree and the agent's version block:
;   OUTFILE, TREE_NSH (the file list), TREE_BYTES (the tree's size),
;   DISPLAY_NAME, VERSION, VERSION_NUMBERS (x.x.x.x), PUBLISHER, BASE_URL,
;   and SIGN_COMMAND (a command taking %1) when the files are to be signed.
; Silent: Tessaron-Setup.exe /S [/D=C:\Folder]; the exit code is 0 when
; installed, 3 when the shortcut maker failed, 1 or 2 when cancelled or aborted.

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
!include "WinMessages.nsh"

!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessaron"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "TessaronAgent"
!define UNINSTALLER "Uninstall.exe"
!define MAKER "KorvexShortcutMaker.exe"
; Exit code of a silent install whose shortcuts could not be made.
!define EXIT_SHORTCUTS 3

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

Var AgentCommand  ; the Run value: the agent with the installation's folder

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "$(StartAgentNow)"
!define MUI_FINISHPAGE_RUN_FUNCTION StartAgent
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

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

!include "lang.nsh"
!include "agent.nsh"
!include "files.nsh"
!include "maker.nsh"
!include "${TREE_NSH}"

!insertmacro CloseAgentFunction ""
!insertmacro CloseAgentFunction "un."
!insertmacro RemoveFolderFunction
!insertmacro RunMakerFunction ""
!insertmacro RunMakerFunction "un."

Function StartAgent
    Exec $AgentCommand
FunctionEnd

Section "Tessaron"
    ; The main program in quotes, so that no leading piece of a folder with spaces is
    ; tried as a program of its own; the agent takes "<main program>*<base
    ; URL>*<home folder>" as one argument string.
    StrCpy $AgentCommand '"$INSTDIR\bin\TessaronAgent.exe" "$INSTDIR\bin\tessaron.exe"*${BASE_URL}*$INSTDIR'
    Call CloseAgent

    ; Installed elsewhere before: that installation goes first, so that one
    ; remains (its uninstaller run in place, waited for).
    ReadRegStr $R0 HKLM "${UNINST_KEY}" "InstallLocation"
    ${If} $R0 != ""
    ${AndIf} $R0 != $INSTDIR
    ${AndIf} ${FileExists} "$R0\${UNINSTALLER}"
        StrCpy $R5 $R0
        DetailPrint "$(RemovingOther)"
        ExecWait '"$R0\${UNINSTALLER}" /S _?=$R0'
        Delete "$R0\${UNINSTALLER}"
        RMDir "$R0"
    ${EndIf}

    !insertmacro InstallTree
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"

    WriteRegStr HKLM "${UNINST_KEY}" "DisplayName" "${DISPLAY_NAME}"
    WriteRegStr HKLM "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINST_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\bin\TessaronAgent.exe"
    WriteRegStr HKLM "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINST_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKLM "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKLM "${UNINST_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINST_KEY}" "NoRepair" 1
    ; In KB: the tree and the uninstaller, not whatever else the folder holds.
    FileOpen $R4 "$INSTDIR\${UNINSTALLER}" r
    FileSeek $R4 0 END $R0
    FileClose $R4
    IntOp $R0 $R0 + ${TREE_BYTES}
    IntOp $R0 $R0 + 1023
    IntOp $R0 $R0 / 1024
    WriteRegDWORD HKLM "${UNINST_KEY}" "EstimatedSize" $R0

    ; The shortcut maker works in bin, where it finds its list and library,
    ; and makes the shortcuts in the installing user's Programs folder.
    SetOutPath "$INSTDIR"
    StrCpy $R7 "-p tessaron"
    Call RunMaker
    ${If} $R6 != "0"
        DetailPrint "$(ShortcutsFailed)"
        MessageBox MB_OK|MB_ICONSTOP "$(ShortcutsFailed)" /SD IDOK
        SetErrorLevel ${EXIT_SHORTCUTS}
        Abort
    ${EndIf}

    WriteRegStr HKLM "${RUN_KEY}" "${RUN_VALUE}" $AgentCommand
    ; An interactive install starts the agent from its finish page; a silent
    ; one only gives back the agent it had to close.
    ${If} ${Silent}
    ${AndIf} $AgentWasRunning = 1
        Call StartAgent
    ${EndIf}
SectionEnd

Section "Uninstall"
    StrCpy $KeptSomething 0
    Call un.CloseAgent
    ; -d reads the server's name from wrapper.conf: before any file goes.
    ${If} ${FileExists} "$INSTDIR\bin\${MAKER}"
        StrCpy $R7 "-p tessaron -d"
        Call un.RunMaker
        ${If} $R6 != "0"
            DetailPrint "$(ShortcutsNotRemoved)"
        ${EndIf}
    ${EndIf}
    DeleteRegValue HKLM "${RUN_KEY}" "${RUN_VALUE}"

    !insertmacro RemoveTree
    Delete "$INSTDIR\${UNINSTALLER}"
    !insertmacro RemoveFolder "$INSTDIR"
    ${If} $KeptSomething = 1
        MessageBox MB_OK|MB_ICONINFORMATION "$(KeptBox)" /SD IDOK
    ${EndIf}
    ; Last: a script that waits for the uninstaller (which runs on from a
    ; copy in the temporary folder) can wait for the key to go.
    DeleteRegKey HKLM "${UNINST_KEY}"
SectionEnd
