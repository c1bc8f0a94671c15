// corvale-mdb-reader: reads a Jet file through mdbtools' libmdb for
// MdbSource, over the channel that mdb_channel.h describes.
//
// libmdb trusts the file: a damaged page can make it read out of bounds, loop
// for ever or print to the standard streams. So it runs here, in a process of
// its own that the program starts for each open file and ends when done: a
// crash or a hang costs this process, never the program.
//
// libmdb also reads a damaged file without complaint where pages are missing:
// a table whose rows lay on pages past the end of a file cut short comes back
// empty. So before a table is sent, the pages its definition names are checked
// against the file's length, and afterwards the rows read against the count
// the definition holds; a table that fails either is reported damaged, with
// what libmdb printed while reading it.
#include "platform/jet/mdb_channel.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif
#if defined(__linux__)
#include <sys/prctl.h>
#endif

// After the standard headers: it includes glib's inside extern "C".
#include <glib.h>
#include <mdbtools.h>

using namespace jet::channel;

namespace {

int g_channel = 1;        // where answers go
int g_warnings = -1;      // read end of the pipe that libmdb's printing goes to
std::uint32_t g_pages;    // the file's length in pages

// libmdb reads the page just past the end of the file as if it were there
// (leaving its buffer as it was), so every page a table leads to is checked
// here before libmdb is sent there.
bool in_file(std::uint32_t page) { return page < g_pages; }

ssize_t raw_write(int fd, const char* p, size_t n)
{
#if defined(_WIN32)
    return _write(fd, p, unsigned(n));
#else
    return ::write(fd, p, n);
#endif
}

ssize_t raw_read(int fd, char* p, size_t n)
{
#if defined(_WIN32)
    return _read(fd, p, unsigned(n));
#else
    return ::read(fd, p, n);
#endif
}

// ================================================================ channel

class Out {
public:
    Out() { buf_.reserve(kFlushAt + 1024); }

    void u8(std::uint8_t v) { buf_.push_back(char(v)); }
    void u32(std::uint32_t v)
    {
        const unsigned char b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16),
                                    std::uint8_t(v >> 24)};
        raw(b, 4);
    }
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
    void text(const std::string& s) { bytes(s.data(), s.size()); }
    void flush()
    {
        size_t done = 0;
        while (done < buf_.size()) {
            const ssize_t k = raw_write(g_channel, buf_.data() + done, buf_.size() - done);
            if (k < 0 && errno == EINTR)
                continue;
            if (k <= 0)
                std::_Exit(0);   // the other side has gone
            done += size_t(k);
        }
        buf_.clear();
    }

private:
    static constexpr size_t kFlushAt = 64 * 1024;
    std::string buf_;
};

// The next request: a table's index. Ends the reader when the source closes
// the channel.
std::uint32_t next_request()
{
    unsigned char b[4];
    size_t got = 0;
    while (got < 4) {
        const ssize_t k = raw_read(0, reinterpret_cast<char*>(b) + got, 4 - got);
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            std::_Exit(0);
        got += size_t(k);
    }
    return le32(b);
}

// What libmdb has printed since the last call: its distinct lines, joined.
std::string take_warnings()
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::string all;
    if (g_warnings >= 0) {
        char buf[4096];
        for (;;) {
            const ssize_t k = raw_read(g_warnings, buf, sizeof buf);
            if (k < 0 && errno == EINTR)
                continue;
            if (k <= 0)
                break;
            all.append(buf, size_t(k));
        }
    }
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos)
            end = all.size();
        std::string line = all.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '.'))
            line.pop_back();
        if (!line.empty() && std::find(lines.begin(), lines.end(), line) == lines.end())
            lines.push_back(line);
        start = end + 1;
    }
    std::string out;
    const size_t shown = std::min<size_t>(lines.size(), 6);
    for (size_t i = 0; i < shown; ++i)
        out += (i ? "; " : "") + lines[i];
    if (lines.size() > shown)
        out += "; ...";
    return out;
}

// A reason, followed by what libmdb printed, if anything.
std::string with_warnings(std::string why)
{
    const std::string w = take_warnings();
    if (!w.empty())
        why += " (libmdb: " + w + ")";
    return why;
}

[[noreturn]] void give_up(Out& out, const std::string& why)
{
    out.u8(mFail);
    out.text(with_warnings(why));
    out.flush();
    std::_Exit(0);
}

// A table found damaged: unwinds to the request loop, which reports it.
struct Damaged {
    std::string why;
};

std::string num(long long v) { return std::to_string(v); }

// ================================================================ values

