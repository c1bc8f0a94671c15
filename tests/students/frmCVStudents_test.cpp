// The students window: its opening, the pick list, showing and clearing a
// student, saving and deleting, the field handlers and defaults, the tabs
// and the Overview page, and a user who may only view students.
#include "students/frmCVStudents.h"

#include "students/students_fixture.h"
#include "students/placements/ucWithdrawn.h"
#include "support/answers.h"
#include "support/caption_fit.h"
#include "support/sqlite3_tool.h"
#include "support/year_out_of_reach.h"
#include "support/refused_write.h"

#include <QDir>
#include <QMdiSubWindow>
#include <QPointer>
#include <QFile>
#include <functional>
#include <optional>

using namespace basCV;
using namespace students_testing;

namespace {

// The year menu's entry of that text, the menu loaded afresh; -1 when none.
int year_entry(frmCVMain* m, const QString& text)
{
    // The menu is loaded again so that a year file made by the test is in it. The index returned
    // is good until the next load, and callers must check for -1 before they pass it to
    // dbases_Click.
    m->load_databases();
    for (size_t i = 0; i < m->dbases.size(); ++i)
        if (m->dbases[i]->text() == text)
            return int(i);
    return -1;
}

// Four students are stored before each test, and tests count on that number. O'Brien has nearly
// every field filled, Tāwhiri has an empty gender, and de Vries and De Silva have a row in each of
// the six tables so that a deletion can be counted.
class StudentsWindowTest : public StudentsTest {
protected:
    void SetUp() override
    {
        // The base class goes first: the statements below need the year file and the tables it
        // prepares.
        StudentsTest::SetUp();
        sql(QStringLiteral("insert into [Doctors] ([ID], [Name], [Address], [Phone]) values (12, 'Dr Ngata', "
                           "'1 Main Street', '555 1234')"));
        // The values are stored in forms the window shows differently: "European" is shown as "NZ
        // European/Pakeha", and a single "1" stands for the whole row of form boxes. Tests that
        // save her check that these stay as stored. Doctor ID 12 is the row added just above.
        obrien_ = add_student(QStringLiteral("O'Brien"), QStringLiteral("Sean"),
                              {{"Preferred", QStringLiteral("Shaun")},
                               {"NSN", QStringLiteral("135798642")},
                               {"LocalID", QStringLiteral("34567")},
                               {"Gender", QStringLiteral("Male")},
                               {"Ethnicity", QStringLiteral("European")},
                               {"Doctor ID", 12},
                               {"Print flags", QStringLiteral("1")},
                               {"DoB", QStringLiteral("03/04/2008")},
                               {"Student notes", QStringLiteral("12/03/2014~admin~Phoned home|")},
                               {"Loaned", QStringLiteral("Safety boots~01/02/2015~Building course~~45|")}});
        // An empty gender, so that neither option may be chosen when she is shown. The ā also
        // serves the duplicate test, which types her name in capitals.
        tawhiri_ = add_student(QStringLiteral("Tāwhiri"), QStringLiteral("Mere"),
                               {{"Gender", QString()}, {"DoB", QStringLiteral("09/09/2007")}});
        devries_ = add_student(QStringLiteral("de Vries"), QStringLiteral("Anna"), {{"Year", QStringLiteral("11")}});
        desilva_ = add_student(QStringLiteral("De Silva"), QStringLiteral("Kamal"), {{"Year", QStringLiteral("13")}});
        // add_student() has already made the row in Students, so that table is skipped. The other
        // five get one row each, which makes rows_of() answer 6 for these two students.
        for (std::int64_t k : {devries_, desilva_})
            for (const char* t : kSixTables)
                if (QLatin1String(t) != QLatin1String("Students"))
                    sql(QStringLiteral("insert into [%1] ([Student ID]) values (?)").arg(QLatin1String(t)), {k});
        // The photographs lie in a folder whose path holds an apostrophe.
        photos_ = path(QStringLiteral("Photo's"));
        // The folder has to exist before the picture is written into it.
        QDir().mkpath(photos_);
        // The picture's name follows the rule set below, with the apostrophe of O'Brien left out:
        // "Firstname Surname.jpg" becomes "Sean OBrien.jpg".
        write_picture(photos_ + QStringLiteral("/Sean OBrien.jpg"));
        // The folder is stored with a backslash at its end, yet the path the window finds is
        // expected with a forward slash before the file name.
        save_global_detail(QStringLiteral("Picdir"), photos_ + QLatin1Char('\\'));
        save_global_detail(QStringLiteral("Picformat"), QStringLiteral("Firstname Surname.jpg"));
    }

    // Rows of a student's key in the six tables a deletion empties.
    int rows_of(std::int64_t key)
    {
        // Adds up the student's rows over the six tables: 6 for de Vries and De Silva as seeded, 1
        // for O'Brien, who has just her row in Students, and 0 after a complete deletion.
        int n = 0;
        for (const char* t : kSixTables) {
            const QString column = QLatin1String(t) == QLatin1String("Students") ? QStringLiteral("ID")
                                                                                   : QStringLiteral("Student ID");
            // The two names are put in by one arg() call, which fills both places together, and
            // the key goes into %3 afterwards.
            n += int(number(QStringLiteral("select count(*) from [%1] where [%2] = %3").arg(QLatin1String(t), column).arg(key)));
        }
        return n;
    }
    QStringList pick_names(HookedStudents* w)
    {
        // Row 0 of the grid is the heading and is left out, so an index in this list is one less
        // than the grid's row. Column 1 holds the family name.
        QStringList out;
        for (int r = 1; r < w->vsfpickkids->Rows(); ++r)
            out << w->vsfpickkids->TextMatrix(r, 1);
        return out;
    }

    // Used both to seed the rows and to count them; a table added here is covered by both.
    // Students must stay in the list by this exact name, because SetUp() and rows_of() treat it
    // apart from the others.
    static constexpr const char* kSixTables[] = {"Students", "Placements", "Student course units", "Student courses",
                                                 "Student course others", "Placement units"};
    // The keys the database gave, in the order of adding. Tests compare a new student's key with
    // these by "greater than".
    std::int64_t obrien_ = 0, tawhiri_ = 0, devries_ = 0, desilva_ = 0;
    QString photos_;
};

// ================================================================ opening

TEST_F(StudentsWindowTest, EachOpeningStartsAfresh)
{
    // Both defaults are stored so that the opening has something to show or to ignore: the gender
    // is shown at once, and the ethnicity box must still come up empty.
    save_global_detail(QStringLiteral("Gender"), QStringLiteral("Male"));
    save_global_detail(QStringLiteral("Ethnicity"), QStringLiteral("Samoan"));
    // Two rows that differ in their course: opening the window must remove the one under -999 and
    // leave the one under course 5, which the counts at the end check.
    sql(QStringLiteral("insert into [Student course units] ([Student ID], [Course ID], [Unit]) values (?, -999, 'A')"), {obrien_});
    sql(QStringLiteral("insert into [Student course units] ([Student ID], [Course ID], [Unit]) values (?, 5, 'B')"), {obrien_});
    // A course that exists: the achievement summary removes the standards of courses that do not.
    sql(QStringLiteral("insert into [Courses] ([ID], [Course]) values (5, 'Barista')"), {});

    // The second round repeats the same checks on a window opened after the first was left on
    // another tab with a student shown. Anything kept from the first opening would fail them.
    for (int opening = 0; opening < 2; ++opening) {
        HookedStudents* w = open_students();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Corvale students"));
        if (opening == 0)
            testing_support::expect_captions_fit(w);
        // The page count is fixed because other tests reach pages by number, such as 7 for
        // "Contacts and Medical". Page 8 has an empty caption but still counts.
        EXPECT_EQ(w->vsiStudent->count(), 10);
        EXPECT_EQ(w->vsiStudent->tabText(7), QStringLiteral("Contacts and Medical"));
        EXPECT_EQ(w->vsiStudent->tabText(8), QString());
        EXPECT_EQ(w->vsiStudent->currentIndex(), 0);
        EXPECT_EQ(w->iCurrtab, 0);
        // The last entry is checked along with the count, here index 32 of 33, so a list cut short
        // or filled twice is noticed.
        EXPECT_EQ(w->cmbEthnicity->count(), 33);
        EXPECT_EQ(w->cmbEthnicity->itemText(32), QStringLiteral("Not Stated"));
        EXPECT_EQ(w->cmbEthnicity->currentText(), QString()) << "the default ethnicity is emptied with the list";
        EXPECT_EQ(w->cmbIwi->count(), 147);
        EXPECT_EQ(w->cmbIwi->itemText(146), QStringLiteral("Invalid"));
        EXPECT_EQ(w->cmbIwi->currentText(), QString());
        // From the stored default "Male", although no student is shown yet.
        EXPECT_TRUE(w->optGender[0]->isChecked());
        EXPECT_EQ(w->lCurrstudent, 0);
        EXPECT_EQ(w->lCurrplacement, -999);
        EXPECT_EQ(w->lCurrcourse, 0);
        EXPECT_EQ(w->bMouseover, -1);
        // Sorted without regard to case: by plain character codes "de Vries" would come after
        // O'Brien and Tāwhiri, since small letters have higher codes than capitals.
        EXPECT_EQ(pick_names(w), (QStringList{QStringLiteral("De Silva"), QStringLiteral("de Vries"),
                                              QStringLiteral("O'Brien"), QStringLiteral("Tāwhiri")}));
        EXPECT_EQ(w->lblKids->text(), QStringLiteral("Students : 4"));
        EXPECT_EQ(w->cmdWhich[1]->text(), QStringLiteral("From MUSAC"));
        EXPECT_TRUE(w->cmdClass->isHidden());
        // Whatever this opening shows, the next one starts again.
        w->show_tab(3);
        pick(w, QStringLiteral("O'Brien"));
    }
    // The row under -999 was there at the first opening and must be gone, and the row of the
    // existing course must have survived both openings.
    EXPECT_EQ(number(QStringLiteral("select count(*) from [Student course units] where [Course ID] = -999")), 0);
    EXPECT_EQ(number(QStringLiteral("select count(*) from [Student course units] where [Course ID] = 5")), 1);
}

// Settings stored before the window opens. Each has a counterpart without the setting: bMouseover
// is -1 and cmdWhich[1] reads "From MUSAC" in the test above.
TEST_F(StudentsWindowTest, OpeningSettings)
{
    save_global_detail(QStringLiteral("Mouse over or click"), QStringLiteral("1"));
    save_global_detail(QStringLiteral("Picheight"), QStringLiteral("3000"));
    save_global_detail(QStringLiteral("Picwidth"), QStringLiteral("-5"));
    save_global_detail(QStringLiteral("CMPath"), QStringLiteral("KAMAR"));
    HookedStudents* w = open_students();
    EXPECT_EQ(w->bMouseover, 0);
    // The stored size goes through ui::px() before it reaches the box, so 3000 is not a number of
    // pixels.
    EXPECT_EQ(w->picPhoto->height(), ui::px(3000));
    EXPECT_EQ(w->picPhoto->width(), ui::px(1710)) << "a width of 0 or below keeps the design width";
    EXPECT_EQ(w->cmdWhich[1]->text(), QStringLiteral("From Kamar/Edge"));
    EXPECT_FALSE(w->cmdClass->isHidden());
}

// ================================================================ showing and clearing

TEST_F(StudentsWindowTest, ShowingAStudent)
{
    // Shows a student with nearly every field filled and then one with hardly any, in the same
    // window. The second half proves that what the first student filled is emptied again.
    HookedStudents* w = open_students();
    pick(w, QStringLiteral("O'Brien"));
    EXPECT_EQ(w->lCurrstudent, obrien_);
    EXPECT_TRUE(message_boxes().isEmpty()) << "a pick-list click asks nothing";
    EXPECT_EQ(w->txtName->text(), QStringLiteral("O'Brien"));
    EXPECT_EQ(w->txtPreferred->text(), QStringLiteral("Shaun"));
    EXPECT_EQ(w->txtDoB->text(), QStringLiteral("03/04/2008"));
    EXPECT_TRUE(w->optGender[0]->isChecked());
    // The row holds "European"; the box shows the newer name for it, and the row is not changed by
    // being shown.
    EXPECT_EQ(w->cmbEthnicity->currentText(), QStringLiteral("NZ European/Pakeha"));
    EXPECT_EQ(w->lblID->text(), QStringLiteral("34567"));
    EXPECT_EQ(w->cmbDoctors->currentText(), QStringLiteral("Dr Ngata"));
    // The address and phone come from the doctor's own row, found through the student's Doctor ID
    // of 12.
    EXPECT_EQ(w->Label39[0]->text(), QStringLiteral("1 Main Street"));
    EXPECT_EQ(w->Label39[1]->text(), QStringLiteral("555 1234"));
    // The flags are stored as "1", shorter than the row of boxes. The first character ticks box 0,
    // and the boxes without a character must be clear.
    EXPECT_TRUE(w->chkForms[0]->isChecked());
    for (int i = 1; i < 12; ++i)
        EXPECT_FALSE(w->chkForms[size_t(i)]->isChecked()) << i;
    // No tetanus value was stored for her, and this shows as the second option, the "no" of the
    // pair.
    EXPECT_TRUE(w->opttetanus[1]->isChecked());
    // Found by the naming rule in the folder, apostrophe and all.
    EXPECT_EQ(w->sPhotopath, photos_ + QStringLiteral("/Sean OBrien.jpg"));
    EXPECT_FALSE(w->picPhoto->pixmap().isNull());
    EXPECT_EQ(w->picPhoto->pixmap().size(), w->picPhoto->contentsRect().size()) << "stretched over the box";
    EXPECT_EQ(w->picPhoto->toolTip(), w->sPhotopath);
    EXPECT_EQ(w->Label28_0->text(), QStringLiteral("Use this area to enter any notes concening O'Brien, Sean"));
    EXPECT_EQ(w->Label28_1->text(), QStringLiteral("Items loaned to O'Brien, Sean"));
    // HookedStudents notes these calls as they are made, so the list checks their order as well as
    // that each ran once.
    EXPECT_EQ(w->calls, (QStringList{QStringLiteral("display_placements"), QStringLiteral("display_courses"),
                                     QStringLiteral("display_units_and_certs"), QStringLiteral("display_costs")}));
    EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kButtonFace);
    // The loading mark must be back at 0 when the student is shown; the test of a failing
    // photograph checks that this holds after an error too.
    EXPECT_EQ(w->bLoadingstudent, 0);
    EXPECT_EQ(w->lCurrplacement, -999);
    EXPECT_EQ(w->bListopen, 0) << "choosing a row closes the panel";

