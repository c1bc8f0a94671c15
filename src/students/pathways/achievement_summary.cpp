/*
 * Gathers a student's standards and other outcomes from three tables, writes edited results back
 * and lays the summary out for print. read_achievement_summary runs read_standards over the
 * placement table and then the course table, sharing one string of keys so that a standard met in
 * both is listed from the placement. Each listed standard carries a link made of a prefix and its
 * row's Id, which store_summary_result takes apart to find the row again. Table fields are
 * addressed by position, so the code depends on the tables' column order. The document functions
 * use no database, only the strings handed to them.
 */
#include "students/pathways/achievement_summary.h"

#include "platform/text/direction.h"
#include "store/basCV.h"
#include "students/pathways/pathways.h"

#include <cmath>

namespace students {

namespace {

// Only these exact capitals add to the achieved credits; Y, N, X and an empty result do not.
bool achieving(const QString& result)
{
    return result == QLatin1String("A") || result == QLatin1String("M") || result == QLatin1String("E");
}

// A sum as the totals show it: plain decimal digits, a fraction only where
// the sum has one.
QString plain(double v)
{
    // The bound keeps the cast within the range of long long. 12.0 gives "12" and 2.5 gives "2.5";
    // 15 significant digits also hide binary remainders, so 0.1 + 0.2 shows as "0.3".
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<long long>(v));
    return QString::number(v, 'g', 15);
}

// A placement or course ID that names nothing to look up: missing, or text
// that is blank.
bool no_id(const db::Value& v) { return v.isNull() || v.text().trimmed().isEmpty(); }

// Credits taken and achieved by level 1 to 5; a total no row reached stays
// empty.
class LevelTotals {
public:
    // Taken and achieved alternate in the array: level 3 adds to index 4 for taken and index 5 for
    // achieved. One row can add to both.
    void count(const QString& level, const QString& credits, const QString& result)
    {
        const double l = basCV::val(level);
        // Tested before the cast to int, which would otherwise turn a level of 2.5 into 2. A row
        // with such a level, or one outside 1 to 5, counts nowhere.
        if (l != std::floor(l) || l < 1 || l > 5)
            return;
        const int li = int(l);
        const double c = basCV::val(credits);
        if (counts_taken(result))
            add(2 * (li - 1), c);
        if (achieving(result))
            add(2 * li - 1, c);
    }
    std::array<QString, 10> texts() const
    {
        std::array<QString, 10> out;
        // reached_ tells a total of zero from no total: a level whose only row has 0 credits shows
        // "0", one without rows stays empty.
        for (size_t i = 0; i < 10; ++i)
            if (reached_[i])
                out[i] = plain(sums_[i]);
        return out;
    }

private:
    void add(int i, double c)
    {
        sums_[size_t(i)] += c;
        reached_[size_t(i)] = true;
    }
    std::array<double, 10> sums_{};
    std::array<bool, 10> reached_{};
};

// The standards of one table: rows attached to a placement (or course) that
// exists, each unit and version once.
void read_standards(db::Database& d, std::int64_t student, bool tidy, const QString& table, const QString& owner,
                    const QString& lookup, int nameCol, int resultCol, const QString& prefix, QString& shown,
                    std::vector<SummaryRow>& out)
{
    // The names joined into the statement are literals from this file, while the student is bound
    // as a parameter. The order by Id decides which of several equal standards is listed: the one
    // with the lowest Id.
    auto rs = d.openRecordset(QStringLiteral("Select * from [") + table + QStringLiteral("] where [Student ID] = ? and [") +
                                  owner + QStringLiteral("] <> -999 order by [Id]"),
                              {student});
    for (; !rs->eof(); rs->moveNext()) {
        const db::Value ownerId = rs->field(2);
        // Skipped before the lookup, which would find nothing for such a row and, with tidy, mark
        // it for deletion.
        if (no_id(ownerId))
            continue;
        auto found = d.openRecordset(lookup, {ownerId});
        if (found->eof()) {
            // The row is only marked while the recordset is still being walked; the delete waits
            // until it has been closed.
            if (tidy)
                d.execute(QStringLiteral("Update [") + table + QStringLiteral("] set [Student ID] = -9999 where [Id] = ?"),
                          {rs->field(0)});
            continue;
        }
        const QString unit = rs->field(3).text();
        const QString version = rs->field(4).text();
        const QString key = unit + QLatin1Char(' ') + version;
        // Bars on both sides make this a whole-key match: after "|1234 5|" a search for "|234 5|"
        // finds nothing. The test follows the lookup, so a row whose placement or course is gone
        // neither reserves its key nor escapes tidying as a duplicate.
        if (shown.contains(QLatin1Char('|') + key + QLatin1Char('|')))
            continue;
        shown += key + QLatin1Char('|');
        SummaryRow row;
        row[0] = unit;
        row[1] = version;
        row[2] = rs->field(5).text();
        row[3] = rs->field(6).text();
        row[4] = rs->field(7).text();
        row[5] = found->field(nameCol).text();
        row[6] = rs->field(resultCol).text();
        if (pathways::achieved(row[6]))
            row[7] = row[4];
        row[8] = prefix + rs->field(0).text();
        out.push_back(std::move(row));
    }
    rs->close();
    // There is no student in this condition: every row of the table that carries the mark goes,
    // including marks left by an earlier call.
    if (tidy)
        d.execute(QStringLiteral("Delete from [") + table + QStringLiteral("] where [Student ID] = -9999"));
}

// The message's list of the letters a set allows.
QString letters_offered(const QString& letters)
{
    // The set is searched as a string of single letters, so its own order does not matter; the
    // message has a separate, fixed order.
    if (letters == kOutcomeLetters)
        return QStringLiteral("Y / N / X");
    if (letters.contains(QLatin1Char('E')))
        return QStringLiteral("N / A / M / E / X / Y");
    return QStringLiteral("N / A / M / X / Y");
}

// Finds the row by Id and sets one column by its position. An id that is a whole number is bound
// as a number, anything else as the text given.
void store_result(db::Database& d, const QString& table, const QString& id, int column, const QString& result)
{
    bool ok = false;
    const qint64 key = id.trimmed().toLongLong(&ok);
    auto rs = d.openRecordset(QStringLiteral("Select * from [") + table + QStringLiteral("] where [Id] = ?"),
                              {ok ? db::Value(key) : db::Value(id)});
    // Thrown so that the caller learns that nothing was written and can put the former result back
    // on the page.
    if (rs->eof())
        throw db::Error(db::errNoCurrentRecord, QStringLiteral("No current record."));
    rs->edit();
    rs->set(column, result);
    rs->update();
    rs->close();
}

}  // namespace

