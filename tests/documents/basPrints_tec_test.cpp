// The TEC forms read back from their documents' dumps: each block at its
// form's positions, the values split and placed as the forms place them, the
// standards table's pages, the withdrawal date boxes, the unit results grid,
// the employer-address notice and bad input.
#include "shell/frmCVMain.h"
#include "tec_forms_fixture.h"

namespace {

using namespace tec_testing;

// One caption the form must show: its page, its exact UTF-8 text, the place of its box, its font
// size and its weight. Italics, colour, width and alignment flags are not part of it, so the tests
// check those separately.
struct Anchor {
    int page;
    const char* text;
    int left, top;
    double size;
    bool bold;
};

// Returns void because gtest's ASSERT macros need that. A text that is missing ends this helper
// only: the later anchors go unchecked, but the calling test carries on. The form argument merely
// labels the failure messages.
void expect_anchors(const Drawn& d, std::initializer_list<Anchor> anchors, const char* form)
{
    // The same text may stand in several places on a page, so an anchor passes when any one of its
    // captions is at the expected place. The left edge must match exactly and the top may differ
    // by 1. Size and weight are read from the first caption found, whichever one matched the
    // place.
    for (const Anchor& a : anchors) {
        const QString text = QString::fromUtf8(a.text);
        const auto found = d.captions(text, a.page);
        ASSERT_FALSE(found.empty()) << form << ": no \"" << text << "\" on page " << a.page;
        bool placed = false;
        for (const Cap& c : found)
            placed = placed || (c.left == a.left && std::abs(c.top - a.top) <= 1);
        EXPECT_TRUE(placed) << form << ": \"" << text << "\" at " << found.front().left << "," << found.front().top
                            << ", not " << a.left << "," << a.top;
        // The font size is a double, so it is compared with a small tolerance: 12.05 would pass
        // for 12, but 12.1 would not.
        EXPECT_NEAR(found.front().size, a.size, 0.06) << form << ": " << text;
        EXPECT_EQ(found.front().bold, a.bold) << form << ": " << text;
    }
}

// Passes its own Document as well as taking the Drawn, because the last two checks look at the pen
// and text colour the drawing leaves behind, which the document holds.
TEST_F(TecFormsTest, EnrolmentBlocksStandAtTheirPositions)
{
    print::Document doc;
    const Drawn d = enrolment(aroha_, yard_, QStringLiteral("Builders' Yard"), &doc);
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join('\n');
    ASSERT_EQ(d.pages, 2);
    // Texts are looked up character for character, including the trailing spaces of "Programme
    // name  " and the run of dots in "Entered on". A change of wording or spacing on the form must
    // be made here as well, or the caption counts as missing.
    expect_anchors(d, {
        {1, "Corvale Student Enrolment", 900, 880, 26, false},
        {1, "Student Details", 900, 3600, 18, false},
        {1, "Statistical Information", 900, 6900, 18, false},
        {1, "Placement Details", 900, 10600, 18, false},
        {1, "Duration of Placement with Employer", 900, 14200, 18, false},
        {1, "School name", 900, 2000, 12, false},
        {1, "Tarnwick High School", 2600, 2000, 16, true},
        {1, "Programme name  ", 900, 2400, 12, false},
        {1, "Corvale", 3000, 2400, 16, true},
        {1, "PR1234", 3000, 2800, 16, true},
        {1, "Edumis number", 5500, 2800, 12, false},
        {1, "412", 7200, 2800, 16, true},
        {1, "Entered on ........./........./.........", 8600, 2300, 10, false},
        {1, "Entered by .............................", 8600, 2700, 10, false},
        {1, "Student's name", 900, 4200, 12, false},
        {1, "First name", 3000, 4400, 6, false},
        {1, "Last name", 6500, 4400, 6, false},
        {1, "Date of Birth", 900, 4800, 12, false},
        {1, "Gender   Male        Female", 4500, 4800, 12, false},
        {1, "Street Address", 900, 5200, 12, false},
        {1, "Contact telephone", 900, 6000, 12, false},
        {1, "School Year", 900, 6400, 12, false},
        {1, "Ethnicity", 900, 7400, 12, false},
        {1, "(please tick at least one)", 1900, 7400, 12, false},
        {1, "Main tribal affiliation", 900, 9800, 12, false},
        {1, "Industry name (refer Corvale Handbook for codes)", 900, 11200, 12, false},
        {1, "Contact telephone number", 900, 13700, 12, false},
        {1, "(weeks)", 9900, 15100, 12, false},
        {1, "Printed using Tarnwick Software Ltd's Corvale software", 900, 15900, 8, false},
        {1, "Please turn over >", 10000, 15900, 8, false},
        {2, "Learning Plan Details if Known", 900, 700, 18, false},
        {2, "Unit Standards/Achievement Standards - Page 2", 900, 1200, 11, true},
        {2, "Student Declaration", 900, 6500, 18, false},
        {2, "School Declaration", 900, 13540, 18, false},
        {2, "I declare that all of the information on this form is true and correct.", 900, 7000, 11, true},
        {2, "2.  confirm crdits that I have or may achieve on the National Qualifications Framework, and/or", 1100,
         11000, 10, false},
        {2, "and obtaining my informed consent.", 900, 12080, 10, false},
        {2, "2.  I certify that, to the best of my knowledge and belief, the information relating to this leaner is "
            "true and correct.", 900, 14260, 10, false},
        {2, "work        school         shared", 8900, 2100, 8, false},
    }, "enrolment");
    EXPECT_TRUE(d.caption("(please tick at least one)").italic);
    EXPECT_EQ(d.caption("Tongan").flags, print::DT_RIGHT) << "the grid's captions stand against their right edge";
    // The box runs from 9260 for 1600, so the right-aligned text ends at 10860. That is 120 short
    // of the fifth column's tick squares, which start at 10980.
    EXPECT_EQ(d.caption("Tongan").left, 9260);
    EXPECT_EQ(d.caption("Tongan").width, 1600);
    EXPECT_EQ(d.caption("Student Details").colour, kWhite);
    EXPECT_EQ(d.caption("School name").colour, 0u);

    // Bars in the form blue; the first bars and those of page 2 outlined blue, 4, solid.
    for (auto [page, y1, y2] : {std::tuple{1, 3700, 4200}, {1, 14300, 14800}, {2, 6600, 7200}, {2, 13700, 14200}}) {
        // The lookup gives a null pointer when no rectangle has exactly these corners, so each
        // pointer is asserted before its brush and pen are read; otherwise a moved bar would crash
        // the test instead of failing it.
        const Shape* bar = d.rect(page, 800, y1, 11200, y2);
        ASSERT_TRUE(bar) << page << " " << y1;
        EXPECT_EQ(bar->brushColour, kBlue);
        EXPECT_EQ(bar->penColour, kBlue);
        EXPECT_EQ(bar->penWidth, 4);
        EXPECT_EQ(bar->penStyle, 0);
    }
    ASSERT_TRUE(d.rect(1, 800, 860, 7700, 1820));
    // The office-use box, its strip and the words reading upwards in white.
    ASSERT_TRUE(d.rect(1, 8000, 2300, 11200, 3400));
    EXPECT_EQ(d.rect(1, 8000, 2300, 11200, 3400)->brushColour, kWhite);
    EXPECT_EQ(d.rect(1, 8000, 2300, 8500, 3400)->brushColour, kBlue);
    // Texts drawn outside captions are kept in their own list in drawing order, so the indexes
    // below depend on the office-use words being drawn before the student number heading. The size
    // is asserted first because both entries are indexed.
    ASSERT_GE(d.texts.size(), 2u);
    EXPECT_EQ(d.texts[0].text, "Office Use");
    // Angles count tenths of a degree, so 900 is a quarter turn.
    EXPECT_EQ(d.texts[0].angle, 900);
    EXPECT_EQ(d.texts[0].colour, kWhite);
    EXPECT_TRUE(d.texts[0].font.startsWith("Arial 10")) << d.texts[0].font;
    EXPECT_EQ(d.texts[1].text, "National Student Number");
    EXPECT_EQ(d.texts[1].colour, kBlue);
    EXPECT_EQ(d.texts[1].x, 8900);
    // Logos in their rectangles.
    ASSERT_EQ(d.pictures.size(), 2u);
    // Page and corners are compared as one tuple, so a failure shows the whole placement of the
    // picture at once.
    EXPECT_EQ(std::tuple(d.pictures[0].page, d.pictures[0].x1, d.pictures[0].y1, d.pictures[0].x2, d.pictures[0].y2),
              std::tuple(1, 7700.0, 860.0, 11200.0, 1820.0));
    EXPECT_EQ(std::tuple(d.pictures[1].page, d.pictures[1].x1, d.pictures[1].y1, d.pictures[1].x2, d.pictures[1].y2),
              std::tuple(2, 9300.0, 14660.0, 11200.0, 16080.0));
    // 33 squares, none in row 7 of columns 4 and 5; the ten number boxes.
    int squares = 0;
    // The grid has 5 columns of 7 rows, 240 apart from 8000, so row 7 stands at 8000 + 6 * 240 =
    // 9440. Taking out the two places left empty in that row gives 35 - 2 = 33. The width of 200
    // and the range of tops keep other rectangles of page 1 out of the count.
    for (const Shape& r : d.rects)
        squares += r.page == 1 && r.x2 - r.x1 == 200 && r.y1 >= 8000 && r.y1 <= 9440;
    EXPECT_EQ(squares, 33);
    // 9140 is the left edge of column 4 and 9440 the top of row 7, one of the two places without a
    // square.
    EXPECT_FALSE(d.has_rect(1, 9140, 9440, 9340, 9640));
    // The boxes are 300 wide and stand in groups of three, three and four with a gap of 100
    // between groups: the first group ends at 8900 and the next starts at 9000. The last box ends
    // at 11200, the right edge of the form's bars.
    for (double left : {8000, 8300, 8600, 9000, 9300, 9600, 10000, 10300, 10600, 10900})
        EXPECT_TRUE(d.has_rect(1, left, 4960, left + 300, 5400)) << left;
    EXPECT_TRUE(d.has_line(1, 3100, 10280, 11200, 10280));
    // The table's head and rows, lavender, with white outlines 4 wide.
    const Shape* head = d.rect(2, 800, 1840, 2314, 2600);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->brushColour, print::RGB(204, 180, 255));
    EXPECT_EQ(head->penColour, kWhite);
    ASSERT_TRUE(d.rect(2, 8534, 5980, 11030, 6460)) << "row 8";
    EXPECT_EQ(d.rect(2, 8534, 5980, 11030, 6460)->brushColour, print::RGB(240, 210, 255));
    EXPECT_TRUE(d.has_rect(2, 10400, 6080, 10685, 6360)) << "row 8's third tick box";
    EXPECT_EQ(doc.PenWidth(), 4);
    EXPECT_EQ(doc.TextColor(), 0u) << "black after the table";
}

