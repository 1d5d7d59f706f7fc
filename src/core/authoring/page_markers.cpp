// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/authoring/page_markers.h"

#include <algorithm>

#include "core/base/text.h"

namespace pw {

namespace {

constexpr size_t npos = std::string_view::npos;

// `strip_data` searches without case, so a marker is unique only when no
// other place matches it that way either.
bool OccursOnlyAt(std::string_view text, std::string_view window, size_t at) {
    return FindNoCase(text, window) == at && FindNoCase(text, window, at + 1) == npos;
}

// The windows next to the element, stepping away from it: what is cut with
// them keeps some of the neighbouring text, so they serve only when no
// window at the element's own edges is unique.
PageMarkers NeighbourWindows(std::string_view source, size_t at, size_t size) {
    PageMarkers markers;
    const std::string_view head = source.substr(0, at + 1);
    const std::string_view tail = source.substr(at + size);
    const size_t n = kMarkerLength;
    if (head.size() > n) {
        for (size_t s = head.size() - n; s-- > 0;) {
            const std::string_view window = head.substr(s, n);
            if (head.find(window) == s && tail.find(window) == npos) {
                markers.before = std::string(window);
                break;
            }
        }
    }
    if (tail.size() > n + 1) {
        for (size_t s = 0; s + n + 1 < tail.size(); ++s) {
            const std::string_view window = tail.substr(s, n);
            if (tail.rfind(window) == s && head.find(window) == npos) {
                markers.after = std::string(window);
                break;
            }
        }
    }
    return markers;
}

// The length of the source text at `at` that reads as `element` when each
// LF of the element may stand for any line end of the source; npos if none.
size_t MatchWithLineEnds(std::string_view source, size_t at, std::string_view element) {
    size_t i = at;
    for (char c : element) {
        if (i >= source.size()) return npos;
        if (c == '\n' && (source[i] == '\r' || source[i] == '\n')) {
            i += source.compare(i, 2, "\r\n") == 0 ? 2 : 1;
        } else if (source[i] == c) {
            ++i;
        } else {
            return npos;
        }
    }
    return i - at;
}

// A marker edge between the CR and the LF of one line end.
bool SplitsLineEnd(std::string_view source, size_t edge) {
    return edge > 0 && edge < source.size() && source[edge - 1] == '\r' && source[edge] == '\n';
}

}  // namespace

PageMarkers FindPageMarkers(std::string_view source, std::string_view captured) {
    PageMarkers markers;
    if (captured.empty()) return markers;
    // The browser reports the element with LF line ends whatever the page
    // used; the page's own bytes are what later runs see.
    size_t at = source.find(captured);
    size_t size = captured.size();
    if (at == npos && captured.find('\n') != npos) {
        for (size_t s = source.find(captured[0]); s != npos; s = source.find(captured[0], s + 1)) {
            size = MatchWithLineEnds(source, s, captured);
            if (size != npos) {
                at = s;
                break;
            }
        }
    }
    if (at == npos) return markers;
    const std::string_view element = source.substr(at, size);
    const size_t end = at + element.size();

    // Markup changes less from day to day than the text it holds, so each
    // marker starts as the element's own tag and takes in more only until
    // it is unique.
    const size_t openTag = std::min(element.find('>'), element.size() - 1) + 1;
    const size_t closeTag = element.size() - std::min(element.rfind('<'), element.size() - 1);

    // The before marker starts where the element starts; once in the page.
    const size_t beforeMost = std::min(kMaxMarkerLength, source.size() - at);
    for (size_t len = std::min(kMarkerLength, openTag); len <= beforeMost; ++len) {
        const std::string_view window = source.substr(at, len);
        if (SplitsLineEnd(source, at + len)) continue;
        if (OccursOnlyAt(source, window, at)) {
            markers.before = std::string(window);
            break;
        }
    }
    // The after marker ends where the element ends and lies inside it, as
    // it is looked for in what the before marker kept; once there.
    const std::string_view kept = source.substr(at);
    const size_t afterMost = std::min(kMaxMarkerLength, element.size());
    for (size_t len = std::min(kMarkerLength, closeTag); len <= afterMost; ++len) {
        const std::string_view window = source.substr(end - len, len);
        if (SplitsLineEnd(source, end - len)) continue;
        if (OccursOnlyAt(kept, window, end - len - at)) {
            markers.after = std::string(window);
            break;
        }
    }

    const PageMarkers near = NeighbourWindows(source, at, element.size());
    if (markers.before.empty()) markers.before = near.before;
    if (markers.after.empty()) markers.after = near.after;
    return markers;
}

}  // namespace pw
