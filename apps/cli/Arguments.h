#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace jump {
struct SiteGeometry;
}

namespace cli {

// Numbers on the command line always use a point, whatever the locale.
inline constexpr QChar kPoint = QLatin1Char('.');

// A command line that does not say what to do; reported with the command's usage.
class UsageError {
public:
    explicit UsageError(QString text) : text_(std::move(text)) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// "--name value" pairs, each of the `known` options at most once.
QMap<QString, QString> parseOptions(const QStringList& args, std::initializer_list<QString> known);

// The value of a required option.
const QString& required(const QMap<QString, QString>& options, const QString& option);

// Exactly `count` comma-separated values.
QStringList splitList(const QString& option, const QString& text, qsizetype count);

// A measuring value: a number with a point, within the range of a float.
float parseNumber(const QString& option, const QString& text);

// "--site XCA,YCA,XCB,YCB,XB3,YB3,XB6,YB6" into those fields of `site`.
void parseSite(jump::SiteGeometry& site, const QString& text);

// A line position: a whole pixel column 1..720 counted from the right edge.
float parsePixel(const QString& option, const QString& text);

// Prints the problem and the usage line on standard error; returns the usage status.
int reportUsage(const char* command, const UsageError& error, const char* synopsis);

} // namespace cli
