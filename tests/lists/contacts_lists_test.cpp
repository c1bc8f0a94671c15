// The placement documents, employers and medical contacts lists, printed on
// a report from a year database made from the template.
#include "lists/employers_lists.h"
#include "lists/frmCVPrints_report.h"
#include "lists/medical_contacts.h"
#include "lists/placement_documents.h"
#include "platform/db/db.h"
#include "platform/print/print.h"
#include "store/basCV.h"
#include "support/pdf_overlap.h"
#include "support/program_folder.h"
#include "support/qt_print.h"
#include "printed_rows.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {

using lists_testing::Row;
using lists_testing::paragraphs_of;
using lists_testing::rows_of;

// Fills a fresh 2016 database with a few students, placements and employers, runs one of the list
// printers on it, and compares what was laid out on the report with what is expected. The helpers
// return the keys of the rows they insert, so a test can link a placement to its student and
// employer. Tests call EndDoc before reading rows and paragraphs back, and those that print
// repeatedly on the shared report call start_report before each further list. The last checks go
// through a saved PDF and outside command line tools, because page breaks, joined letters and
// paper size show there.
class ContactsListsTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the database is open only while
        // the program folder fixture is in place.
        ProgramFolderTest::SetUp();
        file_ = prepared_year(2016);
        d_ = db::Database::open(file_);
        basCV::sSchoolname = QStringLiteral("Quillmere High");
        // A fixed day keeps the printed date independent of the clock: RealOutput looks for "10
        // Mar, 2016" in the PDF text.
        basCV::set_today(QDate(2016, 3, 10));
        basCV::sPrefyear = QStringLiteral("2016");
    }
    void TearDown() override
    {
        // The day is static state in basCV and outlives the test, so a null date replaces the
        // fixed one here.
        basCV::set_today(QDate());
        // Dropping the pointer destroys the database object before the base class does its own
        // teardown.
        d_.reset();
        ProgramFolderTest::TearDown();
    }

    // Leaving out the preferred name passes a null QString, which is bound as an empty db::Value
    // instead of text. An empty but non-null string would be bound as a string, so the two cases
    // stay distinct. The key returned is that of the row just inserted.
    std::int64_t student(const QString& family, const QString& first, const QString& preferred = {})
    {
        d_->execute(QStringLiteral("Insert into [Students] ([Family name], [First names], [Preferred]) values (?, ?, ?)"),
                    {family, first, preferred.isNull() ? db::Value() : db::Value(preferred)});
        return d_->lastInsertKey();
    }
    // An employer of 0 stands for no employer and is bound as an empty db::Value. The dates and
    // the duration are the same for each placement, and the employers test relies on them when it
    // expects "From 01/02/2016", "To 12/02/2016" and "2".
    std::int64_t placement(std::int64_t studentId, const QString& title, const QString& area, std::int64_t employer,
                           bool withdrawn = false)
    {
        d_->execute(QStringLiteral("Insert into [Placements] ([Student ID], [Title], [Area of Study], [Employer ID], "
                                   "[Withdrawn], [Start date], [End date], [Duration]) values (?, ?, ?, ?, ?, "
                                   "'01/02/2016', '12/02/2016', '2')"),
                    {db::Value(studentId), title, area, employer ? db::Value(employer) : db::Value(),
                     db::Value(withdrawn ? 1 : 0)});
        return d_->lastInsertKey();
    }

    QString file_;
    std::unique_ptr<db::Database> d_;
    lists::Report report_;
};

// ---------------------------------------------------------------- placement documents