    // Another student: an empty gender shows neither option, no doctor, no
    // photograph.
    pick(w, QStringLiteral("Tāwhiri"));
    // Both options must be cleared, although O'Brien, shown just before, had the first one chosen.
    EXPECT_FALSE(w->optGender[0]->isChecked());
    EXPECT_FALSE(w->optGender[1]->isChecked());
    EXPECT_EQ(w->cmbDoctors->currentText(), QString());
    EXPECT_EQ(w->Label39[0]->text(), QString());
    EXPECT_TRUE(w->picPhoto->pixmap().isNull());
    EXPECT_EQ(w->sPhotopath, QString());
    EXPECT_FALSE(w->chkForms[0]->isChecked());

    // A copied placement is offered to the student just shown.
    bMemorised = -1;
    // Cleared so that the last call checked below comes from this pick and not from the two before
    // it.
    w->calls.clear();
    ui::script::answer(ui::vbNo);   // not added
    // The offer is made while the student is being shown, so its answer had to be waiting before
    // this line.
    pick(w, QStringLiteral("O'Brien"));
    EXPECT_EQ(w->calls.last(), QStringLiteral("add_memorised_placement"));
}

// A student another copy of the program deleted: the form shows nobody, and
// the notes and loans captions name nobody.
TEST_F(StudentsWindowTest, AStudentNoLongerStoredShowsAnEmptyForm)
{
    // The row disappears while the window is open, so the list still offers a student whom the
    // file no longer has.
    HookedStudents* w = open_students();
    pick(w, QStringLiteral("O'Brien"));
    ASSERT_EQ(w->txtName->text(), QStringLiteral("O'Brien"));
    sql(QStringLiteral("delete from [Students] where [ID] = ?"), {obrien_});
    w->lCurrstudent = obrien_;
    // A missing row is no failure here: the call returns true and shows no message, and the boxes
    // that O'Brien filled are emptied.
    EXPECT_TRUE(w->display_student(obrien_));
    EXPECT_TRUE(message_boxes().isEmpty());
    EXPECT_EQ(w->txtName->text(), QString());
    EXPECT_EQ(w->txtFirstnames->text(), QString());
    EXPECT_EQ(w->cmbDoctors->currentText(), QString());
    // The caption is built as family name, comma, blank, first names. With both names empty just
    // the ", " is left.
    EXPECT_EQ(w->Label28_0->text(), QStringLiteral("Use this area to enter any notes concening , "));
    EXPECT_EQ(w->Label28_1->text(), QStringLiteral("Items loaned to , "));
    EXPECT_EQ(w->bLoadingstudent, 0);
}

TEST_F(StudentsWindowTest, AnErrorWhileShowingStillEndsTheLoading)
{
    // A stored photograph that is no picture.
    const QString broken = path(QStringLiteral("broken.jpg"));
    // The file exists and can be opened, so the failure comes when it is read as a picture and not
    // when it is looked for.
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    // Closed before the window opens, so that the text is on the disk when the photograph is
    // loaded.
    f.close();
    sql(QStringLiteral("update [Students] set [Photograph] = ? where [ID] = ?"), {broken, obrien_});
    HookedStudents* w = open_students();
    ui::script::answer(ui::vbOK);   // the error reporter
    pick(w, QStringLiteral("O'Brien"));
    // Both loading marks must be cleared although the showing broke off. The rest of the form is
    // expected as well: the name and the loans caption, which the test checks next.
    EXPECT_EQ(w->bLoadingstudent, 0);
    EXPECT_EQ(w->bLoadingplacement, 0);
    EXPECT_EQ(w->txtName->text(), QStringLiteral("O'Brien"));
    EXPECT_EQ(w->Label28_1->text(), QStringLiteral("Items loaned to O'Brien, Sean"));
    // The form works again: an edit colours the save button.
    type_into(w->txtAddress1, QStringLiteral("x"));
    EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kLightRed);
}

// "Add a new student" has to do two things: empty what O'Brien filled and put in the stored
// defaults. She is Male with a stored ethnicity of "European", so the Female option must come from
// the setting.
TEST_F(StudentsWindowTest, ClearingPresetsTheDefaults)
{
    save_global_detail(QStringLiteral("Gender"), QStringLiteral("Female"));
    save_global_detail(QStringLiteral("Ethnicity"), QStringLiteral("European"));
    HookedStudents* w = open_students();
    pick(w, QStringLiteral("O'Brien"));
    // An edit not saved, which makes the button ask first. The No waiting below drops it, and the
    // address box must then be empty.
    type_into(w->txtAddress1, QStringLiteral("1 Rata St"));
    ui::script::answer(ui::vbNo);
    click(w->cmdAddnew);
    EXPECT_EQ(message_boxes(), QStringList{QStringLiteral("Save changes ?")});
    EXPECT_EQ(w->lCurrstudent, 0);
    EXPECT_EQ(w->txtName->text(), QString());
    EXPECT_EQ(w->txtAddress1->text(), QString());
    EXPECT_EQ(w->txtDoB->text(), QString());
    EXPECT_TRUE(w->optGender[1]->isChecked());
    EXPECT_FALSE(w->optGender[0]->isChecked());
    // The default goes through the same renaming as a stored student's value: "European" is shown
    // as "NZ European/Pakeha".
    EXPECT_EQ(w->cmbEthnicity->currentText(), QStringLiteral("NZ European/Pakeha"));
    EXPECT_EQ(w->cmbDoctors->currentText(), QString());
    EXPECT_EQ(w->Label39[0]->text(), QString());
    EXPECT_TRUE(w->picPhoto->pixmap().isNull());
    EXPECT_EQ(w->picPhoto->toolTip(), QString());
    EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kButtonFace) << "the edit was dropped";
    // The cursor stands in the first box, ready for the new student's name.
    EXPECT_EQ(QApplication::focusWidget(), w->txtName);

    // Other gender settings choose neither option; "NZ European" stays as it is.
    save_global_detail(QStringLiteral("Gender"), QStringLiteral("male"));
    save_global_detail(QStringLiteral("Ethnicity"), QStringLiteral("NZ European"));
    // No answer is prepared for this click: the form was just emptied and not typed into, so no
    // question may come.
    click(w->cmdAddnew);
    // The setting is compared with its exact case. "male" matches neither word, and no option is
    // chosen, not even the one from the last clearing.
    EXPECT_FALSE(w->optGender[0]->isChecked());
    EXPECT_FALSE(w->optGender[1]->isChecked());
    EXPECT_EQ(w->cmbEthnicity->currentText(), QStringLiteral("NZ European"));
}

// "Add a new student" after a student with forms signed, a course and a
// placement: the new student's form holds none of hers, and the new row
// stores no forms of hers.
TEST_F(StudentsWindowTest, ANewStudentHoldsNothingOfTheOneShown)
{
    // Twelve characters for boxes 0 to 11: the ones stand at positions 0, 9 and 10, so those three
    // boxes are ticked when she is shown.
    sql(QStringLiteral("update Students set [Print flags] = '100000000110' where ID = ?"), {obrien_});
    sql(QStringLiteral("insert into [Courses] ([Course]) values ('First Aid')"));
    sql(QStringLiteral("insert into [Student courses] ([Student ID], [Course ID]) values (?, 1)"), {obrien_});
    sql(QStringLiteral("insert into [Placements] ([Student ID], [Title]) values (?, 'Barista')"), {obrien_});
    const QString flags = QStringLiteral("select [Print flags] from Students where ID = %1");
    HookedStudents* w = open_students();
    pick(w, QStringLiteral("O'Brien"));
    // The checks before the click make sure there is something to carry over; without them the
    // test could pass on a form that was empty all along.
    ASSERT_TRUE(w->chkForms[9]->isChecked());
    ASSERT_TRUE(w->chkForms[10]->isChecked());
    ASSERT_EQ(w->lblCourses->text(), QStringLiteral("This student also has 1 courses"));
    ASSERT_EQ(w->lblPlacements->text(), QStringLiteral("This student also has 1 placements"));
    // The unit results form printed for her ticks its box.
    w->chkForms[12]->setChecked(true);

    click(w->cmdAddnew);
    // Runs over the boxes themselves and not over the twelve flags, so box 12 is included.
    for (size_t i = 0; i < w->chkForms.size(); ++i)
        EXPECT_FALSE(w->chkForms[i]->isChecked()) << "box " << i;
    EXPECT_EQ(w->lblCourses->text(), QStringLiteral("This student also has 0 courses"));
    EXPECT_EQ(w->lblPlacements->text(), QStringLiteral("This student also has 0 placements"));

    type_into(w->txtName, QStringLiteral("Parata"));
    type_into(w->txtYear, QStringLiteral("11"));
    click(w->cmdSave);
    // A key above O'Brien's shows that a row was added and hers was not written over; her flags
    // are read again below to confirm it.
    ASSERT_GT(w->lCurrstudent, obrien_);
    EXPECT_EQ(sqlite3(flags.arg(w->lCurrstudent)), QStringLiteral("'000000000000'"));
    EXPECT_EQ(sqlite3(flags.arg(obrien_)), QStringLiteral("'100000000110'"));
    EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(u'\n').toStdString();
}

