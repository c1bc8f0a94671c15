/*
 * Builds the text a user pastes into the TEC spreadsheets, one run for student placements and one
 * for achieved standards, and tells each decision in a progress list. In both runs the gather
 * function clears the list and the clipboard, lets the row builder read the database, puts the
 * finished rows on the clipboard and asks a closing question. The row builder returns its text
 * together with counts, and the closing message is worded from those counts alone. A yes prints
 * the list as it then stands, so totals must be added to it before the printing.
 */
#include "tec/tec_rows.h"

#include "platform/db/db.h"
#include "platform/print/print.h"
#include "platform/text/direction.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/ui.h"
#include "shell/frmCVMain.h"
#include "store/basCV.h"
#include "students/pathways/pathways.h"
#include "students/record/student_record.h"

#include <QHash>
#include <algorithm>
#include <vector>

namespace tec {

namespace {

// The match is exact: "Service Industries" goes out as "Services Industries", in the rows and in
// the list alike, and any other pathway passes unchanged.
QString pathway_written(const QString& pathway)
{
    return pathway == QLatin1String("Service Industries") ? QStringLiteral("Services Industries") : pathway;
}

// An empty pathway and the literal "No pathway" both count as not stated. Both runs test this on
// the stored text, before pathway_written(), and leave the placement out when it holds.
bool no_pathway(const QString& pathway) { return pathway.isEmpty() || pathway == QLatin1String("No pathway"); }

QString student_line(const QString& family, const QString& first, const QString& nsn)
{
    return text::isolated(family) + QStringLiteral(", ") + text::isolated(first) + QStringLiteral("   NSN : ") + nsn;
}

// The gender as the students window reads it: "Male" and the letter "M"
// that the update from Classroom Manager stores are both "M".
QString gender_code(const QString& gender)
{
    const QChar letter = basCV::gender_letter(gender);
    if (letter == QLatin1Char('M'))
        return QStringLiteral("M");
    if (letter == QLatin1Char('O'))
        return QStringLiteral("O");
    // Every letter other than M and O ends here, so the column is never blank.
    return QStringLiteral("F");
}

// The ethnicity as the students window shows it (an older group name such
// as "NZ European" or "Pasifika" as the entry of the window's list it
// stands for), in TEC's words.
QString ethnicity_written(const QString& ethnicity)
{
    QString e = students::shown_ethnicity(ethnicity);
    // The chain works on the text shown in the window, not on the stored one. An empty result
    // becomes "Unknown", so this column always has a value.
    if (e == QLatin1String("NZ European/Pakeha") || e == QLatin1String("European"))
        e = QStringLiteral("New Zealand European");
    else if (e == QLatin1String("British/Irish"))
        e = QStringLiteral("British and Irish");
    else if (e.isEmpty())
        e = QStringLiteral("Unknown");
    // Matched by part, unlike the exact tests above: any shown text with "Cook" in it goes out
    // under this one name, whatever else it contains.
    if (e.contains(QLatin1String("Cook")))
        e = QStringLiteral("Cook Islands Maori");
    return e;
}

QString industry_written(const QString& area)
{
    // The two compared texts are names cut off at 40 characters, and the full name is put back for
    // the spreadsheet. An empty area must stay empty here, because report_rows() tests the result
    // to find a missing Industry Type.
    if (area == QLatin1String("Electricity, Gas, Water and Waste Servic"))
        return QStringLiteral("Electricity, Gas, Water and Waste Services");
    if (area == QLatin1String("Professional, Scientific, Technical, Adm"))
        return QStringLiteral("Professional, Scientific, Technical, Administrative and Support Services");
    return area;
}

// Prints the lines as one running text under the title and returns whether it worked. A failure is
// told to the user here, so callers can ignore the result.
bool print_list(const QString& title, const QString& intro, const QStringList& lines)
{
    print::Document doc;
    doc.setOrientation(print::orPortrait);
    doc.setFontName(QStringLiteral("Arial"));
    doc.setFontSize(10);
    doc.setPreview(false);
    doc.StartDoc();
    doc.setTitle(title);
    doc.setHeader(title + QStringLiteral("||Printed : ") + basCV::today_text());
    // Nothing is put between the intro and the first line, so the intro must end with its own line
    // breaks. Each list line gets one break after it.
    QString text = intro;
    for (const QString& line : lines)
        text += line + QLatin1Char('\n');
    doc.Text(text);
    if (doc.EndDoc())
        return true;
    ui::MsgBox(QStringLiteral("The transfer list could not be printed.") + basCV::kCr + doc.PrintError(), ui::vbExclamation);
    return false;
}

}  // namespace

// The list is built on the first call and then shared by reference. It is not in alphabetical
// order, so a caller that needs sorted names must sort a copy.
const QStringList& tla_list()
{
    static const QStringList names{
        "Far North District", "Central Hawkes Bay District", "Papakura District", "Whangarei District",
        "Taupo District", "Rotorua District", "Waikato District", "Kaipara District", "Otorohanga District",
        "Waitomo District", "Manukau City", "Rodney District", "Whakatane District", "Auckland City",
        "Opotiki District", "Gisborne District", "Napier City", "Thames-Coromandel District", "Hastings District",
        "Hamilton City", "Stratford District", "Wairoa District", "New Plymouth District", "Franklin District",
        "South Waikato District", "Tauranga City", "North Shore City", "Hauraki District", "Waitakere City",
        "Kawerau District", "Waipa District", "Matamata-Piako District", "Western Bay of Plenty District",
        "South Taranaki District", "Ruapehu District", "Wanganui District", "Rangitikei District",
        "Manawatu District", "Palmerston North City", "Tararua District", "Horowhenua District",
        "Kapiti Coast District", "Porirua City", "Upper Hutt City", "Lower Hutt City", "Wellington City",
        "Masterton District", "Carterton District", "South Wairarapa District", "Tasman District", "Nelson City",
        "Marborough District", "Kaikoura District", "Buller District", "Grey District", "Westland District",
        "Hurunui District", "Waimakariri District", "Christchurch City", "Selwyn District", "Ashburton District",
        "Timaru District", "Mackenzie District", "Waitaki District", "Central Otago District",
        "Queenstown-Lakes District", "Dunedin City", "Clutha District", "Southland District", "Gore District",
        "Invercargill City"};
    return names;
}

// Turns an empty stored choice into "Select", the word gather_report() refuses, so an area never
// chosen stops the run before any row is made. The respelled area changes only what is returned,
// not what is stored.
QString tla_shown(const QString& stored)
{
    if (stored.isEmpty())
        return QStringLiteral("Select");
    if (stored == QLatin1String("Gisbourne Area"))
        return QStringLiteral("Gisborne Area");
    return stored;
}

namespace {

// One field between double quotes, a quote inside it doubled; a TAB before
// every field but the first.
void append_field(QString& out, QStringView f, bool first)
{
    if (!first)
        out += QLatin1Char('\t');
    out += QLatin1Char('"');
    // Only a field that holds a quote is copied character by character. For example, the text 5"
    // pipe is written as "5"" pipe". Tabs and line breaks in a field are kept as they are, inside
    // the quotes.
    if (f.contains(QLatin1Char('"'))) {
        for (QChar ch : f) {
            out += ch;
            if (ch == QLatin1Char('"'))
                out += ch;
        }
    } else {
        out += f;
    }
    out += QLatin1Char('"');
}

}  // namespace

// Writes straight into the growing text, so a long run makes no list or string for each row. The
// views need to stay valid only until the call returns, which lets a caller pass a temporary
// string.
void append_quoted_row(QString& out, std::initializer_list<QStringView> fields)
{
    // The TAB depends on the position and not on whether a field is empty. An empty field is
    // written as "" and keeps its column, so the fields after it do not shift.
    bool first = true;
    for (QStringView f : fields) {
        append_field(out, f, first);
        first = false;
    }
    out += QLatin1String("\r\n");
}

// The same row format as append_quoted_row(), but returned as a string of its own for a caller
// that needs the row more than once.
QString quoted_row(const QStringList& fields)
{
    QString out;
    bool first = true;
    for (const QString& f : fields) {
        append_field(out, f, first);
        first = false;
    }
    return out + QLatin1String("\r\n");
}

// Brings a date to day/month/year whatever form it was stored in. Empty or unreadable text gives
// an empty string, so callers find a missing date with isEmpty(). In the format "MM" is the month;
// "mm" would be minutes.
QString usable_date(const QString& text)
{
    const QDate d = basCV::read_date(text);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

int database_year()
{
    const frmCVMain* main = frmCVMain::instance();
    // The year is taken from the last four characters of the main window's label, or of sPrefyear
    // when there is no main window. The four spaces guarantee four characters to take: a label
    // ending in 2015 gives 2015, and an empty one gives blanks, which toInt() turns into 0.
    const QString caption = main ? QStringLiteral("    ") + main->lblYear->text() : QStringLiteral("    ") + basCV::sPrefyear;
    return caption.right(4).toInt();
}

// ================================================================ the Report rows

ReportRun report_rows(imports::ProgressList& list, const QString& tla, int year, const QDate& today)
{
    ReportRun run;
    ReportCounts& c = run.counts;
    // Placements begun in the third or fourth term are left out of a run
    // made before August of the database's own year.
    const bool termRule = today.year() == year && today.month() <= 7;
    // The day itself is already outside: with a 2015 database and a run on 31 July 2015, a start
    // on 3 July is kept and one on 4 July is omitted. From 1 August, or in a run made in another
    // year, neither is dropped on this ground.
    const QDate termStart(year, 7, 4);

    basCV::DbJob job(QStringLiteral("TEC"));
    // Opened before the first query and held until the return, so the students, employers and
    // placements are all read inside one scope.
    db::ReadScope scope(job.db());
    auto students = job->openRecordset(QStringLiteral(
        "Select [Family name], [First names], [NSN], [DoB], [Gender], [Ethnicity], [ID], [Iwi] from [Students] "
        "order by [Family name], [First names]"));
    // Every placement and employer read at once, kept by student and by key.
    struct Placement {
        QString employer, area, start, end, pathway, title, employment, education;
        bool hasEmployer = false;
        bool funded = false;  // Teen Parent Funding, read as the placement's tick box reads it
    };
    // Keyed by the text of the employer's ID, because a placement's employer ID is also taken as
    // text, with empty meaning none.
    QHash<QString, QString> employers;
    {
        auto e = job->openRecordset(QStringLiteral("Select [ID], [Employer] from [Employers]"));
        for (; !e->eof(); e->moveNext())
            employers.insert(e->field(0).text(), e->field(1).text());
    }
    QHash<qint64, std::vector<Placement>> placements;
    // Used only to size the row text: 1000 placements reserve 160,000 characters, and the reserve
    // stops at 67,108,864 however many there are. The text can still grow past it.
    qint64 placementCount = 0;
    {
        auto rs = job->openRecordset(QStringLiteral(
            "Select [Student ID], [Employer ID], [Area of Study], [Start date], [End date], [Pathway], [Title], "
            "[Outcome-Employment], [Outcome-Education], [TPF] from [Placements] order by [ID]"));
        for (; !rs->eof(); rs->moveNext()) {
            Placement p;
            const QString employerId = rs->field(1).text();
            // Set from the ID and not from the name: an ID that matches no employer still counts
            // as having one, and its name is written empty.
            p.hasEmployer = !employerId.isEmpty();
            if (p.hasEmployer)
                p.employer = employers.value(employerId);
            p.area = rs->field(2).text();
            p.start = rs->field(3).text();
            p.end = rs->field(4).text();
            p.pathway = rs->field(5).text();
            p.title = rs->field(6).text();
            p.employment = rs->field(7).text();
            p.education = rs->field(8).text();
            p.funded = rs->field(9).yes();
            // The query is ordered by [ID] and each placement is added at the end, so a student's
            // placements stay in key order without a sort.
            placements[rs->field(0).longOr()].push_back(std::move(p));
            ++placementCount;
        }
    }
    // A named empty vector lets the loop below refer to one of two existing vectors. With a
    // temporary in its place, the student's placements would be copied each time.
    const std::vector<Placement> none;
    // About a row's worth of text for every placement, so that the rows are
    // not copied again and again as they grow.
    run.rows.reserve(qsizetype(std::min<qint64>(placementCount * 160, 64 << 20)));
    for (; !students->eof(); students->moveNext()) {
        const QString nsn = students->field(2).text();
        // Counted and listed before any check, so that errors appear below the student's name and
        // a count of 0 means there are no students at all.
        ++c.students;
        list.add(student_line(students->field(0).text(), students->field(1).text(), nsn));
        const QString dob = usable_date(students->field(3).text());
        // The date of birth is checked first and ends the student's turn, so a student who lacks
        // both it and the NSN gets one error and is counted once.
        if (dob.isEmpty()) {
            list.add(QStringLiteral("    ERROR : Student omitted : no date of birth specified"));
            ++c.studentsOmitted;
            continue;
        }
        if (basCV::val(nsn) == 0) {
            list.add(QStringLiteral("    ERROR : Student omitted : no NSID specified"));
            ++c.studentsOmitted;
            continue;
        }
        const QString gender = gender_code(students->field(4).text());
        const QString ethnicity = ethnicity_written(students->field(5).text());
        const QString iwi = students->field(7).text();
        const auto found = placements.constFind(students->field(6).longOr());
        for (const Placement& p : found == placements.cend() ? none : *found) {
            // A flag instead of leaving at once, so that the area, start date and end date are all
            // checked and the user sees these problems in one run. Without area, start and end, a
            // placement gets two errors and a caution, and missingData grows by two.
            bool accepted = true;
            const QString& title = p.title;
            // Counts the placements with an employer ID of students who were not omitted,
            // including placements that are rejected further down.
            if (p.hasEmployer)
                ++c.examined;
            const QString& employerName = p.employer;
            const QString area = industry_written(p.area);
            if (area.isEmpty()) {
                accepted = false;
                list.add(QStringLiteral("    ERROR : Placement omitted : no Industry Type specified"));
                ++c.missingData;
            }
            // Kept as a date and not as text, because the term rule has to compare it.
            const QDate start = basCV::read_date(p.start);
            if (!start.isValid()) {
                accepted = false;
                list.add(QStringLiteral("    ERROR : ") + title + QStringLiteral("   Placement omitted : no start date specified"));
                ++c.missingData;
            } else if (termRule && start >= termStart) {
                accepted = false;
                list.add(QStringLiteral("    ERROR : ") + title +
                         QStringLiteral("   Placement started in third or fourth term - omitted"));
                ++c.term;
            }
            const QString end = usable_date(p.end);
            // A missing end date does not reject the placement; its column is written empty. The
            // caution is counted even when the placement is already rejected for another reason.
            if (end.isEmpty()) {
                list.add(QStringLiteral("    CAUTION : ") + title + QStringLiteral("   Placement has no end date specified"));
                ++c.noEndDate;
            }
            // The pathway is looked at only after the checks above have passed, so a rejected
            // placement gets no pathway error as well.
            if (!accepted)
                continue;
            const QString pathway = p.pathway;
            if (no_pathway(pathway)) {
                list.add(QStringLiteral("    ERROR : ") + title + QStringLiteral("   Pathway : not stated - omitted"));
                ++c.missingData;
                continue;
            }
            const QString written = pathway_written(pathway);
            // The order here is the column order of the pasted row, 18 fields in all. The blanks
            // after ethnicity and after iwi must stay: they hold the places of the second and
            // third entries, which the user fills in the spreadsheet. Dropping one would move
            // every later field to the left.
            append_quoted_row(run.rows, {nsn, employerName, area, start.toString(QStringLiteral("dd/MM/yyyy")), end, dob,
                                         tla, gender, ethnicity, {}, {}, iwi, {}, {}, written, p.employment,
                                         p.education, p.funded ? u"Yes" : QStringView()});
            ++c.madeIt;
            list.add(QStringLiteral("     ") + title + QStringLiteral("   Pathway : ") + written);
        }
    }
    list.show();
    return run;
}

// Decides both the wording of the closing message and whether totals go into the list. Omitted
// students and placements left out by the term rule do not count here.
bool report_summary_needed(const ReportCounts& c) { return c.missingData != 0 || c.noEndDate != 0; }

// Takes one of three forms: all done, rows made but with gaps, or nothing made. Each ends in a yes
// or no question, since gather_report() shows it with those two buttons.
QString report_closing_message(const ReportCounts& c)
{
    const bool nothing = c.madeIt == 0;
    if (!nothing && !report_summary_needed(c))
        return QStringLiteral("All done and ready to Paste to TEC spreadsheet") + basCV::kCr +
               QStringLiteral("Do you wish to print the list of students and their placements?");
    QStringList lines;
    if (nothing)
        lines << QStringLiteral("No rows were made for the TEC spreadsheet: there is nothing to paste.");
    // With no students every total would be 0, so one plain sentence takes their place.
    if (nothing && c.students == 0) {
        lines << QStringLiteral("There are no students in this year's database.");
    } else {
        lines << QStringLiteral("A total of %1 students were omitted due to missing Dates of Birth and/or NSIDs")
                     .arg(c.studentsOmitted)
              << QStringLiteral("A total of %1 included students' placements were checked").arg(c.examined)
              << QStringLiteral("A total of %1 placements were omitted due to missing data.").arg(c.missingData)
              << QStringLiteral("A total of %1 placements had missing End Dates (but were included if no other "
                                "errors were found).")
                     .arg(c.noEndDate)
              << QStringLiteral("A total of %1 were omitted as they start in the third or fourth term.").arg(c.term)
              << QStringLiteral("A total of %1 placements made it through the testing process.").arg(c.madeIt);
    }
    lines << QString();
    if (!nothing)
        lines << QStringLiteral("You CAN proceed to paste into the Report spreadsheet but be aware that there is "
                                "missing information.")
              << QString();
    lines << QStringLiteral("Do you wish to print the list of students, errors and cautions found?");
    return lines.join(basCV::kCr);
}

QString gather_report(imports::ProgressList& list, const QString& tla, int year)
{
    list.clear();
    const QString choose = QStringLiteral("Please select the TLA from the pull-down menu before proceeding");
    // Refused after the list is cleared but before the clipboard is touched, so what the user had
    // copied earlier is still there.
    if (tla == QLatin1String("Select")) {
        ui::MsgBox(choose);
        return QString();
    }
    // Emptied before the run, so that a run broken off halfway leaves no rows of an earlier one to
    // be pasted by mistake.
    ui::set_clipboard_text(QString());
    const ReportRun run = report_rows(list, tla, year, basCV::today());
    ui::set_clipboard_text(run.rows);
    const ReportCounts& c = run.counts;
    const int answer = ui::MsgBox(report_closing_message(c), ui::vbYesNo);
    // The totals are added after the question is answered but before the printing below, so the
    // printed list ends with them.
    if (report_summary_needed(c)) {
        list.add(QStringLiteral("A total of %1 placements were omitted due to missing data.").arg(c.missingData));
        list.add(QStringLiteral("A total of %1 placements had missing End Dates (but were included if no other errors "
                                "were found).")
                     .arg(c.noEndDate));
        list.add(QStringLiteral("A total of %1 were omitted as they start in the third or fourth term.").arg(c.term));
        list.show();
    }
    if (answer == ui::vbYes)
        print_report_list(list.lines());
    return run.rows;
}

bool print_report_list(const QStringList& lines)
{
    const QString intro =
        QStringLiteral("List of students and placements transferred to the TEC Report.\n\nTransfer notes\n\n"
                       "Please ensure that the 'Industry Type' column has been filled in.\n"
                       "If you wish to fill in a second and/or third ethnicity and/or Iwi affliations then you will "
                       "have to do so via the spreadsheet.\n"
                       "Some placements may NOT be in the pursuit of a Vocational Pathway, so there may be blanks in "
                       "that column.\n"
                       "Remember to complete the require fields on the 'Notes' and 'Attestation' tabs.\n"
                       "When complete, save the spreadsheet and return it to the TEC.\n\n\n");
    return print_list(QStringLiteral("Corvale TEC Spreadsheet transfer"), intro, lines);
}

// ================================================================ the Results rows

ResultsRun results_rows(imports::ProgressList& list)
{
    // Works for each student and placement in turn, with a query for each step, where the report
    // run reads all placements beforehand. A row here is one achieved standard, so a placement can
    // give many rows or none.
    ResultsRun run;
    ResultsCounts& c = run.counts;
    basCV::DbJob job(QStringLiteral("TEC"));
    db::ReadScope scope(job.db());
    auto students = job->openRecordset(QStringLiteral(
        "Select [ID], [Family name], [First names], [NSN] from [Students] order by [Family name], [First names]"));
    const QString placementsSql = (
        QStringLiteral("Select [ID], [Start Date], [Pathway], [Title] from [Placements] where [Student ID] = ?"));
    const QString unitsSql = (QStringLiteral(
        "Select [Unit], [Result] from [Placement units] where [Student ID] = ? and [Placement ID] = ?"));
    const QString coursesSql = (
        QStringLiteral("Select [Course ID] from [Student courses] where [Placement ID] = ? and [Student ID] = ?"));
    const QString courseUnitsSql = (QStringLiteral(
        "Select [Unit], [Result] from [Student course units] where [Course ID] = ? and [Student ID] = ?"));
    for (; !students->eof(); students->moveNext()) {
        ++c.students;
        // Kept as the database value, not as text, and handed on unchanged as the parameter of the
        // queries below.
        const db::Value id = students->field(0);
        const QString nsn = students->field(3).text();
        list.add(student_line(students->field(1).text(), students->field(2).text(), nsn));
        // The NSN is the only thing a student must have in this run; the date of birth is neither
        // read nor written.
        if (basCV::val(nsn) == 0) {
            list.add(QStringLiteral("    ERROR : Student omitted : no NSID specified"));
            ++c.studentsOmitted;
            continue;
        }
        auto rs = job->openRecordset(placementsSql, {id});
        for (; !rs->eof(); rs->moveNext()) {
            // A missing or unreadable start date does not omit the placement; the second column is
            // then empty.
            const QString start = usable_date(rs->field(1).text());
            const QString pathway = rs->field(2).text();
            if (no_pathway(pathway)) {
                list.add(QStringLiteral("    ERROR : Pathway : not stated - omitted"));
                ++c.placementsOmitted;
                continue;
            }
            const QString written = pathway_written(pathway);
            // Counted before any unit is read, so a placement without an achieved standard is
            // included. The closing message relies on this to tell "no placements" from
            // "placements, but nothing achieved".
            ++c.madeIt;
            list.add(QStringLiteral("     Pathway : ") + written);
            // One writer for both sources of units, so their rows have the same four columns. It
            // uses this placement's start date and pathway by reference and must not outlive this
            // pass of the loop. Each recordset it gets must have the unit first and the result
            // second.
            auto write = [&](db::Recordset& u) {
                for (; !u.eof(); u.moveNext()) {
                    // Other results are skipped without a line in the list and without being
                    // counted.
                    if (!pathways::achieved(u.field(1).text()))
                        continue;
                    const QString row = quoted_row({nsn, start, u.field(0).text(), written});
                    run.rows += row;
                    ++c.rows;
                    // The list line is the row without its CR LF.
                    list.add(QStringLiteral("    ") + row.chopped(2));
                }
            };
            // The placement's own units come first and then those of its courses. Nothing compares
            // the two, so a unit achieved in both gives two rows.
            write(*job->openRecordset(unitsSql, {id, rs->field(0)}));
            auto cs = job->openRecordset(coursesSql, {rs->field(3), id});
            for (; !cs->eof(); cs->moveNext())
                write(*job->openRecordset(courseUnitsSql, {cs->field(0), id}));
        }
    }
    list.show();
    return run;
}

QString results_closing_message(const ResultsCounts& c)
{
    // A run that put no row on the clipboard is never told as ready to
    // paste: the user is told why nothing was made.
    if (c.rows == 0) {
        QStringList lines{QStringLiteral("No rows were made for the TEC spreadsheet: there is nothing to paste.")};
        if (c.students == 0) {
            lines << QStringLiteral("There are no students in this year's database.");
        } else {
            lines << QStringLiteral("A total of %1 students were omitted due to missing Dates of Birth and/or NSIDs")
                         .arg(c.studentsOmitted)
                  << QStringLiteral("A total of %1 placements were omitted due to missing data.").arg(c.placementsOmitted)
                  << QStringLiteral("A total of %1 placements made it through the testing process.").arg(c.madeIt);
            // Reached only when no row was made, so a count above 0 here means that placements
            // passed but none had an achieved standard.
            if (c.madeIt != 0)
                lines << QStringLiteral("None of those placements has an achieved standard to transfer.");
        }
        lines << QString() << QStringLiteral("Do you wish to print the list of students, errors and cautions found?");
        return lines.join(basCV::kCr);
    }
    // Only omitted placements call for the longer message; when students alone were omitted, their
    // errors are found in the list.
    if (c.placementsOmitted == 0)
        return QStringLiteral("All done and ready to Paste to TEC spreadsheet") + basCV::kCr +
               QStringLiteral("Do you wish to print the list of students and their placements?");
    const QStringList lines{
        QStringLiteral("A total of %1 students were omitted due to missing Dates of Birth and/or NSIDs").arg(c.studentsOmitted),
        QStringLiteral("A total of %1 placements were omitted due to missing data.").arg(c.placementsOmitted),
        QStringLiteral("A total of %1 placements made it through the testing process.").arg(c.madeIt),
        QString(),
        QStringLiteral("You CAN proceed to paste into the Report spreadsheet but be aware that there is missing information."),
        QString(),
        QStringLiteral("Do you wish to print the list of students, errors and cautions found?")};
    return lines.join(basCV::kCr);
}

QString gather_results(imports::ProgressList& list)
{
    list.clear();
    // Emptied first for the same reason as in gather_report(). No area is chosen for this run, so
    // nothing can refuse it before this point.
    ui::set_clipboard_text(QString());
    const ResultsRun run = results_rows(list);
    ui::set_clipboard_text(run.rows);
    const int answer = ui::MsgBox(results_closing_message(run.counts), ui::vbYesNo);
    // Added before the list is printed, so that the printout carries the total too.
    if (run.counts.placementsOmitted != 0) {
        list.add(QStringLiteral("A total of %1 placements were omitted due to missing data.").arg(run.counts.placementsOmitted));
        list.show();
    }
    if (answer == ui::vbYes)
        print_results_list(list.lines());
    return run.rows;
}

bool print_results_list(const QStringList& lines)
{
    const QString intro = QStringLiteral("List of student results transferred to the TEC Report.\n\n"
                                         "When complete, save the spreadsheet and return it to the TEC.\n\n\n");
    return print_list(QStringLiteral("Corvale TEC Results Spreadsheet transfer"), intro, lines);
}

}  // namespace tec
