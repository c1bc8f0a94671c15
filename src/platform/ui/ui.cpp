#include "platform/ui/ui.h"

#include "platform/db/db.h"
#include "platform/ui/activation.h"
#include "platform/ui/busy.h"
#include "platform/ui/progress.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QComboBox>
#include <QLineEdit>
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QInputDialog>
#include <QRegularExpression>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QColorDialog>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <deque>
#include <memory>

namespace ui {

namespace {

struct Answer {
    Shown::Kind kind;
    int button = 0;
    QString text;
};

struct Script {
    bool active = false;
    std::function<void(const QString&)> onUnanswered;
    std::deque<Answer> answers;
    std::vector<Shown> shown;
    std::function<void(const Shown&)> watcher;
    bool ended = false;
    QString agreeing;   // set: the text typed into an input box nobody answered
};

Script& S()
{
    static Script s;
    return s;
}

const char* kind_name(Shown::Kind k)
{
    switch (k) {
    case Shown::Kind::Message: return "message box";
    case Shown::Kind::Input: return "input box";
    case Shown::Kind::FileOpen: return "file-open dialog";
    case Shown::Kind::FileSave: return "file-save dialog";
    case Shown::Kind::Folder: return "folder chooser";
    case Shown::Kind::Notice: return "waiting notice";
    case Shown::Kind::Colour: return "colour choice";
    }
    return "dialog";
}

// Records a dialog shown under a script, and lets the test look at the
// screen as it is at that moment.
void record(const Shown& shown)
{
    S().shown.push_back(shown);
    if (S().watcher)
        S().watcher(shown);
}

bool is_file(Shown::Kind k) { return k == Shown::Kind::FileOpen || k == Shown::Kind::FileSave; }

// Takes the queued answer for a dialog of this kind, or reports the dialog as
// unanswered. A dialog that comes while a write lock is held is reported
// too: every other copy of the program would wait on it.
std::optional<Answer> take(Shown::Kind kind, const QString& prompt)
{
    Script& s = S();
    if (db::write_lock_held() && s.onUnanswered)
        s.onUnanswered(QStringLiteral("A %1 came while the year database's write lock was held: \"%2\"")
                           .arg(QString::fromLatin1(kind_name(kind)), prompt));
    if (!s.answers.empty()) {
        const Answer& a = s.answers.front();
        if (a.kind == kind || (is_file(a.kind) && is_file(kind))) {
            Answer out = a;
            s.answers.pop_front();
            return out;
        }
    }
    const QString why = QStringLiteral("A %1 came that no test answered: \"%2\"")
                            .arg(QString::fromLatin1(kind_name(kind)), prompt);
    if (s.onUnanswered)
        s.onUnanswered(why);
    return std::nullopt;
}

// The button that goes on with what was asked: OK, Yes, or Ignore; Retry
// only where Cancel is the other choice would ask again, so Cancel there.
int agreeing_answer(int style)
{
    switch (style & 7) {
    case vbOKCancel: return vbOK;
    case vbAbortRetryIgnore: return vbIgnore;
    case vbYesNoCancel:
    case vbYesNo: return vbYes;
    case vbRetryCancel: return vbCancel;
    default: return vbOK;
    }
}

// Whether the dialog is answered by agreeing: agreeing is on and no queued
// answer is for it. A dialog under the write lock is reported as in take().
bool agrees(Shown::Kind kind, const QString& prompt)
{
    Script& s = S();
    if (s.agreeing.isEmpty() || (!s.answers.empty() && s.answers.front().kind == kind))
        return false;
    if (db::write_lock_held() && s.onUnanswered)
        s.onUnanswered(QStringLiteral("A %1 came while the year database's write lock was held: \"%2\"")
                           .arg(QString::fromLatin1(kind_name(kind)), prompt));
    return true;
}

QString title_or_default(const QString& t) { return t.isEmpty() ? kDefaultTitle : t; }

int default_answer(int style)
{
    switch (style & 7) {
    case vbOKCancel: return vbCancel;
    case vbAbortRetryIgnore: return vbAbort;
    case vbYesNoCancel: return vbCancel;
    case vbYesNo: return vbNo;
    case vbRetryCancel: return vbCancel;
    default: return vbOK;
    }
}

// What a box answers when it is left without a button: by Escape, its
// title bar's close box or the window manager's close. Nothing where it
// waits for a button (Abort, Retry and Ignore).
std::optional<int> left_answer(int style)
{
    if (style & kEscapeCancels)
        return vbCancel;
    switch (style & 7) {
    case vbOKCancel:
    case vbYesNoCancel:
    case vbRetryCancel: return vbCancel;
    case vbYesNo: return vbNo;
    case vbAbortRetryIgnore: return std::nullopt;
    default: return vbOK;
    }
}

// A message box that knows whether it was left without a button: Escape and
// a close (the title bar's close box, or the window manager's) end it as
// left, whichever button Qt takes for its escape button. One that waits for
// a button stays.
class LeavableBox : public QMessageBox {
public:
    LeavableBox(QWidget* parent, bool leavable) : QMessageBox(parent), leavable_(leavable) {}
    bool left = false;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->matches(QKeySequence::Cancel)) {
            if (leavable_) {
                left = true;
                reject();
            }
            return;
        }
        QMessageBox::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override
    {
        if (!leavable_) {
            e->ignore();
            return;
        }
        left = true;
        QDialog::closeEvent(e);
    }

private:
    bool leavable_;
};

QWidget* parent_widget() { return dialog_parent(); }

}  // namespace

