// The "Notes" page: the dated notes (from 2011) or the rich-text notes
// (before), the loaned items, what the save stores of them, the editing
// rules of both grids, and "Print Notes".
#include "platform/print/print.h"
#include "platform/richtext/richtext.h"
#include "shell/frmCVComment.h"
#include "students/frmCVStudents.h"
#include "students/record_pages_fixture.h"
#include "support/libreoffice.h"
#include "support/stored_amounts.h"

#include <QDate>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

using namespace basCV;
using namespace students_testing;

namespace {

constexpr int kNotes = 6;   // the tab of the page

const QString kDatedNotes = QStringLiteral("12/03/2011~JB~Rang about the placement|13/03/2011~~Seen at work: all "
                                           "well~ no concerns from the supervisor, who says she is punctual, tidy and "
                                           "keen, asks good questions and gets on with the other staff. She would "
                                           "like another week in the office before the holidays, and her supervisor "
                                           "has offered part-time work on Saturdays from next term if the school "
                                           "agrees and her timetable allows it|");
const QString kLoans = QStringLiteral("Laptop~03/02/2011|Safety boots~01/02/2011~Retail~~45.00~spare pair|");
// An earlier year's notes, as the rich-text box stored them.
const QString kOldNotes = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n"
                                         "\\viewkind4\\uc1\\pard\\f0\\fs22 Phoned wh\\u257?nau in March\\par\r\n"
                                         "Broke her arm at netball\\par\r\n}");

