/*
 * Checks the field picker, whose five tabs each hold a list of labels and whose answer is the
 * number stored with the picked label. A choice leaves that number in lFieldid and hides the
 * window; closing it sets 0, which stands for no choice. The same label can stand on several tabs
 * with different numbers, so the tests always name a tab and a label together.
 */
#include "documents/frmCVSelfield.h"
#include "support/caption_fit.h"
#include "support/program_folder.h"

#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class SelfieldTest : public testing_support::ProgramFolderTest {
protected:
    // Chooses the label on the tab as a click does; returns the dialog's answer.
    static int choose(frmCVSelfield& f, int tab, const QString& label)
    {
        f.vsi1->setCurrentIndex(tab);
        QListWidget* list = f.lists[size_t(tab)];
        const auto found = list->findItems(label, Qt::MatchExactly);
        // A label found twice on a tab would leave open which number it gives. For a missing one,
        // -1 is returned, which matches no expected field and avoids calling first() on an empty
        // list.
        EXPECT_EQ(found.size(), 1) << label.toStdString();
        if (found.isEmpty())
            return -1;
        // Setting the current item fires the choice at once, so lFieldid can be read on the next
        // line.
        list->setCurrentItem(found.first());
        return f.lFieldid;
    }
};

TEST_F(SelfieldTest, LabelsGiveTheirFields)
{
    const struct {
        int tab;
        const char* label;
        int field;
    } cases[] = {
        {4, "Investment Advisor", 405},      {0, "Cell phone", 13},           {1, "Cell phone", 120},
        {2, "Cell phone", 211},              {1, "Day", 153},                 {1, "Form sent to TEC", 109},
        {4, "Tickbox (left hand side)", 415}, {4, "Tickbox (right hand side)", 416}, {0, "Photograph (Centre)", 82},
        {1, "Learning Plan", 147},           {4, "Learning Plan", 412},       {4, "New page", 414},
        {3, "Cell phone 2", 316},            {4, "Current date e.g. 21 March 2008", 417},
    };
    for (const auto& c : cases) {
        // A new window for each case, so that no earlier answer left in lFieldid can pass for this
        // one.
        frmCVSelfield f;
        f.show();
        EXPECT_EQ(choose(f, c.tab, QString::fromUtf8(c.label)), c.field) << c.label;
        EXPECT_TRUE(f.isHidden()) << c.label;
    }
}

// Each tab as many entries as it offers, every number once, the placement's
// day among them and the visits block (drawn only for older templates) not.
TEST_F(SelfieldTest, ListsHoldEveryFieldOnce)
{
    frmCVSelfield f;
    // 30 + 51 + 21 + 16 + 17 = 135. The set of numbers having that size too shows that none is
    // repeated, within a tab or across tabs.
    const int sizes[] = {30, 51, 21, 16, 17};
    QSet<int> numbers;
    int total = 0;
    for (int t = 0; t < 5; ++t) {
        EXPECT_EQ(f.lists[size_t(t)]->count(), sizes[t]) << t;
        EXPECT_EQ(f.vsi1->tabText(t), documents::selfield_tabs()[size_t(t)]);
        for (int i = 0; i < f.lists[size_t(t)]->count(); ++i)
            numbers.insert(f.lists[size_t(t)]->item(i)->data(Qt::UserRole).toInt());
        total += f.lists[size_t(t)]->count();
    }
    EXPECT_EQ(total, 135);
    EXPECT_EQ(numbers.size(), 135);
    EXPECT_TRUE(numbers.contains(153));
    EXPECT_FALSE(numbers.contains(149));
    EXPECT_EQ(f.lstPlacements->item(9)->text(), QStringLiteral("Day"));
    EXPECT_EQ(f.lstPlacements->item(8)->text(), QStringLiteral("Times"));
    EXPECT_EQ(f.lstPlacements->item(10)->text(), QStringLiteral("Clothing"));
    EXPECT_EQ(f.lstOther->item(0)->text(), QStringLiteral("New page"));
}

TEST_F(SelfieldTest, CloseAndTheCloseBoxGiveNothing)
{
    frmCVSelfield f;
    f.show();
    EXPECT_EQ(choose(f, 0, QStringLiteral("Email")), 14);
    // The choice hid the window. It is shown again to see that closing it replaces the 14 with 0.
    f.show();
    f.cmdClose->click();
    EXPECT_EQ(f.lFieldid, 0);
    EXPECT_TRUE(f.isHidden());

    // The close box after a choice.
    f.show();
    EXPECT_EQ(choose(f, 2, QStringLiteral("Provider")), 208);
    f.show();
    f.close();
    EXPECT_EQ(f.lFieldid, 0);
    EXPECT_TRUE(f.isHidden());
}

TEST_F(SelfieldTest, AnArrowKeyChoosesAndAClickOnNothingDoesNot)
{
    frmCVSelfield f;
    f.show();
    // A marker value: a handler that took the empty selection for a choice would overwrite it.
    f.lFieldid = 7;
    f.lst_Click(0);   // no entry selected
    EXPECT_EQ(f.lFieldid, 7);
    EXPECT_FALSE(f.isHidden());

    // The list must be on the current tab to take the focus. The arrow key then moves the
    // selection without a click, and that alone counts as a choice.
    f.vsi1->setCurrentIndex(3);
    f.lstMedical->setFocus();
    QTest::keyClick(f.lstMedical, Qt::Key_Down);
    EXPECT_EQ(f.lFieldid, 301);
    EXPECT_TRUE(f.isHidden());
}

TEST_F(SelfieldTest, TheNoteOnlyWithPlacementsAndCourses)
{
    frmCVSelfield f;
    f.show();
    EXPECT_EQ(f.Label1->text(), frmCVSelfield::kNote);
    for (int t : {0, 1, 2, 3, 4, 2, 0})
    {
        f.vsi1->setCurrentIndex(t);
        EXPECT_EQ(f.Label1->isVisible(), t == 1 || t == 2) << t;
    }
}

TEST_F(SelfieldTest, TheListsTakeTheRoomTheWindowGives)
{
    frmCVSelfield f;
    f.show();
    f.resize(f.width() + 200, f.height() + 150);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.vsi1->width(), f.width() - 2 * f.vsi1->x());
    // Below the tabs stay two and a half button heights and a margin equal to the left one, cut to
    // a whole number once at the end: 500 high, y 40, button 25 and x 10 give int(387.5) = 387.
    EXPECT_EQ(f.vsi1->height(), int(f.height() - f.vsi1->y() - 2.5 * f.cmdClose->height() - f.vsi1->x()));
    for (int t = 0; t < 5; ++t) {
        // A page behind another may not have taken its new size yet, so each tab is brought up
        // before its list is measured.
        f.vsi1->setCurrentIndex(t);
        QCoreApplication::processEvents();
        QListWidget* list = f.lists[size_t(t)];
        EXPECT_EQ(list->height(), f.picSel[size_t(t)]->height() - 2 * list->y()) << t;
    }
    testing_support::expect_captions_fit(&f);
}

}  // namespace
