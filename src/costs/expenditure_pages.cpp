/*
 * Builds the overheads page and the management page of the configuration window, fills them from
 * the [Costs] rows and stores what the user changes. Choosing a tab reads the rows into the boxes
 * and notes their texts in that page's PageRows, which later decides what a save writes. A click
 * on a centre opens the editor and an edit is stored at once; an income box is stored when it
 * loses the focus. Totals are added up from the texts the labels show, so the labels must be set
 * first, and the overheads before the management page.
 */
#include "costs/expenditure_pages.h"

#include "config/frmCVConfig.h"
#include "costs/accumulation.h"
#include "costs/cost_centres.h"
#include "costs/frmCVCosthelp.h"
#include "costs/frmCVCosts.h"
#include "platform/errors/errors.h"
#include "platform/ui/focus.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"

#include <QEvent>
#include <QMouseEvent>
#include <array>
#include <optional>

namespace costs {

namespace {

const char* const kConfigModule = "frmCVConfig";

// Columns of the pages' lines, in twips.
constexpr int kLabelLeft = 120, kLabelWidth = 5200;
// The overheads page has its totals at kCol1 and its details at kCol2. The management page has
// overhead totals at kCol1, student totals at kCol2 and its details further right. The columns lie
// 1200 apart and a number is 1100 wide, which leaves a gap of 100.
constexpr int kCol1 = 5400, kCol2 = 6600, kNumWidth = 1100;
constexpr int kLinesTop = 1440, kLineStep = 360, kLineHeight = 300;

// One hook shared by all windows, empty until set_editor_hook fills it. While it is empty,
// txtDetails_Click shows the editor as a modal window.
std::function<void(frmCVCosts&)>& editor_hook()
{
    static std::function<void(frmCVCosts&)> hook;
    return hook;
}

// Passes the window's load and leave calls on to two callbacks. They capture the ExpenditurePages
// object, so that object must exist whenever the window calls them.
class Page : public config::ExpenditurePage {
public:
    Page(std::function<void()> onLoad, std::function<void()> onLeave)
        : onLoad_(std::move(onLoad)), onLeave_(std::move(onLeave))
    {
    }
    void load() override { onLoad_(); }
    void leave() override { onLeave_(); }

private:
    std::function<void()> onLoad_, onLeave_;
};

QLabel* text_label(QWidget* page, const QString& name, const QString& text, int left, int top, int width,
                   bool bold = false)
{
    auto* l = ui::placed(new QLabel(text, page), name, left, top, width, kLineHeight);
    if (bold) {
        QFont f(QStringLiteral("Tahoma"));
        f.setPointSizeF(8.25);
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

QLabel* total_label(QWidget* page, const QString& name, int left, int top)
{
    auto* l = ui::placed(new QLabel(page), name, left, top, kNumWidth, kLineHeight);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameShape(QFrame::Box);
    l->setAutoFillBackground(true);
    ui::set_back_colour(l, 0x00FFFFFF);
    return l;
}

// The notice runs from 120 to 6600 and so ends 120 twips before the Help button at 6720; a wider
// one would run under it.
QLabel* notice(QWidget* page, const QString& name, std::uint32_t colour, int top)
{
    auto* l = text_label(page, name, QStringLiteral("Please remember that all costs are G.S.T. Exclusive"), kLabelLeft,
                         top, 6480, true);
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    ui::set_back_colour(l, colour);
    return l;
}

int line_top(int i) { return kLinesTop + i * kLineStep; }

// A details box shows the beginning of its text, however long.
void show_details(QLineEdit* box, const QString& text)
{
    box->setText(text);
    // setText leaves the cursor at the end, which would scroll a long text to its last items, so
    // the cursor is moved back afterwards.
    box->setCursorPosition(0);
}

}  // namespace

ExpenditurePages::ExpenditurePages(frmCVConfig* window) : QObject(window), window_(window)
{
    // of() finds the object by this name among the window's direct children, so the two literals
    // must stay the same.
    setObjectName(QStringLiteral("expenditurePages"));
    // Nothing happens on leaving the overheads page, because its edits are stored as soon as the
    // editor closes. The management page may still have an income box with the focus, so it has
    // work to do.
    picOverheads = new Page([this] { tab_overheads_chosen(); }, [] {});
    picManagement = new Page([this] { tab_management_chosen(); }, [this] { leave_income(); });
    // The overheads must be built first: build_management ends by putting the event filter on the
    // details boxes and cost labels of both pages, and would meet unfilled pointers the other way
    // round.
    build_overheads();
    build_management();
    window->install_expenditure_page(3, picOverheads);
    window->install_expenditure_page(2, picManagement);
}

// Gives null for a null window and for a window on which no pages have been made, so callers must
// check the result.
ExpenditurePages* ExpenditurePages::of(frmCVConfig* window)
{
    return window ? window->findChild<ExpenditurePages*>(QStringLiteral("expenditurePages"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

// Replaces the hook for every window; an empty function brings the modal editor back.
void ExpenditurePages::set_editor_hook(std::function<void(frmCVCosts&)> hook) { editor_hook() = std::move(hook); }

void ExpenditurePages::build_overheads()
{
    QWidget* p = picOverheads;
    text_label(p, QStringLiteral("lblOverheadsHeading"), QStringLiteral("Expenditure Relating to Corvale Overhead Costs"),
               kLabelLeft, 120, 9000, true);
    text_label(p, QStringLiteral("lblOverheadsUse"),
               QStringLiteral("Use this screen to record details of expenditure which are not related to individual "
                              "students' placements and courses."),
               kLabelLeft, 420, 12000);
    notice(p, QStringLiteral("lblOverheadsGST"), 0x0000FFFF, 780);
    cmdHelp[1] = ui::placed(new QPushButton(QStringLiteral("Help"), p), QStringLiteral("cmdHelp_1"), 6720, 735, 1000, 390);
    text_label(p, QStringLiteral("lblOHCostHeading"), QStringLiteral("O/H Cost"), kCol1, 1140, kNumWidth)
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    text_label(p, QStringLiteral("lblOHDetailsHeading"), QStringLiteral("Details of Overhead Costs"), kCol2, 1140, 4000);
    for (int i = 0; i < kCategories; ++i) {
        const int c = kCategories + i;
        Label8[size_t(c)] = text_label(p, QStringLiteral("Label8_%1").arg(c), centre_label(c), kLabelLeft, line_top(i), kLabelWidth);
        lblCosts[size_t(c)] = total_label(p, QStringLiteral("lblCosts_%1").arg(c), kCol1, line_top(i));
        txtDetails[size_t(c)] = ui::placed(new QLineEdit(p), QStringLiteral("txtDetails_%1").arg(c), kCol2, line_top(i), 7200,
                                           kLineHeight);
    }
    text_label(p, QStringLiteral("lblOHTotalCaption"), QStringLiteral("Total Overheads Expenditure"), kLabelLeft,
               line_top(kCategories) + 60, kLabelWidth, true);
    lblTotCosts[1] = total_label(p, QStringLiteral("lblTotCosts_1"), kCol1, line_top(kCategories) + 60);
    // The controls are placed by coordinates without a layout, so the page states its own size.
    // The details boxes end at 6600 + 7200 = 13800, within the 13900 asked for.
    p->setMinimumSize(ui::px(13900), ui::px(line_top(kCategories) + 600));
    connect(cmdHelp[1], &QPushButton::clicked, this, [this] { cmdHelp_Click(1); });
}

void ExpenditurePages::build_management()
{
    QWidget* p = picManagement;
    p->setAutoFillBackground(true);
    ui::set_back_colour(p, 0x00E0FFFF);
    constexpr int kDetails = 7800;
    text_label(p, QStringLiteral("lblManagementHeading"),
               QStringLiteral("Management of Student-specific Expenditure Relating to Corvale"), kLabelLeft, 120, 9000, true);
    text_label(p, QStringLiteral("lblManagementUse"),
               QStringLiteral("Use this screen to record details of expenditure .  This information will be summarised "
                              "in the Corvale Expenditure Report Form"),
               kLabelLeft, 420, 12000);
    notice(p, QStringLiteral("lblManagementGST"), 0x00FFFF00, 780);
    cmdHelp[0] = ui::placed(new QPushButton(QStringLiteral("Help"), p), QStringLiteral("cmdHelp_0"), 6720, 735, 1000, 390);
    for (auto [name, text, left] : {std::tuple{"lblOverheadsColumn", "Overheads", kCol1},
                                    std::tuple{"lblStudentColumn", "Student Costs", kCol2}})
        text_label(p, QString::fromLatin1(name), QString::fromLatin1(text), left, 1140, kNumWidth)
            ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    text_label(p, QStringLiteral("lblStudentDetailsHeading"), QStringLiteral("Details of student-specific costs"), kDetails,
               1140, 4000);
    for (int i = 0; i < kCategories; ++i) {
        Label8[size_t(i)] = text_label(p, QStringLiteral("Label8_%1").arg(i), centre_label(i), kLabelLeft, line_top(i), kLabelWidth);
        // Labels 24 to 35 repeat the totals of overhead centres 12 to 23 on this page. They have
        // no details box of their own, and load_overhead_costs fills them along with the
        // originals.
        lblCosts[size_t(24 + i)] = total_label(p, QStringLiteral("lblCosts_%1").arg(24 + i), kCol1, line_top(i));
        lblCosts[size_t(i)] = total_label(p, QStringLiteral("lblCosts_%1").arg(i), kCol2, line_top(i));
        txtDetails[size_t(i)] = ui::placed(new QLineEdit(p), QStringLiteral("txtDetails_%1").arg(i), kDetails, line_top(i),
                                           6000, kLineHeight);
    }
    const int totalTop = line_top(kCategories) + 60;
    text_label(p, QStringLiteral("lblTotalCaption"), QStringLiteral("Total Expenditure"), kLabelLeft, totalTop, kLabelWidth, true);
    lblOHTotal = total_label(p, QStringLiteral("lblOHTotal"), kCol1, totalTop);
    lblTotCosts[0] = total_label(p, QStringLiteral("lblTotCosts_0"), kCol2, totalTop);

    const int incomeTop = totalTop + 480;
    text_label(p, QStringLiteral("lblIncomeHeading"), QStringLiteral("Income"), kLabelLeft, incomeTop, 3000, true);
    const char* const captions[2] = {"Total TEC funding received for", "Funds brought forward from"};
    const char* const hints[2] = {"<-- Enter total income here", "<-- Enter Carried Forward total here"};
    for (int i = 0; i < 2; ++i) {
        const int top = incomeTop + 360 * (i + 1);
        text_label(p, QStringLiteral("lblIncome_%1").arg(i), QString::fromLatin1(captions[i]), kLabelLeft, top, kLabelWidth);
        txtIncome[size_t(i)] = ui::placed(new QLineEdit(p), QStringLiteral("txtIncome_%1").arg(i), kCol2, top, kNumWidth,
                                          kLineHeight);
        txtIncome[size_t(i)]->setAlignment(Qt::AlignRight);
        text_label(p, QStringLiteral("lblIncomeHint_%1").arg(i), QString::fromLatin1(hints[i]), kDetails, top, 4000);
        // Remembers which income box has the focus, so that leave_income can finish the entry when
        // the page goes before the focus does.
        ui::on_got_focus(txtIncome[size_t(i)], [this, i] { enteredIncome_ = i; });
        ui::on_lost_focus(txtIncome[size_t(i)], [this, i] { txtIncome_LostFocus(i); });
    }
    const char* const totals[3] = {"Total Funding Available", "Total Expenditure", "Balance"};
    for (int i = 2; i <= 4; ++i) {
        const int top = incomeTop + 360 * (i + 1);
        text_label(p, QStringLiteral("lblTotalsCaption_%1").arg(i), QString::fromLatin1(totals[i - 2]), kLabelLeft, top,
                   kLabelWidth);
        lblTotals[size_t(i)] = total_label(p, QStringLiteral("lblTotals_%1").arg(i), kCol2, top);
    }
    p->setMinimumSize(ui::px(13900), ui::px(incomeTop + 360 * 6));
    connect(cmdHelp[0], &QPushButton::clicked, this, [this] { cmdHelp_Click(0); });

    // The details boxes show a centre's items; a click opens the editor.
    for (QLineEdit* box : txtDetails) {
        box->setReadOnly(true);
        box->setCursor(Qt::PointingHandCursor);
        box->installEventFilter(this);
    }
    for (QLabel* l : lblCosts) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
    lblOHTotal->installEventFilter(this);
}

// Finds the centre by comparing the watched object with the stored pointers; the position in the
// array is the centre's number. A handled left release returns true and goes no further, while
// other events take their normal way to the control.
bool ExpenditurePages::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (int i = 0; i < int(txtDetails.size()); ++i)
            if (watched == txtDetails[size_t(i)]) {
                txtDetails_Click(i);
                return true;
            }
        for (int i = 0; i < int(lblCosts.size()); ++i)
            if (watched == lblCosts[size_t(i)]) {
                lblCosts_Click(i);
                return true;
            }
        if (watched == lblOHTotal) {
            lblOHTotal_Click();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

template <class F>
void ExpenditurePages::loading(F&& body)
{
    // Tells txtIncome_LostFocus that the texts are being set by a load and not by the user. The
    // destructor clears the flag even when body throws, as a failed read in load_costs can. Calls
    // must not be nested: the inner one would clear the flag while the outer is still filling
    // boxes.
    window_->bLoadingconfig = -1;
    struct Clear {
        frmCVConfig* w;
        ~Clear() { w->bLoadingconfig = 0; }
    } clear{window_};
    body();
}

// ================================================================ tabs

void ExpenditurePages::tab_overheads_chosen() { load_overhead_costs(); }

void ExpenditurePages::tab_management_chosen()
{
    // One use of the year database for the whole page: when it cannot be
    // had, that is told once and the page is left as it was.
    std::optional<basCV::DbJob> job;
    if (!errors::guard(kConfigModule, "tab_management_chosen", [&] { job.emplace(QStringLiteral("expenditure")); }))
        return;
    // The overheads go first because load_costs ends by adding up the page, and that sum takes the
    // overheads from lblOHTotal.
    load_overhead_costs();
    load_costs();
    // Accumulating must follow load_costs, since get_costs saves the whole page. Income boxes not
    // yet loaded would be unknown to studentRows_ and count as changed, and empty ones would
    // delete their rows.
    if (basCV::setting_is_one(basCV::get_global_default(QStringLiteral("Accumulate costs"))))
        get_costs();
}

// ================================================================ loading

void ExpenditurePages::load_overhead_costs()
{
    // Read first: the page changes only once every centre has been read.
    std::array<QString, kCategories> texts;
    const bool read = errors::guard(kConfigModule, "load_overhead_costs", [&] {
        basCV::DbJob job(QStringLiteral("expenditure"));
        for (int i = 0; i < kCategories; ++i) {
            auto rs = job->openRecordset(QStringLiteral("Select [Details] from [Costs] where [Type] = '") +
                                         centre_type(kCategories + i) + QLatin1Char('\''));
            // A centre without a row (deleted by another copy, or
            // emptied) is an empty line with a total of nought.
            texts[size_t(i)] = rs->eof() ? QString() : rs->field(0).text();
        }
    });
    // After a failed read the boxes, the totals and the remembered texts all stay as they were, so
    // they still agree with one another.
    if (!read)
        return;
    loading([&] {
        for (int i = 0; i < kCategories; ++i) {
            const int c = kCategories + i;
            const QString& text = texts[size_t(i)];
            show_details(txtDetails[size_t(c)], text);
            const QString total = centre_total_text(text);
            lblCosts[size_t(c)]->setText(total);
            lblCosts[size_t(24 + i)]->setText(total);
            overheadRows_.loaded(centre_type(c), text);
        }
    });
    update_overhead_cost_totals();
}

// Fills the page row by row as it reads. A row's box and its remembered text are set together
// after its read, so a failure halfway does not make the rows already filled look edited. The
// totals are added up afterwards in either case.
void ExpenditurePages::load_costs()
{
    errors::guard(kConfigModule, "load_costs", [&] {
        loading([&] {
            basCV::DbJob job(QStringLiteral("expenditure"));
            for (int i = 0; i < kCategories; ++i) {
                auto rs = job->openRecordset(QStringLiteral("Select [Details] from [Costs] where [Type] = '") +
                                             centre_type(i) + QLatin1Char('\''));
                const QString text = rs->eof() ? QString() : rs->field(0).text();
                show_details(txtDetails[size_t(i)], text);
                lblCosts[size_t(i)]->setText(centre_total_text(text));
                studentRows_.loaded(centre_type(i), text);
            }
            const QString types[2] = {QStringLiteral("Income"), QStringLiteral("Carried forward")};
            for (int i = 0; i < 2; ++i) {
                auto rs = job->openRecordset(QStringLiteral("Select [Details] from [Costs] where [Type] = '") + types[i] +
                                             QLatin1Char('\''));
                const bool exists = !rs->eof();
                txtIncome[size_t(i)]->setText(income_loaded_text(exists ? rs->field(0).text() : QString(), exists));
                // Remembers the text as the box shows it, not as stored, so that formatting alone
                // is no change. With no Income row the box shows "0.00" and "0.00" is remembered,
                // so saving an untouched page creates no row.
                studentRows_.loaded(types[i], txtIncome[size_t(i)]->text());
            }
        });
    });
    update_cost_totals();
}

// ================================================================ saving

bool ExpenditurePages::save_overhead_costs()
{
    const bool stored = errors::guard(kConfigModule, "save_overhead_costs", [&] {
        // Hands over all twelve overhead boxes; PageRows picks out the changed ones. The result is
        // false when the save failed, which txtDetails_Click uses to put the old text back.
        PageRows::Boxes boxes;
        for (int i = 0; i < kCategories; ++i)
            boxes.push_back({centre_type(kCategories + i), txtDetails[size_t(kCategories + i)]->text()});
        basCV::DbJob job(QStringLiteral("expenditure"));
        overheadRows_.save(job.db(), boxes);
    });
    update_overhead_cost_totals();
    return stored;
}

// Stores the student centres and both income amounts in one transaction, so they succeed or fail
// together. The type names must match those load_costs noted, or the rows would count as changed
// at each save.
bool ExpenditurePages::save_costs()
{
    const bool stored = errors::guard(kConfigModule, "save_costs", [&] {
        PageRows::Boxes boxes;
        for (int i = 0; i < kCategories; ++i)
            boxes.push_back({centre_type(i), txtDetails[size_t(i)]->text()});
        boxes.push_back({QStringLiteral("Income"), txtIncome[0]->text()});
        boxes.push_back({QStringLiteral("Carried forward"), txtIncome[1]->text()});
        basCV::DbJob job(QStringLiteral("expenditure"));
        studentRows_.save(job.db(), boxes);
    });
    update_cost_totals();
    return stored;
}

// ================================================================ totals

void ExpenditurePages::update_overhead_cost_totals()
{
    // The list is indexed by centre number. The student places stay blank, as only the overhead
    // sum is wanted here.
    QStringList shown;
    for (int c = 0; c < kCentres; ++c)
        shown << (c < kCategories ? QString() : lblCosts[size_t(c)]->text());
    const QString total = basCV::format_amount(page_totals(shown, {}, {}).overheads);
    lblTotCosts[1]->setText(total);
    // This copy on the management page is also an input: update_cost_totals reads it back.
    lblOHTotal->setText(total);
}

void ExpenditurePages::update_cost_totals()
{
    // Places 13 to 23 stay blank and place 12 carries the whole overhead column. Overheads of
    // 100.00 and 50.00 thus arrive as a single "150.00", so lblOHTotal must be up to date before
    // this runs.
    QStringList shown;
    for (int c = 0; c < kCentres; ++c)
        shown << (c < kCategories ? lblCosts[size_t(c)]->text() : QString());
    // The overheads as the page's own column total shows them.
    shown[kCategories] = lblOHTotal->text();
    const PageTotals t = page_totals(shown, txtIncome[0]->text(), txtIncome[1]->text());
    lblTotCosts[0]->setText(basCV::format_amount(t.student));
    lblTotals[2]->setText(basCV::format_amount(t.funding));
    lblTotals[3]->setText(basCV::format_amount(t.expenditure));
    lblTotals[4]->setText(basCV::format_amount(t.balance));
}

// ================================================================ accumulation

void ExpenditurePages::get_costs()
{
    // update_costs leaves the new student texts in sCostdetails. If it fails, the page keeps what
    // load_costs showed.
    const bool done = errors::guard(kConfigModule, "get_costs", [&] { update_costs(); });
    if (!done)
        return;
    for (int i = 0; i < kCategories; ++i) {
        show_details(txtDetails[size_t(i)], sCostdetails[size_t(i)]);
        // update_costs has stored these already.
        studentRows_.loaded(centre_type(i), sCostdetails[size_t(i)]);
    }
    save_costs();
    // The loop above set only the details texts. Reading the rows again also brings the centre
    // totals into line with them, the overheads first because load_costs adds them in.
    load_overhead_costs();
    load_costs();
}

// ================================================================ clicks

void ExpenditurePages::txtDetails_Click(int index)
{
    // busy_ stops a second editor from opening while one is up. Numbers from kCentres on have no
    // details box.
    if (busy_ || index < 0 || index >= kCentres)
        return;
    QLineEdit* box = txtDetails[size_t(index)];
    // The text and total as they were serve twice: to tell whether anything was edited, and to
    // restore the centre when the save fails.
    const QString before = box->text();
    const QString total = lblCosts[size_t(index)]->text();
    errors::guard(kConfigModule, "txtDetails_Click", [&] {
        frmCVCosts editor(window_);
        // An editor that could not load (the year file out of reach, told
        // once) does not come up.
        if (!editor.loaded())
            return;
        editor.which = std::int16_t(index);
        // The students' costs are rebuilt from their records: shown, not typed.
        if (index < kCategories)
            editor.set_view_only();
        editor.lblCentre->setText(Label8[size_t(index)]->text());
        editor.sDetails = box->text();
        // The editor is given the box and the total label themselves, so the outcome is read from
        // the box once the editor has gone.
        editor.targetDetails = box;
        editor.targetTotal = lblCosts[size_t(index)];
        busy_ = true;
        // Frees busy_ even when the editor throws; left set, it would make every later click on a
        // centre do nothing.
        struct Free {
            bool& b;
            ~Free() { b = false; }
        } free{busy_};
        // With a hook set no modal loop runs: the editor is activated by hand and passed to the
        // hook, and the steps after it are the same as for a user's edit.
        if (editor_hook()) {
            editor.Form_Activate();
            editor_hook()(editor);
        } else {
            editor.show_modal();
        }
    });
    // Only an edit is stored: Cancel, or Proceed with the items as they
    // were, writes nothing.
    if (box->text() == before)
        return;
    if (index < kCategories ? save_costs() : save_overhead_costs())
        return;
    // Not stored (told once): the centre shows again the items and the
    // total it showed, those the year file holds.
    show_details(box, before);
    // The failed save has already added up the column with the edited total. The old figure
    // therefore goes back first and the column is added up again. PageRows still remembers the old
    // text, so the restored box counts as unchanged.
    lblCosts[size_t(index)]->setText(total);
    if (index < kCategories)
        update_cost_totals();
    else
        update_overhead_cost_totals();
}

// Labels 24 to 35 only repeat the other page's figures, so they explain themselves instead of
// opening an editor. Any other label acts as its details box does: label 15 opens centre 15.
void ExpenditurePages::lblCosts_Click(int index)
{
    if (busy_)
        return;
    if (index >= 24 && index < 36)
        overheads_message();
    else
        txtDetails_Click(index);
}

void ExpenditurePages::lblOHTotal_Click() { overheads_message(); }

void ExpenditurePages::overheads_message()
{
    ui::MsgBox(QStringLiteral("Overhead costs are recorded via the previous tab above.") + QLatin1Char('\r') +
               QStringLiteral("This column reports the totals from that screen."));
}

void ExpenditurePages::txtIncome_LostFocus(int index)
{
    // Cleared before anything else, so that a later leave_income does not take the same box as
    // still being entered.
    if (enteredIncome_ == index)
        enteredIncome_ = -1;
    if (window_->bLoadingconfig)
        return;
    QLineEdit* box = txtIncome[size_t(index)];
    // A text that is no amount ("12abc") is not stored: the totals would
    // count the number it begins with while the box and the return showed
    // the text. The box shows what is stored again, and the user is asked
    // for the amount. A stored text shown and left as it was stays.
    const QString type = index == 0 ? QStringLiteral("Income") : QStringLiteral("Carried forward");
    // With "1500.00" remembered, typing "12abc" brings the message, puts "1500.00" back and saves
    // nothing. The second test lets an unreadable text that came from the year file pass without a
    // message as long as it is untouched.
    if (!income_readable(box->text()) && box->text() != studentRows_.known(type)) {
        ui::MsgBox(kIncomeNotAnAmount);
        box->setText(studentRows_.known(type));
        return;
    }
    // Put into its shown form before the save compares it: "1,500" becomes "1500.00", and if that
    // is what was remembered, no row is written.
    box->setText(income_box_text(box->text()));
    save_costs();
}

// Does nothing when no income box is being entered. If the focus is lost afterwards as well, the
// handler runs again, but after a successful save it finds the text unchanged and writes nothing.
void ExpenditurePages::leave_income()
{
    // The box keeps the focus while the window goes (another window, the
    // program's end): it is taken as left.
    if (enteredIncome_ >= 0)
        txtIncome_LostFocus(enteredIncome_);
}

// The button's number is ignored; both pages open the same help window.
void ExpenditurePages::cmdHelp_Click(int)
{
    frmCVCosthelp help(window_);
    help.exec();
}

void register_config_pages()
{
    // The object made here is not leaked: the window is its QObject parent and deletes it.
    config::register_expenditure_pages([](frmCVConfig* window) { new ExpenditurePages(window); });
}

}  // namespace costs