TEST_F(ContactsListsTest, PlacementDocumentsFlagsDatesAndNames)
{
    const auto ngata = student(QStringLiteral("Ngāta"), QStringLiteral("Aroha Mere"), QStringLiteral("Aroha"));
    const auto obrien = student(QStringLiteral("O'Brien"), QStringLiteral("Seán"));   // no preferred name
    student(QStringLiteral("Smith"), QStringLiteral("Jo"), QStringLiteral("Jo"));    // only a withdrawn placement
    // The bar in the area of study must come back inside one cell, as "Retail | Sales", and not
    // split the row into an extra column.
    const auto p1 = placement(ngata, QStringLiteral("Builders' Yard"), QStringLiteral("Retail | Sales"), 0);
    // Both -1 and 1 must print as Yes, and flags left unset as No. Print 1, 4 and 7 land in cells
    // 1, 4 and 7, while cell 8 has no Yes or No and shows the TEC date.
    d_->execute(QStringLiteral("Update [Placements] set [Print 1] = -1, [Print 4] = 1, [Print 7] = -1, "
                               "[Print 8] = -1, [TEC date] = '05/03/2016' where [ID] = ?"),
                {db::Value(p1)});
    placement(ngata, QStringLiteral("Second"), QStringLiteral("Retail | Sales"), 0);
    placement(obrien, QStringLiteral("Garage"), QStringLiteral("Automotive"), 0);
    // Two students share the name Smith: Jo has no placement at all and Al has just a withdrawn
    // one. A single search for "Smith" in the paragraphs therefore covers both ways of being left
    // out.
    const auto gone = student(QStringLiteral("Smith"), QStringLiteral("Al"), QStringLiteral("Al"));
    placement(gone, QStringLiteral("Gone"), QStringLiteral("Gone"), 0, true);

    lists::print_placement_documents(report_, *d_);
    report_.vsp1.EndDoc();

    const std::vector<Row> rows = rows_of(report_.vsp1);
    // One head row and three placements that are not withdrawn. An assertion, because the lines
    // below index rows 0 to 3.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows[0].bold);
    EXPECT_EQ(rows[0].cells.value(0), QStringLiteral("Placement"));
    EXPECT_EQ(rows[0].cells.value(8), QStringLiteral("Form Sent to TEC"));
    EXPECT_EQ(rows[0].widths, QStringLiteral("2700,1400,1400,1400,1400,1400,1400,1400,1400"));
    const struct { QStringList cells; } want[] = {
        {{"Retail | Sales", "Yes", "No", "No", "Yes", "No", "No", "Yes", "05/03/2016"}},
        {{"Retail | Sales", "No", "No", "No", "No", "No", "No", "No", ""}},
        {{"Automotive", "No", "No", "No", "No", "No", "No", "No", ""}},
    };
    // Row 0 is the head, so expected entry i is compared with row i + 1.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[size_t(i + 1)].cells, want[i].cells) << i;
        EXPECT_FALSE(rows[size_t(i + 1)].bold);
    }
    // Student names are printed as paragraphs between the table rows, so they are not found among
    // the cells.
    const QStringList texts = paragraphs_of(report_.vsp1);
    EXPECT_TRUE(texts.contains(QStringLiteral("Ngāta, Aroha")));
    // With no preferred name the list does not fall back on the first names: "Seán" is absent and
    // the comma and space end the text. For Ngāta the preferred "Aroha" is printed, not the stored
    // first names "Aroha Mere".
    EXPECT_TRUE(texts.contains(QStringLiteral("O'Brien, ")));
    EXPECT_FALSE(texts.join(u' ').contains(QStringLiteral("Smith")));
    EXPECT_EQ(report_.vsp1.pages().front().orientation, print::orLandscape);
}

// A student without placements adds neither a row nor an error. The printer is called here without
// start_report, so the check of bDocstarted shows that it starts the document itself.
TEST_F(ContactsListsTest, PlacementDocumentsWithNoPlacementsPrintTheHeadOnly)
{
    student(QStringLiteral("Smith"), QStringLiteral("Jo"));
    lists::print_placement_documents(report_, *d_);
    report_.vsp1.EndDoc();
    const std::vector<Row> rows = rows_of(report_.vsp1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].bold);
    EXPECT_TRUE(report_.bDocstarted);
}

// ---------------------------------------------------------------- employers

class EmployersTest : public ContactsListsTest {
protected:
    // The postal lines go to Address1 to Address4 and the physical ones to Address21 to Address24.
    // QStringList::value gives an empty string past the end, so a caller may pass fewer than four
    // lines or none. The contact, phones and email are the same for each employer.
    std::int64_t employer(const QString& name, const db::Value& current, const QStringList& postal = {},
                          const QStringList& physical = {}, const QString& category = {})
    {
        d_->execute(QStringLiteral("Insert into [Employers] ([Employer], [Contact], [Phone], [Cell phone], [Email], "
                                   "[Address1], [Address2], [Address3], [Address4], [Address21], [Address22], "
                                   "[Address23], [Address24], [Current], [Category]) values (?, 'Kate', '04 555', "
                                   "'021 555', 'k@x.nz', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {name, postal.value(0), postal.value(1), postal.value(2), postal.value(3), physical.value(0),
                     physical.value(1), physical.value(2), physical.value(3), current, category});
        return d_->lastInsertKey();
    }
    QStringList employer_names()
    {
        QStringList names;
        // Rows are told apart by shape: an employer has five cells, an address or category line
        // one and a placement six. The column head also has five cells, so the bold test is what
        // keeps it out.
        for (const Row& r : rows_of(report_.vsp1))
            if (r.cells.size() == 5 && !r.bold)
                names << r.cells[0];
        return names;
    }
};

