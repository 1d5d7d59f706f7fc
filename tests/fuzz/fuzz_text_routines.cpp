// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary texts through the routines scripts call on pages (cutting,
// tags, addresses, search and replace, numbers) and through the UTF-8
// conversion of fetched bodies. Never a crash or a hang; a few plain
// properties are checked on the way.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/engine/tag_list.h"
#include "core/engine/text_encoding.h"
#include "core/engine/text_routines.h"
#include "fuzz_input.h"

using pw::fuzz::Touch;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const pw::fuzz::FuzzInput input(data, size);
    const std::string_view page = pw::BufferText(input.Text(0));
    const std::string_view marker = input.Text(1);
    const std::string_view other = input.Text(2);

    for (const char* mode : {"BEFORE", "beforefirst", "BEFORELAST", "after", "AFTERLAST",
                             "AFTERFIRST", "", "sideways"}) {
        const std::string cut = pw::StripData(page, mode, marker);
        if (cut.size() > page.size()) __builtin_trap();
        Touch(cut);
    }
    Touch(pw::StripData(page, input.Text(3), marker));

    pw::TagList tags;
    pw::ProcessTags(page, input.Text(3), tags);
    for (const char* kind : {"a", "i", "j", "e", "o"}) {
        for (int i = 0; i < 32; ++i) {
            const std::string value = pw::GetTag(tags, kind);
            if (value.empty()) break;
            Touch(value);
        }
    }
    Touch(pw::TagAttribute(marker, page));
    try {
        Touch(pw::CombineUrl(marker, other));
    } catch (const std::invalid_argument&) {
    }

    Touch(pw::Substr(page, input.Number(4), input.Number(5)));
    const int32_t at = pw::StrPos(page, marker);
    if (at < 0 || static_cast<size_t>(at) > page.size() + 1) __builtin_trap();
    Touch(pw::StrReplace(page, marker, other, 0));
    Touch(pw::StrReplace(page, marker, other, 1));
    pw::fuzz::Sink() += static_cast<size_t>(pw::StrToInt(marker));
    Touch(pw::FormatCounter(marker, input.Number(4)));
    pw::fuzz::Sink() += static_cast<size_t>(pw::CheckBit(input.Number(4), input.Number(5)) +
                                            pw::SetBit(input.Number(4), input.Number(5)));

    // The conversion of fetched bodies, with the content type from the input.
    const std::string_view contentType = input.Text(6);
    const std::string_view body = input.Count() > 7 ? input.Text(7) : input.Whole();
    for (bool feed : {false, true}) {
        const pw::FetchedKind kind = pw::KindOfFetched(contentType, body, feed);
        std::string converted(body);
        const pw::Utf8Conversion c = pw::ConvertToUtf8(kind, contentType, converted);
        if (!c.converted && converted != body) __builtin_trap();
        Touch(converted);
        Touch(pw::DetectEncoding(pw::FetchedKind::Html, contentType, body));
    }
    return 0;
}
