#include "shell/frmCVUsers.h"

#include "platform/errors/errors.h"
#include "platform/text/length.h"
#include "platform/ui/listclick.h"
#include "platform/ui/activation.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "store/password.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalBlocker>

using namespace basCV;

namespace users {

QString clean_logon(const QString& typed) { return text::left(typed, kLogonLength).trimmed(); }

QString rights_string(const std::array<bool, kRights>& ticked)
{
    QString r(20, QLatin1Char('0'));
    for (int i = 0; i < kRights; ++i)
        if (ticked[size_t(i)])
            r[i] = QLatin1Char('1');
    return r;
}

bool may_edit_users(const QString& rights) { return rights.mid(2, 1) == QLatin1String("1"); }

}  // namespace users

namespace {

const QChar CR(13);

const QString kRefused = QStringLiteral(
    "I'm sorry, but, when encoded, this password results in the generation of characters which could cause problems "
    "when stored in a data file. Please enter another password.");
const QString kLastEditor = QStringLiteral("This is the only user who may edit users.");

QLabel* label(QWidget* parent, const char* name, const QString& text, int left, int top, int width, int height)
{
    return ui::placed(new QLabel(text, parent), QString::fromLatin1(name), left, top, width, height);
}

// A list entry: the list keeps its logons in alphabetical order, letter case
// aside.
class UserEntry : public QListWidgetItem {
public:
    UserEntry(const QString& logon, std::int64_t id) : QListWidgetItem(logon)
    {
        setData(Qt::UserRole, QVariant::fromValue<qlonglong>(id));
    }
    bool operator<(const QListWidgetItem& other) const override
    {
        const int c = QString::compare(text(), other.text(), Qt::CaseInsensitive);
        return c != 0 ? c < 0 : text() < other.text();
    }
};

// How many users other than the row given may edit users.
std::int64_t other_user_editors(db::Database& d, std::int64_t id)
{
    return d
        .scalar(QStringLiteral("Select count(*) from [Users] where [ID] <> ? and substr('' || [Rights], 3, 1) = '1'"),
                {db::Value(static_cast<long long>(id))})
        .longOr();
}

}  // namespace

