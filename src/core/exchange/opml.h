// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pw {

class TDM;

// The feed address of a feed bookmark's script: the text literal of its
// Download_RSS call. Empty when the script has none.
std::string FeedAddressOf(std::string_view script);

// Whether the file is an outline list of feeds (its root element is <opml>),
// so that an import can tell it from a bookmark file.
bool IsOpmlFile(const std::string& path);

struct OpmlImportResult {
    bool read = false;       // the file was a readable outline list
    std::string error;       // why not, or the database failure; nothing was added then
    int32_t added = 0;       // feed bookmarks made
    int32_t duplicates = 0;  // addresses already present, or given twice in the file
    int32_t unusable = 0;    // outlines whose address is not http or https
    int32_t groupsAdded = 0;
};

// Makes a feed bookmark for every outline with an xmlUrl: its title from
// `title`, else `text`, else the address; the nesting of outlines without an
// address becomes groups (an existing group of the same name under the same
// parent is used; feeds at the top go to group 1). All or nothing: a file
// that is not well-formed OPML, or a database failure, adds nothing. New
// bookmarks reach the tree through TDM::OnContentAdded.
OpmlImportResult ImportOpml(TDM& dm, std::string_view text);
OpmlImportResult ImportOpmlFile(TDM& dm, const std::string& path);

struct OpmlExportResult {
    bool saved = false;
    int32_t exported = 0;  // feeds written
    int32_t skipped = 0;   // chosen bookmarks that are no feeds, or no longer exist
};

// An OPML 2.0 document of the feed bookmarks among `ids`, each group an
// outline around its feeds, nested as the groups are. A feed's htmlUrl is
// the site its last saved feed file names (the RSS channel's <link>, the
// Atom feed's alternate link), when that is a web address.
std::string OpmlText(TDM& dm, const std::vector<int32_t>& ids, OpmlExportResult* counts = nullptr);
// Writes it to `path` through a temporary file renamed over the target, so a
// failure leaves a former file untouched. Failures give saved = false.
OpmlExportResult ExportOpml(TDM& dm, const std::vector<int32_t>& ids, const std::string& path);

}  // namespace pw
