/*
 * Lists the students' placements in an editable grid, stores corrections to them and prints the
 * chosen ones on a landscape form, nine to a page. outcome_rows reads the data, setup_vsfoutcomes
 * empties and shapes the grid, and show_outcome_rows appends the rows. Each row also keeps its
 * texts as loaded, and write_cells compares against those to find what must be stored. A row is
 * chosen for printing by having today's date in its date column. print_outcome_form first writes
 * the changes back and only then draws, over the fixed layout of three_month_base; OutcomesPage
 * connects these functions to its controls.
 */
#include "tec/outcomes.h"

#include "documents/basPrints_tec.h"
#include "platform/db/db.h"
#include "platform/errors/errors.h"
#include "platform/print/print.h"
#include "platform/text/length.h"
#include "platform/ui/fonts.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"

#include <QHash>
#include <QPainter>
#include <array>
#include <optional>
#include <vector>

namespace tec {

// The choices offered in the grid's code column, parted by bars. Each has three characters, the
// most that column accepts. The legend in three_month_base spells out the same codes, so a code
// added here needs a line there too.
const QString kOutcomeCodes =
    QStringLiteral("|EM1|EM2|EM3|EM4|EM5|APP|CDT|CWK|SBE|UNI|PFT|OFT|TOP|YOU|CVY|RTS|NOK|OLF|UNM");

namespace {

const char* const kPrintsModule = "frmCVPrints";

// The order is relied on in several places: the widths and heads of the grid, the rows built by
// outcome_rows, and the run from cNsn to cPhone that the form prints. cWithdrawn to cPhone must
// stay together, since the editing rules test them as one range.
enum Col { cStudent = 0, cPlacement, cDate, cNsn, cName, cWithdrawn, cCode, cDestination, cContact, cPhone, cChanged };
// The grid columns written back, with their [Placements] columns.
struct Written {
    int col;
    const char* field;
};
// The student's number and name and the two keys are not listed, so write_cells never updates
// them. The field names go straight into the SQL text and must match the table's columns.
const Written kWritten[] = {{cWithdrawn, "Date withdrawn"}, {cCode, "Outcome code"},   {cDate, "Date Reported"},
                            {cDestination, "FinalDestination"}, {cContact, "FinalContact"}, {cPhone, "FinalPhone"}};

// The grid row's texts, column by column.
QStringList row_texts(const ui::FlexGrid& g, int row)
{
    QStringList t;
    t.reserve(g.Cols());
    for (int c = 0; c < g.Cols(); ++c)
        t << g.TextMatrix(row, c);
    return t;
}

// Gives the text to store for a cell. A destination is cut to 30 and then trimmed, so a cut that
// falls just after a space leaves no blank at the end; other columns go in as they stand.
QString stored_value(int col, const QString& text)
{
    return col == cDestination ? text::left(text, 30).trimmed() : text;
}

// Declared ahead because outcome_edited calls it before its definition below.
bool write_cells(ui::FlexGrid& g, int first, int last, int only, const char* procedure);

}  // namespace

// ================================================================ the grid

void setup_vsfoutcomes(ui::FlexGrid& g)
{
    // Leaves the heading row and nothing else. show_outcome_rows appends to what is there, so this
    // has to run before a reload or the old rows would stay.
    g.Clear();
    g.setCols(11);
    g.setRows(1);
    g.setFixedRows(1);
    g.setFixedCols(1);
    // A width of 0 hides the two keys and the changed flag from the user while the code still
    // reads them through TextMatrix. The visible widths add up to 11800, just inside the 11895
    // that the page gives the grid.
    const int widths[] = {0, 0, 1000, 1000, 2000, 1000, 800, 3000, 1500, 1500, 0};
    const QString heads[] = {QStringLiteral("Student ID"),
                             QStringLiteral("Placement ID"),
                             QStringLiteral("Date") + basCV::kCr + QStringLiteral("Included"),
                             QStringLiteral("NSN"),
                             QStringLiteral("Student") + basCV::kCr + QStringLiteral("Name"),
                             QStringLiteral("Withdrawal") + basCV::kCr + QStringLiteral("Date"),
                             QStringLiteral("Outcome") + basCV::kCr + QStringLiteral("Code"),
                             QStringLiteral("Employer/School") + basCV::kCr + QStringLiteral("Tertiary Education Organisation"),
                             QStringLiteral("Contact") + basCV::kCr + QStringLiteral("Person"),
                             QStringLiteral("Contact") + basCV::kCr + QStringLiteral("Number"),
                             QStringLiteral("Changed flag")};
    for (int c = 0; c < 11; ++c) {
        g.setColWidth(c, widths[c]);
        g.setTextMatrix(0, c, heads[c]);
    }
    // Tall enough for the two-line heads; the data rows are set to 240 when they are shown again.
    g.setRowHeight(0, 500);
    // The editors take no more than the placement's columns hold.
    g.setColMaxLength(cDate, 10);
    g.setColMaxLength(cWithdrawn, 20);
    // Three characters, the length of the codes in kOutcomeCodes.
    g.setColMaxLength(cCode, 3);
    g.setColMaxLength(cDestination, 30);
    g.setColMaxLength(cContact, 30);
    g.setColMaxLength(cPhone, 30);
    g.setColComboList(cCode, kOutcomeCodes);
}

// The rows are read in full before the grid is touched, so a failed read leaves it unchanged. The
// grid must already have been through setup_vsfoutcomes.
void load_outcomes(ui::FlexGrid& g) { show_outcome_rows(g, outcome_rows()); }

// Joins students to placements in memory with two queries, instead of one query for each student.
// The result is ordered by family name and first names, then by placement key. A student with two
// placements gives two rows, and one with none gives no row.
std::vector<QStringList> outcome_rows()
{
    basCV::DbJob job(QStringLiteral("Outcomes"));
    db::ReadScope scope(job.db());
    auto students = job->openRecordset(
        QStringLiteral("Select [ID], [Family name], [First names], [NSN] from [Students] order by [Family name], [First names]"));
    // Every placement read at once, kept by student in ascending key.
    using Placement = std::array<QString, 7>;   // key, withdrawn, code, reported, destination, contact, phone
    QHash<QString, std::vector<Placement>> placements;
    {
        // The block ends the placements recordset before the students are walked. Field 0 is the
        // student's key and becomes the hash key, so p[0] below is field 1, the placement's own
        // key.
        auto p = job->openRecordset(QStringLiteral(
            "Select [Student ID], [ID], [Date withdrawn], [Outcome code], [Date Reported], [FinalDestination], "
            "[FinalContact], [FinalPhone] from [Placements] order by [ID]"));
        for (; !p->eof(); p->moveNext())
            placements[p->field(0).text()].push_back({p->field(1).text(), p->field(2).text(), p->field(3).text(),
                                                     p->field(4).text(), p->field(5).text(), p->field(6).text(),
                                                     p->field(7).text()});
    }
    std::vector<QStringList> rows;
    for (; !students->eof(); students->moveNext()) {
        const QString id = students->field(0).text();
        // constFind looks the student up without adding an entry, as the [] operator would for a
        // student who has no placements.
        const auto found = placements.constFind(id);
        if (found == placements.cend())
            continue;
        const QString name = students->field(1).text() + QStringLiteral(", ") + students->field(2).text();
        const QString nsn = students->field(3).text();
        // The order changes here from that of the query to that of Col: the reported date p[3]
        // moves forward to column 2, the withdrawal date p[1] goes to column 5 and the code p[2]
        // to column 6. The empty text at the end is the changed flag, not yet set.
        for (const Placement& p : *found)
            rows.push_back({id, p[0], p[3], nsn, name, p[1], p[2], p[4], p[5], p[6], QString()});
    }
    return rows;
}

void show_outcome_rows(ui::FlexGrid& g, const std::vector<QStringList>& rows)
{
    // After setup_vsfoutcomes this is 1, just below the heads. With 40 rows to show, the grid
    // grows to 41 and they fill rows 1 to 40.
    const int first = g.Rows();
    g.setRows(first + int(rows.size()));
    g.setTextRows(first, rows);
    // Each row keeps its texts as loaded (shared with the grid's own until
    // the user changes one).
    for (size_t i = 0; i < rows.size(); ++i)
        g.setRowData(first + int(i), rows[i]);
}

void choose_outcome_row(ui::FlexGrid& g, int row, int col)
{
    // A click on the heads, outside the rows or in another column chooses nothing.
    if (row < 1 || row >= g.Rows() || col != cDate)
        return;
    const QString now = basCV::today_text();
    const QString text = g.TextMatrix(row, cDate);
    if (!text.isEmpty()) {
        // A row already dated today is chosen, and a text that cannot be read as a date is left
        // for the user to correct. Any other date is replaced only after the question below is
        // answered with yes.
        if (text == now || !basCV::read_date(text).isValid())
            return;
        if (ui::MsgBox(QStringLiteral("Reprint today?"), ui::vbYesNo) != ui::vbYes)
            return;
    }
    // The choice changes the grid alone. The flag has to be set by hand here, because this path
    // does not pass through outcome_edited, and without it write_cells would skip the row.
    g.setTextMatrix(row, cDate, now);
    g.setTextMatrix(row, cChanged, QStringLiteral("1"));
}

void hide_or_show_outcomes(ui::FlexGrid& g, QPushButton& cmdHideem)
{
    // The button's caption is the only record of which state the grid is in. It must match the
    // text given in the OutcomesPage constructor, or the first click would show rows instead of
    // hiding them.
    if (cmdHideem.text() == QLatin1String("Hide previously printed")) {
        cmdHideem.setText(QStringLiteral("Display all placements"));
        const QDate today = basCV::today();
        for (int row = 1; row < g.Rows(); ++row) {
            const QDate d = basCV::read_date(g.TextMatrix(row, cDate));
            // Rows dated today stay in view, as do those with an empty or unreadable date. A
            // height of 0 only hides a row: it is still counted, written back and printed if it
            // qualifies.
            if (d.isValid() && d < today)
                g.setRowHeight(row, 0);
        }
        return;
    }
    cmdHideem.setText(QStringLiteral("Hide previously printed"));
    for (int row = 1; row < g.Rows(); ++row)
        g.setRowHeight(row, 240);
}

// Counts the rows whose date text equals today's text exactly. A placement stored as reported
// earlier today is therefore chosen as soon as it is loaded again.
int chosen_outcome_rows(const ui::FlexGrid& g)
{
    const QString now = basCV::today_text();
    int n = 0;
    for (int row = 1; row < g.Rows(); ++row)
        if (g.TextMatrix(row, cDate) == now)
            ++n;
    return n;
}

// Follows up an edit that has ended, with the cell's text from before it. An unchanged text does
// nothing; a changed one flags the row, and for the placement's details the cell is also stored at
// once.
void outcome_edited(ui::FlexGrid& g, int row, int col, const QString& before)
{
    QString text = g.TextMatrix(row, col);
    if (text == before)
        return;
    if (col == cDate && !text.isEmpty()) {
        // check_date tells the user when the text is no date.
        const QString date = basCV::check_date(text);
        // The checked form of the date replaces what was typed, or the old text returns if it was
        // refused. When the old date comes back in either way, the row is not flagged. An emptied
        // date skips this check and counts as a change.
        g.setTextMatrix(row, col, date.isEmpty() ? before : date);
        if (date.isEmpty() || date == before)
            return;
    }
    // The flag stays up after a successful write too; what still needs storing is decided by
    // comparison with the loaded texts. If the immediate write below fails, those texts do not
    // move on, and the next write-back tries the cell again.
    g.setTextMatrix(row, cChanged, QStringLiteral("1"));
    // A placement's detail corrected here is stored at once, as the tab
    // promises: leaving the tab without printing loses nothing typed. The
    // date a row is chosen on waits for "Print form", which reports it.
    if (col >= cWithdrawn && col <= cPhone)
        write_cells(g, row, row, col, "vsfOutcomes_AfterEdit");
}

namespace {

// Writes the changed cells of the changed rows from `first` to `last` (of
// column `only`, or of every written column when it is -1) back to their
// placements, in one transaction; see write_back_outcomes.
bool write_cells(ui::FlexGrid& g, int first, int last, int only, const char* procedure)
{
    // The texts each changed row holds as loaded once its cells are stored:
    // a cell the database refused keeps its loaded text, to be written again.
    std::vector<std::pair<int, QStringList>> stored;
    // Only the first refusal is kept. It is thrown again after the commit, so the user hears of it
    // while the accepted cells remain stored.
    std::optional<db::Error> refused;
    // The result is false if anything was thrown inside, a refused cell included, even though
    // other cells may have been stored by then.
    const bool ok = errors::guard(kPrintsModule, procedure, [&] {
        basCV::DbJob job(QStringLiteral("Outcomes"));
        db::Transaction tx(job.db());
        for (int row = first; row <= last && row < g.Rows(); ++row) {
            if (g.TextMatrix(row, cChanged) != QLatin1String("1"))
                continue;
            // The row's texts as last loaded or stored. If code 'EM1' was loaded and the grid now
            // shows 'EM3', column 6 differs and gets an update, while columns that still match get
            // none.
            QStringList loaded = g.RowData(row).toStringList();
            const QStringList now = row_texts(g, row);
            const qint64 id = g.TextMatrix(row, cPlacement).toLongLong();
            bool changed = false;
            for (const Written& w : kWritten) {
                // After an edit only the edited column is considered, so a date set to choose the
                // row is not stored along with it.
                if (only >= 0 && w.col != only)
                    continue;
                // Only what the user changed: another copy's later change to
                // another column stays.
                if (w.col < loaded.size() && loaded[w.col] == now[w.col])
                    continue;
                // Each cell is a statement of its own: a value the database
                // refuses undoes nothing else. Any other failure (a full
                // disk, a lock, the transaction undone) stores nothing at
                // all. A placement deleted meanwhile updates nothing.
                try {
                    job->execute(QStringLiteral("Update [Placements] set [%1] = ? where [ID] = ?")
                                     .arg(QString::fromLatin1(w.field)),
                                 {db::Value(stored_value(w.col, now[w.col])), db::Value(id)});
                } catch (const db::Error& e) {
                    // An error that is not a refusal leaves the loop and the function before
                    // commit is reached, which is what keeps the whole batch out of the database.
                    if (!e.refused())
                        throw;
                    if (!refused)
                        refused = e;
                    continue;
                }
                // A row with no saved texts gives an empty list, and each written column then
                // counts as changed. The list is filled out to full length so that the index below
                // exists.
                while (loaded.size() < now.size())
                    loaded << QString();
                // The grid's own text is kept, not the cut one from stored_value. Otherwise a long
                // destination would differ from the grid at each write-back and be sent again.
                loaded[w.col] = now[w.col];
                changed = true;
            }
            if (changed)
                stored.emplace_back(row, loaded);
        }
        // The rows' saved texts move on only after the commit. Had they been updated in the loop,
        // a failed commit would leave changes looking stored, and they would not be tried again.
        tx.commit();
        for (const auto& [row, texts] : stored)
            g.setRowData(row, texts);
        if (refused)
            throw *refused;
    });
    return ok;
}

}  // namespace

// Covers each row below the heads and, through -1, all the written columns, the date of choice
// among them. With no data rows the loop has nothing to do.
bool write_back_outcomes(ui::FlexGrid& g) { return write_cells(g, 1, g.Rows() - 1, -1, "cmdOutcomes_Click"); }

// Typing is accepted in column 2 and in columns 5 to 9; the keys, the student's number and name
// and the changed flag refuse it.
bool outcome_cell_takes_typing(int col) { return col == cDate || (col >= cWithdrawn && col <= cPhone); }

// ================================================================ the form

namespace {

// The space a value leaves before the next label, box or column rule.
constexpr double kValueGap = 60;
// The footer, at the foot of the page inside its printable area.
constexpr double kFooterLeft = 9200, kFooterTop = 11100;

}  // namespace

// Draws the fixed part of one page: logos, bars, labels, the school's details, the legend and the
// empty table. It runs once for each page, before that page's rows. Positions are in twips, 1440
// to the inch. The document's own drawing calls take them as they are, while text drawn on the
// canvas needs device units: at 600 dpi, 900 twips become 375.
void three_month_base(print::Document& doc)
{
    const int dpi = doc.Canvas().Resolution();
    const std::uint32_t blue = print::RGB(0, 88, 165), white = print::RGB(255, 255, 255), black = 0;
    // The logos go first: everything else is drawn over them.
    doc.DrawPicture(basPrints::tec_logo(), 12700, 660, 16200, 1620);
    doc.DrawPicture(basPrints::programme_logo(), 14500, 10460, 16200, 11680);
    auto caption = [&](const QString& text, double left, double top, double width, double height, float size,
                       bool bold = false) {
        basCV::Drawcaption(text, doc.Canvas(), basCV::twips_to_device(left, dpi), basCV::twips_to_device(top, dpi),
                           basCV::twips_to_device(width, dpi), basCV::twips_to_device(height, dpi), 0,
                           QStringLiteral("Arial"), size, bold ? -1 : 0, 0, 0);
    };
    // A value fitted to the room before the next label or box on its line.
    auto value = [&](const QString& text, double left, double top, double before) {
        // Shared by all calls; passing it is what makes Drawcaption fit the text, and the plain
        // captions above pass none.
        static const print::FitRule rule;
        // The width is the difference between two converted positions, so the right-hand limit
        // does not depend on how the left one rounds. A value from 3000 to a label at 5500 may run
        // to 5440, a room of 2440 twips.
        const int x = basCV::twips_to_device(left, dpi);
        basCV::Drawcaption(text, doc.Canvas(), x, basCV::twips_to_device(top, dpi),
                           basCV::twips_to_device(before - kValueGap, dpi) - x, basCV::twips_to_device(800, dpi), 0,
                           QStringLiteral("Arial"), 16, -1, 0, 0, &rule);
    };

    doc.setBrushStyle(print::bsSolid);
    doc.setBrushColor(blue);
    doc.setTextColor(white);
    // Left, top, right and bottom of each bar. The first two end at 12700, which leaves the top
    // right corner to the logo and the office box.
    const double bars[5][4] = {{800, 660, 12700, 1620},
                               {800, 1720, 12700, 2200},
                               {800, 3300, 16200, 3800},
                               {800, 7400, 16200, 7900},
                               {800, 9900, 16200, 10400}};
    for (const auto& b : bars)
        doc.DrawRectangle(b[0], b[1], b[2], b[3]);
    caption(QStringLiteral("Corvale Three Month Student Outcome"), 900, 800, 8600, 800, 26);
    caption(QStringLiteral("School Details"), 900, 1600, 8600, 800, 18);
    caption(QStringLiteral("Outcome Details"), 900, 3180, 6600, 800, 18);
    caption(QStringLiteral("Outcome Reasons"), 900, 7280, 6600, 800, 18);
    caption(QStringLiteral("School Declaration"), 900, 9780, 6600, 800, 18);

    // The brush, pen and text settings stay in force until changed, so the order of these calls
    // matters: the white box first, then the blue strip over its left end, then the turned white
    // text on the strip.
    doc.setBrushColor(white);
    doc.setPenColor(blue);
    doc.setPenWidth(4);
    doc.DrawRectangle(13000, 2000, 16200, 3100);
    doc.setBrushColor(blue);
    doc.DrawRectangle(13000, 2000, 13500, 3100);
    doc.setTextAngle(900);
    doc.setFontSize(10);
    doc.setCurrentX(13140);
    doc.setCurrentY(3000);
    doc.TextRun(QStringLiteral("Office Use"));
    // Both settings are put back before more text is drawn; otherwise what follows would come out
    // white and turned.
    doc.setTextColor(black);
    doc.setTextAngle(0);

    caption(QStringLiteral("Entered on ........./........./........."), 13600, 2000, 6600, 800, 10);
    caption(QStringLiteral("Entered by ............................."), 13600, 2400, 6600, 800, 10);
    caption(QStringLiteral("Programme name  "), 900, 2200, 6600, 800, 12);
    caption(QStringLiteral("Corvale"), 3000, 2200, 6600, 800, 16, true);
    caption(QStringLiteral("Programme number"), 900, 2600, 6600, 800, 12);
    value(basCV::get_global_default(QStringLiteral("Programme Number")), 3000, 2600, 5500);
    caption(QStringLiteral("Edumis number"), 5500, 2600, 6600, 800, 12);
    value(basCV::get_global_default(QStringLiteral("Schoolnumber")), 7200, 2600, 13000);

    caption(QStringLiteral("I certify that, to the best of my knowledge and belief, the information relating to these "
                           "leaners is true and correct."),
            900, 10260, 10600, 800, 10);
    caption(QStringLiteral("Signed"), 900, 10610, 10600, 800, 12);
    caption(QStringLiteral("Print name"), 6900, 10610, 10600, 800, 12);
    caption(QStringLiteral("Date       /      /         "), 12400, 10610, 10600, 800, 12);
    caption(QStringLiteral("School name"), 900, 10980, 10600, 800, 12);
    // The school's name ends before the footer, which shares its line.
    value(basCV::sSchoolname, 2600, 10980, kFooterLeft);

    // One column of the legend: its left edge, a heading and up to five codes. An empty heading
    // marks a column that carries on the group to its left, and empty lines keep the codes level
    // across columns.
    struct Legend {
        double left;
        const char* lines[6];
    };
    const Legend legend[] = {
        {800,
         {"Employment", "EM1   Employed 0-9 hrs per week", "EM2   Employed 10-19 hrs per week",
          "EM3   Employed 20-29 hrs per week", "EM4   Employed 30-39 hrs per week", "EM5   Employed 40+ hrs per week"}},
        {3920, {"", "APP   Apprenticeship", "CDT   Cadetship", "CWK   Work and Income Community Work",
                "SBE   Subsidised Employment", ""}},
        {7800, {"Further Training", "UNI   University", "PFT   Polytechnic Full-time Training",
                "OFT   Other Full-time Training", "", ""}},
        {11000, {"", "TOP   Training opportunities", "YOU   Youth Training", "CVY   Corvale", "RTS   Return to School", ""}},
        {13800, {"Other", "NOK   Not Known", "OLF   Out of the Labour Force", "UNM   Unemployed", "", ""}},
    };
    // The lines are 280 apart, from 7740 just under the start of the bar at 7400 to 9140, clear of
    // the declaration's bar at 9900.
    const double tops[6] = {7740, 8020, 8300, 8580, 8860, 9140};
    for (const Legend& l : legend)
        for (int i = 0; i < 6; ++i)
            caption(QString::fromLatin1(l.lines[i]), l.left, tops[i], 3600, 800, i == 0 ? 12 : 10, i == 0);

    doc.setBrushColor(white);
    doc.setPenColor(black);
    doc.setPenWidth(4);
    // The head of the table takes 4000 to 4600, and nine rows of 300 follow: row 1 from 4600 to
    // 4900, row 9 from 7000 to 7300, just above the next bar. print_outcome_form turns the page
    // after nine rows to match.
    doc.DrawRectangle(800, 4000, 16000, 4600);
    for (int n = 1; n <= 9; ++n)
        doc.DrawRectangle(800, 4600 + 300 * (n - 1), 16000, 4600 + 300 * n);
    // Six rules make seven columns. The same positions stand in rules[] in print_outcome_form and
    // must be changed together with these.
    for (double x : {2500, 6080, 7260, 8330, 11780, 13920})
        doc.DrawLine(x, 4000, x, 7300);

    struct Head {
        const char* text;
        double left, top;
    };
    // Heads of one line start at 3900, and those of two lines at 3800 and 4000. The left edges are
    // those that print_outcome_form uses for the values below.
    const Head heads[] = {{"NSN", 920, 3900},          {"Student's name", 2620, 3900},
                          {"Contact Person", 11900, 3900}, {"Contact number", 14040, 3900},
                          {"Withdrawal", 6200, 3800},  {"Outcome", 7380, 3800},
                          {"Employer/School/Tertiary Education", 8450, 3800},
                          {"Date", 6200, 4000},        {"Code", 7380, 4000},
                          {"Organisation", 8450, 4000}};
    for (const Head& h : heads)
        caption(QString::fromLatin1(h.text), h.left, h.top, 3600, 800, 10);
    caption(QStringLiteral("Printed using Tarnwick Software Ltd's Corvale software"), kFooterLeft, kFooterTop, 6600, 800,
            8);
}

// Returns true only when a form has been drawn, which the caller takes as leave to show the
// preview. Counting and storing come before the document is touched, so a refusal leaves its
// earlier contents in place.
bool print_outcome_form(ui::FlexGrid& g, print::Document& doc)
{
    if (chosen_outcome_rows(g) == 0) {
        ui::MsgBox(QStringLiteral("No placements selected for printing"));
        return false;
    }
    // The chosen placements are stored as reported before the form is begun:
    // a form is ready to send only when the year database holds what it
    // says. When the write-back fails (it has told the user why) there is
    // no form, and the rows stay chosen for the next try.
    if (!write_back_outcomes(g))
        return false;
    const QString now = basCV::today_text();
    // The form starts from the surface's initial state, whatever an earlier
    // list left on it: its header and footer would print over the banner and
    // the declaration.
    doc.Clear();
    doc.ResetState();
    doc.setHeader(QString());
    doc.setFooter(QString());
    // Set before StartDoc, since the layout reaches 16200 twips across, more than an upright A4
    // page is wide.
    doc.setOrientation(print::orLandscape);
    doc.setPreview(true);
    doc.StartDoc();
    doc.setTitle(QStringLiteral("Corvale Three Month Student Outcome"));
    three_month_base(doc);
    const int dpi = doc.Canvas().Resolution();
    // Each field starts just right of its column's rule and keeps within its
    // column: set smaller, then cut with a mark, short of the next rule.
    const double lefts[] = {920, 2620, 6200, 7380, 8450, 11900, 14040};
    // The last limit, 16000, is the right edge of the table. The withdrawal date, for example,
    // starts at 6200 and must end by 7260 - 60 = 7200, a room of 1000 twips.
    const double rules[] = {2500, 6080, 7260, 8330, 11780, 13920, 16000};
    static const print::FitRule rule;
    int n = 0;
    for (int row = 1; row < g.Rows(); ++row) {
        if (g.TextMatrix(row, cDate) != now)
            continue;
        // The page turns only when a tenth chosen row really comes, so nine rows leave no empty
        // second page, and nineteen take three pages. The new page needs its own fixed layout
        // before the row is drawn.
        if (++n == 10) {
            doc.NewPage();
            n = 1;
            three_month_base(doc);
        }
        // The text starts 240 above the top line of its row, 4360 against 4600 for the first; the
        // table's heads are likewise placed above the top of their box.
        const double top = 4360 + 300 * (n - 1);
        // Column cNsn takes index 0 and cPhone index 6, which fits the seven entries of lefts and
        // rules.
        for (int c = cNsn; c <= cPhone; ++c) {
            const int x = basCV::twips_to_device(lefts[c - cNsn], dpi);
            basCV::Drawcaption(g.TextMatrix(row, c), doc.Canvas(), x, basCV::twips_to_device(top, dpi),
                               basCV::twips_to_device(rules[c - cNsn] - kValueGap, dpi) - x,
                               basCV::twips_to_device(800, dpi), 0, QStringLiteral("Arial"), 10, 0, 0, 0, &rule);
        }
    }
    doc.EndDoc();
    return true;
}

// ================================================================ the page

void register_outcomes_page()
{
    // The page draws into the window's own document and switches to its preview through a
    // callback. Both refer to the window, so the page must not outlive it.
    lists::register_prints_panel(9, [](frmCVPrints& w) {
        auto* page = new OutcomesPage;
        page->vsp1 = &w.vsp1;
        page->show_preview = [&w] { w.show_page(6); };
        return page;
    });
}

OutcomesPage::OutcomesPage(QWidget* parent) : lists::PrintsPanel(parent)
{
    setObjectName(QStringLiteral("OutcomesPage"));
    Label16 = ui::placed(new QLabel(QStringLiteral("Three Month Student Outcome form"), this), QStringLiteral("Label16"),
                         225, 75, 4320, 330);
    Label16->setFont(ui::tahoma(9.75, true));
    Label17 = ui::placed(
        new QLabel(QStringLiteral("The following table shows students having a Date of Withdrawal on their "
                                  "placement(s). The table also indicates whether or not each has previous been "
                                  "selected for printing on this form.  Select those students whom you wish to "
                                  "include this time."),
                   this),
        QStringLiteral("Label17"), 285, 525, 6255, 675);
    Label21 = ui::placed(
        new QLabel(QStringLiteral("To select for printing click in the first column.  Today's date will be filled in.  "
                                  "You may reprint those included at an earlier date by clicking in the same column "
                                  "to change the date.  You may also enter any missing placement details on the grid "
                                  "and changes will be saved back to the database."),
                   this),
        QStringLiteral("Label21"), 6975, 525, 6255, 795);
    for (QLabel* l : {Label17, Label21}) {
        l->setFont(ui::tahoma(8.25));
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setAutoFillBackground(true);
        ui::set_back_colour(l, 0x80FFFF);
    }
    vsfOutcomes = ui::placed(new ui::FlexGrid(this), QStringLiteral("vsfOutcomes"), 285, 1440, 11895, 5475);
    vsfOutcomes->setFont(ui::tahoma(8.25));
    vsfOutcomes->setScrollBars(2);
    vsfOutcomes->setAllowUserResizing(0);
    vsfOutcomes->setEditable(true);
    // This caption also tells hide_or_show_outcomes that all rows are in view.
    cmdHideem = ui::placed(new QPushButton(QStringLiteral("Hide previously printed"), this), QStringLiteral("cmdHideem"),
                           285, 7020, 1845, 315);
    cmdHideem->setFont(ui::tahoma(8.25));
    cmdOutcomes = ui::placed(new QPushButton(QStringLiteral("Print form"), this), QStringLiteral("cmdOutcomes"), 10200,
                             7020, 1755, 360);
    // The grid is shaped but stays empty until cmdPrintOutcomes loads it.
    setup_vsfoutcomes(*vsfOutcomes);

    connect(cmdHideem, &QPushButton::clicked, this, [this] { cmdHideem_Click(); });
    connect(cmdOutcomes, &QPushButton::clicked, this,
            [this] { errors::guard(kPrintsModule, "cmdOutcomes_Click", [&] { cmdOutcomes_Click(); }); });
    // One edit passes through these in turn: EnterCell may open the editor, BeforeEdit refuses it
    // or notes the old text, and AfterEdit compares and stores. MouseDown serves the choice of
    // rows.
    connect(vsfOutcomes, &ui::FlexGrid::MouseDown, this, [this] { vsfOutcomes_MouseDown(); });
    connect(vsfOutcomes, &ui::FlexGrid::EnterCell, this, [this] { vsfOutcomes_EnterCell(); });
    connect(vsfOutcomes, &ui::FlexGrid::BeforeEdit, this, [this](int r, int c, bool& cancel) { vsfOutcomes_BeforeEdit(r, c, cancel); });
    connect(vsfOutcomes, &ui::FlexGrid::AfterEdit, this, [this](int r, int c) { vsfOutcomes_AfterEdit(r, c); });
}

void OutcomesPage::cmdPrintOutcomes()
{
    // Read before the grid changes: a year file out of reach leaves the
    // grid as it was.
    std::vector<QStringList> rows;
    if (!errors::guard(kPrintsModule, "load_outcomes", [&] { rows = outcome_rows(); }))
        return;
    // The old rows are dropped here, so the new ones start again at row 1 with fresh saved texts
    // and no flags.
    setup_vsfoutcomes(*vsfOutcomes);
    show_outcome_rows(*vsfOutcomes, rows);
}

void OutcomesPage::cmdHideem_Click() { hide_or_show_outcomes(*vsfOutcomes, *cmdHideem); }

void OutcomesPage::cmdOutcomes_Click()
{
    // A page built without the factory has no window document; the form is then drawn on this
    // local one, which goes when the function returns.
    print::Document own;
    print::Document& doc = vsp1 ? *vsp1 : own;
    if (print_outcome_form(*vsfOutcomes, doc) && show_preview)
        show_preview();
}

void OutcomesPage::vsfOutcomes_MouseDown()
{
    // The cell under the pointer is passed on, and choose_outcome_row itself ignores what is not a
    // date cell.
    errors::guard(kPrintsModule, "vsfOutcomes_MouseDown",
                  [&] { choose_outcome_row(*vsfOutcomes, vsfOutcomes->MouseRow(), vsfOutcomes->MouseCol()); });
}

void OutcomesPage::vsfOutcomes_EnterCell()
{
    const int row = vsfOutcomes->MouseRow(), col = vsfOutcomes->MouseCol();
    // The editor opens only if the cell entered is the one under the pointer, so moving with the
    // keys does not open each cell on the way. The date column is left out because a click there
    // chooses the row.
    if (row >= 1 && col >= cWithdrawn && col <= cPhone && row == vsfOutcomes->Row() && col == vsfOutcomes->Col())
        vsfOutcomes->EditCell();
}

void OutcomesPage::vsfOutcomes_BeforeEdit(int Row, int Col, bool& Cancel)
{
    // The NSN and the name are the student's, never stored from here: they
    // take no typing.
    if (!outcome_cell_takes_typing(Col)) {
        Cancel = true;
        return;
    }
    // Kept for vsfOutcomes_AfterEdit, which needs it to tell a real change and to put back a
    // refused date. There is one such text, for the one cell being edited.
    sOldvalue = vsfOutcomes->TextMatrix(Row, Col);
}

void OutcomesPage::vsfOutcomes_AfterEdit(int Row, int Col) { outcome_edited(*vsfOutcomes, Row, Col, sOldvalue); }

}  // namespace tec