namespace {

struct Held {
    int depth = 0;
    std::vector<std::function<void()>> shows;
};

Held& held()
{
    static Held h;
    return h;
}

// Shows what was held back once nothing holds it any longer: no scope, and
// the year database's write lock let go.
void show_held()
{
    if (held().depth > 0 || db::write_lock_held() || held().shows.empty())
        return;
    // Shown in the order raised; one that raises more shows them at once.
    std::vector<std::function<void()>> shows = std::move(held().shows);
    held().shows.clear();
    for (auto& show : shows) {
        try {
            show();
        } catch (...) {
            // A message that cannot be shown must not stop the others.
        }
    }
}

}  // namespace

MessagesAfter::MessagesAfter() { ++held().depth; }

MessagesAfter::~MessagesAfter()
{
    --held().depth;
    show_held();
}

// Also while the write lock is held: a message raised then waits for the
// commit or rollback.
bool MessagesAfter::active() { return held().depth > 0 || db::write_lock_held(); }

void MessagesAfter::later(std::function<void()> show)
{
    if (active())
        held().shows.push_back(std::move(show));
    else
        show();
}

int MsgBox(const QString& prompt, int style, const QString& title)
{
    if (MessagesAfter::active() && (style & 7) == vbOKOnly) {
        MessagesAfter::later([prompt, style, title] { MsgBox(prompt, style, title); });
        return vbOK;
    }
    const QString shownTitle = title_or_default(title);
    const DialogOnScreen onScreen;
    if (S().active) {
        record({Shown::Kind::Message, prompt, shownTitle, style});
        // A question asked while agreeing is answered as a user going on
        // with the command answers it; a message with OK alone is still one
        // nobody answered.
        if ((style & 7) != vbOKOnly && agrees(Shown::Kind::Message, prompt))
            return agreeing_answer(style);
        auto a = take(Shown::Kind::Message, prompt);
        if (!a)
            return default_answer(style);
        if (a->button != script::kEscape && a->button != script::kCloseBox)
            return a->button;
        if (const auto left = left_answer(style))
            return *left;
        if (S().onUnanswered)
            S().onUnanswered(QStringLiteral("A message box that waits for a button was left by %1: \"%2\"")
                                 .arg(a->button == script::kEscape ? QStringLiteral("Escape")
                                                                   : QStringLiteral("its close box"),
                                      prompt));
        return default_answer(style);
    }
    LeavableBox box(parent_widget(), left_answer(style).has_value());
    box.setWindowTitle(shownTitle);
    QString text = prompt;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(text);
    switch (style & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct B { int result; const char* label; };
    std::vector<B> buttons;
    switch (style & 7) {
    case vbOKCancel: buttons = {{vbOK, "OK"}, {vbCancel, "Cancel"}}; break;
    case vbAbortRetryIgnore: buttons = {{vbAbort, "&Abort"}, {vbRetry, "&Retry"}, {vbIgnore, "&Ignore"}}; break;
    case vbYesNoCancel: buttons = {{vbYes, "&Yes"}, {vbNo, "&No"}, {vbCancel, "Cancel"}}; break;
    case vbYesNo: buttons = {{vbYes, "&Yes"}, {vbNo, "&No"}}; break;
    case vbRetryCancel: buttons = {{vbRetry, "&Retry"}, {vbCancel, "Cancel"}}; break;
    default: buttons = {{vbOK, "OK"}}; break;
    }
    std::vector<QPushButton*> made;
    for (const B& b : buttons) {
        const bool isCancel = b.result == vbCancel || (buttons.size() == 2 && b.result == vbNo);
        made.push_back(box.addButton(QString::fromLatin1(b.label),
                                     isCancel ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
    }
    const size_t def = (style & vbDefaultButton3) ? 2 : (style & vbDefaultButton2) ? 1 : 0;
    if (def < made.size())
        box.setDefaultButton(made[def]);
    if (buttons.size() == 1)
        box.setEscapeButton(made[0]);
    box.exec();
    if (box.left)
        return *left_answer(style);
    for (size_t i = 0; i < made.size(); ++i)
        if (box.clickedButton() == made[i])
            return buttons[i].result;
    return default_answer(style);
}

bool offer_to_save(const QString& prompt, const std::function<bool()>& save, const std::function<void()>& drop, int style)
{
    const int answer = MsgBox(prompt, vbYesNo | kEscapeCancels | style);
    if (answer == vbNo) {
        drop();
        return true;
    }
    return answer == vbYes && save();
}

QString name_at(const char* name, int index)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(index);
}

void hold_in_window(QWidget* control)
{
    QWidget* window = control->parentWidget();
    if (!window || !window->isWindow() || control->isWindow())
        return;
    const QSize fixed = window->minimumSize();
    if (fixed.isEmpty() || fixed != window->maximumSize())
        return;
    const QRect g = control->geometry();
    const QSize need = fixed.expandedTo(QSize(g.right() + 1 + px(120), g.bottom() + 1 + px(120)));
    if (need != fixed)
        window->setFixedSize(need);
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    const QString shownTitle = title_or_default(title);
    const DialogOnScreen onScreen;
    if (S().active) {
        record({Shown::Kind::Input, prompt, shownTitle, 0});
        if (agrees(Shown::Kind::Input, prompt)) {
            // A box that asks for a word to be typed ("typing 'Yes' in
            // full") gets that word from a user going on.
            static const QRegularExpression asked(QStringLiteral("typing '([^']+)'"));
            const auto m = asked.match(prompt);
            return m.hasMatch() ? m.captured(1) : S().agreeing;
        }
        auto a = take(Shown::Kind::Input, prompt);
        return a ? a->text : QString();
    }
    bool ok = false;
    QString text = prompt;
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QString r = QInputDialog::getText(parent_widget(), shownTitle, text, QLineEdit::Normal, defaultText, &ok);
    return ok ? r : QString();
}

namespace {

// "Text (*.txt)|*.txt|All (*.*)|*.*" becomes "Text (*.txt);;All (*.*)".
QString qt_filter(const QString& f)
{
    if (!f.contains(QLatin1Char('|')))
        return f;
    const QStringList parts = f.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts[i];
        const QString pattern = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        if (!label.contains(QLatin1Char('(')))
            label += QStringLiteral(" (") + pattern + QLatin1Char(')');
        out << label;
    }
    return out.join(QStringLiteral(";;"));
}

}  // namespace

namespace {

// The common dialog's choice of a file, to open or to save.
bool choose_file(FileDialog& fd, bool save)
{
    fd.cancelled = false;
    const Shown::Kind kind = save ? Shown::Kind::FileSave : Shown::Kind::FileOpen;
    QString chosen;
    const DialogOnScreen onScreen;
    if (S().active) {
        record({kind, fd.title, title_or_default(fd.title), 0});
        auto a = take(kind, fd.title);
        chosen = a ? a->text : QString();
    } else {
        const FileDialogStart at = file_dialog_start(fd);
        chosen = save ? QFileDialog::getSaveFileName(parent_widget(), fd.title, at.start, at.filter)
                      : QFileDialog::getOpenFileName(parent_widget(), fd.title, at.start, at.filter);
    }
    if (chosen.isEmpty()) {
        fd.cancelled = true;
        return false;
    }
    fd.fileName = chosen;
    return true;
}

}  // namespace

FileDialogStart file_dialog_start(const FileDialog& fd)
{
    QString start = fd.fileName;
    if (!fd.initDir.isEmpty() && !fd.fileName.isEmpty() && !QDir::isAbsolutePath(fd.fileName))
        start = fd.initDir + QLatin1Char('/') + fd.fileName;
    else if (fd.fileName.isEmpty())
        start = fd.initDir;
    QString filter = qt_filter(fd.filter);
    qsizetype cut = start.size() - 1;
    while (cut >= 0 && start[cut] != QLatin1Char('/') && start[cut] != QLatin1Char('\\'))
        --cut;
    const QString name = start.mid(cut + 1);
    if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'))) {
        if (filter.isEmpty())
            filter = name;
        start = cut >= 0 ? start.left(cut + 1) : QString();
    }
    return {start, filter};
}

