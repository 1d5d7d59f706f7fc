// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "core/script/interp.h"
#include "core/script/variant.h"

namespace pw {

// A built-in routine that cannot do its work (a file that cannot be read or
// written, a path outside the program's folders). The interpreter reports
// its text at the call, and the run goes on.
class RoutineFailure : public RoutineError {
  public:
    using RoutineError::RoutineError;
};

// Reads exactly N arguments of a built-in call, by the argument protocol.
// Conversions are left to the routine, after the call's ")" was read.
template <std::size_t N>
std::array<Variant, N> ReadArgs(TCInterp& in) {
    std::array<Variant, N> args;
    in.BeginArgs();
    for (Variant& arg : args) arg = in.NextArg();
    in.EndArgs();
    return args;
}

}  // namespace pw
