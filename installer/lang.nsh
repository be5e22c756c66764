; The setup's own texts in English and French. A text names what it is about
; through the variables of the files that set them; $Subject, the file or
; folder a line is about, is every file's.

Var Subject

LangString LogSetupStarted ${LANG_ENGLISH} "${DISPLAY_NAME} setup, started as: $StartedAs"
LangString LogSetupStarted ${LANG_FRENCH} "Installation de ${DISPLAY_NAME}, lancée par : $StartedAs"

LangString LogUninstallStarted ${LANG_ENGLISH} "${DISPLAY_NAME} uninstall, started as: $StartedAs"
LangString LogUninstallStarted ${LANG_FRENCH} "Désinstallation de ${DISPLAY_NAME}, lancée par : $StartedAs"

LangString LogIs ${LANG_ENGLISH} "These details are also written to $LogPath."
LangString LogIs ${LANG_FRENCH} "Ces détails sont aussi écrits dans $LogPath."

LangString UnLogIs ${LANG_ENGLISH} "These details are also written to $LogPath."
LangString UnLogIs ${LANG_FRENCH} "Ces détails sont aussi écrits dans $LogPath."

LangString LogExitCode ${LANG_ENGLISH} "Exit code: $ExitCode"
LangString LogExitCode ${LANG_FRENCH} "Code de sortie : $ExitCode"

LangString NeedsAdmin ${LANG_ENGLISH} "Only an administrator can install ${DISPLAY_NAME}. Run the setup as an administrator."
LangString NeedsAdmin ${LANG_FRENCH} "Seul un administrateur peut installer ${DISPLAY_NAME}. Lancez l'installation en tant qu'administrateur."

LangString UnNeedsAdmin ${LANG_ENGLISH} "Only an administrator can remove ${DISPLAY_NAME}. Run the uninstaller as an administrator."
LangString UnNeedsAdmin ${LANG_FRENCH} "Seul un administrateur peut supprimer ${DISPLAY_NAME}. Lancez la désinstallation en tant qu'administrateur."

LangString FolderNotFull ${LANG_ENGLISH} "$\"$Subject$\" is not the full path of a folder, such as D:\Tessaron."
LangString FolderNotFull ${LANG_FRENCH} "$\"$Subject$\" n'est pas le chemin complet d'un dossier, tel que D:\Tessaron."

LangString FolderIsRoot ${LANG_ENGLISH} "$Subject is the root of a drive: choose a folder on it for Tessaron."
LangString FolderIsRoot ${LANG_FRENCH} "$Subject est la racine d'un lecteur : choisissez-y un dossier pour Tessaron."

LangString FolderIsFile ${LANG_ENGLISH} "$Subject is a file, not a folder."
LangString FolderIsFile ${LANG_FRENCH} "$Subject est un fichier, pas un dossier."

LangString FolderNotMade ${LANG_ENGLISH} "The folder $Subject cannot be created."
LangString FolderNotMade ${LANG_FRENCH} "Le dossier $Subject ne peut pas être créé."

LangString FolderHoldsOther ${LANG_ENGLISH} "$Subject holds files, but no installation of Tessaron: choose an empty folder, or the folder of the installation to upgrade."
LangString FolderHoldsOther ${LANG_FRENCH} "$Subject contient des fichiers, mais pas d'installation de Tessaron : choisissez un dossier vide, ou le dossier de l'installation à mettre à jour."

LangString Locking ${LANG_ENGLISH} "$INSTDIR lies outside Program Files: only administrators may change it. $IcaclsCommand"
LangString Locking ${LANG_FRENCH} "$INSTDIR est en dehors de Program Files : seuls les administrateurs pourront le modifier. $IcaclsCommand"

LangString LockFailed ${LANG_ENGLISH} "The access list of $INSTDIR could not be set: icacls ended with code $IcaclsExit. The installation has been stopped."
LangString LockFailed ${LANG_FRENCH} "La liste d'accès de $INSTDIR n'a pas pu être posée : icacls s'est terminé avec le code $IcaclsExit. L'installation a été interrompue."

LangString ConfigCarried ${LANG_ENGLISH} "Carried $Subject over from $CarriedFrom, where it had been changed."
LangString ConfigCarried ${LANG_FRENCH} "$Subject a été repris de $CarriedFrom, où il avait été modifié."

