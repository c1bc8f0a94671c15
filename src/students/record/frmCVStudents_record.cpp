// The student record on the students window: the student's own details at
// the left, showing a stored student, emptying the form, saving and deleting
// the student, the small handlers and defaults of the fields, the
// own-student pick list and the audit trail.
#include "students/frmCVStudents.h"

#include "platform/richtext/richtext.h"
#include "platform/text/direction.h"
#include "platform/ui/focus.h"
#include "platform/ui/length_limit.h"
#include "platform/ui/ui.h"
#include "shell/sclsExecute.h"
#include "students/frmCVStudents_parts.h"
#include "students/record/student_record.h"
#include "students/placements/ucWithdrawn.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTextCursor>
#include <QTextCharFormat>
#include <array>
#include <optional>
#include <vector>

using namespace basCV;
using namespace students_window;

namespace {

// Chooses one option of a pair, or none (n outside 0 and 1).
void choose(QButtonGroup* group, const std::array<QRadioButton*, 2>& options, int n)
{
    group->setExclusive(false);
    for (int i = 0; i < 2; ++i)
        options[size_t(i)]->setChecked(i == n);
    group->setExclusive(true);
}

// The student panel's columns (pixels): captions, then boxes.
constexpr int kLabelLeft = 28, kBoxLeft = 125, kBoxWidth = 200, kHeight = 21;

}  // namespace

// ================================================================ the student panel

void frmCVStudents::build_student_panel()
{
    auto y = [](int row) { return 8 + 23 * row; };
    int labels = 0;
    auto caption = [&](const QString& text, int row, int left = kLabelLeft, int width = 95) {
        auto* l = ui::placed_px(new QLabel(text, this), element("Label1", labels++), left, y(row) + 2, width, 17);
        return l;
    };
    auto box = [&](const char* name, int row, int left = kBoxLeft, int width = kBoxWidth) {
        return ui::placed_px(new QLineEdit(this), QString::fromLatin1(name), left, y(row), width, kHeight);
    };

    caption(QStringLiteral("Family Name"), 0);
    txtName = box("txtName", 0);
    caption(QStringLiteral("First Names"), 1);
    txtFirstnames = box("txtFirstnames", 1);
    caption(QStringLiteral("Preferred Name"), 2);
    txtPreferred = box("txtPreferred", 2);
    caption(QStringLiteral("Year"), 3);
    txtYear = box("txtYear", 3, kBoxLeft, 40);
    caption(QStringLiteral("NSID"), 3, 178, 34);
    txtNSN = box("txtNSN", 3, 215, 110);
    caption(QStringLiteral("Address"), 4);
    txtAddress1 = box("txtAddress1", 4);
    txtAddress2 = box("txtAddress2", 5);
    txtAddress3 = box("txtAddress3", 6);
    txtAddress4 = box("txtAddress4", 7);
    txtAddress5 = box("txtAddress5", 8);
    caption(QStringLiteral("Post Code"), 9);
    txtPostcode = box("txtPostcode", 9, kBoxLeft, 60);
    caption(QStringLiteral("Home Phone"), 10);
    txtHomephone = box("txtHomephone", 10);
    caption(QStringLiteral("Cell Phone"), 11);
    txtCellphone = box("txtCellphone", 11);
    Command5 = ui::placed_px(new QPushButton(QStringLiteral("Email"), this), QStringLiteral("Command5"), kLabelLeft, y(12), 90,
                     kHeight);
    txtEmail = box("txtEmail", 12);
    caption(QStringLiteral("Date of Birth"), 13);
    txtDoB = box("txtDoB", 13, kBoxLeft, 90);
    ui::limit_length(txtDoB, 10);

    caption(QStringLiteral("Gender"), 14);
    optGender[0] = ui::placed_px(new QRadioButton(QStringLiteral("Male"), this), QStringLiteral("optGender_0"), kBoxLeft, y(14),
                         60, kHeight);
    optGender[1] = ui::placed_px(new QRadioButton(QStringLiteral("Female"), this), QStringLiteral("optGender_1"), 190, y(14),
                         75, kHeight);
    grpGender = new QButtonGroup(this);
    grpGender->addButton(optGender[0], 0);
    grpGender->addButton(optGender[1], 1);
    cmdGenderdefault = ui::placed_px(new QPushButton(QStringLiteral("..."), this), QStringLiteral("cmdGenderdefault"), 300, y(14),
                             25, kHeight);

    caption(QStringLiteral("Ethnicity"), 15);
    cmbEthnicity = ui::placed_px(new QComboBox(this), QStringLiteral("cmbEthnicity"), kBoxLeft, y(15), 172, kHeight);
    cmbEthnicity->setEditable(true);
    cmbEthnicity->setInsertPolicy(QComboBox::NoInsert);
    cmdEthnicitydefault = ui::placed_px(new QPushButton(QStringLiteral("..."), this), QStringLiteral("cmdEthnicitydefault"), 300,
                                y(15), 25, kHeight);
    caption(QStringLiteral("Iwi"), 16);
    cmbIwi = ui::placed_px(new QComboBox(this), QStringLiteral("cmbIwi"), kBoxLeft, y(16), kIwiWidth, kHeight);
    cmbIwi->setEditable(true);
    cmbIwi->setInsertPolicy(QComboBox::NoInsert);
    caption(QStringLiteral("TEC Training No"), 17);
    txtTec = box("txtTec", 17, kBoxLeft, 110);
    ui::limit_length(txtTec, 10);
    caption(QStringLiteral("Driver licence"), 18);
    cmbLicense = ui::placed_px(new QComboBox(this), QStringLiteral("cmbLicense"), kBoxLeft, y(18), 110, kHeight);
    cmbLicense->setEditable(true);
    cmbLicense->setInsertPolicy(QComboBox::NoInsert);
    cmbLicense->addItems(students::licences());
    ui::limit_length(cmbLicense, 20);
    cmbLicense->setCurrentIndex(-1);
    chkPass = ui::placed_px(new QCheckBox(QStringLiteral("Vehicle pass"), this), QStringLiteral("chkPass"), kBoxLeft, y(19),
                    200, kHeight);
    chkVP = ui::placed_px(new QCheckBox(QStringLiteral("Vocational Pathways student"), this), QStringLiteral("chkVP"), kBoxLeft,
                  y(20), 200, kHeight);
    caption(QStringLiteral("Local school ID"), 21);
    lblID = ui::placed_px(new QLabel(this), QStringLiteral("lblID"), kBoxLeft, y(21) + 2, 110, 17);
    lblLocalID = ui::placed_px(new QLabel(this), QStringLiteral("lblLocalID"), 240, y(21) + 2, 80, 17);
    lblLocalID->hide();

    auto button = [&](const QString& text, const char* name, int left, int top, int width) {
        auto* b = ui::placed_px(new QPushButton(text, this), QString::fromLatin1(name), left, top, width, 25);
        b->setAutoDefault(false);
        return b;
    };
    cmdAddnew = button(QStringLiteral("Add a new student"), "cmdAddnew", kLabelLeft, 525, 145);
    cmdSave = button(QStringLiteral("Save changes"), "cmdSave", 180, 525, 145);
    cmdDelete = button(QStringLiteral("Delete this student"), "cmdDelete", kLabelLeft, 555, 145);
    cmdSearch = button(QStringLiteral("&Search for a student"), "cmdSearch", 180, 555, 145);
    cmdPrint = button(QStringLiteral("Print a document"), "cmdPrint", kLabelLeft, 585, 145);
    Command2[0] = button(QStringLiteral("< Back"), "Command2_0", 180, 585, 70);
    Command2[1] = button(QStringLiteral("Next >"), "Command2_1", 255, 585, 70);
    ui::set_back_colour(cmdSave, ui::kButtonFace);
}

