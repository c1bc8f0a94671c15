// The student-related cost centres rebuilt from the students' records, on a
// year database made from the template.
#include "costs/accumulation.h"
#include "costs/cost_centres.h"
#include "costs/costs_analysis.h"
#include "costs/tec_return.h"
#include "documents/merge_field_values.h"
#include "students/courses/student_courses.h"

#include "store/basCV.h"
#include "support/program_folder.h"
#include "support/qt_print.h"

#include <QFile>
#include <QProcess>

using namespace costs;

namespace {

// Checks the way from the cost text stored with a student to the rows of the Costs table. A stored
// record has its fields parted by "|" and ends in "~"; the item made from it has its fields parted
// by "^", with the amount moved before the description and the student's name added. The first
// test calls add_cost_items alone, while the others fill a year database, run the accumulation and
// read back the rows and the program-wide sCostdetails. The last two tests let a second writer
// change the same file, to show that a count and the rows written from it belong to one moment.
const QString kName = QStringLiteral("Family, First");

// Starts from empty texts, so what comes back is due to this text alone.
CategoryTexts items_of(const QString& text)
{
    CategoryTexts t;
    add_cost_items(t, text, kName);
    return t;
}

// The fourth field chooses the category and must match a type name exactly; when it is empty or
// absent the item goes to 6. For example "a|b~" has no amount and no category, so it becomes "a",
// an empty amount, "b" with the name, and three empty fields, in category 6.
TEST(CostItems, RecordsAsTheAccumulationReadsThem)
{
    const struct {
        const char* text;
        int category;        // -1: nothing added anywhere
        const char* item;
    } cases[] = {
        // Every item the cost grid shows: one without a cost too, and the
        // text after the last "~".
        {"a|b~", 6, "a^^b (Family, First)^^^"},
        {"a|b|c|Transport|A1|Yes|9", 3, "a^c^b (Family, First)^A1^Yes^9"},
        {"01/02/2016|Taxi|10.00~", 6, "01/02/2016^10.00^Taxi (Family, First)^^^"},
        {"01/02/2016|Taxi|10.00|Transport~", 3, "01/02/2016^10.00^Taxi (Family, First)^^^"},
        {"01/02/2016|Taxi|10.00||A1|No|~", 6, "01/02/2016^10.00^Taxi (Family, First)^A1^No^"},
        {"12/03/2016|Bus fare|4.50|Transport|A12|Yes|77~", 3, "12/03/2016^4.50^Bus fare (Family, First)^A12^Yes^77"},
        {"01/02/2016|Taxi|10.00|transport~", -1, ""},
        {"01/02/2016|Taxi|10.00|Transport ~", -1, ""},
        {"01/02/2016|Taxi|10.00|WTransport~", -1, ""},
        {"01/02/2016|Taxi|7.5|Other~", 11, "01/02/2016^7.5^Taxi (Family, First)^^^"},
        // A record the grid cannot split names no centre and holds no cost.
        {"no bars~", -1, ""},
        {"01/05/2026^40^Fee~", -1, ""},
        // A "^" copied from a description would split the item.
        {"01/02/2016|Bus^return|3|Other|O^1~", 11, "01/02/2016^3^Bus-return (Family, First)^O-1^^"},
        {"12/03/2016^75|Fee|20|Other~", 11, "12/03/2016-75^20^Fee (Family, First)^^^"},
    };
    // Every category is looked at for each case, so an item put in a second place as well, or in
    // the wrong one, fails too.
    for (const auto& c : cases) {
        const CategoryTexts t = items_of(QString::fromUtf8(c.text));
        for (int i = 0; i < kCategories; ++i)
            EXPECT_EQ(t[i], i == c.category ? QString::fromUtf8(c.item) : QString()) << c.text << " category " << i;
    }
    // Several records: joined by "~", no final "~".
    const CategoryTexts t = items_of(QStringLiteral("d|a|1~d|b|2~d|c|3|Other~"));
    // The two records without a category share one text in their stored order, and the one between
    // "~" signs that names Other starts its own text in 11, with no separator before it.
    EXPECT_EQ(t[6], QStringLiteral("d^1^a (Family, First)^^^~d^2^b (Family, First)^^^"));
    EXPECT_EQ(t[11], QStringLiteral("d^3^c (Family, First)^^^"));
}

// Gives each test a fresh year database and small helpers to fill it. Each helper opens a DbJob of
// its own that ends when the helper returns, so none is held open while the accumulation runs.
class AccumulationTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        prepared_year(2026);
        // These texts are program-wide and outlive a test; left as they were, they could upset the
        // tests that expect an entry to be still empty.
        sCostdetails = {};
    }

    void exec(const QString& sql)
    {
        basCV::DbJob job(QStringLiteral("test"));
        job->execute(sql);
    }
    // Returns the new key, which the placement and course helpers need to tie their rows to this
    // student. The two names appear in the items as "Family, First".
    std::int64_t student(const QString& family, const QString& first)
    {
        basCV::DbJob job(QStringLiteral("test"));
        job->execute(QStringLiteral("insert into [Students] ([Family name], [First names]) values (?, ?)"),
                     {family, first});
        return job->lastInsertKey();
    }
    std::int64_t placement(std::int64_t sid, const QString& title, const QString& costs)
    {
        basCV::DbJob job(QStringLiteral("test"));
        job->execute(QStringLiteral("insert into [Placements] ([Student ID], [Title], [Student costs]) values (?, ?, ?)"),
                     {sid, title, costs});
        return job->lastInsertKey();
    }
    // The version is fixed at 2, so unit 1 shows as "U/S 1 v 2". An empty db::Value as the cost
    // stores null, which is not the same as a cost of 0; the paid flag shows in the item as Yes or
    // No.
    void placement_unit(std::int64_t sid, std::int64_t pid, const QString& unit, const db::Value& cost,
                        const db::Value& paid = false)
    {
        basCV::DbJob job(QStringLiteral("test"));
        job->execute(QStringLiteral("insert into [Placement units] ([Student ID], [Placement ID], [Unit], [Version], "
                                    "[Cost], [Paid]) values (?, ?, ?, '2', ?, ?)"),
                     {sid, pid, unit, cost, paid});
    }
    std::int64_t course(const QString& title)
    {
        basCV::DbJob job(QStringLiteral("test"));
        job->execute(QStringLiteral("insert into [Courses] ([Course]) values (?)"), {title});
        return job->lastInsertKey();
    }
    // The fee and the cost text are separate sources of items: the fee makes one item of its own,
    // and the text is split into records like a placement's.
    void student_course(std::int64_t sid, std::int64_t cid, const db::Value& fee, const QString& costs = {})
    {
        basCV::DbJob job(QStringLiteral("test"));
        job->execute(QStringLiteral("insert into [Student courses] ([Student ID], [Course ID], [Course cost], "
                                    "[Student costs]) values (?, ?, ?, ?)"),
                     {sid, cid, fee, costs});
    }
    // The version is fixed at 1 and no paid flag is given; the items made from these rows show No.
    void course_unit(std::int64_t sid, std::int64_t cid, const QString& unit, const db::Value& cost)
    {
        basCV::DbJob job(QStringLiteral("test"));
        job->execute(QStringLiteral("insert into [Student course units] ([Student ID], [Course ID], [Unit], "
                                    "[Version], [Cost]) values (?, ?, ?, '1', ?)"),
                     {sid, cid, unit, cost});
    }
    // The name goes into the Certificate column and comes out in the item after the word
    // "Outcome".
    void course_other(std::int64_t sid, std::int64_t cid, const QString& name, const db::Value& cost)
    {
        basCV::DbJob job(QStringLiteral("test"));
        job->execute(QStringLiteral("insert into [Student course others] ([Student ID], [Course ID], [Certificate], "
                                    "[Cost]) values (?, ?, ?, ?)"),
                     {sid, cid, name, cost});
    }
    QString row(const QString& type)
    {
        basCV::DbJob job(QStringLiteral("test"));
        return read_row(job.db(), type);
    }
    // Counts the rows of a type, since a type may have more than one and row() gives the text of a
    // single one.
    std::int64_t rows(const QString& type)
    {
        basCV::DbJob job(QStringLiteral("test"));
        return job->scalar(QStringLiteral("select count(*) from [Costs] where [Type] = ?"), {type}).toLong();
    }
};

