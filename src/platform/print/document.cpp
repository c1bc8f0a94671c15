// The print document: pages, the drawing state, flowing text, shapes and the
// new-page event.
#include "platform/print/pdf_observer.h"
#include "platform/print/print_private.h"

#include "platform/errors/errors.h"
#include "platform/text/direction.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace print {

using detail::split_lines;
using detail::wrap_line;

namespace {
int endedCount = 0;

std::function<void(const Pages&)>& ended_observer()
{
    static std::function<void(const Pages&)> observer;
    return observer;
}
}  // namespace

void set_document_ended_observer(std::function<void(const Pages& pages)> observer)
{
    ended_observer() = std::move(observer);
}

Document::Document(QObject* parent) : QObject(parent) {}
Document::~Document() = default;

void Document::setPaperSize(double width, double height)
{
    if (width > 0 && height > 0)
        paper_ = QSizeF(width, height);
}

double Document::PageWidth() const
{
    if (open_ && !pages_.empty())
        return pages_.back().width;
    return orientation_ == orLandscape ? paper_.height() : paper_.width();
}

double Document::PageHeight() const
{
    if (open_ && !pages_.empty())
        return pages_.back().height;
    return orientation_ == orLandscape ? paper_.width() : paper_.height();
}

QRectF Document::PrintableArea() const
{
    return QRectF(kUnprintable, kUnprintable, PageWidth() - 2 * kUnprintable, PageHeight() - 2 * kUnprintable);
}

void Document::ResetState()
{
    font_ = Font();
    textColour_ = 0;
    angle_ = 0;
    pen_ = Pen();
    brush_ = Brush();
}

// ---------------------------------------------------------------- pages

void Document::Clear()
{
    pages_.clear();
    title_.clear();
    open_ = false;
    untouched_ = false;
    pendingBreak_ = false;
    table_.reset();
}

void Document::Discard()
{
    Clear();
    ended_.reset();
    Q_EMIT ended();
}

void Document::StartDoc()
{
    if (open_ && untouched_ && pages_.size() == 1)
        return;
    pages_.clear();
    title_.clear();
    table_.reset();
    open_ = true;
    begin_page();
    untouched_ = true;
    raise_new_page();
}

void Document::NewPage()
{
    if (!open_) {
        StartDoc();
        return;
    }
    break_page();
}

int documents_ended() { return endedCount; }

bool Document::EndDoc()
{
    if (!open_)
        return true;
    finish_page();
    if (!pages_.empty())
        pages_.front().title = title_;
    open_ = false;
    untouched_ = false;
    pendingBreak_ = false;
    ended_ = std::make_shared<const Pages>(pages_);
    ++endedCount;
    printError_.clear();
    if (ended_observer())
        ended_observer()(*ended_);
    detail::tell_unprintable(*ended_);
    Q_EMIT ended();
    if (!preview_)
        return send_to_printer(*ended_, 0, &printError_);
    return true;
}

bool Document::PrintDoc(int page)
{
    printError_.clear();
    if (!ended_) {
        printError_ = QStringLiteral("There is no document to print.");
        return false;
    }
    return send_to_printer(*ended_, page, &printError_);
}

bool Document::Action(int action)
{
    switch (action) {
    case 3: StartDoc(); return true;
    case 4: NewPage(); return true;
    case 6: return EndDoc();
    default: return true;
    }
}

void Document::ensure_page()
{
    if (!open_)
        StartDoc();
}

void Document::begin_page()
{
    Page p;
    p.orientation = orientation_;
    p.width = orientation_ == orLandscape ? paper_.height() : paper_.width();
    p.height = orientation_ == orLandscape ? paper_.width() : paper_.height();
    pages_.push_back(std::move(p));
    x_ = margins_[0];
    y_ = margins_[1];
    pendingBreak_ = false;
    pageTopAfterHandler_ = y_;
}

void Document::raise_new_page()
{
    if (onNewPage_ && !inHandler_) {
        inHandler_ = true;
        try {
            onNewPage_(*this);
        } catch (...) {
            errors::report(errors::describe_current("print", "NewPage"));
        }
        inHandler_ = false;
    }
    pageTopAfterHandler_ = y_;
}

void Document::break_page()
{
    finish_page();
    untouched_ = false;
    begin_page();
    raise_new_page();
}

