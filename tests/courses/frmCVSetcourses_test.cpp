// The course window: opening, the course list, showing and entering a
// course, saving with the carry to students, deleting, attaching the course's
// standards to the student, the layout and the closing call-back.
#include "courses_fixture.h"
#include "support/desktop.h"
#include "support/sqlite3_tool.h"
#include "support/stored_amounts.h"
#include "support/year_out_of_reach.h"
#include "support/refused_write.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <vector>

using courses_testing::CoursesTest;

namespace {

const QString kReturn = QStringLiteral("\r");

class CourseWindow : public CoursesTest {
protected:
    // Three providers, four courses of differing titles.
    void SetUp() override
    {
        CoursesTest::SetUp();
        stjohns = provider(QStringLiteral("St John's Training"), 225, 1);
        acme225 = provider(QStringLiteral("Acme Training"), 225, 1);
        acme226 = provider(QStringLiteral("Acme Training"), 226, 2);
        welding = course(QStringLiteral("Welding"));
        animals = course(QStringLiteral("animal care"));
        barista = course(QStringLiteral("Barista"), QStringLiteral("Acme Training"), QStringLiteral("225"),
                         QStringLiteral("Twelve weeks on Mon."));
        maori = course(QStringLiteral("M\u0101ori Performing Arts"));
    }

    // The window on Barista, " or so" typed at the end of its times note
    // while the file is held: told once, the costs' mark owed.
    QLineEdit* note_typed_while_held()
    {
        open_window();
        choose_course(QStringLiteral("Barista"));
        QLineEdit* note = w()->txtCoursedef[4];
        focus(note);
        note->end(false);
        testing_support::YearOutOfReach away(year_, testing_support::Gone::Held);
        EXPECT_TRUE(away.ready());
        for (const QChar c : QStringLiteral(" or so"))
            note->insert(c);
        away.told_once(w(), errors_);
        errors_.clear();
        return note;
    }
    void fill_entry(const QString& title, const QString& start, const QString& end, const QString& provider)
    {
        w()->txtCoursedef[0]->setText(title);
        w()->txtCoursedef[1]->setText(start);
        w()->txtCoursedef[2]->setText(end);
        w()->cmbCourseprovider->setEditText(provider);
    }
    // Picks a provider in the combo as the user does.
    void pick_provider(int index)
    {
        w()->cmbCourseprovider->setCurrentIndex(index);
        Q_EMIT w()->cmbCourseprovider->activated(index);
    }
    // The provider box and the code and location beside it, as shown; and
    // the three as stored with a course.
    QStringList provider_shown()
    {
        return QStringList{w()->cmbCourseprovider->currentText(), w()->Label36[0]->text(), w()->Label36[1]->text()};
    }
    QString provider_stored(qint64 course) const
    {
        return sqlite3_reads(QStringLiteral("select Provider, Code, Location from Courses where ID = %1").arg(course));
    }
    QString courses_column(const QString& column) const
    {
        return sqlite3_reads(QStringLiteral("select \"%1\" from Courses order by ID").arg(column));
    }

    qint64 stjohns = 0, acme225 = 0, acme226 = 0;
    qint64 welding = 0, animals = 0, barista = 0, maori = 0;
};

// ================================================================ opening

TEST_F(CourseWindow, OpensWithTheCourseListByTitleAndNothingChosen)
{
    open_window(12, 2);
    EXPECT_EQ(w()->windowTitle(), QStringLiteral("Configure Courses"));

    ui::FlexGrid* list = w()->vsfCurrentcourses;
    EXPECT_EQ(list->FixedRows(), 0);
    EXPECT_EQ(list->Cols(), 2);
    EXPECT_EQ(list->ColWidth(0), 0);
    EXPECT_EQ(list->ColWidth(1), 1000);
    EXPECT_EQ(list_column(list, 1),
              (QStringList{"animal care", "Barista", QStringLiteral("M\u0101ori Performing Arts"), "Welding"}));
    EXPECT_EQ(list_column(list, 0), (QStringList{QString::number(animals), QString::number(barista),
                                                 QString::number(maori), QString::number(welding)}));

    EXPECT_EQ(w()->lCourseid, 0);
    EXPECT_FALSE(w()->Command12->isVisible());
    EXPECT_EQ(ui::back_colour(w()->cmdSavecoursechanges), ui::kButtonFace);
    for (QLineEdit* t : w()->txtCoursedef)
        EXPECT_TRUE(t->text().isEmpty());

    // Both course grids: headings and 19 empty rows.
    ui::FlexGrid* units = w()->vsfCourseunits;
    EXPECT_EQ(units->Rows(), 20);
    EXPECT_EQ(units->Cols(), 8);
    const int unitWidths[] = {0, 700, 500, 2800, 500, 500, 1400, 900};
    const char* const unitHeads[] = {"ID", "Unit", "Ver", "Title", "Level", "Creds", "Assessor", "Cost"};
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(units->ColWidth(c), unitWidths[c]);
        EXPECT_EQ(units->TextMatrix(0, c), QString::fromLatin1(unitHeads[c]));
    }
    ui::FlexGrid* others = w()->vsfCourseother;
    EXPECT_EQ(others->Rows(), 20);
    const int otherWidths[] = {0, 4500, 1000, 800};
    const char* const otherHeads[] = {"ID", "Objective", "Code", "Cost"};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(others->ColWidth(c), otherWidths[c]);
        EXPECT_EQ(others->TextMatrix(0, c), QString::fromLatin1(otherHeads[c]));
    }
    EXPECT_TRUE(filled_rows(units, 0).isEmpty());

    // The picker is not filled at load; its pathway list is.
    EXPECT_FALSE(w()->picStandards->isVisible());
    EXPECT_TRUE(filled_rows(w()->vsfSelect, 0).isEmpty());
    EXPECT_EQ(w()->cmbVps->count(), 7);
    EXPECT_EQ(w()->cmbVps->currentText(), QStringLiteral("All standards"));
    EXPECT_EQ(w()->cmbVps->itemText(6), QStringLiteral("Social & Community Services"));

    // Providers: the combo in alphabetical order with each key as its data,
    // the editor's grid by name, the editor hidden at its place.
    QComboBox* combo = w()->cmbCourseprovider;
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Acme Training"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("Acme Training"));
    EXPECT_EQ(combo->itemText(2), QStringLiteral("St John's Training"));
    EXPECT_EQ(combo->itemData(0).toLongLong(), acme225);
    EXPECT_EQ(combo->itemData(1).toLongLong(), acme226);
    EXPECT_TRUE(combo->currentText().isEmpty());
    EXPECT_EQ(w()->vsfProviders->Cols(), 16);
    EXPECT_EQ(grid_column(w()->vsfProviders, 1),
              (QStringList{"Acme Training", "Acme Training", "St John's Training"}));
    EXPECT_EQ(w()->vsfProviders->Col(), -1);
    EXPECT_FALSE(w()->picProvider->isVisible());
    EXPECT_EQ(w()->picProvider->pos(), QPoint(ui::px(360), ui::px(330)));
    EXPECT_EQ(w()->txtProvider[2]->text(), QStringLiteral("1"));
    EXPECT_FALSE(w()->cmdKillit->isEnabled());

    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Defaults] where [Description] = 'Costs changed'")), 0);
    EXPECT_TRUE(messages().isEmpty());
    testing_support::expect_captions_fit(w());
    testing_support::expect_reachable_on_laptops(w());
}

// A course's cost per student shows as stored, its standards' and other
// assessments' costs in the one form of a stored amount, and showing them
// marks no change.
// The "..." stands beside the assessor hint it serves, wherever the columns
// fitted to their words put the headings: over none of them.
TEST_F(CourseWindow, TheAssessorButtonStandsBesideItsHintOverNoHeading)
{
    insert(QStringLiteral("Insert into [Course units] ([Course ID], [Unit], [Version], [Title], [Level], [Credits], "
                          "[Assessor]) values (?, '30265', '2', ?, '2', '3', 'School')"),
           {barista, QStringLiteral("Protect health and safety in a workplace through hazard identification and "
                                    "control, and report every hazard found")});
    open_window();
    choose_course(QStringLiteral("Barista"));
    testing_support::on_laptop_screens(w(), [&](QSize screen) {
        SCOPED_TRACE(screen.width());
        QCoreApplication::processEvents();
        QPushButton* b = w()->Command10;
        const QLabel* hint = w()->Label35[9];
        ASSERT_TRUE(b->isVisible());
        EXPECT_FALSE(b->geometry().intersects(hint->geometry()));
        EXPECT_GE(b->x(), hint->geometry().right());
        EXPECT_LE(b->x() - hint->geometry().right(), 8) << "beside the hint";
        EXPECT_FALSE(b->geometry().intersects(w()->vsfCourseunits->geometry())) << "over the grid's headings";
        desktop::picture_if_asked(w(), QStringLiteral("course-window"));
    });
    testing_support::expect_reachable_on_laptops(w());
}

