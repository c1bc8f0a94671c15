// A sample of the failure table's rows on a real desktop: the command pressed
// by a real click while the year file is missing, or held by another program
// with the waiting notice cancelled by a real click; the one error report
// answered by a click on its OK. Then the window is still usable, and once
// the file is back the same click does what the command is for.
#include "app/windows.h"
#include "platform/ui/ui.h"
#include "shell/frmCVMain.h"
#include "store/basCV.h"
#include "support/desktop.h"
#include "support/lock_holder.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>

using namespace basCV;

namespace {

enum class Gone { Missing, Held };

class DesktopFailureTable;

struct Row {
    const char* name;
    // Opens the window with the file there; returns it.
    std::function<QWidget*(DesktopFailureTable&)> open;
    // The control the user clicks.
    std::function<QWidget*(QWidget*)> control;
    // What the command did once the file is back.
    std::function<bool(QWidget*)> done;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }
void PrintTo(Gone gone, std::ostream* out) { *out << (gone == Gone::Missing ? "missing" : "held"); }

class DesktopFailureTable : public testing_support::DesktopTest,
                            public ::testing::WithParamInterface<std::tuple<Row, Gone>> {
public:
    void SetUp() override
    {
        DesktopTest::SetUp();
        year_ = prepared_year(2016);
        install_data_files();
        sPrefyear = QStringLiteral("2016");
        sLogon = QStringLiteral("admin");
        sRights = QStringLiteral("11111100000000000000");
        app::register_windows();
    }
    void TearDown() override
    {
        delete frmCVMain::instance();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DesktopTest::TearDown();
    }

    QString year_;
};

frmCVMain* main_window(DesktopFailureTable&)
{
    frmCVMain* m = frmCVMain::create();
    m->MDIForm_Load();
    m->setGeometry(20, 20, 1200, 700);
    m->show();
    m->activateWindow();
    return m;
}

bool work_window_shown(QWidget* main, const char* name)
{
    for (QMdiSubWindow* s : static_cast<frmCVMain*>(main)->mdi->subWindowList())
        if (s->widget() && s->widget()->objectName() == QLatin1String(name) && s->isVisible())
            return true;
    return false;
}

std::vector<Row> rows()
{
    const auto main_button = [](const char* name, QPushButton* frmCVMain::*button, const char* window) {
        return Row{name, [](DesktopFailureTable& t) -> QWidget* { return main_window(t); },
                   [button](QWidget* w) -> QWidget* { return static_cast<frmCVMain*>(w)->*button; },
                   [window](QWidget* w) { return work_window_shown(w, window); }};
    };
    return {
        main_button("main_students", &frmCVMain::cmdStudents, "frmCVStudents"),
        main_button("main_configuration", &frmCVMain::cmdConfig, "frmCVConfig"),
        main_button("main_print_lists", &frmCVMain::cmdPrints, "frmCVPrints"),
    };
}

std::vector<std::tuple<Row, Gone>> cases()
{
    std::vector<std::tuple<Row, Gone>> out;
    for (const Row& r : rows())
        for (Gone g : {Gone::Missing, Gone::Held})
            out.emplace_back(r, g);
    return out;
}

std::string row_name(const ::testing::TestParamInfo<std::tuple<Row, Gone>>& info)
{
    return std::string(std::get<0>(info.param).name) +
           (std::get<1>(info.param) == Gone::Missing ? "_file_missing" : "_file_held");
}

const QString kReport = QStringLiteral("An error has occurred in Corvale");

TEST_P(DesktopFailureTable, OneReportAnsweredByAClickThenWorksOnceTheFileIsBack)
{
    const Row& row = std::get<0>(GetParam());
    const Gone gone = std::get<1>(GetParam());
    QPointer<QWidget> w = row.open(*this);
    ASSERT_TRUE(w);
    QPointer<QWidget> control = row.control(w);
    ASSERT_TRUE(desktop::wait_until([&] { return desktop::on_screen(control); }));
    {
        const QString aside = year_ + QStringLiteral(".gone");
        std::optional<testing_support::LockHolder> other;
        if (gone == Gone::Missing) {
            ASSERT_TRUE(QFile::rename(year_, aside));
        } else {
            other.emplace(year_);
            ASSERT_TRUE(other->held);
        }
        desktop::DialogsSeen seen;
        desktop::User user(8000);
        if (gone == Gone::Held)
            user.clicks(ui::kLockWaitNotice, QStringLiteral("Cancel"));
        user.clicks(kReport, QStringLiteral("OK"));
        desktop::click(control);
        EXPECT_TRUE(user.finish());
        EXPECT_TRUE(desktop::wait_until([] { return !QApplication::activeModalWidget(); }));
        ASSERT_TRUE(w) << "the window is gone";
        QStringList told;
        for (const QString& text : seen.texts)
            if (text != ui::kLockWaitNotice)
                told << text;
        ASSERT_EQ(told.size(), 1) << seen.texts.join(QStringLiteral("\n--\n")).toStdString();
        EXPECT_TRUE(told[0].contains(QFileInfo(year_).fileName()) || told[0].contains(QStringLiteral("cancelled")))
            << told[0].toStdString();
        EXPECT_TRUE(w->isEnabled());
        EXPECT_FALSE(row.done(w));
        if (gone == Gone::Missing)
            ASSERT_TRUE(QFile::rename(aside, year_));
    }
    // The file back: the same click does the command's work, without a word.
    desktop::DialogsSeen seen;
    ASSERT_TRUE(desktop::wait_until([&] { return desktop::on_screen(control); }));
    desktop::click(control);
    EXPECT_TRUE(desktop::wait_until([&] { return w && row.done(w); }))
        << "on the screen:\n" << desktop::describe_screen().toStdString();
    EXPECT_TRUE(seen.texts.isEmpty()) << seen.texts.join(QStringLiteral("\n--\n")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sample, DesktopFailureTable, ::testing::ValuesIn(cases()), row_name);

}  // namespace
