// Choosing a course and entering one: showing it, clearing the entry, the
// six course boxes; saving a course with the carry of its values to the
// students who take it; deleting a course; giving the current student the
// course's standards.
#include "courses/courses.h"
#include "courses/frmCVSetcourses.h"
#include "courses/frmCVSetcourses_parts.h"
#include "platform/db/db.h"
#include "platform/text/length.h"
#include "platform/ui/focus.h"
#include "platform/ui/ui.h"

#include <optional>
#include <vector>

using namespace setcourses;

namespace {

const QString kNoCourse = QStringLiteral("No course selected");
const QString kSureDelete = QStringLiteral("Are you sure that you wish to delete this copurse definition?");

// The rows a query gives for a course grid: grid column c from record
// column `from[c]`, the columns in `costs` as basCV::shown_amount shows a
// stored amount.
std::vector<QStringList> course_grid_rows(db::Recordset& rs, std::initializer_list<int> from,
                                          std::initializer_list<int> costs)
{
    std::vector<QStringList> rows;
    for (; !rs.eof(); rs.moveNext()) {
        QStringList& row = rows.emplace_back();
        int c = 0;
        for (const int f : from) {
            const QString text = f < rs.fieldCount() ? rs.field(f).text() : QString();
            const bool money = std::find(costs.begin(), costs.end(), c) != costs.end();
            row << (money ? basCV::shown_amount(text) : text);
            ++c;
        }
    }
    return rows;
}

// Fills a course grid below its heading with the rows, then 20 empty rows
// for new entries and no current cell. Each cell keeps what it shows, so
// that a cell changed since is known. No rows leave the grid as it was set
// up.
void fill_course_grid(ui::FlexGrid* g, const std::vector<QStringList>& rows)
{
    if (rows.empty())
        return;
    g->setRows(1);
    for (const QStringList& row : rows) {
        const int r = g->AddItem();
        for (int c = 0; c < row.size(); ++c)
            g->setStoredText(r, c, row[c]);
    }
    g->setRows(g->Rows() + 20);
    g->setRow(-1);
    g->setCol(-1);
}

}  // namespace

// ================================================================ showing a course

