// The six document templates the upgrade seeds: added once each, never over
// a template of the same title, and readable by a real RTF reader (Debian's
// unrtf) into the paragraphs each template is made of, merge fields intact.
#include "platform/db/db.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "store/seeded_templates.h"
#include "store/structure_tests.h"
#include "support/program_folder.h"
#include "support/qt_print.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace {

// ---------------------------------------------------------------- expected paragraphs

QString F(int n) { return QStringLiteral("{cv.spec(%1)}").arg(n); }
// The counts given to U and TAB are part of the expected text. EachTemplateIsStoredLetterForLetter
// compares underscores and tabs one for one, so U(89) and U(88) are different paragraphs.
QString U(int n) { return QString(n, QLatin1Char('_')); }
QString TAB(int n) { return QString(n, QLatin1Char('\t')); }
// A bullet paragraph: the bullet and its tab, then the text.
QString bullet(const QString& text) { return QStringLiteral("\u2022\t") + text; }

// Builds the expected paragraphs in document order. Both operators and empty return the builder
// itself, so calls chain: p.empty(2) << "x" adds two blank entries and then "x", three paragraphs
// in all.
struct Paragraphs {
    QStringList list;
    Paragraphs& operator<<(const QString& p) { list << p; return *this; }
    Paragraphs& operator<<(const char* p) { list << QString::fromUtf8(p); return *this; }
    // Adds n paragraphs without text. Blank paragraphs count like any others, because each one is
    // a paragraph mark in the stored text and the line count is checked against the length of this
    // list.
    Paragraphs& empty(int n)
    {
        for (int i = 0; i < n; ++i)
            list << QString();
        return *this;
    }
};

// The text begins with a blank paragraph, so the line that opens the body carries no words and the
// title follows the first paragraph mark. This is the one template with bullet paragraphs, which
// is why its header also declares the Symbol font.
QStringList withdrawal()
{
    Paragraphs p;
    p.empty(1) << "Corvale Student Withdrawal Form";
    p.empty(1) << "School Name :  " + F(401);
    p.empty(1) << "Student Name : " + F(2) + " " + F(1);
    p.empty(1) << "Withdrawal Date :  " + U(31);
    p.empty(1) << "Programme Number : " + F(404);
    p.empty(2) << "Reason for leaving Corvale Workplace Learning" + TAB(4) + "         Please circle";
    p.empty(2) << bullet("Learning plan completed" + TAB(9) + "Yes  /  No");
    p.empty(2) << bullet("Student left school" + TAB(10) + "Yes  /  No");
    p.empty(1) << "Please state where the student went (e.g. employment, overseas)";
    p.empty(1) << U(89);
    p.empty(2) << U(89);
    p.empty(2) << bullet("Workplace learning placement did not proceed as anticipated " + TAB(5) + "Yes  /  No");
    p.empty(1) << "Please provide further information";
    p.empty(1) << U(89);
    p.empty(1) << U(89);
    p.empty(1) << U(89);
    p.empty(2) << "Please confirm any unreported unit / achievement standards achieved by the student";
    p.empty(1) << U(89);
    p.empty(1) << U(89);
    p.empty(1) << U(89);
    p.empty(3) << "Form completed by : " + U(65);
    p.empty(1) << "Designation : " + U(43) + "  Date : " + U(22);
    p.empty(4) << "    TEC USE ONLY";
    p.empty(1) << "    Programme Number :  " + U(37);
    p.empty(1) << "    Input by  " + U(48) + TAB(1) + "Date  " + U(18);
    p.empty(1) << "    Input checked by " + U(40) + TAB(1) + "Date " + U(19);
    // Blank paragraphs at the end are expected too. Both readers keep them, since they drop only
    // what comes after the last paragraph mark.
    p.empty(3);
    return p.list;
}

