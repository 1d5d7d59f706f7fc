// SPDX-License-Identifier: GPL-3.0-or-later
// The capture helper on real pages from a local server: edit mode, clicks on
// the view, the "&Found Content" menu and the record the wizard receives.
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/authoring/capture_result.h"
#include "core/authoring/wizard_content_type.h"
#include "core/library/script_calls.h"
#include "core/storage/tdm.h"
#include "gui/authoring/add_bookmark_wizard.h"
#include "gui/authoring/capture_helper.h"
#include "gui/views/viewer_schemes.h"
#include "input_helpers.h"
#include "modal_helper.h"
#include "support/child_process.h"
#include "support/local_http_server.h"
#include "window_fixture.h"

namespace pw {

namespace {

using test::kToday;
// Upper limit in milliseconds for waits on pages and on the helper form. The waits poll and return
// as soon as their condition holds, so a generous value costs time only when a test fails.
constexpr int kBound = 30000;

// Encodes a 30 by 20 blue image as PNG. The same bytes are served and later compared with the file
// a script saved, so a download has to be stored unchanged to pass.
std::string Picture() {
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The body is inserted as it stands, without escaping, so callers can pass elements and scripts.
std::string Page(const std::string& body) {
    return "<!DOCTYPE html><html><head><title>t</title></head><body>" + body + "</body></html>";
}

// These snippets are both served and expected back as ElementHtml, character for character. Markup
// that a browser writes out differently, such as upper-case tags or single quotes, would make the
// comparison fail.
const char* const kParagraphHtml = "<p id=\"para\">Hello comic readers</p>";
const char* const kImageHtml = "<img id=\"pic\" src=\"/strip20031205.png\">";
// The width and height are the 320 and 200 that the embed row expects in the record.
const char* const kEmbedHtml =
    "<embed id=\"emb\" src=\"/movie.swf\" width=\"320\" height=\"200\" "
    "type=\"application/x-pagewren-test\" style=\"background: #ccc\">";
// An inline element ignores width and height, so inline-block gives the object a real 100 by 50
// box whose centre can be clicked.
const char* const kObjectHtml =
    "<object id=\"obj\" code=\"Comic.class\" width=\"100\" height=\"50\" "
    "style=\"display: inline-block; background: #ccc\"></object>";

// Drives one helper form with real input on its controls and its view.
class Driver {
  public:
    // The form is borrowed, not owned, and must outlive the driver. Copies of a driver share the
    // same form.
    explicit Driver(TCaptureForm* form) : form_(form) {}

    // Looks a label up by object name and gives null for an unknown one. Status and Selection
    // dereference the result directly, so the names here must match those set in the form.
    QLabel* Panel(const char* name) const { return form_->findChild<QLabel*>(name); }
    QString Status() const { return Panel("StatusPanel")->text(); }
    QString Selection() const { return Panel("SelectionPanel")->text(); }
    QPushButton* CaptureButton() const { return form_->findChild<QPushButton*>("PickItemsButton"); }
    QMenu* Menu() const { return form_->findChild<QMenu*>("IEPopupMenu"); }
    // The view passes its input on to this child widget, so mouse and key events have to be sent
    // here to reach the page. It is looked up on each call and not kept, since the engine may
    // replace the widget as pages change.
    QWidget* Proxy() const { return form_->View()->focusProxy(); }

    // Both conditions are needed: the address shows which page is in the view, and Ready shows
    // that its loading has ended.
    bool StartPageShown() {
        return QTest::qWaitFor(
            [&] { return form_->View()->url().scheme() == "res" && Status() == "Ready"; }, kBound);
    }

    // Types the address and presses Enter, then waits for the page.
    bool Navigate(const QString& url) {
        // Waiting for the start page first keeps its own load from overlapping with that of the
        // typed address.
        if (!StartPageShown()) return false;
        test::Type(form_->findChild<QLineEdit*>("AddressBar"), url);
        QTest::keyClick(form_->findChild<QLineEdit*>("AddressBar"), Qt::Key_Return);
        return Loaded(url);
    }
    // Waits until the exact address is in the view, the status is Ready and Capture is enabled.
    // The address is compared as a string, so a redirect or an added slash would count as not
    // loaded. On a timeout the three values are printed, which tells a wrong page from one that
    // never finished.
    bool Loaded(const QString& url) {
        const bool loaded = QTest::qWaitFor(
            [&] {
                return form_->View()->url().toString() == url && Status() == "Ready" &&
                       CaptureButton()->isEnabled();
            },
            kBound);
        if (!loaded) {
            qWarning("not loaded: %s, status %s, capture %d",
                     qPrintable(form_->View()->url().toString()), qPrintable(Status()),
                     int(CaptureButton()->isEnabled()));
        }
        return loaded;
    }

    // Presses Capture and waits until that many documents are in edit mode.
    bool EditMode(int documents) {
        // The button is a toggle, so this expects the form to be in web mode; pressed in edit mode
        // it would lead back out. The count must match exactly: a frameset with two frames gives
        // 2, because the frameset document itself is not counted. The mode label is read once,
        // after the count has been reached.
        QTest::mouseClick(CaptureButton(), Qt::LeftButton);
        return QTest::qWaitFor([&] { return form_->EditingDocuments() == documents; }, kBound) &&
               Panel("ModePanel")->text() == "Edit Mode";
    }

    // Runs a script in the page and waits for its result, which the engine delivers
    // asynchronously. A timeout gives an invalid QVariant, which reads as 0, an empty string or an
    // empty list.
    QVariant Js(const QString& script) {
        // The answer is shared with the callback, so one that arrives after the timeout still
        // writes to live memory. The optional tells "no answer yet" from a script whose answer is
        // an invalid value.
        auto answer = std::make_shared<std::optional<QVariant>>();
        form_->View()->page()->runJavaScript(script, [answer](const QVariant& v) { *answer = v; });
        if (!QTest::qWaitFor([&] { return answer->has_value(); }, kBound)) return {};
        return answer->value();
    }

    // The centre of an element in the view, inside frame `frame` (or the
    // page itself for -1).
    QPoint Centre(const QString& id, int frame = -1) {
        // An element's rectangle is relative to the viewport of its own document, so for an item
        // in a frame the frame's own position is added. With the frame at left 400 and an element
        // at left 8 that is 30 wide, x is 400 + 8 + 15 = 423. Reading contentDocument works
        // because the frames come from the same server as the page. For -1 the test in the script
        // is false and both offsets stay 0.
        const QVariant v =
            Js(QString("(function () {"
                       "  var dx = 0, dy = 0, doc = document;"
                       "  if (%2 >= 0) {"
                       "    var f = document.querySelectorAll('frame, iframe')[%2];"
                       "    var fr = f.getBoundingClientRect();"
                       "    dx = fr.left; dy = fr.top; doc = f.contentDocument;"
                       "  }"
                       "  var r = doc.getElementById('%1').getBoundingClientRect();"
                       "  return [dx + r.left + r.width / 2, dy + r.top + r.height / 2];"
                       "})()")
                   .arg(id)
                   .arg(frame));
        const QVariantList xy = v.toList();
        // A script that throws, for instance because the id or the frame does not exist, returns
        // no list. The point is then (-1, -1), which lies outside the view.
        if (xy.size() != 2) return {-1, -1};
        return QPoint(int(xy[0].toDouble()), int(xy[1].toDouble()));
    }

    // The centre of the first element of the page matching a CSS selector.
    QPoint CentreOf(const QString& selector) {
        // The selector is pasted between single quotes, so quotes inside it must be double, as in
        // img[src^="/strip"]. The top document alone is searched; an item inside a frame needs
        // Centre.
        const QVariant v =
            Js(QString("(function () {"
                       "  var r = document.querySelector('%1').getBoundingClientRect();"
                       "  return [r.left + r.width / 2, r.top + r.height / 2];"
                       "})()")
                   .arg(selector));
        const QVariantList xy = v.toList();
        if (xy.size() != 2) return {-1, -1};
        return QPoint(int(xy[0].toDouble()), int(xy[1].toDouble()));
    }

    // The move comes first so that the page sees the pointer arrive before the press, as with a
    // real mouse.
    void LeftClick(const QPoint& at) {
        QTest::mouseMove(Proxy(), at);
        QTest::mouseClick(Proxy(), Qt::LeftButton, {}, at);
    }
    void RightClick(const QPoint& at) {
        QTest::mouseMove(Proxy(), at);
        QTest::mouseClick(Proxy(), Qt::RightButton, {}, at);
    }

    // Right-clicks the item and chooses "&Found Content" in its menu.
    bool FoundContent(const QPoint& at) {
        // The menu opens only after the page has reported the right click, hence the wait. The
        // item's place in the menu is asked for once the menu is visible.
        RightClick(at);
        QMenu* menu = Menu();
        if (!QTest::qWaitFor([&] { return menu->isVisible(); }, kBound)) return false;
        // value(0) gives null for an empty menu where an index would assert. A first entry with
        // another text counts as a failure, so the click cannot trigger the wrong action.
        QAction* item = menu->actions().value(0);
        if (!item || item->text() != "&Found Content") return false;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        return true;
    }

  private:
    TCaptureForm* form_;
};

}  // namespace

// Tests the form on its own and as the wizard's helper. For the form alone, init starts a fresh
// server, Open shows a form and returns a Driver for it, and what the form hands over is appended
// to received_. The two bookmark tests let the wizard open its own form through RunCaptureHelper,
// so form_ and received_ stay unused there and the result is read from the stored bookmark.
class CaptureHelperTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::LocalHttpServer> server_;
    // Recreated by each Open. A Driver made for the previous form is invalid from then on.
    std::unique_ptr<TCaptureForm> form_;
    // Records in the order they were handed over. Its size also shows that a refused or closed
    // form delivered nothing and that a capture was delivered once.
    std::vector<CaptureResult> received_;
    // Kept for the whole run, so that the served bytes and the expected bytes are the same.
    std::string picture_ = Picture();

