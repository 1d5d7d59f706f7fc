// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "core/storage/feed_rules.h"
#include "core/storage/schema.h"
#include "core/storage/search.h"
#include "storage_fixture.h"

namespace pw::test {
namespace {

using R = RuleAction;

// Checks how feed rules are matched against an article and how the store keeps and applies them.
// The first tests work in memory: a rule goes into a RuleMatcher, Apply judges a RuleSubject, and
// the verdict carries an optional action and a list of troubles. The storage tests save rules for
// a bookmark or a group through Dm(), store parsed articles, and then read the list, the counts
// and the search to see what the rules did. Rules are built here with Hide as the default action,
// so in the matching table any action at all means a match.
FeedRule Rule(RuleField field, RuleMatch match, const std::string& pattern,
              RuleAction action = R::Hide) {
    return FeedRule{field, match, pattern, action};
}

TEST(RuleMatcherTest, FieldsWordsAndExpressions) {
    // The three parts are title, author and text, in that order. Each holds words the others lack,
    // so a case that names one field fails if the matcher looks into another.
    const RuleSubject article{"Sponsored: Größe matters", "Ann Écrivain",
                              "Plain text about weather and ships"};
    struct Case {
        FeedRule rule;
        bool matches;
    };
    // Words may match inside a longer word: "SPONSOR" is found in "Sponsored:". In the
    // expressions, "(?-i)^sponsored" fails on the capital S, "^about" fails because the word
    // stands inside the text, and "^ann" with Any succeeds, so ^ is met at the start of the author
    // although the title comes before it.
    const std::vector<Case> cases = {
        // Words: every word, anywhere in the field, case folded beyond ASCII.
        {Rule(RuleField::Title, RuleMatch::Words, "sponsored"), true},
        {Rule(RuleField::Title, RuleMatch::Words, "SPONSOR größe"), true},
        {Rule(RuleField::Title, RuleMatch::Words, "GRÖSSE"), false},  // no ß expansion
        {Rule(RuleField::Title, RuleMatch::Words, "GRÖßE"), true},
        {Rule(RuleField::Title, RuleMatch::Words, "sponsored weather"), false},
        {Rule(RuleField::Author, RuleMatch::Words, "écrivain"), true},
        {Rule(RuleField::Author, RuleMatch::Words, "sponsored"), false},
        {Rule(RuleField::Text, RuleMatch::Words, "ships weather"), true},
        {Rule(RuleField::Text, RuleMatch::Words, "sponsored"), false},
        // Any: the words may come from different fields.
        {Rule(RuleField::Any, RuleMatch::Words, "ann ships"), true},
        {Rule(RuleField::Any, RuleMatch::Words, "ann trains"), false},
        // Regex characters in words are plain characters.
        {Rule(RuleField::Title, RuleMatch::Words, "s.onsored"), false},
        // Expressions: case ignored unless the pattern says otherwise.
        {Rule(RuleField::Title, RuleMatch::Regex, "^sponsored:"), true},
        {Rule(RuleField::Title, RuleMatch::Regex, "(?-i)^sponsored"), false},
        {Rule(RuleField::Title, RuleMatch::Regex, "gr\\w+e"), true},  // \w knows ö and ß
        {Rule(RuleField::Text, RuleMatch::Regex, "weather|trains"), true},
        {Rule(RuleField::Text, RuleMatch::Regex, "^about"), false},
        {Rule(RuleField::Any, RuleMatch::Regex, "^ann"), true},
        {Rule(RuleField::Author, RuleMatch::Regex, "ships"), false},
    };
    for (const Case& c : cases) {
        // One matcher for each case, so the verdict can come from that rule alone.
        const RuleMatcher matcher({c.rule});
        EXPECT_TRUE(matcher.Troubles().empty()) << c.rule.Pattern;
        const RuleVerdict verdict = matcher.Apply(article);
        // Action stays empty when no rule matched. Which action it is does not matter here, since
        // the whole table uses the default.
        EXPECT_EQ(verdict.Action.has_value(), c.matches) << c.rule.Pattern;
    }
}

TEST(RuleMatcherTest, HideWinsOverMarkRead) {
    const RuleSubject article{"Deal of the day", "", ""};
    // Both words are in "Deal of the day". The MarkRead rule stands first, so a matcher that
    // simply took the first match would give MarkRead and fail the test.
    const RuleMatcher matcher({Rule(RuleField::Title, RuleMatch::Words, "deal", R::MarkRead),
                               Rule(RuleField::Title, RuleMatch::Words, "day", R::Hide)});
    EXPECT_EQ(matcher.Apply(article).Action, R::Hide);
    // The title has no "night", so the Hide rule drops out and the weaker action is what remains.
    const RuleMatcher readOnly({Rule(RuleField::Title, RuleMatch::Words, "deal", R::MarkRead),
                                Rule(RuleField::Title, RuleMatch::Words, "night", R::Hide)});
    EXPECT_EQ(readOnly.Apply(article).Action, R::MarkRead);
}

TEST(RuleMatcherTest, PathologicalPatternOnALongTextEndsQuicklyWithoutAMatch) {
    // A megabyte that almost matches.
    const std::string text = std::string(1 << 20, 'a') + "!";
    // Nested repeats, and a pattern that costs much at every place of the text.
    for (const char* pattern :
         {"(a+)+$", "(a|aa)*$", "^(\\w+\\w?)*$", "(.*){12}!\\d", "\\w{1,1000}\\d"}) {
        const RuleMatcher matcher({Rule(RuleField::Text, RuleMatch::Regex, pattern)});
        const auto start = std::chrono::steady_clock::now();
        // The text is 1,048,576 letters and a final "!", which keeps "(a+)+$" from reaching the
        // end after any run of letters. "(a|aa)*$" could still fit the empty string at the very
        // end, so the expected result is that of a matcher that gave up on the text, not of a
        // search carried through.
        const RuleVerdict verdict = matcher.Apply({"", "", text});
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_FALSE(verdict.Action.has_value()) << pattern;
        // One rule that gave up makes one trouble. This is an ASSERT because the next line reads
        // element 0.
        ASSERT_EQ(verdict.Troubles.size(), 1U) << pattern;
        EXPECT_NE(verdict.Troubles[0].find("taken as no match"), std::string::npos);
        // Not a speed goal: a run of minutes here means the limits are gone.
        EXPECT_LT(took, std::chrono::seconds(10)) << pattern;
    }
    // A plain pattern still reaches the end of such a text.
    const RuleMatcher plain({Rule(RuleField::Text, RuleMatch::Regex, "zzz|a!$")});
    // "a!$" fits just the last two characters and "zzz" occurs nowhere, so a match proves that the
    // scan went through the whole megabyte. The empty Troubles below show that the limits do not
    // cut off cheap patterns.
    const RuleVerdict verdict = plain.Apply({"", "", text});
    EXPECT_TRUE(verdict.Action.has_value());
    EXPECT_TRUE(verdict.Troubles.empty());
}

TEST(RuleMatcherTest, BadPatternsAreRefusedWithTheirPlace) {
    struct Case {
        FeedRule rule;
        std::string message;  // part of it
        size_t offset;
    };
    // Offsets count from 0. "ab(cd" has five characters, so 5 is the end of the pattern, where the
    // parenthesis is still open; in "x{2,1}" 5 is the place of the closing brace. A pattern that
    // is empty or only white space is refused at 0.
    const std::vector<Case> cases = {
        {Rule(RuleField::Title, RuleMatch::Regex, "ab(cd"), "missing closing parenthesis", 5},
        {Rule(RuleField::Title, RuleMatch::Regex, "x{2,1}"), "out of order", 5},
        {Rule(RuleField::Title, RuleMatch::Regex, "*a"), "quantifier does not follow", 0},
        {Rule(RuleField::Title, RuleMatch::Regex, ""), "empty", 0},
        {Rule(RuleField::Title, RuleMatch::Words, "  \t "), "no words", 0},
    };
    for (const Case& c : cases) {
        const std::optional<PatternError> error = CheckRule(c.rule);
        // An error that is present means the rule is refused. The ASSERT guards the dereferences
        // below.
        ASSERT_TRUE(error.has_value()) << c.rule.Pattern;
        EXPECT_NE(error->Message.find(c.message), std::string::npos) << error->Message;
        EXPECT_EQ(error->Offset, c.offset) << c.rule.Pattern;
        // A stored rule that does not compile is left out, and says so.
        const RuleMatcher matcher({c.rule});
        // The matcher is built without failing: the bad rule adds nothing to match with, but
        // leaves one trouble behind.
        EXPECT_TRUE(matcher.Empty());
        EXPECT_EQ(matcher.Troubles().size(), 1U);
    }
    // The counterpart to the table: a valid pattern gives no error, and inline options such as
    // (?i) are accepted.
    EXPECT_FALSE(CheckRegex("(?i)sponsor(ed)?").has_value());
}

// ---- storage ----

ArticleQuery OfFeed(int32_t feed) {
    ArticleQuery q;
    q.ContentIds = {feed};
    return q;
}

// The key is what tells a known article from a new one when a feed is stored again. It counts
// within one feed, so the tests can store the same keys in two feeds and get separate articles.
ParsedArticle Art(const std::string& key, const std::string& title, const std::string& author = "",
                  const std::string& content = "") {
    ParsedArticle a;
    a.Key = key;
    a.Title = title;
    a.Author = author;
    a.Content = content;
    return a;
}

class FeedRulesStoreTest : public StorageTest {
  protected:
    // Group 1 is the default place for feeds that should stay outside the groups the tests attach
    // rules to.
    int32_t AddFeed(const std::string& title, int32_t group = 1) {
        return SaveFeed(title, [group](Content_Info& info) { info.Group = group; });
    }
    int32_t Item(int32_t contentId) { return FeedItem(contentId); }
    // Goes through StoreArticles as a fetch would, which is where rules meet new articles. Storing
    // the same key twice therefore acts as a re-fetch.
    void Store(int32_t feed, std::vector<ParsedArticle> articles) {
        ParsedFeed f;
        f.Articles = std::move(articles);
        Dm().StoreArticles(feed, Item(feed), f);
    }
    // Asks the database through a connection of its own, because ListArticles leaves hidden
    // articles out and so cannot give their ids. A missing article records a test failure and
    // returns 0.
    int64_t IdByKey(int32_t feed, const std::string& key) {
        sqlite3* raw = nullptr;
        EXPECT_EQ(sqlite3_open_v2(DbPath().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, "SELECT id FROM Articles WHERE Content_Id = ? AND ArticleKey = ?",
                           -1, &st, nullptr);
        sqlite3_bind_int(st, 1, feed);
        sqlite3_bind_text(st, 2, key.c_str(), -1, SQLITE_TRANSIENT);
        const int64_t id = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
        // The statement has to be finalized before the close, since sqlite3_close refuses a
        // connection that still has open statements.
        sqlite3_finalize(st);
        sqlite3_close(raw);
        EXPECT_NE(id, 0) << key;
        return id;
    }
    // "title:r" for read, "title" for unread, of what the list shows.
    std::vector<std::string> Shown(int32_t feed) {
        std::vector<std::string> out;
        for (const ArticleSummary& s : Dm().ListArticles(OfFeed(feed)))
            out.push_back(s.Title + (s.Read ? ":r" : ""));
        // Sorted by title so that expectations do not depend on the order in which the list hands
        // articles out.
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(FeedRulesStoreTest, RulesRoundTripPerOwnerAndGoWithIt) {
    const int32_t feed = AddFeed("Feed");
    const int32_t group = Dm().AddGroup("News");
    const std::vector<FeedRule> own = {
        Rule(RuleField::Title, RuleMatch::Words, "sponsored"),
        Rule(RuleField::Any, RuleMatch::Regex, "^(?:ad|promo)\\b", R::MarkRead),
    };
    const std::vector<FeedRule> ofGroup = {Rule(RuleField::Author, RuleMatch::Words, "bot")};
    Dm().SaveFeedRules({RuleOwnerKind::Bookmark, feed}, own);
    Dm().SaveFeedRules({RuleOwnerKind::Group, group}, ofGroup);
    // Reading after Reopen() shows that the rules, with their order, fields and actions, come from
    // the database and not from memory.
    EXPECT_EQ(Reopen().LoadFeedRules({RuleOwnerKind::Bookmark, feed}), own);
    EXPECT_EQ(Dm().LoadFeedRules({RuleOwnerKind::Group, group}), ofGroup);
    // Saving replaces; a bad rule is refused and the stored ones stay.
    Dm().SaveFeedRules({RuleOwnerKind::Bookmark, feed}, {own[1]});
    // The lone "(" does not compile. The refusal has to come before the old rules are given up,
    // which the next check proves by finding own[1] still there.
    EXPECT_THROW(Dm().SaveFeedRules({RuleOwnerKind::Bookmark, feed},
                                    {Rule(RuleField::Title, RuleMatch::Regex, "(")}),
                 StorageError);
    EXPECT_EQ(Dm().LoadFeedRules({RuleOwnerKind::Bookmark, feed}), std::vector<FeedRule>{own[1]});
    // Nothing deletes the rules directly; they have to go along with the bookmark and the group
    // that own them.
    Dm().DeleteContent(feed);
    Dm().DeleteGroup(group);
    EXPECT_TRUE(Dm().LoadFeedRules({RuleOwnerKind::Bookmark, feed}).empty());
    EXPECT_TRUE(Dm().LoadFeedRules({RuleOwnerKind::Group, group}).empty());
}

TEST_F(FeedRulesStoreTest, NewArticlesTakeTheRulesOfTheBookmarkAndItsGroups) {
    const int32_t top = Dm().AddGroup("Top");
    const int32_t inner = Dm().AddGroup("Inner");
    // Top holds Inner and Inner holds the feed, so a rule on Top reaches the feed only if the
    // whole chain of parents is followed.
    Dm().SetGroupParent(inner, top);
    const int32_t feed = AddFeed("Feed", inner);
    const int32_t other = AddFeed("Other", 1);
    // Known before any rule: stays as it is.
    Store(feed, {Art("old", "Sponsored old")});

    // Each level gets a rule on a different field, so the result shows which level acted: the
    // bookmark hides "s" by its title, Top marks "b" read by its author, and Inner hides "c" by
    // its text.
    Dm().SaveFeedRules({RuleOwnerKind::Bookmark, feed},
                       {Rule(RuleField::Title, RuleMatch::Words, "sponsored")});
    Dm().SaveFeedRules({RuleOwnerKind::Group, top},
                       {Rule(RuleField::Author, RuleMatch::Regex, "^bot", R::MarkRead)});
    Dm().SaveFeedRules({RuleOwnerKind::Group, inner},
                       {Rule(RuleField::Text, RuleMatch::Words, "casino")});
    const std::vector<ParsedArticle> arrivals = {
        Art("old", "Sponsored old"),
        Art("s", "A sponsored post"),
        Art("b", "Weather", "Bot Writer"),
        Art("c", "Games", "", "<p>Visit our <b>CASINO</b> now</p>"),
        // Markup is not text: a tag's name does not match.
        Art("m", "Markup", "", "<casino>fine</casino>"),
        Art("n", "Plain news"),
    };
    Store(feed, arrivals);
    // Two of the six arrivals are missing. "Sponsored old" stays although its title fits the rule,
    // because its key was already stored.
    EXPECT_EQ(Shown(feed),
              (std::vector<std::string>{"Markup", "Plain news", "Sponsored old", "Weather:r"}));
    EXPECT_EQ(Dm().HiddenArticleCount(feed), 2);
    // Markup, Plain news and Sponsored old. Weather was marked read by its rule, and the two
    // hidden ones do not count as unread.
    EXPECT_EQ(Dm().UnreadArticleCounts()[feed], 3);
    // Rules of one feed do not reach another.
    Store(other, arrivals);
    EXPECT_EQ(Shown(other).size(), arrivals.size());
    EXPECT_EQ(Dm().HiddenArticleCount(other), 0);

    // Hidden ones are not found by the search either.
    const std::vector<SearchHit> hits = Dm().SearchEverything("casino");
    ASSERT_EQ(hits.size(), 1U);  // the other feed's
    EXPECT_EQ(hits[0].Content_Id, other);

    // A re-fetch with changed texts, and with the rule gone, keeps them hidden.
    Dm().SaveFeedRules({RuleOwnerKind::Bookmark, feed}, {});
    std::vector<ParsedArticle> again = arrivals;
    // Makes every known article differ from its stored row, so the second store has something to
    // update and could lose the hidden mark in doing so.
    for (ParsedArticle& a : again) a.Summary = "changed";
    Store(feed, again);
    EXPECT_EQ(Dm().HiddenArticleCount(feed), 2);
    EXPECT_EQ(Shown(feed).size(), 4U);
    // Marking a hidden one unread (it is reachable by id) does not count it.
    Dm().SetArticleRead(IdByKey(feed, "s"), false);
    EXPECT_EQ(Dm().UnreadArticleCounts()[feed], 3);
    ASSERT_TRUE(Dm().ReadArticle(IdByKey(feed, "s")).has_value());
    // The request to mark it unread has not taken hold: a hidden article still reads as read.
    EXPECT_TRUE(Dm().ReadArticle(IdByKey(feed, "s"))->Read);
}

TEST_F(FeedRulesStoreTest, RulesCanBeAppliedToTheArticlesAlreadyStored) {
    const int32_t group = Dm().AddGroup("G");
    const int32_t a = AddFeed("A", group);
    const int32_t b = AddFeed("B", 1);
    Store(a, {Art("1", "Ad: buy"), Art("2", "Story")});
    Store(b, {Art("1", "Ad: buy")});
    std::vector<int32_t> notices;
    // Set after the first two stores, so the list collects just the notices that come from
    // applying rules.
    Dm().OnArticlesStored = [&](int32_t id) { notices.push_back(id); };
    Dm().SaveFeedRules({RuleOwnerKind::Group, group},
                       {Rule(RuleField::Title, RuleMatch::Regex, "^ad:")});
    // The result is the number of articles changed. "Ad: buy" in feed A is the one; the same title
    // in feed B lies outside the group.
    EXPECT_EQ(Dm().ApplyFeedRulesToStored({RuleOwnerKind::Group, group}), 1);
    EXPECT_EQ(notices, std::vector<int32_t>{a});
    EXPECT_EQ(Shown(a), std::vector<std::string>{"Story"});
    EXPECT_EQ(Shown(b), std::vector<std::string>{"Ad: buy"});
    // Again: nothing left to change.
    EXPECT_EQ(Dm().ApplyFeedRulesToStored({RuleOwnerKind::Bookmark, a}), 0);
}

TEST_F(FeedRulesStoreTest, AnExpressionThatGivesUpOnAnArticleLeavesItAloneAndIsLogged) {
    const int32_t feed = AddFeed("Feed");
    std::vector<std::string> lines;
    Dm().SetLog(
        [&](const std::string& message, int, const std::string&) { lines.push_back(message); });
    // The first rule gives up on the long text of 200,000 letters and a "!". The second must still
    // work, so one failing expression does not switch off the others.
    Dm().SaveFeedRules({RuleOwnerKind::Bookmark, feed},
                       {Rule(RuleField::Text, RuleMatch::Regex, "(a+)+$"),
                        Rule(RuleField::Title, RuleMatch::Words, "spam")});
    Store(feed, {Art("long", "Long", "", "<p>" + std::string(200000, 'a') + "!</p>"),
                 Art("spam", "Spam")});
    EXPECT_EQ(Shown(feed), std::vector<std::string>{"Long"});
    // One line for one rule that gave up on one article. The Spam article has no text, which the
    // first expression rejects without trouble.
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_NE(lines[0].find("(a+)+$"), std::string::npos) << lines[0];
}

// Runs SQL past the store, to bring a database file into a state the store itself would not leave.
// A void function because ASSERT returns from it; a failed open ends this helper but not the
// calling test.
void RawExec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    if (error) {
        ADD_FAILURE() << error;
        // The message is allocated by SQLite and has to be given back through sqlite3_free.
        sqlite3_free(error);
    }
    sqlite3_close(db);
}

TEST_F(FeedRulesStoreTest, ADatabaseFromBeforeTheRulesGainsThemInPlace) {
    const int32_t feed = AddFeed("Feed");
    Store(feed, {Art("k", "Kept"), Art("r", "Read one")});
    // One of the two gets a read mark, so the later comparisons of Shown also cover the read
    // state.
    Dm().SetArticleRead(Dm().ListArticles(OfFeed(feed))[0].id, true);
    Close();
    // As the previous version left it: Articles without the mark, no rules.
    RawExec(DbPath(),
            "DROP TABLE FeedRules; DROP TRIGGER IF EXISTS FeedRules_Bookmark_Gone; "
            "DROP TRIGGER IF EXISTS FeedRules_Group_Gone; "
            "ALTER TABLE Articles DROP COLUMN Hidden; PRAGMA user_version = 2;");
    {
        // Read-only, it reads as having no rules; its articles are all there.
        TDM readOnly(DataPath(), settings_, TDM::Options{5000, true});
        // A read-only store cannot add the missing table and column, so the reads have to answer
        // as if there were no rules and nothing hidden, while a save throws even with an empty
        // list.
        EXPECT_TRUE(readOnly.LoadFeedRules({RuleOwnerKind::Bookmark, feed}).empty());
        EXPECT_EQ(readOnly.ListArticles(OfFeed(feed)).size(), 2U);
        EXPECT_EQ(readOnly.HiddenArticleCount(feed), 0);
        EXPECT_THROW(readOnly.SaveFeedRules({RuleOwnerKind::Bookmark, feed}, {}), StorageError);
    }
    // The read-only store has gone out of scope, and Dm() now opens the database for writing.
    const std::vector<std::string> before = Shown(feed);
    EXPECT_EQ(before.size(), 2U);
    Dm().SaveFeedRules({RuleOwnerKind::Bookmark, feed},
                       {Rule(RuleField::Title, RuleMatch::Words, "new")});
    Store(feed, {Art("k", "Kept"), Art("r", "Read one"), Art("n", "New one")});
    // Both old articles are known by their keys, and "New one" is the single arrival the rule
    // fits, so the visible list stays the same and one article is hidden.
    EXPECT_EQ(Shown(feed), before);
    EXPECT_EQ(Dm().HiddenArticleCount(feed), 1);
    Close();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, "PRAGMA user_version", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // The version was set back to 2 above, so the current number proves that the upgrade was also
    // recorded.
    EXPECT_EQ(sqlite3_column_int(st, 0), kSchemaVersion);
    sqlite3_finalize(st);
    sqlite3_close(raw);
}

}  // namespace
}  // namespace pw::test
