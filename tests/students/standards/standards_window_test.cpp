// The placement's standards, learning plan and visits and the missing
// standards page of the students window, driven as the user drives them:
// clicks, right-clicks and typing into the grids, the picker panels, the
// drawer and the page's buttons; what the year database holds afterwards.
#include "students/frmCVStudents.h"

#include "config/DetailsCard.h"
#include "students/placements/placement_record.h"
#include "students/students_fixture.h"
#include "support/answers.h"
#include "support/caption_fit.h"
#include "support/desktop.h"
#include "support/refused_write.h"
#include "support/sqlite3_tool.h"
#include "support/year_out_of_reach.h"

#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFontMetrics>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QTest>
#include <QToolTip>
#include <QMouseEvent>
#include <QHelpEvent>

using namespace basCV;
using namespace students_testing;

namespace {

const QString kCafe = QString::fromUtf8("Café Rūma");

class StandardsWindow : public StudentsTest {
protected:
    void SetUp() override
    {
        StudentsTest::SetUp();
        unit("9876", 2, QStringLiteral("Use a ladder safely"));
        unit("12345", 2, QStringLiteral("Serve coffee (old)"));
        unit("12345", 3, QStringLiteral("Serve coffee"));
        unit("55555", 1, QStringLiteral("Greet customers"));
        unit("90001", 1, QStringLiteral("Write a report"));
        unit("90857", 2, QStringLiteral("Analyse data"));
        sql(QStringLiteral("insert into [Providers] ([Provider], [Provider code], [Location]) values "
                           "('St John''s Training', '8123', 1), ('No Place', '8200', 0)"));
        sql(QStringLiteral("insert into [Assessors] ([Name]) values ('Ann'), ('Bob')"));
        ngata_ = add_student(QStringLiteral("Ngāta"), QStringLiteral("Hēmi"), {{"NSN", QStringLiteral("0123456789")}});
        cafe_ = placement(ngata_, kCafe);
        stored(ngata_, cafe_, "12345", "3", QStringLiteral("St John's Training"), QStringLiteral("8123"));
        stored(ngata_, cafe_, "90001", "1", QStringLiteral("St John's Training"), QStringLiteral("8123"), QStringLiteral("X"));
        stored(ngata_, cafe_, "9876", "2", QStringLiteral("St John's Training"), QStringLiteral("8123"));
        for (const char* other : {"O'Brien", "Leota"})
            placement(add_student(QString::fromLatin1(other), QStringLiteral("A")), kCafe.toUpper());
    }

