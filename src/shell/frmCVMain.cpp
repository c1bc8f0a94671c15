#include "shell/frmCVMain.h"

#include "platform/errors/errors.h"
#include "platform/shell/shared_files.h"
#include "platform/shell/shell.h"
#include "platform/ui/activation.h"
#include "platform/ui/ui.h"
#include "shell/frmCVAbout.h"
#include "shell/program_info.h"
#include "shell/weblinks.h"
#include "shell/workwindows.h"
#include "store/basCV.h"
#include "store/structure_tests.h"
#include "store/text_file.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <optional>

using namespace basCV;

namespace {

QPointer<frmCVMain>& the_window()
{
    static QPointer<frmCVMain> w;
    return w;
}

const QStringList& work_window_names()
{
    static const QStringList names = {QStringLiteral("frmCVUsers"),    QStringLiteral("frmCVConfig"),
                                      QStringLiteral("frmCVStudents"), QStringLiteral("frmCVPrints"),
                                      QStringLiteral("frmCVUtilities"), QStringLiteral("frmCVSetcourses")};
    return names;
}

QPushButton* bar_button(QWidget* bar, const char* name, const QString& text, int left)
{
    auto* b = new QPushButton(text, bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(ui::px(left), ui::px(150), ui::px(1170), ui::px(660));
    QFont f = b->font();
    f.setPointSizeF(8.25);
    b->setFont(f);
    b->setStyleSheet(QString());
    return b;
}

}  // namespace

frmCVMain* frmCVMain::create()
{
    delete the_window().data();
    the_window() = new frmCVMain;
    return the_window();
}

frmCVMain* frmCVMain::instance() { return the_window(); }

frmCVMain::~frmCVMain()
{
    delete progress_;
}

frmCVMain::frmCVMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmCVMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* central = new QWidget(this);
    auto* lay = new QVBoxLayout(central);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    Picture1 = new QWidget(central);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFixedHeight(ui::px(1000));
    Picture1->setAutoFillBackground(true);
    QPalette bp = Picture1->palette();
    bp.setColor(QPalette::Window, ui::colour(0x80000002));
    Picture1->setPalette(bp);
    lay->addWidget(Picture1);

    cmdStudents = bar_button(Picture1, "cmdStudents", QStringLiteral("Edit &Students"), 150);
    cmdUsers = bar_button(Picture1, "cmdUsers", QStringLiteral("Edit &Users"), 1380);
    cmdConfig = bar_button(Picture1, "cmdConfig", QStringLiteral("&Configuration"), 2610);
    cmdPrints = bar_button(Picture1, "cmdPrints", QStringLiteral("&Print lists"), 3840);
    cmdUtilities = bar_button(Picture1, "cmdUtilities", QStringLiteral("&Utilities"), 5070);
    Command2 = bar_button(Picture1, "Command2", QStringLiteral("The manual (Requires web)"), 6285);
    cmdProgress = bar_button(Picture1, "cmdProgress", QStringLiteral("Instant Progress Report"), 7500);
    cmdExit = bar_button(Picture1, "cmdExit", QStringLiteral("E&xit"), 8715);
    // Captions wider than their button wrap onto more lines, word by word.
    for (QPushButton* b : {cmdStudents, cmdUsers, cmdConfig, cmdPrints, cmdUtilities, Command2, cmdProgress, cmdExit})
        ui::wrap_caption(b);

    lblYear = new QLabel(QStringLiteral("Year :"), Picture1);
    lblYear->setObjectName(QStringLiteral("lblYear"));
    lblYear->setGeometry(ui::px(10050), ui::px(180), ui::px(855), ui::px(630));
    lblYear->setAlignment(Qt::AlignCenter);
    lblYear->setWordWrap(true);
    QFont yf(QStringLiteral("Tahoma"));
    yf.setPointSizeF(12);
    yf.setBold(true);
    lblYear->setFont(yf);
    ui::set_back_colour(lblYear, 0x0080FFFF);

