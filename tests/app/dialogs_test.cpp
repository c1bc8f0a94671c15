// Every dialog the program opens, opened as the program opens it, on a
// laptop's screen: each control the user works with can be reached (not cut
// off by the dialog's edge, nor covered).
#include "config/frmCVAssessor.h"
#include "config/frmCVEmployers.h"
#include "config/frmCVPath.h"
#include "config/frmCVPopups.h"
#include "config/frmCVProvider.h"
#include "costs/frmCVCosthelp.h"
#include "costs/frmCVCosts.h"
#include "courses/frmCVSetcourses.h"
#include "courses/frmCVas.h"
#include "documents/frmCVSeldoc.h"
#include "documents/frmCVSelfield.h"
#include "imports/frmCVKamar.h"
#include "platform/errors/errors.h"
#include "platform/ui/ui.h"
#include "shell/frmCVAbout.h"
#include "shell/frmCVComment.h"
#include "store/basCV.h"
#include "students/finder/frmCMCLasses.h"
#include "students/finder/frmKelpKamar.h"
#include "support/caption_fit.h"
#include "support/program_folder.h"

#include <QFile>
#include <functional>

namespace {

// Supplies what the dialogs read when they open: a prepared 2016 year, the program's global
// settings in basCV and two outside sources for the class pickers. Those globals outlive a test
// object, so they are set afresh before each test.
class DialogsTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        prepared_year(2016);
        basCV::sPrefyear = QStringLiteral("2016");
        basCV::sLogon = QStringLiteral("admin");
        basCV::sRights = QStringLiteral("11111100000000000000");
        install_data_files();
        // What the class pickers read: Classroom Manager's database and the
        // school system's export file.
        basCV::sCMPath = QStringLiteral(CORVALE_SHARED_DIR "/fixtures/jet/classroom");
        // The ASSERT below leaves SetUp at once when the file cannot be made. GoogleTest then
        // skips the test body but still runs TearDown, which must therefore cope with a year
        // database that was not opened here.
        QFile csv(path(QStringLiteral("tarnwick.csv")));
        ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
        csv.write("1234,Aroha,Ngata,12ENG\r\n");
        // Closed here rather than at the end of SetUp, so that the buffered row is in the file
        // before anything reads it.
        csv.close();
        // As when the students window holds the year database open.
        basCV::open_database(QStringLiteral("Students"));
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the chooser goes while the year database is still held, and the
        // base class's own clean-up comes last.
        documents::discard_document_chooser();
        basCV::release_database();
        basCV::sCMPath.clear();
        ProgramFolderTest::TearDown();
    }
};

// Shown outside the test script: the dialogs the program takes from Qt, and
// the error report with its box for the user's comment.
void unscripted(const std::function<void()>& open)
{
    // The handler in force is kept while it is taken out, because begin() needs it again below.
    // open() must not return before its dialog has ended, since the script takes over again
    // straight after it.
    const auto handler = ui::script::set_unanswered_handler(nullptr);
    ui::script::end();
    open();
    ui::script::begin(handler);
}

// Nothing finds the dialogs by itself: a new one is tested only once it has a row in the table.
TEST_F(DialogsTest, EveryControlOfEveryDialogCanBeReachedOnALaptop)
{
    const QSize screen(1366, 700);
    struct Case {
        const char* what;
        // Building the table opens nothing. A dialog is made when its row's function is called,
        // and those made as locals there are gone before the next row.
        std::function<void()> open;
    };
    const std::vector<Case> cases{
        {"the document chooser", [] { documents::choose_document(nullptr); }},
        {"the field chooser", [] { frmCVSelfield f; f.exec(); }},
        {"the colour dialog", [] { unscripted([] { ui::choose_colour(Qt::yellow); }); }},
        {"the error report",
         [] {
             unscripted([] {
                 // A made-up error, as nothing has failed: the report only needs something to
                 // show.
                 errors::report({QStringLiteral("dialogs_test"), QStringLiteral("open"), 5,
                                 QStringLiteral("Invalid procedure call"), QString()});
             });
         }},
        {"the Classroom Manager class picker", [] { frmCMCLasses p; p.exec(); }},
        {"the export file's class picker", [] { frmKelpKamar p; p.exec(); }},
        {"the school system's class chooser", [] { frmCVKamar p; p.exec(); }},
        {"the provider card", [] { frmCVProvider::show_card(nullptr, QStringLiteral("225")); }},
        {"the assessor card", [] { frmCVAssessor::show_card(nullptr, QStringLiteral("Hine")); }},
        {"the employers window", [] { frmCVEmployers::show_modal(nullptr); }},
        {"the pick-list editor",
         [] {
             // Two sample entries, and a callback that does nothing.
             config::edit_pick_list(nullptr, {QStringLiteral("Transport"), QStringLiteral("Transport"),
                                              QStringLiteral("Bus|Car|"), {}, [] {}});
         }},
        {"the Classroom Manager folder", [] { frmCVPath p; p.exec(); }},
        {"the comment dialog", [] { frmCVComment c; c.sFrom = QStringLiteral("frmCVStudents"); c.exec(); }},
        {"the achievement standard's details", [] { frmCVas d; d.exec(); }},
        {"the course set-up", [] { frmCVSetcourses w; w.exec(); }},
        {"the student's costs", [] { frmCVCosts w; w.show_modal(); }},
        {"the costs help", [] { frmCVCosthelp h; h.exec(); }},
        {"the about box", [] { frmCVAbout a; a.exec(); }},
        {"the first product panel", [] { frmCVKelp p; p.exec(); }},
        {"the second product panel", [] { frmCVMb p; p.exec(); }},
    };
    for (const Case& c : cases) {
        // Names the dialog in failures raised inside the helper too, not just in the check below.
        SCOPED_TRACE(c.what);
        const QStringList unreached = testing_support::dialog_controls_out_of_reach(c.open, screen);
        // EXPECT rather than ASSERT, so one bad dialog does not hide those after it. Each control
        // out of reach gets an indented line of its own under the dialog's name.
        EXPECT_TRUE(unreached.isEmpty()) << c.what << ":\n  " << unreached.join(QStringLiteral("\n  ")).toStdString();
    }
}

}  // namespace
