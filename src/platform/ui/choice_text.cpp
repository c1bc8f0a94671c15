#include "platform/ui/choice_text.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>

namespace ui {

namespace {

// Set on a box whose completer this rule made match capitals exactly.
constexpr char kCapitalsHeld[] = "corvaleChoiceCapitalsHeld";

// A box that takes typing loses the focus by handing it to its text, whose
// end of editing makes the box look the text up in its list, with capitals
// ignored when its completer ignores them. For a text nobody typed the
// look-up is made to match capitals exactly, so that it finds only the entry
// shown already; entered again, the box completes typing as before.
class ChoiceTextKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::FocusOut && e->type() != QEvent::FocusIn)
            return false;
        auto* box = qobject_cast<QComboBox*>(o);
        QLineEdit* line = box && box->isEditable() ? box->lineEdit() : nullptr;
        QCompleter* completer = line ? line->completer() : nullptr;
        if (!completer)
            return false;
        if (e->type() == QEvent::FocusIn) {
            if (box->property(kCapitalsHeld).toBool()) {
                completer->setCaseSensitivity(Qt::CaseInsensitive);
                box->setProperty(kCapitalsHeld, false);
            }
        } else if (!line->isModified() && completer->caseSensitivity() == Qt::CaseInsensitive) {
            completer->setCaseSensitivity(Qt::CaseSensitive);
            box->setProperty(kCapitalsHeld, true);
        }
        return false;
    }
};

}  // namespace

void keep_shown_choices()
{
    static QPointer<ChoiceTextKeeper> keeper;
    if (keeper || !qApp)
        return;
    keeper = new ChoiceTextKeeper(qApp);
    qApp->installEventFilter(keeper);
}

}  // namespace ui
