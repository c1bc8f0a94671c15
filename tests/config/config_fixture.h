// What the configuration tests share: a year database, the main window
// shown and active, the configuration window opened by its button, direct
// reads of [Defaults], and the driving of the modal pick-list editor.
#pragma once

#include "config/frmCVConfig.h"
#include "config/frmCVPopups.h"
#include "config/register_pages.h"
#include "platform/ui/activation.h"
#include "platform/ui/ui.h"
#include "shell/frmCVMain.h"
#include "shell/workwindows.h"
#include "store/basCV.h"
#include "support/keys_of_their_own.h"
#include "support/program_folder.h"
#include "support/qt_print.h"

#include <QApplication>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace config_testing {

class ConfigTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ui::script::reset_ended();
        ui::reset_activation();
        year_ = prepared_year(2026);
        testing_support::keys_of_their_own(year_);
        basCV::sPrefyear = QStringLiteral("2026");
        basCV::sLogon = QStringLiteral("admin");
        basCV::sRights = QStringLiteral("11111100000000000000");
        basCV::sCMPath.clear();
        basCV::bExportlink = 0;
        config::sPopuplist.clear();
        config::sPopupitem.clear();
        // The window the main window's button opens.
        shell::register_work_window(QStringLiteral("frmCVConfig"), [] { return new frmCVConfig; });
    }
    void TearDown() override
    {
        delete frmCVMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramFolderTest::TearDown();
    }

    // The main window, shown and active, as after a logon.
    frmCVMain* main_window()
    {
        if (frmCVMain::instance())
            return frmCVMain::instance();
        auto* m = frmCVMain::create();
        m->MDIForm_Load();
        m->resize(1200, 800);
        m->show();
        QApplication::setActiveWindow(m);
        QCoreApplication::processEvents();
        return m;
    }

    // The configuration window as its button opens it.
    frmCVConfig* open_config()
    {
        frmCVMain* m = main_window();
        m->cmdConfig_Click();
        QCoreApplication::processEvents();
        return config_window();
    }
    frmCVConfig* config_window() const
    {
        return frmCVMain::instance() ? qobject_cast<frmCVConfig*>(frmCVMain::instance()->work_window(
                                           QStringLiteral("frmCVConfig")))
                                     : nullptr;
    }

    // The prompts of the message boxes shown (not of the other dialogs).
    static QStringList message_boxes()
    {
        QStringList out;
        for (const ui::Shown& s : ui::script::shown())
            if (s.kind == ui::Shown::Kind::Message)
                out << s.prompt;
        return out;
    }

    // Gives a box the focus as a click or Tab would.
    static void focus(QWidget* w)
    {
        w->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), w) << "the box did not get the focus";
    }

    // The Detail of every [Defaults] row of that name (case ignored), in key
    // order; read past the program's own store.
    QStringList rows(const QString& key) const { return rows_in(year_, key); }
    static QStringList rows_in(const QString& file, const QString& key)
    {
        auto d = db::Database::open(file);
        auto rs = d->openRecordset(QStringLiteral("Select [Detail] from [Defaults] where [Description] = ? order by [ID]"),
                                   {key});
        QStringList out;
        for (; !rs->eof(); rs->moveNext())
            out << rs->field(0).text();
        return out;
    }
    // The one value of a key, "<none>" when there is no row.
    QString setting(const QString& key) const
    {
        const QStringList r = rows(key);
        return r.isEmpty() ? QStringLiteral("<none>") : r.join(QStringLiteral(" / "));
    }
    // Every (Description, Detail) row, to show that nothing was written.
    QStringList all_settings() const
    {
        auto d = db::Database::open(year_);
        auto rs = d->openRecordset(QStringLiteral("Select [Description], [Detail] from [Defaults] order by [ID]"));
        QStringList out;
        for (; !rs->eof(); rs->moveNext())
            out << rs->field(0).text() + QLatin1Char('=') + rs->field(1).text();
        return out;
    }
    void store(const QString& key, const QString& value) { basCV::save_global_detail(key, value); }
    void sql(const QString& statement)
    {
        auto d = db::Database::open(year_);
        d->execute(statement);
    }
    // What the stock sqlite3 tool reads for a key.
    QString sqlite3_reads(const QString& key) const
    {
        QProcess p;
        p.start(QStringLiteral("sqlite3"),
                {QStringLiteral("-noheader"), year_,
                 QStringLiteral("select Detail from Defaults where Description = '%1'").arg(key)});
        p.waitForFinished(30000);
        QString out = QString::fromUtf8(p.readAllStandardOutput());
        if (out.endsWith(QLatin1Char('\n')))
            out.chop(1);
        return out;
    }

    QString year_;
};

// Runs `steps` on the pick-list editor once it is up and modal, then lets it
// return (as "Finished" does) if the steps left it open.
inline void when_editor_shown(std::function<void(frmCVPopups*)> steps, int tries = 50)
{
    QTimer::singleShot(0, [steps = std::move(steps), tries] {
        auto* d = qobject_cast<frmCVPopups*>(QApplication::activeModalWidget());
        if (!d) {
            if (tries > 0)
                when_editor_shown(steps, tries - 1);
            else
                ADD_FAILURE() << "the pick-list editor never came up";
            return;
        }
        steps(d);
        if (d->isVisible())
            d->cmdFinished->click();
    });
}

// A register's page standing in for the real ones: counts its calls and,
// as the employers page does, offers a category box and its "..." button.
class FakePage : public config::RegisterPage {
public:
    explicit FakePage(bool categories = false)
    {
        if (categories) {
            box = new QComboBox(this);
            box->setEditable(true);
            button = new QPushButton(QStringLiteral("..."), this);
        }
    }
    void load() override { ++loads; }
    void leave() override { ++leaves; }
    void show_cm_import(bool shown) override { import = shown ? 1 : 0; }
    QComboBox* category_box() override { return box; }
    QAbstractButton* category_button() override { return button; }

    int loads = 0;
    int leaves = 0;
    int import = -1;   // never told
    QComboBox* box = nullptr;
    QPushButton* button = nullptr;
};

}  // namespace config_testing
