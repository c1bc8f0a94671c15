// The student's photograph on the Overview page: choosing its file, the
// picture stretched over the box, and the box's size, set with arrows and
// kept for every student.
#include "students/frmCVStudents.h"

#include "students/frmCVStudents_parts.h"
#include "students/record/student_record.h"

#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <optional>

using namespace basCV;
using namespace students_window;

namespace {

bool is_separator(QChar c) { return c == u'\\' || c == u'/'; }

}  // namespace

void frmCVStudents::wire_photo()
{
    // A box grown by the arrows shows the picture in its top-left corner.
    picPhoto->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui::on_click(picPhoto, [this] { run("picPhoto_Click", [&] { picPhoto_Click(); }); });
    connect(Command8, &QPushButton::clicked, this, [this] { run("Command8_Click", [&] { Command8_Click(); }); });
    for (int i = 0; i < 4; ++i)
        connect(Command9[size_t(i)], &QPushButton::clicked, this,
                [this, i] { run("Command9_Click", [&] { Command9_Click(i); }); });
}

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

void frmCVStudents::picPhoto_Click()
{
    // A user who may only view students chooses no photograph.
    if (view_only())
        return;
    QString picdir = get_global_default(QStringLiteral("Picdir"));
    if (!picdir.isEmpty() && !is_separator(picdir.back()))
        picdir += u'/';
    ui::FileDialog cd1;
    cd1.fileName = !sPhotopath.isEmpty() ? sPhotopath : picdir + QStringLiteral("*.jpg");
    // Cancel changes nothing.
    if (!cd1.showOpen())
        return;
    const QString file = students::existing_file(cd1.fileName);
    if (file.isEmpty())
        return;
    // The path is taken only once the file has shown as a picture.
    if (!load_photo(file)) {
        ui::MsgBox(QStringLiteral("This file cannot be shown as a photograph:") + u'\r' + file, ui::vbExclamation);
        return;
    }
    sPhotopath = file;
    qsizetype cut = sPhotopath.size() - 1;
    while (cut >= 0 && !is_separator(sPhotopath[cut]))
        --cut;
    if (cut >= 0)
        save_global_detail(QStringLiteral("Picdir"), sPhotopath.left(cut + 1));
    mark_student_changed();
}

QSize frmCVStudents::photo_twips()
{
    if (photoTwips_.isValid())
        return photoTwips_;
    // The stored size when the box shows it, else the box's own.
    auto measure = [](int pixels, const QString& setting) {
        const int stored = setting_number(get_global_default(setting));
        return stored > 0 && ui::px(stored) == pixels ? stored : ui::twips(pixels);
    };
    photoTwips_ = QSize(measure(picPhoto->width(), QStringLiteral("Picwidth")),
                        measure(picPhoto->height(), QStringLiteral("Picheight")));
    photoStored_ = photoTwips_;
    return photoTwips_;
}

void frmCVStudents::Command8_Click()
{
    if (view_only())
        return;
    QWidget* mode[] = {Label15_0, Label15_1, Command9[0], Command9[1], Command9[2], Command9[3]};
    if (Label15_0->isHidden()) {
        for (QWidget* w : mode)
            w->show();
        return;
    }
    for (QWidget* w : mode)
        w->hide();
    // Both measures are stored or neither.
    const bool stored = run("Command8_Click", [&] {
        const QSize size = photo_twips();
        DbJob job(QStringLiteral("Save photograph size"));
        std::optional<db::Transaction> tx;
        begin_write(job.db(), tx);
        save_global_detail(job.db(), QStringLiteral("Picheight"), QString::number(size.height()));
        save_global_detail(job.db(), QStringLiteral("Picwidth"), QString::number(size.width()));
        tx->commit();
        photoStored_ = size;
    });
    // Not stored: the box takes again the size the file holds.
    if (!stored && photoStored_.isValid()) {
        photoTwips_ = photoStored_;
        picPhoto->resize(ui::px(photoStored_.width()), ui::px(photoStored_.height()));
    }
}

void frmCVStudents::Command9_Click(int Index)
{
    if (view_only())
        return;
    QSize size = photo_twips();
    switch (Index) {
    case 0: size.setHeight(size.height() - kPhotoStep); break;
    case 1: size.setHeight(size.height() + kPhotoStep); break;
    case 2: size.setWidth(size.width() - kPhotoStep); break;
    case 3: size.setWidth(size.width() + kPhotoStep); break;
    default: return;
    }
    size = size.expandedTo(QSize(kPhotoSmallest, kPhotoSmallest));
    photoTwips_ = size;
    // The top-left corner stays; the picture is not scaled again.
    picPhoto->resize(ui::px(size.width()), ui::px(size.height()));
}
