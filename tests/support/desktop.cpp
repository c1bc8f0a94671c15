#include "support/desktop.h"

#include "platform/ui/grid.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "support/caption_fit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>

namespace desktop {

namespace {

// Runs the input tool; a failure to send the input fails the test.
void xdotool(const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("xdotool"), args);
    const bool ended = p.waitForFinished(kPatienceMs);
    if (!ended || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        ADD_FAILURE() << "xdotool " << args.join(QLatin1Char(' ')).toStdString()
                      << " failed (" << (ended ? "exit status " + std::to_string(p.exitCode()) : std::string("no end"))
                      << "): " << p.readAll().toStdString();
}

QString without_mnemonic(QString s) { return s.remove(QLatin1Char('&')); }

// The program breaks a message's lines with carriage returns; a box shows
// them as line breaks.
QString as_shown(QString s)
{
    return s.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

qint64 now_ms()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

// Ends every modal dialog on the screen (as if the user closed it), so that a
// test whose user gave up unwinds instead of hanging.
void close_modal_dialogs()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->isModal())
            d->done(QDialog::Rejected);
}

}  // namespace

bool blocked(const QWidget* w)
{
    // A dialog opened over another (a message of one window's work over a
    // question another window asked) takes the clicks until it closes.
    const QWidget* top = QApplication::activeModalWidget();
    return w && top && top != w->window() && top->windowModality() == Qt::ApplicationModal;
}

bool available()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
           !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
}

void click_at(QPoint global)
{
    // xdotool's --sync waits for the pointer to move, which it never does
    // when it stands on the point already.
    QStringList args;
    if (QCursor::pos() != global)
        args << QStringLiteral("mousemove") << QStringLiteral("--sync") << QString::number(global.x())
             << QString::number(global.y());
    args << QStringLiteral("click") << QStringLiteral("1");
    xdotool(args);
}

void click_row(ui::FlexGrid* grid, int column, const QString& text, int first)
{
    int row = -1;
    for (int r = first; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, column) == text)
            row = r;
    ASSERT_GE(row, first) << text.toStdString();
    const auto cell = grid->target(row, column);
    ASSERT_TRUE(cell.widget);
    click(cell.widget, cell.pos);
}

void click(QWidget* w, QPoint at)
{
    if (!w) {
        ADD_FAILURE() << "a click on a widget that is not there";
        return;
    }
    if (at == QPoint(-1, -1))
        at = w->rect().center();
    // Scrolled to first, as a user scrolls to what is to be clicked (a
    // window on a small screen shows part of its form).
    QString why;
    if (!testing_support::bring_into_view(w, QRect(at, QSize(1, 1)), nullptr, why))
        ADD_FAILURE() << "a click on " << w->objectName().toStdString() << " cannot be brought into view: "
                      << why.toStdString();
    click_at(w->mapToGlobal(at));
}

namespace {

// The frame a window manager drew around the window, as the manager
// announces it (left, right, top, bottom) once it has framed the window; none
// before, or without a manager.
std::optional<QMargins> announced_frame(const QWidget* window)
{
    QProcess p;
    p.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window->winId()), QStringLiteral("-notype"),
                                      QStringLiteral("_NET_FRAME_EXTENTS")});
    if (!p.waitForFinished(kPatienceMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    const QByteArray said = p.readAllStandardOutput();
    const int eq = said.indexOf('=');
    if (eq < 0)
        return std::nullopt;
    const QList<QByteArray> parts = said.mid(eq + 1).trimmed().split(',');
    if (parts.size() != 4)
        return std::nullopt;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return QMargins(v[0], v[2], v[1], v[3]);
}

}  // namespace

void key(const QString& name) { xdotool({QStringLiteral("key"), name}); }

