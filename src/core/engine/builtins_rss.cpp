// SPDX-License-Identifier: GPL-3.0-or-later
// Feed routines: rss_parse, upgrade_rss, rss_check_changes.
#include <algorithm>
#include <limits>

#include "core/base/paths.h"
#include "core/engine/builtin_args.h"
#include "core/engine/builtins.h"
#include "core/engine/routine_rules.h"
#include "core/engine/script_run.h"
#include "core/engine/text_routines.h"
#include "core/engine/texts.h"
#include "core/storage/tdm.h"

namespace pw {

namespace {

// Decides whether a fetched feed differs from its saved copy and takes over what the feed says
// about itself. rss_parse works on a copy of run.buffer: it shifts the next due time, sets bits in
// HandlingType, then compares the text with the file. Only a changed feed is put back into the
// buffer and answered with 1.
constexpr int32_t kHandlingChangeSite = 1;
constexpr int32_t kHandlingCloud = 2;
constexpr const char* kChangesOpen = "<blogChannel:changes>";
constexpr const char* kChangesClose = "</blogChannel:changes>";

Variant RssParseRoutine(ScriptRun& run, TCInterp& in) {
    const auto args = ReadArgs<2>(in);
    const std::string name = args[0].AsText();
    const int32_t upgrade = args[1].AsInteger();
    Content_Info& current = run.current;

    run.state.FeedViewed = 0;
    std::string text(BufferText(run.buffer));
    // Done before the comparison below, so the text is compared, and handed on, in its upgraded
    // form.
    if (upgrade == 1) UpgradeRssNamespace(text);

    // The feed's own time to live moves the next due time, which was set
    // from the bookmark's TTL when its processing began; an interval the
    // user gave the bookmark itself wins over the feed's.
    const bool ownInterval = HasOwnInterval(current.Variables);
    if (const std::optional<int32_t> feedTtl =
            ownInterval ? std::nullopt : FeedTtl(text, current.TTL)) {
        // A feed's time to live below 1 is replaced by the program's own RSS_TTL.
        const int32_t ttl = *feedTtl < 1 ? run.Settings().RSS_TTL : *feedTtl;
        if (ttl != current.TTL) {
            // Only the difference is applied, as minutes times 60: a TTL of 60 and a feed value of
            // 90 move the time 1800 later, a feed value of 15 moves it 2700 earlier. The sum is
            // made in 64 bits and then clamped, so it cannot overflow.
            const int64_t moved =
                int64_t{current.NextDownloadTime} + (int64_t{ttl} - current.TTL) * 60;
            current.NextDownloadTime = static_cast<int32_t>(std::clamp<int64_t>(
                moved, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        }
    }

    // Three cases: no opening tag clears the bit, a readable element stores its text and sets the
    // bit, and an opening tag without a readable element changes neither.
    if (text.find(kChangesOpen) == std::string::npos) {
        current.HandlingType &= ~kHandlingChangeSite;
    } else if (const std::optional<std::string> site =
                   ElementText(text, kChangesOpen, kChangesClose)) {
        UpdateVariable(current.Variables, engine_text::kChangeSiteVariable, *site);
        run.Sync([&] { run.dm.SaveVariables(current.id, current.Variables); });
        current.HandlingType |= kHandlingChangeSite;
    }
    if (text.find("<cloud") != std::string::npos) {
        current.HandlingType |= kHandlingCloud;
    } else {
        current.HandlingType &= ~kHandlingCloud;
    }

    const std::string path = run.ConfinePath(run.SubPath(name));
    std::string old;
    if (FileExists(path)) {
        const DayNumber contentDay = run.ContentDay();
        const bool committed = run.CommitIfHolds(current.id, contentDay, contentDay);
        std::optional<int32_t> viewed;
        // When nothing was committed and the run's own recorded item is for this day, its viewed
        // value is used; otherwise the stored row is asked. No value means the item was never
        // recorded.
        if (!committed && run.recordedFeedItem && run.recordedFeedItem->contentDay == contentDay) {
            viewed = run.recordedFeedItem->viewed;
        } else {
            run.Sync([&] { viewed = run.dm.GetRetrievedViewed(current.id, contentDay); });
        }
        const bool recorded = viewed.has_value();
        if (viewed) run.state.FeedViewed = *viewed;
        // A file whose item was never recorded (the program ended between
        // writing it and storing its row) does not count as the feed seen.
        if (recorded && !ReadWholeFile(path, old)) throw RoutineFailure("cannot read " + path);
    }
    // With no file, or one never recorded, the old text is empty, so any feed with text counts as
    // changed. On equal text FeedViewed keeps the value found above.
    if (text == old) return Variant(int32_t{0});
    // Changed content has not been seen yet, whatever was recorded for the old text.
    run.state.FeedViewed = 0;
    run.buffer = std::move(text);
    return Variant(int32_t{1});
}

Variant UpgradeRssRoutine(ScriptRun& run, TCInterp& in) {
    ReadArgs<0>(in);
    std::string text(BufferText(run.buffer));
    UpgradeRssNamespace(text);
    run.buffer = std::move(text);
    return Variant(int32_t{0});
}

Variant RssCheckChangesRoutine(ScriptRun&, TCInterp& in) {
    ReadArgs<2>(in);
    return Variant(int32_t{0});
}

}  // namespace

void BindRssRoutines(BuiltinTable& table, ScriptRun& run) {
    BindRoutine(table, run, "rss_parse", RssParseRoutine);
    BindRoutine(table, run, "upgrade_rss", UpgradeRssRoutine);
    BindRoutine(table, run, "rss_check_changes", RssCheckChangesRoutine);
}

}  // namespace pw
