/*
 * Replaces two of QTextEdit's editing steps, the paragraph break and the insertion of pasted or
 * dropped content, so that paragraph formatting carries over. Each works through a cursor edit
 * block, which makes its changes a single step of Undo. Other keys, and a read-only box, go to the
 * base class.
 */
#include "platform/ui/richtextbox.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

namespace ui {

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent) {}

void RichTextBox::keyPressEvent(QKeyEvent* event)
{
    if (!isReadOnly() && event->matches(QKeySequence::InsertParagraphSeparator)) {
        new_paragraph();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void RichTextBox::new_paragraph()
{
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    // The selection goes first, so that the test for an empty bullet sees the paragraph as it is
    // left: a bullet whose whole text was selected counts as empty.
    cursor.removeSelectedText();
    QTextList* list = cursor.currentList();
    if (list && cursor.block().text().isEmpty()) {
        // An empty bullet: the list ends here, the paragraph back at its own
        // indent.
        const int indent = cursor.blockFormat().indent();
        // Leaving the list can add the list's indent to the paragraph's own, so the indent was
        // read beforehand and is set back below.
        list->remove(cursor.block());
        QTextBlockFormat plain = cursor.blockFormat();
        plain.setIndent(indent);
        cursor.setBlockFormat(plain);
    } else {
        // The editor's own Enter resets an empty paragraph's formatting
        // instead of adding one; here every Enter adds one, formatted alike.
        cursor.insertBlock(cursor.blockFormat(), cursor.charFormat());
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

void RichTextBox::insertFromMimeData(const QMimeData* source)
{
    const QTextCursor before = textCursor();
    // Read before the insertion, which replaces the selection and moves the caret.
    const QList<QTextOption::Tab> stops = before.blockFormat().tabPositions();
    const int start = before.selectionStart();
    QTextEdit::insertFromMimeData(source);
    if (stops.isEmpty())
        return;
    const int end = textCursor().position();
    QTextCursor cursor(document());
    // Joins the tab stop changes to the insertion just made, so that one Undo takes back both.
    cursor.joinPreviousEditBlock();
    for (QTextBlock b = document()->findBlock(start); b.isValid() && b.position() <= end; b = b.next()) {
        if (!b.blockFormat().tabPositions().isEmpty())
            continue;
        // This format holds tab stops alone, so merging it leaves the paragraph's alignment,
        // indent and other properties as they arrived.
        QTextBlockFormat f;
        f.setTabPositions(stops);
        cursor.setPosition(b.position());
        cursor.mergeBlockFormat(f);
    }
    cursor.endEditBlock();
}

}  // namespace ui
