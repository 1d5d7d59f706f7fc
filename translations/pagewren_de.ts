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
        <translation>Um wie viele Tage der Inhalt zurückliegt:</translation>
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
        <translation>Aktualisierungs&amp;intervall (Minuten):</translation>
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
    <name>pw::ArticleListModel</name>
    <message>
        <source>(untitled)</source>
        <translation>(ohne Titel)</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Feed</source>
        <translation>Feed</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
</context>
<context>
    <name>pw::ArticlePane</name>
    <message>
        <source>Articles</source>
        <translation>Artikel</translation>
    </message>
    <message>
        <source>U&amp;nread only</source>
        <translation>Nur &amp;ungelesene</translation>
    </message>
    <message>
        <source>&amp;All Feeds</source>
        <translation>&amp;Alle Feeds</translation>
    </message>
    <message>
        <source>The articles of every feed</source>
        <translation>Die Artikel aller Feeds</translation>
    </message>
    <message>
        <source>Feed Pa&amp;ge</source>
        <translation>Feed-&amp;Seite</translation>
    </message>
    <message>
        <source>The feed&apos;s whole page through the chosen template</source>
        <translation>Die ganze Seite des Feeds in der gewählten Vorlage</translation>
    </message>
    <message>
        <source>Mark All &amp;Read</source>
        <translation>Alle als &amp;gelesen markieren</translation>
    </message>
    <message>
        <source>Every article of the feed or group read (Shift+M)</source>
        <translation>Alle Artikel des Feeds oder der Gruppe als gelesen markieren (Umschalt+M)</translation>
    </message>
    <message>
        <source>&amp;Enclosure Options...</source>
        <translation>An&amp;hang-Optionen …</translation>
    </message>
    <message>
        <source>Download this feed&apos;s new enclosures automatically</source>
        <translation>Neue Anhänge dieses Feeds automatisch herunterladen</translation>
    </message>
    <message>
        <source>Enclosure</source>
        <translation>Anhang</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>&amp;Play</source>
        <translation>&amp;Wiedergeben</translation>
    </message>
    <message>
        <source>Plays the enclosure in the desktop&apos;s player</source>
        <translation>Spielt den Anhang im Medienspieler der Arbeitsumgebung ab</translation>
    </message>
    <message>
        <source>&amp;Download</source>
        <translation>Herunter&amp;laden</translation>
    </message>
    <message>
        <source>Saves the enclosure in the feed&apos;s content folder</source>
        <translation>Speichert den Anhang im Inhaltsordner des Feeds</translation>
    </message>
    <message>
        <source>All feeds</source>
        <translation>Alle Feeds</translation>
    </message>
    <message>
        <source>%1 (no articles: not a feed)</source>
        <translation>%1 (keine Artikel: kein Feed)</translation>
    </message>
    <message>
        <source>every feed</source>
        <translation>aller Feeds</translation>
    </message>
    <message>
        <source>the group &quot;%1&quot;</source>
        <translation>der Gruppe „%1“</translation>
    </message>
    <message>
        <source>Mark every article of %1 as read?</source>
        <translation>Alle Artikel %1 als gelesen markieren?</translation>
    </message>
    <message>
        <source>Mark All Read</source>
        <translation>Alle als gelesen markieren</translation>
    </message>
    <message>
        <source>unknown type</source>
        <translation>unbekannter Typ</translation>
    </message>
    <message>
        <source>Only web addresses are downloaded.</source>
        <translation>Nur Webadressen werden heruntergeladen.</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Gespeichert</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Fehlgeschlagen</translation>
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
    <name>pw::EditFeatureDialog</name>
    <message>
        <source>Sun</source>
        <translation>So</translation>
    </message>
    <message>
        <source>Mon</source>
        <translation>Mo</translation>
    </message>
    <message>
        <source>Tues</source>
        <translation>Di</translation>
    </message>
    <message>
        <source>Wed</source>
        <translation>Mi</translation>
    </message>
    <message>
        <source>Thur</source>
        <translation>Do</translation>
    </message>
    <message>
        <source>Fri</source>
        <translation>Fr</translation>
    </message>
    <message>
        <source>Sat</source>
        <translation>Sa</translation>
    </message>
    <message>
        <source>Random</source>
        <translation>Zufällig</translation>
    </message>
    <message>
        <source>The bookmark could not be saved: </source>
        <translation>Das Lesezeichen konnte nicht gespeichert werden: </translation>
    </message>
    <message>
        <source>This bookmark is protected, so it cannot be changed.</source>
        <translation>Dieses Lesezeichen ist geschützt und kann daher nicht geändert werden.</translation>
    </message>
    <message>
        <source>This bookmark was deleted while it was being edited, so nothing was saved.</source>
        <translation>Dieses Lesezeichen wurde während der Bearbeitung gelöscht, daher wurde nichts gespeichert.</translation>
    </message>
