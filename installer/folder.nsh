; The installation folder: its one canonical form, the checks that refuse a
; folder before anything is written, and the access list of a folder outside
; Program Files.

; The uninstaller records here the folder it left files in (changed
; configuration, logs): the setup takes that folder again.
!define LEFT_FILES_KEY "Software\Tessaron"
!define LEFT_FILES_VALUE "UninstallLeftFilesIn"
; A Tessaron server's wrapper.conf names its service so.
!define SERVER_SERVICE "TESSARON"

; $INSTDIR: the folder on the stack in the one form that every check, the
; access list and the registry see (NSIS drops the characters that a name
; cannot hold from whatever goes into $INSTDIR, the slashes too): forward
; slashes as backslashes, "." and ".." resolved and trailing spaces and dots
; of a name dropped (GetFullPathName), no trailing backslash;
; "C:\Program Files\..\Tess" is C:\Tess, outside Program Files. A folder
; that is no full path (D:Tessaron, \Tessaron, Tessaron) stays as it is for
; CheckFolder to refuse: made full, it would depend on the setup's current
; folder.
Function CanonicalFolder
    Pop $R4
    StrCpy $R1 ""
    StrCpy $R2 0
    ${Do}
        StrCpy $R3 $R4 1 $R2
        ${If} $R3 == ""
            ${Break}
        ${ElseIf} $R3 == "/"
            StrCpy $R3 "\"
        ${EndIf}
        StrCpy $R1 "$R1$R3"
        IntOp $R2 $R2 + 1
    ${Loop}
    StrCpy $R3 $R1 2 1
    StrCpy $R4 $R1 2
    ${If} $R3 == ":\"
    ${OrIf} $R4 == "\\"
        System::Call "kernel32::GetFullPathNameW(w R1, i ${NSIS_MAX_STRLEN}, w .R2, p 0) i .R3"
        ${If} $R3 > 0
        ${AndIf} $R3 < ${NSIS_MAX_STRLEN}
            StrCpy $R1 $R2
        ${EndIf}
    ${EndIf}
    ; A drive's root keeps its backslash: "C:" alone would be a relative path.
    ${Do}
        StrCpy $R3 $R1 1 -1
        StrCpy $R4 $R1 1 -2
        ${If} $R3 != "\"
        ${OrIf} $R4 == ":"
            ${Break}
        ${EndIf}
        StrCpy $R1 $R1 -1
    ${Loop}
    StrCpy $INSTDIR $R1
FunctionEnd

Var Refusal     ; why the folder is refused, "" when the setup may install there
Var PathLength  ; the length of the installation's longest path in the folder
Var PathLimit   ; the most that Windows allows it

; $Refusal: "" when every path of the installed tree fits below $INSTDIR,
; else the refusal. A path holds at
; most MAX_PATH - 1 characters, a folder's MAX_PATH - 13 (CreateDirectory
; keeps room for an 8.3 name); past that the files would be written but the
; shortcut maker, run in bin, could not start.
Function FolderFitsTree
    StrCpy $Refusal ""
    StrLen $R1 $INSTDIR
    IntOp $PathLength $R1 + ${TREE_DEEPEST_FILE}
    StrCpy $PathLimit 259
    ${If} $PathLength > $PathLimit
        StrCpy $Refusal "$(FolderTooLong)"
        Return
    ${EndIf}
    IntOp $PathLength $R1 + ${TREE_DEEPEST_FOLDER}
    StrCpy $PathLimit 247
    ${If} $PathLength > $PathLimit
        StrCpy $Refusal "$(FolderTooLong)"
    ${EndIf}
FunctionEnd

Var ParentsMade       ; the highest folder above $INSTDIR that this install makes, "" for none
Var OtherParentsMade  ; the one that an installation moved from had made

; Before $INSTDIR is made: the highest of the folders above it that do not
; exist yet (C:\Apps for C:\Apps\Tessaron on a C: without it). The uninstall
; key keeps it ("ParentsMade"), and the uninstaller and a move remove these
; folders again when they are empty.
Function NoteParentsMade
    StrCpy $ParentsMade ""
    ${GetParent} $INSTDIR $R1
    ${Do}
        ${If} $R1 == ""
        ${OrIf} ${FileExists} "$R1\*.*"
            ${Break}
        ${EndIf}
        StrCpy $ParentsMade $R1
        ${GetParent} $R1 $R1
    ${Loop}
