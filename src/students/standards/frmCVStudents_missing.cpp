// The "Missing standards" page of the students window: the standards the
// student holds outside this year's placements and courses, kept under the
// student's NSN, their level and credits edited, "Save these", and the
// import of the student's results from an earlier export file.
#include "students/frmCVStudents.h"

#include "students/frmCVStudents_parts.h"
#include "students/standards/missing_standards_page.h"

#include <QListWidget>

using namespace basCV;
using namespace students_window;

namespace {

// Grid columns, which must keep the order of the headings in setup_vsfmissing and of the cells in
// show_missing_rows. Column 0 and the flag column are laid out with width 0; the flag still
// carries each row's mark between an edit and the save.
enum : int { colStandard = 1, colVersion = 2, colLevel = 3, colCredits = 4, colResult = 5, colFlag = 6 };

// Makes a label at a pixel position whose text wraps from the top left corner, in the heading font
// or in Tahoma 9.75.
QLabel* wrapped(QWidget* parent, const char* name, const QString& text, int left, int top, int width, int height,
                bool heading = false)
{
    auto* l = ui::placed_px(new QLabel(text, parent), QString::fromLatin1(name), left, top, width, height);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (heading) {
        l->setFont(heading_font());
    } else {
        QFont f(QStringLiteral("Tahoma"));
        f.setPointSizeF(9.75);
        l->setFont(f);
    }
    return l;
}

}  // namespace

void frmCVStudents::build_missing_page()
{
    QWidget* p = Picture10;
    wrapped(p, "lbl14_1", QStringLiteral("Other standards taken by this student"), 10, 8, 600, 20, true);
    wrapped(p, "Label35",
            QStringLiteral("In order to produce the Vocational Pathways chart , all of the student's standards and "
                           "their results must be known.  Unfortunately, the Kamar export, tarnwick.csv, only contains "
                           "those for the CURRENT year.  This utility will allow you to import  results from a "
                           "previous year's tarnwick.csv (if you still have it) and/or to record other standards and "
                           "results manually."),
            10, 34, 980, 56);
    wrapped(p, "Label55",
            QStringLiteral("In addition, the tarnwick.csv export from Kamar does NOT include levels or credits.  If "
                           "the import process cannot match them in the database of standards then these entries "
                           "will be left blank and you will have to fill them in manually."),
            10, 94, 980, 40);
    vsfMissing = ui::placed_px(new ui::FlexGrid(p), QStringLiteral("vsfMissing"), 10, 140, 280, 500);
    vsfMissing->setEditable(true);
    cmdKeep = ui::placed_px(new QPushButton(QStringLiteral("Save these"), p), QStringLiteral("cmdKeep"), 10, 648, 120, 25);
    cmdKeep->setAutoFillBackground(true);
    // The button's colour is the page's sign of unsaved work: light red after an accepted edit or
    // an import that added rows, the plain face again after a save.
    ui::set_back_colour(cmdKeep, ui::kButtonFace);
    lblNoNSN = wrapped(p, "lblNoNSN",
                       QStringLiteral("This student has no NSN: the standards on this page are kept under the "
                                      "student's NSN, so none can be shown or saved until it is given."),
                       140, 648, 460, 36);
    lblNoNSN->hide();
    cmdImport = ui::placed_px(new QPushButton(QStringLiteral("Import from an earlier tarnwick.csv"), p), QStringLiteral("cmdImport"),
                      320, 140, 260, 25);
    Label36 = ui::placed_px(new QLabel(QStringLiteral("Records retrieved"), p), QStringLiteral("Label36"), 320, 176, 200, 17);
    List1 = ui::placed_px(new QListWidget(p), QStringLiteral("List1"), 320, 196, 660, 444);
    // The page scrolls when smaller than its controls.
    p->setMinimumSize(10 + 980 + 8, 648 + 36 + 8);

    // Entering a cell opens its editor, BeforeEdit can still refuse it, and AfterEdit checks what
    // was typed. Qt calls the two BeforeEdit handlers in the order they are connected, so the old
    // value is noted even for an edit the first one cancels.
    connect(vsfMissing, &ui::FlexGrid::EnterCell, this, [this] { vsfMissing_EnterCell(); });
    connect(vsfMissing, &ui::FlexGrid::BeforeEdit, this, [this](int r, int c, bool& cancel) {
        // Only the level and credits of a row that holds a standard are edited.
        cancel = r < 1 || (c != colLevel && c != colCredits) || vsfMissing->TextMatrix(r, colStandard).isEmpty();
    });
    // What the cell held as its edit began: a refused value gives way to it.
    connect(vsfMissing, &ui::FlexGrid::BeforeEdit, this,
            [this](int r, int c, bool&) { sOldvalue = vsfMissing->TextMatrix(r, c); });
    connect(vsfMissing, &ui::FlexGrid::AfterEdit, this, [this](int r, int c) { vsfMissing_AfterEdit(r, c); });
    // The buttons reach the database and go through run under their handler's name; the grid
    // handlers above work on the grid alone and are called directly.
    connect(cmdKeep, &QPushButton::clicked, this, [this] { run("cmdKeep_Click", [&] { cmdKeep_Click(); }); });
    connect(cmdImport, &QPushButton::clicked, this, [this] { run("cmdImport_Click", [&] { cmdImport_Click(); }); });
}

void frmCVStudents::setup_vsfmissing()
{
    lay_out_grid(vsfMissing,
                 {{"", 0}, {"Standard", 1000}, {"Version", 600}, {"Level", 600}, {"Credits", 600}, {"Result", 600},
                  {"Flag", 0}},
                 100);
}

