// The "Placements" page of the students window: the student's placements in
// a grid, the placement's details on the inner tab strip, the withdrawal
// panel and the forms-signed panel.
#include "students/frmCVStudents.h"

#include "students/frmCVStudents_parts.h"
#include "students/student_record.h"
#include "students/ucWithdrawn.h"

#include <QFontMetrics>

using namespace students_window;

// Needs picstudent[0] to exist already. The placement grid and its tabs fill the left of the page
// and the forms panel the right. The tab pages are made before their contents because each control
// is created directly on its page.
void frmCVStudents::build_placements_page()
{
    QWidget* page = picstudent[0];
    vsfPlacements = at_px(new ui::FlexGrid(page), QStringLiteral("vsfPlacements"), 10, 10, 550, 130);

    vsiPlacement = at_px(new QTabWidget(page), QStringLiteral("vsiPlacement"), 10, 150, 550, 260);
    const char* const tabs[] = {"Costs", "Transport", "Outcome", "Withdrawn", "Notes", "Comments", "TEC Report"};
    // addTab makes the tab widget the owner of the page. The array index is also the tab's
    // position, so picPlace[3] is "Withdrawn"; reordering the captions alone would put the
    // controls below under the wrong tabs.
    for (int i = 0; i < 7; ++i) {
        picPlace[size_t(i)] = new QWidget;
        picPlace[size_t(i)]->setObjectName(element("picPlace", i));
        vsiPlacement->addTab(picPlace[size_t(i)], QString::fromLatin1(tabs[i]));
    }
    auto label = [](const QString& text, QWidget* in, int left, int top, int width) {
        auto* l = new QLabel(text, in);
        l->setGeometry(left, top, width, 17);
        return l;
    };

    QWidget* transport = picPlace[1];
    label(QStringLiteral("To"), transport, 10, 12, 60);
    label(QStringLiteral("Back"), transport, 10, 40, 60);
    for (int i = 0; i < 2; ++i) {
        // The first box is the journey there and the second the journey back, at 10 and 38 pixels,
        // in line with their labels.
        cmbTransport[size_t(i)] = at_px(new QComboBox(transport), element("cmbTransport", i), 80, 10 + 28 * i, 200, 21);
        cmbTransport[size_t(i)]->setEditable(true);
        cmbTransport[size_t(i)]->setInsertPolicy(QComboBox::NoInsert);
    }
    label(QStringLiteral("Details"), transport, 10, 68, 60);
    txtTransport = at_px(new QLineEdit(transport), QStringLiteral("txtTransport"), 80, 66, 440, 21);

    QWidget* outcome = picPlace[2];
    txtOutcome = at_px(new QPlainTextEdit(outcome), QStringLiteral("txtOutcome"), 10, 10, 520, 110);
    label(QStringLiteral("Destination"), outcome, 10, 132, 100);
    txtEmp2 = at_px(new QLineEdit(outcome), QStringLiteral("txtEmp2"), 120, 130, 250, 21);
    label(QStringLiteral("Contact"), outcome, 10, 158, 100);
    txtCon2 = at_px(new QLineEdit(outcome), QStringLiteral("txtCon2"), 120, 156, 250, 21);
    label(QStringLiteral("Phone"), outcome, 10, 184, 100);
    txtPhn2 = at_px(new QLineEdit(outcome), QStringLiteral("txtPhn2"), 120, 182, 250, 21);

    ucWithdrawn1 = new ucWithdrawn(picPlace[3]);
    ucWithdrawn1->setObjectName(QStringLiteral("ucWithdrawn1"));
    ucWithdrawn1->move(10, 10);

    // The forms-signed panel, its rows in the order shown.
    Picture3 = at_px(new QWidget(page), QStringLiteral("Picture3"), 570, 10, 450, 500);
    // The list must have at least 13 captions, since at(i) does not allow an index past the end. A
    // caption's position is the number of its check box.
    const QStringList& captions = students::forms_captions();
    for (int i = 0; i < 13; ++i) {
        chkForms[size_t(i)] = new QCheckBox(captions.at(i), Picture3);
        chkForms[size_t(i)]->setObjectName(element("chkForms", i));
    }
    // The long captions wrap onto a second line.
    const int rows[] = {9, 10, 11, 12, 0, 1, 2, 3, 4, 5, 7};
    // Running top of the next row. The order in rows is only for the screen; the check boxes keep
    // their own numbers, so chkForms[9] comes first.
    int top = 10;
    for (int i : rows) {
        QCheckBox* box = chkForms[size_t(i)];
        const QFontMetrics metrics(box->font());
        // Of the 430 pixels, 24 are kept for the tick mark and its gap, which leaves 406 for text.
        const int room = 430 - 24;
        QString caption = box->text();
        if (metrics.horizontalAdvance(caption) > room) {
            // Looks backwards for the last space whose left part still fits. If the text up to a
            // space at 60 is too wide, the search goes on from 59 and may stop at 50. The test for
            // cut > 0 also keeps the start position from becoming -1, which would begin again at
            // the end of the caption.
            int cut = int(caption.lastIndexOf(QLatin1Char(' ')));
            while (cut > 0 && metrics.horizontalAdvance(caption.left(cut)) > room)
                cut = int(caption.lastIndexOf(QLatin1Char(' '), cut - 1));
            // The space itself becomes the line break, so no letter is lost. A caption with no
            // usable space stays on one line.
            if (cut > 0)
                caption[cut] = QLatin1Char('\n');
            box->setText(caption);
        }
        // A caption of two lines takes 36 pixels, so the next row starts 41 lower; a single line
        // moves it by 26.
        const int height = caption.contains(QLatin1Char('\n')) ? 36 : 21;
        box->setGeometry(10, top, 430, height);
        top += height + 5;
    }
    // Numbers 6 and 8 are missing from rows and stay hidden, but they exist so that code going
    // through the array by number finds a box there.
    chkForms[6]->setGeometry(10, top, 430, 21);
    chkForms[8]->setGeometry(10, top + 26, 430, 21);
    chkForms[6]->hide();
    chkForms[8]->hide();
}

