// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/script/variant.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace pw {

namespace {

// Converts, combines, compares and prints the script's values. Arithmetic settles Null first and
// hands it back, then folds the other kinds into a 64-bit integer or a double, and brings an
// integer result back to 32 bits or turns it into a Real. The As... conversions instead fail on
// Null. Texts become numbers through TextToNumber, and Reals become text through RealToText.
// Failures leave as a VariantError thrown by Fail, except in TextToNumber, which returns false so
// that its callers can choose the message.
constexpr std::int64_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Being marked noreturn lets the switch cases below end in a call to this without a break or
// return.
[[noreturn]] void Fail(const char* what) {
    throw VariantError(what);
}

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Because floor goes downwards,
// negatives need no case of their own: -2.5 starts at -3 with a difference of 0.5, and as -3 is
// odd it becomes -2.
double RoundHalfEven(double x) {
    double r = std::floor(x);
    double diff = x - r;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
    return r;
}

std::int32_t RealToInteger(double x) {
    // NaN has to be caught here: both range comparisons below are false for it, and the cast would
    // then be undefined.
    if (!std::isfinite(x)) Fail("could not convert a real to an integer");
    double r = RoundHalfEven(x);
    // The range is tested after rounding, so 2147483647.4 still fits, while 2147483647.5 rounds up
    // to 2147483648 and fails.
    if (r < static_cast<double>(kIntMin) || r > static_cast<double>(kIntMax)) {
        Fail("integer overflow");
    }
    return static_cast<std::int32_t>(r);
}

// An integer result that leaves the 32-bit range becomes a Real instead of wrapping: 2147483647 +
// 1 gives the Real 2147483648.
Variant FromInt64(std::int64_t v) {
    if (v < kIntMin || v > kIntMax) return Variant(static_cast<double>(v));
    return Variant(static_cast<std::int32_t>(v));
}

// Finite operands can still give an infinite result, as 1e308 * 10 does; that ends in an error
// here and is not stored.
Variant CheckedReal(double v) {
    if (!std::isfinite(v)) Fail("floating point overflow");
    return Variant(v);
}

// An operand of + - * and negation, after the kinds have been folded.
struct Number {
    // Tells which of the two fields below holds the value; the other stays zero.
    bool isReal = false;
    std::int64_t i = 0;
    double r = 0.0;
    double AsDouble() const { return isReal ? r : static_cast<double>(i); }
};

// A Text becomes a real even when it spells a whole number, so "2" + 1 is the Real 3, not an
// Integer. Null must be filtered out before the call, since AsInteger fails on it.
Number ToNumber(const Variant& v) {
    Number n;
    switch (v.Type()) {
        case VarType::Real:
        case VarType::Text:
            n.isReal = true;
            n.r = v.AsReal();
            break;
        default:
            n.i = v.AsInteger();  // Empty, Integer, Boolean, Byte never fail here
            break;
    }
    return n;
}

enum class ArithOp { Add, Subtract, Multiply };

Variant Arith(ArithOp op, const Variant& a, const Variant& b) {
    if (a.IsNull() || b.IsNull()) return Variant::Null();
    Number x = ToNumber(a);
    Number y = ToNumber(b);
    // One real operand is enough to make the whole operation real.
    if (x.isReal || y.isReal) {
        double p = x.AsDouble();
        double q = y.AsDouble();
        switch (op) {
            case ArithOp::Add:
                return CheckedReal(p + q);
            case ArithOp::Subtract:
                return CheckedReal(p - q);
            case ArithOp::Multiply:
                return CheckedReal(p * q);
        }
    }
    // Both operands come from 32-bit values, so 64 bits hold every result; the largest product is
    // 2^62.
    switch (op) {
        case ArithOp::Add:
            return FromInt64(x.i + y.i);
        case ArithOp::Subtract:
            return FromInt64(x.i - y.i);
        case ArithOp::Multiply:
            return FromInt64(x.i * y.i);
    }
    return Variant();
}

}  // namespace

Variant Variant::Null() {
    Variant v;
    v.type_ = VarType::Null;
    return v;
}

Variant Variant::Byte(std::uint8_t value) {
    Variant v;
    v.type_ = VarType::Byte;
    v.int_ = value;
    return v;
}

