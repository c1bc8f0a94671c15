/*
 * Prints a user-defined list of students, providers, employers or placements over one or several
 * year databases, and writes the same rows to a CSV file when a path is given. run_user_list opens
 * the years, sets the table's format and head, starts the document, and hands over to the method
 * for the list's type. Each of those works in two passes: it gathers an entry with a sort text per
 * record, sorts the entries, then reads each record again to print, write and total its row. The
 * composer shares the report, the CSV writer and the running totals between them.
 */
#include "lists/user_list_run.h"

#include "lists/cvList.h"
#include "platform/shell/shell.h"
#include "store/basCV.h"
#include "store/csv_writer.h"

#include <QFileInfo>
#include <map>
#include <memory>
#include <optional>

namespace lists {

namespace {

// The year databases of a run, each open for the whole run.
class Years {
public:
    // Opens the years oldest first, so the run's own year comes last. That year is opened through
    // a DbJob, the earlier ones read-only from their files.
    Years(int year, bool previousYears)
    {
        for (int y : run_years(year, previousYears)) {
            if (y == year) {
                job_.emplace(QStringLiteral("User lists"));
                years_.emplace_back(y, &job_->db());
                continue;
            }
            const QString path = shell::program_file(QStringLiteral("cv%1.mdb").arg(y));
            // An earlier year without a file is passed over, so all() may hold fewer years than
            // run_years gives.
            if (!QFileInfo(path).isFile())
                continue;
            db::OpenOptions o;
            o.readOnly = true;
            earlier_.push_back(db::Database::open(path, o));
            // The list keeps bare pointers. The databases are held by unique_ptr, so they stay
            // where they are when earlier_ grows.
            years_.emplace_back(y, earlier_.back().get());
        }
    }
    const std::vector<std::pair<int, db::Database*>>& all() const { return years_; }
    // Gives null for a year that was not opened. employers_run asks for years it took from all(),
    // so it can use the result directly.
    db::Database* of(int year) const
    {
        for (const auto& [y, d] : years_)
            if (y == year)
                return d;
        return nullptr;
    }

private:
    std::optional<basCV::DbJob> job_;
    std::vector<std::unique_ptr<db::Database>> earlier_;
    std::vector<std::pair<int, db::Database*>> years_;
};

// Holds what the rows of one run share. The report and run are references and must outlive it; csv
// stays null when no file is asked for, and totals has a slot for each column.
struct Composer {
    Report& r;
    const UserListRun& run;
    std::unique_ptr<store::CsvWriter> csv;
    ListTotals totals;
    bool totalsUsed = false;
    std::vector<bool> dollars;   // totals shown as money

    Composer(Report& report, const UserListRun& u) : r(report), run(u), totals(u.columns.size()) {}

    int code(size_t c) const { return int(basCV::val(run.columns[c].code)); }
    bool sorts(size_t c) const { return run.columns[c].process == u"Sort"; }
    bool totalled(size_t c) const { return run.columns[c].process == u"Total"; }
    void yield() const
    {
        if (run.yield)
            run.yield();
    }

    // A section of one year opens with that year when the run covers
    // several; the employers' one section for all years has none.
    void section_start(std::optional<int> year)
    {
        // The heading needs both a run over several years and a section that belongs to one, so a
        // single-year list starts straight with its rows.
        if (run.previousYears && year)
            r.vsp1.Paragraph(QStringLiteral("\rYear : %1\r\r").arg(*year));
        r.vsp1.setHeader(basCV::sSchoolname + QStringLiteral("||") + run.name);
        r.vsp1.setTitle(run.name);
        r.vsp1.setFooter(basCV::english_date(basCV::today(), QStringLiteral("dd MMM, yyyy")) +
                         QStringLiteral("||Year : ") + run.yearText);
    }

