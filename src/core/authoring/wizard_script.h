// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/authoring/wizard_content_type.h"

namespace pw {

// What the add-bookmark wizard's content pages hold; each page uses its own
// fields.
struct WizardContentPages {
    // Text & HTML
    std::string URLEdit;
    std::string ReferrerEdit;
    bool TextBeforeLast = false;  // TextBeforeBox "Last" (default "First")
    std::string IgnoreBefore;
    bool TextAfterFirst = false;  // TextAfterBox "First" (default "Last")
    std::string IgnoreAfter;
    // Image
    std::string ImageURLEdit;
    std::string ImageReferrerEdit;
    bool ImageExtEnabled = false;  // ImageExtBox "Enabled"
    // Parsed Image
    std::string ParsedImageURLEdit;
    std::string ParsedImageReferrerEdit;
    bool ImageBeforeLast = false;  // ImageBeforeBox "Last"
    std::string IgnoreBefore2;
    bool ImageAfterFirst = false;  // ImageAfterBox "First"
    std::string IgnoreAfter2;
    std::string ImageMatch;
    // Object
    std::string ObjURLEdit;
    std::string ObjReferrerEdit;
    std::string ObjectHtml;  // from a capture; empty for manual entry
};

// Flags of the generated call per page.
int32_t TextHtmlFlags(bool parsedText, bool beforeLast, bool afterFirst);
int32_t ImageFlags(bool extensionEnabled);
int32_t ParsedImageFlags(bool beforeLast, bool afterFirst);

// Next on the Start page: not with the manual path and "Auto Detect".
bool StartNextEnabled(bool manual, WizardContentType type);
// Next on a content page: its address is filled (and, for Parsed Image, the
// image match too). False for pages that are not content pages.
bool ContentNextEnabled(WizardPage page, const WizardContentPages& pages);
// Next on the Dates page: at least one of the eight day boxes checked.
bool DatesNextEnabled(int32_t featuresDays);

// The text with every line end (LF, CR LF or a lone CR) a bare LF, as a
// plain-text edit box gives back what it was shown.
std::string EditorLineEnds(std::string_view text);

// The script as the edit box holds it, with the line ends between
// statements made CR LF again, as the generated scripts end their lines.
// Line ends inside string literals are page text and stay: a literal still
// as it was in `shown` (the script the box was filled with) keeps its
// bytes, and a box left unchanged gives `shown` back byte for byte.
std::string ScriptFromEditor(std::string_view text, std::string_view shown = {});

// The script Next on the type's content page puts into OutputScript; empty
// for "Auto Detect".
std::string GenerateWizardScript(WizardContentType type, const WizardContentPages& pages);

}  // namespace pw
