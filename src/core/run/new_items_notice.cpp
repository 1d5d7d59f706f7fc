// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/run/new_items_notice.h"

#include "core/base/text.h"

namespace pw {

NewItemsNotice MakeNewItemsNotice(int count, const std::vector<std::string>& titles) {
    NewItemsNotice notice;
    notice.summary = std::to_string(count) + (count == 1 ? " new item" : " new items");
    size_t shown = 0;
    for (const std::string& title : titles) {
        // The caller may pass more titles than the notice names, and those left out still count
        // below.
        if (shown == kNoticeTitles) break;
        if (!notice.body.empty()) {
            notice.body += '\n';
            notice.plainBody += '\n';
        }
        // Only body is escaped: a title "A & B" stays as it is in plainBody.
        notice.body += EscapeMarkup(title);
        notice.plainBody += title;
        ++shown;
    }
    // Each bookmark named brought at least one item; the rest are counted.
    const int more = count - static_cast<int>(shown);
    // Eight items with five titles shown give "and 3 more"; without titles both bodies stay empty.
    if (shown > 0 && more > 0) {
        notice.body += "\nand " + std::to_string(more) + " more";
        notice.plainBody += "\nand " + std::to_string(more) + " more";
    }
    return notice;
}

}  // namespace pw
