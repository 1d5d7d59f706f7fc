// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Splits one fuzz input into the several texts and numbers a target needs:
// fields are separated by the byte 0x1F (unit separator), so the seed files
// stay readable; missing fields read as empty texts and zero.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pw::fuzz {

class FuzzInput {
  public:
    FuzzInput(const uint8_t* data, size_t size) : text_(reinterpret_cast<const char*>(data), size) {
        size_t start = 0;
        for (;;) {
            const size_t at = text_.find('\x1f', start);
            fields_.push_back(text_.substr(start, at == std::string_view::npos ? at : at - start));
            if (at == std::string_view::npos) break;
            start = at + 1;
        }
    }

    std::string_view Whole() const { return text_; }
    // The field at `index`, or empty.
    std::string_view Text(size_t index) const {
        return index < fields_.size() ? fields_[index] : std::string_view();
    }
    // A number made of the field's first four bytes (so any value occurs).
    int32_t Number(size_t index) const {
        const std::string_view field = Text(index);
        uint32_t value = 0;
        for (size_t i = 0; i < field.size() && i < 4; ++i)
            value = (value << 8) | static_cast<unsigned char>(field[i]);
        return static_cast<int32_t>(value);
    }
    size_t Count() const { return fields_.size(); }

  private:
    std::string_view text_;
    std::vector<std::string_view> fields_;
};

// Keeps results observed so the compiler cannot drop the work.
inline size_t& Sink() {
    static size_t sink = 0;
    return sink;
}
inline void Touch(std::string_view value) {
    for (char c : value) Sink() += static_cast<unsigned char>(c);
    Sink() += value.size();
}

}  // namespace pw::fuzz
