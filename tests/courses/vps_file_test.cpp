// The vocational-pathway file's reader: which lines become rows, how their
// numbers and flags are read, and whatever line ends and encoding the file
// was written with.
#include "courses/standards.h"

#include "support/program_folder.h"
#include "support/qt_print.h"

#include <QFile>

namespace {

// Writes raw bytes to vps.txt in the fixture's folder and reads them back through
// courses::load_vps, comparing the rows with expected pairs. In each pair index 0 is the number as
// text and index 1 the flags as text. A test calls write() before loading, except the one that
// needs the file to be absent.
class VpsFile : public testing_support::ProgramFolderTest {
protected:
    void write(const QByteArray& bytes)
    {
        // The QFile closes when it leaves scope, so the bytes are on disk before a test loads
        // them. WriteOnly truncates, so each case replaces the last one's file.
        QFile f(path(QStringLiteral("vps.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(VpsFile, LinesBecomeRowsInFileOrder)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        std::vector<courses::VpsEntry> rows;
    };
    // Blanks after the star are data: "5* 3" keeps " 3". The UTF-8 mark's literal is split before
    // the 9 because a hex escape swallows every hex digit that follows it.
    const Case cases[] = {
        {"leading zeros go", "0091234*1 2   \r\n", {{"91234", "1 2   "}}},
        {"blanks and tabs inside the number go", " 12 3\t4 *  1   \r\n", {{"1234", "  1   "}}},
        {"a number part that is blank or no number gives 0", "*111111\r\nabc*1\r\n", {{"0", "111111"}, {"0", "1"}}},
        {"a second star stays in the flags", "123*1*2\r\n", {{"123", "1*2"}}},
        {"a line ending right after its star", "123*\r\n", {{"123", ""}}},
        {"a standard listed twice gives two rows", "5*1     \r\n4*2\r\n5* 3\r\n", {{"5", "1     "}, {"4", "2"}, {"5", " 3"}}},
        {"lines without a star are passed over", "heading\r\n\r\n7*1\r\n", {{"7", "1"}}},
        {"LF only, short flags", "28101* x\n497*x\n", {{"28101", " x"}, {"497", "x"}}},
        {"CR only", "1*1\r2*2\r", {{"1", "1"}, {"2", "2"}}},
        {"no line end on the last line", "1*1     ", {{"1", "1     "}}},
        {"Windows-1252 flags", "9*\xE9 \r\n", {{"9", QStringLiteral("\u00E9 ")}}},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" "9*\xC4\x81\r\n", {{"9", QStringLiteral("\u0101")}}},
        {"an empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.bytes);
        std::vector<courses::VpsEntry> rows;
        EXPECT_TRUE(courses::load_vps(courses::vps_path(), rows));
        EXPECT_EQ(rows, c.rows);
        for (const courses::VpsEntry& r : rows)
            EXPECT_FALSE(r[1].contains(QLatin1Char('\r')) || r[1].contains(QLatin1Char('\n')));
    }
}

TEST_F(VpsFile, AMissingFileGivesNoRows)
{
    // Starts with a row so that the empty check proves a failed load clears the caller's vector.
    std::vector<courses::VpsEntry> rows{{"1", "1"}};
    EXPECT_FALSE(courses::load_vps(courses::vps_path(), rows));
    EXPECT_TRUE(rows.empty());
}

TEST_F(VpsFile, NoRowLimit)
{
    QByteArray bytes;
    // 40,000 lies beyond 32,767, the top of a signed 16-bit counter.
    for (int i = 1; i <= 40000; ++i)
        bytes += QByteArray::number(i) + "*1     \r\n";
    write(bytes);
    std::vector<courses::VpsEntry> rows;
    ASSERT_TRUE(courses::load_vps(courses::vps_path(), rows));
    // Fatal on a mismatch, since back() on an empty vector is undefined.
    ASSERT_EQ(rows.size(), 40000u);
    EXPECT_EQ(rows.back()[0], QStringLiteral("40000"));
}

}  // namespace
