// The configuration window: its defaults, the general settings stored as
// their controls are clicked or left (also when the window, a tab or the
// program is closed first), the school-system link, the first run, the
// photograph settings, the "Popups" tab and the registers' page hook.
#include "config_fixture.h"
#include "support/caption_fit.h"
#include "support/shown_text.h"
#include "support/sqlite3_tool.h"
#include "support/year_out_of_reach.h"
#include "support/refused_write.h"

#include "config/AssessorsPage.h"
#include "config/DoctorsPage.h"
#include "config/EmployersPage.h"
#include "config/ProvidersPage.h"
#include "config/photo_settings.h"
#include "platform/jet/jet.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPointer>
#include <QTest>

using namespace basCV;
using namespace config_testing;

namespace {

// Adds nothing to ConfigTest; the separate name groups the window's ordinary tests apart from
// FirstRunTest, which extends the same fixture with helpers of its own.
class ConfigWindowTest : public ConfigTest {};

// QButtonGroup answers -1 while no button is checked, so the tests can tell "none chosen" from the
// first option, whose id is 0.
int checked_id(QButtonGroup* g) { return g->checkedId(); }

// A kind of register clicked in the Popups list, as a user chooses it.
void click_kind(frmCVConfig* w, int row)
{
    // An item view takes its mouse events in the viewport, so the click goes there, to the middle
    // of the row's rectangle. Unlike setCurrentRow, a click also reaches the list when the row is
    // already the current one, which the tests of choosing a kind again depend on.
    QTest::mouseClick(w->lstPopups->viewport(), Qt::LeftButton, {},
                      w->lstPopups->visualItemRect(w->lstPopups->item(row)).center());
}

// Opens the window on a file without these settings and checks what each control falls back to.
// The defaults are only shown: the settings read before the window opened must still be the same
// after an extra activation.
TEST_F(ConfigWindowTest, NoKeysShowTheDefaultsAndOpeningStoresNothing)
{
    // Taken before the window exists, so that a write made while it loads would show as well as
    // one made by Form_Activate.
    const QStringList before = all_settings();
    frmCVConfig* w = open_config();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Corvale Manager Configuration"));
    EXPECT_EQ(w->vsiConfig->count(), 4);
    EXPECT_EQ(w->vsiConfig->currentIndex(), 0);
    EXPECT_EQ(w->vsiConfig->tabText(0), QStringLiteral("Configuration"));
    EXPECT_EQ(w->vsiConfig->tabText(1), QStringLiteral("Popups"));
    EXPECT_EQ(w->vsiConfig->tabText(2), QStringLiteral("Expenditure Overheads"));
    EXPECT_EQ(w->vsiConfig->tabText(3), QStringLiteral("Expenditure Management"));
    EXPECT_EQ(w->txtSchoolno->text(), QString());
    EXPECT_EQ(w->txtProg->text(), QString());
    EXPECT_EQ(checked_id(w->grpVersion), 0);
    EXPECT_FALSE(w->chkHide[0]->isChecked());
    EXPECT_FALSE(w->chkHide[1]->isChecked());
    EXPECT_EQ(checked_id(w->grpAddress), 0);
    EXPECT_EQ(checked_id(w->grpSelector), 0);
    // With no link stored, none of the options is chosen. A 0 here would mean the Classroom
    // Manager option, which has id 0 in this group.
    EXPECT_EQ(checked_id(w->grpLink), -1);
    EXPECT_EQ(w->txtCMPath->text(), QString());
    EXPECT_EQ(w->txtPhotodir->text(), QString());
    EXPECT_EQ(w->cmbPhotoformat->currentText(), QString());
    EXPECT_EQ(w->cmbPhotoformat->count(), 24);
    EXPECT_EQ(w->cmbEmails->currentText(), QStringLiteral("Select"));
    EXPECT_EQ(w->txtEmail->text(), QStringLiteral("???.school.nz"));
    EXPECT_FALSE(w->chkEmail->isChecked());
    EXPECT_FALSE(w->chkAccumulate->isChecked());
    // The "Popups" tab: its list, no page beside it.
    QStringList kinds;
    for (int i = 0; i < w->lstPopups->count(); ++i)
        kinds << w->lstPopups->item(i)->text();
    EXPECT_EQ(kinds, (QStringList{"Employers", "Providers", "Assessors", "Doctors", "Emergency Relationships"}));
    EXPECT_EQ(w->shown_popup_page(), -1);
    // The window stands on its first tab, so isVisible would be false whatever the page's own
    // state. isVisibleTo asks whether vsiPopups would show if its tab page did. The indexes cross:
    // picConfig[0] is the page of tab 1 and picConfig[1] that of tab 0.
    EXPECT_FALSE(w->vsiPopups->isVisibleTo(w->picConfig[0]));
    w->Form_Activate();
    EXPECT_EQ(all_settings(), before);
    EXPECT_TRUE(message_boxes().isEmpty());
}

// Follows stored values into the controls twice: once when the window loads, and once when the
// store has changed behind an open window. Activation reads the general settings again but leaves
// the school number as it was loaded.
TEST_F(ConfigWindowTest, StoredSettingsAreShownAndReadAgainAtEachActivation)
{
    struct Stored {
        const char* key;
        const char* value;
    };
    // Most values differ from the defaults, so that a control left unfilled is noticed. "Mouse
    // over or click" holds 2 although the group's second option has id 1, and the photograph
    // format is stored as the whole text of its entry, here the one at index 2.
    const Stored stored[] = {
        {"Schoolnumber", "412"},          {"Programme Number", "CP-17"},       {"Load versions", "1"},
        {"Hide cost columns", "1"},       {"Hide date columns", "0"},          {"Employer address", "1"},
        {"Mouse over or click", "2"},     {"Picdir", "/srv/photos"},           {"Picformat", "NSID.jpg  eg  '135798642.jpg'"},
        {"Email format", "s.bloggs"},     {"Email extension", "kura.school.nz"}, {"Accumulate costs", "1"},
    };
    for (const Stored& s : stored)
        store(QString::fromLatin1(s.key), QString::fromLatin1(s.value));
    const QStringList before = all_settings();
    frmCVConfig* w = open_config();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->txtSchoolno->text(), QStringLiteral("412"));
    EXPECT_EQ(w->txtProg->text(), QStringLiteral("CP-17"));
    EXPECT_EQ(checked_id(w->grpVersion), 1);
    EXPECT_TRUE(w->chkHide[0]->isChecked());
    EXPECT_FALSE(w->chkHide[1]->isChecked());
    EXPECT_EQ(checked_id(w->grpAddress), 1);
    EXPECT_EQ(checked_id(w->grpSelector), 1) << "a stored 2 shows \"Out when mouse clicks\"";
    EXPECT_EQ(w->txtPhotodir->text(), QStringLiteral("/srv/photos"));
    EXPECT_EQ(w->cmbPhotoformat->currentIndex(), 2);
    EXPECT_EQ(w->cmbEmails->currentText(), QStringLiteral("s.bloggs"));
    EXPECT_EQ(w->txtEmail->text(), QStringLiteral("kura.school.nz"));
    EXPECT_TRUE(w->chkAccumulate->isChecked());
    EXPECT_EQ(all_settings(), before) << "filling the window stored something";

    // Whatever was left on the page, activation shows the store afresh;
    // numbers are read from the start of the text; a format of one's own
    // is shown with no entry chosen, above the full list.
    store(QStringLiteral("Load versions"), QStringLiteral("0 (all)"));
    store(QStringLiteral("Programme Number"), QStringLiteral("CP-18"));
    store(QStringLiteral("Hide date columns"), QStringLiteral("1"));
    store(QStringLiteral("Employer address"), QStringLiteral("7"));
    store(QStringLiteral("Picformat"), QStringLiteral("my own.png"));
    // Set by code with no focus change, so nothing stores it. The activation below must replace it
    // with CP-18 from the store.
    w->txtProg->setText(QStringLiteral("typed, not left"));
    // Activated more than once because each activation deals with the format list again: the count
    // must still be 24 afterwards, not a multiple of it.
    for (int i = 0; i < 3; ++i)
        w->Form_Activate();
    EXPECT_EQ(checked_id(w->grpVersion), 0);
    EXPECT_EQ(w->txtProg->text(), QStringLiteral("CP-18"));
    EXPECT_TRUE(w->chkHide[1]->isChecked());
    EXPECT_EQ(checked_id(w->grpAddress), -1) << "no button stands for 7";
    EXPECT_EQ(w->cmbPhotoformat->currentText(), QStringLiteral("my own.png"));
    EXPECT_EQ(w->cmbPhotoformat->currentIndex(), -1);
    EXPECT_EQ(w->cmbPhotoformat->count(), 24);
    // Read only at loading: the school number and e-mail settings.
    store(QStringLiteral("Schoolnumber"), QStringLiteral("999"));
    w->Form_Activate();
    EXPECT_EQ(w->txtSchoolno->text(), QStringLiteral("412"));
    EXPECT_TRUE(message_boxes().isEmpty());
}

