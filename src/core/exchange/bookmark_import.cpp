#include "core/exchange/bookmark_import.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/app/error_log.h"
#include "core/app/global_startup.h"
#include "core/base/paths.h"
#include "core/exchange/texts.h"

namespace pw {

BookmarkImportResult ImportBookmarkFile(TDM& dm, const std::string& path, Questions* questions,
                                        const ImportStatusFn& status) {
    BookmarkImportResult result;
    result.path = path;
    if (!FileExists(path)) return result;
    result.found = true;
    if (status) status(exchange_text::kImportingText);

    TImportPWBookmarks importer(dm, questions);
    if (!importer.LoadFromFile(path)) {
        LogLineTo("Could not read the bookmark file " + path, kLogError, PW_HERE);
        return result;
    }
    result.read = true;
    importer.Parse();
    result.counts = importer.Counts();
    result.parseErrors = importer.XML_Parse_Errors();
    result.error = importer.SaveError();
    if (result.parseErrors > 0) {
        LogLineTo("The bookmark file " + path + " has " + std::to_string(result.parseErrors) +
                      " misplaced or unknown elements",
                  kLogDebug, PW_HERE);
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
