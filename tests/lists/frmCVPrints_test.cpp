// The print-lists window's frame: the caption and registration, each tab
// button's page and colour, the load, the student lists, the transport
// choices, the day boxes in their captions' gaps, the layout rules, and the
// captions and reach on a laptop's screen.
#include "lists/frmCVPrints.h"

#include "app/windows.h"
#include "documents/template_design.h"
#include "lists/frmCVPrints_userlists.h"
#include "platform/print/preview.h"
#include "prints_fixture.h"
#include "shell/workwindows.h"
#include "support/caption_fit.h"
#include "support/row_ink.h"
#include "support/shown_text.h"
#include "support/year_out_of_reach.h"
#include "tec/outcomes.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextLayout>

using namespace basCV;

namespace {

// The helpers are static because each reads only the widget handed to it. They turn what a window
// shows into plain strings or a share, so one comparison in a test covers content, order and count
// together.
class PrintsWindowTest : public lists_testing::PrintsTest {
protected:
    // Looks through every push button below the window, those on the pages included, and goes by
    // the colour set on it, not by what is drawn. Comparing the whole list with a single name
    // therefore also proves that no other button was left green.
    static QStringList green(const frmCVPrints& w)
    {
        QStringList out;
        for (QPushButton* b : w.findChildren<QPushButton*>())
            if (ui::back_colour(b) == ui::kLightGreen)
                out << b->objectName();
        return out;
    }
    // The share of a button's drawn pixels in the light green (the style
    // shades it a little).
    static double green_share(QPushButton* b)
    {
        // RGB32 gives each pixel the same plain layout whatever format the platform grabs in, so
        // the colour read below needs no allowance for alpha.
        const QImage img = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int hits = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                {
                const QColor c(img.pixel(x, y));
                // Green has to lead the larger of the other two by at least 48, with red and blue
                // equal. A shade such as (150, 230, 150) counts, leading by 80, and so does a
                // darker one with the same lead; a grey such as (200, 200, 200) leads by 0 and
                // does not.
                if (c.green() - std::max(c.red(), c.blue()) >= 0x30 && c.red() == c.blue())
                    ++hits;
                }
        // The share is of the whole button, caption and border included, so even a fully green one
        // stays below 1. The button needs a size: with no pixels this is 0/0, a NaN that fails
        // both comparisons made with it.
        return double(hits) / double(img.width() * img.height());
    }
    // Joins each row's text to the key kept in its user data, as in "Smith, Bea (12)#3", so that a
    // row with the right name but another student's key is caught.
    static QStringList entries(QListWidget* l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text() + QLatin1Char('#') + l->item(i)->data(Qt::UserRole).toString();
        return out;
    }
    static QStringList items(QComboBox* c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
};

TEST_F(PrintsWindowTest, RegisteredUnderItsCaption)
{
    // The window is made by name below, so the names have to be registered first.
    app::register_windows();
    std::unique_ptr<QWidget> w(shell::make_work_window(QStringLiteral("frmCVPrints")));
    // An assertion that stops the test, since the lines after it use the pointer.
    ASSERT_NE(qobject_cast<frmCVPrints*>(w.get()), nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Corvale list printing"));
    EXPECT_EQ(shell::work_window_caption(QStringLiteral("frmCVPrints")), QStringLiteral("Corvale list printing"));
}

TEST_F(PrintsWindowTest, OpensOnTheEmptyPageAndEachTabButtonAloneTurnsGreen)
{
    auto w = open_window();
    // Size, show and a turn of the event loop come first because the drawn buttons are measured
    // further down, and they need their laid-out size by then.
    w->resize(1200, 650);
    w->show();
    QApplication::processEvents();
    EXPECT_EQ(w->current_page(), 0);
    EXPECT_EQ(w->vsiPrints->currentWidget()->objectName(), QStringLiteral("picTabs_0"));
    EXPECT_EQ(w->iListstate, 0);
    EXPECT_TRUE(green(*w).isEmpty());
    for (QRadioButton* o : w->optStudents)
        EXPECT_FALSE(o->isChecked()) << o->objectName().toStdString();

    // The page number and the number in the panel's name are separate things: the costs button
    // leads to page 7, which is the panel named picTabs_6. Pages 0, 3 and 6 appear in no row.
    const struct { QPushButton* button; int page; const char* panel; } cases[] = {
        {w->cmdCosts, 7, "picTabs_6"},         {w->cmdKids, 1, "picTabs_1"},   {w->cmdStudents, 2, "picTabs_2"},
        {w->cmdMoe, 5, "picTabs_5"},           {w->cmdPages, 4, "picTabs_4"},  {w->cmdUDLists, 8, "picTabs_8"},
        {w->cmdPrintOutcomes, 9, "picTabs_9"}, {w->cmdPathways, 10, "picTabs_10"},
    };
    for (const auto& c : cases) {
        // Filled before each press, so that finding it empty afterwards shows this press cleared
        // it and not an earlier one.
        w->sTablehead = QStringLiteral("Name|Details");
        c.button->click();
        const std::string name = c.button->objectName().toStdString();
        EXPECT_EQ(w->current_page(), c.page) << name;
        EXPECT_EQ(w->vsiPrints->currentWidget()->objectName(), QString::fromLatin1(c.panel)) << name;
        EXPECT_EQ(green(*w), QStringList{c.button->objectName()}) << name;
        EXPECT_TRUE(w->sTablehead.isEmpty()) << name;
        // As drawn: the pressed button green, the others not.
        for (QPushButton* b : {w->cmdKids, w->cmdStudents, w->cmdMoe, w->cmdPages, w->cmdUDLists, w->cmdCosts,
                               w->cmdPrintOutcomes, w->cmdPathways}) {
            // The two limits differ on purpose. Over half is enough for the pressed button, whose
            // caption and border are not green, while a single green pixel on another button is
            // already a failure.
            if (b == c.button)
                EXPECT_GT(green_share(b), 0.5) << name;
            else
                EXPECT_EQ(green_share(b), 0.0) << name << " leaves " << b->objectName().toStdString();
        }
    }
    // The designer's page opens on the designer.
    w->cmdPages->click();
    EXPECT_EQ(w->vsiDocs->currentIndex(), 0);
}

TEST_F(PrintsWindowTest, LoadSetsTheBoxesAndTakesEveryControlOutOfTheTabOrder)
{
    // Both settings are stored before the window opens, because the boxes are expected to hold
    // them as soon as it has loaded. The third box, for which nothing is stored here, has to stay
    // empty.
    set_default(QStringLiteral("Schoolnumber"), QStringLiteral("512"));
    set_default(QStringLiteral("Advisor"), QStringLiteral("Hēmi Ngāta"));
    auto w = open_window();
    EXPECT_EQ(w->txtOut[0]->text(), QStringLiteral("05/06/2016"));
    EXPECT_EQ(w->txtOut[1]->text(), QStringLiteral("05/06/2016"));
    EXPECT_EQ(w->txtDays->text(), QStringLiteral("7"));
    EXPECT_EQ(w->txtDays2->text(), QStringLiteral("7"));
    EXPECT_EQ(w->txtReturns[0]->text(), QStringLiteral("512"));
    EXPECT_EQ(w->txtReturns[1]->text(), QStringLiteral("Hēmi Ngāta"));
    EXPECT_EQ(w->txtReturns[2]->text(), QString());
    EXPECT_EQ(w->cmbDocfontsizes->currentText(), QStringLiteral("9.75"));
    // Joined into one string, so a size missing, added or out of order fails the one comparison.
    EXPECT_EQ(items(w->cmbDocfontsizes).join(QLatin1Char(' ')),
              QStringLiteral("8 9 9.75 10 11 12 14 16 18 20 24 28"));
    EXPECT_EQ(w->cmbDocfonts->currentText(), QStringLiteral("Arial"));
    EXPECT_EQ(w->RichTextBox1->font().family(), QStringLiteral("Arial"));
    EXPECT_FALSE(w->picEmails->isVisibleTo(w.get()));
    // Both loading flags have to be down by the time the window is open.
    EXPECT_FALSE(w->bLoading);
    EXPECT_FALSE(w->bFormloading);
    EXPECT_EQ(w->cmdEmail->text(), QStringLiteral("Save as a pdf file"));
    EXPECT_FALSE(w->chkVarious->isChecked());
    EXPECT_EQ(w->chkVarious->toolTip(),
              QStringLiteral("Include those placements and courses where the day of the week is 'Various'"));
    // The search goes down to every descendant widget, including the inner parts of compound
    // controls. StrongFocus contains the TabFocus bit and fails here; ClickFocus does not contain
    // it, so a control may still be focused with the mouse.
    for (QWidget* c : w->findChildren<QWidget*>())
        EXPECT_FALSE(c->focusPolicy() & Qt::TabFocus) << c->objectName().toStdString();
    // Typing a date chooses "Students out between".
    w->txtOut[1]->setFocus();
    // The signal is sent by hand because textEdited stands for the user's typing; setText does not
    // send it. The text in the box itself is not changed by this.
    w->txtOut[1]->textEdited(QStringLiteral("30/06/2016"));
    EXPECT_TRUE(w->optStudents[11]->isChecked());
}

TEST_F(PrintsWindowTest, DayBoxesStandInTheirCaptionsGaps)
{
    auto w = open_window();
    // Each day box is paired with the option whose caption leaves room for it. The window is not
    // shown in this test: the positions have to be right from the load alone.
    for (const auto& [option, box] : {std::pair{w->optStudents[17], w->txtDays}, std::pair{w->optStudents[19], w->txtDays2}}) {
        const QString caption = option->text();
        // Three spaces in a row mark where the gap starts. The word "days" is then looked for from
        // that point on, so an earlier "days" in the caption would not be mistaken for the end of
        // the gap.
        const qsizetype gap = caption.indexOf(QStringLiteral("   "));
        const qsizetype words = caption.indexOf(QStringLiteral("days"), gap);
        QStyleOptionButton opt;
        opt.initFrom(option);
        opt.text = caption;
        // The style says where the caption starts beside the round indicator, in the option's own
        // coordinates; adding the option's x turns that into its parent's. With a text start of
        // 120 and 60 pixels of words before the gap, the gap begins at 180.
        const int textLeft = option->x() +
                             option->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, option).x();
        const QFontMetrics fm(option->font());
        const int gapStart = textLeft + fm.horizontalAdvance(caption.left(gap));
        const int daysStart = textLeft + fm.horizontalAdvance(caption.left(words));
        // Brought into the same parent's coordinates as the option, or the edges could not be
        // compared. mapTo needs that parent to be an ancestor of the box.
        const QRect at(box->mapTo(option->parentWidget(), QPoint(0, 0)), box->size());
        EXPECT_GE(at.left(), gapStart) << option->objectName().toStdString();
        // Left plus width is the first column past the box. QRect::right() would give one less and
        // let the box touch the word.
        EXPECT_LE(at.left() + at.width(), daysStart) << option->objectName().toStdString();
        EXPECT_GE(at.top(), option->y() - 2);
        EXPECT_LE(at.top() + at.height(), option->y() + option->height() + 2);
        // Asks whether the box would show if its option did, which can be answered although the
        // window is hidden.
        EXPECT_TRUE(box->isVisibleTo(option));
    }
}

TEST_F(PrintsWindowTest, TransportChoicesFromTheSetting)
{
    // A null setting means that the row is deleted, which is a different case from an empty text.
    // "Bus|Car| " splits into Bus, Car and a blank, and the blank last part gives no entry; in
    // "Bus||Car|" the empty part at the end goes too, but the one in the middle is kept.
    const struct { const char* setting; QStringList entries; } cases[] = {
        {nullptr, {}},
        {"Bus|Car|Walk", {"Bus", "Car", "Walk"}},
        {"Bus|Car| ", {"Bus", "Car"}},
        {" ", {}},
        {"Bus|Car|Walk|", {"Bus", "Car", "Walk"}},
        {"Bus||Car|", {"Bus", "", "Car"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        if (c.setting)
            set_default(QStringLiteral("Transport"), QString::fromLatin1(c.setting));
        else
            sql(QStringLiteral("Delete from [Defaults] where [Description] = 'Transport'"));
        // A new window for each row, opened after the setting is in place, since the choices are
        // checked straight after the load.
        auto w = open_window();
        // The two fixed choices come first whatever the setting holds, so "Bus|Car|Walk" makes
        // five entries and a missing setting leaves two. The first, which excludes transport, is
        // the one selected.
        EXPECT_EQ(items(w->cmbTransport),
                  QStringList({QStringLiteral("No - exclude transport"), QStringLiteral("All transport details")}) +
                      c.entries)
            << (c.setting ? c.setting : "(none)");
        EXPECT_EQ(w->cmbTransport->currentIndex(), 0);
        EXPECT_EQ(basCV::iDbusers, 0);
    }
}

TEST_F(PrintsWindowTest, StudentListsHoldEveryStudentWithTheirKeys)
{
    auto w = open_window();
    // Pressed first with no students stored: both lists must be empty, and the second press below
    // must then pick up students added while the window was open.
    w->cmdKids->click();
    EXPECT_EQ(w->lstStudents[0]->count(), 0);
    EXPECT_EQ(w->lstStudents[1]->count(), 0);

    // The names are picked for their edge cases: a macron, an apostrophe, which would end a quoted
    // SQL text early, two students with one family name, a missing year and an empty family name.
    // The keys returned are used in the expected rows.
    const auto ngata = add_student(QStringLiteral("Ngāta"), QStringLiteral("Hēmi"), QStringLiteral("12"));
    const auto obrien = add_student(QStringLiteral("O'Brien"), QStringLiteral("Siobhán"), QStringLiteral("13"));
    const auto smithB = add_student(QStringLiteral("Smith"), QStringLiteral("Bea"), QStringLiteral("12"));
    const auto smithA = add_student(QStringLiteral("Smith"), QStringLiteral("Ana"), db::Value());
    const auto noname = add_student(QString(), QStringLiteral("Tama"), QStringLiteral("11"));
    w->cmdKids->click();
    // Order is by family name and then first name, not by when a student was added: Ana was added
    // after Bea but comes before her. The empty family name sorts first and keeps its comma, and a
    // missing year leaves empty brackets.
    const QStringList expected{
        QStringLiteral(", Tama (11)#%1").arg(noname),     QStringLiteral("Ngāta, Hēmi (12)#%1").arg(ngata),
        QStringLiteral("O'Brien, Siobhán (13)#%1").arg(obrien), QStringLiteral("Smith, Ana ()#%1").arg(smithA),
        QStringLiteral("Smith, Bea (12)#%1").arg(smithB),
    };
    EXPECT_EQ(entries(w->lstStudents[1]), expected);
    EXPECT_EQ(entries(w->lstStudents[0]), expected);
    EXPECT_EQ(w->lstStudents[0]->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(w->lstStudents[1]->selectionMode(), QAbstractItemView::ExtendedSelection);
    // Again: the lists are filled afresh, not added to.
    w->list_students();
    EXPECT_EQ(entries(w->lstStudents[1]), expected);
    EXPECT_EQ(basCV::iDbusers, 0);
}

// A student whose name is written from right to left, as the students lists
// lay out her line left to right: the name first, then her year in its
// brackets, the figures in their order; the line holds her name whole.
TEST_F(PrintsWindowTest, StudentListsShowARightToLeftNameBeforeItsYear)
{
    // Brackets and figures have no strong direction of their own, so after right-to-left letters
    // they can be drawn as part of that run, to the left of the name. The second family name ends
    // in a figure, which puts a number inside the name as well as in the year.
    const std::pair<QString, QString> names[] = {
        {QStringLiteral("الأمين"), QStringLiteral("بلال")},
        {QStringLiteral("כהן 2"), QStringLiteral("דוד")},
    };
    for (const auto& [family, first] : names)
        add_student(family, first, QStringLiteral("12"));
    auto w = open_window();
    w->cmdKids->click();
    for (QListWidget* list : w->lstStudents) {
        ASSERT_EQ(list->count(), 2);
        for (int i = 0; i < list->count(); ++i) {
            const QString line = list->item(i)->text();
            SCOPED_TRACE(line.toStdString());
            // The pairs are held in the reverse of the list's order: row 0 is the Hebrew name,
            // pair 1, because its letters sort before the Arabic ones.
            const auto& [family, first] = names[1 - i];   // in order of family name
            EXPECT_TRUE(line.contains(family)) << "the family name whole";
            EXPECT_TRUE(line.contains(first)) << "the first names whole";
            QTextLayout layout(line, list->font());
            QTextOption option;
            // The direction is taken from the list. Left to itself the layout would choose one
            // from the first strong letter, which here is right to left, and would measure a
            // different line from the one the list draws.
            option.setTextDirection(list->layoutDirection());
            layout.setTextOption(option);
            layout.beginLayout();
            QTextLine laid = layout.createLine();
            layout.endLayout();
            // The last bracket is the year's, even if a name should hold one too.
            const qsizetype open = line.lastIndexOf(QLatin1Char('('));
            ASSERT_GT(open, 0);
            double nameRight = 0;
            // In a right-to-left run the position after a letter lies to its left, so both ends of
            // each character are measured. The largest is the name's right edge, whichever way its
            // letters run.
            for (qsizetype k = 0; k < open; ++k)
                nameRight = std::max({nameRight, laid.cursorToX(int(k)), laid.cursorToX(int(k + 1))});
            // Half a pixel is allowed for rounding in the measured positions.
            EXPECT_GE(laid.cursorToX(int(open)) + 0.5, nameRight) << "the year stands after the name";
            EXPECT_LT(laid.cursorToX(int(open)), laid.cursorToX(int(open + 1))) << "the bracket opens the year";
            EXPECT_LT(laid.cursorToX(int(open + 1)), laid.cursorToX(int(open + 2))) << "the year's figures in order";
        }
    }
}

// A page button pressed while the year file is out of reach (missing, or held
// by another program and the wait cancelled), the first time and again on
// its own page: told once, and the window shows what it showed: the page
// before it, or the page's lists and grids as they were read, the students
// chosen in them still chosen. With the file back the same press fills it.
TEST_F(PrintsWindowTest, APageThatCannotBeFilledLeavesTheWindowAsItWas)
{
    // The rows stored here give the pages something to show, since an empty page could not reveal
    // that a failed press had wiped it.
    const auto ngata = add_student(QStringLiteral("Ngāta"), QStringLiteral("Hēmi"), QStringLiteral("12"));
    add_student(QStringLiteral("Smith"), QStringLiteral("Bea"), QStringLiteral("12"));
    sql(QStringLiteral("Insert into [Placements] ([Student ID], [Date withdrawn], [Outcome code]) "
                       "values (?, '01/05/2016', 'EM1')"),
        {ngata});
    sql(QStringLiteral("Insert into [User lists] ([Title], [Details]) values ('Phone list', 'S')"));
    set_default(QStringLiteral("Accumulate costs"), QStringLiteral("1"));
    // Comes before the window is opened, so that the panels fetched below are there to be found;
    // the assertion after the casts stops the test if either is not.
    app::register_windows();
    auto w = open_window();
    w->resize(1200, 700);
    w->show();
    QApplication::processEvents();
    auto* userLists = dynamic_cast<lists::UserListsPanel*>(w->panel(8));
    auto* outcomes = dynamic_cast<tec::OutcomesPage*>(w->panel(9));
    ASSERT_TRUE(userLists && outcomes);
    using testing_support::grid_cells;
    using testing_support::list_entries;
    // A press while the year file is missing or held: told once.
    const auto press_away = [&](QPushButton* button, testing_support::Gone gone) {
        db_.reset();
        testing_support::YearOutOfReach away(basCV::sDbpath, gone);
        ASSERT_TRUE(away.ready());
        button->click();
        away.told_once(w.get());
    };
    // Each row gives a button, its page and a function that reads the page's contents as strings.
    // The list to choose from is null where the page has nothing to select.
    const struct {
        const char* name;
        QPushButton* button;
        int page;
        QListWidget* choose;   // an entry chosen in it once the page is filled
        std::function<QStringList()> shown;
    } cases[] = {
        {"Forms", w->cmdKids, 1, w->lstStudents[1],
         [&] { return list_entries(w->lstStudents[1]) << list_entries(w->lstStudents[0]); }},
        {"User lists", w->cmdUDLists, 8, userLists->lstUserlists,
         [&] { return list_entries(userLists->lstUserlists) << grid_cells(userLists->vsfUserlist); }},
        {"TEC outcomes", w->cmdPrintOutcomes, 9, nullptr, [&] { return grid_cells(outcomes->vsfOutcomes); }},
        {"TEC returns", w->cmdMoe, 5, nullptr,
         [&] { return QStringList{w->txtReturns[0]->text(), w->txtReturns[1]->text()}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Page 2 is the starting point for each row. None of the rows leads there, so a page that
        // came forward without its data shows up as a changed number.
        w->cmdStudents->click();
        for (const testing_support::Gone gone : {testing_support::Gone::Held, testing_support::Gone::Missing}) {
            SCOPED_TRACE(testing_support::gone_name(gone));
            press_away(c.button, gone);
            EXPECT_EQ(w->current_page(), 2) << "the page came forward unfilled";
            EXPECT_EQ(green(*w), QStringList{QStringLiteral("cmdStudents")});
        }
        // Emptied so that the check after the next press sees only what that press reported.
        reports_.clear();
        c.button->click();
        EXPECT_TRUE(reports_.isEmpty()) << reports_.join(u'\n').toStdString();
        ASSERT_EQ(w->current_page(), c.page);
        // The entry is chosen before the contents are read below, so the failed presses that
        // follow start from a page with a selection on it.
        if (c.choose) {
            ASSERT_GT(c.choose->count(), 0);
            c.choose->item(0)->setSelected(true);
        }
        const QStringList before = c.shown();
        // Guards the comparison that follows: two empty readings would be equal and prove nothing.
        ASSERT_GT(before.size(), 1);
        // The second half presses the button of the page already in front. Lists emptied before
        // the file was found to be out of reach would differ from the reading taken above.
        for (const testing_support::Gone gone : {testing_support::Gone::Held, testing_support::Gone::Missing}) {
            SCOPED_TRACE(testing_support::gone_name(gone));
            press_away(c.button, gone);
            EXPECT_EQ(w->current_page(), c.page);
            EXPECT_EQ(green(*w), QStringList{c.button->objectName()});
            EXPECT_EQ(c.shown(), before);
        }
    }
}

// The students' names on the "Document printing" page show whole: a capital
// with a macron keeps it ("Ōtene", not "Otene") though the list begins with
// a name that has none.
// A user list's Generate, a batch of documents' Print and the documents'
// printing tab, each clicked while the year file is out of reach (missing,
// or held and the wait cancelled): told once, and the window stays on the
// page it showed, not on an empty preview or a printing tab with no
// documents to choose. With the file back the same click shows the list,
// the batch or the tab's documents.
TEST_F(PrintsWindowTest, AListOrBatchThatCannotBeComposedLeavesTheWindowOnItsPage)
{
    const auto ngata = add_student(QStringLiteral("Ngāta"), QStringLiteral("Hēmi"), QStringLiteral("12"));
    for (const char* name : {"StudentFormLogo.jpg", "cvlogocolour.jpg"}) {
        QImage logo(200, 60, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        ASSERT_TRUE(logo.save(path(QString::fromLatin1(name)), "JPG"));
    }
    // A document goes to each student with a placement or a course.
    sql(QStringLiteral("Insert into [Employers] ([ID], [Employer]) values (1, 'Acme')"));
    sql(QStringLiteral("Insert into [Placements] ([Student ID], [Employer ID], [Title]) values (?, 1, 'Cafe')"),
        {ngata});
    sql(QStringLiteral("Insert into [Documents] ([Title], [Details], [Top logo], [Bottom logo], "
                       "[Top logo alignment], [Bottom logo alignment]) values ('Letter', "
                       "'{\\rtf1\\ansi Dear parent\\par}', '', '', 0, 0)"));
    app::register_windows();
    auto w = open_window();
    w->resize(1200, 700);
    w->show();
    QApplication::processEvents();
    // Sends real mouse events at a point instead of calling click(), so the press takes the user's
    // path. A null point means the centre, and as QPoint(0, 0) is null, the exact top left corner
    // cannot be asked for.
    const auto click = [](QWidget* on, QPoint at = {}) {
        QTest::mouseClick(on, Qt::LeftButton, Qt::NoModifier, at.isNull() ? on->rect().center() : at);
        QApplication::processEvents();
    };
    QTabWidget* docs = w->vsiDocs;
    const auto printing_tab = [&] { click(docs->tabBar(), docs->tabBar()->tabRect(1).center()); };
    auto* userLists = dynamic_cast<lists::UserListsPanel*>(w->panel(8));
    ASSERT_TRUE(userLists);
    // Each row has a set-up that needs the file, the press under test, and a reading of where the
    // window stands, with the reading expected before the press and after one that works. Page 6
    // is the preview.
    const struct {
        const char* name;
        std::function<void()> open;     // the page set up, the file there
        std::function<void()> press;
        std::function<QString()> shown; // which page, and which tab of it
        QString stays;
        QString composed;
    } cases[] = {
        {"a user list's Generate",
         [&] {
             // The design of the round before, never saved, is dropped.
             if (ui::back_colour(userLists->cmdListsave) == ui::kLightRed)
                 ui::script::answer(ui::vbNo);
             // The answer to the question about an unsaved design has to be waiting before this
             // click, because the click is what can bring the question up.
             click(w->cmdUDLists);
             userLists->picLists[0]->setCurrentRow(0);
             userLists->catalogue_Click(0);
             // Ends any cell edit still open in the grid before the typing moves to the name box.
             userLists->vsfUserlist->FinishEditing();
             QTest::keyClicks(userLists->txtListname, QStringLiteral("Names"));
         },
         [&] { click(userLists->cmdGenerateUserlists); },
         [&] { return QString::number(w->current_page()); }, QStringLiteral("8"), QStringLiteral("6")},
        {"a batch of documents' Print",
         [&] {
             click(w->cmdPages);
             // The tab has to be opened before a document can be chosen: as the last row of the
             // table shows, its list is empty while the designer is in front.
             printing_tab();
             ASSERT_GT(w->templates->lstDocsprint->count(), 0);
             // The batch is made up of both choices, a document here and a student on the next
             // line.
             w->templates->lstDocsprint->item(0)->setSelected(true);
             w->lstStudents[0]->item(0)->setSelected(true);
         },
         [&] { click(w->templates->cmdGeneratedocs); },
         [&] { return QString::number(w->current_page()); }, QStringLiteral("4"), QStringLiteral("6")},
        {"the documents' printing tab",
         [&] {
             click(w->cmdPages);
             ASSERT_EQ(docs->currentIndex(), 0);
         },
         printing_tab,
         [&] {
             // Page, tab and whether documents are listed go into one string, so "4 0 none"
             // turning into "4 1 none" would show a tab that opened without its documents.
             return QStringLiteral("%1 %2 %3")
                 .arg(w->current_page())
                 .arg(docs->currentIndex())
                 .arg(w->templates->lstDocsprint->count() > 0 ? QStringLiteral("listed") : QStringLiteral("none"));
         },
         QStringLiteral("4 0 none"), QStringLiteral("4 1 listed")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const testing_support::Gone gone : {testing_support::Gone::Missing, testing_support::Gone::Held}) {
            SCOPED_TRACE(testing_support::gone_name(gone));
            // Set up afresh in each round while the file is in reach, as this reads from it.
            c.open();
            const QString before = c.shown();
            // Compares only the part before the first space, the page number: "4 0 none" gives
            // "4", and "8" gives itself. It confirms that the set-up reached the right page before
            // the file goes.
            ASSERT_EQ(before.section(QLatin1Char(' '), 0, 0), c.stays.section(QLatin1Char(' '), 0, 0));
            db_.reset();
            {
                // The block ends the object's life, and so brings the file back, before the window
                // is read again and the next round opens its page.
                testing_support::YearOutOfReach away(basCV::sDbpath, gone);
                ASSERT_TRUE(away.ready());
                c.press();
                away.told_once(w.get(), reports_);
            }
            reports_.clear();
            EXPECT_EQ(c.shown(), before) << "the window left its page for one it could not fill";
        }
        // Pressed without setting the page up again. It works from the choices left by the last
        // round, so it also shows that the failed press did not lose them.
        c.press();
        EXPECT_TRUE(reports_.isEmpty()) << reports_.join(u'\n').toStdString();
        EXPECT_EQ(c.shown(), c.composed);
        // Reaching the preview is not enough; it must hold at least one page.
        if (c.composed == QLatin1String("6"))
            EXPECT_GT(w->vsp1.PageCount(), 0);
    }
}

TEST_F(PrintsWindowTest, NamesWithAMacronShowWholeInTheDocumentPrintingList)
{
    // Sorts first and has no macron, so the rows after it need more height above the letters than
    // the first row does.
    add_student(QStringLiteral("Anderson"), QStringLiteral("Ana"), QStringLiteral("12"));
    add_student(QStringLiteral("\u014Ctene"), QStringLiteral("\u0100taahua"), QStringLiteral("12"));
    add_student(QStringLiteral("\u016Apoko"), QStringLiteral("\u0112ru"), QStringLiteral("13"));
    auto w = open_window();
    w->resize(1366, 700);
    w->show();
    w->cmdPages->click();
    // The list is on the second tab and has to be visible, since the check below is about how its
    // rows are drawn.
    w->vsiDocs->setCurrentIndex(1);
    QApplication::processEvents();
    QListWidget* list = w->lstStudents[0];
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("\u014Ctene, \u0100taahua (12)"));
    // An empty answer means no fault; otherwise the text says what was wrong with the row.
    for (int i = 0; i < list->count(); ++i)
        EXPECT_EQ(testing_support::row_ink_fault(list, list->model()->index(i, 0)), "");
}

TEST_F(PrintsWindowTest, LayoutFollowsTheWindowAndTheNarrowWindowKeepsIt)
{
    auto w = open_window();
    w->show();
    w->resize(1200, 650);
    QApplication::processEvents();
    // The width is the window's less the button column and 20, and the height is the window's less
    // 20. With buttons 80 wide, 1200 would leave 1100, and 650 leaves 630.
    EXPECT_EQ(w->vsiPrints->geometry(), QRect(97, 13, 1200 - w->cmdKids->width() - 20, 630));
    w->show_page(6);
    QApplication::processEvents();
    const QRect p = w->vsp1Preview->geometry();
    EXPECT_EQ(p.topLeft(), QPoint(10, 10));
    // Page 6 lies on the panel at index 7. The preview keeps 10 pixels clear on each side, hence
    // 20 less than the panel.
    EXPECT_EQ(p.width(), w->picTabs[7]->width() - 20);
    EXPECT_EQ(w->cmdPrintall->pos(), QPoint(p.x() + 167, p.y() + 2));
    // The first button starts 167 in from the preview's left edge and this one its width plus 170
    // in, which leaves 3 pixels between them. The next button follows after a gap of 20.
    EXPECT_EQ(w->cmdPrintPage->pos(), QPoint(p.x() + w->cmdPrintall->width() + 170, p.y() + 2));
    EXPECT_EQ(w->cmdEmail->pos(), QPoint(w->cmdPrintPage->x() + w->cmdPrintPage->width() + 20, p.y() + 2));
    const QRect before = w->vsiPrints->geometry();
    // A width of 50 less 20 leaves 30 before the button column is even taken off, too little for
    // the pages, so the last good geometry has to stay.
    w->resize(50, 400);
    QApplication::processEvents();
    EXPECT_EQ(w->vsiPrints->geometry(), before);
    // Back at a workable size the rule applies again, so the narrow window must not have switched
    // it off.
    w->resize(900, 500);
    QApplication::processEvents();
    EXPECT_EQ(w->vsiPrints->width(), 900 - w->cmdKids->width() - 20);
    // Centred in the window with whole-number division: a panel 301 wide would stand at 599 / 2 =
    // 299.
    EXPECT_EQ(w->picEmails->pos(), QPoint((900 - w->picEmails->width()) / 2, (500 - w->picEmails->height()) / 2));
}

// With every page the program gives the window (lists, costs, TEC,
// templates), shown on a laptop's screen.
TEST_F(PrintsWindowTest, CaptionsFitAndEveryControlIsReachableOnALaptop)
{
    app::register_windows();
    auto w = open_window();
    w->resize(1366, 700);
    w->show();
    // Lets the layout settle, since the two checks below measure the controls where they stand.
    QApplication::processEvents();
    testing_support::expect_captions_fit(w.get());
    testing_support::expect_reachable_on_laptops(w.get());
}

TEST_F(PrintsWindowTest, AReopenedWindowStartsAfresh)
{
    {
        // The inner block destroys the first window before the second is opened, so anything
        // carried over would have to be kept outside the window.
        auto w = open_window();
        w->optStudents[6]->setChecked(true);
        w->cmdGenerate_student_list->click();
        // The state is the chosen option's index plus one, 6 giving 7, which leaves 0 to mean that
        // no list has been made.
        EXPECT_EQ(w->iListstate, 7);
    }
    auto w = open_window();
    EXPECT_EQ(w->iListstate, 0);
    EXPECT_EQ(w->current_page(), 0);
    EXPECT_TRUE(green(*w).isEmpty());
}

}  // namespace
