// What the register tests share: a year database, a page or window shown and
// active so that focus and keys behave as for a user, direct reads and
// writes of the year database past the program's own code, and the message
// boxes shown.
#pragma once

#include "platform/errors/errors.h"
#include "platform/ui/grid.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "support/keys_of_their_own.h"
#include "support/program_folder.h"
#include "support/qt_print.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <memory>

namespace register_testing {

class RegisterTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        year_ = prepared_year(2026);
        testing_support::keys_of_their_own(year_);
        basCV::sPrefyear = QStringLiteral("2026");
        basCV::sLogon = QStringLiteral("admin");
        basCV::sSchoolname = QStringLiteral("Te Kura o Tarnwick");
        basCV::sCMPath.clear();
        errors::set_observer([this](const errors::Report& r) { errors_ << r.description; });
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->hide();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(errors_.isEmpty()) << "errors reported: " << errors_.join(QStringLiteral(" / ")).toStdString();
        ProgramFolderTest::TearDown();
    }

    // Shows a top-level widget and makes it the active window.
    static void show(QWidget* w)
    {
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // Gives a control the focus as Tab would.
    static void focus(QWidget* w)
    {
        w->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), w) << "the control did not get the focus";
    }
    // A key pressed where the focus is.
    static void key(int k)
    {
        QWidget* to = QApplication::focusWidget();
        ASSERT_NE(to, nullptr);
        QTest::keyClick(to, Qt::Key(k));
        QCoreApplication::processEvents();
    }
    // Text typed where the focus is.
    static void type(const QString& text)
    {
        QWidget* to = QApplication::focusWidget();
        ASSERT_NE(to, nullptr);
        QTest::keyClicks(to, text);
    }
    // A click on a grid's cell, as the user makes it.
    static void click_cell(ui::FlexGrid* g, int row, int col, Qt::MouseButton b = Qt::LeftButton)
    {
        if (row > 0 || g->FixedRows() == 0)   // the heading row is always in view
            g->scrollTo(g->model()->index(g->FixedRows() > 0 ? row - 1 : row, col));
        const ui::FlexGrid::CellTarget t = g->target(row, col);
        ASSERT_NE(t.widget, nullptr) << "cell " << row << "," << col << " is not on screen";
        QTest::mouseClick(t.widget, b, Qt::NoModifier, t.pos);
        QCoreApplication::processEvents();
    }

    // The texts of a grid's column, the heading row left out.
    static QStringList grid_column(const ui::FlexGrid* g, int col)
    {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r)
            out << g->TextMatrix(r, col);
        return out;
    }
    // The first grid row whose name (column 1) is this; -1 for none.
    static int grid_row(const ui::FlexGrid* g, const QString& name)
    {
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, 1) == name)
                return r;
        return -1;
    }
    // Chooses the row of that name with a click, as the user does.
    static void choose(ui::FlexGrid* g, const QString& name)
    {
        const int r = grid_row(g, name);
        ASSERT_GT(r, 0) << "no row for " << name.toStdString();
        click_cell(g, r, 1);
    }

    // The prompts of the message boxes shown since the last call.
    static QStringList messages()
    {
        QStringList out;
        for (const ui::Shown& s : ui::script::shown())
            if (s.kind == ui::Shown::Kind::Message)
                out << s.prompt;
        ui::script::clear_shown();
        return out;
    }
    static int last_style()
    {
        const auto& s = ui::script::shown();
        return s.empty() ? -1 : s.back().style;
    }

    // The year database, read and written past the program's code.
    std::unique_ptr<db::Database> open_year() const { return db::Database::open(year_); }
    void sql(const QString& statement, const std::vector<db::Value>& params = {}) const
    {
        open_year()->execute(statement, params);
    }
    QString value(const QString& statement, const std::vector<db::Value>& params = {}) const
    {
        return open_year()->scalar(statement, params).text();
    }
    int count(const QString& statement, const std::vector<db::Value>& params = {}) const
    {
        return int(open_year()->scalar(statement, params).longOr(0));
    }
    // Every row of a query, its columns joined by "|".
    QStringList rows(const QString& statement, const std::vector<db::Value>& params = {}) const
    {
        auto d = open_year();
        auto rs = d->openRecordset(statement, params);
        QStringList out;
        for (; !rs->eof(); rs->moveNext()) {
            QStringList cells;
            for (int c = 0; c < rs->fieldCount(); ++c)
                cells << rs->field(c).text();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // Adds a row and returns its key.
    qint64 insert(const QString& statement, const std::vector<db::Value>& params = {}) const
    {
        auto d = open_year();
        d->execute(statement, params);
        return d->lastInsertKey();
    }

    QString year_;
    QStringList errors_;
};

}  // namespace register_testing
