; Runs the shortcut maker in bin, where it finds its list and its library,
; through nsExec, which hides its console and reads what it writes. The
; setup always passes -q: without it the maker would show its failures in a
; message box that a silent install would wait on for a click nobody makes.

Var MakerArguments  ; the arguments of its next run
Var MakerExit       ; the exit code of its last run ("error" when it could not be started)
Var MakerMessage    ; what the maker wrote in its last run

; Runs the maker with $MakerArguments. The run and each line of its text go
; into the details and the log.
!macro RunMakerFunction un
Function ${un}RunMaker
    SetOutPath "$INSTDIR\bin"
    nsExec::ExecToStack '"$INSTDIR\bin\${MAKER}" $MakerArguments'
    Pop $MakerExit
    Pop $MakerMessage
    ; Out of the installation again: the uninstaller is about to remove it.
    SetOutPath "$TEMP"
    ${Detail} "$(MakerRan)"
    Push $MakerMessage
    Call ${un}DetailLines
FunctionEnd
!macroend