bool FileDialog::showOpen() { return choose_file(*this, false); }
bool FileDialog::showSave() { return choose_file(*this, true); }

std::optional<QColor> choose_colour(const QColor& initial, const QString& title)
{
    QColor chosen;
    const DialogOnScreen onScreen;
    if (S().active) {
        record({Shown::Kind::Colour, title, title_or_default(title), 0});
        auto a = take(Shown::Kind::Colour, title);
        if (a && !a->text.isEmpty())
            chosen = QColor(a->text);
    } else {
        chosen = QColorDialog::getColor(initial, parent_widget(), title_or_default(title));
    }
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

QString choose_folder(const QString& title, const QString& start)
{
    const DialogOnScreen onScreen;
    if (S().active) {
        record({Shown::Kind::Folder, title, title_or_default(title), 0});
        auto a = take(Shown::Kind::Folder, title);
        return a ? a->text : QString();
    }
    return QFileDialog::getExistingDirectory(parent_widget(), title_or_default(title), start);
}

void end_program(int code)
{
    if (S().active) {
        S().ended = true;
        return;
    }
    QApplication::closeAllWindows();
    std::exit(code);
}

bool program_ended() { return S().ended; }

QColor colour(std::uint32_t value)
{
    if (value & 0x80000000u) {
        const QPalette pal = QApplication::palette();
        switch (value & 0xFF) {
        case 0x01: return pal.color(QPalette::Window);        // desktop
        case 0x04: return pal.color(QPalette::Window);        // menu
        case 0x05: return pal.color(QPalette::Base);          // window background
        case 0x08: return pal.color(QPalette::WindowText);    // window text
        case 0x0C: return pal.color(QPalette::Dark);          // application workspace
        case 0x0D: return pal.color(QPalette::Highlight);
        case 0x0E: return pal.color(QPalette::HighlightedText);
        case 0x0F: return pal.color(QPalette::Button);        // button face
        case 0x10: return pal.color(QPalette::Shadow);        // button shadow
        case 0x11: return pal.color(QPalette::PlaceholderText);  // grey text
        case 0x12: return pal.color(QPalette::ButtonText);
        case 0x14: return pal.color(QPalette::Light);         // 3D highlight
        case 0x17: return pal.color(QPalette::ToolTipText);
        case 0x18: return pal.color(QPalette::ToolTipBase);
        default: return pal.color(QPalette::Window);
        }
    }
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

namespace {
constexpr const char* kTypingLimit = "corvale_typing_limit";
constexpr const char* kWidenedLimit = "corvale_widened_limit";
}  // namespace

void show_whole(QLineEdit* box, const QString& text)
{
    // The typing limit is the box's own, unless this widened it last.
    int limit = box->maxLength();
    const QVariant widened = box->property(kWidenedLimit);
    if (widened.isValid() && widened.toInt() == limit)
        limit = box->property(kTypingLimit).toInt();
    const int room = std::max(limit, int(text.size()));
    box->setProperty(kTypingLimit, limit);
    box->setProperty(kWidenedLimit, room);
    box->setMaxLength(room);
    box->setText(text);
    // A box the user is not in shows the start of what it holds, as a
    // reader begins it: Qt leaves the cursor, and so the view, at its end.
    if (!box->hasFocus())
        box->home(false);
}

void show_whole(QComboBox* box, const QString& text)
{
    if (QLineEdit* line = box->lineEdit())
        show_whole(line, text);
    else
        box->setEditText(text);
}

void set_back_colour(QWidget* w, std::uint32_t value)
{
    if (!w)
        return;
    w->setProperty("vbBackColor", QVariant::fromValue<qulonglong>(value));
    const bool button = qobject_cast<QPushButton*>(w) != nullptr;
    // Setting or dropping a style sheet gives the widget the program's font
    // instead of its window's: the font it shows is kept.
    const QFont font = w->font();
    // A push button's colour is painted through a style sheet (the platform
    // style may ignore its palette). Dropping a style sheet puts back the
    // palette the widget had when the sheet was set, so the sheet goes first
    // and the palette is set after it.
    if (button)
        w->setStyleSheet(QString());
    QPalette pal = w->palette();
    const QColor c = colour(value);
    pal.setColor(QPalette::Button, c);
    pal.setColor(QPalette::Window, c);
    pal.setColor(QPalette::Base, c);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
    if (button && !(value & 0x80000000u))
        w->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; }").arg(c.name()));
    if (w->font() != font)
        w->setFont(font);
}

void wrap_caption(QWidget* button)
{
    auto* b = qobject_cast<QPushButton*>(button);
    if (!b)
        return;
    const QFontMetrics fm(b->font());
    const int room = b->width() - 8;
    const QString caption = b->text();
    if (fm.horizontalAdvance(caption) <= room)
        return;
    QStringList lines;
    for (const QString& word : caption.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!lines.isEmpty() && fm.horizontalAdvance(lines.last() + QLatin1Char(' ') + word) <= room)
            lines.last() += QLatin1Char(' ') + word;
        else
            lines << word;
    }
    b->setText(lines.join(QLatin1Char('\n')));
}