void frmCVStudents::wire_student_panel()
{
    // Every edit of the student's own fields colours the save button.
    for (QLineEdit* t : {txtName, txtFirstnames, txtPreferred, txtYear, txtNSN, txtAddress1, txtAddress2, txtAddress3,
                         txtAddress4, txtAddress5, txtPostcode, txtHomephone, txtCellphone, txtEmail, txtDoB, txtTec})
        connect(t, &QLineEdit::textChanged, this, [this] { mark_student_changed(); });
    for (QRadioButton* o : optGender)
        connect(o, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                mark_student_changed();
        });
    connect(chkPass, &QCheckBox::toggled, this, [this] { mark_student_changed(); });
    connect(chkVP, &QCheckBox::toggled, this, [this] { mark_student_changed(); });
    // The licence and the contacts' relationships count when chosen from
    // their lists or typed; a list refilled by the window does not.
    for (QComboBox* c : {cmbLicense, cmbRelationship[0], cmbRelationship[1]}) {
        connect(c, &QComboBox::activated, this, [this] { mark_student_changed(); });
        connect(c->lineEdit(), &QLineEdit::textEdited, this, [this] { mark_student_changed(); });
    }
    // Ethnicity and iwi count however they change: typed, chosen from the
    // list, or turned by the wheel.
    for (QComboBox* c : {cmbEthnicity, cmbIwi})
        connect(c, &QComboBox::currentTextChanged, this, [this] { mark_student_changed(); });

    // The focus walk: Up to the box before, Down or Enter to the box after.
    const std::vector<QWidget*> walk{txtName,     txtFirstnames, txtPreferred, txtYear,      txtNSN,
                                     txtAddress1, txtAddress2,   txtAddress3,  txtAddress4,  txtAddress5,
                                     txtPostcode, txtHomephone,  txtCellphone, txtEmail,     txtDoB,
                                     cmbEthnicity};
    for (size_t i = 0; i + 1 < walk.size(); ++i)
        ui::walk_keys(walk[i], i > 0 ? walk[i - 1] : nullptr, walk[i + 1]);
    ui::walk_keys(cmbEthnicity, txtDoB, txtTec);
    ui::walk_keys(cmbIwi, txtDoB, txtTec);
    ui::walk_keys(txtTec, cmbIwi, nullptr);

    ui::remember_entered_text(txtDoB);
    ui::on_lost_focus(txtDoB, [this] { run("txtDoB_LostFocus", [&] { txtDoB_LostFocus(); }); });
    ui::on_lost_focus(cmbEthnicity, [this] { cmbEthnicity_LostFocus(); });
    ui::on_lost_focus(cmbIwi, [this] { cmbIwi_LostFocus(); });
    ui::on_got_focus(cmbIwi, [this] { cmbIwi_GotFocus(); });

    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdAddnew, &QPushButton::clicked, this, [this] { cmdAddnew_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdEthnicitydefault, &QPushButton::clicked, this, [this] { cmdEthnicitydefault_Click(); });
    connect(cmdGenderdefault, &QPushButton::clicked, this, [this] { cmdGenderdefault_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    for (int i = 0; i < 13; ++i)
        connect(chkForms[size_t(i)], &QCheckBox::toggled, this, [this, i] {
            run("chkForms_Click", [&] { chkForms_Click(i); });
        });
    connect(vsfpickkids, &ui::FlexGrid::Click, this, [this] { vsfpickkids_Click(); });
}

// ================================================================ showing a student

bool frmCVStudents::display_student(std::int64_t lcurrid)
{
    // The student's row is read before anything on the form changes: a year
    // file out of reach is told once and leaves the form showing the student
    // it showed, so that a save afterwards cannot store emptied boxes. The
    // rest of the showing reads within the same read of the file.
    std::optional<db::ReadScope> oneRead;
    std::optional<std::vector<db::Value>> stored;
    if (!run("display_student", [&] {
            oneRead.emplace(year_db());
            auto rs = year_db().openRecordset(QStringLiteral("Select * from [Students] where [Id] = ?"), {lcurrid});
            if (!rs->eof()) {
                std::vector<db::Value> values;
                for (int i = 0; i < rs->fieldCount(); ++i)
                    values.push_back(rs->field(i));
                stored = std::move(values);
            }
            rs->close();
        }))
        return false;

    bLoadingstudent = -1;
    bLoadingplacement = -1;
    // However the showing ends, the form's change handlers work again.
    struct Loaded {
        frmCVStudents* w;
        ~Loaded()
        {
            w->bLoadingstudent = 0;
            w->bLoadingplacement = 0;
            w->bLoadingforms = 0;
        }
    } loaded{this};
    // Shown afresh from the file: nothing on the form is unsaved any more.
    bUnsaved = 0;
    bStudentchanged = 0;
    ui::set_back_colour(cmdSave, ui::kButtonFace);
    drop_placement_edits();

    return run("display_student", [&] {
        clear_student();
        run("clear_placement", [&] { clear_placement(); });
        run("clear_course", [&] { clear_course(0); });
        show_tab(iCurrtab);
        iCurrcourserow = 0;

        if (stored) {
            const std::vector<db::Value>& row = *stored;
            const auto field = [&](int i) { return i < int(row.size()) ? row[size_t(i)] : db::Value(); };
            auto col = [&](int i) { return field(i).text(); };
            const std::array<QLineEdit*, 14> first{txtName,     txtFirstnames, txtPreferred, txtYear,     txtNSN,
                                                   txtAddress1, txtAddress2,   txtAddress3,  txtAddress4, txtAddress5,
                                                   txtPostcode, txtHomephone,  txtCellphone, txtEmail};
            // Each column is said shown with the controls that show it, so
            // that her save leaves alone what the user left alone.
            auto& shown = shownStudent_;
            const auto box = [&](int column, QLineEdit* b) {
                ui::show_whole(b, col(column));
                shown.shown(column, field(column), {b});
            };
            const auto choice = [&](int column, QComboBox* c, const QString& text) {
                show_text(c, text);
                shown.shown(column, field(column), {c});
            };
            for (int i = 0; i < 14; ++i)
                box(i + 1, first[size_t(i)]);
            choose(grpGender, optGender, students::shown_gender(col(15)));
            shown.shown(15, field(15), {grpGender});
            choice(16, cmbEthnicity, students::shown_ethnicity(col(16)));
            lblLocalID->setText(col(17));
            lblID->setText(col(17));
            shown.shown(17, field(17), {lblID});
            {
                QTextCursor all(rtb1->document());
                all.select(QTextCursor::Document);
                QTextCharFormat size;
                size.setFontPointSize(11);
                all.mergeCharFormat(size);
                rtb1->setFontPointSize(11);
            }
            box(29, txtDoB);

            box(19, txtRelat[0]);
            choice(20, cmbRelationship[0], col(20));
            box(21, txtRelat[1]);
            box(22, txtRelat[2]);
            // The phones show on the contacts page too.
            ui::show_whole(txtRelat[3], col(12));
            ui::show_whole(txtRelat[4], col(13));
            shown.shown(12, field(12), {txtHomephone, txtRelat[3]});
            shown.shown(13, field(13), {txtCellphone, txtRelat[4]});
            box(31, txtRelat[7]);
            choice(32, cmbRelationship[1], col(32));
            box(33, txtRelat[5]);
            box(34, txtRelat[6]);
            box(41, txtRelat[10]);
            box(42, txtRelat[9]);

            if (const std::int64_t doctor = students::doctor_number(col(23)); doctor > 0) {
                auto d = year_db().openRecordset(QStringLiteral("Select * from [Doctors] where [Id] = ?"), {doctor});
                if (!d->eof()) {
                    // Her doctor's own entry: the box left as shown chooses
                    // nobody when the focus passes through it.
                    const int entry = cmbDoctors->findData(QVariant::fromValue<qlonglong>(doctor));
                    if (entry >= 0 && cmbDoctors->itemText(entry) == d->field(1).text())
                        cmbDoctors->setCurrentIndex(entry);
                    else
                        show_text(cmbDoctors, d->field(1).text());
                    Label39[0]->setText(d->field(2).text());
                    Label39[1]->setText(d->field(3).text());
                }
            }
            shown.shown(23, field(23), {cmbDoctors});

            richtext::read_rtf(col(24), rtbMedical->document());
            shown.shown(24, field(24), {rtbMedical});
            richtext::read_rtf(col(25), rtbMedications->document());
            shown.shown(25, field(25), {rtbMedications});
            choose(grpTetanus, opttetanus, field(26).yes() ? 0 : 1);
            shown.shown(26, field(26), {grpTetanus});
            box(27, txtTetanus);
            richtext::read_rtf(col(28), rtbOther->document());
            shown.shown(28, field(28), {rtbOther});
            box(35, txtTec);
            box(36, txtRelat[8]);

            bLoadingforms = -1;
            studentForms_ = students::read_forms_flags(col(37));
            for (int i = 0; i < 12; ++i)
                chkForms[size_t(i)]->setChecked(studentForms_[size_t(i)]);
            bLoadingforms = 0;
            // Her ticks, whichever record's the boxes show.
            shown.shown(37, field(37), [this] { return QVariant(students::forms_flags(studentForms_)); });

            run("display_placements", [&] { display_placements(); });
            run("display_courses", [&] { display_courses(); });
            run("display_units_and_certs", [&] { display_units_and_certs(); });
            run("display_costs", [&] { display_costs(); });
            storedLoans_ = col(30);
            storedNotes_ = col(18);
            run("display_loaned_items", [&] { display_loaned_items(storedLoans_); });
            run("display_notes", [&] { display_notes(storedNotes_); });
            shown.shown(30, field(30), {vsfLoaned});
            shown.shown(18, field(18), {vsfNotes, rtb1});

            choice(38, cmbLicense, col(38));
            chkPass->setChecked(field(39).yes());
            shown.shown(39, field(39), {chkPass});
            chkVP->setChecked(field(43).yes());
            shown.shown(43, field(43), {chkVP});
            choice(44, cmbIwi, col(44));

            sPhotopath = col(40);
            // A photograph the naming rule finds becomes hers at the save.
            shown.shown(40, field(40), [this] { return QVariant(sPhotopath); });
            const students::PhotoFound photo = students::find_photo(
                sPhotopath,
                [] {
                    return students::PhotoSettings{get_global_default(QStringLiteral("Picdir")),
                                                   get_global_default(QStringLiteral("Picformat"))};
                },
                col(17), col(5), col(2), col(1), col(3));
            // Everything stored is read: a photograph that cannot be shown
            // is told with the file let go.
            oneRead.reset();
            if (!photo.file.isEmpty()) {
                if (photo.byRule)
                    sPhotopath = photo.file;
                run("picStretch", [&] {
                    if (!load_photo(photo.file))
                        throw std::runtime_error("Invalid picture: " + photo.file.toStdString());
                });
            }
            if (vsiStudent->currentIndex() == 5 && !txtName->text().isEmpty())
                run("display_pathways", [&] { display_pathways(false); });
            if (vsiStudent->currentIndex() == 9 && !txtName->text().isEmpty())
                run("display_missing", [&] { display_missing(); });
            picPhoto->setToolTip(sPhotopath);
        }
        show_notes_captions();
    });
}

void frmCVStudents::show_notes_captions()
{
    // The names as the boxes show them: a student not yet named (or not
    // found) leaves the comma alone after the caption.
    const QString family = text::isolated(txtName->text()), first = text::isolated(txtFirstnames->text());
    Label28_0->setText(QStringLiteral("Use this area to enter any notes concening ") + family + QStringLiteral(", ") + first);
    Label28_1->setText(QStringLiteral("Items loaned to ") + family + QStringLiteral(", ") + first);
}

// ================================================================ clearing the form

void frmCVStudents::clear_student()
{
    // The defaults are read before anything is emptied: a year file out of
    // reach leaves the form whole, as it was.
    const QString gender = get_global_default(QStringLiteral("Gender"));
    const QString ethnicity = get_global_default(QStringLiteral("Ethnicity"));
    // Nothing stored is shown: a save writes what the boxes hold.
    shownStudent_.clear();

    for (QLineEdit* t : {txtName, txtFirstnames, txtPreferred, txtYear, txtNSN, txtAddress1, txtAddress2, txtAddress3,
                         txtAddress4, txtAddress5, txtPostcode, txtHomephone, txtCellphone, txtEmail})
        ui::show_whole(t, QString());   // back to the typing limit too

    choose(grpGender, optGender,
           gender == QLatin1String("Male") ? 0 : gender == QLatin1String("Female") ? 1 : -1);
    show_text(cmbEthnicity, students::default_ethnicity(ethnicity));

    show_text(cmbIwi, QString());
    ui::show_whole(txtTec, QString());
    lblLocalID->clear();
    lblID->clear();
    rtb1->clear();

    run("setup_vsfplacements", [&] { setup_vsfplacements(); });
    run("setup_vsfStudentcosts", [&] { setup_vsfStudentcosts(0); });
    run("setup_vsfStudentcosts", [&] { setup_vsfStudentcosts(1); });
    run("setup_vsfStudentunits", [&] { setup_vsfStudentunits(); });
    run("setup_vsfvisits", [&] { setup_vsfvisits(); });
    run("setup_vsfmissing", [&] { setup_vsfmissing(); });
    run("setup_vsfcourses", [&] { setup_vsfcourses(); });
    run("clear_course_vps", [&] { clear_course_vps(); });
    // The achievement summary and the pathways page keep nothing of the
    // student shown before either.
    run("setup_vsfsummary", [&] { setup_vsfsummary(); });
    if (vsfsds->Rows() > 1)
        vsfsds->setRows(1);
    if (vsp2->PageCount() > 0)
        run("clear_pathways_page", [&] { clear_pathways_page(); });
    run("setup_vsfloaned", [&] { setup_vsfloaned(); });
    storedNotes_.clear();
    storedLoans_.clear();

    bLoadingplacement = -1;
    run("clear_placement", [&] { clear_placement(); });
    run("clear_employer_frame", [&] { clear_employer_frame(); });
    // The placement's panels are emptied on with the flag set again
    // (clear_placement clears it on its way out).
    bLoadingplacement = -1;

    for (QLineEdit* t : txtRelat)
        ui::show_whole(t, QString());
    // The forms a student signed are hers alone: the form emptied shows none
    // of them ticked, so that a new student saved from it stores none.
    bLoadingforms = -1;
    studentForms_.fill(false);
    for (int i = 0; i < 12; ++i)
        chkForms[size_t(i)]->setChecked(false);
    bLoadingforms = 0;
    for (QComboBox* c : cmbRelationship)
        show_text(c, QString());
    show_text(cmbDoctors, QString());
    for (QLabel* l : Label39)
        l->clear();
    rtbMedical->clear();
    rtbMedications->clear();
    rtbOther->clear();
    choose(grpTetanus, opttetanus, 1);
    ui::show_whole(txtTetanus, QString());
    ui::show_whole(txtDoB, QString());
    chkPass->setChecked(false);
    show_text(cmbLicense, QString());
    for (QComboBox* c : cmbTransport)
        show_text(c, QString());
    txtTransport->clear();
    txtOutcome->clear();
    txtEmp2->clear();
    txtCon2->clear();
    txtPhn2->clear();
    empty_withdrawal();
    picPhoto->clear();
    picPhoto->setToolTip(QString());
    sPhotopath.clear();
    chkVP->setChecked(false);
    iCurrplacementrow = 0;
    bLoadingplacement = 0;
    // The captions and the counts name the student shown, and now none.
    show_notes_captions();
    show_placement_count();
    show_course_count();
}

// ================================================================ saving

students::StudentFields frmCVStudents::collect_student()
{
    using students::cut;
    students::StudentFields f;
    auto& v = f.value;
    v[1] = cut(txtName->text(), 50);
    v[2] = cut(txtFirstnames->text(), 50);
    v[3] = cut(txtPreferred->text(), 30);
    v[4] = cut(txtYear->text(), 2);
    v[5] = cut(txtNSN->text(), 10);
    v[6] = cut(txtAddress1->text(), 50);
    v[7] = cut(txtAddress2->text(), 50);
    v[8] = cut(txtAddress3->text(), 50);
    v[9] = cut(txtAddress4->text(), 50);
    v[10] = cut(txtAddress5->text(), 50);
    v[11] = cut(txtPostcode->text(), 5);
    v[12] = cut(txtHomephone->text(), 20);
    v[13] = cut(txtCellphone->text(), 20);
    v[14] = cut(txtEmail->text(), 50);
    v[15] = optGender[0]->isChecked() ? QStringLiteral("Male") : QStringLiteral("Female");
    v[16] = cut(cmbEthnicity->currentText(), 25);
    v[17] = cut(lblID->text(), 10);
    v[18] = notes_text();
    v[19] = txtRelat[0]->text();
    v[20] = cmbRelationship[0]->currentText();
    v[21] = txtRelat[1]->text();
    v[22] = txtRelat[2]->text();
    // A doctor is written only when one is chosen from the box's list.
    const int doctor = cmbDoctors->currentIndex();
    if (doctor >= 0 && cmbDoctors->itemText(doctor) == cmbDoctors->currentText()) {
        f.writeDoctor = true;
        v[23] = cmbDoctors->itemData(doctor).toLongLong();
    }
    v[24] = richtext::plain_text(rtbMedical->document());
    v[25] = richtext::plain_text(rtbMedications->document());
    v[26] = opttetanus[0]->isChecked();
    v[27] = txtTetanus->text();
    v[28] = richtext::plain_text(rtbOther->document());
    v[29] = txtDoB->text();
    v[30] = loaned_text();
    v[31] = txtRelat[7]->text();
    v[32] = cmbRelationship[1]->currentText();
    v[33] = txtRelat[5]->text();
    v[34] = txtRelat[6]->text();
    v[35] = txtTec->text();
    v[36] = txtRelat[8]->text();
    // Her own ticks, whichever record's the boxes show now.
    v[37] = students::forms_flags(studentForms_);
    v[38] = cmbLicense->currentText();
    v[39] = chkPass->isChecked();
    v[40] = sPhotopath;
    v[41] = txtRelat[10]->text();
    v[42] = txtRelat[9]->text();
    v[43] = chkVP->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    v[44] = cut(cmbIwi->currentText(), 90);
    f.typedFamilyName = txtName->text();
    f.typedFirstNames = txtFirstnames->text();
    f.typedDob = txtDoB->text();
    // What the user left as it was shown stays as it is stored.
    for (const int c : shownStudent_.kept_columns())
        f.keep[size_t(c)] = true;
    for (int c = 1; c < students::kStudentColumns; ++c)
        if (shownStudent_.empty_over_null(c, v[size_t(c)]))
            f.keep[size_t(c)] = true;
    return f;
}

bool frmCVStudents::save_student()
{
    // A user who may only view students stores nothing, whatever asks.
    if (view_only())
        return true;
    if (txtName->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("No family name specified"));
        return false;
    }
    if (txtYear->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("No year specified"));
        return false;
    }
    // A date typed that no calendar has (31/02) is asked for again, not
    // stored: every list, form and export reads the column as a date. A
    // date nobody changed stays as it is stored, whatever it holds.
    for (const auto& [column, box] : {std::pair{29, txtDoB}, std::pair{27, txtTetanus}})
        if (shownStudent_.changed(column) && !students::typed_date_readable(box->text())) {
            ui::MsgBox(students::kInvalidDateMessage);
            return false;
        }
    std::int64_t key = lCurrstudent;
    students::SaveResult result = students::SaveResult::Edited;
    students::StudentFields fields;
    QString notKept;
    if (!run("save_student", [&] {
            fields = collect_student();
            notKept = record_rows_not_kept();
            result = students::store_student(year_db(), key, fields, sLogon);
        }))
        return false;
    if (result == students::SaveResult::Duplicate) {
        ui::MsgBox(QStringLiteral("This student is already in the Corvale database"));
        return false;
    }
    lCurrstudent = key;
    bUnsaved = 0;
    shownStudent_.saved([&](int c) { return c < students::kStudentColumns ? fields.value[size_t(c)] : db::Value(); });
    show_notes_captions();
    ui::set_back_colour(cmdSave, ui::kButtonFace);
    bStudentchanged = 0;
    if (result == students::SaveResult::Added && !bPossiblekids) {
        // The new student takes its place in the list by family name.
        const int row = vsfpickkids->AddItem();
        vsfpickkids->setTextMatrix(row, 0, QString::number(key));
        vsfpickkids->setTextMatrix(row, 1, txtName->text());
        vsfpickkids->setTextMatrix(row, 2, txtFirstnames->text());
        vsfpickkids->setTextMatrix(row, 3, txtYear->text());
        vsfpickkids->setTextMatrix(row, 4, optGender[0]->isChecked() ? QStringLiteral("M") : QStringLiteral("F"));
        vsfpickkids->setTextMatrix(row, 5, cmbEthnicity->currentText());
        vsfpickkids->setTextMatrix(row, 6, txtPreferred->text());
        vsfpickkids->setCol(1);
        vsfpickkids->Sort(ui::FlexGrid::flexSortGenericAscending);
        count_kids();
    }
    // A row the save left out (a loan without its Item) is told, and stays
    // on the screen as an edit not yet stored: the save is not complete, and
    // leaving the student still asks about it.
    if (!notKept.isEmpty()) {
        ui::MsgBox(notKept, ui::vbExclamation);
        bUnsaved = -1;
        ui::set_back_colour(cmdSave, ui::kLightRed);
        return false;
    }
    return true;
}

