// The photograph (choosing its file, the box's size kept for every student)
// and the window's layout after it is made small, large and minimised.
#include "students/frmCVStudents.h"
#include "platform/print/print.h"
#include "students/record_pages_fixture.h"
#include "support/caption_fit.h"
#include "support/year_out_of_reach.h"

#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <cmath>

using namespace basCV;
using namespace students_testing;

namespace {

class PhotoTest : public RecordPagesTest {
protected:
    static void click_photo(HookedStudents* w)
    {
        QTest::mouseClick(w->picPhoto, Qt::LeftButton, Qt::NoModifier, w->picPhoto->rect().center());
        QCoreApplication::processEvents();
    }
};

TEST_F(PhotoTest, ChoosingAPhotograph)
{
    add_ngata();
    const QString photos = path(QStringLiteral("Photos"));
    const QString elsewhere = path(QStringLiteral("Elsewhere"));
    QDir().mkpath(photos);
    QDir().mkpath(elsewhere);
    const QString jpeg = photos + QStringLiteral("/Aroha Ngata.jpg");
    write_picture(jpeg);
    const QString notPicture = elsewhere + QStringLiteral("/Not a photo.jpg");
    {
        QFile f(notPicture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("This is a letter, not a picture.");
    }
    HookedStudents* w = show_student(QStringLiteral("Ngata"), 0);
    ASSERT_TRUE(w);

    // Cancel changes nothing.
    ui::script::answer_file(QString());
    click_photo(w);
    EXPECT_EQ(w->sPhotopath, QString());
    EXPECT_EQ(setting("Picdir"), QString());
    EXPECT_EQ(w->bUnsaved, 0);

    // A picture: shown over the whole box, its folder kept, the student
    // marked changed (the path is stored by the save).
    ui::script::answer_file(jpeg);
    click_photo(w);
    EXPECT_EQ(w->sPhotopath, jpeg);
    EXPECT_EQ(setting("Picdir"), photos + QLatin1Char('/'));
    EXPECT_EQ(w->bUnsaved, -1);
    EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kLightRed);
    EXPECT_EQ(w->picPhoto->pixmap().size(), w->picPhoto->contentsRect().size());
    click(w->cmdSave);
    EXPECT_EQ(sqlite3(QStringLiteral("select Photograph from Students")), QLatin1Char('\'') + jpeg + QLatin1Char('\''));

    // A file that is no picture: said so, nothing kept.
    ui::script::answer_file(notPicture);
    ui::script::answer(ui::vbOK);
    click_photo(w);
    ASSERT_EQ(message_boxes().size(), 1);
    EXPECT_TRUE(message_boxes()[0].contains(QStringLiteral("Not a photo.jpg")));
    EXPECT_EQ(w->sPhotopath, jpeg);
    EXPECT_EQ(setting("Picdir"), photos + QLatin1Char('/'));
    EXPECT_EQ(w->bUnsaved, 0);

    // A name of no file: nothing.
    ui::script::answer_file(elsewhere + QStringLiteral("/*.jpg"));
    click_photo(w);
    EXPECT_EQ(w->sPhotopath, jpeg);
    EXPECT_EQ(message_boxes().size(), 1);
}

TEST_F(PhotoTest, TheBoxsSizeIsKeptForEveryStudent)
{
    HookedStudents* w = open_students();
    ASSERT_EQ(w->picPhoto->size(), QSize(ui::px(1710), ui::px(2295)));
    const QPoint corner = w->picPhoto->pos();
    click(w->Command8);
    EXPECT_TRUE(w->Label15_0->isVisible());
    EXPECT_TRUE(w->Command9[1]->isVisible());
    for (int i = 0; i < 3; ++i)
        click(w->Command9[1]);
    for (int i = 0; i < 2; ++i)
        click(w->Command9[3]);
    EXPECT_EQ(w->picPhoto->pos(), corner);
    EXPECT_EQ(setting("Picheight"), QString()) << "nothing stored until the mode is left";
    click(w->Command8);
    EXPECT_FALSE(w->Label15_0->isVisible());
    EXPECT_FALSE(w->Command9[0]->isVisible());
    EXPECT_EQ(setting("Picheight"), QStringLiteral("2325"));
    EXPECT_EQ(setting("Picwidth"), QStringLiteral("1730"));

    // The next opening takes the stored size; pressing "..." twice stores
    // it again unchanged.
    w = open_students();
    EXPECT_EQ(w->picPhoto->size(), QSize(ui::px(1730), ui::px(2325)));
    click(w->Command8);
    click(w->Command8);
    EXPECT_EQ(setting("Picheight"), QStringLiteral("2325"));
    EXPECT_EQ(setting("Picwidth"), QStringLiteral("1730"));

    // The arrows stop at the smallest size.
    click(w->Command8);
    for (int i = 0; i < 300; ++i) {
        w->Command9[0]->click();
        w->Command9[2]->click();
    }
    click(w->Command8);
    EXPECT_EQ(setting("Picheight"), QString::number(w->kPhotoSmallest));
    EXPECT_EQ(setting("Picwidth"), QString::number(w->kPhotoSmallest));
    EXPECT_EQ(w->picPhoto->size(), QSize(ui::px(w->kPhotoSmallest), ui::px(w->kPhotoSmallest)));
}

// "..." pressed to end the sizing while another program holds the year
// file: told once, neither measure stored, and the box takes again the size
// the file holds (before any size is stored, and once one is), so that the
// sizing can be done again.
TEST_F(PhotoTest, ASizeNotStoredShowsTheFilesSize)
{
    HookedStudents* w = open_students();
    ASSERT_TRUE(w);
    const QSize unstored = w->picPhoto->size();
    const struct {
        const char* state;
        bool storedFirst;
        QSize shown;   // px: the size the file holds
    } cases[] = {{"no size stored yet", false, unstored},
                 {"a size stored", true, QSize(ui::px(1710), ui::px(2305))}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        if (c.storedFirst) {
            click(w->Command8);
            click(w->Command9[1]);
            click(w->Command8);
            ASSERT_EQ(setting("Picheight"), QStringLiteral("2305"));
        }
        const QString height = setting("Picheight");
        const QString width = setting("Picwidth");
        ASSERT_EQ(w->picPhoto->size(), c.shown);
        click(w->Command8);
        for (int i = 0; i < 3; ++i)
            click(w->Command9[1]);
        click(w->Command9[3]);
        ASSERT_NE(w->picPhoto->size(), c.shown);
        {
            testing_support::YearOutOfReach away(year_, testing_support::Gone::Held);
            ASSERT_TRUE(away.ready());
            click(w->Command8);
            away.told_once(w);
        }
        EXPECT_EQ(w->picPhoto->size(), c.shown);
        EXPECT_FALSE(w->Command9[0]->isVisible());
        EXPECT_EQ(setting("Picheight"), height);
        EXPECT_EQ(setting("Picwidth"), width);
    }
    // The file back: the sizing done again is stored, both measures.
    click(w->Command8);
    click(w->Command9[2]);
    click(w->Command8);
    EXPECT_EQ(setting("Picheight"), QStringLiteral("2305"));
    EXPECT_EQ(setting("Picwidth"), QStringLiteral("1700"));
    EXPECT_EQ(w->picPhoto->size(), QSize(ui::px(1700), ui::px(2305)));
}

// The height and the width of the box are stored in one write: the height
// (its first write) or the width (its last) refused leaves neither stored,
// whether the size was stored before or not; the user is told and the box
// takes again the size the file holds. Once the file takes it, the sizing
// is stored whole.
TEST_F(PhotoTest, ASizeRefusedAtEitherMeasureStoresNeither)
{
    HookedStudents* w = open_students();
    ASSERT_TRUE(w);
    const QString stored = QStringLiteral("select Description, Detail from Defaults where Description in "
                                          "('Picheight', 'Picwidth') order by Description");
    const struct {
        const char* state;
        bool storedFirst;
    } cases[] = {{"no size stored yet", false}, {"a size stored", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        if (c.storedFirst) {
            click(w->Command8);
            click(w->Command9[1]);
            click(w->Command8);
            ASSERT_EQ(sqlite3(stored), QStringLiteral("'Picheight','2305'\n'Picwidth','1710'"));
        }
        for (const char* measure : {"Picheight", "Picwidth"}) {
            SCOPED_TRACE(measure);
            const QString before = sqlite3(stored);
            const QSize shown = w->picPhoto->size();
            sql(QStringLiteral("create trigger refuse_in before insert on Defaults when new.Description = '%1' "
                               "begin select raise(abort, 'refused'); end; "
                               "create trigger refuse_up before update on Defaults when new.Description = '%1' "
                               "begin select raise(abort, 'refused'); end")
                    .arg(QLatin1String(measure)));
            click(w->Command8);
            click(w->Command9[1]);
            click(w->Command9[3]);
            ASSERT_NE(w->picPhoto->size(), shown);
            ui::script::answer(ui::vbOK);   // the error reporter
            click(w->Command8);
            ASSERT_EQ(ui::script::shown().size(), 1u);
            EXPECT_EQ(ui::script::shown().front().title, QStringLiteral("Corvale error"));
            ui::script::clear_shown();
            EXPECT_EQ(sqlite3(stored), before);
            EXPECT_EQ(w->picPhoto->size(), shown);
            sql(QStringLiteral("drop trigger refuse_in; drop trigger refuse_up"));
        }
    }
    click(w->Command8);
    click(w->Command9[2]);
    click(w->Command8);
    EXPECT_EQ(sqlite3(stored), QStringLiteral("'Picheight','2305'\n'Picwidth','1700'"));
}

TEST_F(PhotoTest, AViewOnlyUserChoosesNoPhotographAndNoSize)
{
    sRights = QStringLiteral("01000000000000000000");
    add_ngata();
    HookedStudents* w = show_student(QStringLiteral("Ngata"), 0);
    ASSERT_TRUE(w);
    click_photo(w);   // no file dialog: none is answered
    click(w->Command8);
    EXPECT_FALSE(w->Label15_0->isVisible());
    click(w->Command8);
    EXPECT_EQ(setting("Picheight"), QString());
    EXPECT_EQ(setting("Picdir"), QString());
    EXPECT_EQ(w->sPhotopath, QString());
}

// ================================================================ layout

class LayoutTest : public RecordPagesTest {
protected:
    // Every rule of the frame and of the Notes, Overview, Placements and
    // Courses pages holds, and every slide-out panel is closed.
    void expect_laid_out(HookedStudents* w, const char* when)
    {
        SCOPED_TRACE(when);
        const int W = w->width();
        const int H = w->height();
        EXPECT_GE(W, w->kSmallestWidth);
        EXPECT_GE(H, w->kSmallestHeight);
        EXPECT_EQ(w->vsiStudent->width(), W - w->vsiStudent->x() - 4);
        EXPECT_EQ(w->vsiStudent->height(), H - 4);
        EXPECT_EQ(w->cmdPrint->y() + w->cmdPrint->height(), H - 10) << "the bottom block 10 pixels up";
        EXPECT_EQ(w->cmdDelete->y() + w->cmdDelete->height(), w->cmdPrint->y() - 5);
        EXPECT_EQ(w->cmdSearch->y(), w->cmdDelete->y());
        EXPECT_EQ(w->cmdAddnew->y() + w->cmdAddnew->height(), w->cmdDelete->y() - 5);
        EXPECT_EQ(w->cmdSave->y(), w->cmdAddnew->y());
        for (QPushButton* b : w->Command2)
            EXPECT_EQ(b->y(), w->cmdPrint->y());
        EXPECT_EQ(w->Picture2->geometry(), QRect(0, 0, w->Picture1->width(), H)) << "the list panel closed";
        EXPECT_EQ(w->Picture1->geometry(), QRect(0, 0, w->Picture1->width(), H));
        EXPECT_EQ(w->bListopen, 0);
        EXPECT_EQ(w->vsfpickkids->height(), H - w->vsfpickkids->y() - 34);
        EXPECT_EQ(w->bPlacementcostswide, 0);
        // The standards panel over the window's left part, to just left of
        // the tabs; the search and provider panels centred.
        EXPECT_EQ(w->picStandards->geometry(), QRect(0, 0, w->vsiStudent->x() - 10, H));
        for (QWidget* p : std::initializer_list<QWidget*>{w->picSearch, w->picProvider, w->picProvs})
            EXPECT_EQ(p->pos(), QPoint((W - p->width()) / 2, (H - p->height()) / 2)) << p->objectName().toStdString();

        // Notes (pixels).
        QWidget* notes = w->picstudent[4];
        const int nw = notes->width(), nh = notes->height();
        EXPECT_EQ(w->rtb1->width(), nw - 2 * w->rtb1->x());
        EXPECT_EQ(w->rtb1->height(), int(std::nearbyint(0.6 * nh)) - w->rtb1->y() - 20);
        EXPECT_EQ(w->Label28_1->y(), w->rtb1->y() + w->rtb1->height() + 10);
        EXPECT_EQ(w->vsfLoaned->y(), w->Label28_1->y() + w->Label28_1->height() + 10);
        EXPECT_EQ(w->vsfLoaned->y() + w->vsfLoaned->height(), nh - 20);
        EXPECT_EQ(w->vsfLoaned->width(), w->rtb1->width());
        EXPECT_EQ(w->vsfNotes->geometry(), w->rtb1->geometry()) << "the notes grid over the notes box";
        EXPECT_LE(w->cmdPrintnotes->x() + w->cmdPrintnotes->width(), nw) << "Print Notes on the page";
        EXPECT_LE(w->picDoctors->x() + w->picDoctors->width(), w->picstudent[5]->width()) << "the doctors panel too";
        // Contacts and Medical: every frame on the page, which scrolls when
        // the window is too small for it.
        const QRect frames = w->fraStudentdetails->geometry() | w->fraContacts->geometry() | w->fraDoctor->geometry() |
                             w->fraMedical->geometry();
        EXPECT_TRUE(QRect(QPoint(0, 0), w->picstudent[5]->size()).contains(frames));

        // Overview and Courses (twips), Placements (pixels).
        const int ow = ui::twips(w->picstudent[6]->width());
        for (QWidget* g : std::initializer_list<QWidget*>{w->vsfPlacementsO, w->vsfCoursesO})
            EXPECT_NEAR(g->width(), ui::px(ow - ui::twips(g->x()) - 60), 1) << g->objectName().toStdString();
        EXPECT_EQ(w->vsfPlacements->width(), w->picstudent[0]->width() - 2 * w->vsfPlacements->x());
        const int cw = ui::twips(w->picstudent[1]->width());
        EXPECT_NEAR(w->vsfCourses->width(), ui::px(cw - 2 * ui::twips(w->vsfCourses->x())), 1);

        // The doctors panel's Close button 10 twips in from its corner.
        const QRect close = w->cmdDocsdone->geometry();
        EXPECT_NEAR(ui::twips(w->picDoctors->width() - close.right() - 1), 10, 15);
        EXPECT_NEAR(ui::twips(w->picDoctors->height() - close.bottom() - 1), 10, 15);
        EXPECT_LT(w->vsfDoctors->y() + w->vsfDoctors->height(), close.y());
    }
    // Lets every page take its size (a page not shown is laid out when it is).
    static void settle(HookedStudents* w)
    {
        QCoreApplication::processEvents();
        const int tab = w->vsiStudent->currentIndex();
        for (int t : {0, 1, 2, 6, 7})
            w->show_tab(t);
        w->show_tab(tab);
        QCoreApplication::processEvents();
    }
};

TEST_F(LayoutTest, SmallLargeAndMinimised)
{
    add_ngata();
    HookedStudents* w = show_student(QStringLiteral("Ngata"), 6);
    ASSERT_TRUE(w);
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_TRUE(sub);
    settle(w);
    expect_laid_out(w, "opened maximised");

    // The list panel slid out, then a small window: closed again, and no
    // size below the smallest.
    w->Picture1_Click();
    ASSERT_EQ(w->bListopen, -1);
    sub->showNormal();
    sub->resize(300, 200);
    settle(w);
    expect_laid_out(w, "small");
    EXPECT_EQ(w->size(), QSize(w->kSmallestWidth, w->kSmallestHeight));

    // On the Pathways Summary page, names edited and not saved head the
    // page at the next resize, and its pages are landscape.
    w->show_tab(5);
    QCoreApplication::processEvents();
    w->bLoadingstudent = -1;
    w->txtPreferred->setText(QStringLiteral("Ari"));
    w->txtName->setText(QStringLiteral("Ngata-Smith"));
    w->bLoadingstudent = 0;
    w->vsp2->setOrientation(print::orPortrait);
    sub->resize(1300, 860);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->lbl14_9->text(), QStringLiteral("Ari Ngata-Smith has made the following progress in Vocational Pathways"));
    EXPECT_EQ(w->vsp2->Orientation(), print::orLandscape);
    settle(w);
    expect_laid_out(w, "large");

    // Minimised, nothing moves; restored, everything is laid out again.
    w->Picture1_Click();
    const QRect print = w->cmdPrint->geometry();
    sub->showMinimized();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->cmdPrint->geometry(), print);
    sub->showMaximized();
    settle(w);
    expect_laid_out(w, "restored after minimised");
}

