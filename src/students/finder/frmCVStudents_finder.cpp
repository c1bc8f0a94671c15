// The slide-out student list panel at the window's left edge (the year's
// own students or the school system's, year filters, type-ahead, Back and
// Next), the search panel, the adding of one school-system student and the
// class import.
#include "students/frmCVStudents.h"

#include "imports/classroom.h"
#include "imports/export_file.h"
#include "imports/frmCVUtilities.h"
#include "platform/text/collation.h"
#include "platform/ui/focus.h"
#include "platform/ui/listclick.h"
#include "platform/ui/busy.h"
#include "platform/ui/ui.h"
#include "students/finder/classroom_student.h"
#include "students/finder/frmCMCLasses.h"
#include "students/frmCVStudents_parts.h"
#include "students/finder/frmKelpKamar.h"
#include "students/finder/school_classes.h"
#include "students/finder/school_list.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <optional>

using namespace basCV;
using namespace students_window;

namespace {

constexpr std::uint32_t kGreen = 0x00FF00;
constexpr int kShownRow = 240;   // twips

// The window's keys before the control that has the focus sees them, and
// the type-ahead box's keys.
class FinderEvents : public QObject {
public:
    explicit FinderEvents(frmCVStudents* w) : QObject(w), w_(w) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::ShortcutOverride:
            // Alt+S belongs to the window's own key handling, not to a
            // shortcut of one of its controls.
            if (inside(watched) && is_alt_s(static_cast<QKeyEvent*>(e))) {
                e->accept();
                return true;
            }
            return false;
        case QEvent::KeyPress:
            return inside(watched) && key_press(watched, static_cast<QKeyEvent*>(e));
        case QEvent::KeyRelease:
            if (watched == w_->txtSearch) {
                auto* k = static_cast<QKeyEvent*>(e);
                run("txtSearch_KeyUp", [&] { w_->txtSearch_KeyUp(key_code(k), shift_state(k)); });
            }
            return false;
        default:
            return false;
        }
    }

private:
    static int shift_state(const QKeyEvent* k)
    {
        const Qt::KeyboardModifiers m = k->modifiers();
        return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
    }
    static int key_code(const QKeyEvent* k)
    {
        switch (k->key()) {
        case Qt::Key_Backspace: return 8;
        case Qt::Key_Return:
        case Qt::Key_Enter: return 13;
        default: return k->key() < 0x100 ? QChar(k->key()).toUpper().unicode() : 0;
        }
    }
    static bool is_alt_s(const QKeyEvent* k) { return shift_state(k) == 4 && key_code(k) == 83; }

    bool inside(QObject* o) const
    {
        auto* widget = qobject_cast<QWidget*>(o);
        return widget && (widget == w_ || w_->isAncestorOf(widget));
    }

    bool key_press(QObject* watched, QKeyEvent* k)
    {
        // A key goes first to the control with the focus; refused there it
        // travels on to the parents, and is not handled again.
        if (watched != QApplication::focusWidget() && !(QApplication::focusWidget() == nullptr && watched == w_))
            return false;
        if (watched == w_->txtSearch) {
            bool used = false;
            run("txtSearch_KeyDown", [&] { used = w_->txtSearch_KeyDown(key_code(k), shift_state(k)); });
            if (used)
                return true;
        }
        const int pressed = key_code(k);
        int code = pressed;
        if (pressed != 0) {
            run("Form_KeyDown", [&] { w_->Form_KeyDown(code, shift_state(k)); });
            if (code == 0)
                return true;
        }
        const QString text = k->text();
        if (text.size() == 1) {
            int ascii = text.at(0).unicode();
            run("Form_KeyPress", [&] { w_->Form_KeyPress(ascii); });
            if (ascii == 0)
                return true;
        }
        return false;
    }

    frmCVStudents* w_;
};

// Pins a control's button, window and field colours to the program's own
// for its kind, so that a colour given to the panel it lies on does not
// reach it.
void keep_own_colours(QWidget* w)
{
    const QPalette own = QApplication::palette(w);
    QPalette p = w->palette();
    for (const QPalette::ColorRole role : {QPalette::Button, QPalette::Window, QPalette::Base})
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            p.setColor(group, role, own.color(group, role));
    w->setPalette(p);
}

