<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>AdminBridge</name>
    <message>
        <source>Setup</source>
        <translation>Réglages</translation>
    </message>
</context>
<context>
    <name>Autostart</name>
    <message>
        <source>Couldn&apos;t write the file %1, which starts Quorvel when you log in.</source>
        <translation>Impossible d&apos;écrire le fichier %1, qui lance Quorvel à l&apos;ouverture de session.</translation>
    </message>
    <message>
        <source>Couldn&apos;t remove the file %1, which starts Quorvel when you log in.</source>
        <translation>Impossible de supprimer le fichier %1, qui lance Quorvel à l&apos;ouverture de session.</translation>
    </message>
    <message>
        <source>

Check that the folder is yours and writable, then try again.</source>
        <translation>

Vérifiez que le dossier vous appartient et est accessible en écriture, puis réessayez.</translation>
    </message>
</context>
<context>
    <name>AutostartSwitch</name>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
</context>
<context>
    <name>ByteFormat</name>
    <message>
        <source>%1 TB</source>
        <translation>%1 To</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 Go</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 Mo</translation>
    </message>
    <message>
        <source>%1 kB</source>
        <translation>%1 ko</translation>
    </message>
    <message>
        <source>1 byte</source>
        <translation>1 octet</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 octets</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Quorvel keeps the time of dial-up, mobile broadband and other metered connections, per user and provider, and hangs up when a time limit is reached. It lives as an icon in the notification area; started again, it brings its window forward.</source>
        <translation>Quorvel mesure le temps des connexions par modem, haut débit mobile et autres connexions facturées au temps, par utilisateur et par fournisseur, et raccroche quand une limite de temps est atteinte. Il vit sous forme d&apos;icône dans la zone de notification ; lancé une seconde fois, il fait apparaître sa fenêtre.</translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos; for the options.</source>
        <translation>Essayez « %1 --help » pour connaître les options.</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>argument inattendu « %1 »</translation>
    </message>
    <message>
        <source>Start Quorvel from within your desktop session, or under a virtual display (xvfb-run -a quorvel).</source>
        <translation>Lancez Quorvel depuis votre session de bureau, ou sous un affichage virtuel (xvfb-run -a quorvel).</translation>
    </message>
    <message>
        <source>no X11 display can be reached (DISPLAY is &apos;%1&apos;).</source>
        <translation>aucun affichage X11 n&apos;est joignable (DISPLAY vaut « %1 »).</translation>
    </message>
    <message>
        <source>no Wayland display can be reached (WAYLAND_DISPLAY is &apos;%1&apos;).</source>
        <translation>aucun affichage Wayland n&apos;est joignable (WAYLAND_DISPLAY vaut « %1 »).</translation>
    </message>
    <message>
        <source>no graphical display: neither DISPLAY nor WAYLAND_DISPLAY is set.</source>
        <translation>pas d&apos;affichage graphique : ni DISPLAY ni WAYLAND_DISPLAY n&apos;est défini.</translation>
    </message>
    <message>
        <source>the graphical display cannot be reached (DISPLAY is &apos;%1&apos;, WAYLAND_DISPLAY is &apos;%2&apos;).</source>
        <translation>l&apos;affichage graphique n&apos;est pas joignable (DISPLAY vaut « %1 », WAYLAND_DISPLAY vaut « %2 »).</translation>
    </message>
    <message>
        <source>Print every user x ISP counter as csv or json, and end.</source>
        <translation>Affiche tous les compteurs par utilisateur et FAI en csv ou json, puis s&apos;arrête.</translation>
    </message>
    <message>
        <source>Print the Black box lines read into fields as csv or json, of every user and ISP or of the USER and ISP given, and end.</source>
        <translation>Affiche les lignes de la boîte noire, champ par champ, en csv ou json, de tous les utilisateurs et FAI ou de l&apos;UTILISATEUR et du FAI donnés, puis s&apos;arrête.</translation>
    </message>
    <message>
        <source>With --export-log: only this user&apos;s lines, and of them only this ISP&apos;s.</source>
        <translation>Avec --export-log : seulement les lignes de cet utilisateur, et parmi elles celles de ce FAI.</translation>
    </message>
    <message>
        <source>give one of --export and --export-log</source>
        <translation>indiquez --export ou --export-log, pas les deux</translation>
    </message>
</context>
<context>
    <name>DaysChart</name>
    <message>
        <source>%1 h</source>
        <translation>%1 h</translation>
    </message>
    <message>
        <source>Connection time per day</source>
        <translation>Temps de connexion par jour</translation>
    </message>
    <message>
        <source>%1 %2: %3</source>
        <translation>%1 %2 : %3</translation>
    </message>
    <message>
        <source>No days to show.</source>
        <translation>Aucun jour à montrer.</translation>
    </message>
    <message>
        <source>Previous billing period from %1: %2. Current billing period from %3: %4.</source>
        <translation>Période de facturation précédente depuis le %1 : %2. Période en cours depuis le %3 : %4.</translation>
    </message>
    <message>
        <source>Day limit: %1.</source>
        <translation>Limite par jour : %1.</translation>
    </message>
    <message>
        <source>Chosen day: %1.</source>
        <translation>Jour choisi : %1.</translation>
    </message>
    <message>
        <source>day limit</source>
        <translation>limite par jour</translation>
    </message>
    <message>
        <source>Data volume per day</source>
        <translation>Volume de données par jour</translation>
    </message>
    <message>
        <source>not available</source>
        <translation>non disponible</translation>
    </message>
</context>
<context>
    <name>DaysView</name>
    <message>
        <source>Choose a user and an ISP to see their days.</source>
        <translation>Choisissez un utilisateur et un FAI pour voir leurs jours.</translation>
    </message>
    <message>
        <source>This billing period so far: %1, %2 a day. At that rate: %3 by %4.</source>
        <translation>Cette période de facturation jusqu&apos;ici : %1, %2 par jour. À ce rythme : %3 au %4.</translation>
    </message>
    <message>
        <source>No month limit is set.</source>
        <translation>Aucune limite mensuelle n&apos;est fixée.</translation>
    </message>
    <message>
        <source>The month limit of %1 is reached.</source>
        <translation>La limite mensuelle de %1 est atteinte.</translation>
    </message>
    <message>
        <source>The month limit of %1 would be reached on %2.</source>
        <translation>La limite mensuelle de %1 serait atteinte le %2.</translation>
    </message>
    <message>
        <source>The month limit of %1 would not be reached in this period.</source>
        <translation>La limite mensuelle de %1 ne serait pas atteinte pendant cette période.</translation>
    </message>
    <message>
        <source>The month limit is %1; nothing is used yet to reckon when.</source>
        <translation>La limite mensuelle est de %1 ; rien n&apos;est encore utilisé pour estimer quand.</translation>
    </message>
    <message>
        <source>Connection &amp;time</source>
        <translation>&amp;Temps de connexion</translation>
    </message>
    <message>
        <source>Data &amp;volume</source>
        <translation>&amp;Volume de données</translation>
    </message>
