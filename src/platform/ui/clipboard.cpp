#include "platform/ui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace ui {

void set_clipboard_text(const QString& text)
{
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb)
        return;
    cb->clear(QClipboard::Clipboard);
    // An empty list is offered as empty text, so that pasting gives nothing
    // rather than what another program placed there before.
    auto* data = new QMimeData;
    data->setText(text);
    cb->setMimeData(data, QClipboard::Clipboard);
}

QString clipboard_text()
{
    const QClipboard* cb = QGuiApplication::clipboard();
    return cb ? cb->text(QClipboard::Clipboard) : QString();
}

}  // namespace ui
