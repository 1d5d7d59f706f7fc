#pragma once

#include <string>
#include <string_view>

namespace pw {

// The marker texts that cut a captured element out of its page: a stretch
// of the page just before the element and one just after it, each unique
// enough that `strip_data` finds the right place on later days.

constexpr size_t kMarkerLength = 30;

struct PageMarkers {
    std::string before;
    std::string after;
    bool operator==(const PageMarkers&) const = default;
};

// Head is the source up to and including the element's first character,
// Tail the source after the element (at its first occurrence). The before
// marker is the 30-character window of Head nearest to the element that
// first occurs in Head where it stands and never in Tail; the after marker
// the window of Tail nearest to the element (ending at least one character
// before Tail's end) that last occurs in Tail where it stands and never in
// Head. Each is empty when no window qualifies or its side is too short;
// both are empty when the element is not in the source. Matching is exact.
PageMarkers FindPageMarkers(std::string_view pageSource, std::string_view elementHtml);

}  // namespace pw
