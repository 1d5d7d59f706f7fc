/*
 * Turns a typed age into a usable day count, then deletes the retrieved rows that a cut-off day
 * selects for each bookmark, with their files.
 */
#include "core/run/disk_cleanup.h"

#include <unistd.h>

#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/storage/tdm.h"

namespace pw {

int CleanupDays(const std::string& text, bool& corrected) {
    int days = ParseInt(text, 0);
    corrected = days <= 0;
    return corrected ? 1 : days;
}

CleanupResult DiskCleanup(TDM& dm, const std::vector<int32_t>& bookmarkIds, int days, DayNumber today) {
    CleanupResult result;
    if (days <= 0) return result;
    // With today at 1000 and days at 30, the cut-off is 970.
    const DayNumber cutOff = today - days;
    for (int32_t id : bookmarkIds) {
        for (const CleanupItem& item : dm.DiskCleanupRetrievedList(id, cutOff)) {
            dm.DeleteRetrieved(item.id);
            ++result.rowsDeleted;
            // The row is already gone here, so a missing or undeletable file only leaves
            // filesDeleted lower.
            if (!item.File.empty() && FileExists(SlashPath(item.File)) && ::unlink(SlashPath(item.File).c_str()) == 0)
                ++result.filesDeleted;
        }
    }
    return result;
}

}  // namespace pw
