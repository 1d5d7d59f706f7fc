// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/script/interp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pw {

// Runs short script texts through a TCInterp and compares what a run leaves behind: the result of
// Run, ReturnValue, the reports passed to the error callback and the values a script records. The
// fixture binds its routines in table_, hands the table, the cancel flag and the callback to
// interp_, and its Run empties the collected lists before passing the text on with CR LF line
// ends. Globals, ReturnValue and the step limit stay in interp_ between the runs of one test, so
// the order of runs matters. PrintTo lets GoogleTest print a Variant when a comparison fails.
void PrintTo(const Variant& v, std::ostream* os);

namespace {

// Scripts are written with "\n"; the program text has CR LF line ends.
std::string Crlf(std::string_view text) {
    // "a\nb" becomes "a\r\nb". The line numbers expected in the reports depend on this, since
    // lines are counted by carriage returns. A text that already has CR LF would get a second CR,
    // so scripts must be passed in with bare "\n".
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Builds the deeply nested scripts; a count of zero or less gives an empty text.
std::string Repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Reads a one-argument list: BeginArgs, one NextArg, EndArgs, in that order, because each call
// moves the interpreter's cursor through the script text. EndArgs expects the closing parenthesis,
// so a surplus argument as in strlen("a", 1) is reported while the first value is still returned.
Variant OneArg(TCInterp& in) {
    in.BeginArgs();
    Variant a = in.NextArg();
    in.EndArgs();
    return a;
}

// One row for RunCases. The reports are headlines without their excerpts, in the order they
// arrive; an empty list demands that nothing was reported.
struct Case {
    const char* script;
    Variant result;  // ReturnValue after the run
    std::vector<std::string> reports;
};

// An interpreter with a handful of routines bound the way the engine binds
// them, and everything it reports collected.
class ScriptTest : public testing::Test {
  protected:
    // Standard() supplies the fixed names without routines. Bind fills in one of those names,
    // while Add brings in a name the table does not have, which is why record, fail and cancel use
    // Add.
    ScriptTest() : table_(BuiltinTable::Standard()) {
        table_.Bind("strlen", [](TCInterp& in) {
            return Variant(static_cast<std::int32_t>(OneArg(in).AsText().size()));
        });
        table_.Bind("inttostr",
                    [](TCInterp& in) { return Variant(std::to_string(OneArg(in).AsInteger())); });
        table_.Bind("strcat", [](TCInterp& in) {
            in.BeginArgs();
            // The two arguments are read in separate statements because C++ leaves the evaluation
            // order of function arguments open; with both NextArg calls inside Add(...) they could
            // be swapped.
            Variant a = in.NextArg();
            Variant b = in.NextArg();
            in.EndArgs();
            return Add(a, b);
        });
        table_.Bind("check_bit", [](TCInterp& in) {
            in.BeginArgs();
            std::int32_t value = in.NextArg().AsInteger();
            std::int32_t bit = in.NextArg().AsInteger();
            in.EndArgs();
            // Bits count from 1: for value 5, bit 3 gives (5 >> 2) & 1 = 1 and bit 2 gives (5 >>
            // 1) & 1 = 0. The bit must lie in 1 to 32, as C++ does not define a shift by a
            // negative count or by the full width.
            return Variant((value >> (bit - 1)) & 1);
        });
        // Keeps the values in call order, so a test can tell both that a statement ran and what it
        // saw.
        table_.Add("record", [this](TCInterp& in) {
            recorded_.push_back(OneArg(in));
            return Variant(0);
        });
        // Reads its argument list before it throws, so the cursor is already behind the call when
        // the interpreter turns the exception into a report. The return type is spelled out
        // because a body without a return statement would be deduced as void.
        table_.Add("fail", [](TCInterp& in) -> Variant {
            in.BeginArgs();
            in.EndArgs();
            throw std::runtime_error("routine failed");
        });
        // Raises the flag from inside a running script, which lets a test cancel at a known
        // statement without a second thread.
        table_.Add("cancel", [this](TCInterp& in) {
            in.BeginArgs();
            in.EndArgs();
            cancel_ = true;
            return Variant(0);
        });
        // The scripts of this fixture therefore start at download(); an interpreter without this
        // call starts at main().
        interp_.SetEntryName("download");
        interp_.SetBuiltins(&table_);
        interp_.SetCancelFlag(&cancel_);
        // Kind and message are stored together, so kinds_[i] belongs to messages_[i].
        interp_.SetOnError([this](int kind, const std::string& message) {
            kinds_.push_back(kind);
            messages_.push_back(message);
        });
    }

    // Empties only what the callbacks collect. Globals, ReturnValue, the step limit and cancel_
    // are left alone, so a test that changes one of them must put it back before a later run that
    // depends on it.
    bool Run(std::string_view script) {
        recorded_.clear();
        kinds_.clear();
        messages_.clear();
        return interp_.Run(Crlf(script));
    }

    // The first line of every report: "<text> in line <n>", or the internal error.
    std::vector<std::string> Headlines() const {
        std::vector<std::string> out;
        // When a message has no line feed, find gives npos and substr takes the whole text.
        for (const std::string& m : messages_) out.push_back(m.substr(0, m.find('\n')));
        return out;
    }

    // Before each case ReturnValue is set to "unset", so a case that never
    // returns shows it.
    void RunCases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.script);
            // A failed ASSERT leaves RunCases at once and drops the remaining rows, since they
            // could no longer show a missing return; the EXPECTs below let the next row run.
            ASSERT_TRUE(Run("download() { return \"unset\"; }"));
            // Run must succeed in rows with reports too: a language error is reported, but the run
            // still counts as completed.
            EXPECT_TRUE(Run(c.script));
            EXPECT_EQ(interp_.ReturnValue(), c.result);
            EXPECT_EQ(Headlines(), c.reports);
        }
    }

    // interp_ is given the addresses of table_ and cancel_, so both have to exist for as long as
    // scripts run.
    BuiltinTable table_;
    TCInterp interp_;
    // Stays true once a script has called cancel(), until the test resets it.
    std::atomic<bool> cancel_{false};
    std::vector<Variant> recorded_;
    std::vector<int> kinds_;
    std::vector<std::string> messages_;
};

