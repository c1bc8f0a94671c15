// The program's own fonts: Wine's metric-compatible Tahoma and MS Sans Serif.
#include "platform/ui/fonts.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QApplication>
#include <gtest/gtest.h>

namespace {

TEST(ApplicationFonts, TheWindowsFontsAreTheProgramsOwn)
{
    const QStringList families = ui::load_application_fonts();
    EXPECT_TRUE(families.contains(QStringLiteral("Tahoma"))) << families.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(families.contains(QStringLiteral("MS Sans Serif")));
    EXPECT_EQ(ui::load_application_fonts(), families) << "loaded once";

    // Tahoma 8.25 is Tahoma's own width: "Address (Physical)" takes 88
    // pixels, not the 100 of the fallback family.
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    EXPECT_EQ(QFontInfo(tahoma).family(), QStringLiteral("Tahoma"));
    EXPECT_LE(QFontMetrics(tahoma).horizontalAdvance(QStringLiteral("Address (Physical)")), 90);
    tahoma.setBold(true);
    EXPECT_EQ(QFontInfo(tahoma).family(), QStringLiteral("Tahoma"));
    EXPECT_TRUE(QFontInfo(tahoma).bold());
    QFont sans(QStringLiteral("MS Sans Serif"));
    sans.setPointSizeF(8.25);
    EXPECT_EQ(QFontInfo(sans).family(), QStringLiteral("MS Sans Serif"));
}

// The families that draw each part of a text in a font, as a label or a
// grid's cell lays it out.
QStringList families_drawing(const QFont& font, const QString& text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList out;
    for (const QGlyphRun& run : layout.glyphRuns())
        out << run.rawFont().familyName();
    return out;
}

// Chinese, Korean and Hindi names show in the windows' fonts, each script
// from the family the install step brings for it, and the Latin letters of
// the same text stay in the window's own font.
TEST(ApplicationFonts, NamesInEveryScriptShowInTheWindowsFonts)
{
    ui::load_application_fonts();
    const QString wqy = QStringLiteral("WenQuanYi Micro Hei"), lohit = QStringLiteral("Lohit Devanagari");
    QFont sans(QStringLiteral("MS Sans Serif"));
    sans.setPointSizeF(8.25);
    for (const QFont& font : {ui::tahoma(8.25), ui::tahoma(8.25, true), sans, QApplication::font()}) {
        const QString family = QFontInfo(font).family();
        const struct {
            QString text;
            QStringList families;
        } cases[] = {
            {QStringLiteral("王小明"), {wqy}},
            {QStringLiteral("김민준"), {wqy}},
            {QStringLiteral("देवनागरी"), {lohit}},
            {QStringLiteral("김치Korean"), {wqy, family}},
        };
        for (const auto& c : cases) {
            QStringList drawn = families_drawing(font, c.text).join(u'|').toLower().split(u'|');
            drawn.removeDuplicates();
            drawn.sort();
            QStringList expected = c.families.join(u'|').toLower().split(u'|');
            expected.sort();
            EXPECT_EQ(drawn, expected) << c.text.toStdString() << " in " << family.toStdString();
        }
    }
}

}  // namespace
