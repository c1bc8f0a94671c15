// Stored values the student's boxes, options, ticks and grids show: each is
// kept by "Save changes" with nothing typed, whatever form the save gives
// what the user types; a gender neither male nor female shows neither
// option; typing still stops at the box's limit and is stored in the save's
// forms.
#include "students/frmCVStudents.h"
#include "students/record_pages_fixture.h"

using namespace basCV;
using namespace students_testing;

namespace {

constexpr int kMedicalContacts = 7;   // the tab of the medical box
constexpr int kNotesLoans = 6;       // the tab of the notes and loans

class StoredTextsTest : public RecordPagesTest {};

// A value as the stock sqlite3 tool quotes it.
QString quoted(const QString& value)
{
    QString q = value;
    return QLatin1Char('\'') + q.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Each value is stored by another program or an older copy, the student
// shown as a user shows her, and "Save changes" pressed with nothing typed:
// the file holds the value as it was, however the box shows it and however
// the save forms what is typed (a cut, a trim, a gender's word, a Yes/No's
// letter, two decimals, CR LF).
TEST_F(StoredTextsTest, AValueNobodyChangedIsKeptBySaveChanges)
{
    const std::int64_t id = add_ngata();
    const struct Case {
        const char* column;
        QString stored;
        int tab;
    } cases[] = {
        {"Tetanus date", QStringLiteral(" 01/02/2026"), kMedicalContacts},
        {"Tetanus date", QStringLiteral("01/02/2026 booster"), kMedicalContacts},
        {"Year", QStringLiteral(" 12"), kMedicalContacts},
        {"Year", QStringLiteral("12 "), kMedicalContacts},
        {"Year", QStringLiteral("Y12"), kMedicalContacts},
        {"Year", QStringLiteral("2013"), kMedicalContacts},
        {"Postcode", QStringLiteral("3110 NZ"), kMedicalContacts},
        {"Address1", QStringLiteral(" 12 Long Road "), kMedicalContacts},
        {"VPathway", QStringLiteral("y"), kMedicalContacts},
        {"Gender", QStringLiteral("X"), kMedicalContacts},
        {"Gender", QStringLiteral("Other"), kMedicalContacts},
        {"Gender", QStringLiteral("f"), kMedicalContacts},
        {"Gender", QStringLiteral("MALE"), kMedicalContacts},
        {"Gender", QString(), kMedicalContacts},
        {"Ethnicity", QStringLiteral("European"), kMedicalContacts},
        {"Medical conditions", QStringLiteral("Asthma\nHay fever"), kMedicalContacts},
        {"Medications", QStringLiteral("Ventolin\r\nZyrtec"), kMedicalContacts},
        {"Other information", QStringLiteral("Glasses\nNo peanuts"), kMedicalContacts},
        {"Loaned", QStringLiteral("Boots~01/02/2016~~~45|"), kNotesLoans},
        {"Loaned", QStringLiteral("Laptop~01/02/2016~~~$120|Tablet~02/02/2016~~~1,200|"), kNotesLoans},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " '" + c.stored.toStdString() + "'");
        sql(QStringLiteral("update [Students] set [%1] = ? where ID = ?").arg(QLatin1String(c.column)),
            {db::Value(c.stored), db::Value(id)});
        const QString query = QStringLiteral("select [%1] from Students where ID = %2").arg(QLatin1String(c.column)).arg(id);
        const QString before = sqlite3(query);
        ASSERT_EQ(before, quoted(c.stored));
        HookedStudents* w = show_student(QStringLiteral("Ngata"), c.tab);
        ASSERT_TRUE(w);
        click(w->cmdSave);
        EXPECT_EQ(sqlite3(query), before);
        // Shown again and saved again, nothing more changes.
        pick(w, QStringLiteral("Ngata"));
        w->show_tab(c.tab);
        click(w->cmdSave);
        EXPECT_EQ(sqlite3(query), before);
        EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(u'\n').toStdString();
        delete frmCVMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A stored gender that is neither male nor female shows neither option, is
// kept while the user chooses none, and is the option's word once she
// chooses one; a male or female stored in other letters shows its option.
TEST_F(StoredTextsTest, AGenderNeitherMaleNorFemaleShowsNeitherOptionUntilOneIsChosen)
{
    const std::int64_t id = add_ngata();
    const QString query = QStringLiteral("select [Gender] from Students where ID = %1").arg(id);
    const struct {
        const char* stored;
        bool male, female;
    } shown[] = {{"X", false, false}, {"Other", false, false}, {"", false, false},
                 {"f", false, true},  {"MALE", true, false},   {"Male", true, false}};
    for (const auto& g : shown) {
        SCOPED_TRACE(g.stored);
        sql(QStringLiteral("update [Students] set [Gender] = ? where ID = ?"), {QString::fromLatin1(g.stored), id});
        HookedStudents* w = show_student(QStringLiteral("Ngata"), kMedicalContacts);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->optGender[0]->isChecked(), g.male);
        EXPECT_EQ(w->optGender[1]->isChecked(), g.female);
        delete frmCVMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    sql(QStringLiteral("update [Students] set [Gender] = 'X' where ID = ?"), {id});
    HookedStudents* w = show_student(QStringLiteral("Ngata"), kMedicalContacts);
    ASSERT_TRUE(w);
    click(w->optGender[0]);
    click(w->cmdSave);
    EXPECT_EQ(sqlite3(query), QStringLiteral("'Male'"));
}

// What the user types or ticks is still written in the save's forms: a
// year cut to two characters, a Vocational Pathways tick as "Y" or "N".
TEST_F(StoredTextsTest, ATypedValueIsStillStoredInTheSavesForm)
{
    const std::int64_t id = add_ngata();
    sql(QStringLiteral("update [Students] set [VPathway] = 'y', [Year] = 'Y12' where ID = ?"), {id});
    HookedStudents* w = show_student(QStringLiteral("Ngata"), kMedicalContacts);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->chkVP->isChecked()) << "a stored 'y' is Yes";
    click(w->chkVP);
    focus(w->txtYear);
    w->txtYear->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" 13"));
    click(w->cmdSave);
    EXPECT_EQ(sqlite3(QStringLiteral("select [VPathway], [Year] from Students where ID = %1").arg(id)),
              QStringLiteral("'N','13'"));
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

// A gender shown with neither option (another letter, empty, none at all),
// on a student chosen after one shown as male: a save that changes another
// box, and the next, write the gender back as stored, NULL as NULL.
TEST_F(StoredTextsTest, AGenderShownWithNeitherOptionIsKeptWhenAnotherBoxIsSaved)
{
    const std::int64_t id = add_ngata();
    add_student(QStringLiteral("Aperahama"), QStringLiteral("Rua"), {{"Gender", QStringLiteral("Male")}});
    const QString query = QStringLiteral("select quote([Gender]) from Students where ID = %1").arg(id);
    for (const db::Value& g : {db::Value("X"), db::Value(""), db::Value()}) {
        SCOPED_TRACE(g.isNull() ? "NULL" : g.text().toStdString());
        sql(QStringLiteral("update [Students] set [Gender] = ? where ID = ?"), {g, id});
        const QString before = sqlite3(query);
        HookedStudents* w = show_student(QStringLiteral("Aperahama"), kMedicalContacts);
        ASSERT_TRUE(w);
        pick(w, QStringLiteral("Ngata"));
        ASSERT_FALSE(w->optGender[0]->isChecked() || w->optGender[1]->isChecked());
        for (const QString year : {QStringLiteral("13"), QStringLiteral("12")}) {
            focus(w->txtYear);
            w->txtYear->selectAll();
            QTest::keyClicks(QApplication::focusWidget(), year);
            click(w->cmdSave);
            EXPECT_EQ(sqlite3(QStringLiteral("select [Year] from Students where ID = %1").arg(id)), "'" + year + "'");
            EXPECT_EQ(sqlite3(query), before);
        }
        delete frmCVMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
