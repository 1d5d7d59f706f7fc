// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "core/authoring/capture_result.h"
#include "core/authoring/wizard_content_type.h"
#include "core/base/day.h"

namespace pw {

// The page whose source the wizard downloads for a capture.
struct SourceFetch {
    std::string address;
    std::string referrer;
    bool operator==(const SourceFetch&) const = default;
};

// The user agent of the wizard's source download.
constexpr const char* kSourceUserAgent = "Mozilla/4.0 (compatible; MSIE 5.5; Windows NT 5.0)";
constexpr const char* kDownloadingSourceText = "Downloading HTML Source Code...";
// What "View Source" shows when the capture came without its source and
// none could be downloaded.
constexpr const char* kPageSourceNotFoundText = "NOTFOUND";

// Which page to fetch when the capture came without its source: for the
// text types the document (Address) with its referrer (PageAddress), for
// "Parsed Image" the document (PageAddress) with PageReferrer. Nothing for
// the other types or when the source is already there.
std::optional<SourceFetch> SourceToFetch(const CaptureResult& capture, WizardContentType type);

// An address with the date texts of the wizard's date and of the captured
// day 7, 13 and 14 days back turned into codes.
std::string TranslateAddressDates(const std::string& address, DayNumber processDate,
                                  DayNumber capturedDay);
// A marker or match text, likewise with the wizard's date and the captured
// day 7 and 14 days back.
std::string TranslateMarkerDates(const std::string& text, DayNumber processDate,
                                 DayNumber capturedDay);

// What a capture puts into the wizard. The content page's fields depend on
// the type:
//   Image:                    Url, Referrer
//   Java Applet, Object:      Url, Referrer, ObjectHtml
//   Parsed Text, Parsed HTML: Url, Referrer, IgnoreBefore, IgnoreAfter
//   Parsed Image:             Url, Referrer, IgnoreBefore, IgnoreAfter, ImageMatch
struct CaptureFill {
    WizardContentType ContentType = WizardContentType::AutoDetect;
    bool ProcessURL = false;
    std::string Title;
    std::string Author;
    bool TitleNextEnabled = false;
    std::string PageSource;  // what "View Source" shows
    std::string Url;
    std::string Referrer;
    std::string IgnoreBefore;
    std::string IgnoreAfter;
    std::string ImageMatch;
    std::string ObjectHtml;  // empty unless the type is an applet or object
};

// Processes a capture for the wizard whose type list shows `currentType` and
// whose date is `processDate`. `fetchedSource` is the download of
// SourceToFetch (its body, or nullopt when it failed); it is used only when
// SourceToFetch named a page. A page source still missing then shows as
// kPageSourceNotFoundText and gives empty markers. Nothing when the
// capture's kind is not usable: the wizard then stays as it was and is not
// marked captured.
std::optional<CaptureFill> ProcessCapture(const CaptureResult& capture,
                                          WizardContentType currentType, DayNumber processDate,
                                          const std::optional<std::string>& fetchedSource);

}  // namespace pw