</context>
<context>
    <name>Engine</name>
    <message>
        <source>You have never used %1 with Quorvel before. Please select the date when this ISP starts billing you.</source>
        <translation>Vous n&apos;avez encore jamais utilisé %1 avec Quorvel. Choisissez le jour où ce fournisseur commence sa période de facturation.</translation>
    </message>
    <message>
        <source>A new billing period for %1 has began</source>
        <translation>Une nouvelle période de facturation a commencé pour %1</translation>
    </message>
    <message>
        <source>%1 left (session)</source>
        <translation>%1 restant (session)</translation>
    </message>
    <message>
        <source>%1 left (day)</source>
        <translation>%1 restant (jour)</translation>
    </message>
    <message>
        <source>%1 left (month)</source>
        <translation>%1 restant (mois)</translation>
    </message>
    <message>
        <source>Quorvel could not hang up %1: the system refused to end the connection. It is still up and still timed. Hang up by hand, in the network settings or at the modem; Quorvel tries again every second.</source>
        <translation>Quorvel n&apos;a pas pu raccrocher %1 : le système a refusé de mettre fin à la connexion. Elle est toujours établie et toujours chronométrée. Raccrochez vous-même, dans les paramètres réseau ou sur le modem ; Quorvel réessaie chaque seconde.</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>Couldn&apos;t read the Black box log %1: %2</source>
        <translation>Impossible de lire le journal de boîte noire %1 : %2</translation>
    </message>
</context>
<context>
    <name>ExportSource</name>
    <message>
        <source>Couldn&apos;t read the settings: %1</source>
        <translation>Impossible de lire les paramètres : %1</translation>
    </message>
    <message>
        <source>Couldn&apos;t read the user and ISP lists: %1</source>
        <translation>Impossible de lire les listes des utilisateurs et des FAI : %1</translation>
    </message>
</context>
<context>
    <name>HelpOpener</name>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Couldn&apos;t find the help page of Quorvel. It belongs at %1.

Install Quorvel again to restore it.</source>
        <translation>Impossible de trouver la page d&apos;aide de Quorvel. Elle devrait se trouver à l&apos;emplacement %1.

Réinstallez Quorvel pour la rétablir.</translation>
    </message>
</context>
<context>
    <name>HmsRow</name>
    <message>
        <source>hours</source>
        <translation>heures</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>minutes</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>secondes</translation>
    </message>
    <message numerus="yes">
        <source>The stored value, %n second(s), is outside what this row can show. It stays as it is unless you move the bars.</source>
        <translation>
            <numerusform>La valeur enregistrée, %n seconde, dépasse ce que cette ligne peut montrer. Elle reste telle quelle tant que vous ne déplacez pas les barres.</numerusform>
            <numerusform>La valeur enregistrée, %n secondes, dépasse ce que cette ligne peut montrer. Elle reste telle quelle tant que vous ne déplacez pas les barres.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LimitNotices</name>
    <message>
        <source>%1 and %2</source>
        <translation>%1 et %2</translation>
    </message>
    <message>
        <source>%1 left before the session limit. The connection will be hung up when it is reached.</source>
        <translation>Encore %1 avant la limite de la session. La connexion sera coupée quand elle sera atteinte.</translation>
    </message>
    <message>
        <source>%1 left before today&apos;s limit. The connection will be hung up when it is reached.</source>
        <translation>Encore %1 avant la limite d&apos;aujourd&apos;hui. La connexion sera coupée quand elle sera atteinte.</translation>
    </message>
    <message>
        <source>%1 left before this billing period&apos;s limit. The connection will be hung up when it is reached.</source>
        <translation>Encore %1 avant la limite de cette période de facturation. La connexion sera coupée quand elle sera atteinte.</translation>
    </message>
    <message>
        <source>The session limit is reached: Quorvel hangs up the connection.</source>
        <translation>La limite de la session est atteinte : Quorvel raccroche la connexion.</translation>
    </message>
    <message>
        <source>Today&apos;s limit is reached: Quorvel hangs up the connection. You can connect again tomorrow.</source>
        <translation>La limite du jour est atteinte : Quorvel raccroche la connexion. Vous pourrez vous reconnecter demain.</translation>
    </message>
    <message>
        <source>This billing period&apos;s limit is reached: Quorvel hangs up the connection. You can connect again in the next billing period.</source>
        <translation>La limite de la période de facturation est atteinte : Quorvel raccroche la connexion. Vous pourrez vous reconnecter à la prochaine période de facturation.</translation>
    </message>
    <message numerus="yes">
        <source>%n hours</source>
        <translation>
            <numerusform>%n heure</numerusform>
            <numerusform>%n heures</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minutes</source>
        <translation>
            <numerusform>%n minute</numerusform>
            <numerusform>%n minutes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n seconds</source>
        <translation>
            <numerusform>%n seconde</numerusform>
            <numerusform>%n secondes</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 % of today&apos;s data volume limit is used, %2 left. The connection will be hung up when it is reached.</source>
        <translation>%1 % de la limite de volume de données du jour sont utilisés, il reste %2. La connexion sera coupée quand elle sera atteinte.</translation>
    </message>
    <message>
        <source>%1 % of this billing period&apos;s data volume limit is used, %2 left. The connection will be hung up when it is reached.</source>
        <translation>%1 % de la limite de volume de données de cette période de facturation sont utilisés, il reste %2. La connexion sera coupée quand elle sera atteinte.</translation>
    </message>
    <message>
        <source>Today&apos;s data volume limit is reached: Quorvel hangs up the connection. You can connect again tomorrow.</source>
        <translation>La limite de volume de données du jour est atteinte : Quorvel coupe la connexion. Vous pourrez vous reconnecter demain.</translation>
    </message>
    <message>
        <source>This billing period&apos;s data volume limit is reached: Quorvel hangs up the connection. You can connect again in the next billing period.</source>
        <translation>La limite de volume de données de cette période de facturation est atteinte : Quorvel coupe la connexion. Vous pourrez vous reconnecter à la prochaine période de facturation.</translation>
    </message>
</context>
<context>
    <name>LineExportWriter::Sink</name>
    <message>
        <source>the output took only part of it</source>
        <translation>la sortie n&apos;en a pris qu&apos;une partie</translation>
    </message>
    <message>
        <source>Couldn&apos;t write the export: %1</source>
        <translation>Impossible d&apos;écrire l&apos;export : %1</translation>
    </message>
