// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace pw {

// What `process_tags` collects from a page and `get_tag` hands out. Each
// entry begins with a kind letter and a blank: "a " link address, "i " image
// address, "j " applet, "e " embedded object. Owned by one processor and
// emptied before each run.
struct TagList {
    std::vector<std::string> entries;
    // The list's length when it was last filled.
    int tagCount = 0;
    // Index of the next entry `get_tag` examines.
    int tagPosition = 0;
    // Kind letter of the last `get_tag`; 0 for none.
    char tagKind = 0;

    void Clear() { *this = TagList{}; }
};

}  // namespace pw
