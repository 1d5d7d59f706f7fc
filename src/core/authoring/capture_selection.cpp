// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/authoring/capture_selection.h"

#include <utility>

namespace pw {

// Builds the record that a capture hands to the wizard. TrackSelection rewrites it on a click,
// trying text first and then the tag of an embed, object or image, and CompleteCapture adds the
// form's values at the end. An element that fits nothing leaves Kind at kCaptureNothing and gives
// no status text.
std::optional<std::string> TrackSelection(const ClickedElement& element, CaptureResult& record) {
    record.Kind = kCaptureNothing;
    record.Width = 0;
    record.Height = 0;
    record.Address.clear();
    record.PageSource.reset();
    record.SelectedText.clear();
    record.PageAddress = element.DocumentAddress;
    record.PageReferrer = element.DocumentReferrer;
    record.ElementHtml = element.OuterHtml;

    std::optional<std::string> status;
    if (element.TextRange) {
        // Highlighted text wins over the element's own text; with both empty, Kind stays
        // kCaptureNothing.
        const std::string& text =
            !element.SelectionText.empty() ? element.SelectionText : element.InnerText.value_or("");
        if (!text.empty()) {
            record.SelectedText = text;
            record.Kind = kCaptureText;
        }
        // Text is fetched from the document itself, which the referrer led to.
        record.Address = std::exchange(record.PageAddress, std::move(record.PageReferrer));
        // The exchange moved this string into PageAddress, and a moved-from string has no
        // guaranteed content, so it is emptied explicitly.
        record.PageReferrer.clear();
        if (record.Kind == kCaptureText) status = capture_text::kTextPrefix + record.SelectedText;
    }
    if (record.Kind != kCaptureNothing) return status;

    // The tag comparisons are case-sensitive, so they rely on Tag being upper case. A matching tag
    // without its address selects nothing.
    if (element.Tag == "EMBED" && element.EmbedSource) {
        record.Kind = kCaptureObject;
        record.Address = *element.EmbedSource;
        record.Width = element.Width;
        record.Height = element.Height;
        status = capture_text::kObjectPrefix + record.Address;
    } else if (element.Tag == "OBJECT" && element.ObjectCode) {
        record.Kind = kCaptureApplet;
        record.Address = *element.ObjectCode;
        record.Width = element.Width;
        record.Height = element.Height;
        status = capture_text::kAppletPrefix + record.Address;
    } else if (element.Tag == "IMG" && element.ImageAddress) {
        record.Kind = kCaptureImage;
        record.Address = *element.ImageAddress;
        status = capture_text::kImagePrefix + record.Address;
    }
    return status;
}

bool CaptureMenuAllowed(int32_t wantedKind, int32_t kind) {
    return wantedKind == kCaptureAnyKind || wantedKind == kind;
}

std::string InvalidSelectionText(const std::string& previous) {
    return capture_text::kInvalidItem + previous;
}

CaptureResult CompleteCapture(CaptureResult record, const std::string& title,
                              const std::string& author, DayNumber day, bool useDate) {
    // With no source in the record, SourceToFetch names a page to download for the text types and
    // parsed images.
    record.PageSource.reset();
    record.Title = title;
    record.Author = author;
    record.Day = day;
    record.UseDate = useDate;
    return record;
}

}  // namespace pw
