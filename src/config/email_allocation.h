// Student e-mail allocation: writes an address built from a pattern ("Local
// school ID", "bloggs.sally", "sally.bloggs", "sallybloggs", "bloggssally",
// "s.bloggs") and the school's domain into [Students].[Email] of every
// student of the year, or only of those without one.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace config {

// The patterns offered, in list order.
const QStringList& email_patterns();

// The address before cleaning, by the pattern's exact text; "" for a text
// that is no pattern. The given-name part is always the preferred name.
QString raw_address(const QString& pattern, const QString& localId, const QString& familyName,
                    const QString& preferred);

// The address's name part: lower case, keeping only "." and a to z, 0 to 9.
QString clean_local_part(const QString& raw);

// A name part a mail program accepts: not empty, no dot at either end and no
// two dots together.
bool valid_local_part(const QString& local);
// A domain of dot-separated labels of letters, digits and inner hyphens.
bool valid_domain(const QString& domain);

struct AllocationResult {
    int allocated = 0;
    int faulty = 0;     // the pattern gave no usable name part: nothing stored
    int tooLong = 0;    // longer than the Email column holds: nothing stored
};

// One pass over the year's students in family-name, first-names order, in
// one transaction: a failure leaves every address as it was and reaches the
// caller. `overwrite` takes every student, else only those without an
// address. `written` is told each address as it is stored.
AllocationResult allocate_emails(const QString& pattern, const QString& domain, bool overwrite,
                                 const std::function<void(const QString&)>& written = {});

// The closing message, its lines joined by carriage returns; the ending of
// the faulty line names the school's system as the link gives it.
QString allocation_message(const AllocationResult& result, bool exportLink, const QString& cmPath);

}  // namespace config