    // One record's row: printed, written, totalled.
    void row(const QStringList& values)
    {
        yield();
        r.vsp1.TableRow(r.sTableformat, values);
        if (csv) {
            // The empty field added at the end gives a data line one field more than the heading
            // line: three columns are written as a,b,c and a closing comma.
            std::vector<store::CsvField> fields;
            for (const QString& v : values)
                fields.push_back({v, false});
            fields.push_back({});   // a data line ends with a comma
            csv->write_line(fields);
        }
        // Values are matched to columns by position, so each caller must supply them in the order
        // of run.columns.
        for (size_t c = 0; c < size_t(values.size()); ++c)
            if (totalled(c)) {
                totals.add(c, values[qsizetype(c)]);
                // Stays set for the rest of the run, while the totals themselves are emptied at
                // the start of each year's section.
                totalsUsed = true;
            }
        yield();
    }

    void totals_row()
    {
        // A list with no Total column, or no rows yet, prints no totals row.
        if (!totalsUsed)
            return;
        const QStringList cells = totals_cells(totals, dollars);
        r.vsp1.TableRow(r.sTableformat, cells);
        if (csv) {
            std::vector<store::CsvField> fields;
            for (const QString& v : cells)
                fields.push_back({v, false});
            fields.push_back({});
            csv->write_line(fields);
        }
    }

    // Builds the front of a record's sort text from the columns marked Sort, in column order with
    // a space between. The list must already be set to the record. With no such column the text is
    // empty, and the name the caller appends decides the order alone.
    QString resolver_key(cvList& list)
    {
        QString key;
        for (size_t c = 0; c < run.columns.size(); ++c) {
            if (!sorts(c) || code(c) <= 0)
                continue;
            if (!key.isEmpty())
                key += u' ';
            key += sort_key_part(list.Listdata(std::int16_t(code(c))));
        }
        return key;
    }

    // Reads the record's value for every column. A cell that comes back as the word Year is
    // replaced by the year given; a year of 0 leaves it as it is, which is how students and
    // providers are read.
    QStringList resolver_values(cvList& list, int year)
    {
        QStringList values;
        for (size_t c = 0; c < run.columns.size(); ++c) {
            QString v = list.Listdata(std::int16_t(code(c)));
            if (year && v == u"Year")
                v = QString::number(year);
            values << v;
        }
        return values;
    }

    // Students and providers: one section a year.
    void records_run(const Years& years, const QString& letter)
    {
        // Any letter other than S reads the providers, so callers pass S or P.
        const bool students = letter == u"S";
        const QString sql = students ? QStringLiteral("Select [ID],[Family name], [First names] from [Students] "
                                                      "order by [Family name], [First names]")
                                     : QStringLiteral("Select [ID],[Provider] from [Providers] order by [Provider]");
        // Declared outside the year loop, so the number runs on: 40 students in the first year and
        // 35 in the second print 40 and then 75.
        qint64 count = 0;
        for (const auto& [y, d] : years.all()) {
            section_start(y);
            totals.reset();
            std::vector<Entry> entries;
            // One cache serves both passes over a year. It is declared before the lists that point
            // to it and so outlives them.
            RecordCache records(*d, letter);
            cvList list(*d, &records);
            list.settype(letter);
            auto rs = d->openRecordset(sql);
            for (; !rs->eof(); rs->moveNext()) {
                list.setrec(std::int64_t(rs->field(0).longOr(0)));
                // The name follows the Sort columns directly and settles the order of records
                // whose columns are equal.
                QString text = resolver_key(list) + rs->field(1).text();
                if (students)
                    text += rs->field(2).text();
                entries.push_back({text, rs->field(0).longOr(0), y});
            }
            sort_entries(entries);
            for (const Entry& e : entries) {
                ++count;
                // Each row gets a fresh resolver set to its record, while the shared cache keeps
                // what was already read.
                cvList one(*d, &records);
                one.setrec(std::int64_t(e.key));
                one.settype(letter);
                row(resolver_values(one, 0));
            }
            totals_row();
            r.vsp1.Paragraph((students ? QStringLiteral("\rNumber of students : %1\r\r")
                                       : QStringLiteral("\rNumber of providers : %1\r\r"))
                                 .arg(count));
        }
    }