std::uint32_t back_colour(const QWidget* w)
{
    if (!w)
        return kButtonFace;
    const QVariant v = w->property("vbBackColor");
    return v.isValid() ? std::uint32_t(v.toULongLong()) : kButtonFace;
}

QScrollArea* scrolling_page(QWidget* page)
{
    auto* view = new QScrollArea;
    view->setObjectName(page->objectName() + QStringLiteral("_view"));
    view->setFrameShape(QFrame::NoFrame);
    view->setWidgetResizable(true);
    view->setWidget(page);
    return view;
}

void wrap_caption(QAbstractButton* button)
{
    const QString text = button->text().replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QFontMetrics fm(button->font());
    const int room = button->width() - 8;
    if (fm.horizontalAdvance(text) <= room) {
        button->setText(text);
        return;
    }
    QStringList lines;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!lines.isEmpty() && fm.horizontalAdvance(lines.last() + QLatin1Char(' ') + word) <= room)
            lines.last() += QLatin1Char(' ') + word;
        else
            lines << word;
    }
    button->setText(lines.join(QLatin1Char('\n')));
}

void hourglass(bool on)
{
    if (!QApplication::instance())
        return;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------- waiting for another copy

const QString kLockWaitNotice = QStringLiteral("Waiting for another user of the year database\u2026");

namespace {

constexpr qint64 kNoticeAfterMs = 1000;
// While scripting: set by a test (script::set_notice_after).
qint64 scriptedNoticeAfterMs = kNoticeAfterMs;

// While the wait lasts the user's clicks and keys never reach the windows
// that were on the screen as it began: the statement that waits is still
// running in one of them, and a second command there would run inside the
// wait. What comes on the screen after (the notice, a dialog that a timer
// opens meanwhile) takes the user's input as always.
class WaitInputFilter : public QObject {
public:
    void holdWindowsOnScreen()
    {
        held_.clear();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                held_.emplace_back(w);
    }
    void release() { held_.clear(); }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (!is_user_input(e->type()) || !watched->isWidgetType())
            return false;
        const QWidget* window = static_cast<QWidget*>(watched)->window();
        return std::find(held_.begin(), held_.end(), window) != held_.end();
    }

private:
    std::vector<QPointer<QWidget>> held_;
};

// The notice ends the wait by a deliberate act alone: a click on its Cancel,
// or Escape. Its button takes no focus and is no default, so that Return or
// Space, pressed by a user typing in a form as the notice comes, does nothing.
class NoticeBox : public QDialog {
public:
    NoticeBox() : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {}

    bool cancelled = false;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Escape && !e->isAutoRepeat())
            reject();
        e->accept();
    }
};