TEST_F(ScriptTest, ExpressionsFollowPrecedenceAndValueRules) {
    // Integer division truncates towards zero: -7 / 2 is -3 and -7 % 2 is -1, which fits -3 * 2 -
    // 1 = -7. A sum too large for 32 bits becomes a floating-point value instead of wrapping, and
    // text plus number adds as floating point, so "5" + 1 is 6.0. In 5 + 1 / 0 the division fails
    // and leaves its left operand 1, hence the result 6.
    RunCases({
        {"download() { return 7 / 2; }", Variant(3), {}},
        {"download() { return 7 % 2; }", Variant(1), {}},
        {"download() { return -7 / 2; }", Variant(-3), {}},
        {"download() { return -7 % 2; }", Variant(-1), {}},
        {"download() { return 2 + 3 * 4 - 1; }", Variant(13), {}},
        {"download() { return (2 + 3) * 4; }", Variant(20), {}},
        {"download() { return 10 - 2 - 3; }", Variant(5), {}},
        {"download() { return - (2 + 3); }", Variant(-5), {}},
        {"download() { return 1.5 + 1; }", Variant(2.5), {}},
        {"download() { return \"ab\" + \"cd\"; }", Variant("abcd"), {}},
        {"download() { return \"5\" + 1; }", Variant(6.0), {}},
        {"download() { return 1 < 2; }", Variant(true), {}},
        {"download() { return \"b\" >= \"a\"; }", Variant(true), {}},
        {"download() { return 3 != 3; }", Variant(false), {}},
        {"download() { return 1 + 1 == 2; }", Variant(true), {}},
        {"download() { return 'a'; }", Variant::Byte(97), {}},
        {"download() { return 'a' + 1; }", Variant(98), {}},
        {"download() { return ((((((((((42)))))))))); }", Variant(42), {}},
        {"download() { return 2147483647 + 1; }", Variant(2147483648.0), {}},
        // at most one comparison: the second ends the expression
        {"download() { return 1 < 2 < 0; }", Variant(true), {}},
        // a failed step keeps the value before it
        {"download() { return 5 + 1 / 0; }", Variant(6), {"syntax error in line 0"}},
        {"download() { return 5 + \"x\"; }", Variant(5), {"syntax error in line 0"}},
        {"download() { return 4 + ; }", Variant(4), {"syntax error in line 0"}},
        {"download() { return 'a; }", Variant::Byte(97), {"closing quote expected in line 0"}},
    });
}

