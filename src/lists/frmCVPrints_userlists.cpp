/*
 * Lets the user design a list of columns, store it in [User lists], and print it or write it to a
 * csv file. The design lives in the controls: each column of vsfUserlist after the first is one
 * list column, and storedRecords_ runs alongside it. design() gathers this for saving and running;
 * load_chosen_list() puts a stored design back. The colour of the save button records unsaved
 * changes, and opening the page, starting a list, picking one or switching type passes
 * offer_to_save() first. A run reads the chosen list again before it composes.
 */
#include "lists/frmCVPrints_userlists.h"

#include "lists/user_list_run.h"
#include "platform/errors/errors.h"
#include "platform/shell/shell.h"
#include "platform/text/length.h"
#include "platform/ui/busy.h"
#include "platform/ui/length_limit.h"
#include "platform/ui/sorted_list.h"
#include "platform/ui/ui.h"
#include "shell/frmCVMain.h"
#include "store/basCV.h"
#include "store/program_files.h"

#include <QCoreApplication>
#include <QEvent>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using namespace basCV;

namespace lists {

namespace {

// Builds the object name of a control in a group: at("optPformat", 1) gives optPformat_1.
QString at(const char* name, int index) { return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(index); }

// The list design box as the page was designed (twips): its width, the
// margins the page keeps right of it and below it, and the margins of its
// contents at its own sides.
constexpr int kDesignBoxWidth = 5460;
constexpr int kPageRightMargin = 120;
constexpr int kPageBottomMargin = 120;
// The design width of 5460 less these 240 gives the 5220 that Label13 and the grid are placed
// with, so the first fitting at design size changes nothing.
constexpr int kBoxInnerMargins = 240;

}  // namespace

UserListsPanel::UserListsPanel(frmCVPrints& window) : w_(window)
{
    setObjectName(QStringLiteral("UserListsPanel"));
    content = new QWidget;
    content->setObjectName(QStringLiteral("picTabs_8_content"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    view = ui::scrolling_page(content);
    lay->addWidget(view);
    Label12 = ui::placed(new QLabel(QStringLiteral("User-defined Lists"), content), QStringLiteral("Label12"), 240, 120,
                         3960, 300);
    QFont bold = Label12->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    Label12->setFont(bold);

    Label14 = ui::placed(new QLabel(QStringLiteral("Previously designed lists"), content), QStringLiteral("Label14"), 240,
                         480, 3960, 255);
    lstUserlists = ui::placed(new QListWidget(content), QStringLiteral("lstUserlists"), 240, 750, 3960, 1800);
    lstUserlists->setSortingEnabled(true);

    fmeListtype = ui::placed(new QGroupBox(QStringLiteral(" List type "), content), QStringLiteral("fmeListtype"), 240,
                             2640, 3960, 1380);
    // The order matters: the index goes to list_type_letter(), to the page of the tool strip, to
    // picLists and to the type of the design. A type moved here must be moved in all of them.
    const char* types[] = {"List of students", "List of employers", "List of providers", "List of placements"};
    for (int i = 0; i < 4; ++i) {
        optListtype[size_t(i)] = ui::placed(new QRadioButton(QString::fromLatin1(types[i]), fmeListtype),
                                            at("optListtype", i), 120, 270 + 260 * i, 3600, 255);
        // Only a change of type starts a new design: a click on the type
        // already chosen keeps the design as it is. A design not saved yet
        // is offered first; kept, its type stays chosen.
        connect(optListtype[size_t(i)], &QRadioButton::clicked, this, [this, i] {
            // The button clicked is checked already by now, so the buttons no longer tell the
            // former type; sListtype still does.
            if (list_type_letter(i) == sListtype)
                return;
            if (!offer_to_save()) {
                // Checking a button from code does not emit clicked, so putting the old type back
                // does not come through this handler again.
                for (int t = 0; t < 4; ++t)
                    if (list_type_letter(t) == sListtype)
                        optListtype[size_t(t)]->setChecked(true);
                return;
            }
            optListtype_Click(i);
        });
    }
    // This checks the button alone. sListtype follows when prepare() calls optListtype_Click(0).
    optListtype[0]->setChecked(true);

    Frame6 = ui::placed(new QGroupBox(QStringLiteral(" Print format "), content), QStringLiteral("Frame6"), 240, 4080,
                        1920, 900);
    optPformat[0] = ui::placed(new QRadioButton(QStringLiteral("Portrait"), Frame6), at("optPformat", 0), 120, 270,
                               1680, 255);
    optPformat[1] = ui::placed(new QRadioButton(QStringLiteral("Landscape"), Frame6), at("optPformat", 1), 120, 550,
                               1680, 255);
    optPformat[0]->setChecked(true);

    Frame8 = ui::placed(new QGroupBox(QStringLiteral(" Years "), content), QStringLiteral("Frame8"), 2280, 4080, 1920, 900);
    optYears[0] = ui::placed(new QRadioButton(QStringLiteral("Just this year"), Frame8), at("optYears", 0), 120, 270,
                             1740, 255);
    optYears[1] = ui::placed(new QRadioButton(QStringLiteral("Previous years too"), Frame8), at("optYears", 1), 120,
                             550, 1740, 255);
    optYears[0]->setChecked(true);

    Frame7 = ui::placed(new QGroupBox(QStringLiteral(" Employers "), content), QStringLiteral("Frame7"), 240, 5040, 1920,
                        900);
    optEmps[0] = ui::placed(new QRadioButton(QStringLiteral("Include ALL"), Frame7), at("optEmps", 0), 120, 270, 1680,
                            255);
    optEmps[1] = ui::placed(new QRadioButton(QStringLiteral("Include Current"), Frame7), at("optEmps", 1), 120, 550,
                            1680, 255);
    optEmps[0]->setChecked(true);
    // Shown by choose_type() for lists of employers and hidden for the other types.
    Frame7->hide();

    cmdGenerateUserlists = ui::placed(new QPushButton(QStringLiteral("Generate lists"), content),
                                      QStringLiteral("cmdGenerateUserlists"), 240, 6120, 1680, 420);
    Label10 = ui::placed(new QLabel(QStringLiteral("or"), content), QStringLiteral("Label10_0"), 2040, 6200, 300, 255);
    cmdExport = ui::placed(new QPushButton(QStringLiteral("Export to csv file"), content), QStringLiteral("cmdExport"),
                           2400, 6120, 1800, 420);
    connect(cmdGenerateUserlists, &QPushButton::clicked, this, [this] { cmdGenerateUserlists_Click(); });
    connect(cmdExport, &QPushButton::clicked, this, [this] { cmdExport_Click(); });

    // The column catalogues, one page of the window's tool strip each.
    fmeTools = ui::placed(new QGroupBox(QStringLiteral(" Select list columns  "), content), QStringLiteral("fmeTools"),
                          4380, 120, 3420, 7200);
    lblReselect = ui::placed(new QLabel(QStringLiteral("Reselect to remove a column"), fmeTools),
                             QStringLiteral("lblReselect"), 120, 270, 3180, 255);
    // The strip belongs to the window and is moved into this frame, so other code reaches the same
    // pages through w_.vsiTools.
    QStackedWidget* tools = w_.vsiTools;
    tools->setParent(fmeTools);
    tools->setGeometry(ui::px(120), ui::px(600), ui::px(3180), ui::px(6480));
    // Qt hides a widget when it is given a new parent, so it has to be shown again.
    tools->show();
    const char* names[] = {"lstStudent", "lstCourse", "lstTutor", "lstPlacements"};
    // The pages are added in the order of the types, because choose_type() turns to a page by the
    // index of the type.
    for (int i = 0; i < 4; ++i) {
        auto* page = new QWidget;
        page->setObjectName(at("picLists", i));
        picLists[size_t(i)] = new QListWidget(page);
        picLists[size_t(i)]->setObjectName(QString::fromLatin1(names[i]));
        picLists[size_t(i)]->setGeometry(0, 0, ui::px(3180), ui::px(6480));
        tools->addWidget(page);
        connect(picLists[size_t(i)], &QListWidget::itemClicked, this, [this, i] { catalogue_Click(i); });
    }

    fmeUserlists = ui::placed(new QGroupBox(QStringLiteral(" List design "), content), QStringLiteral("fmeUserlists"),
                              7920, 120, kDesignBoxWidth, 7200);
    // The page is never narrower than its design: a narrower window scrolls it.
    const QRect box = fmeUserlists->geometry();
    // QRect::right() and bottom() name the last pixel inside, hence the + 1. In twips the box ends
    // at 7920 + 5460 = 13380, which with the margin makes the page at least 13500 wide; the height
    // comes to 120 + 7200 + 120 = 7440.
    content->setMinimumSize(box.right() + 1 + ui::px(kPageRightMargin),
                         std::max(box.bottom(), fmeTools->geometry().bottom()) + 1 + ui::px(kPageBottomMargin));
    cmdListstart = ui::placed(new QPushButton(QStringLiteral("Start a new list"), fmeUserlists),
                              QStringLiteral("cmdListstart"), 120, 300, 1560, 375);
    lblListtitle = ui::placed(new QLabel(QStringLiteral("List name"), fmeUserlists), QStringLiteral("lblListtitle"),
                              120, 810, 900, 255);
    txtListname = ui::placed(new QLineEdit(fmeUserlists), QStringLiteral("txtListname"), 1080, 780, 4200, 315);
    // The name takes what [User lists] keeps of it, so that the list is
    // stored, listed and printed under the name typed.
    ui::limit_length(txtListname, kListNameLength);
    cmdListsave = ui::placed(new QPushButton(QStringLiteral("Save this list"), fmeUserlists),
                             QStringLiteral("cmdListsave"), 120, 1230, 1560, 375);
    cmdListdelete = ui::placed(new QPushButton(QStringLiteral("Delete this list"), fmeUserlists),
                               QStringLiteral("cmdListdelete"), 1800, 1230, 1560, 375);
    Label13 = ui::placed(
        new QLabel(QStringLiteral("Specify your own column headings. Use < (left), ^ (center) and > (right) to specify "
                                  "alignment, and adjust the column widths by dragging the column separators in the "
                                  "top row. Columns widths will be adjusted proportionately at the time of printing. "
                                  "Re-select to de-select."),
                   fmeUserlists),
        QStringLiteral("Label13"), 120, 1740, 5220, 1140);
    Label13->setWordWrap(true);
    Label13->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    vsfUserlist = ui::placed(new ui::FlexGrid(fmeUserlists), QStringLiteral("vsfUserlist"), 120, 3000, 5220, 4080);
    vsfUserlist->setEditable(true);
    // What is typed here becomes part of the single text that write_list_design() makes of a
    // design, so the list separators are barred from the cells.
    vsfUserlist->setBarredCharacters(kListSeparators);
    connect(cmdListstart, &QPushButton::clicked, this, [this] { cmdListstart_Click(); });
    connect(cmdListsave, &QPushButton::clicked, this, [this] { cmdListsave_Click(); });
    connect(cmdListdelete, &QPushButton::clicked, this, [this] { cmdListdelete_Click(); });
    // This signal also comes when code changes the selection, not just on a click. save_list()
    // uses that to load a new list back; code that must not load anything blocks the signals of
    // lstUserlists first.
    connect(lstUserlists, &QListWidget::itemSelectionChanged, this, [this] { lstUserlists_Click(); });
    // The name the design is saved under, typed, is a change of it too.
    connect(txtListname, &QLineEdit::textEdited, this, [this] { mark_unsaved(); });
    connect(vsfUserlist, &ui::FlexGrid::Click, this, [this] { vsfUserlist_Click(); });
    connect(vsfUserlist, &ui::FlexGrid::BeforeEdit, this,
            [this](int r, int c, bool& cancel) { vsfUserlist_BeforeEdit(r, c, cancel); });
    connect(vsfUserlist, &ui::FlexGrid::AfterEdit, this, [this](int r, int c) { vsfUserlist_AfterEdit(r, c); });
    setup_vsfuserlist();
    // Installed last, because a resize leads to fit_design_box(), which uses the box, the label
    // and the grid made above.
    content->installEventFilter(this);
}

// ================================================================ the page

bool UserListsPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The event is looked at and passed on, so the content still handles its own resize.
    if (watched == content && event->type() == QEvent::Resize)
        fit_design_box();
    return PrintsPanel::eventFilter(watched, event);
}

void UserListsPanel::fit_design_box()
{
    // The box takes the width left over to its right. Content 15000 twips wide gives 15000 - 7920
    // - 120 = 6960 for the box and 6720 for the label and grid; at 13500 the box has its design
    // width of 5460, below which it does not go.
    const int boxWidth =
        std::max(ui::px(kDesignBoxWidth), content->width() - fmeUserlists->x() - ui::px(kPageRightMargin));
    fmeUserlists->resize(boxWidth, fmeUserlists->height());
    const int inner = boxWidth - ui::px(kBoxInnerMargins);
    Label13->resize(inner, Label13->height());
    vsfUserlist->resize(inner, vsfUserlist->height());
}

void UserListsPanel::prepare()
{
    // If the user keeps an unsaved design, the page opens as it was left, with nothing read again.
    if (!offer_to_save())
        return;
    errors::guard(lists::kPrintsModule, "cmdUDLists_Click", [&] {
        // The saved lists first: a year file out of reach leaves the page
        // as it was.
        load_user_lists();
        setup_vsfuserlist();
        load_list_columns(picLists);
        // Checking the button does not emit clicked, so the handler is called by hand to empty the
        // design and set sListtype.
        optListtype[0]->setChecked(true);
        optListtype_Click(0);
        w_.vsiTools->setCurrentIndex(0);
    });
}

void UserListsPanel::setup_vsfuserlist()
{
    // An empty design is a grid with the label column alone, which is why saving and running test
    // for Cols() <= 1. Row 0 carries the column numbers and is there for dragging widths; rows 1
    // to 3 are heading, alignment and process. Row 4 holds the catalogue code of the column and
    // has height 0, so the user does not see it.
    ui::FlexGrid* g = vsfUserlist;
    g->Clear();
    g->setRows(5);
    g->setCols(1);
    g->setFixedRows(1);
    g->setFixedCols(1);
    g->setColWidth(0, 1000);
    g->setRowHeight(4, 0);
    g->setTextMatrix(0, 0, QStringLiteral("Resize cols"));
    g->setTextMatrix(1, 0, QStringLiteral("Heading"));
    g->setTextMatrix(2, 0, QStringLiteral("Alignment"));
    g->setTextMatrix(3, 0, QStringLiteral("Process"));
    g->show();
    // What was read with a stored design goes together with its columns. Left behind,
    // storedRecords_ would be matched to the columns of the next design, since the lookup goes by
    // position.
    storedHead_.reset();
    storedTail_.clear();
    storedRecords_.clear();
}

void UserListsPanel::load_user_lists()
{
    // All rows are collected before the list on screen is touched, so a read that fails half way
    // leaves the old entries in place.
    std::vector<std::pair<QString, qint64>> saved;
    {
        DbJob job(QStringLiteral("Load user lists"));
        auto rs = job->openRecordset(QStringLiteral("Select * from [User lists]"));
        for (; !rs->eof(); rs->moveNext())
            saved.emplace_back(rs->field(1).text(), qint64(rs->field(0).longOr(0)));
    }
    // Clearing the list can drop its selection, and that signal would run lstUserlists_Click() in
    // the middle of the refill.
    const QSignalBlocker quiet(lstUserlists);
    lstUserlists->clear();
    // The key of the row travels with the entry. Loading, saving and deleting find the row by it,
    // because titles may differ in capitals alone.
    for (const auto& [title, key] : saved)
        ui::add_in_text_order(lstUserlists, title)->setData(Qt::UserRole, key);
}

void UserListsPanel::choose_type(int Index)
{
    // Empties the design and the name as well as changing the type, so a caller that loads a
    // design has to call this before it fills anything in. The type buttons are not touched here;
    // that is left to the caller.
    w_.vsiTools->setCurrentIndex(Index);
    setup_vsfuserlist();
    txtListname->clear();
    Frame7->setVisible(Index == ltEmployers);
    Frame8->show();
    sListtype = list_type_letter(Index);
}

void UserListsPanel::optListtype_Click(int Index)
{
    errors::guard(lists::kPrintsModule, "optListtype_Click", [&] { choose_type(Index); });
}

// ================================================================ designing

void UserListsPanel::remove_column(int n)
{
    // The cells of the later columns move one place left and the last column is cut off. Row 0
    // stays as it is, so the numbers still run from 1 without a gap: with A, B and C, removing
    // column 2 puts C in column 2.
    ui::FlexGrid* g = vsfUserlist;
    for (int c = n; c < g->Cols() - 1; ++c)
        for (int r = 1; r <= 4; ++r)
            g->setTextMatrix(r, c, g->TextMatrix(r, c + 1));
    g->setCols(g->Cols() - 1);
    // Entry n - 1 belongs to column n and must go with it, or the later columns would take over
    // their neighbour's record. Columns added since the load have no entry, hence the test of the
    // size.
    if (n >= 1 && size_t(n) <= storedRecords_.size())
        storedRecords_.erase(storedRecords_.begin() + (n - 1));
}

void UserListsPanel::catalogue_Click(int type)
{
    errors::guard(lists::kPrintsModule, "lstStudent_Click", [&] {
        // A click can also leave the item unselected, and then there is nothing to add or remove.
        QListWidgetItem* item = picLists[size_t(type)]->currentItem();
        if (!item || !item->isSelected())
            return;
        const int code = item->data(Qt::UserRole).toInt();
        ui::FlexGrid* g = vsfUserlist;
        // Zero can stand for not found because column 0 holds the row labels. Blank columns are
        // not searched for, so a list may have several of them; any other code already in the
        // design leads to the offer to remove it.
        int found = 0;
        if (!is_blank_column(code))
            for (int n = 1; n < g->Cols() && !found; ++n)
                if (g->TextMatrix(4, n) == QString::number(code))
                    found = n;
        if (found) {
            if (ui::MsgBox(QStringLiteral("Remove this column?"), ui::vbYesNo) == ui::vbYes)
                remove_column(found);
        } else {
            // The new column goes at the right end: with the label column alone, Cols() is 1 and
            // the first list column becomes number 1. It starts left-aligned, without a process,
            // and under the catalogue's own text as heading.
            const int n = g->Cols();
            g->setCols(n + 1);
            g->setTextMatrix(0, n, QString::number(n));
            g->setTextMatrix(1, n, item->text());
            g->setTextMatrix(2, n, QStringLiteral("<"));
            g->setTextMatrix(3, n, QString());
            g->setTextMatrix(4, n, QString::number(code));
            // EditCell() works on the current cell, so the row and column are set first; the user
            // can type a heading at once.
            g->setRow(1);
            g->setCol(n);
            g->EditCell();
        }
        mark_unsaved();
    });
}

void UserListsPanel::vsfUserlist_Click()
{
    // Row 0 and column 0 hold numbers and labels and are not opened for editing. The test also
    // covers the -1 that loading a list leaves as row and column.
    if (vsfUserlist->Col() >= 1 && vsfUserlist->Row() >= 1)
        vsfUserlist->EditCell();
}

void UserListsPanel::vsfUserlist_BeforeEdit(int Row, int Col, bool&)
{
    // Kept for vsfUserlist_AfterEdit(), which compares the text with it, so that opening a cell
    // and leaving it unchanged does not mark the design.
    editedWas_ = vsfUserlist->TextMatrix(Row, Col);
    // The combo list is set for the whole grid, so each edit has to set it anew; without the last
    // branch a heading would be offered the choices of the row edited before it.
    if (Row == 2)
        vsfUserlist->setComboList(QStringLiteral("|>|^|<"));
    else if (Row == 3)
        vsfUserlist->setComboList(QStringLiteral("| |Sort|Total"));
    else
        vsfUserlist->setComboList(QString());
}

void UserListsPanel::vsfUserlist_AfterEdit(int Row, int Col)
{
    // A heading, an alignment or a process typed is a change of the design,
    // as a column added is: offered before another design takes its place.
    if (vsfUserlist->TextMatrix(Row, Col) != editedWas_)
        mark_unsaved();
    // An emptied heading is taken as a wish to remove the column. If the user declines, the column
    // stays with an empty heading. Other rows may be empty without a question.
    if (Row != 1 || Col < 1 || !vsfUserlist->TextMatrix(Row, Col).isEmpty())
        return;
    if (ui::MsgBox(QStringLiteral("Delete this column?"), ui::vbYesNo) == ui::vbYes)
        remove_column(Col);
}

ListDesign UserListsPanel::design() const
{
    ListDesign listDesign;
    for (int i = 0; i < 4; ++i)
        if (optListtype[size_t(i)]->isChecked())
            listDesign.type = i;
    listDesign.landscape = !optPformat[0]->isChecked();
    const ui::FlexGrid* g = vsfUserlist;
    // Column n takes its stored record from place n - 1. After loading three columns and adding
    // one, column 4 lies beyond the three records and goes out with none.
    for (int n = 1; n < g->Cols(); ++n)
        listDesign.columns.push_back({g->TextMatrix(1, n), g->TextMatrix(2, n), g->TextMatrix(3, n), g->TextMatrix(4, n),
                                      g->ColWidth(n),
                                      size_t(n) <= storedRecords_.size() ? storedRecords_[size_t(n - 1)] : std::nullopt});
    // These two are not shown or edited on the page; they pass from read_list_design() back to
    // write_list_design() as they were read.
    listDesign.storedHead = storedHead_;
    listDesign.storedTail = storedTail_;
    return listDesign;
}

void UserListsPanel::cmdListstart_Click()
{
    if (!offer_to_save())
        return;
    // With no chosen entry, the next save looks for a row by its title and does not write into the
    // list that was shown before.
    chosen_ = QPersistentModelIndex();
    setup_vsfuserlist();
    txtListname->clear();
    // Dropping the selection would otherwise signal lstUserlists_Click(), which has nothing to
    // load here.
    const QSignalBlocker quiet(lstUserlists);
    lstUserlists->clearSelection();
    lstUserlists->setCurrentItem(nullptr);
}

// ================================================================ saved lists

void UserListsPanel::cmdListsave_Click() { save_list(); }

bool UserListsPanel::save_list()
{
    // Declared outside the guard, so it tells whether the row was written even if a later step
    // fails. It stays false for a missing name, an empty design, a refused replacement or a failed
    // write.
    bool written = false;
    errors::guard(lists::kPrintsModule, "cmdListsave_Click", [&] {
        // A name of blanks alone would be stored as no name at all.
        if (txtListname->text().trimmed().isEmpty()) {
            ui::MsgBox(QStringLiteral("Please give your list a name"));
            return;
        }
        if (vsfUserlist->Cols() <= 1) {
            ui::MsgBox(QStringLiteral("You have not yet specified any columns for your list"));
            return;
        }
        const QString details = write_list_design(design());
        // The title is cut to length and then trimmed, and this form is used for the comparison,
        // the search and the new row alike, so that they agree with each other.
        const QString stored = text::left(txtListname->text(), kListNameLength).trimmed();
        const QString select = QStringLiteral("Select * from [User lists] where [Title] = ?");
        DbJob job(QStringLiteral("Saving list"));
        QListWidgetItem* added = nullptr;
        {
            // The list shown is stored into its own row while its name is
            // its own title (another list may hold that title in other
            // capitals); under another name, into the list of that name.
            std::unique_ptr<db::Recordset> rs;
            if (chosen_.isValid()) {
                rs = job->openRecordset(QStringLiteral("Select * from [User lists] where [Id] = ?"),
                                        {db::Value(chosen_.data(Qt::UserRole).toLongLong())});
                // The own row is also given up when it no longer exists; the search by title below
                // then decides between adding and replacing.
                if (rs->eof() || rs->field(1).text() != stored)
                    rs.reset();
            }
            if (!rs)
                rs = job->openRecordset(select, {stored});
            if (rs->eof()) {
                recordset_action(*rs, rsAdd);
                rs->set(1, stored);
                rs->set(2, details);
                recordset_action(*rs, rsUpdate);
                written = true;
                // The new entry has no key yet, so nothing may load it at this point.
                const QSignalBlocker quiet(lstUserlists);
                added = ui::add_in_text_order(lstUserlists, stored);
            } else if (ui::MsgBox(QStringLiteral("You already have a list of this name?\rReplace it?"), ui::vbYesNo) ==
                       ui::vbYes) {
                recordset_action(*rs, rsEdit);
                rs->set(2, details);
                recordset_action(*rs, rsUpdate);
                written = true;
            }
        }
        // The design holds nothing unsaved now: loading it back asks nothing.
        ui::set_back_colour(cmdListsave, ui::kButtonFace);
        // A new row gets its key from the database, so it is read back by title. This must come
        // before the entry is made current, because load_chosen_list() finds the design by that
        // key.
        if (added) {
            auto rs = job->openRecordset(select, {stored});
            if (!rs->eof())
                added->setData(Qt::UserRole, qint64(rs->field(0).longOr(0)));
            lstUserlists->setCurrentItem(added);   // loads it back
        }
    });
    return written;
}

// The colour of the button is the state itself, with no separate flag. Code that recolours
// cmdListsave therefore also changes the answer given here.
bool UserListsPanel::unsaved() const { return ui::back_colour(cmdListsave) == ui::kLightRed; }

void UserListsPanel::mark_unsaved() { ui::set_back_colour(cmdListsave, ui::kLightRed); }

// True means the caller may go on and replace the design. A save counts when the row was written
// and the mark is gone; giving up the changes just clears the mark. On false the caller has to
// leave the design and its selections as they were.
bool UserListsPanel::offer_to_save()
{
    if (!unsaved())
        return true;
    // Kept, the design stays shown, as a save that did not happen leaves it.
    return ui::offer_to_save(
        QStringLiteral("Save changes to the list?"), [this] { return save_list() && !unsaved(); },
        [this] { ui::set_back_colour(cmdListsave, ui::kButtonFace); }, ui::vbQuestion);
}

bool UserListsPanel::settle_unsaved() { return offer_to_save(); }

void UserListsPanel::lstUserlists_Click()
{
    bCsvexport = false;
    QListWidgetItem* clicked = lstUserlists->currentItem();
    // A save during the offer may insert a new entry and shift the rows. The persistent index
    // follows: with row 3 clicked and the new entry sorted in at row 1, it points to row 4.
    const QPersistentModelIndex wanted(clicked ? lstUserlists->model()->index(lstUserlists->row(clicked), 0) : QModelIndex());
    // Noted before the offer, which clears the mark when it succeeds. The save of a new list also
    // runs this method once more from inside, through the change of selection.
    const bool offered = unsaved();
    if (!offer_to_save()) {
        // The design stays, and so does the choice of the list it came from.
        const QSignalBlocker quiet(lstUserlists);
        lstUserlists->clearSelection();
        if (chosen_.isValid())
            lstUserlists->setCurrentIndex(chosen_);
        else
            lstUserlists->setCurrentItem(nullptr);
        return;
    }
    if (offered) {
        // A save of a new list chose its own entry: the one clicked is loaded.
        const QSignalBlocker quiet(lstUserlists);
        if (wanted.isValid())
            lstUserlists->setCurrentIndex(wanted);
    }
    QListWidgetItem* item = lstUserlists->currentItem();
    // Records which entry the design on screen comes from. save_list() writes into that row, and a
    // later refused offer returns to it.
    chosen_ = item && item->isSelected() ? QPersistentModelIndex(lstUserlists->model()->index(lstUserlists->row(item), 0))
                                       : QPersistentModelIndex();
    load_chosen_list();
}

bool UserListsPanel::load_chosen_list()
{
    // With nothing selected the design on screen stands as it is, and the result is true so that a
    // run can go on with it. False comes from a failed read alone.
    QListWidgetItem* item = lstUserlists->currentItem();
    if (!item || !item->isSelected())
        return true;
    return errors::guard(lists::kPrintsModule, "lstUserlists_Click", [&] {
        DbJob job(QStringLiteral("Load user lists"));
        auto rs = job->openRecordset(QStringLiteral("Select * from [User lists] where [Id] = ?"),
                                     {db::Value(item->data(Qt::UserRole).toLongLong())});
        if (!rs->eof()) {
            const ListDesign listDesign = read_list_design(rs->field(2).text());
            {
                const QSignalBlocker quiet(optListtype[size_t(listDesign.type)]);
                optListtype[size_t(listDesign.type)]->setChecked(true);
            }
            // This empties the grid, the name and the stored records, so it has to come before
            // they are filled. After it the grid has one column, and the loop widens it by one for
            // each column read.
            choose_type(listDesign.type);
            (listDesign.landscape ? optPformat[1] : optPformat[0])->setChecked(true);
            txtListname->setText(item->text());
            ui::FlexGrid* g = vsfUserlist;
            int n = 0;
            for (const ListColumn& c : listDesign.columns) {
                ++n;
                g->setCols(n + 1);
                g->setTextMatrix(0, n, QString::number(n));
                g->setTextMatrix(1, n, c.heading);
                g->setTextMatrix(2, n, c.alignment);
                g->setTextMatrix(3, n, c.process);
                g->setTextMatrix(4, n, c.code);
                // Shows the column as it is to be printed. An alignment text other than these
                // three leaves the grid's own setting.
                if (c.alignment == u">")
                    g->setColAlignment(n, ui::FlexGrid::flexAlignRightCenter);
                else if (c.alignment == u"^")
                    g->setColAlignment(n, ui::FlexGrid::flexAlignCenterCenter);
                else if (c.alignment == u"<")
                    g->setColAlignment(n, ui::FlexGrid::flexAlignLeftCenter);
                // A negative stored width is raised to 0.
                g->setColWidth(n, std::max(c.width, 0));
                // Added in the order of the columns, which keeps entry n - 1 with column n.
                storedRecords_.push_back(c.stored);
            }
            storedHead_ = listDesign.storedHead;
            storedTail_ = listDesign.storedTail;
        }
        // No cell is current after a load, so a cell must be picked before vsfUserlist_Click()
        // opens one.
        vsfUserlist->setRow(-1);
        vsfUserlist->setCol(-1);
    });
}

void UserListsPanel::cmdListdelete_Click()
{
    errors::guard(lists::kPrintsModule, "cmdListdelete_Click", [&] {
        const QString name = txtListname->text();
        if (name.isEmpty()) {
            ui::MsgBox(QStringLiteral("No list selected"));
            return;
        }
        // The list to delete is named by the text box, not by the selection, and the match is
        // exact, capitals included. A name that is not in the list ends the method without a
        // message.
        QListWidgetItem* found = nullptr;
        for (int i = 0; i < lstUserlists->count() && !found; ++i)
            if (lstUserlists->item(i)->text() == name)
                found = lstUserlists->item(i);
        if (!found)
            return;
        if (ui::MsgBox(QStringLiteral("Are you sure that you wish to delete the list : ") + name + u'?', ui::vbYesNo) !=
            ui::vbYes)
            return;
        {
            // The list of the entry found, by its key: another list whose
            // title differs only in capitals is not this one.
            DbJob job(QStringLiteral("Kill a list"));
            job->execute(QStringLiteral("Delete from [User lists] where [Id] = ?"),
                         {db::Value(found->data(Qt::UserRole).toLongLong())});
        }
        {
            // The entry goes after its row, so a failed delete leaves it in the list. The block is
            // needed because removing the current entry moves the selection, which would load
            // another list.
            const QSignalBlocker quiet(lstUserlists);
            delete found;
        }
        txtListname->clear();
        setup_vsfuserlist();
    });
}

// ================================================================ running

void UserListsPanel::set_running(bool running)
{
    // The run lets events through while it works, so both button handlers test this flag and
    // return, which keeps a second run from starting inside the first.
    running_ = running;
    // The window takes no clicks while the list runs, and none made
    // meanwhile act afterwards.
    if (running)
        busy_ = std::make_unique<ui::Busy>(&w_);
    // There may be no main window, and then just this window is held. Otherwise its buttons are
    // switched off for the run and on again after it.
    if (frmCVMain* main = frmCVMain::instance())
        for (QPushButton* b : {main->cmdStudents, main->cmdUsers, main->cmdConfig, main->cmdPrints, main->cmdUtilities,
                               main->Command2, main->cmdProgress, main->cmdExit})
            if (b)
                b->setEnabled(!running);
    // Released last, when the buttons are back on.
    if (!running)
        busy_.reset();
}

void UserListsPanel::cmdExport_Click()
{
    if (running_)
        return;
    ui::FileDialog fd;
    fd.filter = QStringLiteral("*.csv");
    // Cancelled: nothing is written and nothing composed.
    if (!fd.showSave() || fd.fileName.isEmpty())
        return;
    const QString file = export_file_name(fd.fileName);
    // The year database, the template or another file the program works
    // from is never replaced by a list.
    if (store::refuse_program_file(file))
        return;
    // The file and the flag are handed to cmdGenerateUserlists_Click() through these shared
    // variables; it copies the flag and clears it at once.
    sCsvfile = file;
    bCsvexport = true;
    cmdGenerateUserlists_Click();
}

void UserListsPanel::cmdGenerateUserlists_Click()
{
    if (running_)
        return;
    const bool keep = bCsvexport;
    // An export's flag ends with its run.
    bCsvexport = false;
    // The chosen saved list is read again as stored; one that cannot be
    // read has been reported, and nothing runs or is written.
    if (!load_chosen_list())
        return;
    // State 1 is one in which the new-page event repeats a table head. An emptied head keeps the
    // one of an earlier list off the first pages.
    w_.sTablehead.clear();
    w_.iListstate = 1;
    if (txtListname->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("The list does not have a name"));
        return;
    }
    if (vsfUserlist->Cols() <= 1) {
        ui::MsgBox(QStringLiteral("No columns have been specified"));
        return;
    }
    // Noted before the preview page is shown, so that a failed run can return to it.
    const int shown = w_.current_page();
    w_.show_page(6);
    start_report(w_);

    // Gathered after the chosen list was read again, so the run uses the design as that read left
    // it.
    const ListDesign listDesign = design();
    UserListRun run;
    run.name = txtListname->text();
    run.type = listDesign.type;
    run.landscape = listDesign.landscape;
    run.columns = listDesign.columns;
    run.previousYears = optYears[1]->isChecked();
    run.currentEmployers = optEmps[1]->isChecked();
    run.yearText = current_year();
    run.year = int(std::lround(val(run.yearText)));
    // An empty path means that no file is wanted. A name left in sCsvfile by an earlier export is
    // not used without the flag.
    run.csvPath = keep ? sCsvfile : QString();
    // Lets painting and timers go on during a long run while keyboard and mouse input is held
    // back.
    run.yield = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };

    const bool done = errors::guard(lists::kPrintsModule, "cmdGenerateUserlists_Click", [&] {
        // The window is held once the run has the year database, and given
        // back before any report of the run.
        DbJob job(QStringLiteral("User list"));
        // Gives the window back when the run throws as well as when it ends. Being declared after
        // the job, it is destroyed before it, so the window is free again before the job ends.
        struct Running {
            UserListsPanel& panel;
            explicit Running(UserListsPanel& p) : panel(p) { panel.set_running(true); }
            ~Running() { panel.set_running(false); }
        } running(*this);
        run_user_list(w_, run);
    });
    if (!done) {
        // The run may have failed before or after it started the document; a started one is ended
        // before the page is left.
        if (w_.vsp1.isStarted())
            w_.vsp1.EndDoc();
        // Told already: the window goes back to the page it showed, not to
        // a preview of a list that was never made.
        w_.show_page(shown);
        return;
    }
    // Reached after a run without an error, when the window already takes clicks again. A csv name
    // brings the offer to open the file; any other name is just reported as saved.
    if (!run.csvPath.isEmpty()) {
        if (is_csv_name(run.csvPath)) {
            if (ui::MsgBox(QStringLiteral("The file : ") + run.csvPath +
                               QStringLiteral(" has been saved\rDo you wish to proceed to Excell?\rIn any case the "
                                              "file is available for use with e.g. Microsoft Word"),
                           ui::vbYesNo) == ui::vbYes)
                shell::open_with_shell(run.csvPath);
        } else {
            ui::MsgBox(QStringLiteral("The file : ") + run.csvPath + QStringLiteral(" has been saved"));
        }
    }
}

void register_user_lists_panel()
{
    register_prints_panel(8, [](frmCVPrints& w) -> PrintsPanel* { return new UserListsPanel(w); });
}

}  // namespace lists
