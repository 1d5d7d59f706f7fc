// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <functional>

#include "core/app/message_box.h"
#include "core/maintenance/preferences.h"
#include "core/storage/global_settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace pw {

class DialogKeys;
class ProxyGroup;

// The preferences dialog: four pages of settings. It edits the settings
// record only (the next settings save stores it) and uses the same fill and
// accept rules as `pagewren-cli settings`. The main window makes it once and
// calls Fill before every showing.
class TGeneralSettings : public QDialog {
    Q_OBJECT
  public:
    // `homeFolder` is where relative paths start (for the folder pickers);
    // `questions` shows the restart notice.
    TGeneralSettings(GlobalSettings& settings, Questions& questions, const QString& homeFolder,
                     QWidget* parent = nullptr);

    // Loads every control from the settings, the General page in front.
    void Fill();
    bool ProxyChanged() const;

    // "&Reset Windows": puts the main window back to its first size at once.
    std::function<void()> ResetWindows;
    // Picks a folder for a path edit, starting in `start`; empty when the
    // user cancels. The folder dialog by default.
    std::function<QString(const QString& caption, const QString& start)> ChooseFolder;
    // Picks the completed sound's file; the file dialog by default.
    std::function<QString(const QString& start)> ChooseSoundFile;

  private:
    QWidget* BuildGeneralPage();
    QWidget* BuildFilePage();
    QWidget* BuildProxyPage();
    QWidget* BuildRssPage();
    QLineEdit* Edit(const char* name, QWidget* parent);
    QCheckBox* Check(const char* name, const QString& caption, QWidget* parent);
    QPushButton* SoundBrowseButton(QWidget* parent);
    QPushButton* BrowseButton(const char* name, QLineEdit* edit, const QString& caption,
                              QWidget* parent);
    PreferencesForm ReadForm() const;

    void AcceptButtonClick();
    // Marks the controls whose text cannot work, says why, and shows the
    // first of them; clears every mark when there are none.
    void ShowProblems(const std::vector<PreferenceProblem>& problems);

    GlobalSettings& settings_;
    Questions& questions_;
    QString homeFolder_;

    QTabWidget* settingsControl_ = nullptr;
    QCheckBox* tipOfTheDay_ = nullptr;
    QCheckBox* autoStartUpdate_ = nullptr;
    QCheckBox* autoStartBox_ = nullptr;
    QCheckBox* ignoreOnlineTest_ = nullptr;
    QCheckBox* transitions_ = nullptr;
    QComboBox* transitionName_ = nullptr;
    QCheckBox* minimizeTray_ = nullptr;
    QCheckBox* importGroupNames_ = nullptr;
    QLineEdit* numberThreads_ = nullptr;
    QLineEdit* featureFileName_ = nullptr;
    QLineEdit* supportEdit_ = nullptr;
    QLineEdit* serverName_ = nullptr;
    QLineEdit* userAgent_ = nullptr;
    QLineEdit* soundName_ = nullptr;
    ProxyGroup* proxy_ = nullptr;
    QCheckBox* rssRefresh_ = nullptr;
    QCheckBox* notifyNewItems_ = nullptr;
    QCheckBox* loadRemoteImages_ = nullptr;
    QLineEdit* refreshTime_ = nullptr;
    QLineEdit* ttl_ = nullptr;
    PreferencesForm filled_;  // what Fill showed, so only changes are refused
    QLabel* problemText_ = nullptr;
    std::vector<QLineEdit*> marked_;
    QPushButton* acceptButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    DialogKeys* keys_ = nullptr;
};

}  // namespace pw
