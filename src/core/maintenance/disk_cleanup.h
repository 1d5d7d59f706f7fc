// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/base/day.h"

namespace pw {

class TDM;

constexpr const char* kCleanupTooFewDaysText = "You cannot delete anything smaller than 1 day.";
constexpr const char* kCleanupTooFewDaysCaption = "Fixed";
constexpr const char* kCleanupRunningText = "Running Disk Cleanup...";

// The number of days the cleanup's edit holds: its text read as an integer
// (0 when it is not one). `corrected` is set when the value is 0 or less and
// the edit must show "1" with the notice above.
int CleanupDays(const std::string& text, bool& corrected);

struct CleanupResult {
    int rowsDeleted = 0;
    int filesDeleted = 0;
};

// Deletes, for each bookmark in order, every item whose content date is on or
// before today - days: the row, then its file when it has one and it exists.
// Files that cannot be deleted stay; folders are never removed. Does
// nothing when days is 0 or less. `progress`, when given, hears how many of
// all the items found have been deleted so far (0 of n before the first).
using CleanupProgress = std::function<void(int done, int total)>;
CleanupResult DiskCleanup(TDM& dm, const std::vector<int32_t>& bookmarkIds, int days,
                          DayNumber today, const CleanupProgress& progress = {});

// The closing summary of a cleanup.
std::string CleanupSummaryText(const CleanupResult& result);

}  // namespace pw
