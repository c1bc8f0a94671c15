// Real output of print documents, read back with poppler's tools: where words
// land in the PDF, page sizes and counts, embedded fonts, colours and dotted
// lines in pixels, printing through QPrinter, capture, failures, the preview,
// and golden pictures of a form-like page and a list page.
#include "platform/print/preview.h"
#include "platform/print/print.h"
#include "platform/ui/ui.h"
#include "support/pdf_overlap.h"
#include "support/qt_print.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QComboBox>
#include <QApplication>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using print::Document;

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << program << " " << args.join(' ') << " failed: " << QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct Word {
    double xMin, yMin, xMax, yMax;
};

// Words of a PDF with their boxes in points (pdftotext -bbox).
std::vector<std::pair<QString, Word>> words(const QString& pdf)
{
    std::vector<std::pair<QString, Word>> out;
    static const QRegularExpression re(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    const QString html = run("pdftotext", {"-bbox", pdf, "-"});
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out.push_back({m.captured(5), {m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                                       m.captured(4).toDouble()}});
    }
    return out;
}

Word word(const QString& pdf, const QString& text, int nth = 0)
{
    for (const auto& [w, box] : words(pdf))
        if (w == text && nth-- == 0)
            return box;
    ADD_FAILURE() << "no word " << text << " in " << pdf;
    return {};
}

// Page sizes in points, in page order (pdfinfo).
std::vector<QSizeF> page_sizes(const QString& pdf)
{
    std::vector<QSizeF> out;
    const QString info = run("pdfinfo", {"-f", "1", "-l", "999", pdf});
    static const QRegularExpression re(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)");
    for (auto it = re.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        out.push_back({m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return out;
}

QImage raster(const QString& pdf, int page, int dpi, const QString& dir)
{
    const QString base = QDir(dir).filePath(QStringLiteral("r%1-%2").arg(page).arg(dpi));
    run("pdftoppm", {"-r", QString::number(dpi), "-f", QString::number(page), "-l", QString::number(page), "-png",
                     "-singlefile", pdf, base});
    return QImage(base + ".png").convertToFormat(QImage::Format_RGB32);
}

QRgb at_twips(const QImage& img, double x, double y, int dpi)
{
    return img.pixel(int(x * dpi / 1440), int(y * dpi / 1440));
}

// Share of pixels whose colour differs by more than 64 in a channel.
double difference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 1.0;
    long differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 64 || std::abs(qGreen(p) - qGreen(q)) > 64 || std::abs(qBlue(p) - qBlue(q)) > 64)
                ++differ;
        }
    return double(differ) / (a.width() * a.height());
}

// A page like the printed forms: bars, captions, the office-use box, dotted
// writing lines, a rising tick.
void form_page(Document& d)
{
    d.setMarginLeft(400);
    d.setMarginTop(400);
    d.setMarginRight(400);
    d.setMarginBottom(400);
    d.StartDoc();
    d.setBrushStyle(print::bsSolid);
    d.setBrushColor(print::RGB(0, 88, 165));
    d.DrawRectangle(800, 860, 7700, 1820);
    d.DrawRectangle(800, 3700, 11200, 4200);
    d.setTextColor(print::RGB(255, 255, 255));
    print::Canvas c = d.Canvas();
    c.DrawText("Corvale Student Enrolment", QRect(900, 880, 6600, 800), print::CanvasFont{"Arial", 520, 400, false}, 0);
    c.DrawText("Student Details", QRect(900, 3600, 6600, 800), print::CanvasFont{"Arial", 360, 400, false}, 0);
    d.setBrushColor(print::RGB(255, 255, 255));
    d.setPenColor(print::RGB(0, 88, 165));
    d.setPenWidth(4);
    d.DrawRectangle(8000, 2300, 11200, 3400);
    d.setBrushColor(print::RGB(0, 88, 165));
    d.DrawRectangle(8000, 2300, 8500, 3400);
    d.setTextAngle(900);
    d.setFontSize(10);
    d.setCurrentX(8140);
    d.setCurrentY(3300);
    d.Text("Office Use\r");
    d.setTextColor(0);
    d.setTextAngle(0);
    d.setPenStyle(print::psDot);
    d.setPenColor(0);
    for (int k = 0; k < 4; ++k)
        d.DrawLine(800, 8200 + 540 * k, 11200, 8200 + 540 * k);
    d.setPenStyle(print::psSolid);
    d.setPenWidth(30);
    d.DrawLine(5900, 5320, 6000, 5420);
    d.DrawLine(6000, 5420, 6160, 5060);
    d.setCurrentX(900);
    d.setCurrentY(3600 + 1800);
    d.Text("Hello");
    d.EndDoc();
}

