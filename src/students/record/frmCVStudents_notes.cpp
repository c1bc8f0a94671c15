// The "Notes" page of the students window: the student's notes (dated notes
// in a grid, or a rich-text box in years before 2011) and the items loaned
// to the student.
#include "students/frmCVStudents.h"

#include "platform/print/print.h"
#include "platform/richtext/richtext.h"
#include "platform/ui/focus.h"
#include "shell/frmCVComment.h"
#include "shell/frmCVMain.h"
#include "students/frmCVStudents_parts.h"
#include "students/record/student_contacts.h"
#include "students/record/student_notes.h"

#include <QDate>

using namespace basCV;
using namespace students_window;

namespace {

// Empty rows below the stored entries, for new ones.
constexpr int kEmptyRows = 15;
// The height (pixels) an earlier year's document takes above the notes grid
// when one is shown.
constexpr int kOldNotesHeight = 110;
constexpr int kOldNotesGap = 6;

}  // namespace

void frmCVStudents::build_notes_page()
{
    QWidget* page = picstudent[4];
    Label28_0 = ui::placed_px(new QLabel(QStringLiteral("Use this area to enter any notes concening "), page),
                      QStringLiteral("Label28_0"), 10, 8, 800, 18);
    cmdPrintnotes = ui::placed_px(new QPushButton(QStringLiteral("Print Notes"), page), QStringLiteral("cmdPrintnotes"), kPrintnotesLeft, 4,
                          120, 24);
    rtb1 = ui::placed_px(new QTextEdit(page), QStringLiteral("rtb1"), 10, 30, 1000, 380);
    vsfNotes = ui::placed_px(new ui::FlexGrid(page), QStringLiteral("vsfNotes"), 10, 30, 1000, 380);
    vsfNotes->hide();
    txtOldnotes = ui::placed_px(new QPlainTextEdit(page), QStringLiteral("txtOldnotes"), 10, 30, 1000, kOldNotesHeight);
    txtOldnotes->setReadOnly(true);
    txtOldnotes->setToolTip(QStringLiteral("Notes kept before dated notes were used: copy what is needed into a note"));
    txtOldnotes->hide();
    Label28_1 = ui::placed_px(new QLabel(QStringLiteral("Items loaned to "), page), QStringLiteral("Label28_1"), 10, 420, 800, 18);
    vsfLoaned = ui::placed_px(new ui::FlexGrid(page), QStringLiteral("vsfLoaned"), 10, 440, 1000, 240);
    wire_notes_page();
}

void frmCVStudents::wire_notes_page()
{
    vsfLoaned->setEditable(true);
    vsfLoaned->setExtendLastCol(true);
    vsfNotes->setEditable(true);
    vsfNotes->setExtendLastCol(true);
    vsfNotes->setWordWrap(true);
    connect(vsfLoaned, &ui::FlexGrid::BeforeEdit, this,
            [this](int r, int c, bool& cancel) { run("vsfLoaned_BeforeEdit", [&] { vsfLoaned_BeforeEdit(r, c, cancel); }); });
    connect(vsfLoaned, &ui::FlexGrid::EnterCell, this, [this] { run("vsfLoaned_EnterCell", [&] { vsfLoaned_EnterCell(); }); });
    connect(vsfLoaned, &ui::FlexGrid::MouseDown, this, [this](int b, int sh, float x, float y) {
        run("vsfLoaned_MouseDown", [&] { vsfLoaned_MouseDown(b, sh, x, y); });
    });
    connect(vsfLoaned, &ui::FlexGrid::AfterEdit, this,
            [this](int r, int c) { run("vsfLoaned_AfterEdit", [&] { vsfLoaned_AfterEdit(r, c); }); });
    connect(vsfNotes, &ui::FlexGrid::EnterCell, this, [this] { run("vsfNotes_EnterCell", [&] { vsfNotes_EnterCell(); }); });
    connect(vsfNotes, &ui::FlexGrid::AfterEdit, this,
            [this](int r, int c) { run("vsfNotes_AfterEdit", [&] { vsfNotes_AfterEdit(r, c); }); });
    ui::on_got_focus(rtb1, [this] { rtb1_GotFocus(); });
    ui::on_lost_focus(rtb1, [this] { run("rtb1_LostFocus", [&] { rtb1_LostFocus(); }); });
    connect(rtb1, &QTextEdit::textChanged, this, [this] { rtb1_Change(); });
    connect(cmdPrintnotes, &QPushButton::clicked, this, [this] { run("cmdPrintnotes_Click", [&] { cmdPrintnotes_Click(); }); });
}

