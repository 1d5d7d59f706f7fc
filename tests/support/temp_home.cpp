// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/temp_home.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace pw::test {

namespace fs = std::filesystem;

// Gives a test its own folder, deleted with its contents on destruction, and helpers that write
// and read whole files as raw bytes.
TempHome::TempHome() {
    std::string base = fs::temp_directory_path().string();
    std::string pattern = base + "/pagewren-test-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary home");
    path_ = pattern + "/";
}

TempHome::~TempHome() {
    std::error_code ec;
    // The error_code form keeps the destructor from throwing.
    fs::remove_all(path_, ec);
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    // An error here is not checked, since opening the file then fails and the result is false.
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace pw::test