void frmCVStudents::cmdSave_Click() { save_student(); }

bool frmCVStudents::offer_to_save()
{
    if (!unsaved_changes())
        return true;
    // Only No throws the edits away: the question left by Escape or closed
    // keeps her shown with them, and nothing goes on.
    return ui::offer_to_save(QStringLiteral("Save changes to the student?"), [this] { return save_student(); }, [] {});
}

// ================================================================ deleting

void frmCVStudents::cmdDelete_Click()
{
    if (view_only())
        return;
    if (lCurrstudent < 1) {
        ui::MsgBox(QStringLiteral("No student selected"));
        return;
    }
    if (ui::MsgBox(QStringLiteral("Are you SURE that you wish to delete ") + QString::number(lCurrstudent) +
                       QLatin1Char(' ') + text::isolated(txtFirstnames->text() + QLatin1Char(' ') + txtName->text()) +
                       QStringLiteral(" along with all of their placments and courses and standards?"),
                   ui::vbYesNo | ui::vbCritical) != ui::vbYes)
        return;
    const QString answer = ui::InputBox(QStringLiteral("Please confirm the deletion by typing 'Yes' in full"),
                                        QStringLiteral("Confirmation"), QStringLiteral("No"));
    if (answer.toUpper() != QLatin1String("YES"))
        return;
    if (!run("cmdDelete_Click", [&] {
            students::delete_student(year_db(), lCurrstudent,
                                     students::audit_student(txtName->text(), txtFirstnames->text()), sLogon);
        }))
        return;
    bLoadingplacement = -1;
    run("clear_course", [&] { clear_course(0); });
    run("clear_placement", [&] { clear_placement(); });
    bLoadingstudent = -1;
    run("clear_student", [&] { clear_student(); });
    bLoadingstudent = 0;
    bLoadingplacement = 0;
    lCurrstudent = 0;
    run("load_existing_students", [&] { load_existing_students(); });
}

