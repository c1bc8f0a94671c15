// A second copy of the program's code for the tests that need another
// process on the same year file. It runs one job on the file and prints
// what the job returned; a job that fails prints its error and exits with 1.
//
//   year_writer settings <year file> <key prefix> <count> [tell-waits]
//       waits for a line on its input, then saves the settings
//       <prefix>1 ... <prefix><count>, each a key not stored before; with
//       tell-waits, says "waiting" when it first waits for another copy;
//   year_writer class-import <year file> <export file> <class selection>
//       adds the students of the chosen classes from the export file,
//       saying "importing" once the file is read and the import begins;
//   year_writer move-item <year file> <item> <stop file>
//       moves the cost item text <item> between the first placement and the
//       first student course, each move one transaction, saying "moving"
//       after the first move and going on, 5 ms apart, until the stop file
//       exists; prints
//       the number of moves.
//   year_writer roll-over <program folder> <year>
//       says "ready", waits for a line on its input, then rolls the year
//       over and prints "done" (and on the next line what the user is told
//       of the new file, if anything), "already done", "busy" or "failed: "
//       and why.
//   year_writer die-writing <year file>
//       adds notes to the year file within one transaction until some of
//       them are written into the file, then is killed (SIGKILL) before the
//       transaction ends, leaving the file and its journal as a copy of the
//       program killed part-way through a save leaves them;
//   year_writer copy-out <year file> <other file>
//   year_writer copy-in <other file> <year file>
//       says "ready", waits for a line on its input, then copies the one
//       file to the other as the copy panel does and prints "done" (and on
//       the next line what the user is told of the copy, if anything) or
//       "failed: " and why.
//   year_writer copy-panel <out|in> <program folder> <other folder> <year>
//       presses the copy panel's button for that way with the other folder
//       chosen, every question answered Yes, and prints each message the
//       user is shown, its lines as the box shows them, with a line "--"
//       after each.
//   year_writer delete-placement <year file> <placement> <student> <title>
//       deletes the student's placement as the students window does and
//       prints "deleted" or, when it was no longer there, "gone".
//   year_writer mail-copy <file>
//       prints the file the mail program would be handed for the file, or
//       "none".
//   year_writer start <program folder> [together]
//       starts the program from the folder as far as the logon window's
//       load, every message answered with OK, then reports an error as
//       the program does; prints the year file the start chose and the
//       number of messages shown, or "ended: " and the last message when
//       the start ended the program. With together, says "ready" and
//       starts once a line comes on its input, so that several start at
//       one moment.
//   year_writer prefer <program folder> <year>
//       makes the year the default year, as the year switch does on "Yes",
//       and prints "done" or "failed: " and why.
//   year_writer csv <program folder> <file name> <text>
//       writes a one-field CSV file holding the text in the program folder
//       and prints the file written, or "failed: " and why.
//   year_writer count-notes <year file>
//       opens the year file and prints the number of its notes.
//   year_writer email-pdf <program folder> <file name> <text>
//       writes a one-line document holding the text as the PDF of an
//       e-mail named <file name> in the program folder's "Emailed
//       documents" and prints the file written, or "failed: " and why.
#include "documents/student_printing.h"
#include "platform/shell/shell.h"
#include "imports/export_file.h"
#include "platform/db/db.h"
#include "platform/errors/errors.h"
#include "platform/ui/ui.h"
#include "shell/frmCVSplash.h"
#include "shell/program_info.h"
#include "store/csv_writer.h"
#include "store/basCV.h"
#include "students/finder/school_classes.h"
#include "students/placements/placement_record.h"
#include "utilities/database_copy.h"
#include "utilities/frmCVUtilities_copy.h"
#include "utilities/year_files.h"
#include "utilities/rollover.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    // Only a document's PDF needs the fonts of a graphical application.
    const bool drawing = argc > 1 && (std::string(argv[1]) == "email-pdf" || std::string(argv[1]) == "start" ||
                                      std::string(argv[1]) == "copy-panel");
    if (drawing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // What Qt says of the session (no runtime folder for the account) is not
    // the job's output.
    if (drawing)
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    std::unique_ptr<QCoreApplication> app(drawing ? new QApplication(argc, argv) : new QCoreApplication(argc, argv));
    const QStringList args = app->arguments();
    try {
        if ((args.size() == 5 || (args.size() == 6 && args[5] == QLatin1String("tell-waits"))) &&
            args[1] == QLatin1String("settings")) {
            struct Teller : db::LockWaitHandler {
                bool told = false;
                bool waiting(qint64) override
                {
                    if (!told) {
                        std::printf("waiting\n");
                        std::fflush(stdout);
                        told = true;
                    }
                    return true;
                }
                void waitEnded() override {}
            } teller;
            if (args.size() == 6)
                db::set_lock_wait_handler(&teller);
            basCV::sDbpath = args[2];
            std::string go;
            std::getline(std::cin, go);
            const int count = args[4].toInt();
            for (int i = 1; i <= count; ++i)
                basCV::save_global_detail(args[3] + QString::number(i), QStringLiteral("value %1").arg(i));
            std::printf("%d\n", count);
            return 0;
        }
        if (args.size() == 5 && args[1] == QLatin1String("class-import")) {
            auto d = db::Database::open(args[2]);
            const imports::ExportFile file = imports::read_export_file(args[3]);
            std::printf("importing\n");
            std::fflush(stdout);
            const int added = students::attach_from_export(*d, file, args[4], QString());
            std::printf("%d\n", added);
            return 0;
        }
        if (args.size() == 5 && args[1] == QLatin1String("move-item")) {
            auto d = db::Database::open(args[2]);
            const QString item = args[3];
            int moves = 0;
            while (!QFile::exists(args[4])) {
                db::Transaction tx(*d);
                const QString placed =
                    d->scalar(QStringLiteral("select coalesce([Student costs], '') from [Placements] where rowid = "
                                          "(select min(rowid) from [Placements])"))
                        .text();
                const bool toCourse = placed.contains(item);
                const QString from = toCourse ? QStringLiteral("[Placements]") : QStringLiteral("[Student courses]");
                const QString to = toCourse ? QStringLiteral("[Student courses]") : QStringLiteral("[Placements]");
                d->execute(QStringLiteral("update ") + from +
                           QStringLiteral(" set [Student costs] = replace([Student costs], ?, '') where rowid = "
                                          "(select min(rowid) from ") + from + QLatin1Char(')'),
                           {item});
                d->execute(QStringLiteral("update ") + to +
                           QStringLiteral(" set [Student costs] = coalesce([Student costs], '') || ? where rowid = "
                                          "(select min(rowid) from ") + to + QLatin1Char(')'),
                           {item});
                tx.commit();
                if (++moves == 1) {
                    std::printf("moving\n");
                    std::fflush(stdout);
                }
                // A pause between moves, as between a user's clicks, lets
                // the other copy's wait for the file end.
                QThread::msleep(5);
            }
            std::printf("%d\n", moves);
            return 0;
        }
        if (args.size() == 3 && args[1] == QLatin1String("die-writing")) {
            auto d = db::Database::open(args[2]);
            // A small page cache: the transaction's pages go to the file
            // long before its end.
            d->execute(QStringLiteral("PRAGMA cache_size = 10"));
            d->beginTrans();
            for (int i = 0; i < 200; ++i)
                d->execute(QStringLiteral("Insert into [Notes] ([Date], [Detail]) values ('03/03/2016', ?)"),
                           {QString(3000, QLatin1Char('d'))});
            d->execute(QStringLiteral("Update [Notes] set [Detail] = 'died'"));
            std::raise(SIGKILL);
        }
        if (args.size() == 4 && args[1] == QLatin1String("roll-over")) {
            std::printf("ready\n");
            std::fflush(stdout);
            std::string go;
            std::getline(std::cin, go);
            QString why;
            switch (utilities::roll_over(args[2], args[3], utilities::EmployerStatus::Unchanged, &why)) {
            case utilities::RollOver::Done: std::printf("done\n%s", why.isEmpty() ? "" : (why + QLatin1Char('\n')).toUtf8().constData()); break;
            case utilities::RollOver::AlreadyDone: std::printf("already done\n"); break;
            case utilities::RollOver::Busy: std::printf("busy\n"); break;
            case utilities::RollOver::Failed: std::printf("failed: %s\n", why.toUtf8().constData()); break;
            }
            return 0;
        }
        if (args.size() == 4 && (args[1] == QLatin1String("copy-out") || args[1] == QLatin1String("copy-in"))) {
            std::printf("ready\n");
            std::fflush(stdout);
            std::string go;
            std::getline(std::cin, go);
            QString why;
            const bool done = args[1] == QLatin1String("copy-out") ? utilities::copy_out(args[2], args[3], &why)
                                                                    : utilities::copy_in(args[2], args[3], &why);
            if (done)
                std::printf("done\n%s", why.isEmpty() ? "" : (why + QLatin1Char('\n')).toUtf8().constData());
            else
                std::printf("failed: %s\n", why.toUtf8().constData());
            return 0;
        }
        if (args.size() == 6 && args[1] == QLatin1String("copy-panel")) {
            shell::set_program_folder(args[3]);
            basCV::sPrefyear = args[5];
            basCV::sDbpath = utilities::year_file_in(args[3], args[5]);
            ui::script::begin([](const QString&) {});
            ui::script::agree(QStringLiteral("-"));
            utilities::CopyPage page;
            page.set_dir_path(args[4]);
            if (args[2] == QLatin1String("in"))
                page.cmdOK_Click();
            else
                page.cmdMake_backup_or_restore_Click();
            for (const QString& shown : ui::script::messages())
                std::printf("%s\n--\n", QString(shown).replace(QLatin1Char('\r'), QLatin1Char('\n')).toUtf8().constData());
            return 0;
        }
        if (args.size() == 6 && args[1] == QLatin1String("delete-placement")) {
            auto d = db::Database::open(args[2]);
            const bool deleted = students::delete_placement(*d, args[3].toLongLong(), args[4].toLongLong(), args[5],
                                                            QStringLiteral("other"), QString());
            std::printf(deleted ? "deleted\n" : "gone\n");
            return 0;
        }
        if (args.size() == 3 && args[1] == QLatin1String("mail-copy")) {
            const QString copy = documents::mail_attachment(args[2]);
            std::printf("%s\n", copy.isEmpty() ? "none" : copy.toUtf8().constData());
            return 0;
        }
        if ((args.size() == 3 || (args.size() == 4 && args[3] == QLatin1String("together"))) &&
            args[1] == QLatin1String("start")) {
            shell::set_program_folder(args[2]);
            if (args.size() == 4) {
                std::printf("ready\n");
                std::fflush(stdout);
                std::string go;
                std::getline(std::cin, go);
            }
            ui::script::begin([](const QString&) {});
            frmCVSplash w;
            w.Form_Load();
            const QStringList shown = ui::script::messages();
            if (ui::program_ended()) {
                std::printf("ended: %s\n", QString(shown.value(shown.size() - 1)).replace(QLatin1Char('\r'), QLatin1Char(' ')).toUtf8().constData());
                return 0;
            }
            errors::report({QStringLiteral("year_writer"), QStringLiteral("start"), 5,
                            QStringLiteral("reported by %1").arg(::geteuid()), {}});
            std::printf("%s %d\n", QFileInfo(basCV::sDbpath).fileName().toUtf8().constData(),
                        int(ui::script::messages().size()));
            return 0;
        }
        if (args.size() == 4 && args[1] == QLatin1String("prefer")) {
            shell::set_program_folder(args[2]);
            if (shell::write_preferred_year(args[3]))
                std::printf("done\n");
            else
                std::printf("failed: %s\n", std::strerror(errno));
            return 0;
        }
        if (args.size() == 5 && args[1] == QLatin1String("csv")) {
            shell::set_program_folder(args[2]);
            const QString file = QDir(args[2]).filePath(args[3]);
            store::CsvWriter out(file);
            out.write_line({store::CsvField{args[4], false}});
            out.commit();
            std::printf("%s\n", file.toUtf8().constData());
            return 0;
        }
        if (args.size() == 3 && args[1] == QLatin1String("count-notes")) {
            auto d = db::Database::open(args[2]);
            std::printf("%s\n", d->scalar(QStringLiteral("select count(*) from [Notes]")).text().toUtf8().constData());
            return 0;
        }
        if (args.size() == 5 && args[1] == QLatin1String("email-pdf")) {
            shell::set_program_folder(args[2]);
            QString why;
            const QString folder = documents::emailed_documents_folder(&why);
            print::Document doc;
            doc.StartDoc();
            doc.Text(args[4] + QLatin1Char('\r'));
            doc.EndDoc();
            const QString written =
                folder.isEmpty() ? QString() : documents::save_emailed_pdf(doc, folder + QLatin1Char('/') + args[3], &why);
            std::printf("%s\n", written.isEmpty() ? ("failed: " + why).toUtf8().constData() : written.toUtf8().constData());
            return 0;
        }
        std::fprintf(stderr, "unknown job\n");
        return 2;
    } catch (const db::Error& e) {
        std::fprintf(stderr, "%d %s\n", e.number(), e.description().toUtf8().constData());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 1;
}
