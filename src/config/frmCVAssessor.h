// The assessor card: one assessor of [Assessors], found by name (letter case
// aside), shown read-only. The caller sets sAssname, calls display() and
// shows the card modally.
#pragma once

#include "config/DetailsCard.h"

class frmCVAssessor : public config::DetailsCard {
    Q_OBJECT
public:
    explicit frmCVAssessor(QWidget* parent = nullptr);

    // The name of the assessor to show.
    QString sAssname;

    // Reads the assessor and fills the value labels: Label1(6) to Label1(19)
    // show columns 1 to 14. A name that no assessor has leaves them empty.
    // False when the year file could not be read (the error reported).
    bool display();

    // Shows the card of that assessor modally over parent; when the year
    // file cannot be read the error is told and no card comes. The card
    // deletes itself as it closes, so it is made here and never on a stack.
    static void show_card(QWidget* parent, const QString& name);
};
