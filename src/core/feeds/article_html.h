// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace pw {

// Makes an article's HTML safe to show. Keeps text, links (http, https and
// mailto, made absolute against baseUrl), images (http, https, data:image),
// lists, tables, headings, emphasis, pre/code and blockquote; drops
// script, style, iframe, frame, object, embed, form, input, button, meta,
// link and base with their content, every on* and style attribute, and
// every other address (javascript:, data: other than pictures, file:, ...).
// The result is an HTML fragment in UTF-8.
std::string SanitizeArticleHtml(std::string_view html, std::string_view baseUrl);

}  // namespace pw
