// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/storage/articles.h"

namespace pw {

// A saved feed read into its articles: the bytes are made UTF-8 first by the
// rules every fetched feed follows (ConvertToUtf8; text already UTF-8 keeps
// its bytes), so a feed saved in a legacy charset reads the same. nullopt
// when the text is no feed.
std::optional<ParsedFeed> ParseFeedBytes(std::string bytes, std::string_view baseUrl);

}  // namespace pw