namespace {

// Whether a window manager answers on the display (one that names itself
// through the window system's convention).
bool window_manager_answers()
{
    QProcess p;
    p.start(QStringLiteral("wmctrl"), {QStringLiteral("-m")});
    return p.waitForFinished(kPatienceMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace

WindowManager::WindowManager() : process_(std::make_unique<QProcess>())
{
    if (window_manager_answers()) {
        ADD_FAILURE() << "a window manager is already running on the display";
        return;
    }
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!process_->waitForStarted(kPatienceMs)) {
        ADD_FAILURE() << "openbox did not start: " << process_->errorString().toStdString()
                      << " (scripts/install-deps.sh --tests installs it)";
        return;
    }
    // Polled: the manager takes the display in its own time. It names
    // itself before it is through starting, and a window shown meanwhile
    // may never come on the screen: the manager takes the request to show
    // it and drops it unanswered. A window of the harness's own, shown anew
    // until the manager frames one, tells that it frames what the test
    // shows next.
    running_ = wait_until([this] { return process_->state() == QProcess::Running && window_manager_answers(); });
    if (running_) {
        QElapsedTimer probing;
        probing.start();
        running_ = false;
        while (!running_ && probing.elapsed() < kPatienceMs) {
            QWidget probe;
            probe.setWindowTitle(QStringLiteral("window manager probe"));
            probe.setGeometry(0, 0, 40, 40);
            probe.show();
            // One not framed within a second is given up and another shown:
            // a probe costs nothing, so a slow manager only takes more of
            // them, and the wait as a whole is bounded by the patience.
            running_ = wait_until([&] { return on_screen(&probe) && announced_frame(&probe).has_value(); }, 1000) ||
                       (on_screen(&probe) && announced_frame(&probe).has_value());
        }
    }
    if (!running_)
        ADD_FAILURE() << "openbox did not take the display: " << process_->readAll().toStdString()
                      << "\nOn the screen:\n" << describe_screen().toStdString();
}

bool window_manager_running()
{
    static WindowManager* manager = new WindowManager;
    return manager->running();
}

WindowManager::~WindowManager()
{
    if (process_->state() == QProcess::NotRunning)
        return;
    process_->terminate();
    if (!process_->waitForFinished(kPatienceMs)) {
        process_->kill();
        process_->waitForFinished(kPatienceMs);
    }
}

void close_through_window_manager(QWidget* w)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("wmctrl"),
            {QStringLiteral("-i"), QStringLiteral("-c"), QStringLiteral("0x%1").arg(w->window()->winId(), 0, 16)});
    const bool ended = p.waitForFinished(kPatienceMs);
    if (!ended || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        ADD_FAILURE() << "wmctrl could not ask for the close: " << p.readAll().toStdString();
}

QPoint close_box(QWidget* w)
{
    QWidget* window = w->window();
    if (!window->windowHandle())
        return QPoint(-1, -1);
    // The frame as the manager announces it: the program's own record of
    // its margins may have been taken before the manager framed the window.
    // The title bar is the frame's top margin less its border (the side
    // margin); its buttons are square, the close box the last at its right.
    const std::optional<QMargins> m = announced_frame(window);
    if (!m)
        return QPoint(-1, -1);
    const int bar = m->top() - m->left();
    if (bar <= 0)
        return QPoint(-1, -1);
    const QRect inside(window->mapToGlobal(QPoint(0, 0)), window->size());
    return QPoint(inside.right() - bar / 2, inside.top() - m->top() + m->left() + bar / 2);
}

bool wait_until(const std::function<bool()>& condition, int withinMs)
{
    return QTest::qWaitFor([&] { return condition(); }, withinMs);
}

bool type_over(QLineEdit* box, const QString& typed)
{
    click(box);
    if (!wait_until([box] { return box->hasFocus(); }))
        return false;
    key(QStringLiteral("ctrl+a"));
    static const QHash<QChar, QString> names{
        {QLatin1Char('/'), QStringLiteral("slash")},  {QLatin1Char(','), QStringLiteral("comma")},
        {QLatin1Char('.'), QStringLiteral("period")}, {QLatin1Char(' '), QStringLiteral("space")},
        {QLatin1Char('-'), QStringLiteral("minus")},  {QLatin1Char('$'), QStringLiteral("dollar")}};
    for (const QChar c : typed)
        key(names.value(c, QString(c)));
    return wait_until([box, typed] { return box->text() == typed; });
}

bool has_keyboard(const QWidget* w)
{
    if (!w || !w->window()->windowHandle())
        return false;
    QProcess p;
    p.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
    if (!p.waitForFinished(kPatienceMs) || p.exitCode() != 0)
        return false;
    return p.readAllStandardOutput().trimmed().toULongLong() == w->window()->winId();
}

bool on_screen(const QWidget* w)
{
    if (!w || !w->isVisible())
        return false;
    const QWindow* handle = w->window()->windowHandle();
    return handle && handle->isExposed();
}

QMessageBox* message_box(const QString& text)
{
    const QString wanted = as_shown(text);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->text().contains(wanted))
            return box;
    return nullptr;
}

