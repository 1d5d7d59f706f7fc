// pagewren-cli's article commands, end to end on a temporary home.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/text.h"
#include "core/exchange/feed_bookmark.h"
#include "core/storage/tdm.h"
#include "support/child_process.h"
#include "support/temp_home.h"

namespace pw {
namespace {

// Seeds a temporary home with three articles in two feeds through TDM, then drives the built
// pagewren-cli against it and reads back exit codes and tab-separated lines. SetUp stores the rows
// before any command starts and its TDM goes out of scope there, so the child processes open the
// database by themselves. Each test gets a fresh home, while the commands inside one test build on
// the read marks the earlier ones left. Lines is for commands that must succeed, Cli for those
// whose failure is part of the check.
class ArticlesCliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GlobalSettings settings;
        TDM dm(home / "Data/", settings);
        // Saves a bookmark, writes one retrieved item for it and attaches the articles to that
        // item. The order matters: the item needs the bookmark's id, and the articles need both
        // ids.
        auto feed = [&](const char* title, std::vector<ParsedArticle> articles) {
            Content_Info info = NewFeedBookmark(title, "http://example.org/f", 37620);
            dm.SaveContent(info);
            int32_t viewed = 0;
            bool replaced = false;
            const int32_t item = dm.WriteRetrieved(std::string(title) + ".RSS", info.id, 37620, 0,
                                                   title, "", viewed, replaced);
            ParsedFeed parsed;
            parsed.Articles = std::move(articles);
            dm.StoreArticles(info.id, item, parsed);
            return info.id;
        };
        // The tab in the title, the word news outside the title and the enclosure each feed a
        // check in the list test. 1070616600 is 2003-12-05 09:30:00 UTC.
        ParsedArticle episode{"e1",
                              "Episode\tone",
                              "http://example.org/e1",
                              "",
                              1070616600,
                              "Talk about news",
                              "",
                              "",
                              {{"http://example.org/e1.mp3", "audio/mpeg", 5}}};
        // Time 0 means no date: the date column stays empty and the article sorts after the dated
        // ones.
        ParsedArticle plain{"p1", "Plain", "http://example.org/p1", "", 0, "", "", "", {}};
        ParsedArticle weather{"w1", "Sunny", "", "", 1070500000, "no news", "", "", {}};
        pod = feed("Pod", {episode, plain});
        sky = feed("Sky", {weather});
    }

