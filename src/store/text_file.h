// Text files that other programs write into the program folder: the NZQA
// standards file, the vocational-pathway and literacy lists, the school
// system's export file and its yearly copies.
//
// Such files come from Windows programs of many ages, so the reader takes
// them as they are: a file that is valid UTF-8 throughout (with or without a
// byte-order mark, which is dropped) is read as UTF-8; any other file is
// read as Windows-1252, every byte one character. Lines end with CR LF, LF
// or a lone CR; the line end is not part of the line, and a line end at the
// very end of the file gives no empty line after it. An end-of-file mark
// (Ctrl-Z) after the last line is no line: the text ends before it.
#pragma once

#include <QByteArray>
#include <QString>

namespace store {

class TextFile {
public:
    enum class Encoding { Utf8, Windows1252 };

    // Reads the file into memory once. Raises run-time error 53 when the
    // file does not exist and 75 when it cannot be read (a folder, no access).
    explicit TextFile(const QString& path);
    // The same reading of bytes already at hand.
    static TextFile fromBytes(QByteArray bytes);

    bool atEnd() const { return decoded_ ? textPos_ >= text_.size() : pos_ >= bytes_.size(); }
    // The next line; false (and the line emptied) at the end of the file.
    bool readLine(QString& line);
    // The next line; raises run-time error 62 past the end of the file.
    QString readLine();
    // The next line as a view of the file's text, which is decoded whole at
    // the first such read: nothing is copied line by line, and the view
    // stays valid as long as the TextFile. A file is read by one of the two
    // forms of readLine, not by both.
    bool readLine(QStringView& line);
    // Back to the first line, for reading the file again.
    void rewind();
    // Lines read so far.
    int lineNumber() const { return lines_; }
    Encoding encoding() const { return encoding_; }

private:
    TextFile() = default;
    void take(QByteArray bytes);

    QString path_;
    QByteArray bytes_;
    qsizetype start_ = 0;   // after a byte-order mark
    qsizetype pos_ = 0;
    QString text_;          // the whole text, for the views
    bool decoded_ = false;
    qsizetype textPos_ = 0;
    qsizetype nextLf_ = -1, nextCr_ = -1;   // where the next line ends are, once searched for
    int lines_ = 0;
    Encoding encoding_ = Encoding::Utf8;
};

}  // namespace store
