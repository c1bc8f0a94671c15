// The form blocks of merged documents: where each draws its boxes, lines and
// texts, the state it leaves, and the office box's grey in a PDF file.
#include "documents/basPrints.h"

#include "blocks_fixture.h"

#include <QImage>
#include <QProcess>
#include <functional>

using namespace basPrints;

namespace {

// The helpers come in two kinds: shapes() turns what a document drew into strings, and the others
// build the strings expected from plain arithmetic on the coordinates. The tests compare the two
// lists whole, so the order of drawing counts as well as the places.
class FormBlocks : public blocks_testing::BlocksTest {
protected:
    // The shapes and texts drawn, without fonts: "rect x1,y1 x2,y2 pen=...
    // brush=...", "line ...", "text x,y \"s\"", "row x,y h=... | <9900 ...".
    static QStringList shapes(const print::Document& d)
    {
        // Keeps the position and the quoted text at the end of the line and drops what stands
        // between, so the expected lists don't depend on the font. The second group lets an
        // escaped quote pass without ending the text.
        static const QRegularExpression textRe(QStringLiteral(R"re(^text (\S+) .* ("(?:[^"\\]|\\.)*")$)re"));
        QStringList out;
        // Rectangles and lines are kept as dumped, with pen and brush. Every other kind of line is
        // dropped, so tests of table rows use rows() instead.
        for (const QString& l : print::dump(d).split(QLatin1Char('\n'))) {
            if (l.startsWith(QLatin1String("rect ")) || l.startsWith(QLatin1String("line ")))
                out << l;
            else if (const auto m = textRe.match(l); m.hasMatch())
                out << QStringLiteral("text %1 %2").arg(m.captured(1), m.captured(2));
        }
        return out;
    }
    // The two strokes of a tick in a box of 300 by 300 whose corner is left,top. The second stroke
    // starts where the first ends: for 2940,4960 they run from 2980,5140 to 3060,5220 and on to
    // 3200,5000.
    static QStringList tick(double left, double top)
    {
        auto n = [](double v) { return QString::number(v); };
        return {QStringLiteral("line %1,%2 %3,%4 pen=0/4/0").arg(n(left + 40), n(top + 180), n(left + 120), n(top + 260)),
                QStringLiteral("line %1,%2 %3,%4 pen=0/4/0").arg(n(left + 120), n(top + 260), n(left + 260), n(top + 40))};
    }
    // The ten boxes expected for a call at y 2000, each followed by its character. Give ten
    // characters: an empty box is expected as a space, while a shorter string would yield empty
    // text here.
    static QStringList nsn_boxes(const QString& chars)
    {
        QStringList out;
        double x = 4800;
        for (int i = 0; i < 10; ++i) {
            out << QStringLiteral("rect %1,1700 %2,2000 pen=0/4/0 brush=1/16777215").arg(x).arg(x + 300);
            out << QStringLiteral("text %1,1740 \"%2\"").arg(x + 100).arg(chars.mid(i, 1));
            // A step of 450 leaves 150 between boxes. After the third and sixth box a dash stands
            // where the next box would have been, and that box moves on by 200: the boxes start at
            // 4800, 5250, 5700, then 6350, with the dash at 6150.
            x += 450;
            if (i == 2 || i == 5) {
                out << QStringLiteral("text %1,1740 \"-\"").arg(x);
                x += 200;
            }
        }
        return out;
    }
    // The five labels with their boxes, in the order drawn. A box starts 40 above the text line,
    // so for y 5000 it covers 4960 to 5260, and the callers give tick() 4960 as its top.
    static QStringList ethnicity_line(double y)
    {
        QStringList out;
        const struct { const char* label; int x, left; } sq[] = {{"New Zealand Maori", 900, 2940}, {"European / Pakeha", 3300, 5340},
                                                               {"Pacific Peoples", 5760, 7340}, {"Asian", 7860, 8600},
                                                               {"Other", 9200, 9800}};
        for (const auto& s : sq)
            out << QStringLiteral("text %1,%2 \"%3\"").arg(s.x).arg(y).arg(QLatin1String(s.label))
                << QStringLiteral("rect %1,%2 %3,%4 pen=0/4/0 brush=1/16777215").arg(s.left).arg(y - 40).arg(s.left + 300).arg(y + 260);
        return out;
    }
    qint64 student(const QString& nsn, const QString& ethnicity)
    {
        return insert("Students", {{"Family name", QStringLiteral("Form")}, {"NSN", nsn}, {"Ethnicity", ethnicity}});
    }
};

TEST_F(FormBlocks, Coordinates)
{
    const qint64 nine = kate_;
    // SQLite would otherwise apply the table's CHECK constraints to this row with its number of
    // twelve characters. The setting holds for the connection until changed, so it is put back
    // before the next insert.
    basCV::dbYear->execute(QStringLiteral("pragma ignore_check_constraints = 1"));
    const qint64 twelve = student(QStringLiteral("ABC123456789"), QStringLiteral("Cook Island Maori"));
    basCV::dbYear->execute(QStringLiteral("pragma ignore_check_constraints = 0"));
    // These values fix how the choice is made: "Other Southeast Asian" belongs to Asian in spite
    // of its first word, "Cook Island Maori" to Pacific Peoples and not to Maori, and "maori" in
    // small letters falls to Other.
    const qint64 asian = student(QString(), QStringLiteral("Other Southeast Asian"));
    const qint64 lower = student(QString(), QStringLiteral("maori"));
    const qint64 none = student(QString(), QString());
    const qint64 maori = student(QString(), QStringLiteral("Maori"));
    // RGB(230, 230, 230) as one number: 230 * 65536 + 230 * 256 + 230 = 15132390. The 0 before it
    // is the solid style; the transparent boxes show 1.
    const QString grey = QStringLiteral("brush=0/15132390");

    struct Case {
        const char* name;
        std::function<void(print::Document&)> draw;
        QStringList shapes;
        // May be left out of a case; the loop then checks the shapes only.
        std::function<void(const print::Document&)> state = {};
    };
    const std::vector<Case> cases = {
        {"office box at 1000, grey and solid afterwards",
         [&](print::Document& d) { print_Office_Use(d, 1000); },
         {"rect 7600,800 10600,3000 pen=0/4/0 " + grey, "text 7800,940 \"OFFICE USE ONLY\"",
          "text 7800,1300 \"Programme No : _________\"", "text 7800,1700 \"Student No : _____________\"",
          "text 7800,2100 \"Start date : ______________\"", "text 7800,2500 \"Entered by : _____________\""},
         [](const print::Document& d) {
             EXPECT_EQ(d.PenWidth(), 4);
             EXPECT_EQ(d.BrushColor(), print::RGB(230, 230, 230));
             EXPECT_EQ(d.BrushStyle(), print::bsSolid);
             EXPECT_EQ(d.CurrentY(), 2500);
             // Only a lower bound, since the width of the text depends on the font.
             EXPECT_GT(d.CurrentX(), 7800 + 1000) << "after the last line's text";
         }},
        {"student number of nine characters, box 10 empty",
         [&](print::Document& d) { print_NSID(nine, d, 2000); }, nsn_boxes(QStringLiteral("123456789 ")),
         [](const print::Document& d) {
             EXPECT_EQ(d.PenWidth(), 4);
             EXPECT_EQ(d.BrushStyle(), print::bsTransparent);
             EXPECT_EQ(d.CurrentY(), 1740);
         }},
        {"student number of twelve characters: the first ten",
         [&](print::Document& d) { print_NSID(twelve, d, 2000); }, nsn_boxes(QStringLiteral("ABC1234567"))},
        {"a missing student: ten empty boxes and the dashes",
         [&](print::Document& d) { print_NSID(kate_ + 1000, d, 2000); }, nsn_boxes(QString(10, QLatin1Char(' ')))},
        {"left tick box, drawn while the fill is solid",
         [&](print::Document& d) {
             // The box must come out transparent (brush=1) though the fill is solid, and the solid
             // style must be back afterwards. The next case starts from transparent, so the two
             // together show that the style found is restored, not a fixed one set.
             d.setBrushStyle(print::bsSolid);
             d.setBrushColor(print::RGB(230, 230, 230));
             print_tickbox(d, 1, 3000);
         },
         {"rect 900,2960 1200,3260 pen=0/0/0 brush=1/15132390"},
         [](const print::Document& d) { EXPECT_EQ(d.BrushStyle(), print::bsSolid); }},
        {"right tick boxes for 2, 0 and 3, the fill left transparent",
         [&](print::Document& d) {
             d.setBrushStyle(print::bsTransparent);
             // Only 1 means the left side; each other value tried lands on the right. There the
             // box ends at 11006, which with the right margin of 900 makes 11906, the width of an
             // A4 page in twips.
             for (int where : {2, 0, 3})
                 print_tickbox(d, where, 3000);
         },
         QStringList(3, QStringLiteral("rect 10706,2960 11006,3260 pen=0/0/0 brush=1/16777215")),
         [](const print::Document& d) { EXPECT_EQ(d.BrushStyle(), print::bsTransparent); }},
        {"headings 408 and 0 draw nothing and leave bold off",
         [&](print::Document& d) {
             // Bold is switched on before each call, so that finding it off at the end is the work
             // of print_headings and not the state the document began with.
             d.setFontBold(true);
             print_headings(d, 408);
             d.setFontBold(true);
             print_headings(d, 0);
         },
         {}, [](const print::Document& d) { EXPECT_FALSE(d.FontBold()); }},
        {"Maori at 5000", [&](print::Document& d) { d.setCurrentY(5000); print_ethnicities(maori, d, 5000); },
         ethnicity_line(5000) + tick(2940, 4960),
         [](const print::Document& d) {
             EXPECT_EQ(d.PenWidth(), 4);
             EXPECT_EQ(d.BrushStyle(), print::bsTransparent);
             EXPECT_EQ(d.CurrentY(), 5000);
             // The position stays behind the last label, before its box at 9800: drawing the boxes
             // and the tick doesn't move it.
             EXPECT_GT(d.CurrentX(), 9200) << "just after \"Other\"";
             EXPECT_LT(d.CurrentX(), 9800);
         }},
        {"NZ European/Pakeha", [&](print::Document& d) { d.setCurrentY(5000); print_ethnicities(kate_, d, 5000); },
         ethnicity_line(5000) + tick(5340, 4960)},
        {"Cook Island Maori", [&](print::Document& d) { d.setCurrentY(5000); print_ethnicities(twelve, d, 5000); },
         ethnicity_line(5000) + tick(7340, 4960)},
        {"Other Southeast Asian", [&](print::Document& d) { d.setCurrentY(5000); print_ethnicities(asian, d, 5000); },
         ethnicity_line(5000) + tick(8600, 4960)},
        {"maori in small letters", [&](print::Document& d) { d.setCurrentY(5000); print_ethnicities(lower, d, 5000); },
         ethnicity_line(5000) + tick(9800, 4960)},
        {"no ethnicity", [&](print::Document& d) { d.setCurrentY(5000); print_ethnicities(none, d, 5000); },
         ethnicity_line(5000) + tick(9800, 4960)},
        {"a missing student", [&](print::Document& d) { d.setCurrentY(5000); print_ethnicities(kate_ + 1000, d, 5000); },
         ethnicity_line(5000) + tick(9800, 4960)},
    };
    for (const Case& c : cases) {
        // A new document for each case, so no pen, brush or font carries over. The margins of 900
        // enter into the expected places of the tick boxes.
        print::Document d;
        d.setMarginLeft(900);
        d.setMarginRight(900);
        d.StartDoc();
        c.draw(d);
        EXPECT_EQ(shapes(d), c.shapes) << c.name;
        // Calling an empty std::function would throw, hence the test.
        if (c.state)
            c.state(d);
    }
}

// The indicative learning plan: a row for each standard of the placement but
// those with result "X" (a small "x" is kept), three squares inside each row
// in the pen and fill the document has; the font left at 8 points.
TEST_F(FormBlocks, LearningPlanRows)
{
    const qint64 shop = insert("Placements", {{"Student ID", kate_}, {"Title", QStringLiteral("Shop")}});
    // Unit 504 has a null result and a null title and must still get its row; in SQL a bare
    // comparison of the result with 'X' would lose it, as comparing with null is never true. The
    // other titles hold a plain |, which is not the ¦ between cells.
    for (const auto& [code, result] : std::vector<std::pair<const char*, db::Value>>{
             {"501", QStringLiteral("A")}, {"502", QStringLiteral("X")}, {"503", QStringLiteral("N")},
             {"504", db::Value()}, {"505", QStringLiteral("x")}})
        insert("Placement units", {{"Student ID", kate_}, {"Placement ID", shop}, {"Unit", QString::fromLatin1(code)},
                                   {"Title", QString::fromLatin1(code) == QLatin1String("504") ? db::Value() : db::Value(QStringLiteral("Title | one"))},
                                   {"Level", QStringLiteral("2")}, {"Credits", QStringLiteral("3")}, {"Result", result}});
    struct Case {
        qint64 placement;
        QStringList units;
    };
    // Placement 0 and one that doesn't exist still print the three heading rows, with no unit rows
    // and no squares below them.
    for (const Case& c : {Case{shop, {"501", "503", "504", "505"}}, Case{0, {}}, Case{cafe_ + 1000, {}}}) {
        print::Document d;
        d.setMarginLeft(900);
        d.setMarginRight(900);
        d.StartDoc();
        d.setBrushColor(print::RGB(230, 230, 230));   // as an office box leaves it
        d.setPenWidth(4);
        print_learning_plan(kate_, d, 99999, c.placement);
        const QStringList got = rows(d);
        // The rows below are taken by index after these three, so the test stops here if they are
        // missing.
        ASSERT_GE(got.size(), 3);
        EXPECT_EQ(got.mid(0, 3), (QStringList{"9900;LEARNING PLAN (indicative) bold 10", "7900|2000;¦Location of assessment (tick) 8",
                                              "1000|5400|750|750|2000;No.¦Title¦Level¦Credits\r¦Work  School  Shared 8"}));
        QStringList units;
        for (const QString& r : got.mid(3)) {
            // Cuts off the column widths before the first semicolon, then takes the first cell,
            // which is the unit's number.
            units << r.section(QLatin1Char(';'), 1).section(QStringLiteral("¦"), 0, 0);
            EXPECT_TRUE(r.endsWith(QStringLiteral("¦\r 8"))) << r.toStdString();
        }
        EXPECT_EQ(units, c.units);

        // Squares: three after each row, 300 above the row's foot, inside
        // the last column.
        std::vector<const print::TableRowOp*> tableRows;
        std::vector<const print::RectOp*> squares;
        // Both lists keep the order of drawing, which is what lets a square be matched to its row
        // by index. The pointers point into the document, so nothing may be drawn on it while they
        // are in use.
        for (const print::Op& op : d.pages().front().ops) {
            if (auto* r = std::get_if<print::TableRowOp>(&op))
                tableRows.push_back(r);
            if (auto* s = std::get_if<print::RectOp>(&op))
                squares.push_back(s);
        }
        // Must stop the test on a mismatch, since the loop finds its row from the square's index
        // and could run past the end of tableRows.
        ASSERT_EQ(squares.size(), 3 * c.units.size());
        for (std::size_t i = 0; i < squares.size(); ++i) {
            // The 3 skips the heading rows. Square 4, for example, belongs to tableRows[4], the
            // second unit, and is the middle one of its row, at 8940 + 600 = 9540.
            const print::TableRowOp& row = *tableRows[3 + i / 3];
            const print::RectOp& s = *squares[i];
            EXPECT_EQ(s.x1, 8940 + 600 * double(i % 3));
            EXPECT_EQ(s.x2 - s.x1, 240);
            EXPECT_EQ(s.y1, row.y + row.height - 300);
            EXPECT_EQ(s.y2 - s.y1, 240);
            // Holds only if the row is higher than 300; a lower row would let its squares reach
            // into the one above.
            EXPECT_GT(s.y1, row.y);
            // The first four columns take 1000 + 5400 + 750 + 750 = 7900, so with the margin of
            // 900 the last column runs from 8800 to 10800.
            EXPECT_GE(s.x1, 900 + 7900);
            EXPECT_LE(s.x2, 900 + 9900);
            EXPECT_EQ(s.brush, (print::Brush{print::RGB(230, 230, 230), print::bsSolid}));
            EXPECT_EQ(s.pen.width, 4);
        }
        EXPECT_FALSE(d.FontBold());
        EXPECT_EQ(d.FontSize(), 8);
        // Without units this is the foot of the last heading row. The line spacing is that of the
        // font left behind, so the size of 8 checked above enters into the sum.
        const double foot = tableRows.back()->y + tableRows.back()->height;
        EXPECT_NEAR(d.CurrentY(), foot + 4 * print::line_spacing(d.CurrentFont()), 0.5) << "four line ends after the table";
    }
}

// The additional-information prompts and the headings: rows in the
// document's flow, the same whatever student and placement.
TEST_F(FormBlocks, PromptsAndHeadings)
{
    print::Document d;
    d.StartDoc();
    // The headings take the size the document has and add bold, whereas the prompts of
    // print_extras bring their own size of 10.
    d.setFontSize(12);
    print_headings(d, 407);
    print_headings(d, 409);
    print_headings(d, 410);
    print_extras(kate_ + 1000, d, 123, cafe_ + 1000);
    EXPECT_EQ(rows(d), (QStringList{"6000;PERSONAL DETAILS bold 12", "9000;STUDENT DECLARATION bold 12", "9000;PLACEMENT bold 12",
                                    "9900;ADDITIONAL INFORMATION bold 12",
                                    "9900;Who will assess Unit/Achievement standards in the workplace? 10", "9900;\r\r",
                                    "9900;Any workplace assessment arrangements still being negotiated 10", "9900;\r\r",
                                    "9900;Other Unit/Achievement standards likely to be covered at a later date. 10",
                                    "9900;\r\r\r\r"}));
    EXPECT_FALSE(d.FontBold());
    EXPECT_EQ(d.FontSize(), 10);
    // The last thing drawn must be a table row, and the position must stand at its foot, so that
    // whatever is printed next follows on directly.
    const auto* last = std::get_if<print::TableRowOp>(&d.pages().back().ops.back());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(d.CurrentY(), last->y + last->height);
}

// The office box in a PDF file: light grey inside, white beside it.
TEST_F(FormBlocks, OfficeBoxGreyInThePdf)
{
    print::Document d;
    d.StartDoc();
    print_Office_Use(d, 1000);
    d.EndDoc();
    const QString pdf = path(QStringLiteral("office.pdf"));
    ASSERT_TRUE(print::save_pdf(d, pdf));
    // At 72 dots per inch a pixel is one point, or 20 twips. With -singlefile the picture is named
    // office.png, without a page number. The test needs pdftoppm on the path: if it can't be
    // started, execute() returns a negative code and the check fails.
    ASSERT_EQ(QProcess::execute(QStringLiteral("pdftoppm"),
                                {"-r", "72", "-png", "-singlefile", pdf, path(QStringLiteral("office"))}),
              0);
    const QImage img(path(QStringLiteral("office.png")));
    ASSERT_FALSE(img.isNull());
    // Takes document coordinates: 10400,2800 becomes pixel 520,140. The box covers pixels 380 to
    // 530 across and 40 to 150 down, and each point tested lies at least 5 pixels from its edges,
    // clear of the border line.
    auto px = [&](double x, double y) { return QColor(img.pixel(int(x / 20), int(y / 20))); };
    EXPECT_EQ(px(10400, 2800), QColor(230, 230, 230)) << "inside, below the text";
    EXPECT_EQ(px(7700, 2900), QColor(230, 230, 230));
    EXPECT_EQ(px(7400, 2000), QColor(255, 255, 255)) << "left of the box";
    EXPECT_EQ(px(9000, 3200), QColor(255, 255, 255)) << "below the box";
}

}  // namespace