// ================================================================ field handlers and defaults

void frmCVStudents::mark_student_changed()
{
    // A user who may only view students has nothing to save.
    if (bLoadingstudent || view_only())
        return;
    bUnsaved = -1;
    ui::set_back_colour(cmdSave, ui::kLightRed);
}

void frmCVStudents::txtDoB_LostFocus()
{
    // Only a typed date is checked: a box entered and left keeps its text.
    if (txtDoB->text().isEmpty() || ui::left_as_entered(txtDoB))
        return;
    QString text = txtDoB->text();
    nodots(text);
    if (text != txtDoB->text())
        txtDoB->setText(text);
    const QString tidy = students::tidy_date(text);
    if (tidy.isEmpty()) {
        ui::MsgBox(students::kInvalidDateMessage);
        return;
    }
    if (tidy != txtDoB->text())
        txtDoB->setText(tidy);
}

void frmCVStudents::cmbEthnicity_LostFocus()
{
    if (bLoadingstudent)
        return;
    cmbEthnicity->lineEdit()->deselect();
    cmbEthnicity->update();
    save_student();
}

void frmCVStudents::cmbIwi_GotFocus()
{
    if (bLoadingstudent)
        return;
    cmbIwi->resize(kIwiOpenWidth, cmbIwi->height());
    cmbIwi->raise();
}

