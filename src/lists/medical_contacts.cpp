#include "lists/medical_contacts.h"

#include "lists/frmCVPrints_report.h"
#include "platform/db/db.h"
#include "platform/richtext/richtext.h"
#include "platform/text/direction.h"
#include "store/basCV.h"

#include <algorithm>
#include <functional>
#include <cmath>

namespace lists {

namespace {

// A table of one row, its cells given column by column.
void one_row_table(print::Document& vsp, const std::vector<double>& widths, const QStringList& cells)
{
    vsp.StartTable();
    vsp.setTableRows(1);
    vsp.setTableCols(int(widths.size()));
    for (int c = 0; c < int(widths.size()); ++c) {
        vsp.setTableColWidth(c + 1, widths[size_t(c)]);
        vsp.setTableCellText(1, c + 1, cells.value(c));
    }
    vsp.EndTable();
}

// The format of a row of those column widths, to measure it by.
QString row_format(const std::vector<double>& widths)
{
    std::vector<print::Column> columns;
    for (const double w : widths)
        columns.push_back({w, print::LeftTop});
    return print::format_text(columns);
}

// The doctor's key: the number the stored text begins with, as a whole
// number (0 for an empty key or one that is no number).
qint64 doctor_key(const db::Value& v)
{
    return basCV::key_begun(v.text());
}

}  // namespace

void print_medical_contacts(Report& r, db::Database& dbYear, bool withDetails)
{
    print::Document& vsp = r.vsp1;
    start_list_document(r, print::orLandscape, QStringLiteral("Student medical contacts"));
    vsp.setFontSize(8);

    auto students =
        dbYear.openRecordset(QStringLiteral("Select * from [Students] order by [Family name], [First names]"));
    for (; !students->eof(); students->moveNext()) {
        const auto text = [&](int c) { return students->field(c).text(); };
        const QString name = text(1) + QStringLiteral(", ") + text(2);

        QString contacts, phones;
        for (const int first : {19, 31}) {
            if (text(first).isEmpty())
                continue;   // a contact without a name is left out whole
            if (!contacts.isEmpty())
                contacts += basCV::kCr;
            contacts += text(first) + basCV::kCr + text(first + 1);
            if (!phones.isEmpty())
                phones += basCV::kCr;
            phones += QStringLiteral("Phone : ") + text(first + 2) + basCV::kCr + QStringLiteral("Cell : ") + text(first + 3);
        }
        // The doctor's cells, labels and all, only for a doctor found.
        QStringList doctorCells = {QString(), QString(), QString()};
        if (const qint64 key = doctor_key(students->field(23)); key > 0) {
            auto doctor =
                dbYear.openRecordset(QStringLiteral("Select * from [Doctors] where [ID] = ?"), {db::Value(key)});
            if (!doctor->eof())
                doctorCells = {QStringLiteral("Doctor : ") + doctor->field(1).text(),
                               QStringLiteral("Doctor address : ") + basCV::kCr + doctor->field(2).text(),
                               QStringLiteral("Doctor phone : ") + doctor->field(3).text()};
        }
        const std::vector<double> contactWidths{2300, 2200, 2200, 2300, 3000, 2800};
        const QStringList contactCells = QStringList{QStringLiteral("Emergency contacts"), contacts, phones} + doctorCells;
        const std::vector<double> detailWidths{4200, 4200, 1000, 1200, 4200};
        QStringList detailCells;
        if (withDetails) {
            // Notes kept as rich text print as their words.
            const auto plain = [&](int c) { return richtext::rtf_to_plain(text(c)); };
            detailCells = {QStringLiteral("Medical conditions : ") + basCV::kCr + plain(24),
                           QStringLiteral("Medications :") + basCV::kCr + plain(25),
                           students->field(26).yes() ? QStringLiteral("Tetanus? : Yes") : QStringLiteral("Tetanus? : No"),
                           QStringLiteral("Tetanus date : ") + basCV::kCr + text(27),
                           QStringLiteral("Other notes : ") + basCV::kCr + plain(28)};
        }

        // The student's name is never left at a page's foot without her
        // block: the name and the block go on together, on the next page
        // when this one has not room for them (for a block taller than a
        // page, the name with the block's first row).
        vsp.setFontSize(8);
        vsp.setFontBold(false);
        const double contactsHeight = vsp.TableRowHeight(row_format(contactWidths), contactCells);
        const double detailsHeight = withDetails ? vsp.TableRowHeight(row_format(detailWidths), detailCells) : 0;
        vsp.setFontSize(10);
        vsp.setFontBold(true);
        const double nameHeight = vsp.ParagraphHeight(name + basCV::kCr + basCV::kCr);
        const double page = vsp.PageHeight() - vsp.MarginTop() - vsp.MarginBottom();
        const double whole = nameHeight + contactsHeight + detailsHeight;
        vsp.KeepTogether(whole <= page ? whole : nameHeight + contactsHeight);
        vsp.Paragraph(name + basCV::kCr + basCV::kCr);
        vsp.setFontSize(8);
        vsp.setFontBold(false);

        // A block that runs on to the next page names its student there
        // again: a page of medical details always says whose they are.
        const std::function<void(print::Document&)> listHead = vsp.NewPageHandler();
        vsp.SetNewPageHandler([&listHead, &name](print::Document& d) {
            if (listHead)
                listHead(d);
            const print::Font font = d.CurrentFont();
            d.setFontSize(10);
            d.setFontBold(true);
            d.Paragraph(text::isolated(name) + QStringLiteral(" (continued)") + basCV::kCr);
            d.setFontSize(font.size);
            d.setFontBold(font.bold);
        });
        one_row_table(vsp, contactWidths, contactCells);
        if (withDetails)
            one_row_table(vsp, detailWidths, detailCells);
        vsp.SetNewPageHandler(listHead);
        vsp.Paragraph(QString(basCV::kCr));
    }
}

}  // namespace lists
