// The "Placements" page of the students window: the student's placements in
// two grids, one placement shown in every panel of the page (details,
// employer, the inner tab strip with the withdrawal and TEC-report panels,
// standards, pathway labels, the forms-signed and learning-plan drawers), the
// emptying of those panels, and the handlers of the detail fields.
#include "students/frmCVStudents.h"

#include "config/frmCVPopups.h"
#include "config/picklist.h"
#include "platform/ui/focus.h"
#include "shell/frmCVComment.h"
#include "shell/sclsExecute.h"
#include "platform/shell/shell.h"
#include "platform/ui/length_limit.h"
#include "students/frmCVStudents_parts.h"
#include "students/placements/placement_record.h"
#include "students/record/student_record.h"
#include "students/placements/ucTEC.h"
#include "students/placements/ucWithdrawn.h"
#include "courses/standards.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>
#include <QApplication>
#include <QMouseEvent>

using namespace basCV;
using namespace students_window;

namespace {

// An editable combo box that says when its list is about to drop down.
class DropCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> dropping;
    void showPopup() override
    {
        if (dropping)
            dropping();
        QComboBox::showPopup();
    }
};

QLabel* caption(const QString& text, QWidget* in, int left, int top, int width, int height = 17)
{
    auto* l = new QLabel(text, in);
    l->setGeometry(left, top, width, height);
    return l;
}

QLineEdit* text_box(QWidget* in, const QString& name, int left, int top, int width)
{
    return ui::placed_px(new QLineEdit(in), name, left, top, width, 21);
}

QComboBox* combo(QWidget* in, const QString& name, int left, int top, int width)
{
    auto* c = ui::placed_px(new QComboBox(in), name, left, top, width, 22);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMaxVisibleItems(20);
    return c;
}

// The caption of a pathway label, its colour and its place (twips).
struct PathwayLabel {
    const char* caption;
    std::uint32_t colour;
    int left, width;
};
constexpr PathwayLabel kPathwayLabels[7] = {
    {"No pathways identified", 0xFFFFFF, 1440, 2295},      {"Construction & Infrastructure", 0xD4E3F7, 1440, 2295},
    {"Creative Industries", 0x9FF9FF, 3720, 1935},         {"Manufacturing & Technology", 0xCCCAF4, 5640, 2295},
    {"Primary Industries", 0xD1F4E6, 7920, 1695},          {"Service Industries", 0xF4F0CC, 9600, 1695},
    {"Social & Comunity Services", 0xEEE2E2, 11280, 2175},
};

}  // namespace

// ================================================================ the page