// A memo or OLE field: inline in the row, in one row of a long-value page, or
// in a chain of such rows. False when the field's pointers lead nowhere or
// past the end of the file.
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
        if (!in_file(pgRow >> 8) || mdb_find_pg_row(mdb, int(pgRow), &buf, &rowStart, &rowLen) != 0)
            return false;
        out.assign(static_cast<const char*>(buf) + rowStart, std::min<size_t>(rowLen, length));
        return true;
    }
    if (head & 0xff000000)
        return false;
    for (int hops = 0; pgRow != 0 && out.size() < length; ++hops) {
        if (hops > (1 << 20) || !in_file(pgRow >> 8) ||
            mdb_find_pg_row(mdb, int(pgRow), &buf, &rowStart, &rowLen) != 0 || rowLen < 4)
            return false;
        const unsigned char* row = static_cast<const unsigned char*>(buf) + rowStart;
        out.append(reinterpret_cast<const char*>(row) + 4, std::min<size_t>(rowLen - 4, length - out.size()));
        pgRow = le32(row);
    }
    return out.size() >= length;
}

// A Replication ID as the engine shows it: {8-4-4-4-12} hexadecimal digits,
// the first three groups little-endian.
std::string guid_text(const unsigned char* p)
{
    static const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    static const char hex[] = "0123456789ABCDEF";
    std::string s = "{";
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            s += '-';
        s += hex[p[order[i]] >> 4];
        s += hex[p[order[i]] & 15];
    }
    return s + "}";
}

void send_value(Out& out, MdbHandle* mdb, MdbColumn* col, const MdbField& f, std::string& scratch)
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
        throw Damaged{"a row points outside its page"};
    const unsigned char* p = mdb->pg_buf + s;
    auto need = [&](int k) {
        if (n < k)
            throw Damaged{"a field is shorter than its type"};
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
            throw Damaged{"a memo or OLE field points to a page that is missing or no such field's"};
        out.u8(col->col_type == MDB_MEMO ? tText : tBlob);
        out.bytes(scratch.data(), scratch.size());
        break;
    case MDB_REPID:
        need(16);
        out.u8(tUtf8);
        out.text(guid_text(p));
        break;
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

// ================================================================ tables

// The table's pages, checked against the file's length before its rows are
// read: the pages of its page maps (the pages holding its rows and those with
// free space) and its indexes' first pages. Throws Damaged for the first that
// lies beyond the end.
void check_pages(MdbHandle* mdb, MdbTableDef* t)
{
    const std::uint32_t pages = g_pages;
    const std::string end = " (the file has " + num(pages) + " pages)";
    auto beyond = [&](const std::string& what, std::uint32_t pg) {
        throw Damaged{what + " lies on page " + num(pg) + ", beyond the end of the file" + end};
    };
    struct Map {
        const unsigned char* bytes;
        size_t size;
        const char* whose;
    };
    for (const Map& m : {Map{t->usage_map, t->map_sz, "its rows"}, Map{t->free_usage_map, t->freemap_sz, "its free space"}}) {
        if (!m.bytes || m.size == 0)
            continue;
        const std::string map = std::string("the map of ") + m.whose;
        if (m.bytes[0] == 1)   // a list of map pages, each a bitmap of pages
            for (size_t i = 1; i + 4 <= m.size; i += 4)
                if (const std::uint32_t mapPage = le32(m.bytes + i); mapPage >= pages)
                    beyond(map, mapPage);
        std::int32_t p = 0;
        for (std::uint32_t count = 0;; ++count) {
            p = mdb_map_find_next(mdb, const_cast<unsigned char*>(m.bytes), unsigned(m.size), std::uint32_t(p));
            if (p == 0)
                break;
            if (p < 0)
                throw Damaged{map + " cannot be read"};
            if (std::uint32_t(p) >= pages)
                beyond(std::string("part of ") + m.whose, std::uint32_t(p));
            if (count > pages)
                throw Damaged{map + " goes round in a circle"};
        }
    }
    if (t->indices)
        for (unsigned i = 0; i < t->indices->len; ++i) {
            const auto* idx = static_cast<const MdbIndex*>(g_ptr_array_index(t->indices, i));
            if (idx->first_pg >= pages)
                beyond("the first page of the index '" + std::string(idx->name) + "'", idx->first_pg);
        }
}

// Reads every row of the table; `row` is called for each with the fields
// libmdb cracked. Returns the number of rows.
template <class RowFn>
std::uint32_t each_row(MdbHandle* mdb, MdbTableDef* t, std::vector<MdbField>& fields, RowFn row)
{
    mdb_rewind_table(t);
    std::uint32_t rows = 0;
    while (mdb_fetch_row(t)) {
        // libmdb has cracked the row for its own use; crack it again to learn
        // which fields are null (an empty text and a null look alike in the
        // bound form).
        int start = 0;
        size_t len = 0;
        if (mdb_find_row(mdb, int(t->cur_row) - 1, &start, &len) != 0)
            throw Damaged{"a row cannot be found again"};
        std::memset(static_cast<void*>(fields.data()), 0, sizeof(MdbField) * fields.size());
        for (auto& f : fields)
            f.colnum = -1;
        if (mdb_crack_row(t, start & 0x1fff, len, fields.data()) < 0)
            throw Damaged{"a row cannot be read"};
        row();
        ++rows;
    }
    return rows;
}

// The rows read against the count the definition holds, and what libmdb
// printed while reading: a read past the end of the file means lost pages.
void check_rows(MdbTableDef* t, std::uint32_t rows)
{
    if (rows < t->num_rows)
        throw Damaged{"it holds " + num(t->num_rows) + " rows, of which only " + num(rows) + " could be read"};
    const std::string w = take_warnings();
    if (w.find("beyond EOF") != std::string::npos)
        throw Damaged{"libmdb read past the end of the file (libmdb: " + w + ")"};
}

struct TableDef {
    MdbTableDef* t = nullptr;
    ~TableDef() { mdb_free_tabledef(t); }
};

// Reads the table's definition and columns and checks its pages.
void open_table(MdbHandle* mdb, MdbCatalogEntry* entry, TableDef& def)
{
    const std::string end = ", beyond the end of the file (the file has " + num(g_pages) + " pages)";
    // The definition, continued on further pages when it is long.
    std::uint32_t pg = std::uint32_t(entry->table_pg);
    for (std::uint32_t hops = 0; pg != 0; ++hops) {
        if (!in_file(pg))
            throw Damaged{"part of its definition lies on page " + num(pg) + end};
        if (hops > g_pages)
            throw Damaged{"the pages of its definition go round in a circle"};
        if (mdb_read_pg(mdb, pg) != mdb->fmt->pg_size)
            throw Damaged{"a page of its definition cannot be read"};
        pg = le32(mdb->pg_buf + 4);
    }
    // The definition leads to the rows holding its page maps.
    if (mdb_read_pg(mdb, entry->table_pg) != mdb->fmt->pg_size)
        throw Damaged{"its definition cannot be read"};
    for (const std::uint16_t at : {mdb->fmt->tab_usage_map_offset, mdb->fmt->tab_free_map_offset})
        if (const std::uint32_t page = le32(mdb->pg_buf + at) >> 8; !in_file(page))
            throw Damaged{"its page map lies on page " + num(page) + end};
    def.t = mdb_read_table(entry);
    if (!def.t)
        throw Damaged{"its definition cannot be read"};
    MdbTableDef* t = def.t;
    if (!mdb_read_columns(t) || !t->columns || t->columns->len != t->num_cols || t->num_cols > kMaxColumns)
        throw Damaged{"its columns cannot be read"};
    // The indexes' definitions follow the columns' on the page last read.
    if (t->num_idxs > 0)
        mdb_read_indices(t);
    for (unsigned i = 0; i < t->num_cols; ++i)
        if (!static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i))->name[0])
            throw Damaged{"a column's name cannot be read"};
    check_pages(mdb, t);
}

