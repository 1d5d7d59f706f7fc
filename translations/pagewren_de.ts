<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>pw::ArticleListModel</name>
    <message>
        <location filename="../src/gui/authoring/article_list_model.cpp" line="58"/>
        <source>(untitled)</source>
        <translation>(ohne Titel)</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/article_list_model.cpp" line="92"/>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/article_list_model.cpp" line="94"/>
        <source>Feed</source>
        <translation>Feed</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/article_list_model.cpp" line="96"/>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
</context>
<context>
    <name>pw::ArticlePane</name>
    <message>
        <location filename="../src/gui/authoring/article_pane.cpp" line="136"/>
        <source>U&amp;nread only</source>
        <translation>Nur &amp;ungelesene</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/article_pane.cpp" line="147"/>
        <source>&amp;All Feeds</source>
        <translation>&amp;Alle Feeds</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/article_pane.cpp" line="147"/>
        <source>The articles of every feed</source>
        <translation>Die Artikel aller Feeds</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/article_pane.cpp" line="148"/>
        <source>Feed Pa&amp;ge</source>
        <translation>Feed-&amp;Seite</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/article_pane.cpp" line="149"/>
        <source>The feed&apos;s whole page through the chosen template</source>
        <translation>Die ganze Seite des Feeds in der gewählten Vorlage</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/article_pane.cpp" line="150"/>
        <source>Mark All &amp;Read</source>
        <translation>Alle als &amp;gelesen markieren</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/article_pane.cpp" line="151"/>
        <source>Every article of the feed or group read (Shift+M)</source>
        <translation>Alle Artikel des Feeds oder der Gruppe als gelesen markieren (Umschalt+M)</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/article_pane.cpp" line="152"/>
        <source>&amp;Enclosure Options...</source>
        <translation>An&amp;hang-Optionen …</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/article_pane.cpp" line="153"/>
        <source>Download this feed&apos;s new enclosures automatically</source>
        <translation>Neue Anhänge dieses Feeds automatisch herunterladen</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/article_pane.cpp" line="158"/>
        <source>Articles</source>
        <translation>Artikel</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/article_pane.cpp" line="182"/>
        <source>Enclosure</source>
        <translation>Anhang</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/article_pane.cpp" line="182"/>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/article_pane.cpp" line="182"/>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/article_pane.cpp" line="192"/>
        <source>&amp;Play</source>
        <translation>&amp;Wiedergeben</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/article_pane.cpp" line="194"/>
        <source>Plays the enclosure in the desktop&apos;s player</source>
        <translation>Spielt den Anhang im Medienspieler der Arbeitsumgebung ab</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/article_pane.cpp" line="195"/>
        <source>&amp;Download</source>
        <translation>Herunter&amp;laden</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/article_pane.cpp" line="197"/>
        <source>Saves the enclosure in the feed&apos;s content folder</source>
        <translation>Speichert den Anhang im Inhaltsordner des Feeds</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/article_pane.cpp" line="337"/>
        <location filename="../src/gui/authoring/article_pane.cpp" line="368"/>
        <source>All feeds</source>
        <translation>Alle Feeds</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/article_pane.cpp" line="383"/>
        <source>%1 (no articles: not a feed)</source>
        <translation>%1 (keine Artikel: kein Feed)</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/article_pane.cpp" line="540"/>
        <source>every feed</source>
        <translation>aller Feeds</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/article_pane.cpp" line="541"/>
        <source>the group &quot;%1&quot;</source>
        <translation>der Gruppe „%1“</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/article_pane.cpp" line="543"/>
        <source>Mark every article of %1 as read?</source>
        <translation>Alle Artikel %1 als gelesen markieren?</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/article_pane.cpp" line="543"/>
        <source>Mark All Read</source>
        <translation>Alle als gelesen markieren</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/article_pane.cpp" line="609"/>
        <source>unknown type</source>
        <translation>unbekannter Typ</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/article_pane.cpp" line="657"/>
        <source>Only web addresses are downloaded.</source>
        <translation>Nur Webadressen werden heruntergeladen.</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/article_pane.cpp" line="682"/>
        <source>Saved</source>
        <translation>Gespeichert</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/article_pane.cpp" line="682"/>
        <source>Failed</source>
        <translation>Fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>pw::EditFeatureDialog</name>
    <message>
        <location filename="../src/gui/authoring/edit_feature_dialog.cpp" line="39"/>
        <source>Sun</source>
        <translation>So</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/edit_feature_dialog.cpp" line="40"/>
        <source>Mon</source>
        <translation>Mo</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/edit_feature_dialog.cpp" line="41"/>
        <source>Tues</source>
        <translation>Di</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/edit_feature_dialog.cpp" line="42"/>
        <source>Wed</source>
        <translation>Mi</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/edit_feature_dialog.cpp" line="43"/>
        <source>Thur</source>
        <translation>Do</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/edit_feature_dialog.cpp" line="44"/>
        <source>Fri</source>
        <translation>Fr</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/edit_feature_dialog.cpp" line="45"/>
        <source>Sat</source>
        <translation>Sa</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/edit_feature_dialog.cpp" line="46"/>
        <source>Random</source>
        <translation>Zufällig</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/edit_feature_dialog.cpp" line="210"/>
        <source>The bookmark could not be saved: </source>
        <translation>Das Lesezeichen konnte nicht gespeichert werden: </translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/edit_feature_dialog.cpp" line="214"/>
        <source>This bookmark is protected, so it cannot be changed.</source>
        <translation>Dieses Lesezeichen ist geschützt und kann daher nicht geändert werden.</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/edit_feature_dialog.cpp" line="219"/>
        <source>This bookmark was deleted while it was being edited, so nothing was saved.</source>
        <translation>Dieses Lesezeichen wurde während der Bearbeitung gelöscht, daher wurde nichts gespeichert.</translation>
    </message>
