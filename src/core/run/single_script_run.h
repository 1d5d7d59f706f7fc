// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app/error_log.h"
#include "core/base/day.h"
#include "core/engine/script_run.h"
#include "core/storage/content_info.h"

namespace pw {

class MainThread;
class TDM;
class TProcessor;

// One bookmark's script run on a processor of its own over a range of days
// (what `pagewren-cli script` runs and the add-bookmark wizard's "Test").
struct SingleScriptRequest {
    ScriptPlaces places;  // the program's folder and file
    Content_Info info;
    DayNumber first = 0;
    DayNumber last = 0;
    // A trial stores nothing: its items come back in Items() instead of
    // being recorded, and its files go below trialFolder (an absolute
    // folder; empty keeps the feature folder setting).
    bool trial = false;
    std::string trialFolder;
};

// An item a trial wrote: its content day, its file (empty for a page
// without one) and its output text.
struct SingleScriptItem {
    DayNumber day = 0;
    std::string file;
    std::string output;
};

// Runs the request on the main thread's behalf without blocking it: Start
// returns once the processor has begun, onDone is raised on the main
// thread when the run is over (while the processor waits for it, so onDone
// must not destroy the run; let the caller's event loop do that). Every error-log line added while
// the run goes on is handed to onLine (on the main thread). Destroying the run stops its processor
// and waits for it, serving hand-overs meanwhile.
class SingleScriptRun {
  public:
    using LineHandler = std::function<void(const LogLine& line)>;
    using DoneHandler = std::function<void()>;

    SingleScriptRun(MainThread& mainThread, TDM& dm, ErrorLog& log);
    ~SingleScriptRun();
    SingleScriptRun(const SingleScriptRun&) = delete;
    SingleScriptRun& operator=(const SingleScriptRun&) = delete;

    // Main thread only; one Start per object.
    void Start(const SingleScriptRequest& request, LineHandler onLine, DoneHandler onDone);
    // Ends the run early: a fetch in progress fails at once.
    void Cancel();
    bool Done() const { return done_; }
    const std::vector<SingleScriptItem>& Items() const { return items_; }

  private:
    class Listener;
    MainThread& mainThread_;
    TDM& dm_;
    ErrorLog& log_;
    std::unique_ptr<Listener> listener_;
    std::unique_ptr<TProcessor> processor_;
    std::vector<SingleScriptItem> items_;
    DoneHandler onDone_;
    bool done_ = false;
};

// The same run from start to end on the calling (main) thread, serving
// hand-overs while it waits.
void RunScriptToEnd(MainThread& mainThread, TDM& dm, ErrorLog& log,
                    const SingleScriptRequest& request, const SingleScriptRun::LineHandler& onLine);

}  // namespace pw