std::int32_t Variant::AsInteger() const {
    switch (type_) {
        case VarType::Empty:
            return 0;
        case VarType::Null:
            Fail("could not convert Null to an integer");
        case VarType::Integer:
        case VarType::Byte:
            return int_;
        case VarType::Boolean:
            // True counts as -1 in arithmetic, so True + 1 gives 0. AsReal keeps to the same rule.
            return int_ ? -1 : 0;
        case VarType::Real:
            return RealToInteger(real_);
        case VarType::Text: {
            double d = 0;
            if (!TextToNumber(text_, d)) Fail("could not convert a text to an integer");
            // A text takes the same rounding and range check as a Real: "2.5" gives 2.
            return RealToInteger(d);
        }
    }
    return 0;
}

double Variant::AsReal() const {
    switch (type_) {
        case VarType::Empty:
            return 0.0;
        case VarType::Null:
            Fail("could not convert Null to a real");
        case VarType::Integer:
        case VarType::Byte:
            return int_;
        case VarType::Boolean:
            return int_ ? -1.0 : 0.0;
        case VarType::Real:
            return real_;
        case VarType::Text: {
            double d = 0;
            if (!TextToNumber(text_, d)) Fail("could not convert a text to a real");
            return d;
        }
    }
    return 0.0;
}

std::string Variant::AsText() const {
    switch (type_) {
        case VarType::Empty:
            return std::string();
        case VarType::Null:
            Fail("could not convert Null to a text");
        case VarType::Integer:
        case VarType::Byte:
            return std::to_string(int_);
        case VarType::Boolean:
            return int_ ? "True" : "False";
        case VarType::Real:
            // Only 15 significant digits survive, so the sum of 0.1 and 0.2 becomes "0.3", and
            // reading the text back may give a slightly different Real.
            return RealToText(real_);
        case VarType::Text:
            return text_;
    }
    return std::string();
}

bool Variant::AsBoolean() const {
    switch (type_) {
        case VarType::Empty:
            return false;
        case VarType::Null:
            Fail("could not convert Null to a boolean");
        case VarType::Integer:
        case VarType::Byte:
        case VarType::Boolean:
            return int_ != 0;
        case VarType::Real:
            return real_ != 0.0;
        case VarType::Text: {
            double d = 0;
            // Numbers are tried before the two words, so "0" is false and "0.5" is true.
            // TextToNumber trims blanks but the word test does not: " 1" converts, " true" fails.
            if (TextToNumber(text_, d)) return d != 0.0;
            std::string lower;
            for (char c : text_) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
            if (lower == "true") return true;
            if (lower == "false") return false;
            Fail("could not convert a text to a boolean");
        }
    }
    return false;
}

// Strict equality: the kinds must match, so Integer 1 and Real 1 differ here although Compare
// finds them equal. Two Nulls are equal.
bool Variant::operator==(const Variant& other) const {
    if (type_ != other.type_) return false;
    switch (type_) {
        case VarType::Empty:
        case VarType::Null:
            return true;
        case VarType::Real:
            return real_ == other.real_;
        case VarType::Text:
            return text_ == other.text_;
        default:
            // Integer, Boolean and Byte share the int_ field.
            return int_ == other.int_;
    }
}

std::string Variant::Describe() const {
    switch (type_) {
        case VarType::Empty:
            return "Empty";
        case VarType::Null:
            return "Null";
        case VarType::Integer:
            return "Integer(" + std::to_string(int_) + ")";
        case VarType::Byte:
            return "Byte(" + std::to_string(int_) + ")";
        case VarType::Boolean:
            return int_ ? "Boolean(true)" : "Boolean(false)";
        case VarType::Real: {
            char buf[40];
            // 17 significant digits tell any two doubles apart, unlike the shorter form of
            // RealToText. The longest result, with sign and a three-digit exponent, fits the
            // buffer.
            std::snprintf(buf, sizeof buf, "Real(%.17g)", real_);
            return buf;
        }
        case VarType::Text:
            return "Text(\"" + text_ + "\")";
    }
    return "?";
}

