// The Placements page: the two placement grids, showing and emptying a
// placement, the employer frame, the detail fields, the drawers and the
// withdrawal and TEC-report panels.
#include "students/frmCVStudents.h"

#include "platform/db/db.h"
#include "config/frmCVPopups.h"
#include "shell/frmCVComment.h"
#include "students/frmCVStudents_parts.h"
#include "students/placements_fixture.h"

#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

using namespace basCV;
using namespace students_testing;

namespace {

// Fixture for the tests that need the whole window. The tests drive it with clicks and keys, then
// read its widgets back as text: snapshot() turns the page into "name=value" lines and uses rows()
// for the grids, so a test can compare the full list or look for single lines in it.
class PlacementPage : public PlacementsTest {
protected:
    // The page of the inner tab strip at that tab.
    static void page(HookedStudents* w, int tab)
    {
        // Later steps give the focus to boxes on the new tab. A hidden widget does not take the
        // focus, so the pending events are run here to let the tab come to the front first.
        w->vsiPlacement->setCurrentIndex(tab);
        QCoreApplication::processEvents();
    }
    // Every panel of the page as the user sees it, one line each.
    static QStringList snapshot(HookedStudents* w)
    {
        QStringList s;
        // Appends to the list that snapshot() returns. Tests look for whole lines with contains(),
        // so a changed name or separator here breaks their expected strings.
        auto add = [&](const char* name, const QString& value) { s << QString::fromLatin1(name) + QLatin1Char('=') + value; };
        // The key and the row are recorded side by side because they can part: after
        // clear_placement() the key is -999 while the row is still 1.
        add("current", QStringLiteral("%1 row %2").arg(w->lCurrplacement).arg(w->iCurrplacementrow));
        // isVisibleTo() asks whether the label would show if Picture3 did, so the notice is
        // reported correctly even when the drawer or its tab is hidden.
        add("title", w->txtPlacement->text() + QStringLiteral(" / ") + w->Label41->text() +
                         (w->Label53->isVisibleTo(w->Picture3) ? QStringLiteral(" +notice") : QString()));
        add("industry", w->cmbArea->currentText());
        add("pathway", w->cmbPathways->currentText());
        add("dates", QStringList{w->txtStartdate->text(), w->txtEndDate->text(), w->txtDuration->text(),
                                 w->txtTimesnotes->text(), w->txtTECDate->text(), w->txtTimes->text()}
                         .join(QLatin1Char('|')));
        add("day", w->cmbDay->currentText());
        add("clothes", w->txtClothes->text() + QLatin1Char('|') + w->txtComment->text());
        // One digit a box, in index order. "1000000101001" therefore means that boxes 0, 7, 9 and
        // 12 are ticked.
        QString ticks;
        for (QCheckBox* c : w->chkForms)
            ticks += c->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
        add("forms", ticks);
        add("outcome", w->cmbOutcome->currentText());
        // The panel's number and its tick box are both recorded, so a panel whose field and
        // widgets disagree shows up in the comparison.
        const ucWithdrawn* u = w->ucWithdrawn1;
        add("withdrawn", QStringList{QString::number(u->iWithdrawn), u->chkWithdrawn->isChecked() ? QStringLiteral("ticked") : QStringLiteral("unticked"),
                                     u->txtDatewithdrawn->text(), u->txtDateReported->text(), u->txtDestination->text(),
                                     u->txtContact->text(), u->txtPhone->text()}
                             .join(QLatin1Char('|')));
        add("outcome page", QStringList{w->txtEmp2->text(), w->txtCon2->text(), w->txtPhn2->text(),
                                        w->txtOutcome->toPlainText()}
                                .join(QLatin1Char('|')));
        add("comments", w->Text1[0]->toPlainText() + QLatin1Char('|') + w->Text1[1]->toPlainText());
        // The stored values come first and the texts of the two lists after them, which shows
        // whether setup() carried the fields over to the widgets.
        const ucTEC* t = w->ucTEC1;
        add("tec", QStringList{t->OCEmployment, t->OCEducation, t->TPF, t->cmbTEC[0]->currentText(),
                               t->cmbTEC[1]->currentText(), t->chkTPF->isChecked() ? QStringLiteral("funded") : QStringLiteral("not funded")}
                       .join(QLatin1Char('|')));
        add("notes", w->txtPlacmentNotes->toPlainText());
        add("transport", QStringList{w->cmbTransport[0]->currentText(), w->cmbTransport[1]->currentText(),
                                     w->txtTransport->toPlainText()}
                             .join(QLatin1Char('|')));
        // rows() returns several lines, so they go straight into the list and not through add(),
        // which makes one line of one value.
        s << rows("costs", w->vsfStudentcosts[0]);
        add("employer", QStringList{w->lblEmplID->text(), w->cmbEmployers->currentText(), w->Label14[1]->text(),
                                    w->Label14[2]->text(), w->Label14[3]->text(), w->Label14[6]->text(),
                                    w->Label14[7]->text(), w->Label14[8]->text(), w->Label14[4]->text()}
                            .join(QLatin1Char('|')));
        add("plan", w->Label44->text() + QLatin1Char('|') + w->rtbPlan->toPlainText());
        s << rows("goals", w->vsfPlan);
        s << rows("visits", w->vsfVisits);
        // Limited to the first 12 columns, so columns 0 to 11 are compared and anything further
        // right is left out of the expected lines.
        s << rows("standards", w->vsfStudentunits, 12);
        // Collects the coloured result cells as "number:colour in hex", for example "9999:a0a0fa".
        // A back colour of 0 means that none was set, and such rows are skipped.
        QStringList marked;
        for (int r = 1; r < w->vsfStudentunits->Rows(); ++r)
            if (w->vsfStudentunits->CellBackColor(r, 5))
                marked << QStringLiteral("%1:%2").arg(w->vsfStudentunits->TextMatrix(r, 0)).arg(w->vsfStudentunits->CellBackColor(r, 5), 0, 16);
        add("result colours", marked.join(QLatin1Char(' ')));
        // Gathers the captions of the labels that would be visible on the page. The message shown
        // when no pathway applies is one of these labels too, so it appears here in place of
        // pathway names.
        QStringList shown;
        for (QLabel* l : w->Label22)
            if (l->isVisibleTo(w->picstudent[0]))
                shown << l->text();
        add("pathways", shown.join(QLatin1Char(',')));
        add("cost total", w->lblStudentCosts[0]->text());
        // Nothing may hold the focus, in which case the pointer is null and the line ends after
        // the equals sign.
        QWidget* f = QApplication::focusWidget();
        add("focus", f ? f->objectName() : QString());
        add("save button", red(w->cmdSaveplacement) ? QStringLiteral("light red") : QStringLiteral("face"));
        return s;
    }
    // The filled rows of a grid ("" cells kept), then its row count.
    static QStringList rows(const char* name, ui::FlexGrid* g, int cols = -1)
    {
        // Blank rows are left out, but the rows printed keep their own grid number, so a gap
        // between two filled rows can still be seen in the numbers.
        QStringList out;
        int filled = 0;
        for (int r = 1; r < g->Rows(); ++r) {
            QStringList cells;
            bool any = false;
            // A negative cols means the full width. The smaller of the two counts is used
            // otherwise, so asking for 12 columns of a narrower grid does not read past its edge.
            for (int c = 0; c < (cols < 0 ? g->Cols() : std::min(cols, g->Cols())); ++c) {
                cells << g->TextMatrix(r, c);
                any = any || !g->TextMatrix(r, c).isEmpty();
            }
            if (any) {
                out << QString::fromLatin1(name) + QStringLiteral(" %1=").arg(r) + cells.join(QLatin1Char('|'));
                ++filled;
            }
        }
        // This count takes in the heading row and the blank rows. "costs rows=20" can therefore
        // follow just four printed costs.
        out << QString::fromLatin1(name) + QStringLiteral(" rows=%1").arg(g->Rows());
        return out;
    }
};

// ---------------------------------------------------------------- the grids

TEST_F(PlacementPage, GridsListTheStudentsPlacementsInOneOrder)
{
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    // Three placements and the heading in row 0 make four rows.
    ASSERT_EQ(w->vsfPlacements->Rows(), 4);
    ASSERT_EQ(w->vsfPlacementsO->Rows(), 4);
    const QStringList titles{QStringLiteral("Barista"), QStringLiteral("Builder"), QStringLiteral("Shop assistant")};
    const std::int64_t keys[] = {barista_, builder_, shop_};
    // Row r of both grids is matched with entry r - 1 of the arrays, since row 0 is the heading.
    // The same r indexes cmbAttachment directly, because its entry 0 is a single space.
    for (int r = 1; r <= 3; ++r) {
        for (ui::FlexGrid* g : {w->vsfPlacements, w->vsfPlacementsO}) {
            EXPECT_EQ(g->TextMatrix(r, 0), QString::number(keys[r - 1]));
            EXPECT_EQ(g->TextMatrix(r, 1), titles[r - 1]);
        }
        EXPECT_EQ(w->cmbAttachment->itemText(r), titles[r - 1]);
    }
    EXPECT_EQ(w->cmbAttachment->itemText(0), QStringLiteral(" "));
    EXPECT_EQ(w->cmbAttachment->count(), 4);
    // Employer of the first; none for the key 0 and the null key, and the
    // rest of their rows filled all the same.
    EXPECT_EQ(w->vsfPlacements->TextMatrix(1, 3), QStringLiteral("Harbour Café"));
    EXPECT_EQ(w->vsfPlacementsO->TextMatrix(1, 5), QStringLiteral("03 234 5678"));
    // The two placements without an employer must still be listed. A lookup that dropped them, or
    // stopped filling the row at the missing employer, would fail on the industry in column 2.
    for (int r : {2, 3}) {
        EXPECT_EQ(w->vsfPlacements->TextMatrix(r, 3), QString());
        EXPECT_EQ(w->vsfPlacements->TextMatrix(r, 2), r == 2 ? QStringLiteral("Construction") : QStringLiteral("Retail Trade and Accommodation"));
    }
    EXPECT_EQ(w->vsfPlacements->TextMatrix(1, 12), QStringLiteral("20/03/2026"));
    EXPECT_EQ(w->vsfPlacements->TextMatrix(1, 14), QStringLiteral("Mon"));
    // Colours as RGB: only a withdrawal date counts.
    for (ui::FlexGrid* g : {w->vsfPlacements, w->vsfPlacementsO}) {
        // The title cell alone carries the colour: column 2 of the same row stays 0. Row 2 is the
        // counterexample, being marked as withdrawn but without a date.
        EXPECT_EQ(g->CellBackColor(1, 1), ui::kLightRed);
        EXPECT_EQ(ui::colour(g->CellBackColor(1, 1)), QColor(255, 128, 128));
        EXPECT_EQ(g->CellBackColor(2, 1), 0u) << "Withdrawn 1 without a date";
        EXPECT_EQ(g->CellBackColor(1, 2), 0u);
        EXPECT_EQ(g->Row(), -1) << "no current cell";
        EXPECT_EQ(g->Col(), -1);
    }
    // Filling the grids must not select anything. -999 is the key that stands for no placement,
    // and it stays until a row is clicked.
    EXPECT_EQ(w->lCurrplacement, -999);
    EXPECT_EQ(w->lblPlacements->text(), QStringLiteral("This student also has 3 placements"));
    // Columns 26 and 29 are compared with each other and not with a fixed number, so the check
    // holds whatever the default width is. Column 6 of the other grid is hidden by a width of 0.
    EXPECT_EQ(w->vsfPlacements->ColWidth(26), w->vsfPlacements->ColWidth(29)) << "the last four keep the default width";
    EXPECT_GT(w->vsfPlacements->ColWidth(26), 0);
    EXPECT_EQ(w->vsfPlacementsO->ColWidth(6), 0);

    // The tip follows the row under the pointer; the heading row leaves it.
    struct Move {
        int row;
        const char* tip;
    };
    // The heading is visited once after a row with a tip and once after a row without, so both a
    // kept text and a kept empty tip are checked. Returning to row 1 shows that the tip comes
    // back.
    const Move moves[] = {{1, "Withdrawn on 20/03/2026"}, {0, "Withdrawn on 20/03/2026"}, {2, ""}, {0, ""}, {1, "Withdrawn on 20/03/2026"}};
    for (const Move& m : moves) {
        const auto t = w->vsfPlacements->target(m.row, 2);
        ASSERT_TRUE(t.widget);
        // A move with no button held. Qt delivers such moves just to widgets that have mouse
        // tracking on, so the grid needs tracking for its tip to change.
        QMouseEvent e(QEvent::MouseMove, t.pos, t.widget->mapToGlobal(t.pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(t.widget, &e);
        EXPECT_EQ(w->vsfPlacements->ToolTipText(), QString::fromLatin1(m.tip)) << "row " << m.row;
    }

    // The second student leaves nothing of the first.
    pick(w, QStringLiteral("O'Brien"));
    // Going from three placements to one must shrink both grids from 4 rows to 2 and drop the red
    // of the old row 1. Colours left over from the first student would show in the last check.
    for (ui::FlexGrid* g : {w->vsfPlacements, w->vsfPlacementsO}) {
        ASSERT_EQ(g->Rows(), 2);
        EXPECT_EQ(g->TextMatrix(1, 1), QStringLiteral("Labourer"));
        EXPECT_EQ(g->TextMatrix(1, 3), QStringLiteral("Smith Builders"));
        EXPECT_EQ(g->TextMatrix(1, 4), QStringLiteral("Ann Smith"));
        EXPECT_EQ(g->CellBackColor(1, 1), 0u);
    }
    EXPECT_EQ(w->cmbAttachment->count(), 2);
    EXPECT_EQ(w->lblPlacements->text(), QStringLiteral("This student also has 1 placements"));
}

// ---------------------------------------------------------------- showing

TEST_F(PlacementPage, ShowingEachPlacementWritesNothing)
{
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    // Taken once the window is open and the student chosen, and compared at the end, so it covers
    // what showing the placements does to the stored data.
    const QString before = stored();
    // Box 12 ticked (as the printing of its form does) is kept whatever is shown.
    w->bLoadingforms = -1;
    // The tick is set between raising and lowering bLoadingforms, so that it is made as a tick by
    // the program and not as one by the user.
    w->chkForms[12]->setChecked(true);
    w->bLoadingforms = 0;
    w->calls.clear();

    click_row(w, 1);
    const QString cr = QStringLiteral("\n");
    QStringList goals;
    // The day is i % 9 + 1, which keeps it to one digit after the 0: goal 1 has 02/03/2026, goal 8
    // has 09/03/2026, and goal 9 starts again at 01/03/2026. Goal 2 has no date, to cover an empty
    // cell.
    for (int i = 1; i <= 21; ++i)
        goals << QStringLiteral("goals %1=Goal %1|%2").arg(i).arg(i == 2 ? QString() : QStringLiteral("0%1/03/2026").arg(i % 9 + 1));
    // The expected lines stand in the order in which snapshot() adds them, because the two lists
    // are compared whole. A panel added to snapshot() needs its line at the same place here.
    QStringList barista{
        QStringLiteral("current=%1 row 1").arg(barista_),
        QStringLiteral("title=Barista / Barista"),
        QStringLiteral("industry=Retail Trade and Accommodation"),
        QStringLiteral("pathway=Services Industries"),
        QStringLiteral("dates=02/03/2026|27/03/2026|4|12|05/03/2026|Mornings"),
        QStringLiteral("day=Mon"),   // as stored: the type-ahead completes only what is typed
        QStringLiteral("clothes=Black shirt|Keen"),
        QStringLiteral("forms=1000000101001"),
        QStringLiteral("outcome=UNM Unemployed"),
        // Withdrawn 0 beside a date: the box shows the 0 the file holds.
        QStringLiteral("withdrawn=0|unticked|20/03/2026|21/03/2026|Riverton Polytech|Jo|03 123"),
        QStringLiteral("outcome page=Riverton Polytech|Jo|03 123|Went well"),
        QStringLiteral("comments=Good report|Reliable"),
        QStringLiteral("tec=|School - Corvale|N||School - Corvale|not funded"),
        QStringLiteral("notes=Bring lunch"),
        QStringLiteral("transport=Bus|Car|Bus 7"),
        QStringLiteral("costs 1=01/03/2026|Apron|25.00|Clothing|PO12|Yes|INV7"),
        QStringLiteral("costs 2=d|Gloves|12|Safety|||"),   // each cost as stored
        QStringLiteral("costs 3=d|Mask|2|Equipment|PO2|No|"),
        QStringLiteral("costs 4=d|Tools|99|Equip|PO3|Yes|INV1|extra"),
        QStringLiteral("costs rows=20"),
        QStringLiteral("employer=%1|Harbour Café|Contact person : Mere Tane|PO Box 12").arg(harbour_) + cr +
            QStringLiteral(", Riverton|4 Wharf St, Town Basin") + cr +
            QStringLiteral(", Riverton, 9822|03 234 5678|021 555 111|mere@harbour.co.nz|www.harbourcafe.co.nz"),
        QStringLiteral("plan=Learning Plan Details for Barista|Food safety first")};
    // The 21 goals and the heading need 22 rows, so the grid has to grow past the 20 rows it has
    // for Builder.
    barista << goals << QStringLiteral("goals rows=22");
    // The standards run 501, 9999, 10000, which is the order by number; as text, 10000 would come
    // first. Of the three results in column 5 (none, X and A), X is the one that is coloured.
    barista << QStringLiteral("visits 1=Mr Brown|10/03/2026|Yes|Settled in") << QStringLiteral("visits rows=14")
            << QStringLiteral("standards 1=501|2|Standard 501|2|4|||||5||No")
            << QStringLiteral("standards 2=9999|2|Standard 9999|2|4|X||||||No")
            << QStringLiteral("standards 3=10000|2|Standard 10000|2|4|A||||15||Yes")
            << QStringLiteral("standards rows=19") << QStringLiteral("result colours=9999:a0a0fa")
            << QStringLiteral("pathways=Construction & Infrastructure,Primary Industries,Social & Comunity Services")
            << QStringLiteral("cost total=158.00") << QStringLiteral("focus=cmdSaveplacement")
            << QStringLiteral("save button=face");
    EXPECT_EQ(snapshot(w), barista);

    click_row(w, 2);
    const QStringList builder = snapshot(w);
    // Builder is shown straight after the much fuller Barista. The lines chosen are those where
    // something left behind would be seen: withdrawal details, employer, costs, extra goal rows
    // and pathway labels. Of the form ticks, box 12 alone remains.
    for (const QString& line : {QStringLiteral("current=%1 row 2").arg(builder_), QStringLiteral("pathway=Primary Industries"),
                                QStringLiteral("day=Mon/Wed"), QStringLiteral("outcome=Select"),
                                QStringLiteral("forms=0000000000001"),
                                QStringLiteral("withdrawn=1|ticked|||||"),
                                QStringLiteral("tec=Full-Time Employment |School - Corvale|1|Full-Time Employment |School - Corvale|funded"),
                                QStringLiteral("employer=|Select|||||||"), QStringLiteral("costs rows=16"),
                                QStringLiteral("goals rows=20"), QStringLiteral("standards 1=9999|2|Standard 9999|2|4|A||||||No"),
                                QStringLiteral("pathways=Creative Industries"), QStringLiteral("cost total=0.00"),
                                QStringLiteral("focus=cmdSaveplacement"), QStringLiteral("save button=face")})
        EXPECT_TRUE(builder.contains(line)) << line.toStdString() << "\n" << builder.join(QLatin1Char('\n')).toStdString();

    click_row(w, 3);
    const QStringList shop = snapshot(w);
    // Shop assistant has no standards, which gives 16 rows where Barista's three gave 19, and the
    // message label in place of pathways.
    for (const QString& line : {QStringLiteral("withdrawn=1|ticked|||||"), QStringLiteral("employer=|Select|||||||"),
                                QStringLiteral("standards rows=16"), QStringLiteral("pathways=No linked standards found")})
        EXPECT_TRUE(shop.contains(line)) << line.toStdString() << "\n" << shop.join(QLatin1Char('\n')).toStdString();
    // The field itself is brought to 1 and not just the tick box, so code that reads iWithdrawn
    // after a placement is shown sees 0 or 1.
    EXPECT_EQ(w->ucWithdrawn1->iWithdrawn, 1) << "a Withdrawn of 2 shows as 1";

    // The Overview's grid leads to the same placement.
    w->show_tab(0);
    // The grid must be laid out on the visible tab before target() can give a point that a click
    // will hit.
    QCoreApplication::processEvents();
    const auto t = w->vsfPlacementsO->target(1, 1);
    // A real mouse click is sent here, so the grid's own signal and its connection to the window
    // are tested along with the handler. It has to switch the tab as well as load the placement.
    QTest::mouseClick(t.widget, Qt::LeftButton, Qt::NoModifier, t.pos);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->vsiStudent->currentIndex(), 1);
    EXPECT_EQ(w->lCurrplacement, barista_);

    EXPECT_EQ(stored(), before) << "showing writes nothing";
}

TEST_F(PlacementPage, APlacementDeletedMeanwhileLeavesThePanelsEmpty)
{
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    click_row(w, 1);
    // Another copy of the program deletes the third placement.
    {
        // A second connection to the same year's database plays the other copy. It lives in its
        // own block so that it is released before the window reads again.
        auto other = db::Database::open(year_);
        other->execute(QStringLiteral("Delete from [Placements] where [ID] = ?"), {shop_});
    }
    // The grid was filled before the deletion, so row 3 still carries the key of a record that is
    // gone. The loader has to cope with finding nothing for a key it was given.
    click_row(w, 3);
    // The key must fall back to -999. If it stayed at Barista's, the emptied panels would still
    // count as that placement.
    EXPECT_EQ(w->lCurrplacement, -999);
    EXPECT_EQ(w->txtPlacement->text(), QString());
    EXPECT_EQ(w->cmbArea->currentText(), QStringLiteral("Select"));
    EXPECT_EQ(w->lblEmplID->text(), QString());
    EXPECT_EQ(w->Label14[1]->text(), QString());
    for (int r = 1; r < w->vsfStudentunits->Rows(); ++r)
        EXPECT_EQ(w->vsfStudentunits->TextMatrix(r, 0), QString()) << "the standards of no placement are not listed";
    EXPECT_TRUE(w->Label22[0]->isVisibleTo(w->picstudent[0]));
    // The loading flag has to be lowered on this path too, although no record was found to load.
    EXPECT_EQ(w->bLoadingplacement, 0);
    EXPECT_EQ(QApplication::focusWidget(), w->cmdSaveplacement);

    // The heading row or a row without a key changes nothing.
    click_row(w, 1);
    // Row 0 is made current and the handler is called directly, so the test reaches the handler's
    // own check of the row. Barista, shown just before, must remain.
    w->vsfPlacements->setRow(0);
    w->vsfPlacements_Click();
    EXPECT_EQ(w->lCurrplacement, barista_);
}

TEST_F(PlacementPage, PathwayLabelsWithoutThePathwayFile)
{
    // The pathway links are read while the window opens, so the file and the answer to the message
    // box must both be prepared before open_with().
    write_vps({});
    ui::script::answer(ui::vbOK);
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    EXPECT_EQ(message_boxes(), QStringList{QStringLiteral("The small file (vps.txt) of Vocational Pathways links cannot be "
                                                         "found.\rPlease contact Tarnwick Software for assistance.")});
    click_row(w, 1);
    EXPECT_TRUE(w->sVpstable.empty());
    EXPECT_EQ(w->Label22[0]->text(), QStringLiteral("File of VP links not found"));
    EXPECT_TRUE(w->Label22[0]->isVisibleTo(w->picstudent[0]));
    // Label 0 carries the message and labels 1 to 6 the pathways. With no table, just the message
    // may show.
    for (int k = 1; k <= 6; ++k)
        EXPECT_FALSE(w->Label22[size_t(k)]->isVisibleTo(w->picstudent[0]));
    // Labels shown stay shown until they are reset.
    w->sVpstable = {{QStringLiteral("501"), QStringLiteral(" X  X ")}, {QStringLiteral("501"), QStringLiteral("XXXXXX")}};
    w->show_placement_pathways();
    EXPECT_TRUE(w->Label22[2]->isVisibleTo(w->picstudent[0]));
    EXPECT_TRUE(w->Label22[5]->isVisibleTo(w->picstudent[0]));
    EXPECT_FALSE(w->Label22[0]->isVisibleTo(w->picstudent[0]));
    EXPECT_FALSE(w->Label22[1]->isVisibleTo(w->picstudent[0])) << "only the first row of a number counts";
    // With 501 gone from the grid nothing matches the table any more, yet label 2 stays.
    // show_placement_pathways() just turns pathway labels on, so clear_placement_vps() has to run
    // before another placement's labels are shown.
    w->vsfStudentunits->setTextMatrix(1, 0, QString());
    w->show_placement_pathways();
    EXPECT_TRUE(w->Label22[2]->isVisibleTo(w->picstudent[0]));
    w->clear_placement_vps();
    EXPECT_TRUE(w->Label22[0]->isVisibleTo(w->picstudent[0]));
    EXPECT_FALSE(w->Label22[2]->isVisibleTo(w->picstudent[0]));
}

// ---------------------------------------------------------------- emptying

TEST_F(PlacementPage, EmptyingThePanelsKeepsTheLaterTicksAndTheColour)
{
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    click_row(w, 1);
    w->Picture4_Click();
    ASSERT_TRUE(w->bFormsopen);
    // Setting the title colours the save button, which gives the test a colour that
    // clear_placement() could wrongly reset.
    w->txtPlacement->setText(QStringLiteral("Edited"));
    ASSERT_TRUE(red(w->cmdSaveplacement));
    // Empties the page without touching the database, the save button's colour or the employer
    // frame. Code that calls it must deal with the last two itself if they should change.
    w->clear_placement();
    const QStringList s = snapshot(w);
    // Box 9 keeps its tick while boxes 0 and 7 lose theirs. The cost total becomes empty and not
    // 0.00, and the standards grid goes to 15 rows, one fewer than for a placement shown without
    // standards.
    for (const QString& line :
         {QStringLiteral("current=-999 row 1"), QStringLiteral("title= / "), QStringLiteral("industry=Select"),
          QStringLiteral("pathway="), QStringLiteral("day="), QStringLiteral("forms=0000000001000"),
          QStringLiteral("outcome=Select"), QStringLiteral("withdrawn=0|unticked|||||"),
          QStringLiteral("tec=|School - Corvale|||School - Corvale|not funded"), QStringLiteral("transport=||"),
          QStringLiteral("standards rows=15"), QStringLiteral("goals rows=20"), QStringLiteral("pathways=No linked standards found"),
          QStringLiteral("cost total="), QStringLiteral("save button=light red")})
        EXPECT_TRUE(s.contains(line)) << line.toStdString() << "\n" << s.join(QLatin1Char('\n')).toStdString();
    // The employer frame stays until it is emptied itself.
    EXPECT_EQ(w->lblEmplID->text(), QString::number(harbour_));
    EXPECT_FALSE(w->bFormsopen);
    EXPECT_EQ(w->Picture3->height(), 233);
    // A shut drawer is pushed to the right until just its handle, Picture4, is left in view, so
    // its x is the page's width less the width of the handle.
    EXPECT_EQ(w->Picture3->x(), w->picstudent[0]->width() - w->Picture4->width());
    w->clear_employer_frame();
    EXPECT_EQ(w->cmbEmployers->currentText(), QStringLiteral("Select"));
    EXPECT_EQ(w->lblEmplID->text(), QString());
    EXPECT_EQ(w->Label14[8]->text(), QString());
}

// ---------------------------------------------------------------- the detail fields

TEST_F(PlacementPage, ArrowsAndEnterWalkTheMainFields)
{
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    click_row(w, 2);
    // One key press: the box that has the focus, the key, and the box that should have the focus
    // afterwards.
    struct Step {
        QWidget* from;
        int key;
        QWidget* to;
    };
    // Up and Down move to the neighbouring field and Enter moves forward. In the last two entries
    // the start and the goal are the same box: Enter on the comment and Up on the title have
    // nowhere to go and must leave the focus alone.
    const Step steps[] = {
        {w->txtPlacement, Qt::Key_Return, w->txtStartdate}, {w->txtStartdate, Qt::Key_Down, w->txtEndDate},
        {w->txtEndDate, Qt::Key_Up, w->txtStartdate},       {w->txtEndDate, Qt::Key_Enter, w->txtDuration},
        {w->txtDuration, Qt::Key_Down, w->cmbDay},          {w->cmbDay, Qt::Key_Up, w->txtDuration},
        {w->cmbDay, Qt::Key_Down, w->txtTimesnotes},        {w->txtTimesnotes, Qt::Key_Up, w->cmbDay},
        {w->txtTimesnotes, Qt::Key_Return, w->txtTimes},    {w->txtTimes, Qt::Key_Down, w->txtClothes},
        {w->txtClothes, Qt::Key_Return, w->txtComment},     {w->txtComment, Qt::Key_Up, w->txtClothes},
        {w->txtComment, Qt::Key_Return, w->txtComment},     {w->txtPlacement, Qt::Key_Up, w->txtPlacement},
    };
    for (const Step& s : steps) {
        // Every step sets its own starting box, so one wrong move does not upset the steps after
        // it.
        focus(s.from);
        key(s.key);
        QWidget* at = QApplication::focusWidget();
        // The focus may be reported on the line edit inside the editable day list and not on the
        // list itself, so a match on the parent counts as well.
        EXPECT_TRUE(at == s.to || (at && at->parentWidget() == s.to))
            << s.from->objectName().toStdString() << " key " << s.key << " reached "
            << (at ? at->objectName().toStdString() : "nothing");
    }
    // A combo box normally takes Up and Down as a change of its choice. The window has to catch
    // these keys first, or walking past the field would alter the stored day.
    EXPECT_EQ(w->cmbDay->currentText(), QStringLiteral("Mon/Wed")) << "the arrows leave the day alone";
    EXPECT_EQ(w->txtPlacement->text(), QStringLiteral("Builder")) << "Enter types nothing";
    EXPECT_FALSE(red(w->cmdSaveplacement));
    // The comment box grows while it has the focus.
    focus(w->txtComment);
    // The box is 160 high with the focus and 21 without it, so leaving it must put the height
    // back.
    EXPECT_EQ(w->txtComment->height(), 160);
    focus(w->txtClothes);
    EXPECT_EQ(w->txtComment->height(), 21);
}

TEST_F(PlacementPage, TypedDatesAreCheckedWhenTheBoxIsLeft)
{
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    w->cmdAddplacement_Click();
    struct Case {
        const char* typed;
        // Chooses the box typed into: the start date if true, the end date if false.
        bool start;
        const char* day;       // the day box beforehand
        const char* shown;
        const char* dayAfter;
        // Whether the date is refused, which calls for a scripted answer to the message box.
        bool message;
    };
    // Dates are read with the day first, so 3.4.2015 is 3 April, a Friday. The weekday goes into
    // an empty day box alone: "Mon/Wed" is kept. An end date does not fill it, though 6 April 2015
    // was a Monday. 1/13/2015 is refused for its month 13 and not turned round into 13 January.
    const Case cases[] = {
        {"3.4.2015", true, "", "03/04/2015", "Friday", false},
        {"3.4.2015", true, "Mon/Wed", "03/04/2015", "Mon/Wed", false},
        {"6/4/2015", false, "", "06/04/2015", "", false},
        {"31/02/2015", false, "", "", "", true},
        {"abc", true, "", "", "", true},
        {"1/13/2015", false, "", "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit* box = c.start ? w->txtStartdate : w->txtEndDate;
        box->clear();
        students_window::show_text(w->cmbDay, QString::fromLatin1(c.day));
        // The colour is reset after the date and day boxes are prepared, so a mark made by that
        // preparation cannot pass for one made by the typing.
        ui::set_back_colour(w->cmdSaveplacement, ui::kButtonFace);
        ui::script::clear_shown();
        if (c.message)
            ui::script::answer(ui::vbOK);
        // The check does not run during the typing. It runs when the focus leaves the box, which
        // is why the focus is moved on afterwards.
        type_into(box, QString::fromLatin1(c.typed));
        // Tab or a click moves on (the rule may send the focus elsewhere).
        w->txtDuration->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        EXPECT_EQ(box->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(w->cmbDay->currentText(), QString::fromLatin1(c.dayAfter));
        EXPECT_EQ(message_boxes(), c.message ? QStringList{QStringLiteral("Invalid date - please re-enter")} : QStringList{});
        // The placement is marked in the refused cases too, where the box ends up empty.
        EXPECT_TRUE(red(w->cmdSaveplacement));
        // The test asks for txtDuration, but when a weekday was filled in the window overrides
        // that and ends on txtEndDate. In the other cases the focus stays where it was sent.
        if (c.start && QString::fromLatin1(c.dayAfter) == QLatin1String("Friday"))
            EXPECT_EQ(QApplication::focusWidget(), w->txtEndDate) << "a weekday filled in sends the focus on";
        else
            EXPECT_EQ(QApplication::focusWidget(), w->txtDuration);
    }
    // An end before the start is taken as it is.
    w->txtStartdate->setText(QStringLiteral("10/04/2015"));
    // 1 April lies before the start of 10 April. The date is put into its full form as usual, but
    // no message comes and neither date is moved.
    type_into(w->txtEndDate, QStringLiteral("1/4/2015"));
    w->txtDuration->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->txtEndDate->text(), QStringLiteral("01/04/2015"));
    EXPECT_EQ(w->txtStartdate->text(), QStringLiteral("10/04/2015"));
}

TEST_F(PlacementPage, WhichEditsMarkThePlacementChanged)
{
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    click_row(w, 1);
    // One edit and whether the save button should be light red after it. The name is printed when
    // a case fails.
    struct Case {
        const char* what;
        std::function<void()> edit;
        bool marks;
    };
    // The cases run in this order on one window and build on each other: some rely on the tab
    // opened by an earlier case, and the "Jon" and "Z" typed here are checked after the loop.
    const Case cases[] = {
        {"typing a title", [&] { type_into(w->txtPlacement, QStringLiteral("x")); }, true},
        {"typing hours", [&] { type_into(w->txtTimesnotes, QStringLiteral("2")); }, true},
        {"typing the transport detail", [&] { page(w, 1); type_into(w->txtTransport, QStringLiteral("y")); }, true},
        // Every edit the user makes is marked, so that leaving the placement
        // asks about it: the day, the outcome page's three boxes, an outcome
        // typed and the funding tick too.
        {"typing a day", [&] { type_into(w->cmbDay, QStringLiteral("T")); }, true},
        {"choosing a day",
         [&] {
             w->cmbDay->setCurrentIndex(4);
             // setCurrentIndex() does not send activated(), which Qt keeps for a choice made by
             // the user. Sending it by hand makes this a user's choice; the next case leaves it
             // out and must not mark the placement.
             Q_EMIT w->cmbDay->activated(4);
         },
         true},
        {"the day set by the program", [&] { w->cmbDay->setCurrentIndex(2); }, false},
        {"typing an industry", [&] { type_into(w->cmbArea, QStringLiteral("s")); }, true},
        {"choosing an industry",
         [&] {
             w->cmbArea->setCurrentIndex(2);
             Q_EMIT w->cmbArea->activated(2);
         },
         false},
        {"choosing a pathway", [&] { Q_EMIT w->cmbPathways->activated(1); }, true},
        {"choosing a way to travel", [&] { Q_EMIT w->cmbTransport[1]->activated(0); }, true},
        {"typing a way to travel", [&] { page(w, 1); type_into(w->cmbTransport[0], QStringLiteral("Walk")); }, true},
        {"typing a pathway", [&] { type_into(w->cmbPathways, QStringLiteral("P")); }, true},
        {"leaving the outcome code", [&] { page(w, 2); focus(w->cmbOutcome); focus(w->txtComment); }, true},
        {"typing the destination's contact", [&] { page(w, 2); type_into(w->txtCon2, QStringLiteral("Jon")); }, true},
        {"typing the destination", [&] { type_into(w->txtEmp2, QStringLiteral("Uni")); }, true},
        {"typing the destination's number", [&] { type_into(w->txtPhn2, QStringLiteral("021")); }, true},
        {"tabbing through the notes", [&] { page(w, 4); focus(w->txtPlacmentNotes); focus(w->txtComment); }, false},
        {"changing the notes", [&] { type_into(w->txtPlacmentNotes, QStringLiteral("!")); focus(w->txtComment); }, true},
        {"a tick", [&] { click(w->chkForms[3]); }, true},
        {"picking an education outcome", [&] { page(w, 6); Q_EMIT w->ucTEC1->cmbTEC[1]->activated(3); }, true},
        {"typing an employment outcome", [&] { type_into(w->ucTEC1->cmbTEC[0], QStringLiteral("Z")); }, true},
        {"ticking Teen Parent Funding",
         [&] {
             // The box stands at the right of its caption.
             QCheckBox* b = w->ucTEC1->chkTPF;
             QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(b->width() - 8, b->height() / 2));
         },
         true},
        {"leaving the withdrawal panel", [&] { page(w, 3); focus(w->ucWithdrawn1->txtPhone); focus(w->txtComment); }, true},
    };
    for (const Case& c : cases) {
        // The colour stays once it is set, so without this reset every case after the first mark
        // would seem to have marked the placement.
        ui::set_back_colour(w->cmdSaveplacement, ui::kButtonFace);
        c.edit();
        EXPECT_EQ(red(w->cmdSaveplacement), c.marks) << c.what;
    }
    // The contact typed on the outcome page shows at once in the panel;
    // leaving the panel copies its three values back.
    EXPECT_EQ(w->ucWithdrawn1->sContact, QStringLiteral("Jon"));
    EXPECT_EQ(w->ucWithdrawn1->txtContact->text(), QStringLiteral("Jon"));
    page(w, 3);
    // Setting the text does not by itself count as leaving the panel. The focus has to go in and
    // out again for the values to be copied to the outcome page.
    w->ucWithdrawn1->txtDestination->setText(QStringLiteral("Polytech"));
    focus(w->ucWithdrawn1->txtDestination);
    focus(w->txtComment);
    EXPECT_EQ(w->txtEmp2->text(), QStringLiteral("Polytech"));
    // The destination typed on the outcome page reaches the panel when left.
    page(w, 2);
    // The same exchange the other way round: the text is set first, and it reaches the panel's
    // field and its box when the focus moves on to txtCon2.
    w->txtEmp2->setText(QStringLiteral("University"));
    focus(w->txtEmp2);
    focus(w->txtCon2);
    EXPECT_EQ(w->ucWithdrawn1->sDestination, QStringLiteral("University"));
    EXPECT_EQ(w->ucWithdrawn1->txtDestination->text(), QStringLiteral("University"));
    EXPECT_EQ(w->ucTEC1->OCEmployment, QStringLiteral("Z"));
}

TEST_F(PlacementPage, CommentsEditedInTheCommentDialog)
{
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    click_row(w, 1);
    // The order matters: the first pass stores "Changed", and the second types "Other" and
    // cancels, so "Changed" must still be there.
    for (bool cancel : {false, true}) {
        ui::set_back_colour(w->cmdSaveplacement, ui::kButtonFace);
        // Text1_Click() does not return until the dialog is closed. The timer fires inside the
        // dialog's own event loop and can fill it in and close it from there.
        QTimer::singleShot(0, [cancel] {
            auto* d = qobject_cast<frmCVComment*>(QApplication::activeModalWidget());
            ASSERT_TRUE(d) << "no comment dialog";
            EXPECT_EQ(d->sFrom, QStringLiteral("frmCVStudents"));
            d->txtComment->setPlainText(cancel ? QStringLiteral("Other") : QStringLiteral("Changed"));
            // Button 0 cancels and button 1 accepts.
            d->Command1[cancel ? 0 : 1]->click();
        });
        w->Text1_Click(1);
        EXPECT_EQ(w->Text1[1]->toPlainText(), QStringLiteral("Changed")) << "Cancel keeps the comment";
        // The colour was reset at the top of the pass, so the second pass shows that closing with
        // Cancel marks the placement as well.
        EXPECT_TRUE(red(w->cmdSaveplacement)) << "closing the dialog marks the placement changed";
    }
}

TEST_F(PlacementPage, TransportListMaintainedFromItsPage)
{
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    click_row(w, 1);
    ui::set_back_colour(w->cmdSaveplacement, ui::kButtonFace);
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<frmCVPopups*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        EXPECT_EQ(d->lblUpdate->text(), QStringLiteral("Maintenance of Transport"));
        EXPECT_EQ(d->lblNewdetail->text(), QStringLiteral("Enter a new Transport"));
        // The new name is typed but not saved separately. Pressing the finish button with text
        // still in the box is what brings up the question "Save Train?".
        d->txtNew->setText(QStringLiteral("Train"));
        d->cmdFinished->click();
    });
    // Queued before the dialog opens, because cmdTransport_Click() blocks until the dialog is done
    // and the question is asked during that time.
    ui::script::answer(ui::vbYes);   // "Save Train?"
    w->cmdTransport_Click();
    EXPECT_EQ(message_boxes(), QStringList{QStringLiteral("Save Train?")});
    // The lists are filled again after the dialog, so the new entry must be found while both
    // current choices survive the refill.
    EXPECT_EQ(w->cmbTransport[0]->findText(QStringLiteral("Train")) >= 0, true);
    EXPECT_EQ(w->cmbTransport[0]->currentText(), QStringLiteral("Bus")) << "the placement's choice kept";
    EXPECT_EQ(w->cmbTransport[1]->currentText(), QStringLiteral("Car"));
    // Changing the shared list is not an edit of this placement, so the save button must keep its
    // colour.
    EXPECT_FALSE(red(w->cmdSaveplacement));
}

