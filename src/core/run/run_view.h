// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "core/base/day.h"

namespace pw {

// What a download run shows. The window implements it with widgets, the CLI
// prints. Every call comes on the main thread.
class RunView {
  public:
    virtual ~RunView() = default;
    // Go and the start items enabled (idle) or Stop and the stop items
    // enabled (running).
    virtual void SetRunning(bool running) = 0;
    // Status bar panels: 0 hints, 1 the refresh countdown, 2 the run state.
    virtual void SetPanel(int index, const std::string& text) = 0;
    virtual void SetTrayHint(const std::string& text) = 0;
    virtual void SetTrayStatus(const std::string& caption) = 0;
    virtual void SetTrayAnimated(bool animated) = 0;
    // The whole text of the Status tab.
    virtual void SetThreadStatus(const std::string& text) = 0;
    // A new unviewed item for this content day (the calendar marks it).
    virtual void NoteNewItem(DayNumber contentDate) = 0;
    // Starts playing a sound file without waiting.
    virtual void PlaySound(const std::string& file) = 0;
    // The lock-down page replaces the viewer's content.
    virtual void ShowLockDownPage() = 0;
    // The refresh countdown's one-minute timer.
    virtual void SetCountdownTimer(bool running) = 0;
    // Lets pending window events run (the window repaints its panels).
    virtual void ProcessPendingMessages() {}
    // Once at the end of a run that brought new items, when the setting
    // NotifyNewItems is on: the count and the titles of the bookmarks that
    // brought them (the first few, each once).
    virtual void NotifyNewItems(int /*count*/, const std::vector<std::string>& /*titles*/) {}
};

}  // namespace pw
