// SPDX-License-Identifier: GPL-3.0-or-later
// How fast the interpreter reads and runs scripts straight from their text.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "core/script/interp.h"

namespace {

std::string Crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// 100,000 turns of one comparison, one addition and one assignment: 20 ms for a run means about
// 200 ns a turn.
const std::string kWhileLoop = Crlf(
    "download() {\n"
    "  var i;\n"
    "  i = 0;\n"
    "  while (i < 100000) {\n"
    "    i = i + 1;\n"
    "  }\n"
    "  return i;\n"
    "}\n");

// Adds a remainder and a running sum to the loop's work. With % taken before +, the result is
// 14,285 full rounds of 21 plus 0+1+2+3+4, that is 299,995.
const std::string kForLoop = Crlf(
    "download() {\n"
    "  var i, s;\n"
    "  s = 0;\n"
    "  for (i = 0; i < 100000; i = i + 1) {\n"
    "    s = s + i % 7;\n"
    "  }\n"
    "  return s;\n"
    "}\n");

// A one-line bookmark script followed by its library function.
const std::string kBookmark = Crlf(
    "download() {\n"
    "  Download_HTML(\"http://example.com/today.html\", \"\", \"<td class=\\\"strip\\\">\", "
    "\"</td>\", 6);\n"
    "}\n"
    "Download_HTML(Source, Referer, StripBefore, StripAfter, Flags) {\n"
    "  var Status;\n"
    "  Status = get_http(Source, Referer, \"\");\n"
    "  if (status == 1) {\n"
    "    if (Check_Bit(Flags, 2) > 0) {\n"
    "      strip_data(\"BeforeLast\", StripBefore);\n"
    "    } else {\n"
    "      strip_data(\"BeforeFirst\", StripBefore);\n"
    "    }\n"
    "    if (Check_Bit(Flags, 3) > 0) {\n"
    "      strip_data(\"AfterFirst\", StripAfter);\n"
    "    } else {\n"
    "      strip_data(\"AfterLast\", StripAfter);\n"
    "    }\n"
    "    if (Check_Bit(Flags, 1) > 0) {\n"
    "       Strip_HTML();\n"
    "    }\n"
    "    add_output(\"<html><head>%FILTER%</head><body><br><center><b>%TITLE%</b></center>"
    "<br><br>%RETRIEVED_DATA%<br>Copyright &copy;%YYYY%, %AUTHOR%.</body></html>\"); \n"
    "    process_output();\n"
    "  } else {\n"
    "    log_error(\"Unable to Download %TITLE% (%MM+O%-%DD+O%-%YY+O%)\");\n"
    "  }\n"
    "}");

// Reads as many arguments as the routine takes and returns 1.
pw::BuiltinRoutine Reads(int count) {
    // The count is captured by value because the routine outlives this call. Even with no
    // arguments the list is opened and closed, so that the interpreter moves past the parentheses.
    return [count](pw::TCInterp& in) {
        in.BeginArgs();
        for (int i = 0; i < count; ++i) benchmark::DoNotOptimize(in.NextArg());
        in.EndArgs();
        return pw::Variant(1);
    };
}

pw::BuiltinTable MakeTable() {
    pw::BuiltinTable table = pw::BuiltinTable::Standard();
    table.Bind("get_http", Reads(3));
    table.Bind("strip_data", Reads(2));
    table.Bind("strip_html", Reads(0));
    table.Bind("add_output", Reads(1));
    table.Bind("process_output", Reads(0));
    table.Bind("log_error", Reads(1));
    // Bits count from 1, so bit must be 1 to 32. The script's Flags of 6 (binary 110) give 0 for
    // bit 1 and 1 for bits 2 and 3: it takes BeforeLast and AfterFirst and skips Strip_HTML.
    table.Bind("check_bit", [](pw::TCInterp& in) {
        in.BeginArgs();
        std::int32_t value = in.NextArg().AsInteger();
        std::int32_t bit = in.NextArg().AsInteger();
        in.EndArgs();
        return pw::Variant((value >> (bit - 1)) & 1);
    });
    return table;
}

void RunScript(benchmark::State& state, const std::string& script) {
    // Declared before the interpreter, which is given only its address, so the table is destroyed
    // after it.
    pw::BuiltinTable table = MakeTable();
    pw::TCInterp interp;
    interp.SetEntryName("download");
    interp.SetBuiltins(&table);
    int errors = 0;
    interp.SetOnError([&errors](int, const std::string&) { ++errors; });
    for (auto _ : state) {
        bool ok = interp.Run(script);
        benchmark::DoNotOptimize(ok);
    }
    // A script that stops at an error would look fast, so one error in any iteration fails the
    // benchmark.
    if (errors != 0) state.SkipWithError("the script reported errors");
}

void BM_WhileLoop100k(benchmark::State& state) {
    RunScript(state, kWhileLoop);
}
BENCHMARK(BM_WhileLoop100k)->Unit(benchmark::kMillisecond);

void BM_ForLoop100k(benchmark::State& state) {
    RunScript(state, kForLoop);
}
BENCHMARK(BM_ForLoop100k)->Unit(benchmark::kMillisecond);

void BM_BookmarkScript(benchmark::State& state) {
    RunScript(state, kBookmark);
}
BENCHMARK(BM_BookmarkScript)->Unit(benchmark::kMicrosecond);

// Scanning alone: every token of the bookmark text once.
void BM_ScanBookmarkText(benchmark::State& state) {
    std::int64_t tokens = 0;
    for (auto _ : state) {
        // A new scanner for each pass starts again at the beginning of the text. The loop tests
        // for the end after scanning, so at least one token is counted per pass.
        pw::Scanner scanner(kBookmark.c_str());
        do {
            scanner.ScanToken();
            ++tokens;
        } while (!scanner.AtEnd());
    }
    state.counters["tokens/s"] =
        benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kBookmark.size()));
}
BENCHMARK(BM_ScanBookmarkText)->Unit(benchmark::kMicrosecond);

}  // namespace
