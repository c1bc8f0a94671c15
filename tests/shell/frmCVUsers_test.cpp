// The users window: the list of logons, a user's logon, password and rights,
// adding, saving and deleting with their questions, and the stored password
// that the logon window reads back.
#include "app/windows.h"
#include "shell/frmCVUsers.h"

#include "platform/ui/ui.h"
#include "shell/frmCVMain.h"
#include "shell/frmCVSplash.h"
#include "shell/workwindows.h"
#include "store/basCV.h"
#include "store/password.h"
#include "support/caption_fit.h"
#include "support/program_folder.h"
#include "support/qt_print.h"
#include "support/sqlite3_tool.h"
#include "support/year_out_of_reach.h"

#include <QApplication>
#include <functional>
#include <QDate>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

using namespace basCV;

namespace {

const QString kAdminRights = QStringLiteral("11111100000000000000");
const QString kNewUserRights = QStringLiteral("10111100000000000000");

struct Row {
    qint64 id;
    QString logon, stored, rights;
};

class UsersTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ui::script::reset_ended();
        // The logon window works on this year's database.
        prepared_year(QDate::currentDate().year());
        sLogon = QStringLiteral("admin");
        sRights = kAdminRights;
        w = std::make_unique<frmCVUsers>();
        w->Form_Load();
    }
    void TearDown() override
    {
        w.reset();
        delete frmCVMain::instance();
        ProgramFolderTest::TearDown();
    }

    std::vector<Row> rows()
    {
        DbJob job(QStringLiteral("test"));
        auto rs = job->openRecordset(QStringLiteral("select * from [Users] order by [ID]"));
        std::vector<Row> out;
        for (; !rs->eof(); rs->moveNext())
            out.push_back({rs->field(0).toLong(), rs->field(1).text(), rs->field(2).text(), rs->field(3).text()});
        return out;
    }
    Row row(const QString& logon)
    {
        for (const Row& r : rows())
            if (r.logon.compare(logon, Qt::CaseInsensitive) == 0)
                return r;
        ADD_FAILURE() << "no row for " << logon.toStdString();
        return {};
    }
    qint64 add_row(const QString& logon, const QString& stored, const QString& rights)
    {
        DbJob job(QStringLiteral("test"));
        job->execute(QStringLiteral("insert into [Users] ([Logon], [Password], [Rights]) values (?, ?, ?)"),
                     {logon, stored, rights});
        return job->lastInsertKey();
    }
    QStringList listed() const
    {
        QStringList out;
        for (int i = 0; i < w->lstUsers->count(); ++i)
            out << w->lstUsers->item(i)->text();
        return out;
    }
    void choose(const QString& logon)
    {
        const auto found = w->lstUsers->findItems(logon, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << logon.toStdString();
        // A click on the entry already chosen shows it afresh.
        if (w->lstUsers->currentItem() == found[0]) {
            const QRect r = w->lstUsers->visualItemRect(found[0]);
            QTest::mouseClick(w->lstUsers->viewport(), Qt::LeftButton, {}, r.center());
        } else {
            w->lstUsers->setCurrentItem(found[0]);
        }
    }
    // Types into a box and leaves it, as the user would.
    void type(QLineEdit* box, const QString& text)
    {
        box->setText(text);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &out);
    }
    void new_user(const QString& logon, const QString& pw)
    {
        w->cmdAdd_Click();
        type(w->txtLogon, logon);
        type(w->txtPassword, pw);
    }
    // Types each character as a key press, as a keyboard with any layout would.
    static void key_in(QWidget* box, const QString& text)
    {
        for (const uint cp : text.toUcs4()) {
            const QString ch = QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, ch);
            QApplication::sendEvent(box, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, ch);
            QApplication::sendEvent(box, &release);
        }
    }
    std::array<bool, 6> ticks() const
    {
        return {w->chkEditstudents->isChecked(), w->chkViewstudents->isChecked(), w->chkEditusers->isChecked(),
                w->chkPrintlists->isChecked(),   w->chkAccessConfig->isChecked(),  w->chkAccessUtilities->isChecked()};
    }

    std::unique_ptr<frmCVUsers> w;
};

TEST_F(UsersTest, TheWindowOpensWithTheListAndNothingChosen)
{
    for (const char* logon : {"Mere", "zoe", "Kahu", "bella"})
        add_row(QString::fromLatin1(logon), *password::scramble(QStringLiteral("kiaora")), kNewUserRights);
    w->load_users();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Corvale Users details"));
    EXPECT_EQ(listed(), (QStringList{"admin", "bella", "Kahu", "Mere", "zoe"})) << "sorted, letter case aside";
    EXPECT_EQ(w->lstUsers->item(0)->data(Qt::UserRole).toLongLong(), row(QStringLiteral("admin")).id);
    EXPECT_EQ(w->lstUsers->currentItem(), nullptr);
    EXPECT_EQ(w->current_user(), 0);
    EXPECT_TRUE(w->txtLogon->text().isEmpty());
    EXPECT_TRUE(w->txtPassword->text().isEmpty());
    EXPECT_EQ(ticks(), (std::array<bool, 6>{}));
    EXPECT_EQ(w->lblpword->text(), QStringLiteral("password encoded"));
    EXPECT_TRUE(w->lblpword->isHidden());
    EXPECT_EQ(w->txtPassword->echoMode(), QLineEdit::Password);
    w->txtPassword->setText(QStringLiteral("kia ora"));
    EXPECT_EQ(w->txtPassword->displayText(), QString(7, QLatin1Char('*')));
    w->txtPassword->clear();
    EXPECT_EQ(iDbusers, 0);

    // A user added here takes its place in that order.
    new_user(QStringLiteral("Aroha"), QStringLiteral("pw"));
    w->cmdSave_Click();
    EXPECT_EQ(listed(), (QStringList{"admin", "Aroha", "bella", "Kahu", "Mere", "zoe"}));
    testing_support::expect_captions_fit(w.get());
}

