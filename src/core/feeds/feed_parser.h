// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/storage/articles.h"

namespace pw {

// Reads a feed (RSS 0.9x, 1.0 and 2.0, Atom 0.3 and 1.0) into its articles,
// in the feed's order. The text is UTF-8 whatever its declaration says (the
// engine converted it when it arrived). Relative addresses are resolved
// against xml:base, then baseUrl. Keys: guid (Atom id), else link, else a
// hash of title and date. nullopt when the text is no feed at all; a feed
// damaged towards its end gives what could be read.
std::optional<ParsedFeed> ParseFeed(std::string_view utf8Text, std::string_view baseUrl);

// A feed date, RFC 822 ("Sat, 07 Sep 2002 00:00:01 GMT", zone names, numeric
// zones, two-digit years) or ISO 8601 ("2002-09-07T00:00:01+02:00", date
// only), as seconds since the epoch in UTC; a missing zone counts as UTC.
// 0 when the text is no date.
int64_t ParseFeedDate(std::string_view text);

}  // namespace pw
