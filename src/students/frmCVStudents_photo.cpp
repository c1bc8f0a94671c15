// The student's photograph on the Overview page.
#include "students/frmCVStudents.h"

#include <QImage>
#include <QPixmap>

bool frmCVStudents::load_photo(const QString& path)
{
    const QImage picture(path);
    if (picture.isNull())
        return false;
    picPhoto->setPixmap(QPixmap::fromImage(picture));
    picStretch();
    return true;
}

void frmCVStudents::picStretch()
{
    const QPixmap loaded = picPhoto->pixmap();
    if (loaded.isNull())
        return;
    // The picture takes the box's proportions, not its own.
    const QSize inner = picPhoto->contentsRect().size();
    if (inner.isEmpty())
        return;
    picPhoto->setPixmap(loaded.scaled(inner, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}
