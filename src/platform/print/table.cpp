// Tables: rows from format texts and tables defined cell by cell, laid out
// in rows that move to the next page or split when taller than a page.
#include "platform/print/print_private.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace print {

using detail::split_lines;
using detail::wrap_line;


// Only what stands before the first ';' is read, so a text with cells after it may be passed
// whole. "<1440|^720|>2000;" gives three columns, 1440 LeftTop, 720 CentreTop and 2000 RightTop; a
// part without a sign keeps the alignment a new Column has. Throws std::invalid_argument rather
// than guess at a malformed format.
std::vector<Column> parse_format(const QString& format)
{
    const int semi = format.indexOf(QLatin1Char(';'));
    if (semi < 0)
        throw std::invalid_argument("Invalid table format (no ';'): " + format.toStdString());
    const QString spec = format.left(semi);
    std::vector<Column> cols;
    if (spec.trimmed().isEmpty())
        throw std::invalid_argument("Invalid table format (no columns): " + format.toStdString());
    // Empty parts are kept by the split and fail as numbers, so a bar too many ("1440|;") is
    // refused instead of making a column of no width.
    for (const QString& part : spec.split(QLatin1Char('|'))) {
        QString p = part.trimmed();
        Column c;
        if (p.startsWith(QLatin1Char('<'))) { c.align = LeftTop; p = p.mid(1); }
        else if (p.startsWith(QLatin1Char('^'))) { c.align = CentreTop; p = p.mid(1); }
        else if (p.startsWith(QLatin1Char('>'))) { c.align = RightTop; p = p.mid(1); }
        bool ok = false;
        c.width = p.trimmed().toDouble(&ok);
        // Zero is allowed: print_table gives such a column no text, yet it keeps its place, so the
        // cells after it still match their columns.
        if (!ok || c.width < 0)
            throw std::invalid_argument("Invalid table format (column \"" + part.toStdString() + "\"): "
                                        + format.toStdString());
        cols.push_back(c);
    }
    return cols;
}

// The counterpart of parse_format, but the format has no sign for height: alignment 4 (centre,
// middle) gives 4 % 3 = 1, is written "^" and reads back as CentreTop.
QString format_text(const std::vector<Column>& columns)
{
    QStringList parts;
    for (const Column& c : columns) {
        const int h = c.align % 3;   // left, centre or right, at any height
        const QString sign = h == 1 ? QStringLiteral("^") : h == 2 ? QStringLiteral(">") : QStringLiteral("<");
        parts << sign + detail::num(c.width);
    }
    return parts.join(QLatin1Char('|')) + QLatin1Char(';');
}