</context>
<context>
    <name>pw::ExportDialog</name>
    <message>
        <location filename="../src/gui/authoring/export_dialog.cpp" line="32"/>
        <source>Exporting...</source>
        <translation>Wird exportiert …</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/export_dialog.cpp" line="33"/>
        <source>Export Bookmarks</source>
        <translation>Lesezeichen exportieren</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/export_dialog.cpp" line="34"/>
        <source>&amp;Export</source>
        <translation>&amp;Exportieren</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/export_dialog.cpp" line="35"/>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/export_dialog.cpp" line="36"/>
        <source>There are no bookmarks &quot;Checked&quot; to export</source>
        <translation>Es ist kein Lesezeichen zum Exportieren angekreuzt.</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/export_dialog.cpp" line="37"/>
        <source>Select some Bookmarks</source>
        <translation>Lesezeichen auswählen</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/export_dialog.cpp" line="38"/>
        <source>Export Pagewren Bookmarks</source>
        <translation>Pagewren-Lesezeichen exportieren</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/export_dialog.cpp" line="73"/>
        <source>Bookmarks to export</source>
        <translation>Zu exportierende Lesezeichen</translation>
    </message>
</context>
<context>
    <name>pw::FeedOptionsDialog</name>
    <message>
        <location filename="../src/gui/authoring/feed_options_dialog.cpp" line="24"/>
        <source>Enclosure Options</source>
        <translation>Anhang-Optionen</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/feed_options_dialog.cpp" line="33"/>
        <source>&amp;Download new enclosures automatically</source>
        <translation>Neue Anhänge automatisch &amp;herunterladen</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/feed_options_dialog.cpp" line="42"/>
        <source> MB</source>
        <translation> MB</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/feed_options_dialog.cpp" line="43"/>
        <source>the download limit</source>
        <translation>die Download-Grenze</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/feed_options_dialog.cpp" line="46"/>
        <source>&amp;Up to:</source>
        <translation>&amp;Bis zu:</translation>
    </message>
</context>
<context>
    <name>pw::ProxyGroup</name>
    <message>
        <location filename="../src/gui/maintenance/proxy_group.cpp" line="55"/>
        <source>Server:</source>
        <translation>Server:</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/proxy_group.cpp" line="56"/>
        <source>Port:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/proxy_group.cpp" line="57"/>
        <source>Username:</source>
        <translation>Benutzername:</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/proxy_group.cpp" line="58"/>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
