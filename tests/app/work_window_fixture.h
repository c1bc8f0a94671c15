// A work window opened as a user opens it, from the main window of a year
// made from the template, and worked as a user works it: controls found by
// the ids the control walk gives them and pressed with the mouse, a list's
// entry clicked by its text, text typed into a box key by key (a character
// outside the Basic Multilingual Plane in one key, as a keyboard gives it).
// The year file is written and read back with the stock sqlite3 tool.
#pragma once

#include "app/windows.h"
#include "platform/errors/errors.h"
#include "platform/ui/grid.h"
#include "platform/ui/ui.h"
#include "shell/frmCVMain.h"
#include "store/basCV.h"
#include "support/control_walk.h"
#include "support/program_folder.h"
#include "support/qt_print.h"
#include "support/sqlite3_tool.h"
#include "support/work_windows.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace app_testing {

class WorkWindowTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        year_ = prepared_year(2016);
        install_data_files();
        basCV::sPrefyear = QStringLiteral("2016");
        basCV::sSchoolname = QStringLiteral("Te Kura");
        basCV::sLogon = QStringLiteral("admin");
        basCV::sRights = QStringLiteral("11111100000000000000");
        basCV::set_today(QDate(2016, 9, 14));
        errors::set_observer([this](const errors::Report& r) {
            reports_ << QStringLiteral("%1.%2: %3").arg(r.module, r.procedure, r.description);
        });
        app::register_windows();
    }
    void TearDown() override
    {
        main_.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        basCV::set_today(QDate());
        ProgramFolderTest::TearDown();
    }

    // Statements run on the year file by the sqlite3 tool, as another
    // program writes it.
    void seed(const QString& statements)
    {
        const auto run = testing_support::sqlite3_run(year_, statements.toUtf8());
        ASSERT_EQ(run.exit_code, 0) << run.errors;
    }
    // What the sqlite3 tool reads, each value quoted as SQL.
    QString read(const QString& query) const { return testing_support::sqlite3_quoted(year_, query); }

    // The work window of that name ("students", "print_lists", ...), opened
    // by its button on the main window, with the steps pressed (control ids).
    QWidget* open(const char* window, const QStringList& steps = {})
    {
        const testing_support::WorkWindow* which = testing_support::work_window_named(QString::fromLatin1(window));
        EXPECT_TRUE(which) << window;
        if (!which)
            return nullptr;
        QWidget* w = testing_support::open_work_window(*which, [this](frmCVMain* m) {
            main_.reset(m);
            m->resize(1366, 700);
            m->show();
            m->activateWindow();
            QApplication::processEvents();
        });
        EXPECT_TRUE(w) << "the " << window << " window did not open";
        for (const QString& id : steps)
            if (w && !press(w, id))
                return nullptr;
        return w;
    }
    // The control of that id pressed as a user presses it.
    static bool press(QWidget* root, const QString& id)
    {
        const auto control = testing_support::find_control(root, id);
        EXPECT_TRUE(control) << "no " << id.toStdString() << " to press";
        if (!control)
            return false;
        testing_support::press(*control);
        QApplication::processEvents();
        return true;
    }
    // The entry of a list (or the row of a grid) showing that text clicked.
    static bool click_entry(QWidget* root, const QString& list, const QString& text)
    {
        auto* v = root->findChild<QAbstractItemView*>(list);
        EXPECT_TRUE(v) << "no list " << list.toStdString();
        if (!v)
            return false;
        int row = -1;
        if (auto* g = qobject_cast<ui::FlexGrid*>(v)) {
            for (int r = g->FixedRows(); r < g->Rows() && row < 0; ++r)
                for (int c = 0; c < g->Cols() && row < 0; ++c)
                    if (g->TextMatrix(r, c) == text)
                        row = r;
        } else {
            const QModelIndexList found = v->model()->match(v->model()->index(0, 0), Qt::DisplayRole, text, 1,
                                                            Qt::MatchExactly | Qt::MatchCaseSensitive);
            row = found.isEmpty() ? -1 : found.first().row();
        }
        EXPECT_GE(row, 0) << "no entry " << text.toStdString() << " in " << list.toStdString();
        if (row < 0)
            return false;
        testing_support::Control c;
        c.kind = testing_support::Control::Kind::List;
        c.widget = v;
        c.index = row;
        testing_support::press(c);
        QApplication::processEvents();
        return true;
    }
    // A box (a line box or a combo box's) emptied and typed into as a user
    // types, each character a key of its own.
    static QLineEdit* type_into(QWidget* root, const QString& box, const QString& text)
    {
        QWidget* w = root->findChild<QWidget*>(box);
        QLineEdit* line = qobject_cast<QLineEdit*>(w);
        if (auto* combo = qobject_cast<QComboBox*>(w))
            line = combo->lineEdit();
        EXPECT_TRUE(line) << "no box " << box.toStdString();
        if (!line)
            return nullptr;
        line->window()->activateWindow();
        QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, QPoint(4, line->height() / 2));
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(line, Qt::Key_Delete);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QString key = text.mid(i, n);
            QTest::sendKeyEvent(QTest::Press, line, Qt::Key_unknown, key, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, line, Qt::Key_unknown, key, Qt::NoModifier);
            i += n - 1;
        }
        QApplication::processEvents();
        return line;
    }

    // The box left with Tab, as a user goes on to the next.
    static void leave_box(QWidget* root, const QString& box)
    {
        QWidget* w = root->findChild<QWidget*>(box);
        EXPECT_TRUE(w) << "no box " << box.toStdString();
        if (!w)
            return;
        QTest::keyClick(w, Qt::Key_Tab);
        QApplication::processEvents();
    }
    // The box clicked into, nothing typed.
    static void enter_box(QWidget* root, const QString& box)
    {
        QWidget* w = root->findChild<QWidget*>(box);
        EXPECT_TRUE(w) << "no box " << box.toStdString();
        if (!w)
            return;
        w->window()->activateWindow();
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(4, w->height() / 2));
        QApplication::processEvents();
    }
    // The control pressed opens a modal dialog of the program's (its
    // objectName `dialog`): `work` is done in it while it is up, and it is
    // then closed as a user closes it.
    static bool in_dialog(QWidget* root, const QString& opener, const QString& dialog,
                          const std::function<void(QWidget*)>& work)
    {
        bool ran = false;
        QTimer finder;
        finder.setInterval(5);
        QObject::connect(&finder, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (ran || !modal || modal->objectName() != dialog)
                return;
            ran = true;
            finder.stop();
            work(modal);
            testing_support::close_dialog(modal);
        });
        finder.start();
        press(root, opener);
        EXPECT_TRUE(ran) << opener.toStdString() << " did not open " << dialog.toStdString();
        return ran;
    }

    QString year_;
    std::unique_ptr<QWidget> main_;
    QStringList reports_;
};

}  // namespace app_testing
