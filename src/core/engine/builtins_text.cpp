// SPDX-License-Identifier: GPL-3.0-or-later
// Text routines: the script bindings of the pure functions of text_routines.
#include "core/engine/builtin_args.h"
#include "core/engine/builtins.h"
#include "core/engine/script_run.h"
#include "core/engine/text_routines.h"
#include "core/library/html_to_text.h"

namespace pw {

namespace {

// Counts a replacement's work against the run's budget and keeps its result
// within the text limit.
class RunMeter : public ReplaceMeter {
  public:
    // Keeps only a reference, so a meter must not outlive its run; StrreplaceRoutine makes one for
    // each call.
    explicit RunMeter(ScriptRun& run) : run_(run) {}
    // Const although it changes the run's budget, because the run is held by reference. The size
    // limit is tested before the work is charged.
    void Account(size_t scanned, size_t resultSize) const override {
        run_.CheckTextSize(resultSize);
        run_.ChargeWork(scanned);
    }

  private:
    ScriptRun& run_;
};

Variant FormatCounterRoutine(ScriptRun&, TCInterp& in) {
    const auto args = ReadArgs<2>(in);
    return Variant(FormatCounter(args[0].AsText(), args[1].AsInteger()));
}

// Cuts run.buffer by a mode and a marker, and answers 0 whether or not something was cut.
Variant StripDataRoutine(ScriptRun& run, TCInterp& in) {
    const auto args = ReadArgs<2>(in);
    const std::string mode = args[0].AsText();
    const std::string marker = args[1].AsText();
    // Without a mode or a marker the buffer stays as it is and no work is charged.
    if (mode.empty() || marker.empty()) return Variant(int32_t{0});
    const std::string substituted = run.Sub(marker);
    // Tested again, since a marker that was not empty can become so once its values are put in.
    if (substituted.empty()) return Variant(int32_t{0});
    // Charged by the full buffer size before the work starts, so a refusal leaves the buffer
    // unchanged.
    run.ChargeWork(run.buffer.size());
    run.buffer = StripData(BufferText(run.buffer), mode, substituted);
    return Variant(int32_t{0});
}

// Fills run.tags from the buffer for get_tag to read, so a script has to call this first.
Variant ProcessTagsRoutine(ScriptRun& run, TCInterp& in) {
    const auto args = ReadArgs<1>(in);
    run.ChargeWork(run.buffer.size());
    ProcessTags(BufferText(run.buffer), args[0].AsText(), run.tags);
    return Variant(int32_t{0});
}

Variant GetTagRoutine(ScriptRun& run, TCInterp& in) {
    const auto args = ReadArgs<1>(in);
    return Variant(GetTag(run.tags, args[0].AsText()));
}

// Both texts are substituted before the search, so the position counts in the substituted text,
// which can differ from the one the script passed.
Variant StrposRoutine(ScriptRun& run, TCInterp& in) {
    const auto args = ReadArgs<2>(in);
    return Variant(StrPos(run.Sub(args[0].AsText()), run.Sub(args[1].AsText())));
}

Variant StrlenRoutine(ScriptRun&, TCInterp& in) {
    const auto args = ReadArgs<1>(in);
    // Counts bytes, not characters: an "é" in UTF-8 adds 2.
    return Variant(static_cast<int32_t>(args[0].AsText().size()));
}

Variant StrcatRoutine(ScriptRun& run, TCInterp& in) {
    const auto args = ReadArgs<2>(in);
    // The two sizes are enough to test the limit before the joined text is built.
    run.CheckTextSize(args[0].TextSize() + args[1].TextSize());
    return Add(args[0], args[1]);
}

Variant SubstrRoutine(ScriptRun&, TCInterp& in) {
    const auto args = ReadArgs<3>(in);
    return Variant(Substr(args[0].AsText(), args[1].AsInteger(), args[2].AsInteger()));
}

Variant StrreplaceRoutine(ScriptRun& run, TCInterp& in) {
    const auto args = ReadArgs<4>(in);
    const RunMeter meter(run);
    const std::string text = args[0].AsText();
    // One charge for the text's length is made up front; what the replacement reports through the
    // meter is charged on top of it.
    run.ChargeWork(text.size());
    return Variant(
        StrReplace(text, args[1].AsText(), args[2].AsText(), args[3].AsInteger(), &meter));
}

Variant StrtointRoutine(ScriptRun&, TCInterp& in) {
    const auto args = ReadArgs<1>(in);
    return Variant(StrToInt(args[0].AsText()));
}

Variant InttostrRoutine(ScriptRun&, TCInterp& in) {
    const auto args = ReadArgs<1>(in);
    // Conversion to an integer comes first, so a text argument returns as the number it was read
    // as, not as its original text.
    return Variant(std::to_string(args[0].AsInteger()));
}

Variant CombineUrlRoutine(ScriptRun&, TCInterp& in) {
    const auto args = ReadArgs<2>(in);
    return Variant(CombineUrl(args[0].AsText(), args[1].AsText()));
}

// Replaces the page in the buffer by its plain text, so routines called later no longer find the
// markup.
Variant StripHtmlRoutine(ScriptRun& run, TCInterp& in) {
    ReadArgs<0>(in);
    run.ChargeWork(run.buffer.size());
    run.buffer = HtmlToText(BufferText(run.buffer), true);
    return Variant(int32_t{0});
}

Variant CheckBitRoutine(ScriptRun&, TCInterp& in) {
    const auto args = ReadArgs<2>(in);
    return Variant(CheckBit(args[0].AsInteger(), args[1].AsInteger()));
}

// The changed number is only returned; the script has to store it, as its own variable is not
// touched.
Variant SetBitRoutine(ScriptRun&, TCInterp& in) {
    const auto args = ReadArgs<2>(in);
    return Variant(SetBit(args[0].AsInteger(), args[1].AsInteger()));
}

}  // namespace

// The script names here must match the table's spelling exactly, because a miss throws and stops
// BindAllRoutines before the later families are bound.
void BindTextRoutines(BuiltinTable& table, ScriptRun& run) {
    BindRoutine(table, run, "format_counter", FormatCounterRoutine);
    BindRoutine(table, run, "strip_data", StripDataRoutine);
    BindRoutine(table, run, "process_tags", ProcessTagsRoutine);
    BindRoutine(table, run, "get_tag", GetTagRoutine);
    BindRoutine(table, run, "strpos", StrposRoutine);
    BindRoutine(table, run, "strlen", StrlenRoutine);
    BindRoutine(table, run, "strcat", StrcatRoutine);
    BindRoutine(table, run, "substr", SubstrRoutine);
    BindRoutine(table, run, "strreplace", StrreplaceRoutine);
    BindRoutine(table, run, "strtoint", StrtointRoutine);
    BindRoutine(table, run, "inttostr", InttostrRoutine);
    BindRoutine(table, run, "combine_url", CombineUrlRoutine);
    BindRoutine(table, run, "strip_html", StripHtmlRoutine);
    BindRoutine(table, run, "check_bit", CheckBitRoutine);
    BindRoutine(table, run, "set_bit", SetBitRoutine);
}

}  // namespace pw
