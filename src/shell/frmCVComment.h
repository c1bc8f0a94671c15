// The comment dialog: one longer text edited in a large box, opened modally
// by the windows that keep such texts in small boxes or grid cells.
//
// The protocol, as the callers follow it:
//   1. set sFrom to the calling window's name ("frmCVStudents" or
//      "frmCVUtilities") and put the text into txtComment (the students
//      window also sets sComment to the same text);
//   2. exec() the dialog;
//   3. read the result: bCancelled tells Cancel (or the close box, which
//      closes the dialog only while its text is as it came) from Proceed; sComment holds the edited text after Proceed and the text the
//      dialog opened with after a Cancel;
//   4. let the dialog go.
// For the utilities window the dialog also writes the result straight into
// that window (CommentReceiver below).
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <array>

namespace shell {

// The utilities window's side of the dialog: after Proceed, sComment holds
// the edited text and bCommentCancelled is false; after a Cancel (or the
// close box on a text as it came) bCommentCancelled is true and sComment is left as it was. A text
// that reads "Cancel" is a text like any other.
class CommentReceiver {
public:
    virtual ~CommentReceiver() = default;
    QString sComment;
    bool bCommentCancelled = false;
};

}  // namespace shell

class frmCVComment : public QDialog {
    Q_OBJECT
public:
    explicit frmCVComment(QWidget* parent = nullptr);

    // Places the caret after the last character, nothing selected.
    void Form_Activate();
    // 0 Cancel, 1 Proceed.
    void Command1_Click(int index);

    QString sFrom;
    QString sComment;
    bool bCancelled = false;

    QPlainTextEdit* txtComment;
    QLabel* Label1;
    std::array<QPushButton*, 2> Command1{};

protected:
    void showEvent(QShowEvent* e) override;
    // The close box: keeps a changed text, and the dialog, as Escape does.
    void reject() override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void hand_back(bool cancelled);
    QString original_;
    bool originalTaken_ = false;
};