QString dialog_text(const QWidget* w)
{
    if (!w)
        return {};
    if (auto* box = qobject_cast<const QMessageBox*>(w))
        return box->text();
    // Its own labels: a message box over it is a child of it, not its text.
    QStringList labels;
    for (const QLabel* l : w->findChildren<QLabel*>())
        if (!l->text().isEmpty() && l->window() == w)
            labels << l->text();
    return labels.join(QLatin1Char('\n'));
}

QDialog* dialog(const QString& text)
{
    const QString wanted = as_shown(text);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && dialog_text(d).contains(wanted))
            return d;
    return nullptr;
}

DialogsSeen::DialogsSeen() { QCoreApplication::instance()->installEventFilter(this); }

DialogsSeen::~DialogsSeen() { QCoreApplication::instance()->removeEventFilter(this); }

bool DialogsSeen::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::Show && watched->isWidgetType()) {
        auto* d = qobject_cast<QDialog*>(watched);
        if (d && d->isWindow())
            texts << dialog_text(d);
    }
    return false;
}

QAbstractButton* button(QWidget* box, const QString& caption)
{
    if (!box)
        return nullptr;
    const QString wanted = without_mnemonic(caption);
    for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
        if (b->isVisible() && without_mnemonic(b->text()) == wanted)
            return b;
    return nullptr;
}

QString describe_focus()
{
    QStringList names;
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        names << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName() +
                     (w->isVisible() ? QString() : QStringLiteral(" (hidden)"));
    return names.isEmpty() ? QStringLiteral("nothing") : names.join(QStringLiteral(" in "));
}

QString describe_screen()
{
    QStringList out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        QString line = QStringLiteral("%1 \"%2\" \"%3\"")
                           .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), w->windowTitle());
        if (qobject_cast<QDialog*>(w))
            line += QStringLiteral(": ") + dialog_text(w);
        if (w == QApplication::activeModalWidget())
            line += QStringLiteral(" [modal, on top]");
        if (w == QApplication::activeWindow())
            line += QStringLiteral(" [active]");
        out << line;
    }
    return out.isEmpty() ? QStringLiteral("(no window)") : out.join(QLatin1Char('\n'));
}

bool screenshot(const QString& file)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->grabWindow(0).save(file, "PNG");
}

void picture_if_asked(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("CORVALE_SHOTS");
    if (folder.isEmpty())
        return;
    QApplication::processEvents();
    const QSize size = window->window()->size();
    const QString file = QDir(folder).filePath(QStringLiteral("%1-%2x%3.png").arg(name).arg(size.width()).arg(size.height()));
    const bool desktop = QGuiApplication::platformName() == QLatin1String("xcb");
    if (!QDir().mkpath(folder) || !(desktop ? screenshot(file) : window->window()->grab().save(file, "PNG")))
        ADD_FAILURE() << "no picture saved as " << file.toStdString();
}

KeysThrough::KeysThrough() { QCoreApplication::instance()->installNativeEventFilter(this); }

KeysThrough::~KeysThrough() { QCoreApplication::instance()->removeNativeEventFilter(this); }

bool KeysThrough::nativeEventFilter(const QByteArray& type, void* message, qintptr*)
{
    // An X event's first byte is its type (the top bit marks one another
    // client sent); 3 is a key let go of.
    constexpr quint8 kKeyRelease = 3;
    if (type == "xcb_generic_event_t" && (*static_cast<const quint8*>(message) & 0x7f) == kKeyRelease)
        ++released_;
    return false;
}

// ---------------------------------------------------------------- the user

User::User(int stepMs) : stepMs_(stepMs), timer_(std::make_unique<QTimer>())
{
    timer_->setInterval(15);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { look(); });
    timer_->start();
}

