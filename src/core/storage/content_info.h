// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/day.h"

namespace pw {

// FileType bits of a bookmark.
constexpr int32_t kFileTypeDaily = 1;
constexpr int32_t kFileTypeFeed = 2;
constexpr int32_t kFileTypeProtected = 4096;
// FeaturesDays: Sunday 1 ... Saturday 64; 128 any day.
constexpr int32_t kFeaturesAnyDay = 128;
// HandlingType bit that makes each download advance LastCounter.
constexpr int32_t kHandlingAdvanceCounter = 128;

// Bookmarks that came with an id in a bookmark file keep ids from here up;
// bookmarks made here get ids below it.
constexpr int32_t kFirstDistributedId = 100000000;

// Stored sizes of the text fields of Content (bytes, cut at a UTF-8 boundary).
constexpr size_t kTitleSize = 128;
constexpr size_t kAuthorSize = 128;
constexpr size_t kGroupNameSize = 64;

// One bookmark in transit between the database, the processors, the dialogs
// and the bookmark files. `Variables` holds NAME=value texts; `TTL` (minutes)
// is not stored but derived from the variable TTL when a bookmark is read.
struct Content_Info {
    std::string Scripts;
    std::vector<std::string> Variables;
    std::string Author;
    std::string Title;
    int32_t Group = 0;
    int32_t Subscribed = 0;
    int32_t LastCounter = 0;
    DayNumber LastDownloaded = 0;
    int32_t LastDownloadTime = 0;
    DayNumber NextDownloadDate = 0;
    int32_t NextDownloadTime = 0;
    int32_t ArchiveDays = 0;
    int32_t OffsetDays = 0;
    int32_t FeaturesDays = 0;
    int32_t HandlingType = 0;
    int32_t FileType = 0;
    int32_t Routines = 0;
    int32_t id = 0;
    int32_t TTL = 0;

    bool operator==(const Content_Info&) const = default;
};

// The stored text of a variable list: each item with "\" doubled and the
// braces escaped, enclosed in "{" "}", joined without separator.
// {a=1}{b=\{x\}} holds a=1 and b={x}.
std::string FormatVariables(const std::vector<std::string>& list);
// Reverses FormatVariables. Text outside items and an item never closed are
// ignored; a lone backslash is dropped ({p=C:\dir} gives p=C:dir).
void ParseVariables(std::string_view text, std::vector<std::string>& list);
// The value of the first item NAME=value whose name is exactly `name`
// (case-sensitive); empty when there is none.
std::string GetVariable(const std::vector<std::string>& list, std::string_view name);

}  // namespace pw