    Label3 = new QLabel(QStringLiteral("Last Kamar Export"), Picture1);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(ui::px(10995), ui::px(180), ui::px(930), ui::px(630));
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setWordWrap(true);
    QFont lf(QStringLiteral("Arial"));
    lf.setPointSizeF(8.25);
    Label3->setFont(lf);
    ui::set_back_colour(Label3, 0x00C0FFC0);

    cmbYear = new QComboBox(Picture1);
    cmbYear->setObjectName(QStringLiteral("cmbYear"));
    cmbYear->setEditable(true);
    cmbYear->setGeometry(ui::px(12240), ui::px(90), ui::px(345), ui::px(315));
    cmbYear->hide();
    rtb1 = new QTextEdit(Picture1);
    rtb1->setObjectName(QStringLiteral("rtb1"));
    rtb1->setGeometry(ui::px(12420), ui::px(285), ui::px(705), ui::px(285));
    rtb1->hide();

    mdi = new QMdiArea(central);
    mdi->setObjectName(QStringLiteral("mdi"));
    mdi->setBackground(ui::colour(ui::kAppWorkspace));
    // A work window larger than the room left to it (on a laptop's screen)
    // is scrolled into view rather than cut off.
    mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lay->addWidget(mdi, 1);
    setCentralWidget(central);

    mnuHelp = menuBar()->addMenu(QStringLiteral("Help (f1)"));
    dbase0 = menuBar()->addMenu(QStringLiteral("Change to another year"));
    auto* first = dbase0->addAction(QStringLiteral("Another year"));
    dbases.push_back(first);
    for (int i = 1; i < 12; ++i) {
        auto* a = dbase0->addAction(QStringLiteral("Another year"));
        a->setVisible(false);
        dbases.push_back(a);
    }
    for (int i = 0; i < int(dbases.size()); ++i)
        connect(dbases[size_t(i)], &QAction::triggered, this, [this, i] { dbases_Click(i); });

