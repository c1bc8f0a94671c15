// The "Students out between" list on a year database made from the template.
#include "lists/frmCVPrints_report.h"
#include "lists/out_between.h"
#include "platform/db/db.h"
#include "platform/print/print.h"
#include "store/basCV.h"
#include "support/program_folder.h"
#include "support/qt_print.h"

#include <QLocale>

namespace {

// What the list printed, in order: "H <line>" for each line of text outside
// tables, "R <cells>" for a table row (cells joined by " / ", line breaks
// as "^").
QStringList printed(const print::Document& doc)
{
    QStringList out;
    for (const print::Page& p : doc.pages())
        for (const print::Op& op : p.ops) {
            if (const auto* r = std::get_if<print::TableRowOp>(&op)) {
                if (!r->continued)
                    out << QStringLiteral("R ") + QStringList(r->cells.begin(), r->cells.end()).join(QStringLiteral(" / ")).replace(u'\r', u'^');
            } else if (const auto* t = std::get_if<print::TextOp>(&op)) {
                if (!t->text.trimmed().isEmpty())
                    out << QStringLiteral("H ") + t->text;
            }
        }
    return out;
}

class OutBetweenTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        d_ = db::Database::open(prepared_year(2016));
        basCV::sSchoolname = QStringLiteral("Quillmere High");
        basCV::set_today(QDate(2016, 3, 10));
        basCV::sPrefyear = QStringLiteral("2016");
        d_->execute(QStringLiteral("Insert into [Employers] ([ID], [Employer], [Contact], [Phone], [Cell phone]) "
                                   "values (57, 'Ōtaki Motors | Ltd', 'Kate', '04 1', '021 1')"));
        d_->execute(QStringLiteral("Insert into [Courses] ([ID], [Course], [Provider], [Contact], [Phone]) values "
                                   "(3, 'First Aid', 'St John', 'Sam', '04 2')"));
    }
    void TearDown() override
    {
        basCV::set_today(QDate());
        d_.reset();
        ProgramFolderTest::TearDown();
    }

    std::int64_t student(const QString& family, const QString& first)
    {
        d_->execute(QStringLiteral("Insert into [Students] ([Family name], [First names]) values (?, ?)"), {family, first});
        return d_->lastInsertKey();
    }
    void placement(std::int64_t s, const QString& title, const QString& start, const QString& end,
                   const QString& day = {}, const db::Value& employer = db::Value(57), const QString& to = {},
                   const QString& back = {}, const QString& comment = {}, int withdrawn = 0)
    {
        d_->execute(QStringLiteral("Insert into [Placements] ([Student ID], [Title], [Start date], [End date], [Day], "
                                   "[Employer ID], [Times note], [Transport to], [Transport back], "
                                   "[Transport comment], [Withdrawn]) values (?, ?, ?, ?, ?, ?, '9-3', ?, ?, ?, ?)"),
                    {db::Value(s), title, start, end, day, employer, to, back, comment, db::Value(withdrawn)});
    }
    QStringList run(const lists::OutBetweenRequest& request)
    {
        lists::start_report(report_);
        lists::print_students_out_between(report_, *d_, request);
        report_.vsp1.EndDoc();
        return printed(report_.vsp1);
    }
    QStringList days(const QStringList& lines)
    {
        QStringList out;
        for (const QString& l : lines)
            if (l.startsWith(QStringLiteral("H Out on ")))
                out << l.mid(9, 10);
        return out;
    }

    std::unique_ptr<db::Database> d_;
    lists::Report report_;
};

