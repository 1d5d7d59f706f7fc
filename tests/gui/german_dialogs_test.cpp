// SPDX-License-Identifier: GPL-3.0-or-later
// The authoring and maintenance dialogs with the German catalogue loaded:
// they show German where the catalogue has it, no English text is left
// that the catalogue translates, nothing is clipped, access keys stay
// unique, and the catalogue keeps every placeholder and access key. Each
// view is saved as a picture in test-output/german_dialogs (with
// PAGEWREN_ROOT_SHOTS set, the whole X screen is saved there as well).
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

#include <memory>
#include <string>
#include <vector>

#include "core/app/error_log.h"
#include "core/authoring/wizard_content_type.h"
#include "core/exchange/feed_bookmark.h"
#include "core/maintenance/preferences.h"
#include "core/maintenance/setup_wizard.h"
#include "core/storage/schema.h"
#include "core/storage/tdm.h"
#include "gui/authoring/add_bookmark_wizard.h"
#include "gui/authoring/add_rss_dialog.h"
#include "gui/authoring/article_list_model.h"
#include "gui/authoring/article_pane.h"
#include "gui/authoring/capture_helper.h"
#include "gui/authoring/edit_feature_dialog.h"
#include "gui/authoring/export_dialog.h"
#include "gui/authoring/feed_options_dialog.h"
#include "gui/maintenance/disk_cleanup_dialog.h"
#include "gui/maintenance/preferences_dialog.h"
#include "gui/maintenance/setup_wizard.h"
#include "gui/maintenance/tip_window.h"
#include "gui/views/viewer_schemes.h"
#include "input_helpers.h"
#include "window_fixture.h"

namespace pw {

namespace {

using test::kToday;

// A text the view must show in German.
struct Expect {
    // Used only in failure messages and to check that the pair really differs; the view is never
    // searched for it.
    const char* english;
    // UTF-8, compared whole with a shown text, so the ampersand of an access key belongs in it:
    // "&Weiter" is found, "Weiter" is not.
    const char* german;
};

// Looks through all descendants by object name. qFatal ends the whole test program when nothing is
// found, so callers use the result without a null check.
template <typename T>
T* Child(QWidget* w, const char* name) {
    T* child = w->findChild<T*>(name);
    if (!child) qFatal("no control %s", name);
    return child;
}

// A control of `root`'s window that shows now.
bool Shows(const QWidget* w, const QWidget* root) {
    // The window test leaves out descendants that are windows of their own. isVisible is false for
    // controls on a tab or wizard page that is not in front, so each page has to be opened before
    // it is checked.
    return w->window() == root->window() && w->isVisible();
}

// Every text the view shows: caption, labels, buttons, tabs, list entries,
// hints and tool tips.
QStringList VisibleTexts(QWidget* root) {
    QStringList texts;
    // A pane inside the main window has no caption of its own, so only a real window adds its
    // title.
    if (root->isWindow()) texts << root->windowTitle();
    // findChildren gives the descendants and not `root` itself, so a tool tip set on `root` is not
    // read.
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!Shows(w, root)) continue;
        if (!w->toolTip().isEmpty()) texts << w->toolTip();
        if (auto* label = qobject_cast<QLabel*>(w)) texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) texts << button->text();
        // What is typed in the field is data, not interface text, so only the hint is taken.
        if (auto* edit = qobject_cast<QLineEdit*>(w)) texts << edit->placeholderText();
        // The entries are read from the closed box, so a missing translation far down the list is
        // found without opening it.
        if (auto* combo = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
        // The bar of a QTabWidget is one of its children, so this gives the captions of all its
        // shown tabs, also of those whose page is not in front.
        if (auto* bar = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < bar->count(); ++i)
                if (bar->isTabVisible(i)) texts << bar->tabText(i);
    }
    // A null QString equals an empty one, so this drops every empty text, such as that of a button
    // with only an icon.
    texts.removeAll(QString());
    return texts;
}