TEST_F(ScriptTest, StatementsAndTheirQuirks) {
    // The loop rows fix when a condition is tested: a do loop runs its body first, so i = 7 ends
    // as 8, while a for loop whose condition fails at once has still run its initialiser and
    // yields 0. In the recursive row f(2) first returns 2 + f(1), with f(1) already ended as 0,
    // and then its trailing return 0 overwrites that 2.
    RunCases({
        {"download() { var x, y; x = y = 3; return x + y; }", Variant(6), {}},
        {"download() { var x; x = 0; if (1) { x = 1; } else { x = 2; } return x; }",
         Variant(1),
         {}},
        {"download() { var x; x = 0; if (0) { x = 1; } else { x = 2; } return x; }",
         Variant(2),
         {}},
        {"download() { var x; x = 0; if (0) { x = 1; } x = x + 5; return x; }", Variant(5), {}},
        {"download() { var i; i = 0; while (i < 5) { i = i + 1; } return i; }", Variant(5), {}},
        {"download() { var i; i = 0; do { i = i + 1; } while (i < 3); return i; }", Variant(3), {}},
        {"download() { var i; i = 7; do { i = i + 1; } while (i < 3); return i; }", Variant(8), {}},
        {"download() { var i, s; s = 0;\n for (i = 0; i < 5; i = i + 1) { s = s + i; }\n return s; "
         "}",
         Variant(10),
         {}},
        {"download() { var i; i = 9; for (i = 0; i < 0; i = i + 1) { i = 100; } return i; }",
         Variant(0),
         {}},
        // `return` inside braces ends only that block; what follows the if runs
        {"download() { var x; x = 1; if (1) { return 5; x = 9; } x = x + 1; return x; }",
         Variant(2),
         {}},
        // ... so the last `return` executed wins: f(1) and f(2) end with 0
        {"download() { return f(2); }\nf(n) { if (n > 0) { return n + f(n - 1); } return 0; }",
         Variant(0),
         {}},
        // a function that never returns yields whatever ReturnValue held
        {"download() { var a; a = f(); return a + 1; }\nf() { g(); }\ng() { return 4; }",
         Variant(5),
         {}},
        // the first parameter names the first argument; missing ones are 0
        {"download() { return f(7); }\nf(a, b) { return strcat(inttostr(a), inttostr(b)); }",
         Variant("70"),
         {}},
        {"download() { return f(1, 2, 3); }\nf(a, b) { return a + b; }", Variant(3), {}},
        {"download() { return f(); }\nf(a, b) { record(a); return b; }", Variant(0), {}},
        // locals of the caller are not visible in the callee; globals are
        {"var g;\ndownload() { var a; a = 1; g = 2; return f(); }\nf() { return g + a; }",
         Variant(2),
         {"not a variable in line 2"}},
        // names are case-insensitive, also the entry's
        {"DOWNLOAD() { VAR Status; status = 3; RETURN STATUS; }", Variant(3), {}},
        {"download() { return Check_Bit(5, 3) + CHECK_BIT(5, 2); }", Variant(1), {}},
        // built-ins win over script functions of the same name
        {"download() { return strlen(\"ab\"); }\nstrlen(x) { return 99; }", Variant(2), {}},
        // the first of two definitions is called
        {"download() { return f(); }\nf() { return 1; }\nf() { return 2; }", Variant(1), {}},
        // top-level text other than declarations and definitions is not run
        {"x = record(1);\ndownload() { return 1; }", Variant(1), {}},
        // blank lines and comments between statements are harmless
        {"download() {\n\n  /* note */ var x;\n  /* set */x = 1;\n\n  return x;\n}",
         Variant(1),
         {}},
        {"download() { var x; x = strcat(strcat(\"a\", \"b\"), strcat(\"c\", \"d\")); return x; }",
         Variant("abcd"),
         {}},
    });
}

