// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/run/download_run.h"

#include <algorithm>

#include "core/app/error_log.h"
#include "core/app/global_startup.h"
#include "core/app/main_thread.h"
#include "core/app/questions.h"
#include "core/base/clock.h"
#include "core/run/run_view.h"
#include "core/run/texts.h"
#include "core/storage/tdm.h"
#include "core/update/online_test.h"

namespace pw {

namespace {
constexpr const char* kTwoBreaks = "\r\n\r\n";
}

DownloadRun::DownloadRun(MainThread& mainThread, TDM& dm, RunView& view, Questions& questions)
    : mainThread_(mainThread), dm_(dm), view_(view), questions_(questions) {
    OnlineTest = [] { return HasLocalNetworkAddress(); };
    // The log is looked up at each call, so one set up after this object still counts; without one
    // the answer is 0.
    ErrorCount = [] {
        ErrorLog* log = TheErrorLog();
        return log ? log->ErrorCount() : 0;
    };
}

DownloadRun::~DownloadRun() {
    Shutdown();
}

int DownloadRun::ActiveSlots() const {
    // Threads at 0 gives 1 and at 25 gives 10, so loops over the active slots stay inside the
    // arrays whatever the setting holds.
    return std::clamp(dm_.Settings().Threads, 1, kMaxThreads);
}

int DownloadRun::PoolSize() const {
    int n = 0;
    for (const auto& p : processors_)
        if (p) ++n;
    return n;
}

TProcessor* DownloadRun::Processor(int slot) const {
    // Null stands for a slot number out of range as well as for a slot without a processor.
    return slot >= 0 && slot < kMaxThreads ? processors_[slot].get() : nullptr;
}

void DownloadRun::CreateProcessorPool() {
    GlobalSettings& s = dm_.Settings();
    // Only the upper limit is written back to the settings; a value below 1 stays there and is
    // raised by ActiveSlots() on each use.
    if (s.Threads > kMaxThreads) s.Threads = kMaxThreads;
    processorActive_.fill(false);
    ResizePool();
}

bool DownloadRun::ResizePool() {
    // Shrinking destroys processors, which must not happen while one is still working.
    if (IsDownloading()) return false;
    const int count = ActiveSlots();
    for (int j = 0; j < kMaxThreads; ++j) {
        if (j >= count) {
            // A slot the new count leaves out ends its thread.
            if (!processors_[j]) continue;
            TProcessor* raw = processors_[j].get();
            raw->Terminate();
            // Pumping serves the hand-overs the ending thread may be waiting for; simply blocking
            // here could leave both sides waiting. The wait is limited to 30 seconds.
            mainThread_.PumpUntil([raw] { return raw->Finished(); },
                                  std::chrono::milliseconds(30000));
            processors_[j].reset();
            processorActive_[j] = false;
            continue;
        }
        // Processors already in place are kept: going from 3 to 5 creates only slots 3 and 4.
        if (processors_[j]) continue;
        auto p = std::make_unique<TProcessor>(
            mainThread_, dm_, ScriptPlaces{TheStartup().AppFolder, TheStartup().ExePath});
        // The tag is the slot index; ProcessorCompleted() uses it to find the entry in
        // processorActive_.
        p->Tag = j;
        p->OnCompleted = [this](TProcessor& sender) { ProcessorCompleted(sender.Tag); };
        p->OnDiskFull = [this](TProcessor&, const std::string& folder) { DiskFull(folder); };
        p->OnStatus = [this](TProcessor& sender, int thread, const std::string& message,
                             DayNumber syncDate, int viewed) {
            // Only a status with a day and viewed at 0 or below names a new item; progress
            // messages must not add titles.
            if (syncDate != 0 && viewed <= 0) NoteNewTitle(sender.ReportedTitle());
            ProcessorStatus(thread, message, syncDate, viewed);
        };
        // Taken before the move, which leaves p empty; the wait below needs the pointer.
        TProcessor* raw = p.get();
        processors_[j] = std::move(p);
        mainThread_.PumpUntil([raw] { return raw->Status() == ProcessStatusList::Done; });
    }
    return true;
}

bool DownloadRun::CheckOnline() {
    // The qualifier is needed: inside the class the plain name would find this method and not the
    // free function.
    return pw::CheckOnline(dm_.Settings().IgnoreOnlineTest, questions_, OnlineTest);
}

void DownloadRun::Go() {
    if (CheckOnline()) StartDownload();
}

bool DownloadRun::StartDownload() {
    // The flags of the previous run end here. FinishRun() leaves abortRequested_ set, so
    // AbortRequested() still answers for the last run until the next one starts.
    stopRequested_ = false;
    abortRequested_ = false;
    countdownRunning_ = false;
    view_.SetCountdownTimer(false);
    SetRunning(true);
    view_.SetTrayAnimated(true);
    view_.SetTrayHint(run_text::kTrayDownloading);
    view_.SetTrayStatus(run_text::kTrayStatusDownloading);
    downloadedCount_ = 0;
    newTitles_.clear();
    diskFull_.clear();

    GlobalSettings& s = dm_.Settings();
    // This comes before LockedDown is read, so a change the check makes to that setting already
    // counts for this run.
    if (s.LastUpdate != TheClock().Today() && CheckForUpdates) CheckForUpdates();
    if (s.LockedDown) {
        // The window keeps its running look until the program ends.
        view_.ShowLockDownPage();
        return false;
    }

    view_.SetPanel(1, "");
    view_.SetPanel(2, run_text::kProcessing);
    view_.ProcessPendingMessages();

    dm_.CloseSubscribedTable();
    // One reading of the clock supplies both day and seconds, so they cannot fall on different
    // sides of midnight.
    const DateTime now = TheClock().Now();
    dm_.OpenSubscribedTable(now.day, now.day, now.seconds);

    view_.SetPanel(2, run_text::kStartingDownloaders);
    view_.ProcessPendingMessages();
    // A thread count changed since the last run takes effect now.
    ResizePool();
    // One cache for all processors, opened before any starts (processors
    // opening their own at once raced for the database), in the data
    // folder the scripts use.
    httpCache_ = std::make_unique<HttpCache>(s.DataPath.empty() ? TheStartup().AppFolder + "Data/"
                                                                : s.DataPath);
    httpCache_->Open();
    // The assignment above destroyed the previous run's cache, so every processor must get the new
    // pointer before it is activated.
    for (auto& p : processors_)
        if (p) p->UseHttpCache(httpCache_.get());
    int started = 0;
    for (int i = 0; i < ActiveSlots(); ++i) {
        if (!processors_[i]) continue;
        // Marked before Activate(), so that the completion event finds the flag set and clears it;
        // set afterwards, it could stay on and the run would never finish.
        processorActive_[i] = true;
        processors_[i]->Activate();
        ++started;
    }
    view_.SetPanel(2, run_text::kDownloading);
    view_.ProcessPendingMessages();
    if (started == 0) {
        // Without a pool the run ends at once rather than looking busy forever.
        FinishRun();
    }
    return started > 0;
}

void DownloadRun::SetRunning(bool running) {
    // Kept beside the view's own state so that CountdownTick() can tell whether a new run may
    // start.
    goEnabled_ = !running;
    view_.SetRunning(running);
}

void DownloadRun::ProcessorStatus(int thread, const std::string& statusMessage, DayNumber syncDate,
                                  int viewed) {
    // kMaxThreads itself is let through: it equals kUpdaterTag, whose line is the extra last entry
    // of statusLines_.
    if (thread < 0 || thread > kMaxThreads) return;
    statusLines_[thread] = statusMessage;
    statusText_.clear();
    // The text is rebuilt from the stored lines each time. With slots 0 and 2 busy it holds two
    // paragraphs, followed by the updater's line.
    for (int i = 0; i < ActiveSlots(); ++i) {
        if (!statusLines_[i].empty()) statusText_ += statusLines_[i] + kTwoBreaks;
    }
    statusText_ += statusLines_[kUpdaterTag];
    view_.SetThreadStatus(statusText_);
    // A value above 0 marks a pure status change; ProcessorCompleted() and FinishRun() pass 1 so
    // that their messages are not counted as items.
    if (viewed > 0) return;
    ++downloadedCount_;
    view_.NoteNewItem(syncDate);
}

void DownloadRun::NoteNewTitle(const std::string& title) {
    // A notification names only a few; the rest is a count.
    constexpr size_t kMaxTitles = 10;
    if (newTitles_.size() >= kMaxTitles) return;
    // A bookmark that brings three items is named once, while downloadedCount_ still rises by
    // three.
    for (const std::string& known : newTitles_)
        if (known == title) return;
    newTitles_.push_back(title);
}

void DownloadRun::ProcessorCompleted(int tag) {
    if (tag < 0 || tag >= kMaxThreads) return;
    processorActive_[tag] = false;
    // The empty message takes the finished slot's paragraph out of the status text.
    ProcessorStatus(tag, "", 0, 1);
    // With three slots started, the first two completions return here and the third finishes the
    // run.
    for (int j = 0; j < ActiveSlots(); ++j)
        if (processorActive_[j]) return;
    FinishRun();
}

void DownloadRun::DiskFull(const std::string& folder) {
    // Said once a run; every further item would fail alike.
    if (!diskFull_.empty()) return;
    // Set before StopDownloads(), which processes pending messages: a further report arriving then
    // returns at the check above.
    diskFull_ = run_text::DiskFullText(folder);
    LogLineTo(diskFull_, kLogError, PW_HERE);
    const bool stopped = stopRequested_;
    StopDownloads();
    // A full disk is not the user's stop.
    stopRequested_ = stopped;
    // Replaces the stopping text that StopDownloads() has just put in this panel.
    view_.SetPanel(2, diskFull_);
}

void DownloadRun::FinishRun() {
    if (httpCache_) httpCache_->Close();
    const std::string text = run_text::DownloadedItemsText(downloadedCount_);
    std::string summary =
        text + kTwoBreaks + run_text::ErrorCountText(ErrorCount ? ErrorCount() : 0);
    if (!diskFull_.empty()) summary += kTwoBreaks + diskFull_;
    // The summary borrows the line of slot 0, which is free by now, and stays on show until that
    // slot reports again in a later run.
    ProcessorStatus(0, summary, 0, 1);
    SetRunning(false);
    view_.SetTrayAnimated(false);
    view_.SetTrayStatus(text);

    GlobalSettings& s = dm_.Settings();
    if (downloadedCount_ > 0 && s.NotifyNewItems)
        view_.NotifyNewItems(downloadedCount_, newTitles_);
    // The first match decides: a full disk outranks an abort, and an abort outranks a stop. Only a
    // run that completed normally plays the sound or starts the refresh countdown.
    if (!diskFull_.empty()) {
        view_.SetTrayHint(run_text::kTrayPrefix + diskFull_);
        view_.SetPanel(2, diskFull_);
        stopRequested_ = false;
    } else if (abortRequested_) {
        view_.SetTrayHint(run_text::kTrayAborted);
        view_.SetPanel(2, run_text::kAborted);
    } else if (stopRequested_) {
        view_.SetTrayHint(run_text::kTrayStopped);
        view_.SetPanel(2, run_text::kStopped);
        stopRequested_ = false;
    } else {
        const bool refresh = s.FeedSeen && s.AutoRefresh;
        view_.SetTrayHint(run_text::kTrayCompleted);
        view_.SetPanel(2, refresh ? run_text::kCompletedRefreshing : run_text::kCompleted);
        if (!s.CompletedSound.empty() && downloadedCount_ > 0) view_.PlaySound(s.CompletedSound);
        refreshCountdown_ = s.TimeIntervals;
        if (refresh) {
            countdownRunning_ = true;
            view_.SetCountdownTimer(true);
            ShowCountdown();
        }
    }
    view_.ProcessPendingMessages();
}

void DownloadRun::StopDownloads() {
    // Also ends a countdown between runs, so stopping while idle cancels the coming refresh.
    stopRequested_ = true;
    countdownRunning_ = false;
    view_.SetCountdownTimer(false);
    view_.SetPanel(2, run_text::kStopping);
    view_.SetTrayHint(run_text::kTrayStopping);
    view_.ProcessPendingMessages();
    // processorActive_ stays set here; each processor still reports completion, and the last
    // report leads to FinishRun().
    for (int i = 0; i < ActiveSlots(); ++i)
        if (processors_[i] && processors_[i]->Active()) processors_[i]->Stop();
}

void DownloadRun::AbortDownloads() {
    abortRequested_ = true;
    // A processor told to stop is no longer Active but may still be in a
    // long fetch; an abort must cut that too.
    for (int i = 0; i < ActiveSlots(); ++i)
        if (processors_[i] && (processors_[i]->Active() || processorActive_[i]))
            processors_[i]->Abort();
    if (updater_ && updater_->Active()) updater_->Abort();
}

bool DownloadRun::IsDownloading() const {
    for (int i = 0; i < kMaxThreads; ++i)
        if (processorActive_[i] && processors_[i] && processors_[i]->Active()) return true;
    return updater_ && updater_->Active();
}

bool DownloadRun::RunInProgress() const {
    // Unlike IsDownloading(), this stays true after a stop until the last processor has reported.
    return std::any_of(processorActive_.begin(), processorActive_.end(), [](bool b) { return b; });
}

void DownloadRun::CountdownTick() {
    // Ignores a tick that comes after the countdown was stopped.
    if (!countdownRunning_) return;
    --refreshCountdown_;
    ShowCountdown();
    if (refreshCountdown_ > 0) return;
    countdownRunning_ = false;
    view_.SetCountdownTimer(false);
    view_.SetPanel(1, "");
    // While a run is on, nothing is started; the countdown is set to 1, so each further tick tries
    // again until Go is enabled.
    if (goEnabled_) {
        Go();
        return;
    }
    refreshCountdown_ = 1;
    view_.SetPanel(1, run_text::kWaiting);
    countdownRunning_ = true;
    view_.SetCountdownTimer(true);
}

std::string DownloadRun::CountdownText(int minutes) {
    const int h = minutes / 60;
    const int m = minutes % 60;
    // 45 gives "45 minutes", 125 gives "2:05"; the added zero keeps the minutes at two digits.
    if (h <= 0) return std::to_string(m) + " minutes";
    return std::to_string(h) + ":" + (m < 10 ? "0" : "") + std::to_string(m);
}

void DownloadRun::ShowCountdown() {
    const std::string text = CountdownText(refreshCountdown_);
    view_.SetPanel(1, text);
    view_.SetTrayHint(run_text::kTrayPrefix + text);
}

void DownloadRun::SetTypeOfProcessing(TypeOfDownload type) {
    // Reaches only the processors that exist now, so the pool must be built first.
    for (auto& p : processors_)
        if (p) p->TypeOfProcessing = type;
}

void DownloadRun::Shutdown() {
    // All are told to end before any is waited for, so they wind down together and not one after
    // another.
    for (auto& p : processors_)
        if (p) p->Terminate();
    for (auto& p : processors_) {
        if (!p) continue;
        TProcessor* raw = p.get();
        mainThread_.PumpUntil([raw] { return raw->Finished(); }, std::chrono::milliseconds(30000));
        // The emptied slots let the destructor call Shutdown() again after an explicit call
        // without effect.
        p.reset();
    }
    processorActive_.fill(false);
}

}  // namespace pw
