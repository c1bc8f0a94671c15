// What every list of the print-lists window composes on: the window's print
// document vsp1 and the window-wide variables the lists, the page event and
// the generator share. The window is one of these; the lists take it by
// reference and need no window, so that tests can run them on their own.
#pragma once

#include "platform/print/print.h"

#include <QString>
#include <cstdint>

namespace lists {

struct Report {
    print::Document vsp1;
    // List state of the report being built: 0 at load, the pre-designed
    // lists 1 to 25, other pages their own values.
    std::int16_t iListstate = 0;
    // The table whose head is repeated at the top of each new page, and
    // that head (cells joined by "|"; empty: none is repeated).
    QString sTableformat;
    QString sTablehead;
    // The current report's document has been started.
    bool bDocstarted = false;

    Report();
    virtual ~Report() = default;
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;
};

// The standard set-up of a new report: the surface holds no document and none
// of the fonts, colours or pens of earlier output; portrait, body Arial 10,
// for the preview, header font Arial 12 bold, margins 800 / 1440 / 800 / 1440
// twips; bDocstarted false. No document is started.
void start_report(Report& r);

// How a list starts its document: the orientation, the document started,
// bDocstarted set, the page header the school's name + "||" + the title, the
// page footer today as "dd MMM, yyyy" + "||Year : " + the current year.
void start_list_document(Report& r, int orientation, const QString& title);

// The year the lists print: the main window's year, or the year chosen at
// start when there is no main window.
QString current_year();

// The new-page event: in list states 1 and 22, with a head set, the head as
// a table shaded light grey, bold, then the body font back to not bold.
void vsp1_NewPage(Report& r, print::Document& d);

}  // namespace lists