</context>
<context>
    <name>pw::SourceDownload</name>
    <message>
        <location filename="../src/gui/authoring/source_download.cpp" line="47"/>
        <source>Downloading HTML Source Code...</source>
        <translation>HTML-Quelltext wird heruntergeladen …</translation>
    </message>
</context>
<context>
    <name>pw::SubTreeWidget</name>
    <message>
        <location filename="../src/gui/authoring/subscription_tree_view.cpp" line="81"/>
        <source>Subscriptions</source>
        <translation>Abonnements</translation>
    </message>
</context>
<context>
    <name>pw::SubscriptionTreeView</name>
    <message>
        <location filename="../src/gui/authoring/subscription_tree_view.cpp" line="43"/>
        <source>Add a New Group</source>
        <translation>Neue Gruppe hinzufügen</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/subscription_tree_view.cpp" line="44"/>
        <source>Type the new Group Name:</source>
        <translation>Name der neuen Gruppe:</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/subscription_tree_view.cpp" line="45"/>
        <source>New Group Name</source>
        <translation>Neuer Gruppenname</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/subscription_tree_view.cpp" line="46"/>
        <source>Rename Group</source>
        <translation>Gruppe umbenennen</translation>
    </message>
</context>
<context>
    <name>pw::TAddFeature</name>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="31"/>
        <source>Auto Detect with Helper</source>
        <translation>Mit dem Helfer automatisch erkennen</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="32"/>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="169"/>
        <source>Image</source>
        <translation>Bild</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="33"/>
        <source>Java Applet</source>
        <translation>Java-Applet</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="34"/>
        <source>Object (Flash)</source>
        <translation>Objekt (Flash)</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="35"/>
        <source>Parsed Text</source>
        <translation>Ausgeschnittener Text</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="36"/>
        <source>Parsed HTML</source>
        <translation>Ausgeschnittenes HTML</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="37"/>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="199"/>
        <source>Parsed Image</source>
        <translation>Gesuchtes Bild</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="94"/>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="96"/>
        <source>Would you like the Automatic Helper to Run:</source>
        <translation>Soll der automatische Helfer laufen?</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="98"/>
        <source>Yes, Automatic is easier!</source>
        <translation>Ja, automatisch ist einfacher!</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="99"/>
        <source>No, I want to do it manually.</source>
        <translation>Nein, ich gebe es von Hand ein.</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="103"/>
        <source>What type of Content is this Feature:</source>
        <translation>Welche Art von Inhalt hat diese Rubrik?</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="110"/>
        <source>Process URL&apos;s for Date Codes using:</source>
        <translation>Datumscodes in den Adressen ersetzen mit:</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="122"/>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="164"/>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="194"/>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="233"/>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="252"/>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="271"/>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="316"/>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="344"/>
        <source>&amp;Next</source>
        <translation>&amp;Weiter</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="127"/>
        <source>Text &amp;&amp; HTML</source>
        <translation>Text &amp;&amp; HTML</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="130"/>
        <source>This is address of the page that contains the Text or HTML that you want :</source>
        <translation>Adresse der Seite, die den gewünschten Text oder das gewünschte HTML enthält:</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="136"/>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="207"/>
        <source>This is the address of the page that linked to this page:</source>
        <translation>Adresse der Seite, die auf diese Seite verweist:</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="141"/>
        <source>This will allow you to filter out sections of the document you don&apos;t want.</source>
        <translation>Hiermit lassen sich Abschnitte des Dokuments herausfiltern, die Sie nicht brauchen.</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="146"/>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="149"/>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="212"/>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="215"/>
        <source>First</source>
        <translation>dem ersten Vorkommen</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="146"/>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="149"/>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="212"/>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="215"/>
        <source>Last</source>
        <translation>dem letzten Vorkommen</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="151"/>
        <source>Ignore everything before:</source>
        <translation>Alles ignorieren vor:</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="154"/>
        <source>Ignore everything after:</source>
        <translation>Alles ignorieren nach:</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="160"/>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="192"/>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="229"/>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="250"/>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="385"/>
        <source>Codes</source>
        <translation>Codes</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="161"/>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="230"/>
        <source>View Source</source>
        <translation>Quelltext anzeigen</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="163"/>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="193"/>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="232"/>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="251"/>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="270"/>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="315"/>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="343"/>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="390"/>
        <source>&amp;Back</source>
        <translation>&amp;Zurück</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="171"/>
        <source>This is the address of the image:</source>
        <translation>Adresse des Bildes:</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="175"/>
        <source>This is address of the page that contains the image above:</source>
        <translation>Adresse der Seite, die das obige Bild enthält:</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="180"/>
        <source>Some images change there extension different times during the week.  Leave this disabled unless you