    // Employers: one section for all years, each employer once a year.
    void employers_run(const Years& years)
    {
        section_start(std::nullopt);
        std::vector<Entry> entries;
        // Kept by year and beyond the loop, because the rows are printed after all years are
        // gathered and each needs its own year's cache.
        std::map<int, std::unique_ptr<RecordCache>> records;
        for (const auto& [y, d] : years.all()) {
            records[y] = std::make_unique<RecordCache>(*d, QStringLiteral("E"));
            // A file from before employers were marked current holds them
            // all as current.
            const bool marked = d->columnNames(QStringLiteral("Employers")).contains(QStringLiteral("Current"),
                                                                                      Qt::CaseInsensitive);
            // The current ones are told apart as the employers page ticks them.
            const bool onlyCurrent = run.currentEmployers && marked;
            const QString sql = onlyCurrent
                                    ? QStringLiteral("Select [ID],[Employer],[Current] from [Employers] order by [Employer]")
                                    : QStringLiteral("Select [ID],[Employer] from [Employers] order by [Employer]");
            cvList list(*d, records[y].get());
            list.settype(QStringLiteral("E"));
            auto rs = d->openRecordset(sql);
            for (; !rs->eof(); rs->moveNext()) {
                // Field 2 exists just in the query that selects Current, so onlyCurrent must be
                // tested first.
                if (onlyCurrent && !rs->field(2).yes())
                    continue;
                list.setrec(std::int64_t(rs->field(0).longOr(0)));
                // The year behind the bar tells the same employer's entries apart: Mill|2022 and
                // Mill|2023 are two rows of the one section.
                entries.push_back({resolver_key(list) + rs->field(1).text() + u'|' + QString::number(y),
                                   rs->field(0).longOr(0), y});
            }
        }
        sort_entries(entries);
        qint64 count = 0;
        for (const Entry& e : entries) {
            ++count;
            cvList one(*years.of(e.year), records[e.year].get());
            one.setrec(std::int64_t(e.key));
            one.settype(QStringLiteral("E"));
            row(resolver_values(one, e.year));
        }
        totals_row();
        r.vsp1.Paragraph(QStringLiteral("\rNumber of employers : %1\r").arg(count));
    }

