// Thousands of mutated RTF texts (from the seeded templates, the
// LibreOffice fixtures and a few files of other programs, with a fixed seed) through the reader and writer:
// nothing may crash or hang, and whatever the reader makes of a text, the
// writer writes it so that it reads back to the same RTF. Build with
// CORVALE_ASAN to run it under AddressSanitizer.
#include "platform/richtext/richtext.h"
#include "store/seeded_templates.h"

#include <QFile>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <random>

namespace {

const QString kFuzzFixtures = QStringLiteral(CORVALE_TESTS_DIR "/platform/richtext/fixtures/");

QStringList corpus()
{
    QStringList out;
    for (const store::SeededTemplate& t : store::seeded_templates())
        out << t.details;
    for (const char* name : {"formatting", "tabs_bullets", "table_picture", "fields"}) {
        QFile f(kFuzzFixtures + QString::fromLatin1(name) + QStringLiteral(".rtf"));
        if (f.open(QIODevice::ReadOnly))
            out << QString::fromLatin1(f.readAll());
    }
    // Tabs as \u replacements, a blank before the font table, nested
    // tables with their fallback, footnotes, a Word table.
    for (const char* name : {"js-TX_RTF32_18.0.541.501", "js-issue_55", "pd-table_nested", "pd-footnote",
                             "js-calcium_score"}) {
        QFile f(QStringLiteral(CORVALE_SHARED_DIR "/fixtures/external/rtf/") + QString::fromLatin1(name) +
                QStringLiteral(".rtf"));
        if (f.open(QIODevice::ReadOnly))
            out << QString::fromLatin1(f.readAll());
    }
    return out;
}

// Pieces that reach the reader's corners: groups, destinations, binary
// data, Unicode counts, tables, pictures, lists, code pages.
const QStringList kPieces = {
    "{", "}", "\\", "\\'", "\\'8", "\\'e9", "\\'b7", "\\u", "\\u-", "\\u65535?", "\\u-10179?",
    "\\uc0", "\\uc5", "\\uc99999999", "\\bin", "\\bin5 ", "\\bin99999999 ", "\\*", "{\\*\\x ",
    "{\\fonttbl{\\f0\\fcharset128 MS;}", "{\\colortbl;\\red9;", "{\\pict\\pngblip ", "{\\pict\\jpegblip\\picw99999999 ",
    "{\\pntext\\f1\\'b7\\tab}", "{\\listtext 1.\\tab}", "\\cell", "\\row", "\\par", "\\pard", "\\plain",
    "\\line", "\\tab", "\\tx", "\\tx-5", "\\tqr\\tx99999", "\\fs-4", "\\fs0", "\\f-1", "\\f99999",
    "\\cf-1", "\\cf999", "\\li-99999", "\\fi99999", "\\ansicpg932 ", "\\ansicpg-1 ", "\\deff999 ",
    "\\lang0", "\\v", "\\v0", "\\super", "\\up6", "\\dn4", "\\up0", "\\chftn", "{\\footnote\\chftn x}",
    "\\u8804\t", "{ \\fonttbl", "{ ", "\\fcharset0", "\\nestcell", "{\\*\\nesttableprops\\trowd\\nestrow}",
    "{\\nonesttables\\par}", "\\trowd\\row", "\\nestrow", "{\\field{\\*\\fldinst x}{\\fldrslt y}}", "\\{cv.spec(", ")\\}",
    "\r\n", QString(QChar(0)), QString(QChar(0xFFFC)), QString(QChar(0xD800)), QString(QChar(0x2029)),
    "\\pard{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'b7}}\\fi-195\\li195 "};

QString mutate(const QString& input, std::mt19937& random)
{
    QString s = input;
    auto pick = [&](int n) { return n <= 0 ? 0 : int(random() % unsigned(n)); };
    const int steps = 1 + pick(8);
    for (int k = 0; k < steps; ++k) {
        const int at = pick(int(s.size()) + 1);
        switch (pick(7)) {
        case 0:   // replace one character
            if (!s.isEmpty())
                s[std::min<qsizetype>(at, s.size() - 1)] = QChar(char16_t(random() % 0x300));
            break;
        case 1:   // delete a stretch
            s.remove(at, pick(64));
            break;
        case 2:   // repeat a stretch
            s.insert(at, s.mid(pick(int(s.size())), pick(200)));
            break;
        case 3:   // insert a piece
        case 4:
            s.insert(at, kPieces[pick(int(kPieces.size()))]);
            break;
        case 5:   // cut the end
            s.truncate(at);
            break;
        case 6:   // random digits after a control word
            s.insert(at, QString::number(qint64(random()) - 0x7FFFFFFF));
            break;
        }
    }
    return s;
}

// Where two texts part, with some text around it.
std::string first_difference(const QString& a, const QString& b)
{
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    const qsizetype from = std::max<qsizetype>(0, i - 80);
    return QStringLiteral("at %1:\n  %2\n  %3").arg(i).arg(a.mid(from, 160), b.mid(from, 160)).toStdString();
}

TEST(RtfFuzz, MutatedInputsNeitherCrashNorChangeOnRewriting)
{
    const QStringList seeds = corpus();
    ASSERT_EQ(seeds.size(), 15);
    std::mt19937 random(20240611);
    for (int i = 0; i < 4000; ++i) {
        const QString input = mutate(seeds[i % seeds.size()], random);
        const QString plain = richtext::rtf_to_plain(input);
        QTextDocument first;
        richtext::read_rtf(input, &first);
        if (richtext::is_rtf(input))
            ASSERT_EQ(richtext::plain_text(&first), plain) << "input " << i;
        const QString written = richtext::write_rtf(&first);
        QTextDocument second;
        richtext::read_rtf(written, &second);
        ASSERT_TRUE(richtext::plain_text(&second) == richtext::plain_text(&first))
            << "input " << i << " " << first_difference(richtext::plain_text(&first), richtext::plain_text(&second));
        const QString again = richtext::write_rtf(&second);
        ASSERT_TRUE(again == written) << "input " << i << " " << first_difference(written, again);
    }
}

TEST(RtfFuzz, PathologicalInputs)
{
    const QString head = QStringLiteral("{\\rtf1\\ansi ");
    const QStringList inputs = {
        head + QString(200000, u'{'),
        head + QString(200000, u'}'),
        head + QStringLiteral("\\").repeated(100000),
        head + QStringLiteral("\\'").repeated(100000),
        head + QStringLiteral("\\u-1").repeated(50000),
        head + QStringLiteral("{\\pict\\pngblip ") + QString(300000, u'f'),
        head + QStringLiteral("\\bin2147483647 x"),
        head + QStringLiteral("\\{").repeated(100000) + QStringLiteral("\\}"),
        head + QStringLiteral("a\\cell").repeated(20000) + QStringLiteral("\\row"),
        head + QStringLiteral("{\\fonttbl") + QStringLiteral("{\\f1 ").repeated(20000),
        head + QStringLiteral("\\tx5").repeated(20000) + QStringLiteral(" x\\par"),
        head + QStringLiteral("x\\par").repeated(20000),
        head + QString(100000, QChar(0xDC00)),
    };
    for (const QString& input : inputs) {
        QTextDocument doc;
        richtext::read_rtf(input, &doc);
        const QString written = richtext::write_rtf(&doc);
        EXPECT_TRUE(written.endsWith(QStringLiteral("\\par }")));
        EXPECT_EQ(richtext::rtf_to_plain(written), richtext::plain_text(&doc));
    }
}

}  // namespace