TEST_F(UsersTest, TheUsersButtonOpensTheWindowInTheMainWindow)
{
    app::register_windows();
    auto* m = frmCVMain::create();
    m->cmdUsers_Click();
    auto* opened = qobject_cast<frmCVUsers*>(m->work_window(QStringLiteral("frmCVUsers")));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->lstUsers->count(), 1) << "loaded as it opens";
    ASSERT_EQ(m->mdi->subWindowList().size(), 1);
    QMdiSubWindow* sub = m->mdi->subWindowList()[0];
    EXPECT_TRUE(sub->isMaximized());
    testing_support::expect_reachable_on_laptops(opened);

    // Made smaller, it is maximised again when it is next activated.
    m->show();
    sub->showNormal();
    ASSERT_FALSE(sub->isMaximized());
    m->mdi->setActiveSubWindow(nullptr);
    m->mdi->setActiveSubWindow(sub);
    EXPECT_TRUE(sub->isMaximized());
}

TEST_F(UsersTest, ChoosingAUserShowsItAndSavingItUntouchedWritesTheSameRow)
{
    // Stored forms that the box's text would not scramble back to: a blank
    // and an "_" at the start, and a stored form made by an older scramble.
    const QString leading = *password::scramble(QStringLiteral(" _ab"));
    add_row(QStringLiteral("Hemi"), leading, QStringLiteral("01000000000000000000"));
    add_row(QStringLiteral("Old"), QStringLiteral("\u0100\u00A0xyz_____"), QStringLiteral("00010000000000000000"));
    w->load_users();
    const auto before = rows();

    choose(QStringLiteral("admin"));
    EXPECT_EQ(w->txtLogon->text(), QStringLiteral("admin"));
    EXPECT_EQ(w->txtPassword->text(), QStringLiteral("admin"));
    EXPECT_EQ(w->lblpword->text(), row(QStringLiteral("admin")).stored);
    EXPECT_EQ(ticks(), (std::array<bool, 6>{true, true, true, true, true, true}));
    EXPECT_EQ(w->current_user(), row(QStringLiteral("admin")).id);
    EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kButtonFace) << "loading is no change";

    for (const char* logon : {"admin", "Hemi", "Old"}) {
        choose(QString::fromLatin1(logon));
        w->cmdSave_Click();
    }
    EXPECT_EQ(rows().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(rows()[i].logon, before[i].logon);
        EXPECT_EQ(rows()[i].stored, before[i].stored) << before[i].logon.toStdString();
        EXPECT_EQ(rows()[i].rights, before[i].rights);
    }
    EXPECT_TRUE(ui::script::messages().isEmpty());
}

TEST_F(UsersTest, TheSaveButtonShowsUnsavedChanges)
{
    choose(QStringLiteral("admin"));
    w->chkViewstudents->setChecked(false);
    EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kButtonFace) << "View only students has no handler";
    w->chkPrintlists->setChecked(false);
    EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kLightRed);
    w->cmdSave_Click();
    EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kButtonFace);
    EXPECT_EQ(row(QStringLiteral("admin")).rights, QStringLiteral("10101100000000000000"));
    w->txtPassword->setText(QStringLiteral("x"));
    EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kLightRed);
    // Shown afresh, the edit dropped by No.
    ui::script::answer(ui::vbNo);
    choose(QStringLiteral("admin"));
    EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kButtonFace);
}

TEST_F(UsersTest, NewUsersAreStoredByTheRules)
{
    struct Case {
        QString typedLogon, typedPassword;
        QString logon;      // as stored
        QString plain;      // the plain form of the password
        QString decoded;    // what the logon window makes of it
    };
    const QString long25 = QStringLiteral("Abcdefghijklmnopqrstuvwxy");
    const Case cases[] = {
        {QStringLiteral("  Rua  "), QStringLiteral("abcdefghijkl"), QStringLiteral("Rua"), QStringLiteral("abcdefghij"),
         QStringLiteral("abcdefghij")},
        {long25, QStringLiteral("abc"), long25.left(20), QStringLiteral("abc_______"), QStringLiteral("abc")},
        {QStringLiteral("Toru"), QStringLiteral("a b_c"), QStringLiteral("Toru"), QStringLiteral("a_b_c_____"),
         QStringLiteral("a b c")},
        {QStringLiteral("O'Brien"), QStringLiteral("it's"), QStringLiteral("O'Brien"), QStringLiteral("it's______"),
         QStringLiteral("it's")},
        // Cut at 20 first, then trimmed: the blanks at positions 19 and 20 go too.
        {QStringLiteral("Ng\u0101 Tamariki Katoa  Ake"), QStringLiteral("x"), QStringLiteral("Ng\u0101 Tamariki Katoa"),
         QStringLiteral("x_________"), QStringLiteral("x")},
    };
    for (const Case& c : cases) {
        new_user(c.typedLogon, c.typedPassword);
        EXPECT_EQ(w->txtLogon->text(), c.logon) << "cut and trimmed as the box is left";
        QString typed = c.typedPassword, stored;
        std::int16_t refused = 1;
        w->encode_password(typed, stored, refused);
        EXPECT_EQ(typed, c.plain);
        EXPECT_EQ(refused, 0);
        EXPECT_EQ(w->lblpword->text(), stored);
        w->cmdSave_Click();
        const Row r = row(c.logon);
        EXPECT_EQ(r.logon, c.logon);
        EXPECT_EQ(r.stored, stored);
        EXPECT_EQ(r.stored.size(), 10);
        EXPECT_FALSE(r.stored.contains(QLatin1Char(' ')));
        EXPECT_EQ(password::decode(r.stored), c.decoded);
        EXPECT_EQ(r.rights, kNewUserRights) << "the new user's default ticks";
        EXPECT_EQ(w->current_user(), 0) << "the window stays ready for another new user";
        EXPECT_EQ(w->lstUsers->currentItem(), nullptr);
        EXPECT_TRUE(listed().contains(c.logon));
        EXPECT_EQ(w->lstUsers->findItems(c.logon, Qt::MatchExactly)[0]->data(Qt::UserRole).toLongLong(), r.id);
    }
    EXPECT_TRUE(ui::script::messages().isEmpty());
}