void frmCVStudents::cmbIwi_LostFocus()
{
    if (bLoadingstudent)
        return;
    cmbIwi->resize(kIwiWidth, cmbIwi->height());
    save_student();
    cmbIwi->lineEdit()->deselect();
    cmbIwi->update();
}

void frmCVStudents::cmdAddnew_Click()
{
    // The edits of the student shown are offered for saving before the form
    // is emptied, as Back and Next do; a save refused or failed keeps her.
    if (!settle_unsaved())
        return;
    // A form that could not be emptied (the year file out of reach, told)
    // still shows the student it showed, and she stays the current one: a
    // save then stores her, not a new student with her details.
    bLoadingstudent = -1;
    const bool cleared = run("clear_student", [&] { clear_student(); });
    bLoadingstudent = 0;
    if (!cleared)
        return;
    lCurrstudent = 0;
    // Nothing of hers stays on the new student's form: the unit results
    // form printed for her, and the mark of edits saved or dropped.
    bLoadingforms = -1;
    chkForms[12]->setChecked(false);
    bLoadingforms = 0;
    bUnsaved = 0;
    bStudentchanged = 0;
    ui::set_back_colour(cmdSave, ui::kButtonFace);
    drop_placement_edits();
    txtName->setFocus(Qt::OtherFocusReason);
}

