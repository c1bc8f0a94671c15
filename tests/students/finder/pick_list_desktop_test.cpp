// The students list on a real desktop: another student clicked while the one
// shown holds an edit not saved brings the question that Back and Next ask,
// and the user's click on its answer is what happens: No shows the other
// student with nothing marked unsaved, Yes stores the edit first.
#include "documents/students_window_printing.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"
#include "shell/frmCVMain.h"
#include "shell/workwindows.h"
#include "store/basCV.h"
#include "students/frmCVStudents.h"
#include "support/desktop.h"
#include "support/sqlite3_tool.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>

using namespace basCV;

namespace {

class PickListDesktopTest : public testing_support::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        install_data_files();
        year_ = prepared_year(2026);
        sPrefyear = QStringLiteral("2026");
        sLogon = QStringLiteral("admin");
        sRights = QStringLiteral("11111100000000000000");
        documents::register_students_window_printing();
        shell::register_work_window(QStringLiteral("frmCVStudents"), [] {
            auto* w = new frmCVStudents;
            w->Form_Load();
            return w;
        });
        QFile vps(path(QStringLiteral("vps.txt")));
        ASSERT_TRUE(vps.open(QIODevice::WriteOnly));
        vps.close();
        auto d = db::Database::open(year_);
        for (const char* name : {"Able", "Baker"})
            d->execute(QStringLiteral("Insert into [Students] ([Family name], [First names], [Year], [Cell phone]) "
                                      "values (?, 'Ana', '12', '021 111')"),
                       {QString::fromLatin1(name)});
    }
    void TearDown() override
    {
        delete frmCVMain::instance();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DesktopTest::TearDown();
    }

    // The students window as the main window's button opens it, by a click.
    frmCVStudents* open_students()
    {
        frmCVMain* m = frmCVMain::create();
        m->MDIForm_Load();
        m->setGeometry(0, 0, 1280, 1000);
        m->show();
        m->activateWindow();
        if (!desktop::wait_until([&] { return desktop::on_screen(m->cmdStudents); }))
            return nullptr;
        desktop::click(m->cmdStudents);
        frmCVStudents* s = nullptr;
        desktop::wait_until([&] {
            for (QMdiSubWindow* sub : m->mdi->subWindowList())
                if (auto* w = dynamic_cast<frmCVStudents*>(sub->widget()); w && desktop::on_screen(w))
                    s = w;
            return s != nullptr;
        });
        return s;
    }
    // Clicks the student's row in the list, the list slid out by a click on
    // its strip first.
    void click_row(frmCVStudents* s, const QString& family)
    {
        int row = -1;
        for (int r = 1; r < s->vsfpickkids->Rows(); ++r)
            if (s->vsfpickkids->TextMatrix(r, 1) == family)
                row = r;
        ASSERT_GT(row, 0) << family.toStdString();
        if (!s->bListopen)
            desktop::click(s->Picture1);
        ASSERT_TRUE(desktop::wait_until([&] { return s->bListopen && desktop::on_screen(s->vsfpickkids); }))
            << desktop::describe_screen().toStdString();
        const auto cell = s->vsfpickkids->target(row, 1);
        ASSERT_TRUE(cell.widget);
        desktop::click(cell.widget, cell.pos);
    }
    // Adds a digit at the end of the cell phone box, by a click and a key.
    static void add_digit(frmCVStudents* s, const char* digit)
    {
        const QString was = s->txtCellphone->text();
        desktop::click(s->txtCellphone, QPoint(s->txtCellphone->width() - 4, s->txtCellphone->height() / 2));
        ASSERT_TRUE(desktop::wait_until([&] { return s->txtCellphone->hasFocus(); }));
        desktop::key(QStringLiteral("End"));
        desktop::key(QString::fromLatin1(digit));
        ASSERT_TRUE(desktop::wait_until([&] { return s->txtCellphone->text() == was + QLatin1String(digit); }))
            << s->txtCellphone->text().toStdString();
    }
    QString phones() const
    {
        return testing_support::sqlite3_quoted(year_, QStringLiteral("select [Cell phone] from Students order by ID"));
    }

    QString year_;
};

TEST_F(PickListDesktopTest, AnotherStudentClickedAsksAboutTheEditAndTheAnswerClickedDecides)
{
    frmCVStudents* s = open_students();
    ASSERT_TRUE(s) << desktop::describe_screen().toStdString();
    click_row(s, QStringLiteral("Able"));
    ASSERT_TRUE(desktop::wait_until([&] { return s->txtName->text() == QLatin1String("Able"); }));
    add_digit(s, "9");
    ASSERT_EQ(ui::back_colour(s->cmdSave), ui::kLightRed);

    // No: Baker shown, Able's edit dropped, nothing left marked unsaved.
    {
        desktop::DialogsSeen seen;
        desktop::User user;
        user.clicks(QStringLiteral("Save changes ?"), QStringLiteral("No"));
        click_row(s, QStringLiteral("Baker"));
        EXPECT_TRUE(user.finish()) << user.failures().join(u'\n').toStdString();
        EXPECT_TRUE(desktop::wait_until([&] { return s->txtName->text() == QLatin1String("Baker"); }));
        EXPECT_EQ(seen.texts, QStringList{QStringLiteral("Save changes ?")});
    }
    EXPECT_EQ(ui::back_colour(s->cmdSave), ui::kButtonFace);
    EXPECT_EQ(s->txtCellphone->text(), QStringLiteral("021 111"));
    EXPECT_EQ(phones(), QStringLiteral("'021 111'\n'021 111'"));

    // Yes: Baker's edit stored, then Able shown.
    add_digit(s, "5");
    {
        desktop::User user;
        user.clicks(QStringLiteral("Save changes ?"), QStringLiteral("Yes"));
        user.sees_nothing_more(500);
        click_row(s, QStringLiteral("Able"));
        EXPECT_TRUE(user.finish()) << user.failures().join(u'\n').toStdString();
    }
    EXPECT_TRUE(desktop::wait_until([&] { return s->txtName->text() == QLatin1String("Able"); }));
    EXPECT_EQ(phones(), QStringLiteral("'021 111'\n'021 1115'"));
    EXPECT_EQ(ui::back_colour(s->cmdSave), ui::kButtonFace);
}

}  // namespace