</context>
<context>
    <name>LogExport</name>
    <message>
        <source>Couldn&apos;t export the Black box to %1: %2.

Choose a folder you may write in, with room on its disk.</source>
        <translation>Impossible d&apos;exporter la boîte noire vers %1 : %2.

Choisissez un dossier où vous pouvez écrire, sur un disque qui a de la place.</translation>
    </message>
    <message>
        <source>Export the Black box</source>
        <translation>Exporter la boîte noire</translation>
    </message>
    <message>
        <source>CSV files (*.csv);;All files (*)</source>
        <translation>Fichiers CSV (*.csv);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exporter</translation>
    </message>
</context>
<context>
    <name>LogLinesModel</name>
    <message>
        <source>Blank line</source>
        <translation>Ligne vide</translation>
    </message>
</context>
<context>
    <name>PairDialog</name>
    <message>
        <source>Nothing was changed.</source>
        <translation>Rien n&apos;a été modifié.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
</context>
<context>
    <name>PairEdits</name>
    <message>
        <source>The settings database did not accept the changes (%1).</source>
        <translation>La base des réglages n&apos;a pas accepté les modifications (%1).</translation>
    </message>
    <message>
        <source>of user %1 on ISP %2</source>
        <translation>de l&apos;utilisateur %1 chez le fournisseur %2</translation>
    </message>
    <message>
        <source>of ISP %1</source>
        <translation>du fournisseur %1</translation>
    </message>
    <message>
        <source>%1 %2 could not be written: %3</source>
        <translation>%1 %2 n&apos;a pas pu être écrit : %3</translation>
    </message>
    <message>
        <source>The stored %1 %2 is not a number Quorvel can read.</source>
        <translation>La valeur enregistrée %1 %2 n&apos;est pas un nombre que Quorvel sait lire.</translation>
    </message>
    <message>
        <source>A connection through %1 is being timed right now. Change its timers once the connection has ended.</source>
        <translation>Une connexion par %1 est en cours de chronométrage. Modifiez ses compteurs une fois la connexion terminée.</translation>
    </message>
    <message>
        <source>A volume limit must be more than 0 bytes.</source>
        <translation>Une limite de volume doit dépasser 0 octet.</translation>
    </message>
    <message>
        <source>A volume limit must be more than 0. Enter a number of MB or GB.</source>
        <translation>Une limite de volume doit être supérieure à 0. Entrez un nombre de Mo ou de Go.</translation>
    </message>
    <message>
        <source>A volume limit can be at most %1 GB. Enter a smaller number.</source>
        <translation>Une limite de volume ne peut pas dépasser %1 Go. Entrez un nombre plus petit.</translation>
    </message>
    <message>
        <source>A volume limit must be at least 1 byte. Enter a larger number.</source>
        <translation>Une limite de volume doit être d&apos;au moins 1 octet. Entrez un nombre plus grand.</translation>
    </message>
</context>
<context>
    <name>PasswordChange</name>
    <message>
        <source>Change password</source>
        <translation>Changer le mot de passe</translation>
    </message>
    <message>
        <source>Quorvel</source>
        <translation>Quorvel</translation>
    </message>
    <message>
        <source>Password change canceled</source>
        <translation>Changement de mot de passe annulé</translation>
    </message>
    <message>
        <source>Currently, the only existant user is </source>
        <translation>Pour l&apos;instant, le seul utilisateur existant est </translation>
    </message>
    <message>
        <source>. Passwords are not used when the only existant user is Supervisor. You can add users in the Admin tab of the setup.</source>
        <translation>. Les mots de passe ne servent pas tant que Supervisor est le seul utilisateur. Vous pouvez ajouter des utilisateurs dans l&apos;onglet Admin des réglages.</translation>
    </message>
    <message>
        <source>please enter your new password</source>
        <translation>tapez votre nouveau mot de passe</translation>
    </message>
    <message>
        <source>please re-enter your new password</source>
        <translation>tapez de nouveau votre nouveau mot de passe</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Couldn&apos;t modify the password</source>
        <translation>Impossible de modifier le mot de passe</translation>
    </message>
    <message>
        <source>The settings file could not be written; the old password is still in force. Check that the disk is not full, then try again.</source>
        <translation>Le fichier de réglages n&apos;a pas pu être écrit ; l&apos;ancien mot de passe reste en vigueur. Vérifiez que le disque n&apos;est pas plein, puis réessayez.</translation>
    </message>
    <message>
        <source>You made an error while re-entering the password, please retry again</source>
        <translation>Vous vous êtes trompé en retapant le mot de passe, veuillez réessayer</translation>
    </message>
</context>
<context>
    <name>QuorvelApp</name>
    <message>
        <source>Only one instance of Quorvel<byte value="xd"/>
can be run at the same time.</source>
        <translation>Un seul Quorvel peut<byte value="xd"/>
fonctionner à la fois.</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Quorvel has created the Supervisor account. Currently, the account has no password but you can add one by clicking on Password in the main window</source>
        <translation>Quorvel a créé le compte Supervisor. Ce compte n&apos;a pas encore de mot de passe ; vous pouvez lui en donner un avec le bouton Mot de passe de la fenêtre principale</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Attention</translation>
    </message>
    <message>
        <source>Couldn&apos;t create the data folder %1.

Check that the folder can be created, then start Quorvel again.</source>
        <translation>Impossible de créer le dossier de données %1.

Vérifiez que le dossier peut être créé, puis relancez Quorvel.</translation>
    </message>
    <message>
        <source>The settings file %1 was damaged and could not be read.

It has been kept as %2, and Quorvel starts with fresh settings: the stored times and options begin again.</source>
        <translation>Le fichier de réglages %1 était endommagé et n&apos;a pas pu être lu.

Il a été conservé sous le nom %2, et Quorvel repart avec des réglages neufs : les temps enregistrés et les options recommencent à zéro.</translation>
    </message>
    <message>
        <source>Couldn&apos;t open the settings file %1:
%2

Quorvel cannot keep times without it. Check that the file and its folder are yours and writable, then start Quorvel again.</source>
        <translation>Impossible d&apos;ouvrir le fichier de réglages %1 :
%2

Quorvel ne peut pas mesurer les temps sans lui. Vérifiez que le fichier et son dossier vous appartiennent et sont accessibles en écriture, puis relancez Quorvel.</translation>
    </message>
    <message>
        <source>Quorvel is already running; its window has been brought forward.</source>
        <translation>Quorvel fonctionne déjà ; sa fenêtre a été mise au premier plan.</translation>
    </message>
