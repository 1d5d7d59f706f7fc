#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/storage/content_info.h"

namespace pw {

class TDM;

// A bookmark the user may look at but not change: marked protected in its
// FileType, or one of the distributed bookmarks.
bool IsProtectedBookmark(const Content_Info& info);
// Whether the edit dialog offers Save: for unprotected bookmarks, and always
// in developer mode.
bool EditSaveOffered(const Content_Info& info, bool developer);

// What the edit dialog's controls hold, as typed.
struct EditFeatureValues {
    std::string title;
    std::string author;
    std::string archiveDays;
    std::string offsetDays;
    std::string counter;
    std::string script;
    int32_t featuresDays = 0;
    // The user typed in the counter field: its number is stored even when
    // it equals the loaded one and a run advanced the row meanwhile.
    bool counterTyped = false;
    // The feed's own refresh interval in minutes (its TTL variable); empty:
    // the setting RSS_TTL (or the feed's <TTL>) decides.
    std::string refreshMinutes;
};

// The control texts for a loaded bookmark.
EditFeatureValues EditValuesFor(const Content_Info& info);

// The <TTL> the feed gave when it was last saved (the day LastDownloaded's
// item, a path relative to `homeFolder` read there); nothing when it gave
// none or there is no such item.
std::optional<int32_t> StoredFeedTtl(TDM& dm, const Content_Info& info,
                                     const std::string& homeFolder);

// Writes the edited values over `row` (the row as stored now) and leaves
// every other field alone. Archive and offset days that are not decimal
// integers become 14 and 0. The counter is written only when the user typed
// a decimal integer there (or changed its text to one), so a counter that a
// download run advanced meanwhile is not put back by an untouched field.
// Weekday bits above the eight the dialog shows stay as loaded. A changed
// refresh interval sets the TTL variable (a whole number above 0) or
// removes it (empty); anything else keeps the loaded variables.
void ApplyEditValues(const EditFeatureValues& edited, const Content_Info& loaded,
                     Content_Info& row);

// The script to store after the user edited it. `shown` is what the editor
// showed for `stored` (every line end a bare LF), `edited` what it holds
// now. The parts the user did not touch keep their bytes, also a CR LF or a
// LF inside a string; the line ends the user typed take the script's own
// convention (CR LF when most of its line ends are CR LF).
std::string MergeEditedScript(const std::string& stored, const std::string& shown,
                              const std::string& edited);

enum class EditSaveOutcome {
    Refused,  // protected by its FileType: nothing written, the dialog stays
    Saved,    // written; `saved` holds the stored record
    Gone      // the local bookmark was deleted meanwhile: nothing written
};

// The dialog's Save: reads the row again just before writing, so that the
// download state a run stored while the dialog was open survives. A
// distributed bookmark that disappeared is added again under its id from the
// loaded record with the edited values.
EditSaveOutcome SaveEditedFeature(TDM& dm, const Content_Info& loaded,
                                  const EditFeatureValues& edited, Content_Info* saved = nullptr);

}  // namespace pw