// "Add a new student" that cannot read the form's defaults (the year file
// held by another program and the wait cancelled): told once,
// and the form stays whole on the student shown, who stays the current one,
// so that a save stores her as she is. With the file back the new student
// typed and saved is stored with nothing of hers.
TEST_F(StudentsWindowTest, AddingThatCannotReadTheDefaultsLeavesTheStudentShown)
{
    // Values on several pages of the form, so that a form emptied halfway shows up wherever the
    // emptying stopped.
    sql(QStringLiteral("update Students set [Medical conditions] = 'Asthma', [Emergency name 1] = 'Aoife', "
                       "[Tetanus date] = '01/02/2020' where ID = ?"),
        {obrien_});
    const QString heldBack = QStringLiteral("select [Family name], [First names], [Medical conditions], "
                                            "[Emergency name 1], [Tetanus date], [DoB] from Students where ID = %1");
    // What the file holds of her before anything is tried. The save after the failed click must
    // leave exactly this text.
    const QString stored = sqlite3(heldBack.arg(obrien_));
    HookedStudents* w = open_students();
    pick(w, QStringLiteral("O'Brien"));
    ASSERT_EQ(w->lCurrstudent, obrien_);
    // Collects boxes from different pages, the ethnicity, the doctor, the gender and the number of
    // placement rows into one list, so that a single comparison shows whether any of it was
    // cleared.
    const auto form = [w] {
        QStringList out;
        for (QLineEdit* t : {w->txtName, w->txtFirstnames, w->txtPreferred, w->txtNSN, w->txtDoB, w->txtTetanus})
            out << t->text();
        for (QLineEdit* t : w->txtRelat)
            out << t->text();
        out << w->rtbMedical->toPlainText() << w->cmbEthnicity->currentText() << w->cmbDoctors->currentText()
            << QString::number(w->optGender[0]->isChecked()) << QString::number(w->vsfPlacements->Rows());
        return out;
    };
    const QStringList before = form();
    // Makes sure the later pages are filled before the click: the emergency contact's name must be
    // among the texts.
    ASSERT_TRUE(before.contains(QStringLiteral("Aoife")));
    {
        // The file is out of reach until this block ends. The checks and the save after it need
        // the file, so they must stay outside the braces.
        testing_support::YearOutOfReach away(year_, testing_support::Gone::Held);
        ASSERT_TRUE(away.ready());
        click(w->cmdAddnew);
        // Checks that the failure was reported once; the form itself is compared after the block.
        away.told_once(w);
    }
    EXPECT_EQ(form(), before);
    EXPECT_EQ(w->lCurrstudent, obrien_);
    // This save is the real danger: with a half-emptied form and her key still current it would
    // write empty boxes over her row. The stored text is therefore compared again right after it.
    click(w->cmdSave);
    EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(u'\n').toStdString();
    EXPECT_EQ(sqlite3(heldBack.arg(obrien_)), stored);
    // Still the four seeded students: the failed click followed by a save must not have added one.
    EXPECT_EQ(number(QStringLiteral("select count(*) from Students")), 4);

    click(w->cmdAddnew);
    type_into(w->txtName, QStringLiteral("Parata"));
    type_into(w->txtYear, QStringLiteral("11"));
    click(w->cmdSave);
    ASSERT_GT(w->lCurrstudent, obrien_);
    // The name and five empty texts: none of O'Brien's medical condition, contact, tetanus date or
    // date of birth reached the new row.
    EXPECT_EQ(sqlite3(heldBack.arg(w->lCurrstudent)), QStringLiteral("'Parata','','','','',''"));
}

// ================================================================ saving

TEST_F(StudentsWindowTest, SavingANewStudent)
{
    // Follows a new student from the empty form to the stored row, then through a second save and
    // a third under changed conditions. It checks the row, the audit line and the pick list each
    // time it matters.
    HookedStudents* w = open_students();
    click(w->cmdAddnew);
    // Ticked before a name is typed, the boxes save nothing yet.
    for (int i : {0, 2, 11})
        w->chkForms[size_t(i)]->setChecked(true);
    // The ticks belong to a student who has no row yet, so the count stays at the four seeded
    // ones. They are stored later with the first save.
    EXPECT_EQ(number(QStringLiteral("select count(*) from [Students]")), 4);
    type_into(w->txtName, QStringLiteral("Ngata"));
    type_into(w->txtFirstnames, QStringLiteral("Aroha"));
    // Four digits are typed, and the row is expected to hold "20": the box takes the first two
    // characters.
    type_into(w->txtYear, QStringLiteral("2013"));
    EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kLightRed);
    // Set by hand to see that a successful save puts it back to 0.
    bStudentchanged = -1;
    click(w->cmdSave);
    const std::int64_t key = w->lCurrstudent;
    ASSERT_GT(key, 0);
    // The flags show boxes 0, 2 and 11 ticked before the name was typed: ones at those positions
    // of "101000000001". No doctor was chosen, which is stored as NULL and not as 0. The test
    // chooses no gender, and the row holds Female.
    EXPECT_EQ(sqlite3(QStringLiteral("select [Family name], [First names], Year, Gender, [Print flags], VPathway, "
                                     "[Doctor ID], [Student notes], Loaned, Photograph from Students where ID = %1")
                          .arg(key)),
              QStringLiteral("'Ngata','Aroha','20','Female','101000000001','N',NULL,'','',''"));
    EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kButtonFace);
    EXPECT_EQ(w->bUnsaved, 0);
    EXPECT_EQ(bStudentchanged, 0);
    // Saved again: the same row, no second audit line, no second list row.
    type_into(w->txtAddress1, QStringLiteral("2 Kauri Rd"));
    click(w->cmdSave);
    EXPECT_EQ(w->lCurrstudent, key);
    EXPECT_EQ(number(QStringLiteral("select count(*) from [Students] where [Family name] = 'Ngata'")), 1);
    EXPECT_EQ(sqlite3(QStringLiteral("select Action, Student, User from [Audit Trail]")),
              QStringLiteral("'Added','Ngata, Aroha','admin'"));
    // The new name is put in its sorted place in the list, between de Vries and O'Brien, and not
    // at the end.
    EXPECT_EQ(pick_names(w), (QStringList{QStringLiteral("De Silva"), QStringLiteral("de Vries"), QStringLiteral("Ngata"),
                                          QStringLiteral("O'Brien"), QStringLiteral("Tāwhiri")}));
    EXPECT_EQ(w->lblKids->text(), QStringLiteral("Students : 5"));
    // pick_names() leaves out the heading, hence the 1 added: Ngata is at index 2 and stands in
    // grid row 3.
    const int row = int(pick_names(w).indexOf(QStringLiteral("Ngata"))) + 1;
    EXPECT_EQ(w->vsfpickkids->TextMatrix(row, 0), QString::number(key));
    // The year level as stored: the box took no more than the save keeps.
    EXPECT_EQ(w->vsfpickkids->TextMatrix(row, 3), QStringLiteral("20"));
    // The list shows the gender as one letter, while the row stores the whole word.
    EXPECT_EQ(w->vsfpickkids->TextMatrix(row, 4), QStringLiteral("F"));

    // While the list shows the school system's students it gains no row.
    w->bPossiblekids = -1;
    click(w->cmdAddnew);
    type_into(w->txtName, QStringLiteral("Parata"));
    type_into(w->txtYear, QStringLiteral("11"));
    click(w->cmdSave);
    EXPECT_GT(w->lCurrstudent, key);
    // Six students are stored now, and the list keeps the five rows it had.
    EXPECT_EQ(pick_names(w).size(), 5);
}

// The family name is checked before the year. The first save lacks both and reports the name
// alone; the second has a name and reports the year.
TEST_F(StudentsWindowTest, SavingRefusals)
{
    HookedStudents* w = open_students();
    click(w->cmdAddnew);
    // One answer before each save. The second box must not come before the name is typed, so a
    // save that reported both faults at once would fail here.
    ui::script::answer(ui::vbOK);
    click(w->cmdSave);
    type_into(w->txtName, QStringLiteral("Ngata"));
    ui::script::answer(ui::vbOK);
    click(w->cmdSave);
    EXPECT_EQ(message_boxes(), (QStringList{QStringLiteral("No family name specified"), QStringLiteral("No year specified")}));
    EXPECT_EQ(number(QStringLiteral("select count(*) from [Students]")), 4);
    // A refused save leaves the edits marked as unsaved, so the typed name is not lost without a
    // question.
    EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kLightRed);
}

TEST_F(StudentsWindowTest, SavingAStoredStudentKeepsWhatItDoesNotShow)
{
    // One box is edited and the whole row is compared. Saving writes back more than the edited
    // box, so a value that the window shows in another form could be changed by accident.
    HookedStudents* w = open_students();
    pick(w, QStringLiteral("O'Brien"));
    type_into(w->txtAddress1, QStringLiteral("5 Totara Ave"));
    click(w->cmdSave);
    // What the user left alone stays as stored: the loaned item's value
    // shown as an amount, the older name of an ethnicity, a forms flag of
    // one character. A photograph found by the naming rule is hers now.
    EXPECT_EQ(sqlite3(QStringLiteral("select Address1, [Doctor ID], [Student notes], Loaned, Gender, Ethnicity, "
                                     "[Print flags], Photograph from Students where ID = %1")
                          .arg(obrien_)),
              QStringLiteral("'5 Totara Ave',12,'12/03/2014~admin~Phoned home|','Safety boots~01/02/2015~Building "
                             "course~~45|','Male','European','1','%1'")
                  .arg(QString(photos_ + QStringLiteral("/Sean OBrien.jpg")).replace(QStringLiteral("'"), QStringLiteral("''"))));
    // The audit trail gets lines for students added and deleted, which other tests check; a
    // changed address must leave it empty.
    EXPECT_EQ(number(QStringLiteral("select count(*) from [Audit Trail]")), 0) << "an edit writes no audit line";
    EXPECT_EQ(pick_names(w).size(), 4);
}

// A Yes/No the file holds in any form (a number other than -1, a word, an
// empty text) shows the tick it means, and "Save changes" with nothing
// typed keeps it as it is stored.
TEST_F(StudentsWindowTest, AStoredYesOrNoShowsItsTickAndASaveKeepsIt)
{
    // The text in stored includes its SQL quotes. It is put into the statement as it stands and
    // later compared with the tool's output, so '1' as a number and 'Yes' as a text stay distinct.
    struct Case {
        const char* stored;   // as SQL, and as the sqlite3 tool prints it
        bool yes;
    };
    const Case cases[] = {{"-1", true},   {"1", true},      {"2", true},       {"'Yes'", true}, {"'True'", true},
                          {"'yes'", true}, {"'Y'", true},   {"0", false},      {"'No'", false}, {"'False'", false},
                          {"''", false},   {"' '", false},  {"'n'", false}};
    HookedStudents* w = open_students();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Both places of %1 are filled with the same value, so the pass and the tetanus field are
        // tested together in each round.
        sql(QStringLiteral("Update [Students] set [Vehical pass] = %1, [Tetanus] = %1 where [ID] = ?")
                .arg(QLatin1String(c.stored)),
            {obrien_});
        // The statement above changed the file behind the window's back. Showing another student
        // first makes the window read O'Brien's row again.
        pick(w, QStringLiteral("de Vries"));
        pick(w, QStringLiteral("O'Brien"));
        EXPECT_EQ(w->chkPass->isChecked(), c.yes);
        // The two options are each other's opposite, so exactly one of them is chosen for every
        // stored form, also for the empty text.
        EXPECT_EQ(w->opttetanus[0]->isChecked(), c.yes);
        EXPECT_EQ(w->opttetanus[1]->isChecked(), !c.yes);
        click(w->cmdSave);
        // Compared with the stored form and not with the tick: a stored 2 must stay 2 and a 'Y'
        // must stay 'Y', even though both show as yes.
        EXPECT_EQ(sqlite3(QStringLiteral("select [Vehical pass], Tetanus from Students where ID = %1").arg(obrien_)),
                  QStringLiteral("%1,%1").arg(QLatin1String(c.stored)));
    }
}

