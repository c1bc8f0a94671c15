/*
 * Merges the values of numbered fields into an RTF template and draws the resulting rich text page
 * by page. The template first passes through a text document, then is read token by token: the
 * stretches between escaped braces are copied, and each field found there is replaced or ends the
 * current part. A merge leaves its result in the shared sMergeparts, where rich-text parts stand
 * between page breaks and block field names, with iMergeparts as the last index. The dry run walks
 * the template by the same scan without fetching values. Drawing keeps its place in the
 * RichTextBox, so a long text is finished by repeated calls, and reports the bottom it reached in
 * lPrinty.
 */
#include "documents/basCV_merge.h"

#include "documents/merge_field_resolver.h"
#include "platform/errors/errors.h"
#include "platform/richtext/richtext.h"
#include "shell/frmCVMain.h"

#include <QTextDocument>
#include <cmath>
#include <optional>

namespace basCV {

// Entry 0 is an empty placeholder: parts are numbered from 1, and iMergeparts is 0 while there are
// none.
std::vector<QString> sMergeparts(1);
int iMergeparts = 0;
double lPrinty = 0;

// The outer group is left open on purpose: the merge appends text to a header and closes the group
// itself.
const QString kDefaultHeader = QStringLiteral(
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\\viewkind4\\uc1"
    "\\pard\\fs20\\ql");

namespace {

// ASCII only, as RTF control words are. QChar's own letter test would take an accented letter
// right after a control word as part of its name.
bool is_letter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool is_digit(QChar c) { return c >= u'0' && c <= u'9'; }

// One token of RTF source at i: a control word with its number and the blank
// that ends it, a control symbol ("\{", "\'e9"), a brace or one character.
struct Token {
    // The index just past the token. It lies beyond the token's start in each case, so a loop that
    // continues at end moves on.
    qsizetype end = 0;
    enum Kind { Char, Word, Symbol, Open, Close } kind = Char;
    QStringView word;    // Word: the name; Symbol: the character after "\"
    int number = 0;      // Word: its number
    bool hasNumber = false;
};

// Needs i inside the string. "\f12 x" gives the word "f" with number 12 and an end just before the
// "x"; a lone backslash at the very end of the string counts as one character.
Token token_at(const QString& s, qsizetype i)
{
    Token t;
    const qsizetype n = s.size();
    const QChar c = s[i];
    if (c == u'{') {
        t.kind = Token::Open;
        t.end = i + 1;
    } else if (c == u'}') {
        t.kind = Token::Close;
        t.end = i + 1;
    } else if (c != u'\\' || i + 1 >= n) {
        t.end = i + 1;
    } else if (is_letter(s[i + 1])) {
        qsizetype j = i + 1;
        while (j < n && is_letter(s[j]))
            ++j;
        t.kind = Token::Word;
        t.word = QStringView(s).mid(i + 1, j - i - 1);
        // k runs ahead of j and is taken over only when a digit is found, so that a "-" without a
        // number after it stays text.
        qsizetype k = j;
        if (k < n && s[k] == u'-')
            ++k;
        if (k < n && is_digit(s[k])) {
            qint64 v = 0;
            while (k < n && is_digit(s[k])) {
                // Further digits are passed over without being added. The largest value reached is
                // 999999999, which still fits the int below.
                if (v < 100000000)
                    v = v * 10 + (s[k].unicode() - u'0');
                ++k;
            }
            t.hasNumber = true;
            // j still points at the character after the name, so a "-" there tells the sign
            // although k has moved past it.
            t.number = int(s[j] == u'-' ? -v : v);
            j = k;
        }
        // Just one blank belongs to the control word; a second one is text of the document.
        if (j < n && s[j] == u' ')
            ++j;
        t.end = j;
    } else {
        t.kind = Token::Symbol;
        t.word = QStringView(s).mid(i + 1, 1);
        // A hex escape such as "\'e9" takes four characters, or fewer where the string ends inside
        // it.
        t.end = s[i + 1] == u'\'' ? std::min(n, i + 4) : i + 2;
    }
    return t;
}

// The index of the "}" that closes the group open at `from` (the group's
// content begins there), or -1.
qsizetype group_close(const QString& s, qsizetype from)
{
    // Counts only real braces: "\{" and "\}" arrive as Symbol tokens and leave the depth alone.
    // The caller passes the position after the opening brace, hence depth 0 at the close.
    int depth = 0;
    for (qsizetype i = from; i < s.size();) {
        const Token t = token_at(s, i);
        if (t.kind == Token::Open) {
            ++depth;
        } else if (t.kind == Token::Close) {
            if (depth == 0)
                return i;
            --depth;
        }
        i = t.end;
    }
    return -1;
}

// Control words that put text into the document.
bool is_text_word(QStringView w)
{
    // body_start ends the header at the first of these, so a word left out here would be repeated
    // with the header at the start of every later part.
    static const char* const words[] = {"par", "line", "tab", "u", "emdash", "endash", "bullet", "lquote",
                                        "rquote", "ldblquote", "rdblquote", "emspace", "enspace", "qmspace",
                                        "zwj", "zwnj", "sect", "page", "cell", "row", "trowd", "intbl"};
    for (const char* x : words)
        if (w == QLatin1StringView(x))
            return true;
    return false;
}

// Groups of the document's prologue.
bool is_prologue_group(const QString& s, qsizetype open)
{
    static const char* const starts[] = {"{\\fonttbl", "{\\colortbl", "{\\stylesheet", "{\\info", "{\\*\\generator"};
    for (const char* x : starts)
        if (QStringView(s).mid(open).startsWith(QLatin1StringView(x)))
            return true;
    return false;
}

// Where the body's text begins: the first character, escape, text-making
// control word or body group inside the document's own group; -1 when there
// is none.
qsizetype body_start(const QString& s)
{
    // Formatting words such as "\pard" or "\fs20" are passed over, which makes them part of the
    // header that template_header cuts off here.
    qsizetype i = 0;
    while (i < s.size() && s[i] != u'{')
        ++i;
    if (i >= s.size())
        return -1;
    ++i;
    while (i < s.size()) {
        const QChar c = s[i];
        // Line ends in RTF source are no text, so they must not be taken for the first character
        // of the body.
        if (c == u'\r' || c == u'\n') {
            ++i;
            continue;
        }
        const Token t = token_at(s, i);
        switch (t.kind) {
        case Token::Open: {
            // Any group that is not of the prologue counts as body, even one that opens with
            // formatting only.
            if (!is_prologue_group(s, i))
                return i;
            const qsizetype close = group_close(s, i + 1);
            if (close < 0)
                return -1;
            i = close + 1;
            continue;
        }
        case Token::Close:
            return -1;
        case Token::Word:
            if (is_text_word(t.word))
                return i;
            break;
        case Token::Symbol:
            // "\*" only marks a destination and puts nothing into the text; other symbols stand
            // for a character.
            if (t.word != u"*")
                return i;
            break;
        case Token::Char:
            return i;
        }
        i = t.end;
    }
    return -1;
}

// A field's text without its formatting codes: control words and the blank
// ending them, groups' braces and source line ends go; escapes give their
// character.
QString strip_codes(const QString& s)
{
    QString out;
    for (qsizetype i = 0; i < s.size();) {
        const Token t = token_at(s, i);
        switch (t.kind) {
        case Token::Char:
            if (s[i] != u'\r' && s[i] != u'\n')
                out += s[i];
            break;
        case Token::Word:
            if (t.word == u"u" && t.hasNumber) {
                out += QChar(char16_t(t.number));
                if (t.end < s.size() && s[t.end] != u'\\' && s[t.end] != u'{' && s[t.end] != u'}') {
                    i = t.end + 1;
                    continue;
                }
            } else if (t.word == u"tab") {
                out += u'\t';
            }
            break;
        case Token::Symbol:
            if (t.word == u"\\" || t.word == u"{" || t.word == u"}")
                out += t.word[0];
            else if (t.word == u"~")
                out += u' ';
            else if (t.word == u"'" && t.end - i == 4) {
                bool ok = false;
                const int b = s.mid(i + 2, 2).toInt(&ok, 16);
                if (ok)
                    out += QString::fromLatin1(QByteArray(1, char(b)));
            }
            break;
        case Token::Open:
        case Token::Close:
            break;
        }
        i = t.end;
    }
    return out;
}

// A merge field found in the body: the positions of its "\{" and its "\}".
struct FieldMark {
    qsizetype open, close;
};

// The fields of the body from `from` on. A "\{" with another "\{" before the
// next "\}", or with no "\}" after it, is text.
std::vector<FieldMark> find_fields(const QString& s, qsizetype from)
{
    std::vector<qsizetype> opens, marks;
    std::vector<bool> isOpen;
    for (qsizetype i = from; i < s.size();) {
        const Token t = token_at(s, i);
        if (t.kind == Token::Symbol && (t.word == u"{" || t.word == u"}")) {
            marks.push_back(i);
            isOpen.push_back(t.word == u"{");
        }
        i = t.end;
    }
    std::vector<FieldMark> out;
    // Looks at neighbouring marks in pairs. For the marks "\{", "\{", "\}" the first is passed
    // over as text and the second and third make the field; the extra step then moves past the
    // closing mark.
    for (std::size_t k = 0; k + 1 < marks.size(); ++k)
        if (isOpen[k] && !isOpen[k + 1]) {
            out.push_back({marks[k], marks[k + 1]});
            ++k;
        }
    return out;
}

// Looks for the mark anywhere in the string, so a text that only holds an RTF document further on
// passes too.
bool is_rtf_document(const QString& s) { return s.contains(QLatin1StringView("{\\rtf1")); }

// PageBreak and Block end the current rich-text part; Numbered and Bare stay inside it.
enum class FieldKind { PageBreak, Block, Numbered, Bare };

// The order matters: block fields hold a "(" too and would otherwise be taken for Numbered.
FieldKind kind_of(const QString& text)
{
    if (text == QLatin1StringView("Page---Break"))
        return FieldKind::PageBreak;
    if (is_block_field(text))
        return FieldKind::Block;
    if (text.contains(u'('))
        return FieldKind::Numbered;
    return FieldKind::Bare;
}

// For these numbers the merge hands rtf_text to the resolver and then tells merge_value that the
// text is already escaped; escaping it twice would show the backslashes.
bool is_rich_text_field(int n) { return n == 17 || n == 308 || n == 309 || n == 312; }

// The first line break of a text: its index and length (CR LF counts as one).
qsizetype first_break(const QString& s, qsizetype& length)
{
    // The length is set only when a break is found; with -1 it keeps the caller's value.
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\r') {
            length = i + 1 < s.size() && s[i + 1] == u'\n' ? 2 : 1;
            return i;
        }
        if (s[i] == u'\n') {
            length = 1;
            return i;
        }
    }
    return -1;
}