</context>
<context>
    <name>pw::ExportDialog</name>
    <message>
        <source>Bookmarks to export</source>
        <translation>Zu exportierende Lesezeichen</translation>
    </message>
    <message>
        <source>Exporting...</source>
        <translation>Wird exportiert …</translation>
    </message>
    <message>
        <source>Export Bookmarks</source>
        <translation>Lesezeichen exportieren</translation>
    </message>
    <message>
        <source>&amp;Export</source>
        <translation>&amp;Exportieren</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>There are no bookmarks &quot;Checked&quot; to export</source>
        <translation>Es ist kein Lesezeichen zum Exportieren angekreuzt.</translation>
    </message>
    <message>
        <source>Select some Bookmarks</source>
        <translation>Lesezeichen auswählen</translation>
    </message>
    <message>
        <source>Export Pagewren Bookmarks</source>
        <translation>Pagewren-Lesezeichen exportieren</translation>
    </message>
</context>
<context>
    <name>pw::FeedOptionsDialog</name>
    <message>
        <source>Enclosure Options</source>
        <translation>Anhang-Optionen</translation>
    </message>
    <message>
        <source>&amp;Download new enclosures automatically</source>
        <translation>Neue Anhänge automatisch &amp;herunterladen</translation>
    </message>
    <message>
        <source> MB</source>
        <translation> MB</translation>
    </message>
    <message>
        <source>the download limit</source>
        <translation>die Download-Grenze</translation>
    </message>
    <message>
        <source>&amp;Up to:</source>
        <translation>&amp;Bis zu:</translation>
    </message>
</context>
<context>
    <name>pw::FeedRuleDialog</name>
    <message>
        <source>Feed Rule</source>
        <translation>Feed-Regel</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Autor</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Title, author or text</source>
        <translation>Titel, Autor oder Text</translation>
    </message>
    <message>
        <source>&amp;Field:</source>
        <translation>&amp;Feld:</translation>
    </message>
    <message>
        <source>Has all these words</source>
        <translation>Enthält alle diese Wörter</translation>
    </message>
    <message>
        <source>Matches the regular expression</source>
        <translation>Passt zum regulären Ausdruck</translation>
    </message>
    <message>
        <source>&amp;Match:</source>
        <translation>&amp;Vergleich:</translation>
    </message>
    <message>
        <source>&amp;Pattern:</source>
        <translation>&amp;Muster:</translation>
    </message>
    <message>
        <source>Hide the article</source>
        <translation>Artikel ausblenden</translation>
    </message>
    <message>
        <source>Mark the article read</source>
        <translation>Artikel als gelesen markieren</translation>
    </message>
    <message>
        <source>&amp;Action:</source>
        <translation>A&amp;ktion:</translation>
    </message>
    <message>
        <source>Case is ignored. Words are found anywhere in the field; the text is the article without its markup.</source>
        <translation>Groß- und Kleinschreibung zählt nicht. Wörter werden an jeder Stelle des Feldes gefunden; als Text gilt der Artikel ohne seine Auszeichnungen.</translation>
    </message>
    <message>
        <source>%1 (at character %2)</source>
        <translation>%1 (bei Zeichen %2)</translation>
    </message>
</context>
<context>
    <name>pw::FeedRulesDialog</name>
    <message>
        <source>Rules of %1</source>
        <translation>Regeln für %1</translation>
    </message>
    <message>
        <source>These rules apply to every feed in the group and in the groups below it, as articles arrive.</source>
        <translation>Diese Regeln gelten beim Eintreffen neuer Artikel für jeden Feed dieser Gruppe und ihrer Untergruppen.</translation>
    </message>
    <message>
        <source>These rules apply to the feed&apos;s articles as they arrive.</source>
        <translation>Diese Regeln gelten für die Artikel des Feeds, sobald sie eintreffen.</translation>
    </message>
    <message>
        <source>The rules could not be saved: %1</source>
        <translation>Die Regeln konnten nicht gespeichert werden: %1</translation>
    </message>
</context>
<context>
    <name>pw::FeedRulesEditor</name>
    <message>
        <source>Rules</source>
        <translation>Regeln</translation>
    </message>
    <message>
        <source>Rules for arriving articles</source>
        <translation>Regeln für eintreffende Artikel</translation>
    </message>
    <message>
        <source>&amp;Add...</source>
        <translation>&amp;Hinzufügen …</translation>
    </message>
    <message>
        <source>&amp;Edit...</source>
        <translation>&amp;Bearbeiten …</translation>
    </message>
    <message>
        <source>Re&amp;move</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <source>A&amp;pply to stored articles</source>
        <translation>Auf gespeicherte Artikel an&amp;wenden</translation>
    </message>
    <message>
        <source>Also hide or mark read the matching articles already stored</source>
        <translation>Passende, bereits gespeicherte Artikel ebenfalls ausblenden oder als gelesen markieren</translation>
    </message>
    <message>
        <source>title</source>
        <translation>der Titel</translation>
    </message>
    <message>
        <source>author</source>
        <translation>der Autor</translation>
    </message>
    <message>
        <source>text</source>
        <translation>der Text</translation>
    </message>
    <message>
        <source>title, author or text</source>
        <translation>Titel, Autor oder Text</translation>
    </message>
    <message>
        <source>hide</source>
        <translation>ausblenden</translation>
    </message>
    <message>
        <source>mark read</source>
        <translation>als gelesen markieren</translation>
    </message>
    <message>
        <source>%1 when %2 matches /%3/</source>
        <translation>%1, wenn %2 zu /%3/ passt</translation>
    </message>
    <message>
        <source>%1 when %2 has “%3”</source>
        <translation>%1, wenn %2 „%3“ enthält</translation>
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
    <message>
        <source> so far: the search index is still being built (%1%)</source>
        <translation> bisher: der Suchindex wird noch aufgebaut (%1 %)</translation>
    </message>
