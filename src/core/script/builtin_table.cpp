// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/script/builtin_table.h"

namespace pw {

namespace {

// Changes only the ASCII letters A to Z, whatever the locale; other bytes, such as those of UTF-8
// text, pass through unchanged.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    }
    return out;
}

}  // namespace

BuiltinTable BuiltinTable::Standard() {
    BuiltinTable table;
    for (std::string_view name : kBuiltinNames) table.Add(name, nullptr);
    return table;
}

void BuiltinTable::Add(std::string_view name, BuiltinRoutine routine) {
    std::string lower = Lower(name);
    // entries_.size() is the position the new entry is about to take, so this must come before
    // push_back, and before lower is moved from.
    index_.emplace(lower, entries_.size());  // keeps the first of a name
    entries_.push_back(BuiltinEntry{std::move(lower), std::move(routine)});
}

bool BuiltinTable::Bind(std::string_view name, BuiltinRoutine routine) {
    auto it = index_.find(Lower(name));
    if (it == index_.end()) return false;
    entries_[it->second].routine = std::move(routine);
    return true;
}

const BuiltinEntry* BuiltinTable::Find(const std::string& name) const {
    // The name is not lowered here, unlike in Bind. The pointer returned refers into entries_, so
    // a later Add may invalidate it.
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : &entries_[it->second];
}

std::vector<std::string> BuiltinTable::Unbound() const {
    std::vector<std::string> names;
    for (const BuiltinEntry& e : entries_) {
        if (!e.routine) names.push_back(e.name);
    }
    return names;
}

}  // namespace pw
