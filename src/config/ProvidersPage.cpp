#include "config/ProvidersPage.h"

#include "config/RegisterFields.h"
#include "config/providers.h"
#include "platform/errors/errors.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"

using namespace basCV;

namespace config {

namespace {

// Typing limits of the boxes; 0 none. The name box takes what its column holds.
constexpr std::array<int, 15> kProviderLimits{50, 4, 1, 30, 30, 30, 50, 50, 50, 50, 50, 50, 50, 50, 50};
// Grid columns filled from a row: the key and the fifteen boxes' columns.
constexpr int kProviderCells = 16;

}  // namespace

ProvidersPage::ProvidersPage(QWidget* parent) : GridRegisterPage(parent)
{
    Label21 = page_heading(this, "picPopups3", QStringLiteral("Providers"));
    vsfProviders = page_grid(this, "vsfProviders", 4200);
    cmdAddone = page_button(this, QStringLiteral("Add a new provider"), "cmdAddone", 240, 1900);
    cmdKillit = page_button(this, QStringLiteral("Delete this provider"), "cmdKillit", 2540, 1900);

    make_boxes(vsfProviders, cmdKillit, txtProvider, Label23, kProviderLimits,
               {.name = "txtProvider",
                .captionLeft = 4800,
                .captionWidth = 2300,
                .boxLeft = 7200,
                .narrow = {{1, 900}, {2, 450}},
                .gapAfter = {6, 10},
                .captions = {{0, "Provider name"},
                             {1, "Provider number (e.g. 225)"},
                             {2, "Location code (e.g. 5)"},
                             {3, "Contract"},
                             {4, "Telephone"},
                             {5, "Cell phone"},
                             {6, "Email"},
                             {7, "Postal Address"},
                             {11, "Physical Address"}}});
    txtProvider[2]->setText(QStringLiteral("1"));

    connect(vsfProviders, &ui::FlexGrid::Click, this, [this] { vsfProviders_Click(); });
    connect(cmdAddone, &QPushButton::clicked, this, [this] { cmdAddone_Click(); });
    connect(cmdKillit, &QPushButton::clicked, this, [this] { cmdKillit_Click(); });
}

// ================================================================ the grid

void ProvidersPage::load_providers()
{
    errors::guard("frmCVConfig", "load_providers", [&] {
        DbJob job(QStringLiteral("Load providers"));
        static constexpr Heading heads[] = {{"ID", 0}, {"Provider", 2400}, {"Code", 600}, {"Loc.", 500}};
        fill_grid(job.db(), QStringLiteral("Providers"), heads, kProviderCells);
    });
}

void ProvidersPage::clear_providers()
{
    clear_boxes();
    txtProvider[2]->setText(QStringLiteral("1"));
    cmdKillit->setEnabled(false);
    lCurrprovider = 0;
}

void ProvidersPage::vsfProviders_Click()
{
    const int r = show_chosen_row();
    if (r <= 0)
        return;
    lCurrprovider = grid_key(r);
    iCurrproviderrow = r;
}

// ================================================================ saving

void ProvidersPage::txtProvider_LostFocus(int)
{
    const QString name = txtProvider[0]->text();
    const QString code = txtProvider[1]->text();
    if (name.isEmpty() && !code.isEmpty()) {
        ui::MsgBox(QStringLiteral("This provider does not yet have a name"));
        return;
    }
    if (name.isEmpty() || code.isEmpty()) {
        // Walking on to the number box is how a provider is typed; leaving
        // the boxes with a name and no number leaves it unsaved, and the
        // user is told so.
        if (!name.isEmpty() && leaving_boxes())
            ui::MsgBox(no_number_message());
        return;
    }
    // A number or location typed with anything but digits ("3O1" with a
    // letter O) is not read as the number it begins with: the provider is
    // not stored, the user is told, and the box keeps what was typed to be
    // put right. One left as the chosen row showed it stays as stored.
    if (box_changed(1) && !digits_only(code)) {
        ui::MsgBox(number_refused_message());
        return;
    }
    if (box_changed(2) && !txtProvider[2]->text().isEmpty() && !digits_only(txtProvider[2]->text())) {
        ui::MsgBox(location_refused_message());
        return;
    }
    save_provider();
}

void ProvidersPage::save_provider()
{
    // A number or location typed (digits alone) is stored as its number,
    // and the box shows that once it is stored (a number not yet typed is
    // no number: the provider waits for it); one left as the chosen row
    // showed it stays as stored.
    const auto stored_text = [this](int i) {
        const QString typed = txtProvider[size_t(i)]->text();
        return box_changed(i) && !(i == 1 && typed.isEmpty()) ? stored_number_text(typed) : typed;
    };
    errors::guard("frmCVConfig", "txtProvider_LostFocus", [&] {
        DbJob job(QStringLiteral("Save provider"));
        db::Database& d = job.db();
        const bool isNew = lCurrprovider == 0;
        const QString name = txtProvider[0]->text();
        const QString code = stored_text(1);
        std::vector<QString> cells;
        {
            // The provider row and the codes of its placement standards are
            // stored together or not at all.
            db::Transaction tx(d);
            auto rs = open_row(d, QStringLiteral("Providers"), isNew, lCurrprovider);
            const QString oldCode = isNew ? QString() : rs->field(2).text();
            for (int i = 0; i < 15; ++i) {
                const QString text = txtProvider[size_t(i)]->text();
                if (i == 1 || i == 2)
                    store_box(*rs, i, val(text));
                else
                    store_box(*rs, i, text);
            }
            // A number typed is carried to the placement standards of this
            // name that held the provider's old number; a namesake of
            // another number is another provider, and a save that leaves
            // the number as shown rewrites no standard.
            if (!isNew && box_changed(1))
                carry_provider_number(d, name, oldCode, code);
            rs->update();
            tx.commit();
            for (const int i : {1, 2})
                if (const QString shown = stored_text(i); shown != txtProvider[size_t(i)]->text())
                    ui::show_whole(txtProvider[size_t(i)], shown);
            boxes_stored();
            cells = row_cells(*rs, kProviderCells);
            rs->close();
        }
        // Stored: now the grid and the page name the row.
        const Shown at = show_stored(cells, isNew);
        lCurrprovider = at.key;
        iCurrproviderrow = at.row;
    });
}

// ================================================================ adding and deleting

void ProvidersPage::cmdAddone_Click()
{
    clear_providers();
    txtProvider[0]->setFocus(Qt::OtherFocusReason);
    iCurrproviderrow = 0;
}

void ProvidersPage::cmdKillit_Click()
{
    const bool chosen = delete_chosen(
        "cmdKillit_Click", QStringLiteral("provider"), QStringLiteral("Providers"), [this](db::Database& d, int r) {
            // Codes are compared by value: the placement standards keep the
            // code as it was typed ("0225"), the provider its number (225).
            return count_provider_uses(d, vsfProviders->TextMatrix(r, 1), vsfProviders->TextMatrix(r, 2),
                                       vsfProviders->TextMatrix(r, 3));
        });
    if (chosen)
        clear_providers();
}

}  // namespace config
