// A box's length limit counts characters as the year file does: typing or an
// emoji typed whole stops at the limit in characters, a paste is cut to the
// room left, never halving a character, and a text the program shows stays
// whole.
#include "platform/ui/length_limit.h"
#include "platform/ui/ui.h"
#include "support/qt_print.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Checks the limit that ui::limit_length puts on a QLineEdit or an editable QComboBox, by sending
// key events and clipboard pastes and comparing the text left. The first two tests run tables of
// cases, with a fresh box for each: the program shows a text, an edit follows, and the result is
// checked along with the edits signalled or the message told. The last two take one box through
// several steps, so a step starts from the text the one before it left. The emoji below is one
// character but two UTF-16 units in a QString, which tells the two ways of counting apart.
const QString kSmile = QString::fromUtf8("\U0001F600");

// A key typed as a keyboard types it: one event carrying the whole character.
void type_text(QWidget* box, const QString& characters)
{
    // Key_unknown names no key, so the text alone decides what goes in. The box receives it as one
    // insertion, however many characters it holds.
    QTest::sendKeyEvent(QTest::Press, box, Qt::Key_unknown, characters, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, box, Qt::Key_unknown, characters, Qt::NoModifier);
}

// Goes through the clipboard and the paste shortcut, so the box takes the text as a user's paste,
// at the cursor or over the selection. The clipboard's former content is lost.
void paste(QLineEdit* box, const QString& text)
{
    QApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// The most an edit may leave is the limit or, where the program showed a longer text, the length
// of that text: seven characters for "abcdef" and an emoji, though the limit is five.
TEST(LengthLimit, TypingStopsAtTheLimitInCharacters)
{
    struct Case {
        const char* what;
        QString shown;                               // put there by the program
        std::function<void(QLineEdit*)> typing;
        QString left;
        int edits;                                   // the edits the box told of
    };
    // Makes a case's action out of a list of keys. They are copied into a QStringList that the
    // returned lambda owns, because the initializer list's array is gone by the time the case
    // runs.
    const auto typed = [](std::initializer_list<QString> keys) {
        return [keys = QStringList(keys)](QLineEdit* box) {
            for (const QString& k : keys)
                type_text(box, k);
        };
    };
    const Case cases[] = {
        {"an emoji typed as the last character", QString(), typed({QStringLiteral("abcd"), kSmile}),
         QStringLiteral("abcd") + kSmile, 2},
        {"a key typed beyond the limit", QString(), typed({QStringLiteral("abcd"), kSmile, QStringLiteral("x")}),
         QStringLiteral("abcd") + kSmile, 2},
        {"an emoji typed with one place left for a unit", QStringLiteral("abcde"), typed({kSmile}),
         QStringLiteral("abcde"), 0},
        {"a shown text longer than the limit, typed at", QStringLiteral("abcdef") + kSmile,
         typed({QStringLiteral("x")}), QStringLiteral("abcdef") + kSmile, 0},
        {"a shown long text shortened and typed back to its length", QStringLiteral("abcdef") + kSmile,
         [](QLineEdit* box) {
             // Backspace takes the emoji whole and leaves six characters. The y brings the text
             // back to seven, and the z would make eight and is refused, so two edits are
             // signalled for three keys.
             QTest::keyClick(box, Qt::Key_Backspace);
             type_text(box, QStringLiteral("y"));
             type_text(box, QStringLiteral("z"));
         },
         QStringLiteral("abcdefy"), 2},
        {"a paste too long, cut to the room left", QStringLiteral("ab"),
         [](QLineEdit* box) { paste(box, QStringLiteral("cd") + kSmile + QStringLiteral("e")); },
         QStringLiteral("abcd") + kSmile, 1},
        {"a paste too long before a text, cut never halving a character", QStringLiteral("ab"),
         [](QLineEdit* box) {
             // With the cursor at the start the room is still 5 - 2 = 3 characters, since the text
             // after the cursor counts too. The c and both emoji go in, five units in all, and the
             // d is dropped.
             box->home(false);
             paste(box, QStringLiteral("c") + kSmile + kSmile + QStringLiteral("d"));
         },
         QStringLiteral("c") + kSmile + kSmile + QStringLiteral("ab"), 1},
        {"a paste that fits", QStringLiteral("ab"), [](QLineEdit* box) { paste(box, QStringLiteral("c") + kSmile + kSmile); },
         QStringLiteral("abc") + kSmile + kSmile, 1},
    };
    for (const Case& c : cases) {
        QLineEdit box;
        ui::limit_length(&box, 5);
        box.setText(c.shown);
        EXPECT_EQ(box.text(), c.shown) << c.what << ": a text the program shows is shown whole";
        int edits = 0;
        // textEdited is emitted for the user's edits and not for setText, so the count covers the
        // case's action alone.
        QObject::connect(&box, &QLineEdit::textEdited, [&edits] { ++edits; });
        box.setFocus();
        box.end(false);
        c.typing(&box);
        EXPECT_EQ(box.text(), c.left) << c.what;
        EXPECT_EQ(edits, c.edits) << c.what << ": a refused edit tells of no change";
        EXPECT_EQ(ui::length_limit(&box), 5);
        // maxLength counts UTF-16 units, and 32767 is QLineEdit's default. A limit of five set
        // there would refuse "abcd" with an emoji, which is six units.
        EXPECT_EQ(box.maxLength(), 32767) << "Qt's limit in units is left open";
    }
}

// A paste or a drop the box cannot take whole is told, with the limit and
// what was left out, once the edit is through; a key typed at the limit,
// whose refusal the user sees, and a paste that fits are not.
TEST(LengthLimit, APasteCutOrRefusedIsToldAndAKeyIsNot)
{
    struct Case {
        const char* what;
        QString shown;
        std::function<void(QLineEdit*)> typing;
        QString left;
        QString told;   // the message, "" for none
    };
    const Case cases[] = {
        {"a paste too long", QStringLiteral("ab"), [](QLineEdit* box) { paste(box, QStringLiteral("cdefgh") + kSmile); },
         QStringLiteral("abcde"),
         QStringLiteral("This box holds no more than 5 characters: the text pasted was cut to fit, and its last 4 "
                        "characters were left out.")},
        {"a paste over a selection, too long", QStringLiteral("abcd"),
         [](QLineEdit* box) {
             // The selected "bc" will be replaced, so its places count as room: 5 - 4 + 2 = 3.
             // "xyz" goes in and only the w is left out, which also tries the singular wording of
             // the message.
             box->setSelection(1, 2);
             paste(box, QStringLiteral("xyzw"));
         },
         QStringLiteral("axyzd"),
         QStringLiteral("This box holds no more than 5 characters: the text pasted was cut to fit, and its last "
                        "character was left out.")},
        {"a paste into a full box", QStringLiteral("abcde"), [](QLineEdit* box) { paste(box, QStringLiteral("xy")); },
         QStringLiteral("abcde"),
         QStringLiteral("This box is full (it holds no more than 5 characters): the 2 characters pasted were not "
                        "added.")},
        {"a key typed at the limit", QStringLiteral("abcde"), [](QLineEdit* box) { type_text(box, QStringLiteral("x")); },
         QStringLiteral("abcde"), QString()},
        {"an emoji typed at the limit", QStringLiteral("abcd"),
         [](QLineEdit* box) {
             // The x takes the fifth place, so the emoji meets a full box. Being typed and not
             // pasted, it is refused without a message.
             type_text(box, QStringLiteral("x"));
             type_text(box, kSmile);
         },
         QStringLiteral("abcdx"), QString()},
        {"a paste that fits exactly", QStringLiteral("ab"), [](QLineEdit* box) { paste(box, QStringLiteral("c") + kSmile + QStringLiteral("d")); },
         QStringLiteral("abc") + kSmile + QStringLiteral("d"), QString()},
    };
    ui::script::begin([](const QString& why) { ADD_FAILURE() << why.toStdString(); });
    for (const Case& c : cases) {
        ui::script::clear_shown();
        // An answer is queued only where a message is expected, and what the script reports
        // through the handler above becomes a test failure.
        if (!c.told.isEmpty())
            ui::script::answer(ui::vbOK);
        QLineEdit box;
        ui::limit_length(&box, 5);
        box.setText(c.shown);
        box.setFocus();
        box.end(false);
        c.typing(&box);
        EXPECT_TRUE(ui::script::messages().isEmpty()) << c.what << ": nothing is told inside the edit";
        // The message waits for the event loop, so it comes up here, after the edit has returned.
        // Checking the messages before this call would find none even for a paste that was cut.
        QApplication::processEvents();
        EXPECT_EQ(box.text(), c.left) << c.what;
        EXPECT_EQ(ui::script::messages(), c.told.isEmpty() ? QStringList() : QStringList{c.told}) << c.what;
    }
    // A combo box that takes typing tells alike.
    ui::script::clear_shown();
    ui::script::answer(ui::vbOK);
    QComboBox combo;
    combo.setEditable(true);
    ui::limit_length(&combo, 4);
    // Ten characters meet a limit of four: "Te P" goes in and six are left out, the ū counting as
    // one.
    paste(combo.lineEdit(), QStringLiteral("Te Pūkenga"));
    QApplication::processEvents();
    EXPECT_EQ(combo.currentText(), QStringLiteral("Te P"));
    EXPECT_EQ(ui::script::messages(),
              QStringList{QStringLiteral("This box holds no more than 4 characters: the text pasted was cut to fit, and "
                                         "its last 6 characters were left out.")});
    ui::script::end();
}

TEST(LengthLimit, TheBoxsOwnValidatorStillChecksAndALaterTextResetsTheRoom)
{
    // Digits only, its own rule, and four of them.
    QLineEdit box;
    box.setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), &box));
    ui::limit_length(&box, 4);
    // The three characters come as one insertion, so the letter costs the digits beside it too and
    // the box stays empty.
    type_text(&box, QStringLiteral("1a2"));
    EXPECT_EQ(box.text(), QString()) << "the box's own rule refuses a letter";
    type_text(&box, QStringLiteral("12345"));
    EXPECT_EQ(box.text(), QStringLiteral("1234"));
    type_text(&box, QStringLiteral("5"));
    EXPECT_EQ(box.text(), QStringLiteral("1234"));

    // Shown long, then short: the room is the limit again.
    box.setText(QStringLiteral("1234567"));
    // The seven digits shown before raised the most the box may hold to seven. This short text
    // must bring it back to four, so that only "234" of the "2345" typed next goes in.
    box.setText(QStringLiteral("1"));
    box.end(false);
    type_text(&box, QStringLiteral("2345"));
    EXPECT_EQ(box.text(), QStringLiteral("1234"));
    // A limit given again to a box holding a longer text keeps that text whole.
    ui::limit_length(&box, 2);
    EXPECT_EQ(box.text(), QStringLiteral("1234"));
    // The limit is now two, but the four digits held set the most allowed. Backspace leaves "123",
    // the 9 fills the fourth place again and the 8 is refused.
    QTest::keyClick(&box, Qt::Key_Backspace);
    type_text(&box, QStringLiteral("9"));
    type_text(&box, QStringLiteral("8"));
    EXPECT_EQ(box.text(), QStringLiteral("1239"));
}

TEST(LengthLimit, AComboBoxsTextIsLimitedAlike)
{
    QComboBox combo;
    combo.setEditable(true);
    combo.addItem(QStringLiteral("Provider with a long name") + kSmile);
    ui::limit_length(&combo, 10);
    combo.setCurrentIndex(0);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Provider with a long name") + kSmile) << "an entry is shown whole";
    // Emptying the text ends the allowance the long entry gave, so the limit is ten again. "Te
    // Pūkenga" fills it exactly and the emoji after it is refused.
    combo.setEditText(QString());
    type_text(combo.lineEdit(), QStringLiteral("Te Pūkenga"));
    type_text(combo.lineEdit(), kSmile);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Te Pūkenga"));
    combo.setEditText(QStringLiteral("Te Kura"));
    combo.lineEdit()->end(false);
    // Both characters come in one event and both fit: seven and two make nine of the ten allowed.
    type_text(combo.lineEdit(), QStringLiteral("!") + kSmile);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Te Kura!") + kSmile);
}

}  // namespace
