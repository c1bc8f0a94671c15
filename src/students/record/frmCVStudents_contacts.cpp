// The "Contacts and Medical" page of the students window: the student's
// phones, two contacts, the family doctor with the doctors panel, and the
// medical details.
#include "students/frmCVStudents.h"

#include "config/DoctorsPage.h"
#include "config/frmCVPopups.h"
#include "config/picklist.h"
#include "platform/richtext/richtext.h"
#include "platform/ui/focus.h"
#include "platform/ui/length_limit.h"
#include "students/frmCVStudents_parts.h"
#include "students/record/student_contacts.h"
#include "students/record/student_record.h"

#include <QSignalBlocker>
#include <map>

using namespace basCV;
using namespace students_window;

void frmCVStudents::build_contacts_page()
{
    QWidget* page = picstudent[5];
    auto label = [](const QString& text, QWidget* in, int left, int top, int width) {
        auto* l = new QLabel(text, in);
        l->setGeometry(left, top, width, 17);
        return l;
    };
    // The columns each box is written to are this wide; a box takes no more.
    const int widths[] = {50, 30, 30, 20, 20, 30, 30, 50, 50, 50, 50};
    for (int i = 0; i < 11; ++i) {
        txtRelat[size_t(i)] = new QLineEdit;
        txtRelat[size_t(i)]->setObjectName(element("txtRelat", i));
        ui::limit_length(txtRelat[size_t(i)], widths[i]);
    }
    auto put = [](QWidget* w, QWidget* in, int left, int top, int width, int height = 21) {
        w->setParent(in);
        w->setGeometry(left, top, width, height);
    };

    auto* heading = ui::placed_px(new QLabel(QStringLiteral("Contact Details"), page), QStringLiteral("Label40_0"), 8, 4, 300, 20);
    heading->setFont(heading_font());

    fraStudentdetails = ui::placed_px(new QGroupBox(QStringLiteral(" Student Details "), page),
                              QStringLiteral("fraStudentdetails"), 8, 26, 560, 52);
    label(QStringLiteral("Home phone"), fraStudentdetails, 10, 24, 70);
    put(txtRelat[3], fraStudentdetails, 85, 22, 150);
    label(QStringLiteral("Cell phone"), fraStudentdetails, 285, 24, 70);
    put(txtRelat[4], fraStudentdetails, 360, 22, 150);

    fraContacts = ui::placed_px(new QGroupBox(QStringLiteral(" Contact Details - Contacts 1 and 2 "), page),
                        QStringLiteral("fraContacts"), 8, 82, 560, 178);
    for (int c = 0; c < 2; ++c) {
        const int x = c == 0 ? 10 : 285;
        const int box = x + 75;
        label(QStringLiteral("Name"), fraContacts, x, 24, 70);
        label(QStringLiteral("Relationship"), fraContacts, x, 49, 70);
        label(QStringLiteral("Phone"), fraContacts, x, 74, 70);
        label(QStringLiteral("Cell phone"), fraContacts, x, 99, 70);
        label(QStringLiteral("Email"), fraContacts, x, 124, 70);
        cmbRelationship[size_t(c)] = new QComboBox;
        cmbRelationship[size_t(c)]->setObjectName(element("cmbRelationship", c));
        cmbRelationship[size_t(c)]->setEditable(true);
        cmbRelationship[size_t(c)]->setInsertPolicy(QComboBox::NoInsert);
        ui::limit_length(cmbRelationship[size_t(c)], 40);
        put(cmbRelationship[size_t(c)], fraContacts, box, 47, 150);
        cmdUpdateRelationships[size_t(c)] = new QPushButton(QStringLiteral("..."));
        cmdUpdateRelationships[size_t(c)]->setObjectName(element("cmdUpdateRelationships", c));
        put(cmdUpdateRelationships[size_t(c)], fraContacts, box + 155, 47, 25);
        cmdCGEmail[size_t(c)] = new QPushButton(QStringLiteral("Send"));
        cmdCGEmail[size_t(c)]->setObjectName(element("cmdCGEmail", c));
        put(cmdCGEmail[size_t(c)], fraContacts, box + 135, 122, 45);
    }
    put(txtRelat[0], fraContacts, 85, 22, 180);
    put(txtRelat[1], fraContacts, 85, 72, 180);
    put(txtRelat[2], fraContacts, 85, 97, 180);
    put(txtRelat[10], fraContacts, 85, 122, 130);
    label(QStringLiteral("Salutation"), fraContacts, 10, 149, 70);
    put(txtRelat[8], fraContacts, 85, 147, 180);
    put(txtRelat[7], fraContacts, 360, 22, 180);
    put(txtRelat[5], fraContacts, 360, 72, 180);
    put(txtRelat[6], fraContacts, 360, 97, 180);
    put(txtRelat[9], fraContacts, 360, 122, 130);

    fraDoctor = ui::placed_px(new QGroupBox(QStringLiteral(" Doctor Details "), page), QStringLiteral("fraDoctor"), 8, 264, 560, 100);
    label(QStringLiteral("Name "), fraDoctor, 10, 24, 70);
    cmbDoctors = new QComboBox;
    cmbDoctors->setObjectName(QStringLiteral("cmbDoctors"));
    // A doctor is chosen from the list; the box also shows a stored doctor's name.
    cmbDoctors->setEditable(true);
    cmbDoctors->setInsertPolicy(QComboBox::NoInsert);
    cmbDoctors->lineEdit()->setReadOnly(true);
    put(cmbDoctors, fraDoctor, 85, 22, 300);
    cmdDoctors = new QPushButton(QStringLiteral("..."));
    cmdDoctors->setObjectName(QStringLiteral("cmdDoctors"));
    put(cmdDoctors, fraDoctor, 390, 22, 25);
    label(QStringLiteral("Address"), fraDoctor, 10, 50, 70);
    label(QStringLiteral("Phone"), fraDoctor, 10, 78, 70);
    for (int i = 0; i < 2; ++i) {
        Label39[size_t(i)] = new QLabel;
        Label39[size_t(i)]->setObjectName(element("Label39", i));
    }
    Label39[0]->setWordWrap(true);
    Label39[0]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    put(Label39[0], fraDoctor, 85, 50, 460, 28);
    put(Label39[1], fraDoctor, 85, 78, 300, 17);

    auto* medical = ui::placed_px(new QLabel(QStringLiteral("Medical details"), page), QStringLiteral("Label40_1"), 8, 368, 300, 20);
    medical->setFont(heading_font());
    fraMedical = ui::placed_px(new QGroupBox(QStringLiteral(" Medical details "), page), QStringLiteral("fraMedical"), 8, 390,
                       560, 300);
    label(QStringLiteral("Medical Conditions"), fraMedical, 10, 20, 200);
    rtbMedical = ui::placed_px(new QTextEdit(fraMedical), QStringLiteral("rtbMedical"), 10, 38, 260, 80);
    label(QStringLiteral("Medications"), fraMedical, 290, 20, 200);
    rtbMedications = ui::placed_px(new QTextEdit(fraMedical), QStringLiteral("rtbMedications"), 290, 38, 260, 80);
    label(QStringLiteral("Tetanus injection received"), fraMedical, 10, 130, 150);
    opttetanus[0] = ui::placed_px(new QRadioButton(QStringLiteral("Yes"), fraMedical), QStringLiteral("opttetanus_0"), 165, 128,
                          50, 21);
    opttetanus[1] = ui::placed_px(new QRadioButton(QStringLiteral("No"), fraMedical), QStringLiteral("opttetanus_1"), 215, 128,
                          50, 21);
    grpTetanus = new QButtonGroup(this);
    grpTetanus->addButton(opttetanus[0], 0);
    grpTetanus->addButton(opttetanus[1], 1);
    label(QStringLiteral("Date of last Tetanus injection"), fraMedical, 290, 130, 165);
    txtTetanus = ui::placed_px(new QLineEdit(fraMedical), QStringLiteral("txtTetanus"), 460, 128, 90, 21);
    ui::limit_length(txtTetanus, 10);
    label(QStringLiteral("Other relevant information"), fraMedical, 10, 158, 200);
    rtbOther = ui::placed_px(new QTextEdit(fraMedical), QStringLiteral("rtbOther"), 10, 176, 540, 112);
    for (QTextEdit* r : {rtbMedical, rtbMedications, rtbOther})
        r->setAcceptRichText(true);

    // The page never gets smaller than its frames: a smaller window scrolls it.
    page->setMinimumSize(fraMedical->x() + fraMedical->width() + 8, fraMedical->y() + fraMedical->height() + 8);

    // The doctors panel, over the right of the page until closed.
    picDoctors = ui::placed(new QWidget(page), QStringLiteral("picDoctors"), kDoctorsLeft, 840, 7605, 5910);
    picDoctors->setAutoFillBackground(true);
    lbl14_7 = ui::placed(new QLabel(QStringLiteral("Specification of doctors"), picDoctors), QStringLiteral("lbl14_7"), 120,
                       90, 4000, 300);
    lbl14_7->setFont(heading_font());
    vsfDoctors = ui::placed(new ui::FlexGrid(picDoctors), QStringLiteral("vsfDoctors"), 120, 480, 7365, 4860);
    cmdDocsdone = ui::placed(new QPushButton(QStringLiteral("Close"), picDoctors), QStringLiteral("cmdDocsdone"), 6395, 5505,
                           1200, 395);
    picDoctors->hide();
    wire_contacts_page();
}

