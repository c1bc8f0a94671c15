#include "config/frmCVEmployers.h"

#include "config/categories.h"
#include "platform/errors/errors.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"

#include <QCloseEvent>
#include <QFont>
#include <memory>
#include <optional>

frmCVEmployers::frmCVEmployers(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCVEmployers"));
    setWindowTitle(QStringLiteral("Corvale employers"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    setFont(f);
    setModal(true);
    resize(ui::px(11820), ui::px(7320));

    // The window's controls stand 30 twips right of and 15 below their
    // places on the configuration window's page.
    page = new config::EmployersPage(config::EmployersPage::Mode::Window, this);
    page->setGeometry(ui::px(30), ui::px(15), ui::px(11820 - 30), ui::px(6870));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(ui::px(10440), ui::px(6885), ui::px(1215), ui::px(420));
    cmdClose->setAutoDefault(false);

    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(page->cmdCategories, &QPushButton::clicked, this, [this] { cmdCategories_Click(); });
}

bool frmCVEmployers::show_modal(QWidget* owner)
{
    const std::unique_ptr<frmCVEmployers> w(new frmCVEmployers(owner));
    if (!w->Form_Load())
        return false;
    w->exec();
    return true;
}

bool frmCVEmployers::Form_Load()
{
    // The load's reads (the categories, then the employers) share one read
    // of the year file, taken first: when it cannot be had (missing, or held
    // by another program and the wait cancelled), that is told once and the
    // window is not to be shown. The read ends with the load, so nobody else
    // is kept waiting while the window is open.
    std::optional<basCV::DbJob> job;
    std::optional<db::ReadScope> oneRead;
    if (!errors::guard("frmCVEmployers", "Form_Load", [&] {
            job.emplace(QStringLiteral("Load employers window"));
            oneRead.emplace(job->db());
            job->db().scalar(QStringLiteral("Select count(*) from [Employers]"));
        }))
        return false;
    // A read that fails all the same is told by its own procedure, and the
    // load goes no further.
    if (!load_categories() || !page->load_employers())
        return false;
    page->clear_employer();
    return true;
}

bool frmCVEmployers::load_categories() { return config::load_categories(page->cmbCategory); }

void frmCVEmployers::cmdCategories_Click()
{
    config::edit_categories(this, page->cmbCategory, QStringLiteral("Area"), [this] { load_categories(); });
}

void frmCVEmployers::cmdClose_Click()
{
    // Taking the focus stores the field being edited before the window goes.
    cmdClose->setFocus(Qt::OtherFocusReason);
    page->leave();
    accept();
}

void frmCVEmployers::closeEvent(QCloseEvent* event)
{
    page->leave();
    QDialog::closeEvent(event);
}

void frmCVEmployers::reject()
{
    page->leave();
    QDialog::reject();
}
