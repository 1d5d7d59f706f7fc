// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/storage/content_info.h"

namespace pw {

class TDM;

// "&" -> "&amp;", then ">" -> "&gt;", then "<" -> "&lt;". Quotes stay as they are.
std::string EscapeBookmarkText(std::string_view text);

// One <CONTENT>...</CONTENT> record of a bookmark file, with the given group
// name (empty when the bookmark's group does not exist). Never carries an ID.
std::string BookmarkRecord(const Content_Info& info, const std::string& groupName);

struct BookmarkExportResult {
    bool saved = false;    // the file was written in full
    int32_t exported = 0;  // records written
    int32_t skipped = 0;   // distributed bookmarks and ids no longer present
};

// Shows a progress text (the export dialog's status window).
using ExportStatusFn = std::function<void(const std::string& text)>;

// The whole text of a bookmark file holding the bookmarks `ids`, in the given
// order. Distributed bookmarks (ids from kFirstDistributedId up) are never
// written; ids that no longer exist are left out. `exported` and `skipped`
// count them.
std::string BookmarkFileText(TDM& dm, const std::vector<int32_t>& ids,
                             BookmarkExportResult* counts = nullptr,
                             const ExportStatusFn& status = {});

// Writes the bookmark file to `path`, replacing any file there. The bytes go
// to a temporary file beside the target that is renamed over it, so a failed
// export leaves the former file untouched. Failures raised by the database
// and a file that cannot be written give saved = false and a log line.
BookmarkExportResult ExportBookmarks(TDM& dm, const std::vector<int32_t>& ids,
                                     const std::string& path, const ExportStatusFn& status = {});

}  // namespace pw
