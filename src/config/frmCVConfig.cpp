/*
 * Builds and runs the configuration window, a tab control with two pages made here and expenditure
 * and register pages plugged in through the install methods. Settings are read from the global
 * details when the window loads or is activated, and written back one at a time. Radio buttons and
 * check boxes store on a click and go back if the store fails; the school number, programme number
 * and photograph format store when the focus leaves them. pendingBox_ holds the box still to be
 * stored, so that hiding, closing, destroying or switching tabs can store it too. Plugged-in pages
 * are loaded when chosen and told to leave before another takes their place, and the stores made
 * on closing go to the year the window was opened in.
 */
#include "config/frmCVConfig.h"

#include "config/categories.h"
#include "config/email_allocation.h"
#include "config/frmCVConfig_shared.h"
#include "config/frmCVPath.h"
#include "config/photo_settings.h"
#include "config/picklist.h"
#include "platform/errors/errors.h"
#include "platform/ui/activation.h"
#include "platform/ui/listclick.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>

using namespace basCV;
using namespace config::cfgwin;

namespace config::cfgwin {

// The result tells whether the value was stored. The click handlers use a false to put the control
// back to what the file still holds; the handlers for text boxes ignore it.
bool save(const char* procedure, const QString& key, const QString& value)
{
    return errors::guard(kModule, procedure, [&] { basCV::save_global_detail(key, value); });
}

namespace {
// Name of the property that keeps, on the button group itself, the number last known to be stored.
// A click has already moved the check mark when its handler runs, so the earlier choice can't be
// read from the buttons.
const char* const kStoredOption = "storedOption";
}

// Shows n and records it as the stored choice, even when no button has that id. In a group with
// ids 0 and 1, a stored 5 or a -1 finds no button, and the group is left with nothing checked.
void choose_option(QButtonGroup* group, int n)
{
    group->setProperty(kStoredOption, n);
    if (QAbstractButton* b = group->button(n)) {
        b->setChecked(true);
        return;
    }
    // Qt refuses to uncheck the checked button of an exclusive group, so the old choice would stay
    // visible unless exclusivity is lifted for the loop.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons())
        b->setChecked(false);
    group->setExclusive(true);
}

// Called after a click, when the group already shows n. With 0 recorded and a click on 1, a failed
// store reads 0 back from the property and checks button 0 again; with nothing recorded, -1 clears
// the group. Checking a button from code emits no idClicked, so going back doesn't start another
// store.
void option_stored(QButtonGroup* group, int n, bool stored)
{
    const QVariant before = group->property(kStoredOption);
    if (stored)
        group->setProperty(kStoredOption, n);
    else
        choose_option(group, before.isValid() ? before.toInt() : -1);
}

// Accepts absolute paths that name an existing folder. Relative paths are refused because they
// would be resolved against the current directory. A bare drive such as "C:" is not absolute to
// Qt, so it is recognised by its two characters and tested as "C:/", the root of the drive.
bool is_folder(const QString& path)
{
    if (path.isEmpty())
        return false;
    const bool driveOnly = path.size() == 2 && path.at(1) == QLatin1Char(':');
    if (!driveOnly && !QDir::isAbsolutePath(path))
        return false;
    return QFileInfo(driveOnly ? path + QLatin1Char('/') : path).isDir();
}

QFont bold_tahoma()
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    return f;
}

}  // namespace config::cfgwin

