/*
 * Builds and runs the list printing window: a column of tab buttons beside a stack of eleven
 * pages. The constructor makes the pages and their controls and takes in the panels registered for
 * them; Form_Load then fills the boxes with their defaults. A tab button marks itself, shows its
 * page and has the page's panel prepared, and most of them go back to the page before when that
 * fails. The designer, the individual forms and the preview are all handed the one document, vsp1.
 * Page numbers and picTabs indexes differ for 6 and 7, and panel_of turns one into the other.
 */
#include "lists/frmCVPrints.h"

#include "config/picklist.h"
#include "documents/individual_forms.h"
#include "documents/template_design.h"
#include "lists/out_between.h"
#include "platform/ui/focus.h"

#include "platform/errors/errors.h"
#include "platform/print/preview.h"
#include "platform/text/direction.h"
#include "platform/ui/richtextbox.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"

#include <QLineEdit>
#include <QAbstractItemView>
#include <QCloseEvent>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

using namespace basCV;

namespace lists {

namespace {

// The map is a local static, built on the first call, so a registration made while the program's
// other statics are still being set up finds it ready.
std::map<int, std::function<PrintsPanel*(frmCVPrints&)>>& panel_makers()
{
    static std::map<int, std::function<PrintsPanel*(frmCVPrints&)>> makers;
    return makers;
}

}  // namespace

// A second registration for the same page replaces the first. The makers are read once, in
// build_pages, so one registered after a window was built has no effect on that window; pages 0, 2
// and 6 are not looked up there at all.
void register_prints_panel(int page, std::function<PrintsPanel*(frmCVPrints&)> make)
{
    panel_makers()[page] = std::move(make);
}

}  // namespace lists

namespace {

// The panel of a page: pages 6 and 7 swap their panels.
int panel_of(int page) { return page == 6 ? 7 : page == 7 ? 6 : page; }

struct Option {
    const char* caption;
    bool right;   // the right-hand column
    int row;      // from the top, 1 first
};
// The place in this array is the option's number, and the code below names options by it (8, 9,
// 11, 17 and 19), so entries must not be reordered. Where an option stands on the screen comes
// from its column and row alone: option 13 is on row 3 of the left column, above option 2 on row
// 4.
const Option kOptions[25] = {
    {"Basic student information only", false, 1},
    {"Include placements and courses", false, 2},
    {"Include unit standards and other assessments", false, 4},
    {"Costs of placements and courses", false, 6},
    {"Student by student Standards summary ", true, 1},
    {"Student by student Standards summary final lines", true, 2},
    {"Medical contacts", true, 6},
    {"Medical contacts and details", true, 7},
    {"List of employers", true, 8},
    {"List of employers with placements", true, 9},
    {"Placement forms printed and sent to TEC", true, 10},
    {"Students out between", false, 5},
    {"List of providers", true, 11},
    {"Include placement transport details", false, 3},
    {"List of loaned items (unreturned)", true, 12},
    {"Student by student Standards list with progress dates", true, 3},
    {"Gender by Ethnicity Analysis", false, 7},
    {"Student by student Standards list with progress dates in the next             days", true, 4},
    {"List of placement visits", true, 13},
    {"List of placement visits in the last           days", true, 14},
    {"Student by student Standards list of overdue submissions", true, 5},
    {"Placements and their details", false, 8},
    {"Vocational Pathways Analysis - numbers", false, 9},
    {"Vocational Pathways Analysis - percentages", false, 10},
    {"Course Lists", true, 15},
};

// Rows of the pre-designed lists' frame, in twips from the frame's top.
constexpr int kRowTop = 360;
constexpr int kRowStep = 330;
constexpr int kRowHeight = 300;
constexpr int kLeftColumn = 240;
constexpr int kRightColumn = 5400;
// The left column leaves room below option 11 for its dates, the check box
// and the transport frame.
constexpr int kLeftGap = 1800;

// Option 11, on row 5 of the left column, stands at 360 + 4 * 330 = 1680. Row 6 on the left is
// pushed down to 360 + 5 * 330 + 1800 = 3810, while row 6 on the right stays at 2010.
int option_top(const Option& o)
{
    const int top = kRowTop + (o.row - 1) * kRowStep;
    return (!o.right && o.row > 5) ? top + kLeftGap : top;
}


}  // namespace