QStringList change()
{
    // A writing line indented by two blanks, unlike the bare U(87) under "Details of Change :".
    // Only the letter for letter test can tell the two apart, as squeeze trims the ends.
    const QString rule = QStringLiteral("  ") + U(87);
    Paragraphs p;
    p.empty(1) << "Corvale Student Amendment Form";
    p.empty(1) << "School Name :  " + F(401);
    p.empty(1) << "Student Name : " + F(2) + " " + F(1);
    p.empty(1) << "Programme Number : " + F(404);
    p.empty(2) << "Details of Change :" << U(87);
    p.empty(1) << "  Industry of Placement : (refer to handbook) :  " + F(103);
    p.empty(1) << "  Employer :  " + F(104);
    // One address over four paragraphs: the first field shares the line with its label after one
    // tab, the other three stand alone after three tabs. No blank paragraph lies between them,
    // hence the chained operators without a call to empty.
    p.empty(1) << "  Workplace Learning address :" + TAB(1) + F(115) << TAB(3) + F(116) << TAB(3) + F(117)
               << TAB(3) + F(118);
    p.empty(1) << "  Contact person : " + F(114);
    p.empty(1) << "  Phone : " + F(119) + "    Cellphone : " + F(120);
    p.empty(1) << "  Learning Plan changes :";
    p.empty(1) << rule;
    p.empty(1) << rule;
    p.empty(2) << "  Unit / Achievement Standards to be delivered: (Number, Title, Credit value, Location of assessment)";
    p.empty(1) << rule;
    p.empty(1) << rule;
    p.empty(1) << rule;
    p.empty(1) << rule;
    p.empty(2) << "  Proposed duration of the work placement : " + F(107);
    p.empty(1) << U(88);
    p.empty(2) << "Form completed by : " + U(63);
    p.empty(1) << "Designation : " + U(44) + "  Date : " + U(19);
    p.empty(3) << "       TEC USE ONLY";
    p.empty(1) << "    Programme Number :  " + U(37);
    p.empty(1) << "    Input by  " + U(48) + TAB(1) + "Date  " + U(22);
    p.empty(1) << "    Input checked by " + U(40) + TAB(1) + "Date " + U(23);
    p.empty(2);
    return p.list;
}

// Unlike the two forms above, this one has text in its very first paragraph. Sentences that run
// over several lines are separate paragraphs here, because the stored text ends those lines with
// paragraph marks instead of leaving the wrapping to the reader.
QStringList student_detail_form()
{
    Paragraphs p;
    p << "School Name : " + F(401) + " " + TAB(5) + F(406);
    p.empty(1) << F(407);
    p.empty(1) << "Name : " + F(2) + " " + F(1);
    p.empty(1) << "Address : " + F(6);
    p.empty(1) << F(7) + " " + F(8) + " " + F(9);
    p.empty(1) << "Contact phone number : " + F(12) + " " + TAB(3) + "Mobile : " + F(13);
    p.empty(1) << "Date of Birth : " + F(20) + " " + TAB(2) + "Gender : " + F(15) + " " + TAB(2) + "School year : " + F(4);
    p.empty(1) << "National Student Index (NSN) number : " + F(408);
    p.empty(1) << "What ethnic group do you belong to ?  (you may tick more than one)";
    p.empty(1) << F(411);
    p.empty(2) << F(409);
    p.empty(1) << "I declare that all of the information in this form is true and correct.";
    p.empty(2) << "I authorise the Tertiary Education Commission to collect from and disclose to other training providers,"
               << "Work and Income New Zealand, Ministry of Education, New Zealand Qualifications Authority, Workbridge,"
               << "and employers, information that is required to :";
    p.empty(1) << TAB(1) + "1. Verify my eligibility for and record my progress in this and future training or to confirm an"
               << TAB(1) + "    employment outcome."
               << TAB(1) + "2. Confirm credits that I have or may achieve in the National Qualifications Framework."
               << TAB(1) + "3. Compile information for statistical purposes.";
    p.empty(2) << "I acknowledge receipt of information relating to the collection, use and disclosure of personal information"
               << "under the Privacy Act 1993.";
    p.empty(2) << "The Tertiary Education Commission or its agents may undertake evaluations of corvale and some students"
               << "may be invited to take part in interviews as part of these evaluations. If you are invited, standard research ethics"
               << "procedures will be followed, including protecting your identity and obtaining your informed consent.";
    p.empty(3) << "Signed :  " + U(31) + "  Print Name : " + U(25) + "  Date : " + U(10);
    p.empty(1) << F(410);
    p.empty(1) << "Industry name (refer to Corvale handbook for code names) :  " + F(103);
    p.empty(1) << "Employer : " + TAB(1) + " " + F(104);
    p.empty(1) << "Contact :" + TAB(1) + " " + F(114);
    p.empty(1) << "Phone : " + TAB(1) + " " + F(119) + "   /  " + F(120);
    p.empty(1) << "Start date : " + TAB(1) + " " + F(105) + " " + TAB(2) + "Proposed Duration of the placement :     " + F(107);
    p.empty(1) << "Hours of the placement per week :  " + F(108);
    p.empty(3) << F(412);
    p.empty(5) << F(413);
    // The last paragraph holds a single tab. It squeezes to an empty string, so the unrtf
    // comparison sees a blank paragraph and only the exact comparison proves the tab.
    p.empty(1) << TAB(1);
    return p.list;
}