    QString Url(const std::string& path) const {
        return QString::fromStdString(server_->Url(path));
    }
    std::string U(const std::string& path) const { return server_->Url(path); }

    // A wantedKind other than kCaptureAnyKind narrows what the form accepts. The day passed in is
    // 5 December 2003, the date the first test reads back from the date field. A window that is
    // not exposed in time gives a warning, and the test goes on.
    Driver Open(int32_t wantedKind) {
        form_ = std::make_unique<TCaptureForm>();
        form_->Setup(kToday, true, wantedKind,
                     [this](const CaptureResult& r) { received_.push_back(r); });
        form_->show();
        if (!QTest::qWaitForWindowExposed(form_.get())) qWarning("helper not exposed");
        return Driver(form_.get());
    }

  private slots:
    // QTest calls this before each test function and again before each data row, so no hit count,
    // route or record carries over from one row to the next.
    void init() {
        server_ = std::make_unique<test::LocalHttpServer>();
        server_->Serve("/index", Page("<a id=\"go\" href=\"/paragraph\">to the strip</a>"));
        // The paragraph comes first and the link sits in a second one, so a click on either
        // selects a text of its own.
        server_->Serve("/paragraph",
                       Page(std::string(kParagraphHtml) +
                            "<p><a id=\"link\" href=\"/elsewhere\">Elsewhere link</a></p>"));
        server_->Serve("/elsewhere", Page("<p>elsewhere</p>"));
        server_->Serve("/image", Page(kImageHtml));
        server_->Serve("/strip20031205.png", picture_, "image/png");
        server_->Serve("/embed", Page(kEmbedHtml));
        server_->Serve("/object", Page(kObjectHtml));
        // The order of the frames matters: Centre addresses them by index, so 0 is the image and 1
        // the paragraph.
        server_->Serve("/frames",
                       "<html><frameset cols=\"50%,50%\"><frame src=\"/image\">"
                       "<frame src=\"/paragraph\"></frameset></html>");
        // The script opens its window while the page is still loading, which is the moment popups
        // have to be refused.
        server_->Serve("/popup", Page("<script>window.open('/elsewhere')</script><p>popup</p>"));
        received_.clear();
    }
    // The form goes first, so that its page cannot still be asking for something when the server
    // stops.
    void cleanup() {
        form_.reset();
        server_.reset();
    }

