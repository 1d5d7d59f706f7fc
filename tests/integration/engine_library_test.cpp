// SPDX-License-Identifier: GPL-3.0-or-later
// The six library functions end to end, and what get_http sends and keeps.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "core/base/paths.h"
#include "engine_fixture.h"
#include "support/tiny_proxy.h"

namespace pw::test {
namespace {

// Runs download scripts through a real processor against the fixture's loopback server and checks
// what they leave behind. A test registers its endpoints, stores a bookmark whose script embeds
// the server's addresses, and calls Run, which returns once the processor is idle again. Only then
// does it compare saved files, recorded items, log lines, bookmark state and the server's hit
// counts. The later tests call get_http directly, with an echo endpoint that turns request headers
// into page text, so that what was sent can be read from the item the script writes.
const std::string kGif("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 13);

class LibraryFunctionTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // GoogleTest builds a new fixture for every test, so the server and its hit counts are not
        // shared between tests.
        server.Serve("/strip.gif", kGif, "image/gif");
    }
};

TEST_F(LibraryFunctionTest, DownloadImageSavesThePictureAndRecordsTheItem) {
    const int32_t id =
        AddBookmark("Daily Strip", BuildDownloadImageCall(Url("/strip.gif"), Url("/"), 0));
    Run();

    // The file name is the title and the day as month, day and year: kToday is 5 December 2003,
    // hence 120503. The extension comes on top, and the folder bears the title as well.
    const std::string file = FeaturePath("Daily Strip") + "Daily Strip-120503.gif";
    EXPECT_EQ(ReadFile(file), kGif);
    const auto items = Items();
    ASSERT_EQ(items.size(), 1u) << log.All();
    EXPECT_EQ(items[0].Content_Id, id);
    EXPECT_EQ(items[0].File, file);
    EXPECT_EQ(items[0].Flags, 0);
    // %FILTER% is expected literally: the stored page keeps this placeholder unexpanded, while
    // title, file and author are already filled in.
    EXPECT_EQ(items[0].Output,
              "<html><head>%FILTER%</head><body><br><center><b>Daily Strip</b><br><br><img src='" +
                  file + "'></center><br>Copyright &copy;2003, Joe.</body></html>");

    const auto reported = ItemStatuses();
    // ItemStatuses drops events with date 0, which are the progress reports, so exactly one event
    // must stand for the written item.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].date, kToday);
    EXPECT_EQ(reported[0].viewed, 0);
    ASSERT_EQ(dm->RetrievedItems().Size(), 1u);

    const Content_Info after = Bookmark(id);
    EXPECT_EQ(after.LastDownloaded, kToday);
    // The clock stands still at ten o'clock, which makes exact times testable. The stored download
    // time lies 61 seconds before it, and the bookmark is next due tomorrow from second 0 on.
    EXPECT_EQ(after.LastDownloadTime, kTenOClock - 61);
    EXPECT_EQ(after.NextDownloadDate, kToday + 1);
    EXPECT_EQ(after.NextDownloadTime, 0);
    // Lines of every level are collected, so a successful download must log nothing at all, not
    // even a debug line.
    EXPECT_EQ(log.lines.size(), 0u) << log.All();
}

TEST_F(LibraryFunctionTest, DownloadImageTriesTheOtherExtensionsAndLogsWhatFails) {
    // Only the .jpg address exists, and it delivers GIF bytes. The saved file must still end in
    // .jpg, so its name does not follow the content.
    server.Serve("/alt.jpg", kGif, "image/jpeg");
    const int32_t retried = AddBookmark("Retried", BuildDownloadImageCall(Url("/alt.gif"), "", 1));
    const int32_t missing = AddBookmark("Missing", BuildDownloadImageCall(Url("/none.gif"), "", 0));
    Run();

    EXPECT_EQ(ReadFile(FeaturePath("Retried") + "Retried-120503.jpg"), kGif);
    // One hit on each address shows the order of events: the .gif named in the script is asked for
    // once and fails, then .jpg is tried once.
    EXPECT_EQ(server.Hits("/alt.gif"), 1);
    EXPECT_EQ(server.Hits("/alt.jpg"), 1);
    EXPECT_TRUE(log.Has("Unable to Download Missing (12-05-03)", kLogError)) << log.All();
    EXPECT_FALSE(dm->FindRetrieved(missing, kToday));
    EXPECT_TRUE(dm->FindRetrieved(retried, kToday));
    // The day is done either way: the failed bookmark is due tomorrow.
    EXPECT_EQ(Bookmark(missing).NextDownloadDate, kToday + 1);
    // The two dates move separately: a failed day pushes the next due date on, but LastDownloaded
    // keeps the value AddBookmark gave it, so the day does not count as downloaded.
    EXPECT_EQ(Bookmark(missing).LastDownloaded, kToday - 1);
}

TEST_F(LibraryFunctionTest, DownloadHtmlCutsThePageAndReducesItToText) {
    server.Serve(
        "/page.html",
        "<html><head><title>T</title></head><body><p>Intro</p><div id=\"strip\"><b>Joke</b> of the "
        "day &amp; more</div><p>Footer</p></body></html>");
    // Both bookmarks cut the same page and differ in the last argument: 1 drops the tags and turns
    // &amp; into a plain ampersand, 0 keeps the markup as it is.
    AddBookmark("Daily Joke",
                BuildDownloadHtmlCall(Url("/page.html"), "", "<div id=\"strip\">", "</div>", 1));
    // The markers are in capitals while the page has them in lower case, so the search must ignore
    // case. The output keeps the page's own spelling and includes both the start and the end
    // marker.
    AddBookmark("Raw Joke",
                BuildDownloadHtmlCall(Url("/page.html"), "", "<DIV ID=\"STRIP\">", "</div>", 0));
    Run();

    const auto items = Items();
    ASSERT_EQ(items.size(), 2u) << log.All();
    // Rows are told apart by title, so the test does not depend on the order in which the day's
    // items are returned.
    for (const RetrievedRow& item : items) {
        SCOPED_TRACE(item.Title);
        // Text items live only in the database row; no file is saved for them.
        EXPECT_EQ(item.File, "");
        const std::string page = item.Title == "Daily Joke"
                                     ? "Joke of the day & more"
                                     : "<div id=\"strip\"><b>Joke</b> of the day &amp; more</div>";
        EXPECT_EQ(item.Output, "<html><head>%FILTER%</head><body><br><center><b>" + item.Title +
                                   "</b></center><br><br>" + page +
                                   "<br>Copyright &copy;2003, Joe.</body></html>");
    }
}

TEST_F(LibraryFunctionTest, DownloadParsedImageFollowsTheMatchingTagWithCookieAndReferrer) {
    // The image address in this page is relative, so it must be resolved against /comics/ to reach
    // the second endpoint. The logo comes first to show that a tag which does not match is passed
    // over.
    server.Get("/comics/today.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Set-Cookie", "visit=1; Path=/");
        res.set_content(
            "<body><img src='/logo.png'><div><img src=\"img/strip-20031205.gif\" "
            "alt=x></div></body>",
            "text/html");
    });
    // The handler runs on a thread of the server and writes these locals by reference, so both
    // sides take the lock. They must outlive the request, which holds because Run waits for the
    // processor to finish.
    std::mutex mutex;
    std::string cookie, referer;
    server.Get("/comics/img/strip-20031205.gif",
               [&](const httplib::Request& req, httplib::Response& res) {
                   std::lock_guard lock(mutex);
                   cookie = req.get_header_value("Cookie");
                   referer = req.get_header_value("Referer");
                   res.set_content(kGif, "image/gif");
               });
    // The pattern is expanded for the day before the search: strip-%YYYY%%MM%%DD% becomes
    // strip-20031205, which occurs in the second image's address only.
    AddBookmark("Parsed", BuildDownloadParsedImageCall(Url("/comics/today.html"), "", "<body>",
                                                       "</body>", "strip-%YYYY%%MM%%DD%", 0));
    Run();

    const std::string file = FeaturePath("Parsed") + "Parsed-120503.gif";
    EXPECT_EQ(ReadFile(file), kGif) << log.All();
    const auto items = Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].File, file);
    EXPECT_EQ(items[0].Output,
              "<html><head>%FILTER%</head><body><br><center><b>Parsed</b><br><br><img src='" +
                  file + "'></center><br>Copyright &copy;2003, Joe.</body></html>");
    EXPECT_EQ(server.Hits("/logo.png"), 0);
    std::lock_guard lock(mutex);
    // Only the name and value go back to the server; the Path attribute is left out. The referrer
    // is the page that held the tag, although the script passed an empty one.
    EXPECT_EQ(cookie, "visit=1");
    EXPECT_EQ(referer, Url("/comics/today.html"));
}