// ================================================================ building

frmCVPrints::frmCVPrints(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCVPrints"));
    setWindowTitle(QStringLiteral("Corvale list printing"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    setFont(f);
    resize(ui::px(15360), ui::px(9000));

    cmdKids = tab_button("cmdKids", QStringLiteral("Individual student forms"), 0);
    cmdStudents = tab_button("cmdStudents", QStringLiteral("Pre-designed Lists"), 1);
    cmdMoe = tab_button("cmdMoe", QStringLiteral("TEC returns"), 2);
    cmdPages = tab_button("cmdPages", QStringLiteral("Document design and printing"), 3);
    cmdUDLists = tab_button("cmdUDLists", QStringLiteral("User-defined Lists"), 4);
    cmdCosts = tab_button("cmdCosts", QStringLiteral("Full costs analysis"), 5);
    cmdPrintOutcomes = tab_button("cmdPrintOutcomes", QStringLiteral("Three Month Student Outcome"), 6);
    cmdPathways = tab_button("cmdPathways", QStringLiteral("Vocational Pathway Summaries"), 7);
    const std::pair<QPushButton*, void (frmCVPrints::*)()> clicks[] = {
        {cmdKids, &frmCVPrints::cmdKids_Click},
        {cmdStudents, &frmCVPrints::cmdStudents_Click},
        {cmdMoe, &frmCVPrints::cmdMoe_Click},
        {cmdPages, &frmCVPrints::cmdPages_Click},
        {cmdUDLists, &frmCVPrints::cmdUDLists_Click},
        {cmdCosts, &frmCVPrints::cmdCosts_Click},
        {cmdPrintOutcomes, &frmCVPrints::cmdPrintOutcomes_Click},
        {cmdPathways, &frmCVPrints::cmdPathways_Click},
    };
    // The handler is copied into the lambda under a name of its own: the clicks array is gone once
    // the constructor returns, and a structured binding cannot be captured by name before C++20.
    for (const auto& [b, handler] : clicks)
        connect(b, &QPushButton::clicked, this, [this, h = handler] { (this->*h)(); });

    vsiPrints = ui::placed(new QStackedWidget(this), QStringLiteral("vsiPrints"), 1455, 195, 13500, 8500);
    // The e-mail panel of the TEC returns stands over the window, centred.
    picEmails = ui::placed(new QWidget(this), QStringLiteral("picEmails"), 0, 0, 4800, 3000);
    // A style sheet border is drawn on a plain widget only with this attribute set. The rule names
    // the panel by its object name, so the controls inside it get no border from it.
    picEmails->setAttribute(Qt::WA_StyledBackground, true);
    picEmails->setStyleSheet(QStringLiteral("#picEmails { border: 1px solid palette(dark); }"));
    build_pages();
}

frmCVPrints::~frmCVPrints() = default;

// Buttons stand 735 apart and are 675 high, which leaves 60 between them: index 2 starts at 195 +
// 735 * 2 = 1665.
QPushButton* frmCVPrints::tab_button(const char* name, const QString& caption, int index)
{
    auto* b = ui::placed(new QPushButton(caption, this), QString::fromLatin1(name), 60, 195 + 735 * index, 1260, 675);
    ui::wrap_caption(b);
    return b;
}

// Needs vsiPrints to exist, as the pages are handed to it at the end. The order inside matters
// too: a page's own controls are made before the registered panel is laid beneath them.
void frmCVPrints::build_pages()
{
    // The pages have no parent until the last loop adds them to the stack, which then owns them.
    // The filter brings their resize events to picTabs_Resize.
    for (int i = 0; i < 11; ++i) {
        picTabs[size_t(i)] = new QWidget;
        picTabs[size_t(i)]->setObjectName(ui::name_at("picTabs", i));
        picTabs[size_t(i)]->installEventFilter(this);
    }

    // page 1: individual student forms
    lblSelect = ui::placed(new QLabel(QStringLiteral("Select students"), picTabs[1]), QStringLiteral("lblSelect"), 240,
                           240, 3000, 255);
    lstStudents[1] = ui::placed(new QListWidget(picTabs[1]), ui::name_at("lstStudents", 1), 240, 540, 4500, 5400);

    build_lists_page(picTabs[2]);

    // page 4: the document designer and the printing of documents
    vsiDocs = ui::placed(new QTabWidget(picTabs[4]), QStringLiteral("vsiDocs"), 120, 120, 11000, 7000);
    auto* design = new QWidget;
    design->setObjectName(QStringLiteral("vsiDocs_0"));
    cmbDocfonts = ui::placed(new QComboBox(design), QStringLiteral("cmbDocfonts"), 120, 120, 3000, 315);
    cmbDocfonts->setEditable(true);
    cmbDocfontsizes = ui::placed(new QComboBox(design), QStringLiteral("cmbDocfontsizes"), 3240, 120, 900, 315);
    cmbDocfontsizes->setEditable(true);
    RichTextBox1 = ui::placed(new ui::RichTextBox(design), QStringLiteral("RichTextBox1"), 120, 540, 9000, 5400);
    auto* printing = new QWidget;
    printing->setObjectName(QStringLiteral("vsiDocs_1"));
    lblStep2 = ui::placed(new QLabel(QStringLiteral("Step 2   Either select the students"), printing),
                          QStringLiteral("lblStep2"), 120, 120, 4000, 255);
    lstStudents[0] = ui::placed(new QListWidget(printing), ui::name_at("lstStudents", 0), 120, 420, 4500, 5000);
    vsiDocs->addTab(design, QStringLiteral("Document design"));
    vsiDocs->addTab(printing, QStringLiteral("Document printing"));
    // Stands after both lists have been made, the one for individual forms and the one for
    // document printing. Uniform sizes let Qt measure one row for all, which keeps a long list of
    // students quick to lay out.
    for (QListWidget* l : lstStudents) {
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->setUniformItemSizes(true);
    }
    // The page the batch's preview came forward from, to go back to.
    auto previewFrom = std::make_shared<int>(-1);
    // The designer is given the addresses of this window's flags, lists and document, not copies,
    // so both sides see the same state. The callbacks are its way back to the window: list the
    // students, start a report, bring the preview forward, return from it, and write the note
    // beside the preview's buttons.
    templates = new documents::TemplateDesign(
        {vsiDocs, cmbDocfonts, cmbDocfontsizes, RichTextBox1, lstStudents, picTabs[1], &bLoading, &bFormloading,
         [this] { list_students(); }, &vsp1, &bDocstarted, [this] { lists::start_report(*this); },
         [this, previewFrom] {
             *previewFrom = current_page();
             sTablehead.clear();
             cmdEmail->setText(QStringLiteral("Save all as a pdf file"));
             show_page(6);
         },
         [this, previewFrom] {
             // Still -1 when no batch has brought the preview forward; the window then stays on
             // the page it shows.
             if (*previewFrom >= 0)
                 show_page(*previewFrom);
         },
         [this](const QString& note) { lblBatch->setText(note); }},
        this);
    forms = new documents::IndividualForms({picTabs[1], lstStudents[1], &vsp1, &bDocstarted,
                                            [this] { lists::start_report(*this); },
                                            [this] {
                                                cmdEmail->setText(QStringLiteral("Save all as a pdf file"));
                                                show_page(6);
                                            }},
                                           this);

    // page 5: the TEC returns' header boxes
    for (int i = 0; i < 3; ++i)
        txtReturns[size_t(i)] =
            ui::placed(new QLineEdit(picTabs[5]), ui::name_at("txtReturns", i), 2400, 600 + 420 * i, 3000, 315);

    build_preview_page(picTabs[7]);

    // page 8: the user-defined lists' column catalogue
    vsiTools = ui::placed(new QStackedWidget(picTabs[8]), QStringLiteral("vsiTools"), 120, 120, 4000, 6000);

    // The other areas' panels, each over its page.
    for (int page : {1, 3, 4, 5, 7, 8, 9, 10}) {
        // A page without a maker, or whose maker returns null, keeps just the controls built
        // above. Panels are remembered under the page number, but the widget that holds one is
        // found through panel_of: the panel of page 7 is put on picTabs[6].
        const auto it = lists::panel_makers().find(page);
        if (it == lists::panel_makers().end() || !it->second)
            continue;
        if (lists::PrintsPanel* p = it->second(*this)) {
            QWidget* holder = picTabs[size_t(panel_of(page))];
            p->setParent(holder);
            p->setGeometry(holder->rect());
            // Puts the panel under the page's own controls, which would otherwise be covered, as
            // the panel is as large as the page.
            p->lower();
            panels_[page] = p;
        }
    }
    // The place in the stack is the page number used by show_page. Swapping here puts picTabs[7],
    // which holds the preview, at page 6, and picTabs[6] at page 7.
    for (int page = 0; page < 11; ++page)
        vsiPrints->addWidget(picTabs[size_t(panel_of(page))]);
}

void frmCVPrints::build_lists_page(QWidget* page)
{
    fraStudents = ui::placed(new QGroupBox(QStringLiteral(" Lists of students "), page), QStringLiteral("fraStudents"),
                             240, 240, 12600, 5640);
    for (int i = 0; i < 25; ++i) {
        const Option& o = kOptions[i];
        const int left = o.right ? kRightColumn : kLeftColumn;
        int width = o.right ? 6960 : 4920;
        if (i == 8 || i == 9)
            width = 3240;   // the employers' check boxes stand beside them
        optStudents[size_t(i)] = ui::placed(new QRadioButton(QString::fromLatin1(o.caption), fraStudents),
                                            ui::name_at("optStudents", i), left, option_top(o), width, kRowHeight);
    }
    // The options form one group: at most one chosen, none at first.
    for (QRadioButton* o : optStudents)
        o->setAutoExclusive(true);

    // Both day boxes are made at 0, 0 and get their real place from place_in_gap, inside the
    // captions of options 17 and 19.
    txtDays = ui::placed(new QLineEdit(QStringLiteral("7"), fraStudents), QStringLiteral("txtDays"), 0, 0, 300, 285);
    txtDays2 = ui::placed(new QLineEdit(QStringLiteral("7"), fraStudents), QStringLiteral("txtDays2"), 0, 0, 300, 285);

    // The controls below option 11 hang from this one height: 1680 + 330 = 2010. The transport
    // frame, the lowest, ends at 2010 + 690 + 720 = 3420, clear of the next option at 3810.
    // Anything added here has to fit in that space, or kLeftGap must grow.
    const int below11 = option_top(kOptions[11]) + kRowStep;
    txtOut[0] = ui::placed(new QLineEdit(fraStudents), ui::name_at("txtOut", 0), 600, below11, 1200, 285);
    lblAnd = ui::placed(new QLabel(QStringLiteral("and"), fraStudents), QStringLiteral("lblAnd"), 1890, below11 + 30,
                        390, 255);
    txtOut[1] = ui::placed(new QLineEdit(fraStudents), ui::name_at("txtOut", 1), 2340, below11, 1200, 285);
    chkVarious = ui::placed(new QCheckBox(QStringLiteral("Include 'Various'"), fraStudents),
                            QStringLiteral("chkVarious"), 600, below11 + 360, 3000, 285);
    chkVarious->setToolTip(
        QStringLiteral("Include those placements and courses where the day of the week is 'Various'"));
    fraTransport = ui::placed(new QGroupBox(QStringLiteral(" Include transport details"), fraStudents),
                              QStringLiteral("fraTransport"), 600, below11 + 690, 4080, 720);
    cmbTransport = ui::placed(new QComboBox(fraTransport), QStringLiteral("cmbTransport"), 120, 300, 3840, 315);
    // Typing in a date box chooses its option.
    for (QLineEdit* e : txtOut) {
        // textEdited is sent for the user's typing and not for setText, so the dates that
        // Form_Load writes leave the options unchosen.
        connect(e, &QLineEdit::textEdited, this, [this] { optStudents[11]->setChecked(true); });
        // Leaving a box tidies the date typed: "." read as "/", a date
        // written dd/mm/yyyy; other text stays as typed, with no message.
        ui::on_lost_focus(e, [this, e] {
            // A box left with its text unchanged returns early, so merely passing through it does
            // not choose option 11. When the text is rewritten the option is set by hand, because
            // setText sends no textEdited.
            const QString tidied = lists::tidy_out_date(e->text());
            if (tidied == e->text())
                return;
            e->setText(tidied);
            optStudents[11]->setChecked(true);
        });
    }

    // The two employers' options start at 5400 and were narrowed to 3240, so they end at 8640, 120
    // short of these boxes. At the usual width of 6960 they would lie under them.
    chkCurrent[0] = ui::placed(new QCheckBox(QStringLiteral("Include non-current employers"), fraStudents),
                               ui::name_at("chkCurrent", 0), 8760, option_top(kOptions[8]), 3600, kRowHeight);
    chkCurrent[1] = ui::placed(new QCheckBox(QStringLiteral("Include non-current"), fraStudents),
                               ui::name_at("chkCurrent", 1), 8760, option_top(kOptions[9]), 3600, kRowHeight);

    cmdGenerate_student_list = ui::placed(new QPushButton(QStringLiteral("Generate list"), page),
                                          QStringLiteral("cmdGenerate_student_list"), 240, 6060, 1800, 420);
    connect(cmdGenerate_student_list, &QPushButton::clicked, this, [this] { cmdGenerate_student_list_Click(); });
}

void frmCVPrints::build_preview_page(QWidget* page)
{
    vsp1Preview = ui::placed(new print::Preview(page), QStringLiteral("vsp1"), 150, 150, 12000, 7000);
    // The page buttons and zoom keep to the right of the bar: the window's
    // own buttons stand on its left.
    vsp1Preview->setBarAtRight(true);
    vsp1Preview->setDocument(&vsp1);
    // The buttons and the note are made at 0, 0; picTabs_Resize sets them out whenever the page
    // changes size.
    cmdPrintall = ui::placed(new QPushButton(QStringLiteral("Print all"), page), QStringLiteral("cmdPrintall"), 0, 0,
                             1215, 360);
    cmdPrintPage = ui::placed(new QPushButton(QStringLiteral("Print page"), page), QStringLiteral("cmdPrintPage"), 0,
                              0, 1215, 360);
    cmdEmail = ui::placed(new QPushButton(QStringLiteral("Save as a pdf file"), page), QStringLiteral("cmdEmail"), 0,
                          0, 1935, 360);
    lblBatch = ui::placed(new QLabel(page), QStringLiteral("lblBatch"), 0, 0, 4800, 360);
    lblBatch->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    QFont bold = lblBatch->font();
    bold.setBold(true);
    lblBatch->setFont(bold);
    // A new document on the preview is another run: the note was the batch's.
    connect(&vsp1, &print::Document::ended, lblBatch, &QLabel::clear);
    connect(cmdPrintall, &QPushButton::clicked, this, [this] { cmdPrintall_Click(); });
    connect(cmdPrintPage, &QPushButton::clicked, this, [this] { cmdPrintPage_Click(); });
    connect(cmdEmail, &QPushButton::clicked, this, [this] { cmdEmail_Click(); });
}

// Lays a number box over the run of blanks in an option's caption. A run counts from three blanks
// on; a caption without one leaves the box where it was. The place is measured from the option's
// own font and style, so a changed caption moves the box with it.
void frmCVPrints::place_in_gap(QRadioButton* option, QLineEdit* box)
{
    // Where the caption's text begins, then the width of the words before
    // the run of blanks and of the run itself.
    QStyleOptionButton opt;
    opt.initFrom(option);
    opt.text = option->text();
    const QRect text = option->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, option);
    const QString caption = option->text();
    const qsizetype gap = caption.indexOf(QStringLiteral("   "));
    if (gap < 0)
        return;
    qsizetype end = gap;
    while (end < caption.size() && caption[end] == QLatin1Char(' '))
        ++end;
    // One blank is left free at each end of the box. For "a", five blanks and "b", gap is 1 and
    // end is 6: the box starts after two characters and stops after five, so it covers the middle
    // three blanks.
    const QFontMetrics fm(option->font());
    const int start = fm.horizontalAdvance(caption.left(gap + 1));
    const int stop = fm.horizontalAdvance(caption.left(end - 1));
    // The box belongs to its option: it stands on the caption, inside it.
    box->setParent(option);
    // With a short run or a narrow font the blanks may be too thin to use, so the box is at least
    // 12 pixels wide.
    const int width = std::max(stop - start, 12);
    box->setGeometry(text.x() + start, (option->height() - box->height()) / 2, width, box->height());
    // Giving a widget a new parent hides it in Qt, so it has to be shown again.
    box->show();
}

// ================================================================ load and layout

void frmCVPrints::Form_Load()
{
    // Fills the window after the constructor has built it. The body runs under the guard, while
    // the steps after it, which place the day boxes and lay out the window, are carried out even
    // when the body failed part of the way.
    errors::guard(lists::kPrintsModule, "Form_Load", [&] {
        // No page of the window's own tab strips is chosen but by code.
        show_page(0);
        iListstate = 0;
        picEmails->hide();
        vsiDocs->setCurrentIndex(-1);
        load_transport();
        // The designer holds the address of this flag. It is up while code, and not the user,
        // fills the font and size boxes.
        bFormloading = true;
        cmbDocfontsizes->clear();
        for (const char* s : {"8", "9", "9.75", "10", "11", "12", "14", "16", "18", "20", "24", "28"})
            cmbDocfontsizes->addItem(QString::fromLatin1(s));
        cmbDocfontsizes->setCurrentText(QStringLiteral("9.75"));
        cmbDocfontsizes->lineEdit()->home(false);
        // The indent of bulleted paragraphs.
        RichTextBox1->document()->setIndentWidth(200.0 / 15.0);
        cmbDocfonts->clear();
        cmbDocfonts->addItems(QFontDatabase::families());
        cmbDocfonts->setCurrentText(QStringLiteral("Arial"));
        QFont rtf(QStringLiteral("Arial"));
        rtf.setPointSizeF(9.75);
        RichTextBox1->setFont(rtf);
        const QString now = today().toString(QStringLiteral("dd/MM/yyyy"));
        txtOut[0]->setText(now);
        txtOut[1]->setText(now);
        txtReturns[0]->setText(get_global_default(QStringLiteral("Schoolnumber")));
        txtReturns[1]->setText(get_global_default(QStringLiteral("Advisor")));
        txtReturns[2]->setText(get_global_default(QStringLiteral("Submitter")));
        // Also shared with the designer by address, and up only while the tab stops are set. At 15
        // twips to the pixel, 1000 twips come to about 66.7 pixels.
        bLoading = true;
        // Tab stops every 1000 twips, as the template's own.
        RichTextBox1->setTabStopDistance(1000.0 / 15.0);
        templates->set_tab_stops();
        bLoading = false;
        // Every control out of the keyboard's tab order.
        for (QWidget* w : findChildren<QWidget*>())
            if (w->focusPolicy() & Qt::TabFocus)
                w->setFocusPolicy(Qt::FocusPolicy(w->focusPolicy() & ~Qt::TabFocus));
        bFormloading = false;
    });
    // Lowered again outside the guard, for a body that stopped before reaching its own reset.
    bFormloading = false;
    place_in_gap(optStudents[17], txtDays);
    place_in_gap(optStudents[19], txtDays2);
    Form_Resize();
}

// Asks the designer first and then the panels, and stops at the first that refuses; those after it
// are not asked. False means the window must stay open, which closeEvent does by ignoring the
// event.
bool frmCVPrints::settle_unsaved()
{
    if (templates && !templates->settle_unsaved())
        return false;
    for (const auto& [page, panel] : panels_)
        if (!panel->settle_unsaved())
            return false;
    return true;
}

void frmCVPrints::closeEvent(QCloseEvent* event)
{
    if (!settle_unsaved()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void frmCVPrints::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmCVPrints::Form_Resize()
{
    if (width() <= 50)
        return;
    // 97 and 13 are the stack's starting place, 1455 and 195 twips, at 15 twips to the pixel. With
    // a button 84 pixels wide the stack's right edge falls at 97 + width - 104, which is 7 pixels
    // inside the window.
    vsiPrints->setGeometry(97, 13, width() - cmdKids->width() - 20, height() - 20);
    picEmails->move((width() - picEmails->width()) / 2, (height() - picEmails->height()) / 2);
}

// Only looks on: the event goes on to the base class and from there to the page, which still
// handles its own resize.
bool frmCVPrints::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize)
        for (int i = 0; i < 11; ++i)
            if (watched == picTabs[size_t(i)])
                picTabs_Resize(i);
    return QWidget::eventFilter(watched, event);
}

// Index counts picTabs, not pages, so 7 here is the preview that show_page calls 6.
void frmCVPrints::picTabs_Resize(int Index)
{
    QWidget* p = picTabs[size_t(Index)];
    if (Index == 7) {
        vsp1Preview->setGeometry(10, 10, p->width() - 20, p->height() - 20);
        const int top = vsp1Preview->y() + 2;
        // The buttons lie over the preview's own bar, each placed from the one before it, so the
        // order of the moves matters. With the preview at 10 and "Print all" 81 wide, that button
        // covers 177 to 258 and "Print page" starts at 10 + 81 + 170 = 261.
        cmdPrintall->move(vsp1Preview->x() + 167, top);
        cmdPrintPage->move(vsp1Preview->x() + cmdPrintall->width() + 170, top);
        cmdEmail->move(cmdPrintPage->x() + cmdPrintPage->width() + 20, top);
        lblBatch->move(cmdEmail->x() + cmdEmail->width() + 20, top);
    } else if (Index == 4) {
        vsiDocs->setGeometry(vsiDocs->x(), vsiDocs->y(), p->width(), p->height() - vsiDocs->y());
    }
    // A registered panel covers its page.
    for (const auto& [page, panel] : panels_)
        if (panel_of(page) == Index)
            panel->setGeometry(p->rect());
}

// ================================================================ tab buttons

void frmCVPrints::reset_tab_buttons()
{
    for (QPushButton* b :
         {cmdKids, cmdStudents, cmdMoe, cmdPages, cmdUDLists, cmdCosts, cmdPrintOutcomes, cmdPathways})
        ui::set_back_colour(b, ui::kButtonFace);
}

int frmCVPrints::current_page() const { return vsiPrints->currentIndex(); }

void frmCVPrints::show_page(int page) { vsiPrints->setCurrentIndex(page); }

// Null for a page that no area registered a panel for; callers must test it.
lists::PrintsPanel* frmCVPrints::panel(int page) const
{
    const auto it = panels_.find(page);
    return it == panels_.end() ? nullptr : it->second;
}

// Clears the table heading as well, so that the last list's heading is not carried to another
// page. Nothing is kept to go back to; bring_forward does that around this call.
void frmCVPrints::press(QPushButton* button, int page)
{
    sTablehead.clear();
    reset_tab_buttons();
    ui::set_back_colour(button, ui::kLightGreen);
    show_page(page);
}

// The result rests on whether an error was reported while the watch stood, not on what the guard
// returns, so the watch has to be made before the panel is prepared. A page without a panel counts
// as prepared.
bool frmCVPrints::prepare_panel(int page)
{
    const errors::Watch preparing;
    if (lists::PrintsPanel* p = panel(page))
        errors::guard(lists::kPrintsModule, "prepare", [&] { p->prepare(); });
    return !preparing.reported();
}

// Notes the page, heading and button colours before press changes them, and puts them back when
// prepare returns false. Anything else that prepare altered is its own to undo. It runs with the
// new page already in front, which lets it give that page the focus.
void frmCVPrints::bring_forward(QPushButton* button, int page, const std::function<bool()>& prepare)
{
    const int before = current_page();
    const QString head = sTablehead;
    std::vector<std::pair<QPushButton*, std::uint32_t>> colours;
    for (QPushButton* b :
         {cmdKids, cmdStudents, cmdMoe, cmdPages, cmdUDLists, cmdCosts, cmdPrintOutcomes, cmdPathways})
        colours.emplace_back(b, ui::back_colour(b));
    press(button, page);
    if (prepare())
        return;
    // Told already: the page it could not fill would pass for one of a year
    // that holds nothing. The window shows what it showed before.
    for (const auto& [b, colour] : colours)
        ui::set_back_colour(b, colour);
    sTablehead = head;
    show_page(before);
}

void frmCVPrints::cmdKids_Click()
{
    // The students are listed before the panel is prepared. A failed listing ends it there, and
    // bring_forward returns to the page before.
    bring_forward(cmdKids, 1, [this] {
        ui::hourglass(false);
        if (!list_students())
            return false;
        picTabs[1]->setFocus();
        return prepare_panel(1);
    });
}

void frmCVPrints::cmdStudents_Click()
{
    // Reads nothing from the year's file, so there is no failure to go back from and press is
    // enough.
    press(cmdStudents, 2);
    ui::hourglass(false);
    picTabs[2]->setFocus();
}

void frmCVPrints::cmdPages_Click()
{
    bring_forward(cmdPages, 4, [this] {
        // The document lists, the design tab and the choice of students are
        // the designer's.
        if (!templates->open_page())
            return false;
        picTabs[4]->setFocus();
        return prepare_panel(4);
    });
}

void frmCVPrints::cmdMoe_Click()
{
    bring_forward(cmdMoe, 5, [this] { return prepare_panel(5); });
}

void frmCVPrints::cmdUDLists_Click()
{
    bring_forward(cmdUDLists, 8, [this] { return prepare_panel(8); });
}

void frmCVPrints::cmdCosts_Click()
{
    // Uses press, so the costs page stays in front whatever prepare_panel returns.
    press(cmdCosts, 7);
    prepare_panel(7);
}

void frmCVPrints::cmdPrintOutcomes_Click()
{
    bring_forward(cmdPrintOutcomes, 9, [this] { return prepare_panel(9); });
}

void frmCVPrints::cmdPathways_Click()
{
    bring_forward(cmdPathways, 10, [this] { return prepare_panel(10); });
}

// ================================================================ the fillers

bool frmCVPrints::list_students()
{
    // Read before the lists change: a year file out of reach leaves them as
    // they were, the students chosen in them too.
    std::vector<std::pair<QString, qint64>> listed;
    if (!errors::guard(lists::kPrintsModule, "list_students", [&] {
            // rs is declared after job and so is destroyed before it. The rows are copied out, and
            // the database is let go before the lists are touched.
            DbJob job(QStringLiteral("list printing"));
            auto rs = job->openRecordset(QStringLiteral("Select * from [Students] order by [Family Name], [First names]"));
            for (; !rs->eof(); rs->moveNext())
                // The name set apart in its own direction: a right-to-left
                // name leaves the year after it, in its brackets.
                listed.emplace_back(text::isolated(rs->field(1).text() + QStringLiteral(", ") + rs->field(2).text()) +
                                        QStringLiteral(" (") + rs->field(4).text() + QLatin1Char(')'),
                                    rs->field(0).toLong());
        }))
        return false;
    // Every list gets the same rows, and clearing them drops the choice of students. The ID is
    // kept under Qt::UserRole because two students can share the same text. A year without
    // students empties the lists and still returns true.
    for (QListWidget* l : lstStudents) {
        l->clear();
        for (const auto& [text, key] : listed)
            (new QListWidgetItem(text, l))->setData(Qt::UserRole, key);
    }
    return true;
}

// The two fixed entries go in before the guarded read, so they are there even when it fails, and
// they keep the places 0 and 1. The types listed in the first Transport row of Defaults follow
// from 2 on, and the box starts on 0, which leaves transport out.
void frmCVPrints::load_transport()
{
    cmbTransport->clear();
    cmbTransport->addItem(QStringLiteral("No - exclude transport"));
    cmbTransport->addItem(QStringLiteral("All transport details"));
    errors::guard(lists::kPrintsModule, "load_transport", [&] {
        DbJob job(QStringLiteral("list printing"));
        auto rs = job->openRecordset(QStringLiteral("Select * from [Defaults] where [Description] = 'Transport'"));
        if (!rs->eof())
            cmbTransport->addItems(config::split_list(rs->field(2).text()));
    });
    cmbTransport->setCurrentIndex(0);
}
