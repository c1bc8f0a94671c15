// The six seeded document templates through the rich-text layer: each reads
// into a text editor and writes back byte for byte, and its plain text and
// formatting are the template's paragraphs.
#include "platform/richtext/richtext.h"
#include "store/seeded_templates.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <gtest/gtest.h>

namespace {

// The four helpers here build the repeated or numbered pieces of the lists below. U(3) gives
// "___", T(2) gives two tabs, F(401) gives the merge field text "{cv.spec(401)}", and E(2) gives
// two empty strings, which stand for two blank paragraphs.
QString U(int n) { return QString(n, QLatin1Char('_')); }
QString T(int n) { return QString(n, QLatin1Char('\t')); }
QString F(int n) { return QStringLiteral("{cv.spec(%1)}").arg(n); }
// A list rather than a string, so that << appends its items one by one. E(2) therefore moves the
// index of the next paragraph on by two, and the block numbers in the formatting tests depend on
// that.
QStringList E(int n) { return QStringList(n, QString()); }

// The templates' paragraphs as plain text, item by item.
QStringList withdrawal_paragraphs()
{
    // The position in the list is the block number in the document, counted from 0, so an item
    // added or dropped shifts those after it. As + binds tighter than <<, pieces joined by + form
    // one paragraph and << starts the next. Traced through: E(1) is 0, the title 1, "School Name"
    // 3, "Reason for leaving" 12, and the three Yes / No questions are 15, 18 and 28, the numbers
    // that WithdrawalTitleBulletsAndSizes uses.
    QStringList p;
    p << E(1) << "Corvale Student Withdrawal Form" << E(1) << "School Name :  " + F(401) << E(1)
      << "Student Name : " + F(2) + " " + F(1) << E(1) << "Withdrawal Date :  " + U(31) << E(1)
      << "Programme Number : " + F(404) << E(2)
      << "Reason for leaving Corvale Workplace Learning" + T(4) + "         Please circle" << E(2)
      << "Learning plan completed" + T(9) + "Yes  /  No" << E(2)
      << "Student left school" + T(10) + "Yes  /  No" << E(1)
      << "Please state where the student went (e.g. employment, overseas)" << E(1) << U(89)
      << E(2) << U(89) << E(2)
      << "Workplace learning placement did not proceed as anticipated " + T(5) + "Yes  /  No"
      << E(1) << "Please provide further information" << E(1) << U(89) << E(1) << U(89) << E(1)
      << U(89) << E(2)
      << "Please confirm any unreported unit / achievement standards achieved by the student"
      << E(1) << U(89) << E(1) << U(89) << E(1) << U(89) << E(3)
      << "Form completed by : " + U(65) << E(1) << "Designation : " + U(43) + "  Date : " + U(22)
      << E(4) << "    TEC USE ONLY" << E(1) << "    Programme Number :  " + U(37) << E(1)
      << "    Input by  " + U(48) + T(1) + "Date  " + U(18) << E(1)
      << "    Input checked by " + U(40) + T(1) + "Date " + U(19) << E(3);
    return p;
}

QStringList change_paragraphs()
{
    // "Details of Change :" and the 87 underscores after it are two paragraphs, 10 and 11, because
    // << stands between them; the underscores after "Form completed by : " are joined by + and
    // stay on its line. The list comes to 64 items, with the second "Programme Number" at 57 and
    // the two closing blanks at 62 and 63. TabStopsWhereTheTemplatesSetThem relies on these
    // positions.
    QStringList p;
    p << E(1) << "Corvale Student Amendment Form" << E(1) << "School Name :  " + F(401) << E(1)
      << "Student Name : " + F(2) + " " + F(1) << E(1) << "Programme Number : " + F(404) << E(2)
      << "Details of Change :" << U(87) << E(1)
      << "  Industry of Placement : (refer to handbook) :  " + F(103) << E(1)
      << "  Employer :  " + F(104) << E(1) << "  Workplace Learning address :" + T(1) + F(115)
      << T(3) + F(116) << T(3) + F(117) << T(3) + F(118) << E(1)
      << "  Contact person : " + F(114) << E(1)
      << "  Phone : " + F(119) + "    Cellphone : " + F(120) << E(1)
      << "  Learning Plan changes :" << E(1) << "  " + U(87) << E(1) << "  " + U(87) << E(2)
      << "  Unit / Achievement Standards to be delivered: (Number, Title, Credit value, Location "
         "of assessment)"
      << E(1) << "  " + U(87) << E(1) << "  " + U(87) << E(1) << "  " + U(87) << E(1)
      << "  " + U(87) << E(2) << "  Proposed duration of the work placement : " + F(107) << E(1)
      << U(88) << E(2) << "Form completed by : " + U(63) << E(1)
      << "Designation : " + U(44) + "  Date : " + U(19) << E(3) << "       TEC USE ONLY" << E(1)
      << "    Programme Number :  " + U(37) << E(1)
      << "    Input by  " + U(48) + T(1) + "Date  " + U(22) << E(1)
      << "    Input checked by " + U(40) + T(1) + "Date " + U(23) << E(2);
    return p;
}

QStringList student_detail_paragraphs()
{
    // Long sentences are broken into several paragraphs, as in the template: the item ending "or
    // to confirm an" goes on in the next one. Joining them would change both the \par count and
    // the plain text. The blanks around fields and tabs count too, since the comparison is exact.
    // The last paragraph is not empty but holds one tab.
    QStringList p;
    p << "School Name : " + F(401) + " " + T(5) + F(406) << E(1) << F(407) << E(1)
      << "Name : " + F(2) + " " + F(1) << E(1) << "Address : " + F(6) << E(1)
      << F(7) + " " + F(8) + " " + F(9) << E(1)
      << "Contact phone number : " + F(12) + " " + T(3) + "Mobile : " + F(13) << E(1)
      << "Date of Birth : " + F(20) + " " + T(2) + "Gender : " + F(15) + " " + T(2) +
             "School year : " + F(4)
      << E(1) << "National Student Index (NSN) number : " + F(408) << E(1)
      << "What ethnic group do you belong to ?  (you may tick more than one)" << E(1) << F(411)
      << E(2) << F(409) << E(1)
      << "I declare that all of the information in this form is true and correct." << E(2)
      << "I authorise the Tertiary Education Commission to collect from and disclose to other "
         "training providers,"
      << "Work and Income New Zealand, Ministry of Education, New Zealand Qualifications "
         "Authority, Workbridge,"
      << "and employers, information that is required to :" << E(1)
      << T(1) + "1. Verify my eligibility for and record my progress in this and future training "
                "or to confirm an"
      << T(1) + "    employment outcome."
      << T(1) + "2. Confirm credits that I have or may achieve in the National Qualifications "
                "Framework."
      << T(1) + "3. Compile information for statistical purposes." << E(2)
      << "I acknowledge receipt of information relating to the collection, use and disclosure of "
         "personal information"
      << "under the Privacy Act 1993." << E(2)
      << "The Tertiary Education Commission or its agents may undertake evaluations of corvale "
         "and some students"
      << "may be invited to take part in interviews as part of these evaluations. If you are "
         "invited, standard research ethics"
      << "procedures will be followed, including protecting your identity and obtaining your "
         "informed consent."
      << E(3) << "Signed :  " + U(31) + "  Print Name : " + U(25) + "  Date : " + U(10) << E(1)
      << F(410) << E(1)
      << "Industry name (refer to Corvale handbook for code names) :  " + F(103) << E(1)
      << "Employer : " + T(1) + " " + F(104) << E(1) << "Contact :" + T(1) + " " + F(114) << E(1)
      << "Phone : " + T(1) + " " + F(119) + "   /  " + F(120) << E(1)
      << "Start date : " + T(1) + " " + F(105) + " " + T(2) +
             "Proposed Duration of the placement :     " + F(107)
      << E(1) << "Hours of the placement per week :  " + F(108) << E(3) << F(412) << E(5) << F(413)
      << E(1) << T(1);
    return p;
}

QStringList standards_report_paragraphs()
{
    // Six paragraphs, 0 to 5: heading, blank, student line, blank, field 99, blank.
    // StandardsReportHeadingAndMarks addresses them by these numbers. The blanks after fields 4
    // and 99 are part of the text.
    QStringList p;
    p << "2012 Corvale Achievement Record" << E(1)
      << "Student: " + F(2) + "  " + F(1) + " " + T(7) + F(4) + " " << E(1) << F(99) + " " << E(1);
    return p;
}

QStringList learning_plan_paragraphs()
{
    // The two sample documents name the student with field 3, where the four lists above use field
    // 2. The closing E(1) is a last empty paragraph, so the joined text ends in "\r\n".
    QStringList p;
    p << "This is a sample document which illustrates the use of the three Learning Plan "
         "components."
      << "Please modify this document to meet your own needs." << E(1)
      << "Please note that the components are selected from the 'Placement' tab under 'Select a "
         "Field'."
      << E(1) << "Student : " + F(3) + " " + F(1) << E(1) << "Placement : " + F(102) << E(1)
      << "Learning Plan" << E(1) << F(147) << E(1) << "Assessment Notes" << E(1) << F(148) << E(1)
      << "Visits" << E(1) << F(149) << E(1);
    return p;
}

QStringList placement_report_paragraphs()
{
    // Field 146 has a blank after it, unlike fields 147 to 149 in the learning plan.
    QStringList p;
    p << "This is a sample document which illustrates the use of the Placement Results "
         "components."
      << "Please modify this document to meet your own needs." << E(1)
      << "Please note that the components are selected from the 'Placement' tab under 'Select a "
         "Field'."
      << E(1) << "Student : " + F(3) + " " + F(1) << E(1) << "Placement : " + F(102) << E(1)
      << "Standard Results with Summary" << E(1) << F(146) + " " << E(1);
    return p;
}

// The title is the key handed to seeded_template, so it must match the stored title exactly,
// including case. The paragraphs are a function pointer, so a list is built when a test asks for
// it and not while the static table is being set up.
struct Expected {
    const char* title;
    QStringList (*paragraphs)();
};

// Each row runs once through both TEST_P bodies below. A further template needs a row and a
// paragraph function here, and the counts of six in TitlesLogosAndSteps change with it.
const Expected kExpected[] = {
    {"Corvale Withdrawal", withdrawal_paragraphs},
    {"Corvale Change", change_paragraphs},
    {"Student Detail Form", student_detail_paragraphs},
    {"Sample Standards Report", standards_report_paragraphs},
    {"Learning Plan Sample", learning_plan_paragraphs},
    {"Placement Report Sample", placement_report_paragraphs},
};

// Positions in twips, 1440 to the inch. All are multiples of 15, so they fall on whole pixels at
// 96 to the inch: 1005 is 67 pixels.
const QList<int> kTemplateTabs = {1005, 1995, 3000, 4005, 4995, 6000, 7005, 7995, 9000, 10005};

// Converts the block's tab stops from the document's pixels to twips, 15 to the pixel, so that
// they compare with the RTF values. Rounding takes out any fraction left by the conversion: 67
// gives 1005. A block that sets no tab stops gives an empty list.
QList<int> tab_twips(const QTextBlock& b)
{
    QList<int> out;
    for (const QTextOption::Tab& t : b.blockFormat().tabPositions())
        out.append(qRound(t.position * 15));
    return out;
}

// Counts from 0, like the paragraph lists. A number past the end yields an invalid block with
// empty text, so a wrong number shows up as a failed expectation.
QTextBlock block_at(const QTextDocument* doc, int paragraph)
{
    return doc->findBlockByNumber(paragraph);
}

// Finds the formatting of the character at an offset by walking the block's runs and taking each
// run's length off the offset. With runs of 45 and 20 characters, offset 50 passes the first,
// becomes 5 and lands in the second.
QTextCharFormat format_at(const QTextBlock& b, int offset = 0)
{
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (offset < f.length())
            return f.charFormat();
        offset -= f.length();
    }
    // Reached when the block is empty or the offset lies past its text. The block's own character
    // format belongs to the paragraph mark.
    return b.charFormat();
}

