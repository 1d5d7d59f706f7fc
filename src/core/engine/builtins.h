// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The built-in routines scripts call, one family per builtins_<family>.cpp.
//
// Naming rule: the routine behind script name `a_bc` is the file-local
// function `Variant ABcRoutine(ScriptRun&, TCInterp&)`: each word between
// underscores capitalised, then "Routine" (get_http -> GetHttpRoutine,
// strpos -> StrposRoutine). Each family file binds its own routines in its
// Bind<Family>Routines; a new routine touches its family file and the name
// list of core/script/builtin_table.h, nothing else.

#include <string_view>

#include "core/script/builtin_table.h"
#include "core/script/variant.h"

namespace pw {

class ScriptRun;
class TCInterp;

using RoutineFunction = Variant (*)(ScriptRun& run, TCInterp& in);

// Binds `name` of the table to `routine` over `run`. A name missing from the
// table is a slip in the program and throws std::logic_error.
void BindRoutine(BuiltinTable& table, ScriptRun& run, std::string_view name,
                 RoutineFunction routine);

void BindHttpRoutines(BuiltinTable& table, ScriptRun& run);      // builtins_http.cpp
void BindTextRoutines(BuiltinTable& table, ScriptRun& run);      // builtins_text.cpp
void BindOutputRoutines(BuiltinTable& table, ScriptRun& run);    // builtins_output.cpp
void BindRssRoutines(BuiltinTable& table, ScriptRun& run);       // builtins_rss.cpp
void BindScheduleRoutines(BuiltinTable& table, ScriptRun& run);  // builtins_schedule.cpp
void BindMiscRoutines(BuiltinTable& table, ScriptRun& run);      // builtins_misc.cpp

// The standard table with every family bound over `run`.
BuiltinTable BindAllRoutines(ScriptRun& run);

}  // namespace pw
