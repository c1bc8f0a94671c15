#include "shell/frmCVSplash.h"

#include "platform/errors/errors.h"
#include "platform/shell/media.h"
#include "platform/shell/shared_files.h"
#include "platform/shell/shell.h"
#include "platform/ui/activation.h"
#include "platform/ui/ui.h"
#include "shell/frmCVMain.h"
#include "shell/program_info.h"
#include "store/basCV.h"
#include "store/password.h"
#include "store/structure_tests.h"

#include <QDate>
#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

using namespace basCV;

namespace {

QString year_file(const QString& year) { return shell::program_file(QStringLiteral("cv") + year + QStringLiteral(".mdb")); }

// The picture on the left of the window: bands of the programme's colours.
QPixmap splash_picture(const QSize& size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0.0, QColor(0x1f, 0x4e, 0x79));
    g.setColorAt(1.0, QColor(0x2e, 0x8b, 0x57));
    p.fillRect(pm.rect(), g);
    p.setPen(QColor(0xf7, 0xcc, 0x00));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(22);
    f.setBold(true);
    p.setFont(f);
    p.drawText(pm.rect().adjusted(20, 0, -20, -40), Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap,
               QStringLiteral("Learning\nat work"));
    return pm;
}

QLabel* splash_label(QWidget* parent, const char* name, const QString& text, int left, int top, int width, int height)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(ui::px(left), ui::px(top), ui::px(width), ui::px(height));
    return l;
}

// Shows the school's name whole in its caption: on one line at the
// caption's size where it fits, else broken between words and the caption
// made as high as the lines need, down to `bottom` (pixels), else in a
// smaller size until it fits.
void show_whole_name(QLabel* caption, const QString& name, int designHeight, int bottom)
{
    caption->setWordWrap(true);
    caption->setText(name);
    QFont font = caption->font();
    const int room = std::max(designHeight, bottom - caption->y());
    const int flags = Qt::TextWordWrap | Qt::AlignHCenter;
    for (qreal size = font.pointSizeF();; size -= 0.5) {
        font.setPointSizeF(size);
        const QRect need = QFontMetrics(font).boundingRect(QRect(0, 0, caption->width(), room * 4), flags, name);
        if ((need.width() <= caption->width() && need.height() <= room) || size <= 6) {
            caption->setFont(font);
            caption->resize(caption->width(), std::clamp(need.height(), designHeight, room));
            return;
        }
    }
}

}  // namespace

frmCVSplash::frmCVSplash(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCVSplash"));
    setWindowTitle(QStringLiteral("Corvale Management Logon"));
    setFixedSize(ui::px(9030), ui::px(5865));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colour(0x0000CCF7));
    setPalette(pal);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    setFont(f);

    picSplash = splash_label(this, "picSplash", {}, -30, -30, 4635, 5940);
    picSplash->setPixmap(splash_picture(picSplash->size()));
    Picture2 = splash_label(this, "Picture2", {}, 4455, 420, 4500, 1275);
    Picture2->setText(QStringLiteral("Corvale"));
    Picture2->setAlignment(Qt::AlignCenter);
    QFont tf(QStringLiteral("Tahoma"));
    tf.setPointSizeF(28);
    tf.setBold(true);
    Picture2->setFont(tf);

    lblVersion = splash_label(this, "lblVersion", QStringLiteral("Version"), 5925, 1785, 1995, 285);
    QFont vf(QStringLiteral("Tahoma"));
    vf.setPointSizeF(12);
    vf.setBold(true);
    lblVersion->setFont(vf);

    vseSitename = splash_label(this, "vseSitename", {}, 4590, 2385, 4410, 480);
    vseSitename->setAlignment(Qt::AlignCenter);
    QFont sf(QStringLiteral("Tahoma"));
    sf.setPointSizeF(14);
    sf.setBold(true);
    vseSitename->setFont(sf);

    QFont lf(QStringLiteral("Tahoma"));
    lf.setPointSizeF(9.75);
    lf.setBold(true);
    lblLogon = splash_label(this, "lblLogon_0", QStringLiteral("Logon"), 5085, 3690, 1080, 285);
    lblLogon->setFont(lf);
    lblPassword = splash_label(this, "lblPassword_1", QStringLiteral("Password"), 5085, 4110, 1080, 255);
    lblPassword->setFont(lf);

    txtLogon = new QLineEdit(this);
    txtLogon->setObjectName(QStringLiteral("txtLogon"));
    txtLogon->setGeometry(ui::px(6375), ui::px(3705), ui::px(1650), ui::px(330));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));   // "*" for every character
    txtPassword->setMaxLength(password::kLength);   // only what counts can be typed
    txtPassword->setGeometry(ui::px(6375), ui::px(4095), ui::px(1650), ui::px(330));
    cmdEnter = new QPushButton(QStringLiteral("Enter"), this);
    cmdEnter->setObjectName(QStringLiteral("cmdEnter"));
    cmdEnter->setGeometry(ui::px(6360), ui::px(4485), ui::px(1680), ui::px(375));
    ucButton1 = new QPushButton(QStringLiteral("Exit"), this);
    ucButton1->setObjectName(QStringLiteral("ucButton1"));
    ucButton1->setGeometry(ui::px(8325), ui::px(5310), ui::px(570), ui::px(375));

    txtLogon->installEventFilter(this);
    txtPassword->installEventFilter(this);
    connect(cmdEnter, &QPushButton::clicked, this, [this] { cmdEnter_Click(); });
    connect(ucButton1, &QPushButton::clicked, this, [this] { ucButton1_Click(); });
    ui::on_activate(this, [this] { Form_Activate(); });
}