void frmCVStudents::build_placements_page()
{
    QWidget* page = picstudent[0];
    vsfPlacements = ui::placed_px(new ui::FlexGrid(page), QStringLiteral("vsfPlacements"), 8, 6, 1010, 96);
    vsfPlacements->setSelectionMode(ui::FlexGrid::flexSelectionByRow);
    connect(vsfPlacements, &ui::FlexGrid::Click, this, [this] { run("vsfPlacements_Click", [&] { vsfPlacements_Click(); }); });
    connect(vsfPlacements, &ui::FlexGrid::MouseMove, this,
            [this](int b, int s, float x, float y) { vsfPlacements_MouseMove(b, s, x, y); });

    // ------------------------------------------------------------ detail fields
    // One row every 24 pixels, captions at the left, below the line under
    // the grid that counts the student's courses.
    auto row = [](int n) { return 124 + 24 * n; };
    auto label14 = [&](int index, const QString& text, int n) {
        Label14[size_t(index)] = ui::placed_px(new QLabel(text, page), element("Label14", index), 8, row(n) + 2, 86, 17);
    };
    label14(0, QStringLiteral("Placement title"), 0);
    txtPlacement = text_box(page, QStringLiteral("txtPlacement"), 96, row(0), 190);
    caption(QStringLiteral("Industry Type"), page, 8, row(1) + 2, 86);
    cmbArea = combo(page, QStringLiteral("cmbArea"), 96, row(1), kAreaWidth);
    caption(QStringLiteral("Voc. Pathway"), page, 8, row(2) + 2, 86);
    cmbPathways = combo(page, QStringLiteral("cmbPathways"), 96, row(2), 190);
    cmbPathways->addItems(students::pathway_entries());
    show_text(cmbPathways, QStringLiteral("Select"));
    label14(5, QStringLiteral("Start Date"), 3);
    txtStartdate = text_box(page, QStringLiteral("txtStartdate"), 96, row(3), 90);
    label14(9, QStringLiteral("End Date"), 4);
    txtEndDate = text_box(page, QStringLiteral("txtEndDate"), 96, row(4), 90);
    label14(10, QStringLiteral("Duration"), 5);
    txtDuration = text_box(page, QStringLiteral("txtDuration"), 96, row(5), 60);
    caption(QStringLiteral("weeks"), page, 160, row(5) + 2, 50);
    label14(11, QStringLiteral("Day"), 6);
    cmbDay = combo(page, QStringLiteral("cmbDay"), 96, row(6), 130);
    caption(QStringLiteral("Hours/week"), page, 8, row(7) + 2, 86);
    txtTimesnotes = text_box(page, QStringLiteral("txtTimesnotes"), 96, row(7), 130);
    caption(QStringLiteral("Times"), page, 8, row(8) + 2, 86);
    txtTimes = text_box(page, QStringLiteral("txtTimes"), 96, row(8), 190);
    ui::limit_length(txtTimes, 30);
    label14(12, QStringLiteral("Clothing"), 9);
    txtClothes = text_box(page, QStringLiteral("txtClothes"), 96, row(9), 190);
    label14(13, QStringLiteral("Comment"), 10);
    txtComment = text_box(page, QStringLiteral("txtComment"), 96, row(10), 190);

    // ------------------------------------------------------------ employer frame
    Frame4 = ui::placed_px(new QGroupBox(QStringLiteral(" Employer details "), page), QStringLiteral("Frame4"), 294, 104, 260,
                   270);
    caption(QStringLiteral("Employer"), Frame4, 8, 26, 60);
    auto* empcat = new DropCombo(Frame4);
    cmbEmpcat = ui::placed_px(static_cast<QComboBox*>(empcat), QStringLiteral("cmbEmpcat"), 66, 24, kEmpcatWidth, 22);
    cmbEmpcat->setToolTip(QStringLiteral("Employer category"));
    empcat->dropping = [this] {
        cmbEmpcat->resize(kEmpcatOpenWidth, cmbEmpcat->height());
        cmbEmpcat->raise();
    };
    cmbEmployers = combo(Frame4, QStringLiteral("cmbEmployers"), 92, 24, 130);
    cmdEmployers = ui::placed_px(new QPushButton(QStringLiteral("..."), Frame4), QStringLiteral("cmdEmployers"), 224, 24, 28, 22);
    lblEmplID = ui::placed_px(new QLabel(Frame4), QStringLiteral("lblEmplID"), 224, 4, 28, 17);
    lblEmplID->hide();
    const struct {
        int index;
        const char* text;
        int top, height;
    } frame[] = {{1, "Contact", 54, 17},  {2, "Postal Address", 76, 34}, {3, "Physical Address", 114, 34},
                 {6, "Phone", 152, 17},   {7, "Cell", 174, 17},           {8, "Email", 196, 17},
                 {4, "Website", 218, 17}};
    for (const auto& f : frame) {
        caption(QString::fromLatin1(f.text), Frame4, 8, f.top, 92, 17);
        auto* l = ui::placed_px(new QLabel(Frame4), element("Label14", f.index), 102, f.top, 150, f.height);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        Label14[size_t(f.index)] = l;
    }
    for (int i : {4, 8}) {
        QLabel* l = Label14[size_t(i)];
        QFont u = l->font();
        u.setUnderline(true);
        l->setFont(u);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, ui::colour(0xFF0000));
        l->setPalette(p);
        l->setCursor(Qt::PointingHandCursor);
    }

    // ------------------------------------------------------------ the inner tab strip
    vsiPlacement = ui::placed_px(new QTabWidget(page), QStringLiteral("vsiPlacement"), 569, 104, 427, 270);
    vsiPlacement->setUsesScrollButtons(true);
    // The tabs in order and the page each shows.
    const char* tabs[] = {"Costs", "Transport", "Outcome", "Withdrawn", "Notes", "Comments", "TEC Report"};
    const int pages[] = {2, 0, 1, 3, 4, 5, 6};
    for (int i = 0; i < 7; ++i) {
        auto* p = new QWidget;
        p->setObjectName(element("picPlace", pages[i]));
        const int index = pages[i];
        ui::on_resize(p, [this, index] { picPlace_Resize(index); });
        picPlace[size_t(pages[i])] = p;
        vsiPlacement->addTab(p, QString::fromLatin1(tabs[i]));
    }
    vsfStudentcosts[0] = ui::placed_px(new ui::FlexGrid(picPlace[2]), QStringLiteral("vsfStudentcosts_0"), 0, 0, 421, 240);
    vsfStudentcosts[0]->setEditable(true);

    QWidget* transport = picPlace[0];
    caption(QStringLiteral("Transport to"), transport, 8, 12, 100);
    caption(QStringLiteral("Transport from"), transport, 8, 40, 100);
    for (int i = 0; i < 2; ++i)
        cmbTransport[size_t(i)] = combo(transport, element("cmbTransport", i), 110, 10 + 28 * i, 200);
    cmdTransport = ui::placed_px(new QPushButton(QStringLiteral("..."), transport), QStringLiteral("cmdTransport"), 314, 10, 28, 22);
    caption(QStringLiteral("Detail"), transport, 8, 68, 100);
    txtTransport = ui::placed_px(new QPlainTextEdit(transport), QStringLiteral("txtTransport"), 110, 66, 300, 160);

    QWidget* outcome = picPlace[1];
    caption(QStringLiteral("Outcome code"), outcome, 8, 10, 90);
    cmbOutcome = ui::placed_px(new QComboBox(outcome), QStringLiteral("cmbOutcome"), 100, 8, 300, 22);
    cmbOutcome->setEditable(true);
    cmbOutcome->setInsertPolicy(QComboBox::NoInsert);
    cmbOutcome->setMaxVisibleItems(19);
    caption(QStringLiteral("Placement outcome details"), outcome, 8, 36, 300);
    txtOutcome = ui::placed_px(new QPlainTextEdit(outcome), QStringLiteral("txtOutcome"), 8, 54, 400, 70);
    auto* note = caption(QStringLiteral("The three fields below are the same as those on the 'Withdrawn' tab"), outcome,
                         8, 128, 400, 30);
    note->setWordWrap(true);
    const char* dest[] = {"Employer", "Contact person", "Contact number"};
    for (int i = 0; i < 3; ++i)
        caption(QString::fromLatin1(dest[i]), outcome, 8, 162 + 24 * i, 100);
    txtEmp2 = text_box(outcome, QStringLiteral("txtEmp2"), 110, 160, 250);
    txtCon2 = text_box(outcome, QStringLiteral("txtCon2"), 110, 184, 250);
    txtPhn2 = text_box(outcome, QStringLiteral("txtPhn2"), 110, 208, 250);
    for (QLineEdit* b : {txtEmp2, txtCon2, txtPhn2})
        ui::limit_length(b, 30);

    ucWithdrawn1 = new ucWithdrawn(picPlace[3]);
    ucWithdrawn1->setObjectName(QStringLiteral("ucWithdrawn1"));
    ucWithdrawn1->move(6, 6);

    txtPlacmentNotes = ui::placed_px(new QPlainTextEdit(picPlace[4]), QStringLiteral("txtPlacmentNotes"), 6, 6, 408, 224);

    const char* comments[] = {"Report Comment", "Employer comment"};
    for (int i = 0; i < 2; ++i) {
        caption(QString::fromLatin1(comments[i]), picPlace[5], 8, 8 + 112 * i, 200);
        Text1[size_t(i)] = ui::placed_px(new QPlainTextEdit(picPlace[5]), element("Text1", i), 8, 26 + 112 * i, 404, 84);
        Text1[size_t(i)]->setReadOnly(true);
        ui::on_click(Text1[size_t(i)]->viewport(), [this, i] { run("Text1_Click", [&] { Text1_Click(i); }); });
        Text1[size_t(i)]->setToolTip(QStringLiteral("Click to edit"));
    }

    ucTEC1 = new ucTEC(picPlace[6]);
    ucTEC1->setObjectName(QStringLiteral("ucTEC1"));
    ucTEC1->move(4, 6);

    caption(QStringLiteral("Total placement cost"), page, 569, 378, 130);
    lblStudentCosts[0] = ui::placed_px(new QLabel(page), QStringLiteral("lblStudentCosts_0"), 700, 378, 90, 17);

    // ------------------------------------------------------------ standards and pathways
    build_standards_controls();
    Label14[14] = ui::placed_px(new QLabel(QStringLiteral("Pathways :"), page), QStringLiteral("Label14_14"), 8, 464, 86, 17);
    QFont bold = Label14[14]->font();
    bold.setBold(true);
    Label14[14]->setFont(bold);
    for (int i = 0; i < 7; ++i) {
        const PathwayLabel& p = kPathwayLabels[i];
        auto* l = ui::placed(new QLabel(QString::fromLatin1(p.caption), page), element("Label22", i), p.left, 6960,
                           p.width, 255);
        l->setAlignment(i == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        l->setAutoFillBackground(true);
        ui::set_back_colour(l, p.colour);
        l->setVisible(i == 0);
        Label22[size_t(i)] = l;
    }

    // ------------------------------------------------------------ buttons
    const struct {
        QPushButton** button;
        const char* name;
        const char* text;
    } buttons[] = {{&cmdAddplacement, "cmdAddplacement", "Add a new placement"},
                   {&cmdDeleteplacement, "cmdDeleteplacement", "Delete this placement"},
                   {&cmdSaveplacement, "cmdSaveplacement", "Save placement changes"},
                   {&cmdMemorise, "cmdMemorise", "Copy this placement"}};
    int left = 8;
    for (const auto& b : buttons) {
        *b.button = ui::placed_px(new QPushButton(QString::fromLatin1(b.text), page), QString::fromLatin1(b.name), left, 677, 160, 25);
        left += 166;
    }
    cmdSelectunit[0]->setGeometry(left, 677, 160, 25);
    // The save button shows its colour (unsaved changes in light red).
    cmdSaveplacement->setAutoFillBackground(true);
    ui::set_back_colour(cmdSaveplacement, ui::kButtonFace);

    build_forms_panel();
    build_plan_panel();
    wire_placement_page();
}

