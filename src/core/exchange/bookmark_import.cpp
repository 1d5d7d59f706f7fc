#include "core/exchange/bookmark_import.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/app/error_log.h"
#include "core/app/global_startup.h"
#include "core/base/paths.h"
#include "core/exchange/texts.h"

namespace pw {

namespace {

std::string Records(int32_t n) {
    return std::to_string(n) + (n == 1 ? " record" : " records");
}

}  // namespace

std::string ImportProblemText(const BookmarkImportCounts& c, int32_t parseErrors) {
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
    const int32_t skipped = c.dropped + c.unfinished + c.damaged + c.outside;
    // Every misplaced end tag damaged a record; the other parse errors are
    // unknown elements, whose records were kept without them.
    const int32_t unknown = parseErrors - c.damaged;
    std::string text;
    if (skipped > 0) {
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
    if (std::filesystem::file_size(path, sizeError) > exchange_text::kMaxBookmarkFileBytes &&
        !sizeError) {
        result.read = true;
        result.nothingRead = true;
        result.problem = exchange_text::kImportTooLarge;
        LogLineTo("The bookmark file " + path + ": " + result.problem, kLogError, PW_HERE);
        return result;
    }
    if (status) status(exchange_text::kImportingText);

    TImportPWBookmarks importer(dm, questions);
    if (!importer.LoadFromFile(path)) {
        LogLineTo("Could not read the bookmark file " + path, kLogError, PW_HERE);
        return result;
    }
    result.read = true;
    importer.Parse();
    importer.EndOfText();
    result.counts = importer.Counts();
    result.parseErrors = importer.XML_Parse_Errors();
    result.error = importer.SaveError();
    result.problem = ImportProblemText(result.counts, result.parseErrors);
    const BookmarkImportCounts& c = result.counts;
    result.nothingRead =
        !result.problem.empty() && c.added + c.updated + c.skipped == 0 && result.error.empty();
    if (!result.problem.empty()) {
        LogLineTo("The bookmark file " + path + ": " + result.problem, kLogError, PW_HERE);
    }
    return result;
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
