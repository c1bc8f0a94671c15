// The standards picker: the pathway file, the list drawn from the catalogue
// (all or latest versions, by pathway), the search, adding the selected
// standards to the course, and two fillings asked for at once.
#include "courses/standards.h"
#include "courses_fixture.h"
#include "support/year_out_of_reach.h"


using courses_testing::CoursesTest;

namespace {

class StandardsPicker : public CoursesTest {
protected:
    void SetUp() override
    {
        CoursesTest::SetUp();
        courses::bUnitcostasked = true;
        provider(QStringLiteral("Acme Training"), 225, 1);
        first_aid = course(QStringLiteral("First Aid"));
    }
    // The picker's list as "code v version" texts.
    QStringList listed(int pathway, bool latest)
    {
        const courses::PickerList l =
            courses::load_unit_standards(*basCV::dbYear, pathway, latest, path(QStringLiteral("vps.txt")));
        QStringList out;
        for (const courses::PickerRow& r : l.rows)
            out << r.cells[0] + QStringLiteral(" v") + r.cells[1];
        return out;
    }
    static QStringList picker_rows(const ui::FlexGrid* g)
    {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r)
            out << g->TextMatrix(r, 0) + QStringLiteral(" v") + g->TextMatrix(r, 1);
        return out;
    }
    void open_picker()
    {
        choose_course(QStringLiteral("First Aid"));
        w()->cmdSelectunit[1]->click();
        ASSERT_TRUE(w()->picStandards->isVisible());
    }
    // Selects picker rows by their standard numbers.
    void select(std::initializer_list<const char*> codes)
    {
        ui::FlexGrid* g = w()->vsfSelect;
        for (int r = 1; r < g->Rows(); ++r)
            g->setIsSelected(r, false);
        for (const char* c : codes)
            for (int r = 1; r < g->Rows(); ++r)
                if (g->TextMatrix(r, 0) == QLatin1String(c))
                    g->setIsSelected(r, true);
    }

    qint64 first_aid = 0;
};

// ================================================================ the pathway file

TEST_F(StandardsPicker, ThePathwayFileIsReadLineByLine)
{
    write_vps("0123*x x   \r\n  45 *      \r\nno star here\r\n\r\n9999*\r\n");
    std::vector<courses::VpsEntry> table;
    ASSERT_TRUE(courses::load_vps(path(QStringLiteral("vps.txt")), table));
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0], (courses::VpsEntry{"123", "x x   "}));
    EXPECT_EQ(table[1], (courses::VpsEntry{"45", "      "}));
    EXPECT_EQ(table[2], (courses::VpsEntry{"9999", ""}));
    EXPECT_TRUE(courses::vps_flag(table[0][1], 1));
    EXPECT_FALSE(courses::vps_flag(table[0][1], 2));
    EXPECT_TRUE(courses::vps_flag(table[0][1], 3));
    EXPECT_FALSE(courses::vps_flag(table[2][1], 1)) << "a short entry marks nothing beyond its end";

    QFile::remove(path(QStringLiteral("vps.txt")));
    EXPECT_FALSE(courses::load_vps(path(QStringLiteral("vps.txt")), table));
    EXPECT_TRUE(table.empty());
}

TEST_F(StandardsPicker, ThePathwaysFlagsChooseTheStandards)
{
    // 12345: two blanks, a letter, three blanks (pathway 3); 23456: one
    // letter only (pathway 1, the missing flags blanks).
    write_vps("12345*  x   \r\n23456*x\r\n  34567*     x\r\n");
    for (const char* c : {"12345", "23456", "34567", "99999"})
        unit(QString::fromLatin1(c), 1);
    EXPECT_EQ(listed(3, false), QStringList{"12345 v1"});
    EXPECT_EQ(listed(1, false), QStringList{"23456 v1"});
    EXPECT_EQ(listed(6, false), QStringList{"34567 v1"}) << "leading blanks of an item are dropped";
    // A pathway that no line carries, and no pathway: everything.
    EXPECT_EQ(listed(2, false).size(), 4);
    EXPECT_EQ(listed(0, false).size(), 4);
    // No file: everything, and the caller is told.
    QFile::remove(path(QStringLiteral("vps.txt")));
    const courses::PickerList l = courses::load_unit_standards(*basCV::dbYear, 3, false, path(QStringLiteral("vps.txt")));
    EXPECT_TRUE(l.vpsMissing);
    EXPECT_EQ(l.rows.size(), 4u);
}

// ================================================================ the list