// The scan of a template shared by the merge and its dry run: the stretches
// between fields are copied, each field handed to `on_field` with its text
// without codes and its source between the marks.
template <class Copy, class OnField>
void scan_template(const QString& raw, Copy&& copy, OnField&& on_field)
{
    // The first stretch carries the template's header along, and the last one its closing brace. A
    // template without body text is copied as one stretch.
    const qsizetype body = body_start(raw);
    qsizetype c = 0;
    if (body >= 0) {
        for (const FieldMark& f : find_fields(raw, body)) {
            copy(QStringView(raw).mid(c, f.open - c));
            // Both marks are two characters long, "\{" and "\}", hence the steps of 2 here and
            // below.
            const QString inner = raw.mid(f.open + 2, f.close - f.open - 2);
            on_field(strip_codes(inner), inner);
            c = f.close + 2;
        }
    }
    copy(QStringView(raw).mid(c));
}

}  // namespace

// ---------------------------------------------------------------- pieces

QString box_rtf(const QString& raw)
{
    // A batch merges one template over and over: the last template's box
    // text is kept.
    thread_local QString lastRaw, lastBox;
    // Tells an empty cache from a kept empty template, which would both compare equal to an empty
    // raw.
    thread_local bool kept = false;
    if (kept && raw == lastRaw)
        return lastBox;
    // Reading and writing the source again gives the scan RTF as the shared writer spells it,
    // whatever program made the template.
    QTextDocument doc;
    richtext::read_rtf(raw, &doc);
    QString box = richtext::write_rtf(&doc);
    lastRaw = raw;
    lastBox = box;
    kept = true;
    return box;
}

