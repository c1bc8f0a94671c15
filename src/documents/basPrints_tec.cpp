// The TEC forms: enrolment, amendment, withdrawal and unit results, and the
// head of their standards table.
#include "documents/basPrints_tec.h"

#include "documents/merge_field_resolver.h"
#include "platform/db/db.h"
#include "platform/errors/errors.h"
#include "platform/ui/ui.h"
#include "shell/frmCVMain.h"
#include "store/basCV.h"
#include "students/pathways/pathways.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <set>

namespace basPrints {

namespace {

// Draws the four TEC forms on a print document at fixed positions in twips: coloured bars first,
// then headings and captions, then the student's values fitted into the room between them. Each
// form builds a Sheet, gives its resolver the student, placement and year, takes the page
// resolution, and then calls the shared block helpers. Brush, pen and text colour live in the
// document and pass from one helper to the next, so the order of calls decides what is seen.
// Standards are read from the year database and run on to new pages when a table or grid is full.
// The logos are painted in code, and two small lookups choose the ethnicity and gender boxes to
// cross.
constexpr std::uint32_t kWhite = print::RGB(255, 255, 255);
constexpr std::uint32_t kBlack = print::RGB(0, 0, 0);
constexpr std::uint32_t kHeadLavender = print::RGB(204, 180, 255);
constexpr std::uint32_t kRowLavender = print::RGB(240, 210, 255);
const QString kArial = QStringLiteral("Arial");

// The dots are the line to write on, so their counts set its printed length. It is drawn at 12
// point bold in a box 10600 wide; a longer run or a larger size has to be checked against that
// width.
const QString kSigned = QStringLiteral("Signed ") + QString(100, QLatin1Char('.')) + QStringLiteral(" Date ")
                        + QString(6, QLatin1Char('.')) + QLatin1Char('/') + QString(6, QLatin1Char('.'))
                        + QLatin1Char('/') + QString(9, QLatin1Char('.'));
const QString kPrintName = QStringLiteral("Print name ") + QString(96, QLatin1Char('.'));
const QString kEnteredOn = QStringLiteral("Entered on ") + QString(9, QLatin1Char('.')) + QLatin1Char('/')
                           + QString(9, QLatin1Char('.')) + QLatin1Char('/') + QString(9, QLatin1Char('.'));
const QString kEnteredBy = QStringLiteral("Entered by ") + QString(29, QLatin1Char('.'));
const QString kFooter = QStringLiteral("Printed using Tarnwick Software Ltd's Corvale software");
// The top of the footer's box on the one-page forms and the amendment's first
// page: its line ends inside the printable area of the paper.
constexpr double kFooterTop = 16000;

// The forms' right edge, where their bars end: a value with nothing after it
// on its line has room up to there.
constexpr double kFormRight = 11200;
// The space a value leaves before the next label, value or box on its line.
constexpr double kGap = 100;

// A telephone caption leaves "(0   )" for the area code to be written in by
// hand. Numbers that carry their own ("09 636 1234", "(09) 636 1234",
// "+64 9 636 1234", a mobile's "021 ...") follow the caption without that
// blank, so the form does not ask for the area code beside the one printed.
QString phone_caption(const QString& caption, const QStringList& numbers)
{
    // A number counts as carrying its own code when its first character after trimming is "(", "0"
    // or "+". An empty text does not count, so an empty field keeps the blank to write in.
    const auto ownCode = [](const QString& number) {
        const QString n = number.trimmed();
        return !n.isEmpty() && (n.front() == QLatin1Char('(') || n.front() == QLatin1Char('0') || n.front() == QLatin1Char('+'));
    };
    // One number without a code is enough to keep the blank: "09 636 1234" beside "636 1234" gives
    // the full caption. The empty list needs its own test because all_of is true for it.
    if (numbers.isEmpty() || !std::all_of(numbers.begin(), numbers.end(), ownCode))
        return caption;
    // Cuts from the space before "(0", so "Contact telephone (0   ) " becomes "Contact telephone"
    // with no trailing space. A caption without that mark comes back whole.
    const int blank = caption.indexOf(QStringLiteral(" (0"));
    return blank < 0 ? caption : caption.left(blank);
}

// One form's drawing: the document, the page resolution of its captions and
// the resolver made for the call.
struct Sheet {
    print::Document& vsp;
    int dpi = 1440;
    documents::cvSpec resolver;

    // There are 1440 twips to the inch, so at 600 dpi 720 twips come to 300 device units. The
    // starting dpi of 1440 would leave twips as they are, which is why measure_and_home must run
    // before the first caption.
    int px(double twips) const { return basCV::twips_to_device(twips, dpi); }

    // A caption in Arial, centred vertically in its box (800 high unless said).
    void cap(const QString& text, double left, double top, float size, bool bold = false, double width = 6600,
             int flags = 0, bool italic = false, double height = 800) const
    {
        // Captions go to the canvas in device units, while the document's own rectangles and lines
        // take twips directly. Both must start from the same twip figures to line up on paper. No
        // colour is passed, so the text colour set on the document beforehand matters.
        basCV::Drawcaption(text, vsp.Canvas(), px(left), px(top), px(width), px(height), flags, kArial, size,
                           bold ? -1 : 0, italic ? -1 : 0, 0);
    }

    // A value fitted to the room it has on its line, from `left` to the next
    // label, value or box (`before`, less the gap): set smaller, then cut
    // with a mark, so that it runs over nothing and its text holds only what
    // is seen.
    void val(const QString& text, double left, double top, double before, float size = 16, bool bold = true) const
    {
        // The rule is the same for each value, so one shared object serves all calls and its
        // address stays valid.
        static const print::FitRule rule;
        // A first name from 2500 with the next separator at 4000 ends at 3900, which leaves 1400
        // twips. `before` must lie more than kGap to the right of `left`, or no width remains.
        const double right = before - kGap;
        // The width is the difference of two converted edges, not one converted width, so the
        // right edge lands where px puts it whatever the rounding on the left.
        basCV::Drawcaption(text, vsp.Canvas(), px(left), px(top), px(right) - px(left), px(800), 0, kArial, size,
                           bold ? -1 : 0, 0, 0, &rule);
    }

