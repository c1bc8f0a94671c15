#include "config/ProvidersPage.h"

#include "config/RegisterFields.h"
#include "platform/errors/errors.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"

#include <QApplication>
#include <QFont>

using namespace basCV;

namespace config {

namespace {

// Typing limits of the boxes; 0 none. The name box takes what its column holds.
constexpr std::array<int, 15> kLimits{50, 4, 1, 30, 30, 30, 50, 50, 50, 50, 50, 50, 50, 50, 50};

int count_matching(db::Database& d, const QString& sql, const std::vector<db::Value>& params,
                   const std::vector<std::pair<QString, QString>>& codes)
{
    auto rs = d.openRecordset(sql, params);
    int n = 0;
    while (!rs->eof()) {
        bool same = true;
        for (const auto& [col, code] : codes)
            same = same && same_code(rs->field(col).text(), code);
        if (same)
            ++n;
        rs->moveNext();
    }
    rs->close();
    return n;
}

}  // namespace

ProvidersPage::ProvidersPage(QWidget* parent) : RegisterPage(parent)
{
    setObjectName(QStringLiteral("picPopups3"));
    resize(ui::px(11880), ui::px(7155));

    Label21 = new QLabel(QStringLiteral("Providers"), this);
    Label21->setObjectName(QStringLiteral("Label21"));
    Label21->setGeometry(ui::px(240), ui::px(195), ui::px(2715), ui::px(315));
    QFont heading(QStringLiteral("Tahoma"));
    heading.setPointSizeF(9.75);
    heading.setBold(true);
    Label21->setFont(heading);

    vsfProviders = new ui::FlexGrid(this);
    vsfProviders->setObjectName(QStringLiteral("vsfProviders"));
    vsfProviders->setGeometry(ui::px(240), ui::px(600), ui::px(4200), ui::px(5655));

    cmdAddone = new QPushButton(QStringLiteral("Add a new provider"), this);
    cmdAddone->setObjectName(QStringLiteral("cmdAddone"));
    cmdAddone->setGeometry(ui::px(240), ui::px(6360), ui::px(1900), ui::px(495));
    cmdAddone->setAutoDefault(false);
    cmdKillit = new QPushButton(QStringLiteral("Delete this provider"), this);
    cmdKillit->setObjectName(QStringLiteral("cmdKillit"));
    cmdKillit->setGeometry(ui::px(2540), ui::px(6360), ui::px(1900), ui::px(495));
    cmdKillit->setAutoDefault(false);

    const int capLeft = 4800, boxLeft = 7200, boxWidth = 3600;
    const char* captions[] = {"Provider name", "Provider number (e.g. 225)", "Location code (e.g. 5)", "Contract",
                              "Telephone", "Cell phone", "Email", "Postal Address", "Physical Address"};
    const int captionBox[] = {0, 1, 2, 3, 4, 5, 6, 7, 11};
    int top = 600;
    for (int i = 0; i < 15; ++i) {
        auto* t = new QLineEdit(this);
        t->setObjectName(QStringLiteral("txtProvider%1").arg(i));
        const int width = i == 1 ? 900 : i == 2 ? 450 : boxWidth;
        t->setGeometry(ui::px(boxLeft), ui::px(top), ui::px(width), ui::px(315));
        config::show_in_box(t, QString(), kLimits[size_t(i)]);
        txtProvider[size_t(i)] = t;
        for (int c = 0; c < 9; ++c) {
            if (captionBox[c] != i)
                continue;
            auto* l = new QLabel(QString::fromLatin1(captions[c]), this);
            l->setGeometry(ui::px(capLeft), ui::px(top + 45), ui::px(2300), ui::px(300));
            Label23[size_t(c)] = l;
        }
        top += (i == 6 || i == 10) ? 480 : 360;
    }
    txtProvider[2]->setText(QStringLiteral("1"));

    for (int i = 0; i < 15; ++i) {
        on_lost_focus(txtProvider[size_t(i)], [this, i] {
            if (!leaving_)
                txtProvider_LostFocus(i);
        });
        walk_keys(txtProvider[size_t(i)], i > 0 ? txtProvider[size_t(i - 1)] : nullptr,
                  i < 14 ? txtProvider[size_t(i + 1)] : nullptr);
    }
    connect(vsfProviders, &ui::FlexGrid::Click, this, [this] { vsfProviders_Click(); });
    connect(cmdAddone, &QPushButton::clicked, this, [this] { cmdAddone_Click(); });
    connect(cmdKillit, &QPushButton::clicked, this, [this] { cmdKillit_Click(); });
}

ProvidersPage::~ProvidersPage() { stop_field_handlers(this); }

// ================================================================ the grid

void ProvidersPage::load_providers()
{
    errors::guard("frmCVConfig", "load_providers", [&] {
        DbJob job(QStringLiteral("Load providers"));
        ui::FlexGrid* g = vsfProviders;
        g->Clear();
        g->setCols(16);
        g->setRows(1);
        const char* heads[] = {"ID", "Provider", "Code", "Loc."};
        const int widths[] = {0, 2400, 600, 500};
        for (int c = 0; c < 16; ++c) {
            g->setTextMatrix(0, c, c < 4 ? QString::fromLatin1(heads[c]) : QString());
            g->setColWidth(c, c < 4 ? widths[c] : 0);
        }
        auto rs = job->openRecordset(QStringLiteral("Select * from [Providers]"));
        const int cols = std::min(rs->fieldCount(), 16);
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

int ProvidersPage::grid_row_of(std::int32_t key) const
{
    for (int r = vsfProviders->FixedRows(); r < vsfProviders->Rows(); ++r)
        if (std::int32_t(val(vsfProviders->TextMatrix(r, 0))) == key)
            return r;
    return -1;
}

void ProvidersPage::show_box(int index, const QString& text)
{
    config::show_in_box(txtProvider[size_t(index)], text, kLimits[size_t(index)]);
}

void ProvidersPage::clear_providers()
{
    for (int i = 0; i < 15; ++i)
        show_box(i, QString());
    txtProvider[2]->setText(QStringLiteral("1"));
    cmdKillit->setEnabled(false);
    lCurrprovider = 0;
}

void ProvidersPage::vsfProviders_Click()
{
    cmdKillit->setEnabled(false);
    const int r = vsfProviders->Row();
    if (r <= 0)
        return;
    for (int i = 0; i < 15; ++i)
        show_box(i, vsfProviders->TextMatrix(r, i + 1));
    cmdKillit->setEnabled(true);
    lCurrprovider = std::int32_t(val(vsfProviders->TextMatrix(r, 0)));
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
    if (name.isEmpty() || code.isEmpty())
        return;
    save_provider();
}

void ProvidersPage::save_provider()
{
    errors::guard("frmCVConfig", "txtProvider_LostFocus", [&] {
        DbJob job(QStringLiteral("Save provider"));
        db::Database& d = job.db();
        const bool isNew = lCurrprovider == 0;
        const QString name = txtProvider[0]->text();
        const QString code = txtProvider[1]->text();
        std::vector<QString> cells;
        // The provider row and the codes of its placement standards are
        // stored together or not at all.
        d.beginTrans();
        try {
            std::unique_ptr<db::Recordset> rs;
            if (isNew) {
                rs = d.openRecordset(QStringLiteral("Select * from [Providers] where 1 = 2"));
                rs->addNew();
            } else {
                rs = d.openRecordset(QStringLiteral("Select * from [Providers] where [ID] = ?"), {lCurrprovider});
                rs->edit();
            }
            for (int i = 0; i < 15; ++i) {
                const QString text = txtProvider[size_t(i)]->text();
                if (i == 1 || i == 2)
                    rs->set(i + 1, val(text));
                else
                    rs->set(i + 1, text);
            }
            if (!isNew) {
                auto units =
                    d.openRecordset(QStringLiteral("Select * from [Placement units] where [Provider] = ?"), {name});
                while (!units->eof()) {
                    recordset_action(*units, rsEdit);
                    units->set(9, code);
                    recordset_action(*units, rsUpdate);
                    units->moveNext();
                }
                units->close();
            }
            rs->update();
            d.commitTrans();
            for (int c = 0; c < std::min(rs->fieldCount(), 16); ++c)
                cells.push_back(rs->field(c).text());
            cells.resize(16);
            rs->close();
        } catch (...) {
            try {
                d.rollback();
            } catch (...) {
            }
            throw;
        }
        // Stored: now the grid and the page name the row.
        const std::int32_t key = std::int32_t(val(cells[0]));
        ui::FlexGrid* g = vsfProviders;
        int r = isNew ? -1 : grid_row_of(key);
        if (r < 0)
            r = g->AddItem();
        for (int c = 0; c < 16; ++c)
            g->setTextMatrix(r, c, cells[size_t(c)]);
        lCurrprovider = key;
        iCurrproviderrow = r;
    });
}

void ProvidersPage::leave()
{
    QWidget* f = QApplication::focusWidget();
    if (!f || !has_focus_within(this))
        return;
    for (int i = 0; i < 15; ++i) {
        if (f != txtProvider[size_t(i)])
            continue;
        txtProvider_LostFocus(i);
        leaving_ = true;
        f->clearFocus();
        leaving_ = false;
    }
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
    const int r = vsfProviders->Row();
    if (r <= 0) {
        ui::MsgBox(QStringLiteral("No provider selected"));
        return;
    }
    const QString id = vsfProviders->TextMatrix(r, 0);
    const QString name = vsfProviders->TextMatrix(r, 1);
    const QString code = vsfProviders->TextMatrix(r, 2);
    const QString location = vsfProviders->TextMatrix(r, 3);
    if (val(id) > 0 && !name.isEmpty()) {
        errors::guard("frmCVConfig", "cmdKillit_Click", [&] {
            DbJob job(QStringLiteral("Kill provider"));
            // Codes are compared by value: the placement standards keep the
            // code as it was typed ("0225"), the provider its number (225).
            const int standards =
                count_matching(job.db(), QStringLiteral("Select * from [Placement units] where [Provider] = ?"), {name},
                               {{QStringLiteral("Code"), code}, {QStringLiteral("Location"), location}});
            const int courses = count_matching(job.db(), QStringLiteral("Select * from [Courses] where [Provider] = ?"),
                                               {name}, {{QStringLiteral("Code"), code}});
            const int uses = standards + courses;
            int answer;
            if (uses > 0)
                answer = ui::MsgBox(QStringLiteral("Are you SURE that you wish to delete this provider?") +
                                        QLatin1Char('\r') + QStringLiteral("There are ") + QString::number(uses) +
                                        QStringLiteral(" standards or other assessments which have this provider"),
                                    ui::vbYesNo + ui::vbCritical);
            else
                answer = ui::MsgBox(QStringLiteral("Delete ") + name + QStringLiteral("?"), ui::vbYesNo);
            if (answer != ui::vbYes)
                return;
            job->execute(QStringLiteral("Delete from [Providers] where [ID] = ?"), {std::int32_t(val(id))});
            load_providers();
        });
    }
    cmdKillit->setEnabled(false);
    clear_providers();
}

}  // namespace config
