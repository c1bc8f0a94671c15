// The print document as its text dump shows it: the document's life, header
// and footer, state across pages, flowing text, tables and the new-page event.
#include "platform/errors/errors.h"
#include "platform/print/pdf_observer.h"
#include "platform/print/print.h"
#include "platform/print/print_private.h"
#include "platform/ui/ui.h"
#include "support/qt_print.h"

#include <QSignalSpy>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

using print::Document;

QStringList lines_of(const Document& d, const QString& kind)
{
    QStringList out;
    for (const QString& l : print::dump(d).split(QLatin1Char('\n')))
        if (l.startsWith(kind + QLatin1Char(' ')))
            out << l;
    return out;
}

int count_in(const QString& dump, const QString& what) { return dump.count(what); }

// ---------------------------------------------------------------- the document's life

TEST(PrintDocument, StartEndAndDiscard)
{
    struct Case {
        const char* name;
        std::function<void(Document&)> steps;
        int pages;
        int handlerCalls;
        bool ended;
    };
    const std::vector<Case> cases = {
        {"start, end", [](Document& d) { d.StartDoc(); d.EndDoc(); }, 1, 1, true},
        {"start twice on an empty page", [](Document& d) { d.StartDoc(); d.StartDoc(); d.EndDoc(); }, 1, 1, true},
        {"start again after drawing starts afresh",
         [](Document& d) { d.StartDoc(); d.NewPage(); d.TextRun("x"); d.StartDoc(); d.EndDoc(); }, 1, 3, true},
        {"end twice", [](Document& d) { d.StartDoc(); d.NewPage(); d.EndDoc(); d.EndDoc(); }, 2, 2, true},
        {"end without a start", [](Document& d) { d.EndDoc(); }, 0, 0, false},
        {"new page starts a document", [](Document& d) { d.NewPage(); d.EndDoc(); }, 1, 1, true},
        {"text starts a document", [](Document& d) { d.Text("a"); d.EndDoc(); }, 1, 1, true},
        {"discard", [](Document& d) { d.StartDoc(); d.TextRun("x"); d.Clear(); }, 0, 1, false},
        {"Action 3, 4, 6", [](Document& d) { d.Action(3); d.Action(4); d.Action(6); }, 2, 2, true},
    };
    for (const Case& c : cases) {
        Document d;
        int calls = 0;
        d.SetNewPageHandler([&](Document&) { ++calls; });
        QSignalSpy ended(&d, &Document::ended);
        const int completed = print::documents_ended();
        // The observer of completed documents is told each once, with its
        // pages as the preview shows them.
        std::vector<int> observed;
        print::set_document_ended_observer([&](const print::Pages& pages) { observed.push_back(int(pages.size())); });
        c.steps(d);
        print::set_document_ended_observer({});
        // The process's count of completed documents follows the document's.
        EXPECT_EQ(print::documents_ended() - completed, c.ended ? 1 : 0) << c.name;
        EXPECT_EQ(observed, c.ended ? std::vector<int>{c.pages} : std::vector<int>{}) << c.name;
        EXPECT_EQ(d.PageCount(), c.pages) << c.name;
        EXPECT_EQ(calls, c.handlerCalls) << c.name;
        EXPECT_EQ(d.isEnded(), c.ended) << c.name;
        EXPECT_EQ(ended.count(), c.ended ? 1 : 0) << c.name;
    }
}

TEST(PrintDocument, StartingAgainOverARepeatedHeadDoesNothing)
{
    Document d;
    int calls = 0;
    d.SetNewPageHandler([&](Document& doc) {
        ++calls;
        doc.Table("3000;Name");
    });
    d.StartDoc();
    const double below = d.CurrentY();
    d.StartDoc();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(d.CurrentY(), below);
    EXPECT_EQ(lines_of(d, "row").size(), 1);
}

TEST(PrintDocument, DiscardKeepsTheSettings)
{
    Document d;
    d.setOrientation(print::orLandscape);
    d.setPaperSize(11906, 16800);
    d.setMarginLeft(800);
    d.setMarginTop(400);
    d.setFontName("Times New Roman");
    d.setFontSize(8);
    d.setFontBold(true);
    d.setHdrFontSize(14);
    d.StartDoc();
    d.Text("x");
    d.Clear();
    EXPECT_EQ(d.PageCount(), 0);
    EXPECT_EQ(d.Orientation(), print::orLandscape);
    EXPECT_EQ(d.PaperSize(), QSizeF(11906, 16800));
    EXPECT_EQ(d.PageWidth(), 16800);
    EXPECT_EQ(d.MarginLeft(), 800);
    EXPECT_EQ(d.MarginTop(), 400);
    EXPECT_EQ(d.FontName(), "Times New Roman");
    EXPECT_EQ(d.FontSize(), 8);
    EXPECT_TRUE(d.FontBold());
    EXPECT_EQ(d.HdrFontSize(), 14);
    d.StartDoc();
    EXPECT_EQ(d.CurrentX(), 800);
    EXPECT_EQ(d.CurrentY(), 400);
}

