// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/script/builtin_table.h"
#include "core/script/scanner.h"
#include "core/script/variant.h"

namespace pw {

// Language errors, numbered as reported. Those marked "never" are not raised
// by the interpreter; they keep their numbers.
enum class ScriptError : std::uint8_t {
    Syntax = 0,
    UnbalancedParentheses = 1,  // never
    NoExpression = 2,           // never
    EqualsSignExpected = 3,     // never
    NotAVariable = 4,
    ParameterError = 5,  // never
    SemicolonExpected = 6,
    UnbalancedBraces = 7,  // never
    FunctionUndefined = 8,
    TypeSpecifierExpected = 9,  // never
    TooManyNestedCalls = 10,
    ReturnWithoutCall = 11,
    ParenthesesExpected = 12,
    WhileExpected = 13,
    ClosingQuoteExpected = 14,
    NotAString = 15,  // never
    TooManyLocals = 16,
    CommaExpected = 17
};

std::string_view ScriptErrorText(ScriptError error);

// Thrown by a built-in routine that cannot do its work (a file that cannot be
// written, a refused path): reported as a language error with its own text,
// "<what> in line <n>", and the run goes on.
class RoutineError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Ends the run: the step budget is spent, the owner cancelled, a text grew
// past its limit, or a routine hit a failure the script cannot go on after
// (storage). Reported as kind 0, "Internal error while interpreting line
// <n>: <what>".
class RunStopped : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Runs one program text at a time straight from the text: a prescan collects
// top-level `var` declarations and function definitions, then the entry
// function is called and statements are executed as they are read. There is
// no syntax tree; loops and calls move the scanner's cursor.
//
// Language errors are reported through OnError (kind 1) and the run goes on
// at the next token. A run that cannot finish (a condition that cannot be
// converted, the step budget spent) reports kind 0, "Internal error while
// interpreting line N", and Run returns false; a cancelled run returns false
// and reports nothing (see Cancelled()).
//
// Where the language leaves things open, this interpreter:
//  - steps over a byte no token can start with, reporting "syntax error";
//  - counts statements, loop passes and calls against a step budget and
//    checks an optional cancellation flag at each;
//  - reports "syntax error" once for expressions or blocks nested deeper than
//    kMaxNesting, and goes on after the statement's first token;
//  - drops whatever does not fit a table: the 33rd global ("too many local
//    variables"), the 17th function ("syntax error"), arguments beyond 32 or
//    beyond the free local entries ("too many local variables", once per
//    call), a 17th nested call ("too many nested function calls": its
//    arguments are evaluated, the function is not entered);
//  - gives a top-level `var` the integer 0, as a local `var`;
//  - lets `return` and `end` inside braces skip to that block's closing
//    brace, so they end only that block and what follows it still runs;
//  - after a failure inside a called script function, restores the caller's
//    cursor (just after the call), its locals and its call depth.
//
// Used only by the thread that owns it.
class TCInterp {
  public:
    static constexpr int kMaxGlobals = 32;
    static constexpr int kMaxLocals = 32;
    static constexpr int kMaxFunctions = 16;
    static constexpr int kMaxCalls = 16;
    static constexpr int kMaxArgs = 32;
    static constexpr int kMaxNesting = 200;
    static constexpr std::size_t kMaxEntryName = 29;
    static constexpr std::uint64_t kDefaultStepLimit = 10'000'000;
    // The longest text a script may build (a join, a routine's result).
    static constexpr std::size_t kDefaultTextLimit = std::size_t{64} << 20;
    // Bytes of routine work that count as one step.
    static constexpr std::uint64_t kBytesPerStep = 4096;
    static constexpr int kErrorInternal = 0;
    static constexpr int kErrorLanguage = 1;

    // kind: kErrorLanguage or kErrorInternal. A language error's message is
    // "<text> in line <n>\n<excerpt of the text before the cursor>".
    using ErrorHandler = std::function<void(int kind, const std::string& message)>;

    TCInterp();
    // The scanner reports back to this object: it stays where it is made.
    TCInterp(const TCInterp&) = delete;
    TCInterp& operator=(const TCInterp&) = delete;

    // A non-empty name (lowered, at most 29 characters) replaces "main".
    void SetEntryName(const std::string& name);
    const std::string& EntryName() const { return entryName_; }

    // Lowers the name; replaces the value of an existing global or appends a
    // new one. False (nothing stored) when all 32 entries are in use.
    bool SetGlobal(const std::string& name, const Variant& value);
    void ClearGlobals();
    const Variant* FindGlobal(std::string_view name) const;
    int GlobalCount() const { return globalCount_; }

