// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/script/interp.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace pw {

namespace {

// ScriptErrorText uses the numeric value of a ScriptError as the index, without a range check, so
// the order and number of these texts must match that enum.
constexpr std::array<std::string_view, 18> kErrorTexts = {
    "syntax error",
    "unbalanced parentheses",
    "no expression present",
    "equals sign expected",
    "not a variable",
    "parameter error",
    "semicolon expected",
    "unbalanced braces",
    "function undefined",
    "type specifier expected",
    "too many nested function calls",
    "return without call",
    "parentheses expected",
    "while expected",
    "closing quote expected",
    "not a string",
    "too many local variables",
    "comma expected",
};

constexpr std::string_view kInternalError = "Internal error while interpreting line ";

// Exceptions that steer the interpreter itself. They pass through the places
// that turn other failures into "syntax error".
class ControlException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The step budget is spent or the owner cancelled: the run ends.
class RunAborted : public ControlException {
  public:
    explicit RunAborted(const char* reason) : ControlException(reason) {}
};

constexpr const char* kBudgetSpent = "the script's step budget is spent";
// Run compares the text of a caught RunAborted with this constant to tell a cancel from a spent
// budget, so both places that notice a cancel must throw exactly this text.
constexpr const char* kCancelled = "the run was cancelled";

// Nesting beyond kMaxNesting: the statement being executed is abandoned.
class NestingTooDeep : public ControlException {
  public:
    NestingTooDeep() : ControlException("script nested too deeply") {}
};

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    }
    return out;
}

}  // namespace

std::string_view ScriptErrorText(ScriptError error) {
    return kErrorTexts[static_cast<std::size_t>(error)];
}

// Text that is only passed over (skipped blocks, the prescan) is not
// reported for stray bytes; it is when it runs.
class Quiet {
  public:
    // Keeps the earlier setting instead of assuming it was on, so nested guards restore correctly.
    // The destructor also runs when an exception leaves the skipped stretch.
    explicit Quiet(Scanner& scanner) : scanner_(scanner), was_(scanner.ReportsProblems()) {
        scanner_.SetReportProblems(false);
    }
    ~Quiet() { scanner_.SetReportProblems(was_); }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

  private:
    Scanner& scanner_;
    bool was_;
};

