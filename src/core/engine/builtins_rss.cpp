// Feed routines: rss_parse, upgrade_rss, rss_check_changes.
#include <algorithm>
#include <limits>

#include "core/base/paths.h"
#include "core/engine/builtin_args.h"
#include "core/engine/processor.h"
#include "core/engine/routine_rules.h"
#include "core/engine/texts.h"
#include "core/engine/text_routines.h"
#include "core/storage/tdm.h"

namespace pw {

namespace {

constexpr int32_t kHandlingChangeSite = 1;
constexpr int32_t kHandlingCloud = 2;
constexpr const char* kChangesOpen = "<blogChannel:changes>";
constexpr const char* kChangesClose = "</blogChannel:changes>";

}  // namespace

Variant TProcessor::RssParse(TCInterp& in) {
    const auto args = ReadArgs<2>(in);
    const std::string name = args[0].AsText();
    const int32_t upgrade = args[1].AsInteger();

    run_.FeedViewed = 0;
    std::string text(BufferText(buffer_));
    if (upgrade == 1) UpgradeRssNamespace(text);

    // The feed's own time to live moves the next due time, which was set
    // from the bookmark's TTL when its processing began.
    if (const std::optional<int32_t> feedTtl = FeedTtl(text, current_.TTL)) {
        const int32_t ttl = *feedTtl < 1 ? settings_.RSS_TTL : *feedTtl;
        if (ttl != current_.TTL) {
            const int64_t moved =
                int64_t{current_.NextDownloadTime} + (int64_t{ttl} - current_.TTL) * 60;
            current_.NextDownloadTime = static_cast<int32_t>(std::clamp<int64_t>(
                moved, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        }
    }

    if (text.find(kChangesOpen) == std::string::npos) {
        current_.HandlingType &= ~kHandlingChangeSite;
    } else if (const std::optional<std::string> site =
                   ElementText(text, kChangesOpen, kChangesClose)) {
        UpdateVariable(current_.Variables, engine_text::kChangeSiteVariable, *site);
        Sync([this] { dm_.SaveVariables(current_.id, current_.Variables); });
        current_.HandlingType |= kHandlingChangeSite;
    }
    if (text.find("<cloud") != std::string::npos) {
        current_.HandlingType |= kHandlingCloud;
    } else {
        current_.HandlingType &= ~kHandlingCloud;
    }

    const std::string path = ConfinePath(Sub(name));
    std::string old;
    if (FileExists(path)) {
        const DayNumber contentDay = ContentDay();
        Sync([&] {
            int32_t viewed = 0;
            if (dm_.GetRetrievedViewed(current_.id, contentDay, viewed)) run_.FeedViewed = viewed;
        });
        if (!ReadWholeFile(path, old)) throw RoutineFailure("cannot read " + path);
    }
    if (text == old) return Variant(int32_t{0});
    run_.FeedViewed = 0;
    buffer_ = std::move(text);
    return Variant(int32_t{1});
}

Variant TProcessor::UpgradeRss(TCInterp& in) {
    ReadArgs<0>(in);
    std::string text(BufferText(buffer_));
    UpgradeRssNamespace(text);
    buffer_ = std::move(text);
    return Variant(int32_t{0});
}

Variant TProcessor::RssCheckChanges(TCInterp& in) {
    ReadArgs<2>(in);
    return Variant(int32_t{0});
}

}  // namespace pw
