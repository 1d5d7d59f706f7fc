// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace pw::test {

// A fresh folder under the system temporary folder that removes itself.
// Path() ends with "/".
class TempHome {
  public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::string& Path() const { return path_; }
    // Path of a file or folder inside the home.
    std::string operator/(const std::string& name) const { return path_ + name; }

  private:
    std::string path_;
};

// Writes a whole file (binary), creating its folder; returns false on failure.
bool WriteFile(const std::string& path, const std::string& bytes);
// Reads a whole file (binary); empty when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace pw::test
