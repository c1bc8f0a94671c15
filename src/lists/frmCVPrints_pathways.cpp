/*
 * Shows students in a grid and prints vocational pathway summaries for the rows selected. The
 * source options and year boxes feed load_students(), which reads first and refills the grid once
 * the read has gone through without an error; shown_ keeps the choice the grid belongs to, so that
 * a failed read can put it back. The window's bLoading flag holds back the reads that setting
 * those options from code would start. Generating stores the print options, turns the selected
 * rows into batch students and hands them to print_pathway_summaries().
 */
#include "lists/frmCVPrints_pathways.h"

#include "imports/classroom.h"
#include "imports/export_file.h"
#include "lists/pathway_summaries.h"
#include "platform/errors/errors.h"
#include "platform/ui/busy.h"
#include "platform/ui/grid.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "students/finder/school_list.h"
#include "students/pathways/pathways.h"
#include "students/pathways/pathways_pages.h"

#include <QPixmap>

namespace lists {

namespace {

QFont tahoma(bool bold)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(9.75);
    f.setBold(bold);
    return f;
}

// Made anew at each call, so a change of the export setting or of the path counts from the next
// read or print on.
pathways::SchoolLink school_link() { return {basCV::bExportlink != 0, basCV::sCMPath, {}}; }

}  // namespace