TEST(PrintDocument, HeaderAndFooterArePaintedWhenAPageCompletes)
{
    Document d;
    d.setMarginLeft(800);
    d.setMarginRight(800);
    d.StartDoc();
    d.setHeader("Tarnwick High||Student basic details");   // just after the start: page 1 has it
    d.setFooter("12 Dec, 2026||Year : 2026");
    d.NewPage();
    d.setHeader("");                                        // page 2 has none
    d.EndDoc();
    const QString dump = print::dump(d);
    const QStringList pages = dump.split(QStringLiteral("page "), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("header \"Tarnwick High||Student basic details\" Arial 12 bold")) << dump;
    EXPECT_TRUE(pages[0].contains("line 800,")) << "left part at the left margin";
    EXPECT_FALSE(pages[1].contains("header")) << dump;
    EXPECT_TRUE(pages[1].contains("footer \"12 Dec, 2026||Year : 2026\""));
    // The right part ends at the right margin.
    const print::Font hdr{"Arial", 12, true};
    const double w = print::text_width(hdr, "Year : 2026");
    EXPECT_NEAR(11906 - 800 - w, [&] {
        const int at = pages[1].indexOf("\"Year : 2026\"");
        const QString line = pages[1].left(at).section('\n', -1);
        return line.section(' ', 3, 3).section(',', 0, 0).toDouble();
    }(), 0.01);
}

TEST(PrintDocument, StateIsKeptAcrossPagesAndReset)
{
    Document d;
    d.StartDoc();
    d.setFontName("Courier New");
    d.setFontSize(10.5);
    d.setFontBold(true);
    d.setTextColor(print::RGB(0, 88, 165));
    d.setPenColor(255);
    d.setPenWidth(30);
    d.setPenStyle(print::psDot);
    d.setBrushColor(65280);
    d.setBrushStyle(print::bsTransparent);
    d.setTextAngle(900);
    d.NewPage();
    EXPECT_EQ(d.FontName(), "Courier New");
    EXPECT_EQ(d.FontSize(), 10.5);
    EXPECT_TRUE(d.FontBold());
    EXPECT_EQ(d.TextColor(), print::RGB(0, 88, 165));
    EXPECT_EQ(d.PenColor(), 255u);
    EXPECT_EQ(d.PenWidth(), 30);
    EXPECT_EQ(d.PenStyle(), print::psDot);
    EXPECT_EQ(d.BrushColor(), 65280u);
    EXPECT_EQ(d.BrushStyle(), print::bsTransparent);
    EXPECT_EQ(d.TextAngle(), 900);
    d.DrawRectangle(0, 0, 10, 10);
    d.setCurrentX(1000);
    d.setCurrentY(2000);
    d.TextRun("up");
    d.EndDoc();
    const QString dump = print::dump(d);
    EXPECT_TRUE(dump.contains("rect 0,0 10,10 pen=2/30/255 brush=1/65280")) << dump;
    EXPECT_TRUE(dump.contains("text 1000,2000 Courier New 10.5 bold colour=10835968 angle=900 \"up\"")) << dump;

    d.ResetState();
    EXPECT_EQ(d.FontName(), "Arial");
    EXPECT_EQ(d.FontSize(), 10);
    EXPECT_FALSE(d.FontBold());
    EXPECT_FALSE(d.FontItalic());
    EXPECT_EQ(d.TextColor(), 0u);
    EXPECT_EQ(d.TextAngle(), 0);
    EXPECT_EQ(d.CurrentPen(), print::Pen());
    EXPECT_EQ(d.CurrentBrush(), print::Brush());
    EXPECT_EQ(d.BrushColor(), 16777215u);
    EXPECT_EQ(d.PenWidth(), 0);
}

// ---------------------------------------------------------------- text

