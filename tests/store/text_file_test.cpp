// The reader of text files other programs write: which encoding a file is
// read in, where its lines end, and what an unreadable file raises.
#include "store/text_file.h"

#include "platform/db/db.h"
#include "support/program_folder.h"
#include "support/qt_print.h"

#include <QDir>
#include <QFile>

using store::TextFile;
using Enc = TextFile::Encoding;

namespace {

// Takes the reader by value and drains it, so the caller hands over a fresh one with std::move and
// cannot read from it afterwards.
QStringList all_lines(TextFile f)
{
    QStringList out;
    QString line;
    while (f.readLine(line))
        out << line;
    // Holds for an empty file too: the loop body never runs, yet the reader must be at its end
    // with a line number of 0.
    EXPECT_TRUE(f.atEnd());
    EXPECT_EQ(f.lineNumber(), out.size());
    return out;
}

// The same lines read as views, twice over.
QStringList all_views(TextFile& f)
{
    QStringList out;
    // The second pass must give the same lines as the first, which shows that reading views leaves
    // the text intact for another reading.
    for (int pass = 0; pass < 2; ++pass) {
        // Has to reset the line count along with the position, or the count checked after the
        // second pass would come out double.
        f.rewind();
        QStringList lines;
        QStringView line;
        // Each view is copied into a string before the next read, so the test does not depend on
        // how long a view stays valid.
        while (f.readLine(line))
            lines << line.toString();
        EXPECT_TRUE(f.atEnd());
        EXPECT_EQ(f.lineNumber(), lines.size());
        if (pass == 1)
            EXPECT_EQ(lines, out);
        out = lines;
    }
    return out;
}

TEST(TextFile, EncodingAndLineEnds)
{
    struct Case {
        const char* what;
        // Built from a literal, this stops at the first nul byte; the nul case therefore passes
        // its length of 3 explicitly.
        QByteArray bytes;
        Enc encoding;
        QStringList lines;
    };
    const QString maori = QStringLiteral("M\u0101ori");
    // The encoding is settled for the whole file, not line by line: the bytes C4 81 read as U+0101
    // in valid UTF-8, but as U+00C4 and U+0081 once a stray E9 stands on a later line. Some
    // literals are split, as in "\x1A" "b", because a hex escape would otherwise take the
    // following b as another digit.
    const Case cases[] = {
        {"empty file", "", Enc::Utf8, {}},
        {"one line without an end", "abc", Enc::Utf8, {"abc"}},
        {"CR LF ends", "a\r\nb\r\n", Enc::Utf8, {"a", "b"}},
        {"LF ends", "a\nb\n", Enc::Utf8, {"a", "b"}},
        {"CR ends", "a\rb\r", Enc::Utf8, {"a", "b"}},
        {"mixed ends", "a\r\nb\nc\rd", Enc::Utf8, {"a", "b", "c", "d"}},
        {"empty lines kept", "\r\n\r\na\r\n\r\n", Enc::Utf8, {"", "", "a", ""}},
        {"CR CR LF is two ends", "a\r\r\nb", Enc::Utf8, {"a", "", "b"}},
        {"LF CR is two ends", "a\n\rb", Enc::Utf8, {"a", "", "b"}},
        {"a lone line end", "\r\n", Enc::Utf8, {""}},
        {"UTF-8 without a mark", "M\xC4\x81ori*1\r\n", Enc::Utf8, {maori + "*1"}},
        {"UTF-8 with a mark", "\xEF\xBB\xBFM\xC4\x81ori\r\nx", Enc::Utf8, {maori, "x"}},
        {"only a mark", "\xEF\xBB\xBF", Enc::Utf8, {}},
        {"a mark is dropped only at the start", "a\n\xEF\xBB\xBF" "b", Enc::Utf8, {"a", "\uFEFF" "b"}},
        {"a line's own mark is dropped once", "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF" "a\n\xEF\xBB\xBF\xEF\xBB\xBF" "b",
         Enc::Utf8, {QString(QChar(0xFEFF)) + "a", QString(QChar(0xFEFF)) + "b"}},
        {"four-byte UTF-8", "\xF0\x9F\x98\x80", Enc::Utf8, {"\U0001F600"}},
        {"Windows-1252 letters", "Caf\xE9 \xC0 la carte\r\n", Enc::Windows1252, {"Caf\u00E9 \u00C0 la carte"}},
        {"Windows-1252 punctuation", "\x93quoted\x94 \x96 \x80" "5 \x85", Enc::Windows1252,
         {"\u201Cquoted\u201D \u2013 \u20AC5 \u2026"}},
        {"the five undefined codes stay controls", "\x81\x8D\x8F\x90\x9D", Enc::Windows1252,
         {"\u0081\u008D\u008F\u0090\u009D"}},
        {"one bad byte after good UTF-8 makes all of it Windows-1252", "M\xC4\x81ori\r\n\xE9t\xE9", Enc::Windows1252,
         {"M\u00C4\u0081ori", "\u00E9t\u00E9"}},
        {"a mark before Windows-1252 text is still dropped", "\xEF\xBB\xBF\xE9", Enc::Windows1252, {"\u00E9"}},
        {"overlong form is no UTF-8", "\xC0\xAF", Enc::Windows1252, {"\u00C0\u00AF"}},
        {"surrogate is no UTF-8", "\xED\xA0\x80", Enc::Windows1252, {"\u00ED\u00A0\u20AC"}},
        {"beyond U+10FFFF is no UTF-8", "\xF4\x90\x80\x80", Enc::Windows1252, {"\u00F4\u0090\u20AC\u20AC"}},
        {"a sequence cut by the end of the file", "ab\xC4", Enc::Windows1252, {"ab\u00C4"}},
        {"a sequence cut by a line end", "\xE2\x80\r\n\x93", Enc::Windows1252, {"\u00E2\u20AC", "\u201C"}},
        {"nul bytes are kept", QByteArray("a\0b", 3), Enc::Utf8, {QString(QStringLiteral("a")) + QChar(0) + "b"}},
        {"an end-of-file mark after the last CR LF", "a\r\nb\r\n\x1A", Enc::Utf8, {"a", "b"}},
        {"an end-of-file mark after LF lines", "a\nb\n\x1A", Enc::Utf8, {"a", "b"}},
        {"an end-of-file mark with a line end of its own", "a\r\n\x1A\r\n", Enc::Utf8, {"a"}},
        {"an end-of-file mark right after the last line", "a\r\nb\x1A", Enc::Utf8, {"a", "b"}},
        {"an end-of-file mark after Windows-1252 text", "Caf\xE9\r\n\x1A", Enc::Windows1252, {"Caf\u00E9"}},
        {"a file of the mark alone", "\x1A", Enc::Utf8, {}},
        {"a mark inside the text is kept", "a\x1A" "b\r\nc", Enc::Utf8, {"a\u001A" "b", "c"}},
    };
    for (const Case& c : cases) {
        TextFile f = TextFile::fromBytes(c.bytes);
        // Checked before a line is read, so the encoding must be known as soon as the reader
        // exists, and before the reader is moved away below.
        EXPECT_EQ(f.encoding(), c.encoding) << c.what;
        EXPECT_EQ(all_lines(std::move(f)), c.lines) << c.what;
        // A second reader over the same bytes, since the first was given up to all_lines.
        TextFile v = TextFile::fromBytes(c.bytes);
        EXPECT_EQ(all_views(v), c.lines) << c.what;
    }
}

class TextFileOnDisk : public testing_support::ProgramFolderTest {
protected:
    // The file is closed when the QFile goes out of scope on return, so the bytes are on disk
    // before the caller opens the path.
    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile f(path(name));
        // An ASSERT cannot stand here, because it returns without a value and this method returns
        // a string.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
};

TEST_F(TextFileOnDisk, ReadsAFileAndReportsWhatItCannotRead)
{
    TextFile f(write(QStringLiteral("vps.txt"), "90001*X  X  \r\n90002*  XX  \r\n"));
    EXPECT_EQ(f.readLine(), QStringLiteral("90001*X  X  "));
    EXPECT_EQ(f.readLine(), QStringLiteral("90002*  XX  "));
    EXPECT_TRUE(f.atEnd());
    // The readLine that returns the line itself has no way to signal the end except by raising,
    // unlike the bool form that the loops rely on.
    try {
        f.readLine();
        ADD_FAILURE() << "a line read past the end";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.number(), 62);
        EXPECT_TRUE(e.description().contains(QStringLiteral("vps.txt"))) << e.description().toStdString();
    }