// Joins only when both sides are Text: "2" + "3" is "23", but "2" + 3 goes on to Arith and gives
// the Real 5.
Variant Add(const Variant& a, const Variant& b) {
    if (a.IsNull() || b.IsNull()) return Variant::Null();
    bool aText = a.type_ == VarType::Text;
    bool bText = b.type_ == VarType::Text;
    if (aText && bText) return Variant(a.text_ + b.text_);
    // Empty beside a Text acts as an empty text. Without these two lines "abc" + Empty would reach
    // Arith and fail to convert.
    if (aText && b.IsEmpty()) return a;
    if (bText && a.IsEmpty()) return b;
    return Arith(ArithOp::Add, a, b);
}

Variant Subtract(const Variant& a, const Variant& b) {
    return Arith(ArithOp::Subtract, a, b);
}

Variant Multiply(const Variant& a, const Variant& b) {
    return Arith(ArithOp::Multiply, a, b);
}

// Both operands are rounded to integers first and the quotient is cut towards zero: 7.5 by 2
// becomes 8 / 2 = 4, and -7 by 2 gives -3. Null is answered before the zero test, so Null divided
// by 0 is Null.
Variant IntDivide(const Variant& a, const Variant& b) {
    if (a.IsNull() || b.IsNull()) return Variant::Null();
    std::int64_t x = a.AsInteger();
    std::int64_t y = b.AsInteger();
    if (y == 0) Fail("division by zero");
    // Dividing in 64 bits matters for -2147483648 by -1: the quotient does not fit 32 bits and
    // comes back as a Real.
    return FromInt64(x / y);
}

Variant Modulo(const Variant& a, const Variant& b) {
    if (a.IsNull() || b.IsNull()) return Variant::Null();
    // The quotient comes from rounded operands, the rest from the originals: -7 and 3 give -7 -
    // (-2 * 3) = -1, and 7.5 and 2 give 7.5 - 4 * 2 = -0.5. A zero divisor fails inside IntDivide.
    return Subtract(a, Multiply(IntDivide(a, b), b));
}

Variant Negate(const Variant& a) {
    switch (a.Type()) {
        case VarType::Null:
            return a;
        case VarType::Real:
        case VarType::Text:
            return Variant(-a.AsReal());
        default:
            // Widened before the sign changes, because -2147483648 has no 32-bit counterpart; its
            // negation becomes a Real.
            return FromInt64(-static_cast<std::int64_t>(a.AsInteger()));
    }
}

// Reduces the pair to a three-way result c, negative, zero or positive, which the operator then
// reads.
bool Compare(RelOp op, const Variant& a, const Variant& b) {
    int c = 0;
    bool aText = a.type_ == VarType::Text;
    bool bText = b.type_ == VarType::Text;
    if (a.IsNull() || b.IsNull()) {
        // Null sorts below everything else and equals another Null: Null against 5 gives 0 - 1 =
        // -1.
        c = (a.IsNull() ? 0 : 1) - (b.IsNull() ? 0 : 1);
    } else if ((aText || a.IsEmpty()) && (bText || b.IsEmpty()) && (aText || bText)) {
        const std::string empty;
        const std::string& x = aText ? a.text_ : empty;
        const std::string& y = bText ? b.text_ : empty;
        // Texts compare byte by byte, so "10" is less than "9" and capitals sort before small
        // letters.
        c = x.compare(y);
    } else {
        // Any other pair compares as numbers: "10" against the Integer 9 is greater. A text that
        // is not a number throws here. Two Empties also arrive here and are equal as 0.
        double x = a.AsReal();
        double y = b.AsReal();
        c = x < y ? -1 : (x > y ? 1 : 0);
    }
    switch (op) {
        case RelOp::Less:
            return c < 0;
        case RelOp::LessEqual:
            return c <= 0;
        case RelOp::Greater:
            return c > 0;
        case RelOp::GreaterEqual:
            return c >= 0;
        case RelOp::Equal:
            return c == 0;
        case RelOp::NotEqual:
            return c != 0;
    }
    return false;
}

