// The comment dialog and what it hands back to the students window and to
// the utilities window.
#include "shell/frmCVComment.h"

#include "platform/ui/ui.h"
#include "support/caption_fit.h"
#include "support/program_folder.h"
#include "support/qt_print.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace {

// The utilities window as the dialog sees it.
class UtilitiesStandIn : public QWidget, public shell::CommentReceiver {
public:
    UtilitiesStandIn() { setObjectName(QStringLiteral("frmCVUtilities")); }
};

class CommentTest : public testing_support::ProgramFolderTest {
protected:
    // Opens the dialog modally as a caller does; while it is open, edit runs
    // and then the button given is pressed (-1: the close box, and Cancel
    // when the dialog stays up after it).
    void run(frmCVComment& dlg, const std::function<void()>& edit, int button)
    {
        keptByCloseBox = false;
        QTimer::singleShot(0, [&] {
            caretAtOpening = dlg.txtComment->textCursor().position();
            selectedAtOpening = dlg.txtComment->textCursor().hasSelection();
            if (edit)
                edit();
            if (button < 0) {
                const QString typed = dlg.txtComment->toPlainText();
                dlg.close();
                QApplication::processEvents();
                if (dlg.isVisible()) {
                    keptByCloseBox = dlg.txtComment->toPlainText() == typed;
                    dlg.Command1[0]->click();
                }
            } else {
                dlg.Command1[size_t(button)]->click();
            }
        });
        dlg.exec();
        EXPECT_FALSE(dlg.isVisible());
    }
    int caretAtOpening = -1;
    bool selectedAtOpening = true;
    // The close box left the dialog up, the text as typed.
    bool keptByCloseBox = false;
};

TEST_F(CommentTest, TheDialog)
{
    frmCVComment dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Comment entry"));
    EXPECT_EQ(dlg.Label1->text(), QStringLiteral("Pressing <Enter> will return you back to the Courses screen. Use "
                                                 "Ctrl-Enter to move to a further line within the comment."));
    EXPECT_EQ(dlg.Command1[0]->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dlg.Command1[1]->text(), QStringLiteral("Proceed"));
    for (QPushButton* b : dlg.Command1) {
        EXPECT_FALSE(b->isDefault());
        EXPECT_FALSE(b->autoDefault());
    }
    EXPECT_TRUE(dlg.isModal());

    // On opening the caret stands after the last character of a long text.
    const QString longText = QString(400, QLatin1Char('x')) + QStringLiteral("\nend");
    dlg.txtComment->setPlainText(longText);
    run(dlg, {}, 1);
    EXPECT_EQ(caretAtOpening, longText.size());
    EXPECT_FALSE(selectedAtOpening);
    testing_support::expect_captions_fit(&dlg);
}

TEST_F(CommentTest, TheStudentsWindowGetsTheEditedTextOrTheOriginal)
{
    struct Case {
        int button;          // 0 Cancel, 1 Proceed, -1 close box
        QString typed;       // what the user makes of the text
        QString expected;    // sComment afterwards
        bool cancelled;
    };
    const QString original = QStringLiteral("Arrived on time; keen.");
    const Case cases[] = {
        {1, QStringLiteral("On time;\nvery keen & able."), QStringLiteral("On time;\nvery keen & able."), false},
        {1, QString(), QString(), false},
        {0, QStringLiteral("half-typed change"), original, true},
        // The close box keeps a changed text as Escape does: the dialog
        // stays up with it (and the Cancel pressed after it gives back the
        // original); on the text as it came it closes as a Cancel.
        {-1, QStringLiteral("half-typed change"), original, true},
        {-1, original, original, true},
    };
    for (const Case& c : cases) {
        frmCVComment dlg;
        dlg.sFrom = QStringLiteral("frmCVStudents");
        dlg.txtComment->setPlainText(original);
        dlg.sComment = original;
        run(dlg, [&] { dlg.txtComment->setPlainText(c.typed); }, c.button);
        EXPECT_EQ(dlg.sComment, c.expected) << c.button;
        EXPECT_EQ(dlg.bCancelled, c.cancelled) << c.button;
        if (c.button < 0)
            EXPECT_EQ(keptByCloseBox, c.typed != original) << c.typed.toStdString();
    }

    // A Cancel gives the caller's text back exactly, its line ends included.
    for (const QString& kept : {QStringLiteral("Line one\r\nLine two\r\n"), QStringLiteral("Mac\rends"),
                                QStringLiteral("T\u0113n\u0101 koe\n")}) {
        for (int button : {0, -1}) {
            frmCVComment dlg;
            dlg.sFrom = QStringLiteral("frmCVStudents");
            dlg.txtComment->setPlainText(kept);
            dlg.sComment = kept;
            run(dlg, [&] { dlg.txtComment->setPlainText(QStringLiteral("changed")); }, button);
            EXPECT_EQ(dlg.sComment, kept) << button;
        }
    }
}