// Without students all the gathered texts are empty, and writing an empty text deletes the rows of
// its type, both of the WOther rows here. Types without the leading W are not the accumulation's
// to change, so Other and Income must survive.
TEST_F(AccumulationTest, NoStudentsDeletesEveryStudentRelatedRow)
{
    exec(QStringLiteral("insert into [Costs] ([Type], [Details]) values ('WOther', 'a^1^x~')"));
    exec(QStringLiteral("insert into [Costs] ([Type], [Details]) values ('WOther', 'b^1^x~')"));
    exec(QStringLiteral("insert into [Costs] ([Type], [Details]) values ('Other', 'c^1^x~')"));
    exec(QStringLiteral("insert into [Costs] ([Type], [Details]) values ('Income', '5000')"));
    // A leftover text shows that update_costs replaces the entries even when there is nothing to
    // count.
    sCostdetails[3] = QStringLiteral("stale");
    update_costs();
    EXPECT_EQ(rows(QStringLiteral("WOther")), 0);
    EXPECT_EQ(row(QStringLiteral("Other")), QStringLiteral("c^1^x~"));
    EXPECT_EQ(row(QStringLiteral("Income")), QStringLiteral("5000"));
    for (const QString& t : sCostdetails)
        EXPECT_EQ(t, QString());
}

