#include "courses/provider_editor.h"

#include "config/RegisterFields.h"

#include "platform/errors/errors.h"
#include "platform/ui/focus.h"
#include "platform/ui/length_limit.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"

#include <algorithm>
#include <vector>

namespace courses {

namespace {

db::Database& year_db()
{
    if (!basCV::dbYear)
        throw db::Error(db::errGeneral, QStringLiteral("The year database is not open."));
    return *basCV::dbYear;
}

QString gone_message()
{
    return QStringLiteral("This provider is no longer in the list of providers.") + QLatin1Char('\r') +
           QStringLiteral("It may have been deleted by another user of Corvale.");
}

}  // namespace

const std::array<ProviderBox, 15>& provider_boxes()
{
    static const std::array<ProviderBox, 15> boxes{{
        {"Provider name", 50},
        {"Provider number (e.g. 225)", 4},
        {"Location code (e.g. 1)", 1},
        {"Contact", 30},
        {"Telephone", 30},
        {"Cell phone", 30},
        {"Email", 50},
        {"Postal Address", 50},
        {"", 50},
        {"", 50},
        {"", 50},
        {"Physical Address", 50},
        {"", 50},
        {"", 50},
        {"", 50},
    }};
    return boxes;
}

void prepare_provider_boxes(const std::array<QLineEdit*, 15>& boxes)
{
    // The number and the location take every key: what is no number is
    // refused aloud at the save, not dropped from the box unseen.
    for (int i = 0; i < 15; ++i)
        ui::limit_length(boxes[size_t(i)], provider_boxes()[size_t(i)].limit);
    for (int i = 0; i < 15; ++i)
        ui::walk_keys(boxes[size_t(i)], i > 0 ? boxes[size_t(i - 1)] : nullptr, i < 14 ? boxes[size_t(i + 1)] : nullptr);
}

void fill_provider_list(ui::FlexGrid* g, int cols)
{
    // The providers are read before the grid changes: a year file out of
    // reach leaves the grid as it was.
    std::vector<QStringList> rows;
    {
        auto rs = year_db().openRecordset(QStringLiteral("Select * from [Providers] order by [ID]"));
        const int n = std::min(rs->fieldCount(), cols);
        for (; !rs->eof(); rs->moveNext()) {
            QStringList& row = rows.emplace_back();
            for (int c = 0; c < n; ++c)
                row << rs->field(c).text();
        }
    }
    g->Clear();
    g->setCols(cols);
    g->setRows(1);
    const std::pair<const char*, int> headings[] = {{"ID", 0}, {"Provider", 2400}, {"Code", 600}, {"Loc.", 500}};
    for (int c = 0; c < cols; ++c) {
        g->setTextMatrix(0, c, c < 4 ? QString::fromLatin1(headings[c].first) : QString());
        g->setColWidth(c, c < 4 ? headings[c].second : 0);
    }
    for (const QStringList& row : rows) {
        const int r = g->AddItem();
        for (int c = 0; c < row.size(); ++c)
            g->setTextMatrix(r, c, row[c]);
    }
    g->setCol(1);
    g->Sort(ui::FlexGrid::flexSortGenericAscending);
    g->setCol(-1);
}

void ProviderEditor::show_current_row() const
{
    kill->setEnabled(false);
    const int r = list->Row();
    if (r < 1)
        return;
    for (int i = 0; i < 15; ++i)
        ui::show_whole(boxes[size_t(i)], list->TextMatrix(r, i + 1));
    kill->setEnabled(true);
    *current = basCV::key(list->TextMatrix(r, 0));
    // Shown as stored: nothing typed is left.
    if (saveButton)
        ui::set_back_colour(saveButton, ui::kButtonFace);
}

void ProviderEditor::clear() const
{
    for (QLineEdit* t : boxes)
        t->clear();
    boxes[2]->setText(QStringLiteral("1"));
    kill->setEnabled(false);
    *current = 0;
    if (saveButton)
        ui::set_back_colour(saveButton, ui::kButtonFace);
}

void ProviderEditor::watch_typing() const
{
    if (!saveButton)
        return;
    for (QLineEdit* t : boxes)
        QObject::connect(t, &QLineEdit::textEdited, saveButton,
                         [b = saveButton] { ui::set_back_colour(b, ui::kLightRed); });
}

bool ProviderEditor::unsaved() const { return saveButton && ui::back_colour(saveButton) == ui::kLightRed; }

int ProviderEditor::shown_row() const
{
    if (*current <= 0)
        return -1;
    for (int r = 1; r < list->Rows(); ++r)
        if (basCV::key(list->TextMatrix(r, 0)) == *current)
            return r;
    return -1;
}

bool ProviderEditor::settle(const std::function<bool()>& store) const
{
    if (!unsaved())
        return true;
    const bool goOn = ui::offer_to_save(QStringLiteral("Save changes to the provider?"), store, [this] {
        // The boxes as the list holds the provider shown; a new one, or one
        // no longer listed, leaves them empty.
        const int row = shown_row();
        if (row < 1) {
            clear();
            return;
        }
        const int clicked = list->Row();
        list->setRow(row);
        show_current_row();
        list->setRow(clicked);
    });
    // Kept, the list stays on the provider whose edit is shown.
    if (!goOn)
        list->setRow(shown_row());
    return goOn;
}

config::ProviderBoxes ProviderEditor::values() const
{
    config::ProviderBoxes v;
    for (int i = 0; i < 15; ++i)
        v[size_t(i)] = boxes[size_t(i)]->text();
    return v;
}

bool ProviderEditor::unfinished() const
{
    return *current == 0 && !boxes[0]->text().isEmpty() && boxes[1]->text().isEmpty();
}

bool ProviderEditor::may_close(config::ProviderBoxes& refused) const
{
    if (unfinished() && values() != refused) {
        refused = values();
        ui::MsgBox(config::no_number_message());
        return false;
    }
    refused = {};
    return true;
}

ProviderEditor::Saved ProviderEditor::save(
    const std::function<void(const config::StoredProvider&, bool)>& rewritten) const
{
    // A number or location typed with anything but digits ("3O1" with a
    // letter O) is not stored as the number it begins with: the user is
    // told, and the box keeps it to be put right. One shown as the list
    // holds it stays as stored.
    const int row = shown_row();
    for (const int i : {1, 2}) {
        const QString typed = boxes[size_t(i)]->text();
        if (!typed.isEmpty() && !config::digits_only(typed) && !(row > 0 && typed == list->TextMatrix(row, i + 1))) {
            ui::MsgBox(i == 1 ? config::number_refused_message() : config::location_refused_message());
            return Saved::Nothing;
        }
    }
    // The number and location as they are stored, and carried to the rows
    // that copy them.
    config::ProviderBoxes v = values();
    for (const int i : {1, 2})
        if (!(i == 1 && v[size_t(i)].isEmpty()))
            v[size_t(i)] = config::stored_number_text(v[size_t(i)]);
    // Once stored, the number and location show what is stored of them (a
    // number not yet typed is no number: the provider waits for it).
    const auto show_stored_numbers = [this] {
        for (const int i : {1, 2})
            if (const QString shown = config::stored_number_text(boxes[size_t(i)]->text());
                shown != boxes[size_t(i)]->text() && !(i == 1 && boxes[size_t(i)]->text().isEmpty()))
                ui::show_whole(boxes[size_t(i)], shown);
    };
    if (*current == 0) {
        // A new provider needs a name and a number; nothing is stored
        // without them, and a name typed without its number is not lost in
        // silence: the user is told.
        if (unfinished())
            ui::MsgBox(config::no_number_message());
        if (v[0].isEmpty() || v[1].isEmpty())
            return Saved::Nothing;
        if (!errors::guard(module, "cmdProvider_Click", [&] { config::add_provider(year_db(), v); }))
            return Saved::Nothing;
        show_stored_numbers();
        return Saved::Stored;
    }
    config::StoredProvider before;
    if (!errors::guard(module, "cmdProvider_Click", [&] { before = config::read_provider(year_db(), *current); }))
        return Saved::Nothing;
    bool carry = false;
    if (before.found && config::identity_changed(before, v))
        carry = ui::MsgBox(QStringLiteral("Make this change to all occurences of ") + before.name +
                               QStringLiteral(" and ") + before.code + QStringLiteral("?"),
                           ui::vbYesNo) == ui::vbYes;
    config::ProviderSaved saved;
    if (before.found &&
        !errors::guard(module, "cmdProvider_Click", [&] { saved = config::save_provider(year_db(), *current, v, carry); }))
        return Saved::Nothing;
    if (!saved.before.found) {
        // Another copy of the program deleted it: nothing is written, and no
        // rows of another provider are touched.
        ui::MsgBox(gone_message());
        return Saved::Gone;
    }
    show_stored_numbers();
    if (rewritten)
        rewritten(saved.before, carry);
    return Saved::Stored;
}

bool ProviderEditor::remove() const
{
    const int r = list->Row();
    if (r < 1) {
        ui::MsgBox(QStringLiteral("No provider selected"));
        return false;
    }
    const std::int64_t id = basCV::key(list->TextMatrix(r, 0));
    const QString name = list->TextMatrix(r, 1);
    const QString code = list->TextMatrix(r, 2);
    const QString location = list->TextMatrix(r, 3);
    if (id <= 0 || name.isEmpty())
        return false;
    bool deleted = false;
    errors::guard(module, "cmdKillit_Click", [&] {
        const int n = config::count_provider_uses(year_db(), name, code, location);
        const int answer =
            n > 0 ? ui::MsgBox(QStringLiteral("Are you SURE that you wish to delete this provider?") + QLatin1Char('\r') +
                                   QStringLiteral("There are ") + QString::number(n) +
                                   QStringLiteral(" standards or other assessments which have this provider"),
                               ui::vbYesNo + ui::vbCritical)
                  : ui::MsgBox(QStringLiteral("Delete ") + name + QStringLiteral("?"), ui::vbYesNo);
        if (answer != ui::vbYes)
            return;
        config::delete_provider(year_db(), id);
        deleted = true;
    });
    return deleted;
}

}  // namespace courses
