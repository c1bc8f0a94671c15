/*
 * Runs two pages of the prints window: one stores three boxes and draws the TEC return, the other
 * lists all costs in print or also as a CSV file. Both reach the window through the PrintsHost
 * they are given, drawing on its document and calling its optional hooks to start the report and
 * show the preview. Errors are caught by a guard around each action, and the preview follows only
 * a run that succeeded. On the returns page the boxes are stored as they lose focus, except when
 * left by mouse for the Generate button, whose click then stores them together with the reading of
 * the figures.
 */
#include "costs/print_pages.h"

#include "costs/accumulation.h"
#include "costs/costs_analysis.h"
#include "costs/tec_return.h"
#include "platform/errors/errors.h"
#include "platform/print/print.h"
#include "platform/shell/shell.h"
#include "platform/ui/focus.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "store/csv_writer.h"

#include <algorithm>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QDir>
#include <QPixmap>

namespace costs {

namespace {

const char* const kPrintsModule = "frmCVPrints";
// The settings the TEC returns page's three boxes are stored under.
const char* const kReturnKeys[3] = {"Schoolnumber", "Advisor", "Submitter"};

}  // namespace

// ================================================================ TEC returns

ReturnsPage::ReturnsPage(PrintsHost host, std::array<QLineEdit*, 3> boxes, QWidget* parent)
    : QWidget(parent), host_(std::move(host))
{
    setObjectName(QStringLiteral("picReturns"));
    lblFinancials = ui::placed(new QLabel(QStringLiteral("Corvale MOE Returns"), this), QStringLiteral("lblFinancials"),
                               210, 165, 3105, 315);
    QFont title(QStringLiteral("Tahoma"));
    title.setPointSizeF(9.75);
    title.setBold(true);
    lblFinancials->setFont(title);
    cmdGenerateFunding[1] = ui::placed(new QPushButton(QStringLiteral("Generate summary"), this),
                                       QStringLiteral("cmdGenerateFunding_1"), 210, 585, 2265, 525);
    const struct {
        const char* text;
        int left, top, width;
    } labels[4] = {{"Enter the following information to appear on the returns.", 225, 1620, 4260},
                   {"School number (Edumis) :", 210, 2100, 1875},
                   {"Investment Advisor :", 210, 2512, 1830},
                   {"Submitted by :", 195, 2895, 2025}};
    for (int i = 0; i < 4; ++i)
        Label9[size_t(i)] = ui::placed(new QLabel(QString::fromLatin1(labels[i].text), this),
                                       QStringLiteral("Label9_%1").arg(i), labels[i].left, labels[i].top,
                                       labels[i].width, 285);
    // The fonts here may be a little wider than those the page was designed
    // with: a caption before its box takes what it needs of the room up to
    // the box.
    for (int i = 1; i < 4; ++i) {
        QLabel* l = Label9[size_t(i)];
        // The room from the caption to the boxes' left edge, less a gap of 4 pixels. With 66
        // pixels of room, a caption 60 wide that needs 63 becomes 63, and one that needs 80 stops
        // at 66. The first label has no box beside it and is not adjusted.
        const int room = ui::px(2550) - l->x() - 4;
        l->resize(std::min(std::max(l->width(), l->sizeHint().width()), room), l->height());
    }
    const int boxTops[3] = {2055, 2452, 2820};
    for (int i = 0; i < 3; ++i) {
        QLineEdit* box = boxes[size_t(i)];
        if (!box)
            box = new QLineEdit;
        // A box handed in by the window becomes this page's child, so Qt deletes it with the page.
        // A null entry gets a new box above.
        box->setParent(this);
        txtReturns[size_t(i)] = ui::placed(box, QStringLiteral("txtReturns_%1").arg(i), 2550, boxTops[i], 2925, 360);
        // Qt hides a widget when its parent is changed, so a box taken over has to be shown again.
        box->show();
        ui::on_lost_focus(box, [this, i] { txtReturns_LostFocus(i); });
    }
    ui::on_lost_focus(cmdGenerateFunding[1], [this] { generate_left(); });
    Label11 = ui::placed(
        new QLabel(QStringLiteral("N.B.  If you have added new costs to students since last printing this report then "
                                  "you should visit 'Configuration / Magagement returns and click on the large button at "
                                  "the bottom of the screen to have all of the current student costs retotalled."),
                   this),
        QStringLiteral("Label11"), 225, 3615, 5310, 1095);
    QFont notice(QStringLiteral("Tahoma"));
    notice.setPointSizeF(9);
    Label11->setFont(notice);
    Label11->setWordWrap(true);
    Label11->setAlignment(Qt::AlignCenter);
    Label11->setAutoFillBackground(true);
    ui::set_back_colour(Label11, 0x008080FF);
    Picture4 = ui::placed(new QLabel(this), QStringLiteral("Picture4"), 5655, 510, 2520, 2475);
    Picture4->setPixmap(QPixmap::fromImage(programme_logo()));
    Picture4->hide();
    connect(cmdGenerateFunding[1], &QPushButton::clicked, this, [this] { cmdGenerateFunding_Click(1); });
    // The filters go on after the on_lost_focus calls above. Qt asks the filter installed last
    // first, and txtReturns_LostFocus depends on leftByKeys_ being set by then.
    cmdGenerateFunding[1]->installEventFilter(this);
    for (QLineEdit* box : txtReturns)
        box->installEventFilter(this);
}

bool ReturnsPage::eventFilter(QObject* watched, QEvent* event)
{
    // Tab and Shift+Tab go round the page's own controls as they stand, the
    // button and the three boxes: the page and the window's boxes it took
    // over reach the window by more than one move, after which the window's
    // own round of Tab leaves the page from a box for a control no user sees.
    if (event->type() == QEvent::FocusOut) {
        // Seen before the box's own leaving (this filter is the later one).
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        leftByKeys_ = why == Qt::TabFocusReason || why == Qt::BacktabFocusReason;
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Tab together with Ctrl or Alt is not taken here and goes its usual way.
    const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    // Shift+Tab can arrive either as Backtab or as Tab with Shift held, so both forms count as
    // going back.
    const bool back = key->key() == Qt::Key_Backtab ||
                      (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier) &&
                       !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)));
    if (!forward && !back)
        return QWidget::eventFilter(watched, event);
    const QWidget* round[4] = {cmdGenerateFunding[1], txtReturns[0], txtReturns[1], txtReturns[2]};
    for (int i = 0; i < 4; ++i)
        if (round[i] == watched) {
            // Going back adds 3 rather than subtracting 1, which keeps the index from turning
            // negative: from the button (0) it gives 3, the last box. Forward from that box, (3 +
            // 1) % 4 gives 0, the button again.
            QWidget* to = const_cast<QWidget*>(round[(i + (forward ? 1 : 3)) % 4]);
            // The reason matters: it comes back in the FocusOut event, where the filter reads it
            // to tell a box left by Tab from one left by mouse.
            to->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            // The key is used up, so Qt does not move the focus a second time.
            return true;
        }
    return QWidget::eventFilter(watched, event);
}

