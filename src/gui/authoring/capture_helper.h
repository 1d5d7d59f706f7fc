// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

#include "core/authoring/capture_result.h"
#include "core/authoring/capture_selection.h"
#include "core/base/day.h"

class QAction;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;
class QWebEngineProfile;
class QWebEngineView;

namespace pw {

class CapturePage;

// The "Capture Feature Helper": a browser in which the user goes to the page
// that shows the feature, presses "Capture" to put the page into edit mode
// (clicks then select elements instead of following links), clicks the item,
// right-clicks and chooses "&Found Content". The completed selection goes to
// the callback once; then the form closes. Pages load in a private profile
// without cache. What a selection means is decided by core/authoring
// (capture_selection.h); the page only reports the clicked element's facts.
class TCaptureForm : public QDialog {
    Q_OBJECT
  public:
    using Callback = std::function<void(const CaptureResult&)>;

    explicit TCaptureForm(QWidget* parent = nullptr);
    ~TCaptureForm() override;

    // What the wizard hands in before it shows the form: the date and the
    // "Use Date:" state, the kind it wants (-1 any) and where the result goes.
    void Setup(DayNumber processDate, bool useDate, int32_t wantedKind, Callback callback);

    QWebEngineView* View() const { return view_; }
    // The latest selection.
    const CaptureResult& Selection() const { return record_; }
    // How many documents of the page are in edit mode now.
    int EditingDocuments() const { return editingDocuments_; }
    // Pop-up windows the page opened (and the form allowed).
    int PopupsOpened() const { return popupsOpened_; }

    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    friend class CapturePage;

    void BuildLayout();
    void Go();
    void Stop();
    void CaptureToggled(bool down);
    void FoundContent();
    void SetDesignMode(bool on);
    void WaitWhileBusy(int maxRounds = -1);
    void SetStatus(const QString& text);
    void StartAnimation();
    void StopAnimation();

    // From the page.
    bool BeforeNavigate(const QUrl& url, bool isMainFrame);
    void LoadStarted();
    void LoadFinished(bool ok);
    bool MayOpenWindow() const;
    void PageMessage(const QString& json);
    void Track(const ClickedElement& element);
    // The selection panel's text on one line; the whole text as its tip.
    void ShowSelection(QString text);
    void ContextMenu(const QPoint& screenPos);

    QWebEngineProfile* profile_ = nullptr;
    CapturePage* page_ = nullptr;
    QWebEngineView* view_ = nullptr;
    QLineEdit* addressBar_ = nullptr;
    QToolButton* goButton_ = nullptr;
    QToolButton* stopButton_ = nullptr;
    QProgressBar* goAnimated_ = nullptr;
    QPushButton* pickItemsButton_ = nullptr;
    QLineEdit* titleBox_ = nullptr;
    QLineEdit* authorBox_ = nullptr;
    QCheckBox* processUrl_ = nullptr;
    QDateEdit* processDate_ = nullptr;
    QLabel* panels_[3] = {};
    QMenu* popupMenu_ = nullptr;
    QAction* captureItem_ = nullptr;

    QString token_;
    CaptureResult record_;
    int32_t wantedKind_ = kCaptureAnyKind;
    Callback callback_;
    bool busy_ = false;
    bool topNavigation_ = false;
    bool userNavigation_ = false;
    bool closing_ = false;
    bool called_ = false;
    int editingDocuments_ = 0;
    int popupsOpened_ = 0;
};

// Shows the helper modally over `parent` and gives back what it captured,
// or nothing when it was closed without a capture.
std::optional<CaptureResult> RunCaptureHelper(QWidget* parent, DayNumber processDate, bool useDate,
                                              int32_t wantedKind);

}  // namespace pw
