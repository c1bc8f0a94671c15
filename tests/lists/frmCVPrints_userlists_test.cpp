// The user-defined lists page as a user works it: columns added and
// removed, headings emptied, lists saved, replaced, loaded and deleted, and
// the list generated and exported from the page.
#include "lists/frmCVPrints_userlists.h"
#include "lists/printed_rows.h"
#include "lists/user_lists_fixture.h"
#include "platform/shell/shell.h"
#include "support/answers.h"
#include "support/caption_fit.h"
#include "support/grid_drag.h"
#include "support/sqlite3_tool.h"
#include "support/year_out_of_reach.h"
#include "support/python3.h"

#include <QFile>
#include <QRegularExpression>
#include <QProcess>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

using namespace lists;
using namespace lists_testing;

namespace {

class UserListsPageTest : public UserListsTest {
protected:
    void SetUp() override
    {
        UserListsTest::SetUp();
        register_user_lists_panel();
        w_ = open_window();
        w_->resize(1366, 700);
        w_->cmdUDLists_Click();
        page_ = dynamic_cast<UserListsPanel*>(w_->panel(8));
        ASSERT_NE(page_, nullptr);
    }
    void TearDown() override
    {
        w_.reset();
        shell::set_shell_handler(nullptr);
        register_prints_panel(8, nullptr);
        UserListsTest::TearDown();
    }
    // A click on a catalogue entry; an editor left open is closed as typed.
    void click(int type, int position)
    {
        page_->picLists[size_t(type)]->setCurrentRow(position);
        page_->catalogue_Click(type);
        page_->vsfUserlist->FinishEditing();
    }
    QStringList grid_row(int row) const
    {
        QStringList out;
        for (int c = 1; c < page_->vsfUserlist->Cols(); ++c)
            out << page_->vsfUserlist->TextMatrix(row, c);
        return out;
    }
    QStringList saved()
    {
        QStringList out;
        auto rs = year().openRecordset(QStringLiteral("Select * from [User lists] order by [ID]"));
        for (; !rs->eof(); rs->moveNext())
            out << rs->field(1).text() + u'=' + rs->field(2).text();
        db_.reset();
        return out;
    }
    // The page shown with two saved lists of a column each: "Kept" (the
    // first student column) and "Other" (the second), which stays loaded.
    void save_two_lists()
    {
        w_->show();
        click(0, 0);
        save_as(QStringLiteral("Kept"));
        page_->cmdListstart_Click();
        click(0, 1);
        save_as(QStringLiteral("Other"));
    }
    // A click on the saved list of that name, as the user chooses it.
    void choose_list(const QString& name)
    {
        QListWidget* lists = page_->lstUserlists;
        const auto found = lists->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        QTest::mouseClick(lists->viewport(), Qt::LeftButton, Qt::NoModifier, lists->visualItemRect(found.first()).center());
        QCoreApplication::processEvents();
    }
    void save_as(const QString& name)
    {
        page_->txtListname->setText(name);
        page_->cmdListsave_Click();
    }