    // Each menu's entries share one handler, given the entry's index.
    auto entries = [this](QMenu* menu, std::vector<QAction*>& items, const QStringList& captions,
                          void (frmCVMain::*handler)(short)) {
        for (short i = 0; i < short(captions.size()); ++i) {
            QAction* a = menu->addAction(captions[i]);
            connect(a, &QAction::triggered, this, [this, handler, i] { (this->*handler)(i); });
            items.push_back(a);
        }
    };
    entries(mnuHelp, help, {QStringLiteral("Help"), QStringLiteral("About")}, &frmCVMain::help_Click);
    ws = menuBar()->addMenu(QStringLiteral("Tarnwick Software Web Site"));
    entries(ws, wsweb,
            {QStringLiteral("Go to the website"), QStringLiteral("Download latest version of Corvale"),
             QStringLiteral("Instructions of downloading and installing"), QStringLiteral("Details of latest changes")},
            &frmCVMain::wsweb_Click);
    tec0 = menuBar()->addMenu(QStringLiteral("TEC Website"));
    entries(tec0, tec1, {QStringLiteral("TECC Website"), QStringLiteral("TEC ERS Logon")}, &frmCVMain::tec1_Click);
    ows = menuBar()->addMenu(QStringLiteral("Other Tarnwick Software"));
    entries(ows, os, {QStringLiteral("Kelp Course Management"), QStringLiteral("Marrowby (Careers)")},
            &frmCVMain::os_Click);
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });

    connect(cmdStudents, &QPushButton::clicked, this, [this] { cmdStudents_Click(); });
    connect(cmdUsers, &QPushButton::clicked, this, [this] { cmdUsers_Click(); });
    connect(cmdConfig, &QPushButton::clicked, this, [this] { cmdConfig_Click(); });
    connect(cmdPrints, &QPushButton::clicked, this, [this] { cmdPrints_Click(); });
    connect(cmdUtilities, &QPushButton::clicked, this, [this] { cmdUtilities_Click(); });
    connect(cmdProgress, &QPushButton::clicked, this, [this] { cmdProgress_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    ui::on_activate(this, [this] { MDIForm_Activate(); });
}

// ================================================================ load and activation

void frmCVMain::MDIForm_Load()
{
    cmbYear->setEditText(sPrefyear);
    // The main window opens whatever the load meets: a link that cannot be
    // read is reported and counts as none.
    QString cmpath;
    errors::guard("frmCVMain", "MDIForm_Load", [&] { cmpath = get_global_default(QStringLiteral("CMPath")); });
    sCMPath = cmpath;
    if (cmpath == QLatin1String("KAMAR")) {
        bExportlink = -1;
        sCMPath.clear();
        Label3->setVisible(true);
    } else if (cmpath == QLatin1String("The Edge")) {
        bExportlink = -1;
        Label3->setVisible(true);
    } else {
        bExportlink = 0;
        if (cmpath == QLatin1String("Neither"))
            sCMPath.clear();
        Label3->setVisible(false);
        // A Classroom Manager folder that cannot be found counts as none.
        if (!sCMPath.isEmpty() && !QFileInfo(sCMPath).isDir())
            sCMPath.clear();
    }
    lblYear->setText(QStringLiteral("Year ") + sPrefyear);

    const QString programDate =
        QFileInfo(QCoreApplication::applicationFilePath()).lastModified().date().toString(QStringLiteral("dd/MM/yyyy"));
    setWindowTitle(QStringLiteral("Corvale Manager    ") + sSchoolname + QStringLiteral("        User : ") + sLogon +
                   QStringLiteral("       Version : ") + shell::version_text() + QStringLiteral("   ") + programDate);

    show_export_age();
    load_databases();

    // A newer standards file in the program folder is imported at once.
    errors::guard("frmCVMain", "MDIForm_Load", [&] {
        const QString unitsDate = get_global_default(QStringLiteral("Units date"));
        const QString standards = shell::program_file(QStringLiteral("standards.txt"));
        if (!QFileInfo::exists(standards))
            return;
        QString line;
        store::TextFile(standards).readLine(line);
        // A stamp of blanks is no stamp: storing it removes "Units date", so
        // it would sort after the empty setting at every start.
        const QString stamp = line.right(8);
        if (stamp.trimmed().isEmpty())
            return;
        if (QString::compare(stamp, unitsDate, Qt::CaseSensitive) > 0) {
            ui::MsgBox(QStringLiteral("A new file of standards has been found for Corvale") + QLatin1Char('\r') +
                       QStringLiteral("These will now be imported"));
            load_utilities();
        }
    });
}

void frmCVMain::show_export_age()
{
    if (bExportlink != -1)
        return;
    const QString csv = shell::program_file(QStringLiteral("tarnwick.csv"));
    QFileInfo fi(csv);
    if (!fi.exists())
        return;
    const QDate fileDate = fi.lastModified().date();
    const QString date = fileDate.toString(QStringLiteral("dd/MM/yyyy"));
    Label3->setText((sCMPath == QLatin1String("The Edge") ? QStringLiteral("Last Edge Export ")
                                                          : QStringLiteral("Last Kamar Export ")) +
                    date);
    const qint64 days = fileDate.daysTo(QDate::currentDate());
    if (days > 60)
        ui::set_back_colour(Label3, ui::kLightRed);
    else if (days > 30)
        ui::set_back_colour(Label3, ui::kLightOrange);
    // The yearly copy keeps the newest export of each year.
    const QString copy = shell::program_file(QStringLiteral("tarnwick") + date.right(4) + QStringLiteral(".csv"));
    // Every member of staff's start writes it: one another account made is
    // written over as it is, never removed (a folder with the sticky bit
    // lets nobody remove another account's file).
    if (!shell::copy_shared(csv, copy, shell::shared_model(), shell::Holds::YearData))
        errors::report({QStringLiteral("frmCVMain"), QStringLiteral("MDIForm_Load"), 75,
                        QStringLiteral("The export file could not be copied to ") + copy, {}});
}

void frmCVMain::MDIForm_Activate()
{
    for (const char* name : {"backup", "Emailed returns", "Emailed documents", "pdf documents"}) {
        const QString folder = QString::fromLatin1(name);
        const QString p = shell::program_file(folder);
        if (!QFileInfo::exists(p) && !shell::make_program_subfolder(p))
            errors::report({QStringLiteral("frmCVMain"), QStringLiteral("MDIForm_Activate"), 75,
                            QStringLiteral("The folder ") + p + QStringLiteral(" could not be made."), {}});
    }
    if (bFirstrun == -1) {
        const int answer = ui::MsgBox(
            QStringLiteral("Is your school using MUSAC's Classroom Manager or KAMAR or The Edge software?") +
                QLatin1Char('\r') + QStringLiteral("If so, then some information will be able to be exchanged with this package.") +
                QLatin1Char('\r') +
                QStringLiteral("In this case the following screen will allow you to identify the path to CM or link to KAMAR."),
            ui::vbYesNo);
        if (answer == ui::vbYes)
            cmdConfig_Click();
        else
            bFirstrun = 0;
    }
}

// ================================================================ buttons and rights

bool frmCVMain::check_right(int position)
{
    if (sRights.mid(position - 1, 1) != QLatin1String("1")) {
        ui::MsgBox(QStringLiteral("Your rights do not allow you access to this area."));
        return false;
    }
    return true;
}

bool frmCVMain::check_for_changes()
{
    // Every work window that holds edits of its own asks about them, as it
    // does before another record takes the place of the one shown.
    for (const QString& name : work_window_names())
        if (auto* w = dynamic_cast<shell::UnsavedEdits*>(work_window(name)))
            if (!w->settle_unsaved())
                return false;
    // Changes left behind by a students window that has since closed went
    // with it: there is nothing to offer, and nothing to refuse.
    auto* students = dynamic_cast<shell::StudentsWindow*>(work_window(QStringLiteral("frmCVStudents")));
    // A box that stores itself as it is left is left first.
    if (students)
        students->finish_typing();
    // Doctors typed in the students window's doctors panel are asked about
    // as well: the panel stores them only when it is closed.
    if (students && !students->settle_doctors())
        return false;
    // A learning plan typed and not saved is asked about first, then the
    // placement's own edits, as the window itself does before another
    // placement takes their place.
    if (students && !students->settle_placement())
        return false;
    // Edits of the student's own fields are asked about as well.
    // A refused save keeps the edits, and so does the question left by
    // Escape or closed: only No throws them away; else the button that
    // asked stops.
    if (students && (bStudentchanged == -1 || students->unsaved_changes()) &&
        !ui::offer_to_save(QStringLiteral("Save changes to the student?"), [students] { return students->save_student(); },
                           [] {}))
        return false;
    bStudentchanged = 0;
    return true;
}

void frmCVMain::clear_buttons()
{
    for (QPushButton* b : {cmdStudents, cmdConfig, cmdUsers, cmdPrints, cmdUtilities, cmdProgress, cmdExit})
        ui::set_back_colour(b, ui::kButtonFace);
}

namespace {

// Marks a work window that is closed and waits for its deletion.
const char* const kUnloaded = "corvaleUnloaded";

bool unloaded(const QWidget* w) { return w->property(kUnloaded).toBool(); }

}  // namespace

QWidget* frmCVMain::work_window(const QString& name) const
{
    for (QMdiSubWindow* s : mdi->subWindowList())
        if (s->widget() && s->widget()->objectName() == name && !unloaded(s))
            return s->widget();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w != this && !unloaded(w))
            return w;
    return nullptr;
}