// Runs the four combinations of the two options. The names expected depend on the second flag
// alone, so asking for placements must not bring in a former employer.
TEST_F(EmployersTest, NonCurrentEmployersOnlyWithTheOptionsOwnBox)
{
    employer(QStringLiteral("Current Ltd"), db::Value(-1));
    employer(QStringLiteral("Former Ltd"), db::Value(0));
    const struct { bool withPlacements, include; QStringList names; } cases[] = {
        {false, false, {"Current Ltd"}},
        {false, true, {"Current Ltd", "Former Ltd"}},
        {true, false, {"Current Ltd"}},
        {true, true, {"Current Ltd", "Former Ltd"}},
    };
    for (const auto& c : cases) {
        // The same report serves each case, so it is started afresh; otherwise names from the case
        // before could be counted again.
        lists::start_report(report_);
        lists::print_employers(report_, *d_, c.withPlacements, c.include);
        report_.vsp1.EndDoc();
        EXPECT_EQ(employer_names(), c.names) << c.withPlacements << c.include;
    }
}

TEST_F(EmployersTest, AddressLinesCategoryAndPlacements)
{
    // Blank lines after the first are dropped with their comma, giving "PO Box 5, Ōtaki". A blank
    // first line still leaves its comma, giving ", 12 Main St". The bar in the employer's name
    // must stay within its cell.
    const auto smith = employer(QStringLiteral("Smith & Sons | Ltd"), db::Value(-1),
                                {"PO Box 5", "", "Ōtaki", ""}, {"", "12 Main St", "", ""}, QString());
    // Inserted after Smith & Sons but expected before it, so the rows do not simply follow the
    // order of insertion.
    employer(QStringLiteral("Alone"), db::Value(-1));
    const auto kid = student(QStringLiteral("Ngāta"), QStringLiteral("Aroha"));
    placement(kid, QStringLiteral("Yard | hand"), QStringLiteral("Retail"), smith);
    placement(kid, QStringLiteral("Withdrawn one"), QStringLiteral("Retail"), smith, true);
    // The student is deleted once the placement is stored, so the placement's student can no
    // longer be found. No row for "Orphan" is expected, just as none is for the withdrawn
    // placement.
    const auto gone = student(QStringLiteral("Gone"), QStringLiteral("Student"));
    placement(gone, QStringLiteral("Orphan"), QStringLiteral("Retail"), smith);
    d_->execute(QStringLiteral("Delete from [Students] where [ID] = ?"), {db::Value(gone)});

    lists::print_employers(report_, *d_, true, false);
    report_.vsp1.EndDoc();
    const std::vector<Row> rows = rows_of(report_.vsp1);
    std::vector<QStringList> cells;
    for (const Row& r : rows)
        cells.push_back(r.cells);
    // The whole list is compared at once, so an extra, missing or misplaced row fails as well as a
    // wrong cell. Labels are expected even where the address or category is empty.
    const std::vector<QStringList> want = {
        {"Employer", "Contact", "Phone", "Cell phone", "Email"},
        {"Alone", "Kate", "04 555", "021 555", "k@x.nz"},
        {"     Postal address    : "},
        {"     Physical address : "},
        {"     Employer category : "},
        {"Smith & Sons | Ltd", "Kate", "04 555", "021 555", "k@x.nz"},
        {"     Postal address    : PO Box 5, Ōtaki"},
        {"     Physical address : , 12 Main St"},
        {"     Employer category : "},
        {"P", "Yard | hand", "Ngāta, Aroha", "From 01/02/2016", "To 12/02/2016", "2"},
    };
    EXPECT_EQ(cells, want);
    // The six placement columns add up to 10400, the width of the single cell that holds an
    // address line, so both kinds of row end at the same right edge.
    EXPECT_EQ(rows.back().widths, QStringLiteral("300,2400,2700,1400,1400,2200"));
    EXPECT_EQ(rows[2].widths, QStringLiteral("10400"));
    EXPECT_EQ(report_.vsp1.pages().front().orientation, print::orPortrait);
}

