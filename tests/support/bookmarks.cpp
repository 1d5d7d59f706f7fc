// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/bookmarks.h"

namespace pw::test {

// Builds a ready-to-use bookmark in memory and stores it as a new row, handing back the row's id.
Content_Info SubscribedBookmark(const std::string& title, const std::string& script,
                                int32_t fileType) {
    Content_Info info;
    info.Title = title;
    info.Scripts = script;
    info.Group = 1;
    info.Subscribed = 1;
    info.FeaturesDays = kFeaturesAnyDay;
    info.FileType = fileType;
    return info;
}

int32_t StoreBookmark(TDM& dm, Content_Info info) {
    info.id = 0;  // id 0 always adds a row
    // SaveContent puts the new id into info, which is returned below.
    dm.SaveContent(info);
    return info.id;
}

}  // namespace pw::test