User::~User()
{
    timer_->stop();
    if (!steps_.empty())
        ADD_FAILURE() << "the user still had " << steps_.size() << " step(s) to take, the first: "
                      << steps_.front().what.toStdString();
}

User& User::when(const QString& what, std::function<bool()> ready, std::function<void()> act)
{
    steps_.push_back({what, std::move(ready), std::move(act), {}, -1, false});
    return *this;
}

User& User::clicks(const QString& text, const QString& caption)
{
    auto box = std::make_shared<QPointer<QDialog>>();
    steps_.push_back({QStringLiteral("click \"%1\" on the dialog \"%2\"").arg(caption, text),
                      [=] {
                          QDialog* b = dialog(text);
                          if (!on_screen(b) || !on_screen(button(b, caption)) || blocked(b))
                              return false;
                          *box = b;
                          return true;
                      },
                      [=] { click(button(*box, caption)); },
                      [=] { return box->isNull() || !(*box)->isVisible(); }, -1, false});
    return *this;
}

User& User::presses(const QString& text, const QString& keyName)
{
    auto box = std::make_shared<QPointer<QDialog>>();
    steps_.push_back({QStringLiteral("press %1 on the dialog \"%2\"").arg(keyName, text),
                      [=] {
                          QDialog* b = dialog(text);
                          if (!on_screen(b) || QApplication::activeWindow() != b)
                              return false;
                          *box = b;
                          return true;
                      },
                      [=] { key(keyName); },
                      [=] { return box->isNull() || !(*box)->isVisible(); }, -1, false});
    return *this;
}

User& User::closes(const QString& text)
{
    auto box = std::make_shared<QPointer<QDialog>>();
    steps_.push_back({QStringLiteral("click the close box of the dialog \"%1\"").arg(text),
                      [=] {
                          QDialog* b = dialog(text);
                          if (!on_screen(b) || blocked(b) || close_box(b).x() < 0)
                              return false;
                          *box = b;
                          return true;
                      },
                      [=] { click_at(close_box(*box)); },
                      [=] { return box->isNull() || !(*box)->isVisible(); }, -1, false});
    return *this;
}

User& User::pictures(const QString& text, const QString& name)
{
    const QString folder = qEnvironmentVariable("CORVALE_SHOTS");
    return when(
        QStringLiteral("a picture of the screen with the dialog \"%1\"").arg(text),
        [=] {
            if (folder.isEmpty())
                return true;
            QDialog* b = dialog(text);
            return on_screen(b) && QApplication::activeWindow() == b;
        },
        [=] {
            if (folder.isEmpty())
                return;
            const QSize size = QGuiApplication::primaryScreen()->size();
            const QString file =
                QDir(folder).filePath(QStringLiteral("%1-%2x%3.png").arg(name).arg(size.width()).arg(size.height()));
            if (!QDir().mkpath(folder) || !screenshot(file))
                ADD_FAILURE() << "no picture saved as " << file.toStdString();
        });
}

User& User::in_any_order(const std::function<void(User&)>& steps)
{
    const size_t from = steps_.size();
    steps(*this);
    ++groups_;
    for (size_t i = from; i < steps_.size(); ++i)
        steps_[i].group = groups_;
    return *this;
}

User& User::sees_nothing_more(int quietMs)
{
    auto quietSince = std::make_shared<QElapsedTimer>();
    return when(
        QStringLiteral("nothing more after the report"),
        [quietSince, quietMs] {
            if (QApplication::activeModalWidget() || dialog()) {
                quietSince->invalidate();
                return false;
            }
            if (!quietSince->isValid())
                quietSince->start();
            return quietSince->elapsed() > quietMs;
        },
        [] {});
}

User& User::until(const QString& what, std::function<bool()> ready, std::function<void()> act,
                  std::function<bool()> done)
{
    steps_.push_back({what, std::move(ready), std::move(act), std::move(done), -1, false});
    return *this;
}

