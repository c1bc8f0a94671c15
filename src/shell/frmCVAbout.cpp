/*
 * Builds fixed-size dialogs out of labels, links and one closing button, laid out in twips. The
 * about box places its controls itself; the two product panels only hand their texts and size to
 * ProductPanel, whose constructor does the layout and draws the picture. A click on a link goes
 * through the matching _Click method to weblinks::open, and the button ends the dialog with
 * accept().
 */
#include "shell/frmCVAbout.h"

#include "platform/ui/fonts.h"
#include "platform/ui/ui.h"
#include "shell/weblinks.h"

#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace about {
const QString kMaker = QStringLiteral("Tarnwick Software");
const QString kCopyright = QStringLiteral("Copyright \u00A9 Tarnwick Software. All rights reserved.");
// Shown one item to a line: postal address, telephone, e-mail.
const QString kContact = QStringLiteral("PO Box 0000, Wellington 6140, New Zealand\n"
                                        "Telephone (04) 000 0000\n"
                                        "support@tarnwick.example");
}  // namespace about

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text, const QFont& font, int left, int top, int width,
              int height)
{
    auto* l = ui::placed(new QLabel(text, parent), QString::fromLatin1(name), left, top, width, height);
    l->setFont(font);
    // Long texts wrap inside the fixed width, so the height passed in must have room for all their
    // lines.
    l->setWordWrap(true);
    l->setAutoFillBackground(false);
    return l;
}

void set_background(QWidget* w, std::uint32_t colour)
{
    // The palette's Window colour is painted behind a child widget only with this switched on.
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, ui::colour(colour));
    w->setPalette(pal);
}

void centre_on_screen(QWidget* w)
{
    // Uses the widget's current size, so it must come after setFixedSize. On a free area of 1920
    // by 1040 at 0,0 a widget of 300 by 280 moves to 959-149, 519-139, that is 810,380.
    if (QScreen* s = w->screen())
        w->move(s->availableGeometry().center() - w->rect().center());
}

// The product's picture: its name on a band of the product's colour.
QPixmap product_picture(const QSize& size, const QString& product, const QColor& colour, bool upright)
{
    QPixmap pm(size);
    pm.fill(colour);
    QPainter p(&pm);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Times New Roman"));
    f.setBold(true);
    // A quarter of the band's short side, which is the width when the text runs upwards: 225
    // pixels give 56. A side of 40 would give 10, and is raised to 12.
    f.setPixelSize(std::max(12, (upright ? size.width() : size.height()) / 4));
    p.setFont(f);
    if (upright) {
        // The origin goes to the middle first, so that the turn is about the picture's centre and
        // the name reads from bottom to top.
        p.translate(size.width() / 2.0, size.height() / 2.0);
        p.rotate(-90);
        // Width and height change places because the axes are turned, and the rectangle is centred
        // on the new origin: a picture of 225 by 395 gives one at -197,-112 that is 395 wide and
        // 225 high.
        p.drawText(QRect(-size.height() / 2, -size.width() / 2, size.height(), size.width()), Qt::AlignCenter, product);
    } else {
        p.drawText(pm.rect(), Qt::AlignCenter, product);
    }
    return pm;
}

}  // namespace

// ================================================================ about box

frmCVAbout::frmCVAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCVAbout"));
    setWindowTitle(QStringLiteral("About Corvale"));
    setFixedSize(ui::px(4680), ui::px(4305));
    set_background(this, 0xC0FFFF);
    const QFont body = ui::tahoma(8.25, true);

    Label1 = label(this, "Label1", QStringLiteral("This package was developed by "), body, 240, 120, 4200, 255);
    Label2 = label(this, "Label2", about::kMaker, body, 0, 420, 4680, 495);
    QFont banner(QStringLiteral("Times New Roman"));
    banner.setPointSizeF(18);
    banner.setBold(true);
    Label2->setFont(banner);
    Label2->setAlignment(Qt::AlignCenter);
    // label() switched the fill off; without it the band's Window colour set below would not show.
    Label2->setAutoFillBackground(true);
    QPalette bp = Label2->palette();
    bp.setColor(QPalette::Window, ui::colour(0x80));
    bp.setColor(QPalette::WindowText, ui::colour(0xFFFF));
    Label2->setPalette(bp);
    Label3 = label(this, "Label3", about::kCopyright, body, 240, 1020, 4200, 435);
    Label4 = label(this, "Label4", QStringLiteral("Contact details :"), body, 240, 1560, 4200, 255);
    Label5 = label(this, "Label5", about::kContact, body, 480, 1860, 3960, 855);
    Label6 = label(this, "Label6", QStringLiteral("Website :"), body, 240, 2820, 855, 255);
    Label7 = weblinks::link_label(this, weblinks::maker_site(), body, [this] { Label7_Click(); });
    // The link label does not come from label(), so its name, place and wrapping are set here.
    ui::placed(Label7, "Label7", 1140, 2820, 3300, 615);
    Label7->setWordWrap(true);

    Command1 = new QPushButton(QStringLiteral("OK"), this);
    ui::placed(Command1, "Command1", 3360, 3600, 1095, 375);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    centre_on_screen(this);
}

