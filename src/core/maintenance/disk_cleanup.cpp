// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/maintenance/disk_cleanup.h"

#include <unistd.h>

#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/storage/tdm.h"

namespace pw {

// Deletes the retrieved items of the given bookmarks that the database lists for a cut-off day,
// along with their files, and reports the counts. The number of days is first read from text,
// where a result of zero or less becomes 1 and is flagged as corrected. The lists are collected
// before the first deletion, then worked off row by row.
int CleanupDays(const std::string& text, bool& corrected) {
    int days = ParseInt(text, 0);
    corrected = days <= 0;
    return corrected ? 1 : days;
}

CleanupResult DiskCleanup(TDM& dm, const std::vector<int32_t>& bookmarkIds, int days,
                          DayNumber today, const CleanupProgress& progress) {
    CleanupResult result;
    // Zero or less would move the cut-off to today or later, so nothing is deleted and progress is
    // not called.
    if (days <= 0) return result;
    const DayNumber cutOff = today - days;
    // Every list is read first so that the progress knows the whole count;
    // the lists of different bookmarks never share a row.
    std::vector<std::vector<CleanupItem>> lists;
    int total = 0;
    for (int32_t id : bookmarkIds) {
        lists.push_back(dm.DiskCleanupRetrievedList(id, cutOff));
        total += static_cast<int>(lists.back().size());
    }
    // The total can be 0 here, so the callback must not divide by it.
    if (progress) progress(0, total);
    for (const std::vector<CleanupItem>& list : lists) {
        for (const CleanupItem& item : list) {
            // The row goes first and is counted even if its file is absent or cannot be unlinked.
            dm.DeleteRetrieved(item.id);
            ++result.rowsDeleted;
            if (!item.File.empty() && FileExists(SlashPath(item.File)) &&
                ::unlink(SlashPath(item.File).c_str()) == 0)
                ++result.filesDeleted;
            if (progress) progress(result.rowsDeleted, total);
        }
    }
    return result;
}

std::string CleanupSummaryText(const CleanupResult& result) {
    return "Deleted " + std::to_string(result.rowsDeleted) + " items and " +
           std::to_string(result.filesDeleted) + " files.";
}

}  // namespace pw
