// Leaving a placement that holds an edit not saved: another placement
// clicked in either grid, "Add a new placement", another student by the pick
// list, Back, Next or "Add a new student" first ask "Save changes to the
// placement?". Yes stores the edit as "Save placement changes" does, No drops
// it, and Escape or the question's close box keep the placement shown with
// its edit. The light-red "Save placement changes" stands on the placement
// that holds the edit, and on no other.
#include "students/placements_fixture.h"
#include "support/answers.h"

#include <functional>

using namespace basCV;
using namespace students_testing;
using testing_support::Answer;

namespace {

const QString kPlacementQuestion = QStringLiteral("Save changes to the placement?");

class PlacementLeave : public PlacementsTest {
protected:
    // Adds "!" at the end of the comment box, by keys.
    static void add_to_comment(HookedStudents* w)
    {
        focus(w->txtComment);
        key(Qt::Key_End);
        QTest::keyClicks(w->txtComment, QStringLiteral("!"));
        QCoreApplication::processEvents();
    }
    QString comment_of(std::int64_t placement) const
    {
        return sqlite3(QStringLiteral("select Comment from Placements where ID = %1").arg(placement));
    }
    // A row of the Overview's placement grid clicked as the user clicks it.
    static void click_overview_row(HookedStudents* w, int row)
    {
        w->show_tab(0);
        QCoreApplication::processEvents();
        const auto t = w->vsfPlacementsO->target(row, 1);
        ASSERT_TRUE(t.widget) << "row " << row << " is not in view";
        QTest::mouseClick(t.widget, Qt::LeftButton, Qt::NoModifier, t.pos);
        QCoreApplication::processEvents();
    }
    void fresh_program()
    {
        delete frmCVMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The way taken, the placement's question answered as given: it is the
    // one message box the way brings. What the file held before, for the
    // case to compare.
    QString take_way(HookedStudents* w, const std::function<void(HookedStudents*)>& go, Answer answer) const
    {
        const QString before = stored();
        ui::script::clear_shown();
        testing_support::give(answer);
        go(w);
        EXPECT_EQ(message_boxes(), QStringList{kPlacementQuestion});
        return before;
    }
};

bool keeps_shown(Answer a) { return a == Answer::Escape || a == Answer::Close; }

TEST_F(PlacementLeave, AnotherPlacementAsksAboutTheEditAndTheAnswerDecides)
{
    const struct Way {
        const char* name;
        std::function<void(HookedStudents*)> go;
        bool toBuilder;  // else to a new placement, or to the same one again
        bool same;
    } ways[] = {
        {"another row clicked", [](HookedStudents* w) { click_row(w, row_of(w, QStringLiteral("Builder"))); },
         true, false},
        {"another row of the Overview clicked",
         [](HookedStudents* w) { click_overview_row(w, row_of(w, QStringLiteral("Builder"))); }, true,
         false},
        {"its own row clicked again", [](HookedStudents* w) { click_row(w, row_of(w, QStringLiteral("Barista"))); },
         false, true},
        {"Add a new placement", [](HookedStudents* w) { click(w->cmdAddplacement); }, false, false},
    };
    for (const Way& way : ways)
        for (Answer answer : {Answer::Yes, Answer::No, Answer::Escape, Answer::Close}) {
            SCOPED_TRACE(way.name);
            SCOPED_TRACE(testing_support::answer_name(answer));
            HookedStudents* w = open_with(QStringLiteral("Ngata"));
            ASSERT_TRUE(w);
            const int baristaRow = row_of(w, QStringLiteral("Barista"));
            click_row(w, baristaRow);
            ASSERT_EQ(w->lCurrplacement, barista_);
            add_to_comment(w);
            ASSERT_EQ(w->txtComment->text(), QStringLiteral("Keen!"));
            ASSERT_TRUE(red(w->cmdSaveplacement));
            const QString before = take_way(w, way.go, answer);
            if (keeps_shown(answer)) {
                EXPECT_EQ(stored(), before);
                EXPECT_EQ(w->lCurrplacement, barista_);
                EXPECT_EQ(w->iCurrplacementrow, baristaRow);
                EXPECT_EQ(w->vsfPlacements->Row(), baristaRow);
                EXPECT_EQ(w->txtPlacement->text(), QStringLiteral("Barista"));
                EXPECT_EQ(w->txtComment->text(), QStringLiteral("Keen!"));
                EXPECT_TRUE(red(w->cmdSaveplacement));
                // The edit is still hers to store, and nothing more is asked.
                ui::script::clear_shown();
                click(w->cmdSaveplacement);
                EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(u'\n').toStdString();
                EXPECT_EQ(comment_of(barista_), QStringLiteral("'Keen!'"));
                EXPECT_FALSE(red(w->cmdSaveplacement));
            } else {
                EXPECT_EQ(comment_of(barista_), answer == Answer::Yes ? QStringLiteral("'Keen!'") : QStringLiteral("'Keen'"));
                if (way.toBuilder) {
                    EXPECT_EQ(w->lCurrplacement, builder_);
                    EXPECT_EQ(w->txtPlacement->text(), QStringLiteral("Builder"));
                    EXPECT_EQ(w->txtComment->text(), QString());
                } else if (way.same) {
                    EXPECT_EQ(w->lCurrplacement, barista_);
                    EXPECT_EQ(w->txtComment->text(), answer == Answer::Yes ? QStringLiteral("Keen!") : QStringLiteral("Keen"));
                } else {
                    EXPECT_EQ(w->lCurrplacement, -999);
                    EXPECT_EQ(w->txtPlacement->text(), QString());
                    EXPECT_EQ(w->txtComment->text(), QString());
                }
                // The placement now shown holds no edit: nothing is marked,
                // and leaving it asks nothing.
                EXPECT_FALSE(red(w->cmdSaveplacement));
                ui::script::clear_shown();
                click_row(w, row_of(w, QStringLiteral("Shop assistant")));
                EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(u'\n').toStdString();
                EXPECT_EQ(w->lCurrplacement, shop_);
            }
            sql(QStringLiteral("update Placements set Comment = 'Keen' where ID = ?"), {barista_});
            fresh_program();
        }
}

// Each kind of edit that marks the placement changed is what the question
// is about: Yes stores it with the placement, No leaves the file as it was.
TEST_F(PlacementLeave, EveryKindOfEditIsAskedAbout)
{
    const struct Edit {
        const char* name;
        std::function<void(HookedStudents*)> make;
        const char* column;
        const char* was;
        std::function<QString(HookedStudents*)> typed;  // the value Yes stores, as the tool quotes it
    } edits[] = {
        {"the comment", [](HookedStudents* w) { add_to_comment(w); }, "Comment", "'Keen'",
         [](HookedStudents*) { return QStringLiteral("'Keen!'"); }},
        {"a forms tick taken off", [](HookedStudents* w) { click(w->chkForms[0]); }, "[Print 1]", "1",
         [](HookedStudents*) { return QStringLiteral("0"); }},
        {"the destination of the withdrawal panel",
         [](HookedStudents* w) {
             w->vsiPlacement->setCurrentIndex(3);
             QCoreApplication::processEvents();
             type_into(w->ucWithdrawn1->txtDestination, QStringLiteral("Polytech"));
         },
         "FinalDestination", "'Riverton Polytech'", [](HookedStudents*) { return QStringLiteral("'Polytech'"); }},
        {"an education outcome of the TEC report",
         [](HookedStudents* w) {
             w->vsiPlacement->setCurrentIndex(6);
             QCoreApplication::processEvents();
             w->ucTEC1->cmbTEC[1]->setCurrentIndex(3);
             Q_EMIT w->ucTEC1->cmbTEC[1]->activated(3);
         },
         "[Outcome-Education]", "''",
         [](HookedStudents* w) { return QLatin1Char('\'') + w->ucTEC1->OCEducation + QLatin1Char('\''); }},
        {"the destination's contact typed on the outcome page",
         [](HookedStudents* w) {
             w->vsiPlacement->setCurrentIndex(2);
             QCoreApplication::processEvents();
             type_into(w->txtCon2, QStringLiteral("Jon"));
         },
         "FinalContact", "'Jo'", [](HookedStudents* w) { return QLatin1Char('\'') + w->txtCon2->text() + QLatin1Char('\''); }},
        {"an employment outcome typed",
         [](HookedStudents* w) {
             w->vsiPlacement->setCurrentIndex(6);
             QCoreApplication::processEvents();
             type_into(w->ucTEC1->cmbTEC[0], QStringLiteral("Casual"));
         },
         "[Outcome-Employment]", "''", [](HookedStudents*) { return QStringLiteral("'Casual'"); }},
        {"Teen Parent Funding ticked",
         [](HookedStudents* w) {
             w->vsiPlacement->setCurrentIndex(6);
             QCoreApplication::processEvents();
             // The box stands at the right of its caption.
             QCheckBox* b = w->ucTEC1->chkTPF;
             QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(b->width() - 8, b->height() / 2));
         },
         "TPF", "'N'", [](HookedStudents*) { return QStringLiteral("'1'"); }},
        {"a way to travel typed",
         [](HookedStudents* w) {
             w->vsiPlacement->setCurrentIndex(1);
             QCoreApplication::processEvents();
             type_into(w->cmbTransport[0], QStringLiteral("Walk"));
         },
         "[Transport to]", "'Bus'", [](HookedStudents*) { return QStringLiteral("'Walk'"); }},
        {"a day chosen",
         [](HookedStudents* w) {
             w->cmbDay->setCurrentIndex(4);
             Q_EMIT w->cmbDay->activated(4);
         },
         "Day", "'Mon'", [](HookedStudents*) { return QStringLiteral("'Friday'"); }},
    };
    for (const Edit& e : edits)
        for (Answer answer : {Answer::Yes, Answer::No}) {
            SCOPED_TRACE(e.name);
            SCOPED_TRACE(testing_support::answer_name(answer));
            HookedStudents* w = open_with(QStringLiteral("Ngata"));
            ASSERT_TRUE(w);
            click_row(w, row_of(w, QStringLiteral("Barista")));
            const QString read = QStringLiteral("select %1 from Placements where ID = %2").arg(QLatin1String(e.column)).arg(barista_);
            ASSERT_EQ(sqlite3(read), QString::fromLatin1(e.was));
            e.make(w);
            ASSERT_TRUE(red(w->cmdSaveplacement));
            const QString typed = e.typed(w);
            ASSERT_NE(typed, QString::fromLatin1(e.was));
            ui::script::clear_shown();
            testing_support::give(answer);
            click_row(w, row_of(w, QStringLiteral("Builder")));
            EXPECT_EQ(message_boxes(), QStringList{kPlacementQuestion});
            EXPECT_EQ(sqlite3(read), answer == Answer::Yes ? typed : QString::fromLatin1(e.was));
            EXPECT_EQ(w->lCurrplacement, builder_);
            EXPECT_FALSE(red(w->cmdSaveplacement));
            fresh_program();
            // The file as the fixture made it, for the next case.
            sql(QStringLiteral("update Placements set Comment = 'Keen', [Print 1] = 1, FinalDestination = 'Riverton Polytech', "
                               "[Outcome-Education] = '', FinalContact = 'Jo', [Outcome-Employment] = '', TPF = 'N', [Transport to] = 'Bus', "
                               "Day = 'Mon' where ID = ?"),
                {barista_});
        }
}

// Another student takes the place of the one shown: the placement's question
// comes first, then the student's own for her own edits; each Yes stores its
// own edits only.
TEST_F(PlacementLeave, AnotherStudentAsksAboutThePlacementEditFirst)
{
    const struct Way {
        const char* name;
        bool fromObrien;  // the edit made on O'Brien's labourer, else on Ngata's barista
        std::function<void(HookedStudents*)> go;
        bool toNew;  // "Add a new student": no student shown afterwards
    } ways[] = {
        {"another student picked in the list", false, [this](HookedStudents* w) { pick(w, QStringLiteral("O'Brien")); },
         false},
        {"Next", false, [](HookedStudents* w) { click(w->Command2[1]); }, false},
        {"Back", true, [](HookedStudents* w) { click(w->Command2[0]); }, false},
        {"Add a new student", false, [](HookedStudents* w) { click(w->cmdAddnew); }, true},
    };
    for (const Way& way : ways)
        for (Answer answer : {Answer::Yes, Answer::No, Answer::Escape, Answer::Close}) {
            SCOPED_TRACE(way.name);
            SCOPED_TRACE(testing_support::answer_name(answer));
            HookedStudents* w = open_with(way.fromObrien ? QStringLiteral("O'Brien") : QStringLiteral("Ngata"));
            ASSERT_TRUE(w);
            const std::int64_t student = way.fromObrien ? obrien_ : ngata_;
            const std::int64_t placement = way.fromObrien ? labourer_ : barista_;
            const QString was = way.fromObrien ? QStringLiteral("NULL") : QStringLiteral("'Keen'");
            const QString edited = way.fromObrien ? QStringLiteral("!") : QStringLiteral("Keen!");
            ASSERT_EQ(w->lCurrstudent, student);
            const int pickRow = w->vsfpickkids->Row();
            // Where Back and Next lead from her.
            const int to = way.fromObrien ? pickRow - 1 : pickRow + 1;
            ASSERT_GT(to, 0);
            ASSERT_LT(to, w->vsfpickkids->Rows());
            click_row(w, 1);
            ASSERT_EQ(w->lCurrplacement, placement);
            add_to_comment(w);
            ASSERT_TRUE(red(w->cmdSaveplacement));
            w->calls.clear();
            const QString before = take_way(w, way.go, answer);
            if (keeps_shown(answer)) {
                EXPECT_EQ(stored(), before);
                EXPECT_EQ(w->lCurrstudent, student);
                EXPECT_EQ(w->vsfpickkids->Row(), pickRow);
                EXPECT_EQ(w->lCurrplacement, placement);
                EXPECT_EQ(w->txtComment->text(), edited);
                EXPECT_TRUE(red(w->cmdSaveplacement));
                EXPECT_TRUE(w->calls.filter(QStringLiteral("display_")).isEmpty()) << w->calls.join(u' ').toStdString();
                click(w->cmdSaveplacement);
                EXPECT_EQ(comment_of(placement), QLatin1Char('\'') + edited + QLatin1Char('\''));
                EXPECT_FALSE(red(w->cmdSaveplacement));
            } else {
                EXPECT_EQ(comment_of(placement), answer == Answer::Yes ? QLatin1Char('\'') + edited + QLatin1Char('\'') : was);
                if (way.toNew)
                    EXPECT_EQ(w->lCurrstudent, 0);
                else
                    EXPECT_EQ(w->lCurrstudent, std::int64_t(val(w->vsfpickkids->TextMatrix(to, 0))));
                EXPECT_NE(w->lCurrstudent, student);
                EXPECT_EQ(w->lCurrplacement, -999);
                EXPECT_EQ(w->txtComment->text(), QString());
                EXPECT_FALSE(red(w->cmdSaveplacement));
            }
            sql(QStringLiteral("update Placements set Comment = null where ID = ?"), {labourer_});
            sql(QStringLiteral("update Placements set Comment = 'Keen' where ID = ?"), {barista_});
            fresh_program();
        }
}

// The student's edit and the placement's beside it: each save stores its
// own, and so does each Yes when another student is picked.
TEST_F(PlacementLeave, TheStudentAndHerPlacementAreSavedApart)
{
    const QString phone = QStringLiteral("select [Cell phone] from Students where ID = %1").arg(ngata_);
    auto edit_both = [&](HookedStudents* w) {
        click_row(w, row_of(w, QStringLiteral("Barista")));
        add_to_comment(w);
        type_into(w->txtCellphone, QStringLiteral("021 9"));
        ASSERT_TRUE(red(w->cmdSaveplacement));
        ASSERT_TRUE(red(w->cmdSave));
    };

    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    edit_both(w);
    click(w->cmdSave);
    EXPECT_EQ(sqlite3(phone), QStringLiteral("'021 9'"));
    EXPECT_EQ(comment_of(barista_), QStringLiteral("'Keen'"));
    EXPECT_FALSE(red(w->cmdSave));
    EXPECT_TRUE(red(w->cmdSaveplacement));
    click(w->cmdSaveplacement);
    EXPECT_EQ(comment_of(barista_), QStringLiteral("'Keen!'"));
    EXPECT_FALSE(red(w->cmdSaveplacement));
    fresh_program();

    sql(QStringLiteral("update Students set [Cell phone] = null where ID = ?"), {ngata_});
    sql(QStringLiteral("update Placements set Comment = 'Keen' where ID = ?"), {barista_});
    w = open_with(QStringLiteral("Ngata"));
    edit_both(w);
    click(w->cmdSaveplacement);
    EXPECT_EQ(comment_of(barista_), QStringLiteral("'Keen!'"));
    EXPECT_EQ(sqlite3(phone), QStringLiteral("NULL"));
    EXPECT_TRUE(red(w->cmdSave));
    EXPECT_FALSE(red(w->cmdSaveplacement));
    fresh_program();

    // Picking another student: Yes to the placement, No to the student, and
    // the other way round.
    for (const bool placementYes : {true, false}) {
        SCOPED_TRACE(placementYes ? "placement Yes, student No" : "placement No, student Yes");
        sql(QStringLiteral("update Students set [Cell phone] = null where ID = ?"), {ngata_});
        sql(QStringLiteral("update Placements set Comment = 'Keen' where ID = ?"), {barista_});
        w = open_with(QStringLiteral("Ngata"));
        edit_both(w);
        ui::script::clear_shown();
        ui::script::answer(placementYes ? ui::vbYes : ui::vbNo);
        ui::script::answer(placementYes ? ui::vbNo : ui::vbYes);
        pick(w, QStringLiteral("O'Brien"));
        EXPECT_EQ(message_boxes(), (QStringList{kPlacementQuestion, QStringLiteral("Save changes ?")}));
        EXPECT_EQ(comment_of(barista_), placementYes ? QStringLiteral("'Keen!'") : QStringLiteral("'Keen'"));
        EXPECT_EQ(sqlite3(phone), placementYes ? QStringLiteral("NULL") : QStringLiteral("'021 9'"));
        EXPECT_EQ(w->lCurrstudent, obrien_);
        EXPECT_FALSE(red(w->cmdSave));
        EXPECT_FALSE(red(w->cmdSaveplacement));
        fresh_program();
    }
}

// A placement deleted takes its edits with it: nothing stays marked.
TEST_F(PlacementLeave, ADeletedPlacementLeavesNothingMarked)
{
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    click_row(w, row_of(w, QStringLiteral("Builder")));
    add_to_comment(w);
    ASSERT_TRUE(red(w->cmdSaveplacement));
    ui::script::clear_shown();
    ui::script::answer(ui::vbYes);
    click(w->cmdDeleteplacement);
    EXPECT_EQ(message_boxes().size(), 1);
    EXPECT_EQ(number(QStringLiteral("select count(*) from Placements where ID = %1").arg(builder_)), 0);
    EXPECT_EQ(w->lCurrplacement, -999);
    EXPECT_FALSE(red(w->cmdSaveplacement));
    // The empty panels ask nothing before another placement is shown.
    ui::script::clear_shown();
    click_row(w, row_of(w, QStringLiteral("Barista")));
    EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(u'\n').toStdString();
    EXPECT_EQ(w->lCurrplacement, barista_);
}

// A Yes whose save is refused (the industry left at "Select") keeps the
// placement shown with its edits, still marked, as Escape does.
TEST_F(PlacementLeave, ARefusedSaveKeepsThePlacementShown)
{
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    click(w->cmdAddplacement);
    type_into(w->txtPlacement, QStringLiteral("Florist"));
    ASSERT_TRUE(red(w->cmdSaveplacement));
    const QString before = stored();
    ui::script::clear_shown();
    ui::script::answer(ui::vbYes);
    ui::script::answer(ui::vbOK);
    click_row(w, row_of(w, QStringLiteral("Builder")));
    EXPECT_EQ(message_boxes(), (QStringList{kPlacementQuestion, QStringLiteral("Please specify the placement area of study")}));
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(w->lCurrplacement, -999);
    EXPECT_EQ(w->txtPlacement->text(), QStringLiteral("Florist"));
    EXPECT_TRUE(red(w->cmdSaveplacement));
    EXPECT_LT(w->vsfPlacements->Row(), 1);
}

}  // namespace