    test::ProcessResult Cli(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {PAGEWREN_CLI, "--home", home.Path()};
        argv.insert(argv.end(), args.begin(), args.end());
        // The zone is fixed because the tests compare printed times; in another zone 09:30:00
        // could come out shifted.
        return test::RunProcess(argv, {}, {"TZ=UTC"});
    }
    std::vector<std::string> Lines(const std::vector<std::string>& args) {
        test::ProcessResult r = Cli(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const std::string out = Trim(r.out);
        // No output has to mean no lines, since a test checks for an empty list.
        return out.empty() ? std::vector<std::string>{} : Split(out, '\n');
    }
    // The article id of a list line.
    static std::string IdOf(const std::string& line) { return line.substr(0, line.find('\t')); }

    test::TempHome home;
    int32_t pod = 0, sky = 0;
};

TEST_F(ArticlesCliTest, ListShowsEveryColumnNewestFirstAndFilters) {
    std::vector<std::string> all = Lines({"list", "articles"});
    ASSERT_EQ(all.size(), 3u);
    const std::string podId = std::to_string(pod);
    // A tab inside a title cannot break the columns.
    EXPECT_EQ(
        all[0].substr(all[0].find('\t')),
        "\t" + podId + "\tPod\tEpisode one\t2003-12-05 09:30:00\t0\thttp://example.org/e1.mp3");
    // 1070500000 is 2003-12-04 01:06:40 UTC, a day before the episode, so Sunny comes second.
    EXPECT_NE(all[1].find("\tSky\tSunny\t2003-12-04 01:06:40\t0"), std::string::npos) << all[1];
    EXPECT_NE(all[2].find("\tPod\tPlain\t\t0"), std::string::npos) << all[2];

    EXPECT_EQ(Lines({"list", "articles", "--id", std::to_string(sky)}).size(), 1u);
    EXPECT_EQ(Lines({"list", "articles", "--id", podId, std::to_string(sky)}).size(), 3u);
    // The search ignores case and looks beyond the title: Episode and Sunny match by their text,
    // Plain has none.
    std::vector<std::string> found = Lines({"list", "articles", "--search", "NEWS"});
    ASSERT_EQ(found.size(), 2u);

    // read marks, --unread lists only what is left, read --unread brings it back.
    EXPECT_EQ(Cli({"read", IdOf(all[0]), IdOf(all[1])}).exitCode, 0);
    std::vector<std::string> unread = Lines({"list", "articles", "--unread"});
    ASSERT_EQ(unread.size(), 1u);
    EXPECT_NE(unread[0].find("\tPlain\t"), std::string::npos);
    // The episode is still the first line, so marking it read changed its flag from 0 to 1 but not
    // its place.
    EXPECT_NE(Lines({"list", "articles"})[0].find("\t1\thttp://"), std::string::npos);
    EXPECT_EQ(Cli({"read", "--unread", IdOf(all[1])}).exitCode, 0);
    EXPECT_EQ(Lines({"list", "articles", "--unread"}).size(), 2u);
}

TEST_F(ArticlesCliTest, ReadMarksWholeFeedsAndSaysHowMany) {
    // The printed number counts the articles whose mark changed: 2 for Pod's two, then 0 when they
    // are marked once more.
    EXPECT_EQ(Lines({"read", "--id", std::to_string(pod), "--all"}),
              (std::vector<std::string>{"2"}));
    EXPECT_EQ(Lines({"read", "--id", std::to_string(pod)}), (std::vector<std::string>{"0"}));
    EXPECT_EQ(Lines({"list", "articles", "--unread"}).size(), 1u);
    // Only Sky's article is still unread, hence 1 and not 3.
    EXPECT_EQ(Lines({"read", "--all"}), (std::vector<std::string>{"1"}));
    EXPECT_TRUE(Lines({"list", "articles", "--unread"}).empty());
    EXPECT_EQ(Lines({"read", "--all", "--unread"}), (std::vector<std::string>{"3"}));
    EXPECT_EQ(Lines({"list", "articles", "--unread"}).size(), 3u);
}

struct BadCase {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
};

TEST_F(ArticlesCliTest, BadIdsAndMixedFormsGiveAClearErrorAndChangeNothing) {
    const std::string first = IdOf(Lines({"list", "articles"})[0]);
    // Exit code 2 is for arguments that make no sense as written, 1 for well-formed ids that name
    // nothing: "abc" gives 2, 4242 gives 1.
    const std::vector<BadCase> cases = {
        {{"read", first, "999999"}, 1, "there is no article 999999"},
        {{"read", "x1"}, 2, "\"x1\" is not an article id"},
        {{"read", "0"}, 2, "\"0\" is not an article id"},
        {{"read"}, 2, "read takes article ids, or one or more --id N, or --all"},
        {{"read", "--all", first}, 2, "not both"},
        {{"read", "--id", "4242"}, 1, "there is no bookmark 4242"},
        {{"list", "articles", "--id", "4242"}, 1, "there is no bookmark 4242"},
        {{"list", "articles", "--id", "abc"}, 2, "\"abc\" is not a bookmark id"},
        {{"list", "articles", "--search", " "}, 2, "--search needs a text"},
        {{"list", "articles", "--new"}, 2, "list articles takes"},
        {{"list", "items", "--unread"}, 2, "--id and --unread belong to list articles"},
    };
    for (const BadCase& c : cases) {
        std::string trace;
        for (const std::string& a : c.args) trace += a + " ";
        SCOPED_TRACE(trace);
        test::ProcessResult r = Cli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // The first, good id of a bad list was not marked either.
    EXPECT_EQ(Lines({"list", "articles", "--unread"}).size(), 3u);
}

}  // namespace
}  // namespace pw
