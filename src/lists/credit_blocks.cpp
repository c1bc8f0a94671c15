#include "lists/credit_blocks.h"

#include "platform/print/print.h"
#include "store/basCV.h"

namespace lists {

namespace {

// The block's table: the level cells as given, the success cell from the two
// sums (single precision, as the rate has always been worked out).
void credit_block(print::Document& vsp, const std::array<QString, 10>& cells, float attemptedSum, float gainedSum)
{
    vsp.StartTable();
    vsp.setTableRows(1);
    vsp.setTableCols(17);
    vsp.setTableColWidth(1, 2600);
    for (int level = 0; level < 5; ++level) {
        vsp.setTableColWidth(2 + 3 * level, 580);
        vsp.setTableColWidth(3 + 3 * level, 860);
        vsp.setTableColWidth(4 + 3 * level, 720);
    }
    vsp.setTableColWidth(17, 1300);
    vsp.setTableRangeAlign(1, 2, 1, 16, print::LeftMiddle);
    vsp.setTableCellText(1, 1, QStringLiteral("Credits attempted/gained"));
    for (int level = 0; level < 5; ++level) {
        vsp.setTableCellText(1, 2 + 3 * level, QStringLiteral("Level %1").arg(level + 1));
        vsp.setTableCellText(1, 3 + 3 * level, QStringLiteral("Attmptd\r") + cells[size_t(2 * level)]);
        vsp.setTableCellText(1, 4 + 3 * level, QStringLiteral("Gained\r") + cells[size_t(2 * level + 1)]);
    }
    QString success = QStringLiteral("Success : 0%");
    if (attemptedSum != 0)
        success = QStringLiteral("Success : ") +
                  basCV::format_pattern(gainedSum * 100.0f / attemptedSum, QStringLiteral("##0")) +
                  QLatin1Char('%');
    vsp.setTableCellText(1, 17, success);
    vsp.EndTable();
    vsp.Text(QStringLiteral("\r"));
}

}  // namespace

void print_it(print::Document& vsp, const LevelCounts& counts)
{
    std::array<QString, 10> cells;
    // The sums are wider than the counts: no school's totals overflow them.
    qint64 attempted = 0, gained = 0;
    for (size_t i = 0; i < 10; ++i) {
        cells[i] = QString::number(counts[i]);
        (i % 2 ? gained : attempted) += counts[i];
    }
    credit_block(vsp, cells, float(attempted), float(gained));
}

void print_it2(print::Document& vsp, const LevelTexts& texts)
{
    double attempted = 0, gained = 0;
    for (size_t i = 0; i < 10; ++i)
        (i % 2 ? gained : attempted) += basCV::val(texts[i]);
    credit_block(vsp, texts, float(attempted), float(gained));
}

QString perc(std::int32_t i1, std::int32_t i2)
{
    if (i2 == 0)
        return QStringLiteral("0.00");
    return basCV::format_pattern(float(i1) / float(i2), QStringLiteral("###.00"));
}

}  // namespace lists