// The year in the title is fixed text and does not follow the year of the database. The blanks
// after the last field of a line belong to the template and are checked by the exact comparison
// alone. The list has six paragraphs: three with text and three blank.
QStringList sample_standards_report()
{
    Paragraphs p;
    p << "2012 Corvale Achievement Record";
    p.empty(1) << "Student: " + F(2) + "  " + F(1) + " " + TAB(7) + F(4) + " ";
    p.empty(1) << F(99) + " ";
    p.empty(1);
    return p.list;
}

// This sample and the next name the student with F(3) and F(1), where the forms and the standards
// report use F(2) and F(1). Copying a student line from one template to another would therefore
// break the field comparison.
QStringList learning_plan_sample()
{
    Paragraphs p;
    p << "This is a sample document which illustrates the use of the three Learning Plan components."
      << "Please modify this document to meet your own needs.";
    p.empty(1) << "Please note that the components are selected from the 'Placement' tab under 'Select a Field'.";
    p.empty(1) << "Student : " + F(3) + " " + F(1);
    p.empty(1) << "Placement : " + F(102);
    p.empty(1) << "Learning Plan";
    p.empty(1) << F(147);
    p.empty(1) << "Assessment Notes";
    p.empty(1) << F(148);
    p.empty(1) << "Visits";
    p.empty(1) << F(149);
    p.empty(1);
    return p.list;
}

QStringList placement_report_sample()
{
    Paragraphs p;
    p << "This is a sample document which illustrates the use of the Placement Results components."
      << "Please modify this document to meet your own needs.";
    p.empty(1) << "Please note that the components are selected from the 'Placement' tab under 'Select a Field'.";
    p.empty(1) << "Student : " + F(3) + " " + F(1);
    p.empty(1) << "Placement : " + F(102);
    p.empty(1) << "Standard Results with Summary";
    p.empty(1) << F(146) + " ";
    p.empty(1);
    return p.list;
}

// ---------------------------------------------------------------- reading with unrtf

// unrtf writes runs of blanks and tabs as it likes (tabs as runs of
// non-breaking spaces, several blanks as one), so paragraphs are compared
// with each run of white space as one blank and none at the ends.
QString squeeze(QString s)
{
    // Non-breaking spaces are turned into plain blanks first, because \s in a QRegularExpression
    // matches only ASCII white space unless Unicode properties are switched on. After that "Yes  /
    // No" becomes "Yes / No", and a tab that unrtf wrote as non-breaking spaces becomes one blank.
    s.replace(QChar(0xA0), QLatin1Char(' '));
    static const QRegularExpression ws(QStringLiteral("\\s+"));
    return s.replace(ws, QStringLiteral(" ")).trimmed();
}

