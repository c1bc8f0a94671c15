// Stored values and the controls that show them: a column is kept while the
// user leaves what shows it as it was shown, whatever kind of control that
// is, and a kept column is left out of the row a writer stores, so that the
// file keeps the value as it was stored (read back with the sqlite3 tool).
#include "platform/ui/shown.h"

#include "platform/db/db.h"
#include "platform/ui/grid.h"
#include "support/sqlite3_tool.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// A window with one control of each kind for the tests to fill and change. The members are public
// because the functions in the tests' tables reach them through a ShownTest&, which protected
// access would not allow from a test's derived class.
class ShownTest : public ::testing::Test {
public:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        auto* l = new QVBoxLayout(window.get());
        // The controls are made without a parent and assigned to their members inside the list;
        // adding them to the window's layout gives them to the window, which deletes them.
        for (QWidget* w : std::initializer_list<QWidget*>{box = new QLineEdit, choice = new QComboBox, tick = new QCheckBox,
                                                          male = new QRadioButton, female = new QRadioButton,
                                                          plain = new QPlainTextEdit, rich = new QTextEdit,
                                                          grid = new ui::FlexGrid, label = new QLabel})
            l->addWidget(w);
        // Editable, so that it can show a stored value that is not among its items, such as
        // "Mon/".
        choice->setEditable(true);
        choice->addItems({QStringLiteral("Monday"), QStringLiteral("Mon/Tue")});
        group = new QButtonGroup(window.get());
        group->addButton(male, 0);
        group->addButton(female, 1);
        grid->setCols(2);
        grid->setRows(3);
        grid->setEditable(true);
        window->show();
        QApplication::setActiveWindow(window.get());
        // Keyboard focus needs an active window. If it never becomes active, this fails in SetUp
        // and the test's body does not run.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Types at the caret of whatever holds the focus once the control has been given it, which
    // need not be the control itself. The window must be active, or there is no focus widget to
    // send the keys to. Events are run before the keys so that the focus settles, and after them
    // so that queued work is done.
    static void type(QWidget* w, const QString& text)
    {
        w->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        QTest::keyClicks(QApplication::focusWidget(), text);
        QApplication::processEvents();
    }

    // Owns the controls and the button group; the plain pointers below are good only as long as it
    // lives.
    std::unique_ptr<QWidget> window;
    QLineEdit* box = nullptr;
    QComboBox* choice = nullptr;
    QCheckBox* tick = nullptr;
    QRadioButton* male = nullptr;
    QRadioButton* female = nullptr;
    QButtonGroup* group = nullptr;
    QPlainTextEdit* plain = nullptr;
    QTextEdit* rich = nullptr;
    ui::FlexGrid* grid = nullptr;
    QLabel* label = nullptr;
};