frmCVUsers::frmCVUsers(QWidget* parent) : QWidget(parent)
{
    ui::on_work_window_activate(this, [this] { Form_Activate(); });
    setObjectName(QStringLiteral("frmCVUsers"));
    setWindowTitle(QStringLiteral("Corvale Users details"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    setFont(f);

    Label3 = label(this, "Label3",
                   QStringLiteral("This utility allows you to add to or delete users from the database and to adjust "
                                  "their passwords and/or their rights to the various functions of the package."),
                   240, 120, 9000, 495);
    QFont big(QStringLiteral("Tahoma"));
    big.setPointSizeF(9.75);
    Label3->setFont(big);
    Label3->setWordWrap(true);

    Label1 = label(this, "Label1", QStringLiteral("Currently listed users"), 240, 840, 2895, 255);
    lstUsers = ui::placed(new QListWidget(this), "lstUsers", 240, 1110, 2895, 3960);
    lstUsers->setSortingEnabled(true);
    cmdAdd = ui::placed(new QPushButton(QStringLiteral("Add a new user"), this), "cmdAdd", 240, 5190, 2895, 375);
    cmdDelete =
        ui::placed(new QPushButton(QStringLiteral("Delete the selected user"), this), "cmdDelete", 240, 5640, 2895, 375);

    lblLogon = label(this, "lblLogon", QStringLiteral("User's Logon"), 3480, 1140, 1335, 255);
    txtLogon = ui::placed(new QLineEdit(this), "txtLogon", 4920, 1110, 2535, 315);
    lblPassword = label(this, "lblPassword", QStringLiteral("Password"), 3480, 1560, 1335, 255);
    txtPassword = ui::placed(new QLineEdit(this), "txtPassword", 4920, 1530, 2535, 315);
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));   // "*" for every character
    txtPassword->setMaxLength(password::kLength);   // only what counts can be typed
    lblpword = label(this, "lblpword", QStringLiteral("password encoded"), 7560, 1560, 1440, 255);
    lblpword->hide();

    Label2 = label(this, "Label2", QStringLiteral("User rights"), 3480, 2070, 1335, 255);
    Frame1 = ui::placed(new QGroupBox(QStringLiteral(" has the right to "), this), "Frame1", 4920, 1980, 2535, 2400);
    const std::pair<const char*, const char*> boxes[] = {
        {"chkEditstudents", "Edit students"}, {"chkViewstudents", "View only students"},
        {"chkEditusers", "Edit users"},       {"chkPrintlists", "Print lists"},
        {"chkAccessConfig", "Access Configuration"}, {"chkAccessUtilities", "Access Utilities"},
    };
    std::array<QCheckBox*, users::kRights> made{};
    for (int i = 0; i < users::kRights; ++i)
        made[size_t(i)] = ui::placed(new QCheckBox(QString::fromLatin1(boxes[i].second), Frame1), boxes[i].first, 120,
                                330 + i * 330, 2295, 255);
    chkEditstudents = made[0];
    chkViewstudents = made[1];
    chkEditusers = made[2];
    chkPrintlists = made[3];
    chkAccessConfig = made[4];
    chkAccessUtilities = made[5];
    cmdSave = ui::placed(new QPushButton(QStringLiteral("Save Changes"), this), "cmdSave", 4920, 4560, 2535, 495);
    ui::set_back_colour(cmdSave, ui::kButtonFace);

    // A new choice by mouse or keys shows the user; a click on the entry
    // already chosen shows it afresh. The focus entering the list only marks
    // an entry (Qt makes the first one current): that chooses nobody.
    ui::on_list_click(lstUsers, [this] { lstUsers_Click(); });
    // "Add a new user" offers the edit of the user shown first; a deletion,
    // which also ends in the new-user state, has none left to offer.
    connect(cmdAdd, &QPushButton::clicked, this, [this] {
        if (settle_unsaved())
            cmdAdd_Click();
    });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(txtLogon, &QLineEdit::textChanged, this, [this] { changed(); });
    connect(txtPassword, &QLineEdit::textChanged, this, [this] { changed(); });
    // "View only students" has no handler of its own: ticking it alone does
    // not mark the window changed.
    for (QCheckBox* b : {chkEditstudents, chkEditusers, chkPrintlists, chkAccessConfig, chkAccessUtilities})
        connect(b, &QCheckBox::toggled, this, [this] { changed(); });
    txtLogon->installEventFilter(this);
    txtPassword->installEventFilter(this);
}

std::array<QCheckBox*, users::kRights> frmCVUsers::rights_boxes() const
{
    return {chkEditstudents, chkViewstudents, chkEditusers, chkPrintlists, chkAccessConfig, chkAccessUtilities};
}

void frmCVUsers::changed()
{
    if (!bLoadinguser)
        set_unsaved(true);
}

void frmCVUsers::set_unsaved(bool unsaved)
{
    bUnsaved = unsaved;
    ui::set_back_colour(cmdSave, unsaved ? ui::kLightRed : ui::kButtonFace);
}

bool frmCVUsers::settle_unsaved()
{
    if (!bUnsaved)
        return true;
    // Kept, the user stays shown with the edit, as a refused save leaves it.
    return ui::offer_to_save(
        QStringLiteral("Save changes ?"),
        [this] {
            cmdSave_Click();
            // A save the checks or the user's answer refused, or that could
            // not reach the year file, keeps the user where it is.
            return !bUnsaved;
        },
        [this] { set_unsaved(false); });
}

void frmCVUsers::closeEvent(QCloseEvent* event)
{
    if (!bUnsaved) {
        QWidget::closeEvent(event);
        return;
    }
    // The close is turned back and the question asked from the event loop,
    // if the window is still in its place by then. The main window closes
    // its work windows this same way as it opens another one, at Exit and at
    // the year switch, and goes on whatever the window says (at the year
    // switch the year file is already another year's, where no save may
    // go): an edit it closes the window over is for it to offer first
    // (settle_unsaved), not for this question.
    event->ignore();
    QMetaObject::invokeMethod(this, [this] { close_when_settled(); }, Qt::QueuedConnection);
}

void frmCVUsers::close_when_settled()
{
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    // Taken away by the program meanwhile.
    if (sub ? !sub->mdiArea() || sub->isHidden() : isHidden())
        return;
    if (!settle_unsaved())
        return;
    if (sub)
        sub->close();
    else
        close();
}

