// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/exchange/bookmark_reader.h"

namespace pw {

class Questions;
class TDM;

// The bookmarks an import brought into one group.
struct ImportedGroup {
    int32_t id = 0;
    std::string name;
    int32_t bookmarks = 0;
    bool operator==(const ImportedGroup&) const = default;
};

// What importing one bookmark file did, for the window or the CLI to show.
struct BookmarkImportResult {
    std::string path;
    bool found = false;  // a file was at the path
    bool read = false;   // and it could be read
    BookmarkImportCounts counts;
    int32_t parseErrors = 0;
    std::string error;  // the database failure that stopped the import
    // What of the file could not be read and why, for the user; empty when
    // every record was read.
    std::string problem;
    // The file had something wrong and not one record of it could be read.
    bool nothingRead = false;
    // The groups that received bookmarks, in the order they first did.
    std::vector<ImportedGroup> groups;
    // The arrived bookmarks that are not subscribed: a shared file's scripts
    // do not run until the user says so.
    std::vector<int32_t> unsubscribed;
};

// What the window says after an import that brought bookmarks, for example
// "2 bookmarks arrived: 1 in Comics, 1 in News. They are not subscribed
// yet, so Start Download does not fetch them. Subscribe to them now?";
// empty when none arrived.
std::string ImportArrivalText(const BookmarkImportResult& result);
// Subscribes the bookmarks `ImportArrivalText` offered.
void SubscribeImported(TDM& dm, const std::vector<int32_t>& ids);

// The `problem` text for what an import found; empty when nothing was wrong.
std::string ImportProblemText(const BookmarkImportCounts& counts, int32_t parseErrors);

// Shows a progress text (the status popup "Importing...").
using ImportStatusFn = std::function<void(const std::string& text)>;

// Imports one bookmark file. A missing file is ignored without a message
// (found = false). New bookmarks reach the tree through TDM::OnContentAdded;
// questions (a file of a newer format) go to `questions`.
BookmarkImportResult ImportBookmarkFile(TDM& dm, const std::string& path,
                                        Questions* questions = nullptr,
                                        const ImportStatusFn& status = {});

// The imports of a start: every "/i" path in order, then "update.pwb" in the
// home folder, which is deleted once imported (it stays when a database
// failure cut its import short, so the next start tries again). Returns one
// result per file that was found.
std::vector<BookmarkImportResult> RunStartupImports(TDM& dm,
                                                    const std::vector<std::string>& importPaths,
                                                    const std::string& homeFolder,
                                                    Questions* questions = nullptr,
                                                    const ImportStatusFn& status = {});
// The same with the "/i" paths and the home folder of TheStartup().
std::vector<BookmarkImportResult> RunStartupImports(TDM& dm, Questions* questions = nullptr,
                                                    const ImportStatusFn& status = {});

}  // namespace pw
