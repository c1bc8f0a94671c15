/*
 * Runs a modal editor over one named pick list and keeps the stored row and the screen in step.
 * edit_pick_list builds the editor, names the list in sPopuplist and sPopupitem, fills it and
 * loops on exec() until nothing is left to ask. While the dialog is open, adding, deleting and
 * replacing take the same path: a changed copy of the entries goes to store(), and the list widget
 * is refilled from it after the write has succeeded. Because store() writes under whatever name
 * sPopuplist holds, that global must be set before the dialog is shown.
 */
#include "config/frmCVPopups.h"

#include "config/picklist.h"
#include "platform/ui/activation.h"
#include "platform/ui/ui.h"
#include "platform/errors/errors.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QScreen>
#include <memory>

namespace config {

// Shared by every editor: store() takes the row name from here and Form_Activate decides by it
// whether to show cmdAreas, so a second editor opened meanwhile would redirect the first one's
// writes.
QString sPopuplist;
QString sPopupitem;

}  // namespace config

using config::sPopupitem;
using config::sPopuplist;

frmCVPopups::frmCVPopups(QWidget* parent) : QDialog(parent)
{
    ui::on_activate(this, [this] { Form_Activate(); });
    setObjectName(QStringLiteral("frmCVPopups"));
    setWindowTitle(QStringLiteral("Popup maintenance"));
    setModal(true);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    setFont(f);
    setFixedSize(ui::px(3300), ui::px(5130));

    // Wider than designed, so that the longest list's name is seen whole.
    lblUpdate = ui::placed(new QLabel(QStringLiteral("Maintenance of "), this), "lblUpdate", 225, 120, 3030, 270);
    lstUpdate = ui::placed(new QListWidget(this), "lstUpdate", 390, 480, 2595, 2790);
    QFont lf(QStringLiteral("MS Sans Serif"));
    lf.setPointSizeF(8.25);
    lstUpdate->setFont(lf);
    // Wider than designed, so that the caption is seen whole in the fonts here.
    lblSelect = ui::placed(new QLabel(QStringLiteral("Select from list to delete or ..."), this), "lblSelect", 390, 3360, 2280,
                       240);
    lblNewdetail = ui::placed(new QLabel(QStringLiteral("Enter a new"), this), "lblNewdetail", 405, 3645, 2715, 240);
    txtNew = ui::placed(new QLineEdit(this), "txtNew", 405, 3975, 2505, 285);
    cmdAreas = ui::placed(new QPushButton(QStringLiteral("Use Areas of Study"), this), "cmdAreas", 405, 4380, 1455, 525);
    // Stays hidden until Form_Activate finds that the list is "Categories".
    cmdAreas->hide();
    cmdFinished = ui::placed(new QPushButton(QStringLiteral("Finished"), this), "cmdFinished", 1890, 4380, 1005, 525);
    // Enter belongs to the entry box, never to a button.
    for (QPushButton* b : {cmdAreas, cmdFinished}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    txtNew->installEventFilter(this);
    // A choice, not a move of the current row: tabbing into the list makes a
    // row current without choosing it.
    connect(lstUpdate, &QListWidget::itemSelectionChanged, this, [this] { lstUpdate_Click(); });
    connect(cmdAreas, &QPushButton::clicked, this, [this] { cmdAreas_Click(); });
    // Hiding ends exec() but keeps the object, so edit_pick_list can still read txtNew afterwards.
    connect(cmdFinished, &QPushButton::clicked, this, [this] { hide(); });
}

QStringList frmCVPopups::entries() const
{
    QStringList out;
    for (int i = 0; i < lstUpdate->count(); ++i)
        out << lstUpdate->item(i)->text();
    return out;
}

void frmCVPopups::add_entry(const QString& entry)
{
    // Filling the list must not raise itemSelectionChanged, which would reach lstUpdate_Click and
    // ask about a deletion nobody chose.
    QSignalBlocker block(lstUpdate);
    lstUpdate->insertItem(config::sorted_position(entries(), entry), entry);
}

void frmCVPopups::set_entries(const QStringList& list)
{
    // Blocked through both steps, since lstUpdate_Click calls this while an entry is still
    // selected.
    QSignalBlocker block(lstUpdate);
    lstUpdate->clear();
    lstUpdate->addItems(list);
}

bool frmCVPopups::store(const QStringList& list)
{
    return errors::guard("frmCVPopups", "save_the_entries", [&] { config::write_list(sPopuplist, list); });
}

bool frmCVPopups::save_the_entries() { return store(entries()); }

void frmCVPopups::Save_entry(int KeyAscii, bool bOutside)
{
    if (KeyAscii != 13)
        return;
    const QString text = txtNew->text();
    // A refused text stays to be corrected.
    if (!config::acceptable_entry(text))
        return;
    // Work on a copy: if the write fails, both the list and the typed text stay as they were.
    // "Car" typed into Bus, Walk gets position 1 and is stored as "Bus|Car|Walk|". A text that is
    // already there is not refused; it goes in after its equal.
    QStringList list = entries();
    list.insert(config::sorted_position(list, text), text);
    if (!store(list))
        return;
    set_entries(list);
    if (!bOutside) {
        txtNew->clear();
        txtNew->setFocus();
    }
}

void frmCVPopups::lstUpdate_Click()
{
    // The signal also comes when a selection is emptied, and then there is nothing to delete.
    const QList<QListWidgetItem*> chosen = lstUpdate->selectedItems();
    if (chosen.isEmpty())
        return;
    // The row, not the text, says which entry goes, so of two equal entries just the chosen one is
    // removed.
    const int row = lstUpdate->row(chosen.first());
    const QString entry = chosen.first()->text();
    if (ui::MsgBox(QStringLiteral("Delete ") + entry + QStringLiteral(" from the list?"), ui::vbYesNo) == ui::vbYes) {
        // set_entries destroys the old items, so the pointers in chosen must not be used after it;
        // row and entry were taken beforehand for that reason.
        QStringList list = entries();
        list.removeAt(row);
        if (store(list))
            set_entries(list);
    }
    // The choice is spent: the same entry may be chosen again.
    QSignalBlocker block(lstUpdate);
    lstUpdate->clearSelection();
    lstUpdate->setCurrentRow(-1);
}

void frmCVPopups::cmdAreas_Click()
{
    if (ui::MsgBox(QStringLiteral("This will remove any Categories you have already set up and replace them with the "
                                  "official Areas of Study") +
                       QLatin1Char('\r') + QStringLiteral("Are you SURE that you wish to proceed?"),
                   ui::vbYesNo) != ui::vbYes)
        return;
    QStringList stored;
    if (!errors::guard("frmCVPopups", "cmdAreas_Click",
                       [&] { stored = config::read_list(QStringLiteral("Areas of Study")).value_or(QStringList()); }))
        return;
    // Into the list, each in its alphabetical place, as any entry goes.
    QStringList areas;
    for (const QString& a : stored)
        areas.insert(config::sorted_position(areas, a), a);
    // Written under sPopuplist, which is "Categories" here because the button is shown for no
    // other list.
    if (!store(areas))
        return;
    set_entries(areas);
    // Empty unless edit_pick_list was called for "Categories" with a reload function, hence the
    // test.
    if (reload_categories)
        reload_categories();
}

bool frmCVPopups::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees the key before the entry box does. Returning true ends its journey there, so
    // neither the box nor the dialog acts on Enter as well.
    if (watched == txtNew && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Save_entry(13, false);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmCVPopups::Form_Activate()
{
    // An exact comparison, letter case included: a caller that passes "categories" gets no button.
    cmdAreas->setVisible(sPopuplist == QLatin1String("Categories"));
    txtNew->setFocus();
}

void frmCVPopups::centre()
{
    // Both centres are halves of a size, so their difference is the top left corner. On an
    // available area of 1920 by 1040 at the origin, a dialog of 220 by 342 goes to (959 - 109, 519
    // - 170) = (850, 349).
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void frmCVPopups::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centre();
    Form_Activate();
}

void frmCVPopups::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    centre();
}

namespace config {

void edit_pick_list(QWidget* caller, const PickListCall& call)
{
    auto editor = std::make_unique<frmCVPopups>(caller);
    // Taken before anything else, because the reload at the end refills the boxes and may lose
    // what they showed. A null box still gets an empty text, so that texts and combos keep the
    // same positions.
    std::vector<QString> texts;
    for (QComboBox* c : call.combos)
        texts.push_back(c ? c->currentText() : QString());
    sPopuplist = call.list;
    sPopupitem = call.noun;
    if (call.list == QLatin1String("Categories"))
        editor->reload_categories = call.reload;
    std::optional<QStringList> stored;
    // A failed read leaves here, before any box of the caller is touched. A list without a row is
    // no failure: stored stays empty and the defaults are offered below.
    if (!errors::guard("frmCVPopups", "edit_pick_list", [&] { stored = read_list(call.list); }))
        return;
    // add_entry sorts as it fills, so a row stored out of order is shown in order and is rewritten
    // that way at the first change. The defaults are not stored until then either.
    for (const QString& e : stored ? *stored : split_list(call.defaults))
        editor->add_entry(e);
    editor->lblUpdate->setText(QStringLiteral("Maintenance of ") + sPopuplist);
    editor->lblNewdetail->setText(QStringLiteral("Enter a new ") + sPopupitem);
    // A text left in the entry box is offered for storing. Only No drops
    // it: the question left by Escape or closed brings the editor back with
    // the text as typed.
    for (;;) {
        editor->exec();
        const QString left = editor->txtNew->text();
        if (left.isEmpty())
            break;
        if (ui::offer_to_save(
                QStringLiteral("Save ") + left + QStringLiteral("?"),
                [&] {
                    // True for bOutside: the dialog is hidden by now, so the box is neither
                    // cleared nor given the focus.
                    editor->Save_entry(13, true);
                    return true;
                },
                [] {}))
            break;
    }

    if (call.reload)
        call.reload();
    // Must follow the reload, which would overwrite the texts. An editable box takes its old text
    // back even if that entry was deleted; any other box looks it up, and findText gives -1 for a
    // deleted entry, which leaves nothing selected.
    for (size_t i = 0; i < call.combos.size(); ++i) {
        QComboBox* c = call.combos[i];
        if (!c)
            continue;
        if (c->isEditable())
            c->setEditText(texts[i]);
        else
            c->setCurrentIndex(c->findText(texts[i]));
        c->update();
    }
    editor.reset();
    if (caller)
        caller->update();
}

}  // namespace config
