// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace pw {

class Questions;
class TGeneralSettings;
class TPWMainScreen;
class TSetupWizard;
class TStatusDisplay;
class TTipOfTheDay;

// Runs a command, turning a failure into a log line and a notice.
void Guarded(Questions& ask, const std::function<void()>& work);
// Runs `work` with the "Importing..." popup over `window`.
void ImportWithPopup(QWidget* window, const std::function<void(TStatusDisplay&)>& work);

// The main window's commands that open a dialog or leave the window: the
// update check, the imports and exports, the add commands, the settings
// dialogs, the tip of the day, the disk cleanup, the error log and the help
// pages. They reach the window's parts through its accessors; the window
// binds them to its command table.
class WindowCommands {
    Q_DECLARE_TR_FUNCTIONS(WindowCommands)

  public:
    explicit WindowCommands(TPWMainScreen& window);

    // The menu's check; the program's own checks (start-up, a run's daily
    // check) use AutomaticUpdateCheck, which shows no box.
    void CheckforUpdatesClick();
    void AutomaticUpdateCheck();
    void ImportClick();
    // Imports one bookmark file with the "Importing..." popup; a missing
    // file is ignored. A feed: address or a file that holds a feed (what a
    // browser hands over) opens Add RSS Feed filled in instead.
    void ImportBookmarkFile(const QString& path);
    // The OPML import and export: feed lists in from other readers and out
    // to them, through the core's reader and writer.
    void ImportOpmlClick();
    void ExportOpmlClick();
    void ExportClick();
    // The add-bookmark wizard, modal; Customize, tool bar, tray, int://ANB.
    void AddBookmarkClick();
    // Add RSS Feed, filled in, for each feed handed over so far (called at
    // the window's first idle moment, and after it for each hand-over).
    void OfferPendingFeeds();
    // Empty url and title: the menu's empty dialog.
    void AddRssFeedClick(const QString& url = {}, const QString& title = {},
                         const QString& status = {});
    // Debug "Refresh".
    void RefreshListClick();
    void WhatsNewClick();
    void ViewErrorLogClick();
    void AboutClick();
    // The tip of the day, without waiting; raised when it is already open.
    void TipOfTheDayClick();
    // The disk cleanup dialog, then the calendar rebuilt.
    void DiskCleanupClick();
    void FeedbackClick();
    void WebForumsClick();
    // The preferences dialog and the setup wizard, modal.
    void PreferencesClick();
    void RunWizardClick();

    // The maker's web page `page` under the FeatureServer setting.
    QString SiteAddress(const QString& page) const;
    // A FeatureServer is set, so the maker's pages have an address.
    bool HasServer() const;
    TGeneralSettings* Preferences() const { return preferences_; }
    TSetupWizard* SetupWizard() const;
    TTipOfTheDay* TipWindow() const;

  private:
    void OpenOutside(const QString& address);
    // The page under the server; without one a box says why not.
    void OpenSitePage(const QString& page);
    // A thread count chosen: the pool follows while idle, and the status
    // bar says when the count applies; `limited` says it was cut down.
    void ThreadsChosen(int before, bool limited);

    TPWMainScreen& window_;
    TGeneralSettings* preferences_ = nullptr;
    QPointer<TSetupWizard> setupWizard_;
    QPointer<TTipOfTheDay> tipWindow_;

    struct PendingFeed {
        QString url, title, note;
    };
    std::vector<PendingFeed> pendingFeeds_;
};

}  // namespace pw