    struct Case {
        QString path;
        int number;
    };
    // A folder bearing a file's name: the path exists but cannot be read as a file, which must
    // raise 75 and not the 53 of a missing one.
    QDir(path({})).mkdir(QStringLiteral("standards.txt"));
    for (const Case& c : {Case{path(QStringLiteral("litnum.txt")), 53}, Case{QString(), 53},
                          Case{path(QStringLiteral("standards.txt")), 75}}) {
        try {
            // The constructor itself must raise; no line is asked for.
            TextFile missing(c.path);
            ADD_FAILURE() << "read " << c.path.toStdString();
        } catch (const db::Error& e) {
            EXPECT_EQ(e.number(), c.number) << c.path.toStdString();
            EXPECT_TRUE(e.description().contains(c.path)) << e.description().toStdString();
        }
    }
}

TEST_F(TextFileOnDisk, ALargeExportFileReadsWhole)
{
    // About 6 MB of export lines with one Windows-1252 name near the end.
    QByteArray bytes;
    const int lines = 60000;
    for (int i = 0; i < lines; ++i) {
        bytes += "S," + QByteArray::number(i) + ",1234" + QByteArray::number(i) + ",Smith,,Jo,,,,,,,,11,M";
        bytes += i == lines - 2 ? ",Ren\xE9" : ",Rene";
        bytes += QByteArray(60, ' ') + ",10ABC;10DEF\r\n";
    }
    TextFile f(write(QStringLiteral("tarnwick.csv"), bytes));
    EXPECT_EQ(f.encoding(), Enc::Windows1252);
    QString line, before;
    int n = 0;
    while (f.readLine(line)) {
        ++n;
        // n is already counted up here, so n == 59999 is the line written with i == 59998, the one
        // holding the accented name.
        if (n == lines - 1)
            before = line;
    }
    EXPECT_EQ(n, lines);
    EXPECT_TRUE(before.contains(QStringLiteral(",Ren\u00E9 "))) << before.toStdString();
    EXPECT_TRUE(before.startsWith(QStringLiteral("S,%1,").arg(lines - 2))) << before.toStdString();
}

}  // namespace
