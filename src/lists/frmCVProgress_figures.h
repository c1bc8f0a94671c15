// The instant progress report's figures: how many of the year's students take
// standards, how many standards and credits they have taken and passed
// (placement and course standards together), and the averages per student
// taking standards. Also the lines the report prints.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace db {
class Database;
}

namespace lists {

struct ProgressFigures {
    int students = 0;              // students with at least one standard, "X" only included
    qint64 standardsTaken = 0;     // every result but "X"
    qint64 standardsPassed = 0;    // "A", "M" or "E"
    double creditsTaken = 0;
    double creditsPassed = 0;
};

// Reads [Students], [Placement units] and [Student course units] once each.
// A standard counts only for a student of [Students].
ProgressFigures progress_figures(db::Database& dbYear);

// The nine box texts in box order: students, standards taken, its average,
// standards passed, its average, credits taken, its average, credits
// passed, its average. Counts and sums as plain numbers ("0", "12", "7.5");
// averages "##0.0", or "0" when no student takes standards.
QStringList progress_texts(const ProgressFigures& f);

// The captions of the nine boxes, in box order.
QStringList progress_captions();

// What the report prints: the title line, an empty line and one
// "label : text" line per box (boxes as they stand, typed figures included).
QStringList progress_print_lines(const QStringList& boxes, const QString& schoolName, const QDate& day);

}  // namespace lists