namespace {

// Serves both as the first text of the domain box and as the mark that nothing has been entered:
// cmdEmails_Click refuses to go on while the box still equals it.
const QString kDefaultDomain = QStringLiteral("???.school.nz");

QString zero_one(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

QGroupBox* frame(const QString& caption, QWidget* parent) { return new QGroupBox(caption, parent); }

}  // namespace

// ================================================================ building

frmCVConfig::frmCVConfig(QWidget* parent) : QWidget(parent), dbPath_(sDbpath)
{
    // The initialiser list has already kept the year database path in dbPath_. in_window_year
    // compares it later with the current path to find out whether the year has been switched under
    // this window.
    setObjectName(QStringLiteral("frmCVConfig"));
    setWindowTitle(QStringLiteral("Corvale Manager Configuration"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    setFont(f);

    vsiConfig = new QTabWidget(this);
    vsiConfig->setObjectName(QStringLiteral("vsiConfig"));
    vsiConfig->setGeometry(ui::px(195), ui::px(480), ui::px(14000), ui::px(8000));
    picConfig[1] = build_settings_page();
    picConfig[0] = build_popups_page();
    // The two expenditure pages are filled by the expenditure work.
    picConfig[3] = new QWidget;
    picConfig[3]->setObjectName(QStringLiteral("picConfig_3"));
    picConfig[2] = new QWidget;
    picConfig[2]->setObjectName(QStringLiteral("picConfig_2"));
    // Tab numbers and picConfig indexes differ: tabs 0, 1, 2 and 3 hold picConfig 1, 0, 3 and 2.
    // Code that gets a tab number, such as vsiConfig_Switch, has to translate it.
    vsiConfig->addTab(ui::scrolling_page(picConfig[1]), QStringLiteral("Configuration"));
    vsiConfig->addTab(ui::scrolling_page(picConfig[0]), QStringLiteral("Popups"));
    vsiConfig->addTab(ui::scrolling_page(picConfig[3]), QStringLiteral("Expenditure Overheads"));
    vsiConfig->addTab(ui::scrolling_page(picConfig[2]), QStringLiteral("Expenditure Management"));
    for (int i = 0; i < 4; ++i)
        ui::on_resize(picConfig[size_t(i)], [this, i] { picConfig_Resize(i); });
    ui::on_work_window_activate(this, [this] { Form_Activate(); });
    // Connected after the tabs are added, so that adding the first one doesn't count as a switch.
    // The signal gives just the new tab, and currentTab_ supplies the old one. It is updated
    // before the call because vsiConfig_Switch may set it back when a page can't be loaded.
    connect(vsiConfig, &QTabWidget::currentChanged, this, [this](int tab) {
        const int old = currentTab_;
        currentTab_ = tab;
        vsiConfig_Switch(old, tab);
    });

    // The install methods replace placeholders, so the tabs and the popup stack must exist by now.
    // Form_Load has to come afterwards, since it looks for the employers page to fill its category
    // box.
    config::make_register_pages(this);
    // Without a maker the plain widgets stay in the two expenditure tabs; expenditure_page then
    // gives null for them and they are neither loaded nor left.
    if (const auto& make = config::expenditure_pages_maker())
        make(this);
    Form_Load();
}

// The stores have to happen in this body. Once ~QWidget runs, a hide event no longer reaches this
// class's hideEvent, and the child controls are about to be deleted.
frmCVConfig::~frmCVConfig()
{
    // Last chance for a box left by the window's destruction alone.
    if (pendingBox_)
        commit_pending();
    // The expenditure pages store what a box still holds while every
    // control they read is still there.
    in_window_year([&] { leave_expenditure_pages(); });
}

QWidget* frmCVConfig::build_settings_page()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("picConfig_1"));
    auto* columns = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    left->addWidget(build_link_frame(page));


    // -- the school's number
    {
        auto* g = frame(QStringLiteral(" Your school's MOE number "), page);
        auto* l = new QHBoxLayout(g);
        l->addWidget(new QLabel(QStringLiteral("What is your school's MOE number ?")));
        txtSchoolno = new QLineEdit;
        txtSchoolno->setObjectName(QStringLiteral("txtSchoolno"));
        l->addWidget(txtSchoolno);
        left->addWidget(g);
    }
    // -- standard versions
    {
        auto* g = frame(QStringLiteral(" Select of Standards "), page);
        auto* l = new QHBoxLayout(g);
        l->addWidget(new QLabel(QStringLiteral("When selecting standards, show")));
        optVersion[0] = new QRadioButton(QStringLiteral("All versions"));
        optVersion[1] = new QRadioButton(QStringLiteral("Only latest versions"));
        grpVersion = new QButtonGroup(this);
        // The ids given to the buttons are the very numbers stored for the setting, and
        // choose_option finds the button to check by that id. Reordering the buttons without
        // keeping their ids would change the meaning of stored values.
        for (int i = 0; i < 2; ++i) {
            optVersion[size_t(i)]->setObjectName(QStringLiteral("optVersion_%1").arg(i));
            grpVersion->addButton(optVersion[size_t(i)], i);
            l->addWidget(optVersion[size_t(i)]);
        }
        connect(grpVersion, &QButtonGroup::idClicked, this, [this](int i) { optVersion_Click(i); });
        left->addWidget(g);
    }
    // -- the programme number
    {
        auto* g = frame(QStringLiteral(" Corvale Programme Number "), page);
        auto* l = new QHBoxLayout(g);
        l->addWidget(new QLabel(QStringLiteral("What is your Corvale Programme Number?")));
        txtProg = new QLineEdit;
        txtProg->setObjectName(QStringLiteral("txtProg"));
        l->addWidget(txtProg);
        left->addWidget(g);
    }
    // -- hidden grid columns
    {
        auto* g = frame(QStringLiteral(" Cost details "), page);
        auto* l = new QVBoxLayout(g);
        chkHide[0] = new QCheckBox(QStringLiteral("Hide the cost columns relating to order Number, Paid, and Invoice Number"));
        chkHide[1] = new QCheckBox(QStringLiteral("Hide the unit standard columns relating to dates due, completed, resubmitted etc"));
        for (int i = 0; i < 2; ++i) {
            chkHide[size_t(i)]->setObjectName(QStringLiteral("chkHide_%1").arg(i));
            l->addWidget(chkHide[size_t(i)]);
            // Connected to clicked, not toggled: clicked is not emitted by setChecked, so neither
            // reading the settings in Form_Activate nor undoing a failed store writes anything.
            connect(chkHide[size_t(i)], &QCheckBox::clicked, this, [this, i] { chkHide_Click(i); });
        }
        left->addWidget(g);
    }
    // -- the employer address of the TEC forms
    {
        auto* g = frame(QStringLiteral(" Employer's address "), page);
        auto* l = new QVBoxLayout(g);
        optAddress[0] = new QRadioButton(QStringLiteral("When printing TEC forms use the employer's          Physical address"));
        optAddress[1] = new QRadioButton(QStringLiteral("Postal address"));
        grpAddress = new QButtonGroup(this);
        for (int i = 0; i < 2; ++i) {
            QRadioButton* b = optAddress[size_t(i)];
            b->setObjectName(QStringLiteral("optAddress_%1").arg(i));
            b->setLayoutDirection(Qt::RightToLeft);   // the button at the right of its caption
            grpAddress->addButton(b, i);
            l->addWidget(b, 0, Qt::AlignRight | Qt::AlignAbsolute);   // right, whatever its direction
        }
        // Shown until Form_Activate replaces it with the stored choice. It is not recorded as
        // stored and, being set from code, doesn't reach optAddress_Click.
        optAddress[0]->setChecked(true);
        connect(grpAddress, &QButtonGroup::idClicked, this, [this](int i) { optAddress_Click(i); });
        left->addWidget(g);
    }
    left->addStretch(1);

    // -- photographs
    {
        auto* g = frame(QStringLiteral(" Student photographs "), page);
        auto* l = new QVBoxLayout(g);
        l->addWidget(new QLabel(QStringLiteral("Photographs are in the directory :")));
        txtPhotodir = new QLineEdit;
        txtPhotodir->setObjectName(QStringLiteral("txtPhotodir"));
        txtPhotodir->setReadOnly(true);   // chosen through the folder picker only
        l->addWidget(txtPhotodir);
        l->addWidget(new QLabel(QStringLiteral("Photograph file names follow the format:")));
        cmbPhotoformat = new QComboBox;
        cmbPhotoformat->setObjectName(QStringLiteral("cmbPhotoformat"));
        cmbPhotoformat->setEditable(true);
        cmbPhotoformat->setInsertPolicy(QComboBox::NoInsert);
        l->addWidget(cmbPhotoformat);
        // The box can't be typed in; the event filter turns a left click on it into the folder
        // picker.
        txtPhotodir->installEventFilter(this);
        right->addWidget(g);
    }
    // -- the students' e-mail addresses
    {
        auto* g = frame(QStringLiteral(" Student internal emails "), page);
        auto* l = new QGridLayout(g);
        l->addWidget(new QLabel(QStringLiteral("Set all student email addresses to :")), 0, 0, 1, 3);
        cmbEmails = new QComboBox;
        cmbEmails->setObjectName(QStringLiteral("cmbEmails"));
        cmbEmails->setEditable(true);
        cmbEmails->setInsertPolicy(QComboBox::NoInsert);
        cmbEmails->addItems(config::email_patterns());
        // Clearing the index also empties the edit text, so "Select" has to be set after it. That
        // word is what cmdEmails_Click tests for to know that no pattern has been chosen.
        cmbEmails->setCurrentIndex(-1);
        cmbEmails->setEditText(QStringLiteral("Select"));
        txtEmail = new QLineEdit(kDefaultDomain);
        txtEmail->setObjectName(QStringLiteral("txtEmail"));
        l->addWidget(cmbEmails, 1, 0);
        l->addWidget(new QLabel(QStringLiteral("@")), 1, 1);
        l->addWidget(txtEmail, 1, 2);
        chkEmail = new QCheckBox(QStringLiteral("Overwrite existing email adresses"));
        chkEmail->setObjectName(QStringLiteral("chkEmail"));
        l->addWidget(chkEmail, 2, 0, 1, 3);
        // The label lies under the button and is seen only while the button
        // is hidden, during an allocation.
        auto* area = new QWidget;
        area->setFixedSize(ui::px(2400), ui::px(400));
        lblEmails = new QLabel(area);
        lblEmails->setObjectName(QStringLiteral("lblEmails"));
        lblEmails->setGeometry(0, 0, ui::px(2400), ui::px(400));
        cmdEmails = new QPushButton(QStringLiteral("Allocate email addresses"), area);
        cmdEmails->setObjectName(QStringLiteral("cmdEmails"));
        cmdEmails->setGeometry(0, 0, ui::px(2400), ui::px(400));
        cmdEmails->raise();
        l->addWidget(area, 3, 0, 1, 3);
        connect(cmdEmails, &QPushButton::clicked, this, [this] { cmdEmails_Click(); });
        right->addWidget(g);
    }
    // -- accumulation of student costs
    {
        auto* g = frame(QStringLiteral(" Accumulation of student costs "), page);
        auto* l = new QVBoxLayout(g);
        lblAccumulate = new QLabel(QStringLiteral("You may elect to have student costs automatically accumulated to "
                                                  "the 'Expenditure Management' screen for the TEC return."));
        lblAccumulate->setObjectName(QStringLiteral("lblAccumulate"));
        lblAccumulate->setWordWrap(true);
        l->addWidget(lblAccumulate);
        chkAccumulate = new QCheckBox(QStringLiteral("Automatically accumulate student costs"));
        chkAccumulate->setObjectName(QStringLiteral("chkAccumulate"));
        l->addWidget(chkAccumulate);
        connect(chkAccumulate, &QCheckBox::clicked, this, [this] { chkAccumulate_Click(); });
        Command3 = new QPushButton(QStringLiteral("Further explanation"));
        Command3->setObjectName(QStringLiteral("Command3"));
        l->addWidget(Command3, 0, Qt::AlignRight);
        connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
        right->addWidget(g);
    }
    // -- the students window's selector
    {
        auto* g = frame(QStringLiteral(" Student Selector pop-out "), page);
        auto* l = new QVBoxLayout(g);
        optSelector[0] = new QRadioButton(QStringLiteral("Out when mouse passes over"));
        optSelector[1] = new QRadioButton(QStringLiteral("Out when mouse clicks"));
        grpSelector = new QButtonGroup(this);
        for (int i = 0; i < 2; ++i) {
            optSelector[size_t(i)]->setObjectName(QStringLiteral("optSelector_%1").arg(i));
            grpSelector->addButton(optSelector[size_t(i)], i);
            l->addWidget(optSelector[size_t(i)]);
        }
        connect(grpSelector, &QButtonGroup::idClicked, this, [this](int i) { optSelector_Click(i); });
        right->addWidget(g);
    }
    right->addStretch(1);

    // These boxes are stored on leaving, not on each change. The filter catches their focus
    // events. A further box of this kind also has to be named in the FocusIn test of eventFilter
    // and in leave_box, or its text is not stored.
    for (QWidget* box : {static_cast<QWidget*>(txtSchoolno), static_cast<QWidget*>(txtProg),
                         static_cast<QWidget*>(cmbPhotoformat)})
        box->installEventFilter(this);
    return page;
}

QWidget* frmCVConfig::build_popups_page()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("picConfig_0"));
    Label4_0 = ui::placed(new QLabel(QStringLiteral("Maintenance of popup entries."), page), "Label4_0", 225, 225, 1575, 645);
    Label4_0->setFont(bold_tahoma());
    Label4_0->setWordWrap(true);
    Label5_0 = ui::placed(new QLabel(QStringLiteral("Select from :"), page), "Label5_0", 240, 900, 1140, 210);
    lstPopups = ui::placed(new QListWidget(page), "lstPopups", 255, 1215, 2010, 2010);
    vsiPopups = ui::placed(new QStackedWidget(page), "vsiPopups", 2685, 120, 11970, 7530);
    // The reference pages keep their designed size: the page scrolls
    // rather than cut them.
    page->setMinimumSize(ui::px(2685 + 11880), ui::px(120 + 7155));
    // Every place gets a widget at once, so that the index in the stack equals the page number.
    // install_register_page and lstPopups_Click both depend on that match.
    for (int i = 0; i < config::kPopupPageCount; ++i) {
        QWidget* p = i == config::kRelationshipsPage ? build_relationships_page() : new QWidget;
        p->setObjectName(QStringLiteral("picPopups_%1").arg(i));
        picPopups[size_t(i)] = p;
        vsiPopups->addWidget(p);
    }
    // No page is chosen until a kind is chosen in the list.
    vsiPopups->hide();
    // Choosing a kind, or clicking the kind already chosen, loads its page afresh.
    ui::on_list_click(lstPopups, [this] { lstPopups_Click(); });
    return page;
}