namespace {

// The width a cell needs for its text on one line: its widest line and the
// padding.
double one_line_width(const Font& font, const QString& text)
{
    double w = 0;
    for (const QString& l : split_lines(text))
        w = std::max(w, text_width(font, l));
    return w + 2 * kCellPadX;
}

// The narrowest a cell of text may become: its longest word and the padding
// (some room even for an empty cell).
double longest_word_width(const Font& font, const QString& text)
{
    double w = 0;
    // Words are parted at blanks only, the rest of the line counting as one word. The extra twip
    // below keeps the longest word clear of the exact limit at which it would be cut.
    for (const QString& l : split_lines(text))
        for (const QString& word : l.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            w = std::max(w, text_width(font, word));
    return w + 2 * kCellPadX + 1;
}

}  // namespace

// Column numbers in `figures` and `values` count from 1, and those outside the row are skipped.
// The columns are widened one after another, figures first, each starting from the widths the one
// before left. What still lacks room at the end differs: a figure is replaced whole by
// kFigureTooLarge, a value is cut. Either one clears `fitted`.
FittedRow fit_figures(const Font& font, std::vector<double> widths, QStringList cells,
                      const std::vector<int>& figures, double maxWidth, const std::vector<int>& values)
{
    const auto listed = [](const std::vector<int>& cols, int col) {
        return std::find(cols.begin(), cols.end(), col) != cols.end();
    };
    const auto isFigure = [&](int col) { return listed(figures, col) || listed(values, col); };
    std::vector<int> fitted = figures;
    fitted.insert(fitted.end(), values.begin(), values.end());
    double total = 0;
    for (double v : widths)
        total += v;
    FittedRow out;
    for (int col : fitted) {
        if (col < 1 || col > int(widths.size()) || col > cells.size())
            continue;
        // A column listed both ways counts as a figure, so its text is never shown cut.
        const bool value = !listed(figures, col);
        // Tried on a copy: a figure that cannot be given its room takes none.
        std::vector<double> w = widths;
        double rowWidth = total;
        const std::size_t c = std::size_t(col - 1);
        // Zero or less when the text already fits; then nothing below changes. A text needing 1500
        // twips in a column of 1200 lacks 300.02.
        double lack = one_line_width(font, cells[col - 1]) + 0.02 - w[c];
        // Only the columns since the figure before: taking from one further
        // left would move that figure's right edge. They give first what
        // keeps their own text on one line, then down to their longest word.
        for (const bool wrapping : {false, true}) {
            // Goes leftwards from the nearest column and stops at the first figure or value. With
            // 300 lacking and neighbours that can spare 200 and 50 on one line, the first round
            // takes 250 and the second seeks the last 50 by letting their texts wrap.
            for (int d = col - 1; lack > 0 && d >= 1 && !isFigure(d); --d) {
                const std::size_t k = std::size_t(d - 1);
                const QString text = d <= cells.size() ? cells[d - 1] : QString();
                const double keep = wrapping ? longest_word_width(font, text) : one_line_width(font, text) + 0.02;
                // Negative where the neighbour is already narrower than its own text needs; it
                // then gives nothing, and is not widened either.
                const double give = std::min(lack, w[k] - keep);
                if (give > 0) {
                    w[k] -= give;
                    w[c] += give;
                    lack -= give;
                }
            }
        }
        // Moving width between columns leaves the row's total as it was, so only this step makes
        // the row wider, and never past maxWidth. A row already wider than maxWidth is not
        // narrowed.
        if (lack > 0 && maxWidth > rowWidth) {
            const double give = std::min(lack, maxWidth - rowWidth);
            w[c] += give;
            rowWidth += give;
            lack -= give;
        }
        if (lack > 0 && value) {
            // All the room there is, and the value cut to it with the mark
            // (in the row's own font: a row's cells share one font).
            FitRule rule;
            rule.floor = font.size;
            cells[col - 1] = fit_text(cells[col - 1], font, std::max(0.0, w[c] - 2 * kCellPadX - 0.02), rule).text;
            out.fitted = false;
        } else if (lack > 0) {
            // The copy `w` is dropped here, so the neighbours keep their widths and `total` stays
            // right for the columns still to come.
            cells[col - 1] = kFigureTooLarge;
            out.fitted = false;
            continue;
        }
        widths = std::move(w);
        total = rowWidth;
    }
    out.widths = std::move(widths);
    out.cells = std::move(cells);
    return out;
}

// The same fitting for a row given as a format text. The number of columns does not change, so the
// new widths go back by index; the result is a bare format ending in ';', with the cells beside
// it.
FittedFormat fit_figures(const Font& font, const QString& format, const QStringList& cells,
                         const std::vector<int>& figures, double maxWidth, const std::vector<int>& values)
{
    std::vector<Column> cols = parse_format(format);
    std::vector<double> widths;
    for (const Column& c : cols)
        widths.push_back(c.width);
    FittedRow row = fit_figures(font, widths, cells, figures, maxWidth, values);
    for (std::size_t c = 0; c < cols.size(); ++c)
        cols[c].width = row.widths[c];
    return {format_text(cols), row.cells, row.fitted};
}

// ---------------------------------------------------------------- building

void Document::Table(const QString& formatAndCells)
{
    // Only the first ';' parts format from cells, so a cell may hold a ';' but not a '|'. Without
    // one the whole text goes to parse_format, which throws.
    const int semi = formatAndCells.indexOf(QLatin1Char(';'));
    const QString format = semi < 0 ? formatAndCells : formatAndCells.left(semi + 1);
    const QString cells = semi < 0 ? QString() : formatAndCells.mid(semi + 1);
    TableRow(format, cells.split(QLatin1Char('|')));
}

// Uses a table of its own, so a table being built between StartTable and EndTable is not touched.
// Cells beyond the columns are dropped, and columns without a cell stay blank.
void Document::TableRow(const QString& format, const QStringList& cells)
{
    TableDef t;
    t.cols = parse_format(format);
    t.resize(1, int(t.cols.size()));
    for (int c = 0; c < int(t.cols.size()) && c < cells.size(); ++c)
        t.rows[0][std::size_t(c)].text = cells[c];
    print_table(t);
}

// Must follow the same steps as print_table (inner width, wrapping, padding), or a caller's
// measure and the printed row would differ. It measures in the current font, as TableRow prints.
double Document::TableRowHeight(const QString& format, const QStringList& cells) const
{
    const std::vector<Column> cols = parse_format(format);
    const double lh = line_spacing(font_);
    double content = lh;
    for (std::size_t c = 0; c < cols.size() && int(c) < cells.size(); ++c) {
        if (cols[c].width <= 0 || cells[int(c)].isEmpty())
            continue;
        const double inner = std::max(1.0, cols[c].width - 2 * kCellPadX);
        qsizetype lines = 0;
        for (const QString& l : split_lines(cells[int(c)]))
            lines += l.isEmpty() ? 1 : wrap_line(font_, l, inner, inner).size();
        content = std::max(content, double(lines) * lh);
    }
    // A row too tall for a page is given the height of its first part on a fresh page: with lines
    // of 240 and room for 1000, floor(1000 / 240) = 4 lines, so 960 plus padding.
    const double page = bottom_limit() - pageTopAfterHandler_ - 2 * kCellPadY;
    if (page > lh && content > page)
        content = std::floor(page / lh) * lh;
    return content + 2 * kCellPadY;
}

// A table still being built is discarded unprinted.
void Document::StartTable() { table_ = std::make_unique<TableDef>(); }

void Document::EndTable()
{
    if (!table_)
        return;
    // Taken out of the member before printing, so the layout works on a table that no call
    // changing table_ can reach meanwhile.
    std::unique_ptr<TableDef> t = std::move(table_);
    print_table(*t);
}

int Document::TableRows() const { return table_ ? int(table_->rows.size()) : 0; }
int Document::TableCols() const { return table_ ? int(table_->cols.size()) : 0; }

// Starts a table when none is open. The -1 leaves the columns alone; rows cut off lose their
// cells, and new ones get a blank cell for each column.
void Document::setTableRows(int rows)
{
    if (!table_)
        StartTable();
    table_->resize(std::max(0, rows), -1);
}

// New columns start 1440 twips wide and LeftTop, and each existing row is cut or lengthened to
// match.
void Document::setTableCols(int cols)
{
    if (!table_)
        StartTable();
    table_->resize(-1, std::max(0, cols));
}

double Document::TableColWidth(int col) const
{
    if (!table_ || col < 1 || col > int(table_->cols.size()))
        return 0;
    return table_->cols[std::size_t(col - 1)].width;
}

void Document::setTableColWidth(int col, double twips)
{
    // Columns count from 1, and one outside the table is ignored. A negative width becomes zero,
    // which prints the column without text.
    if (table_ && col >= 1 && col <= int(table_->cols.size()))
        table_->cols[std::size_t(col - 1)].width = std::max(0.0, twips);
}

QString Document::TableCellText(int row, int col) const
{
    if (!table_)
        return {};
    auto* c = table_->cell(row, col);
    return c ? c->text : QString();
}

void Document::setTableCellText(int row, int col, const QString& text)
{
    if (table_)
        if (auto* c = table_->cell(row, col))
            c->text = text;
}

void Document::setTableCellBackColor(int row, int col, std::uint32_t colour)
{
    if (table_)
        if (auto* c = table_->cell(row, col))
            c->back = colour;
}

// The corners may be given in any order, and cells outside the table are passed over. A cell never
// set here stays without a value and takes the document font's own boldness when printed.
void Document::setTableRangeBold(int row1, int col1, int row2, int col2, bool bold)
{
    if (!table_)
        return;
    for (int r = std::min(row1, row2); r <= std::max(row1, row2); ++r)
        for (int c = std::min(col1, col2); c <= std::max(col1, col2); ++c)
            if (auto* cell = table_->cell(r, c))
                cell->bold = bold;
}

void Document::setTableRangeAlign(int row1, int col1, int row2, int col2, int align)
{
    if (!table_)
        return;
    // An alignment is height times 3 plus side, so 0 to 8 covers them all: 5 is middle height (5 /
    // 3 = 1), right side (5 % 3 = 2).
    for (int r = std::min(row1, row2); r <= std::max(row1, row2); ++r)
        for (int c = std::min(col1, col2); c <= std::max(col1, col2); ++c)
            if (auto* cell = table_->cell(r, c))
                cell->align = std::clamp(align, 0, 8);
}

// Adds to the open table, which then waits for EndTable, or else makes a table and prints it at
// once. An open table that has columns keeps their number and widths; the format then gives only
// the alignment of the new cells.
void Document::AddTable(const QString& format, const QString& header, const QStringList& body,
                        std::uint32_t headerShade)
{
    const std::vector<Column> cols = parse_format(format);
    const bool own = !table_;
    if (own)
        StartTable();
    TableDef& t = *table_;
    if (t.cols.empty())
        t.cols = cols;
    auto add_row = [&](const QString& text, std::uint32_t shade) {
        // Sized by the table's columns, not by the text or the format: print_table reads a cell
        // for each column without checking the row's length.
        std::vector<TableDef::Cell> row(t.cols.size());
        const QStringList cells = text.split(QLatin1Char('|'));
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (int(c) < cells.size())
                row[c].text = cells[int(c)];
            if (c < cols.size())
                row[c].align = cols[c].align;
            row[c].back = shade;
        }
        t.rows.push_back(std::move(row));
    };
    if (!header.isEmpty())
        add_row(header, headerShade);
    for (const QString& b : body)
        add_row(b, kNoColour);
    if (own)
        EndTable();
}

