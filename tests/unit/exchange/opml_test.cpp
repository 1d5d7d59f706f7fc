// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/exchange/opml.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/exchange/feed_bookmark.h"
#include "core/library/script_calls.h"
#include "core/storage/tdm.h"
#include "support/bookmarks.h"
#include "support/temp_home.h"

namespace pw {
namespace {

// Written in the shapes other feed readers export: OPML 1.0 with `text`
// only, 2.0 with `title` and `type`, a head with dates, nested categories.
constexpr const char* kNestedOpml = R"(<?xml version="1.0" encoding="UTF-8"?>
<opml version="1.0">
  <head><title>Subscriptions</title><dateCreated>Mon, 02 Nov 2026 10:00:00 +0000</dateCreated></head>
  <body>
    <outline type="rss" text="Top Feed" xmlUrl="http://example.org/top.xml" htmlUrl="http://example.org/"/>
    <outline text="Comics">
      <outline text="Strip &amp; Co" title="Strip &amp; Co." type="rss" xmlUrl="https://example.org/strip?a=1&amp;b=2"/>
      <outline title="Webcomics">
        <outline xmlUrl="http://example.org/deep.xml"/>
      </outline>
    </outline>
    <outline text="General">
      <outline text="Into General" xmlUrl="http://example.org/general.xml"/>
    </outline>
    <outline text="Empty category"/>
  </body>
</opml>)";

// Gives each test an empty library in a temporary folder, and a way to compare whole libraries.
// Import and export are checked through Feeds, which reduces the database to title, feed address
// and group path, so that ids, which may differ between two libraries, play no part.
class OpmlTest : public ::testing::Test {
  protected:
    // The order of these members matters: they are destroyed in reverse, so the database closes
    // before the settings it was given and the folder it lives in go away.
    test::TempHome home;
    GlobalSettings settings;
    std::unique_ptr<TDM> dm = std::make_unique<TDM>(home / "Data", settings);