// Swaps the placeholder at index for a real page. A null page is ignored and an index that belongs
// to no register throws before anything is changed. The stack becomes the parent of the new page,
// and the widget it replaces is deleted here, so pointers to the old one must not be kept.
void frmCVConfig::install_register_page(int index, config::RegisterPage* page)
{
    if (!page)
        return;
    if (index != config::kEmployersPage && index != config::kProvidersPage && index != config::kDoctorsPage &&
        index != config::kAssessorsPage)
        throw std::invalid_argument("install_register_page: no register's page belongs at that place");
    QWidget* old = picPopups[size_t(index)];
    // Has to be asked before the removal, because taking out the current widget makes the stack
    // turn to another one. The new page is made current again further down if its place was
    // showing.
    const bool wasCurrent = vsiPopups->currentWidget() == old;
    vsiPopups->removeWidget(old);
    delete old;
    page->setObjectName(QStringLiteral("picPopups_%1").arg(index));
    vsiPopups->insertWidget(index, page);
    picPopups[size_t(index)] = page;
    if (wasCurrent)
        vsiPopups->setCurrentIndex(index);
    if (QAbstractButton* b = page->category_button())
        connect(b, &QAbstractButton::clicked, this, [this] { cmdCategories_Click(); });
    // A page installed after the state was set would otherwise miss it. While the optional is
    // empty there is nothing to pass on yet.
    if (cmImportShown_)
        page->show_cm_import(*cmImportShown_);
}

