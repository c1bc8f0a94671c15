// The students window's finder: the slide-out list panel (opening, year
// filters, type-ahead, Back and Next), the search panel, the school
// system's list and the adding of one student from it.
#include "students/frmCVStudents.h"

#include "platform/errors/errors.h"
#include "students/students_fixture.h"
#include "support/caption_fit.h"
#include "support/year_out_of_reach.h"

#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <functional>
#include <optional>

using namespace basCV;
using namespace students_testing;

namespace {

class FinderTest : public StudentsTest {
protected:
    void SetUp() override
    {
        StudentsTest::SetUp();
        errors::set_observer([this](const errors::Report& r) { reports_ << r.procedure + QStringLiteral(": ") + r.description; });
    }
    void TearDown() override
    {
        errors::set_observer(nullptr);
        StudentsTest::TearDown();
    }

    // The year levels of the list's rows, in order.
    void add_years(const QStringList& years)
    {
        int i = 0;
        for (const QString& y : years)
            add_student(QStringLiteral("Family%1").arg(++i, 2, 10, QLatin1Char('0')), QStringLiteral("First"),
                        {{"Year", y}});
    }
    static QStringList shown_rows(HookedStudents* w)
    {
        QStringList out;
        for (int r = 1; r < w->vsfpickkids->Rows(); ++r)
            if (w->vsfpickkids->RowHeight(r) > 0)
                out << w->vsfpickkids->TextMatrix(r, 1);
        return out;
    }
    static QStringList column(HookedStudents* w, int c)
    {
        QStringList out;
        for (int r = 1; r < w->vsfpickkids->Rows(); ++r)
            out << w->vsfpickkids->TextMatrix(r, c);
        return out;
    }
    static int row_of(HookedStudents* w, const QString& family)
    {
        for (int r = 1; r < w->vsfpickkids->Rows(); ++r)
            if (w->vsfpickkids->TextMatrix(r, 1) == family)
                return r;
        return -1;
    }
    // A click on a year box, whose box stands right of its caption.
    static void tick(QCheckBox* box)
    {
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(box->width() - 7, box->height() / 2));
        QCoreApplication::processEvents();
    }
    static void type_ahead(HookedStudents* w, const QString& text)
    {
        w->txtSearch->clear();
        type_into(w->txtSearch, text);
    }

    QStringList reports_;
};

}  // namespace

// ================================================================ the panel

TEST_F(FinderTest, TheHandleOpensAndClosesThePanelAndAResizeClosesIt)
{
    HookedStudents* w = open_students();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->bListopen, 0);
    EXPECT_EQ(w->Picture2->width(), w->Picture1->width());
    EXPECT_EQ(w->Picture2->height(), w->height());
    EXPECT_EQ(w->vsfpickkids->height(), w->Picture2->height() - w->vsfpickkids->y() - 34);
    // The year boxes sit at the panel's foot.
    EXPECT_EQ(w->chkYears[5]->y(), w->Picture2->height() - w->chkYears[5]->height() - 10);
    EXPECT_EQ(w->Command2[1]->y(), w->cmdPrint->y());

    QTest::mouseClick(w->Picture1, Qt::LeftButton);
    EXPECT_EQ(w->bListopen, -1);
    EXPECT_EQ(w->Picture2->width(), 2 * w->vsfpickkids->x() + w->vsfpickkids->width() + 60);
    EXPECT_EQ(w->Picture1->x(), w->Picture2->width() - w->Picture1->width());
    QTest::mouseClick(w->Picture1, Qt::LeftButton);
    EXPECT_EQ(w->bListopen, 0);
    EXPECT_EQ(w->Picture1->x(), 0);

    QTest::mouseClick(w->Picture1, Qt::LeftButton);
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_TRUE(sub);
    sub->resize(sub->width() - 40, sub->height() - 30);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->bListopen, 0);
    EXPECT_EQ(w->Picture2->width(), w->Picture1->width());
    EXPECT_EQ(w->Picture2->height(), w->height());
    EXPECT_EQ(w->chkYears[0]->y(), w->Picture2->height() - w->chkYears[0]->height() - 10);
    QTest::mouseClick(w->Picture1, Qt::LeftButton);
    EXPECT_EQ(w->bListopen, -1);
    testing_support::expect_captions_fit(w);
}

