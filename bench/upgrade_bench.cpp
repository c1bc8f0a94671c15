// The schema upgrade of a fresh copy of the built template (every step runs),
// and a run on an up-to-date database (only the two every-run repairs), as
// at every logon. Usage: upgrade_bench [rounds] [file to keep the last
// upgraded copy in].
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "store/structure_tests.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const QString keep = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    QTemporaryDir dir;
    shell::set_program_folder(dir.path());
    // The upgrade tells the user once that the areas of study were replaced.
    ui::script::begin([](const QString& why) { std::fprintf(stderr, "unanswered: %s\n", qPrintable(why)); });
    basCV::create_workspace();

    const QString templ = QStringLiteral(CORVALE_PROGRAM_DIR "/cvbase.mdb");
    std::vector<double> fresh, current;
    for (int i = 0; i < rounds; ++i) {
        const QString file = dir.filePath(QStringLiteral("cv%1.mdb").arg(2000 + i));
        if (!QFile::copy(templ, file)) {
            std::fprintf(stderr, "no template at %s\n", qPrintable(templ));
            return 1;
        }
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        basCV::release_database();
        basCV::sDbpath = file;

        ui::script::answer(ui::vbOK);
        QElapsedTimer t;
        t.start();
        basCV::structure_tests();
        fresh.push_back(double(t.nsecsElapsed()) / 1e6);

        basCV::structure_tests();   // the audit widening of the second run
        t.restart();
        basCV::structure_tests();
        current.push_back(double(t.nsecsElapsed()) / 1e6);

        if (i == rounds - 1 && !keep.isEmpty()) {
            QFile::remove(keep);
            QFile::copy(file, keep);
        }
    }
    std::printf("upgrade of a fresh template: median %.1f ms, best %.1f ms (%d rounds)\n", median(fresh),
                *std::min_element(fresh.begin(), fresh.end()), rounds);
    std::printf("run on an up-to-date database: median %.1f ms, best %.1f ms\n", median(current),
                *std::min_element(current.begin(), current.end()));
    ui::script::end();
    return 0;
}
