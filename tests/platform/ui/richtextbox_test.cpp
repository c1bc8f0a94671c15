// The rich-text box as a user types and pastes into it: Enter begins a
// paragraph formatted like the one it ends (two Enters leave an empty line),
// an empty bullet ends its list, and pasted paragraphs tab like the
// paragraph they are put into.
#include "platform/ui/richtextbox.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextList>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Left tab stops at 1000, 2000 and 3000 twips, divided by 15 into the box's units: about 66.7,
// 133.3 and 200. The same call both sets the stops and checks them, so the fractions compare equal
// without rounding.
QList<QTextOption::Tab> stops()
{
    QList<QTextOption::Tab> out;
    for (int twips = 1000; twips <= 3000; twips += 1000)
        out.append(QTextOption::Tab(twips / 15.0, QTextOption::LeftTab));
    return out;
}

// A box whose first paragraph carries the tab stops, centred and in bold.
void start_with_stops(QTextEdit& box)
{
    // Three formats are set because each governs something else: the block format the paragraph's
    // stops and alignment, the block's character format the still empty paragraph, and the box's
    // current format the text typed next. The cursor is a separate one on the document, so it has
    // to be handed back to the box.
    QTextBlockFormat f;
    f.setTabPositions(stops());
    f.setAlignment(Qt::AlignHCenter);
    QTextCursor c(box.document());
    c.setBlockFormat(f);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.setBlockCharFormat(bold);
    box.setTextCursor(c);
    box.setCurrentCharFormat(bold);
}

// The defaults describe a paragraph as start_with_stops() leaves it, so an expected {"Next"} also
// demands the stops, the centring and no bullet. Only departures from that are spelled out.
struct Para {
    QString text;
    bool stops = true;      // the box's stops, as its first paragraph has them
    bool centred = true;
    bool bullet = false;
    bool operator==(const Para&) const = default;
};
// Lets a failed comparison print readable paragraphs, such as "Item" stops centred bullet.
std::ostream& operator<<(std::ostream& os, const Para& p)
{
    return os << '"' << p.text.toStdString() << '"' << (p.stops ? " stops" : "") << (p.centred ? " centred" : "")
              << (p.bullet ? " bullet" : "");
}

// Walks the document's blocks in order, so an empty paragraph counts as an entry with empty text.
// Stops and alignment must match exactly; a paragraph with only some of the stops reads as having
// none.
std::vector<Para> paragraphs(const QTextEdit& box)
{
    std::vector<Para> out;
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next())
        out.push_back({b.text(), b.blockFormat().tabPositions() == stops(),
                       b.blockFormat().alignment() == Qt::AlignHCenter, b.textList() != nullptr});
    return out;
}

// Key events go straight to the box given, so these two helpers need neither a shown window nor
// the focus.
void type(QWidget* box, const QString& text) { QTest::keyClicks(box, text); }
void key(QWidget* box, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(box, k, m); }