TEST(PrintDocument, TextLineEndsWrappingAndPosition)
{
    Document d;
    d.setMarginLeft(1000);
    d.setMarginRight(1000);
    d.StartDoc();
    const print::Font f;
    const double lh = print::line_spacing(f);
    d.setCurrentX(3000);
    d.setCurrentY(2000);
    d.Text("a\rb");
    EXPECT_EQ(lines_of(d, "text"), QStringList({"text 3000,2000 Arial 10 colour=0 \"a\"",
                                                QStringLiteral("text 1000,%1 Arial 10 colour=0 \"b\"").arg(print::detail::num(2000 + lh))}));
    EXPECT_DOUBLE_EQ(d.CurrentX(), 1000 + print::text_width(f, "b"));
    EXPECT_DOUBLE_EQ(d.CurrentY(), 2000 + lh);

    // CR, LF and CR LF each end one line.
    for (const char* text : {"x\ry", "x\ny", "x\r\ny"}) {
        Document e;
        e.StartDoc();
        e.Text(text);
        EXPECT_EQ(lines_of(e, "text").size(), 2) << text;
    }

    // A long text wraps between words at the right margin.
    Document w;
    w.setMarginLeft(1000);
    w.setMarginRight(1000);
    w.StartDoc();
    QString words;
    for (int i = 0; i < 60; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    w.Text(words.trimmed());
    const QStringList texts = lines_of(w, "text");
    ASSERT_GT(texts.size(), 2);
    for (const QString& l : texts) {
        const QString t = l.section('"', 1, 1);
        EXPECT_FALSE(t.startsWith(' ')) << l;
        EXPECT_LE(print::text_width(f, t), 11906 - 2000 + 0.01) << l;
        EXPECT_TRUE(l.startsWith("text 1000,")) << l;
    }

    // TextRun never wraps.
    Document r;
    r.StartDoc();
    r.TextRun(words);
    EXPECT_EQ(lines_of(r, "text").size(), 1);
}

// Each line of one text after a line end starts at the left margin with the
// whole width before it, however far the line above reached: a row that
// follows a long one keeps its indent and never leaves a blank-looking piece.
TEST(PrintDocument, EveryLineOfATextWrapsFromTheLeftMargin)
{
    const print::Font f;
    const double width = 11906 - 2000;
    // Words that fill a line to within a few characters of the right margin.
    auto nearly_full = [&](const QString& word) {
        QString s = word;
        while (print::text_width(f, s + QLatin1Char(' ') + word) < width)
            s += QLatin1Char(' ') + word;
        return s;
    };
    const QString row = QStringLiteral("    \"012345678\"\t\"03/07/2016\"\t\"12345\"");
    // Its tabs print as blanks: a line has no tab stops.
    const QString printedRow = QString(row).replace(QLatin1Char('\t'), QLatin1Char(' '));
    QString wide;   // a row of words that is wider than one line
    for (int i = 0; i < 14; ++i)
        wide += QStringLiteral(" standard%1").arg(i);
    wide = QStringLiteral("    ") + wide.trimmed();
    struct Case {
        const char* name;
        double startX;
        QString text;
        QStringList expected;   // each line as printed, from the left margin but the first
    };
    const std::vector<Case> cases = {
        {"a full line, then an indented row", 1000, nearly_full("abc") + "\n" + row + "\n" + row,
         {nearly_full("abc"), printedRow, printedRow}},
        {"a row that wraps, then the next row", 1000, wide + "\r\n" + row, {}},
        {"from the middle of the page, then a line nearly as wide as the page", 6000,
         "a\r" + nearly_full("xy"), {"a", nearly_full("xy")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document d;
        d.setMarginLeft(1000);
        d.setMarginRight(1000);
        d.StartDoc();
        d.setCurrentX(c.startX);
        d.Text(c.text);
        QStringList printed;
        for (const print::Op& op : d.pages().at(0).ops) {
            const auto* t = std::get_if<print::TextOp>(&op);
            if (!t)
                continue;
            EXPECT_FALSE(t->text.trimmed().isEmpty()) << "a blank-looking line after " << printed.size();
            EXPECT_LE(print::text_width(f, t->text), width + 0.01) << t->text;
            if (!printed.isEmpty())
                EXPECT_EQ(t->x, 1000) << t->text;
            printed << t->text;
        }
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(printed, c.expected);
        } else {
            // The wrapped row takes two lines, the next row one, indent and all.
            ASSERT_EQ(printed.size(), 3);
            EXPECT_EQ(printed.last(), printedRow);
        }
    }
}

TEST(PrintDocument, ALineEndAtTheBottomStartsThePageOnlyWhenMoreIsPrinted)
{
    Document d;
    d.StartDoc();
    const double lh = print::line_spacing(print::Font());
    const double y = d.PageHeight() - d.MarginBottom() - lh;   // the last line of the page
    d.setCurrentY(y);
    d.Text("last\r");
    EXPECT_EQ(d.PageCount(), 1);
    EXPECT_DOUBLE_EQ(d.CurrentY(), y + lh) << "CurrentY reads below the margin";
    d.Text("next");
    EXPECT_EQ(d.PageCount(), 2);
    EXPECT_EQ(lines_of(d, "text").last(), "text 1440,1440 Arial 10 colour=0 \"next\"");

    // Paragraphs flow onto new pages; a paragraph of a single CR is one empty line.
    Document p;
    p.StartDoc();
    p.Paragraph("\r");
    EXPECT_DOUBLE_EQ(p.CurrentY(), 1440 + lh);
    for (int i = 0; i < 200; ++i)
        p.Paragraph(QStringLiteral("line %1").arg(i));
    EXPECT_GT(p.PageCount(), 2);
    for (const QString& l : lines_of(p, "text")) {
        const double top = l.section(' ', 1, 1).section(',', 1, 1).toDouble();
        EXPECT_LE(top + lh, p.PageHeight() - p.MarginBottom() + 0.01) << l;
    }

    // Positioned text is never held to the margins (forms draw in the bottom margin).
    Document f;
    f.StartDoc();
    f.setCurrentX(900);
    f.setCurrentY(16400);
    f.Text("Signature");
    EXPECT_EQ(f.PageCount(), 1);
}

// ---------------------------------------------------------------- tables

TEST(PrintTable, FormatTexts)
{
    struct Case {
        QString text;
        QString row;   // expected row line, "" when the format is refused
    };
    const std::vector<Case> cases = {
        {"1300|1900|>1200;a|b|c", "| <1300 \"a\" | <1900 \"b\" | >1200 \"c\""},
        {"^10200;", "| ^10200 \"\""},
        {"<2700|^1800.5;only", "| <2700 \"only\" | ^1800.5 \"\""},             // missing cells empty
        {"1000|1000;a|b|c|d", "| <1000 \"a\" | <1000 \"b\""},                  // surplus dropped
        {"1000|1000", ""},                                                     // no ";"
        {"abc;x", ""},
        {"1000||1000;x", ""},
        {";x", ""},
        {"-5;x", ""},
    };
    for (const Case& c : cases) {
        Document d;
        d.StartDoc();
        if (c.row.isEmpty()) {
            EXPECT_THROW(d.Table(c.text), std::invalid_argument) << c.text.toStdString();
            EXPECT_TRUE(lines_of(d, "row").isEmpty());
            continue;
        }
        d.Table(c.text);
        const QStringList rows = lines_of(d, "row");
        ASSERT_EQ(rows.size(), 1) << c.text.toStdString();
        EXPECT_TRUE(rows[0].endsWith(c.row)) << rows[0].toStdString();
    }
    // Cells handed as a list keep their own "|".
    Document d;
    d.StartDoc();
    d.TableRow("2000|2000;", {"Smith | Jones", "x"});
    EXPECT_TRUE(lines_of(d, "row").front().endsWith("| <2000 \"Smith | Jones\" | <2000 \"x\""));
}

TEST(PrintTable, CellLinesAlignmentAndTheRowHeightRule)
{
    const double lh = print::line_spacing(print::Font());
    for (const char* text : {"one\rtwo", "one\ntwo", "one\r\ntwo"}) {
        Document d;
        d.StartDoc();
        d.TableRow("3000|^3000|>3000;", {text, "x", "y"});
        const QString dump = print::dump(d);
        EXPECT_TRUE(dump.contains(QStringLiteral("h=%1").arg(print::detail::num(2 * lh + 2 * print::kCellPadY)))) << dump;
        EXPECT_TRUE(dump.contains("line 1500,1460 Arial 10 colour=0 \"one\"")) << dump;
        EXPECT_TRUE(dump.contains(QStringLiteral("line 1500,%1 Arial 10 colour=0 \"two\"").arg(print::detail::num(1460 + lh)))) << dump;
    }

    // Cell by cell: widths, bold and alignment by range, colours; the
    // middle and bottom alignments sit against a taller neighbour.
    Document d;
    d.StartDoc();
    d.StartTable();
    d.setTableRows(1);
    d.setTableCols(4);
    for (int c = 1; c <= 4; ++c)
        d.setTableColWidth(c, 2000);
    d.setTableCellText(1, 1, "a\rb\rc");
    d.setTableCellText(1, 2, "top");
    d.setTableCellText(1, 3, "mid");
    d.setTableCellText(1, 4, "bot");
    d.setTableRangeAlign(1, 3, 1, 3, print::CentreMiddle);
    d.setTableRangeAlign(1, 4, 1, 4, print::RightBottom);
    d.setTableRangeBold(1, 2, 1, 2, true);
    d.setTableCellBackColor(1, 1, print::RGB(220, 220, 220));
    d.EndTable();
    const QString dump = print::dump(d);
    const double top = 1440 + print::kCellPadY;
    EXPECT_TRUE(dump.contains(QStringLiteral("h=%1 | <2000 back=14474460 \"a\\rb\\rc\" | <2000 bold \"top\" | ^-2000 \"mid\" | >_2000 \"bot\"")
                                  .arg(print::detail::num(3 * lh + 2 * print::kCellPadY)))) << dump;
    EXPECT_TRUE(dump.contains(QStringLiteral(",%1 Arial 10 bold colour=0 \"top\"").arg(print::detail::num(top)))) << dump;
    EXPECT_TRUE(dump.contains(QStringLiteral(",%1 Arial 10 colour=0 \"mid\"").arg(print::detail::num(top + lh)))) << dump;
    const double botW = print::text_width(print::Font(), "bot");
    EXPECT_TRUE(dump.contains(QStringLiteral("line %1,%2 Arial 10 colour=0 \"bot\"")
                                  .arg(print::detail::num(1440 + 8000 - print::kCellPadX - botW), print::detail::num(top + 2 * lh)))) << dump;
    EXPECT_DOUBLE_EQ(d.CurrentY(), 1440 + 3 * lh + 2 * print::kCellPadY);
    EXPECT_DOUBLE_EQ(d.CurrentX(), 1440);
}

TEST(PrintTable, RowsAtTheBottomAndWideTables)
{
    const double rowH = print::line_spacing(print::Font()) + 2 * print::kCellPadY;
    Document d;
    d.setMarginLeft(800);
    d.setMarginRight(800);
    d.StartDoc();
    const double bottom = d.PageHeight() - d.MarginBottom();
    d.setCurrentY(bottom - rowH + 1);   // one twip short of room
    d.Table("10400;too low");
    ASSERT_EQ(d.PageCount(), 2);
    EXPECT_EQ(lines_of(d, "row").front(), QStringLiteral("row 800,1440 h=%1 | <10400 \"too low\"").arg(print::detail::num(rowH)))
        << "widths kept past the right margin (10306 wide)";
    d.setCurrentY(bottom - rowH);       // exactly room
    d.Table("10400;fits");
    EXPECT_EQ(d.PageCount(), 2);
}

TEST(PrintTable, HeadOnEveryPageAndRowsTallerThanAPage)
{
    // A repeated head: every page starts with it, the list goes on below.
    Document d;
    d.SetNewPageHandler([](Document& doc) {
        doc.setFontBold(true);
        doc.AddTable("<3000|>2000;", "Name|Credits", {}, print::RGB(220, 220, 220));
        doc.setFontBold(false);
    });
    d.StartDoc();
    for (int i = 0; i < 150; ++i)
        d.Table(QStringLiteral("<3000|>2000;Student %1|%2").arg(i).arg(i % 20));
    d.EndDoc();
    ASSERT_GT(d.PageCount(), 2);
    for (const print::Page& p : d.pages()) {
        const auto* first = std::get_if<print::TableRowOp>(&p.ops.front());
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->cells[0], "Name");
        EXPECT_EQ(first->y, 1440);
        EXPECT_TRUE(first->bold[0]);
        EXPECT_EQ(first->back[0], print::RGB(220, 220, 220));
        const auto* second = std::get_if<print::TableRowOp>(&p.ops[1]);
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(second->cells[0].startsWith("Student"));
        EXPECT_FALSE(second->bold[0]);
        EXPECT_DOUBLE_EQ(second->y, first->y + first->height);
    }
    EXPECT_EQ(lines_of(d, "row").filter("\"Student ").size(), 150) << "each student once";

    // A head taller than a page, and a row taller than a page: split, and
    // the document ends.
    QString tall;
    for (int i = 0; i < 90; ++i)
        tall += QStringLiteral("line %1\r").arg(i);
    Document t;
    int calls = 0;
    t.SetNewPageHandler([&](Document& doc) {
        ++calls;
        doc.TableRow("3000;", {tall});
    });
    t.StartDoc();
    t.TableRow("3000;", {tall});
    t.Table("3000;after");
    t.EndDoc();
    const QString dump = print::dump(t);
    // Every head and the body row are complete: their last lines are there.
    EXPECT_EQ(count_in(dump, "\"line 89\""), calls + 1);
    EXPECT_EQ(count_in(dump, " continued "), t.PageCount() - 1) << "each page boundary splits the tall row";
    EXPECT_TRUE(dump.contains("\"after\""));
    EXPECT_LT(t.PageCount(), 12);
    // Each head printed starts on a page of its own making.
    EXPECT_EQ(count_in(dump, "\"line 0\""), calls + 1);
    EXPECT_GE(calls, 2);
}

// Measured as printed: a row's height and how far a paragraph moves down
// are what printing them takes.
TEST(PrintTable, RowAndParagraphHeightsAreWhatPrintingTakes)
{
    Document d;
    d.StartDoc();
    d.setFontSize(9);
    struct Case {
        QString format;
        QStringList cells;
    };
    const Case rows[] = {
        {"2000|3000;", {}},
        {"2000|3000;", {"one", "two"}},
        {"2000|3000;", {"a\rb\rc", "x"}},
        {"600|3000;", {"a cell of words wrapped in its narrow column", ""}},
    };
    for (const Case& c : rows) {
        const double before = d.CurrentY();
        const double measured = d.TableRowHeight(c.format, c.cells);
        d.TableRow(c.format, c.cells);
        EXPECT_DOUBLE_EQ(d.CurrentY() - before, measured) << c.cells.join("|");
    }
    d.setFontBold(true);
    for (const QString& s : {QStringLiteral("\rOut on 11/12/2026\r\r"), QStringLiteral("plain"),
                             QString(60, QLatin1Char('w')) + QStringLiteral(" ") + QString(60, QLatin1Char('w'))}) {
        const double before = d.CurrentY();
        const double measured = d.ParagraphHeight(s);
        d.Paragraph(s);
        EXPECT_DOUBLE_EQ(d.CurrentY() - before, measured) << s;
    }
    EXPECT_EQ(d.PageCount(), 1);
}

// A heading kept with what follows: a new page only when the two do not fit
// below, and never on a page that holds only its repeated head.
TEST(PrintDocument, KeepTogetherStartsAPageOnlyWhenTheHeightDoesNotFit)
{
    Document d;
    d.SetNewPageHandler([](Document& doc) { doc.Table("3000;Head"); });
    d.StartDoc();
    const double bottom = d.PageHeight() - d.MarginBottom();
    const double afterHead = d.CurrentY();
    EXPECT_FALSE(d.KeepTogether(bottom + 5000)) << "a page with only its head gains nothing";
    EXPECT_EQ(d.PageCount(), 1);
    d.setCurrentY(bottom - 1000);
    EXPECT_FALSE(d.KeepTogether(1000));
    EXPECT_EQ(d.PageCount(), 1);
    EXPECT_TRUE(d.KeepTogether(1001));
    EXPECT_EQ(d.PageCount(), 2);
    EXPECT_EQ(d.CurrentY(), afterHead) << "below the new page's head";
}

TEST(PrintDocument, ThrowingNewPageHandlerIsReportedOnceAndOutputGoesOn)
{
    std::vector<errors::Report> reports;
    errors::set_observer([&](const errors::Report& r) { reports.push_back(r); });
    ui::script::begin([](const QString& why) { ADD_FAILURE() << why.toStdString(); });
    ui::script::answer(ui::vbOK);
    Document d;
    bool thrown = false;
    d.SetNewPageHandler([&](Document& doc) {
        doc.Table("3000;head");
        if (!thrown) {
            thrown = true;
            throw std::runtime_error("no head today");
        }
    });
    d.StartDoc();
    d.Table("3000;body");
    d.NewPage();
    d.Table("3000;more");
    d.EndDoc();
    ui::script::end();
    errors::set_observer(nullptr);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].description, "no head today");
    EXPECT_EQ(lines_of(d, "row").size(), 4);
    EXPECT_EQ(d.PageCount(), 2);
}

