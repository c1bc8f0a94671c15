// The provider panels of the students window: the picker from which a
// standard's provider is chosen, and the maintenance panel where providers
// are added, changed (the change carried to the standards, the grid on show
// and the courses) and deleted, through the editor the course window shares.
#include "students/frmCVStudents.h"

#include "config/RegisterFields.h"
#include "config/providers.h"
#include "courses/provider_editor.h"
#include "students/frmCVStudents_parts.h"

#include <QApplication>
#include <QFrame>

using namespace basCV;
using namespace students_window;

namespace {

QFrame* panel(QWidget* parent, const char* name, std::uint32_t colour, int width, int height)
{
    auto* p = new QFrame(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setFrameStyle(QFrame::Box);
    p->resize(width, height);
    ui::set_back_colour(p, colour);
    // The boxes, grids and buttons keep their own colours.
    QPalette pal = p->palette();
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button})
        pal.setColor(role, QApplication::palette().color(role));
    p->setPalette(pal);
    p->hide();
    return p;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, int left, int top, int width)
{
    return ui::placed_px(new QPushButton(QString::fromLatin1(caption), parent), QString::fromLatin1(name), left, top, width, 25);
}

}  // namespace

void frmCVStudents::build_provider_panels()
{
    // The picker.
    QFrame* p = panel(this, "picProvs", 0xFFFFC0, 300, 380);
    picProvs = p;
    auto* heading = ui::placed_px(new QLabel(QStringLiteral("Provider details"), p), QStringLiteral("Label7_2"), 10, 8, 280, 20);
    heading->setFont(heading_font());
    ui::placed_px(new QLabel(QStringLiteral("Select from......"), p), QStringLiteral("Label8_0"), 10, 32, 280, 17);
    vsfProvs = ui::placed_px(new ui::FlexGrid(p), QStringLiteral("vsfProvs"), 10, 52, 280, 250);
    vsfProvs->setPalette(QApplication::palette());
    Command1 = button(p, "Command1", "Add to or edit the list of providers", 10, 310, 280);
    Command3 = button(p, "Command3", "Close", 190, 345, 100);

    // The maintenance panel.
    QFrame* m = panel(this, "picProvider", 0xC0FFC0, 640, 500);
    picProvider = m;
    auto* heading2 = ui::placed_px(new QLabel(QStringLiteral("Provider details"), m), QStringLiteral("Label7_3"), 8, 6, 250, 20);
    heading2->setFont(heading_font());
    ui::placed_px(new QLabel(QStringLiteral("Providers specified"), m), QStringLiteral("Label8_1"), 8, 30, 200, 17);
    vsfProviders = ui::placed_px(new ui::FlexGrid(m), QStringLiteral("vsfProviders"), 8, 50, 262, 390);
    vsfProviders->setPalette(QApplication::palette());
    const auto& boxes = courses::provider_boxes();
    const int widths[15] = {160, 60, 30, 160, 160, 160, 160, 160, 160, 160, 160, 160, 160, 160, 160};
    int top = 30;
    for (int i = 0; i < 15; ++i) {
        txtProvider[size_t(i)] = ui::placed_px(new QLineEdit(m), element("txtProvider", i), 460, top, widths[i], 21);
        if (*boxes[size_t(i)].caption)
            ui::placed_px(new QLabel(QString::fromLatin1(boxes[size_t(i)].caption), m), element("Label13", i), 280, top + 2,
                  176, 17);
        top += (i == 2 || i == 6 || i == 10) ? 32 : 24;
    }
    courses::prepare_provider_boxes(txtProvider);
    cmdKillit = button(m, "cmdKillit", "Delete this provider", 8, 460, 140);
    cmdAddone = button(m, "cmdAddone", "Add a new provider", 156, 460, 140);
    cmdProvider = button(m, "cmdProvider", "Save changes", 304, 460, 140);
    cmdNope = button(m, "cmdNope", "Close", 532, 460, 100);

    connect(vsfProvs, &ui::FlexGrid::MouseDown, this, [this](int b, int s, float x, float y) {
        run("vsfProvs_MouseDown", [&] { vsfProvs_MouseDown(b, s, x, y); });
    });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { picProvs->hide(); });
    connect(vsfProviders, &ui::FlexGrid::Click, this, [this] { provider_editor().show_current_row(); });
    connect(cmdAddone, &QPushButton::clicked, this, [this] { cmdAddone_Click(); });
    connect(cmdProvider, &QPushButton::clicked, this, [this] { cmdProvider_Click(); });
    connect(cmdKillit, &QPushButton::clicked, this, [this] {
        if (provider_editor().remove())
            load_providers();
    });
    connect(cmdNope, &QPushButton::clicked, this, [this] {
        if (provider_editor().may_close(closeRefused_))
            picProvider->hide();
    });
}