namespace {

// The contact boxes' walk by Up, and by Down or Enter (-1: no move).
constexpr int kWalkUp[11] = {-1, 0, 1, -1, 3, 7, 5, 2, 7, -1, -1};
constexpr int kWalkDown[11] = {1, 2, -1, 4, 0, 6, -1, -1, -1, 5, -1};

}  // namespace

void frmCVStudents::wire_contacts_page()
{
    for (int i = 0; i < 11; ++i) {
        QLineEdit* box = txtRelat[size_t(i)];
        ui::on_got_focus(box, [this, i] { txtRelat_GotFocus(i); });
        ui::on_lost_focus(box, [this, i] { run("txtRelat_LostFocus", [&] { txtRelat_LostFocus(i); }); });
        ui::walk_keys(box, kWalkUp[i] >= 0 ? txtRelat[size_t(kWalkUp[i])] : nullptr,
                      kWalkDown[i] >= 0 ? txtRelat[size_t(kWalkDown[i])] : nullptr);
    }
    ui::on_lost_focus(txtHomephone, [this] { txtHomephone_LostFocus(); });
    ui::on_lost_focus(txtCellphone, [this] { txtCellphone_LostFocus(); });
    for (int i = 0; i < 2; ++i) {
        connect(cmdUpdateRelationships[size_t(i)], &QPushButton::clicked, this,
                [this, i] { cmdUpdateRelationships_Click(i); });
        connect(cmdCGEmail[size_t(i)], &QPushButton::clicked, this, [this, i] { cmdCGEmail_Click(i); });
    }
    connect(cmbDoctors, &QComboBox::activated, this, [this] { run("cmbDoctors_Click", [&] { cmbDoctors_Click(); }); });

    ui::on_got_focus(rtbMedical, [this] { rtbMedical_GotFocus(); });
    ui::on_lost_focus(rtbMedical, [this] { run("rtbMedical_LostFocus", [&] { rtbMedical_LostFocus(); }); });
    ui::on_got_focus(rtbMedications, [this] { rtbMedications_GotFocus(); });
    ui::on_lost_focus(rtbMedications, [this] { run("rtbMedications_LostFocus", [&] { rtbMedications_LostFocus(); }); });
    ui::on_got_focus(rtbOther, [this] { rtbOther_GotFocus(); });
    connect(rtbOther, &QTextEdit::textChanged, this, [this] { run("rtbOther_Change", [&] { rtbOther_Change(); }); });
    for (int i = 0; i < 2; ++i)
        connect(opttetanus[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                run("opttetanus_Click", [&] { opttetanus_Click(i); });
        });
    ui::on_got_focus(txtTetanus, [this] { txtTetanus_GotFocus(); });
    ui::on_lost_focus(txtTetanus, [this] { run("txtTetanus_LostFocus", [&] { txtTetanus_LostFocus(); }); });

    vsfDoctors->setEditable(true);
    connect(cmdDoctors, &QPushButton::clicked, this, [this] { run("cmdDoctors_Click", [&] { cmdDoctors_Click(); }); });
    connect(vsfDoctors, &ui::FlexGrid::Click, this, [this] { vsfDoctors_Click(); });
    connect(vsfDoctors, &ui::FlexGrid::AfterEdit, this, [this](int, int) { mark_doctors_changed(); });
    connect(cmdDocsdone, &QPushButton::clicked, this, [this] { run("cmdDocsdone_Click", [&] { cmdDocsdone_Click(); }); });
    ui::on_resize(picDoctors, [this] {
        // A failure of the panel's own layout is of no consequence.
        try {
            picDoctors_Resize();
        } catch (...) {
        }
    });
}

