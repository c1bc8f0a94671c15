// The configuration window's two expenditure pages: "Expenditure Overheads"
// (the twelve overhead cost centres) and "Expenditure Management" (the
// twelve student-related centres beside the overhead totals, the year's
// income, the funds carried forward, the totals and the balance). A click on
// a centre's line opens the item editor; every change is stored at once,
// and a save writes only the rows whose box changed since the page last
// loaded or saved them.
#pragma once

#include "config/expenditure_pages.h"
#include "costs/cost_pages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <functional>

class frmCVConfig;
class frmCVCosts;

namespace costs {

class ExpenditurePages : public QObject {
    Q_OBJECT
public:
    // Builds both pages and installs them in the window (picConfig(3) and
    // picConfig(2)).
    explicit ExpenditurePages(frmCVConfig* window);

    // The pages of the window, when it has them.
    static ExpenditurePages* of(frmCVConfig* window);

    // Tab 2 and tab 3 chosen.
    void tab_overheads_chosen();
    void tab_management_chosen();

    void load_overhead_costs();
    void load_costs();
    // Each stores what the page's boxes show; false when that could not be
    // done (told).
    bool save_overhead_costs();
    bool save_costs();
    void update_overhead_cost_totals();
    void update_cost_totals();
    void get_costs();
    void txtDetails_Click(int index);
    void lblCosts_Click(int index);
    void lblOHTotal_Click();
    void txtIncome_LostFocus(int index);
    // The window goes while an income box has the focus: it is left.
    void leave_income();
    void cmdHelp_Click(int index);

    bool busy() const { return busy_; }

    // For tests: runs on the item editor once it is set up, in place of
    // the modal showing (the steps close it as the user would).
    static void set_editor_hook(std::function<void(frmCVCosts&)> hook);

    config::ExpenditurePage* picOverheads;   // picConfig(3)
    config::ExpenditurePage* picManagement;  // picConfig(2)
    std::array<QLabel*, 24> Label8{};
    std::array<QLabel*, 36> lblCosts{};
    std::array<QLineEdit*, 24> txtDetails{};
    std::array<QLabel*, 2> lblTotCosts{};
    QLabel* lblOHTotal;
    std::array<QLabel*, 5> lblTotals{};      // 2 funding, 3 expenditure, 4 balance
    std::array<QLineEdit*, 2> txtIncome{};
    std::array<QPushButton*, 2> cmdHelp{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_overheads();
    void build_management();
    void overheads_message();
    template <class F>
    void loading(F&& body);

    frmCVConfig* window_;
    bool busy_ = false;
    int enteredIncome_ = -1;   // the income box entered and not yet left
    PageRows overheadRows_;
    PageRows studentRows_;
};

// Makes the window's expenditure pages from now on (called once at start).
void register_config_pages();

}  // namespace costs
