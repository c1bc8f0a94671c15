// Jet files through mdbtools' libmdb.
//
// libmdb trusts the file: a damaged page can make it read out of bounds,
// loop for ever or print to the standard streams. So libmdb only ever runs in
// a child process forked for each open file. The child opens the file, sends
// the list of tables, then answers one request per table with the table's
// columns and rows in a small binary form; this side decodes them into
// values. A child that crashes, stops answering or sends more than the file
// could hold makes the read fail with errNotDatabase.
//
// The child sends raw field bytes for numbers, dates and text; the text is
// decoded here (Jet 4: UTF-16, possibly in Jet's compressed form; Jet 3: the
// file's single-byte character set).
#include "platform/jet/jet.h"
#include "platform/jet/jet_private.h"

#include <QFile>
#include <QFileInfo>

#include <mdbtools.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace jet {

namespace {

// Field tags and message kinds of the channel.
enum Tag : std::uint8_t {
    tNull, tTrue, tFalse, tInt, tDouble, tSingle, tMoney, tDate, tText, tUtf8, tBlob, tNumber
};
enum Message : std::uint8_t {
    mCatalog = 'C', mColumns = 'H', mRow = 'R', mEnd = 'E', mFail = 'X'
};

// The largest single value the child may send: a multi-page memo or OLE
// object is below 16 MiB.
constexpr std::uint32_t kMaxValueBytes = 32u << 20;

std::uint32_t le32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// ================================================================ child

class ChildOut {
public:
    explicit ChildOut(int fd) : fd_(fd) { buf_.reserve(kFlushAt + 1024); }