class SeededTemplates : public ::testing::TestWithParam<Expected> {};

// Reads the stored RTF into an editor's document, writes it out again and compares the two, then
// checks the layout of the stored text itself. The paragraph count at the end subtracts because
// "\pard" also contains "\par": text with one \pard and one \par counts 2 less 1, so one
// paragraph.
TEST_P(SeededTemplates, RoundTripsByteForByteThroughATextEditor)
{
    const store::SeededTemplate* t = store::seeded_template(GetParam().title);
    // A title that is not found ends the test here, before the pointer is used.
    ASSERT_NE(t, nullptr);
    QTextEdit editor;
    richtext::read_rtf(t->details, editor.document());
    const QString written = richtext::write_rtf(editor.document());
    // Compared as std::string so that a failure prints readable text.
    EXPECT_EQ(written.toStdString(), t->details.toStdString());

    // The stored form: lines joined by a carriage return, the body opening
    // with \viewkind4\uc1\pard, every later line a \par, the last "\par }".
    const QStringList lines = t->details.split(QLatin1Char('\r'));
    EXPECT_FALSE(t->details.contains(QLatin1Char('\n')));
    // lines[1] is read next, so a shorter text has to stop the test here.
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("\\viewkind4\\uc1\\pard")));
    for (int i = 2; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith(QStringLiteral("\\par"))) << lines[i].toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("\\par }"));
    // One \par per paragraph.
    EXPECT_EQ(t->details.count(QStringLiteral("\\par")) - t->details.count(QStringLiteral("\\pard")),
              GetParam().paragraphs().size());
}

