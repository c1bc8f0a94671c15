/*
 * Asks for a folder in a modal dialog and leaves the answer as text in Tag: a path with native
 * separators, or "Not using CM". The list is always drawn from openFolder_, which is set on
 * loading and changed when a folder is opened by a double click or a drive is chosen. A single
 * click only selects a row and shows its path. The caller creates the dialog, calls show_modal and
 * reads Tag before destroying it. Two path helpers used by the dialog or its callers stand in
 * front.
 */
#include "config/frmCVPath.h"

#include "platform/ui/ui.h"
#include "platform/errors/errors.h"
#include "platform/shell/shell.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

// This text is button caption, answer and stored setting at once. The configuration window
// compares settings with it, so with another wording an already stored one would be taken for a
// folder.
const QString frmCVPath::kNotUsingCM = QStringLiteral("Not using CM");

namespace config {

// Removes one separator at most: "D:\School\" gives "D:\School" and "C:\" gives "C:". A lone "/"
// is kept, as nothing would be left of it.
QString without_trailing_separator(const QString& folder)
{
    if (folder.size() > 1 && (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/'))))
        return folder.left(folder.size() - 1);
    return folder;
}

// Finds the drive whose root begins the path, ignoring case; a relative path is first completed
// from the current folder. A path under no listed drive, such as a network share, gets the
// system's root path.
QString drive_of(const QString& path)
{
    const QString absolute = QDir::fromNativeSeparators(QFileInfo(path).absoluteFilePath());
    for (const QFileInfo& d : QDir::drives()) {
        const QString root = QDir::fromNativeSeparators(d.absoluteFilePath());
        if (absolute.startsWith(root, Qt::CaseInsensitive))
            return root;
    }
    return QDir::rootPath();
}

}  // namespace config

namespace {

// Each row keeps its full path under this role, because its text is only an indented name.
const int kPathRole = Qt::UserRole;

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

}  // namespace


frmCVPath::frmCVPath(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCVPath"));
    setWindowTitle(QStringLiteral("CM path identification"));
    // No close box and no window menu.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setFixedSize(ui::px(2850), ui::px(5505));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);

    Label2 = ui::placed(new QLabel(QStringLiteral("Please identify the path to ClassRoom Manager"), this), "Label2", 255, 135,
                    2235, 495);
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label2->setWordWrap(true);
    Label2->setFont(tahoma);
    Line1 = ui::placed(new QFrame(this), "Line1", 0, 810, 2835, 30);
    Line1->setFrameShape(QFrame::HLine);
    Line1->setLineWidth(2);
    Drive1 = ui::placed(new QComboBox(this), "Drive1", 90, 915, 2655, 315);
    Dirpath = ui::placed(new QListWidget(this), "Dirpath", 90, 1335, 2670, 2565);
    Label1 = ui::placed(new QLabel(this), "Label1", 120, 4290, 2550, 540);
    Label1->setWordWrap(true);
    Label1->setFont(tahoma);
    Command1[0] = ui::placed(new QPushButton(QStringLiteral("OK"), this), "Command1_0", 75, 5070, 1035, 345);
    Command1[1] = ui::placed(new QPushButton(kNotUsingCM, this), "Command1_1", 1185, 5070, 1545, 345);

    // The text is for reading; the data holds the root with forward slashes, the form drive_ has,
    // so that findData can match them.
    for (const QFileInfo& d : QDir::drives())
        Drive1->addItem(shown(d.absoluteFilePath()), QDir::fromNativeSeparators(d.absoluteFilePath()));

    // Loading comes before the connections, so filling the controls calls no handler.
    Form_Load();

    // This signal comes from the user's choice only, and also when the same drive is chosen again,
    // which leads back to its root.
    connect(Drive1, &QComboBox::activated, this, [this] { Drive1_Change(); });
    connect(Dirpath, &QListWidget::itemSelectionChanged, this, [this] { Dirpath_Click(); });
    // Opened once the double click is done with the item: opening refills the list.
    connect(Dirpath, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // The path is taken out now because the queued call must not depend on the item, which
        // fill_folders deletes.
        const QString folder = item->data(kPathRole).toString();
        QMetaObject::invokeMethod(this, [this, folder] { open(folder); }, Qt::QueuedConnection);
    });
    connect(Command1[0], &QPushButton::clicked, this, [this] { Command1_Click(0); });
    connect(Command1[1], &QPushButton::clicked, this, [this] { Command1_Click(1); });
}

void frmCVPath::Form_Load()
{
    // The drive of the program folder, showing that drive's current folder,
    // which is the program folder.
    drive_ = config::drive_of(shell::program_folder());
    const int i = Drive1->findData(drive_);
    // A root that drives() does not list is added, so the search below finds an entry in either
    // case.
    if (i < 0)
        Drive1->addItem(shown(drive_), drive_);
    Drive1->setCurrentIndex(Drive1->findData(drive_));
    const QString current = QDir::fromNativeSeparators(QDir::currentPath());
    // With the program on D: and the current folder at C:/Work, the drives differ and D:/ is
    // opened instead.
    openFolder_ = config::drive_of(current) == drive_ ? QDir::cleanPath(current) : drive_;
    fill_folders();
    Tag = kNotUsingCM;
}

void frmCVPath::fill_folders()
{
    // Clearing the list would otherwise report a changed selection and run Dirpath_Click halfway
    // through.
    QSignalBlocker block(Dirpath);
    Dirpath->clear();
    // The open folder's ancestors from the root down, the open folder last,
    // then its subfolders one step further in.
    QStringList chain;
    QDir d(openFolder_);
    // For D:/School/cm the chain becomes D:/, School, cm, indented by 0, 2 and 4 spaces; level
    // then stands at 3, so the subfolders get 6.
    for (;;) {
        chain.prepend(QDir::cleanPath(d.absolutePath()));
        if (d.isRoot() || !d.cdUp())
            break;
    }
    int level = 0;
    for (const QString& p : chain) {
        // A root has no file name, so its path is shown instead of an empty row.
        const QString name = QDir(p).isRoot() ? shown(p) : QFileInfo(p).fileName();
        auto* item = new QListWidgetItem(QString(level * 2, QLatin1Char(' ')) + name, Dirpath);
        item->setData(kPathRole, p);
        ++level;
    }
    const QStringList subs =
        QDir(openFolder_).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QString& s : subs) {
        auto* item = new QListWidgetItem(QString(level * 2, QLatin1Char(' ')) + s, Dirpath);
        item->setData(kPathRole, QDir::cleanPath(QDir(openFolder_).filePath(s)));
    }
    // With no row selected, current_entry answers with the open folder itself.
    Dirpath->setCurrentRow(-1);
    Dirpath->clearSelection();
}