TEST_F(CourseWindow, StoredAmountsShowInTheirShownForm)
{
    int n = 0;
    for (const auto& a : testing_support::kStoredAmounts) {
        const qint64 c = course(QStringLiteral("Fee%1").arg(++n));
        sql(QStringLiteral("Update [Courses] set [Course cost] = ? where [ID] = ?"), {testing_support::stored_of(a), c});
        course_unit(c, QStringLiteral("100"), QStringLiteral("1"), testing_support::stored_of(a));
        course_other(c, QStringLiteral("First Aid"), QStringLiteral("FIR01"), testing_support::stored_of(a));
    }
    open_window();
    n = 0;
    for (const auto& a : testing_support::kStoredAmounts) {
        choose_course(QStringLiteral("Fee%1").arg(++n));
        EXPECT_EQ(w()->txtCoursedef[5]->text(), testing_support::stored_of(a)) << a.stored;
        // The standards' and assessments' costs are money columns of the file.
        EXPECT_EQ(w()->vsfCourseunits->TextMatrix(1, 7), testing_support::money_shown_of(a)) << a.stored;
        EXPECT_EQ(w()->vsfCourseother->TextMatrix(1, 3), testing_support::money_shown_of(a)) << a.stored;
    }
    EXPECT_EQ(ui::back_colour(w()->cmdSavecoursechanges), ui::kButtonFace);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Defaults] where [Description] = 'Costs changed'")), 0);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(CourseWindow, AnEmptyCourseTableGivesAnEmptyList)
{
    sql(QStringLiteral("Delete from [Courses]"));
    open_window();
    EXPECT_EQ(w()->vsfCurrentcourses->Rows(), 0);
    // A click on the empty list clears the entry and changes nothing else.
    w()->vsfCurrentcourses_Click();
    EXPECT_EQ(w()->lCourseid, -999);
    EXPECT_FALSE(w()->Command12->isVisible());
}

// ================================================================ showing a course

TEST_F(CourseWindow, ChoosingACourseShowsItsRowsFormattedWithoutMarkingAChange)
{
    course_unit(barista, QStringLiteral("100"), QStringLiteral("1"), db::Currency::fromDouble(12.5),
                QStringLiteral("School"));
    course_unit(barista, QStringLiteral("200"), QStringLiteral("2"), db::Currency::fromDouble(0));
    course_unit(barista, QStringLiteral("300"), QStringLiteral("1"), db::Currency::fromDouble(1234567));
    course_other(barista, QStringLiteral("First Aid"), QStringLiteral("FIR01"), db::Value());
    course_other(barista, QStringLiteral("Forklift"), QStringLiteral("FOR01"), db::Currency::fromDouble(45));
    course_unit(welding, QStringLiteral("999"), QStringLiteral("1"), db::Value());
    open_window();
    choose_course(QStringLiteral("Barista"));

    EXPECT_EQ(w()->lCourseid, barista);
    EXPECT_EQ(w()->txtCoursedef[0]->text(), QStringLiteral("Barista"));
    EXPECT_EQ(w()->txtCoursedef[1]->text(), QStringLiteral("01/02/2026"));
    EXPECT_EQ(w()->txtCoursedef[3]->text(), QStringLiteral("Twelve weeks on")) << "its first 15 characters";
    EXPECT_EQ(w()->txtCoursedef[5]->text(), QStringLiteral("150")) << "the cost per student as stored";
    EXPECT_EQ(w()->cmbCourseprovider->currentText(), QStringLiteral("Acme Training"));
    EXPECT_EQ(w()->Label36[0]->text(), QStringLiteral("225"));
    EXPECT_EQ(w()->Label36[1]->text(), QStringLiteral("1"));
    EXPECT_TRUE(w()->Command12->isVisible());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(w()->sStoredcoursedef[size_t(i)], w()->txtCoursedef[size_t(i)]->text());

    ui::FlexGrid* units = w()->vsfCourseunits;
    EXPECT_EQ(units->Rows(), 1 + 3 + 20);
    EXPECT_EQ(filled_rows(units), (QStringList{"100|1|Standard 100|2|3|School|12.50", "200|2|Standard 200|2|3||0.00",
                                               "300|1|Standard 300|2|3||1234567.00"}));
    EXPECT_FALSE(units->TextMatrix(1, 0).isEmpty()) << "the row's key in the hidden column";
    EXPECT_EQ(units->Row(), -1);
    EXPECT_EQ(units->Col(), -1);
    EXPECT_EQ(w()->vsfCourseother->Rows(), 1 + 2 + 20);
    EXPECT_EQ(filled_rows(w()->vsfCourseother), (QStringList{"First Aid|FIR01|", "Forklift|FOR01|45.00"}));

    EXPECT_EQ(ui::back_colour(w()->cmdSavecoursechanges), ui::kButtonFace);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Defaults] where [Description] = 'Costs changed'")), 0);

    // A course without standards or other assessments: the set-up grids.
    choose_course(QStringLiteral("animal care"));
    EXPECT_EQ(w()->vsfCourseunits->Rows(), 20);
    EXPECT_EQ(w()->vsfCourseother->Rows(), 20);
    EXPECT_TRUE(filled_rows(w()->vsfCourseunits, 0).isEmpty());

    // Typing one character marks the change and stores the setting.
    focus(w()->txtCoursedef[4]);
    type(QStringLiteral("s"));
    EXPECT_EQ(ui::back_colour(w()->cmdSavecoursechanges), ui::kLightRed);
    EXPECT_EQ(value(QStringLiteral("Select [Detail] from [Defaults] where [Description] = 'Costs changed'")),
              QStringLiteral("True"));

    // Another course asks once about the typing; let go, its mark goes with
    // it: the course now shown holds no edit.
    letting_typing_go([&] { choose_course(QStringLiteral("Barista")); });
    EXPECT_EQ(w()->txtCoursedef[4]->text(), QStringLiteral("Mondays"));
    EXPECT_EQ(ui::back_colour(w()->cmdSavecoursechanges), ui::kButtonFace);
    w()->cmdAddnewcourse->click();
    EXPECT_EQ(w()->lCourseid, -999);
    EXPECT_EQ(w()->cmbCourseprovider->currentText(), QStringLiteral("Select"));
    EXPECT_TRUE(w()->Label36[0]->text().isEmpty());
    EXPECT_EQ(w()->vsfCourseunits->Rows(), 20);
    EXPECT_EQ(QApplication::focusWidget(), w()->txtCoursedef[0]);
    EXPECT_EQ(w()->sStoredcoursedef[0], QStringLiteral("Barista")) << "clearing leaves the stored values";
    EXPECT_TRUE(messages().isEmpty());
}

// A course chosen while another program holds the year file and the wait is
// cancelled: told once, and the entry stays on
// the course shown, its grids and the list's row with it, so that a save
// afterwards stores that course as shown and nothing over the one chosen.
TEST_F(CourseWindow, ACourseThatCannotBeReadLeavesTheCourseShown)
{
    course_unit(barista, QStringLiteral("100"), QStringLiteral("1"), db::Currency::fromDouble(12.5),
                QStringLiteral("School"));
    course_other(barista, QStringLiteral("First Aid"), QStringLiteral("FIR01"), db::Value());
    course_unit(welding, QStringLiteral("999"), QStringLiteral("1"), db::Value());
    open_window();
    choose_course(QStringLiteral("Barista"));
    const auto entry = [this] {
        QStringList out;
        for (QLineEdit* t : w()->txtCoursedef)
            out << t->text();
        out << w()->cmbCourseprovider->currentText() << w()->Label36[0]->text()
            << filled_rows(w()->vsfCourseunits) << filled_rows(w()->vsfCourseother)
            << w()->vsfCurrentcourses->TextMatrix(w()->vsfCurrentcourses->Row(), 1);
        return out;
    };
    const QStringList before = entry();
    ASSERT_TRUE(before.contains(QStringLiteral("Barista")));
    const QString weldingRow = QStringLiteral("select * from Courses where ID = %1").arg(welding);
    const QString stored = sqlite3_reads(weldingRow);
    {
        testing_support::YearOutOfReach away(year_, testing_support::Gone::Held);
        ASSERT_TRUE(away.ready());
        choose_course(QStringLiteral("Welding"));
        away.told_once(w(), errors_);
        errors_.clear();
    }
    EXPECT_EQ(entry(), before);
    EXPECT_EQ(w()->lCourseid, barista);
    w()->cmdSavecoursechanges->click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(sqlite3_reads(weldingRow), stored);
    EXPECT_EQ(sqlite3_reads(QStringLiteral("select Course from Courses where ID = %1").arg(barista)),
              QStringLiteral("Barista"));
    choose_course(QStringLiteral("Welding"));
    EXPECT_EQ(w()->txtCoursedef[0]->text(), QStringLiteral("Welding"));
    EXPECT_EQ(filled_rows(w()->vsfCourseunits, 0).size(), 1);
}

