// Jet files through the reader program "corvale-mdb-reader" (mdb_channel.h),
// which runs mdbtools' libmdb in a process of its own, started through
// QProcess for each open file. It sends the list of tables, then answers one
// request per table with the table's columns and rows in a small binary form;
// this side decodes them into values. A reader that crashes, stops answering
// or sends more than the file could hold makes the read fail with
// errNotDatabase; so does a table the reader finds damaged.
//
// The reader sends raw field bytes for numbers, dates and text; the text is
// decoded here (Jet 4: UTF-16, possibly in Jet's compressed form; Jet 3: the
// file's single-byte character set).
#include "platform/jet/jet.h"
#include "platform/jet/jet_private.h"
#include "platform/jet/mdb_channel.h"
#include "platform/text/windows_1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <charconv>
#include <cstring>
#include <iconv.h>

namespace jet {

using namespace channel;

namespace {

// The newest Jet/ACE version number libmdb knows (Access 2019).
constexpr std::uint32_t kLatestJetVersion = 6;

// ================================================================ text

// Jet 4 text: UTF-16 little-endian, or, after the mark FF FE, Jet's
// compressed form in which a zero byte switches between one byte per
// character (the character's low byte) and two.
QString decode_jet4(const char* raw, qsizetype n)
{
    const auto* p = reinterpret_cast<const unsigned char*>(raw);
    if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
        QString s;
        s.reserve(n - 2);
        bool compressed = true;
        qsizetype i = 2;
        while (i < n) {
            if (p[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                s += QChar(p[i]);
                ++i;
            } else if (i + 1 < n) {
                s += QChar(char16_t(p[i] | p[i + 1] << 8));
                i += 2;
            } else {
                break;
            }
        }
        return s;
    }
    QString s(n / 2, Qt::Uninitialized);
    std::memcpy(static_cast<void*>(s.data()), p, size_t(n / 2) * 2);
    return s;
}

bool is_cp1252(const QByteArray& charset)
{
    const QByteArray c = charset.toUpper();
    return c == "CP1252" || c == "WINDOWS-1252";
}

}  // namespace

QString mdb_reader_program()
{
    const QString set = qEnvironmentVariable("CORVALE_MDB_READER");
    if (!set.isEmpty())
        return set;
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    return QDir(dir).filePath(QString::fromLatin1(kReaderProgram));
}

// ================================================================ reader

struct MdbSource::Reader {
    QString path;
    qint64 fileSize = 0;
    int stallMs = 60000;
    std::unique_ptr<QProcess> process;
    int jetVersion = 0;
    QByteArray charset;
    iconv_t conv = iconv_t(-1);   // Jet 3 text in a character set other than Windows-1252
    QByteArray in;
    qsizetype pos = 0;
    qint64 received = 0;          // bytes of the answer under way
    qint64 budget = 0;            // the most that answer may take
    QString lead;                 // what the step under way reports a failure as

    ~Reader()
    {
        stop();
        if (conv != iconv_t(-1))
            iconv_close(conv);
    }

    // Whether the reader is there to answer; one that has ended since (a
    // crash on an earlier table, or killed while it waited) is collected.
    bool running() const
    {
        if (!process || process->state() == QProcess::NotRunning)
            return false;
        process->waitForFinished(0);
        return process->state() != QProcess::NotRunning;
    }

    // Ends the reader. `grace`: it has closed its side and is on its way out;
    // give it a moment so that the message can say how it ended.
    QString stop(bool grace = false)
    {
        if (!process)
            return {};
        QString how;
        if (grace)
            process->waitForFinished(200);
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        } else if (process->exitStatus() == QProcess::CrashExit) {
            how = QStringLiteral("the reader stopped with signal %1").arg(process->exitCode());
        }
        process.reset();
        in.clear();
        pos = 0;
        return how;
    }

    // Ends the reader and raises errNotDatabase: `lead` (set for the step
    // under way) followed by the detail.
    [[noreturn]] void fail(const QString& detail, bool readerEnded = false)
    {
        const QString how = stop(readerEnded);
        damaged(detail + (how.isEmpty() ? QString() : QStringLiteral(" (") + how + QLatin1Char(')')));
    }