    void u8(std::uint8_t v) { buf_.push_back(char(v)); }
    void u32(std::uint32_t v) { raw(&v, 4); }
    void raw(const void* p, size_t n)
    {
        buf_.append(static_cast<const char*>(p), n);
        if (buf_.size() >= kFlushAt)
            flush();
    }
    void bytes(const void* p, size_t n)
    {
        u32(std::uint32_t(n));
        raw(p, n);
    }
    void text(const char* s) { bytes(s, std::strlen(s)); }
    void flush()
    {
        size_t done = 0;
        while (done < buf_.size()) {
            const ssize_t k = ::send(fd_, buf_.data() + done, buf_.size() - done, MSG_NOSIGNAL);
            if (k < 0 && errno == EINTR)
                continue;
            if (k <= 0)
                _exit(0);   // the other side has gone
            done += size_t(k);
        }
        buf_.clear();
    }

private:
    static constexpr size_t kFlushAt = 64 * 1024;
    int fd_;
    std::string buf_;
};

[[noreturn]] void child_fail(ChildOut& out, const char* why)
{
    out.u8(mFail);
    out.text(why);
    out.flush();
    _exit(0);
}

std::uint32_t child_request(int fd)
{
    unsigned char b[4];
    size_t got = 0;
    while (got < 4) {
        const ssize_t k = ::recv(fd, b + got, 4 - got, 0);
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            _exit(0);   // closed: the source is done
        got += size_t(k);
    }
    return le32(b);
}

// A memo or OLE field: inline in the row, in one row of a long-value page, or
// in a chain of such rows. False when the field's pointers lead nowhere.
bool read_long_value(MdbHandle* mdb, int start, int size, std::string& out)
{
    out.clear();
    if (size < MDB_MEMO_OVERHEAD)
        return true;
    const unsigned char* pg = mdb->pg_buf;
    const std::uint32_t head = le32(pg + start);
    std::uint32_t pgRow = le32(pg + start + 4);
    const std::uint32_t length = head & 0x3fffffff;
    void* buf = nullptr;
    int rowStart = 0;
    size_t rowLen = 0;
    if (head & 0x80000000) {
        out.assign(reinterpret_cast<const char*>(pg) + start + MDB_MEMO_OVERHEAD, size_t(size - MDB_MEMO_OVERHEAD));
        return true;
    }
    if (head & 0x40000000) {
        if (mdb_find_pg_row(mdb, int(pgRow), &buf, &rowStart, &rowLen) != 0)
            return false;
        out.assign(static_cast<const char*>(buf) + rowStart, std::min<size_t>(rowLen, length));
        return true;
    }
    if (head & 0xff000000)
        return false;
    for (int hops = 0; pgRow != 0 && out.size() < length; ++hops) {
        if (hops > (1 << 20) || mdb_find_pg_row(mdb, int(pgRow), &buf, &rowStart, &rowLen) != 0 || rowLen < 4)
            return false;
        const unsigned char* row = static_cast<const unsigned char*>(buf) + rowStart;
        out.append(reinterpret_cast<const char*>(row) + 4, std::min<size_t>(rowLen - 4, length - out.size()));
        pgRow = le32(row);
    }
    return true;
}

void send_value(ChildOut& out, MdbHandle* mdb, MdbColumn* col, const MdbField& f, std::string& scratch)
{
    if (col->col_type == MDB_BOOL) {   // kept in the null mask: set means Yes
        out.u8(f.is_null ? tFalse : tTrue);
        return;
    }
    if (f.is_null) {
        out.u8(tNull);
        return;
    }
    const int s = f.start, n = f.siz;
    if (s < 0 || n < 0 || s + n > mdb->fmt->pg_size)
        child_fail(out, "a row points outside its page");
    const unsigned char* p = mdb->pg_buf + s;
    auto need = [&](int k) {
        if (n < k)
            child_fail(out, "a field is shorter than its type");
    };
    auto whole = [&](std::int64_t v) {
        out.u8(tInt);
        out.raw(&v, 8);
    };
    switch (col->col_type) {
    case MDB_BYTE: need(1); whole(p[0]); break;
    case MDB_INT: {
        need(2);
        std::int16_t v;
        std::memcpy(&v, p, 2);
        whole(v);
        break;
    }
    case MDB_LONGINT:
    case MDB_COMPLEX: {
        need(4);
        std::int32_t v;
        std::memcpy(&v, p, 4);
        whole(v);
        break;
    }
    case MDB_MONEY: need(8); out.u8(tMoney); out.raw(p, 8); break;
    case MDB_FLOAT: need(4); out.u8(tSingle); out.raw(p, 4); break;
    case MDB_DOUBLE: need(8); out.u8(tDouble); out.raw(p, 8); break;
    case MDB_DATETIME: need(8); out.u8(tDate); out.raw(p, 8); break;
    case MDB_TEXT: out.u8(tText); out.bytes(p, size_t(n)); break;
    case MDB_MEMO:
    case MDB_OLE:
        if (!read_long_value(mdb, s, n, scratch))
            child_fail(out, "a memo or OLE field points to a missing page");
        out.u8(col->col_type == MDB_MEMO ? tText : tBlob);
        out.bytes(scratch.data(), scratch.size());
        break;
    case MDB_REPID: {
        need(16);
        char* g = mdb_uuid_to_string(mdb->pg_buf, s);
        out.u8(tUtf8);
        out.text(g);
        g_free(g);
        break;
    }
    case MDB_NUMERIC: {
        need(17);
        char* g = mdb_numeric_to_string(mdb, s, col->col_scale, col->col_prec);
        out.u8(tNumber);
        out.text(g);
        g_free(g);
        break;
    }
    default: out.u8(tBlob); out.bytes(p, size_t(n)); break;
    }
}

void send_table(ChildOut& out, MdbHandle* mdb, MdbCatalogEntry* entry)
{
    MdbTableDef* t = mdb_read_table(entry);
    if (!t)
        child_fail(out, "the table's definition cannot be read");
    if (!mdb_read_columns(t) || !t->columns || t->columns->len != t->num_cols)
        child_fail(out, "the table's columns cannot be read");
    const unsigned nCols = t->num_cols;
    out.u8(mColumns);
    out.u32(nCols);
    for (unsigned i = 0; i < nCols; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
        out.text(col->name);
    }
    mdb_rewind_table(t);
    std::vector<MdbField> fields(nCols ? nCols : 1);
    std::vector<int> slot(nCols);
    std::string scratch;
    while (mdb_fetch_row(t)) {
        // libmdb has cracked the row for its own use; crack it again to learn
        // which fields are null (an empty text and a null look alike in the
        // bound form).
        int start = 0;
        size_t len = 0;
        if (mdb_find_row(mdb, int(t->cur_row) - 1, &start, &len) != 0)
            child_fail(out, "a row cannot be found again");
        std::memset(static_cast<void*>(fields.data()), 0, sizeof(MdbField) * fields.size());
        for (auto& f : fields)
            f.colnum = -1;
        if (mdb_crack_row(t, start & 0x1fff, len, fields.data()) < 0)
            child_fail(out, "a row cannot be read");
        std::fill(slot.begin(), slot.end(), -1);
        for (unsigned i = 0; i < nCols; ++i)
            if (fields[i].colnum >= 0 && unsigned(fields[i].colnum) < nCols)
                slot[fields[i].colnum] = int(i);
        out.u8(mRow);
        for (unsigned c = 0; c < nCols; ++c) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, c));
            if (slot[c] < 0)
                out.u8(col->col_type == MDB_BOOL ? tFalse : tNull);
            else
                send_value(out, mdb, col, fields[slot[c]], scratch);
        }
    }
    out.u8(mEnd);
    out.flush();
    mdb_free_tabledef(t);
}