TEST_F(ScriptTest, LanguageErrorsAreReportedAndTheRunGoesOn) {
    // One mistake can bring several reports, as the parser stumbles again over what is left of the
    // statement, and a bad statement in a loop is reported on each pass: bogus runs with i at 1, 2
    // and 3. A failing right operand keeps the left one, so 2 + fail() gives 2, but a return whose
    // whole expression is a failed call leaves ReturnValue untouched, so "unset" remains. With
    // until in place of while no condition is read, and the body has run once.
    RunCases({
        {"download() {\n  x = 5;\n  return 1;\n}",
         Variant(1),
         {"not a variable in line 1", "semicolon expected in line 1"}},
        // the stray "c" becomes the if's statement; the "}" of its braces then
        // ends the function
        {"download() { var a, b, c; b = 1; if (a < b < c) { } return 2; }",
         Variant("unset"),
         {"parentheses expected in line 0", "semicolon expected in line 0"}},
        {"download() { var i; i = 0; while (i < 3) { i = i + 1; bogus; } return i; }",
         Variant(3),
         {"not a variable in line 0", "not a variable in line 0", "not a variable in line 0"}},
        {"download() { var x; x = 1 return x; }", Variant(1), {"semicolon expected in line 0"}},
        {"download() { var i; i = 0; do { i = i + 1; } until (i > 5); return i; }",
         Variant(1),
         {"while expected in line 0"}},
        {"download() { var x; x = strlen(\"a\", 1); return x; }",
         Variant(1),
         {"parentheses expected in line 0", "semicolon expected in line 0"}},
        {"download() {\n  var x;\n  x = strcat(\"a\");\n  return x;\n}",
         Variant("a"),
         // the ";" that ends line 2 was read as the missing ")"; the cursor
         // stands on the line break, which counts
         {"parentheses expected in line 3", "semicolon expected in line 3"}},
        // the "2" stood where the comma belongs
        {"download() { var x; x = strcat(1 2); return x; }",
         Variant(1),
         {"comma expected in line 0"}},
        {"download() { return strlen(); }", Variant(0), {}},
        {"download() { return strlen; }",
         Variant(0),
         {"parentheses expected in line 0", "syntax error in line 0",
          "parentheses expected in line 0"}},
        {"download() { return f(1; }\nf(a) { return a; }", Variant(1), {}},
        {"download() { var x; x = 2 + fail(); return x; }", Variant(2), {"syntax error in line 0"}},
        // a routine the table leaves unbound fails before it reads anything
        {"download() { return get_http(\"a\", \"b\", \"c\"); }",
         Variant("unset"),
         {"syntax error in line 0"}},
        {"download() { var x; x = 1; @ x = 2; return x; }", Variant(2), {"syntax error in line 0"}},
        {"download() { var i; i = 0; while (i < 2) { i = i + 1; ! } return i; }",
         Variant(2),
         {"syntax error in line 0", "syntax error in line 0"}},
        {"download() { return \"open; }", Variant("open; }"), {"syntax error in line 0"}},
    });
}

TEST_F(ScriptTest, ErrorReportCarriesLineAndExcerpt) {
    // Lines count from 0, so the third line is reported as 2. The expected text has two line feeds
    // in a row: the first ends the headline, the second is the excerpt's own first byte.
    ASSERT_TRUE(Run("download() {\n  var x;\n  x = 5 + y;\n}"));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(kinds_[0], TCInterp::kErrorLanguage);
    // back to the line feed that starts the line, through the byte at the cursor
    EXPECT_EQ(messages_[0], "not a variable in line 2\n\n  x = 5 + y;");

    // Here no line feed is near, so the length limit cuts the excerpt: "ghij + " has 7 bytes and
    // "undefinedname" 13, together twenty, and the ";" is the byte at the cursor.
    ASSERT_TRUE(Run("download() { var abcdefghij; abcdefghij = abcdefghij + undefinedname; }"));
    ASSERT_EQ(messages_.size(), 1u);
    // twenty bytes back, then the byte at the cursor
    EXPECT_EQ(messages_[0], "not a variable in line 0\nghij + undefinedname;");

    // The text has only 14 bytes, fewer than the excerpt may go back. A body that is never closed
    // is no reason for Run to fail.
    ASSERT_TRUE(Run("download() { x"));
    // at the end of the text: the whole (short) text, without the closing NUL
    EXPECT_EQ(messages_,
              (std::vector<std::string>{"not a variable in line 0\ndownload() { x",
                                        "semicolon expected in line 0\ndownload() { x"}));
}

TEST_F(ScriptTest, MissingEntryFunctionFailsWithoutRunningAnything) {
    // The fixture's entry is download, so a script with only main() has nothing to start, and Run
    // returns false.
    EXPECT_FALSE(Run("main() { record(1); }"));
    EXPECT_EQ(Headlines(), std::vector<std::string>{"function undefined in line 0"});
    EXPECT_TRUE(recorded_.empty());

    // A bare interpreter, without table, cancel flag or callback, shows the defaults and that Run
    // works without them.
    TCInterp plain;
    EXPECT_EQ(plain.EntryName(), "main");
    // An empty name does not take effect as an entry name; the entry is still main.
    plain.SetEntryName("");
    EXPECT_EQ(plain.EntryName(), "main");
    EXPECT_TRUE(plain.Run("main() { }"));
    EXPECT_FALSE(plain.Run(""));  // no callback: nothing reported, just failure
}