TEST(PrintDocument, PicturesScaleIntoTheirRectangle)
{
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    EXPECT_EQ(Document::NaturalSize(logo), QSizeF(600, 300));
    Document d;
    d.StartDoc();
    d.DrawPicture(logo, 7700, 1820, 11200, 860);
    d.DrawPicture(QImage(), 0, 0, 10, 10);
    EXPECT_EQ(lines_of(d, "picture"), QStringList("picture 7700,860 11200,1820 40x20"));
    const QImage page = print::page_image(d.pages(), 1, 144);
    EXPECT_EQ(QColor(page.pixel(950, 134)), QColor(Qt::red));
}

// ---------------------------------------------------------------- canvas

TEST(PrintCanvas, CaptionsAreRecordedWithBoxFontFlagsAndColour)
{
    Document d;
    d.setCanvasResolution(600);
    d.StartDoc();
    d.setTextColor(16777215);
    print::Canvas c = d.Canvas();
    EXPECT_EQ(c.Resolution(), 600);
    print::CanvasFont f{"Arial", 100, 1000, false};
    const QRect measured = c.DrawText("Office", QRect(100, 200, 1000, 300), f, print::DT_CALCRECT);
    EXPECT_EQ(measured.top(), 200);
    EXPECT_EQ(measured.height(), 100);
    EXPECT_EQ(print::dump(d).count("caption"), 0) << "measuring draws nothing";
    c.DrawText("Office", QRect(100, 200, 1000, 300), f, print::DT_CENTER);
    c.DrawText("", QRect(100, 200, 1000, 300), f, 0);
    const QString dump = print::dump(d);
    EXPECT_EQ(count_in(dump, "caption "), 1) << dump;
    EXPECT_TRUE(dump.contains("caption box=100,200,1000,300 dpi=600 flags=1 Arial ")) << dump;
    EXPECT_TRUE(dump.contains(" bold colour=16777215 \"Office\"")) << dump;
}