// Puts the expected paragraphs into the same form as the ones read by unrtf. A paragraph that
// squeezes to nothing stays in the list as an empty entry, so the positions still match.
QStringList squeezed(const QStringList& l)
{
    QStringList out;
    for (const auto& s : l)
        out << squeeze(s);
    return out;
}

// The paragraphs of a rich text exactly, blanks and tabs as written: the
// text of every paragraph that a paragraph mark ends. Font tables and other
// destinations are skipped; a numbering text's bullet ('b7 of the Symbol
// font) reads as a bullet.
QStringList paragraphs_exactly(const QString& rtf)
{
    // \G ties the match to offset i; without it the search would run on to a later control word
    // and skip the text between. The optional blank at the end is the delimiter that belongs to
    // the control word, so of two blanks after \tab the first is swallowed and the second is text.
    static const QRegularExpression word(QStringLiteral("\\G\\\\([a-z]+)(-?\\d+)? ?"));
    QStringList out;
    QString text;
    // One entry for each open group, above a bottom entry for the text outside all groups. True
    // means the group's text is not document text.
    std::vector<bool> skipping{false};
    for (int i = 0; i < rtf.size();) {
        const QChar c = rtf.at(i);
        if (c == u'{') {
            // A new group inherits the state of the one around it, so the inner groups of a font
            // table are skipped as well. The closing brace restores the outer state by popping.
            skipping.push_back(skipping.back());
            ++i;
        } else if (c == u'}') {
            // The bottom entry is never popped, so a surplus closing brace cannot leave the stack
            // empty for the calls to back().
            if (skipping.size() > 1)
                skipping.pop_back();
            ++i;
        } else if (c == u'\r' || c == u'\n') {
            // Raw line ends in RTF are not text. The carriage returns that join the stored lines
            // must not turn up in a paragraph.
            ++i;
        } else if (c != u'\\') {
            if (!skipping.back())
                text += c;
            ++i;
        } else if (i + 1 < rtf.size() && QStringLiteral("{}\\").contains(rtf.at(i + 1))) {
            // Escaped braces and backslashes are literal text. The braces of a merge field arrive
            // this way, since bare ones open and close groups and add nothing to the text.
            if (!skipping.back())
                text += rtf.at(i + 1);
            i += 2;
        } else if (rtf.mid(i, 2) == QLatin1String("\\'")) {
            // A hex escape takes four characters: the backslash, the quote and two digits. Apart
            // from b7, the two digits are used directly as the character code, so \'e9 gives
            // U+00E9.
            if (!skipping.back())
                text += rtf.mid(i + 2, 2) == QLatin1String("b7") ? QChar(0x2022) : QChar(rtf.mid(i + 2, 2).toInt(nullptr, 16));
            i += 4;
        } else if (rtf.mid(i, 2) == QLatin1String("\\*")) {
            // This mark makes the rest of the current group an optional destination. Only the top
            // entry changes, so reading resumes once the group closes.
            skipping.back() = true;
            i += 2;
        } else {
            const auto m = word.match(rtf, i);
            if (!m.hasMatch())
                return out << QStringLiteral("<unreadable at %1>").arg(i);
            i = int(m.capturedEnd());
            const QString w = m.captured(1);
            // Tested before the skip check because this word itself starts the skipping; otherwise
            // font names such as "Arial;" would land in the first paragraph. In a skipped group
            // the remaining words are passed over, so a \par there ends no paragraph. Words other
            // than par and tab, such as formatting, leave no trace.
            if (w == QLatin1String("fonttbl"))
                skipping.back() = true;
            else if (skipping.back())
                continue;
            else if (w == QLatin1String("par"))
                out << std::exchange(text, QString());
            else if (w == QLatin1String("tab"))
                text += QLatin1Char('\t');
        }
    }
    // Text still held in the buffer here had no paragraph mark after it and is dropped, in line
    // with how the unrtf output is cut.
    return out;
}

