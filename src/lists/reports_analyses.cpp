/*
 * Builds two analyses of a year's students, each split by gender and ethnicity into the same
 * eighteen figure columns. The first gathers the rows of five tables by student, adds them up in
 * Tally, writes the sums into text cells, works out the percentages from those cells, and prints
 * them in a separate step. The second counts placements by pathway and area of study and prints
 * each year's block as soon as it is counted. Both sort students through year_block and
 * ethnic_index, so a change there moves figures in both.
 */
#include "lists/reports_analyses.h"

#include "config/picklist.h"
#include "lists/frmCVPrints_report.h"
#include "platform/db/db.h"
#include "platform/text/length.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "students/pathways/pathways.h"

#include <array>
#include <cmath>
#include <unordered_map>

namespace lists {

namespace {

// Item n stands at index n - 1, and the numbers passed to addin rely on this order. From item 4
// the list runs in threes of taken, achieved and percentage, so a percentage finds its two figures
// directly above it.
const char* const kItems[27] = {
    "Number of students",
    "Number of placements taken",
    "Number of courses taken",
    "Number of standards taken",
    "Number of standards achieved",
    "Percentages of standards achieved",
    "Number of Lev 1 credits taken",
    "Number of Lev 1 credits achieved",
    "Percentages of Lev 1 credits achieved",
    "Number of Lev 2 credits taken",
    "Number of Lev 2 credits achieved",
    "Percentages of Lev 2 credits achieved",
    "Number of Lev 3 credits taken",
    "Number of Lev 3 credits achieved",
    "Percentages of Lev 3 credits achieved",
    "Number of Lev 4 credits taken",
    "Number of Lev 4 credits achieved",
    "Percentages of Lev 4 credits achieved",
    "Number of Lev 5 credits taken",
    "Number of Lev 5 credits achieved",
    "Percentages of Lev 5 credits achieved",
    "Total Number of credits taken",
    "Total Number of credits achieved",
    "Total Percentages credits achieved",
    "Number of other assessments taken",
    "Number of other assessments achvd",
    "Percentages achieved",
};

// Indexed by year_block's answer, with 3 for all years.
const char* const kBlocks[4] = {"Year 11", "Year 12", "Year 13", "Total for all years"};

// One standard as the analysis reads it.
struct Unit {
    QString level;
    QString credits;
    QString result;
};

struct StudentRows {
    qint64 placements = 0;
    qint64 courses = 0;
    std::vector<Unit> units;        // placement standards, then course standards
    std::vector<QString> others;    // other assessments' results
};

// Keeps the sums as numbers beside the text table until write(). They are sized from t.cells in
// the constructor, so the cells must already have their rows, and t must outlive the Tally.
class Tally {
public:
    explicit Tally(EthnicityTally& t) : t_(t), sums_(t.cells.size()) {}
    // Set for each student before the first addin. year must be 0 to 2: a 3 would add each value
    // twice to the all-years block.
    int year = 0, gender = 0, ethnic = 0;

