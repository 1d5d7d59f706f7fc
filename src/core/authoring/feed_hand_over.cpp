/*
 * Turns one argument into the values an add-feed dialog starts with. A feed: address is only
 * normalized, with no network access; anything else is opened as a local file and parsed by
 * ReadFeedFacts. An argument that cannot be opened, is not XML or has no feed root gives nothing.
 */
#include "core/authoring/feed_hand_over.h"

#include <fstream>

#include "core/authoring/feed_discovery.h"
#include "core/base/text.h"
#include "core/engine/text_encoding.h"

namespace pw {

namespace {

// A downloaded feed bigger than this is not read.
constexpr std::streamsize kMaxFeedFile = std::streamsize{8} << 20;

bool IsHttp(const std::string& url) {
    const std::string lowered = ToLowerAscii(url.substr(0, 8));
    return lowered.starts_with("http://") || lowered.starts_with("https://");
}

}  // namespace

bool IsFeedAddress(std::string_view argument) {
    // Something must follow the colon: a bare "feed:" is not accepted.
    return argument.size() > 5 && ToLowerAscii(argument.substr(0, 5)) == "feed:";
}

std::optional<FeedHandOver> FeedHandOverOf(const std::string& argument) {
    if (IsFeedAddress(argument)) {
        return FeedHandOver{
            NormalizeFeedAddress(argument), {}, "Handed over by the browser; press Add to add it."};
    }
    std::ifstream in(argument, std::ios::binary);
    if (!in) return std::nullopt;
    std::string body(static_cast<size_t>(kMaxFeedFile), '\0');
    in.read(body.data(), kMaxFeedFile);
    // A shorter file ends the read early; gcount tells how much arrived, and the zero padding
    // behind it is cut off.
    body.resize(static_cast<size_t>(in.gcount()));
    if (KindOfFetched("", body, false) != FetchedKind::Xml) return std::nullopt;
    ConvertToUtf8(FetchedKind::Xml, "", body);
    const FeedFacts facts = ReadFeedFacts(body);
    if (!facts.isFeed) return std::nullopt;
    FeedHandOver handOver;
    handOver.title = facts.title;
    // A self link that is relative or uses another scheme is passed over in favour of the site.
    if (IsHttp(facts.selfUrl)) {
        handOver.url = facts.selfUrl;
        handOver.note = "A downloaded feed; its address is the one it names for itself.";
    } else if (IsHttp(facts.siteUrl)) {
        handOver.url = facts.siteUrl;
        handOver.note = "A downloaded feed that names only its site; Add looks there for it.";
    } else {
        handOver.note = "The downloaded feed names no address; type in where it comes from.";
    }
    return handOver;
}

}  // namespace pw