// ================================================================ loading and choosing

void frmCVUsers::Form_Load() { load_users(); }

void frmCVUsers::Form_Activate()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->showMaximized();
}

void frmCVUsers::load_users()
{
    errors::guard("frmCVUsers", "load_users", [&] {
        const QSignalBlocker block(lstUsers);
        lstUsers->clear();
        DbJob job(QStringLiteral("Load users"));
        auto rs = job->openRecordset(QStringLiteral("Select * from [Users]"));
        for (; !rs->eof(); rs->moveNext()) {
            lstUsers->addItem(new UserEntry(rs->field(1).text(), rs->field(0).toLong()));
        }
        lstUsers->setCurrentRow(-1);
    });
}

QListWidgetItem* frmCVUsers::entry_of(std::int64_t id) const
{
    for (int i = 0; i < lstUsers->count(); ++i)
        if (lstUsers->item(i)->data(Qt::UserRole).toLongLong() == id)
            return lstUsers->item(i);
    return nullptr;
}

void frmCVUsers::choose_entry(QListWidgetItem* item)
{
    const QSignalBlocker block(lstUsers);
    lstUsers->clearSelection();
    if (item)
        lstUsers->setCurrentItem(item);
    else
        lstUsers->setCurrentRow(-1);
}

QListWidgetItem* frmCVUsers::chosen_entry() const
{
    const QList<QListWidgetItem*> chosen = lstUsers->selectedItems();
    return chosen.isEmpty() ? nullptr : chosen.first();
}

void frmCVUsers::lstUsers_Click()
{
    QListWidgetItem* item = chosen_entry();
    if (!item)
        return;
    const std::int64_t id = item->data(Qt::UserRole).toLongLong();
    // Another user takes the place of the one shown, or a click on the user
    // shown shows it afresh from the file: its edit is offered first. Kept,
    // the list's choice goes back to the user shown.
    if (!settle_unsaved()) {
        choose_entry(lCurruser > 0 ? entry_of(lCurruser) : nullptr);
        return;
    }
    if (id != lCurruser) {
        // A new user saved joins the list and leaves nobody chosen: the
        // entry chosen is found again by its row.
        item = entry_of(id);
        if (!item)
            return;
        choose_entry(item);
    }
    bool gone = false;
    const bool read = errors::guard("frmCVUsers", "lstUsers_Click", [&] {
        DbJob job(QStringLiteral("Choose user"));
        auto rs = job->openRecordset(QStringLiteral("Select * from [Users] where [ID] = ?"),
                                     {db::Value(static_cast<long long>(id))});
        if (rs->eof()) {
            gone = true;
            return;
        }
        bLoadinguser = true;
        txtLogon->setText(rs->field(1).text());
        loadedStored_ = rs->field(2).text();
        lblpword->setText(loadedStored_);
        ui::show_whole(txtPassword, password::decode(loadedStored_));
        const QString rights = rs->field(3).text();
        const auto boxes = rights_boxes();
        for (int i = 0; i < users::kRights; ++i)
            boxes[size_t(i)]->setChecked(rights.mid(i, 1) == QLatin1String("1"));
        shown_.clear();
        shown_.shown(1, rs->field(1), {txtLogon});
        shown_.shown(2, rs->field(2), {txtPassword});
        shown_.shown(3, rs->field(3), [this] { return QVariant(ticked_rights()); });
        lCurruser = std::int64_t(id);
        bLoadinguser = false;
    });
    bLoadinguser = false;
    if (!read) {
        // Not read (told): the boxes still show the user they showed, and
        // the list's choice goes back to that user, so that Delete and Save
        // act on the user shown.
        choose_entry(lCurruser > 0 ? entry_of(lCurruser) : nullptr);
        return;
    }
    set_unsaved(false);
    if (gone) {
        // Another copy of the program has removed the user since the list
        // was filled.
        ui::MsgBox(QStringLiteral("This user is no longer in the database."));
        {
            const QSignalBlocker block(lstUsers);
            delete lstUsers->takeItem(lstUsers->row(item));
        }
        cmdAdd_Click();
    }
}

// ================================================================ add, delete, save

