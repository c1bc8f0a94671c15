// The providers of courses: the list in the editor's grid and in the course's
// provider combo, the choice of a course's provider, the provider card, and
// the provider editor panel (adding, changing with the carry of a new name
// and number, deleting).
#include "config/frmCVProvider.h"
#include "courses/frmCVSetcourses.h"
#include "courses/frmCVSetcourses_parts.h"
#include "courses/providers.h"

using namespace setcourses;

namespace {

// Grid columns: the key and the fifteen columns the editor shows.
constexpr int kProviderCols = 16;

}  // namespace

// ================================================================ the list

void frmCVSetcourses::load_providers()
{
    cmbCourseprovider->clear();
    cmbCourseprovider->clearEditText();
    ui::FlexGrid* g = vsfProviders;
    g->Clear();
    g->setCols(kProviderCols);
    g->setRows(1);
    const std::pair<const char*, int> headings[] = {{"ID", 0}, {"Provider", 2400}, {"Code", 600}, {"Loc.", 500}};
    for (int c = 0; c < kProviderCols; ++c) {
        g->setTextMatrix(0, c, c < 4 ? QString::fromLatin1(headings[c].first) : QString());
        g->setColWidth(c, c < 4 ? headings[c].second : 0);
    }
    run("load_providers", [&] {
        auto rs = year_db().openRecordset(QStringLiteral("Select * from [Providers] order by [ID]"));
        const int cols = std::min(rs->fieldCount(), kProviderCols);
        for (; !rs->eof(); rs->moveNext()) {
            const int r = g->AddItem();
            for (int c = 0; c < cols; ++c)
                g->setTextMatrix(r, c, rs->field(c).text());
            // The combo keeps its entries in alphabetical order; the key goes
            // with the entry, so that two providers of one name stay apart.
            const QString name = rs->field(1).text();
            int at = 0;
            while (at < cmbCourseprovider->count() && db::compare_nocase(cmbCourseprovider->itemText(at), name) <= 0)
                ++at;
            cmbCourseprovider->insertItem(at, name, QVariant::fromValue<qlonglong>(rs->field(0).longOr()));
        }
    });
    cmbCourseprovider->setCurrentIndex(-1);
    cmbCourseprovider->clearEditText();
    g->setCol(1);
    g->Sort(ui::FlexGrid::flexSortGenericAscending);
    g->setCol(-1);
    clear_providers();
}

void frmCVSetcourses::cmbCourseprovider_Click()
{
    const int index = cmbCourseprovider->currentIndex();
    if (index < 0)
        return;
    const std::int32_t id = std::int32_t(cmbCourseprovider->itemData(index).toLongLong());
    run("cmbCourseprovider_Click", [&] {
        auto rs = year_db().openRecordset(QStringLiteral("Select * from [Providers] where [ID] = ?"), {id});
        if (rs->eof())
            return;
        Label36[0]->setText(rs->field(2).text());
        Label36[1]->setText(rs->field(3).text());
    });
}

void frmCVSetcourses::cmdViewprovider_Click()
{
    frmCVProvider card(this);
    card.sEmpid = Label36[0]->text();
    card.display();
    card.exec();
}

void frmCVSetcourses::cmdSetupProv_Click()
{
    picProvider->show();
    picProvider->raise();
}

// ================================================================ the editor

void frmCVSetcourses::vsfProviders_Click()
{
    cmdKillit->setEnabled(false);
    const int r = vsfProviders->Row();
    if (r < 1)
        return;
    for (int i = 0; i < 15; ++i)
        txtProvider[size_t(i)]->setText(vsfProviders->TextMatrix(r, i + 1));
    cmdKillit->setEnabled(true);
    iCurrprovider = std::int32_t(basCV::val(vsfProviders->TextMatrix(r, 0)));
}

void frmCVSetcourses::clear_providers()
{
    for (QLineEdit* t : txtProvider)
        t->clear();
    txtProvider[2]->setText(QStringLiteral("1"));
    cmdKillit->setEnabled(false);
    iCurrprovider = 0;
}

void frmCVSetcourses::cmdAddone_Click()
{
    clear_providers();
    txtProvider[0]->setFocus(Qt::OtherFocusReason);
}

void frmCVSetcourses::cmdProvider_Click()
{
    courses::ProviderBoxes boxes;
    for (int i = 0; i < 15; ++i)
        boxes[size_t(i)] = txtProvider[size_t(i)]->text();

    if (iCurrprovider == 0) {
        // A new provider needs a name and a number; without them nothing is
        // said and nothing stored.
        if (boxes[0].isEmpty() || boxes[1].isEmpty())
            return;
        if (!run("cmdProvider_Click", [&] { courses::add_provider(year_db(), boxes); }))
            return;
    } else {
        courses::StoredProvider before;
        if (!run("cmdProvider_Click", [&] { before = courses::update_provider(year_db(), iCurrprovider, boxes); }))
            return;
        if (!before.found) {
            // Another copy of the program deleted it: nothing is written, and
            // no rows of another provider are touched.
            ui::MsgBox(QStringLiteral("This provider is no longer in the list of providers.") + QLatin1Char('\r') +
                       QStringLiteral("It may have been deleted by another user of Corvale."));
            load_providers();
            return;
        }
        sProvin = before.name;
        if (courses::identity_changed(before, boxes) &&
            ui::MsgBox(QStringLiteral("Make this change to all occurences of ") + sProvin + QStringLiteral(" and ") +
                           before.code + QStringLiteral("?"),
                       ui::vbYesNo) == ui::vbYes) {
            if (!run("cmdProvider_Click", [&] {
                    courses::carry_provider_change(year_db(), before.name, before.code, boxes[0], boxes[1]);
                }))
                return;
        }
    }
    ui::set_back_colour(cmdProvider, ui::kButtonFace);
    load_providers();
}

void frmCVSetcourses::cmdKillit_Click()
{
    const int r = vsfProviders->Row();
    if (r < 1) {
        ui::MsgBox(QStringLiteral("No provider selected"));
        return;
    }
    const std::int32_t id = std::int32_t(basCV::val(vsfProviders->TextMatrix(r, 0)));
    const QString name = vsfProviders->TextMatrix(r, 1);
    const QString code = vsfProviders->TextMatrix(r, 2);
    const QString location = vsfProviders->TextMatrix(r, 3);
    if (id <= 0 || name.isEmpty())
        return;
    bool deleted = false;
    run("cmdKillit_Click", [&] {
        db::Database& d = year_db();
        const int n = courses::count_provider_uses(d, name, code, location);
        const int answer =
            n > 0 ? ui::MsgBox(QStringLiteral("Are you SURE that you wish to delete this provider?") + QLatin1Char('\r') +
                                   QStringLiteral("There are ") + QString::number(n) +
                                   QStringLiteral(" standards or other assessments which have this provider"),
                               ui::vbYesNo + ui::vbCritical)
                  : ui::MsgBox(QStringLiteral("Delete ") + name + QStringLiteral("?"), ui::vbYesNo);
        if (answer != ui::vbYes)
            return;
        courses::delete_provider(d, id);
        deleted = true;
    });
    if (deleted)
        load_providers();
}

void frmCVSetcourses::cmdNope_Click() { picProvider->hide(); }
