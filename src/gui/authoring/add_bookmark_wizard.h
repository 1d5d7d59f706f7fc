// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/authoring/capture_result.h"
#include "core/authoring/wizard_content_type.h"
#include "core/base/day.h"
#include "gui/authoring/add_bookmark_pages.h"
#include "gui/shell/qt_main_thread.h"

class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTemporaryDir;
class QWidget;

namespace pw {

class ErrorLog;
class SingleScriptRun;
class TDM;

// The "Add Bookmark Wizard": the user picks the kind of content, types its
// addresses (or, once a capture helper is attached, picks the item on the
// live page), title, author, days and counter, reviews the generated
// script, may try it with "Test", and saves a new bookmark through
// TDM::SaveContent. Only the wizard's buttons change pages; Cancel or
// Escape stores nothing, and after a capture or typed changes asks first. Every rule it follows
// lives in core/authoring; the pages' controls are built by BuildAddBookmarkPages; this class is
// the page flow that wires those controls to those rules.
class TAddFeature : public QDialog {
    Q_OBJECT
  public:
    // Opens the capture helper for the wizard's date, "Use Date:" state and
    // the kind wanted; gives back what was captured, or nothing.
    using CaptureHelper = std::function<std::optional<CaptureResult>(
        DayNumber processDate, bool useDate, int32_t wantedKind)>;

    TAddFeature(TDM& dm, ErrorLog& log, QWidget* parent = nullptr);
    ~TAddFeature() override;

    // Makes the automatic path available (by default only the manual path
    // is offered, as no helper is attached).
    void SetCaptureHelper(CaptureHelper helper);

    // Processes what the capture helper delivered: downloads the page's
    // source when needed (with the status window) and fills the content
    // page. False, with nothing changed, for a capture of no usable kind.
    bool ApplyCapture(const CaptureResult& capture);

    WizardPage CurrentPage() const;
    bool PageVisible(WizardPage page) const;
    bool Captured() const { return captured_; }
    const std::string& PageSource() const { return pageSource_; }
    // The id of the bookmark Save stored, 0 before.
    int32_t SavedId() const { return savedId_; }
    // The trial of the Test button is over (or never started).
    bool TestRunning() const { return testRun_ != nullptr; }

  public slots:
    // Cancel, Escape and the close box: a capture or typed entries are
    // thrown away only after Yes to the discard question.
    void reject() override;

  private:
    void Wire();
    void ShowPage(WizardPage page);
    void HidePage(WizardPage page);
    void HideSourcePanel();
    void ShowPanel(QPushButton* pressed, const QString& text);

    WizardContentType ContentType() const;
    bool Manual() const;
    void HelperChanged();
    void UpdateStartRules();
    void UpdateContentNext();
    void UpdateDatesNext();
    DayNumber ProcessDay() const;

    void StartNext();
    void ContentNext();
    void TitleBack();
    void Save();
    void TestScript();
    void ShowTestResult();

    TDM& dm_;
    ErrorLog& log_;
    QtMainThread mainThread_;
    CaptureHelper captureHelper_;

    QTabWidget* pages_ = nullptr;
    bool switching_ = false;
    int shownIndex_ = 0;
    QPlainTextEdit* sourceCode_ = nullptr;
    QWidget* sourcePanel_ = nullptr;

    AddBookmarkPages ui_;

    std::string pageSource_;
    std::string objectHtml_;
    bool captured_ = false;
    bool edited_ = false;  // the user typed in an entry
    int32_t savedId_ = 0;
    std::unique_ptr<QTemporaryDir> testFolder_;
    std::unique_ptr<SingleScriptRun> testRun_;
};

}  // namespace pw
