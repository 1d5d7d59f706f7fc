// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/base/day.h"

namespace pw {

// Kinds of item the capture helper can select (and the add-bookmark wizard
// can ask for; -1 asks for any).
constexpr int32_t kCaptureAnyKind = -1;
constexpr int32_t kCaptureNothing = 0;
constexpr int32_t kCaptureText = 1;
constexpr int32_t kCaptureImage = 2;
constexpr int32_t kCaptureApplet = 3;
constexpr int32_t kCaptureObject = 4;

// What the capture helper hands to the add-bookmark wizard. The addresses
// depend on the kind:
//   text:   Address = document, PageAddress = its referrer, PageReferrer empty
//   others: Address = the item (image, applet code, embed src),
//           PageAddress = document, PageReferrer = its referrer
struct CaptureResult {
    bool UseDate = false;
    int32_t Kind = kCaptureNothing;
    DayNumber Day = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    std::string Address;
    std::string PageAddress;
    std::string PageReferrer;
    std::string ElementHtml;                // the selected element's outer HTML
    std::optional<std::string> PageSource;  // none: the wizard fetches it itself
    std::string SelectedText;
    std::string Title;
    std::string Author;
};

}  // namespace pw