TEST_F(ScriptTest, UnconvertibleConditionEndsTheEntryButNotACallee) {
    // "abc" has no number value, so the condition cannot be decided. Unlike a language error, this
    // ends the run: Run returns false and record(1) is not reached.
    EXPECT_FALSE(Run("download() {\n  if (\"abc\") { }\n  record(1);\n}"));
    EXPECT_EQ(Headlines(), std::vector<std::string>{"Internal error while interpreting line 1"});
    // The kind separates a run that was broken off from mistakes in the script that the
    // interpreter steps over.
    EXPECT_EQ(kinds_, std::vector<int>{TCInterp::kErrorInternal});
    EXPECT_TRUE(recorded_.empty());

    // inside a called function it is a syntax error at the call, and the
    // caller goes on just after the call with its own locals
    EXPECT_TRUE(
        Run("download() {\n  var a;\n  a = 4;\n  f(1);\n  record(a);\n}\n"
            "f(p) { var q; if (\"abc\") { } }"));
    EXPECT_EQ(Headlines(), std::vector<std::string>{"syntax error in line 3"});
    // The value 4 shows that the locals of f, p and q, were removed although its body was left
    // early; otherwise a might not be found or might have the wrong value.
    EXPECT_EQ(recorded_, std::vector<Variant>{Variant(4)});
}

TEST_F(ScriptTest, EmptyArgumentListIsOneEmptyArgument) {
    // The empty list still delivers one argument, which a receives as an empty value. Nothing is
    // left for b, so it gets the 0 of a missing argument.
    ASSERT_TRUE(Run("download() { return f(); }\nf(a, b) { record(a); record(b); return 1; }"));
    // Must be an ASSERT, because the next lines index the list.
    ASSERT_EQ(recorded_.size(), 2u);
    EXPECT_TRUE(recorded_[0].IsEmpty());
    EXPECT_EQ(recorded_[1], Variant(0));
}

TEST_F(ScriptTest, GlobalsPersistAcrossRunsUntilCleared) {
    // Names are compared without regard to case, so the third call overwrites the second entry and
    // the count stays at 2.
    EXPECT_TRUE(interp_.SetGlobal("TRUE", Variant(1)));
    EXPECT_TRUE(interp_.SetGlobal("Cookies", Variant("a=b")));
    EXPECT_TRUE(interp_.SetGlobal("cookies", Variant("c=d")));  // same entry
    EXPECT_EQ(interp_.GlobalCount(), 2);

    // Globals set by the host and those declared in the script share one table: g takes its value
    // from Cookies, and the host can read g afterwards.
    ASSERT_TRUE(Run("var g;\ndownload() { record(g); g = Cookies; return TRUE; }"));
    EXPECT_EQ(recorded_, std::vector<Variant>{Variant(0)});  // a declared global starts at 0
    EXPECT_EQ(interp_.ReturnValue(), Variant(1));
    // Guards the dereference below, as FindGlobal returns null for an unknown name.
    ASSERT_NE(interp_.FindGlobal("G"), nullptr);
    EXPECT_EQ(*interp_.FindGlobal("g"), Variant("c=d"));

    // ReturnValue is kept from run to run
    ASSERT_TRUE(Run("download() { }"));
    EXPECT_EQ(interp_.ReturnValue(), Variant(1));

    // After this the script can no longer see the host's globals either, so cookies is reported as
    // unknown.
    interp_.ClearGlobals();
    EXPECT_EQ(interp_.GlobalCount(), 0);
    EXPECT_EQ(interp_.FindGlobal("cookies"), nullptr);
    ASSERT_TRUE(Run("download() { return cookies; }"));
    EXPECT_EQ(Headlines(), std::vector<std::string>{"not a variable in line 0"});
}