// Puts a page in the scroll area of its tab and in picConfig under the same index. A null page is
// ignored; an index other than 2 or 3 throws.
void frmCVConfig::install_expenditure_page(int index, config::ExpenditurePage* page)
{
    if (!page)
        return;
    if (index != 2 && index != 3)
        throw std::invalid_argument("install_expenditure_page: only picConfig(2) and picConfig(3) are expenditure pages");
    // picConfig(3) is tab 2, picConfig(2) tab 3.
    auto* view = qobject_cast<QScrollArea*>(vsiConfig->widget(index == 3 ? 2 : 3));
    // takeWidget hands the old widget over to the caller, which is why it is deleted below.
    // Calling setWidget first would have the scroll area delete it, and old would then point to
    // freed memory.
    QWidget* old = view ? view->takeWidget() : nullptr;
    page->setObjectName(QStringLiteral("picConfig_%1").arg(index));
    if (view)
        view->setWidget(page);
    picConfig[size_t(index)] = page;
    delete old;
}

// Gives null for any other index and also for a plain placeholder, since the cast fails on it.
// Callers take null to mean that there is nothing to load or to leave.
config::ExpenditurePage* frmCVConfig::expenditure_page(int index) const
{
    if (index != 2 && index != 3)
        return nullptr;
    return qobject_cast<config::ExpenditurePage*>(picConfig[size_t(index)]);
}