// ---------------------------------------------------------------- the employer frame

TEST_F(PlacementPage, EmployerListByCategoryOfCurrentEmployers)
{
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    // Lists the entries as "name:key". The key is needed because two employers are both called
    // Smith Builders and could not be told apart by name.
    auto listed = [&] {
        QStringList l;
        for (int i = 0; i < w->cmbEmployers->count(); ++i)
            l << QStringLiteral("%1:%2").arg(w->cmbEmployers->itemText(i)).arg(w->cmbEmployers->itemData(i).toInt());
        return l;
    };
    const QString harbour = QStringLiteral("Harbour Café:%1").arg(harbour_);
    const QString smith = QStringLiteral("Smith Builders:%1").arg(smith_);
    const QString smith2 = QStringLiteral("Smith Builders:%1").arg(smith2_);
    EXPECT_EQ(listed(), (QStringList{harbour, smith, smith2})) << "the old garage is not current";
    QStringList categories;
    for (int i = 0; i < w->cmbEmpcat->count(); ++i)
        categories << w->cmbEmpcat->itemText(i);
    EXPECT_EQ(categories, (QStringList{QStringLiteral("Display all"), QStringLiteral("Hospitality"), QStringLiteral("Trades")}));

    struct Case {
        int index;
        QStringList listed;
    };
    // Index 2 is Trades, 1 is Hospitality and 0 shows all. The second Smith Builders appears under
    // no category here, just in the full list.
    const Case cases[] = {{2, {smith}}, {1, {harbour}}, {0, {harbour, smith, smith2}}};
    for (const Case& c : cases) {
        w->cmbEmpcat->setCurrentIndex(c.index);
        Q_EMIT w->cmbEmpcat->activated(c.index);
        EXPECT_EQ(listed(), c.listed) << c.index;
        EXPECT_EQ(w->cmbEmpcat->width(), 23);
    }

    // The placement's employer chosen again by its key, not by its name.
    pick(w, QStringLiteral("O'Brien"));
    w->show_tab(1);
    click_row(w, 1);
    // This placement belongs to the second Smith Builders. A search by name would stop at the
    // first one and change the employer without anyone noticing.
    ASSERT_EQ(w->lblEmplID->text(), QString::number(smith2_));
    ui::set_back_colour(w->cmdSaveplacement, ui::kButtonFace);
    w->cmbEmpcat->setCurrentIndex(0);
    Q_EMIT w->cmbEmpcat->activated(0);
    EXPECT_EQ(w->lblEmplID->text(), QString::number(smith2_));
    EXPECT_EQ(w->Label14[1]->text(), QStringLiteral("Contact person : Ann Smith"));
    EXPECT_TRUE(red(w->cmdSaveplacement)) << "chosen again as a click";
    // A category that does not list it leaves the frame as it was.
    w->cmbEmpcat->setCurrentIndex(1);
    Q_EMIT w->cmbEmpcat->activated(1);
    // The list has no current entry now, yet its text still shows the name. The employer's key
    // must therefore be read from lblEmplID and not from the list's current item.
    EXPECT_EQ(w->cmbEmployers->currentIndex(), -1);
    EXPECT_EQ(w->cmbEmployers->currentText(), QStringLiteral("Smith Builders"));
    EXPECT_EQ(w->lblEmplID->text(), QString::number(smith2_));
}

