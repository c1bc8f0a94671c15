// What the TEC forms' tests share: a year database from the template with the
// students, employers, placements, standards and courses the forms print, the
// forms drawn into a document, and the document's dump read back as captions,
// rectangles, lines, control texts and pictures per page.
#pragma once

#include "documents/basPrints_tec.h"
#include "platform/db/db.h"
#include "platform/errors/errors.h"
#include "platform/print/print.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "support/keys_of_their_own.h"
#include "support/program_folder.h"
#include "support/qt_print.h"

#include <QRegularExpression>
#include <cmath>
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

namespace tec_testing {

// A caption as the dump tells it, its box given back as the form gave it:
// the text's middle stands at top + 400 of an 800-high box.
struct Cap {
    // Pages count from 1 in the lookups' defaults; 0 stands for a caption that wasn't found.
    int page = 0;
    // In twips whatever the dump's resolution, because read_dump converts them. The top is worked
    // out from the middle of the text, so it holds for boxes 800 high.
    int left = 0, top = 0, width = 0;
    int band = 0;       // the text's height in device pixels (one line)
    double size = 0;    // points, from the band at the dump's resolution
    bool bold = false, italic = false;
    int flags = 0;
    std::uint32_t colour = 0;
    QString text;
    // The resolution the caption was dumped at. It's already applied to left, top, width and size,
    // but band is still in pixels of this resolution.
    int dpi = 1440;
};
// Serves for rectangles and lines alike, with coordinates just as the dump gives them and no
// conversion to twips. A dump line without a brush part leaves both brush fields 0.
struct Shape {
    int page = 0;
    double x1, y1, x2, y2;
    int penStyle = 0;
    double penWidth = 0;
    std::uint32_t penColour = 0;
    int brushStyle = 0;
    std::uint32_t brushColour = 0;
};
// Text drawn outside the captions. Its position is taken from the dump unconverted, and angle
// stays 0 when the dump names none.
struct ControlText {
    int page = 0;
    double x, y;
    QString text;
    std::uint32_t colour = 0;
    int angle = 0;
    QString font;
};
struct Picture {
    int page = 0;
    double x1, y1, x2, y2;
};

// The dump sorted by kind. Each list keeps the dump's order, so within a list a later entry was
// dumped later, but the order between, say, a rectangle and a caption is lost.
struct Drawn {
    // The number on the last page line read. While reading, it's also the page given to each item
    // found.
    int pages = 0;
    std::vector<Cap> caps;
    std::vector<Shape> rects, lines;
    std::vector<ControlText> texts;
    std::vector<Picture> pictures;