void frmCVUsers::cmdAdd_Click()
{
    choose_entry(nullptr);
    lCurruser = 0;
    loadedStored_.clear();
    shown_.clear();
    chkEditstudents->setChecked(true);
    chkEditusers->setChecked(true);
    chkPrintlists->setChecked(true);
    chkAccessUtilities->setChecked(true);
    chkAccessConfig->setChecked(true);
    chkViewstudents->setChecked(false);
    txtLogon->clear();
    txtPassword->clear();
    txtLogon->setFocus();
    // A new user: nothing typed yet.
    set_unsaved(false);
}

void frmCVUsers::cmdDelete_Click()
{
    QListWidgetItem* item = chosen_entry();
    if (!item) {
        ui::MsgBox(QStringLiteral("No user selected"));
        return;
    }
    // The user chosen in the list, by its key.
    const db::Value id(static_cast<long long>(item->data(Qt::UserRole).toLongLong()));
    bool deleted = false;
    errors::guard("frmCVUsers", "cmdDelete_Click", [&] {
        DbJob job(QStringLiteral("Delete user"));
        auto rs = job->openRecordset(QStringLiteral("Select * from [Users] where [ID] = ?"), {id});
        if (!rs->eof() && users::may_edit_users(rs->field(3).text()) &&
            other_user_editors(job.db(), id.toLong()) == 0) {
            ui::MsgBox(kLastEditor + CR + QStringLiteral("It cannot be deleted while no other user may edit users."));
            return;
        }
        if (ui::MsgBox(QStringLiteral("Are you SURE that you wish to delete this user?"), ui::vbYesNo) != ui::vbYes)
            return;
        if (!rs->eof())
            recordset_action(*rs, rsDelete);
        rs->close();
        deleted = true;
    });
    if (!deleted)
        return;
    {
        const QSignalBlocker block(lstUsers);
        delete lstUsers->takeItem(lstUsers->row(item));
    }
    cmdAdd_Click();
}

void frmCVUsers::refuse_password() { ui::MsgBox(kRefused); }

QString frmCVUsers::ticked_rights() const
{
    std::array<bool, users::kRights> ticked{};
    const auto boxes = rights_boxes();
    for (int i = 0; i < users::kRights; ++i)
        ticked[size_t(i)] = boxes[size_t(i)]->isChecked();
    return users::rights_string(ticked);
}

std::optional<QString> frmCVUsers::stored_for_save()
{
    if (!loadedStored_.isEmpty() && txtPassword->text() == password::decode(loadedStored_))
        return loadedStored_;
    return password::scramble(txtPassword->text());
}

