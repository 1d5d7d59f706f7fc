// The item views with a real web view: lists, calendar colours, the output
// page, feed items rendered through the shipped templates, internal links
// and the program's own pages.
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QListView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextCharFormat>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWindow>

#include <memory>

#include "core/app/error_log.h"
#include "core/app/global_startup.h"
#include "core/base/clock.h"
#include "core/engine/processor.h"
#include "core/library/script_calls.h"
#include "core/storage/tdm.h"
#include "core/views/viewer_rules.h"
#include "gui/shell/qt_main_thread.h"
#include "gui/views/content_views.h"
#include "gui/views/item_list_model.h"
#include "gui/views/viewer_schemes.h"
#include "support/bookmarks.h"
#include "support/fixed_day.h"
#include "support/local_http_server.h"
#include "support/temp_home.h"

namespace pw {

namespace {

using test::kTenOClock;
using test::kToday;
// Long waits cost time only when something fails, since the waits here end as soon as their
// condition holds.
constexpr int kBound = 60000;  // ms; a generous bound for the web engine

// Decodes as UTF-8, so paths and page texts with accents come through whole.
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Receives what the viewer hands to the desktop's browser.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    // Kept in order of arrival. Tests compare the first address, or require the list to be empty.
    QList<QUrl> urls;
  public slots:
    // Called by name: setUrlHandler is given the text "Open", so this must remain a slot taking
    // one QUrl. A rename here would still compile but no longer be found at run time.
    void Open(const QUrl& url) { urls.append(url); }
};

// Feeds of each kind, served by the test and saved by a real feed run.
struct Feed {
    // Becomes part of the test row's name and of the screenshot's file name, as in
    // "rss2-Midnight.png".
    const char* name;
    // Raw bytes in the encoding that the XML declaration names. The rss2 text holds the single
    // byte E9 for its accent, so it tests that the declared ISO-8859-1 is honoured.
    const char* text;
    // Compared with the page's visible text, so markup is gone: the source "Some <b>bold</b> text"
    // is expected as "Some bold text". The first entry is the one waited for; the others are then
    // looked up in a single reading of the page.
    QStringList shown;  // texts the rendered page must hold
};

// The position matters: the fallback test serves entry 0 and expects "First story" from it, so
// rss2 has to stay first. Each feed also holds at least one <b> element in an item, which the
// rendering test looks for. ISO dates are expected reshaped, 2003-12-05T08:30:00Z as "2003-12-05
// 08:30", while the rss2 pubDate is expected as written.
const Feed kFeeds[] = {
    {"rss2",
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
     "<rss version=\"2.0\"><channel><title>Caf\xe9 News</title><link>http://127.0.0.1:9/news</link>"
     "<description>All the news</description>"
     "<item><title>First story</title><link>http://127.0.0.1:9/1</link>"
     "<pubDate>Fri, 05 Dec 2003 09:00:00 GMT</pubDate>"
     "<description>&lt;p&gt;Some &lt;b&gt;bold&lt;/b&gt; text&lt;/p&gt;"
     "&lt;img src=\"nowhere.gif\" onerror=\"document.title='hijacked'\"&gt;"
     "&lt;script&gt;document.title='hijacked'&lt;/script&gt;</description></item>"
     "<item><title>Second story</title><guid>http://127.0.0.1:9/2</guid>"
     "<description><![CDATA[<b>cdata</b> words]]></description></item>"
     "</channel></rss>",
     {QString::fromUtf8("Caf\xc3\xa9 News"), "All the news", "First story",
      "Fri, 05 Dec 2003 09:00:00 GMT", "Some bold text", "Second story", "cdata words"}},
    {"rss1",
     "<?xml version=\"1.0\"?>\n"
     "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
     "xmlns=\"http://purl.org/rss/1.0/\" "
     "xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
     "<channel rdf:about=\"http://127.0.0.1:9/\"><title>RDF "
     "Site</title><link>http://127.0.0.1:9/</link>"
     "<description>About RDF</description></channel>"
     "<item rdf:about=\"http://127.0.0.1:9/a\"><title>RDF item "
     "one</title><link>http://127.0.0.1:9/a</link>"
     "<dc:date>2003-12-05T08:30:00Z</dc:date><description>Plain &lt;b&gt;and&lt;/b&gt; "
     "simple</description></item>"
     "</rdf:RDF>",
     {"RDF Site", "About RDF", "RDF item one", "2003-12-05 08:30", "Plain and simple"}},
    {"atom",
     "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
     "<feed xmlns=\"http://www.w3.org/2005/Atom\"><title>Atom Log</title><link "
     "href=\"http://127.0.0.1:9/log\"/>"
     "<updated>2003-12-05T10:00:00Z</updated>"
     "<entry><title>Entry with html</title><link rel=\"alternate\" href=\"http://127.0.0.1:9/e1\"/>"
     "<updated>2003-12-05T09:15:00Z</updated><summary type=\"html\">&lt;b&gt;emphasised&lt;/b&gt; "
     "summary</summary></entry>"
     "<entry><title>Entry with xhtml</title><link href=\"http://127.0.0.1:9/e2\"/>"
     "<published>2003-12-04T07:00:00Z</published><content type=\"xhtml\"><div "
     "xmlns=\"http://www.w3.org/1999/xhtml\"><p>xhtml <b>content</b></p></div></content></entry>"
     "<entry><title>Entry with text</title><summary>a &lt;b&gt; stays text</summary></entry>"
     "</feed>",
     {"Atom Log", "Entry with html", "2003-12-05 09:15", "emphasised summary", "Entry with xhtml",
      "2003-12-04 07:00", "xhtml content", "Entry with text", "a <b> stays text"}},
};

}  // namespace