// The result's outer group is still open, and its last control word has no blank after it: text
// appended directly would be read as part of "\ql".
QString template_header(const QString& rtf)
{
    const qsizetype at = body_start(rtf);
    if (at < 0)
        return kDefaultHeader;
    return rtf.left(at) + QLatin1StringView("\\ql");
}

// Reads what stands between the first "(" and the last character, whatever that is: "cv.spec(104)"
// gives 104. Text after the digits is ignored. Without a "(" or any digit the number is 0 and the
// result still true; false means only that the number is outside the 16-bit range.
bool field_number(const QString& fieldText, int& number)
{
    number = 0;
    const qsizetype open = fieldText.indexOf(u'(');
    if (open < 0)
        return true;
    const QString t = fieldText.mid(open + 1, std::max<qsizetype>(0, fieldText.size() - open - 2));
    qsizetype i = 0;
    while (i < t.size() && t[i] == u' ')
        ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    double v = 0;
    bool digits = false;
    while (i < t.size() && is_digit(t[i])) {
        v = v * 10 + (t[i].unicode() - u'0');
        digits = true;
        ++i;
    }
    if (i < t.size() && t[i] == u'.') {
        double scale = 0.1;
        for (++i; i < t.size() && is_digit(t[i]); ++i, scale /= 10) {
            v += (t[i].unicode() - u'0') * scale;
            digits = true;
        }
    }
    if (!digits)
        return true;
    if (negative)
        v = -v;
    // Rounding comes before the range test, so 32767.4 is accepted as 32767 while 32767.5 becomes
    // 32768 and is refused.
    v = std::nearbyint(v);   // a half to the even neighbour
    if (v > 32767 || v < -32768)
        return false;
    number = int(v);
    return true;
}

