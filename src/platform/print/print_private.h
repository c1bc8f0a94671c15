// What the print layer's files share: fonts as drawn, line splitting and
// wrapping.
#pragma once

#include "platform/print/print.h"

#include <QFont>
#include <QFontMetricsF>
#include <functional>
#include <optional>
#include <vector>

namespace print {

struct Document::TableDef {
    struct Cell {
        QString text;
        std::optional<bool> bold;
        std::optional<int> align;
        std::uint32_t back = kNoColour;
    };
    std::vector<Column> cols;
    std::vector<std::vector<Cell>> rows;

    void resize(int nrows, int ncols)
    {
        if (ncols >= 0 && ncols != int(cols.size()))
            cols.resize(std::size_t(ncols), Column{1440, LeftTop});
        if (nrows >= 0)
            rows.resize(std::size_t(nrows));
        for (auto& r : rows)
            r.resize(cols.size());
    }
    Cell* cell(int row, int col)
    {
        if (row < 1 || col < 1 || row > int(rows.size()) || col > int(cols.size()))
            return nullptr;
        return &rows[std::size_t(row - 1)][std::size_t(col - 1)];
    }
};

}  // namespace print

namespace print::detail {

// The font as drawn in the twips coordinate space (its pixel size in twips).
QFont qfont(const Font& font);
const QFontMetricsF& metrics(const Font& font);
double ascent(const Font& font);

// Lines of a text: CR, LF and CR LF each end one line. A tab is set as one
// blank (blank_tabs): a line has no tab stops, and a tab measured as one
// width and drawn as another would carry the rest of a name out of its cell.
QStringList split_lines(const QString& text);
QString blank_tabs(QString line);
// A text that is to stand on one line (a form's fitted value, an elided
// line): each line end (CR LF, CR, LF, a line or paragraph separator) and
// each tab set as one blank, so that a name holding one neither breaks on
// to the line below nor runs past its room.
QString one_line(const QString& text);
// One line broken between words so that each piece fits `width` (the first
// piece `firstWidth`); a word wider than a line is cut. Never empty.
QStringList wrap_line(const Font& font, const QString& line, double firstWidth, double width);

QString num(double v);

// Where a text may be cut: before its first character, after each character
// with its marks (never between a letter and its macron), and at its end.
std::vector<int> character_bounds(const QString& text);

// Every text a document's pages draw, page by page in drawing order: each
// line of plain text (flowing text, captions, table cells, headers) and
// each piece of rich text. Pages are numbered from 1.
void for_each_text(const Pages& pages, const std::function<void(int page, const TextOp&)>& line,
                   const std::function<void(int page, const RichTextOp&)>& rich);

// Tells the user once of the texts of a completed document that hold
// characters no font has (unprintable_texts).
void tell_unprintable(const Pages& pages);

// A saved PDF file whose text a reader takes as it was written: each cluster
// of glyphs in a script whose letters join (प्रि), where the glyphs' own
// characters are not its letters in their order, is marked with its letters,
// taken from the text drawn in its place (the pages drawn again, their
// pieces of text taken with the file's text objects in order). The file as
// it was made where no text needs it.
QByteArray with_cluster_letters(const QByteArray& pdf, const Pages& pages);

// The print font whose cell height (ascent plus descent) is `cellTwips`.
Font font_for_cell(const CanvasFont& font, double cellTwips);

}  // namespace print::detail
