// RTF reader: a single pass over the text with a stack of group states,
// building the paragraphs of a detail::Document.
#include "platform/richtext/rtf_codepages.h"
#include "platform/richtext/rtf_model.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>

namespace richtext::detail {
namespace {

// Reads RTF in one forward pass and builds a Document, keeping one State per open group. run()
// looks at each character: braces push and pop states, a backslash goes to control() and from
// there to word_(), and ordinary characters go to plain_text(). The resulting text meets in
// text(), which sends it by the current destination to the paragraph, list text, font table,
// colour table or picture data. Escaped bytes wait in bytes_ and must be flushed before the font,
// the group or the order of the text changes. A paragraph grows in cur_ and moves to doc_ at a
// paragraph mark, a row end or the end of the document.
constexpr int kMaxDepth = 256;         // deeper groups are skipped whole
constexpr int kMaxTabs = 64;
constexpr int kMaxTwips = 31680;       // 22 inches: the largest RTF page
// 50 inches, 72000 twips; applied after scaling.
constexpr int kMaxPictureTwips = 1440 * 50;
constexpr char16_t kObject = 0xFFFC;

// Where the text of a group goes. A nested group starts with its parent's destination, because
// open_group copies the state, so everything inside a skipped group is skipped too.
enum class Dest { Text, Skip, FontTable, ColourTable, Picture, ListText, NestedRowEnd };

// What a control word means to this reader. Several spellings can share one value: \sect and \page
// end a paragraph just as \par does.
enum class Kw {
    Unknown,
    // destinations
    FontTable, ColourTable, Pict, PnText, ListText, SkipDest, Shppict, NestTableProps,
    // document
    AnsiCpg, Ansi, Mac, Pc, Pca, Deff, DefLang, DefTab, Uc, U, Bin,
    // font and colour tables
    F, FCharset, Cpg, Red, Green, Blue,
    // characters
    Plain, B, I, Ul, UlNone, UlColour, Strike, StrikeD, V, Fs, Cf, Lang, Super, Sub, NoSuperSub,
    Up, Dn,
    // paragraphs
    Pard, Ql, Qc, Qr, Qj, Li, Ri, Fi, Sb, Sa, Tx, Tqr, Tqc, Tqdec, Tb,
    // text
    Par, Line, Tab, Cell, Row, NestRow, FootnoteMark, EmDash, EnDash, Bullet, LQuote, RQuote, LDblQuote, RDblQuote,
    EmSpace, EnSpace, QmSpace,
    // pictures
    PngBlip, JpegBlip, OtherBlip, PicW, PicH, PicWGoal, PicHGoal, PicScaleX, PicScaleY,
};

// Built on the first call and shared afterwards. The keys are views of string literals, which live
// as long as the program; a key made from a temporary string would dangle. Lookup is
// case-sensitive, and a word not in the map is treated as Unknown.
const std::unordered_map<std::string_view, Kw>& keywords()
{
    static const std::unordered_map<std::string_view, Kw> map = [] {
        std::unordered_map<std::string_view, Kw> m = {
            {"fonttbl", Kw::FontTable}, {"colortbl", Kw::ColourTable}, {"pict", Kw::Pict},
            {"pntext", Kw::PnText}, {"listtext", Kw::ListText}, {"shppict", Kw::Shppict},
            {"nesttableprops", Kw::NestTableProps},
            {"ansicpg", Kw::AnsiCpg}, {"ansi", Kw::Ansi}, {"mac", Kw::Mac}, {"pc", Kw::Pc},
            {"pca", Kw::Pca}, {"deff", Kw::Deff}, {"deflang", Kw::DefLang},
            {"deftab", Kw::DefTab}, {"uc", Kw::Uc}, {"u", Kw::U}, {"bin", Kw::Bin},
            {"f", Kw::F}, {"fcharset", Kw::FCharset}, {"cpg", Kw::Cpg}, {"red", Kw::Red},
            {"green", Kw::Green}, {"blue", Kw::Blue},
            {"plain", Kw::Plain}, {"b", Kw::B}, {"i", Kw::I}, {"ul", Kw::Ul},
            {"ulnone", Kw::UlNone}, {"ulc", Kw::UlColour}, {"strike", Kw::Strike},
            {"striked", Kw::StrikeD}, {"v", Kw::V}, {"fs", Kw::Fs}, {"cf", Kw::Cf},
            {"lang", Kw::Lang}, {"super", Kw::Super}, {"sub", Kw::Sub},
            {"nosupersub", Kw::NoSuperSub}, {"up", Kw::Up}, {"dn", Kw::Dn},
            {"pard", Kw::Pard}, {"ql", Kw::Ql}, {"qc", Kw::Qc}, {"qr", Kw::Qr}, {"qj", Kw::Qj},
            {"qd", Kw::Qj}, {"li", Kw::Li}, {"lin", Kw::Li}, {"ri", Kw::Ri}, {"rin", Kw::Ri},
            {"fi", Kw::Fi}, {"sb", Kw::Sb}, {"sa", Kw::Sa}, {"tx", Kw::Tx}, {"tqr", Kw::Tqr},
            {"tqc", Kw::Tqc}, {"tqdec", Kw::Tqdec}, {"tb", Kw::Tb},
            {"par", Kw::Par}, {"sect", Kw::Par}, {"page", Kw::Par}, {"line", Kw::Line},
            {"tab", Kw::Tab}, {"cell", Kw::Cell}, {"nestcell", Kw::Cell}, {"row", Kw::Row},
            {"nestrow", Kw::NestRow}, {"chftn", Kw::FootnoteMark}, {"emdash", Kw::EmDash}, {"endash", Kw::EnDash},
            {"bullet", Kw::Bullet}, {"lquote", Kw::LQuote}, {"rquote", Kw::RQuote},
            {"ldblquote", Kw::LDblQuote}, {"rdblquote", Kw::RDblQuote},
            {"emspace", Kw::EmSpace}, {"enspace", Kw::EnSpace}, {"qmspace", Kw::QmSpace},
            {"pngblip", Kw::PngBlip}, {"jpegblip", Kw::JpegBlip}, {"emfblip", Kw::OtherBlip},
            {"wmetafile", Kw::OtherBlip}, {"dibitmap", Kw::OtherBlip},
            {"wbitmap", Kw::OtherBlip}, {"macpict", Kw::OtherBlip},
            {"pmmetafile", Kw::OtherBlip}, {"picw", Kw::PicW}, {"pich", Kw::PicH},
            {"picwgoal", Kw::PicWGoal}, {"pichgoal", Kw::PicHGoal},
            {"picscalex", Kw::PicScaleX}, {"picscaley", Kw::PicScaleY},
        };
        // Underlines of every kind are underlines.
        for (std::string_view w : {"uld", "uldb", "ulw", "ulwave", "ulth", "uldash", "uldashd",
                                   "uldashdd", "ulhwave", "ulldash", "ulthd", "ulthdash",
                                   "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave"})
            m.emplace(w, Kw::Ul);
        // Groups whose content is not part of the text.
        for (std::string_view w : {
                 "stylesheet", "info", "header", "headerl", "headerr", "headerf", "footer",
                 "footerl", "footerr", "footerf", "footnote", "fldinst", "pn", "pnseclvl",
                 "listtable", "listoverridetable", "revtbl", "rsidtbl", "filetbl",
                 "nonshppict", "xe", "tc", "txe", "rxe", "annotation", "atnid", "atnauthor",
                 "atnref", "atndate", "atnicn", "atrfstart", "atrfend", "bkmkstart", "bkmkend",
                 "template", "generator", "userprops", "docvar", "themedata",
                 "colorschememapping", "latentstyles", "datastore", "mmathPr", "pgdsctbl",
                 "ftnsep", "ftnsepc", "aftnsep", "aftnsepc", "ftncn", "aftncn", "objdata",
                 "objclass", "objname", "shpinst", "sp", "sn", "sv", "background", "comment",
                 "author", "operator", "title", "subject", "keywords", "company", "manager",
                 "category", "doccomm", "hlinkbase", "creatim", "revtim", "printim", "buptim",
                 "private", "xmlnstbl", "wgrffmtfilter", "pntxta", "pntxtb", "fchars",
                 "lchars", "protusertbl", "listpicture", "picprop", "blipuid", "fldtype",
                 "falt", "panose", "fname", "do", "formfield", "datafield", "ud",
                 // The text a reader without nested tables shows in their
                 // place: the nested table itself is read instead.
                 "nonesttables"})
            m.emplace(w, Kw::SkipDest);
        return m;
    }();
    return map;
}

bool is_hex(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

// Expects a character that is_hex accepts; for others the result means nothing.
int hex_value(char16_t u)
{
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    return u - 'A' + 10;
}

bool is_ascii_letter(char16_t u)
{
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// What a group inherits and gives back: copied at "{" and restored at "}". Anything that must
// outlast a group, such as the fonts or the default language, belongs in doc_ instead.
struct State {
    Dest dest = Dest::Text;
    CharProps chr;
    ParaProps para;
    int uc = 1;
};

// Collects a \pict group until it closes. The scales are percentages, and a size of 0 means not
// given.
struct PictureInProgress {
    QString kind;
    QByteArray data;
    int nibble = -1;        // first half of a byte read from hex, or -1
    int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
};

// Good for one run, since run() moves the document out. The parser refers to the text without
// copying it, so the string must outlive it.
class Parser {
public:
    explicit Parser(const QString& text) : src_(text) {}

    // Stops at the brace that closes the outermost group, so anything after it is ignored. Input
    // that ends before that brace is finished with the state in force at its end.
    Document run()
    {
        qsizetype pos = 0;
        const qsizetype n = src_.size();
        while (pos < n && (src_[pos].isSpace() || src_[pos].unicode() == 0xFEFF))
            ++pos;
        pos_ = pos;
        st_.chr.font = -1;
        bool closed = false;
        while (pos_ < n && !closed) {
            const char16_t c = src_[pos_].unicode();
            if (overflow_ > 0) {
                skip_overflow();
                continue;
            }
            switch (c) {
            case '{':
                ++pos_;
                open_group();
                break;
            case '}':
                ++pos_;
                closed = close_group();
                break;
            case '\\':
                control();
                break;
            // Line breaks in the source are layout, not text. Pending bytes are left unflushed, so
            // a character whose two \'hh bytes stand on different lines is still decoded whole.
            case '\r':
            case '\n':
            case 0:
                ++pos_;
                break;
            case '\t':
                ++pos_;
                flush_bytes();
                group_start_ = false;
                if (skip_ > 0)
                    --skip_;   // a tab can be the replacement of a \u character
                else
                    text(QStringLiteral("\t"));
                break;
            default:
                plain_text();
                break;
            }
        }
        if (!closed)
            finish_document(st_);
        return std::move(doc_);
    }

private:
    // --- groups ----------------------------------------------------------

    void open_group()
    {
        // Pending bytes belong to the outer group and are decoded before the new one starts.
        flush_bytes();
        // With 256 groups open, the next one is not pushed. overflow_ makes run() pass everything
        // to skip_overflow() until the matching brace, and st_ stays as it was.
        if (stack_.size() >= kMaxDepth) {
            overflow_ = 1;
            return;
        }
        stack_.push_back(st_);
        group_start_ = true;
        star_ = false;
        skip_ = 0;
    }

    // Returns true when the group closed is the document's outermost one.
    bool close_group()
    {
        // Must run before the state is popped: the bytes are in the code page of the font in the
        // group now closing.
        flush_bytes();
        group_start_ = false;
        star_ = false;
        skip_ = 0;
        if (stack_.empty())
            return false;   // a stray closing brace before the document opened
        // The closing group's state is kept because finish_document needs it: the last paragraph
        // takes its formatting from inside the outermost group, not from the state before it.
        const State leaving = std::move(st_);
        st_ = std::move(stack_.back());
        stack_.pop_back();
        // Groups inside a picture or list text share its destination, so only the outermost one
        // finishes it. The outer state is already restored here, which gives the picture the
        // formatting of the text around it.
        if (leaving.dest == Dest::Picture && st_.dest != Dest::Picture)
            finish_picture();
        if (leaving.dest == Dest::ListText && st_.dest != Dest::ListText)
            finish_list_text();
        if (stack_.empty()) {
            finish_document(leaving);
            return true;
        }
        return false;
    }

    // Inside groups nested too deeply: only braces count, and an escaped
    // brace or \bin data must not.
    void skip_overflow()
    {
        // When overflow_ drops to 0, the brace of the skipped group has been consumed and run()
        // goes on with the state from before it. Nothing was pushed, so nothing is popped.
        const qsizetype n = src_.size();
        const char16_t c = src_[pos_].unicode();
        if (c == '{') {
            ++overflow_;
            ++pos_;
        } else if (c == '}') {
            --overflow_;
            ++pos_;
        } else if (c == '\\') {
            ++pos_;
            if (pos_ < n && is_ascii_letter(src_[pos_].unicode())) {
                QByteArray word;
                bool hasParam = false;
                const int param = read_word(word, hasParam);
                // The raw bytes may include brace characters, which would upset the count if they
                // were read as text.
                if (word == "bin" && hasParam && param > 0)
                    pos_ = std::min<qsizetype>(n, pos_ + param);
            } else if (pos_ < n) {
                ++pos_;
            }
        } else {
            ++pos_;
        }
    }

    // --- tokens ----------------------------------------------------------

    // Reads a control word's letters and parameter; pos_ is on the first letter.
    int read_word(QByteArray& word, bool& hasParam)
    {
        const qsizetype n = src_.size();
        while (pos_ < n && is_ascii_letter(src_[pos_].unicode())) {
            // Letters beyond 32 are consumed but not kept. No keyword is that long, so a cut word
            // cannot match one by accident.
            if (word.size() < 32)
                word.append(char(src_[pos_].unicode()));
            ++pos_;
        }
        hasParam = false;
        bool negative = false;
        // A hyphen belongs to the number only when a digit follows; otherwise it stays in the
        // text. isDigit() also accepts digits of other scripts, hence the second test for ASCII.
        if (pos_ + 1 < n && src_[pos_] == u'-' && src_[pos_ + 1].isDigit() &&
            src_[pos_ + 1].unicode() < 128) {
            negative = true;
            ++pos_;
        }
        long long value = 0;
        while (pos_ < n && src_[pos_].unicode() >= '0' && src_[pos_].unicode() <= '9') {
            hasParam = true;
            // Digits past this point are read but no longer counted. The value therefore stays
            // below 10000000000, which fits a long long, and is cut to 1000000000 below so that it
            // fits an int: \fs99999999999 gives 1000000000.
            if (value < 1000000000LL)
                value = value * 10 + (src_[pos_].unicode() - '0');
            ++pos_;
        }
        // One blank ends the word and is part of it; a second one is text. In "\b  x" the bold
        // text is " x".
        if (pos_ < n && src_[pos_] == u' ')
            ++pos_;
        value = std::min(value, 1000000000LL);
        return int(negative ? -value : value);
    }

    void control()
    {
        const qsizetype n = src_.size();
        ++pos_;   // the backslash
        if (pos_ >= n)
            return;
        const char16_t c = src_[pos_].unicode();
        if (is_ascii_letter(c)) {
            QByteArray word;
            bool hasParam = false;
            const int param = read_word(word, hasParam);
            word_(std::string_view(word.constData(), size_t(word.size())), hasParam, param);
            return;
        }
        ++pos_;
        if (c == '\'') {
            // A byte in the code page; both hex digits are needed, and a
            // broken one is dropped.
            if (pos_ + 1 < n && is_hex(src_[pos_]) && is_hex(src_[pos_ + 1])) {
                const int byte = hex_value(src_[pos_].unicode()) * 16 +
                                 hex_value(src_[pos_ + 1].unicode());
                pos_ += 2;
                // Only collected here, not decoded, so that bytes which make up one character in a
                // multi-byte code page reach decode_bytes together.
                byte_(byte);
            } else if (pos_ < n && is_hex(src_[pos_])) {
                ++pos_;
            }
            group_start_ = false;
            return;
        }
        // Counts only at the start of a group; elsewhere it is ignored. group_start_ stays set,
        // and the control word that follows decides what happens to the group.
        if (c == '*') {
            if (group_start_)
                star_ = true;
            return;
        }
        flush_bytes();
        group_start_ = false;
        switch (c) {
        case '\\': text_symbol(u'\\'); break;
        case '{': text_symbol(u'{'); break;
        case '}': text_symbol(u'}'); break;
        case '~': text_symbol(0x00A0); break;
        case '-': text_symbol(0x00AD); break;
        case '_': text_symbol(0x2011); break;
        // A backslash before a line break works like \par. In "\" CR LF the CR ends the paragraph
        // and run() skips the LF, so only one paragraph ends.
        case '\r':
        case '\n': paragraph_end(); break;
        default: break;   // \| \: and unknown symbols
        }
    }

    void plain_text()
    {
        flush_bytes();
        const qsizetype n = src_.size();
        const qsizetype start = pos_;
        while (pos_ < n) {
            const char16_t c = src_[pos_].unicode();
            if (c == '\\' || c == '{' || c == '}' || c == '\r' || c == '\n' || c == '\t' || c == 0)
                break;
            ++pos_;
        }
        QStringView chunk = QStringView(src_).mid(start, pos_ - start);
        // Blanks between "{" and a control word are text, and the word can
        // still open a destination ("{ \fonttbl ...}").
        if (!(group_start_ && pos_ < n && src_[pos_] == u'\\' &&
              std::all_of(chunk.begin(), chunk.end(), [](QChar c) { return c == u' '; })))
            group_start_ = false;
        if (skip_ > 0) {
            const qsizetype dropped = std::min<qsizetype>(skip_, chunk.size());
            skip_ -= int(dropped);
            chunk = chunk.mid(dropped);
        }
        if (chunk.isEmpty())
            return;
        // Only for document text and list text: font names, colour separators and hex digits must
        // be read as they stand. Characters above 0xFF have no byte in the font and become "?".
        if ((st_.dest == Dest::Text || st_.dest == Dest::ListText) &&
            current_codepage() == kSymbolCodepage) {
            // Characters typed in a symbol font are that font's bytes too.
            QByteArray bytes;
            for (QChar c : chunk)
                bytes.append(c.unicode() < 0x100 ? char(c.unicode()) : '?');
            text(decode_bytes(bytes, kSymbolCodepage));
            return;
        }
        text(chunk.toString());
    }

    void text_symbol(char16_t c)
    {
        // An escaped symbol counts as one replacement character, just as a \'hh byte does.
        if (skip_ > 0) {
            --skip_;
            return;
        }
        text(QString(QChar(c)));
    }

    void byte_(int byte)
    {
        if (skip_ > 0) {
            --skip_;
            return;
        }
        if (st_.dest == Dest::Picture) {
            // Hex-escaped bytes do not occur in picture data; ignore.
            return;
        }
        bytes_.append(char(byte));
    }

    // The code page of the text at hand: its font's, else the document's.
    int current_codepage() const
    {
        // Inside the font table the entry's own character set applies, so that a font name written
        // in \'hh bytes is read in that font's code page. A \cpg on the font goes before its
        // \fcharset, and a font not in the table uses the document's code page.
        const int fontNumber = st_.dest == Dest::FontTable ? font_entry_
                              : st_.chr.font >= 0         ? st_.chr.font
                                                          : doc_.defaultFont;
        const auto it = doc_.fonts.constFind(fontNumber);
        if (it == doc_.fonts.constEnd())
            return doc_.codepage;
        return it->codepage > 0 ? it->codepage : codepage_for_charset(it->charset, doc_.codepage);
    }

    // Turns the collected bytes into text. Call it while the font and destination are still those
    // under which the bytes were read; a later call would decode them in the wrong code page or
    // send them elsewhere.
    void flush_bytes()
    {
        if (bytes_.isEmpty())
            return;
        const QString decoded = decode_bytes(bytes_, current_codepage());
        bytes_.clear();
        text(decoded);
    }

    // --- control words ---------------------------------------------------

    void word_(std::string_view w, bool hasParam, int param)
    {
        const auto& map = keywords();
        const auto found = map.find(w);
        const Kw kw = found == map.end() ? Kw::Unknown : found->second;

        // Comes before the test for skipped groups: the raw bytes must be stepped over there too,
        // since a brace among them would otherwise close the group.
        if (kw == Kw::Bin) {
            flush_bytes();
            binary(hasParam ? param : 0);
            return;
        }
        if (st_.dest == Dest::Skip)
            return;
        if (kw != Kw::U)
            flush_bytes();

        // The first word after "\*" settles the whole group. A \shppict group is read on, so the
        // \pict group inside it is found; a nested table's properties are kept for their row end;
        // the rest are skipped, known words included.
        if (star_) {
            star_ = false;
            group_start_ = false;
            if (kw == Kw::NestTableProps && st_.dest == Dest::Text)
                st_.dest = Dest::NestedRowEnd;   // only its \nestrow counts
            else if (kw != Kw::Shppict)
                st_.dest = Dest::Skip;
            return;
        }
        // Destination words work only as the first word of a group. Any other first word falls
        // through and acts as usual, so "{\b text}" simply turns bold on.
        if (group_start_) {
            group_start_ = false;
            switch (kw) {
            case Kw::FontTable: st_.dest = Dest::FontTable; return;
            case Kw::ColourTable:
                st_.dest = Dest::ColourTable;
                colour_ = {-1, -1, -1};
                return;
            case Kw::Pict:
                // A picture is read only within text or list text. Inside a font table, for
                // example, its group is skipped.
                if (st_.dest == Dest::Text || st_.dest == Dest::ListText) {
                    st_.dest = Dest::Picture;
                    pict_ = PictureInProgress{};
                } else {
                    st_.dest = Dest::Skip;
                }
                return;
            case Kw::PnText:
            case Kw::ListText:
                if (st_.dest == Dest::Text) {
                    st_.dest = Dest::ListText;
                    list_runs_.clear();
                } else {
                    st_.dest = Dest::Skip;
                }
                return;
            case Kw::SkipDest: st_.dest = Dest::Skip; return;
            default: break;
            }
        }
        // A word that ends the replacement of a \u character: text-like words
        // are the replacement; others end it.
        if (skip_ > 0) {
            switch (kw) {
            case Kw::EmDash: case Kw::EnDash: case Kw::Bullet: case Kw::LQuote:
            case Kw::RQuote: case Kw::LDblQuote: case Kw::RDblQuote:
                --skip_;
                return;
            case Kw::U: break;
            default: skip_ = 0; break;
            }
        }

        // The table, picture and nested-row destinations handle their own words and return. Only
        // document text and list text reach the switch below, as skipped groups have already
        // returned.
        switch (st_.dest) {
        case Dest::NestedRowEnd:
            if (kw == Kw::NestRow)
                end_row();
            return;
        case Dest::FontTable: font_table_word(kw, hasParam, param); return;
        case Dest::ColourTable: colour_table_word(kw, param); return;
        case Dest::Picture: picture_word(kw, w, hasParam, param); return;
        default: break;
        }

        CharProps& chr = st_.chr;
        ParaProps& para = st_.para;
        // A switch word is on without a number or with a nonzero one: \b and \b1 turn bold on, \b0
        // turns it off.
        const bool on = !hasParam || param != 0;
        switch (kw) {
        // document
        case Kw::AnsiCpg:
            // The last of these words wins: "\ansi\ansicpg1250" gives 1250, while the opposite
            // order gives 1252.
            if (hasParam && param > 0)
                doc_.codepage = param;
            break;
        case Kw::Ansi: doc_.codepage = 1252; break;
        case Kw::Mac: doc_.codepage = 10000; break;
        case Kw::Pc: doc_.codepage = 437; break;
        case Kw::Pca: doc_.codepage = 850; break;
        case Kw::Deff: doc_.defaultFont = param; break;
        case Kw::DefLang:
            if (hasParam && param > 0)
                doc_.defaultLanguage = param;
            break;
        case Kw::DefTab:
            if (param > 0)
                doc_.defaultTab = std::min(param, kMaxTwips);
            break;
        case Kw::Uc: st_.uc = std::clamp(param, 0, 16); break;
        case Kw::U: {
            int code = param;
            if (code < 0)
                code += 65536;
            // Bytes read before this character have to go into the text ahead of it.
            flush_bytes();
            if (code > 0 && code <= 0xFFFF)
                text(QString(QChar(char16_t(code))));
            // Set even when the code itself was out of range, so its replacement text does not
            // show.
            skip_ = st_.uc;
            break;
        }
        case Kw::F: chr.font = param; break;
        // characters
        case Kw::Plain: chr = CharProps{}; break;
        case Kw::B: chr.bold = on; break;
        case Kw::I: chr.italic = on; break;
        case Kw::Ul: chr.underline = on; break;
        case Kw::UlNone: chr.underline = false; break;
        case Kw::Strike: chr.strike = on; break;
        case Kw::StrikeD: chr.strike = on; break;
        case Kw::V: chr.hidden = on; break;
        case Kw::Fs:
            // \fs0 and a bare \fs leave the size alone. The upper limit is 1638 points.
            if (hasParam && param > 0)
                chr.halfPoints = std::clamp(param, 2, 3276);
            break;
        case Kw::Cf: chr.colour = std::max(param, 0); break;
        case Kw::Lang: chr.lang = std::max(param, 0); break;
        case Kw::Super: chr.valign = 1; break;
        case Kw::Sub: chr.valign = 2; break;
        case Kw::NoSuperSub: chr.valign = 0; break;
        // Text raised or lowered by some half points is shown as
        // superscript or subscript.
        case Kw::Up: chr.valign = hasParam && param == 0 ? 0 : 1; break;
        case Kw::Dn: chr.valign = hasParam && param == 0 ? 0 : 2; break;
        // paragraphs
        case Kw::Pard:
            para = ParaProps{};
            // The pending tab kind is not part of State, so it needs its own reset.
            next_tab_ = TabKind::Left;
            break;
        case Kw::Ql: para.align = Align::Left; break;
        case Kw::Qc: para.align = Align::Centre; break;
        case Kw::Qr: para.align = Align::Right; break;
        case Kw::Qj: para.align = Align::Justify; break;
        // A word without a number has param 0, so a bare \li clears the indent.
        case Kw::Li: para.leftIndent = std::clamp(param, -kMaxTwips, kMaxTwips); break;
        case Kw::Ri: para.rightIndent = std::clamp(param, -kMaxTwips, kMaxTwips); break;
        case Kw::Fi: para.firstIndent = std::clamp(param, -kMaxTwips, kMaxTwips); break;
        case Kw::Sb: para.spaceBefore = std::clamp(param, 0, kMaxTwips); break;
        case Kw::Sa: para.spaceAfter = std::clamp(param, 0, kMaxTwips); break;
        case Kw::Tqr: next_tab_ = TabKind::Right; break;
        case Kw::Tqc: next_tab_ = TabKind::Centre; break;
        case Kw::Tqdec: next_tab_ = TabKind::Decimal; break;
        case Kw::Tb: next_tab_ = TabKind::Left; break;
        case Kw::Tx: {
            // The kind set by \tqr, \tqc or \tqdec applies to one \tx only: "\tqr\tx2880\tx1440"
            // gives a left tab at 1440 and a right one at 2880.
            const TabStop tab{std::clamp(param, 0, kMaxTwips), next_tab_};
            next_tab_ = TabKind::Left;
            // Keeps the stops sorted by position. A second stop at the same position replaces the
            // first, even when the list is full; a new position beyond the limit is dropped.
            auto at = std::lower_bound(para.tabs.begin(), para.tabs.end(), tab,
                                       [](const TabStop& a, const TabStop& b) {
                                           return a.position < b.position;
                                       });
            if (at != para.tabs.end() && at->position == tab.position)
                *at = tab;
            else if (int(para.tabs.size()) < kMaxTabs)
                para.tabs.insert(at, tab);
            break;
        }
        // text
        case Kw::Par: paragraph_end(); break;
        // A line separator rather than a line feed: append_run drops control characters, and Qt
        // breaks the line at a separator without starting a new block.
        case Kw::Line: text(QString(QChar(QChar::LineSeparator))); break;
        case Kw::Tab: text(QStringLiteral("\t")); break;
        case Kw::Cell:
            if (st_.dest == Dest::Text) {
                text(QStringLiteral("\t"));
                // Has to follow the text() call, because append_run clears the flag for whatever
                // it adds.
                cell_tab_ = true;
                row_has_cells_ = true;
            }
            break;
        case Kw::Row:
        case Kw::NestRow:
            if (st_.dest == Dest::Text)
                end_row();
            break;
        case Kw::FootnoteMark:
            // The footnote's number where the note is referred to; the
            // note's own text is not part of the document's text.
            if (st_.dest == Dest::Text)
                text(QString::number(++footnotes_));
            break;
        case Kw::EmDash: text(QString(QChar(0x2014))); break;
        case Kw::EnDash: text(QString(QChar(0x2013))); break;
        case Kw::Bullet: text(QString(QChar(0x2022))); break;
        case Kw::LQuote: text(QString(QChar(0x2018))); break;
        case Kw::RQuote: text(QString(QChar(0x2019))); break;
        case Kw::LDblQuote: text(QString(QChar(0x201C))); break;
        case Kw::RDblQuote: text(QString(QChar(0x201D))); break;
        case Kw::EmSpace: text(QString(QChar(0x2003))); break;
        case Kw::EnSpace: text(QString(QChar(0x2002))); break;
        case Kw::QmSpace: text(QString(QChar(0x2005))); break;
        default: break;
        }
    }

    void font_table_word(Kw kw, bool hasParam, int param)
    {
        switch (kw) {
        case Kw::F:
            // Later words and text in the table apply to this entry until the next \f. A number
            // that is defined twice starts again from an empty font.
            font_entry_ = param;
            font_name_done_ = false;
            doc_.fonts[param] = Font{};
            break;
        case Kw::FCharset:
            // A character set given before any \f has no entry to go to and is ignored.
            if (hasParam && doc_.fonts.contains(font_entry_))
                doc_.fonts[font_entry_].charset = param;
            break;
        case Kw::Cpg:
            if (hasParam && doc_.fonts.contains(font_entry_))
                doc_.fonts[font_entry_].codepage = param;
            break;
        case Kw::U: {
            const int code = param < 0 ? param + 65536 : param;
            if (code > 0 && code <= 0xFFFF)
                text(QString(QChar(char16_t(code))));
            skip_ = st_.uc;
            break;
        }
        default: break;
        }
    }

    void colour_table_word(Kw kw, int param)
    {
        // Components are held between 0 and 255, and a word without a number gives 0. The entry is
        // stored when text() meets its ";".
        const int v = std::clamp(param, 0, 255);
        switch (kw) {
        case Kw::Red: colour_[0] = v; break;
        case Kw::Green: colour_[1] = v; break;
        case Kw::Blue: colour_[2] = v; break;
        default: break;
        }
    }

    void picture_word(Kw kw, std::string_view w, bool hasParam, int param)
    {
        switch (kw) {
        case Kw::PngBlip: pict_.kind = QStringLiteral("pngblip"); break;
        case Kw::JpegBlip: pict_.kind = QStringLiteral("jpegblip"); break;
        case Kw::OtherBlip:
            // The word is kept as written, number included, so \wmetafile8 becomes "wmetafile8".
            // finish_picture later tells metafiles by these names.
            pict_.kind = QString::fromLatin1(w.data(), qsizetype(w.size()));
            if (hasParam)
                pict_.kind += QString::number(param);
            break;
        case Kw::PicW: pict_.picw = std::clamp(param, 0, 1000000); break;
        case Kw::PicH: pict_.pich = std::clamp(param, 0, 1000000); break;
        case Kw::PicWGoal: pict_.goalw = std::clamp(param, 0, 1000000); break;
        case Kw::PicHGoal: pict_.goalh = std::clamp(param, 0, 1000000); break;
        case Kw::PicScaleX: pict_.scalex = std::clamp(param, 1, 10000); break;
        case Kw::PicScaleY: pict_.scaley = std::clamp(param, 1, 10000); break;
        default: break;
        }
    }

    // \binN: N raw bytes follow (picture data, or skipped).
    void binary(int count)
    {
        const qsizetype n = src_.size();
        // read_word has already taken the blank after the number, so the data starts at pos_. A
        // negative count gives 0, and a count beyond the end is cut to what is left.
        const qsizetype len = std::clamp<qsizetype>(count, 0, n - pos_);
        if (st_.dest == Dest::Picture) {
            pict_.data.reserve(pict_.data.size() + len);
            for (qsizetype k = 0; k < len; ++k)
                pict_.data.append(char(src_[pos_ + k].unicode() & 0xFF));
        }
        pos_ += len;
        group_start_ = false;
    }

    // --- text ------------------------------------------------------------

    void text(const QString& s)
    {
        // Shared by plain characters, decoded bytes and symbol words. Text in a skipped group or
        // in nested row properties ends here.
        switch (st_.dest) {
        case Dest::Text:
            append_run(cur_.runs, s, st_.chr);
            break;
        case Dest::ListText:
            append_run(list_runs_, s, st_.chr);
            break;
        case Dest::FontTable: font_text(s); break;
        case Dest::ColourTable:
            for (QChar c : s)
                if (c == u';') {
                    // -1 marks a component that was not given. An entry with none of them is
                    // stored as an invalid colour, meaning automatic; with some given, the others
                    // count as 0. Thus ";\red255;" gives automatic at index 0 and pure red at
                    // index 1.
                    if (colour_[0] < 0 && colour_[1] < 0 && colour_[2] < 0)
                        doc_.colours.push_back(QColor());
                    else
                        doc_.colours.push_back(QColor(std::max(colour_[0], 0),
                                                      std::max(colour_[1], 0),
                                                      std::max(colour_[2], 0)));
                    colour_ = {-1, -1, -1};
                }
            break;
        case Dest::Picture:
            for (QChar c : s) {
                // Blanks and other characters between the digits are passed over. The first half
                // of a byte waits in nibble, so a pair may be split across lines or calls.
                if (!is_hex(c))
                    continue;
                const int v = hex_value(c.unicode());
                if (pict_.nibble < 0) {
                    pict_.nibble = v;
                } else {
                    pict_.data.append(char(pict_.nibble * 16 + v));
                    pict_.nibble = -1;
                }
            }
            break;
        case Dest::Skip:
        case Dest::NestedRowEnd: break;
        }
    }

    void append_run(std::vector<Run>& runs, const QString& s, const CharProps& props)
    {
        QString clean;
        clean.reserve(s.size());
        for (QChar c : s) {
            const char16_t u = c.unicode();
            // Qt would start a new block at a paragraph separator, which would break the match
            // between its blocks and the parsed paragraphs.
            if (u == QChar::ParagraphSeparator)
                clean.append(QChar(QChar::LineSeparator));
            else if ((u < 0x20 && u != '\t') || u == kObject || u == 0xFDD0 || u == 0xFDD1 ||
                     u == 0xFEFF)
                continue;   // control characters and Qt's own markers
            else
                clean.append(c);
        }
        if (clean.isEmpty())
            return;
        // List text collects in a vector of its own and must not count as paragraph content until
        // finish_list_text decides what it is.
        if (&runs == &cur_.runs) {
            has_content_ = true;
            cell_tab_ = false;
        }
        // Text with equal formatting joins the run before it, so groups and repeated words in the
        // source do not split a run. Pictures always keep a run of their own.
        if (!runs.empty() && runs.back().picture < 0 && runs.back().props == props)
            runs.back().text += clean;
        else
            runs.push_back(Run{props, clean, -1});
    }

    void font_text(const QString& s)
    {
        // After the ";" any further text is ignored until the next \f opens another entry. Names
        // stop growing at 128 characters.
        if (font_name_done_ || !doc_.fonts.contains(font_entry_))
            return;
        Font& f = doc_.fonts[font_entry_];
        for (QChar c : s) {
            if (c == u';') {
                font_name_done_ = true;
                f.name = f.name.trimmed();
                return;
            }
            if (f.name.size() < 128 && c.unicode() >= 0x20)
                f.name.append(c);
        }
    }

    // A table row is one paragraph, its cells apart by tabs. A row without
    // cells ("\\trowd\\row") is no paragraph.
    void end_row()
    {
        // "A\cell B\cell\row" becomes one paragraph "A", tab, "B": each cell adds a tab, and the
        // last one is removed here.
        if (!row_has_cells_ && !has_content_)
            return;
        drop_cell_tab();
        cur_.para = st_.para;
        cur_.mark = st_.chr;
        close_paragraph();
    }

    void drop_cell_tab()
    {
        // The flag is set only while a cell's tab is the last thing in the paragraph, so a tab
        // written with \tab at the end of a line is kept. A run left empty is removed.
        if (!cell_tab_ || cur_.runs.empty())
            return;
        Run& last = cur_.runs.back();
        if (last.picture < 0 && last.text.endsWith(u'\t')) {
            last.text.chop(1);
            if (last.text.isEmpty())
                cur_.runs.pop_back();
        }
        cell_tab_ = false;
    }

    // --- paragraphs, pictures, bullets -----------------------------------

    void paragraph_end()
    {
        if (st_.dest != Dest::Text)
            return;
        // The formatting in force at the mark counts for the whole paragraph, so a \qc halfway
        // through a line still centres all of it.
        cur_.para = st_.para;
        cur_.mark = st_.chr;
        close_paragraph();
    }

    void close_paragraph()
    {
        // Done while the paragraph is still in cur_ and complete, since a field can reach over
        // several runs.
        normalise_fields(cur_);
        doc_.paragraphs.push_back(std::move(cur_));
        // A moved-from paragraph has no dependable content, so it is replaced outright. The three
        // flags describe cur_ and have to be reset along with it.
        cur_ = Paragraph{};
        has_content_ = false;
        cell_tab_ = false;
        row_has_cells_ = false;
    }

    // The end of the document: the last paragraph mark of a document closes
    // its last paragraph and opens none, so an empty paragraph after it is no
    // paragraph at all.
    void finish_document(const State& last)
    {
        // Matters for input that breaks off; when the outermost group was closed properly,
        // close_group has already flushed the bytes.
        flush_bytes();
        if (last.dest == Dest::Picture)
            finish_picture();
        if (last.dest == Dest::ListText)
            finish_list_text();
        // A bullet counts even without text, so a last list item that is still empty is kept.
        if (has_content_ || cur_.bullet) {
            cur_.para = last.para;
            cur_.mark = last.chr;
            close_paragraph();
        }
    }

    void finish_picture()
    {
        PictureInProgress p = std::move(pict_);
        pict_ = PictureInProgress{};
        // A picture used as a list marker is dropped: when its group closes, the surrounding
        // destination is list text.
        if (st_.dest != Dest::Text)
            return;
        const bool metafile = p.kind.startsWith(u"wmetafile") || p.kind == u"emfblip" ||
                              p.kind == u"pmmetafile";
        // Metafiles are left out, as their measure is not in pixels. QImageReader gets the size
        // without decoding the whole image.
        if ((p.picw <= 0 || p.pich <= 0) && !metafile && !p.data.isEmpty()) {
            // The size in pixels from the picture's own header.
            QBuffer buffer(&p.data);
            buffer.open(QIODevice::ReadOnly);
            const QSize size = QImageReader(&buffer).size();
            if (size.isValid()) {
                p.picw = std::min(size.width(), 1000000);
                p.pich = std::min(size.height(), 1000000);
            }
        }
        auto size = [&](int goal, int ext, int scale) {
            // The \picwgoal or \pichgoal size goes first, then the picture's own measure: 96
            // pixels, or 2540 hundredths of a millimetre, are 1440 twips. At a scale of 50 that
            // becomes 720.
            long long twips = goal > 0 ? goal
                              : metafile ? (long long)ext * 1440 / 2540   // 0.01 mm
                                         : (long long)ext * 15;          // pixels
            // Needs the wide type: 1000000 pixels are 15000000 twips, and times a scale of 10000
            // that exceeds an int.
            twips = twips * scale / 100;
            return int(std::clamp<long long>(twips, 0, kMaxPictureTwips));
        };
        Picture pic;
        pic.kind = p.kind;
        pic.data = std::move(p.data);
        pic.widthTwips = size(p.goalw, p.picw, p.scalex);
        pic.heightTwips = size(p.goalh, p.pich, p.scaley);
        // A picture with no bytes is kept if it has both dimensions, so that it still holds its
        // place in the text.
        if (pic.data.isEmpty() && (pic.widthTwips == 0 || pic.heightTwips == 0))
            return;
        doc_.pictures.push_back(std::move(pic));
        // Added directly, because append_run would strip the U+FFFC. For the same reason the two
        // flags are set by hand below.
        cur_.runs.push_back(Run{st_.chr, QString(QChar(kObject)),
                                int(doc_.pictures.size()) - 1});
        has_content_ = true;
        cell_tab_ = false;
    }

    // The text a list paragraph shows before its own (\pntext, \listtext):
    // a lone bullet character makes a bullet paragraph; a number or anything
    // longer stays in the text as it is.
    void finish_list_text()
    {
        std::vector<Run> runs = std::move(list_runs_);
        list_runs_.clear();
        QString content;
        for (const Run& r : runs)
            content += r.text;
        // Blanks are left out of the test, since the marker is usually followed by a tab.
        QString bare;
        for (QChar c : content)
            if (!c.isSpace())
                bare.append(c);
        if (bare.isEmpty())
            return;
        // A bullet sign with a tab makes a bullet paragraph and its text is dropped. "1." has two
        // characters and "1" is a number, so both stay as text. The letter "o" is the exception,
        // accepted as a round bullet.
        const bool bulletLike =
            bare.size() == 1 && (!bare[0].isLetterOrNumber() || bare[0] == u'o');
        if (bulletLike) {
            cur_.bullet = true;
            return;
        }
        // The original runs go in, tabs and blanks included, so a numbered line reads as it did in
        // the source.
        for (Run& r : runs)
            append_run(cur_.runs, r.text, r.props);
    }

    // A merge field, from "{" to the next "}" of its paragraph, takes the
    // formatting of its opening brace throughout, so that it stays one run.
    static void normalise_fields(Paragraph& p)
    {
        // Most of the work below is needless without a brace, so paragraphs that have none leave
        // early.
        bool any = false;
        for (const Run& r : p.runs)
            if (r.picture < 0 && r.text.contains(u'{')) {
                any = true;
                break;
            }
        if (!any)
            return;
        QString all;
        // owner[k] is the run that character k came from. Formatting is changed in props, one
        // entry per character, while p.runs stays as it was until the end, because owner points
        // into it.
        std::vector<int> owner;
        for (int r = 0; r < int(p.runs.size()); ++r) {
            all += p.runs[r].text;
            owner.insert(owner.end(), size_t(p.runs[r].text.size()), r);
        }
        std::vector<CharProps> props(size_t(all.size()));
        for (qsizetype k = 0; k < all.size(); ++k)
            props[size_t(k)] = p.runs[size_t(owner[size_t(k)])].props;
        bool changed = false;
        // A brace opened inside a field's span closes with it, so the search
        // for the next field starts after the closing brace.
        for (qsizetype open = all.indexOf(u'{'); open >= 0;) {
            const qsizetype close = all.indexOf(u'}', open + 1);
            // No closing brace follows, so a later opening brace could not be closed either. The
            // rest of the paragraph keeps its formatting.
            if (close < 0)
                break;
            // Runs up to and including the closing brace. In "{cv.\b spec(1)\b0 }" the bold part
            // turns plain like the "{", and the field becomes one run. A picture inside keeps its
            // own formatting.
            for (qsizetype k = open + 1; k <= close; ++k) {
                if (p.runs[size_t(owner[size_t(k)])].picture >= 0)
                    continue;
                if (!(props[size_t(k)] == props[size_t(open)])) {
                    props[size_t(k)] = props[size_t(open)];
                    changed = true;
                }
            }
            open = all.indexOf(u'{', close + 1);
        }
        if (!changed)
            return;
        std::vector<Run> runs;
        // Builds the runs anew, character by character, joining equal formatting as append_run
        // does. A picture's text is a single U+FFFC, so its run is copied exactly once.
        for (qsizetype k = 0; k < all.size(); ++k) {
            const Run& from = p.runs[size_t(owner[size_t(k)])];
            if (from.picture >= 0) {
                runs.push_back(from);
                continue;
            }
            if (!runs.empty() && runs.back().picture < 0 && runs.back().props == props[size_t(k)])
                runs.back().text.append(all[k]);
            else
                runs.push_back(Run{props[size_t(k)], QString(all[k]), -1});
        }
        p.runs = std::move(runs);
    }

    // A reference, not a copy; see the note on the class.
    const QString& src_;
    qsizetype pos_ = 0;
    Document doc_;
    State st_;
    // The states outside the current one; its size is the nesting depth. It is empty before the
    // first brace and again once the document has closed.
    std::vector<State> stack_;
    int overflow_ = 0;            // depth inside groups nested beyond kMaxDepth
    bool group_start_ = false;    // nothing but blanks and "\*" read since the last "{"
    bool star_ = false;           // "\*" opened the group
    // Counts characters, symbols and \'hh bytes alike. A brace, or a control word that is not
    // text-like, sets it back to 0.
    int skip_ = 0;                // replacement characters of a \u still to skip
    QByteArray bytes_;            // \'hh bytes not yet decoded
    TabKind next_tab_ = TabKind::Left;

    Paragraph cur_;
    // Whether cur_ holds text or a picture. This decides if the text left at the end of the
    // document makes a paragraph.
    bool has_content_ = false;
    bool cell_tab_ = false;       // the paragraph ends in the tab of a \cell
    bool row_has_cells_ = false;  // a \cell since the last paragraph
    int footnotes_ = 0;           // footnote marks so far

    // The font number that the table's words and text currently apply to; -1 before the first \f.
    int font_entry_ = -1;
    bool font_name_done_ = false;
    std::array<int, 3> colour_ = {-1, -1, -1};
    PictureInProgress pict_;
    std::vector<Run> list_runs_;
};

}  // namespace

Document parse_rtf(const QString& rtf)
{
    Parser parser(rtf);
    Document doc = parser.run();
    for (Font& f : doc.fonts)
        f.name = f.name.trimmed();   // also a name whose ";" is missing
    // Guarantees an entry at index 0, so the colour table is never empty for those who use the
    // document.
    if (doc.colours.empty())
        doc.colours.push_back(QColor());
    return doc;
}

QString paragraph_text(const Paragraph& p)
{
    QString out;
    for (const Run& r : p.runs) {
        if (r.picture >= 0) {
            out.append(QChar(kObject));
            continue;
        }
        // Hidden text is not filtered out, and neither is a list number kept as text. A bullet is
        // just a flag on the paragraph and leaves no trace here.
        for (QChar c : r.text) {
            if (c == QChar(QChar::LineSeparator))
                out.append(QStringLiteral("\r\n"));
            else
                out.append(c);
        }
    }
    return out;
}

}  // namespace richtext::detail
