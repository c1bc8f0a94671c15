// The "Students out between" list on a year database made from the template.
#include "lists/frmCVPrints_report.h"
#include "lists/out_between.h"
#include "platform/db/db.h"
#include "platform/print/print.h"
#include "store/basCV.h"
#include "support/pdf_overlap.h"
#include "support/program_folder.h"
#include "support/qt_print.h"
#include "support/python3.h"

#include <QImage>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <map>

namespace {

// What the list printed, in order: "H <line>" for each line of text outside
// tables, "R <cells>" for a table row (cells joined by " / ", line breaks
// as "^").
QStringList printed(const print::Document& doc)
{
    // Two kinds of drawing operation are taken over, table rows and texts, in the order of the
    // pages, so a position in the result is a position in the print. Whatever else a page draws is
    // passed over.
    QStringList out;
    for (const print::Page& p : doc.pages())
        for (const print::Op& op : p.ops) {
            if (const auto* r = std::get_if<print::TableRowOp>(&op)) {
                // A row flagged as continued adds nothing, so a row carried over a page break is
                // counted once and the expected lists do not depend on where the pages end.
                if (!r->continued)
                    out << QStringLiteral("R ") + QStringList(r->cells.begin(), r->cells.end()).join(QStringLiteral(" / ")).replace(u'\r', u'^');
            } else if (const auto* t = std::get_if<print::TextOp>(&op)) {
                // Texts of blanks alone are dropped; the tests rely on this when they address
                // lines by position, such as the last two for the closing note.
                if (!t->text.trimmed().isEmpty())
                    out << QStringLiteral("H ") + t->text;
            }
        }
    return out;
}

class OutBetweenTest : public testing_support::ProgramFolderTest {
protected:
    // The base class goes first because prepared_year needs the program folder it sets up. The
    // school name, today's date and the preferred year are globals of basCV, so they are set again
    // before each test.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        d_ = db::Database::open(prepared_year(2016));
        basCV::sSchoolname = QStringLiteral("Quillmere High");
        basCV::set_today(QDate(2016, 3, 10));
        basCV::sPrefyear = QStringLiteral("2016");
        // Key 57 is the employer that placement() uses by default. The macron and the bar in the
        // name have to come through to the printed cell unchanged, which the exact row for 1
        // February checks.
        d_->execute(QStringLiteral("Insert into [Employers] ([ID], [Employer], [Contact], [Phone], [Cell phone]) "
                                   "values (57, 'Ōtaki Motors | Ltd', 'Kate', '04 1', '021 1')"));
        // Course 3 is stored without a cell phone. Its provider cell therefore ends in "Cell : "
        // with nothing after it, as the expected course rows show.
        d_->execute(QStringLiteral("Insert into [Courses] ([ID], [Course], [Provider], [Contact], [Phone]) values "
                                   "(3, 'First Aid', 'St John', 'Sam', '04 2')"));
    }
    // The steps of SetUp are undone in reverse: a null date takes back the fixed today, then the
    // database is let go, and the folder's own clearing up comes last.
    void TearDown() override
    {
        basCV::set_today(QDate());
        d_.reset();
        ProgramFolderTest::TearDown();
    }

    // The key returned is what placement() and the course inserts need as [Student ID]. It has to
    // be asked for straight after the insert, before another insert on the same connection
    // replaces it.
    std::int64_t student(const QString& family, const QString& first)
    {
        d_->execute(QStringLiteral("Insert into [Students] ([Family name], [First names]) values (?, ?)"), {family, first});
        return d_->lastInsertKey();
    }
    // Dates go in as the text given, which is how the tests store "soon" or an empty end. The
    // times note is fixed at '9-3'. An empty db::Value for the employer stores no key at all,
    // which is different from a key that no employer has.
    void placement(std::int64_t s, const QString& title, const QString& start, const QString& end,
                   const QString& day = {}, const db::Value& employer = db::Value(57), const QString& to = {},
                   const QString& back = {}, const QString& comment = {}, int withdrawn = 0)
    {
        d_->execute(QStringLiteral("Insert into [Placements] ([Student ID], [Title], [Start date], [End date], [Day], "
                                   "[Employer ID], [Times note], [Transport to], [Transport back], "
                                   "[Transport comment], [Withdrawn]) values (?, ?, ?, ?, ?, ?, '9-3', ?, ?, ?, ?)"),
                    {db::Value(s), title, start, end, day, employer, to, back, comment, db::Value(withdrawn)});
    }
    // One report serves all runs of a test, so start_report has to come first to begin it anew,
    // and EndDoc has to close it before the pages are read. Afterwards report_.vsp1 still holds
    // the pages, for tests that look at the orientation or save a PDF.
    QStringList run(const lists::OutBetweenRequest& request)
    {
        lists::start_report(report_);
        lists::print_students_out_between(report_, *d_, request);
        report_.vsp1.EndDoc();
        return printed(report_.vsp1);
    }
    // "H Out on " is nine characters long, so mid(9, 10) cuts out just the date: "H Out on
    // 01/02/2016" gives "01/02/2016". Days on which nobody is out have no heading and so do not
    // appear here.
    QStringList days(const QStringList& lines)
    {
        QStringList out;
        for (const QString& l : lines)
            if (l.startsWith(QStringLiteral("H Out on ")))
                out << l.mid(9, 10);
        return out;
    }

