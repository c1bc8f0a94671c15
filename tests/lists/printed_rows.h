// What a list printed, read from its document: its table rows and the texts
// outside tables, for the lists' tests.
#pragma once

#include "platform/print/print.h"

#include <QStringList>
#include <variant>
#include <vector>

namespace lists_testing {

// A printed table row: its column widths joined by "," (alignment marks
// left out), its cells, whether its first cell is bold, and its page.
struct Row {
    QString widths;
    QStringList cells;
    bool bold = false;
    int page = 0;
};

// Every row once (the parts of a row split over a page end count as one);
// with dropTrailingEmpty the empty cells at a row's end are left out.
inline std::vector<Row> rows_of(const print::Document& doc, bool dropTrailingEmpty = false)
{
    std::vector<Row> out;
    int page = 0;
    for (const print::Page& p : doc.pages()) {
        ++page;
        for (const print::Op& op : p.ops)
            if (const auto* r = std::get_if<print::TableRowOp>(&op)) {
                if (r->continued)
                    continue;
                Row row;
                QStringList w;
                for (double width : r->widths)
                    w << QString::number(width);
                row.widths = w.join(u',');
                row.cells = QStringList(r->cells.begin(), r->cells.end());
                while (dropTrailingEmpty && !row.cells.isEmpty() && row.cells.last().isEmpty())
                    row.cells.removeLast();
                row.bold = !r->bold.empty() && r->bold[0];
                row.page = page;
                out.push_back(row);
            }
    }
    return out;
}

// The lines of text printed outside tables, in order.
inline QStringList paragraphs_of(const print::Document& doc)
{
    QStringList out;
    for (const print::Page& p : doc.pages())
        for (const print::Op& op : p.ops)
            if (const auto* t = std::get_if<print::TextOp>(&op))
                out << t->text;
    return out;
}

}  // namespace lists_testing
