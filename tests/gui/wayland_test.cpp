// SPDX-License-Identifier: GPL-3.0-or-later
// The window as a native Wayland client: the suite starts its own headless
// Weston and runs the main window, a dialog and the viewer on it. Where
// Weston or Qt's Wayland plugin cannot start, every case is skipped with the
// reason (ctest reports the suite as skipped).
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWebEngineView>
#include <QWindow>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/storage/settings_store.h"
#include "gui/maintenance/preferences_dialog.h"
#include "gui/shell/file_type_registration.h"
#include "gui/views/content_views.h"
#include "gui/views/viewer_schemes.h"
#include "modal_helper.h"
#include "support/child_process.h"
#include "window_fixture.h"

namespace pw {

namespace {

// Why the suite cannot run here; empty when Weston is up.
std::string& SkipReason() {
    static std::string reason;
    return reason;
}

constexpr const char* kWeston = "/usr/bin/weston";

// A headless Weston on a socket of its own in a private runtime folder, and
// this process pointed at it.
class HeadlessWeston {
  public:
    HeadlessWeston() {
        char pattern[] = "/tmp/pagewren-wayland-XXXXXX";
        if (!mkdtemp(pattern)) {
            SkipReason() = "no runtime folder for Weston";
            return;
        }
        runtime_ = pattern;
        if (::access(kWeston, X_OK) != 0) {
            SkipReason() =
                std::string(kWeston) + " is not installed (scripts/install-deps installs it)";
            return;
        }
        const std::string socket = "wayland-pagewren";
        try {
            weston_ = std::make_unique<test::ChildProcess>(
                std::vector<std::string>{kWeston, "--backend=headless-backend.so",
                                         "--socket=" + socket, "--idle-time=0", "--width=1280",
                                         "--height=800"},
                "", std::vector<std::string>{"XDG_RUNTIME_DIR=" + runtime_});
        } catch (const std::exception& e) {
            SkipReason() = std::string("weston does not start: ") + e.what();
            return;
        }
        const std::string path = runtime_ + "/" + socket;
        struct stat st {};
        for (int i = 0; i < 200 && ::stat(path.c_str(), &st) != 0; ++i) usleep(50 * 1000);
        if (::stat(path.c_str(), &st) != 0) {
            SkipReason() = "Weston did not start: " + weston_->Stderr().substr(0, 2000);
            return;
        }
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        setenv("WAYLAND_DISPLAY", socket.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "wayland", 1);
    }
    ~HeadlessWeston() {
        weston_.reset();
        if (!runtime_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(runtime_, ignored);
        }
    }

  private:
    std::string runtime_;
    std::unique_ptr<test::ChildProcess> weston_;
};

QWebEngineView* Viewer(TPWMainScreen& w) {
    return qobject_cast<QWebEngineView*>(w.Views().Viewer());
}

// With PAGEWREN_SHOTS set, what the compositor was given, for a look.
void Shot(QWidget* widget, const char* name) {
    const char* folder = std::getenv("PAGEWREN_SHOTS");
    if (folder && *folder) widget->grab().save(QString("%1/%2.png").arg(folder, name));
}

// Colours in a picture, up to `enough`: a page drawn is more than its background.
int Colours(const QImage& image, int enough) {
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            seen.insert(image.pixel(x, y));
            if (seen.size() >= enough) return enough;
        }
    return static_cast<int>(seen.size());
}

}  // namespace

class WaylandTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        if (!SkipReason().empty()) QSKIP(SkipReason().c_str());
        QCOMPARE(QGuiApplication::platformName(), QString("wayland"));
    }

    // The window shows as a Wayland surface and its viewer draws the start
    // page.
    void theWindowAndItsViewerShow() {
        test::WindowHome home;
        home.PresetSettings([](GlobalSettings& s, WindowPlacement&) { s.RanWizard = true; });
        TPWMainScreen& w = home.Open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QWebEngineView* viewer = Viewer(w);
        QVERIFY(viewer);
        QSignalSpy loaded(viewer, &QWebEngineView::loadFinished);
        w.Views().ShowStartPage();
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 60000);
        QCOMPARE(loaded.first().first().toBool(), true);
        QVERIFY(viewer->isVisible() && viewer->width() > 100 && viewer->height() > 100);
        QTRY_VERIFY_WITH_TIMEOUT(Colours(viewer->grab().toImage(), 8) >= 8, 30000);
        Shot(&w, "wayland-window");
    }

    // A dialog is a surface of its own, kept above the window by the
    // compositor (its transient parent), and the keyboard closes it.
    void aDialogOpensAboveTheWindowAndEscapeClosesIt() {
        test::WindowHome home;
        home.PresetSettings([](GlobalSettings& s, WindowPlacement&) { s.RanWizard = true; });
        TPWMainScreen& w = home.Open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        bool shown = false;
        bool above = false;
        test::WhenModalShows([&](QWidget* dialog) {
            if (!qobject_cast<TGeneralSettings*>(dialog)) return;
            shown = QTest::qWaitForWindowExposed(dialog);
            above = dialog->windowHandle() &&
                    dialog->windowHandle()->transientParent() == w.windowHandle();
            Shot(dialog, "wayland-dialog");
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QTest::mouseClick(w.findChild<QToolButton*>("GeneralSpeedButton"), Qt::LeftButton);
        QVERIFY(shown);
        QVERIFY(above);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    // A Wayland client never learns where its window is, so the place saved
    // in another session stays as it was; the size is saved as everywhere.
    void thePlaceSavedElsewhereIsKept() {
        test::WindowHome home;
        home.PresetSettings([](GlobalSettings& s, WindowPlacement& p) {
            s.RanWizard = true;
            p.Left = 123;
            p.Top = 77;
            p.Width = 800;
            p.Height = 500;
        });
        {
            TPWMainScreen& w = home.Open();
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.resize(700, 450);
            QTRY_COMPARE(w.size(), QSize(700, 450));
            home.window.reset();
        }
        WindowPlacement stored;
        {
            GlobalSettings settings;
            TDM dm(home.home.Path() + "Data/", settings);
            LoadSettings(dm, stored);
        }
        QCOMPARE(stored.Left, 123);
        QCOMPARE(stored.Top, 77);
        QCOMPARE(stored.Width, 700);
        QCOMPARE(stored.Height, 450);
    }
};

}  // namespace pw

int main(int argc, char** argv) {
    pw::RegisterViewerSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    pw::HeadlessWeston weston;
    if (!pw::SkipReason().empty()) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // The app id the compositor matches with the desktop entry, as the program sets it.
    QGuiApplication::setDesktopFileName(QString(pw::kDesktopEntryName).remove(".desktop"));
    pw::WaylandTest suite;
    return QTest::qExec(&suite, argc, argv);
}

#include "wayland_test.moc"