TEST_F(UsersTest, RightsStrings)
{
    new_user(QStringLiteral("Both"), QStringLiteral("pw"));
    w->chkViewstudents->setChecked(true);
    w->cmdSave_Click();
    EXPECT_EQ(row(QStringLiteral("Both")).rights, kAdminRights) << "both student rights may be held";

    // None ticked: the question, No writes nothing, Yes twenty noughts.
    new_user(QStringLiteral("Nobody"), QStringLiteral("pw"));
    for (QCheckBox* b : {w->chkEditstudents, w->chkViewstudents, w->chkEditusers, w->chkPrintlists,
                         w->chkAccessConfig, w->chkAccessUtilities})
        b->setChecked(false);
    ui::script::answer(ui::vbNo);
    w->cmdSave_Click();
    EXPECT_EQ(rows().size(), 2u);
    ui::script::answer(ui::vbYes);
    w->cmdSave_Click();
    EXPECT_EQ(row(QStringLiteral("Nobody")).rights, QString(20, QLatin1Char('0')));
    EXPECT_EQ(ui::script::messages(),
              QStringList(2, QStringLiteral("This user has no rights.\rDo you wish to proceed")));
    const auto& shown = ui::script::shown();
    EXPECT_EQ(shown[0].style, ui::vbYesNo);
}

TEST_F(UsersTest, EmptyBoxesAreRefused)
{
    w->cmdAdd_Click();
    ui::script::answer(ui::vbOK);
    w->cmdSave_Click();
    type(w->txtLogon, QStringLiteral("Rua"));
    ui::script::answer(ui::vbOK);
    w->cmdSave_Click();
    // A logon of blanks is emptied as its box is left, and is no logon
    // even when Save comes before that.
    type(w->txtLogon, QStringLiteral("    "));
    EXPECT_TRUE(w->txtLogon->text().isEmpty());
    w->txtLogon->setText(QStringLiteral("   "));
    type(w->txtPassword, QStringLiteral("pw"));
    ui::script::answer(ui::vbOK);
    w->cmdSave_Click();
    EXPECT_EQ(ui::script::messages(), (QStringList{QStringLiteral("No logon specified"),
                                                   QStringLiteral("No password specified"),
                                                   QStringLiteral("No logon specified")}));
    EXPECT_EQ(rows().size(), 1u);
}

TEST_F(UsersTest, AnExistingLogonIsOnlyOverwrittenWhenTheUserSaysSo)
{
    const qint64 mere = add_row(QStringLiteral("Mere"), *password::scramble(QStringLiteral("mere")), kNewUserRights);
    w->load_users();
    auto question = [](const char* logon) {
        return QStringLiteral("A logon already exists for ") + QLatin1String(logon) +
               QStringLiteral("\rDo you wish to update the existing entry?");
    };

    // A new user whose logon differs only in letter case.
    new_user(QStringLiteral("ADMIN"), QStringLiteral("secret"));
    ui::script::answer(ui::vbNo);
    w->cmdSave_Click();
    EXPECT_EQ(row(QStringLiteral("admin")).logon, QStringLiteral("admin")) << "No writes nothing";
    ui::script::answer(ui::vbYes);
    w->cmdSave_Click();
    EXPECT_EQ(rows().size(), 2u);
    EXPECT_EQ(row(QStringLiteral("admin")).logon, QStringLiteral("ADMIN"));
    EXPECT_EQ(password::decode(row(QStringLiteral("admin")).stored), QStringLiteral("secret"));
    EXPECT_EQ(row(QStringLiteral("admin")).rights, kNewUserRights);
    EXPECT_EQ(w->lstUsers->count(), 2) << "the list gains no entry";
    // Saving the same new user again asks again.
    ui::script::answer(ui::vbYes);
    w->cmdSave_Click();
    EXPECT_EQ(rows().size(), 2u);

    // Renaming a chosen user to a logon another row holds asks too.
    choose(QStringLiteral("Mere"));
    type(w->txtLogon, QStringLiteral("admin"));
    w->chkViewstudents->setChecked(true);
    ui::script::answer(ui::vbNo);
    w->cmdSave_Click();
    EXPECT_EQ(row(QStringLiteral("Mere")).rights, kNewUserRights) << "No writes nothing";
    EXPECT_EQ(row(QStringLiteral("admin")).rights, kNewUserRights);
    ui::script::answer(ui::vbYes);
    w->cmdSave_Click();
    EXPECT_EQ(rows().size(), 2u) << "no second row of the same logon";
    EXPECT_EQ(row(QStringLiteral("admin")).rights, kAdminRights);
    EXPECT_EQ(password::decode(row(QStringLiteral("admin")).stored), QStringLiteral("mere"));
    EXPECT_EQ(row(QStringLiteral("Mere")).id, mere) << "the chosen user's own row is left as it was";
    EXPECT_EQ(row(QStringLiteral("Mere")).rights, kNewUserRights);
    EXPECT_EQ(w->current_user(), row(QStringLiteral("admin")).id) << "the window shows the entry it updated";
    EXPECT_EQ(w->lstUsers->currentItem()->text(), QStringLiteral("admin"));
    EXPECT_EQ(ui::script::messages(),
              (QStringList{question("ADMIN"), question("ADMIN"), question("ADMIN"), question("admin"),
                           question("admin")}));

    // A rename to a logon nobody else holds needs no question and shows at once.
    choose(QStringLiteral("Mere"));
    type(w->txtLogon, QStringLiteral("Mere Tane"));
    w->cmdSave_Click();
    EXPECT_EQ(row(QStringLiteral("Mere Tane")).id, mere);
    EXPECT_TRUE(listed().contains(QStringLiteral("Mere Tane")));
    EXPECT_EQ(ui::script::messages().size(), 5);
}

TEST_F(UsersTest, ThePasswordSavedIsTheOneInTheBox)
{
    const QString refusal = QStringLiteral(
        "I'm sorry, but, when encoded, this password results in the generation of characters which could cause "
        "problems when stored in a data file. Please enter another password.");
    const Row admin = row(QStringLiteral("admin"));

    // Typed and saved without leaving the box: the new password is written.
    choose(QStringLiteral("admin"));
    w->txtPassword->setText(QStringLiteral("Kapa haka"));
    w->cmdSave_Click();
    EXPECT_EQ(row(QStringLiteral("admin")).stored, *password::scramble(QStringLiteral("Kapa haka")));

    // A password the scramble refuses: told when leaving the box (the stored
    // form shown stays), told again at Save, and nothing written.
    choose(QStringLiteral("admin"));
    const QString storedBefore = row(QStringLiteral("admin")).stored;
    const QString split = QStringLiteral("abcdefghi") + QString::fromUtf8("\U0001F600");   // the cut at ten halves it
    for (const QString& bad : {split, QStringLiteral("nul") + QChar(0)}) {
        ui::script::answer(ui::vbOK);
        type(w->txtPassword, bad);
        EXPECT_EQ(w->lblpword->text(), storedBefore);
        EXPECT_EQ(w->txtPassword->text(), bad.left(10)) << "the typed text stays";
        ui::script::answer(ui::vbOK);
        w->cmdSave_Click();
        EXPECT_EQ(row(QStringLiteral("admin")).stored, storedBefore);
    }

    // A new user with a refused password is not added at all: neither the
    // placeholder nor the last user's stored form is saved for it.
    new_user(QStringLiteral("Rua"), QStringLiteral("ok"));
    ui::script::answer(ui::vbOK);
    type(w->txtPassword, split);
    ui::script::answer(ui::vbOK);
    w->cmdSave_Click();
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_EQ(ui::script::messages(), QStringList(6, refusal));
    EXPECT_NE(admin.stored, storedBefore);
}

