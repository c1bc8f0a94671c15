// The common module: the program-wide variables and the shared procedures of
// the year database (connection, record actions, settings store) and the
// common text, date and ethnicity helpers.
#pragma once

#include "platform/db/db.h"
#include "platform/print/print.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <QVariant>
#include <QStringList>
#include <vector>

class QComboBox;

namespace basCV {

// ---------------------------------------------------------------- year database

extern std::unique_ptr<db::Workspace> wsMain;   // the one workspace of the run
extern QString sDbpath;                          // full path of the current year database
extern std::unique_ptr<db::Database> dbYear;     // open while iDbusers > 0
extern std::int16_t iDbusers;                    // use count of dbYear
extern std::int32_t lLockwait;                   // pause after each deletion (ms)

// ---------------------------------------------------------------- shared state

extern QString sPrefyear;         // the year chosen at start, four digits
extern QString sLogon;            // the current user's logon
extern QString sRights;           // and rights string
extern QString sSchoolname;       // the school's name
extern std::int16_t bFirstrun;    // the year database was just made from the template
extern QString sCMPath;           // Classroom Manager folder, "The Edge", or ""
extern std::int16_t bExportlink;  // the school system is linked by export file
extern std::int16_t bStudentchanged;
extern std::int16_t bNotypeahead;
extern std::int16_t bMemorised;   // a copied placement is held for pasting
// The employer whose fields a batch merge of document templates prints: an
// employer's key while it prints for employers, else 0 (each placement's own
// employer).
extern std::int64_t lMergeemployer;

// The copied placement ("Copy this placement"), kept until it is dropped,
// replaced or the program ends, for pasting into other students.
extern QString sMemPlacement;     // the title
extern QString sMemArea;          // the industry
extern QString sMemStartdate;
extern QString sMemEnddate;
extern QString sMemDuration;
extern QString sMemTimesnotes;    // hours per week
extern QString sMemDay;
extern QString sMemClothes;
extern QString sMemComment;
extern QString sMemPlan;          // the other assessment notes
extern std::int64_t lMemEmployer; // the employer's key, 0 for none
// The cells of the standards grid, row 0 its headings, every row; the
// results are left empty.
extern std::vector<QStringList> vMemUnits;
extern std::int64_t lMemStudent;  // the student who last gave or received the copy
// Lets the copied placement go: its keys (employer, student) belong to the
// year it was taken from, so a switch of year drops it.
void drop_memorised_placement();

// Makes the program folder the current directory and creates wsMain.
void create_workspace();
// One job's use of the year database; the text only names the job.
void open_database(const QString& job);
void close_database(const QString& job);

// Holds one use of the year database for a block: opened at construction,
// given back on every way out of the block, an error included.
class DbJob {
public:
    explicit DbJob(const QString& job);
    ~DbJob();
    DbJob(const DbJob&) = delete;
    DbJob& operator=(const DbJob&) = delete;
    db::Database& db() const { return *dbYear; }
    db::Database* operator->() const { return dbYear.get(); }

private:
    QString job_;
    bool held_ = false;
};

// Closes the year database outright (year switch, end of year): whatever the
// count, the file is no longer held afterwards.
void release_database();

// Record actions: 1 add, 2 edit, 3 update, 4 delete; retried while another
// copy of the program holds a lock. Other codes do nothing.
enum RecordAction : int { rsAdd = 1, rsEdit = 2, rsUpdate = 3, rsDelete = 4 };
void recordset_action(db::Recordset& rs, int code);
void wait_ticks(std::int32_t milliseconds);
QString sql_quote(const QString& text);

// ---------------------------------------------------------------- settings store

void save_global_detail(const QString& key, const QString& value);
// The same on a database the caller holds, inside the caller's transaction.
void save_global_detail(db::Database& d, const QString& key, const QString& value);
// Begins a transaction that holds the file's write lock from its start, so
// that a look-up and the write after it see no other copy's change between
// them; another copy's lock is waited out, as the record actions wait it out.
void begin_write(db::Database& d, std::optional<db::Transaction>& tx);
QString get_global_default(const QString& key);
QString get_user_default(const QString& key);

// ---------------------------------------------------------------- common helpers

// The number a typed text begins with, as VB's Val reads it: blanks
// anywhere are skipped, then an optional sign, digits with at most one
// decimal point, and an optional exponent; reading stops at the first
// character that cannot continue the number. 0 when the text begins with
// none ("B12", "").
double val(const QString& text);
// A record's key as its text holds it (a grid's hidden column, a label):
// a whole number, blanks around it ignored, read in the 64 bits the file
// holds keys in. 0, the key of no record, for any other text (empty, not a
// whole number, or beyond the range), so that it is never taken for
// another record's key.
std::int64_t key(const QString& text);
// A key stored as text another program may have written (" 6001x"): the
// whole number it begins with, as val reads it, exact to the last digit;
// 0 when it begins with none or with one beyond the range.
std::int64_t key_begun(const QString& text);
// A setting read as a number: the whole number its text begins with (after
// blanks, with an optional sign), 0 when it begins with none or is empty.
int setting_number(const QString& text);

// A plain number's text as a cost, "####0.00": at least one digit before the
// point and exactly two after it, no thousands separator, rounded half away
// from zero on the decimal digits themselves ("2.675" gives "2.68"), never
// through binary floating point. Blanks around the number are ignored; an
// empty text stays empty, and a text that is not wholly a plain number (a
// sign, digits, one ".", an "e" exponent) is given back as it stands. For
// a number already read (a typed cost, a total); a stored amount is shown
// by shown_amount. (basCV_costs.cpp)
QString format_cost(const QString& text);

// The number a stored amount's text reads as: blanks, tabs and line ends
// are ignored wherever they stand, and a "$" before the digits (after a
// sign, if any); the number is the longest beginning that reads as a
// decimal number: a sign, digits with thousands commas between groups of
// three, at most one "." whatever the regional settings, an exponent ("e"
// or "d"). So "1 200", "1,200", "1,200.00", "$1200" and "1e3" are each 1200
// or 1000 as written, "12abc" is 12, "1,20" is 1, "n/a" 0. read_amount holds
// it to four decimals, the fifth rounded half away from zero: for comparing
// and for totals of numbers that are not money. A text with no number, or
// one beyond the money range, is 0.
db::Currency read_amount(const QString& text);
// A stored amount as every screen, printout and total counts it: the number
// read_amount reads, rounded once at the cent, half away from zero, on the
// text's own decimal digits ("2.675" is 2.68, "0.005" 0.01, "0.00499" 0.00,
// "20c" 20.00, "1,2345" 1.00, "abc" and "" 0.00). A total of amounts adds
// these, so that it is the sum of its lines as they are printed.
db::Currency cent_amount(const QString& text);
// The figure a column of amounts prints for a stored amount: cent_amount,
// "####0.00" ("" and "abc" give "0.00", "20c" "20.00", "1e3" "1000.00").
QString counted_amount(const QString& text);
// A stored amount as a line of a summary that totals its lines shows it:
// counted_amount where the text holds a number, any other text as stored
// ("n/a" stays "n/a", "" stays empty; each counts 0), so that no figure is
// printed that the text never held.
QString listed_amount(const QString& text);
// A stored amount as a box or an editable cell shows it: "####0.00" of
// cent_amount when the whole text reads as the amount ("$20", "1,000",
// " 12.5 ", "1e3", "2.675"), any other text as it stands ("12.5 dollars",
// "20c", "abc", ""), so that what the user typed is never replaced.
QString shown_amount(const QString& text);
// What a writer stores for an amount a box or cell shows as `shown` after
// reading it from the stored text `stored` ("" for one not read from the
// file): the shown text when the user changed it (it is not what
// shown_amount makes of the stored text); otherwise the stored text as it
// is, so that an amount nobody typed is kept in the form it was stored in
// ("45" shown "45.00", "$20" shown "20.00", "2.675" shown "2.68").
QString written_amount(const QString& shown, const QString& stored);
// A setting that is on only when its leading plain number (no "+", "$",
// comma or exponent) is exactly 1 ("1", "1.0", "01"; not "1.5" or "+1").
bool setting_is_one(const QString& text);
// An amount typed as New Zealand English writes it, whatever the system's
// locale: a leading "$" and thousands commas allowed ("1,500", "$1500",
// "$1,500.5"); none for any other text. Held at the cent, rounded once on
// the digits typed ("2.675" is 2.68, "0.00499" 0.00).
std::optional<db::Currency> nz_amount(const QString& typed);
// The category index of an overhead cost-centre name, compared exactly
// ("Coordadmin" 0 ... "Other" 11); -1 for any other text.
int iWhichlist(const QString& sWhich);
// The amount of a text that is wholly a number (blanks around it allowed)
// within the money range; none for any other text, the empty one included.
std::optional<db::Currency> whole_amount(const QString& text);
// An amount as the user types it into any box or cell that takes one (a
// cost, a value, an amount): blanks alone (no amount) or a text nz_amount
// reads ("1,500", "$20", "-5"); none for anything else ("about 20", "12abc",
// "1e3"), which the box or cell refuses with a message and leaves for the
// user to put right. typed_cost gives it as it is then shown ("" for no
// amount, else "####0.00"), typed_amount its amount (0 for no amount).
std::optional<QString> typed_cost(const QString& typed);
std::optional<db::Currency> typed_amount(const QString& typed);
// An amount shown "####0.00", or with one decimal "###0.0" (rounded half
// away from zero on the decimal digits).
QString format_amount(db::Currency amount);
QString format_amount_tenths(db::Currency amount);
// A number shown by a number pattern such as "##0" or "###.00": the digits
// before the point the value needs, at least as many as the pattern's "0"s
// there ("###.00" shows one half as ".50", "##0" shows 0 as "0"); after the
// point the pattern's "0"s always and its "#"s when not zero. The value is
// taken to 15 significant digits and rounded half away from zero on them
// (12.5 gives "13" with "##0"); no thousands separator; "-" before a
// negative value that is not zero as shown.
QString format_number(double value, const QString& pattern);

// A running count of credits: each credits text is added as its numeric
// value (val) and the sum brought to the nearest whole number after every
// addition, a half going to the even neighbour (2.5 + 2.5 gives 2, then 4).
// Wide enough that no count of a year's standards overflows.
class CreditCount {
public:
    void add(const QString& credits);
    void add_whole(qint64 n) { sum_ += n; }
    qint64 value() const { return sum_; }

private:
    qint64 sum_ = 0;
};

// achieved * 100 / total as a number is shown in text: up to 15 significant
// digits, no trailing zeros ("66.6666666666667", "75"); "0" when total is 0.
QString success_rate(qint64 achieved, qint64 total);

// The carriage return that breaks the lines of printed cells and messages.
inline constexpr QChar kCr = u'\r';

// Today's date for everything the program prints or stamps. Tests set a
// fixed day with set_today; an invalid date goes back to the clock.
QDate today();
void set_today(const QDate& day);
// Today as the program stamps it in notes and grids: dd/MM/yyyy.
QString today_text();
// A date as printouts spell it in English, whatever the locale: pattern as
// QDate::toString takes it ("d MMMM yyyy", "dddd d MMMM yyyy").
QString english_date(const QDate& day, const QString& pattern);

// A running total of amounts, exact however many are added (no amount's
// range is exceeded by adding); a stored amount's text adds its cent_amount.
class CostTotal {
public:
    void add(db::Currency amount) { scaled_ += amount.scaled; }
    void add(const QString& text) { add(cent_amount(text)); }
    void add(const CostTotal& other) { scaled_ += other.scaled_; }
    // "####0.00".
    QString text() const;

private:
    __int128 scaled_ = 0;
};

QString nodots(QString& sTemp);
// A typed date: day first with "/", "." or "-" between its parts, or with
// the month's name ("3 March 2024", "3-Mar-24"), or ISO; two-digit years
// read as 1930 to 2029. An invalid date when the text is none.
QDate read_date(const QString& typed);
QString check_date(const QString& sText);
QString sTidy(const QString& sTest);
void ComboTypeAhead(QComboBox* combo);
QString GetShellFolderPath(long csidl);
// A student's ethnicity as every form reads it, whatever the spelling it
// was stored or imported in (with or without macrons, blanks around it
// ignored, letter case counting): the name the students window lists it
// under ("NZ Maori" is "Maori", "Cook Island Maori" "Cook Islands Maori"),
// and its group, one of "Maori", "European", "Polynesian", "Asian" and
// "Other". A text the program does not know keeps its own name, group
// "Other".
struct Ethnicity {
    QString name;
    QString group;
};
Ethnicity read_ethnicity(const QString& stored);
// The group of read_ethnicity.
QString ethnic_group(const QString& ethnicity);

// A stored gender as every reader takes it: by its first character in capitals, so that "Male", "M" and "male"
// are all 'M', "Female" and "F" are 'F' and "Other" is 'O' (the students window writes the word, the update from
// Classroom Manager the one letter, and a year holds both); a blank for an empty or missing value.
QChar gender_letter(const QString& stored);

// A student's stored year level as the students window shows it and every
// reader takes it: the text without the blanks around it, so that "12 " is
// year 12 in the lists, the analyses and the students panel's year ticks.
QString year_level(const QString& stored);

// ---------------------------------------------------------------- item grids

// The rows of an item grid (a row a list of its cells, the headings left
// out) that its save leaves out although something was typed in them: of
// the rows the grid's own rule does not keep (kept[i] false), those holding
// more than blanks in a cell other than the `ignored` ones (cells the grid
// fills by itself with today's date: another date typed there counts), each
// given by its number as the
// grid shows it (the first row under the headings is 1).
std::vector<int> rows_not_kept(const std::vector<QStringList>& rows, const std::vector<bool>& kept,
                               const std::vector<int>& ignored = {});
// The same of a grid's rows as its save reads them (each a list or array of
// its cells), `keeps(i, row)` the save's own rule for row i.
template <typename Row, typename Keeps>
std::vector<int> rows_not_kept(const std::vector<Row>& rows, Keeps keeps, const std::vector<int>& ignored = {})
{
    std::vector<QStringList> cells;
    std::vector<bool> kept;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        cells.emplace_back(QStringList(rows[i].begin(), rows[i].end()));
        kept.push_back(keeps(i, rows[i]));
    }
    return rows_not_kept(cells, kept, ignored);
}
// What the user is told of those rows: "Row 3 of the loaned items is not
// stored: a loan needs its Item." (several rows: "Rows 3 and 5 of ... are
// not stored: ..."). Empty for no row.
QString rows_not_kept_message(const std::vector<int>& rows, const QString& grid, const QString& needs);
// The whole message of such statements (one or more, joined by blank
// lines): with what happens to the rows when the window stays, or the
// question whether to go on without them when the user is leaving them.
QString rows_not_kept_told(const QStringList& statements, bool leaving);

