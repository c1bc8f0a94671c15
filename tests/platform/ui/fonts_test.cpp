// The program's own fonts: Wine's metric-compatible Tahoma and MS Sans Serif.
#include "platform/ui/fonts.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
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

}  // namespace
