// An edited template on the design page is never dropped without a question:
// loading another from "Load existing document", "Start a new document" and
// the window's close box each ask first. Yes stores it as "Save this
// document" does, No drops it, and Escape or the question's close box keep
// it shown, marked unsaved, with nothing written. The window sits in the
// main window's work area as the program puts it there; the year file is
// read back with the sqlite3 tool.
#include "documents/template_design.h"
#include "lists/frmCVPrints.h"
#include "platform/richtext/richtext.h"
#include "prints_fixture.h"
#include "support/answers.h"
#include "support/sqlite3_tool.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QTextDocument>
#include <memory>

using documents::TemplateDesign;
using testing_support::Answer;

namespace {

enum class TemplateLeaveWay { LoadAnother, StartNew, CloseBox };

const char* template_leave_way_name(TemplateLeaveWay w)
{
    switch (w) {
    case TemplateLeaveWay::LoadAnother: return "another template loaded";
    case TemplateLeaveWay::StartNew: return "Start a new document";
    case TemplateLeaveWay::CloseBox: return "the window's close box";
    }
    return "?";
}

constexpr TemplateLeaveWay kTemplateLeaveWays[] = {TemplateLeaveWay::LoadAnother, TemplateLeaveWay::StartNew,
                                                   TemplateLeaveWay::CloseBox};

const QString kLeaveQuestion = QStringLiteral("Save changes to the document?");

class TemplateLeaveTest : public lists_testing::PrintsTest {
protected:
    void SetUp() override
    {
        PrintsTest::SetUp();
        add_template(QStringLiteral("Letter"), QStringLiteral("Dear parent"));
        add_template(QStringLiteral("Notice"), QStringLiteral("Term dates"));
        db_.reset();
    }
    void TearDown() override
    {
        area_.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PrintsTest::TearDown();
    }

    void add_template(const QString& title, const QString& text)
    {
        QTextDocument doc;
        doc.setPlainText(text);
        sql(QStringLiteral("Insert into [Documents] ([Title], [Details], [Top logo], [Bottom logo], "
                           "[Top logo alignment], [Bottom logo alignment]) values (?, ?, ?, ?, 0, 0)"),
            {title, richtext::write_rtf(&doc), documents::kNoLogo, documents::kNoLogo});
    }

    // The window opened afresh in a work area, as the main window opens it,
    // on its design page.
    frmCVPrints* open_in_work_area()
    {
        area_.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        area_ = std::make_unique<QMdiArea>();
        area_->resize(1366, 760);
        frmCVPrints* w = open_window().release();
        QMdiSubWindow* sub = area_->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        area_->show();
        sub->showMaximized();
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(area_.get()));
        QTest::mouseClick(w->cmdPages, Qt::LeftButton);
        QApplication::processEvents();
        window_ = w;
        return w;
    }

