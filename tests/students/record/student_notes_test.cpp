// The notes and loaned items without the window: the stored texts read and
// written, the tidying of edited cells and the "Course or placement" list.
#include "students/record/student_notes.h"

#include "platform/richtext/richtext.h"

#include "support/qt_print.h"
#include "support/stored_amounts.h"

#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace students;

namespace {

QString loans_of(const std::vector<LoanRow>& rows)
{
    QStringList out;
    for (const LoanRow& r : rows)
        out << QStringList(r.begin(), r.end()).join(u'/');
    return out.join(u'\n');
}

QString notes_of(const std::vector<NoteRow>& rows)
{
    QStringList out;
    for (const NoteRow& r : rows)
        out << QStringList(r.begin(), r.end()).join(u'/');
    return out.join(u'\n');
}

TEST(StudentNotes, LoanedItemsReadBack)
{
    const struct {
        const char* stored;
        const char* rows;   // cells joined by "/", rows by a line end
    } cases[] = {
        {"", ""},
        {"Laptop~03/02/2021|", "Laptop/03/02/2021///"},
        {"Laptop~03/02/2021~Retail~~450.00~spare|Boots~~~~|", "Laptop/03/02/2021/Retail//450.00\nBoots////"},
        // a last loan whose "|" was lost is read like any other
        {"Helmet~01/03/2021~Building~~35.00|half a record", "Helmet/01/03/2021/Building//35.00\nhalf a record////"},
        {"no bar at all", "no bar at all////"},
        {"Saw~01/03/2021|  ", "Saw/01/03/2021///"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(loans_of(read_loans(QString::fromUtf8(c.stored))), QString::fromUtf8(c.rows)) << c.stored;
}

// The grid shows each stored value as stored.
TEST(StudentNotes, LoanValuesShowAsStored)
{
    for (const auto& a : testing_support::kStoredAmounts) {
        const auto rows = read_loans(QStringLiteral("Saw~03/02/2021~Retail~~") + testing_support::stored_of(a) + u'|');
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][4], testing_support::stored_of(a)) << a.stored;
    }
}

TEST(StudentNotes, LoanedItemsTextKeepsRowsWithAnItem)
{
    const std::vector<LoanRow> rows{
        {"Laptop", "03/02/2021", "Retail", "", "450.00"},
        {"  ", "04/02/2021", "", "", "1.00"},      // no item: dropped
        {"", "", "", "", ""},
        {"Te reo dictionary", "", "Not applicable", "", ""},
    };
    const QString text = loans_text(rows);
    EXPECT_EQ(text, QStringLiteral("Laptop~03/02/2021~Retail~~450.00|Te reo dictionary~~Not applicable~~|"));
    EXPECT_EQ(loans_text(read_loans(text)), text);
    EXPECT_EQ(loans_text({}), QString());
}

TEST(StudentNotes, DatedNotesReadBack)
{
    const struct {
        const char* stored;
        const char* rows;
    } cases[] = {
        {"", ""},
        {"12/03/2021~JB~Rang about the placement|", "12/03/2021/JB/Rang about the placement"},
        {"12/03/2021~~Seen at work~ all well|", "12/03/2021//Seen at work~ all well"},
        {"12/03/2021~One tilde only|", "12/03/2021//One tilde only"},
        {"no tilde at all|", "//no tilde at all"},
        {"01/02/2021~A~Line one\r\nLine two|02/02/2021~B~Next|", "01/02/2021/A/Line one\r\nLine two\n02/02/2021/B/Next"},
        {"{\\rtf1\\ansi Old notes\\par }", ""},
        {"  {\\rtf1 Old|notes~}", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(notes_of(read_dated_notes(QString::fromUtf8(c.stored))), QString::fromUtf8(c.rows)) << c.stored;
}

TEST(StudentNotes, DatedNotesTextKeepsRowsWithDateAndNote)
{
    const std::vector<NoteRow> rows{
        {"12/03/2021", "JB", "Rang about the placement"},
        {"13/03/2021", "", "No one named"},
        {"  ", "JB", "no date: dropped"},
        {"14/03/2021", "JB", ""},
        {"15/03/2021", "", "Māori language week: kōrero"},
    };
    const QString text = dated_notes_text(rows);
    EXPECT_EQ(text, QStringLiteral("12/03/2021~JB~Rang about the placement|13/03/2021~~No one named|"
                                   "15/03/2021~~Māori language week: kōrero|"));
    EXPECT_EQ(dated_notes_text(read_dated_notes(text)), text);
    EXPECT_TRUE(kept_note(rows[1]));
    EXPECT_FALSE(kept_note(rows[2]));
    EXPECT_FALSE(kept_note(rows[3]));
}

// A record without "~" is read as a note without a date, marked, and written
// back as it was; a row of its own kind begun in the grid is not marked.
TEST(StudentNotes, ANoteStoredWithoutADateIsWrittenBackAsItWas)
{
    const struct {
        const char* stored;
        std::vector<bool> whole;
    } cases[] = {
        {"note alone|", {true}},
        {"dated~01/02/2026|note with bar|", {false, true}},
        {"12/03/2021~JB~Rang|kept between|13/03/2021~~Seen|", {false, true, false}},
        {"|", {true}},
        {"no separators at all", {true}},
        {"12/03/2021~JB~Rang|tail without its bar", {false, true}},
    };
    for (const auto& c : cases) {
        const QString stored = QString::fromUtf8(c.stored);
        std::vector<bool> whole;
        const std::vector<NoteRow> rows = read_dated_notes(stored, &whole);
        EXPECT_EQ(whole, c.whole) << c.stored;
        // The one-"~" record is written in full, Who empty; an empty record
        // holds nothing to keep.
        QString expected = stored;
        expected.replace(QStringLiteral("dated~01/02/2026|"), QStringLiteral("dated~~01/02/2026|"));
        if (stored == QStringLiteral("|"))
            expected.clear();
        // A last note that lost its "|" is kept, written with it.
        else if (!expected.endsWith(u'|'))
            expected += u'|';
        EXPECT_EQ(dated_notes_text(rows, whole), expected) << c.stored;
        EXPECT_EQ(notes_column(stored, rows, whole), expected) << c.stored;
        // Without the marks (a row typed in the grid), a note without a date goes.
        EXPECT_FALSE(dated_notes_text(rows).contains(QStringLiteral("note alone"))) << c.stored;
    }
}

// Each record the file holds is written back as it stands while its row
// shows it, whatever it lacks (a text, a date, a Who); a row changed, or
// begun in the grid, goes by the rule for typed notes, and the rows that
// rule leaves out are the ones not written.
TEST(StudentNotes, AStoredRecordStaysAsItStandsUntilItsRowIsChanged)
{
    const struct {
        const char* stored;
        int row;              // the row changed (0: none)
        NoteRow to;           // what it is changed to
        const char* written;
        std::vector<bool> notWritten;
    } cases[] = {
        {"01/02/2026~rang home~|", 0, {}, "01/02/2026~rang home~|", {false}},
        {"~JB~Rang|dated~01/02/2026|", 0, {}, "~JB~Rang|dated~01/02/2026|", {false, false}},
        {"01/02/2026~rang home~|", 2, {"", "", "second note"}, "01/02/2026~rang home~|17/12/2026~~second note|",
         {false, false}},
        {"01/02/2026~rang home~|", 1, {"01/02/2026", "rang mum", ""}, "", {true}},
        {"01/02/2026~rang home~|seen|", 1, {"", "", ""}, "seen|", {false, false}},
        {"note alone|", 1, {"", "", "note changed"}, "note changed|", {false}},
        {"01/02/2026~~Rang|", 1, {"01/02/2026", "", "Rang back"}, "01/02/2026~~Rang back|", {false}},
    };
    for (const auto& c : cases) {
        std::vector<QString> records;
        std::vector<NoteRow> rows = read_dated_notes(QString::fromUtf8(c.stored), nullptr, &records);
        if (c.row > 0) {
            rows.resize(std::max(rows.size(), size_t(c.row)));
            rows[size_t(c.row - 1)] = c.to;
        }
        date_new_notes(rows, {}, QStringLiteral("17/12/2026"), records);
        EXPECT_EQ(dated_notes_text(rows, {}, records), QString::fromUtf8(c.written)) << c.stored << " row " << c.row;
        std::vector<bool> notWritten;
        for (size_t i = 0; i < rows.size(); ++i)
            notWritten.push_back(!note_written(rows[i], i < records.size() ? records[i] : QString()) &&
                                 !(rows[i][0].isEmpty() && rows[i][1].isEmpty() && rows[i][2].isEmpty()));
        EXPECT_EQ(notWritten, c.notWritten) << c.stored << " row " << c.row;
    }
}

// An earlier year's document, once a note is kept, is kept as the first
// note: its text alone.
TEST(StudentNotes, AnEarlierDocumentBecomesANoteOfItsOwn)
{
    EXPECT_EQ(earlier_notes_record(QStringLiteral("{\\rtf1\\ansi\\deff0 Broke his arm | in March~\\par }")),
              QStringLiteral("Broke his arm / in March-"));
    EXPECT_EQ(earlier_notes_record(QStringLiteral("01/04/2021~~Dated|")), QString());
    // A document of several paragraphs, macrons, another script and a
    // character beyond the basic plane, as the program writes one: every
    // letter kept, the paragraphs on lines of their own (CR LF).
    const QString text = QStringLiteral("Kia ora M\u0101ui, t\u0113n\u0101 koe\n\nSecond paragraph \u65E5\u672C") +
                         QString::fromUtf8(" \xF0\x9F\x9A\x9C tractor");
    QTextDocument doc;
    QTextCursor(&doc).insertText(text);
    EXPECT_EQ(earlier_notes_record(richtext::write_rtf(&doc)).toStdString(),
              QString(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdString());
}

// An older rich-text document stays in the column until a note is kept.
TEST(StudentNotes, OldDocumentKeptUntilANoteIsKept)
{
    const QString old = QStringLiteral("{\\rtf1\\ansi\\deff0 Broke his arm in March\\par }");
    EXPECT_EQ(notes_column(old, {}), old);
    EXPECT_EQ(notes_column(old, {{"", "", "half typed"}}), old);
    EXPECT_EQ(notes_column(old, {{"01/04/2021", "", "Carried over"}}), QStringLiteral("01/04/2021~~Carried over|"));
    EXPECT_EQ(notes_column(QStringLiteral("01/04/2021~~Gone|"), {}), QString());
    EXPECT_EQ(notes_column(QString(), {}), QString());
}

TEST(StudentNotes, CellsTidied)
{
    EXPECT_EQ(storable_cell(QStringLiteral("a~b|c~~")), QStringLiteral("a-b/c--"));
    EXPECT_EQ(storable_cell(QStringLiteral("plain")), QStringLiteral("plain"));

    const struct {
        const char *typed, *date;
    } dates[] = {{"1.2.2021", "01/02/2021"}, {" 3/4/2021 ", "03/04/2021"}, {"next week", "next week"},
                 {"  ", ""},                 {"", ""},                     {"31/02/2021", "31/02/2021"}};
    for (const auto& d : dates)
        EXPECT_EQ(loan_date(QString::fromUtf8(d.typed)), QString::fromUtf8(d.date)) << d.typed;

    // A value that is no amount is refused (none).
    const struct {
        const char* typed;
        std::optional<const char*> value;
    } values[] = {{"12.5", "12.50"},         {"12", "12.00"},          {"2.675", "2.68"}, {"$12", "12.00"},
                  {"", ""},                   {"12.5 each", std::nullopt}, {" 0.125", "0.13"}, {"-3", "-3.00"},
                  {"1e3", std::nullopt},     {"1,000", "1000.00"},      {"abc", std::nullopt}, {"about 30", std::nullopt}};
    for (const auto& v : values) {
        const auto value = loan_value(QString::fromUtf8(v.typed));
        ASSERT_EQ(value.has_value(), v.value.has_value()) << v.typed;
        if (value)
            EXPECT_EQ(*value, QString::fromUtf8(*v.value)) << v.typed;
    }
}

TEST(StudentNotes, CourseOrPlacementList)
{
    EXPECT_EQ(course_or_placement_list({}, {}), QStringLiteral("Not applicable|"));
    EXPECT_EQ(course_or_placement_list({"Retail", "", "Building"}, {"First aid", ""}),
              QStringLiteral("Not applicable|Retail|Building|First aid|"));
}

TEST(StudentNotes, YearOfDatedNotes)
{
    EXPECT_FALSE(dated_notes_year(QStringLiteral("2010")));
    EXPECT_TRUE(dated_notes_year(QStringLiteral("2011")));
    EXPECT_TRUE(dated_notes_year(QStringLiteral("2026")));
    EXPECT_FALSE(dated_notes_year(QString()));
}

}  // namespace