</context>
<context>
    <name>Removal</name>
    <message>
        <source>%1 %2: %3. Check that the folder belongs to you and can be written, then try again.</source>
        <translation>%1 %2 : %3. Vérifiez que le dossier vous appartient et est accessible en écriture, puis réessayez.</translation>
    </message>
    <message>
        <source>Could not open the Black box folder</source>
        <translation>Impossible d&apos;ouvrir le dossier des boîtes noires</translation>
    </message>
    <message>
        <source>The folder %1 is nested too deeply to be removed. Remove it by hand, then try again.</source>
        <translation>Le dossier %1 est imbriqué trop profondément pour être supprimé. Supprimez-le à la main, puis réessayez.</translation>
    </message>
    <message>
        <source>Could not read the folder</source>
        <translation>Impossible de lire le dossier</translation>
    </message>
    <message>
        <source>Could not examine</source>
        <translation>Impossible d&apos;examiner</translation>
    </message>
    <message>
        <source>Could not open the folder</source>
        <translation>Impossible d&apos;ouvrir le dossier</translation>
    </message>
    <message>
        <source>Could not remove the folder</source>
        <translation>Impossible de supprimer le dossier</translation>
    </message>
    <message>
        <source>Could not delete</source>
        <translation>Impossible de supprimer</translation>
    </message>
    <message>
        <source>Could not replace</source>
        <translation>Impossible de remplacer</translation>
    </message>
    <message>
        <source>Could not create</source>
        <translation>Impossible de créer</translation>
    </message>
    <message>
        <source>The settings database did not accept the change (%1). Nothing was removed from it; try again.</source>
        <translation>La base des réglages n&apos;a pas accepté la modification (%1). Rien n&apos;y a été supprimé ; réessayez.</translation>
    </message>
    <message>
        <source>The user list cannot be read from the settings database. Nothing was removed.</source>
        <translation>La liste des utilisateurs ne peut pas être lue dans la base des réglages. Rien n&apos;a été supprimé.</translation>
    </message>
    <message>
        <source>%1 is connected and being timed right now. Delete the user once the connection has ended.</source>
        <translation>%1 est connecté et en cours de chronométrage. Supprimez l&apos;utilisateur une fois la connexion terminée.</translation>
    </message>
    <message>
        <source>The user or ISP list cannot be read from the settings database. Nothing was removed.</source>
        <translation>La liste des utilisateurs ou des fournisseurs ne peut pas être lue dans la base des réglages. Rien n&apos;a été supprimé.</translation>
    </message>
    <message>
        <source>A connection through %1 is being timed right now. Remove the ISP once the connection has ended.</source>
        <translation>Une connexion par %1 est en cours de chronométrage. Retirez le fournisseur une fois la connexion terminée.</translation>
    </message>
    <message>
        <source>%1 is a mount point inside the user&apos;s folder (another file system or a bind mount of another folder); Quorvel does not remove what lies on it. Unmount it, then try again.</source>
        <translation>%1 est un point de montage dans le dossier de l&apos;utilisateur (un autre système de fichiers ou le montage lié d&apos;un autre dossier) ; Quorvel ne supprime pas ce qui s&apos;y trouve. Démontez-le, puis réessayez.</translation>
    </message>
    <message>
        <source> Nothing was removed; the user is still listed.</source>
        <translation> Rien n&apos;a été supprimé ; l&apos;utilisateur figure toujours dans la liste.</translation>
    </message>
    <message>
        <source> Before that, %1 files and folders of the user&apos;s Black box were removed; the user is still listed, with the password and counters.</source>
        <translation> Auparavant, %1 fichiers et dossiers de la boîte noire de l&apos;utilisateur ont été supprimés ; l&apos;utilisateur figure toujours dans la liste, avec son mot de passe et ses compteurs.</translation>
    </message>
    <message>
        <source> Nothing was removed; the ISP is still listed.</source>
        <translation> Rien n&apos;a été supprimé ; le fournisseur figure toujours dans la liste.</translation>
    </message>
    <message>
        <source> Before that, %1 Black box logs of the ISP were removed; the ISP is still listed, with its counters.</source>
        <translation> Auparavant, %1 journaux de boîte noire du fournisseur ont été supprimés ; le fournisseur figure toujours dans la liste, avec ses compteurs.</translation>
    </message>
    <message>
        <source>The user&apos;s Black box (%1 files and folders) was removed, but the settings database did not accept the change (%2): the user is still listed, with the password and counters. Try again.</source>
        <translation>La boîte noire de l&apos;utilisateur (%1 fichiers et dossiers) a été supprimée, mais la base des réglages n&apos;a pas accepté la modification (%2) : l&apos;utilisateur figure toujours dans la liste, avec son mot de passe et ses compteurs. Réessayez.</translation>
    </message>
    <message>
        <source>%1 Black box logs of the ISP were removed, but the settings database did not accept the change (%2): the ISP is still listed, with its counters. Try again.</source>
        <translation>%1 journaux de boîte noire du fournisseur ont été supprimés, mais la base des réglages n&apos;a pas accepté la modification (%2) : le fournisseur figure toujours dans la liste, avec ses compteurs. Réessayez.</translation>
    </message>
    <message>
        <source> The user was deleted; Quorvel removes the empty folder at its next start.</source>
        <translation> L&apos;utilisateur a été supprimé ; Quorvel supprimera le dossier vide à son prochain démarrage.</translation>
    </message>
</context>
<context>
    <name>SetupOptions</name>
    <message>
        <source>Warning! You have reached your maximum connect time this session!</source>
        <translation>Attention ! Vous avez atteint votre temps de connexion maximal pour cette session !</translation>
    </message>
    <message>
        <source>Warning! You have reached your maximum connect time for today!</source>
        <translation>Attention ! Vous avez atteint votre temps de connexion maximal pour aujourd&apos;hui !</translation>
    </message>
    <message>
        <source>Warning! You have reached your maximum connect time this month!</source>
        <translation>Attention ! Vous avez atteint votre temps de connexion maximal pour ce mois-ci !</translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>XDG_RUNTIME_DIR (%1) cannot be used; a second start finds this Quorvel through %2 instead.</source>
        <translation>XDG_RUNTIME_DIR (%1) est inutilisable ; un second lancement trouve ce Quorvel par %2 à la place.</translation>
    </message>
    <message>
        <source>not set</source>
        <translation>non défini</translation>
    </message>
    <message>
        <source>Couldn&apos;t create the lock file %1, which keeps a second Quorvel from running on the same data:
%2

Check that the folder is yours and writable, then start Quorvel again.</source>
        <translation>Impossible de créer le fichier de verrou %1, qui empêche un second Quorvel de fonctionner sur les mêmes données :