void frmCVAbout::Command1_Click() { accept(); }

// Opens the text on show, so Label7 must hold the bare address and nothing else.
void frmCVAbout::Label7_Click() { weblinks::open(Label7->text()); }

// ================================================================ product panels

ProductPanel::ProductPanel(const Texts& t, int widthTwips, int heightTwips, bool pictureOnLeft, QWidget* parent)
    : QDialog(parent), manualAddress_(t.manualAddress)
{
    setWindowTitle(t.caption);
    setFixedSize(ui::px(widthTwips), ui::px(heightTwips));
    set_background(this, 0xE0E0E0);
    const QFont text = ui::tahoma(9.75);
    const QFont link = ui::tahoma(11.25);

    Picture1 = new QLabel(this);
    int left = 240, top = 120, width = widthTwips - 480;
    // Beside the picture the texts get what is left of the width: 10575 - 3720 - 240 = 6615. Below
    // it they get the width less 480, and start at 1700, clear of the picture's lower edge at 120
    // + 1455 = 1575.
    if (pictureOnLeft) {
        ui::placed(Picture1, "Picture1", 120, 120, 3375, heightTwips - 240);
        left = 3720;
        width = widthTwips - left - 240;
    } else {
        ui::placed(Picture1, "Picture1", 120, 120, widthTwips - 240, 1455);
        top = 1700;
    }
    // Drawn at the label's own size, so the label must be placed first. A picture on the left is
    // the tall one, hence its upright name.
    Picture1->setPixmap(product_picture(Picture1->size(), t.product, QColor(0x1F, 0x5F, 0x4F), pictureOnLeft));

    Label1[0] = label(this, "Label1_0", t.paragraph, text, left, top, width, 1095);
    Label1[1] = label(this, "Label1_1",
                      QStringLiteral("You can visit the Tarnwick Software website to find out more about the package"),
                      text, left, top + 1200, width, 495);
    Label2 = weblinks::link_label(this, t.pageAddress, link, [this] { Label2_Click(); });
    ui::placed(Label2, "Label2", left, top + 1740, width, 615);
    Label1[2] = label(this, "Label1_2", t.manualLead, text, left, top + 2460, width, 300);
    Label3 = weblinks::link_label(this, t.manualLink, link, [this] { Label3_Click(); });
    ui::placed(Label3, "Label3", left, top + 2820, width, 375);

    Command1 = new QPushButton(QStringLiteral("Close"), this);
    // Keeps 240 free at the right and below: 1335 is 1095 + 240, and 615 is 375 + 240.
    ui::placed(Command1, "Command1", widthTwips - 1335, heightTwips - 615, 1095, 375);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void ProductPanel::Command1_Click() { accept(); }
void ProductPanel::Label2_Click() { weblinks::open(Label2->text()); }
// Label3 shows wording rather than an address, so the address comes from the member copied in the
// constructor.
void ProductPanel::Label3_Click() { weblinks::open(manualAddress_); }

// The strings follow the order of the fields in Texts; all are QString, so two exchanged would
// still compile.
frmCVKelp::frmCVKelp(QWidget* parent)
    : ProductPanel({QStringLiteral("Tarnwick Software's Kelp Course Management software"),
                    QStringLiteral("Our KELP Course Management package is in use in over 180 schools throughout the "
                                   "country.  It is a course-based package and links to both MUSAC and Kamar in the "
                                   "same way that Corvale does."),
                    QStringLiteral("You can download the Kelp package manual at :"),
                    QStringLiteral("Download the Kelp manual"), weblinks::kelp_page(), weblinks::kelp_manual(),
                    QStringLiteral("Kelp")},
                   7575, 5820, false, parent)
{
    setObjectName(QStringLiteral("frmCVKelp"));
    centre_on_screen(this);
}

frmCVMb::frmCVMb(QWidget* parent)
    : ProductPanel({QStringLiteral("Tarnwick Software's Marrowby (Careers Management) program"),
                    QStringLiteral("Our Marrowby careers management package is in use in over 70 schools throughout "
                                   "the country.  It is a student-based package and links to both MUSAC and Kamar in "
                                   "the same way that Corvale does."),
                    QStringLiteral("You can download the MB package manual at :"),
                    QStringLiteral("Downlaod the MB manual"), weblinks::marrowby_page(), weblinks::marrowby_manual(),
                    QStringLiteral("Marrowby")},
                   10575, 6165, true, parent)
{
    setObjectName(QStringLiteral("frmCVMb"));
}