// A measured width belongs to its font: the same words in another weight,
// size or face measure differently, however often they were measured
// before; right-aligned and centred lines are placed by that width, and
// wrapped text measures as wide as its box.
TEST(PrintCanvas, MeasuredWidthsFollowTheFont)
{
    Document d;
    d.setCanvasResolution(1440);
    d.StartDoc();
    print::Canvas c = d.Canvas();
    const QRect box(1000, 0, 6000, 400);
    const QString text = QStringLiteral("Office Use");
    const print::CanvasFont fonts[] = {{"Arial", 200, 400, false},
                                       {"Arial", 200, 1000, false},
                                       {"Arial", 100, 400, false},
                                       {"Times New Roman", 200, 400, false},
                                       {"Arial", 200, 400, false}};
    std::vector<int> widths;
    for (const print::CanvasFont& f : fonts) {
        widths.push_back(c.DrawText(text, box, f, print::DT_CALCRECT).width());
        c.DrawText(text, box, f, 0);
        c.DrawText(text, box, f, print::DT_RIGHT);
        c.DrawText(text, box, f, print::DT_CENTER);
    }
    EXPECT_GT(widths[1], widths[0]) << "bold";
    EXPECT_NEAR(widths[2], widths[0] / 2.0, widths[0] / 20.0) << "half the size";
    EXPECT_NE(widths[3], widths[0]) << "another face";
    EXPECT_EQ(widths[4], widths[0]) << "measured again";
    EXPECT_EQ(c.DrawText(text, box, fonts[0], print::DT_CALCRECT | print::DT_WORDBREAK).width(), 6000);
    d.EndDoc();

    std::vector<double> xs;
    for (const print::Op& op : d.pages().front().ops)
        if (auto* cap = std::get_if<print::CaptionOp>(&op)) {
            ASSERT_EQ(cap->lines.size(), 1u);
            xs.push_back(cap->lines.front().x);
        }
    ASSERT_EQ(xs.size(), 3 * std::size(fonts));
    for (std::size_t i = 0; i < std::size(fonts); ++i) {
        const double left = xs[3 * i], right = xs[3 * i + 1], centre = xs[3 * i + 2];
        const double w = 7000 - right;
        EXPECT_EQ(left, 1000) << i;
        EXPECT_GT(w, widths[i] - 1) << i;
        EXPECT_LE(w, widths[i]) << i;
        EXPECT_DOUBLE_EQ(centre, (1000 + 7000 - w) / 2) << i;
    }
}

