/*
 * Drives the document chooser in two ways: as a window built on the spot, and through
 * documents::choose_document, which returns only once the window has been answered. For the second
 * way a test queues its answer on a timer, then makes the call, and the queued function acts on
 * the modal window while the call is still running. The chooser kept between calls is shared
 * state, so the tests check what it carries over and what a cancelled one forgets. List 0 holds
 * the templates, list 1 the standard documents; one title can stand in both, so a choice carries
 * its list's index too.
 */
#include "documents/frmCVSeldoc.h"
#include "designed_fixture.h"
#include "support/caption_fit.h"
#include "support/desktop.h"

#include <QApplication>
#include <QFontMetrics>
#include <QListWidget>
#include <QTimer>

using namespace designed_testing;

namespace {

class SeldocTest : public DesignedTest {
protected:
    void TearDown() override
    {
        // The kept chooser outlives the call that made it. It is dropped while the year database
        // is still open, and the next test starts with no tick or choice left over.
        documents::discard_document_chooser();
        DesignedTest::TearDown();
    }
    // Answers the next modal window, once it is up, with the function.
    static void when_modal(std::function<void(frmCVSeldoc*)> answer)
    {
        // The answer has to be in place before choose_document is called, since that call blocks;
        // the timer then fires from the event loop the modal window runs.
        auto* timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, answer] {
            // The cast gives null both for no modal window and for one of another class, so the
            // timer tries again every 10 ms until a chooser is up.
            if (auto* modal = qobject_cast<frmCVSeldoc*>(QApplication::activeModalWidget())) {
                // Stopped before the answer runs, so that events processed during the answer can't
                // fire it a second time. deleteLater is used because the timer is the sender of
                // the signal being handled.
                timer->stop();
                timer->deleteLater();
                answer(modal);
            }
        });
        timer->start();
    }
    static void pick(frmCVSeldoc* f, int list, const QString& title)
    {
        const auto found = f->lstDocs[size_t(list)]->findItems(title, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << title.toStdString();
        // Making the item current is what the window takes as the choice, so no click is sent and
        // the window may already be hidden on return.
        f->lstDocs[size_t(list)]->setCurrentItem(found.first());
    }
    static QStringList entries(QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
};

TEST_F(SeldocTest, ListsTemplatesInTitleOrderAndTheStandardDocuments)
{
    frmCVSeldoc f;
    f.show();
    const QStringList left = entries(f.lstDocs[0]);
    EXPECT_EQ(entries(f.lstDocs[1]), frmCVSeldoc::standard_documents());
    EXPECT_EQ(f.lstDocs[1]->count(), 8);
    EXPECT_EQ(f.lstDocs[1]->item(0)->text(), QStringLiteral("Personal summary"));
    EXPECT_EQ(f.lstDocs[1]->item(7)->text(), QStringLiteral("Corvale Standards Results Form (TEC)"));
    // The Ō among the O's: after the L's, before the P's.
    const int otaki = int(left.indexOf(QStringLiteral("Ōtaki trip")));
    // indexOf gives -1 for a missing title, and -1 would pass the "before the P's" check below, so
    // its presence is settled first.
    ASSERT_GE(otaki, 0);
    EXPECT_GT(otaki, left.indexOf(QStringLiteral("Learning Plan Sample")));
    EXPECT_LT(otaki, left.indexOf(QStringLiteral("Parents' letter")));
    EXPECT_LT(left.indexOf(QStringLiteral("Corvale Agreement Page 1")),
              left.indexOf(QStringLiteral("Corvale Agreement Page 2")));
    EXPECT_TRUE(f.lstDocs[0]->selectedItems().isEmpty());
    EXPECT_TRUE(f.lstDocs[1]->selectedItems().isEmpty());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Document selection"));
    testing_support::expect_captions_fit(&f);
}

// A document's long name shows every word, the year at its end too: it
// wraps onto more lines of its row within the list, on a laptop's screen and
// on a large one.
TEST_F(SeldocTest, ALongDocumentNameShowsEveryWord)
{
    const QString name = QStringLiteral("Work placement agreement with health and safety plan 2026");
    add_template(name, QStringLiteral("Dear parent"));
    for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(screen.width());
        frmCVSeldoc f;
        f.show();
        QApplication::processEvents();
        QListWidget* list = f.lstDocs[0];
        const auto found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        const QRect row = list->visualItemRect(found.first());
        // QRect::right() is left + width - 1, so a row that just fits a viewport 200 wide has its
        // right edge at 199.
        EXPECT_LE(row.right(), list->viewport()->width() - 1) << "within the list, not beyond its edge";
        // The name is laid out again in a box 6 pixels narrower than the row and far higher than
        // it needs, so the height that comes back is that of the wrapped lines alone.
        const QRect words = QFontMetrics(list->font()).boundingRect(QRect(0, 0, row.width() - 6, 10000), Qt::TextWordWrap, name);
        EXPECT_LE(words.height(), row.height()) << "the lines its words take";
        EXPECT_EQ(testing_support::shown_cut(list, screen), QStringList());
        EXPECT_EQ(testing_support::shown_cut(f.lstDocs[1], screen), QStringList());
        desktop::picture_if_asked(&f, QStringLiteral("document-chooser"));
    }
}

