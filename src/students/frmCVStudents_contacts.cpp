// The "Contacts and Medical" page of the students window: the student's
// phones, two contacts, the family doctor with the doctors panel, and the
// medical details.
#include "students/frmCVStudents.h"

#include "students/frmCVStudents_parts.h"

using namespace students_window;

// Needs picstudent[5] to exist already. The numbered text boxes are made first, without a parent,
// because they belong to different group boxes that are only created further down; put then gives
// each one its parent and place. Positions are pixels inside the group box, not inside the page,
// so moving a group box carries its contents with it.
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
    // The index ties together a box's object name and its length limit: box 3 becomes txtRelat_3
    // and stops at 20 characters, box 0 stops at 50. The order of widths must therefore follow the
    // indexes and not the order on the screen.
    for (int i = 0; i < 11; ++i) {
        txtRelat[size_t(i)] = new QLineEdit;
        txtRelat[size_t(i)]->setObjectName(element("txtRelat", i));
        txtRelat[size_t(i)]->setMaxLength(widths[i]);
    }
    // Setting a parent makes that parent the owner, which later deletes the control. Qt also hides
    // a widget when its parent changes, so the boxes appear with the page when it is next shown;
    // placed on a page already visible, they would each need a show().
    auto put = [](QWidget* w, QWidget* in, int left, int top, int width, int height = 21) {
        w->setParent(in);
        w->setGeometry(left, top, width, height);
    };

    auto* heading = at_px(new QLabel(QStringLiteral("Contact Details"), page), QStringLiteral("Label40_0"), 8, 4, 300, 20);
    heading->setFont(heading_font());

    fraStudentdetails = at_px(new QGroupBox(QStringLiteral(" Student Details "), page),
                              QStringLiteral("fraStudentdetails"), 8, 26, 560, 52);
    label(QStringLiteral("Home phone"), fraStudentdetails, 10, 24, 70);
    put(txtRelat[3], fraStudentdetails, 85, 22, 150);
    label(QStringLiteral("Cell phone"), fraStudentdetails, 285, 24, 70);
    put(txtRelat[4], fraStudentdetails, 360, 22, 150);

    fraContacts = at_px(new QGroupBox(QStringLiteral(" Contact Details - Contacts 1 and 2 "), page),
                        QStringLiteral("fraContacts"), 8, 82, 560, 178);
    // Both contacts share the same rows, 25 pixels apart. The first has its labels at x = 10 and
    // its boxes at 85, the second at 285 and 360. Only the controls that come in pairs are made
    // here; the text boxes follow below, as their numbers don't fit a simple step.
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
        // A relationship that is not in the list can be typed, and NoInsert keeps Enter from
        // adding it to the list.
        cmbRelationship[size_t(c)]->setEditable(true);
        cmbRelationship[size_t(c)]->setInsertPolicy(QComboBox::NoInsert);
        // lineEdit() is null until the combo box is editable, so this has to come after
        // setEditable(true).
        cmbRelationship[size_t(c)]->lineEdit()->setMaxLength(40);
        put(cmbRelationship[size_t(c)], fraContacts, box, 47, 150);
        cmdUpdateRelationships[size_t(c)] = new QPushButton(QStringLiteral("..."));
        cmdUpdateRelationships[size_t(c)]->setObjectName(element("cmdUpdateRelationships", c));
        put(cmdUpdateRelationships[size_t(c)], fraContacts, box + 155, 47, 25);
        cmdCGEmail[size_t(c)] = new QPushButton(QStringLiteral("Send"));
        cmdCGEmail[size_t(c)]->setObjectName(element("cmdCGEmail", c));
        // The button ends at box + 180, level with the right edge of the wider text boxes. For the
        // first contact that is 220 to 265, leaving 5 pixels after the email box, which ends at
        // 215.
        put(cmdCGEmail[size_t(c)], fraContacts, box + 135, 122, 45);
    }
    // The numbers don't run down the screen. The first contact's name, phone, cell phone and email
    // are 0, 1, 2 and 10, with 8 for the salutation. Code that reads or fills these boxes has to
    // use the same numbers.
    put(txtRelat[0], fraContacts, 85, 22, 180);
    put(txtRelat[1], fraContacts, 85, 72, 180);
    put(txtRelat[2], fraContacts, 85, 97, 180);
    put(txtRelat[10], fraContacts, 85, 122, 130);
    label(QStringLiteral("Salutation"), fraContacts, 10, 149, 70);
    put(txtRelat[8], fraContacts, 85, 147, 180);
    // The second contact's name, phone, cell phone and email are 7, 5, 6 and 9; it has no
    // salutation.
    put(txtRelat[7], fraContacts, 360, 22, 180);
    put(txtRelat[5], fraContacts, 360, 72, 180);
    put(txtRelat[6], fraContacts, 360, 97, 180);
    put(txtRelat[9], fraContacts, 360, 122, 130);

    fraDoctor = at_px(new QGroupBox(QStringLiteral(" Doctor Details "), page), QStringLiteral("fraDoctor"), 8, 264, 560, 100);
    label(QStringLiteral("Name "), fraDoctor, 10, 24, 70);
    cmbDoctors = new QComboBox;
    cmbDoctors->setObjectName(QStringLiteral("cmbDoctors"));
    // A doctor is chosen from the list; the box also shows a stored doctor's name.
    cmbDoctors->setEditable(true);
    cmbDoctors->setInsertPolicy(QComboBox::NoInsert);
    // Read-only stops typing but still lets the user pick from the list, and code can still set
    // the text. Like any use of lineEdit(), it relies on the box being editable first.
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

    auto* medical = at_px(new QLabel(QStringLiteral("Medical details"), page), QStringLiteral("Label40_1"), 8, 368, 300, 20);
    medical->setFont(heading_font());
    fraMedical = at_px(new QGroupBox(QStringLiteral(" Medical details "), page), QStringLiteral("fraMedical"), 8, 390,
                       560, 300);
    label(QStringLiteral("Medical Conditions"), fraMedical, 10, 20, 200);
    rtbMedical = at_px(new QTextEdit(fraMedical), QStringLiteral("rtbMedical"), 10, 38, 260, 80);
    label(QStringLiteral("Medications"), fraMedical, 290, 20, 200);
    rtbMedications = at_px(new QTextEdit(fraMedical), QStringLiteral("rtbMedications"), 290, 38, 260, 80);
    label(QStringLiteral("Tetanus injection received"), fraMedical, 10, 130, 150);
    opttetanus[0] = at_px(new QRadioButton(QStringLiteral("Yes"), fraMedical), QStringLiteral("opttetanus_0"), 165, 128,
                          50, 21);
    opttetanus[1] = at_px(new QRadioButton(QStringLiteral("No"), fraMedical), QStringLiteral("opttetanus_1"), 215, 128,
                          50, 21);
    // The ids give the answer as a number: checkedId() is 0 for Yes, 1 for No and -1 while neither
    // is chosen.
    grpTetanus = new QButtonGroup(this);
    grpTetanus->addButton(opttetanus[0], 0);
    grpTetanus->addButton(opttetanus[1], 1);
    label(QStringLiteral("Date of last Tetanus injection"), fraMedical, 290, 130, 165);
    txtTetanus = at_px(new QLineEdit(fraMedical), QStringLiteral("txtTetanus"), 460, 128, 90, 21);
    txtTetanus->setMaxLength(10);
    label(QStringLiteral("Other relevant information"), fraMedical, 10, 158, 200);
    rtbOther = at_px(new QTextEdit(fraMedical), QStringLiteral("rtbOther"), 10, 176, 540, 112);
    // Rich text keeps the formatting of what is pasted or loaded; reading these boxes as plain
    // text would lose it.
    for (QTextEdit* r : {rtbMedical, rtbMedications, rtbOther})
        r->setAcceptRichText(true);

    // The doctors panel, over the right of the page until closed.
    picDoctors = at_twips(new QWidget(page), QStringLiteral("picDoctors"), 8580, 840, 7605, 5910);
    // A plain child widget paints no background of its own, so without this the controls
    // underneath would show through the panel.
    picDoctors->setAutoFillBackground(true);
    lbl14_7 = at_twips(new QLabel(QStringLiteral("Specification of doctors"), picDoctors), QStringLiteral("lbl14_7"), 120,
                       90, 4000, 300);
    lbl14_7->setFont(heading_font());
    vsfDoctors = at_twips(new ui::FlexGrid(picDoctors), QStringLiteral("vsfDoctors"), 120, 480, 7365, 4860);
    cmdDocsdone = at_twips(new QPushButton(QStringLiteral("Close"), picDoctors), QStringLiteral("cmdDocsdone"), 6395, 5505,
                           1200, 395);
    // A child is shown along with its parent unless it was hidden explicitly, so without this the
    // panel would be open when the page first appears.
    picDoctors->hide();
}

// ---------------------------------------------------------------- hooks

void frmCVStudents::load_relationships() {}

void frmCVStudents::load_cmbDoctors() {}

void frmCVStudents::setup_vsfdoctors() {}