are sure that the extension changes.</source>
        <translation>Manche Bilder wechseln im Lauf der Woche ihre Dateiendung. Lassen Sie dies ausgeschaltet,
wenn Sie nicht sicher sind, dass sich die Endung ändert.</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="186"/>
        <source>Disabled</source>
        <translation>Ausgeschaltet</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="186"/>
        <source>Enabled</source>
        <translation>Eingeschaltet</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="202"/>
        <source>This is address of the page that contains the Image that you want :</source>
        <translation>Adresse der Seite, die das gewünschte Bild enthält:</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="217"/>
        <source>Ignore everything before the:</source>
        <translation>Alles ignorieren vor:</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="220"/>
        <source>Ignore everything after the:</source>
        <translation>Alles ignorieren nach:</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="225"/>
        <source>Look for an Image that Matches:</source>
        <translation>Nach einem Bild suchen, das passt zu:</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="239"/>
        <source>Object</source>
        <translation>Objekt</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="241"/>
        <source>This is the address of the object or applet:</source>
        <translation>Adresse des Objekts oder Applets:</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="245"/>
        <source>This is address of the page that contains the object or applet above:</source>
        <translation>Adresse der Seite, die das obige Objekt oder Applet enthält:</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="257"/>
        <source>Title &amp;&amp; Author</source>
        <translation>Titel &amp;&amp; Autor</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="260"/>
        <source>Please type in the Title of this new Bookmark:</source>
        <translation>Bitte geben Sie den Titel des neuen Lesezeichens ein:</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="266"/>
        <source>Please type in the Author of this new Bookmark:</source>
        <translation>Bitte geben Sie den Autor des neuen Lesezeichens ein:</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="277"/>
        <source>Dates</source>
        <translation>Tage</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="284"/>
        <source>The number of days the Feature is Archived:</source>
        <translation>Anzahl der Tage, die die Rubrik archiviert wird:</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="287"/>
        <source>Offset Days in the Past this Feature Ran:</source>
        <translation>Um wie viele Tage die Rubrik zurückliegt:</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="293"/>
        <source>What days is this content available:</source>
        <translation>An welchen Tagen gibt es diesen Inhalt?</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="297"/>
        <source>Sun</source>
        <translation>So</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="298"/>
        <source>Mon</source>
        <translation>Mo</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="299"/>
        <source>Tues</source>
        <translation>Di</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="300"/>
        <source>Wed</source>
        <translation>Mi</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="301"/>
        <source>Thur</source>
        <translation>Do</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="302"/>
        <source>Fri</source>
        <translation>Fr</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="303"/>
        <source>Sat</source>
        <translation>Sa</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="304"/>
        <source>Random</source>
        <translation>Zufällig</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="321"/>
        <source>Counters</source>
        <translation>Zähler</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="327"/>
        <source>If the script or urls use a counter this is the starting number:</source>
        <translation>Wenn das Skript oder die Adressen einen Zähler verwenden, ist dies der Startwert:</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="334"/>
        <source>The counter will automatically increment if the download succeeds.  
However, if you want the counter to increment regardless; enable the below checkbox.</source>
        <translation>Der Zähler wird automatisch erhöht, wenn das Herunterladen gelingt.
