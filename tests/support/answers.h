// The ways a user answers a question that guards a write: Yes, No, Escape
// and the close box, each queued for the next message box as the screen
// would give it.
#pragma once

#include "platform/ui/ui.h"

namespace testing_support {

enum class Answer { Yes, No, Escape, Close };

inline const char* answer_name(Answer a)
{
    switch (a) {
    case Answer::Yes: return "Yes";
    case Answer::No: return "No";
    case Answer::Escape: return "Escape";
    case Answer::Close: return "the close box";
    }
    return "?";
}

// Queues the answer for the next message box.
inline void give(Answer a)
{
    switch (a) {
    case Answer::Yes: ui::script::answer(ui::vbYes); break;
    case Answer::No: ui::script::answer(ui::vbNo); break;
    case Answer::Escape: ui::script::answer(ui::script::kEscape); break;
    case Answer::Close: ui::script::answer(ui::script::kCloseBox); break;
    }
}

// The answers that must leave the file as it was.
inline constexpr Answer kAnswersThatWriteNothing[] = {Answer::No, Answer::Escape, Answer::Close};

}  // namespace testing_support