LangString ConfigLeft ${LANG_ENGLISH} "The changed $Subject of $CarriedFrom stays there: it could not be carried over to $INSTDIR."
LangString ConfigLeft ${LANG_FRENCH} "Le fichier $Subject modifié de $CarriedFrom y reste : il n'a pas pu être repris dans $INSTDIR."

LangString MakerRan ${LANG_ENGLISH} "${MAKER} $MakerArguments: exit code $MakerExit"
LangString MakerRan ${LANG_FRENCH} "${MAKER} $MakerArguments : code de sortie $MakerExit"

LangString AgentStarting ${LANG_ENGLISH} "Starting Tessaron Agent through the shell: $AgentStart"
LangString AgentStarting ${LANG_FRENCH} "Démarrage de Tessaron Agent par le shell : $AgentStart"

LangString StartAgentNow ${LANG_ENGLISH} "Start Tessaron Agent now"
LangString StartAgentNow ${LANG_FRENCH} "Démarrer Tessaron Agent maintenant"

LangString AgentClosed ${LANG_ENGLISH} "Tessaron Agent was closed in every session."
LangString AgentClosed ${LANG_FRENCH} "Tessaron Agent a été fermé dans chaque session."

LangString AgentStillRuns ${LANG_ENGLISH} "$Subject is still in use, though every Tessaron Agent has been closed: it cannot be replaced or removed. Close the program that holds it and run this again."
LangString AgentStillRuns ${LANG_FRENCH} "$Subject est encore utilisé, bien que chaque Tessaron Agent ait été fermé : il ne peut être ni remplacé ni supprimé. Fermez le programme qui le tient et relancez l'opération."

LangString AgentEnded ${LANG_ENGLISH} "Tessaron Agent (process $AgentProcess) did not close: it has been ended."
LangString AgentEnded ${LANG_FRENCH} "Tessaron Agent (processus $AgentProcess) ne s'est pas fermé : il a été arrêté."

LangString RemovingOther ${LANG_ENGLISH} "Removing the installation in $Subject first."
LangString RemovingOther ${LANG_FRENCH} "Suppression préalable de l'installation de $Subject."

LangString ConfigKept ${LANG_ENGLISH} "Kept $Subject: it has been changed since it was installed. The new one is $Subject.new."
LangString ConfigKept ${LANG_FRENCH} "$Subject est conservé : il a été modifié depuis son installation. Le nouveau est $Subject.new."

LangString ShortcutsFailed ${LANG_ENGLISH} "The shortcuts could not be made: ${MAKER} $MakerArguments ended with code $MakerExit. The installation has been stopped."
LangString ShortcutsFailed ${LANG_FRENCH} "Les raccourcis n'ont pas pu être créés : ${MAKER} $MakerArguments s'est terminé avec le code $MakerExit. L'installation a été interrompue."

LangString ShortcutsNotRemoved ${LANG_ENGLISH} "The shortcuts could not all be removed: ${MAKER} $MakerArguments ended with code $MakerExit."
LangString ShortcutsNotRemoved ${LANG_FRENCH} "Les raccourcis n'ont pas tous pu être supprimés : ${MAKER} $MakerArguments s'est terminé avec le code $MakerExit."

LangString FileKept ${LANG_ENGLISH} "Kept $Subject: it has been changed since it was installed."
LangString FileKept ${LANG_FRENCH} "$Subject est conservé : il a été modifié depuis son installation."

LangString FileInUse ${LANG_ENGLISH} "Could not remove $Subject (in use?)."
LangString FileInUse ${LANG_FRENCH} "Impossible de supprimer $Subject (en cours d'utilisation ?)."

LangString FolderKept ${LANG_ENGLISH} "Kept the folder $Subject: it holds files that setup did not install:"
LangString FolderKept ${LANG_FRENCH} "Le dossier $Subject est conservé : il contient des fichiers que l'installation n'a pas installés :"

LangString FolderKeptNamed ${LANG_ENGLISH} "Kept the folder $Subject for what it holds, named above."
LangString FolderKeptNamed ${LANG_FRENCH} "Le dossier $Subject est conservé pour ce qu'il contient, nommé plus haut."

