// On a real desktop under a window manager, by real clicks and keys: the
// student's dated notes as the file may hold them. A stored note with its
// date and Who but no text (the form the save itself writes for one) stays
// stored, and no save speaks of it; an earlier year's rich-text document,
// shown above the grid, is kept as a note of its own when the first dated
// note takes its place in the file.
#include "platform/richtext/richtext.h"
#include "students/students_desktop_fixture.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

using namespace basCV;

namespace {

class StoredNotesDesktopTest : public students_desktop::StudentsDesktopTest {
protected:
    void SetUp() override
    {
        StudentsDesktopTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(use_window_manager());
        set_today(QDate(2026, 12, 17));
    }
    void TearDown() override
    {
        StudentsDesktopTest::TearDown();
        set_today(QDate());
    }
    void store_notes(const QString& notes)
    {
        auto d = db::Database::open(year_);
        d->execute(QStringLiteral("Update [Students] set [Student notes] = ? where [Family name] = 'Baker'"), {notes});
    }
    QString notes() const
    {
        return testing_support::sqlite3_quoted(
            year_, QStringLiteral("select [Student notes] from Students where [Family name] = 'Baker'"));
    }
    // Baker shown and her Notes page chosen by a click on its tab.
    frmCVStudents* notes_page()
    {
        frmCVStudents* s = baker_shown();
        if (!s)
            return nullptr;
        close_list(s);
        QTabBar* tabs = s->vsiStudent->tabBar();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QLatin1String("Notes")) {
                desktop::click(tabs, tabs->tabRect(i).center());
                if (wait_for([&] { return s->vsiStudent->currentIndex() == i && desktop::on_screen(s->vsfNotes); }))
                    return s;
            }
        ADD_FAILURE() << "the Notes page was not shown";
        return nullptr;
    }
    // A note typed into the Notes cell of an empty row, ended with Enter.
    static bool type_note(frmCVStudents* s, int row, const QString& text)
    {
        const auto cell = s->vsfNotes->target(row, 2);
        if (!cell.widget) {
            ADD_FAILURE() << "no Notes cell in row " << row;
            return false;
        }
        desktop::click(cell.widget, cell.pos);
        if (!wait_for([&] { return s->vsfNotes->isEditing(); })) {
            ADD_FAILURE() << "no editor on the Notes cell";
            return false;
        }
        for (const QChar c : text)
            desktop::key(c == QLatin1Char(' ') ? QStringLiteral("space") : QString(c));
        desktop::key(QStringLiteral("Return"));
        return wait_for([&] { return !s->vsfNotes->isEditing() && s->vsfNotes->TextMatrix(row, 2) == text; });
    }
};

// Saved untouched, then with a second note typed: nothing is said of the
// stored note, and the file keeps it as it stands before the new one.
TEST_F(StoredNotesDesktopTest, AStoredNoteWithoutItsTextStaysStoredAndUntold)
{
    store_notes(QStringLiteral("01/02/2026~rang home~|"));
    frmCVStudents* s = notes_page();
    ASSERT_TRUE(s) << desktop::describe_screen().toStdString();
    EXPECT_EQ(s->vsfNotes->TextMatrix(1, 1), QStringLiteral("rang home"));

    click_save_unasked(s->cmdSave);
    EXPECT_EQ(notes(), QStringLiteral("'01/02/2026~rang home~|'"));

    ASSERT_TRUE(type_note(s, 2, QStringLiteral("second note")));
    click_save_unasked(s->cmdSave);
    EXPECT_EQ(notes(), QStringLiteral("'01/02/2026~rang home~|17/12/2026~~second note|'"));
    EXPECT_EQ(s->vsfNotes->TextMatrix(1, 1), QStringLiteral("rang home"));
    EXPECT_EQ(s->vsfNotes->TextMatrix(2, 0), QStringLiteral("17/12/2026"));
}

