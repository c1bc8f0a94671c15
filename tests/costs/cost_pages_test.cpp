// The expenditure pages' saves: only what changed, so two copies of the
// program editing different centres keep both changes.
#include "costs/cost_pages.h"

#include "costs/cost_centres.h"
#include "store/basCV.h"
#include "support/program_folder.h"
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
        prepared_year(2026);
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

}  // namespace