</context>
<context>
    <name>pw::ProxyGroup</name>
    <message>
        <source>Server:</source>
        <translation>Server:</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Benutzername:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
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
    <name>pw::SourceDownload</name>
    <message>
        <source>Downloading HTML Source Code...</source>
        <translation>HTML-Quelltext wird heruntergeladen …</translation>
    </message>
</context>
<context>
    <name>pw::SubTreeWidget</name>
    <message>
        <source>Subscriptions</source>
        <translation>Abonnements</translation>
    </message>
</context>
<context>
    <name>pw::SubscriptionTreeView</name>
    <message>
        <source>Add a New Group</source>
        <translation>Neue Gruppe hinzufügen</translation>
    </message>
    <message>
        <source>Type the new Group Name:</source>
        <translation>Name der neuen Gruppe:</translation>
    </message>
    <message>
        <source>New Group Name</source>
        <translation>Neuer Gruppenname</translation>
    </message>
    <message>
        <source>Rename Group</source>
        <translation>Gruppe umbenennen</translation>
    </message>
    <message>
        <source>Rules:</source>
        <translation>Regeln:</translation>
    </message>
    <message>
        <source>Rules...</source>
        <translation>Regeln …</translation>
    </message>
    <message numerus="yes">
        <source>(%n hidden)</source>
        <translation>
            <numerusform>(%n ausgeblendet)</numerusform>
            <numerusform>(%n ausgeblendet)</numerusform>
        </translation>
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
    <name>pw::TAddFeature</name>
    <message>
        <source>Auto Detect with Helper</source>
        <translation>Mit dem Helfer automatisch erkennen</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Java Applet</source>
        <translation>Java-Applet</translation>
    </message>
    <message>
        <source>Object (Flash)</source>
        <translation>Objekt (Flash)</translation>
    </message>
    <message>
        <source>Parsed Text</source>
        <translation>Ausgeschnittener Text</translation>
    </message>
    <message>
        <source>Parsed HTML</source>
        <translation>Ausgeschnittenes HTML</translation>
    </message>
    <message>
        <source>Parsed Image</source>
        <translation>Gesuchtes Bild</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Would you like the Automatic Helper to Run:</source>
        <translation>Soll der automatische Helfer laufen?</translation>
    </message>
    <message>
        <source>Yes, Automatic is easier!</source>
        <translation>Ja, automatisch ist einfacher!</translation>
    </message>
    <message>
        <source>No, I want to do it manually.</source>
        <translation>Nein, ich gebe es von Hand ein.</translation>
    </message>
    <message>
        <source>What type of Content is this Feature:</source>
        <translation>Welcher Art ist dieser Inhalt?</translation>
    </message>
    <message>
        <source>Process URL&apos;s for Date Codes using:</source>
        <translation>Datumscodes in den Adressen ersetzen mit:</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Weiter</translation>
    </message>
    <message>
        <source>Text &amp;&amp; HTML</source>
        <translation>Text &amp;&amp; HTML</translation>
    </message>
    <message>
        <source>This is address of the page that contains the Text or HTML that you want :</source>
        <translation>Adresse der Seite, die den gewünschten Text oder das gewünschte HTML enthält:</translation>
    </message>
    <message>
        <source>This is the address of the page that linked to this page:</source>
        <translation>Adresse der Seite, die auf diese Seite verweist:</translation>
    </message>
    <message>
        <source>This will allow you to filter out sections of the document you don&apos;t want.</source>
        <translation>Hiermit lassen sich Abschnitte des Dokuments herausfiltern, die Sie nicht brauchen.</translation>
    </message>
    <message>
        <source>First</source>
        <translation>dem ersten Vorkommen</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>dem letzten Vorkommen</translation>
    </message>
    <message>
        <source>Ignore everything before:</source>
        <translation>Alles ignorieren vor:</translation>
    </message>
    <message>
        <source>Ignore everything after:</source>
        <translation>Alles ignorieren nach:</translation>
    </message>
    <message>
        <source>Codes</source>
        <translation>Codes</translation>
    </message>
    <message>
        <source>View Source</source>
        <translation>Quelltext anzeigen</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>&amp;Zurück</translation>
    </message>
    <message>
        <source>This is the address of the image:</source>
        <translation>Adresse des Bildes:</translation>
    </message>
    <message>
        <source>This is address of the page that contains the image above:</source>
        <translation>Adresse der Seite, die das obige Bild enthält:</translation>
    </message>
    <message>
        <source>Some images change there extension different times during the week.  Leave this disabled unless you
are sure that the extension changes.</source>
        <translation>Manche Bilder wechseln im Lauf der Woche ihre Dateiendung. Lassen Sie dies ausgeschaltet,