void frmCVStudents::cmdEthnicitydefault_Click()
{
    if (view_only())
        return;
    const QString ethnicity = cmbEthnicity->currentText();
    if (ui::MsgBox(QStringLiteral("Do you wish to make ") + ethnicity + QStringLiteral(" your default ethnicity?"),
                   ui::vbYesNo) != ui::vbYes)
        return;
    run("cmdEthnicitydefault_Click", [&] { save_global_detail(QStringLiteral("Ethnicity"), ethnicity); });
}

void frmCVStudents::cmdGenderdefault_Click()
{
    if (view_only())
        return;
    const QString gender = optGender[0]->isChecked() ? QStringLiteral("Male") : QStringLiteral("Female");
    if (ui::MsgBox(QStringLiteral("Do you wish to make '") + gender + QStringLiteral("' your default setting?"),
                   ui::vbYesNo) != ui::vbYes)
        return;
    run("cmdGenderdefault_Click", [&] { save_global_detail(QStringLiteral("Gender"), gender); });
}

void frmCVStudents::Command5_Click()
{
    if (txtEmail->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("No email address"));
        return;
    }
    mail_quietly(txtEmail->text());
}

void frmCVStudents::mail_quietly(const QString& address)
{
    // Each step on its own: a failure skips it, silently.
    auto quietly = [](auto&& step) {
        try {
            step();
        } catch (...) {
        }
    };
    sclsExecute mail;
    quietly([&] {
        mail.Calling_Form = this;
        mail.Address = address;
        mail.Who = sLogon;
        mail.Body.clear();
        mail.Subject = students::mail_subject(sSchoolname);
        mail.Attach.clear();
    });
    quietly([&] { mail.Send_Mail(); });
    quietly([] { ui::hourglass(false); });
}