// Goals typed in the learning plan and dropped by No are not stored by the
// placement's save that Yes to its own edits makes next: the plan goes back
// to what the file holds, whichever way the placement is left.
TEST_F(PlacementLeave, APlanDroppedIsNotStoredWithThePlacementsOtherEdits)
{
    const QString tasks = QStringLiteral("select Tasks from Placements where ID = %1").arg(barista_);
    const QString storedTasks = sqlite3(tasks);
    const struct Way {
        const char* name;
        std::function<void(HookedStudents*)> go;
    } ways[] = {
        {"another row clicked", [](HookedStudents* w) { click_row(w, row_of(w, QStringLiteral("Builder"))); }},
        {"Add a new placement", [](HookedStudents* w) { click(w->cmdAddplacement); }},
        {"a work button of the main window", [this](HookedStudents*) { main_window()->cmdUsers_Click(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        sql(QStringLiteral("update Placements set Comment = 'Keen' where ID = ?"), {barista_});
        HookedStudents* w = open_with(QStringLiteral("Ngata"));
        ASSERT_TRUE(w);
        click_row(w, row_of(w, QStringLiteral("Barista")));
        add_to_comment(w);
        w->Picture9_Click();
        ASSERT_TRUE(w->bPlanopen);
        const auto cell = w->vsfPlan->target(1, 0);
        ASSERT_TRUE(cell.widget);
        QTest::mouseClick(cell.widget, Qt::LeftButton, Qt::NoModifier, cell.pos);
        QCoreApplication::processEvents();
        if (!w->vsfPlan->isEditing())
            w->vsfPlan->EditCell();
        QCoreApplication::processEvents();
        auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(line);
        line->selectAll();
        line->insert(QStringLiteral("Dropped goal"));
        QTest::keyClick(line, Qt::Key_Return);
        QCoreApplication::processEvents();
        ASSERT_TRUE(red(w->Command6));
        ui::script::clear_shown();
        ui::script::answer(ui::vbNo);    // the plan
        ui::script::answer(ui::vbYes);   // the placement
        way.go(w);
        QCoreApplication::processEvents();
        EXPECT_EQ(ui::script::messages(),
                  (QStringList{QStringLiteral("Save changes to the learning plan?"), kPlacementQuestion}));
        EXPECT_EQ(comment_of(barista_), QStringLiteral("'Keen!'"));
        EXPECT_EQ(sqlite3(tasks), storedTasks);
        EXPECT_FALSE(sqlite3(tasks).contains(QStringLiteral("Dropped goal")));
        fresh_program();
    }
}