// Compares by beginning, so text after the ")" does no harm, while the ")" within each entry keeps
// "cv.spec(810)" from matching "cv.spec(81)".
bool is_block_field(const QString& text)
{
    // The fields' own texts, "cv.spec(81)" to "cv.spec(416)", made once.
    static const QStringList blocks = [] {
        QStringList out;
        for (int n : {81, 82, 83, 97, 98, 99, 132, 133, 134, 135, 136, 146, 147, 148, 149, 151, 152, 406, 407, 408,
                      409, 410, 411, 412, 413, 414, 415, 416})
            out << QStringLiteral("cv.spec(%1)").arg(n);
        return out;
    }();
    if (!text.startsWith(QLatin1StringView("cv.spec(")))
        return false;
    for (const QString& b : blocks)
        if (text.startsWith(b))
            return true;
    return false;
}

QString rtf_text(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += u'\\';
            out += c;
        } else if (u > 127) {
            out += QStringLiteral("\\u%1?").arg(int(static_cast<qint16>(u)));
        } else {
            out += c;
        }
    }
    return out;
}

// A value that is RTF already is returned as it stands, for Join to merge. In other values "12
// High St" and "Town" on two lines become "12 High St, Town", as the break has index 10, while
// "Ann Lee" and "Town" keep their break as "\line ".
QString merge_value(const QString& value, bool escaped)
{
    if (richtext::is_rtf(value))
        return value;
    QString v = value;
    // A first line break at the tenth character or later: every break
    // becomes ", ". One earlier: all of them stay.
    for (;;) {
        qsizetype length = 0;
        const qsizetype at = first_break(v, length);
        // Also ends the loop when no break is left, as first_break then gives -1.
        if (at < 9)
            break;
        v.replace(at, length, QStringLiteral(", "));
    }
    QStringList lines;
    for (qsizetype from = 0;;) {
        qsizetype length = 0;
        const qsizetype at = first_break(v.mid(from), length);
        const QString line = at < 0 ? v.mid(from) : v.mid(from, at);
        // Escaped line by line and joined afterwards, so that the backslash of "\line " itself is
        // not escaped.
        lines << (escaped ? line : rtf_text(line));
        if (at < 0)
            break;
        from += at + length;
    }
    return lines.join(QStringLiteral("\\line "));
}