// The one text order of the program, for a sorted list box.
int sorted_position(const QListWidget* list, const QString& text)
{
    int at = 0;
    while (at < list->count() && text::compare(list->item(at)->text(), text) <= 0)
        ++at;
    return at;
}

}  // namespace

// ================================================================ building

void frmCVStudents::build_list_panel()
{
    // Closed at first: only the handle shows.
    Picture2 = ui::placed_px(new QWidget(this), QStringLiteral("Picture2"), 0, 0, 20, 580);
    Picture2->setAutoFillBackground(true);
    ui::set_back_colour(Picture2, ui::kButtonFace);
    lblKids = ui::placed(new QLabel(QStringLiteral("Students :"), Picture2), QStringLiteral("lblKids"), 420, 150, 1560, 240);
    Label2 = ui::placed(new QLabel(QStringLiteral("Look for :"), Picture2), QStringLiteral("Label2"), 2760, 180, 765, 240);
    txtSearch = ui::placed(new QLineEdit(Picture2), QStringLiteral("txtSearch"), 3600, 150, 930, 315);
    cmdWhich[0] = ui::placed(new QPushButton(QStringLiteral("From Corvale"), Picture2), QStringLiteral("cmdWhich_0"), 360,
                           555, 1290, 375);
    // A little wider than its neighbour, so that "From Kamar/Edge" fits at
    // the program's font.
    cmdWhich[1] = ui::placed(new QPushButton(QStringLiteral("From MUSAC"), Picture2), QStringLiteral("cmdWhich_1"), 1710,
                           555, 1365, 375);
    cmdClass = ui::placed(new QPushButton(QStringLiteral("By class"), Picture2), QStringLiteral("cmdClass"), 3150, 540, 1365,
                        390);
    vsfpickkids = ui::placed(new ui::FlexGrid(Picture2), QStringLiteral("vsfpickkids"), 240, 1065, 4275, 7215);
    cmdLoad = ui::placed(new QPushButton(QStringLiteral("Loading"), Picture2), QStringLiteral("cmdLoad"), 810, 4815, 3000,
                       465);
    cmdLoad->setAutoFillBackground(true);
    ui::set_back_colour(cmdLoad, 0xC0FFC0);
    cmdLoad->setFocusPolicy(Qt::NoFocus);
    cmdLoad->hide();
    const char* const years[] = {"Year 9", "10", "11", "12", "13", "All years"};
    const int lefts[] = {360, 1260, 1860, 2445, 3090, 3720};
    const int widths[] = {840, 480, 480, 480, 495, 1200};
    for (int i = 0; i < 6; ++i) {
        chkYears[size_t(i)] = ui::placed(new QCheckBox(QString::fromLatin1(years[i]), Picture2), element("chkYears", i),
                                       lefts[i], 8280, widths[i], 270);
        chkYears[size_t(i)]->setLayoutDirection(Qt::RightToLeft);
    }
    // The panel's colour tells where the list comes from; its controls keep
    // their own colours over it.
    for (QWidget* control : std::initializer_list<QWidget*>{txtSearch, cmdWhich[0], cmdWhich[1], cmdClass, vsfpickkids})
        keep_own_colours(control);
    for (QCheckBox* box : chkYears)
        keep_own_colours(box);
    Picture1 = new HandleStrip(
        Picture2, QStringLiteral("Students  \u25B8"), 0xFFFF80, [this] { run("Picture1_Click", [&] { Picture1_Click(); }); },
        [this] { run("Picture1_MouseMove", [&] { Picture1_MouseMove(); }); });
    ui::placed(Picture1, QStringLiteral("Picture1"), 0, 0, 300, 8700);

    build_search_panel();
    wire_finder();
}

void frmCVStudents::build_search_panel()
{
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setAutoFillBackground(true);
    picSearch = ui::placed(frame, QStringLiteral("picSearch"), 0, 0, 3360, 5775);
    Label12[0] = ui::placed(new QLabel(QStringLiteral("Family name"), picSearch), QStringLiteral("Label12_0"), 300, 315,
                          1380, 285);
    txtSought[0] = ui::placed(new QLineEdit(picSearch), QStringLiteral("txtSought_0"), 1560, 255, 1500, 330);
    Label12[3] = ui::placed(new QLabel(QStringLiteral("TEC Number"), picSearch), QStringLiteral("Label12_3"), 285, 735,
                          1380, 285);
    txtSought[1] = ui::placed(new QLineEdit(picSearch), QStringLiteral("txtSought_1"), 1560, 720, 1500, 330);
    lstSought = ui::placed(new QListWidget(picSearch), QStringLiteral("lstSought"), 240, 1245, 2835, 3765);
    cmdCancel = ui::placed(new QPushButton(QStringLiteral("Close"), picSearch), QStringLiteral("cmdCancel"), 1710, 5160,
                         1380, 375);
    cmdCancel->setAutoDefault(false);
    picSearch->hide();
}

