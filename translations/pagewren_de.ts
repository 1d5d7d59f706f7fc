<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>BoxButton</name>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nein</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Abort</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Retry</source>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <source>&amp;Ignore</source>
        <translation>&amp;Ignorieren</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
</context>
<context>
    <name>TutorialTour</name>
    <message>
        <source>The &quot;+&quot; Button, will speed up the Tutorial.</source>
        <translation>Die Schaltfläche „+“ beschleunigt die Einführung.</translation>
    </message>
    <message>
        <source>The &quot;-&quot; Button, will slow down the Tutorial.</source>
        <translation>Die Schaltfläche „-“ verlangsamt die Einführung.</translation>
    </message>
    <message>
        <source>The &quot;X&quot; Button, will quit the Tutorial.</source>
        <translation>Die Schaltfläche „X“ beendet die Einführung.</translation>
    </message>
    <message>
        <source>The &quot;GO&quot; Button, will start the download of all your favorite subscribed features.</source>
        <translation>Die Schaltfläche „Herunterladen starten“ lädt alle Inhalte herunter, die Sie abonniert haben.</translation>
    </message>
    <message>
        <source>The &quot;Stop&quot; Button, will stop the download.</source>
        <translation>Die Schaltfläche „Herunterladen anhalten“ hält das Herunterladen an.</translation>
    </message>
    <message>
        <source>The &quot;Add Bookmark&quot; button opens up the Add Bookmark Wizard.  This wizard will allow you to quickly add new content.</source>
        <translation>Die Schaltfläche „Lesezeichen hinzufügen“ öffnet den Assistenten für neue Lesezeichen. Mit ihm fügen Sie schnell neue Inhalte hinzu.</translation>
    </message>
    <message>
        <source>The &quot;Add RSS&quot; Button, will open up the Add RSS Wizard.

You easily copy and paste, or drag and drop the link and then title it and you are done.</source>
        <translation>Die Schaltfläche „RSS-Feed hinzufügen“ öffnet den Dialog für neue RSS-Feeds.

Fügen Sie den Link einfach ein oder ziehen Sie ihn hinein, geben Sie ihm einen Titel – fertig.</translation>
    </message>
    <message>
        <source>The &quot;Preferences&quot; Button, will allow you to change the preferences of the application.</source>
        <translation>Mit der Schaltfläche „Einstellungen ändern“ passen Sie die Einstellungen des Programms an.</translation>
    </message>
    <message>
        <source>The &quot;Tip of the Day&quot; Button, will open up the Tip of the Day window.</source>
        <translation>Die Schaltfläche „Tipp des Tages“ öffnet das Fenster mit dem Tipp des Tages.</translation>
    </message>
    <message>
        <source>The &quot;Close&quot; Button, will quit out of Pagewren.</source>
        <translation>Die Schaltfläche „Beenden“ beendet Pagewren.</translation>
    </message>
    <message>
        <source>The Template Box allows you to pick which Template you want to format and view any of your RSS feeds.</source>
        <translation>In der Vorlagenauswahl legen Sie fest, mit welcher Vorlage Ihre RSS-Feeds gestaltet und angezeigt werden.</translation>
    </message>
    <message>
        <source>The &quot;Import&quot; and &quot;Export&quot; in the &quot;File&quot; menu, will allow you to easily import and export your bookmarks.</source>
        <translation>Mit „Importieren“ und „Exportieren“ im Menü „Datei“ importieren und exportieren Sie Ihre Lesezeichen ganz einfach.</translation>
    </message>
    <message>
        <source>The &quot;View Error Log&quot; in the &quot;Customize&quot; menu, will allow you to see if any errors occured while downloading your favorite features.</source>
        <translation>Mit „Fehlerprotokoll anzeigen“ im Menü „Anpassen“ sehen Sie, ob beim Herunterladen Ihrer Inhalte Fehler aufgetreten sind.</translation>
    </message>
    <message>
        <source>Also under the &quot;Customize&quot; menu, you will also find methods to customize Pagewren preferences.</source>
        <translation>Ebenfalls im Menü „Anpassen“ finden Sie alles, um die Einstellungen von Pagewren anzupassen.</translation>
    </message>
    <message>
        <source>Under the &quot;Help&quot; menu, you will find methods to contact us for feedback and other helpful items.</source>
        <translation>Im Menü „Hilfe“ finden Sie Wege, uns eine Rückmeldung zu schicken, und weitere Hilfen.</translation>
    </message>
    <message>
        <source>The Calendar Tab shows all the content downloaded on the day shown in the calendar.</source>
        <translation>Der Reiter „Kalender“ zeigt alle Inhalte, die an dem im Kalender gewählten Tag heruntergeladen wurden.</translation>
    </message>
    <message>
        <source>This box has the titles of each feature you have downloaded.<byte value="xd"/>