// Gathers the costs anew before the page is used, but only when the "Accumulate costs" setting is
// on. The hourglass is taken away after the guard, so it also goes when the gathering fails.
void ReturnsPage::prepare()
{
    if (!basCV::setting_is_one(basCV::get_global_default(QStringLiteral("Accumulate costs"))))
        return;
    ui::hourglass(true);
    errors::guard(kPrintsModule, "get_costs", [&] { get_costs(); });
    ui::hourglass(false);
}

void ReturnsPage::store_boxes(const std::array<bool, 3>& which)
{
    for (int i = 0; i < 3; ++i)
        if (which[size_t(i)]) {
            basCV::save_global_detail(QString::fromLatin1(kReturnKeys[i]), txtReturns[size_t(i)]->text());
            // Cleared only once the box has been saved, so a save broken off by an exception
            // leaves the box marked for the next attempt.
            leftForGenerate_[size_t(i)] = false;
        }
}

void ReturnsPage::txtReturns_LostFocus(int index)
{
    if (index < 0 || index > 2)
        return;
    // A box left for the button by a press of the mouse is stored by the
    // click that follows; one left for it by Tab, as for any other control.
    if (QApplication::focusWidget() == cmdGenerateFunding[1] && !leftByKeys_) {
        // Only marked here. If the second box is left by pressing the button, slot 1 is set; then
        // either the click stores it, or generate_left does when the button loses focus without
        // one.
        leftForGenerate_[size_t(index)] = true;
        leftUnclicked_ = true;
        return;
    }
    std::array<bool, 3> which{};
    which[size_t(index)] = true;
    errors::guard(kPrintsModule, "txtReturns_LostFocus", [&] { store_boxes(which); });
}

void ReturnsPage::generate_left()
{
    // The button left without a click (the mouse released elsewhere, or
    // Tab on): the boxes left for it are stored now.
    if (!leftUnclicked_)
        return;
    // Reset before storing, so that leaving the button again does not repeat the work.
    leftUnclicked_ = false;
    // store_boxes clears the very array it is reading here. That works because it tests each slot
    // before clearing that same slot, and never goes back to an earlier one.
    errors::guard(kPrintsModule, "txtReturns_LostFocus", [&] { store_boxes(leftForGenerate_); });
}

