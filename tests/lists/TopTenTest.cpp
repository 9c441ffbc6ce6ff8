/*
 * Tests lists::top10, which ranks jumpers by their stored best distance and returns up to ten
 * lines of rank, distance and name. Each case sets a locale, turns its rows into jump::Standing
 * values through JumpDistance::fromStored, and compares the whole list. The case text says which
 * rule is checked.
 */
#include "lists/TopTen.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

namespace {

// What the ranking reads of a jumper: the name and the stored best distance.
struct RankingRow {
    QString name;
    QString best;
};

struct TopTenCase {
    const char* what;
    const char* locale;
    std::vector<RankingRow> rows;
    QStringList expected;
};

// Jumper i gets 30+i, so J12 is best with 42,0 and J1 worst with 31,0; with 12 rows, J2 and J1
// fall beyond rank 10.
std::vector<RankingRow> numberedJumpers(int count)
{
    std::vector<RankingRow> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back({QStringLiteral("J%1").arg(i), QStringLiteral("%1,0").arg(30 + i)});
    return rows;
}

} // namespace

TEST(TopTen, RankPasses)
{
    // Rank and whole metres are each padded to two digits: 9,5 shows as 09,5m and rank 1 as #01.
    const TopTenCase cases[] = {
        {"equal best distances keep table order",
         "de_DE",
         {{"A", "47,2"}, {"B", "47,2"}, {"C", "45,0"}},
         {"#01  47,2m  A", "#02  47,2m  B", "#03  45,0m  C"}},
        {"a name is listed once, with its first row's distance",
         "de_DE",
         {{"Huber", "40,0"}, {"Huber", "45,0"}, {"Maier", "42,0"}},
         {"#01  42,0m  Maier", "#02  40,0m  Huber"}},
        {"names 0 to 10 never rank",
         "de_DE",
         {{"3", "60,0"}, {"0", "59,0"}, {"10", "58,0"}, {"A", "50,0"}},
         {"#01  50,0m  A"}},
        {"invalid jumps only: an empty list", "de_DE", {{"A", "0,0"}, {"B", "0,0"}}, {}},
        {"200 is the bound",
         "de_DE",
         {{"A", "200,5"}, {"B", "200,0"}, {"C", "199,9"}},
         {"#01  200,0m  B", "#02  199,9m  C"}},
        {"below 10 a leading 0, 0.1 and less not listed",
         "de_DE",
         {{"A", "9,5"}, {"B", "0,2"}, {"C", "0,1"}, {"D", "12,0"}},
         {"#01  12,0m  D", "#02  09,5m  A", "#03  00,2m  B"}},
        {"texts that do not parse never rank",
         "de_DE",
         {{"A", ""}, {"B", "45,3 T"}, {"C", "45.3"}, {"D", "30,0"}},
         {"#01  30,0m  D"}},
        {"a point locale", "en_US", {{"A", "45.3"}, {"B", "45,3"}}, {"#01  45.3m  A"}},
        {"the list stops at rank 10",
         "de_DE",
         numberedJumpers(12),
         {"#01  42,0m  J12", "#02  41,0m  J11", "#03  40,0m  J10", "#04  39,0m  J9",
          "#05  38,0m  J8", "#06  37,0m  J7", "#07  36,0m  J6", "#08  35,0m  J5", "#09  34,0m  J4",
          "#10  33,0m  J3"}},
    };
    for (const TopTenCase& c : cases) {
        // The locale is set per case because distances are parsed with its decimal separator:
        // under en_US "45,3" doesn't parse and isn't ranked.
        testing_support::ScopedLocale locale(c.locale);
        std::vector<jump::Standing> standings;
        for (const RankingRow& row : c.rows)
            standings.push_back({row.name, jump::JumpDistance::fromStored(row.best)});
        EXPECT_EQ(lists::top10(standings), c.expected) << c.what;
    }
}
