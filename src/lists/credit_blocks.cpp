// The credits-by-level blocks.
#include "lists/credit_blocks.h"

#include "platform/print/print.h"
#include "store/basCV.h"

namespace lists {

namespace {

// Draws the block; the level cells from the ten texts, the success rate from
// the attempted and gained sums.
void draw_block(print::Document& vsp, const LevelTexts& cells, float attempted, float gained)
{
    // One caption column, three columns for each of five levels and one for the success rate make
    // 1 + 15 + 1 = 17. The third level (index 2) takes columns 8, 9 and 10.
    vsp.StartTable();
    vsp.setTableRows(1);
    vsp.setTableCols(17);
    vsp.setTableColWidth(1, 2600);
    for (int level = 0; level < 5; ++level) {
        vsp.setTableColWidth(3 * level + 2, 580);
        vsp.setTableColWidth(3 * level + 3, 860);
        vsp.setTableColWidth(3 * level + 4, 720);
    }
    vsp.setTableColWidth(17, 1300);
    vsp.setTableRangeAlign(1, 2, 1, 16, print::LeftMiddle);
    vsp.setTableCellText(1, 1, QStringLiteral("Credits attempted/gained"));
    for (int level = 0; level < 5; ++level) {
        vsp.setTableCellText(1, 3 * level + 2, QStringLiteral("Level %1").arg(level + 1));
        // The texts alternate between attempted and gained, so level index 2 shows cells 4 and 5.
        vsp.setTableCellText(1, 3 * level + 3, QStringLiteral("Attmptd\r") + cells[2 * level]);
        vsp.setTableCellText(1, 3 * level + 4, QStringLiteral("Gained\r") + cells[2 * level + 1]);
    }
    QString success = QStringLiteral("Success : 0%");
    // With nothing attempted the text set above stays, which avoids a division by zero. Otherwise
    // 30 gained of 40 attempted gives 75%.
    if (attempted != 0.0f) {
        const float rate = gained * 100.0f / attempted;
        success = QStringLiteral("Success : ") + basCV::format_number(double(rate), QStringLiteral("##0"))
                  + QLatin1Char('%');
    }
    vsp.setTableCellText(1, 17, success);
    vsp.EndTable();
    vsp.Text(QStringLiteral("\r"));
}

}  // namespace

void print_it(print::Document& vsp, const LevelCounts& counts)
{
    LevelTexts cells;
    qint64 attempted = 0, gained = 0;
    // Counts of 10, 8, 4 and 2 followed by zeros add up to 14 attempted and 10 gained.
    for (int i = 0; i < 10; ++i) {
        cells[i] = QString::number(counts[i]);
        (i % 2 == 0 ? attempted : gained) += counts[i];
    }
    draw_block(vsp, cells, float(attempted), float(gained));
}

void print_it2(print::Document& vsp, const LevelTexts& texts)
{
    // Summed as doubles because the texts may stand for fractions, which whole numbers would lose.
    double attempted = 0, gained = 0;
    for (int i = 0; i < 10; ++i)
        (i % 2 == 0 ? attempted : gained) += basCV::val(texts[i]);
    draw_block(vsp, texts, float(attempted), float(gained));
}

QString perc(std::int32_t i1, std::int32_t i2)
{
    if (i2 == 0)
        return QStringLiteral("0.00");
    // Both sides are converted first, since dividing 1 by 2 as integers would give 0 and not a
    // half.
    const float quotient = float(i1) / float(i2);
    return basCV::format_number(double(quotient), QStringLiteral("###.00"));
}

}  // namespace lists