// ================================================================ lists

void frmCVStudents::load_relationships()
{
    const QStringList entries = students::relationship_entries();
    for (QComboBox* box : cmbRelationship) {
        box->clear();
        box->addItems(entries);
        box->setCurrentIndex(-1);
    }
}

void frmCVStudents::load_cmbDoctors()
{
    cmbDoctors->clear();
    for (const students::Doctor& d : students::read_doctors(year_db()))
        add_doctor_entry(d.name, d.id);
    cmbDoctors->setCurrentIndex(-1);
}

void frmCVStudents::add_doctor_entry(const QString& name, std::int64_t id)
{
    QStringList names;
    for (int i = 0; i < cmbDoctors->count(); ++i)
        names << cmbDoctors->itemText(i);
    // Namesakes keep the order they came in, each with its own key.
    int at = config::sorted_position(names, name);
    while (at < names.size() && names[at].compare(name, Qt::CaseInsensitive) == 0)
        ++at;
    cmbDoctors->insertItem(at, name, QVariant::fromValue<qlonglong>(id));
}

void frmCVStudents::show_doctor(std::int64_t id)
{
    const auto doctor = students::read_doctor(year_db(), id);
    if (!doctor)
        return;
    const int entry = cmbDoctors->findData(QVariant::fromValue<qlonglong>(id));
    if (entry >= 0)
        cmbDoctors->setCurrentIndex(entry);
    else
        show_text(cmbDoctors, doctor->name);
    Label39[0]->setText(doctor->address);
    Label39[1]->setText(doctor->phone);
}