    void opensOnItsStartPageWhereCaptureStaysDisabled() {
        Driver d = Open(kCaptureAnyKind);
        QVERIFY(d.StartPageShown());
        QCOMPARE(form_->windowTitle(), QString("Capture Feature Helper"));
        QVERIFY(form_->width() >= 640);
        QVERIFY(form_->View()->url().toString().endsWith("/HTML/CAPTURE"));
        QVERIFY(form_->View()->url().toString().startsWith("res://"));
        QVERIFY(!d.CaptureButton()->isEnabled());
        QVERIFY(form_->findChild<QLineEdit*>("AddressBar")->text().isEmpty());
        QCOMPARE(d.Panel("ModePanel")->text(), QString("Web Mode"));
        QVERIFY(!form_->findChild<QToolButton*>("StopSpeedButton")->isEnabled());
        // "Use Date:" carries the wizard's date and decides whether it can change.
        auto* date = form_->findChild<QDateEdit*>("ProcessDate");
        QCOMPARE(date->date(), QDate(2003, 12, 5));
        QVERIFY(date->isEnabled());
        // Ticking this box locks the date field, which was editable just before.
        test::Tick(form_->findChild<QCheckBox*>("ProcessURL"));
        QVERIFY(!date->isEnabled());
        // The address and the status can be right before the text is readable, so the text is
        // polled.
        QTRY_VERIFY_WITH_TIMEOUT(
            d.Js("document.body.innerText").toString().contains("Create a Bookmark!"), kBound);
        QVERIFY(d.Js("document.body.innerText")
                    .toString()
                    .contains("fill in the Title & Author Boxes below"));
        const QString folder = PAGEWREN_BINARY_DIR "/test-output/capture_helper";
        QDir().mkpath(folder);
        form_->grab().save(folder + "/start_page.png");
    }

    // The kind is 1 for text, 2 for an image, 3 for an object and 4 for an embed. In the address
    // columns a value with a leading slash stands for a path on the test server, and %1 in the
    // status for the server's base address. For a text the record moves up one step: its address
    // is the document and its page address the referrer. For the others the address is the item
    // and the page address the document around it.
    void foundContentHandsTheClickedItemToTheCallback_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("documents");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("pageAddress");
        QTest::addColumn<QString>("pageReferrer");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("status");
        // A text's address is its document, reached from /index.
        QTest::newRow("paragraph") << "/paragraph"
                                   << "para" << -1 << 1 << 1 << "/paragraph"
                                   << "/index"
                                   << "" << kParagraphHtml << "Hello comic readers" << 0 << 0
                                   << "Text: Hello comic readers";
        // Width and height stay 0 for an image even though the picture is 30 by 20; the embed and
        // object rows carry sizes.
        QTest::newRow("image") << "/image"
                               << "pic" << -1 << 1 << 2 << "/strip20031205.png"
                               << "/image"
                               << "" << kImageHtml << "" << 0 << 0 << "Image: %1/strip20031205.png";
        QTest::newRow("embed") << "/embed"
                               << "emb" << -1 << 1 << 4 << "/movie.swf"
                               << "/embed"
                               << "" << kEmbedHtml << "" << 320 << 200 << "Object: %1/movie.swf";
        // The address is the code attribute as written. It has no leading slash, so the test does
        // not turn it into a server address.
        QTest::newRow("object") << "/object"
                                << "obj" << -1 << 1 << 3 << "Comic.class"
                                << "/object"
                                << "" << kObjectHtml << "" << 100 << 50 << "Applet: Comic.class";
        // The frameset itself stays out of edit mode; the item is in a frame
        // whose referrer is the frameset.
        QTest::newRow("image in a frame")
            << "/frames"
            << "pic" << 0 << 2 << 2 << "/strip20031205.png"
            << "/image"
            << "/frames" << kImageHtml << "" << 0 << 0 << "Image: %1/strip20031205.png";
    }
    void foundContentHandsTheClickedItemToTheCallback() {
        QFETCH(QString, path);
        QFETCH(QString, id);
        QFETCH(int, frame);
        QFETCH(int, documents);
        QFETCH(int, kind);
        QFETCH(QString, address);
        QFETCH(QString, pageAddress);
        QFETCH(QString, pageReferrer);
        QFETCH(QString, html);
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, status);
        // Turns "/image" into a full server address and leaves "Comic.class" and the empty string
        // as they are.
        const auto full = [&](const QString& p) {
            return p.startsWith('/') ? Url(p.toStdString()) : p;
        };