    std::unique_ptr<db::Database> d_;
    lists::Report report_;
};

// 1 February 2016 is a Monday, so the three placements that can be listed start on a Monday, a
// Tuesday and a Wednesday, and each day in a result can be traced to one of them.
TEST_F(OutBetweenTest, DaysOnTheStartDatesWeekdayWithinTheRange)
{
    const auto a = student(QStringLiteral("Ngāta"), QStringLiteral("Aroha"));
    // The [Day] text says Tuesday but the start date is a Monday. The expected days follow the
    // start date, so the text has no say here.
    placement(a, QStringLiteral("Mondays"), QStringLiteral("01/02/2016"), QString(), QStringLiteral("Tuesday"));
    const auto b = student(QStringLiteral("O'Brien"), QStringLiteral("Seán"));
    // The end date is itself a Tuesday and counts: 2, 9 and 16 February are all listed, while 23
    // February is not.
    placement(b, QStringLiteral("Tuesdays to the 16th"), QStringLiteral("02/02/2016"), QStringLiteral("16/02/2016"));
    // An end that cannot be read as a date is treated like no end, so this one runs on Wednesdays
    // to 31 December.
    placement(b, QStringLiteral("Soon"), QStringLiteral("03/02/2016"), QStringLiteral("soon"));
    placement(b, QStringLiteral("Withdrawn"), QStringLiteral("01/02/2016"), QString(), {}, db::Value(57), {}, {}, {}, 1);
    // The end lies before the start, so no day can fall between them and the placement must not
    // show up, not even on its own start date.
    placement(b, QStringLiteral("Backwards"), QStringLiteral("10/02/2016"), QStringLiteral("01/02/2016"));
    placement(b, QStringLiteral("No start"), QString(), QStringLiteral("01/03/2016"));
    const struct { const char* from; const char* to; QStringList days; } cases[] = {
        {"01/02/2016", "16/02/2016", {"01/02/2016", "02/02/2016", "03/02/2016", "08/02/2016", "09/02/2016",
                                      "10/02/2016", "15/02/2016", "16/02/2016"}},
        {"16/02/2016", "01/02/2016", {"01/02/2016", "02/02/2016", "03/02/2016", "08/02/2016", "09/02/2016",
                                      "10/02/2016", "15/02/2016", "16/02/2016"}},   // reversed: ascending
        {"23/02/2016", "", {}},                                 // a Tuesday after the end: nobody
        {"22/02/2016", "nonsense", {"22/02/2016"}},              // To no date: the From day alone
        {"26/12/2016", "31/12/2016", {"26/12/2016", "28/12/2016"}},   // no end, or "soon": to 31 December
        {"soon", "16/02/2016", {}},                              // From no date: the head alone
    };
    // The same data serves every range, so the differences come from the two typed dates alone.
    // The first and second cases hold the same dates in opposite order and expect the same eight
    // days.
    for (const auto& c : cases) {
        const QStringList lines = run({QString::fromLatin1(c.from), QString::fromLatin1(c.to), 0, {}, false});
        EXPECT_EQ(days(lines), c.days) << c.from << " - " << c.to;
        // value(0) gives an empty string for an empty list, so a run that printed nothing fails
        // this comparison instead of reading past the end. The column head is expected even when
        // no day follows it.
        EXPECT_EQ(lines.value(0), QStringLiteral("R Student / Placement / Employer / Time note"));
        EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("Withdrawn")));
        EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("Backwards")));
        EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("No start")));
    }
    // One day compared in full: the withdrawn placement starts on this Monday too, so its absence
    // is checked against an exact list. Line breaks within a cell show as "^".
    const QStringList monday = run({QStringLiteral("01/02/2016"), QStringLiteral("01/02/2016"), 0, {}, false});
    EXPECT_EQ(monday, (QStringList{
                          "R Student / Placement / Employer / Time note",
                          "H Out on 01/02/2016",
                          "R Ngāta, Aroha / Placement : ^Mondays / Ōtaki Motors | Ltd^Contact : Kate^Phone : 04 "
                          "1^Cell : 021 1 / 9-3",
                      }));
}

