// The rich-text mail merge: a template cut into rich-text parts, page breaks
// and block fields, every plain field replaced by its value written safely
// into the RTF; Join's merging of font tables; the dry run; and the six
// seeded templates merged for a student and read back by three readers.
#include "documents/merge_fixture.h"

#include "platform/errors/errors.h"
#include "store/seeded_templates.h"
#include "support/stored_amounts.h"

#include <QRegularExpression>

using namespace merge_testing;
using basCV::Join;
using basCV::RTFMailMerge;

namespace {

// ---------------------------------------------------------------- values

TEST(MergeValue, LineBreaksAndEscapes)
{
    struct Case {
        QString value;
        QString rtf;
    };
    const Case cases[] = {
        // The first break within the first nine characters: every break kept,
        // whatever its form, as a line break of the rich text.
        {QStringLiteral("Flat 2\r\nMain St"), QStringLiteral("Flat 2\\line Main St")},
        {QStringLiteral("Flat 2\nMain St\rTown"), QStringLiteral("Flat 2\\line Main St\\line Town")},
        {QStringLiteral("Flat 2\r\n Main"), QStringLiteral("Flat 2\\line  Main")},
        // At the tenth character or later: every break becomes ", ".
        {QStringLiteral("14 Long Street\r\nTown\r\nCity"), QStringLiteral("14 Long Street, Town, City")},
        {QStringLiteral("123456789\nTown"), QStringLiteral("123456789, Town")},
        {QStringLiteral("12345678\nTown"), QStringLiteral("12345678\\line Town")},
        // What RTF would read as codes is written as text.
        {QStringLiteral("\u014Ctaki Motors {Wgtn} \\ O'Neill"),
         QStringLiteral("\\u332?taki Motors \\{Wgtn\\} \\\\ O'Neill")},
        {QStringLiteral("T\u0101mati"), QStringLiteral("T\\u257?mati")},
        {QStringLiteral("see {\\rtf1 here"), QStringLiteral("see \\{\\\\rtf1 here")},
        {QStringLiteral("a\\par b"), QStringLiteral("a\\\\par b")},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(basCV::merge_value(c.value), c.rtf) << c.value;
    // Text the resolver has escaped already keeps its codes.
    EXPECT_EQ(basCV::merge_value(QStringLiteral("\\{a\\par \nx"), true), QStringLiteral("\\{a\\par \\line x"));

    // A value that is itself a document goes in as Join joins it.
    const QString doc = make_template(QStringLiteral("rich"));
    EXPECT_EQ(basCV::merge_value(doc), doc);
}

TEST(MergeValue, FieldNumbers)
{
    struct Case {
        const char* text;
        bool fits;
        int number;
    };
    const Case cases[] = {
        {"cv.spec(104)", true, 104},   {"Employer(104)", true, 104}, {"cv.spec(  7)", true, 7},
        {"cv.spec(2.5)", true, 2},     {"cv.spec(3.5)", true, 4},    {"cv.spec(x)", true, 0},
        {"cv.spec()", true, 0},        {"cv.spec(12ab)", true, 12},  {"cv.spec(32767)", true, 32767},
        {"cv.spec(99999)", false, 0},  {"cv.spec(4294967401)", false, 0}, {"cv.spec(-5)", true, -5},
        {"plain", true, 0},
    };
    for (const Case& c : cases) {
        int n = -1;
        EXPECT_EQ(basCV::field_number(QString::fromLatin1(c.text), n), c.fits) << c.text;
        EXPECT_EQ(n, c.number) << c.text;
    }
    EXPECT_TRUE(basCV::is_block_field(QStringLiteral("cv.spec(132)")));
    EXPECT_TRUE(basCV::is_block_field(QStringLiteral("cv.spec(99) ")));
    EXPECT_TRUE(basCV::is_block_field(QStringLiteral("cv.spec(416)x")));
    EXPECT_FALSE(basCV::is_block_field(QStringLiteral("CV.SPEC(132)")));
    EXPECT_FALSE(basCV::is_block_field(QStringLiteral("cv.spec(131)")));
    EXPECT_FALSE(basCV::is_block_field(QStringLiteral("cv.spec(417)")));
}

// ---------------------------------------------------------------- Join

QString doc_with_fonts(const QStringList& fonts, const QString& body)
{
    QString s = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl");
    for (int i = 0; i < fonts.size(); ++i)
        s += QStringLiteral("{\\f%1\\").arg(i) + fonts[i] + u'}';
    return s + QStringLiteral("}\r{\\colortbl ;\\red255\\green0\\blue0;}\r\\viewkind4\\uc1\\pard ") + body +
           QStringLiteral("\\par }");
}

TEST(MergeJoin, FontTables)
{
    const QString arial = QStringLiteral("fnil\\fcharset0 Arial;");
    const QString times = QStringLiteral("froman\\fcharset0 Times New Roman;");
    const QString arialGreek = QStringLiteral("fnil\\fcharset161 Arial;");

    // Plain texts are only joined.
    const QString doc = doc_with_fonts({arial}, QStringLiteral("x"));
    EXPECT_EQ(Join(doc, QStringLiteral("y")), doc + QStringLiteral("y"));
    EXPECT_EQ(Join(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("ab"));
    EXPECT_EQ(Join(QStringLiteral("a"), doc), QStringLiteral("a") + doc);

    // The same fonts in swapped order: s1's table stays, s2's references swap.
    const QString s1 = doc_with_fonts({arial, times}, QStringLiteral("one"));
    const QString joined = Join(s1, doc_with_fonts({times, arial}, QStringLiteral("\\f0 T\\f1 A\\fs20 z")));
    EXPECT_TRUE(joined.startsWith(s1.left(s1.indexOf(QStringLiteral("}\r")) + 1))) << joined;
    EXPECT_TRUE(joined.endsWith(QStringLiteral("\\f1 T\\f0 A\\fs20 z\\par "))) << joined;
    EXPECT_EQ(joined.count(QStringLiteral("{\\fonttbl")), 1);
    // s2's colour table goes; its colours then name s1's.
    EXPECT_EQ(joined.count(QStringLiteral("{\\colortbl")), 1);

    // A font differing only in its character set is a new font.
    const QString greek = Join(s1, doc_with_fonts({arialGreek}, QStringLiteral("\\f0 G")));
    EXPECT_TRUE(greek.contains(QStringLiteral("{\\f2\\") + arialGreek + u'}')) << greek;
    EXPECT_TRUE(greek.endsWith(QStringLiteral("\\f2 G\\par "))) << greek;

    // A reference is read whole and renumbered once: font 12 is not font 1.
    QStringList many;
    for (int i = 0; i < 13; ++i)
        many << QStringLiteral("fnil\\fcharset0 Face%1;").arg(i);
    QStringList reversed(many.rbegin(), many.rend());
    const QString big = Join(doc_with_fonts(many, QStringLiteral("x")),
                             doc_with_fonts(reversed, QStringLiteral("\\f12 a\\f1 b\\f0 c")));
    EXPECT_TRUE(big.endsWith(QStringLiteral("\\f0 a\\f11 b\\f12 c\\par "))) << big.right(60);

    // collect_fonts reads the entries in number order.
    int last = -1;
    QStringList fonts;
    const qsizetype end = basCV::collect_fonts(s1, last, fonts);
    EXPECT_EQ(last, 1);
    EXPECT_EQ(fonts, (QStringList{arial, times}));
    EXPECT_EQ(s1.mid(end, 2), QStringLiteral("}}"));

    // A font table written "{\f0 Arial;}", with a blank after the number:
    // the joined table keeps the blank, and the value's text keeps its font.
    const QString blankEnded = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"
                                              "\\pard\\f1 typed\\par }");
    // As the merge joins a value: onto a document not yet closed.
    const QString open = s1.left(s1.lastIndexOf(u'}'));
    const QString withBlank = Join(open, blankEnded) + u'}';
    const QString table = withBlank.left(withBlank.indexOf(QStringLiteral("}}")) + 2);
    EXPECT_EQ(table.mid(table.indexOf(QStringLiteral("{\\fonttbl"))),
              QStringLiteral("{\\fonttbl{\\f0\\") + arial + QStringLiteral("}{\\f1\\") + times +
                  QStringLiteral("}{\\f2 Arial;}{\\f3 Courier New;}}"));
    QTextDocument read;
    richtext::read_rtf(withBlank, &read);
    const QTextCursor typed = read.find(QStringLiteral("typed"));
    ASSERT_FALSE(typed.isNull()) << withBlank;
    EXPECT_EQ(typed.charFormat().fontFamilies().toStringList(), QStringList{QStringLiteral("Courier New")})
        << withBlank;
    // Joined again, the font is found already there.
    EXPECT_EQ(Join(Join(open, blankEnded), blankEnded).count(QStringLiteral("Courier New;")), 1);

    // No font table: simply appended.
    const QString bare = QStringLiteral("{\\rtf1 x");
    EXPECT_EQ(Join(bare, doc), bare + doc);
}

// ---------------------------------------------------------------- the dry run

TEST(MergeCheck, TellsWhichRecordsATemplateNeeds)
{
    struct Case {
        QString text;
        QString refs;
    };
    const Case cases[] = {
        {F(105) + QStringLiteral(" and ") + F(203), QStringLiteral("11")},
        {F(100) + QStringLiteral(" and ") + F(300), QStringLiteral("00")},
        {QStringLiteral("{Page---Break}"), QStringLiteral("00")},
        {F(150), QStringLiteral("10")},
        {F(250) + F(99999), QStringLiteral("01")},
        {F(132), QStringLiteral("10")},   // block fields count too
    };
    for (const Case& c : cases) {
        QString refs = QStringLiteral("00");
        const QString raw = make_template(c.text);
        const QString out = basCV::RTFMailMergecheck(raw, plain(raw), refs);
        EXPECT_EQ(refs, c.refs) << c.text;
        EXPECT_FALSE(out.contains(QStringLiteral("Page---Break"))) << out;
        EXPECT_FALSE(plain(out).contains(QStringLiteral("cv.spec"))) << out;
    }
    QString refs = QStringLiteral("00");
    const QString raw = make_template(QStringLiteral("A ") + F(2) + QStringLiteral(" {word} B"));
    EXPECT_EQ(plain(basCV::RTFMailMergecheck(raw, plain(raw), refs)), QStringLiteral("A Tested word B"));
    EXPECT_EQ(basCV::sMergeparts.size(), std::size_t(basCV::iMergeparts) + 1);
}

// ---------------------------------------------------------------- the merge

class Merge : public MergeTest {};

// The placement's cost items merge with each cost as the figure the total
// counts, a cost that holds no amount ("abc", "") as stored, as the costs
// summary prints it; the total, to one decimal, is the sum of the figures
// printed.
TEST_F(Merge, CostItemsMergeAsTheFiguresTheTotalCounts)
{
    QString items;
    int n = 0;
    for (const auto& a : testing_support::kStoredAmounts)
        items += QStringLiteral("12/03/2016|Item%1|").arg(++n) + testing_support::stored_of(a) + QStringLiteral("|x~");
    basCV::dbYear->execute(QStringLiteral("update [Placements] set [Student costs] = ? where [ID] = ?"),
                           {items, qint64(placement)});
    const errors::Watch reports;
    const QStringList lines = value(112).split(u'\r');
    ASSERT_EQ(lines.size(), qsizetype(std::size(testing_support::kStoredAmounts)));
    QStringList figures;
    n = 0;
    for (const auto& a : testing_support::kStoredAmounts) {
        const QString item = QStringLiteral("Item%1").arg(++n);
        EXPECT_EQ(lines[n - 1], QStringLiteral("12/03/2016    ") + item + QString(16 - item.size(), u' ') +
                                    testing_support::listed_of(a))
            << a.stored;
        figures << lines[n - 1].mid(30);
    }
    EXPECT_EQ(testing_support::sum_cents(figures), 206371);
    EXPECT_EQ(value(113), QStringLiteral("2063.7"));

    // Lines of 0.01, 0.02, 2.68, 0.00 and 0.04 add to 2.75, shown 2.8.
    basCV::dbYear->execute(QStringLiteral("update [Placements] set [Student costs] = ? where [ID] = ?"),
                           {QStringLiteral("d|a|0.005~d|b|0.015~d|c|2.675~d|e|0.00499~d|f|0.04~"), qint64(placement)});
    EXPECT_EQ(value(112).split(u'\r').last().mid(30), QStringLiteral("0.04"));
    EXPECT_EQ(value(112).split(u'\r')[3].mid(30), QStringLiteral("0.00"));
    EXPECT_EQ(value(113), QStringLiteral("2.8"));
    EXPECT_FALSE(reports.reported());
}

TEST_F(Merge, CutsTemplatesIntoParts)
{
    struct Case {
        const char* name;
        QString text;
        QStringList kinds;
        QStringList plains;   // the plain text of each rich part, in order
    };
    const QString v2 = value(2), v1 = value(1), v104 = value(104), v132 = value(132);
    const Case cases[] = {
        {"no fields", QStringLiteral("Dear all\nBye"), {"rich"}, {"Dear all\r\nBye"}},
        {"numbered fields only", QStringLiteral("Dear ") + F(2) + QStringLiteral(" ") + F(1) + QStringLiteral("!"),
         {"rich"}, {"Dear " + v2 + " " + v1 + "!"}},
        {"a block in the middle", QStringLiteral("Before ") + F(133) + QStringLiteral(" after"),
         {"rich", "cv.spec(133)", "rich"}, {"Before ", " after"}},
        {"a page break", QStringLiteral("One{Page---Break}Two"), {"rich", "Page break", "rich"}, {"One", "Two"}},
        {"two blocks side by side", F(406) + F(407) + QStringLiteral("x"),
         {"rich", "cv.spec(406)", "rich", "cv.spec(407)", "rich"}, {"", "", "x"}},
        {"capitals are no block", QStringLiteral("a {CV.SPEC(132)} b"), {"rich"}, {"a " + v132 + " b"}},
        {"any word before the number", QStringLiteral("Boss: {Employer(104)}"), {"rich"}, {"Boss: " + v104 + ""}},
        {"a bare field keeps its text", QStringLiteral("a {hello there} b"), {"rich"}, {"a hello there b"}},
        {"a number beyond 16 bits is empty", QStringLiteral("a {cv.spec(99999)} b"), {"rich"}, {"a  b"}},
        {"an opening brace of its own is text", QStringLiteral("a { b ") + F(2) + QStringLiteral(" c"), {"rich"},
         {"a { b " + v2 + " c"}},
        {"a brace never closed is text", QStringLiteral("x {cv.spec(1) y"), {"rich"}, {"x {cv.spec(1) y"}},
        {"a closing brace alone is text", QStringLiteral("x } y ") + F(2), {"rich"}, {"x } y " + v2 + ""}},
        {"a template opening with a field", F(2) + QStringLiteral(" name\n") + F(132) + QStringLiteral("Rest\nEnd"),
         {"rich", "cv.spec(132)", "rich"}, {v2 + " name", "Rest\r\nEnd"}},
        {"a block at the very end", QStringLiteral("x") + F(99), {"rich", "cv.spec(99)", "rich"}, {"x", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString raw = make_template(c.text);
        merge(raw);
        EXPECT_EQ(kinds(), c.kinds);
        EXPECT_EQ(basCV::sMergeparts.size(), std::size_t(basCV::iMergeparts) + 1);
        EXPECT_EQ(basCV::sMergeparts[0], QString());
        QStringList plains;
        for (const QString& p : parts())
            if (p.startsWith(QStringLiteral("{\\rtf1"))) {
                plains << plain(p);
                // Every rich part is a whole document: its braces balance.
                EXPECT_EQ(p.count(u'{') - p.count(QStringLiteral("\\{")), p.count(u'}') - p.count(QStringLiteral("\\}")))
                    << p;
                EXPECT_FALSE(plain(p).contains(QStringLiteral("\\ql"))) << p;
            }
        EXPECT_EQ(plains, c.plains);
    }
}

TEST_F(Merge, PartsAndHeader)
{
    // Without fields: one part, the template itself, also returned.
    const QString none = make_template(QStringLiteral("Nothing to merge"));
    EXPECT_EQ(RTFMailMerge(none, plain(none), student, placement, course), none);
    EXPECT_EQ(parts(), QStringList{none});

    // Numbered fields only: one part ending with the template's own brace.
    const QString only = make_template(QStringLiteral("Hi ") + F(2));
    merge(only);
    ASSERT_EQ(basCV::iMergeparts, 1);
    EXPECT_TRUE(parts()[0].endsWith(QStringLiteral("\\par }")));
    EXPECT_FALSE(parts()[0].endsWith(QStringLiteral("}}")));

    // A block in the middle: the text before it closed, the rest behind the
    // template's header.
    const QString raw = make_template(QStringLiteral("Before ") + F(133) + QStringLiteral(" after"));
    merge(raw);
    const QString header = basCV::template_header(raw);
    ASSERT_EQ(basCV::iMergeparts, 3);
    EXPECT_EQ(parts()[0], raw.left(raw.indexOf(QStringLiteral("\\{"))) + u'}');
    EXPECT_EQ(parts()[2], header + u' ' + raw.mid(raw.indexOf(QStringLiteral("\\}")) + 2));
    EXPECT_EQ(header, raw.left(raw.indexOf(QStringLiteral("Before"))) + QStringLiteral("\\ql"));

    // Two blocks side by side: the part between them is the header alone.
    const QString two = make_template(QStringLiteral("x") + F(406) + F(407));
    merge(two);
    ASSERT_EQ(basCV::iMergeparts, 5);
    EXPECT_EQ(parts()[2], basCV::template_header(two) + QStringLiteral(" }"));

    // The header ends where the body's text begins, also when that is a
    // field or an escape: never inside an escape or a control word.
    for (const QString& text : {F(2) + QStringLiteral(" x"), QStringLiteral("\u0100bc"), QStringLiteral("\tTab"),
                                QStringLiteral("\\back"), QStringLiteral("\nSecond")}) {
        const QString h = basCV::template_header(make_template(text));
        EXPECT_TRUE(h.endsWith(QStringLiteral("\\ql"))) << text << " " << h;
        EXPECT_FALSE(h.contains(QStringLiteral("\\{")) || h.contains(QStringLiteral("\\\\")) ||
                     h.contains(QStringLiteral("\\u256")) || h.contains(QStringLiteral("\\'")) ||
                     h.contains(QStringLiteral("\\tab")) || h.contains(QRegularExpression(QStringLiteral("\\\\par[^a-z]"))))
            << h;
        EXPECT_EQ(plain(h + QStringLiteral("}")), QStringLiteral("")) << h;
    }
    // A seed: the header runs to the first word of its text.
    const QString form = store::seeded_template(QStringLiteral("Student Detail Form"))->details;
    EXPECT_EQ(basCV::template_header(form), form.left(form.indexOf(QStringLiteral("School Name"))) + "\\ql");
    // No body text at all: the default header.
    EXPECT_EQ(basCV::template_header(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}}")), basCV::kDefaultHeader);
    EXPECT_EQ(basCV::kDefaultHeader.size(), 105);
}

// The values that need care in RTF: notes with their paragraphs, a comma
// and a backslash; an address's line break; braces and macrons.
TEST_F(Merge, ValuesReadBackAsTheyAre)
{
    const QString raw = make_template(QStringLiteral("Notes: ") + F(17) + QStringLiteral("|Med: ") + F(309) +
                                      QStringLiteral("|Addr: ") + F(7) + QStringLiteral("|Emp: ") + F(104) +
                                      QStringLiteral("|") + F(2) + QStringLiteral(" ") + F(1));
    merge(raw);
    ASSERT_EQ(basCV::iMergeparts, 1);
    const QString expected = QStringLiteral(
        "Notes: nuts  bees\nsee C:\\allergies|Med: Inhaler  blue\nAntihistamine|Addr: Flat 2\nMain St|"
        "Emp: \u014Ctaki Motors {Wgtn} \\ O'Neill|T\u0101mati James O'Brien");
    EXPECT_EQ(plain(parts()[0]).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), expected);
    // unrtf's text shows a character beyond code page 1252 as its stand-in
    // "?", and runs of blanks as one.
    QString forUnrtf = expected;
    forUnrtf.replace(QChar(0x014C), u'?').replace(QChar(0x0101), u'?').replace(QStringLiteral("  "), QStringLiteral(" "));
    EXPECT_EQ(unrtf_text(parts()[0], dir_.path()).trimmed(), forUnrtf);
}

TEST_F(Merge, EmployerOfABatchMerge)
{
    const QString raw = make_template(F(104) + QStringLiteral("|") + F(105) + QStringLiteral("|") + F(114));
    basCV::lMergeemployer = 12;
    merge(raw);
    documents::sEmp emp;
    const QString expected = value(104).isEmpty() && emp.text(104).isEmpty()
                                 ? QStringLiteral("||")
                                 : emp.text(104) + "|" + value(105) + "|" + emp.text(114);
    EXPECT_EQ(plain(parts().value(0)), expected);
    EXPECT_EQ(basCV::lMergeemployer, 12) << "the merge never sets it";
    basCV::lMergeemployer = 0;
    merge(raw);
    EXPECT_EQ(plain(parts().value(0)), value(104) + "|" + value(105) + "|" + value(114));
}

// Templates that break the rules merge without a message, each stretch of
// their text in exactly one part.
TEST_F(Merge, BadTemplatesLoseNothing)
{
    struct Case {
        const char* name;
        QString raw;
        QStringList expect;   // texts each found exactly once in the parts' plain text
    };
    // A picture before the fields takes the template far past 32,767 characters.
    QTextDocument pictureDoc;
    QImage noise(300, 300, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb((x * 7919 + y * 104729) % 256, (x * y) % 256, (x + y * 31) % 256));
    QTextCursor cur(&pictureDoc);
    pictureDoc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pic")), noise);
    QTextImageFormat img;
    img.setName(QStringLiteral("pic"));
    cur.insertImage(img);
    cur.insertText(QStringLiteral("\nAfter the picture ") + F(2) + QStringLiteral(" tail ") + F(132) +
                   QStringLiteral(" end"));
    const QString picture = richtext::write_rtf(&pictureDoc);
    ASSERT_GT(picture.size(), 32767);

    // LibreOffice's RTF with a field half bold.
    const QString libre = QStringLiteral(
        "{\\rtf1\\ansi\\deff3\\adeflang1025{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New Roman;}"
        "{\\f3\\fswiss\\fprq2\\fcharset0 Liberation Sans;}}{\\colortbl;\\red0\\green0\\blue0;}"
        "{\\stylesheet{\\s0\\snext0\\hich\\af3\\loch\\f3\\fs24 Normal;}}{\\*\\generator LibreOffice/7.4;}"
        "\\pgwsxn11906\\pghsxn16838\\pard\\plain \\s0\\loch\\f3\\fs24 {\\rtlch \\ltrch\\loch Dear \\{cv.sp}"
        "{\\rtlch \\ltrch\\loch\\b ec(133)\\}}{\\rtlch \\ltrch\\loch  and \\{hello\\} bye}\\par }");

    const Case cases[] = {
        {"unmatched marks", make_template(QStringLiteral("a { b { c } d } e } f {")), {"a { b ", " c", " d } e } f {"}},
        {"number 99999", make_template(QStringLiteral("x {cv.spec(99999)} y")), {"x  y"}},
        {"a long picture first", picture, {"After the picture ", " tail ", " end"}},
        {"LibreOffice, a field half bold", libre, {"Dear ", " and hello bye"}},
        {"a code without a blank in a field", QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\pard "
                                                              "Hi \\{cv.spec(\\b133)\\} there\\par }"),
         {"Hi ", " there"}},
    };
    std::vector<errors::Report> reports;
    errors::set_observer([&](const errors::Report& r) { reports.push_back(r); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        merge(c.raw);
        QString all;
        for (const QString& p : parts())
            all += p.startsWith(QStringLiteral("{\\rtf1")) ? plain(p) : QStringLiteral("[") + p + u']';
        for (const QString& e : c.expect)
            EXPECT_EQ(all.count(e), 1) << e << " in " << all;
        EXPECT_FALSE(all.contains(QStringLiteral("\\ql"))) << all;
    }
    errors::set_observer(nullptr);
    EXPECT_TRUE(reports.empty());
    // The half-bold field is a block field once read as one run.
    merge(libre);
    EXPECT_TRUE(kinds().contains(QStringLiteral("cv.spec(133)"))) << kinds().join(u',');
}

TEST_F(Merge, NoSixteenBitLimits)
{
    // More parts than 32,767.
    QString text;
    for (int i = 0; i < 16400; ++i)
        text += F(414);
    merge(make_template(text));
    EXPECT_EQ(basCV::iMergeparts, 2 * 16400 + 1);
    EXPECT_EQ(basCV::sMergeparts.back(), basCV::template_header(make_template(text)) + QStringLiteral(" \r\\par }"));
}

// ---------------------------------------------------------------- the seeds

TEST_F(Merge, SeedsMergeIntoTheirPartsAndReadBack)
{
    const QString r = QStringLiteral("rich");
    struct Want {
        const char* title;
        QStringList kinds;
    };
    const Want wants[] = {
        {"Corvale Withdrawal", {r}},
        {"Corvale Change", {r}},
        {"Student Detail Form",
         {r, "cv.spec(406)", r, "cv.spec(407)", r, "cv.spec(408)", r, "cv.spec(411)", r, "cv.spec(409)", r,
          "cv.spec(410)", r, "cv.spec(412)", r, "cv.spec(413)", r}},
        {"Sample Standards Report", {r, "cv.spec(99)", r}},
        {"Learning Plan Sample", {r, "cv.spec(147)", r, "cv.spec(148)", r, "cv.spec(149)", r}},
        {"Placement Report Sample", {r, "cv.spec(146)", r}},
    };
    struct Read {
        QString title;
        QStringList fields;   // the plain fields' numbers
        QStringList rich;     // the rich parts
    };
    std::vector<Read> reads;
    for (const Want& w : wants) {
        SCOPED_TRACE(w.title);
        const store::SeededTemplate* seed = store::seeded_template(QString::fromLatin1(w.title));
        ASSERT_NE(seed, nullptr);
        merge(seed->details);
        EXPECT_EQ(kinds(), w.kinds);
        Read read{QString::fromLatin1(w.title), {}, {}};
        QRegularExpressionMatchIterator it = store::field_pattern(true).globalMatch(seed->details);
        while (it.hasNext()) {
            const QString n = it.next().captured(1);
            if (!basCV::is_block_field(QStringLiteral("cv.spec(") + n + u')'))
                read.fields << n;
        }
        for (const QString& p : parts())
            if (p.startsWith(QStringLiteral("{\\rtf1"))) {
                EXPECT_FALSE(p.contains(QStringLiteral("\\{cv.spec"))) << "a field left in " << p;
                read.rich << p;
            }
        reads.push_back(read);
    }

    // Every rich part through LibreOffice in one run.
    QStringList all;
    for (const Read& r : reads)
        all << r.rich;
    const bool libreoffice = testing_support::libreoffice_available();
    const QStringList libreTexts = libreoffice ? testing_support::libreoffice_texts(all) : QStringList();
    int k = 0;
    for (const Read& r : reads) {
        SCOPED_TRACE(r.title);
        QString ours, theirs, libre;
        for (const QString& p : r.rich) {
            ours += plain(p) + u'\n';
            theirs += unrtf_text(p, dir_.path()) + u'\n';
            libre += libreTexts.value(k++) + u'\n';
        }
        const std::vector<std::pair<const char*, QString>> readers = {
            {"ours", ours}, {"unrtf", theirs}, {"LibreOffice", libreoffice ? libre : ours}};
        for (const auto& [name, read] : readers) {
            SCOPED_TRACE(name);
            // unrtf shows characters beyond code page 1252 as their stand-in
            // "?" and runs of blanks as one: so are the expected texts.
            const bool byUnrtf = QLatin1String(name) == QLatin1String("unrtf");
            auto as_read = [&](QString t) {
                if (byUnrtf) {
                    for (QChar& c : t)
                        if (c.unicode() > 255)
                            c = u'?';
                    t = t.simplified();
                }
                return t;
            };
            const QString text = byUnrtf ? read.simplified() : read;
            EXPECT_FALSE(text.contains(QStringLiteral("\\ql"))) << text;
            EXPECT_FALSE(text.contains(QStringLiteral("cv.spec"))) << text;
            // Each value, line by line (line breaks are the merge's to make).
            for (const QString& n : r.fields)
                for (const QString& line : value(n.toInt()).replace(u'\r', u'\n').split(u'\n', Qt::SkipEmptyParts))
                    EXPECT_TRUE(text.contains(as_read(line.trimmed()))) << n << ": " << line;
            if (r.fields.contains(QStringLiteral("1")))
                EXPECT_TRUE(text.contains(QStringLiteral("O'Brien"))) << text;
            if (r.fields.contains(QStringLiteral("2")) || r.fields.contains(QStringLiteral("3")))
                EXPECT_TRUE(text.contains(as_read(QStringLiteral("T\u0101mati")))) << text;
            if (r.fields.contains(QStringLiteral("104")))
                EXPECT_TRUE(text.contains(as_read(QStringLiteral("\u014Ctaki Motors {Wgtn} \\ O'Neill")))) << text;
        }
    }
}

}  // namespace
