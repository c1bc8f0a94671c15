// The six document templates that the schema upgrade puts into [Documents]
// of every year database, and the upgrade steps that add them.
//
// [Details] is exactly the text given here: rich text whose lines are joined
// by a carriage return (character 13), the form the rich-text box writes.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <vector>

namespace store {

// Builds the rich text of a few standard documents and holds it ready to be copied into database
// rows. One builder function per document puts its lines together from shared headers, rules and
// merge fields; seeded_templates() calls the builders once and pairs each text with its title and
// logo settings. seeded_template_steps() refers to those entries by title only, and
// seeded_template() turns a title back into its entry. add_seeded_templates in basCV follows that
// path: step name to titles, title to template, then the members into columns 1 to 6 by position.
// The spelling of a title must therefore be the same in both lists.
struct SeededTemplate {
    // Doubles as the key: a [Documents] row that already has this title is left as it is, so a
    // changed text here does not reach a database that holds the template.
    QString title;              // [Title], column 1
    QString details;            // [Details], column 2: the rich text
    QString topLogo;            // [Top logo], column 3
    QString bottomLogo;         // [Bottom logo], column 4
    int topLogoAlignment;       // [Top logo alignment], column 5: 0 none, 1 left, 2 centre, 3 right
    int bottomLogoAlignment;    // [Bottom logo alignment], column 6
};

// An upgrade step and the titles of the templates it adds, in order. Each
// template is added only when no template of its title exists.
struct SeededTemplateStep {
    // Compared exactly, case included, with the name that the basCV step passes to
    // add_seeded_templates. A name that matches no entry adds nothing and raises no error.
    QString step;
    // Each one must be spelled as in seeded_templates(). A title not found there makes
    // add_seeded_templates throw, which undoes the step and ends the upgrade run.
    QStringList titles;
};

namespace seeded_detail {

// Stored in a logo column in place of a file name, so a template without a logo has this text
// there and not an empty one. All the templates carry it as their bottom logo.
inline const QString kNoLogo = QStringLiteral("Click here to select your logo");

// A blank to write on, n characters wide. The counts used by the builders are part of the layout:
// changing one moves whatever follows on the same line.
inline QString underscores(int n) { return QString(n, QLatin1Char('_')); }

// No space follows the last control word, so the text after it must begin with a space or a
// backslash. With tabs(2) + "Gender" a reader would see the unknown word \tabGender and lose both
// the second tab and the label. The space that callers add ends the word and is not printed.
inline QString tabs(int n) { return QStringLiteral("\\tab").repeated(n); }

// Braces open and close groups in rich text, so they are escaped to stay visible characters:
// field(401) gives \{cv.spec(401)\}. field_pattern() builds its stored form from this function, so
// a change here changes the search too.
inline QString field(int n) { return QStringLiteral("\\{cv.spec(%1)\\}").arg(n); }

}  // namespace seeded_detail

// Finds merge fields, their number captured: as the templates store them
// ("\{cv.spec(N)\}"), or as a reader of the text shows them ("{cv.spec(N)}").
inline QRegularExpression field_pattern(bool stored)
{
    // The 0 is a placeholder for the number and must be the only 0 in the text, because every 0 is
    // replaced below. The two forms do not match each other's text: the stored one has a backslash
    // before each brace, the shown one has none.
    const QString f = stored ? seeded_detail::field(0) : QStringLiteral("{cv.spec(0)}");
    // Escaping comes first so that the dot, brackets, braces and backslashes are taken literally;
    // done after the replacement, it would also disable the capture group. The shown form ends up
    // as \{cv\.spec\(([0-9]+)\)\}, and on {cv.spec(401)} its group 1 is 401.
    return QRegularExpression(QRegularExpression::escape(f).replace(QLatin1Char('0'), QStringLiteral("([0-9]+)")));
}

namespace seeded_detail {

// n lines of "\par": n empty paragraphs.
inline QStringList empty(int n)
{
    // Appending this list to another adds its entries one by one, so empty(2) becomes two separate
    // lines of the template. With n of 0 or less the list is empty and nothing is added.
    QStringList lines;
    for (int i = 0; i < n; ++i)
        lines << QStringLiteral("\\par");
    return lines;
}

// Opens the outer group with its first brace and leaves it open; kEnd closes it. Font 1, Symbol,
// is listed because kBullet selects \f1, so a template with bullets needs this header and not one
// of the two below.
inline const QString kHeaderArialSymbol = QStringLiteral(
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
    "{\\f1\\fnil\\fcharset2 Symbol;}}");
// For templates without bullets: only font 0 is defined, so \f1 has no meaning under this header.
inline const QString kHeaderArial = QStringLiteral(
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}");
// Differs from kHeaderArial only in the default language, 5129 instead of 1033.
inline const QString kHeaderArialNz = QStringLiteral(
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang5129{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}");

// Ends in a control word without a space, so what is added must start with a backslash. It selects
// neither font nor size; each builder adds \f0 and an \fs value, which counts half points (\fs20
// is 10 point).
inline const QString kBody = QStringLiteral("\\viewkind4\\uc1\\pard");
// Positions in twips, 1440 to the inch, so the first stop is about 0.7 inch from the margin. \pard
// clears tab stops, which is why this must come after it and is repeated after a later \pard where
// the stops are still wanted.
inline const QString kTabStops = QStringLiteral(
    "\\tx1005\\tx1995\\tx3000\\tx4005\\tx4995\\tx6000\\tx7005\\tx7995\\tx9000\\tx10005");
// A bullet paragraph: Symbol-font bullet B7, hanging indent of 195 twips.
inline const QString kBullet = QStringLiteral(
    "\\pard{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}\\fi-195\\li195");
// The brace closes the group that the header opened, so this must be the last line of every
// template, and nothing may follow it.
inline const QString kEnd = QStringLiteral("\\par }");

// The only builder with bullets. Each bullet line is followed by \par\pard, because paragraph
// formatting carries over to the next paragraph until it is reset; without that reset the plain
// lines below would keep the bullet and its indent.
inline QString withdrawal()
{
    // Starts its own paragraph, so each use gives one full line to write on. The space after \par
    // only ends the control word and is not printed.
    const QString rule = QStringLiteral("\\par ") + underscores(89);
    QStringList l;
    // Since + binds tighter than <<, pieces joined by + form one line of the template and each <<
    // starts another. The first text begins with \par, which leaves an empty paragraph above the
    // title. \b0\fs20 at the end of the title returns to plain 10 point for the rest.
    l << kHeaderArialSymbol << kBody + QStringLiteral("\\b\\f0\\fs22")
      << QStringLiteral("\\par Corvale Student Withdrawal Form\\b0\\fs20") << empty(1)
      << QStringLiteral("\\par School Name :  ") + field(401) << empty(1)
      << QStringLiteral("\\par Student Name : ") + field(2) + u' ' + field(1) << empty(1)
      << QStringLiteral("\\par Withdrawal Date :  ") + underscores(31) << empty(1)
      << QStringLiteral("\\par Programme Number : ") + field(404) << empty(2)
      << QStringLiteral("\\par\\b Reason for leaving Corvale Workplace Learning\\b0") + tabs(4) +
             QStringLiteral("          Please circle")
      << empty(2)
      << QStringLiteral("\\par") + kBullet + QStringLiteral(" Learning plan completed") + tabs(9) +
             QStringLiteral(" Yes  /  No")
      << QStringLiteral("\\par\\pard") << empty(1)
      << QStringLiteral("\\par") + kBullet + QStringLiteral(" Student left school") + tabs(10) +
             QStringLiteral(" Yes  /  No")
      << QStringLiteral("\\par\\pard")
      << QStringLiteral("\\par Please state where the student went (e.g. employment, overseas)")
      << empty(1) << rule << empty(2) << rule << empty(2)
      << QStringLiteral("\\par") + kBullet +
             QStringLiteral(" Workplace learning placement did not proceed as anticipated ") +
             tabs(5) + QStringLiteral(" Yes  /  No")
      << QStringLiteral("\\par\\pard") << QStringLiteral("\\par Please provide further information")
      << empty(1) << rule << empty(1) << rule << empty(1) << rule << empty(2)
      << QStringLiteral(
             "\\par Please confirm any unreported unit / achievement standards achieved by the student")
      << empty(1) << rule << empty(1) << rule << empty(1) << rule << empty(3)
      << QStringLiteral("\\par Form completed by : ") + underscores(65) << empty(1)
      << QStringLiteral("\\par Designation : ") + underscores(43) + QStringLiteral("  Date : ") +
             underscores(22)
      << empty(4) << QStringLiteral("\\par\\b     TEC USE ONLY\\b0") << empty(1)
      << QStringLiteral("\\par     Programme Number :  ") + underscores(37) << empty(1)
      << QStringLiteral("\\par     Input by  ") + underscores(48) + QStringLiteral("\\tab Date  ") +
             underscores(18)
      << empty(1)
      << QStringLiteral("\\par     Input checked by ") + underscores(40) +
             QStringLiteral("\\tab Date ") + underscores(19)
      << empty(3) << kEnd;
    // The separator goes between lines only, so the text ends with the closing brace. Readers of
    // rich text skip a bare carriage return, but it does end the control word before it, which is
    // why a line may stop at \par with no space.
    return l.join(QLatin1Char('\r'));
}

// Follows the pattern of withdrawal() without bullets, so the plain Arial header is enough. The
// tab stops are set before the details. The \pard at the Programme Number line near the end clears
// them, so the \tab before each Date there goes to a default stop, and the last \par\pard sets
// them again.
inline QString change()
{
    // Three spaces follow \par: the first ends the control word and the other two are printed,
    // which lines the rule up with the indented labels around it.
    const QString rule = QStringLiteral("\\par   ") + underscores(87);
    QStringList l;
    l << kHeaderArial << kBody + QStringLiteral("\\b\\f0\\fs22")
      << QStringLiteral("\\par Corvale Student Amendment Form\\b0\\fs20") << empty(1)
      << QStringLiteral("\\par School Name :  ") + field(401) << empty(1)
      << QStringLiteral("\\par Student Name : ") + field(2) + u' ' + field(1) << empty(1)
      << QStringLiteral("\\par Programme Number : ") + field(404)
      << QStringLiteral("\\par\\pard") + kTabStops << empty(1)
      << QStringLiteral("\\par\\b Details of Change :\\b0")
      << QStringLiteral("\\par ") + underscores(87) << empty(1)
      << QStringLiteral("\\par   Industry of Placement : (refer to handbook) :  ") + field(103)
      << empty(1) << QStringLiteral("\\par   Employer :  ") + field(104) << empty(1)
      << QStringLiteral("\\par   Workplace Learning address :\\tab ") + field(115)
      << QStringLiteral("\\par") + tabs(3) + u' ' + field(116)
      << QStringLiteral("\\par") + tabs(3) + u' ' + field(117)
      << QStringLiteral("\\par") + tabs(3) + u' ' + field(118) << empty(1)
      << QStringLiteral("\\par   Contact person : ") + field(114) << empty(1)
      << QStringLiteral("\\par   Phone : ") + field(119) + QStringLiteral("    Cellphone : ") +
             field(120)
      << empty(1) << QStringLiteral("\\par   Learning Plan changes :") << empty(1) << rule
      << empty(1) << rule << empty(2)
      << QStringLiteral("\\par   Unit / Achievement Standards to be delivered: (Number, Title, "
                        "Credit value, Location of assessment)")
      << empty(1) << rule << empty(1) << rule << empty(1) << rule << empty(1) << rule << empty(2)
      << QStringLiteral("\\par   Proposed duration of the work placement : ") + field(107)
      << empty(1) << QStringLiteral("\\par ") + underscores(88) << empty(2)
      << QStringLiteral("\\par Form completed by : ") + underscores(63) << empty(1)
      << QStringLiteral("\\par Designation : ") + underscores(44) + QStringLiteral("  Date : ") +
             underscores(19)
      << empty(3) << QStringLiteral("\\par\\b        TEC USE ONLY\\b0") << empty(1)
      << QStringLiteral("\\par\\pard     Programme Number :  ") + underscores(37) << empty(1)
      << QStringLiteral("\\par     Input by  ") + underscores(48) + QStringLiteral("\\tab Date  ") +
             underscores(22)
      << empty(1)
      << QStringLiteral("\\par     Input checked by ") + underscores(40) +
             QStringLiteral("\\tab Date ") + underscores(23)
      << QStringLiteral("\\par\\pard") + kTabStops << empty(1) << kEnd;
    return l.join(QLatin1Char('\r'));
}

// Long statements are broken by hand, each piece a paragraph of its own, so they do not flow again
// when a word is changed: rewording one means choosing the breaks anew. The second line of
// numbered item 1 is lined up by a tab and spaces.
inline QString student_detail_form()
{
    QStringList l;
    // The first text stands on the same line as the body settings, with no \par before it, so
    // unlike the withdrawal and change forms this one starts at the very top.
    l << kHeaderArial
      << kBody + kTabStops + QStringLiteral("\\f0\\fs20 School Name : ") + field(401) + u' ' +
             tabs(5) + u' ' + field(406)
      << empty(1) << QStringLiteral("\\par ") + field(407) << empty(1)
      << QStringLiteral("\\par Name : ") + field(2) + u' ' + field(1) << empty(1)
      << QStringLiteral("\\par Address : ") + field(6) << empty(1)
      << QStringLiteral("\\par ") + field(7) + u' ' + field(8) + u' ' + field(9) << empty(1)
      << QStringLiteral("\\par Contact phone number : ") + field(12) + u' ' + tabs(3) +
             QStringLiteral(" Mobile : ") + field(13)
      << empty(1)
      << QStringLiteral("\\par Date of Birth : ") + field(20) + u' ' + tabs(2) +
             QStringLiteral(" Gender : ") + field(15) + u' ' + tabs(2) +
             QStringLiteral(" School year : ") + field(4)
      << empty(1) << QStringLiteral("\\par National Student Index (NSN) number : ") + field(408)
      << empty(1)
      << QStringLiteral("\\par What ethnic group do you belong to ?  (you may tick more than one)")
      << empty(1) << QStringLiteral("\\par ") + field(411) << empty(2)
      << QStringLiteral("\\par ") + field(409) << empty(1)
      << QStringLiteral(
             "\\par I declare that all of the information in this form is true and correct.")
      << empty(2)
      << QStringLiteral("\\par I authorise the Tertiary Education Commission to collect from and "
                        "disclose to other training providers,")
      << QStringLiteral("\\par Work and Income New Zealand, Ministry of Education, New Zealand "
                        "Qualifications Authority, Workbridge,")
      << QStringLiteral("\\par and employers, information that is required to :") << empty(1)
      << QStringLiteral("\\par\\tab 1. Verify my eligibility for and record my progress in this "
                        "and future training or to confirm an")
      << QStringLiteral("\\par\\tab     employment outcome.")
      << QStringLiteral("\\par\\tab 2. Confirm credits that I have or may achieve in the National "
                        "Qualifications Framework.")
      << QStringLiteral("\\par\\tab 3. Compile information for statistical purposes.") << empty(2)
      << QStringLiteral("\\par I acknowledge receipt of information relating to the collection, "
                        "use and disclosure of personal information")
      << QStringLiteral("\\par under the Privacy Act 1993.") << empty(2)
      << QStringLiteral("\\par The Tertiary Education Commission or its agents may undertake "
                        "evaluations of corvale and some students")
      << QStringLiteral("\\par may be invited to take part in interviews as part of these "
                        "evaluations. If you are invited, standard research ethics")
      << QStringLiteral("\\par procedures will be followed, including protecting your identity "
                        "and obtaining your informed consent.")
      << empty(3)
      << QStringLiteral("\\par Signed :  ") + underscores(31) + QStringLiteral("  Print Name : ") +
             underscores(25) + QStringLiteral("  Date : ") + underscores(10)
      << empty(1) << QStringLiteral("\\par ") + field(410) << empty(1)
      << QStringLiteral("\\par Industry name (refer to Corvale handbook for code names) :  ") +
             field(103)
      << empty(1) << QStringLiteral("\\par Employer : \\tab  ") + field(104) << empty(1)
      << QStringLiteral("\\par Contact :\\tab  ") + field(114) << empty(1)
      << QStringLiteral("\\par Phone : \\tab  ") + field(119) + QStringLiteral("   /  ") + field(120)
      << empty(1)
      << QStringLiteral("\\par Start date : \\tab  ") + field(105) + u' ' + tabs(2) +
             QStringLiteral(" Proposed Duration of the placement :     ") + field(107)
      << empty(1) << QStringLiteral("\\par Hours of the placement per week :  ") + field(108)
      << empty(3) << QStringLiteral("\\par ") + field(412) << empty(5)
      << QStringLiteral("\\par ") + field(413) << empty(1) << QStringLiteral("\\par\\tab") << kEnd;
    return l.join(QLatin1Char('\r'));
}

// \qc centres the heading, and the \pard on the next line ends the centring but also clears the
// tab stops, so they are given again. \pard leaves character formatting alone: the bold 14 point
// of the heading runs on through the student line until \b0\fs40, and \fs22 then sets the size for
// field 99.
inline QString sample_standards_report()
{
    QStringList l;
    l << kHeaderArialNz
      << kBody + QStringLiteral("\\qc") + kTabStops +
             QStringLiteral("\\b\\f0\\fs28 2012 Corvale Achievement Record")
      << QStringLiteral("\\par\\pard") + kTabStops
      << QStringLiteral("\\par Student: ") + field(2) + QStringLiteral("  ") + field(1) + u' ' +
             tabs(7) + u' ' + field(4) + QStringLiteral(" \\b0\\fs40")
      << QStringLiteral("\\par\\fs22") << QStringLiteral("\\par ") + field(99) + u' '
      << QStringLiteral("\\par\\fs20") << kEnd;
    return l.join(QLatin1Char('\r'));
}

// Shows one merge field for each of the three components, 147 to 149, under a bold heading. Each
// heading line ends with \b0, or the bold would run on into the text merged below it.
inline QString learning_plan_sample()
{
    QStringList l;
    l << kHeaderArial
      << kBody + kTabStops +
             QStringLiteral("\\f0\\fs20 This is a sample document which illustrates the use of "
                            "the three Learning Plan components.")
      << QStringLiteral("\\par Please modify this document to meet your own needs.") << empty(1)
      << QStringLiteral("\\par Please note that the components are selected from the "
                        "'Placement' tab under 'Select a Field'.")
      << empty(1) << QStringLiteral("\\par Student : ") + field(3) + u' ' + field(1) << empty(1)
      << QStringLiteral("\\par Placement : ") + field(102) << empty(1)
      << QStringLiteral("\\par\\b Learning Plan\\b0") << empty(1)
      << QStringLiteral("\\par ") + field(147) << empty(1)
      << QStringLiteral("\\par\\b Assessment Notes\\b0") << empty(1)
      << QStringLiteral("\\par ") + field(148) << empty(1) << QStringLiteral("\\par\\b Visits\\b0")
      << empty(1) << QStringLiteral("\\par ") + field(149) << empty(1) << kEnd;
    return l.join(QLatin1Char('\r'));
}

// The header's default language is 5129, but \lang1033 is set ahead of the first text and holds
// until \lang5129 after field 146. Of the two spaces there, one ends the control word and one is
// printed.
inline QString placement_report_sample()
{
    QStringList l;
    l << kHeaderArialNz
      << kBody + kTabStops +
             QStringLiteral("\\lang1033\\f0\\fs20 This is a sample document which illustrates the "
                            "use of the Placement Results components.")
      << QStringLiteral("\\par Please modify this document to meet your own needs.") << empty(1)
      << QStringLiteral("\\par Please note that the components are selected from the "
                        "'Placement' tab under 'Select a Field'.")
      << empty(1) << QStringLiteral("\\par Student : ") + field(3) + u' ' + field(1) << empty(1)
      << QStringLiteral("\\par Placement : ") + field(102) << empty(1)
      << QStringLiteral("\\par Standard Results with Summary") << empty(1)
      << QStringLiteral("\\par ") + field(146) + QStringLiteral("\\lang5129  ") << empty(1) << kEnd;
    return l.join(QLatin1Char('\r'));
}

}  // namespace seeded_detail

// The six templates, in the order the upgrade steps first add them.
inline const std::vector<SeededTemplate>& seeded_templates()
{
    using namespace seeded_detail;
    // Built at the first call and kept until the program ends, so the references and pointers
    // handed out stay valid. Values are matched to the members by position: the two numbers are
    // the top and then the bottom logo alignment, so 3, 0 means top logo right, bottom none.
    static const std::vector<SeededTemplate> templates = {
        {QStringLiteral("Corvale Withdrawal"), withdrawal(), QStringLiteral("cvlogocolour.jpg"), kNoLogo, 3, 0},
        {QStringLiteral("Corvale Change"), change(), QStringLiteral("cvlogocolour.jpg"), kNoLogo, 3, 0},
        {QStringLiteral("Student Detail Form"), student_detail_form(), QStringLiteral("StudentFormLogo.jpg"), kNoLogo, 1, 0},
        {QStringLiteral("Sample Standards Report"), sample_standards_report(), kNoLogo, kNoLogo, 0, 0},
        {QStringLiteral("Learning Plan Sample"), learning_plan_sample(), kNoLogo, kNoLogo, 0, 0},
        {QStringLiteral("Placement Report Sample"), placement_report_sample(), kNoLogo, kNoLogo, 3, 0},
    };
    return templates;
}

// The template of a title (exact spelling), or nullptr.
inline const SeededTemplate* seeded_template(const QString& title)
{
    // The comparison respects case, unlike the search for an existing row in [Documents]. The
    // pointer returned leads into the shared list and must not be deleted.
    for (const SeededTemplate& t : seeded_templates())
        if (t.title == title)
            return &t;
    // add_seeded_templates turns this result into an error, so a title misspelled in a step shows
    // up when that step runs.
    return nullptr;
}

// The upgrade steps that add templates, each with its titles in order.
// "Corvale Change" is in two steps: the second adds it again only when it is
// missing by then.
inline const std::vector<SeededTemplateStep>& seeded_template_steps()
{
    // In a database with none of these titles the steps add 2, 1, 1 and 2 rows: the third finds
    // "Corvale Change" already there and adds only the report. Each step is recorded once it
    // completes and is not run again, so a title added to an existing step reaches only databases
    // that have not yet run it; others need a new step.
    static const std::vector<SeededTemplateStep> steps = {
        {QStringLiteral("add_documents"), {QStringLiteral("Corvale Withdrawal"), QStringLiteral("Corvale Change")}},
        {QStringLiteral("add_details_doc"), {QStringLiteral("Student Detail Form")}},
        {QStringLiteral("add_sample_report"), {QStringLiteral("Sample Standards Report"), QStringLiteral("Corvale Change")}},
        {QStringLiteral("add_more_sample_reports"), {QStringLiteral("Learning Plan Sample"), QStringLiteral("Placement Report Sample")}},
    };
    return steps;
}

}  // namespace store