// Each private slot is a test that QtTest finds by name, and a slot ending in _data supplies the
// rows for the test it is named after. One object serves the whole run, so init() has to build
// fresh state and cleanup() has to release it around each row. Tests store items first, then call
// Initialise() on the views, then choose an entry and look at the page, the store or the output
// file.
class ContentViewsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> home_;
    // The error log holds a plain pointer to this and the feed processor a reference, so it must
    // outlive both.
    std::unique_ptr<QtMainThread> main_;
    // Also reachable through a global pointer, which cleanup() clears before the log is freed.
    std::unique_ptr<ErrorLog> errorLog_;
    // The views get at these settings through dm_, not directly. Tests change them after init()
    // and before Initialise(), and read back the template name that the combo box stores here, so
    // the object must stay in place while dm_ lives.
    GlobalSettings settings_;
    // The views work on this store by reference, so the window has to go first.
    std::unique_ptr<TDM> dm_;
    // The root of the widget tree. Resetting it removes the widgets under it and leaves tabs_ and
    // views_ dangling until MakeViews() sets them again.
    std::unique_ptr<QWidget> window_;
    QTabWidget* tabs_ = nullptr;
    ContentViews* views_ = nullptr;

    // The cast yields null if the views' widget is not a real web view. The helpers use the result
    // unchecked, so these tests depend on the web engine being there.
    QWebEngineView* Viewer() const { return qobject_cast<QWebEngineView*>(views_->Viewer()); }
    // The names used are "CalendarList" and "RetrievedListBox". findChild searches the whole tree
    // below window_, which works because MakeViews() puts both tabs into it.
    QListView* List(const char* name) const { return window_->findChild<QListView*>(name); }
    QCalendarWidget* Calendar() const { return window_->findChild<QCalendarWidget*>("Calendar"); }
    // The file name is joined without a separator, so the home path must end in a slash, as the
    // "Data/" and "tmp/" paths also require.
    std::string OutputPath() const { return home_->Path() + kOutputFileName; }

    // The bookmark's script has an empty body; these tests write the retrieved items themselves.
    // Returns the bookmark's id, which is not an item id.
    int32_t AddBookmark(const std::string& title) {
        return test::StoreBookmark(*dm_, test::SubscribedBookmark(title, "download() { }"));
    }
    // Writes a retrieved item straight into the store under a bookmark of its own, so two calls
    // with the same title still give two items. A viewed value of 0 makes the item new, 1 makes it
    // already seen. The returned id is the one that Choose() and RowOf() look up.
    int32_t AddItem(const std::string& title, const std::string& output, int32_t viewed = 0,
                    DayNumber day = kToday) {
        bool replaced = false;
        return dm_->WriteRetrieved("", AddBookmark(title), day, 0, title, output, viewed, replaced);
    }

    // Makes the entry of this id current in a list, as a click or a key does.
    bool Choose(const char* listName, int32_t id) {
        // The list must exist and have an ItemListModel, as neither is checked. Choosing works by
        // changing the current index, so choosing the entry that is already current changes
        // nothing and starts no load; tests that want it shown again click it instead.
        QListView* list = List(listName);
        auto* model = static_cast<ItemListModel*>(list->model());
        const int row = model->RowOf(id);
        if (row < 0) return false;
        list->setCurrentIndex(model->index(row, 0));
        return true;
    }
    // Runs an action that loads a page and waits until the page has loaded.
    bool Loads(const std::function<void()>& action) {
        // The spy is set up before the action, so a load that ends quickly is not missed. The
        // signal's success flag is not looked at: this tells that a load ended, and the callers
        // check what was loaded.
        QSignalSpy loaded(Viewer(), &QWebEngineView::loadFinished);
        action();
        return WaitPumping([&] { return !loaded.isEmpty(); }, kBound);
    }
    // Turns the engine's asynchronous answer into a plain return value by pumping events until the
    // callback has run. If none arrives within the bound, the text "<no answer>" is returned, so a
    // comparison that fails shows why.
    QVariant Js(const QString& script) {
        // Shared with the callback, because an answer that arrives after the wait has given up
        // still needs somewhere to be written. The bool records the arrival, since a script may
        // rightly answer with an invalid QVariant, for instance for undefined.
        auto answer = std::make_shared<std::pair<bool, QVariant>>();
        Viewer()->page()->runJavaScript(script, [answer](const QVariant& v) {
            *answer = {true, v};
        });
        if (!WaitPumping([&] { return answer->first; }, kBound)) return QString("<no answer>");
        return answer->second;
    }
    // innerText is the text as rendered, without tags. The check for a body covers a document that
    // does not have one yet.
    QString BodyText() { return Js("document.body ? document.body.innerText : ''").toString(); }
    // Asks the page again on each turn, because text that a page's script puts in can appear after
    // loadFinished. An empty part matches at once.
    bool WaitForText(const QString& part) {
        return WaitPumping([&] { return BodyText().contains(part); }, kBound);
    }
    // Clicks from inside the page, so the link need not be scrolled into view. The id is pasted
    // between single quotes and must not contain one. An unknown id only raises an error in the
    // page; the caller notices by the missing effect.
    void Click(const QString& elementId) {
        Js(QString("document.getElementById('%1').click()").arg(elementId));
    }
    // A picture of the viewer once the page transition has played.
    void SaveScreenshot(const QString& name) {
        // A failure here returns from this helper only; the test is marked as failed but its own
        // code carries on.
        QVERIFY(WaitPumping([&] { return Js("document.getAnimations().length").toInt() == 0; },
                            kBound));
        // The folder is in the build tree, and mkpath succeeds if it is already there.
        const QString folder = PAGEWREN_BINARY_DIR "/test-output/content_views";
        QDir().mkpath(folder);
        Viewer()->grab().save(folder + "/" + name + ".png");
    }

    // Called by init(), and again by tests that need views built under other settings or files;
    // those reset window_ first. Adding the tabs and the layout's widgets places them under
    // window_, which makes List() and Calendar() able to find them. The stretch of 1 gives the
    // viewer the spare height. Initialise() is left to each test, since most store their items
    // before it.
    void MakeViews() {
        window_ = std::make_unique<QWidget>();
        views_ = new ContentViews(*dm_, Q(home_->Path()), window_.get());
        tabs_ = new QTabWidget(window_.get());
        tabs_->addTab(views_->CalendarTab(), "Calendar");
        tabs_->addTab(views_->ListTab(), "List");
        auto* layout = new QVBoxLayout(window_.get());
        layout->addWidget(views_->TemplateBox());
        layout->addWidget(tabs_);
        layout->addWidget(views_->Viewer(), 1);
        window_->resize(900, 800);
        window_->show();
    }

  private slots:
    // Runs before each test and each data row. The order follows the dependencies: the folder, the
    // global paths, the clock, the main thread object, the log, the store, and the views last.
    void init() {
        home_ = std::make_unique<test::TempHome>();
        TheStartup().AppFolder = home_->Path();
        TheStartup().TempFolder = home_->Path() + "tmp/";
        TheStartup().ExePath = QCoreApplication::applicationFilePath().toStdString();
        // Fixes the time at ten o'clock on kToday, 5 December 2003. The expected "(12/5/03)" and
        // the calendar colours rest on it, so it is set before the store and the views exist.
        SetClock(std::make_shared<FixedClock>(DateTime{kToday, kTenOClock}));
        main_ = std::make_unique<QtMainThread>();
        errorLog_ = std::make_unique<ErrorLog>(home_->Path() + "Pagewren.ERR");
        // Done before the log is made global, so that whoever finds it there finds it complete.
        errorLog_->SetMainThread(main_.get());
        SetTheErrorLog(errorLog_.get());
        // Without this, a filter or template name set by one test would carry over into the next,
        // as the test object is the same one.
        settings_ = GlobalSettings{};
        dm_ = std::make_unique<TDM>(home_->Path() + "Data/", settings_);
        MakeViews();
    }

    // Takes things down in the reverse order of init(): the views before the store they use, the
    // log before the main thread object it points to, and the folder last, when nothing needs its
    // files. It runs after a failed test too.
    void cleanup() {
        window_.reset();
        dm_.reset();
        // The global pointer is cleared first, so it does not point to a freed log.
        SetTheErrorLog(nullptr);
        errorLog_.reset();
        main_.reset();
        SetClock(nullptr);
        home_.reset();
        // The handlers are global and lead to a catcher local to one test. Removing them here also
        // covers a test that a failed check ended early; for the other tests this does nothing.
        QDesktopServices::unsetUrlHandler("http");
        QDesktopServices::unsetUrlHandler("int");
    }

    // Stores one unseen and one seen item for today and a seen one for yesterday, then follows the
    // unseen one until it has been shown.
    void newItemsAreRedAndBoldInBothListsAndTheCalendar() {
        const int32_t fresh = AddItem("Fresh", "<p>fresh</p>");
        const int32_t seen = AddItem("Seen", "<p>seen</p>", 1);
        // Written during this run: in the list of new items, not on today's page.
        AddItem("Yesterday", "<p>old</p>", 1, kToday - 1);
        views_->Initialise();

        for (const char* name : {"CalendarList", "RetrievedListBox"}) {
            auto* model = static_cast<ItemListModel*>(List(name)->model());
            // The calendar's list has the selected day's items, Fresh and Seen, which makes 2. The
            // other list adds Yesterday, which makes 3.
            QCOMPARE(model->rowCount(), QByteArray(name) == "CalendarList" ? 2 : 3);
            const QModelIndex freshRow = model->index(model->RowOf(fresh), 0);
            const QModelIndex seenRow = model->index(model->RowOf(seen), 0);
            QCOMPARE(freshRow.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
            QVERIFY(freshRow.data(Qt::FontRole).value<QFont>().bold());
            // An invalid value means that the model has no opinion, so the view's default colour
            // and font apply.
            QVERIFY(!seenRow.data(Qt::ForegroundRole).isValid());
            QVERIFY(!seenRow.data(Qt::FontRole).isValid());
        }
        // The calendar's list shows the bare title, as its day is already selected; the other list
        // puts the item's date after it.
        QCOMPARE(List("CalendarList")->model()->index(0, 0).data().toString(), QString("Fresh"));
        QCOMPARE(List("RetrievedListBox")->model()->index(0, 0).data().toString(),
                 QString("Fresh (12/5/03)"));

        const QDate today(2003, 12, 5);
        QCOMPARE(Calendar()->selectedDate(), today);
        // Today is red because one of its two items is unseen. The day before has items, but all
        // of them are seen, so it is blue.
        QCOMPARE(Calendar()->dateTextFormat(today).foreground().color(), QColor(Qt::red));
        QCOMPARE(Calendar()->dateTextFormat(today.addDays(-1)).foreground().color(),
                 QColor(Qt::blue));

        // The last new item shown turns the day blue; the row loses its mark.
        QVERIFY(Loads([&] { QVERIFY(Choose("CalendarList", fresh)); }));
        QCOMPARE(Calendar()->dateTextFormat(today).foreground().color(), QColor(Qt::blue));
        // The item was chosen in the calendar's list, yet the row in the other list must change as
        // well.
        auto* list = static_cast<ItemListModel*>(List("RetrievedListBox")->model());
        QVERIFY(!list->index(list->RowOf(fresh), 0).data(Qt::ForegroundRole).isValid());

        // A new item for another day of the month marks that day.
        views_->NoteNewItem(kToday + 3);
        QCOMPARE(Calendar()->dateTextFormat(today.addDays(3)).foreground().color(),
                 QColor(Qt::red));
    }

    // The column "head" is what must stand in the page where %FILTER% was. Filters 1 to 3 stand
    // for entries 0 to 2 of kFilterTransitions; 0 removes the code, and 4 leaves it in the page as
    // it is.
    void choosingAnItemWritesTheOutputPageAndMarksItViewed_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("transition");
        QTest::newRow("no transition") << 0 << QString() << QString();
        QTest::newRow("fade") << 1 << QString(kFilterTransitions[0]) << QString("fade");
        QTest::newRow("dissolve") << 2 << QString(kFilterTransitions[1]) << QString("dissolve");
        QTest::newRow("wipe") << 3 << QString(kFilterTransitions[2]) << QString("wipe");
        QTest::newRow("code kept") << 4 << QString("%FILTER%") << QString();
    }
    void choosingAnItemWritesTheOutputPageAndMarksItViewed() {
        QFETCH(int, filter);
        QFETCH(QString, head);
        QFETCH(QString, transition);
        settings_.Filter = filter;
        settings_.TemplateName = "Midnight";
        // The text holds three codes: the filter's, the template's file path, and the same path as
        // an address.
        const int32_t id = AddItem("Strip",
                                   "<html><head>%FILTER%</head><body><p id='t'>%default_rss%</p>"
                                   "<a href='%URL_DEFAULT_RSS%'>t</a></body></html>");
        views_->Initialise();
        QCOMPARE(views_->TemplateBox()->currentText(), QString("Midnight"));

        QVERIFY(Loads([&] { QVERIFY(Choose("RetrievedListBox", id)); }));
        const std::string templateFile = home_->Path() + "Templates/Midnight.xsl";
        // Compares the whole file, so any other change to the item's text fails too. The charset
        // declaration goes directly behind the opening head tag, ahead of the filter's text.
        QCOMPARE(Q(test::ReadFile(OutputPath())), "<html><head><meta charset=\"utf-8\">" + head +
                                                      "</head><body><p id='t'>" + Q(templateFile) +
                                                      "</p><a href='FILE://" + Q(templateFile) +
                                                      "'>t</a></body></html>");
        QCOMPARE(Viewer()->url(), QUrl(Q(ItemAddress(OutputPath()))));
        // Showing the item must reach the store, not just the rows in the lists.
        QCOMPARE(dm_->DateContent(kToday).at(0).Viewed, 1);
        // getAttribute gives null when the page has no transition; the "or" turns that into the
        // empty text that the rows expect.
        QCOMPARE(Js("document.documentElement.getAttribute('data-pagewren-transition') || ''")
                     .toString(),
                 transition);
    }

    // Three feeds times two templates give six rows. A row carries the feed's index, since an int
    // needs no metatype declaration as Feed would.
    void feedItemsRenderThroughEveryTemplate_data() {
        QTest::addColumn<int>("feed");
        QTest::addColumn<QString>("templateName");
        for (int i = 0; i < int(std::size(kFeeds)); ++i) {
            for (const char* name : {"Pagewren", "Midnight"}) {
                // newRow copies the name, so the temporary byte array may end with the statement.
                QTest::newRow(QString("%1 %2").arg(kFeeds[i].name, name).toUtf8())
                    << i << QString(name);
            }
        }
    }
    // Covers the whole way of a feed: served over HTTP, fetched by a processor's script, stored as
    // an item, then rendered in the viewer with the chosen template.
    void feedItemsRenderThroughEveryTemplate() {
        QFETCH(int, feed);
        QFETCH(QString, templateName);
        const Feed& f = kFeeds[feed];
        test::LocalHttpServer server;
        server.Serve("/feed.xml", f.text, "application/rss+xml");
        RunFeed(server.Url("/feed.xml"));
        // A failed check inside RunFeed() leaves only that function, so the test has to ask and
        // stop here itself.
        if (QTest::currentTestFailed()) return;
        settings_.TemplateName = templateName.toStdString();
        views_->Initialise();
        QCOMPARE(views_->TemplateBox()->currentText(), templateName);

        const std::vector<RetrievedRow> items = dm_->DateContent(kToday);
        // A feed run stores one item for the whole feed, however many stories it has; rss2 has
        // two.
        QCOMPARE(int(items.size()), 1);
        QVERIFY(Loads([&] { QVERIFY(Choose("RetrievedListBox", items[0].id)); }));
        // The feed's title stands first in the list of texts. Waiting for it lets the rendering
        // finish before the page is read once for the rest.
        QVERIFY2(WaitForText(f.shown.front()), qPrintable(BodyText()));
        const QString text = BodyText();
        for (const QString& part : f.shown)
            QVERIFY2(text.contains(part), qPrintable(part + " missing in:\n" + text));
        // Item texts that hold HTML are shown as HTML...
        QVERIFY(Js("document.querySelectorAll('.pw-html b').length > 0").toBool());
        // ...without running the feed's scripts: the page runs none.
        QVERIFY(Js("document.title").toString() != "hijacked");
        // The transition of the feed page plays on the written page.
        QCOMPARE(Js("document.documentElement.getAttribute('data-pagewren-transition')").toString(),
                 QString("fade"));
        SaveScreenshot(QString("%1-%2").arg(f.name, templateName));
    }

    // A chosen template that is gone, broken or gives nothing falls back to
    // the bundled one of its name, else Pagewren; only a feed that cannot be
    // read leaves the page's own failure text.
    void aTemplateThatCannotBeUsedFallsBackToTheBundledOne_data() {
        // Has to name a template that the box offers once the folder is prepared.
        QTest::addColumn<QString>("chosen");
        // Besides the empty text there is one special value, "keep", which leaves the template
        // file alone.
        QTest::addColumn<QString>("templateText");  // empty: the file is removed
        QTest::addColumn<bool>("feedReadable");
        QTest::addColumn<QString>("expected");  // a text on the page
        // Well-formed XML with no template rule in it. Unlike the two broken texts it parses, so a
        // check for parse errors alone would not bring about the fallback.
        const QString noResult =
            "<xsl:stylesheet version=\"1.0\" "
            "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"></xsl:stylesheet>";
        QTest::newRow("bundled name removed") << "Midnight"
                                              << "" << true << "First story";
        QTest::newRow("bundled name broken") << "Pagewren"
                                             << "<xsl:oops" << true << "First story";
        // No bundled template is called Blue, so these rows need the fallback to Pagewren, while
        // the two above can fall back on their own names.
        QTest::newRow("own template broken") << "Blue"
                                             << "not xml at all" << true << "First story";
        QTest::newRow("own template gives nothing") << "Blue" << noResult << true << "First story";
        QTest::newRow("feed unreadable") << "Pagewren"
                                         << "keep" << false << "is unable to be viewed by the";
    }
    void aTemplateThatCannotBeUsedFallsBackToTheBundledOne() {
        QFETCH(QString, chosen);
        QFETCH(QString, templateText);
        QFETCH(bool, feedReadable);
        QFETCH(QString, expected);
        std::vector<std::string> logged;
        // Installed before the feed run, so messages from the run would be collected too. As the
        // first message is the one checked below, the run itself must log nothing.
        dm_->SetLog(
            [&](const std::string& text, int, const std::string&) { logged.push_back(text); });
        test::LocalHttpServer server;
        server.Serve("/feed.xml", kFeeds[0].text, "application/rss+xml");
        RunFeed(server.Url("/feed.xml"));
        if (QTest::currentTestFailed()) return;
        // The first call fills the empty folder with the bundled templates. If Blue were written
        // before it, the folder would no longer be empty and would keep Blue alone.
        views_->Initialise();
        const std::string file = home_->Path() + "Templates/" + chosen.toStdString() + ".xsl";
        if (!templateText.isEmpty() && templateText != "keep") {
            QVERIFY(test::WriteFile(file, templateText.toStdString()));
        }
        // Reads the folder again, so that a Blue written just now gets into the box.
        views_->Initialise();
        views_->TemplateBox()->setCurrentIndex(views_->TemplateBox()->findText(chosen));
        QCOMPARE(views_->TemplateBox()->currentText(), chosen);
        // Removed only after it has been chosen: a file gone before Initialise() would not be
        // listed and could not be picked.
        if (templateText.isEmpty()) QVERIFY(QFile::remove(Q(file)));
        const RetrievedRow item = dm_->DateContent(kToday).at(0);
        if (!feedReadable) {
            // The stored page names the saved feed in a source.load('...') call; the capture takes
            // what stands between the quotes.
            const QRegularExpression source("source\\.load\\('([^']*)'\\)");
            const QRegularExpressionMatch m = source.match(Q(item.Output));
            QVERIFY2(m.hasMatch(), item.Output.c_str());
            QString feedFile = m.captured(1);
            feedFile.remove(
                QRegularExpression("^file://", QRegularExpression::CaseInsensitiveOption));
            QVERIFY2(QFile::exists(feedFile), qPrintable(feedFile));
            // Tags left open make the saved feed unreadable as XML. It has to happen before the
            // item is chosen, while the stored item itself stays as it was.
            QVERIFY(test::WriteFile(feedFile.toStdString(), "<rss><broken"));
        }

        QVERIFY(Loads([&] { QVERIFY(Choose("RetrievedListBox", item.id)); }));
        QVERIFY2(WaitForText(expected), qPrintable(BodyText()));
        if (feedReadable) {
            QVERIFY(WaitPumping([&] { return !logged.empty(); }, kBound));
            // The message must say that a bundled template stepped in, so that the replacement is
            // not silent.
            QVERIFY2(logged.front().find("bundled") != std::string::npos, logged.front().c_str());
        } else {
            // The failure text also has to name the feed's own address.
            QVERIFY(BodyText().contains(Q(server.Url("/feed.xml"))));
        }
    }

    // Where the engine ignores disable-output-escaping, the templates' own
    // script turns escaped item HTML into HTML, without its scripts.
    void escapedItemHtmlShowsAsHtml() {
        // The first block holds escaped markup, with an event handler and a script in it. The
        // second holds an escaped "<" that begins no tag and has to stay text.
        const QString page =
            "<html><body><div id='d' class='pw-html'>"
            "&lt;b&gt;bold&lt;/b&gt; &lt;img id='i' src='x.gif' onerror='alert(1)'&gt;"
            "&lt;script&gt;document.title='hijacked'&lt;/script&gt;</div>"
            "<div id='p' class='pw-html'>a &lt; b</div></body></html>";
        const int32_t id = AddItem("Escaped", page.toStdString());
        views_->Initialise();
        QVERIFY(Loads([&] { QVERIFY(Choose("RetrievedListBox", id)); }));

        // The conversion is done by a script in the page, so it may come after loadFinished. The
        // one <b> inside block d is the sign that it has run.
        QVERIFY(WaitPumping(
            [&] { return Js("document.querySelectorAll('#d b').length").toInt() == 1; }, kBound));
        QCOMPARE(Js("document.querySelectorAll('#d script').length").toInt(), 0);
        QCOMPARE(Js("document.getElementById('i').hasAttribute('onerror')").toBool(), false);
        QCOMPARE(Js("document.getElementById('p').textContent").toString(), QString("a < b"));
        QVERIFY(Js("document.title").toString() != "hijacked");
    }

    // An empty column means that the effect must not happen, apart from "shows", which counts only
    // together with "loaded". Each row therefore also checks that a link does nothing beyond what
    // it names.
    void linksInAnItem_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("command");  // the Command signal's text
        QTest::addColumn<QString>("outside");  // what the desktop's browser gets
        QTest::addColumn<QString>("loaded");   // the end of the address the viewer shows next
        QTest::addColumn<QString>("shows");    // a text of that page
        // clang-format off
        QTest::newRow("add feed")          << "href='int://ANR'"     << "ANR"  << "" << "" << "";
        // Whatever follows a known command is ignored, and the signal carries just the command.
        QTest::newRow("only the start counts") << "href='int://ANRmore'" << "ANR" << "" << "" << "";
        QTest::newRow("add bookmark")      << "href='int://ANB'"     << "ANB"  << "" << "" << "";
        QTest::newRow("quit")              << "href='int://QUIT'"    << "QUIT" << "" << "" << "";
        QTest::newRow("unknown command")   << "href='int://NOTHING'" << ""     << "" << "" << "";
        // The scheme is matched as written in the link, so this one gives no command, no browser
        // call and no new page.
        QTest::newRow("capitals are not internal") << "href='INT://ANR'" << "" << "" << "" << "";
        QTest::newRow("web page")   << "href='http://127.0.0.1:9/page'" << "" << "http://127.0.0.1:9/page" << "" << "";
        // A link that asks for a window of its own goes to the desktop's browser like a plain web
        // link, and the viewer keeps the item.
        QTest::newRow("new window") << "target='_blank' href='http://127.0.0.1:9/new'" << ""
                                    << "http://127.0.0.1:9/new" << "" << "";
        // A relative link, resolved against the output page's address, so it leads to the Content
        // folder in the same home.
        QTest::newRow("file of the content") << "href='Content/inside.htm'" << "" << "" << "/Content/inside.htm" << "inside";
        QTest::newRow("program page") << "href='RES:///opt/pagewren/pagewren/HTML/MSXML'" << "" << ""
                                      << "/HTML/MSXML" << "Pagewren System Upgrade Notice!";
        // clang-format on
    }
    void linksInAnItem() {
        QFETCH(QString, link);
        QFETCH(QString, command);
        QFETCH(QString, outside);
        QFETCH(QString, loaded);
        QFETCH(QString, shows);
        UrlCatcher catcher;
        // Keeps the test from opening a real browser. The "int" scheme is caught as well, so an
        // internal link passed on to the desktop by mistake would show up in the list.
        QDesktopServices::setUrlHandler("http", &catcher, "Open");
        QDesktopServices::setUrlHandler("int", &catcher, "Open");
        QVERIFY(test::WriteFile(home_->Path() + "Content/inside.htm", "<p>inside</p>"));
        const int32_t id = AddItem(
            "Links", ("<html><body><a id='l' " + link + ">go</a></body></html>").toStdString());
        views_->Initialise();
        QVERIFY(Loads([&] { QVERIFY(Choose("RetrievedListBox", id)); }));

        // Created after the item has loaded, so that only what the click causes is counted.
        QSignalSpy commands(views_, &ContentViews::Command);
        QSignalSpy loads(Viewer(), &QWebEngineView::loadFinished);
        Click("l");
        if (!command.isEmpty()) {
            QVERIFY(WaitPumping([&] { return !commands.isEmpty(); }, kBound));
            QCOMPARE(commands.at(0).at(0).toString(), command);
        }
        if (!outside.isEmpty()) {
            QVERIFY(WaitPumping([&] { return !catcher.urls.isEmpty(); }, kBound));
            QCOMPARE(catcher.urls.at(0).toString(), outside);
        }
        if (!loaded.isEmpty()) {
            // Goes by the viewer's address and compares its end only, since the part before it
            // depends on the temporary folder or on how the page is served.
            QVERIFY(
                WaitPumping([&] { return Viewer()->url().toString().endsWith(loaded); }, kBound));
            QVERIFY(WaitForText(shows));
        } else {
            // A round trip through the page: anything the click started has
            // reached the program by now, and the item is still shown.
            QCOMPARE(Js("document.getElementById('l') !== null").toBool(), true);
            QCOMPARE(Viewer()->url(), QUrl(Q(ItemAddress(OutputPath()))));
        }
        // The checks for absence come last, after the waits above have given unwanted effects time
        // to arrive.
        if (command.isEmpty()) QCOMPARE(commands.count(), 0);
        if (outside.isEmpty()) QCOMPARE(catcher.urls.size(), 0);
    }

    void whatsNewLinkShowsItsPageAndTheSameEntryRendersAgain() {
        const int32_t id =
            AddItem("News", "<html><body><a id='wn' href='int://WN'>new</a></body></html>");
        views_->Initialise();
        // The mouse click further down needs this list to be on the visible tab.
        tabs_->setCurrentWidget(views_->ListTab());
        QVERIFY(Loads([&] { QVERIFY(Choose("RetrievedListBox", id)); }));

        QVERIFY(Loads([&] { Click("wn"); }));
        QCOMPARE(Viewer()->url().toString(), ResourcePageUrl("WHATSNEW"));
        QVERIFY(WaitForText("What's new with Pagewren"));
        QVERIFY(BodyText().contains("Completed as of Beta 6:"));

        // The entry is still the current one; a click renders it again.
        QVERIFY(QFile::remove(Q(OutputPath())));
        QListView* list = List("RetrievedListBox");
        // visualRect is in the coordinates of the viewport, so the click has to be sent to the
        // viewport and not to the list. The current index stays the same, so the views must react
        // to the click itself.
        const QRect rect = list->visualRect(list->currentIndex());
        QVERIFY(
            Loads([&] { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center()); }));
        QVERIFY(QFile::exists(Q(OutputPath())));
        QCOMPARE(Viewer()->url(), QUrl(Q(ItemAddress(OutputPath()))));
    }

    void continueLinkShowsTheCurrentItemOfTheActiveTabAgain_data() {
        QTest::addColumn<QString>("tab");
        QTest::newRow("calendar") << "CalendarList";
        QTest::newRow("list") << "RetrievedListBox";
    }
    // The item is of today and so in both lists, but it is chosen only in the list of the active
    // tab. The link has to find it there.
    void continueLinkShowsTheCurrentItemOfTheActiveTabAgain() {
        QFETCH(QString, tab);
        const int32_t id =
            AddItem("Again", "<html><body><a id='go' href='int://CONTINUE'>on</a></body></html>");
        views_->Initialise();
        tabs_->setCurrentWidget(tab == "CalendarList" ? views_->CalendarTab() : views_->ListTab());
        // The temporary text behind qPrintable lives until the call returns, which is long enough
        // for the lookup.
        QVERIFY(Loads([&] { QVERIFY(Choose(qPrintable(tab), id)); }));

        QVERIFY(QFile::remove(Q(OutputPath())));
        QVERIFY(Loads([&] { Click("go"); }));
        QVERIFY(QFile::exists(Q(OutputPath())));
        QVERIFY(WaitForText("on"));
    }

    void anotherTemplateRendersTheShownItemAgain() {
        settings_.TemplateName = "Midnight";
        // The item prints the path of its template, so the output file tells which template was in
        // use.
        const int32_t id = AddItem("Strip", "<p>%default_rss%</p>");
        views_->Initialise();
        QVERIFY(Loads([&] { QVERIFY(Choose("RetrievedListBox", id)); }));
        QVERIFY(Q(test::ReadFile(OutputPath())).contains("Midnight.xsl"));
        QComboBox* box = views_->TemplateBox();
        // Changing the box is enough; no entry is chosen or clicked.
        QVERIFY(Loads([&] { box->setCurrentIndex(box->findText("Pagewren")); }));
        QVERIFY(Q(test::ReadFile(OutputPath())).contains("Pagewren.xsl"));
    }

    // The same for the calendar's list. Its tab was added first and is therefore the active one,
    // so no switch is needed before the click.
    void aClickOnTheShownEntryShowsItAgain() {
        const int32_t id = AddItem("Again", "<p>again</p>");
        views_->Initialise();
        QListView* list = List("CalendarList");
        QVERIFY(Loads([&] { QVERIFY(Choose("CalendarList", id)); }));
        QVERIFY(QFile::remove(Q(OutputPath())));
        const QRect rect = list->visualRect(list->currentIndex());
        QVERIFY(
            Loads([&] { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center()); }));
        QVERIFY(QFile::exists(Q(OutputPath())));
    }

    void itemsOfADeletedBookmarkMakeNoRows() {
        const int32_t kept = AddItem("Kept", "<p>kept</p>");
        // Written out in place of AddItem(), because the bookmark's id is needed and AddItem()
        // returns the item's.
        const int32_t gone = AddBookmark("Gone");
        bool replaced = false;
        int32_t viewed = 0;
        dm_->WriteRetrieved("", gone, kToday, 0, "Gone", "<p>gone</p>", viewed, replaced);
        // Takes the bookmark's id. The item was written for today, so without the deletion the
        // list would have two rows.
        dm_->DeleteContent(gone);
        views_->Initialise();
        auto* model = static_cast<ItemListModel*>(List("CalendarList")->model());
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->RowOf(kept), 0);
    }

    void aTabSwitchMarksNothingSeen() {
        AddItem("Unread", "<p>unread</p>");
        views_->Initialise();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        // Keyboard focus works only in an active window, and without it the steps below would test
        // nothing.
        window_->windowHandle()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        tabs_->setCurrentWidget(views_->CalendarTab());
        // A Qt item view that gets the focus by keyboard with no current entry makes one current
        // by itself. That must not count as the user choosing it.
        List("CalendarList")->setFocus(Qt::TabFocusReason);
        tabs_->setCurrentWidget(views_->ListTab());
        tabs_->setCurrentWidget(views_->CalendarTab());
        // Something that must not happen cannot be waited for, so the test gives it a short while.
        QTest::qWait(200);
        QCOMPARE(dm_->DateContent(kToday).at(0).Viewed, 0);
        QVERIFY(!QFile::exists(Q(OutputPath())));
    }

    void textsInUtf8ShowAsWritten() {
        // The page declares its UTF-8, so the viewer never guesses another
        // encoding for a cut-out without a head.
        const int32_t id = AddItem("Accents", "<p>caf\xC3\xA9 \xE2\x82\xAC 5</p>");
        views_->Initialise();
        QVERIFY(Loads([&] { QVERIFY(Choose("RetrievedListBox", id)); }));
        QVERIFY2(WaitForText(QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC 5")),
                 qPrintable(BodyText()));
    }

    // Starts on the first of three entries and steps through the others, once with each key.
    void enterAndSpaceMoveToTheNextEntryAndShowIt() {
        const int32_t first = AddItem("Alpha", "<p>first item</p>");
        AddItem("Beta", "<p>second item</p>");
        AddItem("Gamma", "<p>third item</p>");
        views_->Initialise();
        QListView* list = List("RetrievedListBox");
        tabs_->setCurrentWidget(views_->ListTab());
        QVERIFY(Loads([&] { QVERIFY(Choose("RetrievedListBox", first)); }));
        list->setFocus();

        QVERIFY(Loads([&] { QTest::keyClick(list, Qt::Key_Return); }));
        QCOMPARE(list->currentIndex().row(), 1);
        // The item has no head, so the charset declaration is put at the very start of the page.
        QCOMPARE(Q(test::ReadFile(OutputPath())),
                 QString("<meta charset=\"utf-8\"><p>second item</p>"));
        QVERIFY(Loads([&] { QTest::keyClick(list, Qt::Key_Space); }));
        QCOMPARE(list->currentIndex().row(), 2);
        QCOMPARE(Q(test::ReadFile(OutputPath())),
                 QString("<meta charset=\"utf-8\"><p>third item</p>"));
    }

    // Both lists hand the view one batch of rows at start; moving on past a
    // batch, by key or by choosing an item further down, brings the next, and
    // every item shown reads its own Output.
    void listsLongerThanABatchShowEveryRowInOrder() {
        // Two full batches and a part of a third, so the last fetch brings fewer rows than a
        // batch.
        const int total = 2 * ItemListModel::kFetchBatch + 7;
        // Padded to four digits, as in "Item 0007", so that order by text and order by number
        // agree.
        auto name = [](int i) { return QString("Item %1").arg(i, 4, 10, QChar('0')); };
        // Differs for each item, so a row that shows another item's output is noticed.
        auto output = [](int i) { return "<p>output " + std::to_string(i) + "</p>"; };
        std::vector<int32_t> ids;
        {
            // Groups the many writes. The inner scope ends the batch before the views read the
            // store.
            TDM::Batch batch(*dm_);
            for (int i = 0; i < total; ++i)
                ids.push_back(AddItem(name(i).toStdString(), output(i)));
            batch.Commit();
        }
        views_->Initialise();
        auto shownFile = [&] { return test::ReadFile(OutputPath()); };
        auto expectShown = [&](int i) {
            return shownFile() == "<meta charset=\"utf-8\">" + output(i);
        };

        for (const char* listName : {"RetrievedListBox", "CalendarList"}) {
            QListView* list = List(listName);
            QAbstractItemModel* model = list->model();
            QCOMPARE(model->rowCount(), ItemListModel::kFetchBatch);
            // Keys reach only a list that is on the visible tab.
            tabs_->setCurrentWidget(QByteArray(listName) == "CalendarList" ? views_->CalendarTab()
                                                                           : views_->ListTab());
            // The last row of the first batch, then Enter: the next batch's first.
            const int last = ItemListModel::kFetchBatch - 1;
            // Row last is the final one the model has handed out, so the entry after it is not
            // there until the next batch is fetched.
            QVERIFY(Loads([&] { QVERIFY(Choose(listName, ids[size_t(last)])); }));
            list->setFocus();
            QVERIFY(Loads([&] { QTest::keyClick(list, Qt::Key_Return); }));
            QCOMPARE(list->currentIndex().row(), last + 1);
            QVERIFY2(expectShown(last + 1), shownFile().c_str());
            // End as often as it takes reaches the very last item.
            for (int press = 0; press < total && list->currentIndex().row() < total - 1; ++press)
                QVERIFY(Loads([&] { QTest::keyClick(list, Qt::Key_End); }));
            QCOMPARE(list->currentIndex().row(), total - 1);
            QVERIFY2(expectShown(total - 1), shownFile().c_str());
            QCOMPARE(model->rowCount(), total);
            for (int i = 0; i < total; ++i)
                QCOMPARE(model->index(i, 0).data().toString().section(" (", 0, 0), name(i));
        }

        // Choosing an item beyond what the view holds fetches up to it.
        window_.reset();
        MakeViews();
        views_->Initialise();
        QVERIFY(Loads([&] { QVERIFY(Choose("RetrievedListBox", ids.back())); }));
        QCOMPARE(List("RetrievedListBox")->currentIndex().row(), total - 1);
        QVERIFY2(expectShown(total - 1), shownFile().c_str());
    }

    // A row clicks one link at most, so the start page appears twice, once for each of its two
    // commands.
    void programPagesAreServedByName_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("link");  // id-less: the link's text, clicked
        QTest::addColumn<QString>("command");
        // clang-format off
        QTest::newRow("start")         << "START" << "Welcome to Pagewren" << "Add a new Bookmark" << "ANB";
        QTest::newRow("start, feed")   << "START" << "Your portal to the World" << "Add a new RSS Link" << "ANR";
        QTest::newRow("lock-down")     << "LOCKDOWN" << "This notice will shown until you upgrade." << "Quit" << "QUIT";
        // With no link given, the test ends after the checks on the page itself.
        QTest::newRow("xml component") << "MSXML" << "Pagewren System Upgrade Notice!" << "" << "";
        // clang-format on
    }
    void programPagesAreServedByName() {
        QFETCH(QString, page);
        QFETCH(QString, text);
        QFETCH(QString, link);
        QFETCH(QString, command);
        // Set before the views are built again, so the pages are served with this address from the
        // start. Initialise() is not called: these pages need no stored items.
        settings_.FeatureServer = "http://127.0.0.1:9/pw/";
        window_.reset();
        MakeViews();
        QVERIFY(Loads([&] {
            if (page == "START")
                views_->ShowStartPage();
            else if (page == "LOCKDOWN")
                views_->ShowLockDownPage();
            else
                Viewer()->load(QUrl(ResourcePageUrl(page)));
        }));
        QVERIFY2(WaitForText(text), qPrintable(BodyText()));
        SaveScreenshot("page-" + page);
        // document.links leaves out anchors without an address, and href gives each address in its
        // absolute form.
        const QString hrefs =
            Js("Array.from(document.links).map(a => a.href).join(' ')").toString();
        QVERIFY(!hrefs.contains("%FEATURESERVER%"));
        if (page == "LOCKDOWN") QVERIFY(hrefs.contains("http://127.0.0.1:9/pw/download.php"));
        if (link.isEmpty()) return;
        QSignalSpy commands(views_, &ContentViews::Command);
        // The text has to match exactly, blanks included, and is pasted between single quotes, so
        // it must not contain one.
        Js(QString("Array.from(document.links).find(a => a.textContent === '%1').click()")
               .arg(link));
        QVERIFY(WaitPumping([&] { return !commands.isEmpty(); }, kBound));
        QCOMPARE(commands.at(0).at(0).toString(), command);
    }

    void templatesComeFromTheTemplateFolder() {
        // An empty folder gets the bundled templates.
        views_->Initialise();
        QStringList bundled;
        for (int i = 0; i < views_->TemplateBox()->count(); ++i)
            bundled << views_->TemplateBox()->itemText(i);
        // Sorted because the order in the box is not what is tested.
        bundled.sort();
        QCOMPARE(bundled, QStringList({"Midnight", "Pagewren"}));
        // Files copied out of Qt resources start as read-only; the template in the folder must be
        // one that can be edited.
        QVERIFY(QFileInfo(Q(home_->Path() + "Templates/Pagewren.xsl")).isWritable());

        // A folder with templates keeps its own; the setting picks one.
        window_.reset();
        // Done while no views exist, so nothing is using the folder.
        QDir(Q(home_->Path() + "Templates")).removeRecursively();
        QVERIFY(test::WriteFile(home_->Path() + "Templates/Blue.xsl", "x"));
        // The dot is part of the name: only the last suffix may be cut, or the box would show
        // "Dark".
        QVERIFY(test::WriteFile(home_->Path() + "Templates/Dark.Night.xsl", "x"));
        settings_.TemplateName = "Dark.Night";
        MakeViews();
        views_->Initialise();
        // Just the two own files; the bundled ones are not added to a folder that has templates.
        QCOMPARE(views_->TemplateBox()->count(), 2);
        QCOMPARE(views_->TemplateBox()->currentText(), QString("Dark.Night"));
        QCOMPARE(settings_.TemplateName, std::string("Dark.Night"));
        views_->TemplateBox()->setCurrentIndex(views_->TemplateBox()->findText("Blue"));
        QCOMPARE(settings_.TemplateName, std::string("Blue"));
    }

  private:
    // A feed bookmark run once by a real processor, as a download run does.
    void RunFeed(const std::string& url) {
        Content_Info info =
            test::SubscribedBookmark("Feed", BuildDownloadRssCall(url), kFileTypeFeed);
        info.Author = "Joe";
        info.LastDownloaded = kToday - 1;
        test::StoreBookmark(*dm_, info);

        // Declared before the processor, so it outlives the callback that writes to it.
        bool completed = false;
        TProcessor processor(*main_, *dm_,
                             ScriptPlaces{TheStartup().AppFolder, TheStartup().ExePath});
        // Set before Activate(), so the end of the run cannot be missed.
        processor.OnCompleted = [&](TProcessor&) { completed = true; };
        // The processor has to be idle before the table is opened and the run begins. The waits
        // here pump events, so work handed over to this thread can go on.
        QVERIFY(WaitPumping([&] { return processor.Status() == ProcessStatusList::Done; }, kBound));
        dm_->OpenSubscribedTable(kToday, kToday, kTenOClock);
        processor.Activate();
        QVERIFY(WaitPumping([&] { return completed; }, kBound));
        // Terminate() only asks for the end. The wait for Finished() keeps the processor from
        // being destroyed while it still runs.
        processor.Terminate();
        QVERIFY(WaitPumping([&] { return processor.Finished(); }, kBound));
    }
};

}  // namespace pw

int main(int argc, char** argv) {
    // Qt WebEngine accepts custom schemes only before the application object exists, so this has
    // to be the first call.
    pw::RegisterViewerSchemes();
    QApplication app(argc, argv);
    pw::ContentViewsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "content_views_test.moc"