    QString field(int id) const
    {
        // The call needs a variable for its second argument; the forms have no use for it and drop
        // it. The text depends on the student, placement and year that set_up gave the resolver.
        qint64 employer = 0;
        return resolver.sPec(id, employer);
    }
};

// The main window's year (the preferred year without one) as a whole
// number; a text that is no number raises the engine's type mismatch.
qint32 current_year()
{
    // Without a main window the preferred year stands in, so a form can also be printed when no
    // window exists.
    const frmCVMain* main = frmCVMain::instance();
    const QString year = main ? main->cmbYear->currentText() : basCV::sPrefyear;
    // The conversion can raise, and it runs through set_up inside each form's guard, before that
    // form has drawn anything.
    return qint32(db::Value(year.trimmed()).toLong());
}

void set_up(Sheet& s, qint64 lStudent, qint64 lPlacementId)
{
    // The resolver looks fields up for these three settings, so they have to be in place before
    // the first call of field().
    s.resolver.setID(lStudent);
    s.resolver.setplacementID(lPlacementId);
    s.resolver.setYear(current_year());
}

void measure_and_home(Sheet& s)
{
    // Replaces the starting 1440 with the canvas's real resolution. Captions drawn before this
    // would be scaled for the wrong page.
    s.dpi = s.vsp.Canvas().Resolution();
    s.vsp.setCurrentY(s.vsp.MarginTop());
    s.vsp.setCurrentX(7000);
}

// The state before a form's first bars: a solid brush in the form blue, white
// text, and the bars' outline in the form blue.
void bar_state(print::Document& vsp)
{
    // Sets the whole state, not just what differs, because earlier drawing may have left a 30-wide
    // pen, a white brush or black text. The headings written next over the bars rely on the white
    // text.
    vsp.setBrushStyle(print::bsSolid);
    vsp.setBrushColor(kFormBlue);
    vsp.setTextColor(kWhite);
    vsp.setPenColor(kFormBlue);
    vsp.setPenWidth(4);
    vsp.setPenStyle(print::psSolid);
}

// The office-use box: white box outlined in blue, the blue strip with "Office
// Use" reading upwards in white, then the two dotted captions in black.
struct OfficeUse {
    // All positions are in twips. The forms fill this struct by position, so a changed order of
    // fields would still compile and move the box. In the enrolment's values the box runs from
    // 8000 to 11200 and its strip from 8000 to 8500.
    double x1, y1, x2, y2, stripRight, textX, textY, capLeft, capTop1, capTop2;
    float capSize;
};

// Must come after the white headings have been written, because it switches the text to black and
// leaves it so. It also leaves the brush blue, so boxes drawn afterwards need their own brush set
// first.
void office_use(Sheet& s, const OfficeUse& o)
{
    print::Document& vsp = s.vsp;
    vsp.setBrushColor(kWhite);
    vsp.setPenColor(kFormBlue);
    vsp.setPenWidth(4);
    vsp.DrawRectangle(o.x1, o.y1, o.x2, o.y2);
    // The strip is painted over the left end of the white box; drawn first, it would be covered by
    // it.
    vsp.setBrushColor(kFormBlue);
    vsp.DrawRectangle(o.x1, o.y1, o.stripRight, o.y2);
    // The angle stays on the document until it is set again, so it is put back to 0 before the two
    // captions, which read across.
    vsp.setTextAngle(900);
    vsp.setFontSize(10);
    vsp.setCurrentX(o.textX);
    vsp.setCurrentY(o.textY);
    vsp.Text(QStringLiteral("Office Use\r"));
    // Up to here the text is still the white left by bar_state, as "Office Use" needs it on the
    // blue strip. The captions stand on white and need black.
    vsp.setTextColor(kBlack);
    vsp.setTextAngle(0);
    s.cap(kEnteredOn, o.capLeft, o.capTop1, o.capSize);
    s.cap(kEnteredBy, o.capLeft, o.capTop2, o.capSize);
}

// School name, programme name and number, Edumis number. The school's name
// and number end before the office-use box and the number boxes (`boxLeft`:
// the one of them that stands on their line, at the left).
void school_block(Sheet& s, double top1, double top2, double top3, double edumisLabel, double edumisValue,
                  double boxLeft)
{
    s.cap(QStringLiteral("School name"), 900, top1, 12);
    // On the enrolment the name has from 2600 to 8000 less the gap, 5300 twips, before the
    // office-use box. On the unit results the box starts at 7700, hence the parameter.
    s.val(basCV::sSchoolname, 2600, top1, boxLeft);
    s.cap(QStringLiteral("Programme name  "), 900, top2, 12);
    s.cap(QStringLiteral("Corvale"), 3000, top2, 16, true);
    const QString programme = basCV::get_global_default(QStringLiteral("Programme Number"));
    s.cap(QStringLiteral("Programme number"), 900, top3, 12);
    // The Edumis label stands on the same line, so its left edge is the limit for the programme
    // number.
    s.val(programme, 3000, top3, edumisLabel);
    const QString school = basCV::get_global_default(QStringLiteral("Schoolnumber"));
    s.cap(QStringLiteral("Edumis number"), edumisLabel, top3, 12);
    // The limit of 8000 is the same on all forms. With the value starting at 7200 it leaves 700
    // twips, with 7000 on the unit results 900.
    s.val(school, edumisValue, top3, 8000);
}

void number_label(Sheet& s, const QString& text, double x, double y, std::uint32_t colour)
{
    // The colour is set for this label alone and then goes to black whatever it was before, so the
    // captions that follow do not come out blue.
    s.vsp.setTextColor(colour);
    s.vsp.setCurrentX(x);
    s.vsp.setCurrentY(y);
    s.vsp.Text(text + QLatin1Char('\r'));
    s.vsp.setTextColor(kBlack);
}

// The name split at its first space: first name, middle names.
std::pair<QString, QString> split_first_names(const QString& names)
{
    // "Mary Ann Jane" gives "Mary" and "Ann Jane". The trim takes up a double space, so "Mary
    // Ann" gives "Mary" and "Ann". A single name has no middle part.
    const qsizetype space = names.indexOf(QLatin1Char(' '));
    if (space < 0)
        return {names, QString()};
    return {names.left(space), names.mid(space + 1).trimmed()};
}

// `top` places the names and `smallTop` the 6-point captions under them. The middle name's left
// edge is a parameter because the enrolment starts it at 4200 and the other two forms at 4160.
void name_line(Sheet& s, double top, double smallTop, double middleLeft)
{
    // Field 2 holds all the first names in one text and field 1 the family name; the two slashes
    // at 4000 and 5800 divide the three parts on paper.
    const auto [first, middle] = split_first_names(s.field(2));
    s.cap(QStringLiteral("Student's name"), 900, top, 12);
    s.cap(QStringLiteral("/"), 4000, top, 12);
    s.cap(QStringLiteral("/"), 5800, top, 12);
    // Each name ends before the separator after it; the family name before
    // the student number's label, which stands on the same line.
    s.val(first, 2500, top, 4000);
    // The room runs from the form's own left edge to the second slash: from 4200 it is 1500 twips,
    // from 4160 it is 1540.
    s.val(middle, middleLeft, top, 5800);
    s.val(s.field(1), 6000, top, 8900);
    s.cap(QStringLiteral("First name"), 3000, smallTop, 6);
    s.cap(QStringLiteral("Middle name"), 4700, smallTop, 6);
    s.cap(QStringLiteral("Last name"), 6500, smallTop, 6);
}

// The gender caption, the two boxes, the rule under the names and the cross.
void gender_line(Sheet& s, const QString& gender, double captionTop, double boxTop, double ruleY)
{
    print::Document& vsp = s.vsp;
    s.cap(QStringLiteral("Gender   Male        Female"), 4500, captionTop, 12);
    // White brush and black pen are left set on return. The enrolment and the amendment call
    // number_boxes straight afterwards and depend on them.
    vsp.setBrushColor(kWhite);
    vsp.setPenColor(kBlack);
    vsp.setPenWidth(4);
    const double boxBottom = boxTop + 260;
    vsp.DrawRectangle(5900, boxTop, 6160, boxBottom);
    vsp.DrawRectangle(7100, boxTop, 7360, boxBottom);
    vsp.DrawLine(2500, ruleY, 7500, ruleY);
    // The thick pen is for the cross alone and goes back to 4 at the end, also when no box is
    // crossed. Otherwise the number boxes would get heavy outlines.
    vsp.setPenWidth(30);
    // 1 is male and 2 female. With 0 the boxes both stay empty to be ticked by hand.
    const int box = gender_box(gender);
    if (box != 0) {
        // Each box is 260 wide, so the cross runs from 5900 to 6160 or from 7100 to 7360, corner
        // to corner.
        const double x1 = box == 1 ? 5900 : 7100, x2 = x1 + 260;
        vsp.DrawLine(x1, boxTop, x2, boxBottom);
        vsp.DrawLine(x1, boxBottom, x2, boxTop);
    }
    vsp.setPenWidth(4);
}

// The last ten characters of ten spaces followed by the number.
QString ten_characters(const QString& nsn) { return (QString(10, QLatin1Char(' ')) + nsn).right(10); }

// Boxes are 300 wide. The steps of 400 after the third and sixth leave gaps of 100, which sets the
// number out in groups of three, three and four.
constexpr std::array<double, 10> kGroupedBoxes = {8000, 8300, 8600, 9000, 9300, 9600, 10000, 10300, 10600, 10900};

// Sets no brush or pen itself: the caller must have set a white brush and a thin black pen.
void number_boxes(Sheet& s, const std::array<double, 10>& lefts, double y1, double y2, double charTop)
{
    for (double left : lefts)
        s.vsp.DrawRectangle(left, y1, left + 300, y2);
    // The text is always ten characters, so indexing it below cannot run past its end. A
    // nine-digit number gets a leading space and leaves the first box empty; a longer one loses
    // its first characters.
    const QString nsn = ten_characters(s.field(5));
    for (int i = 0; i < 10; ++i)
        if (nsn.at(i) != QLatin1Char(' '))
            s.cap(QString(nsn.at(i)), lefts[std::size_t(i)] + 100, charTop, 16, true, 600);
}

// Lines joined with ", ": an empty line between others keeps its place
// ("1 A St, , Rear"); empty lines before the first filled one or after the
// last add nothing.
QString joined(const QStringList& lines)
{
    // {"", "1 A St", "", "Rear", ""} gives first 1 and end 4, hence "1 A St, , Rear". If all lines
    // are empty the two meet and the result is empty. A line of spaces counts as filled.
    qsizetype first = 0, end = lines.size();
    while (first < end && lines[first].isEmpty())
        ++first;
    while (end > first && lines[end - 1].isEmpty())
        --end;
    return lines.mid(first, end - first).join(QStringLiteral(", "));
}

// Standards rows of the enrolment form's table, running on over table pages.
struct TableRows {
    // A reference, so the rows go to the same document and resolution as the form; the sheet must
    // outlive this object.
    Sheet& s;
    // The last row filled on the current page, counted from 1; 0 means none yet.
    int row = 0;
    // Starts at 2 because the first table is drawn on the form's second page with
    // draw_top_table(vsp, 2). The first extra page is therefore titled Page 3.
    int page = 2;

