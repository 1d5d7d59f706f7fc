// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on a light and on a dark desktop (Fusion with a light or
// a dark palette): the calendar's colours read (WCAG contrast, measured on
// the colours the widgets were given), the tool bar's icons are there at the
// style's size and sharp at scale 2, the program's pages and the feed
// template follow the palette. Screenshots go to test-output/look.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTest>
#include <QTextCharFormat>
#include <QToolBar>
#include <QToolButton>
#include <QWebEngineView>

#include <memory>
#include <tuple>
#include <utility>

#include "core/storage/tdm.h"
#include "gui/shell/app_icons.h"
#include "gui/shell/colour_scheme.h"
#include "gui/shell/qt_main_thread.h"
#include "gui/views/viewer_schemes.h"
#include "support/bookmarks.h"
#include "window_fixture.h"

namespace pw {

namespace {

// Limit handed to a single wait. Conditions that call Js contain a wait of their own, so a nested
// wait can take longer than this in all.
constexpr int kBound = 20000;

// A fixed dark palette, so the measured ratios do not depend on the desktop the test runs on.
// Roles not set here keep what a new QPalette has.
QPalette DarkPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(45, 45, 48));
    p.setColor(QPalette::WindowText, QColor(230, 230, 230));
    p.setColor(QPalette::Base, QColor(30, 31, 34));
    p.setColor(QPalette::AlternateBase, QColor(45, 45, 48));
    p.setColor(QPalette::Text, QColor(230, 230, 230));
    p.setColor(QPalette::Button, QColor(53, 53, 56));
    p.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, QColor(0, 0, 0));
    p.setColor(QPalette::ToolTipBase, QColor(45, 45, 48));
    p.setColor(QPalette::ToolTipText, QColor(230, 230, 230));
    p.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    // setColor without a group sets all groups, so the disabled colours have to come after the
    // general ones or they would be overwritten.
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 120));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(120, 120, 120));
    return p;
}

