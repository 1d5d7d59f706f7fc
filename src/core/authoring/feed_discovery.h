#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/http_client.h"
#include "core/storage/global_settings.h"

namespace pw {

// What a feed says about itself, read from its XML (already UTF-8).
struct FeedFacts {
    bool isFeed = false;  // the root is <rss>, <feed> or <rdf:RDF>
    std::string title;    // the channel's or feed's own title, trimmed
    std::string selfUrl;  // the feed's own address (<atom:link rel="self">)
    std::string siteUrl;  // the site it belongs to (channel link, Atom alternate)
    // The channel's <ttl> (either case) in minutes, when it gives a number
    // above 0.
    std::optional<int32_t> ttl;
};

FeedFacts ReadFeedFacts(std::string_view xml);

// One feed a page names, or found at one of the usual places.
struct FoundFeed {
    std::string url;
    std::string title;  // the feed's own title; the link's title when it has none
};

struct FeedDiscovery {
    enum Outcome {
        Feed,     // the address is a feed
        Named,    // a page that names feeds (one or several)
        Guessed,  // a page that names none; a usual place holds one
        None,     // neither a feed nor a page with one
        Failed,   // the address could not be fetched
    } outcome = None;
    std::vector<FoundFeed> feeds;
    std::string address;  // the address looked at, after NormalizeFeedAddress
    std::string message;  // what was found, for the status line and the CLI
};

// The address a user typed or a browser handed over, as fetched: "feed://x"
// is "http://x", "feed:https://x" is "https://x", an address without a
// scheme gets "http://". Surrounding blanks go.
std::string NormalizeFeedAddress(std::string_view typed);

// The feeds behind `address`: a feed is taken as it is; a page offers the
// feeds its <link rel="alternate"> elements name (RSS or Atom, each fetched
// for its own title, the ones that are no feed left out); a page that names
// none is asked for /feed, /rss.xml, /atom.xml, /index.xml and /feed.xml of
// its folder and of its site, the first feed found taken. Redirects are
// followed; pages and feeds are read in their own charset. Blocks: meant
// for a worker thread, which another thread may end with
// client.RequestAbort() (the result is then Failed).
FeedDiscovery DiscoverFeeds(HttpClient& client, std::string_view address,
                            const GlobalSettings& settings);

}  // namespace pw
