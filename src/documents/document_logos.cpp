// The logo panel of the design page: the file and alignment of the top and
// the bottom logo, each with a preview of the picture chosen.
#include "documents/template_design.h"

#include "platform/errors/errors.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPixmap>

namespace documents {

namespace {

// Clicks on a logo's file-name box choose its file.
class ClickWatch : public QObject {
public:
    ClickWatch(QObject* parent, std::function<void()> click) : QObject(parent), click_(std::move(click)) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            click_();
        return false;
    }

private:
    std::function<void()> click_;
};

// "*.jpg" in every letter case, as the file-name pattern lists them.
QString jpg_patterns()
{
    QStringList out;
    for (int mask = 0; mask < 8; ++mask) {
        QString p = QStringLiteral("*.jpg");
        for (int i = 0; i < 3; ++i)
            if (mask & (1 << i))
                p[2 + i] = p[2 + i].toUpper();
        out << p;
    }
    return QStringLiteral("Pictures (%1)").arg(out.join(QLatin1Char(' ')));
}

}  // namespace

void TemplateDesign::build_logo_panel()
{
    QWidget* panel = ui::placed(new QWidget(picWP1), ui::name_at("picLogo", 2), 0, 0, 6840, 6420);
    picLogo[2] = panel;
    panel->setAutoFillBackground(true);
    auto* l18 = ui::placed(new QLabel(QStringLiteral("Document logos"), panel), QStringLiteral("Label18"), 195, 195,
                           1575, 225);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    l18->setFont(f);
    ui::placed(new QLabel(QStringLiteral("(N.B.  Logos will only be visible when the document is printed)"), panel),
               QStringLiteral("Label20"), 1920, 210, 4800, 255);   // wider than designed: the fonts here are
    ui::placed(new QLabel(QStringLiteral("1.   Logo at the top of the document"), panel), ui::name_at("Label19", 0), 210,
               675, 3600, 240);
    ui::placed(new QLabel(QStringLiteral("2.   Logo at the bottom of the document"), panel), ui::name_at("Label19", 1), 195,
               3360, 3600, 240);
    Picture2 = ui::placed(new QWidget(panel), QStringLiteral("Picture2"), 720, 3705, 5565, 390);

    static const char* const kCaptions[4] = {"No logo", "Align left", "Align centre", "Align right"};
    const int topLeft[4] = {720, 2040, 3390, 4905};
    const int topWidth[4] = {1065, 1065, 1275, 1065};
    const int bottomLeft[4] = {180, 1455, 2835, 4230};
    const int bottomWidth[4] = {1080, 1080, 1260, 1080};
    // The top options and the holder of the bottom ones share the panel:
    // each group is a group of its own, so that choosing a top option
    // never clears a bottom one or leaves a second top one chosen.
    for (int slot : {0, 1}) {
        logoGroups_[size_t(slot)] = new QButtonGroup(this);
        logoGroups_[size_t(slot)]->setExclusive(true);
    }
    for (int i = 0; i < 4; ++i) {
        optLogo1[size_t(i)] = ui::placed(new QRadioButton(QString::fromLatin1(kCaptions[i]), panel),
                                         ui::name_at("optLogo1", i), topLeft[i], 990, topWidth[i], 270);
        optLogo2[size_t(i)] = ui::placed(new QRadioButton(QString::fromLatin1(kCaptions[i]), Picture2),
                                         ui::name_at("optLogo2", i), bottomLeft[i], 45, bottomWidth[i], 270);
        for (QRadioButton* o : {optLogo1[size_t(i)], optLogo2[size_t(i)]})
            o->setLayoutDirection(Qt::RightToLeft);   // the caption stands left of the button
        logoGroups_[0]->addButton(optLogo1[size_t(i)], i);
        logoGroups_[1]->addButton(optLogo2[size_t(i)], i);
        connect(optLogo1[size_t(i)], &QRadioButton::clicked, this, [this, i] { optLogo1_Click(i); });
        connect(optLogo2[size_t(i)], &QRadioButton::clicked, this, [this, i] { optLogo2_Click(i); });
    }
    txtLogo[0] = ui::placed(new QLineEdit(kNoLogo, panel), ui::name_at("txtLogo", 0), 705, 1470, 5595, 360);
    txtLogo[1] = ui::placed(new QLineEdit(kNoLogo, panel), ui::name_at("txtLogo", 1), 690, 4140, 5595, 360);
    picLogo[0] = ui::placed(new QLabel(panel), ui::name_at("picLogo", 0), 705, 1875, 5610, 1110);
    picLogo[1] = ui::placed(new QLabel(panel), ui::name_at("picLogo", 1), 690, 4560, 5610, 1110);
    cmdHidelogo = ui::placed(new QPushButton(QStringLiteral("Hide"), panel), QStringLiteral("cmdHidelogo"), 5355, 5760,
                             1005, 420);
    for (int slot : {0, 1}) {
        txtLogo[size_t(slot)]->setReadOnly(true);
        txtLogo[size_t(slot)]->installEventFilter(new ClickWatch(this, [this, slot] { txtLogo_Click(slot); }));
        static_cast<QLabel*>(picLogo[size_t(slot)])->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    connect(cmdHidelogo, &QPushButton::clicked, this, [this] { cmdHidelogo_Click(); });
    panel->hide();
}

void TemplateDesign::cmdLogos_Click()
{
    picLogo[2]->show();
    picLogo[2]->raise();
    set_unsaved(true);
}

void TemplateDesign::cmdHidelogo_Click()
{
    picLogo[2]->hide();
    cmdSavedoc_Click();
}

void TemplateDesign::optLogo1_Click(int Index)
{
    if (Index == 0) {
        clear_preview(0);
        txtLogo[0]->clear();
    }
}

void TemplateDesign::optLogo2_Click(int Index)
{
    if (Index == 0) {
        clear_preview(1);
        txtLogo[1]->clear();
    }
}

void TemplateDesign::txtLogo_Click(int Index)
{
    QLineEdit* t = txtLogo[size_t(Index)];
    ui::FileDialog fd;
    fd.filter = jpg_patterns();
    fd.fileName = t->text() == kNoLogo ? shell::program_folder() + QStringLiteral("/*.jpg")
                                          : shell::program_file(t->text());
    if (!fd.showOpen()) {
        clear_preview(Index);
        return;
    }
    t->setText(QFileInfo(fd.fileName).fileName());
    errors::guard("frmCVPrints", "txtLogo_Click", [&] {
        QImageReader reader(fd.fileName);
        const QImage img = reader.read();
        if (img.isNull())
            throw std::runtime_error(("Invalid picture: " + reader.errorString()).toStdString());
        set_preview(Index, fd.fileName);
        const int k = logo_alignment(Index);
        if (k <= 0)
            choose_option(Index, 1);
    });
}

int TemplateDesign::logo_alignment(int slot) const
{
    for (int i = 0; i < 4; ++i)
        if (group(slot)[size_t(i)]->isChecked())
            return i;
    return -1;
}

void TemplateDesign::set_logo_alignment(int slot, int index) { choose_option(slot, index); }

void TemplateDesign::choose_option(int slot, int index)
{
    QButtonGroup* options = logoGroups_[size_t(slot)];
    if (index < 0 || index > 3) {
        // An exclusive group keeps its choice: it lets go while it is emptied.
        options->setExclusive(false);
        for (QRadioButton* o : group(slot))
            o->setChecked(false);
        options->setExclusive(true);
        return;
    }
    group(slot)[size_t(index)]->setChecked(true);
    if (slot == 0)
        optLogo1_Click(index);
    else
        optLogo2_Click(index);
}

void TemplateDesign::set_preview(int slot, const QString& path)
{
    auto* pic = static_cast<QLabel*>(picLogo[size_t(slot)]);
    // The preview keeps to its box: a larger picture is scaled down into it,
    // its proportions kept, so that it hides nothing of the panel.
    const QSize box(ui::px(5610), ui::px(1110));
    QPixmap pm(path);
    if (pm.width() > box.width() || pm.height() > box.height())
        pm = pm.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    pic->setPixmap(pm);
    pic->resize(box);
}

void TemplateDesign::clear_preview(int slot)
{
    auto* pic = static_cast<QLabel*>(picLogo[size_t(slot)]);
    pic->clear();
    pic->resize(ui::px(5610), ui::px(1110));
}

}  // namespace documents