// ================================================================ own-student pick list

void frmCVStudents::setup_vsfpickkids()
{
    vsfpickkids->Clear();
    vsfpickkids->setCols(8);
    vsfpickkids->setTextMatrix(0, 1, QStringLiteral("Family name"));
    vsfpickkids->setTextMatrix(0, 2, QStringLiteral("First names"));
    vsfpickkids->setTextMatrix(0, 3, QStringLiteral("Year"));
    const int widths[] = {0, 1400, 2000, 400, 0, 0, 0, 0};
    for (int c = 0; c < 8; ++c)
        vsfpickkids->setColWidth(c, widths[c]);
    vsfpickkids->setRow(0);
    vsfpickkids->setRows(1);
}

void frmCVStudents::load_existing_students()
{
    // The students are read before the list changes: a year file out of
    // reach leaves the list as it was.
    std::vector<std::array<QString, 4>> listed;
    auto rs = year_db().openRecordset(QStringLiteral("Select * from [Students] order by [Family Name], [First names]"));
    for (; !rs->eof(); rs->moveNext())
        listed.push_back({rs->field(0).text(), rs->field(1).text(), rs->field(2).text(), rs->field(4).text()});
    rs->close();
    setup_vsfpickkids();
    for (const auto& student : listed) {
        const int row = vsfpickkids->AddItem();
        for (int c = 0; c < 4; ++c)
            vsfpickkids->setTextMatrix(row, c, student[size_t(c)]);
    }
    bPossiblekids = 0;
    bPossibleloaded = 0;
    ui::set_back_colour(Picture2, ui::kButtonFace);
    count_kids();
}