// Checks the form by hand and copies the accepted characters into `clean`, because from_chars
// takes neither a leading plus nor commas: " +1,234.5 " is parsed as "1234.5". On failure `out` is
// left untouched.
bool TextToNumber(std::string_view text, double& out) {
    std::size_t i = 0;
    std::size_t n = text.size();
    while (i < n && IsBlank(text[i])) ++i;
    while (n > i && IsBlank(text[n - 1])) --n;
    std::string clean;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') clean += '-';
        ++i;
    }
    bool digits = false;
    // A comma is dropped only between two digits, and group lengths are not checked: "1,2" reads
    // as 12. In "1," the comma is left over and the text is refused at the end.
    while (i < n) {
        char c = text[i];
        if (IsDigit(c)) {
            clean += c;
            digits = true;
        } else if (c == ',' && digits && i + 1 < n && IsDigit(text[i + 1])) {
            // thousands separator
        } else {
            break;
        }
        ++i;
    }
    if (i < n && text[i] == '.') {
        clean += '.';
        ++i;
        while (i < n && IsDigit(text[i])) {
            clean += text[i++];
            digits = true;
        }
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "." and "-" do not.
    if (!digits) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        clean += 'e';
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) clean += text[i++];
        // An exponent mark needs digits after it, so "1e" and "1e+" are refused.
        if (i >= n || !IsDigit(text[i])) return false;
        while (i < n && IsDigit(text[i])) clean += text[i++];
    }
    if (i != n) return false;
    double d = 0;
    auto [end, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), d);
    // A well-formed number can still be out of range for a double, as "1e999" is.
    if (ec != std::errc() || end != clean.data() + clean.size() || !std::isfinite(d)) return false;
    out = d;
    return true;
}

std::string RealToText(double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    // Catches negative zero too, which would otherwise print with a minus sign.
    if (value == 0.0) return "0";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", value);  // [-]d.dddddddddddddde[+-]x: 15 digits
    const char* p = buf;
    const bool negative = *p == '-';
    if (negative) ++p;
    std::string digits(1, p[0]);
    const char* e = std::strchr(p, 'e');
    // Skips the decimal point at p[1]: 1234.5 is printed as 1.23450000000000e+03, which leaves the
    // digits "12345", once trimmed, and exponent 3.
    digits.append(p + 2, e);
    // Read from the printed form, so a carry from rounding is already counted: 999999999999999.875
    // prints with exponent 15 and comes out as "1E15".
    const int exponent = std::atoi(e + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string result;
    if (negative) result.push_back('-');
    // Exponents from -5 to 14 are written plainly, the rest in E form: 1e14 is "100000000000000",
    // 1.5e-6 is "1.5E-6".
    if (exponent >= 15 || exponent < -5) {
        result.push_back(digits[0]);
        if (digits.size() > 1) {
            result.push_back('.');
            result.append(digits, 1, std::string::npos);
        }
        result.push_back('E');
        result.append(std::to_string(exponent));
    } else if (exponent >= 0) {
        const std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= intDigits) {
            result.append(digits);
            // Puts back the zeros trimmed above or implied by the exponent: 100 has the single
            // digit "1" and three integer places, so two zeros follow.
            result.append(intDigits - digits.size(), '0');
        } else {
            result.append(digits, 0, intDigits);
            result.push_back('.');
            result.append(digits, intDigits, std::string::npos);
        }
    } else {
        result.append("0.");
        // For 0.00012 the exponent is -4, which gives three zeros before the digits "12".
        result.append(static_cast<std::size_t>(-exponent - 1), '0');
        result.append(digits);
    }
    return result;
}

// A point makes the literal a Real, even in "2.0"; without one it is an Integer as long as it
// fits. Characters after the readable part are ignored, so "12ab" gives 12.
Variant NumberLiteral(std::string_view token) {
    if (token.find('.') != std::string_view::npos) {
        double d = 0;
        auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), d);
        if (ec != std::errc() || !std::isfinite(d)) Fail("number out of range");
        (void)end;
        return Variant(d);
    }
    std::size_t n = 0;
    while (n < token.size() && IsDigit(token[n])) ++n;
    std::int64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) {
        v = v * 10 + (token[i] - '0');
        // Testing after each digit keeps v far below the 64-bit limit, however long the literal
        // is. The first value too large, 2147483648, makes the code read all the leading digits
        // again as a Real.
        if (v > kIntMax) {
            double d = 0;
            auto [end, ec] = std::from_chars(token.data(), token.data() + n, d);
            if (ec != std::errc() || !std::isfinite(d)) Fail("number out of range");
            (void)end;
            return Variant(d);
        }
    }
    return Variant(static_cast<std::int32_t>(v));
}

}  // namespace pw
