// A text's length as the year file counts it, and cuts that never halve a
// character.
#include "platform/text/length.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

namespace {

const QString kSmile = QString::fromUtf8("\U0001F600");    // outside the Basic Multilingual Plane
const QString kRare = QString::fromUtf8("\U00020BB7");     // a CJK character beyond the plane too

TEST(TextLength, CountsCharactersAsTheFileDoes)
{
    struct Case {
        QString text;
        qsizetype characters;
    };
    const Case cases[] = {
        {QString(), 0},
        {QStringLiteral("Tauranga"), 8},
        {kSmile, 1},
        {QStringLiteral("NZ") + kSmile + QStringLiteral("abc"), 6},
        {kRare + kSmile, 2},
        {QStringLiteral("Ngāti"), 5},
        // A macron written as a letter and its mark is two characters to the file too.
        {QStringLiteral("Nga\u0304ti"), 6},
        // A half standing alone is stored as one character; two halves the wrong way round as two.
        {kSmile.left(1), 1},
        {QStringLiteral("a") + kSmile.right(1), 2},
        {kSmile.right(1) + kSmile.left(1), 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::length(c.text), c.characters) << c.text;
        EXPECT_TRUE(text::fits(c.text, c.characters)) << c.text;
        if (c.characters > 0)
            EXPECT_FALSE(text::fits(c.text, c.characters - 1)) << c.text;
    }
}

TEST(TextLength, LeftCutsWholeCharacters)
{
    const QString address = QStringLiteral("Tauranga 3110 NZ") + kSmile + QStringLiteral("abc");
    struct Case {
        QString text;
        qsizetype n;
        QString kept;
    };
    const Case cases[] = {
        {address, 20, address},
        {address, 30, address},
        {address, 19, address.chopped(1)},
        {address, 17, QStringLiteral("Tauranga 3110 NZ") + kSmile},
        {address, 16, QStringLiteral("Tauranga 3110 NZ")},
        {kSmile + kSmile, 1, kSmile},
        {kSmile + kRare + QStringLiteral("x"), 2, kSmile + kRare},
        {address, 0, QString()},
        {address, -3, QString()},
        {QString(), 5, QString()},
    };
    for (const Case& c : cases) {
        const QString kept = text::left(c.text, c.n);
        EXPECT_EQ(kept, c.kept) << c.text << " to " << c.n;
        EXPECT_LE(text::length(kept), std::max<qsizetype>(c.n, 0)) << c.text << " to " << c.n;
    }
}

}  // namespace