// The placement runs from Monday 1 to Friday 12 February and its day is "Various". With the last
// request flag set it is also listed on days that are not its weekday, marked with asterisks.
TEST_F(OutBetweenTest, VariousPlacementsAndTheClosingNote)
{
    const auto a = student(QStringLiteral("Smith"), QStringLiteral("Jo"));
    placement(a, QStringLiteral("Anywhere"), QStringLiteral("01/02/2016"), QStringLiteral("12/02/2016"),
              QStringLiteral("Various"), db::Value());   // no employer key
    const QStringList with = run({QStringLiteral("01/02/2016"), QStringLiteral("14/02/2016"), 0, {}, true});
    // The range has 14 days but the placement ends on the 12th, which leaves 12 headings. Two of
    // them are its own Mondays, the 1st and 8th, without asterisks; the other 10 carry them.
    EXPECT_EQ(days(with).size(), 12);
    EXPECT_EQ(with.filter(QStringLiteral("Smith, Jo ***")).size(), 10);
    EXPECT_EQ(with.filter(QStringLiteral("R Smith, Jo / ")).size(), 2);
    // Without an employer key the cell stays in place but empty, hence the two separators with
    // nothing between them. Dropping the cell would move the time note into the wrong column.
    EXPECT_TRUE(with.contains(QStringLiteral("R Smith, Jo / Placement : ^Anywhere /  / 9-3")));
    // The note is printed as two texts at the very end, so it is addressed from the end of the
    // list. It quotes the dates asked for, not the dates of the placement.
    EXPECT_EQ(with.value(with.size() - 2),
              QStringLiteral("H ***  N.B.  The placement(s) with *** beside the student name occur on the day : "
                             "'Various'"));
    EXPECT_EQ(with.last(), QStringLiteral("H          and may not actually occur between the dates requested. "
                                          "(01/02/2016 and 14/02/2016)"));
    const QStringList without = run({QStringLiteral("01/02/2016"), QStringLiteral("14/02/2016"), 0, {}, false});
    // With the flag off the same placement is treated like any other, on its start weekday only,
    // and since no row has asterisks the note that explains them is left out too.
    EXPECT_EQ(days(without), (QStringList{"01/02/2016", "08/02/2016"}));
    EXPECT_FALSE(without.join(u'\n').contains(QStringLiteral("N.B.")));
}

