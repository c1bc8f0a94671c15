/*
 * Runs three jobs that bring standards results into the database: from the export file, from the
 * classroom data and from an earlier export file. Each opens its source before job::run, then
 * works inside the job on two StandardRows sets, placement and course, and calls their write()
 * once after the loop. The two jobs that take an export file pass what fits neither set to
 * MissingStandards. The first two overwrite a stored result when result_replaces() allows it,
 * while the earlier file fills only empty ones.
 */
#include "imports/standards_results.h"

#include "imports/classroom.h"
#include "imports/export_file.h"
#include "imports/job.h"
#include "imports/missing_standards.h"
#include "platform/text/length.h"
#include "platform/ui/ui.h"

#include <QFileInfo>
#include <QHash>
#include <QStringBuilder>
#include <memory>
#include <optional>

namespace imports {

namespace {

constexpr int kPlacementResult = 11;
constexpr int kCourseResult = 8;

// The line of a replaced result: indented by ten blanks in the update from
// the export file, by eight in the update from Classroom Manager.
const QString kResultChangedExport = QStringLiteral("          Result changed from ");
const QString kResultChanged = QStringLiteral("        Result changed from ");

// [Students] keys by normalised NSN: the first student of each. An NSN that
// normalises to "0" (empty or no number) belongs to nobody.
QHash<QString, std::int64_t> students_by_nsn(db::Database& d)
{
    QHash<QString, std::int64_t> out;
    auto rs = d.openRecordset(QStringLiteral("Select [ID], [NSN] from [Students]"));
    for (; !rs->eof(); rs->moveNext()) {
        const QString n = normalised_nsn(rs->field(1).text());
        if (n != QLatin1String("0") && !out.contains(n))
            out.insert(n, rs->field(0).longOr(0));
    }
    return out;
}

}  // namespace

// ================================================================ from the export file

void update_results_from_export(ProgressList& list)
{
    list.clear();
    list.show();
    if (!export_file_exists()) {
        ui::MsgBox(missing_export_file_message(), ui::vbOKOnly);
        return;
    }
    // The reader lives in an optional so that opening it can fail inside the try and still leave
    // it in reach of the job below.
    std::optional<ExportReader> file;
    try {
        file.emplace(export_file_path());
    } catch (...) {
        job::report_current("Command6_Click");
        return;
    }
    // Both refusals, here and above, come before job::run, so a missing or old-format file ends
    // the update before the job starts.
    if (file->first_unknown_line() > 0) {
        ui::MsgBox(old_format_message(), ui::vbOKOnly);
        return;
    }
    job::Hourglass busy;
    const bool done = job::run("Command6_Click", QStringLiteral("Update from Kamar"), list, [&](db::Database& d) {
        const QHash<QString, std::int64_t> students = students_by_nsn(d);
        job::StandardRows placement(d, QStringLiteral("Placement units"), kPlacementResult, false);
        job::StandardRows course(d, QStringLiteral("Student course units"), kCourseResult, false);
        // Declared inside the job, so if something throws, its destructor runs during the
        // unwinding and drops the waiting rows instead of adding them.
        MissingStandards missing(d);

        // Replaces a stored result when the file's is better; returns whether
        // the student has the standard in the table at all.
        const auto update = [&](job::StandardRows& rows, std::int64_t student, const ExportResult& res,
                                bool placementRule) {
            const int r = rows.first(student, res.standard);
            if (r < 0)
                return false;
            // Copied before set_result() so that the progress line can name the replaced value.
            const QString old = rows.result(r);
            if (result_replaces(old, res.result)) {
                const QString given = date_text(res.date);
                rows.set_result(r, res.result.trimmed(), given.isEmpty() ? QString() : given);
                list.add(kResultChangedExport % old % QStringLiteral(" to ") % res.result);
                if (placementRule)
                    list.scroll_when_top_over(20);
                else
                    list.scroll_when_count_over(20);
                list.repaint();
            }
            // True even when the stored result was kept: the caller asks whether the standard has
            // a place, and a kept result must not turn up among the missing standards.
            return true;
        };

        QString nsn;   // of the nearest student record above
        file->rewind();
        for (ExportRecord r; file->next(r);) {
            if (r.type == RecordType::Student) {
                nsn = normalised_nsn(r.field(3));
                list.add(QStringLiteral("Checking ") % r.field(4) % QStringLiteral(", ") % r.field(6));
                list.scroll_when_top_over(20);
                list.repaint();
                continue;
            }
            // normalised_nsn() gives at least "0", so an empty nsn means that no student record
            // has come yet. A student with "0" passes this test but is not in students, so the
            // lookup below gives 0 and the result is skipped.
            if (r.type != RecordType::Result || nsn.isEmpty())
                continue;
            const std::int64_t student = students.value(nsn, 0);
            if (student < 1)
                continue;
            const ExportResult res = read_result(r);
            list.add(QStringLiteral("     Checking standard : ") % res.standard % QStringLiteral(" Result = ") %
                     res.result);
            list.scroll_when_count_over(20);
            list.repaint();
            // Both calls are made before the test, since a direct || would skip the course table
            // once the placement had the standard.
            const bool inPlacement = update(placement, student, res, true);
            const bool inCourse = update(course, student, res, false);
            if (!inPlacement && !inCourse)
                missing.store_result(nsn, res.standard, res.version, res.result);
        }
        placement.write();
        course.write();
        missing.flush();
    });
    // A finished job shows its list from the first line; otherwise the top line is left as it is.
    if (done && list.count() > 0)
        list.set_top(0);
    list.show();
}

// ================================================================ from Classroom Manager

void update_results_from_classroom(ProgressList& list, const QString& folder, int year)
{
    // Opened before the list is cleared, so a failure to open leaves the previous lines in view.
    std::unique_ptr<ClassroomManager> cm;
    try {
        cm = std::make_unique<ClassroomManager>(folder, QStringList{QStringLiteral("Cells5"), QStringLiteral("Cells9")});
    } catch (...) {
        job::report_current("Command2_Click");
        return;
    }
    list.clear();
    list.show();
    const bool done = job::run("Command2_Click", QStringLiteral("Updating from MUSAC"), list, [&](db::Database& d) {
        job::StandardRows placement(d, QStringLiteral("Placement units"), kPlacementResult, true);
        job::StandardRows course(d, QStringLiteral("Student course units"), kCourseResult, false);
        auto students = d.openRecordset(QStringLiteral(
            "Select [ID], [Family name], [First names], [NSN] from [Students] order by [Family name], [First names]"));

        // Classroom Manager's result of a row's standard, when the student is there.
        const auto theirs = [&](job::StandardRows& rows, int r, int cmRow) -> std::optional<ClassroomManager::Result> {
            list.add(QStringLiteral("   Checking result for ") + rows.unit(r) + QLatin1Char('v') + rows.version(r));
            list.scroll_when_top_over(20);
            list.repaint();
            // No value means the student is not in the classroom data, and the row is skipped. A
            // student who is there without a result for this standard gets a default Result
            // instead, and the callers' own tests deal with it.
            if (cmRow <= 0)
                return std::nullopt;
            const auto res = cm->result(cmRow, classroom_standard_code(rows.unit(r), rows.version(r)), year);
            return res ? res : ClassroomManager::Result{};
        };

        for (; !students->eof(); students->moveNext()) {
            const std::int64_t id = students->field(0).longOr(0);
            list.add(QStringLiteral("Checking ") + students->field(1).text() + QStringLiteral(", ") +
                     students->field(2).text());
            list.scroll_when_count_over(20);
            list.repaint();
            const int cmRow = cm->row_of_nsn(students->field(3).text());

            for (int r : placement.of_student(id)) {
                const auto res = theirs(placement, r, cmRow);
                if (!res)
                    continue;
                const QString stored = placement.result(r);
                // Skipping here, before the provider is looked at, means that a stored "X" or a
                // lacking result also leaves the code as it is.
                if (res->achievement.isEmpty() || stored == QLatin1String("X"))
                    continue;
                const bool noCode = placement.code(r).isEmpty();
                // With "A" stored and "M" coming in, the result changes and an empty code is
                // filled if a provider is given; with "M" stored and "A" coming in, just the code
                // is filled.
                if (result_replaces(stored, res->achievement)) {
                    placement.set_result(r, res->achievement.trimmed());
                    if (noCode && !res->provider.isEmpty())
                        placement.set_code(r, res->provider);
                    if (res->achievement != stored) {
                        list.add(kResultChanged + stored + QStringLiteral(" to ") + res->achievement);
                        list.scroll_when_count_over(20);
                        list.repaint();
                    }
                } else if (noCode && !res->provider.isEmpty()) {
                    // Only the provider is new: the stored result stays.
                    placement.set_code(r, res->provider);
                }
            }

            for (int r : course.of_student(id)) {
                const auto res = theirs(course, r, cmRow);
                if (!res)
                    continue;
                const QString stored = course.result(r);
                // result_replaces() itself turns down empty results and a stored "X", so the
                // placement loop's separate test is not needed here, where no code is set.
                if (!result_replaces(stored, res->achievement))
                    continue;
                course.set_result(r, res->achievement.trimmed());
                list.add(kResultChanged + stored + QStringLiteral(" to ") + res->achievement);
                list.scroll_when_top_over(20);
                list.repaint();
            }
        }
        placement.write();
        course.write();
    });
    if (done && list.count() > 0)
        list.set_top(0);
    list.show();
}

// ================================================================ from an earlier export file

namespace {

// One student's lines of the earlier file: its student line and the result
// lines under it.
struct EarlierStudent {
    // These point into file.records, which must stay unchanged while byNsn is in use.
    const ExportRecord* student;
    std::vector<const ExportRecord*> results;
};

struct Working {
    QString standard, version, level, credits, result;
    // False for rows already in [Missing_Standards], true for lines of the file; store() is called
    // for the latter alone.
    bool isNew = false;
};

}  // namespace

void import_earlier_results(ProgressList& list, const QString& path)
{
    // The file is read once; its student lines are found by normalised NSN.
    ExportFile file;
    // A path that is no file is not an error: the records stay empty, and the job still tries the
    // stored missing standards against the student's rows.
    if (QFileInfo(path).isFile()) {
        try {
            file = read_export_file(path, LineReading::Raw);
        } catch (...) {
            job::report_current("Command7_Click");
            return;
        }
    }
    QHash<QString, std::vector<EarlierStudent>> byNsn;
    std::vector<EarlierStudent>* current = nullptr;
    for (const ExportRecord& r : file.records) {
        if (r.type == RecordType::Student) {
            const QString n = normalised_nsn(r.field(3));
            // operator[] may move the hash's values, so current is fetched afresh at each student
            // line, the one place that inserts. A null current makes the result lines under an NSN
            // of "0" drop out.
            current = n == QLatin1String("0") ? nullptr : &byNsn[n];
            if (current)
                current->push_back({&r, {}});
        } else if (r.type == RecordType::Result && current) {
            current->back().results.push_back(&r);
        }
    }

    // Gathered during the job and shown after it, so that none of these boxes holds the job up and
    // none appears if it fails.
    QStringList messages;
    const bool done = job::run("Command7_Click", QStringLiteral("Imports"), list, [&](db::Database& d) {
        MissingStandards missing(d);
        job::StandardRows placement(d, QStringLiteral("Placement units"), kPlacementResult, false);
        job::StandardRows course(d, QStringLiteral("Student course units"), kCourseResult, false);
        auto students = d.openRecordset(QStringLiteral(
            "Select [Family name], [First names], [NSN], [ID] from [Students] order by [Family name], [First names]"));
        for (; !students->eof(); students->moveNext()) {
            const QString name = students->field(0).text() + QStringLiteral(", ") + students->field(1).text();
            const QString nsn = normalised_nsn(students->field(2).text());
            const std::int64_t id = students->field(3).longOr(0);
            list.add(name);
            list.repaint();

            std::vector<Working> work;
            // Stored rows go in first, so known() lets them win over the file's lines for the same
            // standard and version.
            if (nsn != QLatin1String("0"))
                for (const MissingStandard& m : missing.of_student(nsn))
                    work.push_back({m.standard, m.version, m.level, m.credits, m.result, false});
            // work grows as lines are read, so a repeat within the file is dropped too and its
            // first line counts. Versions are compared as text here: "2" and "2.0" are two.
            const auto known = [&](const QString& standard, const QString& version) {
                for (const Working& w : work)
                    if (db::compare_nocase(w.standard, standard) == 0 && db::compare_nocase(w.version, version) == 0)
                        return true;
                return false;
            };
            // value() returns a copy, empty for an NSN the file lacks; the loop keeps it alive,
            // and its pointers still lead into file.records.
            for (const EarlierStudent& s : byNsn.value(nsn)) {
                list.add(text::left(s.student->text, 30));
                for (const ExportRecord* r : s.results) {
                    list.add(QStringLiteral("     ") + r->text);
                    const QString standard = r->field(3).trimmed();
                    const QString version = r->field(4).trimmed();
                    if (known(standard, version))
                        continue;
                    const UnitFacts u = missing.unit(standard, version);
                    work.push_back({standard, version, u.level, u.credits, r->field(5).trimmed(), true});
                }
                list.repaint();
            }

            // A result fills the empty result of the student's own standard
            // of that number and version, on a placement or else on a course.
            int unidentified = 0;
            for (const Working& w : work) {
                bool found = false;
                if (!w.standard.isEmpty()) {
                    for (job::StandardRows* rows : {&placement, &course}) {
                        const int r = rows->first(id, w.standard, w.version);
                        if (r < 0)
                            continue;
                        found = true;
                        // No ranking here: a stored "N" stays even if the file has "E", and found
                        // still keeps the line out of the missing standards.
                        if (rows->result(r).isEmpty() && !w.result.isEmpty())
                            rows->set_result(r, w.result);
                        // The first set that has the standard ends the search, so a course row is
                        // left alone when a placement has it, even if the placement's result was
                        // already filled.
                        break;
                    }
                }
                if (found || !w.isNew)
                    continue;
                missing.store({nsn, w.standard, w.version, w.level, w.credits, w.result});
                // A new line has its credits from [Units], so empty ones mean that [Units] had
                // none to give.
                if (w.credits.isEmpty())
                    ++unidentified;
            }
            if (unidentified > 0)
                messages << QStringLiteral("This student (") + name + QStringLiteral(") had ") +
                                QString::number(unidentified) +
                                QStringLiteral(" standards added for which the number of credits was not able to be "
                                               "identified.") +
                                QLatin1Char('\r') +
                                QStringLiteral("This information can be added by visiting the student's screen on "
                                               "the 'Missing standards' tab.");
        }
        placement.write();
        course.write();
    });
    list.show();
    if (!done)
        return;
    for (const QString& m : messages)
        ui::MsgBox(m, ui::vbOKOnly);
    ui::MsgBox(QStringLiteral("All done"), ui::vbOKOnly);
}

}  // namespace imports
