// Text routines: the script bindings of the pure functions of text_routines.
#include "core/engine/builtin_args.h"
#include "core/engine/processor.h"
#include "core/engine/text_routines.h"
#include "core/library/html_to_text.h"

namespace pw {

Variant TProcessor::FormatCounterRoutine(TCInterp& in) {
    const auto args = ReadArgs<2>(in);
    return Variant(FormatCounter(args[0].AsText(), args[1].AsInteger()));
}

Variant TProcessor::StripDataRoutine(TCInterp& in) {
    const auto args = ReadArgs<2>(in);
    const std::string mode = args[0].AsText();
    const std::string marker = args[1].AsText();
    if (mode.empty() || marker.empty()) return Variant(int32_t{0});
    const std::string substituted = Sub(marker);
    if (substituted.empty()) return Variant(int32_t{0});
    buffer_ = StripData(BufferText(buffer_), mode, substituted);
    return Variant(int32_t{0});
}

Variant TProcessor::ProcessTagsRoutine(TCInterp& in) {
    const auto args = ReadArgs<1>(in);
    ProcessTags(BufferText(buffer_), args[0].AsText(), tags_);
    return Variant(int32_t{0});
}

Variant TProcessor::GetTagRoutine(TCInterp& in) {
    const auto args = ReadArgs<1>(in);
    return Variant(GetTag(tags_, args[0].AsText()));
}

Variant TProcessor::StrPosRoutine(TCInterp& in) {
    const auto args = ReadArgs<2>(in);
    return Variant(StrPos(Sub(args[0].AsText()), Sub(args[1].AsText())));
}

Variant TProcessor::StrLen(TCInterp& in) {
    const auto args = ReadArgs<1>(in);
    return Variant(static_cast<int32_t>(args[0].AsText().size()));
}

Variant TProcessor::StrCat(TCInterp& in) {
    const auto args = ReadArgs<2>(in);
    return Add(args[0], args[1]);
}

Variant TProcessor::SubStrRoutine(TCInterp& in) {
    const auto args = ReadArgs<3>(in);
    return Variant(Substr(args[0].AsText(), args[1].AsInteger(), args[2].AsInteger()));
}

Variant TProcessor::StrReplaceRoutine(TCInterp& in) {
    const auto args = ReadArgs<4>(in);
    return Variant(
        StrReplace(args[0].AsText(), args[1].AsText(), args[2].AsText(), args[3].AsInteger()));
}

Variant TProcessor::StrToIntRoutine(TCInterp& in) {
    const auto args = ReadArgs<1>(in);
    return Variant(StrToInt(args[0].AsText()));
}

Variant TProcessor::IntToStr(TCInterp& in) {
    const auto args = ReadArgs<1>(in);
    return Variant(std::to_string(args[0].AsInteger()));
}

Variant TProcessor::CombineUrlRoutine(TCInterp& in) {
    const auto args = ReadArgs<2>(in);
    return Variant(CombineUrl(args[0].AsText(), args[1].AsText()));
}

Variant TProcessor::StripHtml(TCInterp& in) {
    ReadArgs<0>(in);
    buffer_ = HtmlToText(BufferText(buffer_), true);
    return Variant(int32_t{0});
}

Variant TProcessor::CheckBitRoutine(TCInterp& in) {
    const auto args = ReadArgs<2>(in);
    return Variant(CheckBit(args[0].AsInteger(), args[1].AsInteger()));
}

Variant TProcessor::SetBitRoutine(TCInterp& in) {
    const auto args = ReadArgs<2>(in);
    return Variant(SetBit(args[0].AsInteger(), args[1].AsInteger()));
}

}  // namespace pw