// A day's heading never stands alone at the foot of a page: with ever more
// students out on the Monday, the Tuesday's heading and its first row are
// found together on one page of the PDF, the row below the heading.
TEST_F(OutBetweenTest, ADayHeadingStaysWithItsFirstRow)
{
    // Start and end are the same day, so this student gives the Tuesday exactly one row, and that
    // row is also the first one under the heading.
    const auto tuesday = student(QStringLiteral("Twoday"), QStringLiteral("Tui"));
    placement(tuesday, QStringLiteral("Tuesday job"), QStringLiteral("02/02/2016"), QStringLiteral("02/02/2016"));
    // One pattern takes both page starts and words from the tool's output. For a page start the
    // two groups are empty; for a word they hold its upper edge and its text. The matches come in
    // document order, which is what lets the loop count pages.
    static const QRegularExpression word(R"re(<page |<word xMin="[\d.]+" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re");
    int moved = 0;   // runs whose heading began a page
    // The students stay in the database from round to round, so round n prints n Monday rows and
    // the Tuesday's heading slides down by one row each time until it reaches the foot of the
    // page.
    for (int n = 1; n <= 26; ++n) {
        SCOPED_TRACE(n);
        const auto s = student(QStringLiteral("Monday%1").arg(n, 2, 10, QLatin1Char('0')), QStringLiteral("Mo"));
        placement(s, QStringLiteral("Monday job"), QStringLiteral("01/02/2016"), QStringLiteral("01/02/2016"));
        run({QStringLiteral("01/02/2016"), QStringLiteral("02/02/2016"), 0, {}, false});
        const QString pdf = path(QStringLiteral("out.pdf"));
        ASSERT_TRUE(print::save_pdf(report_.vsp1, pdf));
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        // If pdftotext is missing or hangs the wait fails and the test stops here, before an empty
        // output could be taken for a page without a heading.
        ASSERT_TRUE(p.waitForFinished(20000));
        // Pages are counted from 1 as their tags go by, so -1 says that the heading or the row has
        // not been seen.
        int page = 0, headingPage = -1, rowPage = -1;
        double headingY = -1, rowY = -1;
        QString previous;
        for (auto m = word.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); m.hasNext();) {
            const auto w = m.next();
            if (w.captured(0).startsWith(QLatin1String("<page"))) {
                ++page;
                continue;
            }
            const QString text = w.captured(2);
            // The page header holds the same date, in "between 01/02/2016 and 02/02/2016". There
            // the word before it is "and", so asking for "on" picks the day's heading alone.
            if (text == QLatin1String("02/02/2016") && previous == QLatin1String("on")) {
                headingPage = page;
                headingY = w.captured(1).toDouble();
            } else if (text == QLatin1String("Twoday,")) {
                rowPage = page;
                rowY = w.captured(1).toDouble();
            }
            previous = text;
        }
        ASSERT_GT(headingPage, 0);
        EXPECT_EQ(rowPage, headingPage) << "the heading and its first row on one page";
        EXPECT_GT(rowY, headingY);
        // The edge is in points from the top of the page. A heading on a later page less than 120
        // points down has been pushed over by the page break, which is the case the test is after.
        if (headingPage > 1 && headingY < 120)
            ++moved;
    }
    // Without this the test could pass while all 26 runs fitted on one page and the rule was never
    // put to work.
    EXPECT_GT(moved, 0) << "some run put the heading at the top of a new page";
}

// The two placements differ in the case of one word, "Bus" and "bus", so the filter by kind shows
// whether it compares exactly. Both have no end and fall on the Monday asked for.
TEST_F(OutBetweenTest, TransportModes)
{
    const auto a = student(QStringLiteral("Smith"), QStringLiteral("Jo"));
    placement(a, QStringLiteral("Bus both"), QStringLiteral("01/02/2016"), QString(), {}, db::Value(57),
              QStringLiteral("Bus"), QStringLiteral("Bus"), QStringLiteral("Stop 4"));
    placement(a, QStringLiteral("Lower bus"), QStringLiteral("01/02/2016"), QString(), {}, db::Value(57),
              QStringLiteral("bus"), QStringLiteral("Walk"), QStringLiteral("Ask"));
    d_->execute(QStringLiteral("Insert into [Student courses] ([Student ID], [Course ID], [Start date], [Times note]) "
                               "values (?, 3, '01/02/2016', 'all day')"),
                {db::Value(a)});
    // The empty To date keeps the list to one day, so exactly two lines come before the rows: the
    // column head and the day's heading. The long employer cell is shortened to "E" so that the
    // expected rows stay readable.
    const auto rows = [&](int transport, const QString& kind) {
        QStringList out = run({QStringLiteral("01/02/2016"), QString(), transport, kind, false});
        out.removeFirst();   // the head
        out.removeFirst();   // the day
        for (QString& l : out)
            l.replace(QStringLiteral("Ōtaki Motors | Ltd^Contact : Kate^Phone : 04 1^Cell : 021 1"),
                      QStringLiteral("E"));
        return out;
    };
    EXPECT_EQ(rows(0, {}), (QStringList{"R Smith, Jo / Placement : ^Bus both / E / 9-3",
                                        "R Smith, Jo / Placement : ^Lower bus / E / 9-3",
                                        "R Smith, Jo / Course :^First Aid / St John^Contact : Sam^Phone : 04 2^Cell :  / all day"}));
    EXPECT_EQ(report_.vsp1.pages().front().orientation, print::orPortrait);
    // Mode 1 adds two cells for the way there and back, and a transport comment follows as a row
    // of its own. A course has no transport, so its two cells are empty but still there.
    EXPECT_EQ(rows(1, {}), (QStringList{"R Smith, Jo / Placement : ^Bus both / E / 9-3 / Bus / Bus", "R Stop 4",
                                        "R Smith, Jo / Placement : ^Lower bus / E / 9-3 / bus / Walk", "R Ask",
                                        "R Smith, Jo / Course :^First Aid / St John^Contact : Sam^Phone : 04 2^Cell :  / all day /  / "}));
    EXPECT_EQ(report_.vsp1.pages().front().orientation, print::orLandscape);
    // In mode 2 with "Bus" the placement with "bus" and "Walk" does not match. It stays in the
    // list, but its two cells are blanked and its comment row "Ask" is gone.
    EXPECT_EQ(rows(2, QStringLiteral("Bus")),
              (QStringList{"R Smith, Jo / Placement : ^Bus both / E / 9-3 / Bus / Bus", "R Stop 4",
                           "R Smith, Jo / Placement : ^Lower bus / E / 9-3 /  / ",
                           "R Smith, Jo / Course :^First Aid / St John^Contact : Sam^Phone : 04 2^Cell :  / all day /  / "}));
}