Soll er in jedem Fall erhöht werden, kreuzen Sie das Feld unten an.</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="339"/>
        <source>Counter increments even if failed to download content.</source>
        <translation>Zähler auch erhöhen, wenn das Herunterladen fehlschlägt.</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="349"/>
        <source>Script</source>
        <translation>Skript</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="351"/>
        <source>Control Script (This script is generated by the information you put in the prior tabs):</source>
        <translation>Steuerskript (erzeugt aus Ihren Angaben auf den vorigen Seiten):</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="386"/>
        <source>&amp;Test</source>
        <translation>&amp;Testen</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="387"/>
        <source>Runs the script once for the date of the Start page and shows what it fetched; nothing is stored.</source>
        <translation>Führt das Skript einmal für das Datum der Startseite aus und zeigt, was es geholt hat; nichts wird gespeichert.</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_pages.cpp" line="391"/>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_wizard.cpp" line="40"/>
        <source>Add Bookmark Wizard</source>
        <translation>Lesezeichen-Assistent</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_wizard.cpp" line="41"/>
        <source>The capture helper is not available yet: choose the manual path and type the addresses.</source>
        <translation>Der Erfassungshelfer ist noch nicht verfügbar: Wählen Sie die Eingabe von Hand und geben Sie die Adressen ein.</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_wizard.cpp" line="44"/>
        <source>Testing the script...</source>
        <translation>Skript wird getestet …</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_wizard.cpp" line="46"/>
        <source>No folder for the test&apos;s files: </source>
        <translation>Kein Ordner für die Dateien des Tests: </translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_wizard.cpp" line="48"/>
        <source>The script fetched nothing.</source>
        <translation>Das Skript hat nichts geholt.</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_wizard.cpp" line="50"/>
        <source>The script fetched 1 item.</source>
        <translation>Das Skript hat 1 Eintrag geholt.</translation>
    </message>
    <message numerus="yes">
        <location filename="../src/gui/authoring/add_bookmark_wizard.cpp" line="53"/>
        <source>The script fetched %n items.</source>
        <translation>
            <numerusform>Das Skript hat %n Eintrag geholt.</numerusform>
            <numerusform>Das Skript hat %n Einträge geholt.</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_wizard.cpp" line="55"/>
        <source>The bookmark could not be saved: </source>
        <translation>Das Lesezeichen konnte nicht gespeichert werden: </translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_wizard.cpp" line="56"/>
        <source>This bookmark has not been saved. Discard what was captured and typed?</source>
        <translation>Dieses Lesezeichen wurde nicht gespeichert. Erfasstes und Eingegebenes verwerfen?</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/add_bookmark_wizard.cpp" line="100"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>pw::TCaptureForm</name>
    <message>
        <location filename="../src/gui/authoring/capture_helper.cpp" line="45"/>
        <source>Capture Feature Helper</source>
        <translation>Erfassungshelfer</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/capture_helper.cpp" line="57"/>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/capture_helper.cpp" line="58"/>
        <source>Loading</source>
        <translation>Wird geladen</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/capture_helper.cpp" line="59"/>
        <source>Failed</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/capture_helper.cpp" line="60"/>
        <source>Cancelled</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/capture_helper.cpp" line="61"/>
        <source>Working</source>
        <translation>In Arbeit</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/capture_helper.cpp" line="62"/>
        <source>Web Mode</source>
        <translation>Webmodus</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/capture_helper.cpp" line="63"/>
        <source>Edit Mode</source>
        <translation>Bearbeitungsmodus</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/capture_helper.cpp" line="184"/>
        <source>Address:</source>
        <translation>Adresse:</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/capture_helper.cpp" line="191"/>
        <source>Go</source>
        <translation>Los</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/capture_helper.cpp" line="192"/>
        <source>Start Download</source>
        <translation>Laden starten</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/capture_helper.cpp" line="196"/>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/capture_helper.cpp" line="197"/>
        <source>Stop Download</source>
        <translation>Laden anhalten</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/capture_helper.cpp" line="207"/>
        <source>Capture</source>
        <translation>Erfassen</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/capture_helper.cpp" line="217"/>
        <source>Web page</source>
        <translation>Webseite</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/capture_helper.cpp" line="228"/>
        <source>Title:</source>
        <translation>Titel:</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/capture_helper.cpp" line="232"/>
        <source>Author:</source>
        <translation>Autor:</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/capture_helper.cpp" line="236"/>
        <source>Use Date:</source>
        <translation>Datum verwenden:</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/capture_helper.cpp" line="267"/>
        <source>&amp;Found Content</source>
        <translation>&amp;Gefundener Inhalt</translation>
    </message>
    <message>
        <location filename="../src/gui/authoring/capture_helper.cpp" line="270"/>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
