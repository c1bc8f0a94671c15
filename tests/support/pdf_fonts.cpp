/*
 * Checks that a PDF's fonts are embedded and come from packages the install script names.
 * font_faults gets the fonts from pdf_fonts, where each name leads through fc-list to a file and
 * through dpkg to a package, and holds that package against the lists parsed out of
 * install-deps.sh. The lookups stay in function statics for the life of the process, so a font
 * installed after the first lookup is not seen.
 */
#include "support/pdf_fonts.h"

#include <QFile>
#include <algorithm>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>

namespace testing_support {

namespace {

// Hands back whatever the program printed even when it failed or ran past 60 seconds; only ok
// tells that from a successful run.
QString output_of(const QString& program, const QStringList& args, bool* ok = nullptr)
{
    QProcess p;
    p.start(program, args);
    const bool done = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (ok)
        *ok = done;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Every installed font file by its PostScript name, as fontconfig lists them.
const QHash<QString, QString>& font_files()
{
    static const QHash<QString, QString> files = [] {
        QHash<QString, QString> out;
        const QString list = output_of(QStringLiteral("fc-list"), {QStringLiteral("--format"), QStringLiteral("%{postscriptname}\t%{file}\n")});
        for (const QString& line : list.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList parts = line.split(QLatin1Char('\t'));
            // Several files may carry one PostScript name: the first that fc-list prints is kept.
            if (parts.size() == 2 && !out.contains(parts[0]))
                out.insert(parts[0], parts[1]);
        }
        return out;
    }();
    return files;
}

QString package_of(const QString& file)
{
    static QHash<QString, QString> known;
    if (const auto it = known.constFind(file); it != known.constEnd())
        return *it;
    // "fonts-liberation2: /usr/share/fonts/..."
    const QString owner = output_of(QStringLiteral("dpkg"), {QStringLiteral("-S"), file}).section(QLatin1Char(':'), 0, 0).trimmed();
    // An empty owner is remembered too, so dpkg is asked only once about a file no package claims.
    known.insert(file, owner);
    return owner;
}

}  // namespace

std::vector<PdfFont> pdf_fonts(const QString& pdf, QString* error)
{
    std::vector<PdfFont> out;
    bool ok = false;
    const QString table = output_of(QStringLiteral("pdffonts"), {pdf}, &ok);
    if (!ok) {
        if (error)
            *error = QStringLiteral("pdffonts could not read %1").arg(pdf);
        return out;
    }
    // name type encoding emb sub uni object ID; the name carries a subset's
    // six-letter tag, the type may hold blanks ("CID TrueType").
    static const QRegularExpression row(QStringLiteral(R"(^(?:[A-Z]{6}\+)?(\S+)\s+.*?\s(yes|no)\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+\s*$)"));
    for (const QString& line : table.split(QLatin1Char('\n'))) {
        // A row "BAAAAA+LiberationSans CID TrueType Identity-H yes yes yes 12 0" gives the name
        // LiberationSans and, from its first yes, embedded. The heading and the dashes below it
        // have no yes/no columns and are passed over.
        const auto m = row.match(line);
        if (!m.hasMatch())
            continue;
        PdfFont f;
        f.name = m.captured(1);
        f.embedded = m.captured(2) == QLatin1String("yes");
        if (std::any_of(out.begin(), out.end(), [&](const PdfFont& o) { return o.name == f.name; }))
            continue;
        f.file = font_files().value(f.name);
        if (!f.file.isEmpty())
            f.package = package_of(f.file);
        out.push_back(f);
    }
    return out;
}

QStringList install_step_packages()
{
    QFile f(QStringLiteral(CORVALE_SOURCE_DIR "/scripts/install-deps.sh"));
    // Without the script the list is empty, and font_faults then reports each embedded font that
    // has a package.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    // The lists: from "packages=(" or "packages+=(" to the line's ")" that
    // closes it, each line's comment aside.
    bool inList = false;
    static const QRegularExpression opening(QStringLiteral(R"(^\s*packages\+?=\()"));
    for (QString line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        // The comment goes first, so that a ")" inside it does not close the list.
        line = line.section(QLatin1Char('#'), 0, 0);
        if (!inList) {
            const auto m = opening.match(line);
            if (!m.hasMatch())
                continue;
            inList = true;
            line = line.mid(m.capturedEnd());
        }
        // A list may open and close on one line: "packages+=(a b)" has become "a b)" by here,
        // loses its bracket, and adds a and b.
        if (line.contains(QLatin1Char(')'))) {
            inList = false;
            line = line.section(QLatin1Char(')'), 0, 0);
        }
        out << line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    }
    return out;
}

QStringList font_faults(const QString& pdf)
{
    QString error;
    const std::vector<PdfFont> fonts = pdf_fonts(pdf, &error);
    if (!error.isEmpty())
        return {error};
    const QStringList installed = install_step_packages();
    QStringList out;
    for (const PdfFont& f : fonts) {
        // One fault a font, the first that applies: the package is looked at only when the font is
        // embedded.
        if (!f.embedded)
            out << QStringLiteral("the font %1 is not embedded").arg(f.name);
        else if (f.package.isEmpty())
            out << QStringLiteral("the font %1 is no installed package's (file: %2)").arg(f.name, f.file.isEmpty() ? QStringLiteral("none found") : f.file);
        else if (!installed.contains(f.package))
            out << QStringLiteral("the font %1 comes from %2, which the install step does not install").arg(f.name, f.package);
    }
    return out;
}

}  // namespace testing_support