wenn Sie nicht sicher sind, dass sich die Endung ändert.</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>Ausgeschaltet</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>Eingeschaltet</translation>
    </message>
    <message>
        <source>This is address of the page that contains the Image that you want :</source>
        <translation>Adresse der Seite, die das gewünschte Bild enthält:</translation>
    </message>
    <message>
        <source>Ignore everything before the:</source>
        <translation>Alles ignorieren vor:</translation>
    </message>
    <message>
        <source>Ignore everything after the:</source>
        <translation>Alles ignorieren nach:</translation>
    </message>
    <message>
        <source>Look for an Image that Matches:</source>
        <translation>Nach einem Bild suchen, passend zu:</translation>
    </message>
    <message>
        <source>Object</source>
        <translation>Objekt</translation>
    </message>
    <message>
        <source>This is the address of the object or applet:</source>
        <translation>Adresse des Objekts oder Applets:</translation>
    </message>
    <message>
        <source>This is address of the page that contains the object or applet above:</source>
        <translation>Adresse der Seite, die das obige Objekt oder Applet enthält:</translation>
    </message>
    <message>
        <source>Title &amp;&amp; Author</source>
        <translation>Titel &amp;&amp; Autor</translation>
    </message>
    <message>
        <source>Please type in the Title of this new Bookmark:</source>
        <translation>Bitte geben Sie den Titel des neuen Lesezeichens ein:</translation>
    </message>
    <message>
        <source>Please type in the Author of this new Bookmark:</source>
        <translation>Bitte geben Sie den Autor des neuen Lesezeichens ein:</translation>
    </message>
    <message>
        <source>Dates</source>
        <translation>Tage</translation>
    </message>
    <message>
        <source>The number of days the Feature is Archived:</source>
        <translation>Anzahl der Tage, die der Inhalt aufbewahrt wird:</translation>
    </message>
    <message>
        <source>Offset Days in the Past this Feature Ran:</source>
        <translation>Um wie viele Tage der Inhalt zurückliegt:</translation>
    </message>
    <message>
        <source>What days is this content available:</source>
        <translation>An welchen Tagen gibt es diesen Inhalt?</translation>
    </message>
    <message>
        <source>Sun</source>
        <translation>So</translation>
    </message>
    <message>
        <source>Mon</source>
        <translation>Mo</translation>
    </message>
    <message>
        <source>Tues</source>
        <translation>Di</translation>
    </message>
    <message>
        <source>Wed</source>
        <translation>Mi</translation>
    </message>
    <message>
        <source>Thur</source>
        <translation>Do</translation>
    </message>
    <message>
        <source>Fri</source>
        <translation>Fr</translation>
    </message>
    <message>
        <source>Sat</source>
        <translation>Sa</translation>
    </message>
    <message>
        <source>Random</source>
        <translation>Zufällig</translation>
    </message>
    <message>
        <source>Counters</source>
        <translation>Zähler</translation>
    </message>
    <message>
        <source>If the script or urls use a counter this is the starting number:</source>
        <translation>Wenn das Skript oder die Adressen einen Zähler verwenden, ist dies der Startwert:</translation>
    </message>
    <message>
        <source>The counter will automatically increment if the download succeeds.  
However, if you want the counter to increment regardless; enable the below checkbox.</source>
        <translation>Der Zähler wird automatisch erhöht, wenn das Herunterladen gelingt.
Soll er in jedem Fall erhöht werden, kreuzen Sie das Feld unten an.</translation>
    </message>
    <message>
        <source>Counter increments even if failed to download content.</source>
        <translation>Zähler auch erhöhen, wenn das Herunterladen fehlschlägt.</translation>
    </message>
    <message>
        <source>Script</source>
        <translation>Skript</translation>
    </message>
    <message>
        <source>Control Script (This script is generated by the information you put in the prior tabs):</source>
        <translation>Steuerskript (erzeugt aus Ihren Angaben auf den vorigen Seiten):</translation>
    </message>
    <message>
        <source>&amp;Test</source>
        <translation>&amp;Testen</translation>
    </message>
    <message>
        <source>Runs the script once for the date of the Start page and shows what it fetched; nothing is stored.</source>
        <translation>Führt das Skript einmal für das Datum der Startseite aus und zeigt, was es geholt hat; nichts wird gespeichert.</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Add Bookmark Wizard</source>
        <translation>Lesezeichen-Assistent</translation>
    </message>
    <message>
        <source>The capture helper is not available yet: choose the manual path and type the addresses.</source>
        <translation>Der Erfassungshelfer ist noch nicht verfügbar: Wählen Sie die Eingabe von Hand und geben Sie die Adressen ein.</translation>
    </message>
    <message>
        <source>Testing the script...</source>
        <translation>Skript wird getestet …</translation>
    </message>
    <message>
        <source>No folder for the test&apos;s files: </source>
        <translation>Kein Ordner für die Dateien des Tests: </translation>
    </message>
    <message>
        <source>The script fetched nothing.</source>
        <translation>Das Skript hat nichts geholt.</translation>
    </message>
    <message>
        <source>The script fetched 1 item.</source>
        <translation>Das Skript hat 1 Eintrag geholt.</translation>
    </message>
    <message numerus="yes">
        <source>The script fetched %n items.</source>
        <translation>
            <numerusform>Das Skript hat %n Eintrag geholt.</numerusform>
            <numerusform>Das Skript hat %n Einträge geholt.</numerusform>
        </translation>
    </message>
    <message>
        <source>The bookmark could not be saved: </source>
        <translation>Das Lesezeichen konnte nicht gespeichert werden: </translation>
    </message>
    <message>
        <source>This bookmark has not been saved. Discard what was captured and typed?</source>
        <translation>Dieses Lesezeichen wurde nicht gespeichert. Erfasstes und Eingegebenes verwerfen?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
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
        <translation>Webseite</translation>
    </message>
    <message>
        <source>Capture Feature Helper</source>
        <translation>Erfassungshelfer</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Loading</source>
        <translation>Wird geladen</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>Working</source>
        <translation>In Arbeit</translation>
    </message>
    <message>
        <source>Web Mode</source>
        <translation>Webmodus</translation>
    </message>
    <message>
        <source>Edit Mode</source>
        <translation>Bearbeitungsmodus</translation>
    </message>
    <message>
        <source>Address:</source>
        <translation>Adresse:</translation>
    </message>
    <message>
        <source>Go</source>
        <translation>Los</translation>
    </message>
    <message>
        <source>Start Download</source>
        <translation>Laden starten</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Stop Download</source>
        <translation>Laden anhalten</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Erfassen</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Titel:</translation>
    </message>
    <message>
        <source>Author:</source>
        <translation>Autor:</translation>
    </message>
    <message>
        <source>Use Date:</source>
        <translation>Datum verwenden:</translation>
    </message>
    <message>
        <source>&amp;Found Content</source>
        <translation>&amp;Gefundener Inhalt</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
