// The "Notes" page of the students window: the student's notes (dated notes
// in a grid, or a rich-text box in years before 2011) and the items loaned
// to the student.
#include "students/frmCVStudents.h"

#include "students/frmCVStudents_parts.h"

using namespace students_window;

void frmCVStudents::build_notes_page()
{
    QWidget* page = picstudent[4];
    Label28_0 = at_px(new QLabel(QStringLiteral("Use this area to enter any notes concening "), page),
                      QStringLiteral("Label28_0"), 10, 8, 800, 18);
    cmdPrintnotes = at_px(new QPushButton(QStringLiteral("Print Notes"), page), QStringLiteral("cmdPrintnotes"), 890, 4,
                          120, 24);
    rtb1 = at_px(new QTextEdit(page), QStringLiteral("rtb1"), 10, 30, 1000, 380);
    vsfNotes = at_px(new ui::FlexGrid(page), QStringLiteral("vsfNotes"), 10, 30, 1000, 380);
    vsfNotes->hide();
    Label28_1 = at_px(new QLabel(QStringLiteral("Items loaned to "), page), QStringLiteral("Label28_1"), 10, 420, 800, 18);
    vsfLoaned = at_px(new ui::FlexGrid(page), QStringLiteral("vsfLoaned"), 10, 440, 1000, 240);
}

// ---------------------------------------------------------------- hooks

void frmCVStudents::setup_vsfloaned() {}

void frmCVStudents::display_loaned_items(const QString&) {}

void frmCVStudents::display_notes(const QString&) {}

// Until the notes page keeps its own, the save stores the two texts as the
// student was shown (empty for a new student).
QString frmCVStudents::notes_text() { return storedNotes_; }

QString frmCVStudents::loaned_text() { return storedLoans_; }