// Leaves the child nothing of its parent but the channel: no other
// descriptors, quiet standard streams, default signal handling, no core
// files, a bounded address space, and death with the parent.
int prepare_child(int fd, pid_t parent)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        _exit(0);
    if (fd != 3) {
        ::dup2(fd, 3);
        fd = 3;
    }
    ::close_range(4, ~0U, 0);
    const int null = ::open("/dev/null", O_RDWR);
    for (int i = 0; i < 3; ++i)
        if (null != i)
            ::dup2(null, i);
    if (null > 3)
        ::close(null);
    struct sigaction dfl = {};
    dfl.sa_handler = SIG_DFL;
    for (int s = 1; s < NSIG; ++s)
        ::sigaction(s, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct rlimit noCore = {0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
#if !defined(__SANITIZE_ADDRESS__)
    // What the parent has mapped already, plus 2 GiB for reading.
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(f);
    }
    const rlim_t limit = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(2) << 30);
    struct rlimit as = {limit, limit};
    ::setrlimit(RLIMIT_AS, &as);
#endif
    return fd;
}

void serve(int fd, pid_t parent, const char* path, const char* jet3Charset)
{
    fd = prepare_child(fd, parent);
    ChildOut out(fd);
    MdbHandle* mdb = mdb_open(path, MDB_NOFLAGS);
    if (!mdb)
        child_fail(out, "libmdb cannot open it");
    // Text of names in the character set this side decodes data with.
    const bool jet3 = mdb->f->jet_version == MDB_VER_JET3;
    mdb_iconv_close(mdb);
    mdb->iconv_in = iconv_open("UTF-8", jet3 ? jet3Charset : "UCS-2LE");
    mdb->iconv_out = iconv_open(jet3 ? jet3Charset : "UCS-2LE", "UTF-8");
    if (mdb->iconv_in == iconv_t(-1) || mdb->iconv_out == iconv_t(-1))
        child_fail(out, "its character set is not known");
    if (!mdb_read_catalog(mdb, MDB_TABLE))
        child_fail(out, "its list of tables cannot be read");
    std::vector<MdbCatalogEntry*> tables;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (e && mdb_is_user_table(e))
            tables.push_back(e);
    }
    out.u8(mCatalog);
    out.u8(jet3 ? 3 : 4);
    out.u32(std::uint32_t(tables.size()));
    for (MdbCatalogEntry* e : tables)
        out.text(e->object_name);
    out.flush();
    for (;;) {
        const std::uint32_t i = child_request(fd);
        if (i >= tables.size())
            child_fail(out, "no such table");
        send_table(out, mdb, tables[i]);
    }
}

// The child's whole life: it never returns into the code it was forked from,
// not even by an exception.
[[noreturn]] void run_child(int fd, pid_t parent, const char* path, const char* jet3Charset) noexcept
{
    try {
        serve(fd, parent, path, jet3Charset);
    } catch (...) {
    }
    _exit(1);
}