// Counts one level of recursion for as long as it lives. Expressions and blocks have separate
// counters, each limited to kMaxNesting, which bounds how deep the recursive evaluator can go on
// the native stack.
class TCInterp::DepthGuard {
  public:
    explicit DepthGuard(int& depth) : depth_(depth) {
        // Throws before counting: the destructor of a guard that failed to construct does not run,
        // so the counter stays balanced.
        if (depth_ >= kMaxNesting) throw NestingTooDeep();
        ++depth_;
    }
    ~DepthGuard() { --depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

  private:
    int& depth_;
};

TCInterp::TCInterp() {
    // Prescan adds at most kMaxFunctions entries, so with this reserve the vector does not
    // reallocate and FuncEntry pointers stay valid while a script runs.
    functions_.reserve(kMaxFunctions);
    // The handler captures this, so the interpreter must stay at its address for as long as the
    // scanner can call it.
    scanner_.SetProblemHandler([this](Scanner::Problem, std::size_t position) {
        ReportAt(ScriptError::Syntax, position);
    });
}

void TCInterp::SetEntryName(const std::string& name) {
    // An empty name keeps the entry name set before. Other names are cut to kMaxEntryName bytes
    // and lowered, because FindFunction compares exactly.
    if (name.empty()) return;
    entryName_ = Lower(std::string_view(name).substr(0, kMaxEntryName));
}

bool TCInterp::SetGlobal(const std::string& name, const Variant& value) {
    // Replaces the value of an existing global or takes the next free slot; false means the table
    // is full and nothing was stored. Run does not clear the globals, so values set here reach the
    // script and its results can be read afterwards with FindGlobal.
    std::string lower = Lower(name);
    for (int i = 0; i < globalCount_; ++i) {
        if (globals_[i].name == lower) {
            globals_[i].value = value;
            return true;
        }
    }
    if (globalCount_ >= kMaxGlobals) return false;
    globals_[globalCount_++] = VarEntry{std::move(lower), value};
    return true;
}

void TCInterp::ClearGlobals() {
    // Resets all slots, not just the used ones, so that the texts they hold are released.
    for (VarEntry& entry : globals_) entry = VarEntry{};
    globalCount_ = 0;
}

const Variant* TCInterp::FindGlobal(std::string_view name) const {
    std::string lower = Lower(name);
    for (int i = 0; i < globalCount_; ++i) {
        if (globals_[i].name == lower) return &globals_[i].value;
    }
    // Null means there is no such global. A pointer returned above refers to the table slot
    // itself, so ClearGlobals or a later assignment changes what it shows.
    return nullptr;
}

// ---------------------------------------------------------------- reports

void TCInterp::ReportError(ScriptError error) {
    ReportAt(error, scanner_.Position());
}

void TCInterp::ReportFailure(const std::string& what) {
    if (!onError_) return;
    const std::size_t position = scanner_.Position();
    std::string message = what;
    message += " in line ";
    message += std::to_string(scanner_.LineOfPosition(position));
    message += '\n';
    message += Excerpt(position);
    onError_(kErrorLanguage, message);
}

void TCInterp::ReportAt(ScriptError error, std::size_t position) {
    // Without a handler errors are dropped silently. Reporting does not throw by itself, so after
    // most script errors the evaluator carries on with whatever value it has.
    if (!onError_) return;
    std::string message(ScriptErrorText(error));
    message += " in line ";
    message += std::to_string(scanner_.LineOfPosition(position));
    message += '\n';
    message += Excerpt(position);
    onError_(kErrorLanguage, message);
}

// Up to 20 bytes back from the position (stopping at the start of the text or
// at a line feed, which is kept), through the byte at the position; 30 at most.
std::string TCInterp::Excerpt(std::size_t position) const {
    const char* t = scanner_.Text();
    std::size_t length = scanner_.Length();
    if (length == 0) return std::string();
    std::size_t at = std::min(position, length);
    std::size_t start = at;
    // For position 50 in a long line, start goes back to 30 and stop is 51, giving 21 bytes. If
    // the byte at the position is itself a line feed, the loop does not move and the excerpt is
    // that one byte.
    for (int back = 0; start > 0 && t[start] != '\n' && back < 20; ++back) --start;
    std::size_t stop = at < length ? at + 1 : length;  // the closing NUL is not text
    return std::string(t + start, std::min<std::size_t>(30, stop - start));
}

void TCInterp::ReportInternal(const std::string& reason) {
    if (!onError_) return;
    std::string message(kInternalError);
    message += std::to_string(scanner_.LineOfPosition(scanner_.Position()));
    if (!reason.empty()) message += ": " + reason;
    onError_(kErrorInternal, message);
}

void TCInterp::Step() {
    // A limit of N lets N steps through and throws on the next one. Calls, statements and loop
    // passes all come through here, so a script that loops forever still ends.
    if (++steps_ > stepLimit_) throw RunAborted(kBudgetSpent);
    // Relaxed order is enough, because the flag stands alone and no other data is read on the
    // strength of it.
    if (cancel_ && cancel_->load(std::memory_order_relaxed)) throw RunAborted(kCancelled);
}

void TCInterp::ChargeWork(std::uint64_t bytes) {
    // Turns bytes of work into steps and carries the remainder, so many small charges still add
    // up. If a step were 1000 bytes, two charges of 600 would cost no step, then one step, with
    // 200 bytes carried over.
    workBytes_ += bytes;
    const std::uint64_t steps = workBytes_ / kBytesPerStep;
    workBytes_ %= kBytesPerStep;
    steps_ += steps;
    if (steps_ > stepLimit_) throw RunAborted(kBudgetSpent);
    if (cancel_ && cancel_->load(std::memory_order_relaxed)) throw RunAborted(kCancelled);
}

void TCInterp::CheckTextSize(std::size_t bytes) const {
    if (bytes > textLimit_) {
        throw RunStopped("a text of " + std::to_string(bytes) + " bytes passes the limit of " +
                         std::to_string(textLimit_) + " bytes");
    }
    // A text within its own limit may still be too much together with the others, so it is also
    // checked as an addition to the live total.
    CheckMemory(bytes, 0);
}

std::size_t TCInterp::LiveTextBytes() const {
    // Adds up the last return value, the globals, the locals in use and what the owner reports
    // through outsideBytes_. Intermediate values still held by the evaluator are not in the sum.
    std::size_t bytes = returnValue_.TextSize();
    for (int i = 0; i < globalCount_; ++i) bytes += globals_[i].value.TextSize();
    for (int i = 0; i < localTop_; ++i) bytes += locals_[i].value.TextSize();
    if (outsideBytes_) bytes += outsideBytes_();
    return bytes;
}

void TCInterp::CheckMemory(std::size_t added, std::size_t freed) const {
    // With no limit set, the walk over all the variables is saved.
    if (memoryLimit_ == SIZE_MAX) return;
    const std::size_t live = LiveTextBytes();
    // freed is the size of the text about to be replaced: 100 live, 30 freed and 50 added make
    // 120. The min keeps the unsigned subtraction from wrapping below zero.
    const std::size_t after = live - std::min(live, freed) + added;
    if (after > memoryLimit_) {
        throw RunStopped("the script's texts would take " + std::to_string(after >> 20) +
                         " MB, past its memory limit of " + std::to_string(memoryLimit_ >> 20) +
                         " MB (setting MAX_SCRIPT_MB)");
    }
}

// ---------------------------------------------------------------- tokens

bool TCInterp::IsDelim(char c) const {
    const std::string& t = scanner_.Token();
    return scanner_.Kind() == TokenKind::Delimiter && t.size() == 1 && t[0] == c;
}

bool TCInterp::IsBlock(char c) const {
    const std::string& t = scanner_.Token();
    return scanner_.Kind() == TokenKind::Block && t.size() == 1 && t[0] == c;
}

bool TCInterp::IsRelational() const {
    const std::string& t = scanner_.Token();
    // Comparison operators arrive as delimiter tokens whose first byte is a code from 1 to 6.
    // EvalRelational casts that byte straight to RelOp, so the two must agree.
    return scanner_.Kind() == TokenKind::Delimiter && !t.empty() && t.size() <= 2 && t[0] >= 1 &&
           t[0] <= 6;
}

// ---------------------------------------------------------------- run

bool TCInterp::Run(const std::string& text) {
    text_.assign(text.c_str());  // the text ends at its first NUL
    scanner_.Reset(text_.c_str());
    // The budget, depths and argument flags start afresh for each run, since an aborted run may
    // have left them anywhere. The globals are deliberately not among the things reset.
    steps_ = 0;
    workBytes_ = 0;
    cancelled_ = false;
    exprDepth_ = 0;
    blockDepth_ = 0;
    firstArgPending_ = false;
    argsClosed_ = false;
    functions_.clear();
    localTop_ = 0;
    callDepth_ = 0;

    bool ok = false;
    try {
        Prescan();
        localTop_ = 0;
        callDepth_ = 0;
        const FuncEntry* entry = FindFunction(entryName_);
        if (!entry) {
            ReportError(ScriptError::FunctionUndefined);
        } else {
            // location is the position just after the "(" of the definition, so one less is the
            // "(" itself. Call then reads the entry function's own parameter list as if it were
            // the argument list of a call.
            scanner_.SetPosition(entry->location - 1);
            // Call takes the function's name from the current token, so the name has to be planted
            // there first.
            scanner_.SetToken(entryName_, TokenKind::Identifier);
            Call(/*entry=*/true);
            // Reached whenever the entry call returns, even if script errors were reported on the
            // way. False means that no entry function was found or that an exception ended the
            // run.
            ok = true;
        }
    } catch (const RunAborted& stop) {
        // The owner's cancel (Stop, closing) is no fault of the script.
        if (std::string_view(stop.what()) == kCancelled)
            cancelled_ = true;
        else
            ReportInternal(stop.what());
    } catch (const RunStopped& stop) {
        ReportInternal(stop.what());
    } catch (const std::exception&) {
        ReportInternal();
    } catch (...) {
        // not one of ours: the run just fails
    }
    // An abort passes through Call without unwinding localTop_, so the slots still in use are
    // emptied here to release their texts.
    for (int i = 0; i < localTop_; ++i) locals_[i] = VarEntry{};
    localTop_ = 0;
    callDepth_ = 0;
    // The scanner is moved off text_ before that buffer is freed; the other order could leave it
    // pointing into released memory.
    scanner_.Reset("");
    text_.clear();
    text_.shrink_to_fit();
    return ok;
}

void TCInterp::Prescan() {
    // Walks the top level of the text once, noting functions and declaring globals, while function
    // bodies are skipped by counting braces. Functions can therefore be called before the place
    // where they are defined.
    scanner_.SetPosition(0);
    Quiet quiet(scanner_);
    int depth = 0;
    do {
        while (depth != 0 && !scanner_.AtEnd()) {
            scanner_.ScanToken();
            if (IsBlock('{')) {
                ++depth;
            } else if (IsBlock('}')) {
                --depth;
            }
        }
        if (scanner_.AtEnd()) break;
        TokenKind kind = scanner_.ScanToken();
        if (kind == TokenKind::Keyword && scanner_.KeywordCode() == Keyword::Var) {
            DeclareGlobals();
            depth = 0;
        } else if (kind == TokenKind::Identifier) {
            std::string name = scanner_.Token();
            scanner_.ScanToken();
            if (IsDelim('(')) {
                if (static_cast<int>(functions_.size()) < kMaxFunctions) {
                    // For "add(a, b) {" the location stored is 4, the byte after the "(", where
                    // ReadParameters later starts. The raw search for ")" below then resumes the
                    // scan at byte 9, just before the body.
                    functions_.push_back(FuncEntry{std::move(name), scanner_.Position()});
                } else {
                    ReportError(ScriptError::Syntax);
                }
                const char* t = scanner_.Text();
                std::size_t pos = scanner_.Position();
                while (t[pos] != '\0' && t[pos] != ')') ++pos;
                // Stays on the closing NUL if the parameter list never ends, so the cursor cannot
                // leave the text.
                if (t[pos] != '\0') ++pos;
                scanner_.SetPosition(pos);
            } else {
                // This identifier was not a function name, but the token after it may be one, so
                // it is put back for the next pass.
                scanner_.UngetToken();
            }
            depth = 0;
        } else {
            depth = IsBlock('{') ? 1 : 0;
        }
    } while (!scanner_.AtEnd());
}

void TCInterp::DeclareGlobals() {
    do {
        scanner_.ScanToken();
        if (scanner_.AtEnd()) break;
        if (globalCount_ < kMaxGlobals) {
            // Appends without looking for the name. As lookups go from the first slot up, a value
            // the owner set with SetGlobal takes precedence over a declaration of the same name.
            globals_[globalCount_++] = VarEntry{scanner_.Token(), Variant(0)};
        } else {
            ReportError(ScriptError::TooManyLocals);
        }
        scanner_.ScanToken();
    } while (IsDelim(','));
    if (!IsDelim(';')) ReportError(ScriptError::SemicolonExpected);
}

const TCInterp::FuncEntry* TCInterp::FindFunction(const std::string& name) const {
    for (const FuncEntry& f : functions_) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

TCInterp::VarEntry* TCInterp::FindVariable(const std::string& name) {
    // callStack_ holds where the running call's locals begin, so the variables of its callers stay
    // hidden. The search goes from the newest slot down, letting a later declaration hide an
    // earlier one, and only then tries the globals.
    int base = callDepth_ > 0 ? callStack_[callDepth_ - 1] : 0;
    for (int i = localTop_ - 1; i >= base; --i) {
        if (locals_[i].name == name) return &locals_[i];
    }
    for (int i = 0; i < globalCount_; ++i) {
        if (globals_[i].name == name) return &globals_[i];
    }
    return nullptr;
}

void TCInterp::PushLocal(const std::string& name, Variant value) {
    if (localTop_ >= kMaxLocals) {
        ReportError(ScriptError::TooManyLocals);
        return;
    }
    // Checked before the slot is touched: when this throws, the local stack is as it was.
    CheckMemory(value.TextSize(), 0);
    locals_[localTop_].name = name;
    locals_[localTop_].value = std::move(value);
    ++localTop_;
}

// ---------------------------------------------------------------- calls

// Calls the script function named by the current token. A failure inside a
// called function leaves the caller just after the call; the entry function
// keeps the cursor where it failed, for the internal error's line.
void TCInterp::Call(bool entry) {
    Step();
    const FuncEntry* function = FindFunction(scanner_.Token());
    if (!function) {
        ReportError(ScriptError::NotAVariable);
        return;
    }
    std::size_t location = function->location;
    // Taken before the arguments are pushed, so going back to it drops arguments and locals
    // together.
    const int localBase = localTop_;

    scanner_.ScanToken();
    if (!IsDelim('(')) ReportError(ScriptError::ParenthesesExpected);
    // Arguments are collected here first because evaluating one may itself call functions that use
    // the local stack. They are evaluated before the new frame is entered, so their names refer to
    // the caller's variables.
    std::vector<Variant> args;
    bool dropped = false;
    do {
        Variant value;
        EvalExpression(value);
        // A surplus argument is still evaluated, which keeps the cursor moving to the next comma
        // or the ")"; only its value is dropped.
        if (static_cast<int>(args.size()) < kMaxArgs) {
            args.push_back(std::move(value));
        } else {
            dropped = true;
        }
        scanner_.ScanToken();
    } while (IsDelim(','));

    // Arguments go on the local stack last first, so the first is on top.
    int room = kMaxLocals - localTop_;
    int count = static_cast<int>(args.size());
    // With room for 2 and 3 arguments given, the first two are pushed and the third is dropped.
    if (count > room) {
        count = room;
        dropped = true;
    }
    if (dropped) ReportError(ScriptError::TooManyLocals);
    for (int i = count - 1; i >= 0; --i) PushLocal(std::string(), std::move(args[i]));

    const std::size_t returnPos = scanner_.Position();
    // The argument list has already been read, so after this refusal the caller goes on right
    // behind the call.
    if (callDepth_ >= kMaxCalls) {
        ReportError(ScriptError::TooManyNestedCalls);
        localTop_ = localBase;
        return;
    }
    const int depthBefore = callDepth_;
    callStack_[callDepth_++] = localBase;
    scanner_.SetPosition(location);
    try {
        ReadParameters(count);
        InterpBlock();
    } catch (const RunAborted&) {
        // Leaves the cursor where the run stopped, because Run takes the line number of its report
        // from there.
        throw;
    } catch (...) {
        if (!entry) scanner_.SetPosition(returnPos);
        callDepth_ = depthBefore;
        localTop_ = localBase;
        throw;
    }
    scanner_.SetPosition(returnPos);
    if (callDepth_ == 0) {
        ReportError(ScriptError::ReturnWithoutCall);
    } else {
        // Takes the frame off and with it all that the call pushed.
        localTop_ = callStack_[--callDepth_];
    }
}

// Names the arguments on the stack (first parameter, first argument) and adds
// a local 0 for each parameter beyond them.
void TCInterp::ReadParameters(int argCount) {
    // The first argument is in the top slot, so names are handed out downwards. With localTop_ at
    // 5 and two arguments, f(a, b, c) names slot 4 a and slot 3 b, then pushes c as 0 into slot 5.
    int next = localTop_ - 1;
    const int lowest = localTop_ - argCount;
    do {
        scanner_.ScanToken();
        if (IsDelim(')') || scanner_.AtEnd()) break;
        if (next >= lowest) {
            locals_[next--].name = scanner_.Token();
        } else {
            PushLocal(scanner_.Token(), Variant(0));
        }
        scanner_.ScanToken();
    } while (IsDelim(','));
    if (!IsDelim(')')) ReportError(ScriptError::ParenthesesExpected);
}

// ---------------------------------------------------------------- statements

void TCInterp::InterpBlock() {
    // Runs one statement, or statements up to the "}" if a "{" is read. The guard stands outside
    // the try below, so a block nested too deeply is caught by the statement of the enclosing
    // block and not by itself.
    DepthGuard guard(blockDepth_);
    bool braced = false;
    do {
        Step();
        TokenKind kind = scanner_.ScanToken();
        const std::size_t afterFirst = scanner_.Position();
        try {
            if (kind == TokenKind::Identifier) {
                // EvalExpression reads its own first token, so the identifier has to go back.
                scanner_.UngetToken();
                Variant value;
                EvalExpression(value);
                // UngetToken moves the cursor back but leaves the token readable, which is why it
                // can be tested here. The ";" is then read again as a statement of its own and
                // ignored.
                if (!IsDelim(';')) ReportError(ScriptError::SemicolonExpected);
            } else if (kind == TokenKind::Block) {
                if (!IsBlock('{')) return;
                braced = true;
            } else if (kind == TokenKind::Keyword) {
                switch (scanner_.KeywordCode()) {
                    case Keyword::Var:
                        DeclareLocals();
                        break;
                    case Keyword::If:
                        ExecIf();
                        break;
                    case Keyword::Else:
                        // ExecIf consumes the "else" itself when the condition is false, so one
                        // met here follows a branch that has run.
                        SkipBlock();
                        break;
                    case Keyword::While:
                        ExecWhile();
                        break;
                    case Keyword::Do:
                        ExecDo();
                        break;
                    case Keyword::For:
                        ExecFor();
                        break;
                    case Keyword::Return: {
                        // Evaluated apart: a call inside the expression sets
                        // ReturnValue too.
                        Variant value = returnValue_;
                        // A bare "return;" gives Null, as EvalExpression yields for a ";".
                        EvalExpression(value);
                        returnValue_ = std::move(value);
                        // Leaves the cursor behind the block's closing brace, the same place as
                        // when the block ends at its "}".
                        if (braced) SkipRestOfBlock();
                        return;
                    }
                    case Keyword::End:
                        // Ends the block as return does, but leaves returnValue_ as it was.
                        if (braced) SkipRestOfBlock();
                        return;
                    default:
                        break;
                }
            }
            // numbers, strings, delimiters and empty tokens are ignored
        } catch (const NestingTooDeep&) {
            ReportError(ScriptError::Syntax);
            // The failure may have left the cursor at or before the start of the statement. Moving
            // it past at least the first token keeps the block from trying the same statement
            // again and again.
            if (scanner_.Position() < afterFirst) scanner_.SetPosition(afterFirst);
        }
    } while (!scanner_.AtEnd() && braced);
}

// Skips a braced block: the first token is taken to be its "{".
void TCInterp::SkipBlock() {
    Quiet quiet(scanner_);
    scanner_.ScanToken();
    int depth = 1;
    while (depth > 0 && !scanner_.AtEnd()) {
        scanner_.ScanToken();
        if (IsBlock('{')) {
            ++depth;
        } else if (IsBlock('}')) {
            --depth;
        }
    }
}

// Skips to the closing brace of the block being executed, inclusive.
void TCInterp::SkipRestOfBlock() {
    // Differs from SkipBlock in that the opening brace has already been read, so counting starts
    // at 1 without taking a token first.
    Quiet quiet(scanner_);
    int depth = 1;
    while (depth > 0) {
        scanner_.ScanToken();
        if (scanner_.AtEnd()) return;
        if (IsBlock('{')) {
            ++depth;
        } else if (IsBlock('}')) {
            --depth;
        }
    }
}

void TCInterp::DeclareLocals() {
    do {
        scanner_.ScanToken();
        if (scanner_.AtEnd()) break;
        // Locals belong to the call, not to the block: their slots are given back when Call resets
        // localTop_.
        PushLocal(scanner_.Token(), Variant(0));
        scanner_.ScanToken();
    } while (IsDelim(','));
    if (!IsDelim(';')) ReportError(ScriptError::SemicolonExpected);
}

void TCInterp::ExecIf() {
    Variant condition;
    // The parentheses need no handling of their own, since the condition is read as a
    // parenthesised expression.
    EvalExpression(condition);
    if (condition.AsBoolean()) {
        InterpBlock();
        return;
    }
    SkipBlock();
    // Looks one token ahead for an "else"; any other token belongs to the next statement and is
    // put back.
    scanner_.ScanToken();
    if (scanner_.Kind() == TokenKind::Keyword && scanner_.KeywordCode() == Keyword::Else) {
        InterpBlock();
    } else {
        scanner_.UngetToken();
    }
}

// The enclosing block reads the `while` again after each pass.
void TCInterp::ExecWhile() {
    Step();
    // Steps back over the keyword just read to learn where it starts, then reads it again. Setting
    // the cursor to start makes the enclosing block meet the whole statement anew, so passes do
    // not nest.
    scanner_.UngetToken();
    const std::size_t start = scanner_.Position();
    scanner_.ScanToken();
    Variant condition;
    EvalExpression(condition);
    if (condition.AsBoolean()) {
        InterpBlock();
        scanner_.SetPosition(start);
    } else {
        SkipBlock();
    }
}

void TCInterp::ExecDo() {
    Step();
    scanner_.UngetToken();
    const std::size_t start = scanner_.Position();
    scanner_.ScanToken();
    InterpBlock();
    scanner_.ScanToken();
    if (!(scanner_.Kind() == TokenKind::Keyword && scanner_.KeywordCode() == Keyword::While)) {
        ReportError(ScriptError::WhileExpected);
    }
    Variant condition;
    EvalExpression(condition);
    // Repeats in the same way as ExecWhile, by going back to the "do". When the condition is
    // false, the cursor simply stays behind it.
    if (condition.AsBoolean()) scanner_.SetPosition(start);
}

void TCInterp::StepPastByte() {
    // After a non-empty expression the ";" that ended it has been put back, and this moves over
    // it. The check keeps the cursor inside the text.
    std::size_t pos = scanner_.Position();
    if (pos < scanner_.Length()) scanner_.SetPosition(pos + 1);
}

void TCInterp::ExecFor() {
    scanner_.ScanToken();  // the "(", taken on trust
    Variant init;
    EvalExpression(init);
    if (!IsDelim(';')) ReportError(ScriptError::SemicolonExpected);
    StepPastByte();
    const std::size_t conditionPos = scanner_.Position();
    // Unlike while and do, the loop is driven here, by jumping between two saved positions. In
    // "for (i = 0; i < 3; i = i + 1)" the body runs with i at 0, 1 and 2, and the fourth test
    // skips it.
    for (;;) {
        Step();
        Variant condition;
        EvalExpression(condition);
        if (!IsDelim(';')) ReportError(ScriptError::SemicolonExpected);
        StepPastByte();
        const std::size_t incrementPos = scanner_.Position();
        {
            // The increment is passed over now and evaluated after the body. The depth starts at 1
            // for the "(" of the for itself, so calls inside the increment do not end the search
            // early.
            Quiet quiet(scanner_);
            int depth = 1;
            while (depth > 0) {
                scanner_.ScanToken();
                if (scanner_.AtEnd()) return;
                if (IsDelim('(')) {
                    ++depth;
                } else if (IsDelim(')')) {
                    --depth;
                }
            }
        }
        if (!condition.AsBoolean()) {
            SkipBlock();
            return;
        }
        InterpBlock();
        scanner_.SetPosition(incrementPos);
        Variant increment;
        EvalExpression(increment);
        scanner_.SetPosition(conditionPos);
    }
}

// ---------------------------------------------------------------- expressions

void TCInterp::EvalExpression(Variant& value) {
    // Reads its own first token, while the levels below expect theirs to be current and leave the
    // token after their operand current. That one is put back at the end, so the caller's next
    // ScanToken returns it.
    DepthGuard guard(exprDepth_);
    scanner_.ScanToken();
    // An empty delimiter marks the end of the text; the result is an empty text and no error.
    if (scanner_.Kind() == TokenKind::Delimiter && scanner_.Token().empty()) {
        value = Variant(std::string());
        return;
    }
    if (IsDelim(';')) {
        value = Variant::Null();
        return;
    }
    EvalAssignment(value);
    scanner_.UngetToken();
}

void TCInterp::EvalAssignment(Variant& value) {
    if (scanner_.Kind() == TokenKind::Identifier && FindVariable(scanner_.Token())) {
        std::string name = scanner_.Token();
        scanner_.ScanToken();
        if (IsDelim('=')) {
            scanner_.ScanToken();
            {
                // The recursion here does not go through EvalExpression, so a long chain such as a
                // = b = c needs its own guard. The rightmost value is stored first and handed on
                // to the left.
                DepthGuard guard(exprDepth_);
                EvalAssignment(value);
            }
            // Looked up only now, so that no pointer into the variable tables is held while the
            // right side runs.
            if (VarEntry* target = FindVariable(name)) {
                // The old text counts as freed because it is about to be replaced. If this throws,
                // the variable keeps its old value.
                CheckMemory(value.TextSize(), target->value.TextSize());
                target->value = value;
            } else {
                ReportError(ScriptError::NotAVariable);
            }
            return;
        }
        scanner_.UngetToken();
        // UngetToken restores only the cursor, so the name has to be made the current token again
        // for the levels below.
        scanner_.SetToken(name, TokenKind::Identifier);
    }
    EvalRelational(value);
}

void TCInterp::EvalRelational(Variant& value) {
    EvalAdditive(value);
    if (!IsRelational()) return;  // at most one comparison
    // Read before the next ScanToken overwrites the token.
    RelOp op = static_cast<RelOp>(scanner_.Token()[0]);
    scanner_.ScanToken();
    Variant right;
    EvalAdditive(right);
    try {
        value = Variant(Compare(op, value, right));
    } catch (const VariantError&) {
        // The error is reported and value keeps the left operand, so evaluation can go on; the
        // arithmetic levels below do the same.
        ReportError(ScriptError::Syntax);
    }
}

void TCInterp::EvalAdditive(Variant& value) {
    EvalMultiplicative(value);
    // Looping, not recursing, groups from the left: 10 - 3 - 2 gives 7 and then 5.
    while (IsDelim('+') || IsDelim('-')) {
        char op = scanner_.Token()[0];
        scanner_.ScanToken();
        Variant right;
        EvalMultiplicative(right);
        // Checks the joined length before Add builds the text, so an oversized one is not created
        // at all.
        if (op == '+') CheckTextSize(value.TextSize() + right.TextSize());
        try {
            value = op == '+' ? Add(value, right) : Subtract(value, right);
        } catch (const VariantError&) {
            ReportError(ScriptError::Syntax);
        }
    }
}

void TCInterp::EvalMultiplicative(Variant& value) {
    EvalUnary(value);
    while (IsDelim('*') || IsDelim('/') || IsDelim('%')) {
        char op = scanner_.Token()[0];
        scanner_.ScanToken();
        Variant right;
        EvalUnary(right);
        try {
            if (op == '*') {
                value = Multiply(value, right);
            } else if (op == '/') {
                value = IntDivide(value, right);
            } else {
                value = Modulo(value, right);
            }
        } catch (const VariantError&) {
            ReportError(ScriptError::Syntax);
        }
    }
}

void TCInterp::EvalUnary(Variant& value) {
    char op = 0;
    // Takes a single sign, which binds tighter than "*". A second one, as in --5, reaches Atom and
    // is a syntax error, while -(-5) works.
    if (IsDelim('+') || IsDelim('-')) {
        op = scanner_.Token()[0];
        scanner_.ScanToken();
    }
    EvalParen(value);
    if (op == '-') {
        try {
            value = Negate(value);
        } catch (const VariantError&) {
            ReportError(ScriptError::Syntax);
        }
    }
}

void TCInterp::EvalParen(Variant& value) {
    if (!IsDelim('(')) {
        Atom(value);
        return;
    }
    EvalExpression(value);
    // EvalExpression has put the ")" back, so it is read again here; the scan after it fetches the
    // token that the operator levels want to see.
    scanner_.ScanToken();
    if (!IsDelim(')')) ReportError(ScriptError::ParenthesesExpected);
    scanner_.ScanToken();
}

void TCInterp::Atom(Variant& value) {
    switch (scanner_.Kind()) {
        case TokenKind::Identifier: {
            // A reference to the scanner's current token, so it must not be used once a call has
            // read further.
            const std::string& name = scanner_.Token();
            // The order decides between equal names: a built-in routine comes before a script
            // function, and that before a variable.
            if (const BuiltinEntry* builtin = builtins_ ? builtins_->Find(name) : nullptr) {
                CallBuiltin(*builtin, value);
            } else if (FindFunction(name)) {
                try {
                    Call();
                    value = returnValue_;
                } catch (const ControlException&) {
                    // A spent budget, a cancel or too deep nesting must get past this point, or
                    // the script would run on as if it were a plain syntax error.
                    throw;
                } catch (const RunStopped&) {
                    throw;
                } catch (...) {
                    ReportError(ScriptError::Syntax);
                }
            } else if (VarEntry* variable = FindVariable(name)) {
                value = variable->value;
            } else {
                ReportError(ScriptError::NotAVariable);
                // An unknown name counts as 0, so the rest of the expression can still be
                // evaluated.
                value = Variant(0);
            }
            scanner_.ScanToken();
            return;
        }
        case TokenKind::Number:
            try {
                value = NumberLiteral(scanner_.Token());
            } catch (const VariantError&) {
                ReportError(ScriptError::Syntax);
            }
            scanner_.ScanToken();
            return;
        case TokenKind::String:
            value = Variant(scanner_.Token());
            scanner_.ScanToken();
            return;
        case TokenKind::Delimiter:
            if (IsDelim('\'')) {
                // A character constant: the byte itself, then the closing quote.
                const char* t = scanner_.Text();
                std::size_t pos = scanner_.Position();
                if (t[pos] != '\0') {
                    // Taken straight from the text and not from the scanner, so blanks and
                    // operator characters keep their value: 'A' gives the byte 65.
                    value = Variant::Byte(static_cast<std::uint8_t>(t[pos]));
                    scanner_.SetPosition(++pos);
                }
                if (t[pos] != '\'') ReportError(ScriptError::ClosingQuoteExpected);
                // Moves on by one byte even when the closing quote is missing, but not beyond the
                // closing NUL.
                if (t[pos] != '\0') scanner_.SetPosition(pos + 1);
                scanner_.ScanToken();
                return;
            }
            // The ")" stays the current token, so that EvalExpression can put it back for the
            // caller to read; value is left untouched.
            if (IsDelim(')')) return;  // "()": an empty argument
            break;
        default:
            break;
    }
    ReportError(ScriptError::Syntax);
}

void TCInterp::CallBuiltin(const BuiltinEntry& entry, Variant& value) {
    Step();
    // A routine may be called while another one reads its arguments.
    const bool firstPending = firstArgPending_;
    // In strlen(strcat(a, b)) the inner routine's EndArgs clears both flags while the outer one is
    // still reading, so they are put back on each way out, exceptions included.
    const bool closed = argsClosed_;
    try {
        if (!entry.routine) throw VariantError("built-in routine not bound: " + entry.name);
        value = entry.routine(*this);
        // The routine built its text without this check, so the size is tested before the script
        // can use it.
        CheckTextSize(value.TextSize());
    } catch (const ControlException&) {
        firstArgPending_ = firstPending;
        argsClosed_ = closed;
        throw;
    } catch (const RunStopped&) {
        firstArgPending_ = firstPending;
        argsClosed_ = closed;
        throw;
    } catch (const RoutineError& failure) {
        // A RoutineError carries a text meant for the user, which is shown as it is; other
        // failures become a plain syntax error.
        ReportFailure(failure.what());
    } catch (...) {
        ReportError(ScriptError::Syntax);
    }
    firstArgPending_ = firstPending;
    argsClosed_ = closed;
}

// ---------------------------------------------------------------- arguments

void TCInterp::BeginArgs() {
    // The first argument has no comma in front of it; this flag tells NextArg not to look for one.
    firstArgPending_ = true;
    argsClosed_ = false;
    scanner_.ScanToken();
    if (!IsDelim('(')) ReportError(ScriptError::ParenthesesExpected);
}

Variant TCInterp::NextArg() {
    // Once the ")" has been read, further calls return an empty text without moving the cursor
    // into what follows the call.
    if (argsClosed_) return Variant(std::string());
    if (firstArgPending_) {
        firstArgPending_ = false;
    } else {
        scanner_.ScanToken();
        if (IsDelim(')')) {
            argsClosed_ = true;
            return Variant(std::string());
        }
        if (!IsDelim(',')) ReportError(ScriptError::CommaExpected);
    }
    Variant value;
    // Puts back the "," or ")" that ends the argument, which the next call or EndArgs then reads.
    EvalExpression(value);
    return value;
}

void TCInterp::EndArgs() {
    scanner_.ScanToken();
    // An argument the routine left unread shows up here as a "," and is reported.
    if (!IsDelim(')')) ReportError(ScriptError::ParenthesesExpected);
    firstArgPending_ = false;
    argsClosed_ = false;
}

}  // namespace pw
