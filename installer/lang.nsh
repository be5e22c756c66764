; The setup's own texts in English and French. $R5 names the file or folder
; a line is about; $R6 the shortcut maker's exit code.

LangString StartAgentNow ${LANG_ENGLISH} "Start Tessaron Agent now"
LangString StartAgentNow ${LANG_FRENCH} "Démarrer Tessaron Agent maintenant"

LangString AgentClosed ${LANG_ENGLISH} "Tessaron Agent was closed."
LangString AgentClosed ${LANG_FRENCH} "Tessaron Agent a été fermé."

LangString AgentStillRuns ${LANG_ENGLISH} "Tessaron Agent did not close within a few seconds."
LangString AgentStillRuns ${LANG_FRENCH} "Tessaron Agent ne s'est pas fermé en quelques secondes."

LangString RemovingOther ${LANG_ENGLISH} "Removing the installation in $R5 first."
LangString RemovingOther ${LANG_FRENCH} "Suppression préalable de l'installation de $R5."

LangString ConfigKept ${LANG_ENGLISH} "Kept $R5: it has been changed since it was installed. The new one is $R5.new."
LangString ConfigKept ${LANG_FRENCH} "$R5 est conservé : il a été modifié depuis son installation. Le nouveau est $R5.new."

LangString ShortcutsFailed ${LANG_ENGLISH} "The shortcuts could not be made: KorvexShortcutMaker.exe -p tessaron ended with code $R6. $MakerMessage$\r$\nThe installation has been stopped."
LangString ShortcutsFailed ${LANG_FRENCH} "Les raccourcis n'ont pas pu être créés : KorvexShortcutMaker.exe -p tessaron s'est terminé avec le code $R6. $MakerMessage$\r$\nL'installation a été interrompue."

LangString ShortcutsNotRemoved ${LANG_ENGLISH} "The shortcuts could not be removed: KorvexShortcutMaker.exe -p tessaron -d ended with code $R6."
LangString ShortcutsNotRemoved ${LANG_FRENCH} "Les raccourcis n'ont pas pu être supprimés : KorvexShortcutMaker.exe -p tessaron -d s'est terminé avec le code $R6."

LangString FileKept ${LANG_ENGLISH} "Kept $R5: it has been changed since it was installed."
LangString FileKept ${LANG_FRENCH} "$R5 est conservé : il a été modifié depuis son installation."

LangString FileInUse ${LANG_ENGLISH} "Could not remove $R5 (in use?)."
LangString FileInUse ${LANG_FRENCH} "Impossible de supprimer $R5 (en cours d'utilisation ?)."

LangString FolderKept ${LANG_ENGLISH} "Kept the folder $R5: it holds files that setup did not install:"
LangString FolderKept ${LANG_FRENCH} "Le dossier $R5 est conservé : il contient des fichiers que l'installation n'a pas installés :"

LangString KeptBox ${LANG_ENGLISH} "Tessaron has been removed. Files that were added or changed since the installation have been kept in $INSTDIR; the details list them."
LangString KeptBox ${LANG_FRENCH} "Tessaron a été supprimé. Les fichiers ajoutés ou modifiés depuis l'installation ont été conservés dans $INSTDIR ; les détails en donnent la liste."