TEST_F(SeldocTest, AChoiceNamesItsListAndKeepsTheTick)
{
    // The first two cases have the same title and differ only in the index that must come back.
    const struct {
        int list;
        const char* title;
    } cases[] = {{0, "Personal summary"}, {1, "Personal summary"}, {0, "Parents' letter"},
                 {1, "Corvale Student Withdrawal Form (TEC)"}};
    bool tick = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Goes true, false, true, false over the four cases. The check after the loop expects an
        // unticked box, so the number of cases has to stay even.
        tick = !tick;
        const bool ticked = tick;
        when_modal([&](frmCVSeldoc* f) {
            // Shown again: nothing selected, nothing chosen yet.
            EXPECT_TRUE(f->lstDocs[0]->selectedItems().isEmpty());
            EXPECT_TRUE(f->lstDocs[1]->selectedItems().isEmpty());
            f->chkEmail->setChecked(ticked);
            pick(f, c.list, QString::fromUtf8(c.title));
        });
        const documents::DocumentChoice choice = documents::choose_document(nullptr);
        EXPECT_EQ(choice.title, QString::fromUtf8(c.title));
        EXPECT_EQ(choice.index, c.list);
        EXPECT_EQ(choice.email, ticked);
        ASSERT_TRUE(documents::kept_document_chooser());
        EXPECT_TRUE(documents::kept_document_chooser()->isHidden());
    }
    // The tick stays as the user left it.
    when_modal([](frmCVSeldoc* f) {
        EXPECT_FALSE(f->chkEmail->isChecked());
        f->chkEmail->setChecked(true);
        pick(f, 1, QStringLiteral("Costs summary"));
    });
    documents::choose_document(nullptr);
    when_modal([](frmCVSeldoc* f) {
        EXPECT_TRUE(f->chkEmail->isChecked());
        // Activating the window again chooses nothing.
        f->Form_Activate();
        EXPECT_TRUE(f->isVisible());
        // The kept chooser still holds the title of the choice before; activation neither clears
        // it nor takes it as a new choice.
        EXPECT_EQ(f->sDoctitle, QStringLiteral("Costs summary"));
        pick(f, 0, QStringLiteral("Ōtaki trip"));
    });
    const auto last = documents::choose_document(nullptr);
    EXPECT_EQ(last.title, QStringLiteral("Ōtaki trip"));
    EXPECT_TRUE(last.email);
}

// Cancel and the close box forget the earlier choice and the tick; every
// showing reads the templates afresh, a template added meanwhile with them.
TEST_F(SeldocTest, CancelForgetsAndTheNextChooserReadsAfresh)
{
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        when_modal([](frmCVSeldoc* f) {
            f->chkEmail->setChecked(true);
            pick(f, 0, QStringLiteral("Parents' letter"));
        });
        EXPECT_EQ(documents::choose_document(nullptr).title, QStringLiteral("Parents' letter"));
        // Both passes share one database, so each adds a title of its own; the first pass's
        // template would already be listed in the second.
        const QString added = closeBox ? QStringLiteral("Added two") : QStringLiteral("Added one");
        add_template(added, QStringLiteral("New"));
        when_modal([&](frmCVSeldoc* f) {
            EXPECT_FALSE(f->lstDocs[0]->findItems(added, Qt::MatchExactly).isEmpty()) << "listed by the kept chooser";
            if (closeBox)
                f->close();
            else
                f->cmdCancel->click();
        });
        const auto cancelled = documents::choose_document(nullptr);
        // A cancel comes back as an empty title with index 0. As 0 is also the templates' list,
        // only the title tells a cancel from a choice.
        EXPECT_EQ(cancelled.title, QString());
        EXPECT_EQ(cancelled.index, 0);
        EXPECT_FALSE(cancelled.email);
        EXPECT_FALSE(documents::kept_document_chooser());
        when_modal([&](frmCVSeldoc* f) {
            EXPECT_FALSE(f->chkEmail->isChecked());
            EXPECT_FALSE(f->lstDocs[0]->findItems(added, Qt::MatchExactly).isEmpty());
            pick(f, 0, added);
        });
        EXPECT_EQ(documents::choose_document(nullptr).title, added);
    }
}

TEST_F(SeldocTest, AClickWithNothingSelectedChoosesNothing)
{
    frmCVSeldoc f;
    f.show();
    // The handler is called directly with no row selected. A choice would have hidden the window
    // and filled sDoctitle.
    f.lstDocs_Click(0);
    f.lstDocs_Click(1);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.sDoctitle, QString());
}

}  // namespace