// Texts still in English that one of `contexts` translates.
QStringList EnglishLeft(QWidget* root, const QStringList& contexts) {
    // translate() hands back the source text when the context does not know it. So "&Next" on view
    // gives "&Weiter", which differs and is a fault, while "&Weiter" is no source text, comes back
    // as it is and passes. A word that is the same in both languages passes too.
    QStringList faults;
    for (const QString& text : VisibleTexts(root)) {
        const QByteArray source = text.toUtf8();
        for (const QString& context : contexts) {
            // Holds the bytes while translate() reads them through the pointer.
            const QByteArray ctx = context.toUtf8();
            const QString german = QCoreApplication::translate(ctx.constData(), source.constData());
            if (german != text) {
                faults << "still English: \"" + text + "\"";
                // One fault for each text is enough, even if several contexts translate it.
                break;
            }
        }
    }
    return faults;
}

// Controls narrower (or, wrapped, lower) than their text needs.
QStringList Clipped(QWidget* root) {
    QStringList faults;
    // Adds one message; the object name at its end tells which control is meant when two show the
    // same text.
    auto fault = [&](QWidget* w, const QString& text, int need, int has) {
        faults << QString("clipped: \"%1\" needs %2 px, has %3").arg(text).arg(need).arg(has) +
                      " (" + w->objectName() + ")";
    };
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!Shows(w, root)) continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // A label set to give way shows what fits, by design.
            if (label->text().isEmpty() ||
                label->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored)
                continue;
            // A wrapped label keeps its width and grows downwards, so its height is compared: text
            // that needs 45 px at this width in a label 30 px high is a fault. A label that does
            // not wrap is measured by its width below.
            if (label->wordWrap()) {
                const int need = label->heightForWidth(label->width());
                if (need > label->height()) fault(label, label->text(), need, label->height());
            } else if (label->sizeHint().width() > label->width()) {
                fault(label, label->text(), label->sizeHint().width(), label->width());
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            // Check boxes and radio buttons are QAbstractButtons as well, so they are measured
            // here. A button without text has nothing to clip.
            if (!button->text().isEmpty() && button->sizeHint().width() > button->width())
                fault(button, button->text(), button->sizeHint().width(), button->width());
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // The message names the current entry, although the width asked for may come from a
            // longer one in the list.
            if (combo->sizeHint().width() > combo->width())
                fault(combo, combo->currentText(), combo->sizeHint().width(), combo->width());
        } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
            // A tab bar with too little room may scroll or shorten its captions instead of
            // growing, so its whole width is compared rather than each tab.
            if (bar->sizeHint().width() > bar->width())
                fault(bar, "tabs", bar->sizeHint().width(), bar->width());
        }
    }
    return faults;
}

// Gives the character after the first single ampersand in lower case, or a null QChar if there is
// none: "U&nread only" gives n, "Title && Author" gives null.
QChar AccessKey(const QString& text) {
    // Stops one short of the end because text[i + 1] is read; an ampersand at the very end is
    // therefore no access key.
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] != '&') return text[i + 1].toLower();
        // Steps over the second half of "&&", which stands for a plain ampersand. Without this it
        // would be taken as the mark of the next character.
        ++i;
    }
    return {};
}

// Access keys that two controls of the view share.
QStringList SharedAccessKeys(QWidget* root) {
    // The first text to claim a key keeps it, and each later one is reported against it, so three
    // controls with the same key give two faults.
    QHash<QChar, QString> owners;
    QStringList faults;
    auto take = [&](const QString& text) {
        const QChar key = AccessKey(text);
        if (key.isNull()) return;
        if (owners.contains(key))
            faults << "access key " + QString(key) + " of \"" + text + "\" and \"" + owners[key] +
                          "\"";
        else
            owners.insert(key, text);
    };
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!Shows(w, root)) continue;
        // In a QLabel the ampersand marks an access key only when a buddy is set to receive the
        // focus.
        if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy()) take(label->text());
        // Disabled buttons count too, since Shows() asks only for visibility and they may be
        // enabled later.
        if (auto* button = qobject_cast<QAbstractButton*>(w)) take(button->text());
        if (auto* bar = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < bar->count(); ++i)
                if (bar->isTabVisible(i)) take(bar->tabText(i));
    }
    return faults;
}

// Numbered placeholders, %n, and the single ampersands of access keys.
QStringList Marks(const QString& text) {
    // "&&" stands before "&" in the pattern, so a doubled ampersand is found as one mark and not
    // as two access keys.
    static const QRegularExpression marks(QStringLiteral("%[0-9n]|&&|&"));
    QStringList found;
    for (auto it = marks.globalMatch(text); it.hasNext();) found << it.next().captured();
    // Sorted because German may put the placeholders in another order: "%1 of %2" and "%2: %1"
    // both give %1, %2. Repeated marks stay in the list, so their number must agree as well.
    found.sort();
    return found;
}

}  // namespace

