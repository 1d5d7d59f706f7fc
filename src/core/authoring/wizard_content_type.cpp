// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/authoring/wizard_content_type.h"

#include "core/authoring/capture_result.h"

namespace pw {

// Translates a wizard content type into its list text, its entry page and the kind of capture to
// ask for, and turns a captured kind back into a type. The functions keep no changing state;
// AutoDetect falls through to a neutral result in both forward switches.
const std::vector<std::string>& ContentTypeNames() {
    // The order must follow the enum's values, since the texts are found by index: ParsedText is 4
    // and names[4] is "Parsed Text".
    static const std::vector<std::string> names = {"Auto Detect with Helper",
                                                   "Image",
                                                   "Java Applet",
                                                   "Object (Flash)",
                                                   "Parsed Text",
                                                   "Parsed HTML",
                                                   "Parsed Image"};
    return names;
}

WizardPage ContentPageFor(WizardContentType type) {
    switch (type) {
        case WizardContentType::Image:
            return WizardPage::Image;
        case WizardContentType::JavaApplet:
        case WizardContentType::ObjectFlash:
            return WizardPage::Object;
        case WizardContentType::ParsedText:
        case WizardContentType::ParsedHtml:
            return WizardPage::TextHtml;
        case WizardContentType::ParsedImage:
            return WizardPage::ParsedImage;
        case WizardContentType::AutoDetect:
            break;
    }
    // Reached for AutoDetect. GenerateWizardScript relies on it, as Start is no content page there
    // and yields an empty script.
    return WizardPage::Start;
}

int32_t WantedCaptureKind(WizardContentType type) {
    switch (type) {
        case WizardContentType::Image:
        case WizardContentType::ParsedImage:
            return kCaptureImage;
        case WizardContentType::JavaApplet:
            return kCaptureApplet;
        case WizardContentType::ObjectFlash:
            return kCaptureObject;
        // Both parsed text types ask for the same kind, so the capture alone cannot tell them
        // apart afterwards; ContentTypeForCapture needs the current type for that.
        case WizardContentType::ParsedText:
        case WizardContentType::ParsedHtml:
            return kCaptureText;
        case WizardContentType::AutoDetect:
            break;
    }
    return kCaptureAnyKind;
}

std::optional<WizardContentType> ContentTypeForCapture(int32_t kind, WizardContentType current) {
    switch (kind) {
        case kCaptureText:
            // Only an earlier choice of ParsedText survives. With AutoDetect or Image as the
            // current type, a text capture selects ParsedHtml.
            return current == WizardContentType::ParsedText ? WizardContentType::ParsedText
                                                            : WizardContentType::ParsedHtml;
        case kCaptureImage:
            return current == WizardContentType::ParsedImage ? WizardContentType::ParsedImage
                                                             : WizardContentType::Image;
        case kCaptureApplet:
            return WizardContentType::JavaApplet;
        case kCaptureObject:
            return WizardContentType::ObjectFlash;
        default:
            return std::nullopt;
    }
}

}  // namespace pw
