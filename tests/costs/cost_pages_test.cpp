// The expenditure pages' saves: only what changed, so two copies of the
// program editing different centres keep both changes, and the rows of one
// save stored together or not at all.
#include "costs/cost_pages.h"

#include "costs/cost_centres.h"
#include "store/basCV.h"
#include "support/program_folder.h"
#include "support/qt_print.h"
#include "support/sqlite3_tool.h"
#include "support/stored_amounts.h"

using namespace costs;

namespace {

TEST(IncomeBoxes, TypedAndLoadedAmounts)
{
    const struct {
        const char* typed;
        const char* shown;
    } typed[] = {{"1,500", "1500.00"}, {"$1500", "1500.00"}, {"5000", "5000.00"}, {"250.5", "250.50"},
                 {"", ""},             {"lots", "lots"},     {"1,50", "1,50"},   {"-20", "-20.00"}};
    for (const auto& c : typed)
        EXPECT_EQ(income_box_text(QString::fromUtf8(c.typed)), QString::fromUtf8(c.shown)) << c.typed;
    EXPECT_EQ(income_loaded_text(QString(), false), QStringLiteral("0.00"));
    EXPECT_EQ(income_loaded_text(QStringLiteral("250.5"), true), QStringLiteral("250.50"));
    EXPECT_EQ(income_loaded_text(QStringLiteral("lots"), true), QStringLiteral("lots"));
    for (const auto& a : testing_support::kStoredAmounts)
        EXPECT_EQ(income_loaded_text(testing_support::stored_of(a), true), testing_support::shown_of(a)) << a.stored;
}

class CostPagesTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        file_ = prepared_year(2026);
    }

    // A page as a copy of the program fills it from the file.
    PageRows::Boxes load(PageRows& page)
    {
        basCV::DbJob job(QStringLiteral("load"));
        PageRows::Boxes boxes;
        for (int i = 0; i < kCategories; ++i) {
            const QString text = read_row(job.db(), centre_type(i));
            page.loaded(centre_type(i), text);
            boxes.push_back({centre_type(i), text});
        }
        return boxes;
    }
    int save(PageRows& page, const PageRows::Boxes& boxes)
    {
        basCV::DbJob job(QStringLiteral("save"));
        return page.save(job.db(), boxes);
    }
    QString row(const QString& type)
    {
        basCV::DbJob job(QStringLiteral("read"));
        return read_row(job.db(), type);
    }
    // Every [Costs] row as the stock sqlite3 tool reads it.
    QString rows() const
    {
        return testing_support::sqlite3_quoted(file_, QStringLiteral("select Type, Details from Costs order by ID"));
    }

    QString file_;
};

TEST_F(CostPagesTest, TwoCopiesEditingDifferentCentresKeepBoth)
{
    {
        basCV::DbJob job(QStringLiteral("seed"));
        write_row(job.db(), QStringLiteral("WCoord"), QStringLiteral("d^1^a~"));
    }
    PageRows first, second;
    PageRows::Boxes a = load(first);
    PageRows::Boxes b = load(second);
    a[3].second = QStringLiteral("d^10^Taxi~");   // the first copy edits Transport
    b[1].second = QStringLiteral("d^2^b~");       // the second copy edits Co-ordination
    EXPECT_EQ(save(first, a), 1);
    EXPECT_EQ(save(second, b), 1);
    EXPECT_EQ(row(QStringLiteral("WTransport")), QStringLiteral("d^10^Taxi~"));
    EXPECT_EQ(row(QStringLiteral("WCoord")), QStringLiteral("d^2^b~"));
}

TEST_F(CostPagesTest, AnUnchangedPageRewritesNothing)
{
    PageRows page;
    const PageRows::Boxes boxes = load(page);
    {
        basCV::DbJob job(QStringLiteral("other copy"));
        write_row(job.db(), QStringLiteral("WOther"), QStringLiteral("d^5^x~"));
    }
    EXPECT_EQ(save(page, boxes), 0);   // the editor was cancelled
    EXPECT_EQ(row(QStringLiteral("WOther")), QStringLiteral("d^5^x~"));
    // Emptying a box deletes its row, once.
    PageRows::Boxes emptied = load(page);
    emptied[11].second.clear();
    EXPECT_EQ(save(page, emptied), 1);
    EXPECT_EQ(row(QStringLiteral("WOther")), QString());
    EXPECT_EQ(save(page, emptied), 0);
}

// A page whose second changed row cannot be written stores none of its rows
// (the first is written before the second fails), and keeps what it last
// loaded: the same boxes saved again, once the file takes them, write both.
TEST_F(CostPagesTest, ARowThatCannotBeWrittenLeavesEveryRowOfItsSaveUnwritten)
{
    const struct {
        const char* what;
        const char* seeded;   // WOther before the save; empty: no row
        const char* typed;    // WOther in its box; empty: emptied
        const char* refused;  // the statement the file refuses for WOther
    } cases[] = {
        {"a new row", "", "d^5^x~", "insert"},
        {"a row rewritten", "d^1^old~", "d^5^x~", "update"},
        {"a row deleted", "d^1^old~", "", "delete"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            basCV::DbJob job(QStringLiteral("seed"));
            job->execute(QStringLiteral("Delete from [Costs]"));
            write_row(job.db(), QStringLiteral("WTransport"), QStringLiteral("d^1^Bus~"));
            write_row(job.db(), QStringLiteral("WOther"), QString::fromUtf8(c.seeded));
            job->execute(QStringLiteral("Create trigger refuse before %1 on [Costs] when %2.[Type] = 'WOther' "
                                        "begin select raise(abort, 'refused'); end")
                             .arg(QLatin1String(c.refused),
                                  QLatin1String(QByteArray(c.refused) == "delete" ? "old" : "new")));
        }
        const QString before = rows();
        PageRows page;
        PageRows::Boxes boxes = load(page);
        ASSERT_EQ(boxes[3].first, QStringLiteral("WTransport"));
        ASSERT_EQ(boxes[11].first, QStringLiteral("WOther"));
        boxes[3].second = QStringLiteral("d^10^Taxi~");
        boxes[11].second = QString::fromUtf8(c.typed);
        EXPECT_THROW(save(page, boxes), db::Error);
        EXPECT_EQ(rows(), before);
        {
            basCV::DbJob job(QStringLiteral("mend"));
            job->execute(QStringLiteral("Drop trigger refuse"));
        }
        EXPECT_EQ(save(page, boxes), 2);
        EXPECT_EQ(row(QStringLiteral("WTransport")), QStringLiteral("d^10^Taxi~"));
        EXPECT_EQ(row(QStringLiteral("WOther")), QString::fromUtf8(c.typed));
    }
}

}  // namespace
