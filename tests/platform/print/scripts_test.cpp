// Names in the scripts a New Zealand roll holds (Chinese, Korean, Hindi
// beside Māori, Tongan and Samoan), printed by every kind of text the print
// surface draws and read back from the PDF as a reader reads it: every
// character is in the file's text, and each font it embeds is one the
// install step brings. A character no font has is told once per document.
#include "platform/print/print.h"
#include "platform/ui/ui.h"
#include "support/pdf_fonts.h"
#include "support/script_names.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>
#include <gtest/gtest.h>

namespace {

using print::Document;

QString script_pdf_text(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext could not read " << pdf.toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Each as it is stored; a reader's copy of the page gives it back in
// Unicode's composed form (what pdftotext gives).
const QStringList kScriptNames{
    QStringLiteral("王 小明"),
    QStringLiteral("陈 嘉怡"),
    QStringLiteral("김 민준"),
    QStringLiteral("देवनागरी प्रिया"),
    QStringLiteral("陈氏贸易有限公司 Chén Family Trading Company Limited"),
    QStringLiteral("김치 Korean BBQ 한국식당 Limited"),
    QStringLiteral("Hēmi Pōtae-Ngāti"),
    QStringLiteral("Sione ʻAkauʻola"),
    // Joined letters of every kind: a conjunct (क्ष, त्र, ज्ञ), a vowel sign
    // drawn before its consonant (ि), a reph drawn over the letter after it
    // (र्ज), half forms (ल्), a stroke below (श्र), a nukta (ज़).
    QStringLiteral("अर्जुन श्रीनिवास क्षत्रिय लक्ष्मी ज्ञान ज़ैनब"),
};

// One document that holds every name in each kind of text the surface
// draws: flowing text, a table's cells, a form's captions (bold too), a
// header, and rich text in Arial.
void names_everywhere(Document& d)
{
    d.StartDoc();
    d.setHeader(kScriptNames[4] + QStringLiteral("||") + kScriptNames[0]);
    for (const QString& n : kScriptNames)
        d.Paragraph(n);
    for (const QString& n : kScriptNames)
        d.TableRow(QStringLiteral("<7000|<2000;"), {n, QStringLiteral("Year 12")});
    d.NewPage();
    int top = 200;
    for (const QString& n : kScriptNames) {
        d.Canvas().DrawText(n, QRect(200, top, 6000, 140), print::CanvasFont{QStringLiteral("Arial"), 120, 700, false}, print::DT_LEFT);
        top += 200;
    }
    QTextDocument rich;
    QTextCursor cur(&rich);
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Arial")});
    f.setFontPointSize(11);
    cur.insertText(QStringLiteral("Dear ") + kScriptNames.join(QStringLiteral("\nDear ")), f);
    d.Canvas().DrawRichText(rich, 0, QRectF(1440, 4000, 9000, 8000));
    d.EndDoc();
}

TEST(PrintedScripts, EveryNameReadsBackFromFontsTheInstallStepBrings)
{
    ui::script::begin([](const QString& why) { ADD_FAILURE() << "nothing is to be told: " << why.toStdString(); });
    Document d;
    names_everywhere(d);
    ui::script::end();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("names.pdf"));
    ASSERT_TRUE(print::save_pdf(d, pdf));
    const QString text = script_pdf_text(pdf);
    // Once each in the header, the paragraphs, the table, the captions and
    // the rich text (the header is on both pages).
    for (const QString& name : kScriptNames) {
        const QString read = name.normalized(QString::NormalizationForm_C);
        const int expected = 4 + (name == kScriptNames[0] || name == kScriptNames[4] ? 2 : 0);
        EXPECT_EQ(text.count(read), expected) << read.toStdString() << " in\n" << text.toStdString();
    }
    EXPECT_EQ(print::unprintable_texts(d.pages()).size(), 0u);

    const QStringList faults = testing_support::font_faults(pdf);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    QStringList names;
    for (const testing_support::PdfFont& f : testing_support::pdf_fonts(pdf))
        names << f.name + QStringLiteral(" (") + f.package + QLatin1Char(')');
    // The Chinese and Korean letters from one font, the Devanagari from
    // another; the Latin letters stay Liberation Sans's.
    for (const char* family : {"WenQuanYiMicroHei", "Lohit-Devanagari", "LiberationSans", "LiberationSans-Bold"})
        EXPECT_TRUE(names.filter(QRegularExpression(QStringLiteral("^%1 ").arg(QLatin1String(family)))).size() == 1)
            << family << " among " << names.join(QStringLiteral(", ")).toStdString();
}

TEST(PrintedScripts, ACharacterNoFontHasIsToldOncePerDocument)
{
    // A private-use character, as a keyboard of its own may type one, and
    // one no version of Unicode has given a meaning yet.
    const QString odd = QStringLiteral("Aroha \uE000 Ngata");
    ui::script::begin([](const QString& why) { ADD_FAILURE() << why.toStdString(); });
    ui::script::answer(ui::vbOK);
    Document d;
    d.StartDoc();
    d.setHeader(QStringLiteral("Tarnwick College||Student basic details"));
    d.Paragraph(kScriptNames[0]);
    d.TableRow(QStringLiteral("<5000;"), {odd});
    d.NewPage();
    d.Paragraph(odd);   // the same name on the next page: told once
    d.Canvas().DrawText(QStringLiteral("Mere \u0378"), QRect(200, 3000, 6000, 240), print::CanvasFont{QStringLiteral("Arial"), 200, 400, false}, print::DT_LEFT);
    d.EndDoc();
    ASSERT_EQ(ui::script::messages().size(), 1) << ui::script::messages().join(QLatin1Char('\n')).toStdString();
    const QString told = ui::script::messages().front();
    EXPECT_TRUE(told.contains(QStringLiteral("\u201CTarnwick College Student basic details\u201D"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("\u201C%1\u201D on page 1 (U+E000)").arg(odd))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("\u201CMere \u0378\u201D on page 2 (U+0378)"))) << told.toStdString();
    EXPECT_FALSE(told.contains(kScriptNames[0])) << "a name the fonts have is not told";
    EXPECT_EQ(ui::script::pending(), 0);

    // The document printed again is not told again; the next one that holds
    // such a character is.
    ui::script::clear_shown();
    QTemporaryDir printed;
    print::set_print_capture(printed.path());
    EXPECT_TRUE(d.PrintDoc()) << d.PrintError().toStdString();
    print::set_print_capture(QString());
    Document names;
    names_everywhere(names);
    EXPECT_TRUE(ui::script::messages().isEmpty());
    ui::script::answer(ui::vbOK);
    Document again;
    again.StartDoc();
    again.Paragraph(odd);
    again.EndDoc();
    EXPECT_EQ(ui::script::messages().size(), 1);
    ui::script::end();
}

// A name in every script, each kind of text to a PDF of its own: the file is
// written, every name a font has reads back from that file as it is stored,
// in the order printed, and the document tells, once, of the names no font
// has, whose letters the file leaves out.
TEST(PrintedScripts, EveryScriptThroughEveryKindOfText)
{
    // Beside them, names in sentences with figures, one set apart in its
    // direction as a sentence composed round a name sets it.
    std::vector<testing_support::ScriptName> names = testing_support::script_names();
    names.push_back({QStringLiteral("Devanagari, in a sentence with figures"), QStringLiteral("Total cost for प्रिया शर्मा: $120.50")});
    names.push_back(
        {QStringLiteral("Arabic, set apart in a sentence"), QStringLiteral("Total cost for \u2068مطعم الأرز\u2069: $0.00")});
    const auto flowing = [&](Document& d) {
        for (const auto& n : names)
            d.Paragraph(n.name);
    };
    const auto bold = [&](Document& d) {
        d.setFontBold(true);
        flowing(d);
    };
    const auto table = [&](Document& d) {
        for (const auto& n : names)
            d.TableRow(QStringLiteral("<5000|<2000;"), {n.name, QStringLiteral("Year 12")});
    };
    const auto caption = [&](Document& d) {
        int top = 1440;
        for (const auto& n : names) {
            if (top > 15000) {
                d.NewPage();
                top = 1440;
            }
            d.Canvas().DrawText(n.name, QRect(1000, top, 8000, 240), print::CanvasFont{QStringLiteral("Arial"), 200, 700, false},
                                print::DT_LEFT);
            top += 300;
        }
    };
    // Three names to a header; a sentence, which a third of the line would
    // cut short, heads its page alone.
    const auto header = [&](Document& d) {
        QStringList three;
        bool first = true;
        const auto page = [&] {
            if (three.isEmpty())
                return;
            while (three.size() < 3)
                three << QString();
            if (!first)
                d.NewPage();
            first = false;
            d.setHeader(three.join(QLatin1Char('|')));
            d.Paragraph(QStringLiteral("Page"));
            three.clear();
        };
        for (const auto& n : names) {
            const bool sentence = n.name.size() > 24;
            if (sentence)
                page();
            three << n.name;
            if (sentence || three.size() == 3)
                page();
        }
        page();
    };
    const auto rich = [&](Document& d, bool inBold) {
        QTextDocument doc;
        QTextCursor cur(&doc);
        QTextCharFormat f;
        f.setFontFamilies({QStringLiteral("Arial")});
        f.setFontPointSize(11);
        f.setFontWeight(inBold ? QFont::Bold : QFont::Normal);
        QStringList all;
        for (const auto& n : names)
            all << n.name;
        cur.insertText(all.join(QLatin1Char('\n')), f);
        const print::RichTextLayout layout(doc, 9000);
        for (int at = 0;;) {
            const print::RichTextResult r = d.Canvas().DrawRichText(layout, at, QRectF(1440, 1440, 9000, 13000));
            if (r.done || r.nothingFitted)
                break;
            at = r.next;
            d.NewPage();
        }
    };
    // Each name on a line of its own is read in the order printed; a
    // header's three names on one line a reader takes in its own order.
    const struct {
        const char* what;
        std::function<void(Document&)> print;
        bool inOrder;
    } paths[] = {{"flowing text", flowing, true},
                 {"bold flowing text", bold, true},
                 {"a table", table, true},
                 {"a bold caption", caption, true},
                 {"a header", header, false},
                 {"rich text", [&](Document& d) { rich(d, false); }, true},
                 {"bold rich text", [&](Document& d) { rich(d, true); }, true}};
    QTemporaryDir dir;
    for (const auto& path : paths) {
        SCOPED_TRACE(path.what);
        ui::script::begin([](const QString& why) { ADD_FAILURE() << "told more than once: " << why.toStdString(); });
        ui::script::answer(ui::vbOK);
        Document d;
        d.StartDoc();
        path.print(d);
        d.EndDoc();
        EXPECT_EQ(ui::script::messages().size(), 1);
        ui::script::end();
        const QString pdf = dir.filePath(QString::fromLatin1(path.what) + QStringLiteral(".pdf"));
        ASSERT_TRUE(print::save_pdf(d, pdf));
        const QStringList faults = testing_support::script_faults(pdf, d.pages(), names, path.inOrder);
        EXPECT_TRUE(faults.isEmpty()) << faults.size() << " of " << names.size() << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
    }
}

// The message names the document by its own title, whatever its header or
// first line begins with (a school's long name heads most lists); a document
// given no title is named by its header, or its first line.
TEST(PrintedScripts, TheMessageNamesTheDocumentByItsOwnTitle)
{
    const QString school = QStringLiteral("Te Kura Tuarua o Ngā Tūmanako Seventh-day Adventist High School and Community "
                                          "Learning Centre of the Greater Tarnwick Di");
    ASSERT_EQ(school.size(), 120);
    const QString odd = QStringLiteral("Aroha \uE000 Ngata");
    struct Case {
        QString header, title, firstLine, named;
    };
    const Case cases[] = {
        {school + QStringLiteral("||Students by workplace"), QStringLiteral("Students by workplace"), QString(),
         QStringLiteral("Students by workplace")},
        {school + QStringLiteral("||Date 14/09/2016"), QStringLiteral("Costs Summary"), QString(),
         QStringLiteral("Costs Summary")},
        {QString(), QStringLiteral("Corvale Unit Results"), school, QStringLiteral("Corvale Unit Results")},
        // A long title is shortened with a mark, as a long first line is.
        {QString(), QStringLiteral("Placements and Courses Summary, Costs Summary, Achievements Summary, Corvale Results"),
         QString(), QStringLiteral("Placements and Courses Summary, Costs Summary, Achievements\u2026")},
        {QString(), QString(), QStringLiteral("Corvale Three Month Student Outcome"),
         QStringLiteral("Corvale Three Month Student Outcome")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named.toStdString());
        ui::script::begin([](const QString& why) { ADD_FAILURE() << why.toStdString(); });
        ui::script::answer(ui::vbOK);
        Document d;
        d.StartDoc();
        d.setHeader(c.header);
        if (!c.firstLine.isEmpty())
            d.Paragraph(c.firstLine);
        d.Paragraph(odd);
        d.setTitle(c.title);
        d.EndDoc();
        ASSERT_EQ(ui::script::messages().size(), 1);
        const QString told = ui::script::messages().front();
        EXPECT_TRUE(told.contains(QStringLiteral("the document \u201C%1\u201D cannot").arg(c.named))) << told.toStdString();
        ui::script::end();
    }

    // A title belongs to the document it was given in: the next one starts
    // without it.
    ui::script::begin([](const QString& why) { ADD_FAILURE() << why.toStdString(); });
    ui::script::answer(ui::vbOK);
    Document d;
    d.StartDoc();
    d.setTitle(QStringLiteral("Students by workplace"));
    d.EndDoc();
    d.StartDoc();
    d.Paragraph(QStringLiteral("Corvale Notes"));
    d.Paragraph(odd);
    d.EndDoc();
    ASSERT_EQ(ui::script::messages().size(), 1);
    EXPECT_TRUE(ui::script::messages().front().contains(QStringLiteral("\u201CCorvale Notes\u201D")))
        << ui::script::messages().front().toStdString();
    ui::script::end();
}

}  // namespace
