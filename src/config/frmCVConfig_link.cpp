// The configuration window's link to the school's student management system
// (the "CMPath" setting, the instruction buttons) and the end of a first run
// when the Classroom Manager folder is chosen.
#include "config/frmCVConfig.h"

#include "config/frmCVConfig_shared.h"
#include "config/frmCVPath.h"
#include "config/picklist.h"
#include "platform/db/db.h"
#include "platform/errors/errors.h"
#include "platform/jet/jet.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "shell/frmCVMain.h"
#include "store/basCV.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <memory>
#include <optional>

using namespace basCV;
using namespace config::cfgwin;

namespace {

// Classroom Manager gives its databases this password.
const QString kCMPassword = QStringLiteral("tovek19");

}  // namespace

QGroupBox* frmCVConfig::build_link_frame(QWidget* page)
{
    // The widgets below are made without a parent; adding them to this frame's grid makes the
    // frame their owner. Only grpLink belongs to the window itself.
    fraLink = new QGroupBox(QStringLiteral(" Links to your Student Management System "), page);
    {
        auto* g = new QGridLayout(fraLink);
        Label1_0 = new QLabel(QStringLiteral("Is your school using one of these systems?"));
        Label1_0->setObjectName(QStringLiteral("Label1_0"));
        Label3 = new QLabel(QStringLiteral("Path to ClassRoom Manager"));
        Label3->setObjectName(QStringLiteral("Label3"));
        Option1[0] = new QRadioButton(QStringLiteral("We are using MUSAC's Classroom Manager"));
        Option1[1] = new QRadioButton(QStringLiteral("We are using KAMAR, PCSchool or IES"));
        // The index, not the row, is what the rest of the code goes by: The Edge is element 3
        // although it stands in row 4, above element 2 in row 5. Renumbering to match the screen
        // would store the wrong system.
        Option1[3] = new QRadioButton(QStringLiteral("We are using The Edge from MUSAC"));
        Option1[2] = new QRadioButton(QStringLiteral("We are using non of the above"));
        txtCMPath = new QLineEdit;
        txtCMPath->setReadOnly(true);   // a click or a key opens the folder dialog
        Command1 = new QPushButton(QStringLiteral("What to do to link to KAMAR"));
        Command4 = new QPushButton(QStringLiteral("What to do to link to The Edge"));
        g->addWidget(Label1_0, 0, 0, 1, 2);
        g->addWidget(Label3, 1, 1);
        g->addWidget(Option1[0], 2, 0);
        g->addWidget(txtCMPath, 2, 1);
        g->addWidget(Option1[1], 3, 0);
        g->addWidget(Command1, 3, 1);
        g->addWidget(Option1[3], 4, 0);
        g->addWidget(Command4, 4, 1);
        g->addWidget(Option1[2], 5, 0);
        grpLink = new QButtonGroup(this);
        for (int i = 0; i < 4; ++i) {
            Option1[size_t(i)]->setObjectName(QStringLiteral("Option1_%1").arg(i));
            grpLink->addButton(Option1[size_t(i)], i);
        }
        txtCMPath->setObjectName(QStringLiteral("txtCMPath"));
        Command1->setObjectName(QStringLiteral("Command1"));
        Command4->setObjectName(QStringLiteral("Command4"));
        connect(grpLink, &QButtonGroup::idClicked, this, [this](int i) { Option1_Click(i); });
        connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
        connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
        // A line edit has no clicked signal, so the window filters the box's events to notice the
        // click or key.
        txtCMPath->installEventFilter(this);
    }
    return fraLink;
}

