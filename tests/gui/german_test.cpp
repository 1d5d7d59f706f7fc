// SPDX-License-Identifier: GPL-3.0-or-later
// The window for a German user: started under LANG=de_DE.UTF-8 with the
// catalogues loaded as the program loads them, its menus, tool bar, boxes,
// about box, Find, status bar, tutorial and calendar speak German, every
// menu's access letters stay unique, and no text is cut off. Screenshots go
// to test-output/german (or, with PAGEWREN_SHOTS, whole screens there).
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWebEngineView>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "core/storage/tdm.h"
#include "core/views/tutorial_tour.h"
#include "gui/shell/qt_main_thread.h"
#include "gui/shell/qt_values.h"
#include "gui/shell/texts.h"
#include "gui/shell/translations.h"
#include "gui/views/find_dialog.h"
#include "gui/views/viewer_schemes.h"
#include "gui/widgets/auto_kill_box.h"
#include "gui/window/about_box.h"
#include "gui/window/commands.h"
#include "gui/window/run_presenter.h"
#include "gui/window/tutorial.h"
#include "support/bookmarks.h"
#include "window_fixture.h"

namespace pw {

namespace {

// Starts its own program file again under a German environment, loads the translations and then
// reads the live widgets, comparing what they show with fixed German texts. The same binary also
// serves as a child process: with --print-language it reports which catalogue was picked and ends
// before any test runs. The window tests build a main window through OpenShown, find widgets by
// object name and drive them with simulated keys and clicks. Waiting is done by pumping the event
// loop, since pages, menus and dialogs appear asynchronously. The environment must be settled
// before the application object exists, and the translations before the first window.
constexpr int kBound = 20000;
// Translation context of the command captions. With another context the lookups return their
// source text, and the check for more than 10 translated texts fails.
constexpr const char* kCommands = "pw::CommandRegistry";

// A text without a translation comes back unchanged, so comparing the result with the source tells
// whether the catalogue has a different text for it.
QString Shown(const char* context, const char* source) {
    return QCoreApplication::translate(context, source);
}

// The access letter of a caption ("Ein&träge" -> 't'), or 0.
QChar AccessLetter(const QString& caption) {
    // Stopping one short of the end keeps caption[i + 1] in range: a trailing "&" names no letter,
    // and an empty caption skips the loop.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        // "&&" is a literal ampersand, so both characters are passed over: "A && &B" gives 'b',
        // not '&'.
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        // Lower case makes "&Datei" and "&drucken" collide on 'd', as they do on the keyboard.
        return caption[i + 1].toLower();
    }
    return {};
}

// A label, button or tab caption that does not fit the room it was given.
QStringList CutTexts(QWidget* top) {
    // Looks at QLabel and QPushButton children and returns the offending captions rather than a
    // flag, so that a failed comparison with an empty list prints them. The tab bars are measured
    // in the tests themselves.
    QStringList cut;
    for (auto* label : top->findChildren<QLabel*>()) {
        // Hidden widgets may not have been laid out yet, and a wrapping label can grow downwards,
        // so their width says nothing about cut text.
        if (!label->isVisible() || label->wordWrap() || label->text().isEmpty()) continue;
        // A label 80 pixels wide whose minimum hint is 96 is reported; equal widths count as
        // fitting.
        if (label->width() < label->minimumSizeHint().width()) cut << label->text();
    }
    for (auto* button : top->findChildren<QPushButton*>())
        if (button->isVisible() && button->width() < button->minimumSizeHint().width())
            cut << button->text();
    return cut;
}

QString ShotFolder() {
    // The two parts are joined as adjacent string literals, so PAGEWREN_BINARY_DIR must expand to
    // a literal.
    QString folder = PAGEWREN_BINARY_DIR "/test-output/german";
    // Creates missing parent folders too and succeeds when the folder is already there, so it can
    // run before each picture.
    QDir().mkpath(folder);
    return folder;
}

// The widget's picture, or with PAGEWREN_SHOTS the whole screen.
void Shot(QWidget& w, const QString& name) {
    // The variable is both the switch and the target folder, which is used as it stands and not
    // created here.
    const QString screens = qEnvironmentVariable("PAGEWREN_SHOTS");
    if (!screens.isEmpty()) {
        QTest::qWait(3000);  // the web view paints in its own time
        // Blocks until the ImageMagick tool has ended, so the window cannot change under the
        // picture.
        QProcess::execute("import", {"-window", "root", screens + "/" + name});
        return;
    }
    // QVERIFY returns from this helper only: a failed save marks the test as failed, but the
    // calling test goes on.
    QVERIFY(w.grab().save(ShotFolder() + "/" + name));
}

QVariant Js(QWebEngineView* view, const QString& script) {
    // Shared with the callback by value, because the answer may arrive after the wait has timed
    // out and this function has returned; a reference to a local would dangle then.
    auto answer = std::make_shared<std::pair<bool, QVariant>>();
    view->page()->runJavaScript(script, [answer](const QVariant& v) { *answer = {true, v}; });
    // The script runs in another process and its answer comes through the event loop, so the loop
    // is pumped here. On a timeout the marker text is returned and shows up in the caller's failed
    // comparison.
    if (!WaitPumping([&] { return answer->first; }, kBound)) return QString("<no answer>");
    return answer->second;
}

TPWMainScreen& OpenShown(test::WindowHome& home) {
    // The settings are changed before Open() creates the window, with the wizard marked as run and
    // the tip switched off, so that the tests meet the main window alone.
    home.PresetSettings([](GlobalSettings& s, WindowPlacement&) {
        s.RanWizard = true;
        s.ShowTip = false;
    });
    TPWMainScreen& w = home.Open();
    w.show();
    // The result is dropped because QVERIFY contains a plain return, which does not fit a function
    // returning a reference. Tests that send keys wait for the active window themselves.
    [[maybe_unused]] bool exposed = QTest::qWaitForWindowExposed(&w);
    return w;
}

}  // namespace