// A provider chosen for the course while another program holds the year
// file: told once, and the box goes back to the provider whose code and
// location the labels show, so that a save afterwards stores the three
// together, never one provider's name with another's code. With the file
// back the same choice takes.
TEST_F(CourseWindow, AProviderThatCannotBeReadLeavesTheProviderShown)
{
    provider(QStringLiteral("Ara Institute"), 301, 3);
    open_window();
    choose_course(QStringLiteral("Barista"));
    const int ara = w()->cmbCourseprovider->findText(QStringLiteral("Ara Institute"));
    ASSERT_GE(ara, 0);
    ASSERT_EQ(provider_shown(), (QStringList{"Acme Training", "225", "1"}));
    {
        testing_support::YearOutOfReach away(year_, testing_support::Gone::Held);
        ASSERT_TRUE(away.ready());
        pick_provider(ara);
        away.told_once(w(), errors_);
        errors_.clear();
    }
    EXPECT_EQ(provider_shown(), (QStringList{"Acme Training", "225", "1"}));
    w()->cmdSavecoursechanges->click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(provider_stored(barista), QStringLiteral("Acme Training|225|1"));

    pick_provider(ara);
    EXPECT_EQ(provider_shown(), (QStringList{"Ara Institute", "301", "3"}));
    w()->cmdSavecoursechanges->click();
    EXPECT_EQ(provider_stored(barista), QStringLiteral("Ara Institute|301|3"));
}

// Two providers share a name; a course of the second shows its code and
// location, and the focus passing through the provider box (Tab, a click)
// chooses nothing: the course saved untouched keeps them. A choice of its
// own that cannot be read goes back to that same provider.
TEST_F(CourseWindow, TheProviderBoxPassedThroughKeepsACoursesProviderOfASharedName)
{
    const qint64 cafe = course(QStringLiteral("Cafe"), QStringLiteral("Acme Training"), QStringLiteral("226"));
    sql(QStringLiteral("Update [Courses] set [Location] = '2' where [ID] = ?"), {cafe});
    open_window();
    choose_course(QStringLiteral("Cafe"));
    const QStringList second{"Acme Training", "226", "2"};
    ASSERT_EQ(provider_shown(), second);
    focus(w()->cmbCourseprovider);
    focus(w()->txtCoursedef[0]);
    EXPECT_EQ(provider_shown(), second);
    EXPECT_EQ(w()->cmbCourseprovider->itemData(w()->cmbCourseprovider->currentIndex()).toLongLong(), acme226);
    w()->cmdSavecoursechanges->click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(provider_stored(cafe), QStringLiteral("Acme Training|226|2"));

    {
        testing_support::YearOutOfReach away(year_, testing_support::Gone::Held);
        ASSERT_TRUE(away.ready());
        pick_provider(w()->cmbCourseprovider->findText(QStringLiteral("St John's Training")));
        away.told_once(w(), errors_);
        errors_.clear();
    }
    focus(w()->cmbCourseprovider);
    focus(w()->txtCoursedef[0]);
    EXPECT_EQ(provider_shown(), second);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(CourseWindow, LeadingBlanksOfAStoredDurationAreNotShown)
{
    sql(QStringLiteral("Update [Courses] set [Duration] = '  8 weeks' where [ID] = ?"), {welding});
    open_window();
    choose_course(QStringLiteral("Welding"));
    EXPECT_EQ(w()->txtCoursedef[3]->text(), QStringLiteral("8 weeks"));
}

// A duration longer than the box's fifteen characters, or with blanks
// around it, is shown cut and trimmed, and saved, and carried to the
// students, as the file holds it while its box is left as shown; typed, it
// is cut and trimmed for the course and carried as typed.
TEST_F(CourseWindow, ADurationLeftAsShownIsSavedAndCarriedAsStored)
{
    const QString stored = QStringLiteral("  Twenty-one weeks, Mondays ");
    const QString kept = QStringLiteral("'  Twenty-one weeks, Mondays '");
    sql(QStringLiteral("Update [Courses] set [Duration] = ? where [ID] = ?"), {stored, barista});
    takes(student(QStringLiteral("Ngata")), barista);
    open_window();
    choose_course(QStringLiteral("Barista"));
    EXPECT_EQ(w()->txtCoursedef[3]->text(), QStringLiteral("Twenty-one we"));
    const QString course = QStringLiteral("select quote(Duration) from Courses where ID = %1").arg(barista);
    const QString students = QStringLiteral("select quote(Duration) from [Student courses] where [Course ID] = %1").arg(barista);
    w()->cmdSavecoursechanges->click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(sqlite3_reads(course), kept);

    QLineEdit* title = w()->txtCoursedef[0];
    title->setFocus();
    title->end(false);
    QTest::keyClicks(title, QStringLiteral(" 2"));
    ui::script::answer(ui::vbYes);
    w()->cmdSavecoursechanges->click();
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(sqlite3_reads(course), kept);
    EXPECT_EQ(sqlite3_reads(students), kept);

    QLineEdit* duration = w()->txtCoursedef[3];
    duration->setFocus();
    duration->selectAll();
    QTest::keyClicks(duration, QStringLiteral(" 6 weeks "));
    ui::script::answer(ui::vbYes);
    w()->cmdSavecoursechanges->click();
    EXPECT_EQ(sqlite3_reads(course), QStringLiteral("'6 weeks'"));
    EXPECT_EQ(sqlite3_reads(students), QStringLiteral("' 6 weeks '"));
}

TEST_F(CourseWindow, DateBoxesAreCheckedWhenLeft)
{
    struct Case {
        const char* typed;
        const char* left;
        bool message;
    };
    const Case cases[] = {
        {"3.4.2026", "03/04/2026", false},
        {"03/04/2026", "03/04/2026", false},
        {"", "", false},
        {"soon", "", true},
        {"31/02/2026", "", true},
    };
    open_window();
    for (int box : {1, 2}) {
        for (const Case& c : cases) {
            w()->txtCoursedef[size_t(box)]->clear();
            focus(w()->txtCoursedef[size_t(box)]);
            type(QString::fromLatin1(c.typed));
            if (c.message)
                ui::script::answer(ui::vbOK);
            focus(w()->txtCoursedef[4]);
            EXPECT_EQ(w()->txtCoursedef[size_t(box)]->text(), QString::fromLatin1(c.left)) << c.typed;
            EXPECT_EQ(messages(), c.message ? QStringList{"Invalid date format - please use dd/mm/yyyy"} : QStringList{})
                << c.typed;
        }
    }
    // The other boxes take any text.
    focus(w()->txtCoursedef[3]);
    type(QStringLiteral("soon"));
    focus(w()->txtCoursedef[4]);
    EXPECT_EQ(w()->txtCoursedef[3]->text(), QStringLiteral("soon"));
    EXPECT_TRUE(messages().isEmpty());
}

// The cost per student takes an amount as every amount box does, shown in
// its stored form when the box is left; any other text is refused with a
// message, the box given back what it held, and a save refuses it too:
// neither the course nor its students get it.
TEST_F(CourseWindow, ACostTypedIsAnAmountOrRefused)
{
    takes(student(QStringLiteral("Ngata")), barista);
    struct Case {
        const char* typed;
        const char* left;   // nullptr: refused
    };
    const Case cases[] = {
        {"1,000.50", "1000.50"}, {"  25 ", "25.00"}, {"$20", "20.00"}, {"-5", "-5.00"}, {"$-5", "-5.00"},
        {"1.005", "1.01"},       {"", ""},           {"ninety", nullptr}, {"12abc", nullptr}, {"1e3", nullptr},
        {"about 20", nullptr},   {"1,00", nullptr},
    };
    open_window();
    choose_course(QStringLiteral("Barista"));
    QLineEdit* cost = w()->txtCoursedef[5];
    const QString stored = QStringLiteral("select [Course cost] from Courses where ID = %1").arg(barista);
    const QString carried = QStringLiteral("select [Course cost] from [Student courses] where [Course ID] = %1").arg(barista);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString before = cost->text();
        focus(cost);
        cost->selectAll();
        QTest::keyClick(cost, Qt::Key_Delete);
        type(QString::fromLatin1(c.typed));
        if (!c.left)
            ui::script::answer(ui::vbOK);
        focus(w()->txtCoursedef[4]);
        EXPECT_EQ(messages(), c.left ? QStringList{} : QStringList{QStringLiteral("Invalid cost - please re-enter")});
        EXPECT_EQ(cost->text(), c.left ? QString::fromLatin1(c.left) : before);
    }

    // Saved and carried as shown.
    focus(cost);
    cost->selectAll();
    type(QStringLiteral("$1,200"));
    focus(w()->txtCoursedef[4]);
    ui::script::answer(ui::vbYes);
    w()->cmdSavecoursechanges->click();
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(sqlite3_reads(stored), QStringLiteral("1200.00"));
    EXPECT_EQ(sqlite3_reads(carried), QStringLiteral("1200.00"));

    // Put in the box without its being left, then saved: refused, the text
    // kept for the user to put right, nothing stored.
    cost->setText(QStringLiteral("ninety"));
    ui::script::answer(ui::vbOK);
    w()->cmdSavecoursechanges->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Invalid cost - please re-enter")});
    EXPECT_EQ(cost->text(), QStringLiteral("ninety"));
    EXPECT_EQ(sqlite3_reads(stored), QStringLiteral("1200.00"));
    EXPECT_EQ(sqlite3_reads(carried), QStringLiteral("1200.00"));
    EXPECT_EQ(ui::back_colour(w()->cmdSavecoursechanges), ui::kLightRed) << "the edit is still unsaved";
}