    // Compares the whole text, case included, and returns copies. Page 0 searches all pages.
    std::vector<Cap> captions(const QString& text, int page = 0) const
    {
        std::vector<Cap> out;
        for (const Cap& c : caps)
            if (c.text == text && (page == 0 || c.page == page))
                out.push_back(c);
        return out;
    }
    // The one caption of that text on the page; a failure when none or more.
    Cap caption(const QString& text, int page = 1) const
    {
        const auto found = captions(text, page);
        // The failure doesn't stop the test. With none found the caller gets an empty Cap on page
        // 0, and with several it gets the first in the dump's order.
        EXPECT_EQ(found.size(), 1u) << "caption \"" << text << "\" on page " << page;
        return found.empty() ? Cap{} : found.front();
    }
    // The caption whose box starts at (left, top) on the page, if any.
    const Cap* at(int page, int left, int top) const
    {
        // The top may be one twip off, since it's rounded from half the text's height; the left
        // must match exactly. The pointer leads into caps, so the Drawn must outlive it.
        for (const Cap& c : caps)
            if (c.page == page && c.left == left && std::abs(c.top - top) <= 1)
                return &c;
        return nullptr;
    }
    // An empty answer can mean no caption at that place or a caption without text; use at() to
    // tell them apart.
    QString text_at(int page, int left, int top) const
    {
        const Cap* c = at(page, left, top);
        return c ? c->text : QString();
    }
    bool has_rect(int page, double x1, double y1, double x2, double y2) const { return rect(page, x1, y1, x2, y2); }
    const Shape* rect(int page, double x1, double y1, double x2, double y2) const
    {
        // The numbers are compared exactly, without tolerance, and the corners must be given in
        // the order the form drew them.
        for (const Shape& r : rects)
            if (r.page == page && r.x1 == x1 && r.y1 == y1 && r.x2 == x2 && r.y2 == y2)
                return &r;
        return nullptr;
    }
    // Direction counts: a line dumped from left to right isn't found when its ends are given from
    // right to left.
    bool has_line(int page, double x1, double y1, double x2, double y2) const
    {
        for (const Shape& l : lines)
            if (l.page == page && l.x1 == x1 && l.y1 == y1 && l.x2 == x2 && l.y2 == y2)
                return true;
        return false;
    }
};

// Goes through the dump line by line. A page line sets the current page, and each item after it is
// filed under that page. The first pattern that fits a line wins, and a line that fits none is
// passed over, so a change in the dump's wording shows up as missing items, not as an error here.
inline Drawn read_dump(const QString& dump)
{
    Drawn d;
    static const QRegularExpression page(R"(^page (\d+) )");
    // The style and colour come together or not at all; without them the caption reads as colour
    // 0, neither bold nor italic. The text runs to the last quote on the line, so quotes inside it
    // don't cut it short.
    static const QRegularExpression cap(
        R"re(^caption box=(-?\d+),(-?\d+),(\d+),(\d+) dpi=(\d+) flags=(\d+)(?: (.*?) colour=(\d+))? "(.*)"$)re");
    static const QRegularExpression shape(
        R"(^(rect|line) ([-\d.]+),([-\d.]+) ([-\d.]+),([-\d.]+) pen=(\d+)/([\d.]+)/(\d+)(?: brush=(\d+)/(\d+))?$)");
    static const QRegularExpression text(
        R"re(^text ([-\d.]+),([-\d.]+) (.*?) colour=(\d+)(?: angle=(-?\d+))? "(.*)"$)re");
    static const QRegularExpression pic(R"(^picture ([-\d.]+),([-\d.]+) ([-\d.]+),([-\d.]+) )");
    // Turns the dump's two-character forms of carriage return and quote back into the characters
    // themselves, so tests can compare with the text as the form gave it.
    const auto unquote = [](QString s) {
        s.replace(QStringLiteral("\\r"), QStringLiteral("\r")).replace(QStringLiteral("\\\""), QStringLiteral("\""));
        return s;
    };
    for (const QString& l : dump.split('\n')) {
        if (auto m = page.match(l); m.hasMatch()) {
            d.pages = m.captured(1).toInt();
        } else if (auto m = cap.match(l); m.hasMatch()) {
            Cap c;
            c.page = d.pages;
            c.left = m.captured(1).toInt();
            // Kept apart from c.top because the box's top can't be worked out until the text's
            // height and the resolution are known.
            const int bandTop = m.captured(2).toInt();
            c.width = m.captured(3).toInt();
            c.band = m.captured(4).toInt();
            c.dpi = m.captured(5).toInt();
            c.flags = m.captured(6).toInt();
            // Twips per device pixel: 1 at 1440 dpi, 2 at 720.
            const double unit = 1440.0 / c.dpi;
            // Back to the form's box: twips at the dump's resolution.
            c.left = int(std::lround(c.left * unit));
            c.width = int(std::lround(c.width * unit));
            // For example, at 720 dpi a text starting at 300 and 100 high has its middle at 350
            // pixels, which is 700 twips, so the box's top is 300.
            c.top = int(std::lround((bandTop + c.band / 2.0) * unit - 400));
            // There are 72 points to the inch: a band of 100 pixels at 720 dpi, or of 200 at 1440,
            // is 10 points.
            c.size = c.band * 72.0 / c.dpi;
            c.bold = m.captured(7).contains(QStringLiteral(" bold"));
            c.italic = m.captured(7).contains(QStringLiteral(" italic"));
            c.colour = m.captured(8).toUInt();
            c.text = unquote(m.captured(9));
            d.caps.push_back(c);
        } else if (auto m = shape.match(l); m.hasMatch()) {
            // Filled by position, so the order must follow the fields of Shape. Groups that didn't
            // take part in the match are empty and convert to 0, which is how a line gets its
            // brush fields.
            Shape s{d.pages, m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4).toDouble(),
                    m.captured(5).toDouble(), m.captured(6).toInt(), m.captured(7).toDouble(),
                    m.captured(8).toUInt(), m.captured(9).toInt(), m.captured(10).toUInt()};
            (m.captured(1) == QLatin1String("rect") ? d.rects : d.lines).push_back(s);
        } else if (auto m = text.match(l); m.hasMatch()) {
            // The groups are out of step with the fields: the text is group 6, the colour 4, the
            // angle 5 and the font 3, which is whatever stood between the position and the colour.
            d.texts.push_back({d.pages, m.captured(1).toDouble(), m.captured(2).toDouble(), unquote(m.captured(6)),
                               m.captured(4).toUInt(), m.captured(5).toInt(), m.captured(3)});
        } else if (auto m = pic.match(l); m.hasMatch()) {
            d.pictures.push_back({d.pages, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                                  m.captured(4).toDouble()});
        }
    }
    return d;
}

constexpr std::uint32_t kBlue = print::RGB(0, 88, 165);
constexpr std::uint32_t kWhite = print::RGB(255, 255, 255);

