/*
 * Builds student addresses and stores them in one pass over [Students]. For each student taken,
 * raw_address joins the fields the pattern asks for, clean_local_part strips the result, and
 * valid_local_part decides whether it can be used; the domain is then appended as given. A student
 * whose address is unusable or too long is counted and keeps the old one. The counts travel in
 * AllocationResult to allocation_message, which words them for the user.
 */
#include "config/email_allocation.h"

#include "platform/text/length.h"
#include "store/basCV.h"

namespace config {

const QStringList& email_patterns()
{
    // raw_address compares against these exact texts. A pattern added here without a branch there
    // yields an empty address, and each student it is tried on counts as faulty.
    static const QStringList p = {QStringLiteral("Local school ID"), QStringLiteral("bloggs.sally"),
                                  QStringLiteral("sally.bloggs"),    QStringLiteral("sallybloggs"),
                                  QStringLiteral("bloggssally"),     QStringLiteral("s.bloggs")};
    return p;
}

QString raw_address(const QString& pattern, const QString& localId, const QString& familyName,
                    const QString& preferred)
{
    const QString dot = QStringLiteral(".");
    if (pattern == QLatin1String("Local school ID"))
        return localId;
    if (pattern == QLatin1String("bloggs.sally"))
        return familyName + dot + preferred;
    if (pattern == QLatin1String("sally.bloggs"))
        return preferred + dot + familyName;
    if (pattern == QLatin1String("sallybloggs"))
        return preferred + familyName;
    if (pattern == QLatin1String("bloggssally"))
        return familyName + preferred;
    // With no preferred name this gives ".bloggs", which valid_local_part later refuses for its
    // leading dot.
    if (pattern == QLatin1String("s.bloggs"))
        return preferred.left(1) + dot + familyName;
    return {};
}

QString clean_local_part(const QString& raw)
{
    QString out;
    // Lower case comes first, since the filter would otherwise drop capitals. "O'Brien" becomes
    // "obrien"; an accented letter is dropped, not replaced by its plain form.
    for (const QChar c : raw.toLower()) {
        const char16_t u = c.unicode();
        if (u == u'.' || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9'))
            out += c;
    }
    return out;
}

bool valid_local_part(const QString& local)
{
    return !local.isEmpty() && !local.startsWith(QLatin1Char('.')) && !local.endsWith(QLatin1Char('.')) &&
           !local.contains(QLatin1String(".."));
}

bool valid_domain(const QString& domain)
{
    // 253 characters for the whole name and 63 for a label are the limits of DNS.
    if (domain.isEmpty() || domain.size() > 253)
        return false;
    // Empty parts are kept by split, so a leading, trailing or doubled dot shows up as an empty
    // label and fails.
    for (const QString& label : domain.split(QLatin1Char('.'))) {
        if (label.isEmpty() || label.size() > 63 || label.startsWith(QLatin1Char('-')) ||
            label.endsWith(QLatin1Char('-')))
            return false;
        for (const QChar c : label) {
            const char16_t u = c.unicode();
            const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-';
            if (!ok)
                return false;
        }
    }
    return true;
}

AllocationResult allocate_emails(const QString& pattern, const QString& domain, bool overwrite,
                                 const std::function<void(const QString&)>& written)
{
    AllocationResult r;
    basCV::DbJob job(QStringLiteral("Allocate emails"));
    db::Database& d = job.db();
    // Stays 0, meaning no length check, when the Email column is not found or is not a text
    // column.
    int width = 0;
    for (const db::Column& c : d.columns(QStringLiteral("Students")))
        if (QString::compare(c.name, QLatin1String("Email"), Qt::CaseInsensitive) == 0)
            width = c.type == db::Type::Text ? c.size : 0;

    db::Transaction tx(d);
    auto rs = d.openRecordset(QStringLiteral("Select [ID],[LocalID],[Family name],[First names],[Preferred],[Email] "
                                             "from [Students] order by [Family name],[First names]"));
    for (; !rs->eof(); rs->moveNext()) {
        // Students passed over here enter none of the three counts.
        if (!overwrite && !rs->field(5).text().isEmpty())
            continue;
        // Fields are read by their place in the select list: 1 LocalID, 2 Family name, 4
        // Preferred, 5 Email. Reordering the list means changing these numbers too.
        const QString raw =
            raw_address(pattern, rs->field(1).text(), rs->field(2).text(), rs->field(4).text());
        const QString local = clean_local_part(raw);
        if (raw.isEmpty() || !valid_local_part(local)) {
            ++r.faulty;
            continue;
        }
        const QString address = local + QLatin1Char('@') + domain;
        // The whole address is measured, domain included, and it is never cut to fit.
        if (width > 0 && !text::fits(address, width)) {
            ++r.tooLong;
            continue;
        }
        // Called before the row is stored and before the commit, so a later failure also undoes
        // addresses already reported here.
        if (written)
            written(address);
        basCV::recordset_action(*rs, basCV::rsEdit);
        rs->set(5, address);
        basCV::recordset_action(*rs, basCV::rsUpdate);
        ++r.allocated;
    }
    rs->close();
    tx.commit();
    return r;
}

QString allocation_message(const AllocationResult& result, bool exportLink, const QString& cmPath)
{
    const QChar cr(13);
    QString m = QStringLiteral("Process complete") + cr + QString::number(result.allocated) +
                QStringLiteral(" addresses allocated");
    if (result.faulty >= 1) {
        m += cr + QString::number(result.faulty) + QStringLiteral(" faulty local IDs found") + cr +
             QStringLiteral("Visit Utilities / Update from ");
        if (exportLink)
            m += cmPath == QLatin1String("The Edge") ? QStringLiteral("The Edge to have IDs recorded")
                                                     : QStringLiteral("Kamar to have IDs recorded");
        else if (!cmPath.isEmpty())
            m += QStringLiteral("MUSAC to have IDs recorded");
    }
    if (result.tooLong >= 1)
        m += cr + QString::number(result.tooLong) +
             QStringLiteral(" addresses were too long for the student's email field and were not stored");
    return m;
}

}  // namespace config