</context>
<context>
    <name>pw::TDiskCleanupForm</name>
    <message>
        <source>You cannot delete anything smaller than 1 day.</source>
        <translation>Das Alter muss mindestens 1 Tag betragen.</translation>
    </message>
    <message>
        <source>Fixed</source>
        <translation>Korrigiert</translation>
    </message>
    <message>
        <source>Running Disk Cleanup...</source>
        <translation>Datenträgerbereinigung läuft …</translation>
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
    <name>pw::TGeneralSettings</name>
    <message>
        <source>Fade</source>
        <translation>Überblenden</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Auflösen</translation>
    </message>
    <message>
        <source>Wipe</source>
        <translation>Wischen</translation>
    </message>
    <message>
        <source>You will need to Restart Pagewren for Proxy settings to take effect.</source>
        <translation>Pagewren muss neu gestartet werden, damit die Proxy-Einstellungen wirksam werden.</translation>
    </message>
    <message>
        <source>Restart Application</source>
        <translation>Programm neu starten</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>&amp;General</source>
        <translation>All&amp;gemein</translation>
    </message>
    <message>
        <source>Paths &amp;&amp; &amp;Settings</source>
        <translation>Pfade &amp;&amp; &amp;Einstellungen</translation>
    </message>
    <message>
        <source>&amp;Proxy</source>
        <translation>&amp;Proxy</translation>
    </message>
    <message>
        <source>RSS Feeds</source>
        <translation>RSS-Feeds</translation>
    </message>
    <message>
        <source>&amp;Accept</source>
        <translation>&amp;Übernehmen</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Completed Sound</source>
        <translation>Klang nach Abschluss</translation>
    </message>
    <message>
        <source>Sounds (*.wav)</source>
        <translation>Klänge (*.wav)</translation>
    </message>
    <message>
        <source>Show Tip of the Day on Startup.</source>
        <translation>Beim Start den Tipp des Tages zeigen.</translation>
    </message>
    <message>
        <source>Automatically Download Updates.</source>
        <translation>Aktualisierungen automatisch herunterladen.</translation>
    </message>
    <message>
        <source>Automatically Start Subscription Download.</source>
        <translation>Abonnements beim Start automatisch herunterladen.</translation>
    </message>
    <message>
        <source>Skip Online Test</source>
        <translation>Online-Prüfung überspringen</translation>
    </message>
    <message>
        <source>Use Transitions</source>
        <translation>Übergänge verwenden</translation>
    </message>
    <message>
        <source>Minimize To Tray</source>
        <translation>In den Infobereich minimieren</translation>
    </message>
    <message>
        <source>Import Group Names</source>
        <translation>Gruppennamen importieren</translation>
    </message>
    <message>
        <source>&amp;Reset Windows</source>
        <translation>Fenster &amp;zurücksetzen</translation>
    </message>
    <message>
        <source>Download Threads:</source>
        <translation>Gleichzeitige Downloads:</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Durchsuchen …</translation>
    </message>
    <message>
        <source>Feature Path:</source>
        <translation>Pfad für Inhalte:</translation>
    </message>
    <message>
        <source>Feature Path</source>
        <translation>Pfad für Inhalte</translation>
    </message>
    <message>
        <source>Support Path:</source>
        <translation>Pfad für Zusatzdateien:</translation>
    </message>
    <message>
        <source>Support Path</source>
        <translation>Pfad für Zusatzdateien</translation>
    </message>
    <message>
        <source>Server:</source>
        <translation>Server:</translation>
    </message>
    <message>
        <source>User Agent:</source>
        <translation>User-Agent:</translation>
    </message>
    <message>
        <source>Completed Sound:</source>
        <translation>Klang nach Abschluss:</translation>
    </message>
    <message>
        <source>Use a Proxy for Connection</source>
        <translation>Für die Verbindung einen Proxy verwenden</translation>
    </message>
    <message>
        <source>Use Basic Authentication</source>
        <translation>Basic-Authentifizierung verwenden</translation>
    </message>
    <message>
        <source>Auto check for rss updates every</source>
        <translation>RSS-Feeds automatisch prüfen alle</translation>
    </message>
    <message>
        <source>minutes.</source>
        <translation>Minuten.</translation>
    </message>
    <message>
        <source>If author does not provide a refresh time, set rss file to refresh in:</source>
        <translation>Wenn der Autor keine Aktualisierungszeit angibt, den RSS-Feed aktualisieren nach (Minuten):</translation>
    </message>
    <message>
        <source>Show a desktop notification when new items arrive</source>
        <translation>Bei neuen Einträgen eine Desktop-Benachrichtigung zeigen</translation>
    </message>
    <message>
        <source>Load remote images in items</source>
        <translation>Externe Bilder in Einträgen laden</translation>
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
    <message>
        <source>Building the search index: %1%</source>
        <translation>Suchindex wird aufgebaut: %1 %</translation>
    </message>