TEST_F(LibraryFunctionTest, DownloadObjectSavesTheObjectWithItsTag) {
    server.Serve("/movie.swf", "FWS-movie", "application/x-shockwave-flash");
    AddBookmark("Movie", BuildDownloadObjectCall(Url("/movie.swf"), Url("/"),
                                                 "<embed src=\"%OUTPUTFULLNAME%\">"));
    Run();

    const std::string file = FeaturePath("Movie") + "Movie-120503.swf";
    EXPECT_EQ(ReadFile(file), "FWS-movie");
    const auto items = Items();
    ASSERT_EQ(items.size(), 1u) << log.All();
    EXPECT_EQ(items[0].Output, "<html><head>%FILTER%</head><body><embed src=\"" + file +
                                   "\"><br>Copyright &copy;2003, Joe.</body></html>");
}

TEST_F(LibraryFunctionTest, DownloadRssSavesTheFeedWithAPageThatRendersIt) {
    const std::string feed = "<rss version=\"2.0\"><channel><title>News</title></channel></rss>";
    server.Serve("/feed.xml", feed, "application/rss+xml");
    const int32_t id = AddBookmark("News", BuildDownloadRssCall(Url("/feed.xml")), kFileTypeFeed);
    Run();

    // The feed is stored with the extension .RSS, whatever the address ends in.
    const std::string file = FeaturePath("News") + "News-120503.RSS";
    EXPECT_EQ(ReadFile(file), feed);
    const auto items = Items();
    ASSERT_EQ(items.size(), 1u) << log.All();
    // Feed items carry the replace flag, whereas the daily image item above has flags 0.
    EXPECT_EQ(items[0].Flags, kRetrievedReplace);
    EXPECT_NE(items[0].Output.find("hr1 = source.load('FILE://" + file + "');"), std::string::npos);
    EXPECT_NE(items[0].Output.find("RES:///opt/pagewren/pagewren/HTML/MSXML"), std::string::npos);
    // This placeholder must survive into the stored page, like %FILTER%; expanding it while the
    // item is written would break the check.
    EXPECT_NE(items[0].Output.find("%URL_DEFAULT_RSS%"), std::string::npos);
    EXPECT_NE(items[0].Output.find(Url("/feed.xml") + " is unable to be viewed"),
              std::string::npos);
    // Due again one TTL (the RSS_TTL setting) after the processing began.
    EXPECT_EQ(Bookmark(id).NextDownloadDate, kToday);
    EXPECT_EQ(Bookmark(id).NextDownloadTime, kTenOClock + 60 * 60);
}

