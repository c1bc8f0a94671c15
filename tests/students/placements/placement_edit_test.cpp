// The writes of the Placements page: saving a placement with all its columns,
// the pick lists and the employer choice, adding and deleting placements,
// the forms-signed ticks, and copying a placement to other students.
#include "students/frmCVStudents.h"

#include "config/frmCVEmployers.h"
#include "platform/db/db.h"
#include "platform/errors/errors.h"
#include "students/frmCVStudents_parts.h"
#include "students/placements_fixture.h"
#include "support/caption_fit.h"
#include "support/desktop.h"
#include "support/lock_holder.h"
#include "support/sqlite3_tool.h"
#include "support/year_out_of_reach.h"
#include "support/refused_write.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QProcess>
#include <optional>
#include <algorithm>
#include <QTimer>

using namespace basCV;
using namespace students_testing;
using students_window::show_text;
using testing_support::Gone;
using testing_support::YearOutOfReach;

namespace {

class PlacementEdit : public PlacementsTest {
protected:
    void SetUp() override
    {
        PlacementsTest::SetUp();
        errors::set_observer([this](const errors::Report& r) { reports_ << QString::fromLatin1("%1: %2").arg(r.procedure, r.description); });
    }

    // A column of a placement as the stock tool prints it.
    QString column(std::int64_t key, const char* name) const
    {
        return sqlite3(QStringLiteral("select [%1] from Placements where ID = %2").arg(QLatin1String(name)).arg(key));
    }
    std::int64_t count(const QString& table, const QString& where = QString())
    {
        return number(QStringLiteral("select count(*) from [%1]%2").arg(table, where.isEmpty() ? QString() : QStringLiteral(" where ") + where));
    }
    std::int64_t audits(const QString& action)
    {
        return number(QStringLiteral("select count(*) from [Audit Trail] where [Action] = '%1'").arg(QString(action).replace(QLatin1Char('\''), QStringLiteral("''"))));
    }
    static QStringList column_of(ui::FlexGrid* g, int c)
    {
        QStringList l;
        for (int r = 1; r < g->Rows(); ++r)
            l << g->TextMatrix(r, c);
        return l;
    }
    // A second copy of the program on the same file, holding its write lock
    // until released; the window's own connection then gives up at once.
    std::unique_ptr<db::Database> lock_file()
    {
        auto other = db::Database::open(year_);
        other->setBusyTimeout(0);
        basCV::dbYear->setBusyTimeout(0);
        other->beginTrans();
        return other;
    }
    // Fills the panels of a new placement with its main values.
    static void fill(HookedStudents* w, const QString& title, const QString& area)
    {
        w->txtPlacement->setText(title);
        show_text(w->cmbArea, area);
    }
    // Presses "Save placement changes" as the user does.
    static void save(HookedStudents* w) { click(w->cmdSaveplacement); }

