// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace pw {

// Removes one tag or block. The block table is, in order and with exact case:
// "<HEAD" .. "</HEAD>", "<!--" .. "-->", "<SCRIPT" .. "</SCRIPT>",
// "<STYLE" .. "/STYLE>", "<A " .. "</A>", "<" .. ">". The first entry whose
// closing text occurs is taken; the text from the last of its opening texts
// that begins before that closing text through the closing text's end is
// deleted, and then every byte 27 in the text becomes "<". Returns false,
// leaving the text alone, when no closing text occurs or the chosen one has
// no opening text before it.
bool RemoveTagBlock(std::string& text);

// Reduces HTML to text: removes blocks until RemoveTagBlock finds nothing to
// remove, then, when asked, decodes a few entities (to UTF-8) and folds
// doubled line breaks.
std::string HtmlToText(std::string_view html, bool decodeEntities);

}  // namespace pw