// The forms-signed drawer at the page's right edge, closed to its handle.
void frmCVStudents::build_forms_panel()
{
    QWidget* page = picstudent[0];
    Picture3 = ui::placed_px(new QWidget(page), QStringLiteral("Picture3"), page->width() - ui::px(375), 7, kFormsPanelWidth,
                     kFormsClosedHeight);
    Picture3->setAutoFillBackground(true);
    ui::set_back_colour(Picture3, 0xE0F0F0);
    Picture4 = ui::placed(new HandleStrip(Picture3, QStringLiteral("Forms signed  \u25C2"), 0xC0E0FF,
                                        [this] { run("Picture4_Click", [&] { Picture4_Click(); }); }),
                        QStringLiteral("Picture4"), 0, 0, 375, 6540);
    Label41 = ui::placed_px(new QLabel(QStringLiteral("Forms signed for "), Picture3), QStringLiteral("Label41"), 32, 6, 560, 20);
    Label41->setFont(QFont(QStringLiteral("Tahoma"), 9));
    Label53 = ui::placed_px(new QLabel(QStringLiteral("You may print forms for a placement which you have not yet specified."), Picture3),
                    QStringLiteral("Label53"), 32, 30, 560, 30);
    Label53->setAlignment(Qt::AlignCenter);
    Label53->setWordWrap(true);
    Label53->setAutoFillBackground(true);
    ui::set_back_colour(Label53, 0x80FFFF);
    Label53->hide();

    const QStringList& captions = students::forms_captions();
    // Each row: the tick box and the print button of the same form.
    const struct {
        int box, button;
    } rows[] = {{9, 11}, {10, 10}, {11, 9}, {12, 12}, {0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {7, 7}, {6, 6}};
    int top = 66;
    for (const auto& r : rows) {
        chkForms[size_t(r.box)] = ui::placed_px(new QCheckBox(captions.at(r.box), Picture3), element("chkForms", r.box), 32, top, 490, 22);
        cmdPrintform[size_t(r.button)] = ui::placed_px(new QPushButton(QStringLiteral("Print"), Picture3),
                                               element("cmdPrintform", r.button), 528, top, 60, 22);
        const int index = r.button;
        connect(cmdPrintform[size_t(r.button)], &QPushButton::clicked, this,
                [this, index] { run("cmdPrintform_Click", [&] { cmdPrintform_Click(index); }); });
        top += 28;
    }
    chkForms[6]->hide();
    cmdPrintform[6]->hide();
    // The unit-results form's tick has no place in the year file, for the
    // student or the placement: a user who clicks it is told so. (Its Print
    // button ticks it without a word.)
    connect(chkForms[12], &QCheckBox::clicked, this, [this] {
        ui::MsgBox(QStringLiteral("\"") + students::forms_captions().at(12) +
                   QStringLiteral("\" is not stored in the year file, for the student or the placement: "
                                  "the tick is a reminder on the screen only."));
    });
    Label1 = ui::placed_px(new QLabel(QStringLiteral("Date form sent to TEC"), Picture3), QStringLiteral("Label1"), 32, 410, 150, 17);
    txtTECDate = text_box(Picture3, QStringLiteral("txtTECDate"), 190, 408, 100);
    Label1->hide();
    txtTECDate->hide();
    cmdCloseplacements = ui::placed_px(new QPushButton(QStringLiteral("Close"), Picture3), QStringLiteral("cmdCloseplacements"),
                               528, 440, 60, 24);
    cmdCloseplacements->hide();
    chkForms[8] = ui::placed_px(new QCheckBox(captions.at(8), Picture3), QStringLiteral("chkForms_8"), 32, 470, 300, 22);
    chkForms[8]->hide();
    piccv = ui::placed_px(new QLabel(Picture3), QStringLiteral("piccv"), 300, 440, 32, 32);
    pictec = ui::placed_px(new QLabel(Picture3), QStringLiteral("pictec"), 340, 440, 32, 32);
    piccv->hide();
    pictec->hide();
}

// ================================================================ wiring

void frmCVStudents::wire_placement_page()
{
    // Edits of the details mark the placement changed (not while the panels
    // are filled or emptied by the window itself).
    for (QLineEdit* b : {txtPlacement, txtStartdate, txtEndDate, txtDuration, txtTimesnotes, txtTimes, txtClothes,
                         txtComment})
        connect(b, &QLineEdit::textChanged, this, [this] { mark_placement_changed(); });
    for (QPlainTextEdit* b : {txtTransport, txtOutcome})
        connect(b, &QPlainTextEdit::textChanged, this, [this] { mark_placement_changed(); });

    // The keyboard walk of the main page's fields.
    ui::walk_keys(txtPlacement, nullptr, txtStartdate);
    ui::walk_keys(txtStartdate, txtPlacement, txtEndDate);
    ui::walk_keys(txtEndDate, txtStartdate, txtDuration);
    ui::walk_keys(txtDuration, txtEndDate, cmbDay);
    ui::walk_keys(cmbDay, txtDuration, txtTimesnotes);
    ui::walk_keys(txtTimesnotes, cmbDay, txtTimes);
    ui::walk_keys(txtTimes, txtTimesnotes, txtClothes);
    ui::walk_keys(txtClothes, txtTimes, txtComment);
    ui::walk_keys(txtComment, txtClothes, nullptr);

    ui::remember_entered_text(txtStartdate);
    ui::remember_entered_text(txtEndDate);
    ui::on_lost_focus(txtStartdate, [this] { run("txtStartdate_LostFocus", [&] { txtStartdate_LostFocus(); }); });
    ui::on_lost_focus(txtEndDate, [this] { run("txtEndDate_LostFocus", [&] { txtEndDate_LostFocus(); }); });
    ui::on_got_focus(txtComment, [this] {
        txtComment->resize(txtComment->width(), kCommentOpenHeight);
        txtComment->raise();
    });
    ui::on_got_focus(txtPlacmentNotes, [this] { sOldvalue = txtPlacmentNotes->toPlainText(); });
    ui::on_lost_focus(txtComment, [this] { txtComment->resize(txtComment->width(), kCommentHeight); });
    ui::on_lost_focus(txtPlacmentNotes, [this] {
        if (!bLoadingplacement && txtPlacmentNotes->toPlainText() != sOldvalue)
            mark_placement_changed();
    });

    connect(cmbDay, &QComboBox::editTextChanged, this, [this] { cmbDay_Change(); });
    // A day chosen or typed is an edit of the placement like any other: it
    // is marked, so that leaving the placement asks about it. The box also
    // reports a choice as it loses the focus holding a day of its list
    // (shown, not chosen): that is no edit while the day is the one shown.
    connect(cmbDay, &QComboBox::activated, this, [this] {
        if (shownPlacement_.changed(students::pcDay))
            mark_placement_changed();
    });
    connect(cmbDay->lineEdit(), &QLineEdit::textEdited, this, [this] { mark_placement_changed(); });

    // The industry: typing (or the program's own text) marks the change, a
    // choice from the list does not.
    connect(cmbArea->lineEdit(), &QLineEdit::textEdited, this, [this] { cmbArea_Change(); });
    ui::on_got_focus(cmbArea, [this] {
        if (bLoadingplacement)
            return;
        cmbArea->resize(kAreaOpenWidth, cmbArea->height());
        cmbArea->raise();
    });
    ui::on_lost_focus(cmbArea, [this] { cmbArea_LostFocus(); });
    connect(cmbPathways, &QComboBox::activated, this, [this] { mark_placement_changed(); });
    // The pathway and the ways to travel: chosen from their lists or typed.
    connect(cmbPathways->lineEdit(), &QLineEdit::textEdited, this, [this] { mark_placement_changed(); });
    for (QComboBox* c : cmbTransport) {
        connect(c, &QComboBox::activated, this, [this] { mark_placement_changed(); });
        connect(c->lineEdit(), &QLineEdit::textEdited, this, [this] { mark_placement_changed(); });
    }
    ui::on_lost_focus(cmbOutcome, [this] { mark_placement_changed(); });
    connect(cmdTransport, &QPushButton::clicked, this, [this] { run("cmdTransport_Click", [&] { cmdTransport_Click(); }); });

    // The employer frame.
    connect(cmbEmployers, &QComboBox::activated, this,
            [this] { run("cmbEmployers_Click", [&] { cmbEmployers_Click(); }); });
    connect(cmbEmpcat, &QComboBox::activated, this, [this] { run("cmbEmpcat_Click", [&] { cmbEmpcat_Click(); }); });
    ui::on_lost_focus(cmbEmpcat, [this] { cmbEmpcat->resize(kEmpcatWidth, cmbEmpcat->height()); });
    connect(cmdEmployers, &QPushButton::clicked, this, [this] { run("cmdEmployers_Click", [&] { cmdEmployers_Click(); }); });
    for (size_t i = 0; i < Label14.size(); ++i)
        if (QLabel* l = Label14[i])
            ui::on_click(l, [this, i] { run("Label14_Click", [&] { Label14_Click(int(i)); }); });

    // The outcome page's three boxes and the withdrawal panel. Typing in the
    // three boxes marks the placement changed, as typing in the panel does.
    for (QLineEdit* b : {txtEmp2, txtCon2, txtPhn2})
        connect(b, &QLineEdit::textEdited, this, [this] { mark_placement_changed(); });
    ui::on_lost_focus(txtEmp2, [this] {
        if (bLoadingplacement)
            return;
        ucWithdrawn1->sDestination = txtEmp2->text();
        ucWithdrawn1->setup();
    });
    connect(txtCon2, &QLineEdit::textChanged, this, [this] {
        if (bLoadingplacement)
            return;
        ucWithdrawn1->sContact = txtCon2->text();
        ucWithdrawn1->setup();
    });
    connect(txtPhn2, &QLineEdit::textChanged, this, [this] {
        if (bLoadingplacement)
            return;
        ucWithdrawn1->sPhone = txtPhn2->text();
        ucWithdrawn1->setup();
    });
    ui::on_focus_leaves(ucWithdrawn1, [this] { ucWithdrawn1_LostFocus(); });
    connect(ucWithdrawn1, &ucWithdrawn::changed, this, [this] { colour_placement_changed(); });
    connect(ucTEC1, &ucTEC::changed, this, [this] { colour_placement_changed(); });

    connect(cmdCloseplacements, &QPushButton::clicked, this, [this] { run("Picture4_Click", [&] { Picture4_Click(); }); });
    wire_placement_edits();
}

// ================================================================ state

void frmCVStudents::mark_placement_changed()
{
    if (!bLoadingplacement)
        colour_placement_changed();
}

void frmCVStudents::colour_placement_changed() { ui::set_back_colour(cmdSaveplacement, ui::kLightRed); }

bool frmCVStudents::placement_unsaved() const { return ui::back_colour(cmdSaveplacement) == ui::kLightRed; }

bool frmCVStudents::settle_rows_not_kept()
{
    // Visits and cost items are stored as they are typed: a row they leave
    // out (a comment without its Who, an Order No alone) would go with the
    // placement or student shown, so the user says whether to go on.
    const QString told = basCV::rows_not_kept_told(
        {visit_rows_not_kept(), cost_rows_not_kept(0), cost_rows_not_kept(1)}, true);
    return told.isEmpty() || ui::MsgBox(told, ui::vbYesNo | ui::vbExclamation) == ui::vbYes;
}

bool frmCVStudents::settle_placement()
{
    if (!settle_rows_not_kept())
        return false;
    if (!settle_plan())
        return false;
    // A user who may only view students has nothing she could store.
    if (!placement_unsaved() || view_only())
        return true;
    // Only No throws the edits away: the question left by Escape or closed
    // keeps the placement shown with them, as a refused save does.
    return ui::offer_to_save(
        QStringLiteral("Save changes to the placement?"),
        [this] {
            cmdSaveplacement_Click();
            return !placement_unsaved();
        },
        [] {});
}

void frmCVStudents::drop_placement_edits() { ui::set_back_colour(cmdSaveplacement, ui::kButtonFace); }

// ================================================================ lists

void frmCVStudents::load_outcomes()
{
    cmbOutcome->clear();
    cmbOutcome->addItems(students::outcome_entries());
    show_text(cmbOutcome, QStringLiteral("Select"));
}

void frmCVStudents::load_days()
{
    QSignalBlocker quiet(cmbDay);
    cmbDay->clear();
    cmbDay->addItems(students::day_entries());
    cmbDay->setCurrentIndex(-1);
}

void frmCVStudents::load_transport()
{
    for (QComboBox* c : cmbTransport)
        c->clear();
    auto rs = year_db().openRecordset(QStringLiteral("Select * from [Defaults] where [Description] = ?"),
                                      {QStringLiteral("Transport")});
    if (!rs->eof()) {
        const QStringList entries = config::split_list(rs->field(2).text());
        for (QComboBox* c : cmbTransport) {
            c->addItems(entries);
            c->setCurrentIndex(-1);
        }
    }
}

void frmCVStudents::load_assessors()
{
    sAssessorlist = QStringLiteral("Remove|School|Same as provider|");
    auto rs = year_db().openRecordset(QStringLiteral("Select [Name] from [Assessors] order by [Name]"));
    for (; !rs->eof(); rs->moveNext())
        sAssessorlist += rs->field(0).text() + QLatin1Char('|');
}

// ================================================================ the grids

void frmCVStudents::setup_vsfplacements()
{
    static const char* const first[] = {"Record ID", "Title", "Area of Study", "Employer", "Contact", "Phone",
                                        "Start Date", "End Date", "Duration", "Times Note", "Form to TEC",
                                        "Withdrawn", "Withdrawn date", "Costs", "Day", "Clothes", "Comment"};
    QStringList headings;
    for (const char* h : first)
        headings << QString::fromLatin1(h);
    for (int i = 1; i <= 9; ++i)
        headings << QStringLiteral("Form %1 printed?").arg(i);
    headings << QStringLiteral("Outcome code");
    for (int i = 10; i <= 12; ++i)
        headings << QStringLiteral("Form %1 printed?").arg(i);
    const int widths[] = {0, 1400, 1600, 1600, 1200, 1200, 1100, 1100};

    for (ui::FlexGrid* g : {vsfPlacements, vsfPlacementsO}) {
        const bool overview = g == vsfPlacementsO;
        g->Clear();
        g->setCols(30);
        g->setRows(1);
        for (int c = 0; c < 30; ++c)
            g->setTextMatrix(0, c, headings.at(c));
        // The Placements grid keeps its default width for the last four
        // columns; the Overview shows title to phone only.
        const int last = overview ? 29 : 25;
        for (int c = 0; c <= last; ++c)
            g->setColWidth(c, c < 8 && !(overview && c >= 6) ? widths[c] : 0);
    }
}

void frmCVStudents::display_placements()
{
    cmbAttachment->clear();
    cmbAttachment->addItem(QStringLiteral(" "));
    setup_vsfplacements();
    db::Database& d = year_db();
    // In key order: both grids and the attachment list follow it.
    auto rs = d.openRecordset(QStringLiteral("Select * from [Placements] where [Student ID] = ? order by [ID]"),
                              {db::Value(static_cast<long long>(lCurrstudent))});
    int count = 0;
    for (; !rs->eof(); rs->moveNext()) {
        QString employer[3];
        auto er = d.openRecordset(QStringLiteral("Select * from [Employers] where [ID] = ?"),
                                  {db::Value(static_cast<long long>(students::employer_key(rs->field(2).text())))});
        if (!er->eof())
            employer[0] = er->field(1).text(), employer[1] = er->field(2).text(), employer[2] = er->field(7).text();
        const QString withdrawn = rs->field(11).text();
        for (ui::FlexGrid* g : {vsfPlacements, vsfPlacementsO}) {
            const int i = g->AddItem();
            g->setTextMatrix(i, 0, rs->field(0).text());
            g->setTextMatrix(i, 1, rs->field(3).text());
            g->setTextMatrix(i, 2, rs->field(4).text());
            for (int c = 0; c < 3; ++c)
                g->setTextMatrix(i, 3 + c, employer[c]);
            const int from[] = {5, 6, 11, 13, 14, 15};
            const int to[] = {6, 7, 12, 14, 15, 16};
            for (int k = 0; k < 6; ++k)
                g->setTextMatrix(i, to[k], rs->field(from[k]).text());
            if (!withdrawn.isEmpty())
                g->setCellBackColor(i, 1, ui::kLightRed);
        }
        cmbAttachment->addItem(rs->field(3).text());
        ++count;
    }
    lCurrplacement = -999;
    lblPlacements->setText(QStringLiteral("This student also has ") + QString::number(count) + QStringLiteral(" placements"));
    for (ui::FlexGrid* g : {vsfPlacements, vsfPlacementsO}) {
        g->setRow(-1);
        g->setCol(-1);
    }
}

void frmCVStudents::show_placement_count()
{
    // The grid holds one row per placement below its heading row.
    const int count = std::max(vsfPlacements->Rows() - 1, 0);
    lblPlacements->setText(QStringLiteral("This student also has ") + QString::number(count) + QStringLiteral(" placements"));
}

void frmCVStudents::vsfPlacements_MouseMove(int, int, float, float)
{
    const int r = vsfPlacements->MouseRow();
    if (r <= 0)
        return;
    const QString date = vsfPlacements->TextMatrix(r, 12);
    vsfPlacements->setToolTipText(date.isEmpty() ? QString() : QStringLiteral("Withdrawn on ") + date);
}

// ================================================================ showing a placement

void frmCVStudents::vsfPlacements_Click()
{
    const int r = vsfPlacements->Row();
    if (r <= 0)
        return;
    const QString keyText = vsfPlacements->TextMatrix(r, 0);
    if (basCV::key(keyText) <= 0)
        return;
    // The edits of the placement shown, its learning plan's among them, are
    // offered for saving first; kept, the placement shown stays and so does
    // its row.
    if (!settle_placement()) {
        vsfPlacements->setRow(iCurrplacementrow > 0 && iCurrplacementrow < vsfPlacements->Rows() ? iCurrplacementrow : -1);
        return;
    }
    // The save moves the grid's row to the placement it stored.
    vsfPlacements->setRow(r);
    // The placement is read before its panels change, and the rest of the
    // showing reads within the same read of the file: a year file out of
    // reach is told once and leaves the panels, and the grid's current row,
    // on the placement they showed.
    db::Database& d = year_db();
    db::ReadScope oneRead(d);
    std::optional<students::PlacementRow> row;
    if (!run("vsfPlacements_Click", [&] { row = students::read_placement(d, basCV::key(keyText)); })) {
        vsfPlacements->setRow(iCurrplacementrow > 0 && iCurrplacementrow < vsfPlacements->Rows() ? iCurrplacementrow : -1);
        return;
    }
    // The flag is cleared on every way out, an error included.
    FlagSet loading(bLoadingplacement);
    clear_placement();
    drop_placement_edits();
    clear_employer_frame();
    setup_vsfStudentunits();
    setup_vsfStudentcosts(0);
    setup_vsfvisits();
    bLoadingplacement = -1;

    if (row)
        show_placement(*row, r);
    clear_placement_vps();
    // A placement deleted meanwhile lists no standards: the key -999 would
    // list the student's standards that belong to no placement.
    if (lCurrplacement > 0)
        show_placement_units();
    total_costs(0);
    bLoadingplacement = 0;
    show_placement_pathways();
    cmdSaveplacement->setFocus();
}

// Steps 7 to 24 of showing a placement: every panel from the stored row.
void frmCVStudents::show_placement(const students::PlacementRow& row, int gridRow)
{
    const auto& t = row.text;
    lCurrplacement = basCV::key(t[students::pcID]);
    iCurrplacementrow = gridRow;

    ui::show_whole(txtPlacement, t[students::pcTitle]);
    Label41->setText(txtPlacement->text());
    Label53->hide();
    show_text(cmbArea, t[students::pcArea]);
    QString pathway = t[students::pcPathway];
    if (pathway == QLatin1String("Service Industries"))
        pathway = QStringLiteral("Services Industries");
    show_text(cmbPathways, pathway);
    ui::show_whole(txtStartdate, t[students::pcStart]);
    ui::show_whole(txtEndDate, t[students::pcEnd]);
    ui::show_whole(txtDuration, t[students::pcDuration]);
    ui::show_whole(txtTimesnotes, t[students::pcTimesNote]);
    ui::show_whole(txtTECDate, t[students::pcTECDate]);
    show_text(cmbDay, t[students::pcDay]);
    ui::show_whole(txtClothes, t[students::pcClothes]);
    ui::show_whole(txtComment, t[students::pcComment]);
    for (int i = 0; i < 12; ++i)
        chkForms[size_t(i)]->setChecked(row.forms[size_t(i)]);

    const int outcome = students::outcome_index(students::outcome_entries(), t[students::pcOutcomeCode]);
    if (outcome >= 0 && outcome < cmbOutcome->count())
        cmbOutcome->setCurrentIndex(outcome);

    // The withdrawal panel: the box ticked as the file holds it.
    ucWithdrawn1->iWithdrawn = students::withdrawn_tick(t[students::pcWithdrawn]);
    ucWithdrawn1->sDatewithdrawn = t[students::pcDateWithdrawn];
    ucWithdrawn1->sDateReported = t[students::pcDateReported];
    ucWithdrawn1->sDestination = t[students::pcDestination];
    ucWithdrawn1->sContact = t[students::pcContact];
    ucWithdrawn1->sPhone = t[students::pcPhone];
    ui::show_whole(txtEmp2, t[students::pcDestination]);
    ui::show_whole(txtCon2, t[students::pcContact]);
    ui::show_whole(txtPhn2, t[students::pcPhone]);
    ui::show_whole(txtTimes, t[students::pcTimes]);
    Text1[0]->setPlainText(t[students::pcReportComment]);
    Text1[1]->setPlainText(t[students::pcEmployerComment]);
    ucTEC1->OCEmployment = t[students::pcOCEmployment];
    ucTEC1->OCEducation = t[students::pcOCEducation];
    ucTEC1->TPF = t[students::pcTPF];
    ucTEC1->setup();
    ucWithdrawn1->setup();
    display_visits(t[students::pcVisits]);
    txtPlacmentNotes->setPlainText(t[students::pcNotes]);

    // The cost items, then room for new ones.
    show_cost_items(0, t[students::pcCosts]);
    show_text(cmbTransport[0], t[students::pcTransportTo]);
    show_text(cmbTransport[1], t[students::pcTransportBack]);
    txtTransport->setPlainText(t[students::pcTransportComment]);
    txtOutcome->setPlainText(t[students::pcOutcome]);

    show_employer(students::employer_key(t[students::pcEmployer]));
    show_plan(t[students::pcTitle], t[students::pcTasks], t[students::pcArrangements]);

    // Each column with what shows it: the placement's save leaves alone
    // what the user left alone, whatever form the file holds it in.
    using namespace students;
    auto& shown = shownPlacement_;
    const auto bind = [&](int column, std::initializer_list<const QObject*> controls) {
        shown.shown(column, row.stored[size_t(column)], controls);
    };
    const auto held = [&](int column, std::function<QVariant()> state) {
        shown.shown(column, row.stored[size_t(column)], std::move(state));
    };
    bind(pcEmployer, {lblEmplID, cmbEmployers});
    bind(pcTitle, {txtPlacement});
    bind(pcArea, {cmbArea});
    bind(pcStart, {txtStartdate});
    bind(pcEnd, {txtEndDate});
    bind(pcDuration, {txtDuration});
    bind(pcTimesNote, {txtTimesnotes});
    bind(pcTECDate, {txtTECDate});
    bind(pcCosts, {vsfStudentcosts[0]});
    bind(pcDay, {cmbDay});
    bind(pcClothes, {txtClothes});
    bind(pcComment, {txtComment});
    const auto& forms = forms_columns();
    for (size_t i = 0; i < forms.size(); ++i)
        bind(forms[i], {chkForms[i]});
    bind(pcTasks, {vsfPlan});
    bind(pcArrangements, {rtbPlan});
    bind(pcTransportTo, {cmbTransport[0]});
    bind(pcTransportBack, {cmbTransport[1]});
    bind(pcTransportComment, {txtTransport});
    bind(pcOutcome, {txtOutcome});
    bind(pcVisits, {vsfVisits});
    bind(pcNotes, {txtPlacmentNotes});
    bind(pcOutcomeCode, {cmbOutcome});
    bind(pcTimes, {txtTimes});
    bind(pcPathway, {cmbPathways});
    bind(pcReportComment, {Text1[0]});
    bind(pcEmployerComment, {Text1[1]});
    // The two panels hold their values themselves.
    held(pcWithdrawn, [this] { return QVariant(ucWithdrawn1->iWithdrawn); });
    held(pcDateWithdrawn, [this] { return QVariant(ucWithdrawn1->sDatewithdrawn); });
    held(pcDateReported, [this] { return QVariant(ucWithdrawn1->sDateReported); });
    held(pcDestination, [this] { return QVariant(ucWithdrawn1->sDestination); });
    held(pcContact, [this] { return QVariant(ucWithdrawn1->sContact); });
    held(pcPhone, [this] { return QVariant(ucWithdrawn1->sPhone); });
    held(pcOCEmployment, [this] { return QVariant(ucTEC1->OCEmployment); });
    held(pcOCEducation, [this] { return QVariant(ucTEC1->OCEducation); });
    held(pcTPF, [this] { return QVariant(ucTEC1->TPF); });
}

// The employer frame from the employer's row; nothing found leaves it empty.
void frmCVStudents::show_employer(std::int64_t key)
{
    auto rs = year_db().openRecordset(QStringLiteral("Select * from [Employers] where [ID] = ?"),
                                      {db::Value(static_cast<long long>(key))});
    if (rs->eof()) {
        // An employer since deleted: the box shows none, and the key stays
        // stored until the user chooses an employer.
        if (key != 0)
            keptEmployer_ = QString::number(key);
        return;
    }
    lblEmplID->setText(rs->field(0).text());
    show_text(cmbEmployers, rs->field(1).text());
    show_employer_details(*rs);
}

void frmCVStudents::show_employer_details(db::Recordset& rs)
{
    auto f = [&](int c) { return c < rs.fieldCount() ? rs.field(c).text() : QString(); };
    Label14[1]->setText(QStringLiteral("Contact person : ") + f(2));
    // The carriage return of an address opens the label's second line.
    auto lines = [](QString a) { return a.replace(QLatin1Char('\r'), QLatin1Char('\n')); };
    Label14[2]->setText(lines(students::compose_address(f(3), f(4), f(5), f(6))));
    Label14[3]->setText(lines(students::compose_address(f(11), f(12), f(13), f(14))));
    Label14[6]->setText(f(7));
    Label14[7]->setText(f(8));
    Label14[8]->setText(f(9));
    Label14[4]->setText(f(15));
}

void frmCVStudents::show_plan(const QString& title, const QString& tasks, const QString& arrangements)
{
    shownPlan_ = {title, tasks, arrangements};
    Label44->setText(QStringLiteral("Learning Plan Details for ") + title);
    setup_vsfplan();
    if (!tasks.isEmpty()) {
        QString open;
        std::vector<QString> stored;
        const auto rows = students::read_plan(tasks, nullptr, &open, &stored);
        // A plan of more records than rows gets rows for the rest.
        if (int(rows.size()) >= vsfPlan->Rows())
            vsfPlan->setRows(int(rows.size()) + 1);
        for (size_t j = 0; j < rows.size(); ++j) {
            vsfPlan->setTextMatrix(int(j) + 1, 0, rows[j][0]);
            vsfPlan->setTextMatrix(int(j) + 1, 1, rows[j][1]);
            // Each row keeps the record it was read from, to be written back
            // as it stands while the row shows it.
            vsfPlan->setRowData(int(j) + 1, QStringList{stored[j]});
        }
        // The text after the last "~" is held by its row, to be written
        // back as it is while the row is untouched.
        if (!open.isEmpty())
            vsfPlan->setRowData(int(rows.size()), open);
    }
    vsfPlan->setRow(-1);
    vsfPlan->setCol(-1);
    // The notes as stored: no edit of them.
    const QSignalBlocker shown(rtbPlan);
    rtbPlan->setPlainText(arrangements);
}

void frmCVStudents::show_placement_units()
{
    ui::FlexGrid* g = vsfStudentunits;
    g->setRows(1);
    auto rs = year_db().openRecordset(QStringLiteral("Select * from [Placement units] where [Student ID] = ? and "
                                                     "[Placement ID] = ? order by [Unit]"),
                                      {db::Value(static_cast<long long>(lCurrstudent)),
                                       db::Value(static_cast<long long>(lCurrplacement))});
    const auto& cols = students::unit_grid_columns();
    for (; !rs->eof(); rs->moveNext()) {
        const int i = g->AddItem();
        // Each row knows its stored row, whatever is typed over its number.
        g->setRowData(i, QVariant::fromValue<qint64>(rs->field(0).longOr()));
        for (size_t c = 0; c < cols.size(); ++c) {
            if (cols[c] >= rs->fieldCount())
                continue;
            g->setTextMatrix(i, int(c), students::unit_grid_text(c, rs->field(cols[c])));
        }
        if (rs->field(11).text() == QLatin1String("X"))
            g->setCellBackColor(i, 5, 0xA0A0FA);
    }
    g->setCol(0);
    g->Sort(ui::FlexGrid::flexSortNumericAscending);
    g->setCol(-1);
    g->setRows(g->Rows() + 15);
}

// ================================================================ emptying the panels

void frmCVStudents::clear_placement()
{
    FlagSet loading(bLoadingplacement);
    // Nothing stored is shown: a save writes what the panels hold.
    shownPlacement_.clear();
    show_text(cmbArea, QStringLiteral("Select"));
    show_text(cmbPathways, QString());
    for (QLineEdit* b : {txtStartdate, txtEndDate, txtDuration, txtTimesnotes, txtTimes, txtTECDate})
        ui::show_whole(b, QString());
    // The placement's total goes with its grids; the course's stays beside
    // the course still shown.
    if (lblStudentCosts[0])
        lblStudentCosts[0]->clear();
    ui::show_whole(txtPlacement, QString());
    show_text(cmbDay, QString());
    ui::show_whole(txtClothes, QString());
    ui::show_whole(txtComment, QString());
    Label41->clear();
    Label53->hide();
    lCurrplacement = -999;
    {
        FlagSet forms(bLoadingforms);
        for (int i = 0; i <= 8; ++i)
            chkForms[size_t(i)]->setChecked(false);
        newPlacementForms_.fill(false);
        clear_placement_vps();
    }
    setup_vsfStudentunits();
    setup_vsfvisits();
    setup_vsfplan();
    rtbPlan->clear();
    for (QComboBox* c : cmbTransport)
        show_text(c, QString());
    txtTransport->clear();
    txtOutcome->clear();
    txtPlacmentNotes->clear();
    QWidget* page = picstudent[0];
    if (bFormsopen) {
        Picture3->setGeometry(page->width() - Picture4->width(), Picture3->y(), Picture3->width(), kFormsClosedHeight);
        bFormsopen = 0;
    }
    if (bPlanopen) {
        Picture8->move(page->width() - Picture9->width(), kPlanTop);
        bPlanopen = 0;
    }
    show_text(cmbOutcome, QStringLiteral("Select"));
    ui::show_whole(txtEmp2, QString());
    ui::show_whole(txtCon2, QString());
    ui::show_whole(txtPhn2, QString());
    empty_withdrawal();
    Text1[0]->clear();
    Text1[1]->clear();
    ucTEC1->OCEmployment.clear();
    ucTEC1->OCEducation = QStringLiteral("School - Corvale");
    ucTEC1->TPF.clear();
    ucTEC1->setup();
}

void frmCVStudents::empty_withdrawal()
{
    ucWithdrawn1->iWithdrawn = 0;
    ucWithdrawn1->sDatewithdrawn.clear();
    ucWithdrawn1->sDateReported.clear();
    ucWithdrawn1->sDestination.clear();
    ucWithdrawn1->sContact.clear();
    ucWithdrawn1->sPhone.clear();
    ucWithdrawn1->setup();
}

void frmCVStudents::clear_employer_frame()
{
    show_text(cmbEmployers, QStringLiteral("Select"));
    for (int i : {1, 2, 3, 6, 7, 4, 8})
        Label14[size_t(i)]->clear();
    lblEmplID->clear();
    keptEmployer_.clear();
}

void frmCVStudents::clear_placement_vps()
{
    Label22[0]->show();
    for (int k = 1; k <= 6; ++k)
        Label22[size_t(k)]->hide();
}

void frmCVStudents::show_placement_pathways()
{
    for (int r = 1; r < vsfStudentunits->Rows(); ++r) {
        if (vsfStudentunits->TextMatrix(r, 5) == QLatin1String("X"))
            continue;
        const QString unit = vsfStudentunits->TextMatrix(r, 0);
        if (unit.isEmpty() || sVpstable.empty())
            continue;
        for (const auto& line : sVpstable) {
            if (line[0] != unit)
                continue;
            for (int k = 1; k <= 6; ++k)
                if (courses::vps_flag(line[1], k)) {
                    Label22[0]->hide();
                    Label22[size_t(k)]->show();
                }
            break;
        }
    }
}

// ================================================================ the employer frame

void frmCVStudents::load_employers(const QString& sCat)
{
    const QString typed = cmbEmployers->currentText();
    const QString heldKey = lblEmplID->text();
    // The employers are read before the box is emptied: a read that fails
    // leaves the box, and the employer chosen in it, as they were.
    std::vector<std::pair<QString, qlonglong>> listed;
    auto rs = year_db().openRecordset(QStringLiteral("Select * from [Employers] order by [Employer]"));
    const bool all = sCat.isEmpty() || cmbEmpcat->currentText() == QLatin1String("Display all");
    for (; !rs->eof(); rs->moveNext()) {
        const db::Value& current = rs->field(16);
        if (!current.yes())
            continue;
        if (!all && (rs->field(17).isNull() || rs->field(17).text() != sCat))
            continue;
        listed.emplace_back(rs->field(1).text(), static_cast<qlonglong>(rs->field(0).longOr(0)));
    }
    rs->close();
    cmbEmployers->clear();
    for (const auto& [name, key] : listed)
        cmbEmployers->addItem(name, QVariant(key));
    show_text(cmbEmployers, typed);
    // The employer held is chosen again by its key; by its name only when
    // no key is held.
    int chosen = -1;
    if (!heldKey.isEmpty()) {
        for (int i = 0; i < cmbEmployers->count() && chosen < 0; ++i)
            if (cmbEmployers->itemText(i) == typed && cmbEmployers->itemData(i).toLongLong() == qlonglong(basCV::key_begun(heldKey)))
                chosen = i;
    } else {
        chosen = cmbEmployers->findText(typed, Qt::MatchExactly | Qt::MatchCaseSensitive);
    }
    if (chosen >= 0) {
        cmbEmployers->setCurrentIndex(chosen);
        cmbEmployers_Click();
    }
}

void frmCVStudents::Label14_Click(int Index)
{
    if (Index == 4) {
        if (const auto link = students::web_link(Label14[4]->text()))
            shell::open_with_shell(*link);
    } else if (Index == 8) {
        send_email();
    }
}

void frmCVStudents::send_email()
{
    const QString address = Label14[8]->text();
    if (address.isEmpty() || address == QLatin1String("Email :")) {
        ui::MsgBox(QStringLiteral("No email address"), ui::vbOKOnly);
        return;
    }
    // A failing hand-over to the mail program is passed over in silence.
    try {
        sclsExecute mail;
        mail.Calling_Form = this;
        mail.Address = address;
        mail.Who = sLogon;
        mail.Subject = students::mail_subject(sSchoolname);
        mail.Send_Mail();
    } catch (...) {
    }
    QApplication::restoreOverrideCursor();
}

// ================================================================ the detail fields

void frmCVStudents::placement_date_left(QLineEdit* box, bool start)
{
    // Only a typed date is checked: a box entered and left keeps its text.
    if (box->text().isEmpty() || ui::left_as_entered(box))
        return;
    QString s = box->text();
    box->setText(nodots(s));
    const QDate d = read_date(box->text());
    if (d.isValid()) {
        box->setText(d.toString(QStringLiteral("dd/MM/yyyy")));
        if (start && cmbDay->currentText().isEmpty()) {
            show_text(cmbDay, students::weekday_name(box->text()));
            txtEndDate->setFocus(Qt::OtherFocusReason);
        }
    } else {
        ui::MsgBox(QStringLiteral("Invalid date - please re-enter"), ui::vbOKOnly);
        box->clear();
    }
}

void frmCVStudents::txtStartdate_LostFocus() { placement_date_left(txtStartdate, true); }

void frmCVStudents::txtEndDate_LostFocus() { placement_date_left(txtEndDate, false); }

void frmCVStudents::cmbDay_Change()
{
    // The type-ahead completes what is typed, not the day a placement shows
    // as stored ("Mon/" stays "Mon/"); it sets the text itself: once is
    // enough.
    if (bLoadingcourse || bLoadingplacement || dayTyping_)
        return;
    FlagSet typing(dayTyping_);
    ComboTypeAhead(cmbDay);
}

void frmCVStudents::cmbArea_Change() { mark_placement_changed(); }

void frmCVStudents::cmbArea_LostFocus()
{
    if (bLoadingplacement)
        return;
    cmbArea->resize(kAreaWidth, cmbArea->height());
    // Narrowed again, the box shows the start of the industry, not its end.
    if (QLineEdit* e = cmbArea->lineEdit())
        e->home(false);
    cmbArea->update();
}

void frmCVStudents::Text1_Click(int Index)
{
    QPlainTextEdit* box = Text1[size_t(Index)];
    {
        frmCVComment dialog(this);
        dialog.sFrom = QStringLiteral("frmCVStudents");
        dialog.sComment = box->toPlainText();
        dialog.txtComment->setPlainText(box->toPlainText());
        dialog.exec();
        box->setPlainText(dialog.sComment);
    }
    mark_placement_changed();
}

void frmCVStudents::ucWithdrawn1_LostFocus()
{
    if (bLoadingplacement)
        return;
    txtEmp2->setText(ucWithdrawn1->sDestination);
    txtCon2->setText(ucWithdrawn1->sContact);
    txtPhn2->setText(ucWithdrawn1->sPhone);
    colour_placement_changed();
}

void frmCVStudents::cmdTransport_Click()
{
    config::PickListCall call;
    call.list = QStringLiteral("Transport");
    call.noun = QStringLiteral("Transport");
    call.combos = {cmbTransport[0], cmbTransport[1]};
    call.reload = [this] { run("load_transport", [&] { load_transport(); }); };
    config::edit_pick_list(this, call);
}

// ================================================================ the drawers

void frmCVStudents::Picture4_Click()
{
    QWidget* page = picstudent[0];
    if (!bFormsopen) {
        Label53->hide();
        if (lCurrplacement > 0 || lCurrstudent != 0) {
            if (lCurrplacement <= 0 && lCurrstudent > 0) {
                Label41->setText(QStringLiteral("Unspecified placement"));
                Label53->show();
            }
            Picture3->setGeometry(page->width() - Picture3->width(), Picture3->y(), Picture3->width(), kFormsOpenHeight);
            bFormsopen = -1;
            Picture3->raise();
        }
    } else {
        Picture3->setGeometry(page->width() - Picture4->width(), Picture3->y(), Picture3->width(), kFormsClosedHeight);
        bFormsopen = 0;
        // The learning plan's handle shows again below it.
        Picture8->raise();
    }
}

void frmCVStudents::picPlace_Resize(int Index)
{
    if (Index == 2 && vsfStudentcosts[0])
        vsfStudentcosts[0]->setGeometry(0, 0, picPlace[2]->width(), picPlace[2]->height());
}
