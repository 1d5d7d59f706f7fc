// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/authoring/new_bookmark.h"

#include <limits>

#include "core/base/text.h"

namespace pw {

int32_t FeaturesDaysFromBoxes(const bool days[8]) {
    int32_t mask = 0;
    for (int i = 0; i < 8; ++i) {
        if (days[i]) mask |= 1 << i;
    }
    return mask;
}

Content_Info NewWizardBookmark(const WizardSaveForm& form, DayNumber today) {
    Content_Info info;
    info.Scripts = form.OutputScript;
    info.Variables.clear();
    info.Title = form.TitleEdit;
    info.Author = form.AuthorNameEdit;
    info.Group = 1;
    info.Subscribed = 1;
    const int32_t start = ParseInt(form.CounterStartEdit, 0);
    // The lowest start has no number below it; it is kept as it is.
    info.LastCounter = start == std::numeric_limits<int32_t>::min() ? start : start - 1;
    info.LastDownloaded = today - 1;
    info.LastDownloadTime = 0;
    info.NextDownloadDate = today - 1;  // due at once
    info.NextDownloadTime = 0;
    info.ArchiveDays = ParseInt(form.ArchiveDaysEdit, 14);
    info.OffsetDays = ParseInt(form.OffsetDaysEdit, 0);
    info.FeaturesDays = FeaturesDaysFromBoxes(form.Days);
    info.HandlingType = form.IncrementCounter ? kHandlingAdvanceCounter : 0;
    info.FileType = kFileTypeDaily;
    info.Routines = 0;
    info.id = 0;  // a new row
    return info;
}

}  // namespace pw