void frmCVSplash::Form_Load()
{
    const QString year = QString::number(QDate::currentDate().year());
    const QString lastYear = QString::number(QDate::currentDate().year() - 1);
    sDbpath = year_file(year);
    create_workspace();
    // The year databases live in the program folder: on a medium that
    // damages a file written in place none of them is opened, nor made.
    if (shell::medium_damages_databases(sDbpath)) {
        ui::MsgBox(shell::damaging_medium_message(sDbpath), ui::vbCritical);
        ui::end_program();
        return;
    }
    // Hidden files that this account's killed runs left while they made the
    // staff's files.
    shell::remove_own_leftovers(shell::program_folder());
    if (!QFileInfo(sDbpath).isFile()) {
        if (QFileInfo(year_file(lastYear)).isFile()) {
            // The year has not been rolled over yet.
            sDbpath = year_file(lastYear);
            ui::MsgBox(QStringLiteral("The database for the year ") + year + QStringLiteral(" has not yet been rolled over ") +
                       QLatin1Char('\r') +
                       QStringLiteral(" from last year. Please use 'Utilities \\ End of year process' to do so"));
            sPrefyear = lastYear;
            QString why;
            if (!shell::write_preferred_year(lastYear, &why)) {
                // A preferred-year file this account may not replace (one
                // another account made before the file was made for all the
                // staff) ends nobody's start: this one goes on with last
                // year's file, and is told so only when the file names
                // another year.
                bool named = false;
                try {
                    named = shell::read_preferred_year() == lastYear;
                } catch (const std::runtime_error&) {
                }
                if (!named)
                    ui::MsgBox(QStringLiteral("The file ") + shell::preferred_year_file() +
                                   QStringLiteral(" could not be written. ") + why + QLatin1Char('\r') +
                                   QStringLiteral("The database for ") + lastYear +
                                   QStringLiteral(" is used now. Please check that the program folder may be written to."),
                               ui::vbExclamation);
                lblVersion->setText(QStringLiteral("Version ") + shell::version_text());
                return;
            }
        } else {
            bFirstrun = -1;
            const QString base = shell::program_file(QStringLiteral("cvbase.mdb"));
            if (!QFileInfo(base).isFile()) {
                ui::MsgBox(QStringLiteral("The program cannot find one or more essential files") + QLatin1Char('\r') +
                           QStringLiteral("This suggests that it has not been installed into a correct corvale directory."));
                ui::end_program();
                return;
            }
            // The new year file is every member of staff's: it appears
            // whole, with the group and mode of the program folder.
            if (!shell::copy_shared(base, sDbpath, shell::program_folder(), shell::Holds::YearData, true)) {
                ui::MsgBox(QStringLiteral("The new year database ") + sDbpath +
                               QStringLiteral(" could not be made from the template.") + QLatin1Char('\r') +
                               QStringLiteral("Please check that the program folder may be written to and has space."),
                           ui::vbCritical);
                ui::end_program();
                return;
            }
        }
    }
    retrieve_preferred_year();
    if (ui::program_ended())
        return;
    lblVersion->setText(QStringLiteral("Version ") + shell::version_text());
}

void frmCVSplash::retrieve_preferred_year()
{
    const bool read = errors::guard("frmCVSplash", "retrieve_preferred_year", [&] {
        if (const std::optional<QString> item = shell::read_preferred_year()) {
            sPrefyear = *item;
        } else if (sPrefyear.isEmpty()) {
            sPrefyear = QString::number(QDate::currentDate().year());
        }
        const QString path = year_file(sPrefyear);
        if (QFileInfo(path).isFile()) {
            sDbpath = path;
            return;
        }
        ui::MsgBox(QStringLiteral("Unable to find the database for your preferred year (") + sPrefyear +
                   QStringLiteral(")") + QLatin1Char('\r') + QStringLiteral("Please contact Tarnwick Software for assistance"));
        ui::end_program();
    });
    // A preferred-year file with nothing to read has been reported; the run
    // goes on with the database the load chose, and shows that year.
    if (!read && sPrefyear.isEmpty())
        sPrefyear = QFileInfo(sDbpath).fileName().mid(2, 4);
}

