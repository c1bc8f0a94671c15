// What the expenditure pages of the configuration window keep between a
// load and a save, without the window: a save writes only the rows whose box
// changed since the page last loaded or saved them, so another copy's
// changes to other centres survive and an unchanged page rewrites nothing.
#pragma once

#include "platform/db/db.h"

#include <QString>
#include <map>
#include <utility>
#include <vector>

namespace costs {

// An income or carried-forward amount as its box shows it once left: "###0.00"
// when it reads as a number written the New Zealand way ("1,500", "$1500"),
// an empty box empty, anything else as typed.
QString income_box_text(const QString& typed);
// Whether a typed income or carried-forward amount may be stored: an empty
// box, or an amount as income_box_text reads one.
bool income_readable(const QString& typed);
// What the user is told of a typed income that is no amount.
inline const QString kIncomeNotAnAmount =
    QStringLiteral("Invalid amount.  Please enter the amount as a number, for example 1500.00");
// A stored income row as the box shows it when the page loads: "0.00" for no
// row, else the stored amount as basCV::shown_amount shows it.
QString income_loaded_text(const QString& stored, bool rowExists);

class PageRows {
public:
    // The row types of a page in order with what their boxes hold.
    using Boxes = std::vector<std::pair<QString, QString>>;

    // Notes what the page was filled with for a row type.
    void loaded(const QString& type, const QString& text) { known_[type] = text; }
    bool knows(const QString& type) const { return known_.count(type) != 0; }
    // What the page was last filled with or stored for a row type ("" when
    // it knows none).
    QString known(const QString& type) const
    {
        const auto it = known_.find(type);
        return it == known_.end() ? QString() : it->second;
    }
    // Writes the boxes that differ from what was last loaded or saved (an
    // empty box deletes its type), all in one transaction; returns how many
    // rows were written or deleted. A failure writes nothing and keeps the
    // page's memory as it was.
    int save(db::Database& d, const Boxes& boxes);

private:
    std::map<QString, QString> known_;
};

}  // namespace costs