%2

Vérifiez que le dossier vous appartient et est accessible en écriture, puis relancez Quorvel.</translation>
    </message>
</context>
<context>
    <name>TrayFollower</name>
    <message>
        <source>Quorvel</source>
        <translation>Quorvel</translation>
    </message>
    <message>
        <source>This desktop has no notification area (system tray), so Quorvel keeps its window on the screen instead of an icon. If a panel with a notification area starts later, Quorvel moves into it.

Closing the window minimises it; to quit, press Ctrl+Q or choose File &gt; Quit (F10 shows the menu bar).</source>
        <translation>Ce bureau n&apos;a pas de zone de notification (boîte à miniatures) : Quorvel garde donc sa fenêtre à l&apos;écran au lieu d&apos;une icône. Si un tableau de bord avec une zone de notification démarre plus tard, Quorvel s&apos;y place.

Fermer la fenêtre la réduit ; pour quitter, appuyez sur Ctrl+Q ou choisissez Fichier &gt; Quitter (F10 affiche la barre de menus).</translation>
    </message>
    <message>
        <source>Don&apos;t show this again</source>
        <translation>Ne plus afficher ce message</translation>
    </message>
</context>
<context>
    <name>VolumeRow</name>
    <message>
        <source>Data received and sent together. Decimal units, as providers bill: 1 MB = 1,000,000 bytes, 1 GB = 1,000,000,000 bytes.</source>
        <translation>Données reçues et envoyées ensemble. Unités décimales, comme les facturent les fournisseurs : 1 Mo = 1 000 000 octets, 1 Go = 1 000 000 000 octets.</translation>
    </message>
    <message>
        <source>%1 limit</source>
        <translation>Limite : %1</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>Mo</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>Go</translation>
    </message>
    <message>
        <source>%1 unit</source>
        <translation>Unité : %1</translation>
    </message>
</context>
<context>
    <name>frmAboutBox</name>
    <message>
        <source>About %1</source>
        <translation>À propos de %1</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>This computer has been running for %1</source>
        <translation>Cet ordinateur fonctionne depuis %1</translation>
    </message>
    <message>
        <source>The connection-time keeper</source>
        <translation>Le gardien du temps de connexion</translation>
    </message>
    <message>
        <source>%1 hours</source>
        <translation>%1 heures</translation>
    </message>
    <message>
        <source>%1 hour</source>
        <translation>%1 heure</translation>
    </message>
    <message>
        <source>%1 minutes</source>
        <translation>%1 minutes</translation>
    </message>
    <message>
        <source>%1 minute</source>
        <translation>%1 minute</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 secondes</translation>
    </message>
    <message>
        <source>%1 second</source>
        <translation>%1 seconde</translation>
    </message>
    <message>
        <source>%1, %2 and %3.</source>
        <comment>hours, minutes and seconds</comment>
        <translation>%1, %2 et %3.</translation>
    </message>
    <message>
        <source>%1 and %2.</source>
        <comment>minutes and seconds</comment>
        <translation>%1 et %2.</translation>
    </message>
    <message>
        <source>%1.</source>
        <comment>seconds</comment>
        <translation>%1.</translation>
    </message>
    <message>
        <source>Free software under the GNU General Public License, version 3 or later.</source>
        <translation>Logiciel libre sous la licence publique générale GNU, version 3 ou ultérieure.</translation>
    </message>
</context>
<context>
    <name>frmAddUser</name>
    <message>
        <source>User Information</source>
        <translation>Informations sur l&apos;utilisateur</translation>
    </message>
    <message>
        <source>User name:</source>
        <translation>Nom d&apos;utilisateur :</translation>
    </message>
    <message>
        <source>User name</source>
        <translation>Nom d&apos;utilisateur</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Mot de passe :</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>Re-enter the password:</source>
        <translation>Confirmez le mot de passe :</translation>
    </message>
    <message>
        <source>Password again</source>
        <translation>Confirmation du mot de passe</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Attention</translation>
    </message>
    <message>
        <source>Theses characters not allowed in a name: \ / : * ? &quot; &lt; &gt; |</source>
        <translation>Ces caractères sont interdits dans un nom : \ / : * ? &quot; &lt; &gt; |</translation>
    </message>
    <message>
        <source>Both password must be the same.</source>
        <translation>Les deux mots de passe doivent être identiques.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>This is a special reserved name, you cannot use it</source>
        <translation>Ce nom est réservé, vous ne pouvez pas l&apos;utiliser</translation>
    </message>
    <message>
        <source>Type a name for the new user.</source>
        <translation>Tapez un nom pour le nouvel utilisateur.</translation>
    </message>
    <message>
        <source>A user name cannot be &quot;.&quot; or &quot;..&quot;, nor hold control characters such as tabs or line breaks. Choose another name.</source>
        <translation>Un nom d&apos;utilisateur ne peut être ni « . » ni « .. », ni contenir de caractères de contrôle comme des tabulations ou des sauts de ligne. Choisissez un autre nom.</translation>
    </message>
    <message>
        <source> already exist in the user list.</source>
        <translation> existe déjà dans la liste des utilisateurs.</translation>
    </message>
    <message>
        <source>Couldn&apos;t create user</source>
        <translation>Impossible de créer l&apos;utilisateur</translation>
    </message>
    <message>
        <source>The user list, the user&apos;s folder in %1 or the password could not be written, so the user was not added. Check that the folder is yours and the disk is not full, then try again.</source>
        <translation>La liste des utilisateurs, le dossier de l&apos;utilisateur dans %1 ou le mot de passe n&apos;a pas pu être écrit : l&apos;utilisateur n&apos;a pas été ajouté. Vérifiez que le dossier vous appartient et que le disque n&apos;est pas plein, puis réessayez.</translation>
    </message>
</context>
<context>
    <name>frmAjustement</name>
    <message>
        <source> Day:</source>
        <translation> Jour :</translation>
    </message>
    <message>
        <source> Month:</source>
        <translation> Mois :</translation>
    </message>
    <message>
        <source>Timers adjustment</source>
        <translation>Ajustement des compteurs</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>Couldn&apos;t adjust the timers of %1 on %2.</source>
        <translation>Impossible d&apos;ajuster les compteurs de %1 chez %2.</translation>
    </message>