bool frmCVStudents::dated_notes() const
{
    const frmCVMain* m = frmCVMain::instance();
    return students::dated_notes_year(m ? m->cmbYear->currentText() : sPrefyear);
}

// ================================================================ laying out and filling

void frmCVStudents::setup_vsfloaned()
{
    // The year decides the notes' form: the grid from 2011, the box before.
    notesDated_ = dated_notes();
    oldNotesShown_ = false;
    sStorednotes.clear();
    txtOldnotes->clear();
    vsfNotes->setVisible(notesDated_);
    place_notes_grid();

    vsfLoaned->FinishEditing(true);
    vsfLoaned->Clear();
    vsfLoaned->setRows(1);
    vsfLoaned->setCols(5);
    vsfLoaned->setFixedRows(1);
    vsfLoaned->setFixedCols(0);
    const char* const loanHeads[] = {"Item", "Date loaned", "Course or placement", "Date returned", "Value"};
    const int loanWidths[] = {2900, 1200, 2900, 1500, 1000};
    for (int c = 0; c < 5; ++c) {
        vsfLoaned->setTextMatrix(0, c, QString::fromLatin1(loanHeads[c]));
        vsfLoaned->setColWidth(c, loanWidths[c]);
    }
    vsfLoaned->setColAlignment(4, ui::FlexGrid::flexAlignRightCenter);
    vsfLoaned->setRows(kEmptyRows);

    vsfNotes->FinishEditing(true);
    vsfNotes->Clear();
    vsfNotes->setRows(1);
    vsfNotes->setCols(3);
    vsfNotes->setFixedRows(1);
    vsfNotes->setFixedCols(0);
    const char* const noteHeads[] = {"Date", "Who", "Notes"};
    const int noteWidths[] = {1100, 1200, 2900};
    for (int c = 0; c < 3; ++c) {
        vsfNotes->setTextMatrix(0, c, QString::fromLatin1(noteHeads[c]));
        vsfNotes->setColWidth(c, noteWidths[c]);
    }
    vsfNotes->setRows(kEmptyRows);
}

void frmCVStudents::display_loaned_items(const QString& sTemp)
{
    setup_vsfloaned();
    vsfLoaned->setRows(1);
    // Each row keeps the Value it was read with, written back unless typed,
    // and the record it was read from, written back as it stands while the
    // row shows it.
    const std::vector<QString> values = students::stored_loan_values(sTemp);
    std::vector<QString> stored;
    const std::vector<students::LoanRow> rows = students::read_loans(sTemp, &stored);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = vsfLoaned->AddItem();
        for (int c = 0; c < 5; ++c)
            vsfLoaned->setTextMatrix(r, c, rows[i][size_t(c)]);
        vsfLoaned->setRowData(r, QStringList{values[i], stored[i]});
    }
    vsfLoaned->setRows(vsfLoaned->Rows() + kEmptyRows);
}

void frmCVStudents::display_notes(const QString& sTemp)
{
    sStorednotes = sTemp;
    oldNotesShown_ = false;
    notesDated_ = dated_notes();
    if (notesDated_) {
        vsfNotes->setVisible(true);
        vsfNotes->setRows(1);
        // Each row keeps the record it was read from: written back as it
        // stands while the row shows it, whatever it lacks.
        std::vector<QString> stored;
        const std::vector<students::NoteRow> rows = students::read_dated_notes(sTemp, nullptr, &stored);
        for (size_t i = 0; i < rows.size(); ++i) {
            const int r = vsfNotes->AddItem();
            for (int c = 0; c < 3; ++c)
                vsfNotes->setTextMatrix(r, c, rows[i][size_t(c)]);
            vsfNotes->setRowData(r, stored[i]);
        }
        vsfNotes->AutoSize(2);
        // An earlier year's document stays in the column until a dated note
        // is kept; its text shows above the grid, to be carried into a note.
        oldNotesShown_ = richtext::is_rtf(sTemp);
        txtOldnotes->setPlainText(oldNotesShown_ ? richtext::rtf_to_plain(sTemp) : QString());
        place_notes_grid();
    } else {
        vsfNotes->setVisible(false);
        place_notes_grid();
        richtext::read_rtf(sTemp, rtb1->document());
    }
    vsfNotes->setRows(vsfNotes->Rows() + kEmptyRows);
    vsfNotes->update();
}