TEST_F(FinderTest, TheMousePassingOverTheHandleOpensItAsTheSettingSays)
{
    const struct {
        const char* setting;   // nullptr: no setting stored
        bool opens;
    } cases[] = {{"0", true}, {"1", false}, {nullptr, true}, {"", true}};
    for (const auto& c : cases) {
        sql(QStringLiteral("delete from [Defaults] where [Description] = 'Mouse over or click'"));
        if (c.setting)
            save_global_detail(QStringLiteral("Mouse over or click"), QString::fromLatin1(c.setting));
        HookedStudents* w = open_students();
        ASSERT_TRUE(w);
        QTest::mouseMove(w->Picture1, QPoint(5, 40));
        QTest::mouseMove(w->Picture1, QPoint(6, 60));
        QCoreApplication::processEvents();
        EXPECT_EQ(w->bListopen != 0, c.opens) << (c.setting ? c.setting : "(missing)");
        // Once open it stays open while the mouse moves on.
        QTest::mouseMove(w->Picture1, QPoint(5, 80));
        EXPECT_EQ(w->bListopen != 0, c.opens);
    }
}

TEST_F(FinderTest, YearFiltersShowExactYearsAndCountThem)
{
    add_years({QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"),
               QStringLiteral("12 "), QStringLiteral("12"), QString(), QStringLiteral("13"), QStringLiteral("09"),
               QStringLiteral("14")});
    HookedStudents* w = open_students();
    w->Picture1_Click();
    EXPECT_EQ(w->lblKids->text(), QStringLiteral("Students : 10"));

    tick(w->chkYears[3]);   // 12 alone: "12 " is year 12, as the year box shows it
    EXPECT_EQ(shown_rows(w), QStringList({"Family04", "Family05", "Family06"}));
    EXPECT_EQ(w->lblKids->text(), QStringLiteral("Students : 3"));

    tick(w->chkYears[5]);   // All years: ticks the five, then shows every row
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(w->chkYears[size_t(i)]->isChecked()) << i;
    EXPECT_EQ(shown_rows(w).size(), 10);
    EXPECT_EQ(w->lblKids->text(), QStringLiteral("Students : 10"));

    tick(w->chkYears[1]);   // 10 off while All years stays ticked
    EXPECT_TRUE(w->chkYears[5]->isChecked());
    EXPECT_EQ(shown_rows(w), QStringList({"Family01", "Family03", "Family04", "Family05", "Family06", "Family08"}));
    EXPECT_EQ(w->lblKids->text(), QStringLiteral("Students : 6"));

    tick(w->chkYears[5]);   // unticked: no row changes
    EXPECT_EQ(shown_rows(w).size(), 6);
    EXPECT_EQ(w->lblKids->text(), QStringLiteral("Students : 6"));

    // A refill shows every row again; the boxes keep their ticks.
    click(w->cmdWhich[0]);
    EXPECT_EQ(shown_rows(w).size(), 10);
    EXPECT_TRUE(w->chkYears[0]->isChecked());
}

TEST_F(FinderTest, TypeAheadFindsTheFirstFamilyNameBeginningWithTheText)
{
    for (const char* name : {"Adams", "MacKay", "Macdonald", "Ngāta", "Ngata", "Smith"})
        add_student(QString::fromUtf8(name), QStringLiteral("A"), {{"Year", QStringLiteral("12")}});
    add_student(QStringLiteral("Mace"), QStringLiteral("A"), {{"Year", QStringLiteral("10")}});
    HookedStudents* w = open_students();
    w->Picture1_Click();
    // Mace (year 10) is hidden by the filter and still found.
    tick(w->chkYears[3]);
    ASSERT_EQ(w->vsfpickkids->RowHeight(row_of(w, QStringLiteral("Mace"))), 0);

    type_ahead(w, QStringLiteral("mac"));
    EXPECT_EQ(w->vsfpickkids->TextMatrix(w->vsfpickkids->Row(), 1), QStringLiteral("Macdonald"));
    type_ahead(w, QStringLiteral("MACE"));
    EXPECT_EQ(w->vsfpickkids->Row(), row_of(w, QStringLiteral("Mace")));
    w->txtSearch->setText(QStringLiteral("ngā"));
    key(Qt::Key_End);
    EXPECT_EQ(w->vsfpickkids->TextMatrix(w->vsfpickkids->Row(), 1), QStringLiteral("Ngāta"));
    // No family name begins so: the selection stays.
    type_ahead(w, QStringLiteral("zz"));
    EXPECT_EQ(w->vsfpickkids->TextMatrix(w->vsfpickkids->Row(), 1), QStringLiteral("Ngāta"));

    // Backspace with the caret mid-text takes the last character, once.
    type_ahead(w, QStringLiteral("smx"));
    w->txtSearch->setCursorPosition(1);
    key(Qt::Key_Backspace);
    EXPECT_EQ(w->txtSearch->text(), QStringLiteral("sm"));
    EXPECT_EQ(w->txtSearch->cursorPosition(), 2);
    EXPECT_EQ(w->vsfpickkids->TextMatrix(w->vsfpickkids->Row(), 1), QStringLiteral("Smith"));
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    EXPECT_EQ(w->txtSearch->text(), QString());
    EXPECT_EQ(w->vsfpickkids->Row(), 1);   // the empty text finds the first row
}

