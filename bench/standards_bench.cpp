// The NZQA standards: importing a 20,000-line standards file into [Units]
// against the stock sqlite3 tool's ".import" of the same lines (separator
// "*") into a bare table; and the course window's standards picker filled
// with 20,000 standards against a plain QTableWidget filled from a bare
// query of the same table.
//
// Each round times both sides back to back (in turns first), so that a busy
// machine slows both alike; the median of the rounds' ratios is the figure
// (targets: the import at most 3 times the tool's, the picker at most 2 times
// the plain fill).
//
// The students window's standards list is timed the same way, against the
// same plain fill (target at most 2 times).
//
// Usage: standards_bench [rounds]   (default 7)
#include "bench_rounds.h"
#include "courses/frmCVSetcourses.h"
#include "courses/standards_import.h"
#include "students/frmCVStudents.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "store/structure_tests.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

using namespace bench;

namespace {

constexpr int kStandards = 20000;

// A standards file of kStandards lines, shaped as NZQA writes it.
void write_standards(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QByteArray out = "NZQA Unit Standards list 20260301\r\n";
    for (int i = 0; i < kStandards; ++i) {
        const QByteArray n = QByteArray::number(10000 + i);
        out += n + "*" + QByteArray::number(1 + i % 4) + "*U*Demonstrate knowledge of workplace practice number " + n +
               " in a practical setting*" + QByteArray::number(1 + i % 4) + "*" + QByteArray::number(2 + i % 8) +
               "*a*b*c*d*e*Core Generic*\r\n";
    }
    f.write(out);
}

int run(int rounds)
{
    QTemporaryDir dir;
    shell::set_program_folder(dir.path());
    const QString file = QDir(dir.path()).filePath(QStringLiteral("standards.txt"));
    write_standards(file);
    const QString year = QDir(dir.path()).filePath(QStringLiteral("cv2026.mdb"));
    QFile::copy(QStringLiteral(CORVALE_PROGRAM_DIR "/cvbase.mdb"), year);
    QFile::setPermissions(year, QFile::ReadOwner | QFile::WriteOwner);
    const QString bare = QDir(dir.path()).filePath(QStringLiteral("bare.db"));
    basCV::sDbpath = year;
    basCV::create_workspace();
    ui::script::begin([](const QString&) {});
    basCV::structure_tests();   // the year database as a logon leaves it
    ui::script::end();

    // ---------------------------------------------------------------- the import
    std::vector<Pair> imports;
    for (int r = 0; r < rounds; ++r) {
        QFile::remove(bare);
        imports.push_back(round_of(
            r,
            [&] {
                basCV::DbJob job(QStringLiteral("Import standards"));
                courses::import_standards(job.db(), courses::read_standards_file(file));
            },
            [&] {
                QProcess p;
                p.start(QStringLiteral("sqlite3"),
                        {bare, QStringLiteral("create table t(c1,c2,c3,c4,c5,c6,c7,c8,c9,c10,c11,c12,c13)"),
                         QStringLiteral(".separator *"), QStringLiteral(".import --skip 1 ") + file + QStringLiteral(" t")});
                p.waitForFinished(-1);
            }));
    }
    report("Importing 20,000 standards", "ours", "sqlite3 .import", imports, 3.0);
    {
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {bare, QStringLiteral("select count(*) from t")});
        p.waitForFinished(-1);
        basCV::DbJob job(QStringLiteral("Count"));
        std::printf("  rows: ours %lld, sqlite3 %s", job->scalar(QStringLiteral("Select count(*) from [Units]")).longOr(),
                    p.readAllStandardOutput().constData());
    }

    // ---------------------------------------------------------------- the picker
    basCV::open_database(QStringLiteral("Students"));
    ui::script::begin([](const QString& why) { std::fprintf(stderr, "unanswered: %s\n", qPrintable(why)); });
    ui::script::answer(ui::vbOK);   // no pathway file beside the bench
    frmCVSetcourses w;
    w.show();
    std::vector<Pair> fills;
    QTableWidget plain;
    plain.show();
    const std::function<void()> plainFill = [&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(basCV::dbYear->handle(), "SELECT * FROM Units", -1, &st, nullptr);
        plain.setColumnCount(6);
        plain.setRowCount(0);
        int row = 0;
        plain.setRowCount(kStandards);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < 6; ++c) {
                const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c + 1));
                plain.setItem(row, c,
                              new QTableWidgetItem(QString::fromUtf8(t, sqlite3_column_bytes(st, c + 1))));
            }
            ++row;
        }
        sqlite3_finalize(st);
    };
    for (int r = 0; r < rounds; ++r) {
        fills.push_back(round_of(r, [&] { w.load_unit_standards(0); }, plainFill));
        if (w.vsfSelect->Rows() != kStandards + 1)
            std::fprintf(stderr, "the picker holds %d rows\n", w.vsfSelect->Rows());
    }
    report("Filling the standards picker with 20,000 standards", "ours", "plain QTableWidget", fills, 2.0);

    // ---------------------------------------------------------------- the students window's list
    {
        frmCVStudents s;
        s.Form_Load();
        s.show();
        s.txtPlacement->setText(QStringLiteral("Bench"));
        std::vector<Pair> lists;
        for (int r = 0; r < rounds; ++r) {
            lists.push_back(round_of(
                r,
                [&] {
                    s.Form_Activate();   // the list is read afresh
                    s.cmdSelectunit_Click(0);
                },
                plainFill));
            if (s.vsfSelect->Rows() != kStandards + 1)
                std::fprintf(stderr, "the students window's list holds %d rows\n", s.vsfSelect->Rows());
        }
        report("The students window's standards list with 20,000 standards", "ours", "plain QTableWidget", lists, 2.0);
        s.Form_Unload();
    }
    ui::script::end();
    basCV::release_database();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    return run(rounds);
}