// A stored date that is no date (or not in the shown form), its box
// clicked into and out of with nothing typed: no message, the text kept,
// and the course saved with it as stored.
TEST_F(CourseWindow, DateBoxesEnteredAndLeftKeepTheirStoredText)
{
    sql(QStringLiteral("Update [Courses] set [Start date] = '31/02/2026', [End date] = '3.4.2026' where [ID] = ?"),
        {welding});
    open_window();
    choose_course(QStringLiteral("Welding"));
    for (int box : {1, 2}) {
        focus(w()->txtCoursedef[size_t(box)]);
        focus(w()->txtCoursedef[4]);
    }
    EXPECT_EQ(w()->txtCoursedef[1]->text(), QStringLiteral("31/02/2026"));
    EXPECT_EQ(w()->txtCoursedef[2]->text(), QStringLiteral("3.4.2026"));
    EXPECT_TRUE(messages().isEmpty());
    w()->cmdSavecoursechanges->click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(sqlite3_reads(QStringLiteral("select [Start date], [End date] from Courses where ID = %1").arg(welding)),
              QStringLiteral("31/02/2026|3.4.2026"));
}

TEST_F(CourseWindow, ADateEditedWhileTheFileIsHeldIsToldOnce)
{
    open_window();
    choose_course(QStringLiteral("Barista"));
    for (int box : {1, 2}) {
        QLineEdit* date = w()->txtCoursedef[size_t(box)];
        focus(date);
        {
            testing_support::YearOutOfReach away(year_, testing_support::Gone::Held);
            ASSERT_TRUE(away.ready());
            // Pasted over the date, then the box left: the date is put in
            // its shown form.
            date->selectAll();
            date->insert(QStringLiteral("3.4.2026"));
            focus(w()->txtCoursedef[4]);
            // The mark the file did not take is not tried again before the
            // course is saved.
            if (box == 1)
                away.told_once(w(), errors_);
            else
                away.told_nothing();
            errors_.clear();
        }
        EXPECT_EQ(date->text(), QStringLiteral("03/04/2026"));
    }
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Defaults] where [Description] = 'Costs changed'")), 0);
}

// Typing into a course's box while the file is held is told once, not at
// every key; the mark the file did not take is written with the course.
TEST_F(CourseWindow, TypingWhileTheFileIsHeldIsToldOnceAndTheSaveStoresTheMark)
{
    QLineEdit* note = note_typed_while_held();
    const QString mark = QStringLiteral("select [Detail] from [Defaults] where [Description] = 'Costs changed'");
    EXPECT_EQ(sqlite3_reads(mark), QString());
    note->insert(QStringLiteral("!"));
    EXPECT_TRUE(errors_.isEmpty());
    ui::script::answer(ui::vbNo);   // the change not carried to her students
    w()->cmdSavecoursechanges->click();
    EXPECT_EQ(messages().size(), 1) << messages().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(sqlite3_reads(mark), QStringLiteral("True"));
    EXPECT_EQ(sqlite3_reads(QStringLiteral("select [Times note] from Courses where ID = %1").arg(barista)),
              note->text().trimmed());
    EXPECT_TRUE(note->text().endsWith(QStringLiteral(" or so!")));
}

// The course saved with the costs' mark its typing owes (typed while the
// file was held) is one write: the mark (its first write) or the course's
// row (its last) refused leaves neither stored, is told once and keeps the
// edit unsaved, the mark still owed; the save after stores both.
TEST_F(CourseWindow, ACourseSavedWithItsCostsMarkIsStoredWholeOrNotAtAll)
{
    struct Case {
        const char* what;
        const char* refused;
    };
    const Case cases[] = {
        {"the costs' mark, the first write", "before insert on [Defaults]"},
        {"the course's row, the last write", "before update on [Courses]"},
    };
    const QString mark = QStringLiteral("select [Detail] from [Defaults] where [Description] = 'Costs changed'");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sql(QStringLiteral("Delete from [Defaults] where [Description] = 'Costs changed'"));
        note_typed_while_held();
        const QString before = testing_support::sqlite3_dump(year_);
        sql(testing_support::refusing_trigger(QString::fromLatin1(c.refused)));
        ui::script::answer(ui::vbOK);   // the error report
        w()->cmdSavecoursechanges->click();
        EXPECT_EQ(messages().size(), 1) << "told once";
        EXPECT_EQ(errors_.size(), 1);
        errors_.clear();
        sql(QStringLiteral("Drop trigger refuse"));
        EXPECT_EQ(testing_support::sqlite3_dump(year_), before) << "nothing half-written";
        EXPECT_EQ(ui::back_colour(w()->cmdSavecoursechanges), ui::kLightRed);

        ui::script::answer(ui::vbNo);   // the change not carried to her students
        w()->cmdSavecoursechanges->click();
        EXPECT_EQ(messages().size(), 1) << messages().join(QStringLiteral(" / ")).toStdString();
        EXPECT_TRUE(errors_.isEmpty());
        EXPECT_EQ(sqlite3_reads(mark), QStringLiteral("True"));
        EXPECT_EQ(sqlite3_reads(QStringLiteral("select [Times note] from Courses where ID = %1").arg(barista)),
                  QStringLiteral("Mondays or so"));
        EXPECT_EQ(ui::back_colour(w()->cmdSavecoursechanges), ui::kButtonFace);
        sql(QStringLiteral("Update [Courses] set [Times note] = 'Mondays' where ID = ?"), {barista});
    }
}

TEST_F(CourseWindow, TheArrowsAndEnterWalkTheSixBoxes)
{
    struct Step {
        int from;
        Qt::Key key;
        int to;
    };
    const Step steps[] = {
        {0, Qt::Key_Down, 1}, {1, Qt::Key_Return, 2}, {2, Qt::Key_Enter, 3}, {4, Qt::Key_Up, 3},
        {1, Qt::Key_Up, 0},   {0, Qt::Key_Up, 0},     {5, Qt::Key_Down, 5},  {5, Qt::Key_Return, 5},
    };
    open_window();
    for (const Step& s : steps) {
        focus(w()->txtCoursedef[size_t(s.from)]);
        key(s.key);
        EXPECT_EQ(QApplication::focusWidget(), w()->txtCoursedef[size_t(s.to)]) << s.from << " key " << s.key;
    }
    // Enter types nothing and presses no button.
    EXPECT_TRUE(w()->txtCoursedef[5]->text().isEmpty());
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_FALSE(w()->unloaded());
}

// ================================================================ saving

TEST_F(CourseWindow, SavingChecksTitleDatesAndProviderInThatOrder)
{
    struct Case {
        const char* title;
        const char* start;
        const char* end;
        const char* provider;
        const char* message;
    };
    const Case cases[] = {
        {"", "", "", "", "No course title specified"},
        {"Cooking", "", "30/06/2026", "Select", "Specify both start and end dates"},
        {"Cooking", "01/02/2026", "", "Acme Training", "Specify both start and end dates"},
        {"Cooking", "01/02/2026", "30/06/2026", "Select", "No provider specified"},
        {"Cooking", "01/02/2026", "30/06/2026", "", "No provider specified"},
    };
    open_window();
    const QString before = courses_column(QStringLiteral("Course"));
    for (const Case& c : cases) {
        letting_typing_go([&] { w()->cmdAddnewcourse->click(); });
        fill_entry(QString::fromLatin1(c.title), QString::fromLatin1(c.start), QString::fromLatin1(c.end),
                   QString::fromLatin1(c.provider));
        ui::script::answer(ui::vbOK);
        w()->cmdSavecoursechanges->click();
        EXPECT_EQ(messages(), QStringList{QString::fromLatin1(c.message)}) << c.title << c.start << c.provider;
        EXPECT_EQ(w()->lCourseid, -999);
    }
    EXPECT_EQ(courses_column(QStringLiteral("Course")), before);
    EXPECT_EQ(ui::back_colour(w()->cmdSavecoursechanges), ui::kLightRed) << "the typed change is still unsaved";
}