PathwaySummariesPanel::PathwaySummariesPanel(frmCVPrints& window) : PrintsPanel(window.picTabs[10]), w_(window)
{
    setObjectName(QStringLiteral("PathwaySummariesPanel"));
    Label25 = ui::placed(new QLabel(QStringLiteral("Students' Summarys of Vocational Pathways Progress"), this),
                         QStringLiteral("Label25"), 150, 180, 5880, 330);
    Label25->setFont(tahoma(true));
    Label26 = ui::placed(new QLabel(QStringLiteral("Select students "), this), QStringLiteral("Label26"), 240, 570,
                         1395, 375);

    Frame10 = ui::placed(new QGroupBox(QStringLiteral(" Include "), this), QStringLiteral("Frame10"), 210, 870, 3975,
                         1005);
    const struct {
        const char* caption;
        int left, top, width;
    } kids[3] = {{"ALL students", 240, 270, 1400},
                 {"Just Corvale students", 1710, 270, 2200},
                 {"Just Vocational Pathways students", 450, 630, 3400}};
    // None of the three is checked here, so choice() reports -1 as the source until prepare() has
    // run.
    for (int i = 0; i < 3; ++i) {
        optKids[size_t(i)] = ui::placed(new QRadioButton(QString::fromLatin1(kids[i].caption), Frame10),
                                        QStringLiteral("optKids_%1").arg(i), kids[i].left, kids[i].top, kids[i].width,
                                        285);
        // A switch between two options toggles both, one off and one on. Acting on the one that
        // goes on gives a single read for each change.
        connect(optKids[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optKids_Click(i);
        });
    }

    vsfKids = ui::placed(new ui::FlexGrid(this), QStringLiteral("vsfKids"), 180, 1920, 3975, 4965);
    vsfKids->setSelectionMode(ui::FlexGrid::flexSelectionListBox);
    cmdWhichkids = ui::placed(new QPushButton(QStringLiteral("Select all students"), this),
                              QStringLiteral("cmdWhichkids"), 210, 7020, 3945, 375);
    connect(cmdWhichkids, &QPushButton::clicked, this,
            [this] { errors::guard(lists::kPrintsModule, "cmdWhichkids_Click", [&] { cmdWhichkids_Click(); }); });

    Label28 = ui::placed(new QLabel(QStringLiteral("Select years"), this), QStringLiteral("Label28"), 180, 7500, 1395,
                         375);
    // Box i stands for year level 10 + i: the box with index 3 is captioned 13 and placed at 1170
    // + 615 * 3 = 3015.
    for (int i = 0; i < 5; ++i) {
        chkYear[size_t(i)] = ui::placed(new QCheckBox(QString::number(10 + i), this),
                                        QStringLiteral("chkYear_%1").arg(i), 1170 + 615 * i, 7470, 615, 315);
        chkYear[size_t(i)]->setLayoutDirection(Qt::RightToLeft);   // the text left of the box
        // Ticking and unticking both change the filter, so the handler runs for either, unlike
        // that of the source options.
        connect(chkYear[size_t(i)], &QCheckBox::toggled, this, [this, i](bool) { chkYear_Click(i); });
    }

    Frame9 = ui::placed(new QGroupBox(QStringLiteral(" Printing option "), this), QStringLiteral("Frame9"), 4320, 870,
                        4065, 1245);
    optSelect[0] = ui::placed(new QRadioButton(QStringLiteral("Print just the Summary for each student"), Frame9),
                              QStringLiteral("optSelect_0"), 270, 330, 3700, 285);
    optSelect[1] =
        ui::placed(new QRadioButton(QStringLiteral("Include the Explanation page for each student"), Frame9),
                   QStringLiteral("optSelect_1"), 270, 720, 3700, 285);
    // These two have no handler: they do not affect the grid and are read when the summaries are
    // generated.
    optSelect[0]->setChecked(true);

    cmdGenerateSummaries = ui::placed(new QPushButton(QStringLiteral("Generate Summaries"), this),
                                      QStringLiteral("cmdGenerateSummaries"), 4350, 2340, 4005, 555);
    connect(cmdGenerateSummaries, &QPushButton::clicked, this, [this] { cmdGenerateSummaries_Click(); });

    Label27 = ui::placed(
        new QLabel(QStringLiteral("N.B.  There is no 'Print Preview' for this process. Documents will be sent directly "
                                  "to the printer.              The reason for this is that each Summary page is in "
                                  "Landscape and each Explanation page is in Portrait and it is not possible to "
                                  "generate both formats at once."),
                   this),
        QStringLiteral("Label27"), 4320, 3540, 4155, 1125);
    Label27->setWordWrap(true);
    Label27->setAutoFillBackground(true);
    ui::set_back_colour(Label27, 0x8080FF);
    lblWho = ui::placed(new QLabel(this), QStringLiteral("lblWho"), 4680, 4980, 3435, 435);
    lblWho->setFont(tahoma(false));
    lblWho->setAutoFillBackground(true);
    ui::set_back_colour(lblWho, 0xC0FFC0);

    // Hidden from the start. The print run is given this grid by reference, so it must exist for
    // as long as the page does.
    vsfsds = ui::placed(new ui::FlexGrid(this), QStringLiteral("vsfsds"), 9240, 2130, 3000, 2000);
    vsfsds->hide();
    Picture7 = ui::placed(new QLabel(this), QStringLiteral("Picture7"), 11760, 270, 915, 900);
    Picture7->setPixmap(QPixmap::fromImage(pathways::pathways_logo()));
    Picture7->hide();
}

void PathwaySummariesPanel::prepare()
{
    // Each option and box set below would otherwise read the students by itself; with the flag up,
    // the one call at the end reads them once for the finished choice. The flag comes down after
    // the guard, so a failure inside does not leave the controls dead.
    w_.bLoading = true;
    errors::guard(lists::kPrintsModule, "cmdPathways_Click", [&] {
        const bool corvale = basCV::get_global_default(QStringLiteral("Summary kids")) == QLatin1String("1");
        optKids[corvale ? 1 : 0]->setChecked(true);
        // A stored 1 picks the second printing option, the one with the explanation page. Any
        // other text, an empty one included, picks the summary alone.
        const bool explain = basCV::get_global_default(QStringLiteral("Just Summary")) == QLatin1String("1");
        optSelect[explain ? 1 : 0]->setChecked(true);
        for (QCheckBox* c : chkYear)
            c->setChecked(true);
        load_students();
    });
    w_.bLoading = false;
}