void frmCVStudents::wire_finder()
{
    dToday = [] { return QDate::currentDate(); };
    auto* events = new FinderEvents(this);
    qApp->installEventFilter(events);
    ui::on_resize(Picture2, [this] { run("Picture2_Resize", [&] { Picture2_Resize(); }); });

    for (int i = 0; i < 2; ++i) {
        connect(cmdWhich[size_t(i)], &QPushButton::clicked, this, [this, i] { run("cmdWhich_Click", [&] { cmdWhich_Click(i); }); });
        connect(Command2[size_t(i)], &QPushButton::clicked, this, [this, i] { run("Command2_Click", [&] { Command2_Click(i); }); });
        connect(txtSought[size_t(i)], &QLineEdit::textChanged, this,
                [this, i] { run("txtSought_Change", [&] { txtSought_Change(i); }); });
    }
    // A tick changed by code raises the box's click as a tick by the user does.
    for (int i = 0; i < 6; ++i)
        connect(chkYears[size_t(i)], &QCheckBox::toggled, this, [this, i] { run("chkYears_Click", [&] { chkYears_Click(i); }); });
    connect(cmdClass, &QPushButton::clicked, this, [this] { run("cmdClass_Click", [&] { cmdClass_Click(); }); });
    connect(cmdSearch, &QPushButton::clicked, this, [this] { run("cmdSearch_Click", [&] { cmdSearch_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { run("cmdCancel_Click", [&] { cmdCancel_Click(); }); });
    ui::on_list_click(lstSought, [this] { run("lstSought_Click", [&] { lstSought_Click(); }); });
}

// ================================================================ the panel

void frmCVStudents::Picture1_Click()
{
    if (!bListopen) {
        Picture2->resize(2 * vsfpickkids->x() + vsfpickkids->width() + 60, Picture2->height());
        bListopen = -1;
        Picture2->raise();
    } else {
        Picture2->resize(Picture1->width(), Picture2->height());
        bListopen = 0;
    }
    Picture1->move(Picture2->width() - Picture1->width(), 0);
}

void frmCVStudents::Picture1_MouseMove()
{
    if (!bListopen && bMouseover)
        Picture1_Click();
}

void frmCVStudents::Picture2_Resize()
{
    for (QCheckBox* box : chkYears)
        box->move(box->x(), Picture2->height() - box->height() - 10);
}

bool frmCVStudents::classroom_linked()
{
    return !sCMPath.isEmpty() && sCMPath != QLatin1String("Not using CM") && sCMPath != QLatin1String("Neither");
}

bool frmCVStudents::school_system_linked() { return bExportlink == -1 || classroom_linked(); }

void frmCVStudents::show_school_system_buttons()
{
    cmdWhich[0]->setText(QStringLiteral("From Corvale"));
    if (bExportlink) {
        cmdWhich[1]->setText(QStringLiteral("From Kamar/Edge"));
        cmdClass->setVisible(true);
    } else {
        cmdClass->setVisible(!sCMPath.isEmpty() && sCMPath != QLatin1String("Not using CM"));
    }
}

void frmCVStudents::cmdWhich_Click(int Index)
{
    if (Index == 0) {
        load_existing_students();
    } else {
        // Without a school system the list keeps the year's own students, so
        // that none of them is ever taken for a school-system student.
        if (!school_system_linked()) {
            ui::MsgBox(QStringLiteral("No school student management system is linked (see Configuration)"));
            txtSearch->setFocus();
            return;
        }
        run("load_possible_kids", [&] { load_possible_kids(); });
        bPossiblekids = -1;
        ui::set_back_colour(Picture2, kGreen);
    }
    txtSearch->setFocus();
}

void frmCVStudents::chkYears_Click(int Index)
{
    const int last = vsfpickkids->Rows() - 1;
    if (Index == 5) {
        if (chkYears[5]->isChecked()) {
            for (int i = 0; i < 5; ++i)
                chkYears[size_t(i)]->setChecked(true);
            for (int r = 1; r <= last; ++r)
                vsfpickkids->setRowHeight(r, kShownRow);
        }
    } else {
        static const char* const years[] = {"9", "10", "11", "12", "13"};
        for (int r = 1; r <= last; ++r) {
            const QString year = basCV::year_level(vsfpickkids->TextMatrix(r, 3));
            bool shown = false;
            for (int i = 0; i < 5; ++i)
                if (year == QLatin1String(years[i]))
                    shown = chkYears[size_t(i)]->isChecked();
            vsfpickkids->setRowHeight(r, shown ? kShownRow : 0);
        }
    }
    count_kids();
}

bool frmCVStudents::txtSearch_KeyDown(int KeyCode, int /*Shift*/)
{
    if (KeyCode != 8 || txtSearch->text().isEmpty())
        return false;
    // Backspace takes the last character wherever the caret stands.
    QString text = txtSearch->text();
    text.chop(1);
    txtSearch->setText(text);
    return true;
}

void frmCVStudents::txtSearch_KeyUp(int /*KeyCode*/, int /*Shift*/)
{
    const QString typed = txtSearch->text();
    const int rows = vsfpickkids->Rows();
    for (int r = 1; r < rows; ++r) {
        // Hidden rows are looked at too; letters match as the list's order
        // reads them, case and macrons aside.
        if (!text::begins_with(vsfpickkids->TextMatrix(r, 1), typed))
            continue;
        if (rows > 20)
            vsfpickkids->setTopRow(r > 3 ? r - 3 : r);
        if (vsfpickkids->Col() < 1)
            vsfpickkids->setCol(1);
        vsfpickkids->setRow(r);
        break;
    }
    txtSearch->end(false);
}

void frmCVStudents::Command2_Click(int Index)
{
    if (bPossiblekids) {
        ui::MsgBox(QStringLiteral("The display on the left is current listing students from your school database "
                                  "rather than from the Corvale database"));
        return;
    }
    if (!settle_unsaved())
        return;
    const int row = std::max(vsfpickkids->Row(), 0);
    int to = row;
    if (Index == 0 && row > 1)
        to = row - 1;
    else if (Index == 1 && row < vsfpickkids->Rows() - 1)
        to = row + 1;
    if (to == row)
        return;
    if (vsfpickkids->Col() < 1)
        vsfpickkids->setCol(1);
    const int was = vsfpickkids->Row();
    const std::int64_t wasStudent = lCurrstudent;
    vsfpickkids->setRow(to);
    lCurrstudent = basCV::key(vsfpickkids->TextMatrix(to, 0));
    // A student that could not be read leaves the list where it stood, so
    // that the same press steps to her once the year file is back.
    if (!display_student(lCurrstudent)) {
        vsfpickkids->setRow(was);
        lCurrstudent = wasStudent;
    }
}

// ================================================================ the school system's list

void frmCVStudents::load_possible_kids()
{
    ui::hourglass(true);
    cmdLoad->setText(QStringLiteral("Loading"));
    cmdLoad->show();
    cmdLoad->raise();
    // Whatever happens, the banner goes and the rows are counted.
    struct Done {
        frmCVStudents* w;
        ~Done()
        {
            ui::hourglass(false);
            w->cmdLoad->hide();
            w->cmdLoad->setText(QStringLiteral("Loading"));
            w->count_kids();
        }
    } done{this};

    // The heading row alone, in the layout's columns.
    const auto lay_out = [&](const std::vector<students::ListColumn>& layout) {
        vsfpickkids->setRow(0);
        vsfpickkids->setRows(1);
        vsfpickkids->Clear();
        vsfpickkids->setCols(int(layout.size()));
        for (int c = 0; c < int(layout.size()); ++c) {
            vsfpickkids->setTextMatrix(0, c, layout[size_t(c)].caption);
            vsfpickkids->setColWidth(c, layout[size_t(c)].width);
        }
    };

    if (!classroom_linked() || bExportlink != 0) {
        if (bExportlink != -1 || bPossibleloaded)
            return;
        cmdLoad->setText(QStringLiteral("Loading ..."));
        cmdLoad->repaint();
        bPossibleloaded = -1;
        lay_out(students::export_list_layout());
        if (!imports::export_file_exists()) {
            ui::MsgBox(imports::missing_export_file_message());
        } else {
            const std::vector<QStringList> rows = students::export_list_rows(
                imports::read_export_file(imports::export_file_path()), sSchoolname);
            vsfpickkids->setRows(int(rows.size()) + 1);
            for (int r = 0; r < int(rows.size()); ++r)
                for (int c = 0; c < students::kExportListColumns; ++c)
                    if (!rows[size_t(r)][c].isEmpty())
                        vsfpickkids->setTextMatrix(r + 1, c, rows[size_t(r)][c]);
        }
        vsfpickkids->setCol(1);
        return;
    }

    if (bPossibleloaded)
        return;
    bPossibleloaded = -1;
    lay_out(students::classroom_list_layout());
    cmdLoad->repaint();
    std::vector<students::ClassroomListed> listed;
    {
        imports::ClassroomManager cm(sCMPath, students::classroom_list_tables());
        listed = students::classroom_list(cm);
    }
    vsfpickkids->setRows(int(listed.size()) + 1);
    // The list is seen filling: from row 32 on it keeps its newest rows in
    // view, repainted now and then.
    QElapsedTimer shown;
    shown.start();
    for (int i = 0; i < int(listed.size()); ++i) {
        const int r = i + 1;
        const students::ClassroomListed& s = listed[size_t(i)];
        vsfpickkids->setTextMatrix(r, 0, s.row);
        vsfpickkids->setTextMatrix(r, 1, s.familyName);
        vsfpickkids->setTextMatrix(r, 2, s.firstNames);
        vsfpickkids->setTextMatrix(r, 3, s.yearLevel);
        if (r >= 32 && shown.elapsed() >= 100) {
            vsfpickkids->setTopRow(r - 30);
            vsfpickkids->repaint();
            shown.restart();
        }
    }
    // In the order the grid's sort on the family name gives.
    vsfpickkids->setCol(1);
    if (vsfpickkids->Rows() > 1)
        vsfpickkids->setTopRow(1);
}

// ================================================================ adding one student

void frmCVStudents::load_external_student(int iRow)
{
    const auto cell = [&](int c) { return vsfpickkids->TextMatrix(iRow, c); };
    // Everything read is read before the form changes: a file that cannot
    // be read (the school system's, or the year file for the form's
    // defaults) leaves the student shown as she was, and the current one.
    std::optional<students::ClassroomStudent> classroom;
    if (!bExportlink) {
        imports::ClassroomManager cm(sCMPath, students::classroom_student_tables());
        classroom = students::read_classroom_student(cm, imports::leading_number(cell(0)), false);
    }
    bLoadingstudent = -1;
    try {
        clear_student();
    } catch (...) {
        bLoadingstudent = 0;
        throw;
    }
    bLoadingstudent = 0;
    lCurrstudent = 0;

    const auto set_combo = [](QComboBox* box, const QString& text) {
        box->setCurrentIndex(-1);
        box->setEditText(text);
    };

    if (bExportlink) {
        txtName->setText(cell(1));
        txtFirstnames->setText(cell(2));
        txtPreferred->setText(cell(6));
        txtYear->setText(cell(3));
        txtNSN->setText(cell(9));
        txtAddress1->setText(cell(10));
        txtAddress2->setText(cell(11));
        txtAddress3->setText(cell(12));
        txtAddress4->setText(cell(13));
        txtPostcode->setText(cell(14));
        txtHomephone->setText(cell(15));
        txtRelat[3]->setText(cell(15));
        txtEmail->setText(cell(17));
        // A student the file gives no gender keeps the one a new student
        // begins with, as a Classroom Manager student without one does.
        if (!cell(4).isEmpty())
            optGender[cell(4) == QLatin1String("Male") ? 0 : 1]->setChecked(true);
        set_combo(cmbEthnicity, cell(5));
        txtDoB->setText(cell(16).isEmpty() ? QString() : imports::date_text(cell(16)));
        txtRelat[0]->setText(cell(18));
        txtRelat[7]->setText(cell(19));
        txtRelat[8]->setText(cell(8));
        lblID->setText(cell(0));
    } else {
        txtName->setText(cell(1));
        txtFirstnames->setText(cell(2));
        txtYear->setText(cell(3));
        lblID->setText(cell(0));

        const students::ClassroomStudent& s = *classroom;
        if (s.genderEthnicity) {
            optGender[students::classroom_male(s.genderEthnicity->first) ? 0 : 1]->setChecked(true);
            set_combo(cmbEthnicity, s.genderEthnicity->second);
        }
        const auto put = [](QLineEdit* box, const std::optional<QString>& value) {
            if (value)
                box->setText(*value);
        };
        put(txtNSN, s.nsn);
        put(txtPreferred, s.preferred);
        const std::array<QLineEdit*, 5> address{txtAddress1, txtAddress2, txtAddress3, txtAddress4, txtAddress5};
        for (int i = 0; i < 5; ++i)
            put(address[size_t(i)], s.address[size_t(i)]);
        put(txtHomephone, s.homePhone);
        put(txtCellphone, s.cellPhone);
        put(txtEmail, s.email);
        put(txtPostcode, s.postcode);
        put(txtDoB, s.dob);
        put(txtRelat[8], s.salutation);
        // Contact 1: name, phone, cell phone; contact 2 likewise.
        const int boxes[2][3] = {{0, 1, 2}, {7, 5, 6}};
        for (int c = 0; c < 2; ++c) {
            const students::ClassroomContact& contact = s.contacts[size_t(c)];
            if (contact.caregiver) {
                txtRelat[size_t(boxes[c][0])]->setText(contact.caregiver->name);
                txtRelat[size_t(boxes[c][1])]->setText(contact.caregiver->phone);
                txtRelat[size_t(boxes[c][2])]->setText(contact.caregiver->cell);
            }
            if (contact.relationship)
                set_combo(cmbRelationship[size_t(c)], *contact.relationship);
        }
        if (s.doctor) {
            const students::DoctorFound doctor = students::find_or_add_doctor(year_db(), *s.doctor);
            // The doctor's entry in the list, added when the list lacks it (a
            // new doctor, or one another copy of the program added).
            int entry = cmbDoctors->findData(QVariant::fromValue<qlonglong>(doctor.key));
            if (entry < 0) {
                entry = 0;
                while (entry < cmbDoctors->count() && text::compare(cmbDoctors->itemText(entry), doctor.name) <= 0)
                    ++entry;
                cmbDoctors->insertItem(entry, doctor.name, QVariant::fromValue<qlonglong>(doctor.key));
            }
            cmbDoctors->setCurrentIndex(entry);
            // Chosen as by the user: the doctor's address and phone are
            // shown (the student, not stored yet, gets nothing written).
            run("cmbDoctors_Click", [&] { cmbDoctors_Click(); });
        }
    }
    run("setup_vsfloaned", [&] { setup_vsfloaned(); });
    // Every field filled counts as an edit: the student is not stored yet.
    mark_student_changed();
}

// ================================================================ class import

void frmCVStudents::cmdClass_Click()
{
    if (view_only())
        return;
    if (get_global_default(QStringLiteral("Locals loaded")).isEmpty()) {
        // The buttons named as the utilities window captions them.
        ui::MsgBox(QStringLiteral("Before you can use this routine you must have first") + QLatin1Char('\r') +
                   QStringLiteral("visited 'Utilities' / '%1' and have").arg(imports::school_system_caption()) +
                   QLatin1Char('\r') +
                   QStringLiteral("pressed 'Proceed' under '%1' to update existing data.")
                       .arg(imports::student_details_title()));
        return;
    }
    QString selection;
    // Every export-file link (The Edge's too) chooses from the export file.
    if (bExportlink == -1) {
        frmKelpKamar picker(this);
        picker.exec();
        selection = picker.sClasses;
    } else if (classroom_linked()) {
        frmCMCLasses picker(this);
        picker.exec();
        selection = picker.sSelected;
    }
    QCoreApplication::processEvents();
    if (selection.isEmpty())
        return;
    // An import that could not reach the year file (told once) stored
    // nothing and leaves the list as it stands: reading it again would only
    // meet the file out of reach a second time. Any other failure follows the
    // students stored before it, and the list is read again to show them.
    int failure = 0;
    const bool imported = run("Attach", [&] {
        try {
            Attach(selection);
        } catch (const db::Error& e) {
            failure = e.number();
            throw;
        }
    });
    if (!imported && db::is_out_of_reach(failure))
        return;
    run("load_existing_students", [&] { load_existing_students(); });
}

void frmCVStudents::Attach(const QString& sClasses)
{
    // No click made while the classes are imported acts afterwards.
    ui::Busy busy(this, ui::Busy::KeepEnabled);
    if (!bExportlink) {
        imports::ClassroomManager cm(sCMPath, students::class_import_tables());
        students::attach_from_classroom(year_db(), cm, sClasses, dToday().year());
        return;
    }
    if (sClasses.isEmpty())
        return;
    if (!imports::export_file_exists()) {
        ui::MsgBox(QStringLiteral("You have indicated that you are using KAMAR or PCSchool as your Student Management "
                                  "System but the export file 'tarnwick.csv' cannot be found."));
        return;
    }
    students::attach_from_export(year_db(), imports::read_export_file(imports::export_file_path()), sClasses,
                                 sSchoolname);
}

// ================================================================ search panel

void frmCVStudents::cmdSearch_Click()
{
    picSearch->show();
    picSearch->raise();
    txtSought[0]->clear();
    txtSought[1]->clear();
    txtSought[0]->setFocus();
}

void frmCVStudents::cmdCancel_Click() { picSearch->hide(); }

void frmCVStudents::txtSought_Change(int Index)
{
    const QString sought = txtSought[size_t(Index)]->text();
    lstSought->clear();
    if (sought.isEmpty() || bSearching)
        return;
    bSearching = -1;
    txtSought[size_t(1 - Index)]->clear();
    bSearching = 0;
    // The typed text is the start of the name or number, its letters read
    // as the year database orders them: case and macrons aside ("ngata"
    // finds Ngāta); "*", "?", "#" and "[...]" keep their meaning in the
    // database's patterns ("sm?th" finds Smith and Smyth). A pattern left
    // open ("[a") finds nobody until it is closed.
    const std::optional<text::StartPattern> pattern = text::StartPattern::read(sought);
    if (!pattern)
        return;
    auto rs = year_db().openRecordset(
        QStringLiteral("Select [ID], [Family name], [First names], [TEC number] from [Students]"));
    int hits = 0;
    for (; !rs->eof(); rs->moveNext()) {
        if (!pattern->begins(rs->field(Index == 0 ? 1 : 3).text()))
            continue;
        ++hits;
        const QString name = rs->field(1).text() + QStringLiteral(", ") + rs->field(2).text();
        QString line;
        if (Index == 1)
            line = rs->field(3).text() + QLatin1Char(' ') + name;
        else if (hits < 10)
            line = QString::number(hits) + QLatin1Char(' ') + name;
        else
            line = name;
        auto* item = new QListWidgetItem(line);
        item->setData(Qt::UserRole, QVariant::fromValue(qint64(rs->field(0).longOr(0))));
        lstSought->insertItem(sorted_position(lstSought, line), item);
    }
}

void frmCVStudents::choose_hit(int line)
{
    // The plan and the edits of the student shown are offered for saving
    // first, as the list, Back and Next do; kept, she stays shown and the
    // panel stays for another choice.
    if (!settle_unsaved())
        return;
    const std::int64_t shown = lCurrstudent;
    lCurrstudent = std::int64_t(lstSought->item(line)->data(Qt::UserRole).toLongLong());
    if (!display_student(lCurrstudent)) {
        // Not read (told): the form still shows the student it showed, and
        // the panel stays for the same choice once the year file is back.
        lCurrstudent = shown;
        return;
    }
    // The pick list keeps its current row: Back and Next step from the
    // student picked there, not from the one found.
    picSearch->hide();
}

void frmCVStudents::lstSought_Click()
{
    const int line = lstSought->currentRow();
    if (line >= 0)
        choose_hit(line);
}

void frmCVStudents::Form_KeyDown(int& KeyCode, int Shift)
{
    if (Shift == 4 && KeyCode == 83) {
        cmdSearch_Click();
        KeyCode = 0;
    }
}

void frmCVStudents::Form_KeyPress(int& KeyAscii)
{
    // Only while the search panel has the focus: a digit typed in another
    // field is that field's.
    if (!picSearch->isVisible() || txtSought[0]->text().isEmpty() || !ui::has_focus_within(picSearch))
        return;
    if (KeyAscii >= 49 && KeyAscii <= 57) {
        const int n = KeyAscii - 49;
        if (n < lstSought->count()) {
            KeyAscii = 0;
            choose_hit(n);
        }
    } else if (KeyAscii == 13 && lstSought->count() == 1) {
        KeyAscii = 0;
        choose_hit(0);
    }
}
