#pragma once

#include <QChar>
#include <QString>

#include <optional>

namespace common {

// Numbers as the users type and store them: the system locale's decimal separator,
// the general format with up to 15 significant digits, strict parsing.

QChar decimalSeparator(); // of the system locale

// General format: fixed notation while the integer part has at most `precision` digits
// and the value is not tiny, else scientific ("1E20", "1,5E-7"); trailing zeros dropped.
QString formatGeneral(double value, int precision = 15, QChar separator = decimalSeparator());

// Fixed notation with exactly `decimals` decimals, rounded to nearest.
QString formatFixed(double value, int decimals, QChar separator = decimalSeparator());

// A number text written with a decimal comma (a built-in default such as "66,6"), with the
// locale's separator instead, so the locale's parser reads it back.
QString withLocaleSeparator(QString commaText, QChar separator = decimalSeparator());

// Strict parsers; they throw RuntimeError with the runtime's conversion message.
double parseFloat(const QString& text, QChar separator = decimalSeparator());
int parseInt(const QString& text);

// The same without a message: nullopt where the text is no number.
std::optional<double> tryParseFloat(const QString& text, QChar separator = decimalSeparator());
std::optional<int> tryParseInt(const QString& text);

} // namespace common