TEST_F(PlacementPage, LinksOfTheEmployerFrame)
{
    HookedStudents* w = open_with(QStringLiteral("Ngata"));
    click_row(w, 1);
    struct Case {
        const char* site;
        const char* opened;   // nullptr: nothing reaches the desktop
    };
    const Case cases[] = {{"https://harbour.co.nz/menu", "https://harbour.co.nz/menu"},
                          {"www.harbourcafe.co.nz", "http://www.harbourcafe.co.nz"},
                          {"C:\\x.exe", nullptr},
                          {"file:///bin/sh", nullptr},
                          {"", nullptr}};
    for (const Case& c : cases) {
        shelled_.clear();
        w->Label14[4]->setText(QString::fromLatin1(c.site));
        QTest::mouseClick(w->Label14[4], Qt::LeftButton);
        // shelled_ holds what would have been handed to the desktop and is emptied before each
        // click, so it shows the result of that click alone.
        EXPECT_EQ(shelled_, c.opened ? QStringList{QString::fromLatin1(c.opened)} : QStringList{}) << c.site;
    }
    // Other labels of the array do nothing.
    shelled_.clear();
    QTest::mouseClick(w->Label14[0], Qt::LeftButton);
    EXPECT_TRUE(shelled_.isEmpty());

    // Mail: the school's name without apostrophes, "&" kept.
    sSchoolname = QStringLiteral("St Mary's & St John's College");
    QTest::mouseClick(w->Label14[8], Qt::LeftButton);
    ASSERT_EQ(shelled_.size(), 1);
    const QUrl mail(shelled_.first());
    EXPECT_EQ(mail.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(mail.path(), QStringLiteral("mere@harbour.co.nz"));
    // In a mail link "&" separates the fields, so it has to be encoded within the subject. Left
    // bare, it would end the value read back here at "St Marys ".
    EXPECT_EQ(QUrlQuery(mail).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("St Marys & St Johns College"));
    // No address: a message and no mail.
    for (const char* none : {"", "Email :"}) {
        // The caption "Email :" with nothing after it counts as no address, just like an empty
        // label. One answer is queued for each pass, as each pass shows one message.
        shelled_.clear();
        w->Label14[8]->setText(QString::fromLatin1(none));
        ui::script::answer(ui::vbOK);
        w->Label14_Click(8);
        EXPECT_TRUE(shelled_.isEmpty());
    }
    EXPECT_EQ(message_boxes(), (QStringList{QStringLiteral("No email address"), QStringLiteral("No email address")}));
}

// ---------------------------------------------------------------- the drawers

TEST_F(PlacementPage, FormsDrawerOpensForAStudentOrAPlacement)
{
    HookedStudents* w = open_students();
    w->show_tab(1);
    QCoreApplication::processEvents();
    const int edge = w->picstudent[0]->width();
    // The drawer counts as shut when three things agree: the flag is down, just the handle is in
    // view, and the height is back at 233.
    auto closed = [&] { return !w->bFormsopen && w->Picture3->x() == edge - w->Picture4->width() && w->Picture3->height() == 233; };
    // No student and no placement: stays shut where the layout put it.
    w->Picture4_Click();
    EXPECT_FALSE(w->bFormsopen);
    EXPECT_EQ(w->Picture3->x(), edge - w->Picture4->width());

    // A student without a saved placement, and a new placement not yet saved.
    pick(w, QStringLiteral("Ngata"));
    // Pass 0 has a student but no placement chosen; pass 1 has a new placement that has no key
    // yet. Both must open the drawer with the general title and the notice.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            w->cmdAddplacement_Click();
        w->Picture4_Click();
        EXPECT_TRUE(w->bFormsopen);
        EXPECT_EQ(w->Picture3->height(), 500);
        // Open, the drawer's right edge meets the edge of the page, where the shut drawer runs
        // past it.
        EXPECT_EQ(w->Picture3->x() + w->Picture3->width(), edge);
        EXPECT_EQ(w->Label41->text(), QStringLiteral("Unspecified placement"));
        EXPECT_TRUE(w->Label53->isVisibleTo(w->Picture3));
        w->cmdCloseplacements->click();
        EXPECT_TRUE(closed());
    }

    // A saved placement: its title, no notice; showing another closes it.
    w->show_tab(1);
    click_row(w, 2);
    w->Picture4_Click();
    EXPECT_TRUE(w->bFormsopen);
    EXPECT_EQ(w->Label41->text(), QStringLiteral("Builder"));
    EXPECT_FALSE(w->Label53->isVisibleTo(w->Picture3));
    // Showing another placement shuts the drawer, and its title must follow all the same, so that
    // it is right when next opened.
    click_row(w, 1);
    EXPECT_TRUE(closed());
    EXPECT_EQ(w->Label41->text(), QStringLiteral("Barista"));
}