// ================================================================ contacts

void frmCVStudents::txtRelat_GotFocus(int Index) { sRelatold[size_t(Index)] = txtRelat[size_t(Index)]->text(); }

void frmCVStudents::txtRelat_LostFocus(int Index)
{
    // A user who may only view students writes nothing here.
    if (view_only())
        return;
    if (lCurrstudent < 1) {
        ui::MsgBox(QStringLiteral("No student selected"));
        return;
    }
    const QString text = txtRelat[size_t(Index)]->text();
    if (text == sRelatold[size_t(Index)])
        return;
    // Taken before the write: a failed write is not retried by leaving the
    // box again unchanged; the next change or the save stores it.
    sRelatold[size_t(Index)] = text;
    students::ContactBlock b;
    b.name1 = txtRelat[0]->text();
    b.relationship1 = cmbRelationship[0]->currentText();
    b.phone1 = txtRelat[1]->text();
    b.cell1 = txtRelat[2]->text();
    b.homePhone = txtRelat[3]->text();
    b.cellPhone = txtRelat[4]->text();
    b.name2 = txtRelat[7]->text();
    b.relationship2 = cmbRelationship[1]->currentText();
    b.phone2 = txtRelat[5]->text();
    b.cell2 = txtRelat[6]->text();
    b.salutation = txtRelat[8]->text();
    b.email1 = txtRelat[10]->text();
    b.email2 = txtRelat[9]->text();
    // The boxes the user left as they were shown keep what the file holds.
    const std::map<int, std::pair<QString, std::vector<const QObject*>>> shownBy{
        {19, {b.name1, {txtRelat[0]}}},
        {20, {b.relationship1, {cmbRelationship[0]}}},
        {21, {b.phone1, {txtRelat[1]}}},
        {22, {b.cell1, {txtRelat[2]}}},
        {12, {b.homePhone, {txtHomephone, txtRelat[3]}}},
        {13, {b.cellPhone, {txtCellphone, txtRelat[4]}}},
        {31, {b.name2, {txtRelat[7]}}},
        {32, {b.relationship2, {cmbRelationship[1]}}},
        {33, {b.phone2, {txtRelat[5]}}},
        {34, {b.cell2, {txtRelat[6]}}},
        {36, {b.salutation, {txtRelat[8]}}},
        {41, {b.email1, {txtRelat[10]}}},
        {42, {b.email2, {txtRelat[9]}}},
    };
    for (const auto& [column, shown] : shownBy)
        if (!shownStudent_.changed(column))
            b.kept.insert(column);
    const auto written = students::write_contact_block(year_db(), lCurrstudent, b);
    if (!written)
        return;
    // The student panel shows the phones just written, as if typed there.
    txtHomephone->setText(b.homePhone);
    txtCellphone->setText(b.cellPhone);
    // What was written is what those boxes now show as stored.
    for (const int column : *written) {
        const auto& [text, controls] = shownBy.at(column);
        shownStudent_.shown(column, text, controls);
    }
}

