// The export file's class picker: the distinct codes listed sorted, the
// codes given chosen at load, Proceed and Cancel, the missing file.
#include "imports/frmCVKamar.h"

#include "imports_fixture.h"
#include "support/caption_fit.h"

namespace {

// Drives the class picker without showing it: each test sets sClasses, calls Form_Load itself and
// then clicks the buttons. sClasses carries the choice both ways, each code ended by a bar: the
// load reads it to select entries, and either button overwrites it.
class ClassPickerTest : public imports_testing::ImportsTest {
protected:
    static QStringList entries(const frmCVKamar& d)
    {
        QStringList out;
        // A star marks a selected entry, so one comparison covers both order and choice.
        for (int i = 0; i < d.lstKamar->count(); ++i)
            out << d.lstKamar->item(i)->text() + (d.lstKamar->item(i)->isSelected() ? QStringLiteral("*") : QString());
        return out;
    }
};

TEST_F(ClassPickerTest, ListsEachClassOnceSortedAndReturnsTheChosen)
{
    write_export({
        QStringLiteral("H,KAMAR"),
        imports_testing::s_line({{3, "1"}}, QStringLiteral("12ABC;12ENG")),
        imports_testing::s_line({{3, "2"}}, QStringLiteral("12AB;;")),
        imports_testing::s_line({{3, "3"}}, QStringLiteral("12abc;13MAT;")),
        QStringLiteral("R,3,90857,2,A,1/1/2017,9ZZZ;"),
        QStringLiteral("Old,Format,11SCI"),
        QStringLiteral("M,1,10XYZ"),
    });
    frmCVKamar d;
    // "gone" matches no class and is passed over without an error.
    d.sClasses = QStringLiteral("13MAT|12AB|gone|");
    d.Form_Load();
    // Codes differing in case are separate entries, yet the sort ignores case: 12abc stands before
    // 12ENG.
    EXPECT_EQ(entries(d), QStringList({"11SCI", "12AB*", "12ABC", "12abc", "12ENG", "13MAT*"}));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Selection of Kamar options"));
    testing_support::expect_captions_fit(&d);

    // Proceed: the chosen, in the list's order; the first and the last.
    d.lstKamar->item(1)->setSelected(false);
    d.lstKamar->item(0)->setSelected(true);
    d.cmdDone[1]->click();
    EXPECT_EQ(d.sClasses, QStringLiteral("11SCI|13MAT|"));
    EXPECT_FALSE(d.isVisible());
    // Cancel with entries chosen, and Proceed with none: nothing.
    d.cmdDone[0]->click();
    EXPECT_EQ(d.sClasses, QString());
    for (int i = 0; i < d.lstKamar->count(); ++i)
        d.lstKamar->item(i)->setSelected(false);
    d.cmdDone[1]->click();
    EXPECT_EQ(d.sClasses, QString());
}

TEST_F(ClassPickerTest, MissingFileGivesItsMessageAndAnEmptyList)
{
    // Queued beforehand, because the message comes up inside Form_Load.
    ui::script::answer(ui::vbOK);
    frmCVKamar d;
    d.sClasses = QStringLiteral("12ABC|");
    d.Form_Load();
    EXPECT_EQ(ui::script::messages(),
              QStringList{QStringLiteral("You have indicated that you are using KAMAR as your Student Management "
                                         "System but the export file 'tarnwick.csv' cannot be found.")});
    EXPECT_EQ(d.lstKamar->count(), 0);
    // With nothing listed, the earlier choice is lost on Proceed.
    d.cmdDone[1]->click();
    EXPECT_EQ(d.sClasses, QString());
}

}  // namespace
