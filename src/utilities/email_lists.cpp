#include "utilities/email_lists.h"

#include "store/basCV.h"

#include <QRegularExpression>

namespace utilities {

EmailList gather_emails(int index)
{
    static const QRegularExpression kBlanks(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    static const char* const queries[6] = {
        "Select [Email] from [Students]",
        "Select [Email] from [Employers]",
        // The current ones, told apart as the employers page ticks them.
        "Select [Email], [Current] from [Employers]",
        "Select [CG1Email] from [Students]",
        "Select [CG2Email] from [Students]",
        "Select [CG1Email],[CG2Email] from [Students]",
    };
    EmailList out;
    if (index < 0 || index > 5)
        return out;
    {
        basCV::DbJob job(QStringLiteral("Get emails"));
        auto rs = job->openRecordset(QString::fromLatin1(queries[index]));
        const int columns = index == 5 ? 2 : 1;
        for (; !rs->eof(); rs->moveNext()) {
            if (index == 2 && !rs->field(1).yes())
                continue;
            for (int c = 0; c < columns; ++c) {
                // No address holds a blank: a tab, a line break or a blank
                // kept in the field (pasted with the address, or between two
                // addresses) parts addresses, and a field of blanks alone
                // gives none, so the list a mail program takes is whole.
                for (const QString& address : rs->field(c).text().split(kBlanks, Qt::SkipEmptyParts)) {
                    ++out.addresses;
                    out.list += address + QLatin1Char(';');
                }
            }
            ++out.records;
        }
    }
    const QString a = QString::number(out.addresses), r = QString::number(out.records);
    if (index == 0)
        out.line = a + QStringLiteral(" student emails found (from ") + r +
                   QStringLiteral(" students) and copied to the clipboard");
    else if (index <= 2)
        out.line = a + QStringLiteral(" employer emails found (from ") + r +
                   QStringLiteral(" employers) and copied to the clipboard");
    else
        out.line = a + QStringLiteral(" caregiver emails found (from ") + r +
                   QStringLiteral(" students) and copied to the clipboard");
    return out;
}

}  // namespace utilities
