// The TEC forms printed with a school's real data (ordinary New Zealand names,
// an employer's registered name, every column filled to its full width) and
// read back with poppler as a school's reader would: no word printed over
// another, none past the printable area of the paper, every value within the
// room it has on its line, and a value cut to its room cut in the PDF's text
// too, with the mark that says so.
#include "tec_forms_fixture.h"

#include "support/pdf_values.h"

#include <QTemporaryDir>
#include <functional>

namespace {

using namespace tec_testing;
using testing_support::PlacedValue;

// Where the fixture's own check is the document's dump, this class keeps the print::Document that
// draw() fills, prints it to a PDF and measures the words found there. The Drawn that draw()
// returns is left unused.
class TecFormsFitTest : public TecFormsTest {
protected:
    // Draws one form, checks that nothing was reported, and gives back what was read from its PDF.
    // The name is the file's name without its ending. Both students use the same form names, so
    // the second student's PDFs go to the same paths as the first's.
    testing_support::PrintedPdf printed(const std::function<void(print::Document&)>& form, const QString& name)
    {
        print::Document doc;
        draw(form, &doc);
        // An EXPECT is needed because an ASSERT can't stand in a function that returns a value, so
        // the PDF is still made after a failure. reports_ isn't emptied between forms: a report
        // from one form fails this check for the forms after it too.
        EXPECT_TRUE(reports_.isEmpty()) << reports_.join('\n');
        return testing_support::print_and_read(doc, dir_.filePath(name + QStringLiteral(".pdf")));
    }