// ================================================================ text

const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decode_cp1252(const char* p, qsizetype n)
{
    QString s(n, Qt::Uninitialized);
    QChar* d = s.data();
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        d[i] = (c >= 0x80 && c < 0xA0) ? QChar(kCp1252High[c - 0x80]) : QChar(c);
    }
    return s;
}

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

// Loads the conversions the child will open while this process still may:
// loading a conversion module after fork() is not safe in a process with
// threads. Kept open for the run.
bool warm_charset(const QByteArray& charset)
{
    struct Pair {
        iconv_t in, out;
    };
    static std::mutex m;
    static auto* known = new std::map<QByteArray, Pair>;   // never freed: the handles stay open
    std::lock_guard<std::mutex> lock(m);
    auto it = known->find(charset);
    if (it == known->end())
        it = known->emplace(charset, Pair{iconv_open("UTF-8", charset.constData()),
                                         iconv_open(charset.constData(), "UTF-8")})
                 .first;
    return it->second.in != iconv_t(-1) && it->second.out != iconv_t(-1);
}

}  // namespace

// ================================================================ parent

struct MdbSource::Reader {
    QString path;
    qint64 fileSize = 0;
    int stallMs = 60000;
    pid_t pid = -1;
    int fd = -1;
    int jetVersion = 0;
    QByteArray charset;
    iconv_t conv = iconv_t(-1);   // Jet 3 text in a character set other than Windows-1252
    QByteArray in;
    qsizetype pos = 0;
    qint64 received = 0;          // bytes of the answer under way
    qint64 budget = 0;            // the most that answer may take
    QString lead;                 // what the step under way reports a failure as
    QString failure;              // set once the child is gone

    ~Reader()
    {
        stop();
        if (conv != iconv_t(-1))
            iconv_close(conv);
    }

    // Ends the child and collects it. `grace`: the child has closed the
    // channel and is on its way out; give it a moment so that the message can
    // say how it ended.
    QString stop(bool grace = false)
    {
        QString how;
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
        if (pid > 0) {
            int status = 0;
            pid_t r = 0;
            for (int wait = grace ? 200 : 0; ; --wait) {
                r = ::waitpid(pid, &status, WNOHANG);
                if ((r < 0 && errno != EINTR) || r == pid || wait <= 0)
                    break;
                ::usleep(1000);
            }
            if (r == 0) {
                ::kill(pid, SIGKILL);
                do {
                    r = ::waitpid(pid, &status, 0);
                } while (r < 0 && errno == EINTR);
            } else if (r == pid && WIFSIGNALED(status)) {
                how = QStringLiteral("the reader stopped with signal %1").arg(WTERMSIG(status));
            }
            pid = -1;
        }
        return how;
    }

    // Ends the child and raises errNotDatabase: `lead` (set for the step
    // under way) followed by the detail.
    [[noreturn]] void fail(const QString& detail, bool childEnded = false)
    {
        const QString how = stop(childEnded);
        failure = lead + detail + (how.isEmpty() ? QString() : QStringLiteral(" (") + how + QLatin1Char(')')) +
                  QLatin1Char('.');
        throw db::Error(db::errNotDatabase, failure, QStringLiteral("DAO.Database"));
    }

