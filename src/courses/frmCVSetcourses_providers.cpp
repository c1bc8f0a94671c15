// The providers of courses: the list in the editor's grid and in the course's
// provider combo, the choice of a course's provider, the provider card, and
// the provider editor panel (adding, changing with the carry of a new name
// and number, deleting).
#include "config/frmCVProvider.h"
#include "courses/frmCVSetcourses.h"
#include "courses/frmCVSetcourses_parts.h"
#include "courses/provider_editor.h"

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
    run("load_providers", [&] { courses::fill_provider_list(g, kProviderCols); });
    // The combo keeps its entries in alphabetical order; the key goes with
    // the entry, so that two providers of one name stay apart.
    for (int r = 1; r < g->Rows(); ++r)
        cmbCourseprovider->addItem(g->TextMatrix(r, 1), QVariant::fromValue<qlonglong>(qlonglong(basCV::key(g->TextMatrix(r, 0)))));
    cmbCourseprovider->setCurrentIndex(-1);
    cmbCourseprovider->clearEditText();
    providerShown_.clear();
    clear_providers();
}

void frmCVSetcourses::cmbCourseprovider_Click()
{
    const int index = cmbCourseprovider->currentIndex();
    if (index < 0)
        return;
    const std::int64_t id = std::int64_t(cmbCourseprovider->itemData(index).toLongLong());
    const QStringList before{providerShown_, Label36[0]->text(), Label36[1]->text()};
    bool shown = false;
    run("cmbCourseprovider_Click", [&] {
        auto rs = year_db().openRecordset(QStringLiteral("Select * from [Providers] where [ID] = ?"), {id});
        if (rs->eof())
            return;
        Label36[0]->setText(rs->field(2).text());
        Label36[1]->setText(rs->field(3).text());
        shown = true;
    });
    // A provider whose code and location could not be read (told once), or
    // one deleted meanwhile, is not chosen: the box goes back to the one the
    // labels show, so that a save stores the three together.
    if (!shown) {
        choose_shown_provider(providerShown_);
        return;
    }
    providerShown_ = cmbCourseprovider->currentText();
    // Another provider picked is an edit of the course; the one shown
    // picked again is none.
    if (!bLoading && QStringList{providerShown_, Label36[0]->text(), Label36[1]->text()} != before)
        mark_course_typed();
}

void frmCVSetcourses::choose_shown_provider(const QString& name)
{
    // The box's entry is chosen with the name it shows: an editable box left
    // showing an entry's text with none chosen chooses the first entry of
    // that text as the focus leaves it, which reads that provider's code and
    // location. Two providers may share a name: the entry is the one whose
    // code and location the labels show, else the first of the name.
    const auto details_shown = [this](qint64 id) {
        for (int r = 1; r < vsfProviders->Rows(); ++r)
            if (basCV::key(vsfProviders->TextMatrix(r, 0)) == id)
                return vsfProviders->TextMatrix(r, 2).trimmed() == Label36[0]->text().trimmed() &&
                       vsfProviders->TextMatrix(r, 3).trimmed() == Label36[1]->text().trimmed();
        return false;
    };
    int chosen = -1;
    for (int i = 0; i < cmbCourseprovider->count(); ++i) {
        if (cmbCourseprovider->itemText(i) != name)
            continue;
        if (chosen < 0)
            chosen = i;
        if (details_shown(cmbCourseprovider->itemData(i).toLongLong())) {
            chosen = i;
            break;
        }
    }
    cmbCourseprovider->setCurrentIndex(chosen);
    ui::show_whole(cmbCourseprovider, name);
    providerShown_ = name;
}

void frmCVSetcourses::cmdViewprovider_Click()
{
    frmCVProvider::show_card(this, Label36[0]->text());
}

void frmCVSetcourses::cmdSetupProv_Click()
{
    picProvider->show();
    picProvider->raise();
}

// ================================================================ the editor

courses::ProviderEditor frmCVSetcourses::provider_editor()
{
    return {vsfProviders, txtProvider, cmdKillit, &iCurrprovider, kModule, cmdProvider};
}

bool frmCVSetcourses::settle_provider()
{
    return provider_editor().settle([this] {
        cmdProvider_Click();
        return !provider_editor().unsaved();
    });
}

void frmCVSetcourses::vsfProviders_Click()
{
    const courses::ProviderEditor editor = provider_editor();
    const int row = vsfProviders->Row();
    if (editor.unsaved()) {
        // The provider whose edit is shown, clicked again, keeps the edit.
        if (row >= 1 && row == editor.shown_row())
            return;
        // Another one is shown only once the edit has been offered; a save
        // lists the providers afresh, so the one clicked is found by its key.
        const QString clicked = row >= 1 ? vsfProviders->TextMatrix(row, 0) : QString();
        if (!settle_provider())
            return;
        for (int r = 1; r < vsfProviders->Rows(); ++r)
            if (!clicked.isEmpty() && vsfProviders->TextMatrix(r, 0) == clicked)
                vsfProviders->setRow(r);
    }
    editor.show_current_row();
}

void frmCVSetcourses::clear_providers() { provider_editor().clear(); }

void frmCVSetcourses::cmdAddone_Click()
{
    if (!settle_provider())
        return;
    clear_providers();
    txtProvider[0]->setFocus(Qt::OtherFocusReason);
}

void frmCVSetcourses::cmdProvider_Click()
{
    const auto saved = provider_editor().save([this](const config::StoredProvider& before, bool) { sProvin = before.name; });
    if (saved == courses::ProviderEditor::Saved::Nothing)
        return;
    if (saved == courses::ProviderEditor::Saved::Stored)
        ui::set_back_colour(cmdProvider, ui::kButtonFace);
    load_providers();
}

void frmCVSetcourses::cmdKillit_Click()
{
    if (provider_editor().remove())
        load_providers();
}

void frmCVSetcourses::cmdNope_Click()
{
    if (settle_provider() && provider_editor().may_close(closeRefused_))
        picProvider->hide();
}