TEST_F(OutBetweenTest, DaysOnTheStartDatesWeekdayWithinTheRange)
{
    const auto a = student(QStringLiteral("Ngāta"), QStringLiteral("Aroha"));
    placement(a, QStringLiteral("Mondays"), QStringLiteral("01/02/2016"), QString(), QStringLiteral("Tuesday"));
    const auto b = student(QStringLiteral("O'Brien"), QStringLiteral("Seán"));
    placement(b, QStringLiteral("Tuesdays to the 16th"), QStringLiteral("02/02/2016"), QStringLiteral("16/02/2016"));
    placement(b, QStringLiteral("Soon"), QStringLiteral("03/02/2016"), QStringLiteral("soon"));
    placement(b, QStringLiteral("Withdrawn"), QStringLiteral("01/02/2016"), QString(), {}, db::Value(57), {}, {}, {}, 1);
    placement(b, QStringLiteral("Backwards"), QStringLiteral("10/02/2016"), QStringLiteral("01/02/2016"));
    placement(b, QStringLiteral("No start"), QString(), QStringLiteral("01/03/2016"));
    const struct { const char* from; const char* to; QStringList days; } cases[] = {
        {"01/02/2016", "16/02/2016", {"01/02/2016", "02/02/2016", "03/02/2016", "08/02/2016", "09/02/2016",
                                      "10/02/2016", "15/02/2016", "16/02/2016"}},
        {"16/02/2016", "01/02/2016", {"01/02/2016", "02/02/2016", "03/02/2016", "08/02/2016", "09/02/2016",
                                      "10/02/2016", "15/02/2016", "16/02/2016"}},   // reversed: ascending
        {"23/02/2016", "", {}},                                 // a Tuesday after the end: nobody
        {"22/02/2016", "nonsense", {"22/02/2016"}},              // To no date: the From day alone
        {"26/12/2016", "31/12/2016", {"26/12/2016", "28/12/2016"}},   // no end, or "soon": to 31 December
        {"soon", "16/02/2016", {}},                              // From no date: the head alone
    };
    for (const auto& c : cases) {
        const QStringList lines = run({QString::fromLatin1(c.from), QString::fromLatin1(c.to), 0, {}, false});
        EXPECT_EQ(days(lines), c.days) << c.from << " - " << c.to;
        EXPECT_EQ(lines.value(0), QStringLiteral("R Student / Placement / Employer / Time note"));
        EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("Withdrawn")));
        EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("Backwards")));
        EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("No start")));
    }
    const QStringList monday = run({QStringLiteral("01/02/2016"), QStringLiteral("01/02/2016"), 0, {}, false});
    EXPECT_EQ(monday, (QStringList{
                          "R Student / Placement / Employer / Time note",
                          "H Out on 01/02/2016",
                          "R Ngāta, Aroha / Placement : ^Mondays / Ōtaki Motors | Ltd^Contact : Kate^Phone : 04 "
                          "1^Cell : 021 1 / 9-3",
                      }));
}

TEST_F(OutBetweenTest, VariousPlacementsAndTheClosingNote)
{
    const auto a = student(QStringLiteral("Smith"), QStringLiteral("Jo"));
    placement(a, QStringLiteral("Anywhere"), QStringLiteral("01/02/2016"), QStringLiteral("12/02/2016"),
              QStringLiteral("Various"), db::Value());   // no employer key
    const QStringList with = run({QStringLiteral("01/02/2016"), QStringLiteral("14/02/2016"), 0, {}, true});
    EXPECT_EQ(days(with).size(), 12);
    EXPECT_EQ(with.filter(QStringLiteral("Smith, Jo ***")).size(), 10);
    EXPECT_EQ(with.filter(QStringLiteral("R Smith, Jo / ")).size(), 2);
    EXPECT_TRUE(with.contains(QStringLiteral("R Smith, Jo / Placement : ^Anywhere /  / 9-3")));
    EXPECT_EQ(with.value(with.size() - 2),
              QStringLiteral("H ***  N.B.  The placement(s) with *** beside the student name occur on the day : "
                             "'Various'"));
    EXPECT_EQ(with.last(), QStringLiteral("H          and may not actually occur between the dates requested. "
                                          "(01/02/2016 and 14/02/2016)"));
    const QStringList without = run({QStringLiteral("01/02/2016"), QStringLiteral("14/02/2016"), 0, {}, false});
    EXPECT_EQ(days(without), (QStringList{"01/02/2016", "08/02/2016"}));
    EXPECT_FALSE(without.join(u'\n').contains(QStringLiteral("N.B.")));
}