void frmCVSetcourses::vsfCurrentcourses_Click()
{
    // The course clicked is known by its key: saving the course shown first
    // fills the list afresh.
    int row = vsfCurrentcourses->Row();
    const QString clicked = row >= 0 ? vsfCurrentcourses->TextMatrix(row, 0) : QString();
    const auto back_to_shown = [this] {
        int shown = -1;
        for (int r = 0; r < vsfCurrentcourses->Rows() && lCourseid > 0; ++r)
            if (basCV::key(vsfCurrentcourses->TextMatrix(r, 0)) == lCourseid)
                shown = r;
        vsfCurrentcourses->setRow(shown);
    };
    if (!settle_rows_not_kept() || !settle_course()) {
        back_to_shown();
        return;
    }
    if (row >= 0) {
        row = -1;
        for (int r = 0; r < vsfCurrentcourses->Rows() && row < 0; ++r)
            if (vsfCurrentcourses->TextMatrix(r, 0) == clicked)
                row = r;
        vsfCurrentcourses->setRow(row);
        if (row < 0)
            return;
    }
    if (row < 0) {
        clear_course_entry();
        bLoading = -1;
        setup_vsfCourseunits();
        setup_vsfCourseother();
        bLoading = 0;
        return;
    }
    // The course, its standards and its other assessments are read in one
    // read of the year file before the entry changes: a course that cannot
    // be read (told) leaves the course shown, and the list's row back on it,
    // so that a save afterwards stores that course as shown.
    const std::int64_t id = basCV::key(vsfCurrentcourses->TextMatrix(row, 0));
    std::optional<QStringList> course;
    std::vector<QStringList> units, others;
    if (!run("vsfCurrentcourses_Click", [&] {
            db::Database& d = year_db();
            db::ReadScope oneRead(d);
            auto rs = d.openRecordset(QStringLiteral("Select * from [Courses] where [ID] = ?"), {id});
            if (!rs->eof()) {
                QStringList values;
                for (int i = 0; i <= 9; ++i)
                    values << (i < rs->fieldCount() ? rs->field(i).text() : QString());
                course = values;
            }
            rs->close();
            const std::int64_t key = course ? basCV::key(course->at(0)) : -999;
            auto u = d.openRecordset(QStringLiteral("Select * from [Course units] where [Course ID] = ? order by [ID]"),
                                     {key});
            units = course_grid_rows(*u, {0, 2, 3, 4, 5, 6, 8, 7}, {7});
            auto o = d.openRecordset(QStringLiteral("Select * from [Course others] where [Course ID] = ? order by [ID]"),
                                     {key});
            others = course_grid_rows(*o, {0, 2, 3, 4}, {3});
        })) {
        back_to_shown();
        return;
    }
    clear_course_entry();
    bLoading = -1;
    setup_vsfCourseunits();
    setup_vsfCourseother();
    if (course) {
        lCourseid = basCV::key(course->at(0));
        // The cost per student shows as stored, as the user typed it.
        for (int i = 0; i < 6; ++i) {
            QString text = course->at(i + 1);
            if (i == 3)
                text = text::left(text, 15).trimmed();
            ui::show_whole(txtCoursedef[size_t(i)], text);
        }
        // The labels show the code and location stored with the course, and
        // the box its provider, read from nowhere else.
        Label36[0]->setText(course->at(8));
        Label36[1]->setText(course->at(9));
        choose_shown_provider(course->at(7));
        for (int i = 0; i < 6; ++i) {
            sStoredcoursedef[size_t(i)] = txtCoursedef[size_t(i)]->text();
            shownCourse_.shown(i + 1, course->at(i + 1), {txtCoursedef[size_t(i)]});
        }
        shownCourse_.shown(7, course->at(7), {cmbCourseprovider});
        shownCourse_.shown(8, course->at(8), {Label36[0]});
        shownCourse_.shown(9, course->at(9), {Label36[1]});
    }
    fill_course_grid(vsfCourseunits, units);
    fill_course_grid(vsfCourseother, others);
    Command12->show();
    bLoading = 0;
}

void frmCVSetcourses::cmdAddnewcourse_Click()
{
    if (!settle_rows_not_kept() || !settle_course())
        return;
    clear_course_entry();
    txtCoursedef[0]->setFocus(Qt::OtherFocusReason);
}

void frmCVSetcourses::clear_course_entry()
{
    bLoading = -1;
    shownCourse_.clear();
    for (QLineEdit* t : txtCoursedef)
        t->clear();
    cmbCourseprovider->setEditText(QStringLiteral("Select"));
    providerShown_ = cmbCourseprovider->currentText();
    Label36[0]->clear();
    Label36[1]->clear();
    setup_vsfCourseunits();
    setup_vsfCourseother();
    lCourseid = -999;
    // What was typed went with the entry (asked about first, or deleted
    // with its course), and its mark with it: the mark stands only on a
    // course that holds an edit not saved.
    courseTyped_ = false;
    ui::set_back_colour(cmdSavecoursechanges, ui::kButtonFace);
    bLoading = 0;
}

// ================================================================ the six boxes

