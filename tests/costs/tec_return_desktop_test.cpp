// The TEC returns page on a real desktop, as a new user fills it in: a
// click in a header box, typing, Tab to the next box and typing there. Each
// Tab lands in the next box the user sees, and what was typed in each box is
// stored and printed on the return.
#include "app/windows.h"
#include "costs/print_pages.h"
#include "lists/frmCVPrints.h"
#include "platform/print/print.h"
#include "shell/frmCVMain.h"
#include "shell/main_window_desktop.h"
#include "store/basCV.h"
#include "support/desktop.h"
#include "support/sqlite3_tool.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

using namespace basCV;

namespace {

class TecReturnDesktopTest : public testing_support::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        year_ = as_administrator();
        sSchoolname = QStringLiteral("Te Kura o Tarnwick");
        app::register_windows();
    }
    void TearDown() override
    {
        delete frmCVMain::instance();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DesktopTest::TearDown();
    }

    static bool wait_for(const std::function<bool()>& condition) { return desktop::wait_until(condition, 60000); }

    QString setting(const char* key) const
    {
        return testing_support::sqlite3_quoted(
            year_, QStringLiteral("select [Detail] from [Defaults] where [Description] = '%1'").arg(QLatin1String(key)));
    }

    QString year_;
};

// The keys a user presses in each box, a box reached from the one before
// by Tab: each typed text stored under its box's setting and printed.
TEST_F(TecReturnDesktopTest, TabGoesFromBoxToBoxAndEachTypedBoxIsKept)
{
    frmCVMain* m = testing_support::main_window_on_screen();
    ASSERT_TRUE(m) << desktop::describe_screen().toStdString();
    ASSERT_TRUE(wait_for([&] { return desktop::on_screen(m->cmdPrints); }));
    desktop::click(m->cmdPrints);
    frmCVPrints* w = nullptr;
    ASSERT_TRUE(wait_for([&] {
        w = dynamic_cast<frmCVPrints*>(m->work_window(QStringLiteral("frmCVPrints")));
        return w && desktop::on_screen(w->cmdMoe);
    })) << desktop::describe_screen().toStdString();
    desktop::click(w->cmdMoe);
    costs::ReturnsPage* page = nullptr;
    ASSERT_TRUE(wait_for([&] {
        page = w->findChild<costs::ReturnsPage*>();
        return page && desktop::on_screen(page->txtReturns[0]);
    })) << desktop::describe_screen().toStdString();

    const struct {
        const char* setting;
        const char* typed;
    } boxes[] = {{"Schoolnumber", "412"}, {"Advisor", "Rangi"}, {"Submitter", "Hemi"}};
    QLineEdit* first = page->txtReturns[0];
    desktop::click(first);
    ASSERT_TRUE(wait_for([&] { return first->hasFocus(); }));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(boxes[i].setting);
        QLineEdit* box = page->txtReturns[size_t(i)];
        if (i > 0) {
            desktop::key(QStringLiteral("Tab"));
            ASSERT_TRUE(wait_for([&] { return box->hasFocus(); }))
                << "the focus went to "
                << desktop::describe_focus().toStdString();
            EXPECT_TRUE(desktop::on_screen(box));
        }
        for (const char* k = boxes[i].typed; *k; ++k)
            desktop::key(QString(QLatin1Char(*k)));
        ASSERT_TRUE(wait_for([&] { return box->text() == QLatin1String(boxes[i].typed); })) << box->text().toStdString();
    }
    desktop::click(page->cmdGenerateFunding[1]);
    ASSERT_TRUE(wait_for([&] { return w->current_page() == 6 && w->vsp1.isEnded(); }));
    for (const auto& b : boxes)
        EXPECT_EQ(setting(b.setting), QStringLiteral("'%1'").arg(QLatin1String(b.typed))) << b.setting;
    const QString pdf = path(QStringLiteral("return.pdf"));
    QString error;
    ASSERT_TRUE(print::save_pdf(w->vsp1, pdf, &error)) << error.toStdString();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Investment Advisor : Rangi"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Submitted by : Hemi"))) << text.toStdString();
}

}  // namespace
