// The class pickers of the class import: Classroom Manager's option lines as
// a grid of cells to mark, and the export file's classes as a list.
#include "students/finder/frmCMCLasses.h"
#include "students/finder/frmKelpKamar.h"

#include "imports/imports_fixture.h"
#include "support/caption_fit.h"

#include <QTest>

using imports_testing::ImportsTest;
using imports_testing::s_line;

namespace {

const QString kPickerClassroom = QStringLiteral(CORVALE_SHARED_DIR "/fixtures/jet/classroom");

class ClassPickersTest : public ImportsTest {
protected:
    void click_cell(frmCMCLasses& f, int row, int col)
    {
        // Into view first, as the user scrolls to it (row 0 is the header).
        f.vsfoptions->scrollTo(f.vsfoptions->model()->index(row - 1, col));
        QCoreApplication::processEvents();
        const auto t = f.vsfoptions->target(row, col);
        ASSERT_TRUE(t.widget) << row << "," << col;
        QTest::mouseClick(t.widget, Qt::LeftButton, Qt::NoModifier, t.pos);
    }
    // Shows the picker as the students window does, without waiting on it.
    template <class Picker>
    void show(Picker& f)
    {
        f.show();
        QCoreApplication::processEvents();
    }
};

}  // namespace

TEST_F(ClassPickersTest, TheOptionLinesOfTheCurrentBaseAsCellsToMark)
{
    basCV::bExportlink = 0;
    basCV::sCMPath = kPickerClassroom;
    frmCMCLasses f;
    f.sSelected = QStringLiteral(" 112AB|1012ABC| 9NOSUCH|");
    show(f);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Select the class or classes whose student all take this course"));
    ui::FlexGrid* g = f.vsfoptions;
    EXPECT_EQ(g->Cols(), 27);
    EXPECT_EQ(g->Rows(), 18);
    EXPECT_EQ(g->TextMatrix(0, 1), QStringLiteral("A"));
    EXPECT_EQ(g->TextMatrix(0, 15), QStringLiteral("O"));
    EXPECT_EQ(g->TextMatrix(0, 16), QStringLiteral(" "));
    EXPECT_EQ(g->TextMatrix(2, 0), QStringLiteral("0"));
    EXPECT_EQ(g->TextMatrix(5, 0), QStringLiteral("1"));
    EXPECT_EQ(g->TextMatrix(3, 5), QStringLiteral("X"));
    EXPECT_EQ(g->ColWidth(0), 400);
    EXPECT_EQ(g->ColWidth(26), 1100);
    // The selection handed in shows chosen; no cell is current.
    EXPECT_EQ(g->CellBackColor(4, 1), frmCMCLasses::kChosen);
    EXPECT_EQ(g->CellBackColor(2, 10), frmCMCLasses::kChosen);
    EXPECT_EQ(g->CellBackColor(2, 1), frmCMCLasses::kNotChosen);
    EXPECT_EQ(g->Row(), -1);

    // A click turns a cell chosen and back; a heading or band number
    // chooses nothing; cells past column 14 are handed on too.
    click_cell(f, 4, 1);
    EXPECT_EQ(g->CellBackColor(4, 1), frmCMCLasses::kNotChosen);
    click_cell(f, 3, 1);
    click_cell(f, 2, 1);
    click_cell(f, 1, 25);
    click_cell(f, 2, 15);
    click_cell(f, 10, 20);   // an empty cell is coloured but is no class
    click_cell(f, 2, 0);
    EXPECT_EQ(g->CellBackColor(2, 0), 0u);
    testing_support::expect_captions_fit(&f);
    f.Command1_Click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.sSelected, QStringLiteral(" 112ABC| 113XYZ|1012ABC|1512LAT|2513ZZZ|"));
}

TEST_F(ClassPickersTest, NoClassroomManagerToReadOrNothingChosen)
{
    // With an export-file link the grid stays empty.
    basCV::bExportlink = -1;
    basCV::sCMPath = QStringLiteral("The Edge");
    {
        frmCMCLasses f;
        show(f);
        EXPECT_EQ(f.vsfoptions->Rows(), 642);
        EXPECT_EQ(f.vsfoptions->TextMatrix(2, 1), QString());
        f.Command1_Click();
        EXPECT_EQ(f.sSelected, QString());
    }
    // The close box leaves the selection as it was handed in.
    basCV::bExportlink = 0;
    basCV::sCMPath = kPickerClassroom;
    frmCMCLasses f;
    f.sSelected = QStringLiteral(" 212ENG|");
    show(f);
    f.close();
    EXPECT_EQ(f.sSelected, QStringLiteral(" 212ENG|"));
}

TEST_F(ClassPickersTest, TheExportFilesClassesInASortedList)
{
    write_export({
        QStringLiteral("H,Te Kura,2017"),
        s_line({{2, "1"}}, QStringLiteral("12ENGA;12ENG;12ENG")),
        QStringLiteral("R,1,90857,2,A,RCLASS;R2"),
        s_line({{2, "2"}}, QStringLiteral("12eng;;10A;")),
        s_line({{2, "3"}}, QString()),
        QStringLiteral("old,format,line,OLD1"),
        QStringLiteral("nocomma"),
    });
    frmKelpKamar f;
    f.sClasses = QStringLiteral("12eng|10A|");
    show(f);
    QStringList listed, chosen;
    for (int i = 0; i < f.lstKamar->count(); ++i) {
        listed << f.lstKamar->item(i)->text();
        if (f.lstKamar->item(i)->isSelected())
            chosen << f.lstKamar->item(i)->text();
    }
    EXPECT_EQ(listed, QStringList({"10A", "12ENG", "12eng", "12ENGA", "OLD1"}));
    EXPECT_EQ(chosen, QStringList({"10A", "12eng"}));
    EXPECT_EQ(f.cmdDone[0]->text(), QStringLiteral("Proceed"));
    EXPECT_EQ(f.cmdDone[1]->text(), QStringLiteral("Cancel"));
    testing_support::expect_captions_fit(&f);

    // Proceed hands on the chosen entries in the list's order.
    f.lstKamar->item(4)->setSelected(true);
    f.lstKamar->item(0)->setSelected(false);
    f.cmdDone_Click(0);
    EXPECT_EQ(f.sClasses, QStringLiteral("12eng|OLD1|"));
    EXPECT_FALSE(f.isVisible());
    f.cmdDone_Click(1);
    EXPECT_EQ(f.sClasses, QString());
}

TEST_F(ClassPickersTest, WithoutTheExportFileTheListIsEmpty)
{
    ui::script::answer(ui::vbOK);
    frmKelpKamar f;
    show(f);
    EXPECT_EQ(ui::script::messages(),
              QStringList({"You have indicated that you are using KAMAR or PCSchool as your Student Management System "
                           "but the export file 'tarnwick.csv' cannot be found."}));
    EXPECT_EQ(f.lstKamar->count(), 0);
    f.cmdDone_Click(0);
    EXPECT_EQ(f.sClasses, QString());
}