void frmCVSetcourses::txtCoursedef_LostFocus(int Index)
{
    if (Index != 1 && Index != 2 && Index != 5)
        return;
    QLineEdit* t = txtCoursedef[size_t(Index)];
    // Only a typed date or cost is checked: a box entered and left keeps its
    // text.
    if (ui::left_as_entered(t))
        return;
    // A cost that is no amount is refused and the box given back what it
    // held when it was entered; an amount is put in its shown form.
    std::optional<QString> cost;
    if (Index == 5) {
        cost = basCV::typed_cost(t->text());
        if (!cost) {
            ui::MsgBox(QStringLiteral("Invalid cost - please re-enter"));
            // Given back, the box holds nothing the typing has not marked.
            const std::int16_t loading = bLoading;
            bLoading = -1;
            t->setText(ui::entered_text(t));
            bLoading = loading;
            return;
        }
    }
    const QString tidy = cost ? *cost : basCV::check_date(t->text());
    if (tidy == t->text())
        return;
    // The date or cost put in its shown form is no change of the user's: the typing
    // before it marked the costs already (or told once why it could not).
    const std::int16_t loading = bLoading;
    bLoading = -1;
    t->setText(tidy);
    bLoading = loading;
}

void frmCVSetcourses::txtCoursedef_Change(int)
{
    if (bLoading)
        return;
    mark_course_typed();
    // A mark the file could not take (told once) is not tried again at every
    // key typed after it: it is written with the course when it is saved.
    if (costsMarkOwed_)
        return;
    if (!run("txtCoursedef_Change",
             [] { basCV::save_global_detail(QStringLiteral("Costs changed"), QStringLiteral("True")); }))
        costsMarkOwed_ = true;
}

// ================================================================ saving

void frmCVSetcourses::cmdSavecoursechanges_Click()
{
    courses::CourseEntry e;
    for (int i = 0; i < 6; ++i)
        e.def[size_t(i)] = txtCoursedef[size_t(i)]->text();
    e.provider = cmbCourseprovider->currentText();
    e.code = Label36[0]->text();
    e.location = Label36[1]->text();

    // A value left as its box showed it is stored, and carried to the
    // students, as the file holds it: a duration longer than the box's
    // fifteen characters, a cost "2.675" shown "2.68".
    courses::CourseEntry kept = e;
    for (const int c : shownCourse_.kept_columns()) {
        kept.keep[size_t(c)] = true;
        if (c >= 1 && c <= 6)
            kept.def[size_t(c - 1)] = shownCourse_.kept(c)->text();
    }
    switch (courses::check_course(kept)) {
    case courses::CourseCheck::NoTitle:
        ui::MsgBox(QStringLiteral("No course title specified"));
        return;
    case courses::CourseCheck::NoDates:
        ui::MsgBox(QStringLiteral("Specify both start and end dates"));
        return;
    case courses::CourseCheck::NoProvider:
        ui::MsgBox(QStringLiteral("No provider specified"));
        return;
    case courses::CourseCheck::BadCost:
        ui::MsgBox(QStringLiteral("Invalid cost - please re-enter"));
        return;
    case courses::CourseCheck::Ok:
        break;
    }

    courses::Stored stored;
    // The costs' mark the typing owes and the course are one transaction: a
    // refusal of either leaves neither, and the mark stays owed.
    if (!run("cmdSavecoursechanges_Click", [&] {
            db::Database& d = year_db();
            db::Transaction tx(d);
            if (costsMarkOwed_)
                basCV::save_global_detail(d, QStringLiteral("Costs changed"), QStringLiteral("True"));
            stored = courses::store_course(d, lCourseid, kept);
            tx.commit();
        }))
        return;
    costsMarkOwed_ = false;
    if (stored.duplicate) {
        ui::MsgBox(QStringLiteral("You already have a course of this title defined.") + basCV::kCr +
                   QStringLiteral("If you wish to alter this course's details then please select the course in "
                                  "question before making changes"));
        return;
    }
    // Only a stored row gives the entry its key.
    lCourseid = stored.key;
    shownCourse_.saved([&](int c) {
        return c >= 1 && c <= 6 ? db::Value(e.def[size_t(c - 1)]) : c == 7 ? db::Value(e.provider)
                                                                   : c == 8 ? db::Value(e.code)
                                                                            : db::Value(e.location);
    });

    load_current_courses();
    for (int r = 0; r < vsfCurrentcourses->Rows(); ++r) {
        if (basCV::key(vsfCurrentcourses->TextMatrix(r, 0)) == lCourseid) {
            vsfCurrentcourses->setRow(r);
            break;
        }
    }

    bool changed = false;
    for (int i = 0; i < 6; ++i)
        changed = changed || e.def[size_t(i)] != sStoredcoursedef[size_t(i)];
    if (changed &&
        ui::MsgBox(QStringLiteral("You have made one or more changes to this course.") + basCV::kCr +
                       QStringLiteral("Do you wish to apply these to all students already taking this course?"),
                   ui::vbYesNo) == ui::vbYes) {
        if (!run("cmdSavecoursechanges_Click",
                 [&] { courses::carry_course_to_students(year_db(), lCourseid, kept); }))
            return;
    }
    ui::set_back_colour(cmdSavecoursechanges, ui::kButtonFace);
    courseTyped_ = false;
    sStoredcoursedef = e.def;
}