void send_table(Out& out, MdbHandle* mdb, MdbCatalogEntry* entry)
{
    TableDef def;
    open_table(mdb, entry, def);
    MdbTableDef* t = def.t;
    const unsigned nCols = t->num_cols;
    out.u8(mColumns);
    out.u32(nCols);
    for (unsigned i = 0; i < nCols; ++i)
        out.text(static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i))->name);
    std::vector<MdbField> fields(nCols ? nCols : 1);
    std::vector<int> slot(nCols);
    std::string scratch;
    const std::uint32_t rows = each_row(mdb, t, fields, [&] {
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
    });
    check_rows(t, rows);
    out.u8(mEnd);
    out.flush();
}

// The file's own tables, checked when it is opened, rows and long values too.
// The catalogue is read from MSysObjects: a catalogue whose pages are missing
// would leave tables out without a word, and one whose long values (the
// tables' properties) are missing would lose what they hold. A file cut short
// usually loses pages of the other system tables first.
void check_system_tables(MdbHandle* mdb)
{
    bool catalogue = false;
    std::string scratch;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (!e || mdb_is_user_table(e))
            continue;
        catalogue = catalogue || std::strcmp(e->object_name, "MSysObjects") == 0;
        try {
            TableDef def;
            open_table(mdb, e, def);
            MdbTableDef* t = def.t;
            std::vector<MdbField> fields(t->num_cols ? t->num_cols : 1);
            check_rows(t, each_row(mdb, t, fields, [&] {
                for (unsigned c = 0; c < t->num_cols; ++c) {
                    const MdbField& f = fields[c];
                    if (f.colnum < 0 || unsigned(f.colnum) >= t->num_cols || f.is_null)
                        continue;
                    const int type = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, f.colnum))->col_type;
                    if ((type == MDB_MEMO || type == MDB_OLE) &&
                        (f.start < 0 || f.siz < 0 || f.start + f.siz > mdb->fmt->pg_size ||
                         !read_long_value(mdb, f.start, f.siz, scratch)))
                        throw Damaged{"a long value is missing"};
                }
            }));
        } catch (const Damaged& d) {
            throw Damaged{"the system table '" + std::string(e->object_name) + "': " + d.why};
        }
    }
    if (!catalogue)
        throw Damaged{"the list of tables does not list itself"};
}

