// SPDX-License-Identifier: GPL-3.0-or-later
// pagewren-cli run: a download run as the window's Go does, shown on the
// terminal.
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

#include "cli/commands.h"
#include "cli/desktop_notify.h"
#include "core/app/instance_lock.h"
#include "core/app/message_box.h"
#include "core/base/text.h"
#include "core/run/download_run.h"
#include "core/run/new_items_notice.h"
#include "core/run/run_view.h"
#include "core/run/texts.h"

namespace pw::cli {

namespace {

// Ctrl-C and SIGTERM arrive on a thread of their own, which counts them and
// wakes the main thread, so the run's wait needs no polling. Made before the
// processors, which inherit the blocked signals.
class InterruptWatcher {
  public:
    // The signals are blocked before the thread starts: it inherits the mask, as do threads made
    // later by this one, so the signals stay pending until sigwait takes them. The thread keeps a
    // reference to main, which must outlive the watcher.
    explicit InterruptWatcher(MainThread& main) {
        sigemptyset(&set_);
        sigaddset(&set_, SIGINT);
        sigaddset(&set_, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &set_, &old_);
        thread_ = std::thread([this, &main] {
            for (;;) {
                int signal = 0;
                if (sigwait(&set_, &signal) != 0) continue;
                // Checked before counting, so the SIGINT the destructor sends to end the thread is
                // not taken for a Ctrl-C.
                if (ending_) return;
                // Set before the count goes up: whoever sees the new count also sees that a
                // SIGTERM was behind it.
                if (signal == SIGTERM) terminate_ = true;
                count_.fetch_add(1);
                main.Wake();
            }
        });
    }
    ~InterruptWatcher() {
        // The flag must be set before the signal, or the thread would count it and wait again. The
        // old mask comes back only after the join.
        ending_ = true;
        pthread_kill(thread_.native_handle(), SIGINT);
        thread_.join();
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    InterruptWatcher(const InterruptWatcher&) = delete;
    InterruptWatcher& operator=(const InterruptWatcher&) = delete;

    int Count() const { return count_.load(); }
    // A SIGTERM came: the run is aborted at once and bounded in time.
    bool Terminate() const { return terminate_.load(); }

  private:
    sigset_t set_{};
    sigset_t old_{};
    std::atomic<bool> ending_{false};
    std::atomic<int> count_{0};
    std::atomic<bool> terminate_{false};
    std::thread thread_;
};

// Shows the run on stderr: a live line on a terminal, plain lines otherwise.
class CliRunView : public RunView {
  public:
    CliRunView(bool live, bool notify) : live_(live), notify_(notify) {}
    ~CliRunView() override { EndLive(); }

    void SetRunning(bool) override {}
    void SetPanel(int index, const std::string& text) override {
        // Of the panels only index 2 reaches the terminal; an empty text leaves the last line
        // standing.
        if (index == 2 && !text.empty()) Show(text);
    }
    void SetTrayHint(const std::string&) override {}
    void SetTrayStatus(const std::string&) override {}
    void SetTrayAnimated(bool) override {}
    void SetThreadStatus(const std::string& text) override {
        // One line per processor; show the first non-empty one.
        std::string line;
        // Lines are split at CR LF. For "\r\nFetching A\r\nFetching B" the first part is empty and
        // skipped, "Fetching A" is kept, and the rest no longer changes it.
        for (size_t start = 0; start < text.size();) {
            size_t end = text.find("\r\n", start);
            std::string part =
                text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!part.empty() && line.empty()) line = part;
            if (end == std::string::npos) break;
            start = end + 2;
        }
        if (!line.empty()) Show(line);
    }
    void NoteNewItem(DayNumber) override {}
    void PlaySound(const std::string&) override {}
    // Only noted here; RunCommand turns it into an error once the run has been shut down.
    void ShowLockDownPage() override { lockedDown = true; }
    void SetCountdownTimer(bool) override {}
    void NotifyNewItems(int count, const std::vector<std::string>& titles) override {
        if (!notify_) return;
        const NewItemsNotice notice = MakeNewItemsNotice(count, titles);
        SendDesktopNotification(notice.summary, notice.body);
    }

