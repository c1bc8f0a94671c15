// A year database filled to its limits, as a school's real data fills it at
// its longest: every text column holds as many characters as the file lets
// it hold (the column's size in the layout), in words of New Zealand names
// and places with macrons and apostrophes; a column the program reads in a
// form of its own (a date, a number, a code, a flag, an entry of a fixed
// list, the records of a memo) holds the widest value of that form. A
// column added to the layout later is filled by the same rules, as full
// words where no rule names its form.
//
// The year (2016): three students, the first with six placements (one
// withdrawn, as is the third student's) of eight standards each and three
// courses of eight standards and two other assessments each; four
// employers, two providers, assessors and doctors; a catalogue of every
// standard used; the school system's results; general notes; every cost
// centre with its items; a designed document holding every merge field the
// designer offers, and the same as the placement page's forms; a saved
// list of each kind; an export design; the settings a printout shows.
//
// Amounts: a single overhead item of the cost centres holds up to
// 9,999,999.99 (ten characters with the cents) and another is a refund of
// over a million, so that a large school's centre and grand totals reach
// eleven and twelve characters; the students' costs about 360,000 more,
// and the funding received is 500,000.00. An item of the other tables holds at most
// 99,999.99 (eight characters): the first of each table's amounts is that
// wide, the rest of three figures, so that the first student's totals
// reach six figures.
//
// Text at its longest beyond the columns' sizes: a school name of a hundred
// and twenty characters, notes that run a document over several pages,
// and wide letters at the full width of the first student's first names.
#pragma once

#include "costs/cost_centres.h"
#include "documents/basCV_merge.h"
#include "documents/frmCVSelfield.h"
#include "lists/user_lists.h"
#include "platform/db/db.h"
#include "store/schema.h"
#include "students/record/student_record.h"

#include <QDate>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