// ---------------------------------------------------------------- the two panels on their own

TEST(PlacementPanels, WithdrawalPanel)
{
    // This test has no fixture, so it starts the dialog script itself and must end it at the
    // bottom. Whatever the script reports becomes a test failure.
    ui::script::begin([](const QString& why) { ADD_FAILURE() << why.toStdString(); });
    ucWithdrawn panel;
    // A second place for the focus, so that the panel's boxes can be left. It is a child of the
    // panel but lives on the stack: declared after the panel, it is destroyed first and the panel
    // does not try to delete it.
    QLineEdit other(&panel);
    other.move(0, 200);
    panel.resize(400, 260);
    panel.show();
    QApplication::setActiveWindow(&panel);
    // Focus events reach the boxes when their window is active, and the checks made on leaving a
    // box depend on them.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    int changes = 0;
    QObject::connect(&panel, &ucWithdrawn::changed, [&] { ++changes; });

    panel.iWithdrawn = 1;
    panel.sDatewithdrawn = QStringLiteral("1/2/2015");
    // These 43 characters are more than the contact box lets the user type. Filling the panel must
    // not cut the stored text to what fits the box.
    panel.sDestination = QStringLiteral("A destination longer than thirty characters");
    panel.setup();
    // Run twice on purpose: filling boxes that already hold the values must neither report a
    // change nor alter them.
    panel.setup();
    EXPECT_EQ(changes, 0) << "setup marks nothing";
    EXPECT_TRUE(panel.chkWithdrawn->isChecked());
    // setup() leaves the stored form alone. A date is put into the dd/mm/yyyy form when it has
    // been typed and the box is left, as the next step shows.
    EXPECT_EQ(panel.txtDatewithdrawn->text(), QStringLiteral("1/2/2015")) << "shown as written";
    EXPECT_EQ(panel.sDestination, QStringLiteral("A destination longer than thirty characters"));

    // A date typed and left: rewritten, the box ticked, a change.
    panel.iWithdrawn = 0;
    panel.sDatewithdrawn.clear();
    panel.setup();
    panel.txtDatewithdrawn->setFocus();
    QTest::keyClicks(panel.txtDatewithdrawn, QStringLiteral("3.4.2015"));
    // Set to 0 after the typing, so the count that follows comes from leaving the box and not from
    // the keys.
    changes = 0;
    other.setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.sDatewithdrawn, QStringLiteral("03/04/2015"));
    EXPECT_EQ(panel.iWithdrawn, 1);
    EXPECT_TRUE(panel.chkWithdrawn->isChecked());
    EXPECT_GT(changes, 0);
    // The report date ticks nothing; a bad date is refused.
    panel.iWithdrawn = 0;
    panel.setup();
    panel.txtDateReported->setFocus();
    // The refused text must leave the field empty, and iWithdrawn at 0, unlike the withdrawal
    // date, which sets it to 1.
    QTest::keyClicks(panel.txtDateReported, QStringLiteral("abc"));
    ui::script::answer(ui::vbOK);
    other.setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(ui::script::messages(), QStringList{QStringLiteral("Invalid date")});
    EXPECT_EQ(panel.sDateReported, QString());
    EXPECT_EQ(panel.iWithdrawn, 0);
    // At most thirty characters typed.
    panel.sContact.clear();
    panel.setup();
    panel.txtContact->setFocus();
    // 31 characters are typed, one over the limit, and the last is dropped.
    QTest::keyClicks(panel.txtContact, QString(31, QLatin1Char('c')));
    EXPECT_EQ(panel.sContact.size(), 30);
    // A value other than 0 or 1 shows as withdrawn.
    panel.iWithdrawn = 2;
    panel.setup();
    // setup() writes the corrected value back into the field: 2 becomes 1, the same as when the
    // page shows such a placement.
    EXPECT_EQ(panel.iWithdrawn, 1);
    EXPECT_TRUE(panel.chkWithdrawn->isChecked());
    panel.disable();
    EXPECT_FALSE(panel.txtPhone->isEnabled());
    panel.sPhone = QStringLiteral("027");
    // A disabled panel must still show new values, since disabling it stops the user's input and
    // not setup().
    panel.setup();
    EXPECT_EQ(panel.txtPhone->text(), QStringLiteral("027"));
    panel.enable();
    EXPECT_TRUE(panel.chkWithdrawn->isEnabled());
    ui::script::end();
}