// The same student is typed again in other letter cases, with her date of birth. The save must be
// refused, and the address "typed over" must not reach the stored row.
TEST_F(StudentsWindowTest, ADuplicateIsRefusedAndNothingIsWrittenOverTheStoredStudent)
{
    HookedStudents* w = open_students();
    // Both rows are kept whole before the first try, so any column written by a refused save shows
    // up at the end.
    const QString obrien = student_row(obrien_);
    const QString tawhiri = student_row(tawhiri_);
    // The second case needs Ā and ā to count as the same letter, which a comparison that folds
    // just the letters A to Z would not do.
    const struct {
        const char *family, *first, *dob;
    } cases[] = {{"O'BRIEN", "sean", "03/04/2008"}, {"TĀWHIRI", "MERE", "09/09/2007"}};
    // In the first round nothing is unsaved and no question comes. In the second the refused
    // student of the first is still in the form, so "Save changes ?" has to be answered before she
    // can be cleared.
    for (const auto& c : cases) {
        // The refused student typed before is dropped at the question.
        if (w->unsaved_changes())
            ui::script::answer(ui::vbNo);
        click(w->cmdAddnew);
        type_into(w->txtName, QString::fromUtf8(c.family));
        type_into(w->txtFirstnames, QString::fromUtf8(c.first));
        type_into(w->txtYear, QStringLiteral("12"));
        type_into(w->txtDoB, QString::fromUtf8(c.dob));
        type_into(w->txtAddress1, QStringLiteral("typed over"));
        // Two answers, because the student is refused twice in each round: once by the Save button
        // and once when the iwi box is left.
        ui::script::answer(ui::vbOK);
        ui::script::answer(ui::vbOK);
        click(w->cmdSave);
        // The key must stay 0. If the refusal left the stored student's key here, the next save
        // would write the typed address over her.
        EXPECT_EQ(w->lCurrstudent, 0) << c.family;
        // Leaving the iwi box saves again: refused again, nothing written.
        focus(w->cmbIwi);
        focus(w->txtTec);
        EXPECT_EQ(w->lCurrstudent, 0) << c.family;
    }
    const QString refused = QStringLiteral("This student is already in the Corvale database");
    // Two refusals in the first round, the question at the start of the second, and two refusals
    // after it: five messages in this order.
    EXPECT_EQ(message_boxes(), (QStringList{refused, refused, QStringLiteral("Save changes ?"), refused, refused}));
    EXPECT_EQ(student_row(obrien_), obrien);
    EXPECT_EQ(student_row(tawhiri_), tawhiri);
    EXPECT_EQ(number(QStringLiteral("select count(*) from [Students]")), 4);
    EXPECT_EQ(number(QStringLiteral("select count(*) from [Audit Trail]")), 0);
}

// A new student's row and its "Added" audit line are stored together or not
// at all. The audit line refused by the file, after the row is written:
// nothing is stored, the user is told, the window keeps the unsaved student
// (the red Save button, the boxes as typed, no key, no pick-list row), and
// Save, once the file takes it, stores the row and its line once.
TEST_F(StudentsWindowTest, ANewStudentWhoseAuditLineIsRefusedIsNotStored)
{
    // The refusal is placed on the second write of the save, when the student's own row has
    // already been inserted in the same step.
    HookedStudents* w = open_students();
    // Two statements in one query: a line for the student and a line for the audit trail. An empty
    // result therefore means that neither was stored.
    const QString stored = QStringLiteral("select [Family name], [First names], Year from Students where [Family name] = "
                                          "'Ngata'; select Action, Student from [Audit Trail]");
    const QStringList listed = pick_names(w);
    // In SQLite an abort undoes the statement that raised it and leaves the earlier ones of the
    // transaction alone. The student's row disappears only if the save itself rolls back.
    sql(QStringLiteral("create trigger refuse before insert on [Audit Trail] begin select raise(abort, 'refused'); end"));
    click(w->cmdAddnew);
    type_into(w->txtName, QStringLiteral("Ngata"));
    type_into(w->txtFirstnames, QStringLiteral("Aroha"));
    type_into(w->txtYear, QStringLiteral("2013"));
    ui::script::answer(ui::vbOK);   // the error reporter
    click(w->cmdSave);

    ASSERT_EQ(ui::script::shown().size(), 1u);
    EXPECT_EQ(ui::script::shown().front().title, QStringLiteral("Corvale error"));
    // Removes the report already checked, so that it is not mistaken for a message of the second
    // save.
    ui::script::clear_shown();
    EXPECT_EQ(sqlite3(stored), QString());
    EXPECT_EQ(w->lCurrstudent, 0);
    EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kLightRed);
    // The mark and the red button are separate things, and both must say that the student is still
    // unsaved.
    EXPECT_NE(w->bUnsaved, 0);
    EXPECT_EQ(w->txtName->text(), QStringLiteral("Ngata"));
    EXPECT_EQ(pick_names(w), listed);

    // With the trigger gone nothing is typed again: the same button with the same form must now
    // store the row and its line, once each.
    sql(QStringLiteral("drop trigger refuse"));
    click(w->cmdSave);
    EXPECT_GT(w->lCurrstudent, 0);
    EXPECT_EQ(sqlite3(stored), QStringLiteral("'Ngata','Aroha','20'\n'Added','Ngata, Aroha'"));
    EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kButtonFace);
    EXPECT_TRUE(pick_names(w).contains(QStringLiteral("Ngata")));
}

// Another process locks the year file while a save is tried. The save must report the failure,
// leave the row alone and keep the edit marked as unsaved.
TEST_F(StudentsWindowTest, ALockHeldElsewhereFailsTheSaveVisibly)
{
    HookedStudents* w = open_students();
    pick(w, QStringLiteral("O'Brien"));
    type_into(w->txtAddress1, QStringLiteral("Locked out"));
    // Read before the lock is taken, for comparison after it is released.
    const QString before = student_row(obrien_);

    QProcess other;
    other.start(QStringLiteral("sqlite3"), {year_});
    ASSERT_TRUE(other.waitForStarted());
    // The SELECT follows the lock in the same input, so its output can appear just after the lock
    // has been obtained. Waiting for that word is what makes the next step reliable.
    other.write("BEGIN EXCLUSIVE;\nSELECT 'locked';\n");
    ASSERT_TRUE(other.waitForReadyRead(10000));
    ASSERT_TRUE(other.readAllStandardOutput().contains("locked"));
    // Milliseconds. A short wait lets the save give up quickly while the other process still holds
    // the lock.
    dbYear->setBusyTimeout(100);

    ui::script::answer(ui::vbOK);   // the error reporter
    click(w->cmdSave);
    // The lock is released before the row is read again for the checks.
    other.write("ROLLBACK;\n.quit\n");
    other.closeWriteChannel();
    other.waitForFinished(10000);

    ASSERT_EQ(ui::script::shown().size(), 1u);
    EXPECT_EQ(ui::script::shown().front().title, QStringLiteral("Corvale error"));
    EXPECT_EQ(student_row(obrien_), before);
    EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kLightRed);
}

// ================================================================ deleting

TEST_F(StudentsWindowTest, DeletingAStudent)
{
    // Goes through the ways to answer the two steps of a deletion, the question and the typed
    // confirmation. The one that deletes comes last, so every earlier round must find all six rows
    // still there.
    HookedStudents* w = open_students();
    // Nothing shown: nothing to delete, and no audit line.
    ui::script::answer(ui::vbOK);
    // No student is shown yet, so the button must stop at its message. The audit count further
    // down would show a line written here by mistake.
    click(w->cmdDelete);
    EXPECT_EQ(message_boxes(), QStringList{QStringLiteral("No student selected")});

    // The typed word is compared without regard to case, but nothing else is forgiven: "Y" and "
    // yes" with a blank before it keep the student, while "yes" and later "YES" delete.
    const struct {
        int answer;
        const char* typed;   // "" cancels the input box
        bool deletes;
    } cases[] = {{ui::vbNo, "", false},      {ui::script::kEscape, "", false}, {ui::script::kCloseBox, "", false},
                 {ui::vbYes, "", false},     {ui::vbYes, "Y", false},          {ui::vbYes, " yes", false},
                 {ui::vbYes, "No", false},   {ui::vbYes, "yes", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "answer " << c.answer << ", typed '" << c.typed << "'");
        pick(w, QStringLiteral("de Vries"));
        // Clears earlier messages so that the first one shown after the click is the deletion's
        // question.
        ui::script::clear_shown();
        const bool yes = c.answer == ui::vbYes;
        ui::script::answer(c.answer);
        // The input box comes up after Yes alone. Preparing a text for the other answers would
        // leave it waiting and fail the check of pending() below.
        if (yes)
            ui::script::answer_input(QString::fromLatin1(c.typed));
        click(w->cmdDelete);
        EXPECT_EQ(ui::script::pending(), 0);
        // All six rows or none: any number between would mean a deletion done in part.
        EXPECT_EQ(rows_of(devries_), c.deletes ? 0 : 6) << c.typed;
        EXPECT_EQ(ui::script::shown().front().prompt,
                  QStringLiteral("Are you SURE that you wish to delete %1 Anna de Vries along with all of their "
                                 "placments and courses and standards?")
                      .arg(devries_));
        if (yes)
            EXPECT_EQ(ui::script::shown().back().prompt, QStringLiteral("Please confirm the deletion by typing 'Yes' in full"));
    }
    EXPECT_EQ(w->lCurrstudent, 0);
    EXPECT_EQ(w->txtName->text(), QString());
    EXPECT_EQ(pick_names(w), (QStringList{QStringLiteral("De Silva"), QStringLiteral("O'Brien"), QStringLiteral("Tāwhiri")}));
    // One line after eight tries, so the seven that were given up left no trace in the audit
    // trail.
    EXPECT_EQ(sqlite3(QStringLiteral("select Action, Student from [Audit Trail]")), QStringLiteral("'Deleted','de Vries, Anna'"));

    pick(w, QStringLiteral("De Silva"));
    ui::script::answer(ui::vbYes);
    ui::script::answer_input(QStringLiteral("YES"));
    click(w->cmdDelete);
    EXPECT_EQ(rows_of(desilva_), 0);
    // O'Brien was seeded with a row in Students and none in the other five tables, so 1 is her
    // full count.
    EXPECT_EQ(rows_of(obrien_), 1) << "the other students are untouched";
    EXPECT_EQ(number(QStringLiteral("select count(*) from [Audit Trail]")), 2);
    // A save now adds a new student rather than looking for the deleted one.
    type_into(w->txtName, QStringLiteral("Ngata"));
    type_into(w->txtYear, QStringLiteral("11"));
    click(w->cmdSave);
    // The key must have been cleared by the deletion. A higher key than De Silva's, the last one
    // seeded, shows that a new row was made.
    EXPECT_GT(w->lCurrstudent, desilva_);
}

// ================================================================ whole or nothing

