; The installation folder: its one canonical form, the checks that refuse a
; folder before anything is written, and the access list of a folder outside
; Program Files.

; The uninstaller records here the folder it left files in (changed
; configuration, logs): the setup takes that folder again.
!define LEFT_FILES_KEY "Software\Tessaron"
!define LEFT_FILES_VALUE "UninstallLeftFilesIn"
; A Tessaron server's wrapper.conf names its service so.
!define SERVER_SERVICE "TESSARON"

; $INSTDIR: the folder $R1 in the one form that every check, the access list
; and the registry see (NSIS drops the characters that a name cannot hold
; from whatever goes into $INSTDIR, the slashes too): forward slashes as backslashes, "." and ".." resolved and
; trailing spaces and dots of a name dropped (GetFullPathName), no trailing
; backslash; "C:\Program Files\..\Tess" is C:\Tess, outside Program Files. A
; folder that is no full path (D:Tessaron, \Tessaron, Tessaron) stays as it
; is for CheckFolder to refuse: made full, it would depend on the setup's
; current folder.
Function CanonicalFolder
    StrCpy $R4 $R1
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

; $R0: "" when every path of the installed tree fits below $INSTDIR, else
; the refusal ($R2 the longest path's length, $R3 the limit). A path holds at
; most MAX_PATH - 1 characters, a folder's MAX_PATH - 13 (CreateDirectory
; keeps room for an 8.3 name); past that the files would be written but the
; shortcut maker, run in bin, could not start.
Function FolderFitsTree
    StrCpy $R0 ""
    StrLen $R1 $INSTDIR
    IntOp $R2 $R1 + ${TREE_DEEPEST_FILE}
    StrCpy $R3 259
    ${If} $R2 > $R3
        StrCpy $R0 "$(FolderTooLong)"
        Return
    ${EndIf}
    IntOp $R2 $R1 + ${TREE_DEEPEST_FOLDER}
    StrCpy $R3 247
    ${If} $R2 > $R3
        StrCpy $R0 "$(FolderTooLong)"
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

; Once the folder $R5 has gone, removes the folders above it up to $R6, the
; highest that the setup made, each only when it is empty.
!macro RemoveParentsMadeFunction un
Function ${un}RemoveParentsMade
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
    StrCpy $R5 "${FOLDER}"
    StrCpy $R6 "${TOP}"
    Call ${un}RemoveParentsMade
!macroend

; Checks $INSTDIR (without its trailing backslashes from then on). $R0: ""
; when the setup may install there, else the text that says why not. A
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
    StrCpy $R0 ""
    ${Do}
        StrCpy $R1 $INSTDIR 1 -1
        ${If} $R1 != "\"
            ${Break}
        ${EndIf}
        StrCpy $INSTDIR $INSTDIR -1
    ${Loop}
    StrCpy $R5 $INSTDIR
    ${GetRoot} $R5 $R1
    StrLen $R2 $R1
    StrCpy $R3 $R5 1 $R2
    ${If} $R1 == ""
        StrCpy $R0 "$(FolderNotFull)"
    ${ElseIf} $R5 == $R1
        StrCpy $R5 "$R1\"
        StrCpy $R0 "$(FolderIsRoot)"
    ${ElseIf} $R3 != "\"
        StrCpy $R0 "$(FolderNotFull)"
    ${ElseIf} ${FileExists} "$R5\*.*"
        ReadRegStr $R1 HKLM "${UNINST_KEY}" "InstallLocation"
        ReadRegStr $R2 HKLM "${LEFT_FILES_KEY}" "${LEFT_FILES_VALUE}"
        ${ConfigReadS} "$R5\repository\conf\wrapper.conf" "wrapper.ntservice.name=" $R3
        ${If} $R1 == $R5
        ${OrIf} $R2 == $R5
        ${OrIf} $R3 == "${SERVER_SERVICE}"
            Return
        ${EndIf}
        ${If} ${FileExists} "$R5\bin\${AGENT}"
            StrCpy $R0 "$(FolderUnrecorded)"
            Return
        ${EndIf}
        FindFirst $R2 $R3 "$R5\*.*"
        ${DoWhile} $R3 != ""
            ${If} $R3 != "."
            ${AndIf} $R3 != ".."
                StrCpy $R0 "$(FolderHoldsOther)"
                ${Break}
            ${EndIf}
            FindNext $R2 $R3
        ${Loop}
        FindClose $R2
    ${ElseIf} ${FileExists} $R5
        StrCpy $R0 "$(FolderIsFile)"
    ${Else}
        ; The nearest folder above that exists; everything below it is made here.
        StrCpy $R2 $R5
        ${Do}
            ${GetParent} $R2 $R2
            ${If} $R2 == ""
            ${OrIf} ${FileExists} "$R2\*.*"
                ${Break}
            ${EndIf}
        ${Loop}
        ClearErrors
        CreateDirectory $R5
        ${If} ${Errors}
        ${OrIfNot} ${FileExists} "$R5\*.*"
            StrCpy $R0 "$(FolderNotMade)"
        ${EndIf}
        StrCpy $R3 $R5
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

; Makes $INSTDIR and sets the access list unless it lies in Program Files;
; $R6: icacls's exit code, 0 when no list was needed.
Function LockFolder
    StrCpy $R6 0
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
        StrCpy $R7 '"$SYSDIR\icacls.exe" "$INSTDIR" /setowner ${ADMINISTRATORS_SID} /T /Q'
        ${Detail} "    $R7"
        Call Icacls
        ${If} $R6 != 0
            Return
        ${EndIf}
    ${EndIf}
    StrCpy $R7 '"$SYSDIR\icacls.exe" "$INSTDIR" /inheritance:r /grant:r ${ACL_GRANTS}'
    ${Detail} "$(Locking)"
    Call Icacls
    ${If} $R6 != 0
    ${OrIf} $R8 = 0
        Return
    ${EndIf}
    StrCpy $R7 '"$SYSDIR\icacls.exe" "$INSTDIR\*" /reset /T /Q'
    ${Detail} "    $R7"
    Call Icacls
FunctionEnd

; Runs the icacls command $R7; $R6: its exit code. Its text goes into the
; details and the log.
Function Icacls
    nsExec::ExecToStack $R7
    Pop $R6
    Pop $R9
    Call DetailLines
FunctionEnd
