// Every PDF file a test program has the print layer write (forms, lists,
// letters, reports, returns, printing capture) is read back with pdftotext as
// soon as it is whole, and a word printed over another word, a word off the
// paper or a figure broken over two lines fails the test that printed it
// (support/pdf_overlap.h says what counts). The band along the paper's edges
// that a printer leaves unprinted, and text that shows no ink (every page
// drawn), are the printed-pages table's to read (app/printed_pages_table_test):
// the forms set a few lines in that band on purpose. Built into every test
// program that links the print layer; CORVALE_PDF_CHECK=off leaves the files
// unread.
//
// Each program writes what it read, when its run ends, to a file of its own
// in the build's pdf_check folder (one per program and case filter, replaced
// by the next run of the same filter):
//   pdfs <n> pages <n> words <n> overlaps <n> past <n> broken <n> known <n>
// A file with a place found is kept in its failed folder, named by the test
// that printed it. The suite's totals, after a run from an emptied
// folder (the check's own test prints two overlaps on purpose):
//   cat build/pdf_check/*.txt | awk '{for (i = 1; i < NF; i += 2) t[$i] += $(i + 1)}
//                                    END {for (k in t) print k, t[k]}'
#include "support/pdf_overlap.h"

#include "platform/print/pdf_observer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>

