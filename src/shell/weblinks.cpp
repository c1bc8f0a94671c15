/*
 * Builds addresses as text and hands them to the desktop to open. The maker's addresses all come
 * from program_page, which picks a section of one installed page; the two TEC addresses are fixed
 * text. A link label holds no address, only the callback it was given, so the callback decides
 * what a click opens.
 */
#include "shell/weblinks.h"

#include "platform/shell/shell.h"
#include "platform/ui/ui.h"

#include <QMouseEvent>
#include <QUrl>

namespace weblinks {

namespace {

class LinkLabel : public QLabel {
public:
    LinkLabel(const QString& text, QWidget* parent, std::function<void()> onClick)
        : QLabel(text, parent), onClick_(std::move(onClick))
    {
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // Letting go outside the label cancels the click, and an empty callback makes the label do
        // nothing.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onClick_)
            onClick_();
        // The label is still used after the callback, so the callback must not delete it directly.
        QLabel::mouseReleaseEvent(e);
    }

private:
    std::function<void()> onClick_;
};

}  // namespace

QString program_page(const QString& section)
{
    QUrl url = QUrl::fromLocalFile(shell::program_file(QStringLiteral("corvale.html")));
    // "manual" gives an address ending in "corvale.html#manual"; an empty section adds no "#".
    if (!section.isEmpty())
        url.setFragment(section);
    return url.toString();
}

QString manual() { return program_page(QStringLiteral("manual")); }
QString maker_site() { return program_page(); }
QString latest_version() { return program_page(QStringLiteral("latest-version")); }
QString install_instructions() { return program_page(QStringLiteral("installing")); }
QString latest_changes() { return program_page(QStringLiteral("changes")); }
QString tec_site() { return QStringLiteral("https://www.tec.govt.nz/"); }
QString tec_logon() { return QStringLiteral("https://www.tec.govt.nz/about-us/systems-and-tools"); }
QString kelp_page() { return program_page(QStringLiteral("kelp")); }
QString kelp_manual() { return program_page(QStringLiteral("kelp-manual")); }
QString marrowby_page() { return program_page(QStringLiteral("marrowby")); }
QString marrowby_manual() { return program_page(QStringLiteral("marrowby-manual")); }

void open(const QString& address)
{
    // A click runs inside a Qt event handler, which no exception may leave.
    try {
        shell::open_with_shell(address);
    } catch (...) {
    }
}

QLabel* link_label(QWidget* parent, const QString& text, QFont font, std::function<void()> onClick)
{
    auto* l = new LinkLabel(text, parent, std::move(onClick));
    QPalette pal = l->palette();
    // Blue is the high byte here, whereas Qt's own 0xRRGGBB order would make this number red.
    pal.setColor(QPalette::WindowText, ui::colour(0xFF0000));
    l->setPalette(pal);
    font.setUnderline(true);
    l->setFont(font);
    l->setCursor(Qt::PointingHandCursor);
    l->setAutoFillBackground(false);
    l->setWordWrap(true);
    return l;
}

}  // namespace weblinks