TEST_F(CourseWindow, ATitleTakenWhateverItsLettersIsRefused)
{
    const QString duplicate = QStringLiteral("You already have a course of this title defined.") + kReturn +
                              QStringLiteral("If you wish to alter this course's details then please select the "
                                             "course in question before making changes");
    open_window();
    for (const QString& title : {QStringLiteral("BARISTA"), QStringLiteral("M\u0100ORI PERFORMING ARTS"),
                                 QStringLiteral("m\u0101ori performing arts")}) {
        letting_typing_go([&] { w()->cmdAddnewcourse->click(); });
        fill_entry(title, QStringLiteral("01/02/2026"), QStringLiteral("30/06/2026"), QStringLiteral("Acme Training"));
        ui::script::answer(ui::vbOK);
        w()->cmdSavecoursechanges->click();
        EXPECT_EQ(messages(), QStringList{duplicate}) << title.toStdString();
        EXPECT_EQ(w()->lCourseid, -999);
    }
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Courses]")), 4);

    // A course saved again under its own title is no duplicate of itself.
    letting_typing_go([&] { choose_course(QStringLiteral("Barista")); });
    w()->cmdSavecoursechanges->click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(ui::back_colour(w()->cmdSavecoursechanges), ui::kButtonFace);
}

TEST_F(CourseWindow, ANewCourseIsStoredOnceHoweverOftenSaveIsPressed)
{
    open_window();
    w()->cmdAddnewcourse->click();
    focus(w()->txtCoursedef[0]);
    type(QStringLiteral("St John's First Aid"));
    w()->txtCoursedef[1]->setText(QStringLiteral("01/03/2026"));
    w()->txtCoursedef[2]->setText(QStringLiteral("31/03/2026"));
    w()->txtCoursedef[3]->setText(QStringLiteral("  2 days  "));
    pick_provider(2);
    EXPECT_EQ(w()->Label36[0]->text(), QStringLiteral("225"));
    EXPECT_EQ(w()->Label36[1]->text(), QStringLiteral("1"));

    // A new course asks the carry question too; no student takes it.
    ui::script::answer(ui::vbYes);
    w()->cmdSavecoursechanges->click();
    EXPECT_EQ(messages().size(), 1);
    const qint64 key = w()->lCourseid;
    EXPECT_GT(key, maori);
    EXPECT_EQ(ui::back_colour(w()->cmdSavecoursechanges), ui::kButtonFace);
    ui::FlexGrid* list = w()->vsfCurrentcourses;
    ASSERT_GE(list->Row(), 0);
    EXPECT_EQ(list->TextMatrix(list->Row(), 1), QStringLiteral("St John's First Aid"));
    EXPECT_EQ(w()->txtCoursedef[3]->text(), QStringLiteral("  2 days  ")) << "the boxes keep what they show";

    // The second press edits the same row and asks nothing.
    w()->cmdSavecoursechanges->click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(w()->lCourseid, key);
    EXPECT_EQ(sqlite3_reads(QStringLiteral("select Course, Duration, Provider, Code, Location from Courses "
                                           "where Course like 'St John%'")),
              QStringLiteral("St John's First Aid|2 days|St John's Training|225|1"));
}

TEST_F(CourseWindow, YesCarriesTheChangedValuesToThatCoursesStudentsOnly)
{
    const qint64 s1 = takes(student(QStringLiteral("Ngata")), barista);
    const qint64 s2 = takes(student(QStringLiteral("Parata")), barista);
    const qint64 s3 = takes(student(QStringLiteral("Tane")), barista);
    const qint64 other = takes(student(QStringLiteral("Walker")), welding);
    open_window();
    choose_course(QStringLiteral("Barista"));

    // Saving unchanged values asks nothing.
    w()->cmdSavecoursechanges->click();
    EXPECT_TRUE(messages().isEmpty());

    // No, Escape or the close box: the course is saved, the students keep
    // their copies.
    const struct {
        int answer;
        const char* title;
    } notCarried[] = {{ui::vbNo, "Barista Level 0"},
                      {ui::script::kEscape, "Barista Level 1"},
                      {ui::script::kCloseBox, "Barista Level 2"}};
    for (const auto& c : notCarried) {
        SCOPED_TRACE(c.title);
        w()->txtCoursedef[0]->setText(QString::fromLatin1(c.title));
        ui::script::answer(c.answer);
        w()->cmdSavecoursechanges->click();
        EXPECT_EQ(messages(), QStringList{QStringLiteral("You have made one or more changes to this course.") + kReturn +
                                          QStringLiteral("Do you wish to apply these to all students already taking "
                                                         "this course?")});
        EXPECT_EQ(ui::script::pending(), 0);
        EXPECT_EQ(sqlite3_reads(QStringLiteral("select distinct [Start date] || [Course cost] from [Student courses]")),
                  QStringLiteral("old startold cost"));
        EXPECT_EQ(sqlite3_reads(QStringLiteral("select Course from Courses where ID = %1").arg(barista)),
                  QString::fromLatin1(c.title));
    }

    // Yes after a change of the duration alone: all five columns, the
    // duration with its blanks.
    w()->txtCoursedef[3]->setText(QStringLiteral(" 6 weeks "));
    w()->txtCoursedef[5]->setText(QStringLiteral("90"));
    ui::script::answer(ui::vbYes);
    w()->cmdSavecoursechanges->click();
    EXPECT_EQ(messages().size(), 1);
    const QString q = QStringLiteral("select ID, [Start date], [End date], Duration, [Times note], [Course cost] "
                                     "from [Student courses] order by ID");
    const QString carried = QStringLiteral("|01/02/2026|30/06/2026| 6 weeks |Mondays|90");
    EXPECT_EQ(sqlite3_reads(q), QString::number(s1) + carried + QStringLiteral(" / ") + QString::number(s2) + carried +
                                    QStringLiteral(" / ") + QString::number(s3) + carried + QStringLiteral(" / ") +
                                    QString::number(other) +
                                    QStringLiteral("|old start|old end|old duration|old times|old cost"));
    EXPECT_EQ(sqlite3_reads(QStringLiteral("select Course, Duration, [Course cost] from Courses where ID = %1").arg(barista)),
              QStringLiteral("Barista Level 2|6 weeks|90"));
}

// A cost left as its box shows it is saved, and carried to the students, as
// the file holds it; only a cost typed replaces it.
TEST_F(CourseWindow, ACostLeftAsShownIsSavedAndCarriedAsStored)
{
    const struct {
        qint64 course;
        const char* title;
        const char* cost;
    } cases[] = {{barista, "Barista", "2.675"}, {welding, "Welding", "1e3"}, {animals, "animal care", "20c"}};
    for (const auto& c : cases) {
        sql(QStringLiteral("Update [Courses] set [Course cost] = ? where [ID] = ?"), {QString::fromLatin1(c.cost), c.course});
        takes(student(QString::fromLatin1(c.title)), c.course);
    }
    open_window();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cost);
        const QString cost = QString::fromLatin1(c.cost);
        choose_course(QString::fromLatin1(c.title));
        EXPECT_EQ(w()->txtCoursedef[5]->text(), cost) << "the cost shows as stored";
        QLineEdit* title = w()->txtCoursedef[0];
        title->setFocus();
        title->end(false);
        QTest::keyClicks(title, QStringLiteral(" 2"));
        ui::script::answer(ui::vbYes);
        w()->cmdSavecoursechanges->click();
        EXPECT_EQ(messages().size(), 1);
        // Saved again as it stands: still the stored cost.
        w()->cmdSavecoursechanges->click();
        EXPECT_EQ(sqlite3_reads(QStringLiteral("select Course, [Course cost] from Courses where ID = %1").arg(c.course)),
                  QString::fromLatin1(c.title) + QStringLiteral(" 2|") + cost);
        EXPECT_EQ(sqlite3_reads(QStringLiteral("select [Course cost] from [Student courses] where [Course ID] = %1")
                                    .arg(c.course)),
                  cost);
    }
}

TEST_F(CourseWindow, AWriteLockLeavesCoursesAndStudentsUnchanged)
{
    takes(student(QStringLiteral("Ngata")), barista);
    open_window();
    const QString courses = sqlite3_reads(QStringLiteral("select * from Courses order by ID"));
    const QString students = sqlite3_reads(QStringLiteral("select * from [Student courses] order by ID"));

    choose_course(QStringLiteral("Barista"));
    w()->txtCoursedef[0]->setText(QStringLiteral("Barista Level 2"));
    {
        auto other = lock_year();
        ui::script::answer(ui::vbOK);
        w()->cmdSavecoursechanges->click();
        expect_error_report();
    }
    EXPECT_EQ(ui::back_colour(w()->cmdSavecoursechanges), ui::kLightRed);
    EXPECT_EQ(w()->sStoredcoursedef[0], QStringLiteral("Barista"));

    // A new course whose first save failed stays new: the next press adds
    // one row.
    letting_typing_go([&] { w()->cmdAddnewcourse->click(); });
    fill_entry(QStringLiteral("Cooking"), QStringLiteral("01/02/2026"), QStringLiteral("30/06/2026"),
               QStringLiteral("Acme Training"));
    {
        auto other = lock_year();
        ui::script::answer(ui::vbOK);
        w()->cmdSavecoursechanges->click();
        expect_error_report();
    }
    EXPECT_EQ(w()->lCourseid, -999);
    EXPECT_EQ(sqlite3_reads(QStringLiteral("select * from Courses order by ID")), courses);
    EXPECT_EQ(sqlite3_reads(QStringLiteral("select * from [Student courses] order by ID")), students);

    ui::script::answer(ui::vbNo);
    w()->cmdSavecoursechanges->click();
    messages();
    w()->cmdSavecoursechanges->click();
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Courses] where [Course] = 'Cooking'")), 1);
}