TEST_F(LibraryFunctionTest, DownloadComicFetchesItsSupportFileOnce) {
    // The doubled slashes are part of the path the program requests below the feature server's
    // address, and the endpoint has to match them exactly.
    server.Serve("//PWSupport//comic.css", "body{}", "text/css");
    const std::string script =
        Script("  Download_Comic(" + Lit(Url("/strip.gif")) + ", " + Lit(Url("/")) +
               ", \"comic.css\", \"<img src='%OUTPUTFULLNAME%'><link "
               "href='%FULLSUPPORTPATH%comic.css'>\", 0);");
    const int32_t id = AddBookmark("Comic", script);
    // The same script runs twice on one processor, one bookmark after the other. The second finds
    // comic.css in the Support folder, which is why a single hit is expected.
    AddBookmark("Comic Two", script);
    Run();

    EXPECT_EQ(ReadFile(home / "Support/comic.css"), "body{}") << log.All();
    EXPECT_EQ(server.Hits("//PWSupport//comic.css"), 1);
    const std::string file = FeaturePath("Comic") + "Comic-120503.gif";
    EXPECT_EQ(ReadFile(file), kGif);
    const std::optional<RetrievedRow> row = dm->FindRetrieved(id, kToday);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Output,
              "<img src='" + file + "'><link href='" + home.Path() + "Support/comic.css'>");
}

TEST_F(LibraryFunctionTest, SupportFilesGoToTheirFolderAndFailuresLeaveNothing) {
    server.Serve("//PWSupport//rss.css", "p{}", "text/css");
    // Each call adds its result to the output, giving 1101: the first fetches rss.css, the empty
    // name counts as success, missing.css fails, and the repeated rss.css succeeds from the file
    // already there without a second hit.
    const int32_t id =
        AddBookmark("Support", Script("add_output(pw_support(\"rss.css\", 0));"
                                      "add_output(pw_support(\"\", 0));"
                                      "add_output(pw_support(\"missing.css\", 0));"
                                      "add_output(pw_support(\"rss.css\", 0)); process_output();"));
    Run();
    const std::optional<RetrievedRow> row = dm->FindRetrieved(id, kToday);
    ASSERT_TRUE(row) << log.All();
    EXPECT_EQ(row->Output, "1101");
    EXPECT_EQ(ReadFile(home / "Support/rss.css"), "p{}");
    EXPECT_EQ(server.Hits("//PWSupport//rss.css"), 1);
    EXPECT_FALSE(FileExists(home / "Support/missing.css"));
}

