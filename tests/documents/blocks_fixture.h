// What the block renderers' tests share: a year database made from the
// template holding one student whose records cover the awkward cases (two
// placements, one with an empty employer key; standards with odd credits and
// results, a course tied to the placement "Kate's café " and taken twice, a
// deleted course, rows at -999, visits and tasks in every form, notes in RTF
// and plain text holding "|"), students with the other numbers and
// ethnicities, a document to draw on, and the rows a document holds read
// back from its dump.
#pragma once

#include "platform/errors/errors.h"
#include "platform/print/print.h"
#include "store/basCV.h"
#include "support/keys_of_their_own.h"
#include "support/program_folder.h"
#include "support/qt_print.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

namespace blocks_testing {

using Field = std::pair<const char*, db::Value>;

// SetUp seeds the records and the keys it gets back stay in members, so a test names a row by
// kate_, cafe_ or site_ instead of by number. unit, course_unit and other all go through insert
// and write kate_ as the student, so they work only once her row exists. Errors reported while a
// test runs gather in errors_, and any left there fail the test in TearDown.
class BlocksTest : public testing_support::ProgramFolderTest {
protected:
    // The order matters: the year must be prepared and opened before dbYear is used, and the error
    // observer is set before the first insert so that a failure while seeding is recorded too.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        prepared_year(2026);
        basCV::open_database(QStringLiteral("test"));
        testing_support::keys_of_their_own(*basCV::dbYear);
        // The observer holds this, so it has to be taken out again before the fixture object goes;
        // TearDown does that.
        errors::set_observer([this](const errors::Report& r) { errors_ << r.procedure + QStringLiteral(": ") + r.description; });