TEST_F(ScriptTest, TablesNeverOverflow) {
    std::string names;
    // Builds "g1, g2, ..., g33", one name more than the table takes. g1 to g32 find a place, and
    // g33 causes the single report, whose text speaks of local variables for globals too.
    for (int i = 1; i <= 33; ++i) names += (i > 1 ? ", g" : "g") + std::to_string(i);
    ASSERT_TRUE(Run("var " + names + ";\ndownload() { g32 = 5; return g32; }"));
    EXPECT_EQ(Headlines(), std::vector<std::string>{"too many local variables in line 0"});
    EXPECT_EQ(interp_.GlobalCount(), TCInterp::kMaxGlobals);
    EXPECT_EQ(interp_.ReturnValue(), Variant(5));
    // A full table makes SetGlobal return false instead of pushing out an entry.
    EXPECT_FALSE(interp_.SetGlobal("one_more", Variant(1)));
    EXPECT_TRUE(interp_.SetGlobal("g1", Variant(1)));  // existing names still take values
    // Globals outlive a run, so without this the table would still be full when the last script of
    // this test declares depth.
    interp_.ClearGlobals();

    std::string functions;
    for (int i = 1; i <= 16; ++i)
        functions += "\nf" + std::to_string(i) + "() { return " + std::to_string(i) + "; }";
    ASSERT_TRUE(Run("download() { return f15() + f16(); }" + functions));
    EXPECT_EQ(Headlines(),
              (std::vector<std::string>{"syntax error in line 16", "not a variable in line 0"}));
    EXPECT_EQ(interp_.ReturnValue(), Variant(15));

    // Passes 33 arguments; the one that finds no place is reported, and the call still goes ahead
    // with the first two: 1 * 100 + 2 = 102.
    std::string args;
    for (int i = 1; i <= 33; ++i) args += (i > 1 ? ", " : "") + std::to_string(i);
    ASSERT_TRUE(Run("download() { return f(" + args + "); }\nf(a, b) { return a * 100 + b; }"));
    EXPECT_EQ(Headlines(), std::vector<std::string>{"too many local variables in line 0"});
    EXPECT_EQ(interp_.ReturnValue(), Variant(102));

    // a var inside a loop pushes on every pass: 32 locals in all, counting
    // the entry's empty argument and i
    ASSERT_TRUE(Run("download() { var i; i = 0; while (i < 40) { var v; i = i + 1; } return i; }"));
    // Two of the 32 places are taken before the loop, so 30 passes can push their v, and the other
    // 40 - 30 = 10 passes each report. The loop itself goes on to 40.
    EXPECT_EQ(Headlines(), std::vector<std::string>(10, "too many local variables in line 0"));
    EXPECT_EQ(interp_.ReturnValue(), Variant(40));

    // 16 calls may be active; the 17th is reported and not entered
    ASSERT_TRUE(
        Run("var depth;\ndownload() { depth = 0; f(); return depth; }\n"
            "f() { depth = depth + 1; f(); }"));
    EXPECT_EQ(Headlines(), std::vector<std::string>{"too many nested function calls in line 2"});
    // download is itself one of the 16 active calls, which leaves 15 for f, and each of them adds
    // 1 to depth.
    EXPECT_EQ(interp_.ReturnValue(), Variant(15));
}

TEST_F(ScriptTest, EndlessScriptsEndAtTheStepBudget) {
    // A small budget keeps the test quick; it stays set until it is changed again below.
    interp_.SetStepLimit(10000);
    // The fourth script has no loop and cannot nest without limit, but each level calls the next
    // one four times, so the work grows by powers of four. The last one shows that a report on
    // each pass does not keep the budget from running out.
    const char* scripts[] = {
        "download() { while (1) { } }",
        "download() {\n  var i;\n  do { i = 1; } while (1);\n}",
        "download() { var i; for (i = 0; 1; i = i + 1) { } }",
        "download() { f(); }\nf() { g(); g(); g(); g(); }\ng() { f(); f(); f(); f(); }",
        "download() { var i; i = 0; while (1) { i = i + 1; bogus; } }",
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        EXPECT_FALSE(Run(script));
        // Guards the calls of back() below.
        ASSERT_FALSE(kinds_.empty());
        // Only the last report is checked, because the script with bogus has reported language
        // errors before the budget ends it.
        EXPECT_EQ(kinds_.back(), TCInterp::kErrorInternal);
        // rfind with position 0 can match only at the very start, so this is a test for the
        // prefix; the line number after it is left open.
        EXPECT_EQ(messages_.back().rfind("Internal error while interpreting line ", 0), 0u);
        // The step that goes over the limit is counted as well, hence one more than 10000.
        EXPECT_LE(interp_.StepsTaken(), 10001u);
    }
    // The 20000 passes of the next script would not fit in the small budget.
    interp_.SetStepLimit(TCInterp::kDefaultStepLimit);
    EXPECT_TRUE(Run("download() { var i; i = 0; while (i < 20000) { i = i + 1; } return i; }"));
    EXPECT_EQ(interp_.ReturnValue(), Variant(20000));
}

