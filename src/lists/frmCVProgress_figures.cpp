/*
 * Counts the year's standards and credits and turns them into the nine texts and the printed lines
 * of the progress report. The counting makes one pass over the students and one over each of two
 * unit tables, adding both into the same totals. The texts, the captions and the printed lines are
 * matched by position alone, so a change of order in one must be made in the others.
 */
#include "lists/frmCVProgress_figures.h"

#include "platform/db/db.h"
#include "store/basCV.h"
#include "students/pathways/pathways.h"

#include <unordered_map>

namespace lists {

namespace {

const char* const kCaptions[9] = {
    "Number of students taking standards", "Number of standards taken", "Average number of standards taken",
    "Number of standards passed",          "Average number of standards passed", "Number of credits taken",
    "Average number of credits taken",     "Number of credits passed", "Average number of credits passed",
};

struct StudentCount {
    bool hasStandards = false;
};

// A count or a sum of credits as the boxes show it: no grouping, no
// trailing zeros, zero as "0".
QString plain_number(double v)
{
    // Ten decimals are always written, so the trimming below stops at the point at the latest: 120
    // becomes "120.0000000000", then "120.", then "120", keeping its own zero.
    QString s = QString::number(v, 'f', 10);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    if (s == QLatin1String("-0") || s.isEmpty())
        s = QStringLiteral("0");
    return s;
}

QString average(double total, int students)
{
    // With no students there is nothing to divide by, and the text is "0", not "0.0". Otherwise 7
    // standards over 2 students give "3.5".
    if (students == 0)
        return QStringLiteral("0");
    const float quotient = float(total) / float(students);
    return basCV::format_number(double(quotient), QStringLiteral("##0.0"));
}

}  // namespace

ProgressFigures progress_figures(db::Database& dbYear)
{
    std::unordered_map<qint64, StudentCount> students;
    {
        auto rs = dbYear.openRecordset(QStringLiteral("Select [ID] from [Students]"));
        for (; !rs->eof(); rs->moveNext())
            students.emplace(rs->field(0).longOr(0), StudentCount{});
    }
    ProgressFigures f;
    // Each table once; a row whose student is not in the year counts nowhere.
    auto count = [&](const QString& sql) {
        // Fields are read by position, so each query must select student, credits and result in
        // that order.
        auto rs = dbYear.openRecordset(sql);
        for (; !rs->eof(); rs->moveNext()) {
            const db::Value& id = rs->field(0);
            if (id.isNull())
                continue;
            const auto it = students.find(id.longOr(0));
            if (it == students.end())
                continue;
            // Marked before the result is looked at: a student whose rows are all "X" still counts
            // among the students the averages divide by.
            it->second.hasStandards = true;
            const QString result = rs->field(2).text();
            if (result == QLatin1String("X"))
                continue;   // left out of what was taken
            const double credits = basCV::val(rs->field(1).text());
            ++f.standardsTaken;
            f.creditsTaken += credits;
            if (pathways::achieved(result)) {
                ++f.standardsPassed;
                f.creditsPassed += credits;
            }
        }
    };
    count(QStringLiteral("Select [Student ID], [Credits], [Result] from [Placement units]"));
    count(QStringLiteral("Select [Student ID], [Credits], [Result] from [Student course units]"));
    // Counted from the map, so a student with rows in both tables counts once.
    for (const auto& [id, s] : students)
        if (s.hasStandards)
            ++f.students;
    return f;
}

QStringList progress_texts(const ProgressFigures& f)
{
    return {
        plain_number(f.students),
        plain_number(double(f.standardsTaken)),
        average(double(f.standardsTaken), f.students),
        plain_number(double(f.standardsPassed)),
        average(double(f.standardsPassed), f.students),
        plain_number(f.creditsTaken),
        average(f.creditsTaken, f.students),
        plain_number(f.creditsPassed),
        average(f.creditsPassed, f.students),
    };
}

QStringList progress_captions()
{
    QStringList out;
    for (const char* c : kCaptions)
        out << QString::fromLatin1(c);
    return out;
}

QStringList progress_print_lines(const QStringList& boxes, const QString& schoolName, const QDate& day)
{
    QStringList out;
    out << QStringLiteral("Corvale Progress Report for ") + schoolName + QStringLiteral(" as at ") +
               day.toString(QStringLiteral("dd/MM/yyyy"));
    // The form prints this empty line as a blank paragraph under the title.
    out << QString();
    const QStringList captions = progress_captions();
    // A box missing from a short list prints as its caption with nothing after the colon.
    for (int i = 0; i < captions.size(); ++i)
        out << captions[i] + QStringLiteral(" : ") + boxes.value(i);
    return out;
}

}  // namespace lists
