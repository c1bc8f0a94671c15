// Providers of courses and standards as the course window keeps them, apart
// from any window: adding and rewriting a provider's row of [Providers],
// carrying a changed name and number to the placement standards and courses
// that name the provider by copy, counting those uses and deleting a
// provider. Each function is one write that is stored whole or not at all;
// a database failure reaches the caller as db::Error.
#pragma once

#include "platform/db/db.h"

#include <QString>
#include <array>
#include <cstdint>

namespace config {

// The fifteen values of a provider as its editor's boxes hold them: value i
// is column i + 1 of [Providers] (name, number, location, contact,
// telephone, cell phone, e-mail, four postal and four physical lines).
using ProviderBoxes = std::array<QString, 15>;

// What a provider's row held before an edit: the name, the number and the
// location code, each as text.
struct StoredProvider {
    bool found = false;
    QString name;
    QString code;
    QString location;
};

// What the user is told when a provider with a name and no number is left
// or saved: it is not stored until it has a number.
QString no_number_message();

// What the user is told of a provider's number, or location code, typed
// with anything but digits ("3O1" with a letter O): the provider is not
// stored until it is put right.
QString number_refused_message();
QString location_refused_message();

// What a provider's number or location box holds once the provider is
// stored: [Providers] keeps the number the typed text begins with ("abc" is
// 0, "12b" is 12), so that is what the box shows and what the placement
// standards and courses are given (an empty box stores 0); a text that is a
// number already stays as typed ("0225").
QString stored_number_text(const QString& typed);

// Reads the name, number and location of the provider with that key.
StoredProvider read_provider(db::Database& d, std::int64_t id);

// Adds a provider and returns its key. The number and the location are
// stored as the numbers their texts begin with, as [Providers] declares
// them; the other values as typed.
std::int64_t add_provider(db::Database& d, const ProviderBoxes& boxes);

// Rewrites the provider with that key from the boxes and returns what its
// row held before; found is false, and nothing is written, when the row is
// no longer there (another copy of the program deleted it).
StoredProvider update_provider(db::Database& d, std::int64_t id, const ProviderBoxes& boxes);

// Whether the boxes change the provider's identity as the other tables copy
// it: another name (letter case counts), another number text, or another
// location value.
bool identity_changed(const StoredProvider& before, const ProviderBoxes& boxes);

// Whether a provider's name copied into a row is the name asked for, as the
// year file compares them: letter case aside, macronised vowels included
// ("unitec" is "UNITEC", "ōtaki" is "Ōtaki"). A grid that shows the rows a
// carry rewrites picks its rows by this, so that it shows what the file
// then holds.
bool same_provider_name(const QString& a, const QString& b);

// Carries a provider's new name and number to the rows that copy it: every
// [Placement units] row of the old name (same_provider_name) and the old
// number, whatever its location, and every [Courses] row of the old name and
// the old number (numbers compared by value, "0225" as 225), whose name is
// cut to 30 characters and trimmed; a namesake of another number keeps its
// rows. The location is carried nowhere. Returns the placement standards and
// courses rewritten.
struct Carried {
    int standards = 0;
    int courses = 0;
};
Carried carry_provider_change(db::Database& d, const QString& oldName, const QString& oldCode,
                              const QString& newName, const QString& newCode);

// Carries a provider's new number to the placement standards that held its
// old one: every [Placement units] row of that name (same_provider_name)
// whose code is the old number (by value) takes the new number's text as
// typed ("0225"); a namesake of another number keeps its code, and nothing
// else of a row changes. Returns the standards rewritten.
int carry_provider_number(db::Database& d, const QString& name, const QString& oldCode, const QString& newCode);

// A provider's save with its carry, in one transaction: the row of that key
// is rewritten from the boxes and, with `carry`, the name and number it held
// are carried to the rows that copy them (carry_provider_change). Nothing
// is written, and `before.found` is false, when the row is no longer there.
struct ProviderSaved {
    StoredProvider before;
    Carried carried;
};
ProviderSaved save_provider(db::Database& d, std::int64_t id, const ProviderBoxes& boxes, bool carry);

// The placement standards of that name, number and location plus the courses
// of that name and number (codes compared by value).
int count_provider_uses(db::Database& d, const QString& name, const QString& code, const QString& location);

// Deletes the provider with that key; the rows that copy it stay as they are.
void delete_provider(db::Database& d, std::int64_t id);

}  // namespace config
