// The provider card: one provider of [Providers], found by its provider code,
// shown read-only. The caller sets sEmpid, calls display() and shows the
// card modally.
#pragma once

#include "config/DetailsCard.h"

class frmCVProvider : public config::DetailsCard {
    Q_OBJECT
public:
    explicit frmCVProvider(QWidget* parent = nullptr);

    // The provider code to show, as the caller's grid or label shows it.
    QString sEmpid;

    // Reads the provider and fills the value labels: Label1(6) to Label1(20)
    // show columns 1 to 15. A code that is empty, is no number or that no
    // provider has leaves the labels empty. False when the year file could
    // not be read (the error reported).
    bool display();

    // Shows the card of that provider code modally over parent; when the
    // year file cannot be read the error is told and no card comes. The card
    // deletes itself as it closes, so it is made here and never on a stack.
    static void show_card(QWidget* parent, const QString& code);
};
