// Windows-1252: every byte reads as one character, and every character the
// code page has goes back to its byte.
#include "platform/text/windows_1252.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

namespace {

TEST(Windows1252, EveryByteIsOneCharacterAndBack)
{
    QByteArray all;
    // The first byte is 0, so a conversion that stopped at a NUL would return nothing.
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const QString text = text::from_windows_1252(all);
    // With one character for each byte, text[b] below is the character of byte b.
    ASSERT_EQ(text.size(), 256);
    // Bytes 0x80 to 0x9F are where the code page departs from Latin-1.
    const QString high = text.mid(0x80, 32);
    EXPECT_EQ(high, QStringLiteral("\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152"
                                   "\u008D\u017D\u008F\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122"
                                   "\u0161\u203A\u0153\u009D\u017E\u0178"));
    for (int b = 0; b < 256; ++b) {
        const char16_t c = text[b].unicode();
        if (b < 0x80 || b >= 0xA0)
            EXPECT_EQ(c, b) << "byte " << b;
        // These five read as the control character of the same number, but that character gives -1
        // on the way back.
        const bool undefined = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
        EXPECT_EQ(text::to_windows_1252(c), undefined ? -1 : b) << "byte " << b;
    }
    for (const char16_t c : {u'\u0101', u'\u2603', u'\u0100', u'\uFFFD'})
        EXPECT_EQ(text::to_windows_1252(c), -1) << int(c);
}

}  // namespace