// Checks the plain text by two routes, straight from the RTF and through a loaded document, and
// both must give the same string. The loaded document then serves for the font and merge field
// checks.
TEST_P(SeededTemplates, PlainTextIsTheParagraphs)
{
    const store::SeededTemplate* t = store::seeded_template(GetParam().title);
    ASSERT_NE(t, nullptr);
    // The line break goes between paragraphs, not after the last: the six paragraphs of the
    // standards report are joined by five breaks.
    const QString expected = GetParam().paragraphs().join(QStringLiteral("\r\n"));
    EXPECT_EQ(richtext::rtf_to_plain(t->details).toStdString(), expected.toStdString());

    QTextDocument doc;
    richtext::read_rtf(t->details, &doc);
    EXPECT_EQ(richtext::plain_text(&doc).toStdString(), expected.toStdString());
    // Every text is Arial, every merge field one run.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            EXPECT_EQ(it.fragment().charFormat().fontFamilies().toStringList(),
                      QStringList{QStringLiteral("Arial")});
        }
        const QString text = b.text();
        // Steps through the merge fields of the paragraph by their opening braces and stops when
        // indexOf returns -1.
        for (qsizetype open = text.indexOf(u'{'); open >= 0; open = text.indexOf(u'{', open + 1)) {
            const qsizetype close = text.indexOf(u'}', open);
            // A missing closing brace gives -1. Without this check the loop below would run zero
            // times and the field would pass.
            ASSERT_GT(close, open);
            // The format at the opening brace is the standard for the whole field, both braces
            // included. A field with a formatting change in the middle fails at the first
            // character that differs.
            const QTextCharFormat first = format_at(b, int(open));
            for (qsizetype k = open; k <= close; ++k)
                EXPECT_EQ(format_at(b, int(k)), first) << text.toStdString();
        }
    }
}