// QTest runs the private slots in the order declared, and the slot ending in _data supplies the
// rows for its namesake. There is no init or cleanup: a test that needs a window makes its own
// WindowHome, so no window state passes from one to the next.
class GermanTest : public QObject {
    Q_OBJECT
  private slots:
    // The catalogue comes by the interface languages: LANGUAGE before LANG,
    // English wherever it comes before German. Each row is a start of this
    // program file of its own, as the system locale is read once.
    void theCatalogueFollowsLanguageAndLang_data() {
        // The column names and types must match the QFETCH lines of the test, which look them up
        // at run time.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("loaded");
        QTest::newRow("LANG German") << ""
                                     << "de_DE.UTF-8"
                                     << "de";
        // The region does not matter: de_AT expects the same "de" as de_DE.
        QTest::newRow("LANG Austrian") << ""
                                       << "de_AT.UTF-8"
                                       << "de";
        QTest::newRow("LANGUAGE German over LANG English") << "de"
                                                           << "en_US.UTF-8"
                                                           << "de";
        QTest::newRow("LANGUAGE English first") << "en_GB:de"
                                                << "de_DE.UTF-8"
                                                << "";
        // A language without a catalogue is passed over and the search goes on: "fr:de" skips fr
        // and ends at de.
        QTest::newRow("LANGUAGE French, then German") << "fr:de"
                                                      << "fr_FR.UTF-8"
                                                      << "de";
        QTest::newRow("French only") << ""
                                     << "fr_FR.UTF-8"
                                     << "";
        QTest::newRow("no locale") << ""
                                   << "C"
                                   << "";
    }
    void theCatalogueFollowsLanguageAndLang() {
        QFETCH(QString, language);
        QFETCH(QString, lang);
        QFETCH(QString, loaded);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child inherits this process's environment, where these names would outrank LANG and
        // hide what the row sets.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}) env.remove(name);
        if (!language.isEmpty()) env.insert("LANGUAGE", language);
        env.insert("LANG", lang);
        // Lets the child create its application object without a display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(env);
        // The flag also keeps main from starting itself again under German, which would overwrite
        // the row's LANG.
        child.start(QCoreApplication::applicationFilePath(), {"--print-language"});
        // False both when the child could not start and when it outlasts the limit.
        QVERIFY(child.waitForFinished(kBound));
        // The brackets, printed by main, tell a child that loaded no catalogue from one that
        // printed nothing at all; trimmed() drops the line end.
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), "[" + loaded + "]");
    }

    // Every caption and hint of the menus, the tool bar and the tray in
    // German; in each menu no two lines share an access letter.
    void menusAndToolBarAreGerman() {
        test::WindowHome home;
        TPWMainScreen& w = OpenShown(home);
        // Source texts that have a different German form. Words spelled alike in both languages
        // are left out, as finding them in a menu would prove nothing.
        std::set<QString> english;
        for (const CommandEntry& e : CommandRegistry::Table())
            for (const char* text : {e.caption, e.hint})
                if (text && Shown(kCommands, text) != QString(text)) english.insert(text);
        // Guards the checks below, which would pass on an empty set however English the menus
        // were.
        QVERIFY(english.size() > 10);

        QStringList titles;
        for (QAction* top : w.menuBar()->actions())
            if (top->isVisible()) titles << top->text();
        QCOMPARE(titles, (QStringList{"&Datei", "&Anpassen", "Ein&träge", "&Hilfe"}));
        std::set<QChar> titleLetters;
        // The four titles give d, a, t and h, four letters for four titles. A shared letter would
        // leave the set smaller than the list.
        for (const QString& t : titles) titleLetters.insert(AccessLetter(t));
        QCOMPARE(titleLetters.size(), size_t(titles.size()));

        // The search is recursive and so takes in submenus; the tray's menu is not below the menu
        // bar and is added by hand.
        QList<QMenu*> menus = w.menuBar()->findChildren<QMenu*>();
        menus << w.findChild<QMenu*>("TrayMenu");
        // A floor on the number of menus, so that the loop cannot pass by having little to look
        // at.
        QVERIFY(menus.size() >= 8);
        for (QMenu* menu : menus) {
            // Made anew for each menu, since an access letter has to be unique only among the
            // lines of one open menu.
            std::map<QChar, QString> letters;
            for (QAction* a : menu->actions()) {
                if (a->isSeparator() || a->text().isEmpty() || !a->isVisible()) continue;
                QVERIFY2(!english.count(a->text()), qPrintable("English: " + a->text()));
                const QChar letter = AccessLetter(a->text());
                // A line without an access letter is allowed and cannot clash.
                if (letter.isNull()) continue;
                QVERIFY2(!letters.count(letter),
                         qPrintable(menu->title() + ": " + letters[letter] + " and " + a->text()));
                // Keeps the whole caption so that the message about a clash can name both lines.
                letters[letter] = a->text();
            }
        }
        QCOMPARE(w.findChild<QAction*>("Preferences1")->text(), QString("&Einstellungen"));
        for (auto* button : w.findChild<QToolBar*>("MainToolBar")->findChildren<QToolButton*>())
            QVERIFY2(!english.count(button->toolTip()), qPrintable(button->toolTip()));
        QCOMPARE(w.findChild<QToolButton*>("GoSpeedButton")->toolTip(),
                 QString("Herunterladen starten"));

        auto* tabs = w.findChild<QTabWidget*>("BoxControl");
        QStringList tabTitles;
        for (int i = 0; i < tabs->count(); ++i) tabTitles << tabs->tabText(i);
        QCOMPARE(tabTitles, (QStringList{"Kalender", "Liste", "Abonnements", "Status"}));
        // Every caption whole at the first size.
        QVERIFY2(
            tabs->width() >= tabs->tabBar()->sizeHint().width(),
            qPrintable(
                QString("%1 < %2").arg(tabs->width()).arg(tabs->tabBar()->sizeHint().width())));
        // The German access letter opens the menu from the keyboard.
        w.activateWindow();
        // Simulated Alt keys reach the menu bar only through an active window.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* file = w.findChild<QMenu*>("File1");
        // Alt+D follows from the "&Datei" checked above; a change of that title's letter has to be
        // made here too.
        QTest::keyClick(&w, Qt::Key_D, Qt::AltModifier);
        QTRY_VERIFY(file->isVisible());
        Shot(*file, "menu-file.png");
        // The menu is closed before the resizing, as an open popup would hold the input and stay
        // in the pictures.
        QTest::keyClick(file, Qt::Key_Escape);
        QTRY_VERIFY(!file->isVisible());

        w.resize(1280, 800);
        // Gives layout and painting a moment at the new size before the picture is taken.
        QTest::qWait(200);
        Shot(w, "window-1280.png");
        w.resize(1920, 1080);
        QTest::qWait(200);
        Shot(w, "window-1920.png");
    }

    // The run's fixed texts in the status bar and the tray come through the
    // catalogue; a text made up at run time stays as it came. The desktop
    // notification counts in German.
    void statusTextsAreGerman() {
        test::WindowHome home;
        TPWMainScreen& w = OpenShown(home);
        struct Case {
            const char* shown;
            const char* expected;
        };
        // The last row is no catalogue key and must come back untouched; the others are translated
        // on their way into the panel.
        for (const Case& c : {Case{"Waiting...", "Wartet …"}, Case{"Completed...", "Fertig …"},
                              Case{gui_text::kTutorialActive, "Einführung läuft …"},
                              Case{"Downloaded 3 items.", "Downloaded 3 items."}}) {
            w.SetPanel(TPWMainScreen::kProgressPanel, c.shown);
            QCOMPARE(w.PanelText(TPWMainScreen::kProgressPanel), QString(c.expected));
        }
        struct Notice {
            int count;
            std::vector<std::string> titles;
            std::string summary, body;
        };
        // The count is the total and the titles may be fewer, the rest being the difference: 9
        // with two titles leaves "7 weitere", 2 with one leaves the singular "1 weiterer", and 1
        // with one adds no line.
        for (const Notice& n :
             {Notice{1, {"Harbour"}, "1 neuer Eintrag", "Harbour"},
              Notice{2, {"Harbour"}, "2 neue Einträge", "Harbour\nund 1 weiterer"},
              Notice{9, {"A", "B"}, "9 neue Einträge", "A\nB\nund 7 weitere"}}) {
            const NewItemsNotice shown = RunPresenter::ShownNotice(n.count, n.titles);
            QCOMPARE(shown.summary, n.summary);
            QCOMPARE(shown.plainBody, n.body);
            QCOMPARE(shown.body, n.body);
        }
        // Goes in as English and is read back translated, which shows that the lookup happens
        // inside the presenter.
        w.Presenter().SetTrayHint("Pagewren: Stopped Downloads.");
        QCOMPARE(w.TrayHint(), QString("Pagewren: Downloads angehalten."));
    }

    // A box counting down: German buttons and caption.
    void boxesAreGerman() {
        BoxQuestions ask;
        QStringList buttons;
        QString title;
        // Must be set up before Ask(), which blocks in the box's own event loop; the handler runs
        // inside that loop and ends it by pressing a button.
        test::WhenModal<TAutoKillBox>([&](TAutoKillBox* box) {
            title = box->windowTitle();
            for (auto* b : box->findChildren<QPushButton*>())
                if (b->isVisible()) buttons << b->text();
            // Taken before the click, which closes the box.
            Shot(*box, "box.png");
            for (auto* b : box->findChildren<QPushButton*>())
                if (b->text() == "&Nein") QTest::mouseClick(b, Qt::LeftButton);
        });
        // Question and caption are translated here by the caller, while the button texts come from
        // the box itself.
        const Answer answer = ask.Ask(gui_text::Tr(gui_text::kTutorialQuestion).toStdString(),
                                      gui_text::Tr(gui_text::kTutorialCaption).toStdString(),
                                      BoxStyle{Buttons::YesNo, BoxIcon::Question});
        QCOMPARE(answer, Answer::No);
        // Sorted because button order is a matter of layout and not what is tested.
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"&Ja", "&Nein"}));
        // Only the start is compared, as the seconds that follow change while the box counts down.
        QVERIFY2(title.startsWith("Einführung? (schließt sich in "), qPrintable(title));
    }

    // The about box and Find in German, nothing cut off.
    void dialogsAreGermanAndWhole() {
        TAboutBox about("2.0.1.7", "https://example.org/", "https://example.org/submit.php");
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QCOMPARE(about.windowTitle(), QString("Über Pagewren"));
        QCOMPARE(about.CloseButton()->text(), QString("Schließen"));
        // Has to come after the box is exposed: CutTexts skips invisible widgets and would report
        // nothing before.
        QCOMPARE(CutTexts(&about), QStringList());
        Shot(about, "about.png");
        QTest::mouseClick(about.CloseButton(), Qt::LeftButton);
        QVERIFY(!about.isVisible());

        test::WindowHome home;
        TPWMainScreen& w = OpenShown(home);
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
        // The dialog may not exist before the shortcut is handled, so the pointer is tested ahead
        // of its visibility on each try.
        QTRY_VERIFY(w.Find() && w.Find()->isVisible());
        FindDialog* find = w.Find();
        QCOMPARE(find->windowTitle(), QString("Suchen"));
        auto* label = find->findChild<QLabel*>();
        QCOMPARE(label->text(), QString("In Artikeln, Einträgen und Lesezeichen &suchen:"));
        QStringList buttons;
        // Hidden buttons count here as well, so the dialog must own exactly one push button.
        for (auto* b : find->findChildren<QPushButton*>()) buttons << b->text();
        QCOMPARE(buttons, QStringList{"&Schließen"});
        QCOMPARE(CutTexts(find), QStringList());
        Shot(*find, "find.png");
        QTest::keyClick(find, Qt::Key_Escape);
        QTRY_VERIFY(!find->isVisible());
    }

    // The List tab: the item's date in the locale's short form, its context
    // menu in German.
    void theListIsGerman() {
        test::WindowHome home;
        {
            // The inner block ends the store's life before the window is opened on the same data
            // folder.
            GlobalSettings settings;
            TDM dm(home.home.Path() + "Data/", settings);
            Content_Info info = test::SubscribedBookmark("Harbour", "download() {}");
            dm.SaveContent(info);
            int32_t viewed = 0;
            bool replaced = false;
            dm.WriteRetrieved("h.htm", info.id, test::kToday - 1, 0, "Harbour", "<p>h</p>", viewed,
                              replaced);
        }
        TPWMainScreen& w = OpenShown(home);
        auto* list = w.findChild<QListView*>("RetrievedListBox");
        QVERIFY(list);
        QTRY_COMPARE(list->model()->rowCount(), 1);
        const QString day = QLocale(QLocale::German, QLocale::Germany)
                                .toString(DateOfDay(test::kToday - 1), QLocale::ShortFormat);
        // Pins the helper value to a literal, so that the comparison below does not rest on
        // QLocale alone; test::kToday is therefore 5 December 2003.
        QCOMPARE(day, QString("04.12.03"));
        QCOMPARE(list->model()->index(0, 0).data().toString(), "Harbour (" + day + ")");
        auto* search = w.findChild<QLineEdit*>("ListSearch");
        QCOMPARE(search->placeholderText(), QString("In Titeln suchen"));
    }

    // The start page and What's New in their German copies.
    void programPagesAreGerman() {
        test::WindowHome home;
        TPWMainScreen& w = OpenShown(home);
        auto* viewer = w.findChild<QWebEngineView*>("Viewer");
        QVERIFY(viewer);
        // Asks the page anew on each call, pumping events inside the outer wait, so the title is
        // seen as soon as the load brings it.
        auto title = [&] { return Js(viewer, "document.title").toString(); };
        QVERIFY2(WaitPumping([&] { return title() == "Willkommen bei Pagewren"; }, kBound),
                 qPrintable(title()));
        // The language attribute is checked apart from the title, so a page with just its title
        // translated would fail.
        QCOMPARE(Js(viewer, "document.documentElement.lang").toString(), QString("de"));
        Shot(w, "start-page.png");
        w.findChild<QAction*>("WhatsNew1")->trigger();
        QVERIFY2(WaitPumping([&] { return title() == "Neu in Pagewren"; }, kBound),
                 qPrintable(title()));
    }

    // The tutorial's first hint and the calendar's month and weekdays.
    void tutorialAndCalendarAreGerman() {
        test::WindowHome home;
        TPWMainScreen& w = OpenShown(home);
        auto* calendar = w.findChild<QCalendarWidget*>("Calendar");
        QVERIFY(calendar);
        QCOMPARE(calendar->locale().language(), QLocale::German);
        auto* month = calendar->findChild<QToolButton*>("qt_calendar_monthbutton");
        QVERIFY(month);
        const QLocale german(QLocale::German, QLocale::Germany);
        QCOMPARE(month->text(), german.standaloneMonthName(calendar->monthShown()));
        // Shows that QLocale itself delivers German names; otherwise the comparison above could
        // agree on the wrong language.
        QCOMPARE(german.standaloneMonthName(12), QString("Dezember"));
        // The weekday names over the days: the first row of the calendar's table.
        auto* days = calendar->findChild<QTableView*>("qt_calendar_calendarview");
        QVERIFY(days);
        QStringList header;
        for (int column = 0; column < days->model()->columnCount(); ++column)
            header << days->model()->index(0, column).data().toString();
        for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
            QVERIFY2(header.contains(german.dayName(day, QLocale::ShortFormat)),
                     qPrintable(header.join(' ')));
        // contains() compares whole cells, so a German abbreviation that begins alike does not
        // trip this.
        QVERIFY2(!header.contains("Mon"), qPrintable(header.join(' ')));

        w.TutorialClick();
        QLabel* hint = nullptr;
        // The assignment sits inside the condition so that the search is repeated on each try; the
        // hint label may not exist until the tutorial has begun.
        QTRY_VERIFY_WITH_TIMEOUT((hint = w.findChild<QLabel*>("TutorialHint")) != nullptr &&
                                     hint->isVisible() && !hint->text().isEmpty(),
                                 kBound);
        QCOMPARE(hint->text(), QString("Die Schaltfläche „+“ beschleunigt die Einführung."));
        // Ties the literal above to the first step's source text, so a changed step or a lost
        // translation is noticed.
        QCOMPARE(hint->text(), Shown("TutorialTour", TutorialSteps()[0].text));
        auto* tabs = w.findChild<QTabWidget*>("BoxControl");
        // Measured again while the tutorial runs, as its controls could take room from the tabs.
        QVERIFY2(
            tabs->width() >= tabs->tabBar()->sizeHint().width(),
            qPrintable(
                QString("%1 < %2").arg(tabs->width()).arg(tabs->tabBar()->sizeHint().width())));
        auto* fast = w.findChild<QToolButton*>("FastSpeedButton");
        QCOMPARE(fast->toolTip(), QString("Einführung beschleunigen"));
        Shot(w, "tutorial.png");
        auto* quit = w.findChild<QToolButton*>("ExitTutorialSpeedButton");
        QCOMPARE(quit->toolTip(), QString("Einführung beenden"));
        // Ends the tutorial and waits for it, so that the window is not destroyed in the middle of
        // a step.
        QTest::mouseClick(quit, Qt::LeftButton);
        QTRY_VERIFY(!w.TutorialRunning());
    }
};

}  // namespace pw