</context>
<context>
    <name>frmBlackbox</name>
    <message>
        <source>Black box</source>
        <translation>Boîte noire</translation>
    </message>
    <message>
        <source>Note: An * means that Quorvel has been stopped during this connection.</source>
        <translation>Remarque : un * signifie que Quorvel a été arrêté pendant cette connexion.</translation>
    </message>
    <message>
        <source>The connection time is probably higher.</source>
        <translation>Le temps de connexion est probablement plus élevé.</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Utilisateur</translation>
    </message>
    <message>
        <source>ISP</source>
        <translation>Fournisseur</translation>
    </message>
    <message>
        <source>  Date         Start       End      Length</source>
        <translation>  Date         Début       Fin      Durée</translation>
    </message>
    <message>
        <source>Current month</source>
        <translation>Mois en cours</translation>
    </message>
    <message>
        <source>Last month</source>
        <translation>Mois précédent</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Imprimer</translation>
    </message>
    <message>
        <source>Note: </source>
        <translation>Remarque : </translation>
    </message>
    <message>
        <source>Make sure your printer is online then click ok</source>
        <translation>Vérifiez que votre imprimante est en ligne, puis cliquez sur OK</translation>
    </message>
    <message>
        <source>The system has no default printer. Choose one in the system&apos;s printer settings, then press Print again.</source>
        <translation>Le système n&apos;a pas d&apos;imprimante par défaut. Choisissez-en une dans les réglages d&apos;impression du système, puis appuyez de nouveau sur Imprimer.</translation>
    </message>
    <message>
        <source>The default printer did not take the document. Check that it is connected and accepting jobs in the system&apos;s printer settings, then press Print again.</source>
        <translation>L&apos;imprimante par défaut n&apos;a pas accepté le document. Vérifiez dans les réglages d&apos;impression du système qu&apos;elle est connectée et accepte les travaux, puis appuyez de nouveau sur Imprimer.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Couldn&apos;t print</source>
        <translation>Impossible d&apos;imprimer</translation>
    </message>
    <message>
        <source>&amp;Export…</source>
        <translation>&amp;Exporter…</translation>
    </message>
    <message>
        <source>The print server did not answer. The document may still be printed once it answers; check the print queue in the system&apos;s printer settings before pressing Print again.</source>
        <translation>Le serveur d&apos;impression n&apos;a pas répondu. Le document sera peut-être imprimé quand il répondra ; vérifiez la file d&apos;impression dans les réglages d&apos;imprimante du système avant d&apos;appuyer de nouveau sur Imprimer.</translation>
    </message>
    <message>
        <source>&amp;User:</source>
        <translation>&amp;Utilisateur :</translation>
    </message>
    <message>
        <source>&amp;ISP:</source>
        <translation>&amp;Fournisseur :</translation>
    </message>
    <message>
        <source>&amp;Statistics</source>
        <translation>&amp;Statistiques</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Imprimer</translation>
    </message>
    <message>
        <source>Billing periods</source>
        <translation>Périodes de facturation</translation>
    </message>
    <message>
        <source>Printing is not installed with this Quorvel: its printing module is missing or cannot be loaded. Install Quorvel again, then press Print again.</source>
        <translation>L&apos;impression n&apos;est pas installée avec ce Quorvel : son module d&apos;impression est absent ou ne peut pas être chargé. Réinstallez Quorvel, puis appuyez de nouveau sur Imprimer.</translation>
    </message>
</context>
<context>
    <name>frmHelp</name>
    <message>
        <source>Quorvel Help</source>
        <translation>Aide de Quorvel</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>&amp;Précédent</translation>
    </message>
    <message>
        <source>C&amp;ontents</source>
        <translation>&amp;Sommaire</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fermer</translation>
    </message>
    <message>
        <source>Help page</source>
        <translation>Page d&apos;aide</translation>
    </message>
</context>
<context>
    <name>frmMoreStats</name>
    <message>
        <source>More statistics</source>
        <translation>Plus de statistiques</translation>
    </message>
    <message>
        <source> Show statistics for </source>
        <translation> Afficher les statistiques de </translation>
    </message>
    <message>
        <source>User:</source>
        <translation>Utilisateur :</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Utilisateur</translation>
    </message>
    <message>
        <source>ISP:</source>
        <translation>Fournisseur :</translation>
    </message>
    <message>
        <source>ISP</source>
        <translation>Fournisseur</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source> [user] statistics </source>
        <translation> Statistiques de [user] </translation>
    </message>
    <message>
        <source> [isp] statistics </source>
        <translation> Statistiques de [isp] </translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Jour</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Mois</translation>
    </message>
    <message>
        <source>Last day</source>
        <translation>Jour précédent</translation>
    </message>
    <message>
        <source>Last month</source>
        <translation>Mois précédent</translation>
    </message>
    <message>
        <source>Connection time:</source>
        <translation>Temps de connexion :</translation>
    </message>
    <message>
        <source>Number of connection:</source>
        <translation>Nombre de connexions :</translation>
    </message>
    <message>
        <source>Average connection time:</source>
        <translation>Temps moyen de connexion :</translation>
    </message>
    <message>
        <source> On all ISPs </source>
        <translation> Chez tous les fournisseurs </translation>
    </message>
    <message>
        <source> On all ISPs</source>
        <translation> Chez tous les fournisseurs</translation>
    </message>
    <message>
        <source> Only on [isp] </source>
        <translation> Seulement chez [isp] </translation>
    </message>
    <message>
        <source>&amp;Days</source>
        <translation>&amp;Jours</translation>
    </message>
    <message>
        <source> %1 statistics </source>
        <translation> Statistiques de %1 </translation>
    </message>
    <message>
        <source> Only on %1 </source>
        <translation> Seulement chez %1 </translation>
    </message>
    <message>
        <source>Data received:</source>
        <translation>Données reçues :</translation>
    </message>
    <message>
        <source>Data sent:</source>
        <translation>Données envoyées :</translation>
    </message>
    <message>
        <source>Data in all:</source>
        <translation>Données au total :</translation>
    </message>
</context>
<context>
    <name>frmQuorvel</name>
    <message>
        <source>Session</source>
        <translation>Session</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Jour</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Mois</translation>
    </message>
    <message>
        <source>Black box</source>
        <translation>Boîte noire</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Attention</translation>
    </message>
    <message>
        <source>Only the Supervisor can quit Quorvel</source>
        <translation>Seul le Supervisor peut quitter Quorvel</translation>
    </message>
    <message>
        <source>Session:</source>
        <translation>Session :</translation>
    </message>
    <message>
        <source>Day:</source>
        <translation>Jour :</translation>
    </message>
    <message>
        <source>Month:</source>
        <translation>Mois :</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Sommaire</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>À &amp;propos</translation>
    </message>
    <message>
        <source>Quorvel</source>
        <translation>Quorvel</translation>
    </message>
    <message>
        <source>A connection was detected, do you want to time it ?</source>
        <translation>Une connexion a été détectée, voulez-vous la chronométrer ?</translation>
    </message>
    <message>
        <source>If you quit, new connections will be no longer timed. Do you want to quit ?</source>
        <translation>Si vous quittez, les nouvelles connexions ne seront plus chronométrées. Voulez-vous quitter ?</translation>
    </message>
    <message>
        <source>Only the Supervisor is allowed to access the setup.</source>
        <translation>Seul le Supervisor peut accéder aux réglages.</translation>
    </message>
    <message>
        <source>Quorvel: limit near</source>
        <translation>Quorvel : limite proche</translation>
    </message>
    <message>
        <source>&amp;Start Quorvel when I log in</source>
        <translation>&amp;Lancer Quorvel à l&apos;ouverture de session</translation>
    </message>
    <message>
        <source>Quorvel: limit reached</source>
        <translation>Quorvel : limite atteinte</translation>
    </message>