class LockWaitNotice : public db::LockWaitHandler {
public:
    void processEvents() override
    {
        if (!QCoreApplication::instance())
            return;
        Wait& w = current();
        if (!w.filtering) {
            w.filter.holdWindowsOnScreen();
            QCoreApplication::instance()->installEventFilter(&w.filter);
            w.filtering = true;
        }
        // Until the notice shows, the user's clicks and keys wait in the
        // window system's queue: a short wait then delivers them to the window
        // they were meant for once the statement is through. With the notice
        // up every event is processed, or the clicks and keys on the notice
        // would be held back with the rest until the wait ended; the filter
        // drops those aimed at the waiting windows.
        const auto flags = w.box ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
        // A dialog that comes up meanwhile may run a statement that waits in
        // turn: that wait is one level in, with a notice and a filter of its
        // own, and this one's are left as they are.
        ++level_;
        QCoreApplication::processEvents(flags);
        --level_;
    }

    bool waiting(qint64 waitedMs) override
    {
        Script& s = S();
        if (waitedMs < (s.active ? scriptedNoticeAfterMs : kNoticeAfterMs))
            return true;
        Wait& w = current();
        if (s.active) {
            if (!w.shown) {
                w.onScreen = std::make_unique<DialogOnScreen>();
                record({Shown::Kind::Notice, kLockWaitNotice, kDefaultTitle, vbOKCancel});
            }
            w.shown = true;
            if (!s.answers.empty() && s.answers.front().kind == Shown::Kind::Notice) {
                s.answers.pop_front();
                return false;
            }
            return true;
        }
        if (!w.box)
            open(w);
        return !w.box->cancelled;
    }