// An index out of range gives null rather than an error. leave_page relies on this, because
// shownPage_ is -1 while no popup page is shown.
config::RegisterPage* frmCVConfig::register_page(int index) const
{
    if (index < 0 || index >= config::kPopupPageCount)
        return nullptr;
    return qobject_cast<config::RegisterPage*>(picPopups[size_t(index)]);
}

// ================================================================ frame

void frmCVConfig::Form_Load()
{
    errors::guard(kModule, "Form_Load", [&] {
        txtSchoolno->setText(get_global_default(QStringLiteral("Schoolnumber")));
        vsiConfig->setCurrentIndex(0);
        shownPage_ = -1;
        vsiPopups->hide();
        load_popups();
        load_categories();
        const QString format = get_global_default(QStringLiteral("Email format"));
        // An empty setting leaves the starting text in place, here and for the extension below, so
        // the allocation button still asks for a real pattern or domain.
        if (!format.isEmpty())
            cmbEmails->setEditText(format);
        const QString extension = get_global_default(QStringLiteral("Email extension"));
        if (!extension.isEmpty())
            txtEmail->setText(extension);
        // Ticked by the rule the expenditure pages act on: "1.5" is not on.
        chkAccumulate->setChecked(setting_is_one(get_global_default(QStringLiteral("Accumulate costs"))));
        // Anything but 0 counts as 1, so a stored 7 shows "Out when mouse clicks". The version and
        // address choices differ: there a number without a button leaves the group unchecked.
        choose_option(grpSelector,
                      setting_number(get_global_default(QStringLiteral("Mouse over or click"))) == 0 ? 0 : 1);
    });
}

// Reads its settings afresh each time the window is activated, so a value changed elsewhere
// appears on return. The school number, the email texts, the accumulation tick and the selector
// choice are read in Form_Load instead.
void frmCVConfig::Form_Activate()
{
    // While this is not zero, optVersion_Click and optSelector_Click return without storing. It is
    // reset after the guarded block, not inside it, so that a failed read doesn't leave those
    // clicks ignored.
    bLoadingconfig = -1;
    errors::guard(kModule, "Form_Activate", [&] {
        show_link();
        choose_option(grpVersion, setting_number(get_global_default(QStringLiteral("Load versions"))));
        txtProg->setText(get_global_default(QStringLiteral("Programme Number")));
        chkHide[0]->setChecked(setting_is_one(get_global_default(QStringLiteral("Hide cost columns"))));
        chkHide[1]->setChecked(setting_is_one(get_global_default(QStringLiteral("Hide date columns"))));
        choose_option(grpAddress, setting_number(get_global_default(QStringLiteral("Employer address"))));
        show_photo_settings();
    });
    bLoadingconfig = 0;
}

void frmCVConfig::hideEvent(QHideEvent* event)
{
    commit_pending();
    QWidget::hideEvent(event);
}

// Closing may also bring a hide event, which commits again. The pending box is not stored twice,
// because the first commit clears pendingBox_.
void frmCVConfig::closeEvent(QCloseEvent* event)
{
    commit_pending();
    QWidget::closeEvent(event);
}

void frmCVConfig::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A window this low, as when it is minimised, leaves the tab control at its last geometry.
    // Above that, the lower bound of 0 keeps width and height from going negative when the two
    // margins together exceed the window.
    if (ui::twips(height()) <= 200)
        return;
    const int left = ui::px(195), top = ui::px(480);
    vsiConfig->setGeometry(left, top, std::max(0, width() - 2 * left), std::max(0, height() - 2 * top));
}

// All four pages report here, but the popup stack in picConfig[0] is the one thing to lay out, so
// the index is not used. The stack fills what lies right of and below its fixed corner.
void frmCVConfig::picConfig_Resize(int)
{
    QWidget* page = picConfig[0];
    const int left = ui::px(2685), top = ui::px(120);
    vsiPopups->setGeometry(left, top, std::max(0, page->width() - left), std::max(0, page->height() - top));
}

