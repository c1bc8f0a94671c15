// The stored form of a password: the typed password cut or padded with "_"
// to ten characters (each blank written as "_"), then scrambled character by
// character by a reversible, position-dependent replacement of the printable
// ASCII and Latin-1 characters; every other character (macronised vowels,
// "€", curly quotes) is stored as it is. The users window writes it and the
// logon window undoes it.
#pragma once

#include <QString>
#include <optional>

namespace password {

// The most characters of a password that count; the password boxes take no more.
constexpr int kLength = 10;

// The plain form: ten characters, padded and with blanks written as "_".
QString plain_form(const QString& typed);

// The stored form of a typed password, or nothing when a character of it
// cannot be stored in a text column: a NUL (which cannot be typed), or half
// of a character that the cut at ten splits.
std::optional<QString> scramble(const QString& typed);

// The plain password of a stored form: "_" back to blanks, blanks at both ends
// removed (decode_password of the logon window).
QString decode(const QString& stored);

}  // namespace password
