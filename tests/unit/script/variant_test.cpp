// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/script/variant.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>

namespace pw {

// Pins down how a Variant converts, calculates, compares and reads number literals, with one table
// of rows per test. Each row pairs a deferred operation with its expected Variant or with a demand
// that it fails, and CheckRules runs the rows in order under their labels. Conversions and
// comparisons yield plain C++ values, so the rows wrap these in a Variant again and one row type
// serves each table. PrintTo gives googletest readable values in failure messages; it is found by
// argument-dependent lookup, so it has to stay in Variant's own namespace, outside the unnamed
// one.
void PrintTo(const Variant& v, std::ostream* os) {
    *os << v.Describe();
}

namespace {

// Static storage lets the captureless lambdas in the tables name this value directly; as a local
// of a test it would have to be captured.
const Variant kNull = Variant::Null();
// Has no positive counterpart in 32 bits, so negating it or dividing it by -1 has to leave the
// integers: both rows expect the real 2147483648.0.
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

// One row of the rules table in variant.h: an operation and its result, or
// std::nullopt when it must fail.
struct Rule {
    const char* what;
    // Deferred so that a failing operation throws inside the check in CheckRules and not while the
    // table is still being built.
    std::function<Variant()> operation;
    // An absent value means "must throw", which is not the same as Null. Null + 1 expects the
    // value kNull, while int(Null) expects std::nullopt.
    std::optional<Variant> expected;
};

void CheckRules(const std::vector<Rule>& rules) {
    for (const Rule& r : rules) {
        SCOPED_TRACE(r.what);
        // Asks whether a result is present, not whether it is truthy: rows expecting V(0) or
        // V(false) still take the comparing branch.
        if (r.expected) {
            // An operation that throws here leaves CheckRules, so googletest reports the exception
            // and the later rows of that table do not run. A mere mismatch is recorded and the
            // loop goes on.
            EXPECT_EQ(r.operation(), *r.expected);
        } else {
            // The exception type matters: a row also fails when its operation returns normally or
            // throws something other than VariantError.
            EXPECT_THROW(r.operation(), VariantError);
        }
    }
}

// Empty converts to 0, 0.0, "" or false, whereas Null fails in each of the four conversions. An
// empty text is not Empty: it fails as an integer and as a boolean. Integers round half to even,
// so 2.5 gives 2 and 3.5 gives 4, and a value outside 32 bits fails instead of wrapping.
TEST(VariantRules, Conversions) {
    using V = Variant;
    // Reals become text with up to 15 significant digits, which is why 2/3 ends in 7.
    // 123456789012345 has exactly 15 digits and stays plain, while 1e15 would need 16 and turns
    // into 1E15. In the other direction, commas may stand between digits but not first or last,
    // and the whole text must be a number: "12abc" fails.
    CheckRules({
        // to integer
        {"int(Empty)", [] { return V(V().AsInteger()); }, V(0)},
        {"int(true)", [] { return V(V(true).AsInteger()); }, V(-1)},
        {"int(Byte 200)", [] { return V(V::Byte(200).AsInteger()); }, V(200)},
        {"int(2.5) half to even", [] { return V(V(2.5).AsInteger()); }, V(2)},
        {"int(3.5) half to even", [] { return V(V(3.5).AsInteger()); }, V(4)},
        {"int(-2.5)", [] { return V(V(-2.5).AsInteger()); }, V(-2)},
        {"int(2.6)", [] { return V(V(2.6).AsInteger()); }, V(3)},
        {"int(\" 1,234 \")", [] { return V(V(" 1,234 ").AsInteger()); }, V(1234)},
        {"int(\"3.7\")", [] { return V(V("3.7").AsInteger()); }, V(4)},
        {"int(\"1e3\")", [] { return V(V("1e3").AsInteger()); }, V(1000)},
        {"int(\"-12\")", [] { return V(V("-12").AsInteger()); }, V(-12)},
        {"int(\"abc\")", [] { return V(V("abc").AsInteger()); }, std::nullopt},
        {"int(\"\")", [] { return V(V("").AsInteger()); }, std::nullopt},
        {"int(\"12abc\")", [] { return V(V("12abc").AsInteger()); }, std::nullopt},
        {"int(\"2147483648\")", [] { return V(V("2147483648").AsInteger()); }, std::nullopt},
        {"int(3e9)", [] { return V(V(3e9).AsInteger()); }, std::nullopt},
        {"int(Null)", [] { return V(kNull.AsInteger()); }, std::nullopt},
        // to real
        {"real(Empty)", [] { return V(V().AsReal()); }, V(0.0)},
        {"real(false)", [] { return V(V(false).AsReal()); }, V(0.0)},
        {"real(\"1,234.5\")", [] { return V(V("1,234.5").AsReal()); }, V(1234.5)},
        {"real(\"-.5\")", [] { return V(V("-.5").AsReal()); }, V(-0.5)},
        {"real(\"1,\")", [] { return V(V("1,").AsReal()); }, std::nullopt},
        {"real(\",1\")", [] { return V(V(",1").AsReal()); }, std::nullopt},
        {"real(\"1e\")", [] { return V(V("1e").AsReal()); }, std::nullopt},
        {"real(\"0x10\")", [] { return V(V("0x10").AsReal()); }, std::nullopt},
        {"real(\"1e999\")", [] { return V(V("1e999").AsReal()); }, std::nullopt},
        {"real(Null)", [] { return V(kNull.AsReal()); }, std::nullopt},
        // to text
        {"text(Empty)", [] { return V(V().AsText()); }, V("")},
        {"text(-5)", [] { return V(V(-5).AsText()); }, V("-5")},
        {"text(Byte 97)", [] { return V(V::Byte(97).AsText()); }, V("97")},
        {"text(true)", [] { return V(V(true).AsText()); }, V("True")},
        {"text(false)", [] { return V(V(false).AsText()); }, V("False")},
        {"text(3.0)", [] { return V(V(3.0).AsText()); }, V("3")},
        {"text(0.1)", [] { return V(V(0.1).AsText()); }, V("0.1")},
        {"text(-2.5)", [] { return V(V(-2.5).AsText()); }, V("-2.5")},
        {"text(1/3)", [] { return V(V(1.0 / 3).AsText()); }, V("0.333333333333333")},
        {"text(2/3)", [] { return V(V(2.0 / 3).AsText()); }, V("0.666666666666667")},
        {"text(123456789012345)", [] { return V(V(123456789012345.0).AsText()); },
         V("123456789012345")},
        {"text(1e15)", [] { return V(V(1e15).AsText()); }, V("1E15")},
        {"text(1e20)", [] { return V(V(1e20).AsText()); }, V("1E20")},
        {"text(0.00001)", [] { return V(V(0.00001).AsText()); }, V("0.00001")},
        {"text(1.5e-7)", [] { return V(V(1.5e-7).AsText()); }, V("1.5E-7")},
        {"text(Null)", [] { return V(kNull.AsText()); }, std::nullopt},
        // to boolean
        {"bool(Empty)", [] { return V(V().AsBoolean()); }, V(false)},
        {"bool(0)", [] { return V(V(0).AsBoolean()); }, V(false)},
        {"bool(-3)", [] { return V(V(-3).AsBoolean()); }, V(true)},
        {"bool(0.0)", [] { return V(V(0.0).AsBoolean()); }, V(false)},
        {"bool(\"0\")", [] { return V(V("0").AsBoolean()); }, V(false)},
        {"bool(\"2\")", [] { return V(V("2").AsBoolean()); }, V(true)},
        {"bool(\"TRUE\")", [] { return V(V("TRUE").AsBoolean()); }, V(true)},
        {"bool(\"false\")", [] { return V(V("false").AsBoolean()); }, V(false)},
        {"bool(\"yes\")", [] { return V(V("yes").AsBoolean()); }, std::nullopt},
        {"bool(\"\")", [] { return V(V("").AsBoolean()); }, std::nullopt},
        {"bool(Null)", [] { return V(kNull.AsBoolean()); }, std::nullopt},
    });
}

// Two texts are joined by Add, but a text beside a number is converted, so "5" + 1 gives the real
// 6.0. Null passes through before the other operand is judged: Null / 0 is Null, not a failure.
// Integer results that do not fit 32 bits become reals, as 65536 * 65536 does; a real that
// overflows fails.
TEST(VariantRules, Arithmetic) {
    using V = Variant;
    // IntDivide rounds its operands first and then cuts the quotient towards zero: 7.5 becomes 8
    // and gives 4, and a divisor of 0.4 becomes 0 and fails. The Modulo rows fit a - IntDivide(a,
    // b) * b with a left unrounded, hence 7.5 % 2 = 7.5 - 4 * 2 = -0.5. True counts as -1, so true
    // + 1 is 0.
    CheckRules({
        {"\"ab\" + \"cd\"", [] { return Add(V("ab"), V("cd")); }, V("abcd")},
        {"\"5\" + 1", [] { return Add(V("5"), V(1)); }, V(6.0)},
        {"1 + \"5\"", [] { return Add(V(1), V("5")); }, V(6.0)},
        {"\"x\" + 1", [] { return Add(V("x"), V(1)); }, std::nullopt},
        {"\"\" + 1", [] { return Add(V(""), V(1)); }, std::nullopt},
        {"Empty + \"a\"", [] { return Add(V(), V("a")); }, V("a")},
        {"\"a\" + Empty", [] { return Add(V("a"), V()); }, V("a")},
        {"Empty + Empty", [] { return Add(V(), V()); }, V(0)},
        {"Empty + 2", [] { return Add(V(), V(2)); }, V(2)},
        {"Null + 1", [] { return Add(kNull, V(1)); }, kNull},
        {"\"a\" + Null", [] { return Add(V("a"), kNull); }, kNull},
        {"true + 1", [] { return Add(V(true), V(1)); }, V(0)},
        {"Byte 97 + 1", [] { return Add(V::Byte(97), V(1)); }, V(98)},
        {"Byte + Byte", [] { return Add(V::Byte(200), V::Byte(100)); }, V(300)},
        {"1 + 1.5", [] { return Add(V(1), V(1.5)); }, V(2.5)},
        {"max + 1 overflows to real", [] { return Add(V(2147483647), V(1)); }, V(2147483648.0)},
        {"min - 1 overflows to real", [] { return Subtract(V(kIntMin), V(1)); }, V(-2147483649.0)},
        {"65536 * 65536", [] { return Multiply(V(65536), V(65536)); }, V(4294967296.0)},
        {"1e308 * 10 fails", [] { return Multiply(V(1e308), V(10)); }, std::nullopt},
        {"\"10\" - \"4\"", [] { return Subtract(V("10"), V("4")); }, V(6.0)},
        {"\"a\" * 2", [] { return Multiply(V("a"), V(2)); }, std::nullopt},
        {"7 / 2", [] { return IntDivide(V(7), V(2)); }, V(3)},
        {"-7 / 2", [] { return IntDivide(V(-7), V(2)); }, V(-3)},
        {"7 / -2", [] { return IntDivide(V(7), V(-2)); }, V(-3)},
        {"7.5 / 2 rounds 7.5 to 8", [] { return IntDivide(V(7.5), V(2)); }, V(4)},
        {"\"9\" / 2", [] { return IntDivide(V("9"), V(2)); }, V(4)},
        {"true / 1", [] { return IntDivide(V(true), V(1)); }, V(-1)},
        {"1 / 0", [] { return IntDivide(V(1), V(0)); }, std::nullopt},
        {"1 / 0.4 (rounds to 0)", [] { return IntDivide(V(1), V(0.4)); }, std::nullopt},
        {"Null / 0", [] { return IntDivide(kNull, V(0)); }, kNull},
        {"min / -1", [] { return IntDivide(V(kIntMin), V(-1)); }, V(2147483648.0)},
        {"7 % 2", [] { return Modulo(V(7), V(2)); }, V(1)},
        {"-7 % 2", [] { return Modulo(V(-7), V(2)); }, V(-1)},
        {"7.5 % 2", [] { return Modulo(V(7.5), V(2)); }, V(-0.5)},
        {"\"7\" % 2", [] { return Modulo(V("7"), V(2)); }, V(1.0)},
        {"1 % 0", [] { return Modulo(V(1), V(0)); }, std::nullopt},
        {"-5", [] { return Negate(V(5)); }, V(-5)},
        {"-Empty", [] { return Negate(V()); }, V(0)},
        {"-min", [] { return Negate(V(kIntMin)); }, V(2147483648.0)},
        {"-true", [] { return Negate(V(true)); }, V(1)},
        {"-Byte 3", [] { return Negate(V::Byte(3)); }, V(-3)},
        {"-1.5", [] { return Negate(V(1.5)); }, V(-1.5)},
        {"-\"2\"", [] { return Negate(V("2")); }, V(-2.0)},
        {"-\"a\"", [] { return Negate(V("a")); }, std::nullopt},
        {"-Null", [] { return Negate(kNull); }, kNull},
    });
}

// Unlike in arithmetic, Null gives a definite answer here: it equals itself and sorts below 0 and
// below "a". Two texts compare by unsigned byte codes, so "10" < "9" and byte 0xE9 (233) comes
// after "z" (122). A text beside a number is converted, and one that is no number throws instead
// of comparing unequal.
TEST(VariantRules, Comparisons) {
    using V = Variant;
    auto cmp = [](RelOp op, const V& a, const V& b) {
        // Captures by value because the returned lambda runs after cmp has returned, when its
        // parameter op no longer exists.
        return [=] { return V(Compare(op, a, b)); };
    };
    CheckRules({
        {"1 < 2", cmp(RelOp::Less, V(1), V(2)), V(true)},
        {"2 <= 2", cmp(RelOp::LessEqual, V(2), V(2)), V(true)},
        {"2 > 2", cmp(RelOp::Greater, V(2), V(2)), V(false)},
        {"3 >= 2", cmp(RelOp::GreaterEqual, V(3), V(2)), V(true)},
        {"1 == 1.0", cmp(RelOp::Equal, V(1), V(1.0)), V(true)},
        {"\"a\" < \"b\"", cmp(RelOp::Less, V("a"), V("b")), V(true)},
        {"\"B\" < \"a\" by codes", cmp(RelOp::Less, V("B"), V("a")), V(true)},
        {"\"a\" != \"A\"", cmp(RelOp::NotEqual, V("a"), V("A")), V(true)},
        {"\"10\" < \"9\" as texts", cmp(RelOp::Less, V("10"), V("9")), V(true)},
        {"\"\\xe9\" > \"z\" unsigned", cmp(RelOp::Greater, V("\xe9"), V("z")), V(true)},
        {"\"10\" == 10", cmp(RelOp::Equal, V("10"), V(10)), V(true)},
        {"\"x\" == 1 fails", cmp(RelOp::Equal, V("x"), V(1)), std::nullopt},
        {"\"\" == Empty", cmp(RelOp::Equal, V(""), V()), V(true)},
        {"\"a\" > Empty", cmp(RelOp::Greater, V("a"), V()), V(true)},
        {"Empty == 0", cmp(RelOp::Equal, V(), V(0)), V(true)},
        {"Null == Null", cmp(RelOp::Equal, kNull, kNull), V(true)},
        {"Null == 0", cmp(RelOp::Equal, kNull, V(0)), V(false)},
        {"Null < 0", cmp(RelOp::Less, kNull, V(0)), V(true)},
        {"\"a\" > Null", cmp(RelOp::Greater, V("a"), kNull), V(true)},
        {"true == -1", cmp(RelOp::Equal, V(true), V(-1)), V(true)},
        {"Byte 97 == 97", cmp(RelOp::Equal, V::Byte(97), V(97)), V(true)},
    });
}

// A literal is read from the front and the rest is ignored, so "12ab" gives 12 and "1.2.3" gives
// 1.2. An exponent counts only after a period: "1e5" stops at 1, while "1.5e3" gives 1500.0.
// Without a period the result is an integer if it fits 32 bits and a real from 2147483648 on.
TEST(VariantRules, NumberLiterals) {
    using V = Variant;
    CheckRules({
        {"12", [] { return NumberLiteral("12"); }, V(12)},
        {"12ab", [] { return NumberLiteral("12ab"); }, V(12)},
        {"1e5 has no period", [] { return NumberLiteral("1e5"); }, V(1)},
        {"3.25", [] { return NumberLiteral("3.25"); }, V(3.25)},
        {"1.5e3", [] { return NumberLiteral("1.5e3"); }, V(1500.0)},
        {"1.2.3", [] { return NumberLiteral("1.2.3"); }, V(1.2)},
        {"2147483647", [] { return NumberLiteral("2147483647"); }, V(2147483647)},
        {"2147483648", [] { return NumberLiteral("2147483648"); }, V(2147483648.0)},
        {"99999999999999999999", [] { return NumberLiteral("99999999999999999999"); }, V(1e20)},
        {"1.5e999", [] { return NumberLiteral("1.5e999"); }, std::nullopt},
    });
}

}  // namespace
}  // namespace pw