namespace {

// Between two parts of a header or footer line, at least this much paper.
constexpr double kBandGap = 240;   // twips

struct BandPart {
    QString text;
    double x = 0;
    int line = 0;   // 0 the first line of the band, 1 the second
};

// The parts of one line of a band, each shortened to the room it has (see
// band_layout); placed left, centred and right between `left` and `right`.
// `shortened` tells whether they had to be.
std::vector<BandPart> band_line(const Font& font, QString l, QString c, QString r, double left, double right,
                                int line, bool* shortened = nullptr)
{
    const double width = right - left;
    const auto w = [&](const QString& s) { return s.isEmpty() ? 0.0 : text_width(font, s); };
    const auto fits = [&] {
        // The parts' x-ranges, in order, with the gap between neighbours.
        std::vector<std::pair<double, double>> spans;
        if (!l.isEmpty())
            spans.push_back({left, left + w(l)});
        if (!c.isEmpty())
            spans.push_back({(left + right - w(c)) / 2, (left + right + w(c)) / 2});
        if (!r.isEmpty())
            spans.push_back({right - w(r), right});
        for (std::size_t i = 0; i < spans.size(); ++i) {
            if (spans[i].first < left - 0.01 || spans[i].second > right + 0.01)
                return false;
            if (i > 0 && spans[i - 1].second + kBandGap > spans[i].first + 0.01)
                return false;
        }
        return true;
    };
    const bool fit = fits();
    if (shortened)
        *shortened = !fit;
    if (!fit) {
        if (!c.isEmpty()) {
            // A centre part keeps at most a third of the line; the sides share
            // what is left either side of it.
            c = elide(font, c, (l.isEmpty() && r.isEmpty()) ? width : width / 3);
            const double side = (width - w(c)) / 2 - kBandGap;
            l = elide(font, l, side);
            r = elide(font, r, side);
        } else if (l.isEmpty() || r.isEmpty()) {
            l = elide(font, l, width);
            r = elide(font, r, width);
        } else {
            // The shorter side kept whole when it takes no more than half the
            // line; the longer shortened to what is left.
            const double room = width - kBandGap;
            const double wl = w(l), wr = w(r);
            if (wr <= room / 2)
                l = elide(font, l, room - wr);
            else if (wl <= room / 2)
                r = elide(font, r, room - wl);
            else {
                l = elide(font, l, room / 2);
                r = elide(font, r, room / 2);
            }
        }
    }
    std::vector<BandPart> out;
    if (!l.isEmpty())
        out.push_back({l, left, line});
    if (!c.isEmpty())
        out.push_back({c, (left + right - w(c)) / 2, line});
    if (!r.isEmpty())
        out.push_back({r, right - w(r), line});
    return out;
}

// How a header or footer ("left|centre|right") is set: on one line, the left
// part at the left margin, the centre part centred, the right part ending at
// the right margin, when they fit with a gap between them. Parts that would
// meet go on two lines when the band has room for them (three lines' height
// in its margin): the left part alone on the first, the centre and right
// parts on the second. Otherwise they stay on one line, shortened with a
// mark: the longer of the left and right parts gives way first. No part
// reaches past the margins, so none runs off the paper.
std::vector<BandPart> band_layout(const Font& font, const QString& text, double left, double right, bool twoLines)
{
    QStringList parts = text.split(QLatin1Char('|'));
    while (parts.size() < 3)
        parts << QString();
    for (QString& p : parts)
        p = detail::blank_tabs(p.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')));
    const QString& l = parts[0];
    const QString& c = parts[1];
    const QString& r = parts[2];
    bool shortened = false;
    std::vector<BandPart> one = band_line(font, l, c, r, left, right, 0, &shortened);
    if (!shortened || !twoLines || l.isEmpty() || (c.isEmpty() && r.isEmpty()))
        return one;
    std::vector<BandPart> two = band_line(font, l, QString(), QString(), left, right, 0);
    for (BandPart& b : band_line(font, QString(), c, r, left, right, 1))
        two.push_back(std::move(b));
    return two;
}

using text::isolate_mark;

// A line that holds a name set apart in its own direction (text::isolated)
// is kept as its pieces, side by side: the line's own words, and each name
// as a piece of its own that reads in the direction its first letter gives.
// The line reads as the marks ask on every device, and the marks, which no
// one sees, are nowhere in what is drawn: a PDF's text, which a search or a
// copy takes, holds the name's letters and nothing else.
std::vector<TextOp> parted(const TextOp& t)
{
    if (std::none_of(t.text.begin(), t.text.end(), isolate_mark))
        return {t};
    std::vector<TextOp> out;
    const double turn = t.angle / 10.0 * std::numbers::pi / 180.0;
    double along = 0;
    QString piece;
    int depth = 0;
    const auto flush = [&](bool isolated) {
        if (piece.isEmpty())
            return;
        TextOp p = t;
        p.text = piece;
        p.x = t.x + along * std::cos(turn);
        p.y = t.y - along * std::sin(turn);
        p.rightToLeft = isolated ? piece.isRightToLeft() : t.rightToLeft;
        out.push_back(std::move(p));
        along += text_width(t.font, piece);
        piece.clear();
    };
    for (const QChar c : t.text) {
        if (c == text::kPopDirectionalIsolate) {
            if (depth > 0 && --depth == 0)
                flush(true);
        } else if (isolate_mark(c)) {
            if (depth++ == 0)
                flush(false);
        } else {
            piece += c;
        }
    }
    flush(depth > 0);
    return out;
}

void part_lines(std::vector<TextOp>& lines)
{
    if (std::none_of(lines.begin(), lines.end(),
                     [](const TextOp& t) { return std::any_of(t.text.begin(), t.text.end(), isolate_mark); }))
        return;
    std::vector<TextOp> out;
    for (const TextOp& t : lines)
        for (TextOp& p : parted(t))
            out.push_back(std::move(p));
    lines = std::move(out);
}

}  // namespace

void Document::finish_page()
{
    if (pages_.empty())
        return;
    Page& page = pages_.back();
    const double lh = line_spacing(hdrFont_);
    auto band = [&](bool footer) {
        const QString text = footer ? footer_ : header_;
        if (text.isEmpty())
            return;
        HeaderOp op;
        op.footer = footer;
        op.text = text;
        const double margin = footer ? margins_[3] : margins_[1];
        const double middle = footer ? page.height - margin / 2 : margin / 2;
        // Two lines only where both stand in the margin's printable part,
        // clear of the border printers cannot print on.
        const bool roomForTwo = margin >= 3 * lh && margin - kUnprintable >= 2 * lh;
        const std::vector<BandPart> parts =
            band_layout(hdrFont_, text, margins_[0], page.width - margins_[2], roomForTwo);
        const int lines = !parts.empty() && parts.back().line == 1 ? 2 : 1;
        // The band's lines centred in the margin, then moved off the
        // unprintable border where a narrow margin puts them in it.
        double top = middle - lines * lh / 2;
        // A reader's box of a line reaches a tenth of the font's size below
        // the line, with the descenders.
        if (footer)
            top = std::min(top, page.height - kUnprintable - lines * lh - hdrFont_.size * 2);
        else
            top = std::max(top, kUnprintable);
        for (const BandPart& b : parts)
            op.lines.push_back(TextOp{b.x, top + b.line * lh, b.text, hdrFont_, 0, 0});
        part_lines(op.lines);
        page.ops.emplace_back(std::move(op));
    };
    band(false);
    band(true);
}

void Document::record(Op op)
{
    ensure_page();
    if (!inHandler_)
        untouched_ = false;   // what the new-page event prints leaves page 1 unused
    if (const auto* t = std::get_if<TextOp>(&op)) {
        for (TextOp& p : parted(*t))
            pages_.back().ops.emplace_back(std::move(p));
        return;
    }
    if (auto* c = std::get_if<CaptionOp>(&op))
        part_lines(c->lines);
    else if (auto* r = std::get_if<TableRowOp>(&op))
        part_lines(r->lines);
    pages_.back().ops.push_back(std::move(op));
}

// ---------------------------------------------------------------- text

void Document::flow_text(const QString& s, bool wrap, bool fromMargin)
{
    ensure_page();
    const double lh = line_spacing(font_);
    if (angle_ != 0) {
        // Turned text: one run per line, never wrapped or broken onto a new
        // page; each line end moves one line "down" in the text's own
        // direction (to the right for text that reads upwards).
        const double a = angle_ / 10.0 * M_PI / 180.0;
        const QStringList lines = split_lines(s);
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0) {
                x_ += lh * std::sin(a);
                y_ += lh * std::cos(a);
                pendingBreak_ = false;
            }
            if (!lines[i].isEmpty()) {
                record(TextOp{x_, y_, lines[i], font_, textColour_, angle_});
                if (i == lines.size() - 1) {
                    const double w = text_width(font_, lines[i]);
                    x_ += w * std::cos(a);
                    y_ -= w * std::sin(a);
                }
            }
        }
        return;
    }
    if (pendingBreak_ && (wrap || fromMargin)) {
        break_page();
    }
    pendingBreak_ = false;
    const double lineLeft = fromMargin || wrap ? margins_[0] : x_;
    double x = fromMargin ? margins_[0] : x_;
    if (fromMargin && y_ + lh > bottom_limit() && y_ > pageTopAfterHandler_ + 0.5) {
        break_page();
        x = margins_[0];
    }
    const QStringList lines = split_lines(s);
    const double right = PageWidth() - margins_[2];
    bool first = true;
    for (int i = 0; i < lines.size(); ++i) {
        // The first line goes on from the current position; every later one
        // begins at the left edge, so it wraps at the whole line's width.
        const double start = i == 0 ? x : lineLeft;
        QStringList pieces;
        if (wrap && !lines[i].isEmpty())
            pieces = wrap_line(font_, lines[i], std::max(0.0, right - start), std::max(1.0, right - lineLeft));
        else
            pieces << lines[i];
        for (int j = 0; j < pieces.size(); ++j) {
            if (!first) {
                // A line end: the next line, below, from the left edge.
                y_ += lh;
                x = lineLeft;
                const bool last = i == lines.size() - 1 && j == pieces.size() - 1;
                if (wrap && y_ + lh > bottom_limit() && y_ > pageTopAfterHandler_ + 0.5) {
                    if (last && pieces[j].isEmpty()) {
                        pendingBreak_ = true;   // only when more is printed
                    } else {
                        break_page();
                        x = margins_[0];
                    }
                }
            }
            first = false;
            if (!pieces[j].isEmpty()) {
                record(TextOp{x, y_, pieces[j], font_, textColour_, angle_});
                x += text_width(font_, pieces[j]);
            }
        }
    }
    x_ = x;
}

