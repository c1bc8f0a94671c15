// The students window with the school system linked: its students in the
// pick list (from the export file or Classroom Manager), one of them added as
// a new student, and whole classes added through a class picker.
#include "students/frmCVStudents.h"

#include "imports/frmCVUtilities.h"
#include "imports/progress_list.h"
#include "imports/student_details.h"
#include "platform/errors/errors.h"
#include "students/finder/frmCMCLasses.h"
#include "students/finder/frmKelpKamar.h"
#include "students/students_fixture.h"
#include "support/caption_fit.h"
#include "support/year_out_of_reach.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <optional>

using namespace basCV;
using namespace students_testing;

namespace {

const QString kSchoolClassroom = QStringLiteral(CORVALE_SHARED_DIR "/fixtures/jet/classroom");

// An S record from its fields 2 to 29, the classes last.
QString s_record(const std::vector<std::pair<int, QString>>& fields, const QString& classes)
{
    QStringList f(29);
    f[0] = QStringLiteral("S");
    for (const auto& [n, v] : fields)
        f[n - 1] = v;
    return f.join(QLatin1Char(',')) + QLatin1Char(',') + classes;
}

class SchoolSystemTest : public StudentsTest {
protected:
    void SetUp() override
    {
        StudentsTest::SetUp();
        errors::set_observer([this](const errors::Report& r) { reports_ << r.procedure; });
    }
    void TearDown() override
    {
        errors::set_observer(nullptr);
        StudentsTest::TearDown();
    }

    // The school system's link as the main window leaves it at start.
    void link(std::int16_t exportLink, const QString& cmPath)
    {
        main_window();
        bExportlink = exportLink;
        sCMPath = cmPath;
    }
    void write_export(const QStringList& lines)
    {
        QFile f(path(QStringLiteral("tarnwick.csv")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    }
    void write_school_file()
    {
        write_export({
            QStringLiteral("H,Tarnwick College,2026"),
            s_record({{2, "K1"},  {3, "1000000001"}, {5, "Smith"},        {7, "Jo"},         {9, "Joanna"},
                      {13, "12"}, {14, "F"},         {15, "Samoan"},      {17, "3/7/2008"},  {18, "Mr and Mrs Smith"},
                      {19, "Ann Smith"}, {20, "Bob Smith"}, {23, "07 555 0101"}, {24, "jo@example.com"},
                      {25, "1 Main Road"}, {26, "Hillcrest"}, {27, "Hamilton"}, {29, "3216"}},
                     QStringLiteral("12ENG;12MAT")),
            QStringLiteral("R,K1,90857,2,A,01/03/2026"),
            s_record({{2, "K2"}, {5, "Adams"}, {9, "Ben"}, {13, "11"}, {14, "M"}, {17, "not a date"}, {20, "Carer Two"}},
                     QStringLiteral("11SCI")),
            s_record({{2, "K3"}, {5, "Noyear"}, {9, "Nick"}}, QStringLiteral("12ENG")),
        });
    }
    // Answers the next modal window, once it is up, with the function.
    void when_modal(std::function<void(QWidget*)> answer)
    {
        auto* timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, answer] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                timer->stop();
                timer->deleteLater();
                answer(modal);
            }
        });
        timer->start();
    }
    // The students window with Classroom Manager linked, the student of
    // that family name chosen from its list as a new student (told nothing).
    HookedStudents* add_from_classroom(const QString& family)
    {
        link(0, kSchoolClassroom);
        HookedStudents* w = open_students();
        click(w->cmdWhich[1]);
        pick(w, family);
        EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(QLatin1Char('\n')).toStdString();
        return w;
    }
    static int row_of(HookedStudents* w, const QString& family)
    {
        for (int r = 1; r < w->vsfpickkids->Rows(); ++r)
            if (w->vsfpickkids->TextMatrix(r, 1) == family)
                return r;
        return -1;
    }
    static QStringList families(HookedStudents* w)
    {
        QStringList out;
        for (int r = 1; r < w->vsfpickkids->Rows(); ++r)
            out << w->vsfpickkids->TextMatrix(r, 1);
        return out;
    }

    QStringList reports_;
};

}  // namespace

// ================================================================ the school system's list