TEST_F(UsersTest, ABoxIsLeftOnlyWhenTheFocusMovesWithinTheProgram)
{
    // A message box opening over the window, or a switch to another program,
    // takes the focus from the box without leaving it.
    struct Case {
        Qt::FocusReason reason;
        bool leaves;
    };
    const Case cases[] = {
        {Qt::TabFocusReason, true},
        {Qt::BacktabFocusReason, true},
        {Qt::MouseFocusReason, true},
        {Qt::OtherFocusReason, true},
        {Qt::ActiveWindowFocusReason, false},
        {Qt::PopupFocusReason, false},
    };
    for (const Case& c : cases) {
        // The last round's edit is dropped, by No, as the user is shown afresh.
        if (ui::back_colour(w->cmdSave) == ui::kLightRed)
            ui::script::answer(ui::vbNo);
        choose(QStringLiteral("admin"));
        const QString storedBefore = w->lblpword->text();
        ui::script::clear_shown();
        if (c.leaves)
            ui::script::answer(ui::vbOK);
        w->txtLogon->setText(QStringLiteral("  admin  "));
        w->txtPassword->setText(QStringLiteral("abcdefghi") + QString::fromUtf8("\U0001F600"));   // refused
        for (QLineEdit* box : {w->txtLogon, w->txtPassword}) {
            QFocusEvent out(QEvent::FocusOut, c.reason);
            QApplication::sendEvent(box, &out);
        }
        EXPECT_EQ(w->txtLogon->text(), c.leaves ? QStringLiteral("admin") : QStringLiteral("  admin  ")) << c.reason;
        EXPECT_EQ(ui::script::messages().size(), c.leaves ? 1 : 0) << c.reason;
        EXPECT_EQ(w->lblpword->text(), storedBefore) << c.reason;
    }
}

TEST_F(UsersTest, NobodyIsLockedOutOfTheUsersWindow)
{
    choose(QStringLiteral("admin"));
    ui::script::answer(ui::vbOK);
    w->cmdDelete_Click();
    EXPECT_EQ(rows().size(), 1u) << "the only user who may edit users stays";
    w->chkEditusers->setChecked(false);
    ui::script::answer(ui::vbOK);
    w->cmdSave_Click();
    EXPECT_EQ(row(QStringLiteral("admin")).rights, kAdminRights) << "and keeps that right";
    EXPECT_EQ(ui::script::messages(),
              (QStringList{QStringLiteral("This is the only user who may edit users.\rIt cannot be deleted while no "
                                          "other user may edit users."),
                           QStringLiteral("This is the only user who may edit users.\rIts right to edit users cannot "
                                          "be taken away while no other user may edit users.")}));

    // With a second user who may edit users, both are allowed.
    add_row(QStringLiteral("Rua"), *password::scramble(QStringLiteral("rua")), QStringLiteral("00100000000000000000"));
    ui::script::clear_shown();
    w->cmdSave_Click();
    EXPECT_EQ(row(QStringLiteral("admin")).rights, QStringLiteral("11011100000000000000"));
    ui::script::answer(ui::vbYes);
    w->cmdDelete_Click();
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0].logon, QStringLiteral("Rua"));
    EXPECT_EQ(ui::script::messages(), QStringList{QStringLiteral("Are you SURE that you wish to delete this user?")});
}

TEST_F(UsersTest, DeletingRemovesTheUserChosenInTheList)
{
    const QString none = QStringLiteral("No user selected");
    const QString sure = QStringLiteral("Are you SURE that you wish to delete this user?");
    add_row(QStringLiteral("Mere"), *password::scramble(QStringLiteral("m")), kNewUserRights);
    add_row(QStringLiteral("Kahu"), *password::scramble(QStringLiteral("k")), kNewUserRights);
    w->load_users();

    ui::script::answer(ui::vbOK);
    w->cmdDelete_Click();
    EXPECT_EQ(ui::script::messages(), QStringList{QStringLiteral("No user selected")});

    choose(QStringLiteral("Kahu"));
    ui::script::answer(ui::vbNo);
    w->cmdDelete_Click();
    EXPECT_EQ(rows().size(), 3u) << "No deletes nothing";

    // Another copy of the program removes Mere; choosing her entry says so
    // and leaves nobody chosen, so the next deletion cannot hit Kahu by mistake.
    {
        DbJob job(QStringLiteral("other copy"));
        job->execute(QStringLiteral("delete from [Users] where [Logon] = 'Mere'"));
    }
    ui::script::answer(ui::vbOK);
    choose(QStringLiteral("Mere"));
    EXPECT_EQ(w->current_user(), 0);
    EXPECT_FALSE(listed().contains(QStringLiteral("Mere")));
    ui::script::answer(ui::vbOK);
    w->cmdDelete_Click();
    EXPECT_EQ(rows().size(), 2u);

    choose(QStringLiteral("Kahu"));
    ui::script::answer(ui::vbYes);
    w->cmdDelete_Click();
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0].logon, QStringLiteral("admin"));
    EXPECT_EQ(listed(), QStringList{QStringLiteral("admin")});
    // The window is back in the new-user state.
    EXPECT_EQ(w->current_user(), 0);
    EXPECT_TRUE(w->txtLogon->text().isEmpty());
    EXPECT_EQ(ticks(), (std::array<bool, 6>{true, false, true, true, true, true}));
    EXPECT_EQ(ui::script::messages(),
              (QStringList{none, sure, QStringLiteral("This user is no longer in the database."), none, sure}));
}