// Each kind of control: shown, left alone, changed by the user, changed back.
TEST_F(ShownTest, AColumnIsKeptUntilTheUserChangesWhatShowsIt)
{
    // The steps of one case run in order on the same control: show, change, back. The last must
    // restore exactly what the first showed, for instance "Y12" to "Y123" and to "Y12" again, or a
    // grid row added and then removed.
    const struct Case {
        const char* what;
        std::function<QObject*(ShownTest&)> show;    // shows the stored value, gives the control
        std::function<void(ShownTest&)> change;      // as the user changes it
        std::function<void(ShownTest&)> back;        // as the user puts it back
    } cases[] = {
        {"a box", [](ShownTest& t) { t.box->setText(QStringLiteral("Y12")); return t.box; },
         [](ShownTest& t) {
             // Moves the caret to the end without selecting, so that "3" is appended and one
             // Backspace removes it.
             t.box->end(false);
             type(t.box, QStringLiteral("3"));
         },
         [](ShownTest& t) { QTest::keyClick(t.box, Qt::Key_Backspace); }},
        {"a choice box", [](ShownTest& t) { t.choice->setEditText(QStringLiteral("Mon/")); return t.choice; },
         [](ShownTest& t) { t.choice->setCurrentIndex(1); },
         [](ShownTest& t) { t.choice->setEditText(QStringLiteral("Mon/")); }},
        {"a tick", [](ShownTest& t) { t.tick->setChecked(true); return t.tick; },
         [](ShownTest& t) { QTest::mouseClick(t.tick, Qt::LeftButton, {}, QPoint(4, t.tick->height() / 2)); },
         [](ShownTest& t) { QTest::mouseClick(t.tick, Qt::LeftButton, {}, QPoint(4, t.tick->height() / 2)); }},
        {"options, neither chosen",
         [](ShownTest& t) {
             // An exclusive group does not let its chosen button be unchecked, so exclusiveness is
             // lifted while both are cleared and then put back.
             t.group->setExclusive(false);
             t.male->setChecked(false);
             t.female->setChecked(false);
             t.group->setExclusive(true);
             // The group stands for both options, which is why a case gives a QObject and not a
             // QWidget.
             return t.group;
         },
         [](ShownTest& t) { QTest::mouseClick(t.male, Qt::LeftButton, {}, QPoint(4, t.male->height() / 2)); },
         [](ShownTest& t) {
             // A click cannot clear an option in an exclusive group, so the return to neither
             // chosen is made in code.
             t.group->setExclusive(false);
             t.male->setChecked(false);
             t.group->setExclusive(true);
         }},
        {"a text box", [](ShownTest& t) { t.plain->setPlainText(QStringLiteral("Two\nlines")); return t.plain; },
         [](ShownTest& t) { type(t.plain, QStringLiteral("x")); },
         [](ShownTest& t) { QTest::keyClick(t.plain, Qt::Key_Backspace); }},
        {"a rich text box", [](ShownTest& t) { t.rich->setPlainText(QStringLiteral("Asthma")); return t.rich; },
         [](ShownTest& t) { type(t.rich, QStringLiteral("x")); },
         [](ShownTest& t) { QTest::keyClick(t.rich, Qt::Key_Backspace); }},
        {"a grid", [](ShownTest& t) { t.grid->setTextMatrix(1, 1, QStringLiteral("45")); return t.grid; },
         [](ShownTest& t) { t.grid->AddItem(QStringLiteral("Boots")); },
         [](ShownTest& t) { t.grid->RemoveItem(t.grid->Rows() - 1); }},
        {"a label", [](ShownTest& t) { t.label->setText(QStringLiteral("12345")); return t.label; },
         [](ShownTest& t) { t.label->setText(QStringLiteral("54321")); },
         [](ShownTest& t) { t.label->setText(QStringLiteral("12345")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::ShownValues shown;
        EXPECT_TRUE(shown.changed(4)) << "a column not shown is the controls' to write";
        QObject* control = c.show(*this);
        // The stored value differs on purpose from what the control displays, so the checks below
        // prove that kept() gives back the stored value and not the control's text. The control
        // must already show its value when this is called.
        shown.shown(4, db::Value(QStringLiteral("stored")), {control});
        // Events left over from filling the control must not count as a change by the user.
        QApplication::processEvents();
        EXPECT_FALSE(shown.changed(4));
        ASSERT_TRUE(shown.kept(4));
        EXPECT_EQ(shown.kept(4)->text(), QStringLiteral("stored"));
        EXPECT_EQ(shown.kept_columns(), std::vector<int>{4});
        c.change(*this);
        EXPECT_TRUE(shown.changed(4));
        EXPECT_FALSE(shown.kept(4));
        EXPECT_TRUE(shown.kept_columns().empty());
        c.back(*this);
        // Being changed is a comparison with what was shown, not a flag that stays set after the
        // first edit.
        EXPECT_FALSE(shown.changed(4)) << "what it showed is what it stores";
        // After clear() the column counts as not shown, so it is again the controls' to write.
        shown.clear();
        EXPECT_TRUE(shown.changed(4));
    }
}

// A value the window holds itself, and a control gone.
TEST_F(ShownTest, AHeldValueAndAControlGone)
{
    ui::ShownValues shown;
    QString held = QStringLiteral("000000000000");
    // Instead of a control, a function gives the present value. It reads the string by reference,
    // so the edit below is seen without another call to shown().
    shown.shown(37, db::Value(), [&] { return QVariant(held); });
    EXPECT_FALSE(shown.changed(37));
    // Two kinds of nothing are told apart: kept() finds a value here and that value is NULL, while
    // for a changed column it finds none.
    EXPECT_TRUE(shown.kept(37)->isNull()) << "a NULL is kept as NULL";
    held[0] = QLatin1Char('1');
    EXPECT_TRUE(shown.changed(37));

    auto* gone = new QLineEdit(window.get());
    shown.shown(2, db::Value(QStringLiteral("x")), {gone});
    // Deleted while still registered for column 2; the call below must cope with the control being
    // gone and answer changed.
    delete gone;
    EXPECT_TRUE(shown.changed(2)) << "a control gone can no longer tell it was left alone";
}

// A row written through set(): the kept columns are not written, so the
// file keeps them as another program stored them (longer than the writer's
// cut, a Yes/No as a word, NULL); a changed one is written as the writer
// forms it;
// after saved(), the next save compares with what was written.
TEST_F(ShownTest, AKeptColumnIsLeftOutOfTheRowWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("cv2026.mdb"));
    db::Database::create(file);
    {
        // The handle lives only in this block, so it is let go before the sqlite3 tool writes to
        // the file.
        auto d = db::Database::open(file);
        d->createTable(QStringLiteral("Students"),
                       {db::Column::of(QStringLiteral("ID"), db::Type::AutoNumber),
                        db::Column::text(QStringLiteral("Year"), 10), db::Column::text(QStringLiteral("Email"), 50),
                        db::Column::of(QStringLiteral("Tetanus"), db::Type::YesNo)});
    }
    // Inserted with the tool so that the file holds the word 'Yes' in a Yes/No column and a real
    // NULL, as the check of the stored row confirms.
    const auto run = testing_support::sqlite3_run(
        file, "insert into Students (Year, Email, Tetanus) values ('Y12', NULL, 'Yes');\n");
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    const QString query = QStringLiteral("select Year, Email, Tetanus from Students");
    const QString stored = testing_support::sqlite3_quoted(file, query);
    ASSERT_EQ(stored, QStringLiteral("'Y12',NULL,'Yes'"));

    auto d = db::Database::open(file);
    // Fields are numbered in the order of the table's columns from 0, the ID: 1 is Year, 2 Email,
    // 3 Tetanus. The same numbers name the columns to the shown values.
    auto rs = d->openRecordset(QStringLiteral("Select * from Students"));
    ui::ShownValues shown;
    // For each column the control is filled first and shown() called after, since what the control
    // holds at that moment is what later changes are measured against.
    box->setText(rs->field(1).text());
    shown.shown(1, rs->field(1), {box});
    choice->setEditText(rs->field(2).text());
    shown.shown(2, rs->field(2), {choice});
    tick->setChecked(rs->field(3).yes());
    shown.shown(3, rs->field(3), {tick});
    // Each of the three values would alter an untouched row if it were written: "Y12" would be cut
    // to "Y1", the NULL would become a string and 'Yes' a plain true or false. saved() comes after
    // update(), once the row has been stored.
    const auto save = [&] {
        auto row = d->openRecordset(QStringLiteral("Select * from Students"));
        row->edit();
        shown.set(*row, 1, box->text().trimmed().left(2));
        shown.set(*row, 2, choice->currentText());
        shown.set(*row, 3, tick->isChecked());
        row->update();
        shown.saved();
    };
    // Nothing has been touched yet, so the row must read back exactly as the tool stored it.
    save();
    EXPECT_EQ(testing_support::sqlite3_quoted(file, query), stored);

    box->setFocus(Qt::OtherFocusReason);
    // With the old text selected, the typing replaces it. The box then holds " 13", which the
    // writer trims and cuts to "13".
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral(" 13"));
    save();
    EXPECT_EQ(testing_support::sqlite3_quoted(file, query), QStringLiteral("'13',NULL,'Yes'"));
    // Saving again with no edit between must leave the row alone, even though the box still shows
    // " 13" with its leading blank and the file holds '13'.
    save();
    EXPECT_EQ(testing_support::sqlite3_quoted(file, query), QStringLiteral("'13',NULL,'Yes'"));
}

}  // namespace