// A save that cannot reach the year file, missing or held, keeps what is
// unsaved on show: the light red Save button and the boxes as typed, a new
// course still new; a later save, the file back, stores it once.
TEST_F(CourseWindow, AFailedSaveKeepsItsMarkAndALaterSaveStoresTheEdit)
{
    open_window();
    struct Case {
        const char* what;
        std::function<void()> edit;
        QString title;
    };
    const Case cases[] = {
        {"an edited course",
         [&] {
             choose_course(QStringLiteral("Barista"));
             w()->txtCoursedef[0]->setText(QStringLiteral("Barista Level 2"));
         },
         QStringLiteral("Barista Level 2")},
        {"a new course",
         [&] {
             w()->cmdAddnewcourse->click();
             fill_entry(QStringLiteral("Cooking"), QStringLiteral("01/02/2026"), QStringLiteral("30/06/2026"),
                        QStringLiteral("Acme Training"));
         },
         QStringLiteral("Cooking")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.edit();
        ASSERT_EQ(ui::back_colour(w()->cmdSavecoursechanges), ui::kLightRed);
        const std::int64_t key = w()->lCourseid;
        for (const testing_support::Gone gone : {testing_support::Gone::Held, testing_support::Gone::Missing}) {
            SCOPED_TRACE(testing_support::gone_name(gone));
            const QString before = testing_support::sqlite3_dump(year_);
            {
                testing_support::YearOutOfReach away(year_, gone);
                ASSERT_TRUE(away.ready());
                w()->cmdSavecoursechanges->click();
                away.told_once(w(), errors_);
                errors_.clear();
            }
            EXPECT_EQ(testing_support::sqlite3_dump(year_), before);
            EXPECT_EQ(ui::back_colour(w()->cmdSavecoursechanges), ui::kLightRed) << "the edit is still unsaved";
            EXPECT_EQ(w()->txtCoursedef[0]->text(), c.title);
            EXPECT_EQ(w()->lCourseid, key);
        }
        ui::script::answer(ui::vbNo);   // not carried to the students
        w()->cmdSavecoursechanges->click();
        messages();
        EXPECT_EQ(ui::back_colour(w()->cmdSavecoursechanges), ui::kButtonFace);
        EXPECT_EQ(count(QStringLiteral("Select count(*) from [Courses] where [Course] = ?"), {c.title}), 1);
        EXPECT_EQ(list_column(w()->vsfCurrentcourses, 1).count(c.title), 1) << "the list shows it";
    }
}

// Typing not saved is offered before another course takes its place: Yes
// stores it and shows the course clicked, No lets it go, and Escape, or a
// save that refuses, keeps the course shown with what was typed and the
// list on it.
TEST_F(CourseWindow, TypingNotSavedIsOfferedBeforeAnotherCourseIsShown)
{
    struct Case {
        const char* name;
        bool titleEmptied;   // the save refuses: no title
        std::vector<int> answers;
        QStringList asked;
        bool moves;          // Welding shown afterwards
        const char* stored;  // Barista's times note in the file
    };
    const QString question = QStringLiteral("Save changes to the course?");
    const Case cases[] = {
        {"no", false, {ui::vbNo}, {question}, true, "Mondays"},
        {"escape", false, {ui::script::kEscape}, {question}, false, "Mondays"},
        {"yes, the save refused", true, {ui::vbYes, ui::vbOK}, {question, QStringLiteral("No course title specified")},
         false, "Mondays"},
        {"yes", false, {ui::vbYes, ui::vbNo}, {question, QStringLiteral("You have made one or more changes to this course.") + kReturn +
                                                          QStringLiteral("Do you wish to apply these to all students already taking this course?")},
         true, "Mondays or so"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open_window();
        choose_course(QStringLiteral("Barista"));
        focus(w()->txtCoursedef[4]);
        w()->txtCoursedef[4]->end(false);
        type(QStringLiteral(" or so"));
        if (c.titleEmptied)
            w()->txtCoursedef[0]->clear();
        for (const int a : c.answers)
            ui::script::answer(a);
        choose_course(QStringLiteral("Welding"));
        EXPECT_EQ(messages(), c.asked);
        const qint64 shown = c.moves ? welding : barista;
        EXPECT_EQ(w()->lCourseid, shown);
        ui::FlexGrid* list = w()->vsfCurrentcourses;
        ASSERT_GE(list->Row(), 0);
        EXPECT_EQ(list->TextMatrix(list->Row(), 0).toLongLong(), shown) << "the list on the course shown";
        EXPECT_EQ(w()->txtCoursedef[4]->text(), c.moves ? QStringLiteral("Mondays") : QStringLiteral("Mondays or so"));
        EXPECT_EQ(sqlite3_reads(QStringLiteral("select [Times note] from Courses where ID = %1").arg(barista)),
                  QString::fromLatin1(c.stored));
    }
}

// The course's provider, picked from the list or typed, is an edit of the
// course as typing in its boxes is: marked, and offered before another
// course takes its place. The provider shown picked again is no edit.
TEST_F(CourseWindow, AProviderPickedOrTypedIsOfferedBeforeAnotherCourseIsShown)
{
    const QString question = QStringLiteral("Save changes to the course?");
    const struct {
        const char* name;
        std::function<void()> edit;
        int answer;          // 0: no question comes
        bool marked;
        const char* stored;  // Barista's provider in the file afterwards
    } cases[] = {
        {"another picked, no",
         [&] { pick_provider(w()->cmbCourseprovider->findText(QStringLiteral("St John's Training"))); }, ui::vbNo,
         true, "Acme Training|225|1"},
        {"another picked, yes",
         [&] { pick_provider(w()->cmbCourseprovider->findText(QStringLiteral("St John's Training"))); }, ui::vbYes,
         true, "St John's Training|225|1"},
        {"a name typed, yes",
         [&] {
             focus(w()->cmbCourseprovider);
             w()->cmbCourseprovider->lineEdit()->end(false);
             type(QStringLiteral(" Ltd"));
         },
         ui::vbYes, true, "Acme Training Ltd|225|1"},
        {"the one shown picked again", [&] { pick_provider(w()->cmbCourseprovider->currentIndex()); }, 0, false,
         "Acme Training|225|1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql(QStringLiteral("Update [Courses] set [Provider] = 'Acme Training', [Code] = '225', [Location] = '1' "
                           "where [ID] = ?"),
            {barista});
        open_window();
        choose_course(QStringLiteral("Barista"));
        ASSERT_EQ(provider_shown(), (QStringList{"Acme Training", "225", "1"}));
        c.edit();
        EXPECT_EQ(ui::back_colour(w()->cmdSavecoursechanges) == ui::kLightRed, c.marked);
        if (c.answer)
            ui::script::answer(c.answer);
        choose_course(QStringLiteral("Welding"));
        EXPECT_EQ(messages(), c.answer ? QStringList{question} : QStringList{});
        EXPECT_EQ(w()->lCourseid, welding);
        EXPECT_EQ(ui::back_colour(w()->cmdSavecoursechanges), ui::kButtonFace);
        EXPECT_EQ(provider_stored(barista), QString::fromLatin1(c.stored));
        choose_course(QStringLiteral("Barista"));
        EXPECT_EQ(provider_shown().join(u'|'), QString::fromLatin1(c.stored)) << "shown as stored";
    }
}

TEST_F(CourseWindow, ACarryThatFailsPartWayChangesNoStudent)
{
    takes(student(QStringLiteral("Ngata")), barista);
    takes(student(QStringLiteral("Parata")), barista);
    // The fifth statement of the carry is refused.
    sql(QStringLiteral("Create trigger refuse_cost before update of [Course cost] on [Student courses] "
                       "begin select raise(abort, 'refused'); end"));
    open_window();
    choose_course(QStringLiteral("Barista"));
    w()->txtCoursedef[1]->setText(QStringLiteral("02/02/2026"));
    ui::script::answer(ui::vbYes);
    ui::script::answer(ui::vbOK);
    w()->cmdSavecoursechanges->click();
    EXPECT_EQ(messages().size(), 2);
    EXPECT_EQ(errors_.size(), 1);
    errors_.clear();
    EXPECT_EQ(sqlite3_reads(QStringLiteral("select distinct [Start date] from [Student courses]")),
              QStringLiteral("old start"));
    EXPECT_EQ(value(QStringLiteral("Select [Start date] from [Courses] where [ID] = ?"), {barista}),
              QStringLiteral("02/02/2026"))
        << "the course's own row is stored";
    EXPECT_EQ(ui::back_colour(w()->cmdSavecoursechanges), ui::kLightRed);
}

// Each save of the window that writes several students' rows is one write:
// its first write or its last refused stores none of them, is told once and
// gives no word of success; the same act with the file taking it stores the
// whole. The course's own row is a save of its own, stored before the
// question whether its changes go to the students.
TEST_F(CourseWindow, EachSaveOfSeveralStudentsRowsIsStoredWholeOrNotAtAll)
{
    const qint64 kid = student(QStringLiteral("Ngata"));
    takes(kid, barista);
    takes(student(QStringLiteral("Parata")), barista);
    course_unit(barista, QStringLiteral("100"), QStringLiteral("1"), db::Value());
    course_unit(barista, QStringLiteral("200"), QStringLiteral("3"), db::Value());
    open_window(std::int64_t(kid));
    choose_course(QStringLiteral("Barista"));
    const struct {
        const char* what;
        std::function<void()> act;
        const char* first;   // the trigger that refuses its first write
        const char* last;    // and its last
        const char* asks;    // a question answered Yes before it writes
        const char* rows;    // the students' rows it writes, and what they hold after
        const char* holds;
    } cases[] = {
        {"the course's changes carried to its students",
         [&] {
             w()->txtCoursedef[1]->setText(QStringLiteral("02/02/2026"));
             w()->cmdSavecoursechanges->click();
         },
         "before update of [Start date] on [Student courses]", "before update of [Course cost] on [Student courses]",
         "Do you wish to apply these", "select [Start date] from [Student courses] order by ID",
         "02/02/2026 / 02/02/2026"},
        {"the course's standards attached to the student", [&] { w()->Command12->click(); },
         "before insert on [Student course units] when new.[Unit] = '100'",
         "before insert on [Student course units] when new.[Unit] = '200'", nullptr,
         "select Unit from [Student course units] order by Unit", "100 / 200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString rows = QString::fromLatin1(c.rows);
        for (const char* refused : {c.first, c.last}) {
            SCOPED_TRACE(refused);
            const QString before = sqlite3_reads(rows);
            sql(testing_support::refusing_trigger(QLatin1String(refused)));
            if (c.asks)
                ui::script::answer(ui::vbYes);
            ui::script::answer(ui::vbOK);   // the error's report
            c.act();
            sql(QStringLiteral("Drop trigger refuse"));
            EXPECT_EQ(sqlite3_reads(rows), before) << "no student's row half-written";
            const QStringList shown = messages();
            EXPECT_EQ(shown.size(), c.asks ? 2 : 1) << shown.join(QStringLiteral(" / ")).toStdString();
            if (c.asks)
                EXPECT_TRUE(shown.value(0).contains(QLatin1String(c.asks)));
            EXPECT_EQ(errors_.size(), 1) << "told once";
            errors_.clear();
        }
        if (c.asks)
            ui::script::answer(ui::vbYes);
        else
            ui::script::answer(ui::vbOK);   // "All done."
        c.act();
        EXPECT_EQ(messages().size(), 1);
        EXPECT_TRUE(errors_.isEmpty());
        EXPECT_EQ(sqlite3_reads(rows), QString::fromLatin1(c.holds));
    }
}

TEST_F(CourseWindow, ATextTooLongForItsColumnIsReportedAndNotStored)
{
    open_window();
    w()->cmdAddnewcourse->click();
    fill_entry(QStringLiteral("Cooking"), QStringLiteral("01/02/2026"), QStringLiteral("30/06/2026"),
               QString(50, QLatin1Char('x')));
    // The combo takes what its column holds; a longer stored text cannot come
    // from typing. A longer code label reaches the column's limit instead.
    w()->Label36[0]->setText(QString(11, QLatin1Char('9')));
    ui::script::answer(ui::vbOK);
    w()->cmdSavecoursechanges->click();
    expect_error_report();
    EXPECT_EQ(w()->lCourseid, -999);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Courses] where [Course] = 'Cooking'")), 0);
}

// ================================================================ deleting

TEST_F(CourseWindow, DeletingAsksWithTheNumberOfStudentsAndLeavesTheStandards)
{
    // Barista: 3 students; Welding: 1; animal care: none.
    for (const char* n : {"Ngata", "Parata", "Tane"})
        takes(student(QString::fromLatin1(n)), barista);
    const qint64 walker = student(QStringLiteral("Walker"));
    takes(walker, welding);
    course_unit(welding, QStringLiteral("100"), QStringLiteral("1"), db::Value());
    course_other(welding, QStringLiteral("First Aid"), QStringLiteral("FIR01"), db::Value());
    insert(QStringLiteral("Insert into [Student course units] ([Student ID], [Course ID], [Unit], [Version], [Result]) "
                          "values (?, ?, '100', '1', 'A')"),
           {walker, welding});
    insert(QStringLiteral("Insert into [Student course others] ([Student ID], [Course ID], [Certificate]) "
                          "values (?, ?, 'First Aid')"),
           {walker, welding});

    const auto taken = [](int n) {
        return QStringLiteral("This course is currently taken by ") + QString::number(n) +
               QStringLiteral(" students.") + kReturn +
               QStringLiteral("Are you sure that you wish to delete this copurse definition?") + kReturn +
               QStringLiteral("Students taking the course will have it removed from their record");
    };
    const QString sure = QStringLiteral("Are you sure that you wish to delete this copurse definition?");
    struct Case {
        const char* course;
        std::vector<int> answers;
        QStringList asked;
        bool deleted;
    };
    using ui::script::kCloseBox;
    using ui::script::kEscape;
    const Case cases[] = {
        {"Barista", {ui::vbNo}, {taken(3)}, false},
        {"Barista", {kEscape}, {taken(3)}, false},
        {"Barista", {kCloseBox}, {taken(3)}, false},
        {"Welding", {ui::vbYes, ui::vbNo}, {taken(1), sure}, false},
        {"Welding", {ui::vbYes, kEscape}, {taken(1), sure}, false},
        {"Welding", {ui::vbYes, kCloseBox}, {taken(1), sure}, false},
        {"Welding", {ui::vbYes, ui::vbYes}, {taken(1), sure}, true},
        {"animal care", {ui::vbNo}, {sure}, false},
        {"animal care", {kEscape}, {sure}, false},
        {"animal care", {kCloseBox}, {sure}, false},
        {"animal care", {ui::vbYes}, {sure}, true},
    };
    open_window();
    for (const Case& c : cases) {
        const QString title = QString::fromLatin1(c.course);
        choose_course(title);
        const qint64 id = w()->lCourseid;
        for (int a : c.answers)
            ui::script::answer(a);
        w()->cmdDeletethiscourse->click();
        EXPECT_EQ(messages(), c.asked) << c.course;
        EXPECT_EQ(count(QStringLiteral("Select count(*) from [Courses] where [ID] = ?"), {id}), c.deleted ? 0 : 1)
            << c.course;
        EXPECT_EQ(list_column(w()->vsfCurrentcourses, 1).contains(title), !c.deleted);
        EXPECT_EQ(w()->lCourseid, c.deleted ? -999 : id);
    }
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Student courses] where [Course ID] = ?"), {welding}), 0);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Student courses] where [Course ID] = ?"), {barista}), 3);
    // What the deleted course leaves behind.
    for (const char* table : {"Course units", "Course others", "Student course units", "Student course others"})
        EXPECT_EQ(count(QStringLiteral("Select count(*) from [%1] where [Course ID] = ?").arg(QString::fromLatin1(table)),
                        {welding}),
                  1)
            << table;
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Audit Trail]")), 0);
    EXPECT_TRUE(w()->txtCoursedef[0]->text().isEmpty());

    // Nothing chosen.
    ui::script::answer(ui::vbOK);
    w()->cmdDeletethiscourse->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("No course selected")});
}