// Qt Test runs initTestCase first, then the other private slots in the order they are declared,
// and cleanupTestCase last. The helpers above the slots are not run as tests. The slots share the
// translator, the database and the log, so one that changes shared state has to put it back for
// those after it.
class GermanDialogsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::WindowHome> home_;
    // Declared before dm_, which is built with it, so it exists first and is destroyed later.
    GlobalSettings settings_;
    std::unique_ptr<TDM> dm_;
    std::unique_ptr<ErrorLog> log_;
    // installTranslator() does not take ownership, so the translator is a member and lives through
    // all the slots.
    QTranslator german_;
    // The feed saved by initTestCase, on which singlePageDialogs opens the edit dialog.
    int32_t feedId_ = 0;

    // Checks one view of a dialog (or of a pane of the main window) and
    // saves its picture.
    void CheckView(QWidget* window, const QString& label, const QStringList& contexts,
                   std::initializer_list<Expect> expected) {
        // Faults are gathered and judged at the very end. A failing check returns at once, so
        // checking one by one would show only the first fault and save no picture.
        QStringList faults;
        const QStringList texts = VisibleTexts(window);
        for (const Expect& e : expected) {
            const QString german = QString::fromUtf8(e.german);
            // Guards the table itself: a pair with the same words on both sides would be found in
            // an untranslated view too and prove nothing.
            QVERIFY2(german != QString::fromUtf8(e.english), e.german);
            if (!texts.contains(german))
                faults << "not shown: \"" + german + "\" for \"" + e.english + "\"";
        }
        // The contexts limit only the search for leftover English; clipping and access keys are
        // checked on every visible control.
        faults << EnglishLeft(window, contexts) << Clipped(window) << SharedAccessKeys(window);

        // The folder is joined to the macro at compile time, so PAGEWREN_BINARY_DIR has to be a
        // string literal.
        const QString folder = PAGEWREN_BINARY_DIR "/test-output/german_dialogs";
        QDir().mkpath(folder);
        QString file = label;
        // "add bookmark start" becomes add_bookmark_start. Two views whose labels give the same
        // name would overwrite each other's picture.
        file.replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
        // grab() paints the widget itself into a picture, so windows lying over it do not show.
        QVERIFY(window->grab().save(folder + "/" + file + ".png"));
        const QByteArray rootShots = qgetenv("PAGEWREN_ROOT_SHOTS");
        if (!rootShots.isEmpty()) {
            // The X server shows the view once it has been painted there.
            QTest::qWait(300);
            QDir().mkpath(QString::fromLocal8Bit(rootShots));
            // Runs ImageMagick's import and waits for it to end, so the view stays in place while
            // the screen is read. Its result does not count towards the test.
            QProcess::execute("import", {"-window", "root",
                                         QString::fromLocal8Bit(rootShots) + "/" + file + ".png"});
        }

        for (const QString& f : faults) qWarning("%s: %s", qPrintable(label), qPrintable(f));
        QVERIFY2(faults.isEmpty(), qPrintable(label + ": faults listed above"));
    }

    // Sizes, visibility and mouse clicks mean something only once the window is laid out and on
    // the screen, so each view is shown through here before it is checked.
    static void Show(QWidget* w) {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }

    static void Click(QWidget* window, const char* name) {
        auto* b = Child<QPushButton>(window, name);
        // Checked before the click, so a button that cannot be pressed is reported by name here
        // and not later as a page that did not change.
        QVERIFY2(b->isEnabled() && b->isVisible(), name);
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // Picks an entry with the arrow keys, as a user would: from 4 to 1 takes three presses of Up.
    // `index` has to be an entry the keys can reach, because the loops end only when it is
    // current.
    static void Choose(QWidget* window, const char* name, int index) {
        auto* box = Child<QComboBox>(window, name);
        box->setFocus();
        while (box->currentIndex() < index) QTest::keyClick(box, Qt::Key_Down);
        while (box->currentIndex() > index) QTest::keyClick(box, Qt::Key_Up);
    }

    // Every entry of a list the core names differs from the core's English:
    // the catalogue knows them all.
    static void ListTranslated(QWidget* window, const char* name,
                               const std::vector<std::string>& english) {
        auto* box = Child<QComboBox>(window, name);
        // Has to hold before the loop, which uses the box's index in `english`; both lists are
        // expected in the same order.
        QCOMPARE(box->count(), int(english.size()));
        // An entry whose German equals its English would fail here, so only lists without such
        // words can be passed.
        for (int i = 0; i < box->count(); ++i)
            QVERIFY2(box->itemText(i) != QString::fromStdString(english[size_t(i)]),
                     english[size_t(i)].c_str());
    }

  private slots:
    void initTestCase() {
        // Loaded and installed before any slot builds a dialog, so that texts set in a constructor
        // are German already.
        QVERIFY2(german_.load(PAGEWREN_GERMAN_QM), PAGEWREN_GERMAN_QM);
        QVERIFY(QCoreApplication::installTranslator(&german_));
        // Built before the database, whose Data folder lies inside this home.
        home_ = std::make_unique<test::WindowHome>();
        dm_ = std::make_unique<TDM>(home_->home.Path() + "Data/", settings_);
        log_ = std::make_unique<ErrorLog>("");
        Content_Info feed = NewFeedBookmark("News", "http://127.0.0.1:9/feed", kToday);
        dm_->SaveContent(feed);
        // Read only after SaveContent has been given the feed.
        feedId_ = feed.id;
    }
    // The reverse of the order in initTestCase: the database goes before the home that holds its
    // folder.
    void cleanupTestCase() {
        log_.reset();
        dm_.reset();
        home_.reset();
    }

    // The catalogue itself: every entry translated, with the placeholders
    // and access keys of its source, and the counted entry in both forms.
    void catalogueKeepsPlaceholdersAndAccessKeys() {
        // Reads the .ts source and not the loaded .qm, because the marks for unfinished and
        // dropped entries stand only there.
        QFile file(PAGEWREN_GERMAN_TS);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        // Both keep the last value read. In a .ts file the name comes before the messages of its
        // context and the source before its translation, so they belong to the translation met
        // next.
        QString context, source;
        QStringList faults;
        // Counts forms, not messages: a counted entry with singular and plural adds two.
        int entries = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement()) continue;
            if (xml.name() == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (xml.name() == QLatin1String("source")) {
                // A line end the source keeps as a CR stands as <byte value="xd"/>.
                source = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (xml.name() == QLatin1String("translation")) {
                const QString where = context + " \"" + source + "\"";
                const QStringView type = xml.attributes().value("type");
                // Only noted here; the entry still goes through the checks below, so one without
                // text is reported as empty as well.
                if (type == QLatin1String("unfinished")) faults << "unfinished: " + where;
                // Entries whose source is gone are not shown.
                const bool gone = !type.isEmpty() && type != QLatin1String("unfinished");
                // Holds the text of a plain entry. For a counted entry it gathers just the white
                // space between the forms and is not used.
                QString text;
                QStringList forms;
                // Reads on to the closing tag by hand, because readElementText would not keep the
                // numerusform elements apart.
                while (!xml.atEnd() &&
                       !(xml.isEndElement() && xml.name() == QLatin1String("translation"))) {
                    xml.readNext();
                    if (xml.isCharacters()) text += xml.text();
                    if (xml.isStartElement() && xml.name() == QLatin1String("numerusform"))
                        forms << xml.readElementText();
                }
                // Left out only after its body has been read, so the reader stands at the closing
                // tag when the outer loop goes on.
                if (gone) continue;
                // A plain entry is treated as a counted one with a single form, so the same checks
                // serve both.
                if (forms.isEmpty()) forms << text;
                for (const QString& form : forms) {
                    ++entries;
                    if (form.isEmpty()) faults << "empty: " + where;
                    // Each form is compared by itself, so a singular that spells out "one" in
                    // place of %n is reported. The letter of the access key may change: "&Up to:"
                    // and "&Bis zu:" both have one ampersand.
                    if (Marks(form) != Marks(source))
                        faults << "marks differ: " + where + " -> \"" + form + "\"";
                }
            }
        }
        // atEnd() is also true after a parse error, so a broken file ends the loop quietly and has
        // to be noticed here.
        QVERIFY2(!xml.hasError(),
                 qPrintable(xml.errorString() + " at line " + QString::number(xml.lineNumber())));
        // Without this a file with no translations at all would pass, having no faults.
        QVERIFY(entries > 0);
        for (const QString& f : faults) qWarning("%s", qPrintable(f));
        QVERIFY2(faults.isEmpty(), "catalogue faults listed above");

        struct Counted {
            int n;
            const char* german;
        };
        // 1 takes the singular and 2 the plural. 21 shows that German uses the singular for 1
        // alone and not for each number ending in 1, as some languages do.
        for (const Counted& c : {Counted{1, "Das Skript hat 1 Eintrag geholt."},
                                 Counted{2, "Das Skript hat 2 Einträge geholt."},
                                 Counted{21, "Das Skript hat 21 Einträge geholt."}})
            QCOMPARE(QCoreApplication::translate("pw::TAddFeature", "The script fetched %n items.",
                                                 nullptr, c.n),
                     QString::fromUtf8(c.german));
    }

    // The wizard's pages as its buttons reach them.
    void addBookmarkWizard() {
        TAddFeature wizard(*dm_, *log_);
        Show(&wizard);
        // EnglishLeft looks only in the contexts named here, so a class that adds texts of its own
        // to the wizard needs its context in this list.
        const QStringList contexts{"pw::TAddFeature", "gui_text"};
        CheckView(&wizard, "add bookmark start", contexts,
                  {{"Add Bookmark Wizard", "Lesezeichen-Assistent"},
                   {"&Next", "&Weiter"},
                   {"Yes, Automatic is easier!", "Ja, automatisch ist einfacher!"},
                   {"Parsed Text", "Ausgeschnittener Text"},
                   {"Cancel", "Abbrechen"}});
        ListTranslated(&wizard, "ContentType", ContentTypeNames());

        // Each content page, and Back to the start; the object page goes on.
        struct Page {
            // Position of the entry in the ContentType box.
            int type;
            // Also gives the picture its file name, so it has to be unique.
            const char* label;
            Expect expected;
            // The button that leads back to the start page, which differs from page to page. Null
            // leaves the page open, so that entry must be the last: the next round needs the start
            // page with its box and NextButton.
            const char* back;
        };
        for (const Page& p :
             {Page{4,
                   "add bookmark text",
                   {"Ignore everything before:", "Alles ignorieren vor:"},
                   "BackButton"},
              Page{1, "add bookmark image", {"Disabled", "Ausgeschaltet"}, "Button3"},
              Page{6,
                   "add bookmark parsed image",
                   {"Look for an Image that Matches:", "Nach einem Bild suchen, passend zu:"},
                   "Button9"},
              Page{3, "add bookmark object", {"Object", "Objekt"}, nullptr}}) {
            Choose(&wizard, "ContentType", p.type);
            Click(&wizard, "NextButton");
            CheckView(&wizard, p.label, contexts, {p.expected, {"&Back", "&Zurück"}});
            if (p.back) Click(&wizard, p.back);
        }
        // Goes on from the object page, which the last round of the loop left open.
        test::Type(Child<QLineEdit>(&wizard, "ObjURLEdit"), "http://127.0.0.1:9/a.swf");
        Click(&wizard, "NextFromObject");
        // The pair is written with "&&" because a control hands back its text as it was set,
        // although it shows a single ampersand.
        CheckView(&wizard, "add bookmark title", contexts,
                  {{"Title && Author", "Titel && Autor"},
                   {"Please type in the Title of this new Bookmark:",
                    "Bitte geben Sie den Titel des neuen Lesezeichens ein:"}});
        test::Type(Child<QLineEdit>(&wizard, "TitleEdit"), "Animation");
        Click(&wizard, "TitleNext");
        CheckView(&wizard, "add bookmark dates", contexts,
                  {{"Dates", "Tage"}, {"Tues", "Di"}, {"Random", "Zufällig"}});
        Click(&wizard, "NextFromDate");
        CheckView(&wizard, "add bookmark counters", contexts,
                  {{"Counter increments even if failed to download content.",
                    "Zähler auch erhöhen, wenn das Herunterladen fehlschlägt."}});
        Click(&wizard, "CounterNext");
        CheckView(&wizard, "add bookmark script", contexts,
                  {{"&Save", "&Speichern"}, {"&Test", "&Testen"}, {"Script", "Skript"}});
    }

    void preferences() {
        // Settings of its own, so whatever the dialog does to them does not reach settings_ and
        // the other slots.
        GlobalSettings s;
        test::ScriptedAnswers answers;
        TGeneralSettings prefs(s, answers, QString::fromStdString(home_->home.Path()));
        Show(&prefs);
        // The proxy group has its own context and is searched for in the setup wizard as well, so
        // a change to its texts affects both tests.
        const QStringList contexts{"pw::TGeneralSettings", "pw::ProxyGroup", "gui_text"};
        auto* pages = Child<QTabWidget>(&prefs, "SettingsControl");
        struct Page {
            const char* label;
            std::initializer_list<Expect> expected;
        };
        // views[i] belongs to tab i. A new tab needs an entry at the same place, or the loop below
        // would read past the end of the array.
        const Page views[] = {
            {"preferences general",
             {{"Preferences", "Einstellungen"},
              {"&General", "All&gemein"},
              {"&Accept", "&Übernehmen"},
              {"&Cancel", "&Abbrechen"},
              {"Use Transitions", "Übergänge verwenden"},
              {"&Reset Windows", "Fenster &zurücksetzen"}}},
            {"preferences paths",
             {{"Browse...", "Durchsuchen …"}, {"Feature Path:", "Pfad für Inhalte:"}}},
            {"preferences proxy",
             {{"Password:", "Passwort:"},
              {"Use a Proxy for Connection", "Für die Verbindung einen Proxy verwenden"}}},
            {"preferences rss", {{"minutes.", "Minuten."}, {"RSS Feeds", "RSS-Feeds"}}},
        };
        for (int i = 0; i < pages->count(); ++i) {
            // Controls on the other tabs do not count as visible, so every tab is brought to the
            // front before its view is checked.
            test::ClickTab(pages, i);
            QTRY_COMPARE(pages->currentIndex(), i);
            CheckView(&prefs, views[i].label, contexts, views[i].expected);
        }
        test::ClickTab(pages, 0);
        ListTranslated(
            &prefs, "TransitionName",
            std::vector<std::string>(std::begin(kTransitionNames), std::end(kTransitionNames)));
    }

    // The first run goes through its pages with Next only.
    void setupWizard() {
        // A switch shared by the whole program, set before the wizard is built and put back near
        // the end of the slot.
        AutoUpdateAllowed() = true;
        GlobalSettings s;
        test::ScriptedAnswers answers;
        TSetupWizard wizard(s, answers, "http://127.0.0.1:9");
        Show(&wizard);
        const QStringList contexts{"pw::TSetupWizard", "pw::ProxyGroup", "gui_text"};
        CheckView(&wizard, "setup wizard initial", contexts,
                  {{"Setup Wizard", "Einrichtungsassistent"},
                   {"Welcome to Pagewren!", "Willkommen bei Pagewren!"},
                   {"&Next", "&Weiter"},
                   {"Initial", "Beginn"}});
        ListTranslated(&wizard, "ConnectionType", ConnectionTypeNames());
        Click(&wizard, "NextButton");
        CheckView(&wizard, "setup wizard proxy", contexts,
                  {{"Get Proxy", "Proxy übernehmen"},
                   {"&Back", "&Zurück"},
                   {"Username:", "Benutzername:"}});
        // Get Proxy without a proxy in the session says so in German.
        wizard.ProxySetting = [] { return std::string(); };
        Click(&wizard, "GetProxy");
        QCOMPARE(Child<QLabel>(&wizard, "ProxyNotice")->text(),
                 QString("Für diese Sitzung ist kein Proxy gesetzt (https_proxy oder http_proxy), "
                         "daher wurde nichts eingetragen."));
        // Names are looked up inside one window: this Button9 leads on to the finish page, while
        // the one in the bookmark wizard leads back.
        Click(&wizard, "Button9");
        CheckView(&wizard, "setup wizard finished", contexts, {{"&Finish", "&Fertigstellen"}});
        // The finish text names the button by its German caption.
        const QString finish = Child<QLabel>(&wizard, "FinishLabel")->text().remove(QChar(0x2060));
        // Put back before the check below, which leaves the slot at once if it fails.
        AutoUpdateAllowed() = false;
        // The invisible word joiner, U+2060, was taken out above, since one inside the address or
        // the caption would keep contains() from finding them.
        QVERIFY2(finish.contains("„Fertigstellen“") && finish.contains("http://127.0.0.1:9"),
                 qPrintable(finish));
    }

    // Without the catalogue the finish page says what the core says, for
    // each way the first run can go on and for a later run.
    void finishTextIsTheCoresInEnglish() {
        // Removed before the wizards are built, so that they take the English texts of the source.
        QVERIFY(QCoreApplication::removeTranslator(&german_));
        struct Case {
            bool ranWizard;
            const char* site;
            bool updates;
            // Which way of going on the case should lead to. It is passed to the core's function
            // only; the wizard has to come to the same one from its settings and the site.
            FirstRunNext next;
        };
        // Three first runs, one for each value of `next` used here, and then a later run with
        // RanWizard set.
        for (const Case& c : {Case{false, "http://127.0.0.1:9", true, FirstRunNext::UpdateCheck},
                              Case{false, "", true, FirstRunNext::NoServer},
                              Case{false, "http://127.0.0.1:9", false, FirstRunNext::UpdatesOff},
                              Case{true, "http://127.0.0.1:9", true, FirstRunNext::UpdateCheck}}) {
            // Set anew in each round, before the constructor, so no case inherits the value of the
            // one before.
            AutoUpdateAllowed() = c.updates;
            GlobalSettings s;
            s.RanWizard = c.ranWizard;
            test::ScriptedAnswers answers;
            TSetupWizard wizard(s, answers, c.site);
            // The label is read without showing the wizard, so its text has to be in place once
            // the constructor is done.
            QCOMPARE(Child<QLabel>(&wizard, "FinishLabel")->text().remove(QChar(0x2060)),
                     QString::fromStdString(SetupWizardFinishText(c.ranWizard, c.site, c.next)));
        }
        AutoUpdateAllowed() = false;
        // The slots that follow expect German again.
        QVERIFY(QCoreApplication::installTranslator(&german_));
    }

    // Dialogs of one page each.
    void singlePageDialogs() {
        // Shared by the blocks below. The cleanup block compares the whole list of questions, so
        // it has to stay ahead of any block that might add one.
        test::ScriptedAnswers answers;
        {
            TDiskCleanupForm cleanup(*dm_, answers, nullptr);
            Show(&cleanup);
            // No pair is expected here, but leftover English, clipping and access keys are still
            // checked.
            CheckView(&cleanup, "disk cleanup", {"pw::TDiskCleanupForm", "gui_text"}, {});
            // Too few days, corrected when the field is left, with a German notice.
            auto* days = Child<QLineEdit>(&cleanup, "OlderDays");
            test::Type(days, "0");
            QTest::keyClick(days, Qt::Key_Tab);
            QCOMPARE(answers.asked, std::vector<std::string>{
                                        "Korrigiert: Das Alter muss mindestens 1 Tag betragen."});
        }
        {
            auto* tip = new TTipOfTheDay(*dm_, nullptr);
            Show(tip);
            CheckView(tip, "tip of the day", {"pw::TTipOfTheDay", "gui_text"}, {});
            // A tip the database was given shows in German; each of them
            // has its German text.
            const QString shown = Child<QPlainTextEdit>(tip, "TipMemo")->toPlainText();
            // The loop does not stop at the tip on view, so that every tip is checked for a
            // translation.
            bool seeded = false;
            for (const std::string& english : SeedTips()) {
                const QString german =
                    QCoreApplication::translate("pw::TTipOfTheDay", english.c_str());
                QVERIFY2(german != QString::fromStdString(english), english.c_str());
                seeded = seeded || shown == german;
            }
            QVERIFY2(seeded, qPrintable(shown));
            tip->close();
        }
        {
            auto* edit = new EditFeatureDialog(*dm_, false, nullptr);
            // The feed is loaded before the dialog is shown, so the view that is checked is a
            // filled one.
            QVERIFY(edit->Open(feedId_));
            Show(edit);
            CheckView(edit, "edit feature",
                      {"pw::EditFeatureDialog", "pw::FeedRulesEditor", "gui_text"},
                      {{"Tues", "Di"}, {"Thur", "Do"}, {"Random", "Zufällig"}});
            edit->close();
        }
        {
            AddRssDialog rss(*dm_);
            Show(&rss);
            CheckView(&rss, "add rss feed", {"pw::AddRssDialog", "gui_text"}, {});
        }
        {
            FeedOptionsDialog options("News", FeedOptions{}, nullptr);
            Show(&options);
            CheckView(&options, "enclosure options", {"pw::FeedOptionsDialog", "gui_text"},
                      {{"Enclosure Options", "Anhang-Optionen"},
                       {"&Up to:", "&Bis zu:"},
                       {"&Download new enclosures automatically",
                        "Neue Anhänge automatisch &herunterladen"}});
        }
        {
            ExportDialog exporter(*dm_, answers);
            Show(&exporter);
            CheckView(&exporter, "export", {"pw::ExportDialog", "gui_text"},
                      {{"Export Bookmarks", "Lesezeichen exportieren"},
                       {"&Export", "&Exportieren"},
                       {"&Cancel", "&Abbrechen"}});
        }
        {
            TCaptureForm capture;
            Show(&capture);
            CheckView(&capture, "capture helper", {"pw::TCaptureForm", "gui_text"},
                      {{"Capture Feature Helper", "Erfassungshelfer"},
                       {"Capture", "Erfassen"},
                       {"Use Date:", "Datum verwenden:"},
                       {"Web Mode", "Webmodus"}});
            // The German start page names the button and the menu entry as
            // the form shows them.
            QFile page(":/html/capture.de.htm");
            // The page is read from the resources built into the program, not from the disk.
            QVERIFY(page.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(page.readAll());
            // The menu entry loses its ampersand because the page gives the plain caption. The
            // quotation marks and the bold tags are part of the search, so a new caption or other
            // markup has to be changed in the page and here together.
            for (const QString& caption :
                 {Child<QPushButton>(&capture, "PickItemsButton")->text(),
                  capture.findChild<QAction*>("CaptureItem1")->text().remove('&')})
                QVERIFY2(html.contains("„<b>" + caption + "</b>“"), qPrintable(caption));
        }
    }

    // The article pane of the main window, with its question.
    void articlePane() {
        // A home of its own for the main window, so this slot sees none of the data in home_ and
        // dm_.
        test::WindowHome home;
        TPWMainScreen& w = home.Open();
        Content_Info feed = NewFeedBookmark("News", "http://127.0.0.1:9/feed", kToday);
        w.Dm().SaveContent(feed);
        // A fixed size keeps the clipping check from depending on the window's default size.
        w.setGeometry(0, 0, 1280, 800);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.FillSubscriptionTree();
        ArticlePane& pane = w.Articles();
        // The pane may get its place only after some events, and without a height its measurements
        // would mean nothing.
        QTRY_VERIFY(pane.isVisible() && pane.height() > 0);
        // Only the pane is handed over, so faults elsewhere in the main window do not count here.
        CheckView(&pane, "article pane", {"pw::ArticlePane", "pw::ArticleListModel"},
                  {{"All feeds", "Alle Feeds"},
                   {"U&nread only", "Nur &ungelesene"},
                   {"Mark All &Read", "Alle als &gelesen markieren"}});
        struct Column {
            int column;
            const char* german;
        };
        // Column headers are painted by the view and are not labels, so VisibleTexts cannot see
        // them; the model is asked directly.
        for (const Column& c : {Column{ArticleListModel::TitleColumn, "Titel"},
                                Column{ArticleListModel::FeedColumn, "Feed"},
                                Column{ArticleListModel::DateColumn, "Datum"}})
            QCOMPARE(pane.Model()->headerData(c.column, Qt::Horizontal, Qt::DisplayRole).toString(),
                     QString::fromUtf8(c.german));
        // Set before the click, because the question comes up while the click is handled. The
        // comparison below takes the whole list, so exactly one question may be asked.
        home.answers.answers = {Answer::No};
        QTest::mouseClick(Child<QPushButton>(&pane, "MarkAllReadButton"), Qt::LeftButton);
        QCOMPARE(
            home.answers.asked,
            std::vector<std::string>{
                "Alle als gelesen markieren: Alle Artikel aller Feeds als gelesen markieren?"});
    }
};

}  // namespace pw

// Written out instead of using QTEST_MAIN because two steps have to come before the application
// object.
int main(int argc, char** argv) {
    pw::RegisterViewerSchemes();
    // Qt takes this attribute into account only if it is set before the QApplication is created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    pw::GermanDialogsTest test;
    // The result is the exit code: zero only if every slot passed.
    return QTest::qExec(&test, argc, argv);
}

#include "german_dialogs_test.moc"