// Each write of a student that stores more than one row is whole or nothing:
// its first write or its last refused by the file stores nothing of it, is
// told once, and the window shows what the file holds (the pick list, the
// student shown and her unsaved edits). With the file taking it, the same
// act stores the whole.
TEST_F(StudentsWindowTest, AChangeOfSeveralWritesIsStoredWholeOrNotAtAll)
{
    // Both acts, adding and deleting, run through the same steps: refused at the first write,
    // refused at the last, then let through. File and window are compared after each refusal.
    HookedStudents* w = open_students();
    // %1 takes the trigger's time and table, such as "before insert on [Students]".
    const QString refuse = QStringLiteral("create trigger refuse %1 begin select raise(abort, 'refused'); end");
    // One text for everything the user can see of the state: the list, its count, the current key,
    // the names typed or shown, and whether the Save button is red.
    auto page = [&] {
        return pick_names(w).join(u',') + u'|' + w->lblKids->text() + u'|' + QString::number(w->lCurrstudent) + u'|' +
               w->txtName->text() + u'|' + w->txtFirstnames->text() + u'|' +
               (ui::back_colour(w->cmdSave) == ui::kLightRed ? QStringLiteral("unsaved") : QStringLiteral("saved"));
    };
    // The deletion asks and wants a typed Yes, while the save asks nothing. Answers prepared for
    // the save would stay unused and fail the check of pending().
    auto answer_questions = [](bool asks) {
        if (!asks)
            return;
        ui::script::answer(ui::vbYes);
        ui::script::answer_input(QStringLiteral("Yes"));
    };
    // The two triggers name the first and the last table the act writes to. If the order of writes
    // in the window changes, these must change with it, or the middle of the act is no longer
    // covered.
    const struct {
        const char* what;
        std::function<void()> setUp;
        std::function<void()> act;
        const char* first;   // the trigger that refuses its first write
        const char* last;    // and its last
        bool asks;           // the deletion's question and its typed Yes
        QString query;       // what the file holds of it once stored
        QString whole;
    } cases[] = {
        {"a new student saved",
         [&] {
             click(w->cmdAddnew);
             type_into(w->txtName, QStringLiteral("Ngata"));
             type_into(w->txtFirstnames, QStringLiteral("Aroha"));
             type_into(w->txtYear, QStringLiteral("2013"));
         },
         [&] { click(w->cmdSave); }, "before insert on [Students]", "before insert on [Audit Trail]", false,
         QStringLiteral("select count(*) from Students where [Family name] = 'Ngata'; "
                        "select Action, Student from [Audit Trail]"),
         QStringLiteral("1\n'Added','Ngata, Aroha'")},
        {"a student deleted with her placements and courses", [&] { pick(w, QStringLiteral("de Vries")); },
         [&] { click(w->cmdDelete); }, "before delete on [Students]", "before insert on [Audit Trail]", true,
         QStringLiteral("select count(*) from [Audit Trail] where Action = 'Deleted' and Student = 'de Vries, Anna'"),
         QStringLiteral("1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Done once for each case and not before each try. The second try and the successful one
        // work with whatever the refused try left in the window, as a user would.
        c.setUp();
        ui::script::clear_shown();
        for (const char* refused : {c.first, c.last}) {
            SCOPED_TRACE(refused);
            // Taken before the trigger is made, because a dump lists triggers too.
            const QString before = testing_support::sqlite3_dump(year_);
            const QString shown = page();
            sql(refuse.arg(QLatin1String(refused)));
            answer_questions(c.asks);
            // Answers are used in the order they are given, so the report's OK must come after
            // those for the deletion's question.
            ui::script::answer(ui::vbOK);   // the error's report
            c.act();
            // The trigger has to go before the next dump, or the file would differ by the trigger
            // itself.
            sql(QStringLiteral("drop trigger refuse"));
            EXPECT_EQ(testing_support::sqlite3_dump(year_), before) << "nothing half-written";
            EXPECT_EQ(testing_support::error_reports(), 1) << "told once";
            EXPECT_EQ(ui::script::pending(), 0);
            ui::script::clear_shown();
            // For the new student this means a form still filled and red; for the deletion, the
            // student still shown and still in the list.
            EXPECT_EQ(page(), shown) << "the window shows what the file holds";
        }
        // The third try, with nothing in its way and no OK prepared for a report.
        answer_questions(c.asks);
        c.act();
        EXPECT_EQ(ui::script::pending(), 0);
        // The deletion shows its own questions, so the messages are searched for an error's title
        // instead of being expected to be empty.
        for (const ui::Shown& m : ui::script::shown())
            EXPECT_NE(m.title, QStringLiteral("Corvale error")) << m.prompt.toStdString();
        ui::script::clear_shown();
        EXPECT_EQ(sqlite3(c.query), c.whole);
    }
    EXPECT_EQ(rows_of(devries_), 0);
    EXPECT_FALSE(pick_names(w).contains(QStringLiteral("de Vries")));
    EXPECT_TRUE(pick_names(w).contains(QStringLiteral("Ngata")));
}

// ================================================================ field handlers and defaults

TEST_F(StudentsWindowTest, EditsColourTheSaveButtonAndFillingDoesNot)
{
    // Each kind of control has its own way of reporting an edit, so each is tried on its own.
    // Showing a student fills the same controls and must not count as an edit, which the check at
    // the start and the one at the end cover.
    HookedStudents* w = open_students();
    pick(w, QStringLiteral("O'Brien"));
    ASSERT_EQ(ui::back_colour(w->cmdSave), ui::kButtonFace);
    // Qt sends activated() for a choice made by the user and not for setCurrentIndex(), so the
    // entries that choose from a list send it themselves.
    const std::vector<std::pair<const char*, std::function<void()>>> edits{
        {"vehicle pass", [&] { click(w->chkPass); }},
        {"vocational pathways", [&] { click(w->chkVP); }},
        {"gender", [&] { click(w->optGender[1]); }},
        {"licence", [&] {
             w->cmbLicense->setFocus();
             w->cmbLicense->setCurrentIndex(2);
             Q_EMIT w->cmbLicense->activated(2);
         }},
        {"licence typed", [&] { QTest::keyClicks(w->cmbLicense->lineEdit(), QStringLiteral("Heavy")); }},
        {"relationship chosen", [&] {
             w->cmbRelationship[0]->setCurrentIndex(1);
             Q_EMIT w->cmbRelationship[0]->activated(1);
         }},
        {"relationship typed", [&] { QTest::keyClicks(w->cmbRelationship[1]->lineEdit(), QStringLiteral("Aunt")); }},
        {"ethnicity typed", [&] { QTest::keyClicks(w->cmbEthnicity->lineEdit(), QStringLiteral("x")); }},
        {"text box", [&] { QTest::keyClicks(w->txtPostcode, QStringLiteral("9")); }},
    };
    for (const auto& [name, edit] : edits) {
        // The button and the mark are both put back before each edit. Otherwise the first edit
        // would leave them set and the others would pass without doing anything.
        ui::set_back_colour(w->cmdSave, ui::kButtonFace);
        w->bUnsaved = 0;
        edit();
        EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kLightRed) << name;
        EXPECT_EQ(w->bUnsaved, -1) << name;
    }
    // Another student shown from the file, the edits dropped after the
    // question, has nothing unsaved.
    ui::script::answer(ui::vbNo);
    // The question is raised by the edits above, and one No is enough to drop them all. Filling
    // the form with the next student must leave the button in its plain colour.
    pick(w, QStringLiteral("Tāwhiri"));
    EXPECT_EQ(message_boxes().last(), QStringLiteral("Save changes ?"));
    EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kButtonFace);
    EXPECT_EQ(w->bUnsaved, 0);
}

// A date is put into the form dd/mm/yyyy when its box is left. One that cannot be a date brings a
// message, and the text stays for the user to correct.
TEST_F(StudentsWindowTest, DateOfBirthTidiedOnLeaving)
{
    HookedStudents* w = open_students();
    pick(w, QStringLiteral("O'Brien"));
    // An already tidy date stays, and so does the button's colour.
    focus(w->txtDoB);
    // Moving the focus away is what sets off the check; a date already in the right form must not
    // count as an edit.
    focus(w->txtTec);
    EXPECT_EQ(w->txtDoB->text(), QStringLiteral("03/04/2008"));
    EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kButtonFace);

    // "1.2.2005" gets slashes and leading zeros. "5.13.2005" gets its slashes but no zeros,
    // because month 13 is refused. An empty box is accepted without a message.
    const struct {
        const char *typed, *after;
        bool message;
    } cases[] = {{"1.2.2005", "01/02/2005", false}, {"31/02/2005", "31/02/2005", true}, {"", "", false},
                 {"5.13.2005", "5/13/2005", true}};
    for (const auto& c : cases) {
        // The box still holds the last case's date, so it is emptied before the messages are
        // cleared and the next one is typed.
        w->txtDoB->clear();
        ui::script::clear_shown();
        if (c.message)
            ui::script::answer(ui::vbOK);
        type_into(w->txtDoB, QString::fromLatin1(c.typed));
        focus(w->txtTec);
        EXPECT_EQ(w->txtDoB->text(), QString::fromLatin1(c.after)) << c.typed;
        EXPECT_EQ(message_boxes(), c.message ? QStringList{QStringLiteral("Invalude date.  Please re-enter using format dd/mm/yyyy")}
                                             : QStringList())
            << c.typed;
        // The message must not pull the user back into the date box.
        EXPECT_EQ(QApplication::focusWidget(), w->txtTec) << "the focus goes where the user sent it";
    }
}

TEST_F(StudentsWindowTest, AnImpossibleDateIsAskedForAgainAndNotStored)
{
    // Another program left a tetanus date no calendar has: a save that does
    // not touch it writes it back as it is.
    sql(QStringLiteral("Update [Students] set [Tetanus date] = '30/02/2019' where [ID] = ?"), {obrien_});
    // The window is opened after the statement above, so the bad tetanus date is in the row that
    // every round reads and must not be complained about while it is left alone.
    HookedStudents* w = open_students();
    const QString asked = QStringLiteral("Invalude date.  Please re-enter using format dd/mm/yyyy");
    // Two boxes on different pages follow the same rule. 29/02/2023 is refused because 2023 is not
    // a leap year, and "soon" because it is no date at all.
    const struct {
        QLineEdit* box;
        const char* typed;
    } cases[] = {{w->txtDoB, "31/02/2026"}, {w->txtDoB, "5.13.2005"}, {w->txtDoB, "soon"},
                 {w->txtTetanus, "31/02/2026"}, {w->txtTetanus, "29/02/2023"}, {w->txtTetanus, "soon"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString() + " " + c.typed);
        ui::script::answer(ui::vbNo);   // the edits of the last case are dropped on the way out
        // Going to another student and back fills the form from the file again, so each case
        // starts without the bad date of the one before.
        pick(w, QStringLiteral("de Vries"));
        pick(w, QStringLiteral("O'Brien"));
        const QString before = student_row(obrien_);
        // Finds the page that holds the box and brings it forward, since typing and leaving need a
        // box that is visible.
        for (int t = 0; t < w->vsiStudent->count(); ++t)
            if (w->vsiStudent->widget(t)->isAncestorOf(c.box))
                w->vsiStudent->setCurrentIndex(t);
        ui::script::clear_shown();
        c.box->clear();
        // Told as the box is left, and again by "Save changes".
        ui::script::answer(ui::vbOK);
        ui::script::answer(ui::vbOK);
        type_into(c.box, QString::fromLatin1(c.typed));
        // The click takes the focus out of the date box, which gives the first message, and then
        // the save makes its own check, which gives the second.
        click(w->cmdSave);
        EXPECT_EQ(message_boxes(), (QStringList{asked, asked}));
        EXPECT_EQ(student_row(obrien_), before) << "nothing is stored";
        // Dots become slashes even in a refused date: "5.13.2005" is left as "5/13/2005". "soon"
        // has no dots and stays as typed.
        EXPECT_EQ(c.box->text(), QString::fromLatin1(c.typed).replace(QLatin1Char('.'), QLatin1Char('/')))
            << "the box keeps the typing to be put right";
        EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kLightRed);
    }
    // Put right, the date is stored; the stored tetanus date nobody touched
    // stays as it was.
    ui::script::answer(ui::vbNo);
    pick(w, QStringLiteral("de Vries"));
    pick(w, QStringLiteral("O'Brien"));
    w->vsiStudent->setCurrentIndex(0);
    w->txtDoB->clear();
    type_into(w->txtDoB, QStringLiteral("28.2.2008"));
    click(w->cmdSave);
    // The corrected date is stored with its month filled out to 02. The tetanus date of 30
    // February was not touched and so did not stop the save.
    EXPECT_EQ(sqlite3(QStringLiteral("select DoB, [Tetanus date] from Students where ID = %1").arg(obrien_)),
              QStringLiteral("'28/02/2008','30/02/2019'"));
    EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kButtonFace);
}

// Down and Return go forward and Up goes back. The order is not the same both ways: from the date
// of birth Down leads to the ethnicity, but Up from txtTec leads to the iwi and from there
// straight to the date of birth.
TEST_F(StudentsWindowTest, TheArrowKeysWalkTheFields)
{
    HookedStudents* w = open_students();
    pick(w, QStringLiteral("O'Brien"));
    focus(w->txtName);
    key(Qt::Key_Up);
    // The first field has nothing before it, so Up leaves the focus where it is.
    EXPECT_EQ(QApplication::focusWidget(), w->txtName);
    // Shift held down makes no difference to the step.
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), w->txtFirstnames);
    key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->txtPreferred);
    focus(w->txtEmail);
    key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->txtDoB);
    key(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), w->cmbEthnicity) << "the gender options are skipped";
    // Kept because Down in a combo box would normally choose the next entry. Here it must move on
    // and leave the choice alone.
    const QString ethnicity = w->cmbEthnicity->currentText();
    key(Qt::Key_Down);   // leaving the box saves the student
    EXPECT_EQ(QApplication::focusWidget(), w->txtTec);
    EXPECT_EQ(w->cmbEthnicity->currentText(), ethnicity);
    // The save made on leaving the ethnicity box finds nothing wrong and leaves the button plain.
    EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kButtonFace);
    key(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), w->cmbIwi);
    // The iwi box is widened while it has the focus and goes back to 187 when it is left, which
    // the next step checks.
    EXPECT_EQ(w->cmbIwi->width(), 500);
    key(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), w->txtDoB);
    EXPECT_EQ(w->cmbIwi->width(), 187);
    EXPECT_TRUE(message_boxes().isEmpty());
    focus(w->txtTec);
    key(Qt::Key_Down);
    // txtTec is the last stop, so Down stays there.
    EXPECT_EQ(QApplication::focusWidget(), w->txtTec);
}