// A contact's name in a script whose letters join reads back from the
// list's PDF whole, as it is stored, beside the student names in the same
// script the list of placements prints.
TEST_F(EmployersTest, AContactsJoinedLettersReadBackWholeFromThePdf)
{
    const QStringList contacts{QStringLiteral("राहुल"), QStringLiteral("प्रिया शर्मा"), QStringLiteral("बलराम")};
    for (int i = 0; i < contacts.size(); ++i) {
        // The helper stores "Kate" as the contact, so the name under test is written over it by
        // the employer's key.
        const auto e = employer(QStringLiteral("Employer %1").arg(i + 1), db::Value(-1));
        d_->execute(QStringLiteral("Update [Employers] set [Contact] = ? where [ID] = ?"), {contacts[i], db::Value(e)});
        // No preferred name is given, yet "Student 1" is expected in the PDF: this list prints the
        // first names, unlike the placement documents list.
        placement(student(QStringLiteral("राहुल"), QStringLiteral("Student %1").arg(i + 1)), QStringLiteral("Yard"),
                  QStringLiteral("Retail"), e);
    }
    lists::print_employers(report_, *d_, true, false);
    report_.vsp1.EndDoc();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("employers.pdf"));
    ASSERT_TRUE(print::save_pdf(report_.vsp1, pdf));
    // The final "-" makes pdftotext write to standard output, where the test reads it. If the tool
    // cannot be started, waitForFinished returns false and the assertion below stops the test.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    // Text from the PDF and the expected names are both brought to form C, so a letter stored
    // composed on one side and decomposed on the other still compares equal.
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_C);
    // The line breaks on both sides require the name to be a whole line of the text, so a name
    // that is split or has stray letters attached does not match.
    for (const QString& c : contacts)
        EXPECT_TRUE(text.contains(QStringLiteral("\n%1\n").arg(c).normalized(QString::NormalizationForm_C)))
            << c.toStdString() << " in\n" << text.toStdString();
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(text.contains(QStringLiteral("राहुल, Student %1").arg(i).normalized(QString::NormalizationForm_C)))
            << text.toStdString();
}

// Unlike the placement documents list, which prints its head with nothing under it, this one
// prints no row at all, though the document is still started.
TEST_F(EmployersTest, AnEmptyRegisterPrintsNoHead)
{
    lists::print_employers(report_, *d_, false, true);
    report_.vsp1.EndDoc();
    EXPECT_TRUE(rows_of(report_.vsp1).empty());
    EXPECT_TRUE(report_.bDocstarted);
}

// ---------------------------------------------------------------- medical contacts