    // title -> (feed address, group path such as "Comics/Webcomics")
    std::map<std::string, std::pair<std::string, std::string>> Feeds(TDM& db) {
        // Indexed by id so that the climb below can look up each parent directly.
        std::map<int32_t, GroupRow> groups;
        for (const GroupRow& g : db.AllGroups()) groups[g.id] = g;
        std::map<std::string, std::pair<std::string, std::string>> feeds;
        for (const Content_Info& c : db.AllContent()) {
            std::string path;
            // Climbs from the bookmark's group to the outermost one and puts each name in front:
            // "Webcomics" first, then "Comics/Webcomics". It ends at an id that has no row, so a
            // top-level group's Parent must be such an id, and the groups must not form a ring.
            for (int32_t g = c.Group; groups.count(g); g = groups[g].Parent)
                path = groups[g].Group + (path.empty() ? "" : "/" + path);
            // The title is the key, so two bookmarks with the same title would show as one; the
            // tests use distinct titles where they compare.
            feeds[c.Title] = {FeedAddressOf(c.Scripts), path};
        }
        return feeds;
    }
};

TEST(FeedAddress, IsTheLiteralOfTheDownloadRssCall) {
    struct Case {
        std::string script;
        std::string address;
    };
    // The first two rows are round trips through BuildDownloadRssCall, the second with a quote and
    // a backslash that have to be unescaped again. The call's name matches in either case and with
    // spaces around its parts. An image call, a literal that is never closed and a variable as
    // argument all give an empty address.
    const std::vector<Case> cases = {
        {BuildDownloadRssCall("http://h/feed.xml"), "http://h/feed.xml"},
        {BuildDownloadRssCall("http://h/a\"b\\c"), "http://h/a\"b\\c"},
        {"download() {\r\n  download_rss ( \"http://h/x\" );\r\n}", "http://h/x"},
        {BuildDownloadImageCall("http://h/i.gif", "", 0), ""},
        {"download() { Download_RSS(\"http://h/never-closed", ""},
        {"download() { Download_RSS(url); }", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FeedAddressOf(c.script), c.address) << c.script;
}

TEST_F(OpmlTest, ImportMakesFeedBookmarksInGroupsAfterTheOutlineNesting) {
    OpmlImportResult r = ImportOpml(*dm, kNestedOpml);
    ASSERT_TRUE(r.read) << r.error;
    EXPECT_EQ(r.error, "");
    // Four outlines carry an xmlUrl. "Empty category" has neither an address nor children and
    // leads to no group, as the next count shows.
    EXPECT_EQ(r.added, 4);
    EXPECT_EQ(r.groupsAdded, 2);  // Comics and Comics/Webcomics; General existed
    EXPECT_EQ(r.duplicates, 0);

    using Feed = std::pair<std::string, std::string>;
    // Shows the naming rules: title goes before text ("Strip & Co." with its dot), and an outline
    // with neither is named by its address. A feed directly below the body lands in General, the
    // same group that the outline called General leads to.
    const std::map<std::string, Feed> expected = {
        {"Top Feed", {"http://example.org/top.xml", "General"}},
        {"Strip & Co.", {"https://example.org/strip?a=1&b=2", "Comics"}},
        {"http://example.org/deep.xml", {"http://example.org/deep.xml", "Comics/Webcomics"}},
        {"Into General", {"http://example.org/general.xml", "General"}},
    };
    EXPECT_EQ(Feeds(*dm), expected);
    for (const Content_Info& c : dm->AllContent()) {
        // The script must be exactly what the builder makes from the address, not merely one that
        // contains it.
        EXPECT_EQ(c.Scripts, BuildDownloadRssCall(FeedAddressOf(c.Scripts)));
        EXPECT_EQ(c.FileType, kFileTypeFeed);
        EXPECT_EQ(c.Subscribed, 1);
    }
}

TEST_F(OpmlTest, KnownAddressesAreSkippedAndCountedAndGroupsAreReused) {
    // Has the address of "Top Feed" under another title, so only a comparison by address can find
    // the duplicate.
    Content_Info known = NewFeedBookmark("Mine", "http://example.org/top.xml", 40000);
    test::StoreBookmark(*dm, known);
    OpmlImportResult first = ImportOpml(*dm, kNestedOpml);
    EXPECT_EQ(first.added, 3);
    EXPECT_EQ(first.duplicates, 1);
    // The stored bookmark keeps its own title; the import does not rename it.
    EXPECT_EQ(Feeds(*dm).count("Top Feed"), 0u);

    // Taken after the first import, when all the groups of the file exist. Both later imports must
    // leave this number alone.
    const size_t groups = dm->AllGroups().size();
    OpmlImportResult again = ImportOpml(*dm, kNestedOpml);
    EXPECT_TRUE(again.read);
    EXPECT_EQ(again.added, 0);
    // Three feeds from the first import plus the one stored beforehand.
    EXPECT_EQ(again.duplicates, 4);
    EXPECT_EQ(dm->AllGroups().size(), groups);

    // The same address twice in one file makes one bookmark.
    OpmlImportResult twice = ImportOpml(*dm, R"(<opml version="2.0"><body>
        <outline text="A" xmlUrl="http://example.org/new.xml"/>
        <outline text="Comics"><outline text="B" xmlUrl="http://example.org/new.xml"/></outline>
        </body></opml>)");
    EXPECT_EQ(twice.added, 1);
    // The second outline sits in a different group, which does not make it a different feed.
    EXPECT_EQ(twice.duplicates, 1);
    EXPECT_EQ(dm->AllGroups().size(), groups);
}

TEST_F(OpmlTest, BadFilesGiveAClearMessageAndAddNothing) {
    // One stored bookmark gives a baseline of one row, so the checks below would also notice an
    // import that removes something.
    test::StoreBookmark(*dm, NewFeedBookmark("Mine", "http://example.org/mine.xml", 40000));
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    // The "cut off" text holds a complete outline before it ends, so nothing may be stored until
    // the whole document has been parsed. The text that refers to an external entity is refused as
    // a whole instead of being read with the entity left out.
    const std::vector<Case> cases = {
        {"empty", "", "not a readable OPML file"},
        {"not XML", "Title,URL\nNews,http://example.org/n.xml\n", "not a readable OPML file"},
        {"cut off", R"(<opml version="2.0"><body><outline text="A" xmlUrl="http://e/a"/>)",
         "not a readable OPML file"},
        {"bad nesting", "<opml><body><outline text=\"x\"></body></outline></opml>",
         "not a readable OPML file"},
        {"a feed, not a list", "<rss version=\"2.0\"><channel/></rss>",
         "does not begin with <opml>"},
        {"no body", "<opml version=\"2.0\"><head/></opml>", "has no <body>"},
        {"external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE opml [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
         "<opml><body><outline text=\"&x;\" xmlUrl=\"http://e/&x;\"/></body></opml>",
         "not a readable OPML file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpmlImportResult r = ImportOpml(*dm, c.text);
        EXPECT_FALSE(r.read);
        // Looks for a part of the message only, so the words around it are free to change.
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
        EXPECT_EQ(r.added, 0);
        EXPECT_EQ(dm->AllContent().size(), 1u);
        // The one group is there from the start; a refused file must not leave new groups behind
        // either.
        EXPECT_EQ(dm->AllGroups().size(), 1u);
    }
    // A file that cannot be opened gets a message of its own, apart from those for unreadable
    // content.
    OpmlImportResult missing = ImportOpmlFile(*dm, home / "missing.opml");
    EXPECT_FALSE(missing.read);
    EXPECT_NE(missing.error.find("cannot read"), std::string::npos);
}

TEST_F(OpmlTest, AddressesThatAreNotWebAddressesAreCountedNotAdded) {
    // The delimiter x is needed because the text contains a parenthesis followed by a quote, in
    // alert(1)", which would end a plain raw string.
    OpmlImportResult r = ImportOpml(*dm, R"x(<opml version="2.0"><body>
        <outline text="Local" xmlUrl="file:///etc/passwd"/>
        <outline text="Script" xmlUrl="javascript:alert(1)"/>
        <outline text="Web" xmlUrl="HTTPS://example.org/ok.xml"/>
        </body></opml>)x");
    // Unusable addresses do not make the file a failure: the rest of it is still imported.
    EXPECT_TRUE(r.read);
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(r.unusable, 2);
    EXPECT_EQ(Feeds(*dm).count("Web"), 1u);
}

TEST_F(OpmlTest, ExportThenImportGivesTheSameFeedsInTheSameGroups) {
    ASSERT_TRUE(ImportOpml(*dm, kNestedOpml).read);
    // Its script has no feed address, so the export has to leave it out.
    const int32_t page = test::StoreBookmark(
        *dm, test::SubscribedBookmark("A page", BuildDownloadImageCall("http://e/i.gif", "", 0)));
    std::vector<int32_t> ids;
    for (const Content_Info& c : dm->AllContent()) ids.push_back(c.id);
    // The list now has 6 ids: 4 feeds, the page and this one without a row. That gives 4 exported
    // and 2 skipped below.
    ids.push_back(9999);  // gone meanwhile

    const std::string file = home / "feeds.opml";
    OpmlExportResult out = ExportOpml(*dm, ids, file);
    ASSERT_TRUE(out.saved);
    EXPECT_EQ(out.exported, 4);
    EXPECT_EQ(out.skipped, 2);
    const std::string text = test::ReadFile(file);
    // The stored address has a plain "&"; inside the attribute it must be written as an entity.
    EXPECT_NE(text.find("xmlUrl=\"https://example.org/strip?a=1&amp;b=2\""), std::string::npos)
        << text;
    EXPECT_TRUE(IsOpmlFile(file));

    // A second, empty library, so that whatever Feeds finds there can only have come from the
    // file.
    test::TempHome other;
    GlobalSettings otherSettings;
    TDM fresh(other / "Data", otherSettings);
    OpmlImportResult back = ImportOpmlFile(fresh, file);
    ASSERT_TRUE(back.read) << back.error;
    auto expected = Feeds(*dm);
    // The page was skipped on export, so it cannot come back.
    expected.erase("A page");
    EXPECT_EQ(Feeds(fresh), expected);
    EXPECT_NE(page, 0);

    // Only the chosen ones, with only the groups around them.
    ids = {};
    for (const Content_Info& c : dm->AllContent()) {
        // A feed two groups deep, chosen so that both of its enclosing groups have to be written.
        if (c.Title == "http://example.org/deep.xml") ids.push_back(c.id);
    }
    const std::string one = OpmlText(*dm, ids);
    // Comics is written as the parent of Webcomics, although none of the feeds directly in it was
    // chosen.
    EXPECT_NE(one.find("<outline text=\"Comics\">"), std::string::npos) << one;
    EXPECT_NE(one.find("<outline text=\"Webcomics\">"), std::string::npos) << one;
    // Groups that hold no chosen feed are left out altogether.
    EXPECT_EQ(one.find("General"), std::string::npos) << one;
    EXPECT_EQ(one.find("top.xml"), std::string::npos) << one;
}

TEST_F(OpmlTest, ExportNamesTheSiteTheLastSavedFeedNames) {
    struct Case {
        const char* title;
        std::vector<std::string> saved;  // feed files, oldest first
        std::string site;                // expected htmlUrl; empty: none
    };
    // The first link has rel="self" and points at the feed, so it must be passed over for the one
    // without rel.
    const std::string atom =
        "<feed xmlns=\"http://www.w3.org/2005/Atom\">"
        "<link rel=\"self\" href=\"http://a.example/feed\"/>"
        "<link href=\"https://a.example/\"/></feed>";
    // The Rss row has two files, and the later one decides. In it the atom:link and the link
    // inside the item are ignored, and the blanks around the address are trimmed. A link that is
    // no web address yields no htmlUrl, while a file that breaks off after its link still yields
    // one.
    const std::vector<Case> cases = {
        {"Rss",
         {"<rss><channel><link>http://old.example/</link></channel></rss>",
          "<rss><channel><atom:link xmlns:atom=\"http://www.w3.org/2005/Atom\" "
          "href=\"http://x/feed\"/><link> http://r.example/?a=1&amp;b=2 </link>"
          "<item><link>http://r.example/item</link></item></channel></rss>"},
         "http://r.example/?a=1&amp;b=2"},
        {"Atom", {atom}, "https://a.example/"},
        {"Rdf",
         {"<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
          "<channel><link>http://d.example/</link></channel></rdf:RDF>"},
         "http://d.example/"},
        {"NoLink", {"<rss><channel><title>t</title></channel></rss>"}, ""},
        {"NotWeb", {"<rss><channel><link>javascript:alert(1)</link></channel></rss>"}, ""},
        {"Broken", {"<rss><channel><link>http://b.example/</link>"}, "http://b.example/"},
        {"NeverFetched", {}, ""},
    };
    std::vector<int32_t> ids;
    for (const Case& c : cases) {
        const int32_t id = test::StoreBookmark(
            *dm, test::SubscribedBookmark(
                     c.title, BuildDownloadRssCall(std::string("http://f.example/") + c.title)));
        // Ids are collected for every case, including the one without files, since that feed is
        // still exported, just without a site.
        ids.push_back(id);
        for (size_t i = 0; i < c.saved.size(); ++i) {
            // The index keeps the files of one feed apart: Rss0.RSS is the older, Rss1.RSS the
            // newer.
            const std::string file = home / (std::string(c.title) + std::to_string(i) + ".RSS");
            ASSERT_TRUE(test::WriteFile(file, c.saved[i]));
            int32_t viewed = 0;
            bool replaced = false;
            // The day grows with the index, 100 and then 101, so the last file in the list is the
            // latest by date as well as by order of storing.
            dm->WriteRetrieved(file, id, static_cast<DayNumber>(100 + i), 0, c.title, "", viewed,
                               replaced);
        }
    }
    const std::string text = OpmlText(*dm, ids);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The closing quote is part of the search, so one title cannot match the beginning of a
        // longer one.
        const size_t at = text.find("xmlUrl=\"http://f.example/" + std::string(c.title) + "\"");
        ASSERT_NE(at, std::string::npos) << text;
        // Ends at the next ">", which keeps the htmlUrl of a following outline out of the check.
        // It starts at xmlUrl, so htmlUrl has to be written after it.
        const std::string rest = text.substr(at, text.find('>', at) - at);
        if (c.site.empty()) {
            EXPECT_EQ(rest.find("htmlUrl"), std::string::npos) << rest;
        } else {
            EXPECT_NE(rest.find("htmlUrl=\"" + c.site + "\""), std::string::npos) << rest;
        }
    }
}

TEST_F(OpmlTest, ExportToAnUnwritablePlaceReportsFailure) {
    // The id list is empty, so only the path can make this fail. The folders in it do not exist,
    // and the export is expected to report that instead of creating them.
    OpmlExportResult r = ExportOpml(*dm, {}, home / "no/such/folder/feeds.opml");
    EXPECT_FALSE(r.saved);
}

TEST_F(OpmlTest, TellsAnOutlineListFromABookmarkFile) {
    // The root comes after a declaration and a comment, so a look at the very first tag would not
    // be enough.
    test::WriteFile(home / "a.opml",
                    "<?xml version=\"1.0\"?>\n<!-- list -->\n<opml><body/></opml>");
    test::WriteFile(home / "b.pwb", "<PWBOOKMARKS><CONTENT><TITLE>x</TITLE></CONTENT>");
    test::WriteFile(home / "c.xml", "<rss version=\"2.0\"/>");
    EXPECT_TRUE(IsOpmlFile(home / "a.opml"));
    EXPECT_FALSE(IsOpmlFile(home / "b.pwb"));
    EXPECT_FALSE(IsOpmlFile(home / "c.xml"));
    // A file that is not there simply counts as no outline list.
    EXPECT_FALSE(IsOpmlFile(home / "missing.opml"));
}

}  // namespace
}  // namespace pw