</context>
<context>
    <name>frmReset</name>
    <message>
        <source>Reset</source>
        <translation>Remise à zéro</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source> Select a timer to reset </source>
        <translation> Compteur à remettre à zéro </translation>
    </message>
    <message>
        <source> Day</source>
        <translation> Jour</translation>
    </message>
    <message>
        <source> Month</source>
        <translation> Mois</translation>
    </message>
    <message>
        <source>Couldn&apos;t reset the timers of %1 on %2.</source>
        <translation>Impossible de remettre à zéro les compteurs de %1 chez %2.</translation>
    </message>
</context>
<context>
    <name>frmResetDate</name>
    <message>
        <source>Billing date</source>
        <translation>Date de facturation</translation>
    </message>
    <message>
        <source>Date: %1</source>
        <translation>Jour : %1</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>Billing day</source>
        <translation>Jour de facturation</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Couldn&apos;t save the billing date of %1.</source>
        <translation>Impossible d&apos;enregistrer la date de facturation de %1.</translation>
    </message>
    <message>
        <source>Nothing was changed. Check that the disk is not full and that the settings file can be written, then press OK again.</source>
        <translation>Rien n&apos;a été modifié. Vérifiez que le disque n&apos;est pas plein et que le fichier des réglages peut être écrit, puis appuyez de nouveau sur OK.</translation>
    </message>
</context>
<context>
    <name>frmSetup</name>
    <message>
        <source>Session warning:</source>
        <translation>Alerte de session :</translation>
    </message>
    <message>
        <source>Day warning:</source>
        <translation>Alerte du jour :</translation>
    </message>
    <message>
        <source>Month warning:</source>
        <translation>Alerte du mois :</translation>
    </message>
    <message>
        <source> Session</source>
        <translation> Session</translation>
    </message>
    <message>
        <source> Day</source>
        <translation> Jour</translation>
    </message>
    <message>
        <source> Month</source>
        <translation> Mois</translation>
    </message>
    <message>
        <source> None</source>
        <translation> Aucun</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Admin</source>
        <translation>Admin</translation>
    </message>
    <message>
        <source>Misc</source>
        <translation>Divers</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source> Black Box: </source>
        <translation> Boîte noire : </translation>
    </message>
    <message>
        <source> Black boxes: ON</source>
        <translation> Boîtes noires : activées</translation>
    </message>
    <message>
        <source>Check Black boxes</source>
        <translation>Voir les boîtes noires</translation>
    </message>
    <message>
        <source> When a connection is detected: </source>
        <translation> Quand une connexion est détectée : </translation>
    </message>
    <message>
        <source> Start timers automatically</source>
        <translation> Démarrer les compteurs automatiquement</translation>
    </message>
    <message>
        <source> Start timers on demand</source>
        <translation> Démarrer les compteurs sur demande</translation>
    </message>
    <message>
        <source>Users:</source>
        <translation>Utilisateurs :</translation>
    </message>
    <message>
        <source>ISP&apos;s:</source>
        <translation>Fournisseurs :</translation>
    </message>
    <message>
        <source>Users</source>
        <translation>Utilisateurs</translation>
    </message>
    <message>
        <source>ISP&apos;s</source>
        <translation>Fournisseurs</translation>
    </message>
    <message>
        <source>&amp;Add user</source>
        <translation>&amp;Ajouter un utilisateur</translation>
    </message>
    <message>
        <source>&amp;Delete user</source>
        <translation>&amp;Supprimer l&apos;utilisateur</translation>
    </message>
    <message>
        <source>&amp;Set time limit</source>
        <translation>&amp;Limites de temps</translation>
    </message>
    <message>
        <source>Adjust &amp;time</source>
        <translation>Ajuster le &amp;temps</translation>
    </message>
    <message>
        <source>&amp;Reset time</source>
        <translation>&amp;Remettre à zéro</translation>
    </message>
    <message>
        <source>Set &amp;billing date</source>
        <translation>Date de &amp;facturation</translation>
    </message>
    <message>
        <source> Main window always on top</source>
        <translation> Fenêtre principale toujours au premier plan</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Default %1</source>
        <translation>%1 par défaut</translation>
    </message>
    <message>
        <source> Display which timer in tooltip when minimized ? </source>
        <translation> Quel compteur afficher dans l&apos;infobulle quand la fenêtre est réduite ? </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Couldn&apos;t save the options: the settings database did not accept them (%1).

Nothing was stored.</source>
        <translation>Impossible d&apos;enregistrer les options : la base des réglages ne les a pas acceptées (%1).

Rien n&apos;a été enregistré.</translation>
    </message>
    <message>
        <source>You must enter some text or use the default warning text.</source>
        <translation>Vous devez saisir un texte ou utiliser le texte d&apos;alerte par défaut.</translation>
    </message>
    <message>
        <source>Couldn&apos;t load user list: %1

Close Setup and open it again; if this goes on, the settings database may be damaged.</source>
        <translation>Impossible de charger la liste des utilisateurs : %1

Fermez les réglages et rouvrez-les ; si cela continue, la base des réglages est peut-être endommagée.</translation>
    </message>
    <message>
        <source>Couldn&apos;t load the ISP list: %1

Close Setup and open it again; if this goes on, the settings database may be damaged.</source>
        <translation>Impossible de charger la liste des fournisseurs : %1