TEST(PlacementPanels, TecReportPanel)
{
    ucTEC panel;
    QLineEdit other(&panel);
    other.move(0, 200);
    panel.resize(420, 260);
    panel.show();
    QApplication::setActiveWindow(&panel);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    int changes = 0;
    QObject::connect(&panel, &ucTEC::changed, [&] { ++changes; });
    panel.TPF = QStringLiteral("N");
    panel.setup();
    panel.setup();
    EXPECT_EQ(changes, 0);
    // Two calls of setup() and still 6 and 10 entries; lists that were merely added to would hold
    // 12 and 20.
    EXPECT_EQ(panel.cmbTEC[0]->count(), 6) << "each setup fills the lists afresh";
    EXPECT_EQ(panel.cmbTEC[1]->count(), 10);
    // The space at the end belongs to the entry and is also part of the value stored when it is
    // chosen. Trimming one without the other would stop them from matching.
    EXPECT_EQ(panel.cmbTEC[0]->itemText(1), QStringLiteral("Full-Time Employment "));
    // No education outcome was set before setup(), which fills in this default itself and does so
    // without reporting a change.
    EXPECT_EQ(panel.OCEducation, QStringLiteral("School - Corvale"));
    EXPECT_EQ(panel.cmbTEC[1]->currentText(), QStringLiteral("School - Corvale"));
    EXPECT_FALSE(panel.chkTPF->isChecked());
    // "N" shows as an empty box but stays "N" in the field. It turns into "0" or "1" when the box
    // is used, not when it is shown.
    EXPECT_EQ(panel.TPF, QStringLiteral("N"));

    panel.cmbTEC[0]->setCurrentIndex(1);
    Q_EMIT panel.cmbTEC[0]->activated(1);
    EXPECT_EQ(panel.OCEmployment, QStringLiteral("Full-Time Employment "));
    // One choice gives one change. Moving the index adds none, because it is activated() that the
    // panel answers to.
    EXPECT_EQ(changes, 1);
    panel.cmbTEC[1]->setFocus();
    // Puts the cursor behind the text and selects nothing, so the "!" is added to the outcome and
    // does not replace it.
    panel.cmbTEC[1]->lineEdit()->end(false);   // clicked at the end of the text
    QTest::keyClicks(panel.cmbTEC[1]->lineEdit(), QStringLiteral("!"));
    EXPECT_EQ(panel.OCEducation, QStringLiteral("School - Corvale!"));
    EXPECT_EQ(changes, 2) << "an outcome typed is marked";
    // A tick set by the program is taken only when the box is left, and
    // marks nothing.
    panel.chkTPF->setFocus();
    // setChecked() does not send clicked(), which is how a tick by the program differs from one by
    // the user. The field stays "N" until the focus leaves the box, and then becomes "1".
    panel.chkTPF->setChecked(true);
    EXPECT_EQ(panel.TPF, QStringLiteral("N"));
    other.setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.TPF, QStringLiteral("1"));
    EXPECT_EQ(changes, 2);
    // The user's click is taken at once, with the box still holding the
    // focus, and marked.
    QTest::mouseClick(panel.chkTPF, Qt::LeftButton, Qt::NoModifier, QPoint(panel.chkTPF->width() - 8, panel.chkTPF->height() / 2));
    EXPECT_FALSE(panel.chkTPF->isChecked());
    EXPECT_EQ(panel.TPF, QStringLiteral("0"));
    EXPECT_EQ(changes, 3);
}

}  // namespace