        // The key is given here instead of being left to the database, so the placement below can
        // name employer 57 directly.
        insert("Employers", {{"ID", 57}, {"Employer", QStringLiteral("Kate's Kitchen")}});
        kate_ = insert("Students", {{"Family name", QStringLiteral("Ruru")}, {"First names", QStringLiteral("Kate")},
                                    {"NSN", QStringLiteral("123456789")},
                                    {"Ethnicity", QStringLiteral("NZ European/Pakeha")}});
        // The literals join into one text: visits are parted by "~" and their fields by "|", with
        // a star before some names. "Fine~" followed by "~" leaves an empty entry between two
        // marks, and 10/03 stands before 09/03, so stored order is not date order. The tasks have
        // two, three, one and two fields, the last of them empty.
        cafe_ = insert("Placements",
                       {{"Student ID", kate_}, {"Employer ID", 57}, {"Title", QStringLiteral("Kate's café ")},
                        {"Visits", QStringLiteral("*Mr Brown|10/03/2026|Kitchen|Settled in|well~"
                                                  "09/03/2026|Counter|Fine~"
                                                  "~"
                                                  "*Ms Green|11/03/2026")},
                        {"Tasks", QStringLiteral("Greet customers|12/03/2026~Make coffee|13/03/2026|late~"
                                                 "No completion at all~Clean up|")},
                        {"Arrangements", QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}"
                                                        "\\f0\\fs20 Assessor: \\b Jo\\b0  | on site\\par}")},
                        {"Report_comment", QStringLiteral("Good | steady")},
                        {"Employer_comment", QStringLiteral("Reliable")}});
        // Employer, tasks and visits are given as empty values here, which is a different case
        // from a column holding an empty text.
        site_ = insert("Placements", {{"Student ID", kate_}, {"Employer ID", db::Value()}, {"Title", QStringLiteral("Builder")},
                                      {"Tasks", db::Value()}, {"Visits", db::Value()}});
        // Placement standards, of the café, of the building site and of none.
        unit(cafe_, "30000", "4", "A", "Make espresso | latte");
        // The codes go in unsorted, and 9999 comes before 10000 as a number but after it as text.
        // The café's credits are 4, 2.5, 2.5 and an empty text, so a right total is 9 and needs
        // fractions.
        unit(cafe_, "10000", "2.5", "M");
        unit(cafe_, "9999", "2.5", "E");
        unit(cafe_, "30001", "", "N");
        // Credits that are no number, and below them results in small letters, so reading "abc"
        // and comparing "x" with "X" or "a" with "A" are both put to the test.
        unit(site_, "10001", "abc", "X");
        unit(site_, "10002", "3", "x");
        unit(site_, "10003", "2", "a");
        unit(site_, "10004", db::Value(), db::Value());
        // No placement inserted here has the key -999; the row belongs to the student alone.
        unit(-999, "777", "5", "AM");

        firstAid_ = insert("Courses", {{"Course", QStringLiteral("First | aid")}});
        gone_ = insert("Courses", {{"Course", QStringLiteral("Gone course")}});
        // Taken twice, both times tied to the café (its title without the blank).
        insert("Student courses", {{"Student ID", kate_}, {"Course ID", firstAid_}, {"Placement ID", QStringLiteral("kate's café")}});
        // This row and the one before differ in the case of the first letter, and neither has the
        // blank that ends the placement's title. Tying them to the café takes a comparison that
        // ignores both.
        insert("Student courses", {{"Student ID", kate_}, {"Course ID", firstAid_}, {"Placement ID", QStringLiteral("Kate's café")}});
        insert("Student courses", {{"Student ID", kate_}, {"Course ID", 0}, {"Placement ID", QStringLiteral("Kate's café")}});
        insert("Student courses", {{"Student ID", kate_}, {"Course ID", db::Value()}, {"Placement ID", QStringLiteral("Kate's café")}});
        // The course has two takings but one standard of 3 credits; counted once for each taking
        // it would make 6.
        course_unit(firstAid_, "20000", "3", "E");
        course_unit(-999, "20001", "8", "A");
        other(firstAid_, "Certificate | B", "Y");
        other(firstAid_, "Certificate A", "y");
        other(firstAid_, "Certificate C", "N");
        other(gone_, "Certificate D", "Y");
        other(-999, "Certificate E", "Y");
        // Deleting the course leaves "Certificate D" with a key that leads to no course, and gone_
        // still holds that key.
        basCV::dbYear->execute(QStringLiteral("delete from [Courses] where [ID] = ?"), {gone_});

        doc_.StartDoc();
    }
    // The observer goes first because it writes to errors_. A test that provokes an error on
    // purpose must clear errors_ before it ends, or the check here fails it.
    void TearDown() override
    {
        errors::set_observer(nullptr);
        basCV::close_database(QStringLiteral("test"));
        EXPECT_TRUE(errors_.isEmpty()) << "errors reported: " << errors_.join(QStringLiteral(" / ")).toStdString();
        ProgramFolderTest::TearDown();
    }

    // One loop fills the names, the marks and the values, so their positions agree: ID and
    // Employer give "insert into [Employers] ([ID], [Employer]) values (?, ?)". The brackets allow
    // names with blanks such as "Family name", and values are bound, so the apostrophe in "Kate's
    // Kitchen" needs no doubling.
    std::int64_t insert(const char* table, std::initializer_list<Field> fields)
    {
        QStringList names, marks;
        std::vector<db::Value> values;
        for (const Field& f : fields) {
            names << QStringLiteral("[%1]").arg(QLatin1String(f.first));
            marks << QStringLiteral("?");
            values.push_back(f.second);
        }
        basCV::dbYear->execute(QStringLiteral("insert into [%1] (%2) values (%3)")
                                   .arg(QLatin1String(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                               values);
        // The key is that of the last insert on this connection, so it is read before anything
        // else is inserted.
        return std::int64_t(basCV::dbYear->lastInsertKey());
    }
    // An empty title is replaced by one made from the code, "Standard 10000" for 10000, so each
    // row can be told by its text.
    void unit(std::int64_t placement, const char* code, const db::Value& credits, const db::Value& result,
              const QString& title = {})
    {
        insert("Placement units", {{"Student ID", kate_}, {"Placement ID", placement}, {"Unit", QString::fromLatin1(code)},
                                   {"Version", QStringLiteral("2")},
                                   {"Title", title.isEmpty() ? QStringLiteral("Standard ") + QLatin1String(code) : title},
                                   {"Level", QStringLiteral("3")}, {"Credits", credits}, {"Result", result}});
    }
    void course_unit(std::int64_t course, const char* code, const db::Value& credits, const db::Value& result)
    {
        insert("Student course units", {{"Student ID", kate_}, {"Course ID", course}, {"Unit", QString::fromLatin1(code)},
                                        {"Version", QStringLiteral("1")}, {"Title", QStringLiteral("Course standard ") + QLatin1String(code)},
                                        {"Level", QStringLiteral("2")}, {"Credits", credits}, {"Result", result}});
    }
    void other(std::int64_t course, const char* name, const char* result)
    {
        insert("Student course others", {{"Student ID", kate_}, {"Course ID", course},
                                         {"Certificate", QString::fromUtf8(name)}, {"Result", QString::fromLatin1(result)}});
    }

    // The table rows drawn, one text each: the format ("^" before a centred
    // width), ";", the cells joined by "¦", then " bold" for a bold row and
    // the font size of its text.
    static QStringList rows(const print::Document& d)
    {
        // The groups are the alignment sign, the width, the bold mark and the quoted text. Inside
        // the quotes a backslash takes the next character with it, so an escaped quote does not
        // end the cell.
        static const QRegularExpression cellRe(QStringLiteral(R"re( \| ([<^>])[-_]?([\d.]+)( bold)?(?: back=\d+)? "((?:[^"\\]|\\.)*)")re"));
        static const QRegularExpression sizeRe(QStringLiteral(R"re(^  line \S+ \S+ ([\d.]+))re"));
        QStringList out;
        const QStringList lines = print::dump(d).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            if (!lines[i].startsWith(QLatin1String("row ")))
                continue;
            QStringList widths, cells;
            bool bold = false;
            for (auto it = cellRe.globalMatch(lines[i]); it.hasNext();) {
                const auto m = it.next();
                // Only centring is kept in the format; left and right aligned cells both give the
                // bare width.
                widths << (m.captured(1) == QLatin1String("^") ? QStringLiteral("^") : QString()) + m.captured(2);
                // One bold cell is enough to mark the whole row bold.
                bold = bold || !m.captured(3).isEmpty();
                QString cell = m.captured(4);
                cell.replace(QLatin1String("\\r"), QLatin1String("\r")).replace(QLatin1String("\\n"), QLatin1String("\n"));
                cell.replace(QLatin1String("\\\""), QLatin1String("\"")).replace(QLatin1String("\\\\"), QLatin1String("\\"));
                cells << cell;
            }
            QString row = widths.join(QLatin1Char('|')) + QLatin1Char(';') + cells.join(QStringLiteral("¦"));
            if (bold)
                row += QLatin1String(" bold");
            // The size comes from the dump line right after the row, if that is a line of text; a
            // row without one gets no size. The bound covers a row at the very end of the dump.
            if (i + 1 < lines.size()) {
                const auto m = sizeRe.match(lines[i + 1]);
                if (m.hasMatch())
                    row += QLatin1Char(' ') + m.captured(1);
            }
            out << row;
        }
        return out;
    }

    print::Document doc_;
    QStringList errors_;
    std::int64_t kate_ = 0, cafe_ = 0, site_ = 0, firstAid_ = 0, gone_ = 0;
};

}  // namespace blocks_testing
