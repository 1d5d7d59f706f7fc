// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace pw {

// The marker texts that cut a captured element out of its page with
// `strip_data`, which keeps each marker in what it cuts: one that starts
// where the element starts and one that ends where it ends, each unique
// enough that `strip_data` finds the right place on later days.

constexpr size_t kMarkerLength = 30;
// A marker grows up to this length while it is not yet unique.
constexpr size_t kMaxMarkerLength = 4 * kMarkerLength;

struct PageMarkers {
    std::string before;
    std::string after;
    bool operator==(const PageMarkers&) const = default;
};

// For the element at its first occurrence in the source: the before marker
// begins at the element's first character with its opening tag (at most 30
// characters) and grows to the right until, ignoring case, it occurs nowhere
// else in the page. The after marker ends at the element's last character
// with its closing tag (at most 30) and grows to the left, inside the
// element, until it occurs only once from the element on. A side with no
// unique window up to kMaxMarkerLength takes the nearest unique 30-character
// window outside the element instead (the cut then keeps some of the
// neighbouring text). An LF of the element matches any line end of the
// source (the browser reports CR LF as LF). Both are empty when the element
// is not in the source.
PageMarkers FindPageMarkers(std::string_view pageSource, std::string_view elementHtml);

}  // namespace pw