    void SetBuiltins(const BuiltinTable* table) { builtins_ = table; }
    void SetOnError(ErrorHandler handler) { onError_ = std::move(handler); }
    void SetStepLimit(std::uint64_t steps) { stepLimit_ = steps; }
    std::uint64_t StepLimit() const { return stepLimit_; }
    // The flag, when set to true from any thread, ends the run at its next
    // step. nullptr: no cancellation.
    void SetCancelFlag(const std::atomic<bool>* flag) { cancel_ = flag; }
    std::uint64_t StepsTaken() const { return steps_; }
    void SetTextLimit(std::size_t bytes) { textLimit_ = bytes; }
    std::size_t TextLimit() const { return textLimit_; }

    // For routines doing long work: counts `bytes` of it against the step
    // budget (kBytesPerStep a step) and checks the cancellation flag; throws
    // RunStopped when the run must end. Call it often enough that a cancel
    // is seen soon.
    void ChargeWork(std::uint64_t bytes);
    // Throws RunStopped when a text of `bytes` would pass the text limit, or
    // when a new text of that size beside every live one would pass the
    // memory limit.
    void CheckTextSize(std::size_t bytes) const;

    // The memory budget of a run: the texts of every variable and the
    // return value, plus what `outsideBytes` reports (the owner's buffers),
    // never pass `bytes`.
    void SetMemoryLimit(std::size_t bytes, std::function<std::size_t()> outsideBytes) {
        memoryLimit_ = bytes;
        outsideBytes_ = std::move(outsideBytes);
    }
    std::size_t LiveTextBytes() const;

    // Runs the text (up to its first NUL byte) from the entry function.
    bool Run(const std::string& text);
    // Whether the last run ended on the cancellation flag; such a run
    // reports no error, and Run returned false.
    bool Cancelled() const { return cancelled_; }

    // Set by `return`; kept across calls and runs.
    const Variant& ReturnValue() const { return returnValue_; }

    // The argument protocol of built-in routines, called in this order.
    void BeginArgs();
    Variant NextArg();
    void EndArgs();

    // Reports a language error at the cursor (for routines that want to).
    void ReportError(ScriptError error);
    // Reports a routine's failure by its own text, as a language error.
    void ReportFailure(const std::string& what);

  private:
    struct VarEntry {
        std::string name;
        Variant value;
    };
    struct FuncEntry {
        std::string name;
        std::size_t location = 0;  // just after the definition's "("
    };
    class DepthGuard;

    void Step();
    // Throws RunStopped when `added` more bytes of text, `freed` fewer,
    // would pass the memory limit.
    void CheckMemory(std::size_t added, std::size_t freed) const;
    void ReportAt(ScriptError error, std::size_t position);
    void ReportInternal(const std::string& reason = std::string());
    std::string Excerpt(std::size_t position) const;

    bool IsDelim(char c) const;
    bool IsBlock(char c) const;
    bool IsRelational() const;

    void Prescan();
    void DeclareGlobals();
    const FuncEntry* FindFunction(const std::string& name) const;
    VarEntry* FindVariable(const std::string& name);
    void PushLocal(const std::string& name, Variant value);

    void Call(bool entry = false);
    void ReadParameters(int argCount);
    void InterpBlock();
    void SkipBlock();
    void SkipRestOfBlock();
    void DeclareLocals();
    void ExecIf();
    void ExecWhile();
    void ExecDo();
    void ExecFor();
    void StepPastByte();

    void EvalExpression(Variant& value);
    void EvalAssignment(Variant& value);
    void EvalRelational(Variant& value);
    void EvalAdditive(Variant& value);
    void EvalMultiplicative(Variant& value);
    void EvalUnary(Variant& value);
    void EvalParen(Variant& value);
    void Atom(Variant& value);
    void CallBuiltin(const BuiltinEntry& entry, Variant& value);

    std::string entryName_ = "main";
    std::array<VarEntry, kMaxGlobals> globals_;
    int globalCount_ = 0;
    std::array<VarEntry, kMaxLocals> locals_;
    int localTop_ = 0;
    std::vector<FuncEntry> functions_;
    std::array<int, kMaxCalls> callStack_{};
    int callDepth_ = 0;
    Variant returnValue_;

    const BuiltinTable* builtins_ = nullptr;
    ErrorHandler onError_;
    bool firstArgPending_ = false;
    bool argsClosed_ = false;

    std::string text_;
    Scanner scanner_;

    std::uint64_t stepLimit_ = kDefaultStepLimit;
    std::uint64_t steps_ = 0;
    std::uint64_t workBytes_ = 0;  // routine work not yet counted as steps
    std::size_t textLimit_ = kDefaultTextLimit;
    std::size_t memoryLimit_ = SIZE_MAX;
    std::function<std::size_t()> outsideBytes_;
    const std::atomic<bool>* cancel_ = nullptr;
    bool cancelled_ = false;
    int exprDepth_ = 0;
    int blockDepth_ = 0;
};

}  // namespace pw
