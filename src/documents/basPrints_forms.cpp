// The form blocks of merged documents: section headings, the national student
// number boxes, the office-use box, tick boxes, additional-information
// prompts, ethnicity squares and the indicative learning plan. Positions are
// twips from the page's top-left corner; texts placed at a position are one
// run each (no wrapping, no page break).
#include "documents/basPrints.h"

#include "platform/errors/errors.h"
#include "store/basCV.h"

#include <cmath>

namespace basPrints {

namespace {

constexpr std::uint32_t kOfficeGrey = print::RGB(230, 230, 230);

// The column name is spliced into the SQL and only the ID is bound, so pass a fixed column name
// here, as the two callers do, not text from data.
QString student_text(const QString& column, qint64 lStudent)
{
    return year()
        .scalar(QStringLiteral("select [%1] from [Students] where [ID] = ?").arg(column), {lStudent})
        .text();
}

// Leaves the current position on the line it wrote. print_NSID counts on that height for its
// dashes.
void text_at(print::Document& vsp, double x, double y, const QString& s)
{
    vsp.setCurrentX(x);
    vsp.setCurrentY(y);
    vsp.TextRun(s);
}

}  // namespace

void print_headings(print::Document& vsp, int id)
{
    errors::guard(kModule, "print_headings", [&] {
        vsp.setFontBold(true);
        switch (id) {
        case 407:
            vsp.TableRow(QStringLiteral("6000;"), {QStringLiteral("PERSONAL DETAILS")});
            break;
        case 409:
            vsp.TableRow(QStringLiteral("9000;"), {QStringLiteral("STUDENT DECLARATION")});
            break;
        case 410:
            vsp.TableRow(QStringLiteral("9000;"), {QStringLiteral("PLACEMENT")});
            break;
        // An unknown id draws nothing but still reaches the line that turns bold off.
        default:
            break;
        }
        vsp.setFontBold(false);
    });
}

void print_NSID(qint64 lStudent, print::Document& vsp, qint32 yHere)
{
    errors::guard(kModule, "print_NSID", [&] {
        // Ten spaces are added before the cut to ten, so there is one character for each box:
        // "12345" becomes five digits and five blanks, and a longer number loses its tail.
        const QString nsn = (student_text(QStringLiteral("NSN"), lStudent) + QString(10, QLatin1Char(' '))).left(10);
        // The boxes are 300 twips high and end at yHere, so they stand above the given position.
        const double top = double(yHere) - 300;
        double x = 4800;
        vsp.setPenWidth(4);
        vsp.setBrushStyle(print::bsTransparent);
        for (int i = 0; i < 10; ++i) {
            vsp.DrawRectangle(x, top, x + 300, top + 300);
            text_at(vsp, x + 100, top + 40, nsn.mid(i, 1));
            x += 450;
            // Splits the ten boxes 3-3-4. The first three start at 4800, 5250 and 5700; the dash
            // goes to 6150, and the extra 200 puts the fourth box at 6350. Only X is set for the
            // dash, because text_at has already set the height.
            if (i == 2 || i == 5) {
                vsp.setCurrentX(x);
                vsp.TextRun(QStringLiteral("-"));
                x += 200;
            }
        }
    });
}

void print_Office_Use(print::Document& vsp, qint32 yHere)
{
    errors::guard(kModule, "print_Office_Use", [&] {
        // With yHere 1000 the box runs from 800 to 3000 down the page and from 7600 to 10600
        // across. The line offsets below count from that top edge, not from yHere.
        const QRectF box = kOfficeUseBox.translated(0, yHere);
        const double left = box.left();
        const double top = box.top();
        vsp.setPenWidth(4);
        vsp.setBrushColor(kOfficeGrey);
        // The solid grey stays set afterwards, so a later block that sets no fill of its own, such
        // as print_learning_plan, draws its squares with it.
        vsp.setBrushStyle(print::bsSolid);
        vsp.DrawRectangle(left, top, box.right(), box.bottom());
        const struct {
            int offset;
            const char* text;
        } lines[] = {{140, "OFFICE USE ONLY"},
                     {500, "Programme No : _________"},
                     {900, "Student No : _____________"},
                     {1300, "Start date : ______________"},
                     {1700, "Entered by : _____________"}};
        for (const auto& l : lines)
            text_at(vsp, left + 200, top + l.offset, QString::fromLatin1(l.text));
    });
}

void print_tickbox(print::Document& vsp, int iWhere, qint32 yHere)
{
    errors::guard(kModule, "print_tickbox", [&] {
        // Kept so that the caller's fill can be put back after the hollow box. The pen is neither
        // set nor saved, so the outline takes the width already in force.
        const int style = vsp.BrushStyle();
        vsp.setBrushStyle(print::bsTransparent);
        // The 300 taken off is the box's own width, which puts its right edge on the margin: a
        // page 12000 wide with a right margin of 1000 gives a box from 10700 to 11000.
        const double left = iWhere == 1 ? std::nearbyint(vsp.MarginLeft())
                                        : std::nearbyint(vsp.PageWidth() - vsp.MarginRight() - 300);
        vsp.DrawRectangle(left, double(yHere) - 40, left + 300, double(yHere) + 260);
        vsp.setBrushStyle(style);
    });
}

// Neither the student, the placement nor yHere is used: the block is the same for everyone and
// starts at the current position.
void print_extras(qint64 /*lStudent*/, print::Document& vsp, qint32 /*yHere*/, qint64 /*lPlacementId*/)
{
    errors::guard(kModule, "print_extras", [&] {
        const QString format = QStringLiteral("9900;");
        vsp.setFontBold(true);
        vsp.TableRow(format, {QStringLiteral("ADDITIONAL INFORMATION")});
        vsp.setFontBold(false);
        vsp.setFontSize(10);
        vsp.Text(QStringLiteral("\r"));
        const struct {
            const char* prompt;
            const char* space;
        } prompts[] = {{"Who will assess Unit/Achievement standards in the workplace?", "\r\r"},
                       {"Any workplace assessment arrangements still being negotiated", "\r\r"},
                       {"Other Unit/Achievement standards likely to be covered at a later date.", "\r\r\r\r"}};
        for (const auto& p : prompts) {
            vsp.TableRow(format, {QString::fromLatin1(p.prompt)});
            // This cell holds nothing but line ends, leaving blank room under the prompt. The
            // number of line ends sets how much, and the last prompt gets four instead of two.
            vsp.TableRow(format, {QString::fromLatin1(p.space)});
        }
    });
}

void print_ethnicities(qint64 lStudent, print::Document& vsp, qint32 yHere)
{
    errors::guard(kModule, "print_ethnicities", [&] {
        // Squares are matched on the group name returned here, not on the stored text or the
        // printed label. A name equal to none of the five leaves every square empty.
        const QString group = basCV::ethnic_group(student_text(QStringLiteral("Ethnicity"), lStudent));
        const struct {
            const char* label;
            double labelX;
            double left;
            const char* group;
        } squares[] = {{"New Zealand Maori", 900, 2940, "Maori"},
                       {"European / Pakeha", 3300, 5340, "European"},
                       {"Pacific Peoples", 5760, 7340, "Polynesian"},
                       {"Asian", 7860, 8600, "Asian"},
                       {"Other", 9200, 9800, "Other"}};
        const double top = double(yHere) - 40;
        vsp.setPenWidth(4);
        vsp.setBrushStyle(print::bsTransparent);
        for (const auto& s : squares) {
            // Only X is set, so the labels go on the caller's current line while the squares are
            // placed from yHere. The caller must have CurrentY in step with yHere for the two to
            // line up.
            vsp.setCurrentX(s.labelX);
            vsp.TextRun(QString::fromLatin1(s.label));
            vsp.DrawRectangle(s.left, top, s.left + 300, top + 300);
        }
        for (const auto& s : squares) {
            if (group != QLatin1String(s.group))
                continue;
            // The tick is a short stroke down and a long one up, joined at their shared point. For
            // the first square with yHere 1000 (top 960) it goes from 2980,1140 to 3060,1220 and
            // up to 3200,1000, inside the square.
            vsp.DrawLine(s.left + 40, top + 180, s.left + 120, top + 260);
            vsp.DrawLine(s.left + 120, top + 260, s.left + 260, top + 40);
        }
    });
}

void print_learning_plan(qint64 lStudent, print::Document& vsp, qint32 /*yHere*/, qint64 lPlacementId)
{
    errors::guard(kModule, "print_learning_plan", [&] {
        // The widths add up to 9900, as the title row's does, and the first four make the 7900 of
        // the row above the headings. Change them together or the columns no longer line up.
        const QString format = QStringLiteral("1000|5400|750|750|2000;");
        vsp.setFontBold(true);
        vsp.TableRow(QStringLiteral("9900;"), {QStringLiteral("LEARNING PLAN (indicative)")});
        vsp.setFontBold(false);
        vsp.setFontSize(10);
        vsp.Text(QStringLiteral("\rIdentify the key Unit/Achievement Standards to be delivered including number, "
                                "title, level, credit value and the\r"));
        vsp.Text(QStringLiteral("location of the assessment.\r\r"));
        vsp.setFontSize(8);
        vsp.TableRow(QStringLiteral("7900|2000;"), {QString(), QStringLiteral("Location of assessment (tick)")});
        vsp.TableRow(format, {QStringLiteral("No."), QStringLiteral("Title"), QStringLiteral("Level"),
                              QStringLiteral("Credits\r"), QStringLiteral("Work  School  Shared")});
        auto rs = year().openRecordset(QStringLiteral("select [Unit], [Title], [Level], [Credits], [Result] "
                                                      "from [Placement units] "
                                                      "where [Student ID] = ? and [Placement ID] = ? order by [Id]"),
                                       {lStudent, lPlacementId});
        for (; !rs->eof(); rs->moveNext()) {
            // A standard with result "X" gets no row and no squares; one with an empty result is
            // still listed.
            if (rs->field(4).text() == QLatin1String("X"))
                continue;
            vsp.TableRow(format, {rs->field(0).text(), rs->field(1).text(), rs->field(2).text(), rs->field(3).text(),
                                  QStringLiteral("\r")});
            // Three squares for where it is assessed, in the pen and fill
            // the document has.
            const double y = vsp.CurrentY() - 300;
            // These are fixed page positions, while the last column starts 7900 twips into the
            // table, so a change to the widths or the left margin means moving them too. The
            // height is taken from CurrentY after the row is drawn, so the squares follow a row
            // that has gone on to the next page.
            for (double x : {8940.0, 9540.0, 10140.0})
                vsp.DrawRectangle(x, y, x + 240, y + 240);
        }
        vsp.Text(QStringLiteral("\r\r\r\r"));
    });
}

}  // namespace basPrints
