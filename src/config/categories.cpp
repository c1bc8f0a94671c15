/*
 * Fills a category box from the stored pick list and opens the shared pick-list editor on that
 * same list.
 */
#include "config/categories.h"

#include "config/frmCVPopups.h"
#include "config/picklist.h"
#include "platform/errors/errors.h"

#include <QComboBox>

namespace config {

bool load_categories(QComboBox* box)
{
    if (!box)
        return true;
    // Cleared before the read, so a failed read leaves the box empty rather than showing old
    // entries.
    box->clear();
    return errors::guard("frmCVConfig", "load_categories", [&] {
        if (auto entries = read_list(QStringLiteral("Categories")))
            box->addItems(*entries);
    });
}

void edit_categories(QWidget* window, QComboBox* box, const QString& noun, const std::function<void()>& reload)
{
    PickListCall call;
    call.list = QStringLiteral("Categories");
    call.noun = noun;
    call.combos = {box};
    call.reload = reload;
    edit_pick_list(window, call);
}

}  // namespace config