TEST_F(CommentTest, TheUtilitiesWindowLearnsOfACancelByTheFlag)
{
    struct Case {
        int button;
        QString typed;
        QString expected;   // the utilities window's sComment afterwards
        bool cancelled;
    };
    const Case cases[] = {
        {1, QStringLiteral("Cancel"), QStringLiteral("Cancel"), false},   // a note that reads "Cancel" is a note
        {1, QString(), QString(), false},
        {1, QStringLiteral("Bus pass\nrenewed"), QStringLiteral("Bus pass\nrenewed"), false},
        {0, QStringLiteral("changed"), QStringLiteral("earlier note"), true},
        {-1, QStringLiteral("changed"), QStringLiteral("earlier note"), true},
    };
    for (const Case& c : cases) {
        for (const bool owner : {true, false}) {
            UtilitiesStandIn utilities;
            utilities.sComment = QStringLiteral("earlier note");
            utilities.bCommentCancelled = !c.cancelled;
            // Opened over the utilities window, or found as the open window.
            frmCVComment dlg(owner ? &utilities : nullptr);
            dlg.sFrom = QStringLiteral("frmCVUtilities");
            dlg.txtComment->setPlainText(QStringLiteral("note text"));
            run(dlg, [&] { dlg.txtComment->setPlainText(c.typed); }, c.button);
            EXPECT_EQ(utilities.sComment, c.expected) << c.button << owner;
            EXPECT_EQ(utilities.bCommentCancelled, c.cancelled) << c.button << owner;
            if (c.button < 0)
                EXPECT_TRUE(keptByCloseBox) << "a general note typed is kept by the close box";
        }
    }

    // Another caller's dialog leaves the utilities window alone.
    UtilitiesStandIn utilities;
    utilities.sComment = QStringLiteral("earlier note");
    frmCVComment dlg;
    dlg.sFrom = QStringLiteral("frmCVStudents");
    dlg.txtComment->setPlainText(QStringLiteral("student comment"));
    run(dlg, {}, 1);
    EXPECT_EQ(utilities.sComment, QStringLiteral("earlier note"));
    EXPECT_FALSE(utilities.bCommentCancelled);
}

TEST_F(CommentTest, EnterProceedsCtrlEnterBeginsANewLineAndEscapeDoesNothing)
{
    frmCVComment dlg;
    dlg.sFrom = QStringLiteral("frmCVStudents");
    dlg.txtComment->setPlainText(QStringLiteral("First line"));
    QTimer::singleShot(0, [&] {
        // Neither button is the cancel button: Escape keeps the dialog and the text.
        QTest::keyClick(dlg.txtComment, Qt::Key_Escape);
        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_TRUE(dlg.isVisible());
        QTest::keyClick(dlg.txtComment, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(dlg.txtComment, QStringLiteral("second"));
        QTest::keyClick(dlg.txtComment, Qt::Key_Return);
    });
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(dlg.sComment, QStringLiteral("First line\nsecond"));
    EXPECT_FALSE(dlg.bCancelled);
}

}  // namespace