TEST_F(ContactsListsTest, MedicalContactsAndDoctors)
{
    // The keys are set by hand so that the cases below can name them. Doctor 13 is then deleted,
    // which leaves a student whose Doctor ID leads nowhere.
    d_->execute(QStringLiteral("Insert into [Doctors] ([ID], [Name], [Address], [Phone]) values (12, 'Dr Ngata', "
                               "'1 Surgery Rd', '04 999')"));
    d_->execute(QStringLiteral("Insert into [Doctors] ([ID], [Name], [Address], [Phone]) values (13, 'Dr Gone', "
                               "'x', 'y')"));
    d_->execute(QStringLiteral("Delete from [Doctors] where [ID] = 13"));
    // Each contact lists name, relationship, phone and cell. An absent contact vanishes with its
    // labels, while a present one keeps them: case B has no cell number and still gives "Phone :
    // 04 2\rCell : ". With two contacts the second follows the first in the same cell. Doctor ID
    // is text, and its leading number counts: "12 (Dr N)" finds doctor 12, while an empty value,
    // "0", "abc" and the deleted "13" find none.
    const struct { const char* family; const char* first; QStringList c1, c2; const char* doctor; QString contacts, phones, name; } cases[] = {
        {"A", "first only", {"Mum", "Mother", "04 1", "021 1"}, {}, "12", "Mum\rMother", "Phone : 04 1\rCell : 021 1", "Dr Ngata"},
        {"B", "second only", {}, {"Dad", "Father", "04 2", ""}, "", "Dad\rFather", "Phone : 04 2\rCell : ", ""},
        {"C", "both", {"Mum", "Mother", "04 1", "021 1"}, {"Dad", "Father", "04 2", "022"}, "0",
         "Mum\rMother\rDad\rFather", "Phone : 04 1\rCell : 021 1\rPhone : 04 2\rCell : 022", ""},
        {"D", "none", {}, {}, "abc", "", "", ""},
        {"E", "deleted doctor", {}, {}, "13", "", "", ""},
        {"F", "key with text", {}, {}, "12 (Dr N)", "", "", "Dr Ngata"},
    };
    for (const auto& c : cases)
        d_->execute(QStringLiteral("Insert into [Students] ([Family name], [First names], [Emergency name 1], "
                                   "[Emergency relationship 1], [Emergency phone 1], [Emergency cell 1], "
                                   "[Emergency name 2], [Emergency relationship 2], [Emergency phone 2], "
                                   "[Emergency cell 2], [Doctor ID]) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {QString::fromUtf8(c.family), QString::fromUtf8(c.first), c.c1.value(0), c.c1.value(1),
                     c.c1.value(2), c.c1.value(3), c.c2.value(0), c.c2.value(1), c.c2.value(2), c.c2.value(3),
                     QString::fromUtf8(c.doctor)});

    lists::print_medical_contacts(report_, *d_, false);
    report_.vsp1.EndDoc();
    const std::vector<Row> rows = rows_of(report_.vsp1);
    // Without details there is one row per student. The families A to F are stored in alphabetical
    // order, so row i belongs to case i.
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& c = cases[i];
        const QStringList& got = rows[i].cells;
        // Stops before the cells are indexed, since reading past the end of a QStringList is not
        // allowed.
        ASSERT_EQ(got.size(), 6) << c.first;
        EXPECT_EQ(got[0], QStringLiteral("Emergency contacts"));
        EXPECT_EQ(got[1], c.contacts) << c.first;
        EXPECT_EQ(got[2], c.phones) << c.first;
        // No doctor found: the doctor's three cells stay empty, labels too.
        const bool doctor = !c.name.isEmpty();
        EXPECT_EQ(got[3], doctor ? QStringLiteral("Doctor : ") + c.name : QString()) << c.first;
        EXPECT_EQ(got[4].isEmpty(), !doctor) << c.first;
        EXPECT_EQ(got[5].isEmpty(), !doctor) << c.first;
        EXPECT_EQ(rows[i].widths, QStringLiteral("2300,2200,2200,2300,3000,2800"));
    }
    EXPECT_EQ(rows[0].cells[4], QStringLiteral("Doctor address : \r1 Surgery Rd"));
    EXPECT_EQ(rows[0].cells[5], QStringLiteral("Doctor phone : 04 999"));
    EXPECT_TRUE(paragraphs_of(report_.vsp1).contains(QStringLiteral("A, first only")));
}

TEST_F(ContactsListsTest, MedicalDetailsOnlyWhenAskedAndRichNotesPlain)
{
    const QString rich = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Asthma \\u257?\\par Hay fever}");
    d_->execute(QStringLiteral("Insert into [Students] ([Family name], [First names], [Medical conditions], "
                               "[Medications], [Tetanus], [Tetanus date], [Other information]) values ('Ngāta', "
                               "'Aroha', ?, 'Inhaler, as needed', -1, '2015', NULL)"),
                {rich});
    // This student has no medical data, so the details row must show its labels with nothing after
    // them, and "No" for tetanus.
    d_->execute(QStringLiteral("Insert into [Students] ([Family name], [First names]) values ('Smith', 'Jo')"));
    lists::print_medical_contacts(report_, *d_, false);
    report_.vsp1.EndDoc();
    EXPECT_EQ(rows_of(report_.vsp1).size(), 2u);

    lists::start_report(report_);
    lists::print_medical_contacts(report_, *d_, true);
    report_.vsp1.EndDoc();
    const std::vector<Row> rows = rows_of(report_.vsp1);
    // With details each student takes two rows, contacts and then details, so the details are rows
    // 1 and 3.
    ASSERT_EQ(rows.size(), 4u);
    const QStringList want1{"Medical conditions : \rAsthma ā\r\nHay fever", "Medications :\rInhaler, as needed",
                            "Tetanus? : Yes", "Tetanus date : \r2015", "Other notes : \r"};
    const QStringList want2{"Medical conditions : \r", "Medications :\r", "Tetanus? : No", "Tetanus date : \r",
                            "Other notes : \r"};
    EXPECT_EQ(rows[1].cells, want1);
    EXPECT_EQ(rows[3].cells, want2);
    // These five widths total 14800, as do the six of the contacts row, so the two rows line up at
    // both edges.
    EXPECT_EQ(rows[1].widths, QStringLiteral("4200,4200,1000,1200,4200"));
}