FunctionEnd

; An upgrade in place made none and keeps the record of the first install.
Function RecordParentsMade
    ${If} $ParentsMade != ""
        WriteRegStr HKLM "${UNINST_KEY}" "ParentsMade" $ParentsMade
    ${EndIf}
FunctionEnd

; Takes a folder and then the highest folder above it that the setup made
; from the stack: once the folder has gone, removes the folders above it up
; to that one, each only when it is empty.
!macro RemoveParentsMadeFunction un
Function ${un}RemoveParentsMade
    Pop $R6
    Pop $R5
    ${If} $R6 == ""
    ${OrIf} ${FileExists} "$R5\*.*"
        Return
    ${EndIf}
    StrLen $R2 $R6
    ${Do}
        ${GetParent} $R5 $R5
        StrCpy $R3 $R5 $R2
        StrCpy $R4 $R5 1 $R2
        ${If} $R3 != $R6
            ${Break}
        ${EndIf}
        ${If} $R4 != ""
        ${AndIf} $R4 != "\"
            ${Break}
        ${EndIf}
        RMDir $R5
        ${If} ${FileExists} "$R5\*.*"
        ${OrIf} $R5 == $R6
            ${Break}
        ${EndIf}
    ${Loop}
FunctionEnd
!macroend

!macro RemoveParentsMade un FOLDER TOP
    Push "${FOLDER}"
    Push "${TOP}"
    Call ${un}RemoveParentsMade
!macroend