// Values share the top of the label on their line, so each is found by its own left edge. Reading
// at the exact place shows that a value was printed and also that it went into the right field.
TEST_F(TecFormsTest, EnrolmentStudentValues)
{
    const Drawn d = enrolment(aroha_, yard_, QStringLiteral("Builders' Yard"));
    EXPECT_EQ(d.text_at(1, 2500, 4200), "Aroha");
    EXPECT_EQ(d.text_at(1, 4200, 4200), "Mere");
    EXPECT_EQ(d.text_at(1, 6000, 4200), "Ngāta");
    EXPECT_EQ(d.text_at(1, 2600, 4800), "14/02/2000");
    EXPECT_EQ(d.text_at(1, 3400, 6000), "09 555 1234");
    EXPECT_EQ(d.text_at(1, 7800, 6000), "021 555 678");
    EXPECT_EQ(d.text_at(1, 2600, 6400), "12");
    // A seven-character number: boxes 1 to 3 empty.
    const int lefts[] = {8000, 8300, 8600, 9000, 9300, 9600, 10000, 10300, 10600, 10900};
    // One character for each box from the left, with a space for an empty box. The number is set
    // against the right end: index 3 holds "1" and is expected at 9000 + 100 in the fourth box.
    const QString digits = QStringLiteral("   1234567");
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(d.text_at(1, lefts[i] + 100, 4840), digits.at(i) == ' ' ? QString() : QString(digits.at(i))) << i;
    // Female crossed; "Cook Island Maori" ticks "Cook Islands Maori".
    EXPECT_TRUE(d.has_line(1, 7100, 5060, 7360, 5320));
    // Each gender box is 260 square, and a cross shows as a line along its diagonal. Male starts
    // at 5900 and Female at 7100, so the absence of a line here proves that only one of the two
    // was marked.
    EXPECT_FALSE(d.has_line(1, 5900, 5060, 6160, 5320));
    EXPECT_TRUE(d.has_line(1, 9140, 8000, 9340, 8200));
    // The placement: industry, employer, contact, dates.
    EXPECT_EQ(d.text_at(1, 6200, 11200), "Construction");
    EXPECT_EQ(d.text_at(1, 2000, 11700), "Builders' Yard Ltd");
    EXPECT_EQ(d.text_at(1, 8000, 11700), "Hemi Parata");
    // Two numbers are joined by " or ". The employer test below covers the cases where one or both
    // are missing.
    EXPECT_EQ(d.text_at(1, 4200, 13700), "09 377 1000 or 027 377 1000");
    EXPECT_EQ(d.text_at(1, 2200, 14700), "01/03/2016");
    EXPECT_EQ(d.text_at(1, 4800, 15100), "12");
    EXPECT_EQ(d.text_at(1, 4800, 15500), "20");
}