    // A student and her one placement whose keys no row of another table
    // shares: Tapsell, Mere, who signed the Contract and the three TEC forms,
    // and her placement "Kitchen hand", none of whose forms is signed.
    static constexpr std::int64_t kMere = 7301, kKitchen = 8302;
    void add_mere()
    {
        add_student(QStringLiteral("Tapsell"), QStringLiteral("Mere"),
                    {{"ID", kMere}, {"Print flags", QStringLiteral("100000000111")}});
        placement(kMere, {{"ID", kKitchen}, {"Title", QStringLiteral("Kitchen hand")},
                          {"Area of Study", QStringLiteral("Retail Trade and Accommodation")}, {"Withdrawn", 0},
                          {"Print 1", false}, {"Print 2", false}, {"Print 3", false}, {"Print 4", false},
                          {"Print 5", false}, {"Print 6", false}, {"Print 7", false}, {"Print 8", false},
                          {"Print 9", false}, {"Print 10", false}, {"Print 11", false}, {"Print 12", false}});
    }
    // The window opened afresh on Mere, her placement's row clicked.
    HookedStudents* open_kitchen()
    {
        if (frmCVMain::instance()) {
            students()->close();
            delete frmCVMain::instance();
        }
        HookedStudents* w = open_with(QStringLiteral("Tapsell"));
        click_row(w, row_of(w, QStringLiteral("Kitchen hand")));
        EXPECT_EQ(w->lCurrplacement, kKitchen);
        return w;
    }
    // The twelve stored flags of the placement as the stock tool prints them.
    QString kitchen_prints() const
    {
        return sqlite3(QStringLiteral("select [Print 1], [Print 2], [Print 3], [Print 4], [Print 5], [Print 6], [Print 7], "
                                      "[Print 8], [Print 9], [Print 10], [Print 11], [Print 12] from Placements where ID = %1")
                           .arg(kKitchen));
    }
    // The thirteen forms boxes as shown, "1" for a tick.
    static QString ticks(HookedStudents* w)
    {
        QString t;
        for (QCheckBox* c : w->chkForms)
            t += c->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
        return t;
    }
    // A click on a drawer's handle strip.
    static void click_handle(QWidget* handle)
    {
        QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, QPoint(handle->width() / 2, 40));
        QCoreApplication::processEvents();
    }
    static void click_cell(ui::FlexGrid* g, int row, int col)
    {
        const auto t = g->target(row, col);
        ASSERT_TRUE(t.widget) << row << "," << col;
        QTest::mouseClick(t.widget, Qt::LeftButton, Qt::NoModifier, t.pos);
        QCoreApplication::processEvents();
    }
    // Types over a cell's text in the editor its click opens, ended by Enter.
    static void type_cell(ui::FlexGrid* g, int row, int col, const QString& text)
    {
        click_cell(g, row, col);
        if (!g->isEditing())
            g->EditCell();
        QCoreApplication::processEvents();
        auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(line) << "no editor on " << row << "," << col;
        line->selectAll();
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // Mere's placement stored with the plan `tasks`, shown, its drawer opened.
    HookedStudents* open_plan(const QString& tasks)
    {
        sql(QStringLiteral("update [Placements] set [Tasks] = ? where ID = ?"), {tasks, kKitchen});
        HookedStudents* w = open_kitchen();
        click_handle(w->Picture9);
        return w;
    }
    // The plan grid's first rows, goal "|" date.
    static QStringList plan_rows(HookedStudents* w, int n)
    {
        QStringList shown;
        for (int r = 1; r <= n; ++r)
            shown << w->vsfPlan->TextMatrix(r, 0) + QLatin1Char('|') + w->vsfPlan->TextMatrix(r, 1);
        return shown;
    }

    QStringList reports_;
};

// ---------------------------------------------------------------- saving

TEST_F(PlacementEdit, SaveCases)
{
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    struct Case {
        const char* what;
        std::function<void()> fill;
        QString message;                                    // empty: saved
        std::vector<std::pair<const char*, QString>> stored;   // columns as the stock tool prints them
        QString gridIndustry;                               // empty: not checked
    };
    const QString clash = QStringLiteral("The student already has a placement named : %1\rPlease use a different name");
    const Case cases[] = {
        {"industry not chosen", [&] { fill(w, QStringLiteral("Chef"), QStringLiteral("Select")); },
         QStringLiteral("Please specify the placement area of study"), {}, {}},
        {"title of another placement", [&] { fill(w, QStringLiteral("Barista"), QStringLiteral("Construction")); },
         clash.arg(QStringLiteral("Barista")), {}, {}},
        {"title in another letter case",
         [&] { fill(w, QStringLiteral("barista"), QStringLiteral("Construction")); },
         {},
         {{"Title", QStringLiteral("'barista'")}, {"Area of Study", QStringLiteral("'Construction'")}},
         QStringLiteral("Construction")},
        {"title with a trailing blank", [&] { fill(w, QStringLiteral("Barista "), QString()); },
         {},
         {{"Title", QStringLiteral("'Barista '")}, {"Area of Study", QStringLiteral("''")}},
         {}},
        {"empty title, the first", [&] { fill(w, QString(), QStringLiteral("Mining")); }, {},
         {{"Title", QStringLiteral("''")}}, {}},
        {"empty title, the second", [&] { fill(w, QString(), QStringLiteral("Mining")); }, clash.arg(QString()), {}, {}},
        {"long industry",
         [&] { fill(w, QStringLiteral("Lines"), QStringLiteral("Electricity, Gas, Water and Waste Services")); },
         {},
         {{"Area of Study", QStringLiteral("'Electricity, Gas, Water and Waste Servic'")}},
         QStringLiteral("Electricity, Gas, Water and Waste Services")},
        {"another long industry",
         [&] {
             fill(w, QStringLiteral("Office"),
                  QStringLiteral("Professional, Scientific, Technical, Administrative and Support Services"));
         },
         {},
         {{"Area of Study", QStringLiteral("'Professional, Scientific, Technical, Adm'")}},
         QStringLiteral("Professional, Scientific, Technical, Administrative and Support Services")},
        {"the old name of services", [&] { fill(w, QStringLiteral("Cleaner"), QStringLiteral("Service Industries")); },
         {},
         {{"Area of Study", QStringLiteral("'Services Industries'")}},
         QStringLiteral("Services Industries")},
        {"pathway and outcome not chosen",
         [&] {
             fill(w, QStringLiteral("Gardener"), QStringLiteral("Agriculture, Forestry and Fishing"));
             show_text(w->cmbPathways, QStringLiteral("Select"));
             show_text(w->cmbOutcome, QStringLiteral("Select"));
         },
         {},
         {{"Pathway", QStringLiteral("''")}, {"Outcome code", QStringLiteral("NULL")}},
         {}},
        {"pathway empty, outcome chosen",
         [&] {
             fill(w, QStringLiteral("Ranger"), QStringLiteral("Mining"));
             w->cmbOutcome->setCurrentIndex(18);
         },
         {},
         {{"Pathway", QStringLiteral("''")}, {"Outcome code", QStringLiteral("'UNM'")}},
         {}},
        {"short outcome code typed",
         [&] {
             fill(w, QStringLiteral("Typist"), QStringLiteral("Mining"));
             show_text(w->cmbOutcome, QStringLiteral("AB"));
         },
         {},
         {{"Outcome code", QStringLiteral("'AB '")}},
         {}},
        {"duration with blanks",
         [&] {
             fill(w, QStringLiteral("Painter"), QStringLiteral("Construction"));
             w->txtDuration->setText(QStringLiteral("  6 "));
         },
         {},
         {{"Duration", QStringLiteral("'6'")}},
         {}},
        {"cost items",
         [&] {
             fill(w, QStringLiteral("Welder"), QStringLiteral("Manufacturing"));
             ui::FlexGrid* g = w->vsfStudentcosts[0];
             g->setTextMatrix(1, 1, QStringLiteral("Overalls"));
             g->setTextMatrix(1, 2, QStringLiteral("40"));
             g->setTextMatrix(2, 3, QStringLiteral("Clothing"));
             g->setTextMatrix(2, 4, QStringLiteral("PO9"));
             g->setTextMatrix(3, 0, QStringLiteral("02/02/2026"));
             g->setTextMatrix(3, 6, QStringLiteral("INV2"));
         },
         {},
         {{"Student costs", QStringLiteral("'%1|Overalls|40||||~02/02/2026||||||INV2~'").arg(today)}},
         {}},
        {"no employer", [&] { fill(w, QStringLiteral("Roofer"), QStringLiteral("Construction")); }, {},
         {{"Employer ID", QStringLiteral("0")}, {"Student ID", QString::number(ngata_)}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The placement a refused save left unsaved is dropped.
        if (red(w->cmdSaveplacement))
            ui::script::answer(ui::vbNo);
        // A cost row the placement's items leave out (the cost items case's
        // centre and order number alone) is asked about as the next
        // placement takes its place: Yes goes on without it.
        if (!w->cost_rows_not_kept(0).isEmpty())
            ui::script::answer(ui::vbYes);
        w->cmdAddplacement_Click();
        c.fill();
        const int rows = w->vsfPlacements->Rows();
        const int attached = w->cmbAttachment->count();
        const std::int64_t placements = count(QStringLiteral("Placements"));
        const std::int64_t trail = count(QStringLiteral("Audit Trail"));
        ui::set_back_colour(w->cmdSaveplacement, ui::kLightRed);
        ui::script::clear_shown();
        if (!c.message.isEmpty())
            ui::script::answer(ui::vbOK);
        save(w);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(message_boxes(), QStringList{c.message});
            EXPECT_EQ(count(QStringLiteral("Placements")), placements);
            EXPECT_EQ(count(QStringLiteral("Audit Trail")), trail);
            EXPECT_EQ(w->vsfPlacements->Rows(), rows);
            EXPECT_EQ(w->lCurrplacement, -999);
            EXPECT_TRUE(red(w->cmdSaveplacement));
            continue;
        }
        EXPECT_EQ(message_boxes(), QStringList{});
        const std::int64_t key = w->lCurrplacement;
        ASSERT_GT(key, 0);
        EXPECT_EQ(count(QStringLiteral("Placements")), placements + 1);
        EXPECT_EQ(audits(QStringLiteral("Added placement ") + w->txtPlacement->text()), 1);
        EXPECT_EQ(count(QStringLiteral("Audit Trail")), trail + 1);
        for (const auto& [name, value] : c.stored)
            EXPECT_EQ(column(key, name), value) << name;
        // One new last row in both grids, current in the Placements grid.
        EXPECT_EQ(w->vsfPlacements->Rows(), rows + 1);
        EXPECT_EQ(w->vsfPlacementsO->Rows(), rows + 1);
        EXPECT_EQ(w->iCurrplacementrow, rows);
        EXPECT_EQ(w->vsfPlacements->Row(), rows);
        for (ui::FlexGrid* g : {w->vsfPlacements, w->vsfPlacementsO}) {
            EXPECT_EQ(g->TextMatrix(rows, 0), QString::number(key));
            EXPECT_EQ(g->TextMatrix(rows, 1), w->txtPlacement->text());
            EXPECT_EQ(g->TextMatrix(rows, 3), QString()) << "no employer chosen: no employer's name";
            if (!c.gridIndustry.isEmpty())
                EXPECT_EQ(g->TextMatrix(rows, 2), c.gridIndustry);
        }
        if (c.gridIndustry == QLatin1String("Services Industries"))
            EXPECT_EQ(w->cmbArea->currentText(), c.gridIndustry) << "the box shows the new name";
        EXPECT_EQ(w->cmbAttachment->count(), attached + 1);
        EXPECT_EQ(w->cmbAttachment->itemText(attached), w->txtPlacement->text());
        EXPECT_FALSE(red(w->cmdSaveplacement));
    }
    // The duration's grid cell keeps its blanks; the cost date shows in the grid.
    const int welder = row_of(w, QStringLiteral("Welder"));
    ASSERT_GT(welder, 0);
    EXPECT_EQ(w->vsfPlacements->TextMatrix(welder, 13), QStringLiteral("%1|Overalls|40||||~02/02/2026||||||INV2~").arg(today));
    EXPECT_EQ(w->vsfPlacements->TextMatrix(row_of(w, QStringLiteral("Painter")), 8), QStringLiteral("  6 "));
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PlacementEdit, ANewStudentIsNamedByTheCaptionsAndCountedByHerOwnPlacements)
{
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    ASSERT_EQ(w->Label28_0->text(), QStringLiteral("Use this area to enter any notes concening Ngata, Aroha"));
    ASSERT_EQ(w->lblPlacements->text(), QStringLiteral("This student also has 3 placements"));

    // "Add a new student": nobody named yet, and no placements.
    click(w->cmdAddnew);
    EXPECT_EQ(w->Label28_0->text(), QStringLiteral("Use this area to enter any notes concening , "));
    EXPECT_EQ(w->Label28_1->text(), QStringLiteral("Items loaned to , "));
    EXPECT_EQ(w->lblPlacements->text(), QStringLiteral("This student also has 0 placements"));

    // Saved, she is named; her first placement is counted.
    type_into(w->txtName, QStringLiteral("Parata"));
    type_into(w->txtFirstnames, QStringLiteral("Mere"));
    type_into(w->txtYear, QStringLiteral("12"));
    click(w->cmdSave);
    ASSERT_GT(w->lCurrstudent, 0);
    EXPECT_EQ(w->Label28_0->text(), QStringLiteral("Use this area to enter any notes concening Parata, Mere"));
    EXPECT_EQ(w->Label28_1->text(), QStringLiteral("Items loaned to Parata, Mere"));
    w->cmdAddplacement_Click();
    fill(w, QStringLiteral("Chef"), QStringLiteral("Construction"));
    save(w);
    ASSERT_GT(w->lCurrplacement, 0);
    EXPECT_EQ(w->lblPlacements->text(), QStringLiteral("This student also has 1 placements"));
    EXPECT_TRUE(message_boxes().isEmpty());
}

// The employer chooser's list shows each employer's name whole, none cut in
// its middle, where the screen has the room beside the box, on a laptop's
// screen and on a large one.
TEST_F(PlacementEdit, TheEmployerChooserShowsEveryNameWhole)
{
    const QString name = QStringLiteral("Kawarau Earthmoving and Civil Engineering Training Centre");
    employer({{"Employer", name}, {"Contact", QStringLiteral("Sam")}, {"Category", QStringLiteral("Trades")}});
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    w->cmdAddplacement_Click();
    const int trades = w->cmbEmpcat->findText(QStringLiteral("Trades"));
    ASSERT_GE(trades, 0);
    w->cmbEmpcat->setCurrentIndex(trades);
    Q_EMIT w->cmbEmpcat->activated(trades);
    for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(screen.width());
        main_window()->resize(screen);
        QCoreApplication::processEvents();
        QComboBox* box = w->cmbEmployers;
        const int at = box->findText(name);
        ASSERT_GE(at, 0);
        box->showPopup();
        QCoreApplication::processEvents();
        QAbstractItemView* view = box->view();
        const QModelIndex entry = box->model()->index(at, 0);
        const QRect shown = view->visualRect(entry);
        EXPECT_GE(std::min(shown.right() + 1, view->viewport()->width()) - shown.left(), view->sizeHintForIndex(entry).width())
            << "the name's whole width shows";
        desktop::picture_if_asked(w, QStringLiteral("employer-chooser"));
        box->hidePopup();
        EXPECT_EQ(testing_support::shown_cut(box, screen), QStringList());
    }
}

TEST_F(PlacementEdit, EveryColumnOfANewPlacementThenItsEdit)
{
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    w->cmdAddplacement_Click();
    fill(w, QStringLiteral("Chef's mate"), QStringLiteral("Retail Trade and Accommodation"));
    w->cmbPathways->setCurrentIndex(4);
    w->txtStartdate->setText(QStringLiteral("06/04/2026"));
    w->txtEndDate->setText(QStringLiteral("24/04/2026"));
    w->txtDuration->setText(QStringLiteral("3"));
    show_text(w->cmbDay, QStringLiteral("Tue/Thu"));
    w->txtTimesnotes->setText(QStringLiteral("10"));
    w->txtTimes->setText(QStringLiteral("9-3"));
    w->txtClothes->setText(QStringLiteral("Whites"));
    w->txtComment->setText(QStringLiteral("Kitchen"));
    w->txtTECDate->setText(QStringLiteral("07/04/2026"));
    // The employer found by its category.
    w->cmbEmpcat->setCurrentIndex(1);
    Q_EMIT w->cmbEmpcat->activated(1);
    ASSERT_EQ(w->cmbEmployers->count(), 1);
    w->cmbEmployers->setCurrentIndex(0);
    Q_EMIT w->cmbEmployers->activated(0);
    // The forms ticked for the new placement (each hers at once as well).
    for (int i : {0, 3, 7, 10})
        w->chkForms[size_t(i)]->click();
    w->vsfStudentcosts[0]->setTextMatrix(1, 0, QStringLiteral("01/04/2026"));
    w->vsfStudentcosts[0]->setTextMatrix(1, 1, QStringLiteral("Knives"));
    w->vsfStudentcosts[0]->setTextMatrix(1, 2, QStringLiteral("55.50"));
    w->vsfPlan->setTextMatrix(1, 0, QStringLiteral("Knife skills"));
    w->vsfPlan->setTextMatrix(1, 1, QStringLiteral("20/04/2026"));
    w->vsfPlan->setTextMatrix(2, 1, QStringLiteral("01/05/2026"));   // no goal: not stored, told
    w->rtbPlan->setPlainText(QStringLiteral("Hygiene unit"));
    w->vsfVisits->setTextMatrix(1, 0, QStringLiteral("Ms Reed"));
    w->vsfVisits->setTextMatrix(1, 1, QStringLiteral("15/04/2026"));
    w->vsfVisits->setTextMatrix(1, 2, QStringLiteral("Yes"));
    w->vsfVisits->setTextMatrix(2, 3, QStringLiteral("no who"));     // not stored
    show_text(w->cmbTransport[0], QStringLiteral("Bus"));
    show_text(w->cmbTransport[1], QStringLiteral("Walk"));
    w->txtTransport->setPlainText(QStringLiteral("Route 3"));
    w->cmbOutcome->setCurrentIndex(9);
    w->txtOutcome->setPlainText(QStringLiteral("Enrolled"));
    w->txtPlacmentNotes->setPlainText(QStringLiteral("Note"));
    w->Text1[0]->setPlainText(QStringLiteral("Report"));
    w->Text1[1]->setPlainText(QStringLiteral("Employer says"));
    ucWithdrawn* u = w->ucWithdrawn1;
    u->iWithdrawn = 1;
    u->sDatewithdrawn = QStringLiteral("20/04/2026");
    u->sDateReported = QStringLiteral("21/04/2026");
    u->sDestination = QStringLiteral("Polytech");
    u->sContact = QStringLiteral("Kim");
    u->sPhone = QStringLiteral("027");
    w->ucTEC1->OCEmployment = QStringLiteral("Part-Time Employment");
    w->ucTEC1->OCEducation = QStringLiteral("Polytechnic");
    w->ucTEC1->TPF = QStringLiteral("1");
    const std::int64_t trail = count(QStringLiteral("Audit Trail"));
    ui::script::clear_shown();
    ui::script::answer(ui::vbOK);
    save(w);
    EXPECT_EQ(message_boxes(), QStringList{QStringLiteral("Row 2 of the learning plan is not stored: a date completed "
                                                          "needs its goal or task.\r\rWhat is not stored stays on the "
                                                          "screen, to be completed or emptied.")});

    const std::int64_t key = w->lCurrplacement;
    ASSERT_GT(key, 0);
    const QString head = QStringLiteral("%1,%2,%3,'Chef''s mate','Retail Trade and Accommodation','06/04/2026',"
                                        "'24/04/2026','3','10','07/04/2026',1,'20/04/2026','01/04/2026|Knives|55.50||||~',"
                                        "'Tue/Thu','Whites','Kitchen',-1,0,0,-1,0,0,0,")
                             .arg(key)
                             .arg(ngata_)
                             .arg(harbour_);
    const QString tail = QStringLiteral("'Knife skills|20/04/2026~','Hygiene unit','Bus','Walk','Route 3','Enrolled',-1,0,"
                                        "'*Ms Reed|15/04/2026|Yes|~','Note','UNI',0,-1,0,'21/04/2026','Polytech','Kim',"
                                        "'027','9-3','Services Industries','Report','Employer says','Part-Time Employment',"
                                        "'Polytechnic','1'");
    EXPECT_EQ(sqlite3(QStringLiteral("select * from Placements where ID = %1").arg(key)), head + tail);
    EXPECT_EQ(count(QStringLiteral("Audit Trail")), trail + 1);
    EXPECT_EQ(sqlite3(QStringLiteral("select [User], [Action], [Student] from [Audit Trail] order by ID desc limit 1")),
              QStringLiteral("'admin','Added placement Chef''s mate','Ngata, Aroha'"));
    const int r = w->iCurrplacementrow;
    QStringList cells;
    for (int c = 0; c <= 13; ++c)
        cells << w->vsfPlacements->TextMatrix(r, c);
    EXPECT_EQ(cells, (QStringList{QString::number(key), QStringLiteral("Chef's mate"),
                                  QStringLiteral("Retail Trade and Accommodation"), QStringLiteral("Harbour Café"),
                                  QStringLiteral("Mere Tane"), QStringLiteral("03 234 5678"), QStringLiteral("06/04/2026"),
                                  QStringLiteral("24/04/2026"), QStringLiteral("3"), QStringLiteral("10"),
                                  QStringLiteral("07/04/2026"), QStringLiteral("1"), QStringLiteral("20/04/2026"),
                                  QStringLiteral("01/04/2026|Knives|55.50||||~")}));
    for (int c = 0; c <= 12; ++c)
        EXPECT_EQ(w->vsfPlacementsO->TextMatrix(r, c), cells.at(c)) << "Overview column " << c;
    // The plan's row without its goal is still to be completed or emptied.
    EXPECT_TRUE(red(w->Command6));
    w->vsfPlan->setTextMatrix(2, 1, QString());

    // Saved again: the same row, edited, with no audit line; a "Select"
    // pathway and outcome keep what is stored.
    w->txtComment->setText(QStringLiteral("Kitchen hand"));
    show_text(w->cmbPathways, QStringLiteral("Select"));
    show_text(w->cmbOutcome, QStringLiteral("Select"));
    const std::int64_t placements = count(QStringLiteral("Placements"));
    save(w);
    EXPECT_EQ(w->lCurrplacement, key);
    EXPECT_EQ(count(QStringLiteral("Placements")), placements);
    EXPECT_EQ(count(QStringLiteral("Audit Trail")), trail + 1);
    EXPECT_EQ(column(key, "Comment"), QStringLiteral("'Kitchen hand'"));
    EXPECT_EQ(column(key, "Pathway"), QStringLiteral("'Services Industries'"));
    EXPECT_EQ(column(key, "Outcome code"), QStringLiteral("'UNI'"));
    EXPECT_EQ(w->vsfPlacements->Rows(), r + 1);

    // A stored placement keeps its own title; another's is refused. The
    // visit typed without its Who is asked about as another placement takes
    // its place: Yes goes on without it.
    ui::script::clear_shown();
    ui::script::answer(ui::vbYes);
    click_row(w, 1);
    EXPECT_EQ(message_boxes(), QStringList{QStringLiteral("Row 2 of the visits is not stored: a visit needs its Who.\r\r"
                                                          "Go on, and lose what is not stored?")});
    ui::script::clear_shown();
    save(w);
    EXPECT_EQ(message_boxes(), QStringList{});
    w->txtPlacement->setText(QStringLiteral("Builder"));
    ui::script::answer(ui::vbOK);
    save(w);
    EXPECT_EQ(message_boxes(), (QStringList{QStringLiteral("The student already has a placement named : Builder\r"
                                                           "Please use a different name")}));
    EXPECT_EQ(column(barista_, "Title"), QStringLiteral("'Barista'"));
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// Typed past its column's width, a box takes what the column holds, and the
// placement is saved with exactly what the boxes show.
TEST_F(PlacementEdit, LongTypingIsStoredAsShown)
{
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    w->cmdAddplacement_Click();
    fill(w, QString(), QStringLiteral("Retail Trade and Accommodation"));
    const struct {
        QLineEdit* box;
        const char* column;
        int width;
    } boxes[] = {
        {w->txtPlacement, "Title", 50},
        {w->cmbDay->lineEdit(), "Day", 50},
        {w->txtDuration, "Duration", 50},
        {w->txtTimesnotes, "Times note", 255},
        {w->txtClothes, "Clothes", 255},
        {w->txtComment, "Comment", 255},
        {w->cmbTransport[0]->lineEdit(), "Transport to", 30},
        {w->cmbTransport[1]->lineEdit(), "Transport back", 30},
    };
    for (const auto& b : boxes) {
        b.box->setFocus();
        b.box->selectAll();
        QTest::keyClicks(b.box, QString(b.width + 4, QLatin1Char('k')));
        EXPECT_EQ(b.box->text().size(), b.width) << b.column;
    }
    save(w);
    EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(u'\n').toStdString();
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(u'\n').toStdString();
    ASSERT_GT(w->lCurrplacement, 0);
    for (const auto& b : boxes)
        EXPECT_EQ(column(w->lCurrplacement, b.column), QStringLiteral("'%1'").arg(b.box->text())) << b.column;
}

TEST_F(PlacementEdit, FailuresLeaveEverythingAsItWas)
{
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    const QString before = stored();
    const int rows = w->vsfPlacements->Rows();
    auto unchanged = [&](const char* why) {
        EXPECT_EQ(stored(), before) << why;
        EXPECT_EQ(w->vsfPlacements->Rows(), rows) << why;
        EXPECT_EQ(w->vsfPlacementsO->Rows(), rows) << why;
        EXPECT_EQ(w->cmbAttachment->count(), rows) << why;   // " " and the titles
        EXPECT_TRUE(red(w->cmdSaveplacement)) << why;
    };

    // A row the database refuses (the boxes take no more than their
    // columns hold, so a trigger stands in for the refusal).
    sql(QStringLiteral("create trigger refuse before insert on Placements when new.Title = 'Refused' "
                       "begin select raise(abort, 'refused'); end"));
    w->cmdAddplacement_Click();
    fill(w, QStringLiteral("Refused"), QStringLiteral("Mining"));
    ui::script::answer(ui::vbOK);
    save(w);
    EXPECT_EQ(reports_.size(), 1);
    EXPECT_EQ(w->lCurrplacement, -999);
    unchanged("a row refused");
    sql(QStringLiteral("drop trigger refuse"));

    // Another copy of the program holds the file.
    w->txtPlacement->setText(QStringLiteral("Miner"));
    {
        auto other = lock_file();
        ui::script::answer(ui::vbOK);
        save(w);
        EXPECT_EQ(reports_.size(), 2);
        EXPECT_EQ(w->lCurrplacement, -999);
        unchanged("a locked file");
    }
    // Released: the same save goes through.
    save(w);
    EXPECT_GT(w->lCurrplacement, 0);
    EXPECT_EQ(w->vsfPlacements->Rows(), rows + 1);
    EXPECT_EQ(audits(QStringLiteral("Added placement Miner")), 1);

    // A stored placement deleted by another user meanwhile.
    click_row(w, 2);
    ASSERT_EQ(w->lCurrplacement, builder_);
    sql(QStringLiteral("delete from Placements where ID = ?"), {builder_});
    w->txtComment->setText(QStringLiteral("x"));
    ui::script::answer(ui::vbOK);
    save(w);
    EXPECT_EQ(reports_.size(), 3);
    EXPECT_EQ(w->lCurrplacement, builder_);
    EXPECT_EQ(count(QStringLiteral("Placements"), QStringLiteral("ID = %1").arg(builder_)), 0) << "not added again";
    EXPECT_TRUE(red(w->cmdSaveplacement));

    // No stored student: refused, and no row gets student 0. The edit of
    // the placement gone is dropped.
    ui::script::answer(ui::vbNo);
    w->cmdAddnew_Click();
    w->lCurrplacement = -999;
    fill(w, QStringLiteral("Orphan"), QStringLiteral("Mining"));
    ui::script::answer(ui::vbOK);
    save(w);
    EXPECT_EQ(message_boxes().last(), QStringLiteral("Please select the student who is taking the new placement"));
    EXPECT_EQ(count(QStringLiteral("Placements"), QStringLiteral("[Student ID] = 0 or [Title] = 'Orphan'")), 0);
}

// Another copy of the program (the stock tool) holds the file while a new
// placement is saved: the save waits, the notice comes, and the placement is
// stored once the other copy lets go.
TEST_F(PlacementEdit, ASaveWaitsForAnotherCopyWithTheNotice)
{
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    w->cmdAddplacement_Click();
    fill(w, QStringLiteral("Porter"), QStringLiteral("Mining"));
    auto notices = [] {
        return std::count_if(ui::script::shown().begin(), ui::script::shown().end(),
                             [](const ui::Shown& s) { return s.kind == ui::Shown::Kind::Notice; });
    };
    testing_support::LockHolder lock(year_);
    ASSERT_TRUE(lock.held);
    QTimer turn;
    turn.setInterval(50);
    QObject::connect(&turn, &QTimer::timeout, [&] {
        if (notices() > 0)
            lock.release();
    });
    turn.start();
    save(w);
    turn.stop();
    EXPECT_FALSE(lock.held) << "stored only once the other copy let go";
    EXPECT_EQ(notices(), 1);
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
    ASSERT_GT(w->lCurrplacement, 0);
    EXPECT_EQ(column(w->lCurrplacement, "Title"), QStringLiteral("'Porter'"));
    EXPECT_EQ(audits(QStringLiteral("Added placement Porter")), 1);
    EXPECT_FALSE(red(w->cmdSaveplacement));
}

TEST_F(PlacementEdit, ARefusedAuditLineLeavesOutOnlyItself)
{
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    sql(QStringLiteral("create trigger refuse_audit before insert on [Audit Trail] begin select raise(abort, 'refused'); end"));
    w->cmdAddplacement_Click();
    fill(w, QStringLiteral("Porter"), QStringLiteral("Mining"));
    ui::script::answer(ui::vbOK);
    save(w);
    EXPECT_EQ(reports_.size(), 1);
    ASSERT_GT(w->lCurrplacement, 0);
    EXPECT_EQ(column(w->lCurrplacement, "Title"), QStringLiteral("'Porter'"));
    EXPECT_FALSE(red(w->cmdSaveplacement));
    ui::script::answer(ui::vbYes);
    ui::script::answer(ui::vbOK);
    click(w->cmdDeleteplacement);
    EXPECT_EQ(reports_.size(), 2);
    EXPECT_EQ(count(QStringLiteral("Placements"), QStringLiteral("[Title] = 'Porter'")), 0);
    EXPECT_EQ(count(QStringLiteral("Audit Trail")), 0);
}

// ---------------------------------------------------------------- adding and deleting

TEST_F(PlacementEdit, AddingAndDeleting)
{
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    const QString untouched = stored();
    // Without a placement shown, the delete button does nothing at all.
    click(w->cmdDeleteplacement);
    w->cmdAddplacement_Click();
    click(w->cmdDeleteplacement);
    EXPECT_EQ(message_boxes(), QStringList{});
    EXPECT_EQ(stored(), untouched);

    // No, Escape or the close box: nothing written.
    click_row(w, 2);
    for (const int answer : {int(ui::vbNo), ui::script::kEscape, ui::script::kCloseBox}) {
        SCOPED_TRACE(answer);
        ui::script::clear_shown();
        ui::script::answer(answer);
        click(w->cmdDeleteplacement);
        EXPECT_EQ(message_boxes(),
                  (QStringList{QStringLiteral("Are you SURE that you wish to remove this placement from "
                                              "this student rather than withdraw them?\rIf you do remove "
                                              "it then any standards and their results for this student "
                                              "will also be removed")}));
        EXPECT_EQ(ui::script::pending(), 0);
        EXPECT_EQ(stored(), untouched);
        EXPECT_EQ(w->lCurrplacement, builder_);
    }

    // Yes on the middle one of three: both grids lose that row alone.
    ui::script::answer(ui::vbYes);
    click(w->cmdDeleteplacement);
    for (ui::FlexGrid* g : {w->vsfPlacements, w->vsfPlacementsO}) {
        EXPECT_EQ(column_of(g, 0), (QStringList{QString::number(barista_), QString::number(shop_)}));
        EXPECT_EQ(column_of(g, 1), (QStringList{QStringLiteral("Barista"), QStringLiteral("Shop assistant")}));
    }
    EXPECT_EQ(count(QStringLiteral("Placements"), QStringLiteral("ID = %1").arg(builder_)), 0);
    EXPECT_EQ(sqlite3(QStringLiteral("select [Placement ID], [Unit] from [Placement units] order by Id")),
              QStringLiteral("%1,'10000'\n%1,'9999'\n%1,'501'\n-999,'777'").arg(barista_))
        << "only the deleted placement's standards go";
    EXPECT_EQ(sqlite3(QStringLiteral("select [User], [Action], [Student] from [Audit Trail]")),
              QStringLiteral("'admin','Deleted placement Builder','Ngata, Aroha'"));
    EXPECT_EQ(w->lCurrplacement, -999);
    EXPECT_EQ(w->txtPlacement->text(), QString());
    // Pressed again: nothing more.
    const QString afterDelete = stored();
    click(w->cmdDeleteplacement);
    EXPECT_EQ(stored(), afterDelete);

    // Locked by another copy: nothing removed, no audit line, grids kept.
    click_row(w, 2);
    ASSERT_EQ(w->lCurrplacement, shop_);
    {
        auto other = lock_file();
        ui::script::answer(ui::vbYes);
        ui::script::answer(ui::vbOK);
        click(w->cmdDeleteplacement);
    }
    EXPECT_EQ(reports_.size(), 1);
    EXPECT_EQ(stored(), afterDelete);
    EXPECT_EQ(column_of(w->vsfPlacements, 1), (QStringList{QStringLiteral("Barista"), QStringLiteral("Shop assistant")}));
    EXPECT_EQ(w->lCurrplacement, shop_);

    // Adding empties the panels and the frame, and the next save adds.
    click_row(w, 1);
    ASSERT_FALSE(w->lblEmplID->text().isEmpty());
    w->cmdAddplacement_Click();
    EXPECT_EQ(w->lCurrplacement, -999);
    EXPECT_EQ(w->txtPlacement->text(), QString());
    EXPECT_EQ(w->cmbArea->currentText(), QStringLiteral("Select"));
    EXPECT_EQ(w->cmbEmployers->currentText(), QStringLiteral("Select"));
    EXPECT_EQ(w->lblEmplID->text(), QString());
    EXPECT_EQ(w->vsfStudentunits->TextMatrix(1, 0), QString());
    EXPECT_EQ(w->vsfStudentcosts[0]->TextMatrix(1, 1), QString());
    EXPECT_GT(w->vsfStudentcosts[0]->Rows(), 1) << "empty rows for the new placement's costs";
    EXPECT_EQ(stored(), afterDelete) << "adding writes nothing";
}

// Once saved, a placement's title heads the forms-signed drawer and the
// learning plan, as when the placement is shown afresh: a new placement no
// longer reads "Unspecified placement", a renamed one no longer its old name.
TEST_F(PlacementEdit, TheDrawersNameThePlacementOnceSaved)
{
    struct Case {
        const char* what;
        bool added;   // a new placement, else the stored "Builder" renamed
        QString title;
    };
    const Case cases[] = {{"a new placement", true, QStringLiteral("Welder")},
                          {"a stored placement renamed", false, QStringLiteral("Site hand")}};
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.added) {
            click(w->cmdAddplacement);
        } else {
            click_row(w, row_of(w, QStringLiteral("Builder")));
        }
        click_handle(w->Picture4);
        ASSERT_TRUE(w->bFormsopen);
        EXPECT_EQ(w->Label41->text(), c.added ? QStringLiteral("Unspecified placement") : QStringLiteral("Builder"));
        EXPECT_EQ(w->Label53->isVisibleTo(w->Picture3), c.added);

        w->txtPlacement->selectAll();
        QTest::keyClicks(w->txtPlacement, c.title);
        if (c.added)
            show_text(w->cmbArea, QStringLiteral("Manufacturing"));
        save(w);
        EXPECT_EQ(message_boxes(), QStringList{});
        ASSERT_GT(w->lCurrplacement, 0);
        EXPECT_EQ(column(w->lCurrplacement, "Title"), QLatin1Char('\'') + c.title + QLatin1Char('\''));

        // The open drawer names it at once, without the notice.
        EXPECT_EQ(w->Label41->text(), c.title);
        EXPECT_FALSE(w->Label53->isVisibleTo(w->Picture3));
        EXPECT_EQ(w->Label44->text(), QStringLiteral("Learning Plan Details for ") + c.title);
        // Shut and opened again: still its title.
        click_handle(w->Picture4);
        EXPECT_FALSE(w->bFormsopen);
        click_handle(w->Picture4);
        EXPECT_TRUE(w->bFormsopen);
        EXPECT_EQ(w->Label41->text(), c.title);
        EXPECT_FALSE(w->Label53->isVisibleTo(w->Picture3));
        click_handle(w->Picture4);
    }
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// Another copy of the program deletes the shown placement first: this
// copy's delete then writes no second audit line and says no more than its
// question, and the window shows the file as it is, without the placement.
TEST_F(PlacementEdit, APlacementAnotherCopyDeletedFirstIsAuditedOnce)
{
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    click_row(w, 2);
    ASSERT_EQ(w->lCurrplacement, builder_);
    QProcess other;
    other.start(QStringLiteral(CORVALE_YEAR_WRITER),
                {QStringLiteral("delete-placement"), year_, QString::number(builder_), QString::number(ngata_),
                 QStringLiteral("Builder")});
    ASSERT_TRUE(other.waitForFinished(60000));
    ASSERT_EQ(QString::fromUtf8(other.readAllStandardOutput()).trimmed(), QStringLiteral("deleted"))
        << other.readAllStandardError().toStdString();

    ui::script::clear_shown();
    ui::script::answer(ui::vbYes);
    click(w->cmdDeleteplacement);
    EXPECT_EQ(message_boxes().size(), 1) << message_boxes().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(sqlite3(QStringLiteral("select [User], [Action] from [Audit Trail]")),
              QStringLiteral("'other','Deleted placement Builder'"));
    for (ui::FlexGrid* g : {w->vsfPlacements, w->vsfPlacementsO})
        EXPECT_EQ(column_of(g, 0), (QStringList{QString::number(barista_), QString::number(shop_)}));
    EXPECT_EQ(w->lCurrplacement, -999);
    EXPECT_EQ(w->txtPlacement->text(), QString());
    EXPECT_EQ(count(QStringLiteral("Placement units"), QStringLiteral("[Placement ID] = %1").arg(builder_)), 0);
}

TEST_F(PlacementEdit, AddingNeedsAStoredStudent)
{
    HookedStudents* w = open_students();
    ui::script::answer(ui::vbOK);
    click(w->cmdAddplacement);
    EXPECT_EQ(message_boxes(), QStringList{QStringLiteral("Please select the student who is taking the new placement")});
    EXPECT_EQ(w->lCurrplacement, -999);
}

// ---------------------------------------------------------------- forms signed

TEST_F(PlacementEdit, TicksFollowTheirRoute)
{
    sql(QStringLiteral("update [Students] set [Print flags] = '000000000000'"));
    sql(QStringLiteral("update [Placements] set [Print 7] = -1, [Print 9] = -1 where ID = ?"), {barista_});
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    auto flags = [&] { return sqlite3(QStringLiteral("select [Print flags] from Students where ID = %1").arg(ngata_)); };

    // A stored placement: the tick waits for the placement's save.
    click_row(w, 1);
    QString before = stored();
    ui::set_back_colour(w->cmdSaveplacement, ui::kButtonFace);
    w->chkForms[2]->click();
    EXPECT_TRUE(red(w->cmdSaveplacement));
    EXPECT_EQ(stored(), before);
    // The hidden boxes carry their stored ticks through the save.
    EXPECT_TRUE(w->chkForms[6]->isChecked());
    EXPECT_TRUE(w->chkForms[8]->isChecked());
    save(w);
    save(w);
    EXPECT_EQ(sqlite3(QStringLiteral("select [Print 3], [Print 7], [Print 9], [Print 10] from Placements where ID = %1").arg(barista_)),
              QStringLiteral("-1,-1,-1,-1"));

    // No stored placement, name and year filled: the student is saved at
    // once, with her own ticks and the one just made (box 9 shows the
    // placement's tick, which is not hers).
    w->cmdAddplacement_Click();
    EXPECT_FALSE(w->chkForms[9]->isChecked()) << "a new placement starts with no form ticked";
    EXPECT_FALSE(w->chkForms[2]->isChecked());
    ui::set_back_colour(w->cmdSaveplacement, ui::kButtonFace);
    w->chkForms[4]->click();
    EXPECT_EQ(flags(), QStringLiteral("'000010000000'"));
    EXPECT_FALSE(red(w->cmdSaveplacement));
    // The new placement takes the tick made for it, none of the placement
    // shown before.
    fill(w, QStringLiteral("Waiter"), QStringLiteral("Mining"));
    save(w);
    EXPECT_EQ(sqlite3(QStringLiteral("select [Print 5], [Print 10], [Print 1] from Placements where Title = 'Waiter'")),
              QStringLiteral("-1,0,0"));

    // The year box empty: nothing is stored.
    w->cmdAddplacement_Click();
    w->txtYear->clear();
    before = stored();
    w->chkForms[5]->click();
    EXPECT_EQ(stored(), before);

    // Box 12 is stored nowhere (the user is told) and keeps its tick from
    // one student to the next (the emptied year is dropped at the question).
    ui::script::answer(ui::vbOK);
    w->chkForms[12]->click();
    ui::script::answer(ui::vbNo);
    pick(w, QStringLiteral("O'Brien"));
    w->show_tab(1);
    EXPECT_TRUE(w->chkForms[12]->isChecked());
    click_row(w, 1);
    EXPECT_TRUE(w->chkForms[12]->isChecked());
}

// The unit-results form's tick has no place in the year file: a click on it,
// with a placement shown or none, tells the user so and writes nothing; its
// Print button's tick says nothing.
TEST_F(PlacementEdit, TheUnitResultsTickSaysItIsNotStored)
{
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    const QString told = QStringLiteral("\"Corvale Unit results (TEC) signed\" is not stored in the year file, for the "
                                        "student or the placement: the tick is a reminder on the screen only.");
    const struct {
        const char* what;
        int placementRow;   // 0: none shown
    } cases[] = {{"the student's boxes", 0}, {"a placement shown", 1}, {"ticked off again", 0}};
    for (const auto& c : cases) {
        if (c.placementRow > 0)
            click_row(w, c.placementRow);
        const QString before = testing_support::sqlite3_dump(year_);
        const bool was = w->chkForms[12]->isChecked();
        ui::script::clear_shown();
        ui::script::answer(ui::vbOK);
        w->chkForms[12]->click();
        EXPECT_NE(w->chkForms[12]->isChecked(), was) << c.what;
        EXPECT_EQ(message_boxes(), QStringList{told}) << c.what;
        EXPECT_EQ(testing_support::sqlite3_dump(year_), before) << c.what;
    }
    ui::script::clear_shown();
    w->chkForms[12]->setChecked(false);
    w->chkForms[12]->setChecked(true);   // as its Print button ticks it
    EXPECT_TRUE(message_boxes().isEmpty());
}

TEST_F(PlacementEdit, AViewOnlyTickStoresNothing)
{
    basCV::sRights = QStringLiteral("01000000000000000000");
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    const QString before = stored();
    for (int i : {9, 10, 11, 12}) {
        ASSERT_TRUE(w->chkForms[size_t(i)]->isEnabled()) << i;
        if (i == 12)
            ui::script::answer(ui::vbOK);   // stored nowhere, and told
        w->chkForms[size_t(i)]->click();
    }
    EXPECT_EQ(stored(), before);
    click_row(w, 1);
    w->chkForms[9]->click();
    save(w);
    EXPECT_EQ(stored(), before);
}

// A student's save stores her own forms ticks, as stored or as ticked while
// the boxes were hers, whichever record's ticks the forms drawer shows; a
// placement's save stores the placement's. The drawer shows what it showed.
TEST_F(PlacementEdit, AStudentsSaveStoresHerOwnTicks)
{
    add_mere();
    const QString none = QStringLiteral("0,0,0,0,0,0,0,0,0,0,0,0");
    struct Case {
        const char* what;
        std::function<void(HookedStudents*)> steps;
        QString flags;    // [Print flags] of the student afterwards
        QString prints;   // the placement's twelve flags afterwards
        QString shown;    // the thirteen boxes afterwards
    };
    const Case cases[] = {
        {"a cell phone typed and saved",
         [](HookedStudents* w) {
             type_into(w->txtCellphone, QStringLiteral("021 777"));
             click(w->cmdSave);
         },
         QStringLiteral("'100000000111'"), none, QStringLiteral("0000000000000")},
        {"the placement's box ticked, the student saved, then the placement",
         [](HookedStudents* w) {
             click(w->chkForms[3]);
             EXPECT_TRUE(red(w->cmdSaveplacement));
             type_into(w->txtCellphone, QStringLiteral("021 777"));
             click(w->cmdSave);
             click(w->cmdSaveplacement);
         },
         QStringLiteral("'100000000111'"), QStringLiteral("0,0,0,-1,0,0,0,0,0,0,0,0"), QStringLiteral("0001000000000")},
        {"the placement's box of a TEC form unticked and the placement saved",
         [](HookedStudents* w) {
             click(w->chkForms[10]);
             click(w->chkForms[10]);
             click(w->cmdSaveplacement);
             type_into(w->txtCellphone, QStringLiteral("021 777"));
             click(w->cmdSave);
         },
         QStringLiteral("'100000000111'"), none, QStringLiteral("0000000000000")},
        {"a new placement begun and a box ticked: hers at once",
         [](HookedStudents* w) {
             click(w->cmdAddplacement);
             click(w->chkForms[2]);
         },
         QStringLiteral("'101000000111'"), none, QStringLiteral("0010000000000")},
        {"a new placement begun, a TEC box unticked, the student saved",
         [](HookedStudents* w) {
             click(w->cmdAddplacement);
             click(w->chkForms[11]);   // the placement's 0 shown: ticked
             click(w->chkForms[11]);   // and unticked: hers is now 0
             type_into(w->txtCellphone, QStringLiteral("021 777"));
             click(w->cmdSave);
         },
         QStringLiteral("'100000000110'"), none, QStringLiteral("0000000000000")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sql(QStringLiteral("update [Students] set [Print flags] = '100000000111', [Cell phone] = null where ID = ?"), {kMere});
        sql(QStringLiteral("update [Placements] set [Print 4] = 0, [Print 11] = 0 where ID = ?"), {kKitchen});
        HookedStudents* w = open_kitchen();
        click_handle(w->Picture4);
        ASSERT_TRUE(w->bFormsopen);
        EXPECT_EQ(ticks(w), QStringLiteral("0000000000000")) << "the drawer shows the placement's ticks";
        c.steps(w);
        EXPECT_EQ(sqlite3(QStringLiteral("select [Print flags] from Students where ID = %1").arg(kMere)), c.flags);
        EXPECT_EQ(kitchen_prints(), c.prints);
        EXPECT_EQ(ticks(w), c.shown);
        EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(QLatin1Char('\n')).toStdString();
        // Shown again, she shows her own.
        pick(w, QStringLiteral("Tapsell"));
        EXPECT_EQ(ticks(w).left(12), QString(c.flags).remove(QLatin1Char('\'')));
    }
    EXPECT_EQ(sqlite3(QStringLiteral("select [Cell phone] from Students where ID = %1").arg(kMere)), QStringLiteral("'021 777'"));
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// A new placement stores the forms ticks the user made for it, none of the
// student's own nor of the placement shown before; once stored, the drawer
// shows its ticks. Ticks made meanwhile are hers as well.
TEST_F(PlacementEdit, ANewPlacementHasOnlyTheTicksMadeForIt)
{
    add_mere();
    const QString none = QStringLiteral("0,0,0,0,0,0,0,0,0,0,0,0");
    struct Case {
        const char* what;
        bool kitchenShown;          // Mere's placement clicked before
        bool added;                 // "Add a new placement" pressed
        std::vector<int> ticked;    // boxes the user ticks for the new one
        QString prints;             // the new placement's twelve flags
        QString flags;              // [Print flags] of the student afterwards
    };
    const Case cases[] = {
        {"no placement shown, a new one typed and saved", false, false, {}, none, QStringLiteral("'100000000111'")},
        {"no placement shown, a box ticked for the new one", false, false, {2},
         QStringLiteral("0,0,-1,0,0,0,0,0,0,0,0,0"), QStringLiteral("'101000000111'")},
        {"added after a placement with the TEC forms ticked", true, true, {}, none, QStringLiteral("'100000000111'")},
        {"added after it, two boxes ticked for the new one", true, true, {3, 10},
         QStringLiteral("0,0,0,-1,0,0,0,0,0,0,-1,0"), QStringLiteral("'100100000111'")},
        {"added with no placement shown before", false, true, {9},
         QStringLiteral("0,0,0,0,0,0,0,0,0,-1,0,0"), QStringLiteral("'100000000111'")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sql(QStringLiteral("delete from [Placements] where ID <> ?"), {kKitchen});
        sql(QStringLiteral("update [Students] set [Print flags] = '100000000111' where ID = ?"), {kMere});
        sql(QStringLiteral("update [Placements] set [Print 10] = -1, [Print 11] = -1, [Print 12] = -1, [Print 2] = -1 "
                           "where ID = ?"),
            {kKitchen});
        HookedStudents* w = c.kitchenShown ? open_kitchen() : nullptr;
        if (!w) {
            if (frmCVMain::instance()) {
                students()->close();
                delete frmCVMain::instance();
            }
            w = open_with(QStringLiteral("Tapsell"));
            ASSERT_EQ(w->lCurrplacement, -999);
        }
        if (c.added)
            click(w->cmdAddplacement);
        click_handle(w->Picture4);
        ASSERT_TRUE(w->bFormsopen);
        for (int box : c.ticked)
            click(w->chkForms[size_t(box)]);
        fill(w, QStringLiteral("Waiter"), QStringLiteral("Mining"));
        save(w);
        EXPECT_EQ(sqlite3(QStringLiteral("select [Print 1], [Print 2], [Print 3], [Print 4], [Print 5], [Print 6], "
                                         "[Print 7], [Print 8], [Print 9], [Print 10], [Print 11], [Print 12] "
                                         "from Placements where Title = 'Waiter'")),
                  c.prints);
        EXPECT_EQ(sqlite3(QStringLiteral("select [Print flags] from Students where ID = %1").arg(kMere)), c.flags);
        // The drawer shows the stored placement's ticks, as it does when the
        // placement is shown again.
        const QString shown = QString(c.prints).replace(QStringLiteral("-1"), QStringLiteral("1")).remove(u',');
        EXPECT_EQ(ticks(w).left(12), shown);
        click_row(w, row_of(w, QStringLiteral("Waiter")));
        EXPECT_EQ(ticks(w).left(12), shown);
        // Saved again with nothing typed, it keeps them.
        save(w);
        EXPECT_EQ(sqlite3(QStringLiteral("select [Print 1], [Print 2], [Print 3], [Print 4], [Print 5], [Print 6], "
                                         "[Print 7], [Print 8], [Print 9], [Print 10], [Print 11], [Print 12] "
                                         "from Placements where Title = 'Waiter'")),
                  c.prints);
        EXPECT_EQ(kitchen_prints(), QStringLiteral("0,-1,0,0,0,0,0,0,0,-1,-1,-1"));
        EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// The withdrawal box shows the placement's stored "Withdrawn", a date or
// none beside it: a save with nothing touched writes back what the file
// holds, and a withdrawal unticked and saved stays unticked.
TEST_F(PlacementEdit, TheWithdrawalBoxShowsAndKeepsWhatTheFileHolds)
{
    add_mere();
    struct Case {
        const char* what;
        int withdrawn;
        QString date;
        bool shown;       // the box as the placement is shown
        bool clicked;     // the box clicked before the save
        QString stored;   // [Withdrawn], [Date withdrawn] after the save
    };
    const QString date = QStringLiteral("20/03/2026");
    const Case cases[] = {
        {"withdrawn on a date", 1, date, true, false, QStringLiteral("1,'20/03/2026'")},
        {"withdrawn on a date, unticked", 1, date, true, true, QStringLiteral("0,'20/03/2026'")},
        {"a date, not withdrawn", 0, date, false, false, QStringLiteral("0,'20/03/2026'")},
        {"a date, not withdrawn, ticked", 0, date, false, true, QStringLiteral("1,'20/03/2026'")},
        {"withdrawn without a date", 1, QString(), true, false, QStringLiteral("1,''")},
        {"withdrawn without a date, unticked", 1, QString(), true, true, QStringLiteral("0,''")},
        {"neither", 0, QString(), false, false, QStringLiteral("0,''")},
    };
    const QString query = QStringLiteral("select [Withdrawn], [Date withdrawn] from Placements where ID = %1").arg(kKitchen);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sql(QStringLiteral("update [Placements] set [Withdrawn] = ?, [Date withdrawn] = ? where ID = ?"),
            {c.withdrawn, c.date, kKitchen});
        HookedStudents* w = open_kitchen();
        w->vsiPlacement->setCurrentIndex(3);
        QCoreApplication::processEvents();
        ucWithdrawn* u = w->ucWithdrawn1;
        ASSERT_TRUE(u->chkWithdrawn->isVisible());
        EXPECT_EQ(u->chkWithdrawn->isChecked(), c.shown);
        EXPECT_EQ(u->txtDatewithdrawn->text(), c.date);
        // The box stands at the right of its caption.
        if (c.clicked)
            QTest::mouseClick(u->chkWithdrawn, Qt::LeftButton, Qt::NoModifier,
                              QPoint(u->chkWithdrawn->width() - 8, u->chkWithdrawn->height() / 2));
        EXPECT_EQ(u->chkWithdrawn->isChecked(), c.shown != c.clicked);
        save(w);
        EXPECT_EQ(sqlite3(query), c.stored);
        // The row clicked again shows what the file holds, and a save with
        // nothing touched keeps it.
        const bool now = c.stored.startsWith(QLatin1Char('1'));
        click_row(w, row_of(w, QStringLiteral("Kitchen hand")));
        EXPECT_EQ(u->chkWithdrawn->isChecked(), now);
        save(w);
        EXPECT_EQ(sqlite3(query), c.stored);
        // And so does the student shown afresh.
        pick(w, QStringLiteral("Tapsell"));
        click_row(w, row_of(w, QStringLiteral("Kitchen hand")));
        EXPECT_EQ(u->chkWithdrawn->isChecked(), now);
        save(w);
        EXPECT_EQ(sqlite3(query), c.stored);
        EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// A learning-plan record without its "|" is shown whole under "Date
// completed" and kept by a save nobody typed for, where it stands, moved
// with its row.
TEST_F(PlacementEdit, APlanRecordWithoutItsBarIsShownAndKept)
{
    add_mere();
    struct Case {
        QString tasks;
        QStringList shown;   // the grid's first rows, goal "|" date
        QString moved;       // the file after row 1 is moved down and saved
    };
    const Case cases[] = {
        {QStringLiteral("Goal 1~"), {QStringLiteral("|Goal 1"), QStringLiteral("|")}, QStringLiteral("Goal 1~")},
        {QStringLiteral("Visit the site~Bring boots|12/03/2026~"),
         {QStringLiteral("|Visit the site"), QStringLiteral("Bring boots|12/03/2026"), QStringLiteral("|")},
         QStringLiteral("Bring boots|12/03/2026~Visit the site~")},
        {QStringLiteral("a|b|c~no bar~x|~"),
         {QStringLiteral("a|b|c"), QStringLiteral("|no bar"), QStringLiteral("x|"), QStringLiteral("|")},
         QStringLiteral("no bar~a|b|c~x|~")},
    };
    const QString query = QStringLiteral("select [Tasks] from Placements where ID = %1").arg(kKitchen);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tasks.toStdString());
        HookedStudents* w = open_plan(c.tasks);
        ASSERT_TRUE(w->bPlanopen);
        EXPECT_EQ(plan_rows(w, int(c.shown.size())), c.shown);
        save(w);
        EXPECT_EQ(sqlite3(query), QStringLiteral("'%1'").arg(c.tasks));
        // Row 1 clicked into and out of, moved down a row, saved.
        click_cell(w->vsfPlan, 1, 0);
        click(w->Command7[1]);
        save(w);
        EXPECT_EQ(sqlite3(query), QStringLiteral("'%1'").arg(c.moved));
        EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// The text after the plan's last "~" (a plan with no "~" at all, or a tail
// after the last record) is shown as a row, kept byte for byte by untouched
// saves, and written as any record once its row is typed over.
TEST_F(PlacementEdit, APlanTailAfterTheLastTildeIsShownAndKept)
{
    add_mere();
    struct Case {
        QString tasks;
        QStringList shown;   // the grid's first rows, goal "|" date
        int open;            // the row of the tail
        QString typed;       // the file after "Typed" is typed as the tail's goal
    };
    const Case cases[] = {
        {QStringLiteral("one task only"), {QStringLiteral("|one task only"), QStringLiteral("|")}, 1,
         QStringLiteral("Typed|one task only~")},
        {QStringLiteral("Goal 1|~tail"), {QStringLiteral("Goal 1|"), QStringLiteral("|tail"), QStringLiteral("|")}, 2,
         QStringLiteral("Goal 1|~Typed|tail~")},
        {QStringLiteral("no bar~x|y"), {QStringLiteral("|no bar"), QStringLiteral("x|y"), QStringLiteral("|")}, 2,
         QStringLiteral("no bar~Typed|y~")},
    };
    const QString query = QStringLiteral("select [Tasks] from Placements where ID = %1").arg(kKitchen);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tasks.toStdString());
        HookedStudents* w = open_plan(c.tasks);
        ASSERT_TRUE(w->bPlanopen);
        EXPECT_EQ(plan_rows(w, int(c.shown.size())), c.shown);
        // Saved twice with nothing typed: stored as it was.
        save(w);
        EXPECT_EQ(sqlite3(query), QStringLiteral("'%1'").arg(c.tasks));
        save(w);
        EXPECT_EQ(sqlite3(query), QStringLiteral("'%1'").arg(c.tasks));
        // The tail's goal typed over: written as a record.
        click_cell(w->vsfPlan, c.open, 0);
        auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(line) << "no editor on the tail's goal";
        line->selectAll();
        line->insert(QStringLiteral("Typed"));
        QTest::keyClick(line, Qt::Key_Return);
        QCoreApplication::processEvents();
        save(w);
        EXPECT_EQ(sqlite3(query), QStringLiteral("'%1'").arg(c.typed));
        EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// A placement's employer key is changed only by the user's choice: one whose
// employer was deleted shows no employer and keeps its key through untouched
// saves.
TEST_F(PlacementEdit, AnUntouchedSaveKeepsTheEmployerKey)
{
    add_mere();
    struct Case {
        std::int64_t stored;
        QString box;   // the employer box as shown
    };
    const Case cases[] = {
        {4999, QStringLiteral("Select")},
        {0, QStringLiteral("Select")},
        {smith2_, QStringLiteral("Smith Builders")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        sql(QStringLiteral("update [Placements] set [Employer ID] = ? where ID = ?"), {c.stored, kKitchen});
        HookedStudents* w = open_kitchen();
        EXPECT_EQ(w->cmbEmployers->currentText(), c.box);
        save(w);
        EXPECT_EQ(column(kKitchen, "Employer ID"), QString::number(c.stored));
        save(w);
        EXPECT_EQ(column(kKitchen, "Employer ID"), QString::number(c.stored));
        // The user's choice is stored.
        const int harbour = w->cmbEmployers->findData(QVariant(qlonglong(harbour_)));
        ASSERT_GE(harbour, 0);
        w->cmbEmployers->setCurrentIndex(harbour);
        Q_EMIT w->cmbEmployers->activated(harbour);
        save(w);
        EXPECT_EQ(column(kKitchen, "Employer ID"), QString::number(harbour_));
        EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// A cost item or a visit whose closing "~" was lost (the last record of its
// text) is shown as far as it reads, and kept as stored by either save of
// the placement with nothing typed: "Save placement changes", and the
// learning plan's "Save and close".
TEST_F(PlacementEdit, ARecordWithoutItsClosingTildeIsShownAndKept)
{
    add_mere();
    struct Case {
        const char* column;
        QString stored;
        int row;              // the grid row the last record shows in
        QStringList shown;    // its first cells
    };
    const Case cases[] = {
        {"Student costs", QStringLiteral("01/06/2016|Bus|$20|Transport"), 1,
         {QStringLiteral("01/06/2016"), QStringLiteral("Bus")}},
        {"Student costs", QStringLiteral("03/05/2016|Fare|15.00|Transport|PO 1|Yes|88~01/06/2016|Bus|$20|Transport"), 2,
         {QStringLiteral("01/06/2016"), QStringLiteral("Bus")}},
        {"Student costs", QStringLiteral("01/06/2016|Boots|"), 1, {QStringLiteral("01/06/2016"), QStringLiteral("Boots")}},
        {"Visits", QStringLiteral("Hone|02/06/2016"), 1,
         {QString(), QStringLiteral("Hone"), QStringLiteral("02/06/2016")}},
        {"Visits", QStringLiteral("*Kim|03/05/2016|Yes|~*Hone|02/06/2016"), 2,
         {QStringLiteral("Hone"), QStringLiteral("02/06/2016")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + ": " + c.stored.toStdString());
        sql(QStringLiteral("update [Placements] set [%1] = ? where ID = ?").arg(QLatin1String(c.column)),
            {c.stored, kKitchen});
        const bool costs = QLatin1String(c.column) == QLatin1String("Student costs");
        for (const bool drawer : {false, true}) {
            HookedStudents* w = open_kitchen();
            ui::FlexGrid* g = costs ? w->vsfStudentcosts[0] : w->vsfVisits;
            QStringList shown;
            for (int col = 0; col < int(c.shown.size()); ++col)
                shown << g->TextMatrix(c.row, col);
            EXPECT_EQ(shown, c.shown);
            if (drawer) {
                click_handle(w->Picture9);
                ASSERT_TRUE(w->bPlanopen);
                click(w->Command6);
            } else {
                save(w);
            }
            EXPECT_EQ(column(kKitchen, c.column), QStringLiteral("'%1'").arg(c.stored))
                << (drawer ? "Save and close" : "Save placement changes");
        }
        EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// A visit read from the text after the last "~" and typed over is written
// as any visit, with its "~".
TEST_F(PlacementEdit, ALastVisitTypedOverIsWrittenWhole)
{
    add_mere();
    sql(QStringLiteral("update [Placements] set [Visits] = ? where ID = ?"), {QStringLiteral("*Hone|02/06/2016"), kKitchen});
    HookedStudents* w = open_kitchen();
    click_handle(w->Picture9);
    click_cell(w->vsfVisits, 1, 2);
    auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(line) << "no editor on the visit's Visited cell";
    line->insert(QStringLiteral("Yes"));
    QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(column(kKitchen, "Visits"), QStringLiteral("'*Hone|02/06/2016|Yes|~'"));
    save(w);
    EXPECT_EQ(column(kKitchen, "Visits"), QStringLiteral("'*Hone|02/06/2016|Yes|~'"));
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// A withdrawal stored as a Yes in words is shown ticked and stored as a
// ticked withdrawal is.
TEST_F(PlacementEdit, AWithdrawalStoredInWordsIsShownTickedAndKeptUntilTicked)
{
    add_mere();
    struct Case {
        QString stored;
        bool ticked;
    };
    const Case cases[] = {
        {QStringLiteral("True"), true}, {QStringLiteral("Yes"), true},   {QStringLiteral("yes "), true},
        {QStringLiteral("-1"), true},   {QStringLiteral("No"), false},   {QStringLiteral("False"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        sql(QStringLiteral("update [Placements] set [Withdrawn] = ? where ID = ?"), {c.stored, kKitchen});
        const QString stored = column(kKitchen, "Withdrawn");
        HookedStudents* w = open_kitchen();
        w->vsiPlacement->setCurrentIndex(3);
        QCoreApplication::processEvents();
        EXPECT_EQ(w->ucWithdrawn1->chkWithdrawn->isChecked(), c.ticked);
        save(w);
        EXPECT_EQ(column(kKitchen, "Withdrawn"), stored) << "left as shown, kept as stored";
        EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// Each value is stored as another program or an older copy left it, the
// placement shown as a user shows it and saved with nothing typed: the file
// keeps it, however the panels show it and whatever form the save gives
// what is typed (text boxes that end lines with LF, a day the list would
// complete, a cost with two decimals, the school as the education outcome).
TEST_F(PlacementEdit, AValueNobodyChangedIsKeptByTheSave)
{
    add_mere();
    const struct Case {
        const char* column;
        QString stored;
        int tab;   // of the placement's tab strip, -1 for the main page alone
    } cases[] = {
        {"Transport comment", QStringLiteral("Bus to town\r\nthen walk"), 1},
        {"Transport comment", QStringLiteral("Bus to town\nthen walk"), 1},
        {"Outcome", QStringLiteral("Left early\r\nFound work"), 2},
        {"Outcome", QStringLiteral("Left early\nFound work"), 2},
        {"Notes", QStringLiteral("Rang the employer\r\nAll well"), 4},
        {"Notes", QStringLiteral("Rang the employer\nAll well"), 4},
        {"Report_comment", QStringLiteral("Good start\r\nKeen"), 5},
        {"Employer_comment", QStringLiteral("Punctual\nHelpful"), 5},
        {"Arrangements", QStringLiteral("First aid\r\nFood safety"), -1},
        {"Day", QStringLiteral("Mon/"), -1},
        {"Day", QStringLiteral("mon"), -1},
        {"Day", QStringLiteral("Tuesdays"), -1},
        {"Student costs", QStringLiteral("01/06/2016|Bus|$20|Transport|||~"), 0},
        {"Student costs", QStringLiteral("01/06/2016|Bus|1,200||||~"), 0},
        {"Outcome-Education", QString(), 6},
        {"Duration", QStringLiteral(" 6 weeks "), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " '" + c.stored.toStdString() + "'");
        sql(QStringLiteral("update [Placements] set [%1] = ? where ID = ?").arg(QLatin1String(c.column)),
            {c.stored.isNull() ? db::Value() : db::Value(c.stored), kKitchen});
        const QString stored = column(kKitchen, c.column);
        HookedStudents* w = open_kitchen();
        if (c.tab >= 0) {
            w->vsiPlacement->setCurrentIndex(c.tab);
            QCoreApplication::processEvents();
        }
        save(w);
        EXPECT_EQ(column(kKitchen, c.column), stored);
        // Shown again and saved again, nothing more changes.
        click_row(w, row_of(w, QStringLiteral("Kitchen hand")));
        save(w);
        EXPECT_EQ(column(kKitchen, c.column), stored);
        EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(QLatin1Char('\n')).toStdString();
    }
    // The day typed is still completed from the list.
    HookedStudents* w = open_kitchen();
    type_into(w->cmbDay, QStringLiteral("W"));
    save(w);
    EXPECT_EQ(column(kKitchen, "Day"), QStringLiteral("'Wednesday'"));
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// The Teen Parent Funding tick shows a stored Yes ("1", "Y") ticked; entered
// and left with Tab, nothing changed, it keeps the stored text; a tick the
// user changes is stored as 1 or 0.
TEST_F(PlacementEdit, TheFundingTickPassedThroughKeepsWhatTheFileHolds)
{
    add_mere();
    struct Case {
        QString stored;
        bool click;
        QString saved;
    };
    const Case cases[] = {
        {QStringLiteral("Y"), false, QStringLiteral("'Y'")},  {QStringLiteral("N"), false, QStringLiteral("'N'")},
        {QString(), false, QStringLiteral("''")},             {QStringLiteral("1"), false, QStringLiteral("'1'")},
        {QStringLiteral("N"), true, QStringLiteral("'1'")},   {QStringLiteral("1"), true, QStringLiteral("'0'")},
        {QStringLiteral("Y"), true, QStringLiteral("'0'")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString() + (c.click ? ", clicked" : ""));
        sql(QStringLiteral("update [Placements] set [TPF] = ? where ID = ?"), {c.stored, kKitchen});
        HookedStudents* w = open_kitchen();
        w->vsiPlacement->setCurrentIndex(6);
        QCoreApplication::processEvents();
        QCheckBox* tick = w->ucTEC1->chkTPF;
        ASSERT_TRUE(tick->isVisible());
        EXPECT_EQ(tick->isChecked(), c.stored == QLatin1String("1") || c.stored == QLatin1String("Y"))
            << "a stored Yes is ticked, whatever its form";
        if (c.click)
            QTest::mouseClick(tick, Qt::LeftButton, Qt::NoModifier, QPoint(tick->width() - 8, tick->height() / 2));
        tick->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_FALSE(tick->hasFocus());
        save(w);
        EXPECT_EQ(column(kKitchen, "TPF"), c.saved);
        EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// A list's entry stored in other capitals is kept when its box is passed
// through with Tab and the placement saved with nothing typed.
TEST_F(PlacementEdit, AListEntryInOtherCapitalsPassedThroughIsKept)
{
    add_mere();
    sql(QStringLiteral("update [Placements] set [Pathway] = 'creative industries', [Area of Study] = 'retail trade and "
                       "accommodation' where ID = ?"),
        {kKitchen});
    HookedStudents* w = open_kitchen();
    for (QComboBox* box : {w->cmbPathways, w->cmbArea}) {
        box->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ASSERT_TRUE(box->hasFocus()) << box->objectName().toStdString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(w->cmbPathways->currentText(), QStringLiteral("creative industries"));
    save(w);
    EXPECT_EQ(sqlite3(QStringLiteral("select [Pathway], [Area of Study] from Placements where ID = %1").arg(kKitchen)),
              QStringLiteral("'creative industries','retail trade and accommodation'"));
    EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// ---------------------------------------------------------------- pick lists

TEST_F(PlacementEdit, PickListsOfferTheirEntries)
{
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    auto entries = [](QComboBox* c) {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    };
    const QStringList outcomes = entries(w->cmbOutcome);
    ASSERT_EQ(outcomes.size(), 19);
    EXPECT_EQ(outcomes.first(), QStringLiteral("EM1 Employed for 0-9 hrs per week"));
    EXPECT_EQ(outcomes.at(9), QStringLiteral("UNI Univeristy"));
    EXPECT_EQ(outcomes.last(), QStringLiteral("UNM Unemployed"));
    const QStringList areas = entries(w->cmbArea);
    ASSERT_EQ(areas.size(), 16);
    EXPECT_EQ(areas.first(), QStringLiteral("Agriculture, Forestry and Fishing"));
    EXPECT_EQ(areas.last(), QStringLiteral("Wholesale Trade"));
    EXPECT_TRUE(std::is_sorted(areas.begin(), areas.end()));
    const QStringList days = entries(w->cmbDay);
    ASSERT_EQ(days.size(), 18);
    EXPECT_EQ(days.at(6), QStringLiteral("Sunday"));
    EXPECT_EQ(days.at(7), QStringLiteral("Mon/Tue"));
    EXPECT_EQ(days.last(), QStringLiteral("Various"));
    EXPECT_EQ(entries(w->cmbPathways),
              (QStringList{QStringLiteral("Construction & Infrastructure"), QStringLiteral("Creative Industries"),
                           QStringLiteral("Manufacturing & Technology"), QStringLiteral("Primary Industries"),
                           QStringLiteral("Services Industries"), QStringLiteral("Social & Community Services")}));

    // The stored lists, split at each "|".
    struct Split {
        const char* stored;   // nullptr: no row
        QStringList offered;
    };
    const Split splits[] = {
        {"Hospitality|Trades|", {QStringLiteral("Hospitality"), QStringLiteral("Trades")}},
        {"Hospitality|Trades|Retail", {QStringLiteral("Hospitality"), QStringLiteral("Trades"), QStringLiteral("Retail")}},
        {"|Retail|", {QString(), QStringLiteral("Retail")}},
        {"A||B|", {QStringLiteral("A"), QString(), QStringLiteral("B")}},
        {"No bar", {QStringLiteral("No bar")}},
        {"Hospitality| ", {QStringLiteral("Hospitality")}},
        {" ", {}},
        {"", {}},
        {nullptr, {}},
    };
    for (const Split& s : splits) {
        SCOPED_TRACE(s.stored ? s.stored : "no row");
        sql(QStringLiteral("delete from [Defaults] where [Description] in ('Categories', 'Transport')"));
        if (s.stored) {
            for (const char* list : {"Categories", "Transport"})
                sql(QStringLiteral("insert into [Defaults] ([Description], [Detail]) values (?, ?)"),
                    {QString::fromLatin1(list), QString::fromLatin1(s.stored)});
        }
        w->load_categories();
        w->load_transport();
        EXPECT_EQ(entries(w->cmbEmpcat), QStringList{QStringLiteral("Display all")} + s.offered);
        EXPECT_EQ(entries(w->cmbTransport[0]), s.offered);
        EXPECT_EQ(entries(w->cmbTransport[1]), s.offered);
    }
}

TEST_F(PlacementEdit, TypedAndChosenIndustries)
{
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    click_row(w, 1);
    ui::set_back_colour(w->cmdSaveplacement, ui::kButtonFace);
    focus(w->cmbArea);
    EXPECT_EQ(w->cmbArea->width(), 350);
    // A choice from the list by the keyboard leaves the colour alone.
    key(Qt::Key_Down);
    EXPECT_NE(w->cmbArea->currentText(), QStringLiteral("Retail Trade and Accommodation"));
    EXPECT_FALSE(red(w->cmdSaveplacement));
    // One typed letter marks the placement changed.
    key(Qt::Key_X);
    EXPECT_TRUE(red(w->cmdSaveplacement));
    // A choice from the dropped-down list leaves it alone too.
    ui::set_back_colour(w->cmdSaveplacement, ui::kButtonFace);
    w->cmbArea->showPopup();
    QAbstractItemView* list = w->cmbArea->view();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(list->model()->index(3, 0)).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(w->cmbArea->currentText(), w->cmbArea->itemText(3));
    EXPECT_FALSE(red(w->cmdSaveplacement));
    QApplication::setActiveWindow(w->window());
    focus(w->txtComment);
    EXPECT_EQ(w->cmbArea->width(), 185);

    // Narrowed again, and shown afresh, the box shows the start of an
    // industry longer than it, not its end.
    const QString longest = QStringLiteral("Transport, Postal and Warehousing");
    ASSERT_GE(w->cmbArea->findText(longest), 0);
    focus(w->cmbArea);
    w->cmbArea->setCurrentIndex(w->cmbArea->findText(longest));
    focus(w->txtComment);
    ASSERT_GT(w->cmbArea->fontMetrics().horizontalAdvance(longest), w->cmbArea->lineEdit()->width());
    EXPECT_EQ(w->cmbArea->lineEdit()->cursorPosition(), 0) << "the box shows the start";
    show_text(w->cmbArea, longest);
    EXPECT_EQ(w->cmbArea->lineEdit()->cursorPosition(), 0) << "a text shown by the program shows its start";
}

// ---------------------------------------------------------------- the employer

TEST_F(PlacementEdit, EmployerChosenShownAndStored)
{
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    w->cmdAddplacement_Click();
    fill(w, QStringLiteral("Hammer hand"), QStringLiteral("Construction"));
    // The second of two employers of one name.
    const int second = w->cmbEmployers->findData(QVariant(qlonglong(smith2_)));
    ASSERT_GE(second, 0);
    ui::set_back_colour(w->cmdSaveplacement, ui::kButtonFace);
    w->cmbEmployers->setCurrentIndex(second);
    Q_EMIT w->cmbEmployers->activated(second);
    EXPECT_EQ(w->lblEmplID->text(), QString::number(smith2_));
    EXPECT_EQ(w->Label14[1]->text(), QStringLiteral("Contact person : Ann Smith"));
    EXPECT_EQ(w->Label14[6]->text(), QStringLiteral("03 999 8888"));
    EXPECT_TRUE(red(w->cmdSaveplacement));
    save(w);
    EXPECT_EQ(column(w->lCurrplacement, "Employer ID"), QString::number(smith2_));
    EXPECT_EQ(w->vsfPlacements->TextMatrix(w->iCurrplacementrow, 3), QStringLiteral("Smith Builders"));
    EXPECT_EQ(w->vsfPlacements->TextMatrix(w->iCurrplacementrow, 4), QStringLiteral("Ann Smith"));

    // The addresses as the frame composes them.
    const int harbour = w->cmbEmployers->findData(QVariant(qlonglong(harbour_)));
    w->cmbEmployers->setCurrentIndex(harbour);
    Q_EMIT w->cmbEmployers->activated(harbour);
    EXPECT_EQ(w->Label14[2]->text(), QStringLiteral("PO Box 12\n, Riverton"));
    EXPECT_EQ(w->Label14[3]->text(), QStringLiteral("4 Wharf St, Town Basin\n, Riverton, 9822"));
    EXPECT_EQ(w->Label14[8]->text(), QStringLiteral("mere@harbour.co.nz"));
    EXPECT_EQ(w->Label14[4]->text(), QStringLiteral("www.harbourcafe.co.nz"));

    // Deleted by another user since the list was filled: the frame empties.
    const int first = w->cmbEmployers->findData(QVariant(qlonglong(smith_)));
    db::Database::open(year_)->execute(QStringLiteral("delete from Employers where ID = ?"), {smith_});
    ui::set_back_colour(w->cmdSaveplacement, ui::kButtonFace);
    w->cmbEmployers->setCurrentIndex(first);
    Q_EMIT w->cmbEmployers->activated(first);
    EXPECT_EQ(w->lblEmplID->text(), QString());
    for (int l : {1, 2, 3, 4, 6, 7, 8})
        EXPECT_EQ(w->Label14[size_t(l)]->text(), QString()) << "Label14(" << l << ")";
    EXPECT_TRUE(red(w->cmdSaveplacement));
    save(w);
    EXPECT_EQ(column(w->lCurrplacement, "Employer ID"), QStringLiteral("0"));
    for (ui::FlexGrid* g : {w->vsfPlacements, w->vsfPlacementsO})
        EXPECT_EQ(g->TextMatrix(w->iCurrplacementrow, 3), QString()) << "the name of no stored employer";
}

TEST_F(PlacementEdit, EmployersWindowThenTheListAgain)
{
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    click_row(w, 1);
    // A single category shown; the employer of the placement listed.
    w->cmbEmpcat->setCurrentIndex(1);
    Q_EMIT w->cmbEmpcat->activated(1);
    ASSERT_EQ(w->cmbEmployers->count(), 1);
    sql(QStringLiteral("update Employers set [Contact] = 'Hemi' where ID = ?"), {harbour_});
    ui::set_back_colour(w->cmdSaveplacement, ui::kButtonFace);
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<frmCVEmployers*>(QApplication::activeModalWidget());
        opened = d != nullptr;
        if (d)
            d->close();
    });
    w->cmdEmployers_Click();
    EXPECT_TRUE(opened);
    EXPECT_EQ(w->cmbEmployers->count(), 3) << "every current employer, whatever the category";
    EXPECT_EQ(w->cmbEmployers->currentText(), QStringLiteral("Harbour Café"));
    EXPECT_EQ(w->Label14[1]->text(), QStringLiteral("Contact person : Hemi"));
    EXPECT_TRUE(red(w->cmdSaveplacement));
}

// Ends an employers window that comes up, as a user who cannot get on with
// it would, and tells whether one came: a window opened after a failure
// would otherwise wait for a click no test gives.
class EmployersWindowWatch {
public:
    EmployersWindowWatch()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* d = qobject_cast<frmCVEmployers*>(QApplication::activeModalWidget())) {
                came = true;
                d->close();
            }
        });
        timer_.start();
    }
    bool came = false;

private:
    QTimer timer_;
};

// "..." with the year file held by another program: one message, no
// employers window, the employer box as it stood. The window opened with the
// file there and the file held as it closes: the refill is told once and
// leaves the box, and the employer chosen in it, as they were. Once the file
// is free, the window opens and the refill shows the edits made meanwhile.
TEST_F(PlacementEdit, TheYearFileOutOfReachAtTheEmployersWindowIsToldOnceAndLosesNothing)
{
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    click_row(w, 1);
    const auto box = [w] {
        QStringList out{w->cmbEmployers->currentText(), w->lblEmplID->text()};
        for (int i = 0; i < w->cmbEmployers->count(); ++i)
            out << w->cmbEmployers->itemText(i);
        return out;
    };
    const QStringList before = box();
    ASSERT_EQ(before.first(), QStringLiteral("Harbour Café"));
    ASSERT_EQ(before[1], QString::number(harbour_));
    sql(QStringLiteral("update Employers set [Contact] = 'Hemi' where ID = ?"), {harbour_});

    {
        EmployersWindowWatch watch;
        YearOutOfReach away(year_, Gone::Held);
        ASSERT_TRUE(away.ready());
        click(w->cmdEmployers);
        EXPECT_FALSE(watch.came) << "the employers window opened after the failure";
        away.told_once(w, reports_);
    }
    EXPECT_EQ(box(), before);
    reports_.clear();

    std::optional<YearOutOfReach> away;
    int listed = -1;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<frmCVEmployers*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr) << "the employers window is not up";
        listed = d->page->lstEmployers->count();
        away.emplace(year_, Gone::Held);
        d->close();
    });
    click(w->cmdEmployers);
    EXPECT_GT(listed, 0);
    ASSERT_TRUE(away);
    ASSERT_TRUE(away->ready());
    away->told_once(w, reports_);
    away.reset();
    EXPECT_EQ(box(), before) << "the failed refill emptied the employer box";
    reports_.clear();

    // The students window holds the file open: a file gone from its folder
    // does not keep the window from opening. Then the file is back as well.
    for (bool missing : {true, false}) {
        SCOPED_TRACE(missing ? "missing" : "back");
        std::optional<YearOutOfReach> gone;
        if (missing)
            gone.emplace(year_, Gone::Missing);
        w->Label14[1]->clear();
        EmployersWindowWatch watch;
        click(w->cmdEmployers);
        EXPECT_TRUE(watch.came);
        EXPECT_EQ(box(), before);
        EXPECT_EQ(w->Label14[1]->text(), QStringLiteral("Contact person : Hemi"));
        if (gone)
            EXPECT_TRUE(gone->told.isEmpty()) << gone->told.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// ---------------------------------------------------------------- copying

// A category whose employers cannot be read leaves the box on the category
// the list was read for, and choosing it again reads again.
TEST_F(PlacementEdit, ACategoryWhoseEmployersCannotBeReadIsNotShownChosen)
{
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    const auto choose = [w](int index) {
        w->cmbEmpcat->setCurrentIndex(index);
        Q_EMIT w->cmbEmpcat->activated(index);
    };
    choose(2);
    ASSERT_EQ(w->cmbEmployers->count(), 1);
    const QString trades = w->cmbEmpcat->currentText();
    {
        YearOutOfReach away(year_, Gone::Held);
        ASSERT_TRUE(away.ready());
        choose(1);
        away.told_once(w, reports_);
    }
    reports_.clear();
    EXPECT_EQ(w->cmbEmpcat->currentText(), trades);
    EXPECT_EQ(w->cmbEmployers->itemText(0), QStringLiteral("Smith Builders"));
    choose(1);
    EXPECT_EQ(w->cmbEmpcat->currentIndex(), 1);
    EXPECT_EQ(w->cmbEmployers->itemText(0), QStringLiteral("Harbour Café"));
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

class PlacementCopy : public PlacementEdit {
protected:
    void SetUp() override
    {
        PlacementEdit::SetUp();
        // A student whose placement has the copied title in other letters,
        // and one without placements.
        tui_ = add_student(QStringLiteral("Tūhoe"), QStringLiteral("Mīria"));
        placement(tui_, {{"Title", QStringLiteral("BARISTA")}, {"Area of Study", QStringLiteral("Mining")}});
        kemp_ = add_student(QStringLiteral("Kemp"), QStringLiteral("Lee"));
    }
    // Copies the placement of that row of the student shown.
    void copy(HookedStudents* w, int row)
    {
        click_row(w, row);
        ui::script::answer(ui::vbOK);
        click(w->cmdMemorise);
        EXPECT_EQ(message_boxes().last(), QStringLiteral("This placement has been memorised\rSelect the student to whom "
                                                         "you wish to add this placement"));
    }
    QString units_of(std::int64_t student)
    {
        return sqlite3(QStringLiteral("select [Unit], [Version], [Title], [Result], [Cost], [Paid] from [Placement units] "
                                      "where [Student ID] = %1 order by Id")
                           .arg(student));
    }
    std::int64_t tui_ = 0, kemp_ = 0;
};

const QString kAsk = QStringLiteral("Do you wish to add the memorised placement to this student?");
const QString kKeep = QStringLiteral("Do you wish to KEEP this placement memorised, to add it to another student?");

// Each write of the page that stores more than one row is whole or nothing:
// its first write or its last refused by the file stores nothing of it, is
// told once, and the page shows what the file holds (the grids, the
// courses' list of placements, the stored placement shown). With the file
// taking it, the same act stores the whole.
TEST_F(PlacementCopy, AChangeOfSeveralWritesIsStoredWholeOrNotAtAll)
{
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    const QString refuse = QStringLiteral("create trigger refuse %1 begin select raise(abort, 'refused'); end");
    auto page = [&] {
        QStringList shown;
        for (ui::FlexGrid* g : {w->vsfPlacements, w->vsfPlacementsO})
            shown << column_of(g, 0).join(u',') << column_of(g, 1).join(u',');
        for (int i = 0; i < w->cmbAttachment->count(); ++i)
            shown << w->cmbAttachment->itemText(i);
        shown << w->lblPlacements->text()
              << (w->lCurrplacement > 0 ? QString::number(w->lCurrplacement) : QStringLiteral("none stored"))
              << w->vsfStudentcosts[0]->TextMatrix(1, 2) << w->lblStudentCosts[0]->text()
              // The drawers' headings name only a stored placement.
              << w->Label41->text() << w->Label44->text() << (w->Label53->isHidden() ? "" : "unspecified");
        return shown.join(u'|');
    };
    // Each try pastes into O'Brien: a paste that was not stored leaves her
    // without the copy, and it may be pasted again. She is shown first, the
    // copy declined, as the user finds her in the list.
    auto show_target = [&] {
        if (red(w->cmdSaveplacement))
            ui::script::answer(ui::vbNo);   // the failed paste's edits dropped
        ui::script::answer(ui::vbNo);       // not pasted yet
        pick(w, QStringLiteral("O'Brien"));
    };
    const struct {
        const char* what;
        std::function<void()> setUp;   // once
        std::function<void()> arrange;   // before each try
        std::function<void()> act;
        const char* first;   // the trigger that refuses its first write
        const char* last;    // and its last
        bool asks;           // a question answered Yes before it writes
        int boxes;           // the messages of a refused try, its report among them
        QString query;       // what the file holds of it once stored
        QString whole;
    } cases[] = {
        {"a new placement saved",
         [&] {
             click(w->cmdAddplacement);
             fill(w, QStringLiteral("Porter"), QStringLiteral("Mining"));
         },
         // Its one row, refused before it is written and once it is in.
         [] {}, [&] { save(w); }, "before insert on [Placements]", "after insert on [Placements]", false, 1,
         QStringLiteral("select count(*) from Placements where Title = 'Porter'; "
                        "select count(*) from [Audit Trail] where Action = 'Added placement Porter'"),
         QStringLiteral("1\n1")},
        {"a placement deleted with its standards", [&] { click_row(w, row_of(w, QStringLiteral("Builder"))); },
         [] {}, [&] { click(w->cmdDeleteplacement); }, "before delete on [Placement units]",
         "before delete on [Placements]", true, 2,
         QStringLiteral("select count(*) from Placements where Title = 'Builder'; "
                        "select count(*) from [Placement units] where [Placement ID] = %1; "
                        "select count(*) from [Audit Trail] where Action = 'Deleted placement Builder'")
             .arg(builder_),
         QStringLiteral("0\n0\n1")},
        {"a placement's cost item typed, with the mark that costs changed",
         [&] {
             click_row(w, row_of(w, QStringLiteral("Barista")));
             sql(QStringLiteral("delete from [Defaults] where [Description] = 'Costs changed'"));
         },
         [] {}, [&] { type_cell(w->vsfStudentcosts[0], 1, 2, QStringLiteral("30")); },
         "before update on [Placements]", "before insert on [Defaults]", false, 1,
         QStringLiteral("select count(*) from Placements where ID = %1 and [Student costs] like '%|Apron|30.00|%'; "
                        "select Detail from Defaults where Description = 'Costs changed'")
             .arg(barista_),
         QStringLiteral("1\n'True'")},
        {"a copied placement pasted with its three standards", [&] { copy(w, row_of(w, QStringLiteral("Barista"))); },
         show_target,
         [&] {
             ui::script::answer(ui::vbYes);   // kept for another student
             pick(w, QStringLiteral("O'Brien"));
         },
         "before insert on [Placements]",
         "before insert on [Placement units] when (select count(*) from [Placement units] where [Placement ID] = "
         "new.[Placement ID]) = 2",
         true, 3,
         QStringLiteral("select count(*) from [Placement units] u join Placements p on p.ID = u.[Placement ID] "
                        "where p.Title = 'Barista' and p.[Student ID] = %1; "
                        "select count(*) from [Audit Trail] where Action = 'Added placement Barista'")
             .arg(obrien_),
         QStringLiteral("3\n1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        for (const char* refused : {c.first, c.last}) {
            SCOPED_TRACE(refused);
            c.arrange();
            ui::script::clear_shown();
            const QString shown = page();
            testing_support::act_refused(
                year_, [&](const QString& q) { sql(q); }, refuse.arg(QLatin1String(refused)), c.asks, [&] { c.act(); });
            EXPECT_EQ(testing_support::error_reports(), 1) << "told once";
            EXPECT_EQ(message_boxes().size(), c.boxes) << message_boxes().join(u'\n').toStdString();
            EXPECT_EQ(ui::script::pending(), 0);
            EXPECT_EQ(page(), shown) << "the page shows what the file holds";
        }
        c.arrange();
        ui::script::clear_shown();
        if (c.asks)
            ui::script::answer(ui::vbYes);
        c.act();
        EXPECT_EQ(message_boxes().size(), c.boxes - 1) << message_boxes().join(u'\n').toStdString();
        EXPECT_EQ(ui::script::pending(), 0);
        EXPECT_EQ(sqlite3(c.query), c.whole);
    }
    EXPECT_EQ(number(QStringLiteral("select count(*) from Placements where Title = 'Porter'")), 1);
}

TEST_F(PlacementCopy, PastedIntoOtherStudents)
{
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    // Nothing shown: no copy, and one held is dropped.
    basCV::bMemorised = -1;
    ui::script::answer(ui::vbOK);
    click(w->cmdMemorise);
    EXPECT_EQ(message_boxes(), QStringList{QStringLiteral("No placement currently selected")});
    EXPECT_EQ(basCV::bMemorised, 0);

    copy(w, 1);
    EXPECT_EQ(basCV::bMemorised, -1);
    EXPECT_EQ(basCV::sMemPlacement, QStringLiteral("Barista"));
    EXPECT_EQ(basCV::sMemDay, QStringLiteral("Mon")) << "as the day box shows it";
    EXPECT_EQ(basCV::lMemEmployer, harbour_);

    // The same student: refused.
    ui::script::clear_shown();
    ui::script::answer(ui::vbOK);
    const QString before = stored();
    pick(w, QStringLiteral("Ngata"));
    EXPECT_EQ(message_boxes(), QStringList{QStringLiteral("This student already has the memorised placement.")});
    // The title already held in other letters: refused, the copy kept.
    ui::script::clear_shown();
    ui::script::answer(ui::vbOK);
    pick(w, QStringLiteral("Tūhoe"));
    EXPECT_EQ(message_boxes(), QStringList{QStringLiteral("This student already has a placement of this name.\rThe "
                                                          "memorised placement will NOT be attached to this student.")});
    EXPECT_EQ(basCV::bMemorised, -1);
    // No to the question: nothing written, and the next student is asked.
    ui::script::clear_shown();
    ui::script::answer(ui::vbNo);
    pick(w, QStringLiteral("Kemp"));
    EXPECT_EQ(message_boxes(), QStringList{kAsk});
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(basCV::bNotypeahead, 0);

    // Yes, then keep it: O'Brien gets the placement with its standards.
    ui::script::clear_shown();
    ui::script::answer(ui::vbYes);
    ui::script::answer(ui::vbYes);
    pick(w, QStringLiteral("O'Brien"));
    EXPECT_EQ(message_boxes(), (QStringList{kAsk, kKeep}));
    EXPECT_EQ(basCV::bNotypeahead, 0);
    EXPECT_EQ(basCV::bMemorised, -1);
    EXPECT_EQ(basCV::lMemStudent, obrien_);
    const std::int64_t key = w->lCurrplacement;
    ASSERT_GT(key, 0);
    EXPECT_EQ(sqlite3(QStringLiteral("select [Student ID], [Employer ID], [Title], [Area of Study], [Start date], "
                                     "[End date], [Duration], [Times note], [Day], [Clothes], [Comment], [Arrangements], "
                                     "[Pathway], [Outcome code], [Print 1], [Print 10], [Student costs], [TPF] "
                                     "from Placements where ID = %1")
                          .arg(key)),
              QStringLiteral("%1,%2,'Barista','Retail Trade and Accommodation','02/03/2026','27/03/2026','4','12','Mon',"
                             "'Black shirt','Keen','Food safety first','',NULL,0,0,'',''")
                  .arg(obrien_)
                  .arg(harbour_));
    // The standards in the grid's order, without their results.
    // The costs as the grid shows them: as stored.
    EXPECT_EQ(units_of(obrien_), QStringLiteral("'501','2','Standard 501','','5',0\n"
                                                "'9999','2','Standard 9999','','',0\n"
                                                "'10000','2','Standard 10000','','15',-1"));
    EXPECT_EQ(sqlite3(QStringLiteral("select [Placement ID] from [Placement units] where [Student ID] = %1").arg(obrien_)),
              QStringLiteral("%1\n%1\n%1").arg(key));
    EXPECT_EQ(audits(QStringLiteral("Added placement Barista")), 1);
    EXPECT_EQ(w->vsfPlacements->TextMatrix(w->iCurrplacementrow, 1), QStringLiteral("Barista"));
    EXPECT_FALSE(red(w->cmdSaveplacement));
    // Its total is the total of the standards' costs the page shows.
    EXPECT_EQ(w->lblStudentCosts[0]->text(), QStringLiteral("20.00"));

    // O'Brien again: refused. Kemp: pasted, and the copy dropped after No.
    ui::script::clear_shown();
    ui::script::answer(ui::vbOK);
    pick(w, QStringLiteral("O'Brien"));
    EXPECT_EQ(message_boxes(), QStringList{QStringLiteral("This student already has the memorised placement.")});
    ui::script::clear_shown();
    ui::script::answer(ui::vbYes);
    ui::script::answer(ui::vbNo);
    pick(w, QStringLiteral("Kemp"));
    EXPECT_EQ(message_boxes(), (QStringList{kAsk, kKeep}));
    EXPECT_EQ(basCV::bMemorised, 0);
    EXPECT_EQ(count(QStringLiteral("Placements"), QStringLiteral("[Student ID] = %1").arg(kemp_)), 1);
    EXPECT_EQ(audits(QStringLiteral("Added placement Barista")), 2);
    ui::script::clear_shown();
    pick(w, QStringLiteral("O'Brien"));
    EXPECT_EQ(message_boxes(), QStringList{}) << "no copy held";
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PlacementCopy, ThreeStandardsAfterTenAnApostropheAndAnEmployerNoLongerCurrent)
{
    // Ten standards on one placement, three on another of an old employer.
    const std::int64_t big = placement(kemp_, {{"Title", QStringLiteral("Big")}, {"Area of Study", QStringLiteral("Mining")}});
    for (int i = 0; i < 10; ++i)
        unit(kemp_, big, QString::number(20000 + i), QStringLiteral("A"), QString(), false);
    const std::int64_t small = placement(kemp_, {{"Title", QStringLiteral("Chef's mate")}, {"Employer ID", garage_},
                                                 {"Area of Study", QStringLiteral("Mining")}, {"Day", QStringLiteral("Tue")}});
    for (int i = 0; i < 3; ++i)
        unit(kemp_, small, QString::number(30000 + i), QStringLiteral("M"), QString(), false);
    HookedStudents* w = open_with(QStringLiteral("Kemp"));
    copy(w, 1);
    copy(w, 2);
    EXPECT_EQ(basCV::lMemEmployer, garage_);
    // A day held as the beginning of an entry stays as it is when pasted.
    basCV::sMemDay = QStringLiteral("Tue");
    ui::script::answer(ui::vbYes);
    ui::script::answer(ui::vbNo);
    pick(w, QStringLiteral("O'Brien"));
    const std::int64_t key = w->lCurrplacement;
    ASSERT_GT(key, 0);
    EXPECT_EQ(sqlite3(QStringLiteral("select [Title], [Employer ID], [Day] from Placements where ID = %1").arg(key)),
              QStringLiteral("'Chef''s mate',0,'Tue'"));
    EXPECT_EQ(units_of(obrien_), QStringLiteral("'30000','2','Standard 30000','','',0\n'30001','2','Standard 30001','','',0\n"
                                                "'30002','2','Standard 30002','','',0"));
    // Three rows, then twenty empty ones.
    EXPECT_EQ(w->vsfStudentunits->Rows(), 1 + 3 + 20);
    EXPECT_EQ(w->vsfStudentunits->TextMatrix(3, 0), QStringLiteral("30002"));
    EXPECT_EQ(w->vsfStudentunits->TextMatrix(1, 5), QString());
    EXPECT_EQ(w->vsfStudentunits->TextMatrix(4, 0), QString());
    EXPECT_EQ(w->cmbDay->currentText(), QStringLiteral("Tue"));
}

TEST_F(PlacementCopy, TheCopyOutlivesTheWindow)
{
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    copy(w, 2);
    w->parentWidget()->close();
    QCoreApplication::processEvents();
    w = open_students();
    ASSERT_TRUE(w);
    ui::script::clear_shown();
    ui::script::answer(ui::vbYes);
    ui::script::answer(ui::vbNo);
    pick(w, QStringLiteral("Kemp"));
    EXPECT_EQ(message_boxes(), (QStringList{kAsk, kKeep}));
    EXPECT_EQ(sqlite3(QStringLiteral("select [Title] from Placements where [Student ID] = %1").arg(kemp_)),
              QStringLiteral("'Builder'"));
}

TEST_F(PlacementCopy, ASwitchOfYearDropsTheCopy)
{
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    copy(w, 1);
    ASSERT_EQ(basCV::bMemorised, -1);

    // Another year, whose students are numbered as this year's: one of them
    // shares the copier's key, the other would get this year's employer.
    const QString other = copy_template(2025);
    frmCVMain* m = main_window();
    m->load_databases();
    int index = -1;
    for (size_t i = 0; i < m->dbases.size(); ++i)
        if (m->dbases[i]->text() == QLatin1String("The 2025 database"))
            index = int(i);
    ASSERT_GE(index, 0);
    ui::script::answer(ui::vbYes);   // switch
    auto handler = ui::script::set_unanswered_handler(nullptr);   // the new year's first upgrade may speak
    ui::script::answer(ui::vbNo);    // not the default year
    m->dbases_Click(index);
    ui::script::set_unanswered_handler(std::move(handler));
    ASSERT_EQ(basCV::sDbpath, other);
    year_ = other;
    testing_support::keys_of_their_own(year_);
    std::int64_t keys[2] = {};
    for (int i = 0; i < 2; ++i)
        keys[i] = add_student(QStringLiteral("Year%1").arg(i), QStringLiteral("A"));
    ASSERT_TRUE(keys[0] == ngata_ || keys[1] == ngata_) << "a student of the new year shares the copier's key";

    w = open_students();
    ASSERT_TRUE(w);
    for (int i = 0; i < 2; ++i) {
        ui::script::clear_shown();
        pick(w, QStringLiteral("Year%1").arg(i));
        EXPECT_EQ(message_boxes(), QStringList{}) << "no copy held after the switch";
    }
    EXPECT_EQ(basCV::bMemorised, 0);
    EXPECT_EQ(count(QStringLiteral("Placements")), 0);
}

TEST_F(PlacementCopy, AFailedPasteStoresNothing)
{
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    click_row(w, 1);
    // A version beyond its column's ten characters, typed into the grid.
    w->vsfStudentunits->setTextMatrix(2, 1, QStringLiteral("12345678901"));
    ui::script::answer(ui::vbOK);
    click(w->cmdMemorise);
    const QString before = stored();
    const int attached = w->cmbAttachment->count();
    ui::script::clear_shown();
    ui::script::answer(ui::vbYes);
    ui::script::answer(ui::vbOK);   // the error report
    ui::script::answer(ui::vbYes);
    pick(w, QStringLiteral("O'Brien"));
    EXPECT_EQ(message_boxes().first(), kAsk);
    EXPECT_EQ(message_boxes().last(), kKeep) << "still asked";
    EXPECT_EQ(reports_.size(), 1);
    EXPECT_EQ(stored(), before) << "no placement, audit line or standard";
    // The pasted values stay for correcting, as a placement not yet stored.
    EXPECT_EQ(w->lCurrplacement, 0);
    EXPECT_EQ(w->txtPlacement->text(), QStringLiteral("Barista"));
    EXPECT_EQ(w->vsfPlacements->Rows(), 2) << "O'Brien's one placement";
    EXPECT_EQ(w->cmbAttachment->count(), 2);
    EXPECT_TRUE(red(w->cmdSaveplacement));
    EXPECT_EQ(basCV::bNotypeahead, 0);
    (void)attached;
}

TEST_F(PlacementCopy, APasteOntoAStudentAnotherCopyDeletedIsRefused)
{
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    copy(w, 1);
    ui::script::answer(ui::vbNo);
    pick(w, QStringLiteral("Kemp"));
    ASSERT_EQ(w->lCurrstudent, kemp_);
    // Another copy of the program, in a process of its own, deletes Kemp.
    ASSERT_EQ(QProcess::execute(QStringLiteral("sqlite3"),
                                {year_, QStringLiteral("delete from Students where ID = %1").arg(kemp_)}),
              0);
    const QString before = stored();
    ui::script::clear_shown();
    ui::script::answer(ui::vbYes);
    ui::script::answer(ui::vbOK);   // the refusal
    ui::script::answer(ui::vbNo);
    w->add_memorised_placement();
    EXPECT_EQ(message_boxes().first(), kAsk);
    EXPECT_EQ(message_boxes().last(), kKeep);
    ASSERT_EQ(reports_.size(), 1);
    EXPECT_TRUE(reports_.first().contains(QStringLiteral("The student is no longer in the database")))
        << reports_.first().toStdString();
    EXPECT_EQ(stored(), before) << "no placement, standard or audit line";
}

}  // namespace
