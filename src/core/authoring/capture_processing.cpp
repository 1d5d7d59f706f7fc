// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/authoring/capture_processing.h"

#include "core/authoring/element_html.h"
#include "core/authoring/page_markers.h"
#include "core/library/date_translation.h"

namespace pw {

namespace {

// Turns a page capture into the field values of the add-bookmark wizard. SourceToFetch names the
// page to download, if one is needed, and ProcessCapture asks it again with the resolved type,
// using the download only when a page is named. With UseDate set, addresses, markers and the match
// text have their dates turned into codes; the content type then decides which of them reach the
// result.
bool IsTextType(WizardContentType type) {
    return type == WizardContentType::ParsedText || type == WizardContentType::ParsedHtml;
}

}  // namespace

std::optional<SourceFetch> SourceToFetch(const CaptureResult& capture, WizardContentType type) {
    if (capture.PageSource) return std::nullopt;
    if (IsTextType(type)) return SourceFetch{capture.Address, capture.PageAddress};
    if (type == WizardContentType::ParsedImage)
        return SourceFetch{capture.PageAddress, capture.PageReferrer};
    return std::nullopt;
}

std::string TranslateAddressDates(const std::string& address, DayNumber processDate,
                                  DayNumber capturedDay) {
    // Each pass works on the output of the one before, so the wizard's date has first claim on a
    // date text. With a captured day of 100 the later passes look for days 93, 87 and 86.
    std::string text = ReplaceDatesWithCodes(address, processDate);
    for (int back : {7, 13, 14}) text = ReplaceDatesWithCodes(text, capturedDay - back);
    return text;
}

std::string TranslateMarkerDates(const std::string& text, DayNumber processDate,
                                 DayNumber capturedDay) {
    std::string out = ReplaceDatesWithCodes(text, processDate);
    // Marker texts get no 13-day pass, so this is not interchangeable with TranslateAddressDates.
    for (int back : {7, 14}) out = ReplaceDatesWithCodes(out, capturedDay - back);
    return out;
}

std::optional<CaptureFill> ProcessCapture(const CaptureResult& capture,
                                          WizardContentType currentType, DayNumber processDate,
                                          const std::optional<std::string>& fetchedSource) {
    const std::optional<WizardContentType> type = ContentTypeForCapture(capture.Kind, currentType);
    if (!type) return std::nullopt;

    CaptureResult r = capture;
    // Has to be asked before PageSource is filled in, because SourceToFetch names nothing once a
    // source is present.
    const bool fetched = SourceToFetch(r, *type).has_value();
    if (fetched) r.PageSource = fetchedSource;
    // From here on a missing source is the text the wizard shows for it; the
    // look-ups below find nothing in it.
    const std::string source = r.PageSource.value_or(kPageSourceNotFoundText);
    // The markers and ImageMatch below work from ElementHtml, so for a downloaded page it is
    // replaced by the tag looked up in that source. A source that came with the capture leaves it
    // as it is.
    if (fetched && *type == WizardContentType::ParsedImage)
        r.ElementHtml = FindImageTag(source, r.ElementHtml);

    CaptureFill fill;
    fill.ContentType = *type;
    fill.ProcessURL = r.UseDate;
    std::string a = r.Address, b = r.PageAddress, c = r.PageReferrer, d = r.ElementHtml;
    // Without UseDate these three stay empty and d stays the raw element HTML, so parsed types
    // then get no markers or match text.
    std::string e, f, g;
    if (fill.ProcessURL) {
        a = TranslateAddressDates(a, processDate, r.Day);
        b = TranslateAddressDates(b, processDate, r.Day);
        c = TranslateAddressDates(c, processDate, r.Day);
        d = ObjectHtml(r.ElementHtml);
        const PageMarkers markers = FindPageMarkers(source, r.ElementHtml);
        e = TranslateMarkerDates(markers.before, processDate, r.Day);
        f = TranslateMarkerDates(markers.after, processDate, r.Day);
        g = TranslateMarkerDates(ImageMatch(r.ElementHtml), processDate, r.Day);
    }

    fill.Title = r.Title;
    fill.Author = r.Author;
    fill.TitleNextEnabled = !r.Title.empty();
    fill.PageSource = source;
    switch (*type) {
        case WizardContentType::Image:
            fill.Url = a;
            fill.Referrer = b;
            break;
        case WizardContentType::JavaApplet:
        case WizardContentType::ObjectFlash:
            fill.Url = a;
            fill.Referrer = b;
            fill.ObjectHtml = d;
            break;
        case WizardContentType::ParsedText:
        case WizardContentType::ParsedHtml:
            fill.Url = a;
            fill.Referrer = b;
            fill.IgnoreBefore = e;
            fill.IgnoreAfter = f;
            break;
        case WizardContentType::ParsedImage:
            // A parsed image is bookmarked by its page, not by the image address in a, so page and
            // referrer each come from one variable further on.
            fill.Url = b;
            fill.Referrer = c;
            fill.IgnoreBefore = e;
            fill.IgnoreAfter = f;
            fill.ImageMatch = g;
            break;
        case WizardContentType::AutoDetect:
            break;
    }
    return fill;
}

}  // namespace pw
