// The year database files the utilities work on: the current year as the
// main window shows it, and a year's file in a folder whatever the letter
// case of its name.
#pragma once

#include <QString>

namespace utilities {

// The current year, four digits: the main window's year box, or the year
// chosen at start when there is no main window.
QString current_year();
// "cv" + year + ".mdb".
QString year_file_name(const QString& year);
// The year's file in a folder (found in any letter case; the name as given
// when there is none). A folder path ending in "/" or "\" gets no second one.
QString year_file_in(const QString& folder, const QString& year);
// Deletes a file of SQLite's, with the journal it may have left.
void remove_database_file(const QString& path);
// Moves a finished file to its name, never over a file that has that name
// meanwhile; false (the file left where it was) when one is there.
bool move_into_place(const QString& from, const QString& to, QString* why);

}  // namespace utilities