TEST_F(ScriptTest, CancellationEndsTheRunAtTheNextStepWithoutAnError) {
    // cancel() finishes as a normal call, and the run ends before record(1) is reached. Run
    // returns false although nothing is reported, so a caller needs Cancelled() to tell this from
    // a failure.
    EXPECT_FALSE(Run("download() {\n  cancel();\n  record(1);\n}"));
    EXPECT_TRUE(recorded_.empty());
    // Stopping or closing is the user's doing, not the script's fault.
    EXPECT_TRUE(messages_.empty());
    EXPECT_TRUE(interp_.Cancelled());
    // Run does not clear the flag, so with it still set the next run would be cancelled too.
    cancel_ = false;
    EXPECT_TRUE(Run("download() { record(1); }"));
    // Cancelled() describes the latest run only and is false again after one that completes.
    EXPECT_FALSE(interp_.Cancelled());
    // A spent budget still is an error, and no cancellation.
    interp_.SetStepLimit(50);
    EXPECT_FALSE(Run("download() { while (1) { } }"));
    EXPECT_FALSE(interp_.Cancelled());
    EXPECT_EQ(Headlines().size(), 1u);
}

TEST_F(ScriptTest, DeepNestingIsReportedNotFollowed) {
    // Within the bound nesting works; beyond it each over-deep statement is
    // reported once and skipped, and nothing overflows.
    ASSERT_TRUE(Run("download() { var x; x = " + Repeat("(", 150) + "1" + Repeat(")", 150) +
                    "; return x; }"));
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(interp_.ReturnValue(), Variant(1));

    // Only the statement with the 20000 parentheses is lost: it gives one report, and the return
    // after it still runs and yields 7.
    ASSERT_TRUE(Run("download() { var x; x = " + Repeat("(", 20000) + "1" + Repeat(")", 20000) +
                    "; return 7; }"));
    EXPECT_EQ(Headlines(), std::vector<std::string>{"syntax error in line 0"});
    EXPECT_EQ(interp_.ReturnValue(), Variant(7));

    // Each script nests by a different route: chained assignment, arguments of a built-in, if
    // blocks, arguments of a script function, and do loops. Each route has to be bounded, or it
    // could exhaust the native stack.
    const std::vector<std::string> pathological = {
        "download() { var a; " + Repeat("a = ", 5000) + "1; }",
        "download() { " + Repeat("strlen(", 5000) + "1" + Repeat(")", 5000) + "; }",
        "download() { " + Repeat("if (1) { ", 2000) + Repeat("} ", 2000) + "}",
        "download() { return f(" + Repeat("f(", 5000) + Repeat(")", 5001) + "; }\nf(a) { }",
        "download() { " + Repeat("do { ", 2000) + Repeat("} while (0); ", 2000) + "}",
    };
    for (const std::string& script : pathological) {
        // The scripts run to many thousands of characters, so the trace shows just their
        // beginning.
        SCOPED_TRACE(script.substr(0, 40));
        EXPECT_TRUE(Run(script));
        ASSERT_FALSE(messages_.empty());
        // Only the first report is fixed, since the leftovers of a skipped statement may cause
        // more.
        EXPECT_EQ(Headlines().front(), "syntax error in line 0");
    }
}

TEST_F(ScriptTest, BuiltinTableHasTheFixedNamesInOrder) {
    // Uses a fresh table, because the fixture's table_ already has routines bound.
    BuiltinTable standard = BuiltinTable::Standard();
    ASSERT_EQ(standard.Size(), 36u);
    EXPECT_EQ(standard.At(0).name, "get_http");
    EXPECT_EQ(standard.At(7).name, "strlen");
    EXPECT_EQ(standard.At(35).name, "pw_support");
    EXPECT_EQ(standard.Unbound().size(), 36u);
    // Bind finds its entry whatever the case of the name; Find, tested below, does not.
    EXPECT_TRUE(standard.Bind("Get_HTTP", [](TCInterp&) { return Variant(1); }));
    // Bind returns false for a name that is not in the table, so a misspelt routine name can be
    // noticed by checking the result.
    EXPECT_FALSE(standard.Bind("download", [](TCInterp&) { return Variant(1); }));
    EXPECT_EQ(standard.Unbound().size(), 35u);
    EXPECT_EQ(standard.Find("GET_HTTP"), nullptr);  // lookups see lower-case names only
    ASSERT_NE(standard.Find("get_http"), nullptr);
}

