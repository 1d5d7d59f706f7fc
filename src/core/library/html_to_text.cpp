// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/library/html_to_text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "core/base/text.h"

namespace pw {

namespace {

struct TagBlock {
    std::string_view opening;
    std::string_view closing;
};

// Order matters: whole blocks are taken before the plain "<" ">" pair, which
// would only strip their tags.
constexpr std::array<TagBlock, 6> kTagBlocks = {{
    {"<HEAD", "</HEAD>"},
    {"<!--", "-->"},
    {"<SCRIPT", "</SCRIPT>"},
    {"<STYLE", "/STYLE>"},
    {"<A ", "</A>"},
    {"<", ">"},
}};

struct Entity {
    std::string_view text;
    std::string_view replacement;
};

// Replaced in this order, one pass each. The Latin-1 signs are written in
// UTF-8, the encoding of every text here. "&plusmn" is matched without its
// semicolon, which therefore stays in the text.
// clang-format off
constexpr Entity kEntities[] = {
    {"&lt;", "<"},
    {"&gt;", ">"},
    {"&amp;", "&"},
    {"&quot;", "\""},
    {"&nbsp;", " "},
    {"&copy;", "\xC2\xA9"},
    {"&reg;", "\xC2\xAE"},
    {"&macr;", "\xC2\xAF"},
    {"&deg;", "\xC2\xB0"},
    {"&plusmn", "\xC2\xB1"},
    {"\r\n\r\n", "\r\n"},
    {"\n\n", "\n"},
};
// clang-format on

// Every byte 27 in the text becomes "<" after a removal: it is the mark
// with which the reduction hides the openings it passes over, and reduced
// pages must come out as the program has always produced them.
constexpr char kHiddenMark = 27;

// The text being reduced, held with a gap at the place of the last removal:
// removals cluster, so deleting means widening the gap instead of moving the
// rest of the page each time.
class GapText {
  public:
    explicit GapText(std::string text)
        : buf_(std::move(text)), gapStart_(buf_.size()), gapEnd_(buf_.size()) {}

    size_t Size() const { return buf_.size() - (gapEnd_ - gapStart_); }

    // The logical range [from, to) as one piece, moving the gap out of it
    // towards whichever end is nearer.
    std::string_view Range(size_t from, size_t to) {
        if (gapStart_ > from && gapStart_ < to) {
            MoveGap(gapStart_ - from <= to - gapStart_ ? from : to);
        }
        const size_t shift = from >= gapStart_ ? gapEnd_ - gapStart_ : 0;
        return std::string_view(buf_).substr(from + shift, to - from);
    }

    void Erase(size_t from, size_t to) {
        MoveGap(from);
        gapEnd_ += to - from;
    }

    bool Contains(char c) const {
        return std::memchr(buf_.data(), c, gapStart_) != nullptr ||
               std::memchr(buf_.data() + gapEnd_, c, buf_.size() - gapEnd_) != nullptr;
    }

    void ReplaceEvery(char from, char to) {
        for (size_t i = 0; i < buf_.size(); ++i)
            if ((i < gapStart_ || i >= gapEnd_) && buf_[i] == from) buf_[i] = to;
    }

    std::string Take() {
        MoveGap(Size());
        buf_.resize(gapStart_);
        gapEnd_ = gapStart_;
        return std::move(buf_);
    }

  private:
    void MoveGap(size_t to) {
        if (to < gapStart_) {
            const size_t n = gapStart_ - to;
            std::memmove(&buf_[gapEnd_ - n], &buf_[to], n);
            gapStart_ -= n;
            gapEnd_ -= n;
        } else if (to > gapStart_) {
            const size_t n = to - gapStart_;
            std::memmove(&buf_[gapStart_], &buf_[gapEnd_], n);
            gapStart_ += n;
            gapEnd_ += n;
        }
    }

    std::string buf_;
    size_t gapStart_;
    size_t gapEnd_;
};

// Removes blocks one at a time. Rescanning the whole text for every closing
// text on every removal would make a page with many tags quadratic, so the
// first position of each closing text is kept and, after a removal, only
// looked for again where the removal could have changed it: text is only
// ever deleted, so a new occurrence can appear only across the seam.
class BlockRemover {
  public:
    explicit BlockRemover(std::string text) : text_(std::move(text)) {
        hasMark_ = text_.Contains(kHiddenMark);
        FindAll();
    }

    bool RemoveOne() {
        size_t entry = 0;
        while (entry < kTagBlocks.size() && first_[entry] == npos) ++entry;
        if (entry == kTagBlocks.size()) return false;
        const TagBlock& block = kTagBlocks[entry];
        const size_t closing = first_[entry];
        // The last opening that begins before the closing text (it may run
        // into it, as "<!--" does in "<!-->").
        if (closing == 0) return false;
        const size_t searchEnd = std::min(closing - 1 + block.opening.size(), text_.Size());
        const size_t opening = text_.Range(0, searchEnd).rfind(block.opening);
        if (opening == npos) return false;

        const size_t end = closing + block.closing.size();
        text_.Erase(opening, end);
        if (hasMark_) {
            text_.ReplaceEvery(kHiddenMark, '<');
            hasMark_ = false;
            FindAll();
            return true;
        }
        for (size_t i = 0; i < kTagBlocks.size(); ++i) Update(i, opening, end);
        return true;
    }

    std::string Take() { return text_.Take(); }

  private:
    static constexpr size_t npos = std::string_view::npos;

    void FindAll() {
        const std::string_view all = text_.Range(0, text_.Size());
        for (size_t i = 0; i < kTagBlocks.size(); ++i) first_[i] = all.find(kTagBlocks[i].closing);
    }

    size_t Find(std::string_view what, size_t from, size_t to) {
        const size_t hit = text_.Range(from, to).find(what);
        return hit == npos ? npos : from + hit;
    }

    // Brings the first position of one closing text up to date after the
    // old range [from, to) was deleted.
    void Update(size_t i, size_t from, size_t to) {
        const std::string_view closing = kTagBlocks[i].closing;
        const size_t len = closing.size();
        const size_t seamStart = from + 1 >= len ? from + 1 - len : 0;
        const size_t size = text_.Size();
        // An occurrence that starts before the seam and runs across it.
        auto acrossSeam = [&] { return Find(closing, seamStart, std::min(from + len - 1, size)); };
        size_t& first = first_[i];
        if (first == npos) {
            first = acrossSeam();
        } else if (first + len <= from) {
            // Untouched and still the first.
        } else if (first >= to) {
            const size_t hit = acrossSeam();
            first = hit != npos ? hit : first - (to - from);
        } else {
            first = Find(closing, seamStart, size);
        }
    }

    GapText text_;
    bool hasMark_ = false;
    std::array<size_t, kTagBlocks.size()> first_{};
};

}  // namespace

bool RemoveTagBlock(std::string& text) {
    BlockRemover remover(std::move(text));
    const bool removed = remover.RemoveOne();
    text = remover.Take();
    return removed;
}

std::string HtmlToText(std::string_view html, bool decodeEntities) {
    BlockRemover remover{std::string(html)};
    while (remover.RemoveOne()) {
    }
    std::string text = remover.Take();
    if (decodeEntities) {
        for (const Entity& entity : kEntities)
            text = ReplaceAll(text, entity.text, entity.replacement);
    }
    return text;
}

}  // namespace pw
