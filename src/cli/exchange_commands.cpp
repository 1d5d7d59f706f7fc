// SPDX-License-Identifier: GPL-3.0-or-later
// pagewren-cli import, export and show.
#include <iostream>

#include "cli/commands.h"
#include "core/app/message_box.h"
#include "core/base/paths.h"
#include "core/exchange/bookmark_import.h"
#include "core/exchange/bookmark_writer.h"
#include "core/exchange/opml.h"
#include "core/views/viewer_rules.h"

namespace pw::cli {

// Each file is handled by itself: a failure is reported and counted, and the next file still runs.
// With three files of which one cannot be read, the other two are imported and the exit code is 1.
int ImportCommand(Context& context, Args& args) {
    std::vector<std::string> files = args.Rest();
    if (files.empty()) throw UsageError{"import takes one or more bookmark files"};
    // Stands in for the message boxes: questions raised by the import get their default answers
    // and are collected in asked.
    DefaultAnswers answers;
    int failed = 0;
    for (const std::string& file : files) {
        // OPML lists are told apart first, because they have their own importer and result type.
        if (IsOpmlFile(context.UserPath(file))) {
            OpmlImportResult r = ImportOpmlFile(context.Dm(), context.UserPath(file));
            if (!r.read || !r.error.empty()) {
                std::cerr << "pagewren-cli: " << file << ": " << r.error << "\n";
                ++failed;
                continue;
            }
            std::cout << file << ": " << r.added << " added, " << r.duplicates
                      << " already present\n";
            // Skipped outlines are only a notice; the file still counts as imported.
            if (r.unusable > 0)
                std::cerr << file << ": " << r.unusable
                          << " outlines skipped: their address is not http or https\n";
            continue;
        }
        BookmarkImportResult r = ImportBookmarkFile(context.Dm(), context.UserPath(file), &answers);
        for (const auto& q : answers.asked) std::cerr << file << ": " << q.text << "\n";
        // The same object serves all files, so without this the next file would repeat these
        // questions under its own name.
        answers.asked.clear();
        if (!r.found || !r.read) {
            std::cerr << "pagewren-cli: cannot read " << file << "\n";
            ++failed;
            continue;
        }
        // Printed before the error is looked at, since some bookmarks may have been added before
        // it occurred.
        std::cout << file << ": " << r.counts.added << " added\n";
        if (!r.error.empty()) {
            std::cerr << "pagewren-cli: " << file << ": " << r.error << "\n";
            ++failed;
        } else if (r.nothingRead) {
            std::cerr << "pagewren-cli: " << file << ": nothing could be read: " << r.problem
                      << "\n";
            ++failed;
        } else if (!r.problem.empty()) {
            // A problem beside usable content is a warning and does not change the exit code.
            std::cerr << file << ": " << r.problem << "\n";
        }
    }
    return failed ? 1 : 0;
}

int ExportCommand(Context& context, Args& args) {
    std::string opmlFile;
    // Option takes the target file along with --opml, so Rest must come back empty in this branch.
    // --all is allowed but changes nothing, as it is the default here.
    if (args.Option("--opml", opmlFile)) {
        // Without --id, every feed bookmark.
        const std::vector<std::string> idTexts = args.Options("--id");
        const bool all = args.Flag("--all");
        if (all && !idTexts.empty()) throw UsageError{"export takes --all or --id N, not both"};
        if (!args.Rest().empty()) throw UsageError{"export --opml takes no other file"};
        std::vector<int32_t> ids;
        if (idTexts.empty()) {
            for (const Content_Info& c : context.Dm().AllContent()) ids.push_back(c.id);
        } else {
            for (const auto& t : idTexts) ids.push_back(ParseIdArg(t));
            // Needed only for typed ids; those from AllContent were just read from the database.
            RequireBookmarks(context, ids);
        }
        OpmlExportResult r = ExportOpml(context.Dm(), ids, context.UserPath(opmlFile));
        if (!r.saved) throw CommandError{"cannot write " + opmlFile};
        std::cout << opmlFile << ": " << r.exported << " feeds exported\n";
        return 0;
    }
    // Has to run before Rest, which would refuse --all and --id as unknown options.
    const std::vector<int32_t> ids = ChosenBookmarks(context, args, "export");
    std::vector<std::string> rest = args.Rest();
    if (rest.size() != 1) throw UsageError{"export takes one target file"};
    // Checked before the export starts, so a wrong id does not leave a target file behind.
    RequireBookmarks(context, ids);
    BookmarkExportResult r = ExportBookmarks(context.Dm(), ids, context.UserPath(rest[0]));
    if (!r.saved) throw CommandError{"cannot write " + rest[0]};
    // The count comes from the writer and not from ids, because distributed bookmarks are left
    // out.
    std::cout << rest[0] << ": " << r.exported << " exported\n";
    return 0;
}

// Looks up the item, picks the template the settings name from those in the template folder, and
// prints the text the viewer would show.
int ShowCommand(Context& context, Args& args) {
    const bool markViewed = args.Flag("--mark-viewed");
    std::vector<std::string> rest = args.Rest();
    if (rest.size() != 1) throw UsageError{"show takes one item id"};
    const int32_t id = ParseIdArg(rest[0]);
    TDM& dm = context.Dm();
    const std::optional<RetrievedRow> found = dm.RetrievedById(id);
    if (!found) throw CommandError{"there is no item " + std::to_string(id)};
    const RetrievedRow& item = *found;
    const GlobalSettings& s = dm.Settings();
    const std::string folder = TemplateFolder(context.Home(), s.TemplatePathName);
    const std::vector<std::string> names = DiscoverTemplates(folder);
    const int chosen = SelectTemplate(names, s.TemplateName);
    // Template names carry no extension: folder "/h/T/" and name "plain" give "/h/T/plain.xsl". A
    // negative index means no template was selected, and the name part stays empty.
    const std::string templateFile =
        folder + (chosen >= 0 ? names[static_cast<size_t>(chosen)] : "") + ".xsl";
    std::cout << ViewerOutputText(item.Output, templateFile, s.Filter);
    // Done after the text has been built and written, so an exception on the way leaves the item
    // unviewed.
    if (markViewed) dm.MarkViewed(item.id, item.Content_Date);
    return 0;
}

}  // namespace pw::cli