// Shows the stored link by choosing the option it stands for and telling the register pages
// whether to offer their import. The comparisons run from the fixed words to the general case,
// since a folder path can only be recognised as a text that is none of them.
void frmCVConfig::show_link()
{
    const QString link = get_global_default(QStringLiteral("CMPath"));
    txtCMPath->setText(link);
    // Stays without a value when the setting is empty or "Not using CM": then no option is chosen
    // here and the pages are left as they are.
    std::optional<bool> import;
    if (link == QLatin1String("KAMAR")) {
        choose_option(grpLink, 1);
        import = false;
    } else if (link == QLatin1String("The Edge")) {
        choose_option(grpLink, 3);
        import = false;
    } else if (link == QLatin1String("Neither")) {
        // The order differs from the screen: "Neither" belongs to element 2, as in Option1_Click.
        choose_option(grpLink, 2);
        import = false;
    } else if (!link.isEmpty() && link != frmCVPath::kNotUsingCM) {
        // What remains is taken as a Classroom Manager link without looking at the disk, so "Not
        // Specified" chooses this option too.
        choose_option(grpLink, 0);
        import = true;
    }
    if (import) {
        cmImportShown_ = import;
        for (int i = 0; i < config::kPopupPageCount; ++i)
            if (config::RegisterPage* p = register_page(i))
                p->show_cm_import(*import);
    }
    // The box is meant for a folder, so these three words are replaced by "Not using CM"; a path
    // stays as it was set above.
    if (link == QLatin1String("KAMAR") || link == QLatin1String("Neither") || link == QLatin1String("The Edge"))
        txtCMPath->setText(frmCVPath::kNotUsingCM);
}

// Stores one of the three links that need no folder. Element 0 is left out because its value is a
// path, which txtCMPath_Click asks for and stores.
void frmCVConfig::Option1_Click(int index)
{
    if (bLoadingconfig || index == 0)
        return;
    const QString value = index == 1 ? QStringLiteral("KAMAR") : index == 2 ? QStringLiteral("Neither") : QStringLiteral("The Edge");
    // A choice not stored changes nothing, on the page or in the program.
    const bool stored = save("Option1_Click", QStringLiteral("CMPath"), value);
    // The click has already moved the mark, so this runs for both outcomes: it either confirms
    // element index or brings the stored choice back.
    option_stored(grpLink, index, stored);
    if (!stored)
        return;
    txtCMPath->setText(frmCVPath::kNotUsingCM);
    sCMPath.clear();
    // The flag uses -1 for true: KAMAR (1) and The Edge (3) set it, while "Neither" (2) gives 0.
    bExportlink = index == 1 || index == 3 ? -1 : 0;
    // The school's system is chosen: the first-run question is answered.
    bFirstrun = 0;
}

// Asks for the folder and turns the answer into a setting: a folder without its last separator,
// "Not using CM", or "Not Specified" when the answer names no existing folder. Outside a first run
// it is stored at once; in a first run end_first_run stores it.
void frmCVConfig::txtCMPath_Click()
{
    // Checking the button by code does not raise idClicked, so Option1_Click is not run by this.
    Option1[0]->setChecked(true);
    auto picker = std::make_unique<frmCVPath>(this);
    picker->show_modal();
    // Tag alone carries the answer. Leaving the dialog by Escape also gives "Not using CM", which
    // is then handled like the button of that name.
    const QString tag = picker->Tag;
    QString text;
    if (tag == frmCVPath::kNotUsingCM) {
        text = frmCVPath::kNotUsingCM;
    } else {
        if (!is_folder(tag)) {
            ui::MsgBox(QStringLiteral("Could not find the path : ") + tag);
            text = kNotSpecified;
        } else {
            // A drive's root such as "D:\" becomes "D:", which is_folder still accepts below.
            text = config::without_trailing_separator(tag);
        }
    }
    txtCMPath->setText(text);
    // The picker is a child of this window, so it is destroyed here, before end_first_run closes
    // its parent.
    picker.reset();

    sCMPath = text;
    // A first run stores the link with the school's number it brings.
    const bool firstRun = bFirstrun == -1;
    if (!firstRun)
        save("txtCMPath_Click", QStringLiteral("CMPath"), text);
    bExportlink = 0;
    // Both fixed texts fail this test, so sCMPath ends up either empty or an existing folder.
    // end_first_run relies on that when it looks for the database.
    if (!is_folder(sCMPath))
        sCMPath.clear();
    if (firstRun)
        end_first_run(this, text);   // the window is gone afterwards
}

