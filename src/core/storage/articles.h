// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pw {

// One enclosure of an article (a podcast's sound file, a video).
struct ArticleEnclosure {
    std::string Url;
    std::string Type;
    int64_t Length = 0;  // bytes as the feed states them; 0 = unknown
    bool operator==(const ArticleEnclosure&) const = default;
};

// A row of an article list: no texts.
struct ArticleSummary {
    int64_t id = 0;
    int32_t Content_Id = 0;
    std::string Title, Link, Author;
    int64_t Published = 0;  // seconds since the epoch, UTC; 0 = unknown
    bool Read = false;
    bool HasEnclosure = false;
};

// A whole article, for reading it.
struct Article : ArticleSummary {
    std::string Summary, Content, Thumbnail, FeedTitle;
    std::vector<ArticleEnclosure> Enclosures;
};

struct ArticleQuery {
    std::vector<int32_t> ContentIds;  // empty: every feed
    bool UnreadOnly = false;
    std::string Search;  // literal, ASCII case ignored, title and texts
};

// One article as a feed parse gives it, before it is stored. The texts are
// UTF-8; Summary and Content are the feed's HTML as it came (the reader
// sanitizes before showing).
struct ParsedArticle {
    std::string Key;  // guid, else link, else a hash of title and date
    std::string Title, Link, Author;
    int64_t Published = 0;
    std::string Summary, Content, Thumbnail;
    std::vector<ArticleEnclosure> Enclosures;
};

// What one parse of a feed gives.
struct ParsedFeed {
    std::string Title;
    std::string Link;
    std::vector<ParsedArticle> Articles;
};

// Per feed bookmark: new enclosures downloaded during the run by themselves,
// each up to MaxEnclosureMB (0: no size of its own, the download limit only).
struct FeedOptions {
    bool AutoEnclosures = false;
    int32_t MaxEnclosureMB = 0;
    bool operator==(const FeedOptions&) const = default;
};

}  // namespace pw