// Both forms print these fields at the same left edges, except the middle names, but at different
// heights. Running every student through both catches a change made to one form and forgotten in
// the other.
TEST_F(TecFormsTest, NamesGendersAndNumbers)
{
    // Sean: "male" crosses Male; a nine-character number from box 2; the
    // middle names after two spaces. The blank student: no cross at all.
    struct Case {
        qint64* student;
        const char* first;
        const char* middle;
        int cross;   // 0 none, 1 Male, 2 Female
        // The expected content of the ten boxes, padded with spaces on the left: nine characters
        // leave box 1 empty, and ten fill the row.
        const char* ten;
    };
    for (const Case& c : {Case{&sean_, "Seán", "Patrick Michael", 1, " 123456789"},
                          Case{&blank_, "Sam", "", 0, "ABCDEFGHIJ"}, Case{&aroha_, "Aroha", "Mere", 2, "   1234567"}}) {
        for (int form = 0; form < 2; ++form) {
            const Drawn d = form == 0 ? enrolment(*c.student, yard_, QString()) : amend(*c.student, yard_);
            // The tops differ by form: names at 4200 or 4080, gender boxes at 5060 or 5000, number
            // characters at 4840 or 4640.
            const int top = form == 0 ? 4200 : 4080, boxTop = form == 0 ? 5060 : 5000, charTop = form == 0 ? 4840 : 4640;
            const int middleLeft = form == 0 ? 4200 : 4160;
            SCOPED_TRACE(std::string(c.first) + (form == 0 ? " enrolment" : " amendment"));
            EXPECT_EQ(d.text_at(1, 2500, top), QString::fromUtf8(c.first));
            EXPECT_EQ(d.text_at(1, middleLeft, top), QString::fromUtf8(c.middle));
            // Comparing the presence of the line with the expected answer checks both directions,
            // so a missing cross fails and so does an extra one. With 0 expected, neither box may
            // have a line.
            EXPECT_EQ(d.has_line(1, 5900, boxTop, 6160, boxTop + 260), c.cross == 1);
            EXPECT_EQ(d.has_line(1, 7100, boxTop, 7360, boxTop + 260), c.cross == 2);
            const int lefts[] = {8000, 8300, 8600, 9000, 9300, 9600, 10000, 10300, 10600, 10900};
            for (int i = 0; i < 10; ++i) {
                const QChar ch = QLatin1Char(c.ten[i]);
                EXPECT_EQ(d.text_at(1, lefts[i] + 100, charTop), ch == ' ' ? QString() : QString(ch)) << i;
            }
        }
    }
}

// In these cases the last filled line after the first is the town, and the nearest filled line
// before it, other than the first, is the suburb. What comes before goes to the street, joined by
// ", ". With "1 A St", "Epsom", "", "Auckland" the empty third line is passed over, so Epsom is
// still the suburb.
TEST_F(TecFormsTest, StudentAddressSplits)
{
    struct Case {
        const char* lines[5];
        const char* street;
        const char* suburb;
        const char* town;
    };
    // The cases cover each count of filled lines and gaps in different places. A gap between two
    // street lines leaves ", , " behind, while a gap just before the suburb adds nothing to the
    // street.
    const Case cases[] = {
        {{"1 A St", "Epsom", "Auckland", "", ""}, "1 A St", "Epsom", "Auckland"},
        {{"1 A St", "Auckland", "", "", ""}, "1 A St", "", "Auckland"},
        {{"1 A St", "", "", "", ""}, "1 A St", "", ""},
        {{"1 A St", "Flat 2", "Rear", "Epsom", "Auckland"}, "1 A St, Flat 2, Rear", "Epsom", "Auckland"},
        {{"1 A St", "Epsom", "", "Auckland", ""}, "1 A St", "Epsom", "Auckland"},
        {{"1 A St", "", "", "Auckland", ""}, "1 A St", "", "Auckland"},
        // An empty line between street lines keeps its place.
        {{"1 A St", "", "Rear", "Epsom", "Auckland"}, "1 A St, , Rear", "Epsom", "Auckland"},
        {{"1 A St", "Flat 2", "", "Epsom", "Auckland"}, "1 A St, Flat 2", "Epsom", "Auckland"},
        // No leading separator when address 1 is empty.
        {{"", "Flat 2", "Epsom", "Auckland", ""}, "Flat 2", "Epsom", "Auckland"},
        {{"", "", "Rear", "Epsom", "Auckland"}, "Rear", "Epsom", "Auckland"},
    };
    for (const Case& c : cases) {
        // All five lines are written each time, empty ones included, so nothing of the case before
        // can remain and be printed.
        sql(QStringLiteral("Update [Students] set [Address1] = ?, [Address2] = ?, [Address3] = ?, [Address4] = ?, "
                           "[Address5] = ? where [ID] = ?"),
            {c.lines[0], c.lines[1], c.lines[2], c.lines[3], c.lines[4], db::Value(static_cast<long long>(aroha_))});
        const Drawn d = enrolment(aroha_, yard_, QString());
        SCOPED_TRACE(c.street);
        EXPECT_EQ(d.text_at(1, 2600, 5200), QString::fromUtf8(c.street));
        EXPECT_EQ(d.text_at(1, 2600, 5600), QString::fromUtf8(c.suburb));
        EXPECT_EQ(d.text_at(1, 7800, 5600), QString::fromUtf8(c.town));
    }
}

// Unlike the student's address, the employer's suburb comes from the third line alone when the
// fourth holds the town. "PO Box 77", "Newmarket", "", "Auckland" therefore prints "PO Box 77,
// Newmarket" as the street and no suburb, where the student's rule would make Newmarket the
// suburb. When the later lines are empty the town moves up: "5 B Rd", "Penrose", "Auckland" still
// gives all three fields.
TEST_F(TecFormsTest, EmployerAddressAndPhones)
{
    struct Case {
        // "1" chooses the postal address in Address1 to Address4. "0" and an empty setting both
        // choose the physical one in Address21 to Address24.
        const char* setting;
        const char* lines[4];   // of the address the setting chooses
        const char* phone;
        const char* cell;
        const char* street;
        const char* suburb;
        const char* town;
        const char* phones;
    };
    const Case cases[] = {
        {"0", {"55 Great South Road", "Unit 2", "Penrose", "Auckland"}, "1", "2", "55 Great South Road, Unit 2",
         "Penrose", "Auckland", "1 or 2"},
        {"", {"5 B Rd", "Penrose", "Auckland", ""}, "1", "", "5 B Rd", "Penrose", "Auckland", "1"},
        {"1", {"PO Box 77", "Auckland", "", ""}, "", "", "PO Box 77", "", "Auckland", ""},
        {"1", {"PO Box 77", "", "", ""}, "", "027", "PO Box 77", "", "", "027"},
        {"1", {"PO Box 77", "Newmarket", "", "Auckland"}, "1", "2", "PO Box 77, Newmarket", "", "Auckland", "1 or 2"},
        {"1", {"PO Box 77", "", "", "Auckland"}, "", "", "PO Box 77", "", "Auckland", ""},
        {"1", {"", "Newmarket", "", "Auckland"}, "", "", "Newmarket", "", "Auckland", ""},
    };
    for (const Case& c : cases) {
        // Saved before drawing, since the form looks the preference up while it is drawn. Each
        // case sets its own value, so the order of the cases does not matter.
        basCV::save_global_detail(QStringLiteral("Employer address"), QString::fromUtf8(c.setting));
        const bool postal = QByteArray(c.setting) == "1";
        // The other address holds something else, so that a wrong choice shows.
        sql(QStringLiteral("Update [Employers] set [Address1] = ?, [Address2] = ?, [Address3] = ?, [Address4] = ?, "
                           "[Address21] = ?, [Address22] = ?, [Address23] = ?, [Address24] = ?, [Phone] = ?, "
                           "[Cell phone] = ? where [ID] = ?"),
            {postal ? c.lines[0] : "x1", postal ? c.lines[1] : "x2", postal ? c.lines[2] : "x3",
             postal ? c.lines[3] : "x4", postal ? "y1" : c.lines[0], postal ? "y2" : c.lines[1],
             postal ? "y3" : c.lines[2], postal ? "y4" : c.lines[3], c.phone, c.cell,
             db::Value(static_cast<long long>(builder_))});
        const Drawn d = enrolment(aroha_, yard_, QString());
        SCOPED_TRACE(std::string(c.setting) + " " + c.street);
        EXPECT_EQ(d.text_at(1, 3000, 12200), QString::fromUtf8(c.street));
        EXPECT_EQ(d.text_at(1, 2000, 13200), QString::fromUtf8(c.suburb));
        EXPECT_EQ(d.text_at(1, 6800, 13200), QString::fromUtf8(c.town));
        // The joining " or " may appear only when both numbers are there: "" and "027" must give
        // "027" with nothing before it.
        EXPECT_EQ(d.text_at(1, 4200, 13700), QString::fromUtf8(c.phones));
    }
}

