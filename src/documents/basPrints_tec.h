// The four official TEC forms drawn for one student and one placement (the
// enrolment form, the amendment of student details, the withdrawal and the
// unit results) and the head of their standards table.
//
// Each form draws at fixed page positions (twips from the page's top-left
// corner) on the caller's open document: the caller starts the document
// (A4 portrait, margins 400) and ends it. Only the enrolment and amendment
// forms and the further pages of the standards table (and of a unit-results
// list longer than its grid) begin pages. Captions go through
// basCV::Drawcaption on the page canvas; values come from a documents::cvSpec
// made for the call; lists of standards are read from basCV::dbYear, which
// the caller holds open (basCV::DbJob) for the whole printing. The year is the
// main window's year box (the preferred year when there is no main window).
//
// A run-time failure (a year that is not a number, a database failure) is
// reported once through the error reporter and the form stops where it
// stands; what is drawn stays on the page. Missing values draw nothing.
#pragma once

#include "platform/print/print.h"

#include <QImage>
#include <QString>
#include <QtGlobal>

namespace basPrints {

// The form blue of the bars, the office-use strip and the number label.
inline constexpr std::uint32_t kFormBlue = print::RGB(0, 88, 165);

// The two-page enrolment form; the standards of the placement and of the
// student's courses tied to the placement by its title run on over further
// table pages when eight rows are not enough. Shows the employer-address
// notice once per year database.
void print_Corvale_Enrolment(qint64 lStudent, print::Document& vsp, qint32 yHere, qint64 lPlacementId,
                             const QImage& pic1, const QImage& pic2, const QString& sPlacementtitle);
// The two-page amendment form: the student's identity printed, every change
// left for hand entry.
void print_Corvale_Amend(qint64 lStudent, print::Document& vsp, qint32 yHere, qint64 lPlacementId,
                         const QImage& pic1, const QImage& pic2);
// The one-page withdrawal form with the placement's withdrawal date in boxes.
void print_Corvale_Withdrawal(qint64 lStudent, print::Document& vsp, qint32 yHere, qint64 lPlacementId,
                              const QImage& pic1, const QImage& pic2);
// The unit results form: the achieved standards of the placement (those of all
// the student's placements and courses when lPlacementId is below 1); x 6
// writes each with its level, result and credits. Sixty fit the grid; the
// rest go on a new page that repeats the whole sheet.
void print_Unit_Results(qint64 lStudent, print::Document& vsp, qint32 yHere, qint64 lPlacementId,
                        const QImage& pic1, const QImage& pic2, int x, const QString& sPlacementtitle);

// The head and empty grid of the standards table on the current page: iCount
// 1 or more heads a page (bar, title, "- Page n" from 2 on, eight rows);
// 0 or less is the foot table of the amendment form (five rows, 11200 lower).
// Leaves a solid white brush, a white pen 4 wide and white text.
void draw_top_table(print::Document& vsp, int iCount);

// Which gender box the enrolment and amendment forms cross for a stored
// gender, read as the students window reads it: 1 Male, 2 Female, 0 neither.
int gender_box(const QString& gender);
// The caption of the enrolment form's ethnicity square a stored ethnicity
// ticks (the name it is read as, whatever its spelling); "" for none.
QString ethnicity_square(const QString& ethnicity);

// The pictures the windows hold for the forms, in the proportions of the
// rectangles the forms draw them into: the TEC logo (3500 x 960 twips) and the
// programme's own logo (1900 x 1420 twips).
QImage tec_logo();
QImage programme_logo();

}  // namespace basPrints