// A list page: header, footer, a shaded head and rows with a right-aligned column.
void list_document(Document& d, int rows, bool landscapeSecond = false)
{
    d.setMarginLeft(800);
    d.setMarginRight(800);
    d.setHeader("Tarnwick High School||Student basic details");
    d.setFooter("12 Dec, 2026||Year : 2026");
    d.SetNewPageHandler([](Document& doc) {
        doc.setFontBold(true);
        doc.AddTable("<1300|<1900|>1200;", "Name|Details|Credits", {}, print::RGB(220, 220, 220));
        doc.setFontBold(false);
    });
    d.StartDoc();
    for (int i = 0; i < rows; ++i) {
        if (landscapeSecond && i == rows / 2) {
            d.setOrientation(print::orLandscape);
            d.NewPage();
        }
        d.Table(QStringLiteral("1300|1900|>1200;Row%1|Something|%2").arg(i).arg(i * 7));
    }
    d.EndDoc();
}

TEST(PrintOutput, WordsLandWhereTheyWereDrawn)
{
    QTemporaryDir dir;
    Document d;
    form_page(d);
    Document l;
    list_document(l, 3);
    const QString pdf = dir.filePath("form.pdf"), list = dir.filePath("list.pdf");
    ASSERT_TRUE(print::save_pdf(d, pdf));
    ASSERT_TRUE(print::save_pdf(l, list));

    Document at;
    at.StartDoc();
    at.setCurrentX(900);
    at.setCurrentY(3600);
    at.Text("Hello");
    at.EndDoc();
    const QString atPdf = dir.filePath("at.pdf");
    ASSERT_TRUE(print::save_pdf(at, atPdf));
    const Word hello = word(atPdf, "Hello");
    EXPECT_NEAR(hello.xMin, 900 / 20.0, 1.0);
    EXPECT_NEAR(hello.yMin, 3600 / 20.0, 1.0);
    EXPECT_NEAR(hello.xMax - hello.xMin, print::text_width(print::Font(), "Hello") / 20, 0.3) << "agrees with the measure";

    // The right-aligned cell ends its padding short of the column's right edge.
    const Word credits = word(list, "14");
    EXPECT_NEAR(credits.xMax, (800 + 1300 + 1900 + 1200 - print::kCellPadX) / 20.0, 0.5);
    const Word row2 = word(list, "Row2");
    EXPECT_NEAR(row2.xMin, (800 + print::kCellPadX) / 20.0, 0.5);

    // "Office Use" reads upwards from (8140, 3300).
    const Word office = word(pdf, "Office"), use = word(pdf, "Use");
    EXPECT_NEAR(office.yMax, 3300 / 20.0, 1.0);
    EXPECT_NEAR(office.xMin, 8140 / 20.0, 1.0);
    EXPECT_GT(office.yMin, use.yMax) << "the second word stands above the first";

    // The fonts are embedded: Liberation Sans for Arial.
    const QString fonts = run("pdffonts", {pdf});
    EXPECT_TRUE(QRegularExpression(R"(LiberationSans\s.*\syes\s)").match(fonts).hasMatch()) << fonts;
    EXPECT_FALSE(fonts.contains(QRegularExpression(R"(\sno\s+(no|yes)\s+(no|yes)\s+\d)"))) << "every font embedded\n" << fonts;
}

