#include "documents/designed_document.h"

#include "documents/basCV_merge.h"
#include "documents/basPrints.h"
#include "platform/db/db.h"
#include "platform/errors/errors.h"
#include "platform/richtext/richtext.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <stdexcept>

namespace documents {

namespace {

void tell(const Notice& notice, const QString& text)
{
    if (notice)
        notice(text);
    else
        ui::MsgBox(text);
}

// The picture of a file, or a null image when it cannot be read.
QImage picture(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return reader.read();
}

// A logo's picture. A batch draws the same logo on every copy: the picture
// is read once and kept while its file stays as it was (same size, same
// time of change), so that the PDF holds one image and not one per copy.
QImage logo_picture(const QString& path)
{
    struct Kept { QString path; qint64 size; QDateTime modified; QImage image; };
    thread_local std::vector<Kept> kept;
    const QFileInfo fi(path);
    for (const Kept& k : kept)
        if (k.path == path && k.size == fi.size() && k.modified == fi.lastModified())
            return k.image;
    QImage image = picture(path);
    if (kept.size() >= 4)
        kept.erase(kept.begin());
    kept.push_back({path, fi.size(), fi.lastModified(), image});
    return image;
}

db::Database& year()
{
    if (!basCV::dbYear || !basCV::dbYear->isOpen())
        throw db::Error(db::errGeneral, QStringLiteral("The year database is not open."));
    return *basCV::dbYear;
}

// Whether a part is the block field of that number: the part begins with
// the field's own text, as the merge leaves it.
bool is_field(const QString& part, int number)
{
    return part.startsWith(QStringLiteral("cv.spec(%1)").arg(number));
}

// A rich-text part whose text is only blanks draws nothing. Paragraph marks
// are not blanks: they move the text down.
bool blank_part(const QString& rtf)
{
    const QString text = richtext::rtf_to_plain(rtf);
    for (const QChar c : text)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

// Keeps the right of a part's first lines clear: a frame of that size
// (twips) floating at the right comes before the text, which flows beside
// it and takes the full width below it. The frame comes after an empty
// paragraph of no height; the text's first paragraph keeps its own format,
// and the box goes on from the text's first character.
void keep_right_clear(basCV::RichTextBox& box, double width, double height)
{
    QTextDocument& d = *box.doc;
    const QTextBlockFormat first = d.begin().blockFormat();
    QTextFrameFormat f;
    f.setPosition(QTextFrameFormat::FloatRight);
    f.setWidth(QTextLength(QTextLength::FixedLength, width / 15.0));
    f.setHeight(QTextLength(QTextLength::FixedLength, height / 15.0));
    f.setBorder(0);
    f.setMargin(0);
    f.setPadding(0);
    QTextCursor at(&d);
    QTextFrame* frame = at.insertFrame(f);
    QTextCursor text = frame->lastCursorPosition();
    text.movePosition(QTextCursor::NextBlock);
    text.setBlockFormat(first);
    QTextBlockFormat none;
    none.setLineHeight(0, QTextBlockFormat::FixedHeight);
    none.setTopMargin(0);
    none.setBottomMargin(0);
    QTextCursor(&d).setBlockFormat(none);
    box.position = text.block().position();
}

// The program's own block renderers, or a set a test gave.
std::optional<BlockRenderers>& renderers_given()
{
    static std::optional<BlockRenderers> r;
    return r;
}

BlockRenderers renderers()
{
    BlockRenderers r = renderers_given().value_or(BlockRenderers{});
    const auto fill = [](auto& member, auto own) {
        if (!member)
            member = own;
    };
    fill(r.print_achieved_others, basPrints::print_achieved_others);
    fill(r.print_achieved_standards, basPrints::print_achieved_standards);
    fill(r.print_all_standards, basPrints::print_all_standards);
    fill(r.print_list_of_standards, basPrints::print_list_of_standards);
    fill(r.print_learning_planA, basPrints::print_learning_planA);
    fill(r.print_other_notes, basPrints::print_other_notes);
    fill(r.print_visits, basPrints::print_visits);
    fill(r.print_goals_and_tasks, basPrints::print_goals_and_tasks);
    fill(r.print_arrangements, basPrints::print_arrangements);
    fill(r.print_comment, basPrints::print_comment);
    fill(r.print_headings, basPrints::print_headings);
    fill(r.print_Office_Use, basPrints::print_Office_Use);
    fill(r.print_NSID, basPrints::print_NSID);
    fill(r.print_ethnicities, basPrints::print_ethnicities);
    fill(r.print_learning_plan, basPrints::print_learning_plan);
    fill(r.print_extras, basPrints::print_extras);
    fill(r.print_tickbox, basPrints::print_tickbox);
    return r;
}

struct Layout {
    print::Document& doc;
    const MergeIds& ids;
    const ComposeOptions& how;
    BlockRenderers draw = renderers();
    double top = kTopMargin;
    double left = kSideMargin;
    double width = 0;
    double printable = 0;   // height between the margins
    double y = kTopMargin;
    double room = 0;        // left on the page below y
    // A right-aligned top logo beside the text: above its bottom the text's
    // lines keep `besideWidth` clear at the right.
    double besideBottom = 0;
    double besideWidth = 0;

    // The room left on the page below `at`, down to the bottom margin in
    // force (on the first page, above the bottom logo).
    double room_below(double at) const { return doc.PageHeight() - doc.MarginBottom() - at; }

    void after_flow()
    {
        basCV::lPrinty = doc.CurrentY();
        y = basCV::lPrinty;
        room = room_below(y);
    }

    void new_page()
    {
        doc.NewPage();
        y = top;
        room = room_below(y);
        besideBottom = 0;
    }

    // A part drawn page by page: what does not fit, or finds no room at all
    // where it starts, goes on at the top of the next page.
    void rich_text(const QString& part)
    {
        if (blank_part(part))
            return;
        basCV::RichTextBox box(part);
        if (y < besideBottom)
            keep_right_clear(box, besideWidth, besideBottom - y);
        int r = basCV::RTFToHDC(box, doc.Canvas(), left, y, width, room, 0);
        int stalled = 0;
        while (r > 0) {
            const int before = box.position;
            new_page();
            r = basCV::RTFToHDC(box, doc.Canvas(), left, y, width, room, 0);
            // A whole page that takes nothing can take nothing ever.
            stalled = r > 0 && box.position == before && box.refused ? stalled + 1 : 0;
            if (stalled > 1)
                throw std::runtime_error("The page has no room for the document's text.");
        }
        y = basCV::lPrinty;
        room = room_below(y);
    }

    void photograph(int number)
    {
        auto rs = year().openRecordset(QStringLiteral("Select [Photograph] from [Students] where [ID] = ?"),
                                       {ids.student});
        if (rs->eof())
            return;
        doc.setCurrentY(y);
        const QString file = rs->field(0).text();
        if (file.trimmed().isEmpty())
            return;
        // A photograph that cannot be read is left out, as an empty one is.
        const QImage image = picture(file);
        if (image.isNull()) {
            if (how.photographLeftOut)
                how.photographLeftOut(file);
            return;
        }
        const QSizeF size = print::Document::NaturalSize(image);
        const double pictureTop = doc.CurrentY();
        double pictureLeft = doc.CurrentX();
        if (number == 82)
            pictureLeft = doc.MarginLeft() + (doc.PageWidth() - doc.MarginLeft() - doc.MarginRight() - size.width()) / 2;
        else if (number == 83)
            pictureLeft = doc.PageWidth() - doc.MarginRight() - size.width() - 20;
        doc.DrawPicture(image, pictureLeft, pictureTop, pictureLeft + size.width(), pictureTop + size.height());
    }

    // The text that follows keeps its lines 100 twips left of a box drawn
    // at the right, down to the box's bottom, as beside a right-aligned top
    // logo.
    void keep_clear_of(const QRectF& box)
    {
        const double clear = left + width - (box.left() - 100);
        if (clear <= 0 || clear >= width || box.bottom() <= y)
            return;
        besideWidth = std::max(clear, y < besideBottom ? besideWidth : 0.0);
        besideBottom = std::max(besideBottom, box.bottom());
    }

    // Whether a block field is drawn in this kind of composition.
    bool draws(int number) const
    {
        switch (how.kind) {
        case Composition::Document:
        case Composition::PlacementCopy:
            return true;
        case Composition::StudentCopy:
        case Composition::CourseCopy:
            return number != 151 && number != 152;
        case Composition::EmployerCopy:
            return number == 406 || number == 407 || number == 409 || number == 410 || (number >= 414 && number <= 416);
        case Composition::SingleMerge:
            return false;
        }
        return false;
    }

    // Draws one block field; false when the part is no block field (or one
    // this composition prints as text).
    bool block(const QString& part)
    {
        static const int kBlocks[] = {81,  82,  83,  97,  98,  99,  132, 133, 134, 135, 136, 146, 147, 148,
                                      149, 151, 152, 406, 407, 408, 409, 410, 411, 412, 413, 414, 415, 416};
        int number = 0;
        for (int n : kBlocks)
            if (is_field(part, n))
                number = n;
        if (number == 0 || how.kind == Composition::SingleMerge)
            return false;
        if (!draws(number))
            return true;

        const qint64 student = ids.student;
        const qint64 placement = how.kind == Composition::CourseCopy ? 0 : ids.placement;
        const auto flow = [&](auto&& render, bool boldOff) {
            doc.setCurrentY(y);
            render();
            after_flow();
            if (boldOff)
                doc.setFontBold(false);
        };
        const auto heading = [&](int id) {
            doc.setCurrentY(y);
            draw.print_headings(doc, id);
            doc.setCurrentY(doc.CurrentY() - 200);
            after_flow();
            doc.setFontBold(false);
        };
        const auto fixed = [&](double at, auto&& render) {
            doc.setCurrentY(at);
            render(qint32(at));
        };
        const auto unpositioned = [&](auto&& render) { render(qint32(doc.CurrentY())); };

        switch (number) {
        case 97: flow([&] { draw.print_achieved_others(student, doc, false); }, false); break;
        case 98: flow([&] { draw.print_achieved_standards(student, doc, false); }, false); break;
        case 99: flow([&] { draw.print_all_standards(student, doc, false); }, false); break;
        case 132:
        case 133:
        case 146: flow([&] { draw.print_list_of_standards(student, doc, false, placement, number); }, true); break;
        case 147: flow([&] { draw.print_learning_planA(student, doc, false, placement); }, true); break;
        case 148: flow([&] { draw.print_other_notes(student, doc, false, placement); }, true); break;
        case 149: flow([&] { draw.print_visits(student, doc, false, placement); }, true); break;
        case 134:
        case 135: flow([&] { draw.print_goals_and_tasks(student, doc, placement, number); }, true); break;
        case 136: flow([&] { draw.print_arrangements(student, doc, placement); }, true); break;
        case 151:
        case 152: flow([&] { draw.print_comment(doc, placement, number); }, true); break;
        case 406:
            fixed(y, [&](qint32 at) { draw.print_Office_Use(doc, at); });
            keep_clear_of(basPrints::kOfficeUseBox.translated(0, y));
            break;
        case 407:
        case 409:
        case 410: heading(number); break;
        case 408: fixed(y, [&](qint32 at) { draw.print_NSID(student, doc, at); }); break;
        case 411: fixed(y, [&](qint32 at) { draw.print_ethnicities(student, doc, at); }); break;
        // The learning plan stands where the text has reached, in every kind
        // of copy; the additional information follows below it.
        case 412: fixed(y, [&](qint32 at) { draw.print_learning_plan(student, doc, at, placement); }); break;
        case 413: unpositioned([&](qint32 at) { draw.print_extras(student, doc, at, placement); }); break;
        case 414: new_page(); break;
        case 415: fixed(y, [&](qint32 at) { draw.print_tickbox(doc, 1, at); }); break;
        case 416: fixed(y - 200, [&](qint32 at) { draw.print_tickbox(doc, 2, at); }); break;
        default: photograph(number); break;
        }
        return true;
    }
};

}  // namespace

bool names_logo(const QString& file) { return !file.isEmpty() && file != kNoLogo; }

std::optional<int> stored_logo_align(const db::Value& v)
{
    const QString text = v.text().trimmed();
    if (text.isEmpty())
        return alignNone;
    bool number = false;
    const double k = text.toDouble(&number);
    if (!number || k != std::trunc(k) || std::fabs(k) > 32767)
        return std::nullopt;
    return int(k);
}

double logo_left(const print::Document& doc, double width, int align)
{
    const double printable = doc.PageWidth() - doc.MarginLeft() - doc.MarginRight();
    if (align == alignLeft || width >= printable)
        return doc.MarginLeft();
    if (align == alignCentre)
        return doc.MarginLeft() + (printable - width) / 2;
    return doc.PageWidth() - width - 800;
}

void print_top_logo(print::Document& doc, const QString& file, int align, double& ytop, const Notice& notice)
{
    const QString path = shell::program_file(file);
    if (!QFileInfo(path).isFile()) {
        tell(notice, QStringLiteral("Top logo not found"));
        return;
    }
    const double top = doc.CurrentY() + 100;
    double bottom = top;
    const QImage image = logo_picture(path);
    if (!image.isNull()) {
        const QSizeF size = print::Document::NaturalSize(image);
        const double left = logo_left(doc, size.width(), align);
        bottom = top + size.height();
        doc.DrawPicture(image, left, top, left + size.width(), bottom);
    }
    doc.setCurrentY(bottom);
    ytop = bottom + 100;
    doc.Text(QStringLiteral("\r"));
}

void print_bottom_logo(print::Document& doc, const QString& file, int align, double& ytop, const Notice& notice)
{
    const QString path = shell::program_file(file);
    if (!QFileInfo(path).isFile()) {
        tell(notice, QStringLiteral("Bottom logo not found"));
        return;
    }
    const QImage image = logo_picture(path);
    if (!image.isNull()) {
        const QSizeF size = print::Document::NaturalSize(image);
        const double bottom = doc.PageHeight() - doc.MarginBottom();
        const double left = logo_left(doc, size.width(), align);
        doc.DrawPicture(image, left, bottom - size.height(), left + size.width(), bottom);
    }
    doc.setCurrentY(ytop);
}

std::optional<DesignedTemplate> load_template(db::Database& year, const QString& title)
{
    auto rs = year.openRecordset(QStringLiteral("Select * from [Documents] where [Title] = ?"), {title});
    if (rs->eof())
        return std::nullopt;
    DesignedTemplate t;
    t.title = rs->field(1).text();
    t.details = rs->field(2).text();
    t.topLogo = rs->field(3).text();
    t.bottomLogo = rs->field(4).text();
    const auto alignment = [&](int column) { return stored_logo_align(rs->field(column)).value_or(alignNone); };
    t.topLogoAlign = alignment(5);
    t.bottomLogoAlign = alignment(6);
    return t;
}

void set_block_renderers(std::optional<BlockRenderers> r) { renderers_given() = std::move(r); }

bool compose_designed(print::Document& doc, const DesignedTemplate& t, const MergeIds& ids, bool append,
                      const Notice& notice, const ComposeOptions& how)
{
    // The block renderers report their own failures and return.
    const errors::Watch failures;
    // While the first page keeps room for the bottom logo: the bottom margin
    // to put back and the new-page handler the composition added its step to.
    std::optional<double> footMargin;
    std::function<void(print::Document&)> before;
    const bool ran = errors::guard("designed_document", "compose_designed", [&] {
        const bool single = how.kind == Composition::SingleMerge;
        const bool continuing = append && doc.isStarted();
        if (!continuing)
            doc.Clear();
        if (!single) {
            doc.ResetState();
            doc.setPreview(true);
            doc.setMarginTop(kTopMargin);
            doc.setMarginBottom(kBottomMargin);
            doc.setMarginLeft(kSideMargin);
            doc.setMarginRight(kSideMargin);
        }
        if (continuing)
            doc.NewPage();
        else
            doc.StartDoc();
        // A batch of several documents is named by each of them.
        if (!continuing || doc.Title().isEmpty())
            doc.setTitle(t.title);
        else if (!doc.Title().split(QStringLiteral(", ")).contains(t.title))
            doc.setTitle(doc.Title() + QStringLiteral(", ") + t.title);
        doc.setHeader(QString());
        doc.setFooter(QString());

        Layout l{doc, ids, how};
        l.top = doc.MarginTop();
        l.left = doc.MarginLeft();
        l.printable = doc.PageHeight() - doc.MarginTop() - doc.MarginBottom();
        l.width = doc.PageWidth() - doc.MarginLeft() - doc.MarginRight();
        l.room = l.printable;
        l.y = l.top;
        basCV::sMergeparts.assign(1, QString());
        basCV::iMergeparts = 0;
        doc.setCurrentY(l.top);

        // The batch and the design page's merge read a logo's alignment as
        // the logo panel shows it: any but centre and right is left.
        const auto placed = [&](int align) {
            if (how.kind == Composition::Document)
                return align;
            return align == alignCentre || align == alignRight ? align : int(alignLeft);
        };
        if (names_logo(t.topLogo)) {
            print_top_logo(doc, t.topLogo, placed(t.topLogoAlign), l.y, notice);
            if (t.topLogoAlign == alignRight && !single) {
                // The text starts at the top margin, beside the logo, its
                // lines ending 100 twips left of it.
                const double logoBottom = l.y - 100;
                l.y = l.top;
                const QImage logo = logo_picture(shell::program_file(t.topLogo));
                if (logoBottom > l.top && !logo.isNull()) {
                    const double logoLeft = logo_left(doc, print::Document::NaturalSize(logo).width(), alignRight);
                    l.besideWidth = l.left + l.width - (logoLeft - 100);
                    l.besideBottom = logoBottom;
                    // No room beside it: the text starts below it.
                    if (l.besideWidth >= l.width)
                        l.y = logoBottom + 100;
                }
            }
            // What the logo took is no longer room for the text.
            l.room = l.room_below(l.y);
        }
        if (names_logo(t.bottomLogo)) {
            const size_t ops = doc.pages().back().ops.size();
            print_bottom_logo(doc, t.bottomLogo, placed(t.bottomLogoAlign), l.y, notice);
            // The first page's text, tables and blocks end 100 twips above
            // the bottom logo; the pages after it have the whole height.
            if (doc.pages().back().ops.size() > ops) {
                const auto* logo = std::get_if<print::PictureOp>(&doc.pages().back().ops.back());
                const double margin = doc.MarginBottom();
                if (logo) {
                    doc.setMarginBottom(std::max(margin, doc.PageHeight() - logo->rect.top() + 100));
                    footMargin = margin;
                    before = doc.NewPageHandler();
                    doc.SetNewPageHandler([margin, before = before](print::Document& d) {
                        d.setMarginBottom(margin);
                        if (before)
                            before(d);
                    });
                    l.room = l.room_below(l.y);
                }
            }
        }

        basCV::RTFMailMerge(t.details, QString(), ids.student, ids.placement, ids.course);
        const std::vector<QString> parts(basCV::sMergeparts.begin(), basCV::sMergeparts.end());
        const int count = basCV::iMergeparts;
        for (int i = 1; i <= count && i < int(parts.size()); ++i) {
            const QString& part = parts[size_t(i)];
            if (part == QStringLiteral("Page break"))
                l.new_page();
            else if (!l.block(part))
                l.rich_text(part);
        }
    });
    if (footMargin) {
        doc.setMarginBottom(*footMargin);
        doc.SetNewPageHandler(before);
    }
    return ran && !failures.reported();
}

}  // namespace documents