void frmCVMain::unload_others()
{
    if (bUnloading)
        return;
    bUnloading = true;
    // The windows close now and are deleted once the running handler is done:
    // the handler may be one of theirs (the utilities window calls this in
    // its end-of-year process).
    for (QMdiSubWindow* s : mdi->subWindowList()) {
        if (s->widget() && work_window_names().contains(s->widget()->objectName())) {
            s->close();
            s->setProperty(kUnloaded, true);
            mdi->removeSubWindow(s);
            s->hide();
            s->deleteLater();
        }
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (work_window_names().contains(w->objectName()) && !unloaded(w)) {
            w->close();
            w->setProperty(kUnloaded, true);
            w->hide();
            w->deleteLater();
        }
    }
    bUnloading = false;
}

void frmCVMain::show_work_window(const QString& name)
{
    // The work windows read the year database as they open: when it cannot
    // be had (the file gone, or the wait for another copy cancelled), that is
    // told once and no window is opened. The utilities open without it, since
    // bringing a copy back is what a missing file needs.
    std::optional<basCV::DbJob> year;
    if (name != QLatin1String("frmCVUtilities") &&
        !errors::guard("frmCVMain", "show_work_window", [&] { year.emplace(QStringLiteral("Opening")); })) {
        clear_buttons();
        return;
    }
    QWidget* w = shell::make_work_window(name);
    QMdiSubWindow* sub = mdi->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    if (name == QLatin1String("frmCVStudents"))
        sub->installEventFilter(this);
    sub->showMaximized();
    w->show();
}

