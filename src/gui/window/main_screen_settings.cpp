// The main window's settings commands: the preferences dialog, the setup
// wizard and the window reset the preferences offer.
#include <QSplitter>

#include "core/app/global_startup.h"
#include "core/storage/tdm.h"
#include "gui/maintenance/preferences_dialog.h"
#include "gui/maintenance/setup_wizard.h"
#include "gui/shell/splash_screen.h"
#include "gui/shell/texts.h"
#include "gui/window/main_screen.h"

namespace pw {

namespace {

constexpr int kFirstWidth = 761;
constexpr int kFirstHeight = 418;
constexpr int kFirstTabSize = 170;

}  // namespace

void TPWMainScreen::PreferencesClick() {
    // Made once and refilled before every later showing.
    if (!preferences_) {
        preferences_ = new TGeneralSettings(dm_->Settings(), Ask(),
                                            QString::fromStdString(TheStartup().AppFolder), this);
        preferences_->ResetWindows = [this] { ResetWindows(); };
    } else {
        preferences_->Fill();
    }
    preferences_->exec();
}

TSetupWizard* TPWMainScreen::SetupWizard() const {
    return setupWizard_;
}

void TPWMainScreen::RunWizardClick() {
    // A closed wizard is freed, so each use starts from a freshly
    // initialised one.
    delete setupWizard_;
    setupWizard_ = new TSetupWizard(dm_->Settings(), Ask(), dm_->Settings().FeatureServer, this);
    setupWizard_->exec();
    delete setupWizard_;
}

void TPWMainScreen::RunFirstStartWizard() {
    SplashStatus(gui_text::kStartingWizard);
    // The splash stays on top of every window: it would hide the wizard.
    const bool splashShown = splash_ && splash_->isVisible();
    if (splashShown) splash_->hide();
    RunWizardClick();
    if (splashShown && splash_) splash_->show();
}

void TPWMainScreen::ResetWindows() {
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) showNormal();
    resize(kFirstWidth, kFirstHeight);
    tabSize_ = kFirstTabSize;
    splitter_->setSizes({std::max(0, width() - tabSize_), tabSize_});
}

}  // namespace pw
