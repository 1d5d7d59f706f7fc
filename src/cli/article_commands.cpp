// SPDX-License-Identifier: GPL-3.0-or-later
// The article commands: list articles, read.
#include <stdio.h>
#include <time.h>

#include <iostream>
#include <map>

#include "cli/commands.h"
#include "core/base/day.h"
#include "core/base/text.h"

namespace pw::cli {

namespace {

// Local time, as the rest of the lists show dates; empty when unknown.
std::string LocalDateTime(int64_t seconds) {
    // Zero counts as unknown too, so the first second of 1970 cannot be shown.
    if (seconds <= 0) return {};
    const time_t t = static_cast<time_t>(seconds);
    struct tm local {};
    if (!localtime_r(&t, &local)) return {};
    char buf[32];
    // strftime returns 0 when the text does not fit and leaves the buffer unspecified, so it must
    // not be returned then.
    if (!strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local)) return {};
    return buf;
}

// A day as YYYY-MM-DD.
std::string FormatIsoDay(DayNumber day) {
    // Zero and negative days give an empty text, which leaves the date column blank.
    if (day <= 0) return {};
    const Ymd ymd = YmdFromDay(day);
    char buf[16];
    snprintf(buf, sizeof buf, "%04d-%02d-%02d", ymd.year, ymd.month, ymd.day);
    return buf;
}

// Accepts only whole numbers above zero, so "0", "-5" and "abc" all end in a UsageError and
// callers never see an id below 1.
int64_t ParseArticleId(const std::string& text) {
    int64_t id = 0;
    if (!TryParseInt64(text, id) || id <= 0)
        throw UsageError{"\"" + text + "\" is not an article id"};
    return id;
}

}  // namespace

// Prints one line of seven tab-separated fields for each article. The ids are parsed and their
// bookmarks checked before the query runs, so a bad id stops the command before any output.
int ListArticles(Context& context, const std::vector<std::string>& idTexts, bool unread,
                 bool hasSearch, const std::string& search) {
    // hasSearch tells a missing --search from a blank one; only the blank one is an error.
    if (hasSearch && Trim(search).empty()) throw UsageError{"--search needs a text to look for"};
    TDM& dm = context.Dm();
    ArticleQuery query;
    query.ContentIds.reserve(idTexts.size());
    for (const std::string& t : idTexts) query.ContentIds.push_back(ParseIdArg(t));
    RequireBookmarks(context, query.ContentIds);
    query.UnreadOnly = unread;
    query.Search = search;
    // Remembers titles by bookmark id, so a feed with 500 listed articles is loaded once. A
    // bookmark that cannot be loaded is kept as an empty title and is not looked up again.
    std::map<int32_t, std::string> feedTitles;
    for (const ArticleSummary& a : dm.ListArticles(query)) {
        auto title = feedTitles.find(a.Content_Id);
        if (title == feedTitles.end()) {
            std::optional<Content_Info> info = dm.LoadContent(a.Content_Id);
            title = feedTitles.emplace(a.Content_Id, info ? info->Title : std::string()).first;
        }
        std::string enclosure;
        // The summary only says whether there is an enclosure, so the whole article is read just
        // for those that have one. Only the first address is printed, and the field stays empty if
        // none is found.
        if (a.HasEnclosure) {
            std::optional<Article> whole = dm.ReadArticle(a.id);
            if (whole && !whole->Enclosures.empty()) enclosure = whole->Enclosures[0].Url;
        }
        std::cout << a.id << '\t' << a.Content_Id << '\t' << OneLine(title->second) << '\t'
                  << OneLine(a.Title) << '\t' << LocalDateTime(a.Published) << '\t'
                  << (a.Read ? 1 : 0) << '\t' << OneLine(enclosure) << '\n';
    }
    return 0;
}

// Joins the remaining words with single spaces, so the words red and fox search for "red fox", the
// same as one quoted argument.
int SearchCommand(Context& context, Args& args) {
    std::string text;
    for (const std::string& word : args.Rest()) {
        if (!text.empty()) text += ' ';
        text += word;
    }
    if (Trim(text).empty()) throw UsageError{"search needs a text to look for"};
    TDM& dm = context.Dm();
    for (const SearchHit& hit : dm.SearchEverything(text)) {
        std::string date;
        // An article without a publication time falls back to its day, and an item has only a day.
        // Other kinds of hit keep an empty date, but the tabs around it stay, so the columns do
        // not shift.
        if (hit.Kind == SearchKind::Article)
            date = hit.Published > 0 ? LocalDateTime(hit.Published) : FormatIsoDay(hit.Day);
        else if (hit.Kind == SearchKind::Item)
            date = FormatIsoDay(hit.Day);
        std::cout << SearchKindName(hit.Kind) << '\t' << hit.Id << '\t'
                  << OneLine(hit.BookmarkTitle) << '\t' << OneLine(hit.Title) << '\t' << date
                  << '\t' << OneLine(hit.Snippet) << '\n';
    }
    return 0;
}

// Works in two forms. Article ids change just those articles and print nothing; --id or --all
// changes whole feeds and prints a count. With --unread both forms clear the read mark instead of
// setting it.
int ReadCommand(Context& context, Args& args) {
    const bool unread = args.Flag("--unread");
    const bool all = args.Flag("--all");
    const std::vector<std::string> idTexts = args.Options("--id");
    const std::vector<std::string> rest = args.Rest();
    TDM& dm = context.Dm();
    if (!rest.empty()) {
        if (all || !idTexts.empty())
            throw UsageError{"read takes article ids, or --id N or --all, not both"};
        // Every id is checked before any is changed.
        std::vector<int64_t> ids;
        ids.reserve(rest.size());
        for (const std::string& t : rest) {
            const int64_t id = ParseArticleId(t);
            // The article is read only to see that it exists; its content is not used.
            if (!dm.ReadArticle(id)) throw CommandError{"there is no article " + t};
            ids.push_back(id);
        }
        // One batch holds all the changes and is committed after the last. An id given twice is
        // just set to the same value again.
        TDM::Batch batch(dm);
        for (int64_t id : ids) dm.SetArticleRead(id, !unread);
        batch.Commit();
        return 0;
    }
    // "--id N --all" reads as every article of feed N, like "--id N" alone.
    if (!all && idTexts.empty())
        throw UsageError{"read takes article ids, or one or more --id N, or --all"};
    // Stays empty only for --all without --id, and the empty list then stands for every feed in
    // both branches below.
    std::vector<int32_t> feeds;
    feeds.reserve(idTexts.size());
    for (const std::string& t : idTexts) feeds.push_back(ParseIdArg(t));
    RequireBookmarks(context, feeds);
    if (!unread) {
        std::cout << dm.MarkArticlesRead(feeds) << '\n';
        return 0;
    }
    ArticleQuery query;
    query.ContentIds = feeds;
    int64_t changed = 0;
    TDM::Batch batch(dm);
    for (const ArticleSummary& a : dm.ListArticles(query)) {
        // Articles that are already unread are skipped, so the printed number counts real changes:
        // with 10 articles of which 4 are read, it prints 4.
        if (!a.Read) continue;
        dm.SetArticleRead(a.id, false);
        ++changed;
    }
    batch.Commit();
    std::cout << changed << '\n';
    return 0;
}

}  // namespace pw::cli
