// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as a page reduced to text, with and without entity
// decoding, and one block removal at a time: never a crash or a hang, and
// removing a block never makes the text longer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/base/text.h"
#include "core/library/html_to_text.h"
#include "fuzz_input.h"

using pw::fuzz::Touch;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const pw::fuzz::FuzzInput input(data, size);
    const std::string_view page = input.Whole();
    Touch(pw::HtmlToText(page, false));
    Touch(pw::HtmlToText(page, true));

    std::string text(page);
    for (int i = 0; i < 64; ++i) {
        const size_t before = text.size();
        if (!pw::RemoveTagBlock(text)) break;
        if (text.size() > before) __builtin_trap();
    }
    Touch(text);
    Touch(pw::DeclareUtf8(std::string(page)));
    return 0;
}
