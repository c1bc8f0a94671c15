// The providers page: the register of course and standard providers in
// [Providers] — a grid of every provider, fifteen boxes for the one chosen,
// and buttons to begin a new provider and to delete the chosen one. The
// provider is stored each time one of its boxes loses the focus; a number or
// location typed with anything but digits is told and not stored.
#pragma once

#include "config/GridRegisterPage.h"
#include "platform/ui/grid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <cstdint>

namespace config {

class ProvidersPage : public GridRegisterPage {
    Q_OBJECT
public:
    explicit ProvidersPage(QWidget* parent = nullptr);

    void load() override { load_providers(); }

    void load_providers();
    void clear_providers();
    void vsfProviders_Click();
    void txtProvider_LostFocus(int Index);
    void cmdAddone_Click();
    void cmdKillit_Click();

    // Key of the provider in the boxes; 0 for none, so that the next save
    // adds a row.
    std::int64_t lCurrprovider = 0;
    // The grid row that shows that provider.
    int iCurrproviderrow = 0;

    QLabel* Label21;
    ui::FlexGrid* vsfProviders;
    // Box i edits column i + 1.
    std::array<QLineEdit*, 15> txtProvider{};
    std::array<QLabel*, 9> Label23{};
    QPushButton* cmdAddone;
    QPushButton* cmdKillit;

protected:
    void box_lost_focus(int index) override { txtProvider_LostFocus(index); }

private:
    void save_provider();
};

}  // namespace config