// Reads the form in which getComputedStyle reports a colour: "rgb(30, 31, 34)" gives QColor(30,
// 31, 34). An alpha value is ignored, and text in another form gives an invalid colour, which
// callers test with isValid().
QColor CssColour(const QString& css) {
    const QRegularExpressionMatch m =
        QRegularExpression(R"(rgba?\((\d+), (\d+), (\d+))").match(css);
    if (!m.hasMatch()) return {};
    return QColor(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

}  // namespace

// The palette belongs to the whole application, so each test sets the one it starts from and
// cleanup() puts the light one back. Widgets are asked for their colours directly, while pages are
// asked through Js and CssColour.
class LookTest : public QObject {
    Q_OBJECT

    QPalette light_;

    // mkpath creates missing parent folders too and succeeds when the folder is already there, so
    // each caller may simply ask for the path.
    static QString ShotFolder() {
        QString folder = PAGEWREN_BINARY_DIR "/test-output/look";
        QDir().mkpath(folder);
        return folder;
    }

    // Runs a script in the page and waits for its answer. The answer lives in a shared_ptr held by
    // the callback as well, because the callback may still come after a timeout, when this
    // function's locals are gone.
    static QVariant Js(QWebEngineView* view, const QString& script) {
        auto answer = std::make_shared<std::pair<bool, QVariant>>();
        view->page()->runJavaScript(script, [answer](const QVariant& v) { *answer = {true, v}; });
        // The flag is separate from the value because a script may well answer with an invalid
        // QVariant. A timeout gives an invalid one too, which reads as an empty string or false,
        // so a polling caller just asks again.
        if (!WaitPumping([&] { return answer->first; }, kBound)) return {};
        return answer->second;
    }

    // QVERIFY2 returns from this helper only: the test is marked as failed but goes on to measure
    // its other pairs. A message reads like "day names: #ff0000 on #ffffff is 4.00:1, below 5:1".
    static void ExpectContrast(const char* what, const QColor& a, const QColor& b, double least) {
        const double ratio = ContrastRatio(a, b);
        QVERIFY2(ratio >= least, qPrintable(QString("%1: %2 on %3 is %4:1, below %5:1")
                                                .arg(what, a.name(), b.name())
                                                .arg(ratio, 0, 'f', 2)
                                                .arg(least)));
    }

  private slots:
    void initTestCase() {
        // The style is set first, since the next line takes the palette from whatever style the
        // application has by then.
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        light_ = QApplication::style()->standardPalette();
    }

    // Qt Test calls this after each test function and each data row, also when a check ended the
    // test early, so a dark palette does not leak into the next one.
    void cleanup() { QApplication::setPalette(light_); }

    // An empty chosen template means that none was chosen, and then the palette decides: light
    // shows Pagewren, dark shows Midnight. The third row has a dark palette with a stored choice,
    // and the choice wins.
    void theWindowReadsInLightAndDark_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("chosenTemplate");
        QTest::addColumn<QString>("shownTemplate");
        QTest::newRow("light") << false << QString() << QString("Pagewren");
        QTest::newRow("dark") << true << QString() << QString("Midnight");
        QTest::newRow("dark, Pagewren chosen")
            << true << QString("Pagewren") << QString("Pagewren");
    }
    void theWindowReadsInLightAndDark() {
        QFETCH(bool, dark);
        QFETCH(QString, chosenTemplate);
        QFETCH(QString, shownTemplate);
        // Set before the window is made, so this test covers starting on a desktop of that kind;
        // aDesktopTurningDarkIsFollowed covers the change while running.
        QApplication::setPalette(dark ? DarkPalette() : light_);
        test::WindowHome home;
        home.PresetSettings([&](GlobalSettings& s, WindowPlacement&) {
            s.TemplateName = chosenTemplate.toStdString();
        });
        {
            // Today red (an unviewed item), yesterday blue (all viewed).
            GlobalSettings settings;
            // The enclosing block ends this store before the window is opened on the same home.
            TDM dm(home.home.Path() + "Data/", settings);
            bool replaced = false;
            for (const auto& [title, day, viewed] :
                 {std::tuple{"Fresh", test::kToday, 0}, std::tuple{"Seen", test::kToday - 1, 1}}) {
                const int32_t bookmark =
                    test::StoreBookmark(dm, test::SubscribedBookmark(title, "download() { }"));
                // The loop's value is const, so WriteRetrieved is given a variable of its own.
                int32_t state = viewed;
                dm.WriteRetrieved("", bookmark, day, 0, title, "<p>item</p>", state, replaced);
            }
        }
        TPWMainScreen& window = home.Open();
        window.resize(1100, 700);
        window.show();
        // The checks below look at laid-out sizes and grabbed pixels, so the window has to be on
        // screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // ---- The calendar ----
        auto* calendar = window.findChild<QCalendarWidget*>("Calendar");
        QVERIFY(calendar);
        auto* days = calendar->findChild<QAbstractItemView*>();
        QVERIFY(days);
        // Taken from the grid of days itself and not from the application, so the ratios hold for
        // the background the days really have.
        const QColor base = days->palette().color(QPalette::Base);
        QCOMPARE(IsDarkPalette(days->palette()), dark);
        ExpectContrast("day names", calendar->headerTextFormat().foreground().color(), base,
                       kTextContrast);
        ExpectContrast("weekend", calendar->weekdayTextFormat(Qt::Sunday).foreground().color(),
                       base, kTextContrast);
        // This name and the two button names below are those QCalendarWidget gives its inner
        // widgets. They are not part of its documented interface, hence the null checks.
        auto* bar = calendar->findChild<QWidget*>("qt_calendar_navigationbar");
        QVERIFY(bar);
        // The bar may paint its background with a role other than Window, so the role is asked for
        // instead of assumed.
        const QColor barBack = bar->palette().color(bar->backgroundRole());
        for (const char* name : {"qt_calendar_monthbutton", "qt_calendar_yearbutton"}) {
            auto* button = calendar->findChild<QToolButton*>(name);
            QVERIFY(button);
            // What is drawn: the glyphs' full-colour pixels stand out most.
            const QImage image = button->grab().toImage();
            // Starts at the bar's own colour, a ratio of 1:1, and moves to whichever pixel stands
            // out more. Smoothed glyph edges lie between the two colours and lose to the full ink.
            // A button drawn wholly in the bar's colour stays at 1:1 and fails.
            QColor ink = barBack;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    if (ContrastRatio(pixel, barBack) > ContrastRatio(ink, barBack)) ink = pixel;
                }
            ExpectContrast(name, ink, barBack, kTextContrast);
        }
        // The date of test::kToday, under which the unviewed item was stored; the viewed one lies
        // on 4 December.
        const QDate today(2003, 12, 5);
        QCOMPARE(calendar->selectedDate(), today);
        for (const QDate& day : {today, today.addDays(-1)}) {
            const QTextCharFormat mark = calendar->dateTextFormat(day);
            // A date without a format has no brush, and the colour of no brush is black. On a
            // light grid that would pass the contrast checks, so the mark's existence is checked
            // first.
            QVERIFY2(mark.foreground().style() != Qt::NoBrush, qPrintable(day.toString()));
            // The same foreground is measured twice: against the grid with the limit for marks,
            // then against the day's own background with the limit for text.
            ExpectContrast("mark on the calendar", mark.foreground().color(), base, kMarkContrast);
            ExpectContrast("day number on its mark", mark.foreground().color(),
                           mark.background().color(), kTextContrast);
        }
        // Red for new items, blue for read ones, whatever the scheme.
        QVERIFY(qAbs(calendar->dateTextFormat(today).foreground().color().hslHue()) < 15);
        // Blue lies at 240 degrees on the hue circle, so hues from 226 to 254 pass.
        QVERIFY(qAbs(calendar->dateTextFormat(today.addDays(-1)).foreground().color().hslHue() -
                     240) < 15);
        const QPalette chosen = days->palette();
        ExpectContrast("selected day", chosen.color(QPalette::HighlightedText),
                       chosen.color(QPalette::Highlight), kTextContrast);
        ExpectContrast("selected day on the calendar", chosen.color(QPalette::Highlight), base,
                       kMarkContrast);

        // The day's list draws its new item in red that reads.
        auto* dayList = window.findChild<QAbstractItemView*>("CalendarList");
        // Only "Fresh" has an item on the selected day, so exactly one row is expected. The null
        // test comes first and guards the model call.
        QVERIFY(dayList && dayList->model()->rowCount() == 1);
        ExpectContrast("new item in the day's list",
                       dayList->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(),
                       dayList->palette().color(QPalette::Base), kTextContrast);

        // ---- The tool bar ----
        auto* toolBar = window.findChild<QToolBar*>("MainToolBar");
        QVERIFY(toolBar);
        // The least size is asked of the style, so the checks hold for whatever icon size the
        // style prefers.
        const int styleSize =
            toolBar->style()->pixelMetric(QStyle::PM_ToolBarIconSize, nullptr, toolBar);
        QVERIFY2(toolBar->iconSize().width() >= styleSize,
                 qPrintable(QString("%1 < %2").arg(toolBar->iconSize().width()).arg(styleSize)));
        int buttons = 0;
        for (QAction* action : toolBar->actions()) {
            if (action->isSeparator() || !toolBar->widgetForAction(action)) continue;
            ++buttons;
            const QString name = action->objectName();
            QVERIFY2(!action->icon().isNull(), qPrintable(name));
            // Sharp at scale 2: the icon gives twice the pixels, not a blown-up small one.
            const QPixmap pixmap = action->icon().pixmap(toolBar->iconSize(), 2.0);
            // A pixmap's width counts device pixels: with a style size of 24, at least 48 are
            // needed at scale 2.
            QVERIFY2(pixmap.width() >= 2 * styleSize && pixmap.height() >= 2 * styleSize,
                     qPrintable(name + QString(": %1 px").arg(pixmap.width())));
            QWidget* button = toolBar->widgetForAction(action);
            // A button smaller than the icon would cut it off, even though the icon itself is
            // large enough.
            QVERIFY2(button->width() >= styleSize && button->height() >= styleSize,
                     qPrintable(name));
        }
        // Without this, a bar with no usable action would pass, as the loop would have checked
        // nothing.
        QVERIFY(buttons > 0);
        // The Subscriptions tab's own bar too.
        auto* treeBar = window.findChild<QToolBar*>("SubscriptionToolBar");
        QVERIFY(treeBar);
        const QList<QToolButton*> treeButtons = treeBar->findChildren<QToolButton*>();
        QVERIFY(!treeButtons.isEmpty());
        for (QToolButton* button : treeButtons) {
            if (button->objectName().startsWith("qt_")) continue;  // the bar's own extension
            QVERIFY2(!button->icon().isNull(), qPrintable(button->objectName()));
            QVERIFY2(button->iconSize().width() >= styleSize, qPrintable(button->objectName()));
            QVERIFY2(button->icon().pixmap(button->iconSize(), 2.0).width() >= 2 * styleSize,
                     qPrintable(button->objectName()));
        }

        // ---- The start page and the template ----
        auto* viewer = window.findChild<QWebEngineView*>("Viewer");
        QVERIFY(viewer);
        // Both conditions are needed: a page loaded earlier can be complete as well, and the title
        // alone can be there before the page has finished loading.
        QVERIFY(WaitPumping(
            [&] {
                return Js(viewer, "document.readyState").toString() == "complete" &&
                       Js(viewer, "document.title").toString() == "Welcome to Pagewren";
            },
            kBound));
        QCOMPARE(Js(viewer, "document.documentElement.classList.contains('pw-dark')").toBool(),
                 dark);
        const QColor page =
            CssColour(Js(viewer, "getComputedStyle(document.body).backgroundColor").toString());
        const QColor text = CssColour(
            Js(viewer, "getComputedStyle(document.querySelector('.title')).color").toString());
        // A missing element makes the script fail and ends up as an invalid colour. Such a colour
        // would be measured as black, so it is stopped here.
        QVERIFY(page.isValid() && text.isValid());
        // IsDarkPalette wants a palette, so the page's two colours are put into one. The page is
        // thus judged by the same rule as the widgets.
        QCOMPARE(IsDarkPalette([&] {
                     QPalette p;
                     p.setColor(QPalette::Base, page);
                     p.setColor(QPalette::Text, text);
                     return p;
                 }()),
                 dark);
        ExpectContrast("start page title", text, page, kTextContrast);
        const QColor box = CssColour(
            Js(viewer, "getComputedStyle(document.querySelector('.portal')).color").toString());
        QVERIFY(box.isValid());
        // The dark box keeps its text readable over the whole gradient (the
        // light one keeps its classic colours).
        if (dark) {
            // A custom property comes back as it was written in the style sheet and not as
            // rgb(...), so QColor parses it directly instead of CssColour. The text is measured
            // against both ends of the gradient.
            for (const char* end : {"--box-top", "--box-bottom"}) {
                const QColor edge(Js(viewer, QString("getComputedStyle(document.documentElement)"
                                                     ".getPropertyValue('%1').trim()")
                                                 .arg(end))
                                      .toString());
                QVERIFY2(edge.isValid(), end);
                ExpectContrast(end, box, edge, kTextContrast);
            }
        }
        auto* templateBox = window.findChild<QComboBox*>("Template");
        QVERIFY(templateBox);
        QCOMPARE(templateBox->currentText(), shownTemplate);

        // Makes a file name part from the row's name: "dark, Pagewren chosen" becomes
        // "dark-Pagewren-chosen". The comma goes first, or its space would turn into a second
        // hyphen.
        const QString row = QString(QTest::currentDataTag()).replace(", ", "-").replace(' ', '-');
        QTest::qWait(300);  // the page's first paint
        window.grab().save(ShotFolder() + "/window-" + row + ".png");
        // Climbs from the tool bar to the nearest tab widget and picks the page that holds the
        // bar, so the second screenshot does not depend on the tab's position.
        for (QWidget* w = treeBar; w != nullptr; w = w->parentWidget()) {
            auto* tabs = qobject_cast<QTabWidget*>(w);
            if (tabs == nullptr) continue;
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(treeBar)) tabs->setCurrentIndex(i);
            break;
        }
        QTest::qWait(100);
        window.grab().save(ShotFolder() + "/subscriptions-" + row + ".png");
    }

    // A desktop that turns dark while the program runs: the calendar, the
    // template (none chosen) and the next page follow.
    void aDesktopTurningDarkIsFollowed() {
        QApplication::setPalette(light_);
        test::WindowHome home;
        // No settings are preset, so no template has been chosen and the box is free to follow the
        // palette.
        TPWMainScreen& window = home.Open();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* templateBox = window.findChild<QComboBox*>("Template");
        auto* calendar = window.findChild<QCalendarWidget*>("Calendar");
        auto* viewer = window.findChild<QWebEngineView*>("Viewer");
        QVERIFY(templateBox && calendar && viewer);
        QCOMPARE(templateBox->currentText(), QString("Pagewren"));
        // The start page has to be loaded in its light form first, so that the reload below really
        // replaces a page.
        QVERIFY(WaitPumping(
            [&] { return Js(viewer, "document.title").toString() == "Welcome to Pagewren"; },
            kBound));

        QApplication::setPalette(DarkPalette());
        // The change reaches the widgets through events, hence a check that waits. It gives the
        // calendar time as well, whose checks then follow without waiting.
        QTRY_COMPARE(templateBox->currentText(), QString("Midnight"));
        auto* days = calendar->findChild<QAbstractItemView*>();
        QVERIFY(IsDarkPalette(days->palette()));
        ExpectContrast("day names", calendar->headerTextFormat().foreground().color(),
                       days->palette().color(QPalette::Base), kTextContrast);
        // Reloads again whenever the page has not turned dark within 2000. Right after reload()
        // the script may still be answered by the old page, which lacks the class and so counts as
        // not yet ready.
        QVERIFY(WaitPumping(
            [&] {
                viewer->reload();
                return WaitPumping(
                    [&] {
                        return Js(viewer,
                                  "document.readyState == 'complete' && "
                                  "document.documentElement.classList.contains('pw-dark')")
                            .toBool();
                    },
                    2000);
            },
            kBound));
        // The template stays the user's once chosen: back to light keeps it.
        templateBox->setFocus();
        // Up does nothing on the first entry, so Down is used there. With at least Pagewren and
        // Midnight in the list, the key moves the choice either way.
        QTest::keyClick(templateBox, templateBox->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Up);
        QVERIFY(templateBox->currentText() != "Midnight");
        const QString chosen = templateBox->currentText();
        QApplication::setPalette(light_);
        // Nothing is expected to change, so a fixed wait is needed: QTRY_COMPARE would pass at
        // once, before the palette change had been handled.
        QTest::qWait(50);
        QCOMPARE(templateBox->currentText(), chosen);
    }

    // The ratio is WCAG's: known pairs give their published figures, and a
    // colour made to contrast keeps its hue.
    void contrastIsTheWcagRatio() {
        // Ratios are compared as whole hundredths to avoid comparing doubles. White on black is (1
        // + 0.05) / (0 + 0.05) = 21, so 2100.
        QCOMPARE(qRound(ContrastRatio(Qt::white, Qt::black) * 100), 2100);
        QCOMPARE(qRound(ContrastRatio(Qt::red, Qt::white) * 100), 400);
        QCOMPARE(qRound(ContrastRatio(QColor(0x76, 0x76, 0x76), Qt::white) * 100), 454);
        // Red on white is only about 4:1. The second background is the Base colour of DarkPalette,
        // so adjusting the colour is tried on a light and on a dark ground.
        for (const QColor& background : {QColor(Qt::white), QColor(30, 31, 34)}) {
            const QColor made = WithContrast(Qt::red, background, kTextContrast);
            QVERIFY(ContrastRatio(made, background) >= kTextContrast);
            // Pure red has hue 0, so lightness may change but not the hue.
            QCOMPARE(made.hslHue(), 0);
        }
    }

    // Every tool bar and menu icon name the window uses has a drawing of
    // ours, so a desktop without an icon theme still shows them, and they
    // paint something at every size.
    void ourIconsStandInForTheTheme() {
        for (const char* name :
             {"media-playback-start", "media-playback-stop", "bookmark-new", "application-rss+xml",
              "preferences-system", "help-hint", "application-exit", "folder-new", "document-edit",
              "edit-delete", "help-about"}) {
            // Asked for directly and not through the icon theme, so a theme installed on the
            // machine cannot hide a missing drawing.
            const QIcon icon = OwnToolIcon(name);
            QVERIFY2(!icon.isNull(), name);
            for (int size : {16, 24, 48}) {
                const QImage image = icon.pixmap(QSize(size, size), 2.0).toImage();
                QCOMPARE(image.width(), 2 * size);
                int painted = 0;
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        painted += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
                // More than a twentieth of the pixels must be over half opaque. At size 16 the
                // image is 32 by 32, 1024 pixels, so at least 52 are needed; an icon that loads
                // but draws nothing fails here.
                QVERIFY2(painted > image.width() * image.height() / 20, name);
            }
        }
        QVERIFY(!ProgramIcon().pixmap(QSize(256, 256)).isNull());
    }
};

}  // namespace pw

// Written out instead of QTEST_MAIN because of the order: Qt WebEngine takes custom URL schemes,
// and Qt the shared OpenGL context attribute, only before the application object exists. The test
// object comes after it, since its slots need a running application.
int main(int argc, char** argv) {
    pw::RegisterViewerSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    pw::LookTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "look_test.moc"
