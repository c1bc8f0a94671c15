// The TEC forms as a batch prints them: 300 unit-results forms and 300
// enrolment forms (two pages each, eight standards) for a student of a year
// database, composed on the print layer and written as one PDF file; against
// the same shapes and texts drawn straight onto a QPdfWriter with a bare
// QPainter, in the same run. Prints each round's ratio and the median ratio
// (forms / bare) of the rounds; the target is at most 2.
//
//   tec_forms_bench [rounds]
#include "bench_rounds.h"
#include "bench_year.h"
#include "documents/basPrints_tec.h"
#include "platform/print/print.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "store/structure_tests.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <variant>
#include <vector>

namespace {

// The number of each kind: 300 unit-results pages and 300 enrolment forms of two pages make 900
// pages. The title given to bench::report repeats the number as text.
constexpr int kForms = 300;

// The timed side: composes all the forms in one document, saves it to path and returns its page
// count. A failed save is reported on stderr, and the count is returned all the same.
int with_forms(const QString& path, qint32 student, qint32 placement)
{
    print::Document d;
    d.setMarginLeft(400);
    d.setMarginTop(400);
    d.setMarginRight(400);
    d.setMarginBottom(400);
    d.StartDoc();
    // The two pictures are fetched once per document and handed to all 600 forms, so a round pays
    // for them once.
    const QImage tec = basPrints::tec_logo(), cv = basPrints::programme_logo();
    {
        // One job spans both loops, and the braces end it before the document is finished and
        // saved, as neither step needs the database here.
        basCV::DbJob job(QStringLiteral("TEC forms"));
        for (int i = 0; i < kForms; ++i) {
            // The first form uses the page the document starts with. The enrolment loop below has
            // no such test, since a unit-results form always comes before it.
            if (i > 0)
                d.NewPage();
            basPrints::print_Unit_Results(student, d, 0, 0, tec, cv, 6, QString());
        }
        for (int i = 0; i < kForms; ++i) {
            d.NewPage();
            basPrints::print_Corvale_Enrolment(student, d, 0, placement, tec, cv, QStringLiteral("Builders' Yard"));
        }
    }
    d.EndDoc();
    QString error;
    if (!print::save_pdf(d, path, &error))
        std::fprintf(stderr, "%s\n", qPrintable(error));
    return d.PageCount();
}

// What the bare painter draws: the shapes and texts of the forms' pages.
struct Shape {
    // The kind decides which of the fields below count; the others keep their defaults. shapes_of
    // fills the struct by position, so adding or moving a field means changing its initialisers as
    // well.
    enum Kind { Rect, Line, Text, Picture } kind;
    QRectF rect;          // rect, picture; line from top-left to bottom-right
    QPen pen;
    QBrush brush;
    QString family;   // the font, made when the text is drawn
    int pixels = 0;
    bool bold = false, italic = false;
    QColor colour;
    // The top left corner of the text, not its baseline. The painting code adds the font's ascent.
    QPointF at;
    QString text;
    // In tenths of a degree, counted anticlockwise.
    int angle = 0;
    // A null rectangle means that the text isn't clipped.
    QRectF clip;
    QImage image;
};

// Turns the composed pages into plain Qt values, so that the bare painter needs nothing from the
// print layer while it is timed. The shapes keep the order of the operations, because later ones
// paint over earlier ones.
std::vector<std::vector<Shape>> shapes_of(const print::Pages& pages)
{
    std::vector<std::vector<Shape>> out;
    const auto pen = [](const print::Pen& p) {
        // A width below 1 is raised to 1, since Qt treats a pen of width 0 as a hairline that
        // ignores scaling. Dotted pens keep their pattern and every other style is drawn solid.
        QPen q(print::qcolour(p.colour), std::max(p.width, 1.0));
        if (p.style == print::psDot)
            q.setStyle(Qt::DotLine);
        return q;
    };
    const auto text = [](const print::TextOp& t, const QRectF& clip) {
        Shape s{Shape::Text, {}, {}, {}, {}, 0, false, false, print::qcolour(t.colour), {t.x, t.y}, t.text, t.angle, clip, {}};
        s.family = print::font_family(t.font.name);
        // Points become units of a 1440 dpi page, 20 to the point, so 10 points give 200 and 8.25
        // give 165. The floor of 1 is there because QFont accepts only pixel sizes above zero.
        s.pixels = std::max(1, int(std::lround(t.font.size * 20)));
        s.bold = t.font.bold;
        s.italic = t.font.italic;
        return s;
    };
    for (const print::Page& page : pages) {
        std::vector<Shape> list;
        for (const print::Op& op : page.ops) {
            if (auto* r = std::get_if<print::RectOp>(&op)) {
                // A brush that isn't solid becomes a default QBrush, which fills nothing and
                // leaves only the outline.
                list.push_back({Shape::Rect, QRectF(QPointF(r->x1, r->y1), QPointF(r->x2, r->y2)), pen(r->pen),
                                r->brush.style == print::bsSolid ? QBrush(print::qcolour(r->brush.colour)) : QBrush(),
                                {}, 0, false, false, {}, {}, {}, 0, {}, {}});
            } else if (auto* l = std::get_if<print::LineOp>(&op)) {
                list.push_back({Shape::Line, QRectF(QPointF(l->x1, l->y1), QPointF(l->x2, l->y2)), pen(l->pen), {}, {},
                                0, false, false, {}, {}, {}, 0, {}, {}});
            } else if (auto* c = std::get_if<print::CaptionOp>(&op)) {
                // A caption is spread into one text shape per line, each with the clip of the
                // whole caption, so a line that runs over is cut at the same edge.
                for (const print::TextOp& t : c->lines)
                    list.push_back(text(t, c->clip));
            } else if (auto* t = std::get_if<print::TextOp>(&op)) {
                list.push_back(text(*t, {}));
            } else if (auto* p = std::get_if<print::PictureOp>(&op)) {
                list.push_back({Shape::Picture, p->rect, {}, {}, {}, 0, false, false, {}, {}, {}, 0, {}, p->image});
            }
        }
        // A page without any shapes still adds an empty list, so the indexes here match those of
        // the document's pages.
        out.push_back(std::move(list));
    }
    return out;
}

// The baseline: paints the prepared shapes page by page into a new PDF file and returns the number
// of pages.
int bare(const QString& path, const std::vector<std::vector<Shape>>& pages)
{
    QPdfWriter w(path);
    w.setResolution(1440);
    // A4 without margins at 1440 dpi, so a shape's coordinates count from the corner of the paper.
    w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter p(&w);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0)
            w.newPage();
        for (const Shape& s : pages[i]) {
            switch (s.kind) {
            case Shape::Rect:
                p.setPen(s.pen);
                p.setBrush(s.brush);
                p.drawRect(s.rect);
                break;
            case Shape::Line:
                p.setPen(s.pen);
                // The rectangle only carries the line's two end points. A line running up or to
                // the left gives it a negative size, but these two corners still return the
                // original points.
                p.drawLine(s.rect.topLeft(), s.rect.bottomRight());
                break;
            case Shape::Picture:
                p.drawImage(s.rect, s.image);
                break;
            case Shape::Text: {
                // Clip, shift and rotation are all changed for one text, so the painter's state is
                // saved here and restored below. Otherwise they would add up from text to text.
                p.save();
                // The clip is set before the painter is moved and turned, as its rectangle is in
                // page coordinates.
                if (!s.clip.isNull())
                    p.setClipRect(s.clip);
                // The font is built anew for each text, and its cost is therefore part of the
                // baseline's time.
                QFont font(s.family);
                font.setPixelSize(s.pixels);
                font.setBold(s.bold);
                font.setItalic(s.italic);
                font.setKerning(false);
                font.setHintingPreference(QFont::PreferNoHinting);
                p.setFont(font);
                p.setPen(s.colour);
                // Moving comes before turning, so the text turns about its own corner and not
                // about the corner of the page.
                p.translate(s.at);
                // QPainter turns clockwise for positive degrees, hence the minus sign. An angle of
                // 900 becomes -90, and the text reads upwards.
                p.rotate(-s.angle / 10.0);
                p.drawText(QPointF(0, QFontMetricsF(font).ascent()), s.text);
                p.restore();
                break;
            }
            }
        }
    }
    // Completes the file within the timed part, before the painter and the writer go out of scope.
    p.end();
    return int(pages.size());
}

}  // namespace

