// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/defaults_key.h"

#include <fstream>

#include "core/base/text.h"

namespace pw {

// Reads the defaults file into a name-to-value map and answers typed lookups from it, falling back
// to the caller's default when the key or name is missing or the value does not parse. Lines
// without "=" are ignored, and writes change only the map.
RegKey RegKey::Open(const std::string& path) {
    RegKey key;
    key.path_ = path;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::string t = Trim(line);
        if (t.empty() || t[0] == '#') continue;
        size_t eq = t.find('=');
        if (eq == std::string::npos) continue;
        // Splits at the first "=", so "A = b=c" gives "A" the value "b=c". A later line with the
        // same name replaces the earlier value.
        key.values_[Trim(t.substr(0, eq))] = Trim(t.substr(eq + 1));
    }
    return key;
}

std::string ReadRegString(const RegKey* key, const std::string& name,
                          const std::string& defaultValue) {
    return key && key->Has(name) ? key->Get(name) : defaultValue;
}

int ReadRegInteger(const RegKey* key, const std::string& name, int defaultValue) {
    return key && key->Has(name) ? ParseInt(key->Get(name), defaultValue) : defaultValue;
}

bool ReadRegBool(const RegKey* key, const std::string& name, bool defaultValue) {
    if (!key || !key->Has(name)) return defaultValue;
    const std::string v = ToLowerAscii(key->Get(name));
    if (v == "1" || v == "true" || v == "yes") return true;
    if (v == "0" || v == "false" || v == "no") return false;
    return defaultValue;
}

void WriteRegString(RegKey* key, const std::string& name, const std::string& value) {
    if (key) key->Set(name, value);
}

}  // namespace pw