// An empty result counts as taken: a standard still under way belongs to the credits attempted.
bool counts_taken(const QString& result) { return result != QLatin1String("X"); }

std::array<QString, 10> credit_totals(const std::vector<SummaryRow>& standards)
{
    LevelTotals totals;
    for (const SummaryRow& row : standards)
        totals.count(row[3], row[4], row[6]);
    return totals.texts();
}

AchievementSummary read_achievement_summary(db::Database& d, std::int64_t student, bool tidy)
{
    AchievementSummary s;
    // The opening bar lets the first key be matched like the later ones. Both calls below extend
    // this same string, so swapping them would list a shared standard from the course instead.
    QString shown = QStringLiteral("|");
    // 3 is the name column in [Placements] and 11 the result column in [Placement units]. The
    // result columns 11 here and 8 in the next call must agree with those store_summary_result
    // writes.
    read_standards(d, student, tidy, QStringLiteral("Placement units"), QStringLiteral("Placement ID"),
                   QStringLiteral("Select * from [Placements] where [ID] = ?"), 3, 11, QStringLiteral("PU"), shown,
                   s.standards);
    read_standards(d, student, tidy, QStringLiteral("Student course units"), QStringLiteral("Course ID"),
                   QStringLiteral("Select * from [Courses] where [ID] = ?"), 1, 8, QStringLiteral("CU"), shown,
                   s.standards);
    s.credits = credit_totals(s.standards);

    // Outcomes are not checked for duplicates as standards are; each row whose course exists is
    // listed.
    auto rs = d.openRecordset(QStringLiteral("Select * from [Student course others] where [Student ID] = ? order by [Id]"),
                              {student});
    for (; !rs->eof(); rs->moveNext()) {
        const db::Value course = rs->field(2);
        if (no_id(course))
            continue;
        auto found = d.openRecordset(QStringLiteral("Select * from [Courses] where [ID] = ?"), {course});
        if (found->eof()) {
            if (tidy)
                d.execute(QStringLiteral("Update [Student course others] set [Student ID] = -9999 where [Id] = ?"),
                          {rs->field(0)});
            continue;
        }
        s.outcomes.push_back({rs->field(3).text(), rs->field(4).text(), found->field(1).text(), rs->field(5).text(),
                              rs->field(0).text()});
    }
    rs->close();
    if (tidy)
        d.execute(QStringLiteral("Delete from [Student course others] where [Student ID] = -9999"));
    return s;
}

QString summary_heading(const QString& preferred, const QString& familyName)
{
    if (familyName.isEmpty())
        return QStringLiteral("The student is pursuing the following units standards and other outcomes.");
    return text::isolated(preferred + QLatin1Char(' ') + familyName) +
           QStringLiteral(" is pursuing the following units standards and other outcomes.");
}

// ================================================================ result edits

QString result_letters(const QString& unit)
{
    return basCV::val(unit) >= 90000 ? QStringLiteral("NAXMYE") : QStringLiteral("NAXMY");
}

