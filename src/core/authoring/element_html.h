// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace pw {

// Readings of a captured element's HTML that the add-bookmark wizard turns
// into script arguments.

// The element's source address (its " SRC" attribute, read like the tag
// routines do); empty when there is none.
std::string ElementSource(std::string_view elementHtml);

// The element's HTML with every occurrence of its source address (any case)
// replaced by "%FILE%", so the saved page shows the downloaded copy.
// Unchanged when the element has no source address.
std::string ObjectHtml(std::string_view elementHtml);

// What a parsed-image bookmark looks for: the file name of the element's
// source address when its last "/" or "\" stands after the fifth character,
// else the whole address.
std::string ImageMatch(std::string_view elementHtml);

// The image tag of the page source whose source address equals the
// element's (ignoring case), as it stands in the source: the HTML view may
// report a tag differently from how the page wrote it. Tags inside comments
// are passed over. The element's HTML comes back unchanged when there is no
// such tag.
std::string FindImageTag(std::string_view pageSource, std::string_view elementHtml);

}  // namespace pw