If the title is in Red it is a item you haven&apos;t viewed.</source>
        <translation>Diese Liste enthält die Titel aller heruntergeladenen Inhalte.
Ein roter Titel ist ein Eintrag, den Sie noch nicht angesehen haben.</translation>
    </message>
    <message>
        <source>The Calendar will allow you to choose the day you want to view.<byte value="xd"/>
Red means day has unviewed content.<byte value="xd"/>
Blue means the day has content that you have viewed.</source>
        <translation>Im Kalender wählen Sie den Tag, den Sie ansehen möchten.
Rot: Der Tag hat ungesehene Inhalte.
Blau: Der Tag hat Inhalte, die Sie bereits angesehen haben.</translation>
    </message>
    <message>
        <source>The List Tab shows all the content downloaded today.<byte value="xd"/>
Unviewed content is highlighted in Red.</source>
        <translation>Der Reiter „Liste“ zeigt alle heute heruntergeladenen Inhalte.
Ungesehene Inhalte sind rot hervorgehoben.</translation>
    </message>
    <message>
        <source>The Subscription Tab shows all the Bookmarks that you have.<byte value="xd"/>
You can edit, enable and disable them on this tab.</source>
        <translation>Der Reiter „Abonnements“ zeigt alle Ihre Lesezeichen.
Hier können Sie sie bearbeiten, einschalten und ausschalten.</translation>
    </message>
    <message>
        <source>This button will add a new Folder</source>
        <translation>Diese Schaltfläche legt einen neuen Ordner an.</translation>
    </message>
    <message>
        <source>This button will edit a Folder or a Bookmark</source>
        <translation>Diese Schaltfläche bearbeitet einen Ordner oder ein Lesezeichen.</translation>
    </message>
    <message>
        <source>This button will delete a Folder or a Bookmark</source>
        <translation>Diese Schaltfläche löscht einen Ordner oder ein Lesezeichen.</translation>
    </message>
    <message>
        <source>You can click on the + to expand and - to condense folders.<byte value="xd"/>
You can also check or uncheck bookmarks for download.<byte value="xd"/>
You can also drag and drop to catagorize your content.</source>
        <translation>Mit + klappen Sie Ordner auf, mit - klappen Sie sie zu.
Sie können Lesezeichen zum Herunterladen an- oder abhaken.
Per Ziehen und Ablegen ordnen Sie Ihre Inhalte in Gruppen.</translation>
    </message>
    <message>
        <source>If you click on a bookmark, this box will tell you who the author and the days it is valid.</source>
        <translation>Wenn Sie ein Lesezeichen anklicken, zeigt dieses Feld den Autor und die Tage, an denen es gilt.</translation>
    </message>
    <message>
        <source>The Status tab will show you the progress of any downloads occuring.</source>
        <translation>Der Reiter „Status“ zeigt den Fortschritt laufender Downloads.</translation>
    </message>
    <message>
        <source>If you feel like this tutorial did not answer one of your questions please feel free to send us feedback.

Again thanks for trying out Pagewren.  This concludes the tutorial.</source>
        <translation>Falls diese Einführung eine Ihrer Fragen offen gelassen hat, schicken Sie uns gern eine Rückmeldung.

Nochmals danke, dass Sie Pagewren ausprobieren. Damit ist die Einführung beendet.</translation>
    </message>
