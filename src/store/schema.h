// The year database's layout in one place: the tables of the template
// "cvbase.mdb" with their template columns, and what each upgrade step adds
// (its columns, appended at the end of a table, or a whole new table).
// The template build and the schema upgrade both read it, so that a column
// is described once.
//
// Positions matter: most code reads and writes columns by position. A table
// of the template holds its template columns; the steps append theirs in the
// order the upgrade runs them (store/structure_tests.h).
#pragma once

#include "platform/db/db.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace schema {

// An index of a table besides its key. Index names are the table's own
// (the database layer makes them unique across the file).
struct Index {
    QString name;
    QStringList columns;
    bool unique = false;
};

struct Table {
    QString name;
    std::vector<db::Column> columns;   // column 0 is the AutoNumber key
    std::vector<Index> indexes;
};

// What an upgrade step adds to the layout.
struct StepLayout {
    enum class Kind { Columns, Table };
    QString title;                     // the step's title in [Structests]
    Kind kind = Kind::Columns;
    QString table;
    // Columns: the position the first new column takes, which is also the
    // position the step tests for to learn whether its work is done.
    int testPosition = -1;
    // Columns: the columns appended, in order. Table: the whole table, its
    // key [ID] first.
    std::vector<db::Column> columns;
};

// The name of the index that created tables carry over their key.
inline const QString kPrimaryKey = QStringLiteral("PrimaryKey");

// [Structests], which the upgrade makes when a database lacks it.
const Table& structests_table();

// The tables of the template, with their template columns only.
const std::vector<Table>& template_tables();
// One template table by name (case ignored); nullptr when none.
const Table* template_table(const QString& name);

// Every step that adds columns or a table, in the upgrade's order.
const std::vector<StepLayout>& step_layouts();
// The layout of one step by its title (exact); nullptr when the step adds
// no columns and no table.
const StepLayout* step_layout(const QString& title);

// What a fully upgraded year database lacks of the tables and columns the
// program uses (every template table and column, every step's table and
// column, [Structests]), compared by name without regard to case: one line
// per table or column missing, none when it has them all.
QStringList layout_faults(db::Database& d);

// How the program reads and writes a column, where its type does not tell:
// a text of records, a Yes/No kept in a column of another type, a text a
// window shows in a box with a list, a flag the program writes as one
// letter, or the title or name a record is saved by. Kept here beside the
// columns, so that a column read in such a form is described once with the
// others.
struct ColumnForm {
    enum class Kind { Records, YesNo, Listed, Flag, Title };
    QString table;
    // The column; for [Defaults], the setting's key (its [Detail] is read).
    QString column;
    Kind kind = Kind::Records;
    QChar end;        // Records: what ends each record
    QChar field;      // Records: what joins a record's fields
    // Records: one record as the program writes it, without its end;
    // Listed: one entry of the box's list, as the list spells it;
    // Flag: the letter the program writes for Yes.
    QString sample;
    // Records: one record as another program or a hand edit may have
    // written it (an amount "$20" where the program writes "20.00").
    QString odd;
};
const std::vector<ColumnForm>& column_forms();

// Every column the program reads as Yes/No, by table and column: those of
// type Yes/No in the layout, and the YesNo forms of column_forms().
std::vector<std::pair<QString, QString>> yes_no_columns();

// The key column every table starts with.
db::Column key_column(const QString& name = QStringLiteral("ID"));

// Makes a table with its columns and indexes.
void create_table(db::Database& d, const Table& table);
// Makes a step's whole table: its columns and the "PrimaryKey" index over [ID].
void create_step_table(db::Database& d, const StepLayout& step);
// Appends a step's columns to its table, in order.
void append_step_columns(db::Database& d, const StepLayout& step);

// The one user of a new installation; the school changes the password.
inline const QString kFirstLogon = QStringLiteral("admin");
inline const QString kFirstPassword = QStringLiteral("admin");
inline const QString kFirstRights = QStringLiteral("11111100000000000000");

// Writes the template database at path, replacing any file there: the
// template tables, empty but for the first user.
void create_template(const QString& path);

}  // namespace schema
