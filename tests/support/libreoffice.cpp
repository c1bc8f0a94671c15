/*
 * Runs LibreOffice headless to turn RTF into plain text and CSV into rows of cells, so that tests
 * can look at what it makes of a document. Each conversion writes its input to temporary files,
 * runs soffice once over them and reads back the files that run leaves. Problems are reported as
 * non-fatal test failures, and the caller gets an empty result. The two batch functions number
 * their files, so that result i belongs to input i.
 */
#include "support/libreoffice.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace testing_support {

namespace {

// Empty when soffice is not on the PATH; a conversion then fails to start and ends in the "did not
// finish" failure.
QString soffice() { return QStandardPaths::findExecutable(QStringLiteral("soffice")); }

}  // namespace

bool libreoffice_available() { return !soffice().isEmpty(); }

QString libreoffice_text(const QString& rtf)
{
    // Deleted with everything in it on return, the profile included, so the result must be read
    // before then.
    QTemporaryDir out;
    QFile f(out.filePath(QStringLiteral("document.rtf")));
    if (!f.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "cannot write " << f.fileName().toStdString();
        return {};
    }
    // One byte for each character: rtf may hold only Latin-1, anything beyond it already written
    // as RTF escapes.
    f.write(rtf.toLatin1());
    // Closed so that the buffered text is on disk before LibreOffice opens the file.
    f.close();
    // A profile of its own, so that a copy the user runs does not interfere.
    QProcess lo;
    lo.setProcessChannelMode(QProcess::MergedChannels);
    lo.start(soffice(), {QStringLiteral("--headless"),
                         QStringLiteral("-env:UserInstallation=file://") + out.filePath(QStringLiteral("profile")),
                         QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UTF8"),
                         QStringLiteral("--outdir"), out.path(), f.fileName()});
    // Waits without a time limit. The exit code is not looked at: whether the output file exists
    // decides if the conversion worked.
    if (!lo.waitForFinished(-1)) {
        ADD_FAILURE() << "LibreOffice did not finish";
        return {};
    }
    QFile txt(out.filePath(QStringLiteral("document.txt")));
    if (!txt.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "LibreOffice wrote no text: " << lo.readAll().toStdString();
        return {};
    }
    QString text = QString::fromUtf8(txt.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Must come before the trimming, which stops at any character but a line feed: "A\r\n\r\n"
    // becomes "A\n\n", then "A". Empty paragraphs at the end of a document therefore do not show
    // in the result.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

QStringList libreoffice_texts(const QStringList& rtfs)
{
    // One start of LibreOffice serves all the documents, as starting it for each would be slow.
    QTemporaryDir out;
    QStringList args{QStringLiteral("--headless"),
                     QStringLiteral("-env:UserInstallation=file://") + out.filePath(QStringLiteral("profile")),
                     QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UTF8"),
                     QStringLiteral("--outdir"), out.path()};
    for (int i = 0; i < rtfs.size(); ++i) {
        QFile f(out.filePath(QStringLiteral("document%1.rtf").arg(i)));
        if (!f.open(QIODevice::WriteOnly)) {
            ADD_FAILURE() << "cannot write " << f.fileName().toStdString();
            return {};
        }
        f.write(rtfs[i].toLatin1());
        args << f.fileName();
    }
    QProcess lo;
    lo.setProcessChannelMode(QProcess::MergedChannels);
    lo.start(soffice(), args);
    if (!lo.waitForFinished(-1)) {
        ADD_FAILURE() << "LibreOffice did not finish";
        return {};
    }
    QStringList texts;
    for (int i = 0; i < rtfs.size(); ++i) {
        QFile txt(out.filePath(QStringLiteral("document%1.txt").arg(i)));
        if (!txt.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "LibreOffice wrote no text for document " << i << ": " << lo.readAll().toStdString();
            // An empty text keeps the place, so that later texts stay at the index of their
            // document.
            texts << QString();
            continue;
        }
        QString text = QString::fromUtf8(txt.readAll());
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        while (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        texts << text;
    }
    return texts;
}

namespace {

// Calc's export as written below: TAB between cells, text cells between '"'
// with a '"' inside doubled, rows ended by a line feed.
Sheet read_export(const QString& text)
{
    Sheet rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Checked first, because a TAB or line feed between quotes belongs to the cell. For
        // example, "a ""b""" TAB 5 and a line feed give one row of two cells: a "b" and 5.
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                cell += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('\t')) {
            row << cell;
            cell.clear();
        } else if (c == QLatin1Char('\n')) {
            row << cell;
            rows << row;
            row.clear();
            cell.clear();
        } else if (c != QLatin1Char('\r')) {
            cell += c;
        }
    }
    // A last row without a line feed still counts; after a final line feed both are empty and no
    // extra row is added.
    if (!cell.isEmpty() || !row.isEmpty())
        rows << (row << cell);
    return rows;
}

}  // namespace

QList<Sheet> libreoffice_sheets(const QStringList& texts, const QString& filterOptions)
{
    // Two folders, because input and export are both named sheet0.csv and so on: in one folder, an
    // input could be taken for its export.
    QTemporaryDir in, out;
    // The export options must stay in step with read_export(): 9 and 34 are the character codes of
    // TAB and '"'. filterOptions governs how every one of the texts is read in.
    QStringList args{QStringLiteral("--headless"),
                     QStringLiteral("-env:UserInstallation=file://") + out.filePath(QStringLiteral("profile")),
                     QStringLiteral("--infilter=CSV:") + filterOptions,
                     QStringLiteral("--convert-to"),
                     QStringLiteral("csv:Text - txt - csv (StarCalc):9,34,76,1,,0,true,true"),
                     QStringLiteral("--outdir"), out.path()};
    for (int i = 0; i < texts.size(); ++i) {
        QFile f(in.filePath(QStringLiteral("sheet%1.csv").arg(i)));
        if (!f.open(QIODevice::WriteOnly)) {
            ADD_FAILURE() << "cannot write " << f.fileName().toStdString();
            return {};
        }
        // Written as UTF-8, so filterOptions must name that encoding for text beyond ASCII to come
        // through.
        f.write(texts[i].toUtf8());
        args << f.fileName();
    }
    QProcess lo;
    lo.setProcessChannelMode(QProcess::MergedChannels);
    lo.start(soffice(), args);
    if (!lo.waitForFinished(-1)) {
        ADD_FAILURE() << "LibreOffice did not finish";
        return {};
    }
    QList<Sheet> sheets;
    for (int i = 0; i < texts.size(); ++i) {
        QFile f(out.filePath(QStringLiteral("sheet%1.csv").arg(i)));
        if (!f.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "LibreOffice wrote no sheet " << i << ": " << lo.readAll().toStdString();
            sheets << Sheet();
            continue;
        }
        sheets << read_export(QString::fromUtf8(f.readAll()));
    }
    return sheets;
}

}  // namespace testing_support