// ---------------------------------------------------------------- hooks

void frmCVStudents::load_employers(const QString&) {}

void frmCVStudents::load_areas() {}

void frmCVStudents::load_transport() {}

void frmCVStudents::load_categories() {}

void frmCVStudents::load_days() {}

void frmCVStudents::load_outcomes() {}

void frmCVStudents::load_assessors() {}

void frmCVStudents::setup_vsfplacements()
{
    // Both placement grids: the same thirty columns, heading row only.
    for (ui::FlexGrid* g : {vsfPlacements, vsfPlacementsO}) {
        // The overview's grid differs only in blank form headings and in two columns that stay
        // closed.
        const bool overview = g == vsfPlacementsO;
        g->Clear();
        g->setCols(30);
        g->setRows(1);
        QStringList headings{QStringLiteral("Record ID"),    QStringLiteral("Title"),      QStringLiteral("Area of Study"),
                             QStringLiteral("Employer"),     QStringLiteral("Contact"),    QStringLiteral("Phone"),
                             QStringLiteral("Start Date"),   QStringLiteral("End Date"),   QStringLiteral("Duration"),
                             QStringLiteral("Times Note"),   QStringLiteral("Form to TEC"), QStringLiteral("Withdrawn"),
                             QStringLiteral("Withdrawn date"), QStringLiteral("Costs"),  QStringLiteral("Day"),
                             QStringLiteral("Clothes"),      QStringLiteral("Comment")};
        // The overview gets empty headings here and not fewer of them, so a column number means
        // the same in both grids. These nine are columns 17 to 25, the outcome code is 26 and the
        // last three are 27 to 29: 17 + 9 + 1 + 3 = 30, which the loop below relies on.
        for (int i = 1; i <= 9; ++i)
            headings << (overview ? QString() : QStringLiteral("Form %1 printed?").arg(i));
        headings << QStringLiteral("Outcome code");
        for (int i = 10; i <= 12; ++i)
            headings << QStringLiteral("Form %1 printed?").arg(i);
        // Each column starts at width 0 and only those to be seen are widened afterwards. The
        // record ID in column 0 stays closed but can still be read from its row.
        for (int c = 0; c < 30; ++c) {
            g->setTextMatrix(0, c, headings.at(c));
            g->setColWidth(c, 0);
        }
        const int widths[] = {0, 1400, 1600, 1600, 1200, 1200};
        // The leading 0 in widths makes its index equal to the column number.
        for (int c = 1; c <= 5; ++c)
            g->setColWidth(c, widths[c]);
        if (!overview) {
            g->setColWidth(6, 1100);
            g->setColWidth(7, 1100);
        }
    }
}

void frmCVStudents::display_placements() {}

void frmCVStudents::vsfPlacements_Click() {}

// Empties the placement's details and leaves no placement current. The two loading flags are up
// while the controls change, so that handlers testing them can tell this from the user's own
// input.
void frmCVStudents::clear_placement()
{
    bLoadingplacement = -1;
    for (QComboBox* c : cmbTransport) {
        c->setCurrentIndex(-1);
        // Text typed without choosing an entry already has index -1, so setting -1 again changes
        // nothing and the text has to be cleared separately.
        c->clearEditText();
    }
    txtTransport->clear();
    txtOutcome->clear();
    txtEmp2->clear();
    txtCon2->clear();
    txtPhn2->clear();
    // Any value of 0 or less counts as no placement in chkForms_Click.
    lCurrplacement = -999;
    // Must be set before the boxes change: with no placement current, an untick that reached
    // chkForms_Click could otherwise save the student in the middle of the clearing.
    bLoadingforms = -1;
    for (int i = 0; i <= 8; ++i)
        chkForms[size_t(i)]->setChecked(false);
    bLoadingforms = 0;
    empty_withdrawal();
    bLoadingplacement = 0;
}

void frmCVStudents::clear_employer_frame() {}

// The values are set directly on the control, and setup() is called last so that it runs with all
// of them already emptied.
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

void frmCVStudents::chkForms_Click(int /*Index*/)
{
    // Ticks set by code while a record is loaded or cleared must not cause a save.
    if (bLoadingforms)
        return;
    // Without a placement the ticks are the student's own (column 37).
    if (lCurrplacement <= 0) {
        // Both a name and a year are required, so ticking a form on a blank or half-filled student
        // saves nothing.
        if (!txtName->text().isEmpty() && !txtYear->text().isEmpty())
            save_student();
    }
}

void frmCVStudents::add_memorised_placement() {}