TEST(PrintCanvas, RichTextFromAPositionIntoRectangles)
{
    QTextDocument src;
    QTextCursor cur(&src);
    QTextCharFormat big;
    big.setFontFamilies({"Arial"});
    big.setFontPointSize(14);
    big.setFontWeight(QFont::Bold);
    for (int i = 0; i < 30; ++i)
        cur.insertText(QStringLiteral("Paragraph %1 in bold fourteen point.\n").arg(i), big);
    const int length = src.characterCount() - 1;

    Document d;
    d.StartDoc();
    print::Canvas c = d.Canvas();
    const QRectF rect(900, 2000, 9000, 3000);
    print::RichTextResult r = c.DrawRichText(src, 0, rect);
    EXPECT_FALSE(r.done);
    EXPECT_FALSE(r.nothingFitted);
    EXPECT_GT(r.next, 0);
    EXPECT_LE(r.bottom, rect.bottom());
    EXPECT_GT(r.bottom, rect.bottom() - 14 * 20 * 1.3) << "no room left for another line";
    EXPECT_TRUE(src.toPlainText().mid(r.next).startsWith("Paragraph")) << "continues at a line's start";

    // The rest, page by page, in the same formatting; the source is untouched.
    int pos = r.next, rounds = 0;
    while (!r.done && rounds++ < 20) {
        d.NewPage();
        r = d.Canvas().DrawRichText(src, pos, rect);
        pos = r.next;
    }
    EXPECT_TRUE(r.done);
    EXPECT_EQ(r.next, length);
    EXPECT_EQ(src.characterCount() - 1, length);
    const QStringList parts = lines_of(d, "richtext");
    ASSERT_EQ(parts.size(), d.PageCount());
    EXPECT_TRUE(parts.front().contains(" from=0 "));
    // Every continuation keeps the text's own formatting.
    for (const print::Page& p : d.pages()) {
        const auto* rt = std::get_if<print::RichTextOp>(&p.ops.front());
        ASSERT_NE(rt, nullptr);
        QTextCursor at(rt->doc.get());
        at.setPosition(rt->from + 1);
        EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
        EXPECT_EQ(at.charFormat().fontPointSize(), 14);
    }

    // A rectangle too low for one line: nothing fitted, which is not done.
    const print::RichTextResult none = d.Canvas().DrawRichText(src, 0, QRectF(900, 2000, 9000, 100));
    EXPECT_TRUE(none.nothingFitted);
    EXPECT_FALSE(none.done);
    EXPECT_EQ(none.next, 0);
    EXPECT_EQ(none.bottom, 2000);
    // From the end: done at once.
    EXPECT_TRUE(d.Canvas().DrawRichText(src, length, rect).done);
}

