// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pw {

// Paths use "/". A backslash reaching a file routine is read as "/", so that
// bookmark files written on other systems keep working.
std::string SlashPath(std::string_view path);
// Absolute when it begins with "/" (after the backslash reading).
bool IsAbsolutePath(std::string_view path);
// Removes "." parts, resolves ".." against the part before it and folds
// repeated separators. A ".." at the root of an absolute path stays at the
// root; a leading ".." of a relative path is kept. A trailing "/" is kept.
std::string NormalizePath(std::string_view path);
// Adds a trailing "/" when missing (not to an empty path).
std::string WithTrailingSlash(std::string_view path);
// `base` + `name` with exactly one "/" between them.
std::string JoinPath(std::string_view base, std::string_view name);

// "dir/name.ext" -> "dir/", "name.ext", ".ext" (empty when there is no dot
// in the file name).
std::string ExtractFilePath(std::string_view path);
std::string ExtractFileName(std::string_view path);
std::string ExtractFileExt(std::string_view path);

bool FileExists(const std::string& path);    // a regular file (links followed)
bool FolderExists(const std::string& path);  // a folder (links followed)

// Creates every folder up to the last "/" of the path, so a file path creates
// its folder and a folder path must end with "/". Returns false when a folder
// could not be made.
bool ForceFolders(const std::string& path);
// Removes a folder and everything in it. Nothing happens for an empty path;
// failures are ignored. Symbolic links are removed, never followed.
void DeleteFolderTree(const std::string& path);

// Whole-file helpers (binary). ReadWholeFile returns false when the file cannot
// be read; WriteWholeFile writes to a temporary file beside the target and
// renames it over the target, so a failed write never leaves half a file.
// With FileSync::Later the data is not forced to the disk here: the caller
// syncs a batch of files at once (SyncFileSystems) before it relies on them.
enum class FileSync { Now, Later };
bool ReadWholeFile(const std::string& path, std::string& out);
bool WriteWholeFile(const std::string& path, std::string_view bytes, FileSync sync = FileSync::Now);
// Forces everything written to the file systems that hold these files to the
// disk, once per file system (files gone since are passed over). False, with
// the path that failed, when a sync did not succeed.
bool SyncFileSystems(const std::vector<std::string>& paths, std::string& failedPath);

}  // namespace pw
