// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "core/authoring/new_bookmark.h"
#include "core/authoring/wizard_content_type.h"
#include "core/authoring/wizard_script.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTextBrowser;
class QWidget;

namespace pw {

// The controls of the Add Bookmark Wizard's nine pages. Building them sets
// their captions, object names, first values and layout, and wires nothing:
// which button leads where, and when a button is enabled, is the wizard's
// page flow (TAddFeature).
struct AddBookmarkPages {
    // Start
    QComboBox* helperBox = nullptr;
    QComboBox* contentType = nullptr;
    QCheckBox* processUrl = nullptr;
    QDateEdit* processDate = nullptr;
    QPushButton* nextButton = nullptr;
    // Text & HTML
    QLineEdit* urlEdit = nullptr;
    QLineEdit* referrerEdit = nullptr;
    QComboBox* textBeforeBox = nullptr;
    QLineEdit* ignoreBefore = nullptr;
    QComboBox* textAfterBox = nullptr;
    QLineEdit* ignoreAfter = nullptr;
    QPushButton* textCodes = nullptr;
    QPushButton* viewSource = nullptr;
    QPushButton* textBack = nullptr;
    QPushButton* nextFromText = nullptr;
    // Image
    QLineEdit* imageUrlEdit = nullptr;
    QLineEdit* imageReferrerEdit = nullptr;
    QComboBox* imageExtBox = nullptr;
    QPushButton* imageCodes = nullptr;
    QPushButton* imageBack = nullptr;
    QPushButton* nextFromImage = nullptr;
    // Parsed Image
    QLineEdit* parsedImageUrlEdit = nullptr;
    QLineEdit* parsedImageReferrerEdit = nullptr;
    QComboBox* imageBeforeBox = nullptr;
    QLineEdit* ignoreBefore2 = nullptr;
    QComboBox* imageAfterBox = nullptr;
    QLineEdit* ignoreAfter2 = nullptr;
    QLineEdit* imageMatch = nullptr;
    QPushButton* parsedCodes = nullptr;
    QPushButton* viewSource2 = nullptr;
    QPushButton* parsedBack = nullptr;
    QPushButton* nextFromParsedImage = nullptr;
    // Object
    QLineEdit* objUrlEdit = nullptr;
    QLineEdit* objReferrerEdit = nullptr;
    QPushButton* objectCodes = nullptr;
    QPushButton* objectBack = nullptr;
    QPushButton* nextFromObject = nullptr;
    // Title & Author
    QLineEdit* titleEdit = nullptr;
    QLineEdit* authorNameEdit = nullptr;
    QPushButton* titleBack = nullptr;
    QPushButton* titleNext = nullptr;
    // Dates
    QLineEdit* archiveDaysEdit = nullptr;
    QLineEdit* offsetDaysEdit = nullptr;
    QCheckBox* dayBoxes[8] = {};  // Sun ... Sat, Random
    QPushButton* dateBack = nullptr;
    QPushButton* nextFromDate = nullptr;
    // Counters
    QLineEdit* counterStartEdit = nullptr;
    QCheckBox* incrementCounter = nullptr;
    QPushButton* counterBack = nullptr;
    QPushButton* counterNext = nullptr;
    // Script, with the pane that shows what the Test button fetched
    QPlainTextEdit* outputScript = nullptr;
    std::string shownScript;  // what outputScript was filled with
    QWidget* testPane = nullptr;
    QLabel* testPicture = nullptr;
    QTextBrowser* testOutput = nullptr;
    QPlainTextEdit* testLog = nullptr;
    QPushButton* scriptCodes = nullptr;
    QPushButton* testButton = nullptr;
    QPushButton* scriptBack = nullptr;
    QPushButton* saveButton = nullptr;

    // What the content pages hold; `objectHtml` is the captured object's
    // markup, which no control shows.
    WizardContentPages ContentPages(const std::string& objectHtml) const;
    // What the pages from Title & Author on hold, for Save and Test.
    WizardSaveForm SaveForm() const;
    // The FeaturesDays mask the day boxes give.
    int32_t FeaturesDays() const;
};

// Builds the pages on `tabs` in page order, each under its object name and
// caption.
AddBookmarkPages BuildAddBookmarkPages(QTabWidget* tabs);

}  // namespace pw
