// The fonts a PDF file embeds and where they come from: read with poppler's
// pdffonts, each font's file found by fontconfig (fc-list) and its Debian
// package by dpkg, so that a test tells a font the install step brings
// (scripts/install-deps.sh) from one a machine happens to have.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace testing_support {

struct PdfFont {
    QString name;       // as embedded, without the subset's tag ("LiberationSans")
    bool embedded = false;
    QString file;       // the font file on this machine with that PostScript name; empty when none
    QString package;    // the Debian package that installed the file; empty when none
};

// The fonts of a PDF file, each once; an error (empty when it was read) in `error`.
std::vector<PdfFont> pdf_fonts(const QString& pdf, QString* error = nullptr);
// The packages the install step installs (scripts/install-deps.sh, every list).
QStringList install_step_packages();
// What is wrong with the fonts of a PDF file: a font not embedded, or one
// no package of the install step brought. Empty when nothing is.
QStringList font_faults(const QString& pdf);

}  // namespace testing_support