</context>
<context>
    <name>pw::TSetupWizard</name>
    <message>
        <source>Setup Wizard</source>
        <translation>Einrichtungsassistent</translation>
    </message>
    <message>
        <source>No proxy is set for this session (https_proxy or http_proxy), so nothing was filled in.</source>
        <translation>Für diese Sitzung ist kein Proxy gesetzt (https_proxy oder http_proxy), daher wurde nichts eingetragen.</translation>
    </message>
    <message>
        <source>56K Modem</source>
        <translation>56K-Modem</translation>
    </message>
    <message>
        <source>ISDN Connection</source>
        <translation>ISDN-Verbindung</translation>
    </message>
    <message>
        <source>Low Speed DSL/Cable</source>
        <translation>Langsames DSL/Kabel</translation>
    </message>
    <message>
        <source>High Speed DSL/Cable</source>
        <translation>Schnelles DSL/Kabel</translation>
    </message>
    <message>
        <source>This is your very first time running the Wizard, do you really want to Quit?</source>
        <translation>Sie starten den Assistenten zum allerersten Mal. Wollen Sie ihn wirklich beenden?</translation>
    </message>
    <message>
        <source>Quit?</source>
        <translation>Beenden?</translation>
    </message>
    <message>
        <source>You will need to Restart Pagewren for Proxy settings to take effect.</source>
        <translation>Pagewren muss neu gestartet werden, damit die Proxy-Einstellungen wirksam werden.</translation>
    </message>
    <message>
        <source>Restart Application</source>
        <translation>Programm neu starten</translation>
    </message>
    <message>
        <source>Your settings will be saved when you click the &quot;Finish&quot; button.</source>
        <translation>Ihre Einstellungen werden gespeichert, wenn Sie auf „Fertigstellen“ klicken.</translation>
    </message>
    <message>
        <source>Please make sure you are online when you click the &quot;Finish&quot; button. 
The next step is to download any new features and descriptions from %1.

When that is done, tick your favorite features in the Subscriptions tab and press Start Download to fetch them.

Enjoy the program, and if you wish to leave feedback, use the Help-&gt;Feedback.</source>
        <translation>Bitte stellen Sie sicher, dass Sie online sind, wenn Sie auf „Fertigstellen“ klicken.
Als Nächstes werden neue Inhalte und Beschreibungen von %1 heruntergeladen.

Kreuzen Sie danach Ihre liebsten Inhalte auf der Seite „Abonnements“ an und klicken Sie auf „Herunterladen starten“, um sie zu holen.

Viel Freude mit dem Programm! Rückmeldungen geben Sie über Hilfe → Rückmeldung.</translation>
    </message>
    <message>
        <source>Your settings will be saved when you click the &quot;Finish&quot; button.

Automatic updates are turned off for this installation, so no new features are downloaded now. Add your own with Add Bookmark, then tick your favorite features in the Subscriptions tab and press Start Download to fetch them.

Enjoy the program, and if you wish to leave feedback, use the Help-&gt;Feedback.</source>
        <translation>Ihre Einstellungen werden gespeichert, wenn Sie auf „Fertigstellen“ klicken.

Automatische Aktualisierungen sind für diese Installation abgeschaltet, daher werden jetzt keine neuen Inhalte heruntergeladen. Fügen Sie eigene mit „Lesezeichen hinzufügen“ hinzu, kreuzen Sie dann Ihre liebsten Inhalte auf der Seite „Abonnements“ an und klicken Sie auf „Herunterladen starten“, um sie zu holen.

Viel Freude mit dem Programm! Rückmeldungen geben Sie über Hilfe → Rückmeldung.</translation>
    </message>
    <message>
        <source>Your settings will be saved when you click the &quot;Finish&quot; button.

No feature server is set (you can name one in the Preferences), so no new features are downloaded now. Add your own with Add Bookmark, then tick your favorite features in the Subscriptions tab and press Start Download to fetch them.

Enjoy the program, and if you wish to leave feedback, use the Help-&gt;Feedback.</source>
        <translation>Ihre Einstellungen werden gespeichert, wenn Sie auf „Fertigstellen“ klicken.

Es ist kein Server für Inhalte eingestellt (Sie können einen in den Einstellungen angeben), daher werden jetzt keine neuen Inhalte heruntergeladen. Fügen Sie eigene mit „Lesezeichen hinzufügen“ hinzu, kreuzen Sie dann Ihre liebsten Inhalte auf der Seite „Abonnements“ an und klicken Sie auf „Herunterladen starten“, um sie zu holen.

