// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pw {

// Keeps script file routines inside the folders named by the path settings
// (content, support, templates), and away from the program's own files
// wherever those folders lie. A script's path is read with "/" for every
// backslash, made absolute against the home folder and normalised; it is
// accepted only when it lies inside one of those folders and inside none of
// the protected paths, also after following the symbolic links that already
// exist along it.
class PathConfinement {
  public:
    // homeFolder: absolute, with or without a trailing "/". folderSettings:
    // the FeaturePathName, SupportPathName and TemplatePathName settings;
    // each counts up to its first substitution code ("Content/%TITLE%/"
    // allows "Content/"), relative ones under the home folder. protectedPaths:
    // files and folders no script may touch (absolute, or relative to the
    // home folder).
    PathConfinement(const std::string& homeFolder, const std::vector<std::string>& folderSettings,
                    const std::vector<std::string>& protectedPaths = {});
    ~PathConfinement();
    PathConfinement(const PathConfinement&) = delete;
    PathConfinement& operator=(const PathConfinement&) = delete;
    PathConfinement(PathConfinement&&) = delete;
    PathConfinement& operator=(PathConfinement&&) = delete;

    // The absolute, normalised path to use, or nothing when the path leads
    // outside the program's folders.
    std::optional<std::string> Resolve(std::string_view path) const;

    // Writes `bytes` to `path` (accepted by Resolve, its folder existing),
    // checking it again and making the file through the checked folder's
    // handle, never through a link at its last part. CreateNew: the name
    // must be free (EEXIST otherwise). Replace: a new file takes the old
    // one's place only once it is complete. `making`, when given, is called
    // with the accepted path just before the file is created. Returns 0, or the errno of what
    // failed (EACCES for a path that is not accepted); a failed write leaves nothing behind.
    enum class Write { CreateNew, Replace };
    int WriteFile(const std::string& path, std::string_view bytes, Write mode,
                  const std::function<void(const std::string&)>& making = {}) const;

    // Length of the longest allowed folder that begins the accepted path
    // `absolute` (with its "/"); 0 when none does.
    size_t AllowedPrefixLength(std::string_view absolute) const;

    // The home folder as given, with a trailing "/".
    const std::string& HomeFolder() const { return home_; }

  private:
    struct Root {
        std::string lexical;  // normalised, without trailing "/" (except "/")
        std::string real;     // the same with existing links followed
    };

    // A folder resolved once: where it really is, what it is, and a handle.
    struct Folder {
        std::string lexical;
        std::string real;
        unsigned long long device = 0;
        unsigned long long inode = 0;
        int handle = -1;  // O_PATH
    };
    // Where `absolute` (normalised) really leads; empty when a link along it
    // leads nowhere. `folder` is set to the remembered folder it lies in,
    // when there is one.
    std::string RealOf(const std::string& absolute, const Folder** folder) const;
    const Folder* Remembered(const std::string& lexicalFolder) const;
    std::optional<std::string> Check(std::string_view path, const Folder** folder) const;

    std::string home_;
    std::vector<Root> roots_;
    std::vector<Root> protected_;
    mutable std::vector<Folder> folders_;  // the most recent first, a few
};

// The program's own files and folders under a home folder, which scripts may
// never reach even when a folder setting names the home itself: the data
// folder, the error log and its older file, the instance lock, the viewer's
// output page; plus the given extra paths (the key file).
std::vector<std::string> ProgramFilesIn(const std::string& homeFolder,
                                        const std::vector<std::string>& extra = {});

// True when `path` is `folder` or lies below it (both absolute and
// normalised; a trailing "/" on the folder is ignored).
bool PathIsInside(std::string_view path, std::string_view folder);

}  // namespace pw
