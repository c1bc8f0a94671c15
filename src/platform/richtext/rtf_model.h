// The reader's picture of an RTF document, before it goes into a QTextDocument
// (or straight to plain text): paragraphs of runs, with the font and colour
// tables they refer to. Internal to the rich-text layer.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QString>
#include <vector>

namespace richtext::detail {

struct CharProps {
    int font = -1;          // RTF font number; -1 before any \f (the default font applies)
    int halfPoints = 24;    // \fs
    int colour = 0;         // \cf: index into the colour table, 0 = automatic
    int lang = 0;           // \lang; 0 = the document's default language
    int valign = 0;         // 0 normal, 1 superscript, 2 subscript
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;    // \v: hidden text (kept, and part of the plain text)

    bool operator==(const CharProps&) const = default;
};

enum class TabKind { Left, Centre, Right, Decimal };

struct TabStop {
    int position = 0;       // twips from the left margin
    TabKind kind = TabKind::Left;
    bool operator==(const TabStop&) const = default;
};

enum class Align { Left, Centre, Right, Justify };

struct ParaProps {
    Align align = Align::Left;
    int leftIndent = 0;     // \li, twips
    int rightIndent = 0;    // \ri
    int firstIndent = 0;    // \fi (negative: hanging)
    int spaceBefore = 0;    // \sb
    int spaceAfter = 0;     // \sa
    std::vector<TabStop> tabs;
    bool operator==(const ParaProps&) const = default;
};

struct Picture {
    QString kind;           // the blip control word: "pngblip", "jpegblip", "wmetafile8", ...
    QByteArray data;        // the picture's bytes
    int widthTwips = 0;     // shown size
    int heightTwips = 0;
};

struct Run {
    CharProps props;
    QString text;           // one U+FFFC when the run is a picture
    int picture = -1;       // index into Document::pictures, or -1
};

struct Paragraph {
    ParaProps para;
    std::vector<Run> runs;
    CharProps mark;         // formatting of the paragraph mark
    bool bullet = false;
};

struct Font {
    QString name;
    int charset = -1;       // \fcharset; -1 when not given
    int codepage = 0;       // \cpg, 0 when not given
};

struct Document {
    std::vector<Paragraph> paragraphs;
    std::vector<Picture> pictures;
    QHash<int, Font> fonts;
    std::vector<QColor> colours;   // index 0 stands for automatic (invalid colour)
    int defaultFont = 0;           // \deff
    int defaultLanguage = 1033;    // \deflang
    int codepage = 1252;           // \ansicpg
    int defaultTab = 720;          // \deftab, twips
};

// Reads RTF. Never fails: whatever cannot be understood is left out.
Document parse_rtf(const QString& rtf);

// The plain text of a paragraph: tabs kept, a line break as CR LF, a picture
// as U+FFFC.
QString paragraph_text(const Paragraph& p);

}  // namespace richtext::detail
