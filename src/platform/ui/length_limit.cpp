#include "platform/ui/length_limit.h"

#include "platform/text/length.h"
#include "platform/ui/ui.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QValidator>
#include <algorithm>

namespace ui {

namespace {

// The characters an edit put in: what stands between the text's beginning
// and end that the edit left as they were.
qsizetype put_in(const QString& before, const QString& after)
{
    qsizetype start = 0;
    const qsizetype shorter = std::min(before.size(), after.size());
    while (start < shorter && before[start] == after[start])
        ++start;
    qsizetype end = 0;
    while (end < shorter - start && before[before.size() - 1 - end] == after[after.size() - 1 - end])
        ++end;
    return text::length(QStringView(after).mid(start, after.size() - start - end));
}

// Tells the user what of a paste the box could not take, once the edit is
// through (a message opened inside the box's own edit would run the
// program's events with the edit half made).
void tell_cut(QLineEdit* box, qsizetype room, qsizetype left_out, bool nothing_taken)
{
    QString prompt;
    if (nothing_taken)
        prompt = QStringLiteral("This box is full (it holds no more than %1 characters): the %2 characters pasted "
                                "were not added.")
                     .arg(room)
                     .arg(left_out);
    else if (left_out == 1)
        prompt = QStringLiteral("This box holds no more than %1 characters: the text pasted was cut to fit, and its "
                                "last character was left out.")
                     .arg(room);
    else
        prompt = QStringLiteral("This box holds no more than %1 characters: the text pasted was cut to fit, and its "
                                "last %2 characters were left out.")
                     .arg(room)
                     .arg(left_out);
    QTimer::singleShot(0, box, [prompt] { MsgBox(prompt, vbExclamation); });
}

// Checks each edit of one box against its room, before the box tells
// anyone of a change. What an edit puts in beyond the room is taken out
// again just before the cursor, as Qt's own limit cuts a paste; an edit of
// which nothing is left (a key typed at the limit) is Invalid, which the
// box undoes. A key typed at the limit shows its refusal (nothing appears);
// a paste or drop of more than one character that is cut, or refused
// whole, is told, with how much of it was left out. A text the program put
// in the box (setText empties the box's undo history, an edit fills it)
// sets the room instead.
class LengthValidator : public QValidator {
public:
    LengthValidator(QLineEdit* box, const QValidator* inner) : QValidator(box), box_(box), inner_(inner) {}

    void set_limit(int characters)
    {
        limit_ = std::max(characters, 0);
        before_ = box_ ? box_->text() : QString();
        shown_ = text::length(before_);
    }
    int limit() const { return limit_; }

    State validate(QString& input, int& pos) const override
    {
        const State own = inner_ ? inner_->validate(input, pos) : Acceptable;
        if (own == Invalid || !box_)
            return own;
        const qsizetype length = text::length(input);
        if (!box_->isUndoAvailable())
            shown_ = length;
        const qsizetype room = std::max<qsizetype>(limit_, shown_);
        if (limit_ > 0 && length > room) {
            const int end = std::clamp(pos, 0, int(input.size()));
            const qsizetype typed = text::length(QStringView(input).left(end));
            const qsizetype excess = length - room;
            QString kept;
            int at = 0;
            if (typed >= excess) {
                at = int(text::position_of(input, typed - excess));
                kept = input.left(at) + input.mid(end);
            } else {
                kept = text::left(input, room);
                at = int(kept.size());
            }
            // More than one character put in: a paste or a drop, whose
            // loss the user would not see.
            const bool pasted = put_in(before_, input) > 1;
            if (kept == before_) {
                if (pasted)
                    tell_cut(box_, room, excess, true);
                return Invalid;
            }
            if (pasted)
                tell_cut(box_, room, excess, false);
            input = kept;
            pos = at;
        }
        before_ = input;
        return own;
    }

    void fixup(QString& input) const override
    {
        if (inner_)
            inner_->fixup(input);
    }

private:
    QPointer<QLineEdit> box_;
    QPointer<const QValidator> inner_;
    int limit_ = 0;
    mutable qsizetype shown_ = 0;   // the length of the text the program put there last
    mutable QString before_;        // the text as it stood before the edit
};

}  // namespace

void limit_length(QLineEdit* box, int characters)
{
    if (!box)
        return;
    auto* limiter = const_cast<LengthValidator*>(dynamic_cast<const LengthValidator*>(box->validator()));
    if (!limiter) {
        limiter = new LengthValidator(box, box->validator());
        box->setValidator(limiter);
    }
    // Qt's own limit counts units and would halve a character: it is left open.
    box->setMaxLength(32767);
    limiter->set_limit(characters);
}

void limit_length(QComboBox* box, int characters)
{
    if (box)
        limit_length(box->lineEdit(), characters);
}

int length_limit(const QLineEdit* box)
{
    const auto* limiter = box ? dynamic_cast<const LengthValidator*>(box->validator()) : nullptr;
    return limiter ? limiter->limit() : 0;
}

}  // namespace ui
