/*
 * Prints a batch of pathway summaries, each followed by an explanation when asked, and supplies
 * the lists of students to choose from. Those lists hold "Family, First" names filtered by year
 * level, a form that batch_student splits into its parts. print_pathway_summaries checks the
 * printer, then has read_batch_results read all the results and units before the first page is
 * made. For each student, gather_student fills the shared grid and counts credits, and the compose
 * functions lay the pages out on the Report's document. The grid serves one student at a time, so
 * an explanation must follow that student's own gathering.
 */
#include "lists/pathway_summaries.h"

#include "imports/classroom.h"
#include "imports/missing_standards.h"
#include "lists/frmCVPrints_report.h"
#include "platform/db/db.h"
#include "platform/print/print.h"
#include "platform/shell/shell.h"
#include "platform/text/direction.h"
#include "platform/ui/grid.h"
#include "store/basCV.h"
#include "students/finder/school_list.h"
#include "students/pathways/pathways_pages.h"

#include <QFileInfo>
#include <QSet>

namespace lists {

namespace {

// In the order of the five ticks, as pathway_year_filter pairs the two by index.
const QString kYears[5] = {QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13"),
                           QStringLiteral("14")};

QString no_printer_message()
{
    return QStringLiteral("No printer is available, so the pathway summaries cannot be printed.") +
           QLatin1Char('\r') + QStringLiteral("Please install or connect a printer and try again.");
}

QString refused_message(const BatchStudent& st, const QString& why)
{
    return QStringLiteral("The printer did not take the pages of ") + text::isolated(st.familyName) +
           QStringLiteral(", ") + text::isolated(st.firstNames) + QStringLiteral(", so the batch stopped there.") + QLatin1Char('\r') + why;
}

QString classroom_unreadable_message(const QString& folder, const QString& why)
{
    return QStringLiteral("Classroom Manager's database in ") + folder +
           QStringLiteral(" cannot be read, so no pathway summaries were printed.") + QLatin1Char('\r') + why;
}

}  // namespace

// ================================================================ the students offered

QString pathway_year_filter(const std::array<bool, 5>& ticked)
{
    // Ticks for years 11 and 13 give "|11|13|". With nothing ticked the filter is a single bar,
    // which lets no year through.
    QString filter = QStringLiteral("|");
    for (int i = 0; i < 5; ++i)
        if (ticked[size_t(i)])
            filter += kYears[i] + QLatin1Char('|');
    return filter;
}

bool passes_year_filter(const QString& filter, const QString& year)
{
    // The bars on both sides make the match a whole one: year "1" is looked up as "|1|" and is not
    // found in "|11|". An empty year looks for "||", which pathway_year_filter never produces.
    return filter.contains(QLatin1Char('|') + year + QLatin1Char('|'));
}

std::vector<PathwayKid> corvale_kids(db::Database& d, bool vocationalOnly, const QString& filter)
{
    std::vector<PathwayKid> kids;
    // The vocational pathways tick read as the students window reads it
    // ("Y", "1", "Yes" and -1 alike), the year as the window shows it.
    auto rs = d.openRecordset(QStringLiteral("Select [ID], [Family name],[First names],[Year],[NSN],[VPathway] from "
                                             "[Students] order by [Family Name], [First names]"));
    for (; !rs->eof(); rs->moveNext()) {
        if (vocationalOnly && !rs->field(5).yes())
            continue;
        const QString year = basCV::year_level(rs->field(3).text());
        if (passes_year_filter(filter, year))
            kids.push_back({rs->field(1).text() + QStringLiteral(", ") + rs->field(2).text(), year,
                            rs->field(4).text()});
    }
    rs->close();
    return kids;
}

std::vector<PathwayKid> export_kids(const imports::ExportFile& file, const QString& filter, const QString& school)
{
    std::vector<PathwayKid> kids;
    for (const imports::ExportRecord& r : file.records) {
        if (r.type != imports::RecordType::Student)
            continue;
        const imports::ExportStudent s = imports::read_student(r, school);
        if (passes_year_filter(filter, s.yearLevel))
            kids.push_back({s.familyName + QStringLiteral(", ") + s.preferred, s.yearLevel, s.nsn});
    }
    return kids;
}

std::vector<PathwayKid> classroom_kids(imports::ClassroomManager& cm, const QString& filter)
{
    std::vector<PathwayKid> kids;
    for (const students::ClassroomListed& c : students::classroom_list(cm)) {
        if (!passes_year_filter(filter, c.yearLevel))
            continue;
        // Only a student with an NSN cell is offered.
        const std::optional<QString> nsn = cm.nsn_of_row(c.row.toInt());
        if (!nsn)
            continue;
        kids.push_back({c.familyName + QStringLiteral(", ") + c.firstNames, c.yearLevel, *nsn});
    }
    return kids;
}

// ================================================================ a student of the batch

std::optional<BatchStudent> batch_student(const QString& student, const QString& year, const QString& nsn)
{
    // Splits at the first comma: "A, B C" gives "A" and "B C". Text without a comma yields no
    // student, and any later comma stays in the first names.
    const qsizetype comma = student.indexOf(QLatin1Char(','));
    if (comma < 0)
        return std::nullopt;
    return BatchStudent{student.left(comma), student.mid(comma + 1).trimmed(), year, nsn};
}

bool own_export_record(const imports::ExportRecord& record, const BatchStudent& st)
{
    // Names and year level are looked for as parts of the whole line, not in set fields. An NSN
    // that normalises to anything but "0" must also equal the record's field(3); with "0" the
    // texts alone decide.
    const QString& line = record.text;
    if (!line.contains(st.familyName) || !line.contains(st.firstNames) || !line.contains(st.yearLevel))
        return false;
    const QString nsn = imports::normalised_nsn(st.nsn);
    return nsn == QLatin1String("0") || imports::normalised_nsn(record.field(3)) == nsn;
}

namespace {

// The results of the student records from position `first` of the list on
// while they are the student's.
std::vector<pathways::SchoolResult> block_results(const imports::ExportFile& file, const std::vector<int>& students,
                                                  size_t first, const BatchStudent& st)
{
    std::vector<pathways::SchoolResult> out;
    for (size_t k = first; k < students.size(); ++k) {
        const int at = students[k];
        if (k > first && !own_export_record(file.records[size_t(at)], st))
            break;
        const int end = k + 1 < students.size() ? students[k + 1] : int(file.records.size());
        for (int i = at + 1; i < end; ++i) {
            const imports::ExportRecord& r = file.records[size_t(i)];
            if (r.type != imports::RecordType::Result)
                continue;
            const imports::ExportResult res = imports::read_result(r);
            // An "X" is dropped before any counting, here as in scan_export_results and
            // classroom_results.
            if (res.result != QLatin1String("X"))
                out.push_back({res.standard, res.version, res.result});
        }
    }
    return out;
}

}  // namespace

std::vector<pathways::SchoolResult> scan_export_results(const imports::ExportFile& file, const BatchStudent& st)
{
    // Gives the same list as ExportIndex::results, but by one walk over the records. Results are
    // taken from the student's first line on; a following student line that is still hers carries
    // on, and one of another student ends the walk.
    std::vector<pathways::SchoolResult> out;
    bool found = false;
    for (const imports::ExportRecord& r : file.records) {
        if (r.type == imports::RecordType::Student) {
            if (own_export_record(r, st))
                found = true;
            else if (found)
                break;
        } else if (r.type == imports::RecordType::Result && found) {
            const imports::ExportResult res = imports::read_result(r);
            if (res.result != QLatin1String("X"))
                out.push_back({res.standard, res.version, res.result});
        }
    }
    return out;
}

ExportIndex::ExportIndex(const imports::ExportFile& file) : file_(file)
{
    for (size_t i = 0; i < file.records.size(); ++i)
        if (file.records[i].type == imports::RecordType::Student) {
            // Two levels of position: byNsn_ points into students_, and students_ points into
            // file.records. The size is read before the push below, so it is the position this
            // student is about to take.
            byNsn_[imports::normalised_nsn(file.records[i].field(3))].push_back(int(students_.size()));
            students_.push_back(int(i));
        }
}

std::optional<size_t> ExportIndex::first_own(const BatchStudent& st) const
{
    const QString nsn = imports::normalised_nsn(st.nsn);
    if (nsn != QLatin1String("0")) {
        // The NSN narrows the candidates, and own_export_record still has to pass, since names and
        // year level must fit as well. An NSN that is not in the file ends the search, with no
        // fallback to the names.
        const auto it = byNsn_.constFind(nsn);
        if (it == byNsn_.constEnd())
            return std::nullopt;
        for (const int k : *it)
            if (own_export_record(file_.records[size_t(students_[size_t(k)])], st))
                return size_t(k);
        return std::nullopt;
    }
    // Without an NSN the names and year level decide.
    for (size_t k = 0; k < students_.size(); ++k)
        if (own_export_record(file_.records[size_t(students_[k])], st))
            return k;
    return std::nullopt;
}

std::vector<pathways::SchoolResult> ExportIndex::results(const BatchStudent& st) const
{
    const std::optional<size_t> k = first_own(st);
    return k ? block_results(file_, students_, *k, st) : std::vector<pathways::SchoolResult>();
}

int ExportIndex::scan_end(const BatchStudent& st) const
{
    // The result is the record position where this student's reading stops: the next student line
    // that is not hers. With student lines at 2, 6 and 9 and the first two hers, that is 9. A
    // student not found counts as read to the end of the file.
    const std::optional<size_t> first = first_own(st);
    if (!first)
        return int(file_.records.size());
    size_t k = *first + 1;
    while (k < students_.size() && own_export_record(file_.records[size_t(students_[k])], st))
        ++k;
    return k < students_.size() ? students_[k] : int(file_.records.size());
}

std::vector<pathways::SchoolResult> classroom_results(imports::ClassroomManager& cm, const QString& nsn)
{
    std::vector<pathways::SchoolResult> out;
    const int row = cm.row_of_nsn(nsn);
    if (row <= 0)
        return out;
    for (const imports::ClassroomManager::RowResult& r : cm.results_of_row(row)) {
        if (r.achievement == QLatin1String("X"))
            continue;
        // The standard's number is in the first five characters and the version in the next two:
        // "1234502" gives "12345" and "2", the leading zero being lost by going through a number.
        const QString number = (r.code + QStringLiteral("     ")).left(5).trimmed();
        const QString version = QString::number(qint64(basCV::val(r.code.mid(5, 2))));
        out.push_back({number, version, r.achievement});
    }
    return out;
}

// ================================================================ one student's summary

PathwayTable::PathwayTable(const std::vector<courses::VpsEntry>& rows) : rows_(rows)
{
    // Only the first row for a key is indexed, so a later duplicate is never returned by rows_for.
    for (int i = 0; i < int(rows_.size()); ++i)
        if (!first_.contains(rows_[size_t(i)][0]))
            first_.insert(rows_[size_t(i)][0], i);
}

std::vector<courses::VpsEntry> PathwayTable::rows_for(const std::vector<pathways::SchoolResult>& results) const
{
    std::vector<courses::VpsEntry> out;
    // Keeps a row from being returned twice when several results carry the same number. The rows
    // come in the order of the results.
    QSet<int> taken;
    for (const pathways::SchoolResult& r : results) {
        const auto it = first_.constFind(r.number);
        if (it != first_.constEnd() && !taken.contains(*it)) {
            taken.insert(*it);
            out.push_back(rows_[size_t(*it)]);
        }
    }
    return out;
}

pathways::Summary gather_student(const std::vector<pathways::SchoolResult>& results, bool sortByNumber,
                                 const pathways::UnitsIndex& units, const PathwayTable& table,
                                 const pathways::LitnumLists& litnum, ui::FlexGrid& vsfsds)
{
    pathways::Summary s;
    // The order of steps matters: add_standard fills the grid and is handed s.credits to add to,
    // and the sort and the literacy and numeracy count then work on the filled grid.
    pathways::setup_vsfsds(vsfsds);
    const pathways::MarkRules rules{kBatchColours};
    const std::vector<pathways::SchoolResult> distinct = pathways::distinct_results(results);
    const std::vector<pathways::Standard> standards =
        pathways::with_units(units, distinct, pathways::UnitsMatch::VersionOnly);
    const std::vector<courses::VpsEntry> vps = table.rows_for(distinct);
    for (const pathways::Standard& st : standards)
        pathways::add_standard(vsfsds, st, vps, s.credits, rules);
    s.rows = int(standards.size());
    if (sortByNumber)
        pathways::sort_standards(vsfsds, s.rows);
    if (litnum.found)
        s.litnum = pathways::count_literacy_and_numeracy(vsfsds, litnum);
    return s;
}

void compose_summary(print::Document& vsp1, const BatchStudent& st, const pathways::Summary& s, const QString& school,
                     const QDate& today)
{
    // Loaded on the first call and kept for the rest of the run, so a batch does not load it again
    // for each student.
    static const QImage logo = pathways::pathways_logo();
    pathways::generate_pathways(vsp1, {s.credits, s.litnum, school, st.firstNames, st.familyName, today, logo});
}

bool compose_explanation(print::Document& vsp1, const BatchStudent& st, const ui::FlexGrid& vsfsds,
                         const QString& school, const QDate& today, bool bPrint)
{
    // Takes its rows from the grid, which must still hold this student's standards from
    // gather_student.
    return pathways::display_explanation(
        vsp1, {school, st.firstNames, st.familyName, today, pathways::result_rows(vsfsds)}, bPrint);
}

// ================================================================ the batch

bool read_batch_results(db::Database& d, const std::vector<BatchStudent>& students, const pathways::SchoolLink& link,
                        const std::function<void(const QString&)>& say, BatchSources& out)
{
    // Both lists run parallel to students: entry i belongs to student i, and a student with
    // nothing read keeps an empty list.
    out.results.assign(students.size(), {});
    out.oldFormat.assign(students.size(), false);
    if (link.exportFile) {
        const QString path = link.exportPath.isEmpty() ? imports::export_file_path() : link.exportPath;
        if (!QFileInfo(path).isFile()) {
            // Nothing is printed for any student, and each one chosen says why.
            for (size_t i = 0; i < students.size(); ++i)
                say(pathways::export_missing_message());
            return false;
        }
        const imports::ExportFile file = imports::read_export_file(path);
        const imports::ExportRecord* odd = file.first_unknown();
        // The position of the first unknown line, taken as the pointer's distance into records, or
        // -1 for none. Say it is 8: a student whose reading ends at 6 is read as usual, while one
        // whose reading ends at 12 is marked oldFormat and gets no results.
        const int oddAt = odd ? int(odd - file.records.data()) : -1;
        const ExportIndex index(file);
        for (size_t i = 0; i < students.size(); ++i) {
            // Each student's reading is her own: a line of no known type
            // stops only the readings that reach it.
            if (oddAt >= 0 && oddAt < index.scan_end(students[i]))
                out.oldFormat[i] = true;
            else
                out.results[i] = index.results(students[i]);
        }
        out.sortByNumber = true;
    } else if (link.classroom()) {
        try {
            // Opening and reading share one try, so a database error at any student gives up the
            // whole batch before a page is printed.
            imports::ClassroomManager cm(link.cmPath, {QStringLiteral("Cells5"), QStringLiteral("Cells9")});
            for (size_t i = 0; i < students.size(); ++i)
                out.results[i] = classroom_results(cm, students[i].nsn);
        } catch (const db::Error& e) {
            say(classroom_unreadable_message(link.cmPath, e.description()));
            return false;
        }
        out.sortByNumber = false;
    } else {
        return false;
    }
    // The numbers of the whole batch are collected so that the units are read in one call rather
    // than one per student.
    QStringList codes;
    for (const auto& rs : out.results)
        for (const pathways::SchoolResult& r : rs)
            codes << r.number;
    out.units = pathways::UnitsIndex::read(d, codes);
    return true;
}

int print_pathway_summaries(Report& r, db::Database& d, ui::FlexGrid& vsfsds,
                            const std::vector<BatchStudent>& students, const PathwayBatch& b)
{
    r.iListstate = 30;
    const auto say = [&](const QString& m) {
        if (b.say)
            b.say(m);
    };
    const auto progress = [&](const QString& m) {
        if (b.progress)
            b.progress(m);
    };

    // A batch that stops leaves no line of its own or of an earlier batch.
    const auto stopped = [&](const QString& m) {
        progress(QString());
        say(m);
    };

    // A pathways table that cannot be loaded is reported, and the batch goes on.
    BatchSources src;
    if (!courses::load_vps(b.vpsPath.isEmpty() ? courses::vps_path() : b.vpsPath, src.vps))
        say(courses::vps_missing_message());

    // Without a school system, or without students, there is nothing to print.
    if (students.empty() || (!b.link.exportFile && !b.link.classroom())) {
        progress(QStringLiteral("Finished Printing "));
        return 0;
    }
    // Asked before any results are read. A caller's printerReady replaces the platform's own
    // check.
    if (!(b.printerReady ? b.printerReady() : print::printer_available())) {
        stopped(no_printer_message());
        return 0;
    }
    // stopped is passed as the speaker, so a message about a failed read also clears the progress
    // line.
    if (!read_batch_results(d, students, b.link, stopped, src))
        return 0;
    src.litnum = b.litnumPath.isEmpty() ? pathways::read_litnum() : pathways::read_litnum(b.litnumPath);

    const PathwayTable table(src.vps);
    int printed = 0;
    for (size_t i = 0; i < students.size(); ++i) {
        const BatchStudent& st = students[i];
        progress(QStringLiteral("Printing ") + text::isolated(st.familyName) + QStringLiteral(", ") +
                 text::isolated(st.firstNames));
        // Such a student is skipped and not counted, and the batch goes on with the next.
        if (src.oldFormat[i]) {
            say(imports::old_format_message());
            continue;
        }
        // Each student's counts are made without the list, and say so.
        if (!src.litnum.found)
            say(pathways::litnum_missing_message());
        const pathways::Summary s =
            gather_student(src.results[i], src.sortByNumber, src.units, table, src.litnum, vsfsds);
        start_report(r);
        compose_summary(r.vsp1, st, s, b.school, b.today);
        if (!r.vsp1.PrintDoc()) {
            stopped(refused_message(st, r.vsp1.PrintError()));
            return printed;
        }
        // The explanation follows once the summary's pages have been taken. If it is refused, the
        // batch stops and this student is left out of the returned count, which covers the
        // students whose requested pages all went through.
        if (b.explanations && !compose_explanation(r.vsp1, st, vsfsds, b.school, b.today, true)) {
            stopped(refused_message(st, r.vsp1.PrintError()));
            return printed;
        }
        ++printed;
    }
    progress(QStringLiteral("Finished Printing "));
    return printed;
}

}  // namespace lists