// Decodes in a single pass over the input, so a decoded ampersand is not read again: "&amp;lt;"
// becomes "&lt;" and not "<". Numbers are read as decimal, so "&#176;" gives U+00B0. Names outside
// the list stay as they were written and would show up in the comparison.
QString decode_entities(const QString& html)
{
    static const QRegularExpression entity(QStringLiteral("&(#?\\w+);"));
    QString out;
    int at = 0;
    for (auto it = entity.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out += html.mid(at, m.capturedStart() - at);
        at = int(m.capturedEnd());
        const QString name = m.captured(1);
        if (name.startsWith(QLatin1Char('#')))
            out += QChar(name.mid(1).toInt());
        else if (name == QLatin1String("nbsp"))
            out += QChar(0xA0);
        else if (name == QLatin1String("bull"))
            out += QChar(0x2022);
        else if (name == QLatin1String("amp"))
            out += QLatin1Char('&');
        else if (name == QLatin1String("lt"))
            out += QLatin1Char('<');
        else if (name == QLatin1String("gt"))
            out += QLatin1Char('>');
        else if (name == QLatin1String("quot"))
            out += QLatin1Char('"');
        else
            out += m.captured();
    }
    // Adds the text after the last entity, or the whole input when there was none, as at is then
    // still 0.
    return out + html.mid(at);
}

// The paragraphs of an RTF file as unrtf reads them: its HTML output ends
// every paragraph with a line break.
QStringList paragraphs_by_unrtf(const QString& file, QString* error)
{
    // Needs unrtf on the search path. A program that does not start, runs longer than 30 seconds,
    // crashes or returns a code other than 0 sets the error and gives an empty list. The caller
    // must check the error first, and must pass a valid pointer for it.
    QProcess p;
    p.start(QStringLiteral("unrtf"), {QStringLiteral("--html"), file});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QStringLiteral("unrtf failed: ") + p.errorString() + QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    QString html = QString::fromUtf8(p.readAllStandardOutput());
    const int body = int(html.indexOf(QLatin1String("<body>")));
    if (body < 0) {
        *error = QStringLiteral("unrtf gave no body");
        return {};
    }
    // Six is the length of "<body>". Cutting here keeps the head of the page out of the first
    // paragraph.
    html = html.mid(body + 6);
    // The dot has to match line ends too, or the removal would stop at the end of the line that
    // holds the closing tag.
    html.remove(QRegularExpression(QStringLiteral("</body>.*"), QRegularExpression::DotMatchesEverythingOption));
    // Each break ends a paragraph, so N paragraphs give N + 1 chunks, the last one being whatever
    // follows the final mark.
    QStringList chunks = html.split(QStringLiteral("<br>"));
    QStringList out;
    for (const QString& c : chunks) {
        QString text = c;
        // Tags go before entities are decoded. The other way round, a "<" that belongs to the text
        // would look like the start of a tag and be removed with what follows it.
        text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        out << squeeze(decode_entities(text));
    }
    // What follows the last paragraph mark is no paragraph.
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    // At most one empty chunk has been taken off, so a template that ends with three blank
    // paragraphs still shows all three.
    return out;
}

// Each template: its title, the header line of its rich text, and its
// paragraphs.
struct Expected {
    const char* title;
    QString header;
    QStringList paragraphs;
};

// The title is the key by which the tests look up a row, so the order of this list does not matter
// to them. The header has to equal the first stored line exactly; arial and arialNz differ only in
// their deflang number.
std::vector<Expected> expected_templates()
{
    const QString arial = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}");
    const QString arialSymbol = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
        "{\\f1\\fnil\\fcharset2 Symbol;}}");
    const QString arialNz = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang5129{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}");
    return {
        {"Corvale Withdrawal", arialSymbol, withdrawal()},
        {"Corvale Change", arial, change()},
        {"Student Detail Form", arial, student_detail_form()},
        {"Sample Standards Report", arialNz, sample_standards_report()},
        {"Learning Plan Sample", arial, learning_plan_sample()},
        {"Placement Report Sample", arialNz, placement_report_sample()},
    };
}

class SeededTemplatesTest : public testing_support::ProgramFolderTest {
protected:
    // Call it after use_database. The tests that use it open their own connection on
    // basCV::sDbpath afterwards and look at what the upgrade left behind.
    void upgrade()
    {
        ui::script::answer(ui::vbOK);   // the areas of study were replaced
        basCV::structure_tests();
    }
};

