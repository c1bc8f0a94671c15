// The channel between MdbSource and the Jet reader program
// ("corvale-mdb-reader"), which runs libmdb in a process of its own.
//
// The program is started as
//
//     corvale-mdb-reader <file> <Jet 3 character set> <parent's process id>
//
// and answers on its standard output; requests come on its standard input.
// Numbers are little-endian; a "text" is a u32 length and that many bytes.
//
//   reader → source, once:  'C' u8 version, u8 Jet version (3 or 4),
//                           u32 n, n texts (the user tables' names, UTF-8)
//   source → reader:        u32 table index (into that list)
//   reader → source:        'H' u32 columns, the columns' names (texts),
//                           then per row 'R' and one value per column,
//                           then 'E' — or, at any point, 'D' text: that table
//                           is damaged (rows already sent are void) and the
//                           reader waits for the next request
//   reader → source:        'X' text at any point: the reader gives up and ends
//
// A value is a tag and its bytes: tNull, tTrue, tFalse (nothing more), tInt
// (i64), tDouble (f64), tSingle (f32), tMoney (i64, ten-thousandths), tDate
// (f64, Jet's day number), tText (text in the file's own encoding), tUtf8 and
// tNumber (UTF-8 text; tNumber a decimal number), tBlob (bytes).
#pragma once

#include <cstdint>

namespace jet::channel {

constexpr std::uint8_t kVersion = 2;

enum Tag : std::uint8_t {
    tNull, tTrue, tFalse, tInt, tDouble, tSingle, tMoney, tDate, tText, tUtf8, tBlob, tNumber
};
enum Message : std::uint8_t {
    mCatalog = 'C', mColumns = 'H', mRow = 'R', mEnd = 'E', mDamaged = 'D', mFail = 'X'
};

// The largest single value the reader may send: a multi-page memo or OLE
// object is below 16 MiB.
constexpr std::uint32_t kMaxValueBytes = 32u << 20;
// The most columns a Jet table has.
constexpr std::uint32_t kMaxColumns = 256;

// The reader program's file name, in the program folder beside "corvale".
#if defined(_WIN32)
constexpr const char* kReaderProgram = "corvale-mdb-reader.exe";
#else
constexpr const char* kReaderProgram = "corvale-mdb-reader";
#endif

inline std::uint32_t le32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

}  // namespace jet::channel
