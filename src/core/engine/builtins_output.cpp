// SPDX-License-Identifier: GPL-3.0-or-later
// Output pages and substitution: parse, add_output, clear_output,
// process_output, log_error.
#include "core/app/error_log.h"
#include "core/engine/builtin_args.h"
#include "core/engine/builtins.h"
#include "core/engine/script_run.h"
#include "core/engine/substitution.h"
#include "core/storage/retrieved_list.h"

namespace pw {

namespace {

// Fills in templates and gathers the text of an output page. parse returns its text with the
// values for a given day and counter put in, and leaves the page alone; add_output and
// clear_output work on the shared run.state.OutputText, and process_output has the run write an
// item.
Variant ParseRoutine(ScriptRun& run, TCInterp& in) {
    const auto args = ReadArgs<3>(in);
    const std::string text = args[0].AsText();
    const DayNumber day = args[1].AsInteger();
    const int32_t counter = args[2].AsInteger();
    return Variant(Substitute(text, run.Values(day, counter)));
}

Variant AddOutputRoutine(ScriptRun& run, TCInterp& in) {
    const auto args = ReadArgs<1>(in);
    const std::string text = args[0].AsText();
    // The joined size is checked before appending, so a refusal leaves the page as it was.
    run.CheckTextSize(run.state.OutputText.size() + text.size());
    run.state.OutputText += text;
    return Variant(int32_t{0});
}

Variant ClearOutputRoutine(ScriptRun& run, TCInterp& in) {
    // Even a call without arguments has its parentheses read through the argument protocol.
    ReadArgs<0>(in);
    run.state.OutputText.clear();
    return Variant(int32_t{0});
}

Variant ProcessOutputRoutine(ScriptRun& run, TCInterp& in) {
    ReadArgs<0>(in);
    // A feed's item is written with kRetrievedReplace, other kinds with no flag.
    run.WriteItem(std::string(), (run.current.FileType & kFileTypeFeed) ? kRetrievedReplace : 0, 0);
    return Variant(int32_t{0});
}

Variant LogErrorRoutine(ScriptRun& run, TCInterp& in) {
    const auto args = ReadArgs<1>(in);
    run.LogError(run.Sub(args[0].AsText()));
    return Variant(int32_t{0});
}

}  // namespace

void BindOutputRoutines(BuiltinTable& table, ScriptRun& run) {
    BindRoutine(table, run, "parse", ParseRoutine);
    BindRoutine(table, run, "add_output", AddOutputRoutine);
    BindRoutine(table, run, "clear_output", ClearOutputRoutine);
    BindRoutine(table, run, "process_output", ProcessOutputRoutine);
    BindRoutine(table, run, "log_error", LogErrorRoutine);
}

}  // namespace pw