TEST_F(SchoolSystemTest, TheExportFilesStudentsInTheList)
{
    add_student(QStringLiteral("Own"), QStringLiteral("Student"));
    write_school_file();
    link(-1, QString());
    HookedStudents* w = open_students();
    EXPECT_EQ(w->cmdWhich[1]->text(), QStringLiteral("From Kamar/Edge"));
    w->Picture1_Click();
    click(w->cmdWhich[1]);
    EXPECT_EQ(w->bPossiblekids, -1);
    EXPECT_EQ(ui::back_colour(w->Picture2), 0x00FF00u);
    EXPECT_EQ(QApplication::focusWidget(), w->txtSearch);
    EXPECT_FALSE(w->cmdLoad->isVisible());
    EXPECT_EQ(w->vsfpickkids->Cols(), 20);
    EXPECT_EQ(w->vsfpickkids->TextMatrix(0, 8), QStringLiteral("Mailto"));
    EXPECT_EQ(w->vsfpickkids->ColWidth(9), 0);
    EXPECT_EQ(families(w), QStringList({"Smith", "Adams", "Noyear"}));   // the file's order
    EXPECT_EQ(w->vsfpickkids->TextMatrix(1, 16), QStringLiteral("3/7/2008"));
    EXPECT_EQ(w->lblKids->text(), QStringLiteral("Students : 3"));
    // Only the panel turns green: the list, the type-ahead box and the
    // buttons keep their own colours.
    EXPECT_EQ(w->vsfpickkids->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
    EXPECT_EQ(w->txtSearch->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
    for (QPushButton* b : {w->cmdWhich[0], w->cmdWhich[1], w->cmdClass})
        EXPECT_EQ(b->palette().color(QPalette::Button), QApplication::palette().color(QPalette::Button))
            << b->objectName().toStdString();
    testing_support::expect_captions_fit(w);

    // Loaded once per switch: a changed file is not read again yet.
    write_export({s_record({{2, "K9"}, {5, "Later"}}, QStringLiteral("X"))});
    click(w->cmdWhich[1]);
    EXPECT_EQ(families(w), QStringList({"Smith", "Adams", "Noyear"}));
    // Back and Next only say where the list comes from.
    ui::script::answer(ui::vbOK);
    click(w->Command2[1]);
    EXPECT_EQ(message_boxes(), QStringList({"The display on the left is current listing students from your school "
                                            "database rather than from the Corvale database"}));
    EXPECT_EQ(w->lCurrstudent, 0);

    click(w->cmdWhich[0]);
    EXPECT_EQ(w->bPossiblekids, 0);
    EXPECT_EQ(ui::back_colour(w->Picture2), ui::kButtonFace);
    EXPECT_EQ(families(w), QStringList({"Own"}));
    click(w->cmdWhich[1]);
    EXPECT_EQ(families(w), QStringList({"Later"}));

    // The end-of-file mark (Ctrl-Z) that Windows programs write after the
    // last line, CR LF or LF, is no student of the list.
    for (const QByteArray& end : {QByteArray("\r\n\x1A"), QByteArray("\n\x1A"), QByteArray("\x1A\r\n")}) {
        {
            QFile f(path(QStringLiteral("tarnwick.csv")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(s_record({{2, "K9"}, {5, "Later"}}, QStringLiteral("X")).toUtf8() + end);
        }
        click(w->cmdWhich[0]);
        click(w->cmdWhich[1]);
        EXPECT_EQ(families(w), QStringList({"Later"})) << end.toHex().toStdString();
        EXPECT_EQ(w->lblKids->text(), QStringLiteral("Students : 1"));
    }
}

TEST_F(SchoolSystemTest, AMissingExportFileOrNoLinkAtAll)
{
    add_student(QStringLiteral("Own"), QStringLiteral("Student"));
    HookedStudents* w = open_students();
    // No school system: the own list stays and says why.
    ui::script::answer(ui::vbOK);
    click(w->cmdWhich[1]);
    EXPECT_EQ(message_boxes(), QStringList({"No school student management system is linked (see Configuration)"}));
    EXPECT_EQ(w->bPossiblekids, 0);
    EXPECT_EQ(families(w), QStringList({"Own"}));

    ui::script::clear_shown();
    bExportlink = -1;
    ui::script::answer(ui::vbOK);
    click(w->cmdWhich[1]);
    EXPECT_EQ(message_boxes(), QStringList({"You have indicated that you are using KAMAR as your Student Management "
                                            "System but the export file 'tarnwick.csv' cannot be found."}));
    EXPECT_EQ(w->lblKids->text(), QStringLiteral("Students : 0"));
    EXPECT_EQ(w->vsfpickkids->Rows(), 1);
    EXPECT_EQ(w->bPossiblekids, -1);
    click(w->cmdWhich[1]);   // not tried again until the own list was shown
    EXPECT_EQ(message_boxes().size(), 1);
    click(w->cmdWhich[0]);
    ui::script::answer(ui::vbOK);
    click(w->cmdWhich[1]);
    EXPECT_EQ(message_boxes().size(), 2);
}

TEST_F(SchoolSystemTest, ClassroomManagersStudentsInTheList)
{
    link(0, kSchoolClassroom);
    HookedStudents* w = open_students();
    EXPECT_FALSE(w->cmdClass->isHidden());
    click(w->cmdWhich[1]);
    EXPECT_EQ(w->vsfpickkids->Cols(), 7);
    EXPECT_EQ(w->lblKids->text(), QStringLiteral("Students : 13"));
    EXPECT_EQ(families(w).first(), QStringLiteral("Chen"));
    EXPECT_EQ(families(w).last(), QStringLiteral("Te Rangi-Walker"));
    EXPECT_EQ(w->vsfpickkids->TextMatrix(1, 0), QStringLiteral("305"));
    EXPECT_EQ(w->vsfpickkids->TopRow(), 1);
    EXPECT_TRUE(reports_.isEmpty());

    // A folder without Classroom Manager's files: reported, an empty list.
    click(w->cmdWhich[0]);
    sCMPath = path(QStringLiteral("nowhere"));
    ui::script::answer(ui::vbOK);
    click(w->cmdWhich[1]);
    EXPECT_TRUE(message_boxes().last().contains(QStringLiteral("nowhere/cm.mdb"))) << message_boxes().last().toStdString();
    EXPECT_EQ(reports_, QStringList({"load_possible_kids"}));
    EXPECT_EQ(w->vsfpickkids->Rows(), 1);
    EXPECT_EQ(w->lblKids->text(), QStringLiteral("Students : 0"));
}

// ================================================================ adding one student

TEST_F(SchoolSystemTest, AStudentFromTheExportFileIsAddedOnce)
{
    save_global_detail(QStringLiteral("Ethnicity"), QStringLiteral("European"));
    write_school_file();
    link(-1, QString());
    HookedStudents* w = open_students();
    click(w->cmdWhich[1]);
    pick(w, QStringLiteral("Smith"));
    ASSERT_TRUE(message_boxes().isEmpty()) << message_boxes().join(QLatin1Char('\n')).toStdString();
    const std::int64_t smith = w->lCurrstudent;
    ASSERT_GT(smith, 0);
    EXPECT_EQ(w->bListopen, 0);
    EXPECT_EQ(w->bUnsaved, 0);
    EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kButtonFace);
    EXPECT_EQ(w->txtRelat[3]->text(), QStringLiteral("07 555 0101"));
    const QString stored = sqlite3(QStringLiteral(
        "select [Family name], [First names], [Preferred], [Year], [NSN], [Address1], [Address2], [Address3], "
        "[Address4], [Postcode], [Home phone], [Email], [Gender], [Ethnicity], [LocalID], [Emergency name 1], "
        "[Emergency name 2], [DoB], [Salutation] from Students where ID = %1").arg(smith));
    EXPECT_EQ(stored, QStringLiteral("'Smith','Joanna','Jo','12','1000000001','1 Main Road','Hillcrest','Hamilton','',"
                                     "'3216','07 555 0101','jo@example.com','Female','Samoan','K1','Ann Smith',"
                                     "'Bob Smith','03/07/2008','Mr and Mrs Smith'"));

    // The second time: refused, and nothing later writes over the stored row.
    w->Picture1_Click();
    ui::script::answer(ui::vbOK);
    pick(w, QStringLiteral("Smith"));
    EXPECT_EQ(message_boxes(), QStringList({"This student is already in the Corvale database"}));
    EXPECT_EQ(w->lCurrstudent, 0);
    w->txtAddress1->setText(QStringLiteral("Somewhere else"));
    ui::script::answer(ui::vbOK);
    click(w->cmdSave);
    EXPECT_EQ(message_boxes().last(), QStringLiteral("This student is already in the Corvale database"));
    EXPECT_EQ(sqlite3(QStringLiteral("select [Address1] from Students where ID = %1").arg(smith)),
              QStringLiteral("'1 Main Road'"));
    EXPECT_EQ(number(QStringLiteral("select count(*) from Students")), 1);

    // Male, no date (not a date), the second caregiver alone; the empty
    // ethnicity replaces the default. The refused student's edits are
    // offered for saving first, and dropped.
    ui::script::clear_shown();
    w->Picture1_Click();
    ui::script::answer(ui::vbNo);
    pick(w, QStringLiteral("Adams"));
    EXPECT_EQ(message_boxes(), QStringList{QStringLiteral("Save changes ?")});
    EXPECT_EQ(sqlite3(QStringLiteral("select [Gender], [Ethnicity], [DoB], [Emergency name 1], [Emergency name 2] "
                                     "from Students where ID = %1").arg(w->lCurrstudent)),
              QStringLiteral("'Male','','','','Carer Two'"));

    // No year level: not stored, the form keeps the student unsaved.
    w->Picture1_Click();
    ui::script::answer(ui::vbOK);
    pick(w, QStringLiteral("Noyear"));
    EXPECT_EQ(message_boxes().last(), QStringLiteral("No year specified"));
    EXPECT_EQ(w->lCurrstudent, 0);
    EXPECT_EQ(w->txtName->text(), QStringLiteral("Noyear"));
    EXPECT_EQ(w->bUnsaved, -1);
    EXPECT_EQ(number(QStringLiteral("select count(*) from Students")), 2);
}

TEST_F(SchoolSystemTest, AStudentNamedInTheSecondFormsIsListedAndAdded)
{
    // The family name only in field 4, the given name only as the preferred
    // name (field 6 or 7): read as the imports read them. A name only in
    // field 8 is the first names and the preferred name both; beside first
    // names in field 9 it is the preferred name.
    write_export({
        s_record({{2, "K4"}, {4, "Fourth"}, {6, "Six"}, {13, "12"}}, QStringLiteral("12ENG")),
        s_record({{2, "K5"}, {5, "Fifth"}, {7, "Seven"}, {13, "12"}}, QStringLiteral("12ENG")),
        s_record({{2, "K6"}, {5, "Eighth"}, {8, "Aroha"}, {13, "12"}}, QStringLiteral("12ENG")),
        s_record({{2, "K7"}, {5, "Ninth"}, {8, "Mere"}, {9, "Meretini Ana"}, {13, "12"}}, QStringLiteral("12ENG")),
    });
    link(-1, QString());
    HookedStudents* w = open_students();
    click(w->cmdWhich[1]);
    const struct {
        const char* family;
        const char* preferred;   // as the form shows it
        const char* heading;     // the achievement summary's, preferred name first
    } cases[] = {
        {"Fourth", "Six", "Six Fourth is pursuing"},
        {"Fifth", "Seven", "Seven Fifth is pursuing"},
        {"Eighth", "Aroha", "Aroha Eighth is pursuing"},
        {"Ninth", "Mere", "Mere Ninth is pursuing"},
    };
    for (const auto& c : cases) {
        const QString family = QString::fromLatin1(c.family);
        pick(w, family);
        ASSERT_TRUE(message_boxes().isEmpty()) << message_boxes().join(QLatin1Char('\n')).toStdString();
        ASSERT_GT(w->lCurrstudent, 0) << c.family;
        EXPECT_EQ(w->txtPreferred->text(), QString::fromLatin1(c.preferred)) << c.family;
        // Shown again from the year file, the summary's heading names her.
        w->display_student(w->lCurrstudent);
        EXPECT_TRUE(w->lbl14_2->text().startsWith(QString::fromLatin1(c.heading))) << w->lbl14_2->text().toStdString();
        w->Picture1_Click();
    }
    EXPECT_EQ(sqlite3(QStringLiteral("select [LocalID], [Family name], [First names], [Preferred] from Students "
                                     "order by ID")),
              QStringLiteral("'K4','Fourth','Six','Six'\n'K5','Fifth','Seven','Seven'\n'K6','Eighth','Aroha','Aroha'\n"
                             "'K7','Ninth','Meretini Ana','Mere'"));

    // The update of the students' details from the same file reads her
    // names alike: each is found by her names, and her preferred name stays.
    imports::ProgressList progress;
    imports::update_students_from_export(progress, sSchoolname);
    const QString lines = progress.lines().join(QLatin1Char('\n'));
    EXPECT_FALSE(lines.contains(QStringLiteral("unable to match"))) << lines.toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("Changed preferred name"))) << lines.toStdString();
    EXPECT_EQ(sqlite3(QStringLiteral("select [Preferred] from Students order by ID")),
              QStringLiteral("'Six'\n'Seven'\n'Aroha'\n'Mere'"));
}

TEST_F(SchoolSystemTest, AStudentFromClassroomManagerWithContactsAndDoctor)
{
    save_global_detail(QStringLiteral("Gender"), QStringLiteral("Male"));
    save_global_detail(QStringLiteral("Ethnicity"), QStringLiteral("Asian"));
    link(0, kSchoolClassroom);
    HookedStudents* w = open_students();
    click(w->cmdWhich[1]);
    pick(w, QStringLiteral("O'Brien"));
    ASSERT_TRUE(message_boxes().isEmpty()) << message_boxes().join(QLatin1Char('\n')).toStdString();
    const std::int64_t obrien = w->lCurrstudent;
    ASSERT_GT(obrien, 0);
    EXPECT_EQ(w->cmbDoctors->currentText(), QStringLiteral("Dr Niamh O'Rourke"));
    // The chosen doctor's address and phone beside the list.
    EXPECT_EQ(w->Label39[0]->text(), QStringLiteral("45 Grey Street, Hamilton East"));
    EXPECT_EQ(w->Label39[1]->text(), QStringLiteral("07 555 0202"));
    EXPECT_EQ(sqlite3(QStringLiteral(
                  "select [Family name], [First names], [Preferred], [Year], [NSN], [Address1], [Gender], "
                  "[Ethnicity], [LocalID], [Emergency name 1], [Emergency relationship 1], [Emergency phone 1], "
                  "[Emergency name 2], [DoB], [Salutation], [CG1Email], "
                  "(select [Name] from Doctors where Doctors.ID = Students.[Doctor ID]) from Students where ID = %1")
                  .arg(obrien)),
              QStringLiteral("'O''Brien','Siobhán Kate','Siobhán','12','123456','3/27 O''Connell Street','Female',"
                             "'NZ European/Pākehā','302','Declan O''Brien','Father','07 555 0302','','03/07/2008',"
                             "'Ms D O''Brien','','Dr Niamh O''Rourke'"));

    // A doctor another copy of the program added after the list was filled:
    // found, put in the list, not added twice.
    sql(QStringLiteral("insert into [Doctors] ([Name], [Address], [Phone]) values ('Dr Rāhera Kūpenga', "
                       "'1 Kōwhai Lane, Ngāruawāhia', '07 555 0205')"));
    w->Picture1_Click();
    pick(w, QStringLiteral("Taufa"));
    EXPECT_EQ(w->cmbDoctors->currentText(), QStringLiteral("Dr Rāhera Kūpenga"));
    EXPECT_EQ(number(QStringLiteral("select count(*) from Doctors")), 2);
    // No ethnicity cell: the settings' gender and ethnicity stay.
    EXPECT_EQ(sqlite3(QStringLiteral("select [Gender], [Ethnicity] from Students where ID = %1").arg(w->lCurrstudent)),
              QStringLiteral("'Male','Other Asian'"));
    // No doctor cell: none chosen.
    w->Picture1_Click();
    pick(w, QStringLiteral("Leota"));
    EXPECT_EQ(w->cmbDoctors->currentIndex(), -1);
    EXPECT_EQ(sqlite3(QStringLiteral("select [Doctor ID] from Students where ID = %1").arg(w->lCurrstudent)),
              QStringLiteral("NULL"));
    EXPECT_TRUE(reports_.isEmpty());
}

// The export file's gender by its letter in either case; a student it gives
// no gender begins with the gender a new student begins with.
TEST_F(SchoolSystemTest, AnExportStudentsGenderByItsLetterOrTheOneANewStudentBeginsWith)
{
    save_global_detail(QStringLiteral("Gender"), QStringLiteral("Male"));
    write_export({
        s_record({{2, "K8"}, {5, "Small"}, {9, "Sam"}, {13, "12"}, {14, "m"}}, QStringLiteral("12ENG")),
        s_record({{2, "K9"}, {5, "Blank"}, {9, "Bo"}, {13, "12"}, {14, ""}}, QStringLiteral("12ENG")),
        s_record({{2, "K10"}, {5, "Fem"}, {9, "Fi"}, {13, "12"}, {14, "f"}}, QStringLiteral("12ENG")),
    });
    link(-1, QString());
    HookedStudents* w = open_students();
    click(w->cmdWhich[1]);
    for (const char* family : {"Small", "Blank", "Fem"}) {
        pick(w, QString::fromLatin1(family));
        ASSERT_TRUE(message_boxes().isEmpty()) << message_boxes().join(QLatin1Char('\n')).toStdString();
        ASSERT_GT(w->lCurrstudent, 0) << family;
        w->Picture1_Click();
    }
    EXPECT_EQ(sqlite3(QStringLiteral("select [Family name], [Gender] from Students order by [LocalID]")),
              QStringLiteral("'Fem','Female'\n'Small','Male'\n'Blank','Male'"));
}

// Classroom Manager's gender "male" is Male, by its letter, as the update of
// the students' details from Classroom Manager reads it.
TEST_F(SchoolSystemTest, AClassroomStudentsGenderByItsLetter)
{
    HookedStudents* w = add_from_classroom(QStringLiteral("MacDonald"));
    ASSERT_GT(w->lCurrstudent, 0);
    EXPECT_TRUE(w->optGender[0]->isChecked());
    EXPECT_EQ(sqlite3(QStringLiteral("select [Gender] from Students where ID = %1").arg(w->lCurrstudent)),
              QStringLiteral("'Male'"));
    EXPECT_TRUE(reports_.isEmpty());
}

// A year file another program wrote holds a doctor keyed above 2^31: the
// doctor Classroom Manager names for a new student is added after it, and
// the student stored names that doctor by the full key.
TEST_F(SchoolSystemTest, AClassroomStudentsNewDoctorKeyedAboveTwoToTheThirtyOne)
{
    sql(QStringLiteral("insert into [Doctors] ([ID], [Name], [Address], [Phone]) values (4294967296, 'Dr Ana Wells', "
                       "'2 Rata Street', '07 555 0299')"));
    HookedStudents* w = add_from_classroom(QStringLiteral("Taufa"));
    ASSERT_GT(w->lCurrstudent, 0);
    EXPECT_EQ(w->cmbDoctors->currentText(), QStringLiteral("Dr Rāhera Kūpenga"));
    EXPECT_EQ(sqlite3(QStringLiteral("select [Doctor ID], (select [Name] from Doctors where Doctors.ID = "
                                     "Students.[Doctor ID]) from Students where ID = %1")
                          .arg(w->lCurrstudent)),
              QStringLiteral("4294967297,'Dr Rāhera Kūpenga'"));
    // Shown again from the year file, the student's doctor is the one chosen.
    w->display_student(w->lCurrstudent);
    EXPECT_EQ(w->cmbDoctors->currentText(), QStringLiteral("Dr Rāhera Kūpenga"));
    EXPECT_TRUE(reports_.isEmpty());
}

// A school-system student chosen while another program holds the year file
// (the form's defaults cannot be read): told once, the student shown stays whole
// and current, nothing is stored; with the file back the same click adds her.
TEST_F(SchoolSystemTest, AStudentChosenWhileTheYearFileIsHeldIsToldOnceAndNotStored)
{
    write_school_file();
    link(-1, QString());
    const std::int64_t able = add_student(QStringLiteral("Able"), QStringLiteral("Ana"),
                                          {{"Email", QStringLiteral("ana@x.nz")}});
    HookedStudents* w = open_students();
    pick(w, QStringLiteral("Able"));
    click(w->cmdWhich[1]);
    reports_.clear();
    {
        testing_support::YearOutOfReach away(year_, testing_support::Gone::Held);
        ASSERT_TRUE(away.ready());
        pick(w, QStringLiteral("Smith"));
        away.told_once(w, reports_);
    }
    EXPECT_EQ(w->lCurrstudent, able);
    EXPECT_EQ(w->txtName->text(), QStringLiteral("Able"));
    EXPECT_EQ(w->txtEmail->text(), QStringLiteral("ana@x.nz"));
    EXPECT_EQ(w->bUnsaved, 0);
    EXPECT_EQ(w->vsfpickkids->Row(), 0);
    EXPECT_EQ(sqlite3(QStringLiteral("select [Family name] from Students")), QStringLiteral("'Able'"));
    reports_.clear();
    pick(w, QStringLiteral("Smith"));
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(u' ').toStdString();
    EXPECT_EQ(sqlite3(QStringLiteral("select [Family name] from Students order by ID")), QStringLiteral("'Able'\n'Smith'"));
}

TEST_F(SchoolSystemTest, AClassroomStudentThatCannotBeReadIsNotStored)
{
    // The damaged copy lists its students (their cells are whole) but its
    // look-up tables are gone, and sm.mdb is missing.
    link(0, kSchoolClassroom + QStringLiteral("/damaged"));
    HookedStudents* w = open_students();
    click(w->cmdWhich[1]);
    ASSERT_GT(w->vsfpickkids->Rows(), 1);
    ui::script::answer(ui::vbOK);
    pick(w, QStringLiteral("Chen"));
    EXPECT_EQ(reports_, QStringList({"load_external_student"}));
    // The error reporter's message only: no save was tried.
    ASSERT_EQ(message_boxes().size(), 1);
    EXPECT_TRUE(message_boxes()[0].contains(QStringLiteral("damaged/sm.mdb")));
    EXPECT_EQ(w->lCurrstudent, 0);
    EXPECT_EQ(number(QStringLiteral("select count(*) from Students")), 0);
}

// ================================================================ whole classes

TEST_F(SchoolSystemTest, ByClassNeedsTheSchoolSystemsDataLoadedFirst)
{
    link(-1, QString());
    HookedStudents* w = open_students();
    ui::script::answer(ui::vbOK);
    click(w->cmdClass);
    EXPECT_EQ(message_boxes(), QStringList({"Before you can use this routine you must have first\rvisited 'Utilities' / "
                                            "'Update Data from Kamar' and have\rpressed 'Proceed' under 'Update "
                                            "student details from Kamar / The Edge' to update existing data."}));
    bExportlink = 0;
    sCMPath = kSchoolClassroom;
    ui::script::answer(ui::vbOK);
    click(w->cmdClass);
    EXPECT_EQ(message_boxes().last(), QStringLiteral("Before you can use this routine you must have first\rvisited "
                                                     "'Utilities' / 'Update Data from MUSAC' and have\rpressed 'Proceed' "
                                                     "under 'Update student details from MUSAC' to update existing data."));
}

// A new school's first class import, done as the message says, as a
// newcomer reads it: the button of the utilities window that bears the
// caption named, then the Proceed under the routine named. That routine
// reads the school's export file (no file to choose), and "By class" then
// offers the classes.
TEST_F(SchoolSystemTest, TheFirstClassImportIsReachedByTheButtonsTheMessageNames)
{
    write_school_file();
    for (const QString& system : {QString(), QStringLiteral("The Edge")}) {
        SCOPED_TRACE(system.toStdString());
        save_global_detail(QStringLiteral("Locals loaded"), QString());
        link(-1, system);
        HookedStudents* w = open_students();
        ui::script::clear_shown();
        ui::script::answer(ui::vbOK);
        click(w->cmdClass);
        ASSERT_EQ(message_boxes().size(), 1);
        const QString said = message_boxes()[0];
        const QRegularExpression named(QStringLiteral("'Utilities' / '([^']+)'.*pressed '([^']+)' under '([^']+)'"),
                                       QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch m = named.match(said);
        ASSERT_TRUE(m.hasMatch()) << said.toStdString();

        frmCVUtilities utilities;
        utilities.Form_Load();
        utilities.show();
        const auto button_captioned = [](QWidget* in, const QString& caption) -> QPushButton* {
            for (QPushButton* b : in->findChildren<QPushButton*>())
                if (b->isVisible() && b->text().simplified() == caption)
                    return b;
            return nullptr;
        };
        QPushButton* school = button_captioned(&utilities, m.captured(1));
        ASSERT_TRUE(school) << "no button captioned " << m.captured(1).toStdString();
        click(school);
        QWidget* page = utilities.vsiUtilities->currentWidget();
        QLabel* title = nullptr;
        for (QLabel* l : page->findChildren<QLabel*>())
            if (l->isVisible() && l->text().simplified() == m.captured(3))
                title = l;
        ASSERT_TRUE(title) << "no routine titled " << m.captured(3).toStdString();
        // The button under the title: the one whose column holds the title's middle.
        QPushButton* proceed = nullptr;
        const int middle = title->geometry().center().x();
        for (QPushButton* b : page->findChildren<QPushButton*>())
            if (b->isVisible() && b->text() == m.captured(2) && b->x() <= middle && middle <= b->x() + b->width() + 60 &&
                b->y() > title->y())
                proceed = b;
        ASSERT_TRUE(proceed);
        // No file is asked for: a file dialog would come unanswered.
        click(proceed);
        EXPECT_EQ(sqlite3(QStringLiteral("select [Detail] from [Defaults] where [Description] = 'Locals loaded'")),
                  QStringLiteral("'True'"));
        utilities.close();
        bool offered = false;
        when_modal([&](QWidget* modal) {
            auto* picker = qobject_cast<frmKelpKamar*>(modal);
            ASSERT_TRUE(picker);
            offered = picker->lstKamar->count() == 3;   // 11SCI, 12ENG, 12MAT
            picker->cmdDone[1]->click();
        });
        ui::script::clear_shown();
        click(w->cmdClass);
        EXPECT_TRUE(offered);
        EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(QLatin1Char('|')).toStdString();
    }
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('|')).toStdString();
}

TEST_F(SchoolSystemTest, ClassesFromTheExportFile)
{
    save_global_detail(QStringLiteral("Locals loaded"), QStringLiteral("True"));
    write_school_file();
    // The Edge's export file too.
    link(-1, QStringLiteral("The Edge"));
    HookedStudents* w = open_students();
    click(w->cmdWhich[1]);   // the school's list first: the import returns to the own list

    // Cancel: nothing imported, nothing refilled.
    when_modal([](QWidget* modal) {
        auto* picker = qobject_cast<frmKelpKamar*>(modal);
        ASSERT_TRUE(picker);
        picker->lstKamar->item(0)->setSelected(true);
        picker->cmdDone[1]->click();
    });
    click(w->cmdClass);
    EXPECT_EQ(number(QStringLiteral("select count(*) from Students")), 0);
    EXPECT_EQ(w->bPossiblekids, -1);

    when_modal([](QWidget* modal) {
        auto* picker = qobject_cast<frmKelpKamar*>(modal);
        ASSERT_TRUE(picker);
        ASSERT_EQ(picker->lstKamar->count(), 3);   // 11SCI, 12ENG, 12MAT
        picker->lstKamar->item(1)->setSelected(true);
        picker->cmdDone[0]->click();
    });
    click(w->cmdClass);
    EXPECT_EQ(families(w), QStringList({"Noyear", "Smith"}));
    EXPECT_EQ(w->bPossiblekids, 0);
    EXPECT_EQ(ui::back_colour(w->Picture2), ui::kButtonFace);
    EXPECT_EQ(sqlite3(QStringLiteral("select [DoB], [Ethnicity] from Students where [LocalID] = 'K1'")),
              QStringLiteral("'03/07/2008','Polynesian'"));
    EXPECT_TRUE(reports_.isEmpty());
}

// Another program holds the year file as Proceed is clicked and the wait is
// cancelled: the import is told once, nothing is added, the list is not read
// again; once the file is free the same choice imports the class.
TEST_F(SchoolSystemTest, AClassImportThatCannotReachTheFileIsToldOnce)
{
    save_global_detail(QStringLiteral("Locals loaded"), QStringLiteral("True"));
    write_school_file();
    link(-1, QString());
    HookedStudents* w = open_students();
    const QStringList listed = families(w);
    std::optional<testing_support::YearOutOfReach> away;
    const auto choose_12eng = [&](bool hold) {
        when_modal([&, hold](QWidget* modal) {
            auto* picker = qobject_cast<frmKelpKamar*>(modal);
            ASSERT_TRUE(picker);
            picker->lstKamar->item(1)->setSelected(true);
            if (hold)
                away.emplace(year_, testing_support::Gone::Held);
            picker->cmdDone[0]->click();
        });
        click(w->cmdClass);
    };
    choose_12eng(true);
    ASSERT_TRUE(away && away->ready());
    away->told_once(w, reports_);
    away.reset();
    EXPECT_EQ(reports_, QStringList({"Attach"}));
    EXPECT_EQ(number(QStringLiteral("select count(*) from Students")), 0);
    EXPECT_EQ(families(w), listed);

    reports_.clear();
    choose_12eng(false);
    EXPECT_TRUE(reports_.isEmpty());
    EXPECT_EQ(families(w), QStringList({"Noyear", "Smith"}));
}

// A student the file refuses ends the import after the students before her
// were stored: the one report, and the list shows those stored.
TEST_F(SchoolSystemTest, AClassImportEndedPartWayShowsTheStudentsItStored)
{
    save_global_detail(QStringLiteral("Locals loaded"), QStringLiteral("True"));
    write_school_file();
    link(-1, QString());
    sql(QStringLiteral("create trigger refuse_noyear before insert on [Students] when new.[Family name] = 'Noyear' "
                       "begin select raise(abort, 'refused'); end"));
    HookedStudents* w = open_students();
    when_modal([](QWidget* modal) {
        auto* picker = qobject_cast<frmKelpKamar*>(modal);
        ASSERT_TRUE(picker);
        picker->lstKamar->item(1)->setSelected(true);
        picker->cmdDone[0]->click();
    });
    ui::script::answer(ui::vbOK);   // the error report
    click(w->cmdClass);
    EXPECT_EQ(reports_, QStringList({"Attach"}));
    EXPECT_EQ(number(QStringLiteral("select count(*) from Students")), 1);
    EXPECT_EQ(families(w), QStringList({"Smith"}));
}

TEST_F(SchoolSystemTest, ClassesFromClassroomManager)
{
    save_global_detail(QStringLiteral("Locals loaded"), QStringLiteral("True"));
    link(0, kSchoolClassroom);
    HookedStudents* w = open_students();
    w->dToday = [] { return QDate(2017, 8, 1); };
    // Closing the picker with its close box imports nothing.
    when_modal([](QWidget* modal) {
        ASSERT_TRUE(qobject_cast<frmCMCLasses*>(modal));
        modal->close();
    });
    click(w->cmdClass);
    EXPECT_EQ(number(QStringLiteral("select count(*) from Students")), 0);

    when_modal([](QWidget* modal) {
        auto* picker = qobject_cast<frmCMCLasses*>(modal);
        ASSERT_TRUE(picker);
        for (auto [row, col] : {std::pair{2, 1}, std::pair{2, 2}}) {
            const auto t = picker->vsfoptions->target(row, col);
            ASSERT_TRUE(t.widget);
            QTest::mouseClick(t.widget, Qt::LeftButton, Qt::NoModifier, t.pos);
        }
        picker->Command1->click();
    });
    click(w->cmdClass);
    EXPECT_EQ(families(w), QStringList({"Ngāta", "Ngāta", "O'Brien"}));
    EXPECT_EQ(sqlite3(QStringLiteral("select [LocalID] from Students order by [LocalID]")),
              QStringLiteral("'301'\n'302'\n'309'"));
    EXPECT_TRUE(reports_.isEmpty());

    // A damaged Classroom Manager fails before anything is stored.
    sCMPath = kSchoolClassroom + QStringLiteral("/damaged");
    EXPECT_THROW(w->Attach(QStringLiteral(" 113XYZ|")), db::Error);
    EXPECT_EQ(number(QStringLiteral("select count(*) from Students")), 3);
}

TEST_F(SchoolSystemTest, AViewOnlyUserAddsNoClass)
{
    save_global_detail(QStringLiteral("Locals loaded"), QStringLiteral("True"));
    sRights = QStringLiteral("01000000000000000000");
    link(-1, QString());
    HookedStudents* w = open_students();
    EXPECT_FALSE(w->cmdClass->isEnabled());
    EXPECT_FALSE(w->cmdWhich[1]->isEnabled());
}
