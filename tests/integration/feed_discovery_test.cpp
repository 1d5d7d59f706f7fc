// Finding the feed behind an address: loopback sites that are feeds, name
// feeds, hide them at the usual places, or have none.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/authoring/feed_discovery.h"
#include "support/local_http_server.h"

namespace pw {
namespace {

using test::LocalHttpServer;

// Runs DiscoverFeeds against loopback servers and checks the outcome, the feed addresses with
// their titles, and the status message; NormalizeFeedAddress and ReadFeedFacts are checked
// directly on strings. The three body builders paste their arguments in unescaped, so a caller
// writes entities and charset bytes exactly as they should go over the wire. Most discovery cases
// sit in one table, where a row sets up a site, names the path to look at and lists the expected
// feeds in order. Tests that need a server build their own along with a client, so hits and aborts
// do not carry over from one test to another.
std::string Rss(const std::string& title, const std::string& extra = "") {
    return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>" + title +
           "</title><link>http://example.org/</link>" + extra + "</channel></rss>";
}

// The title goes in as raw XML: a row that passes "Atom &amp; Eve" expects "Atom & Eve" back,
// which shows that entities are decoded.
std::string Atom(const std::string& title) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><feed xmlns=\"http://www.w3.org/2005/Atom\">"
           "<title>" +
           title + "</title></feed>";
}

// The meta argument goes ahead of the title and the links, so a charset declared there precedes
// the text it applies to.
std::string Page(const std::string& head, const std::string& meta = "") {
    return "<!DOCTYPE html><html><head>" + meta + "<title>Site</title>" + head +
           "</head><body><p>Hello</p></body></html>";
}

struct Expected {
    // Tells apart an address that is itself a feed, feeds named by the page, one found at a usual
    // place, none found, and a look that could not be completed.
    FeedDiscovery::Outcome outcome;
    // url path (on the case's server) and title of each feed, in order.
    std::vector<std::pair<std::string, std::string>> feeds;
};

struct Case {
    const char* name;
    // Registers the handlers on the row's own server. It has to run before the look starts; a path
    // it leaves out is not served.
    std::function<void(LocalHttpServer&)> site;
    std::string path;  // what the user types, on the case's server
    // Holds paths, not full addresses, because the server's address is known only once the row
    // runs.
    Expected expected;
};

TEST(FeedDiscoveryTest, FindsTheFeedsBehindAnAddress) {
    // Rows can reuse paths such as "/" and "/feed" because the loop gives each one a new server.
    const Case cases[] = {
        {"the address is a feed",
         [](LocalHttpServer& s) { s.Serve("/news.xml", Rss("Daily News"), "application/rss+xml"); },
         "/news.xml",
         {FeedDiscovery::Feed, {{"/news.xml", "Daily News"}}}},
        {"a feed served as text/html is still a feed",
         [](LocalHttpServer& s) { s.Serve("/atom", Atom("Atom &amp; Eve"), "text/html"); },
         "/atom",
         {FeedDiscovery::Feed, {{"/atom", "Atom & Eve"}}}},
        {"one link, relative, titled by the feed itself",
         [](LocalHttpServer& s) {
             // The relative href resolves against the folder: "posts.rss" on /blog/ becomes
             // /blog/posts.rss. The link's title is there to lose to the one inside the feed.
             s.Serve("/blog/", Page("<link rel=\"alternate\" type=\"application/rss+xml\" "
                                    "title=\"Link title\" href=\"posts.rss\">"));
             s.Serve("/blog/posts.rss", Rss("Blog Posts"), "application/rss+xml");
         },
         "/blog/",
         {FeedDiscovery::Named, {{"/blog/posts.rss", "Blog Posts"}}}},
        {"several links, RSS and Atom, others and duplicates left out",
         [](LocalHttpServer& s) {
             // Seven links go in and two feeds come out. The upper-case tag shows that names and
             // values match in any case, the second /a.xml is a duplicate, and /gone.xml has the
             // right type but nothing is served there. Stylesheet, text/html and javascript: links
             // do not count as feeds.
             s.Serve("/",
                     Page("<link rel=\"stylesheet\" href=\"/style.css\">"
                          "<LINK REL=\"Alternate\" TYPE=\"application/rss+xml\" HREF=\"/a.xml\">"
                          "<link rel=\"alternate\" type=\"application/atom+xml\" title=\"B\" "
                          "href=\"/b.xml\">"
                          "<link rel=\"alternate\" type=\"application/rss+xml\" href=\"/a.xml\">"
                          "<link rel=\"alternate\" type=\"text/html\" href=\"/fr/\">"
                          "<link rel=\"alternate\" type=\"application/rss+xml\" title=\"Gone\" "
                          "href=\"/gone.xml\">"
                          "<link rel=\"alternate\" type=\"application/rss+xml\" "
                          "href=\"javascript:alert(1)\">"));
             s.Serve("/a.xml", Rss("Feed A"), "application/rss+xml");
             s.Serve("/b.xml", Atom("Feed B"), "application/atom+xml");
             s.Serve("/fr/", Page(""));
         },
         "/",
         {FeedDiscovery::Named, {{"/a.xml", "Feed A"}, {"/b.xml", "Feed B"}}}},
        {"a link whose feed has no title keeps the link's title",
         [](LocalHttpServer& s) {
             // The link's title is also tidied: outer spaces go, and the line break with the space
             // after it becomes one space, giving "Untitled feed".
             s.Serve("/", Page("<link rel=\"alternate\" type=\"application/rss+xml\" "
                               "title=\" Untitled\n feed \" href=\"/u.xml\">"));
             s.Serve("/u.xml", Rss(""), "application/rss+xml");
         },
         "/",
         {FeedDiscovery::Named, {{"/u.xml", "Untitled feed"}}}},
        {"none named, /feed present",
         [](LocalHttpServer& s) {
             s.Serve("/", Page(""));
             s.Serve("/feed", Rss("Guessed"), "application/rss+xml");
             // This is a valid feed too, but the expected list has only /feed: guessing ends at
             // the first place that answers with a feed.
             s.Serve("/atom.xml", Atom("Later place"), "application/atom+xml");
         },
         "/",
         {FeedDiscovery::Guessed, {{"/feed", "Guessed"}}}},
        {"none named, the page's folder tried before the site's root",
         [](LocalHttpServer& s) {
             s.Serve("/blog/post.html", Page(""));
             // Both this and /feed are valid, so the order of the search alone decides which is
             // reported.
             s.Serve("/blog/index.xml", Rss("Blog"), "application/rss+xml");
             s.Serve("/feed", Rss("Site"), "application/rss+xml");
         },
         "/blog/post.html",
         {FeedDiscovery::Guessed, {{"/blog/index.xml", "Blog"}}}},
        {"none at all: an HTML page at the usual places is no feed",
         [](LocalHttpServer& s) {
             s.Serve("/", Page(""));
             // The answer is a 200 with a body, so a guess has to be judged by its content and not
             // by its status.
             s.Serve("/feed", Page(""));
         },
         "/",
         {FeedDiscovery::None, {}}},
        {"a redirect: links resolve against where the page is",
         [](LocalHttpServer& s) {
             s.Get("/old", [](const httplib::Request&, httplib::Response& res) {
                 res.set_redirect("/new/home");
             });
             // From /new/home the href gives /new/feed.atom. Resolved against the typed /old it
             // would give /feed.atom, which is not served.
             s.Serve("/new/home", Page("<link rel=\"alternate\" type=\"application/atom+xml\" "
                                       "href=\"feed.atom\">"));
             s.Serve("/new/feed.atom", Atom("Moved"), "application/atom+xml");
         },
         "/old",
         {FeedDiscovery::Named, {{"/new/feed.atom", "Moved"}}}},
        {"a redirected feed is stored where it is now",
         [](LocalHttpServer& s) {
             s.Get("/rss", [](const httplib::Request&, httplib::Response& res) {
                 res.set_redirect("/rss2.xml");
             });
             s.Serve("/rss2.xml", Rss("Now here"), "application/rss+xml");
         },
         "/rss",
         {FeedDiscovery::Feed, {{"/rss2.xml", "Now here"}}}},
        {"a page and its feed in another charset",
         [](LocalHttpServer& s) {
             // Byte E9 is é in ISO-8859-1 and must come back as UTF-8 C3 A9. The first title is
             // taken from the link, so it depends on the page's charset; the second is taken from
             // the feed, so it depends on the encoding in the XML declaration.
             s.Serve("/",
                     Page("<link rel=\"alternate\" type=\"application/rss+xml\" "
                          "title=\"Caf\xE9\" href=\"/l1.xml\">"
                          "<link rel=\"alternate\" type=\"application/rss+xml\" "
                          "href=\"/l2.xml\">",
                          "<meta charset=\"iso-8859-1\">"),
                     "text/html");
             s.Serve("/l1.xml", Rss(""), "application/rss+xml");
             s.Serve("/l2.xml",
                     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><rss><channel><title>"
                     "Caf\xE9 cr\xE8me</title></channel></rss>",
                     "application/xml");
         },
         "/",
         {FeedDiscovery::Named,
          {{"/l1.xml", "Caf\xC3\xA9"}, {"/l2.xml", "Caf\xC3\xA9 cr\xC3\xA8me"}}}},
        {"an address that is neither (a picture)",
         [](LocalHttpServer& s) {
             // The length is given because the data ends in two NUL bytes; built from the literal
             // alone, the string would stop at the first of them.
             s.Serve("/pic.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "image/png");
         },
         "/pic.png",
         {FeedDiscovery::None, {}}},
        {"an address that does not answer 200",
         [](LocalHttpServer&) {},
         "/missing",
         {FeedDiscovery::Failed, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server;
        c.site(server);
        HttpClient client;
        const FeedDiscovery found = DiscoverFeeds(client, server.Url(c.path), GlobalSettings{});
        EXPECT_EQ(found.outcome, c.expected.outcome) << found.message;
        // Must be an assertion that stops the test: the loop below indexes the expected list by
        // the found list's size and would run past its end if more feeds came back.
        ASSERT_EQ(found.feeds.size(), c.expected.feeds.size()) << found.message;
        for (size_t i = 0; i < found.feeds.size(); ++i) {
            EXPECT_EQ(found.feeds[i].url, server.Url(c.expected.feeds[i].first));
            EXPECT_EQ(found.feeds[i].title, c.expected.feeds[i].second);
        }
        // A message is required for every outcome, successes included.
        EXPECT_FALSE(found.message.empty());
    }
}

TEST(FeedDiscoveryTest, StatusLinesSayWhatWasFound) {
    LocalHttpServer server;
    server.Serve("/", Page(""));
    server.Serve("/feed", Rss("Guessed"), "application/rss+xml");
    server.Serve("/page", Page(""));
    HttpClient client;
    GlobalSettings settings;
    EXPECT_EQ(DiscoverFeeds(client, server.Url("/"), settings).message,
              "The page names no feed; found one at " + server.Url("/feed") + ".");
    // The folder of /page is the root: each usual place is asked once.
    server.Serve("/feed", Page(""));
    EXPECT_EQ(
        DiscoverFeeds(client, server.Url("/page"), settings).message,
        "No feed found: " + server.Url("/page") + " is neither a feed nor a page that names one.");
    // The count covers both looks above. The folder of /page and the site's root give the same
    // guesses, so asking for both would make it 2, and so would the first look going on after it
    // had found /feed.
    EXPECT_EQ(server.Hits("/rss.xml"), 1);
    const FeedDiscovery refused = DiscoverFeeds(client, "ftp://example.org/x", settings);
    EXPECT_EQ(refused.outcome, FeedDiscovery::Failed);
    EXPECT_EQ(refused.message,
              "Only http and https addresses can be followed: ftp://example.org/x");
}

TEST(FeedDiscoveryTest, AnAbortEndsTheLookAtOnce) {
    LocalHttpServer server;
    // The answer does not complete until Release is called, so the look cannot end by itself in
    // the normal way.
    server.ServeStalled("/slow", "<html>");
    HttpClient client;
    std::thread stopper([&] {
        // Gives the request time to reach the stalled answer, so that the abort hits a transfer
        // under way.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        client.RequestAbort();
    });
    const auto start = std::chrono::steady_clock::now();
    const FeedDiscovery found = DiscoverFeeds(client, server.Url("/slow"), GlobalSettings{});
    // The thread uses client by reference and must be joined before client goes out of scope;
    // destroying a joinable std::thread would also end the program.
    stopper.join();
    // Comes after the look has returned, so the release cannot be what ended it.
    server.Release();
    EXPECT_EQ(found.outcome, FeedDiscovery::Failed);
    // The abort comes after about 300 ms; the wide limit leaves room for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(FeedDiscoveryTest, AddressesFromUsersAndBrowsers) {
    const std::pair<const char*, const char*> cases[] = {
        {"feed://example.org/x", "http://example.org/x"},
        {"FEED://example.org/x", "http://example.org/x"},
        {"feed:https://example.org/x?a=1", "https://example.org/x?a=1"},
        {"feed:http://example.org/x", "http://example.org/x"},
        {"feed:example.org/x", "http://example.org/x"},
        {"  example.org  ", "http://example.org"},
        {"https://example.org/", "https://example.org/"},
        {"", ""},
    };
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ(NormalizeFeedAddress(typed), expected) << typed;
}

TEST(FeedDiscoveryTest, ReadsWhatAFeedSaysAboutItself) {
    // The two links differ in kind: the plain one holds the site's address as text, while
    // atom:link holds the feed's own address in an attribute. Line breaks and spaces around the
    // title are dropped.
    const FeedFacts rss = ReadFeedFacts(
        "<rss xmlns:atom=\"http://www.w3.org/2005/Atom\"><channel><title>\n  News\n</title>"
        "<link>https://site.example/</link><atom:link rel=\"self\" "
        "href=\"https://site.example/rss\"/><ttl>45</ttl></channel></rss>");
    EXPECT_TRUE(rss.isFeed);
    EXPECT_EQ(rss.title, "News");
    EXPECT_EQ(rss.siteUrl, "https://site.example/");
    EXPECT_EQ(rss.selfUrl, "https://site.example/rss");
    EXPECT_EQ(rss.ttl, 45);

    // In Atom both addresses are href attributes; a link without rel is the site, and rel="self"
    // is the feed.
    const FeedFacts atom = ReadFeedFacts(
        "<feed xmlns=\"http://www.w3.org/2005/Atom\"><title type=\"text\">A</title>"
        "<link href=\"https://a.example/\"/><link rel=\"self\" href=\"https://a.example/atom\"/>"
        "</feed>");
    EXPECT_TRUE(atom.isFeed);
    EXPECT_EQ(atom.siteUrl, "https://a.example/");
    EXPECT_EQ(atom.selfUrl, "https://a.example/atom");
    EXPECT_FALSE(atom.ttl);

    // A ttl of 0 reads as no ttl at all, so callers never get it as an interval. The upper-case
    // tag is matched as well, as the 30 below proves.
    EXPECT_EQ(ReadFeedFacts("<rss><channel><TTL>0</TTL></channel></rss>").ttl, std::nullopt);
    EXPECT_EQ(ReadFeedFacts("<rss><channel><TTL>30</TTL></channel></rss>").ttl, 30);
    EXPECT_FALSE(ReadFeedFacts("<html><body>no</body></html>").isFeed);
    EXPECT_FALSE(ReadFeedFacts("not xml at all").isFeed);
    // An entity that names a file is not read.
    const FeedFacts xxe = ReadFeedFacts(
        "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
        "<rss><channel><title>&x;</title></channel></rss>");
    // On Unix systems that file lists the root account, so "root" in the title would mean the
    // entity had been expanded from disk.
    EXPECT_EQ(xxe.title.find("root"), std::string::npos);
}

}  // namespace
}  // namespace pw
