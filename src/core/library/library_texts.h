// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace pw {

// The six library functions a bookmark script can call. The order is the
// order in which `LibraryTextFor` looks for their names.
enum class LibraryFunction {
    DownloadImage,
    DownloadHtml,
    DownloadParsedImage,
    DownloadObject,
    DownloadRss,
    DownloadComic,
};

inline constexpr LibraryFunction kAllLibraryFunctions[] = {
    LibraryFunction::DownloadImage,       LibraryFunction::DownloadHtml,
    LibraryFunction::DownloadParsedImage, LibraryFunction::DownloadObject,
    LibraryFunction::DownloadRss,         LibraryFunction::DownloadComic,
};

// The function's name as scripts write it ("Download_Parsed_Image").
std::string_view LibraryFunctionName(LibraryFunction function);

// The fixed script text of a library function: CR LF line breaks, opening
// with a line break. Constant; safe to read from any thread.
std::string_view LibraryText(LibraryFunction function);

// The library text a bookmark script needs: the first of the six names (in
// the enum's order) that occurs anywhere in the script, ignoring case. Empty
// when the script names none of them.
std::string_view LibraryTextFor(std::string_view script);

}  // namespace pw
