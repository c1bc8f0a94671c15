// The design page's tool row: bold, italics, underline, paragraph alignment,
// text colour and bullets on the editor's selection, and "Select a field",
// which types the chosen merge field at the caret.
#include "documents/template_design.h"

#include "documents/frmCVSelfield.h"
#include "platform/errors/errors.h"
#include "platform/ui/ui.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

namespace documents {

namespace {

FieldChooser& chooser()
{
    static FieldChooser c;
    return c;
}

// Whether every character of the selection (or the format at the caret)
// has the attribute: a selection that mixes both reads as "not all", so a
// press turns the attribute on.
template <class Test>
bool whole_selection(const QTextEdit* edit, Test has)
{
    const QTextCursor c = edit->textCursor();
    if (!c.hasSelection())
        return has(edit->currentCharFormat());
    const int start = c.selectionStart();
    const int end = c.selectionEnd();
    for (QTextBlock b = edit->document()->findBlock(start); b.isValid() && b.position() < end; b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.position() + f.length() <= start || f.position() >= end)
                continue;
            if (!has(f.charFormat()))
                return false;
        }
    return true;
}

}  // namespace

void set_field_chooser(FieldChooser c) { chooser() = std::move(c); }

namespace {

// The merge-field chooser, shown modally; made afresh for each use.
int choose_field(QWidget* parent)
{
    frmCVSelfield f(parent);
    f.exec();
    return f.lFieldid;
}

}  // namespace

void TemplateDesign::cmdWPButs_Click(int Index)
{
    QTextEdit* e = editor();
    QTextCharFormat f;
    switch (Index) {
    case 0:
        f.setFontWeight(whole_selection(e, [](const QTextCharFormat& c) { return c.fontWeight() >= QFont::Bold; })
                            ? QFont::Normal
                            : QFont::Bold);
        e->mergeCurrentCharFormat(f);
        break;
    case 1:
        f.setFontItalic(!whole_selection(e, [](const QTextCharFormat& c) { return c.fontItalic(); }));
        e->mergeCurrentCharFormat(f);
        break;
    case 2:
        f.setFontUnderline(!whole_selection(e, [](const QTextCharFormat& c) { return c.fontUnderline(); }));
        e->mergeCurrentCharFormat(f);
        break;
    case 3:
    case 4:
    case 5: {
        QTextBlockFormat b;
        b.setAlignment(Index == 3 ? Qt::AlignLeft : Index == 4 ? Qt::AlignHCenter : Qt::AlignRight);
        QTextCursor c = e->textCursor();
        c.mergeBlockFormat(b);
        break;
    }
    case 6: {
        // A cancelled choice changes nothing.
        if (const auto chosen = ui::choose_colour(lastColour_)) {
            lastColour_ = *chosen;
            f.setForeground(*chosen);
            e->mergeCurrentCharFormat(f);
        }
        break;
    }
    case 8: {
        QTextCursor c = e->textCursor();
        const QTextDocument* doc = e->document();
        const int start = c.selectionStart();
        const int end = c.selectionEnd();
        bool all = true;
        for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() <= end; b = b.next())
            if (!b.textList())
                all = false;
        c.beginEditBlock();
        if (all) {
            for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() <= end; b = b.next()) {
                if (QTextList* l = b.textList())
                    l->remove(b);
                QTextCursor bc(b);
                QTextBlockFormat bf = b.blockFormat();
                bf.setIndent(0);
                bc.setBlockFormat(bf);
            }
        } else {
            QTextListFormat lf;
            lf.setStyle(QTextListFormat::ListDisc);
            c.createList(lf);
        }
        c.endEditBlock();
        break;
    }
    default:
        return;
    }
    editor_focus();
}

void TemplateDesign::Command2_Click()
{
    int lFieldid = 0;
    errors::guard("frmCVPrints", "Command2_Click", [&] {
        lFieldid = chooser() ? chooser()(editor()->window()) : choose_field(editor()->window());
    });
    if (lFieldid > 0)
        type_field(lFieldid);
}

void TemplateDesign::type_field(int lFieldid)
{
    editor_focus();
    QTextCursor c = editor()->textCursor();
    // The text takes the character format at the caret, as typing does.
    c.insertText(QStringLiteral("{cv.spec(%1)} ").arg(lFieldid));
    editor()->setTextCursor(c);
}

}  // namespace documents
