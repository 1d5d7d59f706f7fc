// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/storage/global_settings.h"

namespace pw {

class TDM;

// How the tip of the day steps through the tips. Tip numbers are the ids of
// Tips and are expected to run from 1 to the number of rows: a gap ends the
// forward walk early (it wraps to tip 1) and the backward walk starts at the
// number of rows. LastShownTip remembers the furthest tip read, so that the
// next start shows the one after it; walking back never lowers it.
class TipStepper {
  public:
    struct Source {
        std::function<std::string(int32_t number)> text;  // empty: no such tip
        std::function<int32_t()> count;
    };
    // The tips of the data module.
    static Source FromDatabase(TDM& dm);

    TipStepper(Source source, GlobalSettings& settings);

    // The window opens: continue after LastShownTip.
    void Start();
    // Forward, wrapping past the last tip to tip 1 (which also resets
    // LastShownTip to 1).
    void Next();
    // Back, wrapping below tip 1 to the number of rows.
    void Prior();
    // The window closes: "Always show tips on Startup" becomes ShowTip.
    void Finish(bool alwaysShow) { settings_.ShowTip = alwaysShow; }

    int32_t Current() const { return current_; }
    // The tip on show; it stays as it was when a step finds no tip.
    const std::string& Text() const { return text_; }
    bool PriorEnabled() const { return priorEnabled_; }

  private:
    bool Show(int32_t number);

    Source source_;
    GlobalSettings& settings_;
    int32_t current_ = 0;
    std::string text_;
    bool priorEnabled_ = false;
};

}  // namespace pw