    std::unique_ptr<frmCVPrints> w_;
    UserListsPanel* page_ = nullptr;
};

TEST_F(UserListsPageTest, OpensOnANewListOfStudents)
{
    EXPECT_EQ(w_->current_page(), 8);
    EXPECT_EQ(page_->picLists[0]->count(), 58);
    EXPECT_EQ(page_->picLists[2]->item(3)->data(Qt::UserRole).toInt(), 309);
    EXPECT_EQ(page_->vsfUserlist->Cols(), 1);
    EXPECT_EQ(page_->vsfUserlist->TextMatrix(1, 0), QStringLiteral("Heading"));
    EXPECT_EQ(page_->sListtype, QStringLiteral("S"));
    EXPECT_TRUE(page_->Frame7->isHidden());
    page_->optListtype[1]->click();
    EXPECT_EQ(page_->sListtype, QStringLiteral("E"));
    EXPECT_FALSE(page_->Frame7->isHidden());
    EXPECT_EQ(w_->vsiTools->currentIndex(), 1);
}

// The list design box takes the window's width: at the window's design size
// it stands where the page was designed, and in a larger window it reaches
// the page's right margin, so four columns fit without a scroll bar.
TEST_F(UserListsPageTest, TheDesignBoxFollowsTheWindowsWidth)
{
    for (int i = 0; i < 4; ++i)
        click(0, i);
    ASSERT_EQ(page_->vsfUserlist->Cols(), 5);
    w_->show();
    const QRect designed(ui::px(7920), ui::px(120), ui::px(5460), ui::px(7200));
    struct Case {
        QSize window;
        bool wider;   // than designed
        bool fourColumnsFit;
    };
    // In the design box of a small window the columns give up the width
    // their headings and texts do not need, and all fit without scrolling.
    const Case cases[] = {{{1366, 700}, true, true}, {{1920, 1080}, true, true}, {{800, 600}, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.width() << "x" << c.window.height());
        w_->resize(c.window);
        QCoreApplication::processEvents();
        QGroupBox* box = page_->fmeUserlists;
        const int room = page_->width() - ui::px(120);   // the page less its right margin
        EXPECT_EQ(box->geometry().topLeft(), designed.topLeft());
        EXPECT_EQ(box->height(), designed.height());
        EXPECT_EQ(box->x() + box->width(), std::max(room, designed.right() + 1));
        EXPECT_EQ(box->width() > designed.width(), c.wider);
        // The grid and the text above it span the box, as designed.
        for (QWidget* inside : {static_cast<QWidget*>(page_->vsfUserlist), static_cast<QWidget*>(page_->Label13)})
            EXPECT_EQ(inside->x() + inside->width(), box->width() - ui::px(120)) << inside->objectName().toStdString();
        int columns = 0;
        for (int col = 0; col < page_->vsfUserlist->Cols(); ++col)
            columns += page_->vsfUserlist->columnWidth(col);
        EXPECT_EQ(columns <= page_->vsfUserlist->viewport()->width(), c.fourColumnsFit);
        EXPECT_EQ(page_->vsfUserlist->horizontalScrollBar()->isVisible(), !c.fourColumnsFit);
    }
}

// On a small screen every control of the page, the list design box's among
// them, can be brought into view: a window narrower than the page's design
// scrolls the page instead of cutting the box off at its edge ("Delete this
// list", the list name and the grid's right end).
TEST_F(UserListsPageTest, EveryControlOfTheDesignBoxCanBeReachedOnASmallScreen)
{
    for (int i = 0; i < 4; ++i)
        click(0, i);
    w_->show();
    QSet<QString> onPage;
    for (const QWidget* c : page_->findChildren<QWidget*>())
        onPage << c->objectName();
    for (const char* name : {"cmdListstart", "txtListname", "cmdListsave", "cmdListdelete", "vsfUserlist"})
        ASSERT_TRUE(onPage.contains(QLatin1String(name))) << name;
    struct Case {
        QSize screen;
        bool scrolls;   // the page, across
    };
    for (const Case& c : {Case{{800, 600}, true}, Case{{1366, 700}, false}}) {
        SCOPED_TRACE(testing::Message() << c.screen.width() << "x" << c.screen.height());
        w_->resize(c.screen);
        QCoreApplication::processEvents();
        QStringList unreached;
        for (const QString& line : testing_support::controls_out_of_reach(w_.get(), c.screen))
            if (onPage.contains(line.section(QLatin1Char(':'), 0, 0).section(QLatin1Char(' '), 0, 0)))
                unreached << line;
        EXPECT_EQ(unreached, QStringList());
        auto* view = page_->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
        EXPECT_EQ(view && view->horizontalScrollBar()->isVisible(), c.scrolls);
        // Scrolled to the grid, its right end shows within the window.
        ui::FlexGrid* grid = page_->vsfUserlist;
        // (The grid as a whole, as the reach check scrolls to it: a scroll
        // area's own "ensure visible" scrolls to a grid's current cell.)
        QString why;
        EXPECT_TRUE(testing_support::bring_into_view(grid, grid->rect(), w_.get(), why)) << why.toStdString();
        QCoreApplication::processEvents();
        const QPoint rightEnd(grid->width() - 1, grid->height() / 2);
        EXPECT_TRUE(grid->visibleRegion().contains(rightEnd))
            << "shown of the grid: " << grid->visibleRegion().boundingRect().width() << " of " << grid->width();
        if (view)
            view->horizontalScrollBar()->setValue(0);
    }
}

TEST_F(UserListsPageTest, OnlyAChangeOfTypeStartsANewDesign)
{
    click(0, 0);
    page_->txtListname->setText(QStringLiteral("Kept"));
    page_->optListtype[0]->click();
    EXPECT_EQ(grid_row(4), QStringList{QStringLiteral("101")});
    EXPECT_EQ(page_->txtListname->text(), QStringLiteral("Kept"));
    EXPECT_EQ(page_->sListtype, QStringLiteral("S"));

    // The design not saved is offered first; No drops it.
    ui::script::answer(ui::vbNo);
    page_->optListtype[1]->click();
    EXPECT_EQ(page_->vsfUserlist->Cols(), 1);
    EXPECT_TRUE(page_->txtListname->text().isEmpty());
    EXPECT_EQ(page_->sListtype, QStringLiteral("E"));
    click(1, 0);
    page_->txtListname->setText(QStringLiteral("Employers"));
    page_->optListtype[1]->click();
    EXPECT_EQ(page_->vsfUserlist->Cols(), 2);
    EXPECT_EQ(page_->txtListname->text(), QStringLiteral("Employers"));
    EXPECT_EQ(said(), QStringList{QStringLiteral("Save changes to the list?")});
}

// A design not saved is offered before a saved list chosen in the list
// takes its place: Escape keeps the design and the choice of the list it
// came from; Yes saves it (a new design as a list of its own) and loads
// the list clicked; No drops it.
TEST_F(UserListsPageTest, ADesignNotSavedIsOfferedBeforeASavedListIsLoaded)
{
    save_two_lists();
    page_->cmdListstart_Click();
    ui::script::clear_shown();
    QListWidget* lists = page_->lstUserlists;
    const auto chosen = [&] {
        QListWidgetItem* item = lists->currentItem();
        return item && item->isSelected() ? item->text() : QString();
    };
    const auto marked = [&] { return ui::back_colour(page_->cmdListsave) == ui::kLightRed; };

    // A new design, named and not saved.
    click(0, 2);
    page_->txtListname->setText(QStringLiteral("Fresh"));
    ui::script::answer(ui::script::kEscape);
    choose_list(QStringLiteral("Kept"));
    EXPECT_EQ(chosen(), QString());
    EXPECT_EQ(page_->txtListname->text(), QStringLiteral("Fresh"));
    EXPECT_EQ(grid_row(4), QStringList{QStringLiteral("103")});
    EXPECT_TRUE(marked());

    ui::script::answer(ui::vbYes);
    choose_list(QStringLiteral("Kept"));
    EXPECT_EQ(chosen(), QStringLiteral("Kept"));
    EXPECT_EQ(page_->txtListname->text(), QStringLiteral("Kept"));
    EXPECT_EQ(grid_row(4), QStringList{QStringLiteral("101")});
    EXPECT_FALSE(marked());
    const QStringList stored = saved();
    EXPECT_EQ(stored.size(), 3);
    EXPECT_TRUE(stored.value(2).startsWith(QStringLiteral("Fresh=0Port"))) << stored.value(2).toStdString();

    // The list loaded and changed: Escape keeps it chosen, No loads the other.
    click(0, 1);
    ui::script::answer(ui::script::kEscape);
    choose_list(QStringLiteral("Other"));
    EXPECT_EQ(chosen(), QStringLiteral("Kept"));
    EXPECT_EQ(grid_row(4), (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
    ui::script::answer(ui::vbNo);
    choose_list(QStringLiteral("Other"));
    EXPECT_EQ(chosen(), QStringLiteral("Other"));
    EXPECT_EQ(grid_row(4), QStringList{QStringLiteral("102")});
    EXPECT_FALSE(marked());
    EXPECT_EQ(saved(), stored);
    EXPECT_EQ(said(), QStringList(4, QStringLiteral("Save changes to the list?")));
}

// Every change typed into a loaded list's design, not only a column added,
// is offered before another saved list takes its place: a heading, an
// alignment, a process, the list's name. No drops it, Yes stores it; a cell
// opened and left as it was, or typed back as it was, is no change.
TEST_F(UserListsPageTest, EachChangeTypedIntoADesignIsOfferedBeforeAnotherListIsLoaded)
{
    save_two_lists();
    ui::script::clear_shown();
    const QString question = QStringLiteral("Save changes to the list?");
    // Keys typed into a cell of the design's only column, through its editor.
    ui::FlexGrid* g = page_->vsfUserlist;
    const auto type_in_cell = [&](int row, const QString& keys, bool clearFirst) {
        g->setRow(row);
        g->setCol(1);
        g->EditCell();
        QWidget* e = g->editor();
        ASSERT_NE(e, nullptr);
        if (clearFirst) {
            QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(e, Qt::Key_Delete);
        } else {
            QTest::keyClick(e, Qt::Key_End);
        }
        QTest::keyClicks(e, keys);
        QTest::keyClick(e, Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    const QStringList before = saved();
    const struct {
        const char* what;
        std::function<void()> edit;
        int answer;           // 0: no question comes
        const char* stored;   // what Kept's design then holds in the file, when it changes
    } cases[] = {
        {"a heading", [&] { type_in_cell(1, QStringLiteral(" now"), false); }, ui::vbNo, nullptr},
        {"a heading, kept (its list replaced)", [&] { type_in_cell(1, QStringLiteral(" now"), false); }, ui::vbYes,
         " now~"},
        {"an alignment", [&] { type_in_cell(2, QStringLiteral(">"), true); }, ui::vbNo, nullptr},
        {"a process", [&] { type_in_cell(3, QStringLiteral("Sort"), true); }, ui::vbNo, nullptr},
        {"the name",
         [&] {
             page_->txtListname->setFocus();
             QTest::keyClick(page_->txtListname, Qt::Key_End);
             QTest::keyClicks(page_->txtListname, QStringLiteral("s"));
         },
         ui::vbNo, nullptr},
        {"a heading typed back as it was",
         [&] {
             const QString was = g->TextMatrix(1, 1);
             type_in_cell(1, was, true);
         },
         0, nullptr},
        {"a cell opened and left",
         [&] {
             g->setRow(1);
             g->setCol(1);
             g->EditCell();
             g->FinishEditing();
         },
         0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        choose_list(QStringLiteral("Kept"));
        ASSERT_EQ(page_->txtListname->text(), QStringLiteral("Kept"));
        ui::script::clear_shown();
        const QStringList was = saved();
        c.edit();
        EXPECT_EQ(ui::back_colour(page_->cmdListsave) == ui::kLightRed, c.answer != 0);
        QStringList asked;
        if (c.answer) {
            asked << question;
            ui::script::answer(c.answer);
        }
        if (c.answer == ui::vbYes) {
            asked << QStringLiteral("You already have a list of this name?\rReplace it?");
            ui::script::answer(ui::vbYes);
        }
        choose_list(QStringLiteral("Other"));
        EXPECT_EQ(said(), asked);
        EXPECT_EQ(page_->txtListname->text(), QStringLiteral("Other"));
        EXPECT_NE(ui::back_colour(page_->cmdListsave), ui::kLightRed);
        const QStringList now = saved();
        if (c.stored) {
            ASSERT_EQ(now.size(), was.size());
            EXPECT_TRUE(now.value(0).contains(QLatin1String(c.stored))) << now.value(0).toStdString();
        } else {
            EXPECT_EQ(now, was);
        }
    }
    EXPECT_EQ(saved().value(1), before.value(1)) << "the other list untouched";
}

TEST_F(UserListsPageTest, SavedListsStandInTheProgramsTextOrder)
{
    for (const char* name : {"Zebra list", "apple list", "Ōtaki list", "mango list"}) {
        page_->cmdListstart_Click();
        click(0, 0);
        save_as(QString::fromUtf8(name));
    }
    const QStringList expected{QStringLiteral("apple list"), QStringLiteral("mango list"), QStringLiteral("Ōtaki list"),
                               QStringLiteral("Zebra list")};
    auto listed = [this] {
        QStringList out;
        for (int i = 0; i < page_->lstUserlists->count(); ++i)
            out << page_->lstUserlists->item(i)->text();
        return out;
    };
    EXPECT_EQ(listed(), expected);
    // Listed again when the page opens.
    w_->cmdUDLists_Click();
    EXPECT_EQ(listed(), expected);
}

TEST_F(UserListsPageTest, AddsAColumnThenOffersItsRemoval)
{
    page_->picLists[0]->setCurrentRow(0);
    page_->catalogue_Click(0);
    // The new heading is being edited at once.
    EXPECT_TRUE(page_->vsfUserlist->isEditing());
    EXPECT_EQ(page_->vsfUserlist->Row(), 1);
    EXPECT_EQ(page_->vsfUserlist->Col(), 1);
    page_->vsfUserlist->FinishEditing();
    EXPECT_EQ(grid_row(1), QStringList{QStringLiteral("Family name")});
    EXPECT_EQ(grid_row(2), QStringList{QStringLiteral("<")});
    EXPECT_EQ(grid_row(3), QStringList{QString()});
    EXPECT_EQ(grid_row(4), QStringList{QStringLiteral("101")});
    EXPECT_EQ(ui::back_colour(page_->cmdListsave), ui::kLightRed);

    ui::script::answer(ui::vbNo);
    click(0, 0);
    EXPECT_EQ(page_->vsfUserlist->Cols(), 2);
    ui::script::answer(ui::vbYes);
    click(0, 0);
    EXPECT_EQ(page_->vsfUserlist->Cols(), 1);
    EXPECT_EQ(said(), (QStringList{QStringLiteral("Remove this column?"), QStringLiteral("Remove this column?")}));

    // A blank column may stand twice.
    click(0, 56);
    click(0, 56);
    EXPECT_EQ(grid_row(4), (QStringList{QStringLiteral("155"), QStringLiteral("155")}));
    EXPECT_EQ(said().size(), 2);
}

TEST_F(UserListsPageTest, RemovingTheSecondOfThreeKeepsWidthsByPlace)
{
    for (int position : {0, 1, 4})
        click(0, position);
    ui::FlexGrid* g = page_->vsfUserlist;
    g->setColWidth(1, 1000);
    g->setColWidth(2, 2000);
    g->setColWidth(3, 3000);
    g->setTextMatrix(3, 3, QStringLiteral("Sort"));
    ui::script::answer(ui::vbYes);
    click(0, 1);
    EXPECT_EQ(grid_row(1), (QStringList{QStringLiteral("Family name"), QStringLiteral("Year")}));
    EXPECT_EQ(grid_row(3), (QStringList{QString(), QStringLiteral("Sort")}));
    EXPECT_EQ(grid_row(4), (QStringList{QStringLiteral("101"), QStringLiteral("105")}));
    EXPECT_EQ(g->ColWidth(1), 1000);
    EXPECT_EQ(g->ColWidth(2), 2000);

    // An emptied heading offers to delete its column: the last moves in.
    click(0, 2);
    g->setTextMatrix(1, 2, QString());
    ui::script::answer(ui::vbNo);
    page_->vsfUserlist_AfterEdit(1, 2);
    EXPECT_EQ(g->Cols(), 4);
    ui::script::answer(ui::vbYes);
    page_->vsfUserlist_AfterEdit(1, 2);
    EXPECT_EQ(grid_row(1), (QStringList{QStringLiteral("Family name"), QStringLiteral("Family, First names")}));
    EXPECT_EQ(grid_row(4), (QStringList{QStringLiteral("101"), QStringLiteral("103")}));
    EXPECT_EQ(said().mid(1), (QStringList{QStringLiteral("Delete this column?"), QStringLiteral("Delete this column?")}));
}

// The widths the user drags in the "Resize cols" row are the widths saved,
// and the list loads back with them.
TEST_F(UserListsPageTest, DraggedWidthsAreTheWidthsSaved)
{
    w_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w_.get()));
    click(0, 0);
    click(0, 4);
    ui::FlexGrid* g = page_->vsfUserlist;
    const QHeaderView* h = g->horizontalHeader();
    const int family = h->sectionSize(1), year = h->sectionSize(2);
    testing_support::drag_column_edge(*g, 1, 80);
    testing_support::drag_column_edge(*g, 2, -40);
    EXPECT_EQ(g->ColWidth(1), ui::twips(family + 80));
    EXPECT_EQ(g->ColWidth(2), ui::twips(year - 40));
    ASSERT_NE(g->ColWidth(1), g->ColWidth(2));
    save_as(QStringLiteral("Widths"));
    EXPECT_EQ(saved(), QStringList{QStringLiteral("Widths=0PortFamily name~<~~101~%1|Year~<~~105~%2|")
                                       .arg(ui::twips(family + 80))
                                       .arg(ui::twips(year - 40))});
    // Loaded back with those widths.
    EXPECT_EQ(g->ColWidth(1), ui::twips(family + 80));
    EXPECT_EQ(g->ColWidth(2), ui::twips(year - 40));
}

TEST_F(UserListsPageTest, EditorsOfferTheirChoices)
{
    click(0, 0);
    bool cancel = false;
    page_->vsfUserlist_BeforeEdit(2, 1, cancel);
    EXPECT_EQ(page_->vsfUserlist->ComboList(), QStringLiteral("|>|^|<"));
    page_->vsfUserlist_BeforeEdit(3, 1, cancel);
    EXPECT_EQ(page_->vsfUserlist->ComboList(), QStringLiteral("| |Sort|Total"));
    page_->vsfUserlist_BeforeEdit(1, 1, cancel);
    EXPECT_EQ(page_->vsfUserlist->ComboList(), QString());
    EXPECT_FALSE(cancel);
    EXPECT_EQ(page_->vsfUserlist->BarredCharacters(), QStringLiteral("~|"));
}

TEST_F(UserListsPageTest, SavesLoadsReplacesAndDeletes)
{
    // No name, a name of blanks, no columns.
    ui::script::answer(ui::vbOK);
    save_as(QString());
    ui::script::answer(ui::vbOK);
    save_as(QStringLiteral("   "));
    ui::script::answer(ui::vbOK);
    save_as(QStringLiteral("Empty"));
    EXPECT_EQ(said(), (QStringList{QStringLiteral("Please give your list a name"),
                                   QStringLiteral("Please give your list a name"),
                                   QStringLiteral("You have not yet specified any columns for your list")}));
    EXPECT_TRUE(saved().isEmpty());

    click(0, 0);
    page_->vsfUserlist->setColWidth(1, 1500);
    page_->optPformat[1]->setChecked(true);
    save_as(QStringLiteral("Twenty-five characters!!!"));
    EXPECT_EQ(saved(), QStringList{QStringLiteral("Twenty-five characte=0LandFamily name~<~~101~1500|")});
    ASSERT_EQ(page_->lstUserlists->count(), 1);
    EXPECT_EQ(page_->lstUserlists->currentItem()->text(), QStringLiteral("Twenty-five characte"));
    // Loaded back: the grid rebuilt, no current cell, the save button plain.
    EXPECT_EQ(page_->txtListname->text(), QStringLiteral("Twenty-five characte"));
    EXPECT_EQ(page_->vsfUserlist->Row(), -1);
    EXPECT_EQ(grid_row(4), QStringList{QStringLiteral("101")});
    EXPECT_EQ(page_->vsfUserlist->ColWidth(1), 1500);
    EXPECT_EQ(ui::back_colour(page_->cmdListsave), ui::kButtonFace);
    EXPECT_TRUE(page_->optPformat[1]->isChecked());
    page_->optPformat[0]->setChecked(true);

    // An apostrophe in the name is stored as typed.
    page_->cmdListstart_Click();
    click(0, 4);
    save_as(QStringLiteral("O'Brien's list"));
    EXPECT_EQ(saved().last(), QStringLiteral("O'Brien's list=0PortYear~<~~105~%1|").arg(page_->vsfUserlist->ColWidth(1)));

    // The same name in other capitals: replaced, its title kept.
    page_->cmdListstart_Click();
    click(0, 1);
    ui::script::answer(ui::vbYes);
    save_as(QStringLiteral("O'BRIEN'S LIST"));
    EXPECT_EQ(said().last(), QStringLiteral("You already have a list of this name?\rReplace it?"));
    EXPECT_TRUE(saved().last().startsWith(QStringLiteral("O'Brien's list=0PortFirst names~")));
    EXPECT_EQ(page_->lstUserlists->count(), 2);
    // Declined: nothing written, the button back to plain.
    click(0, 2);
    ui::script::answer(ui::vbNo);
    save_as(QStringLiteral("o'brien's list"));
    EXPECT_TRUE(saved().last().startsWith(QStringLiteral("O'Brien's list=0PortFirst names~")));
    EXPECT_EQ(ui::back_colour(page_->cmdListsave), ui::kButtonFace);

    // Delete: another case finds nothing and says nothing; the exact name asks.
    const int shown = int(said().size());
    page_->txtListname->setText(QStringLiteral("o'brien's list"));
    page_->cmdListdelete_Click();
    EXPECT_EQ(said().size(), shown);
    page_->txtListname->setText(QStringLiteral("O'Brien's list"));
    ui::script::answer(ui::vbYes);
    page_->cmdListdelete_Click();
    EXPECT_EQ(said().last(), QStringLiteral("Are you sure that you wish to delete the list : O'Brien's list?"));
    EXPECT_EQ(saved().size(), 1);
    EXPECT_EQ(page_->lstUserlists->count(), 1);
    EXPECT_TRUE(page_->txtListname->text().isEmpty());
    ui::script::answer(ui::vbOK);
    page_->cmdListdelete_Click();
    EXPECT_EQ(said().last(), QStringLiteral("No list selected"));
}

// Replacing a list and deleting one each ask first; every answer but Yes
// (No, Escape, the close box) leaves the year file as it was and the list
// still offered.
// A name typed stops at what a list's title holds (20 characters, a
// macronised letter one of them), so that the list is stored, listed and
// shown under the name the box shows.
TEST_F(UserListsPageTest, ANameTypedStopsAtWhatTheTitleHolds)
{
    w_->show();
    click(0, 0);
    page_->txtListname->setFocus();
    // Key by key, as a keyboard with the macron and the dash types them.
    for (const QChar c : QStringLiteral("Wh\u0101nau contacts \u2013 12VOC")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(page_->txtListname, &press);
    }
    const QString kept = QStringLiteral("Wh\u0101nau contacts \u2013 12");
    EXPECT_EQ(page_->txtListname->text(), kept);
    page_->cmdListsave_Click();
    EXPECT_EQ(testing_support::sqlite3_quoted(basCV::sDbpath, QStringLiteral("select [Title] from [User lists]")),
              QLatin1Char('\'') + kept + QLatin1Char('\''));
    ASSERT_EQ(page_->lstUserlists->count(), 1);
    EXPECT_EQ(page_->lstUserlists->item(0)->text(), kept);
    EXPECT_EQ(page_->txtListname->text(), kept);
}

TEST_F(UserListsPageTest, EveryAnswerButYesToReplacingOrDeletingAListWritesNothing)
{
    click(0, 0);
    save_as(QStringLiteral("Trips"));
    ASSERT_EQ(saved().size(), 1);
    using testing_support::Answer;
    struct Case {
        const char* question;
        Answer answer;
    };
    const Case cases[] = {
        {"replace", Answer::No}, {"replace", Answer::Escape}, {"replace", Answer::Close},
        {"delete", Answer::No},  {"delete", Answer::Escape},  {"delete", Answer::Close},
    };
    const QString replace = QStringLiteral("You already have a list of this name?\rReplace it?");
    const QString remove = QStringLiteral("Are you sure that you wish to delete the list : Trips?");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.question << " answered " << testing_support::answer_name(c.answer));
        db_.reset();
        const QString before = testing_support::sqlite3_dump(basCV::sDbpath);
        ASSERT_TRUE(before.contains(QStringLiteral("'Trips'")));
        ui::script::clear_shown();
        testing_support::give(c.answer);
        const bool replacing = QByteArray(c.question) == "replace";
        if (replacing) {
            page_->cmdListstart_Click();
            click(0, 3);
            save_as(QStringLiteral("Trips"));
        } else {
            page_->txtListname->setText(QStringLiteral("Trips"));
            page_->cmdListdelete_Click();
        }
        EXPECT_EQ(said(), QStringList{replacing ? replace : remove});
        EXPECT_EQ(ui::script::pending(), 0);
        EXPECT_EQ(testing_support::sqlite3_dump(basCV::sDbpath), before);
        ASSERT_EQ(page_->lstUserlists->count(), 1);
        EXPECT_EQ(page_->lstUserlists->item(0)->text(), QStringLiteral("Trips"));
    }
}

// A save that cannot reach the year file, missing or held, keeps the design
// marked unsaved (the light red Save button), the list unoffered when new;
// a later save, the file back, stores the design.
TEST_F(UserListsPageTest, AFailedSaveKeepsItsMarkAndALaterSaveStoresTheList)
{
    using testing_support::Gone;
    click(0, 0);
    save_as(QStringLiteral("Names"));
    ASSERT_EQ(saved().size(), 1);
    struct Case {
        const char* what;
        QString name;
        int column;   // the catalogue entry added
    };
    const Case cases[] = {{"a new list", QStringLiteral("Trips"), 3}, {"a list replaced", QStringLiteral("Names"), 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        page_->txtListname->setText(c.name);
        click(0, c.column);
        ASSERT_EQ(ui::back_colour(page_->cmdListsave), ui::kLightRed);
        const QStringList design = grid_row(1);
        const int offered = page_->lstUserlists->count();
        for (const Gone gone : {Gone::Missing, Gone::Held}) {
            SCOPED_TRACE(testing_support::gone_name(gone));
            db_.reset();
            reports_.clear();
            const QString before = testing_support::sqlite3_dump(basCV::sDbpath);
            {
                testing_support::YearOutOfReach out(basCV::sDbpath, gone);
                ASSERT_TRUE(out.ready());
                page_->cmdListsave->click();
                out.told_once(w_.get(), reports_);
            }
            reports_.clear();
            EXPECT_EQ(testing_support::sqlite3_dump(basCV::sDbpath), before);
            EXPECT_EQ(ui::back_colour(page_->cmdListsave), ui::kLightRed) << "the design is still unsaved";
            EXPECT_EQ(grid_row(1), design);
            EXPECT_EQ(page_->txtListname->text(), c.name);
            EXPECT_EQ(page_->lstUserlists->count(), offered);
        }
        ui::script::clear_shown();
        if (c.name == QLatin1String("Names"))
            ui::script::answer(ui::vbYes);   // replace it
        page_->cmdListsave->click();
        EXPECT_EQ(ui::script::pending(), 0);
        EXPECT_EQ(ui::back_colour(page_->cmdListsave), ui::kButtonFace);
        const QStringList lists = saved();
        QString stored;
        for (const QString& l : lists)
            if (l.startsWith(c.name + u'='))
                stored = l;
        EXPECT_EQ(lists.filter(QRegularExpression(QStringLiteral("^") + c.name + QStringLiteral("="))).size(), 1);
        for (const QString& heading : design)
            EXPECT_TRUE(stored.contains(heading)) << heading.toStdString();
        EXPECT_EQ(page_->lstUserlists->findItems(c.name, Qt::MatchExactly).size(), 1);
    }
}

// A saved list clicked and saved again with nothing changed ("Replace it?"
// answered Yes) is stored as it was: a record with fewer fields, a negative
// or fractional width or one that is no number, a list type or orientation
// the page cannot show, text after the last record. What the user changes
// is written afresh, the rest kept.
TEST_F(UserListsPageTest, AnUntouchedSaveStoresASavedListAsItWas)
{
    w_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w_.get()));
    enum class Change { None, Landscape, ColumnAdded };
    struct Case {
        const char* details;
        Change change;
        const char* after;   // "" as it was; %1 the added column's width
    };
    const Case cases[] = {
        {"0Portshort~rec|Year~^~~105~600|", Change::None, ""},
        {"0PortFamily name~<~Sort~101~-500|Year~^~~105~600|", Change::None, ""},
        {"9PortFamily name~<~~101~1000|", Change::None, ""},
        {"0LandA~<~~101~100~extra|B~>~Total~102~300.4|", Change::None, ""},
        {"1XxxxEmployer~<~~201~900|left after the last", Change::None, ""},
        {"2Port|Name~<~ ~301~wide|", Change::None, ""},
        {"9Portshort~rec|Year~^~~105~600|", Change::Landscape, "0Landshort~rec|Year~^~~105~600|"},
        {"0PortFamily name~<~Sort~101~-500|", Change::ColumnAdded,
         "0PortFamily name~<~Sort~101~-500|First names~<~~102~%1|"},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.details);
        const QString title = QStringLiteral("Kept %1").arg(++number);
        sql(QStringLiteral("Insert into [User lists] ([Title], [Details]) values (?, ?)"),
            {title, QString::fromUtf8(c.details)});
        const std::int64_t id = year().lastInsertKey();
        db_.reset();
        w_->cmdUDLists_Click();
        const auto found = page_->lstUserlists->findItems(title, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        page_->lstUserlists->scrollToItem(found[0]);
        QTest::mouseClick(page_->lstUserlists->viewport(), Qt::LeftButton, Qt::NoModifier,
                          page_->lstUserlists->visualItemRect(found[0]).center());
        ASSERT_EQ(page_->txtListname->text(), title);
        QString after = QString::fromUtf8(c.after);
        if (c.change == Change::Landscape) {
            QTest::mouseClick(page_->optPformat[1], Qt::LeftButton);
            ASSERT_TRUE(page_->optPformat[1]->isChecked());
        } else if (c.change == Change::ColumnAdded) {
            click(0, 1);
            after = after.arg(page_->vsfUserlist->ColWidth(page_->vsfUserlist->Cols() - 1));
        }
        if (after.isEmpty())
            after = QString::fromUtf8(c.details);
        ui::script::clear_shown();
        ui::script::answer(ui::vbYes);
        QTest::mouseClick(page_->cmdListsave, Qt::LeftButton);
        EXPECT_EQ(said(), QStringList{QStringLiteral("You already have a list of this name?\rReplace it?")});
        EXPECT_EQ(ui::script::pending(), 0);
        EXPECT_TRUE(reports_.isEmpty());
        EXPECT_EQ(testing_support::sqlite3_quoted(basCV::sDbpath,
                                                  QStringLiteral("select [ID], [Title], [Details] from [User lists] "
                                                                 "where [Title] = '%1'")
                                                      .arg(title)),
                  QStringLiteral("%1,'%2','%3'").arg(id).arg(title, after));
    }
}

TEST_F(UserListsPageTest, GeneratesAndExportsFromThePage)
{
    ui::script::answer(ui::vbOK);
    page_->cmdGenerateUserlists_Click();
    EXPECT_EQ(said(), QStringList{QStringLiteral("The list does not have a name")});
    page_->txtListname->setText(QStringLiteral("Plain"));
    ui::script::answer(ui::vbOK);
    page_->cmdGenerateUserlists_Click();
    EXPECT_EQ(said().last(), QStringLiteral("No columns have been specified"));
    EXPECT_EQ(w_->current_page(), 8);

    click(0, 0);
    page_->txtListname->setText(QStringLiteral("Plain"));
    page_->cmdGenerateUserlists_Click();
    EXPECT_EQ(w_->current_page(), 6);
    QStringList names;
    for (const Row& r : rows_of(w_->vsp1))
        names << r.cells.value(0);
    EXPECT_EQ(names.mid(names.size() - 3),
              (QStringList{QStringLiteral("Ngātai"), QStringLiteral("O'Brien"), QStringLiteral("Smith")}));
    EXPECT_TRUE(w_->isEnabled());

    // A cancelled file choice writes and composes nothing.
    const int pages = w_->vsp1.pages().size();
    ui::script::answer_file(QString());
    page_->cmdExport_Click();
    EXPECT_EQ(int(w_->vsp1.pages().size()), pages);

    // Exported, then offered to the desktop.
    QStringList opened;
    shell::set_shell_handler([&](const QString& target) {
        opened << target;
        return true;
    });
    ui::script::answer_file(path(QStringLiteral("names")));
    ui::script::answer(ui::vbYes);
    page_->cmdExport_Click();
    const QString file = path(QStringLiteral("names.csv"));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(said().last(), QStringLiteral("The file : ") + file +
                                 QStringLiteral(" has been saved\rDo you wish to proceed to Excell?\rIn any case the "
                                                "file is available for use with e.g. Microsoft Word"));
    EXPECT_EQ(opened, QStringList{file});
    // The export ended with its run: generating again writes nothing.
    EXPECT_FALSE(page_->bCsvexport);
    QFile::remove(file);
    page_->cmdGenerateUserlists_Click();
    EXPECT_FALSE(QFile::exists(file));

    // Another extension: told, not offered.
    ui::script::answer_file(path(QStringLiteral("names.txt")));
    ui::script::answer(ui::vbOK);
    page_->cmdExport_Click();
    EXPECT_EQ(said().last(), QStringLiteral("The file : ") + path(QStringLiteral("names.txt")) +
                                 QStringLiteral(" has been saved"));
}

// An export named like the year database or the template is refused: the
// file stays whole, nothing runs and nothing says "has been saved".
TEST_F(UserListsPageTest, AnExportNeverReplacesTheProgramsOwnFiles)
{
    click(0, 0);
    page_->txtListname->setText(QStringLiteral("Names"));
    auto contents = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    copy_template(0, QStringLiteral("cvbase.mdb"));
    for (const QString& name : {QStringLiteral("cv2016.mdb"), QStringLiteral("cvbase.mdb")}) {
        const QString file = path(name);
        ASSERT_TRUE(QFile::exists(file)) << name.toStdString();
        const QByteArray before = contents(file);
        ui::script::clear_shown();
        ui::script::answer_file(file);
        ui::script::answer(ui::vbOK);
        page_->cmdExport_Click();
        ASSERT_EQ(said().size(), 1) << name.toStdString();
        EXPECT_EQ(said()[0], QStringLiteral("The file : ") + file +
                                 QStringLiteral(" is one of Corvale's own files and cannot be replaced.\rNothing has "
                                                "been saved. Please choose another file name."));
        EXPECT_EQ(contents(file), before) << name.toStdString();
        EXPECT_EQ(w_->current_page(), 8);
        EXPECT_FALSE(page_->bCsvexport);
    }
    // The year database still answers.
    EXPECT_EQ(saved(), QStringList());
}

TEST_F(UserListsPageTest, AYearFileThatIsNoDatabaseStopsTheRunWithOneMessage)
{
    const QString file = path(QStringLiteral("old.csv"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("older");
    }
    {
        QFile f(path(QStringLiteral("cv2014.mdb")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(2048, 'z'));
    }
    click(0, 0);
    page_->txtListname->setText(QStringLiteral("Years"));
    page_->optYears[1]->setChecked(true);
    ui::script::answer_file(file);
    expect_error_report();
    page_->cmdExport_Click();
    EXPECT_EQ(reports_.size(), 1);
    EXPECT_FALSE(said().join(u' ').contains(QStringLiteral("has been saved")));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("older"));
    EXPECT_TRUE(w_->isEnabled());
    EXPECT_EQ(basCV::iDbusers, 0);
}

// A saved list chosen in the list, then run or exported while the year file
// is out of reach: one message, nothing composed and no file written; with
// the file back the same press gives the list.
TEST_F(UserListsPageTest, ASavedListRunOrExportedWithoutTheYearFileTellsOnce)
{
    using testing_support::Gone;
    click(0, 0);
    save_as(QStringLiteral("Names"));
    ASSERT_NE(page_->lstUserlists->currentItem(), nullptr);
    ASSERT_EQ(page_->lstUserlists->currentItem()->text(), QStringLiteral("Names"));
    const QString csv = path(QStringLiteral("names.csv"));
    const auto family_names = [&](bool exported) {
        QStringList out;
        if (exported) {
            QProcess p;
            p.start(testing_support::python3(),
                    {QStringLiteral("-c"),
                     QStringLiteral("import csv,sys\n"
                                    "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                                    "    for row in csv.reader(f):\n"
                                    "        print(row[0])\n"),
                     csv});
            p.waitForFinished(60000);
            out = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        } else {
            for (const Row& r : rows_of(w_->vsp1))
                out << r.cells.value(0);
        }
        return out.mid(std::max(0, int(out.size()) - 3));
    };
    for (const bool exporting : {false, true})
        for (const Gone gone : {Gone::Missing, Gone::Held}) {
            SCOPED_TRACE(std::string(exporting ? "export, " : "run, ") + testing_support::gone_name(gone));
            QFile::remove(csv);
            w_->vsp1.Clear();
            db_.reset();
            reports_.clear();
            {
                testing_support::YearOutOfReach out(basCV::sDbpath, gone, [&] {
                    if (exporting)
                        ui::script::answer_file(csv);
                });
                if (exporting)
                    page_->cmdExport->click();
                else
                    page_->cmdGenerateUserlists->click();
                out.told_once(w_.get(), reports_);
                EXPECT_FALSE(w_->vsp1.isStarted());
                EXPECT_TRUE(rows_of(w_->vsp1).empty());
                EXPECT_FALSE(QFile::exists(csv));
                EXPECT_FALSE(page_->bCsvexport);
            }
            reports_.clear();
            ui::script::clear_shown();
            if (exporting) {
                ui::script::answer_file(csv);
                ui::script::answer(ui::vbNo);
                page_->cmdExport->click();
            } else {
                page_->cmdGenerateUserlists->click();
            }
            EXPECT_TRUE(reports_.isEmpty()) << reports_.join(u'\n').toStdString();
            EXPECT_EQ(family_names(exporting),
                      (QStringList{QStringLiteral("Ngātai"), QStringLiteral("O'Brien"), QStringLiteral("Smith")}));
        }
}

}  // namespace
