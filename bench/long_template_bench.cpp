// A very long stored template printed through the batch: a first line with a
// merge field, N empty paragraphs and a last line, for S students, composed
// by documents::print_templates and written as a PDF file. Prints the pages,
// the time to compose and to write the PDF, and the peak of resident memory
// (VmHWM) over the run, so that runs of N and 4 x N show how time and memory
// grow with the template's length.
// Usage: long_template_bench [paragraphs] [students]   (5000 and 3 unless given)
#include "bench_year.h"
#include "documents/batch_documents.h"
#include "platform/errors/errors.h"
#include "platform/print/print.h"
#include "platform/richtext/richtext.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>
#include <vector>

namespace {

long peak_rss_kb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int paragraphs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
    const int students = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    QTemporaryDir dir;
    const QString year = bench::fresh_year(dir, QStringLiteral("cv2026.mdb"));
    if (year.isEmpty())
        return 1;
    basCV::open_database(QStringLiteral("bench"));
    int failures = 0;
    errors::set_observer([&](const errors::Report& r) {
        if (failures++ == 0)
            std::fprintf(stderr, "error: %s: %s\n", qPrintable(r.procedure), qPrintable(r.description));
    });

    QTextDocument model;
    model.setPlainText(QStringLiteral("Top of {cv.spec(2)}") + QString(paragraphs, QLatin1Char('\n')) +
                       QStringLiteral("End of {cv.spec(2)}"));
    db::Database& d = *basCV::dbYear;
    std::vector<qint64> kids;
    d.beginTrans();
    for (int i = 0; i < students; ++i) {
        d.execute(QStringLiteral("Insert into [Students] ([Family name], [First names], [Year]) values (?, ?, '12')"),
                  {QStringLiteral("Family%1").arg(i), QStringLiteral("First%1").arg(i)});
        kids.push_back(d.lastInsertKey());
    }
    d.execute(QStringLiteral("Insert into [Documents] ([Title], [Details], [Top logo], [Bottom logo], "
                             "[Top logo alignment], [Bottom logo alignment]) values ('Long', ?, '', '', 0, 0)"),
              {richtext::write_rtf(&model)});
    const std::int64_t id = d.lastInsertKey();
    d.commitTrans();

    const long before = peak_rss_kb();
    QElapsedTimer t;
    t.start();
    print::Document doc;
    doc.setMarginTop(800);
    doc.setMarginBottom(800);
    doc.setMarginLeft(900);
    doc.setMarginRight(900);
    bool started = false;
    documents::print_templates(doc, started, d, {id}, documents::Recipients::Students, kids);
    doc.EndDoc();
    const qint64 composed = t.elapsed();
    QString error;
    if (!print::save_pdf(doc, dir.filePath(QStringLiteral("long.pdf")), &error))
        std::fprintf(stderr, "%s\n", qPrintable(error));
    const qint64 written = t.elapsed() - composed;
    std::printf("%d empty paragraphs x %d students: %d pages; composed in %.2f s, PDF written in %.2f s; "
                "peak resident memory %.1f MB (%.1f MB before the batch)%s\n",
                paragraphs, students, doc.PageCount(), composed / 1000.0, written / 1000.0, peak_rss_kb() / 1024.0,
                before / 1024.0, failures ? " (errors reported)" : "");
    errors::set_observer(nullptr);
    basCV::close_database(QStringLiteral("bench"));
    ui::script::end();
    return failures ? 1 : 0;
}
