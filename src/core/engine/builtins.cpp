// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/engine/builtins.h"

#include <stdexcept>
#include <string>

namespace pw {

// Ties script names to native routines: BindAllRoutines starts from the standard table and lets
// each family bind its names through BindRoutine, whose closure holds the run by reference, so the
// run must outlive every call made through the table.
void BindRoutine(BuiltinTable& table, ScriptRun& run, std::string_view name,
                 RoutineFunction routine) {
    const bool bound = table.Bind(name, [&run, routine](TCInterp& in) { return routine(run, in); });
    if (!bound) throw std::logic_error("no built-in routine is named " + std::string(name));
}

BuiltinTable BindAllRoutines(ScriptRun& run) {
    BuiltinTable table = BuiltinTable::Standard();
    BindHttpRoutines(table, run);
    BindTextRoutines(table, run);
    BindOutputRoutines(table, run);
    BindRssRoutines(table, run);
    BindScheduleRoutines(table, run);
    BindMiscRoutines(table, run);
    return table;
}

}  // namespace pw