QString invalid_result_message(const QString& letters)
{
    return QStringLiteral("Invalid entry") + QLatin1Char('\r') + QStringLiteral("Select from : ") +
           letters_offered(letters);
}

void store_summary_result(db::Database& d, const QString& link, const QString& result)
{
    if (link.isEmpty())
        return;
    // "PU57" leads to Id 57 in [Placement units]. Any other prefix is taken as a course link
    // without being checked.
    if (link.startsWith(QLatin1String("PU")))
        store_result(d, QStringLiteral("Placement units"), link.mid(2), 11, result);
    else
        store_result(d, QStringLiteral("Student course units"), link.mid(2), 8, result);
}

void store_outcome_result(db::Database& d, const QString& id, const QString& result)
{
    if (id.isEmpty())
        return;
    store_result(d, QStringLiteral("Student course others"), id, 5, result);
}

// ================================================================ the document

void compose_achievements(print::Document& v, const AchievementsPage& in)
{
    // Each format describes as many columns as the rows sent with it: 8 for standards, 10 for
    // credits and 4 for outcomes. A column added to a table needs its width here and its heading
    // below.
    const QString standardsFormat = QStringLiteral("800|500|3400|700|700|2800|800|1000;");
    const QString creditsFormat = QStringLiteral("^1000|^1000|^1000|^1000|^1000|^1000|^1000|^1000|^1000|^1000;");
    const QString outcomesFormat = QStringLiteral("3000|1000|3500|1000;");

    v.setPreview(true);
    v.setMarginLeft(700);
    v.setMarginRight(700);
    v.setHdrFontName(QStringLiteral("Arial"));
    v.setHdrFontSize(10);
    v.setFontName(QStringLiteral("Arial"));
    v.setFontBold(false);
    v.Clear();
    v.StartDoc();
    v.setTitle(QStringLiteral("Achievement summary for ") +
               text::isolated((in.preferred + QLatin1Char(' ') + in.familyName).simplified()));
    v.setHeader(in.school + QStringLiteral("||Date ") + in.today.toString(QStringLiteral("dd/MM/yyyy")));
    v.setFooter(QString());

    const QString breaks = QStringLiteral("\r\r");
    v.setFontBold(true);
    v.Paragraph(text::isolated(in.preferred + QLatin1Char(' ') + in.familyName) +
                QStringLiteral(" is pursuing the following units standards and other outcomes.") + breaks);
    v.TableRow(standardsFormat, QStringLiteral("Unit|Ver|Title|Level|Creds|Placement/Course|Result|Gained").split(QLatin1Char('|')));
    v.setFontBold(false);
    // value(1) gives an empty string when the row is too short, so such a row is skipped instead
    // of being read out of range.
    for (const QStringList& row : in.standards)
        if (!row.value(1).isEmpty())
            v.TableRow(standardsFormat, row.mid(0, 8));

    v.setFontBold(true);
    v.Paragraph(breaks + QStringLiteral("Standards Progress (in credits)") + breaks);
    v.TableRow(creditsFormat, QStringLiteral("L1 Taken|L1 Achved|L2 Taken|L2 Achved|L3 Taken|L3 Achved|L4 Taken|"
                                             "L4 Achved|L5 Taken|L5 Achved")
                                  .split(QLatin1Char('|')));
    v.setFontBold(false);
    v.TableRow(creditsFormat, in.credits.mid(0, 10));

    v.setFontBold(true);
    v.Paragraph(breaks + QStringLiteral("Other outcomes") + breaks);
    v.TableRow(outcomesFormat, QStringLiteral("Outcome|Abbrev|Course|Result").split(QLatin1Char('|')));
    v.setFontBold(false);
    for (const QStringList& row : in.outcomes)
        if (!row.value(1).isEmpty())
            v.TableRow(outcomesFormat, row.mid(0, 4));
    v.EndDoc();
}

QString achievements_file_name(const QString& familyName, const QString& preferred)
{
    // Used only as a set, so the order of the letters has no effect. "Smith-Jones" with "Al" gives
    // "smithjonesal.pdf"; names without a letter from a to z leave just ".pdf".
    static const QString kLetters = QStringLiteral("abcdefghjiklmnopqrstuvwxyz");
    QString name;
    for (const QChar c : (familyName + preferred).toLower())
        if (kLetters.contains(c))
            name += c;
    return name + QStringLiteral(".pdf");
}

QString pdf_path(const QString& chosen)
{
    // "summary.PDF" stays as it is and "summary.txt" becomes "summary.txt.pdf": another extension
    // is kept, not replaced.
    return chosen.right(4).toUpper() == QLatin1String(".PDF") ? chosen : chosen + QStringLiteral(".pdf");
}

}  // namespace students
