// SPDX-License-Identifier: GPL-3.0-or-later
// Runs arbitrary bytes through the script interpreter, once as a whole
// program text and once as the body of the entry function, with a small step
// budget and a few routines bound through the argument protocol. Every input
// must finish without a crash, a leak or a hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/script/interp.h"

namespace {

pw::Variant OneArg(pw::TCInterp& in) {
    in.BeginArgs();
    pw::Variant a = in.NextArg();
    in.EndArgs();
    return a;
}

const pw::BuiltinTable& Routines() {
    static const pw::BuiltinTable table = [] {
        pw::BuiltinTable t = pw::BuiltinTable::Standard();
        t.Bind("strlen", [](pw::TCInterp& in) {
            return pw::Variant(static_cast<std::int32_t>(OneArg(in).AsText().size() & 0xffff));
        });
        t.Bind("inttostr", [](pw::TCInterp& in) {
            return pw::Variant(std::to_string(OneArg(in).AsInteger()));
        });
        t.Bind("strcat", [](pw::TCInterp& in) {
            in.BeginArgs();
            pw::Variant a = in.NextArg();
            pw::Variant b = in.NextArg();
            in.EndArgs();
            // As the engine's strcat: the interpreter's own text limit ends a
            // doubling loop, so that path is fuzzed too.
            in.CheckTextSize(a.TextSize() + b.TextSize());
            return pw::Add(a, b);
        });
        t.Bind("check_bit", [](pw::TCInterp& in) {
            in.BeginArgs();
            std::int32_t value = in.NextArg().AsInteger();
            std::int32_t bit = in.NextArg().AsInteger();
            in.EndArgs();
            return pw::Variant(bit >= 1 && bit <= 31 ? (value >> (bit - 1)) & 1 : 0);
        });
        t.Bind("log_error", [](pw::TCInterp& in) {
            OneArg(in).AsText();
            return pw::Variant(0);
        });
        return t;
    }();
    return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t reported = 0;
    pw::TCInterp interp;
    interp.SetEntryName("download");
    interp.SetBuiltins(&Routines());
    interp.SetStepLimit(2000);
    interp.SetTextLimit(std::size_t{1} << 20);
    interp.SetOnError([&reported](int, const std::string& message) { reported += message.size(); });
    interp.SetGlobal("TRUE", pw::Variant(1));
    interp.Run(input);
    interp.Run("download() {\r\n" + input + "\r\n}");
    return 0;
}
