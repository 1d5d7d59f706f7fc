// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pw {

// The add-bookmark wizard's content types, in the order of its list.
enum class WizardContentType {
    AutoDetect = 0,
    Image = 1,
    JavaApplet = 2,
    ObjectFlash = 3,
    ParsedText = 4,
    ParsedHtml = 5,
    ParsedImage = 6,
};

// The wizard's pages in page order.
enum class WizardPage {
    Start,
    TextHtml,
    Image,
    ParsedImage,
    Object,
    TitleAuthor,
    Dates,
    Counters,
    Script
};

// The list texts, by index.
const std::vector<std::string>& ContentTypeNames();
// The page where a type's addresses are entered; Start for AutoDetect,
// which leads nowhere.
WizardPage ContentPageFor(WizardContentType type);
// The kind the capture helper is asked for (kCaptureAnyKind for AutoDetect).
int32_t WantedCaptureKind(WizardContentType type);
// The type a capture of `kind` selects: text keeps "Parsed Text" and image
// keeps "Parsed Image" when those were chosen. Nothing for a kind that is
// not text, image, applet or object.
std::optional<WizardContentType> ContentTypeForCapture(int32_t kind, WizardContentType current);

}  // namespace pw