    // GoogleTest builds a new fixture for each test, and the folder goes with its PDFs when that
    // fixture is destroyed.
    QTemporaryDir dir_;
};

// One student's values: the long names a school has, or every column of the
// year file filled to its full width.
struct Student {
    const char* name;
    // The five lines go to Address1 to Address5 in this order. The street count below looks for
    // empty lines from the end, so unused ones belong last.
    QString first, family, home, cell, address[5];
    // employerAddress goes to Address21 to Address24, the second of the two addresses an
    // employer's row can hold, and the employer's street expected on the enrolment form is built
    // from it.
    QString employer, contact, employerAddress[4], phone;
    // The last character of unit is a placeholder: the test replaces it with 0, 1 or 2 to get
    // three different standards of the same length.
    QString school, unit, title, level, credits;
};

TEST_F(TecFormsFitTest, ValuesKeepToTheirRoomsOnEveryForm)
{
    // It serves as first names as well as family name. Split at its first space it gives "Ngāti"
    // and 44 characters of middle names, so the middle names' room is the one put under strain.
    const QString full50 = QStringLiteral("Ngāti Whātua O'Sullivan-Te Whārekāwakawa Montgomer");   // 50
    // The entries are filled by position, so their order must follow the fields of Student. The
    // first case leaves the fifth address line empty and the second fills all five, which takes
    // the street count below both ways.
    const Student students[] = {
        {"ordinary names",
         QStringLiteral("Mereana Elizabeth Catherine"), QStringLiteral("Te Whārekāwakawa"),
         QStringLiteral("(09) 555 0123 x4567"), QStringLiteral("021 555 0199"),
         {QStringLiteral("12 Kōwhai Street"), QStringLiteral("Flat 3"), QStringLiteral("Epsom"),
          QStringLiteral("Auckland"), QString()},
         QStringLiteral("Taranaki Construction Company Limited"), QStringLiteral("Hemi Parata"),
         {QStringLiteral("55 Great South Road"), QStringLiteral("Unit 2"), QStringLiteral("Penrose"),
          QStringLiteral("Auckland")},
         QStringLiteral("09 377 1000"),
         QStringLiteral("Tarnwick High School"), QStringLiteral("US24000"),
         QStringLiteral("Demonstrate knowledge of safe working practices in the construction industry"),
         QStringLiteral("2"), QStringLiteral("4")},
        {"every column at its full width",
         full50, full50, QStringLiteral("(09) 555 0123 x45678"), QStringLiteral("(021) 555 0199 x4567"),
         {full50, full50, full50, full50, full50},
         QStringLiteral("Taranaki Construction Company Limited and Ngāti Whātua O'Sullivan Te Whārekāwakawa "
                        "Holdings Limited."),
         full50, {full50, full50, full50, full50}, QStringLiteral("(09) 555 0123 x4567, after 5pm"),
         QStringLiteral("Te Kura Tuarua o Ngāti Whātua Seventh-day Adventist High School"),
         QStringLiteral("AS91234-US24000-X123"),
         QStringLiteral("Demonstrate knowledge of safe working practices and hazard identification on a residential "
                        "construction site (Whārekāwakawa, Tāmaki Makaura)"),
         QStringLiteral("Level 2/3a"), QStringLiteral("15 credits")},
    };
    // Rows of the first student stay in the database while the second is tested. The forms are
    // told which rows to print by the keys taken here.
    for (const Student& st : students) {
        SCOPED_TRACE(st.name);
        // This global must be set before the forms are drawn, because each form is expected to
        // show this school's name. It replaces the name given in SetUp, and TearDown clears it.
        basCV::sSchoolname = st.school;
        const qint64 employer = insert(QStringLiteral("Employers"),
                                       {{"Employer", st.employer}, {"Contact", st.contact},
                                        {"Address21", st.employerAddress[0]}, {"Address22", st.employerAddress[1]},
                                        {"Address23", st.employerAddress[2]}, {"Address24", st.employerAddress[3]},
                                        {"Phone", st.phone}});
        const qint64 student = insert(QStringLiteral("Students"),
                                      {{"Family name", st.family}, {"First names", st.first}, {"Year", "13"},
                                       {"NSN", "1234567890"}, {"Address1", st.address[0]},
                                       {"Address2", st.address[1]}, {"Address3", st.address[2]},
                                       {"Address4", st.address[3]}, {"Address5", st.address[4]},
                                       {"Home phone", st.home}, {"Cell phone", st.cell}, {"Gender", "Female"},
                                       {"DoB", "14/02/2000"}});
        // The employer and the student are inserted first because the placement's row holds both
        // their keys. Its area of study is the text expected again on the enrolment form.
        const qint64 placementId = insert(
            QStringLiteral("Placements"),
            {{"Student ID", db::Value(static_cast<long long>(student))},
             {"Employer ID", db::Value(static_cast<long long>(employer))}, {"Title", "Site work"},
             {"Area of Study", "Construction and Infrastructure Pathways"}, {"Start date", "01/03/2016"},
             {"Duration", "12"}, {"Times note", "20"}});
        // Each unit keeps its length and changes its last character: US24000 gives US24000,
        // US24001 and US24002, and AS91234-US24000-X123 ends in X120, X121 and X122.
        for (int i = 0; i < 3; ++i)
            insert(QStringLiteral("Placement units"),
                   {{"Student ID", db::Value(static_cast<long long>(student))},
                    {"Placement ID", db::Value(static_cast<long long>(placementId))},
                    {"Unit", st.unit.left(st.unit.size() - 1) + QString::number(i)}, {"Title", st.title},
                    {"Level", st.level}, {"Credits", st.credits}, {"Result", "A"}});

        // Everything after the first space counts as middle names: "Mereana Elizabeth Catherine"
        // gives "Elizabeth Catherine" here and "Mereana" below. A single first name would leave
        // this empty.
        const QString middle = st.first.section(QLatin1Char(' '), 1).trimmed();
        const QString first = st.first.section(QLatin1Char(' '), 0, 0);
        // Must be built as in the loop above with i = 0, since it's the first of the three
        // standards that is looked for on the forms.
        const QString unit0 = st.unit.left(st.unit.size() - 1) + QLatin1Char('0');
        // The street lines before the suburb and town (the student's: those
        // before the last two filled; the employer's: the first two of four).
        QStringList street;
        // Counts back over the empty lines at the end, stopping at two. The first student has four
        // filled, so the street is "12 Kōwhai Street, Flat 3"; the second has five, so it's the
        // first three lines. With two or fewer the street would be empty.
        int filled = 5;
        while (filled > 2 && st.address[filled - 1].isEmpty())
            --filled;
        for (int k = 0; k < filled - 2; ++k)
            street << st.address[k];
        const QString employerStreet = st.employerAddress[0] + QStringLiteral(", ") + st.employerAddress[1];

        // Pairs a form with the values to look for on it. The draw functions hold references to
        // this round's keys, so they must run before the round ends, as they do below.
        struct Form {
            const char* name;
            std::function<void(print::Document&)> draw;
            std::vector<PlacedValue> values;
        };
        // The three parts of a name share a line. Their right ends are the same on each form that
        // uses this, but the middle names start at 4200 on the enrolment form and at 4160 on the
        // other two.
        const auto nameLine = [&](double top, double middleLeft) {
            return std::vector<PlacedValue>{{1, "first name", first, 2500, top, 4000},
                                       {1, "middle names", middle, middleLeft, top, 5800},
                                       {1, "family name", st.family, 6000, top, 8900}};
        };
        std::vector<PlacedValue> enrolmentValues = nameLine(4200, 4200);
        // Each entry gives the page, a label for messages, the expected text, then the left, top
        // and right end of its room. On page 2 the first standard's four columns are measured; the
        // other two standards are covered by the check for unreadable words.
        enrolmentValues.insert(
            enrolmentValues.end(),
            {{1, "school's name", st.school, 2600, 2000, 8000},
             {1, "street address", street.join(QStringLiteral(", ")), 2600, 5200, 11906},
             {1, "home phone", st.home, 3400, 6000, 5500},
             {1, "cell phone", st.cell, 7800, 6000, 11906},
             {1, "area of study", QStringLiteral("Construction and Infrastructure Pathways"), 6200, 11200, 11906},
             {1, "employer", st.employer, 2000, 11700, 7000},
             {1, "employer's contact", st.contact, 8000, 11700, 11906},
             {1, "employer's street", employerStreet, 3000, 12200, 11906},
             {1, "employer's phone", st.phone, 4200, 13700, 11906},
             {2, "standard number", unit0, 920, 2460, 2334},
             {2, "standard's title", st.title, 2480, 2460, 6877},
             {2, "level", st.level, 7200, 2460, 7574},
             {2, "credits", st.credits, 7940, 2460, 8534}});
        // One list serves both the amendment and the withdrawal form, so a change to either form's
        // name line or school line means giving them separate lists.
        std::vector<PlacedValue> amendValues = nameLine(4080, 4160);
        amendValues.push_back({1, "school's name", st.school, 2600, 2180, 8000});
        // The result form prints a standard as one run of text, for the first student "US24000
        // Lv:2  Res:A Crds:4". The two spaces before Res and the result A, as inserted above, are
        // part of the expected text.
        const QString entry = unit0 + QStringLiteral(" Lv:") + st.level + QStringLiteral("  Res:A Crds:") + st.credits;
        const Form forms[] = {
            {"enrolment",
             [&](print::Document& d) {
                 basPrints::print_Corvale_Enrolment(qint64(student), d, 0, qint64(placementId), basPrints::tec_logo(),
                                                    basPrints::programme_logo(), QStringLiteral("Site work"));
             },
             enrolmentValues},
            {"amendment",
             [&](print::Document& d) {
                 basPrints::print_Corvale_Amend(qint64(student), d, 0, qint64(placementId), basPrints::tec_logo(),
                                                basPrints::programme_logo());
             },
             amendValues},
            {"withdrawal",
             [&](print::Document& d) {
                 basPrints::print_Corvale_Withdrawal(qint64(student), d, 0, qint64(placementId), basPrints::tec_logo(),
                                                     basPrints::programme_logo());
             },
             amendValues},
            {"unit results",
             [&](print::Document& d) {
                 basPrints::print_Unit_Results(qint64(student), d, 0, qint64(placementId), basPrints::tec_logo(),
                                               basPrints::programme_logo(), 6, QStringLiteral("Site work"));
             },
             {{1, "school's name", st.school, 2600, 2240, 7700},
              {1, "student's name", st.first + QLatin1Char(' ') + st.family, 3000, 3440, 8000},
              {1, "first standard", entry, 880, 6120, 3400}}},
        };
        for (const Form& f : forms) {
            SCOPED_TRACE(f.name);
            // The spaces become hyphens for the file's name, so "unit results" is printed to
            // unit-results.pdf.
            const testing_support::PrintedPdf read = printed(f.draw, QString::fromLatin1(f.name).replace(' ', '-'));
            // Looks at the whole document, including captions and values that have no entry in the
            // form's list.
            const QStringList unreadable = testing_support::unreadable_words(read);
            EXPECT_TRUE(unreadable.isEmpty()) << unreadable.join('\n');
            // An empty answer means the value is in order; otherwise the text describes the fault
            // and the failure shows it. EXPECT lets the remaining values be checked too, so one
            // run lists them all.
            for (const PlacedValue& v : f.values)
                EXPECT_EQ(testing_support::value_fault(read.words, v), QString());
        }
    }
}

}  // namespace
