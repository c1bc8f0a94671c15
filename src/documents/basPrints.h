// The printouts module: the block renderers of merged documents (standards
// lists, visits, learning plans, notes and comments, achieved results, and the
// form blocks: headings, student number boxes, office-use box, tick boxes,
// ethnicity squares, the indicative learning plan and the additional
// information prompts) and the student summaries.
//
// A block renderer draws on the caller's document from its CurrentY and
// leaves CurrentY below what it drew; it starts, ends or breaks no page of its
// own (a long table runs on to the next page by the print surface). It reads
// the open year database basCV::dbYear and never opens or closes it. Texts are
// compared without regard to case, as the year database compares them; an
// empty column reads as "". Odd rows (empty columns, credits that are no
// number, unterminated records, a missing student or placement) draw what
// they can without a report; a failing database goes to the error reporter
// and ends that block where it stands. Each cell is drawn as its own text: a
// "|" in a title, note, comment or course name is printed, never taken for a
// column divider; visits and tasks are first split into fields by their own
// record rules.
//
// Drawing state is left as each block sets it (font size, bold, pen width,
// fill) for the blocks and text that follow; only the tick box puts back what
// it changed.
#pragma once

#include "platform/print/print.h"

#include <QtGlobal>

namespace db {
class Database;
}

namespace basPrints {

// The name the printouts report their errors under.
inline constexpr const char* kModule = "basPrints";
// The open year database the printouts read; an error when none is open.
db::Database& year();

// ---------------------------------------------------------------- standards lists

// The standards of one placement and of the courses tied to it (lPlacement
// 0: all of the student's standards). iWhich 132: number, version, title,
// level and credits; 146: with results, then the credits summary and legend;
// any other: with results.
void print_list_of_standards(qint64 lStudent, print::Document& vsp, bool bPrintstarted, qint64 lPlacement,
                             int iWhich);
// All of the student's standards but those with result "X", "NYA" for none,
// then the credits summary and legend.
void print_all_standards(qint64 lStudent, print::Document& vsp, bool bPrintstarted);

// ---------------------------------------------------------------- visits

void print_visits(qint64 lStudent, print::Document& vsp, bool bPrintstarted, qint64 lPlacement);

// ---------------------------------------------------------------- placement text blocks

// iWhich 134: the goals and tasks alone; any other: with their completion.
void print_goals_and_tasks(qint64 lStudent, print::Document& vsp, qint64 lPlacement, int iWhich);
void print_learning_planA(qint64 lStudent, print::Document& vsp, bool bPrintstarted, qint64 lPlacement);
void print_other_notes(qint64 lStudent, print::Document& vsp, bool bPrintstarted, qint64 lPlacement);
// iComment 151: the report comment; any other: the employer comment.
void print_comment(print::Document& vsp, qint64 lPlacement, int iComment);
void print_arrangements(qint64 lStudent, print::Document& vsp, qint64 lPlacement);

// ---------------------------------------------------------------- achieved results

void print_achieved_standards(qint64 lStudent, print::Document& vsp, bool bPrintstarted);
void print_achieved_others(qint64 lStudent, print::Document& vsp, bool bPrintstarted);

// ---------------------------------------------------------------- form blocks

// id 407 "PERSONAL DETAILS", 409 "STUDENT DECLARATION", 410 "PLACEMENT";
// any other id nothing. Leaves bold off.
void print_headings(print::Document& vsp, int id);
void print_NSID(qint64 lStudent, print::Document& vsp, qint32 yHere);
// The office-use box: a grey box 3000 x 2200 twips at x 7600, its top 200
// twips above yHere (kOfficeUseBox, placed at yHere 0).
inline const QRectF kOfficeUseBox{7600, -200, 3000, 2200};
void print_Office_Use(print::Document& vsp, qint32 yHere);
// iWhere 1: at the left margin; any other: ending at the right margin.
void print_tickbox(print::Document& vsp, int iWhere, qint32 yHere);
void print_extras(qint64 lStudent, print::Document& vsp, qint32 yHere, qint64 lPlacementId);
void print_ethnicities(qint64 lStudent, print::Document& vsp, qint32 yHere);
void print_learning_plan(qint64 lStudent, print::Document& vsp, qint32 yHere, qint64 lPlacementId);

// ---- summaries

// The three summaries of one student. Each first decides its page: the
// first summary of a print run (bPrintstarted false) starts the document;
// later ones start a new page, except that with iCombined non-zero a
// student's summaries share pages once one of them has begun the student's
// page (bStudentstarted). Only the personal summary marks the student as
// begun when it starts the document. Each sets the page header to the
// school's name and today's date and the footer to nothing, and leaves bold
// off. Bad data draws what it can without a report; only a year database
// that is not open is reported.
void print_iCosts(qint64 lrec, print::Document& vsp, bool& bPrintstarted, int iCombined, bool& bStudentstarted);
// opttitle false: no placement or course titles, and one heading row above
// all of the student's standards.
void print_iAchievements(qint64 lrec, print::Document& vsp, bool& bPrintstarted, int iCombined,
                         bool& bStudentstarted, bool opttitle = true);
void print_iSummary(qint64 lrec, print::Document& vsp, bool& bPrintstarted, int iCombined, bool& bStudentstarted);

}  // namespace basPrints