TEST_F(OutBetweenTest, TransportModes)
{
    const auto a = student(QStringLiteral("Smith"), QStringLiteral("Jo"));
    placement(a, QStringLiteral("Bus both"), QStringLiteral("01/02/2016"), QString(), {}, db::Value(57),
              QStringLiteral("Bus"), QStringLiteral("Bus"), QStringLiteral("Stop 4"));
    placement(a, QStringLiteral("Lower bus"), QStringLiteral("01/02/2016"), QString(), {}, db::Value(57),
              QStringLiteral("bus"), QStringLiteral("Walk"), QStringLiteral("Ask"));
    d_->execute(QStringLiteral("Insert into [Student courses] ([Student ID], [Course ID], [Start date], [Times note]) "
                               "values (?, 3, '01/02/2016', 'all day')"),
                {db::Value(a)});
    const auto rows = [&](int transport, const QString& kind) {
        QStringList out = run({QStringLiteral("01/02/2016"), QString(), transport, kind, false});
        out.removeFirst();   // the head
        out.removeFirst();   // the day
        for (QString& l : out)
            l.replace(QStringLiteral("Ōtaki Motors | Ltd^Contact : Kate^Phone : 04 1^Cell : 021 1"),
                      QStringLiteral("E"));
        return out;
    };
    EXPECT_EQ(rows(0, {}), (QStringList{"R Smith, Jo / Placement : ^Bus both / E / 9-3",
                                        "R Smith, Jo / Placement : ^Lower bus / E / 9-3",
                                        "R Smith, Jo / Course :^First Aid / St John^Contact : Sam^Phone : 04 2^Cell :  / all day"}));
    EXPECT_EQ(report_.vsp1.pages().front().orientation, print::orPortrait);
    EXPECT_EQ(rows(1, {}), (QStringList{"R Smith, Jo / Placement : ^Bus both / E / 9-3 / Bus / Bus", "R Stop 4",
                                        "R Smith, Jo / Placement : ^Lower bus / E / 9-3 / bus / Walk", "R Ask",
                                        "R Smith, Jo / Course :^First Aid / St John^Contact : Sam^Phone : 04 2^Cell :  / all day /  / "}));
    EXPECT_EQ(report_.vsp1.pages().front().orientation, print::orLandscape);
    EXPECT_EQ(rows(2, QStringLiteral("Bus")),
              (QStringList{"R Smith, Jo / Placement : ^Bus both / E / 9-3 / Bus / Bus", "R Stop 4",
                           "R Smith, Jo / Placement : ^Lower bus / E / 9-3 /  / ",
                           "R Smith, Jo / Course :^First Aid / St John^Contact : Sam^Phone : 04 2^Cell :  / all day /  / "}));
}

TEST_F(OutBetweenTest, DatesAreDayFirstWhateverTheLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto a = student(QStringLiteral("Smith"), QStringLiteral("Jo"));
    placement(a, QStringLiteral("Mondays"), QStringLiteral("01/02/2016"), QString());
    EXPECT_EQ(days(run({QStringLiteral("1/2/2016"), QStringLiteral("1/2/2016"), 0, {}, false})),
              QStringList{QStringLiteral("01/02/2016")});
    QLocale::setDefault(before);
    const struct { const char* typed; const char* left; } cases[] = {
        {"1.2.2016", "01/02/2016"}, {"1/2/16", "01/02/2016"}, {"soon", "soon"}, {"", ""}, {"31.02.2016", "31/02/2016"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lists::tidy_out_date(QString::fromLatin1(c.typed)), QString::fromLatin1(c.left)) << c.typed;
}

}  // namespace
