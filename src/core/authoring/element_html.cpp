// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/authoring/element_html.h"

#include "core/base/text.h"
#include "core/engine/text_routines.h"

namespace pw {

namespace {
// The blank keeps attributes that merely end in "src" (datasrc) out.
constexpr std::string_view kSrcAttribute = " SRC";
}  // namespace

std::string ElementSource(std::string_view elementHtml) {
    return TagAttribute(kSrcAttribute, elementHtml);
}

std::string ObjectHtml(std::string_view elementHtml) {
    const std::string source = ElementSource(elementHtml);
    if (source.empty()) return std::string(elementHtml);
    return ReplaceAllNoCase(elementHtml, source, "%FILE%");
}

std::string ImageMatch(std::string_view elementHtml) {
    std::string source = ElementSource(elementHtml);
    const size_t separator = source.find_last_of("/\\");
    // 0-based index 5 and up is after the fifth character.
    if (separator != std::string::npos && separator >= 5) return source.substr(separator + 1);
    return source;
}

std::string FindImageTag(std::string_view pageSource, std::string_view elementHtml) {
    const std::string wanted = ToUpperAscii(ElementSource(elementHtml));
    if (wanted.empty()) return std::string(elementHtml);
    // Positions in the upper-case copy are positions in the source.
    const std::string upper = ToUpperAscii(pageSource);
    // The next comment and image starts are searched again only once the
    // walk has passed them, so a long page is read in one sweep.
    constexpr size_t npos = std::string::npos;
    size_t pos = 0;
    size_t comment = upper.find("<!-");
    size_t image = upper.find("<IMG ");
    bool commentEndLeft = true;
    for (;;) {
        if (comment != npos && comment < pos) comment = upper.find("<!-", pos);
        if (image != npos && image < pos) image = upper.find("<IMG ", pos);
        if (image == npos) break;
        if (comment != npos && comment < image) {
            const size_t end = commentEndLeft ? upper.find("-->", comment) : npos;
            if (end == npos) commentEndLeft = false;
            pos = end == npos ? comment + 2 : end + 3;
            continue;
        }
        const size_t close = upper.find('>', image);
        if (close == npos) break;
        const std::string_view tag = std::string_view(upper).substr(image, close - image + 1);
        if (ToUpperAscii(TagAttribute(kSrcAttribute, tag)) == wanted) {
            return std::string(pageSource.substr(image, close - image + 1));
        }
        pos = close + 1;
    }
    return std::string(elementHtml);
}

}  // namespace pw