// The last argument names the instances. Test names may not hold blanks, so "Corvale Withdrawal"
// becomes CorvaleWithdrawal.
INSTANTIATE_TEST_SUITE_P(AllSix, SeededTemplates, ::testing::ValuesIn(kExpected),
                         [](const auto& info) {
                             QString name = QString::fromLatin1(info.param.title);
                             name.remove(QLatin1Char(' '));
                             return name.toStdString();
                         });

// Checks the withdrawal form's formatting at fixed block numbers, which are the indexes in
// withdrawal_paragraphs.
TEST(SeededTemplateFormatting, WithdrawalTitleBulletsAndSizes)
{
    QTextDocument doc;
    richtext::read_rtf(store::seeded_template(QStringLiteral("Corvale Withdrawal"))->details, &doc);
    const QTextCharFormat title = format_at(block_at(&doc, 1));
    EXPECT_EQ(title.fontWeight(), QFont::Bold);
    EXPECT_EQ(title.fontPointSize(), 11);
    // With no text in the block there is no run to ask, so the size is read from the paragraph
    // mark.
    EXPECT_EQ(block_at(&doc, 0).charFormat().fontPointSize(), 11);   // the empty first paragraph
    const QTextCharFormat body = format_at(block_at(&doc, 3));
    EXPECT_NE(body.fontWeight(), QFont::Bold);
    EXPECT_EQ(body.fontPointSize(), 10);
    EXPECT_EQ(format_at(block_at(&doc, 12)).fontWeight(), QFont::Bold);   // "Reason for leaving"
    // The bold phrase is 45 characters long and four tabs follow it, so offset 50 lies in the
    // blanks before "Please circle", where bold must have ended.
    EXPECT_NE(format_at(block_at(&doc, 12), 50).fontWeight(), QFont::Bold);

    QList<int> bullets;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // A paragraph has a bullet if it belongs to a list. The loop collects the numbers of those
        // paragraphs, so the comparison after it catches a missing bullet as well as an extra one.
        if (b.textList()) {
            bullets.append(b.blockNumber());
            EXPECT_EQ(b.textList()->format().style(), QTextListFormat::ListDisc);
            // 195 twips is a margin of 13 pixels.
            EXPECT_EQ(qRound(b.blockFormat().leftMargin() * 15), 195);
        } else {
            EXPECT_EQ(b.blockFormat().leftMargin(), 0) << b.blockNumber();
        }
        EXPECT_TRUE(b.blockFormat().tabPositions().isEmpty());
    }
    EXPECT_EQ(bullets, (QList<int>{15, 18, 28}));
    // Ties number 15 to its text, so a shifted paragraph cannot pass for a bullet in the right
    // place.
    EXPECT_TRUE(block_at(&doc, 15).text().startsWith(QStringLiteral("Learning plan completed")));
}