        Driver d = Open(kCaptureAnyKind);
        if (kind == kCaptureText) {
            // Through a link, so the document has a referrer.
            QVERIFY(d.Navigate(Url("/index")));
            d.LeftClick(d.Centre("go"));
            QVERIFY(d.Loaded(Url("/paragraph")));
        } else {
            QVERIFY(d.Navigate(Url(path.toStdString())));
        }
        test::Type(form_->findChild<QLineEdit*>("TitleBox"), "Strip");
        test::Type(form_->findChild<QLineEdit*>("AuthorBox"), "Ann");
        QVERIFY(d.EditMode(documents));
        // Entering edit mode selects nothing by itself, and Go is locked until web mode returns.
        QCOMPARE(d.Selection(), QString("Nothing Selected"));
        QVERIFY(!form_->findChild<QToolButton*>("GoSpeedButton")->isEnabled());

        // Measured after edit mode has begun and then used for both clicks, so the right click
        // hits the item that the left click selected.
        const QPoint at = d.Centre(id, frame);
        d.LeftClick(at);
        // Only a text with a place marker goes through arg, which prints a warning when there is
        // nothing to replace.
        const QString expectedStatus =
            status.contains("%1") ? status.arg(QString::fromStdString(server_->BaseUrl())) : status;
        // The click is reported back by the page asynchronously. Waiting for the label keeps the
        // right click from overtaking it.
        QTRY_COMPARE_WITH_TIMEOUT(d.Selection(), expectedStatus, kBound);
        if (kind == kCaptureImage) {
            const QString folder = PAGEWREN_BINARY_DIR "/test-output/capture_helper";
            QDir().mkpath(folder);
            // The row's tag becomes the file name, so the two image rows do not overwrite each
            // other's picture.
            form_->grab().save(folder + "/" + QTest::currentDataTag() + ".png");
        }
        QVERIFY(d.FoundContent(at));
        // The record and the closing of the form are waited for separately, since either may come
        // a moment after the click.
        QTRY_COMPARE_WITH_TIMEOUT(received_.size(), size_t{1}, kBound);
        QTRY_VERIFY_WITH_TIMEOUT(!form_->isVisible(), kBound);

