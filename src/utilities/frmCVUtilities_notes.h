// The utilities window's page 6 (picUtils(2)): the year's general notes, a
// dated text each with the day it was completed, kept in a grid that is
// written back to [Notes] as cells are edited, with right-click deletion,
// the comment dialog for longer texts and a printed list.
#pragma once

#include "imports/frmCVUtilities.h"

#include <QLabel>
#include <QPushButton>

namespace ui {
class FlexGrid;
class UnkeptRowWatch;
}

namespace utilities {

class NotesPage : public imports::UtilityPanel {
    Q_OBJECT
public:
    explicit NotesPage(QWidget* parent = nullptr);

    // "General Notes": the grid filled afresh.
    void prepare() override { load_notes(); }
    void load_notes();
    void vsfNotes_BeforeEdit(int Row, int Col, bool& Cancel);
    // The save pass: every row changed since it was loaded or last written
    // is written, in one transaction. A new row is a note once it has a
    // text: one without a date is dated today, as entering its Date cell
    // dates it; a date or a completion typed in a row without a text is
    // kept on the screen, and the user told that it is not stored when the
    // row, the grid or the page is left. The first row the table refuses undoes
    // the whole pass and is reported once (the grid keeps what was typed);
    // notes another user deleted meanwhile are named and leave the grid.
    void vsfNotes_AfterEdit(int Row, int Col);
    void vsfNotes_Click();
    // The right button deletes a stored note after a question; another on a
    // Detail cell writes it in the comment dialog, whose Proceed stores the
    // row as a finished edit does.
    void vsfNotes_MouseDown(int Button, int Shift, float x, float Y);
    void cmdPrintnotes_Click();

    QLabel* Label2;
    QLabel* Label3;
    ui::FlexGrid* vsfNotes;
    QPushButton* cmdPrintnotes;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void picUtils_Resize();
    // A new row holding a date or a completion but no text.
    bool incomplete(int row) const;
    ui::UnkeptRowWatch* unkept_ = nullptr;
};

}  // namespace utilities
