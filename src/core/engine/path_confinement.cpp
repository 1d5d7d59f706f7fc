// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/engine/path_confinement.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "core/base/paths.h"

namespace pw {

namespace {

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string Absolute(std::string_view path, const std::string& home) {
    std::string p = SlashPath(path);
    if (!IsAbsolutePath(p)) p = JoinPath(home, p);
    return WithoutTrailingSlash(NormalizePath(p));
}

// The path with the links of its existing leading part followed; the part
// that does not exist yet is kept as written. Empty when a link along the
// path leads nowhere (writing through it would land wherever it points).
std::string RealPath(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A dangling link anywhere along the path cannot be judged: refuse it.
    std::string prefix;
    for (const auto& part : fs::path(path)) {
        prefix = (fs::path(prefix) / part).string();
        struct stat link {};
        if (::lstat(prefix.c_str(), &link) != 0) break;  // the rest does not exist
        if (S_ISLNK(link.st_mode)) {
            struct stat target {};
            if (::stat(prefix.c_str(), &target) != 0) return {};
        }
    }
    fs::path real = fs::weakly_canonical(fs::path(path), ec);
    if (ec) return {};
    return WithoutTrailingSlash(real.lexically_normal().string());
}

}  // namespace

bool PathIsInside(std::string_view path, std::string_view folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
    if (folder == "/") return !path.empty() && path.front() == '/';
    if (path.size() < folder.size() || path.substr(0, folder.size()) != folder) return false;
    return path.size() == folder.size() || path[folder.size()] == '/';
}

std::vector<std::string> ProgramFilesIn(const std::string& homeFolder,
                                        const std::vector<std::string>& extra) {
    const std::string home = WithTrailingSlash(SlashPath(homeFolder));
    std::vector<std::string> paths;
    for (const char* name :
         {"Data", "Pagewren.ERR", "Pagewren.ERR.old", "Pagewren.lock", "PWOutput.htm", "Updates"}) {
        paths.push_back(home + name);
    }
    for (const std::string& path : extra) {
        if (!path.empty()) paths.push_back(path);
    }
    return paths;
}

PathConfinement::PathConfinement(const std::string& homeFolder,
                                 const std::vector<std::string>& folderSettings,
                                 const std::vector<std::string>& protectedPaths)
    : home_(WithTrailingSlash(SlashPath(homeFolder))) {
    std::vector<std::string> folders;
    for (const std::string& setting : folderSettings) {
        std::string folder = SlashPath(setting);
        // Only the part before the first code is fixed; of that, the folder.
        const size_t code = folder.find('%');
        if (code != std::string::npos) folder.resize(code);
        const size_t slash = folder.rfind('/');
        folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
        folders.push_back(folder);
    }
    for (const std::string& folder : folders) {
        Root root;
        root.lexical = Absolute(folder, home_);
        root.real = RealPath(root.lexical);
        if (root.real.empty()) root.real = root.lexical;
        roots_.push_back(std::move(root));
    }
    for (const std::string& path : protectedPaths) {
        Root entry;
        entry.lexical = Absolute(path, home_);
        entry.real = RealPath(entry.lexical);
        if (entry.real.empty()) entry.real = entry.lexical;
        protected_.push_back(std::move(entry));
    }
}

std::optional<std::string> PathConfinement::Resolve(std::string_view path) const {
    if (path.empty()) return std::nullopt;
    const std::string absolute = Absolute(path, home_);
    const std::string real = RealPath(absolute);
    if (real.empty()) return std::nullopt;
    // Both the path as written and where it really leads must be inside.
    bool writtenInside = false;
    bool reallyInside = false;
    for (const Root& root : roots_) {
        writtenInside = writtenInside || PathIsInside(absolute, root.lexical);
        reallyInside = reallyInside || PathIsInside(real, root.real);
    }
    if (!writtenInside || !reallyInside) return std::nullopt;
    // The program's own files, wherever the folder settings point.
    for (const Root& entry : protected_) {
        if (PathIsInside(absolute, entry.lexical) || PathIsInside(real, entry.real) ||
            PathIsInside(absolute, entry.real) || PathIsInside(real, entry.lexical))
            return std::nullopt;
    }
    // Keep a trailing "/" the script asked for (a folder).
    std::string result = absolute;
    const std::string slashed = SlashPath(path);
    if (slashed.back() == '/' && result.back() != '/') result += '/';
    return result;
}

size_t PathConfinement::AllowedPrefixLength(std::string_view absolute) const {
    size_t best = 0;
    for (const Root& root : roots_) {
        if (PathIsInside(absolute, root.lexical)) {
            const size_t length = root.lexical == "/" ? 1 : root.lexical.size() + 1;
            if (length > best) best = std::min(length, absolute.size());
        }
    }
    return best;
}

}  // namespace pw