// Reads every row under the headings, the empty ones included, so that entry i is grid row i + 1.
// cmdKeep_Click relies on this when it writes the flags back.
std::vector<students::MissingRow> frmCVStudents::missing_rows() const
{
    std::vector<students::MissingRow> rows;
    for (int r = 1; r < vsfMissing->Rows(); ++r) {
        const auto cell = [&](int c) { return vsfMissing->TextMatrix(r, c); };
        rows.push_back({cell(colStandard), cell(colVersion), cell(colLevel), cell(colCredits), cell(colResult), cell(colFlag)});
    }
    return rows;
}

void frmCVStudents::show_missing_rows(const std::vector<students::MissingRow>& rows)
{
    setup_vsfmissing();
    ui::FlexGrid* g = vsfMissing;
    // Row 0 holds the headings, so a grid of 100 rows has room for 99 entries; 100 entries make it
    // 101 rows.
    if (int(rows.size()) >= g->Rows())
        g->setRows(int(rows.size()) + 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        const students::MissingRow& m = rows[i];
        // In the order of the column numbers: cells[0] goes to column 1, the standard, and
        // cells[5] to column 6, the flag.
        const QString cells[] = {m.standard, m.version, m.level, m.credits, m.result, m.flag};
        for (int c = 0; c < 6; ++c)
            g->setTextMatrix(int(i) + 1, c + 1, cells[c]);
    }
}

// Shows what the year's database holds under the NSN now in its box, with the notice about a
// missing NSN shown or hidden to match.
void frmCVStudents::display_missing()
{
    lblNoNSN->setVisible(!students::has_missing_key(txtNSN->text()));
    show_missing_rows(students::stored_missing(year_db(), txtNSN->text()));
}

void frmCVStudents::vsfMissing_EnterCell()
{
    ui::FlexGrid* g = vsfMissing;
    const int r = g->Row();
    const int c = g->Col();
    // The same limits as BeforeEdit sets: no editor opens on the headings, on a row without a
    // standard, or outside the level and credits columns.
    if (r < 1 || g->TextMatrix(r, colStandard).isEmpty() || (c != colLevel && c != colCredits))
        return;
    sOldvalue = g->TextMatrix(r, c);
    g->EditCell();
}

void frmCVStudents::vsfMissing_AfterEdit(int Row, int Col)
{
    ui::FlexGrid* g = vsfMissing;
    const QString text = g->TextMatrix(Row, Col);
    // This test comes before the check of the value, so a stored level or credits that would not
    // pass is left alone when the user only looks into the cell, and the row is not marked.
    if (text == sOldvalue)
        return;
    if (students::level_or_credits_taken(text)) {
        // The mark belongs to the row, so changing its level and then its credits still leaves one
        // "New".
        g->setTextMatrix(Row, colFlag, QStringLiteral("New"));
        ui::set_back_colour(cmdKeep, ui::kLightRed);
        return;
    }
    // Refused: the cell shows again what it held, and "Keep changes" keeps
    // that value rather than an empty one.
    g->setTextMatrix(Row, Col, sOldvalue);
    ui::MsgBox(QStringLiteral("Invalid entry"));
}

void frmCVStudents::cmdKeep_Click()
{
    if (view_only())
        return;
    if (!students::has_missing_key(txtNSN->text())) {
        ui::MsgBox(QStringLiteral("This student has no NSN: the standards on this page cannot be saved."));
        return;
    }
    auto rows = missing_rows();
    // An error thrown here skips the lines below, so the flags and the light red button stay and
    // the save can be tried again.
    students::store_marked(year_db(), txtNSN->text(), rows);
    // The flags go back to the grid as store_marked left them in rows.
    for (size_t i = 0; i < rows.size(); ++i)
        vsfMissing->setTextMatrix(int(i) + 1, colFlag, rows[i].flag);
    ui::set_back_colour(cmdKeep, ui::kButtonFace);
}

void frmCVStudents::cmdImport_Click()
{
    if (lCurrstudent < 1) {
        ui::MsgBox(QStringLiteral("No student selected"));
        return;
    }
    ui::FileDialog dialog;
    dialog.title = QStringLiteral("Import from tarnwick.csv");
    dialog.fileName = QStringLiteral("tarnwick.csv");
    dialog.filter = QStringLiteral("*.csv|*.csv");
    // A cancelled dialog returns before anything is cleared, so the earlier list and the grid stay
    // as they are.
    if (!dialog.showOpen())
        return;
    List1->clear();
    // Taken from the grid and not from the database, so that level and credits edited but not yet
    // saved outlive the import.
    auto rows = missing_rows();
    // The free rows at the end are laid out again below.
    while (!rows.empty() && rows.back().standard.isEmpty())
        rows.pop_back();
    // Marks where the rows already on the page end; whatever the import appends starts at this
    // index. With 3 rows held and 2 appended, the loop below looks at entries 3 and 4.
    const size_t before = rows.size();
    // The message does not end the import: the file is still read, and the lines it returns are
    // listed.
    if (!students::has_missing_key(txtNSN->text()))
        ui::MsgBox(QStringLiteral("This student has no NSN: no results can be taken from the file for the student."));
    const QStringList retrieved = students::import_earlier_results(year_db(), dialog.fileName, txtNSN->text(), rows);
    List1->addItems(retrieved);
    bool added = false;
    // Looked at before drop_held_standards is given the rows, because the index in before counts
    // them as the import left them.
    for (size_t i = before; i < rows.size(); ++i)
        added = added || rows[i].flag == QLatin1String("New");
    students::drop_held_standards(year_db(), lCurrstudent, rows);
    show_missing_rows(rows);
    // The colour is only ever set here, not cleared: when nothing was added, light red from an
    // earlier unsaved edit remains.
    if (added)
        ui::set_back_colour(cmdKeep, ui::kLightRed);
}