TEST(PrintOutput, PageSizesOrientationsAndCounts)
{
    QTemporaryDir dir;
    Document d;
    d.StartDoc();
    d.setOrientation(print::orLandscape);
    d.NewPage();
    d.setOrientation(print::orPortrait);
    d.setPaperSize(11906, 16800);
    d.NewPage();
    d.EndDoc();
    const QString pdf = dir.filePath("sizes.pdf");
    ASSERT_TRUE(print::save_pdf(d, pdf));
    const std::vector<QSizeF> sizes = page_sizes(pdf);
    ASSERT_EQ(sizes.size(), 3u);
    const QSizeF expected[] = {{595.3, 841.9}, {841.9, 595.3}, {595.3, 840.0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(sizes[i].width(), expected[i].width(), 0.5) << "page " << i + 1;
        EXPECT_NEAR(sizes[i].height(), expected[i].height(), 0.5) << "page " << i + 1;
    }
}

TEST(PrintOutput, ColoursDottedLinesAndGoldenPages)
{
    QTemporaryDir dir;
    Document d;
    form_page(d);
    const QString pdf = dir.filePath("form.pdf");
    ASSERT_TRUE(print::save_pdf(d, pdf));
    const QImage img = raster(pdf, 1, 150, dir.path());
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(QColor(at_twips(img, 4000, 1700, 150)), QColor(0, 88, 165)) << "the form blue fill";

    // A dotted 4-twip line at 150 dpi: dots and gaps along it, both visible.
    const int y = int(8200 * 150 / 1440.0);
    int dark = 0, light = 0, changes = 0;
    bool wasDark = false;
    for (int x = int(1000 * 150 / 1440.0); x < int(11000 * 150 / 1440.0); ++x) {
        int darkest = 255;
        for (int dy = -1; dy <= 1; ++dy)
            darkest = std::min(darkest, qGray(img.pixel(x, y + dy)));
        const bool isDark = darkest < 160;
        (isDark ? dark : light) += 1;
        if (isDark != wasDark)
            ++changes;
        wasDark = isDark;
    }
    EXPECT_GT(dark, 100) << "dots are visible";
    EXPECT_GT(light, 100) << "gaps are visible";
    EXPECT_GT(changes, 100);

    // "Office Use" in white on the blue strip.
    int white = 0;
    for (double ty = 2400; ty < 3300; ty += 10)
        for (double tx = 8140; tx < 8400; tx += 10)
            if (qGray(at_twips(img, tx, ty, 150)) > 200)
                ++white;
    EXPECT_GT(white, 20);

    // Golden pictures, regenerated by scripts/regen-print-goldens.sh after a look.
    Document list;
    list_document(list, 30);
    const struct {
        const char* name;
        const print::Pages& pages;
    } goldens[] = {{"form", d.pages()}, {"list", list.pages()}};
    for (const auto& g : goldens) {
        const QImage now = print::page_image(g.pages, 1, 60);
        const QString path = QStringLiteral(CORVALE_TESTS_DIR "/platform/print/golden/%1.png").arg(g.name);
        if (qEnvironmentVariableIsSet("CORVALE_REGEN_GOLDENS")) {
            QDir().mkpath(QFileInfo(path).path());
            ASSERT_TRUE(now.save(path));
            continue;
        }
        const QImage golden = QImage(path).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(golden.isNull()) << path;
        EXPECT_LT(difference(now, golden), 0.002) << g.name;
    }
}

TEST(PrintOutput, PrintingThroughQPrinterAndThePreview)
{
    QTemporaryDir dir;
    Document d;
    list_document(d, 120);
    ASSERT_GE(d.PageCount(), 3);
    const QString exported = dir.filePath("export.pdf");
    ASSERT_TRUE(print::save_pdf(d, exported));

    QPrinter all(QPrinter::HighResolution);
    all.setOutputFormat(QPrinter::PdfFormat);
    all.setOutputFileName(dir.filePath("all.pdf"));
    QString error;
    ASSERT_TRUE(print::print_document(d.pages(), all, 0, &error)) << error;
    EXPECT_EQ(run("pdftotext", {"-layout", dir.filePath("all.pdf"), "-"}), run("pdftotext", {"-layout", exported, "-"}));

    QPrinter one(QPrinter::HighResolution);
    one.setOutputFormat(QPrinter::PdfFormat);
    one.setOutputFileName(dir.filePath("one.pdf"));
    ASSERT_TRUE(print::print_document(d.pages(), one, 2, &error)) << error;
    EXPECT_EQ(page_sizes(dir.filePath("one.pdf")).size(), 1u);
    EXPECT_EQ(run("pdftotext", {"-layout", dir.filePath("one.pdf"), "-"}),
              run("pdftotext", {"-layout", "-f", "2", "-l", "2", exported, "-"}));
    EXPECT_FALSE(print::print_document(d.pages(), one, 99, &error));

    // Printer jobs keep the document's paper and each page's orientation.
    Document sized;
    sized.setPaperSize(11906, 16800);
    sized.StartDoc();
    sized.setOrientation(print::orLandscape);
    sized.NewPage();
    sized.EndDoc();
    QPrinter paper(QPrinter::HighResolution);
    paper.setOutputFormat(QPrinter::PdfFormat);
    paper.setOutputFileName(dir.filePath("paper.pdf"));
    ASSERT_TRUE(print::print_document(sized.pages(), paper, 0, &error)) << error;
    const std::vector<QSizeF> sizes = page_sizes(dir.filePath("paper.pdf"));
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_NEAR(sizes[0].height(), 840, 0.5);
    EXPECT_NEAR(sizes[0].width(), 595.3, 0.5);
    EXPECT_NEAR(sizes[1].width(), 840, 0.5);

    // The offscreen preview of page 2 looks like the PDF's page 2.
    print::Preview preview;
    preview.setDocument(&d);
    EXPECT_EQ(preview.PageCount(), d.PageCount());
    EXPECT_EQ(preview.Page(), 1);
    preview.setZoom(100);
    preview.setPage(2);
    EXPECT_EQ(preview.Page(), 2);
    const QImage shown = preview.pageImage();
    const QImage pdfPage = raster(exported, 2, 96, dir.path());
    if (qEnvironmentVariableIsSet("CORVALE_KEEP_PICTURES")) {
        shown.save("/tmp/preview-page2.png");
        pdfPage.save("/tmp/pdf-page2.png");
    }
    // Compared a quarter the size, so that the two renderers' smoothing of
    // edges does not count, while a moved line or row would.
    const auto quarter = [](const QImage& i) { return i.scaled(i.size() / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation); };
    EXPECT_LT(difference(quarter(shown), quarter(pdfPage)), 0.005);
    preview.setPage(99);
    EXPECT_EQ(preview.Page(), d.PageCount());

    // The preview shows the last ended document: a new one once it ends.
    const int before = preview.PageCount();
    d.SetNewPageHandler(nullptr);
    d.StartDoc();
    d.Text("new");
    EXPECT_EQ(preview.PageCount(), before) << "still the old one while the new one is composed";
    d.EndDoc();
    EXPECT_EQ(preview.PageCount(), 1);
    EXPECT_EQ(preview.Page(), 1);

    // A discarded document leaves nothing to show or print, the one being
    // composed nor the last one ended.
    d.StartDoc();
    d.Text("unfinished");
    d.Discard();
    EXPECT_FALSE(d.isStarted());
    EXPECT_EQ(d.PageCount(), 0);
    EXPECT_EQ(preview.PageCount(), 0);
    EXPECT_EQ(preview.Page(), 0);
    EXPECT_FALSE(d.PrintDoc(0));
    EXPECT_EQ(d.PrintError(), QStringLiteral("There is no document to print."));
}

TEST(PrintOutput, CaptureAndMissingPrinters)
{
    QTemporaryDir dir;
    print::set_print_capture(dir.path());
    EXPECT_TRUE(print::printer_available());
    Document first;
    first.setPreview(false);
    first.StartDoc();
    first.NewPage();
    EXPECT_TRUE(first.EndDoc()) << first.PrintError();
    Document second;
    second.setPreview(false);
    second.StartDoc();
    second.setOrientation(print::orLandscape);
    second.NewPage();
    second.setOrientation(print::orPortrait);
    second.NewPage();
    EXPECT_TRUE(second.EndDoc());
    EXPECT_TRUE(second.PrintDoc(2)) << "the shown page alone";
    const QStringList files = print::captured_files();
    print::set_print_capture(QString());
    ASSERT_EQ(files, QStringList({dir.filePath("print-0001.pdf"), dir.filePath("print-0002.pdf"),
                                  dir.filePath("print-0003.pdf")}));
    ASSERT_EQ(page_sizes(files[2]).size(), 1u);
    EXPECT_GT(page_sizes(files[2])[0].width(), page_sizes(files[2])[0].height());
    EXPECT_EQ(page_sizes(files[0]).size(), 2u);
    const std::vector<QSizeF> sizes = page_sizes(files[1]);
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_LT(sizes[0].width(), sizes[0].height());
    EXPECT_GT(sizes[1].width(), sizes[1].height());
    EXPECT_LT(sizes[2].width(), sizes[2].height());

    // Without a printer and without capture the caller is told, once.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    EXPECT_FALSE(print::printer_available());
    Document d;
    d.setPreview(false);
    d.StartDoc();
    EXPECT_FALSE(d.EndDoc());
    EXPECT_EQ(d.PrintError(), "No printer is installed on this computer.");
    EXPECT_TRUE(d.EndDoc()) << "a second end does not print again";
}

TEST(PrintOutput, FailedExportsLeaveNoFileAndKeepTheOlderOne)
{
    QTemporaryDir dir;
    Document d;
    list_document(d, 80);
    QString error;

    // An empty document is refused.
    Document empty;
    EXPECT_FALSE(print::save_pdf(empty, dir.filePath("empty.pdf"), &error));
    EXPECT_EQ(error, "The document has no pages to save.");
    EXPECT_FALSE(QFile::exists(dir.filePath("empty.pdf")));

    // A folder that cannot be written to.
    QString readOnly = QStringLiteral("/proc/corvale-print-test.pdf");
    if (geteuid() != 0) {
        QDir(dir.path()).mkdir("ro");
        QFile::setPermissions(dir.filePath("ro"), QFile::ReadOwner | QFile::ExeOwner);
        readOnly = dir.filePath("ro/list.pdf");
    }
    error.clear();
    EXPECT_FALSE(print::save_pdf(d, readOnly, &error));
    EXPECT_TRUE(error.startsWith("Cannot write")) << error;
    EXPECT_FALSE(QFile::exists(readOnly));

    // A full disk while writing: the older file stays, nothing partial is left.
    const QString older = dir.filePath("older.pdf");
    {
        QFile f(older);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("older");
    }
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit was{};
    getrlimit(RLIMIT_FSIZE, &was);
    rlimit small = was;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    error.clear();
    const bool saved = print::save_pdf(d, older, &error);
    setrlimit(RLIMIT_FSIZE, &was);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.isEmpty());
    QFile f(older);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("older"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"older.pdf"}));
}