void User::look()
{
    if (acting_)
        return;
    if (gaveUp_) {
        close_modal_dialogs();
        return;
    }
    if (steps_.empty())
        return;
    if (steps_.front().since < 0)
        steps_.front().since = now_ms();
    if (!steps_.front().acted) {
        // Of a group, whichever step is ready first is taken now; the
        // group's wait goes on from where it stood.
        bool ready = steps_.front().ready();
        const int group = steps_.front().group;
        QStringList waiting{steps_.front().what};
        for (size_t i = 1; !ready && group != 0 && i < steps_.size() && steps_[i].group == group; ++i) {
            waiting << steps_[i].what;
            if (steps_[i].ready()) {
                steps_[i].since = steps_.front().since;
                std::swap(steps_.front(), steps_[i]);
                ready = true;
            }
        }
        Step& s = steps_.front();
        if (ready) {
            acting_ = true;
            s.act();
            acting_ = false;
            s.acted = true;
            s.since = now_ms();
        } else if (now_ms() - s.since > stepMs_) {
            give_up(QStringLiteral("never came: ") + waiting.join(QStringLiteral(" or ")));
            return;
        }
    }
    Step& s = steps_.front();
    if (s.acted) {
        if (!s.done || s.done()) {
            steps_.pop_front();
            return;
        }
        if (now_ms() - s.since > stepMs_)
            give_up(QStringLiteral("nothing came of it: ") + s.what);
    }
}

void User::give_up(const QString& why)
{
    // One picture per test and failure, replaced at the next run.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QString name = test ? QStringLiteral("%1.%2").arg(QString::fromLatin1(test->test_suite_name()),
                                                      QString::fromLatin1(test->name()))
                        : QStringLiteral("test");
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QDir shots(QDir::temp().filePath(QStringLiteral("corvale-desktop-screenshots")));
    const QString picture = shots.filePath(QStringLiteral("%1-%2.png").arg(name).arg(failures_.size()));
    const bool saved = shots.mkpath(QStringLiteral(".")) && screenshot(picture);
    const QString said = why + QStringLiteral("\nOn the screen:\n") + describe_screen() +
                         (saved ? QStringLiteral("\nScreenshot: ") + picture : QString());
    failures_ << said;
    ADD_FAILURE() << said.toStdString();
    steps_.clear();
    gaveUp_ = true;
    close_modal_dialogs();
}

bool User::finish()
{
    // Each step gives up in its own time (to be ready, then to come to
    // something): the steps left, twice over, bound the whole.
    const qint64 within = 2 * qint64(stepMs_) * qint64(steps_.size() + 1);
    if (!wait_until([this] { return steps_.empty(); }, int(std::min<qint64>(within, std::numeric_limits<int>::max()))))
        give_up(QStringLiteral("the user's steps were not through in time, the next: ") + steps_.front().what);
    return failures_.empty();
}

void meet(const QStringList& questions, const std::function<void(User&)>& reply, const std::function<void()>& step)
{
    DialogsSeen seen;
    User user;
    reply(user);
    user.sees_nothing_more(500);
    step();
    EXPECT_TRUE(user.finish()) << user.failures().join(u'\n').toStdString() << describe_screen().toStdString();
    EXPECT_EQ(seen.texts, questions);
}

}  // namespace desktop

namespace testing_support {

void DesktopTest::SetUp()
{
    ProgramFolderTest::SetUp();
    // The program's own dialogs, answered by real clicks and keys.
    ui::script::end();
    ui::install_lock_wait_notice();
    // The screen changes only when the program changes it: a blinking text
    // cursor would repaint every half second, and each repaint brings the
    // program events that a test must not count on.
    QApplication::setCursorFlashTime(0);
    ASSERT_TRUE(desktop::available())
        << "a desktop test runs on an X display (tests/support/xvfb_run.sh) with xdotool installed";
}

QString DesktopTest::prepared_year(int year)
{
    ui::script::begin(nullptr);
    const QString file = ProgramFolderTest::prepared_year(year);
    ui::script::end();
    return file;
}

QString DesktopTest::as_administrator()
{
    install_data_files();
    const QString year = prepared_year(2026);
    basCV::sPrefyear = QStringLiteral("2026");
    basCV::sLogon = QStringLiteral("admin");
    basCV::sRights = QStringLiteral("11111100000000000000");
    return year;
}

void DesktopTest::TearDown()
{
    ProgramFolderTest::TearDown();
}

}  // namespace testing_support