</context>
<context>
    <name>pw::TDiskCleanupForm</name>
    <message>
        <location filename="../src/gui/maintenance/disk_cleanup_dialog.cpp" line="33"/>
        <source>You cannot delete anything smaller than 1 day.</source>
        <translation>Das Alter muss mindestens 1 Tag betragen.</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/disk_cleanup_dialog.cpp" line="34"/>
        <source>Fixed</source>
        <translation>Korrigiert</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/disk_cleanup_dialog.cpp" line="35"/>
        <source>Running Disk Cleanup...</source>
        <translation>Datenträgerbereinigung läuft …</translation>
    </message>
</context>
<context>
    <name>pw::TGeneralSettings</name>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="30"/>
        <source>Fade</source>
        <translation>Überblenden</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="31"/>
        <source>Dissolve</source>
        <translation>Auflösen</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="32"/>
        <source>Wipe</source>
        <translation>Wischen</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="33"/>
        <source>You will need to Restart Pagewren for Proxy settings to take effect.</source>
        <translation>Pagewren muss neu gestartet werden, damit die Proxy-Einstellungen wirksam werden.</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="35"/>
        <source>Restart Application</source>
        <translation>Programm neu starten</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="43"/>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="48"/>
        <source>&amp;General</source>
        <translation>All&amp;gemein</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="50"/>
        <source>Paths &amp;&amp; &amp;Settings</source>
        <translation>Pfade &amp;&amp; &amp;Einstellungen</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="51"/>
        <source>&amp;Proxy</source>
        <translation>&amp;Proxy</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="52"/>
        <source>RSS Feeds</source>
        <translation>RSS-Feeds</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="54"/>
        <source>&amp;Accept</source>
        <translation>&amp;Übernehmen</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="57"/>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="82"/>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="200"/>
        <source>Completed Sound</source>
        <translation>Klang nach Abschluss</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="83"/>
        <source>Sounds (*.wav)</source>
        <translation>Klänge (*.wav)</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="105"/>
        <source>Show Tip of the Day on Startup.</source>
        <translation>Beim Start den Tipp des Tages zeigen.</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="106"/>
        <source>Automatically Download Updates.</source>
        <translation>Aktualisierungen automatisch herunterladen.</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="107"/>
        <source>Automatically Start Subscription Download.</source>
        <translation>Abonnements beim Start automatisch herunterladen.</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="108"/>
        <source>Skip Online Test</source>
        <translation>Online-Prüfung überspringen</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="109"/>
        <source>Use Transitions</source>
        <translation>Übergänge verwenden</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="113"/>
        <source>Minimize To Tray</source>
        <translation>In den Systemabschnitt minimieren</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="114"/>
        <source>Import Group Names</source>
        <translation>Gruppennamen importieren</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="118"/>
        <source>&amp;Reset Windows</source>
        <translation>Fenster &amp;zurücksetzen</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="133"/>
        <source>Download Threads:</source>
        <translation>Gleichzeitige Downloads:</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="145"/>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="162"/>
        <source>Browse...</source>
        <translation>Durchsuchen …</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="195"/>
        <source>Feature Path:</source>
        <translation>Pfad für Rubriken:</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="196"/>
        <source>Feature Path</source>
        <translation>Pfad für Rubriken</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="197"/>
        <source>Support Path:</source>
        <translation>Pfad für Zusatzdateien:</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="197"/>
        <source>Support Path</source>
        <translation>Pfad für Zusatzdateien</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="198"/>
        <source>Server:</source>
        <translation>Server:</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="199"/>
        <source>User Agent:</source>
        <translation>User-Agent:</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="200"/>
        <source>Completed Sound:</source>
        <translation>Klang nach Abschluss:</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="225"/>
        <source>Use a Proxy for Connection</source>
        <translation>Für die Verbindung einen Proxy verwenden</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="225"/>
        <source>Use Basic Authentication</source>
        <translation>Basic-Authentifizierung verwenden</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="235"/>
        <source>Auto check for rss updates every</source>
        <translation>RSS-Feeds automatisch prüfen alle</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="246"/>
        <source>minutes.</source>
        <translation>Minuten.</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="249"/>
        <source>If author does not provide a refresh time, set rss file to refresh in:</source>
        <translation>Wenn der Autor keine Aktualisierungszeit angibt, den RSS-Feed aktualisieren nach (Minuten):</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="253"/>
        <source>Show a desktop notification when new items arrive</source>
        <translation>Bei neuen Einträgen eine Desktop-Benachrichtigung zeigen</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/preferences_dialog.cpp" line="254"/>
        <source>Load remote images in items</source>
        <translation>Externe Bilder in Einträgen laden</translation>
    </message>