    void writeLockReleased() override { show_held(); }

    void waitEnded() override
    {
        if (waits_.size() <= level_)
            return;   // a statement that never waited
        std::unique_ptr<Wait> ended = std::move(waits_[level_]);
        waits_.resize(level_);
        if (ended->filtering && QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(&ended->filter);
        ended->filter.release();
        // The clicks and keys held back in the window system's queue are
        // delivered at the event loop's next turn, not only with whatever
        // event the window system brings next.
        if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance())
            loop->wakeUp();
        if (ended->box) {
            ended->box->hide();
            ended->box->deleteLater();
            // The keyboard goes back to the window the user was in.
            if (ended->before)
                ended->before->activateWindow();
        }
    }

private:
    // One wait in progress: its notice, and the windows it holds input from.
    struct Wait {
        bool shown = false;
        bool filtering = false;
        QPointer<NoticeBox> box;
        QPointer<QWidget> before;
        WaitInputFilter filter;
        std::unique_ptr<DialogOnScreen> onScreen;   // no progress window above the notice
    };

    // The wait whose statement calls now: the one at the level of the
    // handler's event processing it runs inside.
    Wait& current()
    {
        if (waits_.size() <= level_)
            waits_.resize(level_ + 1);
        if (!waits_[level_])
            waits_[level_] = std::make_unique<Wait>();
        return *waits_[level_];
    }