void frmCVStudents::txtHomephone_LostFocus() { txtRelat[3]->setText(txtHomephone->text()); }

void frmCVStudents::txtCellphone_LostFocus() { txtRelat[4]->setText(txtCellphone->text()); }

void frmCVStudents::cmdUpdateRelationships_Click(int)
{
    if (view_only())
        return;
    config::PickListCall call;
    call.list = students::kRelationshipsList;
    call.noun = QStringLiteral("Relationship");
    call.defaults = students::kDefaultRelationships;
    call.combos = {cmbRelationship[0], cmbRelationship[1]};
    call.reload = [this] { run("load_relationships", [&] { load_relationships(); }); };
    config::edit_pick_list(this, call);
    update();
}

void frmCVStudents::cmdCGEmail_Click(int Index)
{
    const QString address = (Index != 0 ? txtRelat[9] : txtRelat[10])->text();
    if (address.isEmpty()) {
        ui::MsgBox(QStringLiteral("No email address"));
        return;
    }
    mail_quietly(address);
}

void frmCVStudents::cmbDoctors_Click()
{
    const int entry = cmbDoctors->currentIndex();
    if (entry < 0)
        return;
    const std::int64_t id = cmbDoctors->itemData(entry).toLongLong();
    std::int64_t chosen = 0;
    if (const auto doctor = students::read_doctor(year_db(), id)) {
        Label39[0]->setText(doctor->address);
        Label39[1]->setText(doctor->phone);
        chosen = doctor->id;
    }
    if (lCurrstudent < 1 || view_only())
        return;
    // Not an unsaved change of the student: the save button keeps its colour.
    students::store_doctor_choice(year_db(), lCurrstudent, chosen);
}

// ================================================================ medical details

void frmCVStudents::write_medical(QTextEdit* box, int column, QString& old)
{
    const QString rtf = richtext::write_rtf(box->document());
    if (rtf == old)
        return;
    if (lCurrstudent < 1 || bLoadingstudent || view_only())
        return;
    students::save_to_student(year_db(), lCurrstudent, column, rtf, students::ctText);
    old = rtf;
}

void frmCVStudents::rtbMedical_GotFocus() { sMedicalold = richtext::write_rtf(rtbMedical->document()); }

void frmCVStudents::rtbMedical_LostFocus() { write_medical(rtbMedical, 24, sMedicalold); }

void frmCVStudents::rtbMedications_GotFocus() { sMedicationsold = richtext::write_rtf(rtbMedications->document()); }

void frmCVStudents::rtbMedications_LostFocus() { write_medical(rtbMedications, 25, sMedicationsold); }

void frmCVStudents::rtbOther_GotFocus() { sOtherwritten = richtext::write_rtf(rtbOther->document()); }

// Every change is written at once, compared with the text last written, so
// that a change back to an earlier text is written too.
void frmCVStudents::rtbOther_Change()
{
    if (bLoadingstudent || !rtbOther->hasFocus())
        return;
    write_medical(rtbOther, 28, sOtherwritten);
}

void frmCVStudents::opttetanus_Click(int Index)
{
    if (bLoadingstudent || lCurrstudent < 1 || view_only())
        return;
    const bool stored = run("opttetanus_Click", [&] {
        students::save_to_student(year_db(), lCurrstudent, 26, Index == 0 ? QStringLiteral("Yes") : QStringLiteral("No"),
                                  students::ctYesNo);
    });
    if (stored)
        return;
    // The answer not stored: the other option, the one the file still
    // holds, is shown again (without writing it), so that a later click
    // on this one tries again.
    QRadioButton* held = opttetanus[Index == 0 ? 1u : 0u];
    const QSignalBlocker quiet(held);
    const QSignalBlocker quietToo(opttetanus[size_t(Index)]);
    held->setChecked(true);
}

