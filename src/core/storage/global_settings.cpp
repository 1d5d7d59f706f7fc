#include "core/storage/global_settings.h"

#include "core/base/paths.h"

namespace pw {

std::string BuiltInFeatureServer() { return ServerSettingValue(PAGEWREN_SERVER_URL); }

std::string PathSettingValue(const std::string& text) {
    std::string path = SlashPath(text);
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

std::string ServerSettingValue(const std::string& text) {
    std::string address = text;
    if (!address.empty() && address.back() == '/') address.pop_back();
    return address;
}

GlobalSettings& TheSettings() {
    static GlobalSettings settings;
    return settings;
}

}  // namespace pw