TEST_F(StudentsWindowTest, LeavingTheIwiBoxSavesBeforeAClickedButtonActs)
{
    // The focus leaves the iwi box before the clicked button does its work. Saving at that moment
    // is what keeps the typed iwi from being emptied with the form.
    HookedStudents* w = open_students();
    pick(w, QStringLiteral("O'Brien"));
    focus(w->cmbIwi);
    QTest::keyClicks(w->cmbIwi->lineEdit(), QStringLiteral("Ngapuhi"));
    // "Add a new student" empties the form: the iwi reached the row first.
    click(w->cmdAddnew);
    // No answer to "Save changes ?" was prepared: the edit was already stored when the button
    // acted, so there was nothing left to ask about.
    EXPECT_EQ(sqlite3(QStringLiteral("select Iwi from Students where ID = %1").arg(obrien_)), QStringLiteral("'Ngapuhi'"));
    EXPECT_EQ(w->txtName->text(), QString());
    // Leaving the ethnicity box of a new student without a name.
    ui::script::answer(ui::vbOK);
    // The form is empty after the click above. Leaving this box tries to save all the same and
    // gets the usual refusal for a missing name.
    focus(w->cmbEthnicity);
    focus(w->txtTec);
    EXPECT_EQ(message_boxes(), QStringList{QStringLiteral("No family name specified")});

    // Closing the window with the focus in the iwi box saves nothing: the
    // edits are offered, and "No" drops them.
    type_into(w->txtName, QStringLiteral("Zed"));
    type_into(w->txtYear, QStringLiteral("12"));
    // The focus is left in a box that saves when it is left, which is the case where closing the
    // window could store the student without asking.
    focus(w->cmbIwi);
    ui::script::clear_shown();
    ui::script::answer(ui::vbNo);
    main_window()->cmdUsers_Click();
    QCoreApplication::processEvents();
    // Qt holds back the deletion of a window closed with deleteLater() until these events are
    // sent. Without this line students() could still find the old window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(message_boxes(), QStringList{QStringLiteral("Save changes to the student?")});
    EXPECT_FALSE(students());
    // The student had a name and a year and could have been stored, so a count of 0 shows that the
    // No was followed.
    EXPECT_EQ(number(QStringLiteral("select count(*) from [Students] where [Family name] = 'Zed'")), 0);
}

TEST_F(StudentsWindowTest, TheWheelChangesOnlyTheBoxTheUserChose)
{
    // With a second doctor in the list the wheel has somewhere to go; with one entry the check
    // below would prove nothing.
    sql(QStringLiteral("insert into [Doctors] ([ID], [Name]) values (13, 'Dr Smith')"));
    HookedStudents* w = open_students();
    pick(w, QStringLiteral("O'Brien"));
    // Answers as the sqlite3 tool prints it, with texts in quotes and numbers without.
    const auto stored = [&](const char* column) {
        return sqlite3(QStringLiteral("select [%1] from Students where ID = %2").arg(QLatin1String(column)).arg(obrien_));
    };
    // The focus is placed in a plain text box first, so that none of the combo boxes counts as
    // chosen by the user.
    focus(w->txtName);

    // Over boxes the user has not chosen the wheel changes nothing, writes
    // nothing and takes no focus.
    w->show_tab(7);
    QCoreApplication::processEvents();
    // The doctor matters most, because the row is compared as well as the box: a turn of the wheel
    // must not change the stored doctor.
    wheel(w->cmbDoctors);
    EXPECT_EQ(w->cmbDoctors->currentText(), QStringLiteral("Dr Ngata"));
    EXPECT_EQ(stored("Doctor ID"), QStringLiteral("12"));
    const QString shownEthnicity = w->cmbEthnicity->currentText();
    const QString storedEthnicity = stored("Ethnicity");
    // The turn is sent to the box and to the line edit inside it, since the line edit is a widget
    // of its own and receives the wheel when the mouse is over the text.
    wheel(w->cmbEthnicity, 2);
    wheel(w->cmbEthnicity->lineEdit(), 2);
    EXPECT_EQ(w->cmbEthnicity->currentText(), shownEthnicity);
    EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kButtonFace);
    EXPECT_EQ(QApplication::focusWidget(), w->txtName);
    // The box shows "NZ European/Pakeha" while the row holds "European". Going in and out saves
    // the student, and the older name must stay.
    focus(w->cmbEthnicity);
    focus(w->txtTec);
    EXPECT_EQ(stored("Ethnicity"), storedEthnicity) << "passed through, kept as stored";

    // In a chosen box the wheel turns the choice, which counts as an edit
    // and is stored when the box is left.
    const struct {
        QComboBox* box;
        const char* column;
    } chosen[] = {{w->cmbEthnicity, "Ethnicity"}, {w->cmbIwi, "Iwi"}};
    for (const auto& c : chosen) {
        focus(c.box);
        const QString before = c.box->currentText();
        // With the focus in the box the same turn of the wheel does change the choice, marks it as
        // an edit and turns the button red.
        wheel(c.box->lineEdit());
        const QString after = c.box->currentText();
        EXPECT_NE(after, before) << c.column;
        EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kLightRed) << c.column;
        focus(w->txtTec);
        // stored() returns the text in quotes, so quotes are put around the shown text before the
        // two are compared.
        EXPECT_EQ(stored(c.column), QLatin1Char('\'') + after + QLatin1Char('\'')) << c.column;
        EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kButtonFace) << c.column;
    }
    EXPECT_TRUE(message_boxes().isEmpty());
}

// The default is taken from what the form shows at the moment of the click, so the test sets the
// form first and then checks the question's wording and the stored setting.
TEST_F(StudentsWindowTest, DefaultGenderAndEthnicity)
{
    HookedStudents* w = open_students();
    click(w->optGender[0]);
    ui::script::answer(ui::vbYes);
    click(w->cmdGenderdefault);
    EXPECT_EQ(get_global_default(QStringLiteral("Gender")), QStringLiteral("Male"));
    // Neither option set: the question is about Female; No stores nothing.
    w->grpGender->setExclusive(false);
    w->optGender[0]->setChecked(false);
    ui::script::answer(ui::vbNo);
    click(w->cmdGenderdefault);
    EXPECT_EQ(get_global_default(QStringLiteral("Gender")), QStringLiteral("Male"));
    ui::script::answer(ui::vbNo);   // the option clicked is an edit of the empty form
    click(w->cmdAddnew);
    // The default stored above is put into the new form; the No about Female changed nothing.
    EXPECT_TRUE(w->optGender[0]->isChecked());

    save_global_detail(QStringLiteral("Ethnicity"), QStringLiteral("Samoan"));
    w->cmbEthnicity->setEditText(QString());
    ui::script::answer(ui::vbYes);
    click(w->cmdEthnicitydefault);
    // An empty ethnicity as the default removes the row for it. "Samoan" was stored just before,
    // so the count goes from 1 to 0.
    EXPECT_EQ(number(QStringLiteral("select count(*) from [Defaults] where [Description] = 'Ethnicity'")), 0);
    click(w->cmdAddnew);
    EXPECT_EQ(w->cmbEthnicity->currentText(), QString());
    // The four questions in order. The last has two blanks before "your", because the empty
    // ethnicity is put between them.
    EXPECT_EQ(message_boxes(),
              (QStringList{QStringLiteral("Do you wish to make 'Male' your default setting?"),
                           QStringLiteral("Do you wish to make 'Female' your default setting?"),
                           QStringLiteral("Save changes ?"), QStringLiteral("Do you wish to make  your default ethnicity?")}));
}

// Making the shown ethnicity or gender the default asks first: every answer
// but Yes leaves the year file as it was, and a new student still gets the
// stored default.
TEST_F(StudentsWindowTest, EveryAnswerButYesToADefaultEthnicityOrGenderWritesNothing)
{
    using testing_support::Answer;
    // The stored defaults differ from what the form will show, so that a write made on the wrong
    // answer can be seen.
    save_global_detail(QStringLiteral("Gender"), QStringLiteral("Female"));
    save_global_detail(QStringLiteral("Ethnicity"), QStringLiteral("Samoan"));
    HookedStudents* w = open_students();
    ASSERT_TRUE(w);
    // The entry is set by code and not by a user's choice. findText() gives -1 for a missing
    // entry, which the check on the next line would catch.
    w->cmbEthnicity->setCurrentIndex(w->cmbEthnicity->findText(QStringLiteral("Tongan")));
    ASSERT_EQ(w->cmbEthnicity->currentText(), QStringLiteral("Tongan"));
    w->optGender[0]->setChecked(true);
    // Holds for each default the button, the question it brings, the value stored before and the
    // value the question offers.
    struct Default {
        const char* what;
        QString key;
        QPushButton* button;
        QString question;
        QString stored, asked;
    };
    const Default defaults[] = {
        {"ethnicity", QStringLiteral("Ethnicity"), w->cmdEthnicitydefault, QStringLiteral("Do you wish to make Tongan your default ethnicity?"),
         QStringLiteral("Samoan"), QStringLiteral("Tongan")},
        {"gender", QStringLiteral("Gender"), w->cmdGenderdefault, QStringLiteral("Do you wish to make 'Male' your default setting?"),
         QStringLiteral("Female"), QStringLiteral("Male")},
    };
    for (const Default& d : defaults) {
        // Yes comes last because it changes the file: the three answers before it must each find
        // the old default still in place.
        for (Answer a : {Answer::No, Answer::Escape, Answer::Close, Answer::Yes}) {
            SCOPED_TRACE(testing::Message() << d.what << ", answered " << testing_support::answer_name(a));
            // Taken afresh in every round, since the Yes for the ethnicity has changed the file by
            // the time the gender's turn comes.
            const QString before = testing_support::sqlite3_dump(year_);
            ui::script::clear_shown();
            testing_support::give(a);
            click(d.button);
            EXPECT_EQ(message_boxes(), QStringList{d.question});
            EXPECT_EQ(ui::script::pending(), 0);
            // "Samoan" stays for No, Escape and the close box, and "Tongan" replaces it after Yes.
            const QString want = a == Answer::Yes ? d.asked : d.stored;
            EXPECT_EQ(testing_support::sqlite3_quoted(
                          year_, QStringLiteral("select [Detail] from [Defaults] where [Description] = '%1'").arg(d.key)),
                      QLatin1Char('\'') + want + QLatin1Char('\''));
            if (a != Answer::Yes)
                EXPECT_EQ(testing_support::sqlite3_dump(year_), before);
        }
    }
}

// The mail is started through a link, so the address and the school's name have to be put into a
// form a link can hold.
TEST_F(StudentsWindowTest, MailToTheStudent)
{
    sSchoolname = QStringLiteral("St Mary's College");
    HookedStudents* w = open_students();
    ui::script::answer(ui::vbOK);
    click(w->Command5);
    EXPECT_EQ(message_boxes(), QStringList{QStringLiteral("No email address")});
    // Without an address nothing may be started; shelled_ collects what the window would have
    // launched.
    EXPECT_TRUE(shelled_.isEmpty());
    type_into(w->txtEmail, QStringLiteral("sean.o'brien@example.nz"));
    click(w->Command5);
    // The two apostrophes are treated differently: the one in the address is written as %27, and
    // the one in the school's name is dropped, so "St Mary's College" becomes
    // St%20Marys%20College.
    EXPECT_EQ(shelled_, QStringList{QStringLiteral("mailto:sean.o%27brien@example.nz?subject=St%20Marys%20College")});
}

// ================================================================ tabs and the Overview page

TEST_F(StudentsWindowTest, EachTabBuildsItsPageWhenShown)
{
    HookedStudents* w = open_students();
    // One entry for each of the ten tabs, found by the tab's number: 3 and 4 each call one method,
    // the others none.
    const QStringList withoutName[] = {{}, {}, {}, {QStringLiteral("display_units_and_certs")},
                                       {QStringLiteral("display_costs")}, {}, {}, {}, {}, {}};
    // Runs from the last tab down, so the first call really changes the tab; the window opens on
    // tab 0.
    for (int tab = 9; tab >= 0; --tab) {
        w->calls.clear();
        w->show_tab(tab);
        EXPECT_EQ(w->iCurrtab, tab);
        EXPECT_EQ(w->calls, withoutName[tab]) << tab;
    }
    // A typed name is enough, with no student stored or chosen.
    type_into(w->txtName, QStringLiteral("Ngata"));
    const std::pair<int, const char*> named[] = {
        {5, "display_pathways"}, {9, "display_missing"}, {3, "display_units_and_certs"}, {4, "display_costs"}};
    for (const auto& [tab, hook] : named) {
        w->calls.clear();
        w->show_tab(tab);
        EXPECT_EQ(w->calls, QStringList{QString::fromLatin1(hook)}) << tab;
    }
    // Showing a student while a page that is built on demand is current
    // (the name typed is dropped).
    w->show_tab(5);
    w->calls.clear();
    ui::script::answer(ui::vbNo);
    pick(w, QStringLiteral("O'Brien"));
    // The page in front is built after the usual parts of the student, so its call is the last one
    // noted.
    EXPECT_EQ(w->calls.last(), QStringLiteral("display_pathways"));
    // Choosing another student does not send the user back to the Overview.
    EXPECT_EQ(w->vsiStudent->currentIndex(), 5);
}

