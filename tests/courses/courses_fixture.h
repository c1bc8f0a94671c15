// What the course window's tests share: a year database held open as the
// students window holds it, the window made and shown as its caller makes it,
// a students window standing in for the real one that records the calls back,
// and the year's tables filled and read past the program's code (also with
// the stock sqlite3 tool).
#pragma once

#include "config/register_fixture.h"
#include "courses/frmCVSetcourses.h"
#include "support/caption_fit.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>
#include <functional>
#include <memory>

namespace courses_testing {

// The students window as the course window sees it when it closes.
class FakeCaller : public courses::CourseWindowCaller {
public:
    void display_student(std::int64_t id) override { calls << QStringLiteral("display_student %1").arg(id); }
    void display_courses() override { calls << QStringLiteral("display_courses"); }
    void show_courses_tab() override { calls << QStringLiteral("tab 2"); }
    void display_course(int row) override { calls << QStringLiteral("display_course %1").arg(row); }
    std::int64_t course_key(int row) override { return row >= 1 && row <= int(keys.size()) ? keys[size_t(row - 1)] : 0; }
    int course_row(std::int64_t key) override
    {
        for (size_t i = 0; i < refilled.size(); ++i)
            if (refilled[i] == key)
                return int(i) + 1;
        return 0;
    }

    QStringList calls;
    std::vector<std::int64_t> keys;       // the course grid's keys at opening, rows from 1
    std::vector<std::int64_t> refilled;   // and after display_courses
};

class CoursesTest : public register_testing::RegisterTest {
protected:
    void SetUp() override
    {
        RegisterTest::SetUp();
        ui::script::reset_ended();
        // The pathway file that comes with the program.
        write_vps("28101* x    \r\n497*x     \r\n");
        // The students window holds the year database open.
        basCV::open_database(QStringLiteral("Students"));
    }
    void TearDown() override
    {
        window_.reset();
        basCV::release_database();
        RegisterTest::TearDown();
    }

    // The window as the students window makes it, shown and active.
    frmCVSetcourses* open_window(std::int64_t student = 0, int courseRow = 0)
    {
        window_ = std::make_unique<frmCVSetcourses>(nullptr, &caller_);
        window_->sProvin = QString();
        window_->lcurrid = student;
        window_->iCourserow = courseRow;
        show(window_.get());
        return window_.get();
    }
    frmCVSetcourses* w() const { return window_.get(); }

    // ---------------------------------------------------------------- filling the year

    qint64 provider(const QString& name, int code, int location)
    {
        return insert(QStringLiteral("Insert into [Providers] ([Provider], [Provider code], [Location]) values (?, ?, ?)"),
                      {name, code, location});
    }
    qint64 course(const QString& title, const QString& provider = QStringLiteral("Acme Training"),
                  const QString& code = QStringLiteral("225"), const QString& duration = QStringLiteral("10 weeks"))
    {
        return insert(QStringLiteral("Insert into [Courses] ([Course], [Start date], [End date], [Duration], "
                                     "[Times note], [Course cost], [Provider], [Code], [Location]) "
                                     "values (?, '01/02/2026', '30/06/2026', ?, 'Mondays', '150', ?, ?, '1')"),
                      {title, duration, provider, code});
    }
    qint64 course_unit(qint64 course, const QString& unit, const QString& version, const db::Value& cost,
                       const QString& assessor = {})
    {
        return insert(QStringLiteral("Insert into [Course units] ([Course ID], [Unit], [Version], [Title], [Level], "
                                     "[Credits], [Cost], [Assessor]) values (?, ?, ?, ?, '2', '3', ?, ?)"),
                      {course, unit, version, QStringLiteral("Standard ") + unit, cost, assessor});
    }
    qint64 course_other(qint64 course, const QString& objective, const QString& code, const db::Value& cost)
    {
        return insert(QStringLiteral("Insert into [Course others] ([Course ID], [Certificate], [Abbreviation], [Cost]) "
                                     "values (?, ?, ?, ?)"),
                      {course, objective, code, cost});
    }
    qint64 student(const QString& family)
    {
        return insert(QStringLiteral("Insert into [Students] ([Family name], [First names]) values (?, 'Aroha')"),
                      {family});
    }
    qint64 takes(qint64 student, qint64 course)
    {
        return insert(QStringLiteral("Insert into [Student courses] ([Student ID], [Course ID], [Start date], "
                                     "[End date], [Duration], [Times note], [Course cost]) "
                                     "values (?, ?, 'old start', 'old end', 'old duration', 'old times', 'old cost')"),
                      {student, course});
    }
    qint64 placement_unit(const QString& provider, const QString& code, const QString& location)
    {
        return insert(QStringLiteral("Insert into [Placement units] ([Student ID], [Placement ID], [Unit], [Version], "
                                     "[Provider], [Code], [Location]) values (1, 1, '1234', '1', ?, ?, ?)"),
                      {provider, code, location});
    }

