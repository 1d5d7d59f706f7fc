// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>

namespace pw {

// The installation defaults: "name=value" lines of a read-only file,
// normally /etc/pagewren/defaults.conf ("AutoUpdate=0", "TempPath=/var/tmp/x").
// Blank lines and lines starting with "#" are skipped.
class RegKey {
  public:
    // Loads the file; a missing or unreadable file gives an empty key.
    static RegKey Open(const std::string& path);
    bool Has(const std::string& name) const { return values_.count(name) != 0; }
    const std::string& Get(const std::string& name) const { return values_.at(name); }
    void Set(const std::string& name, const std::string& value) { values_[name] = value; }
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
    std::map<std::string, std::string> values_;
};

// The system-wide defaults file.
constexpr const char* kDefaultsFile = "/etc/pagewren/defaults.conf";

// Each returns the default without a key or when the value does not exist.
std::string ReadRegString(const RegKey* key, const std::string& name,
                          const std::string& defaultValue);
int ReadRegInteger(const RegKey* key, const std::string& name, int defaultValue);
// "1", "true" and "yes" (any case) read as true; "0", "false", "no" as false;
// anything else gives the default.
bool ReadRegBool(const RegKey* key, const std::string& name, bool defaultValue);
// Sets the value when a key is given (in memory; the defaults file itself is
// never written).
void WriteRegString(RegKey* key, const std::string& name, const std::string& value);

}  // namespace pw