</context>
<context>
    <name>WindowCommands</name>
    <message>
        <source>A download run uses at most 10 threads: the count was set to 10.</source>
        <translation>Ein Durchlauf nutzt höchstens 10 Threads: Die Anzahl wurde auf 10 gesetzt.</translation>
    </message>
    <message numerus="yes">
        <source>%n feeds added, </source>
        <translation>
            <numerusform>%n Feed hinzugefügt, </numerusform>
            <numerusform>%n Feeds hinzugefügt, </numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n already present.</source>
        <translation>
            <numerusform>%n war schon vorhanden.</numerusform>
            <numerusform>%n waren schon vorhanden.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entries skipped: their address is not http or https.</source>
        <translation>
            <numerusform>%n Eintrag übersprungen: Seine Adresse ist weder http noch https.</numerusform>
            <numerusform>%n Einträge übersprungen: Ihre Adresse ist weder http noch https.</numerusform>
        </translation>
    </message>
    <message>
        <source>Downloads now use 1 thread.</source>
        <translation>Downloads nutzen jetzt 1 Thread.</translation>
    </message>
    <message>
        <source>Downloads use 1 thread from the next run.</source>
        <translation>Downloads nutzen ab dem nächsten Durchlauf 1 Thread.</translation>
    </message>
    <message numerus="yes">
        <source>Downloads now use %n threads.</source>
        <translation>
            <numerusform>Downloads nutzen jetzt %n Thread.</numerusform>
            <numerusform>Downloads nutzen jetzt %n Threads.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Downloads use %n threads from the next run.</source>
        <translation>
            <numerusform>Downloads nutzen ab dem nächsten Durchlauf %n Thread.</numerusform>
            <numerusform>Downloads nutzen ab dem nächsten Durchlauf %n Threads.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>gui_text</name>
    <message>
        <source>Pagewren is already at work on %1 but does not answer. If pagewren-cli is downloading there, try again when it has finished.</source>
        <translation>Pagewren arbeitet bereits mit %1, antwortet aber nicht. Falls pagewren-cli dort gerade herunterlädt, versuchen Sie es noch einmal, wenn es fertig ist.</translation>
    </message>
    <message>
        <source>You are currently downloading features, do you really want to Quit?</source>
        <translation>Es werden gerade Inhalte heruntergeladen. Möchten Sie Pagewren wirklich beenden?</translation>
    </message>
    <message>
        <source>Quit?</source>
        <translation>Beenden?</translation>
    </message>
    <message>
        <source>Closing Main Window...</source>
        <translation>Hauptfenster wird geschlossen …</translation>
    </message>
    <message>
        <source>Import Bookmark File</source>
        <translation>Lesezeichendatei importieren</translation>
    </message>
    <message>
        <source>Processing Bookmark File...</source>
        <translation>Lesezeichendatei wird verarbeitet …</translation>
    </message>
    <message>
        <source>Importing...</source>
        <translation>Wird importiert …</translation>
    </message>
    <message>
        <source>Import File</source>
        <translation>Datei importieren</translation>
    </message>
    <message>
        <source>Pagewren Bookmark (*.pwb)</source>
        <translation>Pagewren-Lesezeichen (*.pwb)</translation>
    </message>
    <message>
        <source>Find in titles</source>
        <translation>In Titeln suchen</translation>
    </message>
    <message>
        <source>RSS OPML (*.opml *.xml)</source>
        <translation>RSS-OPML (*.opml *.xml)</translation>
    </message>
    <message>
        <source>Import RSS OPML</source>
        <translation>RSS-OPML importieren</translation>
    </message>
    <message>
        <source>Export RSS OPML</source>
        <translation>RSS-OPML exportieren</translation>
    </message>
    <message>
        <source>Opening Databases...</source>
        <translation>Datenbanken werden geöffnet …</translation>
    </message>
    <message>
        <source>Starting Browser...</source>
        <translation>Browser wird gestartet …</translation>
    </message>
    <message>
        <source>Searching for Templates...</source>
        <translation>Vorlagen werden gesucht …</translation>
    </message>
    <message>
        <source>Setting up Calendar...</source>
        <translation>Kalender wird eingerichtet …</translation>
    </message>
    <message>
        <source>Starting Wizard...</source>
        <translation>Assistent wird gestartet …</translation>
    </message>
    <message>
        <source>Checking for Updates...</source>
        <translation>Suche nach Aktualisierungen …</translation>
    </message>
    <message>
        <source>Starting Up...</source>
        <translation>Wird gestartet …</translation>
    </message>
    <message>
        <source>Initializing...</source>
        <translation>Wird initialisiert …</translation>
    </message>
    <message>
        <source>Tutorial?!</source>
        <translation>Einführung?</translation>
    </message>
    <message>
        <source>Would you like to run a quick tutorial?</source>
        <translation>Möchten Sie eine kurze Einführung sehen?</translation>
    </message>
    <message>
        <source>Starting Tutorial...</source>
        <translation>Einführung wird gestartet …</translation>
    </message>
    <message>
        <source>Tutorial Active...</source>
        <translation>Einführung läuft …</translation>
    </message>
    <message>
        <source>Stopping Tutorial...</source>
        <translation>Einführung wird beendet …</translation>
    </message>
    <message>
        <source>Increase Speed of Tutorial</source>
        <translation>Einführung beschleunigen</translation>
    </message>
    <message>
        <source>Decrease Speed of Tutorial</source>
        <translation>Einführung verlangsamen</translation>
    </message>
    <message>
        <source>Quit Tutorial</source>
        <translation>Einführung beenden</translation>
    </message>
    <message>
        <source>Tip of the day</source>
        <translation>Tipp des Tages</translation>
    </message>
    <message>
        <source>Always show tips on Startup</source>
        <translation>Tipps beim Start immer anzeigen</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Weiter</translation>
    </message>
    <message>
        <source>&amp;Prior</source>
        <translation>&amp;Zurück</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>Disk Cleanup</source>
        <translation>Datenträgerbereinigung</translation>
    </message>
    <message>
        <source>Delete these checked features:</source>
        <translation>Diese angehakten Inhalte löschen:</translation>
    </message>
    <message>
        <source>When they are older than:</source>
        <translation>Wenn sie älter sind als:</translation>
    </message>
    <message>
        <source>days.</source>
        <translation>Tage.</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alle auswählen</translation>
    </message>
    <message>
        <source>Unselect All</source>
        <translation>Auswahl aufheben</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Add New Group</source>
        <translation>Neue Gruppe hinzufügen</translation>
    </message>
    <message>
        <source>Edit Group or Content</source>
        <translation>Gruppe oder Inhalt bearbeiten</translation>
    </message>
    <message>
        <source>Delete Group or Content</source>
        <translation>Gruppe oder Inhalt löschen</translation>
    </message>
    <message>
        <source>Author:</source>
        <translation>Autor:</translation>
    </message>
    <message>
        <source>Days:</source>
        <translation>Tage:</translation>
    </message>
    <message>
        <source>Add Bookmark</source>
        <translation>Lesezeichen hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Add RSS Feed</source>
        <translation>RSS-Feed &amp;hinzufügen</translation>
    </message>
    <message>
        <source>Add Group</source>
        <translation>Gruppe hinzufügen</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Edit Feature</source>
        <translation>Inhalt bearbeiten</translation>
    </message>
    <message>
        <source>Title of Feature</source>
        <translation>Titel des Inhalts</translation>
    </message>
    <message>
        <source>Author of this new Feature:</source>
        <translation>Autor dieses neuen Inhalts:</translation>
    </message>
    <message>
        <source>The number of days the Feature is Archived:</source>
        <translation>Anzahl der Tage, die der Inhalt aufbewahrt wird:</translation>
    </message>
    <message>
        <source>Offset Days in the Past this Feature Ran:</source>
        <translation>Versatz in Tagen zurück, mit dem dieser Inhalt lief:</translation>
    </message>
    <message>
        <source>Counter is set to:</source>
        <translation>Der Zähler steht auf:</translation>
    </message>
    <message>
        <source>What days is this content available:</source>
        <translation>An welchen Tagen ist dieser Inhalt verfügbar:</translation>
    </message>
    <message>
        <source>Control Script:</source>
        <translation>Steuerskript:</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>&amp;Refresh every (minutes):</source>
        <translation>&amp;Aktualisierungsintervall (Minuten):</translation>
    </message>
    <message>
        <source>The feed asks for %1 minutes; a value here wins.</source>
        <translation>Der Feed wünscht %1 Minuten; ein Wert hier hat Vorrang.</translation>
    </message>
    <message>
        <source>The feed gives no interval of its own.</source>
        <translation>Der Feed nennt kein eigenes Intervall.</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>Ö&amp;ffnen</translation>
    </message>
    <message>
        <source>Mark &amp;Seen</source>
        <translation>Als &amp;gesehen markieren</translation>
    </message>
    <message>
        <source>Mark &amp;New</source>
        <translation>Als &amp;neu markieren</translation>
    </message>
    <message>
        <source>Show Bookmark in &amp;Tree</source>
        <translation>Lesezeichen im &amp;Baum zeigen</translation>
    </message>
    <message>
        <source>Add RSS Feed</source>
        <translation>RSS-Feed hinzufügen</translation>
    </message>
    <message>
        <source>RSS Feed Title:</source>
        <translation>Titel des RSS-Feeds:</translation>
    </message>
    <message>
        <source>RSS Feed URL:</source>
        <translation>Adresse des RSS-Feeds:</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>&amp;Hinzufügen</translation>
    </message>
    <message>
        <source>the feed&apos;s own title</source>
        <translation>der eigene Titel des Feeds</translation>
    </message>
    <message>
        <source>Feeds found on the page</source>
        <translation>Auf der Seite gefundene Feeds</translation>
    </message>
    <message>
        <source>Looking for a feed at %1...</source>
        <translation>Suche nach einem Feed unter %1 …</translation>
    </message>
    <message>
        <source>Press Add to add it.</source>
        <translation>Klicken Sie auf „Hinzufügen“, um ihn hinzuzufügen.</translation>
    </message>
    <message>
        <source>Press Add again to keep the address as it is.</source>
        <translation>Klicken Sie noch einmal auf „Hinzufügen“, um die Adresse unverändert zu übernehmen.</translation>
    </message>
    <message>
        <source>Hint: Instead of typing in the url, you can drag and drop the rss feed link onto this diaglog box.</source>
        <translation>Tipp: Statt die Adresse einzutippen, können Sie den Link des RSS-Feeds auch in dieses Dialogfenster ziehen.</translation>
    </message>
    <message>
        <source>The bookmark file could not be written:
</source>
        <translation>Die Lesezeichendatei konnte nicht geschrieben werden:
</translation>
    </message>
    <message>
        <source>The OPML file could not be written:
</source>
        <translation>Die OPML-Datei konnte nicht geschrieben werden:
</translation>
    </message>
    <message>
        <source>The OPML file could not be imported:
</source>
        <translation>Die OPML-Datei konnte nicht importiert werden:
</translation>
    </message>
</context>
<context>
    <name>pw::ArticlePane</name>
    <message>
        <source>Articles</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pw::CommandRegistry</name>
    <message>
        <source>Start Download</source>
        <translation>Herunterladen starten</translation>
    </message>
    <message>
        <source>Stop Download</source>
        <translation>Herunterladen anhalten</translation>
    </message>
    <message>
        <source>Add Bookmark</source>
        <translation>Lesezeichen hinzufügen</translation>
    </message>
    <message>
        <source>Add RSS Feed</source>
        <translation>RSS-Feed hinzufügen</translation>
    </message>
    <message>
        <source>Change your Preferences</source>
        <translation>Einstellungen ändern</translation>
    </message>
    <message>
        <source>Tip Of The Day</source>
        <translation>Tipp des Tages</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Starten</translation>
    </message>
    <message>
        <source>S&amp;top</source>
        <translation>A&amp;nhalten</translation>
    </message>
    <message>
        <source>&amp;Check for Updates</source>
        <translation>Nach Akt&amp;ualisierungen suchen</translation>
    </message>
    <message>
        <source>&amp;Debug</source>
        <translation>&amp;Fehlersuche</translation>
    </message>
    <message>
        <source>&amp;Abort</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>&amp;Neu laden</translation>
    </message>
    <message>
        <source>&amp;Import</source>
        <translation>&amp;Importieren</translation>
    </message>
    <message>
        <source>Pagewren &amp;Bookmark</source>
        <translation>Pagewren-&amp;Lesezeichen</translation>
    </message>
    <message>
        <source>&amp;RSS OPML</source>
        <translation>&amp;RSS-OPML</translation>
    </message>
    <message>
        <source>&amp;Export</source>
        <translation>&amp;Exportieren</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Customize</source>
        <translation>&amp;Anpassen</translation>
    </message>
    <message>
        <source>&amp;Add Bookmark</source>
        <translation>&amp;Lesezeichen hinzufügen</translation>
    </message>
    <message>
        <source>Add &amp;RSS Feed</source>
        <translation>&amp;RSS-Feed hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Disk Cleanup</source>
        <translation>&amp;Datenträger bereinigen</translation>
    </message>
    <message>
        <source>Setup &amp;Wizard</source>
        <translation>Einrichtungs&amp;assistent</translation>
    </message>
    <message>
        <source>&amp;Preferences</source>
        <translation>&amp;Einstellungen</translation>
    </message>
    <message>
        <source>&amp;View Error Log</source>
        <translation>&amp;Fehlerprotokoll anzeigen</translation>
    </message>
    <message>
        <source>&amp;Items</source>
        <translation>Ein&amp;träge</translation>
    </message>
    <message>
        <source>Mark &amp;Day Seen</source>
        <translation>&amp;Tag als gesehen markieren</translation>
    </message>
    <message>
        <source>Mark &amp;Bookmark Seen</source>
        <translation>&amp;Lesezeichen als gesehen markieren</translation>
    </message>
    <message>
        <source>Mark &amp;All Seen</source>
        <translation>&amp;Alle als gesehen markieren</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Help Topics</source>
        <translation>&amp;Hilfethemen</translation>
    </message>
    <message>
        <source>&amp;Tutorial</source>
        <translation>&amp;Einführung</translation>
    </message>
    <message>
        <source>Tip of the &amp;Day</source>
        <translation>&amp;Tipp des Tages</translation>
    </message>
    <message>
        <source>Whats &amp;New</source>
        <translation>&amp;Neuigkeiten</translation>
    </message>
    <message>
        <source>&amp;Feedback</source>
        <translation>&amp;Rückmeldung</translation>
    </message>
    <message>
        <source>&amp;Web Forums</source>
        <translation>&amp;Webforen</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber Pagewren</translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <source>&amp;Go</source>
        <translation>&amp;Starten</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>&amp;Anhalten</translation>
    </message>
    <message>
        <source>Add Rss &amp;Feed</source>
        <translation>RSS-&amp;Feed hinzufügen</translation>
    </message>