// Collects the fonts numbered from iFonts + 1 upwards and stops at the first number the table
// lacks; callers start with iFonts at -1. Each entry is kept without its "\f" number and closing
// brace: "{\f0\fnil Arial;}" gives "fnil Arial;". Returns the position of the last entry's closing
// brace, or -1 when none was found.
qsizetype collect_fonts(const QString& sRtf, int& iFonts, QStringList& sFonts)
{
    const qsizetype table = sRtf.indexOf(QLatin1StringView("{\\fonttbl"));
    if (table < 0)
        return -1;
    const qsizetype tableEnd = group_close(sRtf, table + 1);
    if (tableEnd < 0)
        return -1;
    qsizetype last = -1;
    for (;;) {
        const QString key = QStringLiteral("\\f%1").arg(iFonts + 1);
        // Each number is searched from the start of the table, so the entries may stand there in
        // any order.
        qsizetype p = table;
        for (;;) {
            p = sRtf.indexOf(key, p);
            if (p < 0 || p >= tableEnd)
                return last;
            const qsizetype after = p + key.size();
            // A digit after the key means a longer number: "\f1" must not match "\f10".
            if (after < sRtf.size() && !is_digit(sRtf[after]))
                break;
            p = after;
        }
        // The number is ended by a backslash (the font's first control
        // word) or by a blank, as other word processors write "{\f0 Arial;}".
        // The blank is kept with the entry: the table is written back with
        // it, and not as a control word.
        const qsizetype after = p + key.size();
        const qsizetype start = after < sRtf.size() && sRtf[after] == u' ' ? after : after + 1;
        const qsizetype end = group_close(sRtf, start);
        if (end < 0 || end > tableEnd)
            return last;
        ++iFonts;
        sFonts << sRtf.mid(start, end - start);
        last = end;
    }
}

// Appends the text of s2 to s1 under one font table. Unless both are RTF with a readable font
// table the strings are simply put together, which is how plain values and bare fields are added.
// The closing brace of s2 is dropped, so an s1 whose group is open gives a result that is open
// too, ready for more text.
QString Join(const QString& s1, const QString& s2)
{
    if (!is_rtf_document(s1) || !is_rtf_document(s2))
        return s1 + s2;
    const qsizetype t1 = s1.indexOf(QLatin1StringView("{\\fonttbl"));
    const qsizetype t2 = s2.indexOf(QLatin1StringView("{\\fonttbl"));
    if (t1 < 0 || t2 < 0)
        return s1 + s2;
    int n1 = -1, n2 = -1;
    QStringList a, b;
    const qsizetype z1 = collect_fonts(s1, n1, a);
    const qsizetype z2 = collect_fonts(s2, n2, b);
    const qsizetype end1 = group_close(s1, t1 + 1);
    const qsizetype end2 = group_close(s2, t2 + 1);
    if (z1 < 0 || z2 < 0 || end1 < 0 || end2 < 0)
        return s1 + s2;

    // map[i] is the number that font i of s2 has in the joined table. If s1 holds Arial and Times
    // and s2 only the same Times entry, map[0] is 1 and "\f0" in s2 becomes "\f1". New fonts go to
    // the end, so those collected from s1 keep their numbers.
    std::vector<int> map;
    for (const QString& entry : b) {
        qsizetype i = a.indexOf(entry);
        if (i < 0) {
            a << entry;
            i = a.size() - 1;
        }
        map.push_back(int(i));
    }
    QString out = s1.left(t1 + 1) + QLatin1StringView("\\fonttbl");
    // Puts back the backslash that collect_fonts left out; an entry beginning with a blank never
    // had one.
    for (qsizetype j = 0; j < a.size(); ++j)
        out += QStringLiteral("{\\f%1").arg(j) + (a[j].startsWith(u' ') ? QString() : QStringLiteral("\\")) +
               a[j] + u'}';
    out += QStringView(s1).mid(end1);

    QString rest = s2.mid(end2 + 1);
    const qsizetype colours = rest.indexOf(QLatin1StringView("{\\colortbl"));
    if (colours >= 0) {
        const qsizetype close = rest.indexOf(u'}', colours);
        if (close >= 0)
            rest.remove(colours, close - colours + 1);
    }
    // The last brace closes the outer group of s2, which has no opening brace in the joined text.
    const qsizetype lastBrace = rest.lastIndexOf(u'}');
    if (lastBrace >= 0)
        rest.truncate(lastBrace);
    // Font references, each read whole and renumbered once.
    QString renumbered;
    renumbered.reserve(rest.size() + 16);
    for (qsizetype i = 0; i < rest.size();) {
        const Token t = token_at(rest, i);
        // Whole tokens are compared, so "\fs20" is the word "fs" and stays. A number beyond the
        // collected fonts is copied unchanged.
        if (t.kind == Token::Word && t.word == u"f" && t.hasNumber && t.number >= 0 &&
            t.number < int(map.size())) {
            renumbered += QStringLiteral("\\f%1").arg(map[std::size_t(t.number)]);
            qsizetype digitsEnd = i + 2;
            while (digitsEnd < rest.size() && is_digit(rest[digitsEnd]))
                ++digitsEnd;
            // Copies the blank that ended the reference, without which a digit in the following
            // text would join the new number.
            renumbered += QStringView(rest).mid(digitsEnd, t.end - digitsEnd);
        } else {
            renumbered += QStringView(rest).mid(i, t.end - i);
        }
        i = t.end;
    }
    return out + renumbered;
}

