/*
 * Turns a list's design into its saved text and back, supplies the columns offered for each list
 * type, and holds the rules for formatting, sorting and totalling a list. Reading keeps the raw
 * head, each raw record and the tail beside the parsed values; writing parses the kept pieces
 * again and reuses each one that still agrees with the design. For sorting, values pass through
 * sort_key_part, and sort_entries then orders the finished texts. Totals gather in a ListTotals as
 * whole ten-thousandths and become text only when asked for.
 */
#include "lists/user_lists.h"

#include "platform/text/collation.h"
#include "store/basCV.h"

#include <QListWidget>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace lists {

QString list_type_letter(int type)
{
    static const QString kLetters = QStringLiteral("SEPC");
    // A type outside 0 to 3 gives "S", the same fallback to students that read_head and
    // list_catalogue make.
    return (type >= 0 && type < 4) ? QString(kLetters[type]) : QStringLiteral("S");
}

// ================================================================ saved text

namespace {

// The type and orientation of a saved text's first five characters.
std::pair<int, bool> read_head(const QString& details)
{
    // An empty text gives a null character, which fails the range test below and so reads as
    // students.
    const QChar first = details.isEmpty() ? QChar() : details[0];
    const int type = (first >= u'0' && first <= u'3') ? first.digitValue() : ltStudents;
    // The match is exact: "1Land" is landscape, while "1land" or a text cut short is portrait.
    return {type, details.mid(1, 4) == QStringLiteral("Land")};
}

// One column record, its fields read as far as they go.
ListColumn read_column(const QString& record)
{
    // Empty parts are kept, so "Name~~Sort~101~900" still has its process in place 2 and its code
    // in place 3.
    const QStringList parts = record.split(u'~');
    const auto part = [&](qsizetype i) { return i < parts.size() ? parts[i] : QString(); };
    ListColumn c;
    c.heading = part(0);
    c.alignment = part(1);
    c.process = part(2);
    c.code = part(3);
    // Everything after the fourth "~" is put together again and read as one width, so "12~5"
    // reaches val whole.
    const double width = parts.size() > 4 ? basCV::val(parts.mid(4).join(u'~')) : 0;
    // The limit is tested before the conversion because a double beyond int's range has no defined
    // int value. 12.5 becomes 13; a negative width is kept here and counted as 0 where widths are
    // compared or shared out.
    c.width = std::isfinite(width) && std::fabs(width) < 2e9 ? int(std::lround(width)) : 0;
    c.stored = record;
    return c;
}

// Whether a column still is what its stored record reads as.
bool as_stored(const ListColumn& c)
{
    if (!c.stored)
        return false;
    const ListColumn read = read_column(*c.stored);
    // Both widths are raised to 0 before they are compared, so a record holding -5 still matches a
    // column whose width has become 0, and is written back untouched.
    return read.heading == c.heading && read.alignment == c.alignment && read.process == c.process &&
           read.code == c.code && std::max(read.width, 0) == std::max(c.width, 0);
}

}  // namespace

QString write_list_design(const ListDesign& listDesign)
{
    // A kept head must be five characters long: after a shorter one, the next read would take the
    // first column's opening characters for the orientation. "9Port" reads as students, portrait,
    // and stays "9Port" while the design is still that.
    const bool headKept = listDesign.storedHead && listDesign.storedHead->size() == 5 &&
                          read_head(*listDesign.storedHead) == std::pair{listDesign.type, listDesign.landscape};
    QString out = headKept ? *listDesign.storedHead
                           : QString::number(listDesign.type) +
                                 (listDesign.landscape ? QStringLiteral("Land") : QStringLiteral("Port"));
    // Fields are joined as they stand, with no escaping, so none may hold a character of
    // kListSeparators: a "~" in a heading would push each later field one place along when read
    // back.
    for (const ListColumn& c : listDesign.columns)
        out += (as_stored(c) ? *c.stored
                             : c.heading + u'~' + c.alignment + u'~' + c.process + u'~' + c.code + u'~' +
                                   QString::number(c.width)) +
               u'|';
    return out + listDesign.storedTail;
}