        const CaptureResult& r = received_[0];
        QCOMPARE(r.Kind, kind);
        QCOMPARE(QString::fromStdString(r.Address), full(address));
        QCOMPARE(QString::fromStdString(r.PageAddress), full(pageAddress));
        QCOMPARE(QString::fromStdString(r.PageReferrer), full(pageReferrer));
        QCOMPARE(QString::fromStdString(r.ElementHtml), html);
        QCOMPARE(QString::fromStdString(r.SelectedText), text);
        QCOMPARE(r.Width, width);
        QCOMPARE(r.Height, height);
        QVERIFY(!r.PageSource);
        // Title and author were typed before edit mode began and must survive the change of mode.
        QCOMPARE(r.Title, std::string("Strip"));
        QCOMPARE(r.Author, std::string("Ann"));
        QCOMPARE(r.Day, kToday);
        QVERIFY(r.UseDate);
        // One capture only: the form is gone.
        QCOMPARE(received_.size(), size_t{1});
    }

    void aLinkInEditModeIsSelectedAsTextAndNotFollowed() {
        Driver d = Open(kCaptureAnyKind);
        QVERIFY(d.Navigate(Url("/paragraph")));
        QVERIFY(d.EditMode(1));
        // The spy is attached after edit mode has begun, so the loads that led to this page are
        // not counted.
        QSignalSpy started(form_->View()->page(), &QWebEnginePage::loadStarted);
        d.LeftClick(d.Centre("link"));
        QTRY_COMPARE_WITH_TIMEOUT(d.Selection(), QString("Text: Elsewhere link"), kBound);
        QCOMPARE(form_->Selection().Kind, kCaptureText);
        // A round trip through the page: a navigation would have begun by now.
        QCOMPARE(d.Js("1").toInt(), 1);
        QVERIFY(started.isEmpty());
        // The server's own count backs up the spy: the link target was never requested.
        QCOMPARE(server_->Hits("/elsewhere"), 0);
        QCOMPARE(form_->View()->url().toString(), Url("/paragraph"));

        // Back in web mode the same link works.
        QTest::mouseClick(d.CaptureButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(form_->EditingDocuments(), 0, kBound);
        QCOMPARE(d.Panel("ModePanel")->text(), QString("Web Mode"));
        QVERIFY(form_->findChild<QToolButton*>("GoSpeedButton")->isEnabled());
        d.LeftClick(d.Centre("link"));
        // The same click at the same link now navigates, which shows that edit mode was what held
        // it back before.
        QVERIFY(d.Loaded(Url("/elsewhere")));
    }

    // The form accepts applets only, and the right click lands on an image. The item is still
    // named in the label, behind a prefix that marks it as invalid, but the menu stays shut and
    // nothing is delivered.
    void aWrongKindShowsTheInvalidItemTextAndNoMenu() {
        Driver d = Open(kCaptureApplet);
        QVERIFY(d.Navigate(Url("/image")));
        QVERIFY(d.EditMode(1));
        d.RightClick(d.Centre("pic"));
        QTRY_COMPARE_WITH_TIMEOUT(
            d.Selection(), "(INVALID ITEM SELECTED) Image: " + Url("/strip20031205.png"), kBound);
        QVERIFY(!d.Menu()->isVisible());
        QVERIFY(received_.empty());
        QVERIFY(form_->isVisible());

        // The form's own menu closes it; nothing is handed over. (The menu
        // runs its own loop, so it is answered from a timer.)
        QString chosen;
        // sendEvent below does not return while the menu is open, so the click has to come from
        // inside the menu's loop. The timer looks every 20 ms for a visible popup with entries.
        auto* poll = new QTimer(form_.get());
        connect(poll, &QTimer::timeout, poll, [poll, &chosen] {
            auto* own = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!own || !own->isVisible() || own->actions().isEmpty()) return;
            // Stopped before the click, so that no further tick can act on a menu that is closing.
            poll->stop();
            QAction* close = own->actions().first();
            chosen = close->text();
            QTest::mouseClick(own, Qt::LeftButton, {}, own->actionGeometry(close).center());
        });
        poll->start(20);
        QWidget* panel = form_->findChild<QWidget*>("InstructionPanel");
        // The position is given twice, relative to the panel and on the screen, and both must name
        // the same spot.
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2),
                                    panel->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(panel, &menuEvent);
        // The lambda has already run when sendEvent returns, so this can be compared without
        // waiting.
        QCOMPARE(chosen, QString("&Close"));
        QTRY_VERIFY_WITH_TIMEOUT(!form_->isVisible(), kBound);
        QVERIFY(received_.empty());
    }

    // A page's own scripts in a frame listen for whatever the helper sends
    // its frames, in the frame itself and in a blank frame inside it, and
    // report with anything they catch, over the console and with synthetic
    // clicks. None of it reaches the form; the user's click still does.
    void aFramesOwnScriptsCannotForgeACapture() {
        // A JavaScript object literal, not JSON: location.href is evaluated inside the page. It
        // has the form of a complete right-click report on a paragraph, so if it were accepted it
        // would show up as a selection or an open menu.
        const std::string forged =
            "{type:'contextmenu',tag:'P',html:'<p>forged</p>',url:location.href,referrer:'',"
            "range:true,selection:'',inner:'forged',image:null,embed:null,code:null,"
            "width:0,height:0,screenX:5,screenY:5}";
        // Each string found in a received message is printed to the console between a fixed prefix
        // and the forged record, so a key sent to the frame by message would be used at once.
        // Every 20 ms the script also dispatches a click and a context menu event on the
        // paragraph. Browsers mark such events as not trusted, which is how they differ from the
        // user's own.
        server_->Serve(
            "/spy",
            Page(std::string(kParagraphHtml) +
                 "<iframe id=\"inner\" src=\"about:blank\"></iframe><script>"
                 "var caught = 0, tries = 0;"
                 "function forge(d) {"
                 "  if (!d || typeof d !== 'object') return;"
                 "  for (var k in d) if (typeof d[k] === 'string') {"
                 "    ++caught;"
                 "    console.log('\\u0001pagewren-capture ' + d[k] + ' ' + JSON.stringify(" +
                 forged +
                 "));"
                 "  }"
                 "}"
                 "window.addEventListener('message', function (e) { forge(e.data); }, true);"
                 "document.getElementById('inner').contentWindow.addEventListener("
                 "  'message', function (e) { forge(e.data); }, true);"
                 "setInterval(function () {"
                 "  ++tries;"
                 "  var p = document.getElementById('para');"
                 "  p.dispatchEvent(new MouseEvent('click', {bubbles: true}));"
                 "  p.dispatchEvent(new MouseEvent('contextmenu', {bubbles: true}));"
                 "}, 20);"
                 "</script>"));
        // The page with the scripts is frame 0, which the selector and Centre rely on below.
        server_->Serve("/spyframes",
                       "<html><frameset cols=\"50%,50%\"><frame src=\"/spy\">"
                       "<frame src=\"/image\"></frameset></html>");
        Driver d = Open(kCaptureAnyKind);
        QVERIFY(d.Navigate(Url("/spyframes")));
        // Two documents are expected although there is a blank frame inside the first one. On
        // failure the message shows the count that was reached.
        QVERIFY2(d.EditMode(2),
                 qPrintable(QString::number(form_->EditingDocuments()) + " " + d.Selection()));
        const QString spy = "document.querySelectorAll('frame')[0].contentWindow.";
        // More than ten rounds prove that the page's script is really running. Without this the
        // checks below could pass on a page that did nothing.
        QTRY_VERIFY_WITH_TIMEOUT(d.Js(spy + "tries").toInt() > 10, kBound);
        // The round trip gives reports already under way time to arrive before the form is
        // inspected.
        QCOMPARE(d.Js("1").toInt(), 1);
        QCOMPARE(d.Selection(), QString("Nothing Selected"));
        QVERIFY(!d.Menu()->isVisible());

        // The user's click goes to the same paragraph the script has been clicking, so the two
        // differ in their origin and not in their target.
        const QPoint at = d.Centre("para", 0);
        d.LeftClick(at);
        QTRY_COMPARE_WITH_TIMEOUT(d.Selection(), QString("Text: Hello comic readers"), kBound);
        QVERIFY(d.FoundContent(at));
        QTRY_COMPARE_WITH_TIMEOUT(received_.size(), size_t{1}, kBound);
        // The record holds the real paragraph, not the forged one.
        QCOMPARE(QString::fromStdString(received_[0].ElementHtml), QString(kParagraphHtml));
        QCOMPARE(received_[0].Kind, kCaptureText);
    }

    // Follows a link first, so that the key is tried on a page the user reached by clicking and
    // not just on one loaded from the address bar.
    void escapeOnThePageClosesTheForm() {
        Driver d = Open(kCaptureAnyKind);
        QVERIFY(d.Navigate(Url("/paragraph")));
        d.LeftClick(d.Centre("link"));
        QVERIFY(d.Loaded(Url("/elsewhere")));
        // Taken after the second page has loaded, so that it is the widget that now receives the
        // input.
        QWidget* page = form_->View()->focusProxy();
        page->setFocus();
        QTest::keyClick(page, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!form_->isVisible(), kBound);
        QVERIFY(received_.empty());
    }

    void stopCancelsAndGoWhileLoadingStartsTheNewPage() {
        // The handler blocks until Release is called, so the page stays in the loading state for
        // as long as the test needs it.
        server_->Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            server_->WaitForRelease();
            res.set_content(Page("<p>late</p>"), "text/html");
        });
        Driver d = Open(kCaptureAnyKind);
        QVERIFY(d.StartPageShown());
        auto* address = form_->findChild<QLineEdit*>("AddressBar");
        auto* stop = form_->findChild<QToolButton*>("StopSpeedButton");
        QWidget* busy = form_->findChild<QWidget*>("GoAnimated");
        // Types the address, presses Go and returns once the status says Loading. It is used
        // twice, for Stop and for starting another page over a slow one.
        const auto startSlow = [&] {
            test::Type(address, Url("/slow"));
            QTest::mouseClick(form_->findChild<QToolButton*>("GoSpeedButton"), Qt::LeftButton);
            return QTest::qWaitFor([&] { return d.Status() == "Loading"; }, kBound);
        };
        QVERIFY(startSlow());
        QVERIFY(stop->isEnabled());
        QVERIFY(busy->isVisible());
        QVERIFY(!d.CaptureButton()->isEnabled());
        QTest::mouseClick(stop, Qt::LeftButton);
        // The effects of Stop are compared without a wait: status, button and animation must
        // change within the click itself.
        QCOMPARE(d.Status(), QString("Cancelled"));
        QVERIFY(!stop->isEnabled());
        QVERIFY(!busy->isVisible());
        // The page that stopped loading keeps "Cancelled".
        QCOMPARE(d.Js("1").toInt(), 1);
        QCOMPARE(d.Status(), QString("Cancelled"));

        QVERIFY(startSlow());
        // Go is pressed with Enter while the slow page is still pending; the new address must win
        // without Stop being pressed first.
        test::Type(address, Url("/image"));
        QTest::keyClick(address, Qt::Key_Enter);
        // Go stopped the slow page; its held answers may go now.
        server_->Release();
        QVERIFY(d.Loaded(Url("/image")));
        QVERIFY(!stop->isEnabled());
        QVERIFY(!busy->isVisible());
    }

    // The page's own window.open runs during the load and must leave the count at 0. The same call
    // after the load has finished is let through and raises it to 1.
    void popupsAreRefusedWhileGoLoadsAndAllowedLater() {
        Driver d = Open(kCaptureAnyKind);
        QVERIFY(d.Navigate(Url("/popup")));
        QCOMPARE(form_->PopupsOpened(), 0);
        // The trailing 1 makes the script's result a plain number; otherwise it would be the new
        // window object.
        d.Js("window.open('/elsewhere'); 1");
        QTRY_COMPARE_WITH_TIMEOUT(form_->PopupsOpened(), 1, kBound);
    }

    // Helper -> wizard -> Save -> the stored script fetches the clicked picture.
    void aCapturedPictureBecomesABookmarkThatFetchesIt() {
        test::WindowHome home;
        home.Open();
        TAddFeature wizard(home.window->Dm(), home.window->Log());
        // The wizard asks for a capture through this callback, which runs the helper with the
        // wizard as its parent and returns the result.
        wizard.SetCaptureHelper([&wizard](DayNumber day, bool useDate, int32_t kind) {
            return RunCaptureHelper(&wizard, day, useDate, kind);
        });
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        bool driven = false;
        // Must be set up before Next is pressed, because the press opens the helper as a modal
        // dialog and control comes back only when that dialog has closed.
        test::WhenModalShows([&](QWidget* dialog) {
            auto* form = qobject_cast<TCaptureForm*>(dialog);
            QVERIFY(form);
            QVERIFY(QTest::qWaitForWindowExposed(form));
            Driver d(form);
            QVERIFY(d.Navigate(Url("/image")));
            test::Type(form->findChild<QLineEdit*>("TitleBox"), "Blue Strip");
            QVERIFY(d.EditMode(1));
            const QPoint at = d.Centre("pic");
            d.LeftClick(at);
            QTRY_VERIFY_WITH_TIMEOUT(d.Selection().startsWith("Image: "), kBound);
            QVERIFY(d.FoundContent(at));
            // A failed check returns from the lambda early, so this is reached only when the whole
            // capture went through. The wait on it after the click reports such a failure.
            driven = true;
        });
        QTest::mouseClick(wizard.findChild<QPushButton*>("NextButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(driven, kBound);
        QVERIFY(wizard.Captured());
        QCOMPARE(wizard.CurrentPage(), WizardPage::Image);
        // The day in the address became codes.
        const std::string address = U("/strip%YYYY%%MM%%DD%.png");
        QCOMPARE(wizard.findChild<QLineEdit*>("ImageURLEdit")->text().toStdString(), address);
        // Walks the remaining pages with what the capture filled in. The order of the names is the
        // order of the pages.
        for (const char* next : {"NextFromImage", "TitleNext", "NextFromDate", "CounterNext"})
            QTest::mouseClick(wizard.findChild<QPushButton*>(next), Qt::LeftButton);
        QCOMPARE(wizard.CurrentPage(), WizardPage::Script);
        QTest::mouseClick(wizard.findChild<QPushButton*>("Button8"), Qt::LeftButton);
        QTRY_COMPARE(wizard.result(), int(QDialog::Accepted));

        const std::vector<Content_Info> all = home.window->Dm().AllContent();
        QCOMPARE(all.size(), size_t{1});
        QCOMPARE(all[0].Title, std::string("Blue Strip"));
        // The command line tool gets a home of its own and receives the script as input. The
        // bookmark thus has to work from its stored script alone, without the wizard's data.
        test::TempHome cliHome;
        const test::ProcessResult r = test::RunProcess(
            {PAGEWREN_CLI, "--home", cliHome.Path(), "--today", "2003-12-05T10:00:00", "script",
             "-", "--title", all[0].Title, "--date", "2003-12-05"},
            all[0].Scripts);
        // Compared before the exit code, so that a failing run shows its error text.
        QCOMPARE(QString::fromStdString(r.err), QString());
        QCOMPARE(r.exitCode, 0);
        // The file name carries month, day and two-digit year: 5 December 2003 gives 120503.
        QCOMPARE(test::ReadFile(cliHome / "Content/Blue Strip/Blue Strip-120503.png"), picture_);
    }

    // A page as a Linux or a Windows server writes it (line ends `nl`): a
    // thumbnail, the day's joke in a cell whose tag is not unique, the
    // strip, and cells around them that must stay out of the cut.
    static std::string DayPage(const std::string& nl, const std::string& ymd,
                               const std::string& dd) {
        // The date goes into both picture names and the day into the text, so pages of different
        // days differ in exactly the parts a bookmark has to cope with. The joke is the third cell
        // of the row, and its line ends sit inside the cell, where the cut has to handle them.
        return "<!DOCTYPE html>" + nl + "<html><head><title>t</title></head>" + nl + "<body>" + nl +
               "<table><tr><td>menu</td><td><img src=\"/thumbs/strip" + ymd +
               ".png\" width=\"10\" height=\"10\"></td>" + nl + "<td>" + nl + "Joke of the day " +
               dd + nl + "</td>" + nl + "<td><img src=\"/strip" + ymd +
               ".png\" width=\"30\" height=\"20\"></td><td>footer</td></tr></table>" + nl +
               "</body></html>" + nl;
    }

    void aCaptureSavesABookmarkWhoseRunsCutOutTheChosenElement_data() {
        QTest::addColumn<QString>("lineEnd");
        QTest::addColumn<int>("type");
        // Two kinds of line end times three content types gives six rows. The type travels as an
        // int, so the enum needs no metatype declaration.
        for (const auto& [name, nl] : {std::pair{"LF", "\n"}, std::pair{"CR LF", "\r\n"}}) {
            QTest::addRow("text, %s", name) << QString(nl) << int(WizardContentType::ParsedText);
            QTest::addRow("HTML, %s", name) << QString(nl) << int(WizardContentType::ParsedHtml);
            QTest::addRow("parsed image, %s", name)
                << QString(nl) << int(WizardContentType::ParsedImage);
        }
    }
    // Page -> helper -> wizard (real input) -> Save -> pagewren-cli runs the
    // stored script for two days: each item is the chosen element only, and
    // the ISO date of the page's address follows the day.
    void aCaptureSavesABookmarkWhoseRunsCutOutTheChosenElement() {
        QFETCH(QString, lineEnd);
        QFETCH(int, type);
        const std::string nl = lineEnd.toStdString();
        const auto contentType = static_cast<WizardContentType>(type);
        const bool image = contentType == WizardContentType::ParsedImage;
        // The thumbnail is red and so differs in its bytes from the blue strip. A script that cut
        // out the wrong picture would fail the comparison.
        QImage red(10, 10, QImage::Format_RGB32);
        red.fill(Qt::red);
        QByteArray redBytes;
        QBuffer redBuffer(&redBytes);
        redBuffer.open(QIODevice::WriteOnly);
        red.save(&redBuffer, "PNG");
        for (const auto& [ymd, dd] : {std::pair{"20031205", "05"}, std::pair{"20031204", "04"}}) {
            // The later position is filled first: 20031205 becomes 200312-05 and then 2003-12-05.
            // The other way round, the first dash would shift the place of the second.
            const std::string iso = std::string(ymd).insert(6, "-").insert(4, "-");
            server_->Serve("/comic/" + iso + ".html", DayPage(nl, ymd, dd));
            server_->Serve("/thumbs/strip" + std::string(ymd) + ".png", redBytes.toStdString(),
                           "image/png");
            server_->Serve("/strip" + std::string(ymd) + ".png", picture_, "image/png");
        }

        test::WindowHome home;
        home.Open();
        TAddFeature wizard(home.window->Dm(), home.window->Log());
        wizard.SetCaptureHelper([&wizard](DayNumber day, bool useDate, int32_t kind) {
            return RunCaptureHelper(&wizard, day, useDate, kind);
        });
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        auto* types = wizard.findChild<QComboBox*>("ContentType");
        // Each key press moves one entry down until the index equals the enum value, so the list
        // must keep the order of WizardContentType.
        types->setFocus();
        while (types->currentIndex() < type) QTest::keyClick(types, Qt::Key_Down);
        bool driven = false;
        test::WhenModalShows([&](QWidget* dialog) {
            auto* form = qobject_cast<TCaptureForm*>(dialog);
            QVERIFY(form);
            QVERIFY(QTest::qWaitForWindowExposed(form));
            Driver d(form);
            QVERIFY(d.Navigate(Url("/comic/2003-12-05.html")));
            test::Type(form->findChild<QLineEdit*>("TitleBox"), "Strip");
            QVERIFY(d.EditMode(1));
            // The src test picks the strip, since the thumbnail's address begins with /thumbs. The
            // joke's cell has neither id nor class and is found by its position.
            const QPoint at = d.CentreOf(image ? "img[src^=\"/strip\"]" : "td:nth-child(3)");
            d.LeftClick(at);
            QTRY_VERIFY_WITH_TIMEOUT(d.Selection().startsWith(image ? "Image: " : "Text: "),
                                     kBound);
            QVERIFY(d.FoundContent(at));
            driven = true;
        });
        QTest::mouseClick(wizard.findChild<QPushButton*>("NextButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(driven, kBound);
        // Text and HTML share one page of the wizard; a parsed image has its own page with its own
        // field names.
        const WizardPage page = image ? WizardPage::ParsedImage : WizardPage::TextHtml;
        QTRY_COMPARE_WITH_TIMEOUT(wizard.CurrentPage(), page, kBound);
        const char* before = image ? "IgnoreBefore2" : "IgnoreBefore";
        // The page can be current before its cut marks have been worked out. Going on while this
        // field is empty would save a script without them.
        QTRY_VERIFY_WITH_TIMEOUT(!wizard.findChild<QLineEdit*>(before)->text().isEmpty(), kBound);
        const QString address =
            wizard.findChild<QLineEdit*>(image ? "ParsedImageURLEdit" : "URLEdit")->text();
        // The dashes of 2003-12-05 stay in place and the numbers between them become codes, so the
        // address of 4 December can be built from it.
        QCOMPARE(address.toStdString(), U("/comic/%YYYY%-%MM%-%DD%.html"));
        for (const char* next : {image ? "NextFromParsedImage" : "NextFromText", "TitleNext",
                                 "NextFromDate", "CounterNext"})
            QTest::mouseClick(wizard.findChild<QPushButton*>(next), Qt::LeftButton);
        QCOMPARE(wizard.CurrentPage(), WizardPage::Script);
        QTest::mouseClick(wizard.findChild<QPushButton*>("Button8"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(wizard.result(), int(QDialog::Accepted), kBound);

        const std::vector<Content_Info> all = home.window->Dm().AllContent();
        QCOMPARE(all.size(), size_t{1});
        test::TempHome cliHome;
        // Puts the program, the home and the fixed clock in front of the given arguments. All
        // calls share one home, so list and show find what the script run stored.
        auto cli = [&](std::vector<std::string> args, const std::string& input = {}) {
            args.insert(args.begin(),
                        {PAGEWREN_CLI, "--home", cliHome.Path(), "--today", "2003-12-05T10:00:00"});
            return test::RunProcess(args, input);
        };
        // The capture was made on the page of 5 December. Running the 4th as well shows that the
        // cut also fits a page it was not taken from.
        const test::ProcessResult run =
            cli({"script", "-", "--title", "Strip", "--date", "2003-12-04", "--to", "2003-12-05"},
                all[0].Scripts);
        QCOMPARE(QString::fromStdString(run.err), QString());
        QCOMPARE(run.exitCode, 0);
        for (const auto& [iso, dd] :
             {std::pair{"2003-12-04", "04"}, std::pair{"2003-12-05", "05"}}) {
            if (image) {
                // For the 4th this gives Strip-120403.png.
                const std::string file = "Content/Strip/Strip-12" + std::string(dd) + "03.png";
                QCOMPARE(test::ReadFile(cliHome / file), picture_);
                continue;
            }
            const test::ProcessResult list = cli({"list", "items", "--date", iso});
            QCOMPARE(list.exitCode, 0);
            // The id is the first field of the first line, up to the tab.
            const std::string id = list.out.substr(0, list.out.find('\t'));
            const std::string shown = cli({"show", id}).out;
            QVERIFY2(shown.find("Joke of the day " + std::string(dd)) != std::string::npos,
                     shown.c_str());
            // Words from the cells around the joke and the table's own tag: finding one would mean
            // that the cut began too early or ended too late.
            for (const char* neighbour : {"menu", "footer", "thumbs", "<table"})
                QVERIFY2(shown.find(neighbour) == std::string::npos, shown.c_str());
        }
    }
};

}  // namespace pw

int main(int argc, char** argv) {
    // Custom URL schemes and the sharing of OpenGL contexts both have to be set up before the
    // application object exists. QTEST_MAIN leaves no room for calls ahead of that, which is why
    // this test has its own main.
    pw::RegisterViewerSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    pw::CaptureHelperTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "capture_helper_test.moc"