// One stored cost-items text, counted alike by every reader of it: the costs
// summary, the merge fields' list and total, the accumulation into the
// student-related centres, their page total, the TEC return and the full
// costs analysis: the short record's cost and the record after the last
// "~" included.
TEST_F(AccumulationTest, OneItemsTextIsCountedAlikeByEveryReader)
{
    // The amounts come to 1000 + 100 + 25 + 40 = 1165. Each record tests one reading: a dollar
    // sign with a comma, a record of three fields only, spaces around the amount, and a last
    // record without its "~".
    const QString items = QStringLiteral("01/03/2026|Boots|$1,000.00|Equipment|PO1|Y|INV1~02/03/2026|Bus fare|100~"
                                         "03/03/2026|Gloves| 25 |Equipment|||~04/03/2026|Helmet|40|Equipment|||");
    const auto s = student(QStringLiteral("Family"), QStringLiteral("First"));
    placement(s, QStringLiteral("Garage"), items);
    // The same text is stored with the placement and with the course, so whatever counts the whole
    // student must find it twice. The course has no fee, which would add to the sum.
    student_course(s, course(QStringLiteral("Safety")), db::Value(), items);
    const QString each = QStringLiteral("1165.00");

    basCV::DbJob job(QStringLiteral("test"));
    const auto summary = students::costs_summary(job.db(), s);
    QStringList subtotals;
    // Only the lines with a fifth column filled are kept: one subtotal for each of the two places,
    // then their sum of 2330.00.
    for (const auto& line : summary)
        if (!line[4].isEmpty())
            subtotals << line[4];
    EXPECT_EQ(subtotals, (QStringList{each, each, QStringLiteral("2330.00")}));
    const documents::fields::CostList list = documents::fields::cost_list(items);
    // Amounts are whole numbers of ten-thousandths, so 1165.00 is 11650000.
    EXPECT_TRUE(list.total == __int128(11650000));
    // Four items have three breaks between them and none after the last.
    EXPECT_EQ(list.lines.count(QLatin1Char('\r')), 3);
    EXPECT_TRUE(list.lines.contains(QStringLiteral("100.00"))) << list.lines.toStdString();

    const CategoryTexts texts = gather_student_costs(job.db());
    // Three of the records name Equipment and the bus fare names nothing, which leads to 6 as
    // well, so this one text holds everything: 2 x 1165.00.
    EXPECT_EQ(centre_total_text(texts[6]), QStringLiteral("2330.00"));   // each an Equipment item
    // tec_return_figures is handed only the database, so the gathered texts have to be written as
    // rows before it is called.
    write_student_rows(job.db(), texts);
    EXPECT_EQ(basCV::format_amount(tec_return_figures(job.db()).total), QStringLiteral("2330.00"));
    __int128 analysed = 0;
    for (const AnalysisRow& r : analysis_rows(texts[6], false))
        analysed += r.amount.scaled;
    // Whole ten-thousandths add up without rounding: 2330.00 is 23300000.
    EXPECT_TRUE(analysed == __int128(23300000));
}

