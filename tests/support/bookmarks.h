// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "core/storage/content_info.h"
#include "core/storage/tdm.h"

namespace pw::test {

// A subscribed bookmark of the first group, due on any day, with this title
// and script: what the suites store before a run or a view. Callers set what
// their case needs on top of it.
Content_Info SubscribedBookmark(const std::string& title, const std::string& script,
                                int32_t fileType = kFileTypeDaily);

// Stores `info` as a new bookmark (whatever its id was) and returns its id.
int32_t StoreBookmark(TDM& dm, Content_Info info);

}  // namespace pw::test
