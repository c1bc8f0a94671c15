// A user-designed document composed on a print document, without a window:
// the template of [Documents] with its two logos, merged for one student,
// placement and course. The students window's "Print a document" and its
// forms' Print buttons compose through it, so do the copies of the batch
// printing of templates (one copy after another on one document) and the
// design page's merge of the template in its editor.
//
// The page: margins 800 top and bottom, 900 left and right, no header or
// footer; the paper and orientation as the document has them (the design
// page's merge keeps the document's own margins). The logos are drawn on
// the template's first page only, at their natural size (15 twips a pixel).
// The merged parts are drawn in order: rich text page by page from where
// the last part ended, block fields through the block renderers,
// "Page break" and field 414 on a new page. Text beside a right-aligned top
// logo (it starts at the top margin) ends its lines 100 twips left of the
// logo; below the logo the lines take the full width; so does the text
// beside the office-use box (field 406), down to the box's bottom. The
// first page's text, tables and blocks end 100 twips above the bottom logo;
// the pages after it take the whole height between the margins.
#pragma once

#include "platform/print/print.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace db {
class Database;
class Value;
}

namespace documents {

// The prompt a logo slot shows when it names no logo; as a logo's name it
// means none.
inline const QString kNoLogo = QStringLiteral("Click here to select your logo");

// Logo alignments as the designer stores them: 0 "No logo", 1 left,
// 2 centre, 3 right. Any code but 1 and 2 places the logo at the right.
enum LogoAlign : int { alignNone = 0, alignLeft = 1, alignCentre = 2, alignRight = 3 };

// A logo alignment as [Documents] holds it: a whole number as it stands,
// 0 for an empty one (as older year files hold), none for anything else.
std::optional<int> stored_logo_align(const db::Value& v);

// One template as [Documents] holds it.
struct DesignedTemplate {
    QString title;
    QString details;          // the rich text, with its merge fields
    QString topLogo;          // file names in the program folder; "" or kNoLogo: none
    QString bottomLogo;
    int topLogoAlign = 0;
    int bottomLogoAlign = 0;
};

// The records the merge fields are resolved for; 0 or less: none.
struct MergeIds {
    qint64 student = 0;
    qint64 placement = 0;
    qint64 course = 0;
};

// Where the composition tells the user something ("Top logo not found").
// Unset: a message box.
using Notice = std::function<void(const QString&)>;

// What a composition is for. It decides the block fields drawn:
// - Document: the students window's document. Every block field; 412 at the
//   running position; a logo alignment other than 1 and 2 places the logo
//   at the right.
// - StudentCopy: a batch copy for a student. As a document, without 151 and
//   152 (placement fields: their templates are printed per placement).
// - PlacementCopy: a batch copy for one placement. Every block field for
//   that placement, 412 at the running position as in a document.
// - CourseCopy: a batch copy for one course: as a placement copy for
//   placement 0, without 151 and 152.
// - EmployerCopy: a batch copy for an employer: the office box (406), the
//   headings (407, 409, 410), the new page (414) and the tick boxes (415,
//   416); the student's blocks draw nothing.
// - SingleMerge: the design page's merge of the template in its editor. No
//   block is drawn: a block field prints as its own text. The document's
//   margins are kept, its drawing settings are not reset, and a
//   right-aligned top logo leaves the text below it.
// In the batch and the merge a logo alignment other than 2 and 3 places the
// logo at the left. Every copy of the batch begins at the document's first
// drawing state (ResetState).
enum class Composition { Document, StudentCopy, PlacementCopy, CourseCopy, EmployerCopy, SingleMerge };

// The renderers the block fields are drawn by, as the block printers take
// them. Unset members, and the set as a whole until set_block_renderers
// gives another, are the program's own.
struct BlockRenderers {
    std::function<void(qint64 student, print::Document&, bool started)> print_achieved_others,
        print_achieved_standards, print_all_standards;
    std::function<void(qint64 student, print::Document&, bool started, qint64 placement, int which)>
        print_list_of_standards;
    std::function<void(qint64 student, print::Document&, bool started, qint64 placement)> print_learning_planA,
        print_other_notes, print_visits;
    std::function<void(qint64 student, print::Document&, qint64 placement, int which)> print_goals_and_tasks;
    std::function<void(qint64 student, print::Document&, qint64 placement)> print_arrangements;
    std::function<void(print::Document&, qint64 placement, int which)> print_comment;
    std::function<void(print::Document&, int id)> print_headings;
    std::function<void(print::Document&, qint32 yHere)> print_Office_Use;
    std::function<void(qint64 student, print::Document&, qint32 yHere)> print_NSID, print_ethnicities;
    std::function<void(qint64 student, print::Document&, qint32 yHere, qint64 placement)> print_learning_plan,
        print_extras;
    std::function<void(print::Document&, int where, qint32 yHere)> print_tickbox;
};
// Replaces the block renderers (tests record the calls); nullopt: the
// program's own again.
void set_block_renderers(std::optional<BlockRenderers> renderers);

// How a composition goes beyond its template and records.
struct ComposeOptions {
    Composition kind = Composition::Document;
    // Told of a named photograph that was left out because its file is
    // missing or holds no picture (the file's name as stored). Unset: left
    // out without a word.
    std::function<void(const QString& file)> photographLeftOut;
};

// The page of a designed document.
inline constexpr double kTopMargin = 800;
inline constexpr double kBottomMargin = 800;
inline constexpr double kSideMargin = 900;

// The template of that title (the first row of that title), or none. The
// title is bound as a value, so an apostrophe in it is text. A null column
// reads as "" (0 for an alignment, as older year files hold).
std::optional<DesignedTemplate> load_template(db::Database& year, const QString& title);

// Composes the template on doc. append false: the document is dropped and a
// new one begun, every drawing setting at its start (ResetState), with the
// page above. append true: the template begins on a new page of the
// document being composed (a new document when none is open), the pages
// already composed kept before it; the drawing settings are reset as well.
// Below a top logo the first part has the room left down to the bottom
// margin. Text that finds no room left on a page goes on at the top of the
// next.
// The document is left open: the caller ends it (EndDoc) once every template
// of the job is composed, also after a failure, so that the preview shows
// what was drawn. A run-time failure (a block renderer, the year database)
// is reported through the error reporter and returns false, as does any
// error a block renderer reports itself; what was drawn stays.
bool compose_designed(print::Document& doc, const DesignedTemplate& t, const MergeIds& ids, bool append,
                      const Notice& notice = {}, const ComposeOptions& how = {});

// The logos, drawn on the current page. The top logo stands 100 twips below
// the document's current position (the top margin right after the start);
// ytop becomes 100 twips below the picture (unchanged when the file is
// missing: "Top logo not found"). The bottom logo stands with its lower edge
// on the bottom margin; the current position is set to ytop ("Bottom logo
// not found" when the file is missing). A file that is there but cannot be
// read as a picture is left out without a word.
void print_top_logo(print::Document& doc, const QString& file, int align, double& ytop, const Notice& notice = {});
void print_bottom_logo(print::Document& doc, const QString& file, int align, double& ytop,
                       const Notice& notice = {});

// The left edge of a picture of that width by the alignment: 1 the left
// margin, 2 centred between the margins, any other the right, 800 twips in
// from the paper's edge; a picture as wide as the printable width or wider
// stands at the left margin whatever the alignment. (The batch and the
// design page's merge hand 1 for any alignment but 2 and 3.)
double logo_left(const print::Document& doc, double width, int align);

// Whether a logo name names a logo.
bool names_logo(const QString& file);

}  // namespace documents