// A user chosen while the year file is out of reach (missing, or held by
// another program and the wait cancelled): told once, the boxes keep the
// user they showed and the list's choice goes back to that user, so that
// Delete asks about, and deletes, the user shown.
TEST_F(UsersTest, AUserThatCannotBeReadLeavesTheChoiceOnTheOneShown)
{
    add_row(QStringLiteral("Mere"), *password::scramble(QStringLiteral("m")), kNewUserRights);
    add_row(QStringLiteral("Kahu"), *password::scramble(QStringLiteral("k")), kNewUserRights);
    w->load_users();
    choose(QStringLiteral("Mere"));
    ASSERT_EQ(w->txtLogon->text(), QStringLiteral("Mere"));
    const std::int64_t mere = w->current_user();
    const auto chosen = [this] {
        QStringList out;
        for (QListWidgetItem* item : w->lstUsers->selectedItems())
            out << item->text();
        return out;
    };
    for (const testing_support::Gone gone : {testing_support::Gone::Held, testing_support::Gone::Missing}) {
        SCOPED_TRACE(testing_support::gone_name(gone));
        {
            testing_support::YearOutOfReach away(basCV::sDbpath, gone);
            ASSERT_TRUE(away.ready());
            choose(QStringLiteral("Kahu"));
            away.told_once(w.get());
        }
        EXPECT_EQ(w->txtLogon->text(), QStringLiteral("Mere"));
        EXPECT_EQ(w->current_user(), mere);
        EXPECT_EQ(chosen(), QStringList{QStringLiteral("Mere")});
    }
    ui::script::answer(ui::vbYes);
    w->cmdDelete->click();
    EXPECT_EQ(testing_support::sqlite3_quoted(basCV::sDbpath, QStringLiteral("select Logon from Users order by ID")),
              QStringLiteral("'admin'\n'Kahu'"));
}

// A save that cannot reach the year file, missing or held, keeps what is
// unsaved on show: the light red Save button and the boxes as edited, a new
// user still new; a later save, the file back, stores it.
TEST_F(UsersTest, AFailedSaveKeepsItsMarkAndALaterSaveStoresTheEdit)
{
    add_row(QStringLiteral("Mere"), *password::scramble(QStringLiteral("m")), kNewUserRights);
    w->load_users();
    struct Case {
        const char* what;
        std::function<void()> edit;
        QString logon;     // whose row the later save writes
        QString rights;    // what it writes
    };
    const Case cases[] = {
        {"an edited user",
         [&] {
             choose(QStringLiteral("Mere"));
             w->chkPrintlists->setChecked(false);
         },
         QStringLiteral("Mere"), QStringLiteral("10101100000000000000")},
        {"a new user", [&] { new_user(QStringLiteral("Kahu"), QStringLiteral("k")); }, QStringLiteral("Kahu"),
         kNewUserRights},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.edit();
        ASSERT_EQ(ui::back_colour(w->cmdSave), ui::kLightRed);
        const QStringList list = listed();
        const auto edited = ticks();
        for (const testing_support::Gone gone : {testing_support::Gone::Held, testing_support::Gone::Missing}) {
            SCOPED_TRACE(testing_support::gone_name(gone));
            const QString before = testing_support::sqlite3_dump(basCV::sDbpath);
            {
                testing_support::YearOutOfReach away(basCV::sDbpath, gone);
                ASSERT_TRUE(away.ready());
                w->cmdSave->click();
                away.told_once(w.get());
            }
            EXPECT_EQ(testing_support::sqlite3_dump(basCV::sDbpath), before);
            EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kLightRed) << "the edit is still unsaved";
            EXPECT_EQ(w->txtLogon->text(), c.logon);
            EXPECT_EQ(ticks(), edited);
            EXPECT_EQ(listed(), list);
        }
        w->cmdSave->click();
        EXPECT_TRUE(ui::script::messages().isEmpty());
        EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kButtonFace);
        EXPECT_EQ(testing_support::sqlite3_quoted(
                      basCV::sDbpath, QStringLiteral("select Rights from Users where Logon = '%1'").arg(c.logon)),
                  QLatin1Char('\'') + c.rights + QLatin1Char('\''));
        EXPECT_TRUE(listed().contains(c.logon));
    }
}

TEST_F(UsersTest, TheKeysMoveBetweenTheBoxes)
{
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Down}) {
        w->txtLogon->setFocus();
        w->txtLogon->setText(QStringLiteral("  Rua  "));
        QTest::keyClick(w->txtLogon, key);
        EXPECT_TRUE(w->txtPassword->hasFocus()) << key;
        EXPECT_EQ(w->txtLogon->text(), QStringLiteral("Rua")) << "trimmed as the focus leaves";
        QTest::keyClick(w->txtPassword, Qt::Key_Up);
        EXPECT_TRUE(w->txtLogon->hasFocus());
    }
}

TEST_F(UsersTest, AUserMadeHereLogsOnThroughTheLogonWindow)
{
    new_user(QStringLiteral("  Mere Tane"), QStringLiteral("kia ora"));
    w->chkPrintlists->setChecked(false);
    w->cmdSave_Click();
    w.reset();

    // The logon window lets itself go after a good logon.
    QPointer<frmCVSplash> logon = new frmCVSplash;
    logon->Form_Load();
    ASSERT_FALSE(ui::program_ended());
    // A blank typed as "_" is not the password; the blank itself is.
    ui::script::answer(ui::vbRetry);
    logon->txtLogon->setText(QStringLiteral("MERE TANE"));
    logon->txtPassword->setText(QStringLiteral("kia_ora"));
    logon->cmdEnter_Click();
    EXPECT_FALSE(logon->loggedOn());
    logon->txtPassword->setText(QStringLiteral("KIA ORA"));
    logon->cmdEnter_Click();
    EXPECT_TRUE(logon->loggedOn());
    delete logon.data();
    EXPECT_EQ(sRights, QStringLiteral("10101100000000000000"));
    EXPECT_EQ(ui::script::messages(), QStringList{QStringLiteral("User name found but password incorrect.")});
}