void frmCVConfig::vsiConfig_Switch(int oldTab, int newTab)
{
    // The expenditure pages fill themselves when chosen; leaving a page
    // stores what its boxes still hold.
    if (pendingBox_) {
        QObject* box = pendingBox_;
        // Cleared before the box is handled: leaving the photograph format may open a message box,
        // and the focus change that follows would find the box still pending in eventFilter and
        // store it again.
        pendingBox_ = nullptr;
        leave_box(box);
    }
    if (oldTab == 1)
        leave_page();
    // Tab 2 shows picConfig(3), tab 3 picConfig(2).
    if (newTab == 2 || newTab == 3)
        if (config::ExpenditurePage* p = expenditure_page(newTab == 2 ? 3 : 2)) {
            // Created before the load so that reported() covers what goes wrong in it. The guard
            // deals with the error itself; the watch lets the code below know that there was one.
            const errors::Watch loading;
            in_window_year([&] { errors::guard(kModule, "vsiConfig_Switch", [&] { p->load(); }); });
            // Told already: a page it could not fill would pass for a year
            // that spends nothing. The window shows the tab it showed.
            if (loading.reported() && oldTab >= 0 && oldTab != newTab) {
                // Without the blocker, going back would emit currentChanged and run this method
                // again for the tab that failed. As the connected lambda is silenced too,
                // currentTab_ has to be set by hand, or the next switch would start from the wrong
                // tab.
                const QSignalBlocker quiet(vsiConfig);
                vsiConfig->setCurrentIndex(oldTab);
                currentTab_ = oldTab;
            }
        }
}

