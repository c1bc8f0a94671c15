// Dates read from text without the clock's zone.
#pragma once

#include <QDate>
#include <QString>

namespace db {

// The day of a text parse_date reads, when the text holds no time or
// midnight; invalid otherwise. The same day as parse_date(s).date() for
// those texts, without making a date and time of the clock's zone.
QDate parse_midnight(const QString& s);

}  // namespace db
