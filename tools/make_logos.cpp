// Writes the logos the provided document templates name into a folder:
// make_logos <program folder>. "cvlogocolour.jpg" is the programme's mark
// with its name; "StudentFormLogo.jpg" the same mark beside the words
// "Corvale Programme", for the top of the student detail form.
#include "documents/basPrints_tec.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_logos <program folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QImage mark = basPrints::programme_logo();

    // 127 x 95 pixels: 1905 x 1425 twips on the page.
    const QImage colour = mark.scaled(127, 95, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    QImage form(300, 80, QImage::Format_RGB32);
    form.fill(Qt::white);
    {
        QPainter p(&form);
        p.setRenderHint(QPainter::Antialiasing);
        p.drawImage(QRect(0, 0, 107, 80), mark);
        p.setPen(QColor(0, 88, 165));
        QFont f(QStringLiteral("Liberation Sans"));
        f.setBold(true);
        f.setPixelSize(26);
        p.setFont(f);
        p.drawText(QRect(115, 0, 185, 80), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Corvale\nProgramme"));
    }
    if (!colour.save(folder + QStringLiteral("/cvlogocolour.jpg"), "JPG", 92) ||
        !form.save(folder + QStringLiteral("/StudentFormLogo.jpg"), "JPG", 92)) {
        std::fprintf(stderr, "make_logos: the logos could not be written to %s\n", qPrintable(folder));
        return 1;
    }
    return 0;
}
