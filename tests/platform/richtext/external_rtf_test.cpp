// RTF written by other programs (the shared fixtures/external/rtf: Word,
// WordPad, Google Docs, LibreOffice, AbiWord, TextEdit, Pages, SAS, TX Text
// Control; code pages 932, 1250 and others; tables, nested tables, lists,
// footnotes) reads to the text LibreOffice reads from the same files
// (external/<first 12 hex digits of the file's SHA-1>.lo.txt, made by
// external/make_expected.sh: a changed file needs its text made again), and written
// back it reads the same again.
#include "platform/richtext/richtext.h"
#include "platform/richtext/rtf_qt.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <cctype>
#include <gtest/gtest.h>

namespace {

const QString kRtfDir = QStringLiteral(CORVALE_SHARED_DIR "/fixtures/external/rtf/");
const QString kExpectedDir = QStringLiteral(CORVALE_TESTS_DIR "/platform/richtext/external/");

// LibreOffice's text of a file is kept under the file's content, so that a
// changed fixture reads as one without its text.
QString expected_path(const QString& name)
{
    QFile rtf(kRtfDir + name + QStringLiteral(".rtf"));
    if (!rtf.open(QIODevice::ReadOnly))
        return kExpectedDir + QStringLiteral("<unreadable>");
    const QByteArray sum = QCryptographicHash::hash(rtf.readAll(), QCryptographicHash::Sha1).toHex().left(12);
    return kExpectedDir + QString::fromLatin1(sum) + QStringLiteral(".lo.txt");
}

// Malformed in ways each reader mends its own way (more cells than \cellx,
// a broken nesting depth, list text for lists that are not defined): only a
// stable round trip is asked of them.
const QStringList kMalformed = {"pd-table_simple", "pd-table_nested_malformed_itap",
                                "pd-list_legacy", "js-issue_63"};

QString read_rtf_file(const QString& name)
{
    QFile f(kRtfDir + name + QStringLiteral(".rtf"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(f.readAll());   // RTF is 7-bit text: its bytes are its characters
}

QStringList rtf_names()
{
    QStringList names;
    for (const QString& file : QDir(kRtfDir).entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name))
        names << file.chopped(4);
    return names;
}

std::vector<std::string> to_std(const QStringList& names)
{
    std::vector<std::string> out;
    for (const QString& n : names)
        out.push_back(n.toStdString());
    return out;
}

std::vector<std::string> readable_names()
{
    QStringList names = rtf_names();
    for (const QString& m : kMalformed)
        names.removeAll(m);
    return to_std(names);
}

// A file's name as a test's name: letters, digits and underscores.
std::string test_name(const ::testing::TestParamInfo<std::string>& info)
{
    std::string s = info.param;
    for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return s;
}

void drop_trailing_empty_lines(QStringList& lines)
{
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
}

// LibreOffice's text, in the form of a rich-text box's plain text:
// - a list paragraph comes as four blanks a level, its label and a blank; a
//   bullet is no part of a box's text, and a number is text before a tab
//   (as a list's number stands in RTF: "1.\tOne");
// - LibreOffice reads each blank of a run of blanks as U+2006 and a blank;
// - a document whose last paragraph mark opens an empty paragraph has that
//   paragraph there, and none in a box.
QStringList libreoffice_lines(const QString& name)
{
    QFile f(expected_path(name));
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<missing %1 for %2>").arg(expected_path(name), name)};
    QString text = QString::fromUtf8(f.readAll());
    text.remove(QChar(0xFEFF));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    static const QRegularExpression listItem(
        QStringLiteral("^(?:    )+(\\S|[0-9A-Za-z]{1,8}[.)]) (.*)$"));
    QStringList lines;
    for (QString line : text.split(u'\n')) {
        const auto m = listItem.match(line);
        if (m.hasMatch()) {
            const QString label = m.captured(1);
            const bool bullet = label.size() == 1 && !label[0].isLetterOrNumber();
            line = bullet ? m.captured(2) : label + u'\t' + m.captured(2);
        }
        line.replace(QStringLiteral("\u2006 "), QStringLiteral(" "));
        lines << line;
    }
    drop_trailing_empty_lines(lines);
    return lines;
}

// The reader's text; LibreOffice's has nothing for a picture.
QStringList reader_lines(const QString& rtf)
{
    QString text = richtext::rtf_to_plain(rtf);
    text.remove(QChar(QChar::ObjectReplacementCharacter));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    drop_trailing_empty_lines(lines);
    return lines;
}

// A table row is one line here, its cells apart by tabs, and a line per
// cell paragraph there: tables compare cell by cell.
QStringList cells(const QStringList& lines)
{
    QStringList out;
    for (const QString& line : lines)
        out << line.split(u'\t');
    drop_trailing_empty_lines(out);
    return out;
}

std::string joined(const QStringList& lines)
{
    return lines.join(QStringLiteral("\n")).toStdString();
}

TEST(ExternalRtf, EveryFileHasLibreOfficesText)
{
    const QStringList names = rtf_names();
    ASSERT_GE(names.size(), 80) << "fixtures missing in " << kRtfDir.toStdString();
    for (const QString& name : names)
        EXPECT_TRUE(QFile::exists(expected_path(name)))
            << name.toStdString() << ": run external/make_expected.sh";
    for (const QString& m : kMalformed)
        EXPECT_TRUE(names.contains(m)) << m.toStdString();
}

class ExternalRtfText : public ::testing::TestWithParam<std::string> {};

TEST_P(ExternalRtfText, IsWhatLibreOfficeReads)
{
    const QString name = QString::fromStdString(GetParam());
    const QString rtf = read_rtf_file(name);
    ASSERT_FALSE(rtf.isEmpty());
    const QStringList mine = reader_lines(rtf);
    const QStringList theirs = libreoffice_lines(name);
    if (rtf.contains(QStringLiteral("\\cell")))
        EXPECT_EQ(joined(cells(mine)), joined(cells(theirs)));
    else
        EXPECT_EQ(joined(mine), joined(theirs));
}

INSTANTIATE_TEST_SUITE_P(Files, ExternalRtfText, ::testing::ValuesIn(readable_names()),
                         test_name);

class ExternalRtfRoundTrip : public ::testing::TestWithParam<std::string> {};

// Read into a document and written, a file keeps its text, and the RTF
// written reads back to a document that writes the same RTF.
TEST_P(ExternalRtfRoundTrip, KeepsTheTextAndIsStable)
{
    const QString rtf = read_rtf_file(QString::fromStdString(GetParam()));
    ASSERT_FALSE(rtf.isEmpty());
    const QString plain = richtext::rtf_to_plain(rtf);
    QTextDocument first;
    richtext::read_rtf(rtf, &first);
    EXPECT_EQ(richtext::plain_text(&first).toStdString(), plain.toStdString());
    const QString written = richtext::write_rtf(&first);
    EXPECT_EQ(richtext::rtf_to_plain(written).toStdString(), plain.toStdString());
    QTextDocument second;
    richtext::read_rtf(written, &second);
    EXPECT_EQ(richtext::write_rtf(&second).toStdString(), written.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Files, ExternalRtfRoundTrip, ::testing::ValuesIn(to_std(rtf_names())),
                         test_name);

// Word's superscript, subscript and hidden text are kept and written back.
TEST(ExternalRtf, RaisedLoweredAndHiddenTextKept)
{
    QTextDocument doc;
    richtext::read_rtf(read_rtf_file(QStringLiteral("pd-formatting")), &doc);
    const QString text = doc.toPlainText();
    auto format_of = [&](const QString& word) {
        const qsizetype at = text.indexOf(word);
        EXPECT_GE(at, 0) << word.toStdString();
        const QTextBlock b = doc.findBlock(int(at));
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().position() <= at && at < it.fragment().position() + it.fragment().length())
                return it.fragment().charFormat();
        return QTextCharFormat();
    };
    EXPECT_EQ(format_of(QStringLiteral("superscript")).verticalAlignment(), QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(format_of(QStringLiteral("subscript")).verticalAlignment(), QTextCharFormat::AlignSubScript);
    EXPECT_TRUE(format_of(QStringLiteral("secret")).boolProperty(richtext::detail::Hidden));
    EXPECT_FALSE(format_of(QStringLiteral("This is hidden")).boolProperty(richtext::detail::Hidden));
    const QString written = richtext::write_rtf(&doc);
    for (const char* piece : {"hidden: \\v secret\\v0 .", "x\\super superscript\\nosupersub",
                              "x\\sub subscript\\nosupersub"})
        EXPECT_TRUE(written.contains(QString::fromLatin1(piece))) << piece << "\n" << written.toStdString();
}

}  // namespace
