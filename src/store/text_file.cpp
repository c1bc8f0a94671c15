#include "store/text_file.h"

#include "platform/db/db.h"
#include "platform/text/windows_1252.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cstdint>
#include <cstring>
#include <algorithm>

namespace store {

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF.
bool valid_utf8(const char* data, qsizetype n)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const auto* end = p + n;
    while (p < end) {
        // Runs of ASCII go eight bytes at a time.
        while (end - p >= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            if (w & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        if (p == end)
            break;
        const unsigned char b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        int more;
        unsigned char lo = 0x80, hi = 0xBF;   // range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
            if (b == 0xE0)
                lo = 0xA0;
            else if (b == 0xED)
                hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
            if (b == 0xF0)
                lo = 0x90;
            else if (b == 0xF4)
                hi = 0x8F;
        } else {
            return false;
        }
        if (end - p <= more)
            return false;
        if (p[1] < lo || p[1] > hi)
            return false;
        for (int k = 2; k <= more; ++k)
            if ((p[k] & 0xC0) != 0x80)
                return false;
        p += more + 1;
    }
    return true;
}

[[noreturn]] void file_error(int number, const QString& what)
{
    throw db::Error(number, what, QStringLiteral("Corvale"));
}

}  // namespace

TextFile::TextFile(const QString& path) : path_(path)
{
    QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        file_error(53, QStringLiteral("File not found: '%1'.").arg(path));
    QFile f(path);
    if (info.isDir() || !f.open(QIODevice::ReadOnly))
        file_error(75, QStringLiteral("Path/File access error: '%1' cannot be read.").arg(path));
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        file_error(75, QStringLiteral("Path/File access error: '%1' cannot be read (%2).").arg(path, f.errorString()));
    take(std::move(bytes));
}

TextFile TextFile::fromBytes(QByteArray bytes)
{
    TextFile t;
    t.take(std::move(bytes));
    return t;
}

void TextFile::take(QByteArray bytes)
{
    bytes_ = std::move(bytes);
    start_ = pos_ = bytes_.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    // The end-of-file mark (Ctrl-Z) many Windows programs write after the
    // last line, with any line end or blanks around it, ends the text.
    qsizetype end = bytes_.size();
    const auto trailing = [](char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; };
    while (end > start_ && trailing(bytes_.at(end - 1)))
        --end;
    if (end > start_ && bytes_.at(end - 1) == '\x1A') {
        while (end > start_ && bytes_.at(end - 1) == '\x1A')
            --end;
        bytes_.truncate(end);
    }
    encoding_ = valid_utf8(bytes_.constData() + pos_, bytes_.size() - pos_) ? Encoding::Utf8 : Encoding::Windows1252;
}

void TextFile::rewind()
{
    pos_ = start_;
    textPos_ = 0;
    nextLf_ = nextCr_ = -1;
    lines_ = 0;
}

bool TextFile::readLine(QString& line)
{
    if (atEnd()) {
        line.clear();
        return false;
    }
    const char* data = bytes_.constData();
    const qsizetype size = bytes_.size();
    qsizetype end = pos_;
    while (end < size && data[end] != '\n' && data[end] != '\r')
        ++end;
    line = encoding_ == Encoding::Utf8 ? QString::fromUtf8(data + pos_, end - pos_)
                                       : text::from_windows_1252(data + pos_, end - pos_);
    if (end < size && data[end] == '\r' && end + 1 < size && data[end + 1] == '\n')
        ++end;
    pos_ = end < size ? end + 1 : end;
    ++lines_;
    return true;
}

bool TextFile::readLine(QStringView& line)
{
    if (!decoded_) {
        // The line ends are the same characters in either encoding, and no
        // UTF-8 sequence spans one: the text decoded whole splits into the
        // lines that decoding line by line gives.
        const char* data = bytes_.constData() + start_;
        const qsizetype n = bytes_.size() - start_;
        if (encoding_ == Encoding::Utf8) {
            // Every mark kept here; the lines drop it where decoding each
            // line alone drops it, at the line's start.
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
            text_ = utf8.decode(QByteArrayView(data, n));
        } else {
            text_ = text::from_windows_1252(data, n);
        }
        decoded_ = true;
    }
    const QChar* data = text_.constData();
    const qsizetype size = text_.size();
    if (textPos_ >= size) {
        line = QStringView();
        return false;
    }
    // The next line feed and the next carriage return, each found by a fast
    // search and kept until the reading passes it.
    const auto next = [&](QChar c, qsizetype& at) {
        if (at < textPos_) {
            at = QStringView(text_).indexOf(c, textPos_);
            if (at < 0)
                at = size;
        }
        return at;
    };
    const qsizetype end = std::min(next(QLatin1Char('\n'), nextLf_), next(QLatin1Char('\r'), nextCr_));
    qsizetype from = textPos_;
    if (encoding_ == Encoding::Utf8 && from < end && data[from] == QChar(0xFEFF))
        ++from;
    line = QStringView(data + from, end - from);
    qsizetype after = end;
    if (after < size && data[after] == QLatin1Char('\r') && after + 1 < size && data[after + 1] == QLatin1Char('\n'))
        ++after;
    textPos_ = after < size ? after + 1 : after;
    ++lines_;
    return true;
}

QString TextFile::readLine()
{
    QString line;
    if (!readLine(line))
        file_error(62, QStringLiteral("Input past end of file: '%1' has no line %2.").arg(path_).arg(lines_ + 1));
    return line;
}

}  // namespace store
