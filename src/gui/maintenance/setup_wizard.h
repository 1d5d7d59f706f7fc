// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <functional>
#include <string>

#include "core/app/message_box.h"
#include "core/maintenance/setup_wizard.h"
#include "core/storage/global_settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace pw {

class DialogKeys;
class ProxyGroup;

// The setup wizard: connection type, automatic updates and downloads, the
// tray and the proxy, on three pages. It edits the settings record only.
// Before the first run is over (RanWizard not set) the tabs refuse clicks,
// so the pages change only with Next and Back, and closing it other than by
// Finish asks whether to quit.
class TSetupWizard : public QDialog {
    Q_OBJECT
  public:
    // `webSite` is named by the first run's finish text; `questions` asks
    // the quit question and shows the restart notice.
    TSetupWizard(GlobalSettings& settings, Questions& questions, const std::string& webSite,
                 QWidget* parent = nullptr);

    // Fills the pages from the settings, the Initial page in front.
    void Initialise();
    bool ProxyChanged() const;
    bool PageChangeAllowed() const { return pageChangeAllowed_; }

    // The session's proxy setting for Get Proxy.
    std::function<std::string()> ProxySetting;

  public slots:
    // Cancel, Escape and the close box: on the first run only after Yes to
    // the quit question.
    void reject() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* BuildInitialPage();
    QWidget* BuildProxyPage();
    QWidget* BuildFinishPage();
    QPushButton* Button(const char* name, const QString& caption, QWidget* parent);
    SetupWizardForm ReadForm() const;
    void ShowPage(int index);
    void UpdateDefaultButton();

    void NextButtonClick();
    void BackButtonClick();
    void GetProxyClick();
    void FinishButtonClick();

    GlobalSettings& settings_;
    Questions& questions_;
    std::string webSite_;
    bool ranWizard_ = false;
    bool quitting_ = false;  // the program is ending (SIGTERM): no question
    bool pageChangeAllowed_ = false;

    QTabWidget* wizPanel_ = nullptr;
    QComboBox* connectionType_ = nullptr;
    QCheckBox* autoStartUpdate_ = nullptr;
    QCheckBox* autoStartDownload_ = nullptr;
    QCheckBox* minimizeToTray_ = nullptr;
    ProxyGroup* proxy_ = nullptr;
    QLabel* proxyNotice_ = nullptr;
    QLabel* finishLabel_ = nullptr;
    QPushButton* nextButton_ = nullptr;
    QPushButton* proxyNextButton_ = nullptr;
    QPushButton* proxyBackButton_ = nullptr;
    QPushButton* finishBackButton_ = nullptr;
    QPushButton* finishButton_ = nullptr;
    DialogKeys* keys_ = nullptr;
};

}  // namespace pw