void frmCVSplash::Form_Activate()
{
    sSchoolname = shell::read_school_name();
    // A long name takes the room down to the logon boxes, whole.
    QFont sf = vseSitename->font();
    sf.setPointSizeF(14);
    vseSitename->setFont(sf);
    show_whole_name(vseSitename, sSchoolname, ui::px(480), lblLogon->y() - 4);
    txtLogon->setFocus();
}

void frmCVSplash::logon_lookup(bool& succeeded)
{
    DbJob job(QStringLiteral("Logon"));
    // The typed logon is a bound value: an apostrophe in it is only a letter.
    auto rs = job->openRecordset(QStringLiteral("Select * from [Users] where [Logon] = ?"), {txtLogon->text()});
    if (rs->eof()) {
        if (ui::MsgBox(QStringLiteral("User name not recognised."), ui::vbRetryCancel) == ui::vbCancel) {
            ui::end_program();
            return;
        }
        txtLogon->setSelection(0, int(txtLogon->text().size()));
        txtLogon->setFocus();
        return;
    }
    sRights = rs->field(QStringLiteral("Rights")).text();
    const db::Value stored = rs->field(QStringLiteral("Password"));
    // A user without a stored password cannot log on, as with a wrong one.
    if (!stored.isNull()) {
        const QString s = (stored.text() + QStringLiteral("      ")).left(10);
        if (password::decode(s).toUpper() == txtPassword->text().toUpper()) {
            succeeded = true;
            return;
        }
    }
    if (ui::MsgBox(QStringLiteral("User name found but password incorrect."), ui::vbRetryCancel) == ui::vbCancel) {
        ui::end_program();
        return;
    }
    txtPassword->setSelection(0, int(txtPassword->text().size()));
    txtPassword->setFocus();
}

void frmCVSplash::cmdEnter_Click()
{
    errors::guard("frmCVSplash", "cmdEnter_Click", [&] {
        if (txtLogon->text().isEmpty() || txtPassword->text().isEmpty()) {
            ui::MsgBox(QStringLiteral("Please enter your logon and password"));
            return;
        }
        sLogon = txtLogon->text();
        ++iTries;
        if (iTries == 3) {
            ui::MsgBox(QStringLiteral("Please contact your supervisor to obtain a valid password"));
            ui::end_program();
            return;
        }
        bool succeeded = false;
        try {
            logon_lookup(succeeded);
        } catch (const db::Error& e) {
            // A year file its medium keeps from being used (a save left
            // interrupted on a write-protected stick) is told plainly.
            if (!e.medium())
                throw;
            ui::MsgBox(e.description(), ui::vbCritical);
            return;
        }
        if (ui::program_ended())
            return;
        try {
            structure_tests();
        } catch (const db::Error& e) {
            // The checks write only what they change: a year file that
            // needs a change it cannot take (a write-protected stick or
            // folder) cannot be used, and the user is told why in one
            // message.
            if (e.number() != db::errReadOnly)
                throw;
            ui::MsgBox(cannot_bring_up_to_date(sDbpath) + QStringLiteral(", and start Corvale again."), ui::vbCritical);
            return;
        }
        if (!succeeded)
            return;
        loggedOn_ = true;
        // The main window loads before it shows, so that its activation
        // (folders, first-run question) follows everything the load says.
        auto* main = frmCVMain::create();
        main->MDIForm_Load();
        main->showMaximized();
        // The main window takes the keyboard from the logon window, which
        // goes; its activation asks the first-run question.
        main->activateWindow();
        close();   // the program made the window with WA_DeleteOnClose
        // The main window is the program's active window from here on,
        // whether or not the window system gives it the activation asked
        // for: on a busy machine it may not (the request refused as older
        // than the focus the logon window handed back as it went, or the
        // focus taken by a message the load's work shows first, and not
        // handed on when it closes), and the first-run question would then
        // never come.
        QTimer::singleShot(0, main, [main] { ui::activate_as_program(main); });
    });
}

void frmCVSplash::ucButton1_Click() { ui::end_program(); }

bool frmCVSplash::eventFilter(QObject* obj, QEvent* ev)
{
    if (ev->type() != QEvent::KeyPress)
        return false;
    auto* ke = static_cast<QKeyEvent*>(ev);
    const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
    if (obj == txtLogon && (ke->key() == Qt::Key_Down || enter)) {
        txtPassword->setSelection(0, int(txtPassword->text().size()));
        txtPassword->setFocus();
        return true;
    }
    if (obj == txtPassword) {
        if (ke->key() == Qt::Key_Down) {
            cmdEnter->setFocus();
            return true;
        }
        if (ke->key() == Qt::Key_Up) {
            txtLogon->setSelection(0, int(txtLogon->text().size()));
            txtLogon->setFocus();
            return true;
        }
        if (enter) {
            cmdEnter_Click();
            return true;
        }
    }
    return false;
}