// The three lists as PDF files: orientation, the school and the title in the
// page header, today in the footer.
// "Medical contacts and details" as a teacher on a trip reads it: however
// the students fall on the pages, a name never ends a page without its
// block, and every page's medical details name their student above them (a
// block run on from the page before repeats the name).
TEST_F(ContactsListsTest, MedicalDetailsAreNeverPartedFromTheirName)
{
    QString longNotes;   // notes that fill about half a landscape page
    for (int i = 1; i <= 14; ++i)
        longNotes += QStringLiteral("Note line %1\r").arg(i);
    QString tallNotes;   // notes taller than a page
    for (int i = 1; i <= 60; ++i)
        tallNotes += QStringLiteral("Line %1\r").arg(i);
    struct Case {
        const char* what;
        int students;
        QString conditions;
        // Defaults to true, so just the last case has to spell out false.
        bool details = true;   // "Medical contacts and details"; else "Student medical contacts"
    };
    // The cases vary block height and student count so that page breaks fall in different places:
    // between blocks, inside a block, and twice or more inside the same block.
    const Case cases[] = {
        {"short blocks", 8, QStringLiteral("Asthma\rHay fever")},
        {"blocks of half a page", 6, longNotes},
        {"one block more", 7, longNotes},
        {"a block taller than a page", 2, tallNotes},
        {"a block taller than two pages", 2, tallNotes + tallNotes + tallNotes},
        {"contacts alone", 40, QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        d_->execute(QStringLiteral("Delete from [Students]"));
        // Two digits with a leading zero give names and tags a fixed shape, which the comparison
        // further down cuts by position. For student 3, "Asthma\rHay fever" becomes "Asthma
        // ofKd03\rHay fever"; the last line has no \r and so gets no tag.
        for (int i = 0; i < c.students; ++i)
            d_->execute(QStringLiteral("Insert into [Students] ([Family name], [First names], [Medical conditions], "
                                       "[Medications], [Emergency name 1], [Emergency relationship 1]) values (?, 'Sam', ?, "
                                       "'Inhaler', 'Pat', 'Mother')"),
                        {QStringLiteral("Kiddo%1").arg(i, 2, 10, QLatin1Char('0')),
                         // Each line of her notes says whose it is.
                         QString(c.conditions).replace(QStringLiteral("\r"),
                                                      QStringLiteral(" ofKd%1\r").arg(i, 2, 10, QLatin1Char('0')))});
        lists::start_report(report_);
        lists::print_medical_contacts(report_, *d_, c.details);
        report_.vsp1.EndDoc();
        const QString pdf = path(QStringLiteral("medical.pdf"));
        ASSERT_TRUE(print::save_pdf(report_.vsp1.pages(), pdf));
        const testing_support::PdfWords read = testing_support::read_pdf_words(pdf);
        ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
        // On a single page the checks below would pass without testing any page break.
        ASSERT_GE(read.pages, 2) << "the case runs over a page";
        int tagged = 0;   // lines of notes found
        // Each page's words top to bottom: the names ("KiddoNN,") and the
        // blocks' first words.
        for (int page = 1; page <= read.pages; ++page) {
            std::vector<testing_support::PdfWord> words;
            // Keeps one recognisable word for each thing that can begin or end a page. "Line" and
            // "Note" are needed because a block carried over may start the page in the middle of
            // its notes.
            for (const testing_support::PdfWord& w : read.words)
                if (w.page == page && (w.text.startsWith(QStringLiteral("Kiddo")) || w.text == QStringLiteral("Emergency") ||
                                       w.text == QStringLiteral("Medications") || w.text.startsWith(QStringLiteral("Line")) ||
                                       w.text == QStringLiteral("Note")))
                    words.push_back(w);
            // The order is by height alone, and the stable sort leaves words at equal height in
            // the order they were read.
            std::stable_sort(words.begin(), words.end(), [](const auto& a, const auto& b) { return a.yMin < b.yMin; });
            // front and back must not be called on an empty vector.
            if (words.empty())
                continue;
            EXPECT_TRUE(words.front().text.startsWith(QStringLiteral("Kiddo")))
                << "page " << page << " begins with " << words.front().text.toStdString() << ", naming nobody";
            EXPECT_FALSE(words.back().text.startsWith(QStringLiteral("Kiddo")))
                << "page " << page << " ends with the name " << words.back().text.toStdString() << " alone";
            // Each line of notes stands under its own student's name: the
            // nearest name above it on its page.
            for (const testing_support::PdfWord& w : read.words) {
                if (w.page != page || !w.text.startsWith(QStringLiteral("ofKd")))
                    continue;
                // Picks the name with the greatest yMin that is still above the notes. With names
                // at 100 and 300 and a note at 350, the one at 300 is chosen. The pointer leads
                // into read.words, which is not changed meanwhile.
                const testing_support::PdfWord* above = nullptr;
                for (const testing_support::PdfWord& n : read.words)
                    if (n.page == page && n.text.startsWith(QStringLiteral("Kiddo")) && n.yMin < w.yMin &&
                        (!above || n.yMin > above->yMin))
                        above = &n;
                ++tagged;
                ASSERT_NE(above, nullptr) << "page " << page << ": notes " << w.text.toStdString() << " under no name";
                // "Kiddo" has five letters and "ofKd" four, so both calls cut out the two digits:
                // "Kiddo07," and "ofKd07" each give "07", and the comma is left behind.
                EXPECT_EQ(above->text.mid(5, 2), w.text.mid(4, 2))
                    << "page " << page << ": notes " << w.text.toStdString() << " under " << above->text.toStdString();
            }
        }
        // Guards against passing because no tag was read. The short notes carry one tag per
        // student, so the student count is the least that a details case can yield.
        if (c.details)
            EXPECT_GE(tagged, c.students) << "the notes are read";
    }
}

TEST_F(ContactsListsTest, RealOutput)
{
    d_->execute(QStringLiteral("Insert into [Employers] ([Employer], [Current]) values ('Smith & Sons | Ltd', -1)"));
    const auto smith = d_->lastInsertKey();
    const auto kid = student(QStringLiteral("Ngāta"), QStringLiteral("Aroha"), QStringLiteral("Aroha"));
    placement(kid, QStringLiteral("Yard"), QStringLiteral("Retail | Sales"), smith);
    // The lambdas capture by reference and run inside the loop, after start_report has readied the
    // report for that list.
    const struct { const char* title; std::function<void()> print; int orientation; } lists_[] = {
        {"Placement documents", [&] { lists::print_placement_documents(report_, *d_); }, print::orLandscape},
        {"Employers", [&] { lists::print_employers(report_, *d_, true, false); }, print::orPortrait},
        {"Student medical contacts", [&] { lists::print_medical_contacts(report_, *d_, true); }, print::orLandscape},
    };
    for (const auto& l : lists_) {
        lists::start_report(report_);
        l.print();
        report_.vsp1.EndDoc();
        const QString pdf = path(QStringLiteral("list.pdf"));
        QString error;
        ASSERT_TRUE(print::save_pdf(report_.vsp1.pages(), pdf, &error)) << error.toStdString();
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        ASSERT_TRUE(info.waitForFinished(30000));
        const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
        // A4 measures 595 by 842 points, and pdfinfo gives the width first, so a landscape page
        // shows the larger number in front.
        EXPECT_TRUE(infoText.contains(l.orientation == print::orLandscape ? QStringLiteral("842 x 595 pts")
                                                                           : QStringLiteral("595 x 842 pts")))
            << infoText.toStdString();
        QProcess text;
        // With -layout, words that stand side by side on the page stay on one line of the text.
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        ASSERT_TRUE(text.waitForFinished(30000));
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        EXPECT_TRUE(out.contains(QString::fromUtf8(l.title))) << l.title;
        // The school name comes from the static set in SetUp, not from the database rows this test
        // adds.
        EXPECT_TRUE(out.contains(QStringLiteral("Quillmere High")));
        EXPECT_TRUE(out.contains(QStringLiteral("10 Mar, 2016"))) << out.toStdString();
    }
}

}  // namespace
