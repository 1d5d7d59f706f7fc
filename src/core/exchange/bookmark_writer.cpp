// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/exchange/bookmark_writer.h"

#include <exception>

#include "core/app/error_log.h"
#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/exchange/export_file.h"
#include "core/exchange/texts.h"
#include "core/storage/tdm.h"

namespace pw {

namespace {

// Turns stored bookmarks into the text of a bookmark file and writes it out. BookmarkRecord builds
// one record from elements, BookmarkFileText joins the records between the fixed start and end of
// the file, and ExportBookmarks hands that text to WriteExportFile. Values are inserted here as
// they come, so text fields must pass through EscapeBookmarkText first; numbers need no escaping.
void AppendElement(std::string& out, std::string_view name, std::string_view value) {
    out += '<';
    out += name;
    out += '>';
    out += value;
    out += "</";
    out += name;
    out += '>';
}

void AppendNumber(std::string& out, std::string_view name, int32_t value) {
    AppendElement(out, name, std::to_string(value));
}

}  // namespace

std::string EscapeBookmarkText(std::string_view text) {
    return EscapeMarkup(text);
}

// The element names must match those TImportPWBookmarks::DataTag compares with, or the reader
// counts them as unknown. Neither the id nor the subscription is written, so the reader treats the
// record as one without an id.
std::string BookmarkRecord(const Content_Info& info, const std::string& groupName) {
    std::string out = "<CONTENT>";
    AppendElement(out, "TITLE", EscapeBookmarkText(info.Title));
    AppendElement(out, "AUTHOR", EscapeBookmarkText(info.Author));
    AppendNumber(out, "ARCHIVEDAYS", info.ArchiveDays);
    AppendNumber(out, "OFFSETDAYS", info.OffsetDays);
    AppendNumber(out, "FEATUREDAYS", info.FeaturesDays);
    AppendNumber(out, "HANDLINGTYPE", info.HandlingType);
    AppendNumber(out, "FILETYPE", info.FileType);
    AppendNumber(out, "ROUTINES", info.Routines);
    // The group travels by name, which the reader looks up or adds when its ImportGroupNames
    // setting is on.
    AppendElement(out, "GROUP", EscapeBookmarkText(groupName));
    AppendElement(out, "VARIABLES", EscapeBookmarkText(FormatVariables(info.Variables)));
    AppendElement(out, "SCRIPT", EscapeBookmarkText(info.Scripts));
    out += "</CONTENT>";
    return out;
}

std::string BookmarkFileText(TDM& dm, const std::vector<int32_t>& ids, BookmarkExportResult* counts,
                             const ExportStatusFn& status) {
    BookmarkExportResult local;
    // Lets the loop count without testing for null; a caller's counts are added to, not reset.
    BookmarkExportResult& c = counts ? *counts : local;
    std::string out = exchange_text::kBookmarkFileStart;
    for (int32_t id : ids) {
        // Distributed bookmarks belong to their publisher: they travel only
        // from there.
        if (id >= kFirstDistributedId) {
            ++c.skipped;
            continue;
        }
        const std::optional<Content_Info> found = dm.LoadContent(id);
        // An id without a row is counted as skipped and the export goes on.
        if (!found) {
            ++c.skipped;
            continue;
        }
        const Content_Info& info = *found;
        if (status) status(exchange_text::kExportingItemPrefix + info.Title);
        out += BookmarkRecord(info, dm.GroupName(info.Group));
        ++c.exported;
        if (status) status(exchange_text::kExportingText);
    }
    out += exchange_text::kBookmarkFileEnd;
    return out;
}

BookmarkExportResult ExportBookmarks(TDM& dm, const std::vector<int32_t>& ids,
                                     const std::string& path, const ExportStatusFn& status) {
    // The lambda both returns the file's text and fills the counts of the result it is given.
    return WriteExportFile<BookmarkExportResult>(
        path, "Export", "bookmark file",
        [&](BookmarkExportResult& result) { return BookmarkFileText(dm, ids, &result, status); });
}

}  // namespace pw