bool frmCVStudents::select_listed(std::int64_t student)
{
    for (int r = 1; r < vsfpickkids->Rows(); ++r) {
        if (student < 1 || basCV::key(vsfpickkids->TextMatrix(r, 0)) != student)
            continue;
        if (vsfpickkids->Col() < 1)
            vsfpickkids->setCol(1);
        vsfpickkids->setRow(r);
        return true;
    }
    return false;
}

void frmCVStudents::count_kids()
{
    int shown = 0;
    for (int r = 1; r < vsfpickkids->Rows(); ++r)
        if (vsfpickkids->RowHeight(r) > 0)
            ++shown;
    lblKids->setText(QStringLiteral("Students : ") + QString::number(shown));
}

void frmCVStudents::keep_shown_in_list(std::int64_t shown)
{
    // A student the list does not hold (one not saved yet, or a list of the
    // school system's students) has no row.
    if (bPossiblekids || !select_listed(shown))
        vsfpickkids->setRow(0);
}

bool frmCVStudents::settle_unsaved()
{
    // The placement shown goes with her: its edits are offered first.
    if (!settle_placement())
        return false;
    if (!bUnsaved)
        return true;
    // Only No throws the edits away: the question left by Escape or closed
    // keeps her shown with them, as a refused save does.
    return ui::offer_to_save(
        QStringLiteral("Save changes ?"),
        [this] {
            cmdSave_Click();
            // A save the checks refused, or that could not reach the year
            // file, keeps the student where it is.
            return !bUnsaved;
        },
        [] {});
}

void frmCVStudents::vsfpickkids_Click()
{
    const int row = vsfpickkids->Row();
    if (row <= 0)
        return;
    const std::int64_t chosen = basCV::key(vsfpickkids->TextMatrix(row, 0));
    // The edits of the student shown are offered for saving before another
    // one takes her place, as Back and Next do.
    if (!settle_unsaved()) {
        keep_shown_in_list(lCurrstudent);
        return;
    }
    const std::int64_t shown = lCurrstudent;
    if (!bPossiblekids) {
        // A new student just saved takes her place in the list by name: the
        // row chosen is found again by its student.
        select_listed(chosen);
        lCurrstudent = chosen;
        if (!display_student(lCurrstudent)) {
            // Not read (told): the form still shows the student it showed,
            // and the list and the window's current student go back to her.
            lCurrstudent = shown;
            keep_shown_in_list(shown);
            return;
        }
        if (bMemorised)
            run("add_memorised_placement", [&] { add_memorised_placement(); });
    } else {
        // A student that could not be read is reported and not stored; one
        // whose reading failed before the form changed leaves the student
        // shown where she was.
        if (!run("load_external_student", [&] { load_external_student(row); })) {
            keep_shown_in_list(shown);
            return;
        }
        save_student();
    }
    run("Picture1_Click", [&] { Picture1_Click(); });
}

// ================================================================ audit trail

void frmCVStudents::save_to_audit(const QString& sAction, const QString& sStudent)
{
    if (view_only())
        return;
    run("save_to_audit", [&] { students::save_to_audit(year_db(), sLogon, sAction, sStudent); });
}
