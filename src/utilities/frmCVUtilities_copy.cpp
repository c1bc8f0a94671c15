/*
 * Builds the page that copies the year database between the program folder and a folder picked by
 * drive and folder, and runs both copies. The shared state is dirPath_: set_dir_path moves it, and
 * there_path and the There labels follow from it. The two buttons work alike: they keep the label
 * texts, refresh the labels, ask before an existing file is overwritten and hand both paths to
 * copy_out or copy_in. Afterwards the labels are refreshed or the kept texts restored, and the
 * outcome is shown.
 */
#include "utilities/frmCVUtilities_copy.h"

#include "platform/errors/errors.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "utilities/database_copy.h"
#include "utilities/panels.h"
#include "utilities/year_files.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace utilities {

// The There labels must exist before the call to set_dir_path near the end, which writes to them
// through Dir1_Change. The Here labels hold bare captions until prepare fills them.
CopyPage::CopyPage(QWidget* parent) : imports::UtilityPanel(parent)
{
    setObjectName(QStringLiteral("CopyPage"));
    lblBackup[0] = panel_label(this, QStringLiteral("lblBackup_0"), QStringLiteral("Make a copy of your database"),
                               285, 180, 4400, 330, true);
    lblEither = panel_label(this, QStringLiteral("lblEither"),
                            QStringLiteral("This process will transfer a copy of your current database between its "
                                           "home directory and another destination."),
                            285, 660, 4400, 720);
    lblEmail = panel_label(this, QStringLiteral("lblEmail"),
                           QStringLiteral("N.B. It is perfectly feasible to copy the database to a pen disk/USB "
                                          "drive/memory stick. You can then take it home where you may also have this "
                                          "package installed. Remember that, if you do work at home, then you would "
                                          "have to bring a fresh copy of the database back to school before "
                                          "continuing work there."),
                           285, 1500, 4400, 2040);
    lblEmail->setAlignment(Qt::AlignCenter);
    lblEmail->setAutoFillBackground(true);
    ui::set_back_colour(lblEmail, 0x0080FF80);
    labloc[0] = panel_label(this, QStringLiteral("labloc_0"), QStringLiteral("Here:"), 285, 3840, 4400, 285, true);
    Label22[0] = panel_label(this, QStringLiteral("Label22_0"), QStringLiteral("File :"), 285, 4200, 4400, 285);
    lblDestdir[0] = panel_label(this, QStringLiteral("lblDestdir_0"), QStringLiteral("Date and time :"), 285, 4530,
                                4400, 285);

    Label23 = panel_label(this, QStringLiteral("Label23"),
                          QStringLiteral("The 'other' location (double-click to change)"), 5100, 180, 4400, 330);
    Drive1 = ui::placed(new QComboBox(this), QStringLiteral("Drive1"), 5100, 600, 4400, 315);
    Dir1 = ui::placed(new QListWidget(this), QStringLiteral("Dir1"), 5100, 1020, 4400, 2520);
    labloc[1] = panel_label(this, QStringLiteral("labloc_1"), QStringLiteral("There:"), 5100, 3840, 4400, 285, true);
    Label22[1] = panel_label(this, QStringLiteral("Label22_1"), QStringLiteral("File :"), 5100, 4200, 4400, 285);
    lblDestdir[1] = panel_label(this, QStringLiteral("lblDestdir_1"), QStringLiteral("Date and time :"), 5100, 4530,
                                4400, 285);
    cmdMake_backup_or_restore = ui::placed(new QPushButton(QStringLiteral("Copy from Here to There  --->"), this),
                                           QStringLiteral("cmdMake_backup_or_restore"), 1005, 5040, 2940, 420);
    cmdOK = ui::placed(new QPushButton(QStringLiteral("<---   Copy from There to Here"), this), QStringLiteral("cmdOK"),
                       5820, 5040, 2940, 420);

    // A volume that is not ready, such as a card reader without a card, is left out. The list is
    // filled once, as the page is built.
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady())
            Drive1->addItem(v.rootPath());
    // The folder list begins at the current folder, the program folder.
    set_dir_path(QDir::currentPath());
    // The path is taken out of the item before the call, because set_dir_path clears the list and
    // that deletes the item the signal handed over.
    connect(Dir1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* it) {
        const QString to = it->data(Qt::UserRole).toString();
        errors::guard("frmCVUtilities", "Dir1_Change", [&] { set_dir_path(to); });
    });
    connect(Drive1, &QComboBox::activated, this, [this] { Drive1_Change(); });
    connect(cmdMake_backup_or_restore, &QPushButton::clicked, this, [this] {
        errors::guard("frmCVUtilities", "cmdMake_backup_or_restore_Click", [this] { cmdMake_backup_or_restore_Click(); });
    });
    connect(cmdOK, &QPushButton::clicked, this,
            [this] { errors::guard("frmCVUtilities", "cmdOK_Click", [this] { cmdOK_Click(); }); });
}

// A folder that is missing or unreadable is turned down before anything is touched, so dirPath_,
// the list and the There labels go on agreeing with one another. Each row carries its full path in
// Qt::UserRole, and a double-click uses that, not the text shown.
void CopyPage::set_dir_path(const QString& path)
{
    QDir dir(path);
    if (!dir.exists() || !dir.isReadable())
        return;
    // Held as an absolute path, so that there_path does not depend on the working folder and the
    // parent can be worked out below.
    dirPath_ = dir.absolutePath();
    Dir1->clear();
    auto add = [this](const QString& text, const QString& to) {
        auto* it = new QListWidgetItem(text, Dir1);
        it->setData(Qt::UserRole, to);
    };
    // The absolutePath of a folder's own path is its parent. For /media/stick/cv the rows are ".."
    // leading to /media/stick, "[/media/stick/cv]" leading to itself, then the subfolders by name.
    // A root has no parent and so gets no ".." row.
    if (!dir.isRoot())
        add(QStringLiteral(".."), QFileInfo(dirPath_).absolutePath());
    add(QStringLiteral("[") + QDir::toNativeSeparators(dirPath_) + QStringLiteral("]"), dirPath_);
    for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        add(sub.fileName(), sub.absoluteFilePath());
    Dir1_Change();
}

