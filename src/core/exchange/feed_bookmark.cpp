// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/exchange/feed_bookmark.h"

#include "core/library/script_calls.h"

namespace pw {

// Only builds the record in memory; storing it is left to the caller. Group 1 is a default:
// ImportOpml overwrites it with the group it resolved from the outline nesting before it saves.
// The script text comes whole from BuildDownloadRssCall.
Content_Info NewFeedBookmark(const std::string& title, const std::string& url, DayNumber today) {
    Content_Info info;
    info.Scripts = BuildDownloadRssCall(url);
    info.Variables.clear();
    info.Title = title;
    info.Author.clear();
    info.Group = 1;
    info.Subscribed = 1;
    info.LastCounter = 0;
    info.LastDownloaded = today - 1;
    info.LastDownloadTime = 0;
    info.NextDownloadDate = today - 1;  // due at once
    info.NextDownloadTime = 0;
    info.ArchiveDays = 0;
    info.OffsetDays = 0;
    info.FeaturesDays = 127;  // all seven days
    info.HandlingType = 0;
    info.FileType = 2;
    info.Routines = 0;
    info.id = 0;  // a new row
    return info;
}

}  // namespace pw