TEST_F(OutBetweenTest, DatesAreDayFirstWhateverTheLocale)
{
    // The default locale belongs to the whole process, so it is kept here and put back below. The
    // check between is an EXPECT, which goes on after a failure, so the restoring line is still
    // reached.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto a = student(QStringLiteral("Smith"), QStringLiteral("Jo"));
    placement(a, QStringLiteral("Mondays"), QStringLiteral("01/02/2016"), QString());
    // Read month first, "1/2/2016" would be 2 January, a month before the placement starts, and no
    // day would be listed.
    EXPECT_EQ(days(run({QStringLiteral("1/2/2016"), QStringLiteral("1/2/2016"), 0, {}, false})),
              QStringList{QStringLiteral("01/02/2016")});
    QLocale::setDefault(before);
    // Dots become slashes and a two-digit year is filled out. Text of another shape is left as
    // typed, while 31 February is tidied by its shape although there is no such day.
    const struct { const char* typed; const char* left; } cases[] = {
        {"1.2.2016", "01/02/2016"}, {"1/2/16", "01/02/2016"}, {"soon", "soon"}, {"", ""}, {"31.02.2016", "31/02/2016"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lists::tidy_out_date(QString::fromLatin1(c.typed)), QString::fromLatin1(c.left)) << c.typed;
}

// The list for sixty days, compared day by day and student by student with
// what a short Python sqlite3 script finds in the same file: placements not
// withdrawn and courses out on a day that lies a whole number of weeks after
// their start, up to their end or else 31 December; "Various" placements on
// their other days; the transport of the chosen kind.
const char* const kPythonDays = R"py(
import re, sqlite3, sys, datetime as dt
con = sqlite3.connect(sys.argv[1])
year, kind = int(sys.argv[2]), sys.argv[3]
first, last = dt.date(year, 2, 1), dt.date(year, 3, 31)
t = lambda v: '' if v is None else str(v)
def date(text):
    m = re.fullmatch(r'(\d{1,2})/(\d{1,2})/(\d{4})', t(text))
    try:
        return dt.date(int(m[3]), int(m[2]), int(m[1])) if m else None
    except ValueError:
        return None
def span(start, end):
    return date(start), date(end) or dt.date(year, 12, 31)
def within(s, d):
    return s[0] is not None and s[0] <= d <= s[1]
def on(s, d):
    return within(s, d) and (d - s[0]).days % 7 == 0
def employer(key):
    r = None if key is None else con.execute(
        "select [Employer], [Contact], [Phone], [Cell phone] from [Employers] where [ID] = ?", (key,)).fetchone()
    return '' if r is None else '%s^Contact : %s^Phone : %s^Cell : %s' % tuple(map(t, r))
def course(key):
    r = None if key is None else con.execute(
        "select [Course], [Provider], [Contact], [Phone], [Cell phone] from [Courses] where [ID] = ?", (key,)).fetchone()
    return ('', '') if r is None else (t(r[0]), '%s^Contact : %s^Phone : %s^Cell : %s' % tuple(map(t, r[1:])))
def row(cells):
    while cells and cells[-1] == '':
        cells.pop()
    return 'R ' + ' / '.join(cells)
students = con.execute("select [ID], [Family name], [First names] from [Students] "
                       "order by [Family name], [First names]").fetchall()
various = False
d = first
while d <= last:
    rows = []
    for sid, family, names in students:
        name = t(family) + ', ' + t(names)
        ps = con.execute("select [Title], [Start date], [End date], [Times note], [Day], [Employer ID], "
                         "[Transport to], [Transport back], [Transport comment] from [Placements] "
                         "where [Student ID] = ? and [Withdrawn] = 0 order by [ID]", (sid,)).fetchall()
        for title, start, end, note, day, emp, to, back, comment in ps:
            if on(span(start, end), d):
                shown = t(to) == kind or t(back) == kind
                rows.append(row([name, 'Placement : ^' + t(title), employer(emp), t(note)] +
                                ([t(to), t(back)] if shown else [])))
                if shown and t(comment):
                    rows.append(row([t(comment)]))
        for cid, start, end, note in con.execute("select [Course ID], [Start date], [End date], [Times note] "
                "from [Student courses] where [Student ID] = ? order by [ID]", (sid,)).fetchall():
            if on(span(start, end), d):
                title, provider = course(cid)
                rows.append(row([name, 'Course :^' + title, provider, t(note)]))
        for title, start, end, note, day, emp, to, back, comment in ps:
            s = span(start, end)
            if within(s, d) and not on(s, d) and t(day) == 'Various':
                rows.append(row([name + ' ***', 'Placement : ^' + t(title), employer(emp), t(note)]))
                various = True
    if rows:
        print('H Out on ' + d.strftime('%d/%m/%Y'))
        print('\n'.join(rows))
    d += dt.timedelta(days=1)
if various:
    print("H ***  N.B.  The placement(s) with *** beside the student name occur on the day : 'Various'")
    print('H          and may not actually occur between the dates requested. (01/02/2016 and 31/03/2016)')
)py";