    void start(const QByteArray& nativePath)
    {
        int sv[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
            throw db::Error(db::errGeneral, QStringLiteral("Cannot start reading '%1': %2.")
                                                .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        const pid_t parent = ::getpid();
        const pid_t child = ::fork();
        if (child < 0) {
            const int e = errno;
            ::close(sv[0]);
            ::close(sv[1]);
            throw db::Error(db::errGeneral, QStringLiteral("Cannot start reading '%1': %2.")
                                                .arg(path, QString::fromLocal8Bit(std::strerror(e))));
        }
        if (child == 0) {
            ::close(sv[0]);
            run_child(sv[1], parent, nativePath.constData(), charset.constData());
        }
        ::close(sv[1]);
        fd = sv[0];
        pid = child;
    }

    void fill()
    {
        if (fd < 0)
            fail(QStringLiteral("the reader has stopped"));
        if (pos > 0) {
            in.remove(0, pos);
            pos = 0;
        }
        pollfd p = {fd, POLLIN, 0};
        int r;
        do {
            r = ::poll(&p, 1, stallMs);
        } while (r < 0 && errno == EINTR);
        if (r == 0)
            fail(QStringLiteral("reading it went on for %1 seconds without result").arg(stallMs / 1000.0));
        char buf[64 * 1024];
        ssize_t k;
        do {
            k = ::recv(fd, buf, sizeof buf, 0);
        } while (k < 0 && errno == EINTR);
        if (k <= 0)
            fail(QStringLiteral("the reader stopped before it had finished"), true);
        received += k;
        if (received > budget)
            fail(QStringLiteral("it yields far more data than the file holds"));
        in.append(buf, k);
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
    std::uint32_t u32() { return get<std::uint32_t>(); }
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

    // Sends a request; its answer may be some times the file's size (a few
    // bytes per value where the file has bits for nulls and Yes/No).
    void send(std::uint32_t request)
    {
        received = 0;
        budget = 16 * fileSize + (64 << 20);
        if (fd < 0 || ::send(fd, &request, 4, MSG_NOSIGNAL) != 4)
            fail(QStringLiteral("the reader stopped before it had finished"), true);
    }

    // A failure the child reports, or a message other than the one expected.
    [[noreturn]] void unexpected(std::uint8_t m)
    {
        if (m == mFail)
            fail(utf8());
        fail(QStringLiteral("the reader sent something unexpected"));
    }

    QString decodeText(const char* p, qsizetype n) const
    {
        if (jetVersion >= 4)
            return decode_jet4(p, n);
        if (conv == iconv_t(-1))
            return decode_cp1252(p, n);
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
    if (version > MDB_VER_ACCDB_2019)
        throw notDatabase(QStringLiteral("its version (%1) is not known").arg(version));
    const qint64 pageSize = version == MDB_VER_JET3 ? 2048 : 4096;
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
    // libmdb itself first opens the one its environment names.
    const QByteArray libmdbDefault = qgetenv("MDB_JET3_CHARSET").trimmed();
    if (!libmdbDefault.isEmpty())
        warm_charset(libmdbDefault);
    if (!warm_charset(charset) || !warm_charset("CP1252") || !warm_charset("UCS-2LE"))
        throw db::Error(db::errGeneral,
                        QStringLiteral("Cannot read '%1': the character set '%2' is not known.")
                            .arg(path, QString::fromLatin1(charset)),
                        QStringLiteral("DAO.Workspace"));

    std::unique_ptr<MdbSource> src(new MdbSource(path, options));
    Reader& r = *src->reader_;
    r.fileSize = size;
    r.charset = charset;
    r.lead = QStringLiteral("Unrecognized database format '%1': ").arg(path);
    r.budget = 16 * size + (64 << 20);
    r.start(QFile::encodeName(path));
    const std::uint8_t m = r.u8();
    if (m != mCatalog)
        r.unexpected(m);
    r.jetVersion = r.u8();
    const std::uint32_t count = r.u32();
    if (count > std::uint32_t(size / pageSize))
        r.fail(QStringLiteral("its list of tables is too long"));
    for (std::uint32_t i = 0; i < count; ++i)
        src->tables_ << r.utf8();
    src->jetVersion_ = r.jetVersion;
    if (r.jetVersion == 3 && !is_cp1252(charset))
        r.conv = iconv_open("UTF-8", charset.constData());
    return src;
}

std::unique_ptr<Table> MdbSource::load(const QString& name)
{
    Reader& r = *reader_;
    if (!r.failure.isEmpty())
        throw db::Error(db::errNotDatabase, r.failure);
    r.lead = QStringLiteral("Cannot read the table '%1' of '%2', the file is damaged: ").arg(name, path());
    r.send(std::uint32_t(tables_.indexOf(name)));
    std::uint8_t m = r.u8();
    if (m != mColumns)
        r.unexpected(m);
    const std::uint32_t nCols = r.u32();
    if (nCols > MDB_MAX_COLS)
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