// Rich text continued over pages: in the PDF each line's text stands once,
// on its own page, however the lines meet the pages' ends: lines that are
// paragraphs of their own, and one paragraph wrapped over pages.
TEST(PrintOutput, RichTextContinuedOverPagesReadsOnce)
{
    struct Case {
        const char* what;
        QString piece;       // %1 its number
        QString separator;   // between the pieces
        int pieces;
    };
    const Case cases[] = {
        {"paragraphs of a line each", QStringLiteral("Line %1."), QStringLiteral("\n"), 60},
        {"one paragraph over pages", QStringLiteral("Word%1."), QStringLiteral(" "), 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTextDocument src;
        QTextCursor cur(&src);
        QTextCharFormat f;
        f.setFontFamilies({"Arial"});
        f.setFontPointSize(24);
        for (int i = 1; i <= c.pieces; ++i)
            cur.insertText(c.piece.arg(i) + (i < c.pieces ? c.separator : QString()), f);
        Document d;
        d.StartDoc();
        const QRectF rect(900, 800, 10106, 15238);
        print::RichTextResult r = d.Canvas().DrawRichText(src, 0, rect);
        while (!r.done) {
            d.NewPage();
            r = d.Canvas().DrawRichText(src, r.next, rect);
        }
        d.EndDoc();
        ASSERT_GE(d.PageCount(), 3);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("rich.pdf");
        ASSERT_TRUE(print::save_pdf(d, pdf));
        QString all = run("pdftotext", {pdf, "-"});
        for (int i = 1; i <= c.pieces; ++i)
            EXPECT_EQ(all.count(c.piece.arg(i)), 1) << i;
    }
}

}  // namespace