</context>
<context>
    <name>pw::ContentViews</name>
    <message>
        <source>Items of the day</source>
        <translation>Einträge des Tages</translation>
    </message>
    <message>
        <source>Calendar</source>
        <translation>Kalender</translation>
    </message>
    <message>
        <source>Retrieved items</source>
        <translation>Geladene Einträge</translation>
    </message>
</context>
<context>
    <name>pw::DesktopNotifier</name>
    <message>
        <source>Show</source>
        <translation>Anzeigen</translation>
    </message>
</context>
<context>
    <name>pw::ExportDialog</name>
    <message>
        <source>Bookmarks to export</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pw::FindDialog</name>
    <message>
        <source>Article</source>
        <translation>Artikel</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Eintrag</translation>
    </message>
    <message>
        <source>Bookmark</source>
        <translation>Lesezeichen</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>&amp;Find in articles, items and bookmarks:</source>
        <translation>In Artikeln, Einträgen und Lesezeichen &amp;suchen:</translation>
    </message>
    <message>
        <source>Find text</source>
        <translation>Suchtext</translation>
    </message>
    <message>
        <source>Matches</source>
        <translation>Treffer</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Feed or bookmark</source>
        <translation>Feed oder Lesezeichen</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>No matches for “%1”</source>
        <translation>Keine Treffer für „%1“</translation>
    </message>
    <message>
        <source>1 match</source>
        <translation>1 Treffer</translation>
    </message>
    <message numerus="yes">
        <source>%n matches</source>
        <translation>
            <numerusform>%n Treffer</numerusform>
            <numerusform>%n Treffer</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