ListDesign read_list_design(const QString& details)
{
    ListDesign listDesign;
    std::tie(listDesign.type, listDesign.landscape) = read_head(details);
    listDesign.storedHead = details.left(5);
    QString rest = details.mid(5);
    // Each pass cuts off the text up to the first "|", so the loop ends when none is left.
    // "Name~<~Sort~101~900|x" gives one column and leaves "x" as the tail; an empty record still
    // makes a column, with blank fields and width 0.
    for (qsizetype bar = rest.indexOf(u'|'); bar >= 0; bar = rest.indexOf(u'|')) {
        listDesign.columns.push_back(read_column(rest.left(bar)));
        rest = rest.mid(bar + 1);
    }
    listDesign.storedTail = rest;
    return listDesign;
}

// ================================================================ catalogues

const std::vector<CatalogueEntry>& list_catalogue(int type)
{
    // A saved list holds a column's code, not its text, so a code given a new meaning would change
    // lists already saved. Entries may be reordered freely. The tables are built on first use and
    // last until the program ends, so the returned reference stays valid.
    static const std::vector<CatalogueEntry> kStudents = {
        {"Family name", 101}, {"First names", 102}, {"Family, First names", 103}, {"Preferred name", 104},
        {"Year", 105}, {"NSN", 106}, {"Address Line 1", 107}, {"Address Line 2", 108}, {"Address Line 3", 109},
        {"Address Line 4", 110}, {"Address Line 5", 111}, {"Post code", 112}, {"Home phone", 113},
        {"Cell phone", 114}, {"Email address", 115}, {"Gender", 116}, {"Ethnicity", 117},
        {"Date of Birth", 118}, {"Notes", 119}, {"Caregiver 1 name", 120}, {"Caregiver 1 relationship", 121},
        {"Caregiver 1 Phone", 122}, {"Caregiver 1 Cell", 123}, {"Caregiver 1 Email", 156},
        {"Caregiver 2 name", 124}, {"Caregiver 2 relationship", 125}, {"Caregiver 2 Phone", 126},
        {"Caregiver 2 Cell", 127}, {"Caregiver 2 Email", 157}, {"Doctor", 128}, {"Doctor address", 129},
        {"Doctor phone", 130}, {"Medical conditions", 131}, {"Medication notes", 132}, {"Tetanus shot?", 133},
        {"Tetanus date", 134}, {"Medical notes", 135}, {"Loaned items", 136}, {"Unreturned loaned items", 137},
        {"TEC Number", 138}, {"Mail To", 139}, {"Driver's license", 140}, {"Vehicle pass", 141},
        {"Total Placement Costs", 142}, {"Total Course Costs", 143}, {"Total costs", 144},
        {"Number of placements", 145}, {"Withdrawn placements", 146}, {"Net placements", 147},
        {"Number of courses", 148}, {"Standards taken", 149}, {"Standards passed", 150},
        {"Percent standards passed", 151}, {"Credits taken", 152}, {"Credits passed", 153},
        {"Percent Credits passed", 154}, {"Blank column", 155}, {"Student Notes", 158},
    };
    static const std::vector<CatalogueEntry> kEmployers = {
        {"Employer", 201}, {"Contact", 202}, {"Physical Address 1", 203}, {"Physical Address 2", 204},
        {"Physical Address 3", 205}, {"Physical Address 4", 206}, {"Postal Address 1", 207},
        {"Postal Address 2", 208}, {"Postal Address 3", 209}, {"Postal Address 4", 210}, {"Phone", 211},
        {"Cell phone", 212}, {"Email", 213}, {"Website", 214}, {"Current", 215}, {"Category", 216},
        {"Note", 217}, {"Number of placements", 218}, {"Blank column", 219}, {"Students", 220},
        {"Placements", 221}, {"Year", 222},
    };
    static const std::vector<CatalogueEntry> kProviders = {
        {"Provider Name", 301}, {"Provider Code", 302}, {"Location", 303}, {"Contact", 309},
        {"Telephone", 310}, {"Cell phone", 311}, {"Email", 312}, {"Postal 1", 313}, {"Postal 2", 314},
        {"Postal 3", 315}, {"Postal 4", 316}, {"Physical 1", 317}, {"Physical 2", 318}, {"Physical 3", 319},
        {"Physical 4", 320}, {"Number of standards delivered", 304}, {"Number of standards passed", 305},
        {"Percentage of standards passed", 306}, {"Number of students provided", 307}, {"Blank column", 308},
    };
    // "Phones" stands here twice, as 403 and 409: only the code tells the entries apart.
    static const std::vector<CatalogueEntry> kPlacements = {
        {"Student", 401}, {"Year", 402}, {"Phones", 403}, {"Placement", 404}, {"Area", 405},
        {"Voc Pathway", 420}, {"Employer", 406}, {"Contact", 407}, {"Address", 408}, {"Phones", 409},
        {"Email", 410}, {"Start", 411}, {"End", 412}, {"Duration", 413}, {"Day", 414}, {"Hrs/Wk", 415},
        {"Times note", 416}, {"Clothing", 417}, {"Blank column", 418}, {"GoalsTasks", 419},
        {"Outcome", kOutcomeCode}, {"Date withdrawn", 421}, {"Date reported", 422},
    };
    switch (type) {
    case ltEmployers: return kEmployers;
    case ltProviders: return kProviders;
    case ltPlacements: return kPlacements;
    default: return kStudents;
    }
}

