// A bench's program folder and year database: the folder made the program
// folder, the program's template copied in as the year file and brought up to
// date as a logon leaves it, message boxes answered OK (a box that no answer
// was given for is printed on the error stream).
#pragma once

#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "store/structure_tests.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace bench {

// The year file's path, or an empty text (and a word on the error stream)
// when the program folder has no template.
inline QString fresh_year(const QTemporaryDir& dir, const QString& name)
{
    shell::set_program_folder(dir.path());
    ui::script::begin([](const QString& why) { std::fprintf(stderr, "unanswered: %s\n", qPrintable(why)); });
    basCV::create_workspace();
    const QString year = dir.filePath(name);
    if (!QFile::copy(QStringLiteral(CORVALE_PROGRAM_DIR "/cvbase.mdb"), year)) {
        std::fprintf(stderr, "no template in %s\n", CORVALE_PROGRAM_DIR);
        return {};
    }
    QFile::setPermissions(year, QFile::ReadOwner | QFile::WriteOwner);
    basCV::sDbpath = year;
    ui::script::answer(ui::vbOK);
    basCV::structure_tests();
    return year;
}

}  // namespace bench