int main(int argc, char** argv)
{
    // Applies only when no platform has been chosen, and has to come before QApplication, which
    // reads it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = std::max(7, argc > 1 ? std::atoi(argv[1]) : 7);   // at least seven

    QTemporaryDir dir;
    basCV::sPrefyear = QStringLiteral("2016");
    basCV::sSchoolname = QStringLiteral("Tarnwick High School");
    const QString year = bench::fresh_year(dir, QStringLiteral("cv2016.mdb"));
    if (year.isEmpty())
        return 1;
    basCV::save_global_detail(QStringLiteral("Empadd"), QStringLiteral("1"));
    // Declared outside the seeding block because every form in the rounds is printed for this one
    // student and placement.
    qint32 student = 0, placement = 0;
    {
        basCV::DbJob job(QStringLiteral("Seed"));
        job->execute(QStringLiteral("Insert into [Students] ([Family name], [First names], [NSN], [Gender]) values "
                                    "('Ngata', 'Aroha Mere', '1234567', 'Female')"));
        student = qint32(job->lastInsertKey());
        job->execute(QStringLiteral("Insert into [Placements] ([Student ID], [Title]) values (?, 'Builders'' Yard')"),
                     {student});
        placement = qint32(job->lastInsertKey());
        // Eight of the 30 units carry the placement's key, and the other 22 belong to the same
        // student under the placement number -999. All of them have different unit numbers, 20000
        // to 20029.
        for (int i = 0; i < 30; ++i)
            job->execute(QStringLiteral("Insert into [Placement units] ([Student ID], [Placement ID], [Unit], [Title], "
                                        "[Level], [Credits], [Result]) values (?, ?, ?, ?, '2', '4', 'A')"),
                         {student, i < 8 ? placement : -999, QString::number(20000 + i),
                          QStringLiteral("Demonstrate knowledge of workplace practice %1").arg(i)});
    }

    // The shapes the bare painter draws, taken once from the forms' pages.
    print::Document sample;
    // Composed once, before the rounds, so that neither the forms' layout nor the conversion to
    // shapes counts towards the baseline.
    sample.StartDoc();
    {
        basCV::DbJob job(QStringLiteral("Sample"));
        basPrints::print_Unit_Results(student, sample, 0, 0, basPrints::tec_logo(), basPrints::programme_logo(), 6, {});
        sample.NewPage();
        basPrints::print_Corvale_Enrolment(student, sample, 0, placement, basPrints::tec_logo(),
                                           basPrints::programme_logo(), QStringLiteral("Builders' Yard"));
    }
    sample.EndDoc();
    const auto one = shapes_of(sample.pages());
    std::vector<std::vector<Shape>> pages;
    // The pages follow the order of with_forms, first all the unit-results pages and then the
    // enrolment pairs. This needs the sample to have at least three pages: one[0] from the first
    // form, one[1] and one[2] from the second.
    for (int i = 0; i < kForms; ++i)
        pages.push_back(one[0]);
    for (int i = 0; i < kForms; ++i) {
        pages.push_back(one[1]);
        pages.push_back(one[2]);
    }

    std::vector<bench::Pair> results;
    int formsPages = 0, barePages = 0;
    for (int r = 0; r < rounds; ++r) {
        // Each side writes to its own file, which the next round replaces. Both page counts are
        // taken again in every round.
        results.push_back(bench::round_of(
            r, [&] { formsPages = with_forms(dir.filePath(QStringLiteral("forms.pdf")), student, placement); },
            [&] { barePages = bare(dir.filePath(QStringLiteral("bare.pdf")), pages); }));
        std::printf("round %d: forms %.1f ms, bare %.1f ms\n", r + 1, results.back().ours, results.back().baseline);
        std::fflush(stdout);
    }
    // The two counts should agree, at 900 with the present forms. A difference means that the two
    // sides didn't draw the same pages and the ratio can't be relied on.
    std::printf("pages: forms %d, bare %d\n", formsPages, barePages);
    // The last argument is the target ratio, at most 2 here.
    bench::report("300 unit-results and 300 enrolment forms to one PDF", "forms", "bare QPdfWriter", results, 2.0);
    ui::script::end();
    return 0;
}