TEST_F(StandardsPicker, AllVersionsOrTheLatestOfEachNumber)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, int>> units;   // in stored order
        QStringList all;
        QStringList latest;
    };
    const Case cases[] = {
        {"ascending", {{"100", 1}, {"100", 2}, {"200", 1}}, {"100 v1", "100 v2", "200 v1"}, {"100 v2", "200 v1"}},
        // A number lower than the one held is listed too.
        {"descending", {{"200", 1}, {"100", 1}}, {"200 v1", "100 v1"}, {"200 v1", "100 v1"}},
        // In the order of text "1000" comes before "101": both are listed.
        {"text order", {{"1000", 1}, {"101", 1}, {"101", 2}, {"1001", 3}},
         {"1000 v1", "101 v1", "101 v2", "1001 v3"}, {"1000 v1", "101 v2", "1001 v3"}},
        {"empty", {}, {}, {}},
    };
    for (const Case& c : cases) {
        sql(QStringLiteral("Delete from [Units]"));
        for (const auto& [code, version] : c.units)
            unit(QString::fromLatin1(code), version);
        EXPECT_EQ(listed(0, false), c.all) << c.what;
        EXPECT_EQ(listed(0, true), c.latest) << c.what;
    }
    // The setting: a number other than 0 asks for the latest.
    for (const char* s : {"", "0", "abc", " 0"})
        EXPECT_FALSE(courses::latest_versions_only(QString::fromLatin1(s))) << s;
    for (const char* s : {"1", "2", " 1"})
        EXPECT_TRUE(courses::latest_versions_only(QString::fromLatin1(s))) << s;
}

TEST_F(StandardsPicker, ThePickerFillsFromTheSettingAndThePathway)
{
    write_vps("28101* x    \r\n497*x     \r\n");
    unit(QStringLiteral("28101"), 1);
    unit(QStringLiteral("28101"), 2, 2, 3, QStringLiteral("A title long enough to need its tool tip"));
    unit(QStringLiteral("497"), 8);
    unit(QStringLiteral("6401"), 5);
    open_window();
    EXPECT_TRUE(filled_rows(w()->vsfSelect, 0).isEmpty()) << "not filled at load";
    open_picker();
    ui::FlexGrid* g = w()->vsfSelect;
    EXPECT_EQ(g->Cols(), 6);
    EXPECT_EQ(g->TextMatrix(0, 4), QStringLiteral("Title"));
    EXPECT_EQ(g->ColWidth(0), 700);
    EXPECT_EQ(picker_rows(g), (QStringList{"28101 v1", "28101 v2", "497 v8", "6401 v5"}));
    EXPECT_TRUE(w()->cmdHide->isEnabled());
    EXPECT_FALSE(w()->vseFlud->isVisible());
    EXPECT_TRUE(g->isVisible());
    testing_support::expect_reachable_on_laptops(w()->picStandards);

    basCV::save_global_detail(QStringLiteral("Load versions"), QStringLiteral("1"));
    w()->cmbVps->setCurrentIndex(2);
    Q_EMIT w()->cmbVps->activated(2);
    EXPECT_EQ(picker_rows(g), QStringList{"28101 v2"});
    EXPECT_EQ(g->TextMatrix(1, 4), QStringLiteral("A title long enough to need its tool tip"));
    // The title and the domain show whole in the tool tip.
    move_over(g, 1, 4);
    EXPECT_EQ(g->ToolTipText(), QStringLiteral("A title long enough to need its tool tip"));
    move_over(g, 1, 5);
    EXPECT_EQ(g->ToolTipText(), QStringLiteral("Core"));
    move_over(g, 1, 0);
    EXPECT_EQ(g->ToolTipText(), QString());
    move_over(g, 0, 4);
    EXPECT_EQ(g->ToolTipText(), QString());

    // No pathway file: said, then every standard.
    QFile::remove(path(QStringLiteral("vps.txt")));
    w()->cmbVps->setCurrentIndex(0);
    Q_EMIT w()->cmbVps->activated(0);
    EXPECT_TRUE(messages().isEmpty()) << "all standards need no file";
    ui::script::answer(ui::vbOK);
    w()->cmbVps->setCurrentIndex(1);
    Q_EMIT w()->cmbVps->activated(1);
    EXPECT_EQ(messages(), QStringList{courses::vps_missing_message()});
    EXPECT_EQ(picker_rows(g), (QStringList{"28101 v2", "497 v8", "6401 v5"}));

    w()->cmdHide->click();
    EXPECT_FALSE(w()->picStandards->isVisible());
}

TEST_F(StandardsPicker, OpeningWithoutThePathwayFileSaysSoOnce)
{
    QFile::remove(path(QStringLiteral("vps.txt")));
    ui::script::answer(ui::vbOK);
    open_window();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("The small file (vps.txt) of Vocational Pathways links cannot be "
                                                     "found.\rPlease contact Tarnwick Software for assistance.")});
    EXPECT_TRUE(w()->sVpstable.empty());
}