bool frmCVConfig::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (watched == txtSchoolno || watched == txtProg || watched == cmbPhotoformat)
            pendingBox_ = watched;
        break;
    case QEvent::FocusOut: {
        // Opening a drop-down list or another window does not leave the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // When the focus goes to a popup or another window, pendingBox_ stays set. The text is
        // then stored when the box is really left, or by commit_pending if the window is hidden
        // first.
        const bool away = reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
                          !QApplication::activePopupWidget();
        if (watched == pendingBox_ && away) {
            pendingBox_ = nullptr;
            leave_box(watched);
        }
        if (watched == txtRelationship && away)
            txtRelationship_LostFocus();
        break;
    }
    case QEvent::MouseButtonRelease:
        // A left release on either path box opens its picker, and true keeps the event from the
        // box itself. Other buttons pass through as usual.
        if ((watched == txtCMPath || watched == txtPhotodir) &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            if (watched == txtCMPath)
                txtCMPath_Click();
            else
                txtPhotodir_Click();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == txtCMPath) {
            // Any key but those that move the focus on or only modify others.
            const bool passes = key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Shift ||
                                key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta;
            if (!passes) {
                txtCMPath_Click();
                return true;
            }
        } else if (watched == txtRelationship && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            Save_relat_entry(13, false);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Runs body with sDbpath naming the window's own year. Opened in year A with the path now at B, it
// sets A, runs body, releases the database and sets B again. The path is swapped only if dbPath_
// is known, differs from the current path and iDbusers is 0; otherwise body runs with the path as
// it stands.
template <class F>
void frmCVConfig::in_window_year(F&& body)
{
    // After a switch of year the window may be closed when the year database
    // path already names the new year: what it stores belongs to its own.
    const bool elsewhere = !dbPath_.isEmpty() && sDbpath != dbPath_ && iDbusers == 0;
    const QString current = sDbpath;
    if (elsewhere)
        sDbpath = dbPath_;
    struct Restore {
        bool on;
        QString path;
        // Done in a destructor so that the path comes back even if body throws. The database is
        // released first, because what was opened under the window's year must not stay in use
        // once the path names the other one.
        ~Restore()
        {
            if (on) {
                release_database();
                sDbpath = path;
            }
        }
    } restore{elsewhere, current};
    body();
}

// Stores what is still held: the pending box, then the register page if the Popups tab is in
// front, then both expenditure pages whatever tab shows. It all runs inside one in_window_year, so
// these stores go to the same year.
void frmCVConfig::commit_pending()
{
    in_window_year([&] {
        if (pendingBox_) {
            QObject* box = pendingBox_;
            pendingBox_ = nullptr;
            leave_box(box);
        }
        if (vsiConfig->currentIndex() == 1)
            leave_page();
        leave_expenditure_pages();
    });
}

void frmCVConfig::leave_expenditure_pages()
{
    // Each page has a guard of its own, so a failure in one doesn't keep the other from storing.
    for (int index : {2, 3})
        if (config::ExpenditurePage* p = expenditure_page(index))
            errors::guard(kModule, "leave", [&] { p->leave(); });
}

// Sends a box to the handler that stores it. Callers clear pendingBox_ first; a box not named here
// is passed over silently.
void frmCVConfig::leave_box(QObject* box)
{
    if (box == txtSchoolno)
        txtSchoolno_LostFocus();
    else if (box == txtProg)
        txtProg_LostFocus();
    else if (box == cmbPhotoformat)
        cmbPhotoformat_LostFocus();
}

// Lets the shown register page store what it still holds. It does nothing when no page is shown or
// the shown one is not a register page.
void frmCVConfig::leave_page()
{
    if (config::RegisterPage* p = register_page(shownPage_))
        errors::guard(kModule, "leave", [&] { p->leave(); });
}

// ================================================================ general settings

void frmCVConfig::txtSchoolno_LostFocus() { save("txtSchoolno_LostFocus", QStringLiteral("Schoolnumber"), txtSchoolno->text()); }

// Stores the text as it stands, even if empty or unchanged. If the store fails, the typed text
// stays in the box.
void frmCVConfig::txtProg_LostFocus() { save("txtProg_LostFocus", QStringLiteral("Programme Number"), txtProg->text()); }

void frmCVConfig::optVersion_Click(int index)
{
    if (bLoadingconfig)
        return;
    option_stored(grpVersion, index, save("optVersion_Click", QStringLiteral("Load versions"), QString::number(index)));
}

// Index 0 is the cost columns, and any other index is taken as the date columns. The box has
// already changed when clicked arrives, so isChecked() is the new state and inverting it gives the
// old one.
void frmCVConfig::chkHide_Click(int index)
{
    QCheckBox* box = chkHide[size_t(index == 0 ? 0 : 1)];
    const QString key = index == 0 ? QStringLiteral("Hide cost columns") : QStringLiteral("Hide date columns");
    // A tick not stored is not shown.
    if (!save("chkHide_Click", key, zero_one(box->isChecked())))
        box->setChecked(!box->isChecked());
}

void frmCVConfig::optAddress_Click(int index)
{
    option_stored(grpAddress, index, save("optAddress_Click", QStringLiteral("Employer address"), QString::number(index)));
}

void frmCVConfig::optSelector_Click(int index)
{
    if (bLoadingconfig)
        return;
    option_stored(grpSelector, index,
                  save("optSelector_Click", QStringLiteral("Mouse over or click"), QString::number(index)));
}

void frmCVConfig::chkAccumulate_Click()
{
    // Written as "1" or "0" to suit setting_is_one, which Form_Load uses to tick the box again. A
    // failed store turns the tick back.
    if (!save("chkAccumulate_Click", QStringLiteral("Accumulate costs"), zero_one(chkAccumulate->isChecked())))
        chkAccumulate->setChecked(!chkAccumulate->isChecked());
}

// ================================================================ photographs

void frmCVConfig::Command3_Click()
{
    ui::MsgBox(QStringLiteral(
        "In the past, to have student costs accumulated, you have had to click a large button at the bottom of the "
        "'Expenditure Management' screen. This process removes all entries on that screen and replaces them with the "
        "newly accumulated totals from individual student costs.  Some school may prefer to NOT do this as they prefer "
        "to enter costs manually on this screen and to exclude those costs entered against individual students.  "
        "Regardless of your choice the 'large button' will no longer be visible."));
}

void frmCVConfig::show_photo_settings()
{
    txtPhotodir->setText(get_global_default(QStringLiteral("Picdir")));
    // The list is emptied first because this runs on every activation and would otherwise repeat
    // its entries.
    cmbPhotoformat->clear();
    cmbPhotoformat->addItems(config::photo_formats());
    const QString format = get_global_default(QStringLiteral("Picformat"));
    // The match is exact, including case, so a stored format that differs only in capitals is kept
    // as free text instead of being taken for a listed one. An index of -1 empties the edit text,
    // so the stored format is put in after it.
    const int i = cmbPhotoformat->findText(format, Qt::MatchExactly | Qt::MatchCaseSensitive);
    cmbPhotoformat->setCurrentIndex(i);
    if (i < 0)
        cmbPhotoformat->setEditText(format);
}

// Each way out of the picker ends in a store. An empty tag or kNotUsingCM empties the box, a path
// that is no folder gives a message and kNotSpecified, and a real folder is kept without its
// trailing separator.
void frmCVConfig::txtPhotodir_Click()
{
    auto picker = std::make_unique<frmCVPath>(this);
    picker->Command1[1]->setText(QStringLiteral("Cancel"));
    picker->Label2->setText(QStringLiteral("Identify the directory where student photographs are kept"));
    picker->show_modal();
    // Copied because the tag is still needed while the branches below decide, and the picker that
    // owns it is destroyed before the setting is stored.
    const QString tag = picker->Tag;
    if (tag == frmCVPath::kNotUsingCM || tag.isEmpty()) {
        txtPhotodir->clear();
    } else if (!is_folder(tag)) {
        ui::MsgBox(QStringLiteral("Could not find the path : ") + tag);
        txtPhotodir->setText(kNotSpecified);
    } else {
        txtPhotodir->setText(config::without_trailing_separator(tag));
    }
    picker.reset();
    save("txtPhotodir_Click", QStringLiteral("Picdir"), txtPhotodir->text());
}

void frmCVConfig::cmbPhotoformat_LostFocus()
{
    const int i = cmbPhotoformat->currentIndex();
    // In an editable box the index can stay on an item while other text is typed over it. The
    // notice is therefore given when the text still equals the item at that index and the item is
    // one of the named formats; a format typed by hand gets none.
    const bool chosen = i >= 0 && cmbPhotoformat->itemText(i) == cmbPhotoformat->currentText();
    if (chosen && i >= config::kFirstNamedPhotoFormat)
        ui::MsgBox(QStringLiteral("Please note that apostrophes will be removed from students' names when preparing the "
                                  "photograph file name"));
    save("cmbPhotoformat_LostFocus", QStringLiteral("Picformat"), cmbPhotoformat->currentText());
}

// ================================================================ e-mail addresses

void frmCVConfig::cmdEmails_Click()
{
    const QString pattern = cmbEmails->currentText();
    const QString domain = txtEmail->text();
    const QString example = QStringLiteral("Please enter your email extension e.g. 'ourschool.school.nz'");
    if (pattern == QLatin1String("Select")) {
        ui::MsgBox(QStringLiteral("Please select an email format"));
        return;
    }
    if (domain == kDefaultDomain) {
        ui::MsgBox(example);
        return;
    }
    if (!config::valid_domain(domain)) {
        ui::MsgBox(QStringLiteral("'") + domain + QStringLiteral("' cannot end an email address.") + QLatin1Char('\r') +
                   example);
        return;
    }
    // Asked before the year file is reached, so that no question follows a
    // failure to reach it.
    const bool overwrite = chkEmail->isChecked();
    // Without overwriting there is nothing to confirm and no question is asked. After a No, the
    // pattern and domain are still saved, but no address is changed and no result is reported.
    const bool confirmed =
        !overwrite ||
        ui::MsgBox(QStringLiteral("Please confirm that you DO wish to replace any existing student emails with e.g. ") +
                       pattern + QLatin1Char('@') + domain,
                   ui::vbYesNo) == ui::vbYes;

    // The choice is remembered whatever the answer, in one transaction with
    // the allocation: a year file out of reach is told once, and leaves the
    // settings and every address as they were.
    cmdEmails->hide();
    // The work below runs in this thread, so the event loop can't paint until it ends. repaint()
    // draws at once, here to uncover the label and in the callback to show each address as it
    // comes.
    cmdEmails->repaint();
    config::AllocationResult result;
    const bool done = errors::guard(kModule, "cmdEmails_Click", [&] {
        basCV::DbJob job(QStringLiteral("Allocate emails"));
        // Declared after the job so that it is destroyed before it, while the connection it
        // belongs to still exists. It is empty until begin_write fills it.
        std::optional<db::Transaction> tx;
        basCV::begin_write(job.db(), tx);
        basCV::save_global_detail(job.db(), QStringLiteral("Email format"), pattern);
        basCV::save_global_detail(job.db(), QStringLiteral("Email extension"), domain);
        if (confirmed)
            result = config::allocate_emails(pattern, domain, overwrite, [this](const QString& address) {
                lblEmails->setText(address);
                lblEmails->repaint();
            });
        // Reached only when the settings and the allocation have both gone through. An exception
        // earlier skips it, and the writes remain uncommitted.
        tx->commit();
    });
    // Outside the guarded block, so the button returns after a failure as well.
    cmdEmails->show();
    cmdEmails->repaint();
    if (!confirmed)
        return;
    if (done)
        ui::MsgBox(config::allocation_message(result, bExportlink != 0, sCMPath));
}

// ================================================================ "Popups" tab

void frmCVConfig::load_popups()
{
    // Keeps the refill from being announced as a choice. The order of the entries has to match the
    // pages table in lstPopups_Click, which goes by row number; the final -1 leaves no row
    // current.
    QSignalBlocker block(lstPopups);
    lstPopups->clear();
    lstPopups->addItems({QStringLiteral("Employers"), QStringLiteral("Providers"), QStringLiteral("Assessors"),
                         QStringLiteral("Doctors"), QStringLiteral("Emergency Relationships")});
    lstPopups->setCurrentRow(-1);
}

void frmCVConfig::lstPopups_Click()
{
    const QList<QListWidgetItem*> chosen = lstPopups->selectedItems();
    if (chosen.isEmpty())
        return;
    const int row = lstPopups->row(chosen.first());
    if (row < 0 || row > 4)
        return;
    // Turns a row into a page number, as the list order need not be the page order: row 2,
    // Assessors, leads to kAssessorsPage. A new entry needs a place here and in the row check
    // above.
    static const int pages[5] = {config::kEmployersPage, config::kProvidersPage, config::kAssessorsPage,
                                 config::kDoctorsPage, config::kRelationshipsPage};
    // Comes before the load, even when the same kind is chosen again: loading reads the file
    // afresh, and entries not yet stored on the page would be lost.
    leave_page();
    const int page = pages[row];
    // Starts after leave_page, so an error while storing the old page isn't taken for a failure to
    // load the new one.
    const errors::Watch loading;
    if (page == config::kRelationshipsPage)
        load_relationships();
    else if (config::RegisterPage* p = register_page(page))
        errors::guard(kModule, "lstPopups_Click", [&] { p->load(); });
    // A page that could not be filled (the year file out of reach, told
    // already) is left as it was. Another kind's page is not shown: what it
    // holds is not what the file holds now, and a list rewritten whole from
    // it would lose the rest; the side stays empty until the kind is chosen
    // again. The page shown, chosen again, stays as it was read.
    if (loading.reported()) {
        if (page != shownPage_) {
            vsiPopups->hide();
            shownPage_ = -1;
        }
        return;
    }
    vsiPopups->setCurrentIndex(page);
    vsiPopups->show();
    shownPage_ = page;
}

// Fills the category box of the employers page. It runs at loading and again as the callback
// handed to the category editor, and does nothing while a placeholder stands in that place.
void frmCVConfig::load_categories()
{
    if (config::RegisterPage* p = register_page(config::kEmployersPage))
        config::load_categories(p->category_box());
}

void frmCVConfig::cmdCategories_Click()
{
    config::RegisterPage* p = register_page(config::kEmployersPage);
    if (!p || !p->category_box())
        return;
    // The editor gets load_categories as a callback, so the box can be refilled from the stored
    // categories after they have been edited.
    config::edit_categories(this, p->category_box(), QStringLiteral("Category"), [this] { load_categories(); });
}