void PathwaySummariesPanel::chkYear_Click(int)
{
    if (!w_.bLoading)
        load_students();
}

void PathwaySummariesPanel::optKids_Click(int)
{
    if (!w_.bLoading)
        load_students();
}

PathwaySummariesPanel::Choice PathwaySummariesPanel::choice() const
{
    Choice c;
    for (int i = 0; i < 3; ++i)
        if (optKids[size_t(i)]->isChecked())
            c.kids = i;
    for (int i = 0; i < 5; ++i)
        c.years[size_t(i)] = chkYear[size_t(i)]->isChecked();
    return c;
}

void PathwaySummariesPanel::load_students()
{
    // Taken before the read, so that shown_ later records exactly what was asked for.
    const Choice chosen = choice();
    const QString filter = pathway_year_filter(chosen.years);

    // The students are read before the grid changes: a source out of reach
    // (told once) leaves the grid as it was, and the choices go back to the
    // ones it shows.
    std::vector<PathwayKid> kids;
    bool fromClassroom = false;
    const bool listed = errors::guard(lists::kPrintsModule, "load_students", [&] {
        // Both of these options read from the database and differ in the flag passed to
        // corvale_kids(). The first option goes on to the school system instead.
        if (optKids[1]->isChecked() || optKids[2]->isChecked()) {
            basCV::DbJob job(QStringLiteral("Listing"));
            kids = corvale_kids(job.db(), optKids[2]->isChecked(), filter);
            return;
        }
        const pathways::SchoolLink link = school_link();
        if (link.exportFile) {
            // Returning here is not a failure to the guard: the user is told, the list counts as
            // read, and the grid is left with its heading row alone.
            if (!imports::export_file_exists()) {
                ui::MsgBox(pathways::export_missing_message());
                return;
            }
            ui::hourglass(true);
            // A local object takes the hourglass off, so that it also goes when reading the file
            // throws.
            struct Restore {
                ~Restore() { ui::hourglass(false); }
            } restore;
            kids = export_kids(imports::read_export_file(imports::export_file_path()), filter, basCV::sSchoolname);
        } else if (link.classroom()) {
            QStringList tables = students::classroom_list_tables();
            tables << QStringLiteral("Cells5");
            imports::ClassroomManager cm(link.cmPath, tables);
            kids = classroom_kids(cm, filter);
            fromClassroom = true;
        }
    });
    if (!listed) {
        if (shown_) {
            // Putting the options back toggles them, which would start the failed read again. The
            // old value of the flag is restored rather than false, because prepare() calls this
            // method with the flag already up.
            const bool loading = w_.bLoading;
            w_.bLoading = true;
            // With nothing read successfully yet, shown_ is empty and the options stay as they
            // are; a recorded -1 means no source option was checked, so there is none to put back.
            if (shown_->kids >= 0)
                optKids[size_t(shown_->kids)]->setChecked(true);
            for (int i = 0; i < 5; ++i)
                chkYear[size_t(i)]->setChecked(shown_->years[size_t(i)]);
            w_.bLoading = loading;
        }
        return;
    }
    // Set for an empty result too: the grid then shows an empty list that belongs to this choice.
    shown_ = chosen;

    ui::FlexGrid& g = *vsfKids;
    // The grid is cut down to its heading row first, so that no rows of the former list are left
    // when the new one is shorter or empty.
    g.Clear();
    g.setCols(4);
    g.setRows(1);
    g.setFixedRows(1);
    const int widths[4] = {0, 2200, 500, 1200};
    for (int c = 0; c < 4; ++c)
        g.setColWidth(c, widths[c]);
    g.setTextMatrix(0, 1, QStringLiteral("Student"));
    g.setTextMatrix(0, 2, QStringLiteral("Year"));
    g.setTextMatrix(0, 3, QStringLiteral("NSID"));
    if (kids.empty())
        return;
    // Row 0 is the heading, so student i goes to row i + 1: three students need four rows.
    g.setRows(int(kids.size()) + 1);
    for (size_t i = 0; i < kids.size(); ++i) {
        const int r = int(i) + 1;
        g.setTextMatrix(r, 1, kids[i].student);
        g.setTextMatrix(r, 2, kids[i].year);
        g.setTextMatrix(r, 3, kids[i].nsn);
        // Classroom Manager's list is seen to grow as it fills.
        if (fromClassroom && r >= 32) {
            // Row 32 puts row 2 at the top and row 33 puts row 3 there, which keeps the newest row
            // in view. The grid is repainted at once because the loop does not return to the event
            // loop.
            g.setTopRow(r - 30);
            g.repaint();
        }
    }
    // The current column is the sort key, here the student's name. The top row is set afterwards,
    // since the filling may have scrolled the grid.
    g.setCol(1);
    g.Sort(ui::FlexGrid::flexSortGenericAscending);
    g.setTopRow(1);
}

