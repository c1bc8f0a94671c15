#include "platform/ui/length_limit.h"

#include "platform/text/length.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QValidator>
#include <algorithm>

namespace ui {

namespace {

// Checks each edit of one box against its room, before the box tells
// anyone of a change. What an edit puts in beyond the room is taken out
// again just before the cursor, as Qt's own limit cuts a paste; an edit of
// which nothing is left (a key typed at the limit) is Invalid, which the
// box undoes without a word. A text the program put in the box (setText
// empties the box's undo history, an edit fills it) sets the room instead.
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
            if (kept == before_)
                return Invalid;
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