Viel Freude mit dem Programm! Rückmeldungen geben Sie über Hilfe → Rückmeldung.</translation>
    </message>
    <message>
        <source>Initial</source>
        <translation>Beginn</translation>
    </message>
    <message>
        <source>Proxy</source>
        <translation>Proxy</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Welcome to Pagewren!</source>
        <translation>Willkommen bei Pagewren!</translation>
    </message>
    <message>
        <source>This Wizard will  help you configure Pagewren for your computer.</source>
        <translation>Dieser Assistent hilft Ihnen, Pagewren für Ihren Rechner einzurichten.</translation>
    </message>
    <message>
        <source>What type of Connection are you running on to the internet?</source>
        <translation>Wie sind Sie mit dem Internet verbunden?</translation>
    </message>
    <message>
        <source>I would like Pagewren to automatically download new feature updates from the web.</source>
        <translation>Pagewren soll neue Inhalte automatisch aus dem Netz herunterladen.</translation>
    </message>
    <message>
        <source>I would like Pagewren to automatically start to download my favorite features upon startup.</source>
        <translation>Pagewren soll beim Start automatisch meine liebsten Inhalte herunterladen.</translation>
    </message>
    <message>
        <source>I would like Pagewren to minimize to the Tray as an Icon .</source>
        <translation>Pagewren soll sich als Symbol in den Infobereich minimieren.</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Weiter</translation>
    </message>
    <message>
        <source>Do you require a proxy to connect to the internet?</source>
        <translation>Brauchen Sie einen Proxy, um ins Internet zu gelangen?</translation>
    </message>
    <message>
        <source>Get Proxy</source>
        <translation>Proxy übernehmen</translation>
    </message>
    <message>
        <source>Would you like me to automatically fill
in these values from the session&apos;s proxy setting?</source>
        <translation>Sollen diese Werte automatisch aus der