    void EndLive() {
        // Erases the live line so that other output starts on a clean row. Call it before writing
        // anything else to stderr.
        if (live_ && shown_) {
            std::fputs("\r\033[K", stderr);
            std::fflush(stderr);
            shown_ = false;
        }
    }
    bool lockedDown = false;

  private:
    void Show(const std::string& text) {
        // The same text again is dropped, so output to a file or pipe gets a line per change and
        // not one per report.
        if (text == last_) return;
        last_ = text;
        if (live_) {
            // Cut to 78 bytes to stay on one row of a usual 80-column terminal; the carriage
            // return and erase reach only the row the cursor is on.
            std::fprintf(stderr, "\r\033[K%.*s", 78, text.c_str());
            shown_ = true;
        } else {
            std::fprintf(stderr, "%s\n", text.c_str());
        }
        std::fflush(stderr);
    }
    bool live_;
    bool notify_;
    bool shown_ = false;
    std::string last_;
};

TypeOfDownload ParseMode(const std::string& mode) {
    if (mode == "automatic") return TypeOfDownload::PROCESS_AUTOMATIC;
    if (mode == "missing") return TypeOfDownload::PROCESS_MISSING;
    if (mode == "today") return TypeOfDownload::PROCESS_TODAY;
    if (mode == "week") return TypeOfDownload::PROCESS_WEEK;
    if (mode == "month") return TypeOfDownload::PROCESS_MONTH;
    throw UsageError{"--mode takes automatic, missing, today, week or month, not \"" + mode + "\""};
}

}  // namespace

// Checks the options first, then takes the home's lock, overrides settings for this run, and pumps
// the main thread until the run ends or signals cut it short. Progress goes to stderr and the
// final counts to stdout. Returns 1 if the context's log counted errors, even when items were
// downloaded.
int RunCommand(Context& context, Args& args) {
    std::string threadsText, modeText;
    const bool hasThreads = args.Option("--threads", threadsText);
    const bool hasMode = args.Option("--mode", modeText);
    const bool onlineTest = args.Flag("--online-test");
    const bool checkUpdates = args.Flag("--check-updates");
    const bool notify = args.Flag("--notify");
    // Asked only after the options above were taken, so anything left is something run does not
    // know.
    if (!args.Rest().empty()) throw UsageError{"run takes no arguments besides its options"};
    int32_t threads = 0;
    if (hasThreads &&
        (!TryParseInt(threadsText, threads) || threads < 1 || threads > DownloadRun::kMaxThreads))
        throw UsageError{"--threads takes a number from 1 to 10"};
    const TypeOfDownload mode = hasMode ? ParseMode(modeText) : TypeOfDownload::PROCESS_AUTOMATIC;

    // Held until this function returns, so it covers the whole run as well as the writing back of
    // the settings.
    InstanceLock lock;
    if (!lock.TryAcquire(context.Home())) {
        if (lock.HeldElsewhere())
            throw CommandError{"Pagewren is running on " + context.Home() +
                               "; its window runs the downloads"};
        throw CommandError{lock.Error()};
    }

    GlobalSettings& settings = context.Settings();
    // The options change the shared settings in place; these copies undo that after the run.
    const int32_t savedThreads = settings.Threads;
    const bool savedIgnore = settings.IgnoreOnlineTest;
    if (hasThreads) settings.Threads = threads;
    // With --online-test the stored setting stays as it is, so a stored true still counts.
    if (!onlineTest) settings.IgnoreOnlineTest = true;

    InterruptWatcher interrupts(context.Main());
    CliRunView view(isatty(STDERR_FILENO), notify);
    DefaultAnswers answers;
    // Declared after the watcher, view and answers, so it is destroyed before them.
    DownloadRun run(context.Main(), context.Dm(), view, answers);
    if (checkUpdates) {
        run.CheckForUpdates = [&context] { RunUpdateCheck(context); };
    }
    run.CreateProcessorPool();
    run.SetTypeOfProcessing(mode);

    bool online = run.CheckOnline();
    // Without a network nothing is started, the loop is skipped, and the error comes after the
    // shutdown and the restoring of the settings.
    bool started = online && run.StartDownload();
    int handled = 0;
    bool aborted = false;
    // After an abort the run gets this long to record what it has; a script
    // stuck where no cancel reaches it must not keep the process alive.
    constexpr auto kAbortBound = std::chrono::seconds(4);
    std::chrono::steady_clock::time_point abortDeadline{};
    // _exit runs no destructors and flushes no streams, so the live line is cleared and stderr
    // flushed by hand. The status follows the shell's custom for a death by signal: 128 + 15 =
    // 143.
    auto endNow = [&] {
        view.EndLive();
        std::fputs("pagewren-cli: ended without waiting for the run\n", stderr);
        std::fflush(stderr);
        // Nothing is committed half: what no row records is fetched again.
        _exit(128 + SIGTERM);
    };
    // Each wait ends when the run is over, a new signal was counted or the time is up. The 24
    // hours are no limit on the run: when they pass without a signal, the loop waits again. After
    // an abort the wait is what remains until the deadline.
    while (started && run.RunInProgress()) {
        const bool ready = context.Main().PumpUntil(
            [&] { return !run.RunInProgress() || interrupts.Count() != handled; },
            aborted ? std::chrono::duration_cast<std::chrono::milliseconds>(
                          abortDeadline - std::chrono::steady_clock::now())
                    : std::chrono::hours(24));
        if (!ready && aborted && std::chrono::steady_clock::now() >= abortDeadline) endNow();
        const int seen = interrupts.Count();
        if (seen == handled) continue;
        view.EndLive();
        if (aborted) endNow();  // a signal after the abort: at once
        // A first Ctrl-C (seen 1, handled 0) lets current fetches end, a second (seen 2, handled
        // 1) aborts, a third ends the process. A SIGTERM goes straight to the abort. Signals that
        // arrive before the loop looks count as one step: two quick Ctrl-C give seen 2 with
        // handled still 0, which only stops.
        if (handled == 0 && !interrupts.Terminate()) {
            std::fputs("pagewren-cli: stopping after the current fetches (Ctrl-C again aborts)\n",
                       stderr);
            run.StopDownloads();
        } else {
            std::fputs("pagewren-cli: aborting\n", stderr);
            run.AbortDownloads();
            aborted = true;
            abortDeadline = std::chrono::steady_clock::now() + kAbortBound;
        }
        // Takes the count read above, not a fresh one, so a signal that came during the handling
        // still wakes the next wait.
        handled = seen;
    }
    view.EndLive();
    run.Shutdown();

    // Must come before the save below, or the overrides of this one run would be stored as the
    // user's settings.
    settings.Threads = savedThreads;
    settings.IgnoreOnlineTest = savedIgnore;
    if (checkUpdates) context.SaveSettingsAtEnd();

    if (!online) {
        for (const auto& q : answers.asked) std::cerr << q.text << "\n";
        throw CommandError{"no network found (run without --online-test to skip the test)"};
    }
    if (view.lockedDown)
        throw CommandError{"this version of Pagewren is locked out by its server; update it"};
    if (!run.DiskFullText().empty()) std::cerr << "pagewren-cli: " << run.DiskFullText() << "\n";
    std::cout << run_text::DownloadedItemsText(run.DownloadedCount()) << "\n"
              << run_text::ErrorCountText(context.Log().ErrorCount()) << "\n";
    return context.Log().ErrorCount() > 0 ? 1 : 0;
}

}  // namespace pw::cli
