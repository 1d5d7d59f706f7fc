// The image extension exchange and the program's own downloads:
// exchange_extension, get_pw_update, pw_support.
#include "core/base/paths.h"
#include "core/engine/builtin_args.h"
#include "core/engine/processor.h"
#include "core/engine/routine_rules.h"
#include "core/engine/texts.h"
#include "core/engine/substitution.h"

namespace pw {

Variant TProcessor::ExchangeExtensionRoutine(TCInterp& in) {
    const auto args = ReadArgs<1>(in);
    return Variant(ExchangeExtension(Sub(args[0].AsText()), run_.TriedExtensions));
}

Variant TProcessor::GetPwUpdate(TCInterp& in) {
    const auto args = ReadArgs<2>(in);
    const std::string address = Sub(args[0].AsText());
    const std::string version = args[1].AsText();

    scriptsReturn_ = 0;
    const std::string target =
        ConfinePath(home_ + engine_text::kUpdatesFolder + engine_text::kUpdatePrefix + version +
                    engine_text::kUpdateSuffix);
    if (!ForceFolders(target)) throw RoutineFailure("cannot create the folder of " + target);
    const int32_t result = FileExists(target) || FetchToFile(address, target) ? 1 : 0;
    // For the owner, who checks and starts the installer.
    scriptContent_.Author = target;
    scriptsReturn_ = result;
    return Variant(int32_t{0});
}

Variant TProcessor::PwSupport(TCInterp& in) {
    const auto args = ReadArgs<2>(in);
    const std::string name = Sub(args[0].AsText());
    const int32_t place = args[1].AsInteger();
    if (name.empty()) return Variant(int32_t{1});

    const std::string folder =
        FullFolder(home_, place == 1 ? settings_.TemplatePathName : settings_.SupportPathName);
    const std::string path = ConfinePath(folder + name);
    if (FileExists(path)) return Variant(int32_t{1});
    const std::string url = settings_.FeatureServer + engine_text::kSupportServerPath + name;
    return Variant(int32_t{FetchToFile(url, path) ? 1 : 0});
}

}  // namespace pw