    [[noreturn]] void damaged(const QString& detail) const
    {
        throw db::Error(db::errNotDatabase, lead + detail + QLatin1Char('.'), QStringLiteral("DAO.Database"));
    }

    // Starts the reader and reads its list of tables.
    QStringList start()
    {
        stop();
        const QString program = mdb_reader_program();
        process = std::make_unique<QProcess>();
        process->setStandardErrorFile(QProcess::nullDevice());
        process->start(program, {QDir::toNativeSeparators(path), QString::fromLatin1(charset),
                                 QString::number(QCoreApplication::applicationPid())});
        if (!process->waitForStarted(30000)) {
            const QString why = process->errorString();
            stop();
            throw db::Error(db::errGeneral, QStringLiteral("Cannot read '%1': the Jet reader '%2' cannot be started (%3).")
                                                .arg(path, QDir::toNativeSeparators(program), why),
                            QStringLiteral("DAO.Workspace"));
        }
        received = 0;
        budget = 16 * fileSize + (64 << 20);
        const std::uint8_t m = u8();
        if (m != mCatalog)
            unexpected(m);
        if (const std::uint8_t version = u8(); version != kVersion)
            fail(QStringLiteral("the Jet reader '%1' speaks version %2 of the channel, not %3")
                     .arg(QDir::toNativeSeparators(program))
                     .arg(version)
                     .arg(kVersion));
        jetVersion = u8();
        const std::uint32_t count = u32();
        if (count > std::uint32_t(fileSize / 2048))
            fail(QStringLiteral("its list of tables is too long"));
        QStringList tables;
        for (std::uint32_t i = 0; i < count; ++i)
            tables << utf8();
        return tables;
    }

    void fill()
    {
        if (!process)
            fail(QStringLiteral("the reader has stopped"));
        if (pos > 0) {
            in.remove(0, pos);
            pos = 0;
        }
        for (;;) {
            if (const qint64 ready = process->bytesAvailable(); ready > 0) {
                const qsizetype had = in.size();
                in.resize(had + qsizetype(std::min<qint64>(ready, 1 << 20)));
                const qint64 k = process->read(in.data() + had, in.size() - had);
                in.resize(had + qsizetype(std::max<qint64>(k, 0)));
                received += std::max<qint64>(k, 0);
                if (received > budget)
                    fail(QStringLiteral("it yields far more data than the file holds"));
                if (k > 0)
                    return;
            }
            if (process->state() == QProcess::NotRunning)
                fail(QStringLiteral("the reader stopped before it had finished"), true);
            if (!process->waitForReadyRead(stallMs) && process->bytesAvailable() == 0) {
                if (process->state() == QProcess::NotRunning)
                    fail(QStringLiteral("the reader stopped before it had finished"), true);
                fail(QStringLiteral("reading it went on for %1 seconds without result").arg(stallMs / 1000.0));
            }
        }
    }

    const char* take(qsizetype n)
    {
        while (in.size() - pos < n)
            fill();
        const char* p = in.constData() + pos;
        pos += n;
        return p;
    }
    template <class T>
    T get()
    {
        T v;
        std::memcpy(&v, take(sizeof v), sizeof v);
        return v;
    }
    std::uint8_t u8() { return get<std::uint8_t>(); }
    std::uint32_t u32() { return le32(reinterpret_cast<const unsigned char*>(take(4))); }
    // A length-prefixed value; the pointer is valid until the next read.
    const char* bytes(qsizetype* n)
    {
        const std::uint32_t len = u32();
        if (len > kMaxValueBytes)
            fail(QStringLiteral("a value claims %1 bytes").arg(len));
        *n = len;
        return take(len);
    }
    QString utf8()
    {
        qsizetype n;
        const char* p = bytes(&n);
        return QString::fromUtf8(p, n);
    }

    // Asks for a table; its answer may be some times the file's size (a few
    // bytes per value where the file has bits for nulls and Yes/No).
    void send(std::uint32_t request)
    {
        received = 0;
        budget = 16 * fileSize + (64 << 20);
        const unsigned char b[4] = {std::uint8_t(request), std::uint8_t(request >> 8), std::uint8_t(request >> 16),
                                    std::uint8_t(request >> 24)};
        if (!running() || process->write(reinterpret_cast<const char*>(b), 4) != 4 ||
            !process->waitForBytesWritten(stallMs))
            fail(QStringLiteral("the reader stopped before it had finished"), true);
    }