// The stored ethnicity has to match a known spelling in full. Spaces around it are ignored, as "
// Samoan " shows, but case counts, so "maori" ticks nothing. A list such as "Samoan, Maori" is not
// taken apart, although "Khmer,Kamp/Cam" matches as one name in spite of its comma.
TEST_F(TecFormsTest, EthnicityTicks)
{
    struct Case {
        const char* ethnicity;
        int column, row;   // 0: no tick
    };
    // Left edges of the tick squares, indexed by column less one. Columns and rows in the cases
    // count from 1, so that 0 can stand for no tick.
    const double squareLeft[] = {2840, 4780, 6660, 9140, 10980};
    // Several spellings lead to one square: with and without macrons, "Cook Island", "Cook Isl"
    // and "Cook Islands", "NZ" and "New Zealand". New spellings accepted by the form belong in
    // this list, along with near misses that must stay blank.
    for (const Case& c : {Case{"NZ European", 1, 1}, Case{"European", 1, 1}, Case{"NZ European/Pakeha", 1, 1},
                          Case{"NZ Maori", 2, 1}, Case{"Maori", 2, 1}, Case{"maori", 0, 0},
                          Case{"Samoan, Maori", 0, 0}, Case{"Other", 2, 7}, Case{" Samoan ", 3, 1},
                          Case{"", 0, 0}, Case{"Cook Island Maori", 4, 1}, Case{"Cook Isl Maori", 4, 1},
                          Case{"Cook Islands Maori", 4, 1}, Case{"cook island maori", 0, 0},
                          Case{"Latin American", 5, 6}, Case{"Not Stated", 3, 7}, Case{"Māori", 2, 1},
                          Case{"NZ Māori", 2, 1}, Case{"New Zealand Maori", 2, 1},
                          Case{"Cook Islands Māori", 4, 1}, Case{"Other Pasifika", 4, 2},
                          Case{"Khmer,Kamp/Cam", 2, 4}, Case{"NZ European/Pākehā", 1, 1}}) {
        sql(QStringLiteral("Update [Students] set [Ethnicity] = ? where [ID] = ?"),
            {c.ethnicity, db::Value(static_cast<long long>(aroha_))});
        const Drawn d = enrolment(aroha_, yard_, QString());
        int ticks = 0;
        // A tick is drawn with a pen 30 wide and spans a 200 square, which sets its strokes apart
        // from the form's other lines. Counting them over the whole page shows that no second
        // square was ticked.
        for (const Shape& l : d.lines)
            ticks += l.page == 1 && l.penWidth == 30 && l.x2 - l.x1 == 200;
        SCOPED_TRACE(c.ethnicity);
        // Leaves before the position is worked out, because column 0 would index the array at -1.
        if (c.column == 0) {
            EXPECT_EQ(ticks, 0);
            continue;
        }
        // An X is two strokes, one for each diagonal, and both are checked below. For "Other",
        // column 2 and row 7, the square is at 4780 and 8000 + 240 * 6 = 9440.
        EXPECT_EQ(ticks, 2) << "one X";
        const double x = squareLeft[c.column - 1], y = 8000 + 240.0 * (c.row - 1);
        EXPECT_TRUE(d.has_line(1, x, y, x + 200, y + 200));
        EXPECT_TRUE(d.has_line(1, x, y + 200, x + 200, y));
    }
}

// The student, placement and title stay the same throughout while the rows behind them change:
// first the course rows alone, then placement standards in growing numbers, then both together.
// The order of these steps matters, because each one builds on the rows the step before left.
TEST_F(TecFormsTest, StandardsTablePages)
{
    // Placement standards sorted by number, then the standards of the courses
    // tied to the placement by its title.
    const qint64 course = insert(QStringLiteral("Courses"), {{"Course", "Carpentry"}});
    const qint64 otherCourse = insert(QStringLiteral("Courses"), {{"Course", "Cooking"}});
    // The column named Placement ID holds the placement's title here, not its number. The second
    // course is tied to another title, so its standard 900 must stay off the form although the
    // same student takes it.
    insert(QStringLiteral("Student courses"), {{"Student ID", db::Value(static_cast<long long>(aroha_))},
                                               {"Course ID", db::Value(static_cast<long long>(course))},
                                               {"Placement ID", "Builders' Yard"}});
    insert(QStringLiteral("Student courses"), {{"Student ID", db::Value(static_cast<long long>(aroha_))},
                                               {"Course ID", db::Value(static_cast<long long>(otherCourse))},
                                               {"Placement ID", "Café"}});
    for (const char* unit : {"100", "200", "300", "400"})
        insert(QStringLiteral("Course units"), {{"Course ID", db::Value(static_cast<long long>(course))}, {"Unit", unit}});
    insert(QStringLiteral("Course units"), {{"Course ID", db::Value(static_cast<long long>(otherCourse))}, {"Unit", "900"}});
    // The student's rows: 100 (also a placement standard), 200 with a Null
    // title, 300 lacking, 400; and 900 of the other title's course.
    for (auto [unit, title] : {std::pair{"100", db::Value("Course hundred")}, {"200", db::Value()},
                               {"400", db::Value("Course four hundred")}, {"900", db::Value("Cooking nine")}})
        insert(QStringLiteral("Student course units"),
               {{"Student ID", db::Value(static_cast<long long>(aroha_))},
                {"Course ID", db::Value(static_cast<long long>(QByteArray(unit) == "900" ? otherCourse : course))},
                {"Unit", unit}, {"Title", title}, {"Level", db::Value()}, {"Credits", "3"}});

    // Reads the table back as "page.row unit title", eight rows a page from page 2. Row r's text
    // is looked up at 2460 + 480 * (r - 1), 160 above the row's own top, because a caption's text
    // is centred in a box 800 high. Rows without a unit are skipped, and an empty title leaves a
    // space at the end, as in "2.2 200 ".
    const auto rows_of = [](const Drawn& d) {
        QStringList out;
        for (int page = 2; page <= d.pages; ++page)
            for (int r = 1; r <= 8; ++r) {
                const QString unit = d.text_at(page, 920, 2460 + 480 * (r - 1));
                if (!unit.isEmpty())
                    out << QStringLiteral("%1.%2 %3 %4").arg(page).arg(r).arg(unit, d.text_at(page, 2480, 2460 + 480 * (r - 1)));
            }
        return out;
    };

    // No placement standards: the tied course alone (100, 200 with an empty
    // title, 400); the other title's course and the lacking 300 add nothing.
    Drawn d = enrolment(aroha_, yard_, QStringLiteral("Builders' Yard"));
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join('\n');
    EXPECT_EQ(d.pages, 2);
    EXPECT_EQ(rows_of(d), QStringList({"2.1 100 Course hundred", "2.2 200 ", "2.3 400 Course four hundred"}));
    // Null level prints nothing; credits print.
    EXPECT_EQ(d.text_at(2, 7200, 2460 + 480), QString());
    EXPECT_EQ(d.text_at(2, 7940, 2460 + 480), "3");

    // Without the course tie: 0, 8, 9 and 17 placement standards give 2, 2, 3, 4 pages.
    sql(QStringLiteral("Delete from [Student courses]"));
    struct Case { int standards; int pages; };
    // Counts over the whole loop, so the cases add to the standards already there and have to
    // stand in ascending order. Units start at U10 to keep every number at two digits, which gives
    // the same order whether they sort as text or as numbers.
    int made = 0;
    // Each page takes eight rows and page 2 is there even with none: 8 still fit on it, 9 need a
    // third page, and 17 make 8 + 8 + 1, which ends on page 4.
    for (const Case& c : {Case{0, 2}, Case{8, 2}, Case{9, 3}, Case{17, 4}}) {
        for (; made < c.standards; ++made)
            placement_unit(aroha_, yard_, QStringLiteral("U%1").arg(made + 10), QStringLiteral("Title %1").arg(made + 10));
        d = enrolment(aroha_, yard_, QStringLiteral("Builders' Yard"));
        SCOPED_TRACE(c.standards);
        ASSERT_EQ(d.pages, c.pages);
        EXPECT_EQ(rows_of(d).size(), qsizetype(c.standards));
        // The table's title carries the number of the page it stands on, so each continuation page
        // has to draw the title again with its own number.
        for (int page = 2; page <= d.pages; ++page)
            EXPECT_EQ(d.caption(QStringLiteral("Unit Standards/Achievement Standards - Page %1").arg(page), page).left, 900);
        if (c.standards == 9) {
            EXPECT_EQ(d.text_at(3, 920, 2460), "U18") << "the ninth in row 1 of page 3";
            EXPECT_EQ(d.captions("Student Declaration", 3).size(), 0u) << "continuation pages carry the table alone";
            const Shape* bar = d.rect(3, 800, 800, 11200, 1400);
            ASSERT_TRUE(bar);
            EXPECT_EQ(bar->penColour, kWhite) << "outlined by the pen the head before left";
        }
    }
    // Placement rows first, then the tied course's rows, one count across both.
    sql(QStringLiteral("Insert into [Student courses] ([Student ID], [Course ID], [Placement ID]) values (?, ?, ?)"),
        {db::Value(static_cast<long long>(aroha_)), db::Value(static_cast<long long>(course)), "Builders' Yard"});
    d = enrolment(aroha_, yard_, QStringLiteral("Builders' Yard"));
    const QStringList rows = rows_of(d);
    // 17 placement standards and 3 from the course. Index 16 is the first row of the third table
    // page, hence 4.1, and the course rows go on from 4.2 without starting a new page. The size is
    // asserted because the lines below index the list.
    ASSERT_EQ(rows.size(), 20);
    EXPECT_EQ(rows[16], "4.1 U26 Title 26");
    EXPECT_EQ(rows[17], "4.2 100 Course hundred");
    EXPECT_EQ(rows[19], "4.4 400 Course four hundred");
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join('\n');
}