courses::ProviderEditor frmCVStudents::provider_editor()
{
    return {vsfProviders, txtProvider, cmdKillit, &iCurrprovider, kModule};
}

bool frmCVStudents::load_providers()
{
    // Providers that could not be read (told) leave the lists and the boxes
    // of the provider shown as they were.
    if (!run("load_providers", [&] {
            courses::fill_provider_list(vsfProviders, 16);
            courses::fill_provider_list(vsfProvs, 4);
        }))
        return false;
    clear_providers();
    return true;
}

void frmCVStudents::clear_providers() { provider_editor().clear(); }

void frmCVStudents::vsfProvs_MouseDown(int, int, float, float)
{
    ui::FlexGrid* p = vsfProvs;
    const int r = p->MouseRow();
    if (r > 0 && r < p->Rows() && !p->TextMatrix(r, 1).isEmpty()) {
        if (val(p->TextMatrix(r, 3)) == 0) {
            ui::MsgBox(QStringLiteral("This provider does not yet have a location specified.") + QLatin1Char('\r') +
                       QStringLiteral("Please click on the 'Add or edit' button below to specify a location"));
            return;
        }
        ui::FlexGrid* g = vsfStudentunits;
        for (int i = std::max(1, int(lProviderrow)); i < g->Rows(); ++i) {
            if (g->TextMatrix(i, 1).isEmpty())
                continue;
            if (i == lProviderrow || g->TextMatrix(i, 6).isEmpty()) {
                g->setTextMatrix(i, 6, p->TextMatrix(r, 1));
                g->setTextMatrix(i, 7, p->TextMatrix(r, 2));
            }
        }
        save_placement_units();
    }
    picProvs->hide();
    bStudentchanged = -1;
    if (bAddtoothers)
        add_to_others(lProviderrow);
}

void frmCVStudents::Command1_Click()
{
    picProvider->move((width() - picProvider->width()) / 2, (height() - picProvider->height()) / 2);
    picProvider->show();
    picProvider->raise();
}

void frmCVStudents::cmdAddone_Click()
{
    clear_providers();
    txtProvider[0]->setFocus(Qt::OtherFocusReason);
}

void frmCVStudents::cmdProvider_Click()
{
    const QString name = txtProvider[0]->text();
    const QString code = txtProvider[1]->text();
    const auto saved = provider_editor().save([&](const config::StoredProvider& before, bool carried) {
        if (!carried)
            return;
        // The grid on show follows the rows behind it, which the carry
        // rewrote: those of the old name, compared as the file compares it
        // (letter case aside), and the old number. A namesake of another
        // number keeps its provider, on the screen as in the file, so that
        // the next store of the grid does not give it the new one.
        ui::FlexGrid* g = vsfStudentunits;
        for (int r = 1; r < g->Rows(); ++r)
            if (config::same_provider_name(g->TextMatrix(r, 6), before.name) &&
                config::same_code(g->TextMatrix(r, 7), before.code)) {
                g->setTextMatrix(r, 6, name);
                g->setTextMatrix(r, 7, code);
            }
    });
    if (saved != courses::ProviderEditor::Saved::Nothing)
        load_providers();
}
