#include "courses/standards_import.h"

#include "platform/shell/shell.h"
#include "platform/text/length.h"
#include "store/basCV.h"
#include "store/text_file.h"

#include <cmath>

namespace courses {

namespace {

// The widths of [Units] columns a file's text could overrun.
constexpr int kCodeWidth = 20;
constexpr int kDomainWidth = 255;

std::int64_t number_of(const QString& field) { return std::llround(basCV::val(field)); }

}  // namespace

QString standards_path() { return shell::program_file(QStringLiteral("standards.txt")); }

StandardsFile read_standards_file(const QString& path)
{
    store::TextFile f(path);
    StandardsFile out;
    // Line 1 ends with the stamp; a file without it is not a standards file.
    out.stamp = f.readLine().right(8);
    QString line;
    while (f.readLine(line)) {
        // A Ctrl-Z closing the file (as old DOS and Windows tools write
        // one) is the file's end, not text of its last line.
        if (f.atEnd())
            while (line.endsWith(QChar(0x1A)))
                line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        QStringList fields = line.split(QLatin1Char('*'));
        // Every field is followed by "*": the text after the last one is a
        // field only when there is any.
        if (fields.last().isEmpty())
            fields.removeLast();
        const auto field = [&](int n) { return n <= fields.size() ? fields[n - 1] : QString(); };
        StandardLine s{field(1), field(2), field(4), field(5), field(6), field(12)};
        if (!text::fits(s.code, kCodeWidth) || !text::fits(s.domain, kDomainWidth))
            throw db::Error(db::errFieldTooSmall,
                            QStringLiteral("Line %1 of the standards file holds a standard number or domain longer "
                                           "than the standards list takes.")
                                .arg(f.lineNumber()));
        out.standards.push_back(std::move(s));
    }
    return out;
}

QString progress_line(const StandardLine& s)
{
    return s.code + QLatin1Char(' ') + s.version + QLatin1Char(' ') + text::left(s.title, 60);
}

int import_standards(db::Database& d, const StandardsFile& file, const std::function<void(const QString&)>& listed)
{
    db::Transaction tx(d);
    d.execute(QStringLiteral("Delete from [Units]"));
    auto rs = d.openRecordset(QStringLiteral("Select * from [Units] where 1 = 2"));
    const QString pad(140, QLatin1Char(' '));
    int added = 0;
    for (const StandardLine& s : file.standards) {
        basCV::recordset_action(*rs, basCV::rsAdd);
        rs->set(1, s.code);
        rs->set(2, qint64(number_of(s.version)));
        rs->set(3, qint64(number_of(s.level)));
        rs->set(4, qint64(number_of(s.credits)));
        rs->set(5, text::left(s.title + pad, 140).trimmed());
        rs->set(6, s.domain.isEmpty() ? QStringLiteral("Unspecified domain") : s.domain);
        basCV::recordset_action(*rs, basCV::rsUpdate);
        ++added;
        if (added % 50 == 0 && listed)
            listed(progress_line(s));
    }
    rs->close();
    basCV::save_global_detail(d, QStringLiteral("Units date"), file.stamp);
    tx.commit();
    return added;
}

}  // namespace courses