void frmCVSetcourses::mark_course_typed()
{
    courseTyped_ = true;
    ui::set_back_colour(cmdSavecoursechanges, ui::kLightRed);
}

bool frmCVSetcourses::settle_course()
{
    // Standards added from the picker colour the save button too, but they
    // are stored as they are added: only typing and a provider picked are
    // asked about.
    if (!courseTyped_)
        return true;
    // Kept, the course stays shown with the typing, as a refused save leaves it.
    return ui::offer_to_save(
        QStringLiteral("Save changes to the course?"),
        [this] {
            cmdSavecoursechanges_Click();
            // Only a course stored is left.
            return !courseTyped_;
        },
        [this] { courseTyped_ = false; });
}

// ================================================================ deleting

void frmCVSetcourses::cmdDeletethiscourse_Click()
{
    if (lCourseid == 0 || lCourseid == -999) {
        ui::MsgBox(kNoCourse);
        return;
    }
    bool deleted = false;
    run("cmdDeletethiscourse_Click", [&] {
        db::Database& d = year_db();
        const int n = courses::count_course_students(d, lCourseid);
        if (n > 0 && ui::MsgBox(QStringLiteral("This course is currently taken by ") + QString::number(n) +
                                    QStringLiteral(" students.") + basCV::kCr + kSureDelete + basCV::kCr +
                                    QStringLiteral("Students taking the course will have it removed from their record"),
                                ui::vbYesNo) != ui::vbYes)
            return;
        if (ui::MsgBox(kSureDelete, ui::vbYesNo) != ui::vbYes)
            return;
        courses::delete_course(d, lCourseid);
        deleted = true;
    });
    if (!deleted)
        return;
    load_current_courses();
    clear_course_entry();
}

// ================================================================ attaching to the student

void frmCVSetcourses::Command12_Click()
{
    if (lCourseid <= 0) {
        ui::MsgBox(kNoCourse);
        return;
    }
    // No rows for a student who is not yet stored.
    if (lcurrid < 1) {
        ui::MsgBox(QStringLiteral("This student has not yet been saved.") + basCV::kCr +
                   QStringLiteral("Please save the student before attaching standards to the student."));
        return;
    }
    std::vector<courses::CourseStandard> standards;
    for (int r = 1; r < vsfCourseunits->Rows(); ++r)
        standards.push_back({vsfCourseunits->TextMatrix(r, 1), vsfCourseunits->TextMatrix(r, 2),
                             vsfCourseunits->TextMatrix(r, 3), vsfCourseunits->TextMatrix(r, 4),
                             vsfCourseunits->TextMatrix(r, 5)});
    int n = 0;
    if (!run("Command12_Click",
             [&] { n = courses::attach_course_standards(year_db(), lcurrid, lCourseid, standards); }))
        return;
    ui::MsgBox(QStringLiteral("All done. ") + QString::number(n) + QStringLiteral(" standards freshly attached"));
}
