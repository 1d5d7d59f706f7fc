#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pw {

// Keeps script file routines inside the program's folders: the home folder
// and the folders named by the path settings. A script's path is read with
// "/" for every backslash, made absolute against the home folder and
// normalised; it is accepted only when it lies inside one of those folders,
// also after following the symbolic links that already exist along it.
class PathConfinement {
  public:
    // homeFolder: absolute, with or without a trailing "/". folderSettings:
    // the FeaturePathName, SupportPathName and TemplatePathName settings;
    // each counts up to its first substitution code ("Content/%TITLE%/"
    // allows "Content/"), relative ones under the home folder.
    PathConfinement(std::string homeFolder, const std::vector<std::string>& folderSettings);

    // The absolute, normalised path to use, or nothing when the path leads
    // outside the program's folders.
    std::optional<std::string> Resolve(std::string_view path) const;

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

    std::string home_;
    std::vector<Root> roots_;
};

// True when `path` is `folder` or lies below it (both absolute and
// normalised; a trailing "/" on the folder is ignored).
bool PathIsInside(std::string_view path, std::string_view folder);

}  // namespace pw