// Title, level and credits are Null in the first row and the second row is ordinary. A Null must
// print as empty without an error report, and it must not stop the rows after it.
TEST_F(TecFormsTest, NullStandardColumnsPrintEmpty)
{
    placement_unit(aroha_, yard_, QStringLiteral("111"), db::Value(), {}, db::Value(), db::Value());
    placement_unit(aroha_, yard_, QStringLiteral("222"), QStringLiteral("Second"));
    const Drawn d = enrolment(aroha_, yard_, QString());
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join('\n');
    EXPECT_EQ(d.text_at(2, 920, 2460), "111");
    EXPECT_EQ(d.text_at(2, 2480, 2460), QString());
    EXPECT_EQ(d.text_at(2, 920, 2940), "222") << "the form goes on";
    EXPECT_EQ(d.text_at(2, 2480, 2940), "Second");
}

// A stored flag, Empadd, marks the notice as shown. It lives in the database, not in the form, so
// a second enrolment for another student stays silent too.
TEST_F(TecFormsTest, EmployerAddressNoticeOncePerDatabase)
{
    for (const char* setting : {"0", "1"}) {
        // Clearing the flag makes the notice due again, so that it can be seen once with each
        // wording.
        basCV::save_global_detail(QStringLiteral("Empadd"), QString());
        basCV::save_global_detail(QStringLiteral("Employer address"), QString::fromLatin1(setting));
        ui::script::clear_shown();
        // One answer is queued for the one message box expected. Two forms are then drawn, and the
        // count of messages shows that only one of them asked.
        ui::script::answer(ui::vbOK);
        enrolment(aroha_, yard_, QString());
        enrolment(sean_, yard_, QString());
        ASSERT_EQ(ui::script::messages().size(), 1) << "once";
        // The lines of the message are separated by a carriage return alone, so the comparison
        // would fail with line feeds. The last word depends on the setting: "1" names the postal
        // address, "0" the physical one.
        EXPECT_EQ(ui::script::messages().front(),
                  QStringLiteral("You can determine which of the employer's two addresses\r"
                                 "are printed by setting your preference under 'Configuration'\r"
                                 "The choice is currently set to '%1'")
                      .arg(QByteArray(setting) == "1" ? "Postal address" : "Physical address"));
        EXPECT_EQ(basCV::get_global_default(QStringLiteral("Empadd")), "1");
    }
    // The other forms never show it.
    basCV::save_global_detail(QStringLiteral("Empadd"), QString());
    // The flag has just been emptied, so a notice shown by any of the three forms below would turn
    // up in the list of messages.
    ui::script::clear_shown();
    amend(aroha_, yard_);
    withdrawal(aroha_, yard_);
    unit_results(aroha_, yard_, 0, QString());
    EXPECT_TRUE(ui::script::messages().isEmpty());
}

