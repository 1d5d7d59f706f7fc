// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "core/base/day.h"
#include "core/storage/content_info.h"

namespace pw {

// The bookmark the add-feed command stores for a title and a feed address:
// the Download_RSS call, group 1, subscribed, due at once (yesterday), every
// weekday, FileType 2, appended as a new row.
Content_Info NewFeedBookmark(const std::string& title, const std::string& url, DayNumber today);

}  // namespace pw
