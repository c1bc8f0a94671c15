// Texts kept to the room they have: a line shortened with a mark, the parts
// of a page header or footer that never meet nor pass the margins, and
// figures that print whole on one line of a table row; each read back from
// the PDF file with poppler, as a school's reader would.
#include "platform/print/print.h"
#include "support/pdf_overlap.h"
#include "support/qt_print.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <numeric>

namespace {

using print::Document;
using print::Font;
using testing_support::PdfWord;

const QString kMark = QString(QChar(0x2026));

// The words of a document printed to a PDF file, through pdftotext.
std::vector<PdfWord> printed_words(const Document& d, const QString& name)
{
    static QTemporaryDir dir;
    const QString pdf = dir.filePath(name + QStringLiteral(".pdf"));
    QString why;
    EXPECT_TRUE(print::save_pdf(d, pdf, &why)) << why;
    const testing_support::PdfWords read = testing_support::read_pdf_words(pdf);
    EXPECT_TRUE(read.error.isEmpty()) << read.error;
    return read.words;
}

QString overlaps_text(const std::vector<PdfWord>& words)
{
    return testing_support::describe_overlaps(words).join(QStringLiteral("; "));
}

// ---------------------------------------------------------------- elide

TEST(PrintElide, ALineShortenedToItsRoomEndsWithTheMark)
{
    const Font font{QStringLiteral("Arial"), 12, true, false};
    const auto w = [&](const QString& s) { return print::text_width(font, s); };
    const QString school = QStringLiteral("Longburn Seventh-day Adventist High School");
    struct Case {
        const char* what;
        QString line;
        double room;
        QString expected;
    };
    const Case cases[] = {
        {"a line that fits stays whole", school, w(school) + 1, school},
        {"to the twip", school, w(school), school},
        {"the longest head that fits with the mark", school, w(QStringLiteral("Longburn Seventh-day Adv") + kMark) + 0.5,
         QStringLiteral("Longburn Seventh-day Adv") + kMark},
        {"no blank before the mark", school, w(QStringLiteral("Longburn") + kMark) + 0.5,
         QStringLiteral("Longburn") + kMark},
        {"macrons kept", QStringLiteral("Te Kura o Ngā Tūmanako"), w(QStringLiteral("Te Kura o Ngā Tū") + kMark) + 0.5,
         QStringLiteral("Te Kura o Ngā Tū") + kMark},
        {"room for the mark alone", school, w(kMark), kMark},
        {"no room even for the mark", school, w(kMark) - 1, QString()},
        {"an empty line", QString(), 0, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString got = print::elide(font, c.line, c.room);
        EXPECT_EQ(got, c.expected);
        EXPECT_LE(w(got), c.room + 0.01);
    }
}

// ---------------------------------------------------------------- headers

// A page header or footer whose parts would meet: the left part goes on a
// line of its own where the margin has room, or is shortened with a mark;
// the words never meet and stay within the margins, page after page.
TEST(PrintHeader, PartsNeverMeetNorPassTheMargins)
{
    const QString s42 = QStringLiteral("Longburn Seventh-day Adventist High School");
    const QString s49 = QStringLiteral("Mount Maunganui Seventh-day Adventist High School");
    const QString s63 = QStringLiteral("Te Kura Tuarua o Ngā Tūmanako Seventh-day Adventist High School");
    const QString out = QStringLiteral("Students out between 01/02/2026 and 28/02/2026");
    const QString huge = s63 + QLatin1Char(' ') + s63 + QLatin1Char(' ') + s63;
    const QString s120 =
        QStringLiteral("Te Kura Tuarua o Ngā Hau e Whā me St Mary's Seventh-day Adventist College and Community Learning Centre, Ōamaru, Waitaki");
    struct Case {
        const char* what;
        QString header, footer;
        int orientation;
        double side, top, bottom, size;
        int lines;             // of the header band: 1 or 2
        bool leftWhole;        // the left part printed whole, else shortened with the mark
    };
    const Case cases[] = {
        {"a short header stays as it was", QStringLiteral("Quillmere High||Student basic details"), {},
         print::orPortrait, 800, 1440, 1440, 12, 1, true},
        {"42 and a list's title: two lines", s42 + "||" + out, {}, print::orPortrait, 800, 1440, 1440, 12, 2, true},
        {"49 and a list's title", s49 + "||" + out, {}, print::orPortrait, 800, 1440, 1440, 12, 2, true},
        {"63 and a list's title", s63 + "||" + out, {}, print::orPortrait, 800, 1440, 1440, 12, 2, true},
        {"63 beside the date of a summary", s63 + "||Date 14/03/2026", {}, print::orPortrait, 900, 1440, 1440, 10, 1,
         true},
        {"landscape: 63 and the title fit on one line", s63 + "||" + out, {}, print::orLandscape, 800, 1440, 1440, 12, 1,
         true},
        {"landscape, a name longer than the line", s63 + " and " + s63 + "||" + out, {}, print::orLandscape, 800, 1440,
         1440, 12, 2, false},
        {"a narrow margin: one line, the name shortened", s49 + "||" + out, {}, print::orPortrait, 800, 700, 700,
         12, 1, false},
        {"a name longer than the line", huge + "||" + out, {}, print::orPortrait, 800, 1440, 1440, 12, 2, false},
        {"both sides long on one line", huge + "||" + huge, {}, print::orPortrait, 800, 600, 600, 12, 1, false},
        {"a centre part between", s63 + "|" + out + "|Date 14/03/2026", {}, print::orPortrait, 800, 600, 600, 12, 1,
         false},
        {"a long footer too", QStringLiteral("Quillmere High||Staff"), s63 + "||Year : 2026", print::orPortrait, 800,
         1440, 1440, 12, 1, true},
        // A margin of three lines' height, half of it the unprintable border.
        {"120 characters over a list's title at a narrow top margin", s120 + "||Cost centre items", {},
         print::orPortrait, 800, 720, 720, 10, 2, false},
        {"120 characters in a long footer at a narrow margin", QStringLiteral("Quillmere High||Staff"),
         s120 + "||Year : 2026", print::orPortrait, 800, 720, 720, 10, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document d;
        d.setOrientation(c.orientation);
        d.setMarginLeft(c.side);
        d.setMarginRight(c.side);
        d.setMarginTop(c.top);
        d.setMarginBottom(c.bottom);
        d.setHdrFontSize(c.size);
        d.StartDoc();
        d.setHeader(c.header);
        d.setFooter(c.footer.isEmpty() ? QStringLiteral("14 Mar, 2026||Year : 2026") : c.footer);
        d.Paragraph(QStringLiteral("Body"));
        d.NewPage();
        d.Paragraph(QStringLiteral("Body"));
        d.EndDoc();
        const std::vector<PdfWord> words = printed_words(d, QStringLiteral("header"));
        EXPECT_EQ(overlaps_text(words), QString());
        const double pageWidth = d.pages()[0].width / 20, pageHeight = d.pages()[0].height / 20;
        for (const PdfWord& word : words) {
            EXPECT_GE(word.xMin, c.side / 20 - 0.5) << word.text;
            EXPECT_LE(word.xMax, pageWidth - c.side / 20 + 0.5) << word.text;
        }
        // Clear of the border printers cannot print on, however narrow the
        // margin.
        testing_support::PdfWords read;
        read.pages = 2;
        read.pageSizes.assign(2, QSizeF(pageWidth, pageHeight));
        read.words = words;
        for (const PdfWord& word : testing_support::find_past_printable(read))
            ADD_FAILURE() << testing_support::describe_past_printable(word, read.pageSizes[0]).toStdString();
        for (int page = 1; page <= 2; ++page) {
            // The header's words, line by line, and the footer's.
            std::map<int, QStringList> headerLines;
            QStringList header, footer;
            for (const PdfWord& word : words) {
                if (word.page != page)
                    continue;
                if (word.yMax < c.top / 20) {
                    headerLines[int(std::lround(word.yMax))] << word.text;
                    header << word.text;
                } else if (word.yMin > pageHeight - c.bottom / 20) {
                    footer << word.text;
                }
            }
            EXPECT_EQ(int(headerLines.size()), c.lines) << header.join(' ');
            const QString left = c.header.section(QLatin1Char('|'), 0, 0);
            const QString printed = header.join(QLatin1Char(' '));
            if (c.leftWhole) {
                EXPECT_TRUE(printed.startsWith(left)) << printed;
            } else {
                const QString head = printed.section(kMark, 0, 0);
                EXPECT_TRUE(printed.contains(kMark)) << printed;
                EXPECT_TRUE(left.startsWith(head)) << printed;
                EXPECT_GT(head.size(), 8) << "the name is shortened, not dropped";
            }
            if (c.lines == 2 || c.header.endsWith(QStringLiteral("Date 14/03/2026")))
                EXPECT_TRUE(printed.endsWith(c.header.section(QLatin1Char('|'), 2, 2))) << printed;
            const QString footerText = c.footer.isEmpty() ? QStringLiteral("14 Mar, 2026 Year : 2026")
                                                          : c.footer.section(QLatin1Char('|'), 0, 0);
            EXPECT_TRUE(footer.join(QLatin1Char(' ')).startsWith(footerText.left(12))) << footer.join(' ');
        }
    }
}

// ---------------------------------------------------------------- figures

// A figure too wide for its column takes room from the text columns before
// it (keeping their longest words), then from the room to the row's right;
// its right edge stays where the column's was; one that cannot be given room
// says so instead of printing broken.
TEST(PrintFigures, AFigurePrintsWholeOnOneLineOrSaysItCannot)
{
    const QString big = QStringLiteral("57185184.54");
    const QString huge = QStringLiteral("123456789012345678901234567890.00");
    struct Case {
        const char* what;
        double size;
        std::vector<double> widths;
        QStringList cells;
        std::vector<int> figures;
        double maxWidth;
        bool fitted;
        bool sameRightEdge;   // the row's right edge where it was
    };
    const std::vector<Case> cases = {
        {"a figure that fits", 10, {3200, 1200}, {"Placement total", "12.50"}, {2}, 0, true, true},
        {"a costs summary total", 10, {3200, 1200}, {"Placement total", big}, {2}, 0, true, true},
        {"a negative cost item", 10, {1300, 1900, 1200}, {"01/03/2026", "Uniform and boots", "-" + big}, {3}, 0, true,
         true},
        {"a list's course row of five totals", 8, {4500, 1240, 800, 1240, 800, 1240, 800, 1240, 800, 1240, 800},
         {"Course : Carpentry", "Course cost", big, "Student costs", big, "U/S costs", big, "Outcome costs", big,
          "Combined total", "228740738.16"},
         {3, 5, 7, 9, 11}, 15238, true, true},
        {"the row grows to the right when its labels cannot give", 10, {1400, 1200}, {"Combined", huge}, {2}, 9000,
         true, false},
        {"too large for the page", 10, {1400, 1200}, {"Combined", huge + huge + huge}, {2}, 9000, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Font font{QStringLiteral("Arial"), c.size, false, false};
        const print::FittedRow fit = print::fit_figures(font, c.widths, c.cells, c.figures, c.maxWidth);
        EXPECT_EQ(fit.fitted, c.fitted);
        const double before = std::accumulate(c.widths.begin(), c.widths.end(), 0.0);
        const double after = std::accumulate(fit.widths.begin(), fit.widths.end(), 0.0);
        if (c.sameRightEdge)
            EXPECT_NEAR(after, before, 0.01);
        else
            EXPECT_GT(after, before);
        EXPECT_LE(after, std::max(before, c.maxWidth) + 0.01);
        // Each figure's column ends where it ended: the figures stay in line.
        for (int col : c.figures) {
            if (!c.sameRightEdge)
                break;
            EXPECT_NEAR(std::accumulate(fit.widths.begin(), fit.widths.begin() + col, 0.0),
                        std::accumulate(c.widths.begin(), c.widths.begin() + col, 0.0), 0.01);
        }

        // Printed through its format text, read back from the PDF.
        std::vector<print::Column> cols;
        for (std::size_t i = 0; i < fit.widths.size(); ++i) {
            const bool figure = std::find(c.figures.begin(), c.figures.end(), int(i + 1)) != c.figures.end();
            cols.push_back({fit.widths[i], figure ? print::RightTop : print::LeftTop});
        }
        Document d;
        d.setOrientation(c.maxWidth > 12000 ? print::orLandscape : print::orPortrait);
        d.setMarginLeft(800);
        d.setMarginRight(800);
        d.setFontSize(c.size);
        d.StartDoc();
        d.TableRow(print::format_text(cols), fit.cells);
        d.EndDoc();
        const std::vector<PdfWord> words = printed_words(d, QStringLiteral("figures"));
        QStringList all;
        for (const PdfWord& w : words)
            all << w.text;
        for (int col : c.figures) {
            const QString figure = c.cells[col - 1];
            if (c.fitted)
                EXPECT_TRUE(all.contains(figure)) << "whole on one line: " << all.join(' ');
            else
                EXPECT_FALSE(all.join(QLatin1Char(' ')).contains(figure.left(6)))
                    << "no part of it printed: " << all.join(' ');
        }
        if (!c.fitted)
            EXPECT_TRUE(all.join(QLatin1Char(' ')).contains(print::kFigureTooLarge)) << all.join(' ');
        // The labels that gave room still print their words whole.
        for (int i = 0; i < c.cells.size(); ++i)
            if (std::find(c.figures.begin(), c.figures.end(), i + 1) == c.figures.end())
                for (const QString& word : c.cells[i].split(QLatin1Char(' ')))
                    EXPECT_TRUE(all.contains(word)) << word << " in " << all.join(' ');
    }
}

// A name in a narrow column of a printed list: a line breaks at a blank, or
// after a hyphen between letters, before it breaks inside a word; read back
// line by line from the PDF.
TEST(PrintWrap, ALineBreaksAtABlankOrAHyphenBeforeInsideAWord)
{
    const Font font{QStringLiteral("Arial"), 10, false, false};
    const auto w = [&](const char* s) { return print::text_width(font, QString::fromUtf8(s)) + 1; };
    struct Case {
        const char* what;
        QString text;
        double room;   // twips for the text, inside the cell
        QStringList lines;
    };
    const Case cases[] = {
        {"a hyphenated family name breaks after its hyphen", "Worthington-Smythe", w("Worthington-Smyt"),
         {"Worthington-", "Smythe"}},
        {"the later of a blank and a hyphen", "Aroha Worthington-Smythe", w("Aroha Worthington-Sm"),
         {"Aroha Worthington-", "Smythe"}},
        {"a blank after the hyphen", "Te-Aroha Worthington", w("Te-Aroha Worth"), {"Te-Aroha", "Worthington"}},
        {"a minus sign is no break", "Balance -1250000", w("Balance -1250"), {"Balance", "-1250000"}},
        {"a word with neither is cut", "Worthingtonsmythe", w("Worthingtonsm"), {"Worthingtonsm", "ythe"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(print::wrap_text(font, c.text, c.room), c.lines);

        // Printed as a list prints a name in its column, read back with poppler.
        const double cell = c.room + 2 * print::kCellPadX;
        Document d;
        d.setFontName(font.name);
        d.setFontSize(font.size);
        d.StartDoc();
        d.TableRow(print::format_text({{cell, print::LeftTop}, {3000, print::LeftTop}}), {c.text, QStringLiteral("Year 12")});
        d.EndDoc();
        std::map<int, QStringList> byLine;
        for (const PdfWord& word : printed_words(d, QStringLiteral("wrap")))
            if (word.text != QStringLiteral("Year") && word.text != QStringLiteral("12"))
                byLine[int(std::lround(word.yMin))] << word.text;
        QStringList printed;
        for (const auto& [y, words] : byLine)
            printed << words.join(QLatin1Char(' '));
        EXPECT_EQ(printed, c.lines);
    }
}

// A value (an order number) too wide for its column takes room as a figure
// does, never from a figure before it; one longer than all the room there
// is prints its first characters and the mark on one line, not broken.
TEST(PrintFigures, AValuePrintsWholeOnOneLineOrCutWithTheMark)
{
    struct Case {
        const char* what;
        QStringList cells;
        double maxWidth;
        bool fitted;
    };
    const std::vector<Case> cases = {
        {"an order number beside a detail", {"9185184.54", "Bus to the farm", "MWMWMWMWMW"}, 0, true},
        {"from the room to the right", {"12.50", "Bus", "MWMWMWMWMWMWMW"}, 6000, true},
        {"longer than all the room", {"9185184.54", "Bus to the farm", QString(60, QLatin1Char('M'))}, 6000, false},
    };
    const std::vector<double> widths{1200, 2600, 1200};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Font font{QStringLiteral("Arial"), 10, false, false};
        const print::FittedRow fit = print::fit_figures(font, widths, c.cells, {1}, c.maxWidth, {3});
        EXPECT_EQ(fit.fitted, c.fitted);
        EXPECT_NEAR(fit.widths[0], widths[0], 0.01);   // the figure keeps its room
        EXPECT_LE(std::accumulate(fit.widths.begin(), fit.widths.end(), 0.0), std::max(5000.0, c.maxWidth) + 0.01);
        Document d;
        d.setMarginLeft(800);
        d.setMarginRight(800);
        d.StartDoc();
        d.TableRow(print::format_text({{fit.widths[0], print::RightTop}, {fit.widths[1], print::LeftTop},
                                       {fit.widths[2], print::LeftTop}}),
                   fit.cells);
        d.EndDoc();
        QStringList all;
        for (const PdfWord& w : printed_words(d, QStringLiteral("values")))
            all << w.text;
        EXPECT_TRUE(all.contains(c.cells[0])) << all.join(' ');
        for (const QString& word : c.cells[1].split(QLatin1Char(' ')))
            EXPECT_TRUE(all.contains(word)) << word << " in " << all.join(' ');
        if (c.fitted) {
            EXPECT_TRUE(all.contains(c.cells[2])) << all.join(' ');
        } else {
            ASSERT_EQ(all.size(), c.cells[1].split(QLatin1Char(' ')).size() + 2) << all.join(' ');   // one word for the cut value
            const QStringList cut = all.filter(print::kElisionMark);
            ASSERT_EQ(cut.size(), 1) << all.join(' ');
            EXPECT_TRUE(cut[0].endsWith(print::kElisionMark)) << all.join(' ');
            EXPECT_TRUE(c.cells[2].startsWith(cut[0].chopped(print::kElisionMark.size()))) << all.join(' ');
        }
    }
}

TEST(PrintFigures, FormatTextsRoundTrip)
{
    const QString format = QStringLiteral("<2700|^1800.5|>1200|3000;");
    EXPECT_EQ(print::format_text(print::parse_format(format)), QStringLiteral("<2700|^1800.5|>1200|<3000;"));
    const print::FittedFormat fit = print::fit_figures(Font{}, QStringLiteral("3200|>1200;"),
                                                       {QStringLiteral("Placement total"), QStringLiteral("57185184.54")},
                                                       {2});
    const std::vector<print::Column> cols = print::parse_format(fit.format);
    ASSERT_EQ(cols.size(), 2u);
    EXPECT_EQ(cols[1].align, print::RightTop);
    EXPECT_GT(cols[1].width, 1200);
    EXPECT_NEAR(cols[0].width + cols[1].width, 4400, 0.01);
}

}  // namespace