LangString KeptBox ${LANG_ENGLISH} "Tessaron has been removed. Files that were added or changed since the installation have been kept in $INSTDIR; the details list them."
LangString KeptBox ${LANG_FRENCH} "Tessaron a été supprimé. Les fichiers ajoutés ou modifiés depuis l'installation ont été conservés dans $INSTDIR ; les détails en donnent la liste."

LangString FolderUnrecorded ${LANG_ENGLISH} "$Subject holds bin\${AGENT}, but no installation or uninstall of Tessaron was recorded there, and it holds no Tessaron server: its files may be anyone's. Remove them, or choose another folder."
LangString FolderUnrecorded ${LANG_FRENCH} "$Subject contient bin\${AGENT}, mais aucune installation ni désinstallation de Tessaron n'y a été enregistrée, et il ne contient pas de serveur Tessaron : ses fichiers peuvent venir de n'importe qui. Supprimez-les, ou choisissez un autre dossier."

LangString LockingTree ${LANG_ENGLISH} "$INSTDIR holds files already: Administrators become the owner of each, and each takes the folder's access list."
LangString LockingTree ${LANG_FRENCH} "$INSTDIR contient déjà des fichiers : les Administrateurs en deviennent propriétaires, et chacun prend la liste d'accès du dossier."

LangString NotInstalledKept ${LANG_ENGLISH} "$INSTDIR holds what setup did not install; it stays as it is:"
LangString NotInstalledKept ${LANG_FRENCH} "$INSTDIR contient ce que l'installation n'a pas installé ; cela reste tel quel :"

LangString SetupNotKept ${LANG_ENGLISH} "Could not keep a copy of the setup as $Subject: Modify in Apps and features cannot repair this installation."
LangString SetupNotKept ${LANG_FRENCH} "Impossible de conserver une copie de l'installation sous $Subject : Modifier, dans Applications et fonctionnalités, ne pourra pas réparer cette installation."

LangString NoSpace ${LANG_ENGLISH} "$Subject\ has $SpaceFree MB free; the installation needs $SpaceNeeded MB. Nothing has been replaced."
LangString NoSpace ${LANG_FRENCH} "$Subject\ a $SpaceFree Mo libres ; l'installation en demande $SpaceNeeded Mo. Rien n'a été remplacé."

LangString ListNotReadable ${LANG_ENGLISH} "The shortcut list $Subject cannot be read: another program holds it. Nothing has been replaced."
LangString ListNotReadable ${LANG_FRENCH} "La liste de raccourcis $Subject ne peut pas être lue : un autre programme la tient. Rien n'a été remplacé."

LangString FileNotWritable ${LANG_ENGLISH} "$Subject cannot be replaced: another program holds it. Nothing has been replaced."
LangString FileNotWritable ${LANG_FRENCH} "$Subject ne peut pas être remplacé : un autre programme le tient. Rien n'a été remplacé."

LangString Usage ${LANG_ENGLISH} "Tessaron-Setup.exe [/S] [/D=<folder>] [/URL=<base URL>] [/LOG=<file>] [/?]$\r$\n$\r$\n\
/S: silent, with no pages and no boxes (/s too).$\r$\n\
/D=<folder>: the installation's folder; unquoted it comes last, in quotes ($\"/D=<folder>$\" or /D=$\"<folder>$\") anywhere.$\r$\n\
/URL=<base URL>: the Tessaron server's address, http:// or https://.$\r$\n\
/LOG=<file>: the log, instead of %TEMP%\${SETUP_LOG}; each run is added to it.$\r$\n\
/?: this text.$\r$\n$\r$\n\
Exit codes: 0 installed, 1 cancelled, 2 refused or stopped, 3 shortcuts not made, 4 another setup or uninstaller of Tessaron is running, 740 not run as an administrator."
LangString Usage ${LANG_FRENCH} "Tessaron-Setup.exe [/S] [/D=<dossier>] [/URL=<URL de base>] [/LOG=<fichier>] [/?]$\r$\n$\r$\n\
/S : silencieux, sans pages ni boîtes (/s aussi).$\r$\n\
/D=<dossier> : le dossier de l'installation ; sans guillemets il vient en dernier, entre guillemets ($\"/D=<dossier>$\" ou /D=$\"<dossier>$\") n'importe où.$\r$\n\
/URL=<URL de base> : l'adresse du serveur Tessaron, http:// ou https://.$\r$\n\
/LOG=<fichier> : le journal, au lieu de %TEMP%\${SETUP_LOG} ; chaque exécution y est ajoutée.$\r$\n\
/? : ce texte.$\r$\n$\r$\n\
Codes de sortie : 0 installé, 1 annulé, 2 refusé ou interrompu, 3 raccourcis non créés, 4 une autre installation ou désinstallation de Tessaron est en cours, 740 pas lancé en tant qu'administrateur."

