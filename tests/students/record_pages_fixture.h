// What the tests of the student's own pages share (contacts and medical,
// notes and loaned items, photograph, layout): doctors with the same name, a
// student with contacts, doctor 12, rich-text medical details, notes and
// loans, in a year database of the year a test asks for; the student's row
// read column by column through the stock sqlite3 tool.
#pragma once

#include "students/students_fixture.h"

#include <QProcess>

namespace students_testing {

class RecordPagesTest : public StudentsTest {
protected:
    // Uses a fresh year database of that year, shown by the main window
    // when it opens (call before open_students).
    void use_year(int year)
    {
        year_ = prepared_year(year);
        testing_support::keys_of_their_own(year_);
        basCV::sPrefyear = QString::number(year);
    }

    // Doctors 12 and 13 share a name; 14 comes first in name order.
    void add_doctors()
    {
        sql(QStringLiteral("insert into [Doctors] ([ID], [Name], [Address], [Phone]) values "
                           "(12, 'Dr Smith', '1 Main Street', '06 555 1212'), "
                           "(13, 'Dr Smith', '9 High Street', '06 555 1313'), "
                           "(14, 'Dr Aho', 'Hospital Road', '06 555 1414')"));
    }

    // Aroha Ngata with her contacts, doctor 12, rich-text medical details,
    // and the notes and loans given.
    std::int64_t add_ngata(const QString& notes = {}, const QString& loans = {})
    {
        return add_student(QStringLiteral("Ngata"), QStringLiteral("Aroha"),
                           {{"Preferred", QStringLiteral("Aroha")},
                            {"Home phone", QStringLiteral("06 555 0001")},
                            {"Cell phone", QStringLiteral("021 555 0001")},
                            {"Emergency name 1", QStringLiteral("Hone Ngata")},
                            {"Emergency relationship 1", QStringLiteral("Father")},
                            {"Emergency phone 1", QStringLiteral("06 555 0002")},
                            {"Emergency cell 1", QStringLiteral("021 555 0002")},
                            {"Emergency name 2", QStringLiteral("Mere Ngata")},
                            {"Emergency relationship 2", QStringLiteral("Mother")},
                            {"Emergency phone 2", QStringLiteral("06 555 0003")},
                            {"Emergency cell 2", QStringLiteral("021 555 0003")},
                            {"Salutation", QStringLiteral("Kia ora Hone and Mere")},
                            {"CG1Email", QStringLiteral("hone@example.nz")},
                            {"CG2Email", QString()},
                            {"Doctor ID", 12},
                            {"Medical conditions", QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}"
                                                                  "\\pard\\f0\\fs20 Asthma\\par }")},
                            {"Medications", QStringLiteral("{\\rtf1\\ansi \\b Ventolin\\b0\\par }")},
                            {"Tetanus", true},
                            {"Tetanus date", QStringLiteral("01/02/2019")},
                            {"Other information", QStringLiteral("Plain text from a save")},
                            {"Student notes", notes},
                            {"Loaned", loans}});
    }

    // Every column of a student's row as the sqlite3 tool prints it (NULL
    // as "<null>").
    QStringList columns(std::int64_t id) const
    {
        QProcess p;
        p.start(QStringLiteral("sqlite3"),
                {QStringLiteral("-list"), QStringLiteral("-separator"), QStringLiteral("\x1f"), QStringLiteral("-newline"),
                 QStringLiteral("\x1e"), QStringLiteral("-nullvalue"), QStringLiteral("<null>"), year_,
                 QStringLiteral("select * from Students where ID = %1").arg(id)});
        p.waitForFinished(30000);
        QString out = QString::fromUtf8(p.readAllStandardOutput());
        if (out.endsWith(QChar(0x1e)))
            out.chop(1);
        return out.split(QChar(0x1f));
    }
    // The positions of the columns that differ between two readings.
    static std::vector<int> changed(const QStringList& before, const QStringList& after)
    {
        std::vector<int> out;
        for (int c = 0; c < std::max(before.size(), after.size()); ++c)
            if (before.value(c) != after.value(c))
                out.push_back(c);
        return out;
    }
    QString setting(const char* key)
    {
        return basCV::get_global_default(QString::fromLatin1(key));
    }

    // Opens the window and shows a student on one of its tabs.
    HookedStudents* show_student(const QString& family, int tab)
    {
        HookedStudents* w = open_students();
        if (!w)
            return nullptr;
        pick(w, family);
        w->show_tab(tab);
        QCoreApplication::processEvents();
        return w;
    }
};

}  // namespace students_testing
