#include "config/AssessorsPage.h"

#include "config/RegisterFields.h"
#include "platform/errors/errors.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"

using namespace basCV;

namespace config {

namespace {

// Typing limits of the boxes, the widths of their columns.
constexpr std::array<int, 14> kAssessorLimits{20, 10, 30, 30, 30, 50, 50, 50, 50, 50, 50, 50, 50, 50};
// Grid columns filled from a row: the key and the fourteen boxes' columns.
constexpr int kAssessorCells = 15;

}  // namespace

AssessorsPage::AssessorsPage(QWidget* parent) : GridRegisterPage(parent)
{
    Label21 = page_heading(this, "picPopups6", QStringLiteral("Assessors"));
    vsfAssessors = page_grid(this, "vsfAssessors", 3600);
    cmdAddassessor = page_button(this, QStringLiteral("Add a new assessor"), "cmdAddassessor", 240, 1700);
    cmdDeleteassessor = page_button(this, QStringLiteral("Delete this assessor"), "cmdDeleteassessor", 2140, 1700);

    make_boxes(vsfAssessors, cmdDeleteassessor, txtAssessor, Label23, kAssessorLimits,
               {.name = "txtAssessor",
                .captionLeft = 4200,
                .captionWidth = 2000,
                .boxLeft = 6300,
                .narrow = {{1, 1500}},
                .gapAfter = {5, 9},
                .captions = {{0, "Assessor name"},
                             {1, "Assessor number"},
                             {2, "Contract"},
                             {3, "Telephone"},
                             {4, "Cell phone"},
                             {5, "Email"},
                             {6, "Postal Address"},
                             {10, "Physical Address"}}});

    connect(vsfAssessors, &ui::FlexGrid::Click, this, [this] { vsfAssessors_Click(); });
    connect(cmdAddassessor, &QPushButton::clicked, this, [this] { cmdAddassessor_Click(); });
    connect(cmdDeleteassessor, &QPushButton::clicked, this, [this] { cmdDeleteassessor_Click(); });
}

// ================================================================ the grid

void AssessorsPage::load_assessors()
{
    errors::guard("frmCVConfig", "load_assessors", [&] {
        DbJob job(QStringLiteral("Load assessors"));
        // "Number" takes 39 pixels in Tahoma 8.25: 630 twips hold it with the
        // grid's margins, 600 would cut its last letter.
        static constexpr Heading heads[] = {{"ID", 0}, {"Name", 2400}, {"Number", 630}};
        fill_grid(job.db(), QStringLiteral("Assessors"), heads, kAssessorCells);
    });
}

void AssessorsPage::clear_assessors()
{
    clear_boxes();
    cmdDeleteassessor->setEnabled(false);
    lCurrassessor = 0;
    iCurrassessorrow = 0;
}

void AssessorsPage::vsfAssessors_Click()
{
    const int r = show_chosen_row();
    if (r <= 0)
        return;
    lCurrassessor = grid_key(r);
    iCurrassessorrow = r;
}

// ================================================================ saving

void AssessorsPage::txtAssessor_LostFocus(int)
{
    const QString name = txtAssessor[0]->text();
    if (name.isEmpty()) {
        // Nothing is stored without a name; what is typed beside it is not
        // passed over in silence.
        for (const QLineEdit* box : txtAssessor)
            if (!box->text().isEmpty()) {
                ui::MsgBox(QStringLiteral("This assessor does not yet have a name"));
                return;
            }
        return;
    }
    // A number typed with anything but digits ("A-3391") is not stored as
    // the number it holds: the user is told, and the box keeps what was
    // typed to be put right. One left as the chosen row showed it stays as
    // stored.
    if (const QString number = txtAssessor[1]->text();
        box_changed(1) && !number.isEmpty() && !digits_only(number)) {
        ui::MsgBox(QStringLiteral("The assessor number must be in digits only, so the assessor has not been saved."));
        return;
    }
    errors::guard("frmCVConfig", "txtAssessor_LostFocus", [&] {
        DbJob job(QStringLiteral("Save assessor"));
        const bool isNew = lCurrassessor == 0;
        if (isNew) {
            auto same = job->openRecordset(QStringLiteral("Select * from [Assessors] where [Name] = ?"), {name});
            const bool taken = !same->eof();
            same->close();
            if (taken) {
                ui::MsgBox(QStringLiteral("You already have an assessor of this name.") + QLatin1Char('\r') +
                           QStringLiteral("Please select them in order to edit them."));
                show_box(0, QString());
                return;
            }
        }
        auto rs = open_row(job.db(), QStringLiteral("Assessors"), isNew, lCurrassessor);
        // The number typed is stored as the number it reads as.
        for (int i = 0; i < 14; ++i) {
            const QString text = txtAssessor[size_t(i)]->text();
            store_box(*rs, i, i == 1 ? decimal_text(val(text), 10) : text);
        }
        rs->update();
        boxes_stored();
        // Stored: now the grid and the page name the row.
        const std::vector<QString> cells = row_cells(*rs, kAssessorCells);
        rs->close();
        const Shown at = show_stored(cells, isNew);
        lCurrassessor = at.key;
        iCurrassessorrow = at.row;
    });
}

// ================================================================ adding and deleting

void AssessorsPage::cmdAddassessor_Click()
{
    clear_assessors();
    txtAssessor[0]->setFocus(Qt::OtherFocusReason);
    iCurrassessorrow = 0;
}

void AssessorsPage::cmdDeleteassessor_Click()
{
    const bool chosen =
        delete_chosen("cmdDeleteassessor_Click", QStringLiteral("assessor"), QStringLiteral("Assessors"),
                      [this](db::Database& d, int r) {
                          const QString name = vsfAssessors->TextMatrix(r, 1);
                          return count_rows(d, QStringLiteral("Select * from [Placement units] where [Assessor] = ?"),
                                            {name}) +
                                 count_rows(d, QStringLiteral("Select * from [Course units] where [Assessor] = ?"),
                                            {name});
                      });
    if (chosen)
        clear_assessors();
}

}  // namespace config
