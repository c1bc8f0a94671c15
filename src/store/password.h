// The stored form of a password: the typed password cut or padded with "_"
// to ten characters (each blank written as "_"), then scrambled character by
// character by a reversible, position-dependent replacement. The users window
// writes it and the logon window undoes it.
#pragma once

#include <QString>
#include <optional>

namespace password {

// The plain form: ten characters, padded and with blanks written as "_".
QString plain_form(const QString& typed);

// The stored form of a typed password, or nothing when a character of it has
// no safe scrambled form (a control character, or one beyond the 8-bit
// Windows-1252 range of the stored text).
std::optional<QString> scramble(const QString& typed);

// The plain password of a stored form: "_" back to blanks, blanks at both ends
// removed (decode_password of the logon window).
QString decode(const QString& stored);

}  // namespace password
