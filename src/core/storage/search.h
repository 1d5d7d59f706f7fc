// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/day.h"

namespace pw {

// What a hit of the full-text search is.
enum class SearchKind { Article, Item, Bookmark };

const char* SearchKindName(SearchKind kind);  // "article", "item", "bookmark"

// One hit: bookmarks first, then articles and items newest first.
struct SearchHit {
    SearchKind Kind = SearchKind::Article;
    int64_t Id = 0;  // article, Retrieved row or bookmark id
    int32_t Content_Id = 0;
    std::string BookmarkTitle;
    std::string Title;      // the article's title; an item's or bookmark's is its bookmark's
    int64_t Published = 0;  // articles: seconds since the epoch (0 = unknown)
    DayNumber Day = 0;      // items: the content date; articles: the day first seen
    std::string Snippet;    // plain text around the words found
};

// The full-text expression for a user's text: every word quoted (so nothing
// the user types is query syntax) and matched as a prefix; all words must
// occur. Empty when the text has no words.
std::string SearchExpression(const std::string& text);

// The words of markup: tags, comments, scripts and styles dropped, a few
// entities decoded, runs of white space made one space.
std::string MarkupToText(const std::string& html);

}  // namespace pw