namespace testing_support {

namespace {

// Pages that print words over words, off the paper or a figure broken, and
// are known to: the test (its full name, or "Suite.*" for all of
// a suite's; "*" for any), the kind of place ("over", "past" or "broken"),
// the words (a pattern that one of the place's words matches whole; empty
// for any), and why they are left.
struct KnownOverlap {
    const char* test;
    const char* kind;
    const char* word;
    const char* reason;
};
const KnownOverlap kKnownOverlaps[] = {
    // A made-up page, not one the program prints: two captions set over
    // each other to show one centred and one cut at its box's edge (the cut
    // letters are in the file, hidden by the clip, and pdftotext reads them).
    {"Drawcaption.InAPdfWhiteOnBlueCentredAndClipped", "over", nullptr, "captions placed to test centring and clipping"},
    // The test's letter goes on after a heading field on the field's own
    // line ("{cv.spec(407)}...End"); a heading gives back 200 twips for the
    // line end a letter has after it, so the rest of that line stands on the
    // heading bar.
    {"ComposedPdfTest.EmployerCopiesInTableOrder", "over", "End|PERSONAL", "text on a heading field's own line"},
};

std::atomic<int> g_paused{0};

struct Tally {
    std::mutex lock;
    long long pdfs = 0, pages = 0, words = 0, overlaps = 0, past = 0, broken = 0, known = 0;
};
Tally& tally()
{
    static Tally t;
    return t;
}

bool matches_test(const char* pattern, const QString& test)
{
    const QString p = QString::fromUtf8(pattern);
    if (p == QLatin1String("*"))
        return true;
    if (p.endsWith(QStringLiteral(".*")))
        return test.startsWith(p.chopped(1));
    return test == p;
}

bool known(const QString& test, const char* kind, std::initializer_list<const PdfWord*> words)
{
    for (const KnownOverlap& k : kKnownOverlaps) {
        if (!matches_test(k.test, test) || std::strcmp(k.kind, kind) != 0)
            continue;
        if (!k.word || !*k.word)
            return true;
        const QRegularExpression word(QRegularExpression::anchoredPattern(QString::fromUtf8(k.word)));
        for (const PdfWord* w : words)
            if (word.match(w->text).hasMatch())
                return true;
    }
    return false;
}

QString current_test()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? QString::fromUtf8(info->test_suite_name()) + QLatin1Char('.') + QString::fromUtf8(info->name())
                : QString();
}

void check_written_pdf(const QString& path)
{
    if (g_paused.load() > 0)
        return;
    const PdfWords read = read_pdf_words(path);
    if (!read.error.isEmpty()) {
        ADD_FAILURE() << "The printed file " << path.toStdString() << " could not be read: " << read.error.toStdString();
        return;
    }
    const QString test = current_test();
    QStringList faults;
    long long knownHere = 0, overlaps = 0, past = 0, broken = 0;
    for (const WordOverlap& o : find_overlaps(read.words)) {
        if (known(test, "over", {&o.first, &o.second})) {
            ++knownHere;
        } else {
            faults << describe(o);
            ++overlaps;
        }
    }
    // Off the paper: the band a printer leaves unprinted holds text the
    // forms set there on purpose, which the printed-pages table lists.
    for (const PdfWord& w : find_past_printable(read, 0)) {
        if (known(test, "past", {&w})) {
            ++knownHere;
        } else {
            faults << describe_past_printable(w, read.pageSizes[size_t(w.page - 1)], 0);
            ++past;
        }
    }
    for (const BrokenFigure& b : find_broken_figures(read.words)) {
        if (known(test, "broken", {&b.first, &b.second})) {
            ++knownHere;
        } else {
            faults << describe(b);
            ++broken;
        }
    }
    {
        Tally& t = tally();
        std::lock_guard<std::mutex> hold(t.lock);
        ++t.pdfs;
        t.pages += read.pages;
        t.words += qsizetype(read.words.size());
        t.overlaps += overlaps;
        t.past += past;
        t.broken += broken;
        t.known += knownHere;
    }
    if (!faults.isEmpty()) {
        constexpr int kShown = 20;
        QString shown = faults.mid(0, kShown).join(QLatin1Char('\n'));
        if (faults.size() > kShown)
            shown += QStringLiteral("\n... and %1 more").arg(faults.size() - kShown);
        // A copy to look at: the test's own folder goes with it.
        const QDir failed(QStringLiteral(CORVALE_PDF_CHECK_DIR "/failed"));
        QString copy;
        if (failed.mkpath(QStringLiteral("."))) {
            copy = failed.filePath((test.isEmpty() ? QStringLiteral("outside a test") : test) + u'-' +
                                   QFileInfo(path).fileName());
            QFile::remove(copy);
            if (!QFile::copy(path, copy))
                copy.clear();
        }
        ADD_FAILURE() << "Words printed wrongly in " << path.toStdString()
                      << (copy.isEmpty() ? std::string() : " (kept as " + copy.toStdString() + ")") << ":\n"
                      << shown.toStdString();
    }
}

// Writes the program's tally when its run ends.
class TallyWriter : public ::testing::EmptyTestEventListener {
    void OnTestProgramEnd(const ::testing::UnitTest&) override
    {
        Tally& t = tally();
        std::lock_guard<std::mutex> hold(t.lock);
        QString name = QString::fromLocal8Bit(program_invocation_short_name);
        const std::string filter = GTEST_FLAG_GET(filter);
        if (filter != "*")
            name += QLatin1Char('-') + QString::number(qHash(QByteArray::fromStdString(filter)), 16);
        const QDir dir(QStringLiteral(CORVALE_PDF_CHECK_DIR));
        if (!dir.mkpath(QStringLiteral(".")))
            return;
        QFile out(dir.filePath(name + QStringLiteral(".txt")));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        out.write(QStringLiteral("pdfs %1 pages %2 words %3 overlaps %4 past %5 broken %6 known %7\n")
                      .arg(t.pdfs)
                      .arg(t.pages)
                      .arg(t.words)
                      .arg(t.overlaps)
                      .arg(t.past)
                      .arg(t.broken)
                      .arg(t.known)
                      .toUtf8());
    }
};

[[maybe_unused]] const bool g_installed = [] {
    if (qgetenv("CORVALE_PDF_CHECK").toLower() == "off")
        return false;
    print::set_pdf_written_observer(&check_written_pdf);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TallyWriter);
    return true;
}();

}  // namespace

PdfOverlapCheckPause::PdfOverlapCheckPause() { ++g_paused; }

PdfOverlapCheckPause::~PdfOverlapCheckPause() { --g_paused; }

}  // namespace testing_support