void PathwaySummariesPanel::cmdWhichkids_Click()
{
    // The caption is also the state of this button: it tells whether the next click selects or
    // deselects. Its text must match the one given in the constructor and the two set below.
    const bool select = cmdWhichkids->text() == QLatin1String("Select all students");
    for (int r = 1; r < vsfKids->Rows(); ++r)
        vsfKids->setIsSelected(r, select);
    cmdWhichkids->setText(select ? QStringLiteral("Deselect all students") : QStringLiteral("Select all students"));
}

void PathwaySummariesPanel::cmdGenerateSummaries_Click()
{
    errors::guard(lists::kPrintsModule, "cmdGenerateSummaries_Click", [&] {
        // In state 30 the new-page event vsp1_NewPage() repeats no table head; it does so in
        // states 1 and 22.
        w_.iListstate = 30;
        {
            // The two options are remembered together or not at all.
            basCV::DbJob options(QStringLiteral("Summary options"));
            db::Transaction tx(options.db());
            basCV::save_global_detail(options.db(), QStringLiteral("Summary kids"),
                                      optKids[0]->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
            basCV::save_global_detail(options.db(), QStringLiteral("Just Summary"),
                                      optSelect[0]->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
            tx.commit();
        }
        std::vector<BatchStudent> chosen;
        // SelectedRow(i) gives the grid row of the i-th selected row, so the students are taken as
        // the sorted grid shows them. A row that batch_student() makes nothing of is passed over.
        for (int i = 0; i < vsfKids->SelectedRows(); ++i) {
            const int r = vsfKids->SelectedRow(i);
            if (auto st = batch_student(vsfKids->TextMatrix(r, 1), vsfKids->TextMatrix(r, 2),
                                        vsfKids->TextMatrix(r, 3)))
                chosen.push_back(*st);
        }
        PathwayBatch b;
        b.explanations = optSelect[1]->isChecked();
        b.link = school_link();
        b.school = basCV::sSchoolname;
        b.today = basCV::today();
        b.say = [](const QString& m) { ui::MsgBox(m); };
        b.progress = [this](const QString& m) {
            // The label is repainted directly, because this click handler is still running and a
            // normal update would wait until it ends.
            lblWho->setText(m);
            lblWho->repaint();
        };
        // The job for the options was closed with its block above; this one stays open for the
        // whole print run. The busy guard is declared after it and so ends before it.
        basCV::DbJob job(QStringLiteral("Standards"));
        // The window shows who is being done, and no click made meanwhile
        // acts afterwards.
        ui::Busy busy(&w_, ui::Busy::KeepEnabled);
        print_pathway_summaries(w_, job.db(), *vsfsds, chosen, b);
    });
}

void register_pathway_summaries()
{
    register_prints_panel(10, [](frmCVPrints& w) { return new PathwaySummariesPanel(w); });
}

}  // namespace lists