// ---------------------------------------------------------------- layout

namespace {

struct CellLayout {
    Font font;
    int align = LeftTop;
    std::uint32_t back = kNoColour;
    QString text;
    QStringList lines;
    double lh = 0;
};

}  // namespace

// Each row is wrapped once, then placed in one or more parts, each recorded as its own TableRowOp.
// Each row of `t` must hold as many cells as there are columns.
void Document::print_table(const TableDef& t)
{
    ensure_page();
    if (t.cols.empty() || t.rows.empty())
        return;
    const double left = margins_[0];
    std::vector<double> widths;
    for (const Column& c : t.cols)
        widths.push_back(c.width);

    for (const auto& row : t.rows) {
        std::vector<CellLayout> cells(t.cols.size());
        double minLh = 0;
        for (std::size_t c = 0; c < t.cols.size(); ++c) {
            CellLayout& cl = cells[c];
            const TableDef::Cell& src = row[c];
            cl.font = font_;
            if (src.bold)
                cl.font.bold = *src.bold;
            cl.align = src.align ? *src.align : t.cols[c].align;
            cl.back = src.back;
            cl.text = src.text;
            cl.lh = line_spacing(cl.font);
            // The largest line height of the row's cells, blank ones too, so a row without text is
            // still one line high.
            minLh = std::max(minLh, cl.lh);
            if (widths[c] <= 0 || src.text.isEmpty())
                continue;
            const double inner = std::max(1.0, widths[c] - 2 * kCellPadX);
            for (const QString& l : split_lines(src.text)) {
                if (l.isEmpty())
                    cl.lines << QString();
                else
                    cl.lines << wrap_line(cl.font, l, inner, inner);
            }
        }
        // Print the row, in parts when it must split.
        std::vector<int> from(cells.size(), 0);
        // `from` holds each cell's first line not yet printed; columns move on separately, since
        // their fonts and so their line heights may differ.
        bool continued = false;
        while (true) {
            double content = minLh;
            for (std::size_t c = 0; c < cells.size(); ++c)
                content = std::max(content, (cells[c].lines.size() - from[c]) * cells[c].lh);
            const double need = content + 2 * kCellPadY;
            const double avail = bottom_limit() - y_;
            // Whether the page is still unused below what the page handler set, give or take half
            // a twip. Breaking again from such a page would gain no room and the loop would not
            // end.
            const bool fresh = y_ <= pageTopAfterHandler_ + 0.5;
            std::vector<int> to(cells.size());
            double partContent = content;
            bool last = true;
            if (need > avail + 0.01) {
                if (!fresh) {
                    break_page();
                    continue;
                }
                // Taller than what a page holds: as many lines as fit, at
                // least one, the rest on the next page.
                const double room = avail - 2 * kCellPadY;
                partContent = 0;
                bool any = false;
                for (std::size_t c = 0; c < cells.size(); ++c) {
                    int n = 0;
                    // With room for 1000 and lines of 240, n stops at 4, as a fifth would need
                    // 1200. The 0.01 absorbs rounding.
                    while (from[c] + n < cells[c].lines.size() && (n + 1) * cells[c].lh <= room + 0.01)
                        ++n;
                    to[c] = from[c] + n;
                    any = any || n > 0;
                }
                // Not one line fits in any cell, so each cell with lines left prints one
                // regardless; otherwise `from` would never advance.
                if (!any)
                    for (std::size_t c = 0; c < cells.size(); ++c)
                        to[c] = std::min<int>(from[c] + 1, cells[c].lines.size());
                for (std::size_t c = 0; c < cells.size(); ++c) {
                    partContent = std::max(partContent, (to[c] - from[c]) * cells[c].lh);
                    if (to[c] < cells[c].lines.size())
                        last = false;
                }
                partContent = std::max(partContent, minLh);
            } else {
                for (std::size_t c = 0; c < cells.size(); ++c)
                    to[c] = cells[c].lines.size();
            }
            TableRowOp op;
            op.x = left;
            op.y = y_;
            op.height = partContent + 2 * kCellPadY;
            op.widths = widths;
            op.continued = continued;
            double cx = left;
            for (std::size_t c = 0; c < cells.size(); ++c) {
                const CellLayout& cl = cells[c];
                op.align.push_back(cl.align);
                op.bold.push_back(cl.font.bold);
                op.cells.push_back(cl.text);
                op.back.push_back(cl.back);
                const int n = to[c] - from[c];
                const int v = cl.align / 3;   // 0 top, 1 middle, 2 bottom
                const int h = cl.align % 3;   // 0 left, 1 centre, 2 right
                double ty = y_ + kCellPadY;
                // Only an unsplit row is set to the middle or bottom; the parts of a split row
                // start at the top. One line of 240 in a content height of 720 moves down 240 for
                // the middle, 480 for the bottom.
                if (last && !continued && v > 0)
                    ty += (partContent - n * cl.lh) * (v == 1 ? 0.5 : 1.0);
                for (int i = from[c]; i < to[c]; ++i) {
                    const QString& s = cl.lines[i];
                    // A blank line draws nothing but still takes its height below.
                    if (!s.isEmpty()) {
                        const double w = text_width(cl.font, s);
                        const double tx = h == 0 ? cx + kCellPadX
                                          : h == 1 ? cx + (widths[c] - w) / 2
                                                   : cx + widths[c] - kCellPadX - w;
                        op.lines.push_back(TextOp{tx, ty, s, cl.font, textColour_, 0});
                    }
                    ty += cl.lh;
                }
                cx += widths[c];
            }
            record(std::move(op));
            y_ += partContent + 2 * kCellPadY;
            if (last)
                break;
            // The next part starts where this one stopped, on a new page, and is marked as
            // continued.
            from = to;
            continued = true;
            break_page();
        }
    }
    x_ = left;
    pendingBreak_ = false;
}

}  // namespace print