TEST(SeededTemplateFormatting, TabStopsWhereTheTemplatesSetThem)
{
    QTextDocument doc;
    richtext::read_rtf(store::seeded_template(QStringLiteral("Corvale Change"))->details, &doc);
    // Items 9 to 51 are paragraphs 8 to 56, items 52 to 56 are 57 to 61, item 57 is 62 and 63.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const int n = b.blockNumber();
        // The stops are missing from blocks 0 to 7 and 57 to 61, so the reader has to drop them
        // and take them up again within one document.
        const bool tabbed = (n >= 8 && n <= 56) || n >= 62;
        EXPECT_EQ(tab_twips(b), tabbed ? kTemplateTabs : QList<int>()) << n;
    }
    EXPECT_EQ(doc.blockCount(), 64);
    EXPECT_TRUE(block_at(&doc, 57).text().startsWith(QStringLiteral("    Programme Number")));

    // Reads into the document that still holds the previous template. The loop below passes only
    // if the read replaces that content, since leftover blocks without tab stops would fail it.
    richtext::read_rtf(store::seeded_template(QStringLiteral("Student Detail Form"))->details, &doc);
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        EXPECT_EQ(tab_twips(b), kTemplateTabs);
}

// Tells the formatting of a paragraph's text, read through format_at, from that of its mark, read
// through the block's charFormat. In paragraph 2 the two differ: the text is bold and the mark is
// not.
TEST(SeededTemplateFormatting, StandardsReportHeadingAndMarks)
{
    QTextDocument doc;
    richtext::read_rtf(store::seeded_template(QStringLiteral("Sample Standards Report"))->details, &doc);
    ASSERT_EQ(doc.blockCount(), 6);
    // The mask leaves the horizontal part of the alignment flags.
    EXPECT_EQ(block_at(&doc, 0).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(block_at(&doc, i).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(format_at(block_at(&doc, 0)).fontPointSize(), 14);
    EXPECT_EQ(format_at(block_at(&doc, 0)).fontWeight(), QFont::Bold);
    EXPECT_EQ(format_at(block_at(&doc, 2)).fontWeight(), QFont::Bold);
    // Item 3's paragraph mark is regular 20 pt; items 4 and 5 are 11 pt, item 6 is 10 pt.
    EXPECT_EQ(block_at(&doc, 2).charFormat().fontPointSize(), 20);
    EXPECT_NE(block_at(&doc, 2).charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(block_at(&doc, 3).charFormat().fontPointSize(), 11);
    EXPECT_EQ(format_at(block_at(&doc, 4)).fontPointSize(), 11);
    EXPECT_EQ(block_at(&doc, 5).charFormat().fontPointSize(), 10);
}

// Checks the template table itself: its size, some logo settings, the title lookup and the steps
// that refer to templates by title.
TEST(SeededTemplates, TitlesLogosAndSteps)
{
    const auto& all = store::seeded_templates();
    ASSERT_EQ(all.size(), 6u);
    const store::SeededTemplate* change = store::seeded_template(QStringLiteral("Corvale Change"));
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->topLogo, QStringLiteral("cvlogocolour.jpg"));
    EXPECT_EQ(change->topLogoAlignment, 3);
    EXPECT_EQ(change->bottomLogo, QStringLiteral("Click here to select your logo"));
    EXPECT_EQ(store::seeded_template(QStringLiteral("Placement Report Sample"))->topLogoAlignment, 3);
    EXPECT_EQ(store::seeded_template(QStringLiteral("Student Detail Form"))->topLogoAlignment, 1);
    // The lookup does not fold case, so the lower-case title finds nothing.
    EXPECT_EQ(store::seeded_template(QStringLiteral("corvale change")), nullptr);

    // Every step names known templates; together they name all six.
    QStringList named;
    for (const store::SeededTemplateStep& s : store::seeded_template_steps())
        for (const QString& title : s.titles) {
            EXPECT_NE(store::seeded_template(title), nullptr) << title.toStdString();
            // A title may appear in several steps and counts once, so the final count is of
            // distinct titles.
            if (!named.contains(title))
                named.append(title);
        }
    EXPECT_EQ(named.size(), 6);
}

}  // namespace