// The selected row wins over the open folder, so OK accepts a subfolder that was clicked but never
// opened.
QString frmCVPath::current_entry() const
{
    const QList<QListWidgetItem*> chosen = Dirpath->selectedItems();
    return shown(chosen.isEmpty() ? openFolder_ : chosen.first()->data(kPathRole).toString());
}

// The folder is tested before anything changes: one that is missing or unreadable is reported, and
// the list and openFolder_ stay as they were.
void frmCVPath::open(const QString& folder)
{
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    QDir d(clean);
    if (!d.exists() || !d.isReadable()) {
        errors::report({QStringLiteral("frmCVPath"), QStringLiteral("Dirpath_Change"), 68,
                        QStringLiteral("Device unavailable: ") + shown(clean), {}});
        return;
    }
    openFolder_ = clean;
    fill_folders();
    Dirpath_Change();
}

void frmCVPath::Drive1_Change()
{
    const QString drive = Drive1->currentData().toString();
    if (drive.isEmpty())
        return;
    drive_ = drive;
    // The drive's own current folder is its root here.
    open(drive);
}

void frmCVPath::Dirpath_Change() { Label1->setText(current_entry()); }

void frmCVPath::Dirpath_Click()
{
    Label1->setText(current_entry());
    QCoreApplication::processEvents();
}

// Tag is set before done() ends the dialog, because callers go by Tag and not by the dialog's
// result.
void frmCVPath::Command1_Click(int index)
{
    if (index == 0) {
        Tag = current_entry();
        done(QDialog::Accepted);
    } else {
        Tag = kNotUsingCM;
        done(QDialog::Rejected);
    }
}

void frmCVPath::show_modal()
{
    // While a script is active the dialog is not shown; the answer comes from choose_folder, and
    // an empty one counts as "Not using CM".
    if (ui::script::active()) {
        const QString answer = ui::choose_folder(Label2->text(), shown(openFolder_));
        Tag = answer.isEmpty() ? kNotUsingCM : answer;
        return;
    }
    exec();
}

void frmCVPath::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // In the middle of the screen, wherever its caller stands.
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    // Loading fills the list but not this label, so the starting folder is written here.
    Label1->setText(shown(openFolder_));
}

// Escape, and a close from the window system (Alt+F4), come here: they are
// the second button. The dialog only hides; its caller unloads it.
void frmCVPath::reject()
{
    // The buttons end the dialog through done(), which does not pass here, so a folder accepted
    // with OK is not overwritten.
    Tag = kNotUsingCM;
    QDialog::reject();
}
