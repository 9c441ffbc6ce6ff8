#include "apps/cli/Commands.h"

#include "common/FloatOps.h"
#include "common/LocaleNumbers.h"
#include "common/RuntimeError.h"
#include "jump/Calibration.h"

#include <QMap>

#include <cstdio>
#include <optional>
#include <vector>

namespace cli {

namespace {

constexpr const char* kUsage = "Usage: talvoro-cli position --buoys XB3,YB3,XB4,YB4,XB6,YB6 "
                               "--upper AB3,AB4,AB6 --lower BB3,BB4,BB6 --angle W\n";

int usage(const QString& problem)
{
    std::fprintf(stderr, "talvoro-cli position: %s\n%s", qPrintable(problem), kUsage);
    return Usage;
}

// A comma-separated list of exactly `count` numbers with a decimal point.
std::optional<std::vector<double>> numbers(const QString& text, int count)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != count)
        return std::nullopt;
    std::vector<double> values;
    for (const QString& part : parts) {
        const auto value = common::tryParseFloat(part, QLatin1Char('.'));
        if (!value)
            return std::nullopt;
        values.push_back(*value);
    }
    return values;
}

QString general(float value)
{
    return common::formatGeneral(value, 15, QLatin1Char('.'));
}

} // namespace

int runPosition(const QStringList& args)
{
    static const QMap<QString, int> kCounts{
        {"--buoys", 6}, {"--upper", 3}, {"--lower", 3}, {"--angle", 1}};
    QMap<QString, std::vector<double>> given;
    for (int i = 0; i < args.size(); i += 2) {
        const QString& option = args[i];
        if (!kCounts.contains(option))
            return usage(QStringLiteral("unknown option '%1'").arg(option));
        if (i + 1 >= args.size())
            return usage(QStringLiteral("%1 needs a value").arg(option));
        const auto values = numbers(args[i + 1], kCounts[option]);
        if (!values)
            return usage(
                QStringLiteral("%1 takes %2 numbers with a decimal point, separated by commas")
                    .arg(option)
                    .arg(kCounts[option]));
        given[option] = *values;
    }
    for (auto it = kCounts.keyBegin(); it != kCounts.keyEnd(); ++it) {
        if (!given.contains(*it))
            return usage(QStringLiteral("%1 is missing").arg(*it));
    }

    try {
        namespace fp = common::fp;
        const auto& b = given["--buoys"];
        const auto& upper = given["--upper"];
        const auto& lower = given["--lower"];
        const auto cameras = jump::calibrateCameras(
            {fp::store(b[0]), fp::store(b[1])}, {fp::store(b[2]), fp::store(b[3])},
            {fp::store(b[4]), fp::store(b[5])},
            {fp::store(upper[0]), fp::store(upper[1]), fp::store(upper[2])},
            {fp::store(lower[0]), fp::store(lower[1]), fp::store(lower[2])},
            fp::store(given["--angle"][0]));
        std::printf("Camera A: %s %s\n", qPrintable(general(cameras.cameraA.x)),
                    qPrintable(general(cameras.cameraA.y)));
        std::printf("Camera B: %s %s\n", qPrintable(general(cameras.cameraB.x)),
                    qPrintable(general(cameras.cameraB.y)));
    } catch (const common::RuntimeError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return Failed;
    }
    return Ok;
}

} // namespace cli