void frmCVUsers::cmdSave_Click()
{
    errors::guard("frmCVUsers", "cmdSave_Click", [&] {
        // A logon of blanks is no logon, whether or not its box was left.
        if (users::clean_logon(txtLogon->text()).isEmpty()) {
            ui::MsgBox(QStringLiteral("No logon specified"));
            return;
        }
        if (txtPassword->text().isEmpty()) {
            ui::MsgBox(QStringLiteral("No password specified"));
            return;
        }
        const QString rights = ticked_rights();
        if (rights == QString(20, QLatin1Char('0')) &&
            ui::MsgBox(QStringLiteral("This user has no rights.") + CR + QStringLiteral("Do you wish to proceed"),
                       ui::vbYesNo) != ui::vbYes)
            return;
        // The password written is always the one in the box.
        const std::optional<QString> stored = stored_for_save();
        if (!stored) {
            refuse_password();
            return;
        }
        const QString logon = users::clean_logon(txtLogon->text());

        DbJob job(QStringLiteral("Save user"));
        // Another row with this logon (letter case aside) is only ever
        // overwritten when the user says so, for a new user and a renamed one.
        auto same = job->openRecordset(QStringLiteral("Select * from [Users] where [Logon] = ? and [ID] <> ?"),
                                       {logon, db::Value(static_cast<long long>(lCurruser))});
        std::int64_t target = lCurruser;
        if (!same->eof()) {
            if (ui::MsgBox(QStringLiteral("A logon already exists for ") + txtLogon->text() + CR +
                               QStringLiteral("Do you wish to update the existing entry?"),
                           ui::vbYesNo) != ui::vbYes)
                return;
            target = same->field(0).toLong();
        }
        same->close();

        std::unique_ptr<db::Recordset> rs;
        if (target > 0) {
            rs = job->openRecordset(QStringLiteral("Select * from [Users] where [ID] = ?"),
                                    {db::Value(static_cast<long long>(target))});
            if (rs->eof()) {
                ui::MsgBox(QStringLiteral("This user is no longer in the database.") + CR +
                           QStringLiteral("Nothing has been saved."));
                return;
            }
            if (!users::may_edit_users(rights) && users::may_edit_users(rs->field(3).text()) &&
                other_user_editors(job.db(), target) == 0) {
                ui::MsgBox(kLastEditor + CR + QStringLiteral("Its right to edit users cannot be taken away while no "
                                                             "other user may edit users."));
                return;
            }
            recordset_action(*rs, rsEdit);
        } else {
            rs = job->openRecordset(QStringLiteral("Select * from [Users] where [ID] = 0"));
            recordset_action(*rs, rsAdd);
        }
        // Into the user's own row, what the user left alone is not written.
        const bool own = target > 0 && target == lCurruser;
        const QString values[] = {logon, *stored, rights};
        for (int c = 1; c <= 3; ++c)
            if (!own || shown_.changed(c))
                rs->set(c, values[c - 1]);
        recordset_action(*rs, rsUpdate);
        if (own)
            shown_.saved([&](int c) { return db::Value(values[c - 1]); });
        else
            shown_.clear();
        const std::int64_t written = target > 0 ? target : rs->lastModified();
        rs->close();

        lblpword->setText(*stored);
        if (target == 0) {
            // A new user joins the list; the window stays ready for another.
            const QSignalBlocker block(lstUsers);
            lstUsers->addItem(new UserEntry(logon, written));
            lstUsers->setCurrentRow(-1);
        } else {
            if (QListWidgetItem* item = entry_of(written))
                item->setText(logon);
            if (lCurruser > 0 && written != lCurruser) {
                // The user said to update the other entry: the window shows it.
                lCurruser = std::int64_t(written);
                choose_entry(entry_of(written));
            }
            if (lCurruser > 0)
                loadedStored_ = *stored;
        }
        set_unsaved(false);
    });
}

// ================================================================ the two boxes

void frmCVUsers::txtLogon_LostFocus()
{
    // Only a typed logon is tidied: the logon shown stays as it is stored.
    if (!shown_.changed(1))
        return;
    const QString cleaned = users::clean_logon(txtLogon->text());
    if (cleaned != txtLogon->text())
        txtLogon->setText(cleaned);
}

void frmCVUsers::txtPassword_LostFocus()
{
    QString typed = txtPassword->text();
    QString stored;
    std::int16_t refused = 0;
    encode_password(typed, stored, refused);
    if (refused == 0)
        lblpword->setText(stored);
}

void frmCVUsers::encode_password(QString& typed, QString& stored, std::int16_t& refused)
{
    const std::optional<QString> s = password::scramble(typed);
    typed = password::plain_form(typed);
    if (!s) {
        refuse_password();
        stored.clear();
        refused = -1;
        return;
    }
    stored = *s;
    refused = 0;
}

bool frmCVUsers::eventFilter(QObject* obj, QEvent* ev)
{
    if (ev->type() == QEvent::FocusOut) {
        // Only the focus moving within the program's windows leaves a box: not
        // a message box opening over it, nor a switch to another program.
        const Qt::FocusReason why = static_cast<QFocusEvent*>(ev)->reason();
        if (why == Qt::ActiveWindowFocusReason || why == Qt::PopupFocusReason)
            return false;
        if (obj == txtLogon)
            txtLogon_LostFocus();
        else if (obj == txtPassword)
            txtPassword_LostFocus();
        return false;
    }
    if (ev->type() != QEvent::KeyPress)
        return false;
    auto* ke = static_cast<QKeyEvent*>(ev);
    const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
    if (obj == txtLogon && (enter || ke->key() == Qt::Key_Down)) {
        txtPassword->setFocus();
        return true;
    }
    if (obj == txtPassword && ke->key() == Qt::Key_Up) {
        txtLogon->setFocus();
        return true;
    }
    return false;
}
