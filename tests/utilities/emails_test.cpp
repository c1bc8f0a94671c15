// The e-mail address lists: each button's query and wording, empty values
// skipped but their records counted, the list on the clipboard (read by
// another program on an X display).
#include "utilities/email_lists.h"

#include "platform/ui/clipboard.h"
#include "utilities/frmCVUtilities_emails.h"
#include "utilities_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStandardPaths>

using namespace utilities;

namespace {

// Adds rows to the shared fixture, whose sql() writes them; every test then builds an EmailsPage,
// presses cmdGather_Click with a button index and looks at where the list ends up.
class EmailsTest : public utilities_testing::UtilitiesTest {
protected:
    // The rows are chosen to tell the six lists apart: an empty string and a null, one caregiver
    // address shared by two students, one employer address shared by two employers, and one
    // employer who is not current.
    void add_people()
    {
        // 'noatsign' turns up in the expected list, so an address is taken as it stands, without a
        // check for an at sign.
        sql(QStringLiteral("Insert into [Students] ([Family name], [Email], [CG1Email], [CG2Email]) values "
                           "('A', 'a@x', 'm@x', 'f@x'), ('B', '', 'm@x', null), ('C', 'noatsign', null, 'g@y')"));
        // Current is -1 for yes and 0 for no. Index 2 therefore drops Bolt but still counts Cogs,
        // whose address is null: two addresses from three employers.
        sql(QStringLiteral("Insert into [Employers] ([Employer], [Email], [Current]) values "
                           "('Acme', 'a@x', -1), ('Bolt', 'b@y', 0), ('Cogs', null, -1), ('Dyno', 'b@y', -1)"));
    }
};

TEST_F(EmailsTest, EachButtonsListAndWording)
{
    add_people();
    // The first number in line counts addresses, the second counts records read. Index 1 keeps b@y
    // twice, from Bolt and Dyno. Index 5 goes student by student, not column by column: A gives
    // m@x and f@x, B gives m@x, C gives g@y, so four addresses from three students. Every address
    // is followed by a semicolon, the last one too.
    struct Case {
        int index;
        const char* list;
        const char* line;
    } cases[] = {
        {0, "a@x;noatsign;", "2 student emails found (from 3 students) and copied to the clipboard"},
        {1, "a@x;b@y;b@y;", "3 employer emails found (from 4 employers) and copied to the clipboard"},
        {2, "a@x;b@y;", "2 employer emails found (from 3 employers) and copied to the clipboard"},
        {3, "m@x;m@x;", "2 caregiver emails found (from 3 students) and copied to the clipboard"},
        {4, "f@x;g@y;", "2 caregiver emails found (from 3 students) and copied to the clipboard"},
        {5, "m@x;f@x;m@x;g@y;", "4 caregiver emails found (from 3 students) and copied to the clipboard"},
    };
    EmailsPage page;
    // One page serves all six presses, so a list that was added to the one before, instead of
    // replacing it, would fail from the second press on.
    for (const Case& c : cases) {
        page.cmdGather_Click(c.index);
        EXPECT_EQ(page.txtEmails->toPlainText(), QString::fromLatin1(c.list)) << c.index;
        EXPECT_EQ(page.Label7->text(), QString::fromLatin1(c.line)) << c.index;
        EXPECT_EQ(ui::clipboard_text(), QString::fromLatin1(c.list)) << c.index;
    }
    // Checked after the last press: a gather that raised this count without lowering it again
    // would leave it above zero.
    EXPECT_EQ(basCV::iDbusers, 0);
}

// Addresses kept with a tab, a line break or blanks round them (pasted from
// a letter), two in one field on two lines, a field of blanks alone: the
// list holds each address alone, parted by semicolons, and counts those.
TEST_F(EmailsTest, BlanksAndLineBreaksInAnAddressFieldPartAddresses)
{
    // The value is bound to a placeholder, so the line break and the blanks reach the field
    // unchanged.
    sql(QStringLiteral("Insert into [Students] ([Family name], [Email]) values (?, ?)"),
        {QStringLiteral("A"), QStringLiteral(" a@x\r\n")});
    sql(QStringLiteral("Insert into [Students] ([Family name], [Email]) values (?, ?)"),
        {QStringLiteral("B"), QStringLiteral("\tb@y\t")});
    sql(QStringLiteral("Insert into [Students] ([Family name], [Email]) values (?, ?)"),
        {QStringLiteral("C"), QStringLiteral("c@x\r\nd@y")});
    sql(QStringLiteral("Insert into [Students] ([Family name], [Email]) values (?, ?)"),
        {QStringLiteral("D"), QStringLiteral(" \r\n\t")});
    // U+2028 is the Unicode line separator, neither a carriage return nor a line feed, and must be
    // stripped as well.
    sql(QStringLiteral("Insert into [Students] ([Family name], [Email]) values (?, ?)"),
        {QStringLiteral("E"), QStringLiteral("e@x") + QChar(0x2028)});
    EmailsPage page;
    page.cmdGather_Click(0);
    EXPECT_EQ(ui::clipboard_text(), QStringLiteral("a@x;b@y;c@x;d@y;e@x;"));
    // The two fives agree by chance: C's field holds two addresses and D's holds none.
    EXPECT_EQ(page.Label7->text(), QStringLiteral("5 student emails found (from 5 students) and copied to the clipboard"));
}

TEST_F(EmailsTest, NoStudentsGiveAnEmptyListAndClipboard)
{
    // Text put there first shows that an empty list still overwrites the clipboard; without it the
    // last check would pass even if nothing were copied.
    ui::set_clipboard_text(QStringLiteral("left from before"));
    EmailsPage page;
    page.cmdGather_Click(0);
    EXPECT_EQ(page.Label7->text(), QStringLiteral("0 student emails found (from 0 students) and copied to the clipboard"));
    EXPECT_TRUE(page.txtEmails->toPlainText().isEmpty());
    EXPECT_TRUE(ui::clipboard_text().isEmpty());
}

// Run on an X display of its own by the test below: what the user's mail
// program would paste, read by xclip.
TEST_F(EmailsTest, OnX_XclipReadsEachList)
{
    // An ordinary run on another platform plugin stops here; the test below starts this one again
    // with xcb set.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X display only";
    sql(QStringLiteral("Insert into [Students] ([Family name], [Email], [CG1Email]) values ('A', 'a@x', 'c@z'), ('B', 'b@y', '')"));
    sql(QStringLiteral("Insert into [Employers] ([Employer], [Email], [Current]) values ('Acme', 'a@x', -1), ('Bolt', 'b@y', -1)"));
    // On X the program that owns the clipboard hands over its content on request. This process is
    // the owner, so a single blocking wait would leave xclip waiting for an answer that cannot
    // come. The loop therefore alternates between handling events and short waits, for ten seconds
    // at most.
    const auto xclip = [] {
        QProcess p;
        p.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
        QElapsedTimer t;
        t.start();
        while (p.state() != QProcess::NotRunning && t.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            p.waitForFinished(20);
        }
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    EmailsPage page;
    // Indexed by button. No row fills CG2Email, so index 4 expects no output and index 5 gives the
    // same list as index 3.
    const char* const expected[] = {"a@x;b@y;", "a@x;b@y;", "a@x;b@y;", "c@z;", "", "c@z;"};
    for (int i = 0; i < 6; ++i) {
        page.cmdGather_Click(i);
        EXPECT_EQ(xclip(), QString::fromLatin1(expected[i])) << i;
    }
}

TEST(EmailsOnX, AnotherProgramPastesEachList)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "xvfb-run and xclip are needed (scripts/install-deps.sh --tests)";
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child would otherwise inherit this run's platform setting, and the inner test would skip
    // itself.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    // Runs this same test program again with the filter cut down to the one test; -a lets xvfb-run
    // choose a free display number.
    p.start(QStringLiteral("xvfb-run"), {QStringLiteral("-a"), QCoreApplication::applicationFilePath(),
                                         QStringLiteral("--gtest_filter=EmailsTest.OnX_XclipReadsEachList")});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString out = QString::fromUtf8(p.readAll());
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    // Exit code 0 is not enough: googletest also returns it when the test was skipped or the
    // filter matched nothing, and then the passed count is 0.
    EXPECT_TRUE(out.contains(QLatin1String("[  PASSED  ] 1 test"))) << out.toStdString();
}

}  // namespace