</context>
<context>
    <name>pw::RunPresenter</name>
    <message>
        <source>1 new item</source>
        <translation>1 neuer Eintrag</translation>
    </message>
    <message numerus="yes">
        <source>%n new items</source>
        <translation>
            <numerusform>%n neuer Eintrag</numerusform>
            <numerusform>%n neue Einträge</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>und %n weiterer</numerusform>
            <numerusform>und %n weitere</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>pw::SubTreeWidget</name>
    <message>
        <source>Subscriptions</source>
        <translation type="unfinished">Abonnements</translation>
    </message>
</context>
<context>
    <name>pw::TAboutBox</name>
    <message>
        <source>About Pagewren</source>
        <translation>Über Pagewren</translation>
    </message>
    <message>
        <source>Pagewren Web Assistant</source>
        <translation>Pagewren Web Assistant</translation>
    </message>
    <message>
        <source>Version: &lt;b&gt;%1&lt;/b&gt;</source>
        <translation>Version: &lt;b&gt;%1&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Pagewren on the web</source>
        <translation>Pagewren im Web</translation>
    </message>
    <message>
        <source>Report a problem</source>
        <translation>Ein Problem melden</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>No server is set: enter its address as Server in the preferences.</source>
        <translation>Es ist kein Server eingestellt: Tragen Sie seine Adresse in den Einstellungen unter „Server“ ein.</translation>
    </message>
