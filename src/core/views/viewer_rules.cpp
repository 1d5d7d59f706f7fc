#include "core/views/viewer_rules.h"

#include <sys/stat.h>

#include <filesystem>

#include "core/base/paths.h"
#include "core/base/text.h"

namespace pw {

const char* const kFilterTransitions[3] = {
    "<META http-equiv=\"Page-Enter\" "
    "CONTENT=\"progid:DXImageTransform.Microsoft.Fade(Overlap=.75)\" />",
    "<META http-equiv=\"Page-Enter\" "
    "CONTENT=\"progid:DXImageTransform.Microsoft.RandomDissolve(Duration=.5)\" />",
    "<META http-equiv=\"Page-Enter\" "
    "CONTENT=\"progid:DXImageTransform.Microsoft.GradientWipe(GradientSize=0.25,wipestyle=0,motion="
    "forward)\" />",
};

std::vector<std::string> DiscoverTemplates(const std::string& templateFolder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(templateFolder, ec)) {
        std::error_code statError;
        if (!entry.is_regular_file(statError)) continue;
        const std::string file = entry.path().filename().string();
        if (file.size() < 4 || !EqualsNoCase(file.substr(file.size() - 4), ".xsl")) continue;
        names.push_back(file.substr(0, file.rfind('.')));
    }
    return names;
}

int SelectTemplate(const std::vector<std::string>& names, const std::string& templateName) {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == templateName) return static_cast<int>(i);
    return names.empty() ? -1 : 0;
}

std::string TemplateFolder(const std::string& homeFolder, const std::string& templatePathName) {
    const std::string path = SlashPath(templatePathName);
    return WithTrailingSlash(IsAbsolutePath(path) ? path : JoinPath(homeFolder, path));
}

std::string ViewerOutputText(const std::string& output, const std::string& templateFile,
                             int filter) {
    std::string text = ReplaceAllNoCase(output, "%DEFAULT_RSS%", templateFile);
    text = ReplaceAllNoCase(text, "%URL_DEFAULT_RSS%", "FILE://" + SlashPath(templateFile));
    if (filter == 0) {
        text = ReplaceAllNoCase(text, "%FILTER%", "");
    } else if (filter >= 1 && filter <= 3) {
        text = ReplaceAllNoCase(text, "%FILTER%", kFilterTransitions[filter - 1]);
    }
    return text;
}

NavigationDecision DecideNavigation(const std::string& address, const std::string& homeFolder) {
    NavigationDecision d;
    if (address.rfind("res://", 0) == 0) return d;
    if (address.rfind("int://", 0) == 0) {
        d.kind = NavigationDecision::Internal;
        for (const char* command : {"ANR", "ANB", "WN", "QUIT", "CONTINUE"}) {
            if (address.rfind(std::string("int://") + command, 0) == 0) {
                d.command = command;
                break;
            }
        }
        return d;
    }
    if (ToLowerAscii(address).find(ToLowerAscii(homeFolder)) == std::string::npos)
        d.kind = NavigationDecision::OpenOutside;
    return d;
}

}  // namespace pw
