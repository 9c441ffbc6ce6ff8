#include "common/LocaleNumbers.h"

#include "common/RuntimeError.h"

#include <QLocale>
#include <QVarLengthArray>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <stdlib.h>

namespace common {

QChar decimalSeparator()
{
    // QLocale() is the system locale unless a test set another default.
    const QString sep = QLocale().decimalPoint();
    return sep.isEmpty() ? QChar('.') : sep.at(0);
}

namespace {

// Significant digits of |value| rounded to `precision` places, without trailing zeros,
// and the position of the decimal point relative to the first digit.
struct Digits {
    QString digits; // at least one digit, no trailing zeros (except a lone "0")
    int exponent;   // number of digits before the decimal point
};

Digits roundedDigits(double value, int precision)
{
    // to_chars, unlike printf, ignores the C library's locale.
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer - 1, std::fabs(value),
                                   std::chars_format::scientific, precision - 1)
                         .ptr;
    *end = '\0';
    // buffer: d.ddddde[+-]xx
    QString mantissa;
    const char* p = buffer;
    for (; *p && *p != 'e'; ++p) {
        if (*p != '.')
            mantissa += QLatin1Char(*p);
    }
    const int exp10 = std::atoi(p + 1);
    while (mantissa.size() > 1 && mantissa.endsWith(QLatin1Char('0')))
        mantissa.chop(1);
    if (mantissa == QLatin1String("0"))
        return {mantissa, 1};
    return {mantissa, exp10 + 1};
}

} // namespace

QString formatGeneral(double value, int precision, QChar separator)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0");

    const Digits d = roundedDigits(value, precision);
    QString out = value < 0 ? QStringLiteral("-") : QString();
    if (d.exponent > precision || d.exponent < -3) {
        out += d.digits.at(0);
        if (d.digits.size() > 1)
            out += separator + d.digits.mid(1);
        out += QLatin1Char('E') + QString::number(d.exponent - 1);
        return out;
    }
    if (d.exponent <= 0) {
        out += QLatin1Char('0') + QString(separator) + QString(-d.exponent, QLatin1Char('0')) +
               d.digits;
        return out;
    }
    if (d.digits.size() <= d.exponent) {
        out += d.digits + QString(d.exponent - d.digits.size(), QLatin1Char('0'));
        return out;
    }
    out += d.digits.left(d.exponent) + separator + d.digits.mid(d.exponent);
    return out;
}

QString formatFixed(double value, int decimals, QChar separator)
{
    QString text = QString::number(value, 'f', decimals);
    if (separator != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), separator);
    // "-0.0" reads as a negative zero; the runtime writes it without the sign.
    bool allZero = true;
    for (QChar c : text) {
        if (c.isDigit() && c != QLatin1Char('0'))
            allZero = false;
    }
    if (allZero && text.startsWith(QLatin1Char('-')))
        text.remove(0, 1);
    return text;
}

QString withLocaleSeparator(QString commaText, QChar separator)
{
    return commaText.replace(QLatin1Char(','), separator);
}

std::optional<double> tryParseFloat(const QString& text, QChar separator)
{
    // Scanned in place into a small buffer: the top ten parses thousands of texts per jump.
    qsizetype i = 0;
    qsizetype n = text.size();
    while (i < n && text[i].isSpace())
        ++i;
    while (n > i && text[n - 1].isSpace())
        --n;
    const auto isAsciiDigit = [&text](qsizetype at) {
        return text[at].unicode() >= '0' && text[at].unicode() <= '9';
    };
    QVarLengthArray<char, 64> ascii;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ascii.append(char(text[i++].unicode()));
    int mantissaDigits = 0;
    while (i < n && isAsciiDigit(i)) {
        ascii.append(char(text[i++].unicode()));
        ++mantissaDigits;
    }
    if (i < n && text[i] == separator) {
        ascii.append('.');
        ++i;
        while (i < n && isAsciiDigit(i)) {
            ascii.append(char(text[i++].unicode()));
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ascii.append('e');
        ++i;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            ascii.append(char(text[i++].unicode()));
        int expDigits = 0;
        while (i < n && isAsciiDigit(i)) {
            ascii.append(char(text[i++].unicode()));
            ++expDigits;
        }
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    ascii.append('\0');
    // Qt sets the C library's locale from the system's, and a German one reads "45.3" as 45.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    const double value = strtod_l(ascii.constData(), nullptr, cLocale);
    if (std::isinf(value))
        return std::nullopt;
    return value;
}

double parseFloat(const QString& text, QChar separator)
{
    if (auto v = tryParseFloat(text, separator))
        return *v;
    throw RuntimeError(msg::invalidFloat(text));
}

std::optional<int> tryParseInt(const QString& text)
{
    // Leading blanks are allowed, trailing ones are not, as in the runtime.
    int i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    const QString t = text.mid(i);
    if (t.isEmpty())
        return std::nullopt;
    int pos = 0;
    bool negative = false;
    if (t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-')) {
        negative = t[0] == QLatin1Char('-');
        pos = 1;
    }
    if (pos >= t.size())
        return std::nullopt;
    long long value = 0;
    for (; pos < t.size(); ++pos) {
        const QChar c = t[pos];
        if (!c.isDigit() || c.unicode() >= 128)
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(value);
}

int parseInt(const QString& text)
{
    if (auto v = tryParseInt(text))
        return *v;
    throw RuntimeError(msg::invalidInteger(text));
}

} // namespace common
