// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/window_commands.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>
#include <QUrl>

#include <stdexcept>

#include "core/app/error_log.h"
#include "core/app/global_startup.h"
#include "core/app/message_box.h"
#include "core/app/questions.h"
#include "core/authoring/feed_hand_over.h"
#include "core/exchange/bookmark_import.h"
#include "core/exchange/opml.h"
#include "core/exchange/texts.h"
#include "core/run/download_run.h"
#include "core/storage/tdm.h"
#include "core/update/program_updater.h"
#include "core/update/update_check.h"
#include "gui/authoring/add_bookmark_wizard.h"
#include "gui/authoring/add_rss_dialog.h"
#include "gui/authoring/capture_helper.h"
#include "gui/authoring/export_dialog.h"
#include "gui/authoring/subscription_tree_view.h"
#include "gui/maintenance/disk_cleanup_dialog.h"
#include "gui/maintenance/preferences_dialog.h"
#include "gui/maintenance/setup_wizard.h"
#include "gui/maintenance/tip_window.h"
#include "gui/shell/qt_values.h"
#include "gui/shell/texts.h"
#include "gui/views/content_views.h"
#include "gui/widgets/status_display.h"
#include "gui/window/about_box.h"
#include "gui/window/error_logger.h"
#include "gui/window/main_screen.h"
#include "gui/window/run_presenter.h"

namespace pw {

namespace text = gui_text;

namespace {

// Carries out the main window's menu and button commands: imports and exports, dialogs, update
// checks, maintenance and help pages. Most handlers take settings, questions and views from the
// window, run a modal dialog or a core function, and refresh what the result changed. Work that
// may throw mostly goes through Guarded, which logs the failure and shows it. Feeds handed over in
// a file are queued in pendingFeeds_ and offered one by one from the event loop. Several commands
// do nothing while the tutorial runs.
constexpr const char* kThreadsLimited = QT_TRANSLATE_NOOP(
    "WindowCommands", "A download run uses at most 10 threads: the count was set to 10.");

std::string Std(const QString& text) {
    return text.toStdString();
}

}  // namespace

// Runs the work and turns a std::exception into a log line and an error box, so it does not travel
// on into Qt's event loop. Exceptions of other types pass through. The caller is not told of the
// failure and continues after the call.
void Guarded(Questions& ask, const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& e) {
        LogLineTo(e.what(), kLogError, PW_HERE);
        ask.Ask(e.what(), text::kCaption, BoxStyle{Buttons::Ok, BoxIcon::Error});
    }
}

void ImportWithPopup(QWidget* window, const std::function<void(TStatusDisplay&)>& work) {
    // A local object, so the popup goes away when the work returns and also when it throws.
    TStatusDisplay popup(window);
    popup.SetStatus(text::Tr(text::kImporting));
    popup.ShowCentred();
    work(popup);
}

WindowCommands::WindowCommands(TPWMainScreen& window) : window_(window) {}

TSetupWizard* WindowCommands::SetupWizard() const {
    return setupWizard_;
}

TTipOfTheDay* WindowCommands::TipWindow() const {
    return tipWindow_;
}

// ---------------------------------------------------------------- update check

void WindowCommands::CheckforUpdatesClick() {
    Guarded(window_.Ask(), [this] {
        UpdateCheck check(window_.Dm(), window_.Ask(), window_.Presenter(), &window_.Updater(),
                          TheStartup().FileVersion, TheStartup().AppFolder);
        check.CheckforUpdatesClick(UpdateCheckStart::Menu);
    });
}

// Same check as the menu command, but nobody asked for it: a failure goes to the log and the hint
// panel instead of a box that interrupts the user.
void WindowCommands::AutomaticUpdateCheck() {
    try {
        UpdateCheck check(window_.Dm(), window_.Ask(), window_.Presenter(), &window_.Updater(),
                          TheStartup().FileVersion, TheStartup().AppFolder);
        check.CheckforUpdatesClick(UpdateCheckStart::Automatic);
    } catch (const std::exception& e) {
        LogLineTo(e.what(), kLogError, PW_HERE);
        window_.Presenter().SetPanel(RunPresenter::kHintPanel, e.what());
    }
}

// ---------------------------------------------------------------- import, export

void WindowCommands::ImportClick() {
    if (window_.TutorialRunning()) return;
    RunPresenter& view = window_.Presenter();
    view.SetPanel(RunPresenter::kProgressPanel, Std(text::Tr(text::kImportBookmarkFile)));
    view.ProcessPendingMessages();
    QString path;
    // When set, this hook supplies the path and no file dialog opens. An empty path counts as
    // cancelled, as with the dialog.
    if (window_.ChooseImportFile) {
        path = window_.ChooseImportFile();
    } else {
        QFileDialog dialog(&window_, text::Tr(text::kImportDialogTitle), QString(),
                           text::Tr(text::kImportDialogFilter));
        dialog.setDefaultSuffix("pwb");
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().first();
    }
    // After a cancelled choice the import is skipped, but the progress panel below is still
    // cleared.
    if (!path.isEmpty()) {
        view.SetPanel(RunPresenter::kProgressPanel, Std(text::Tr(text::kProcessingBookmarkFile)));
        view.ProcessPendingMessages();
        ImportBookmarkFile(path);
        window_.FillSubscriptionTree();
    }
    view.SetPanel(RunPresenter::kProgressPanel, "");
    view.ProcessPendingMessages();
}