// The catalogue out of reach (another program holds the year file): told
// once, and no empty picker is left over the course; once the file is back
// the picker comes with its list.
TEST_F(StandardsPicker, ACatalogueThatCannotBeReadShowsNoPicker)
{
    unit(QStringLiteral("6401"), 5);
    open_window();
    choose_course(QStringLiteral("First Aid"));
    {
        auto other = open_year();
        other->execute(QStringLiteral("BEGIN EXCLUSIVE"));
        basCV::dbYear->setBusyTimeout(50);
        ui::script::answer(ui::vbOK);
        w()->cmdSelectunit[1]->click();
        EXPECT_EQ(errors_.size(), 1);
        errors_.clear();
        ui::script::clear_shown();
    }
    EXPECT_FALSE(w()->picStandards->isVisible()) << "an empty picker left shown";
    w()->cmdSelectunit[1]->click();
    EXPECT_TRUE(w()->picStandards->isVisible());
    EXPECT_GT(w()->vsfSelect->Rows(), 1) << "the picker comes with the catalogue";
}

// A pathway chosen while another program holds the year file and the wait
// is cancelled: told once, and the picker keeps the standards it lists, the
// pathway box back on their pathway; chosen again with the file back, it
// lists the pathway's standards.
TEST_F(StandardsPicker, APathwayThatCannotBeReadLeavesTheListShown)
{
    write_vps("28101* x    \r\n");
    unit(QStringLiteral("28101"), 1);
    unit(QStringLiteral("6401"), 5);
    open_window();
    open_picker();
    ui::FlexGrid* g = w()->vsfSelect;
    const QStringList all{"28101 v1", "6401 v5"};
    ASSERT_EQ(picker_rows(g), all);
    const auto choose = [this](int pathway) {
        w()->cmbVps->setCurrentIndex(pathway);
        Q_EMIT w()->cmbVps->activated(pathway);
    };
    {
        testing_support::YearOutOfReach away(year_, testing_support::Gone::Held);
        ASSERT_TRUE(away.ready());
        choose(2);
        away.told_once(w(), errors_);
        errors_.clear();
    }
    EXPECT_EQ(picker_rows(g), all);
    EXPECT_TRUE(g->isVisible());
    EXPECT_EQ(w()->cmbVps->currentIndex(), 0);
    EXPECT_EQ(g->TextMatrix(0, 4), QStringLiteral("Title"));
    choose(2);
    EXPECT_EQ(picker_rows(g), QStringList{"28101 v1"});
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(StandardsPicker, TheSearchJumpsToTheWholeNumber)
{
    units_from(1000, 200);
    unit(QStringLiteral("2717"), 1);
    units_from(1200, 200);
    open_window();
    w()->resize(900, 600);
    open_picker();
    ui::FlexGrid* g = w()->vsfSelect;
    const int top = g->TopRow();
    struct Step {
        const char* typed;
        int top;   // -1: where it was
    };
    const Step steps[] = {{"0", -1}, {"abc", -1}, {"2", -1}, {"27", -1}, {"271", -1}, {"2717", 201}, {"1250", 252}};
    for (const Step& s : steps) {
        w()->txtUs->setText(QString::fromLatin1(s.typed));
        EXPECT_EQ(g->TopRow(), s.top < 0 ? top : s.top) << s.typed;
    }
    EXPECT_EQ(g->Row(), -1) << "the current row does not move";
}

// ================================================================ adding

// The catalogue out of reach as the chosen standards are added: told once
// (no second report from the save that would follow), nothing put in the
// course's grid that the file does not hold; once the file is back the
// same press adds and stores them.
TEST_F(StandardsPicker, AddingWhenTheCatalogueCannotBeReadIsToldOnceAndAddsNothing)
{
    unit(QStringLiteral("6401"), 5);
    open_window();
    open_picker();
    select({"6401"});
    {
        auto other = open_year();
        other->execute(QStringLiteral("BEGIN EXCLUSIVE"));
        basCV::dbYear->setBusyTimeout(50);
        ui::script::answer(ui::vbOK);
        w()->cmdAddem->click();
        EXPECT_EQ(errors_.size(), 1) << errors_.join(QLatin1Char('\n')).toStdString();
        errors_.clear();
        ui::script::clear_shown();
    }
    EXPECT_TRUE(filled_rows(w()->vsfCourseunits).isEmpty()) << "a standard shown that the file does not hold";
    w()->cmdAddem->click();
    EXPECT_EQ(sqlite3_reads(QStringLiteral("select Unit, Version from [Course units] where [Course ID] = %1")
                                .arg(first_aid)),
              QStringLiteral("6401|5"));
}

TEST_F(StandardsPicker, AddingFillsTheFirstFreeRowsAndLeavesSixteenFree)
{
    insert(QStringLiteral("Insert into [Assessors] ([Name]) values ('Hemi Walker')"));
    course_unit(first_aid, QStringLiteral("100"), QStringLiteral("1"), db::Value(), QStringLiteral("Hemi Walker"));
    course_unit(first_aid, QStringLiteral("200"), QStringLiteral("1"), db::Value());
    course_unit(first_aid, QStringLiteral("300"), QStringLiteral("1"), db::Value(), QStringLiteral("School"));
    // A number with a leading zero and one of six characters are added as
    // the catalogue lists them.
    unit(QStringLiteral("0123"), 2);
    unit(QStringLiteral("123456"), 1);
    unit(QStringLiteral("200"), 2);
    open_window();
    choose_course(QStringLiteral("First Aid"));
    // Three standards, then room: the grid as the picker leaves it.
    w()->vsfCourseunits->setRows(1 + 3 + 16);
    w()->cmdSelectunit[1]->click();
    select({"0123", "123456", "200"});
    ui::script::answer(ui::vbOK);
    w()->cmdAddem->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Standard 200 has already been attached to this course.")});
    ui::FlexGrid* g = w()->vsfCourseunits;
    EXPECT_EQ(filled_rows(g), (QStringList{"100|1|Standard 100|2|3|Hemi Walker|", "200|1|Standard 200|2|3||",
                                           "300|1|Standard 300|2|3|School|", "0123|2|Standard 0123|2|3|School|",
                                           "123456|1|Standard 123456|2|3|School|"}));
    EXPECT_EQ(g->Rows(), 1 + 5 + 16) << "five standards, sixteen free rows";
    EXPECT_FALSE(w()->picStandards->isVisible());
    EXPECT_EQ(ui::back_colour(w()->cmdSavecoursechanges), ui::kLightRed);
    EXPECT_EQ(sqlite3_reads(QStringLiteral("select Unit, Version from [Course units] where [Course ID] = %1 order by ID")
                                .arg(first_aid)),
              QStringLiteral("100|1 / 200|1 / 300|1 / 0123|2 / 123456|1"));
    EXPECT_FALSE(g->TextMatrix(5, 0).isEmpty()) << "the new rows have their keys";

    // Into free row 1 no assessor is copied; a grid without free rows grows.
    w()->cmdAddnewcourse->click();
    const qint64 other = course(QStringLiteral("Other"));
    w()->load_current_courses();
    choose_course(QStringLiteral("Other"));
    w()->vsfCourseunits->setRows(1);
    w()->cmdSelectunit[1]->click();
    select({"0123"});
    w()->cmdAddem->click();
    EXPECT_EQ(filled_rows(w()->vsfCourseunits), QStringList{"0123|2|Standard 0123|2|3||"});
    EXPECT_EQ(w()->vsfCourseunits->Rows(), 1 + 1 + 16);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Course units] where [Course ID] = ?"), {other}), 1);

    // Nothing selected: the grid is stored, given room and the panel hidden.
    w()->cmdSelectunit[1]->click();
    select({});
    w()->cmdAddem->click();
    EXPECT_FALSE(w()->picStandards->isVisible());
    EXPECT_EQ(w()->vsfCourseunits->Rows(), 1 + 1 + 16);
}