    void unit(const char* code, int version, const QString& title)
    {
        sql(QStringLiteral("insert into [Units] ([Code], [Version], [Level], [Credits], [Title]) values (?, ?, 2, 4, ?)"),
            {QString::fromLatin1(code), version, title});
    }
    std::int64_t placement(std::int64_t student, const QString& title)
    {
        basCV::DbJob job(QStringLiteral("test"));
        job->execute(QStringLiteral("insert into [Placements] ([Student ID], [Title], [Area of Study]) values (?, ?, "
                                    "'Retail Trade and Accommodation')"),
                     {student, title});
        return std::int64_t(job->lastInsertKey());
    }
    void stored(std::int64_t student, std::int64_t where, const char* number, const char* version, const QString& provider,
                const QString& code, const QString& result = {})
    {
        sql(QStringLiteral("insert into [Placement units] ([Student ID], [Placement ID], [Unit], [Version], [Title], "
                           "[Level], [Credits], [Provider], [Code], [Result]) values (?, ?, ?, ?, 'T', '2', '4', ?, ?, ?)"),
            {student, where, QString::fromLatin1(number), QString::fromLatin1(version), provider, code, result});
    }
    QStringList table(const QString& query) { return sqlite3(query).split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

    // The window on the student's placement.
    HookedStudents* open_cafe()
    {
        HookedStudents* w = open_students();
        pick(w, QStringLiteral("Ngāta"));
        w->show_tab(1);
        QCoreApplication::processEvents();
        for (int r = 1; r < w->vsfPlacements->Rows(); ++r)
            if (w->vsfPlacements->TextMatrix(r, 1) == kCafe) {
                w->vsfPlacements->setRow(r);
                w->vsfPlacements_Click();
            }
        EXPECT_EQ(w->lCurrplacement, cafe_);
        return w;
    }

    static void click_cell(ui::FlexGrid* g, int row, int col, Qt::MouseButton button = Qt::LeftButton)
    {
        g->scrollTo(g->model()->index(row - 1, col));
        QCoreApplication::processEvents();
        const auto t = g->target(row, col);
        ASSERT_TRUE(t.widget) << row << "," << col;
        QTest::mouseClick(t.widget, button, Qt::NoModifier, t.pos);
        QCoreApplication::processEvents();
    }
    // Types over the cell's text in its editor (opened by the click or by
    // the typing) and ends the edit with Enter.
    static void type_cell(ui::FlexGrid* g, int row, int col, const QString& text)
    {
        click_cell(g, row, col);
        if (!g->isEditing())
            g->EditCell();
        QCoreApplication::processEvents();
        auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(line) << "no editor on " << row << "," << col;
        line->selectAll();
        line->insert(text);
        QTest::keyClick(line, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // What a user types into the learning plan's drawer: a goal into the
    // grid's first row, ended with Enter, or the other assessment notes into
    // their box.
    enum class PlanEdit { Goal, Notes };
    static const char* plan_edit_name(PlanEdit e) { return e == PlanEdit::Goal ? "a goal" : "the notes"; }
    static void type_plan(HookedStudents* w, PlanEdit e)
    {
        if (e == PlanEdit::Goal)
            type_cell(w->vsfPlan, 1, 0, QStringLiteral("Sweep the floor"));
        else
            type_into(w->rtbPlan, QStringLiteral("Bring boots"));
    }
    // Whether the drawer still shows the edit as typed.
    static bool plan_shown(HookedStudents* w, PlanEdit e)
    {
        return e == PlanEdit::Goal ? w->vsfPlan->TextMatrix(1, 0) == QLatin1String("Sweep the floor")
                                   : w->rtbPlan->toPlainText() == QLatin1String("Bring boots");
    }
    // The year file's column that stores the edit, and what it holds once
    // stored (both empty before).
    QString plan_query(PlanEdit e) const
    {
        return QStringLiteral("select [%1] from [Placements] where [ID] = %2")
            .arg(e == PlanEdit::Goal ? QStringLiteral("Tasks") : QStringLiteral("Arrangements"))
            .arg(cafe_);
    }
    static QString plan_stored(PlanEdit e)
    {
        return e == PlanEdit::Goal ? QStringLiteral("'Sweep the floor|~'") : QStringLiteral("'Bring boots'");
    }
    void empty_plan()
    {
        sql(QStringLiteral("update [Placements] set [Tasks] = '', [Arrangements] = '' where [ID] = ?"), {cafe_});
    }

    static QString row_text(ui::FlexGrid* g, int row, int cols)
    {
        QStringList cells;
        for (int c = 0; c < cols; ++c)
            cells << g->TextMatrix(row, c);
        return cells.join(QLatin1Char('|'));
    }
    static int first_free(ui::FlexGrid* g)
    {
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, 0).isEmpty())
                return r;
        return -1;
    }
    static QString today() { return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")); }

    std::int64_t ngata_ = 0, cafe_ = 0;
};

// ---------------------------------------------------------------- the grid

TEST_F(StandardsWindow, ThePanelsCaptionsFit)
{
    HookedStudents* w = open_cafe();
    for (QWidget* panel : {static_cast<QWidget*>(w->picStandards), static_cast<QWidget*>(w->picProvs),
                           static_cast<QWidget*>(w->picProvider), w->Picture8, w->Picture10})
        testing_support::expect_captions_fit(panel);
}

// The standards-selection list gives the titles the room it has beside its
// narrow columns, on a laptop's screen and on a large one: a title that fits
// there shows whole; a longer one fills it, and shows whole where the pointer
// rests over it.
// The pathway box shows its choice whole on a laptop's screen and a large
// one: beside the search box where the panel has the room, else under it,
// with nothing laid over anything else.
TEST_F(StandardsWindow, ThePathwayBoxShowsItsChoiceWhole)
{
    for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(screen.width());
        main_window()->resize(screen);
        QCoreApplication::processEvents();
        HookedStudents* w = open_cafe();
        click(w->cmdSelectunit[0]);
        ASSERT_TRUE(w->picStandards->isVisible());
        QCoreApplication::processEvents();
        QComboBox* box = w->cmbVps;
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = box->isEditable();
        const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        EXPECT_EQ(box->currentText(), QStringLiteral("All standards"));
        EXPECT_GE(field.width(), box->fontMetrics().horizontalAdvance(box->currentText()))
            << "in " << field.width() << " pixels";
        EXPECT_LE(box->geometry().right(), w->picStandards->width() - 1);
        const QWidget* others[] = {w->txtUs, w->Label51[0], w->Label51[1], w->vsfSelect};
        for (const QWidget* o : others)
            EXPECT_FALSE(o->geometry().intersects(box->geometry())) << o->objectName().toStdString();
        EXPECT_FALSE(w->Label51[1]->geometry().intersects(w->txtUs->geometry()));
        desktop::picture_if_asked(w, QStringLiteral("standards-panel-%1").arg(screen.width()));
    }
}

TEST_F(StandardsWindow, TheSelectionListGivesTheTitlesItsRoom)
{
    const QString shorter = QStringLiteral("Greet customers at work");
    const QString longer = QStringLiteral("Protect health and safety in a workplace through hazard identification");
    unit("30265", 2, longer);
    unit("30266", 1, shorter);
    for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(screen.width());
        main_window()->resize(screen);
        QCoreApplication::processEvents();
        HookedStudents* w = open_cafe();
        click(w->cmdSelectunit[0]);
        ASSERT_TRUE(w->picStandards->isVisible());
        QCoreApplication::processEvents();
        ui::FlexGrid* list = w->vsfSelect;
        const auto row_of = [&](const QString& title) {
            for (int r = 1; r < list->Rows(); ++r)
                if (list->TextMatrix(r, 4) == title)
                    return r;
            return -1;
        };
        ASSERT_GT(row_of(shorter), 0);
        ASSERT_GT(row_of(longer), 0);
        // What a cell shows of its text, its margins and grid line off.
        const QFontMetrics fm(list->font());
        const auto shown = [&](int col, const QString& text) {
            return fm.elidedText(text, Qt::ElideRight, list->columnWidth(col) - 5);
        };
        EXPECT_EQ(shown(4, shorter), shorter) << "in " << list->columnWidth(4) << " pixels";
        int right = 0;
        for (int c = 0; c < list->Cols(); ++c)
            right += list->columnWidth(c);
        EXPECT_LE(right, list->viewport()->width()) << "every column in view";
        EXPECT_GE(right, list->viewport()->width() - 6) << "the room beside them taken";
        // The longer title under the pointer, as the user rests it there.
        list->setTopRow(row_of(longer));
        QCoreApplication::processEvents();
        const ui::FlexGrid::CellTarget at = list->target(row_of(longer), 4);
        ASSERT_TRUE(at.widget);
        QTest::mouseMove(at.widget, at.pos);
        QMouseEvent move(QEvent::MouseMove, QPointF(at.pos), QPointF(at.widget->mapToGlobal(at.pos)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(at.widget, &move);
        QHelpEvent help(QEvent::ToolTip, at.pos, at.widget->mapToGlobal(at.pos));
        QApplication::sendEvent(at.widget, &help);
        EXPECT_TRUE(help.isAccepted() && QToolTip::text() == longer) << "under the pointer: " << QToolTip::text().toStdString();
        QToolTip::hideText();
        EXPECT_EQ(testing_support::shown_cut(list, screen), QStringList());
        desktop::picture_if_asked(w, QStringLiteral("standards-selection"));
        click(w->cmdHide);
        EXPECT_FALSE(w->picStandards->isVisible());
    }
}

TEST_F(StandardsWindow, ShownInNumberOrderWithTheHideSettings)
{
    struct Case {
        const char* cost;
        const char* dates;
        bool costsHidden, datesHidden;
    };
    const Case cases[] = {{"1", "", true, false}, {"2", "1", false, true}, {nullptr, nullptr, false, false}};
    for (const Case& c : cases) {
        sql(QStringLiteral("delete from [Defaults] where [Description] in ('Hide cost columns', 'Hide date columns')"));
        if (c.cost)
            sql(QStringLiteral("insert into [Defaults] ([Description], [Detail]) values ('Hide cost columns', ?), "
                               "('Hide date columns', ?)"),
                {QString::fromLatin1(c.cost), QString::fromLatin1(c.dates)});
        HookedStudents* w = open_cafe();
        ui::FlexGrid* g = w->vsfStudentunits;
        EXPECT_EQ(g->Cols(), 19);
        EXPECT_EQ(g->TextMatrix(1, 0), QStringLiteral("9876"));
        EXPECT_EQ(g->TextMatrix(2, 0), QStringLiteral("12345"));
        EXPECT_EQ(g->TextMatrix(3, 0), QStringLiteral("90001"));
        EXPECT_EQ(g->Rows(), 4 + 15);
        EXPECT_EQ(g->CellBackColor(3, 5), 0xA0A0FAu);
        EXPECT_EQ(g->ColWidth(9), 1000);
        EXPECT_EQ(g->ColWidth(11) == 0, c.costsHidden);
        EXPECT_EQ(g->ColWidth(13) == 0, c.datesHidden);
        EXPECT_EQ(g->ColWidth(18) == 0, c.datesHidden);
        w->close();
        delete frmCVMain::instance();
    }
}

TEST_F(StandardsWindow, ATypedStandardIsLookedUpGivenItsProviderAndOffered)
{
    HookedStudents* w = open_cafe();
    ui::FlexGrid* g = w->vsfStudentunits;
    const int row = first_free(g);
    ASSERT_EQ(row, 4);
    type_cell(g, row, 0, QStringLiteral("55555"));
    EXPECT_TRUE(message_boxes().isEmpty()) << "a number without a version looks nothing up";
    ui::script::answer(ui::vbYes);
    ui::script::answer(ui::vbOK);
    type_cell(g, row, 1, QStringLiteral("1"));
    EXPECT_EQ(message_boxes(),
              (QStringList{QStringLiteral("Would you like to add this standard (55555v 1 to all other students with a "
                                          "placement named ") + kCafe + QLatin1Char('?'),
                           QStringLiteral("This standard was added to 2 other student(s)")}));
    EXPECT_EQ(row_text(g, row, 9), QStringLiteral("55555|1|Greet customers|2|4||St John's Training|8123|"));
    EXPECT_EQ(g->Col(), 2) << "the title is opened next";
    EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kLightRed);
    EXPECT_EQ(table(QStringLiteral("select [Student ID], [Provider] from [Placement units] where [Unit] = '55555' "
                                   "order by [Student ID]"))
                  .size(),
              3);
}

TEST_F(StandardsWindow, ResultsCostsAndDatesAsTyped)
{
    HookedStudents* w = open_cafe();
    ui::FlexGrid* g = w->vsfStudentunits;
    struct Case {
        int row, col;
        const char* typed;
        const char* shown;
        const char* message;
    };
    const QString refusal = QStringLiteral("Invalid entry\rSelect from : N / A / M / X / Y");
    const Case cases[] = {
        {2, 5, "a", "A", nullptr},
        {3, 5, "Excellent", "E", nullptr},
        {2, 5, "Excellent", "A", "refusal"},
        {1, 9, "$15", "15.00", nullptr},
        {1, 9, "1,000", "1000.00", nullptr},
        // A cost that is no amount is refused aloud; the cost before it stays.
        {1, 9, "about 20", "1000.00", "Invalid cost - please re-enter"},
        {1, 9, "abc", "1000.00", "Invalid cost - please re-enter"},
        {1, 13, "3.4.2016", "03/04/2016", nullptr},
        {1, 14, "31/02/2016", "", "Invalid date"},
    };
    for (const Case& c : cases) {
        ui::script::clear_shown();
        // The first date cell entered shows the memorised-date hint.
        if (c.col == 13)
            ui::script::answer(ui::vbOK);
        if (c.message)
            ui::script::answer(ui::vbOK);
        type_cell(g, c.row, c.col, QString::fromLatin1(c.typed));
        EXPECT_EQ(g->TextMatrix(c.row, c.col), QString::fromLatin1(c.shown)) << c.typed;
        if (c.message) {
            ASSERT_FALSE(message_boxes().isEmpty()) << c.typed;
            EXPECT_EQ(message_boxes().last(),
                      QLatin1String(c.message) == QLatin1String("refusal") ? refusal : QString::fromLatin1(c.message));
        }
    }
    EXPECT_EQ(w->sMemoriseddate, QStringLiteral("03/04/2016"));
    EXPECT_EQ(table(QStringLiteral("select [Unit], [Result], [Cost], [Date given], [Due for completion] from "
                                   "[Placement units] order by [Unit]")),
              (QStringList{QStringLiteral("'12345','A',NULL,'',''"), QStringLiteral("'90001','E',NULL,'',''"),
                           QStringLiteral("'9876','','1000.00','03/04/2016',''")}));

    // A right-click puts the memorised date into an empty date cell only.
    click_cell(g, 2, 15, Qt::RightButton);
    click_cell(g, 1, 13, Qt::RightButton);
    EXPECT_EQ(g->TextMatrix(2, 15), QStringLiteral("03/04/2016"));
    EXPECT_EQ(g->TextMatrix(1, 13), QStringLiteral("03/04/2016"));
    click_cell(g, 5, 15, Qt::RightButton);
    EXPECT_TRUE(g->TextMatrix(5, 15).isEmpty()) << "a row without a standard";
    EXPECT_EQ(number(QStringLiteral("select count(*) from [Placement units] where [Sent for marking] = '03/04/2016'")), 1);
}

// A letter the Result column refuses is told, and the result stays as it
// was stored, in the cell and in the file the grid is then stored to.
TEST_F(StandardsWindow, ARefusedResultLetterKeepsTheStoredResult)
{
    sql(QStringLiteral("update [Placement units] set [Result] = 'M' where [Unit] = '12345'"));
    sql(QStringLiteral("update [Placement units] set [Result] = 'A' where [Unit] = '9876'"));
    HookedStudents* w = open_cafe();
    ui::FlexGrid* g = w->vsfStudentunits;
    struct Case {
        int row;
        const char* unit;
        const char* typed;
        const char* kept;
        const char* letters;
    };
    const Case cases[] = {
        {2, "12345", "Q", "M", "N / A / M / X / Y"},
        {1, "9876", "Excellent", "A", "N / A / M / X / Y"},   // E only from 90000 on
        {3, "90001", "z", "X", "N / A / M / E / X / Y"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(g->TextMatrix(c.row, 0), QLatin1String(c.unit));
        ui::script::clear_shown();
        ui::script::answer(ui::vbOK);
        type_cell(g, c.row, 5, QString::fromLatin1(c.typed));
        EXPECT_EQ(message_boxes(), QStringList{QStringLiteral("Invalid entry\rSelect from : ") + QLatin1String(c.letters)})
            << c.typed;
        EXPECT_EQ(g->TextMatrix(c.row, 5), QLatin1String(c.kept)) << c.typed;
    }
    EXPECT_EQ(g->CellBackColor(3, 5), 0xA0A0FAu) << "an X refused over stays pink";
    EXPECT_EQ(table(QStringLiteral("select [Unit], [Result] from [Placement units] order by [Unit]")),
              (QStringList{QStringLiteral("'12345','M'"), QStringLiteral("'90001','X'"), QStringLiteral("'9876','A'")}));
}

// A result typed writes that result: the other rows, and the other cells of
// its own row, keep what they hold, costs as stored ("2.675" shows as it
// stands). A cost entered and left is no edit.
TEST_F(StandardsWindow, AResultTypedLeavesEveryOtherValueAsStored)
{
    const std::pair<const char*, const char*> costs[] = {{"9876", "45"}, {"12345", "2.675"}, {"90001", "20c"}};
    for (const auto& [unit, cost] : costs)
        sql(QStringLiteral("update [Placement units] set [Cost] = ? where [Unit] = ?"),
            {QString::fromLatin1(cost), QString::fromLatin1(unit)});
    const QString query = QStringLiteral("select [Unit], [Result], [Cost], [Paid], [Completed] from [Placement units] "
                                         "order by [Unit]");
    const QStringList before = table(query);
    HookedStudents* w = open_cafe();
    ui::FlexGrid* g = w->vsfStudentunits;
    ASSERT_EQ(g->TextMatrix(2, 0), QStringLiteral("12345"));
    EXPECT_EQ(g->TextMatrix(2, 9), QStringLiteral("2.675"));

    click_cell(g, 1, 9);
    ASSERT_TRUE(g->isEditing());
    type_cell(g, 2, 5, QStringLiteral("a"));
    EXPECT_TRUE(message_boxes().isEmpty());
    EXPECT_EQ(table(query), (QStringList{QStringLiteral("'12345','A','2.675',0,0"), before[1], before[2]}));
    EXPECT_EQ(number(QStringLiteral("select count(*) from [Defaults] where [Description] = 'Costs changed'")), 0);
}

// A standard's cost typed is stored with the mark that costs changed as one
// write: its first write (the standard's row) or its last (the mark)
// refused stores nothing, is told once, and the cell and the total show
// again what the file holds. With the file taking it, both are stored.
TEST_F(StandardsWindow, AStandardsCostIsStoredWithItsCostsMarkWholeOrNotAtAll)
{
    HookedStudents* w = open_cafe();
    ui::FlexGrid* g = w->vsfStudentunits;
    ASSERT_EQ(g->TextMatrix(1, 0), QStringLiteral("9876"));
    const QString cell = g->TextMatrix(1, 9);
    const QString total = w->lblStudentCosts[0]->text();
    ui::script::clear_shown();
    for (const char* refused : {"before update on [Placement units]", "before insert on [Defaults]"}) {
        SCOPED_TRACE(refused);
        const QString before = testing_support::sqlite3_dump(year_);
        sql(QStringLiteral("create trigger refuse %1 begin select raise(abort, 'refused'); end")
                .arg(QLatin1String(refused)));
        ui::script::answer(ui::vbOK);   // the error's report
        type_cell(g, 1, 9, QStringLiteral("40"));
        sql(QStringLiteral("drop trigger refuse"));
        EXPECT_EQ(testing_support::sqlite3_dump(year_), before) << "nothing half-written";
        ASSERT_EQ(ui::script::shown().size(), 1u) << message_boxes().join(u'\n').toStdString();
        EXPECT_EQ(ui::script::shown().front().title, QStringLiteral("Corvale error"));
        ui::script::clear_shown();
        EXPECT_EQ(g->TextMatrix(1, 9), cell);
        EXPECT_EQ(w->lblStudentCosts[0]->text(), total);
    }
    type_cell(g, 1, 9, QStringLiteral("40"));
    EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(u'\n').toStdString();
    EXPECT_EQ(g->TextMatrix(1, 9), QStringLiteral("40.00"));
    EXPECT_EQ(sqlite3(QStringLiteral("select [Cost] from [Placement units] where [Unit] = '9876'")),
              QStringLiteral("'40.00'"));
    EXPECT_EQ(sqlite3(QStringLiteral("select [Detail] from [Defaults] where [Description] = 'Costs changed'")),
              QStringLiteral("'True'"));
}

// Paid and Completed hold Yes or No and change by a click: text typed on
// them opens no editor, and the stored flag stands.
TEST_F(StandardsWindow, TypingOnPaidOrCompletedLeavesTheStoredFlag)
{
    HookedStudents* w = open_cafe();
    ui::FlexGrid* g = w->vsfStudentunits;
    const QString unit = g->TextMatrix(1, 0);
    ASSERT_FALSE(unit.isEmpty());
    const struct {
        int col;
        const char* column;
    } cells[] = {{11, "Paid"}, {16, "Completed"}};
    for (const auto& c : cells) {
        if (g->TextMatrix(1, c.col) != QLatin1String("Yes"))
            click_cell(g, 1, c.col);
        ASSERT_EQ(g->TextMatrix(1, c.col), QStringLiteral("Yes")) << c.column;
        const QString query =
            QStringLiteral("select [%1] from [Placement units] where [Unit] = '%2'").arg(QLatin1String(c.column), unit);
        ASSERT_EQ(sqlite3(query), QStringLiteral("-1")) << c.column;
        for (const char* typed : {"maybe", "no", "x"}) {
            g->setFocus();
            g->setRow(1);
            g->setCol(c.col);
            QTest::keyClicks(g, QString::fromLatin1(typed));
            if (g->isEditing())
                QTest::keyClick(g->editor(), Qt::Key_Return);
            QCoreApplication::processEvents();
            EXPECT_FALSE(g->isEditing()) << c.column << " " << typed;
            EXPECT_EQ(g->TextMatrix(1, c.col), QStringLiteral("Yes")) << c.column << " " << typed;
            EXPECT_EQ(sqlite3(query), QStringLiteral("-1")) << c.column << " " << typed;
        }
    }
}

TEST_F(StandardsWindow, ClicksRightClicksAndTheRemoval)
{
    HookedStudents* w = open_cafe();
    ui::FlexGrid* g = w->vsfStudentunits;
    // Paid toggles and is stored; on an empty row nothing happens.
    click_cell(g, 1, 11);
    EXPECT_EQ(g->TextMatrix(1, 11), QStringLiteral("Yes"));
    click_cell(g, 1, 11);
    EXPECT_EQ(g->TextMatrix(1, 11), QStringLiteral("No"));
    click_cell(g, 1, 16);
    EXPECT_EQ(number(QStringLiteral("select count(*) from [Placement units] where [Completed] <> 0")), 1);
    click_cell(g, 6, 11);
    EXPECT_TRUE(g->TextMatrix(6, 11).isEmpty());
    // The provider cell of a standard opens the picker; of an empty row not.
    click_cell(g, 6, 6);
    EXPECT_FALSE(w->picProvs->isVisible());
    click_cell(g, 2, 7);
    EXPECT_TRUE(w->picProvs->isVisible());
    EXPECT_EQ(w->lProviderrow, 2);
    w->picProvs->hide();

    // The removal: No keeps, Yes deletes the row of that number and version.
    ui::script::answer(ui::vbNo);
    click_cell(g, 2, 9, Qt::RightButton);
    EXPECT_EQ(g->TextMatrix(2, 0), QStringLiteral("12345"));
    ui::script::answer(ui::vbYes);
    click_cell(g, 2, 9, Qt::RightButton);
    EXPECT_EQ(message_boxes().last(), QStringLiteral("Remove standard 12345 from this placement?"));
    EXPECT_EQ(g->TextMatrix(2, 0), QStringLiteral("90001"));
    EXPECT_EQ(number(QStringLiteral("select count(*) from [Placement units] where [Unit] = '12345'")), 0);

    // With no stored placement shown only the grid loses the row: the
    // student's unattached standards stay.
    sql(QStringLiteral("insert into [Placement units] ([Student ID], [Placement ID], [Unit], [Version]) values (?, -999, "
                       "'90001', '1')"),
        {ngata_});
    w->lCurrplacement = -999;
    ui::script::answer(ui::vbYes);
    click_cell(g, 2, 3, Qt::RightButton);
    EXPECT_EQ(number(QStringLiteral("select count(*) from [Placement units] where [Placement ID] = -999")), 1);

    // No placement at all: a click is refused, once, whether or not it
    // enters the cell; so is a cell entered with an arrow key.
    w->lCurrplacement = 0;
    const QStringList refused{QStringLiteral("No placement selected")};
    for (const int col : {0, 2}) {
        ui::script::clear_shown();
        ui::script::answer(ui::vbOK);
        click_cell(g, 1, col);
        EXPECT_EQ(message_boxes(), refused) << col;
    }
    ui::script::clear_shown();
    ui::script::answer(ui::vbOK);
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_EQ(g->Row(), 2);
    EXPECT_EQ(message_boxes(), refused);
}

// A right-click's date or a Paid or Completed click that the year file does
// not take (held by another program and the wait cancelled): told once,
// and the cell shows what the file holds, so that the next
// right-click, the file back, fills it; the same click then stores it.
TEST_F(StandardsWindow, ACellClickTheYearFileDoesNotTakeLeavesTheCellAsStored)
{
    HookedStudents* w = open_cafe();
    ui::FlexGrid* g = w->vsfStudentunits;
    const QString unit = g->TextMatrix(1, 0);
    ASSERT_FALSE(unit.isEmpty());
    const auto stored = [&] {
        return sqlite3(QStringLiteral("select [Date given], Paid, Completed from [Placement units] where Unit = '%1'")
                           .arg(unit));
    };
    const struct {
        const char* name;
        int col;
        Qt::MouseButton button;
        QString after;
    } cases[] = {
        {"Date given by right-click", 13, Qt::RightButton, today()},
        {"Paid", 11, Qt::LeftButton, QStringLiteral("Yes")},
        {"Completed", 16, Qt::LeftButton, QStringLiteral("Yes")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString cell = g->TextMatrix(1, c.col);
        const QString before = stored();
        {
            testing_support::YearOutOfReach away(year_, testing_support::Gone::Held);
            ASSERT_TRUE(away.ready());
            click_cell(g, 1, c.col, c.button);
            away.told_once(w);
        }
        EXPECT_EQ(g->TextMatrix(1, c.col), cell);
        EXPECT_EQ(stored(), before);
        click_cell(g, 1, c.col, c.button);
        EXPECT_EQ(g->TextMatrix(1, c.col), c.after);
        EXPECT_NE(stored(), before);
        EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(u'\n').toStdString();
    }
}

// A provider cell clicked while another program holds the year file and the
// wait is cancelled: told once (the cell entered and the click are one
// press), no picker comes up, and its lists keep the providers they showed.
TEST_F(StandardsWindow, AProviderPickerThatCannotBeReadKeepsItsProviders)
{
    HookedStudents* w = open_cafe();
    ui::FlexGrid* g = w->vsfStudentunits;
    const auto listed = [w] {
        QStringList out;
        for (ui::FlexGrid* p : {w->vsfProvs, w->vsfProviders})
            for (int r = 1; r < p->Rows(); ++r)
                out << p->TextMatrix(r, 1);
        return out;
    };
    click_cell(g, 2, 7);
    ASSERT_TRUE(w->picProvs->isVisible());
    const QStringList before = listed();
    ASSERT_TRUE(before.contains(QStringLiteral("No Place")));
    w->picProvs->hide();
    {
        testing_support::YearOutOfReach away(year_, testing_support::Gone::Held);
        ASSERT_TRUE(away.ready());
        click_cell(g, 1, 7);
        away.told_once(w);
    }
    EXPECT_FALSE(w->picProvs->isVisible());
    EXPECT_EQ(listed(), before);
    click_cell(g, 1, 6);
    EXPECT_TRUE(w->picProvs->isVisible());
    EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(u'\n').toStdString();
}

// A visit's cell opened and closed while another program holds the year
// file and the wait is cancelled, and the grid left: one edit, told once. A
// visitor's cell whose list cannot be read does not open; a date typed that
// cannot be stored is told when the cell closes, and leaving the grid then
// tries nothing more. With the file back the same click opens the visitor's
// cell, and the next edit stores the grid.
TEST_F(StandardsWindow, AVisitEditedWithoutTheYearFileIsToldOnce)
{
    HookedStudents* w = open_cafe();
    w->Picture9_Click();
    ASSERT_TRUE(w->bPlanopen);
    ui::FlexGrid* v = w->vsfVisits;
    const auto stored = [&] {
        return sqlite3(QStringLiteral("select [Visits] from [Placements] where [ID] = %1").arg(cafe_));
    };
    // A visitor chosen from the cell's list.
    click_cell(v, 2, 0);
    auto* visitors = qobject_cast<QComboBox*>(v->editor());
    ASSERT_TRUE(visitors);
    visitors->setCurrentIndex(visitors->findText(QStringLiteral("Work Broker")));
    QTest::keyClick(visitors, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(stored(), QStringLiteral("'*Work Broker|||~'"));
    {
        SCOPED_TRACE("a visitor's cell");
        testing_support::YearOutOfReach away(year_, testing_support::Gone::Held);
        ASSERT_TRUE(away.ready());
        click_cell(v, 3, 0);
        EXPECT_FALSE(v->isEditing());
        if (v->isEditing())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        focus(w->rtbPlan);
        away.told_once(w);
    }
    EXPECT_TRUE(v->TextMatrix(3, 0).isEmpty());
    // The file back, the same click opens the cell.
    click_cell(v, 3, 0);
    EXPECT_TRUE(v->isEditing());
    v->FinishEditing(true);
    {
        SCOPED_TRACE("a date typed");
        testing_support::YearOutOfReach away(year_, testing_support::Gone::Held);
        ASSERT_TRUE(away.ready());
        type_cell(v, 2, 1, QStringLiteral("5.3.2011"));
        focus(w->rtbPlan);
        away.told_once(w);
    }
    EXPECT_EQ(stored(), QStringLiteral("'*Work Broker|||~'"));
    type_cell(v, 2, 2, QStringLiteral("Yes"));
    EXPECT_EQ(stored(), QStringLiteral("'*Work Broker|05/03/2011|Yes|~'"));
    EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(u'\n').toStdString();
}

// Typed past their columns' widths, the typed cells keep what the stored
// columns hold, and the standard is stored as the grid shows it.
TEST_F(StandardsWindow, TypedCellsTakeWhatTheirColumnsHold)
{
    HookedStudents* w = open_cafe();
    ui::FlexGrid* g = w->vsfStudentunits;
    const std::pair<int, const char*> cells[] = {{10, "Order No"}, {12, "Inv No"}};
    for (const auto& [col, column] : cells) {
        // The text goes into the editor at once, as a paste does: cut to
        // what the column holds, and the user told of what was left out.
        ui::script::clear_shown();
        ui::script::answer(ui::vbOK);
        type_cell(g, 1, col, QStringLiteral("PO-2026-000123-A"));
        EXPECT_EQ(g->TextMatrix(1, col), QStringLiteral("PO-2026-00")) << column;
        ASSERT_FALSE(message_boxes().isEmpty()) << column;
        EXPECT_TRUE(message_boxes().last().contains(QStringLiteral("no more than 10 characters"))) << column;
    }
    w->save_placement_units();
    EXPECT_EQ(table(QStringLiteral("select [Order No], [Inv No] from [Placement units] where [Unit] = '%1'")
                        .arg(g->TextMatrix(1, 0))),
              QStringList{QStringLiteral("'PO-2026-00','PO-2026-00'")});
}

// The provider's and the assessor's cards, opened by a right-click and
// closed by their Close button or by Esc, again and again: each shows its
// own details and is gone once closed.
TEST_F(StandardsWindow, TheDetailsCardsOpenAndCloseAgainAndAgain)
{
    sql(QStringLiteral("update [Placement units] set [Assessor] = 'Bob'"));
    HookedStudents* w = open_cafe();
    ui::FlexGrid* g = w->vsfStudentunits;
    struct Case {
        int col;
        const char* card;
        const char* shown;
    };
    const Case cases[] = {{6, "frmCVProvider", "St John's Training"}, {7, "frmCVProvider", "St John's Training"},
                          {8, "frmCVAssessor", "Bob"}};
    for (int round = 0; round < 20; ++round)
        for (const Case& c : cases) {
            QPointer<config::DetailsCard> seen;
            QString name;
            QTimer closer;
            QObject::connect(&closer, &QTimer::timeout, [&] {
                seen = qobject_cast<config::DetailsCard*>(QApplication::activeModalWidget());
                if (!seen)
                    return;
                closer.stop();
                name = seen->Label1[6]->text();
                if (round % 2)
                    QTest::keyClick(seen, Qt::Key_Escape);
                else
                    seen->Command1->click();
            });
            closer.start(5);
            click_cell(g, 1, c.col, Qt::RightButton);
            closer.stop();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(name, QString::fromUtf8(c.shown)) << c.card << " from column " << c.col;
            EXPECT_TRUE(seen.isNull()) << "the closed card is gone";
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        }
}

TEST_F(StandardsWindow, ATypedNumberNeverOverwritesOrRenamesAnotherRow)
{
    // Shown: row 1 9876 v2, row 2 12345 v3, row 3 90001 v1 with result X
    // (stored second); row 4 empty.
    const QString kept = QStringLiteral("'12345','3','T',''\n'90001','1','T','X'\n'9876','2','T',''");
    const QString offered = QStringLiteral("Would you like to add this standard (55555v 1 to all other students with a "
                                           "placement named ") +
                            kCafe + QLatin1Char('?');
    const auto attached = [](const char* n) {
        return QStringLiteral("Standard %1 has already been attached to this placement.").arg(QLatin1String(n));
    };
    struct Typed {
        int row, col;
        const char* text;
    };
    struct Case {
        const char* what;
        std::vector<Typed> typed;
        std::vector<int> answers;
        QStringList messages;
        QString grid;     // Unit/Version of rows 1 to 4
        QString stored;   // the student's rows, in the order they were stored
        // Row 4 is left holding typing not stored: closing the window says so.
        bool leftUnstored = false;
    };
    const Case cases[] = {
        {"a held number over a stored one", {{1, 0, "90001"}}, {ui::vbOK}, {attached("90001")},
         "9876/2 12345/3 90001/1 /", kept},
        {"a held number into an empty row", {{4, 0, "90001"}}, {ui::vbOK}, {attached("90001")},
         "9876/2 12345/3 90001/1 /", kept},
        {"a held number after the version", {{4, 1, "1"}, {4, 0, "90001"}}, {ui::vbOK}, {attached("90001")},
         "9876/2 12345/3 90001/1 /1", kept, true},
        {"a held number written otherwise", {{4, 0, "090001"}}, {ui::vbOK}, {attached("90001")},
         "9876/2 12345/3 90001/1 /", kept},
        {"a stored row renumbered to a standard not in the list", {{1, 0, "55555"}}, {ui::vbOK},
         {QStringLiteral("Standard 55555 (Version 2) not found in list of standards")}, "9876/2 12345/3 90001/1 /",
         kept},
        {"a stored number emptied or no number", {{1, 0, ""}, {1, 0, "abc"}}, {}, {}, "9876/2 12345/3 90001/1 /", kept},
        {"a stored row renumbered to a standard in the list keeps its result", {{3, 0, "55555"}}, {ui::vbNo},
         {offered}, "9876/2 12345/3 55555/1 /",
         QStringLiteral("'12345','3','T',''\n'55555','1','Greet customers','X'\n'9876','2','T',''")},
        {"a typo corrected in an empty row, then renumbered wrongly",
         {{4, 0, "9876"}, {4, 0, "55555"}, {4, 1, "1"}, {4, 0, "90857"}},
         {ui::vbOK, ui::vbNo, ui::vbOK},
         {attached("9876"), offered, QStringLiteral("Standard 90857 (Version 1) not found in list of standards")},
         "9876/2 12345/3 90001/1 55555/1", kept + QStringLiteral("\n'55555','1','Greet customers',''")},
    };
    for (const Case& c : cases) {
        sql(QStringLiteral("delete from [Placement units]"));
        stored(ngata_, cafe_, "12345", "3", QStringLiteral("St John's Training"), QStringLiteral("8123"));
        stored(ngata_, cafe_, "90001", "1", QStringLiteral("St John's Training"), QStringLiteral("8123"), QStringLiteral("X"));
        stored(ngata_, cafe_, "9876", "2", QStringLiteral("St John's Training"), QStringLiteral("8123"));
        HookedStudents* w = open_cafe();
        ui::FlexGrid* g = w->vsfStudentunits;
        ui::script::clear_shown();
        for (int a : c.answers)
            ui::script::answer(a);
        for (const Typed& t : c.typed)
            type_cell(g, t.row, t.col, QString::fromLatin1(t.text));
        EXPECT_EQ(message_boxes(), c.messages) << c.what;
        QStringList grid;
        for (int r = 1; r <= 4; ++r)
            grid << g->TextMatrix(r, 0) + QLatin1Char('/') + g->TextMatrix(r, 1);
        EXPECT_EQ(grid.join(QLatin1Char(' ')), c.grid) << c.what;
        EXPECT_EQ(sqlite3(QStringLiteral("select [Unit], [Version], [Title], [Result] from [Placement units] where "
                                         "[Student ID] = %1 order by [Id]")
                              .arg(ngata_)),
                  c.stored)
            << c.what;
        if (c.leftUnstored)
            ui::script::answer(ui::vbOK);
        w->close();
        delete frmCVMain::instance();
    }
}

// A row is stored once it holds a standard. What is typed in a row without
// one stays on the screen, and the user is told which row as it is left;
// a standard typed whole is stored and nothing more is said.
TEST_F(StandardsWindow, ARowWithoutAStandardIsToldOfAsItIsLeft)
{
    const QString told = QStringLiteral("Row 4 of the standards holds no standard yet (its number and version), so "
                                        "what is typed in it is not stored.\rType the standard's number and version "
                                        "to keep it.");
    const QString offered = QStringLiteral("Would you like to add this standard (55555v 1 to all other students with a "
                                           "placement named ") +
                            kCafe + QLatin1Char('?');
    struct Typed {
        int col;
        const char* text;
        const char* shown;   // the cell afterwards
    };
    const struct {
        const char* what;
        std::vector<Typed> typed;
        QStringList messages;
        int stored;   // the student's rows afterwards
    } cases[] = {
        {"a cost alone", {{9, "12", "12.00"}}, {told}, 3},
        {"an order number alone", {{10, "PO 7", "PO 7"}}, {told}, 3},
        {"a number alone", {{0, "55555", "55555"}}, {told}, 3},
        {"a version alone", {{1, "1", "1"}}, {told}, 3},
        {"a number and its version", {{0, "55555", "55555"}, {1, "1", "1"}}, {offered}, 4},
    };
    for (const auto& c : cases) {
        sql(QStringLiteral("delete from [Placement units]"));
        stored(ngata_, cafe_, "12345", "3", QStringLiteral("St John's Training"), QStringLiteral("8123"));
        stored(ngata_, cafe_, "90001", "1", QStringLiteral("St John's Training"), QStringLiteral("8123"));
        stored(ngata_, cafe_, "9876", "2", QStringLiteral("St John's Training"), QStringLiteral("8123"));
        HookedStudents* w = open_cafe();
        ui::FlexGrid* g = w->vsfStudentunits;
        ASSERT_TRUE(g->TextMatrix(4, 0).isEmpty()) << c.what;
        ui::script::clear_shown();
        for (int i = 0; i < c.messages.size(); ++i)
            ui::script::answer(c.messages[i] == offered ? ui::vbNo : ui::vbOK);
        for (const Typed& t : c.typed)
            type_cell(g, 4, t.col, QString::fromLatin1(t.text));
        // The row is left by the Down key.
        g->FinishEditing();
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Down);
        QCoreApplication::processEvents();
        g->FinishEditing(true);
        EXPECT_EQ(message_boxes(), c.messages) << c.what;
        EXPECT_EQ(sqlite3(QStringLiteral("select count(*) from [Placement units] where [Student ID] = %1").arg(ngata_)),
                  QString::number(c.stored))
            << c.what;
        for (const Typed& t : c.typed)
            if (c.stored == 3)
                EXPECT_EQ(g->TextMatrix(4, t.col), QString::fromLatin1(t.shown)) << c.what << ": kept on the screen";
        w->close();
        delete frmCVMain::instance();
    }
}

TEST_F(StandardsWindow, TheThreeSourcesOfANewStandardsProvider)
{
    const QString fixture = QStringLiteral(CORVALE_SHARED_DIR "/fixtures/jet/classroom");
    struct Case {
        QString folder;
        bool picker;
        QString provider;
        bool reported;
    };
    const Case cases[] = {
        {fixture, false, QString::fromUtf8("Kererū Hills College"), false},
        {QStringLiteral("The Edge"), true, QString(), false},
        {fixture + QStringLiteral("/damaged"), true, QString(), true},
    };
    for (const Case& c : cases) {
        sql(QStringLiteral("delete from [Placement units]"));
        HookedStudents* w = open_cafe();
        sCMPath = c.folder;
        ui::FlexGrid* g = w->vsfStudentunits;
        ui::script::clear_shown();
        if (c.reported)
            ui::script::answer(ui::vbOK);
        if (!c.picker) {
            ui::script::answer(ui::vbNo);
        }
        type_cell(g, 1, 0, QStringLiteral("90857"));
        type_cell(g, 1, 1, QStringLiteral("2"));
        EXPECT_EQ(w->picProvs->isVisible(), c.picker) << c.folder.toStdString();
        EXPECT_EQ(g->TextMatrix(1, 6), c.provider);
        if (c.reported)
            EXPECT_TRUE(message_boxes().first().startsWith(QStringLiteral("Classroom Manager's list of standards")));
        EXPECT_EQ(number(QStringLiteral("select count(*) from [Placement units] where [Unit] = '90857'")), 1)
            << "the standard is stored";
        w->close();
        delete frmCVMain::instance();
    }
}

TEST_F(StandardsWindow, AProviderChosenFromItsRowDown)
{
    HookedStudents* w = open_cafe();
    ui::FlexGrid* g = w->vsfStudentunits;
    sql(QStringLiteral("update [Placement units] set [Provider] = '', [Code] = '' where [Unit] <> '12345'"));
    w->vsfPlacements_Click();
    click_cell(g, 1, 6);
    ASSERT_TRUE(w->picProvs->isVisible());
    ui::FlexGrid* p = w->vsfProvs;
    int noPlace = -1, stJohns = -1;
    for (int r = 1; r < p->Rows(); ++r)
        (p->TextMatrix(r, 1) == QLatin1String("No Place") ? noPlace : stJohns) = r;
    ui::script::answer(ui::vbOK);
    click_cell(p, noPlace, 1);
    EXPECT_EQ(message_boxes().last(),
              QStringLiteral("This provider does not yet have a location specified.\rPlease click on the 'Add or "
                             "edit' button below to specify a location"));
    EXPECT_TRUE(w->picProvs->isVisible());
    sql(QStringLiteral("update [Providers] set [Provider] = 'Ōtaki Trust', [Provider code] = '8400' where [Provider] "
                       "like 'St John%'"));
    w->load_providers();
    for (int r = 1; r < p->Rows(); ++r)
        if (p->TextMatrix(r, 1) != QLatin1String("No Place"))
            stJohns = r;
    click_cell(p, stJohns, 1);
    EXPECT_FALSE(w->picProvs->isVisible());
    EXPECT_EQ(table(QStringLiteral("select [Unit], [Provider], [Code] from [Placement units] order by [Id]")),
              (QStringList{QStringLiteral("'12345','St John''s Training','8123'"),
                           QString::fromUtf8("'90001','Ōtaki Trust','8400'"),
                           QString::fromUtf8("'9876','Ōtaki Trust','8400'")}));
}

TEST_F(StandardsWindow, AProviderRenamedCarriesToTheGridOnShow)
{
    HookedStudents* w = open_cafe();
    click_cell(w->vsfStudentunits, 1, 6);
    w->Command1_Click();
    ui::FlexGrid* list = w->vsfProviders;
    int row = -1;
    for (int r = 1; r < list->Rows(); ++r)
        if (list->TextMatrix(r, 1).startsWith(QLatin1String("St John")))
            row = r;
    click_cell(list, row, 1);
    EXPECT_EQ(w->txtProvider[0]->text(), QStringLiteral("St John's Training"));
    w->txtProvider[0]->setText(QStringLiteral("St John Training"));
    ui::script::answer(ui::vbYes);
    w->cmdProvider_Click();
    EXPECT_EQ(w->vsfStudentunits->TextMatrix(2, 6), QStringLiteral("St John Training"));
    EXPECT_EQ(number(QStringLiteral("select count(*) from [Placement units] where [Provider] = 'St John Training'")), 3);
}

// The standards name their provider as they were typed or written by
// another program, in any letter case. The rename reaches every row the
// year file takes for the old name, and the grid on show takes the same
// rows: the next store of the grid (a click on a Paid cell) keeps the new
// name in each of them.
TEST_F(StandardsWindow, AProviderRenamedReachesTheGridWhateverTheLetterCase)
{
    sql(QStringLiteral("update [Providers] set [Provider] = 'Ōtaki Trust', [Provider code] = '8400' where [Provider] "
                       "like 'St John%'"));
    const std::pair<const char*, const char*> spelt[] = {
        {"9876", "ōtaki trust"}, {"12345", "ŌTAKI TRUST"}, {"90001", "Ōtaki Trust"}};
    for (const auto& [unit, provider] : spelt)
        sql(QStringLiteral("update [Placement units] set [Provider] = ?, [Code] = '8400' where [Unit] = ?"),
            {QString::fromUtf8(provider), QString::fromLatin1(unit)});
    HookedStudents* w = open_cafe();
    ui::FlexGrid* g = w->vsfStudentunits;
    click_cell(g, 1, 6);
    w->Command1_Click();
    ui::FlexGrid* list = w->vsfProviders;
    for (int r = 1; r < list->Rows(); ++r)
        if (list->TextMatrix(r, 1) == QString::fromUtf8("Ōtaki Trust"))
            click_cell(list, r, 1);
    ASSERT_EQ(w->txtProvider[1]->text(), QStringLiteral("8400"));
    w->txtProvider[0]->setText(QStringLiteral("Te Wānanga o Raukawa"));
    ui::script::answer(ui::vbYes);
    w->cmdProvider_Click();
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(row_text(g, r, 8).section(QLatin1Char('|'), 6, 7), QString::fromUtf8("Te Wānanga o Raukawa|8400"))
            << g->TextMatrix(r, 0).toStdString();
    click_cell(g, 1, 11);
    ASSERT_EQ(g->TextMatrix(1, 11), QStringLiteral("Yes"));
    EXPECT_EQ(table(QStringLiteral("select [Unit], [Provider], [Code], [Paid] from [Placement units] order by [Unit]")),
              (QStringList{QString::fromUtf8("'12345','Te Wānanga o Raukawa','8400',0"),
                           QString::fromUtf8("'90001','Te Wānanga o Raukawa','8400',0"),
                           QString::fromUtf8("'9876','Te Wānanga o Raukawa','8400',-1")}));
}

// A namesake of another number is another provider: the rename leaves its
// standard as it was on the screen, and so in the file when the grid is
// stored again.
TEST_F(StandardsWindow, AProviderRenamedLeavesANamesakeOfAnotherNumberInTheGrid)
{
    sql(QStringLiteral("update [Placement units] set [Code] = '8999' where [Unit] = '9876'"));
    HookedStudents* w = open_cafe();
    ui::FlexGrid* g = w->vsfStudentunits;
    ASSERT_EQ(g->TextMatrix(1, 0), QStringLiteral("9876"));
    click_cell(g, 2, 6);
    w->Command1_Click();
    ui::FlexGrid* list = w->vsfProviders;
    for (int r = 1; r < list->Rows(); ++r)
        if (list->TextMatrix(r, 1).startsWith(QLatin1String("St John")))
            click_cell(list, r, 1);
    ASSERT_EQ(w->txtProvider[1]->text(), QStringLiteral("8123"));
    w->txtProvider[0]->setText(QStringLiteral("St John Training"));
    ui::script::answer(ui::vbYes);
    w->cmdProvider_Click();
    EXPECT_EQ(row_text(g, 1, 8).section(QLatin1Char('|'), 6, 7), QStringLiteral("St John's Training|8999"));
    EXPECT_EQ(row_text(g, 2, 8).section(QLatin1Char('|'), 6, 7), QStringLiteral("St John Training|8123"));
    // The grid stored again by a result typed into the namesake's row.
    type_cell(g, 1, 5, QStringLiteral("A"));
    EXPECT_EQ(table(QStringLiteral("select [Unit], [Provider], [Code], [Result] from [Placement units] order by [Id]")),
              (QStringList{QStringLiteral("'12345','St John Training','8123',''"),
                           QStringLiteral("'90001','St John Training','8123','X'"),
                           QStringLiteral("'9876','St John''s Training','8999','A'")}));
}

// A new provider given a name and no number is not stored, and "Save
// changes" says why instead of saying nothing.
TEST_F(StandardsWindow, ANewProviderWithoutANumberIsRefusedAloud)
{
    HookedStudents* w = open_cafe();
    click_cell(w->vsfStudentunits, 1, 6);
    w->Command1_Click();
    const int before = number(QStringLiteral("select count(*) from [Providers]"));
    w->cmdAddone_Click();
    w->txtProvider[0]->setText(QStringLiteral("Ara Institute"));
    ui::script::clear_shown();
    ui::script::answer(ui::vbOK);
    w->cmdProvider->click();
    EXPECT_EQ(message_boxes(),
              QStringList{QStringLiteral("This provider does not yet have a number, so it has not been saved.")});
    EXPECT_EQ(number(QStringLiteral("select count(*) from [Providers]")), before);
    EXPECT_EQ(w->txtProvider[0]->text(), QStringLiteral("Ara Institute"));
}

// Close says so too: the panel stays up with the entry, to be completed;
// Close again, the entry as it was, hides the panel with the entry kept.
TEST_F(StandardsWindow, ANewProviderWithoutANumberIsNotClosedAwayInSilence)
{
    HookedStudents* w = open_cafe();
    click_cell(w->vsfStudentunits, 1, 6);
    w->Command1_Click();
    w->cmdAddone_Click();
    w->txtProvider[0]->setText(QStringLiteral("Ara Institute"));
    ui::script::clear_shown();
    ui::script::answer(ui::vbOK);
    w->cmdNope->click();
    EXPECT_EQ(message_boxes(),
              QStringList{QStringLiteral("This provider does not yet have a number, so it has not been saved.")});
    EXPECT_TRUE(w->picProvider->isVisibleTo(w));
    ui::script::clear_shown();
    w->cmdNope->click();
    EXPECT_TRUE(message_boxes().isEmpty());
    EXPECT_FALSE(w->picProvider->isVisibleTo(w));
    EXPECT_EQ(w->txtProvider[0]->text(), QStringLiteral("Ara Institute"));
}

TEST_F(StandardsWindow, StandardsTypedIntoANewPlacementAreKept)
{
    HookedStudents* w = open_cafe();
    w->cmdAddplacement_Click();
    type_into(w->txtPlacement, QStringLiteral("Garage"));
    w->cmbArea->setCurrentIndex(1);
    ui::FlexGrid* g = w->vsfStudentunits;
    type_cell(g, 1, 0, QStringLiteral("9876"));
    // The picker opens (no provider): closed, the standard stays stored.
    type_cell(g, 1, 1, QStringLiteral("2"));
    EXPECT_GT(w->lCurrplacement, cafe_);
    EXPECT_EQ(table(QStringLiteral("select p.[Title], u.[Unit] from [Placement units] u join [Placements] p on p.[ID] = "
                                   "u.[Placement ID] where p.[Title] = 'Garage'")),
              QStringList{QStringLiteral("'Garage','9876'")});
}

// Each write of the standards that stores more than one row is whole or
// nothing: its first write or its last refused by the file stores nothing
// of it, is told once, and the placements shown (the grids, the courses'
// list of placements, the placement's key) are what the file holds. With
// the file taking it, the same act stores the whole.
TEST_F(StandardsWindow, AChangeOfSeveralWritesIsStoredWholeOrNotAtAll)
{
    // Two standards missing from the student's record, on the page of
    // missing standards.
    sql(QStringLiteral("insert into [Missing_Standards] ([StudentNSN], [Standard], [Version], [Level], [Credits], "
                       "[Result]) values ('123456789', '1111', '1', '6', '3', 'A'), "
                       "('123456789', '2222', '1', '6', '3', 'M')"));
    HookedStudents* w = open_cafe();
    ui::FlexGrid* g = w->vsfStudentunits;
    const QString refuse = QStringLiteral("create trigger refuse %1 begin select raise(abort, 'refused'); end");
    auto page = [&] {
        QStringList shown;
        for (ui::FlexGrid* p : {w->vsfPlacements, w->vsfPlacementsO})
            for (int r = 1; r < p->Rows(); ++r)
                shown << p->TextMatrix(r, 0) + u',' + p->TextMatrix(r, 1);
        for (int i = 0; i < w->cmbAttachment->count(); ++i)
            shown << w->cmbAttachment->itemText(i);
        shown << w->lblPlacements->text() << QString::number(w->lCurrplacement) << w->Label41->text()
              << (w->Label53->isHidden() ? QStringLiteral("stored") : QStringLiteral("unspecified"));
        for (int r = 1; r <= 2; ++r)
            shown << row_text(w->vsfMissing, r, 7);
        shown << (ui::back_colour(w->cmdKeep) == ui::kLightRed ? QStringLiteral("unsaved") : QStringLiteral("saved"));
        return shown.join(u'|');
    };
    // The first standard of the list that the grid does not hold yet: its
    // row in the list, and its number (the grid's last, so the last stored).
    auto next_standard = [&] {
        if (!w->picStandards->isVisible())
            w->cmdSelectunit_Click(0);
        ui::FlexGrid* list = w->vsfSelect;
        for (int r = 1; r < list->Rows(); ++r) {
            const QString number = list->TextMatrix(r, 0).trimmed();
            bool held = false;
            for (int u = 1; u < g->Rows() && !held; ++u)
                held = g->TextMatrix(u, 0) == number;
            if (!held)
                return std::make_pair(r, number);
        }
        return std::make_pair(-1, QString());
    };
    // A standard chosen in the list and added as the user adds it.
    auto add_next = [&] {
        const auto [row, number] = next_standard();
        ASSERT_GT(row, 0);
        for (int r = 1; r < w->vsfSelect->Rows(); ++r)
            w->vsfSelect->setIsSelected(r, r == row);
        w->cmdAddem_Click();
    };
    const struct {
        const char* what;
        std::function<void()> setUp;     // once
        std::function<void()> arrange;   // before each try
        std::function<void()> act;
        const char* first;   // the trigger that refuses its first write
        QString last;        // and its last (%1: the standard added)
        bool asks;           // a question answered Yes before it writes
        int told;            // the messages that tell it stored
        QString query;       // what the file holds of it once stored
        QString whole;
    } cases[] = {
        {"a standard chosen for a new placement",
         [&] {
             click(w->cmdAddplacement);
             type_into(w->txtPlacement, QStringLiteral("Garage"));
             w->cmbArea->setCurrentIndex(1);
         },
         [] {}, add_next, "before insert on [Placements]",
         QStringLiteral("before insert on [Placement units] when new.[Unit] = '%1'"), false, 0,
         QStringLiteral("select count(*) from [Placement units] u join [Placements] p on p.[ID] = u.[Placement ID] "
                        "where p.[Title] = 'Garage'; select count(*) from [Audit Trail] where [Action] = 'Added "
                        "placement Garage'"),
         // The standards added while the file refused them stay in the
         // grid, and are stored with the next.
         QStringLiteral("3\n1")},
        {"the missing standards kept, two of them edited",
         [&] {
             w->show_tab(9);
             type_cell(w->vsfMissing, 1, 3, QStringLiteral("7"));
             type_cell(w->vsfMissing, 2, 3, QStringLiteral("8"));
             ASSERT_EQ(w->vsfMissing->TextMatrix(2, 6), QStringLiteral("New"));
         },
         [] {}, [&] { click(w->cmdKeep); }, "before update on [Missing_Standards]",
         QStringLiteral("before update on [Missing_Standards] when new.[Standard] = '2222'"), false, 0,
         QStringLiteral("select [Standard], [Level] from [Missing_Standards] order by [ID]"),
         QStringLiteral("'1111','7'\n'2222','8'")},
        // Typed into the placement's first empty row (emptied again before
        // each try) and copied to the two other students whose placements
        // bear its title: three rows, the last refused when two are in.
        {"a standard typed and copied to the other students",
         [&] {
             w->show_tab(1);
             for (int r = 1; r < w->vsfPlacements->Rows(); ++r)
                 if (w->vsfPlacements->TextMatrix(r, 1) == kCafe)
                     click_cell(w->vsfPlacements, r, 1);
             ASSERT_EQ(w->lCurrplacement, cafe_);
         },
         [&] {
             for (int col = 0; col < g->Cols(); ++col)
                 g->setTextMatrix(4, col, QString());
         },
         [&] {
             type_cell(g, 4, 0, QStringLiteral("90857"));
             type_cell(g, 4, 1, QStringLiteral("2"));
         },
         "before insert on [Placement units]",
         QStringLiteral("before insert on [Placement units] when (select count(*) from [Placement units] where "
                        "[Unit] = new.[Unit]) = 2"),
         true, 1, QStringLiteral("select count(*) from [Placement units] where [Unit] = '90857'"),
         QStringLiteral("3")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        for (const bool last : {false, true}) {
            c.arrange();
            ui::script::clear_shown();
            const QString refused = !last                       ? QString::fromLatin1(c.first)
                                    : c.last.contains(u"%1") ? c.last.arg(next_standard().second)
                                                               : c.last;
            SCOPED_TRACE(refused.toStdString());
            const QString shown = page();
            testing_support::act_refused(
                year_, [&](const QString& q) { sql(q); }, refuse.arg(refused), c.asks, [&] { c.act(); });
            ASSERT_EQ(message_boxes().size(), c.asks ? 2 : 1) << message_boxes().join(u'\n').toStdString();
            EXPECT_EQ(ui::script::shown().back().title, QStringLiteral("Corvale error"));
            EXPECT_EQ(ui::script::pending(), 0);
            ui::script::clear_shown();
            EXPECT_EQ(page(), shown) << "the placements shown are what the file holds";
        }
        c.arrange();
        ui::script::clear_shown();
        if (c.asks)
            ui::script::answer(ui::vbYes);
        for (int i = 0; i < c.told; ++i)
            ui::script::answer(ui::vbOK);
        c.act();
        EXPECT_EQ(message_boxes().size(), (c.asks ? 1 : 0) + c.told) << message_boxes().join(u'\n').toStdString();
        for (const ui::Shown& m : ui::script::shown())
            EXPECT_NE(m.title, QStringLiteral("Corvale error")) << m.prompt.toStdString();
        EXPECT_EQ(ui::script::pending(), 0);
        EXPECT_EQ(sqlite3(c.query), c.whole);
    }
    EXPECT_EQ(ui::back_colour(w->cmdKeep), ui::kButtonFace);
    EXPECT_EQ(w->vsfPlacements->TextMatrix(w->vsfPlacements->Rows() - 1, 1), QStringLiteral("Garage"));
}

// A standard chosen for a new placement stores the placement and the
// standard together; an audit line the file refuses is told and leaves out
// only itself: the placement and its standard are stored and shown as such.
TEST_F(StandardsWindow, ARefusedAuditLineLeavesANewPlacementStoredWithItsStandards)
{
    HookedStudents* w = open_cafe();
    click(w->cmdAddplacement);
    type_into(w->txtPlacement, QStringLiteral("Garage"));
    w->cmbArea->setCurrentIndex(1);
    sql(QStringLiteral("create trigger refuse_audit before insert on [Audit Trail] begin select raise(abort, 'refused'); end"));
    click(w->cmdSelectunit[0]);
    ASSERT_TRUE(w->picStandards->isVisible());
    ui::FlexGrid* list = w->vsfSelect;
    int chosen = -1;
    for (int r = 1; r < list->Rows(); ++r)
        if (list->TextMatrix(r, 0).trimmed() == QLatin1String("55555"))
            chosen = r;
    ASSERT_GT(chosen, 0);
    list->setIsSelected(chosen, true);
    ui::script::clear_shown();
    ui::script::answer(ui::vbOK);   // the audit line's report
    click(w->cmdAddem);
    ASSERT_EQ(ui::script::shown().size(), 1u) << message_boxes().join(u'\n').toStdString();
    EXPECT_EQ(ui::script::shown().front().title, QStringLiteral("Corvale error"));
    EXPECT_EQ(ui::script::pending(), 0);
    EXPECT_EQ(table(QStringLiteral("select p.[Title], u.[Unit] from [Placement units] u join [Placements] p on p.[ID] = "
                                   "u.[Placement ID] where p.[Title] = 'Garage'")),
              QStringList{QStringLiteral("'Garage','55555'")});
    EXPECT_EQ(number(QStringLiteral("select count(*) from [Audit Trail]")), 0);
    EXPECT_EQ(w->lCurrplacement, number(QStringLiteral("select [ID] from [Placements] where [Title] = 'Garage'")));
    EXPECT_EQ(w->vsfPlacements->TextMatrix(w->vsfPlacements->Rows() - 1, 1), QStringLiteral("Garage"));
    EXPECT_EQ(w->Label41->text(), QStringLiteral("Garage"));
    EXPECT_NE(ui::back_colour(w->cmdSaveplacement), ui::kLightRed);
}

// ---------------------------------------------------------------- choosing standards

TEST_F(StandardsWindow, TheListAndAddingChosenStandards)
{
    HookedStudents* w = open_cafe();
    w->cmdSelectunit_Click(0);
    ui::FlexGrid* list = w->vsfSelect;
    EXPECT_TRUE(w->picStandards->isVisible());
    EXPECT_EQ(list->Rows(), 1 + 6) << "every version";
    EXPECT_TRUE(w->cmdHide->isEnabled());
    EXPECT_FALSE(w->vseFlud->isVisible());

    // The list is kept until the window is activated again.
    sql(QStringLiteral("insert into [Defaults] ([Description], [Detail]) values ('Load versions', '1')"));
    w->cmdHide_Click();
    w->cmdSelectunit_Click(0);
    EXPECT_EQ(list->Rows(), 7);
    w->Form_Activate();
    w->cmdSelectunit_Click(0);
    EXPECT_EQ(list->Rows(), 1 + 5) << "the latest versions";
    EXPECT_EQ(row_text(list, 2, 2), QStringLiteral("12345|3"));

    // Search: the row of the number typed so far comes to the top (of a
    // list two rows high).
    w->picStandards->resize(w->picStandards->width(), 150);
    QCoreApplication::processEvents();
    w->txtUs->setText(QStringLiteral("12345"));
    EXPECT_EQ(list->TopRow(), 2);
    w->txtUs->setText(QStringLiteral("abc"));
    EXPECT_EQ(list->TopRow(), 2);
    w->txtUs->setText(QStringLiteral("9876"));
    EXPECT_EQ(list->TopRow(), 1);

    // 55555 is added below 90001 with its provider; 9876 is refused.
    list->setIsSelected(1, true);
    list->setIsSelected(3, true);
    ui::script::answer(ui::vbOK);
    w->cmdAddem_Click();
    EXPECT_EQ(message_boxes().last(), QStringLiteral("Standard 9876 has already been attached to this placement."));
    ui::FlexGrid* g = w->vsfStudentunits;
    EXPECT_EQ(row_text(g, 4, 8), QStringLiteral("55555|1|Greet customers|2|4||St John's Training|8123"));
    EXPECT_EQ(g->Rows(), 5 + 16);
    EXPECT_FALSE(w->picStandards->isVisible());
    EXPECT_EQ(number(QStringLiteral("select count(*) from [Placement units] where [Unit] = '55555'")), 1);
}

// "Add selected standards" whose save meets the year file held: told once,
// and the handler ends there; the grid keeps the rows it showed (the
// placement's standards and its empty rows), the panel is hidden.
TEST_F(StandardsWindow, AddingStandardsNotStoredLeavesTheGridAsItWas)
{
    HookedStudents* w = open_cafe();
    ui::FlexGrid* g = w->vsfStudentunits;
    const auto rows = [&] {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r)
            out << row_text(g, r, 8);
        return out;
    };
    const QStringList shown = rows();
    ASSERT_EQ(shown.size(), 3 + 15);
    w->cmdSelectunit_Click(0);
    ASSERT_TRUE(w->picStandards->isVisible());
    const QString stored = sqlite3(QStringLiteral("select * from [Placement units]"));
    {
        testing_support::YearOutOfReach away(year_, testing_support::Gone::Held);
        ASSERT_TRUE(away.ready());
        w->cmdAddem_Click();
        away.told_once(w);
    }
    EXPECT_EQ(rows(), shown);
    EXPECT_FALSE(w->picStandards->isVisible());
    EXPECT_EQ(sqlite3(QStringLiteral("select * from [Placement units]")), stored);
}

// "Select Unit Standards" clicked while another program holds the file (the
// wait cancelled): the catalogue cannot be read, which is told once, and the
// picker is not left up empty over the placement. With the file back the
// same click shows it listing the catalogue.
TEST_F(StandardsWindow, APickerWhoseCatalogueCannotBeReadIsNotLeftUp)
{
    HookedStudents* w = open_cafe();
    ASSERT_FALSE(w->picStandards->isVisible());
    {
        testing_support::YearOutOfReach away(year_, testing_support::Gone::Held);
        ASSERT_TRUE(away.ready());
        click(w->cmdSelectunit[0]);
        away.told_once(w);
    }
    EXPECT_FALSE(w->picStandards->isVisible()) << "the picker was left up empty";
    click(w->cmdSelectunit[0]);
    EXPECT_TRUE(w->picStandards->isVisible());
    EXPECT_EQ(w->vsfSelect->Rows(), 1 + 6);
    EXPECT_EQ(w->cmbVps->currentText(), QStringLiteral("All standards"));
}

// The program folder's pathways file: a standard on each line, then the
// pathways that take it marked; the first pathway takes 9876 and 90001.
void write_pathways()
{
    QFile vps(QDir(shell::program_folder()).filePath(QStringLiteral("vps.txt")));
    ASSERT_TRUE(vps.open(QIODevice::WriteOnly));
    vps.write("9876*X     \r\n12345* X\r\n90001*X\r\n");
}

TEST_F(StandardsWindow, APathwayListsTheStandardsItsFileMarks)
{
    write_pathways();
    HookedStudents* w = open_cafe();
    w->cmdSelectunit_Click(0);
    w->cmbVps->setCurrentIndex(1);
    QStringList codes;
    for (int r = 1; r < w->vsfSelect->Rows(); ++r)
        codes << w->vsfSelect->TextMatrix(r, 0);
    EXPECT_EQ(codes, (QStringList{QStringLiteral("9876"), QStringLiteral("90001")}));
    // A flag text that stops short of the pathway's place counts as marked:
    // 12345 (" X") and 90001 ("X") are listed, 9876 (a blank there) is not,
    // nor the standards the file has no line for.
    w->cmbVps->setCurrentIndex(4);
    codes.clear();
    for (int r = 1; r < w->vsfSelect->Rows(); ++r)
        codes << w->vsfSelect->TextMatrix(r, 0);
    EXPECT_EQ(codes, (QStringList{QStringLiteral("12345"), QStringLiteral("12345"), QStringLiteral("90001")}));
}

// The pathway file as the list reads it: a number's first line decides (a
// later line of the same number is not read), and a line with no flags lists
// its standard under no pathway.
TEST_F(StandardsWindow, APathwayListsEachNumberByItsFirstLine)
{
    {
        QFile vps(QDir(shell::program_folder()).filePath(QStringLiteral("vps.txt")));
        ASSERT_TRUE(vps.open(QIODevice::WriteOnly));
        vps.write("9876*X     \r\n12345*\r\n9876* X    \r\n55555* X    \r\n55555*X     \r\n");
    }
    HookedStudents* w = open_cafe();
    w->cmdSelectunit_Click(0);
    const struct {
        int pathway;
        QStringList codes;
    } cases[] = {{1, {QStringLiteral("9876")}}, {2, {QStringLiteral("55555")}}, {4, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pathway);
        w->cmbVps->setCurrentIndex(c.pathway);
        QStringList codes;
        for (int r = 1; r < w->vsfSelect->Rows(); ++r)
            codes << w->vsfSelect->TextMatrix(r, 0);
        EXPECT_EQ(codes, c.codes);
    }
}

// With only the latest versions listed, a standard's credits show as the
// nearest whole number, a half going to the even one.
TEST_F(StandardsWindow, TheLatestVersionsShowCreditsRoundedHalfToEven)
{
    const struct {
        const char* code;
        const char* credits;
        const char* shown;
    } cases[] = {{"70001", "2.5", "2"}, {"70002", "3.5", "4"}, {"70003", "0.5", "0"}, {"70004", "2.6", "3"}};
    for (const auto& c : cases)
        sql(QStringLiteral("insert into [Units] ([Code], [Version], [Level], [Credits], [Title]) values (?, 1, 2, ?, 'Half')"),
            {QString::fromLatin1(c.code), QString::fromLatin1(c.credits)});
    sql(QStringLiteral("insert into [Defaults] ([Description], [Detail]) values ('Load versions', '1')"));
    HookedStudents* w = open_cafe();
    w->cmdSelectunit_Click(0);
    ui::FlexGrid* list = w->vsfSelect;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.credits);
        int row = -1;
        for (int r = 1; r < list->Rows(); ++r)
            if (list->TextMatrix(r, 0) == QLatin1String(c.code))
                row = r;
        ASSERT_GT(row, 0);
        EXPECT_EQ(list->TextMatrix(row, 3), QString::fromLatin1(c.shown));
    }
}

// A pathway chosen while another program holds the file: told once, and
// the list and the pathway box still show the standards listed before.
TEST_F(StandardsWindow, APathwayThatCannotBeReadLeavesTheListShown)
{
    write_pathways();
    HookedStudents* w = open_cafe();
    w->cmdSelectunit_Click(0);
    const auto codes = [&] {
        QStringList out;
        for (int r = 1; r < w->vsfSelect->Rows(); ++r)
            out << w->vsfSelect->TextMatrix(r, 0);
        return out;
    };
    const QStringList all = codes();
    ASSERT_GT(all.size(), 2);
    {
        testing_support::YearOutOfReach away(year_, testing_support::Gone::Held);
        ASSERT_TRUE(away.ready());
        w->cmbVps->setCurrentIndex(1);
        away.told_once(w);
    }
    EXPECT_EQ(codes(), all);
    EXPECT_EQ(w->cmbVps->currentIndex(), 0);
    EXPECT_TRUE(w->vsfSelect->isVisible());
    EXPECT_FALSE(w->vseFlud->isVisible());
    // The file back: the pathway lists its own.
    w->cmbVps->setCurrentIndex(1);
    EXPECT_EQ(codes(), (QStringList{QStringLiteral("9876"), QStringLiteral("90001")}));
}

// ---------------------------------------------------------------- plan and visits

TEST_F(StandardsWindow, PlanAndVisitsTextsComeBackAsStored)
{
    QString many;
    for (int i = 1; i <= 25; ++i)
        many += QStringLiteral("Goal %1|0%2/03/2026~").arg(i).arg(i % 9 + 1);
    struct Case {
        QString plan, planBack;
        QString visits, visitsBack;
    };
    const Case cases[] = {
        {many, many, QStringLiteral("*Kim|03/05/2011|Yes|Good visit~"), QStringLiteral("*Kim|03/05/2011|Yes|Good visit~")},
        {QStringLiteral("a|b|c~no bar~x|~"), QStringLiteral("a|b|c~x|~"),
         QStringLiteral("03/05/2009|Yes|First visit~*Kim|||~"), QStringLiteral("03/05/2009|Yes|First visit~*Kim|||~")},
        {QStringLiteral("g|d~tail"), QStringLiteral("g|d~"), QStringLiteral("*Kim|1|2|3|4~~~"),
         QStringLiteral("*Kim|1|2|3|4~~~")},
    };
    for (const Case& c : cases) {
        sql(QStringLiteral("update [Placements] set [Tasks] = ?, [Visits] = ? where [ID] = ?"), {c.plan, c.visits, cafe_});
        HookedStudents* w = open_cafe();
        std::vector<students::PlanRow> plan;
        for (int r = 1; r < w->vsfPlan->Rows(); ++r)
            plan.push_back({w->vsfPlan->TextMatrix(r, 0), w->vsfPlan->TextMatrix(r, 1)});
        EXPECT_EQ(students::write_plan(plan), c.planBack);
        EXPECT_EQ(w->visits_text(), c.visitsBack);
        w->save_visits();
        EXPECT_EQ(number(QStringLiteral("select count(*) from [Placements] where [Visits] = '%1'").arg(c.visitsBack)), 1);
        w->close();
        delete frmCVMain::instance();
    }
}

TEST_F(StandardsWindow, ADrawerClosedByAResizeOpensAtTheNextClick)
{
    HookedStudents* w = open_cafe();
    QWidget* page = w->picstudent[0];
    // Open, the forms drawer reaches the page's right edge; the learning
    // plan stands at its left edge, 210 pixels down.
    const struct {
        const char* name;
        QWidget* drawer;
        QWidget* handle;
        const std::int16_t* open;
        bool atLeft;
    } drawers[] = {{"forms signed", w->Picture3, w->Picture4, &w->bFormsopen, false},
                   {"learning plan", w->Picture8, w->Picture9, &w->bPlanopen, true}};
    int grow = 0;
    for (const auto& d : drawers) {
        const auto click_handle = [&] {
            QTest::mouseClick(d.handle, Qt::LeftButton, Qt::NoModifier, QPoint(d.handle->width() / 2, 40));
            QCoreApplication::processEvents();
        };
        const auto shown_open = [&] {
            return d.atLeft ? d.drawer->pos() == QPoint(0, 210) : d.drawer->x() + d.drawer->width() == page->width();
        };
        click_handle();
        ASSERT_TRUE(*d.open) << d.name;
        ASSERT_TRUE(shown_open()) << d.name << " at " << d.drawer->x() << "," << d.drawer->y();

        // The window grows: the drawer is put back closed at the new edge.
        grow += 40;
        main_window()->resize(1450 + grow, 900 + grow);
        QCoreApplication::processEvents();
        EXPECT_EQ(d.drawer->x(), page->width() - d.handle->width()) << d.name;
        EXPECT_FALSE(*d.open) << d.name;

        // One click opens it again, the next closes it.
        click_handle();
        EXPECT_TRUE(*d.open) << d.name;
        EXPECT_TRUE(shown_open()) << d.name;
        click_handle();
        EXPECT_FALSE(*d.open) << d.name;
        EXPECT_FALSE(shown_open()) << d.name;
    }
    EXPECT_TRUE(message_boxes().isEmpty());
}

TEST_F(StandardsWindow, TheDrawerPlanAndVisitsEdited)
{
    sql(QStringLiteral("update [Placements] set [Tasks] = 'one|~two|~', [Visits] = '03/05/2009|Yes|First visit~' where "
                       "[ID] = ?"),
        {cafe_});
    HookedStudents* w = open_cafe();
    w->Picture9_Click();
    ASSERT_TRUE(w->bPlanopen);
    ui::FlexGrid* plan = w->vsfPlan;
    type_cell(plan, 1, 1, QStringLiteral("5.3.2011"));
    EXPECT_EQ(plan->TextMatrix(1, 1), QStringLiteral("05/03/2011"));
    EXPECT_EQ(ui::back_colour(w->Command6), ui::kLightRed);
    w->Command7_Click(1);
    EXPECT_EQ(plan->TextMatrix(2, 0), QStringLiteral("one"));

    ui::FlexGrid* v = w->vsfVisits;
    type_cell(v, 2, 1, QStringLiteral("5.3.2011"));
    EXPECT_EQ(w->sMemoriseddate, QStringLiteral("05/03/2011"));
    v->setTextMatrix(2, 0, QStringLiteral("Ann"));
    w->save_visits();
    EXPECT_EQ(sqlite3(QStringLiteral("select [Visits] from [Placements] where [ID] = %1").arg(cafe_)),
              QStringLiteral("'03/05/2009|Yes|First visit~*Ann|05/03/2011||~'"));
    ui::script::answer(ui::vbOK);
    type_cell(v, 2, 1, QStringLiteral("31/02/2011"));
    EXPECT_EQ(message_boxes().last(), QStringLiteral("Invalid date"));
    EXPECT_TRUE(v->TextMatrix(2, 1).isEmpty());
    // Leaving the grid stores it as it stands.
    focus(v);
    v->setTextMatrix(3, 0, QStringLiteral("Bob"));
    focus(w->rtbPlan);
    EXPECT_EQ(sqlite3(QStringLiteral("select [Visits] from [Placements] where [ID] = %1").arg(cafe_)),
              QStringLiteral("'03/05/2009|Yes|First visit~*Ann|||~*Bob|||~'"));

    w->Command6_Click();
    EXPECT_FALSE(w->bPlanopen);
    EXPECT_EQ(sqlite3(QStringLiteral("select [Tasks] from [Placements] where [ID] = %1").arg(cafe_)),
              QStringLiteral("'two|~one|05/03/2011~'"));
}

// An empty date cell of a visit, clicked, offers today's date; the edit
// ended as it is takes that date: stored at once and memorised.
TEST_F(StandardsWindow, AVisitDateClickedAndLeftTakesTodaysDate)
{
    sql(QStringLiteral("update [Placements] set [Visits] = '*Kim|||~' where [ID] = ?"), {cafe_});
    HookedStudents* w = open_cafe();
    w->Picture9_Click();
    ASSERT_TRUE(w->bPlanopen);
    ui::FlexGrid* v = w->vsfVisits;
    click_cell(v, 1, 1);
    if (!v->isEditing())
        v->EditCell();
    QCoreApplication::processEvents();
    auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text(), today());
    QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(v->TextMatrix(1, 1), today());
    EXPECT_EQ(sqlite3(QStringLiteral("select [Visits] from [Placements] where [ID] = %1").arg(cafe_)),
              QStringLiteral("'*Kim|%1||~'").arg(today()));
    EXPECT_EQ(w->sMemoriseddate, today());
}

// A visit typed without its Who (a Comment, or Visited) is not stored:
// leaving the grid tells which row and why, the row stays to be completed,
// and leaving the student while it is there asks: No keeps her shown with
// it. A Date alone, the one entering its cell offers, is nothing typed.
TEST_F(StandardsWindow, AVisitWithoutItsWhoIsToldAndStaysToComplete)
{
    const auto told = [](const char* ending) {
        return QStringLiteral("Row 2 of the visits is not stored: a visit needs its Who.\r\r") + QLatin1String(ending);
    };
    const struct {
        const char* what;
        int col;
        const char* typed;
        const char* completed;
    } cases[] = {
        {"a comment", 3, "rang first", "'*Kim|01/02/2026||~*Work Broker|||rang first~'"},
        {"visited", 2, "Yes", "'*Kim|01/02/2026||~*Work Broker||Yes|~'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sql(QStringLiteral("update [Placements] set [Visits] = '*Kim|01/02/2026||~' where [ID] = ?"), {cafe_});
        HookedStudents* w = open_cafe();
        w->Picture9_Click();
        ASSERT_TRUE(w->bPlanopen);
        ui::FlexGrid* v = w->vsfVisits;
        const auto stored = [&] {
            return sqlite3(QStringLiteral("select [Visits] from [Placements] where [ID] = %1").arg(cafe_));
        };
        // A Date cell entered and left: no visit, nothing told.
        click_cell(v, 3, 1);
        v->FinishEditing(true);
        type_cell(v, 2, c.col, QString::fromLatin1(c.typed));
        ui::script::clear_shown();
        ui::script::answer(ui::vbOK);
        focus(w->rtbPlan);
        EXPECT_EQ(message_boxes(), QStringList{told("What is not stored stays on the screen, to be completed or emptied.")});
        EXPECT_EQ(stored(), QStringLiteral("'*Kim|01/02/2026||~'"));
        EXPECT_EQ(v->TextMatrix(2, c.col), QString::fromLatin1(c.typed)) << "the row stays on the screen";

        ui::script::clear_shown();
        ui::script::answer(ui::vbNo);
        pick(w, QStringLiteral("O'Brien"));
        EXPECT_EQ(message_boxes(), QStringList{told("Go on, and lose what is not stored?")});
        EXPECT_EQ(w->lCurrplacement, cafe_);
        EXPECT_EQ(v->TextMatrix(2, c.col), QString::fromLatin1(c.typed));

        // Its Who chosen, the visit is stored.
        ui::script::clear_shown();
        click_cell(v, 2, 0);
        auto* visitors = qobject_cast<QComboBox*>(v->editor());
        ASSERT_TRUE(visitors);
        visitors->setCurrentIndex(visitors->findText(QStringLiteral("Work Broker")));
        QTest::keyClick(visitors, Qt::Key_Return);
        QCoreApplication::processEvents();
        focus(w->rtbPlan);
        EXPECT_EQ(stored(), QString::fromLatin1(c.completed));
        EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(u'\n').toStdString();
        delete frmCVMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The learning plan closed by its strip with edits unsaved (a goal, or the
// notes) asks "Save changes?": No closes the drawer and leaves the edit in
// it, still marked unsaved; the question left by Escape or its close box
// keeps the drawer open with the edit. Only Yes stores it.
TEST_F(StandardsWindow, ThePlanClosedUnsavedStoresNothingUnlessTheAnswerIsYes)
{
    using testing_support::Answer;
    for (const PlanEdit e : {PlanEdit::Goal, PlanEdit::Notes}) {
        empty_plan();
        HookedStudents* w = open_cafe();
        const QString query = plan_query(e);
        for (const Answer a : {Answer::No, Answer::Escape, Answer::Close}) {
            SCOPED_TRACE(testing::Message() << plan_edit_name(e) << ", " << testing_support::answer_name(a));
            if (!w->bPlanopen)
                w->Picture9_Click();
            ASSERT_TRUE(w->bPlanopen);
            if (!plan_shown(w, e))
                type_plan(w, e);
            EXPECT_EQ(ui::back_colour(w->Command6), ui::kLightRed);
            ui::script::clear_shown();
            testing_support::give(a);
            w->Picture9_Click();
            EXPECT_EQ(message_boxes(), QStringList{QStringLiteral("Save changes?")});
            EXPECT_EQ(ui::script::pending(), 0);
            const bool kept = a != Answer::No;
            EXPECT_EQ(bool(w->bPlanopen), kept);
            EXPECT_EQ(w->Picture8->x() == 0, kept) << "the drawer is not where it says";
            EXPECT_EQ(sqlite3(query), QStringLiteral("''"));
            EXPECT_TRUE(plan_shown(w, e));
            EXPECT_EQ(ui::back_colour(w->Command6), ui::kLightRed);
        }
        ASSERT_TRUE(w->bPlanopen);
        ui::script::answer(ui::vbYes);
        w->Picture9_Click();
        EXPECT_FALSE(w->bPlanopen);
        EXPECT_EQ(sqlite3(query), plan_stored(e));
        EXPECT_NE(ui::back_colour(w->Command6), ui::kLightRed);
    }
}

// Goals or notes typed in the learning plan and not saved (the drawer open,
// or closed by No) are offered before another placement or student takes the
// plan's place: Yes stores them with the placement, No drops them, and either
// way the other one is shown. The question left by Escape or its close box
// keeps the placement shown with the edit, still marked unsaved.
TEST_F(StandardsWindow, AnUnsavedPlanIsOfferedBeforeAnotherPlacementOrStudentIsShown)
{
    using testing_support::Answer;
    const std::int64_t garage = placement(ngata_, QStringLiteral("Garage"));
    const auto placement_row = [](HookedStudents* w, const QString& title) {
        for (int r = 1; r < w->vsfPlacements->Rows(); ++r)
            if (w->vsfPlacements->TextMatrix(r, 1) == title)
                return r;
        return -1;
    };
    const struct {
        const char* name;
        bool drawerOpen;   // else closed by No to its own question first
        std::function<void(HookedStudents*)> press;
        std::function<bool(HookedStudents*)> shownInstead;
    } ways[] = {
        {"another placement clicked", true,
         [&](HookedStudents* w) { click_cell(w->vsfPlacements, placement_row(w, QStringLiteral("Garage")), 1); },
         [&](HookedStudents* w) { return w->lCurrplacement == garage; }},
        {"the placement shown clicked again", false,
         [&](HookedStudents* w) { click_cell(w->vsfPlacements, placement_row(w, kCafe), 1); },
         [&](HookedStudents* w) { return w->lCurrplacement == cafe_; }},
        {"Add a new placement", false, [&](HookedStudents* w) { click(w->cmdAddplacement); },
         [&](HookedStudents* w) { return w->lCurrplacement <= 0; }},
        {"another student in the list", true, [&](HookedStudents* w) { pick(w, QStringLiteral("O'Brien")); },
         [&](HookedStudents* w) { return w->txtName->text() == QLatin1String("O'Brien"); }},
        {"Next", false, [&](HookedStudents* w) { click(w->Command2[1]); },
         [&](HookedStudents* w) { return w->txtName->text() == QLatin1String("O'Brien"); }},
        {"Add a new student", true, [&](HookedStudents* w) { click(w->cmdAddnew); },
         [&](HookedStudents* w) { return w->lCurrstudent == 0; }},
        {"another student found by the search", false,
         [&](HookedStudents* w) {
             click(w->cmdSearch);
             type_into(w->txtSought[0], QStringLiteral("o'b"));
             key(Qt::Key_Return);
         },
         [&](HookedStudents* w) { return w->txtName->text() == QLatin1String("O'Brien"); }},
    };
    const QString question = QStringLiteral("Save changes to the learning plan?");
    for (const auto& way : ways) {
        for (const Answer a : {Answer::Yes, Answer::No, Answer::Escape, Answer::Close}) {
            for (const PlanEdit e : {PlanEdit::Goal, PlanEdit::Notes}) {
                SCOPED_TRACE(testing::Message() << way.name << ", " << testing_support::answer_name(a) << ", "
                                                << plan_edit_name(e));
                const QString query = plan_query(e);
                empty_plan();
                HookedStudents* w = open_cafe();
                w->Picture9_Click();
                ASSERT_TRUE(w->bPlanopen);
                type_plan(w, e);
                ASSERT_EQ(ui::back_colour(w->Command6), ui::kLightRed);
                if (!way.drawerOpen) {
                    ui::script::answer(ui::vbNo);   // "Save changes?"
                    w->Picture9_Click();
                    ASSERT_FALSE(w->bPlanopen);
                    ASSERT_EQ(ui::script::pending(), 0);
                }
                ui::script::clear_shown();
                testing_support::give(a);
                way.press(w);
                EXPECT_EQ(message_boxes(), QStringList{question});
                EXPECT_EQ(ui::script::pending(), 0);
                EXPECT_EQ(sqlite3(query), a == Answer::Yes ? plan_stored(e) : QStringLiteral("''"));
                if (a == Answer::Yes || a == Answer::No) {
                    EXPECT_TRUE(way.shownInstead(w));
                    EXPECT_NE(ui::back_colour(w->Command6), ui::kLightRed) << "a plan shown afresh is marked unsaved";
                    continue;
                }
                EXPECT_EQ(w->lCurrstudent, ngata_);
                EXPECT_EQ(w->lCurrplacement, cafe_);
                EXPECT_EQ(w->txtName->text(), QStringLiteral("Ngāta"));
                EXPECT_EQ(w->vsfPlacements->TextMatrix(w->vsfPlacements->Row(), 0), QString::number(cafe_));
                EXPECT_TRUE(plan_shown(w, e));
                EXPECT_EQ(ui::back_colour(w->Command6), ui::kLightRed);
                EXPECT_EQ(bool(w->bPlanopen), way.drawerOpen);
                // Still hers to store.
                click(w->cmdSaveplacement);
                EXPECT_EQ(sqlite3(query), plan_stored(e));
                EXPECT_NE(ui::back_colour(w->Command6), ui::kLightRed);
            }
        }
    }
}

// Goals or notes typed in the learning plan and not saved are offered
// whenever the students window goes: Exit, the main window's close box, the
// students window's own close box, another work button or the students
// button again, and the switch to another year. Yes stores them with the
// placement and No drops them, and the window goes; the question left by
// Escape or its close box keeps the program and the drawer open with the
// edit as typed, still marked unsaved and still the user's to store. A goal
// still in its editor is asked about as well.
TEST_F(StandardsWindow, AnUnsavedPlanIsOfferedWheneverTheWindowGoes)
{
    using testing_support::Answer;
    // A second year to switch to, brought up to date beforehand.
    prepared_year(2025);
    use_database(year_);
    const QString goal = QStringLiteral("Sweep the floor");
    const QString question = QStringLiteral("Save changes to the learning plan?");
    const auto year_entry = [](frmCVMain* m, const QString& text) {
        m->load_databases();
        for (size_t i = 0; i < m->dbases.size(); ++i)
            if (m->dbases[i]->text() == text)
                return int(i);
        return -1;
    };
    const struct {
        const char* name;
        std::function<void(frmCVMain*, HookedStudents*)> leave;
        bool ends;           // the program ends with Yes or No
        bool confirmed;      // a question of its own comes first, answered Yes
    } ways[] = {
        {"Exit", [](frmCVMain* m, HookedStudents*) { click(m->cmdExit); }, true, false},
        {"the main window's close box", [](frmCVMain* m, HookedStudents*) { m->close(); }, true, false},
        {"the students window's close box",
         [](frmCVMain*, HookedStudents* w) {
             auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
             ASSERT_TRUE(sub);
             sub->close();
         },
         false, false},
        {"another work button", [](frmCVMain* m, HookedStudents*) { click(m->cmdPrints); }, false, false},
        {"the students button again", [](frmCVMain* m, HookedStudents*) { click(m->cmdStudents); }, false, false},
        {"another year",
         [&](frmCVMain* m, HookedStudents*) {
             const int other = year_entry(m, QStringLiteral("The 2025 database"));
             ASSERT_GE(other, 0);
             m->dbases_Click(other);
         },
         false, true},
    };
    for (const auto& way : ways) {
        for (const Answer a : {Answer::Yes, Answer::No, Answer::Escape, Answer::Close}) {
            const std::pair<PlanEdit, bool> typings[] = {
                {PlanEdit::Goal, false}, {PlanEdit::Goal, true}, {PlanEdit::Notes, false}};
            for (const auto& [e, editorOpen] : typings) {
                SCOPED_TRACE(testing::Message() << way.name << ", " << testing_support::answer_name(a) << ", "
                                                << plan_edit_name(e) << (editorOpen ? " still in its editor" : ""));
                const QString query = plan_query(e);
                use_database(year_);
                empty_plan();
                HookedStudents* w = open_cafe();
                w->Picture9_Click();
                ASSERT_TRUE(w->bPlanopen);
                if (editorOpen) {
                    click_cell(w->vsfPlan, 1, 0);
                    ASSERT_TRUE(w->vsfPlan->isEditing());
                    auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                    ASSERT_TRUE(line);
                    QTest::keyClicks(line, goal);
                    ASSERT_NE(ui::back_colour(w->Command6), ui::kLightRed);
                } else {
                    type_plan(w, e);
                    ASSERT_EQ(ui::back_colour(w->Command6), ui::kLightRed);
                }
                QPointer<frmCVMain> m = main_window();
                QPointer<QWidget> shown = w;
                ui::script::clear_shown();
                if (way.confirmed)
                    ui::script::answer(ui::vbYes);
                testing_support::give(a);
                const bool goes = a == Answer::Yes || a == Answer::No;
                // The year switched to is not made the default one.
                if (way.confirmed && goes)
                    ui::script::answer(ui::vbNo);
                way.leave(m, w);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                const QStringList asked = message_boxes();
                EXPECT_EQ(asked.value(way.confirmed ? 1 : 0), question);
                EXPECT_EQ(asked.size(), way.confirmed ? (goes ? 3 : 2) : 1) << asked.join(u'\n').toStdString();
                EXPECT_EQ(ui::script::pending(), 0);
                EXPECT_EQ(sqlite3(query), a == Answer::Yes ? plan_stored(e) : QStringLiteral("''"));
                if (goes) {
                    EXPECT_TRUE(shown.isNull()) << "the students window stayed";
                    if (way.ends) {
                        EXPECT_TRUE(ui::program_ended() || m.isNull());
                    } else {
                        EXPECT_FALSE(ui::program_ended());
                        EXPECT_FALSE(m.isNull());
                    }
                    if (way.confirmed)
                        EXPECT_EQ(sDbpath, path(QStringLiteral("cv2025.mdb")));
                } else {
                    EXPECT_FALSE(ui::program_ended());
                    ASSERT_FALSE(m.isNull());
                    EXPECT_TRUE(m->isVisible());
                    EXPECT_EQ(sDbpath, year_);
                    ASSERT_FALSE(shown.isNull());
                    ASSERT_EQ(students(), w);
                    EXPECT_FALSE(m->work_window(QStringLiteral("frmCVPrints")));
                    EXPECT_EQ(w->lCurrplacement, cafe_);
                    EXPECT_TRUE(w->bPlanopen);
                    EXPECT_TRUE(plan_shown(w, e));
                    EXPECT_EQ(ui::back_colour(w->Command6), ui::kLightRed);
                    // Still the user's to store, and nothing more is asked.
                    click(w->Command6);
                    EXPECT_EQ(sqlite3(query), plan_stored(e));
                    EXPECT_EQ(message_boxes().size(), asked.size());
                }
                delete frmCVMain::instance();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                ui::script::reset_ended();
            }
        }
    }
}

// A save of the students window that fails (the year file missing, or held
// by another program) leaves the edit shown as unsaved: the button that
// saves it stays light red, the edit stays in the window, and the same
// button pressed once the file is back stores it.
TEST_F(StandardsWindow, AFailedSaveKeepsItsMarkAndALaterSaveStoresTheEdit)
{
    struct Case {
        const char* name;
        std::function<void(HookedStudents*)> edit;
        std::function<QWidget*(HookedStudents*)> mark;
        std::function<void(HookedStudents*)> save;
        const char* read;   // what the year file holds of the edit
        const char* stored;
    };
    const Case cases[] = {
        {"the learning plan's Save and close",
         [](HookedStudents* w) {
             w->Picture9_Click();
             ASSERT_TRUE(w->bPlanopen);
             type_cell(w->vsfPlan, 1, 0, QStringLiteral("Sweep the floor"));
         },
         [](HookedStudents* w) -> QWidget* { return w->Command6; }, [](HookedStudents* w) { w->Command6_Click(); },
         "select [Tasks] from [Placements] where [ID] = {placement}", "'Sweep the floor|~'"},
        {"Save placement changes",
         [](HookedStudents* w) {
             w->txtComment->setFocus();
             w->txtComment->selectAll();
             QTest::keyClicks(w->txtComment, QStringLiteral("Bring boots"));
         },
         [](HookedStudents* w) -> QWidget* { return w->cmdSaveplacement; },
         [](HookedStudents* w) { w->cmdSaveplacement_Click(); },
         "select [Comment] from [Placements] where [ID] = {placement}", "'Bring boots'"},
        {"the student's Save",
         [](HookedStudents* w) {
             w->show_tab(0);
             w->txtPreferred->setFocus();
             w->txtPreferred->selectAll();
             QTest::keyClicks(w->txtPreferred, QStringLiteral("Hemi"));
         },
         [](HookedStudents* w) -> QWidget* { return w->cmdSave; }, [](HookedStudents* w) { w->cmdSave_Click(); },
         "select [Preferred] from [Students] where [ID] = {student}", "'Hemi'"},
        {"the missing standards' Save these",
         [](HookedStudents* w) {
             w->show_tab(9);
             type_cell(w->vsfMissing, 1, 3, QStringLiteral("7"));
         },
         [](HookedStudents* w) -> QWidget* { return w->cmdKeep; }, [](HookedStudents* w) { w->cmdKeep->click(); },
         "select [Level] from [Missing_Standards]", "'7'"},
    };
    for (const Case& c : cases) {
        for (const testing_support::Gone gone : {testing_support::Gone::Missing, testing_support::Gone::Held}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << testing_support::gone_name(gone));
            sql(QStringLiteral("update [Placements] set [Tasks] = '', [Comment] = '' where [ID] = ?"), {cafe_});
            sql(QStringLiteral("update [Students] set [Preferred] = '' where [ID] = ?"), {ngata_});
            sql(QStringLiteral("delete from [Missing_Standards]"));
            sql(QStringLiteral("insert into [Missing_Standards] ([StudentNSN], [Standard], [Version], [Level], "
                               "[Credits], [Result]) values ('123456789', '1111', '1', '6', '3', 'A')"));
            HookedStudents* w = open_cafe();
            c.edit(w);
            ASSERT_EQ(ui::back_colour(c.mark(w)), ui::kLightRed);
            const QString query = QString::fromLatin1(c.read)
                                      .replace(QStringLiteral("{placement}"), QString::number(cafe_))
                                      .replace(QStringLiteral("{student}"), QString::number(ngata_));
            const QString before = sqlite3(query);
            {
                // The plan, asked again whether to save as it closes, is
                // answered as nobody answers it: No.
                testing_support::YearOutOfReach away(year_, gone);
                ASSERT_TRUE(away.ready());
                c.save(w);
                QCoreApplication::processEvents();
                EXPECT_FALSE(away.told.isEmpty());
            }
            EXPECT_EQ(sqlite3(query), before);
            EXPECT_EQ(ui::back_colour(c.mark(w)), ui::kLightRed) << "the edit no longer shows as unsaved";
            if (!w->bPlanopen && c.mark(w) == w->Command6)
                w->Picture9_Click();
            c.save(w);
            EXPECT_EQ(sqlite3(query), QString::fromLatin1(c.stored));
            EXPECT_EQ(ui::back_colour(c.mark(w)), ui::kButtonFace);
            EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(u'\n').toStdString();
            EXPECT_EQ(ui::script::pending(), 0);
        }
    }
}

// Date cells clicked into and out of with nothing typed, or with a typing
// taken back, keep what the file holds, a date not in the shown form
// ("3.5.2016") and a text that is no date ("31/02/2016") alike: no message,
// nothing rewritten, "Save and close" not marked, and the store that
// follows (an edit of another cell, leaving the grid, "Save and close")
// writes them as they were. Every date cell of the page and its drawer.
TEST_F(StandardsWindow, DateCellsClickedThroughKeepTheirStoredText)
{
    sql(QStringLiteral("update [Placements] set [Tasks] = 'one|3.5.2016~two|31/02/2016~', [Visits] = "
                       "'*Kim|3.5.2016|Yes|x~*Ann|31/02/2016||~' where [ID] = ?"),
        {cafe_});
    sql(QStringLiteral("update [Placement units] set [Date given] = '3.5.2016', [Due for completion] = '31/02/2016', "
                       "[Sent for marking] = '3.5.2016', [Resubmission date] = '31/02/2016', [Date resent] = "
                       "'3.5.2016' where [Unit] = '12345'"));
    const QString unitDates = QStringLiteral("select [Date given], [Due for completion], [Sent for marking], "
                                             "[Resubmission date], [Date resent] from [Placement units] where "
                                             "[Unit] = '12345'");
    const QString plan = QStringLiteral("select [Tasks] from [Placements] where [ID] = %1").arg(cafe_);
    const QString visits = QStringLiteral("select [Visits] from [Placements] where [ID] = %1").arg(cafe_);
    const QString unitsStored = QStringLiteral("'3.5.2016','31/02/2016','3.5.2016','31/02/2016','3.5.2016'");
    HookedStudents* w = open_cafe();
    ui::FlexGrid* units = w->vsfStudentunits;
    ui::FlexGrid* v = w->vsfVisits;
    int row = 1;
    while (row < units->Rows() && units->TextMatrix(row, 0) != QLatin1String("12345"))
        ++row;
    ASSERT_LT(row, units->Rows());
    const struct {
        const char* what;
        ui::FlexGrid* grid;
        int row;
        std::vector<int> cols;              // clicked in turn, nothing typed
        std::function<void()> store;        // what stores the grid next
        QString query;
        QString stored;
    } cases[] = {
        {"standards' dates", units, row, {13, 14, 15, 17, 18, 12},
         [&] { type_cell(units, row, 10, QStringLiteral("PO1")); }, unitDates, unitsStored},
        {"a visit's date", v, 1, {1, 3}, [&] { focus(w->rtbPlan); }, visits,
         QStringLiteral("'*Kim|3.5.2016|Yes|x~*Ann|31/02/2016||~'")},
        {"a visit's date that is no date", v, 2, {1, 2}, [&] { type_cell(v, 2, 3, QStringLiteral("z")); }, visits,
         QStringLiteral("'*Kim|3.5.2016|Yes|x~*Ann|31/02/2016||z~'")},
        {"the plan's dates", w->vsfPlan, 1, {1, 0}, [&] {
             click_cell(w->vsfPlan, 2, 1);
             EXPECT_NE(ui::back_colour(w->Command6), ui::kLightRed) << "no edit was made";
             QTest::mouseClick(w->Command6, Qt::LeftButton);
             QCoreApplication::processEvents();
             EXPECT_FALSE(w->bPlanopen);
         },
         plan,
         QStringLiteral("'one|3.5.2016~two|31/02/2016~'")},
    };
    // The first date cell entered tells once how dates are recorded; no
    // other message comes.
    ui::script::answer(ui::vbOK);
    for (const auto& c : cases) {
        for (const bool undone : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (undone ? ", a typing undone" : ", clicked through"));
            if (c.grid != units && !w->bPlanopen)
                w->Picture9_Click();
            std::vector<QString> shown;
            for (size_t i = 0; i < c.cols.size(); ++i) {
                shown.push_back(c.grid->TextMatrix(c.row, c.cols[i]));
                click_cell(c.grid, c.row, c.cols[i]);
                if (!undone || i + 1 == c.cols.size())
                    continue;
                // The last character erased and typed again.
                ASSERT_TRUE(c.grid->isEditing());
                QWidget* editor = QApplication::focusWidget();
                QTest::keyClick(editor, Qt::Key_End);
                QTest::keyClick(editor, Qt::Key_Backspace);
                QTest::keyClicks(editor, shown.back().right(1));
            }
            for (size_t i = 0; i < c.cols.size(); ++i)
                EXPECT_EQ(c.grid->TextMatrix(c.row, c.cols[i]), shown[i]) << "column " << c.cols[i];
            c.store();
            EXPECT_EQ(sqlite3(c.query), c.stored);
        }
    }
    const QStringList told = message_boxes();
    ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("To record a date"))) << told[0].toStdString();
    EXPECT_EQ(table(QStringLiteral("select [Order No] from [Placement units] where [Unit] = '12345'")),
              QStringList{QStringLiteral("'PO1'")});
}

// ---------------------------------------------------------------- missing standards

TEST_F(StandardsWindow, MissingStandardsEditedSavedAndImported)
{
    sql(QStringLiteral("insert into [Missing_Standards] ([StudentNSN], [Standard], [Version], [Level], [Credits], "
                       "[Result]) values ('123456789', '1111', '1', '6', '3', 'A')"));
    const QString file = path(QStringLiteral("earlier.csv"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("S,1,9990123456789,Other,One\r\nR,1,4444,1,N,\r\nS,2,0123456789,Ng\xe2ta,H\r\nR,2,90857,2,A,x\r\n"
                "R,2,12345,3,M,x\r\nR,2,77777,,A,x\r\n");
    }
    HookedStudents* w = open_cafe();
    w->show_tab(9);
    ui::FlexGrid* g = w->vsfMissing;
    EXPECT_EQ(g->Rows(), 100);
    EXPECT_EQ(row_text(g, 1, 7), QStringLiteral("|1111|1|6|3|A|"));
    EXPECT_FALSE(w->lblNoNSN->isVisible());

    ui::script::answer(ui::vbOK);
    type_cell(g, 1, 3, QStringLiteral("2.5"));
    EXPECT_EQ(message_boxes().last(), QStringLiteral("Invalid entry"));
    EXPECT_EQ(g->TextMatrix(1, 3), QStringLiteral("6"));
    type_cell(g, 1, 3, QStringLiteral("7"));
    EXPECT_EQ(g->TextMatrix(1, 6), QStringLiteral("New"));
    EXPECT_EQ(ui::back_colour(w->cmdKeep), ui::kLightRed);

    // Cancelling the file choice ends quietly.
    ui::script::answer_file(QString());
    w->cmdImport_Click();
    ui::script::answer_file(file);
    w->cmdImport_Click();
    QStringList listed;
    for (int i = 0; i < w->List1->count(); ++i)
        listed << w->List1->item(i)->text();
    EXPECT_EQ(listed.size(), 4);
    // 12345 version 3 is held in the placement and leaves the grid.
    EXPECT_EQ(row_text(g, 2, 7), QStringLiteral("|90857|2|2|4|A|New"));
    EXPECT_EQ(row_text(g, 3, 7), QStringLiteral("|77777||||A|New"));

    w->cmdKeep_Click();
    EXPECT_EQ(table(QStringLiteral("select [Standard], [Version], [Level], [Result] from [Missing_Standards] order by [ID]")),
              (QStringList{QStringLiteral("'1111','1','7','A'"), QStringLiteral("'90857','2','2','A'"),
                           QStringLiteral("'77777','','','A'")}));
    EXPECT_EQ(ui::back_colour(w->cmdKeep), ui::kButtonFace);
}

// A refused level or credits leaves the value the cell held, so that the
// row's other change, kept, does not write an empty one over the stored.
TEST_F(StandardsWindow, ARefusedLevelOrCreditsKeepsTheStoredValue)
{
    sql(QStringLiteral("insert into [Missing_Standards] ([StudentNSN], [Standard], [Version], [Level], [Credits], "
                       "[Result]) values ('123456789', '1111', '1', '6', '3', 'A')"));
    struct Case {
        int refusedCol;
        const char* refused;
        int keptCol;
        const char* kept;
        const char* stored;
    };
    // Each row of the table goes on from the values the one before stored.
    const Case cases[] = {
        {3, "2.5", 4, "5", "'6','5'"},
        {4, "x", 3, "7", "'7','5'"},
        {3, "100", 4, "4", "'7','4'"},
    };
    HookedStudents* w = open_cafe();
    w->show_tab(9);
    ui::FlexGrid* g = w->vsfMissing;
    for (const Case& c : cases) {
        const QString shown = g->TextMatrix(1, c.refusedCol);
        ui::script::clear_shown();
        ui::script::answer(ui::vbOK);
        type_cell(g, 1, c.refusedCol, QString::fromLatin1(c.refused));
        EXPECT_EQ(message_boxes(), QStringList{QStringLiteral("Invalid entry")}) << c.refused;
        EXPECT_EQ(g->TextMatrix(1, c.refusedCol), shown) << c.refused;
        type_cell(g, 1, c.keptCol, QString::fromLatin1(c.kept));
        w->cmdKeep_Click();
        EXPECT_EQ(table(QStringLiteral("select [Level], [Credits] from [Missing_Standards]")),
                  QStringList{QString::fromLatin1(c.stored)})
            << c.refused;
    }
}

}  // namespace
