/*
 * Pins how numbers become text and text becomes numbers. formatGeneral and formatFixed take the
 * decimal separator as an argument. parseFloat and parseInt throw RuntimeError with their
 * messages, while tryParseFloat and tryParseInt return an empty optional instead. The fp helpers
 * turn a division by zero or an invalid operation into a RuntimeError.
 */
#include "common/LocaleNumbers.h"
#include "common/FloatOps.h"
#include "common/RuntimeError.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace common;

TEST(FormatGeneral, MatchesTheRuntimesGeneralFormat)
{
    struct Case {
        double value;
        const char* point;
    };
    // Floats widened to double show their binary error at 15 significant digits. 1e15 needs 16
    // digits and turns into exponent form, while 123456789012345 stays plain. 0.0001 is plain, but
    // 0.00001 is written as 1E-5.
    const Case cases[] = {
        {0, "0"},
        {55.3, "55.3"},
        {double(66.6f), "66.5999984741211"},
        {double(0.35f), "0.349999994039536"},
        {-5.1, "-5.1"},
        {1e15, "1E15"},
        {123456789012345.0, "123456789012345"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {1.5e-7, "1.5E-7"},
        {720, "720"},
        {1.0 / 3.0, "0.333333333333333"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatGeneral(c.value, 15, '.'), QString::fromLatin1(c.point)) << c.point;
    EXPECT_EQ(formatGeneral(double(66.6f), 15, ','), QStringLiteral("66,5999984741211"));
}

TEST(FormatFixed, RoundsAndDropsTheSignOfZero)
{
    EXPECT_EQ(formatFixed(45.26, 1, '.'), QStringLiteral("45.3"));
    // -0.04 rounds to zero at one decimal and is written without a minus sign.
    EXPECT_EQ(formatFixed(-0.04, 1, ','), QStringLiteral("0,0"));
    EXPECT_EQ(formatFixed(55.034, 2, ','), QStringLiteral("55,03"));
    EXPECT_EQ(formatFixed(-5.1, 3, '.'), QStringLiteral("-5.100"));
}

TEST(ParseFloat, IsStrictAboutTheLocaleSeparator)
{
    {
        testing_support::ScopedLocale german("de_DE");
        EXPECT_EQ(decimalSeparator(), QChar(','));
        // Under de_DE, spaces around the number and an exponent after the comma part are accepted,
        // but a point is rejected.
        EXPECT_FLOAT_EQ(parseFloat("66,6"), 66.6f);
        EXPECT_EQ(parseFloat(" -3 "), -3.0);
        EXPECT_EQ(parseFloat("1,5E2"), 150.0);
        try {
            parseFloat("66.6");
            FAIL() << "a point must not parse under a comma locale";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.text(), QStringLiteral("'66.6' ist kein gültiger Gleitkommawert"));
        }
    }
    testing_support::ScopedLocale english("en_US");
    EXPECT_EQ(parseFloat("66.5"), 66.5);
    // Under en_US a comma fails too, as do an exponent without digits, a doubled sign, two points
    // and a lone separator.
    for (const char* bad : {"", " ", "66,6", "1e", "abc", "--1", "1.2.3", ","})
        EXPECT_FALSE(tryParseFloat(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(ParseInt, AcceptsOnlyWholeNumbersInRange)
{
    EXPECT_EQ(parseInt("42"), 42);
    EXPECT_EQ(parseInt(" -7"), -7);
    // 2147483647, the largest int, parses, while 2147483648 fails. A leading space is accepted but
    // a trailing one is not.
    EXPECT_EQ(parseInt("2147483647"), 2147483647);
    for (const char* bad : {"", "7 ", "4.5", "2147483648", "x", "-"})
        EXPECT_FALSE(tryParseInt(QString::fromLatin1(bad)).has_value()) << bad;
    try {
        parseInt("-");
        FAIL();
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("'-' ist kein gültiger Integerwert"));
    }
}

TEST(FloatOps, FailLikeTheFpuTraps)
{
    // Returns the text of the RuntimeError the call throws, or an empty string when it throws
    // none, so a missing throw shows up as a mismatch.
    auto message = [](auto&& f) {
        try {
            f();
        } catch (const RuntimeError& e) {
            return e.text();
        }
        return QString();
    };
    const QString div0 = QStringLiteral("Gleitkommadivision durch Null");
    const QString invalid = QStringLiteral("Ungültige Gleitkommaoperation");
    // 1/0 is a division by zero but 0/0 an invalid operation. acos and asin just outside [-1, 1],
    // the root of a tiny negative and storing NaN are all invalid.
    EXPECT_EQ(message([] { fp::divide(1, 0); }), div0);
    EXPECT_EQ(message([] { fp::divide(0, 0); }), invalid);
    EXPECT_EQ(message([] { fp::acos(1.0000001); }), invalid);
    EXPECT_EQ(message([] { fp::asin(-1.5); }), invalid);
    EXPECT_EQ(message([] { fp::sqrt(-1e-9); }), invalid);
    EXPECT_EQ(message([] { fp::store(NAN); }), invalid);
    EXPECT_DOUBLE_EQ(fp::acos(-1), M_PI);
    EXPECT_EQ(fp::store(0.1), 0.1f);
}
