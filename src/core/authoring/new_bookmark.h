// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "core/base/day.h"
#include "core/storage/content_info.h"

namespace pw {

// What the add-bookmark wizard's later pages hold when Save is pressed.
struct WizardSaveForm {
    std::string OutputScript;
    std::string TitleEdit;
    std::string AuthorNameEdit;
    std::string ArchiveDaysEdit = "14";
    std::string OffsetDaysEdit = "0";
    std::string CounterStartEdit = "0";
    // Sun, Mon, Tues, Wed, Thur, Fri, Sat, Random.
    bool Days[8] = {true, true, true, true, true, true, true, false};
    bool IncrementCounter = false;
};

// The FeaturesDays mask of the day boxes: Sun 1 ... Sat 64, Random 128.
int32_t FeaturesDaysFromBoxes(const bool days[8]);

// The new bookmark to hand to SaveContent: a new row (id 0) in group 1,
// subscribed, due at once (yesterday), FileType 1, no variables. The counter
// starts one below the typed start so the first run counts from it; texts
// that are no number give archive 14, offset 0 and start 0.
Content_Info NewWizardBookmark(const WizardSaveForm& form, DayNumber today);

}  // namespace pw
