// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace pw {

// The desktop notification of a run that brought new items: "N new items"
// and the first few bookmark titles, one a line, with "and N more" when the
// run brought more. The body is escaped for services that read markup.
struct NewItemsNotice {
    std::string summary;
    std::string body;
    std::string plainBody;  // the same, unescaped
};

constexpr size_t kNoticeTitles = 5;

NewItemsNotice MakeNewItemsNotice(int count, const std::vector<std::string>& titles);

}  // namespace pw