// ================================================================ process

// Leaves the reader nothing of the program but the channel: no other
// descriptors, libmdb's printing kept apart (a pipe whose overflow is
// dropped, so a libmdb that loops printing cannot fill memory), no core
// files, a bounded address space, and death with the program.
void prepare(long parent)
{
#if defined(_WIN32)
    (void)parent;
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
#else
#if defined(__linux__)
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    if (parent > 0 && ::getppid() != pid_t(parent))
        std::_Exit(0);
#if defined(__linux__)
    ::close_range(3, ~0U, 0);
#else
    for (int fd = 3; fd < 1024; ++fd)
        ::close(fd);
#endif
    g_channel = ::fcntl(1, F_DUPFD_CLOEXEC, 3);
    int w[2];
    if (g_channel < 0 || ::pipe(w) != 0)
        std::_Exit(1);
    ::fcntl(w[0], F_SETFL, O_NONBLOCK);
    ::fcntl(w[1], F_SETFL, O_NONBLOCK);
    ::dup2(w[1], 1);
    ::dup2(w[1], 2);
    ::close(w[1]);
    g_warnings = w[0];
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::signal(SIGPIPE, SIG_IGN);
    struct rlimit noCore = {0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
#if !defined(__SANITIZE_ADDRESS__)
    struct rlimit as = {rlim_t(3) << 30, rlim_t(3) << 30};
    ::setrlimit(RLIMIT_AS, &as);
#endif
#endif
}

[[noreturn]] void serve(const char* path, const char* jet3Charset)
{
    Out out;
    struct stat st = {};
    if (::stat(path, &st) != 0)
        give_up(out, "it cannot be read");
    MdbHandle* mdb = mdb_open(path, MDB_NOFLAGS);
    if (!mdb)
        give_up(out, "libmdb cannot open it");
    g_pages = std::uint32_t(st.st_size / mdb->fmt->pg_size);
    // Names in the character set MdbSource decodes data with.
    const bool jet3 = mdb->f->jet_version == MDB_VER_JET3;
    mdb_iconv_close(mdb);
    mdb->iconv_in = iconv_open("UTF-8", jet3 ? jet3Charset : "UCS-2LE");
    mdb->iconv_out = iconv_open(jet3 ? jet3Charset : "UCS-2LE", "UTF-8");
    if (mdb->iconv_in == iconv_t(-1) || mdb->iconv_out == iconv_t(-1))
        give_up(out, "its character set is not known");
    if (!mdb_read_catalog(mdb, MDB_TABLE))
        give_up(out, "its list of tables cannot be read");
    try {
        check_system_tables(mdb);
    } catch (const Damaged& d) {
        give_up(out, "it is damaged: " + d.why);
    }
    take_warnings();
    std::vector<MdbCatalogEntry*> tables;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (e && mdb_is_user_table(e))
            tables.push_back(e);
    }
    out.u8(mCatalog);
    out.u8(kVersion);
    out.u8(jet3 ? 3 : 4);
    out.u32(std::uint32_t(tables.size()));
    for (MdbCatalogEntry* e : tables)
        out.text(e->object_name);
    out.flush();
    for (;;) {
        const std::uint32_t i = next_request();
        if (i >= tables.size())
            give_up(out, "no such table");
        take_warnings();
        try {
            send_table(out, mdb, tables[i]);
        } catch (const Damaged& d) {
            out.u8(mDamaged);
            out.text(d.why.find("(libmdb: ") == std::string::npos ? with_warnings(d.why) : d.why);
            out.flush();
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <file> <Jet 3 character set> <parent process id>\n"
                             "Reads a Jet database for Corvale; not for use on its own.\n",
                     argv[0]);
        return 2;
    }
    prepare(std::atol(argv[3]));
    try {
        serve(argv[1], argv[2]);
    } catch (...) {
    }
    std::_Exit(1);
}
