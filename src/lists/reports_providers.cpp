/*
 * For each provider, prints a bold line and then the standards from two sources: placement units
 * that name the provider, and the units of the courses that name it. The placement units come
 * first and fill the list of keys that the course units are then checked against, so the order of
 * the two loops decides which record's title, level and credits are shown. Other assessments come
 * from the courses alone and are kept apart by name.
 */
#include "lists/reports_providers.h"

#include "lists/frmCVPrints_report.h"
#include "platform/db/db.h"

#include <QStringList>

namespace lists {

namespace {

// This layout, the one for other assessments and the one for standards each add up to 10000, so
// the three kinds of row end at the same right edge; a changed width needs a matching change
// beside it.
const QString kProviderFormat = QStringLiteral("8000|1500|500;");
const QString kOtherFormat = QStringLiteral("8400|1600;");

// One standard: number, version, title, level, credits, labelled.
void standard_row(Report& r, const db::Recordset& rs, int first)
{
    // The five values must lie in neighbouring columns from `first` on: 3 to 7 in the placement
    // units, 2 to 6 in the course units.
    r.vsp1.TableRow(r.sTableformat, {QStringLiteral("U/S ") + rs.field(first).text(),
                                     QStringLiteral("Ver ") + rs.field(first + 1).text(), rs.field(first + 2).text(),
                                     QStringLiteral("Lev ") + rs.field(first + 3).text(),
                                     QStringLiteral("Crds ") + rs.field(first + 4).text()});
}

// What identifies a standard in the lists of what a provider shows: its
// number and its version, kept apart so that 2662 v11 is not 26621 v1.
QString standard_key(const db::Value& number, const db::Value& version)
{
    // Without the separator both standards of the example would give "266211".
    return number.text() + QLatin1Char('|') + version.text();
}

}  // namespace

void list_providers(Report& r, db::Database& dbYear)
{
    print::Document& vsp = r.vsp1;
    start_list_document(r, print::orPortrait, QStringLiteral("Providers"));
    vsp.setFontBold(false);
    vsp.setFontSize(9);
    r.sTableformat = QStringLiteral("1400|1000|6000|800|800;");
    r.sTablehead = QStringLiteral("Provider|Prov. No.|Loc");
    vsp.setFontBold(true);
    vsp.Table(kProviderFormat + r.sTablehead);
    vsp.setFontBold(false);

    auto providers = dbYear.openRecordset(QStringLiteral("Select * from [Providers] order by [Provider]"));
    for (; !providers->eof(); providers->moveNext()) {
        // Keys of what this provider already shows: a standard's number and
        // version, an other assessment's name.
        QStringList standards;
        // Both lists start empty for each provider, so a standard shown under one provider can
        // appear again under another.
        QStringList others;
        const db::Value name = providers->field(1);
        vsp.Paragraph(QStringLiteral("\r"));
        vsp.setFontBold(true);
        vsp.TableRow(kProviderFormat, {name.text(), providers->field(2).text(), providers->field(3).text()});
        vsp.Paragraph(QStringLiteral("\r"));
        vsp.setFontBold(false);

        QString previous;
        auto units = dbYear.openRecordset(
            QStringLiteral("Select * from [Placement units] where [Provider] = ? Order by [Unit],[Version]"), {name});
        for (; !units->eof(); units->moveNext()) {
            const QString key = standard_key(units->field(3), units->field(4));
            // The query's order brings equal keys together, so comparing with the last one printed
            // is enough. Even a unit with no number and version is printed, since its key is "|"
            // and not empty.
            if (key == previous)
                continue;
            standard_row(r, *units, 3);
            previous = key;
            standards << key;
        }

        auto courses = dbYear.openRecordset(QStringLiteral("Select * from [Courses] where [Provider] = ?"), {name});
        for (; !courses->eof(); courses->moveNext()) {
            const db::Value course = courses->field(0);
            auto cunits =
                dbYear.openRecordset(QStringLiteral("Select * from [Course units] where [Course ID] = ?"), {course});
            for (; !cunits->eof(); cunits->moveNext()) {
                const QString key = standard_key(cunits->field(2), cunits->field(3));
                // The course units come in no set order, so the whole list is searched; it holds
                // the placement standards and those of the provider's earlier courses.
                if (standards.contains(key))
                    continue;
                standard_row(r, *cunits, 2);
                standards << key;
            }
            auto cothers =
                dbYear.openRecordset(QStringLiteral("Select * from [Course others] where [Course ID] = ?"), {course});
            for (; !cothers->eof(); cothers->moveNext()) {
                const QString other = cothers->field(2).text();
                // The first record with a name wins; a later one is skipped even if its second
                // cell differs.
                if (others.contains(other))
                    continue;
                vsp.TableRow(kOtherFormat, {QStringLiteral("Other assessment : ") + other, cothers->field(3).text()});
                others << other;
            }
        }
    }
}

}  // namespace lists