void frmCVStudents::txtTetanus_GotFocus() { sTetanusold = txtTetanus->text(); }

void frmCVStudents::txtTetanus_LostFocus()
{
    // Only a typed date is tidied: a box entered and left keeps its text.
    if (!txtTetanus->text().isEmpty() && txtTetanus->text() != sTetanusold) {
        QString text = txtTetanus->text();
        nodots(text);
        const QString date = students::tidy_date(text);
        if (!date.isEmpty())
            text = date;
        if (text != txtTetanus->text())
            txtTetanus->setText(text);
        // A text that is no date is asked for again and not stored; the
        // box keeps it to be put right, and the student's save asks again.
        if (!students::typed_date_readable(text)) {
            ui::MsgBox(students::kInvalidDateMessage);
            mark_student_changed();
            return;
        }
    }
    const QString text = txtTetanus->text();
    if (text == sTetanusold || lCurrstudent < 1 || bLoadingstudent || view_only())
        return;
    students::save_to_student(year_db(), lCurrstudent, 27, text, students::ctText);
    sTetanusold = text;
}

// ================================================================ doctors panel

void frmCVStudents::setup_vsfdoctors() { config::setup_vsfdoctors(vsfDoctors); }

void frmCVStudents::cmdDoctors_Click()
{
    // The register is read before anything changes: a year file out of
    // reach leaves the panel closed and the box as it was.
    const std::vector<students::Doctor> doctors = students::read_doctors(year_db());
    sDoctorshown = cmbDoctors->currentText();
    const int entry = cmbDoctors->currentIndex();
    lDoctorshown = entry >= 0 && cmbDoctors->itemText(entry) == sDoctorshown ? cmbDoctors->itemData(entry).toLongLong()
                                                                              : 0;
    picDoctors->show();
    picDoctors->raise();
    load_doctors(doctors);
}

void frmCVStudents::load_doctors(const std::vector<students::Doctor>& doctors)
{
    vsfDoctors->FinishEditing(true);
    setup_vsfdoctors();
    vsfDoctors->setRows(1);
    for (const students::Doctor& d : doctors) {
        const int r = vsfDoctors->AddItem();
        vsfDoctors->setTextMatrix(r, 0, QString::number(d.id));
        vsfDoctors->setTextMatrix(r, 1, d.name);
        vsfDoctors->setTextMatrix(r, 2, d.address);
        vsfDoctors->setTextMatrix(r, 3, d.phone);
    }
    vsfDoctors->setRows(vsfDoctors->Rows() + kNewDoctorRows);
    sDoctorsread = doctors_cells();
    ui::set_back_colour(cmdDocsdone, ui::kButtonFace);
}

void frmCVStudents::vsfDoctors_Click()
{
    // A user who may only view students reads the register and edits none of it.
    if (!view_only())
        vsfDoctors->EditCell();
}

QStringList frmCVStudents::doctors_cells() const
{
    QStringList cells;
    for (int r = 1; r < vsfDoctors->Rows(); ++r)
        for (int c = 0; c < vsfDoctors->Cols(); ++c)
            cells << vsfDoctors->TextMatrix(r, c);
    return cells;
}

bool frmCVStudents::doctors_unsaved() const
{
    return !picDoctors->isHidden() && !view_only() && doctors_cells() != sDoctorsread;
}

void frmCVStudents::mark_doctors_changed()
{
    ui::set_back_colour(cmdDocsdone, doctors_unsaved() ? ui::kLightRed : ui::kButtonFace);
}

bool frmCVStudents::settle_doctors()
{
    if (picDoctors->isHidden() || view_only())
        return true;
    // A cell still in its editor counts as typed.
    vsfDoctors->FinishEditing();
    if (!doctors_unsaved())
        return true;
    return ui::offer_to_save(
        QStringLiteral("Save changes to the doctors?"),
        [this] {
            cmdDocsdone_Click();
            // Not stored (told): the panel stays open with what was typed.
            return picDoctors->isHidden();
        },
        [this] {
            // Dropped: the grid goes back to the register as read, and the
            // panel closes without storing, the doctor box as it was.
            picDoctors->hide();
            ui::set_back_colour(cmdDocsdone, ui::kButtonFace);
            sDoctorsread.clear();
        });
}