// ---------------------------------------------------------------- the merge

QString RTFMailMerge(const QString& raw, const QString& sText, qint64 Staffid, qint64 placementID,
                     qint64 CourseID)
{
    Q_UNUSED(sText);
    // Emptied before any work, so that no part of an earlier merge can be left behind.
    sMergeparts.assign(1, QString());
    iMergeparts = 0;
    QString merged;
    errors::guard("basCV", "RTFMailMerge", [&] {
        const QString rtf = box_rtf(raw);
        // A blank ends the header's last control word, so that text right
        // after a field is never read as part of it.
        const QString header = template_header(rtf) + u' ';

        qint32 year = 0;
        if (frmCVMain* main = frmCVMain::instance())
            year = main->cmbYear->currentText().toInt();
        // The fields of one document are read from one state of the year:
        // under one read lock, each row read once.
        std::optional<db::ReadScope> oneState;
        // Declared before the resolvers, the scope is destroyed after them, so the lock covers
        // their whole use.
        if (dbYear && dbYear->isOpen())
            oneState.emplace(*dbYear);
        documents::cvSpec resolver;
        resolver.setID(Staffid);
        resolver.setplacementID(placementID);
        resolver.setCourseID(CourseID);
        resolver.setYear(year);
        resolver.hold_rows(true);
        documents::sEmp emp;
        emp.setID(Staffid);
        emp.setplacementID(placementID);
        emp.setCourseID(CourseID);
        emp.setYear(year);

        // True only right after a break; a template that ended there would get no further part
        // holding just a header.
        bool bodyEmpty = true;   // nothing copied or put into the current part yet
        // iMergeparts follows the highest index, which is also the number of parts because entry 0
        // is not used. Text, a page break and more text give three parts: rich text, "Page break",
        // rich text.
        auto add_part = [&](const QString& part) {
            sMergeparts.push_back(part);
            iMergeparts = int(sMergeparts.size()) - 1;
        };
        // Every rich-text part after the first starts with the header.
        auto end_part = [&] {
            // The brace closes the group that the header opened, so each part is a complete RTF
            // document of its own.
            add_part(merged + u'}');
            merged = header;
            bodyEmpty = true;
        };
        scan_template(
            rtf,
            [&](QStringView stretch) {
                if (!stretch.isEmpty()) {
                    merged += stretch;
                    bodyEmpty = false;
                }
            },
            [&](const QString& text, const QString& inner) {
                // Has to come before the switch: end_part sets the flag back to true for a break,
                // and that must be the last word.
                bodyEmpty = false;
                switch (kind_of(text)) {
                case FieldKind::PageBreak:
                    end_part();
                    add_part(QStringLiteral("Page break"));
                    break;
                case FieldKind::Block:
                    end_part();
                    add_part(text);
                    break;
                case FieldKind::Numbered: {
                    int n = 0;
                    QString value;
                    bool escaped = false;
                    // A number out of range leaves the value empty, so the field vanishes from the
                    // text.
                    if (field_number(text, n)) {
                        qint64 lEmployer = 0;
                        // Tested first, so these numbers go to emp only while lMergeemployer is
                        // above 0; otherwise the general resolver answers them too.
                        if (lMergeemployer > 0 && (n == 104 || (n >= 114 && n <= 121))) {
                            value = emp.text(n);
                        } else if (is_rich_text_field(n)) {
                            // The notes' line breaks come back as paragraph
                            // marks, their text escaped before.
                            value = resolver.sPec(n, lEmployer, rtf_text);
                            escaped = true;
                        } else {
                            value = resolver.sPec(n, lEmployer);
                        }
                    }
                    merged = Join(merged, merge_value(value, escaped));
                    break;
                }
                case FieldKind::Bare:
                    // The field's source goes in with its formatting codes but without the marks,
                    // so the braces around it disappear.
                    merged = Join(merged, inner);
                    break;
                }
            });
        // No brace is added here, unlike in end_part: the template's own closing brace came with
        // the last stretch.
        if (!bodyEmpty)
            add_part(merged);
    });
    // This is only the text since the last page break or block field; the whole document is in
    // sMergeparts.
    return merged;
}