TEST_F(FinderTest, TypeAheadScrollsOnlyALongList)
{
    for (int i = 0; i < 80; ++i)
        add_student(QStringLiteral("Name%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("A"));
    HookedStudents* w = open_students();
    w->Picture1_Click();
    type_ahead(w, QStringLiteral("name25"));
    EXPECT_EQ(w->vsfpickkids->Row(), 26);
    EXPECT_EQ(w->vsfpickkids->TopRow(), 23);
    type_ahead(w, QStringLiteral("name02"));
    EXPECT_EQ(w->vsfpickkids->TopRow(), 3);

    sql(QStringLiteral("delete from [Students] where [Family name] > 'Name18'"));
    click(w->cmdWhich[0]);   // 19 students and the heading: no scrolling
    w->vsfpickkids->setTopRow(1);
    type_ahead(w, QStringLiteral("name15"));
    EXPECT_EQ(w->vsfpickkids->Row(), 16);
    EXPECT_EQ(w->vsfpickkids->TopRow(), 1);
}

TEST_F(FinderTest, BackAndNextStepThroughTheList)
{
    const std::int64_t a = add_student(QStringLiteral("Able"), QStringLiteral("A"));
    const std::int64_t b = add_student(QStringLiteral("Baker"), QStringLiteral("B"), {{"Year", QStringLiteral("10")}});
    const std::int64_t c = add_student(QStringLiteral("Cole"), QStringLiteral("C"));
    HookedStudents* w = open_students();
    // Before any row was chosen Next shows the first student.
    click(w->Command2[1]);
    EXPECT_EQ(w->lCurrstudent, a);
    EXPECT_EQ(w->txtName->text(), QStringLiteral("Able"));
    click(w->Command2[0]);   // at the top: nothing moves
    EXPECT_EQ(w->lCurrstudent, a);
    // A row hidden by the year filter is stepped onto like any other.
    tick(w->chkYears[3]);
    click(w->Command2[1]);
    EXPECT_EQ(w->lCurrstudent, b);
    click(w->Command2[1]);
    EXPECT_EQ(w->lCurrstudent, c);
    click(w->Command2[1]);   // at the bottom
    EXPECT_EQ(w->lCurrstudent, c);
    EXPECT_EQ(w->bListopen, 0);
    EXPECT_TRUE(message_boxes().isEmpty());

    // Unsaved changes: No moves on without saving, Yes saves first.
    type_into(w->txtFirstnames, QStringLiteral("x"));
    ui::script::answer(ui::vbNo);
    click(w->Command2[0]);
    EXPECT_EQ(message_boxes().last(), QStringLiteral("Save changes ?"));
    EXPECT_EQ(w->lCurrstudent, b);
    EXPECT_EQ(sqlite3(QStringLiteral("select [First names] from Students where ID = %1").arg(c)), QStringLiteral("'C'"));
    type_into(w->txtFirstnames, QStringLiteral("y"));
    ui::script::answer(ui::vbYes);
    click(w->Command2[1]);
    EXPECT_EQ(w->lCurrstudent, c);
    EXPECT_EQ(sqlite3(QStringLiteral("select [First names] from Students where ID = %1").arg(b)), QStringLiteral("'y'"));

    // A save the checks refuse keeps the student where it is.
    w->txtName->clear();
    ui::script::answer(ui::vbYes);
    ui::script::answer(ui::vbOK);
    click(w->Command2[0]);
    EXPECT_EQ(message_boxes().last(), QStringLiteral("No family name specified"));
    EXPECT_EQ(w->lCurrstudent, c);
    EXPECT_EQ(w->vsfpickkids->Row(), 3);
    EXPECT_EQ(w->txtName->text(), QString());
}

// A step that could not read the student leaves the list where it stood:
// the same press, the year file back, steps to her and shows her.
TEST_F(FinderTest, BackAndNextThatCannotReadTheStudentStayWhereTheyStood)
{
    const std::int64_t a = add_student(QStringLiteral("Able"), QStringLiteral("A"));
    const std::int64_t b = add_student(QStringLiteral("Baker"), QStringLiteral("B"));
    HookedStudents* w = open_students();
    pick(w, QStringLiteral("Baker"));
    ASSERT_EQ(w->lCurrstudent, b);
    struct Case {
        int index;   // 0 Back, 1 Next
        std::int64_t to;
        const char* shown;
    };
    for (const Case& c : {Case{0, a, "Able"}, Case{1, b, "Baker"}}) {
        SCOPED_TRACE(c.index == 0 ? "Back" : "Next");
        const int row = w->vsfpickkids->Row();
        const std::int64_t was = w->lCurrstudent;
        const QString name = w->txtName->text();
        {
            testing_support::YearOutOfReach away(year_, testing_support::Gone::Held);
            ASSERT_TRUE(away.ready());
            click(w->Command2[size_t(c.index)]);
            away.told_once(w, reports_);
        }
        reports_.clear();
        EXPECT_EQ(w->vsfpickkids->Row(), row);
        EXPECT_EQ(w->lCurrstudent, was);
        EXPECT_EQ(w->txtName->text(), name);
        click(w->Command2[size_t(c.index)]);
        EXPECT_TRUE(reports_.isEmpty()) << reports_.join(u'\n').toStdString();
        EXPECT_EQ(w->lCurrstudent, c.to);
        EXPECT_EQ(w->txtName->text(), QString::fromLatin1(c.shown));
    }
}

// A student chosen in the list that cannot be read leaves the form on the
// student it showed, with the list's row and the window's student back on
// her: a save then stores her as she was, and nobody is emptied.
TEST_F(FinderTest, AChosenStudentThatCannotBeReadLeavesTheFormOnTheOneShown)
{
    const std::int64_t a = add_student(QStringLiteral("Able"), QStringLiteral("Ana"),
                                       {{"Email", QStringLiteral("ana@x.nz")}, {"Year", QStringLiteral("12")}});
    const std::int64_t b = add_student(QStringLiteral("Baker"), QStringLiteral("Ben"), {{"Year", QStringLiteral("11")}});
    const auto shown = [&](std::int64_t id) {
        return sqlite3(QStringLiteral("select [Family name], [First names], [Year], [Email] from Students where ID = %1").arg(id));
    };
    HookedStudents* w = open_students();
    pick(w, QStringLiteral("Able"));
    ASSERT_EQ(w->lCurrstudent, a);
    const int rowA = w->vsfpickkids->Row();
    {
        testing_support::YearOutOfReach away(year_, testing_support::Gone::Held);
        ASSERT_TRUE(away.ready());
        pick(w, QStringLiteral("Baker"));
        away.told_once(w, reports_);
    }
    reports_.clear();
    EXPECT_EQ(w->lCurrstudent, a);
    EXPECT_EQ(w->vsfpickkids->Row(), rowA);
    EXPECT_EQ(w->txtName->text(), QStringLiteral("Able"));
    EXPECT_EQ(w->txtFirstnames->text(), QStringLiteral("Ana"));
    EXPECT_EQ(w->txtEmail->text(), QStringLiteral("ana@x.nz"));

    click(w->cmdSave);
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(u'\n').toStdString();
    EXPECT_EQ(shown(a), QStringLiteral("'Able','Ana','12','ana@x.nz'"));
    EXPECT_EQ(shown(b), QStringLiteral("'Baker','Ben','11',NULL"));

    pick(w, QStringLiteral("Baker"));
    EXPECT_EQ(w->lCurrstudent, b);
    EXPECT_EQ(w->txtName->text(), QStringLiteral("Baker"));
}

// Another student chosen in the list, Back, Next, "Add a new student" or a
// hit of the search, while the one shown holds an edit not saved: asked
// first. No drops the edit and shows the other student (or the empty form),
// nothing left marked unsaved for a work button to ask about; Yes stores it
// first; a save the checks refuse, or that cannot reach the year file, keeps
// her shown with the edit, the list's row back on her and the search open on
// its hits; so does the question left by Escape or its close box, the edit
// still there for "Save changes" to store.
TEST_F(FinderTest, AnotherStudentOrANewOneAsksFirstAboutTheEditsOfTheOneShown)
{
    using testing_support::Gone;
    const std::int64_t a = add_student(QStringLiteral("Able"), QStringLiteral("Ana"));
    const std::int64_t b = add_student(QStringLiteral("Baker"), QStringLiteral("Ben"));
    const std::int64_t z = add_student(QStringLiteral("Aaron"), QStringLiteral("Ari"));
    const auto stored = [&] {
        return sqlite3(QStringLiteral("select [Family name], [Cell phone] from Students where ID = %1").arg(a));
    };
    const struct {
        const char* name;
        std::function<void(HookedStudents*)> press;
        std::int64_t to;   // the student shown after the press: 0 for the empty form
        const char* shown;
        // What comes before the press, with the year file at hand: the
        // search's hits.
        std::function<void(HookedStudents*)> before = {};
    } presses[] = {
        {"the list", [this](HookedStudents* w) { pick(w, QStringLiteral("Baker")); }, b, "Baker"},
        {"Add a new student", [](HookedStudents* w) { click(w->cmdAddnew); }, 0, ""},
        {"Back", [](HookedStudents* w) { click(w->Command2[0]); }, z, "Aaron"},
        {"Next", [](HookedStudents* w) { click(w->Command2[1]); }, b, "Baker"},
        {"Enter on the search's one hit", [](HookedStudents*) { key(Qt::Key_Return); }, b, "Baker",
         [](HookedStudents* w) {
             click(w->cmdSearch);
             type_into(w->txtSought[0], QStringLiteral("bak"));
             ASSERT_EQ(w->lstSought->count(), 1);
         }},
        {"a click on the search's hit",
         [](HookedStudents* w) {
             const QRect r = w->lstSought->visualItemRect(w->lstSought->item(0));
             QTest::mouseClick(w->lstSought->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
             QCoreApplication::processEvents();
         },
         b, "Baker",
         [](HookedStudents* w) {
             click(w->cmdSearch);
             type_into(w->txtSought[0], QStringLiteral("b"));
             ASSERT_EQ(w->lstSought->count(), 1);
         }},
    };
    const struct {
        const char* name;
        int answer;
        bool emptyName;            // the family name emptied: the save refuses
        std::optional<Gone> gone;  // the year file out of reach at the save
        bool moves;                // the other student (or none) shown afterwards
        const char* stored;        // Able's row afterwards
    } cases[] = {
        {"no", ui::vbNo, false, {}, true, "'Able','021 111'"},
        {"yes", ui::vbYes, false, {}, true, "'Able','021 1119'"},
        {"yes, refused", ui::vbYes, true, {}, false, "'Able','021 111'"},
        {"yes, file held", ui::vbYes, false, Gone::Held, false, "'Able','021 111'"},
        {"yes, file missing", ui::vbYes, false, Gone::Missing, false, "'Able','021 111'"},
        {"escape", ui::script::kEscape, false, {}, false, "'Able','021 111'"},
        {"close box", ui::script::kCloseBox, false, {}, false, "'Able','021 111'"},
    };
    for (const auto& p : presses)
        for (const auto& c : cases) {
            SCOPED_TRACE(p.name);
            SCOPED_TRACE(c.name);
            sql(QStringLiteral("update Students set [Cell phone] = '021 111' where ID = ?"), {a});
            HookedStudents* w = open_students();
            ASSERT_TRUE(w);
            pick(w, QStringLiteral("Able"));
            ASSERT_EQ(w->lCurrstudent, a);
            const int rowA = w->vsfpickkids->Row();
            focus(w->txtCellphone);
            key(Qt::Key_End);
            QTest::keyClicks(w->txtCellphone, QStringLiteral("9"));
            if (p.before)
                p.before(w);
            w->calls.clear();
            if (c.emptyName)
                w->txtName->clear();
            ASSERT_EQ(ui::back_colour(w->cmdSave), ui::kLightRed);
            ui::script::clear_shown();
            reports_.clear();
            {
                std::optional<testing_support::YearOutOfReach> away;
                if (c.gone) {
                    away.emplace(year_, *c.gone, [&] { ui::script::answer(c.answer); });
                    ASSERT_TRUE(away->ready());
                } else {
                    ui::script::answer(c.answer);
                    if (c.emptyName)
                        ui::script::answer(ui::vbOK);
                }
                p.press(w);
                EXPECT_EQ(message_boxes().value(0), QStringLiteral("Save changes ?"));
                if (away)
                    away->told_once(w, reports_);
            }
            EXPECT_EQ(stored(), QString::fromLatin1(c.stored));
            if (c.moves) {
                EXPECT_EQ(w->lCurrstudent, p.to);
                EXPECT_EQ(w->txtName->text(), QString::fromLatin1(p.shown));
                EXPECT_EQ(w->txtCellphone->text(), QString());
                // A search's hit leaves the pick list on the row picked there.
                if (p.to > 0)
                    EXPECT_EQ(w->vsfpickkids->TextMatrix(w->vsfpickkids->Row(), 1),
                              p.before ? QStringLiteral("Able") : QString::fromLatin1(p.shown));
                EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kButtonFace);
                // Nothing of the form shown is unsaved: a work button asks nothing.
                ui::script::clear_shown();
                click(main_window()->cmdPrints);
                EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(u'\n').toStdString();
            } else {
                EXPECT_EQ(w->lCurrstudent, a);
                EXPECT_EQ(w->txtName->text(), c.emptyName ? QString() : QStringLiteral("Able"));
                EXPECT_EQ(w->txtCellphone->text(), QStringLiteral("021 1119"));
                EXPECT_EQ(w->vsfpickkids->Row(), rowA);
                EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kLightRed);
                EXPECT_TRUE(w->calls.filter(QStringLiteral("display_")).isEmpty()) << w->calls.join(u' ').toStdString();
                // The search stays open on its hits, for the same choice again.
                EXPECT_EQ(w->picSearch->isVisible(), bool(p.before));
                if (c.answer == ui::script::kEscape || c.answer == ui::script::kCloseBox) {
                    // Nothing else was asked, and the edit is hers to store.
                    EXPECT_EQ(message_boxes(), QStringList{QStringLiteral("Save changes ?")});
                    click(w->cmdSave);
                    EXPECT_EQ(stored(), QStringLiteral("'Able','021 1119'"));
                    EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kButtonFace);
                }
            }
            // A fresh program for the next case.
            delete frmCVMain::instance();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    // Without an edit nothing is asked.
    HookedStudents* w = open_students();
    pick(w, QStringLiteral("Able"));
    ui::script::clear_shown();
    pick(w, QStringLiteral("Baker"));
    click(w->cmdAddnew);
    EXPECT_TRUE(message_boxes().isEmpty());
    EXPECT_EQ(w->lCurrstudent, 0);
}

// ================================================================ search panel

TEST_F(FinderTest, SearchingByFamilyNameAndTecNumber)
{
    for (int i = 1; i <= 11; ++i)
        add_student(QStringLiteral("Smith"), QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0')));
    const std::int64_t obrien = add_student(QStringLiteral("O'Brien"), QStringLiteral("Sean"));
    add_student(QStringLiteral("Oakes"), QStringLiteral("Ann"), {{"TEC number", QStringLiteral("TEC123")}});
    const std::int64_t percent = add_student(QStringLiteral("%Percent"), QStringLiteral("P"));
    add_student(QStringLiteral("Under_score"), QStringLiteral("U"));
    add_student(QStringLiteral("Underwood"), QStringLiteral("V"), {{"TEC number", QStringLiteral("TEC1")}});
    HookedStudents* w = open_students();
    EXPECT_FALSE(w->picSearch->isVisible());
    click(w->cmdSearch);
    ASSERT_TRUE(w->picSearch->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w->txtSought[0]);

    const auto lines = [&] {
        QStringList out;
        for (int i = 0; i < w->lstSought->count(); ++i)
            out << w->lstSought->item(i)->text();
        return out;
    };
    type_into(w->txtSought[0], QStringLiteral("smi"));
    const QStringList hits = lines();
    ASSERT_EQ(hits.size(), 11);
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(hits[i].startsWith(QString::number(i + 1) + QLatin1Char(' '))) << hits[i].toStdString();
    EXPECT_TRUE(hits[9].startsWith(QStringLiteral("Smith, F")));

    w->txtSought[0]->clear();
    type_into(w->txtSought[0], QStringLiteral("o'b"));
    EXPECT_EQ(lines(), QStringList({"1 O'Brien, Sean"}));
    w->txtSought[0]->clear();
    type_into(w->txtSought[0], QStringLiteral("%"));
    EXPECT_EQ(lines(), QStringList({"1 %Percent, P"}));
    w->txtSought[0]->clear();
    type_into(w->txtSought[0], QStringLiteral("under_"));
    EXPECT_EQ(lines(), QStringList({"1 Under_score, U"}));

    // The TEC number empties the family name; its hits are not numbered.
    type_into(w->txtSought[1], QStringLiteral("tec1"));
    EXPECT_EQ(w->txtSought[0]->text(), QString());
    EXPECT_EQ(lines(), QStringList({"TEC1 Underwood, V", "TEC123 Oakes, Ann"}));
    // Neither a digit nor Enter chooses here: the digit is search text.
    key(Qt::Key_Return);
    EXPECT_TRUE(w->picSearch->isVisible());

    // Close, then the next opening starts empty.
    click(w->cmdCancel);
    EXPECT_FALSE(w->picSearch->isVisible());
    click(w->cmdSearch);
    EXPECT_EQ(w->txtSought[1]->text(), QString());
    EXPECT_EQ(w->lstSought->count(), 0);

    // Enter with one hit chooses it; a click chooses too.
    type_into(w->txtSought[0], QStringLiteral("%p"));
    key(Qt::Key_Return);
    EXPECT_FALSE(w->picSearch->isVisible());
    EXPECT_EQ(w->lCurrstudent, percent);
    EXPECT_EQ(w->txtName->text(), QStringLiteral("%Percent"));
    click(w->cmdSearch);
    type_into(w->txtSought[0], QStringLiteral("O"));
    ASSERT_EQ(w->lstSought->count(), 2);
    key(Qt::Key_Return);   // two hits: nothing
    EXPECT_TRUE(w->picSearch->isVisible());
    const QRect r = w->lstSought->visualItemRect(w->lstSought->item(0));
    QTest::mouseClick(w->lstSought->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    EXPECT_FALSE(w->picSearch->isVisible());
    EXPECT_EQ(w->lCurrstudent, obrien);
}

TEST_F(FinderTest, SearchAndTypeAheadReadMacronsAsTheirLetters)
{
    const std::int64_t able = add_student(QStringLiteral("Able"), QStringLiteral("A"));
    const std::int64_t ngata = add_student(QStringLiteral("Ngāta"), QStringLiteral("Hēmi"));
    const std::int64_t otaki = add_student(QStringLiteral("Ōtaki"), QStringLiteral("Mere"));
    const std::int64_t zed = add_student(QStringLiteral("Zed"), QStringLiteral("Z"));
    HookedStudents* w = open_students();
    ASSERT_EQ(column(w, 1), (QStringList{"Able", "Ngāta", "Ōtaki", "Zed"}));

    // The search: typed plain letters find the names with macrons. The hit
    // chosen leaves the pick list on the row picked there, and Back and Next
    // step from that row (at either end of the list the student found stays).
    const struct {
        const char* picked;
        const char* typed;
        std::int64_t found, back, next;
    } searches[] = {{"Zed", "ngata", ngata, otaki, ngata},
                    {"Able", "OTAKI", otaki, otaki, ngata},
                    {"Ngāta", "OTAKI", otaki, able, otaki},
                    {"Ōtaki", "ngā", ngata, ngata, zed}};
    const auto listed = [&] { return w->vsfpickkids->TextMatrix(w->vsfpickkids->Row(), 1); };
    const auto found = [&](const char* typed) {
        click(w->cmdSearch);
        type_into(w->txtSought[0], QString::fromUtf8(typed));
        ASSERT_EQ(w->lstSought->count(), 1) << typed;
        key(Qt::Key_Return);
    };
    for (const auto& c : searches) {
        SCOPED_TRACE(c.typed);
        const QString picked = QString::fromUtf8(c.picked);
        pick(w, picked);
        found(c.typed);
        EXPECT_EQ(w->lCurrstudent, c.found);
        EXPECT_EQ(listed(), picked) << "the pick list's row moved";
        click(w->Command2[1]);
        EXPECT_EQ(w->lCurrstudent, c.next);
        pick(w, picked);
        found(c.typed);
        click(w->Command2[0]);
        EXPECT_EQ(w->lCurrstudent, c.back);
    }

    // The type-ahead finds them the same way.
    if (!w->bListopen)
        w->Picture1_Click();
    for (const auto& [typed, family] : {std::pair{"ota", "Ōtaki"}, std::pair{"NGAT", "Ngāta"}, std::pair{"z", "Zed"}}) {
        type_ahead(w, QString::fromLatin1(typed));
        EXPECT_EQ(w->vsfpickkids->TextMatrix(w->vsfpickkids->Row(), 1), QString::fromUtf8(family)) << typed;
    }
    EXPECT_TRUE(message_boxes().isEmpty());
}

// The search text keeps the meaning the database's patterns give "*", "?",
// "#" and "[...]", its letters still read without regard to case or
// macrons; a "[" left open finds nobody and says nothing.
TEST_F(FinderTest, SearchPatternsKeepTheirMeaning)
{
    for (const auto& [family, tec] : {std::pair{"Smith", "TEC1"}, std::pair{"Smyth", "TEC123"}, std::pair{"Seth", ""},
                                      std::pair{"Ngāta", "TEC9x"}, std::pair{"Nott", ""}, std::pair{"[Bracket]", ""}})
        add_student(QString::fromUtf8(family), QStringLiteral("A"), {{"TEC number", QString::fromLatin1(tec)}});
    HookedStudents* w = open_students();
    click(w->cmdSearch);
    // The names listed, without their numbers, in the list's order.
    const auto found = [&](int box, const char* typed) {
        w->txtSought[0]->clear();
        w->txtSought[1]->clear();
        type_into(w->txtSought[size_t(box)], QString::fromUtf8(typed));
        QStringList out;
        for (int i = 0; i < w->lstSought->count(); ++i) {
            const QString line = w->lstSought->item(i)->text();
            out << (box == 0 ? line.section(QLatin1Char(' '), 1).section(QLatin1Char(','), 0, 0)
                             : line.section(QLatin1Char(' '), 0, 0));
        }
        out.sort();
        return out.join(QLatin1Char('/'));
    };
    const struct {
        int box;   // 0 family name, 1 TEC number
        const char* typed;
        const char* names;
    } cases[] = {
        {0, "s*th", "Seth/Smith/Smyth"},
        {0, "sm?th", "Smith/Smyth"},
        {0, "SM[IY]", "Smith/Smyth"},
        {0, "sm[!i]", "Smyth"},
        {0, "s[a-m]", "Seth/Smith/Smyth"},
        {0, "n[a-g]", "Ngāta"},
        {0, "ng?t", "Ngāta"},
        {0, "*ATA", "Ngāta"},
        {0, "[*]", ""},
        {0, "[[]b", "[Bracket]"},
        {0, "*t", "Ngāta/Nott/Seth/Smith/Smyth/[Bracket]"},
        {0, "[", ""},
        {0, "[sn", ""},
        {1, "tec#", "TEC1/TEC123/TEC9x"},
        {1, "TEC1#", "TEC123"},
        {1, "tec#[!0-9]", "TEC9x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(found(c.box, c.typed), QString::fromUtf8(c.names)) << c.typed;
    EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(QLatin1Char('\n')).toStdString();
    // A pattern closed as it is typed on finds again.
    type_into(w->txtSought[0], QStringLiteral("[sn]"));
    EXPECT_EQ(w->lstSought->count(), 5);
}

TEST_F(FinderTest, DigitsChooseHitsOnlyInTheSearchPanel)
{
    add_student(QStringLiteral("Kerr"), QStringLiteral("Anna"));
    add_student(QStringLiteral("Kerr"), QStringLiteral("Ben"));
    add_student(QStringLiteral("Kerr"), QStringLiteral("Cara"));
    HookedStudents* w = open_students();
    w->cmdSearch_Click();
    type_into(w->txtSought[0], QStringLiteral("kerr"));
    ASSERT_EQ(w->lstSought->count(), 3);
    // A digit beyond the hits is typed and searched.
    key(Qt::Key_5);
    EXPECT_EQ(w->txtSought[0]->text(), QStringLiteral("kerr5"));
    EXPECT_EQ(w->lstSought->count(), 0);
    w->txtSought[0]->setText(QStringLiteral("kerr"));

    // A digit typed in another field of the window is that field's.
    type_into(w->txtYear, QStringLiteral("2"));
    EXPECT_TRUE(w->picSearch->isVisible());
    EXPECT_TRUE(w->txtYear->text().endsWith(QLatin1Char('2')));

    // In the panel the digit chooses its line; 0 never does.
    focus(w->lstSought);
    key(Qt::Key_0);
    EXPECT_TRUE(w->picSearch->isVisible());
    ASSERT_TRUE(w->lstSought->item(1)->text().startsWith(QStringLiteral("2 Kerr, ")));
    const std::int64_t numbered2 = std::int64_t(w->lstSought->item(1)->data(Qt::UserRole).toLongLong());
    // The year typed above is an edit of the form shown: asked about first,
    // and dropped.
    ui::script::clear_shown();
    ui::script::answer(ui::vbNo);
    key(Qt::Key_2);
    EXPECT_EQ(message_boxes(), QStringList{QStringLiteral("Save changes ?")});
    EXPECT_FALSE(w->picSearch->isVisible());
    EXPECT_EQ(w->lCurrstudent, numbered2);
}

TEST_F(FinderTest, AltSOpensTheSearchFromAnyFieldAndAltShiftSDoesNot)
{
    add_student(QStringLiteral("Kerr"), QStringLiteral("Anna"));
    HookedStudents* w = open_students();
    focus(w->txtName);
    key(Qt::Key_S, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_FALSE(w->picSearch->isVisible());
    key(Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(w->picSearch->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w->txtSought[0]);
    // Again while open: both boxes and the list emptied.
    type_into(w->txtSought[0], QStringLiteral("ker"));
    EXPECT_EQ(w->lstSought->count(), 1);
    key(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(w->txtSought[0]->text(), QString());
    EXPECT_EQ(w->lstSought->count(), 0);
    EXPECT_EQ(QApplication::focusWidget(), w->txtSought[0]);
    testing_support::expect_captions_fit(w);
}