// The first dated note saved over an earlier year's document: the document's
// text is the first note, shown as such in the grid, and later saves keep
// it once.
TEST_F(StoredNotesDesktopTest, AnEarlierYearsDocumentIsKeptAsANoteWhenTheFirstNoteIsSaved)
{
    QTextDocument earlier;
    QTextCursor(&earlier).insertText(QStringLiteral("Needs a ride on Fridays"));
    store_notes(richtext::write_rtf(&earlier));
    frmCVStudents* s = notes_page();
    ASSERT_TRUE(s) << desktop::describe_screen().toStdString();
    ASSERT_TRUE(s->txtOldnotes->isVisible());
    EXPECT_EQ(s->txtOldnotes->toPlainText(), QStringLiteral("Needs a ride on Fridays"));

    ASSERT_TRUE(type_note(s, 1, QStringLiteral("rang home")));
    click_save_unasked(s->cmdSave);
    EXPECT_EQ(notes(), QStringLiteral("'Needs a ride on Fridays|17/12/2026~~rang home|'"));
    EXPECT_FALSE(s->txtOldnotes->isVisible());
    EXPECT_EQ(s->vsfNotes->TextMatrix(1, 2), QStringLiteral("Needs a ride on Fridays"));
    EXPECT_EQ(s->vsfNotes->TextMatrix(2, 2), QStringLiteral("rang home"));

    ASSERT_TRUE(type_note(s, 3, QStringLiteral("bus pass")));
    click_save_unasked(s->cmdSave);
    EXPECT_EQ(notes(), QStringLiteral("'Needs a ride on Fridays|17/12/2026~~rang home|17/12/2026~~bus pass|'"));
}

// Loans the file holds in each form another program may have written: one
// without its Item, one of fewer fields, one of more, an Item over two
// lines, a character beyond the basic plane and a last one without its
// "|". An Item typed in the row after them and "Save changes" store it,
// nothing said, each record kept as it stands.
TEST_F(StoredNotesDesktopTest, StoredLoansOfEveryFormAreKeptByASaveBesideThem)
{
    const QString stored = QStringLiteral("~01/02/2026~Retail~~5|pen~01/02/2026|saw~03/02/2026~Retail~~20~extra|"
                                          "line one\r\nline two~~~~|") +
                           QString::fromUtf8("\xF0\x9F\x9A\x9C~~~~|") + QStringLiteral("hammer~04/02/2026");
    {
        auto d = db::Database::open(year_);
        d->execute(QStringLiteral("Update [Students] set [Loaned] = ? where [Family name] = 'Baker'"), {stored});
    }
    frmCVStudents* s = notes_page();
    ASSERT_TRUE(s) << desktop::describe_screen().toStdString();
    ui::FlexGrid* g = s->vsfLoaned;
    EXPECT_EQ(g->TextMatrix(1, 1), QStringLiteral("01/02/2026"));
    EXPECT_EQ(g->TextMatrix(6, 0), QStringLiteral("hammer"));

    ASSERT_TRUE(type_in_cell(g, 7, 0, QStringLiteral("dust")));
    click_save_unasked(s->cmdSave);
    EXPECT_EQ(testing_support::sqlite3_quoted(
                  year_, QStringLiteral("select hex([Loaned]) from Students where [Family name] = 'Baker'"))
                  .toStdString(),
              "'" + (stored + QStringLiteral("|dust~~~~|")).toUtf8().toHex().toUpper().toStdString() + "'");
}

// Notes the file holds in each form another program may have written: one
// without its text, one of fewer fields, one with another separator, a note
// over two lines, a character beyond the basic plane, an empty record and a
// last one without its "|". A note typed in the row after them and "Save
// changes" store it, nothing said, each record kept as it stands.
TEST_F(StoredNotesDesktopTest, StoredNotesOfEveryFormAreKeptByASaveBesideThem)
{
    const QString stored = QStringLiteral("01/02/2026~rang home~|02/02/2026~no Who|03/02/2026;Kim;seen|"
                                          "04/02/2026~Kim~line one\r\nline two|") +
                           QString::fromUtf8("05/02/2026~~\xF0\x9F\x9A\x9C tractor||") +
                           QStringLiteral("06/02/2026~Ana~last");
    store_notes(stored);
    frmCVStudents* s = notes_page();
    ASSERT_TRUE(s) << desktop::describe_screen().toStdString();
    EXPECT_EQ(s->vsfNotes->TextMatrix(7, 2), QStringLiteral("last"));

    ASSERT_TRUE(type_note(s, 8, QStringLiteral("dust")));
    click_save_unasked(s->cmdSave);
    EXPECT_EQ(testing_support::sqlite3_quoted(
                  year_, QStringLiteral("select hex([Student notes]) from Students where [Family name] = 'Baker'"))
                  .toStdString(),
              "'" + (stored + QStringLiteral("|17/12/2026~~dust|")).toUtf8().toHex().toUpper().toStdString() + "'");
}

}  // namespace
