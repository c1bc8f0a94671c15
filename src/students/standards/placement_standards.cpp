/*
 * Typed cell text is turned into its stored form or refused, looked up in [Units], and checked
 * against or copied to [Placement units]. Numbers are compared in two ways: find_standard and
 * same_standard go by numeric value, while unit_attached and add_to_others pass the text to the
 * query as given. A caller therefore has to hand the latter two the number in the form the table
 * stores. No state is kept between calls.
 */
#include "students/standards/placement_standards.h"

#include "platform/text/length.h"
#include "store/basCV.h"
#include "students/pathways/achievement_summary.h"
#include "students/courses/student_courses.h"

#include <QDate>
#include <QSet>

namespace students {

// "123" becomes two blanks and "123", while "123456" loses its first digit and becomes "23456".
QString standard_number(const QString& cell) { return (QStringLiteral("     ") + cell).right(5); }

QString standard_version(const QString& cell) { return (QStringLiteral("  ") + cell).right(2); }

std::optional<QString> typed_result(const QString& unitCell, const QString& typed)
{
    // An empty string here is an accepted value that clears the result; a refusal is the empty
    // optional, so callers must test the optional and not the text.
    if (typed.isEmpty())
        return QString();
    const QString letter = typed.left(1).toUpper();
    if (!result_letters(unitCell).contains(letter))
        return std::nullopt;
    return letter;
}

QString result_refusal(const QString& unitCell) { return invalid_result_message(result_letters(unitCell)); }

QString assessor_choices(const QString& list, const QString& cell)
{
    // Splitting compares whole entries, so "Ann" is not found inside "Anne|". With "A|B|" and the
    // cell "C" the result is "A|B|C|".
    if (cell.isEmpty() || list.split(QLatin1Char('|')).contains(cell))
        return list;
    return list + cell + QLatin1Char('|');
}

std::optional<QString> typed_date(QString typed)
{
    // The parameter is a copy, so replacing the dots leaves the caller's text as it was.
    basCV::nodots(typed);
    const QDate d = basCV::read_date(typed);
    // A year of more than four digits would not fit the date columns.
    if (!d.isValid() || d.year() < 1 || d.year() > 9999)
        return std::nullopt;
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

bool fits_stored_text(const QString& text)
{
    return !text.contains(QLatin1Char('|')) && !text.contains(QLatin1Char('~'));
}

std::optional<CatalogueStandard> find_standard(db::Database& d, const QString& unit, const QString& version)
{
    const double number = basCV::val(unit);
    const double ver = basCV::val(version);
    if (number == 0 || ver == 0)
        return std::nullopt;
    // The code is matched as text rebuilt from the number, which drops padding. Fifteen digits
    // keep a long number in plain form; the default of six would turn 1234567 into "1.23457e+06".
    auto rs = d.openRecordset(QStringLiteral("Select * from [Units] where [Code] = ? and [Version] = ?"),
                              {QString::number(number, 'g', 15), ver});
    if (rs->eof())
        return std::nullopt;
    // The title comes from field 5, after level and credits in the table, so these positions do
    // not follow the struct's order.
    return CatalogueStandard{rs->field(1).text(), rs->field(2).text(), rs->field(5).text().trimmed(),
                             rs->field(3).text(), rs->field(4).text()};
}

QStringList pathway_standards(const std::vector<std::array<QString, 2>>& table, int pathway)
{
    QStringList codes;
    if (pathway < 1 || pathway > 6)
        return codes;
    QSet<QString> seen;
    for (const auto& [number, flags] : table) {
        if (seen.contains(number))
            continue;
        // The number is noted before its flags are tested, so a first row with empty flags also
        // hides later rows of that number.
        seen.insert(number);
        // For pathway 2, the flags "X" are too short and count as marked, while "X " has a blank
        // there and does not.
        if (!flags.isEmpty() && (flags.size() < pathway || flags.at(pathway - 1) != QLatin1Char(' ')))
            codes << number;
    }
    return codes;
}

bool classroom_folder_set(const QString& sCMPath)
{
    return !(sCMPath.isEmpty() || sCMPath == QLatin1String("Not using CM") || sCMPath == QLatin1String("Neither") ||
             sCMPath == QLatin1String("The Edge"));
}

bool same_standard(const QString& a, const QString& b)
{
    const double x = basCV::val(standard_number(a));
    const double y = basCV::val(standard_number(b));
    // "100000" keeps "00000" and reads as 0, so it is compared as whole text; otherwise it would
    // equal every cell without a number.
    if (x == 0 || y == 0)
        return !a.isEmpty() && a == b;
    return x == y;
}

bool unit_attached(db::Database& d, std::int64_t student, std::int64_t placement, const QString& unit,
                   std::int64_t except)
{
    auto rs = d.openRecordset(QStringLiteral("Select [Id] from [Placement units] where [Student ID] = ? and "
                                             "[Placement ID] = ? and [Unit] = ? and [Id] <> ?"),
                              {qint64(student), qint64(placement), unit, qint64(except)});
    return !rs->eof();
}

QString already_attached(const QString& unit)
{
    return QStringLiteral("Standard ") + unit + QStringLiteral(" has already been attached to this placement.");
}

int add_to_others(db::Database& d, const QString& title, std::int64_t student, const CopiedStandard& s)
{
    int others = 0;
    db::Transaction tx(d);
    auto placements = d.openRecordset(QStringLiteral("Select [ID], [Student ID] from [Placements] where [Title] = ?"),
                                      {title});
    for (; !placements->eof(); placements->moveNext()) {
        const qint64 placement = placements->field(0).longOr();
        const qint64 owner = placements->field(1).longOr();
        auto held = d.openRecordset(QStringLiteral("Select [Id] from [Placement units] where [Placement ID] = ? and "
                                                   "[Student ID] = ? and [Unit] = ?"),
                                    {placement, owner, s.unit});
        if (!held->eof())
            continue;
        // The condition is never true: the recordset comes back empty and serves just to add a
        // row.
        auto rs = d.openRecordset(QStringLiteral("Select * from [Placement units] where 1 = 2"));
        rs->addNew();
        rs->set(1, owner);
        rs->set(2, placement);
        rs->set(3, s.unit);
        rs->set(4, s.version);
        rs->set(5, text::left(s.title, 140).trimmed());
        rs->set(6, s.level);
        rs->set(7, s.credits);
        rs->set(8, text::left(s.provider, 50).trimmed());
        rs->set(9, s.code);
        // Field 22 exists only when the table has at least 23 columns; in a shorter one the
        // assessor is left out.
        if (rs->fieldCount() > 22)
            rs->set(22, s.assessor);
        rs->update();
        // The student's own placements of this title receive the standard too but are not counted,
        // so a return of 0 does not mean that nothing was added.
        if (owner != student)
            ++others;
    }
    tx.commit();
    return others;
}

}  // namespace students