namespace filled_year {

// A hundred and twenty characters, none of its words among the words below.
inline const QString kSchoolName = QStringLiteral(
    "Te Kura Tuarua o Ngā Hau e Whā me St Mary's Seventh-day Adventist College and Community Learning Centre, Ōamaru, Waitaki");

// Words of names and places, with macrons and apostrophes; a column's text
// starts at its own word, so that two columns side by side differ.
inline const QStringList& words()
{
    static const QStringList w{
        QStringLiteral("Mereana"),       QStringLiteral("Elizabeth"),   QStringLiteral("Catherine"),
        QStringLiteral("Te"),            QStringLiteral("Whārekāwakawa"), QStringLiteral("O'Sullivan-Ngāti"),
        QStringLiteral("Kahungunu"),     QStringLiteral("Pōneke"),      QStringLiteral("Ōtautahi"),
        QStringLiteral("Tūhoe"),         QStringLiteral("Whakatāne"),   QStringLiteral("D'Arcy"),
        QStringLiteral("Rōpata"),        QStringLiteral("Hēnare"),      QStringLiteral("Tāmaki"),
        QStringLiteral("Makaurau"),      QStringLiteral("McAllister"),  QStringLiteral("Ruapehu"),
    };
    return w;
}

// Words from word `start` on, joined by blanks, to exactly `width`
// characters (the last word cut where the width ends; never a blank last).
inline QString text_of(int width, int start)
{
    QString out;
    const QStringList& w = words();
    for (int i = 0; out.size() < width; ++i) {
        if (!out.isEmpty())
            out += QLatin1Char(' ');
        out += w[(start + i) % w.size()];
    }
    out = out.left(width);
    if (out.endsWith(QLatin1Char(' ')))
        out[out.size() - 1] = QLatin1Char('a');
    return out;
}

// A longer text for a memo, which has no size: some paragraphs' worth.
inline QString memo_text(int start) { return text_of(600, start) + QStringLiteral(".\r\n") + text_of(300, start + 5) + QLatin1Char('.'); }

// Notes a school writes at length, enough to run a document over several
// pages: eleven paragraphs.
inline QString long_notes(int start)
{
    QString out;
    for (int i = 0; i < 10; ++i)
        out += text_of(600, start + i) + QStringLiteral(".\r\n");
    return out + text_of(300, start + 10) + QLatin1Char('.');
}
inline bool holds_long_notes(const QString& column)
{
    static const QRegularExpression notes(QStringLiteral("^(Student notes|Notes|Arrangements|Report_comment|Employer_comment)$"));
    return notes.match(column).hasMatch();
}

// Wide letters to the width, in words of ten.
inline QString wide_text(int width)
{
    QString out;
    while (out.size() < width)
        out += (out.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("WMWMWMWMWM");
    out = out.left(width);
    if (out.endsWith(QLatin1Char(' ')))
        out[out.size() - 1] = QLatin1Char('W');
    return out;
}

// A date of the year, day and month of two digits each.
inline QString date_of(int n) { return QDate(2016, 1, 11).addDays(17 * n % 340).toString(QStringLiteral("dd/MM/yyyy")); }

// Digits to the width, starting at n.
inline QString digits(int width, int n)
{
    QString out;
    for (int i = 0; out.size() < width; ++i)
        out += QString::number((n + i) % 10);
    return out;
}

// A telephone number with its extension, and more numbers after it, to the width.
inline QString phone_of(int width, int n)
{
    QString out = QStringLiteral("(09) 555 %1 x%2").arg(1230 + n % 10, 4, 10, QLatin1Char('0')).arg(4567 + n);
    while (out.size() < width)
        out += QStringLiteral(" / 021 987 6543");
    return out.left(width).trimmed().size() == width ? out.left(width) : out.left(width - 1) + QLatin1Char('9');
}

// An e-mail address (or a web address) to the width.
inline QString address_of(int width, int n, bool web)
{
    const QString tail = web ? QStringLiteral(".school.nz") : QStringLiteral("@whanau.school.nz");
    QString name = web ? QStringLiteral("www.") : QString();
    const QString base = QStringLiteral("mereana.te-wharekawakawa.osullivan-ngati-kahungunu.poneke");
    while (name.size() + tail.size() < width)
        name += base.mid((n + name.size()) % base.size(), 1);
    return (name + tail).left(width);
}

// The `n`th amount of a table: the first (one in each table) the widest
// single item, the rest of three figures.
inline QString amount_of(int n) { return n == 0 ? QStringLiteral("99999.99") : QStringLiteral("%1.%2").arg(100 + 137 * n % 900).arg(10 + n % 90); }

// The standards of the year: unit standards and achievement standards,
// each with its level, credits and version.
struct Standard {
    QString number;
    int version = 1;
    int level = 1;
    int credits = 2;
};
inline const std::vector<Standard>& standards()
{
    static const std::vector<Standard> all = [] {
        std::vector<Standard> out;
        for (int i = 0; i < 72; ++i) {
            const bool achievement = i % 3 == 2;
            Standard s;
            s.number = QString::number(achievement ? 91000 + 37 * i : 10000 + 331 * i);
            s.version = 1 + i % 12;
            s.level = 1 + i % 3;
            s.credits = achievement ? 4 + i % 3 : 2 + (7 * i) % 19;
            out.push_back(s);
        }
        return out;
    }();
    return all;
}
inline const char* const kResults[] = {"E", "M", "A", "A", "N", "E", "M", "A"};

// The keys of the year's rows.
inline constexpr int kFirstStudent = 1001, kStudents = 3;
inline constexpr int kFirstPlacement = 2001;
inline constexpr int kFirstCourse = 3001, kCourses = 3;
inline constexpr int kFirstEmployer = 4001, kEmployers = 4;
inline constexpr int kFirstProvider = 5001, kProviders = 2;
inline constexpr int kFirstDoctor = 6001, kDoctors = 2;
inline constexpr int kUnitsPerPlacement = 8, kUnitsPerCourse = 8, kOthersPerCourse = 2;
inline constexpr int kWithdrawnPlacement = 2006;

// Each student's placements (the first student's six, then one each).
inline std::vector<std::pair<int, int>> placements()   // key, student
{
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < 6; ++i)
        out.push_back({kFirstPlacement + i, kFirstStudent});
    out.push_back({kFirstPlacement + 6, kFirstStudent + 1});
    out.push_back({kFirstPlacement + 7, kFirstStudent + 2});
    return out;
}
// Each student's courses.
inline std::vector<std::pair<int, int>> student_courses()   // student, course
{
    std::vector<std::pair<int, int>> out;
    for (int c = 0; c < kCourses; ++c)
        out.push_back({kFirstStudent, kFirstCourse + c});
    out.push_back({kFirstStudent + 1, kFirstCourse});
    out.push_back({kFirstStudent + 2, kFirstCourse + 1});
    return out;
}

// A row's values by column: the columns not given take their filled value.
using Given = std::map<QString, db::Value>;

// The records of a memo read in a form of its own, each field as the
// sample's field at its widest: a date stays a date, an amount becomes the
// list's amount, "Yes" stays, a text becomes full words.
inline QString records_of(const schema::ColumnForm& form, int count, int start)
{
    static const QRegularExpression date(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$"));
    static const QRegularExpression number(QStringLiteral("^\\d+(\\.\\d+)?$"));
    const QStringList sample = form.sample.split(form.field);
    QString out;
    for (int r = 0; r < count; ++r) {
        QStringList fields;
        for (int f = 0; f < sample.size(); ++f) {
            const QString& s = sample[f];
            bool category = false;
            for (int k = 0; k < costs::kCategories; ++k)
                category = category || s == costs::type_name(k);
            if (s.isEmpty() || s == QLatin1String("Yes") || s == QLatin1String("L"))
                fields << s;
            else if (category)
                fields << costs::type_name((start + r) % costs::kCategories);
            else if (date.match(s).hasMatch())
                fields << date_of(start + r + f);
            else if (number.match(s).hasMatch())
                fields << amount_of(start * count + r);
            else if (s.startsWith(QLatin1Char('*')))
                fields << QLatin1Char('*') + text_of(40, start + r + f);
            else
                fields << text_of(std::max(40, int(s.size()) * 3), start + r + f);
        }
        out += fields.join(form.field) + form.end;
    }
    return out;
}

// The filled value of a text column with no rule of its own row's.
inline db::Value text_value(const QString& table, const db::Column& c, int row)
{
    const QString& n = c.name;
    const int w = c.size;
    const int seed = int(qHash(table + n) % 97) + row;
    const auto is = [&](const char* pattern) {
        return QRegularExpression(QString::fromLatin1(pattern), QRegularExpression::CaseInsensitiveOption).match(n).hasMatch();
    };
    if (is("date|^DoB$|^Due for completion$|^Sent for marking$|^Date Reported$") ||
        (table == QLatin1String("Notes") && n == QLatin1String("Completed")))
        return date_of(seed);
    if (n == QLatin1String("Time"))
        return QStringLiteral("23:59:59");
    if (is("phone|^cell|^Telephone$|^Emergency cell"))
        return phone_of(w, seed);
    if (is("mail"))
        return address_of(w, seed, false);
    if (n == QLatin1String("Web site"))
        return address_of(w, seed, true);
    if (is("^(NSN|StudentNSN|LocalID|TEC number|Number|Order No|Inv No)$"))
        return digits(w, seed);
    if (n == QLatin1String("Postcode"))
        return QStringLiteral("9016");
    if (is("cost$"))
        return amount_of(row);
    if (n == QLatin1String("Year"))
        return QString::number(13 - row % 3);
    if (n == QLatin1String("Gender"))
        return row % 2 ? QStringLiteral("Male") : QStringLiteral("Female");
    if (n == QLatin1String("Ethnicity")) {
        // The longest the students window offers, and Maori for the first.
        QString longest;
        for (const QString& e : students::ethnicities())
            if (e.size() > longest.size())
                longest = e;
        return row == 0 ? QStringLiteral("Maori") : longest;
    }
    if (is("^(VPathway|TPF)$"))
        return QStringLiteral("Y");
    if (n == QLatin1String("Outcome code"))
        return QStringLiteral("EMP");
    if (n == QLatin1String("Pathway"))
        return QStringLiteral("Social and Community Services");
    if (is("^(Photograph|Password|Print flags|Top logo|Bottom logo)$"))
        return QString();
    if (n == QLatin1String("Rights"))
        return QStringLiteral("11111100000000000000");
    // A standard's number, version, level, credits and result, as the
    // catalogue and the school system give them.
    if (is("^(Unit|Standard)$") || (table == QLatin1String("Units") && n == QLatin1String("Code")))
        return QStringLiteral("91234");
    if (n == QLatin1String("Version"))
        return QStringLiteral("12");
    if (n == QLatin1String("Level"))
        return QStringLiteral("3");
    if (n == QLatin1String("Credits"))
        return QStringLiteral("20");
    if (n == QLatin1String("Result"))
        return QStringLiteral("E");
    // A provider's code and location; the names of a provider and an
    // assessor as their own rows hold them; a placement's key.
    if (n == QLatin1String("Code"))
        return QString::number(8123 + row % kProviders);
    if (n == QLatin1String("Location"))
        return QStringLiteral("1");
    if (n == QLatin1String("Provider") && table != QLatin1String("Providers"))
        return text_of(50, int(qHash(QStringLiteral("ProvidersProvider")) % 97) + row % kProviders);
    if (n == QLatin1String("Assessor"))
        return text_of(20, int(qHash(QStringLiteral("AssessorsName")) % 97) + row % 2);
    if (n == QLatin1String("Placement ID"))
        return QString::number(kFirstPlacement + row);
    // The user, a setting's key, a cost centre's type.
    if (n == QLatin1String("Logon"))
        return QStringLiteral("admin");
    if (table == QLatin1String("Defaults") && n == QLatin1String("Description"))
        return QStringLiteral("Programme Number");
    if (table == QLatin1String("Costs") && n == QLatin1String("Type"))
        return costs::centre_type(0);
    return text_of(w, seed);
}

// The value of any column of a table's `row`th row.
inline db::Value value_of(const QString& table, const db::Column& c, int row)
{
    switch (c.type) {
    case db::Type::YesNo: return true;
    case db::Type::Currency: return db::Value(QString(amount_of(row)).toDouble());
    case db::Type::Long:
    case db::Type::Integer: return db::Value(qint64(1 + row));
    case db::Type::Memo:
        for (const schema::ColumnForm& f : schema::column_forms())
            if (f.kind == schema::ColumnForm::Kind::Records && f.table == table && f.column == c.name)
                return records_of(f, 6, row);
        if (holds_long_notes(c.name))
            return long_notes(int(qHash(table + c.name) % 97) + row);
        return memo_text(int(qHash(table + c.name) % 97) + row);
    case db::Type::Text: return text_value(table, c, row);
    default: return db::Value();
    }
}

// Every column of the table as the upgraded year holds it: the template's,
// then each step's.
inline std::vector<db::Column> columns_of(const QString& table)
{
    std::vector<db::Column> out;
    if (const schema::Table* t = schema::template_table(table))
        out = t->columns;
    for (const schema::StepLayout& s : schema::step_layouts())
        if (s.table.compare(table, Qt::CaseInsensitive) == 0)
            for (const db::Column& c : s.columns)
                if (std::none_of(out.begin(), out.end(), [&](const db::Column& o) { return o.name == c.name; }))
                    out.push_back(c);
    return out;
}

// Adds a row: every column filled, the given ones as given.
inline void add_row(db::Database& d, const QString& table, int row, const Given& given)
{
    QStringList names, marks;
    std::vector<db::Value> values;
    for (const db::Column& c : columns_of(table)) {
        if (c.type == db::Type::AutoNumber && !given.count(c.name))
            continue;
        names << QStringLiteral("[%1]").arg(c.name);
        marks << QStringLiteral("?");
        const auto g = given.find(c.name);
        values.push_back(g != given.end() ? g->second : value_of(table, c, row));
    }
    d.execute(QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)").arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
              values);
}

// A template holding every merge field the designer offers, each after its
// label: the fields of text first, then the blocks the printer draws, each
// after its label and followed by a line; a block drawn where its line
// stands without moving what follows (the office-use box, the student
// number's boxes, the ethnicity squares, the learning plan's frame, the
// extras, the tick boxes) stands alone at the end of its own page, where a
// designed template leaves it room.
inline QString every_field_template()
{
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ");
    const auto escaped = [](const QString& s) {
        QString out;
        for (const QChar ch : s) {
            if (ch == QLatin1Char('\\') || ch == QLatin1Char('{') || ch == QLatin1Char('}'))
                out += QLatin1Char('\\') + QString(ch);
            else if (ch.unicode() > 127)
                out += QStringLiteral("\\u%1?").arg(int(qint16(ch.unicode())));
            else
                out += ch;
        }
        return out;
    };
    const auto field = [](int n) { return QStringLiteral("\\{cv.spec(%1)\\}").arg(n); };
    // The extras (413) follow the learning plan's frame (412) on its page,
    // as the seeded student detail form places them.
    static const int kInPlace[] = {406, 408, 411, 412, 413, 415, 416};
    QString flowing;
    std::map<int, QString> inPlace;
    rtf += escaped(QStringLiteral("Kia ora e te whānau o ")) + field(1) + QStringLiteral("\\par ");
    for (const auto& tab : documents::selfield_entries())
        for (const documents::FieldEntry& e : tab) {
            const QString label = escaped(e.label) + QStringLiteral(": ");
            if (!basCV::is_block_field(QStringLiteral("cv.spec(%1)").arg(e.field)))
                rtf += label + field(e.field) + QStringLiteral("\\par ");
            else if (std::find(std::begin(kInPlace), std::end(kInPlace), e.field) == std::end(kInPlace))
                flowing += label + QStringLiteral("\\par ") + field(e.field) + QStringLiteral("\\par ") +
                           escaped(QStringLiteral("Nā te kura.")) + QStringLiteral("\\par ");
            else
                inPlace[e.field] = (e.field == 413 ? QString() : QStringLiteral("\\{Page---Break\\}") + label + QStringLiteral("\\par ")) +
                                   field(e.field) + QStringLiteral("\\par ");
        }
    for (const auto& [number, part] : inPlace)
        flowing += part;
    return rtf + flowing + QLatin1Char('}');
}

// Names in the scripts a New Zealand roll holds beside English and Māori:
// Chinese, Korean and Hindi, the ʻokina of Tongan and Samoan names, and a
// macron typed as its own mark after the vowel (as a Mac writes it). The
// first student and the first employer keep their names of full width; the
// others take these, so that every output that names a student or an
// employer prints some of them.
struct ScriptName {
    const char* table;
    qint64 id;
    const char* column;
    QString text;
    // What a reader's copy of a page gives back where the text is printed
    // whole (pdftotext's text, blanks aside): the text in Unicode's composed
    // form.
    QString read;
};
inline const std::vector<ScriptName>& script_names()
{
    static const std::vector<ScriptName> names{
        {"Students", kFirstStudent + 1, "Family name", QStringLiteral("陈"), QStringLiteral("陈")},
        {"Students", kFirstStudent + 1, "First names", QStringLiteral("嘉怡"), QStringLiteral("嘉怡")},
        {"Students", kFirstStudent + 1, "Preferred", QStringLiteral("देवनागरी प्रिया"), QStringLiteral("देवनागरीप्रिया")},
        {"Students", kFirstStudent + 2, "Family name", QStringLiteral("김"), QStringLiteral("김")},
        {"Students", kFirstStudent + 2, "First names", QStringLiteral("민준"), QStringLiteral("민준")},
        {"Students", kFirstStudent + 2, "Preferred", QStringLiteral("Hine-Pa\u0304ora ʻAkauʻola"), QStringLiteral("Hine-PāoraʻAkauʻola")},
        {"Employers", kFirstEmployer + 1, "Employer", QStringLiteral("陈氏贸易有限公司 Chén Family Trading Company Limited"),
         QStringLiteral("陈氏贸易有限公司ChénFamilyTradingCompanyLimited")},
        {"Employers", kFirstEmployer + 1, "Contact", QStringLiteral("王 小明"), QStringLiteral("王小明")},
        {"Employers", kFirstEmployer + 2, "Employer", QStringLiteral("김치 Korean BBQ 한국식당 Limited"),
         QStringLiteral("김치KoreanBBQ한국식당Limited")},
    };
    return names;
}
inline void fill_script_names(db::Database& d)
{
    for (const ScriptName& n : script_names())
        d.execute(QStringLiteral("UPDATE [%1] SET [%2] = ? WHERE [ID] = ?").arg(QLatin1String(n.table), QLatin1String(n.column)),
                  {n.text, n.id});
}

// Fills the year (upgraded, empty but for its first user) with the rows above.
inline void fill(db::Database& d)
{
    d.beginTrans();
    int row = 0;
    for (int i = 0; i < kDoctors; ++i)
        add_row(d, QStringLiteral("Doctors"), i, {{QStringLiteral("ID"), qint64(kFirstDoctor + i)}});
    for (int i = 0; i < kEmployers; ++i)
        add_row(d, QStringLiteral("Employers"), i, {{QStringLiteral("ID"), qint64(kFirstEmployer + i)}});
    for (int i = 0; i < kProviders; ++i)
        add_row(d, QStringLiteral("Providers"), i,
                {{QStringLiteral("ID"), qint64(kFirstProvider + i)}, {QStringLiteral("Provider code"), qint64(8123 + i)},
                 {QStringLiteral("Location"), qint64(1)}});
    const auto provider_name = [&](int i) {
        return text_value(QStringLiteral("Providers"), db::Column::text(QStringLiteral("Provider"), 50), i).text();
    };
    const auto assessor_name = [&](int i) {
        return text_value(QStringLiteral("Assessors"), db::Column::text(QStringLiteral("Name"), 20), i).text();
    };
    for (int i = 0; i < 2; ++i)
        add_row(d, QStringLiteral("Assessors"), i, {});
    for (int i = 0; i < kStudents; ++i)
        add_row(d, QStringLiteral("Students"), i,
                {{QStringLiteral("ID"), qint64(kFirstStudent + i)},
                 {QStringLiteral("Doctor ID"), qint64(kFirstDoctor + i % kDoctors)},
                 {QStringLiteral("NSN"), digits(10, 1 + i)}});
    // Wide letters at the full width of the first student's first names.
    d.execute(QStringLiteral("UPDATE [Students] SET [First names] = ? WHERE [ID] = ?"),
              {wide_text(50), qint64(kFirstStudent)});
    // The catalogue.
    for (const Standard& s : standards())
        add_row(d, QStringLiteral("Units"), row++,
                {{QStringLiteral("Code"), s.number}, {QStringLiteral("Version"), qint64(s.version)},
                 {QStringLiteral("Level"), qint64(s.level)}, {QStringLiteral("Credits"), qint64(s.credits)}});
    // Placements and their standards.
    size_t next = 0;
    const auto plas = placements();
    for (size_t p = 0; p < plas.size(); ++p) {
        const auto [key, student] = plas[p];
        const bool withdrawn = key == kWithdrawnPlacement || p + 1 == plas.size();
        add_row(d, QStringLiteral("Placements"), int(p),
                {{QStringLiteral("ID"), qint64(key)}, {QStringLiteral("Student ID"), qint64(student)},
                 {QStringLiteral("Employer ID"), qint64(kFirstEmployer + int(p) % kEmployers)},
                 {QStringLiteral("Start date"), date_of(int(p))}, {QStringLiteral("End date"), date_of(int(p) + 3)},
                 {QStringLiteral("Withdrawn"), qint64(withdrawn ? 1 : 0)},
                 {QStringLiteral("Date withdrawn"), withdrawn ? db::Value(date_of(int(p) + 2)) : db::Value(QString())}});
        for (int u = 0; u < (student == kFirstStudent ? kUnitsPerPlacement : 4); ++u) {
            const Standard& s = standards()[next % standards().size()];
            add_row(d, QStringLiteral("Placement units"), int(next++),
                    {{QStringLiteral("Student ID"), qint64(student)}, {QStringLiteral("Placement ID"), qint64(key)},
                     {QStringLiteral("Unit"), s.number}, {QStringLiteral("Version"), QString::number(s.version)},
                     {QStringLiteral("Level"), QString::number(s.level)},
                     {QStringLiteral("Credits"), QString::number(s.credits)},
                     {QStringLiteral("Result"), QString::fromLatin1(kResults[u % 8])},
                     {QStringLiteral("Provider"), provider_name(u % kProviders)},
                     {QStringLiteral("Assessor"), assessor_name(u % 2)},
                     {QStringLiteral("Code"), QString::number(8123 + u % kProviders)}, {QStringLiteral("Location"), QStringLiteral("1")}});
        }
    }
    // Courses, their standards and assessments, and the students' places on them.
    for (int c = 0; c < kCourses; ++c) {
        add_row(d, QStringLiteral("Courses"), c,
                {{QStringLiteral("ID"), qint64(kFirstCourse + c)}, {QStringLiteral("Provider"), provider_name(c % kProviders)},
                 {QStringLiteral("Code"), QString::number(8123 + c % kProviders)}, {QStringLiteral("Location"), QStringLiteral("1")}});
        for (int u = 0; u < kUnitsPerCourse; ++u) {
            const Standard& s = standards()[(next + size_t(c * kUnitsPerCourse + u)) % standards().size()];
            add_row(d, QStringLiteral("Course units"), c * kUnitsPerCourse + u,
                    {{QStringLiteral("Course ID"), qint64(kFirstCourse + c)}, {QStringLiteral("Unit"), s.number},
                     {QStringLiteral("Version"), QString::number(s.version)}, {QStringLiteral("Level"), QString::number(s.level)},
                     {QStringLiteral("Credits"), QString::number(s.credits)}, {QStringLiteral("Assessor"), assessor_name(u % 2)}});
        }
        for (int o = 0; o < kOthersPerCourse; ++o)
            add_row(d, QStringLiteral("Course others"), c * kOthersPerCourse + o, {{QStringLiteral("Course ID"), qint64(kFirstCourse + c)}});
    }
    int sc = 0, scu = 0, sco = 0;
    for (const auto& [student, course] : student_courses()) {
        const int placement = student == kFirstStudent ? kFirstPlacement + sc : 0;
        add_row(d, QStringLiteral("Student courses"), sc++,
                {{QStringLiteral("Student ID"), qint64(student)}, {QStringLiteral("Course ID"), qint64(course)},
                 {QStringLiteral("Placement ID"), placement ? QString::number(placement) : QString()}});
        const int c = course - kFirstCourse;
        for (int u = 0; u < kUnitsPerCourse; ++u) {
            const Standard& s = standards()[(next + size_t(c * kUnitsPerCourse + u)) % standards().size()];
            add_row(d, QStringLiteral("Student course units"), scu++,
                    {{QStringLiteral("Student ID"), qint64(student)}, {QStringLiteral("Course ID"), qint64(course)},
                     {QStringLiteral("Unit"), s.number}, {QStringLiteral("Version"), QString::number(s.version)},
                     {QStringLiteral("Level"), QString::number(s.level)}, {QStringLiteral("Credits"), QString::number(s.credits)},
                     {QStringLiteral("Result"), QString::fromLatin1(kResults[(u + 3) % 8])},
                     {QStringLiteral("Assessor"), assessor_name(u % 2)}});
        }
        for (int o = 0; o < kOthersPerCourse; ++o)
            add_row(d, QStringLiteral("Student course others"), sco++,
                    {{QStringLiteral("Student ID"), qint64(student)}, {QStringLiteral("Course ID"), qint64(course)},
                     {QStringLiteral("Result"), QStringLiteral("A")}});
    }
    // The school system's results of the first student, and the standards it
    // reported that the catalogue lacks.
    const QString nsn = digits(10, 1);
    for (int i = 0; i < 24; ++i) {
        const Standard& s = standards()[size_t(i)];
        add_row(d, QStringLiteral("Standards"), i,
                {{QStringLiteral("StudentNSN"), nsn}, {QStringLiteral("Standard"), s.number},
                 {QStringLiteral("Version"), QString::number(s.version)}, {QStringLiteral("Level"), QString::number(s.level)},
                 {QStringLiteral("Credits"), QString::number(s.credits)}, {QStringLiteral("Result"), QString::fromLatin1(kResults[i % 8])}});
    }
    for (int i = 0; i < 4; ++i)
        add_row(d, QStringLiteral("Missing_Standards"), i,
                {{QStringLiteral("StudentNSN"), nsn}, {QStringLiteral("Standard"), QString::number(99990 - i)},
                 {QStringLiteral("Version"), QStringLiteral("12")}, {QStringLiteral("Level"), QStringLiteral("3")},
                 {QStringLiteral("Credits"), QStringLiteral("20")}, {QStringLiteral("Result"), QStringLiteral("E")}});
    // General notes and the audit trail.
    for (int i = 0; i < 6; ++i)
        add_row(d, QStringLiteral("Notes"), i, {});
    for (int i = 0; i < 3; ++i)
        add_row(d, QStringLiteral("Audit Trail"), i, {});
    // A setting of the user's own that nothing reads.
    add_row(d, QStringLiteral("User Defaults"), 0, {{QStringLiteral("Logon"), QStringLiteral("admin")}});
    // Every cost centre: the first student-related centre's one item the
    // widest a student's item holds (99,999.99); the first overhead
    // centre's one item the largest a year's item holds (9,999,999.99), the
    // second's first a refund of over a million (-1,234,567.89), so that the
    // costs analysis prints centre totals and a grand total of eleven and
    // twelve characters; the funding received, 500,000.00.
    for (int centre = 0; centre < costs::kCentres; ++centre) {
        const bool one = centre == 0 || centre == costs::kCategories;
        const QString first = centre == costs::kCategories + 1 ? QStringLiteral("-1234567.89") : QStringLiteral("20000.00");
        const QString items = one ? QStringLiteral("%1^%5^%2^%3^Yes^%4~")
                                        .arg(date_of(centre), text_of(60, centre), digits(10, centre), digits(10, centre + 1),
                                             centre == 0 ? QStringLiteral("99999.99") : QStringLiteral("9999999.99"))
                                  : (QStringLiteral("%1^") + first + QStringLiteral("^%2^%3^Yes^%4~%5^1500.00^%6^^^~%7^239.13^%8^^^~"))
                                        .arg(date_of(centre), text_of(60, centre), digits(10, centre),
                                             digits(10, centre + 1), date_of(centre + 1), text_of(40, centre + 1),
                                             date_of(centre + 2), text_of(30, centre + 2));
        add_row(d, QStringLiteral("Costs"), centre, {{QStringLiteral("Type"), costs::centre_type(centre)}, {QStringLiteral("Details"), items}});
    }
    add_row(d, QStringLiteral("Costs"), 0, {{QStringLiteral("Type"), QStringLiteral("Income")}, {QStringLiteral("Details"), QStringLiteral("500000.00")}});
    add_row(d, QStringLiteral("Costs"), 0, {{QStringLiteral("Type"), QStringLiteral("Carried forward")}, {QStringLiteral("Details"), QStringLiteral("0.00")}});
    // A designed document of every field, a saved list of each kind with
    // eight columns of its catalogue, an export design.
    // The same template under the titles the placement page's forms print
    // from, as a school designs them (the agreement's first page only).
    QStringList titles{text_of(100, 4)};
    for (const char* form : {"Student Contract", "Placement Agreement", "Corvale Agreement Page 1", "Medical Declaration",
                             "Corvale Consent", "Permission and Agreement"})
        titles << QString::fromLatin1(form);
    for (const QString& title : titles)
        add_row(d, QStringLiteral("Documents"), 0,
                {{QStringLiteral("Title"), title}, {QStringLiteral("Details"), every_field_template()},
                 {QStringLiteral("Top logo"), QStringLiteral("cvlogocolour.jpg")},
                 {QStringLiteral("Bottom logo"), QStringLiteral("StudentFormLogo.jpg")},
                 {QStringLiteral("Top logo alignment"), qint64(1)}, {QStringLiteral("Bottom logo alignment"), qint64(2)}});
    for (int type = 0; type < 4; ++type) {
        lists::ListDesign design;
        design.type = type;
        design.landscape = type == 0;
        const auto& catalogue = lists::list_catalogue(type);
        for (size_t i = 0; i < catalogue.size() && design.columns.size() < 8; ++i)
            if (!lists::is_blank_column(catalogue[i].code))
                design.columns.push_back({QString::fromUtf8(catalogue[i].text), QStringLiteral("<"), QString(),
                                          QString::number(catalogue[i].code), 1500, std::nullopt});
        add_row(d, QStringLiteral("User lists"), type, {{QStringLiteral("Details"), lists::write_list_design(design)}});
    }
    add_row(d, QStringLiteral("Exports"), 0, {{QStringLiteral("Details"), QStringLiteral("101|102|103|104|")}});
    // The settings a printout shows.
    const auto setting = [&](const char* key, const QString& detail) {
        d.execute(QStringLiteral("DELETE FROM [Defaults] WHERE [Description] = ?"), {QString::fromLatin1(key)});
        d.execute(QStringLiteral("INSERT INTO [Defaults] ([Description], [Detail]) VALUES (?, ?)"), {QString::fromLatin1(key), detail});
    };
    // The school system linked by its export file.
    setting("CMPath", QStringLiteral("KAMAR"));
    setting("Schoolnumber", QStringLiteral("9999"));
    setting("Programme Number", digits(6, 1));
    setting("Advisor", text_of(50, 3));
    setting("Submitter", text_of(50, 6));
    setting("TLA", text_of(50, 9));
    setting("Employer address", text_of(50, 12));
    fill_script_names(d);
    d.commitTrans();
}

// The school system's export file ("tarnwick.csv"): each student's record
// and her results, those of the year's standards she attempted.
inline QByteArray export_file()
{
    QByteArray out = "H,9999,2016\r\n";
    for (int i = 0; i < kStudents; ++i) {
        const QString family = text_of(50, int(qHash(QStringLiteral("StudentsFamily name")) % 97) + i);
        const QString first = text_of(50, int(qHash(QStringLiteral("StudentsFirst names")) % 97) + i);
        out += QStringLiteral("S,%1,%2,%3,%3,%4,%4,,,,,,%5\r\n")
                   .arg(i + 1)
                   .arg(digits(10, 1 + i), family, first)
                   .arg(13 - i % 3)
                   .toUtf8();
        for (int r = 0; r < (i == 0 ? 48 : 6); ++r) {
            const Standard& s = standards()[size_t(r + 8 * i) % standards().size()];
            out += QStringLiteral("R,%1,%2,%3,%4\r\n").arg(i + 1).arg(s.number).arg(s.version).arg(QString::fromLatin1(kResults[r % 8])).toUtf8();
        }
    }
    return out;
}

// The vocational-pathway links ("vps.txt"): every standard of the year in
// pathways of its own; and the literacy and numeracy lists ("litnum.txt").
inline QByteArray vps_file()
{
    QByteArray out;
    int i = 0;
    for (const Standard& s : standards()) {
        QString flags(6, QLatin1Char(' '));
        for (int k = 0; k < 6; ++k)
            if ((i + k) % 3 != 0)
                flags[k] = QLatin1Char('Y');
        out += (s.number + QLatin1Char('*') + flags + QStringLiteral("\r\n")).toUtf8();
        ++i;
    }
    return out;
}
inline QByteArray litnum_file()
{
    QStringList numeracy, literacy;
    int i = 0;
    for (const Standard& s : standards())
        (i++ % 2 ? literacy : numeracy) << s.number;
    return (numeracy.join(QLatin1Char(',')) + QStringLiteral("\r\n-----\r\n") + literacy.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8();
}

}  // namespace filled_year
