// Batch printing of stored document templates: which copies each template
// gives (one per student, per placement, per course, or per employer), in
// which order, and the run over the chosen templates on one print document.
// Each template is read from [Documents] for the run itself: the design
// page's editor, name and logos are not touched by a batch.
#pragma once

#include "platform/db/db.h"
#include "platform/print/print.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace documents {

// A [Documents] row as the printers use it.
struct StoredTemplate {
    std::int64_t id = 0;
    QString title;
    QString rtf;
    std::array<QString, 2> logos;       // top, bottom: a file name, the prompt or empty
    std::array<int, 2> alignments{};    // 0 no logo, 1 left, 2 centre, 3 right
};
// The row of that key, or nothing when there is none. A null column reads as
// empty text, a null or unknown alignment as 0.
std::optional<StoredTemplate> read_template(db::Database& d, std::int64_t id);

enum class CopyKind { Student, Placement, Course, Employer };
struct DocumentCopy {
    CopyKind kind = CopyKind::Student;
    qint64 student = 0;
    qint64 placement = 0;
    qint64 course = 0;
    qint64 employer = 0;
    bool operator==(const DocumentCopy&) const = default;
};

// Who the copies are for: the chosen students (in list order), or the
// employers, all of them or only the current ones.
enum class Recipients { Students, AllEmployers, CurrentEmployers };

// The copies of a template, in order, and how many students, courses or
// employers started copies (0: nothing to print). A template naming a
// placement field (101-199) gives a copy for every placement of each student,
// withdrawn ones too; else one naming a course field (201-299) a copy for
// every course; else one copy per student. Employer copies follow the
// [Employers] table's order.
struct Copies {
    std::vector<DocumentCopy> copies;
    int iDocsprinted = 0;
};
Copies template_copies(db::Database& d, const QString& rtf, Recipients who, const std::vector<qint64>& students);

// Composes one copy of a template on the document: on a new page of it, or
// as a new document for the first copy of the run. Unset (the program's
// own): the designed document merged for the copy's records, with the
// block fields of its kind of copy (compose_copy).
using CopyComposer = std::function<void(print::Document& doc, const StoredTemplate& t, const DocumentCopy& copy)>;
void set_copy_composer(CopyComposer composer);

// The program's own composition of one copy, from the document's first
// drawing state: a student copy draws the blocks of a student's document, a
// placement copy those of its placement (412 where the document's position
// stands, 151 and 152 only here), a course copy those of a placement copy for
// placement 0, an employer copy only the office box, headings, new page and
// tick boxes. A logo aligned other than centre or right stands at the left.
// A named photograph that is missing or no picture is left out and its file
// told to photographLeftOut. A logo whose file is not in the program folder
// is left out and the copy says so as it is composed ("Top logo not found").
void compose_copy(print::Document& doc, const StoredTemplate& t, const DocumentCopy& copy,
                  const std::function<void(const QString& file)>& photographLeftOut = {});

// A batch's progress, told before each copy is composed: the template's
// title, the copy's number (from 1) and how many copies the template gives.
// Answering false cancels the batch there: the copies composed so far stay
// on the document, and no more are composed.
using BatchProgress = std::function<bool(const QString& title, int copy, int copies)>;

// What a batch did.
struct BatchResult {
    bool cancelled = false;
    int iDocsprinted = 0;
    int composed = 0;                 // copies composed on the document
    int copies = 0;                   // copies the chosen templates give, a cancelled run's rest included
    std::vector<std::int64_t> gone;   // chosen templates whose rows were no longer stored
    QStringList photographs;          // photograph files left out, each once, in the order met
};
// Prints the templates of these keys in order, each for its copies, on doc:
// the first copy starts the document (bDocstarted then set), every later
// copy begins a new page; an employer copy is merged with that employer set.
// A photograph or logo left out does not stop the copies that follow; each
// photograph is told once in the result, not per copy, and each copy says
// of a logo not found that it is missing, as it is composed. The document is not ended here.
// A cancelled run still reads the templates after it, to count their copies.
BatchResult print_templates(print::Document& doc, bool& bDocstarted, db::Database& d,
                            const std::vector<std::int64_t>& templates, Recipients who,
                            const std::vector<qint64>& students, const BatchProgress& progress = {});

// What the preview of a batch says beside its pages: "16 of 30 copies; the
// batch was cancelled" for a cancelled one, "" for a whole one.
QString batch_note(const BatchResult& result);

}  // namespace documents
