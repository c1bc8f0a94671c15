// The main window's manual button and its help, web-site, TEC and
// other-products menus; the about box and the two product panels.
#include "shell/frmCVAbout.h"

#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "shell/frmCVMain.h"
#include "shell/weblinks.h"
#include "store/basCV.h"
#include "support/caption_fit.h"
#include "support/program_folder.h"
#include "support/qt_print.h"

#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace basCV;

namespace {

// Checks what the main window's links, about box and product panels would open, without starting a
// browser. The fixture puts a recording handler in place of the shell, so an address that is
// opened lands in one list in the order asked for, and the tests compare that list with the
// addresses from weblinks. Message boxes are answered from a script, so a test queues its answers
// before it triggers the action that asks. Windows that block are opened through a helper that
// closes them from inside their own event loop.
class LinksTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // The handler captures the fixture, so it writes to this test's own list. It returns true
        // for any target, and nothing is really opened.
        shell::set_shell_handler([this](const QString& target) {
            opened << target;
            return true;
        });
        // Nobody needs a right for any of this.
        sRights = QStringLiteral("00000000000000000000");
        // The tests use the window as create() leaves it and do not call MDIForm_Load themselves.
        m = frmCVMain::create();
    }
    void TearDown() override
    {
        // Deleted through instance() and before the base class tears down, the reverse of the
        // order in SetUp.
        delete frmCVMain::instance();
        ProgramFolderTest::TearDown();
    }

    // Runs the action, which is to show a modal window; returns the window's
    // name once it has been closed again.
    QString modal_shown_by(const std::function<void()>& action)
    {
        QString name;
        // The timer has to be set before the action runs, because a modal window holds the action
        // until it is closed. The zero timer then fires inside the window's own event loop. The
        // lambda refers to the local name, so the action must run an event loop before it returns.
        QTimer::singleShot(0, [&] {
            // With no modal window up, the name stays empty and the caller's comparison with the
            // expected name fails.
            QWidget* w = QApplication::activeModalWidget();
            if (!w)
                return;
            // The name is read before close(), while the window is sure to exist.
            name = w->objectName();
            EXPECT_TRUE(w->isModal());
            // Closing ends the window's event loop, which lets action() below return.
            w->close();
        });
        action();
        return name;
    }

    frmCVMain* m = nullptr;
    // Keeps repeats and order, and grows for the whole test unless the test clears it.
    QStringList opened;
};

TEST_F(LinksTest, TheMenusAndTheManualButton)
{
    QStringList menus;
    for (QAction* a : m->menuBar()->actions())
        menus << a->text();
    // The whole list is compared, so an added, missing or reordered menu fails here.
    EXPECT_EQ(menus, (QStringList{QStringLiteral("Help (f1)"), QStringLiteral("Change to another year"),
                                  QStringLiteral("Tarnwick Software Web Site"), QStringLiteral("TEC Website"),
                                  QStringLiteral("Other Tarnwick Software")}));
    // Besides collecting the captions, this checks that no item carries a keyboard shortcut.
    auto captions = [](const std::vector<QAction*>& items) {
        QStringList out;
        for (QAction* a : items) {
            out << a->text();
            EXPECT_TRUE(a->shortcut().isEmpty());
        }
        return out;
    };
    EXPECT_EQ(captions(m->help), (QStringList{QStringLiteral("Help"), QStringLiteral("About")}));
    EXPECT_EQ(captions(m->wsweb), (QStringList{QStringLiteral("Go to the website"),
                                               QStringLiteral("Download latest version of Corvale"),
                                               QStringLiteral("Instructions of downloading and installing"),
                                               QStringLiteral("Details of latest changes")}));
    EXPECT_EQ(captions(m->tec1), (QStringList{QStringLiteral("TECC Website"), QStringLiteral("TEC ERS Logon")}));
    EXPECT_EQ(captions(m->os),
              (QStringList{QStringLiteral("Kelp Course Management"), QStringLiteral("Marrowby (Careers)")}));
    // simplified() turns line breaks and runs of spaces into single spaces, so the way the caption
    // is wrapped on the button does not matter.
    EXPECT_EQ(m->Command2->text().simplified(), QStringLiteral("The manual (Requires web)"));

    const QString manualQuestion = QStringLiteral("To access the manual you must be on the internet\rProceed?");
    ui::script::answer(ui::vbNo);
    m->Command2->click();
    EXPECT_TRUE(opened.isEmpty());
    ui::script::answer(ui::vbYes);
    m->Command2->click();
    // Two clicks but one address: the No added nothing and the Yes added one.
    EXPECT_EQ(opened, QStringList{weblinks::manual()});
    // The question is asked afresh on each click, whatever the last answer was.
    EXPECT_EQ(ui::script::messages(), QStringList(2, manualQuestion));
    EXPECT_EQ(ui::script::shown()[0].style, ui::vbYesNo);
    EXPECT_EQ(ui::script::shown()[0].title, ui::kDefaultTitle);
}

