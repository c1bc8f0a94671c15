// The course window over the students window: shown for its current student
// and course row, and calling it back on closing.
#include "courses/frmCVSetcourses.h"
#include "students/frmCVStudents.h"
#include "store/basCV.h"

namespace courses {

namespace {

class StudentsCaller : public CourseWindowCaller {
public:
    explicit StudentsCaller(frmCVStudents* w) : w_(w) {}
    void display_student(std::int32_t id) override { w_->display_student(id); }
    void display_courses() override { w_->display_courses(); }
    void show_courses_tab() override { w_->show_tab(2); }
    void display_course(int row) override { w_->display_course(row); }
    // The course grid's column 0 holds the key of the student's course.
    std::int32_t course_key(int row) override
    {
        return row >= 1 && row < w_->vsfCourses->Rows() ? std::int32_t(basCV::val(w_->vsfCourses->TextMatrix(row, 0)))
                                                        : 0;
    }
    int course_row(std::int32_t key) override
    {
        for (int r = 1; r < w_->vsfCourses->Rows(); ++r)
            if (std::int32_t(basCV::val(w_->vsfCourses->TextMatrix(r, 0))) == key)
                return r;
        return 0;
    }

private:
    frmCVStudents* w_;
};

}  // namespace

void specify_courses(frmCVStudents* students, const QString& sProvin)
{
    StudentsCaller caller(students);
    frmCVSetcourses w(students, &caller);
    w.sProvin = sProvin;
    w.lcurrid = students->lCurrstudent;
    w.iCourserow = students->iCurrcourserow;
    w.exec();
}

}  // namespace courses