TEST_F(SeededTemplatesTest, AFreshDatabaseGetsTheSixTemplatesOnce)
{
    use_database(copy_template(2026));
    upgrade();
    auto d = db::Database::open(basCV::sDbpath);
    struct Want {
        const char* title;
        const char* top;
        int topAlign;
    };
    const QString none = QStringLiteral("Click here to select your logo");
    // Listed in the order in which the upgrade adds the rows, because the loop walks the recordset
    // by ID in step with this array. A null top stands for the placeholder text in none.
    const Want want[] = {
        {"Corvale Withdrawal", "cvlogocolour.jpg", 3},       {"Corvale Change", "cvlogocolour.jpg", 3},
        {"Student Detail Form", "StudentFormLogo.jpg", 1},   {"Sample Standards Report", nullptr, 0},
        {"Learning Plan Sample", nullptr, 0},                {"Placement Report Sample", nullptr, 3},
    };
    auto rs = d->openRecordset(QStringLiteral("Select * from [Documents] order by [ID]"));
    // An assertion that ends the test, since the loop below reads one row per entry and would run
    // past the end of a shorter recordset.
    ASSERT_EQ(rs->recordCount(), 6);
    for (const Want& w : want) {
        SCOPED_TRACE(w.title);
        // Fields are read by position from a "Select *", so these numbers depend on the column
        // order of the table. A column inserted before the last one used here would shift them.
        EXPECT_EQ(rs->field(1).text(), QString::fromUtf8(w.title));
        EXPECT_TRUE(rs->field(2).text().startsWith(QStringLiteral("{\\rtf1")));
        EXPECT_EQ(rs->field(3).text(), w.top ? QString::fromUtf8(w.top) : none);
        EXPECT_EQ(rs->field(4).text(), none);
        EXPECT_EQ(rs->field(5).toLong(), w.topAlign);
        EXPECT_EQ(rs->field(6).toLong(), 0);
        rs->moveNext();
    }
}

TEST_F(SeededTemplatesTest, ATemplateOfTheSameTitleInAnyCaseIsKept)
{
    use_database(copy_template(2026));
    {
        // The inner block ends the life of this connection before the upgrade opens the database
        // for its own work.
        auto d = db::Database::open(basCV::sDbpath);
        d->execute(QStringLiteral("Insert into [Documents] ([Title], [Details]) values ('corvale CHANGE', 'ours')"));
    }
    upgrade();
    auto d = db::Database::open(basCV::sDbpath);
    // Six means the user's own row plus the five other templates; a second Corvale Change would
    // make seven. The lookup below finds 'corvale CHANGE' by another spelling, so it also relies
    // on the database comparing text without regard to case.
    EXPECT_EQ(d->scalar(QStringLiteral("Select count(*) from [Documents]")).toLong(), 6);
    EXPECT_EQ(d->scalar(QStringLiteral("Select [Details] from [Documents] where [Title] = 'Corvale Change'")).text(),
              QStringLiteral("ours"));
}

TEST_F(SeededTemplatesTest, AddSampleReportBringsBackADeletedCorvaleChange)
{
    use_database(copy_template(2026));
    basCV::open_database(QStringLiteral("test"));
    // Works on basCV::dbYear, which the test uses between open_database and close_database, and
    // calls the two seeding steps directly instead of running the upgrade.
    basCV::add_documents();
    basCV::dbYear->execute(QStringLiteral("Delete from [Documents] where [Title] = 'Corvale Change'"));
    basCV::add_sample_report();
    // The second call must change nothing: a template that is already there is not added again, so
    // the expected list still has three titles.
    basCV::add_sample_report();
    QStringList titles;
    auto rs = basCV::dbYear->openRecordset(QStringLiteral("Select [Title] from [Documents] order by [ID]"));
    for (; !rs->eof(); rs->moveNext())
        titles << rs->field(0).text();
    basCV::close_database(QStringLiteral("test"));
    // Corvale Change comes last although it was seeded early, because the row that was put back
    // has a new, higher ID.
    EXPECT_EQ(titles, (QStringList{"Corvale Withdrawal", "Sample Standards Report", "Corvale Change"}));
}