void Document::Text(const QString& s) { flow_text(s, true, false); }

void Document::TextRun(const QString& s) { flow_text(s, false, false); }

double Document::ParagraphHeight(const QString& s) const
{
    QString t = s;
    if (!t.endsWith(QLatin1Char('\r')) && !t.endsWith(QLatin1Char('\n')))
        t += QLatin1Char('\r');
    const double left = margins_[0];
    const double right = PageWidth() - margins_[2];
    qsizetype lines = 0;
    for (const QString& l : split_lines(t))
        lines += l.isEmpty() ? 1 : wrap_line(font_, l, std::max(0.0, right - left), std::max(1.0, right - left)).size();
    return double(std::max<qsizetype>(0, lines - 1)) * line_spacing(font_);
}

bool Document::KeepTogether(double height)
{
    ensure_page();
    if (pendingBreak_ || y_ <= pageTopAfterHandler_ + 0.5 || y_ + height <= bottom_limit() + 0.01)
        return false;
    break_page();
    return true;
}

void Document::Paragraph(const QString& s)
{
    QString t = s;
    if (!t.endsWith(QLatin1Char('\r')) && !t.endsWith(QLatin1Char('\n')))
        t += QLatin1Char('\r');
    flow_text(t, true, true);
    x_ = margins_[0];
}

// ---------------------------------------------------------------- shapes

void Document::DrawLine(double x1, double y1, double x2, double y2)
{
    record(LineOp{x1, y1, x2, y2, pen_});
}

void Document::DrawRectangle(double x1, double y1, double x2, double y2)
{
    record(RectOp{x1, y1, x2, y2, pen_, brush_});
}

void Document::DrawCircle(double cx, double cy, double radius)
{
    record(CircleOp{cx, cy, std::abs(radius), pen_, brush_});
}

void Document::DrawPicture(const QImage& image, double x1, double y1, double x2, double y2)
{
    if (image.isNull())
        return;
    record(PictureOp{QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized(), image});
}

QSizeF Document::NaturalSize(const QImage& image) { return {image.width() * 15.0, image.height() * 15.0}; }

}  // namespace print