// The fee's item comes first and the course's standards follow, all dated "No date". A standard
// costing 0 still makes an item of 0.00, but one whose cost is null makes none.
TEST_F(AccumulationTest, CourseFeeThenStandardsBlock)
{
    const auto s = student(QStringLiteral("Family"), QStringLiteral("First"));
    const auto c = course(QStringLiteral("St John's First Aid"));
    student_course(s, c, QStringLiteral("250"));
    // 75000 ten-thousandths, shown as 7.50 in the item.
    course_unit(s, c, QStringLiteral("6401"), db::Currency{75000});
    course_unit(s, c, QStringLiteral("6402"), db::Currency{0});
    course_unit(s, c, QStringLiteral("6403"), db::Value());   // no cost: no item
    update_costs();
    const QString expected = QStringLiteral("No date^250.00^Course St John's First Aid (Family, First)^^^~"
                                            "No date^7.50^U/S 6401 v 1 (Family, First)^^No^~"
                                            "No date^0.00^U/S 6402 v 1 (Family, First)^^No^~");
    EXPECT_EQ(row(QStringLiteral("WAssessment")), expected);
    // update_costs leaves the same text in memory as in the row, final "~" included.
    EXPECT_EQ(sCostdetails[5], expected);
    // 250.00 + 7.50 + 0.00.
    EXPECT_EQ(centre_total_text(expected), QStringLiteral("257.50"));
}

// Each placement's standards form a block that ends in "~", and a further "~" parts one block from
// the next. The text therefore holds "~~", an empty item, which anything splitting it has to pass
// over.
TEST_F(AccumulationTest, PlacementBlocksLeaveAnEmptyItemBetweenThem)
{
    const auto s = student(QStringLiteral("Family"), QStringLiteral("First"));
    const auto p1 = placement(s, QStringLiteral("One"), QString());
    // Paid is true for this one only, so its item shows Yes and the others No.
    placement_unit(s, p1, QStringLiteral("1"), QStringLiteral("12.5"), true);
    placement_unit(s, p1, QStringLiteral("2"), QStringLiteral("1"));
    const auto p2 = placement(s, QStringLiteral("Two"), QStringLiteral("01/02/2016|Taxi|7.5|Transport~"));
    placement_unit(s, p2, QStringLiteral("3"), QStringLiteral("2"));
    update_costs();
    EXPECT_EQ(row(QStringLiteral("WAssessment")), QStringLiteral("No date^12.50^U/S 1 v 2 (Family, First)^^Yes^~"
                                                                  "No date^1.00^U/S 2 v 2 (Family, First)^^No^~~"
                                                                  "No date^2.00^U/S 3 v 2 (Family, First)^^No^~"));
    // An amount from a stored cost text is copied as typed, 7.5, while a standard's cost above is
    // written with two decimals, 12.50.
    EXPECT_EQ(row(QStringLiteral("WTransport")), QStringLiteral("01/02/2016^7.5^Taxi (Family, First)^^^"));
}

// A course's other assessments form a block after its standards, parted from it by an empty item.
// The rows already there are treated unequally: the first of the type takes the new text and the
// second stays, so the count remains 2.
TEST_F(AccumulationTest, OtherAssessmentsAndTheSecondRowOfAType)
{
    const auto s = student(QStringLiteral("Ngāta"), QStringLiteral("Mere"));
    const auto c = course(QStringLiteral("Forklift"));
    student_course(s, c, db::Value(), QStringLiteral("05/05/2026|Bus, return|12|Transport~"));
    course_unit(s, c, QStringLiteral("10851"), db::Currency{200000});
    // The "^" in the name would split the item in two, so it comes out as "-".
    course_other(s, c, QStringLiteral("Licence^A"), db::Currency{455000});
    exec(QStringLiteral("insert into [Costs] ([Type], [Details]) values ('WAssessment', 'old^1^x~')"));
    exec(QStringLiteral("insert into [Costs] ([Type], [Details]) values ('WAssessment', 'second^1^x~')"));
    get_costs();
    EXPECT_EQ(row(QStringLiteral("WAssessment")), QStringLiteral("No date^20.00^U/S 10851 v 1 (Ngāta, Mere)^^No^~~"
                                                                  "No date^45.50^Outcome Licence-A (Ngāta, Mere)^^No^~"));
    EXPECT_EQ(rows(QStringLiteral("WAssessment")), 2);
    EXPECT_EQ(row(QStringLiteral("WTransport")), QStringLiteral("05/05/2026^12^Bus, return (Ngāta, Mere)^^^"));
    // get_costs leaves the program-wide texts alone.
    EXPECT_EQ(sCostdetails[5], QString());
    // A second run writes the same texts.
    const QString before = row(QStringLiteral("WAssessment"));
    // The count starts again from the students' records and replaces the row's text; were it added
    // to what the row holds, each run would double the costs.
    update_costs();
    EXPECT_EQ(row(QStringLiteral("WAssessment")), before);
}

