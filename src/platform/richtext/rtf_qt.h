// What the reader and the writer agree on about the Qt side: units and the
// format properties that keep RTF details a QTextDocument has no place for.
// Internal to the rich-text layer.
#pragma once

#include <QTextFormat>
#include <QtGlobal>

namespace richtext::detail {

// One Qt layout unit is a pixel at 96 dots per inch.
constexpr double kTwipsPerUnit = 15.0;

// The family of text without one: the writer writes it so, whatever the
// machine's default font, and the reader reads text whose RTF names no
// family (no font table, a font without a name) as it, so that such text
// reads back the same after it is written.
constexpr char kUnsetFamily[] = "Arial";

inline qreal to_units(int twips) { return twips / kTwipsPerUnit; }
inline int to_twips(qreal units) { return qRound(units * kTwipsPerUnit); }

enum Property {
    // QTextCharFormat: the text's language (\lang) where it is not the
    // document's default language.
    Language = QTextFormat::UserProperty + 0x5201,
    // QTextBlockFormat of a bullet paragraph: its hanging indent in twips
    // (the bullet stands that far left of the text).
    HangingIndent,
    // Root frame format: the document's default language (\deflang).
    DefaultLanguage,
    // QTextImageFormat of a picture that could not be shown: its RTF kind
    // ("wmetafile8", "emfblip", ...) and its bytes, written back unchanged.
    PictureKind,
    PictureData,
    // QTextCharFormat: hidden text (\v). A text document cannot hide it,
    // so it is shown with a dotted underline, as word processors show hidden
    // text, and written back hidden.
    Hidden,
};

}  // namespace richtext::detail
