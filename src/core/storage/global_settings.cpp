#include "core/storage/global_settings.h"

namespace pw {

std::string BuiltInFeatureServer() {
    std::string address = PAGEWREN_SERVER_URL;
    if (!address.empty() && address.back() == '/') address.pop_back();
    return address;
}

GlobalSettings& TheSettings() {
    static GlobalSettings settings;
    return settings;
}

}  // namespace pw