// The rows are written as one transaction: when one write fails, those already made are undone and
// the error reaches the caller.
TEST_F(AccumulationTest, AFailedWriteLeavesEveryRowAsItWas)
{
    const auto s = student(QStringLiteral("Family"), QStringLiteral("First"));
    // Transport already has a row, which is changed before the failure. Other has none, so its
    // write is an insert, and an insert is what the trigger stops.
    placement(s, QStringLiteral("One"), QStringLiteral("d|Taxi|5|Transport~d|Gloves|9|Other~"));
    exec(QStringLiteral("insert into [Costs] ([Type], [Details]) values ('WTransport', 'old^1^x~')"));
    exec(QStringLiteral("insert into [Costs] ([Type], [Details]) values ('WAdmin', 'old^2^y~')"));
    // The last category's write fails, after the others have been made.
    ASSERT_EQ(testing_support::run_shell(QStringLiteral("sqlite3 '%1' \"create trigger fail before insert on Costs "
                                                        "when new.Type = 'WOther' begin select raise(abort, 'full'); "
                                                        "end;\"")
                                             .arg(basCV::sDbpath)),
              0);
    EXPECT_THROW(update_costs(), db::Error);
    EXPECT_EQ(row(QStringLiteral("WTransport")), QStringLiteral("old^1^x~"));
    EXPECT_EQ(row(QStringLiteral("WAdmin")), QStringLiteral("old^2^y~"));
    EXPECT_EQ(rows(QStringLiteral("WOther")), 0);
    // The program-wide text is still empty, so a failed run does not leave figures in memory that
    // the file lacks.
    EXPECT_EQ(sCostdetails[3], QString());
    // The count is back at 0 although the work ended in an exception.
    EXPECT_EQ(basCV::iDbusers, 0);
}

// Stands in for another copy of the program that, the first time this
// copy lets go of the year file's write lock, changes a fare and counts the
// costs again; every other call goes to the handler it replaced.
class CopyAtRelease : public db::LockWaitHandler {
public:
    // Puts itself in the place of the current handler and keeps that one, to pass calls on to it
    // and to restore it. The action is stored before the handler is set, so it is ready when the
    // first call comes.
    explicit CopyAtRelease(std::function<void()> act) : act_(std::move(act)) { before_ = db::set_lock_wait_handler(this); }
    // Restores the earlier handler; without this the database code would go on calling an object
    // that no longer exists.
    ~CopyAtRelease() override { db::set_lock_wait_handler(before_); }
    bool waiting(qint64 ms) override { return before_ ? before_->waiting(ms) : true; }
    void waitEnded() override
    {
        if (before_)
            before_->waitEnded();
    }
    // The base class is named in the call because a plain call would come back to this same method
    // without end.
    void processEvents() override
    {
        if (before_)
            before_->processEvents();
        else
            db::LockWaitHandler::processEvents();
    }
    void writeLockReleased() override
    {
        if (before_)
            before_->writeLockReleased();
        if (acted)
            return;
        // Set before the action runs, not after: the action commits a transaction of its own, and
        // the release of that lock can call this method again.
        acted = true;
        act_();
    }
    bool acted = false;

private:
    std::function<void()> act_;
    // The handler that was in place before, possibly null; it is borrowed and not deleted here.
    db::LockWaitHandler* before_ = nullptr;
};