// Compares a student without details and with placement 0 against a full record. Only the rows
// above the change request block may differ, since the rest of the form is filled in by hand.
TEST_F(TecFormsTest, AmendmentIsTheSameWhateverTheData)
{
    print::Document doc;
    const Drawn d = amend(blank_, 0, &doc);
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join('\n');
    ASSERT_EQ(d.pages, 2);
    expect_anchors(d, {
        {1, "Corvale Amend Student Details", 900, 740, 24, false},
        {1, "School Details", 900, 1660, 18, false},
        {1, "Student Details", 900, 3360, 18, false},
        {1, "Change Request Details", 900, 5260, 18, false},
        {1, "Contact Details", 900, 6260, 18, false},
        {1, "Corvale Placement Details", 900, 8160, 18, false},
        {1, "Add/Amend Standards", 900, 12040, 18, false},
        {1, "School name", 900, 2180, 12, false},
        {1, "Programme number", 900, 2840, 12, false},
        {1, "Student's name", 900, 4080, 12, false},
        {1, "Middle name", 4700, 4300, 6, false},
        {1, "Date of Birth", 900, 4740, 12, false},
        {1, "Which student details need to be amended? (tick)   Contact Details     Employer Details     Standard "
            "Details", 860, 5760, 12, false},
        {1, "Contact telephone (0   ) ", 900, 7600, 12, false},
        {1, "Other contact number (0   )", 5500, 11580, 12, false},
        {1, "List changed/new Unit Standards/Achievement Standards or attach a copy", 900, 12500, 12, true},
        {1, "Printed using Tarnwick Software Ltd's Corvale software", 900, 16000, 8, false},
        {1, "Standard", 900, 12800, 11, false},
        {2, "Student Declaration", 900, 700, 18, false},
        {2, "School Declaration", 900, 8000, 18, false},
        {2, "2.  confirm credits that I have or may achieve on the National Qualifications Framework, and/or", 1100,
         5200, 10, false},
        {2, "3.  Under the Privacy Act 1993 I have a right to access and to request correction of any of my personal "
            "information provided", 1100, 3560, 10, false},
        {2, "and obtaining my personal consent.", 900, 6280, 10, false},
    }, "amendment");
    EXPECT_EQ(d.captions("Unit Standards/Achievement Standards").size(), 0u) << "the foot table has no title";
    EXPECT_EQ(d.captions("Learning Plan Details if Known").size(), 0u);
    // The table is the one from the enrolment form moved down: its head at 1840 + 11200 = 13040.
    // The first row is at 2620 + 11200 = 13820, and five rows of 480 end at 16220, where a sixth
    // would start.
    EXPECT_TRUE(d.has_rect(1, 800, 13040, 2314, 13800)) << "the head 11200 lower";
    EXPECT_TRUE(d.has_rect(1, 800, 15740, 2314, 16220)) << "five rows down to 16220";
    EXPECT_FALSE(d.has_rect(1, 800, 16220, 2314, 16700));
    // Fourteen dotted hand-entry lines; the tick squares empty and solid.
    int dotted = 0;
    for (const Shape& l : d.lines)
        dotted += l.page == 1 && l.penStyle == print::psDot;
    EXPECT_EQ(dotted, 14);
    // The tick squares need a solid outline although the hand-entry lines are dotted, so the pen
    // style has to be changed back for them. The dotted style is then in force again for the table
    // and for page 2, as the next checks show.
    EXPECT_EQ(d.rect(1, 7210, 6060, 7410, 6260)->penStyle, 0);
    EXPECT_EQ(d.rect(1, 800, 13040, 2314, 13800)->penStyle, print::psDot) << "the table keeps the dotted pen";
    EXPECT_EQ(d.rect(2, 800, 800, 11200, 1400)->penStyle, print::psDot);
    EXPECT_EQ(doc.PenStyle(), print::psDot);
    // Nothing of the records besides the identity rows: the same drawing for anyone.
    QStringList blankTexts, arohaTexts;
    for (const Cap& c : d.caps)
        blankTexts << c.text;
    const Drawn full = amend(aroha_, yard_);
    // Rectangles can be compared by number, but lines cannot, because the cross for a known gender
    // adds lines for one student and not for the other.
    EXPECT_EQ(full.rects.size(), d.rects.size());
    EXPECT_EQ(full.pages, 2);
    // 5260 is the top of the "Change Request Details" heading, so this keeps the captions from
    // that heading downwards and the whole of page 2. The blank student's captions pass through
    // the same filter below, and the lists are compared in drawing order.
    for (const Cap& c : full.caps)
        if (c.page == 2 || c.top >= 5260)
            arohaTexts << c.text;
    QStringList blankLower;
    for (const Cap& c : d.caps)
        if (c.page == 2 || c.top >= 5260)
            blankLower << c.text;
    EXPECT_EQ(arohaTexts, blankLower);

    // At 600 dots per inch the last heading's box starts on device row 5017.
    print::Document hi;
    amend(aroha_, yard_, &hi, 600);
    bool found = false;
    // Goes to the recorded drawing operations themselves, because the check concerns device units
    // and not form positions. A page mixes kinds of operation, so get_if picks out the captions.
    for (const print::Op& op : hi.pages()[0].ops)
        if (auto* c = std::get_if<print::CaptionOp>(&op); c && c->text == "Add/Amend Standards") {
            found = true;
            // 800 twips at 600 dots per inch are 800 * 600 / 1440 = 333.3, rounded to 333. The
            // text is centred in a box of that height, so its middle less half of 333 gives the
            // box's top. The heading stands at 12040 twips, or 5016.7 dots, hence 5017.
            const double boxHeight = basCV::twips_to_device(800, 600);
            EXPECT_EQ(boxHeight, 333);
            EXPECT_NEAR(c->box.top() + c->box.height() / 2.0 - boxHeight / 2, 5017, 1.0);
        }
    EXPECT_TRUE(found);
}

// Checks the fixed parts of the form once, then draws it again for each stored date. Dates are
// kept as text, so values that are no date at all can reach the form.
TEST_F(TecFormsTest, WithdrawalDateBoxes)
{
    const Drawn form = withdrawal(aroha_, yard_);
    expect_anchors(form, {
        {1, "Corvale Student Withdrawal", 900, 740, 26, false},
        {1, "Withdrawal Details", 900, 5180, 18, false},
        {1, "School Declaration", 900, 12860, 18, false},
        {1, "Withdrawal date", 900, 5800, 10, false},
        {1, " (day)    (month)       (year)", 2600, 6100, 10, false},
        {1, "Workplace learning placement proceeded as anticipated?     Yes            No", 900, 6700, 10, false},
        {1, "Signed .................................................................................................... "
            "Date ....../....../.........", 900, 14000, 12, true},
        {1, "Printed using Tarnwick Software Ltd's Corvale software", 900, 16000, 8, false},
    }, "withdrawal");
    EXPECT_TRUE(form.has_rect(1, 800, 5360, 11200, 5800));
    EXPECT_TRUE(form.has_line(1, 2500, 4620, 7500, 4620));
    // Nine ruled lines, 540 apart, from 8200 down to 8200 + 540 * 8 = 12520.
    for (int k = 0; k <= 8; ++k)
        EXPECT_TRUE(form.has_line(1, 800, 8200 + 540 * k, 11200, 8200 + 540 * k));
    // Two boxes for the day, two for the month and four for the year. Within a group they are 300
    // apart and between groups 360, for example from 2980 to 3340.
    const int lefts[] = {2680, 2980, 3340, 3640, 4000, 4300, 4600, 4900};
    // Digits are what the eight boxes read together, empty when they must stay blank. A negative
    // shift draws the form with placement 0 while the stored date is valid, so blank boxes there
    // show that the date comes from the chosen placement.
    struct Case { const char* stored; const char* digits; qint64 placementShift; };
    // Dates are read day first and padded: "5/6/2016" fills the boxes with 05, 06 and 2016.
    // "31/02/2016" looks like a date but names no real day, so it is treated like "soon" and
    // leaves the boxes blank without a report.
    for (const Case& c : {Case{"05/06/2016", "05062016", 0}, Case{"5/6/2016", "05062016", 0},
                          Case{"31/02/2016", "", 0}, Case{"soon", "", 0}, Case{"", "", 0},
                          Case{"05/06/2016", "", -1}}) {
        sql(QStringLiteral("Update [Placements] set [Date withdrawn] = ? where [ID] = ?"),
            {c.stored, db::Value(static_cast<long long>(yard_))});
        const Drawn d = withdrawal(aroha_, c.placementShift < 0 ? 0 : yard_);
        SCOPED_TRACE(std::string(c.stored) + (c.placementShift < 0 ? " placement 0" : ""));
        QString got;
        // An empty box adds nothing to the string, so a date printed in part gives a shorter
        // string and fails. The order of the digits is checked, but not which box stayed empty.
        for (int left : lefts)
            got += d.text_at(1, left, 5800);
        EXPECT_EQ(got, QString::fromLatin1(c.digits));
        EXPECT_EQ(d.caption("Withdrawal date").left, 900) << "the rest drawn all the same";
        EXPECT_TRUE(reports_.isEmpty()) << reports_.join('\n');
    }
}