    // Placements: one section a year, the placements not withdrawn.
    void placements_run(const Years& years)
    {
        qint64 count = 0;
        for (const auto& [y, d] : years.all()) {
            section_start(y);
            totals.reset();
            // The address setting is read from each year's own defaults; a year without the record
            // counts as not postal.
            const bool postal = [&] {
                auto s = d->openRecordset(QStringLiteral("Select * from [Defaults] where [Description] = ?"),
                                          {db::Value(QStringLiteral("Employer address"))});
                return !s->eof() && column_text(*s, 2) == u"1";
            }();
            // Returns null for no employer ID and for an ID that finds nothing, so the callers
            // have one case to handle.
            auto employer_of = [&](const db::Recordset& p) -> std::unique_ptr<db::Recordset> {
                const db::Value id = p.fieldCount() > 2 ? p.field(2) : db::Value();
                if (id.isNull())
                    return nullptr;   // no employer: not found
                auto e = d->openRecordset(QStringLiteral("Select * from [Employers] where [ID] = ?"), {id});
                return e->eof() ? nullptr : std::move(e);
            };
            std::vector<Entry> entries;
            auto students = d->openRecordset(QStringLiteral("Select * from [Students] order by [Family name], [First names]"));
            for (; !students->eof(); students->moveNext()) {
                const db::Value sid(students->field(0).longOr(0));
                auto places = d->openRecordset(
                    QStringLiteral("Select * from [Placements] where [Student ID] = ? and [Withdrawn] = 0"), {sid});
                for (; !places->eof(); places->moveNext()) {
                    auto employer = employer_of(*places);
                    // Holds bare pointers to the three open recordsets, so they must stay open
                    // while the sort text is built. The employer may be null.
                    PlacementRows rows{places.get(), students.get(), employer.get(), postal};
                    QString key;
                    for (size_t c = 0; c < run.columns.size(); ++c) {
                        if (!sorts(c) || !placement_sort_adds(rows, code(c)))
                            continue;
                        if (!key.isEmpty())
                            key += u' ';
                        key += placement_sort_part(rows, code(c));
                    }
                    // The placement and student IDs follow the family name, parted by bars. The
                    // student ID must stay last, because the second pass takes it back out of this
                    // text.
                    entries.push_back({key + column_text(*students, 1) + u'|' + column_text(*places, 0) + u'|' +
                                           column_text(*students, 0),
                                       places->field(0).longOr(0), y});
                }
            }
            sort_entries(entries);
            for (const Entry& e : entries) {
                ++count;
                // Takes what follows the last bar, so a bar within a name does no harm: Smith|12|7
                // gives student 7.
                const QString sid = e.text.mid(e.text.lastIndexOf(u'|') + 1);
                auto s = d->openRecordset(QStringLiteral("Select * from [Students] where [ID] = ?"),
                                          {db::Value(sid.toLongLong())});
                auto p = d->openRecordset(QStringLiteral("Select * from [Placements] where [ID] = ?"), {db::Value(e.key)});
                // A record that cannot be found again prints no row.
                if (s->eof() || p->eof())
                    continue;
                QStringList values;
                for (size_t c = 0; c < run.columns.size(); ++c) {
                    const int k = code(c);
                    // Each employer column looks the employer up afresh.
                    std::unique_ptr<db::Recordset> employer;
                    // Codes 406 to 410 are the employer columns; the others are given a null
                    // employer and cost no query.
                    if (k >= 406 && k <= 410)
                        employer = employer_of(*p);
                    values << placement_value({p.get(), s.get(), employer.get(), postal}, k);
                }
                row(values);
            }
            totals_row();
            r.vsp1.Paragraph(QStringLiteral("\rNumber of placements : %1\r\r").arg(count));
        }
    }
};

}  // namespace

// Lists the years in rising order, ending with the given one: 2024 gives 2018 to 2024, seven
// years, with previous years and 2024 alone without.
std::vector<int> run_years(int year, bool previousYears)
{
    std::vector<int> out;
    for (int y = previousYears ? year - 6 : year; y <= year; ++y)
        out.push_back(y);
    return out;
}

void run_user_list(Report& r, const UserListRun& run)
{
    Composer c(r, run);
    // The money columns are picked by code, 142 to 144, and just for students; in the other list
    // types no total is shown as money.
    c.dollars.assign(run.columns.size(), false);
    if (run.type == ltStudents)
        for (size_t i = 0; i < run.columns.size(); ++i) {
            const int k = c.code(i);
            c.dollars[i] = k >= 142 && k <= 144;
        }

    // Every year's file opened first: one that is no database stops the
    // run before anything is composed or written.
    const Years years(run.year, run.previousYears);

    // Must come before the width is read, since turning the page changes it. The printable width
    // is cut to a whole number before the columns are shared out.
    r.vsp1.setOrientation(run.landscape ? print::orLandscape : print::orPortrait);
    const double printable = double(qint64(r.vsp1.PageWidth() - r.vsp1.MarginLeft() - r.vsp1.MarginRight()));
    r.sTableformat = table_format(run.columns, printable);
    QStringList head;
    for (const ListColumn& col : run.columns)
        head << col.heading;
    // The format, head and list state are all in place before the page below begins, so that page
    // can already use them.
    r.sTablehead = head.join(u'|');
    r.iListstate = 1;

    // The heading line is written before any section, once for the whole run, however many years
    // follow.
    if (!run.csvPath.isEmpty()) {
        c.csv = std::make_unique<store::CsvWriter>(run.csvPath);
        std::vector<store::CsvField> fields;
        for (const QString& h : head)
            fields.push_back({h, false});
        c.csv->write_line(fields);
    }

    // When a document is already started, the list continues it on a new page instead of starting
    // another.
    if (r.bDocstarted) {
        r.vsp1.NewPage();
    } else {
        r.vsp1.StartDoc();
        r.bDocstarted = true;
    }
    switch (run.type) {
    case ltStudents: c.records_run(years, QStringLiteral("S")); break;
    case ltEmployers: c.employers_run(years); break;
    case ltProviders: c.records_run(years, QStringLiteral("P")); break;
    case ltPlacements: c.placements_run(years); break;
    default: break;
    }
    // Reached once every section is written; an error on the way leaves the file uncommitted.
    if (c.csv)
        c.csv->commit();
    // Ends the document itself, also when it was started before this call, so nothing can be added
    // to it afterwards.
    r.vsp1.EndDoc();
}

}  // namespace lists