// A setting stored under its key in other capitals (another program's
// file) keeps its key when its box is passed through with Tab.
TEST_F(ConfigWindowTest, PassingThroughABoxKeepsTheStoredKey)
{
    // The rows under the usual spelling go first, so that each setting is held by one row only,
    // under the other capitals.
    sql(QStringLiteral("Delete from [Defaults] where [Description] in ('Schoolnumber', 'Programme Number')"));
    sql(QStringLiteral("Insert into [Defaults] ([Description], [Detail]) values ('schoolnumber', '412')"));
    sql(QStringLiteral("Insert into [Defaults] ([Description], [Detail]) values ('PROGRAMME NUMBER', 'CP-17')"));
    // Description is selected along with Detail, so a key written back in the window's own
    // spelling would change the output even though the value stayed the same.
    const QString query = QStringLiteral("select Description, Detail from Defaults where Description in "
                                         "('schoolnumber', 'PROGRAMME NUMBER') order by Description");
    const QString before = testing_support::sqlite3_quoted(year_, query);
    ASSERT_EQ(before, QStringLiteral("'PROGRAMME NUMBER','CP-17'\n'schoolnumber','412'"));
    frmCVConfig* w = open_config();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->txtSchoolno->text(), QStringLiteral("412"));
    focus(w->txtSchoolno);
    // A real Tab key moves the focus as a user does, which runs the box's leaving code with its
    // text unchanged. That code stores the text again, so the key's spelling is what is at risk
    // here.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_NE(QApplication::focusWidget(), w->txtSchoolno) << "Tab left the box";
    focus(w->txtProg);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(testing_support::sqlite3_quoted(year_, query), before);
    // A value typed is stored under the key as the file holds it.
    focus(w->txtSchoolno);
    // The box holds 412 and the file ends with 5, not 4125: what is typed after the box gets the
    // focus replaces its old text.
    QTest::keyClicks(w->txtSchoolno, QStringLiteral("5"));
    QTest::keyClick(w->txtSchoolno, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(testing_support::sqlite3_quoted(year_, query), QStringLiteral("'PROGRAMME NUMBER','CP-17'\n'schoolnumber','5'"));
    EXPECT_TRUE(message_boxes().isEmpty());
}

// Moves the focus between the boxes to show when a value is written. Typing alone stores nothing;
// leaving a box stores its exact text, or removes the row when the text is blank.
TEST_F(ConfigWindowTest, NumberBoxesAreStoredWhenLeftAndRemovedWhenBlank)
{
    frmCVConfig* w = open_config();
    ASSERT_NE(w, nullptr);
    focus(w->txtSchoolno);
    QTest::keyClicks(w->txtSchoolno, QStringLiteral("56"));
    EXPECT_EQ(setting(QStringLiteral("Schoolnumber")), QStringLiteral("<none>")) << "stored before the box was left";
    focus(w->txtProg);
    EXPECT_EQ(setting(QStringLiteral("Schoolnumber")), QStringLiteral("56"));

    QTest::keyClicks(w->txtProg, QStringLiteral(" P 9 "));
    focus(w->txtSchoolno);
    EXPECT_EQ(setting(QStringLiteral("Programme Number")), QStringLiteral(" P 9 ")) << "stored as typed, not trimmed";

    // Blank or all blanks removes the row.
    w->txtSchoolno->setText(QStringLiteral("   "));
    // Three blanks count as empty and remove the row, while the blanks around " P 9 " were kept
    // above: blanks decide only whether there is a value and are not trimmed from it.
    focus(w->txtProg);
    EXPECT_EQ(setting(QStringLiteral("Schoolnumber")), QStringLiteral("<none>"));

    // Leaving without a change stores the same text again.
    sql(QStringLiteral("Delete from [Defaults] where [Description] = 'Programme Number'"));
    // The row was deleted behind the window's back while the box still held " P 9 ". The row
    // coming back shows that leaving writes without first asking whether the text was changed.
    focus(w->txtSchoolno);
    EXPECT_EQ(setting(QStringLiteral("Programme Number")), QStringLiteral(" P 9 "));
    // Opening a drop-down list does not leave a box.
    focus(w->cmbPhotoformat);
    // With no row under Picformat, a store caused by the drop-down list would be visible as
    // "x.jpg".
    sql(QStringLiteral("Delete from [Defaults] where [Description] = 'Picformat'"));
    w->cmbPhotoformat->setEditText(QStringLiteral("x.jpg"));
    // Opening the list takes the focus from the box for as long as the list is up. The leaving
    // code has to tell this from a real departure, or a half-chosen format would be stored and its
    // note shown.
    w->cmbPhotoformat->showPopup();
    QCoreApplication::processEvents();
    w->cmbPhotoformat->hidePopup();
    QCoreApplication::processEvents();
    EXPECT_EQ(setting(QStringLiteral("Picformat")), QStringLiteral("<none>"));
    EXPECT_TRUE(message_boxes().isEmpty());
}

// A value typed into a box and never left by moving the focus is stored
// whichever way the box goes out of use.
TEST_F(ConfigWindowTest, ATypedValueIsStoredWhenTheWindowTabOrProgramClosesFirst)
{
    // A second year file for the "year switch" case. It is checked after every way of closing: a
    // value typed under the first year must not land in the file that is current once the switch
    // is done.
    const QString otherYear = prepared_year(2025);
    // A way for the box to go out of use without the focus being moved to another control by the
    // test. Each function gets both windows, because some ways act on the main window and one on
    // the configuration window.
    struct Way {
        const char* name;
        std::function<void(frmCVMain*, frmCVConfig*)> close;
    };
    const Way ways[] = {
        {"tab change", [](frmCVMain*, frmCVConfig* w) { w->vsiConfig->setCurrentIndex(1); }},
        {"another work window", [](frmCVMain* m, frmCVConfig*) { m->cmdPrints_Click(); }},
        {"exit button", [](frmCVMain* m, frmCVConfig*) { m->cmdExit_Click(); }},
        {"main window closed", [](frmCVMain* m, frmCVConfig*) { m->close(); }},
        {"year switch",
         [](frmCVMain* m, frmCVConfig*) {
             // Answers are queued before the click, because the questions come up inside
             // dbases_Click and take them in the order given here.
             ui::script::answer(ui::vbYes);   // switch?
             ui::script::answer(ui::vbNo);    // make it the default year?
             m->load_databases();
             // The button for 2025 is found by its caption, since its place in the list of
             // databases is not fixed here; its index is what dbases_Click expects.
             for (size_t i = 0; i < m->dbases.size(); ++i)
                 if (m->dbases[i]->text() == QStringLiteral("The 2025 database"))
                     m->dbases_Click(int(i));
         }},
    };
    int n = 0;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Each way starts on the first year's file again, whichever database was current after the
        // way before.
        use_database(year_);
        frmCVConfig* w = open_config();
        ASSERT_NE(w, nullptr);
        // The number grows with each way, giving 71, 72 and so on. The file keeps the row stored
        // by the way before, so the same text each time would pass even if nothing was written.
        const QString typed = QStringLiteral("7%1").arg(++n);
        focus(w->txtSchoolno);
        // Nothing leaves the box after this line except through way.close, so that call alone has
        // to bring about the store.
        w->txtSchoolno->setText(typed);
        way.close(frmCVMain::instance(), w);
        QCoreApplication::processEvents();
        // Reads the named file, not the database that is current by now. Comparing with a list of
        // one also shows that the old row was replaced and no second one added.
        EXPECT_EQ(rows_in(year_, QStringLiteral("Schoolnumber")), QStringList{typed});
        EXPECT_TRUE(rows_in(otherYear, QStringLiteral("Schoolnumber")).isEmpty()) << "stored in the year switched to";
        // The main window is deleted and the pending deletions are run, so that the next way
        // begins with new windows. The ended state is reset as well, because one of the ways
        // presses the exit button.
        delete frmCVMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::script::reset_ended();
    }
}

// Clicks the options and tick boxes and reads the setting back after each click. The buttons store
// their position, the boxes 1 or 0, and a click touches no setting but its own.
TEST_F(ConfigWindowTest, OptionsAndTickBoxesStoreTheirPositionOrTickState)
{
    store(QStringLiteral("Hide date columns"), QStringLiteral("1"));
    frmCVConfig* w = open_config();
    ASSERT_NE(w, nullptr);
    struct Click {
        QAbstractButton* button;
        const char* key;
        const char* value;
    };
    // Each control goes to its other state first and then back, so that both values are seen being
    // written. chkHide[0], for example, starts unticked: its first click stores 1 and its second
    // 0.
    const Click clicks[] = {
        {w->optVersion[1], "Load versions", "1"},          {w->optVersion[0], "Load versions", "0"},
        {w->chkHide[0], "Hide cost columns", "1"},         {w->chkHide[0], "Hide cost columns", "0"},
        {w->optAddress[1], "Employer address", "1"},       {w->optAddress[0], "Employer address", "0"},
        {w->optSelector[1], "Mouse over or click", "1"},   {w->optSelector[0], "Mouse over or click", "0"},
        {w->chkAccumulate, "Accumulate costs", "1"},       {w->chkAccumulate, "Accumulate costs", "0"},
    };
    for (const Click& c : clicks) {
        c.button->click();
        EXPECT_EQ(setting(QString::fromLatin1(c.key)), QString::fromLatin1(c.value)) << c.key;
    }
    // The cost box leaves the date columns' setting alone; that box has its own.
    EXPECT_EQ(setting(QStringLiteral("Hide date columns")), QStringLiteral("1"));
    w->chkHide[1]->click();
    EXPECT_EQ(setting(QStringLiteral("Hide date columns")), QStringLiteral("0"));

    // While the window fills its controls the guarded options store nothing.
    w->bLoadingconfig = -1;
    // The handlers are called directly with the loading flag at -1, so only the flag can stop
    // them. If it did not, the settings checked below would read "1", "1" and "KAMAR" in place of
    // "0", "0" and no row.
    w->optVersion_Click(1);
    w->optSelector_Click(1);
    w->Option1_Click(1);
    w->bLoadingconfig = 0;
    EXPECT_EQ(setting(QStringLiteral("Load versions")), QStringLiteral("0"));
    EXPECT_EQ(setting(QStringLiteral("Mouse over or click")), QStringLiteral("0"));
    EXPECT_EQ(setting(QStringLiteral("CMPath")), QStringLiteral("<none>"));
}