// Both paths ask for the current year at each call instead of keeping it, so the two sides name
// the same year's file.
QString CopyPage::here_path() const { return year_file_in(shell::program_folder(), current_year()); }
QString CopyPage::there_path() const { return year_file_in(dirPath_, current_year()); }

// Side 0 is Here and 1 is There; the number also indexes the label arrays, so no other value may
// be passed.
void CopyPage::fill_side(int side, bool refreshed)
{
    const FileLabels l = file_labels(side == 0 ? here_path() : there_path(), current_year(), refreshed);
    Label22[size_t(side)]->setText(l.file);
    lblDestdir[size_t(side)]->setText(l.dateTime);
}

void CopyPage::prepare()
{
    fill_side(0, false);
    fill_side(1, false);
}

void CopyPage::Dir1_Change() { fill_side(1, true); }

void CopyPage::Drive1_Change()
{
    // A drive that cannot be read leaves the folder list as it was.
    const QString root = Drive1->currentText();
    // The test for an empty text matters because QDir takes an empty path as the working folder,
    // which would move the list there when no drive is chosen.
    if (!root.isEmpty() && QDir(root).isReadable())
        set_dir_path(root);
}

std::array<QString, 4> CopyPage::label_texts() const
{
    return {Label22[0]->text(), lblDestdir[0]->text(), Label22[1]->text(), lblDestdir[1]->text()};
}

// Takes the texts in the order label_texts returns them: file then date for Here, file then date
// for There. A change to one order needs the same change to the other.
void CopyPage::put_back(const std::array<QString, 4>& texts)
{
    Label22[0]->setText(texts[0]);
    lblDestdir[0]->setText(texts[1]);
    Label22[1]->setText(texts[2]);
    lblDestdir[1]->setText(texts[3]);
}

// Copies from Here to There. The question is asked only when a file already stands there;
// answering No ends the press with the labels just refreshed.
void CopyPage::cmdMake_backup_or_restore_Click()
{
    // A copy that fails leaves the labels as they stood before the press.
    const std::array<QString, 4> shown = label_texts();
    // The two files' own times as they are now, before the question.
    prepare();
    // Path and existence are settled once, so the question, the copy and the wording of a failure
    // all speak of the same file.
    const QString there = there_path();
    const bool earlier = QFileInfo::exists(there);
    if (earlier &&
        ui::MsgBox(QStringLiteral("Are you SURE that you wish to overwrite the existing copy of the database?"),
                   ui::vbYesNo) != ui::vbYes)
        return;
    QString why;
    ui::hourglass(true);
    const bool done = copy_out(here_path(), there, &why);
    ui::hourglass(false);
    if (!done) {
        put_back(shown);
        ui::MsgBox((earlier ? QStringLiteral("The database was not copied; the earlier copy there is as it was.")
                            : QStringLiteral("The database was not copied; no copy was made there.")) +
                       QLatin1Char('\r') + why,
                   ui::vbExclamation);
        return;
    }
    // Read again so that the There side shows the file just written. A reason can be present even
    // though the copy succeeded, and it then turns the message into a warning.
    prepare();
    // A copy the other staff cannot open is told with the news that it is made.
    ui::MsgBox(QStringLiteral("Copy complete") + (why.isEmpty() ? QString() : QLatin1Char('\r') + why),
               why.isEmpty() ? ui::vbOKOnly : ui::vbExclamation);
}

// Copies from There to Here, over the database in use, hence the sterner question. With no
// database in the program folder there is nothing to lose, and the question is skipped.
void CopyPage::cmdOK_Click()
{
    // A copy that fails leaves the labels as they stood before the press.
    const std::array<QString, 4> shown = label_texts();
    prepare();
    const QString here = here_path();
    if (QFileInfo::exists(here) &&
        ui::MsgBox(QStringLiteral("Are you SURE that you wish to overwrite the existing database with the copy???"),
                   ui::vbYesNo + ui::vbCritical) != ui::vbYes)
        return;
    const QString there = there_path();
    QString why;
    bool done = false;
    // Starts true because the branch for a missing file never calls copy_in, and copy_in sets it
    // false only when the database was altered and could not be put back.
    bool unchanged = true;
    if (!QFileInfo(there).isFile()) {
        why = QStringLiteral("There is no copy of the database in the other location.");
    } else {
        ui::hourglass(true);
        done = copy_in(there, here, &why, &unchanged);
        ui::hourglass(false);
    }
    // The old label texts are right only while the database is as it was. Once it has been
    // altered, the labels are read from the disk again so that they show the file as it now
    // stands.
    if (!done) {
        // The first line says what the year file holds.
        if (unchanged)
            put_back(shown);
        else
            prepare();
        ui::MsgBox((unchanged ? QStringLiteral("The copy was not brought in; your database is as it was.")
                              : QStringLiteral("The copy was not brought in whole, and your database is not as it "
                                               "was.")) +
                       QLatin1Char('\r') + why,
                   ui::vbExclamation);
        return;
    }
    prepare();
    ui::MsgBox(QStringLiteral("Copy complete"));
}

}  // namespace utilities
