// The emergency relationships page of the configuration window's "Popups"
// tab: the pick list of relationships a student's emergency contact may
// have, deleted by choosing one and added by typing one and pressing Enter
// (or leaving the box with the text in it).
#include "config/frmCVConfig.h"

#include "config/frmCVConfig_shared.h"
#include "config/picklist.h"
#include "platform/ui/ui.h"
#include "platform/errors/errors.h"

#include <QSignalBlocker>

using namespace config::cfgwin;

namespace {

const QString kRelationships = QStringLiteral("Emergency Relationships");
const QString kDefaultRelationships = QStringLiteral("Mother|Father|Guardian|");

}  // namespace

QWidget* frmCVConfig::build_relationships_page()
{
    auto* page = new QWidget;
    auto* title = ui::placed(new QLabel(QStringLiteral("Emergency relationships"), page), "Label21_3", 240, 195, 2715, 315);
    title->setFont(bold_tahoma());
    lstRelats = ui::placed(new QListWidget(page), "lstRelats", 255, 675, 2595, 2790);
    QFont lf(QStringLiteral("MS Sans Serif"));
    lf.setPointSizeF(8.25);
    lstRelats->setFont(lf);
    // Wider than designed, so that the caption is seen whole in the fonts here.
    ui::placed(new QLabel(QStringLiteral("Either select from the list to delete or ..."), page), "Label7", 255, 3660, 3045, 240);
    ui::placed(new QLabel(QStringLiteral("Or enter a new relationship below"), page), "Label6_0", 255, 3975, 2715, 240);
    txtRelationship = ui::placed(new QLineEdit(page), "txtRelationship", 240, 4230, 2595, 330);
    txtRelationship->installEventFilter(this);
    connect(lstRelats, &QListWidget::itemSelectionChanged, this, [this] { lstRelats_Click(); });
    return page;
}

void frmCVConfig::load_relationships()
{
    // Read before the list changes: a year file out of reach leaves it as it was.
    QStringList entries;
    if (!errors::guard(kModule, "load_relationships", [&] {
            entries = config::read_list(kRelationships).value_or(config::split_list(kDefaultRelationships));
        }))
        return;
    QSignalBlocker block(lstRelats);
    lstRelats->clear();
    lstRelats->addItems(entries);
}

bool frmCVConfig::save_the_relat_entries()
{
    QStringList entries;
    for (int i = 0; i < lstRelats->count(); ++i)
        entries << lstRelats->item(i)->text();
    return errors::guard(kModule, "save_the_relat_entries", [&] { config::write_list(kRelationships, entries); });
}

void frmCVConfig::Save_relat_entry(int KeyAscii, bool bOutside)
{
    if (KeyAscii != 13)
        return;
    const QString text = txtRelationship->text();
    // A refused text stays to be corrected.
    if (!config::acceptable_entry(text)) {
        relatRefused_ = text;
        return;
    }
    {
        QSignalBlocker block(lstRelats);
        lstRelats->addItem(text);
    }
    if (!save_the_relat_entries()) {
        // Not stored: the list shows what is stored and the text stays.
        QSignalBlocker block(lstRelats);
        delete lstRelats->takeItem(lstRelats->count() - 1);
        return;
    }
    if (!bOutside) {
        txtRelationship->clear();
        txtRelationship->setFocus();
    }
}

void frmCVConfig::txtRelationship_LostFocus()
{
    // An empty box adds nothing here: only Enter adds the blank entry. A
    // text refused already (told) waits to be corrected.
    if (txtRelationship->text().isEmpty() || txtRelationship->text() == relatRefused_)
        return;
    const int before = lstRelats->count();
    Save_relat_entry(13, true);
    // Added and stored: the box is ready for the next one. Refused or not
    // stored (told), the text stays to be corrected.
    if (lstRelats->count() > before)
        txtRelationship->clear();
}

void frmCVConfig::lstRelats_Click()
{
    const QList<QListWidgetItem*> chosen = lstRelats->selectedItems();
    if (chosen.isEmpty())
        return;
    QListWidgetItem* item = chosen.first();
    const int row = lstRelats->row(item);
    if (ui::MsgBox(QStringLiteral("Delete ") + item->text() + QStringLiteral(" from the list?"), ui::vbYesNo) ==
        ui::vbYes) {
        QSignalBlocker block(lstRelats);
        QListWidgetItem* taken = lstRelats->takeItem(row);
        if (!save_the_relat_entries())
            lstRelats->insertItem(row, taken);   // not stored: it stays in the list
        else
            delete taken;
    }
    QSignalBlocker block(lstRelats);
    lstRelats->clearSelection();
    lstRelats->setCurrentRow(-1);
}
