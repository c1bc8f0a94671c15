/*
 * Collects the five details of a standard in a modal dialog, with four single-line boxes and a
 * multi-line one that box() and set_box() reach through one index. The buttons, Escape and the
 * title bar all end in cmdAS_Click(), which hides the dialog and leaves the entries in the boxes.
 * An emptied box 0 is the mark of a cancel.
 */
#include "courses/frmCVas.h"

#include "courses/frmCVSetcourses_parts.h"
#include "platform/text/length.h"
#include "platform/ui/focus.h"
#include "platform/ui/length_limit.h"
#include "platform/ui/ui.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTimer>

using setcourses::element;

frmCVas::frmCVas(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCVas"));
    setWindowTitle(QStringLiteral("Achievement Standard details"));
    setModal(true);
    setFixedSize(ui::px(6240), ui::px(4440));
    // Needs the fixed size set above, since rect() supplies the half width and height taken off
    // the screen's centre.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Label52[0] = ui::placed(new QLabel(QStringLiteral("Achievement Standards"), this), element("Label52", 0), 240, 150,
                        4000, 300);
    QFont bold = Label52[0]->font();
    bold.setBold(true);
    Label52[0]->setFont(bold);
    Label52[1] = ui::placed(new QLabel(QStringLiteral("Information relating to Achievement Standards is not held in the "
                                                  "standards database.  Please enter the necessary details below."),
                                   this),
                        element("Label52", 1), 240, 480, 5760, 690);
    Label52[1]->setWordWrap(true);
    const char* const captions[] = {"Number", "Version", "Level", "Credits", "Title"};
    // The widths of the course standards' columns the boxes are stored in.
    constexpr int kWidths[] = {20, 10, 10, 10, 255};
    // Labels 0 and 1 are the heading and the explanation, so box i has label i + 2. The tops run
    // from 1200 to 2640; the last box is 900 high and ends at 3540, above the buttons at 3720.
    for (int i = 0; i < 5; ++i) {
        const int top = 1200 + i * 360;
        Label52[size_t(i + 2)] =
            ui::placed(new QLabel(QString::fromLatin1(captions[i]), this), element("Label52", i + 2), 240, top + 30, 1000, 240);
        if (i < 4) {
            auto* t = ui::placed(new QLineEdit(this), element("txtAS", i), 1320, top, 1200, 300);
            ui::limit_length(t, kWidths[i]);
            txtAS[size_t(i)] = t;
        } else {
            auto* t = ui::placed(new QPlainTextEdit(this), element("txtAS", i), 1320, top, 4680, 900);
            t->setTabChangesFocus(true);
            // Typing stops at the column's width, as in the boxes above.
            connect(t, &QPlainTextEdit::textChanged, t, [t, width = kWidths[i]] {
                const QString text = t->toPlainText();
                if (text::fits(text, width))
                    return;
                // Without the blocker, setPlainText() would emit textChanged and run this handler
                // again from within itself.
                const QSignalBlocker quiet(t);
                t->setPlainText(text::left(text, width));
                // setPlainText() puts the cursor at the start, where further typing would
                // otherwise land.
                t->moveCursor(QTextCursor::End);
            });
            txtAS[size_t(i)] = t;
        }
    }
    // Made before Proceed, so that Tab reaches the buttons in their order from left to right.
    cmdAS[1] = ui::placed(new QPushButton(QStringLiteral("Cancel"), this), element("cmdAS", 1), 3180, 3720, 1320, 420);
    cmdAS[0] = ui::placed(new QPushButton(QStringLiteral("Proceed"), this), element("cmdAS", 0), 4680, 3720, 1320, 420);
    for (int i = 0; i < 2; ++i) {
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
        // one.
        cmdAS[size_t(i)]->setAutoDefault(false);
        connect(cmdAS[size_t(i)], &QPushButton::clicked, this, [this, i] { cmdAS_Click(i); });
    }
    // Up to the box above, Down and Enter to the box below; the three keys
    // never reach a box, the title's several lines included.
    for (int i = 0; i < 5; ++i)
        ui::walk_keys(txtAS[size_t(i)], i > 0 ? txtAS[size_t(i - 1)] : nullptr, i < 4 ? txtAS[size_t(i + 1)] : nullptr);
}

QString frmCVas::box(int Index) const
{
    QWidget* w = txtAS[size_t(Index)];
    if (auto* t = qobject_cast<QLineEdit*>(w))
        return t->text();
    // The cast relies on the constructor putting only these two classes into txtAS.
    return static_cast<QPlainTextEdit*>(w)->toPlainText();
}

// Text set in the title box also passes the textChanged handler, so it is cut to the column's
// width like typed text.
void frmCVas::set_box(int Index, const QString& text)
{
    QWidget* w = txtAS[size_t(Index)];
    if (auto* t = qobject_cast<QLineEdit*>(w))
        ui::show_whole(t, text);
    else
        static_cast<QPlainTextEdit*>(w)->setPlainText(text);
}

void frmCVas::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Once the dialog is up: the number is already filled in.
    QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void frmCVas::Form_Activate() { txtAS[1]->setFocus(Qt::OtherFocusReason); }

// hide() also ends a running exec() but sets no result code, so Proceed and Cancel can be told
// apart only by box 0. The other boxes keep their text after a cancel.
void frmCVas::cmdAS_Click(int Index)
{
    if (Index == 1)
        set_box(0, QString());
    hide();
}

void frmCVas::closeEvent(QCloseEvent* event)
{
    // The title bar's close is a Cancel.
    event->ignore();
    cmdAS_Click(1);
}

// QDialog calls this for Escape. The base version would close the dialog with the number still in
// box 0, as after Proceed.
void frmCVas::reject() { cmdAS_Click(1); }
