// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/exchange/bookmark_import.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/app/error_log.h"
#include "core/app/global_startup.h"
#include "core/base/paths.h"
#include "core/exchange/texts.h"
#include "core/storage/tdm.h"

namespace pw {

namespace {

// Brings bookmark files into the database and words the outcome for the user. ImportBookmarkFile
// drives the reader, then fills one BookmarkImportResult from its counts and arrived ids.
// ImportProblemText turns those counts into the complaint, while ImportArrivalText words the
// groups and waiting ids that NoteArrivals gathered. RunStartupImports repeats this for each given
// path and finally for the update file, whose deletion depends on the result's read and error
// fields.
std::string Records(int32_t n) {
    return std::to_string(n) + (n == 1 ? " record" : " records");
}

std::string Bookmarks(size_t n) {
    return std::to_string(n) + (n == 1 ? " bookmark" : " bookmarks");
}

// Where the arrived bookmarks are now, and which of them wait for a
// subscription.
void NoteArrivals(TDM& dm, const std::vector<int32_t>& ids, BookmarkImportResult& result) {
    for (int32_t id : ids) {
        const std::optional<Content_Info> row = dm.LoadContent(id);
        // An id whose row cannot be loaded counts in no group and is not offered for subscribing.
        if (!row) continue;
        auto group = std::find_if(result.groups.begin(), result.groups.end(),
                                  [&](const ImportedGroup& g) { return g.id == row->Group; });
        if (group == result.groups.end()) {
            result.groups.push_back({row->Group, dm.GroupName(row->Group), 0});
            // push_back may move the vector's storage, so the iterator is taken anew before the
            // count below goes through it.
            group = result.groups.end() - 1;
        }
        ++group->bookmarks;
        if (row->Subscribed == 0) result.unsubscribed.push_back(id);
    }
}

}  // namespace

std::string ImportProblemText(const BookmarkImportCounts& c, int32_t parseErrors) {
    // Without an accepted start tag no record was read, so one sentence covers the whole file and
    // the counts of single records are not listed.
    if (!c.fileTag) {
        return c.newerVersions > 0 ? exchange_text::kImportNewerFormat
                                   : exchange_text::kImportNotABookmarkFile;
    }
    std::vector<std::string> reasons;
    auto reason = [&reasons](int32_t n, const char* why) {
        if (n > 0) reasons.push_back(std::to_string(n) + " " + why);
    };
    reason(c.dropped, exchange_text::kSkippedWithoutTitleOrScript);
    reason(c.unfinished, exchange_text::kSkippedUnfinished);
    reason(c.damaged, exchange_text::kSkippedDamaged);
    reason(c.outside, exchange_text::kSkippedOutside);
    // The four counts behind the reasons, so the total in front of the bracket equals the sum of
    // the numbers inside it.
    const int32_t skipped = c.dropped + c.unfinished + c.damaged + c.outside;
    // Every misplaced end tag damaged a record; the other parse errors are
    // unknown elements, whose records were kept without them.
    const int32_t unknown = parseErrors - c.damaged;
    std::string text;
    if (skipped > 0) {
        // For example, dropped 1, damaged 2 and parseErrors 3 give "3 records skipped (" with the
        // reasons for 1 and 2, and then, after "; ", the 1 unknown element that remains from 3 -
        // 2.
        text = Records(skipped) + " skipped (";
        for (size_t i = 0; i < reasons.size(); ++i) text += (i ? ", " : "") + reasons[i];
        text += ")";
    }
    if (unknown > 0) {
        if (!text.empty()) text += "; ";
        text += std::to_string(unknown) + exchange_text::kUnknownElements;
    }
    return text;
}

BookmarkImportResult ImportBookmarkFile(TDM& dm, const std::string& path, Questions* questions,
                                        const ImportStatusFn& status) {
    BookmarkImportResult result;
    result.path = path;
    if (!FileExists(path)) return result;
    result.found = true;
    std::error_code sizeError;
    // On failure file_size returns the largest possible value, which would pass for an oversized
    // file; the check of sizeError sends such a file on to LoadFromFile instead.
    if (std::filesystem::file_size(path, sizeError) > exchange_text::kMaxBookmarkFileBytes &&
        !sizeError) {
        // Set although nothing was parsed: with read true and error empty, RunStartupImports
        // deletes an oversized update file as it does an imported one.
        result.read = true;
        result.nothingRead = true;
        result.problem = exchange_text::kImportTooLarge;
        LogLineTo("The bookmark file " + path + ": " + result.problem, kLogError, PW_HERE);
        return result;
    }
    if (status) status(exchange_text::kImportingText);

    TImportPWBookmarks importer(dm, questions);
    // A failed load leaves found true and read false, so the caller still gets a result, and an
    // update file stays on disk.
    if (!importer.LoadFromFile(path)) {
        LogLineTo("Could not read the bookmark file " + path, kLogError, PW_HERE);
        return result;
    }
    result.read = true;
    importer.Parse();
    // Has to come after Parse and before the counts are taken. It counts a record left open as
    // unfinished, and moves a broken last end tag from damaged to unfinished while lowering the
    // parse errors too, which keeps the subtraction in ImportProblemText right.
    importer.EndOfText();
    result.counts = importer.Counts();
    result.parseErrors = importer.XML_Parse_Errors();
    result.error = importer.SaveError();
    result.problem = ImportProblemText(result.counts, result.parseErrors);
    // The records are saved by now, so a failure here costs only part of the arrival list and is
    // logged without failing the import.
    try {
        NoteArrivals(dm, importer.ArrivedIds(), result);
    } catch (const std::exception& e) {
        LogLineTo(std::string("Could not list the imported bookmarks: ") + e.what(), kLogError,
                  PW_HERE);
    }
    const BookmarkImportCounts& c = result.counts;
    // Skipped records count as read, since they were complete and only their title was already
    // here. A database failure is excluded because it is reported through error.
    result.nothingRead =
        !result.problem.empty() && c.added + c.updated + c.skipped == 0 && result.error.empty();
    if (!result.problem.empty()) {
        LogLineTo("The bookmark file " + path + ": " + result.problem, kLogError, PW_HERE);
    }
    return result;
}

std::string ImportArrivalText(const BookmarkImportResult& r) {
    size_t total = 0;
    for (const ImportedGroup& g : r.groups) total += static_cast<size_t>(g.bookmarks);
    if (total == 0) return {};
    std::string text = Bookmarks(total) + " arrived: ";
    for (size_t i = 0; i < r.groups.size(); ++i) {
        const ImportedGroup& g = r.groups[i];
        // A group without a name appears by its number, such as "group 7".
        text += (i ? ", " : "") + std::to_string(g.bookmarks) + " in " +
                (g.name.empty() ? "group " + std::to_string(g.id) : g.name);
    }
    text += ".";
    // NoteArrivals adds to a group's count before it lists an id as unsubscribed, so waiting never
    // exceeds total. With total 3 and waiting 1 the text reads "1 of them is not subscribed yet"
    // and ends by asking about "it".
    const size_t waiting = r.unsubscribed.size();
    if (waiting == 0) return text + " They are subscribed already.";
    if (waiting == total)
        text += total == 1 ? " It is not subscribed yet, so Start Download does not fetch it."
                           : " They are not subscribed yet, so Start Download does not fetch them.";
    else
        text += " " + std::to_string(waiting) + " of them " + (waiting == 1 ? "is" : "are") +
                " not subscribed yet, so Start Download does not fetch " +
                (waiting == 1 ? "it." : "them.");
    return text + (waiting == 1 ? " Subscribe to it now?" : " Subscribe to them now?");
}

void SubscribeImported(TDM& dm, const std::vector<int32_t>& ids) {
    for (int32_t id : ids) dm.SetSubscribed(id, 1);
}

std::vector<BookmarkImportResult> RunStartupImports(TDM& dm,
                                                    const std::vector<std::string>& importPaths,
                                                    const std::string& homeFolder,
                                                    Questions* questions,
                                                    const ImportStatusFn& status) {
    std::vector<BookmarkImportResult> results;
    for (const std::string& path : importPaths) {
        BookmarkImportResult r = ImportBookmarkFile(dm, path, questions, status);
        if (r.found) results.push_back(std::move(r));
    }

    std::string update = JoinPath(homeFolder, exchange_text::kUpdateBookmarkFile);
    BookmarkImportResult r = ImportBookmarkFile(dm, update, questions, status);
    if (!r.found) return results;
    // The order of the tests matters: remove runs only for a file that was read without a database
    // failure. Skipped records do not keep the file, since they set problem and not error.
    if (r.read && r.error.empty() && std::remove(update.c_str()) != 0) {
        LogLineTo("Could not delete " + update + ": " + std::strerror(errno), kLogError, PW_HERE);
    }
    results.push_back(std::move(r));
    return results;
}

std::vector<BookmarkImportResult> RunStartupImports(TDM& dm, Questions* questions,
                                                    const ImportStatusFn& status) {
    const GlobalStartupStruct& startup = TheStartup();
    return RunStartupImports(dm, startup.ImportPaths, startup.AppFolder, questions, status);
}

}  // namespace pw