void frmCVStudents::cmdDocsdone_Click()
{
    vsfDoctors->FinishEditing();
    // A user who may only view students changes no doctor: the panel closes
    // and the box stays as it was.
    if (!view_only()) {
        std::vector<students::DoctorRow> rows;
        for (int r = 1; r < vsfDoctors->Rows(); ++r)
            rows.push_back({vsfDoctors->TextMatrix(r, 0), vsfDoctors->TextMatrix(r, 1), vsfDoctors->TextMatrix(r, 2),
                            vsfDoctors->TextMatrix(r, 3)});
        // A new doctor is stored once its row has a name: what is typed
        // before it stays in the panel to be completed, and nothing is
        // stored until it is (the user told which row).
        for (size_t i = 0; i < rows.size(); ++i)
            if (basCV::key(rows[i].id) <= 0 && rows[i].name.isEmpty() &&
                (!rows[i].address.isEmpty() || !rows[i].phone.isEmpty())) {
                ui::MsgBox(QStringLiteral("The doctor in row ") + QString::number(i + 1) +
                           QStringLiteral(" does not yet have a name.") + QLatin1Char('\r') +
                           QStringLiteral("Please type the name, or empty the row, before closing."));
                vsfDoctors->setRow(int(i) + 1);
                vsfDoctors->setCol(1);
                return;
            }
        std::vector<students::Doctor> stored;
        // Not stored (the year file out of reach, told once): the panel stays
        // up with what was typed, and the box keeps its list, so that Close
        // stores it all once the file can be had.
        if (!run("cmdDocsdone_Click", [&] { stored = students::store_doctor_rows(year_db(), rows); }))
            return;
        cmbDoctors->clear();
        QStringList kept;
        for (size_t i = 0; i < rows.size(); ++i) {
            vsfDoctors->setTextMatrix(int(i) + 1, 0, rows[i].id);
            // A stored name emptied is kept, and shown again.
            if (vsfDoctors->TextMatrix(int(i) + 1, 1) != rows[i].name) {
                vsfDoctors->setTextMatrix(int(i) + 1, 1, rows[i].name);
                kept << rows[i].name;
            }
        }
        if (!kept.isEmpty())
            ui::MsgBox(QStringLiteral("A doctor's name cannot be left empty.") + QLatin1Char('\r') +
                       QStringLiteral("Kept: ") + kept.join(QStringLiteral(", ")) + QLatin1Char('.'));
        for (const students::Doctor& d : stored)
            add_doctor_entry(d.name, d.id);
    }
    picDoctors->hide();
    ui::set_back_colour(cmdDocsdone, ui::kButtonFace);
    const int entry = lDoctorshown > 0 ? cmbDoctors->findData(QVariant::fromValue<qlonglong>(lDoctorshown)) : -1;
    if (entry >= 0 && cmbDoctors->itemText(entry) == sDoctorshown)
        cmbDoctors->setCurrentIndex(entry);
    else
        show_text(cmbDoctors, sDoctorshown);
    if (lCurrstudent > 0) {
        const std::int64_t id = students::stored_doctor(year_db(), lCurrstudent);
        if (id > 0)
            show_doctor(id);
    }
    picstudent[5]->update();
    cmbDoctors->update();
}

void frmCVStudents::picDoctors_Resize()
{
    const int W = ui::twips(picDoctors->width());
    const int H = ui::twips(picDoctors->height());
    const int left = W - ui::twips(cmdDocsdone->width()) - 10;
    const int top = H - ui::twips(cmdDocsdone->height()) - 10;
    cmdDocsdone->move(ui::px(left), ui::px(top));
    // The grid ends a little above the Close button.
    const int gridLeft = ui::twips(vsfDoctors->x());
    const int gridTop = ui::twips(vsfDoctors->y());
    const int width = W - 2 * gridLeft;
    const int height = top - 90 - gridTop;
    if (width >= 0 && height >= 0)
        vsfDoctors->resize(ui::px(width), ui::px(height));
}

