// The two pages of a student's vocational pathways summary, drawn on a print
// surface: the summary page (landscape: the three NCEA targets with their
// badges and bars, the logo, the six pathway columns) and the explanation
// page (portrait: how to read the summary, three worked examples and the
// student's standards). Both take everything they show as parameters, so
// the students window and the print-lists window's batch summaries draw
// them alike.
#pragma once

#include "platform/print/print.h"
#include "students/pathways/pathways.h"

#include <QDate>
#include <QImage>
#include <QString>
#include <array>
#include <vector>

namespace ui {
class FlexGrid;
}

namespace pathways {

// The page set-up of the pathways surface: the document dropped, the
// preview on, left and right margins 800, the header font Arial 10, bold off.
void setup_vsp2(print::Document& vsp2);

// What the summary page shows.
struct SummaryPage {
    Credits credits;
    LitNum litnum;
    QString school;       // sSchoolname
    QString preferred;    // txtPreferred
    QString familyName;   // txtName
    QDate today;
    QImage logo;          // drawn at the top right; a null picture leaves the room empty
};

// Draws the summary page as one ended document on the surface.
void generate_pathways(print::Document& vsp2, const SummaryPage& page);

// One row of the explanation page's results table: the texts of a standards
// grid row and the backgrounds of its six pathway cells (kNoColour for a
// cell without one).
struct ResultRow {
    QString number;
    QString version;
    QString level;
    QString result;
    QString credits;
    std::array<std::uint32_t, 6> colours{};
};
// Rows 1 to the last of a standards grid.
std::vector<ResultRow> result_rows(const ui::FlexGrid& vsfsds);

struct ExplanationPage {
    QString school;
    QString preferred;
    QString familyName;
    QDate today;
    std::vector<ResultRow> rows;
};

// Draws the explanation page as one ended document on the surface and, with
// bPrint, prints it. False when printing failed (the surface's PrintError()
// says why); the document stays on the surface either way.
bool display_explanation(print::Document& vsp2, const ExplanationPage& page, bool bPrint);

// The program's own logo for the summary page.
QImage pathways_logo();

}  // namespace pathways
