/*
 * Tests textLines, which splits file bytes into lines at CR LF, LF or a lone CR, and importNumber,
 * which formats running numbers with at least two digits.
 */
#include "lists/TextLines.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(TextLines, EveryLineEndingAndTheLastLineWithoutOne)
{
    EXPECT_EQ(lists::textLines("Huber\r\nMaier\n\nM\xc3\xbcller\rSchmidt"),
              QStringList({"Huber", "Maier", "", QString::fromUtf8("Müller"), "Schmidt"}));
    EXPECT_EQ(lists::textLines("Huber\r\n"), QStringList({"Huber"}));
    EXPECT_EQ(lists::textLines("\r\n"), QStringList({""}));
    EXPECT_TRUE(lists::textLines("").isEmpty());
    // A byte that isn't valid UTF-8 still comes out as ü.
    EXPECT_EQ(lists::textLines("M\xfcller\n"), QStringList({QString::fromUtf8("Müller")}));
}

TEST(TextLines, ImportNumbers)
{
    EXPECT_EQ(lists::importNumber(1), "01");
    EXPECT_EQ(lists::importNumber(9), "09");
    EXPECT_EQ(lists::importNumber(10), "10");
    EXPECT_EQ(lists::importNumber(123), "123");
}
