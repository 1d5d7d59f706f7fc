// SPDX-License-Identifier: GPL-3.0-or-later
// Scheduling and counters: set_next_download, set_counter,
// update_script_variable, day_of_week.
#include "core/base/clock.h"
#include "core/engine/builtin_args.h"
#include "core/engine/builtins.h"
#include "core/engine/routine_rules.h"
#include "core/engine/script_run.h"
#include "core/storage/tdm.h"

namespace pw {

namespace {

// Lets a script steer when its bookmark is due next and what counter and variables it carries. The
// routines change run.current and run.counter in memory; update_script_variable also saves the
// variables itself. day_of_week stands apart, working from its argument alone.
Variant SetNextDownloadRoutine(ScriptRun& run, TCInterp& in) {
    const auto args = ReadArgs<4>(in);
    const int32_t days = args[0].AsInteger();
    const int32_t hours = args[1].AsInteger();
    const int32_t minutes = args[2].AsInteger();
    const int32_t mode = args[3].AsInteger();
    Content_Info& current = run.current;
    // The offsets start from the due time held now, with the clock's present time as a further
    // input. Date and time are replaced together, since they form one moment.
    const NextDownload next =
        ScheduleNextDownload({current.NextDownloadDate, current.NextDownloadTime}, days, hours,
                             minutes, mode, TheClock().Now());
    current.NextDownloadDate = next.date;
    current.NextDownloadTime = next.time;
    return Variant(int32_t{0});
}

Variant SetCounterRoutine(ScriptRun& run, TCInterp& in) {
    const auto args = ReadArgs<1>(in);
    run.counter = args[0].AsInteger();
    return Variant(int32_t{0});
}

Variant UpdateScriptVariableRoutine(ScriptRun& run, TCInterp& in) {
    const auto args = ReadArgs<2>(in);
    // The change goes into the full Variables text first, because the save below stores that whole
    // text, not the single variable.
    UpdateVariable(run.current.Variables, args[0].AsText(), args[1].AsText());
    run.Sync([&run] { run.dm.SaveVariables(run.current.id, run.current.Variables); });
    return Variant(int32_t{0});
}

Variant DayOfWeekRoutine(ScriptRun&, TCInterp& in) {
    const auto args = ReadArgs<1>(in);
    return Variant(int32_t{SafeDayOfWeek(args[0].AsInteger())});
}

}  // namespace

void BindScheduleRoutines(BuiltinTable& table, ScriptRun& run) {
    BindRoutine(table, run, "set_next_download", SetNextDownloadRoutine);
    BindRoutine(table, run, "set_counter", SetCounterRoutine);
    BindRoutine(table, run, "update_script_variable", UpdateScriptVariableRoutine);
    BindRoutine(table, run, "day_of_week", DayOfWeekRoutine);
}

}  // namespace pw