// The notes box holds the notes of a year before 2011 and is out of reach
// from 2011: the grid then covers its place, below an earlier year's
// document shown read-only when the column still holds one.
void frmCVStudents::place_notes_grid()
{
    rtb1->setVisible(!notesDated_);
    txtOldnotes->setVisible(notesDated_ && oldNotesShown_);
    const QRect area = rtb1->geometry();
    if (notesDated_ && oldNotesShown_) {
        const int old = std::min(kOldNotesHeight, area.height() / 2);
        txtOldnotes->setGeometry(area.x(), area.y(), area.width(), old);
        const int top = area.y() + old + kOldNotesGap;
        vsfNotes->setGeometry(area.x(), top, area.width(), std::max(0, area.y() + area.height() - top));
    } else {
        vsfNotes->setGeometry(area);
    }
}

// ================================================================ what the save stores

std::vector<students::NoteRow> frmCVStudents::note_rows() const
{
    std::vector<students::NoteRow> rows;
    for (int r = 1; r < vsfNotes->Rows(); ++r)
        rows.push_back({vsfNotes->TextMatrix(r, 0), vsfNotes->TextMatrix(r, 1), vsfNotes->TextMatrix(r, 2)});
    return rows;
}

std::vector<students::LoanRow> frmCVStudents::loan_rows() const
{
    std::vector<students::LoanRow> rows;
    for (int r = 1; r < vsfLoaned->Rows(); ++r) {
        students::LoanRow row;
        for (int c = 0; c < 5; ++c)
            row[size_t(c)] = vsfLoaned->TextMatrix(r, c);
        rows.push_back(row);
    }
    return rows;
}

std::vector<QString> frmCVStudents::note_records() const
{
    // A row begun in the grid holds no record: a null text.
    std::vector<QString> stored;
    for (int r = 1; r < vsfNotes->Rows(); ++r)
        stored.push_back(vsfNotes->RowData(r).toString());
    return stored;
}

void frmCVStudents::carry_earlier_notes()
{
    // The earlier year's document becomes the first note, its text alone,
    // so that the dated notes taking its place in the file keep it.
    const QString earlier = students::earlier_notes_record(sStorednotes);
    if (!earlier.isEmpty()) {
        const int r = vsfNotes->AddItem(QString(), 1);
        vsfNotes->setTextMatrix(r, 2, earlier);
        vsfNotes->setRowData(r, earlier);
        vsfNotes->AutoSize(2);
    }
    sStorednotes.clear();
    oldNotesShown_ = false;
    txtOldnotes->clear();
    place_notes_grid();
}

QString frmCVStudents::notes_text()
{
    vsfNotes->FinishEditing();
    if (notesDated_) {
        // A note typed without its date is kept, dated today.
        std::vector<QString> stored = note_records();
        std::vector<students::NoteRow> rows = note_rows();
        students::date_new_notes(rows, {}, basCV::today_text(), stored);
        // The first note kept takes an earlier year's document's place in
        // the file: the document is carried into the notes first.
        if (oldNotesShown_ && !students::dated_notes_text(rows, {}, stored).isEmpty()) {
            carry_earlier_notes();
            stored = note_records();
            rows = note_rows();
            students::date_new_notes(rows, {}, basCV::today_text(), stored);
        }
        // The grid shows the date each note is stored with.
        for (int r = 1; r < vsfNotes->Rows(); ++r)
            if (vsfNotes->TextMatrix(r, 0) != rows[size_t(r - 1)][0])
                vsfNotes->setTextMatrix(r, 0, rows[size_t(r - 1)][0]);
        return students::notes_column(sStorednotes, rows, {}, stored);
    }
    return richtext::plain_text(rtb1->document()).isEmpty() ? QString() : richtext::write_rtf(rtb1->document());
}

