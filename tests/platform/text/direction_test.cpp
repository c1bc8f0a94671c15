// A name put into a line of the program's text, as the line is laid out
// for the page or the screen: the line keeps its own order round the name,
// its figures where it put them, and the name its letters.
#include "platform/text/direction.h"
#include "support/qt_print.h"

#include <QFont>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

// Where each character of a line stands, left to right, as a left-to-right
// line lays it out (a page's lines and the screen's captions are so laid out).
struct LaidOut {
    QTextLayout layout;
    QTextLine line;
    explicit LaidOut(const QString& text) : layout(text, QFont(QStringLiteral("DejaVu Sans"), 12))
    {
        QTextOption option;
        option.setTextDirection(Qt::LeftToRight);
        layout.setTextOption(option);
        layout.beginLayout();
        line = layout.createLine();
        layout.endLayout();
    }
    double x(qsizetype at) { return line.cursorToX(int(at)); }
};

TEST(TextDirection, ANameKeepsTheLineInItsOwnOrder)
{
    struct Case {
        const char* what;
        QString name;
        bool isolated;   // set apart with the isolate marks
    };
    const Case cases[] = {
        {"Latin", QStringLiteral("Tama Rewi"), false},
        {"Māori", QStringLiteral("Hēmi Ngāta"), false},
        {"Chinese", QStringLiteral("王小明"), false},
        {"Hindi", QStringLiteral("राहुल शर्मा"), false},
        {"Arabic", QStringLiteral("بلال الأمين"), true},
        {"Hebrew with a figure", QStringLiteral("דוד 2 כהן"), true},
        {"Arabic-Indic figures", QStringLiteral("Amir ٣"), true},
        // A stored mark that turns what follows it must not turn the line.
        {"an override left open", QStringLiteral("Tama") + QChar(0x202E) + QStringLiteral("Rewi"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString shown = text::isolated(c.name);
        EXPECT_TRUE(shown.contains(c.name)) << "the name itself is unchanged";
        EXPECT_EQ(shown.size(), c.name.size() + (c.isolated ? 2 : 0));

        // "Total cost for <name> : $12.50": the words before the name, the
        // colon and the amount stand left to right, the dollar sign first.
        const QString before = QStringLiteral("Total cost for ");
        const QString line = before + shown + QStringLiteral(" : $12.50");
        LaidOut l(line);
        const qsizetype colon = line.lastIndexOf(QLatin1Char(':'));
        const qsizetype dollar = line.lastIndexOf(QLatin1Char('$'));
        EXPECT_LT(l.x(0), l.x(before.size() - 1));
        EXPECT_LT(l.x(before.size() - 1), l.x(colon)) << "the name stands before the colon";
        EXPECT_LT(l.x(colon), l.x(dollar));
        EXPECT_LT(l.x(dollar), l.x(dollar + 1)) << "the dollar sign before the figures";
        EXPECT_LT(l.x(dollar + 1), l.x(line.size() - 1));

        // A line that starts with the name takes its direction from its own words.
        EXPECT_FALSE((shown + QStringLiteral(" has incurred the following costs.")).isRightToLeft());
    }
}

}  // namespace