// Starts with a student who has no standards, to see the bare sheet, then adds results one group
// at a time. Achieved standards fill a grid of 4 columns and 15 rows, left to right and then down.
TEST_F(TecFormsTest, UnitResultsGrid)
{
    const Drawn empty = unit_results(aroha_, 0, 0, QString());
    expect_anchors(empty, {
        {1, "Corvale Unit Results", 900, 740, 26, false},
        {1, "Programme Details", 900, 1660, 18, false},
        {1, "School Declaration", 900, 13860, 18, false},
        {1, "Entered on ........./........./.........", 8250, 1720, 11, false},
        {1, "Edumis number", 5200, 3040, 12, false},
        {1, "EDUCATION RESULTS:", 1000, 4300, 13, true},
        {1, "Please Note:", 1000, 5000, 12, true},
        {1, "Printed using Tarnwick Software Ltd's Corvale software", 900, 16000, 8, false},
    }, "unit results");
    EXPECT_EQ(empty.caption("EDUCATION RESULTS:").flags, print::DT_CENTER);
    EXPECT_EQ(empty.caption("EDUCATION RESULTS:").width, 10000);
    // Columns are 2600 wide from 800, so the fourth line is at 800 + 10400 = 11200 and closes the
    // grid on the right.
    EXPECT_TRUE(empty.has_line(1, 800 + 2600 * 4, 6200, 800 + 2600 * 4, 13800));
    EXPECT_TRUE(empty.has_line(1, 800, 13790, 11200, 13790));
    ASSERT_GE(empty.texts.size(), 2u);
    EXPECT_EQ(empty.texts[1].text, "National Student Index Number");
    EXPECT_EQ(empty.texts[1].colour, 0u);
    EXPECT_TRUE(empty.has_rect(1, 10700, 3460, 11000, 3900)) << "boxes side by side";

    // The results of every kind, on the placement and unattached; achieved
    // are "A", "M" and "E" alone.
    const char* results[] = {"A", "M", "E", "N", "X", "Y", "", "a"};
    // Units 20 to 27 take one result each in the order of the array, so 20, 21 and 22 are
    // achieved. The lower-case "a" of unit 27 checks that the comparison respects case.
    for (int i = 0; i < 8; ++i)
        placement_unit(aroha_, yard_, QStringLiteral("2%1").arg(i), QStringLiteral("T"), QString::fromLatin1(results[i]),
                       "3", "5");
    // Placement -999 marks a standard not attached to any placement. It must be absent when one
    // placement is chosen and present when the form covers all of them.
    placement_unit(aroha_, -999, QStringLiteral("999"), QStringLiteral("Loose"), QStringLiteral("A"));
    const qint64 course = insert(QStringLiteral("Courses"), {{"Course", "Carpentry"}});
    insert(QStringLiteral("Student courses"), {{"Student ID", db::Value(static_cast<long long>(aroha_))},
                                               {"Course ID", db::Value(static_cast<long long>(course))},
                                               {"Placement ID", "Builders' Yard"}});
    // The empty level shows how the long form of an entry copes with a missing value: it prints
    // "Lv:" with nothing after it and keeps the other parts.
    insert(QStringLiteral("Student course units"), {{"Student ID", db::Value(static_cast<long long>(aroha_))},
                                                    {"Course ID", db::Value(static_cast<long long>(course))},
                                                    {"Unit", "555"}, {"Level", ""}, {"Credits", "2"},
                                                    {"Result", "E"}});
    // Grid entries are recognised by place: lefts of 880, 3480, 6080 or 8680, and tops from 6100
    // to below 14000. Headings at 900 fall outside because 20 is not a multiple of 2600. Page and
    // size are part of the string, since the size changes with the kind of entry.
    const auto entries = [](const Drawn& d) {
        QStringList out;
        for (const Cap& c : d.caps)
            if (c.top >= 6100 && c.top < 14000 && (c.left - 880) % 2600 == 0)
                out << QStringLiteral("%1:%2,%3 %4 %5").arg(c.page).arg(c.left).arg(c.top).arg(c.text).arg(c.size);
        return out;
    };
    // With x at 6 an entry also carries level, result and credits and drops to size 10 to fit;
    // with 0 or 7 it is the number alone at size 14. Placement 0 means no restriction to one
    // placement.
    struct Case { qint64 placement; int x; QStringList expected; };
    const Case cases[] = {
        {yard_, 0, {"1:880,6120 20 14", "1:3480,6120 21 14", "1:6080,6120 22 14", "1:8680,6120 555 14"}},
        {yard_, 7, {"1:880,6120 20 14", "1:3480,6120 21 14", "1:6080,6120 22 14", "1:8680,6120 555 14"}},
        {yard_, 6, {"1:880,6120 20 Lv:3  Res:A Crds:5 10", "1:3480,6120 21 Lv:3  Res:M Crds:5 10",
                    "1:6080,6120 22 Lv:3  Res:E Crds:5 10", "1:8680,6120 555 Lv:  Res:E Crds:2 10"}},
        // All standards: the unattached 999 in its turn; the fifth entry in row 2, column 1.
        {0, 0, {"1:880,6120 20 14", "1:3480,6120 21 14", "1:6080,6120 22 14", "1:8680,6120 999 14",
                "1:880,6626 555 14"}},
    };
    for (const Case& c : cases) {
        // The title is passed with spaces around it and must still find the course tied to it,
        // which puts 555 in the list for the chosen placement.
        const Drawn d = unit_results(aroha_, c.placement, c.x, QStringLiteral(" Builders' Yard "));
        SCOPED_TRACE(c.x);
        EXPECT_EQ(entries(d), c.expected);
        EXPECT_EQ(d.pages, 1);
    }
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join('\n');

    // 61 achieved: sixty fill the grid, the 61st begins a page repeating the sheet.
    sql(QStringLiteral("Delete from [Placement units]"));
    sql(QStringLiteral("Delete from [Student courses]"));
    // Five-digit numbers from 10000 keep the order plain, so the entry at index i is 10000 + i.
    for (int i = 0; i < 61; ++i)
        placement_unit(aroha_, yard_, QStringLiteral("%1").arg(10000 + i), QStringLiteral("T"), QStringLiteral("A"));
    const Drawn d = unit_results(aroha_, 0, 0, QString());
    ASSERT_EQ(d.pages, 2);
    const QStringList all = entries(d);
    ASSERT_EQ(all.size(), 61);
    // Rows are 506 apart, so row 15 is at 6120 + 14 * 506 = 13204. Index 59 is the last place of
    // the grid and index 60 must start again at the top left of page 2.
    EXPECT_EQ(all[59], "1:8680,13204 10059 14") << "row 15, column 4";
    EXPECT_EQ(all[60], "2:880,6120 10060 14");
    EXPECT_EQ(d.caption("Corvale Unit Results", 2).left, 900);
    EXPECT_EQ(d.caption("Signed ................................................................................................. "
                        "Date ....../....../.........", 2).top, 15000);
    // Two pictures on each of the two pages, so the logos are repeated with the rest of the sheet.
    EXPECT_EQ(d.pictures.size(), 4u);
}

