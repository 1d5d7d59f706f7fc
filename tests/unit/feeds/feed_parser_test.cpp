// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/paths.h"
#include "core/engine/feed_articles.h"
#include "core/feeds/feed_parser.h"

namespace pw::test {
namespace {

// Reads feeds and checks the articles that come out: fixture files go as raw bytes through
// ParseFeedBytes, while texts built in a test go straight to ParseFeed. One table covers title,
// count and first article for each fixture format, and the tests after it look closer at single
// formats, at entity declarations and at dates. A fixture that can't be read is reported here by
// name without ending the test, so the checks in the caller still run on whatever bytes there are.
std::string FixtureBytes(const std::string& name) {
    std::string bytes;
    EXPECT_TRUE(
        ReadWholeFile(std::string(PAGEWREN_SOURCE_DIR) + "/tests/fixtures/feeds/" + name, bytes))
        << name;
    return bytes;
}

struct FeedCase {
    const char* file;
    const char* feedTitle;
    // Compared with an ASSERT before the first article is looked at, so a feed that yields too few
    // articles fails cleanly instead of being indexed past its end.
    size_t count;
    const char* firstTitle;
    const char* firstKey;
    // Seconds since 1970 in UTC; 1070616600 is 5 December 2003, 09:30. The value is 0 where no
    // date is expected.
    int64_t firstPublished;
};

// Every shape of feed we know of, each read through the same path a saved
// feed item takes (charset first, then the parse).
const std::vector<FeedCase> kFeeds = {
    {"rss090.xml", "Ninety", 3, "Oldest form", "http://example.org/a", 0},
    {"rss091.xml", "Ninety-one", 2, "First & foremost", "http://example.org/1", 0},
    {"rss10_default_ns.xml", "One-oh", 2, "Default namespace", "http://example.org/x", 1070614800},
    {"rss10_prefixed.xml", "Prefixed", 1, "Prefixed item", "http://example.org/p1", 1070496000},
    {"rss20_cdata.xml", "Twenty", 4, "Caf\u00e9 and CDATA", "tag:example.org,2003:1", 1070616600},
    {"atom10_base.xml", "Atom one", 2, "Atom entry", "urn:uuid:entry-1", 1070641802},
    {"atom03.xml", "Atom zero three", 1, "Old atom", "tag:example.net,2003:old", 1070627369},
    {"media_rss.xml", "Media", 2, "Video with thumbnail", "m1", 0},
    {"windows1252.xml", "Quotes", 1, "\u201cSmart\u201d quotes \u2013 caf\u00e9 \u20ac5", "q1", 0},
    {"iso88591.xml", "Latin", 2, "Gr\u00fc\u00dfe aus M\u00fcnchen", "l1", 0},
    {"koi8r.xml", "Novosti", 1, "\u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440", "k1",
     0},
    // Damaged towards its end: what could be read is kept.
    {"truncated.xml", "Cut", 2, "Whole", "w", 0},
};

TEST(FeedParserTest, EveryKnownShapeOfFeedGivesItsArticles) {
    for (const FeedCase& c : kFeeds) {
        SCOPED_TRACE(c.file);
        std::optional<ParsedFeed> feed = ParseFeedBytes(FixtureBytes(c.file), "");
        // An ASSERT leaves the whole test, so the rows after a failing one are not tried in that
        // run.
        ASSERT_TRUE(feed.has_value());
        EXPECT_EQ(feed->Title, c.feedTitle);
        ASSERT_EQ(feed->Articles.size(), c.count);
        EXPECT_EQ(feed->Articles[0].Title, c.firstTitle);
        EXPECT_EQ(feed->Articles[0].Key, c.firstKey);
        EXPECT_EQ(feed->Articles[0].Published, c.firstPublished);
    }
}

TEST(FeedParserTest, TextThatIsNoFeedGivesNothing) {
    EXPECT_FALSE(ParseFeedBytes(FixtureBytes("not_a_feed.xml"), "").has_value());
    EXPECT_FALSE(ParseFeed("", "").has_value());
    EXPECT_FALSE(ParseFeed("plain words, no markup", "").has_value());
    // Well-formed XML is not enough: the root element here is opml, and the answer must be no feed
    // at all rather than a feed without articles.
    EXPECT_FALSE(ParseFeed("<?xml version=\"1.0\"?><opml><body/></opml>", "").has_value());
}

TEST(FeedParserTest, Rss2ReadsContentEnclosuresAuthorAndFallbackKeys) {
    std::optional<ParsedFeed> feed =
        ParseFeedBytes(FixtureBytes("rss20_cdata.xml"), "http://example.org/feed.xml");
    // The feed is tested before its size, so an absent one is never dereferenced, and the exact
    // count allows the indexes up to 3 below.
    ASSERT_TRUE(feed && feed->Articles.size() == 4);
    const ParsedArticle& first = feed->Articles[0];
    EXPECT_EQ(first.Link, "http://example.org/post/1");
    EXPECT_EQ(first.Author, "bob@example.org (Bob)");
    // Escaped HTML comes back as HTML, one level of entities read.
    EXPECT_EQ(first.Summary, "<p>Escaped &amp; entities</p>");
    // The link inside the content stays "/rel" although a base address was passed in: the parser
    // resolves the article's own link, not the addresses within its HTML.
    EXPECT_EQ(first.Content, "<p>Full <a href=\"/rel\">content</a></p>");
    ASSERT_EQ(first.Enclosures.size(), 1U);
    // The outer parentheses are needed: without them the preprocessor would take the commas inside
    // the braces as separators between macro arguments.
    EXPECT_EQ(first.Enclosures[0],
              (ArticleEnclosure{"http://example.org/ep1.mp3", "audio/mpeg", 12345}));

    // No guid: the link; neither: a hash of title and date, the same each time.
    EXPECT_EQ(feed->Articles[1].Key, "http://example.org/post/2");
    // 23:00 on 4 December at -0500 is 04:00 UTC on the 5th, which is 1070596800.
    EXPECT_EQ(feed->Articles[1].Published, 1070596800);  // two-digit year, -0500
    // This is 06:00 UTC on 3 December, so 08:00 in the feed's own zone.
    EXPECT_EQ(feed->Articles[2].Published, 1070431200);  // +0200
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the key begins with "sha1:".
    EXPECT_EQ(feed->Articles[2].Key.rfind("sha1:", 0), 0U);
    EXPECT_NE(feed->Articles[2].Key, feed->Articles[3].Key);
    // The second parse gets an empty base instead of the feed's address, so equal keys also show
    // that the hash doesn't depend on where the feed was fetched from.
    std::optional<ParsedFeed> again = ParseFeedBytes(FixtureBytes("rss20_cdata.xml"), "");
    EXPECT_EQ(again->Articles[2].Key, feed->Articles[2].Key);
}

TEST(FeedParserTest, AtomResolvesXmlBaseAndReadsItsTextConstructs) {
    std::optional<ParsedFeed> feed =
        ParseFeedBytes(FixtureBytes("atom10_base.xml"), "http://elsewhere.example/feed");
    ASSERT_TRUE(feed && feed->Articles.size() == 2);
    const ParsedArticle& first = feed->Articles[0];
    // The base passed in names elsewhere.example, yet the link lies under example.com: the base
    // given inside the document wins over the address of the feed.
    EXPECT_EQ(first.Link, "http://example.com/blog/posts/first.html");
    EXPECT_EQ(first.Author, "Carla");
    // Summary holds HTML, so an ampersand in plain text has to come back as an entity.
    EXPECT_EQ(first.Summary, "Plain &amp; simple");
    EXPECT_EQ(first.Content, "<p>In <b>XHTML</b></p>");
    ASSERT_EQ(first.Enclosures.size(), 1U);
    EXPECT_EQ(first.Enclosures[0],
              (ArticleEnclosure{"http://example.com/media/show.ogg", "audio/ogg", 999}));
    // Without a published date the updated one serves.
    EXPECT_EQ(feed->Articles[1].Published, 1070496000);
    EXPECT_EQ(feed->Articles[1].Content, "<p>Escaped</p>");
    EXPECT_EQ(ParseFeedBytes(FixtureBytes("atom03.xml"), "")->Articles[0].Content,
              "<p>Escaped mode</p>");
}

// The short description and the full text must land in separate fields; neither may overwrite the
// other.
TEST(FeedParserTest, RssOneReadsDublinCoreAndEncodedContent) {
    std::optional<ParsedFeed> feed = ParseFeedBytes(FixtureBytes("rss10_default_ns.xml"), "");
    ASSERT_TRUE(feed && !feed->Articles.empty());
    EXPECT_EQ(feed->Articles[0].Author, "Ann");
    EXPECT_EQ(feed->Articles[0].Summary, "Short");
    EXPECT_EQ(feed->Articles[0].Content, "<p>Long <b>text</b></p>");
}

TEST(FeedParserTest, MediaRssGivesTheThumbnail) {
    std::optional<ParsedFeed> feed = ParseFeedBytes(FixtureBytes("media_rss.xml"), "");
    ASSERT_TRUE(feed && feed->Articles.size() == 2);
    EXPECT_EQ(feed->Articles[0].Thumbnail, "http://example.org/thumb.jpg");
    EXPECT_EQ(feed->Articles[1].Thumbnail, "http://example.org/t2.jpg");
}

TEST(FeedParserTest, OutsideEntitiesAndTheNetworkAreNeverReached) {
    // An entity naming a local file must not bring the file into an article.
    const std::string feed =
        "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
        "<rss version=\"2.0\"><channel><title>t</title><item><title>a&x;b</title><guid>g</guid>"
        "</item></channel></rss>";
    std::optional<ParsedFeed> parsed = ParseFeed(feed, "");
    // The entity must not cost the reader the feed: the article still has to come out, whatever
    // its title becomes.
    ASSERT_TRUE(parsed && parsed->Articles.size() == 1);
    // On Unix systems the named file has an entry for root, so that word in the title would show
    // that the file had been read.
    EXPECT_EQ(parsed->Articles[0].Title.find("root"), std::string::npos);
}

TEST(FeedParserTest, NestedEntitiesDoNotMultiplyWithoutEnd) {
    // Ten levels of ten: expanded, a title of ten thousand million letters.
    std::string feed = "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY e0 \"lol\">";
    // Each entity refers ten times to the one before: e1 stands for 10 copies of e0, e2 for 100,
    // and e10 for ten thousand million.
    for (int i = 1; i <= 10; ++i) {
        feed += "<!ENTITY e" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j) feed += "&e" + std::to_string(i - 1) + ";";
        feed += "\">";
    }
    feed +=
        "]><rss version=\"2.0\"><channel><title>t</title><item><title>&e10;</title>"
        "<guid>g</guid></item><item><title>after</title><guid>h</guid></item></channel></rss>";
    std::optional<ParsedFeed> parsed = ParseFeed(feed, "");
    // Two outcomes pass: the parser may refuse the whole feed, or return it with titles under a
    // million bytes. What fails is a title that was expanded further.
    if (parsed) {
        for (const ParsedArticle& a : parsed->Articles) EXPECT_LT(a.Title.size(), 1000000u);
    }
}

struct DateCase {
    const char* text;
    int64_t seconds;
};

TEST(FeedParserTest, DatesOfBothFormsAreReadAsUtc) {
    // Most rows name one moment in different ways: 04:30 EST, 01:30 PST and 10:30 +0100 are all
    // 09:30 UTC. A date without a time means midnight, 34200 seconds earlier. Day 45 and month 13
    // give 0 rather than rolling over into the next month or year, and text left over after a
    // complete date spoils it too.
    const std::vector<DateCase> cases = {
        {"Fri, 05 Dec 2003 09:30:00 GMT", 1070616600},
        {"05 Dec 2003 09:30:00 GMT", 1070616600},
        {"Fri, 5 Dec 2003 09:30 UT", 1070616600},
        {"Fri, 05 Dec 2003 04:30:00 EST", 1070616600},
        {"Fri, 05 Dec 2003 01:30:00 PST", 1070616600},
        {"Fri, 05 Dec 2003 10:30:00 +0100", 1070616600},
        {"Thu, 04 Dec 03 23:00 -0500", 1070596800},
        {"Fri, 05 Dec 2003 09:30:00", 1070616600},  // no zone: UTC
        {"2003-12-05T09:30:00Z", 1070616600},
        {"2003-12-05T11:30:00+02:00", 1070616600},
        {"2003-12-05T04:30:00.123-0500", 1070616600},
        {"2003-12-05T09:30Z", 1070616600},
        {"2003-12-05", 1070582400},
        {"", 0},
        {"yesterday", 0},
        {"Fri, 45 Dec 2003 09:30:00 GMT", 0},
        {"2003-13-05T09:30:00Z", 0},
        {"2003-12-05T09:30:00Zjunk", 0},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseFeedDate(c.text), c.seconds);
    }
}

}  // namespace
}  // namespace pw::test
