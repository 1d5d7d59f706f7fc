// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pw {

// The value of the script language: a tagged variant in the manner of the COM
// OLE Variant. The rules below are the whole of its behaviour; where a case is
// not obvious we follow what that variant type does.
//
// | Operation               | Rule                                                              |
// |-------------------------|-------------------------------------------------------------------|
// | to integer              | Empty 0; Boolean -1/0; Byte its value; Real rounded half to even, |
// |                         | fails outside 32 bits; Text read as a number, then as Real; Null  |
// |                         | fails                                                             |
// | to real                 | Empty 0; Boolean -1/0; Integer, Byte exact; Text read as a number;|
// |                         | Null fails                                                        |
// | to text                 | Empty ""; Integer, Byte decimal; Boolean "True"/"False"; Real in  |
// |                         | 15 significant digits, shortest form, "E" notation when 15 or     |
// |                         | more digits stand before the point or the value is below 0.00001  |
// |                         | ("1E20", "1.5E-7", "0.00001"); Null fails                         |
// | to boolean (conditions) | Empty false; numbers true unless 0; Text: a number (true unless   |
// |                         | 0), else "true"/"false" in any case, else fails; Null fails       |
// | reading a text as number| blanks around it allowed; optional sign; digits, where a ","      |
// |                         | between two digits of the integer part is a thousands separator   |
// |                         | and ignored; optional "." and fraction; optional exponent         |
// |                         | (e/E, sign, digits); anything else, or no digit at all, fails     |
// | a + b                   | Null if either is Null; Text + Text joins; Text + Empty and       |
// |                         | Empty + Text give the text; otherwise numeric                     |
// | numeric a + b, a - b,   | Null if either is Null; Empty is Integer 0, Boolean Integer -1/0, |
// | a * b                   | Byte Integer; a Text operand is read as Real; Integer with Integer|
// |                         | gives Integer, or Real when the result leaves 32 bits; with any   |
// |                         | Real the result is Real; a result beyond the range of a Real fails|
// | a / b                   | Null if either is Null; both converted to integer (reals rounded  |
// |                         | half to even); b = 0 fails; quotient truncated toward zero;       |
// |                         | -2147483648 / -1 gives Real 2147483648                            |
// | a % b                   | a - (a / b) * b by the rules above (so 7.5 % 2 is Real -0.5)      |
// | -a                      | Null stays Null; Empty gives Integer 0; Integer, Boolean, Byte    |
// |                         | negate as Integer (-(-2147483648) is Real); Real negates; Text is |
// |                         | read as Real                                                      |
// | comparisons             | Null equals only Null and is below every other value; Text with   |
// |                         | Text by byte codes (case-sensitive); Text with Empty compares the |
// |                         | text with ""; otherwise both as numbers (a Text that is not a     |
// |                         | number fails)                                                     |
// | integer literal         | its leading digits; beyond 32 bits it is a Real                   |
// | real literal (has ".")  | its leading real number; beyond the range of a Real fails         |
//
// A failure throws VariantError; the interpreter reports it as a syntax error.
enum class VarType : std::uint8_t { Empty, Null, Integer, Real, Text, Boolean, Byte };

// Relational operators, numbered as the scanner codes them.
enum class RelOp : std::uint8_t {
    Less = 1,
    LessEqual = 2,
    Greater = 3,
    GreaterEqual = 4,
    Equal = 5,
    NotEqual = 6
};

class VariantError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Variant {
  public:
    Variant() = default;  // Empty
    Variant(std::int32_t value) : type_(VarType::Integer), int_(value) {}
    Variant(double value) : type_(VarType::Real), real_(value) {}
    Variant(bool value) : type_(VarType::Boolean), int_(value ? 1 : 0) {}
    Variant(std::string value) : type_(VarType::Text), text_(std::move(value)) {}
    Variant(const char* value) : type_(VarType::Text), text_(value) {}
    Variant(std::string_view value) : type_(VarType::Text), text_(value) {}

    static Variant Null();
    static Variant Byte(std::uint8_t value);

    VarType Type() const { return type_; }
    bool IsEmpty() const { return type_ == VarType::Empty; }
    bool IsNull() const { return type_ == VarType::Null; }
    // The length of a Text, 0 for every other kind.
    std::size_t TextSize() const { return type_ == VarType::Text ? text_.size() : 0; }

    // Conversions by the table above; they throw VariantError on failure.
    std::int32_t AsInteger() const;
    double AsReal() const;
    std::string AsText() const;
    bool AsBoolean() const;

    // Same kind and same value (for tests and callers; not the script's "==").
    bool operator==(const Variant& other) const;

    // A short form for diagnostics, e.g. Integer(3) or Text("a").
    std::string Describe() const;

  private:
    friend Variant Add(const Variant&, const Variant&);
    friend bool Compare(RelOp, const Variant&, const Variant&);

    VarType type_ = VarType::Empty;
    std::int32_t int_ = 0;  // Integer, Boolean (1/0) and Byte
    double real_ = 0.0;
    std::string text_;
};

Variant Add(const Variant& a, const Variant& b);
Variant Subtract(const Variant& a, const Variant& b);
Variant Multiply(const Variant& a, const Variant& b);
Variant IntDivide(const Variant& a, const Variant& b);
Variant Modulo(const Variant& a, const Variant& b);
Variant Negate(const Variant& a);
bool Compare(RelOp op, const Variant& a, const Variant& b);

// The pieces of the table that other code needs on their own.
bool TextToNumber(std::string_view text, double& out);
std::string RealToText(double value);
// A number token of the script: integer from its leading digits, or real when
// it holds a period.
Variant NumberLiteral(std::string_view token);

}  // namespace pw