    // A failure the reader reports, or a message other than the one expected.
    [[noreturn]] void unexpected(std::uint8_t m)
    {
        if (m == mFail)
            fail(utf8(), true);
        if (m == mDamaged)
            damaged(utf8());
        fail(QStringLiteral("the reader sent something unexpected"));
    }

    QString decodeText(const char* p, qsizetype n) const
    {
        if (jetVersion >= 4)
            return decode_jet4(p, n);
        if (conv == iconv_t(-1))
            return text::from_windows_1252(p, n);
        // Another single-byte character set; a byte it does not know becomes U+FFFD.
        iconv(conv, nullptr, nullptr, nullptr, nullptr);
        QByteArray outBuf(n * 4 + 4, Qt::Uninitialized);
        char* inPtr = const_cast<char*>(p);
        size_t inLeft = size_t(n);
        char* outPtr = outBuf.data();
        size_t outLeft = size_t(outBuf.size());
        while (inLeft > 0) {
            if (iconv(conv, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1))
                break;
            if (errno == E2BIG || outLeft < 3)
                break;
            ++inPtr;
            --inLeft;
            std::memcpy(outPtr, "\xEF\xBF\xBD", 3);
            outPtr += 3;
            outLeft -= 3;
        }
        return QString::fromUtf8(outBuf.constData(), outPtr - outBuf.constData());
    }

    db::Value value(std::uint8_t tag)
    {
        switch (tag) {
        case tNull: return {};
        case tTrue: return db::Value(std::int64_t(-1));
        case tFalse: return db::Value(std::int64_t(0));
        case tInt: return db::Value(get<std::int64_t>());
        case tDouble: return db::Value(get<double>());
        case tSingle: {
            // The single as its shortest decimal: 0.05, not 0.0500000007.
            const float f = get<float>();
            char text[32];
            const auto r = std::to_chars(text, text + sizeof text, f);
            double d = f;
            std::from_chars(text, r.ptr, d);
            return db::Value(d);
        }
        case tMoney: return db::Value(db::Currency{get<std::int64_t>()});
        case tDate: {
            const QDateTime d = date_from_serial(get<double>());
            return d.isValid() ? db::Value(d) : db::Value();
        }
        case tText: {
            qsizetype n;
            const char* p = bytes(&n);
            return db::Value(decodeText(p, n));
        }
        case tUtf8: return db::Value(utf8());
        case tBlob: {
            qsizetype n;
            const char* p = bytes(&n);
            return db::Value(QByteArray(p, n));
        }
        case tNumber: {
            const QString s = utf8();
            bool ok = false;
            const double d = s.toDouble(&ok);
            return ok ? db::Value(d) : db::Value(s);
        }
        default: fail(QStringLiteral("the reader sent an unknown value"));
        }
    }
};

MdbSource::MdbSource(const QString& path, const OpenOptions& options)
    : Source(path), reader_(std::make_unique<Reader>())
{
    reader_->path = path;
    reader_->stallMs = std::max(1, options.stallTimeoutMs);
}

MdbSource::~MdbSource() = default;