// On a laptop's screen every control can be reached: maximised, the bottom
// block and the placement buttons stay in the window, and at its opening
// size, larger than the main window's work area, the work area scrolls.
TEST_F(LayoutTest, EveryControlWithinReachOnALaptop)
{
    const std::int64_t ngata = add_ngata();
    sql(QStringLiteral("insert into [Placements] ([Student ID], [Title], [Employer ID]) values (?, 'Barista', 0)"), {ngata});
    HookedStudents* w = show_student(QStringLiteral("Ngata"), 1);
    ASSERT_TRUE(w);
    // The placement chosen, as the learning plan's drawer asks.
    const auto row = w->vsfPlacements->target(1, 1);
    ASSERT_TRUE(row.widget);
    QTest::mouseClick(row.widget, Qt::LeftButton, Qt::NoModifier, row.pos);
    QCoreApplication::processEvents();
    ASSERT_GT(w->lCurrplacement, 0);
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_TRUE(sub);
    // The slide-out panels closed, then each opened by its handle.
    const QList<QWidget*> drawers{w->Picture2, w->Picture3, w->Picture8};
    {
        SCOPED_TRACE("maximised");
        testing_support::expect_reachable_on_laptops(w, drawers);
    }
    struct Drawer {
        QWidget* panel;
        int tab;
        void (frmCVStudents::*handle)();
    };
    const Drawer opened[] = {{w->Picture2, 1, &frmCVStudents::Picture1_Click},
                             {w->Picture3, 1, &frmCVStudents::Picture4_Click},
                             {w->Picture8, 1, &frmCVStudents::Picture9_Click}};
    testing_support::on_laptop_screens(w, [&](QSize screen) {
        for (const Drawer& d : opened) {
            SCOPED_TRACE(d.panel->objectName().toStdString());
            w->show_tab(d.tab);
            (w->*d.handle)();
            QCoreApplication::processEvents();
            EXPECT_EQ(testing_support::controls_out_of_reach(d.panel, screen), QStringList());
            (w->*d.handle)();
            QCoreApplication::processEvents();
        }
    });
    // Restored to about the size it opens at, larger than the work area.
    sub->showNormal();
    sub->resize(1400, 800);
    settle(w);
    {
        SCOPED_TRACE("at its opening size");
        testing_support::expect_reachable_on_laptops(w, drawers);
    }
}

}  // namespace
