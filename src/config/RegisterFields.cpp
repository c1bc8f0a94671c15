#include "config/RegisterFields.h"

#include "config/placed.h"
#include "platform/ui/grid.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace config {

namespace {

class FocusWatcher : public QObject {
public:
    FocusWatcher(QWidget* w, std::function<void()> handler) : QObject(w), handler_(std::move(handler))
    {
        w->installEventFilter(this);
    }

    void stop() { handler_ = nullptr; }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusOut && handler_) {
            const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
            if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason && why != Qt::MenuBarFocusReason)
                handler_();
        }
        return false;
    }

private:
    std::function<void()> handler_;
};

class KeyWalker : public QObject {
public:
    KeyWalker(QWidget* w, QWidget* up, QWidget* down) : QObject(w), up_(up), down_(down) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        const int key = k->key();
        const bool up = key == Qt::Key_Up;
        const bool down = key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter;
        if (!up && !down)
            return false;
        if (e->type() == QEvent::ShortcutOverride) {
            // Claim the key, so that no shortcut (a default button) takes it.
            e->accept();
            return true;
        }
        QWidget* to = up ? up_.data() : down_.data();
        if (to)
            to->setFocus(Qt::OtherFocusReason);
        return true;
    }

private:
    QPointer<QWidget> up_;
    QPointer<QWidget> down_;
};

}  // namespace

QLabel* page_heading(QWidget* page, const char* objectName, const QString& title)
{
    page->setObjectName(QString::fromLatin1(objectName));
    page->resize(ui::px(11880), ui::px(7155));
    auto* heading = placed(new QLabel(title, page), "Label21", 240, 195, 2715, 315);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    heading->setFont(font);
    return heading;
}

ui::FlexGrid* page_grid(QWidget* page, const char* name, int width)
{
    return placed(new ui::FlexGrid(page), name, 240, 600, width, 5655);
}

QPushButton* page_button(QWidget* page, const QString& caption, const char* name, int left, int width)
{
    auto* b = placed(new QPushButton(caption, page), name, left, 6360, width, 495);
    b->setAutoDefault(false);
    return b;
}

void on_lost_focus(QWidget* w, std::function<void()> handler) { new FocusWatcher(w, std::move(handler)); }

void walk_keys(QWidget* w, QWidget* up, QWidget* down) { new KeyWalker(w, up, down); }

void stop_field_handlers(QWidget* w)
{
    for (QObject* o : w->findChildren<QObject*>())
        if (auto* watcher = dynamic_cast<FocusWatcher*>(o))
            watcher->stop();
}

bool has_focus_within(const QWidget* w)
{
    const QWidget* f = QApplication::focusWidget();
    return f && w && (f == w || w->isAncestorOf(f));
}

double val(const QString& text)
{
    QString s;
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            s += c;
    int i = 0;
    QString num;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        num += s[i++];
    bool digits = false;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
        num += s[i++];
        digits = true;
    }
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        num += s[i++];
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
            num += s[i++];
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E') || s[i] == QLatin1Char('d') ||
                         s[i] == QLatin1Char('D'))) {
        int j = i + 1;
        QString exp = QStringLiteral("e");
        if (j < s.size() && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
            exp += s[j++];
        bool expDigits = false;
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128) {
            exp += s[j++];
            expDigits = true;
        }
        if (expDigits)
            num += exp;
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(num, &ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

bool same_code(const QString& a, const QString& b)
{
    bool na = false, nb = false;
    const double x = QLocale::c().toDouble(a.trimmed(), &na);
    const double y = QLocale::c().toDouble(b.trimmed(), &nb);
    if (na && nb)
        return x == y;
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

void show_in_box(QLineEdit* box, const QString& text, int limit)
{
    const int room = limit > 0 ? std::max(limit, int(text.size())) : 32767;
    box->setMaxLength(room);
    box->setText(text);
}

QString decimal_text(double value)
{
    if (value == 0.0)
        return QStringLiteral("0");
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<long long>(value));
    return QString::number(value, 'g', 15);
}

std::unique_ptr<db::Recordset> open_row(db::Database& d, const QString& table, bool isNew, std::int32_t key)
{
    std::unique_ptr<db::Recordset> rs;
    if (isNew) {
        rs = d.openRecordset(QStringLiteral("Select * from [") + table + QStringLiteral("] where 1 = 2"));
        rs->addNew();
    } else {
        rs = d.openRecordset(QStringLiteral("Select * from [") + table + QStringLiteral("] where [ID] = ?"), {key});
        rs->edit();
    }
    return rs;
}

int count_rows(db::Database& d, const QString& sql, const std::vector<db::Value>& params)
{
    auto rs = d.openRecordset(sql, params);
    int n = 0;
    if (!rs->eof()) {
        rs->moveLast();
        n = rs->recordCount();
    }
    rs->close();
    return n;
}

}  // namespace config
