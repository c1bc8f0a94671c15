// A box's length limit in characters, as the year file counts them: a
// character outside the Basic Multilingual Plane (an emoji) is one character
// though it takes two UTF-16 units, which Qt's own maxLength counts. A box
// limited here takes typing up to its limit in characters, and no typing,
// paste or drop ever leaves half of a character in it: a key typed at the
// limit is refused, and a paste is cut to the room left.
//
// The limit is for typing: a text the program puts in the box is shown
// whole however long it is, and typing may then not lengthen it (the room
// is the larger of the limit and the length of the text last put there).
#pragma once

class QComboBox;
class QLineEdit;

namespace ui {

// Limits the typing of the box to `characters` (none for 0 or less). The
// box's own maxLength is left open, since it counts units; a validator the
// box has already still checks what is typed (give the box its own
// validator before its limit).
void limit_length(QLineEdit* box, int characters);
// The same for the text of a combo box that takes typing.
void limit_length(QComboBox* box, int characters);
// The box's limit in characters, 0 for none.
int length_limit(const QLineEdit* box);

}  // namespace ui