namespace {

// The preview's page buttons and zoom stand at the left of their bar, or at
// its right when a window keeps the left for its own buttons.
TEST(PrintOutput, PreviewBarAtEitherEnd)
{
    for (bool right : {false, true}) {
        print::Preview p;
        p.resize(900, 400);
        p.setBarAtRight(right);
        p.show();
        QApplication::processEvents();
        int left = p.width(), end = 0;
        for (QWidget* c : p.findChildren<QWidget*>())
            if (qobject_cast<QToolButton*>(c) || qobject_cast<QComboBox*>(c)) {
                left = std::min(left, c->x());
                end = std::max(end, c->x() + c->width());
            }
        if (right) {
            EXPECT_GT(left, p.width() / 2);
            EXPECT_GE(end, p.width() - 12);
        } else {
            EXPECT_LT(left, 12);
            EXPECT_LT(end, p.width() / 2);
        }
    }
}

}  // namespace

namespace {

// A PDF's properties carry the document's name as the messages about it give
// it: its own title, or without one its header, or its first line; the same
// for a job captured from the printer.
TEST(PrintOutput, PdfPropertiesNameTheDocument)
{
    struct Case {
        const char* what;
        QString title, header, first, expected;
    };
    const Case cases[] = {
        {"own title", "Medical contacts and details", "Tarnwick High School||Medical", "Aroha Ngata",
         "Medical contacts and details"},
        {"header", "", "Tarnwick High School||Whānau contacts", "Aroha Ngata", "Tarnwick High School Whānau contacts"},
        {"first line", "", "", "Total cost for Aroha Ngata : $12.50", "Total cost for Aroha Ngata : $12.50"},
        // A name set apart and cut is closed after the mark.
        {"cut in a right-to-left name", "Achievement summary for \u2068" + QString(40, QChar(0x0628)) + "\u2069", "", "",
         "Achievement summary for \u2068" + QString(34, QChar(0x0628)) + "\u2026\u2069"},
        // A character beyond the Basic Multilingual Plane in the title: the
        // properties hold it whole, and the page's words are still read.
        {"emoji", QStringLiteral("Summary for Aroha \U0001F629 Ng\u0101ta"), "", "Aroha Ngata",
         QStringLiteral("Summary for Aroha \U0001F629 Ng\u0101ta")},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document d;
        d.setHeader(c.header);
        d.StartDoc();
        d.setTitle(c.title);
        d.Paragraph(c.first);
        d.EndDoc();
        const QString pdf = dir.filePath("titled.pdf");
        ASSERT_TRUE(print::save_pdf(d, pdf));
        static const QRegularExpression titleLine(R"(^Title:[ \t]*(.*)$)", QRegularExpression::MultilineOption);
        EXPECT_EQ(titleLine.match(run("pdfinfo", {pdf})).captured(1).trimmed(), c.expected);
        const testing_support::PdfWords words = testing_support::read_pdf_words(pdf);
        EXPECT_TRUE(words.error.isEmpty()) << words.error.toStdString();
        EXPECT_EQ(words.words.empty(), c.first.isEmpty());

        print::set_print_capture(dir.path());
        ASSERT_TRUE(print::send_to_printer(*d.endedPages()));
        ASSERT_EQ(print::captured_files().size(), 1);
        EXPECT_EQ(titleLine.match(run("pdfinfo", {print::captured_files().front()})).captured(1).trimmed(), c.expected);
        print::set_print_capture(QString());
        QFile::remove(dir.filePath("print-0001.pdf"));
    }
}

}  // namespace

