// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/script/variant.h"

namespace pw {

class TCInterp;

// A built-in routine reads its own arguments through the interpreter
// (BeginArgs, NextArg..., EndArgs) and returns its result. Whatever it throws
// is reported as a syntax error at the call.
using BuiltinRoutine = std::function<Variant(TCInterp&)>;

struct BuiltinEntry {
    std::string name;  // lower case
    BuiltinRoutine routine;
};

// The routines scripts can call, in the order of the table the engine binds.
// A new routine is named here and bound in its family file of the engine.
inline constexpr std::array<std::string_view, 36> kBuiltinNames = {
    "get_http",
    "format_counter",
    "parse",
    "strip_data",
    "process_tags",
    "get_tag",
    "strpos",
    "strlen",
    "strcat",
    "substr",
    "strreplace",
    "strtoint",
    "inttostr",
    "add_output",
    "clear_output",
    "process_output",
    "save_file",
    "file_exists",
    "set_useragent",
    "log_error",
    "set_extension",
    "combine_url",
    "strip_html",
    "load_data",
    "check_bit",
    "set_bit",
    "rss_parse",
    "upgrade_rss",
    "rss_check_changes",
    "update_script_variable",
    "exchange_extension",
    "set_next_download",
    "day_of_week",
    "get_pw_update",
    "set_counter",
    "pw_support",
};

// Names bound to routines. Lookup is by exact (lower-case) name; the first
// entry of a name wins. The owner keeps the table alive while its
// interpreter runs.
class BuiltinTable {
  public:
    BuiltinTable() = default;
    // The 36 names above, in order, with no routine yet; calling an unbound
    // one fails like any failing routine.
    static BuiltinTable Standard();

    // Appends an entry (the name is lowered).
    void Add(std::string_view name, BuiltinRoutine routine);
    // Sets the routine of the first entry of that name; false if none.
    bool Bind(std::string_view name, BuiltinRoutine routine);

    // Adapts a member function of an owner, e.g.
    // table.Add("count", BuiltinTable::Member(&owner, &Owner::Count)). The
    // engine binds its routines by family instead (engine/builtins.h).
    template <class T>
    static BuiltinRoutine Member(T* object, Variant (T::*method)(TCInterp&)) {
        return [object, method](TCInterp& interp) { return (object->*method)(interp); };
    }

    const BuiltinEntry* Find(const std::string& name) const;
    std::size_t Size() const { return entries_.size(); }
    const BuiltinEntry& At(std::size_t index) const { return entries_[index]; }
    // Names that still have no routine.
    std::vector<std::string> Unbound() const;

  private:
    std::vector<BuiltinEntry> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace pw