    void add(const QString& unit, const QString& title, const QString& level, const QString& credits)
    {
        // The table has 8 rows, so the ninth entry opens a new page and becomes its row 1. The
        // check comes before drawing, so exactly 8 entries cause no extra page.
        if (++row == 9) {
            s.vsp.NewPage();
            ++page;
            draw_top_table(s.vsp, page);
            // draw_top_table ends with white text, which would not show on the pale rows.
            s.vsp.setTextColor(kBlack);
            row = 1;
        }
        // A text box is 800 high and a row 480. For row 1 the text box is centred at 2460 + 400 =
        // 2860, the middle of the row that draw_top_table puts from 2620 to 3100.
        const double top = 2460 + 480.0 * (row - 1);
        // Each within its column.
        s.val(unit, 920, top, 2314, 12);
        // The limits here are the right edges of the table's columns in draw_top_table; if a
        // column moves there, these must move with it.
        s.val(title, 2480, top, 6857, 8);
        s.val(level, 7200, top, 7554, 12);
        s.val(credits, 7940, top, 8514, 12);
    }
};

// ---------------------------------------------------------------- enrolment

void enrolment_notice()
{
    // Any stored text under this key means the notice has been shown, and it is not shown again.
    if (!basCV::get_global_default(QStringLiteral("Empadd")).isEmpty())
        return;
    // This is the same test that enrolment_placement uses to choose the address, so the notice
    // names the one that will be printed.
    const bool postal = basCV::setting_number(basCV::get_global_default(QStringLiteral("Employer address"))) != 0;
    ui::MsgBox(QStringLiteral("You can determine which of the employer's two addresses\r"
                              "are printed by setting your preference under 'Configuration'\r"
                              "The choice is currently set to '")
                   + (postal ? QStringLiteral("Postal address") : QStringLiteral("Physical address"))
                   + QLatin1Char('\''),
               ui::vbOKOnly, QStringLiteral("Employer address"));
    // Stored after the box has been shown, whatever is answered, so that later enrolments print
    // without it.
    basCV::save_global_detail(QStringLiteral("Empadd"), QStringLiteral("1"));
}

// Order matters at the end: gender_line sets the brush and pen that number_boxes uses, and
// number_boxes leaves them for the ethnicity squares.
void enrolment_student_details(Sheet& s)
{
    name_line(s, 4200, 4400, 4200);
    s.cap(QStringLiteral("Date of Birth"), 900, 4800, 12);
    s.val(s.field(20), 2600, 4800, 4500);

    // The address: town or city from the end, the suburb before it, the
    // street from the lines before those.
    QString line[6];
    // Fields 6 to 10 go into line[1] to line[5], which lets the address lines be counted from 1;
    // line[0] is not used.
    for (int k = 1; k <= 5; ++k)
        line[k] = s.field(5 + k);
    int n = 5;
    while (n > 2 && line[n].isEmpty())
        --n;
    const QString town = line[n];
    QString suburb;
    if (n > 2) {
        --n;
        suburb = line[n];
        if (suburb.isEmpty() && n > 2) {
            --n;
            suburb = line[n];
        }
    }
    QStringList street;
    for (int k = 1; k <= n - 1; ++k)
        street << line[k];
    s.cap(QStringLiteral("Town/City"), 5500, 5600, 12);
    s.val(town, 7800, 5600, kFormRight);
    s.cap(QStringLiteral("Suburb"), 900, 5600, 12);
    s.val(suburb, 2600, 5600, 5500);
    s.cap(QStringLiteral("Street Address"), 900, 5200, 12);
    s.val(joined(street), 2600, 5200, kFormRight);
    const QString home = s.field(12), cell = s.field(13);
    // The caption depends on the value, so the field is read first. An empty number leaves the
    // full caption with its blank for the area code.
    s.cap(phone_caption(QStringLiteral("Contact telephone (0   ) "), {home}), 900, 6000, 12);
    s.val(home, 3400, 6000, 5500);
    s.cap(phone_caption(QStringLiteral("Other telephone (0   ) "), {cell}), 5500, 6000, 12);
    s.val(cell, 7800, 6000, kFormRight);
    s.cap(QStringLiteral("School Year"), 900, 6400, 12);
    s.val(s.field(4), 2600, 6400, kFormRight);

    gender_line(s, s.field(15), 4800, 5060, 4740);
    number_boxes(s, kGroupedBoxes, 4960, 5400, 4840);
}

// The caption does two jobs: it is printed beside the square, and it is compared with the
// ethnicity's name to find the square to cross. Rewording one for print also changes what it
// matches.
struct EthnicSquare {
    const char* caption;
    int column, row;   // 1-based
};

// The grid in drawing order: column by column, top to bottom.
constexpr EthnicSquare kEthnicities[] = {
    {"NZ European/Pakeha", 1, 1}, {"Niuean", 1, 2}, {"Indian", 1, 3}, {"Filipino", 1, 4}, {"Dutch", 1, 5},
    {"German", 1, 6}, {"African", 1, 7},
    {"Maori", 2, 1}, {"Tokelauan", 2, 2}, {"Chinese", 2, 3}, {"Cambodian", 2, 4}, {"Greek", 2, 5},
    {"Australian", 2, 6}, {"Other Ethnicity", 2, 7},
    {"Samoan", 3, 1}, {"Fijian", 3, 2}, {"Japanese", 3, 3}, {"Vietnamese", 3, 4}, {"Polish", 3, 5},
    {"Other European", 3, 6}, {"Not Stated", 3, 7},
    {"Cook Islands Maori", 4, 1}, {"Other Pacific Peoples", 4, 2}, {"Korean", 4, 3},
    {"Other Southeast Asian", 4, 4}, {"South Slav", 4, 5}, {"Middle Eastern", 4, 6},
    {"Tongan", 5, 1}, {"Sri Lankan", 5, 2}, {"Other Asian", 5, 3}, {"British/Irish", 5, 4}, {"Italian", 5, 5},
    {"Latin American", 5, 6},
};
// The three arrays are indexed by column - 1. Each caption's left plus its width ends just short
// of its square, for example 600 + 2200 = 2800 before 2840, so right-aligned text sits next to it.
constexpr double kCaptionLeft[] = {600, 3080, 4970, 7150, 9260};
constexpr double kCaptionWidth[] = {2200, 1600, 1600, 1900, 1600};
constexpr double kSquareLeft[] = {2840, 4780, 6660, 9140, 10980};


// Expects the white brush and black pen that the student details leave behind. It ends with the
// pen at 30, which matters to nothing until bar_state sets it again.
void enrolment_statistics(Sheet& s)
{
    print::Document& vsp = s.vsp;
    s.cap(QStringLiteral("Ethnicity"), 900, 7400, 12);
    s.cap(QStringLiteral("(please tick at least one)"), 1900, 7400, 12, false, 6600, 0, true);
    s.cap(QStringLiteral("If NZ Maori, please state :"), 900, 9500, 12);
    s.cap(QStringLiteral("Main tribal affiliation"), 900, 9800, 12);
    s.cap(QStringLiteral("Other tribal affiliations"), 900, 10100, 12);
    vsp.DrawLine(3100, 10280, 11200, 10280);
    vsp.DrawLine(3100, 10580, 11200, 10580);
    // A caption box is 800 high, so its top lies 300 above its square's: in row 1 both are centred
    // at 8100.
    for (const EthnicSquare& sq : kEthnicities)
        s.cap(QString::fromLatin1(sq.caption), kCaptionLeft[sq.column - 1], 7700 + 240.0 * (sq.row - 1), 10, false,
              kCaptionWidth[sq.column - 1], print::DT_RIGHT);
    vsp.setPenWidth(4);
    // Six rows of five squares and a seventh of three make 33, the number of entries in
    // kEthnicities. Adding an entry means extending this loop as well.
    for (int r = 1; r <= 7; ++r)
        for (int c = 1; c <= (r < 7 ? 5 : 3); ++c) {
            const double x = kSquareLeft[c - 1], y = 8000 + 240.0 * (r - 1);
            vsp.DrawRectangle(x, y, x + 200, y + 200);
        }
    vsp.setPenWidth(30);
    // ethnicity_square gives either one of the captions or nothing. With nothing, no entry matches
    // and the grid stays uncrossed.
    const QString ticked = ethnicity_square(s.field(16));
    for (const EthnicSquare& sq : kEthnicities)
        if (ticked == QLatin1String(sq.caption)) {
            const double x = kSquareLeft[sq.column - 1], y = 8000 + 240.0 * (sq.row - 1);
            vsp.DrawLine(x, y, x + 200, y + 200);
            vsp.DrawLine(x, y + 200, x + 200, y);
            // A student has one ethnicity here, so the first match ends the search.
            break;
        }
}

void enrolment_placement(Sheet& s)
{
    print::Document& vsp = s.vsp;
    s.cap(QStringLiteral("Industry name (refer Corvale Handbook for codes)"), 900, 11200, 12);
    s.cap(QStringLiteral("Employer"), 900, 11700, 12);
    s.cap(QStringLiteral("Contact"), 7000, 11700, 12);
    s.cap(QStringLiteral("Employer Address"), 900, 12200, 12);
    s.cap(QStringLiteral("Suburb"), 900, 13200, 12);
    s.cap(QStringLiteral("Town/City"), 5500, 13200, 12);
    // Only filled numbers are collected, so a single one prints without " or ". With none the list
    // is empty, and phone_caption keeps the area-code blank.
    QStringList phones;
    for (const QString& phone : {s.field(119), s.field(120)})
        if (!phone.isEmpty())
            phones << phone;
    s.cap(phone_caption(QStringLiteral("Contact telephone number (0   )"), phones), 900, 13700, 12);
    s.val(s.field(103), 6200, 11200, kFormRight);
    s.val(s.field(104), 2000, 11700, 7000);
    s.val(s.field(114), 8000, 11700, kFormRight);

    const bool postal = basCV::setting_number(basCV::get_global_default(QStringLiteral("Employer address"))) != 0;
    // The postal address is read from fields 115 to 118 and the physical one from 128 to 131, both
    // in line order.
    const int first = postal ? 115 : 128;
    QString a[5];
    for (int k = 1; k <= 4; ++k)
        a[k] = s.field(first + k - 1);
    int t = 4;
    while (t > 2 && a[t].isEmpty())
        --t;
    s.val(a[t], 6800, 13200, kFormRight);
    QString suburb;
    if (t > 2) {
        --t;
        suburb = a[t];
    }
    s.val(suburb, 2000, 13200, 5500);
    QStringList street;
    // t now stands on the suburb, or on the town if there is no suburb, so stopping before it
    // keeps either from being printed twice.
    for (int k = 1; k < t; ++k)
        street << a[k];
    s.val(joined(street), 3000, 12200, kFormRight);
    s.val(phones.join(QStringLiteral(" or ")), 4200, 13700, kFormRight);

    s.cap(QStringLiteral("Start Date"), 900, 14700, 12);
    s.cap(QStringLiteral("Proposed duration of the placement"), 900, 15100, 12);
    s.cap(QStringLiteral("(weeks)"), 9900, 15100, 12);
    s.cap(QStringLiteral("Proposed hours of placement per week"), 900, 15500, 12);
    s.val(s.field(105), 2200, 14700, kFormRight);
    s.val(s.field(107), 4800, 15100, 9900);
    s.val(s.field(108), 4800, 15500, kFormRight);
    s.cap(kFooter, 900, 15900, 8);
    s.cap(QStringLiteral("Please turn over >"), 10000, 15900, 8);

    vsp.Action(4);
    // Restores the thin pen, blue brush and white text after the crosses and black captions. The
    // three bars below lie under the headings that enrolment_second_page writes next.
    bar_state(vsp);
    vsp.DrawRectangle(800, 800, 11200, 1400);
    vsp.DrawRectangle(800, 6600, 11200, 7200);
    vsp.DrawRectangle(800, 13700, 11200, 14200);
}

// One entry is one printed line. `top` counts from the declaration's first line, and `left` gives
// the indent: 900 for plain text, 1100 for a numbered point, 1360 for its continuation.
struct DeclarationLine {
    double top, left;
    float size;
    bool bold;
    const char* text;
};

// The text is broken into lines by hand, with an offset for each. A longer wording needs a new
// break, and the offsets after it have to move.
constexpr DeclarationLine kStudentDeclaration[] = {
    {0, 900, 11, true, "I declare that all of the information on this form is true and correct."},
    {300, 900, 10, false, "I authorise the school to submit to the Tertiary Education Commission (TEC) the information "
                          "contained on this form and in any"},
    {520, 900, 10, false, "supporting documentation. Where the information is submitted electronically the school may "
                          "not alter any of the information, except"},
    {740, 900, 10, false, "to correct any obvious typographical error (and where such a correction is made the school "
                          "is to note the correction on the form)."},
    {1000, 900, 10, false, "I agree to notify the provider if any of the information I have provided changes."},
    {1260, 900, 10, false, "I acknowledge that:"},
    {1480, 1100, 10, false, "1.  The information provided on this form is being collected and will be held by both the "
                            "school, to enable it to enrol me in the"},
    {1700, 1360, 10, false, "programme specified, and the TEC, to enable it to provide and monitor funding in relation "
                            "to that programme. The"},
    {1920, 1360, 10, false, "information may also be used for the other purposes set out in this section."},
    {2140, 1100, 10, false, "2.  If I do not provide the information required I may not be able to be enrolled in the "
                            "programme I wish to take."},
    {2360, 1100, 10, false, "3.  Under the Privacy Act 1993 I have a right to access and to request correction of any "
                            "of the personal information provided"},
    {2580, 1360, 10, false, "to the school and the TEC. I can contact the school at the address set out in my contract "
                            "with it, and the TEC at"},
    {2800, 1360, 10, false, "PO Box 27-048, Wellington."},
    {3100, 900, 10, false, "I authorise the school and the TEC to collect from and disclose to other Training "
                           "providers/brokers, Work and Income New Zealand,"},
    {3400, 900, 10, false, "Ministry of Education, New Zealand Qualifications Authority, Workbridge, Studylink and "
                           "employers, information that is required to:"},
    {3700, 1100, 10, false, "1.  verify my eligibility for and record my progress on this and future training or to "
                            "confirm an employment outcome"},
    {4000, 1100, 10, false, "2.  confirm crdits that I have or may achieve on the National Qualifications Framework, "
                            "and/or"},
    {4300, 1100, 10, false, "3.  compile information for statistical purposes."},
    {4600, 900, 10, false, "I acknowledge that the TEC or its agents may undertake evaluations of Corvale that I may be "
                           "invited to take part in interviews as"},
    {4840, 900, 10, false, "part of these evaluations. I understand that standard research ethics procedures will be "
                           "followed, including protecting my identity"},
    {5080, 900, 10, false, "and obtaining my informed consent."},
};

// school_declaration prints these 220 apart and counts to 3 in its loop, so a further entry needs
// that count changed and room above the signature line.
constexpr const char* kSchoolDeclaration[] = {
    "1.  I certify that this student meets the eligibility criteria to participate in the Corvale programme.",
    "2.  I certify that, to the best of my knowledge and belief, the information relating to this leaner is true "
    "and correct.",
    "3.  I have verified that this student has signed the student declaration.",
};

// The student declaration from `top` (its first line), the amendment form's
// three wordings when `amend`; then the signature and print-name lines.
void student_declaration(Sheet& s, double top, bool amend)
{
    for (const DeclarationLine& l : kStudentDeclaration) {
        QString text = QString::fromLatin1(l.text);
        // Each replacement looks at one printed line at a time, so a phrase is found only while it
        // stands whole within one table entry. Moving a line break into it would leave the
        // amendment with the enrolment's wording.
        if (amend) {
            text.replace(QStringLiteral("confirm crdits"), QStringLiteral("confirm credits"));
            text.replace(QStringLiteral("any of the personal information"),
                         QStringLiteral("any of my personal information"));
            text.replace(QStringLiteral("my informed consent"), QStringLiteral("my personal consent"));
        }
        s.cap(text, l.left, top + l.top, l.size, l.bold, 10600);
    }
    // The last line is at offset 5080, so the signature follows 500 below it. On the enrolment,
    // with top 7000, it stands at 12580 and the name at 13080, above the school's bar at 13700.
    s.cap(kSigned, 900, top + 5580, 12, true, 10600);
    s.cap(kPrintName, 900, top + 6080, 12, true, 10600);
}

void school_declaration(Sheet& s, double top)
{
    // The third line is at offset 440, and the 500 below it leaves room to sign above the dots at
    // 940.
    for (int i = 0; i < 3; ++i)
        s.cap(QString::fromLatin1(kSchoolDeclaration[i]), 900, top + 220.0 * i, 10, false, 10600);
    s.cap(kSigned, 900, top + 940, 12, true, 10600);
    s.cap(kPrintName, 900, top + 1440, 12, true, 10600);
}

void enrolment_second_page(Sheet& s, qint64 lStudent, qint64 lPlacementId, const QImage& pic2,
                           const QString& sPlacementtitle)
{
    print::Document& vsp = s.vsp;
    // These headings are written in the white that bar_state left at the end of
    // enrolment_placement, over the bars drawn there. The text may turn black only after them.
    s.cap(QStringLiteral("Learning Plan Details if Known"), 900, 700, 18);
    s.cap(QStringLiteral("Student Declaration"), 900, 6500, 18);
    s.cap(QStringLiteral("School Declaration"), 900, 13540, 18);
    vsp.setTextColor(kBlack);
    student_declaration(s, 7000, false);
    vsp.DrawPicture(pic2, 9300, 14660, 11200, 16080);
    school_declaration(s, 14040);
    // Paints the top bar and its heading a second time, then the table below. Its 8 rows end at
    // 2620 + 3840 = 6460, just above the student declaration's bar at 6600.
    draw_top_table(vsp, 2);
    // The table's head leaves the text white; the rows added next need black.
    vsp.setTextColor(kBlack);

    db::Database& d = *basCV::dbYear;
    // One counter serves both lists, so the course units carry on below the placement's units and
    // on the same pages.
    TableRows rows{s};
    {
        auto rs = d.openRecordset(QStringLiteral("Select * from [Placement units] where [Student ID] = ? and "
                                                 "[Placement ID] = ? order by [Unit]"),
                                  {lStudent, lPlacementId});
        // Columns are taken by position from a "Select *", so this depends on the table's column
        // order: 3 is the unit, 5 the title, 6 the level and 7 the credits.
        for (; !rs->eof(); rs->moveNext())
            rows.add(rs->field(3).text(), rs->field(5).text(), rs->field(6).text(), rs->field(7).text());
    }
    // The student's courses tied to the placement by its title.
    std::vector<qint64> courses;
    {
        auto rs = d.openRecordset(
            QStringLiteral("Select * from [Student courses] where [Student ID] = ? and [Placement ID] = ?"),
            {lStudent, sPlacementtitle});
        // The course numbers are gathered first, so this recordset is gone before the unit queries
        // open theirs.
        for (; !rs->eof(); rs->moveNext())
            courses.push_back(rs->field(2).longOr(0));
    }
    // The course's own unit list decides which units are tried and in what order, while the
    // printed details come from the student's entry. A course unit for which the student has no
    // entry is left out.
    for (qint64 course : courses) {
        auto units = d.openRecordset(QStringLiteral("Select * from [Course units] where [Course ID] = ?"),
                                     {db::Value(static_cast<long long>(course))});
        for (; !units->eof(); units->moveNext()) {
            auto own = d.openRecordset(QStringLiteral("Select * from [Student course units] where [Student ID] = ? "
                                                      "and [Course ID] = ? and [Unit] = ?"),
                                       {lStudent, db::Value(static_cast<long long>(course)), units->field(2).text()});
            if (!own->eof())
                rows.add(own->field(3).text(), own->field(5).text(), own->field(6).text(), own->field(7).text());
        }
    }
}

// ---------------------------------------------------------------- unit results

// Everything of the unit results form but the list of standards.
void unit_results_sheet(Sheet& s, const QImage& pic1, const QImage& pic2)
{
    // Called again for each further page of results, so it sets its brush, pen and text colours
    // itself and does not count on what the last page left.
    print::Document& vsp = s.vsp;
    vsp.DrawPicture(pic1, 7700, 660, 11200, 1620);
    bar_state(vsp);
    vsp.DrawRectangle(800, 660, 7700, 1620);
    vsp.DrawRectangle(800, 1800, 7500, 2300);
    vsp.DrawRectangle(800, 14000, 11200, 14500);
    s.cap(QStringLiteral("Corvale Unit Results"), 900, 740, 26);
    s.cap(QStringLiteral("Programme Details"), 900, 1660, 18);
    s.cap(QStringLiteral("School Declaration"), 900, 13860, 18);
    office_use(s, {7700, 1750, 11200, 2860, 8050, 7790, 2780, 8250, 1720, 2120, 11});
    school_block(s, 2240, 2640, 3040, 5200, 7000, 7700);
    s.cap(QStringLiteral("Student's name"), 900, 3440, 12);
    // The name ends before the number boxes on its line.
    s.val(s.field(2) + QLatin1Char(' ') + s.field(1), 3000, 3440, 8000);
    number_label(s, QStringLiteral("National Student Index Number"), 8200, 3000, kBlack);
    vsp.setTextColor(kBlack);
    vsp.setPenColor(kBlack);
    vsp.setBrushColor(kWhite);
    vsp.setPenWidth(4);
    // Ten boxes edge to edge from 8000 to 11000, without the gaps of kGroupedBoxes.
    std::array<double, 10> lefts{};
    for (int k = 0; k < 10; ++k)
        lefts[std::size_t(k)] = 8000 + 300.0 * k;
    number_boxes(s, lefts, 3460, 3900, 3340);
    // Four blue strips, each 60 thick, form the frame around the note from 4400 to 6000.
    vsp.setBrushColor(kFormBlue);
    vsp.DrawRectangle(800, 4400, 11200, 4460);
    vsp.DrawRectangle(800, 5940, 11200, 6000);
    vsp.DrawRectangle(800, 4400, 860, 6000);
    vsp.DrawRectangle(11140, 4400, 11200, 6000);
    s.cap(QStringLiteral("EDUCATION RESULTS:"), 1000, 4300, 13, true, 10000, print::DT_CENTER);
    s.cap(QStringLiteral("Please list the unit standard numbers for units achieved by this learner on this Corvale "
                         "programme."),
          1000, 4700, 12, false, 10000, print::DT_CENTER);
    s.cap(QStringLiteral("Please Note:"), 1000, 5000, 12, true, 10000, print::DT_CENTER);
    s.cap(QStringLiteral("Only CORVALE Units should be recorded on this form"), 1000, 5300, 12, true, 10000,
          print::DT_CENTER);
    // Five verticals 2600 apart and sixteen horizontals 506 apart give 4 columns and 15 rows.
    // print_Unit_Results places its entries by these same figures, so both have to change
    // together.
    for (int k = 0; k <= 4; ++k)
        vsp.DrawLine(800 + 2600.0 * k, 6200, 800 + 2600.0 * k, 13800);
    for (int k = 0; k <= 15; ++k)
        vsp.DrawLine(800, 6200 + 506.0 * k, 11200, 6200 + 506.0 * k);
    vsp.DrawPicture(pic2, 9300, 14660, 11200, 16080);
    s.cap(QStringLiteral("I certify that, to the best of my knowledge, the information relating to this student is "
                         "true and correct."),
          900, 14500, 10, false, 10600);
    s.cap(QStringLiteral("Signed ") + QString(97, QLatin1Char('.')) + QStringLiteral(" Date ")
              + QString(6, QLatin1Char('.')) + QLatin1Char('/') + QString(6, QLatin1Char('.')) + QLatin1Char('/')
              + QString(9, QLatin1Char('.')),
          900, 15000, 12, true, 10600);
    s.cap(kPrintName, 900, 15500, 12, true, 10600);
    s.cap(kFooter, 900, kFooterTop, 8);
}

}  // namespace

// ---------------------------------------------------------------- the table head

void draw_top_table(print::Document& vsp, int iCount)
{
    errors::guard("basPrints", "draw_top_table", [&] {
        // Makes its own sheet, with the resolution read at once, because callers pass only the
        // document. The resolver is left unset, as the table head reads no fields.
        Sheet s{vsp, vsp.Canvas().Resolution(), {}};
        vsp.setBrushStyle(print::bsSolid);
        vsp.setBrushColor(kFormBlue);
        vsp.setTextColor(kWhite);
        // A count of 0 or less is the amendment's table: 5 rows, moved down by 11200 and without
        // bar or title, since that form draws its own. A count from 1 up gives a full table of 8
        // rows at the top of the page.
        const double y0 = iCount <= 0 ? 11200 : 0;
        const int rows = iCount <= 0 ? 5 : 8;
        if (iCount > 0) {
            vsp.DrawRectangle(800, 800, 11200, 1400);
            s.cap(QStringLiteral("Learning Plan Details if Known"), 900, 700, 18);
        }
        vsp.setTextColor(kBlack);
        // Page 1 has the plain title, and from 2 on the page number is added.
        if (iCount >= 1) {
            QString title = QStringLiteral("Unit Standards/Achievement Standards");
            if (iCount >= 2)
                title += QStringLiteral(" - Page ") + QString::number(iCount);
            s.cap(title, 900, 1200, 11, true, 10600);
        }
        vsp.setBrushStyle(print::bsSolid);
        // White outlines on the lavender cells make the grid lines, so the pen colour must change
        // before the cells are drawn.
        vsp.setPenColor(kWhite);
        vsp.setPenWidth(4);
        vsp.setBrushColor(kHeadLavender);
        // Left and right edges of the five columns, each 20 apart from the next. TableRows uses
        // the right edges of the first four as limits for its texts.
        static constexpr double kLeft[] = {800, 2334, 6877, 7574, 8534};
        static constexpr double kRight[] = {2314, 6857, 7554, 8514, 11030};
        for (int c = 0; c < 5; ++c)
            vsp.DrawRectangle(kLeft[c], y0 + 1840, kRight[c], y0 + 2600);
        for (int r = 1; r <= rows; ++r) {
            // Row 1 starts 20 below the head, which ends at 2600, and further rows follow 480
            // apart without a gap.
            const double top = y0 + 2620 + 480.0 * (r - 1);
            vsp.setBrushColor(kRowLavender);
            for (int c = 0; c < 5; ++c)
                vsp.DrawRectangle(kLeft[c], top, kRight[c], top + 480);
            vsp.setBrushColor(kWhite);
            // Three empty boxes in the last column, one each for work, school and shared, to be
            // ticked by hand.
            for (double x : {8860.0, 9600.0, 10400.0})
                vsp.DrawRectangle(x, top + 100, x + 285, top + 380);
        }
        // The head's text is white and stays so on return. Callers that write anything dark
        // afterwards must set the colour again.
        vsp.setTextColor(kWhite);
        s.cap(QStringLiteral("Standard"), 900, y0 + 1600, 11, false, 1600);
        s.cap(QStringLiteral("Standard name"), 2460, y0 + 1600, 11);
        s.cap(QStringLiteral("Level"), 7000, y0 + 1600, 11);
        s.cap(QStringLiteral("Credit"), 7800, y0 + 1600, 11);
        s.cap(QStringLiteral("Where Standard will"), 8900, y0 + 1600, 11);
        s.cap(QStringLiteral("number"), 900, y0 + 1850, 11);
        s.cap(QStringLiteral("value"), 7840, y0 + 1850, 11);
        s.cap(QStringLiteral("be assessed"), 9300, y0 + 1850, 11);
        s.cap(QStringLiteral("work        school         shared"), 8900, y0 + 2100, 8);
    });
}

// ---------------------------------------------------------------- the forms

void print_Corvale_Enrolment(qint64 lStudent, print::Document& vsp, qint32, qint64 lPlacementId,
                             const QImage& pic1, const QImage& pic2, const QString& sPlacementtitle)
{
    errors::guard("basPrints", "print_Corvale_Enrolment", [&] {
        // The 1440 only holds until measure_and_home reads the real resolution; nothing is drawn
        // in between.
        Sheet s{vsp, 1440, {}};
        set_up(s, lStudent, lPlacementId);
        // Comes before the first drawing, so the message is answered before the form is begun.
        enrolment_notice();
        measure_and_home(s);
        vsp.setFontName(kArial);
        vsp.DrawPicture(pic1, 7700, 860, 11200, 1820);
        bar_state(vsp);
        vsp.DrawRectangle(800, 860, 7700, 1820);
        static constexpr double kBars[] = {3700, 7000, 10700, 14300};
        for (double top : kBars)
            vsp.DrawRectangle(800, top, 11200, top + 500);
        // Headings must follow their bars, or the bars would cover them, and must come before
        // office_use, which turns the text black.
        s.cap(QStringLiteral("Corvale Student Enrolment"), 900, 880, 26);
        s.cap(QStringLiteral("Student Details"), 900, 3600, 18);
        s.cap(QStringLiteral("Statistical Information"), 900, 6900, 18);
        s.cap(QStringLiteral("Placement Details"), 900, 10600, 18);
        s.cap(QStringLiteral("Duration of Placement with Employer"), 900, 14200, 18);
        office_use(s, {8000, 2300, 11200, 3400, 8500, 8140, 3300, 8600, 2300, 2700, 10});
        school_block(s, 2000, 2400, 2800, 5500, 7200, 8000);
        number_label(s, QStringLiteral("National Student Number"), 8900, 4600, kFormBlue);
        enrolment_student_details(s);
        enrolment_statistics(s);
        enrolment_placement(s);
        enrolment_second_page(s, lStudent, lPlacementId, pic2, sPlacementtitle);
    });
}

void print_Corvale_Amend(qint64 lStudent, print::Document& vsp, qint32, qint64 lPlacementId, const QImage& pic1,
                         const QImage& pic2)
{
    errors::guard("basPrints", "print_Corvale_Amend", [&] {
        // The resolver starts empty and belongs to this one call, so settings do not carry over
        // from one student's form to the next.
        Sheet s{vsp, 1440, {}};
        set_up(s, lStudent, lPlacementId);
        measure_and_home(s);
        vsp.setFontName(kArial);
        vsp.DrawPicture(pic1, 7700, 660, 11200, 1620);
        bar_state(vsp);
        vsp.DrawRectangle(800, 660, 7700, 1620);
        static constexpr double kBars[] = {1800, 3500, 5400, 6400, 8300, 12200};
        for (double top : kBars)
            vsp.DrawRectangle(800, top, 11200, top + 500);
        s.cap(QStringLiteral("Corvale Amend Student Details"), 900, 740, 24);
        s.cap(QStringLiteral("School Details"), 900, 1660, 18);
        s.cap(QStringLiteral("Student Details"), 900, 3360, 18);
        s.cap(QStringLiteral("Change Request Details"), 900, 5260, 18);
        s.cap(QStringLiteral("Contact Details"), 900, 6260, 18);
        s.cap(QStringLiteral("Corvale Placement Details"), 900, 8160, 18);
        s.cap(QStringLiteral("Add/Amend Standards"), 900, 12040, 18);
        // Turns the text black for the rest of this page's captions, so the white headings above
        // have to be finished by now.
        office_use(s, {8000, 2380, 11200, 3440, 8500, 8140, 3360, 8600, 2300, 2700, 10});
        school_block(s, 2180, 2500, 2840, 5500, 7200, 8000);
        number_label(s, QStringLiteral("National Student Number"), 8900, 4400, kFormBlue);
        name_line(s, 4080, 4300, 4160);
        s.cap(QStringLiteral("Date of Birth"), 900, 4740, 12);
        s.val(s.field(20), 2600, 4740, 4500);
        // Must stand before number_boxes on the next line, which takes over its white brush, black
        // pen and width of 4.
        gender_line(s, s.field(15), 4740, 5000, 4620);
        number_boxes(s, kGroupedBoxes, 4760, 5200, 4640);

        // The change request, left for hand entry.
        s.cap(QStringLiteral("Which student details need to be amended? (tick)   Contact Details     Employer Details"
                             "     Standard Details"),
              860, 5760, 12, false, 11200);
        vsp.setBrushColor(kWhite);
        vsp.setPenColor(kBlack);
        vsp.setPenWidth(4);
        for (double x : {7210.0, 9120.0, 11000.0})
            vsp.DrawRectangle(x, 6060, x + 200, 6260);
        // The new details are written in by hand, so these captions print without values, and the
        // telephone captions keep their area-code blank instead of going through phone_caption.
        s.cap(QStringLiteral("Town/City"), 5500, 7200, 12);
        s.cap(QStringLiteral("Suburb"), 900, 7200, 12);
        s.cap(QStringLiteral("Street Address"), 900, 6800, 12);
        s.cap(QStringLiteral("Contact telephone (0   ) "), 900, 7600, 12);
        s.cap(QStringLiteral("Other contact number (0   ) "), 5500, 7600, 12);
        s.cap(QStringLiteral("Industry name (refer Corvale Handbook for codes)"), 900, 8700, 12);
        s.cap(QStringLiteral("Start Date"), 900, 9180, 12);
        s.cap(QStringLiteral("Employer"), 900, 9660, 12);
        s.cap(QStringLiteral("Employer Contact"), 900, 10140, 12);
        s.cap(QStringLiteral("Street Address"), 900, 10620, 12);
        s.cap(QStringLiteral("Suburb"), 900, 11100, 12);
        s.cap(QStringLiteral("Town/City"), 5500, 11100, 12);
        s.cap(QStringLiteral("Contact telephone (0   )"), 900, 11580, 12);
        s.cap(QStringLiteral("Other contact number (0   )"), 5500, 11580, 12);
        vsp.setPenWidth(4);
        // Dotted lines to write on. The style stays on the document until it is set again.
        vsp.setPenStyle(print::psDot);
        struct Rule { double x1, x2, y; };
        // Each rule lies 100 below the top of its later captions or a little less or more, and
        // starts after the caption's text. A caption that moves needs its rule moved too.
        static constexpr Rule kRules[] = {
            {2400, 11200, 7300}, {1700, 5300, 7700}, {6600, 11200, 7700}, {3200, 5300, 8100},
            {8100, 11200, 8100}, {5900, 11200, 9200}, {2100, 11200, 9680}, {2000, 11200, 10160},
            {2800, 11200, 10640}, {2400, 11200, 11120}, {1700, 5300, 11680}, {6600, 11200, 11680},
            {3200, 5300, 12100}, {8100, 11200, 12100},
        };
        for (const Rule& r : kRules)
            vsp.DrawLine(r.x1, r.y, r.x2, r.y);
        s.cap(QStringLiteral("List changed/new Unit Standards/Achievement Standards or attach a copy"), 900, 12500, 12,
              true, 9600);
        s.cap(kFooter, 900, kFooterTop, 8);
        // With 0 the table takes the lower end of this page: its head starts at 11200 + 1840 =
        // 13040, below the caption at 12500.
        draw_top_table(vsp, 0);

        vsp.Action(4);
        // draw_top_table leaves a white brush, so the blue is set again for the two bars, and
        // white text for their headings.
        vsp.setBrushStyle(print::bsSolid);
        vsp.setBrushColor(kFormBlue);
        vsp.setTextColor(kWhite);
        vsp.DrawRectangle(800, 800, 11200, 1400);
        vsp.DrawRectangle(800, 8100, 11200, 8700);
        s.cap(QStringLiteral("Student Declaration"), 900, 700, 18);
        s.cap(QStringLiteral("School Declaration"), 900, 8000, 18);
        vsp.setTextColor(kBlack);
        // From 1200 the signature falls at 6780 and the printed name at 7280, clear of the
        // school's bar at 8100.
        student_declaration(s, 1200, true);
        vsp.DrawPicture(pic2, 9300, 14660, 11200, 16080);
        school_declaration(s, 8740);
    });
}

void print_Corvale_Withdrawal(qint64 lStudent, print::Document& vsp, qint32, qint64 lPlacementId,
                              const QImage& pic1, const QImage& pic2)
{
    errors::guard("basPrints", "print_Corvale_Withdrawal", [&] {
        Sheet s{vsp, 1440, {}};
        set_up(s, lStudent, lPlacementId);
        measure_and_home(s);
        vsp.setFontName(kArial);
        vsp.DrawPicture(pic1, 7700, 660, 11200, 1620);
        bar_state(vsp);
        vsp.DrawRectangle(800, 660, 7700, 1620);
        vsp.DrawRectangle(800, 1800, 11200, 2300);
        vsp.DrawRectangle(800, 3600, 11200, 4100);
        vsp.DrawRectangle(800, 5360, 11200, 5800);
        vsp.DrawRectangle(800, 13000, 11200, 13500);
        s.cap(QStringLiteral("Corvale Student Withdrawal"), 900, 740, 26);
        s.cap(QStringLiteral("School Details"), 900, 1660, 18);
        s.cap(QStringLiteral("Student Details"), 900, 3460, 18);
        s.cap(QStringLiteral("Withdrawal Details"), 900, 5180, 18);
        s.cap(QStringLiteral("School Declaration"), 900, 12860, 18);
        office_use(s, {8000, 2380, 11200, 3440, 8500, 8140, 3360, 8600, 2300, 2700, 10});
        school_block(s, 2180, 2500, 2840, 5500, 7200, 8000);
        number_label(s, QStringLiteral("National Student Number"), 8900, 4400, kFormBlue);
        name_line(s, 4080, 4300, 4160);
        // This form has no gender line, which elsewhere sets these for number_boxes, so they are
        // set here. Without them the boxes would be filled with the blue that office_use left.
        vsp.setPenColor(kBlack);
        vsp.setBrushColor(kWhite);
        vsp.setPenWidth(4);
        number_boxes(s, kGroupedBoxes, 4760, 5200, 4640);

        s.cap(QStringLiteral("Withdrawal date"), 900, 5800, 10, false, 10600);
        s.cap(QStringLiteral(" (day)    (month)       (year)"), 2600, 6100, 10, false, 10600);
        s.cap(QStringLiteral("Workplace learning placement proceeded as anticipated?     Yes            No"), 900, 6700,
              10, false, 10600);
        s.cap(QStringLiteral("If 'No', please briefly state why :"), 900, 7100, 10, false, 10600);
        vsp.setBrushColor(kWhite);
        vsp.setPenColor(kBlack);
        vsp.setPenWidth(4);
        // Two boxes for the day, two for the month and four for the year, each 300 wide, with a
        // gap of 60 between the groups.
        static constexpr double kDateBoxes[] = {2600, 2900, 3260, 3560, 3920, 4220, 4520, 4820};
        for (double x : kDateBoxes)
            vsp.DrawRectangle(x, 5920, x + 300, 6360);
        vsp.DrawRectangle(6160, 6960, 6420, 7220);
        vsp.DrawRectangle(7040, 6960, 7300, 7220);
        // The rule under the names, which gender_line draws on the forms that have one.
        vsp.DrawLine(2500, 4620, 7500, 4620);
        vsp.setPenWidth(4);
        vsp.setPenStyle(print::psDot);
        for (int k = 0; k <= 8; ++k)
            vsp.DrawLine(800, 8200 + 540.0 * k, 11200, 8200 + 540.0 * k);
        const QDate withdrawn = basCV::read_date(s.field(111));
        // With no readable withdrawal date the eight boxes stay empty to be filled in by hand.
        if (withdrawn.isValid()) {
            // Always two digits for day and month, so each digit has its fixed box: 7 March 2009
            // gives "07032009".
            const QString digits = withdrawn.toString(QStringLiteral("ddMMyyyy"));
            // Each entry is its box's left edge plus 80; the two arrays must keep the same order
            // and length.
            static constexpr double kDigitLeft[] = {2680, 2980, 3340, 3640, 4000, 4300, 4600, 4900};
            for (int i = 0; i < 8 && i < digits.size(); ++i)
                s.cap(QString(digits.at(i)), kDigitLeft[i], 5800, 14, true, 10600);
        }
        vsp.DrawPicture(pic2, 9300, 14660, 11200, 16080);
        s.cap(QStringLiteral("I certify that, to the best of my knowledge, the information relating to this student is "
                             "true and correct."),
              900, 13500, 10, false, 10600);
        s.cap(kSigned, 900, 14000, 12, true, 10600);
        s.cap(kPrintName, 900, 14500, 12, true, 10600);
        s.cap(kFooter, 900, kFooterTop, 8);
    });
}

// Lists the standards achieved, from placements first and courses after, across the four columns
// and then down. With x equal to 6 an entry also shows level, result and credits; any other value
// prints the unit alone. With nothing achieved the sheet comes out with an empty grid.
void print_Unit_Results(qint64 lStudent, print::Document& vsp, qint32, qint64 lPlacementId, const QImage& pic1,
                        const QImage& pic2, int x, const QString& sPlacementtitle)
{
    errors::guard("basPrints", "print_Unit_Results", [&] {
        Sheet s{vsp, 1440, {}};
        set_up(s, lStudent, lPlacementId);
        measure_and_home(s);
        unit_results_sheet(s, pic1, pic2);

        // Both count from 1. The column starts at 0 because place() steps it on before it draws.
        int row = 1, column = 0;
        // Each standard once: one achieved in a placement and again in a
        // course (or in a course taken twice) keeps its first entry.
        std::set<QString> listed;
        const auto place = [&](const QString& unit, const QString& level, const QString& result,
                               const QString& credits) {
            // Compared without outer spaces. The check comes before the position moves on, so a
            // repeated standard leaves no empty cell, and the set lasts over page breaks.
            if (!listed.insert(unit.trimmed()).second)
                return;
            if (++column == 5) {
                ++row;
                column = 1;
            }
            // A page holds 60 entries. The 61st moves the column to 5, which becomes row 16,
            // column 1, and then row 1 on a new page. Testing here and not after drawing avoids an
            // empty last page.
            if (row > 15) {
                // The grid is full: a new page repeats the sheet.
                vsp.NewPage();
                unit_results_sheet(s, pic1, pic2);
                row = 1;
                column = 1;
            }
            // The longer text is set at 10 point instead of 14, and val makes it smaller still if
            // it does not fit its column.
            const QString text = x == 6 ? unit + QStringLiteral(" Lv:") + level + QStringLiteral("  Res:") + result
                                              + QStringLiteral(" Crds:") + credits
                                        : unit;
            // Each entry within its column of the grid.
            s.val(text, 880 + (column - 1) * 2600.0, 6120 + (row - 1) * 506.0, 800 + column * 2600.0,
                  x == 6 ? 10 : 14, false);
        };

        db::Database& d = *basCV::dbYear;
        {
            QString sql = QStringLiteral("Select * from [Placement Units] where [Student ID] = ?");
            std::vector<db::Value> params{lStudent};
            // An ID of 0 or less means no single placement: the results of all the student's
            // placements are listed.
            if (lPlacementId > 0) {
                sql += QStringLiteral(" and [Placement ID] = ?");
                params.push_back(lPlacementId);
            }
            auto rs = d.openRecordset(sql + QStringLiteral(" order by [Unit]"), params);
            // In this table the result is column 11, while in the student's course units below it
            // is column 8. Unit, level and credits have the same positions in both.
            for (; !rs->eof(); rs->moveNext())
                if (pathways::achieved(rs->field(11).text()))
                    place(rs->field(3).text(), rs->field(6).text(), rs->field(11).text(), rs->field(7).text());
        }
        std::vector<qint64> courses;
        {
            QString sql = QStringLiteral("Select * from [Student courses] where [Student ID] = ?");
            std::vector<db::Value> params{lStudent};
            if (lPlacementId > 0) {
                sql += QStringLiteral(" and [Placement ID] = ?");
                // Courses are tied to the placement by its title, not by its number, so the title
                // goes in as the parameter for the same column name.
                params.push_back(sPlacementtitle.trimmed());
            }
            auto rs = d.openRecordset(sql, params);
            for (; !rs->eof(); rs->moveNext())
                courses.push_back(rs->field(2).longOr(0));
        }
        // A course taken twice appears twice in this list; place() drops the repeated standards.
        for (qint64 course : courses) {
            auto rs = d.openRecordset(
                QStringLiteral("Select * from [Student course units] where [Course ID] = ? and [Student ID] = ?"),
                {db::Value(static_cast<long long>(course)), lStudent});
            for (; !rs->eof(); rs->moveNext())
                if (pathways::achieved(rs->field(8).text()))
                    place(rs->field(3).text(), rs->field(6).text(), rs->field(8).text(), rs->field(7).text());
        }
    });
}

// ---------------------------------------------------------------- the logos

namespace {

// Nearly all measures are fractions of the height, so the mark and lettering keep their
// proportions at another size; the width only decides how much room the words have.
QImage logo(int width, int height, const QColor& back, const QString& big, const QString& small)
{
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(back);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    // A white disc with a smaller one in the background colour on top leaves a ring. Both are
    // centred at half the height: 0.12 + 0.38 and 0.3 + 0.2.
    p.drawEllipse(QRectF(height * 0.12, height * 0.12, height * 0.76, height * 0.76));
    p.setBrush(back);
    p.drawEllipse(QRectF(height * 0.3, height * 0.3, height * 0.4, height * 0.4));
    p.setPen(QColor(255, 255, 255));
    QFont f(QStringLiteral("Liberation Sans"));
    f.setBold(true);
    // Sizes are in pixels, so the lettering does not depend on the image's or screen's dpi. At a
    // height of 192 this gives 65 pixels, and 30 for the line below.
    f.setPixelSize(int(height * 0.34));
    p.setFont(f);
    // The words start at 1.05 times the height, to the right of the ring, and end 0.1 of the
    // height before the image's edge.
    const QRectF words(height * 1.05, height * 0.1, width - height * 1.15, height * 0.5);
    p.drawText(words, Qt::AlignLeft | Qt::AlignVCenter, big);
    f.setBold(false);
    f.setPixelSize(int(height * 0.16));
    p.setFont(f);
    p.drawText(QRectF(words.left(), height * 0.58, words.width(), height * 0.3), Qt::AlignLeft | Qt::AlignVCenter,
               small);
    return img;
}

}  // namespace

// Painted at the first call and kept for later ones. Drawing text needs Qt's application object,
// so the first call must come after that exists. At 5 twips to the pixel it has the shape of the
// box at the head of the forms, 3500 by 960.
QImage tec_logo()
{
    // 3500 x 960 twips.
    static const QImage img = logo(700, 192, QColor(0, 88, 165), QStringLiteral("TEC"),
                                   QStringLiteral("Tertiary Education Commission"));
    return img;
}

// Also painted once, at the first call. 380 by 284 pixels match the 1900 by 1420 box in which the
// forms draw it, beside the school's signature, so it is not stretched.
QImage programme_logo()
{
    // 1900 x 1420 twips: the mark above the programme's name.
    static const QImage img = [] {
        QImage i(380, 284, QImage::Format_RGB32);
        i.fill(QColor(255, 255, 255));
        QPainter p(&i);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 88, 165));
        p.drawRoundedRect(QRectF(110, 20, 160, 160), 30, 30);
        p.setBrush(QColor(255, 255, 255));
        // The white disc is 80 across and centred at (190, 100), the middle of the blue square.
        p.drawEllipse(QRectF(150, 60, 80, 80));
        p.setPen(QColor(0, 88, 165));
        QFont f(QStringLiteral("Liberation Sans"));
        f.setBold(true);
        f.setPixelSize(56);
        p.setFont(f);
        p.drawText(QRectF(0, 190, 380, 84), Qt::AlignCenter, QStringLiteral("Corvale"));
        return i;
    }();
    return img;
}

QString ethnicity_square(const QString& ethnicity)
{
    // The stored text is first turned into its ethnicity's name, and only that name is compared.
    // The match is exact, including case.
    const QString name = basCV::read_ethnicity(ethnicity).name;
    for (const EthnicSquare& sq : kEthnicities)
        if (name == QLatin1String(sq.caption))
            return name;
    // A name that has no square gives an empty text, which enrolment_statistics takes as nothing
    // to cross.
    return {};
}

int gender_box(const QString& gender)
{
    // gender_letter reduces the stored text to one letter; anything but M or F gives 0, for which
    // gender_line draws no cross.
    const QChar letter = basCV::gender_letter(gender);
    return letter == QLatin1Char('M') ? 1 : letter == QLatin1Char('F') ? 2 : 0;
}

}  // namespace basPrints
