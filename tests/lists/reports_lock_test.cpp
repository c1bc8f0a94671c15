// The generator's other reports while another copy of the program holds the
// year file for itself: the wait is given up, one error report, the
// database's use count back to 0, and the window runs the list once the file
// is free again.
#include "prints_fixture.h"
#include "support/lock_holder.h"

#include <QApplication>

namespace {

class ReportsLockTest : public lists_testing::PrintsTest {};

TEST_F(ReportsLockTest, YearFileHeldByAnotherProgram)
{
    const std::int64_t ana = add_student(QStringLiteral("Rua"), QStringLiteral("Ana"), QStringLiteral("12"));
    sql(QStringLiteral("Insert into [Placements] ([Student ID], [Title], [Area of Study], [Withdrawn], [Visits]) "
                       "values (?, 'Cafe', 'Retail Trade', 0, '*Jo|06/06/2016|No|first~')"),
        {db::Value(ana)});
    sql(QStringLiteral("Insert into [Providers] ([Provider]) values ('Polytech')"));
    sql(QStringLiteral("Insert into [Courses] ([Course], [Provider]) values ('Barista', 'Polytech')"));
    auto w = open_window();
    for (int option : {12, 14, 16, 18, 19, 21, 22, 23, 24}) {
        const std::string what = w->optStudents[size_t(option)]->text().toStdString();
        reports_.clear();
        w->optStudents[size_t(option)]->setChecked(true);
        {
            testing_support::LockHolder other(basCV::sDbpath);
            ASSERT_TRUE(other.held);
            ui::script::cancel_wait();
            expect_error_report();
            w->cmdGenerate_student_list->click();
            EXPECT_EQ(reports_.size(), 1) << what << reports_.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(basCV::iDbusers, 0) << what;
            EXPECT_EQ(basCV::dbYear, nullptr) << what;
            EXPECT_EQ(QApplication::overrideCursor(), nullptr) << what;
            EXPECT_TRUE(w->isEnabled()) << what;
        }
        // The file free again: the same list runs to its preview.
        w->cmdGenerate_student_list->click();
        EXPECT_EQ(reports_.size(), 1) << what << reports_.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(basCV::iDbusers, 0) << what;
        EXPECT_TRUE(w->vsp1.isEnded()) << what;
        EXPECT_GE(w->vsp1.PageCount(), 1) << what;
        EXPECT_EQ(w->current_page(), 6) << what;
    }
}

}  // namespace