    void open(Wait& w)
    {
        w.onScreen = std::make_unique<DialogOnScreen>();
        // Never a progress window: it is out of sight while the notice shows.
        w.before = dialog_parent();
        auto* box = new NoticeBox;
        w.box = box;
        box->setObjectName(QStringLiteral("LockWaitNotice"));
        box->setWindowTitle(kDefaultTitle);
        box->setWindowModality(Qt::ApplicationModal);
        // A dialog of the moment: the window beneath is not taken as come
        // back to when the notice goes.
        set_transient(box);
        auto* layout = new QVBoxLayout(box);
        layout->addWidget(new QLabel(kLockWaitNotice, box));
        auto* buttons = new QHBoxLayout;
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), box);
        cancel->setAutoDefault(false);
        cancel->setDefault(false);
        cancel->setFocusPolicy(Qt::NoFocus);
        buttons->addStretch();
        buttons->addWidget(cancel);
        layout->addLayout(buttons);
        QObject::connect(cancel, &QPushButton::clicked, box, [box] { box->cancelled = true; });
        QObject::connect(box, &QDialog::rejected, box, [box] { box->cancelled = true; });
        box->show();
        box->raise();
        // Escape reaches the notice wherever the user was typing.
        box->activateWindow();
    }

    std::vector<std::unique_ptr<Wait>> waits_;   // by level, the outermost first
    std::size_t level_ = 0;
};

}  // namespace

void install_lock_wait_notice()
{
    static LockWaitNotice notice;
    db::set_lock_wait_handler(&notice);
}

namespace script {

void begin(std::function<void(const QString&)> onUnanswered)
{
    Script& s = S();
    s = Script{};
    s.active = true;
    s.onUnanswered = std::move(onUnanswered);
    install_lock_wait_notice();
}

std::function<void(const QString&)> set_unanswered_handler(std::function<void(const QString&)> h)
{
    auto old = std::move(S().onUnanswered);
    S().onUnanswered = std::move(h);
    return old;
}

void end()
{
    S() = Script{};
}

bool active() { return S().active; }
void answer(int button) { S().answers.push_back({Shown::Kind::Message, button, {}}); }
void answer_input(const QString& text) { S().answers.push_back({Shown::Kind::Input, 0, text}); }
void answer_file(const QString& path) { S().answers.push_back({Shown::Kind::FileOpen, 0, path}); }
void answer_folder(const QString& path) { S().answers.push_back({Shown::Kind::Folder, 0, path}); }
void answer_colour(const QColor& colour)
{
    S().answers.push_back({Shown::Kind::Colour, 0, colour.isValid() ? colour.name() : QString()});
}
void agree(const QString& typed) { S().agreeing = typed; }
void cancel_wait() { S().answers.push_back({Shown::Kind::Notice, vbCancel, {}}); }
qint64 set_notice_after(qint64 ms) { return std::exchange(scriptedNoticeAfterMs, std::max<qint64>(0, ms)); }
int pending() { return int(S().answers.size()); }
void watch(std::function<void(const Shown&)> watcher) { S().watcher = std::move(watcher); }
const std::vector<Shown>& shown() { return S().shown; }
QStringList messages()
{
    QStringList out;
    for (const auto& s : S().shown)
        out << s.prompt;
    return out;
}
void clear_shown() { S().shown.clear(); }
void reset_ended() { S().ended = false; }

}  // namespace script

}  // namespace ui
