#include "shell/frmCVComment.h"

#include "platform/ui/activation.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTextCursor>

namespace {

const QString kUtilities = QStringLiteral("frmCVUtilities");

// The open utilities window: the dialog's owner when the utilities window
// opened it over itself, or else the one window of that name.
shell::CommentReceiver* utilities_window(QWidget* dialog)
{
    for (QWidget* w = dialog->parentWidget(); w; w = w->parentWidget())
        if (w->objectName() == kUtilities)
            if (auto* r = dynamic_cast<shell::CommentReceiver*>(w))
                return r;
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == kUtilities)
            if (auto* r = dynamic_cast<shell::CommentReceiver*>(w))
                return r;
    return nullptr;
}

// A text as the box gives it back: every line end a single line feed.
QString as_the_box_holds(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

}  // namespace

frmCVComment::frmCVComment(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCVComment"));
    setWindowTitle(QStringLiteral("Comment entry"));
    setModal(true);
    setFixedSize(ui::px(9405), ui::px(3165));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    setFont(f);

    txtComment = new QPlainTextEdit(this);
    txtComment->setObjectName(QStringLiteral("txtComment"));
    txtComment->setGeometry(ui::px(120), ui::px(120), ui::px(9165), ui::px(2295));
    txtComment->installEventFilter(this);

    Label1 = new QLabel(QStringLiteral("Pressing <Enter> will return you back to the Courses screen. Use Ctrl-Enter to "
                                       "move to a further line within the comment."),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    Label1->setGeometry(ui::px(120), ui::px(2520), ui::px(6255), ui::px(495));

    const char* captions[] = {"Cancel", "Proceed"};
    const int lefts[] = {6840, 8160};
    for (int i = 0; i < 2; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(captions[i]), this);
        b->setObjectName(QStringLiteral("Command1_%1").arg(i));
        b->setGeometry(ui::px(lefts[i]), ui::px(2580), ui::px(1125), ui::px(375));
        b->setAutoDefault(false);
        b->setDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        Command1[size_t(i)] = b;
    }
    ui::on_activate(this, [this] { Form_Activate(); });
}

void frmCVComment::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!originalTaken_) {
        original_ = txtComment->toPlainText();
        originalTaken_ = true;
        bCancelled = false;
        if (QScreen* s = screen())
            move(s->availableGeometry().center() - rect().center());
        Form_Activate();
    }
}

void frmCVComment::Form_Activate()
{
    QTextCursor c = txtComment->textCursor();
    c.movePosition(QTextCursor::End);
    txtComment->setTextCursor(c);
    txtComment->setFocus();
}

void frmCVComment::Command1_Click(int index) { hand_back(index != 1); }

void frmCVComment::keyPressEvent(QKeyEvent* e)
{
    // Neither button is the dialog's cancel button: Escape does not throw
    // the comment away.
    if (e->key() == Qt::Key_Escape || e->matches(QKeySequence::Cancel)) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmCVComment::reject()
{
    // The close box: a text changed since the dialog opened is kept, as
    // Escape keeps it, with the dialog; only Cancel or Proceed settles it.
    // A text as it came is nothing to lose, and the dialog closes as a Cancel.
    if (originalTaken_ && isVisible() && txtComment->toPlainText() != original_)
        return;
    hand_back(true);
}

void frmCVComment::hand_back(bool cancelled)
{
    const QString text = txtComment->toPlainText();
    bCancelled = cancelled;
    // A Cancel gives back the text the dialog opened with: the caller's own
    // sComment exactly (its line ends as they were) when that is the text it
    // put in the box; a dialog never shown keeps what its caller put there.
    if (!cancelled)
        sComment = text;
    else if (originalTaken_ && as_the_box_holds(sComment) != original_)
        sComment = original_;
    if (sFrom == kUtilities) {
        if (auto* u = utilities_window(this)) {
            u->bCommentCancelled = cancelled;
            if (!cancelled)
                u->sComment = text;
        }
    }
    originalTaken_ = false;
    done(cancelled ? QDialog::Rejected : QDialog::Accepted);
    QCoreApplication::processEvents();
}

bool frmCVComment::eventFilter(QObject* obj, QEvent* ev)
{
    // As the note under the box says: Enter proceeds, Ctrl-Enter begins a
    // further line.
    if (obj == txtComment && ev->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(ev);
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            if (ke->modifiers() & Qt::ControlModifier)
                txtComment->insertPlainText(QStringLiteral("\n"));
            else
                Command1_Click(1);
            return true;
        }
    }
    return QDialog::eventFilter(obj, ev);
}
