// A name in every script through the documents' own printing: a designed
// document (the template's rich text merged and drawn page by page) and a
// TEC form (the student's name from the year database), each saved as a PDF
// read back alone: the file is written, every name a font has reads back as
// it is stored, and the document tells, once, of the names no font has.
#include "designed_fixture.h"
#include "tec_forms_fixture.h"

#include "documents/designed_document.h"
#include "store/seeded_templates.h"
#include "support/script_names.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using testing_support::script_names;

QStringList all_names()
{
    QStringList out;
    for (const auto& n : script_names())
        out << n.name;
    return out;
}

class DesignedScriptsTest : public designed_testing::DesignedTest {};

TEST_F(DesignedScriptsTest, EveryScriptReadsBackFromADesignedDocument)
{
    // Every name in the template's text, and one merged into it from the
    // student's record.
    basCV::dbYear->execute(QStringLiteral("update [Students] set [First names] = ? where [ID] = ?"),
                           {QStringLiteral("प्रिया"), tamati_});
    documents::DesignedTemplate t;
    t.details = designed_testing::make_template(all_names().join(QLatin1Char('\n')) + QStringLiteral("\nDear ")
                                                + designed_testing::F(2));
    ui::script::answer(ui::vbOK);
    ASSERT_TRUE(documents::compose_designed(doc_, t, {tamati_, garage_, 0}, false, {}));
    doc_.EndDoc();
    EXPECT_EQ(ui::script::messages().size(), 1) << ui::script::messages().join(QLatin1Char('\n')).toStdString();
    const QString pdf = path(QStringLiteral("scripts.pdf"));
    ASSERT_TRUE(print::save_pdf(doc_, pdf));
    const QStringList faults = testing_support::script_faults(pdf, doc_.pages(), script_names(), true);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    const QStringList merged = testing_support::script_faults(
        pdf, doc_.pages(), {{QStringLiteral("merged"), QStringLiteral("Dear प्रिया")}});
    EXPECT_TRUE(merged.isEmpty()) << merged.join(QLatin1Char('\n')).toStdString();
}

// The sample standards report names its student in bold: the bold name, a
// Hindi one among them, reads back whole after "Student:", each on its own
// page of one document, as the students window composes it for one student
// and batch printing for several.
TEST_F(DesignedScriptsTest, TheBoldNameOfTheStandardsReportReadsBackWhole)
{
    const store::SeededTemplate* seed = store::seeded_template(QStringLiteral("Sample Standards Report"));
    ASSERT_NE(seed, nullptr);
    const QStringList names[] = {{QStringLiteral("शर्मा"), QStringLiteral("प्रिया")},
                                 {QStringLiteral("الأمين"), QStringLiteral("بلال")},
                                 {QStringLiteral("כֹּהֵן"), QStringLiteral("דָּוִד")}};
    documents::DesignedTemplate t;
    t.details = seed->details;
    QStringList wanted;
    for (const QStringList& n : names) {
        const qint64 id = insert("Students", {{"Family name", n[0]}, {"First names", n[1]}});
        ASSERT_TRUE(documents::compose_designed(doc_, t, {id, 0, 0}, &n != &names[0], {}));
        wanted << QStringLiteral("Student: %1 %2").arg(n[1], n[0]).normalized(QString::NormalizationForm_C);
    }
    doc_.EndDoc();
    const QString pdf = path(QStringLiteral("standards.pdf"));
    ASSERT_TRUE(print::save_pdf(doc_, pdf));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    QStringList read;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput())
                                   .remove(QRegularExpression(QStringLiteral("[\u202A-\u202E]")))
                                   .normalized(QString::NormalizationForm_C)
                                   .split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Student:")))
            read << line.simplified();
    EXPECT_EQ(read.join(QLatin1Char('\n')).toStdString(), wanted.join(QLatin1Char('\n')).toStdString());
}

class TecScriptsTest : public tec_testing::TecFormsTest {};

TEST_F(TecScriptsTest, EveryScriptReadsBackFromATecForm)
{
    // A student for each three names: the first name (a name of one word),
    // the middle name and the family name; the withdrawal form of each in
    // one document.
    QStringList oneWord, more;
    for (const QString& name : all_names())
        (name.contains(QLatin1Char(' ')) ? more : oneWord) << name;
    std::vector<qint64> students;
    const auto next = [&] { return !more.isEmpty() ? more.takeFirst() : !oneWord.isEmpty() ? oneWord.takeFirst() : QString(); };
    while (!oneWord.isEmpty()) {
        const QString first = oneWord.takeFirst();
        const QString middle = next();
        const QString family = next();
        students.push_back(insert(QStringLiteral("Students"), {{"Family name", family}, {"First names", first + QLatin1Char(' ') + middle}}));
    }
    ASSERT_TRUE(more.isEmpty());
    ui::script::answer(ui::vbOK);
    print::Document doc;
    const QImage tec = basPrints::tec_logo(), programme = basPrints::programme_logo();
    draw(
        [&](print::Document& d) {
            for (std::size_t i = 0; i < students.size(); ++i) {
                if (i > 0)
                    d.NewPage();
                basPrints::print_Corvale_Withdrawal(students[i], d, 0, yard_, tec, programme);
            }
        },
        &doc);
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join('\n').toStdString();
    EXPECT_EQ(ui::script::messages().size(), 1) << ui::script::messages().join(QLatin1Char('\n')).toStdString();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("forms.pdf"));
    ASSERT_TRUE(print::save_pdf(doc, pdf));
    const QStringList faults = testing_support::script_faults(pdf, doc.pages(), script_names());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
