// The students window's school-system list and class import from
// Classroom Manager: the pick list of a Classroom Manager of 3,000 students
// (the window's own load_possible_kids, grid and all), and the import of the
// 300 members of ten classes into a fresh year database (the window's
// Attach), each against loading the same Classroom Manager tables through
// the jet layer in the same round (bench_rounds.h). Classroom Manager's files
// are SQLite stand-ins of the same tables and columns. Prints each round's
// ratios and their medians.
// Usage: finder_bench [rounds]
#include "bench_rounds.h"
#include "platform/jet/jet.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "store/structure_tests.h"
#include "students/frmCVStudents.h"
#include "students/finder/school_classes.h"
#include "students/finder/school_list.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kStudents = 3000;
constexpr int kClasses = 10;        // chosen for the import
constexpr int kClassSize = 30;
constexpr int kYear = 2026;

QString q(const QString& s) { return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

// Classroom Manager's two files for 3,000 students: names, year levels,
// details, two caregivers each, one of forty doctors, and three classes each
// of the current option base.
void write_classroom(const QString& folder)
{
    QString cm = QStringLiteral("BEGIN;");
    for (const char* t : {"Cells0", "Cells1", "Cells2", "Cells4", "Cells5"})
        cm += QStringLiteral("CREATE TABLE %1 (Row INTEGER, Col INTEGER, Data TEXT);").arg(QLatin1String(t));
    cm += QStringLiteral(
        "CREATE TABLE Cells8 (Row INTEGER, Col INTEGER, Data TEXT, Flag1 INTEGER, Flag2 INTEGER);"
        "CREATE TABLE Enumerated (EnumID INTEGER, EnumType TEXT, Data TEXT);"
        "CREATE TABLE Doctors (ID INTEGER, DrName TEXT, Practice TEXT, DrPhone TEXT, DrAddress TEXT);"
        "CREATE TABLE Details (Pointer INTEGER, School INTEGER, Detail TEXT, Ref INTEGER);"
        "CREATE TABLE Option_bases (ID INTEGER, BaseName TEXT, BaseYear TEXT, Headings TEXT, Colset INTEGER);"
        "INSERT INTO Details VALUES (10, 0, '851', 0), (10, 851, '851', 4), (90, 4, 'Timetable', 2);"
        "INSERT INTO Option_bases VALUES (2, 'Senior options', '2026', 'ABCDEFGHIJKLMNOPQRSTUVWXY', 3);"
        "INSERT INTO Enumerated VALUES (1, 'Gender', 'Male'), (2, 'Gender', 'Female'), (11, 'Ethnicity', 'Māori'), "
        "(12, 'Ethnicity', 'NZ European/Pākehā'), (21, 'Relationship', 'Mother'), (22, 'Relationship', 'Father');");
    for (int d = 1; d <= 40; ++d)
        cm += QStringLiteral("INSERT INTO Doctors VALUES (%1, 'Dr Doctor %1', 'Practice', '07 555 %2', '%1 Surgery Road, Hamilton');")
                  .arg(d)
                  .arg(1000 + d);
    static const char* const surnames[] = {"Ngāta", "Smith", "O'Brien", "Te Rangi", "Patel", "Chen", "Walker", "Hōhepa"};
    for (int i = 0; i < kStudents; ++i) {
        const int row = 1000 + i;
        const QString family = QStringLiteral("%1 %2").arg(QString::fromUtf8(surnames[i % 8])).arg(i / 8);
        const QString first = QStringLiteral("First%1 Middle").arg(i);
        const int carer = 1001000 + 2 * i;
        auto cell = [&](const char* table, int col, const QString& data) {
            cm += QStringLiteral("INSERT INTO %1 VALUES (%2, %3, %4);").arg(QLatin1String(table)).arg(row).arg(col).arg(q(data));
        };
        cell("Cells1", 1, family);
        cell("Cells1", 2, first);
        cell("Cells1", 3, QStringLiteral("First%1").arg(i));
        cell("Cells1", 4, QStringLiteral("Mr and Mrs %1").arg(family));
        cell("Cells1", 7, QStringLiteral("%1 Main Street").arg(i));
        cell("Cells1", 8, QStringLiteral("Hillcrest"));
        cell("Cells1", 9, QStringLiteral("Hamilton"));
        cell("Cells1", 710, QStringLiteral("07 555 %1").arg(i, 4, 10, QLatin1Char('0')));
        cell("Cells1", 711, QStringLiteral("021 555 %1").arg(i, 4, 10, QLatin1Char('0')));
        cell("Cells1", 720, QStringLiteral("first%1@example.com").arg(i));
        cell("Cells0", 16, QString::number(9 + i % 5));
        cell("Cells0", 767, QStringLiteral("3216"));
        cell("Cells0", 30, QString::number(carer));
        cell("Cells0", 31, QString::number(carer + 1));
        cell("Cells0", 38, QString::number(carer));
        cell("Cells0", 221, QString::number(1 + i % 40));
        cell("Cells2", 23, QStringLiteral("%1/%2/2009").arg(1 + i % 28).arg(1 + i % 12));
        cell("Cells4", 22, QString::number(1 + i % 2));
        cell("Cells4", 244, QString::number(11 + i % 2));
        cell("Cells4", 38, QStringLiteral("21"));
        cell("Cells4", 39, QStringLiteral("22"));
        cell("Cells5", 120001, QStringLiteral("%1").arg(100000000 + i * 7, 10, 10, QLatin1Char('0')));
        // Three classes each (C, D and E classes); the first 300 students
        // fill the ten C classes chosen.
        for (int k = 0; k < 3; ++k) {
            const int cls = (i / kClassSize + k * 7) % 100;
            cm += QStringLiteral("INSERT INTO Cells8 VALUES (%1, %2, %3, 0, 0);")
                      .arg(row)
                      .arg(students::class_column(kYear, 3, 1 + cls % 25))
                      .arg(q(QStringLiteral("%1%2").arg(QLatin1Char("CDE"[k])).arg(cls)));
        }
    }
    cm += QStringLiteral("COMMIT;");
    jet::create_sqlite_file(folder + QStringLiteral("/cm.mdb"), cm);

    QString sm = QStringLiteral("BEGIN; CREATE TABLE Caregivers (ID INTEGER");
    for (int c = 1; c <= 23; ++c)
        sm += QStringLiteral(", C%1 TEXT").arg(c);
    sm += QStringLiteral(");");
    for (int i = 0; i < 2 * kStudents; ++i)
        sm += QStringLiteral("INSERT INTO Caregivers (ID, C1, C2, C16, C19, C21) VALUES (%1, 'Family', 'Carer%2', "
                             "'07 555 0000', '027 555 %2', 'carer%2@example.com');")
                  .arg(1001000 + i)
                  .arg(i);
    sm += QStringLiteral("COMMIT;");
    jet::create_sqlite_file(folder + QStringLiteral("/sm.mdb"), sm);
}

// Loading the tables a job reads, and nothing else; the files are closed
// again, as the job closes them.
void load_tables(const QString& folder, const QStringList& tables)
{
    auto cm = jet::open(folder + QStringLiteral("/cm.mdb"));
    std::unique_ptr<jet::Source> sm;
    for (const QString& name : tables) {
        if (name == QLatin1String("Caregivers")) {
            if (!sm)
                sm = jet::open(folder + QStringLiteral("/sm.mdb"));
            sm->table(name);
        } else {
            cm->table(name);
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    QTemporaryDir dir;
    shell::set_program_folder(dir.path());
    ui::script::begin([](const QString& why) { std::fprintf(stderr, "unanswered: %s\n", qPrintable(why)); });
    basCV::create_workspace();

    const QString seed = dir.filePath(QStringLiteral("seed.mdb"));
    if (!QFile::copy(QStringLiteral(CORVALE_PROGRAM_DIR "/cvbase.mdb"), seed)) {
        std::fprintf(stderr, "no template in %s\n", CORVALE_PROGRAM_DIR);
        return 1;
    }
    QFile::setPermissions(seed, QFile::ReadOwner | QFile::WriteOwner);
    basCV::sDbpath = seed;
    ui::script::answer(ui::vbOK);
    basCV::structure_tests();
    basCV::release_database();

    const QString folder = dir.filePath(QStringLiteral("cm"));
    QDir().mkpath(folder);
    write_classroom(folder);
    basCV::sCMPath = folder;
    basCV::bExportlink = 0;

    QString selection;
    for (int c = 0; c < kClasses; ++c)
        selection += students::classroom_item_text(1 + c % 25, QStringLiteral("C%1").arg(c));

    // The window as the user sees it: shown, the list panel open.
    frmCVStudents w;
    w.dToday = [] { return QDate(kYear, 6, 1); };
    w.resize(1380, 760);
    w.show();
    w.Picture1_Click();
    QCoreApplication::processEvents();

    std::vector<bench::Pair> lists, imports;
    int listed = 0;
    std::int64_t added = 0;
    for (int round = 0; round < rounds; ++round) {
        lists.push_back(bench::round_of(
            round,
            [&] {
                w.bPossibleloaded = 0;
                w.load_possible_kids();
                listed = w.vsfpickkids->Rows() - 1;
            },
            [&] { load_tables(folder, students::classroom_list_tables()); }));

        // A fresh year database for each import, made before the timing.
        const QString year = dir.filePath(QStringLiteral("cv%1.mdb").arg(kYear));
        basCV::release_database();
        QFile::remove(year);
        QFile::copy(seed, year);
        basCV::sDbpath = year;
        basCV::open_database(QStringLiteral("bench"));
        imports.push_back(bench::round_of(
            round, [&] { w.Attach(selection); },
            [&] { load_tables(folder, students::class_import_tables()); }));
        added = basCV::dbYear->scalar(QStringLiteral("Select count(*) from [Students]")).longOr(0);
        basCV::close_database(QStringLiteral("bench"));
    }
    std::printf("%d students listed, %lld added by each import\n", listed, (long long)added);
    bench::report("The Classroom Manager list of 3,000 students against loading its tables", "list", "tables", lists,
                  3.0);
    bench::report("The import of 300 students of ten classes against loading the tables it reads", "import", "tables",
                  imports, 3.0);
    ui::script::end();
    return 0;
}