TEST_F(LinksTest, TheWebMenusOpenTheirAddresses)
{
    const QString downloadQuestion = QStringLiteral(
        "Please note that this process will NOT actually install the latest version, but will simply download it "
        "from the website, ready for installation.\rOne of the other menu items provides instructions for the "
        "installation process.\rdo you wish to proceed?");
    ui::script::answer(ui::vbNo);
    m->wsweb[1]->trigger();
    EXPECT_TRUE(opened.isEmpty()) << "No opens nothing";
    ui::script::answer(ui::vbYes);
    m->wsweb[1]->trigger();
    // Item 1 is left out because it is the one that asks a question, and no answer is queued here.
    for (short i : {0, 2, 3})
        m->wsweb[size_t(i)]->trigger();
    m->tec1[0]->trigger();
    m->tec1[1]->trigger();
    // The second trigger of the same item must open the address again, so tec_logon is expected
    // twice.
    m->tec1[1]->trigger();
    // The download comes first because item 1 was triggered before the loop over 0, 2 and 3.
    EXPECT_EQ(opened, (QStringList{weblinks::latest_version(), weblinks::maker_site(), weblinks::install_instructions(),
                                   weblinks::latest_changes(), weblinks::tec_site(), weblinks::tec_logon(),
                                   weblinks::tec_logon()}));
    // Eight triggers gave two messages, both from the download item, so the other items open
    // without asking.
    EXPECT_EQ(ui::script::messages(), QStringList(2, downloadQuestion));
}

TEST_F(LinksTest, HelpAboutAndTheProductPanelsAreModal)
{
    m->show();
    ui::script::answer(ui::vbOK);
    m->help[0]->trigger();
    EXPECT_EQ(ui::script::messages(),
              QStringList{QStringLiteral("Please refer to the Corvale manual which can be found on the package CDrom\r"
                                         "It may also be accessed via the web using the large main-menu button titled "
                                         "'The manual'")});
    EXPECT_EQ(modal_shown_by([&] { m->help[1]->trigger(); }), QStringLiteral("frmCVAbout"));
    EXPECT_EQ(modal_shown_by([&] { m->os[0]->trigger(); }), QStringLiteral("frmCVKelp"));
    EXPECT_EQ(modal_shown_by([&] { m->os[1]->trigger(); }), QStringLiteral("frmCVMb"));
    EXPECT_TRUE(opened.isEmpty());

    // F1 opens nothing.
    QTest::keyClick(m, Qt::Key_F1);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The one message is still the help text from above; neither the three windows nor F1 added
    // another.
    EXPECT_EQ(ui::script::messages().size(), 1);
}

