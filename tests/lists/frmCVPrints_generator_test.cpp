// The generator of the pre-designed lists: each option's list state, head and
// list; no option chosen; a run that fails; the lists of the other reports as
// they stand until their areas register them; the date window.
#include "lists/frmCVPrints.h"

#include "platform/print/preview.h"
#include "prints_fixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

using namespace basCV;

namespace {

// Runs parallel to kRoutineNames: entry i of one must match entry i of the other, because the
// spies are registered from the first and report under the second. A new routine has to be added
// to both at the same place.
const lists::ListRoutine kRoutines[] = {
    lists::ListRoutine::list_providers,         lists::ListRoutine::loaned_items,
    lists::ListRoutine::gender_by_ethnicity,    lists::ListRoutine::placement_visits,
    lists::ListRoutine::placement_details,      lists::ListRoutine::print_course_lists,
    lists::ListRoutine::vocation_pathways_analysis, lists::ListRoutine::standards_lists,
    lists::ListRoutine::medical_contacts_lists, lists::ListRoutine::employers_lists,
    lists::ListRoutine::placement_documents_list, lists::ListRoutine::students_out_between_list,
};
const char* const kRoutineNames[] = {
    "list_providers",  "loaned_items",       "gender_by_ethnicity", "placement_visits",
    "placement_details", "print_course_lists", "vocation_pathways_analysis", "standards_lists",
    "medical_contacts_lists", "employers_lists", "placement_documents_list", "students_out_between_list",
};

class GeneratorTest : public lists_testing::PrintsTest {
protected:
    // The spies hold references to locals of the test body, which no longer exist at this point.
    // Each registration is therefore cleared, whether or not the test made it, before the base
    // class tears down the rest.
    void TearDown() override
    {
        for (lists::ListRoutine r : kRoutines)
            lists::register_list_routine(r, nullptr);
        PrintsTest::TearDown();
    }
    // What a list saw while it ran.
    struct Seen {
        // The starting values differ from what the tests expect of a real run (-1 or 0, one user,
        // disabled, hourglass on), so a field left unfilled would fail its check.
        QString routine;
        int iWhich = 99;
        int users = -1;
        bool enabled = true;
        bool hourglass = false;
    };
    // Takes the window pointer by reference because the spies are registered before the window is
    // opened. The caller has to set the pointer before the first click, since each spy reads it
    // when it runs.
    void spy_on_every_list(frmCVPrints*& window, std::vector<Seen>& seen)
    {
        // The index is captured by value, as the loop variable is gone when the spy runs; the
        // window pointer and the record are captured by reference so that the test sees what is
        // added.
        for (size_t i = 0; i < std::size(kRoutines); ++i)
            lists::register_list_routine(kRoutines[i], [&, i](frmCVPrints& w, std::int16_t& iWhich) {
                // Everything is noted at the start of the list, while the generator's own
                // preparations are in force.
                seen.push_back({QString::fromLatin1(kRoutineNames[i]), iWhich, basCV::iDbusers, window->isEnabled(),
                                QApplication::overrideCursor() != nullptr});
                // The spy starts a document as a real list would, which gives the generator
                // something to end and show afterwards.
                lists::start_list_document(w, print::orPortrait, QString::fromLatin1(kRoutineNames[i]));
            });
    }
};

TEST_F(GeneratorTest, EachOptionRunsItsListInItsState)
{
    std::vector<Seen> seen;
    frmCVPrints* window = nullptr;
    spy_on_every_list(window, seen);
    auto w = open_window();
    window = w.get();
    // Indexed by option number. "student details" marks the five options that reach none of the
    // registered routines, so for them the spies must stay silent. Several options share one
    // routine and differ in the list state alone, or in the argument passed.
    const char* const runs[25] = {
        "student details",      "student details",        "student details",     "student details",
        "standards_lists",      "standards_lists",        "medical_contacts_lists", "medical_contacts_lists",
        "employers_lists",      "employers_lists",        "placement_documents_list", "students_out_between_list",
        "list_providers",       "student details",        "loaned_items",        "standards_lists",
        "gender_by_ethnicity",  "standards_lists",        "placement_visits",    "placement_visits",
        "standards_lists",      "placement_details",      "vocation_pathways_analysis",
        "vocation_pathways_analysis", "print_course_lists",
    };
    for (int i = 0; i < 25; ++i) {
        // Cleared for each option, so that the size check below counts the calls of this run
        // alone.
        seen.clear();
        // Planted leftovers: the run has to replace this table head and the button's caption, and
        // would fail the checks below if it kept what an earlier list had set.
        w->sTablehead = QStringLiteral("left over");
        w->cmdEmail->setText(QStringLiteral("Save to desktop as pdf"));
        w->show_page(2);
        w->optStudents[size_t(i)]->setChecked(true);
        w->cmdGenerate_student_list->click();
        const std::string what = w->optStudents[size_t(i)]->text().toStdString();
        // The state is the option's index plus one, so option 0 gives 1 and option 24 gives 25.
        EXPECT_EQ(w->iListstate, i + 1) << what;
        // Option 0 is the one with a table head of its own; for the others the planted text must
        // have become empty.
        EXPECT_EQ(w->sTablehead, i == 0 ? QStringLiteral("Name|Details|Address|Phones|Gender/Ethnicity/Vehicles")
                                        : QString())
            << what;
        if (i == 0)
            EXPECT_EQ(w->sTableformat, QStringLiteral("<2700|<1800|<3600|<3600|<3000;"));
        EXPECT_EQ(w->cmdEmail->text(), QStringLiteral("Save as a pdf file")) << what;
        if (QString::fromLatin1(runs[i]) == QLatin1String("student details")) {
            EXPECT_TRUE(seen.empty()) << what;
            EXPECT_TRUE(w->bDocstarted) << what;
        } else {
            // Exactly one call is required before its entry is read; an empty record would make
            // seen[0] invalid.
            ASSERT_EQ(seen.size(), 1u) << what;
            EXPECT_EQ(seen[0].routine, QString::fromLatin1(runs[i])) << what;
            // The list runs on the database the generator holds, behind the
            // hourglass, with the window taking no clicks.
            EXPECT_EQ(seen[0].users, 1) << what;
            EXPECT_FALSE(seen[0].enabled) << what;
            EXPECT_TRUE(seen[0].hourglass) << what;
            // Options 22 and 23 run the same routine, and the argument is what tells it which
            // analysis to print: -1 for the first and 0 for the second.
            if (i == 22 || i == 23)
                EXPECT_EQ(seen[0].iWhich, i == 22 ? -1 : 0) << what;
        }
        // Afterwards: the database given back, the pointer restored, the
        // document ended and shown.
        EXPECT_EQ(basCV::iDbusers, 0) << what;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << what;
        EXPECT_TRUE(w->isEnabled()) << what;
        EXPECT_TRUE(w->vsp1.isEnded()) << what;
        EXPECT_EQ(w->current_page(), 6) << what;
    }
    // Joined into the message so that a failure shows the text of each report.
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(GeneratorTest, NoOptionChosenChangesNothing)
{
    auto w = open_window();
    w->optStudents[12]->setChecked(true);
    w->cmdGenerate_student_list->click();
    const auto shown = w->vsp1.endedPages();
    ASSERT_NE(shown, nullptr);

    // A second window beside the first, which has already shown a list. Its document must still be
    // unstarted and without pages after the refused click, so the first window's report must not
    // show through.
    auto fresh = open_window();
    // An arbitrary earlier state; the refusal has to come before the generator assigns a new one.
    fresh->iListstate = 9;
    fresh->show_page(2);
    // The answer is queued before the click because the message is shown, and answered, inside the
    // click itself.
    ui::script::answer(ui::vbOK);
    fresh->cmdGenerate_student_list->click();
    EXPECT_EQ(said(), QStringList{QStringLiteral("Please select list format required")});
    EXPECT_EQ(ui::script::shown().back().style, ui::vbOKOnly);
    EXPECT_EQ(fresh->iListstate, 9);
    EXPECT_EQ(fresh->current_page(), 2);
    EXPECT_FALSE(fresh->vsp1.isStarted());
    EXPECT_EQ(fresh->vsp1.endedPages(), nullptr);
    EXPECT_EQ(basCV::iDbusers, 0);
}

TEST_F(GeneratorTest, AFailedRunGivesEverythingBackAndLeavesThePreview)
{
    auto w = open_window();
    // A complete run first, so that there is a report which the failed run could wrongly replace.
    w->optStudents[14]->setChecked(true);
    w->cmdGenerate_student_list->click();
    const auto before = w->vsp1.endedPages();
    ASSERT_NE(before, nullptr);
    w->show_page(2);

    // Fails in the middle: the document is started and holds a paragraph, the database is held and
    // the window is disabled. That is when most has to be undone.
    lists::register_list_routine(lists::ListRoutine::list_providers, [](frmCVPrints& p, std::int16_t&) {
        lists::start_list_document(p, print::orPortrait, QStringLiteral("Providers"));
        p.vsp1.Paragraph(QStringLiteral("half a list"));
        throw std::runtime_error("the providers could not be read");
    });
    w->optStudents[12]->setChecked(true);
    // Announced ahead of the click, since the report is made while the click is being handled.
    expect_error_report();
    w->cmdGenerate_student_list->click();
    // The exception's own text becomes the report, once, and the exception does not leave the
    // click handler.
    EXPECT_EQ(reports_, QStringList{QStringLiteral("the providers could not be read")});
    EXPECT_EQ(basCV::iDbusers, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(w->isEnabled());
    // Left unended and unshown: the preview keeps the last report.
    EXPECT_TRUE(w->vsp1.isStarted());
    // Compares the page sets by pointer, so the document must still hold the very same set and not
    // an equal one built again. The preview is held to the same set in the next check.
    EXPECT_EQ(w->vsp1.endedPages(), before);
    EXPECT_EQ(w->vsp1Preview->pages(), before);
    EXPECT_EQ(w->current_page(), 2);
}

// Clicks the user makes while a long list runs (the window disabled) never
// act once it ends: not a move to another page, not a second run.
TEST_F(GeneratorTest, ClicksMadeDuringALongListAreDropped)
{
    {
        // One transaction for the 3000 students, so the inserts are committed together and not one
        // at a time.
        db::Transaction tx(year());
        sql(QStringLiteral("Insert into [Courses] ([Course]) values ('Framing')"));
        // Read straight after the course is inserted, because the students' inserts that follow
        // would change the last key.
        const std::int64_t course = year().lastInsertKey();
        for (int i = 1; i <= 3000; ++i) {
            // The number is padded to four digits, as in "Student 0007", so that sorting by name
            // gives the order of insertion.
            const std::int64_t kid = add_student(QStringLiteral("Student %1").arg(i, 4, 10, QLatin1Char('0')),
                                                 QStringLiteral("Ann"), QStringLiteral("12"));
            // Every fiftieth student gets the course, 60 in all.
            if (i % 50 == 0)
                sql(QStringLiteral("Insert into [Student courses] ([Student ID], [Course ID]) values (?, ?)"),
                    {db::Value(kid), db::Value(course)});
        }
        tx.commit();
    }
    auto w = open_window();
    w->resize(1366, 700);
    w->show();
    // The clicks are posted from a paint event, and Qt sends those once the window is exposed.
    // Without this wait the filter might see none.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->show_page(2);
    w->optStudents[1]->setChecked(true);

    // While the list runs it repaints the window: the user clicks then on
    // "User-defined Lists" and on "Generate list" again.
    struct Clicker : QObject {
        frmCVPrints* w = nullptr;
        bool clicked = false;
        bool eventFilter(QObject*, QEvent* e) override
        {
            // Acts once, at the first repaint while the list holds the database. Paints before or
            // after the run have no users counted and are let pass.
            if (e->type() == QEvent::Paint && !clicked && basCV::iDbusers > 0) {
                clicked = true;
                // The first button would move to another page and the second would start another
                // run, the two effects checked for below.
                for (QPushButton* b : {w->cmdUDLists, w->cmdGenerate_student_list}) {
                    const QPointF at = QRectF(b->rect()).center();
                    // A click needs both a press and a release. They are posted and not sent, so
                    // they wait in the queue as a user's clicks would, and Qt's queue takes
                    // ownership of each new event.
                    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                        QCoreApplication::postEvent(
                            b, new QMouseEvent(t, at, b->mapToGlobal(at), Qt::LeftButton,
                                               t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                               Qt::NoModifier));
                }
            }
            // The event is not consumed, so the window still paints as usual.
            return false;
        }
    } clicker;
    clicker.w = w.get();
    w->installEventFilter(&clicker);
    // Counts the button's clicked signals. The click made by the test is the one allowed; a posted
    // click that got through would make it two.
    int runs = 0;
    QObject::connect(w->cmdGenerate_student_list, &QPushButton::clicked, [&] { ++runs; });
    w->cmdGenerate_student_list->click();
    w->removeEventFilter(&clicker);
    // If the clicks were not posted, the checks below would pass without having tested anything.
    ASSERT_TRUE(clicker.clicked) << "the list never repainted the window";
    // The program reads its events again.
    QCoreApplication::processEvents();
    // A second pass for events that were posted while the first was being handled.
    QCoreApplication::processEvents();
    EXPECT_EQ(w->current_page(), 6);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(w->isEnabled());
    const auto shown = w->vsp1.endedPages();
    ASSERT_NE(shown, nullptr);
    // Confirms that the list really was a long one, and that the pages are those of the finished
    // run.
    EXPECT_GT(shown->size(), 50u);
    EXPECT_EQ(ui::back_colour(w->cmdUDLists), ui::kButtonFace);
}

TEST_F(GeneratorTest, OtherReportsKeepTheContractUntilTheirAreasComeIn)
{
    auto w = open_window();
    // The number is the option's index, not the list state, which is one higher. Options 18 and 19
    // share a header, as do 22 and 23, so this table does not tell the members of a pair apart.
    const struct { int option; const char* header; int orientation; } cases[] = {
        {12, "Quillmere O'Neil/High||Providers", print::orPortrait},
        {14, "Quillmere O'Neil/High||Items loaned to students", print::orPortrait},
        {16, "Quillmere O'Neil/High||Gender by Ethnicity Analysis of Corvale data", print::orLandscape},
        {18, "Quillmere O'Neil/High||Placement visits", print::orPortrait},
        {19, "Quillmere O'Neil/High||Placement visits", print::orPortrait},
        {21, "Quillmere O'Neil/High||Placement details", print::orLandscape},
        {22, "Quillmere O'Neil/High||Gender by Ethnicity Analysis of Vocational Pathway data", print::orLandscape},
        {23, "Quillmere O'Neil/High||Gender by Ethnicity Analysis of Vocational Pathway data", print::orLandscape},
        {24, "Quillmere O'Neil/High||Course lists", print::orPortrait},
    };
    // The same window serves all nine runs, so each must replace the pages and the orientation
    // left by the one before, going from portrait to landscape and back.
    for (const auto& c : cases) {
        w->show_page(2);
        w->optStudents[size_t(c.option)]->setChecked(true);
        w->cmdGenerate_student_list->click();
        const auto pages = w->vsp1.endedPages();
        // Checked before the pages are dereferenced for their size and first page.
        ASSERT_NE(pages, nullptr);
        // The analyses print their four blocks on pages of their own.
        const bool analysis = c.option == 16 || c.option == 22 || c.option == 23;
        ASSERT_EQ(pages->size(), analysis ? 4u : 1u) << c.option;
        EXPECT_EQ(pages->front().orientation, c.orientation) << c.option;
        const QString dump = print::dump(*pages);
        EXPECT_TRUE(dump.contains(QString::fromUtf8(c.header))) << c.option << dump.toStdString();
        EXPECT_TRUE(dump.contains(QStringLiteral("05 Jun, 2016||Year : 2016"))) << c.option;
        EXPECT_EQ(basCV::iDbusers, 0) << c.option;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.option;
        EXPECT_EQ(w->current_page(), 6) << c.option;
    }
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(GeneratorTest, DateWindowFromTodayForward)
{
    // Today is 5 June 2016.
    const struct { const char* date; double days; bool before; bool after; } cases[] = {
        {"05/06/2016", 7, false, true},   {"12/06/2016", 7, false, true},   {"13/06/2016", 7, false, false},
        {"04/06/2016", 7, false, false},  {"05/06/2016", 0, false, true},   {"06/06/2016", 0, false, false},
        {"", 7, false, false},            {"", 7, true, true},              {"31/02/2016", 7, false, false},
        {"31/02/2016", 7, true, true},    {"05/06/1016", 7, false, false},  {"05/06/1016", 400000, false, false},
        {"04/06/2016", 7, true, true},    {"5 June 2016", 7, false, true},  {"30/06/2016", 30, false, true},
        {"not a date", 7, false, false},
    };
    // The window includes both ends: within 7 days of 5 June, the 12th counts and the 13th does
    // not, and with 0 days just today does. The flag is raised but not lowered, so a past, empty
    // or unreadable date leaves it as it was. The year 1016 with 400000 days shows that direction
    // matters: a thousand years is about 365000 days, which would fit if distance alone were
    // measured.
    for (const auto& c : cases) {
        // A copy, because testdate changes the flag in place and the table is constant.
        bool flag = c.before;
        lists::testdate(QString::fromLatin1(c.date), flag, c.days);
        EXPECT_EQ(flag, c.after) << c.date << " within " << c.days;
    }
    // Unreadable dates are an ordinary input here and must not be reported as errors.
    EXPECT_TRUE(reports_.isEmpty());
}

}  // namespace

namespace {

// Registers no spies, so unlike GeneratorTest it needs no clean-up of its own and sees the output
// the lists themselves print.
class AreaListsTest : public lists_testing::PrintsTest {};

// The lists of this area print through the window: the date boxes tidied as
// the user leaves them, the employers' own check boxes, the transport choice.
TEST_F(AreaListsTest, TheWindowsControlsReachTheLists)
{
    const auto kid = add_student(QStringLiteral("Ngāta"), QStringLiteral("Aroha"), QStringLiteral("12"));
    // The employer is given a fixed ID so that the placement below can refer to it, and is marked
    // as not current so that the check boxes decide whether it is listed.
    sql(QStringLiteral("Insert into [Employers] ([ID], [Employer], [Current]) values (57, 'Former Ltd', 0)"));
    sql(QStringLiteral("Insert into [Placements] ([Student ID], [Title], [Start date], [Employer ID], "
                       "[Transport to], [Withdrawn]) values (?, 'Yard', '01/02/2016', 57, 'Bus', 0)"),
        {db::Value(kid)});
    auto w = open_window();
    w->resize(1366, 700);
    w->show();
    w->show_page(2);
    QApplication::processEvents();

    // Typed "1.2.2016" becomes 01/02/2016 when the box is left, and typing
    // chose "Students out between".
    w->txtOut[0]->setFocus();
    QApplication::processEvents();
    // Selecting first makes the typed keys replace what is in the box instead of adding to it.
    w->txtOut[0]->selectAll();
    QTest::keyClicks(w->txtOut[0], QStringLiteral("1.2.2016"));
    EXPECT_TRUE(w->optStudents[11]->isChecked());
    // Moves the choice away, so that the later check on option 11 shows it being chosen again by
    // the move between the boxes and not left over from the typing.
    w->optStudents[0]->setChecked(true);
    // Giving the focus to the other box is what makes the first one tidy its text; the events are
    // then processed before the text is read.
    w->txtOut[1]->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w->txtOut[0]->text(), QStringLiteral("01/02/2016"));
    EXPECT_TRUE(w->optStudents[11]->isChecked());
    w->txtOut[1]->selectAll();
    // Text that is not a date stays as typed when the box is left, and the list later prints it in
    // its heading.
    QTest::keyClicks(w->txtOut[1], QStringLiteral("soon"));
    w->txtOut[0]->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w->txtOut[1]->text(), QStringLiteral("soon"));

    w->cmbTransport->setCurrentIndex(1);
    // No option is set here: the list runs on the one that the date boxes chose.
    w->cmdGenerate_student_list->click();
    QString dump = print::dump(*w->vsp1.endedPages());
    EXPECT_TRUE(dump.contains(QStringLiteral("Students out between 01/02/2016 and soon"))) << dump.toStdString();
    EXPECT_TRUE(dump.contains(QStringLiteral("Out on 01/02/2016")));
    EXPECT_EQ(w->vsp1.endedPages()->front().orientation, print::orLandscape);

    // The employers list looks at its own box only.
    const struct { int option; bool box0, box1; bool listed; } cases[] = {
        {8, false, true, false}, {8, true, false, true}, {9, true, false, false}, {9, false, true, true},
    };
    for (const auto& c : cases) {
        w->show_page(2);
        w->optStudents[size_t(c.option)]->setChecked(true);
        w->chkCurrent[0]->setChecked(c.box0);
        w->chkCurrent[1]->setChecked(c.box1);
        w->cmdGenerate_student_list->click();
        dump = print::dump(*w->vsp1.endedPages());
        EXPECT_EQ(dump.contains(QStringLiteral("Former Ltd")), c.listed) << c.option << c.box0 << c.box1;
        // The student appears when the employer is listed and the option is 9; option 8 names the
        // employer without the student placed there.
        EXPECT_EQ(dump.contains(QStringLiteral("Ngāta, Aroha")), c.listed && c.option == 9) << c.option;
    }
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
