// pagewren-cli's feed list import and export and its item search, end to end
// on a temporary home.
#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include "core/base/text.h"
#include "core/exchange/feed_bookmark.h"
#include "core/exchange/opml.h"
#include "core/storage/tdm.h"
#include "support/child_process.h"
#include "support/local_http_server.h"
#include "support/temp_home.h"

namespace pw {
namespace {

// Runs the command line program as a child process for every step, so one step reaches the next
// only through the files in the temporary home. Tests judge a step by its exit code and by pieces
// of its two output streams, and some open the store directly to prepare or check it. GoogleTest
// builds a new fixture for each test, so no test sees another's feeds.
class FeedsCliTest : public ::testing::Test {
  protected:
    test::TempHome home;

    // Puts the home folder and a fixed current time ahead of the caller's arguments, so that dates
    // in the results do not depend on the day the tests run. A test that needs another date or its
    // own environment builds the whole argument list itself.
    test::ProcessResult Cli(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {PAGEWREN_CLI, "--home", home.Path(), "--today",
                                         "2003-01-01T12:00:00"};
        argv.insert(argv.end(), args.begin(), args.end());
        return test::RunProcess(argv, {});
    }
};

TEST_F(FeedsCliTest, ImportRecognisesAnOpmlFileAndExportWritesOne) {
    // One feed sits inside a folder outline and one at the top level, so an import that read only
    // one depth would not report 2 added.
    test::WriteFile(home / "list.opml", R"(<?xml version="1.0"?>
<opml version="2.0"><head><title>Mine</title></head><body>
  <outline text="Comics"><outline text="Strip" xmlUrl="http://example.org/strip.xml"/></outline>
  <outline text="News" xmlUrl="http://example.org/news.xml"/>
</body></opml>)");
    test::ProcessResult r = Cli({"import", home / "list.opml"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("list.opml: 2 added, 0 already present"), std::string::npos) << r.out;

    // Importing the same list again must add nothing: both feeds are recognised as present and the
    // exit code is still 0.
    r = Cli({"import", home / "list.opml"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("0 added, 2 already present"), std::string::npos) << r.out;

    r = Cli({"export", "--opml", home / "out.opml"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("out.opml: 2 feeds exported"), std::string::npos) << r.out;
    const std::string text = test::ReadFile(home / "out.opml");
    // The folder has to survive the round trip through the store, not just the feed addresses.
    EXPECT_NE(text.find("<outline text=\"Comics\">"), std::string::npos) << text;
    EXPECT_NE(text.find("xmlUrl=\"http://example.org/strip.xml\""), std::string::npos) << text;

    // The outline element is still open when body closes, so this is not well-formed XML.
    test::WriteFile(home / "broken.opml", "<opml><body><outline text=\"x\"></body>");
    r = Cli({"import", home / "broken.opml"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("broken.opml: not a readable OPML file"), std::string::npos) << r.err;

    // The parent folders do not exist, and the export is expected to fail with 1.
    r = Cli({"export", "--opml", home / "no/folder/x.opml"});
    EXPECT_EQ(r.exitCode, 1);
}

TEST_F(FeedsCliTest, ListItemsSearchFindsStoredItemsByTitle) {
    {
        // The inner block destroys dm before the command line process opens the same home.
        GlobalSettings settings;
        TDM dm(home / "Data/", settings);
        for (const char* title : {"Daily News", "Weather"}) {
            Content_Info info = NewFeedBookmark(title, "http://example.org/f", 37620);
            dm.SaveContent(info);
            // Day 37622 is 2003-01-01 and 37620 is two days earlier, 2002-12-30. Two titles on two
            // days make four stored items, of which the search should return two.
            for (DayNumber day : {37620, 37622}) {
                bool replaced = false;
                // The older item is marked viewed and the newer is not; the search must return
                // both.
                int32_t viewed = day == 37620;
                dm.WriteRetrieved(std::string(title) + ".RSS", info.id, day, 0, title, "<p>",
                                  viewed, replaced);
            }
        }
    }
    test::ProcessResult r = Cli({"list", "items", "--search", "news"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto lines = Split(Trim(r.out), '\n');
    // Stops the test here on a wrong count, because the next checks index both lines. They also
    // fix the order, newest first, and show that "news" matches "News" regardless of case.
    ASSERT_EQ(lines.size(), 2u) << r.out;
    EXPECT_NE(lines[0].find("Daily News\t2003-01-01"), std::string::npos) << r.out;
    EXPECT_NE(lines[1].find("Daily News\t2002-12-30"), std::string::npos) << r.out;

    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string err;
    };
    // Usage errors exit with 2, unlike the 1 of a failed import or export. A search text of blanks
    // counts as none, and --search cannot be combined with --new.
    const std::vector<Case> cases = {
        {{"list", "items", "--search", " "}, 2, "--search needs a text"},
        {{"list", "items", "--search", "x", "--new"}, 2, "one of --date, --downloaded, --new"},
        {{"list", "items", "--search"}, 2, "--search needs a value"},
    };
    for (const Case& c : cases) {
        r = Cli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.back();
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

// Owns the notification service name on a bus of the test's own and
// records the Notify calls it answers.
class NotifyListener {
  public:
    explicit NotifyListener(const std::string& address) {
        DBusError error;
        dbus_error_init(&error);
        // A private connection belongs to this object alone, so the destructor may close it;
        // libdbus forbids closing a shared one. Opened this way it is not yet registered, and the
        // bus requires that before a name can be requested.
        bus_ = dbus_connection_open_private(address.c_str(), &error);
        if (bus_ && dbus_bus_register(bus_, &error)) {
            // Without queueing, a name that is already taken yields a different reply at once, and
            // owned_ stays false.
            owned_ = dbus_bus_request_name(bus_, "org.freedesktop.Notifications",
                                           DBUS_NAME_FLAG_DO_NOT_QUEUE,
                                           &error) == DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER;
        }
        dbus_error_free(&error);
    }
    ~NotifyListener() {
        if (!bus_) return;
        // libdbus requires a private connection to be closed before its last reference is dropped.
        dbus_connection_close(bus_);
        dbus_connection_unref(bus_);
    }
    bool Owned() const { return owned_; }

    // Serves the bus until a Notify came or the bound passed; "summary|body".
    std::string WaitForNotify(std::chrono::seconds bound) {
        // The result is built as "app: summary|body", and is empty if the time runs out. Each read
        // waits at most 100 ms, so the deadline is checked regularly even on a quiet bus.
        const auto end = std::chrono::steady_clock::now() + bound;
        while (std::chrono::steady_clock::now() < end) {
            dbus_connection_read_write(bus_, 100);
            while (DBusMessage* m = dbus_connection_pop_message(bus_)) {
                std::string seen;
                if (dbus_message_is_method_call(m, "org.freedesktop.Notifications", "Notify")) {
                    const char *app, *icon, *summary, *body;
                    dbus_uint32_t replaces;
                    // Reads just the leading five arguments; any that follow are ignored. The
                    // strings point into the message, so they are copied into seen before the
                    // message is released.
                    if (dbus_message_get_args(m, nullptr, DBUS_TYPE_STRING, &app, DBUS_TYPE_UINT32,
                                              &replaces, DBUS_TYPE_STRING, &icon, DBUS_TYPE_STRING,
                                              &summary, DBUS_TYPE_STRING, &body, DBUS_TYPE_INVALID))
                        seen = std::string(app) + ": " + summary + "|" + body;
                    // The call is answered even if its arguments could not be read. The flush
                    // matters because nothing serves this connection once the function returns.
                    DBusMessage* reply = dbus_message_new_method_return(m);
                    const dbus_uint32_t id = 7;
                    dbus_message_append_args(reply, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
                    dbus_connection_send(bus_, reply, nullptr);
                    dbus_connection_flush(bus_);
                    dbus_message_unref(reply);
                }
                dbus_message_unref(m);
                if (!seen.empty()) return seen;
            }
        }
        return {};
    }

  private:
    DBusConnection* bus_ = nullptr;
    bool owned_ = false;
};

TEST_F(FeedsCliTest, RunNotifyShowsOneNotificationThroughTheSessionBusAndIsSilentWithout) {
    if (access("/usr/bin/dbus-daemon", X_OK) != 0) GTEST_SKIP() << "dbus-daemon is not installed";
    test::LocalHttpServer server;
    server.Serve("/feed.xml", "<rss version=\"2.0\"><channel><title>T</title></channel></rss>",
                 "text/xml");
    test::ProcessResult added = Cli({"add-rss", "News & <Views>", server.Url("/feed.xml")});
    ASSERT_EQ(added.exitCode, 0) << added.err;

    test::ChildProcess daemon(
        {"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address=1"});
    // The daemon prints its address followed by a line break, so waiting for the break ensures the
    // address is complete.
    ASSERT_TRUE(daemon.WaitForStdout("\n", std::chrono::seconds(30))) << daemon.Stderr();
    const std::string address = Trim(daemon.Stdout());
    NotifyListener listener(address);
    // The name must be owned before the run starts, or its notification would not reach this
    // listener.
    ASSERT_TRUE(listener.Owned()) << address;

    // Started without waiting for its end, since this thread has to answer the bus while the
    // program runs.
    test::ChildProcess run(
        {PAGEWREN_CLI, "--home", home.Path(), "--today", "2003-01-01T12:00:00", "run", "--notify"},
        {}, {"DBUS_SESSION_BUS_ADDRESS=" + address});
    // The served feed has no entries, yet the count is 1: the downloaded feed itself is the item.
    // The title given to add-rss appears in the body with its markup characters escaped.
    EXPECT_EQ(listener.WaitForNotify(std::chrono::seconds(60)),
              "Pagewren: 1 new item|News &amp; &lt;Views&gt;");
    EXPECT_EQ(run.Wait(), 0) << run.Stderr();
    EXPECT_NE(run.Stdout().find("Downloaded 1 items."), std::string::npos) << run.Stdout();

    // No bus at all: the run neither fails nor complains.
    test::ProcessResult r = test::RunProcess(
        {PAGEWREN_CLI, "--home", home.Path(), "--today", "2003-01-03T12:00:00", "run", "--notify"},
        {}, {"DBUS_SESSION_BUS_ADDRESS=unix:path=" + home / "no-bus"});
    // This run is dated two days after the first and downloads the feed again. Its bus address
    // names a socket in the temporary home that nobody created.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Downloaded 1 items."), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find("bus"), std::string::npos) << r.err;
}

TEST_F(FeedsCliTest, AddRssFindsTheFeedOfASiteAndRefusesWhatIsNone) {
    test::LocalHttpServer server;
    const std::string rss =
        "<rss version=\"2.0\"><channel><title>Site News</title></channel></rss>";
    // The link is relative to the page, so news.xml must resolve to /one/news.xml, the address
    // checked in the store at the end.
    server.Serve("/one/",
                 "<html><head><link rel=\"alternate\" type=\"application/rss+xml\" "
                 "href=\"news.xml\"></head></html>");
    server.Serve("/one/news.xml", rss, "application/rss+xml");
    server.Serve("/two/",
                 "<html><head>"
                 "<link rel=\"alternate\" type=\"application/rss+xml\" href=\"/one/news.xml\">"
                 "<link rel=\"alternate\" type=\"application/rss+xml\" href=\"/b.xml\">"
                 "</head></html>");
    server.Serve("/b.xml", "<rss><channel><title>B</title></channel></rss>", "text/xml");
    server.Serve("/plain", "<html><body>nothing</body></html>");

    // No title: the feed's own; the site's address leads to the feed's.
    test::ProcessResult r = Cli({"add-rss", server.Url("/one/")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string firstId = Trim(r.out);
    // A title given by the user wins over the feed's own, which is "B" here.
    r = Cli({"add-rss", "Mine", server.Url("/b.xml")});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    // With two candidates nothing is added; the error output lists them as address, tab and title.
    r = Cli({"add-rss", server.Url("/two/")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("The page names 2 feeds; choose one."), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(server.Url("/b.xml") + "\tB\n"), std::string::npos) << r.err;
    r = Cli({"add-rss", "Plain", server.Url("/plain")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("is neither a feed nor a page that names one"), std::string::npos)
        << r.err;
    // An address that cannot be reached now is kept when it has a title, refused without.
    const std::string away =
        "http://127.0.0.1:" + std::to_string(test::UnusedLocalPort()) + "/f.xml";
    EXPECT_EQ(Cli({"add-rss", away}).exitCode, 1);
    r = Cli({"add-rss", "Away", away});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("added as given"), std::string::npos) << r.err;
    EXPECT_EQ(Cli({"add-rss"}).exitCode, 2);

    GlobalSettings settings;
    TDM dm(home / "Data/", settings);
    // Reads the store after all commands. Comparing the whole list shows that the refused calls
    // left nothing behind and that feeds keep the order in which they were added.
    std::vector<std::pair<std::string, std::string>> stored;
    for (const Content_Info& c : dm.AllContent())
        stored.emplace_back(c.Title, FeedAddressOf(c.Scripts));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Site News", server.Url("/one/news.xml")}, {"Mine", server.Url("/b.xml")}, {"Away", away}};
    EXPECT_EQ(stored, expected);
    // The output of the first add-rss, once trimmed, is exactly the id of the stored feed.
    EXPECT_EQ(firstId, std::to_string(dm.AllContent().front().id));
}

}  // namespace
}  // namespace pw
