// SPDX-License-Identifier: GPL-3.0-or-later
// Rules per feed of TDM: stored per bookmark or group, applied to articles.
#include <set>

#include "core/app/error_log.h"
#include "core/storage/search.h"
#include "core/storage/tdm.h"
#include "core/storage/tdm_impl.h"

namespace pw {

namespace {

// Bookmarks whose articles a group's rules reach: its own and its subgroups'.
std::vector<int32_t> BookmarksUnder(SqliteDb& db, int32_t groupId) {
    std::vector<int32_t> out;
    // UNION, unlike UNION ALL, drops ids already found, so the recursion ends even if Parent links
    // form a loop. With group 2 under 1 and 3 under 2, asking for 1 makes Under hold 1, 2 and 3.
    auto q = db.Use(
        "WITH RECURSIVE Under(id) AS (SELECT ?1 UNION SELECT g.id FROM Groups g JOIN Under u ON "
        "g.Parent = u.id) SELECT c.id FROM Content c WHERE c.\"Group\" IN (SELECT id FROM Under) "
        "ORDER BY c.id");
    q->Bind(1, groupId);
    while (q->Step()) out.push_back(static_cast<int32_t>(q->Int(0)));
    return out;
}

}  // namespace

bool TDM::RulesReady() {
    return ArticlesReady() && impl_->rulesReady;
}

// Gives only the rules stored for this very owner; RulesForBookmark adds those of the groups
// above. Without rule tables the result is empty, where SaveFeedRules throws.
std::vector<FeedRule> TDM::LoadFeedRules(RuleOwner owner) {
    std::vector<FeedRule> rules;
    if (!RulesReady()) return rules;
    auto q = impl_->db.Use(
        "SELECT Field, MatchKind, Pattern, Action FROM FeedRules WHERE Content_Id = ?1 AND "
        "Group_Id = ?2 ORDER BY Position, id");
    const bool group = owner.Kind == RuleOwnerKind::Group;
    // Both owner kinds share one table, and the id column not in use holds 0: group 4 is (0, 4),
    // bookmark 4 is (4, 0). SaveFeedRules must bind the same way, or saved rules are not found
    // again.
    q->Bind(1, group ? 0 : owner.Id).Bind(2, group ? owner.Id : 0);
    while (q->Step()) {
        const std::optional<RuleField> field = RuleFieldFromName(q->Text(0));
        const std::optional<RuleMatch> match = RuleMatchFromName(q->Text(1));
        const std::optional<RuleAction> action = RuleActionFromName(q->Text(3));
        // One unreadable row costs only itself: it is logged and skipped, and the owner's other
        // rules still load.
        if (!field || !match || !action) {
            Log("A stored feed rule of unknown kind is left out (\"" + q->Text(0) + "\", \"" +
                    q->Text(1) + "\", \"" + q->Text(3) + "\").",
                kLogError, PW_HERE);
            continue;
        }
        rules.push_back(FeedRule{*field, *match, q->Text(2), *action});
    }
    return rules;
}

// Replaces the owner's whole rule set, so an empty vector clears it. Rows that LoadFeedRules
// skipped as unknown are deleted too.
void TDM::SaveFeedRules(RuleOwner owner, const std::vector<FeedRule>& rules) {
    if (!RulesReady()) throw StorageError("The database has no rule tables (read-only).");
    // All rules are checked before the transaction opens, so one bad pattern leaves the stored set
    // as it was.
    for (const FeedRule& rule : rules) {
        if (std::optional<PatternError> error = CheckRule(rule))
            throw StorageError("The rule \"" + rule.Pattern +
                               "\" cannot be kept: " + error->Message + ".");
    }
    SqliteDb& db = impl_->db;
    const bool group = owner.Kind == RuleOwnerKind::Group;
    WriteTransaction tx(db);
    {
        auto del = db.Use("DELETE FROM FeedRules WHERE Content_Id = ?1 AND Group_Id = ?2");
        del->Bind(1, group ? 0 : owner.Id).Bind(2, group ? owner.Id : 0);
        del->Run();
    }
    auto add = db.Use(
        "INSERT INTO FeedRules (Content_Id, Group_Id, Position, Field, MatchKind, Pattern, "
        "Action) VALUES (?, ?, ?, ?, ?, ?, ?)");
    // The vector's order is stored as Position 0, 1, 2 and so on, which LoadFeedRules sorts by.
    int64_t position = 0;
    for (const FeedRule& rule : rules) {
        add->Bind(1, group ? 0 : owner.Id)
            .Bind(2, group ? owner.Id : 0)
            .Bind(3, position++)
            .BindText(4, RuleFieldName(rule.Field))
            .BindText(5, RuleMatchName(rule.Match))
            .BindText(6, rule.Pattern)
            .BindText(7, RuleActionName(rule.Action));
        add->Run();
        add->Reset();
    }
    tx.Commit();
}

// Collects the bookmark's own rules first, then those of its group, then of each group further up.
// For bookmark 7 in group 3 under top group 1, the order is 7, 3, 1.
std::vector<FeedRule> TDM::RulesForBookmark(int32_t contentId) {
    std::vector<FeedRule> rules = LoadFeedRules({RuleOwnerKind::Bookmark, contentId});
    if (!RulesReady()) return rules;
    int32_t group = 0;
    {
        auto q = impl_->db.Use("SELECT \"Group\" FROM Content WHERE id = ?");
        q->Bind(1, contentId);
        if (q->Step()) group = static_cast<int32_t>(q->Int(0));
    }
    // Up the groups; a damaged tree with a loop is walked once.
    std::set<int32_t> walked;
    auto parent = impl_->db.Use("SELECT Parent FROM Groups WHERE id = ?");
    // Ends at id 0, which also stands for a missing bookmark or group row, or at a group already
    // in the set.
    while (group > 0 && walked.insert(group).second) {
        std::vector<FeedRule> own = LoadFeedRules({RuleOwnerKind::Group, group});
        rules.insert(rules.end(), own.begin(), own.end());
        parent->Bind(1, group);
        group = parent->Step() ? static_cast<int32_t>(parent->Int(0)) : 0;
        parent->Reset();
    }
    return rules;
}

int64_t TDM::HiddenArticleCount(int32_t contentId) {
    if (!RulesReady()) return 0;
    auto q = impl_->db.Use("SELECT count(*) FROM Articles WHERE Content_Id = ? AND Hidden = 1");
    q->Bind(1, contentId);
    return q->Step() ? q->Int(0) : 0;
}

// Runs the matcher over the given articles and returns how many rows really changed. The article
// pointers must stay valid during the call.
int64_t TDM::ApplyRules(const RuleMatcher& matcher,
                        const std::vector<std::pair<int64_t, const ParsedArticle*>>& articles) {
    SqliteDb& db = impl_->db;
    // MAX keeps a hidden article hidden when a later verdict only marks it read. The WHERE clause
    // skips rows that would stay the same: a read, visible article is left alone by a mark of 0 (0
    // < 0 fails) but updated by a hide (0 < 1).
    auto mark = db.Use(
        "UPDATE Articles SET Read = 1, Hidden = MAX(Hidden, ?1) WHERE id = ?2 AND (Read = 0 OR "
        "Hidden < ?1)");
    int64_t changed = 0;
    for (const auto& [id, article] : articles) {
        std::string text = MarkupToText(article->Summary);
        // Content that merely repeats the summary is not added a second time. The space keeps the
        // last word of one from joining the first word of the other.
        if (!article->Content.empty() && article->Content != article->Summary) {
            if (!text.empty()) text += ' ';
            text += MarkupToText(article->Content);
        }
        const RuleVerdict verdict = matcher.Apply({article->Title, article->Author, text});
        for (const std::string& trouble : verdict.Troubles) Log(trouble, kLogError, PW_HERE);
        if (!verdict.Action) continue;
        mark->Bind(1, *verdict.Action == RuleAction::Hide ? 1 : 0).Bind(2, id);
        mark->Run();
        mark->Reset();
        changed += db.Changes();
    }
    return changed;
}

// Applies rules to articles already stored. A group owner only selects the bookmarks; each of them
// is then matched with its full set from RulesForBookmark, not with the group's rules alone.
int64_t TDM::ApplyFeedRulesToStored(RuleOwner owner) {
    if (!RulesReady()) return 0;
    SqliteDb& db = impl_->db;
    const std::vector<int32_t> bookmarks = owner.Kind == RuleOwnerKind::Group
                                               ? BookmarksUnder(db, owner.Id)
                                               : std::vector<int32_t>{owner.Id};
    int64_t changed = 0;
    Batch batch(*this);
    for (int32_t contentId : bookmarks) {
        const RuleMatcher matcher(RulesForBookmark(contentId));
        for (const std::string& trouble : matcher.Troubles()) Log(trouble, kLogError, PW_HERE);
        if (matcher.Empty()) continue;
        std::vector<ParsedArticle> stored;
        std::vector<int64_t> ids;
        {
            // The LEFT JOIN keeps articles that have no text row, with IFNULL giving them empty
            // texts. Articles already hidden are not looked at again.
            auto q = db.Use(
                "SELECT a.id, a.Title, a.Author, IFNULL(t.Summary, ''), IFNULL(t.Content, '') "
                "FROM Articles a LEFT JOIN ArticleTexts t ON t.Article_Id = a.id "
                "WHERE a.Content_Id = ? AND a.Hidden = 0");
            q->Bind(1, contentId);
            while (q->Step()) {
                ids.push_back(q->Int(0));
                ParsedArticle& a = stored.emplace_back();
                a.Title = q->Text(1);
                a.Author = q->Text(2);
                a.Summary = q->Text(3);
                a.Content = q->Text(4);
            }
        }
        // Pointers into `stored` are taken only now that it has stopped growing, since
        // emplace_back may move its elements.
        std::vector<std::pair<int64_t, const ParsedArticle*>> articles;
        for (size_t i = 0; i < ids.size(); ++i) articles.emplace_back(ids[i], &stored[i]);
        const int64_t marked = ApplyRules(matcher, articles);
        // Bookmarks in which no row changed are not reported.
        if (marked) NoteArticlesStored(contentId);
        changed += marked;
    }
    batch.Commit();
    return changed;
}

}  // namespace pw