TEST_F(SeededTemplatesTest, UnrtfReadsEachTemplateIntoItsParagraphs)
{
    use_database(copy_template(2026));
    upgrade();
    auto d = db::Database::open(basCV::sDbpath);
    // The pattern comes from the store code, so the test finds merge fields by the program's own
    // definition of one.
    static const QRegularExpression field = store::field_pattern(false);
    for (const auto& [title, header, paragraphs] : expected_templates()) {
        SCOPED_TRACE(title);
        const QString rtf = d->scalar(QStringLiteral("Select [Details] from [Documents] where [Title] = ?"),
                                      {QString::fromUtf8(title)})
                                .text();
        const QString file = path(QString::fromUtf8(title) + QStringLiteral(".rtf"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Written as one byte per character. A character outside Latin-1 would be replaced here
        // and then fail the comparison. The file is closed before unrtf runs so that its whole
        // content is on disk.
        f.write(rtf.toLatin1());
        f.close();

        QString error;
        const QStringList read = paragraphs_by_unrtf(file, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // Compares wording and paragraph breaks only. Exact blanks and tabs are left to
        // EachTemplateIsStoredLetterForLetter, because unrtf does not preserve them.
        EXPECT_EQ(read, squeezed(paragraphs));
        // Every merge field comes through whole, in its order.
        QStringList fieldsWanted, fieldsRead;
        for (auto it = field.globalMatch(paragraphs.join(QLatin1Char('\n'))); it.hasNext();)
            fieldsWanted << it.next().captured();
        for (auto it = field.globalMatch(read.join(QLatin1Char('\n'))); it.hasNext();)
            fieldsRead << it.next().captured();
        EXPECT_EQ(fieldsRead, fieldsWanted);
        // Guards the comparison above: if the pattern matched nothing, two empty lists would be
        // equal and prove nothing.
        EXPECT_FALSE(fieldsWanted.isEmpty());
    }
}

// The stored text itself: lines joined by a carriage return alone, the
// header of the template's fonts, the line that opens the body, one line per
// paragraph mark, and every paragraph letter for letter, each blank and tab
// where it belongs.
TEST_F(SeededTemplatesTest, EachTemplateIsStoredLetterForLetter)
{
    use_database(copy_template(2026));
    upgrade();
    auto d = db::Database::open(basCV::sDbpath);
    for (const auto& [title, header, paragraphs] : expected_templates()) {
        SCOPED_TRACE(title);
        const QString rtf = d->scalar(QStringLiteral("Select [Details] from [Documents] where [Title] = ?"),
                                      {QString::fromUtf8(title)})
                                .text();
        // Checked before the split, as a line feed would otherwise stay hidden at the start of a
        // line.
        EXPECT_FALSE(rtf.contains(QLatin1Char('\n')));
        const QStringList lines = rtf.split(QLatin1Char('\r'));
        // Ends the test if the header, the opening line or the closing line is missing, since the
        // checks below index into the list.
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines.first(), header);
        EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("\\viewkind4\\uc1\\pard"))) << lines.at(1).toStdString();
        for (int i = 2; i < lines.size(); ++i)
            EXPECT_TRUE(lines.at(i).startsWith(QStringLiteral("\\par"))) << lines.at(i).toStdString();
        EXPECT_EQ(lines.last(), QStringLiteral("\\par }"));
        // The first paragraph sits on the opening line, and every later line starts with the mark
        // that ends the paragraph before it. N paragraphs therefore take N + 2 lines: the six of
        // Sample Standards Report make eight, counting the header and the final "\par }".
        EXPECT_EQ(lines.size() - 2, paragraphs.size());
        EXPECT_EQ(paragraphs_exactly(rtf), paragraphs);
    }
}

}  // namespace
