// Reads and writes a merged document of about 200 pages: the "Corvale
// Withdrawal" template with its fields filled in, once per student, a page
// each. Prints the times of the rich-text layer and, when LibreOffice is
// installed, of LibreOffice converting the same RTF file (RTF in, RTF out).
//
//   richtext_bench [pages]
#include "platform/richtext/richtext.h"
#include "store/seeded_templates.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// The template's body with each field replaced by a value, as the merge does.
QString merged_body(const QString& details, int student)
{
    static const QStringList families = {QStringLiteral("Ng\\u257?ti"), QStringLiteral("Smith"),
                                         QStringLiteral("T\\u257?maki"), QStringLiteral("Brown")};
    QString body = details.section(QLatin1Char('\r'), 1);   // without the header line
    body.chop(QStringLiteral("\r\\par }").size());
    static const QRegularExpression field = store::field_pattern(true);
    QString out;
    qsizetype from = 0;
    for (auto it = field.globalMatch(body); it.hasNext();) {
        const auto m = it.next();
        out += body.mid(from, m.capturedStart() - from);
        switch (m.captured(1).toInt()) {
        case 1: out += families[student % families.size()]; break;
        case 2: out += QStringLiteral("Aroha %1").arg(student); break;
        case 401: out += QStringLiteral("Rangitoto College"); break;
        default: out += QStringLiteral("2012-%1").arg(student, 4, 10, QLatin1Char('0')); break;
        }
        from = m.capturedEnd();
    }
    out += body.mid(from);
    return out;
}

QString merged_document(int pages)
{
    const store::SeededTemplate* t = store::seeded_template(QStringLiteral("Corvale Withdrawal"));
    QString rtf = t->details.section(QLatin1Char('\r'), 0, 0);
    for (int i = 0; i < pages; ++i) {
        rtf += QLatin1Char('\r');
        if (i > 0)
            rtf += QStringLiteral("\\page ");
        rtf += merged_body(t->details, i);
    }
    rtf += QStringLiteral("\r\\par }");
    return rtf;
}

// Best of a few runs, in milliseconds.
double best_ms(int runs, const std::function<void()>& work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

double soffice_ms(const QString& soffice, const QString& file, const QString& outDir)
{
    QElapsedTimer timer;
    timer.start();
    QProcess p;
    p.start(soffice, {QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("rtf"),
                      QStringLiteral("--outdir"), outDir, file});
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int pages = argc > 1 ? std::max(1, atoi(argv[1])) : 200;

    // As many students as make the pages asked for, laid out on A4 with 2 cm
    // margins (96 units an inch).
    QString rtf;
    QTextDocument doc;
    int students = pages;
    for (int attempt = 0; attempt < 3; ++attempt) {
        rtf = merged_document(students);
        richtext::read_rtf(rtf, &doc);
        doc.setPageSize(QSizeF(794 - 2 * 76, 1123 - 2 * 76));
        if (doc.pageCount() == pages)
            break;
        students = std::max(1, int(std::lround(double(students) * pages / doc.pageCount())));
    }
    std::printf("merged document: %d students, %lld characters of RTF, %d paragraphs, %d pages on A4\n",
                students, static_cast<long long>(rtf.size()), doc.blockCount(), doc.pageCount());

    const int runs = 5;
    const double readMs = best_ms(runs, [&] {
        QTextDocument d;
        richtext::read_rtf(rtf, &d);
    });
    QString written;
    const double writeMs = best_ms(runs, [&] { written = richtext::write_rtf(&doc); });
    const double plainMs = best_ms(runs, [&] { (void)richtext::rtf_to_plain(rtf); });
    std::printf("read RTF into a text document: %8.1f ms\n", readMs);
    std::printf("write the document as RTF:     %8.1f ms (%lld characters)\n", writeMs,
                static_cast<long long>(written.size()));
    std::printf("RTF to plain text:             %8.1f ms\n", plainMs);
    std::printf("read and write together:       %8.1f ms\n", readMs + writeMs);

    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        std::printf("LibreOffice (soffice) is not installed: no comparison.\n");
        return 0;
    }
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("merged.rtf"));
    const QString tiny = dir.filePath(QStringLiteral("tiny.rtf"));
    QFile f(big);
    f.open(QIODevice::WriteOnly);
    f.write(rtf.toLatin1());
    f.close();
    QFile t(tiny);
    t.open(QIODevice::WriteOnly);
    t.write("{\\rtf1\\ansi x\\par }");
    t.close();
    const QString out = dir.filePath(QStringLiteral("out"));
    // LibreOffice's start-up varies by seconds: the best of three runs each,
    // after a first start that fills the caches.
    soffice_ms(soffice, tiny, out);
    double startMs = 1e300, loMs = 1e300;
    for (int i = 0; i < 3; ++i) {
        startMs = std::min(startMs, soffice_ms(soffice, tiny, out));
        loMs = std::min(loMs, soffice_ms(soffice, big, out));
    }
    if (loMs < 0 || startMs < 0) {
        std::printf("LibreOffice failed to convert the file.\n");
        return 1;
    }
    std::printf("LibreOffice --convert-to rtf:  %8.1f ms (a one-line file takes %.1f ms: start-up)\n", loMs, startMs);
    const double loWork = std::max(1.0, loMs - startMs);
    std::printf("LibreOffice without start-up:  %8.1f ms\n", loWork);
    std::printf("ratio LibreOffice / ours: %.1f (whole run), %.1f (without its start-up)\n",
                loMs / (readMs + writeMs), loWork / (readMs + writeMs));
    return 0;
}