// A standard achieved in a placement and again in a course, or in a course
// the student took twice, is one entry on the form: the first one met.
TEST_F(TecFormsTest, UnitResultsListEachStandardOnce)
{
    placement_unit(aroha_, yard_, QStringLiteral("6401"), QStringLiteral("T"), QStringLiteral("A"), "2", "4");
    placement_unit(aroha_, yard_, QStringLiteral("6402"), QStringLiteral("T"), QStringLiteral("M"), "2", "4");
    const qint64 course = insert(QStringLiteral("Courses"), {{"Course", "Carpentry"}});
    // The same course is entered twice for the student. Matching courses to results therefore
    // meets each course result twice, and the form has to drop the repeats.
    for (int taken = 0; taken < 2; ++taken)
        insert(QStringLiteral("Student courses"), {{"Student ID", db::Value(static_cast<long long>(aroha_))},
                                                   {"Course ID", db::Value(static_cast<long long>(course))},
                                                   {"Placement ID", "Builders' Yard"}});
    // 6401 is also achieved in the placement, but with another level, result and credits. The
    // values printed for it thus show which of the two records was kept: "Lv:2  Res:A Crds:4" is
    // the placement's. 7000 exists only in the course and must still appear, once.
    for (const char* unit : {"6401", "7000"})
        insert(QStringLiteral("Student course units"), {{"Student ID", db::Value(static_cast<long long>(aroha_))},
                                                        {"Course ID", db::Value(static_cast<long long>(course))},
                                                        {"Unit", QString::fromLatin1(unit)}, {"Level", "3"},
                                                        {"Credits", "2"}, {"Result", "E"}});
    const auto entries = [](const Drawn& d) {
        QStringList out;
        for (const Cap& c : d.caps)
            if (c.top >= 6100 && c.top < 14000 && (c.left - 880) % 2600 == 0)
                out << QStringLiteral("%1,%2 %3").arg(c.left).arg(c.top).arg(c.text);
        return out;
    };
    // Covers a chosen placement and the case of all standards, since repeats have to be dropped in
    // both.
    const struct {
        qint64 placement;
        int x;
        QStringList expected;
    } cases[] = {
        {yard_, 6, {"880,6120 6401 Lv:2  Res:A Crds:4", "3480,6120 6402 Lv:2  Res:M Crds:4",
                    "6080,6120 7000 Lv:3  Res:E Crds:2"}},
        {0, 0, {"880,6120 6401", "3480,6120 6402", "6080,6120 7000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.placement);
        EXPECT_EQ(entries(unit_results(aroha_, c.placement, c.x, QStringLiteral("Builders' Yard"))), c.expected);
    }
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join('\n');
}

// Two kinds of bad input are told apart. Missing records and pictures only leave gaps in the form,
// while a year that cannot be read stops the drawing with a single report.
TEST_F(TecFormsTest, BadInputDrawsWhatItCanAndReportsOnce)
{
    // No student: the whole form, without values and without a report.
    for (int form = 0; form < 4; ++form) {
        Drawn d;
        // 9999 is an id without a student. The enrolment and amendment forms must still have their
        // two pages and the other two forms their one.
        switch (form) {
        case 0: d = enrolment(9999, 0, QString()); break;
        case 1: d = amend(9999, 0); break;
        case 2: d = withdrawal(9999, 0); break;
        default: d = unit_results(9999, 0, 6, QString()); break;
        }
        EXPECT_TRUE(reports_.isEmpty()) << form << reports_.join('\n');
        EXPECT_EQ(d.pages, form < 2 ? 2 : 1) << form;
        EXPECT_FALSE(d.captions("Printed using Tarnwick Software Ltd's Corvale software").empty()) << form;
    }
    // Empty pictures: no picture, the rest drawn.
    const Drawn bare = draw([&](print::Document& doc) {
        // Calls the form directly so that null images can be handed over in place of the logos.
        basPrints::print_Corvale_Withdrawal(qint64(aroha_), doc, 0, qint64(yard_), QImage(), QImage());
    });
    EXPECT_TRUE(bare.pictures.empty());
    EXPECT_FALSE(bare.captions("School Declaration").empty());
    EXPECT_TRUE(reports_.isEmpty());

    // A year that is no number: one report per form, nothing drawn, nothing stored.
    basCV::sPrefyear = QStringLiteral("20x6");
    // Emptied so that the address notice would be due. The form has to fail on the year before it
    // gets to the notice, because the one answer queued below is meant for the error report.
    basCV::save_global_detail(QStringLiteral("Empadd"), QString());
    // Counts the rows of the defaults table through a job of its own. The count is first taken
    // after the flag was emptied, so that this save cannot show up as a difference made by the
    // forms.
    const auto defaults = [] {
        basCV::DbJob job(QStringLiteral("test"));
        return job->scalar(QStringLiteral("Select count(*) from [Defaults]")).toLong();
    };
    const auto before = defaults();
    ui::script::answer(ui::vbOK);   // the error report
    const Drawn d = enrolment(aroha_, yard_, QString());
    EXPECT_EQ(reports_.size(), 1) << reports_.join('\n');
    // The report starts with the name of the routine that failed, then the error. Only the
    // beginning is compared, so whatever follows may change.
    EXPECT_TRUE(reports_.value(0).startsWith("print_Corvale_Enrolment: Type mismatch")) << reports_.value(0);
    EXPECT_TRUE(d.caps.empty());
    EXPECT_EQ(defaults(), before);
    for (int form = 1; form < 4; ++form) {
        // Reports pile up in the fixture, so they are cleared and a new answer is queued for each
        // form. Each can then be held to exactly one report.
        reports_.clear();
        ui::script::answer(ui::vbOK);
        const Drawn other = form == 1 ? amend(aroha_, yard_) : form == 2 ? withdrawal(aroha_, yard_)
                                                                         : unit_results(aroha_, yard_, 0, QString());
        EXPECT_EQ(reports_.size(), 1) << form;
        EXPECT_TRUE(other.caps.empty());
    }
    EXPECT_EQ(defaults(), before);
}

}  // namespace

namespace {

using namespace tec_testing;

// The year comes from the main window's year box when there is a main window.
TEST_F(TecFormsTest, YearFromTheMainWindow)
{
    // While the window exists the forms take the year from its box. First the box holds the bad
    // year and a report is expected; then the two are swapped, with a good year in the box and the
    // bad one as the preferred year, and the form must draw. Together the halves show that the box
    // wins.
    frmCVMain* m = frmCVMain::create();
    m->cmbYear->addItem(QStringLiteral("20x6"));
    m->cmbYear->setCurrentText(QStringLiteral("20x6"));
    ui::script::answer(ui::vbOK);   // the error report
    unit_results(aroha_, 0, 0, QString());
    EXPECT_EQ(reports_.size(), 1) << "the box's text, not the preferred year";
    reports_.clear();
    // The bad entry is removed before the good one is added, so the box can only supply 2016.
    m->cmbYear->clear();
    m->cmbYear->addItem(QStringLiteral("2016"));
    basCV::sPrefyear = QStringLiteral("20x6");
    const Drawn d = unit_results(aroha_, 0, 0, QString());
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join('\n');
    EXPECT_EQ(d.caption("Corvale Unit Results").left, 900);
    // The window is reachable through a static instance, so it has to be deleted here and the
    // instance has to become null. If it stayed, forms drawn by later tests would go on reading
    // its year box.
    delete m;
    EXPECT_EQ(frmCVMain::instance(), nullptr);
}

}  // namespace