TEST_F(UsersTest, EveryCharacterAPersonTypesIsAPassword)
{
    // Typed into the users window (the box takes ten characters, all that
    // count), then typed into the logon window in full: it logs on.
    const struct {
        const char* typed;
        const char* logon;   // what the logon box is given
        bool logsOn;
    } cases[] = {
        {"T\u0113n\u0101-koe1", "T\u0113n\u0101-koe1", true},
        {"\u0100\u0112\u012A\u014C\u016A\u0101\u0113\u012B\u014D\u016B", "\u0101\u0113\u012B\u014D\u016B\u0101\u0113\u012B\u014D\u016B", true},
        {"\u20AC5 \u2018hi\u2019 \u201Cx\u201D", "\u20AC5 \u2018hi\u2019 \u201Cx", true},
        {"abcdefghijklmno", "ABCDEFGHIJ", true},   // the eleventh character on is never typed
        {"T\u0113n\u0101-koe1", "Tena-koe1", false},
    };
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    int n = 0;
    for (const auto& c : cases) {
        const QString logon = QStringLiteral("user%1").arg(++n);
        w->cmdAdd_Click();
        QTest::keyClicks(w->txtLogon, logon);
        w->txtPassword->setFocus();
        key_in(w->txtPassword, QString::fromUtf8(c.typed));
        EXPECT_EQ(w->txtPassword->text(), QString::fromUtf8(c.typed).left(10));
        w->cmdSave->setFocus();   // leaves the password box
        w->cmdSave_Click();
        const Row r = row(logon);
        EXPECT_EQ(r.stored.size(), 10) << c.typed;
        EXPECT_EQ(password::decode(r.stored), QString::fromUtf8(c.typed).left(10).trimmed()) << c.typed;

        frmCVSplash logonWindow;
        logonWindow.Form_Load();
        ASSERT_FALSE(ui::program_ended());
        if (!c.logsOn)
            ui::script::answer(ui::vbRetry);
        logonWindow.txtLogon->setText(logon);
        logonWindow.txtPassword->setText(QString::fromUtf8(c.logon));
        logonWindow.cmdEnter_Click();
        EXPECT_EQ(logonWindow.loggedOn(), c.logsOn) << c.typed;
        delete frmCVMain::instance();
    }
    EXPECT_EQ(ui::script::messages(), QStringList{QStringLiteral("User name found but password incorrect.")});

    // Passwords stored before keep decoding as they did.
    EXPECT_EQ(password::decode(*password::scramble(QStringLiteral("kia ora"))), QStringLiteral("kia ora"));
    EXPECT_EQ(*password::scramble(QStringLiteral("admin")), row(QStringLiteral("admin")).stored);
    // Only what cannot be stored is refused: half of a character that the
    // cut at ten splits.
    EXPECT_FALSE(password::scramble(QStringLiteral("abcdefghi") + QString::fromUtf8("\U0001F600")).has_value());
    EXPECT_TRUE(password::scramble(QStringLiteral("abcdefgh") + QString::fromUtf8("\U0001F600")).has_value());
}

