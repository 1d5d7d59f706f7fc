/*
 * Looks for RSS and Atom feeds behind an address, using libxml2 to parse what the HTTP client
 * fetches. DiscoverFeeds fetches the address first and lets ReadFeedFacts decide whether the body
 * is itself a feed. If it is an HTML page instead, the feeds named in its link elements are
 * fetched and tested the same way, and a fixed list of file names is tried when none of them holds
 * up. The proxy and timeouts are set on the shared client before the first fetch and apply to the
 * later ones. Failures and exceptions end up in the outcome and message.
 */
#include "core/authoring/feed_discovery.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/uri.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <set>

#include "core/authoring/source_download.h"
#include "core/base/text.h"
#include "core/engine/text_encoding.h"
#include "core/engine/texts.h"

namespace pw {

namespace {

// Pages and feeds bigger than this are not looked into for a feed.
constexpr uint64_t kMaxDiscoveryBody = uint64_t{8} << 20;
// A page that names more feeds than this is not asked for all of them.
constexpr size_t kMaxNamedFeeds = 12;
// The order matters: DiscoverFeeds stops at the first name that answers with a feed. The names
// have no leading slash because UsualPlaces appends them to folders that end in one.
constexpr const char* kUsualPlaces[] = {"feed", "rss.xml", "atom.xml", "index.xml", "feed.xml"};

// Nodes belong to their document, so an xmlNode pointer or a view from Name is valid only while
// the DocPtr lives.
struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

// libxml2 keeps a declared namespace prefix apart from the name, so <rdf:RDF> reads as "RDF" and
// <atom:link> as "link".
std::string_view Name(const xmlNode* node) {
    return node->name ? std::string_view(reinterpret_cast<const char*>(node->name))
                      : std::string_view();
}

// xmlGetProp hands back an allocated copy that has to be released with xmlFree. A missing
// attribute and an empty one both come back as an empty string.
std::string Attribute(const xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value) return {};
    std::string out(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return out;
}

// The content includes the text of nested elements, so a title with markup inside still comes back
// as one string.
std::string TextOf(const xmlNode* node) {
    xmlChar* value = xmlNodeGetContent(node);
    if (!value) return {};
    std::string out(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return out;
}

// Runs of blanks and line breaks read as one space, as a title shows.
std::string OneSpaced(std::string_view text) {
    std::string out;
    bool blank = false;
    for (char c : Trim(std::string(text))) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            blank = true;
            continue;
        }
        // A blank is only remembered until the next visible character arrives, so "a \n b" becomes
        // "a b" with a single space.
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// Compares whole words, so "alternate" is not found inside a longer word. Only the list is
// lowered; `token` must be passed in lower case.
bool HasToken(std::string_view list, std::string_view token) {
    const std::string lowered = ToLowerAscii(std::string(list));
    size_t pos = 0;
    while (pos < lowered.size()) {
        // At the last word the search gives npos, which min turns into the end of the text; pos
        // then moves past it and the loop stops.
        const size_t end = std::min(lowered.find_first_of(" \t\r\n", pos), lowered.size());
        if (std::string_view(lowered).substr(pos, end - pos) == token) return true;
        pos = end + 1;
    }
    return false;
}

std::string Resolve(const std::string& href, const std::string& base) {
    xmlChar* built = xmlBuildURI(reinterpret_cast<const xmlChar*>(href.c_str()),
                                 reinterpret_cast<const xmlChar*>(base.c_str()));
    if (!built) return href;
    std::string out(reinterpret_cast<const char*>(built));
    xmlFree(built);
    return out;
}

bool IsHttpAddress(std::string_view url) {
    const std::string lowered = ToLowerAscii(std::string(url.substr(0, 8)));
    return lowered.starts_with("http://") || lowered.starts_with("https://");
}

// Looks at direct children only, so the title of an item is not mistaken for the channel's. A null
// parent gives null.
const xmlNode* FirstChild(const xmlNode* parent, std::string_view name) {
    for (const xmlNode* n = parent ? parent->children : nullptr; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && Name(n) == name) return n;
    return nullptr;
}

// `kind` is worked out only after a successful fetch, so check result.ok before relying on it or
// on `body`.
struct Fetched {
    HttpResult result;
    std::string body;
    FetchedKind kind = FetchedKind::Other;
};

Fetched Fetch(HttpClient& client, const std::string& url, const GlobalSettings& settings) {
    Fetched f;
    HttpRequest request;
    request.url = url;
    request.userAgent = settings.UserAgent;
    request.accept =
        "application/rss+xml, application/atom+xml, application/xml;q=0.9, text/html;q=0.8, "
        "*/*;q=0.5";
    f.result = client.Get(request, f.body);
    if (!f.result.ok) return f;
    const std::string contentType = f.result.headers.Value(engine_text::kContentTypeName);
    f.kind = KindOfFetched(contentType, f.body, true);
    // Both parsers are told that their input is UTF-8, so the conversion has to happen before the
    // body is parsed.
    ConvertToUtf8(f.kind, contentType, f.body);
    return f;
}

// The feed at `url` when that is one.
std::optional<FoundFeed> FeedAt(HttpClient& client, const std::string& url,
                                const GlobalSettings& settings) {
    const Fetched f = Fetch(client, url, settings);
    if (!f.result.ok) return std::nullopt;
    const FeedFacts facts = ReadFeedFacts(f.body);
    if (!facts.isFeed) return std::nullopt;
    // After a redirect the final address is the one reported, not the one asked for.
    return FoundFeed{f.result.finalUrl.empty() ? url : f.result.finalUrl, facts.title};
}

struct PageLink {
    std::string url;
    std::string title;
};

// The RSS and Atom feeds a page names in <link rel="alternate">, resolved
// against the page's <base> or its address, each once.
std::vector<PageLink> NamedFeeds(const std::string& html, const std::string& pageUrl) {
    std::vector<PageLink> links;
    DocPtr doc(htmlReadMemory(
        html.data(), static_cast<int>(html.size()), pageUrl.c_str(), "UTF-8",
        HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET));
    if (!doc) return links;
    std::string base = pageUrl;
    std::vector<const xmlNode*> linkNodes;
    // Each entry is the head of a sibling list. Keeping them on an explicit stack lets deeply
    // nested pages be walked without recursion; the list pushed last is walked first, so linkNodes
    // need not follow the page's order.
    std::vector<const xmlNode*> stack{xmlDocGetRootElement(doc.get())};
    while (!stack.empty()) {
        const xmlNode* node = stack.back();
        stack.pop_back();
        for (; node; node = node->next) {
            if (node->type != XML_ELEMENT_NODE) continue;
            const std::string name = ToLowerAscii(std::string(Name(node)));
            // Once a <base> has changed the address, later ones are ignored.
            if (name == "base" && base == pageUrl) {
                const std::string href = Attribute(node, "href");
                if (!href.empty()) base = Resolve(href, pageUrl);
            } else if (name == "link") {
                // Links are only collected here and resolved after the walk, because a <base> that
                // applies to them may still turn up.
                linkNodes.push_back(node);
            }
            if (node->children) stack.push_back(node->children);
        }
    }
    std::set<std::string> seen;
    for (const xmlNode* node : linkNodes) {
        const std::string type = ToLowerAscii(Trim(Attribute(node, "type")));
        if (!HasToken(Attribute(node, "rel"), "alternate")) continue;
        if (type != "application/rss+xml" && type != "application/atom+xml") continue;
        const std::string href = Trim(Attribute(node, "href"));
        if (href.empty()) continue;
        const std::string url = Resolve(href, base);
        // Duplicates are detected after resolving, so a relative and an absolute href for the same
        // feed count once.
        if (!IsHttpAddress(url) || !seen.insert(url).second) continue;
        links.push_back({url, OneSpaced(Attribute(node, "title"))});
        if (links.size() == kMaxNamedFeeds) break;
    }
    return links;
}

// The folders the usual places are tried in: the page's own, then the
// site's root.
std::vector<std::string> UsualPlaces(const std::string& pageUrl) {
    std::vector<std::string> places;
    const size_t scheme = pageUrl.find("://");
    if (scheme == std::string::npos) return places;
    const size_t pathStart = pageUrl.find_first_of("/?#", scheme + 3);
    const std::string root =
        (pathStart == std::string::npos ? pageUrl : pageUrl.substr(0, pathStart)) + "/";
    std::string folder = root;
    if (pathStart != std::string::npos && pageUrl[pathStart] == '/') {
        const size_t end = pageUrl.find_first_of("?#", pathStart);
        // Without a query or fragment `end` is npos; the length is then larger than what remains,
        // and substr stops at the end of the address.
        const std::string path = pageUrl.substr(pathStart, end - pathStart);
        folder = pageUrl.substr(0, pathStart) + path.substr(0, path.rfind('/') + 1);
    }
    // A page directly under the root gives one folder and five addresses, any other page two
    // folders and ten.
    for (const std::string& dir : folder == root ? std::vector{root} : std::vector{folder, root})
        for (const char* name : kUsualPlaces) places.push_back(dir + name);
    return places;
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

FeedFacts ReadFeedFacts(std::string_view xml) {
    FeedFacts facts;
    // No entities are expanded and nothing is fetched: the feed is outside input.
    DocPtr doc(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, "UTF-8",
                             XML_PARSE_RECOVER | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                                 XML_PARSE_NONET | XML_PARSE_NOCDATA));
    if (!doc) return facts;
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root) return facts;
    const std::string_view rootName = Name(root);
    const xmlNode* channel = nullptr;
    if (rootName == "rss" || rootName == "RDF") {
        channel = FirstChild(root, "channel");
    } else if (rootName == "feed") {
        channel = root;
    } else {
        return facts;
    }
    // The root element alone decides: an <rss> without a channel still counts as a feed, with its
    // other facts left empty.
    facts.isFeed = true;
    if (!channel) return facts;
    if (const xmlNode* title = FirstChild(channel, "title")) facts.title = OneSpaced(TextOf(title));
    for (const xmlNode* n = channel->children; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        const std::string_view name = Name(n);
        // Covers RSS links, which hold the address as text, and Atom links, which hold it in href,
        // also when they stand inside an RSS channel. The first self address and the first site
        // address are kept.
        if (name == "link") {
            const std::string href = Trim(Attribute(n, "href"));
            const std::string rel = Attribute(n, "rel");
            if (href.empty()) {
                // RSS: the channel's link is the site.
                if (facts.siteUrl.empty()) facts.siteUrl = Trim(TextOf(n));
            } else if (rel == "self") {
                if (facts.selfUrl.empty()) facts.selfUrl = href;
            } else if ((rel.empty() || rel == "alternate") && facts.siteUrl.empty()) {
                facts.siteUrl = href;
            }
        } else if (EqualsNoCase(std::string(name), "ttl")) {
            // Text that is no number reads as 0 and so leaves ttl unset, as zero and negative
            // values do.
            const int32_t minutes = ParseInt(Trim(TextOf(n)), 0);
            if (minutes > 0) facts.ttl = minutes;
        }
    }
    return facts;
}

std::string NormalizeFeedAddress(std::string_view typed) {
    std::string address = Trim(std::string(typed));
    const std::string lowered = ToLowerAscii(address);
    if (lowered.starts_with("feed://")) return "http://" + address.substr(7);
    if (lowered.starts_with("feed:")) {
        address = address.substr(5);
        if (IsHttpAddress(address)) return address;
        return "http://" + address;
    }
    // An empty address stays empty and one with another scheme stays as typed; DiscoverFeeds
    // refuses both.
    if (!address.empty() && address.find("://") == std::string::npos) return "http://" + address;
    return address;
}

FeedDiscovery DiscoverFeeds(HttpClient& client, std::string_view address,
                            const GlobalSettings& settings) {
    FeedDiscovery d;
    d.address = NormalizeFeedAddress(address);
    try {
        if (!IsHttpAddress(d.address)) {
            d.outcome = FeedDiscovery::Failed;
            d.message = "Only http and https addresses can be followed: " + d.address;
            return d;
        }
        client.SetProxy(ProxyFromSettings(settings));
        HttpTimeouts timeouts;
        // Someone waits for the answer: no one look takes the download's full time.
        timeouts.total = std::chrono::seconds(std::clamp(settings.REQUEST_TIMEOUT, 1, 30));
        // The setting is raised to at least 1 before the cast, since a negative number would
        // become a huge unsigned one. A setting of 3 allows 3 MiB, 50 is held to 8 MiB.
        timeouts.maxBody = std::min(
            kMaxDiscoveryBody, static_cast<uint64_t>(std::max(1, settings.MAX_DOWNLOAD_MB)) << 20);
        client.SetTimeouts(timeouts);

        const Fetched page = Fetch(client, d.address, settings);
        if (!page.result.ok) {
            d.outcome = FeedDiscovery::Failed;
            d.message = "Could not fetch " + d.address + ": " + page.result.error;
            if (!d.message.ends_with('.')) d.message += '.';
            return d;
        }
        // Relative links and the usual places are worked out from where the page finally came
        // from, which after a redirect differs from the address asked for.
        const std::string pageUrl = page.result.finalUrl.empty() ? d.address : page.result.finalUrl;
        // Tested before the kind is looked at, so a feed served as HTML can still be recognized.
        const FeedFacts facts = ReadFeedFacts(page.body);
        if (facts.isFeed) {
            d.outcome = FeedDiscovery::Feed;
            d.feeds.push_back({pageUrl, facts.title});
            d.message = "This address is a feed" +
                        (facts.title.empty() ? std::string(".") : ": " + Quoted(facts.title) + ".");
            return d;
        }
        if (page.kind == FetchedKind::Html) {
            for (const PageLink& link : NamedFeeds(page.body, pageUrl)) {
                if (client.AbortRequested()) break;
                // Only links that really lead to a feed are kept, so the counts below are of
                // confirmed feeds.
                if (std::optional<FoundFeed> feed = FeedAt(client, link.url, settings)) {
                    if (feed->title.empty()) feed->title = link.title;
                    d.feeds.push_back(std::move(*feed));
                }
            }
            if (d.feeds.size() == 1) {
                d.outcome = FeedDiscovery::Named;
                d.message = "The page names one feed: " +
                            Quoted(d.feeds[0].title.empty() ? d.feeds[0].url : d.feeds[0].title) +
                            ".";
                return d;
            }
            if (d.feeds.size() > 1) {
                d.outcome = FeedDiscovery::Named;
                d.message =
                    "The page names " + std::to_string(d.feeds.size()) + " feeds; choose one.";
                return d;
            }
            // Reached only when no named link proved to be a feed. The places are asked one after
            // another.
            for (const std::string& place : UsualPlaces(pageUrl)) {
                if (client.AbortRequested()) break;
                if (std::optional<FoundFeed> feed = FeedAt(client, place, settings)) {
                    d.outcome = FeedDiscovery::Guessed;
                    d.message = "The page names no feed; found one at " + place + ".";
                    d.feeds.push_back(std::move(*feed));
                    return d;
                }
            }
        }
        // A stop request that left the loops without a feed must not be reported as None, which
        // would claim that the search was finished.
        if (client.AbortRequested()) {
            d.outcome = FeedDiscovery::Failed;
            d.message = "Stopped looking for a feed at " + d.address + ".";
            return d;
        }
        d.outcome = FeedDiscovery::None;
        d.message = "No feed found: " + d.address + " is neither a feed nor a page that names one.";
    } catch (const std::exception& e) {
        d.outcome = FeedDiscovery::Failed;
        // Feeds confirmed before the exception are dropped, so a Failed result from here carries
        // none.
        d.feeds.clear();
        d.message = "Could not look for a feed at " + d.address + ": " + e.what();
    }
    return d;
}

}  // namespace pw