QString frmCVStudents::loaned_text()
{
    vsfLoaned->FinishEditing();
    std::vector<QString> values;
    for (int r = 1; r < vsfLoaned->Rows(); ++r)
        values.push_back(vsfLoaned->RowData(r).toStringList().value(0));
    return students::loans_text(loan_rows(), values, loan_records());
}

std::vector<QString> frmCVStudents::loan_records() const
{
    // A row begun in the grid holds no record: a null text.
    std::vector<QString> stored;
    for (int r = 1; r < vsfLoaned->Rows(); ++r) {
        const QStringList data = vsfLoaned->RowData(r).toStringList();
        stored.push_back(data.size() > 1 ? data[1] : QString());
    }
    return stored;
}

QString frmCVStudents::record_rows_not_kept()
{
    vsfLoaned->FinishEditing();
    QStringList told;
    // A loan is stored with its Item (loans_text's rule), and a record the
    // file holds as it stands; the dates open empty on a row without one.
    const std::vector<QString> loansStored = loan_records();
    const auto loanKept = [&loansStored](std::size_t i, const students::LoanRow& row) {
        return students::loan_written(row, i < loansStored.size() ? loansStored[i] : QString());
    };
    told << basCV::rows_not_kept_message(basCV::rows_not_kept(loan_rows(), loanKept),
                                         QStringLiteral("the loaned items"), QStringLiteral("a loan needs its Item"));
    // A note is stored with its text (a note without a date is dated), and a
    // record the file holds as it stands; a Date alone is the one entering
    // the cell filled in.
    if (notesDated_) {
        vsfNotes->FinishEditing();
        const std::vector<QString> stored = note_records();
        const auto noteKept = [&stored](std::size_t i, const students::NoteRow& row) {
            return students::note_written(row, i < stored.size() ? stored[i] : QString());
        };
        told << basCV::rows_not_kept_message(basCV::rows_not_kept(note_rows(), noteKept, {0}),
                                             QStringLiteral("the notes"),
                                             QStringLiteral("a note needs its text"));
    }
    return basCV::rows_not_kept_told(told, false);
}

// ================================================================ the loans grid

void frmCVStudents::vsfLoaned_EnterCell()
{
    // The cell entered, by the mouse or by the keyboard: the current cell.
    // Opening it changes nothing: the student is marked changed by an edit.
    if (vsfLoaned->Col() != 3 && vsfLoaned->Row() >= 1)
        vsfLoaned->EditCell();
}

void frmCVStudents::vsfLoaned_MouseDown(int Button, int, float, float)
{
    // A press on the current cell opens it; a press elsewhere first moves
    // the current cell there, which opens it as it is entered.
    if (Button == 1 && vsfLoaned->MouseRow() >= 1 && vsfLoaned->MouseRow() == vsfLoaned->Row() &&
        vsfLoaned->MouseCol() == vsfLoaned->Col())
        vsfLoaned->EditCell();
}

void frmCVStudents::vsfLoaned_BeforeEdit(int Row, int Col, bool&)
{
    loanBefore_ = Row >= 1 && Col >= 0 ? vsfLoaned->TextMatrix(Row, Col) : QString();
    switch (Col) {
    case 1:
    case 3:
        if (vsfLoaned->TextMatrix(Row, Col).isEmpty() && !vsfLoaned->TextMatrix(Row, 0).isEmpty())
            vsfLoaned->setTextMatrix(Row, Col, basCV::today_text());
        vsfLoaned->setComboList(QString());
        break;
    case 2: {
        QStringList placements, courses;
        for (int r = 1; r < vsfPlacements->Rows(); ++r)
            placements << vsfPlacements->TextMatrix(r, 1);
        for (int r = 1; r < vsfCourses->Rows(); ++r)
            courses << vsfCourses->TextMatrix(r, 1);
        vsfLoaned->setComboList(students::course_or_placement_list(placements, courses));
        break;
    }
    default:
        vsfLoaned->setComboList(QString());
        break;
    }
}