</context>
<context>
    <name>pw::TAutoKillBox</name>
    <message numerus="yes">
        <source>%1 (Auto-Close in %n seconds)</source>
        <translation>
            <numerusform>%1 (schließt sich in %n Sekunde)</numerusform>
            <numerusform>%1 (schließt sich in %n Sekunden)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>pw::TCaptureForm</name>
    <message>
        <source>Web page</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pw::TErrorLogger</name>
    <message>
        <source>Error Log</source>
        <translation>Fehlerprotokoll</translation>
    </message>
    <message>
        <source>Error log</source>
        <translation>Fehlerprotokoll</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
</context>
<context>
    <name>pw::TPWMainScreen</name>
    <message>
        <source>Calendar</source>
        <translation>Kalender</translation>
    </message>
    <message>
        <source>List</source>
        <translation>Liste</translation>
    </message>
    <message>
        <source>Subscriptions</source>
        <translation>Abonnements</translation>
    </message>
    <message>
        <source>Download status</source>
        <translation>Downloadstatus</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Template: </source>
        <translation>Vorlage: </translation>
    </message>
</context>
<context>
    <name>pw::TSplashScreen</name>
    <message>
        <source>Pagewren Web Assistant</source>
        <translation>Pagewren Web Assistant</translation>
    </message>
    <message>
        <source>Your daily comics, pictures and feeds, collected for you.</source>
        <translation>Ihre täglichen Comics, Bilder und Feeds – für Sie gesammelt.</translation>
    </message>
</context>
<context>
    <name>pw::TStatusDisplay</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>pw::ViewerPage</name>
    <message>
        <source>Item viewer</source>
        <translation>Anzeige des Eintrags</translation>
    </message>
</context>
<context>
    <name>run_text</name>
    <message>
        <source>Pagewren: Downloading...</source>
        <translation>Pagewren: Lädt herunter …</translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation>Lädt herunter …</translation>
    </message>
    <message>
        <source>Processing Bookmarks...</source>
        <translation>Lesezeichen werden verarbeitet …</translation>
    </message>
    <message>
        <source>Starting Downloaders...</source>
        <translation>Downloads werden gestartet …</translation>
    </message>
    <message>
        <source>Stopping...</source>
        <translation>Wird angehalten …</translation>
    </message>
    <message>
        <source>Pagewren: Stopping...</source>
        <translation>Pagewren: Wird angehalten …</translation>
    </message>
    <message>
        <source>Pagewren: Aborted Downloads.</source>
        <translation>Pagewren: Downloads abgebrochen.</translation>
    </message>
    <message>
        <source>Aborted...</source>
        <translation>Abgebrochen …</translation>
    </message>
    <message>
        <source>Pagewren: Stopped Downloads.</source>
        <translation>Pagewren: Downloads angehalten.</translation>
    </message>
    <message>
        <source>Stopped...</source>
        <translation>Angehalten …</translation>
    </message>
    <message>
        <source>Pagewren: Completed Download.</source>
        <translation>Pagewren: Download abgeschlossen.</translation>
    </message>
    <message>
        <source>Completed... Refreshing Timer Started...</source>
        <translation>Fertig … Zeitgeber für die Aktualisierung läuft …</translation>
    </message>
    <message>
        <source>Completed...</source>
        <translation>Fertig …</translation>
    </message>
    <message>
        <source>Waiting...</source>
        <translation>Wartet …</translation>
    </message>
</context>
</TS>