TEST_F(CourseWindow, ALockedDeletionRemovesNothing)
{
    takes(student(QStringLiteral("Ngata")), barista);
    open_window();
    choose_course(QStringLiteral("Barista"));
    {
        auto other = lock_year();
        ui::script::answer(ui::vbYes);
        ui::script::answer(ui::vbYes);
        ui::script::answer(ui::vbOK);
        w()->cmdDeletethiscourse->click();
        EXPECT_EQ(messages().size(), 3);
        EXPECT_EQ(errors_.size(), 1);
        errors_.clear();
    }
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Courses] where [ID] = ?"), {barista}), 1);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Student courses] where [Course ID] = ?"), {barista}), 1);
    EXPECT_EQ(w()->lCourseid, barista) << "the course stays shown";
}

// Deleting a course takes its row and its students' rows in one write: its
// first write (the course's row) or its last (the students' rows) refused
// leaves both, the user told once and the course still shown and listed.
TEST_F(CourseWindow, ADeletionRefusedAtItsFirstOrLastWriteRemovesNothing)
{
    takes(student(QStringLiteral("Ngata")), barista);
    open_window();
    const QString rows = QStringLiteral("select ID, Course from Courses where ID = %1; "
                                        "select [Student ID] from [Student courses] where [Course ID] = %1")
                             .arg(barista);
    for (const char* refused : {"before delete on [Courses]", "before delete on [Student courses]"}) {
        SCOPED_TRACE(refused);
        choose_course(QStringLiteral("Barista"));
        const QString before = testing_support::sqlite3_dump(year_);
        sql(testing_support::refusing_trigger(QString::fromLatin1(refused)));
        ui::script::answer(ui::vbYes);
        ui::script::answer(ui::vbYes);
        ui::script::answer(ui::vbOK);   // the error's report
        w()->cmdDeletethiscourse->click();
        EXPECT_EQ(messages().size(), 3);
        EXPECT_EQ(errors_.size(), 1);
        errors_.clear();
        sql(QStringLiteral("Drop trigger refuse"));
        EXPECT_EQ(testing_support::sqlite3_dump(year_), before);
        EXPECT_EQ(w()->lCourseid, barista) << "the course stays shown";
        EXPECT_EQ(w()->txtCoursedef[0]->text(), QStringLiteral("Barista"));
        EXPECT_TRUE(list_column(w()->vsfCurrentcourses, 1).contains(QStringLiteral("Barista")));
    }

    ui::script::answer(ui::vbYes);
    ui::script::answer(ui::vbYes);
    w()->cmdDeletethiscourse->click();
    messages();
    EXPECT_EQ(sqlite3_reads(rows), QString());
}