void frmCVStudents::vsfLoaned_AfterEdit(int Row, int Col)
{
    QString text = students::storable_cell(vsfLoaned->TextMatrix(Row, Col));
    if (Col == 1 || Col == 3)
        text = students::loan_date(text);
    else if (Col == 4 && !vsfLoaned->TextMatrix(Row, 1).isEmpty()) {
        const auto value = students::loan_value(text);
        if (!value) {
            // Refused: the cell shows again what it held before the edit.
            ui::MsgBox(QStringLiteral("Invalid value - please re-enter"));
            vsfLoaned->setTextMatrix(Row, Col, loanBefore_);
            return;
        }
        text = *value;
    }
    if (text != vsfLoaned->TextMatrix(Row, Col))
        vsfLoaned->setTextMatrix(Row, Col, text);
    if (Col == 4) {
        // A typed Value is written as typed; the row keeps its record.
        QStringList data = vsfLoaned->RowData(Row).toStringList();
        if (data.isEmpty())
            data << QString();
        data[0] = text;
        vsfLoaned->setRowData(Row, data);
    }
    mark_student_changed();
}

// ================================================================ the notes grid

void frmCVStudents::vsfNotes_EnterCell()
{
    const int row = vsfNotes->Row();
    const int col = vsfNotes->Col();
    // A user who may only view students reads the notes: no date is filled
    // in and no editor opens.
    if (row < 1 || view_only())
        return;
    // The student is marked changed by what changes a cell: the date filled
    // in here, a note changed in the dialog, or an edit (AfterEdit).
    bool changed = false;
    if (col == 0 && vsfNotes->TextMatrix(row, 0).isEmpty()) {
        vsfNotes->setTextMatrix(row, 0, basCV::today_text());
        changed = true;
    } else if (col == 2 && !vsfNotes->TextMatrix(row, 0).isEmpty()) {
        frmCVComment dialog(this);
        dialog.sFrom = QStringLiteral("frmCVStudents");
        dialog.sComment = vsfNotes->TextMatrix(row, 2);
        dialog.txtComment->setPlainText(dialog.sComment);
        dialog.exec();
        // Cancelled, or proceeded with the note as it came: the cell keeps
        // the note as it was stored.
        if (!dialog.bCancelled && dialog.sComment != vsfNotes->TextMatrix(row, 2)) {
            vsfNotes->setTextMatrix(row, 2, students::storable_cell(dialog.sComment));
            vsfNotes->AutoSize(2);
            changed = true;
        }
    }
    vsfNotes->EditCell();
    if (changed)
        mark_student_changed();
}

void frmCVStudents::vsfNotes_AfterEdit(int Row, int Col)
{
    const QString text = vsfNotes->TextMatrix(Row, Col);
    const QString storable = students::storable_cell(text);
    if (storable != text)
        vsfNotes->setTextMatrix(Row, Col, storable);
    mark_student_changed();
}

// ================================================================ the notes box (years before 2011)

void frmCVStudents::rtb1_GotFocus() { sRtb1old = richtext::plain_text(rtb1->document()); }

void frmCVStudents::rtb1_Change()
{
    if (!bLoadingstudent)
        mark_student_changed();
}

void frmCVStudents::rtb1_LostFocus()
{
    if (notesDated_ || view_only() || lCurrstudent < 1)
        return;
    const QString plain = richtext::plain_text(rtb1->document());
    if (plain == sRtb1old)
        return;
    const QString rtf = richtext::write_rtf(rtb1->document());
    if (year_db().scalar(QStringLiteral("Select [ID] from [Students] where [ID] = ?"), {lCurrstudent}).isNull())
        return;
    students::save_to_student(year_db(), lCurrstudent, 18, rtf, students::ctText);
    sRtb1old = plain;
}

// ================================================================ printing

void frmCVStudents::cmdPrintnotes_Click()
{
    vsfNotes->FinishEditing();
    // Straight to the printer: nothing is shown on the print page.
    print::Document doc;
    doc.setPreview(false);
    students::compose_notes_printout(doc, sSchoolname, txtPreferred->text(), txtName->text(), note_rows(),
                                     QDate::currentDate());
    if (!doc.EndDoc())
        ui::MsgBox(QStringLiteral("The notes were not printed.") + u'\r' + doc.PrintError(), ui::vbExclamation);
}