void frmCVMain::open_work_button(QPushButton* button, const QString& window, int right)
{
    if (!check_for_changes())
        return;
    clear_buttons();
    if (right > 0 && !check_right(right))
        return;
    ui::set_back_colour(button, ui::kLightGreen);
    unload_others();
    show_work_window(window);
}

void frmCVMain::cmdStudents_Click()
{
    if (!check_for_changes())
        return;
    clear_buttons();
    if (!sRights.left(2).contains(QLatin1Char('1'))) {
        ui::MsgBox(QStringLiteral("Your rights do not allow you access to this area."));
        return;
    }
    ui::set_back_colour(cmdStudents, ui::kLightGreen);
    unload_others();
    show_work_window(QStringLiteral("frmCVStudents"));
}

void frmCVMain::cmdUsers_Click() { open_work_button(cmdUsers, QStringLiteral("frmCVUsers"), 3); }
void frmCVMain::cmdConfig_Click()
{
    // During a first run the configuration opens for anybody.
    open_work_button(cmdConfig, QStringLiteral("frmCVConfig"), bFirstrun == -1 ? 0 : 5);
}
void frmCVMain::cmdPrints_Click() { open_work_button(cmdPrints, QStringLiteral("frmCVPrints"), 4); }
void frmCVMain::cmdUtilities_Click() { open_work_button(cmdUtilities, QStringLiteral("frmCVUtilities"), 6); }

void frmCVMain::cmdProgress_Click()
{
    if (!check_for_changes())
        return;
    clear_buttons();
    ui::set_back_colour(cmdProgress, ui::kLightGreen);
    unload_others();
    // A report window closed but not gone yet (it goes at the next turn of
    // the event loop) is not shown again: a new one opens and counts afresh.
    if (progress_ && !progress_->isVisible())
        delete progress_;
    if (!progress_) {
        progress_ = shell::make_work_window(QStringLiteral("frmCVProgress"));
        progress_->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        progress_->setAttribute(Qt::WA_DeleteOnClose);
        connect(progress_, &QObject::destroyed, this, [this] { progress_ = nullptr; });
    }
    progress_->show();
    if (QScreen* s = progress_->screen())
        progress_->move(s->availableGeometry().center() - progress_->rect().center());
    progress_->raise();
    progress_->activateWindow();
}

void frmCVMain::cmdExit_Click()
{
    if (!check_for_changes())
        return;
    bExiting = true;
    clear_buttons();
    unload_others();
    close();
    ui::end_program();
}

void frmCVMain::closeEvent(QCloseEvent* event)
{
    if (!bExiting) {
        // Only No throws a student's edits away: the question left by Escape
        // or closed, or a save refused, keeps the window open with them.
        if (!check_for_changes()) {
            event->ignore();
            return;
        }
        bExiting = true;
        clear_buttons();
        unload_others();
    }
    QMainWindow::closeEvent(event);
}