    void write_vps(const QByteArray& bytes)
    {
        QFile f(path(QStringLiteral("vps.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A standard of the catalogue.
    qint64 unit(const QString& code, int version, int level = 2, int credits = 3, const QString& title = {},
                const QString& domain = QStringLiteral("Core"))
    {
        return insert(QStringLiteral("Insert into [Units] ([Code], [Version], [Level], [Credits], [Title], [Domain]) "
                                     "values (?, ?, ?, ?, ?, ?)"),
                      {code, version, level, credits, title.isEmpty() ? QStringLiteral("Standard ") + code : title,
                       domain});
    }

    // Standards numbered first, first + 1 ... of version 1, in one go.
    void units_from(int first, int n)
    {
        auto d = open_year();
        db::Transaction tx(*d);
        for (int i = 0; i < n; ++i)
            d->execute(QStringLiteral("Insert into [Units] ([Code], [Version], [Level], [Credits], [Title], [Domain]) "
                                      "values (?, 1, 2, 3, ?, 'Core')"),
                       {QString::number(first + i), QStringLiteral("Standard %1").arg(first + i)});
        tx.commit();
    }

    // Clicks a cell of a course grid, types over it and ends the edit with
    // Enter, as the user does.
    static void edit_cell(ui::FlexGrid* g, int row, int col, const QString& text)
    {
        click_cell(g, row, col);
        ASSERT_TRUE(g->isEditing()) << "no editor on " << row << "," << col;
        auto* line = qobject_cast<QLineEdit*>(g->editor());
        ASSERT_NE(line, nullptr);
        line->selectAll();
        if (text.isEmpty())
            QTest::keyClick(line, Qt::Key_Delete);
        else
            QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // The pointer moved over a cell, as the mouse does.
    static void move_over(ui::FlexGrid* g, int row, int col)
    {
        const ui::FlexGrid::CellTarget t = g->target(row, col);
        ASSERT_NE(t.widget, nullptr);
        QMouseEvent e(QEvent::MouseMove, QPointF(t.pos), QPointF(t.widget->mapToGlobal(t.pos)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(t.widget, &e);
    }
    // Picks an entry of a cell's drop-down list.
    static void pick_in_cell(ui::FlexGrid* g, int row, int col, const QString& entry)
    {
        click_cell(g, row, col);
        ASSERT_TRUE(g->isEditing());
        auto* combo = qobject_cast<QComboBox*>(g->editor());
        ASSERT_NE(combo, nullptr);
        const int i = combo->findText(entry);
        ASSERT_GE(i, 0) << entry.toStdString();
        combo->setCurrentIndex(i);
        Q_EMIT combo->activated(i);
        QCoreApplication::processEvents();
    }

    // ---------------------------------------------------------------- reading

    // What the stock sqlite3 tool reads for a query, rows joined by " / ".
    QString sqlite3_reads(const QString& query) const
    {
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {QStringLiteral("-noheader"), year_, query});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed().replace(QLatin1Char('\n'), QStringLiteral(" / "));
    }
    // The texts of a column of a grid without heading row.
    static QStringList list_column(const ui::FlexGrid* g, int col)
    {
        QStringList out;
        for (int r = 0; r < g->Rows(); ++r)
            out << g->TextMatrix(r, col);
        return out;
    }
    // Chooses the course of that title in the list, with a click.
    // A way of leaving the entry taken (`press`): what was typed into it
    // and not stored is let go, No answered to the question that asks.
    void letting_typing_go(const std::function<void()>& press)
    {
        const bool typed = w()->courseTyped_;
        if (typed)
            ui::script::answer(ui::vbNo);
        press();
        EXPECT_EQ(messages(), typed ? QStringList{QStringLiteral("Save changes to the course?")} : QStringList{});
    }
    void choose_course(const QString& title)
    {
        ui::FlexGrid* g = w()->vsfCurrentcourses;
        for (int r = 0; r < g->Rows(); ++r) {
            if (g->TextMatrix(r, 1) == title) {
                click_cell(g, r, 1);
                return;
            }
        }
        FAIL() << "no course " << title.toStdString();
    }
    // The non-empty rows of a grid below its heading, cells joined by "|".
    static QStringList filled_rows(const ui::FlexGrid* g, int firstCol = 1)
    {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r) {
            QStringList cells;
            bool any = false;
            for (int c = firstCol; c < g->Cols(); ++c) {
                cells << g->TextMatrix(r, c);
                any = any || !g->TextMatrix(r, c).isEmpty();
            }
            if (any)
                out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // Holds the year database's write lock from a second connection, as
    // another copy of the program in the middle of a write does; the course
    // window waits for it only briefly.
    std::unique_ptr<db::Database> lock_year()
    {
        auto other = open_year();
        other->execute(QStringLiteral("BEGIN IMMEDIATE"));
        basCV::dbYear->setBusyTimeout(50);
        return other;
    }
    // Answers the error report of a failed write and returns its description.
    QString expect_error_report()
    {
        const QStringList shown = messages();
        EXPECT_EQ(shown.size(), 1) << shown.join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(errors_.size(), 1);
        const QString d = errors_.isEmpty() ? QString() : errors_.takeFirst();
        return d;
    }

    FakeCaller caller_;
    std::unique_ptr<frmCVSetcourses> window_;
};

}  // namespace courses_testing
