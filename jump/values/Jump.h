#pragma once

#include "common/LocaleNumbers.h"
#include "jump/values/LinePositions.h"
#include "jump/values/SiteGeometry.h"

#include <QString>

#include <array>
#include <optional>

namespace jump {

// The jumps a jumper has, counted from 1.
inline constexpr int kJumpCount = 5;

// A jump's distance as its "Weite" field holds it: empty while the jump is not made, the
// metres to one decimal with the locale's separator ("45,3"; "0,0" for an invalid jump) and
// " T" appended by each time fault. The text is kept as read, so that a row written back is
// byte for byte the row read, whatever program or locale wrote it.
class JumpDistance {
public:
    JumpDistance() = default;
    static JumpDistance measured(float metres);
    static JumpDistance invalid() { return measured(0); }
    static JumpDistance fromStored(const QString& text) { return JumpDistance(text); }

    bool isMade() const { return !text_.isEmpty(); }
    bool isInvalid() const { return metres() == 0.0; }
    bool hasTimeFault() const { return text_.endsWith(QLatin1String(" T")); }
    // The distance that counts: none while not made, after a time fault or for a text that
    // is no number under the locale's separator.
    std::optional<double> metres(QChar separator = common::decimalSeparator()) const
    {
        return common::tryParseFloat(text_, separator);
    }
    JumpDistance withTimeFault() const { return JumpDistance(text_ + QLatin1String(" T")); }

    const QString& text() const { return text_; }
    bool operator==(const JumpDistance&) const = default;

private:
    explicit JumpDistance(QString text) : text_(std::move(text)) {}

    QString text_;
};

// One jump with what it was measured with, as far as the row keeps it: buoy 4 is not
// stored, so its coordinates and lines keep their defaults. The landing point is absent
// while the row holds none.
struct Jump {
    JumpDistance distance;
    SiteGeometry site;
    LinePositions lines;
    std::optional<double> XF;
    std::optional<double> YF;
};

// A jumper's row: start number, name, country, the five jumps and the best distance as
// stored (WeiteMax).
struct Jumper {
    QString number;
    QString name;
    QString country;
    std::array<Jump, kJumpCount> jumps{};
    JumpDistance best;

    // Jumps count from 1.
    const Jump& jump(int n) const { return jumps[std::size_t(n - 1)]; }
};

// What the top ten reads of a jumper: the name and the best distance as stored.
struct Standing {
    QString name;
    JumpDistance best;
};

// The best counted distance among jumps 1 to 5: the highest-numbered of the largest values
// wins; a distance that does not count (not made, time fault) counts 0.
JumpDistance bestDistance(const std::array<JumpDistance, kJumpCount>& distances);

} // namespace jump