// Handles two kinds of file. One that hands over a feed is queued for the add-feed dialog;
// everything else is imported as bookmarks, with its problems and its unsubscribed arrivals put to
// the user.
void WindowCommands::ImportBookmarkFile(const QString& path) {
    if (const std::optional<FeedHandOver> feed = FeedHandOverOf(path.toStdString())) {
        pendingFeeds_.push_back({Q(feed->url), Q(feed->title), Q(feed->note)});
        // Before the window's first idle moment (the splash still up, the
        // first questions still to come) the dialog waits for it.
        if (window_.FirstIdleDone())
            QTimer::singleShot(0, &window_, [this] { OfferPendingFeeds(); });
        return;
    }
    // A path that does not exist is passed over without a message.
    if (!QFileInfo::exists(path)) return;
    Questions& ask = window_.Ask();
    Guarded(ask, [&] {
        // Declared outside the popup's work so that the result outlives it. The popup is gone by
        // the time the boxes below open.
        BookmarkImportResult r;
        ImportWithPopup(&window_, [&](TStatusDisplay& popup) {
            // The namespace is needed: inside this class the plain name means the member function,
            // which takes other arguments.
            r = pw::ImportBookmarkFile(window_.Dm(), path.toStdString(), &ask,
                                       [&](const std::string& s) { popup.SetStatus(Q(s)); });
        });
        // A damaged file is said, not passed over: what was skipped and why.
        if (r.nothingRead) {
            // Nothing read is an error, while a problem beside usable content is a warning. Both
            // go on to the arrival text, which decides whether there is anything more to say.
            ask.Ask(exchange_text::kNothingImported + r.path + ": " + r.problem,
                    Std(text::Tr(text::kImportBookmarkFile)),
                    BoxStyle{Buttons::Ok, BoxIcon::Error});
        } else if (!r.problem.empty()) {
            ask.Ask(exchange_text::kPartlyImported + r.path + ": " + r.problem,
                    Std(text::Tr(text::kImportBookmarkFile)),
                    BoxStyle{Buttons::Ok, BoxIcon::Exclamation});
        }
        // Imported bookmarks arrive unsubscribed: say so and offer to
        // subscribe them, with a box that waits for the answer.
        const std::string arrival = ImportArrivalText(r);
        if (arrival.empty()) return;
        std::vector<int32_t> groups;
        for (const ImportedGroup& g : r.groups) groups.push_back(g.id);
        window_.ExpandImportedGroups(groups);
        window_.FillSubscriptionTree();
        // A waiting box opened while the program quits would keep it from ending.
        if (window_.Closing()) return;
        // With nothing left to subscribe there is no question to put, so the box just informs.
        // Otherwise Yes subscribes exactly the bookmarks listed in the result.
        if (r.unsubscribed.empty()) {
            ask.AskAndWait(arrival, Std(text::Tr(text::kImportBookmarkFile)),
                           BoxStyle{Buttons::Ok, BoxIcon::Information});
        } else if (ask.AskAndWait(arrival, Std(text::Tr(text::kImportBookmarkFile)),
                                  BoxStyle{Buttons::YesNo, BoxIcon::Question}) == Answer::Yes) {
            SubscribeImported(window_.Dm(), r.unsubscribed);
            // Filled a second time, because the first filling showed the bookmarks before they
            // were subscribed.
            window_.FillSubscriptionTree();
        }
    });
}

void WindowCommands::ImportOpmlClick() {
    if (window_.TutorialRunning()) return;
    QString path;
    if (window_.ChooseImportFile) {
        path = window_.ChooseImportFile();
    } else {
        QFileDialog dialog(&window_, text::Tr(text::kImportOpmlCaption), QString(),
                           text::Tr(text::kOpmlFilter));
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().first();
    }
    if (path.isEmpty()) return;
    Questions& ask = window_.Ask();
    OpmlImportResult r;
    Guarded(ask, [&] { r = ImportOpmlFile(window_.Dm(), path.toStdString()); });
    // Covers both a file that could not be read and one that reported an error; the success
    // summary is then skipped.
    if (!r.read || !r.error.empty()) {
        ask.Ask(Std(text::Tr(text::kOpmlImportFailed)) + path.toStdString() + "\n" + r.error,
                Std(text::Tr(text::kImportOpmlCaption)), BoxStyle{Buttons::Ok, BoxIcon::Error});
        return;
    }
    window_.FillSubscriptionTree();
    // The count passed to tr() replaces %n and selects the plural form. Three added and two
    // duplicates give "3 feeds added, 2 already present."
    QString summary =
        tr("%n feeds added, ", nullptr, r.added) + tr("%n already present.", nullptr, r.duplicates);
    if (r.unusable > 0)
        summary += "\n" + tr("%n entries skipped: their address is not http or https.", nullptr,
                             r.unusable);
    // A summary is read, not raced: it waits for the user.
    ask.AskAndWait(Std(summary), Std(text::Tr(text::kImportOpmlCaption)),
                   BoxStyle{Buttons::Ok, BoxIcon::Information});
}

