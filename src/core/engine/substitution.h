// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/day.h"

namespace pw {

// Everything the substitution codes of a text can stand for. The views
// refer to the caller's state and must outlive the call.
struct SubstitutionValues {
    DayNumber day = 0;  // 0: today
    int32_t offsetDays = 0;
    int32_t counter = 0;
    std::string_view title;
    std::string_view author;
    int32_t handlingType = 0;
    int32_t fileType = 0;
    const std::vector<std::string>* variables = nullptr;  // NAME=value entries

    std::string_view homeFolder;  // %BASEPATH%, with its trailing "/"
    std::string_view exePath;     // %APPLICATION%
    std::string_view featurePathName;
    std::string_view supportPathName;

    std::string_view extension;        // %EXT%
    std::string_view defaultFileName;  // %FILE%
    std::string_view outputFileName;
    std::string_view outputPathName;
    std::string_view outputFullName;
    std::string_view loadedData;
    std::string_view url;
    std::string_view referer;
    // %RETRIEVED_DATA%: asked only when the text holds the code.
    std::function<std::string_view()> retrievedText;
};

// Replaces the substitution codes in `text`, ignoring case, in their fixed
// order, each step working on the result of the one before (so a value that
// holds a later code, such as "Content/%TITLE%/", is completed). Codes whose
// value is kept only when present (%OUTPUTFULLNAME% and its kind) stay in
// the text when their value is empty. %FILTER%, %DEFAULT_RSS% and
// %URL_DEFAULT_RSS% are left for the viewer.
std::string Substitute(std::string_view text, const SubstitutionValues& values);

// A folder setting with the home folder in front unless it is absolute.
std::string FullFolder(std::string_view homeFolder, std::string_view setting);

}  // namespace pw