Fermez les réglages et rouvrez-les ; si cela continue, la base des réglages est peut-être endommagée.</translation>
    </message>
    <message>
        <source>Quorvel</source>
        <translation>Quorvel</translation>
    </message>
    <message>
        <source>You must first select a user</source>
        <translation>Vous devez d&apos;abord choisir un utilisateur</translation>
    </message>
    <message>
        <source>You cannot remove the %1 user</source>
        <translation>Vous ne pouvez pas supprimer l&apos;utilisateur %1</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Attention</translation>
    </message>
    <message>
        <source>Removing a user also removes his Black box. We recommend to print it before proceeding.</source>
        <translation>Supprimer un utilisateur supprime aussi sa boîte noire. Nous vous conseillons de l&apos;imprimer avant de continuer.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Delete user %1 now ?</source>
        <translation>Supprimer l&apos;utilisateur %1 maintenant ?</translation>
    </message>
    <message>
        <source>Couldn&apos;t remove user %1</source>
        <translation>Impossible de supprimer l&apos;utilisateur %1</translation>
    </message>
    <message>
        <source>You must select a user</source>
        <translation>Vous devez choisir un utilisateur</translation>
    </message>
    <message>
        <source>You must select an ISP</source>
        <translation>Vous devez choisir un fournisseur</translation>
    </message>
    <message>
        <source>You must first select an ISP</source>
        <translation>Vous devez d&apos;abord choisir un fournisseur</translation>
    </message>
    <message>
        <source>Select the date when ISP %1 starts billing you.</source>
        <translation>Choisissez le jour où le fournisseur %1 commence sa période de facturation.</translation>
    </message>
    <message>
        <source>Remove ISP</source>
        <translation>Retirer le fournisseur</translation>
    </message>
    <message>
        <source>Removing an ISP deletes all traces of it in Quorvel.</source>
        <translation>Retirer un fournisseur efface toute trace de lui dans Quorvel.</translation>
    </message>
    <message>
        <source>Are you sure you want to remove ISP %1 ?</source>
        <translation>Voulez-vous vraiment retirer le fournisseur %1 ?</translation>
    </message>
    <message>
        <source>Couldn&apos;t remove ISP %1</source>
        <translation>Impossible de retirer le fournisseur %1</translation>
    </message>
    <message>
        <source> Start Quorvel when I log in</source>
        <translation> Lancer Quorvel à l&apos;ouverture de session</translation>
    </message>
    <message>
        <source>Couldn&apos;t change the file %1, which starts Quorvel when you log in.

Check that the folder is yours and writable, then try again.</source>
        <translation>Impossible de modifier le fichier %1, qui lance Quorvel à l&apos;ouverture de session.

Vérifiez que le dossier vous appartient et est accessible en écriture, puis réessayez.</translation>
    </message>
    <message>
        <source>&amp;Notice before a limit:</source>
        <translation>A&amp;vis avant une limite :</translation>
    </message>
    <message>
        <source> minutes</source>
        <translation> minutes</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>Minutes before a limit that a notice comes, 0 for none</source>
        <translation>Minutes avant une limite où vient un avis, 0 pour aucun</translation>
    </message>
    <message>
        <source>Remove &amp;ISP</source>
        <translation>Ret&amp;irer le fournisseur</translation>
    </message>
    <message>
        <source>Setup pages</source>
        <translation>Pages des réglages</translation>
    </message>
    <message>
        <source>&amp;Volume notice at:</source>
        <translation>Avis de v&amp;olume à :</translation>
    </message>
    <message>
        <source> % of the limit</source>
        <translation> % de la limite</translation>
    </message>
    <message>
        <source>Share of a data volume limit, in percent, at which a notice comes, 0 for none</source>
        <translation>Part d&apos;une limite de volume de données, en pour cent, à laquelle un avis arrive, 0 pour aucun</translation>
    </message>
</context>
<context>
    <name>frmSupervisor</name>
    <message>
        <source>Supervisor password:</source>
        <translation>Mot de passe du Supervisor :</translation>
    </message>
    <message>
        <source>Supervisor password</source>
        <translation>Mot de passe du Supervisor</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>frmSwitchUser</name>
    <message>
        <source>Select a username</source>
        <translation>Choisissez un nom d&apos;utilisateur</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Utilisateur :</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Utilisateur</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Mot de passe :</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Couldn&apos;t load user list</source>
        <translation>Impossible de charger la liste des utilisateurs</translation>
    </message>
    <message>
        <source>The settings file could not be read. Close other programs that may be using it, then try again.</source>
        <translation>Le fichier de réglages n&apos;a pas pu être lu. Fermez les autres programmes qui pourraient l&apos;utiliser, puis réessayez.</translation>
    </message>
    <message>
        <source>Quorvel</source>
        <translation>Quorvel</translation>
    </message>
    <message>
        <source>You must select a user</source>
        <translation>Vous devez choisir un utilisateur</translation>
    </message>
    <message>
        <source>Bad password</source>
        <translation>Mot de passe incorrect</translation>
    </message>
    <message>
        <source>Bad password: Closing internet connection</source>
        <translation>Mot de passe incorrect : fermeture de la connexion Internet</translation>
    </message>
    <message>
        <source>Aborted login: Closing internet connection</source>
        <translation>Identification abandonnée : fermeture de la connexion Internet</translation>
    </message>
    <message>
        <source>Login timeout: Closing internet connection</source>
        <translation>Délai d&apos;identification dépassé : fermeture de la connexion Internet</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Identification</translation>
    </message>
    <message>
        <source>Couldn&apos;t close connection</source>
        <translation>Impossible de fermer la connexion</translation>
    </message>
    <message>
        <source>The connection is still up: Quorvel will ask again who is connecting. To end it, disconnect from the network settings or at the modem.</source>
        <translation>La connexion est toujours active : Quorvel demandera de nouveau qui se connecte. Pour y mettre fin, déconnectez-vous depuis les réglages réseau ou sur le modem.</translation>
    </message>
</context>
<context>
    <name>frmTimeLimit</name>
    <message>
        <source> Session:</source>
        <translation> Session :</translation>
    </message>
    <message>
        <source> Day:</source>
        <translation> Jour :</translation>
    </message>
    <message>
        <source> Month:</source>
        <translation> Mois :</translation>
    </message>
    <message>
        <source>Time limit</source>
        <translation>Limite de temps</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Couldn&apos;t save the time limits of %1 on %2.</source>
        <translation>Impossible d&apos;enregistrer les limites de temps de %1 chez %2.</translation>
    </message>
    <message>
        <source> Day data:</source>
        <translation> Volume jour :</translation>
    </message>
    <message>
        <source> Month data:</source>
        <translation> Volume mois :</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1 : %2</translation>
    </message>
</context>
<context>
    <name>frmWarning</name>
    <message>
        <source>Warning</source>
        <translation>Attention</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>The data volume limit for today has been reached</source>
        <translation>La limite de volume de données du jour a été atteinte</translation>
    </message>
    <message>
        <source>The data volume limit for this billing period has been reached</source>
        <translation>La limite de volume de données de cette période de facturation a été atteinte</translation>
    </message>
</context>
</TS>