// Templates are code the viewer runs: a script that tries to write one is
// refused, the bundled template stays, and the script goes on.
TEST_F(LibraryFunctionTest, ScriptsCannotWriteTemplates) {
    // The server offers a different template on purpose. Zero hits later show that the refusal
    // comes before any request, not merely before the write.
    server.Serve("//PWSupport//Pagewren.xsl", "<evil/>", "text/xml");
    WriteFile(home / "Templates/Pagewren.xsl", "<xsl/>");
    // Two ways to a template are tried, pw_support with 1 as its second argument and save_file
    // with a path below the base folder. The letters between them show how far the script got.
    const int32_t id = AddBookmark(
        "Template", Script("add_output(\"a\"); pw_support(\"Pagewren.xsl\", 1);"
                           "add_output(\"b\"); save_file(\"%BASEPATH%Templates/Pagewren.xsl\", 0);"
                           "add_output(\"c\"); process_output();"));
    Run();
    EXPECT_EQ(ReadFile(home / "Templates/Pagewren.xsl"), "<xsl/>");
    EXPECT_EQ(server.Hits("//PWSupport//Pagewren.xsl"), 0);
    EXPECT_NE(log.All().find("Path refused"), std::string::npos) << log.All();
    const std::optional<RetrievedRow> row = dm->FindRetrieved(id, kToday);
    ASSERT_TRUE(row) << log.All();
    EXPECT_EQ(row->Output, "abc");  // the refusals did not end the script
}

// ---- What get_http sends and keeps ----

class GetHttpTest : public LibraryFunctionTest {
  protected:
    void SetUp() override {
        LibraryFunctionTest::SetUp();
        server.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            std::string cookies;
            // A request may carry several Cookie lines and get_header_value returns just one, so
            // all are walked. The semicolon after each makes their number visible in the output.
            for (auto [it, end] = req.headers.equal_range("Cookie"); it != end; ++it)
                cookies += it->second + ";";
            res.set_content("Referer=" + req.get_header_value("Referer") +
                                "|UA=" + req.get_header_value("User-Agent") + "|Cookie=" + cookies,
                            "text/plain");
        });
        server.Get("/login", [](const httplib::Request&, httplib::Response& res) {
            // set_header adds a line instead of replacing the earlier one, so the response carries
            // two cookies, one with attributes and one without.
            res.set_header("Set-Cookie", "session=abc; Path=/; HttpOnly");
            res.set_header("Set-Cookie", "theme=dark");
            res.set_content("welcome", "text/plain");
        });
        server.Get("/old/strip.gif", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(Url("/strip.gif"));
        });
    }

    // The output of a bookmark that runs `body` and writes its item.
    std::string OutputOf(const std::string& body) {
        // The counter gives each call its own title, and with it its own folder: the second call
        // in a test writes below "Echo 2". Bookmarks from earlier calls are due tomorrow by then,
        // so Run processes only the new one.
        const int32_t id =
            AddBookmark("Echo " + std::to_string(++count_), Script(body + "\r\nprocess_output();"));
        Run();
        const std::optional<RetrievedRow> row = dm->FindRetrieved(id, kToday);
        EXPECT_TRUE(row) << log.All();
        // ASSERT macros need a function returning void, so a missing row is reported by EXPECT and
        // an empty string is returned instead of reading the empty optional.
        return row ? row->Output : std::string();
    }

  private:
    int count_ = 0;
};

