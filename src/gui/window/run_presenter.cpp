// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/run_presenter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSoundEffect>
#include <QStandardPaths>
#include <QStatusBar>
#include <QUrl>

#include <algorithm>

#include "core/app/global_startup.h"
#include "core/run/new_items_notice.h"
#include "gui/shell/qt_values.h"
#include "gui/shell/splash_screen.h"
#include "gui/views/content_views.h"
#include "gui/widgets/status_display.h"
#include "gui/window/commands.h"
#include "gui/window/desktop_notifier.h"
#include "gui/window/tray.h"

namespace pw {

namespace {

// The update check's popup stands this much below the window's centre.
constexpr int kUpdatePopupDrop = 55;
// One tick a minute, in milliseconds.
constexpr int kCountdownMs = 60000;

// A fixed text of the run or of the window in the user's language; a text
// made up at run time (counts, addresses) is shown as it came.
QString Shown(const std::string& text) {
    // Keeps the UTF-8 bytes alive for both lookups, which take a plain pointer.
    const QByteArray source = QByteArray::fromStdString(text);
    QString run = QCoreApplication::translate("run_text", source.constData());
    // translate() hands back the source text when it knows no translation, so an unchanged result
    // means the window's texts are tried next.
    if (run != QString::fromUtf8(source)) return run;
    return QCoreApplication::translate("gui_text", source.constData());
}

}  // namespace

// The window is the QObject parent and so deletes the presenter. The splash screen is also held in
// a QPointer, which turns null by itself when the splash goes before the presenter does.
RunPresenter::RunPresenter(const Parts& parts)
    : QObject(parts.window), parts_(parts), splash_(parts.splash) {
    setObjectName("RunPresenter");
    countDownTimer_.setInterval(kCountdownMs);
}

// Has to run before any text is set: SetPanel and ShowHint use the labels made here, and SetPanel
// checks only the index, not the pointer.
void RunPresenter::BuildStatusBar(QStatusBar* bar) {
    bar->setObjectName("StatusBar");
    bar->setSizeGripEnabled(true);
    // The progress panel takes the rest of the bar, as its texts are long;
    // the others keep their width.
    constexpr int kWidths[kPanelCount] = {230, 110, 60};
    for (int i = 0; i < kPanelCount; ++i) {
        panels_[i] = new QLabel(bar);
        panels_[i]->setObjectName(QString("StatusPanel%1").arg(i));
        panels_[i]->setFrameShape(QFrame::Panel);
        panels_[i]->setFrameShadow(QFrame::Sunken);
        const bool stretches = i == kProgressPanel;
        if (stretches)
            panels_[i]->setMinimumWidth(kWidths[i]);
        else
            panels_[i]->setFixedWidth(kWidths[i]);
        // Permanent widgets are not covered by the status bar's temporary messages. Only the
        // progress panel has a stretch factor.
        bar->addPermanentWidget(panels_[i], stretches ? 1 : 0);
    }
}

QString RunPresenter::PanelText(int index) const {
    return index >= 0 && index < kPanelCount ? panels_[index]->text() : QString();
}

// Takes the hint as it is, whereas SetPanel looks its text up for a translation first.
void RunPresenter::ShowHint(const QString& hint) {
    panels_[kHintPanel]->setText(hint);
}

// ---------------------------------------------------------------- RunView

void RunPresenter::SetRunning(bool running) {
    parts_.commands->SetEnabled(Command::Go, !running);
    parts_.commands->SetEnabled(Command::Stop, running);
}

void RunPresenter::SetPanel(int index, const std::string& panelText) {
    if (index >= 0 && index < kPanelCount) panels_[index]->setText(Shown(panelText));
}

void RunPresenter::SetTrayHint(const std::string& hint) {
    parts_.tray->SetHint(Shown(hint));
}

void RunPresenter::SetTrayStatus(const std::string& caption) {
    parts_.tray->SetStatus(Shown(caption));
}

void RunPresenter::SetTrayAnimated(bool animated) {
    parts_.tray->SetAnimated(animated);
}

void RunPresenter::SetThreadStatus(const std::string& status) {
    QString shown = Q(status);
    // Windows line ends are reduced to a plain line feed before the text is displayed.
    shown.replace("\r\n", "\n");
    parts_.threadStatus->setPlainText(shown);
}

void RunPresenter::NoteNewItem(DayNumber contentDate) {
    // Before SetViews, and after it is given null, new items are not marked.
    if (views_) views_->NoteNewItem(contentDate);
}

void RunPresenter::PlaySound(const std::string& file) {
    QFileInfo info(Q(file));
    // An absolute path is used as given. A relative one is tried in two places, and the second is
    // looked up only when the first holds no such file.
    if (info.isRelative()) {
        // The home folder's own file first, then the one the package ships.
        info = QFileInfo(Q(TheStartup().AppFolder + file));
        if (!info.isFile()) {
            const QString shipped = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                           "pagewren/sounds/" + Q(file));
            if (!shipped.isEmpty()) info = QFileInfo(shipped);
        }
    }
    // No stand-in sound for a missing file, and one playing is not cut off.
    if (!info.isFile()) return;
    // One effect, owned by the presenter, is reused for later sounds.
    if (!sound_) sound_ = new QSoundEffect(this);
    if (sound_->isPlaying()) return;
    sound_->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    sound_->play();
    // Counts only calls that got as far as play(); a missing file or a sound still playing returns
    // earlier.
    ++soundsStarted_;
}

