// The rows of TEC's two spreadsheets, made from the open year database and
// placed on the clipboard: one row per placement for the 'Report' sheet and
// one per achieved standard for the Results sheet. Each run tests the data,
// reports every student and every omission in its progress list, ends with
// a message of the counts and, when the user asks, prints the progress list
// as the transfer list. Nothing is written to the database.
#pragma once

#include "imports/progress_list.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <initializer_list>
#include <QStringList>

namespace tec {

// The 71 territorial authorities, in the order the chooser offers them.
const QStringList& tla_list();
// The text the TLA chooser shows for a stored setting ("Select" for none).
QString tla_shown(const QString& stored);

// One spreadsheet row: every field between double quotes (a quote inside a
// value doubled, so that a value holding a TAB, a quote or a line break
// pastes as one cell), fields joined by TAB, the row ended by CR LF.
QString quoted_row(const QStringList& fields);
// The same row added to the end of out.
void append_quoted_row(QString& out, std::initializer_list<QStringView> fields);

// A date text the program can read, as "dd/mm/yyyy"; "" for any other text.
QString usable_date(const QString& text);

// The counts of a Report run.
struct ReportCounts {
    qint64 students = 0;
    qint64 studentsOmitted = 0;
    qint64 examined = 0;
    qint64 missingData = 0;
    qint64 noEndDate = 0;
    qint64 term = 0;
    qint64 madeIt = 0;
};

// The Report rows of every student, the progress lines in `list`. `tla`
// is the chooser's text, `year` the open database's year, `today` the day
// of the run (the term rule's month).
struct ReportRun {
    QString rows;
    ReportCounts counts;
};
ReportRun report_rows(imports::ProgressList& list, const QString& tla, int year, const QDate& today);
// The closing message of a Report run: a run that made no row says so and
// why, never that the rows are ready to paste.
QString report_closing_message(const ReportCounts& c);
bool report_summary_needed(const ReportCounts& c);

// The counts and rows of a Results run.
struct ResultsCounts {
    qint64 studentsOmitted = 0;
    qint64 placementsOmitted = 0;
    qint64 madeIt = 0;
    // The rows put on the clipboard (one for each achieved standard), and
    // the students read.
    qint64 rows = 0;
    qint64 students = 0;
};
struct ResultsRun {
    QString rows;
    ResultsCounts counts;
};
ResultsRun results_rows(imports::ProgressList& list);
QString results_closing_message(const ResultsCounts& c);

// The whole transfers, as the panels' buttons run them: the TLA check,
// the clipboard emptied, the rows, the clipboard set, the closing message
// and, on Yes, the transfer list printed straight to the printer.
// Each gives the rows placed on the clipboard.
QString gather_report(imports::ProgressList& list, const QString& tla, int year);
QString gather_results(imports::ProgressList& list);

// The transfer lists, printed straight to the printer: false (after one
// message) when they could not be printed.
bool print_report_list(const QStringList& lines);
bool print_results_list(const QStringList& lines);

// The year of the open database as the main window shows it ("" when no
// main window): the last four characters of its year caption.
int database_year();

}  // namespace tec
