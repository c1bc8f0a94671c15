/*
 * Turns rows of fields into CSV bytes and brings them to a file by one of two routes, chosen once
 * when the writer is built. Each line passes through csv_line and csv_field, becomes UTF-8 and
 * reaches write(), which gathers it in memory for a shared file or hands it to QSaveFile
 * otherwise. commit() must come last, as it alone finishes either route. Failures on both routes
 * end in file_error, which throws.
 */
#include "store/csv_writer.h"

#include "platform/db/db.h"
#include "platform/shell/shared_files.h"

#include <cerrno>
#include <cstring>

namespace store {

namespace {

[[noreturn]] void file_error(const QString& path, const QString& why)
{
    throw db::Error(75, QStringLiteral("Path/File access error: '%1' cannot be written (%2).").arg(path, why),
                    QStringLiteral("Corvale"));
}

}  // namespace

bool read_as_formula(const QString& text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    if (first == u'=' || first == u'@')
        return true;
    // A sign standing alone is plain text; the size test also guards the look at the second
    // character below.
    if ((first != u'+' && first != u'-') || text.size() < 2)
        return false;
    // A signed number ("-12.50", "-.5") or a phone number ("+64 21 555 0105")
    // stays as it is.
    const QChar next = text.at(1);
    return !(next.isDigit() || next == u' ' || next == u'.');
}

// The apostrophe goes on before the quoting, so it ends up inside the quotes: =A1,"x" becomes
// "'=A1,""x""".
QString csv_field(const QString& given, bool quoted)
{
    // A spreadsheet would run such a cell as a formula: the apostrophe keeps
    // it text.
    const QString text = read_as_formula(given) ? QLatin1Char('\'') + given : given;
    const bool needs = quoted || text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                       text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    if (!needs)
        return text;
    QString inner = text;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString csv_line(const std::vector<CsvField>& fields)
{
    QString line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i)
            line += QLatin1Char(',');
        line += csv_field(fields[i].text, fields[i].quoted);
    }
    return line;
}

// For a shared file the QSaveFile is left unopened. The byte-order mark goes through write(), so
// it comes first on both routes.
CsvWriter::CsvWriter(const QString& path)
    : path_(path), file_(path),
      shared_(shell::for_all_staff(path))
{
    if (!shared_ && !file_.open(QIODevice::WriteOnly))
        file_error(path_, file_.errorString());
    write(QByteArray("\xEF\xBB\xBF"));
}

CsvWriter::~CsvWriter()
{
    if (!committed_ && !shared_)
        file_.cancelWriting();
}

void CsvWriter::write(const QByteArray& bytes)
{
    if (shared_)
        content_ += bytes;
    else if (file_.write(bytes) != bytes.size())
        file_error(path_, file_.errorString());
}

void CsvWriter::write_line(const std::vector<CsvField>& fields)
{
    write(csv_line(fields).toUtf8() + "\r\n");
}

void CsvWriter::commit()
{
    // The gathered content is written in one go, and errno is read straight after the failure,
    // before another call can change it.
    if (shared_) {
        committed_ = true;
        if (!shell::write_shared_file(path_, content_, shell::shared_model(), shell::Holds::YearData))
            file_error(path_, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    if (!file_.commit()) {
        // Set before the throw, so that the destructor does not cancel a file that is already
        // gone.
        committed_ = true;   // QSaveFile has dropped the temporary file
        file_error(path_, file_.errorString());
    }
    committed_ = true;
}

}  // namespace store
