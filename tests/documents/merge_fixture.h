// What the merge's tests share: templates made as the document designer
// makes them, a year database holding one student with a placement and a
// course, and the readers the merged parts are read back with.
#pragma once

#include "documents/basCV_merge.h"
#include "documents/merge_field_resolver.h"
#include "platform/errors/errors.h"
#include "platform/richtext/richtext.h"
#include "store/basCV.h"
#include "support/libreoffice.h"
#include "support/keys_of_their_own.h"
#include "support/program_folder.h"
#include "support/qt_print.h"

#include <QFile>
#include <QProcess>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace merge_testing {

// A template whose plain text is `text` (lines at "\n"), written as the
// designer's rich-text box writes it, in Arial 10.
inline QString make_template(const QString& text)
{
    QTextDocument doc;
    QTextCursor cur(&doc);
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Arial")});
    f.setFontPointSize(10);
    cur.insertText(text, f);
    return richtext::write_rtf(&doc);
}

inline QString F(int n) { return QStringLiteral("{cv.spec(%1)}").arg(n); }

// The plain text of a rich-text part as our reader gives it.
inline QString plain(const QString& rtf) { return richtext::rtf_to_plain(rtf); }

// The parts of the last merge, index 1 on.
inline QStringList parts()
{
    QStringList out;
    for (int i = 1; i <= basCV::iMergeparts; ++i)
        out << basCV::sMergeparts[std::size_t(i)];
    return out;
}

// Each part's kind: "rich" for a rich-text part, else the part's text.
inline QStringList kinds()
{
    QStringList out;
    for (const QString& p : parts())
        out << (p.startsWith(QStringLiteral("{\\rtf1")) ? QStringLiteral("rich") : p);
    return out;
}

// The text unrtf reads from an RTF document (its banner lines left out).
inline QString unrtf_text(const QString& rtf, const QString& folder)
{
    const QString file = folder + QStringLiteral("/part.rtf");
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    f.write(rtf.toLatin1());
    f.close();
    QProcess p;
    p.start(QStringLiteral("unrtf"), {QStringLiteral("--text"), file});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << "unrtf failed";
        return QString();
    }
    QStringList lines;
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (!l.startsWith(QLatin1Char('#')) && !l.startsWith(QStringLiteral("-----")))
            lines << l;
    return lines.join(QLatin1Char('\n'));
}

// A year database with one student, two placements and a course; the
// database stays open for the test (as the students window holds it).
class MergeTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        prepared_year(2016);
        basCV::open_database(QStringLiteral("test"));
        basCV::lMergeemployer = 0;
        db::Database& d = *basCV::dbYear;
        testing_support::keys_of_their_own(d);
        d.execute(QStringLiteral("Insert into [Employers] ([ID], [Employer], [Contact]) values (57, ?, ?)"),
                  {QStringLiteral("\u014Ctaki Motors {Wgtn} \\ O'Neill"), QStringLiteral("Ana")});
        d.execute(QStringLiteral("Insert into [Employers] ([ID], [Employer], [Contact]) values (12, ?, ?)"),
                  {QStringLiteral("Kiwi Builders"), QStringLiteral("Bob")});
        const QString notes = QStringLiteral(
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n"
            "\\viewkind4\\uc1\\pard\\f0\\fs20 nuts, bees\r\n\\par see C:\\\\allergies\r\n\\par }");
        d.execute(QStringLiteral("Insert into [Students] ([Family name], [First names], [Preferred], [Address1], "
                                 "[Address2], [Year], [Student notes], [Medications]) values (?, ?, '', ?, ?, '12', ?, "
                                 "?)"),
                  {QStringLiteral("O'Brien"), QStringLiteral("T\u0101mati James"), QStringLiteral("12 Hill Road"),
                   QStringLiteral("Flat 2\r\nMain St"), notes,
                   QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard Inhaler, {blue}\\par Antihistamine\\par }")});
        student = d.scalar(QStringLiteral("Select max([ID]) from [Students]")).toLong();
        d.execute(QStringLiteral("Insert into [Placements] ([Student ID], [Employer ID], [Title]) values (?, 57, ?)"),
                  {qint64(student), QStringLiteral("Motors")});
        placement = d.scalar(QStringLiteral("Select max([ID]) from [Placements]")).toLong();
        d.execute(QStringLiteral("Insert into [Courses] ([Course]) values ('Automotive')"));
        course = d.scalar(QStringLiteral("Select max([ID]) from [Courses]")).toLong();
    }
    void TearDown() override
    {
        basCV::lMergeemployer = 0;
        basCV::close_database(QStringLiteral("test"));
        ProgramFolderTest::TearDown();
    }

    // Field n's value as the merge takes it for the fixture.
    QString value(int n) const
    {
        documents::cvSpec resolver;
        resolver.setID(student);
        resolver.setplacementID(placement);
        resolver.setCourseID(course);
        qint64 employer = 0;
        return resolver.sPec(n, employer);
    }

    void merge(const QString& raw)
    {
        basCV::RTFMailMerge(raw, plain(raw), student, placement, course);
    }

    qint64 student = 0, placement = 0, course = 0;
};

}  // namespace merge_testing