TEST_F(LinksTest, TheAboutBox)
{
    frmCVAbout about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Corvale"));
    EXPECT_EQ(about.Label1->text(), QStringLiteral("This package was developed by "));
    EXPECT_EQ(about.Label2->text(), QStringLiteral("Tarnwick Software"));
    EXPECT_EQ(about.Label4->text(), QStringLiteral("Contact details :"));
    // Three parts mean exactly two line breaks in the label.
    EXPECT_EQ(about.Label5->text().split(QLatin1Char('\n')).size(), 3) << "address, telephone, e-mail";
    EXPECT_EQ(about.Label6->text(), QStringLiteral("Website :"));
    EXPECT_EQ(about.Label7->text(), weblinks::maker_site());
    EXPECT_EQ(about.Command1->text(), QStringLiteral("OK"));
    EXPECT_EQ(about.palette().color(QPalette::Window), ui::colour(0xC0FFFF));
    EXPECT_EQ(about.Label2->palette().color(QPalette::Window), ui::colour(0x80));
    EXPECT_EQ(about.Label2->palette().color(QPalette::WindowText), ui::colour(0xFFFF));
    EXPECT_EQ(about.Label2->font().family(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(about.Label7->palette().color(QPalette::WindowText), ui::colour(0xFF0000));
    EXPECT_TRUE(about.Label7->font().underline());
    testing_support::expect_captions_fit(&about);

    // Shown with show() and not exec(), so the call returns at once and the test can send the
    // clicks itself.
    about.show();
    QTest::mouseClick(about.Label5, Qt::LeftButton);
    EXPECT_TRUE(opened.isEmpty()) << "only the link reacts";
    QTest::mouseClick(about.Label7, Qt::LeftButton);
    QTest::mouseClick(about.Label7, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList(2, weblinks::maker_site()));
    EXPECT_TRUE(about.isVisible()) << "a link leaves the window open";
    about.Command1->click();
    EXPECT_FALSE(about.isVisible());
}

TEST_F(LinksTest, TheProductPanels)
{
    struct Case {
        // Returns a new panel that the caller owns; the loop below hands it to a unique_ptr.
        std::function<ProductPanel*()> make;
        QString caption, paragraph, manualLead, manualLink, page, manual;
    };
    const Case cases[] = {
        {[] { return new frmCVKelp; }, QStringLiteral("Tarnwick Software's Kelp Course Management software"),
         QStringLiteral("Our KELP Course Management package is in use in over 180 schools throughout the country.  It "
                        "is a course-based package and links to both MUSAC and Kamar in the same way that Corvale "
                        "does."),
         QStringLiteral("You can download the Kelp package manual at :"), QStringLiteral("Download the Kelp manual"),
         weblinks::kelp_page(), weblinks::kelp_manual()},
        {[] { return new frmCVMb; }, QStringLiteral("Tarnwick Software's Marrowby (Careers Management) program"),
         QStringLiteral("Our Marrowby careers management package is in use in over 70 schools throughout the "
                        "country.  It is a student-based package and links to both MUSAC and Kamar in the same way "
                        "that Corvale does."),
         QStringLiteral("You can download the MB package manual at :"), QStringLiteral("Downlaod the MB manual"),
         weblinks::marrowby_page(), weblinks::marrowby_manual()},
    };
    for (const Case& c : cases) {
        // The list belongs to the fixture, not to the pass. Without this the second panel would be
        // compared with six entries, three of them from the first.
        opened.clear();
        std::unique_ptr<ProductPanel> p(c.make());
        EXPECT_EQ(p->windowTitle(), c.caption);
        testing_support::expect_captions_fit(p.get());
        EXPECT_EQ(p->Label1[0]->text(), c.paragraph);
        EXPECT_EQ(p->Label1[1]->text(),
                  QStringLiteral("You can visit the Tarnwick Software website to find out more about the package"));
        EXPECT_EQ(p->Label1[2]->text(), c.manualLead);
        EXPECT_EQ(p->Label2->text(), c.page);
        EXPECT_EQ(p->Label3->text(), c.manualLink);
        EXPECT_EQ(p->Command1->text(), QStringLiteral("Close"));
        EXPECT_EQ(p->palette().color(QPalette::Window), ui::colour(0xE0E0E0));
        EXPECT_FALSE(p->Picture1->pixmap().isNull());
        p->show();
        // The picture and the paragraph are clicked first to show that they are not links: five
        // clicks must leave just three addresses.
        QTest::mouseClick(p->Picture1, Qt::LeftButton);
        QTest::mouseClick(p->Label1[0], Qt::LeftButton);
        QTest::mouseClick(p->Label2, Qt::LeftButton);
        QTest::mouseClick(p->Label3, Qt::LeftButton);
        QTest::mouseClick(p->Label3, Qt::LeftButton);
        EXPECT_EQ(opened, (QStringList{c.page, c.manual, c.manual}));
        EXPECT_TRUE(p->isVisible());
        p->Command1->click();
        EXPECT_FALSE(p->isVisible());
    }
}

TEST_F(LinksTest, TheProgramsOwnPagesAreInstalledWithEverySectionTheLinksName)
{
    // The page as the build installs it beside the program.
    QFile page(QStringLiteral(CORVALE_PROGRAM_DIR "/corvale.html"));
    // Stops the test here, as the section checks below need the page's text.
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << "corvale.html is not in the program folder";
    const QString html = QString::fromUtf8(page.readAll());
    for (const QString& address : {weblinks::manual(), weblinks::maker_site(), weblinks::latest_version(),
                                   weblinks::install_instructions(), weblinks::latest_changes(), weblinks::kelp_page(),
                                   weblinks::kelp_manual(), weblinks::marrowby_page(), weblinks::marrowby_manual()}) {
        const QUrl url(address);
        EXPECT_TRUE(url.isLocalFile()) << address.toStdString();
        // The links must name the page in the test's own program folder, while the text searched
        // was read from the build's folder. toLocalFile() leaves the fragment out, so links to
        // different sections give the same path.
        EXPECT_EQ(url.toLocalFile(), path(QStringLiteral("corvale.html")));
        // An address ending in "#abc" needs id="abc" somewhere in the page. One without a fragment
        // means the page as a whole, so there is no section to look for.
        if (url.hasFragment())
            EXPECT_TRUE(html.contains(QStringLiteral("id=\"%1\"").arg(url.fragment()))) << address.toStdString();
    }
    // These two lead to an outside site, so only the start of the address is checked and no
    // network is needed.
    for (const QString& address : {weblinks::tec_site(), weblinks::tec_logon()})
        EXPECT_TRUE(address.startsWith(QLatin1String("https://www.tec.govt.nz/"))) << address.toStdString();
}

}  // namespace
