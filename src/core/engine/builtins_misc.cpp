// SPDX-License-Identifier: GPL-3.0-or-later
// The image extension exchange and the program's own downloads:
// exchange_extension, get_pw_update, pw_support.
#include "core/base/paths.h"
#include "core/engine/builtin_args.h"
#include "core/engine/builtins.h"
#include "core/engine/path_confinement.h"
#include "core/engine/routine_rules.h"
#include "core/engine/script_run.h"
#include "core/engine/substitution.h"
#include "core/engine/texts.h"

namespace pw {

namespace {

// Swaps the extension of an image address and fetches files for the program itself. Both download
// routines build a target path from the home folder, check it, and skip the network when the file
// is already there. They report differently: pw_support answers 1 or 0 directly, while
// get_pw_update answers 0 and leaves its result in run.words.scriptsReturn.
Variant ExchangeExtensionRoutine(ScriptRun& run, TCInterp& in) {
    const auto args = ReadArgs<1>(in);
    return Variant(ExchangeExtension(run.Sub(args[0].AsText()), run.state.TriedExtensions));
}

Variant GetPwUpdateRoutine(ScriptRun& run, TCInterp& in) {
    const auto args = ReadArgs<2>(in);
    const std::string address = run.Sub(args[0].AsText());
    const std::string version = args[1].AsText();

    // Cleared before the checks below, which can throw, so a refused path does not leave an
    // earlier success standing.
    run.words.scriptsReturn = 0;
    // The version text comes from the script: the installer stays in Updates/.
    const std::string folder = run.places.homeFolder + engine_text::kUpdatesFolder;
    const std::string target = NormalizePath(folder + engine_text::kUpdatePrefix +
                                             SlashPath(version) + engine_text::kUpdateSuffix);
    // Being inside the folder is not enough: a version such as "a/b" would put the file in a
    // subfolder, so the file's own folder must also equal Updates.
    if (!PathIsInside(target, folder) || ExtractFilePath(target) != folder)
        throw RoutineFailure(engine_text::kPathRefused + target);
    if (!ForceFolders(target)) throw RoutineFailure("cannot create the folder of " + target);
    // A file already present counts as success without a fetch.
    const int32_t result = FileExists(target) || run.FetchToFile(address, target) ? 1 : 0;
    // For the owner, who checks and starts the installer.
    run.scriptContent.Author = target;
    run.words.scriptsReturn = result;
    return Variant(int32_t{0});
}

Variant PwSupportRoutine(ScriptRun& run, TCInterp& in) {
    const auto args = ReadArgs<2>(in);
    const std::string name = run.SubPath(args[0].AsText());
    const int32_t place = args[1].AsInteger();
    // With no name there is nothing to fetch, which counts as success.
    if (name.empty()) return Variant(int32_t{1});

    const GlobalSettings& settings = run.Settings();
    // Place 1 means the template folder; every other value means the support folder.
    const std::string folder = FullFolder(
        run.places.homeFolder, place == 1 ? settings.TemplatePathName : settings.SupportPathName);
    const std::string path = run.ConfinePath(folder + name);
    if (FileExists(path)) return Variant(int32_t{1});
    const std::string url = settings.FeatureServer + engine_text::kSupportServerPath + name;
    return Variant(int32_t{run.FetchToFile(url, path) ? 1 : 0});
}

}  // namespace

void BindMiscRoutines(BuiltinTable& table, ScriptRun& run) {
    BindRoutine(table, run, "exchange_extension", ExchangeExtensionRoutine);
    BindRoutine(table, run, "get_pw_update", GetPwUpdateRoutine);
    BindRoutine(table, run, "pw_support", PwSupportRoutine);
}

}  // namespace pw