int main(int argc, char** argv) {
    // A German desktop from the process's start: the suite starts itself
    // again with it, as a locale read before main (static objects) would
    // stay.
    const bool printLanguage = argc > 1 && std::string(argv[1]) == "--print-language";
    const char* lang = getenv("LANG");
    // Also stops the restart from looping: the second start finds LANG already set and goes on. A
    // missing LANG gives a null pointer and is tested first.
    if (!printLanguage && (!lang || std::string(lang) != "de_DE.UTF-8")) {
        // Any of these would outrank the new LANG, for all or for some categories.
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_TIME", "LC_NUMERIC"})
            unsetenv(name);
        setenv("LANG", "de_DE.UTF-8", 1);
        // Replaces this process with the same program file and passes the arguments on, so QTest
        // options survive. It returns only on failure, hence the error exit below.
        execv("/proc/self/exe", argv);
        std::perror("execv");
        return 1;
    }
    // Qt WebEngine wants custom URL schemes registered before the application object is made; the
    // attribute below has to be set that early too.
    pw::RegisterViewerSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const pw::LoadedTranslations loaded = pw::InstallTranslations(app);
    if (printLanguage) {
        // The line theCatalogueFollowsLanguageAndLang reads from the child, for example "[de]".
        std::printf("[%s]\n", loaded.language.toUtf8().constData());
        return 0;
    }
    // Stops with one clear message instead of a failure in nearly every test.
    if (loaded.language != "de") {
        std::fprintf(stderr, "the German catalogue did not load\n");
        return 1;
    }
    pw::GermanTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "german_test.moc"
