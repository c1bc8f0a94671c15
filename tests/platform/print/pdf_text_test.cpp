// A Hindi name's joined letters in a saved PDF: each word reads back as it
// was written, where it is printed, once; and a file that is not as Qt's
// writer makes it is left as it was made.
#include "platform/print/print.h"
#include "platform/print/print_private.h"
#include "support/pdf_overlap.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

using print::Document;

// Words of every kind of joining: a conjunct (प्र, क्ष, त्र, ज्ञ), a vowel
// sign drawn before its consonant (ि), a reph drawn over the letter after
// it (र्ज, र्म), a half form (ल्), a nukta (ज़), a conjunct of three (क्ष्म).
const QStringList kWords{
    QStringLiteral("प्रिया"),  QStringLiteral("क्षत्रिय"), QStringLiteral("अर्जुन"),
    QStringLiteral("लक्ष्मी"), QStringLiteral("ज्ञान"),   QStringLiteral("ज़ैनब"),
    QStringLiteral("शर्मा"),   QStringLiteral("श्रीनिवास"), QStringLiteral("सिद्धार्थ"),
};

QByteArray as_qt_writes(const print::Pages& pages)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&out);
        writer.setResolution(1440);
        QPainter painter(&writer);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (i > 0)
                writer.newPage();
            print::render_page(pages[i], painter, 1440);
        }
    }
    return out.data();
}

// Every object the file's cross-reference table names stands where it says.
QStringList misplaced_objects(const QByteArray& pdf)
{
    QStringList out;
    const qsizetype sx = pdf.lastIndexOf("startxref");
    const qsizetype xref = pdf.mid(sx + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong();
    if (sx < 0 || !pdf.mid(xref).startsWith("xref"))
        return {QStringLiteral("no cross-reference table at startxref")};
    const QList<QByteArray> words = pdf.mid(xref, sx - xref).simplified().split(' ');
    const int count = words.value(2).toInt();
    for (int n = 1; n < count; ++n) {
        const qsizetype w = 3 + qsizetype(n) * 3;
        if (words.value(w + 2) == "n" && !pdf.mid(words.value(w).toLongLong()).startsWith(QByteArray::number(n) + " 0 obj"))
            out << QStringLiteral("object %1").arg(n);
    }
    return out;
}

QString read_stderr(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardError());
}

TEST(ClusterLetters, EachJoinedWordReadsBackWhereItIsPrintedAndOnce)
{
    // Each word on a line of its own: flowing text, a bold caption (a font
    // with no bold of its own is drawn twice, the second time marked as no
    // text), and rich text.
    Document d;
    d.StartDoc();
    for (const QString& w : kWords)
        d.Paragraph(w);
    d.NewPage();
    int top = 200;
    for (const QString& w : kWords) {
        d.Canvas().DrawText(w, QRect(200, top, 6000, 140), print::CanvasFont{QStringLiteral("Arial"), 120, 700, false}, print::DT_LEFT);
        top += 200;
    }
    QTextDocument rich;
    QTextCursor(&rich).insertText(kWords.join(QLatin1Char('\n')));
    d.Canvas().DrawRichText(rich, 0, QRectF(1440, 3000, 9000, 8000));
    d.EndDoc();

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("words.pdf"));
    ASSERT_TRUE(print::save_pdf(d, pdf));
    const testing_support::PdfWords read = testing_support::read_pdf_words(pdf);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    QStringList got;
    for (const testing_support::PdfWord& w : read.words)
        got << w.text;
    QStringList wanted = kWords + kWords + kWords;
    EXPECT_EQ(got.join(QLatin1Char(' ')).toStdString(), wanted.join(QLatin1Char(' ')).toStdString());
    // Each word stands where its glyphs are: one above the next, none hidden.
    for (std::size_t i = 1; i < read.words.size(); ++i)
        if (read.words[i].page == read.words[i - 1].page && i % std::size_t(kWords.size()) != 0)
            EXPECT_GT(read.words[i].yMin, read.words[i - 1].yMin) << read.words[i].text.toStdString();
    QString why;
    EXPECT_TRUE(testing_support::find_hidden_text(pdf, read, &why).empty());
    EXPECT_TRUE(why.isEmpty()) << why.toStdString();

    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(misplaced_objects(bytes).isEmpty()) << misplaced_objects(bytes).join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(read_stderr(QStringLiteral("pdftotext"), {pdf, QStringLiteral("/dev/null")}).toStdString(), "");
    // Saved again, a file already marked is not marked twice.
    EXPECT_EQ(print::detail::with_cluster_letters(bytes, d.pages()), bytes);
}

TEST(ClusterLetters, AFileNotAsQtWritesItIsLeftAsItWasMade)
{
    Document d;
    d.StartDoc();
    d.Paragraph(QStringLiteral("देवनागरी प्रिया"));
    d.EndDoc();
    const QByteArray made = as_qt_writes(d.pages());
    ASSERT_NE(print::detail::with_cluster_letters(made, d.pages()), made) << "the name is marked";

    const qsizetype stream = made.indexOf("stream\n", made.indexOf("/FlateDecode")) + 7;
    const qsizetype xref = made.lastIndexOf("\nxref") + 1;
    QByteArray badStream = made;
    for (qsizetype i = stream; i < stream + 16; ++i)
        badStream[i] = 'x';
    QByteArray badXref = made;
    badXref.replace(made.lastIndexOf("startxref"), 15, "startxref\n1234 ");
    QByteArray noObject = made;
    noObject.replace(made.indexOf("65535 f \n", xref) + 9, 10, "0000000077");
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"cut in half", made.left(made.size() / 2)},
        {"no cross-reference table", made.left(xref)},
        {"startxref pointing into an object", badXref},
        {"an object not where the table says", noObject},
        {"a compressed stream damaged", badStream},
        {"not a PDF", QByteArray(4096, '\x01')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(print::detail::with_cluster_letters(c.bytes, d.pages()), c.bytes) << c.what;
}

}  // namespace