Proxy-Einstellung der Sitzung übernommen werden?</translation>
    </message>
    <message>
        <source>Yes, I use a Proxy for Connection</source>
        <translation>Ja, ich verwende für die Verbindung einen Proxy</translation>
    </message>
    <message>
        <source>Proxy requires basic authentication</source>
        <translation>Der Proxy verlangt Basic-Authentifizierung</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>&amp;Zurück</translation>
    </message>
    <message>
        <source>&amp;Finish</source>
        <translation>&amp;Fertigstellen</translation>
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
    <name>pw::TTipOfTheDay</name>
    <message>
        <source>Press Go to collect every subscribed bookmark that is due. Days you missed are caught up, as far back as each bookmark&apos;s archive setting allows.</source>
        <translation>„Herunterladen starten“ holt jedes abonnierte Lesezeichen, das fällig ist. Verpasste Tage werden nachgeholt, so weit zurück, wie die Archiveinstellung des Lesezeichens reicht.</translation>
    </message>
    <message>
        <source>The calendar marks the days that hold items. Pick a day to see everything collected for it; days with items you have not seen yet stand out.</source>
        <translation>Der Kalender markiert die Tage, an denen es Einträge gibt. Wählen Sie einen Tag, um alles zu sehen, was für ihn geholt wurde; Tage mit Einträgen, die Sie noch nicht gesehen haben, sind hervorgehoben.</translation>
    </message>
    <message>
        <source>The list of new items shows what was collected today. An item you open is marked as seen.</source>
        <translation>Die Liste der neuen Einträge zeigt, was heute geholt wurde. Ein Eintrag, den Sie öffnen, gilt als gesehen.</translation>
    </message>
    <message>
        <source>The add-bookmark wizard makes a bookmark for a daily comic, a picture, a piece of a page or an embedded object, and writes its script for you.</source>
        <translation>Der Lesezeichen-Assistent legt ein Lesezeichen für einen täglichen Comic, ein Bild, einen Ausschnitt einer Seite oder ein eingebettetes Objekt an und schreibt das Skript dafür.</translation>
    </message>
    <message>
        <source>In the wizard you can pick the wanted picture or text right on the live page: click it, and Pagewren works out how to find it again on the next day.</source>
        <translation>Im Assistenten können Sie das gewünschte Bild oder den Text direkt auf der geöffneten Seite auswählen: Klicken Sie darauf, und Pagewren ermittelt, wie es ihn am nächsten Tag wiederfindet.</translation>
    </message>
    <message>
        <source>Add an RSS feed by its address. Feed items are shown through the template of your choice.</source>
        <translation>Fügen Sie einen RSS-Feed über seine Adresse hinzu. Die Einträge des Feeds werden mit der Vorlage Ihrer Wahl angezeigt.</translation>
    </message>
    <message>
        <source>With automatic refresh on, feeds are checked again when the refresh interval has run out. Set the interval in the preferences.</source>
        <translation>Ist die automatische Aktualisierung eingeschaltet, werden Feeds nach Ablauf des Intervalls erneut geprüft. Das Intervall stellen Sie in den Einstellungen ein.</translation>
    </message>
    <message>
        <source>Bookmarks live in groups. Drag a bookmark or a group onto another group in the Subscriptions tab to move it there.</source>
        <translation>Lesezeichen sind in Gruppen geordnet. Ziehen Sie auf der Seite „Abonnements“ ein Lesezeichen oder eine Gruppe auf eine andere Gruppe, um es dorthin zu verschieben.</translation>
    </message>
    <message>
        <source>Untick a bookmark in the Subscriptions tab to leave it out of download runs without deleting it.</source>
        <translation>Entfernen Sie auf der Seite „Abonnements“ das Häkchen eines Lesezeichens, um es beim Herunterladen auszulassen, ohne es zu löschen.</translation>
    </message>
    <message>
        <source>Export chosen bookmarks to a .pwb bookmark file to share them or to take them to another computer.</source>
        <translation>Exportieren Sie ausgewählte Lesezeichen in eine .pwb-Lesezeichendatei, um sie weiterzugeben oder auf einen anderen Rechner mitzunehmen.</translation>
    </message>
    <message>
        <source>Open a .pwb bookmark file with Pagewren, or start Pagewren with /i and the file&apos;s name, to import the bookmarks it holds.</source>
        <translation>Öffnen Sie eine .pwb-Lesezeichendatei mit Pagewren oder starten Sie Pagewren mit /i und dem Dateinamen, um die darin enthaltenen Lesezeichen zu importieren.</translation>
    </message>
    <message>
        <source>A bookmark file named update.pwb in Pagewren&apos;s home folder is imported at the next start and then deleted.</source>
        <translation>Eine Lesezeichendatei namens update.pwb im Basisordner von Pagewren wird beim nächsten Start importiert und danach gelöscht.</translation>
    </message>
    <message>
        <source>Feed items are shown through the XSL templates in the Templates folder. Copy one and change it to give your feeds a look of their own.</source>
        <translation>Feed-Einträge werden mit den XSL-Vorlagen im Ordner Templates angezeigt. Kopieren und ändern Sie eine davon, um Ihren Feeds ein eigenes Aussehen zu geben.</translation>
    </message>
    <message>
        <source>Choose how the viewer changes pages in the preferences: no transition, fade, dissolve or wipe.</source>
        <translation>Wie die Anzeige die Seiten wechselt, wählen Sie in den Einstellungen: ohne Übergang, Überblenden, Auflösen oder Wischen.</translation>
    </message>
    <message>
        <source>Every bookmark carries a short script. Open a bookmark in the edit window to read or change it.</source>
        <translation>Jedes Lesezeichen trägt ein kurzes Skript. Öffnen Sie das Lesezeichen im Bearbeitungsfenster, um es zu lesen oder zu ändern.</translation>
    </message>
    <message>
        <source>pagewren-cli run collects the due bookmarks without a window, for example from a timer or over a remote shell.</source>
        <translation>pagewren-cli run holt die fälligen Lesezeichen ohne Fenster, etwa von einem Timer aus oder über eine entfernte Shell.</translation>
    </message>
    <message>
        <source>Collected files are saved under the Content folder, in one folder per bookmark title, unless you change the folder pattern in the preferences.</source>
        <translation>Geholte Dateien werden im Ordner Content gespeichert, in einem Ordner je Lesezeichentitel, sofern Sie das Ordnermuster in den Einstellungen nicht ändern.</translation>
    </message>
    <message>
        <source>Disk cleanup removes old items and their files, bookmark by bookmark, up to a day you choose.</source>
        <translation>Die Datenträgerbereinigung entfernt alte Einträge und ihre Dateien, Lesezeichen für Lesezeichen, bis zu einem Tag Ihrer Wahl.</translation>
    </message>
    <message>
        <source>More download threads fetch several bookmarks at once. Set their number, up to 10, in the preferences.</source>
        <translation>Mit mehr gleichzeitigen Downloads werden mehrere Lesezeichen auf einmal geholt. Ihre Zahl, bis zu 10, stellen Sie in den Einstellungen ein.</translation>
    </message>
    <message>
        <source>Behind a proxy? Enter its host, port and, when it asks for them, user name and password in the preferences. The password is stored encrypted.</source>
        <translation>Hinter einem Proxy? Geben Sie in den Einstellungen seinen Rechner, den Port und, wenn er danach fragt, Benutzername und Passwort ein. Das Passwort wird verschlüsselt gespeichert.</translation>
    </message>
    <message>
        <source>Pagewren can start a download run by itself right after it starts. Turn this on or off in the preferences.</source>
        <translation>Pagewren kann gleich nach dem Start von selbst mit dem Herunterladen beginnen. Das schalten Sie in den Einstellungen ein oder aus.</translation>
    </message>
    <message>
        <source>Something did not arrive? The error log lists every failure together with the bookmark it came from.</source>
        <translation>Ist etwas nicht angekommen? Das Fehlerprotokoll nennt jeden Fehler zusammen mit dem Lesezeichen, von dem er stammt.</translation>
    </message>
    <message>
        <source>Bookmarks keep variables from one run to the next, such as a running counter or the time to live of a feed.</source>
        <translation>Lesezeichen behalten Variablen von einem Durchlauf zum nächsten, etwa einen laufenden Zähler oder die Gültigkeitsdauer eines Feeds.</translation>
    </message>
    <message>
        <source>Minimise Pagewren to the notification area to keep it running quietly while your feeds refresh.</source>
        <translation>Minimieren Sie Pagewren in den Infobereich der Leiste, damit es still weiterläuft, während sich Ihre Feeds aktualisieren.</translation>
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