; Checks $INSTDIR (without its trailing backslashes from then on).
; $Refusal: "" when the setup may install there, else the text that says why not. A
; folder is refused when it is no full path, a drive's root, a file, a
; folder that cannot be made, or one that holds files but no Tessaron
; installation (installing there would mix the files, and the uninstall
; would then take another program's away). A folder that holds files is
; taken when it is the installation's, the one an uninstall left files in
; (both recorded in HKLM, which only administrators write), or a Tessaron
; server's own tree, where the programs go beside the server's files. One
; that merely holds bin\TessaronAgent.exe is refused: anyone may have put it
; there, with a wrapper.conf naming another Java and a shortcut.conf naming
; another server, which an upgrade would keep as the administrator's. Nothing
; is left written: a folder made to see whether it can be made is removed again.
Function CheckFolder
    StrCpy $Refusal ""
    ${Do}
        StrCpy $R1 $INSTDIR 1 -1
        ${If} $R1 != "\"
            ${Break}
        ${EndIf}
        StrCpy $INSTDIR $INSTDIR -1
    ${Loop}
    StrCpy $Subject $INSTDIR
    ${GetRoot} $Subject $R1
    StrLen $R2 $R1
    StrCpy $R3 $Subject 1 $R2
    ${If} $R1 == ""
        StrCpy $Refusal "$(FolderNotFull)"
    ${ElseIf} $Subject == $R1
        StrCpy $Subject "$R1\"
        StrCpy $Refusal "$(FolderIsRoot)"
    ${ElseIf} $R3 != "\"
        StrCpy $Refusal "$(FolderNotFull)"
    ${ElseIf} ${FileExists} "$Subject\*.*"
        ReadRegStr $R1 HKLM "${UNINST_KEY}" "InstallLocation"
        ReadRegStr $R2 HKLM "${LEFT_FILES_KEY}" "${LEFT_FILES_VALUE}"
        ${ConfigReadS} "$Subject\repository\conf\wrapper.conf" "wrapper.ntservice.name=" $R3
        ${If} $R1 == $Subject
        ${OrIf} $R2 == $Subject
        ${OrIf} $R3 == "${SERVER_SERVICE}"
            Return
        ${EndIf}
        ${If} ${FileExists} "$Subject\bin\${AGENT}"
            StrCpy $Refusal "$(FolderUnrecorded)"
            Return
        ${EndIf}
        FindFirst $R2 $R3 "$Subject\*.*"
        ${DoWhile} $R3 != ""
            ${If} $R3 != "."
            ${AndIf} $R3 != ".."
                StrCpy $Refusal "$(FolderHoldsOther)"
                ${Break}
            ${EndIf}
            FindNext $R2 $R3
        ${Loop}
        FindClose $R2
    ${ElseIf} ${FileExists} $Subject
        StrCpy $Refusal "$(FolderIsFile)"
    ${Else}
        ; The nearest folder above that exists; everything below it is made here.
        StrCpy $R2 $Subject
        ${Do}
            ${GetParent} $R2 $R2
            ${If} $R2 == ""
            ${OrIf} ${FileExists} "$R2\*.*"
                ${Break}
            ${EndIf}
        ${Loop}
        ClearErrors
        CreateDirectory $Subject
        ${If} ${Errors}
        ${OrIfNot} ${FileExists} "$Subject\*.*"
            StrCpy $Refusal "$(FolderNotMade)"
        ${EndIf}
        StrCpy $R3 $Subject
        ${DoWhile} $R3 != $R2
            RMDir $R3
            ${GetParent} $R3 $R3
        ${Loop}
    ${EndIf}
FunctionEnd

; A folder outside Program Files inherits its parent's access list, on C:\
; write access for every authenticated user: anyone could then replace
; bin\TessaronAgent.exe, which the logon entry starts for every user,
; administrators included, or edit wrapper.conf, whose values go into the
; Java command. Such a folder gets a list of its own, without inheritance,
; before anything is written into it, so that every file inherits that one:
; SYSTEM and Administrators full control, Users read and execute (named by
; their SIDs, since Windows translates the names). A folder that holds files
; already gets it over its whole tree: Administrators become the owner of
; every file and folder (an owner may always change the list again), and
; each one below loses the entries of its own, so that nobody who could write
; there before keeps that right.
!define ACL_GRANTS "*S-1-5-18:(OI)(CI)F *S-1-5-32-544:(OI)(CI)F *S-1-5-32-545:(OI)(CI)RX"
!define ADMINISTRATORS_SID "*S-1-5-32-544"

Var IcaclsCommand  ; the icacls command that sets the access list
Var IcaclsExit     ; its exit code, 0 when no list was needed

; Makes $INSTDIR and sets the access list unless it lies in Program Files.
Function LockFolder
    StrCpy $IcaclsExit 0
    StrCpy $R8 0
    FindFirst $R2 $R3 "$INSTDIR\*.*"
    ${DoWhile} $R3 != ""
        ${If} $R3 != "."
        ${AndIf} $R3 != ".."
            StrCpy $R8 1
            ${Break}
        ${EndIf}
        FindNext $R2 $R3
    ${Loop}
    FindClose $R2
    CreateDirectory $INSTDIR
    StrCpy $R1 "$PROGRAMFILES\"
    StrLen $R2 $R1
    StrCpy $R3 $INSTDIR $R2
    StrCpy $R1 "$PROGRAMFILES64\"
    StrLen $R2 $R1
    StrCpy $R4 $INSTDIR $R2
    ${If} $R3 == "$PROGRAMFILES\"
    ${OrIf} $R4 == "$PROGRAMFILES64\"
        Return
    ${EndIf}
    ${If} $R8 = 1
        ${Detail} "$(LockingTree)"
        StrCpy $IcaclsCommand '"$SYSDIR\icacls.exe" "$INSTDIR" /setowner ${ADMINISTRATORS_SID} /T /Q'
        ${Detail} "    $IcaclsCommand"
        Call Icacls
        ${If} $IcaclsExit != 0
            Return
        ${EndIf}
    ${EndIf}
    StrCpy $IcaclsCommand '"$SYSDIR\icacls.exe" "$INSTDIR" /inheritance:r /grant:r ${ACL_GRANTS}'
    ${Detail} "$(Locking)"
    Call Icacls
    ${If} $IcaclsExit != 0
    ${OrIf} $R8 = 0
        Return
    ${EndIf}
    StrCpy $IcaclsCommand '"$SYSDIR\icacls.exe" "$INSTDIR\*" /reset /T /Q'
    ${Detail} "    $IcaclsCommand"
    Call Icacls
FunctionEnd

; Runs $IcaclsCommand. Its text goes into the details and the log.
Function Icacls
    nsExec::ExecToStack $IcaclsCommand
    Pop $IcaclsExit
    ; Its output, still on the stack.
    Call DetailLines
FunctionEnd
