// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/engine/path_confinement.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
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

// Whether `real` (a path without links when it was resolved) still leads
// to this folder without passing a link: a folder along it may have been
// moved away and a link put in its place. One look-up through openat2 where
// the kernel has it, else a look at each part.
bool StillLeadsTo(const std::string& real, dev_t device, ino_t inode) {
    struct stat found {};
#ifdef SYS_openat2
    static std::atomic<bool> noOpenat2{false};
    if (!noOpenat2.load(std::memory_order_relaxed)) {
        open_how how{};
        how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
        how.resolve = RESOLVE_NO_SYMLINKS;
        const long fd = ::syscall(SYS_openat2, AT_FDCWD, real.c_str(), &how, sizeof how);
        if (fd >= 0) {
            const bool same = ::fstat(static_cast<int>(fd), &found) == 0 &&
                              found.st_dev == device && found.st_ino == inode;
            ::close(static_cast<int>(fd));
            return same;
        }
        if (errno != ENOSYS && errno != EPERM) return false;
        noOpenat2 = true;  // an older kernel or a filter: the long way
    }
#endif
    for (size_t at = real.find('/', 1); at != std::string::npos; at = real.find('/', at + 1)) {
        if (::lstat(real.substr(0, at).c_str(), &found) != 0 || !S_ISDIR(found.st_mode))
            return false;
    }
    return ::lstat(real.c_str(), &found) == 0 && S_ISDIR(found.st_mode) && found.st_dev == device &&
           found.st_ino == inode;
}

// Enough for the folders one bookmark writes to; each holds a handle.
constexpr size_t kRememberedFolders = 8;

// Writes all of `bytes` and closes the file; 0 or the errno of the failure.
int WriteAndClose(int fd, std::string_view bytes) {
    size_t written = 0;
    int error = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        written += static_cast<size_t>(n);
    }
    ::fchmod(fd, 0644);
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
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

PathConfinement::~PathConfinement() {
    for (const Folder& folder : folders_) ::close(folder.handle);
}

const PathConfinement::Folder* PathConfinement::Remembered(const std::string& lexical) const {
    struct stat now {};
    for (auto it = folders_.begin(); it != folders_.end(); ++it) {
        if (it->lexical != lexical) continue;
        // Still the folder that was resolved, and still where it was found
        // (without links, the one look-up says both).
        const auto device = static_cast<dev_t>(it->device);
        const auto inode = static_cast<ino_t>(it->inode);
        if ((it->real == lexical ||
             (::stat(lexical.c_str(), &now) == 0 && now.st_dev == device && now.st_ino == inode)) &&
            StillLeadsTo(it->real, device, inode))
            return &*it;
        ::close(it->handle);
        folders_.erase(it);
        break;
    }
    // A folder that is not there (yet) is judged the long way, every time.
    if (::stat(lexical.c_str(), &now) != 0 || !S_ISDIR(now.st_mode)) return nullptr;
    const std::string real = RealPath(lexical);
    if (real.empty()) return nullptr;
    const int handle = ::open(real.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0) return nullptr;
    // Remembered only when the path, where it leads and the handle are one
    // folder: it may have been swapped while it was being resolved.
    struct stat opened {};
    if (::fstat(handle, &opened) != 0 || opened.st_dev != now.st_dev ||
        opened.st_ino != now.st_ino) {
        ::close(handle);
        return nullptr;
    }
    if (folders_.size() >= kRememberedFolders) {
        ::close(folders_.back().handle);
        folders_.pop_back();
    }
    folders_.insert(folders_.begin(),
                    Folder{lexical, real, static_cast<unsigned long long>(now.st_dev),
                           static_cast<unsigned long long>(now.st_ino), handle});
    return &folders_.front();
}

std::string PathConfinement::RealOf(const std::string& absolute, const Folder** folder) const {
    *folder = nullptr;
    const size_t slash = absolute.rfind('/');
    if (slash == std::string::npos || slash + 1 >= absolute.size()) return RealPath(absolute);
    const Folder* known = Remembered(slash == 0 ? std::string("/") : absolute.substr(0, slash));
    if (known == nullptr) return RealPath(absolute);
    const std::string leaf = absolute.substr(slash + 1);
    struct stat last {};
    // A link at the end may lead anywhere: followed the long way.
    if (::fstatat(known->handle, leaf.c_str(), &last, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(last.st_mode))
        return RealPath(absolute);
    *folder = known;
    return JoinPath(known->real, leaf);
}

std::optional<std::string> PathConfinement::Resolve(std::string_view path) const {
    const Folder* folder = nullptr;
    return Check(path, &folder);
}

int PathConfinement::WriteFile(const std::string& path, std::string_view bytes, Write mode,
                               const std::function<void(const std::string&)>& making) const {
    const Folder* folder = nullptr;
    const std::optional<std::string> accepted = Check(path, &folder);
    if (!accepted || accepted->back() == '/') return EACCES;
    const size_t slash = accepted->rfind('/');
    // A link at the end was judged the long way; the folder is still needed.
    if (folder == nullptr)
        folder = Remembered(slash == 0 ? std::string("/") : accepted->substr(0, slash));
    if (folder == nullptr) return ENOENT;  // the folder is not there
    const std::string leaf = accepted->substr(slash + 1);
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    if (mode == Write::CreateNew) {
        if (making) making(*accepted);
        const int fd = ::openat(folder->handle, leaf.c_str(), kFlags, 0644);
        if (fd < 0) return errno;
        const int error = WriteAndClose(fd, bytes);
        if (error != 0) ::unlinkat(folder->handle, leaf.c_str(), 0);
        return error;
    }
    // The old file stays whole until the new one is complete.
    if (making) making(*accepted);
    static std::atomic<unsigned> serial{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temp = leaf + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
        fd = ::openat(folder->handle, temp.c_str(), kFlags, 0644);
        if (fd < 0 && (errno != EEXIST || attempt > 100)) return errno;
    }
    int error = WriteAndClose(fd, bytes);
    if (error == 0 && ::renameat(folder->handle, temp.c_str(), folder->handle, leaf.c_str()) != 0)
        error = errno;
    if (error != 0) ::unlinkat(folder->handle, temp.c_str(), 0);
    return error;
}

std::optional<std::string> PathConfinement::Check(std::string_view path,
                                                  const Folder** folder) const {
    *folder = nullptr;
    if (path.empty()) return std::nullopt;
    const std::string absolute = Absolute(path, home_);
    const std::string real = RealOf(absolute, folder);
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
