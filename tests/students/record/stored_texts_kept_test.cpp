// Stored texts the student's boxes show: a text longer than a box lets the
// user type is shown whole and kept by "Save changes" with nothing typed,
// a year is stored trimmed before it is cut, and typing still stops at the
// box's limit.
#include "students/frmCVStudents.h"
#include "students/record_pages_fixture.h"

using namespace basCV;
using namespace students_testing;

namespace {

constexpr int kMedicalContacts = 7;   // the tab of the medical box

class StoredTextsTest : public RecordPagesTest {};

TEST_F(StoredTextsTest, AStoredTextIsShownWholeAndKeptBySaveChanges)
{
    const std::int32_t id = add_ngata();
    const struct Case {
        const char* column;
        QLineEdit* HookedStudents::*box;
        const char* stored;
        const char* kept;   // as the stock sqlite3 tool quotes it
    } cases[] = {
        {"Tetanus date", &HookedStudents::txtTetanus, " 01/02/2026", "' 01/02/2026'"},
        {"Tetanus date", &HookedStudents::txtTetanus, "01/02/2026 booster", "'01/02/2026 booster'"},
        {"Tetanus date", &HookedStudents::txtTetanus, "01/02/2026", "'01/02/2026'"},
        {"Year", &HookedStudents::txtYear, " 12", "'12'"},
        {"Year", &HookedStudents::txtYear, "12 ", "'12'"},
        {"Year", &HookedStudents::txtYear, " 1 ", "'1'"},
        {"Year", &HookedStudents::txtYear, "2013", "'20'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " '" + c.stored + "'");
        sql(QStringLiteral("update [Students] set [%1] = ? where ID = ?").arg(QLatin1String(c.column)),
            {db::Value(QString::fromLatin1(c.stored)), db::Value(id)});
        HookedStudents* w = show_student(QStringLiteral("Ngata"), kMedicalContacts);
        ASSERT_TRUE(w);
        EXPECT_EQ((w->*c.box)->text(), QString::fromLatin1(c.stored));
        click(w->cmdSave);
        const QString query = QStringLiteral("select [%1] from Students where ID = %2").arg(QLatin1String(c.column)).arg(id);
        EXPECT_EQ(sqlite3(query), QString::fromLatin1(c.kept));
        // Shown again and saved again, nothing more changes.
        pick(w, QStringLiteral("Ngata"));
        click(w->cmdSave);
        EXPECT_EQ(sqlite3(query), QString::fromLatin1(c.kept));
        EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(u'\n').toStdString();
        delete frmCVMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The limit is for typing: a box that showed a longer text takes no more
// than its limit for the next student, and no more than the text it shows.
TEST_F(StoredTextsTest, TypingStopsAtTheBoxsLimit)
{
    add_ngata();
    add_student(QStringLiteral("Aperahama"), QStringLiteral("Rua"), {{"Tetanus date", QStringLiteral("01/02/2026 booster")}});
    HookedStudents* w = show_student(QStringLiteral("Aperahama"), kMedicalContacts);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->txtTetanus->text(), QStringLiteral("01/02/2026 booster"));
    focus(w->txtTetanus);
    key(Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("!!!"));
    EXPECT_EQ(w->txtTetanus->text(), QStringLiteral("01/02/2026 booster")) << "no longer than the text shown";
    focus(w->txtAddress5);
    pick(w, QStringLiteral("Ngata"));
    EXPECT_EQ(w->txtTetanus->text(), QStringLiteral("01/02/2019"));
    type_into(w->txtTetanus, QStringLiteral("1 February 2026"));   // over the text, selected as the box is entered
    EXPECT_EQ(w->txtTetanus->text(), QStringLiteral("1 February"));
}

}  // namespace