// The students' cost rows are written in the transaction that gathered
// them: another copy that changes a fare and counts the costs again the
// moment this one lets the file go never has its rows written over by
// this copy's older count. The rows left are those of the fares as they
// stand.
TEST_F(AccumulationTest, TheRowsLeftAreThoseOfTheItemsAsTheyStand)
{
    const auto s = student(QStringLiteral("Family"), QStringLiteral("First"));
    placement(s, QStringLiteral("One"), QStringLiteral("01/02/2026|Bus fare|12.50|Transport~"));
    // The other copy works through its own database object and keeps the change of fare, the
    // gathering and the writing in one transaction, so its rows fit its fare of 14.00.
    CopyAtRelease other([] {
        auto d = db::Database::open(basCV::sDbpath);
        db::Transaction tx(*d);
        d->execute(QStringLiteral("update [Placements] set [Student costs] = '01/02/2026|Bus fare|14.00|Transport~'"));
        write_student_rows(*d, gather_student_costs(*d));
        tx.commit();
    });
    // The order inside this call is what matters: this copy counts 12.50 and commits, the release
    // of the lock lets the other copy write 14.00, and nothing may be written after that from the
    // older count.
    update_costs();
    // If the other copy never acted, the checks below would say nothing about two writers.
    ASSERT_TRUE(other.acted);
    EXPECT_EQ(sCostdetails[3], QStringLiteral("01/02/2026^12.50^Bus fare (Family, First)^^^"))
        << "this copy counted the fare as it was";
    EXPECT_EQ(row(QStringLiteral("WTransport")), QStringLiteral("01/02/2026^14.00^Bus fare (Family, First)^^^"));
    auto d = db::Database::open(basCV::sDbpath);
    const CategoryTexts now = gather_student_costs(*d);
    // Each row must equal a new gathering, and a category without items must have no text in
    // either.
    for (int i = 0; i < kCategories; ++i)
        EXPECT_EQ(read_row(*d, centre_type(i)), now[i]) << centre_type(i).toStdString();
}

// Another copy moves a fare between a student's placement and course, each
// move one transaction, while the costs are gathered again and again: every
// gathering counts the fare once, in the state of one moment.
TEST_F(AccumulationTest, AnItemAnotherCopyMovesIsCountedOnce)
{
    const auto s = student(QStringLiteral("Family"), QStringLiteral("First"));
    const QString fare = QStringLiteral("01/02/2026|Bus fare|12.50|Transport~");
    const auto p = placement(s, QStringLiteral("One"), fare);
    // The course starts without a cost text, so the fare is in one place only when the moves
    // begin.
    student_course(s, course(QStringLiteral("Forklift")), db::Value());
    // Standards without costs, enough that reading them takes a while.
    exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 20000) "
                        "insert into [Placement units] ([Student ID], [Placement ID], [Unit]) "
                        "select %1, %2, i from n")
             .arg(s)
             .arg(p));
    // The path of a file that does not exist yet; creating it is the sign for the other program to
    // end.
    const QString stop = path(QStringLiteral("stop moving"));
    QProcess mover;
    mover.start(QStringLiteral(CORVALE_YEAR_WRITER), {QStringLiteral("move-item"), basCV::sDbpath, fare, stop});
    QByteArray out;
    // Output can arrive in pieces, so it is collected until the word is complete. Each wait lasts
    // at most a minute, after which the assertion below reports what the program wrote to its
    // error output.
    while (!out.contains("moving") && mover.waitForReadyRead(60000))
        out += mover.readAllStandardOutput();
    ASSERT_TRUE(out.contains("moving")) << mover.readAllStandardError().constData();
    // A gathering that read the placements before a move and the courses after it would find the
    // fare twice, and in the opposite case not at all. Twelve runs give the moves many chances to
    // fall between the two readings.
    for (int run = 1; run <= 12; ++run) {
        update_costs();
        EXPECT_EQ(sCostdetails[3], QStringLiteral("01/02/2026^12.50^Bus fare (Family, First)^^^")) << "run " << run;
    }
    // The empty file is enough, as its being there is the signal.
    QFile(stop).open(QIODevice::WriteOnly);
    ASSERT_TRUE(mover.waitForFinished(60000));
    EXPECT_EQ(mover.exitCode(), 0) << mover.readAllStandardError().constData();
    // The other copy went on moving while the costs were gathered.
    EXPECT_GE(QString::fromUtf8(mover.readAllStandardOutput()).trimmed().toInt(), 2);
}

}  // namespace
