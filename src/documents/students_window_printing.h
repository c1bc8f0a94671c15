// The students window's printing: "Print a document" with its chooser, the
// forms' designed and TEC documents and the summaries' page, composed by
// this module for what the window shows.
#pragma once

namespace documents {

// Gives the students window its printing (called once at start and by tests).
void register_students_window_printing();

}  // namespace documents
