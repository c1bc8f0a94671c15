#include "support/program_folder.h"

#include "platform/errors/errors.h"
#include "platform/shell/shell.h"
#include "platform/ui/fonts.h"
#include "platform/ui/ui.h"
#include "platform/ui/choice_list.h"
#include "platform/ui/choice_text.h"
#include "platform/ui/wheel.h"
#include "store/basCV.h"
#include "store/structure_tests.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace testing_support {

void ProgramFolderTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    // The windows lay out their captions with the fonts the program loads.
    ui::load_application_fonts();
    // The wheel turns only the box that has the focus, as in the program.
    ui::guard_wheel();
    // A choice box passed through keeps the text it shows, as in the program.
    ui::keep_shown_choices();
    // A choice box's list opens wide enough for its entries, as in the program.
    ui::show_whole_choices();
    shell::set_program_folder(dir_.path());
    ui::script::begin([](const QString& why) { ADD_FAILURE() << why.toStdString(); });
    basCV::release_database();
    basCV::sDbpath.clear();
    basCV::lLockwait = 0;
    basCV::sLogon.clear();
    basCV::sRights.clear();
    basCV::bFirstrun = 0;
    basCV::bStudentchanged = 0;
    basCV::bNotypeahead = 0;
    // A placement copied by an earlier test is not offered to this one's
    // students.
    basCV::drop_memorised_placement();
    basCV::create_workspace();
}

void ProgramFolderTest::TearDown()
{
    basCV::release_database();
    basCV::sDbpath.clear();
    EXPECT_EQ(ui::script::pending(), 0) << "answers queued for dialogs that never came";
    ui::script::end();
    errors::set_observer(nullptr);
    shell::set_shell_handler(nullptr);
    QDir::setCurrent(QDir::tempPath());
}

QString ProgramFolderTest::path(const QString& name) const { return QDir(dir_.path()).filePath(name); }

QString built_template() { return QStringLiteral(CORVALE_PROGRAM_DIR "/cvbase.mdb"); }

QString ProgramFolderTest::copy_template(int year, const QString& name)
{
    const QString target = path(name.isEmpty() ? QStringLiteral("cv%1.mdb").arg(year) : name);
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(built_template(), target)) << "no template at " << built_template().toStdString();
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return target;
}

QString ProgramFolderTest::prepared_year(int year)
{
    const QString file = copy_template(year);
    use_database(file);
    auto handler = ui::script::set_unanswered_handler(nullptr);
    basCV::structure_tests();
    ui::script::set_unanswered_handler(std::move(handler));
    ui::script::clear_shown();
    return file;
}

void ProgramFolderTest::use_database(const QString& file)
{
    basCV::release_database();
    basCV::sDbpath = file;
}

void ProgramFolderTest::install_data_files()
{
    for (const char* name : {"vps.txt", "litnum.txt"}) {
        QFile f(path(QString::fromLatin1(name)));
        if (!f.exists())
            EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << name;
    }
}

int run_shell(const QString& commandLine)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), commandLine});
    p.waitForFinished(-1);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

}  // namespace testing_support