// Each field with a "(" becomes "Tested", block fields included, and page breaks are left out. The
// first character of sRefs turns to "1" for a field number from 101 to 199, the second for 201 to
// 299. The flags are set but not cleared, so one string can gather the answer over several
// templates.
QString RTFMailMergecheck(const QString& raw, const QString& sText, QString& sRefs)
{
    Q_UNUSED(sText);
    QString out;
    errors::guard("basCV", "RTFMailMergecheck", [&] {
        // Pads to two characters so that both flags can be set by index; flags already there are
        // kept.
        while (sRefs.size() < 2)
            sRefs += u'0';
        scan_template(
            box_rtf(raw), [&](QStringView stretch) { out += stretch; },
            [&](const QString& text, const QString& inner) {
                if (text == QLatin1StringView("Page---Break"))
                    return;
                if (!text.contains(u'(')) {
                    out = Join(out, inner);
                    return;
                }
                int n = 0;
                if (field_number(text, n)) {
                    if (n >= 101 && n <= 199)
                        sRefs[0] = u'1';
                    else if (n >= 201 && n <= 299)
                        sRefs[1] = u'1';
                }
                out = Join(out, QStringLiteral("Tested"));
            });
    });
    return out;
}

// ---------------------------------------------------------------- page drawing

RichTextBox::RichTextBox() : doc(std::make_shared<QTextDocument>()) {}

RichTextBox::RichTextBox(const QString& rtf) : RichTextBox() { setTextRTF(rtf); }

// Place, refusal and layout all belong to the old text; a layout kept from it would no longer
// match the document.
void RichTextBox::setTextRTF(const QString& rtf)
{
    richtext::read_rtf(rtf, doc.get());
    position = 0;
    refused = false;
    layout.reset();
}

// Qt counts the document's closing paragraph mark as a character, so an empty document has a count
// of 1 and a length of 0.
int RichTextBox::length() const { return std::max(0, doc->characterCount() - 1); }

// Returns the number of characters still to draw, 0 when the text is finished. A caller goes on
// with the same box on the next page until it gets 0: with 1000 characters and the next one at
// 600, the result is 400.
int RTFToHDC(RichTextBox& RTF, print::Canvas dhdc, double x, double Y, double width, double height,
             int startchar)
{
    int result = 0;
    errors::guard("basCV", "RTFToHDC", [&] {
        const int length = RTF.length();
        const int from = RTF.position + std::max(0, startchar);
        if (from >= length) {
            // Nothing left to draw takes no height, so the bottom is the top that was asked for.
            lPrinty = Y;
            return;
        }
        // A box refused by the last call counts as being at the top of a page wherever it is
        // drawn. The second try then asks for ClipTallFirstLine, so that a line too tall for any
        // page is not put off again and again.
        const bool pageTop = RTF.refused || Y <= dhdc.MarginTop() + 0.5;
        // The layout is kept from one page to the next and made anew only when the width changes.
        if (!RTF.layout || RTF.layout->width() != width)
            RTF.layout.emplace(*RTF.doc, width);
        const print::RichTextResult r =
            dhdc.DrawRichText(*RTF.layout, from, QRectF(x, Y, width, height),
                              pageTop ? print::RichTextFit::ClipTallFirstLine : print::RichTextFit::WholeLines);
        lPrinty = r.bottom;
        if (r.nothingFitted) {
            RTF.refused = true;
            // The advance by startchar is now part of position, so a caller that tries again
            // passes 0, or the characters would be skipped twice.
            RTF.position = from;
            result = length - from;
            return;
        }
        RTF.refused = false;
        // The result stays 0 and position is not moved on: it remains at the start of the piece
        // just drawn.
        if (r.done)
            return;
        RTF.position = r.next;
        result = length - r.next;
    });
    return result;
}

}  // namespace basCV
