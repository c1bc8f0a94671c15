// The rich-text box the program's documents are written in: a text editor
// that keeps a paragraph's formatting where a word processor keeps it.
//
//   Enter     always begins a new paragraph below (two Enters leave an empty
//             line) with the formatting of the paragraph it ends: alignment,
//             indent, tab stops and the character format at the caret. Only
//             an empty bulleted paragraph is different: Enter ends the list
//             there (the paragraph stays, without its bullet, its other
//             formatting kept) and begins no new one.
//   Paste and drop
//             the paragraphs that arrive without tab stops of their own take
//             those of the paragraph they were put into, so that pasted
//             lines tab to where the lines around them do.
// Each is one step of Undo.
#pragma once

#include <QTextEdit>

namespace ui {

class RichTextBox : public QTextEdit {
    Q_OBJECT
public:
    explicit RichTextBox(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void new_paragraph();
};

}  // namespace ui