</context>
<context>
    <name>pw::TSetupWizard</name>
    <message>
        <location filename="../src/gui/maintenance/setup_wizard.cpp" line="45"/>
        <source>Setup Wizard</source>
        <translation>Einrichtungsassistent</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/setup_wizard.cpp" line="46"/>
        <source>No proxy is set for this session (https_proxy or http_proxy), so nothing was filled in.</source>
        <translation>Für diese Sitzung ist kein Proxy gesetzt (https_proxy oder http_proxy), daher wurde nichts eingetragen.</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/setup_wizard.cpp" line="49"/>
        <source>56K Modem</source>
        <translation>56K-Modem</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/setup_wizard.cpp" line="50"/>
        <source>ISDN Connection</source>
        <translation>ISDN-Verbindung</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/setup_wizard.cpp" line="51"/>
        <source>Low Speed DSL/Cable</source>
        <translation>Langsames DSL/Kabel</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/setup_wizard.cpp" line="52"/>
        <source>High Speed DSL/Cable</source>
        <translation>Schnelles DSL/Kabel</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/setup_wizard.cpp" line="53"/>
        <source>This is your very first time running the Wizard, do you really want to Quit?</source>
        <translation>Sie starten den Assistenten zum allerersten Mal. Wollen Sie ihn wirklich beenden?</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/setup_wizard.cpp" line="56"/>
        <source>Quit?</source>
        <translation>Beenden?</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/setup_wizard.cpp" line="57"/>
        <source>You will need to Restart Pagewren for Proxy settings to take effect.</source>
        <translation>Pagewren muss neu gestartet werden, damit die Proxy-Einstellungen wirksam werden.</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/setup_wizard.cpp" line="59"/>
        <source>Restart Application</source>
        <translation>Programm neu starten</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/setup_wizard.cpp" line="65"/>
        <source>Your settings will be saved when you click the &quot;Finish&quot; button.</source>
        <translation>Ihre Einstellungen werden gespeichert, wenn Sie auf „Fertigstellen“ klicken.</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/setup_wizard.cpp" line="69"/>
        <source>Please make sure you are online when you click the &quot;Finish&quot; button. 
The next step is to download any new features and descriptions from %1.

When that is done, tick your favorite features in the Subscriptions tab and press Start Download to fetch them.

Enjoy the program, and if you wish to leave feedback, use the Help-&gt;Feedback.</source>
        <translation>Bitte stellen Sie sicher, dass Sie online sind, wenn Sie auf „Fertigstellen“ klicken.
Als Nächstes werden neue Rubriken und Beschreibungen von %1 heruntergeladen.

Kreuzen Sie danach Ihre Lieblingsrubriken auf der Seite „Abonnements“ an und klicken Sie auf „Download starten“, um sie zu holen.

Viel Freude mit dem Programm! Rückmeldungen geben Sie über Hilfe → Rückmeldung.</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/setup_wizard.cpp" line="78"/>
        <source>Your settings will be saved when you click the &quot;Finish&quot; button.

Automatic updates are turned off for this installation, so no new features are downloaded now. Add your own with Add Bookmark, then tick your favorite features in the Subscriptions tab and press Start Download to fetch them.

Enjoy the program, and if you wish to leave feedback, use the Help-&gt;Feedback.</source>
        <translation>Ihre Einstellungen werden gespeichert, wenn Sie auf „Fertigstellen“ klicken.

Automatische Aktualisierungen sind für diese Installation abgeschaltet, daher werden jetzt keine neuen Rubriken heruntergeladen. Fügen Sie eigene mit „Lesezeichen hinzufügen“ hinzu, kreuzen Sie dann Ihre Lieblingsrubriken auf der Seite „Abonnements“ an und klicken Sie auf „Download starten“, um sie zu holen.

