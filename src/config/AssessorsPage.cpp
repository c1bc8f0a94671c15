#include "config/AssessorsPage.h"

#include "config/RegisterFields.h"
#include "platform/errors/errors.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"

#include <QApplication>
#include <QFont>

using namespace basCV;

namespace config {

namespace {

// Typing limits of the boxes, the widths of their columns.
constexpr std::array<int, 14> kLimits{20, 10, 30, 30, 30, 50, 50, 50, 50, 50, 50, 50, 50, 50};

int count_rows(db::Database& d, const QString& sql, const QString& name)
{
    auto rs = d.openRecordset(sql, {name});
    if (rs->eof())
        return 0;
    rs->moveLast();
    const int n = rs->recordCount();
    rs->close();
    return n;
}

}  // namespace

AssessorsPage::AssessorsPage(QWidget* parent) : RegisterPage(parent)
{
    setObjectName(QStringLiteral("picPopups6"));
    resize(ui::px(11880), ui::px(7155));

    Label21 = new QLabel(QStringLiteral("Assessors"), this);
    Label21->setObjectName(QStringLiteral("Label21"));
    Label21->setGeometry(ui::px(240), ui::px(195), ui::px(2715), ui::px(315));
    QFont heading(QStringLiteral("Tahoma"));
    heading.setPointSizeF(9.75);
    heading.setBold(true);
    Label21->setFont(heading);

    vsfAssessors = new ui::FlexGrid(this);
    vsfAssessors->setObjectName(QStringLiteral("vsfAssessors"));
    vsfAssessors->setGeometry(ui::px(240), ui::px(600), ui::px(3600), ui::px(5655));

    cmdAddassessor = new QPushButton(QStringLiteral("Add a new assessor"), this);
    cmdAddassessor->setObjectName(QStringLiteral("cmdAddassessor"));
    cmdAddassessor->setGeometry(ui::px(240), ui::px(6360), ui::px(1700), ui::px(495));
    cmdAddassessor->setAutoDefault(false);
    cmdDeleteassessor = new QPushButton(QStringLiteral("Delete this assessor"), this);
    cmdDeleteassessor->setObjectName(QStringLiteral("cmdDeleteassessor"));
    cmdDeleteassessor->setGeometry(ui::px(2140), ui::px(6360), ui::px(1700), ui::px(495));
    cmdDeleteassessor->setAutoDefault(false);

    const int capLeft = 4200, boxLeft = 6300, boxWidth = 3600;
    const char* captions[] = {"Assessor name", "Assessor number", "Contract", "Telephone",
                              "Cell phone",    "Email",           "Postal Address", "Physical Address"};
    const int captionBox[] = {0, 1, 2, 3, 4, 5, 6, 10};
    int top = 600;
    for (int i = 0; i < 14; ++i) {
        auto* t = new QLineEdit(this);
        t->setObjectName(QStringLiteral("txtAssessor%1").arg(i));
        t->setGeometry(ui::px(boxLeft), ui::px(top), ui::px(i == 1 ? 1500 : boxWidth), ui::px(315));
        config::show_in_box(t, QString(), kLimits[size_t(i)]);
        txtAssessor[size_t(i)] = t;
        for (int c = 0; c < 8; ++c) {
            if (captionBox[c] != i)
                continue;
            auto* l = new QLabel(QString::fromLatin1(captions[c]), this);
            l->setGeometry(ui::px(capLeft), ui::px(top + 45), ui::px(2000), ui::px(300));
            Label23[size_t(c)] = l;
        }
        top += (i == 5 || i == 9) ? 480 : 360;
    }

    for (int i = 0; i < 14; ++i) {
        on_lost_focus(txtAssessor[size_t(i)], [this, i] {
            if (!leaving_)
                txtAssessor_LostFocus(i);
        });
        walk_keys(txtAssessor[size_t(i)], i > 0 ? txtAssessor[size_t(i - 1)] : nullptr,
                  i < 13 ? txtAssessor[size_t(i + 1)] : nullptr);
    }
    connect(vsfAssessors, &ui::FlexGrid::Click, this, [this] { vsfAssessors_Click(); });
    connect(cmdAddassessor, &QPushButton::clicked, this, [this] { cmdAddassessor_Click(); });
    connect(cmdDeleteassessor, &QPushButton::clicked, this, [this] { cmdDeleteassessor_Click(); });
}

AssessorsPage::~AssessorsPage() { stop_field_handlers(this); }

// ================================================================ the grid

void AssessorsPage::load_assessors()
{
    errors::guard("frmCVConfig", "load_assessors", [&] {
        DbJob job(QStringLiteral("Load assessors"));
        ui::FlexGrid* g = vsfAssessors;
        g->Clear();
        g->setCols(16);
        g->setRows(1);
        const char* heads[] = {"ID", "Name", "Number"};
        const int widths[] = {0, 2400, 600};
        for (int c = 0; c < 16; ++c) {
            g->setTextMatrix(0, c, c < 3 ? QString::fromLatin1(heads[c]) : QString());
            g->setColWidth(c, c < 3 ? widths[c] : 0);
        }
        auto rs = job->openRecordset(QStringLiteral("Select * from [Assessors]"));
        const int cols = std::min(rs->fieldCount(), 15);
        while (!rs->eof()) {
            const int r = g->AddItem();
            for (int c = 0; c < cols; ++c)
                g->setTextMatrix(r, c, rs->field(c).text());
            rs->moveNext();
        }
        rs->close();
        g->setCol(1);
        g->Sort(ui::FlexGrid::flexSortGenericAscending);
        g->setCol(-1);
    });
}

int AssessorsPage::grid_row_of(std::int32_t key) const
{
    for (int r = vsfAssessors->FixedRows(); r < vsfAssessors->Rows(); ++r)
        if (std::int32_t(val(vsfAssessors->TextMatrix(r, 0))) == key)
            return r;
    return -1;
}

void AssessorsPage::show_box(int index, const QString& text)
{
    config::show_in_box(txtAssessor[size_t(index)], text, kLimits[size_t(index)]);
}

void AssessorsPage::clear_assessors()
{
    for (int i = 0; i < 14; ++i)
        show_box(i, QString());
    cmdDeleteassessor->setEnabled(false);
    lCurrassessor = 0;
    iCurrassessorrow = 0;
}

void AssessorsPage::vsfAssessors_Click()
{
    cmdDeleteassessor->setEnabled(false);
    const int r = vsfAssessors->Row();
    if (r <= 0)
        return;
    for (int i = 0; i < 14; ++i)
        show_box(i, vsfAssessors->TextMatrix(r, i + 1));
    cmdDeleteassessor->setEnabled(true);
    lCurrassessor = std::int32_t(val(vsfAssessors->TextMatrix(r, 0)));
    iCurrassessorrow = r;
}

// ================================================================ saving

void AssessorsPage::txtAssessor_LostFocus(int)
{
    const QString name = txtAssessor[0]->text();
    if (name.isEmpty())
        return;
    errors::guard("frmCVConfig", "txtAssessor_LostFocus", [&] {
        DbJob job(QStringLiteral("Save assessor"));
        const bool isNew = lCurrassessor == 0;
        std::unique_ptr<db::Recordset> rs;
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
            rs = job->openRecordset(QStringLiteral("Select * from [Assessors] where 1 = 2"));
            rs->addNew();
        } else {
            rs = job->openRecordset(QStringLiteral("Select * from [Assessors] where [ID] = ?"), {lCurrassessor});
            rs->edit();
        }
        for (int i = 0; i < 14; ++i) {
            const QString text = txtAssessor[size_t(i)]->text();
            rs->set(i + 1, i == 1 ? decimal_text(val(text)) : text);
        }
        rs->update();
        // Stored: now the grid and the page name the row.
        std::vector<QString> cells;
        for (int c = 0; c < std::min(rs->fieldCount(), 15); ++c)
            cells.push_back(rs->field(c).text());
        cells.resize(15);
        rs->close();
        const std::int32_t key = std::int32_t(val(cells[0]));
        ui::FlexGrid* g = vsfAssessors;
        int r = isNew ? -1 : grid_row_of(key);
        if (r < 0)
            r = g->AddItem();
        for (int c = 0; c < 15; ++c)
            g->setTextMatrix(r, c, cells[size_t(c)]);
        lCurrassessor = key;
        iCurrassessorrow = r;
    });
}

