// SPDX-License-Identifier: GPL-3.0-or-later
// pagewren-cli check-updates, and the daily check of `run --check-updates`.
#include <iostream>

#include "cli/commands.h"
#include "cli/publisher_key.h"
#include "core/app/global_startup.h"
#include "core/app/message_box.h"
#include "core/update/program_updater.h"
#include "core/update/update_check.h"

namespace pw::cli {

namespace {

// Answers every question as the command line told, and shows it on stderr.
class CliAnswers : public Questions {
  public:
    // Default leaves each question to UnattendedAnswer; Yes and No override it where the box has a
    // fitting button.
    enum class Mode { Default, Yes, No };
    explicit CliAnswers(Mode mode) : mode_(mode) {}
    // Starts from the unattended answer and replaces it only with one the box offers. With --yes a
    // box of Ok and Cancel gives Ok, with --no Cancel; a box with Ok alone keeps the unattended
    // answer under --no.
    Answer Ask(const std::string& text, const std::string& caption, BoxStyle style) override {
        const BoxLayout layout = LayoutFor(style);
        Answer answer = UnattendedAnswer(style);
        auto offered = [&](Answer wanted) {
            // A button with an empty caption does not count as offered, whatever answer it holds.
            for (const auto& b : layout.buttons)
                if (!b.caption.empty() && b.answer == wanted) return true;
            return false;
        };
        if (mode_ == Mode::Yes) {
            if (offered(Answer::Yes))
                answer = Answer::Yes;
            else if (offered(Answer::Ok))
                answer = Answer::Ok;
        } else if (mode_ == Mode::No) {
            if (offered(Answer::No))
                answer = Answer::No;
            else if (offered(Answer::Cancel))
                answer = Answer::Cancel;
        }
        std::cerr << caption << ": " << text << "\n";
        return answer;
    }

  private:
    Mode mode_;
};

class CliUpdateView : public UpdateCheckView {
  public:
    void ShowStatus(const std::string& text) override { std::cerr << text << "\n"; }
};

// Runs one check to its end for both callers: the updater's callbacks set the locals below, the
// main thread is pumped while an installer is fetched, and the result becomes text, a return of 0
// or a CommandError.
int Check(Context& context, CliAnswers::Mode mode, UpdateCheckStart start,
          bool downloadOnly = false) {
    CliAnswers answers(mode);
    CliUpdateView view;
    // What the updater reports; declared first, since the updater may still
    // report while it ends.
    bool exitRequested = false;
    bool updateEnded = false;
    std::string readyInstaller;
    ProgramUpdater updater(context.Main(), context.Dm(),
                           ScriptPlaces{TheStartup().AppFolder, TheStartup().ExePath});
    updater.PublisherKey = std::string(CliPublisherKey());
    updater.RequestExit = [&] { exitRequested = true; };
    if (downloadOnly) {
        // Stands in for the launch: the installer's path is kept for the message at the end, and
        // true tells the updater that the launch succeeded.
        updater.Launch = [&](const std::string& path) {
            readyInstaller = path;
            return true;
        };
    }
    // The updater clears its status text when it has handled the fetched
    // installer, whatever became of it.
    updater.ShowUpdateStatus = [&](const std::string& text) {
        if (text.empty())
            updateEnded = true;
        else
            std::cerr << text << "\n";
    };
    UpdateCheck check(context.Dm(), answers, view, &updater, TheStartup().FileVersion,
                      TheStartup().AppFolder);
    const UpdateCheckOutcome outcome = check.CheckforUpdatesClick(start);
    // Null when no program update was begun; then there is nothing to wait for. Otherwise the
    // fetch gets up to an hour, and the hand-over up to ten seconds more. The callbacks refer to
    // this function's locals, so it must not return while they can still be called.
    if (TProcessor* p = updater.Updater()) {
        // The processor goes inactive before its completion is handed over;
        // serve that hand-over too.
        context.Main().PumpUntil([&] { return updateEnded || !p->Active(); },
                                 std::chrono::hours(1));
        context.Main().PumpUntil([&] { return updateEnded; }, std::chrono::seconds(10));
    }
    // Done before the outcome is looked at, since several cases below throw and would skip it.
    context.SaveSettingsAtEnd();
    switch (outcome) {
        case UpdateCheckOutcome::NoServer:
            // The daily check of a run must not complain where no server is set; the same outcome
            // from check-updates is an error.
            if (start == UpdateCheckStart::Automatic) return 0;  // quietly skipped
            throw CommandError{
                "no update server is configured; set one with: pagewren-cli settings "
                "FeatureServer ADDRESS"};
        case UpdateCheckOutcome::Offline:
            throw CommandError{"no network found"};
        case UpdateCheckOutcome::Failed:
            throw CommandError{"the update check failed (see the error log)"};
        default:
            break;
    }
    // Tested before exitRequested: with --download-only nothing was launched, so the message must
    // name the file even if an exit was asked for too.
    if (!readyInstaller.empty()) {
        std::cout << "The program update is ready: " << readyInstaller << "\n";
    } else if (exitRequested) {
        std::cerr << "The program update was started.\n";
    } else if (updater.Updater() != nullptr) {
        // Fetched but refused (bad signature) or not fetched at all.
        throw CommandError{"the program update was not installed (see the error log)"};
    }
    return 0;
}

int CheckUpdates(Context& context, Args& args) {
    const bool yes = args.Flag("--yes");
    const bool no = args.Flag("--no");
    const bool downloadOnly = args.Flag("--download-only");
    // Both --yes and --no together are refused, as neither could win.
    if (!args.Rest().empty() || (yes && no))
        throw UsageError{"check-updates takes --yes or --no, and --download-only"};
    return Check(context,
                 yes  ? CliAnswers::Mode::Yes
                 : no ? CliAnswers::Mode::No
                      : CliAnswers::Mode::Default,
                 UpdateCheckStart::Menu, downloadOnly);
}

}  // namespace

int CheckUpdatesCommand(Context& context, Args& args) {
    return CheckUpdates(context, args);
}

// RunCommand hangs this on its run. A CommandError is printed and dropped here so that a failed
// check does not end the downloads; other exceptions pass through.
void RunUpdateCheck(Context& context) {
    try {
        Check(context, CliAnswers::Mode::Default, UpdateCheckStart::Automatic);
    } catch (const CommandError& e) {
        std::cerr << "pagewren-cli: " << e.what() << "\n";
    }
}

}  // namespace pw::cli