// ---------------------------------------------------------------- print drawing
// (basCV_drawing.cpp)

// A caption in a box of the page canvas's device pixels, in a font made for
// the call: face fnt ("" Arial), fntsize points (3 or less: 10; the caller's
// value is not changed) as the font's cell height at the canvas resolution,
// bold (weight 1000) when fntbold is -1, italic when fontitalic is -1. With
// ptop 0 the caption is centred vertically in the box (caption_band); tflags
// are DrawText's: 0 left, 1 centred, 2 right, 16 word-wrapped. The text takes
// the document's text colour, has no background and is cut at its box's
// edges. An empty caption draws nothing. Boxes are 32-bit: no caption is lost
// at high resolutions.
// With a fit rule a one-line caption is first fitted to its box's width
// within the page's printable area (print::Canvas::FitText: set smaller down
// to the rule's floor, then cut with the rule's mark, or not drawn when the
// rule may not cut), and is centred at its smaller size. True when the
// caption was drawn whole.
bool Drawcaption(const QString& captn, print::Canvas desthdc, int Left, int Top, int width, int height,
                 int tflags, const QString& fnt, float fntsize, int fntbold, int fontitalic, int ptop = 0,
                 const print::FitRule* fit = nullptr);
// The font's cell height in device pixels: fntsize / 72 x dpi, halves to even.
int caption_font_height(float fntsize, int dpi);
// The band a caption of the measured extent takes, centred in a box: top and
// bottom, halves to even.
struct CaptionBand { int top; int bottom; };
CaptionBand caption_band(int boxTop, int boxHeight, int measuredTop, int measuredBottom);
// The page scale of the forms: 1440 / dpi, or 1.0 when dpi is 0 or less; and
// twips turned into device pixels with it, halves to even.
float device_scale(int dpi);
int twips_to_device(double twips, int dpi);