void WindowCommands::ExportOpmlClick() {
    ExportDialog dialog(window_.Dm(), window_.Ask(), &window_);
    // The one difference from ExportClick: the same dialog opens with OPML selected.
    dialog.SetOpml(true);
    dialog.CopyTree(window_.Subscriptions().Model());
    // Passes on the window's hook for choosing a file, so the dialog can use it in place of its
    // own choice.
    dialog.ChooseFile = window_.ChooseExportFile;
    dialog.exec();
}

void WindowCommands::ExportClick() {
    ExportDialog dialog(window_.Dm(), window_.Ask(), &window_);
    dialog.CopyTree(window_.Subscriptions().Model());
    dialog.ChooseFile = window_.ChooseExportFile;
    dialog.exec();
}

// ---------------------------------------------------------------- bookmarks

void WindowCommands::AddBookmarkClick() {
    if (window_.TutorialRunning()) return;
    TAddFeature wizard(window_.Dm(), window_.Log(), &window_);
    // The lambda holds the wizard by reference, which is valid because it is stored in that wizard
    // and the wizard lives until exec() has returned.
    wizard.SetCaptureHelper([&wizard](DayNumber day, bool useDate, int32_t wantedKind) {
        return RunCaptureHelper(&wizard, day, useDate, wantedKind);
    });
    wizard.exec();
}

void WindowCommands::OfferPendingFeeds() {
    // Closing is tested before every feed, so no further dialog opens once the program is on its
    // way out.
    while (!pendingFeeds_.empty() && !window_.Closing()) {
        const PendingFeed feed = pendingFeeds_.front();
        // Taken off the queue before the dialog opens. The dialog runs its own event loop, in
        // which another hand-over can call this method again, and a feed still queued would be
        // offered twice. The copy above is needed because erasing destroys the entry.
        pendingFeeds_.erase(pendingFeeds_.begin());
        window_.RestoreFromTray();
        AddRssFeedClick(feed.url, feed.title, feed.note);
    }
}

void WindowCommands::AddRssFeedClick(const QString& url, const QString& title,
                                     const QString& status) {
    AddRssDialog dialog(window_.Dm(), &window_);
    // Without any given value the dialog keeps its own starting contents.
    if (!url.isEmpty() || !title.isEmpty() || !status.isEmpty()) dialog.Preset(url, title, status);
    dialog.exec();
}

void WindowCommands::RefreshListClick() {
    window_.Views().RefreshList();
}

void WindowCommands::WhatsNewClick() {
    if (!window_.TutorialRunning()) window_.Views().ShowWhatsNew();
}

// ---------------------------------------------------------------- maintenance

void WindowCommands::ViewErrorLogClick() {
    if (!window_.TutorialRunning()) window_.ErrorLogger()->ShowLog();
}

void WindowCommands::TipOfTheDayClick() {
    // Made at the first use and kept. Until then TipWindow() returns null, which callers such as
    // the tutorial have to allow for.
    if (!tipWindow_) tipWindow_ = new TTipOfTheDay(window_.Dm(), &window_);
    tipWindow_->show();
    tipWindow_->raise();
    tipWindow_->activateWindow();
}

void WindowCommands::DiskCleanupClick() {
    Questions& ask = window_.Ask();
    Guarded(ask, [&] {
        TDiskCleanupForm form(window_.Dm(), ask, &window_);
        form.exec();
        // Comes before the failure test, because a cleanup that failed part of the way may already
        // have removed something the calendar shows.
        window_.Views().RebuildCalendar();
        // Thrown so that Guarded logs and shows it like other failures; the summary below is
        // skipped.
        if (!form.Failure().empty()) throw std::runtime_error(form.Failure());
        // Closing the form without running a cleanup gives no message.
        if (form.Ran())
            ask.Ask(CleanupSummaryText(form.Result()), Std(text::Tr(text::kCleanupCaption)),
                    BoxStyle{Buttons::Ok, BoxIcon::Information});
    });
}