// ================================================================ attaching to the student

TEST_F(CourseWindow, TheStudentGetsEachMissingStandardOnce)
{
    const qint64 kid = student(QStringLiteral("Ngata"));
    course_unit(barista, QStringLiteral("100"), QStringLiteral("1"), db::Value());
    course_unit(barista, QStringLiteral("200"), QStringLiteral("3"), db::Value());
    course_unit(barista, QStringLiteral("300"), QStringLiteral("1"), db::Value());
    // 200 already in another version for this course; 300 only under another
    // course.
    insert(QStringLiteral("Insert into [Student course units] ([Student ID], [Course ID], [Unit], [Version]) "
                          "values (?, ?, '200', '2')"),
           {kid, barista});
    insert(QStringLiteral("Insert into [Student course units] ([Student ID], [Course ID], [Unit], [Version]) "
                          "values (?, ?, '300', '1')"),
           {kid, welding});
    open_window(std::int64_t(kid));
    choose_course(QStringLiteral("Barista"));
    ui::script::answer(ui::vbOK);
    w()->Command12->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("All done. 2 standards freshly attached")});
    EXPECT_EQ(sqlite3_reads(QStringLiteral("select Unit, Version, Title, Level, Credits, Result, Assessor from "
                                           "[Student course units] where [Student ID] = %1 and [Course ID] = %2 "
                                           "order by Unit, Version")
                                .arg(kid)
                                .arg(barista)),
              QStringLiteral("100|1|Standard 100|2|3|| / 200|2||||| / 300|1|Standard 300|2|3||"));
    ui::script::answer(ui::vbOK);
    w()->Command12->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("All done. 0 standards freshly attached")});

    // A student not yet saved gets nothing.
    w()->lcurrid = 0;
    ui::script::answer(ui::vbOK);
    w()->Command12->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("This student has not yet been saved.") + kReturn +
                                      QStringLiteral("Please save the student before attaching standards to the "
                                                     "student.")});
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Student course units] where [Student ID] = 0")), 0);

    w()->cmdAddnewcourse->click();
    w()->lcurrid = std::int64_t(kid);
    ui::script::answer(ui::vbOK);
    w()->Command12_Click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("No course selected")});
}

TEST_F(CourseWindow, ALockedAttachmentWritesNothing)
{
    const qint64 kid = student(QStringLiteral("Ngata"));
    course_unit(barista, QStringLiteral("100"), QStringLiteral("1"), db::Value());
    course_unit(barista, QStringLiteral("200"), QStringLiteral("1"), db::Value());
    open_window(std::int64_t(kid));
    choose_course(QStringLiteral("Barista"));
    {
        auto other = lock_year();
        ui::script::answer(ui::vbOK);
        w()->Command12->click();
        expect_error_report();
    }
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Student course units]")), 0);
}

// ================================================================ the provider combo

TEST_F(CourseWindow, PickingAProviderShowsItsOwnCodeAndLocation)
{
    open_window();
    pick_provider(1);
    EXPECT_EQ(w()->Label36[0]->text(), QStringLiteral("226"));
    EXPECT_EQ(w()->Label36[1]->text(), QStringLiteral("2"));
    pick_provider(0);
    EXPECT_EQ(w()->Label36[0]->text(), QStringLiteral("225"));
    EXPECT_EQ(w()->Label36[1]->text(), QStringLiteral("1"));
    // A provider deleted since the list was filled leaves the labels.
    sql(QStringLiteral("Delete from [Providers] where [ID] = ?"), {acme226});
    pick_provider(1);
    EXPECT_EQ(w()->Label36[0]->text(), QStringLiteral("225"));
    // A typed name picks nothing.
    w()->cmbCourseprovider->setEditText(QStringLiteral("Nobody"));
    EXPECT_EQ(w()->Label36[0]->text(), QStringLiteral("225"));
}

// ================================================================ layout and closing

TEST_F(CourseWindow, ResizingKeepsTheButtonRowAndSharesTheHeightBetweenTheGrids)
{
    open_window();
    for (QSize size : {QSize(ui::px(12750), ui::px(8715)), QSize(1200, 900), QSize(900, 640)}) {
        w()->resize(size);
        QCoreApplication::processEvents();
        const int panel = ui::twips(w()->picSetupcourses->height());
        EXPECT_EQ(ui::twips(w()->cmdAddnewcourse->y()), ui::twips(ui::px(panel - 1100)));
        EXPECT_EQ(w()->cmdClosesetupcourses->y(), w()->cmdAddnewcourse->y());
        EXPECT_EQ(w()->vsfCourseunits->height(), w()->vsfCourseother->height());
        EXPECT_GT(w()->vsfCourseunits->height(), 0);
        EXPECT_LT(w()->vsfCourseother->geometry().bottom(), w()->cmdAddnewcourse->y());
        EXPECT_EQ(w()->vsfCourseunits->width(), w()->vsfCourseother->width());
        EXPECT_EQ(w()->picStandards->geometry(), w()->picSetupcourses->rect());
    }
}

TEST_F(CourseWindow, ClosingShowsTheStudentAndTheCourseShownAtOpeningByItsKey)
{
    caller_.keys = {101, 102, 103};
    caller_.refilled = {103, 101, 102};   // the refilled grid orders them otherwise
    open_window(7, 2);
    w()->cmdClosesetupcourses->click();
    EXPECT_EQ(caller_.calls,
              (QStringList{"display_student 7", "display_courses", "tab 2", "display_course 3"}));
    EXPECT_TRUE(w()->unloaded());
}

TEST_F(CourseWindow, ClosingWithoutTheCourseOrTheStudent)
{
    struct Case {
        std::int64_t student;
        int row;
        std::vector<std::int64_t> refilled;
        QStringList calls;
    };
    const Case cases[] = {
        // The course was deleted: no course is shown rather than another.
        {7, 2, {101, 103}, {"display_student 7", "display_courses", "tab 2"}},
        // No course row.
        {7, 0, {101, 102, 103}, {"display_student 7", "display_courses", "tab 2"}},
        // A student not yet saved is left as the students window shows it.
        {0, 2, {101, 102, 103}, {}},
        {-1, 0, {}, {}},
    };
    for (const Case& c : cases) {
        caller_.calls.clear();
        caller_.keys = {101, 102, 103};
        caller_.refilled = c.refilled;
        open_window(c.student, c.row);
        w()->cmdClosesetupcourses->click();
        EXPECT_EQ(caller_.calls, c.calls) << c.student << " row " << c.row;
        EXPECT_TRUE(w()->unloaded());
    }
}

// Escape does not close the window; its close box closes it as "Close"
// does, calling the students window back.
TEST_F(CourseWindow, EscapeDoesNotCloseTheWindowAndItsCloseBoxClosesItAsCloseDoes)
{
    caller_.calls.clear();
    open_window(5, 0);
    focus(w()->txtCoursedef[0]);
    key(Qt::Key_Escape);
    EXPECT_TRUE(w()->isVisible());
    EXPECT_FALSE(w()->unloaded());
    w()->close();
    EXPECT_TRUE(w()->unloaded());
    EXPECT_FALSE(w()->isVisible());
    EXPECT_EQ(caller_.calls, (QStringList{"display_student 5", "display_courses", "tab 2"}));
}

}  // namespace
