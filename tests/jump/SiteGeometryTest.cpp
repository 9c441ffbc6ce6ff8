/*
 * Checks that jump::takeOver parses the site texts into SiteGeometry using the current locale's
 * decimal separator. When a text fails to parse, takeOver throws common::RuntimeError; the fields
 * before it hold new values and the rest keep what they held.
 */
#include "jump/values/SiteGeometry.h"
#include "common/LocaleNumbers.h"
#include "common/RuntimeError.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

namespace {

using jump::kSiteFields;
using jump::SiteGeometry;

// Collects each field's defaultText in kSiteFields order, the order takeOver reads them in.
std::array<QString, kSiteFields.size()> defaultTexts()
{
    std::array<QString, kSiteFields.size()> texts;
    for (std::size_t i = 0; i < kSiteFields.size(); ++i)
        texts[i] = QLatin1String(kSiteFields[i].defaultText);
    return texts;
}

TEST(SiteGeometry, DefaultTextsTakeOverUnderACommaLocale)
{
    testing_support::ScopedLocale german("de_DE");
    SiteGeometry site;
    jump::takeOver(site, defaultTexts());
    EXPECT_EQ(site.XCA, 66.6f);
    EXPECT_EQ(site.YCA, 40);
    EXPECT_EQ(site.XB4, 40);
    EXPECT_EQ(site.XB6, 70);
    EXPECT_EQ(site.YB6, 0);
}

// A text that does not parse stops the take-over at its field: the fields before it are
// taken over, it and the rest keep what they held.
TEST(SiteGeometry, FailingTextStopsTheTakeOverAtItsField)
{
    struct Case {
        const char* locale;
        std::size_t failing;
        const char* text;
    };
    // These are the values expected after taking over the defaults, by field. Field 0, 66.6, is
    // written with the locale's separator.
    const float taken[] = {66.6f, 40, 40, 40, 40, 0, 40, 0, 70, 0};
    constexpr float kOld = -7;
    // "40.5" fails at field 4 under a comma locale and "66,6" fails at field 0 under a point
    // locale. "x" fails at the last field, and an empty text fails at field 7.
    for (const Case& c : {Case{"de_DE", 4, "40.5"}, Case{"en_US", 0, "66,6"}, Case{"de_DE", 9, "x"},
                          Case{"en_US", 7, ""}}) {
        SCOPED_TRACE(c.text);
        testing_support::ScopedLocale locale(c.locale);
        auto texts = defaultTexts();
        // Field 0 is rewritten with the current separator so it parses in either locale; the
        // field-0 case overwrites it on the next line.
        texts[0] = QString("66") + common::decimalSeparator() + "6";
        texts[c.failing] = QString::fromLatin1(c.text);
        SiteGeometry site;
        // Every field is preset to -7, so a field the take-over never reached is visible.
        for (const auto& field : kSiteFields)
            site.*field.value = kOld;
        try {
            jump::takeOver(site, texts);
            FAIL() << "take-over accepted the text";
        } catch (const common::RuntimeError& error) {
            EXPECT_EQ(error.text(), common::msg::invalidFloat(QString::fromLatin1(c.text)));
        }
        for (std::size_t i = 0; i < kSiteFields.size(); ++i)
            EXPECT_EQ(site.*kSiteFields[i].value, i < c.failing ? taken[i] : kOld) << i;
    }
}

} // namespace