// The Overview's lists repeat the placements and courses of the other pages. A click on a row must
// open the right page and choose the row of the same number there.
TEST_F(StudentsWindowTest, OverviewRowsLeadToTheirTabs)
{
    HookedStudents* w = open_students();
    // The Overview's grids and the pages' own grids get the same four rows by hand, so a row
    // number means the same in both and no student is needed.
    for (ui::FlexGrid* g : {w->vsfPlacements, w->vsfPlacementsO, w->vsfCourses, w->vsfCoursesO})
        for (int r = 1; r <= 4; ++r) {
            const int row = g->AddItem();
            g->setTextMatrix(row, 0, QString::number(100 + r));
            g->setTextMatrix(row, 1, QStringLiteral("Row %1").arg(r));
        }
    // Just row 3 gets a date in column 12, so the tooltip can be checked with a date and without
    // one.
    w->vsfPlacementsO->setTextMatrix(3, 12, QStringLiteral("04/05/2026"));
    QCoreApplication::processEvents();

    // The heading row leads nowhere.
    auto head = w->vsfPlacementsO->target(0, 1);
    ASSERT_TRUE(head.widget);
    QTest::mouseClick(head.widget, Qt::LeftButton, Qt::NoModifier, head.pos);
    EXPECT_EQ(w->vsiStudent->currentIndex(), 0);

    // The withdrawal date as the row's tooltip, the heading's too.
    const std::pair<int, const char*> tips[] = {{3, "Withdrawn on 04/05/2026"}, {2, ""}, {0, "Withdrawn on Withdrawn date"}};
    for (const auto& [row, tip] : tips) {
        auto t = w->vsfPlacementsO->target(row, 1);
        QTest::mouseMove(t.widget, t.pos);
        QCoreApplication::processEvents();
        EXPECT_EQ(w->vsfPlacementsO->ToolTipText(), QString::fromLatin1(tip)) << row;
    }

    auto t = w->vsfPlacementsO->target(3, 1);
    QTest::mouseClick(t.widget, Qt::LeftButton, Qt::NoModifier, t.pos);
    EXPECT_EQ(w->vsiStudent->currentIndex(), 1);
    // The row is chosen on the placements page as well, and its click handler runs, so the
    // placement's details follow.
    EXPECT_EQ(w->vsfPlacements->Row(), 3);
    EXPECT_EQ(w->calls, QStringList{QStringLiteral("vsfPlacements_Click row 3")});

    // The click above moved to another tab, and the courses grid has to be in view again before it
    // can be clicked.
    w->show_tab(0);
    QCoreApplication::processEvents();
    w->calls.clear();
    auto c = w->vsfCoursesO->target(2, 1);
    QTest::mouseClick(c.widget, Qt::LeftButton, Qt::NoModifier, c.pos);
    EXPECT_EQ(w->vsiStudent->currentIndex(), 2);
    EXPECT_EQ(w->calls, QStringList{QStringLiteral("display_course 2")});
}

// A page clicked while another program holds the year file (the wait
// cancelled) whose read fails: told once, and not brought forward with
// nobody's figures in it or another's; the window stays on the tab it
// showed. So for the standards and costs tabs clicked with a student shown,
// and the Overview's rows of her placement and of her course. With the file
// back the same click brings the page forward.
TEST_F(StudentsWindowTest, APageThatCannotBeReadIsNotBroughtForward)
{
    // A placement with its employer and a course with its student row, so that each of the
    // Overview's lists has a first row to click.
    sql(QStringLiteral("insert into [Employers] ([ID], [Employer]) values (7, 'Acme')"));
    sql(QStringLiteral("insert into [Placements] ([Student ID], [Employer ID], [Title]) values (?, 7, 'Cafe')"),
        {obrien_});
    sql(QStringLiteral("insert into [Courses] ([ID], [Course]) values (3, 'Barista')"));
    sql(QStringLiteral("insert into [Student courses] ([Student ID], [Course ID]) values (?, 3)"), {obrien_});
    HookedStudents* w = open_students();
    pick(w, QStringLiteral("O'Brien"));
    ASSERT_EQ(w->lCurrstudent, obrien_);
    QTabBar* tabs = w->vsiStudent->tabBar();
    // Clicks on the real tab bar instead of calling show_tab(), because the refusal has to hold
    // against the bar's own change of page.
    const auto click_tab = [&](int tab) {
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tab).center());
        QCoreApplication::processEvents();
    };
    // Row 1 is the first below the heading. An ASSERT inside a lambda ends the lambda and not the
    // test, so a missing row is reported and the checks after it still run.
    const auto click_first_row = [](ui::FlexGrid* g) {
        const auto t = g->target(1, 1);
        ASSERT_TRUE(t.widget) << g->objectName().toStdString() << " shows no row";
        QTest::mouseClick(t.widget, Qt::LeftButton, Qt::NoModifier, t.pos);
        QCoreApplication::processEvents();
    };
    // Two ways to reach a page, by its tab and by a row of the Overview, with the page each must
    // lead to once the file can be read.
    const struct {
        const char* name;
        std::function<void()> press;
        int tab;
    } cases[] = {
        {"the standards tab", [&] { click_tab(3); }, 3},
        {"the costs tab", [&] { click_tab(4); }, 4},
        {"her placement on the Overview", [&] { click_first_row(w->vsfPlacementsO); }, 1},
        {"her course on the Overview", [&] { click_first_row(w->vsfCoursesO); }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the Overview, because the one before ended on another page.
        click_tab(0);
        ASSERT_EQ(w->vsiStudent->currentIndex(), 0);
        {
            // Holds the file until the end of this block. The second press stands after the braces
            // and so finds it free.
            testing_support::YearOutOfReach away(year_, testing_support::Gone::Held);
            ASSERT_TRUE(away.ready());
            c.press();
            away.told_once(w);
        }
        EXPECT_EQ(w->vsiStudent->currentIndex(), 0) << "the page came forward unread";
        // The window's own number for the tab must agree with the page in view, or the next
        // showing would build the wrong page.
        EXPECT_EQ(w->iCurrtab, 0);
        // The same press once more: the failed one must not leave anything behind that blocks it.
        c.press();
        EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(u'\n').toStdString();
        EXPECT_EQ(w->vsiStudent->currentIndex(), c.tab);
    }
}

// ================================================================ view only

TEST_F(StudentsWindowTest, AViewOnlyUserChangesNothing)
{
    // The rights must be set before the window opens, as the tests expect the controls to be
    // disabled from the start.
    sRights = QStringLiteral("01000000000000000000");
    HookedStudents* w = open_students();
    pick(w, QStringLiteral("O'Brien"));
    for (const char* name : {"txtName", "txtDoB", "optGender_1", "cmbEthnicity", "cmbIwi", "chkPass", "cmbLicense",
                             "Command5", "cmdAddnew", "cmdSave", "cmdDelete", "cmdWhich_1", "cmdClass", "rtb1",
                             "vsfLoaned", "txtRelat_0", "txtRelat_8", "cmbRelationship_1", "cmdUpdateRelationships_0",
                             "cmbDoctors", "rtbOther", "opttetanus_0", "txtTetanus", "chkForms_0", "chkForms_8",
                             "cmbTransport_1", "txtTransport", "txtOutcome"}) {
        // The controls are found by object name. A renamed control gives null here, and the ASSERT
        // stops before it is used.
        QWidget* c = w->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_TRUE(c) << name;
        EXPECT_FALSE(c->isEnabled()) << name;
    }
    // These two belong to the withdrawal part of the window and are reached through its own
    // members.
    for (QWidget* c : std::initializer_list<QWidget*>{w->ucWithdrawn1->chkWithdrawn, w->ucWithdrawn1->txtPhone})
        EXPECT_FALSE(c->isEnabled());
    // Controls that look things up or print stay usable. The two default buttons do too, which is
    // why their handlers are among those tried below.
    for (const char* name : {"txtRelat_9", "txtRelat_10", "cmdCGEmail_0", "chkForms_9", "chkForms_12", "cmdDoctors",
                             "vsfNotes", "cmdPrint", "cmdWhich_0", "cmdEthnicitydefault", "cmdGenderdefault"})
        EXPECT_TRUE(w->findChild<QWidget*>(QString::fromLatin1(name))->isEnabled()) << name;

    // Every usable control used: nothing reaches the file.
    auto everything = [&] {
        QString all;
        for (const char* t : {"Students", "Defaults", "Doctors", "Placements", "Audit Trail"})
            all += sqlite3(QStringLiteral("select * from [%1]").arg(QLatin1String(t))) + QLatin1Char('\n');
        return all;
    };
    const QString before = everything();
    // Makes sure the text really holds the rows: an empty result before and after would compare
    // equal. The tool doubles the apostrophe inside the quotes.
    ASSERT_TRUE(before.contains(QStringLiteral("'O''Brien'")));
    // The loop brings up messages whose number and order are not known in advance, so the check
    // for missing answers is switched off. The old handler is kept and put back after the last
    // call.
    auto quiet = ui::script::set_unanswered_handler(nullptr);
    for (QWidget* c : w->findChildren<QWidget*>()) {
        // The pick list is left out of the round.
        if (!c->isEnabled() || !c->isVisibleTo(w) || c == w->vsfpickkids)
            continue;
        if (auto* b = qobject_cast<QAbstractButton*>(c)) {
            // A button on a page that is not in front cannot take a mouse click, so its click() is
            // called instead.
            if (c->isVisible())
                click(b);
            else
                b->click();
        } else if (qobject_cast<QLineEdit*>(c) || qobject_cast<QTextEdit*>(c)) {
            // Typing alone is not enough: some boxes act when they are left, so the focus is moved
            // to the search box after each one.
            c->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(c, QStringLiteral("x"));
            w->txtSearch->setFocus(Qt::TabFocusReason);
        }
        QCoreApplication::processEvents();
    }
    // The handlers are called directly from here on, past the disabled buttons, with the window
    // marked as changed. Each must refuse by itself.
    bStudentchanged = -1;
    // The save reports success although it stores nothing, so a caller that saves first can go on.
    EXPECT_TRUE(w->save_student());
    w->cmdDelete_Click();
    w->cmdEthnicitydefault_Click();
    w->cmdGenderdefault_Click();
    w->save_to_audit(QStringLiteral("Added"), QStringLiteral("x"));
    ui::script::set_unanswered_handler(std::move(quiet));
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(number(QStringLiteral("select count(*) from [Audit Trail]")), 0);
}

// A user who cannot save must not be held up by a question about saving, whichever way she leaves
// the student.
TEST_F(StudentsWindowTest, AViewOnlyUserIsNeverAskedToSave)
{
    sRights = QStringLiteral("01000000000000000000");
    HookedStudents* w = open_students();
    pick(w, QStringLiteral("O'Brien"));
    // The notes are on this page, and their cells must be visible before they can be clicked.
    w->show_tab(6);
    QCoreApplication::processEvents();
    // Clicks on the notes, which a view-only user may still look through.
    for (const auto& [row, col] : {std::pair{1, 1}, std::pair{2, 0}, std::pair{1, 0}}) {
        const auto t = w->vsfNotes->target(row, col);
        ASSERT_TRUE(t.widget) << row << "," << col;
        QTest::mouseClick(t.widget, Qt::LeftButton, Qt::NoModifier, t.pos);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kButtonFace);
    // unsaved_changes() is what decides about the question, so it is checked as well as the
    // button's colour.
    EXPECT_FALSE(w->unsaved_changes());
    // Back and Next step without a question; so does the main window.
    click(w->Command2[1]);
    // The four students stand in the list's order, so the step after O'Brien is Tāwhiri and the
    // step back returns to O'Brien.
    EXPECT_EQ(w->lCurrstudent, tawhiri_);
    click(w->Command2[0]);
    EXPECT_EQ(w->lCurrstudent, obrien_);
    click(main_window()->cmdStudents);
    EXPECT_EQ(message_boxes(), QStringList());
}

