/*
 * Keeps the Notes table in an editable grid, where column 0 is the hidden key and columns 1 to 3
 * are date, detail and completion. load_notes fills the grid, and an edit leads to
 * vsfNotes_AfterEdit, which looks through every row and writes the changed ones in one
 * transaction. A row with an empty key is a note not yet stored. The grid's stored text tells
 * which cells have changed, and the row data holds the date, detail and completion as last stored,
 * so these two must be set together whenever a note is loaded or written.
 */
#include "utilities/frmCVUtilities_notes.h"

#include <array>
#include <vector>

#include "platform/errors/errors.h"
#include "platform/print/print.h"
#include "platform/text/length.h"
#include "platform/ui/activation.h"
#include "platform/ui/grid.h"
#include "platform/ui/ui.h"
#include "platform/ui/unkept_row.h"
#include "shell/frmCVComment.h"
#include "store/basCV.h"
#include "utilities/panels.h"

namespace utilities {

namespace {

const char* const kUtilitiesModule = "frmCVUtilities";

}  // namespace

// Only the empty grid is set up here; headings, widths and notes come with load_notes. AfterEdit
// is connected without a guard because the handler puts its own round the saving.
NotesPage::NotesPage(QWidget* parent) : imports::UtilityPanel(parent)
{
    setObjectName(QStringLiteral("NotesPage"));
    Label2 = panel_label(this, QStringLiteral("Label2"), QStringLiteral("General notes"), 285, 180, 4000, 330, true);
    Label3 = panel_label(this, QStringLiteral("Label3"),
                         QStringLiteral("Use this area to record general notes - e.g. reminders of things to be done.  "
                                        "Right-click on an entry to delete it."),
                         285, 570, 9300, 300);
    vsfNotes = ui::placed(new ui::FlexGrid(this), QStringLiteral("vsfNotes"), 285, 960, 9300, 5700);
    vsfNotes->setEditable(true);
    vsfNotes->setWordWrap(true);
    vsfNotes->setCols(4);
    vsfNotes->setRows(100);
    cmdPrintnotes = ui::placed(new QPushButton(QStringLiteral("Print"), this), QStringLiteral("cmdPrintnotes"), 8385,
                               6760, 1200, 375);
    connect(vsfNotes, &ui::FlexGrid::BeforeEdit, this, [this](int r, int c, bool& cancel) {
        errors::guard(kUtilitiesModule, "vsfNotes_BeforeEdit", [&] { vsfNotes_BeforeEdit(r, c, cancel); });
    });
    connect(vsfNotes, &ui::FlexGrid::AfterEdit, this, [this](int r, int c) { vsfNotes_AfterEdit(r, c); });
    // A row left without its text is told of as it is left.
    unkept_ = new ui::UnkeptRowWatch(
        vsfNotes, [this](int row) { return incomplete(row); },
        [](int row) {
            return QStringLiteral("The note in row ") + QString::number(row) +
                   QStringLiteral(" has no text, so it is not stored.") + QLatin1Char('\r') +
                   QStringLiteral("Type its text to keep it.");
        });
    connect(vsfNotes, &ui::FlexGrid::Click, this,
            [this] { errors::guard(kUtilitiesModule, "vsfNotes_Click", [this] { vsfNotes_Click(); }); });
    connect(vsfNotes, &ui::FlexGrid::MouseDown, this, [this](int b, int s, float x, float y) {
        errors::guard(kUtilitiesModule, "vsfNotes_MouseDown", [&] { vsfNotes_MouseDown(b, s, x, y); });
    });
    connect(cmdPrintnotes, &QPushButton::clicked, this,
            [this] { errors::guard(kUtilitiesModule, "cmdPrintnotes_Click", [this] { cmdPrintnotes_Click(); }); });
    ui::on_resize(this, [this] { picUtils_Resize(); });
}

// The grid keeps its left margin on the right side too and leaves 600 twips below for the print
// button. The detail column takes what the others leave: a grid 9300 twips wide gives it 9300 -
// 2840 = 6460, and it is never set below 600.
void NotesPage::picUtils_Resize()
{
    const int left = vsfNotes->x();
    const int top = vsfNotes->y();
    const int w = width() - 2 * left;
    const int h = height() - top - ui::px(600);
    // A panel that is still tiny, as one can be before it is laid out, would give the grid a
    // negative or useless size, so the old one stays.
    if (w < 50 || h < 50)
        return;
    vsfNotes->resize(w, h);
    cmdPrintnotes->move(left + w - cmdPrintnotes->width(), top + h + ui::px(100));
    if (vsfNotes->Cols() == 4)
        vsfNotes->setColWidth(2, std::max(600, ui::twips(w) - 2840));
}

void NotesPage::load_notes()
{
    // Read first: the grid changes only once the notes have been read.
    std::vector<std::array<QString, 4>> notes;
    const bool read = errors::guard(kUtilitiesModule, "load_notes", [&] {
        basCV::DbJob job(QStringLiteral("Load notes"));
        auto rs = job->openRecordset(QStringLiteral("Select * from [Notes] order by [ID]"));
        for (; !rs->eof(); rs->moveNext()) {
            std::array<QString, 4> note;
            for (int c = 0; c < 4; ++c)
                note[size_t(c)] = rs->field(c).text();
            notes.push_back(note);
        }
    });
    // The guard has already dealt with the error, and the grid still shows what it did before.
    if (!read)
        return;
    vsfNotes->Clear();
    vsfNotes->setCols(4);
    vsfNotes->setRows(1);
    const char* const headings[] = {"ID", "Date", "Detail", "Completed"};
    // Width 0 hides the key column, yet its text can still be read, and the saving, deleting and
    // printing depend on it.
    const int widths[] = {0, 1200, std::max(600, ui::twips(vsfNotes->width()) - 2840), 1200};
    for (int c = 0; c < 4; ++c) {
        vsfNotes->setTextMatrix(0, c, QString::fromLatin1(headings[c]));
        vsfNotes->setColWidth(c, widths[c]);
    }
    vsfNotes->setColMaxLength(1, 10);
    vsfNotes->setColMaxLength(3, 10);
    // Every stored note is listed, with at least one empty row after them
    // for a new one.
    vsfNotes->setRows(1 + std::max(99, int(notes.size()) + 1));
    for (int row = 1; row <= int(notes.size()); ++row) {
        const std::array<QString, 4>& note = notes[size_t(row - 1)];
        // Each cell keeps what it showed: a note is written back only in
        // the cells the user changed.
        for (int c = 0; c < 4; ++c)
            vsfNotes->setStoredText(row, c, note[size_t(c)]);
        // The list leaves out the key, so grid column c is found at c - 1. vsfNotes_AfterEdit
        // takes from it the text to put back and the words that name a deleted note.
        vsfNotes->setRowData(row, QStringList{note[1], note[2], note[3]});
    }
    vsfNotes->AutoSize(0, 3);
    vsfNotes->setCol(-1);
    vsfNotes->setRow(-1);
    // The rows the watch knew belong to the grid before the reload, so it must not speak of them
    // now.
    unkept_->forget();
}

// True for a new row that has a date or a completion but no detail, which the saving passes over.
// A stored note has a key and never counts, and neither does a wholly empty row.
bool NotesPage::incomplete(int row) const
{
    return row > 0 && row < vsfNotes->Rows() && vsfNotes->TextMatrix(row, 0).isEmpty() &&
           vsfNotes->TextMatrix(row, 2).isEmpty() &&
           (!vsfNotes->TextMatrix(row, 1).trimmed().isEmpty() || !vsfNotes->TextMatrix(row, 3).trimmed().isEmpty());
}

// Leaving the page also means leaving the row, which no change of cell in the grid would announce.
void NotesPage::hideEvent(QHideEvent* event)
{
    unkept_->leave();
    imports::UtilityPanel::hideEvent(event);
}

// Puts today's date in before the editor opens, so the user can accept it or type over it. The
// date is offered only while the row has no detail, the completion only once it has one: a note
// has to exist before it can be completed.
void NotesPage::vsfNotes_BeforeEdit(int Row, int Col, bool& /*Cancel*/)
{
    if (Row < 1)
        return;
    const bool hasDetail = !vsfNotes->TextMatrix(Row, 2).isEmpty();
    if (Col == 1 && !hasDetail)
        vsfNotes->setTextMatrix(Row, 1, basCV::today_text());
    else if (Col == 3 && hasDetail)
        vsfNotes->setTextMatrix(Row, 3, basCV::today_text());
}

// Works on the whole grid, not on the edited cell alone, so a row that an earlier failed save left
// unwritten is tried again. It first puts back emptied dates and details, then saves, and last
// removes the notes that others have deleted.
void NotesPage::vsfNotes_AfterEdit(int Row, int Col)
{
    (void)Row;
    (void)Col;
    // A stored note keeps its date and its text: one emptied shows the note
    // as it is stored again, and the user is told how a note goes.
    QStringList emptied;
    for (int row = 1; row < vsfNotes->Rows(); ++row) {
        if (vsfNotes->TextMatrix(row, 0).isEmpty())
            continue;
        const QStringList was = vsfNotes->RowData(row).toStringList();
        // Completion is left out because it may be emptied, which marks a note as open again. The
        // size is checked because a row without row data gives an empty list, which must not be
        // indexed.
        for (const int c : {1, 2})
            if (vsfNotes->TextMatrix(row, c).isEmpty() && !vsfNotes->CellKept(row, c) && was.size() == 3) {
                vsfNotes->setStoredText(row, c, was[c - 1]);
                emptied << QStringLiteral("The note in row ") + QString::number(row) +
                               (c == 1 ? QStringLiteral(" needs its date") : QStringLiteral(" needs its text")) +
                               QStringLiteral(", so it keeps the one it is stored with.");
            }
    }
    if (!emptied.isEmpty()) {
        vsfNotes->AutoSize(0, 3);
        ui::MsgBox(emptied.join(QLatin1Char('\r')) + QLatin1Char('\r') +
                       QStringLiteral("To delete a note, right-click on it."),
                   ui::vbExclamation);
    }
    // A failure is told once the transaction has been undone.
    ui::MessagesAfter after;
    // Filled inside the guarded block but kept outside it, since the rows are removed and the
    // message is shown after the transaction has ended.
    std::vector<int> goneRows;
    QStringList gone;
    errors::guard(kUtilitiesModule, "vsfNotes_AfterEdit", [&] {
        // Notes what was written so that the grid can be brought into line after the commit.
        // Marking the rows inside the loop would make them look saved even if a later row undid
        // them all.
        struct Written {
            int row;
            QString key;
            QStringList values;
        };
        std::vector<Written> written;
        basCV::DbJob job(QStringLiteral("Save notes"));
        // The whole save or none of it: the first row that cannot be
        // written undoes the rows before it.
        db::Transaction tx(job.db());
        for (int row = 1; row < vsfNotes->Rows(); ++row) {
            const QString key = vsfNotes->TextMatrix(row, 0);
            const QStringList shown{vsfNotes->TextMatrix(row, 1), vsfNotes->TextMatrix(row, 2),
                                    vsfNotes->TextMatrix(row, 3)};
            // A row of "", "Order paper", "" is stored as today's date, "Order paper", "". A
            // stored note is not dated this way, and neither is a row with a date already typed.
            const QStringList values =
                key.isEmpty() && !shown[1].isEmpty() && shown[0].isEmpty()
                    ? QStringList{basCV::today_text(), shown[1], shown[2]}   // a text alone is dated today
                    : shown;
            if (key.isEmpty() && values[1].isEmpty())
                continue;   // a new note is stored once it has a text
            if (!key.isEmpty() && vsfNotes->CellKept(row, 1) && vsfNotes->CellKept(row, 2) && vsfNotes->CellKept(row, 3))
                continue;   // unchanged since loaded or written
            std::unique_ptr<db::Recordset> rs;
            if (key.isEmpty()) {
                // The condition is never true, so the recordset opens with no rows and serves only
                // to add one.
                rs = job->openRecordset(QStringLiteral("Select * from [Notes] where 1 = 2"));
                rs->addNew();
            } else {
                rs = job->openRecordset(QStringLiteral("Select * from [Notes] where [ID] = ") +
                                        QString::number(key.toLongLong()));
                if (rs->eof()) {
                    // Deleted by another user meanwhile.
                    goneRows.push_back(row);
                    const QStringList was = vsfNotes->RowData(row).toStringList();
                    // The note is named by its stored date and detail, which the user will
                    // recognise even after changing them, and cut to 80 characters to keep the
                    // message short.
                    gone << text::left(was.size() == 3 ? was[0] + QStringLiteral("  ") + was[1]
                                                       : values[0] + QStringLiteral("  ") + values[1],
                                       80);
                    continue;
                }
                rs->edit();
            }
            // Table and grid share their column numbers, with 0 the key, which is not set here.
            // For a stored note only the changed cells are written, so another user's change to a
            // different column of it survives.
            for (int c = 1; c <= 3; ++c)
                if (key.isEmpty() || !vsfNotes->CellKept(row, c))
                    rs->set(c, values[c - 1]);
            rs->update();
            written.push_back({row, QString::number(rs->lastModified()), values});
        }
        tx.commit();
        // Runs only after the commit. When the save fails, the cells stay marked as changed and
        // the next edit tries them again.
        for (const Written& w : written) {
            // Must be read before the next line fills in the key, as an empty key is the only sign
            // of a new row. Such a row has all three cells marked as stored, an old one just those
            // that were written.
            const bool added = vsfNotes->TextMatrix(w.row, 0).isEmpty();
            vsfNotes->setTextMatrix(w.row, 0, w.key);
            vsfNotes->setRowData(w.row, w.values);
            for (int c = 1; c <= 3; ++c)
                if (added || !vsfNotes->CellKept(w.row, c))
                    vsfNotes->setStoredText(w.row, c, w.values[c - 1]);
        }
    });
    // goneRows is in ascending order and is worked through from its end, because removing a row
    // moves up those below it: with 3 and 7 gone, taking 3 first would turn 7 into 6.
    if (gone.isEmpty())
        return;
    // The grid follows the table: the notes that are no longer there go.
    for (auto it = goneRows.rbegin(); it != goneRows.rend(); ++it)
        vsfNotes->RemoveItem(*it);
    ui::MsgBox((gone.size() == 1 ? QStringLiteral("This note was deleted by another user, so your change to it was "
                                                  "not saved:")
                                 : QStringLiteral("These notes were deleted by another user, so your changes to them "
                                                  "were not saved:")) +
                   QLatin1Char('\r') + gone.join(QLatin1Char('\r')),
               ui::vbExclamation);
}

void NotesPage::vsfNotes_Click() { vsfNotes->EditCell(); }

// The right button deletes a stored note after asking; any other button on the detail column opens
// the comment window. Clicks on the heading or outside the rows are ignored, and a new row has no
// key and so nothing to delete.
void NotesPage::vsfNotes_MouseDown(int Button, int /*Shift*/, float /*x*/, float /*Y*/)
{
    const int row = vsfNotes->MouseRow();
    if (row < 1)
        return;
    if (Button == 2) {
        const QString key = vsfNotes->TextMatrix(row, 0);
        if (key.isEmpty())
            return;
        if (ui::MsgBox(QStringLiteral("Delete this entry?"), ui::vbYesNo) != ui::vbYes)
            return;
        {
            basCV::DbJob job(QStringLiteral("Delete note"));
            // The number conversion keeps anything but digits out of the statement. If the delete
            // fails, the error leaves this function before the row is taken from the grid, so grid
            // and table still agree.
            job->execute(QStringLiteral("Delete from [Notes] where [ID] = ") + QString::number(key.toLongLong()));
        }
        vsfNotes->RemoveItem(row);
        return;
    }
    if (vsfNotes->MouseCol() != 2)
        return;
    // When the main window is a CommentReceiver, the answer is read from it; otherwise the
    // dialog's own members are used. Both the cancel flag and the text must come from the same one
    // of the two.
    auto* receiver = dynamic_cast<shell::CommentReceiver*>(window());
    frmCVComment dialog(window());
    dialog.sFrom = QStringLiteral("frmCVUtilities");
    dialog.txtComment->setPlainText(vsfNotes->TextMatrix(row, 2));
    // No answer of an earlier use may reach the cell.
    if (receiver)
        receiver->bCommentCancelled = true;
    dialog.exec();
    const bool cancelled = receiver ? receiver->bCommentCancelled : dialog.bCancelled;
    if (!cancelled)
        vsfNotes->setTextMatrix(row, 2, receiver ? receiver->sComment : dialog.sComment);
    vsfNotes->AutoSize(0, 3);
    // The detail written is stored at once, as one typed into the cell is:
    // no later edit is sure to come, and leaving the page stores nothing.
    if (!cancelled)
        vsfNotes_AfterEdit(row, 2);
}

// Prints the stored notes from the grid, so the paper follows the order on screen. Rows without a
// key are passed over, which leaves out the empty rows at the end and any note not yet saved.
void NotesPage::cmdPrintnotes_Click()
{
    print::Document doc;
    doc.setOrientation(print::orPortrait);
    doc.setFontName(QStringLiteral("Arial"));
    doc.setFontSize(10);
    doc.setPreview(false);
    doc.StartDoc();
    doc.setHeader(QStringLiteral("Corvale Notes||Printed : ") + basCV::today_text());
    // The same column widths go to the heading and to every row, which keeps the columns in line
    // down the page.
    const QString format = QStringLiteral("1200|7000|1200;");
    doc.setFontBold(true);
    doc.Table(format + QStringLiteral("Date|Details|Completed"));
    doc.setFontBold(false);
    for (int row = 1; row < vsfNotes->Rows(); ++row) {
        if (vsfNotes->TextMatrix(row, 0).isEmpty() || vsfNotes->TextMatrix(row, 1).isEmpty())
            continue;
        doc.TableRow(format, {vsfNotes->TextMatrix(row, 1), vsfNotes->TextMatrix(row, 2), vsfNotes->TextMatrix(row, 3)});
    }
    if (!doc.EndDoc())
        ui::MsgBox(QStringLiteral("The notes could not be printed.") + QLatin1Char('\r') + doc.PrintError(),
                   ui::vbExclamation);
}

}  // namespace utilities