TEST_F(GetHttpTest, SendsReferrerAndUserAgent) {
    // Set after the data module was built from these settings, and still expected in the request,
    // so a later change must take effect.
    settings.UserAgent = "TestAgent/1.0";
    EXPECT_EQ(OutputOf("get_http(" + Lit(Url("/echo")) + ", " + Lit(Url("/from-%YYYY%")) +
                       ", \"\"); add_output(\"%RETRIEVED_DATA%\");"),
              "Referer=" + Url("/from-2003") + "|UA=TestAgent/1.0|Cookie=");
    // The override stays with the processor for later scripts.
    EXPECT_EQ(OutputOf("set_useragent(\"Agent-%YYYY%\"); get_http(" + Lit(Url("/echo")) +
                       ", \"\", \"\"); add_output(\"%RETRIEVED_DATA%\");"),
              "Referer=|UA=Agent-2003|Cookie=");
    // This script sets no agent. Run uses the first processor again, and its override still wins
    // over settings.UserAgent.
    EXPECT_EQ(OutputOf("get_http(" + Lit(Url("/echo")) +
                       ", \"\", \"\"); add_output(\"%RETRIEVED_DATA%\");"),
              "Referer=|UA=Agent-2003|Cookie=");
}

TEST_F(GetHttpTest, HandsTheServersCookiesBack) {
    // Cookies holds one "Cookie: " line per cookie, without attributes, and ends in a bare
    // "Cookie: " prefix. Handed back as it is, it must yield two separate header lines and no
    // third for the empty rest.
    EXPECT_EQ(OutputOf("get_http(" + Lit(Url("/login")) +
                       ", \"\", \"\"); add_output(Cookies); get_http(" + Lit(Url("/echo")) +
                       ", \"\", Cookies); add_output(\"|%RETRIEVED_DATA%\");"),
              "Cookie: session=abc\r\nCookie: theme=dark\r\nCookie: |Referer=|UA=" +
                  settings.UserAgent + "|Cookie=session=abc;theme=dark;");
}

TEST_F(GetHttpTest, FollowsRedirectsAndFailsOnErrorStatus) {
    // Expected in turn: 1 for success through the redirect, the extension .gif, and length 7,
    // which is the six characters of GIF89a and the byte 1 before the first NUL in kGif.
    EXPECT_EQ(OutputOf("add_output(get_http(" + Lit(Url("/old/strip.gif")) +
                       ", \"\", \"\")); add_output(\"%EXT%\");"
                       "add_output(strlen(parse(\"%RETRIEVED_DATA%\", 0, 0)));"),
              "1.gif7");  // the page as text ends at its first NUL
    // A 404 leaves the buffer empty, even after an earlier success.
    EXPECT_EQ(OutputOf("get_http(" + Lit(Url("/strip.gif")) +
                       ", \"\", \"\"); add_output(get_http(" + Lit(Url("/none.gif?x=1")) +
                       ", \"\", \"\")); add_output(\"[%EXT%]\"); "
                       "save_file(\"%FULLFEATUREPATH%empty.bin\", 2);"),
              "0[]");
    EXPECT_EQ(ReadFile(FeaturePath("Echo 2") + "empty.bin"), "");
}

TEST_F(GetHttpTest, ForcedExtensionServesOneFetchOnly) {
    // parse() expands %EXT% at once, fixing the forced .jpg in the output before the second fetch
    // sets the extension from the address again.
    EXPECT_EQ(OutputOf("set_extension(\".jpg\"); get_http(" + Lit(Url("/strip.gif")) +
                       ", \"\", \"\"); add_output(parse(\"%EXT%,\", 0, 0)); get_http(" +
                       Lit(Url("/strip.gif")) + ", \"\", \"\"); add_output(\"%EXT%\");"),
              ".jpg,.gif");
}

TEST_F(GetHttpTest, GoesThroughAProxyWithBasicAuthentication) {
    // GTEST_SKIP returns from the test body, so nothing below runs without the proxy program.
    if (TinyProxy::Program().empty()) GTEST_SKIP() << "tinyproxy is not installed";
    TinyProxy proxy("alice", "s3cret");
    proxy.UseIn(settings);
    AddBookmark("Proxied", BuildDownloadImageCall(Url("/strip.gif"), "", 0));
    Run();
    EXPECT_EQ(ReadFile(FeaturePath("Proxied") + "Proxied-120503.gif"), kGif)
        << log.All() << proxy.Log();

    // The same processor must pick up the changed password on its next run. The proxy then turns
    // the request away, so the server's count stays at the one hit from the first download.
    settings.ProxyPassword = "wrong";
    AddBookmark("Refused", BuildDownloadImageCall(Url("/strip.gif"), "", 0));
    Run();
    EXPECT_FALSE(FileExists(FeaturePath("Refused") + "Refused-120503.gif"));
    EXPECT_TRUE(log.Has("Unable to Download Refused", kLogError)) << log.All();
    EXPECT_EQ(server.Hits("/strip.gif"), 1);
}

}  // namespace
}  // namespace pw::test