// ================================================================ the main window's offer to save

TEST_F(StudentsWindowTest, EditsOfTheStudentAreOfferedWheneverTheWindowGoes)
{
    // A second year to switch to, brought up to date beforehand.
    prepared_year(2025);
    // Goes back to the first year, so that the cases below work in the file the four students were
    // added to.
    use_database(year_);
    // Reads the file itself through the sqlite3 tool, so it answers what is stored and not what
    // the window shows.
    const auto first_names = [&] {
        return sqlite3(QStringLiteral("select [First names] from Students where ID = %1").arg(obrien_));
    };
    const QString question = QStringLiteral("Save changes to the student?");
    // One way to leave the window, the answer to its question and the name the file must hold
    // afterwards: 'Hemi' is the edit, 'Sean' the name from before.
    struct Case {
        const char* name;
        std::function<void(frmCVMain*)> leave;
        int answer;
        const char* stored;
        // The question left by Escape or its close box: nothing goes on, the
        // student stays shown with her edit, "Save changes" still red.
        bool stays = false;
    };
    const std::vector<Case> cases = {
        {"another work button, yes", [](frmCVMain* m) { click(m->cmdPrints); }, ui::vbYes, "'Hemi'"},
        {"another work button, no", [](frmCVMain* m) { click(m->cmdConfig); }, ui::vbNo, "'Sean'"},
        {"the students button again", [](frmCVMain* m) { click(m->cmdStudents); }, ui::vbYes, "'Hemi'"},
        {"exit, no", [](frmCVMain* m) { click(m->cmdExit); }, ui::vbNo, "'Sean'"},
        {"exit, yes", [](frmCVMain* m) { click(m->cmdExit); }, ui::vbYes, "'Hemi'"},
        {"another work button, escape", [](frmCVMain* m) { click(m->cmdPrints); }, ui::script::kEscape, "'Sean'", true},
        {"another work button, close box", [](frmCVMain* m) { click(m->cmdConfig); }, ui::script::kCloseBox, "'Sean'",
         true},
        {"the students button again, escape", [](frmCVMain* m) { click(m->cmdStudents); }, ui::script::kEscape,
         "'Sean'", true},
        {"exit, escape", [](frmCVMain* m) { click(m->cmdExit); }, ui::script::kEscape, "'Sean'", true},
        {"exit, close box", [](frmCVMain* m) { click(m->cmdExit); }, ui::script::kCloseBox, "'Sean'", true},
    };
    for (const Case& c : cases) {
        // Put back each time, because a case answered with Yes, or saved at its end, leaves "Hemi"
        // in the file.
        sql(QStringLiteral("update Students set [First names] = 'Sean' where ID = ?"), {obrien_});
        HookedStudents* w = open_students();
        pick(w, QStringLiteral("O'Brien"));
        type_into(w->txtFirstnames, QStringLiteral("Hemi"));
        ASSERT_EQ(ui::back_colour(w->cmdSave), ui::kLightRed) << c.name;
        // The window's own mark for this is still 0, so the question must come from the typed edit
        // alone.
        ASSERT_EQ(bStudentchanged, 0);
        ui::script::clear_shown();
        ui::script::answer(c.answer);
        c.leave(main_window());
        // Sends the held-back deletions, so that a window closed by the press is really gone
        // before students() is asked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // value(0) gives an empty text when no message came, so a missing question fails the
        // comparison instead of reading past the end of the list.
        EXPECT_EQ(message_boxes().value(0), question) << c.name;
        EXPECT_EQ(first_names(), QString::fromLatin1(c.stored)) << c.name;
        if (c.stays) {
            // The question is the one message, and the act that raised it is given up as a whole:
            // no exit and no other work window.
            EXPECT_EQ(message_boxes(), QStringList{question}) << c.name;
            EXPECT_FALSE(ui::program_ended()) << c.name;
            // (Another window in its place: hers is gone, and w with it.)
            ASSERT_EQ(students(), w) << c.name;
            EXPECT_FALSE(main_window()->work_window(QStringLiteral("frmCVPrints"))) << c.name;
            EXPECT_FALSE(main_window()->work_window(QStringLiteral("frmCVConfig"))) << c.name;
            EXPECT_EQ(w->lCurrstudent, obrien_) << c.name;
            EXPECT_EQ(w->txtFirstnames->text(), QStringLiteral("Hemi")) << c.name;
            EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kLightRed) << c.name;
            // The edit is not just still shown but still works: saving it now must reach the file.
            click(w->cmdSave);
            EXPECT_EQ(first_names(), QStringLiteral("'Hemi'")) << c.name;
        }
        // Each case needs a new main window, since some have ended the program or opened another
        // work window. The end mark is reset for the same reason.
        delete frmCVMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::script::reset_ended();
    }

    // Choosing another year, the question left by Escape or its close box:
    // the year stays, and the student with her edit.
    for (int way : {ui::script::kEscape, ui::script::kCloseBox}) {
        SCOPED_TRACE(way == ui::script::kEscape ? "Escape" : "close box");
        sql(QStringLiteral("update Students set [First names] = 'Sean' where ID = ?"), {obrien_});
        HookedStudents* w = open_students();
        pick(w, QStringLiteral("O'Brien"));
        type_into(w->txtFirstnames, QStringLiteral("Hemi"));
        frmCVMain* m = main_window();
        // The entry is looked up in a menu loaded at that moment, and the index is used a few
        // lines below without another load between.
        const int other = year_entry(m, QStringLiteral("The 2025 database"));
        ASSERT_GE(other, 0);
        ui::script::clear_shown();
        ui::script::answer(ui::vbYes);
        ui::script::answer(way);
        m->dbases_Click(other);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(message_boxes().size(), 2);
        EXPECT_EQ(message_boxes().value(1), question);
        // The path of the open year is unchanged, so a later save would still go to the right
        // file.
        EXPECT_EQ(sDbpath, year_);
        ASSERT_EQ(students(), w);
        EXPECT_EQ(w->txtFirstnames->text(), QStringLiteral("Hemi"));
        EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kLightRed);
        EXPECT_EQ(first_names(), QStringLiteral("'Sean'"));
        delete frmCVMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Choosing another year: asked after the switch is confirmed, saved in
    // the year being left.
    sql(QStringLiteral("update Students set [First names] = 'Sean' where ID = ?"), {obrien_});
    HookedStudents* w = open_students();
    pick(w, QStringLiteral("O'Brien"));
    type_into(w->txtFirstnames, QStringLiteral("Hemi"));
    frmCVMain* m = main_window();
    const int year2025 = year_entry(m, QStringLiteral("The 2025 database"));
    ASSERT_GE(year2025, 0);
    ui::script::clear_shown();
    // The answers are used in the order of the questions: the first Yes confirms the switch and
    // the second saves the student, as the check of message 1 shows.
    for (int answer : {ui::vbYes, ui::vbYes, ui::vbNo})
        ui::script::answer(answer);
    m->dbases_Click(year2025);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(message_boxes().value(1), question);
    EXPECT_EQ(sDbpath, path(QStringLiteral("cv2025.mdb")));
    EXPECT_FALSE(students());
    // The name is read from the year just left: the save has to happen before the other year file
    // is opened.
    EXPECT_EQ(first_names(), QStringLiteral("'Hemi'"));
}

// The main window's own close box (or the window manager's close) and the
// students window's own close box ask as Exit does: Yes stores her edit and
// No drops it, and the window closes; the question left by Escape or its
// close box keeps the window open, the student shown with her edit. Nothing
// typed, nothing is asked.
TEST_F(StudentsWindowTest, ClosingTheMainOrTheStudentsWindowOffersHerEditAsExitDoes)
{
    using testing_support::Answer;
    const auto first_names = [&] {
        return sqlite3(QStringLiteral("select [First names] from Students where ID = %1").arg(obrien_));
    };
    const QString question = QStringLiteral("Save changes to the student?");
    // The two ways to close share all their checks and differ in one point: whether the main
    // window goes as well.
    const struct {
        const char* name;
        bool mainWindow;   // else the students window
    } closes[] = {{"the main window's close box", true}, {"the students window's close box", false}};
    for (const auto& how : closes) {
        // An empty optional means that nothing is typed, which must close without a question. It
        // equals none of the answers in the comparisons below.
        for (const std::optional<Answer> a :
             {std::optional<Answer>(), std::optional(Answer::Yes), std::optional(Answer::No),
              std::optional(Answer::Escape), std::optional(Answer::Close)}) {
            SCOPED_TRACE(testing::Message() << how.name << ", " << (a ? testing_support::answer_name(*a) : "nothing typed"));
            sql(QStringLiteral("update Students set [First names] = 'Sean' where ID = ?"), {obrien_});
            HookedStudents* w = open_students();
            pick(w, QStringLiteral("O'Brien"));
            if (a) {
                type_into(w->txtFirstnames, QStringLiteral("Hemi"));
                ASSERT_EQ(ui::back_colour(w->cmdSave), ui::kLightRed);
                testing_support::give(*a);
            }
            // Both pointers turn null when their window is deleted, so they can be asked about a
            // window that may be gone; the plain pointer w may not.
            QPointer<frmCVMain> m = main_window();
            QPointer<QWidget> shown = w;
            ui::script::clear_shown();
            if (how.mainWindow) {
                m->close();
            } else {
                // The students window sits inside a QMdiSubWindow, and that frame is what its
                // close box closes. Closing w itself would not test the same path.
                auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
                ASSERT_TRUE(sub);
                sub->close();
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(message_boxes(), a ? QStringList{question} : QStringList());
            EXPECT_EQ(ui::script::pending(), 0);
            EXPECT_EQ(first_names(), a == Answer::Yes ? QStringLiteral("'Hemi'") : QStringLiteral("'Sean'"));
            // The window goes when nothing was typed and for Yes and No. Escape and the question's
            // own close box keep it.
            const bool closed = !a || a == Answer::Yes || a == Answer::No;
            EXPECT_EQ(shown.isNull(), closed);
            // The main window is gone just when it was the one closed; closing the students window
            // must leave it standing.
            EXPECT_EQ(m.isNull(), closed && how.mainWindow);
            if (m)
                EXPECT_TRUE(m->isVisible());
            if (!closed) {
                // Stops the test if the window was replaced by another, since w is used right
                // after this.
                ASSERT_EQ(students(), w);
                EXPECT_EQ(w->lCurrstudent, obrien_);
                EXPECT_EQ(w->txtFirstnames->text(), QStringLiteral("Hemi"));
                EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kLightRed);
                // The edit that was kept can still be stored, which shows that the close given up
                // halfway left the form in working order.
                click(w->cmdSave);
                EXPECT_EQ(first_names(), QStringLiteral("'Hemi'"));
            }
            // Ends the round with no main window left over, whichever way it was closed or kept.
            delete frmCVMain::instance();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// The student offered here is new and has no row yet, so the Yes must add her and not change an
// existing one.
TEST_F(StudentsWindowTest, TheMainWindowsOfferSavesTheStudent)
{
    HookedStudents* w = open_students();
    click(w->cmdAddnew);
    type_into(w->txtName, QStringLiteral("Ngata"));
    type_into(w->txtYear, QStringLiteral("12"));
    // The main window's mark is set by hand as well, and the save must put it back to 0.
    bStudentchanged = -1;
    ui::script::answer(ui::vbYes);
    // The students button while the students window is open: after the save the window is replaced
    // by a new one.
    main_window()->cmdStudents_Click();
    QCoreApplication::processEvents();
    EXPECT_EQ(message_boxes(), QStringList{QStringLiteral("Save changes to the student?")});
    EXPECT_EQ(number(QStringLiteral("select count(*) from [Students] where [Family name] = 'Ngata'")), 1);
    EXPECT_EQ(bStudentchanged, 0);
    ASSERT_TRUE(students());
    // Key 0 tells the new window from the old one, which held the key of the student just saved.
    EXPECT_EQ(students()->lCurrstudent, 0) << "a fresh window";
}

}  // namespace
