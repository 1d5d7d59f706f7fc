// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/authoring/capture_result.h"
#include "core/base/day.h"

namespace pw {

// Texts of the capture helper's status bar.
namespace capture_text {
constexpr const char* kReady = "Ready";
constexpr const char* kLoading = "Loading";
constexpr const char* kFailed = "Failed";
constexpr const char* kCancelled = "Cancelled";
constexpr const char* kWorking = "Working";
constexpr const char* kWebMode = "Web Mode";
constexpr const char* kEditMode = "Edit Mode";
constexpr const char* kNothingSelected = "Nothing Selected";
constexpr const char* kTextPrefix = "Text: ";
constexpr const char* kImagePrefix = "Image: ";
constexpr const char* kObjectPrefix = "Object: ";
constexpr const char* kAppletPrefix = "Applet: ";
constexpr const char* kInvalidItem = "(INVALID ITEM SELECTED) ";
}  // namespace capture_text

// What the page reports about the element the user clicked in edit mode.
// A field the element does not have is left empty (std::nullopt).
struct ClickedElement {
    std::string Tag;  // upper case
    std::string OuterHtml;
    std::string DocumentAddress;
    std::string DocumentReferrer;
    bool TextRange = false;  // the document's selection can be read as text
    std::string SelectionText;
    std::optional<std::string> InnerText;
    std::optional<std::string> ImageAddress;  // IMG: its full address
    std::optional<std::string> EmbedSource;   // EMBED: its src
    std::optional<std::string> ObjectCode;    // OBJECT: its code
    int32_t Width = 0;                        // EMBED and OBJECT, 0 when unreadable
    int32_t Height = 0;
};

// Makes `record` describe the clicked element (everything it held before is
// cleared). Gives the new selection text for the status bar, or nothing when
// the element is of no usable kind (the status bar keeps its text then).
std::optional<std::string> TrackSelection(const ClickedElement& element, CaptureResult& record);

// The pop-up menu is offered when any kind is wanted or the selection is of
// the wanted kind.
bool CaptureMenuAllowed(int32_t wantedKind, int32_t kind);

// The status bar's selection text after a right click on the wrong kind.
std::string InvalidSelectionText(const std::string& previous);

// The record as it is handed to the wizard: the selection plus what the
// form's fields say.
CaptureResult CompleteCapture(CaptureResult record, const std::string& title,
                              const std::string& author, DayNumber day, bool useDate);

}  // namespace pw