// The year database of the tests, 2016, and what it holds.
class TecFormsTest : public testing_support::ProgramFolderTest {
protected:
    // The base class goes first and the seeding last, because the rows need the year's database.
    // The observer is set before the seeding, so an error reported while the rows go in lands in
    // reports_ as well.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        testing_support::keys_of_their_own(prepared_year(2016));
        basCV::sPrefyear = QStringLiteral("2016");
        basCV::sSchoolname = QStringLiteral("Tarnwick High School");
        // A fixed day keeps whatever asks basCV for today's date from changing with the day the
        // tests run.
        basCV::set_today(QDate(2016, 6, 20));
        // Each report becomes one "procedure: description" line, which a test can check for or
        // print in its failure message.
        errors::set_observer([this](const errors::Report& r) { reports_ << r.procedure + ": " + r.description; });
        basCV::save_global_detail(QStringLiteral("Programme Number"), QStringLiteral("PR1234"));
        basCV::save_global_detail(QStringLiteral("Schoolnumber"), QStringLiteral("412"));
        // The employer-address notice has been seen, unless a test says not.
        basCV::save_global_detail(QStringLiteral("Empadd"), QStringLiteral("1"));
        seed();
    }
    // These settings are globals that outlive the fixture, so without this the next test in the
    // same process would start with this one's year, school and date.
    void TearDown() override
    {
        basCV::sPrefyear.clear();
        basCV::sSchoolname.clear();
        basCV::set_today(QDate());
        ProgramFolderTest::TearDown();
    }

    // Adds one row and returns its key. Values are bound, so names such as O'Brien need no
    // escaping, while table and column names go into the statement as they stand, in brackets
    // because many contain spaces. Two columns, Year and NSN, give "Insert into [Students]
    // ([Year],[NSN]) values (?,?)".
    qint64 insert(const QString& table, std::initializer_list<std::pair<const char*, db::Value>> values)
    {
        basCV::DbJob job(QStringLiteral("test"));
        QStringList names, marks;
        std::vector<db::Value> params;
        // The three lists grow together, so the nth mark belongs to the nth column and takes the
        // nth value.
        for (const auto& [name, value] : values) {
            names << QLatin1Char('[') + QString::fromUtf8(name) + QLatin1Char(']');
            marks << QStringLiteral("?");
            params.push_back(value);
        }
        job->execute(QStringLiteral("Insert into [%1] (%2) values (%3)").arg(table, names.join(','), marks.join(',')),
                     params);
        // The key must be asked of the job that ran the insert, before that job goes out of scope.
        return job->lastInsertKey();
    }
    // For statements whose result isn't needed, such as updates; nothing is returned.
    void sql(const QString& statement, const std::vector<db::Value>& params = {})
    {
        basCV::DbJob job(QStringLiteral("test"));
        job->execute(statement, params);
    }

    // The students and the employer must come before the placements, which store their keys.
    void seed()
    {
        aroha_ = insert(QStringLiteral("Students"),
                        {{"Family name", "Ngāta"}, {"First names", "Aroha Mere"}, {"Year", "12"}, {"NSN", "1234567"},
                         {"Address1", "12 Kōwhai Street"}, {"Address2", "Flat 3"}, {"Address3", "Epsom"},
                         {"Address4", "Auckland"}, {"Address5", ""}, {"Home phone", "09 555 1234"},
                         {"Cell phone", "021 555 678"}, {"Gender", "Female"}, {"Ethnicity", "Cook Island Maori"},
                         {"DoB", "14/02/2000"}});
        // The odd cases in one row: an apostrophe in the family name, an accent and a double space
        // in the first names, a lower-case gender, a single address line and no phone numbers.
        sean_ = insert(QStringLiteral("Students"),
                       {{"Family name", "O'Brien"}, {"First names", "Seán  Patrick Michael"}, {"Year", "13"},
                        {"NSN", "123456789"}, {"Address1", "4 Rata Road"}, {"Gender", "male"},
                        {"Ethnicity", "NZ Maori"}, {"DoB", "01/09/1999"}});
        // Nearly everything is left out here, including year, address and date of birth, and the
        // NSN is letters, to give the forms a student with little to print.
        blank_ = insert(QStringLiteral("Students"),
                        {{"Family name", "Doe"}, {"First names", "Sam"}, {"NSN", "ABCDEFGHIJ"}, {"Gender", ""}});
        // The row holds two different addresses, a box number in Address1 to Address4 and a street
        // in Address21 to Address24, so a test can tell which one a form printed.
        builder_ = insert(QStringLiteral("Employers"),
                          {{"Employer", "Builders' Yard Ltd"}, {"Contact", "Hemi Parata"},
                           {"Address1", "PO Box 77"}, {"Address2", "Newmarket"}, {"Address3", "Auckland"},
                           {"Address4", ""}, {"Phone", "09 377 1000"}, {"Cell phone", "027 377 1000"},
                           {"Address21", "55 Great South Road"}, {"Address22", "Unit 2"}, {"Address23", "Penrose"},
                           {"Address24", "Auckland"}});
        // Both placements belong to the first student and the same employer; the other two
        // students start with none.
        yard_ = placement(aroha_, QStringLiteral("Builders' Yard"));
        other_ = placement(aroha_, QStringLiteral("Café"));
    }

    // The employer is the seeded one, so this can't be used before builder_ is set. Leaving out
    // withdrawn passes an empty date.
    qint64 placement(qint64 student, const QString& title, const QString& withdrawn = {})
    {
        return insert(QStringLiteral("Placements"),
                      {{"Student ID", db::Value(static_cast<long long>(student))},
                       {"Employer ID", db::Value(static_cast<long long>(builder_))},
                       {"Title", title}, {"Area of Study", "Construction"}, {"Start date", "01/03/2016"},
                       {"Duration", "12"}, {"Times note", "20"}, {"Date withdrawn", withdrawn}});
    }
    // Title, level and credits are taken as db::Value, so a test isn't limited to text for them.
    // The student is stored beside the placement, and nothing here checks that the two belong
    // together.
    qint64 placement_unit(qint64 student, qint64 placementId, const QString& unit, const db::Value& title,
                          const QString& result = {}, const db::Value& level = "2", const db::Value& credits = "4")
    {
        return insert(QStringLiteral("Placement units"),
                      {{"Student ID", db::Value(static_cast<long long>(student))},
                       {"Placement ID", db::Value(static_cast<long long>(placementId))},
                       {"Unit", unit}, {"Title", title}, {"Level", level}, {"Credits", credits},
                       {"Result", result}});
    }

    // The drawing of one form into a fresh document, as the students window
    // draws it: margins 400, empty header and footer, inside one database job.
    template <class F>
    Drawn draw(F&& form, print::Document* keep = nullptr, int dpi = 1440)
    {
        // Without keep the document is gone on return and the Drawn is all that's left of it. A
        // caller that wants to print it passes its own.
        print::Document local;
        print::Document& d = keep ? *keep : local;
        d.setMarginLeft(400);
        d.setMarginTop(400);
        d.setMarginRight(400);
        d.setMarginBottom(400);
        // Set before the document starts. At the default of 1440 a device pixel is one twip, so
        // read_dump's conversion changes nothing; another value tests the same form at another
        // resolution.
        d.setCanvasResolution(dpi);
        d.StartDoc();
        {
            // The inner block ends the job as soon as the form is drawn, before the document is
            // closed and dumped.
            basCV::DbJob job(QStringLiteral("TEC form"));
            form(d);
        }
        d.EndDoc();
        return read_dump(print::dump(d));
    }
    // The keys are handed on as temporaries, here and in the three methods below, so a form can't
    // change the caller's copies.
    Drawn enrolment(qint64 student, qint64 placementId, const QString& title, print::Document* keep = nullptr)
    {
        return draw([&](print::Document& d) {
            basPrints::print_Corvale_Enrolment(qint64(student), d, 0, qint64(placementId), basPrints::tec_logo(),
                                               basPrints::programme_logo(), title);
        }, keep);
    }
    // The one wrapper that passes a resolution on; the others draw at 1440.
    Drawn amend(qint64 student, qint64 placementId, print::Document* keep = nullptr, int dpi = 1440)
    {
        return draw([&](print::Document& d) {
            basPrints::print_Corvale_Amend(qint64(student), d, 0, qint64(placementId), basPrints::tec_logo(),
                                           basPrints::programme_logo());
        }, keep, dpi);
    }
    Drawn withdrawal(qint64 student, qint64 placementId, print::Document* keep = nullptr)
    {
        return draw([&](print::Document& d) {
            basPrints::print_Corvale_Withdrawal(qint64(student), d, 0, qint64(placementId), basPrints::tec_logo(),
                                                basPrints::programme_logo());
        }, keep);
    }
    Drawn unit_results(qint64 student, qint64 placementId, int x, const QString& title,
                       print::Document* keep = nullptr)
    {
        return draw([&](print::Document& d) {
            basPrints::print_Unit_Results(qint64(student), d, 0, qint64(placementId), basPrints::tec_logo(),
                                          basPrints::programme_logo(), x, title);
        }, keep);
    }

    // Keys of the seeded rows, 0 until seed() has run.
    qint64 aroha_ = 0, sean_ = 0, blank_ = 0, builder_ = 0, yard_ = 0, other_ = 0;
    // Collects the reports of one whole test, seeding included, and isn't emptied between
    // drawings.
    QStringList reports_;
};

}  // namespace tec_testing