    // Adds v to item n (1 to 27): the student's cell, the group's total,
    // the gender's total and the grand total, in the year's block and in
    // the all-years block. A cell added to holds a number from then on,
    // 0 included; one never added to stays empty.
    void addin(int n, qint64 v)
    {
        // A female Asian student (ethnic 3, gender 1) goes to columns 11, 12, 17 and 18. In Year
        // 12 (year 1) item 4 goes to row 32, and for all years to row 86.
        for (int col : {3 * ethnic + gender + 1, 3 * ethnic + 3, 16 + gender, 18}) {
            add(size_t(27 * year + n + 1), col, v);
            add(size_t(n + 82), col, v);
        }
    }
    // The sums into the table's text cells.
    void write()
    {
        // Column 0 holds the label and is left alone. A cell never added to prints blank rather
        // than as 0.
        for (size_t row = 0; row < sums_.size(); ++row)
            for (int col = 1; col < 19; ++col)
                if (sums_[row][size_t(col)].used)
                    t_.cells[row][col] = QString::number(sums_[row][size_t(col)].sum);
    }

private:
    struct Sum {
        qint64 sum = 0;
        bool used = false;
    };
    void add(size_t row, int col, qint64 v)
    {
        Sum& s = sums_[row][size_t(col)];
        s.sum += v;
        s.used = true;
    }
    EthnicityTally& t_;
    std::vector<std::array<Sum, 19>> sums_;
};

// The block of a stored year read as the students window shows it (blanks
// around it aside): 0 for "11", 1 for "12", 2 for "13"; -1 for anything
// else, the empty text and a text with letters included.
int year_block(const QString& stored)
{
    const QString year = basCV::year_level(stored);
    return year == QLatin1String("11") ? 0 : year == QLatin1String("12") ? 1 : year == QLatin1String("13") ? 2 : -1;
}

// 0 European, 1 Maori, 2 Pasifika, 3 Asian, 4 Other, from ethnic_group's
// answer (compared in capitals when asked).
int ethnic_index(const QString& group, bool anyCase = false)
{
    // The index picks the printed column group, so "Polynesian" is the answer that fills the
    // Pasifika columns.
    static const QString names[] = {QStringLiteral("European"), QStringLiteral("Maori"),
                                    QStringLiteral("Polynesian"), QStringLiteral("Asian")};
    for (int i = 0; i < 4; ++i)
        if (anyCase ? group.toUpper() == names[i].toUpper() : group == names[i])
            return i;
    return 4;
}

}  // namespace

// The student list drives the sums, so rows whose student ID is not in [Students] are gathered but
// never counted.
EthnicityTally tally_gender_by_ethnicity(db::Database& dbYear)
{
    EthnicityTally t;
    // Block b's item n is row 27 * b + n + 1, so the last one used is 27 * 3 + 27 + 1 = 109. Rows
    // 0 and 1 and those from 110 on stay empty.
    t.cells.assign(120, QStringList());
    for (QStringList& row : t.cells)
        for (int c = 0; c < 19; ++c)
            row << QString();
    for (int b = 0; b < 4; ++b)
        for (int n = 1; n <= 27; ++n)
            t.cells[size_t(27 * b + n + 1)][0] = QString::fromUtf8(kItems[n - 1]);
    // Item 24 of the all-years block has a label of its own; this must follow the loop above,
    // which would overwrite it.
    t.cells[27 * 3 + 24 + 1][0] = QStringLiteral("Percentages of total credits achieved");

    // Each table once: the rows of every student.
    std::unordered_map<qint64, StudentRows> of;
    {
        auto rs = dbYear.openRecordset(QStringLiteral("Select [Student ID] from [Placements]"));
        for (; !rs->eof(); rs->moveNext())
            ++of[rs->field(0).longOr(0)].placements;
    }
    {
        auto rs = dbYear.openRecordset(QStringLiteral("Select [Student ID] from [Student courses]"));
        for (; !rs->eof(); rs->moveNext())
            ++of[rs->field(0).longOr(0)].courses;
    }
    {
        auto rs = dbYear.openRecordset(QStringLiteral("Select * from [Placement units]"));
        // Select * ties these positions to the table's column order. The result is column 11 here
        // but column 8 in [Student course units].
        for (; !rs->eof(); rs->moveNext())
            of[rs->field(1).longOr(0)].units.push_back({rs->field(6).text(), rs->field(7).text(), rs->field(11).text()});
    }
    {
        auto rs = dbYear.openRecordset(QStringLiteral("Select * from [Student course units]"));
        for (; !rs->eof(); rs->moveNext())
            of[rs->field(1).longOr(0)].units.push_back({rs->field(6).text(), rs->field(7).text(), rs->field(8).text()});
    }
    {
        auto rs = dbYear.openRecordset(QStringLiteral("Select * from [Student course others]"));
        for (; !rs->eof(); rs->moveNext())
            of[rs->field(1).longOr(0)].others.push_back(rs->field(5).text());
    }

    Tally tally(t);
    auto students = dbYear.openRecordset(QStringLiteral("Select [ID],[Year],[Gender],[Ethnicity] from [Students]"));
    for (; !students->eof(); students->moveNext()) {
        tally.year = year_block(students->field(1).text());
        // A student outside the three years is left out entirely, so none of that student's units
        // reaches omittedUnits either.
        if (tally.year < 0) {
            ++t.omittedStudents;
            continue;
        }
        // Anything gender_letter does not answer as "M" is counted as female.
        tally.gender = basCV::gender_letter(students->field(2).text()) == QLatin1Char('M') ? 0 : 1;
        tally.ethnic = ethnic_index(basCV::ethnic_group(students->field(3).text()));
        // Counted before the lookup, so a student with no placements, courses or results still
        // adds to item 1.
        tally.addin(1, 1);
        const auto it = of.find(students->field(0).longOr(0));
        if (it == of.end())
            continue;
        const StudentRows& rows = it->second;
        // Guarded because addin(2, 0) would turn an empty cell into a printed 0.
        if (rows.placements > 0)
            tally.addin(2, rows.placements);
        if (rows.courses > 0)
            tally.addin(3, rows.courses);
        for (const Unit& u : rows.units) {
            // Tested before the level, so an "X" result is neither counted nor reported as
            // omitted.
            if (u.result == QLatin1String("X"))
                continue;
            const double level = basCV::val(u.level);
            if (level < 1 || level > 5) {
                ++t.omittedUnits;
                continue;
            }
            // Credits to the nearest whole number, a half to the even one.
            const qint64 credits = qint64(std::nearbyint(basCV::val(u.credits)));
            const bool ok = pathways::achieved(u.result);
            tally.addin(4, 1);
            if (ok)
                tally.addin(5, 1);
            // Level 2 gives items 10 and 11. A level such as 2.5 passes the range test but has no
            // rows of its own, so its credits go only to the totals in items 22 and 23.
            if (level == std::floor(level)) {
                const int l = int(level);
                tally.addin(3 * l + 4, credits);
                if (ok)
                    tally.addin(3 * l + 5, credits);
            }
            tally.addin(22, credits);
            if (ok)
                tally.addin(23, credits);
        }
        for (const QString& result : rows.others) {
            tally.addin(25, 1);
            if (result == QLatin1String("Y"))
                tally.addin(26, 1);
        }
    }

    // The percentages below are read back from these cells, so the sums must be written first.
    tally.write();

    for (int b = 0; b < 4; ++b)
        for (int n : {6, 9, 12, 15, 18, 21, 24, 27}) {
            const size_t k = size_t(27 * b + n + 1);
            for (int c = 1; c <= 18; ++c) {
                const double a = basCV::val(t.cells[k - 1][c]);
                const double taken = basCV::val(t.cells[k - 2][c]);
                // 5 achieved of 8 taken is 62.5, and floor(63.0000001) gives 63%; the small excess
                // keeps a half from falling short through binary rounding. With nothing achieved
                // the cell stays empty, not 0%.
                if (a > 0 && taken > 0)
                    t.cells[k][c] = QString::number(qint64(std::floor(a * 100 / taken + 0.5000001))) + QLatin1Char('%');
            }
        }
    return t;
}

void print_gender_by_ethnicity(Report& r, const EthnicityTally& t)
{
    print::Document& vsp = r.vsp1;
    start_list_document(r, print::orLandscape, QStringLiteral("Gender by Ethnicity Analysis of Corvale data"));
    // Both formats are 3000 + 18 * 650 = 14700 twips wide. The group headings use 1950, three
    // columns of 650, so each stands over its Male, Female and Total.
    const QString centred = QStringLiteral("3000") + QStringLiteral("|^650").repeated(18) + QLatin1Char(';');
    const QString right = QStringLiteral("3000") + QStringLiteral("|>650").repeated(18) + QLatin1Char(';');
    for (int b = 0; b < 4; ++b) {
        if (b > 0)
            vsp.NewPage();
        vsp.setFontSize(10);
        vsp.setFontBold(true);
        vsp.Paragraph(QString::fromUtf8(kBlocks[b]) + QStringLiteral("\r\r"));
        vsp.setFontSize(9);
        vsp.Table(QStringLiteral("3000|1950|1950|1950|1950|1950|1950;Analysis item|European|Maori|Pasifika|Asian|Other|Totals"));
        vsp.setFontSize(7);
        // The text starts with "|", which leaves the first cell empty above the item labels.
        vsp.Table(centred + QStringLiteral("|Male|Female|Total").repeated(6));
        vsp.setFontSize(8);
        vsp.setFontBold(false);
        for (int n = 1; n <= 27; ++n)
            vsp.TableRow(right, t.cells[size_t(27 * b + n + 1)]);
    }
    // The loop has ended on the all-years block, so the note lands below its table.
    if (t.omittedStudents > 0 || t.omittedUnits > 0) {
        ui::MsgBox(QStringLiteral("See the end of the table on the fourth page for details of omitted student and/or units"),
                   ui::vbOKOnly);
        QString text = QStringLiteral("\r");
        if (t.omittedStudents > 0)
            text += QStringLiteral("A total of ") + QString::number(t.omittedStudents) +
                    QStringLiteral(" student(s) were omitted from the analysis as their year fell outside the range 11 - 13\r");
        if (t.omittedUnits > 0)
            text += QStringLiteral("A total of ") + QString::number(t.omittedUnits) +
                    QStringLiteral(" unit results were omitted from the analysis as their level fell outside the range 1 - 5\r");
        vsp.Paragraph(text);
    }
}

}  // namespace lists