TEST_F(UsersTest, FocusAloneChoosesNobody)
{
    // A new user types a logon and a password into the fresh window: the
    // focus entering the list marks admin but chooses nobody, so Save adds
    // the new user beside admin.
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    const QColor face = w->cmdSave->grab().toImage().pixelColor(6, 6);
    w->lstUsers->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(w->current_user(), 0);
    EXPECT_TRUE(w->txtLogon->text().isEmpty());
    EXPECT_EQ(ticks(), (std::array<bool, 6>{}));
    ui::script::answer(ui::vbOK);
    w->cmdDelete_Click();
    EXPECT_EQ(ui::script::messages(), QStringList{QStringLiteral("No user selected")});

    w->txtLogon->setFocus();
    QTest::keyClicks(w->txtLogon, QStringLiteral("Aroha"));
    QTest::keyClick(w->txtLogon, Qt::Key_Return);
    QTest::keyClicks(w->txtPassword, QStringLiteral("kapa"));
    w->lstUsers->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w->current_user(), 0);
    EXPECT_NE(w->cmdSave->grab().toImage().pixelColor(6, 6), face) << "unsaved changes show";
    ui::script::answer(ui::vbYes);   // no rights ticked: proceed
    w->cmdSave_Click();
    ASSERT_EQ(rows().size(), 2u);
    EXPECT_EQ(rows()[0].logon, QStringLiteral("admin"));
    EXPECT_EQ(rows()[0].rights, kAdminRights);
    EXPECT_EQ(rows()[1].logon, QStringLiteral("Aroha"));
    EXPECT_EQ(password::decode(rows()[1].stored), QStringLiteral("kapa"));
    EXPECT_EQ(w->cmdSave->grab().toImage().pixelColor(6, 6), face) << "painted back after the save";

    // A click on an entry still chooses it, and a click on it again shows it
    // afresh: an edit typed meanwhile is offered first, and kept unless the
    // answer is No.
    const QRect r = w->lstUsers->visualItemRect(w->lstUsers->findItems(QStringLiteral("admin"), Qt::MatchExactly)[0]);
    QTest::mouseClick(w->lstUsers->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(w->current_user(), rows()[0].id);
    QTest::keyClicks(w->txtLogon, QStringLiteral("x"));
    ui::script::clear_shown();
    ui::script::answer(ui::script::kEscape);
    QTest::mouseClick(w->lstUsers->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(ui::script::messages(), QStringList{QStringLiteral("Save changes ?")});
    EXPECT_EQ(w->txtLogon->text(), QStringLiteral("adminx")) << "kept by Escape";
    ui::script::answer(ui::vbNo);
    QTest::mouseClick(w->lstUsers->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(w->txtLogon->text(), QStringLiteral("admin")) << "dropped by No, shown afresh";
    EXPECT_EQ(rows()[0].logon, QStringLiteral("admin"));
}

// ------------------------------------------------------------ leaving an edit

// The ways a user leaves the user shown in the users window, opened from
// the main window's button: another user chosen in the list, "Add a new
// user", the window's own close box.
enum class UsersLeaveWay { AnotherUser, AddNewUser, WindowCloseBox };
// The answers to "Save changes ?": its buttons, Escape, its close box.
enum class UsersLeaveAnswer { Yes, No, Escape, QuestionCloseBox };
// Who holds the edit: a user chosen in the list and changed, or a new user
// typed in after "Add a new user".
enum class UsersLeaveHolder { ChosenUser, NewUser };

struct UsersLeaveCase {
    UsersLeaveHolder holder;
    UsersLeaveWay way;
    UsersLeaveAnswer answer;
};

std::string users_leave_name(const UsersLeaveCase& c)
{
    static const char* const holders[] = {"chosen_user", "new_user"};
    static const char* const ways[] = {"another_user", "add_new_user", "window_close_box"};
    static const char* const answers[] = {"yes", "no", "escape", "question_close_box"};
    return std::string(holders[int(c.holder)]) + "_" + ways[int(c.way)] + "_" + answers[int(c.answer)];
}
std::string users_leave_case_name(const ::testing::TestParamInfo<UsersLeaveCase>& info)
{
    return users_leave_name(info.param);
}
void PrintTo(const UsersLeaveCase& c, std::ostream* out) { *out << users_leave_name(c); }

std::vector<UsersLeaveCase> users_leave_cases()
{
    std::vector<UsersLeaveCase> out;
    for (auto holder : {UsersLeaveHolder::ChosenUser, UsersLeaveHolder::NewUser})
        for (auto way : {UsersLeaveWay::AnotherUser, UsersLeaveWay::AddNewUser, UsersLeaveWay::WindowCloseBox})
            for (auto answer : {UsersLeaveAnswer::Yes, UsersLeaveAnswer::No, UsersLeaveAnswer::Escape,
                                UsersLeaveAnswer::QuestionCloseBox})
                out.push_back({holder, way, answer});
    return out;
}

class UsersLeaveTest : public UsersTest, public ::testing::WithParamInterface<UsersLeaveCase> {
protected:
    void SetUp() override
    {
        UsersTest::SetUp();
        mere_ = add_row(QStringLiteral("Mere"), *password::scramble(QStringLiteral("mere")), kNewUserRights);
        kahu_ = add_row(QStringLiteral("Kahu"), *password::scramble(QStringLiteral("kahu")), kNewUserRights);
        // The users window of the main window only: its button unloads
        // every other.
        w.reset();
        app::register_windows();
        m_ = frmCVMain::create();
        m_->resize(1200, 800);
        m_->show();
        QApplication::setActiveWindow(m_);
        QTest::mouseClick(m_->cmdUsers, Qt::LeftButton);
        QApplication::processEvents();
        u_ = qobject_cast<frmCVUsers*>(m_->work_window(QStringLiteral("frmCVUsers")));
        ASSERT_NE(u_.data(), nullptr);
    }

    void click_entry(const QString& logon)
    {
        const auto found = u_->lstUsers->findItems(logon, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << logon.toStdString();
        u_->lstUsers->scrollToItem(found[0]);
        QTest::mouseClick(u_->lstUsers->viewport(), Qt::LeftButton, {},
                          u_->lstUsers->visualItemRect(found[0]).center());
        QApplication::processEvents();
    }
    void key_into(QLineEdit* box, const QString& text)
    {
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClicks(box, text);
    }
    // The selected entries of the list, by logon.
    QStringList chosen() const
    {
        QStringList out;
        for (QListWidgetItem* item : u_->lstUsers->selectedItems())
            out << item->text();
        return out;
    }
    QString users_table() const
    {
        return testing_support::sqlite3_quoted(basCV::sDbpath,
                                               QStringLiteral("select ID, Logon, Rights from Users order by ID"));
    }

    frmCVMain* m_ = nullptr;
    QPointer<frmCVUsers> u_;
    qint64 mere_ = 0;
    qint64 kahu_ = 0;
};

TEST_P(UsersLeaveTest, AnEditIsOfferedForSavingBeforeTheUserShownGivesWay)
{
    const UsersLeaveCase c = GetParam();
    // The edit: Mere's logon lengthened and "Print lists" unticked, or a new
    // user's logon and password typed in.
    QString edited;
    if (c.holder == UsersLeaveHolder::ChosenUser) {
        click_entry(QStringLiteral("Mere"));
        ASSERT_EQ(u_->current_user(), mere_);
        key_into(u_->txtLogon, QStringLiteral(" Tane"));
        u_->chkPrintlists->setFocus(Qt::TabFocusReason);
        QTest::keyClick(u_->chkPrintlists, Qt::Key_Space);
        ASSERT_FALSE(u_->chkPrintlists->isChecked());
        edited = QStringLiteral("%1,'Mere Tane','10101100000000000000'").arg(mere_);
    } else {
        QTest::mouseClick(u_->cmdAdd, Qt::LeftButton);
        key_into(u_->txtLogon, QStringLiteral("Aroha"));
        key_into(u_->txtPassword, QStringLiteral("kapa"));
        u_->txtLogon->setFocus(Qt::TabFocusReason);
        edited = QStringLiteral("%1,'Aroha','10111100000000000000'").arg(kahu_ + 1);
    }
    const QString typed = u_->txtLogon->text();
    const QStringList chosenBefore = chosen();
    const std::int64_t shownBefore = u_->current_user();
    ASSERT_EQ(ui::back_colour(u_->cmdSave), ui::kLightRed);
    const QString before = users_table();
    ui::script::clear_shown();

    switch (c.answer) {
    case UsersLeaveAnswer::Yes: ui::script::answer(ui::vbYes); break;
    case UsersLeaveAnswer::No: ui::script::answer(ui::vbNo); break;
    case UsersLeaveAnswer::Escape: ui::script::answer(ui::script::kEscape); break;
    case UsersLeaveAnswer::QuestionCloseBox: ui::script::answer(ui::script::kCloseBox); break;
    }
    switch (c.way) {
    case UsersLeaveWay::AnotherUser: click_entry(QStringLiteral("Kahu")); break;
    case UsersLeaveWay::AddNewUser: QTest::mouseClick(u_->cmdAdd, Qt::LeftButton); break;
    case UsersLeaveWay::WindowCloseBox: qobject_cast<QMdiSubWindow*>(u_->parentWidget())->close(); break;
    }
    ASSERT_TRUE(QTest::qWaitFor([] { return !ui::script::messages().isEmpty(); }, 10000)) << "nothing was asked";
    EXPECT_EQ(ui::script::messages(), QStringList{QStringLiteral("Save changes ?")});

    const bool goes = c.answer == UsersLeaveAnswer::Yes || c.answer == UsersLeaveAnswer::No;
    if (!goes) {
        // The user shown stays, with her edit and its mark, and the list's
        // choice on her; nothing is written.
        QApplication::processEvents();
        ASSERT_FALSE(u_.isNull()) << "the window closed";
        EXPECT_TRUE(u_->isVisible());
        EXPECT_EQ(u_->txtLogon->text(), typed);
        EXPECT_EQ(u_->current_user(), shownBefore);
        EXPECT_EQ(chosen(), chosenBefore);
        EXPECT_EQ(ui::back_colour(u_->cmdSave), ui::kLightRed);
        EXPECT_EQ(users_table(), before);
        return;
    }
    // Yes stores the edit, No drops it; either way the window moves on.
    const QString after = users_table();
    if (c.answer == UsersLeaveAnswer::Yes)
        EXPECT_TRUE(after.split(QLatin1Char('\n')).contains(edited)) << after.toStdString();
    else
        EXPECT_EQ(after, before);
    switch (c.way) {
    case UsersLeaveWay::AnotherUser:
        EXPECT_EQ(u_->current_user(), kahu_);
        EXPECT_EQ(u_->txtLogon->text(), QStringLiteral("Kahu"));
        EXPECT_EQ(chosen(), QStringList{QStringLiteral("Kahu")});
        EXPECT_EQ(ui::back_colour(u_->cmdSave), ui::kButtonFace);
        break;
    case UsersLeaveWay::AddNewUser:
        EXPECT_EQ(u_->current_user(), 0);
        EXPECT_TRUE(u_->txtLogon->text().isEmpty());
        EXPECT_TRUE(chosen().isEmpty());
        EXPECT_EQ(ui::back_colour(u_->cmdSave), ui::kButtonFace) << "a new user, nothing typed yet";
        break;
    case UsersLeaveWay::WindowCloseBox:
        EXPECT_TRUE(QTest::qWaitFor([this] { return u_.isNull(); }, 10000)) << "the window stayed open";
        break;
    }
    if (c.answer == UsersLeaveAnswer::Yes && c.holder == UsersLeaveHolder::NewUser && !u_.isNull())
        EXPECT_EQ(u_->lstUsers->findItems(QStringLiteral("Aroha"), Qt::MatchExactly).size(), 1) << "listed";
}

INSTANTIATE_TEST_SUITE_P(Ways, UsersLeaveTest, ::testing::ValuesIn(users_leave_cases()), users_leave_case_name);

// "Yes" whose save is refused (a logon another row holds, its own question
// answered No) stores nothing, and the user shown stays with the edit.
TEST_F(UsersTest, AnOfferedSaveThatIsRefusedKeepsTheUserShown)
{
    add_row(QStringLiteral("Kahu"), *password::scramble(QStringLiteral("kahu")), kNewUserRights);
    w.reset();
    app::register_windows();
    frmCVMain* m = frmCVMain::create();
    m->show();
    QTest::mouseClick(m->cmdUsers, Qt::LeftButton);
    QApplication::processEvents();
    QPointer<frmCVUsers> u = qobject_cast<frmCVUsers*>(m->work_window(QStringLiteral("frmCVUsers")));
    ASSERT_NE(u.data(), nullptr);
    const QString before =
        testing_support::sqlite3_quoted(basCV::sDbpath, QStringLiteral("select ID, Logon, Password, Rights from Users"));
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"another user",
         [&] {
             QListWidget* l = u->lstUsers;
             QTest::mouseClick(l->viewport(), Qt::LeftButton, {},
                               l->visualItemRect(l->findItems(QStringLiteral("Kahu"), Qt::MatchExactly)[0]).center());
         }},
        {"Add a new user", [&] { QTest::mouseClick(u->cmdAdd, Qt::LeftButton); }},
        {"the window's close box", [&] { qobject_cast<QMdiSubWindow*>(u->parentWidget())->close(); }},
    };
    // A new user given the logon admin already has.
    QTest::mouseClick(u->cmdAdd, Qt::LeftButton);
    QTest::mouseClick(u->txtLogon, Qt::LeftButton);
    QTest::keyClicks(u->txtLogon, QStringLiteral("ADMIN"));
    QTest::mouseClick(u->txtPassword, Qt::LeftButton);
    QTest::keyClicks(u->txtPassword, QStringLiteral("pw"));
    for (const auto& [what, take] : ways) {
        SCOPED_TRACE(what);
        ui::script::clear_shown();
        ui::script::answer(ui::vbYes);   // save changes
        ui::script::answer(ui::vbNo);    // not over admin's entry
        take();
        ASSERT_TRUE(QTest::qWaitFor([] { return ui::script::messages().size() >= 2; }, 10000))
            << ui::script::messages().join(QLatin1Char('|')).toStdString();
        QApplication::processEvents();
        EXPECT_EQ(ui::script::messages(),
                  (QStringList{QStringLiteral("Save changes ?"),
                               QStringLiteral("A logon already exists for ADMIN\rDo you wish to update the existing "
                                              "entry?")}));
        ASSERT_FALSE(u.isNull());
        EXPECT_TRUE(u->isVisible());
        EXPECT_EQ(u->txtLogon->text(), QStringLiteral("ADMIN"));
        EXPECT_EQ(u->current_user(), 0);
        EXPECT_TRUE(u->lstUsers->selectedItems().isEmpty());
        EXPECT_EQ(ui::back_colour(u->cmdSave), ui::kLightRed);
        EXPECT_EQ(testing_support::sqlite3_quoted(basCV::sDbpath,
                                                  QStringLiteral("select ID, Logon, Password, Rights from Users")),
                  before);
    }
}

// The question a caller about to close the window puts through it: nothing
// unsaved lets the caller go on without asking; an edit is asked about, and
// once dropped is not asked about again.
TEST_F(UsersTest, SettlingAsksOnlyAboutAnEdit)
{
    w->show();
    choose(QStringLiteral("admin"));
    EXPECT_TRUE(w->settle_unsaved());
    EXPECT_TRUE(ui::script::messages().isEmpty());
    w->txtLogon->setFocus();
    QTest::keyClicks(w->txtLogon, QStringLiteral("x"));
    ui::script::answer(ui::script::kEscape);
    EXPECT_FALSE(w->settle_unsaved());
    EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kLightRed);
    ui::script::answer(ui::vbNo);
    EXPECT_TRUE(w->settle_unsaved());
    EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kButtonFace) << "the edit dropped";
    EXPECT_TRUE(w->settle_unsaved()) << "and not offered again";
    EXPECT_EQ(ui::script::messages(), QStringList(2, QStringLiteral("Save changes ?")));
    EXPECT_EQ(row(QStringLiteral("admin")).logon, QStringLiteral("admin"));
}

}  // namespace