void AssessorsPage::leave()
{
    QWidget* f = QApplication::focusWidget();
    if (!f || !has_focus_within(this))
        return;
    for (int i = 0; i < 14; ++i) {
        if (f != txtAssessor[size_t(i)])
            continue;
        txtAssessor_LostFocus(i);
        leaving_ = true;
        f->clearFocus();
        leaving_ = false;
    }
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
    const int r = vsfAssessors->Row();
    if (r <= 0) {
        ui::MsgBox(QStringLiteral("No assessor selected"));
        return;
    }
    const QString id = vsfAssessors->TextMatrix(r, 0);
    const QString name = vsfAssessors->TextMatrix(r, 1);
    if (val(id) > 0 && !name.isEmpty()) {
        errors::guard("frmCVConfig", "cmdDeleteassessor_Click", [&] {
            DbJob job(QStringLiteral("Kill assessor"));
            const int uses =
                count_rows(job.db(), QStringLiteral("Select * from [Placement units] where [Assessor] = ?"), name) +
                count_rows(job.db(), QStringLiteral("Select * from [Course units] where [Assessor] = ?"), name);
            int answer;
            if (uses > 0)
                answer = ui::MsgBox(QStringLiteral("Are you SURE that you wish to delete this assessor?") +
                                        QLatin1Char('\r') + QStringLiteral("There are ") + QString::number(uses) +
                                        QStringLiteral(" standards or other assessments which have this assessor"),
                                    ui::vbYesNo + ui::vbCritical);
            else
                answer = ui::MsgBox(QStringLiteral("Delete ") + name + QStringLiteral("?"), ui::vbYesNo);
            if (answer != ui::vbYes)
                return;
            job->execute(QStringLiteral("Delete from [Assessors] where [ID] = ?"), {std::int32_t(val(id))});
            load_assessors();
        });
    }
    cmdDeleteassessor->setEnabled(false);
    clear_assessors();
}

}  // namespace config