LangString UnknownSwitch ${LANG_ENGLISH} "Unknown switch: $CmdUnknown"
LangString UnknownSwitch ${LANG_FRENCH} "Option inconnue : $CmdUnknown"

LangString SwitchInFolder ${LANG_ENGLISH} "The folder $\"$CmdFolder$\" ends in $CmdSwitchAfter, which looks like a switch: without quotes, /D= takes the rest of the command line. Put /D= last, or in quotes: $\"/D=<folder>$\"."
LangString SwitchInFolder ${LANG_FRENCH} "Le dossier $\"$CmdFolder$\" se termine par $CmdSwitchAfter, qui ressemble à une option : sans guillemets, /D= prend toute la fin de la ligne de commande. Mettez /D= en dernier, ou entre guillemets : $\"/D=<dossier>$\"."

LangString FolderGivenAs ${LANG_ENGLISH} "The folder $\"$FolderGiven$\" is $INSTDIR."
LangString FolderGivenAs ${LANG_FRENCH} "Le dossier $\"$FolderGiven$\" est $INSTDIR."

LangString FolderTooLong ${LANG_ENGLISH} "The folder $\"$INSTDIR$\" is too long: the deepest path of the installation in it would hold $PathLength characters, more than the $PathLimit that Windows allows. Choose a shorter one."
LangString FolderTooLong ${LANG_FRENCH} "Le dossier $\"$INSTDIR$\" est trop long : le chemin le plus profond de l'installation y aurait $PathLength caractères, plus que les $PathLimit que Windows permet. Choisissez-en un plus court."

LangString SetupBusy ${LANG_ENGLISH} "Another setup or uninstaller of Tessaron is running. Try again once it has ended."
LangString SetupBusy ${LANG_FRENCH} "Une autre installation ou désinstallation de Tessaron est en cours. Réessayez quand elle sera terminée."

LangString AddressRefused ${LANG_ENGLISH} "$\"$AddressGiven$\" is not the address of a Tessaron server: give one that begins with http:// or https:// and names a host, such as http://tessaron.example.com:8080/."
LangString AddressRefused ${LANG_FRENCH} "$\"$AddressGiven$\" n'est pas l'adresse d'un serveur Tessaron : indiquez-en une qui commence par http:// ou https:// et nomme un hôte, telle que http://tessaron.example.com:8080/."

LangString AddressTitle ${LANG_ENGLISH} "Server address"
LangString AddressTitle ${LANG_FRENCH} "Adresse du serveur"

LangString AddressSubtitle ${LANG_ENGLISH} "Where the agent and the shortcuts reach the Tessaron server."
LangString AddressSubtitle ${LANG_FRENCH} "Où l'agent et les raccourcis trouvent le serveur Tessaron."

LangString AddressExplained ${LANG_ENGLISH} "The base address of the Tessaron server, for every user of this computer: the agent asks it for the server's state, and the Administration shortcut opens it. An upgrade offers the address in place."
LangString AddressExplained ${LANG_FRENCH} "L'adresse de base du serveur Tessaron, pour chaque utilisateur de cet ordinateur : l'agent lui demande l'état du serveur, et le raccourci Administration l'ouvre. Une mise à jour propose l'adresse en place."

LangString AddressIs ${LANG_ENGLISH} "Server address: $ServerAddress (HKLM\Software\Tessaron ServerUrl, the logon entry, the shortcut list)."
LangString AddressIs ${LANG_FRENCH} "Adresse du serveur : $ServerAddress (HKLM\Software\Tessaron ServerUrl, l'entrée d'ouverture de session, la liste des raccourcis)."