Viel Freude mit dem Programm! Rückmeldungen geben Sie über Hilfe → Rückmeldung.</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/setup_wizard.cpp" line="85"/>
        <source>Your settings will be saved when you click the &quot;Finish&quot; button.

No feature server is set (you can name one in the Preferences), so no new features are downloaded now. Add your own with Add Bookmark, then tick your favorite features in the Subscriptions tab and press Start Download to fetch them.

Enjoy the program, and if you wish to leave feedback, use the Help-&gt;Feedback.</source>
        <translation>Ihre Einstellungen werden gespeichert, wenn Sie auf „Fertigstellen“ klicken.

Es ist kein Rubrikenserver eingestellt (Sie können einen in den Einstellungen angeben), daher werden jetzt keine neuen Rubriken heruntergeladen. Fügen Sie eigene mit „Lesezeichen hinzufügen“ hinzu, kreuzen Sie dann Ihre Lieblingsrubriken auf der Seite „Abonnements“ an und klicken Sie auf „Download starten“, um sie zu holen.

Viel Freude mit dem Programm! Rückmeldungen geben Sie über Hilfe → Rückmeldung.</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/setup_wizard.cpp" line="106"/>
        <source>Initial</source>
        <translation>Beginn</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/setup_wizard.cpp" line="107"/>
        <source>Proxy</source>
        <translation>Proxy</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/setup_wizard.cpp" line="108"/>
        <source>Finished</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/setup_wizard.cpp" line="138"/>
        <source>Welcome to Pagewren!</source>
        <translation>Willkommen bei Pagewren!</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/setup_wizard.cpp" line="143"/>
        <source>This Wizard will  help you configure Pagewren for your computer.</source>
        <translation>Dieser Assistent hilft Ihnen, Pagewren für Ihren Rechner einzurichten.</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/setup_wizard.cpp" line="145"/>
        <source>What type of Connection are you running on to the internet?</source>
        <translation>Wie sind Sie mit dem Internet verbunden?</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/setup_wizard.cpp" line="158"/>
        <source>I would like Pagewren to automatically download new feature updates from the web.</source>
        <translation>Pagewren soll neue Rubriken automatisch aus dem Netz herunterladen.</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/setup_wizard.cpp" line="161"/>
        <source>I would like Pagewren to automatically start to download my favorite features upon startup.</source>
        <translation>Pagewren soll beim Start automatisch meine Lieblingsrubriken herunterladen.</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/setup_wizard.cpp" line="164"/>
        <source>I would like Pagewren to minimize to the Tray as an Icon .</source>
        <translation>Pagewren soll sich als Symbol in den Systemabschnitt minimieren.</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/setup_wizard.cpp" line="165"/>
        <location filename="../src/gui/maintenance/setup_wizard.cpp" line="207"/>
        <source>&amp;Next</source>
        <translation>&amp;Weiter</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/setup_wizard.cpp" line="189"/>
        <source>Do you require a proxy to connect to the internet?</source>
        <translation>Brauchen Sie einen Proxy, um ins Internet zu gelangen?</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/setup_wizard.cpp" line="190"/>
        <source>Get Proxy</source>
        <translation>Proxy übernehmen</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/setup_wizard.cpp" line="194"/>
        <source>Would you like me to automatically fill
in these values from the session&apos;s proxy setting?</source>
        <translation>Sollen diese Werte automatisch aus der
Proxy-Einstellung der Sitzung übernommen werden?</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/setup_wizard.cpp" line="203"/>
        <source>Yes, I use a Proxy for Connection</source>
        <translation>Ja, ich verwende für die Verbindung einen Proxy</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/setup_wizard.cpp" line="204"/>
        <source>Proxy requires basic authentication</source>
        <translation>Der Proxy verlangt Basic-Authentifizierung</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/setup_wizard.cpp" line="206"/>
        <location filename="../src/gui/maintenance/setup_wizard.cpp" line="238"/>
        <source>&amp;Back</source>
        <translation>&amp;Zurück</translation>
    </message>
    <message>
        <location filename="../src/gui/maintenance/setup_wizard.cpp" line="239"/>
        <source>&amp;Finish</source>
        <translation>&amp;Fertigstellen</translation>
    </message>
</context>
</TS>