// A layout made once serves every page: the pages' fragments share its one
// copy of the text, drawn as the document's own call draws them.
TEST(PrintCanvas, RichTextLayoutSharedByItsPages)
{
    QTextDocument src;
    QTextCursor cur(&src);
    QTextCharFormat f;
    f.setFontFamilies({"Arial"});
    f.setFontPointSize(10);
    for (int i = 0; i < 400; ++i)
        cur.insertText(i % 7 ? QStringLiteral("\n") : QStringLiteral("Line %1 with some words\n").arg(i), f);
    const QRectF rect(900, 800, 9000, 15000);

    Document once, each;
    once.StartDoc();
    each.StartDoc();
    const print::RichTextLayout layout(src, rect.width());
    EXPECT_EQ(layout.length(), src.characterCount() - 1);
    int a = 0, b = 0, pages = 0;
    for (bool done = false; !done && pages < 50; ++pages) {
        if (pages > 0) {
            once.NewPage();
            each.NewPage();
        }
        const print::RichTextResult r1 = once.Canvas().DrawRichText(layout, a, rect);
        const print::RichTextResult r2 = each.Canvas().DrawRichText(src, b, rect);
        EXPECT_EQ(r1.next, r2.next);
        EXPECT_EQ(r1.bottom, r2.bottom);
        a = r1.next;
        b = r2.next;
        done = r1.done;
    }
    ASSERT_GT(once.PageCount(), 3);
    EXPECT_EQ(print::dump(once), print::dump(each));
    std::set<const QTextDocument*> copies;
    for (const print::Page& p : once.pages())
        copies.insert(std::get<print::RichTextOp>(p.ops.front()).doc.get());
    EXPECT_EQ(copies.size(), 1u);
}