void load_list_columns(const std::array<QListWidget*, 4>& boxes)
{
    // The boxes must come in ListType order, since the type is also the index.
    for (int type = 0; type < 4; ++type) {
        QListWidget* box = boxes[size_t(type)];
        box->clear();
        for (const CatalogueEntry& e : list_catalogue(type)) {
            // Making the item with the box as its parent appends it and hands it over, so the
            // clear() above deletes the items of an earlier fill.
            auto* item = new QListWidgetItem(QString::fromUtf8(e.text), box);
            item->setData(Qt::UserRole, e.code);
        }
    }
}

// One code from each catalogue; a blank column given another code has to be added here too.
bool is_blank_column(int code) { return code == 155 || code == 219 || code == 308 || code == 418; }

// ================================================================ printing

QString table_format(const std::vector<ListColumn>& columns, double printable)
{
    // Summed as a double, so that wide columns cannot overflow an int.
    double sum = 0;
    for (const ListColumn& c : columns)
        sum += std::max(c.width, 0);
    QString format;
    for (const ListColumn& c : columns) {
        const QString& a = c.alignment;
        const QString align = (a == u"<" || a == u"^" || a == u">") ? a : QStringLiteral("<");
        // Widths 1000 and 3000 over a printable 10000 give 2500 and 7500; two widths of 0 give
        // 5000 each. The division by the column count is reached only inside the loop, where there
        // is at least one column.
        const double width = sum > 0 ? double(std::max(c.width, 0)) * printable / sum : printable / double(columns.size());
        format += align + QString::number(width, 'g', 15) + u'|';
    }
    // The last column's "|" becomes the closing ";", as in "<2500|>7500;". Without columns the
    // format stays empty, and back() may not be called on it.
    if (!format.isEmpty())
        format.back() = u';';
    return format;
}

QString export_file_name(const QString& chosen)
{
    // The four blanks make the fourth character from the end exist even for an empty name.
    // "list.txt" is kept, "list" becomes "list.csv" and "list.html" becomes "list.html.csv".
    const QString padded = QStringLiteral("    ") + chosen;
    return padded[padded.size() - 4] == u'.' ? chosen : chosen + QStringLiteral(".csv");
}

bool is_csv_name(const QString& path) { return path.right(4).toUpper() == QStringLiteral(".CSV"); }