// A click whose setting the database refuses: the error is told, and the
// control shows again what is stored, not the click.
TEST_F(ConfigWindowTest, AClickNotStoredShowsTheStoredStateAgain)
{
    // These three rows make the stored state differ from what the clicks below ask for. The cost
    // box is stored ticked and the click unticks it; address option 1 is stored and option 0 is
    // clicked; "Neither" is stored and KAMAR is clicked.
    store(QStringLiteral("Hide cost columns"), QStringLiteral("1"));
    store(QStringLiteral("Employer address"), QStringLiteral("1"));
    store(QStringLiteral("CMPath"), QStringLiteral("Neither"));
    frmCVConfig* w = open_config();
    ASSERT_NE(w, nullptr);
    // Values that a stored KAMAR would change, emptying sCMPath and setting bExportlink to -1.
    // Finding both as they were shows that the program-wide link is changed only once the setting
    // has been stored.
    sCMPath = QStringLiteral("/somewhere");
    bExportlink = 0;
    const QString box = w->txtCMPath->text();
    const QStringList before = all_settings();
    // Insert, update and delete are all refused, so the test holds however a setting is written.
    // The triggers come after the rows above and the opening of the window, since they would
    // refuse the test's own preparations too.
    sql(QStringLiteral("CREATE TRIGGER refuse_in BEFORE INSERT ON Defaults BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    sql(QStringLiteral("CREATE TRIGGER refuse_up BEFORE UPDATE ON Defaults BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    sql(QStringLiteral("CREATE TRIGGER refuse_del BEFORE DELETE ON Defaults BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // shown_as_stored asks the control, not the database, for its state: the file cannot change
    // here, so the risk is a control that goes on showing the click. Settings without a row must
    // go back to their defaults.
    struct Click {
        QAbstractButton* button;
        std::function<bool()> shown_as_stored;
    };
    const Click clicks[] = {
        {w->chkHide[0], [w] { return w->chkHide[0]->isChecked(); }},
        {w->chkHide[1], [w] { return !w->chkHide[1]->isChecked(); }},
        {w->chkAccumulate, [w] { return !w->chkAccumulate->isChecked(); }},
        {w->optVersion[1], [w] { return checked_id(w->grpVersion) == 0; }},
        {w->optAddress[0], [w] { return checked_id(w->grpAddress) == 1; }},
        {w->optSelector[1], [w] { return checked_id(w->grpSelector) == 0; }},
        {w->Option1[1], [w] { return checked_id(w->grpLink) == 2; }},
    };
    for (const Click& c : clicks) {
        // One answer is queued for each click, and pending() must be 0 afterwards. An answer left
        // over would mean that the refusal was not reported.
        ui::script::answer(ui::vbOK);   // the error report
        c.button->click();
        EXPECT_TRUE(c.shown_as_stored()) << c.button->objectName().toStdString();
        EXPECT_EQ(ui::script::pending(), 0) << c.button->objectName().toStdString();
    }
    EXPECT_EQ(all_settings(), before);
    // The link not stored leaves the program's link as it was.
    EXPECT_EQ(sCMPath, QStringLiteral("/somewhere"));
    EXPECT_EQ(bExportlink, 0);
    EXPECT_EQ(w->txtCMPath->text(), box);
}

// The three systems that are not Classroom Manager store their choice by name and set two
// program-wide values: the folder is emptied, and bExportlink is -1 for KAMAR and The Edge but 0
// for "Neither". The last part checks the two instruction messages.
TEST_F(ConfigWindowTest, LinkOptionsStoreTheChoiceAndSetTheProgramWideValues)
{
    frmCVConfig* w = open_config();
    ASSERT_NE(w, nullptr);
    struct Case {
        int option;
        const char* stored;
        std::int16_t exportlink;
    };
    // "Neither" comes last on purpose for the check after the loop, where the Classroom Manager
    // option must leave exactly this value stored.
    const Case cases[] = {{1, "KAMAR", -1}, {3, "The Edge", -1}, {2, "Neither", 0}};
    for (const Case& c : cases) {
        sCMPath = QStringLiteral("/somewhere");
        // 7 is neither of the values a click can set, so a handler that left bExportlink alone
        // would be caught for all three options.
        bExportlink = 7;
        w->Option1[size_t(c.option)]->click();
        EXPECT_EQ(setting(QStringLiteral("CMPath")), QString::fromLatin1(c.stored));
        EXPECT_EQ(w->txtCMPath->text(), QStringLiteral("Not using CM"));
        EXPECT_EQ(sCMPath, QString()) << "the choice leaves the folder empty until the next start";
        EXPECT_EQ(bExportlink, c.exportlink) << c.stored;
    }
    // The Classroom Manager option itself stores nothing and leaves the box.
    w->txtCMPath->setText(QStringLiteral("as it was"));
    // Choosing this option needs a folder, which comes from the path box and its dialog. The click
    // alone must therefore not replace the stored "Neither" or the text in the box.
    w->Option1[0]->click();
    EXPECT_EQ(setting(QStringLiteral("CMPath")), QStringLiteral("Neither"));
    EXPECT_EQ(w->txtCMPath->text(), QStringLiteral("as it was"));
    EXPECT_TRUE(message_boxes().isEmpty());

    // The instructions.
    ui::script::answer(ui::vbOK);
    // One answer for each of the two messages, both queued before the buttons are clicked.
    ui::script::answer(ui::vbOK);
    w->Command1->click();
    w->Command4->click();
    const QStringList shown = message_boxes();
    ASSERT_EQ(shown.size(), 2);
    // The lines of the message are parted by carriage returns, so 13 pieces mean 12 returns. Piece
    // 3 is the blank line and piece 12 the last instruction.
    EXPECT_EQ(shown[0].split(QChar(13)).size(), 13);
    EXPECT_EQ(shown[0].split(QChar(13))[3], QString());
    EXPECT_EQ(shown[0].split(QChar(13))[12], QStringLiteral("Save the file into your \\cv directory."));
    EXPECT_EQ(shown[1].split(QChar(13)).size(), 3);
}

// Stores each form the link can take, activates a new window and checks the option, the path box
// and what the doctors page is told about importing. Activation only reads: the stored value must
// be the same afterwards.
TEST_F(ConfigWindowTest, ActivationShowsTheStoredLinkAndTheDoctorsImportButton)
{
    QDir(dir_.path()).mkdir(QStringLiteral("CM"));
    const QString cm = path(QStringLiteral("CM"));
    struct Case {
        QString stored;
        int option;          // -1: none chosen
        QString box;
        int import;          // -1: not told
    };
    // The box alone does not tell the cases apart: "Not using CM" is shown for the named systems
    // and for that text itself, but only the named ones choose an option and tell the page 0. "Not
    // Specified" and a real folder both choose option 0 and tell it 1. An empty value means no
    // row.
    const Case cases[] = {
        {QStringLiteral("KAMAR"), 1, QStringLiteral("Not using CM"), 0},
        {QStringLiteral("The Edge"), 3, QStringLiteral("Not using CM"), 0},
        {QStringLiteral("Neither"), 2, QStringLiteral("Not using CM"), 0},
        {QStringLiteral("Not using CM"), -1, QStringLiteral("Not using CM"), -1},
        {QString(), -1, QString(), -1},
        {QStringLiteral("Not Specified"), 0, QStringLiteral("Not Specified"), 1},
        {cm, 0, cm, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        store(QStringLiteral("CMPath"), c.stored);
        frmCVConfig* w = open_config();
        ASSERT_NE(w, nullptr);
        auto* doctors = new FakePage;
        // The fake page goes in before the activation, so that what it records comes from the
        // Form_Activate call on the next line. The window takes the page over, which is why the
        // test does not delete it.
        w->install_register_page(config::kDoctorsPage, doctors);
        w->Form_Activate();
        EXPECT_EQ(checked_id(w->grpLink), c.option);
        EXPECT_EQ(w->txtCMPath->text(), c.box);
        EXPECT_EQ(doctors->import, c.import);
        EXPECT_EQ(setting(QStringLiteral("CMPath")), c.stored.isEmpty() ? QStringLiteral("<none>") : c.stored);
        // Closes this window so that open_config builds a new one. A kept window would carry its
        // chosen option over into a case that expects none.
        frmCVMain::instance()->unload_others();
    }
}

// Clicks the path box and answers the folder dialog. The answer decides the stored text, the text
// shown, sCMPath and whether a message follows; whichever it is, the Classroom Manager option ends
// up chosen.
TEST_F(ConfigWindowTest, ClassroomManagerFolderThroughThePicker)
{
    QDir(dir_.path()).mkpath(QStringLiteral("Apps/CM"));
    const QString cm = path(QStringLiteral("Apps/CM"));
    frmCVConfig* w = open_config();
    ASSERT_NE(w, nullptr);
    struct Case {
        QString answer;      // the folder chosen; "" the "Not using CM" button
        QString stored;
        QString folder;      // sCMPath afterwards
        bool missing;        // the "Could not find the path" message
    };
    // A trailing slash is dropped, so both spellings of the folder store the same text, but "/"
    // alone stays whole because nothing would be left of it. A folder that does not exist becomes
    // "Not Specified" with a message, and sCMPath is then empty, not the text shown.
    const Case cases[] = {
        {cm, cm, cm, false},
        {cm + QLatin1Char('/'), cm, cm, false},
        {QString(), QStringLiteral("Not using CM"), QString(), false},
        {path(QStringLiteral("gone")), QStringLiteral("Not Specified"), QString(), true},
        {QStringLiteral("/"), QStringLiteral("/"), QStringLiteral("/"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        ui::script::clear_shown();
        ui::script::answer_folder(c.answer);
        if (c.missing)
            ui::script::answer(ui::vbOK);
        // Both are set against the expected result before every click, so the checks for 0 and for
        // option 0 cannot pass on what the case before left behind. setChecked emits no clicked
        // signal, so it does not act as a user's choice of "Neither".
        bExportlink = -1;
        w->Option1[2]->setChecked(true);
        QTest::mouseClick(w->txtCMPath, Qt::LeftButton);
        EXPECT_EQ(setting(QStringLiteral("CMPath")), c.stored);
        EXPECT_EQ(w->txtCMPath->text(), c.stored);
        EXPECT_EQ(sCMPath, c.folder);
        EXPECT_EQ(bExportlink, 0);
        EXPECT_TRUE(w->Option1[0]->isChecked());
        // The list must not be empty before front() is used. The folder dialog is recorded first;
        // message_boxes() is compared separately because it holds the messages without that
        // dialog.
        ASSERT_FALSE(ui::script::shown().empty());
        EXPECT_EQ(ui::script::shown().front().prompt, QStringLiteral("Please identify the path to ClassRoom Manager"));
        EXPECT_EQ(message_boxes(), c.missing ? QStringList{QStringLiteral("Could not find the path : ") + c.answer}
                                             : QStringList{});
    }
    // After "Not using CM" the option stays chosen, also after an activation.
    ui::script::answer_folder(QString());
    QTest::mouseClick(w->txtCMPath, Qt::LeftButton);
    // A new window chooses no option for a stored "Not using CM". Here the dialog has already set
    // the option in this window, and the activation must leave it so.
    w->Form_Activate();
    EXPECT_TRUE(w->Option1[0]->isChecked());
    // Any key in the path box opens the dialog too, and types nothing.
    ui::script::answer_folder(cm);
    focus(w->txtCMPath);
    // The key must act as a click does. Had the letter reached the box as well, the text would not
    // be exactly the folder.
    QTest::keyClick(w->txtCMPath, Qt::Key_A);
    EXPECT_EQ(setting(QStringLiteral("CMPath")), cm);
    EXPECT_EQ(w->txtCMPath->text(), cm);
}

// Adds the two steps the first-run tests share: making a Classroom Manager folder with chosen
// rows, and opening the window as a first run to answer its folder dialog. Choosing a folder
// replaces the window, so the second helper hands back the new one.
class FirstRunTest : public ConfigTest {
protected:
    // A Classroom Manager folder whose cm.mdb holds these [Details] rows.
    QString cm_folder(const QString& rowsSql)
    {
        // The folder has to exist before the file is created in it; mkpath also succeeds when an
        // earlier call has already made it.
        QDir(dir_.path()).mkpath(QStringLiteral("CM"));
        const QString folder = path(QStringLiteral("CM"));
        // The file bears the .mdb name but is written as SQLite. Only the Details table with its
        // three columns is made, filled by the statements the test passes in.
        jet::create_sqlite_file(QDir(folder).filePath(QStringLiteral("cm.mdb")),
                                QStringLiteral("CREATE TABLE Details (Detail TEXT, Pointer INTEGER, School INTEGER);") +
                                    rowsSql);
        return folder;
    }
    // Opens the window as a first run does and chooses a folder (or none).
    QPointer<frmCVConfig> first_run_choice(const QString& answer, int messages = 0)
    {
        // The rights are set before the main window is made. They leave out the configuration
        // right, so the window opening below shows that a first run gets to it regardless.
        sRights = QStringLiteral("11110000000000000000");   // no configuration right
        main_window();
        bFirstrun = -1;
        frmCVConfig* w = open_config();
        // EXPECT and not ASSERT: googletest's ASSERT macros return without a value and so cannot
        // be used in a function that returns one.
        EXPECT_NE(w, nullptr);
        EXPECT_EQ(ui::back_colour(frmCVMain::instance()->cmdConfig), ui::kLightGreen);
        // The dialog and any messages run inside txtCMPath_Click, so all the answers must be
        // waiting before it is called. The folder is asked first; the vbOK answers are for the
        // reports that follow.
        ui::script::answer_folder(answer);
        for (int i = 0; i < messages; ++i)
            ui::script::answer(ui::vbOK);
        w->txtCMPath_Click();
        // Made while the old window still exists: it is only marked for deletion by the click, and
        // the next line carries the deletion out. The QPointer then turns null, which a plain
        // pointer would not show.
        QPointer<frmCVConfig> old(w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(old.isNull()) << "the first window was not unloaded";
        // The window that took the old one's place. It may be null, so the callers check it before
        // use.
        return QPointer<frmCVConfig>(config_window());
    }
};

TEST_F(FirstRunTest, ChoosingTheFolderEndsTheFirstRunAndTakesTheSchoolNumber)
{
    // Only the last row has both Pointer 10 and School 0; the first has the wrong School and the
    // second the wrong Pointer. Its text "  412 Te Kura" must give 412, so leading blanks are
    // skipped and the words after the number are dropped.
    const QString cm = cm_folder(QStringLiteral("INSERT INTO Details VALUES ('Te Kura', 10, 1);"
                                                "INSERT INTO Details VALUES ('3', 9, 0);"
                                                "INSERT INTO Details VALUES ('  412 Te Kura', 10, 0);"));
    QPointer<frmCVConfig> fresh = first_run_choice(cm);
    ASSERT_FALSE(fresh.isNull());
    EXPECT_EQ(bFirstrun, 0);
    EXPECT_EQ(ui::back_colour(frmCVMain::instance()->cmdConfig), ui::kButtonFace);
    // One window in all: the old one is gone and a single new one was opened in its place.
    EXPECT_EQ(frmCVMain::instance()->mdi->subWindowList().size(), 1);
    EXPECT_EQ(fresh->txtSchoolno->text(), QStringLiteral("412"));
    EXPECT_EQ(setting(QStringLiteral("Schoolnumber")), QStringLiteral("412"));
    EXPECT_EQ(setting(QStringLiteral("CMPath")), cm);
    EXPECT_EQ(fresh->txtCMPath->text(), cm) << "the fresh window shows the stored link";
    EXPECT_TRUE(message_boxes().isEmpty());
}

TEST_F(FirstRunTest, ClassroomManagersOwnFilesGiveTheSchoolNumber)
{
    // The school's number is the Details row with Pointer 10 and School 0;
    // the rows for School 9999, 850 and 851 come after it. In the damaged
    // copy the Details table's rows are gone: reported, the number kept.
    const struct {
        const char* folder;
        const char* number;
        int messages;
    } cases[] = {
        {"classroom", "851", 0},
        {"classroom/empty", "77", 0},
        {"classroom/damaged", "77", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        // 77 is stored anew for each folder. The first folder replaces it with 851; with the other
        // two it must survive, which could not be seen if the row started out empty.
        store(QStringLiteral("Schoolnumber"), QStringLiteral("77"));
        ui::script::clear_shown();
        const QString folder = QStringLiteral(CORVALE_SHARED_DIR "/fixtures/jet/") + QString::fromLatin1(c.folder);
        QPointer<frmCVConfig> fresh = first_run_choice(folder, c.messages);
        ASSERT_FALSE(fresh.isNull());
        EXPECT_EQ(fresh->txtSchoolno->text(), QString::fromLatin1(c.number));
        EXPECT_EQ(setting(QStringLiteral("Schoolnumber")), QString::fromLatin1(c.number));
        EXPECT_EQ(setting(QStringLiteral("CMPath")), folder);
        const QStringList shown = message_boxes();
        // Only the damaged copy brings a message, and the loop below checks that it names the
        // table that could not be read.
        EXPECT_EQ(shown.size(), c.messages);
        for (const QString& m : shown) {
            EXPECT_TRUE(m.contains(QStringLiteral("3343"))) << m.toStdString();
            EXPECT_TRUE(m.contains(QStringLiteral("'Details'"))) << m.toStdString();
        }
        delete frmCVMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Four answers that bring no school number. The first run still ends and a new window opens, but
// the stored 77 is kept and not blanked; only the missing folder is worth a message.
TEST_F(FirstRunTest, WithoutAFolderOrARowTheWindowReopensAndTheNumberStays)
{
    // answer is a function so that its folder is made only when its case runs. All the cases share
    // one temporary directory.
    struct Case {
        const char* name;
        std::function<QString()> answer;
        int messages;
    };
    // The row in the last case has the right Pointer, 10, but School 2, so the file is read
    // without finding a number. That is treated like a missing cm.mdb: no message, and the number
    // stays.
    const Case cases[] = {
        {"Not using CM", [] { return QString(); }, 0},
        {"folder not found", [this] { return path(QStringLiteral("nowhere")); }, 1},
        {"no cm.mdb in the folder",
         [this] {
             QDir(dir_.path()).mkpath(QStringLiteral("Empty"));
             return path(QStringLiteral("Empty"));
         },
         0},
        {"no school-number row", [this] { return cm_folder(QStringLiteral("INSERT INTO Details VALUES ('1', 10, 2);")); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store(QStringLiteral("Schoolnumber"), QStringLiteral("77"));
        ui::script::clear_shown();
        QPointer<frmCVConfig> fresh = first_run_choice(c.answer(), c.messages);
        ASSERT_FALSE(fresh.isNull());
        EXPECT_EQ(bFirstrun, 0);
        EXPECT_EQ(fresh->txtSchoolno->text(), QStringLiteral("77"));
        EXPECT_EQ(setting(QStringLiteral("Schoolnumber")), QStringLiteral("77"));
        EXPECT_EQ(message_boxes().size(), c.messages);
        delete frmCVMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The file is there but cannot be opened as a database. The error is reported once, and it must
// not stop the steps that end the first run and open the window again.
TEST_F(FirstRunTest, ADamagedClassroomManagerFileIsReportedAndTheWindowStillReopens)
{
    QDir(dir_.path()).mkpath(QStringLiteral("CM"));
    QFile f(path(QStringLiteral("CM/cm.mdb")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is no database");
    f.close();
    QPointer<frmCVConfig> fresh = first_run_choice(path(QStringLiteral("CM")), 1);   // 1: the error report
    EXPECT_FALSE(fresh.isNull());
    EXPECT_EQ(bFirstrun, 0);
    EXPECT_EQ(ui::script::shown().back().title, QStringLiteral("Corvale error"));
}

// The link chosen on a first run and the school's number it brings from
// Classroom Manager are one write: its first write (the link) or its last
// (the number) refused stores neither, is told once, and the fresh window
// shows what the file holds; chosen again with the file taking them, both
// are stored.
TEST_F(FirstRunTest, TheLinkAndTheSchoolNumberItBringsAreStoredWholeOrNotAtAll)
{
    const QString cm = cm_folder(QStringLiteral("INSERT INTO Details VALUES ('412', 10, 0);"));
    // The file has neither row yet, so both values arrive as inserts and each trigger stops one of
    // them. Refusing the number is the harder case: the link has been written by then and has to
    // be undone.
    for (const char* refused : {"before insert on [Defaults] when new.[Description] = 'CMPath'",
                                "before insert on [Defaults] when new.[Description] = 'Schoolnumber'"}) {
        SCOPED_TRACE(refused);
        // The whole file is compared, not just the two settings, so that any other trace of the
        // half-done write would be found.
        const QString before = testing_support::sqlite3_dump(year_);
        sql(testing_support::refusing_trigger(QLatin1String(refused)));
        ui::script::clear_shown();
        QPointer<frmCVConfig> fresh = first_run_choice(cm, 1);   // 1: the error report
        // Dropped before the second dump is taken: the trigger is part of the file's schema and
        // would itself make the two dumps differ.
        sql(QStringLiteral("Drop trigger refuse"));
        EXPECT_EQ(testing_support::sqlite3_dump(year_), before) << "nothing half-written";
        EXPECT_EQ(testing_support::error_reports(), 1) << "told once";
        EXPECT_EQ(message_boxes().size(), 1);
        ASSERT_FALSE(fresh.isNull());
        EXPECT_EQ(fresh->txtSchoolno->text(), QString()) << "the fresh window shows what the file holds";
        EXPECT_EQ(fresh->txtCMPath->text(), QString());
        delete frmCVMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ui::script::clear_shown();
    // The same folder chosen with no trigger in the way. It shows that the refusals above came
    // from the triggers and left nothing that blocks a later attempt.
    QPointer<frmCVConfig> fresh = first_run_choice(cm);
    ASSERT_FALSE(fresh.isNull());
    EXPECT_TRUE(message_boxes().isEmpty());
    EXPECT_EQ(setting(QStringLiteral("CMPath")), cm);
    EXPECT_EQ(setting(QStringLiteral("Schoolnumber")), QStringLiteral("412"));
    EXPECT_EQ(fresh->txtSchoolno->text(), QStringLiteral("412"));
}

// Naming another school system answers the first-run question just as a folder does. The flag is
// cleared by the click itself, so activating the main window afterwards brings no message.
TEST_F(FirstRunTest, ChoosingTheSchoolSystemAnswersTheFirstRunQuestion)
{
    sRights = QStringLiteral("11110000000000000000");   // no configuration right
    main_window();
    for (int option : {1, 3, 2}) {   // KAMAR, The Edge, Neither
        SCOPED_TRACE(option);
        // Set again for each option, since the click of the round before cleared it.
        bFirstrun = -1;
        frmCVConfig* w = open_config();
        ASSERT_NE(w, nullptr);
        w->Option1[size_t(option)]->click();
        EXPECT_EQ(bFirstrun, 0);
        // Back on the main window, as after any dialog: nothing is asked.
        frmCVMain::instance()->MDIForm_Activate();
        EXPECT_TRUE(message_boxes().isEmpty());
    }
}

// The dialog for the photograph folder works like the one for Classroom Manager, but with another
// result for an empty answer: here it is Cancel, and it leaves no row.
TEST_F(ConfigWindowTest, PhotographFolderThroughThePicker)
{
    // The apostrophe would end a text literal early if the path were put into an SQL statement as
    // it stands, so this name tests both storing and reading.
    QDir(dir_.path()).mkpath(QStringLiteral("O'Brien photos"));
    const QString apostrophe = path(QStringLiteral("O'Brien photos"));
    frmCVConfig* w = open_config();
    ASSERT_NE(w, nullptr);
    struct Case {
        QString answer;
        QString stored;      // "<none>" for no row
        bool missing;
    };
    const Case cases[] = {
        {apostrophe, apostrophe, false},
        {apostrophe + QLatin1Char('/'), apostrophe, false},
        {QString(), QStringLiteral("<none>"), false},   // Cancel
        {path(QStringLiteral("removed")), QStringLiteral("Not Specified"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        ui::script::clear_shown();
        ui::script::answer_folder(c.answer);
        if (c.missing)
            ui::script::answer(ui::vbOK);
        QTest::mouseClick(w->txtPhotodir, Qt::LeftButton);
        EXPECT_EQ(setting(QStringLiteral("Picdir")), c.stored);
        EXPECT_EQ(w->txtPhotodir->text(), c.stored == QStringLiteral("<none>") ? QString() : c.stored);
        EXPECT_EQ(ui::script::shown().front().prompt,
                  QStringLiteral("Identify the directory where student photographs are kept"));
        if (c.missing)
            EXPECT_EQ(message_boxes().back(), QStringLiteral("Could not find the path : ") + c.answer);
        // Reads the store again, which shows that the text in the box agrees with the stored row
        // and was not just set by the dialog.
        w->Form_Activate();
        EXPECT_EQ(w->txtPhotodir->text(), c.stored == QStringLiteral("<none>") ? QString() : c.stored);
    }
    // Read with the separate sqlite3 tool, so that the last value is known to be in the file
    // itself and not only visible through the program's own connection.
    EXPECT_EQ(sqlite3_reads(QStringLiteral("Picdir")), QStringLiteral("Not Specified"));
}

// Chooses or types a format, leaves the box and checks the stored text. Some entries bring the
// note about apostrophes as they are stored; it is shown once each time and does not hold up the
// store.
TEST_F(ConfigWindowTest, PhotographFormatIsStoredWhenLeftWithTheApostropheNote)
{
    frmCVConfig* w = open_config();
    ASSERT_NE(w, nullptr);
    const QString note =
        QStringLiteral("Please note that apostrophes will be removed from students' names when preparing the photograph file name");
    struct Case {
        int entry;           // -1: typed
        QString typed;
        bool noted;
    };
    // The first and last entries, 0 and 23, are among the cases. Entries 4, 19 and 23 bring the
    // note, 0 and 3 do not, and neither does this typed format, which is on no list.
    const Case cases[] = {
        {0, {}, false}, {3, {}, false}, {4, {}, true}, {19, {}, true}, {23, {}, true},
        {-1, QStringLiteral("photo of me.png"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        ui::script::clear_shown();
        focus(w->cmbPhotoformat);
        if (c.entry >= 0)
            w->cmbPhotoformat->setCurrentIndex(c.entry);
        else
            w->cmbPhotoformat->setEditText(c.typed);
        // Queued before the focus moves, because the note comes up while the box is being left.
        if (c.noted)
            ui::script::answer(ui::vbOK);
        focus(w->txtProg);
        const QString expected = c.entry >= 0 ? config::photo_formats()[c.entry] : c.typed;
        EXPECT_EQ(setting(QStringLiteral("Picformat")), expected);
        EXPECT_EQ(message_boxes(), c.noted ? QStringList{note} : QStringList{});
    }
    w->Form_Activate();
    EXPECT_EQ(w->cmbPhotoformat->currentText(), QStringLiteral("photo of me.png"));
    EXPECT_EQ(w->cmbPhotoformat->currentIndex(), -1);
    // Emptied and left: the row goes; the next activation shows an empty box.
    focus(w->cmbPhotoformat);
    // An empty text is stored as no row at all, as with the number boxes. The next activation must
    // then empty the box without shortening the list of 24.
    w->cmbPhotoformat->setEditText(QString());
    focus(w->txtProg);
    EXPECT_EQ(setting(QStringLiteral("Picformat")), QStringLiteral("<none>"));
    w->Form_Activate();
    EXPECT_EQ(w->cmbPhotoformat->currentText(), QString());
    EXPECT_EQ(w->cmbPhotoformat->count(), 24);
}

// A relationship typed and left with Tab is added as Enter adds it; a
// refused one is told and stays in the box; an empty box adds nothing.
TEST_F(ConfigWindowTest, ARelationshipLeftWithTabIsAdded)
{
    frmCVConfig* w = open_config();
    ASSERT_NE(w, nullptr);
    // The relationships page is reached as a user reaches it: the Popups tab first, then the fifth
    // kind in its list. The box must be on view before it can take the focus.
    w->vsiConfig->setCurrentIndex(1);
    w->lstPopups->setCurrentRow(4);
    ASSERT_EQ(w->vsiPopups->currentIndex(), config::kRelationshipsPage);
    // The cases build on one another, so stored is the list so far. "Aunt" also writes the three
    // defaults, which had no row until then; "Koro|Nan" is refused because the bar parts the
    // entries, and changes nothing.
    const struct {
        const char* typed;
        const char* stored;   // as the sqlite3 tool reads it
        const char* left;     // the box afterwards
        int messages;
    } cases[] = {
        {"Aunt", "Mother|Father|Guardian|Aunt|", "", 0},
        {"Koro|Nan", "Mother|Father|Guardian|Aunt|", "Koro|Nan", 1},
        {"", "Mother|Father|Guardian|Aunt|", "", 0},
        {"Whaea", "Mother|Father|Guardian|Aunt|Whaea|", "", 0},
    };
    for (const auto& c : cases) {
        ui::script::clear_shown();
        if (c.messages)
            ui::script::answer(ui::vbOK);
        focus(w->txtRelationship);
        ASSERT_TRUE(w->txtRelationship->hasFocus()) << c.typed;
        // The refused "Koro|Nan" is still in the box when the next case starts and would otherwise
        // be joined to its text.
        w->txtRelationship->clear();
        QTest::keyClicks(w->txtRelationship, QString::fromLatin1(c.typed));
        QTest::keyClick(w->txtRelationship, Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_FALSE(w->txtRelationship->hasFocus()) << c.typed;
        EXPECT_EQ(sqlite3_reads(QStringLiteral("Emergency Relationships")), QString::fromLatin1(c.stored)) << c.typed;
        EXPECT_EQ(w->txtRelationship->text(), QString::fromLatin1(c.left)) << c.typed;
        EXPECT_EQ(message_boxes().size(), c.messages) << c.typed;
    }
    EXPECT_EQ(w->lstRelats->count(), 5);
}

// Takes the list through its life: defaults, an added entry, a refused one, deletion down to
// nothing, and a row under the other spelling. What is stored is compared at each stage with what
// is listed.
TEST_F(ConfigWindowTest, EmergencyRelationshipsPage)
{
    frmCVConfig* w = open_config();
    ASSERT_NE(w, nullptr);
    auto entries = [w] {
        QStringList out;
        for (int i = 0; i < w->lstRelats->count(); ++i)
            out << w->lstRelats->item(i)->text();
        return out;
    };
    // Adds with Enter. This differs from Tab only for an empty box, where Enter adds an empty
    // entry and Tab adds nothing.
    auto add = [w](const QString& text) {
        w->txtRelationship->setText(text);
        QTest::keyClick(w->txtRelationship, Qt::Key_Return);
    };
    w->vsiConfig->setCurrentIndex(1);
    w->lstPopups->setCurrentRow(4);
    EXPECT_EQ(w->shown_popup_page(), config::kRelationshipsPage);
    EXPECT_EQ(w->vsiPopups->currentIndex(), config::kRelationshipsPage);
    EXPECT_EQ(entries(), (QStringList{"Mother", "Father", "Guardian"}));
    EXPECT_EQ(setting(QStringLiteral("Emergency Relationships")), QStringLiteral("<none>")) << "defaults are not stored";

    add(QStringLiteral("Aunt"));
    EXPECT_EQ(entries(), (QStringList{"Mother", "Father", "Guardian", "Aunt"})) << "a new entry goes to the end";
    // The first change stores the whole list, defaults included, with a bar after each entry.
    // Storing "Aunt" alone would lose the three defaults at the next loading.
    EXPECT_EQ(sqlite3_reads(QStringLiteral("Emergency Relationships")), QStringLiteral("Mother|Father|Guardian|Aunt|"));
    EXPECT_EQ(w->txtRelationship->text(), QString());

    // A bar is refused with a message and stays to be corrected.
    ui::script::answer(ui::vbOK);
    add(QStringLiteral("Aunt|Uncle"));
    EXPECT_EQ(message_boxes().size(), 1);
    EXPECT_TRUE(message_boxes()[0].contains(QStringLiteral("\"|\"")));
    EXPECT_EQ(w->txtRelationship->text(), QStringLiteral("Aunt|Uncle"));
    EXPECT_EQ(sqlite3_reads(QStringLiteral("Emergency Relationships")), QStringLiteral("Mother|Father|Guardian|Aunt|"));

    // Choosing an entry offers to delete it: No keeps it, Yes removes it.
    ui::script::answer(ui::vbNo);
    // Making an entry current is what asks the question, so its answer has to be queued first.
    w->lstRelats->setCurrentRow(1);
    EXPECT_EQ(entries().size(), 4);
    // The entries move up after each deletion, so row 0 is Mother, then Father, Guardian and Aunt.
    // The last question therefore names Aunt.
    for (int i = 0; i < 4; ++i) {
        ui::script::answer(ui::vbYes);
        w->lstRelats->setCurrentRow(0);
    }
    EXPECT_EQ(message_boxes().back(), QStringLiteral("Delete Aunt from the list?"));
    // An emptied list is stored as a single blank, not removed: without a row the page would show
    // the three defaults again.
    EXPECT_EQ(sqlite3_reads(QStringLiteral("Emergency Relationships")), QStringLiteral(" "));
    // Going to another kind and back makes the page read its list anew, so the next check is of
    // the stored blank and not of what the page still held.
    w->lstPopups->setCurrentRow(0);
    w->lstPopups->setCurrentRow(4);
    EXPECT_TRUE(entries().isEmpty()) << "an emptied list is not the defaults";

    // A row spelled as the students window spells it is read, and replaced
    // by this page's spelling at the next change.
    sql(QStringLiteral("Delete from [Defaults] where [Description] = 'Emergency Relationships'"));
    sql(QStringLiteral("Insert into [Defaults] ([Description], [Detail]) values ('Emergency relationships', 'Caregiver|Mother|')"));
    w->lstPopups->setCurrentRow(0);
    w->lstPopups->setCurrentRow(4);
    EXPECT_EQ(entries(), (QStringList{"Caregiver", "Mother"}));
    add(QStringLiteral("Aunty"));
    // The filter leaves out the first letter and fits both spellings, so a list of one shows that
    // the old row was replaced and not left beside the new one.
    EXPECT_EQ(all_settings().filter(QStringLiteral("mergency")),
              QStringList{QStringLiteral("Emergency Relationships=Caregiver|Mother|Aunty|")});
}

// Opens the window at three sizes and measures its controls. The smallest size is the telling one:
// the pages must keep their size and scroll, not squeeze their contents.
TEST_F(ConfigWindowTest, AtOrdinarySizesNothingIsSqueezedAndThePagesScroll)
{
    // The sizes a school's screens give the window: every control keeps at
    // least the size its caption needs, and a page larger than the window
    // scrolls.
    for (const QSize size : {QSize(1366, 700), QSize(1280, 680), QSize(800, 500)}) {
        // The main window is resized before the configuration window is opened, so that the window
        // is laid out for the size under test.
        main_window()->resize(size);
        frmCVConfig* w = open_config();
        ASSERT_NE(w, nullptr);
        QCoreApplication::processEvents();
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        testing_support::expect_captions_fit(w);
        // findChildren goes through all levels, so it also returns the parts Qt builds into its
        // own widgets. Those have names beginning with "qt_" and are passed over, as are controls
        // hidden on the page.
        for (QWidget* c : w->picConfig[1]->findChildren<QWidget*>()) {
            if (!c->isVisibleTo(w->picConfig[1]) || c->objectName().startsWith(QLatin1String("qt_")))
                continue;
            const QSize least = c->minimumSizeHint();
            EXPECT_GE(c->width(), least.width()) << c->objectName().toStdString();
            EXPECT_GE(c->height(), least.height()) << c->objectName().toStdString();
        }
        // The frames do not overlap.
        const QList<QGroupBox*> frames = w->picConfig[1]->findChildren<QGroupBox*>();
        // Every frame is compared with every other one. geometry() is relative to the parent
        // widget, so the comparison is meaningful for frames that share a parent.
        for (QGroupBox* a : frames)
            for (QGroupBox* b : frames)
                if (a != b)
                    EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                        << a->title().toStdString() << " / " << b->title().toStdString();
        // The "Popups" page keeps the reference pages at their designed size.
        w->vsiConfig->setCurrentIndex(1);
        QCoreApplication::processEvents();
        // The designed size is given in twips and converted by ui::px. The page may be larger than
        // this but not smaller, even in the 800 by 500 window.
        EXPECT_GE(w->vsiPopups->width(), ui::px(11880));
        EXPECT_GE(w->vsiPopups->height(), ui::px(7155));
        // Back to the first tab, so that the next size measures the configuration page while it is
        // the one on view.
        w->vsiConfig->setCurrentIndex(0);
    }
}

TEST_F(ConfigWindowTest, AKindClickedAgainLoadsItsPageAfresh)
{
    store(QStringLiteral("Emergency Relationships"), QStringLiteral("Mother|Father|"));
    frmCVConfig* w = open_config();
    ASSERT_NE(w, nullptr);
    w->vsiConfig->setCurrentIndex(1);
    QCoreApplication::processEvents();
    auto click = [w](int row) { click_kind(w, row); };
    click(4);
    EXPECT_EQ(w->shown_popup_page(), config::kRelationshipsPage);
    EXPECT_EQ(w->lstRelats->count(), 2);
    // Another copy of the program adds an entry; a click on the kind already
    // highlighted shows it.
    sql(QStringLiteral("Update [Defaults] set [Detail] = 'Mother|Father|Aunt|' where [Description] = 'Emergency Relationships'"));
    // The current row does not change with this click, so a page loaded only on a change of row
    // would still list two entries. The click itself has to load it, and Aunt makes it three.
    click(4);
    EXPECT_EQ(w->lstRelats->count(), 3);
}

// A kind chosen while the year file is missing, or held by another program
// and the wait cancelled: told once, and no page comes up with an empty list
// (a relationship added to an empty one would replace the stored list). The
// same kind chosen with the file back shows what is stored.
TEST_F(ConfigWindowTest, AKindChosenWithTheYearFileOutOfReachIsToldOnceAndShowsNoPage)
{
    store(QStringLiteral("Emergency Relationships"), QStringLiteral("Mother|Aunt|"));
    // One employer against two relationships: the counts at the end of the loop then show that
    // each page listed its own stored rows.
    sql(QStringLiteral("Insert into [Employers] ([Employer], [Current]) values ('Beta Ltd', 1)"));
    frmCVConfig* w = open_config();
    ASSERT_NE(w, nullptr);
    w->vsiConfig->setCurrentIndex(1);
    QCoreApplication::processEvents();
    auto click = [w](int row) { click_kind(w, row); };
    auto* employers = qobject_cast<config::EmployersPage*>(w->register_page(config::kEmployersPage));
    ASSERT_NE(employers, nullptr);
    struct Kind {
        int row;
        int page;
        std::function<int()> entries;   // what the page lists
    };
    const Kind kinds[] = {
        {0, config::kEmployersPage, [&] { return employers->lstEmployers->count(); }},
        {4, config::kRelationshipsPage, [&] { return w->lstRelats->count(); }},
    };
    for (const Kind& k : kinds) {
        for (const testing_support::Gone gone : {testing_support::Gone::Held, testing_support::Gone::Missing}) {
            SCOPED_TRACE(testing_support::gone_name(gone));
            SCOPED_TRACE(k.row);
            // Another kind's page is brought up first, with the file in reach. The failed choice
            // must then take that page away too, as it would no longer match the kind highlighted
            // in the list.
            click(k.row == 0 ? 4 : 0);   // another kind's page shown first
            {
                // The file is out of reach only while this object lives. The inner block ends its
                // life before the second click, which must find the file back.
                testing_support::YearOutOfReach away(year_, gone);
                ASSERT_TRUE(away.ready());
                click(k.row);
                EXPECT_EQ(w->shown_popup_page(), -1);
                EXPECT_FALSE(w->vsiPopups->isVisible()) << "a page came up without its list";
                away.told_once(w);
            }
            click(k.row);
            EXPECT_EQ(w->shown_popup_page(), k.page);
            EXPECT_TRUE(w->vsiPopups->isVisible());
            EXPECT_EQ(w->vsiPopups->currentIndex(), k.page);
            EXPECT_EQ(k.entries(), k.row == 0 ? 1 : 2);
        }
    }
    // After all the failed and repeated choices the stored list is the same single row: choosing a
    // kind only reads.
    EXPECT_EQ(rows(QStringLiteral("Emergency Relationships")), QStringList{QStringLiteral("Mother|Aunt|")});
}

// A kind chosen again while its page is shown, with the year file out of
// reach: told once, and the page stays shown as it was read, its list and
// the entry shown on it whole.
TEST_F(ConfigWindowTest, AKindChosenAgainWithTheYearFileOutOfReachKeepsItsPage)
{
    // One or more rows for each kind, so that each page has contents it could lose.
    store(QStringLiteral("Emergency Relationships"), QStringLiteral("Mother|Aunt|"));
    sql(QStringLiteral("Insert into [Employers] ([Employer], [Contact], [Current]) values ('Beta Ltd', 'Bo', 1)"));
    sql(QStringLiteral("Insert into [Providers] ([Provider], [Provider code]) values ('Tai Poutini', 225)"));
    sql(QStringLiteral("Insert into [Assessors] ([Name]) values ('Ann Reed')"));
    sql(QStringLiteral("Insert into [Doctors] ([Name], [Phone]) values ('Dr Ngata', '555 1234')"));
    frmCVConfig* w = open_config();
    ASSERT_NE(w, nullptr);
    w->vsiConfig->setCurrentIndex(1);
    QCoreApplication::processEvents();
    using testing_support::grid_cells;
    using testing_support::list_entries;
    auto* employers = dynamic_cast<config::EmployersPage*>(w->register_page(config::kEmployersPage));
    auto* providers = dynamic_cast<config::ProvidersPage*>(w->register_page(config::kProvidersPage));
    auto* assessors = dynamic_cast<config::AssessorsPage*>(w->register_page(config::kAssessorsPage));
    auto* doctors = dynamic_cast<config::DoctorsPage*>(w->register_page(config::kDoctorsPage));
    ASSERT_TRUE(employers && providers && assessors && doctors);
    // shown puts what a page displays into a list of texts, which can be compared before and
    // after. For employers the first two boxes are included as well, because they show the chosen
    // entry beside the list.
    const struct {
        int row;
        int page;
        std::function<QStringList()> shown;
    } kinds[] = {
        {0, config::kEmployersPage,
         [&] {
             return list_entries(employers->lstEmployers) << employers->txtEmp[0]->text() << employers->txtEmp[1]->text();
         }},
        {1, config::kProvidersPage, [&] { return grid_cells(providers->vsfProviders); }},
        {2, config::kAssessorsPage, [&] { return grid_cells(assessors->vsfAssessors); }},
        {3, config::kDoctorsPage, [&] { return grid_cells(doctors->vsfDoctors); }},
        {4, config::kRelationshipsPage, [&] { return list_entries(w->lstRelats); }},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.row);
        click_kind(w, k.row);
        ASSERT_EQ(w->shown_popup_page(), k.page);
        // An employer has to be clicked before the boxes hold a record. "Bo" in the second one
        // shows that they are filled, so that clearing them later would be noticed.
        if (k.row == 0) {
            QTest::mouseClick(employers->lstEmployers->viewport(), Qt::LeftButton, {},
                              employers->lstEmployers->visualItemRect(employers->lstEmployers->item(0)).center());
            ASSERT_EQ(employers->txtEmp[1]->text(), QStringLiteral("Bo"));
        }
        const QStringList before = k.shown();
        // Guards the comparison below: two empty lists would be equal too, and a page that had
        // shown nothing from the start would pass.
        ASSERT_GE(before.size(), 2);
        for (const testing_support::Gone gone : {testing_support::Gone::Held, testing_support::Gone::Missing}) {
            SCOPED_TRACE(testing_support::gone_name(gone));
            {
                testing_support::YearOutOfReach away(year_, gone);
                ASSERT_TRUE(away.ready());
                // The kind is already the one shown, unlike in the test before, where the failed
                // choice left no page. Here the page must be kept, so its contents may not be
                // cleared before the new rows have been read.
                click_kind(w, k.row);
                away.told_once(w);
            }
            EXPECT_EQ(w->shown_popup_page(), k.page);
            EXPECT_TRUE(w->vsiPopups->isVisible());
            EXPECT_EQ(w->vsiPopups->currentIndex(), k.page);
            EXPECT_EQ(k.shown(), before);
        }
    }
}

// Enter is taken as a deliberate entry, so an empty box adds an empty one. In "Mother|Father||
// Aunt|" the two bars together enclose it, and the blank before Aunt is kept, which gives four
// entries on the page.
TEST_F(ConfigWindowTest, EnterInTheEmptyRelationshipBoxAddsAnEmptyEntryAtTheEnd)
{
    store(QStringLiteral("Emergency Relationships"), QStringLiteral("Mother|Father|"));
    frmCVConfig* w = open_config();
    ASSERT_NE(w, nullptr);
    w->vsiConfig->setCurrentIndex(1);
    click_kind(w, 4);
    ASSERT_EQ(w->lstRelats->count(), 2);
    w->txtRelationship->clear();
    QTest::keyClick(w->txtRelationship, Qt::Key_Return);
    w->txtRelationship->setText(QStringLiteral(" Aunt"));
    QTest::keyClick(w->txtRelationship, Qt::Key_Return);
    EXPECT_EQ(sqlite3_reads(QStringLiteral("Emergency Relationships")), QStringLiteral("Mother|Father|| Aunt|"));
    ASSERT_EQ(w->lstRelats->count(), 4);
    EXPECT_EQ(w->lstRelats->item(2)->text(), QString());
    EXPECT_EQ(w->txtRelationship->text(), QString());
    EXPECT_TRUE(message_boxes().isEmpty());
}

// A list another program wrote without its closing bar: its last entry is
// listed, and kept when the page stores the list again.
TEST_F(ConfigWindowTest, ARelationshipsListWithoutItsClosingBarKeepsItsLastEntry)
{
    // Written with the sqlite3 tool, so that the row has exactly this form: the page itself puts a
    // bar after each entry it stores.
    ASSERT_EQ(testing_support::sqlite3_run(year_, "insert into Defaults (Description, Detail) values "
                                                  "('Emergency Relationships', 'Mother|Father');")
                  .exit_code,
              0);
    frmCVConfig* w = open_config();
    ASSERT_NE(w, nullptr);
    w->vsiConfig->setCurrentIndex(1);
    click_kind(w, 4);
    QStringList listed;
    for (int i = 0; i < w->lstRelats->count(); ++i)
        listed << w->lstRelats->item(i)->text();
    EXPECT_EQ(listed, (QStringList{"Mother", "Father"}));
    w->txtRelationship->setText(QStringLiteral("Aunt"));
    QTest::keyClick(w->txtRelationship, Qt::Key_Return);
    // The rewrite supplies the missing bar. Had Father been dropped when the list was read, this
    // store would have made the loss permanent.
    EXPECT_EQ(sqlite3_reads(QStringLiteral("Emergency Relationships")), QStringLiteral("Mother|Father|Aunt|"));
    EXPECT_TRUE(message_boxes().isEmpty());
}

// Refuses the page's write once while adding and once while deleting. Both times the stored row
// must stay whole, the page must go back to it, and the typed name must stay in its box.
TEST_F(ConfigWindowTest, AFailedRewriteLeavesTheStoredListWhole)
{
    store(QStringLiteral("Emergency Relationships"), QStringLiteral("Mother|Father|"));
    // Made after the list is stored, and only for this key. It acts on the insert alone, so if a
    // rewrite removed the old row first, that removal would have to be undone as well.
    sql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Defaults WHEN NEW.Description = 'Emergency Relationships' "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    frmCVConfig* w = open_config();
    ASSERT_NE(w, nullptr);
    w->lstPopups->setCurrentRow(4);
    ui::script::answer(ui::vbOK);   // the error report
    w->txtRelationship->setText(QStringLiteral("Aunt"));
    // 13 is the character code of Enter; the handler is called directly, so the box needs no
    // focus.
    w->Save_relat_entry(13, false);
    ui::script::answer(ui::vbYes);
    // The second of two answers, in the order they are used: Yes to the question whether to
    // delete, then OK to the report that the deletion was not stored.
    ui::script::answer(ui::vbOK);
    w->lstRelats->setCurrentRow(0);
    EXPECT_EQ(rows(QStringLiteral("Emergency Relationships")), QStringList{QStringLiteral("Mother|Father|")});
    EXPECT_EQ(w->lstRelats->count(), 2) << "the page shows what is stored";
    EXPECT_EQ(w->txtRelationship->text(), QStringLiteral("Aunt"));
}

// Puts fake pages in the places of the four registers to count the calls they get. A page is
// loaded when its kind is chosen, and left when another kind, another tab or the closing of the
// window takes it out of use.
TEST_F(ConfigWindowTest, RegisterPagesAreLoadedWhenChosenAndLeftBeforeTheyGo)
{
    frmCVConfig* w = open_config();
    ASSERT_NE(w, nullptr);
    struct Kind {
        int row;
        int page;
    };
    const Kind kinds[] = {{0, config::kEmployersPage},
                          {1, config::kProvidersPage},
                          {2, config::kAssessorsPage},
                          {3, config::kDoctorsPage}};
    std::map<int, FakePage*> pages;
    for (const Kind& k : kinds) {
        pages[k.page] = new FakePage;
        // From here the window has the page, while the map keeps a plain pointer to read its
        // counters.
        w->install_register_page(k.page, pages[k.page]);
        EXPECT_EQ(w->register_page(k.page), pages[k.page]);
    }
    FakePage refused;   // still the caller's
    // Neither number is a register's place. The window must throw before it adopts the page:
    // refused lives on the stack, and a parent would delete it a second time, which is why its
    // parent is checked too.
    EXPECT_THROW(w->install_register_page(config::kRelationshipsPage, &refused), std::invalid_argument);
    EXPECT_THROW(w->install_register_page(0, &refused), std::invalid_argument);
    EXPECT_EQ(refused.parent(), nullptr);

    w->vsiConfig->setCurrentIndex(1);
    // Each kind is chosen once, so each page is loaded once, and it must not have been left while
    // it is still the one shown.
    for (const Kind& k : kinds) {
        w->lstPopups->setCurrentRow(k.row);
        EXPECT_EQ(w->vsiPopups->currentWidget(), pages[k.page]);
        EXPECT_EQ(pages[k.page]->loads, 1);
        EXPECT_EQ(pages[k.page]->leaves, 0);
    }
    // The employers page was left when the providers page came.
    EXPECT_EQ(pages[config::kEmployersPage]->leaves, 1);
    // Leaving the tab and closing the window leave the page shown.
    FakePage* doctors = pages[config::kDoctorsPage];
    w->vsiConfig->setCurrentIndex(0);
    // The doctors page was the last one chosen, so it is the page on view when the tab changes.
    // The change of tab alone counts as leaving it, with no other kind chosen.
    EXPECT_EQ(doctors->leaves, 1);
    w->vsiConfig->setCurrentIndex(1);
    frmCVMain::instance()->unload_others();
    // Read after the window was closed, which relies on the page not being deleted until the
    // pending deletions run. At least 2 and not exactly 2: the test does not fix how often closing
    // reports the leave.
    EXPECT_GE(doctors->leaves, 2);
}

// Resizes the window and compares the exact geometry. The tab strip keeps the same margin left and
// right and the same one above and below; heights too small for this are handled in two steps at
// the end.
TEST_F(ConfigWindowTest, ResizingKeepsTheTabStripsMargins)
{
    frmCVConfig* w = open_config();
    ASSERT_NE(w, nullptr);
    // The margins are given in twips and converted once, so that the expected rectangles use the
    // same rounded pixels throughout.
    const int left = ui::px(195), top = ui::px(480);
    w->resize(1000, 700);
    EXPECT_EQ(w->vsiConfig->geometry(), QRect(left, top, 1000 - 2 * left, 700 - 2 * top));
    w->vsiConfig->setCurrentIndex(1);
    QCoreApplication::processEvents();
    QWidget* popups = w->picConfig[0];
    // The area beside the kinds list has a margin on its left and top only, and runs to the right
    // and bottom edges of its page. The page's size is taken after the events have run, when the
    // tab has been laid out.
    EXPECT_EQ(w->vsiPopups->geometry(),
              QRect(ui::px(2685), ui::px(120), popups->width() - ui::px(2685), popups->height() - ui::px(120)));
    // Lower than the offsets: the strip shrinks to nothing.
    w->resize(300, 40);
    // The height would be 40 less twice the top margin, which is below zero, so it becomes 0. The
    // width still follows the new 300.
    EXPECT_EQ(w->vsiConfig->geometry(), QRect(left, top, 300 - 2 * left, 0));
    // 200 twips or lower: left as it was.
    w->resize(400, 10);
    // The rectangle still has the width worked out for 300 although the window is now 400 wide,
    // which shows that the resize was passed over entirely and not just limited in height.
    EXPECT_EQ(w->vsiConfig->geometry(), QRect(left, top, 300 - 2 * left, 0));
}

}  // namespace
