/*
 * Connects page numbers of the utilities window with the classes that build them, and supplies the
 * label maker their constructors can share.
 */
#include "utilities/panels.h"

#include "imports/frmCVUtilities.h"
#include "platform/ui/ui.h"
#include "utilities/frmCVUtilities_copy.h"
#include "utilities/frmCVUtilities_emails.h"
#include "utilities/frmCVUtilities_export.h"
#include "utilities/frmCVUtilities_mailout.h"
#include "utilities/frmCVUtilities_notes.h"
#include "utilities/frmCVUtilities_yearend.h"

namespace utilities {

void register_panels()
{
    // Registering builds no page: each lambda makes one when called, without a parent, so its
    // caller has to take charge of it.
    imports::register_utility_panel(1, [] { return new YearEndPage; });
    imports::register_utility_panel(2, [] { return new CopyPage; });
    imports::register_utility_panel(3, [] { return new MailOutPage; });
    imports::register_utility_panel(5, [] { return new ExportPage; });
    imports::register_utility_panel(6, [] { return new NotesPage; });
    imports::register_utility_panel(7, [] { return new EmailsPage; });
}

QLabel* panel_label(QWidget* parent, const QString& name, const QString& text, int left, int top, int width,
                    int height, bool bold)
{
    // The parent owns the label. Callers may change the alignment afterwards, as YearEndPage does
    // to centre two of its texts.
    auto* l = ui::placed(new QLabel(text, parent), name, left, top, width, height);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Otherwise no font is set here.
    if (bold) {
        QFont f(QStringLiteral("Tahoma"));
        f.setPointSizeF(9.75);
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

}  // namespace utilities