TEST_F(ScriptTest, MemberRoutinesBindToTheirOwner) {
    struct Owner {
        int calls = 0;
        Variant Count(TCInterp& in) {
            // Even a routine without parameters must read its list, or the cursor would stay in
            // front of the parentheses.
            in.BeginArgs();
            in.EndArgs();
            return Variant(++calls);
        }
    } owner;
    BuiltinTable table;
    // Member ties the method to this very object through its address, so owner must outlive the
    // calls made through the table.
    table.Add("count", BuiltinTable::Member(&owner, &Owner::Count));
    TCInterp interp;
    interp.SetBuiltins(&table);
    // The first call returns 1, which is dropped; the second returns 2, and 2 * 10 is 20.
    ASSERT_TRUE(interp.Run("main() { count(); return count() * 10; }"));
    EXPECT_EQ(interp.ReturnValue(), Variant(20));
    // Shows that the calls reached owner itself and not a copy.
    EXPECT_EQ(owner.calls, 2);
}

// A generated bookmark script with its library function, as the engine runs
// them, against routines that record what they are asked to do.
TEST_F(ScriptTest, GeneratedBookmarkScriptDrivesTheRoutines) {
    std::vector<std::string> calls;
    int fetches = 0;
    // Reads count arguments and logs the call as "name(a,b)"; an empty last argument shows as a
    // trailing comma. The count must be at least 1, because the opening parenthesis is written
    // together with the first argument.
    auto args = [&calls](TCInterp& in, const char* name, int count) {
        in.BeginArgs();
        std::string line = name;
        for (int i = 0; i < count; ++i) line += (i ? "," : "(") + in.NextArg().AsText();
        in.EndArgs();
        calls.push_back(line + ")");
    };
    table_.Bind("get_http", [&](TCInterp& in) {
        args(in, "get_http", 3);
        // The first two fetches fail and the third succeeds, which sends the script through both
        // of its retries.
        return Variant(++fetches == 3 ? 1 : 0);
    });
    table_.Bind("exchange_extension", [&](TCInterp& in) {
        // Reads with OneArg and not with args, so these calls stay out of the list compared at the
        // end. After the first fetch a.gif becomes a.jpg, after the second a.jpg becomes a.png.
        std::string source = OneArg(in).AsText();
        return Variant(source.substr(0, source.rfind('.')) + (fetches == 1 ? ".jpg" : ".png"));
    });
    table_.Bind("add_output", [&](TCInterp& in) {
        args(in, "add_output", 1);
        return Variant(0);
    });
    table_.Bind("save_file", [&](TCInterp& in) {
        args(in, "save_file", 2);
        return Variant(0);
    });
    // Bound although the script should not get here: if it took the failure branch, the extra
    // entry would show up in calls.
    table_.Bind("log_error", [&](TCInterp& in) {
        args(in, "log_error", 1);
        return Variant(0);
    });
    // Flags is 1, so Check_Bit(Flags, 1) gives 1 and opens the retry block. The script assigns to
    // its parameter Source, so each later fetch uses the new name, and it writes the routine names
    // in mixed case as generated scripts do.
    const std::string script =
        "download() {\n  Download_Image(\"http://x/a.gif\", \"http://x/\", 1);\n}"
        "\n"
        "Download_Image(Source, Referer, Flags) {\n"
        "  var Status;\n"
        "  Status=get_http(Source, Referer, \"\");\n"
        "  if (Check_Bit(Flags, 1) > 0) {\n"
        "    if (Status == 0) {\n"
        "      Source = Exchange_Extension(Source);      Status = get_http(Source, Referer, "
        "\"\");\n"
        "    }\n"
        "    if (Status == 0) {\n"
        "      Source = Exchange_Extension(Source);\n"
        "      Status = get_http(Source, Referer, \"\");\n"
        "    }\n"
        "  }\n"
        "  if (Status == 1) {\n"
        "    add_output(\"<img src='%OUTPUTFULLNAME%'>\");\n"
        "    save_file(\"%FULLFEATUREPATH%%FILE%%EXT%\",0);\n"
        "  } else {\n"
        "    log_error(\"Unable to Download %TITLE%\");\n"
        "  }\n"
        "}\n";
    ASSERT_TRUE(Run(script));
    // GoogleTest evaluates the streamed part only when the expectation fails, and then messages_
    // has an entry, so front() is not called on an empty list.
    EXPECT_TRUE(messages_.empty()) << messages_.front();
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "get_http(http://x/a.gif,http://x/,)",
                         "get_http(http://x/a.jpg,http://x/,)",
                         "get_http(http://x/a.png,http://x/,)",
                         "add_output(<img src='%OUTPUTFULLNAME%'>)",
                         "save_file(%FULLFEATUREPATH%%FILE%%EXT%,0)",
                     }));
}

}  // namespace
}  // namespace pw
