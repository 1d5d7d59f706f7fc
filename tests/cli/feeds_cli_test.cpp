// pagewren-cli's feed list import and export and its item search, end to end
// on a temporary home.
#include <gtest/gtest.h>

#include "core/authoring/add_rss.h"
#include "core/base/text.h"
#include "core/storage/tdm.h"
#include "support/child_process.h"
#include "support/temp_home.h"

namespace pw {
namespace {

class FeedsCliTest : public ::testing::Test {
  protected:
    test::TempHome home;

    test::ProcessResult Cli(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {PAGEWREN_CLI, "--home", home.Path(), "--today",
                                         "2003-01-01T12:00:00"};
        argv.insert(argv.end(), args.begin(), args.end());
        return test::RunProcess(argv, {});
    }
};

TEST_F(FeedsCliTest, ImportRecognisesAnOpmlFileAndExportWritesOne) {
    test::WriteFile(home / "list.opml", R"(<?xml version="1.0"?>
<opml version="2.0"><head><title>Mine</title></head><body>
  <outline text="Comics"><outline text="Strip" xmlUrl="http://example.org/strip.xml"/></outline>
  <outline text="News" xmlUrl="http://example.org/news.xml"/>
</body></opml>)");
    test::ProcessResult r = Cli({"import", home / "list.opml"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("list.opml: 2 added, 0 already present"), std::string::npos) << r.out;

    r = Cli({"import", home / "list.opml"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("0 added, 2 already present"), std::string::npos) << r.out;

    r = Cli({"export", "--opml", home / "out.opml"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("out.opml: 2 feeds exported"), std::string::npos) << r.out;
    const std::string text = test::ReadFile(home / "out.opml");
    EXPECT_NE(text.find("<outline text=\"Comics\">"), std::string::npos) << text;
    EXPECT_NE(text.find("xmlUrl=\"http://example.org/strip.xml\""), std::string::npos) << text;

    test::WriteFile(home / "broken.opml", "<opml><body><outline text=\"x\"></body>");
    r = Cli({"import", home / "broken.opml"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("broken.opml: not a readable OPML file"), std::string::npos) << r.err;

    r = Cli({"export", "--opml", home / "no/folder/x.opml"});
    EXPECT_EQ(r.exitCode, 1);
}

TEST_F(FeedsCliTest, ListItemsSearchFindsStoredItemsByTitle) {
    {
        GlobalSettings settings;
        TDM dm(home / "Data/", settings);
        for (const char* title : {"Daily News", "Weather"}) {
            Content_Info info = NewFeedBookmark(title, "http://example.org/f", 37620);
            dm.SaveContent(info);
            for (DayNumber day : {37620, 37622}) {
                bool replaced = false;
                int32_t viewed = day == 37620;
                dm.WriteRetrieved(std::string(title) + ".RSS", info.id, day, 0, title, "<p>",
                                  viewed, replaced);
            }
        }
    }
    test::ProcessResult r = Cli({"list", "items", "--search", "news"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto lines = Split(Trim(r.out), '\n');
    ASSERT_EQ(lines.size(), 2u) << r.out;
    EXPECT_NE(lines[0].find("Daily News\t2003-01-01"), std::string::npos) << r.out;
    EXPECT_NE(lines[1].find("Daily News\t2002-12-30"), std::string::npos) << r.out;

    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string err;
    };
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

}  // namespace
}  // namespace pw