void ReturnsPage::cmdGenerateFunding_Click(int)
{
    // The boxes left for this click, and one still being typed in, are
    // stored first.
    leftUnclicked_ = false;
    // Works on a copy, to which a box that still has the focus can be added. With leftUnclicked_
    // already reset, generate_left will not store these boxes again when the button is left.
    std::array<bool, 3> which = leftForGenerate_;
    for (int i = 0; i < 3; ++i)
        if (txtReturns[size_t(i)]->hasFocus())
            which[size_t(i)] = true;
    if (host_.set_pdf_caption)
        host_.set_pdf_caption(QStringLiteral("Save to desktop as pdf"));
    const bool done = errors::guard(kPrintsModule, "cmdGenerateFunding_Click", [&] {
        ReturnHeader header;
        header.school = basCV::sSchoolname;
        header.schoolNo = txtReturns[0]->text();
        header.advisor = txtReturns[1]->text();
        header.submitter = txtReturns[2]->text();
        // Without the hook, or when its text is not a number, the year becomes 0.
        header.year = (host_.current_year ? host_.current_year() : QString()).toInt();
        ReturnFigures figures;
        {
            // The boxes are stored and the figures read within one job. The inner block ends that
            // job before the drawing starts, which needs only the figures already collected.
            basCV::DbJob job(QStringLiteral("Get costs"));
            store_boxes(which);
            figures = tec_return_figures(job.db());
        }
        if (host_.start_report)
            host_.start_report();
        // The document is used without a check, so the host must supply vsp1; its hooks, by
        // contrast, may each be left out.
        draw_tec_return(*host_.vsp1, header, figures, programme_logo());
    });
    if (done && host_.show_preview)
        host_.show_preview();
}

// ================================================================ full costs analysis

AnalysisPage::AnalysisPage(PrintsHost host, QWidget* parent) : QWidget(parent), host_(std::move(host))
{
    setObjectName(QStringLiteral("picCosts"));
    Frame5 = ui::placed(new QGroupBox(QStringLiteral(" List format "), this), QStringLiteral("Frame5"), 270, 240, 2985, 1140);
    // Both buttons are children of Frame5, and Qt lets only one radio button of the same parent be
    // chosen. The click handler therefore needs to ask only the first.
    optFormat[0] = ui::placed(new QRadioButton(QStringLiteral("List by Cost Centre"), Frame5), QStringLiteral("optFormat_0"),
                              240, 360, 2190, 255);
    optFormat[1] = ui::placed(new QRadioButton(QStringLiteral("List by Order Number"), Frame5),
                              QStringLiteral("optFormat_1"), 240, 690, 2115, 255);
    optFormat[0]->setChecked(true);
    cmdprintcosts[0] = ui::placed(new QPushButton(QStringLiteral("Print costs analysis"), this),
                                  QStringLiteral("cmdprintcosts_0"), 270, 1500, 2970, 405);
    cmdprintcosts[1] = ui::placed(new QPushButton(QStringLiteral("Export data to a CSV file"), this),
                                  QStringLiteral("cmdprintcosts_1"), 270, 1995, 2970, 405);
    for (int i = 0; i < 2; ++i)
        connect(cmdprintcosts[size_t(i)], &QPushButton::clicked, this, [this, i] { cmdprintcosts_Click(i); });
}

// Button 0 only composes the list, button 1 also writes it to a CSV file in the program folder;
// either way the document is composed and previewed.
void AnalysisPage::cmdprintcosts_Click(int index)
{
    const QString folder = shell::program_folder();
    bool written = false;
    ui::hourglass(true);
    const bool done = errors::guard(kPrintsModule, "cmdprintcosts_Click", [&] {
        if (host_.set_table)
            host_.set_table(kAnalysisFormat, kAnalysisHead, 2);
        if (host_.start_report)
            host_.start_report();
        // One job spans the whole run. update_costs comes before the composing, so the list is
        // drawn from the database as it stands after that update.
        basCV::DbJob job(QStringLiteral("list printing"));
        print::Document& doc = *host_.vsp1;
        doc.StartDoc();
        update_costs();
        std::unique_ptr<store::CsvWriter> csv;
        if (index == 1)
            csv = std::make_unique<store::CsvWriter>(QDir(folder).filePath(kCostDetailsFile));
        // The CSV writer is null when only printing, so one call serves both buttons and the file
        // is made from the same pass as the printed list.
        compose_costs_analysis(job.db(), optFormat[0]->isChecked(), doc, csv.get());
        doc.EndDoc();
        if (csv) {
            // Committed only after the whole list is composed. The flag is set after that, so the
            // closing message appears only for a file whose commit went through.
            csv->commit();
            written = true;
        }
    });
    ui::hourglass(false);
    if (!done) {
        // What was begun is ended, so that the preview is not left half made.
        if (host_.vsp1 && host_.vsp1->isStarted())
            host_.vsp1->EndDoc();
        return;
    }
    if (host_.show_preview)
        host_.show_preview();
    if (written)
        ui::MsgBox(QStringLiteral("The file : Cost details.csv has been save into the directory : ") +
                   QDir::toNativeSeparators(folder));
}

}  // namespace costs
