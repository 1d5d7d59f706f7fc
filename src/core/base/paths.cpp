// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/base/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace pw {

// Handles path text and the files behind it: normalizing, splitting and joining, making folders,
// and reading or writing whole files. The text functions look only at characters and never ask the
// file system. ForceFolders cuts a path at its last slash and hands the rest to MakeFolder, which
// recurses only when a parent is absent. WriteWholeFile with FileSync::Later is meant to be
// followed by one SyncFileSystems call over the written paths.
std::string SlashPath(std::string_view path) {
    std::string out(path);
    for (auto& c : out)
        if (c == '\\') c = '/';
    return out;
}

bool IsAbsolutePath(std::string_view path) {
    return !path.empty() && (path[0] == '/' || path[0] == '\\');
}

std::string NormalizePath(std::string_view rawPath) {
    std::string path = SlashPath(rawPath);
    if (path.empty()) return path;
    const bool absolute = path[0] == '/';
    const bool trailing = path.back() == '/';
    std::vector<std::string> parts;
    size_t start = 0;
    // The test includes the size itself, so the part after the last slash is also taken; it is
    // empty for a trailing slash and is skipped.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (part.empty() || part == ".") {
            // nothing
        } else if (part == "..") {
            // A kept ".." cannot be cancelled by another one: "a/../../b" drops "a", keeps the
            // second ".." and gives "../b". In an absolute path the surplus is dropped, so "/../b"
            // gives "/b".
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
            } else if (!absolute) {
                parts.push_back(part);
            }
        } else {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '/';
        out += parts[i];
    }
    if (trailing && !parts.empty()) out += '/';
    // A relative path whose parts all cancel out, such as "a/..", becomes "." and not an empty
    // path.
    if (out.empty()) out = absolute ? "/" : ".";
    return out;
}

std::string WithTrailingSlash(std::string_view path) {
    std::string out(path);
    if (!out.empty() && out.back() != '/') out += '/';
    return out;
}

std::string JoinPath(std::string_view base, std::string_view name) {
    // With an empty base the name is returned unchanged, including any leading slash. Otherwise
    // leading slashes are stripped, so "a" and "/b" give "a/b".
    if (base.empty()) return std::string(name);
    std::string out = WithTrailingSlash(base);
    while (!name.empty() && name[0] == '/') name.remove_prefix(1);
    out.append(name);
    return out;
}

std::string ExtractFilePath(std::string_view path) {
    size_t slash = path.find_last_of("/\\");
    // The slash stays with the folder, so this result followed by ExtractFileName gives back the
    // same path.
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string ExtractFileName(std::string_view path) {
    size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string ExtractFileExt(std::string_view path) {
    std::string name = ExtractFileName(path);
    size_t dot = name.rfind('.');
    // Only the last dot counts: "a.tar.gz" gives ".gz", and a name like ".profile" is all
    // extension.
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

// The deepest folder first: one call when it exists or only it is new (a
// run makes a folder per feed); the parents only when they are missing.
bool MakeFolder(const std::string& folder) {
    if (mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST) return true;
    // Only a missing parent is worth a second attempt; other errors, such as denied permission,
    // would come back.
    if (errno != ENOENT) return false;
    // Finds the last character of the parent, skipping repeated slashes: "a/b//c" has the parent
    // "a/b".
    const size_t slash = folder.find_last_not_of('/', folder.rfind('/'));
    if (slash == std::string::npos || folder.rfind('/') == std::string::npos) return false;
    if (!MakeFolder(folder.substr(0, slash + 1))) return false;
    // The folder may have been made by another process since the first attempt, so EEXIST counts
    // as success here too.
    return mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST;
}

}  // namespace

bool ForceFolders(const std::string& rawPath) {
    const std::string path = SlashPath(rawPath);
    const size_t last = path.rfind('/');
    // Without a slash the path names something in the current folder, and there is nothing to
    // create.
    if (last == std::string::npos) return true;
    const size_t end = path.find_last_not_of('/', last);
    if (end == std::string::npos) return true;  // the root
    return MakeFolder(path.substr(0, end + 1));
}

void DeleteFolderTree(const std::string& path) {
    if (path.empty()) return;
    std::error_code ec;
    // The error_code overload reports a failed removal in ec instead of throwing.
    std::filesystem::remove_all(SlashPath(path), ec);
}

bool ReadWholeFile(const std::string& path, std::string& out) {
    // Opening at the end lets tellg return the size directly.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    // Sized once and read in one go: a run reads every feed's file, and a
    // character at a time was a visible part of it.
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    std::string text(static_cast<size_t>(size), '\0');
    in.seekg(0);
    in.read(text.data(), size);
    if (in.gcount() != size) {
        // Shorter now than when it was sized: what is there.
        text.resize(static_cast<size_t>(in.gcount()));
        // A short read sets the end and fail flags, which are reset here.
        in.clear();
    } else {
        // A file that grew meanwhile is read to its end.
        text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (in.bad()) return false;
    // The caller's string changes only on success.
    out = std::move(text);
    return true;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, FileSync sync) {
    // The temporary file sits in the target's folder because rename works only within one file
    // system. The X characters are replaced by mkstemp with a unique ending, so two writers do not
    // share a file.
    std::string temp = path + ".part-XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    size_t written = 0;
    bool ok = true;
    while (written < bytes.size()) {
        // A write may take fewer bytes than offered, so the loop carries on from what was written;
        // an interrupted call is repeated.
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        written += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete contents.
    if (ok && sync == FileSync::Now && fsync(fd) != 0) ok = false;
    // Files from mkstemp are readable by their owner only; this gives the usual mode.
    fchmod(fd, 0644);
    // Closing can report a delayed write error, so it is checked before the target is replaced.
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    // After a failure the target still has its former contents, and only the temporary file is
    // removed.
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool SyncFileSystems(const std::vector<std::string>& paths, std::string& failedPath) {
    std::vector<dev_t> synced;
    for (const std::string& path : paths) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) continue;
        // Files on the same device share one sync, so three files on two file systems cost two
        // calls.
        if (std::find(synced.begin(), synced.end(), info.st_dev) != synced.end()) continue;
        // A read-only descriptor of any file will do, as syncfs uses it only to identify the file
        // system.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const bool ok = fd >= 0 && ::syncfs(fd) == 0;
        if (fd >= 0) ::close(fd);
        if (!ok) {
            failedPath = path;
            return false;
        }
        synced.push_back(info.st_dev);
    }
    return true;
}

}  // namespace pw
