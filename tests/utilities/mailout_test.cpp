// The mail-out instructions: the year's file name written into seven of the
// fourteen texts, once, and the printout read back in order.
#include "utilities/frmCVUtilities_mailout.h"

#include "platform/print/print.h"
#include "utilities_fixture.h"

#include <QTemporaryDir>

using namespace utilities;

namespace {

class MailOutTest : public utilities_testing::UtilitiesTest {};

TEST_F(MailOutTest, TheYearsNameReplacesCvxxxxOnce)
{
    MailOutPage page;
    const QStringList designed = page.lines();
    page.prepare();
    const QStringList opened = page.lines();
    EXPECT_EQ(page.Label34[2]->text(),
              QStringLiteral("The database will be called e.g.  cv2016.mdb  and will be in the \\cv directory."));
    EXPECT_TRUE(page.Label34[6]->text().contains(QLatin1String("'Copy of cv2016.mdb'")));
    EXPECT_TRUE(page.Label34[6]->text().contains(QLatin1String("'cv2016.txt'")));
    EXPECT_TRUE(page.Label34[10]->text().contains(QLatin1String("(either cv2016.txt or cv2016.zip)")));
    // Unchanged: the two headings, 4, 5, 8, 9 and the address.
    for (QLabel* l : {page.Label33[0], page.Label33[1], page.Label34[4], page.Label34[5], page.Label34[8],
                      page.Label34[9], page.Label34[11]})
        EXPECT_EQ(opened[designed.indexOf(l->text())], l->text()) << l->objectName().toStdString();
    EXPECT_EQ(page.Label34[11]->text(), kSupportAddress);
    for (const QString& line : opened)
        EXPECT_FALSE(line.contains(QLatin1String("cvxxxx"))) << line.toStdString();
    basCV::sPrefyear = QStringLiteral("2017");
    page.prepare();
    EXPECT_EQ(page.lines(), opened);
}

TEST_F(MailOutTest, ThePrintoutHasTheFourteenTextsInOrder)
{
    QTemporaryDir capture;
    print::set_print_capture(capture.path());
    MailOutPage page;
    page.prepare();
    page.cmdPrint_Click();
    const QStringList pdfs = print::captured_files();
    print::set_print_capture(QString());
    ASSERT_EQ(pdfs.size(), 1);
    QProcess t;
    t.start(QStringLiteral("pdftotext"), {pdfs[0], QStringLiteral("-")});
    t.waitForFinished(30000);
    // A line broken after a hyphen ("Right-" / "click") the reader joins
    // without it: the texts are matched with their hyphens left out.
    const auto unhyphenated = [](QString s) { return s.remove(QLatin1Char('-')).simplified(); };
    const QString text = unhyphenated(QString::fromUtf8(t.readAllStandardOutput()));
    qsizetype at = 0;
    const QStringList lines = page.lines();
    ASSERT_EQ(lines.size(), 14);
    EXPECT_EQ(lines[12], kSupportAddress);
    for (const QString& line : lines) {
        const qsizetype found = text.indexOf(unhyphenated(line), at);
        ASSERT_GE(found, at) << line.toStdString() << "\n" << text.toStdString();
        at = found + unhyphenated(line).size();
    }
    EXPECT_TRUE(text.contains(QLatin1String("cv2016.mdb")));
    EXPECT_FALSE(text.contains(QLatin1String("cvxxxx")));
}

}  // namespace
