#include "core/authoring/wizard_script.h"

#include "core/library/script_calls.h"

namespace pw {

int32_t TextHtmlFlags(bool parsedText, bool beforeLast, bool afterFirst) {
    return (parsedText ? 1 : 0) | (beforeLast ? 2 : 0) | (afterFirst ? 4 : 0);
}

int32_t ImageFlags(bool extensionEnabled) {
    return extensionEnabled ? 1 : 0;
}

int32_t ParsedImageFlags(bool beforeLast, bool afterFirst) {
    return (beforeLast ? 1 : 0) | (afterFirst ? 2 : 0);
}

bool StartNextEnabled(bool manual, WizardContentType type) {
    return !(manual && type == WizardContentType::AutoDetect);
}

bool ContentNextEnabled(WizardPage page, const WizardContentPages& p) {
    switch (page) {
        case WizardPage::TextHtml:
            return !p.URLEdit.empty();
        case WizardPage::Image:
            return !p.ImageURLEdit.empty();
        case WizardPage::ParsedImage:
            return !p.ParsedImageURLEdit.empty() && !p.ImageMatch.empty();
        case WizardPage::Object:
            return !p.ObjURLEdit.empty();
        default:
            return false;
    }
}

bool DatesNextEnabled(int32_t featuresDays) {
    return (featuresDays & 0xFF) != 0;
}

std::string GenerateWizardScript(WizardContentType type, const WizardContentPages& p) {
    switch (ContentPageFor(type)) {
        case WizardPage::TextHtml:
            return BuildDownloadHtmlCall(p.URLEdit, p.ReferrerEdit, p.IgnoreBefore, p.IgnoreAfter,
                                         TextHtmlFlags(type == WizardContentType::ParsedText,
                                                       p.TextBeforeLast, p.TextAfterFirst));
        case WizardPage::Image:
            return BuildDownloadImageCall(p.ImageURLEdit, p.ImageReferrerEdit,
                                          ImageFlags(p.ImageExtEnabled));
        case WizardPage::ParsedImage:
            return BuildDownloadParsedImageCall(
                p.ParsedImageURLEdit, p.ParsedImageReferrerEdit, p.IgnoreBefore2, p.IgnoreAfter2,
                p.ImageMatch, ParsedImageFlags(p.ImageBeforeLast, p.ImageAfterFirst));
        case WizardPage::Object:
            return BuildDownloadObjectCall(p.ObjURLEdit, p.ObjReferrerEdit, p.ObjectHtml);
        default:
            return {};
    }
}

std::string ScriptFromEditor(std::string_view text) {
    std::string script;
    script.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            script += "\r\n";
        } else if (c == '\n') {
            script += "\r\n";
        } else {
            script += c;
        }
    }
    return script;
}

}  // namespace pw