void WindowCommands::PreferencesClick() {
    // Made once and refilled before every later showing.
    if (!preferences_) {
        preferences_ = new TGeneralSettings(window_.Dm().Settings(), window_.Ask(),
                                            Q(TheStartup().AppFolder), &window_);
        preferences_->ResetWindows = [this] { window_.ResetWindows(); };
    } else {
        // A reused dialog still holds what was typed last time, even if that was cancelled, so it
        // is filled from the settings again.
        preferences_->Fill();
    }
    // Read before the dialog runs, since accepting it can change the setting and ThreadsChosen
    // needs the old count to compare.
    const int threadsBefore = window_.Dm().Settings().Threads;
    if (preferences_->exec() != QDialog::Accepted) return;
    // The field as typed: a count above the most a run uses was cut down.
    bool number = false;
    const int typed = preferences_->findChild<QLineEdit*>("NumberThreads")->text().toInt(&number);
    // Typing 25 where 10 is the most reports a limit. Text that is not a number leaves the flag
    // false and reports none.
    ThreadsChosen(threadsBefore, number && typed > DownloadRun::kMaxThreads);
}

// The notice about the limit and the change of the pool are separate. If the count was 10 and 25
// was typed, the setting is 10 again: the notice appears, but the method returns before touching
// the pool.
void WindowCommands::ThreadsChosen(int before, bool limited) {
    const int threads = window_.Dm().Settings().Threads;
    if (limited)
        window_.Ask().Ask(Std(tr(kThreadsLimited)), text::kCaption,
                          BoxStyle{Buttons::Ok, BoxIcon::Information});
    if (threads == before) return;
    // The result decides the wording: either the new count applies now, or it waits for the next
    // run.
    const bool now = window_.Run().ResizePool();
    // One thread is said without a number form of its own in English.
    QString said;
    if (threads == 1)
        said = now ? tr("Downloads now use 1 thread.")
                   : tr("Downloads use 1 thread from the next run.");
    else
        said = now ? tr("Downloads now use %n threads.", nullptr, threads)
                   : tr("Downloads use %n threads from the next run.", nullptr, threads);
    window_.Presenter().SetPanel(RunPresenter::kHintPanel, Std(said));
}

void WindowCommands::RunWizardClick() {
    // A closed wizard is freed, so each use starts from a freshly
    // initialised one.
    delete setupWizard_;
    GlobalSettings& settings = window_.Dm().Settings();
    setupWizard_ = new TSetupWizard(settings, window_.Ask(), settings.FeatureServer, &window_);
    // The wizard works on these same settings, so the old count has to be copied before it runs.
    const int threadsBefore = settings.Threads;
    setupWizard_->exec();
    delete setupWizard_;
    // The first start's wizard runs before the pool exists.
    if (window_.HasRun()) ThreadsChosen(threadsBefore, false);
}

// ---------------------------------------------------------------- help

void WindowCommands::AboutClick() {
    if (window_.TutorialRunning()) return;
    const bool server = HasServer();
    // Without a server both addresses are empty strings, so the box gets no half-built ones.
    TAboutBox box(Q(TheStartup().FileVersion), server ? SiteAddress("") : QString(),
                  server ? SiteAddress(text::kFeedbackPage) : QString(), &window_);
    box.exec();
}

// Joins server and page with a single slash however many the setting ends in: "host//" and "page"
// give "host/page". An empty page gives the server's root, "host/".
QString WindowCommands::SiteAddress(const QString& page) const {
    QString server = Q(window_.Dm().Settings().FeatureServer);
    while (server.endsWith('/')) server.chop(1);
    return server + "/" + page;
}

bool WindowCommands::HasServer() const {
    const QString server = Q(window_.Dm().Settings().FeatureServer).trimmed();
    // Blank space and a lone slash count as no server, since SiteAddress would make an address
    // without a host from them.
    return !server.isEmpty() && server != "/";
}

// The window's hook takes the address when one is set; otherwise the desktop opens it in its
// default program.
void WindowCommands::OpenOutside(const QString& address) {
    if (window_.OpenAddress)
        window_.OpenAddress(address);
    else
        QDesktopServices::openUrl(QUrl(address));
}

void WindowCommands::FeedbackClick() {
    OpenSitePage(text::kFeedbackPage);
}

void WindowCommands::WebForumsClick() {
    OpenSitePage(text::kForumPage);
}

void WindowCommands::OpenSitePage(const QString& page) {
    if (!HasServer()) {
        // The hint is translated under the About box's context because its catalogue entry belongs
        // there; tr() here would look in this class's context.
        window_.Ask().Ask(Std(QCoreApplication::translate("pw::TAboutBox", kNoServerHint)),
                          text::kCaption, BoxStyle{Buttons::Ok, BoxIcon::Information});
        return;
    }
    OpenOutside(SiteAddress(page));
}

}  // namespace pw