QString sort_key_part(const QString& v)
{
    // Only the length and the two slashes pick out a date: "05/03/2024" gives "20240305", while
    // "31/02/2024" has the shape but is no real day.
    if (v.size() == 10 && v[2] == u'/' && v[5] == u'/') {
        bool okD = false, okM = false, okY = false;
        const QDate d(v.mid(6, 4).toInt(&okY), v.mid(3, 2).toInt(&okM), v.mid(0, 2).toInt(&okD));
        return (okD && okM && okY && d.isValid()) ? d.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral("zzzzzzzz");
    }
    bool numeric = false;
    const double n = v.trimmed().toDouble(&numeric);
    // As plain text "10" would come before "9"; as " 010" and " 009" they fall in number order.
    // The leading blank, which ranked() puts first, also keeps " 999" ahead of an unpadded "1000".
    if (numeric && n > 0 && v.size() < 4)
        return QLatin1Char(' ') + v.rightJustified(3, u'0');
    return v;
}

namespace {

// A blank, then "|", ahead of every character the text order ranks.
QString ranked(QString s)
{
    // Works on its own copy, so the entry's text is not altered. With the blank lowest, "Ann Lee"
    // comes before "Anna".
    for (QChar& c : s) {
        if (c == u' ')
            c = QChar(1);
        else if (c == u'|')
            c = QChar(2);
    }
    return s;
}

}  // namespace

// Ranks the texts just as sort_entries does; the two must change together or they would disagree
// on the order.
int entry_compare(const QString& a, const QString& b) { return text::compare(ranked(a), ranked(b)); }

void sort_entries(std::vector<Entry>& entries)
{
    // Each sort key is made once per entry rather than at every comparison, and carries the
    // entry's index so that the entries stay in place during the sort.
    std::vector<std::pair<text::SortKey, size_t>> keys;
    keys.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        keys.emplace_back(text::sort_key(ranked(entries[i].text)), i);
    // Entries equal in both text and key keep the order they arrived in; the year is not compared.
    std::stable_sort(keys.begin(), keys.end(), [&](const auto& x, const auto& y) {
        const int c = text::compare(x.first, y.first);
        if (c)
            return c < 0;
        return entries[x.second].key < entries[y.second].key;
    });
    std::vector<Entry> sorted;
    sorted.reserve(entries.size());
    // Entries are moved out only now, since the comparison above still reads their keys; each
    // index occurs once, so none is moved twice.
    for (const auto& k : keys)
        sorted.push_back(std::move(entries[k.second]));
    entries = std::move(sorted);
}

// ================================================================ totals

void ListTotals::add(size_t column, const QString& value)
{
    // The column is made before a value with a comma is passed over, so is_zero(), which throws
    // for a column that does not exist, can be asked about it afterwards.
    if (column >= sums_.size())
        sums_.resize(column + 1, 0);
    if (value.contains(u','))
        return;
    sums_[column] += basCV::read_amount(value).scaled;
}

QString ListTotals::text(size_t column, bool dollars) const
{
    // A column nothing was added to counts as 0 and prints blank, as do amounts that cancel out. A
    // sum of 12345000 prints as "$1234.50" with dollars.
    const std::int64_t sum = column < sums_.size() ? sums_[column] : 0;
    if (sum == 0)
        return {};
    const db::Currency amount{sum};
    if (dollars)
        return QLatin1Char('$') + basCV::format_number(amount.toDouble(), QStringLiteral("#####0.00"));
    return amount.toString();
}

QStringList totals_cells(const ListTotals& totals, const std::vector<bool>& dollars)
{
    QStringList cells;
    // The length of dollars sets the number of cells, so it needs one entry per printed column.
    for (size_t c = 0; c < dollars.size(); ++c)
        cells << totals.text(c, dollars[c]);
    // The label shares the first cell with that column's total, and stands there alone when the
    // total is blank.
    if (!cells.isEmpty())
        cells[0] = QStringLiteral("Totals    ") + cells[0];
    return cells;
}

}  // namespace lists
