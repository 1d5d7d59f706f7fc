#include "core/authoring/page_markers.h"

namespace pw {

PageMarkers FindPageMarkers(std::string_view source, std::string_view element) {
    PageMarkers markers;
    if (element.empty()) return markers;
    const size_t at = source.find(element);
    if (at == std::string_view::npos) return markers;
    const std::string_view head = source.substr(0, at + 1);
    const std::string_view tail = source.substr(at + element.size());
    const size_t n = kMarkerLength;

    if (head.size() > n) {
        // Windows end just before the element and step away from it.
        for (size_t s = head.size() - n; s-- > 0;) {
            const std::string_view window = head.substr(s, n);
            if (head.find(window) == s && tail.find(window) == std::string_view::npos) {
                markers.before = std::string(window);
                break;
            }
        }
    }
    if (tail.size() > n + 1) {
        for (size_t s = 0; s + n + 1 < tail.size(); ++s) {
            const std::string_view window = tail.substr(s, n);
            if (tail.rfind(window) == s && head.find(window) == std::string_view::npos) {
                markers.after = std::string(window);
                break;
            }
        }
    }
    return markers;
}

}  // namespace pw
