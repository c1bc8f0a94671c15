// The generator of the pre-designed lists: the chosen option's list state, a
// fresh report, the year database held and the hourglass shown while the
// list runs, then the document ended and shown in the preview.
#include "lists/frmCVPrints.h"

#include "lists/student_details.h"
#include "platform/errors/errors.h"
#include "platform/ui/busy.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"

using namespace basCV;

namespace lists {

void testdate(const QString& sdate, bool& bDoit, double iDays)
{
    const QDate d = read_date(sdate);
    if (!d.isValid())
        return;
    const qint64 days = today().daysTo(d);
    if (days >= 0 && double(days) <= iDays)
        bDoit = true;
}

}  // namespace lists

void frmCVPrints::cmdGenerate_student_list_Click()
{
    cmdEmail->setText(QStringLiteral("Save as a pdf file"));
    sTablehead.clear();
    int chosen = -1;
    for (int i = 0; i < 25 && chosen < 0; ++i)
        if (optStudents[size_t(i)]->isChecked())
            chosen = i;
    if (chosen < 0) {
        ui::MsgBox(QStringLiteral("Please select list format required"), ui::vbOKOnly);
        return;
    }
    iListstate = std::int16_t(chosen + 1);
    if (chosen == 0) {
        sTableformat = QStringLiteral("<2700|<1800|<3600|<3600|<3000;");
        sTablehead = QStringLiteral("Name|Details|Address|Phones|Gender/Ethnicity/Vehicles");
    }
    // A run abandoned by an error gives the database and the pointer back,
    // and leaves its document unended and the preview as it was.
    const bool ran = errors::guard(lists::kPrintsModule, "cmdGenerate_student_list_Click", [&] {
        start_report();
        DbJob job(QStringLiteral("list printing"));
        // Once the list has the year database, the window takes no clicks
        // while it runs (the lists repaint it), and none made meanwhile act
        // afterwards.
        ui::Busy busy(this);
        run_list(chosen);
    });
    if (!ran)
        return;
    vsp1.EndDoc();
    show_page(6);
}

void frmCVPrints::run_list(int option)
{
    switch (option) {
    case 0: case 1: case 2: case 3: case 13: {
        lists::StudentDetailsOptions options{sTableformat, sTablehead, bDocstarted, lists::current_year(),
                                             [this] { repaint(); }};
        lists::print_student_details(vsp1, *dbYear, iListstate, options);
        break;
    }
    case 4: case 5: case 15: case 17: case 20:
        standards_lists();
        break;
    case 6: case 7:
        medical_contacts_lists();
        break;
    case 8: case 9:
        employers_lists();
        break;
    case 10:
        placement_documents_list();
        break;
    case 11:
        students_out_between_list();
        break;
    case 12:
        list_providers();
        break;
    case 14:
        loaned_items();
        break;
    case 16:
        gender_by_ethnicity();
        break;
    case 22: case 23: {
        std::int16_t iWhich = optStudents[22]->isChecked() ? -1 : 0;
        vocation_pathways_analysis(iWhich);
        break;
    }
    case 18: case 19:
        placement_visits();
        break;
    case 21:
        placement_details();
        break;
    case 24:
        print_course_lists();
        break;
    default:
        break;
    }
}