namespace lists {

namespace {

// A placement's pathway is matched on this whole text, case included, so changing a name stops
// placements stored under the old one from being counted.
const char* const kPathways[6] = {"Construction & Infrastructure", "Manufacturing & Technology", "Primary Industries",
                                  "Service Industries", "Social & Community Services", "Creative Industries"};

// An area as a placement keeps it: its first 40 characters, without blanks
// around them.
QString stored_area(const QString& entry) { return text::left(entry.trimmed(), 40).trimmed(); }

}  // namespace

QString areas_of_study(db::Database& dbYear)
{
    auto rs = dbYear.openRecordset(QStringLiteral("Select * from [Defaults] where [Description] = ?"),
                                   {QStringLiteral("Areas of Study")});
    return rs->eof() ? QString() : rs->field(2).text();
}

namespace {

// Whether every figure of the rows (every cell after the label) stands on
// one line of its 650-twip column in that size.
bool figures_fit(const std::vector<QStringList>& rows, const QString& face, double size)
{
    // Measured without bold, as the rows are printed. The cell's padding on both sides comes off
    // the 650 twips, and one figure too wide is enough to fail.
    const print::Font font{face, size, false, false};
    for (const QStringList& row : rows)
        for (qsizetype c = 1; c < row.size(); ++c)
            if (print::text_width(font, row[c]) > 650 - 2 * print::kCellPadX)
                return false;
    return true;
}

}  // namespace

// Counts placements, not students: a student with two matching placements adds 2. With
// percentages, each figure is a share of all rows in [Students], whatever the block, so 3
// placements among 200 students print as 1.5%.
void vocation_pathways(Report& r, db::Database& dbYear, bool percentages, const QString& areas)
{
    print::Document& vsp = r.vsp1;
    qint64 base = 0;
    if (percentages) {
        auto rs = dbYear.openRecordset(QStringLiteral("Select count(*) from [Students]"));
        base = rs->eof() ? 0 : rs->field(0).longOr(0);
    }
    auto percent = [&](qint64 n) {
        return base > 0 && n > 0 ? basCV::format_number(double(n) * 100 / double(base), QStringLiteral("#0.0")) +
                                       QLatin1Char('%')
                                 : QString();
    };

    // The labels: row 0 empty, then each pathway and its areas; with each
    // row the text a placement's area is matched on.
    QStringList labels{QString()};
    // labels and keys must stay in step, row for row. With two areas, the first pathway is row 1
    // with its areas in rows 2 and 3, and the second pathway is row 4.
    QStringList keys{QString()};
    const QStringList entries = config::split_list(areas);
    for (const char* p : kPathways) {
        labels << QString::fromUtf8(p);
        keys << labels.last().trimmed();
        for (const QString& e : entries) {
            labels << QStringLiteral("   ") + e;
            // The key is cut to the stored length, so an entry longer than 40 characters can still
            // match, while its label prints whole.
            keys << stored_area(e);
        }
    }

    // Each student's placements (area, pathway), read once.
    std::unordered_map<qint64, std::vector<std::pair<QString, QString>>> placements;
    {
        auto rs = dbYear.openRecordset(QStringLiteral("Select * from [Placements]"));
        for (; !rs->eof(); rs->moveNext())
            placements[rs->field(1).longOr(0)].emplace_back(rs->field(4).text(), rs->field(42).text());
    }

    const QString centred = QStringLiteral("3000") + QStringLiteral("|^650").repeated(18) + QLatin1Char(';');
    const QString right = QStringLiteral("3000") + QStringLiteral("|>650").repeated(18) + QLatin1Char(';');
    // 14 stands for all years, not Year 14: a student in year 14 gets -1 from year_block and is in
    // no block.
    for (int block = 11; block <= 14; ++block) {
        std::vector<std::array<qint64, 19>> counts(size_t(labels.size()), std::array<qint64, 19>{});
        // The block's students, each year read as the students window shows it.
        auto students = dbYear.openRecordset(QStringLiteral("Select [ID],[Year],[Gender],[Ethnicity] from [Students]"));
        for (; !students->eof(); students->moveNext()) {
            const int yearBlock = year_block(students->field(1).text());
            if (yearBlock < 0 || (block < 14 && yearBlock != block - 11))
                continue;
            const int g = basCV::gender_letter(students->field(2).text()) == QLatin1Char('M') ? 0 : 1;
            const int e = ethnic_index(basCV::ethnic_group(students->field(3).text()), true);
            const auto it = placements.find(students->field(0).longOr(0));
            if (it == placements.end())
                continue;
            for (const auto& [area, pathway] : it->second) {
                qsizetype row = -1;
                // Finds the pathway's row, then the first key from there on that equals the area.
                // The same areas follow each pathway, so a listed area is found under its own one.
                // Starting at 1 keeps a placement with no pathway from matching the empty row 0.
                for (qsizetype i = 1; i < labels.size() && row < 0; ++i)
                    if (labels[i] == pathway)
                        for (qsizetype j = i; j < labels.size() && row < 0; ++j)
                            if (keys[j] == area)
                                row = j;
                // A placement whose pathway or area is not listed is in no row, and so not in the
                // totals either.
                if (row < 0)
                    continue;
                // The same column layout as Tally::addin: a European male goes to 1, 3, 16 and 18.
                for (int col : {3 * e + g + 1, 3 * e + 3, 16 + g, 18})
                    ++counts[size_t(row)][size_t(col)];
            }
        }

        if (!r.bDocstarted)
            start_list_document(r, print::orLandscape,
                                QStringLiteral("Gender by Ethnicity Analysis of Vocational Pathway data"));
        else
            vsp.NewPage();
        vsp.setFontSize(10);
        vsp.setFontBold(true);
        vsp.Paragraph((block < 14 ? QStringLiteral("Year %1").arg(block) : QStringLiteral("All years")) +
                      QStringLiteral("\r\r"));
        vsp.setFontSize(9);
        vsp.Table(QStringLiteral("3000|1950|1950|1950|1950|1950|1950;Analysis item|European|Maori|Pasifika|Asian|Other|Totals"));
        vsp.setFontBold(false);
        vsp.setFontBold(true);
        vsp.setFontSize(7);
        vsp.Table(centred + QStringLiteral("|Male|Female|Total").repeated(6));
        vsp.setFontBold(false);
        std::array<qint64, 19> totals{};
        // Held back until the block is complete, because the type size is chosen from all its
        // figures.
        std::vector<QStringList> rows;
        for (qsizetype i = 0; i < labels.size(); ++i) {
            QStringList cells{labels[i]};
            bool any = false;
            for (int c = 1; c <= 18; ++c) {
                const qint64 n = counts[size_t(i)][size_t(c)];
                // A pathway's row is no subtotal of its areas, so adding up every row counts each
                // matched placement once.
                totals[size_t(c)] += n;
                any = any || n > 0;
                cells << (percentages ? percent(n) : n > 0 ? QString::number(n) : QString());
            }
            // An area without placements is dropped; the pathways and the empty row 0 do not start
            // with a blank and always print.
            if (!labels[i].startsWith(QLatin1Char(' ')) || any)
                rows.push_back(cells);
        }
        QStringList cells{QStringLiteral("Totals")};
        // Percentages come from the summed counts, not from adding rounded ones. A zero total
        // prints as 0 among counts but blank among percentages.
        for (int c = 1; c <= 18; ++c)
            cells << (percentages ? percent(totals[size_t(c)]) : QString::number(totals[size_t(c)]));
        rows.push_back(cells);
        // The figures in 8 points, or in 7 when one of the block's (such as
        // "100.0%") would not stand on one line of its column in 8.
        vsp.setFontSize(figures_fit(rows, vsp.FontName(), 8) ? 8 : 7);
        for (const QStringList& row : rows)
            vsp.TableRow(right, row);
    }
}

}  // namespace lists