namespace {

// A stored name holding a tab or another control character: whatever holds
// it (a table's cell, a caption's box, a line of text before a figure), its
// words end within their room, clear of what stands after it; the characters
// no one can print (a bell, an escape, a null) are told with the others no
// font has, a tab (set as a blank) is not.
TEST(PrintOutput, ControlCharactersStayInTheirRoom)
{
    struct Case {
        const char* what;
        QString name;
        QString told;   // the characters the user is told cannot be printed
    };
    const Case cases[] = {
        {"tab", QStringLiteral("Aroha\tMere Ngata"), ""},
        {"tabs", QStringLiteral("Aroha\t\t\t\tMere"), ""},
        {"bell escape null", QStringLiteral("Aroha") + QChar(7) + QChar(27) + QChar(0) + QStringLiteral("Mere Ngata"),
         "U+0007, U+001B, U+0000"},
        {"line separator", QStringLiteral("Aroha") + QChar(0x2028) + QStringLiteral("Mere Ngata"), ""},
        {"paragraph separator", QStringLiteral("Aroha") + QChar(0x2029) + QStringLiteral("Mere Ngata"), ""},
        {"vertical tab and form feed", QStringLiteral("Aroha\v\fMere Ngata"), "U+000B, U+000C"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::script::begin([](const QString& why) { ADD_FAILURE() << why.toStdString(); });
        if (!c.told.isEmpty())
            ui::script::answer(ui::vbOK);
        Document d;
        d.StartDoc();
        // A table row: the name's cell 2000 wide from the left margin, then the next column.
        d.setCurrentY(2000);
        d.TableRow("<2000|<2000;", {c.name, "Nextcell"});
        // A caption in a box 2000 wide, then a word after it.
        d.Canvas().DrawText(c.name, QRect(1440, 4000, 2000, 400), print::CanvasFont{"Arial", 230, 400, false}, 0);
        d.Canvas().DrawText("Nextbox", QRect(3440, 4000, 2000, 400), print::CanvasFont{"Arial", 230, 400, false}, 0);
        // Flowing text: the name then a figure, as a total's line.
        d.setCurrentY(6000);
        d.Text(c.name + " : $12.50");
        const double flowEnd = d.CurrentX();
        d.EndDoc();
        const QStringList told = ui::script::messages();
        ui::script::end();
        if (c.told.isEmpty()) {
            EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
        } else {
            ASSERT_EQ(told.size(), 1);
            EXPECT_TRUE(told.front().contains("cannot be printed")) << told.front().toStdString();
            EXPECT_TRUE(told.front().contains(c.told)) << told.front().toStdString();
        }
        const QString pdf = dir.filePath("controls.pdf");
        ASSERT_TRUE(print::save_pdf(d, pdf));
        const auto all = words(pdf);
        for (const auto& [text, box] : all) {
            const double middle = (box.yMin + box.yMax) / 2 * 20;   // twips
            if (text == "Nextcell" || text == "Nextbox" || text == "$12.50")
                continue;
            if (std::abs(middle - 2000) < 400)
                EXPECT_LE(box.xMax * 20, 1440 + 2000 - print::kCellPadX + 20) << text << " runs out of its cell";
            else if (std::abs(middle - 4200) < 400)
                EXPECT_LE(box.xMax * 20, 3440 + 20) << text << " runs out of its box";
        }
        // The figure after the name stands where the line's measure put it.
        const Word figure = word(pdf, "$12.50");
        EXPECT_NEAR(figure.xMax * 20, flowEnd, 60);
    }
}

}  // namespace

namespace {

// A name set apart in its own direction, wherever the surface prints it (a
// line, a table's cell, a caption, a header): nothing is told as unprintable,
// the PDF's text holds no mark of the setting apart, and the line's own
// words stand before and after the name, in their order.
TEST(PrintOutput, AnIsolatedNameIsDrawnWithoutItsMarks)
{
    const QString name = QStringLiteral("\u2068בלאל כהן\u2069");
    struct Case {
        const char* what;
        std::function<void(Document&)> draw;
    };
    const Case cases[] = {
        {"line", [&](Document& d) { d.Text("Before " + name + " after 2"); }},
        {"cell", [&](Document& d) { d.TableRow("<6000;", {"Before " + name + " after 2"}); }},
        {"caption", [&](Document& d) {
             d.Canvas().DrawText("Before " + name + " after 2", QRect(1440, 3000, 6000, 400),
                                 print::CanvasFont{"Arial", 230, 400, false}, 0);
         }},
        {"header", [&](Document& d) { d.setHeader("Before " + name + " after 2||"); }},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::script::begin([](const QString& why) { ADD_FAILURE() << "nothing is to be told: " << why.toStdString(); });
        Document d;
        d.StartDoc();
        d.setCurrentY(3000);
        c.draw(d);
        d.EndDoc();
        ui::script::end();
        const QString pdf = dir.filePath("isolated.pdf");
        ASSERT_TRUE(print::save_pdf(d, pdf));
        const QString text = run("pdftotext", {pdf, "-"});
        for (const QChar mark : {QChar(0x2066), QChar(0x2067), QChar(0x2068), QChar(0x2069)})
            EXPECT_FALSE(text.contains(mark)) << "a mark in the PDF's text: " << text.toStdString();
        const Word before = word(pdf, "Before"), after = word(pdf, "after"), figure = word(pdf, "2");
        EXPECT_LT(before.xMax, after.xMin);
        EXPECT_LT(after.xMax, figure.xMin);
        int between = 0;
        for (const auto& [w, box] : words(pdf))
            if (std::abs(box.yMax - before.yMax) < 3 && box.xMin > before.xMax && box.xMax < after.xMin)
                ++between;
        EXPECT_GE(between, 2) << "the name's words between the line's own";
    }
}

}  // namespace
