// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/engine/feed_articles.h"

#include "core/engine/text_encoding.h"
#include "core/feeds/feed_parser.h"

namespace pw {

// Converts its own by-value copy of the bytes to UTF-8 in place, then parses that with the base
// address.
std::optional<ParsedFeed> ParseFeedBytes(std::string bytes, std::string_view baseUrl) {
    ConvertToUtf8(FetchedKind::Xml, std::string_view(), bytes);
    return ParseFeed(bytes, baseUrl);
}

}  // namespace pw