bool frmCVMain::eventFilter(QObject* watched, QEvent* event)
{
    // The students window closed by its own close box (not unloaded by the
    // program, which has offered the student already or closes it without
    // the offer, as the year switch does).
    if (event->type() == QEvent::Close && !bUnloading && !bExiting) {
        auto* sub = qobject_cast<QMdiSubWindow*>(watched);
        if (sub && !unloaded(sub) && sub->widget() && sub->widget()->objectName() == QLatin1String("frmCVStudents") &&
            !check_for_changes()) {
            event->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmCVMain::load_utilities()
{
    clear_buttons();
    if (!check_right(6))
        return;
    ui::set_back_colour(cmdUtilities, ui::kLightGreen);
    unload_others();
    QWidget* w = shell::make_work_window(QStringLiteral("frmCVUtilities"));
    if (auto* u = dynamic_cast<shell::UtilitiesWindow*>(w))
        u->set_tag(QStringLiteral("New units"));
    QMdiSubWindow* sub = mdi->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showMaximized();
    w->show();
}

// ================================================================ year menu and switch

void frmCVMain::load_databases()
{
    QDir dir(shell::program_folder());
    const QStringList files = dir.entryList({QStringLiteral("cv*.mdb")}, QDir::Files, QDir::NoSort);
    size_t entry = 0;
    for (const QString& f : files) {
        if (f.size() != 10 || f.at(6) != QLatin1Char('.') || !f.startsWith(QLatin1String("cv"), Qt::CaseInsensitive) ||
            !f.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive))
            continue;
        // The leading digits of the four characters after "cv".
        const QString four = f.mid(2, 4);
        int digits = 0;
        while (digits < 4 && four.at(digits).isDigit())
            ++digits;
        const int number = digits ? four.left(digits).toInt() : 0;
        if (number <= 0)
            continue;
        if (entry >= dbases.size()) {
            // More years than the menu was made with: the menu grows.
            const int i = int(dbases.size());
            auto* a = dbase0->addAction(QString());
            connect(a, &QAction::triggered, this, [this, i] { dbases_Click(i); });
            dbases.push_back(a);
        }
        dbases[entry]->setText(QStringLiteral("The %1 database").arg(number));
        dbases[entry]->setVisible(true);
        ++entry;
    }
    for (size_t i = entry; i < dbases.size(); ++i) {
        dbases[i]->setText(QStringLiteral("Another year"));
        dbases[i]->setVisible(i == 0 && entry == 0);
    }
}

void frmCVMain::dbases_Click(int index)
{
    if (index < 0 || index >= int(dbases.size()))
        return;
    const QString caption = dbases[size_t(index)]->text();
    const QString year = caption.mid(4, 4);
    const QString path = shell::program_file(QStringLiteral("cv") + year + QStringLiteral(".mdb"));
    if (QString::compare(path, sDbpath, Qt::CaseInsensitive) == 0 ||
        QString::compare(QFileInfo(path).absoluteFilePath(), QFileInfo(sDbpath).absoluteFilePath(), Qt::CaseInsensitive) == 0) {
        ui::MsgBox(QStringLiteral("You are already accessing ") + caption);
        return;
    }
    if (ui::MsgBox(QStringLiteral("Are you sure that you wish to switch to ") + caption + QStringLiteral("?"),
                   ui::vbYesNo) != ui::vbYes)
        return;
    if (!QFileInfo::exists(path)) {
        ui::MsgBox(QStringLiteral("The ") + year + QStringLiteral(" database can no longer be found in the program folder.") +
                       QLatin1Char('\r') + QStringLiteral("You are still working on ") + lblYear->text() + QLatin1Char('.'),
                   ui::vbExclamation);
        return;
    }
    // A changed student is offered for saving before its window closes.
    if (!check_for_changes())
        return;
    const QString previous = sDbpath;
    release_database();
    sDbpath = path;
    unload_others();
    clear_buttons();
    // A year file that needs a change it cannot take (a write-protected
    // stick or folder) is told in one plain message, as at the logon.
    bool readOnly = false;
    QString byMedium;
    const bool upgraded = errors::guard("frmCVMain", "dbases_Click", [&] {
        try {
            structure_tests();
        } catch (const db::Error& e) {
            // A year file its medium keeps from being used (a save left
            // interrupted on a write-protected stick) is told plainly too.
            if (e.medium()) {
                byMedium = e.description();
                return;
            }
            if (e.number() != db::errReadOnly)
                throw;
            readOnly = true;
        }
    });
    if (!upgraded || readOnly || !byMedium.isEmpty()) {
        // The chosen year could not be brought up to date: stay where we were.
        release_database();
        sDbpath = previous;
        if (!byMedium.isEmpty())
            ui::MsgBox(byMedium + QLatin1Char('\r') + QStringLiteral("You are still working on ") + lblYear->text() +
                           QLatin1Char('.'),
                       ui::vbCritical);
        if (readOnly)
            ui::MsgBox(cannot_bring_up_to_date(path) +
                           QStringLiteral(", and switch to it again.") + QLatin1Char('\r') +
                           QStringLiteral("You are still working on ") + lblYear->text() + QLatin1Char('.'),
                       ui::vbCritical);
        return;
    }
    // A copied placement names the old year's employer and student.
    drop_memorised_placement();
    cmbYear->setEditText(year);
    lblYear->setText(QStringLiteral("Year ") + year);
    if (ui::MsgBox(QStringLiteral("Do you wish to make this your default year?") + QLatin1Char('\r') +
                       QStringLiteral("(i.e. the year which will be active each time you enter the package)"),
                   ui::vbYesNo) == ui::vbYes) {
        QString why;
        if (!shell::write_preferred_year(year, &why))
            errors::report({QStringLiteral("frmCVMain"), QStringLiteral("dbases_Click"), 75,
                            QStringLiteral("The preferred-year file could not be written. ") + why, {}});
    }
}

// ================================================================ help, manual and web links

void frmCVMain::Command2_Click()
{
    if (ui::MsgBox(QStringLiteral("To access the manual you must be on the internet") + QLatin1Char('\r') +
                       QStringLiteral("Proceed?"),
                   ui::vbYesNo) != ui::vbYes)
        return;
    weblinks::open(weblinks::manual());
}

void frmCVMain::help_Click(short index)
{
    if (index == 0) {
        ui::MsgBox(QStringLiteral("Please refer to the Corvale manual which can be found on the package CDrom") +
                   QLatin1Char('\r') +
                   QStringLiteral("It may also be accessed via the web using the large main-menu button titled 'The "
                                  "manual'"));
        return;
    }
    frmCVAbout about(this);
    about.exec();
}

void frmCVMain::wsweb_Click(short index)
{
    QString address;
    switch (index) {
    case 0: address = weblinks::maker_site(); break;
    case 2: address = weblinks::install_instructions(); break;
    case 3: address = weblinks::latest_changes(); break;
    case 1:
        if (ui::MsgBox(QStringLiteral("Please note that this process will NOT actually install the latest version, but "
                                      "will simply download it from the website, ready for installation.") +
                           QLatin1Char('\r') +
                           QStringLiteral("One of the other menu items provides instructions for the installation "
                                          "process.") +
                           QLatin1Char('\r') + QStringLiteral("do you wish to proceed?"),
                       ui::vbYesNo) == ui::vbYes)
            address = weblinks::latest_version();
        break;
    default: break;
    }
    if (!address.isEmpty())
        weblinks::open(address);
}

void frmCVMain::tec1_Click(short index)
{
    if (index == 0)
        weblinks::open(weblinks::tec_site());
    else if (index == 1)
        weblinks::open(weblinks::tec_logon());
}

void frmCVMain::os_Click(short index)
{
    if (index == 0) {
        frmCVKelp panel(this);
        panel.exec();
    } else {
        frmCVMb panel(this);
        panel.exec();
    }
}