// Replaces the window after the first choice of a folder: close the old one, read the school's
// number, store link and number, open a new one. It is static because the old window is on its way
// out; link refers to the caller's local text and so outlives the closing.
void frmCVConfig::end_first_run(frmCVConfig* old, const QString& link)
{
    bFirstrun = 0;
    frmCVMain* main = frmCVMain::instance();

    // The window closes; it is destroyed once the event that led here is done.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(old->parentWidget())) {
        // Inside the main window the widget sits in a subwindow, which has to go with it;
        // otherwise an empty frame would stay in the area.
        sub->close();
        if (main)
            main->mdi->removeSubWindow(sub);
        sub->deleteLater();
    } else {
        old->close();
        old->deleteLater();
    }
    if (main)
        ui::set_back_colour(main->cmdConfig, ui::kButtonFace);

    // The school's number from Classroom Manager, when there is a
    // Classroom Manager folder to read it from.
    std::optional<QString> number;
    // The number stays unset if there is no folder, no cm.mdb, no matching row, or a failure while
    // reading. None of these stops the link from being stored.
    if (!sCMPath.isEmpty()) {
        const QString file = shell::find_file(sCMPath, QStringLiteral("cm.mdb"));
        if (QFileInfo(file).isFile()) {
            errors::guard(kModule, "txtCMPath_Click", [&] {
                jet::OpenOptions options;
                options.password = kCMPassword;
                auto cm = jet::open(file, options);
                const jet::Table& details = cm->table(QStringLiteral("Details"));
                const int row = details.first({{QStringLiteral("Pointer"), db::Value(10)}, {QStringLiteral("School"), db::Value(0)}});
                if (row >= 0)
                    number = QString::number(setting_number(details.value(row, QStringLiteral("Detail")).text()));
            });
        }
    }

    // The link and the number are one write: either refused stores neither
    // (told once), and the fresh window shows what the file holds. Without a
    // number the stored one stays as it is.
    const bool stored = errors::guard(kModule, "txtCMPath_Click", [&] {
        // job is declared before tx, so on leaving the block the transaction ends while its
        // database is still there.
        DbJob job(QStringLiteral("First run"));
        std::optional<db::Transaction> tx;
        begin_write(job.db(), tx);
        save_global_detail(job.db(), QStringLiteral("CMPath"), link);
        if (number)
            save_global_detail(job.db(), QStringLiteral("Schoolnumber"), *number);
        tx->commit();
    });

    // The window again, afresh.
    auto* fresh = new frmCVConfig;
    if (main) {
        QMdiSubWindow* sub = main->mdi->addSubWindow(fresh);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->showMaximized();
    }
    fresh->show();
    // The number is put in the box only when it was really stored, so the box never shows one that
    // the write refused.
    if (number && stored) {
        fresh->txtSchoolno->setText(*number);
        fresh->activateWindow();
        fresh->setFocus();
    }
}

// Only shows instructions and stores nothing; the link itself is set by Option1_Click. The empty
// entries in the list become blank lines once joined.
void frmCVConfig::Command1_Click()
{
    const QChar cr(13);
    const QStringList lines = {
        QStringLiteral("KAMAR software has the ability to generate an export file titled 'Tarnwick.csv'."),
        QStringLiteral("Use KAMAR to make this file and copy it to your \\cv directory."),
        QStringLiteral("The students in this file will then be available through Corvale."),
        QString(),
        QStringLiteral("Instructions received from Kamar are : "),
        QString(),
        QStringLiteral("From the main menu select 'Printing'"),
        QStringLiteral("Select 'External Programs'"),
        QStringLiteral("Select 'Tarnwick KELP'"),
        QStringLiteral("Select 'Search for Students'"),
        QStringLiteral("Select 'Find'"),
        QStringLiteral("Select 'Continue'"),
        QStringLiteral("Save the file into your \\cv directory."),
    };
    ui::MsgBox(lines.join(cr));
}

// Works as Command1_Click does, with the text for The Edge.
void frmCVConfig::Command4_Click()
{
    const QChar cr(13);
    const QStringList lines = {
        QStringLiteral("The Edge software has the ability to generate an export file titled 'Tarnwick.csv'."),
        QStringLiteral("Use The Edge to make this file and copy it to your \\cv directory."),
        QStringLiteral("The students in this file will then be available through Corvale."),
    };
    ui::MsgBox(lines.join(cr));
}
