#include "config/frmCVEmployers.h"

#include "config/categories.h"
#include "platform/ui/ui.h"

#include <QCloseEvent>
#include <QFont>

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

void frmCVEmployers::show_modal(QWidget* owner)
{
    auto* w = new frmCVEmployers(owner);
    w->Form_Load();
    w->exec();
    delete w;
}

void frmCVEmployers::Form_Load()
{
    load_categories();
    page->load_employers();
    page->clear_employer();
}

void frmCVEmployers::load_categories() { config::load_categories(page->cmbCategory); }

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