std::unique_ptr<MdbSource> MdbSource::open(const QString& path, const OpenOptions& options)
{
    auto notDatabase = [&](const QString& why) {
        return db::Error(db::errNotDatabase, QStringLiteral("Unrecognized database format '%1': %2.").arg(path, why),
                         QStringLiteral("DAO.Workspace"));
    };
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        throw db::Error(db::errFileNotFound, QStringLiteral("Could not find file '%1'.").arg(path),
                        QStringLiteral("DAO.Workspace"));
    if (info.isDir())
        throw notDatabase(QStringLiteral("it is a folder"));

    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw db::Error(errCannotOpen, QStringLiteral("Cannot open the database '%1': %2.").arg(path, f.errorString()),
                        QStringLiteral("DAO.Workspace"));
    // The header: a Jet file is whole pages (2 KiB for Jet 3, 4 KiB after),
    // the first starting 00 01 00 00 "Standard Jet DB" (or "Standard ACE DB")
    // with the version at 0x14.
    const QByteArray head = f.read(0x20);
    const qint64 size = f.size();
    f.close();
    if (head.size() < 0x20)
        throw notDatabase(QStringLiteral("the file is too short"));
    if (!head.startsWith(QByteArray("\x00\x01\x00\x00", 4)) ||
        (head.mid(4, 16) != QByteArray("Standard Jet DB\0", 16) && head.mid(4, 16) != QByteArray("Standard ACE DB\0", 16)))
        throw notDatabase(QStringLiteral("it is not a Jet database"));
    const std::uint32_t version = le32(reinterpret_cast<const unsigned char*>(head.constData()) + 0x14);
    if (version > kLatestJetVersion)
        throw notDatabase(QStringLiteral("its version (%1) is not known").arg(version));
    const qint64 pageSize = version == 0 ? 2048 : 4096;
    if (size % pageSize != 0)
        throw notDatabase(QStringLiteral("the file is damaged or incomplete (%1 bytes is not a whole number of "
                                         "%2-byte pages)")
                              .arg(size)
                              .arg(pageSize));
    if (size < 3 * pageSize)
        throw notDatabase(QStringLiteral("the file is incomplete (%1 pages, too few to hold any table)")
                              .arg(size / pageSize));

    QByteArray charset = options.jet3Charset.trimmed().toLatin1();
    if (charset.isEmpty())
        charset = qgetenv("MDB_JET3_CHARSET").trimmed();
    if (charset.isEmpty())
        charset = "CP1252";
    const iconv_t conv = iconv_open("UTF-8", charset.constData());
    if (conv == iconv_t(-1))
        throw db::Error(db::errGeneral,
                        QStringLiteral("Cannot read '%1': the character set '%2' is not known.")
                            .arg(path, QString::fromLatin1(charset)),
                        QStringLiteral("DAO.Workspace"));

    std::unique_ptr<MdbSource> src(new MdbSource(path, options));
    Reader& r = *src->reader_;
    r.fileSize = size;
    r.charset = charset;
    r.conv = conv;
    r.lead = QStringLiteral("Unrecognized database format '%1': ").arg(path);
    src->tables_ = r.start();
    src->jetVersion_ = r.jetVersion;
    if (r.jetVersion != 3 || is_cp1252(charset)) {
        iconv_close(r.conv);
        r.conv = iconv_t(-1);
    }
    return src;
}

std::unique_ptr<Table> MdbSource::load(const QString& name)
{
    Reader& r = *reader_;
    r.lead = QStringLiteral("Cannot read the table '%1' of '%2', the file is damaged: ").arg(name, path());
    // A reader that crashed or stalled on an earlier table, or has ended
    // since, is gone: this table gets a reader of its own, so that a failure
    // is this table's own.
    if (!r.running() && r.start() != tables_)
        r.fail(QStringLiteral("its list of tables reads differently now"));
    r.send(std::uint32_t(tables_.indexOf(name)));
    std::uint8_t m = r.u8();
    if (m != mColumns)
        r.unexpected(m);
    const std::uint32_t nCols = r.u32();
    if (nCols > kMaxColumns)
        r.fail(QStringLiteral("it claims %1 columns").arg(nCols));
    QStringList columns;
    for (std::uint32_t i = 0; i < nCols; ++i)
        columns << r.utf8();
    // Every row takes at least its two-byte entry in a page's row list.
    const qint64 maxRows = r.fileSize / 2;
    std::vector<std::vector<db::Value>> rows;
    while ((m = r.u8()) == mRow) {
        if (qint64(rows.size()) >= maxRows)
            r.fail(QStringLiteral("it yields more rows than the file can hold"));
        std::vector<db::Value> row;
        row.reserve(nCols);
        for (std::uint32_t c = 0; c < nCols; ++c)
            row.push_back(r.value(r.u8()));
        rows.push_back(std::move(row));
    }
    if (m != mEnd)
        r.unexpected(m);
    return std::make_unique<Table>(name, columns, std::move(rows));
}

}  // namespace jet