// A line taller than the rectangle: refused when whole lines are asked for,
// drawn clipped at a page top, and the text goes on after it.
TEST(PrintCanvas, RichTextTallFirstLineClippedAtPageTop)
{
    QTextDocument src;
    QTextCursor cur(&src);
    QTextCharFormat huge;
    huge.setFontFamilies({"Arial"});
    huge.setFontPointSize(72);
    cur.insertText(QStringLiteral("Tall\n"), huge);
    QTextCharFormat small;
    small.setFontFamilies({"Arial"});
    small.setFontPointSize(10);
    cur.insertText(QStringLiteral("After"), small);

    Document d;
    d.StartDoc();
    const QRectF rect(900, 800, 9000, 600);   // lower than the 72-point line
    const print::RichTextResult refused = d.Canvas().DrawRichText(src, 0, rect);
    EXPECT_TRUE(refused.nothingFitted);
    EXPECT_TRUE(lines_of(d, "richtext").isEmpty());

    const print::RichTextResult clipped =
        d.Canvas().DrawRichText(src, 0, rect, print::RichTextFit::ClipTallFirstLine);
    EXPECT_FALSE(clipped.nothingFitted);
    EXPECT_FALSE(clipped.done);
    EXPECT_EQ(clipped.bottom, rect.bottom());
    EXPECT_EQ(src.toPlainText().mid(clipped.next), "After");
    const QStringList parts = lines_of(d, "richtext");
    ASSERT_EQ(parts.size(), 1);
    EXPECT_TRUE(parts.front().contains(" height=600")) << parts.front();

    // The rest in a rectangle it fits: drawn whole, as usual.
    const print::RichTextResult rest =
        d.Canvas().DrawRichText(src, clipped.next, rect, print::RichTextFit::ClipTallFirstLine);
    EXPECT_TRUE(rest.done);
    EXPECT_LT(rest.bottom, rect.bottom());
    EXPECT_EQ(d.Canvas().MarginTop(), d.MarginTop());
}

// The dump lists a fragment's lines with their text, and each run's font.
TEST(PrintCanvas, RichTextDumpListsLinesAndFonts)
{
    QTextDocument src;
    QTextCursor cur(&src);
    QTextCharFormat plain;
    plain.setFontFamilies({"Arial"});
    plain.setFontPointSize(10);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    cur.insertText(QStringLiteral("First "), plain);
    cur.insertText(QStringLiteral("bold"), bold);
    cur.insertText(QStringLiteral("\nSecond line"), plain);

    Document d;
    d.StartDoc();
    d.Canvas().DrawRichText(src, 0, QRectF(900, 2000, 9000, 3000));
    const QStringList all = print::dump(d).split(QLatin1Char('\n'));
    const qsizetype at = all.indexOf(lines_of(d, "richtext").value(0));
    ASSERT_GE(at, 0);
    ASSERT_GT(all.size(), at + 2);
    EXPECT_EQ(all[at + 1], "  line 900,2000 \"First bold\" | \"First \" Arial 10 | \"bold\" Arial 10 bold");
    EXPECT_TRUE(all[at + 2].startsWith("  line 900,")) << all[at + 2];
    EXPECT_TRUE(all[at + 2].endsWith("\"Second line\" | \"Second line\" Arial 10")) << all[at + 2];
}

}  // namespace