TEST_F(StandardsPicker, AStandardGoneFromTheCatalogueIsPassedOver)
{
    const qint64 gone = unit(QStringLiteral("500"), 1);
    unit(QStringLiteral("600"), 1);
    open_window();
    open_picker();
    sql(QStringLiteral("Delete from [Units] where [ID] = ?"), {gone});
    select({"500", "600"});
    w()->cmdAddem->click();
    EXPECT_EQ(filled_rows(w()->vsfCourseunits), QStringList{"600|1|Standard 600|2|3||"});
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(StandardsPicker, TwoFillingsAskedAtOnceGiveOneCompleteList)
{
    write_vps("1000* x    \r\n1999* x    \r\n");
    units_from(1000, 1000);
    open_window();
    choose_course(QStringLiteral("First Aid"));
    // While "Select Unit Standards" fills every standard, the user chooses
    // a pathway.
    bool chosen = false;
    QObject::connect(w()->vseFlud, &QProgressBar::valueChanged, w(), [&](int v) {
        if (chosen || v == 0)
            return;
        chosen = true;
        w()->cmbVps->setCurrentIndex(2);
        Q_EMIT w()->cmbVps->activated(2);
    });
    w()->cmdSelectunit[1]->click();
    ASSERT_TRUE(chosen) << "the message loop ran during the filling";
    EXPECT_EQ(picker_rows(w()->vsfSelect), (QStringList{"1000 v1", "1999 v1"}));
    EXPECT_FALSE(w()->vseFlud->isVisible());
    EXPECT_TRUE(w()->cmdHide->isEnabled());
}

}  // namespace