void RunPresenter::ShowLockDownPage() {
    if (views_) views_->ShowLockDownPage();
}

void RunPresenter::SetCountdownTimer(bool running) {
    // Starting a timer that already runs begins its full minute again.
    if (running)
        countDownTimer_.start();
    else
        countDownTimer_.stop();
}

void RunPresenter::ProcessPendingMessages() {
    // Repaints and timers go on during a run, while clicks and keys stay queued until a later pass
    // of the event loop, so they start no command from inside this call.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void RunPresenter::NotifyNewItems(int count, const std::vector<std::string>& titles) {
    if (!notifier_) {
        notifier_ = new DesktopNotifier(parts_.tray->Icon(), this);
        // Signal to signal: the click is passed on, and whoever listens to NotificationClicked
        // decides what it does.
        connect(notifier_, &DesktopNotifier::Clicked, this, &RunPresenter::NotificationClicked);
    }
    const NewItemsNotice notice = ShownNotice(count, titles);
    notifier_->Show(Q(notice.summary), Q(notice.body), Q(notice.plainBody));
}

// Starts from the core's English notice, then replaces the summary and, where there is one, the
// closing line about the remaining items.
NewItemsNotice RunPresenter::ShownNotice(int count, const std::vector<std::string>& titles) {
    NewItemsNotice notice = MakeNewItemsNotice(count, titles);
    // English says "1 new item" without a number form of its own.
    notice.summary =
        (count == 1 ? tr("1 new item") : tr("%n new items", nullptr, count)).toStdString();
    // Only titles that fit the notice are subtracted. With 8 items and 3 titles, all within
    // kNoticeTitles, more is 5 and the ending looked for is "and 5 more" on its own line.
    const int more = count - static_cast<int>(std::min(titles.size(), kNoticeTitles));
    const std::string english = "\nand " + std::to_string(more) + " more";
    // A body with another ending keeps the core's text.
    if (!titles.empty() && more > 0 && notice.body.ends_with(english)) {
        const std::string shown = "\n" + tr("and %n more", nullptr, more).toStdString();
        notice.body.replace(notice.body.size() - english.size(), english.size(), shown);
        notice.plainBody.replace(notice.plainBody.size() - english.size(), english.size(), shown);
    }
    return notice;
}

// ---------------------------------------------------------------- UpdateCheckView

bool RunPresenter::TutorialRunning() {
    // Calling an empty std::function would throw, so a callback that was not given means no
    // tutorial.
    return parts_.tutorialRunning && parts_.tutorialRunning();
}

void RunPresenter::OpenStatus() {
    // A visible splash screen shows the steps itself: no popup is made, and ShowStatus falls
    // through to the splash.
    if (splash_ && splash_->isVisible()) return;
    updatePopup_ = new TStatusDisplay(parts_.window);
    updatePopup_->ShowCentred(kUpdatePopupDrop);
}

void RunPresenter::ShowStatus(const std::string& status) {
    if (updatePopup_)
        updatePopup_->SetStatus(Q(status));
    else if (splash_)
        splash_->SplashStatus(status);
}

void RunPresenter::CloseStatus() {
    // The QPointer is null after this, so a second call does nothing and a later ShowStatus turns
    // to the splash screen, if it still exists.
    delete updatePopup_;
}

void RunPresenter::ShowAutomaticFailure(const std::string& text) {
    // Goes to the status bar rather than a message box, so the failure does not interrupt the
    // user.
    SetPanel(kHintPanel, text);
}

}  // namespace pw
