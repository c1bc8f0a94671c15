/*
 * Turns stored templates into a batch of printed copies on one caller-supplied document. For each
 * template id, the batch loop reads the stored row, works out which employers, students,
 * placements or courses get a copy, then composes those copies in order. The employer being merged
 * travels outside the argument list, in basCV::lMergeemployer, so that global must be set before a
 * copy is composed and cleared afterwards. Once the batch is cancelled, later templates are still
 * read so that their copies count towards the total.
 */
#include "documents/batch_documents.h"

#include "documents/basCV_merge.h"
#include "documents/designed_document.h"
#include "platform/errors/errors.h"
#include "store/basCV.h"

namespace documents {

namespace {

// Holds the replaceable composer; while it is empty, print_templates falls back to compose_copy.
CopyComposer& composer()
{
    static CopyComposer c;
    return c;
}

}  // namespace

void set_copy_composer(CopyComposer c) { composer() = std::move(c); }

// Maps the copy's kind to a composition mode and passes on its ids. MergeIds has no employer slot
// here, so an employer copy relies on basCV::lMergeemployer being set by the caller.
void compose_copy(print::Document& doc, const StoredTemplate& t, const DocumentCopy& c,
                  const std::function<void(const QString& file)>& photographLeftOut)
{
    DesignedTemplate d;
    d.title = t.title;
    d.details = t.rtf;
    d.topLogo = t.logos[0];
    d.bottomLogo = t.logos[1];
    d.topLogoAlign = t.alignments[0];
    d.bottomLogoAlign = t.alignments[1];
    ComposeOptions how;
    switch (c.kind) {
    case CopyKind::Student: how.kind = Composition::StudentCopy; break;
    case CopyKind::Placement: how.kind = Composition::PlacementCopy; break;
    case CopyKind::Course: how.kind = Composition::CourseCopy; break;
    case CopyKind::Employer: how.kind = Composition::EmployerCopy; break;
    }
    how.photographLeftOut = photographLeftOut;
    compose_designed(doc, d, MergeIds{c.student, c.placement, c.course}, true, Notice(), how);
}

// Columns are read by position, so their order in the table matters. Returns nullopt when no row
// has the id.
std::optional<StoredTemplate> read_template(db::Database& d, std::int64_t id)
{
    auto rs = d.openRecordset(QStringLiteral("Select * from [Documents] where [ID] = ") + QString::number(id));
    if (rs->eof())
        return std::nullopt;
    StoredTemplate t;
    t.id = rs->field(0).toLong();
    t.title = rs->field(1).text();
    t.rtf = rs->field(2).text();
    // Slot 0 takes its logo from field 3 and its alignment from field 5; slot 1 uses 4 and 6. An
    // alignment that is absent or outside 0 to 3 becomes alignNone.
    for (int slot : {0, 1}) {
        t.logos[size_t(slot)] = rs->field(3 + slot).text();
        const int k = stored_logo_align(rs->field(5 + slot)).value_or(alignNone);
        t.alignments[size_t(slot)] = k >= 0 && k <= 3 ? k : alignNone;
    }
    rs->close();
    return t;
}

Copies template_copies(db::Database& d, const QString& rtf, Recipients who, const std::vector<qint64>& students)
{
    Copies out;
    if (who != Recipients::Students) {
        auto rs = d.openRecordset(QStringLiteral("Select * from [Employers] order by [ID]"));
        // A negative index means the column was not found; a current-employers run then selects
        // nobody.
        const int current = rs->fieldIndex(QStringLiteral("Current"));
        for (; !rs->eof(); rs->moveNext()) {
            if (who == Recipients::CurrentEmployers && (current < 0 || !rs->field(current).yes()))
                continue;
            DocumentCopy c;
            c.kind = CopyKind::Employer;
            c.employer = qint64(rs->field(0).toLong());
            out.copies.push_back(c);
            ++out.iDocsprinted;
        }
        return out;
    }
    QString sRefs = QStringLiteral("00");
    basCV::RTFMailMergecheck(rtf, {}, sRefs);
    for (qint64 student : students) {
        // "00" gives one copy per student, a leading 1 one per placement, and anything else one
        // per course row. A student without matching rows gets no copy.
        if (sRefs == QStringLiteral("00")) {
            out.copies.push_back({CopyKind::Student, student, 0, 0, 0});
            ++out.iDocsprinted;
        } else if (sRefs[0] == QLatin1Char('1')) {
            auto rs = d.openRecordset(QStringLiteral("Select * from [Placements] where [Student ID] = ") +
                                      QString::number(student) + QStringLiteral(" order by [ID]"));
            // Counted once per student: three placements add three copies but only one to
            // iDocsprinted.
            if (!rs->eof())
                ++out.iDocsprinted;
            for (; !rs->eof(); rs->moveNext())
                out.copies.push_back({CopyKind::Placement, student, qint64(rs->field(0).toLong()), 0, 0});
        } else {
            auto rs = d.openRecordset(QStringLiteral("Select * from [Student courses] where [Student ID] = ") +
                                      QString::number(student) + QStringLiteral(" order by [ID]"));
            for (; !rs->eof(); rs->moveNext()) {
                out.copies.push_back({CopyKind::Course, student, 0, qint64(rs->field(2).toLong()), 0});
                ++out.iDocsprinted;
            }
        }
    }
    return out;
}

BatchResult print_templates(print::Document& doc, bool& bDocstarted, db::Database& d,
                            const std::vector<std::int64_t>& templates, Recipients who,
                            const std::vector<qint64>& students, const BatchProgress& progress)
{
    BatchResult result;
    // Keeps each file name once, however many copies leave it out. Only compose_copy receives this
    // callback.
    const auto leftOut = [&result](const QString& file) {
        if (!result.photographs.contains(file))
            result.photographs << file;
    };
    for (std::int64_t id : templates) {
        std::optional<StoredTemplate> t;
        Copies copies;
        const bool read = errors::guard("frmCVPrints", "generate_multiple_docs", [&] {
            t = read_template(d, id);
            if (t)
                copies = template_copies(d, t->rtf, who, students);
        });
        // A template whose reading failed is skipped without being listed as gone.
        if (!read)
            continue;
        if (!t) {
            if (!result.cancelled)
                result.gone.push_back(id);
            continue;
        }
        result.copies += int(copies.copies.size());
        if (result.cancelled)
            continue;   // counted, not composed
        result.iDocsprinted += copies.iDocsprinted;
        // A failure in one copy ends that template's run; the next goes on.
        errors::guard("frmCVPrints", "generate_multiple_docs", [&] {
            int number = 0;
            for (const DocumentCopy& c : copies.copies) {
                ++number;
                // Asked before composing, with numbers from 1, so a refused copy is not drawn.
                if (progress && !progress(t->title, number, int(copies.copies.size()))) {
                    result.cancelled = true;
                    break;
                }
                basCV::lMergeemployer = c.kind == CopyKind::Employer ? c.employer : 0;
                if (composer())
                    composer()(doc, *t, c);
                else
                    compose_copy(doc, *t, c, leftOut);
                bDocstarted = true;
                ++result.composed;
                basCV::lMergeemployer = 0;
            }
        });
        // Repeated here because a failure while composing skips the reset inside the loop.
        basCV::lMergeemployer = 0;
    }
    return result;
}

// Empty unless cancelled. Stopping at the fourth copy of a first template with 10, followed by one
// with 5, gives "3 of 15 copies; the batch was cancelled".
QString batch_note(const BatchResult& result)
{
    if (!result.cancelled)
        return {};
    return QString::number(result.composed) + QStringLiteral(" of ") + QString::number(result.copies) +
           QStringLiteral(" copies; the batch was cancelled");
}

}  // namespace documents
