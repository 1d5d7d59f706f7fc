#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pw {

// What Add RSS Feed is filled with when a browser hands a feed over.
struct FeedHandOver {
    std::string url;    // may be empty: a downloaded feed that names no address
    std::string title;  // the feed's own title, for a downloaded feed
    std::string note;   // what the dialog says about it
};

// Whether `argument` is a feed: address ("feed://host/x", "feed:https://...").
bool IsFeedAddress(std::string_view argument);

// A feed: address, or a file that holds an RSS or Atom feed (a browser's
// download), read for the feed's own address (its self link, else its
// site, which Add RSS Feed looks into) and title. Nothing for anything else,
// a bookmark file among them.
std::optional<FeedHandOver> FeedHandOverOf(const std::string& argument);

}  // namespace pw
