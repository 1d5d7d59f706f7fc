// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/run/single_script_run.h"

#include <chrono>

#include "core/app/main_thread.h"
#include "core/engine/processor.h"

namespace pw {

class SingleScriptRun::Listener : public ErrorLogListener {
  public:
    explicit Listener(LineHandler onLine) : onLine_(std::move(onLine)) {}
    void OnLogLine(const LogLine& line) override {
        // An empty handler is allowed; the lines are then dropped.
        if (onLine_) onLine_(line);
    }

  private:
    LineHandler onLine_;
};

SingleScriptRun::SingleScriptRun(MainThread& mainThread, TDM& dm, ErrorLog& log)
    : mainThread_(mainThread), dm_(dm), log_(log) {}

SingleScriptRun::~SingleScriptRun() {
    // The processor goes first, because its events use items_ and listener_, and pumping serves
    // those events while it ends.
    if (processor_) {
        processor_->Terminate();
        mainThread_.PumpUntil([this] { return processor_->Finished(); }, std::chrono::hours(1));
        processor_.reset();
    }
    // Still set only when the run never reported completion; the log must not keep a pointer to a
    // destroyed listener.
    if (listener_) log_.RemoveListener(listener_.get());
}

void SingleScriptRun::Start(const SingleScriptRequest& request, LineHandler onLine,
                            DoneHandler onDone) {
    onDone_ = std::move(onDone);
    listener_ = std::make_unique<Listener>(std::move(onLine));
    // Registered before the processor is built, so lines logged while it starts up reach onLine
    // too.
    log_.AddListener(listener_.get());
    processor_ = std::make_unique<TProcessor>(mainThread_, dm_, request.places);
    TProcessor& p = *processor_;
    mainThread_.PumpUntil([&p] { return p.Status() == ProcessStatusList::Done; });
    p.Tag = 0;
    p.TypeOfProcessing = TypeOfDownload::PROCESS_SCRIPT;
    p.TypeRangeStart = request.first;
    p.TypeRangeEnd = request.last;
    p.SetScriptContent(request.info);
    if (request.trial) {
        p.TrialFeatureFolder = request.trialFolder;
        p.OnTrialItem = [this](TProcessor&, DayNumber day, const std::string& file,
                               const std::string& output) {
            items_.push_back(SingleScriptItem{day, file, output});
        };
    }
    p.OnCompleted = [this](TProcessor&) {
        // A second completion must neither remove the listener, by then null, nor call onDone_
        // again.
        if (done_) return;
        done_ = true;
        // The run's lines end here; later ones belong to someone else.
        log_.RemoveListener(listener_.get());
        listener_.reset();
        // Called last, so the handler already sees Done() as true and the complete Items().
        if (onDone_) onDone_();
    };
    // Activated only after the range, script and handlers are set, since the run works from them.
    p.Activate();
}

void SingleScriptRun::Cancel() {
    // Has no effect before Start() or once the run is over.
    if (processor_ && !done_) processor_->Abort();
}

void RunScriptToEnd(MainThread& mainThread, TDM& dm, ErrorLog& log,
                    const SingleScriptRequest& request,
                    const SingleScriptRun::LineHandler& onLine) {
    SingleScriptRun run(mainThread, dm, log);
    run.Start(request, onLine, nullptr);
    // Done() is polled, so no handler is needed. If the 24 hours pass first, the destructor of run
    // ends the processor.
    mainThread.PumpUntil([&run] { return run.Done(); }, std::chrono::hours(24));
}

}  // namespace pw