// One text or shape on a print document, with the caller's font, pen and
// brush; the document's settings are put back exactly afterwards (the current
// position excepted: Draw_text leaves it where its text ended). Positions in
// twips.
// Draw_text prints sHead (a number as its text form) as one run at (iLeft,
// iTop), centred across iwidth with hCenter and between iTop and iTop +
// iHeight with vCenter; never clipped, shortened or wrapped.
void Draw_text(print::Document& vsp, const QVariant& sHead, double iLeft, double iTop, double iwidth,
               double iHeight, const QString& fntname, float fntsize, bool fntbold, bool fntitalic,
               bool hCenter, bool vCenter, std::uint32_t lColor = 0);
// A circle centred on (iLeft, iTop), in the document's pen style.
void Draw_circle(print::Document& vsp, double iLeft, double iTop, double iRadius, int iBrushstyle,
                 double iPenwidth, std::uint32_t lPencolor, std::uint32_t lBackColor);
void Draw_line(print::Document& vsp, double xLeft, double ytop, double xright, double yBottom, int iPenstyle,
               double iPenwidth, std::uint32_t iPencolor);
// iBrushcolor below 1 keeps the document's brush colour; the optional pen
// settings left out keep the document's.
void Draw_rectangle(print::Document& vsp, double iLeft, double iTop, double iwidth, double iHeight,
                    int iBrushstyle, std::int64_t iBrushcolor = 0, std::optional<double> iPenwidth = {},
                    std::optional<int> iPenstyle = {}, std::optional<std::uint32_t> iPencolor = {});

}  // namespace basCV
