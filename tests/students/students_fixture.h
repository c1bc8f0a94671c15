// What the students window's tests share: a year database with a few
// students, the main window shown and active, the students window opened by
// its button (a subclass that records the calls made into the other areas'
// hooks), direct reads of the file through the stock sqlite3 tool, and the
// driving of focus, keys and clicks.
#pragma once

#include "documents/students_window_printing.h"
#include "platform/shell/shell.h"
#include "platform/ui/activation.h"
#include "platform/ui/ui.h"
#include "shell/frmCVMain.h"
#include "shell/workwindows.h"
#include "store/basCV.h"
#include "students/frmCVStudents.h"
#include "support/keys_of_their_own.h"
#include "support/program_folder.h"
#include "support/qt_print.h"
#include "support/sqlite3_tool.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <initializer_list>
#include <utility>

namespace students_testing {

// The students window with the hooks into other areas recorded: each call
// adds the hook's name, then does what the hook does.
class HookedStudents : public frmCVStudents {
public:
    QStringList calls;

    void display_placements() override { note("display_placements", [&] { frmCVStudents::display_placements(); }); }
    void display_courses() override { note("display_courses", [&] { frmCVStudents::display_courses(); }); }
    void display_units_and_certs() override
    {
        note("display_units_and_certs", [&] { frmCVStudents::display_units_and_certs(); });
    }
    void display_costs() override { note("display_costs", [&] { frmCVStudents::display_costs(); }); }
    void display_pathways(bool bPrint) override
    {
        note("display_pathways", [&] { frmCVStudents::display_pathways(bPrint); });
    }
    void display_missing() override { note("display_missing", [&] { frmCVStudents::display_missing(); }); }
    void vsfPlacements_Click() override
    {
        calls << QStringLiteral("vsfPlacements_Click row %1").arg(vsfPlacements->Row());
        frmCVStudents::vsfPlacements_Click();
    }
    void display_course(int iRow) override
    {
        calls << QStringLiteral("display_course %1").arg(iRow);
        frmCVStudents::display_course(iRow);
    }
    void add_memorised_placement() override
    {
        note("add_memorised_placement", [&] { frmCVStudents::add_memorised_placement(); });
    }

private:
    template <class F>
    void note(const char* name, F&& f)
    {
        calls << QString::fromLatin1(name);
        f();
    }
};

class StudentsTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        install_data_files();
        ui::script::reset_ended();
        ui::reset_activation();
        year_ = prepared_year(2026);
        testing_support::keys_of_their_own(year_);
        basCV::sPrefyear = QStringLiteral("2026");
        basCV::sLogon = QStringLiteral("admin");
        basCV::sRights = QStringLiteral("11111100000000000000");
        basCV::sSchoolname = QStringLiteral("Tarnwick College");
        basCV::sCMPath.clear();
        basCV::bExportlink = 0;
        basCV::bMemorised = 0;
        basCV::lMemStudent = 0;
        basCV::lMemEmployer = 0;
        basCV::vMemUnits.clear();
        for (QString* s : {&basCV::sMemPlacement, &basCV::sMemArea, &basCV::sMemStartdate, &basCV::sMemEnddate,
                           &basCV::sMemDuration, &basCV::sMemTimesnotes, &basCV::sMemDay, &basCV::sMemClothes,
                           &basCV::sMemComment, &basCV::sMemPlan})
            s->clear();
        // The students window's printing, as the program gives it at start.
        documents::register_students_window_printing();
        shell::register_work_window(QStringLiteral("frmCVStudents"), [] {
            auto* w = new HookedStudents;
            w->Form_Load();
            return w;
        });
        shell::set_shell_handler([this](const QString& target) {
            shelled_ << target;
            return true;
        });
        // The vocational-pathway file every opening reads, as Windows writes it.
        write_vps("10000*X    X\r\n9999* X    \r\n00501*   X  \r\n");
    }
    void TearDown() override
    {
        delete frmCVMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramFolderTest::TearDown();
    }

    // ------------------------------------------------------------ windows

    frmCVMain* main_window()
    {
        if (frmCVMain::instance())
            return frmCVMain::instance();
        auto* m = frmCVMain::create();
        m->MDIForm_Load();
        m->resize(1450, 900);
        m->show();
        QApplication::setActiveWindow(m);
        QCoreApplication::processEvents();
        return m;
    }
    // The students window as the main window's button opens it.
    HookedStudents* open_students()
    {
        main_window()->cmdStudents_Click();
        QCoreApplication::processEvents();
        HookedStudents* w = students();
        if (w)
            w->calls.clear();
        return w;
    }
    HookedStudents* students() const
    {
        return frmCVMain::instance()
                   ? dynamic_cast<HookedStudents*>(frmCVMain::instance()->work_window(QStringLiteral("frmCVStudents")))
                   : nullptr;
    }

    // Chooses the pick list's row of that family name as the user does:
    // the panel slid out, the row clicked.
    void pick(HookedStudents* w, const QString& familyName)
    {
        int row = -1;
        for (int r = 1; r < w->vsfpickkids->Rows(); ++r)
            if (w->vsfpickkids->TextMatrix(r, 1) == familyName)
                row = r;
        ASSERT_GT(row, 0) << familyName.toStdString() << " is not in the pick list";
        if (!w->bListopen)
            w->Picture1_Click();
        QCoreApplication::processEvents();
        const auto t = w->vsfpickkids->target(row, 1);
        ASSERT_TRUE(t.widget);
        QTest::mouseClick(t.widget, Qt::LeftButton, Qt::NoModifier, t.pos);
        QCoreApplication::processEvents();
    }

    // Gives a control the focus as a click or Tab would.
    static void focus(QWidget* w)
    {
        w->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), w->focusProxy() ? w->focusProxy() : w)
            << "no focus in " << w->objectName().toStdString();
    }
    // Types a text into a box that has been given the focus (letters
    // beyond the keyboard's, such as macronised vowels, go in as one edit).
    static void type_into(QWidget* w, const QString& text)
    {
        focus(w);
        QWidget* f = QApplication::focusWidget();
        bool ascii = true;
        for (QChar c : text)
            ascii = ascii && c.unicode() < 128;
        if (ascii)
            QTest::keyClicks(f, text);
        else if (auto* line = qobject_cast<QLineEdit*>(f))
            line->insert(text);
    }
    static void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), m);
        QCoreApplication::processEvents();
    }
    // A click on a button, or on the box of a tick box or option.
    static void click(QWidget* w)
    {
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
            QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(8, w->height() / 2));
        else
            QTest::mouseClick(w, Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    // Notches of the mouse wheel turned towards the user over a control,
    // as the window system delivers them (Qt then gives the focus by the
    // wheel, and a turn the control refuses goes on to its parents).
    static void wheel(QWidget* w, int notches = 1)
    {
        for (int i = 0; i < notches; ++i) {
            const QPoint at = w->rect().center();
            QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            QSpontaneKeyEvent::setSpontaneous(&e);
            QApplication::instance()->notify(w, &e);
            QCoreApplication::processEvents();
        }
    }

    static QStringList message_boxes()
    {
        QStringList out;
        for (const ui::Shown& s : ui::script::shown())
            if (s.kind == ui::Shown::Kind::Message)
                out << s.prompt;
        return out;
    }

    // ------------------------------------------------------------ data

    // Adds a student row with the named columns set; returns its key.
    std::int64_t add_student(const QString& family, const QString& first,
                             std::initializer_list<std::pair<const char*, db::Value>> more = {})
    {
        QStringList cols{QStringLiteral("[Family name]"), QStringLiteral("[First names]"), QStringLiteral("[Year]")};
        std::vector<db::Value> values{family, first, QStringLiteral("12")};
        for (const auto& [name, value] : more) {
            if (QLatin1String(name) == QLatin1String("Year")) {
                values[2] = value;
                continue;
            }
            cols << QStringLiteral("[%1]").arg(QLatin1String(name));
            values.push_back(value);
        }
        basCV::DbJob job(QStringLiteral("test"));
        job->execute(QStringLiteral("insert into [Students] (%1) values (%2)")
                         .arg(cols.join(QStringLiteral(", ")), QStringList(values.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                     values);
        return std::int64_t(job->lastInsertKey());
    }
    void sql(const QString& statement, const std::vector<db::Value>& params = {})
    {
        basCV::DbJob job(QStringLiteral("test"));
        job->execute(statement, params);
    }
    std::int64_t number(const QString& query)
    {
        basCV::DbJob job(QStringLiteral("test"));
        return job->scalar(query).longOr(-1);
    }
    // What the stock sqlite3 tool prints for a query, values quoted as SQL.
    QString sqlite3(const QString& query) const { return testing_support::sqlite3_quoted(year_, query); }
    QString student_row(std::int64_t id) const
    {
        return sqlite3(QStringLiteral("select * from Students where ID = %1").arg(id));
    }
    // Writes the program folder's "vps.txt" (empty bytes: removes it).
    void write_vps(const QByteArray& bytes)
    {
        QFile::remove(path(QStringLiteral("vps.txt")));
        if (bytes.isEmpty())
            return;
        QFile f(path(QStringLiteral("vps.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Writes a small picture file.
    static void write_picture(const QString& file)
    {
        QImage image(40, 60, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(file)) << file.toStdString();
    }

    QString year_;
    QStringList shelled_;
};

}  // namespace students_testing