// The data is built from remainders of the counters, so it mixes the odd cases in many
// combinations and yet is the same on each run. The script works out its own answer from the
// stored rows and shares no code with the list.
TEST_F(OutBetweenTest, SixtyDaysAgreeWithSqlite)
{
    d_->execute(QStringLiteral("Insert into [Courses] ([ID], [Course], [Provider], [Contact], [Phone], [Cell phone]) "
                               "values (4, 'Barista | Café', 'Polytech', 'Ana', '03 9', '027 5')"));
    // "various" in small letters is there on purpose: the script compares with "Various" exactly,
    // so such a placement must not get the extra days.
    const char* const dayTexts[] = {"Various", "Monday", "various", "", "Tuesday"};
    const char* const transports[] = {"Bus", "bus", "Walk", ""};
    const QDate base(2016, 1, 4);
    {
        // All rows go in under one transaction. It has to be committed before the script starts,
        // because another process reading the file does not see rows that are still uncommitted.
        db::Transaction tx(*d_);
        for (int i = 0; i < 40; ++i) {
            // Forty students share 13 family names, so the order within a name depends on the
            // first names. These sort as text: "First13" comes before "First26", and "First39"
            // before "First0" does not hold.
            const auto s = student(QStringLiteral("Family%1").arg(i % 13, 2, 10, QLatin1Char('0')),
                                   QStringLiteral("First%1").arg(i));
            for (int k = 0; k < 3; ++k) {
                // The starts spread over 80 days from Monday 4 January to 23 March, so some lie
                // before the range asked for and others well inside it.
                const QDate start = base.addDays((i * 11 + k * 17) % 80);
                // Six kinds of end: none, a word, an impossible date, a whole number of weeks
                // after the start (none at all when (i + k) % 6 is 0, so start and end are one
                // day), 20 days after it, and three days before it.
                const QString ends[] = {QString(), QStringLiteral("soon"), QStringLiteral("31/02/2016"),
                                        start.addDays(7 * ((i + k) % 6)).toString(QStringLiteral("dd/MM/yyyy")),
                                        start.addDays(20).toString(QStringLiteral("dd/MM/yyyy")),
                                        start.addDays(-3).toString(QStringLiteral("dd/MM/yyyy"))};
                // A known employer, no key, and a key that no employer has. The last two must both
                // leave the cell empty.
                const db::Value employers[] = {db::Value(57), db::Value(), db::Value(999)};
                placement(s, QStringLiteral("Job %1.%2").arg(i).arg(k),
                          (i + k) % 11 == 0 ? QString() : start.toString(QStringLiteral("dd/MM/yyyy")),
                          ends[(i + 2 * k) % 6], QString::fromLatin1(dayTexts[(i + k) % 5]), employers[(i * 2 + k) % 3],
                          QString::fromLatin1(transports[(i + k) % 4]), QString::fromLatin1(transports[(i * 3 + k) % 4]),
                          (i + k) % 2 ? QStringLiteral("Stop %1").arg(i) : QString(), (i + 2 * k) % 7 == 3 ? 1 : 0);
            }
            // The same for courses: two known ones, an unknown key and no key, where title and
            // provider are both empty. Their ends are missing or "soon", and either way they run
            // to 31 December.
            const db::Value courses[] = {db::Value(3), db::Value(4), db::Value(42), db::Value()};
            d_->execute(QStringLiteral("Insert into [Student courses] ([Student ID], [Course ID], [Start date], "
                                       "[End date], [Times note]) values (?, ?, ?, ?, 'all day')"),
                        {db::Value(s), courses[i % 4], base.addDays((i * 5) % 70).toString(QStringLiteral("dd/MM/yyyy")),
                         i % 3 ? QString() : QStringLiteral("soon")});
        }
        // A placement whose student is gone.
        placement(99999, QStringLiteral("Nobody's"), QStringLiteral("01/02/2016"), QString());
        tx.commit();
    }
    QProcess python;
    // With -c the arguments after the script become sys.argv[1] to [3]: the database, the year and
    // the kind of transport. The range is fixed inside the script, 1 February to 31 March, and
    // must match the request below.
    python.start(testing_support::python3(), {QStringLiteral("-c"), QString::fromLatin1(kPythonDays),
                                             basCV::sDbpath, QStringLiteral("2016"), QStringLiteral("Bus")});
    ASSERT_TRUE(python.waitForFinished(120000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QStringList expected = QString::fromUtf8(python.readAllStandardOutput()).trimmed().split(u'\n');

    QStringList lines = run({QStringLiteral("01/02/2016"), QStringLiteral("31/03/2016"), 3, QStringLiteral("Bus"), true});
    ASSERT_FALSE(lines.isEmpty());
    lines.removeFirst();   // the column head
    // The script drops empty cells at the end of a row while the list prints them, so they are cut
    // here as well: "R a / b /  / " loses three characters twice and becomes "R a / b".
    for (QString& l : lines)
        while (l.endsWith(QStringLiteral(" / ")))
            l.chop(3);
    // These three floors make sure that the data really has many days, many rows with asterisks
    // and some with transport, so that equal lists mean something.
    EXPECT_GT(days(lines).size(), 40);
    EXPECT_GT(lines.filter(QStringLiteral(" *** / ")).size(), 20);
    EXPECT_GT(lines.filter(QStringLiteral(" / Bus")).size(), 5);
    // The lengths have to agree before the loop reads both lists by the same index.
    ASSERT_EQ(lines.size(), expected.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        ASSERT_EQ(lines[i], expected[i]) << "line " << i;
}

// A school's full name beside the list's title "Students out between ..."
// in the page header: on every page the two never meet and stay within the
// margins, portrait and landscape, the name whole on a line of its own.
TEST_F(OutBetweenTest, ALongSchoolNameAndTheTitleNeverMeet)
{
    const auto a = student(QStringLiteral("Ngāta"), QStringLiteral("Aroha"));
    placement(a, QStringLiteral("Mechanic"), QStringLiteral("01/02/2016"), QString());
    const QString schools[] = {QStringLiteral("Longburn Seventh-day Adventist High School"),
                               QStringLiteral("Mount Maunganui Seventh-day Adventist High School"),
                               QStringLiteral("Te Kura Tuarua o Ngā Tūmanako Seventh-day Adventist High School")};
    for (const QString& school : schools) {
        for (const int transport : {0, 1}) {
            SCOPED_TRACE((school + (transport ? " / landscape" : " / portrait")).toStdString());
            // The name is a global that the report reads when it prints, so setting it before
            // run() is enough; SetUp puts the usual one back for the next test.
            basCV::sSchoolname = school;
            run({QStringLiteral("01/02/2016"), QStringLiteral("29/02/2016"), transport, {}, false});
            ASSERT_GE(report_.vsp1.PageCount(), 1);
            const QString pdf = path(QStringLiteral("out.pdf"));
            ASSERT_TRUE(print::save_pdf(report_.vsp1, pdf));
            const testing_support::PdfWords read = testing_support::read_pdf_words(pdf);
            ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
            const QStringList overlaps = testing_support::describe_overlaps(read.words);
            EXPECT_TRUE(overlaps.isEmpty()) << overlaps.join(QStringLiteral("; ")).toStdString();
            // Page widths are in twips and the words' positions in points, 20 twips to a point.
            // The margin of 800 twips is therefore 40 points, with half a point allowed for
            // rounding.
            const double paper = report_.vsp1.pages()[0].width / 20;
            std::map<int, QStringList> header;   // page: the header's words, in order
            for (const testing_support::PdfWord& w : read.words) {
                EXPECT_GE(w.xMin, 800 / 20.0 - 0.5) << w.text.toStdString();
                EXPECT_LE(w.xMax, paper - 800 / 20.0 + 0.5) << w.text.toStdString();
                // A word belongs to the header if its lower edge is less than 1440 twips, or 72
                // points, from the top of the page.
                if (w.yMax < 1440 / 20.0)
                    header[w.page] << w.text;
            }
            // The map gets an entry only for a page that has header words, so equal numbers mean
            // that no page lacks its header.
            ASSERT_EQ(int(header.size()), read.pages);
            for (const auto& [page, words] : header)
                EXPECT_EQ(words.join(QLatin1Char(' ')),
                          school + QStringLiteral(" Students out between 01/02/2016 and 29/02/2016"))
                    << "page " << page;
        }
    }
}

// Page 1 of the list with all transport details, as pdftoppm draws the PDF,
// equals its golden picture (redrawn by scripts/regen-print-goldens.sh after
// a look).
TEST_F(OutBetweenTest, WithTransportEqualsItsGoldenPicture)
{
    const auto a = student(QStringLiteral("Ngāta"), QStringLiteral("Aroha"));
    placement(a, QStringLiteral("Mechanic"), QStringLiteral("01/02/2016"), QString(), QStringLiteral("Monday"),
              db::Value(57), QStringLiteral("Bus"), QStringLiteral("Parent"), QStringLiteral("Bus 12 from the school gate"));
    const auto b = student(QStringLiteral("O'Brien"), QStringLiteral("Seán"));
    placement(b, QStringLiteral("Retail | Sales"), QStringLiteral("01/02/2016"), QStringLiteral("12/02/2016"),
              QStringLiteral("Various"), db::Value(57), QStringLiteral("Walk"), QStringLiteral("Walk"));
    const auto c = student(QStringLiteral("Smith"), QStringLiteral("Jo"));
    d_->execute(QStringLiteral("Insert into [Student courses] ([Student ID], [Course ID], [Start date], [Times note]) "
                               "values (?, 3, '02/02/2016', 'all day')"),
                {db::Value(c)});
    // Five days with all the extras: the transport columns, a comment row, a "Various" placement
    // with asterisks from Tuesday on, a course, and the closing note.
    run({QStringLiteral("01/02/2016"), QStringLiteral("05/02/2016"), 1, {}, true});
    const QString pdf = path(QStringLiteral("out.pdf"));
    ASSERT_TRUE(print::save_pdf(report_.vsp1, pdf));
    const QString base = path(QStringLiteral("page1"));
    QProcess ppm;
    // At 60 dots an inch the picture is small and details of the drawing weigh less. With
    // -singlefile the tool writes exactly the given name plus ".png", without a page number.
    ppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
                                           QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                           QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, base});
    ASSERT_TRUE(ppm.waitForFinished(60000));
    ASSERT_EQ(ppm.exitCode(), 0) << ppm.readAllStandardError().toStdString();
    // Both pictures are brought to the same format before they are compared. A picture that could
    // not be loaded stays null through the conversion and is caught by the next check.
    const QImage now = QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(now.isNull());
    EXPECT_GT(now.width(), now.height());   // landscape
    const QString golden = QStringLiteral(CORVALE_TESTS_DIR "/lists/golden/out-between-transport-1.png");
    // With this variable set the test writes the new golden picture and ends without comparing
    // anything, so a pass then says nothing about the page.
    if (qEnvironmentVariableIsSet("CORVALE_REGEN_GOLDENS")) {
        ASSERT_TRUE(now.save(golden));
        return;
    }
    const QImage want = QImage(golden).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(want.isNull()) << golden.toStdString();
    // Equal sizes are required first, because the loop reads both pictures at the same
    // coordinates.
    ASSERT_EQ(now.size(), want.size());
    // Share of pixels whose colour differs by more than 64 in a channel.
    long differ = 0;
    for (int y = 0; y < now.height(); ++y)
        for (int x = 0; x < now.width(); ++x) {
            const QRgb p = now.pixel(x, y), q = want.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 64 || std::abs(qGreen(p) - qGreen(q)) > 64 ||
                std::abs(qBlue(p) - qBlue(q)) > 64)
                ++differ;
        }
    // A small share may differ, since text edges vary a little between font renderers. For a
    // picture of 700 by 500 pixels that is fewer than 700 pixels.
    EXPECT_LT(double(differ) / (now.width() * now.height()), 0.002);
}

}  // namespace
