// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/maintenance/tip_stepper.h"

#include <utility>

#include "core/storage/tdm.h"

namespace pw {

TipStepper::Source TipStepper::FromDatabase(TDM& dm) {
    return {[&dm](int32_t number) { return dm.TipText(number); }, [&dm] { return dm.TipCount(); }};
}

TipStepper::TipStepper(Source source, GlobalSettings& settings)
    : source_(std::move(source)), settings_(settings) {}

void TipStepper::Start() {
    // Next() steps before it shows, so a LastShownTip of 4 opens on tip 5, and 0 opens on tip 1.
    current_ = settings_.LastShownTip;
    Next();
}

bool TipStepper::Show(int32_t number) {
    std::string tip = source_.text(number);
    if (tip.empty()) return false;
    text_ = std::move(tip);
    return true;
}

void TipStepper::Next() {
    ++current_;
    priorEnabled_ = true;
    // The end is found by an empty text, not by count(): with 20 tips, 21 finds none and wraps to
    // 1.
    if (!Show(current_)) {
        current_ = 1;
        settings_.LastShownTip = 1;
        Show(current_);
    }
    if (settings_.LastShownTip < current_) settings_.LastShownTip = current_;
}

void TipStepper::Prior() {
    --current_;
    // From tip 1 of 20, current_ drops to 0 and then becomes 20.
    if (current_ < 1) current_ = source_.count();
    Show(current_);
}

}  // namespace pw