// Each case plays its keys on a fresh box prepared by start_with_stops(), then the whole list of
// paragraphs is compared, so a paragraph too many or too few fails as surely as a lost format.
TEST(RichTextBox, EnterBeginsAParagraphFormattedLikeTheOneItEnds)
{
    struct Case {
        const char* name;
        std::function<void(ui::RichTextBox&)> keys;
        std::vector<Para> expected;
    };
    const std::vector<Case> cases = {
        {"lines typed after Enter",
         [](ui::RichTextBox& b) {
             type(&b, "Name:");
             key(&b, Qt::Key_Tab);
             type(&b, "Date:");
             key(&b, Qt::Key_Return);
             type(&b, "Next");
             key(&b, Qt::Key_Enter);   // the keypad's Enter alike
             type(&b, "Last");
         },
         {{"Name:\tDate:"}, {"Next"}, {"Last"}}},
        {"two Enters leave an empty line",
         [](ui::RichTextBox& b) {
             type(&b, "One");
             key(&b, Qt::Key_Return);
             key(&b, Qt::Key_Return);
             type(&b, "Two");
         },
         {{"One"}, {""}, {"Two"}}},
        {"Enter inside a line divides it",
         [](ui::RichTextBox& b) {
             type(&b, "OneTwo");
             // Three steps left from the end of "OneTwo" put the caret between the two words.
             for (int i = 0; i < 3; ++i)
                 key(&b, Qt::Key_Left);
             key(&b, Qt::Key_Return);
         },
         {{"One"}, {"Two"}}},
        {"Enter over a selection replaces it",
         [](ui::RichTextBox& b) {
             type(&b, "One two");
             // Four steps left with Shift select " two", space included, so "One" is left without
             // a trailing blank.
             for (int i = 0; i < 4; ++i)
                 key(&b, Qt::Key_Left, Qt::ShiftModifier);
             key(&b, Qt::Key_Return);
         },
         {{"One"}, {""}}},
        {"Undo takes one Enter back",
         [](ui::RichTextBox& b) {
             type(&b, "One");
             key(&b, Qt::Key_Return);
             key(&b, Qt::Key_Return);
             // The two Enters made three paragraphs; undoing one of them must leave two, with
             // "One" untouched.
             key(&b, Qt::Key_Z, Qt::ControlModifier);
         },
         {{"One"}, {""}}},
        {"an empty bullet ends the list",
         [](ui::RichTextBox& b) {
             QTextListFormat bullets;
             bullets.setStyle(QTextListFormat::ListDisc);
             // Turns the current paragraph into a list item; its stops and centring are expected
             // to stay.
             b.textCursor().createList(bullets);
             type(&b, "Item");
             key(&b, Qt::Key_Return);
             // The caret is on an empty bullet here, so this Enter takes the paragraph out of the
             // list instead of adding another: two paragraphs result, not three, and "After" keeps
             // the stops and centring but has no bullet.
             key(&b, Qt::Key_Return);
             type(&b, "After");
         },
         {{"Item", true, true, true}, {"After", true, true, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::RichTextBox box;
        start_with_stops(box);
        c.keys(box);
        EXPECT_EQ(paragraphs(box), c.expected);
        // The character format at the caret goes on too.
        EXPECT_EQ(box.currentCharFormat().fontWeight(), QFont::Bold);
    }

    // Read-only: Enter changes nothing.
    ui::RichTextBox shown;
    shown.setPlainText(QStringLiteral("Fixed"));
    shown.setReadOnly(true);
    key(&shown, Qt::Key_Return);
    EXPECT_EQ(shown.document()->blockCount(), 1);
}

TEST(RichTextBox, PastedParagraphsTabLikeTheParagraphTheyArePutInto)
{
    // What another editor copies: its paragraphs with no stops of their own.
    QTextEdit source;
    source.setPlainText(QStringLiteral("Name:\t\t\tDate:\nPhone:\t\tEmail:"));
    source.selectAll();
    source.copy();
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied->hasHtml());
    // Copied out as a string because the cases below replace the clipboard's contents, after which
    // the pointer to the old data must not be used.
    const QString html = copied->html();
    struct Case {
        const char* name;
        std::function<void(QMimeData&)> clip;
        bool landingStops;
        std::vector<Para> expected;
    };
    // "Start " is typed first, so the first pasted paragraph joins it and the others follow as
    // paragraphs of their own. The newline at the end of the plain lines gives a third, empty
    // paragraph, which needs the stops as well.
    const std::vector<Case> cases = {
        {"rich text from another editor", [&](QMimeData& m) { m.setHtml(html); }, true,
         {{"Start Name:\t\t\tDate:"}, {"Phone:\t\tEmail:"}}},
        {"plain lines", [](QMimeData& m) { m.setText(QStringLiteral("A\tB\nC\tD\n")); }, true,
         {{"Start A\tB"}, {"C\tD"}, {""}}},
        {"into a paragraph without stops",
         [](QMimeData& m) { m.setText(QStringLiteral("A\tB\nC\tD")); }, false,
         {{"Start A\tB", false}, {"C\tD", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::RichTextBox box;
        // Without this the paragraph has no stops, and the pasted ones are expected to have none
        // either.
        if (c.landingStops)
            start_with_stops(box);
        type(&box, "Start ");
        // Given no parent, as the clipboard takes ownership in setMimeData().
        auto* m = new QMimeData;
        c.clip(*m);
        QApplication::clipboard()->setMimeData(m);
        // Pastes through the keyboard shortcut, the way a user does, not by calling paste().
        key(&box, Qt::Key_V, Qt::ControlModifier);
        // The tab stops only: each paragraph keeps its own alignment.
        std::vector<Para> got = paragraphs(box);
        // Set to the default that the expected paragraphs carry, which takes alignment out of the
        // comparison.
        for (Para& p : got)
            p.centred = true;
        EXPECT_EQ(got, c.expected);
        // One Undo takes the whole paste back.
        key(&box, Qt::Key_Z, Qt::ControlModifier);
        // "Start " must survive: the typing before the paste is an undo step apart from it.
        EXPECT_EQ(box.toPlainText(), QStringLiteral("Start "));
    }
}

}  // namespace