    static bool click_entry(QListWidget* l, const QString& title)
    {
        const auto found = l->findItems(title, Qt::MatchExactly);
        if (found.isEmpty() || !l->isVisible())
            return false;
        l->scrollToItem(found.first());
        QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, l->visualItemRect(found.first()).center());
        QApplication::processEvents();
        return true;
    }
    // A stored template loaded as a user loads it.
    static bool load(frmCVPrints* w, const QString& title)
    {
        QTest::mouseClick(w->templates->cmdLoad, Qt::LeftButton);
        QApplication::processEvents();
        return click_entry(w->templates->lstDocsdesign, title) && w->templates->txtDocname->text() == title;
    }
    // Typed at the end of the editor's text, as a user types.
    static void type(frmCVPrints* w, const QString& text)
    {
        w->RichTextBox1->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(w->RichTextBox1, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(w->RichTextBox1, text);
        QApplication::processEvents();
    }
    static bool marked(frmCVPrints* w) { return ui::back_colour(w->templates->cmdSavedoc) == ui::kLightRed; }

    void take(TemplateLeaveWay way)
    {
        switch (way) {
        case TemplateLeaveWay::LoadAnother:
            ASSERT_TRUE(load_offered(window_, QStringLiteral("Notice")));
            break;
        case TemplateLeaveWay::StartNew:
            QTest::mouseClick(window_->templates->cmdStartdoc, Qt::LeftButton);
            break;
        case TemplateLeaveWay::CloseBox:
            qobject_cast<QMdiSubWindow*>(window_->parentWidget())->close();
            break;
        }
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // "Load existing document", then a click on the entry.
    static bool load_offered(frmCVPrints* w, const QString& title)
    {
        QTest::mouseClick(w->templates->cmdLoad, Qt::LeftButton);
        QApplication::processEvents();
        return click_entry(w->templates->lstDocsdesign, title);
    }

    // The stored text of a template, as the sqlite3 tool reads it.
    static QString stored(const QString& title)
    {
        return testing_support::sqlite3_quoted(basCV::sDbpath,
                                               QStringLiteral("select [Details] from [Documents] where [Title] = '") +
                                                   title + QLatin1Char('\''));
    }
    static QString dump() { return testing_support::sqlite3_dump(basCV::sDbpath); }

    // Where the way went, once the template was stored or dropped.
    void expect_moved(TemplateLeaveWay way)
    {
        switch (way) {
        case TemplateLeaveWay::LoadAnother:
            ASSERT_TRUE(window_);
            EXPECT_EQ(window_->templates->txtDocname->text(), QStringLiteral("Notice"));
            EXPECT_EQ(window_->RichTextBox1->toPlainText(), QStringLiteral("Term dates"));
            EXPECT_FALSE(marked(window_));
            break;
        case TemplateLeaveWay::StartNew:
            ASSERT_TRUE(window_);
            EXPECT_EQ(window_->templates->txtDocname->text(), QString());
            EXPECT_EQ(window_->RichTextBox1->toPlainText(), QString());
            EXPECT_FALSE(marked(window_)) << "the new document holds no edit";
            break;
        case TemplateLeaveWay::CloseBox:
            EXPECT_FALSE(window_) << "the window closed";
            break;
        }
    }
    // The template kept on show with its edit and its mark.
    void expect_kept(const QString& name, const QString& text)
    {
        ASSERT_TRUE(window_) << "the window stays open";
        EXPECT_TRUE(window_->isVisible());
        EXPECT_EQ(window_->templates->txtDocname->text(), name);
        EXPECT_EQ(window_->RichTextBox1->toPlainText(), text);
        EXPECT_TRUE(marked(window_)) << "the edit is still unsaved";
    }

    std::unique_ptr<QMdiArea> area_;
    QPointer<frmCVPrints> window_;
};

// Every way of leaving an edited template, with every answer to its
// question.
TEST_F(TemplateLeaveTest, EachWayAsksAndKeepsOrStoresTheEditAsAnswered)
{
    int round = 0;
    for (const TemplateLeaveWay way : kTemplateLeaveWays)
        for (const Answer answer : {Answer::Yes, Answer::No, Answer::Escape, Answer::Close}) {
            SCOPED_TRACE(std::string(template_leave_way_name(way)) + ", answered " + testing_support::answer_name(answer));
            frmCVPrints* w = open_in_work_area();
            ASSERT_TRUE(load(w, QStringLiteral("Letter")));
            // The rounds answered Yes have stored their edits in it.
            const QString shown = w->RichTextBox1->toPlainText();
            ASSERT_TRUE(shown.startsWith(QStringLiteral("Dear parent")));
            const QString typed = QStringLiteral(" Qzedit%1").arg(++round);
            type(w, typed);
            ASSERT_EQ(w->RichTextBox1->toPlainText(), shown + typed);
            ASSERT_TRUE(marked(w));
            const QString before = dump();
            ui::script::clear_shown();
            testing_support::give(answer);
            take(way);
            EXPECT_EQ(said(), QStringList{kLeaveQuestion});
            EXPECT_EQ(ui::script::pending(), 0);
            if (answer == Answer::Yes) {
                EXPECT_TRUE(stored(QStringLiteral("Letter")).contains(typed.trimmed())) << "the edit is stored";
                expect_moved(way);
            } else if (answer == Answer::No) {
                EXPECT_EQ(dump(), before) << "nothing is written";
                expect_moved(way);
            } else {
                EXPECT_EQ(dump(), before) << "nothing is written";
                expect_kept(QStringLiteral("Letter"), shown + typed);
                // The template kept is the one a save then stores.
                if (window_) {
                    window_->templates->cmdSavedoc->click();
                    EXPECT_TRUE(stored(QStringLiteral("Letter")).contains(typed.trimmed()));
                    EXPECT_FALSE(marked(window_));
                }
            }
        }
}

// A template with no edit is left without a question.
TEST_F(TemplateLeaveTest, AnUneditedTemplateIsLeftWithoutAQuestion)
{
    for (const TemplateLeaveWay way : kTemplateLeaveWays) {
        SCOPED_TRACE(template_leave_way_name(way));
        frmCVPrints* w = open_in_work_area();
        ASSERT_TRUE(load(w, QStringLiteral("Letter")));
        ASSERT_FALSE(marked(w));
        const QString before = dump();
        ui::script::clear_shown();
        take(way);
        EXPECT_TRUE(said().isEmpty());
        EXPECT_EQ(dump(), before);
        expect_moved(way);
    }
}

// Yes on a template with no name: the save asks for a name, and the page
// stays with the edit, nothing written; once named, the next try stores it
// and goes on.
TEST_F(TemplateLeaveTest, YesOnANamelessTemplateStaysUntilItIsNamed)
{
    for (const TemplateLeaveWay way : kTemplateLeaveWays) {
        SCOPED_TRACE(template_leave_way_name(way));
        frmCVPrints* w = open_in_work_area();
        QTest::mouseClick(w->templates->cmdStartdoc, Qt::LeftButton);
        QApplication::processEvents();
        type(w, QStringLiteral("Qznameless"));
        ASSERT_TRUE(marked(w));
        const QString before = dump();
        ui::script::clear_shown();
        ui::script::answer(ui::vbYes);
        ui::script::answer(ui::vbOK);
        take(way);
        EXPECT_EQ(said(), (QStringList{kLeaveQuestion, QStringLiteral("Please give your document a name")}));
        EXPECT_EQ(dump(), before);
        expect_kept(QString(), QStringLiteral("Qznameless"));
        if (!window_)
            continue;
        window_->templates->txtDocname->setText(QStringLiteral("Reminder"));
        ui::script::clear_shown();
        ui::script::answer(ui::vbYes);
        take(way);
        EXPECT_EQ(said(), QStringList{kLeaveQuestion});
        EXPECT_TRUE(stored(QStringLiteral("Reminder")).contains(QStringLiteral("Qznameless")));
        expect_moved(way);
    }
}

// The template shown chosen again from the list while edited: Yes stores
// the edit, and the page then shows the template as stored, the edit in it.
TEST_F(TemplateLeaveTest, TheTemplateShownChosenAgainIsShownAsStored)
{
    frmCVPrints* w = open_in_work_area();
    ASSERT_TRUE(load(w, QStringLiteral("Letter")));
    type(w, QStringLiteral(" Qzagain"));
    ui::script::clear_shown();
    ui::script::answer(ui::vbYes);
    ASSERT_TRUE(load_offered(w, QStringLiteral("Letter")));
    EXPECT_EQ(said(), QStringList{kLeaveQuestion});
    EXPECT_TRUE(stored(QStringLiteral("Letter")).contains(QStringLiteral("Qzagain")));
    EXPECT_EQ(w->RichTextBox1->toPlainText(), QStringLiteral("Dear parent Qzagain"));
    EXPECT_FALSE(marked(w));
    EXPECT_TRUE(w->templates->picDocs->isHidden());
}

// Deleting the template shown, edited, asks only whether to delete it: the
// page then starts a new document without offering the deleted one.
TEST_F(TemplateLeaveTest, DeletingAnEditedTemplateAsksOnlyAboutTheDeletion)
{
    frmCVPrints* w = open_in_work_area();
    ASSERT_TRUE(load(w, QStringLiteral("Letter")));
    type(w, QStringLiteral(" Qzdeleted"));
    ASSERT_TRUE(marked(w));
    ui::script::clear_shown();
    ui::script::answer(ui::vbYes);
    QTest::mouseClick(w->templates->cmdDeldoc, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(said(), QStringList{QStringLiteral("Are you sure that you wish to delete the document named : Letter?")});
    EXPECT_EQ(stored(QStringLiteral("Letter")), QString());
    EXPECT_EQ(w->templates->txtDocname->text(), QString());
    EXPECT_FALSE(marked(w));
}

}  // namespace