class NotesTest : public RecordPagesTest {
protected:
    static QString today() { return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")); }

    // Clicks a cell of a grid as the user does.
    static void click_cell(ui::FlexGrid* g, int row, int col)
    {
        const auto t = g->target(row, col);
        ASSERT_TRUE(t.widget) << row << "," << col;
        QTest::mouseClick(t.widget, Qt::LeftButton, Qt::NoModifier, t.pos);
        QCoreApplication::processEvents();
    }
    // Types into the cell's editor (opened by the entering or by the
    // typing) over what it holds, and ends the edit with Enter.
    static void type_cell(ui::FlexGrid* g, const QString& text)
    {
        if (g->isEditing()) {
            if (auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
                line->selectAll();
        }
        // Each key to the control that has the focus: the first may open
        // the editor.
        for (QChar c : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Points at a cell without pressing anything.
    static void point_at(ui::FlexGrid* g, int row, int col)
    {
        const auto t = g->target(row, col);
        ASSERT_TRUE(t.widget);
        QTest::mouseMove(t.widget, t.pos);
        QMouseEvent move(QEvent::MouseMove, QPointF(t.pos), t.widget->mapToGlobal(QPointF(t.pos)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(t.widget, &move);
        ASSERT_EQ(g->MouseRow(), row);
    }
    static QString cells(ui::FlexGrid* g, int row)
    {
        QStringList out;
        for (int c = 0; c < g->Cols(); ++c)
            out << g->TextMatrix(row, c);
        return out.join(u'/');
    }
    // Answers the comment dialog when it opens: its text is replaced by
    // `text` and Proceed is pressed. The text it opened with is kept.
    void answer_comment(const QString& text)
    {
        QTimer::singleShot(0, [this, text] {
            auto* d = qobject_cast<frmCVComment*>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            commentOpenedWith_ = d->txtComment->toPlainText();
            d->txtComment->setPlainText(text);
            d->Command1[1]->click();
        });
    }
    // Gives the comment dialog back as it came when it opens: 1 its Cancel
    // button, -1 its close box, 0 Proceed with nothing typed.
    void give_comment_back(int how)
    {
        QTimer::singleShot(0, [this, how] {
            auto* d = qobject_cast<frmCVComment*>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            commentOpenedWith_ = d->txtComment->toPlainText();
            if (how < 0)
                d->close();
            else
                d->Command1[how == 1 ? 0 : 1]->click();
        });
    }
    QString commentOpenedWith_;
};

// ================================================================ showing and storing

TEST_F(NotesTest, From2011DatedNotesAndLoansShownAndStoredBack)
{
    use_year(2011);
    const std::int64_t id = add_ngata(kDatedNotes, kLoans);
    HookedStudents* w = show_student(QStringLiteral("Ngata"), kNotes);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->vsfNotes->isVisible());
    EXPECT_FALSE(w->rtb1->isVisible()) << "the notes box is out of reach from 2011";
    EXPECT_FALSE(w->txtOldnotes->isVisible());
    ASSERT_EQ(w->vsfNotes->Rows(), 1 + 2 + 15);
    EXPECT_EQ(cells(w->vsfNotes, 0), QStringLiteral("Date/Who/Notes"));
    EXPECT_EQ(cells(w->vsfNotes, 1), QStringLiteral("12/03/2011/JB/Rang about the placement"));
    EXPECT_TRUE(cells(w->vsfNotes, 2).startsWith(QStringLiteral("13/03/2011//Seen at work: all well~ no concerns")));
    EXPECT_TRUE(w->vsfNotes->WordWrap());
    EXPECT_TRUE(w->vsfNotes->ExtendLastCol());
    EXPECT_GT(w->vsfNotes->RowHeight(2), w->vsfNotes->RowHeight(3)) << "the long note's row fitted to its text";

    ASSERT_EQ(w->vsfLoaned->Rows(), 1 + 2 + 15);
    EXPECT_EQ(cells(w->vsfLoaned, 0), QStringLiteral("Item/Date loaned/Course or placement/Date returned/Value"));
    EXPECT_EQ(cells(w->vsfLoaned, 1), QStringLiteral("Laptop/03/02/2011///"));
    EXPECT_EQ(cells(w->vsfLoaned, 2), QStringLiteral("Safety boots/01/02/2011/Retail//45.00"));
    const int widths[] = {2900, 1200, 2900, 1500, 1000};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(w->vsfLoaned->ColWidth(c), widths[c]) << c;
    EXPECT_EQ(w->vsfLoaned->ColAlignment(4), ui::FlexGrid::flexAlignRightCenter);
    EXPECT_FALSE(w->vsfLoaned->WordWrap());

    // Saved with nothing typed, both texts stay as stored.
    click(w->cmdSave);
    const QStringList row = columns(id);
    EXPECT_EQ(row[18], kDatedNotes);
    EXPECT_EQ(row[30], kLoans);

    // An emptied Notes, or Item, removes the entry; a note whose Date is
    // emptied is kept, dated today. The date left alone on the emptied
    // note's row is told of: it stays on the screen, to be emptied too.
    w->vsfNotes->setTextMatrix(1, 0, QStringLiteral("  "));
    w->vsfNotes->setTextMatrix(2, 2, QString());
    w->vsfLoaned->setTextMatrix(2, 0, QString());
    w->vsfLoaned->setTextMatrix(2, 1, QString());
    w->vsfLoaned->setTextMatrix(2, 2, QString());
    w->vsfLoaned->setTextMatrix(2, 4, QString());
    ui::script::clear_shown();
    ui::script::answer(ui::vbOK);
    click(w->cmdSave);
    ASSERT_EQ(message_boxes().size(), 1);
    EXPECT_TRUE(message_boxes()[0].startsWith(QStringLiteral("Row 2 of the notes is not stored")));
    EXPECT_EQ(columns(id)[18], today() + QStringLiteral("~JB~Rang about the placement|"));
    // The loan left alone stays as it is stored, its fields too few.
    EXPECT_EQ(columns(id)[30], QStringLiteral("Laptop~03/02/2011|"));
}

TEST_F(NotesTest, Before2011TheNotesAreOneRichTextDocument)
{
    use_year(2010);
    const std::int64_t id = add_ngata(kOldNotes, kLoans);
    add_student(QStringLiteral("Parata"), QStringLiteral("Wiremu"));
    HookedStudents* w = show_student(QStringLiteral("Ngata"), kNotes);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->rtb1->isVisible());
    EXPECT_FALSE(w->vsfNotes->isVisible());
    EXPECT_EQ(richtext::plain_text(w->rtb1->document()),
              QStringLiteral("Phoned whānau in March\r\nBroke her arm at netball"));
    EXPECT_EQ(w->vsfLoaned->Rows(), 1 + 2 + 15);

    // Left unchanged: nothing written. Changed: written at once as RTF.
    focus(w->rtb1);
    focus(w->txtAddress5);
    EXPECT_EQ(columns(id)[18], kOldNotes);
    focus(w->rtb1);
    w->rtb1->moveCursor(QTextCursor::End);
    w->rtb1->insertPlainText(QStringLiteral("\nTāne's mum rang: kōrero about transport"));
    EXPECT_EQ(w->bUnsaved, -1);
    focus(w->txtAddress5);
    const QString written = columns(id)[18];
    ASSERT_TRUE(richtext::is_rtf(written)) << written.toStdString();
    EXPECT_EQ(richtext::rtf_to_plain(written), QStringLiteral("Phoned whānau in March\r\nBroke her arm at netball\r\n"
                                                              "Tāne's mum rang: kōrero about transport"));

    // LibreOffice reads the stored notes back as typed, macrons included.
    if (testing_support::libreoffice_available())
        EXPECT_EQ(testing_support::libreoffice_text(written),
                  QStringLiteral("Phoned whānau in March\nBroke her arm at netball\n"
                                 "Tāne's mum rang: kōrero about transport"));

    // The save stores the document; an emptied box stores nothing.
    click(w->cmdSave);
    EXPECT_EQ(richtext::rtf_to_plain(columns(id)[18]), richtext::rtf_to_plain(written));
    w->rtb1->clear();
    click(w->cmdSave);
    EXPECT_EQ(columns(id)[18], QString());

    // A new student: leaving the box writes nothing anywhere.
    click(w->cmdAddnew);
    const QString all = sqlite3(QStringLiteral("select * from Students"));
    type_into(w->rtb1, QStringLiteral("New notes"));
    focus(w->txtAddress5);
    EXPECT_EQ(sqlite3(QStringLiteral("select * from Students")), all);
}

// An earlier year's document in a year of dated notes shows read-only above
// the grid and stays in the column until a dated note is kept.
TEST_F(NotesTest, AnEarlierDocumentIsKeptUntilCarriedIntoANote)
{
    use_year(2011);
    const std::int64_t id = add_ngata(kOldNotes);
    HookedStudents* w = show_student(QStringLiteral("Ngata"), kNotes);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->vsfNotes->Rows(), 1 + 15) << "the document is no dated note";
    ASSERT_TRUE(w->txtOldnotes->isVisible());
    EXPECT_TRUE(w->txtOldnotes->isReadOnly());
    EXPECT_EQ(w->txtOldnotes->toPlainText(), QStringLiteral("Phoned whānau in March\nBroke her arm at netball"));
    EXPECT_GE(w->vsfNotes->y(), w->txtOldnotes->y() + w->txtOldnotes->height()) << "above the grid, not over it";
    EXPECT_FALSE(w->rtb1->isVisible());

    // A save by leaving the iwi box keeps the document byte for byte.
    focus(w->cmbIwi);
    focus(w->txtTec);
    EXPECT_EQ(columns(id)[18], kOldNotes);

    // A dated note kept: the document's text is kept too, as a note of its
    // own before it.
    click_cell(w->vsfNotes, 1, 0);
    EXPECT_EQ(w->vsfNotes->TextMatrix(1, 0), today());
    answer_comment(QStringLiteral("Phoned whānau in March; broke her arm at netball"));
    click_cell(w->vsfNotes, 1, 2);
    click(w->cmdSave);
    EXPECT_EQ(columns(id)[18], QStringLiteral("Phoned whānau in March\r\nBroke her arm at netball|") + today() +
                                   QStringLiteral("~~Phoned whānau in March; broke her arm at netball|"));
}

// ================================================================ editing the grids

TEST_F(NotesTest, EditingTheLoanedItems)
{
    add_ngata();
    HookedStudents* w = show_student(QStringLiteral("Ngata"), kNotes);
    ASSERT_TRUE(w);
    ui::FlexGrid* g = w->vsfLoaned;

    click_cell(g, 1, 0);
    EXPECT_TRUE(g->isEditing()) << "entering the cell opens it";
    type_cell(g, QStringLiteral("Boots~size|9"));
    EXPECT_EQ(w->bUnsaved, -1);
    EXPECT_EQ(g->TextMatrix(1, 0), QStringLiteral("Boots-size/9")) << "no ~ or | stays in a cell";

    // An empty date of a row with an item takes today's date as it opens.
    click_cell(g, 1, 1);
    EXPECT_EQ(g->TextMatrix(1, 1), today());
    EXPECT_TRUE(qobject_cast<QLineEdit*>(g->editor())) << "a date is plain text";
    type_cell(g, QStringLiteral("1.2.2021"));
    EXPECT_EQ(g->TextMatrix(1, 1), QStringLiteral("01/02/2021"));

    // The course or placement: a list of "Not applicable" alone here.
    click_cell(g, 1, 2);
    ASSERT_TRUE(g->isEditing());
    auto* list = qobject_cast<QComboBox*>(g->editor());
    ASSERT_TRUE(list) << "a list to choose from";
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(list->itemText(0), QStringLiteral("Not applicable"));
    g->FinishEditing(true);

    // The Value after a date loaned: an amount "####0.00"; a text that is
    // no amount is refused aloud and the value before it stays.
    const QString refused = QStringLiteral("Invalid value - please re-enter");
    const struct {
        const char *typed, *kept;
        bool told;
    } values[] = {{"12.5", "12.50", false},    {"$12", "12.00", false},     {"1,200", "1200.00", false},
                  {"about 30", "1200.00", true}, {"7 each", "1200.00", true}, {"tbc", "1200.00", true}};
    for (const auto& v : values) {
        ui::script::clear_shown();
        if (v.told)
            ui::script::answer(ui::vbOK);
        click_cell(g, 1, 4);
        type_cell(g, QString::fromUtf8(v.typed));
        EXPECT_EQ(g->TextMatrix(1, 4), QString::fromUtf8(v.kept)) << v.typed;
        EXPECT_EQ(message_boxes(), v.told ? QStringList{refused} : QStringList()) << v.typed;
    }
    ui::script::clear_shown();
    // Entering "Date returned" does not open it; typing does.
    click_cell(g, 1, 3);
    EXPECT_FALSE(g->isEditing());
    type_cell(g, QStringLiteral("next week"));
    EXPECT_EQ(g->TextMatrix(1, 3), QStringLiteral("next week"));

    // A row without an item: its date stays empty, its value as typed.
    click_cell(g, 2, 1);
    EXPECT_EQ(g->TextMatrix(2, 1), QString());
    g->FinishEditing(true);
    click_cell(g, 2, 4);
    type_cell(g, QStringLiteral("12.5"));
    EXPECT_EQ(g->TextMatrix(2, 4), QStringLiteral("12.5"));
}

// Values entered and left with nothing typed are saved as they were stored,
// an amount ("45", shown as stored) as a text that is none ("abc").
TEST_F(NotesTest, LoanValuesEnteredAndLeftAreSavedAsStored)
{
    const struct {
        const char* stored;
        const char* saved;
    } values[] = {{"", ""}, {"abc", "abc"}, {"1,2345", "1,2345"}, {"20c", "20c"}, {"45", "45"}};
    QString loans, saved;
    for (const auto& v : values) {
        const QString item = QStringLiteral("Item ") + QString::fromUtf8(v.stored);
        loans += item + QStringLiteral("~01/02/2021~~~") + QString::fromUtf8(v.stored) + QStringLiteral("|");
        saved += item + QStringLiteral("~01/02/2021~~~") + QString::fromUtf8(v.saved) + QStringLiteral("|");
    }
    const std::int64_t id = add_ngata({}, loans);
    HookedStudents* w = show_student(QStringLiteral("Ngata"), kNotes);
    ASSERT_TRUE(w);
    ui::FlexGrid* g = w->vsfLoaned;
    // Into each Value cell and on to the next one, then out to an Item.
    for (int r = 1; r <= int(std::size(values)); ++r) {
        click_cell(g, r, 4);
        EXPECT_TRUE(g->isEditing()) << r;
    }
    click_cell(g, 1, 0);
    for (int r = 1; r <= int(std::size(values)); ++r)
        EXPECT_EQ(g->TextMatrix(r, 4), QString::fromUtf8(values[r - 1].stored)) << r;
    click(w->cmdSave);
    EXPECT_EQ(columns(id)[30], saved);

    // A value typed is tidied as before.
    click_cell(g, 4, 4);
    type_cell(g, QStringLiteral("$20"));
    EXPECT_EQ(g->TextMatrix(4, 4), QStringLiteral("20.00"));
}

// Each Value shows as stored, and the student saved with no Value typed
// (leaving the Ethnicity box saves the student) writes each as it is stored.
TEST_F(NotesTest, LoanValuesNotTypedKeepTheirNumbersWhenTheStudentIsSaved)
{
    QString loans, saved;
    int n = 0;
    for (const auto& a : testing_support::kStoredAmounts) {
        const QString item = QStringLiteral("Item%1~01/02/2021~~~").arg(++n);
        loans += item + testing_support::stored_of(a) + QStringLiteral("|");
        saved += item + testing_support::stored_of(a) + QStringLiteral("|");
    }
    const std::int64_t id = add_ngata({}, loans);
    HookedStudents* w = show_student(QStringLiteral("Ngata"), 0);
    ASSERT_TRUE(w);
    // Each Value shows as stored.
    n = 0;
    for (const auto& a : testing_support::kStoredAmounts)
        EXPECT_EQ(w->vsfLoaned->TextMatrix(++n, 4), testing_support::stored_of(a));
    focus(w->cmbEthnicity);
    focus(w->txtTec);
    EXPECT_EQ(columns(id)[30], saved);
    EXPECT_TRUE(message_boxes().isEmpty());
}

// Entered by keyboard, a cell acts on itself, wherever the pointer rests.
TEST_F(NotesTest, KeyboardEntryActsOnTheCurrentCell)
{
    add_ngata(QStringLiteral("01/03/2026~JB~First~ note|"));
    HookedStudents* w = show_student(QStringLiteral("Ngata"), kNotes);
    ASSERT_TRUE(w);
    ui::FlexGrid* g = w->vsfNotes;

    point_at(g, 5, 0);
    g->setFocus(Qt::TabFocusReason);
    g->setRow(2);
    g->setCol(1);
    QTest::keyClick(g, Qt::Key_Left);
    QCoreApplication::processEvents();
    EXPECT_EQ(g->TextMatrix(2, 0), today()) << "the date goes into the row entered";
    EXPECT_EQ(g->TextMatrix(5, 0), QString());
    g->FinishEditing(true);

    // The note of the row entered opens in the comment dialog; what comes
    // back keeps no ~ or |.
    point_at(g, 5, 2);
    g->setFocus(Qt::TabFocusReason);
    g->setRow(1);
    g->setCol(1);
    answer_comment(QStringLiteral("First note, then a hui at ~school| today"));
    QTest::keyClick(g, Qt::Key_Right);
    QCoreApplication::processEvents();
    EXPECT_EQ(commentOpenedWith_, QStringLiteral("First~ note"));
    EXPECT_EQ(g->TextMatrix(1, 2), QStringLiteral("First note, then a hui at -school/ today"));
    EXPECT_EQ(g->TextMatrix(5, 2), QString());
    g->FinishEditing(true);

    // The same in the loans grid: the date of the row entered.
    ui::FlexGrid* l = w->vsfLoaned;
    l->setTextMatrix(3, 0, QStringLiteral("Helmet"));
    l->setTextMatrix(6, 0, QStringLiteral("Gloves"));
    point_at(l, 6, 1);
    l->setFocus(Qt::TabFocusReason);
    l->setRow(3);
    l->setCol(0);
    QTest::keyClick(l, Qt::Key_Right);
    QCoreApplication::processEvents();
    EXPECT_EQ(l->TextMatrix(3, 1), today());
    EXPECT_EQ(l->TextMatrix(6, 1), QString());
}

// Cells of both grids entered and left with nothing typed, and a note
// opened in the comment dialog and given back as it came (cancelled, or
// proceeded unchanged): the student is not marked changed, the window goes
// without a question, and a save stores the notes and loans as they were,
// a "~" inside a note kept.
TEST_F(NotesTest, CellsEnteredAndANoteGivenBackUnchangedChangeNothing)
{
    const QString notes = QStringLiteral("01/03/2026~JB~First~ note|");
    const QString loans = QStringLiteral("Laptop~03/02/2026~Not applicable~~45.00|");
    const std::int64_t id = add_ngata(notes, loans);
    const struct {
        const char* name;
        std::function<void(HookedStudents*)> act;
    } cases[] = {
        {"a loan's item", [](HookedStudents* w) { click_cell(w->vsfLoaned, 1, 0); }},
        {"a loan's course or placement", [](HookedStudents* w) { click_cell(w->vsfLoaned, 1, 2); }},
        {"a loan's value", [](HookedStudents* w) { click_cell(w->vsfLoaned, 1, 4); }},
        {"an empty loan row", [](HookedStudents* w) { click_cell(w->vsfLoaned, 3, 0); }},
        {"a note's Who", [](HookedStudents* w) { click_cell(w->vsfNotes, 1, 1); }},
        {"a note cancelled", [this](HookedStudents* w) {
             give_comment_back(1);
             click_cell(w->vsfNotes, 1, 2);
         }},
        {"a note cancelled by its close box", [this](HookedStudents* w) {
             give_comment_back(-1);
             click_cell(w->vsfNotes, 1, 2);
         }},
        {"a note proceeded unchanged", [this](HookedStudents* w) {
             give_comment_back(0);
             click_cell(w->vsfNotes, 1, 2);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HookedStudents* w = show_student(QStringLiteral("Ngata"), kNotes);
        ASSERT_TRUE(w);
        commentOpenedWith_.clear();
        c.act(w);
        if (QByteArray(c.name).startsWith("a note "))
            EXPECT_EQ(commentOpenedWith_, QStringLiteral("First~ note"));
        // On to an empty loans cell, nothing typed anywhere.
        click_cell(w->vsfLoaned, 2, 0);
        EXPECT_EQ(w->vsfNotes->TextMatrix(1, 2), QStringLiteral("First~ note"));
        EXPECT_EQ(w->vsfLoaned->TextMatrix(1, 4), QStringLiteral("45.00"));
        EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kButtonFace);
        EXPECT_FALSE(w->unsaved_changes());
        click(w->cmdSave);
        const QStringList row = columns(id);
        EXPECT_EQ(row[18], notes);
        EXPECT_EQ(row[30], loans);
        ui::script::clear_shown();
        click(main_window()->cmdPrints);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(u'\n').toStdString();
        delete frmCVMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A stored record without "~" is a note without a date: shown as such and
// kept by a save as it is stored, until the user dates it, changes it or
// empties it.
TEST_F(NotesTest, ANoteStoredWithoutADateIsShownAndKept)
{
    const QString stored = QStringLiteral("12/03/2026~JB~Rang home|note with bar|");
    const struct Case {
        const char* what;
        std::function<void(HookedStudents*)> act;
        QString kept;
    } cases[] = {
        {"nothing typed", [](HookedStudents*) {}, stored},
        {"the note changed", [](HookedStudents* w) {
             click_cell(w->vsfNotes, 2, 2);
             type_cell(w->vsfNotes, QStringLiteral("note changed"));
         },
         QStringLiteral("12/03/2026~JB~Rang home|note changed|")},
        {"the note dated", [](HookedStudents* w) { click_cell(w->vsfNotes, 2, 0); },
         QStringLiteral("12/03/2026~JB~Rang home|") + today() + QStringLiteral("~~note with bar|")},
        {"the note emptied", [](HookedStudents* w) {
             click_cell(w->vsfNotes, 2, 2);
             ASSERT_TRUE(w->vsfNotes->isEditing());
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
             QCoreApplication::processEvents();
         },
         QStringLiteral("12/03/2026~JB~Rang home|")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sql(QStringLiteral("delete from [Students]"));
        const std::int64_t id = add_ngata(stored);
        HookedStudents* w = show_student(QStringLiteral("Ngata"), kNotes);
        ASSERT_TRUE(w);
        EXPECT_EQ(cells(w->vsfNotes, 1), QStringLiteral("12/03/2026/JB/Rang home"));
        EXPECT_EQ(cells(w->vsfNotes, 2), QStringLiteral("//note with bar"));
        c.act(w);
        click(w->cmdSave);
        EXPECT_EQ(sqlite3(QStringLiteral("select [Student notes] from Students where ID = %1").arg(id)),
                  QStringLiteral("'%1'").arg(c.kept));
        // Shown again and saved again, nothing more changes.
        pick(w, QStringLiteral("Ngata"));
        click(w->cmdSave);
        EXPECT_EQ(sqlite3(QStringLiteral("select [Student notes] from Students where ID = %1").arg(id)),
                  QStringLiteral("'%1'").arg(c.kept));
        EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(u'\n').toStdString();
        delete frmCVMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A last loan whose closing "|" was lost is shown and kept by the student's
// save with nothing typed, as it is stored; a loan typed after it stores
// both, each ended by its "|".
// A note typed straight into the Notes cell of an empty row, without its
// date, is stored at "Save changes", dated today as entering its Date cell
// dates it; the grid shows the date it was stored with.
TEST_F(NotesTest, ANoteTypedWithoutItsDateIsStoredDatedToday)
{
    const std::int64_t id = add_ngata(QStringLiteral("12/03/2026~JB~Rang home|"));
    HookedStudents* w = show_student(QStringLiteral("Ngata"), kNotes);
    ASSERT_TRUE(w);
    click_cell(w->vsfNotes, 2, 2);
    ASSERT_TRUE(w->vsfNotes->isEditing()) << "no dialog for a row without a date: the cell's own editor";
    type_cell(w->vsfNotes, QStringLiteral("call mum"));
    click(w->cmdSave);
    EXPECT_EQ(sqlite3(QStringLiteral("select [Student notes] from Students where ID = %1").arg(id)),
              QStringLiteral("'12/03/2026~JB~Rang home|") + today() + QStringLiteral("~~call mum|'"));
    EXPECT_EQ(cells(w->vsfNotes, 2), today() + QStringLiteral("//call mum"));
    EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(u'\n').toStdString();
    EXPECT_EQ(w->bUnsaved, 0);
    EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kButtonFace);
}

// A row the save cannot store (a loan without its Item, a Who without a
// note) is told at "Save changes", which stores the rest; the row stays on
// the screen, the save button light red, and every way out of the student
// asks about it: Yes tries the save again (told again, she stays), No leaves
// without it.
TEST_F(NotesTest, ARowTheSaveCannotStoreIsToldAndAskedAboutOnTheWayOut)
{
    const QString notes = QStringLiteral("12/03/2026~JB~Rang home|");
    const QString loans = QStringLiteral("Laptop~01/02/2026~~~|");
    const struct Grid {
        const char* what;
        std::function<ui::FlexGrid*(HookedStudents*)> grid;
        int col;
        const char* told;
    } grids[] = {
        {"a loan's Value without its Item", [](HookedStudents* w) { return w->vsfLoaned; }, 4,
         "Row 2 of the loaned items is not stored: a loan needs its Item."},
        {"a note's Who without its text", [](HookedStudents* w) { return w->vsfNotes; }, 1,
         "Row 2 of the notes is not stored: a note needs its text."},
    };
    const struct Way {
        const char* what;
        std::function<void(HookedStudents*)> leave;
        const char* question;
        std::function<bool(std::int64_t)> left;   // whether she was left
    } ways[] = {
        {"another student", [this](HookedStudents* w) { pick(w, QStringLiteral("Parata")); }, "Save changes ?",
         [this](std::int64_t id) { return students() && students()->lCurrstudent != id; }},
        {"Exit", [this](HookedStudents*) { click(main_window()->cmdExit); }, "Save changes to the student?",
         [](std::int64_t) { return ui::program_ended(); }},
        {"the students window's close box",
         [](HookedStudents* w) { qobject_cast<QMdiSubWindow*>(w->parentWidget())->close(); },
         "Save changes to the student?", [this](std::int64_t) { return !students(); }},
    };
    for (const Grid& g : grids) {
        for (const Way& way : ways) {
            SCOPED_TRACE(testing::Message() << g.what << ", " << way.what);
            sql(QStringLiteral("delete from [Students]"));
            const std::int64_t id = add_ngata(notes, loans);
            add_student(QStringLiteral("Parata"), QStringLiteral("Wiremu"));
            HookedStudents* w = show_student(QStringLiteral("Ngata"), kNotes);
            ASSERT_TRUE(w);
            const QString stored = sqlite3(QStringLiteral("select [Student notes], [Loaned] from Students where ID = %1").arg(id));
            ui::FlexGrid* grid = g.grid(w);
            click_cell(grid, 2, g.col);
            type_cell(grid, QStringLiteral("45"));
            // Another edit of hers, which the save stores.
            type_into(w->txtCellphone, QStringLiteral("021 555 0009"));
            ui::script::clear_shown();
            ui::script::answer(ui::vbOK);
            click(w->cmdSave);
            const QString told = QString::fromLatin1(g.told) +
                                 QStringLiteral("\r\rWhat is not stored stays on the screen, to be completed or emptied.");
            EXPECT_EQ(message_boxes(), QStringList{told});
            EXPECT_EQ(sqlite3(QStringLiteral("select [Student notes], [Loaned] from Students where ID = %1").arg(id)), stored);
            EXPECT_EQ(sqlite3(QStringLiteral("select [Cell phone] from Students where ID = %1").arg(id)),
                      QStringLiteral("'021 555 0009'"));
            EXPECT_EQ(grid->TextMatrix(2, g.col), QStringLiteral("45")) << "the row stays on the screen";
            EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kLightRed) << "no save claimed for it";

            // Yes: the save is tried again, told again, and she stays.
            ui::script::clear_shown();
            ui::script::answer(ui::vbYes);
            ui::script::answer(ui::vbOK);
            way.leave(w);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(message_boxes(), (QStringList{QString::fromLatin1(way.question), told}));
            ASSERT_EQ(students(), w);
            EXPECT_FALSE(way.left(id));
            EXPECT_EQ(w->lCurrstudent, id);
            EXPECT_EQ(grid->TextMatrix(2, g.col), QStringLiteral("45"));

            // No: she is left without it.
            ui::script::clear_shown();
            ui::script::answer(ui::vbNo);
            way.leave(w);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(message_boxes(), QStringList{QString::fromLatin1(way.question)});
            EXPECT_TRUE(way.left(id));
            EXPECT_EQ(sqlite3(QStringLiteral("select [Student notes], [Loaned] from Students where ID = %1").arg(id)), stored);
            delete frmCVMain::instance();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ui::script::reset_ended();
        }
    }
}

TEST_F(NotesTest, ALastLoanWithoutItsBarIsShownAndKept)
{
    const std::int64_t id = add_ngata({}, QStringLiteral("Laptop~01/02/2016~~~|Boots~02/02/2016~Retail~~"));
    HookedStudents* w = show_student(QStringLiteral("Ngata"), kNotes);
    ASSERT_TRUE(w);
    EXPECT_EQ(cells(w->vsfLoaned, 2), QStringLiteral("Boots/02/02/2016/Retail//"));
    click(w->cmdSave);
    const QString query = QStringLiteral("select [Loaned] from Students where ID = %1").arg(id);
    EXPECT_EQ(sqlite3(query), QStringLiteral("'Laptop~01/02/2016~~~|Boots~02/02/2016~Retail~~'"));
    pick(w, QStringLiteral("Ngata"));
    click(w->cmdSave);
    EXPECT_EQ(sqlite3(query), QStringLiteral("'Laptop~01/02/2016~~~|Boots~02/02/2016~Retail~~'"));
    EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(u'\n').toStdString();
    w->vsfLoaned->setTextMatrix(3, 0, QStringLiteral("Gloves"));
    click(w->cmdSave);
    EXPECT_EQ(sqlite3(query), QStringLiteral("'Laptop~01/02/2016~~~|Boots~02/02/2016~Retail~~|Gloves~~~~|'"));
}

TEST_F(NotesTest, TheNotesGridsEditingRules)
{
    add_ngata();
    HookedStudents* w = show_student(QStringLiteral("Ngata"), kNotes);
    ASSERT_TRUE(w);
    ui::FlexGrid* g = w->vsfNotes;
    // A note of a row without a date: only the cell's own editor.
    click_cell(g, 1, 2);
    EXPECT_TRUE(g->isEditing());
    type_cell(g, QStringLiteral("Undated|note"));
    EXPECT_EQ(g->TextMatrix(1, 2), QStringLiteral("Undated/note"));
    EXPECT_EQ(w->bUnsaved, -1);
    // Who is free text; the date is taken as typed.
    click_cell(g, 1, 1);
    type_cell(g, QStringLiteral("Whaea Mere"));
    click_cell(g, 1, 0);
    EXPECT_EQ(g->TextMatrix(1, 0), today());
    type_cell(g, QStringLiteral("last Tuesday"));
    EXPECT_EQ(g->TextMatrix(1, 0), QStringLiteral("last Tuesday"));
    click(w->cmdSave);
    EXPECT_EQ(sqlite3(QStringLiteral("select [Student notes] from Students")),
              QStringLiteral("'last Tuesday~Whaea Mere~Undated/note|'"));
}

// ================================================================ printing

TEST_F(NotesTest, PrintNotesPrintsEveryKeptNote)
{
    add_ngata(QStringLiteral("12/03/2026~JB~Rang about the placement|13/03/2026~~Seen at work, all well|"));
    HookedStudents* w = show_student(QStringLiteral("Ngata"), kNotes);
    ASSERT_TRUE(w);
    w->vsfNotes->setTextMatrix(4, 2, QStringLiteral("No date: not kept"));

    QTemporaryDir capture;
    print::set_print_capture(capture.path());
    click(w->cmdPrintnotes);
    const QStringList files = print::captured_files();
    print::set_print_capture(QString());
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(message_boxes().isEmpty());
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), files[0], QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString& s : {QStringLiteral("Tarnwick College"), QStringLiteral("Date ") + today(),
                             QStringLiteral("Notes relating to Aroha Ngata"), QStringLiteral("Rang about the placement"),
                             QStringLiteral("Seen at work, all well"), QStringLiteral("13/03/2026"),
                             QStringLiteral("Name")})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("not kept")));
    EXPECT_FALSE(w->vsiStudent->currentIndex() == 8) << "nothing shown on the print page";

    // No printer: the user is told.
    if (!print::printer_available()) {
        ui::script::answer(ui::vbOK);
        click(w->cmdPrintnotes);
        ASSERT_EQ(message_boxes().size(), 1);
        EXPECT_TRUE(message_boxes()[0].startsWith(QStringLiteral("The notes were not printed.")))
            << message_boxes()[0].toStdString();
    }
}

}  // namespace
