// The doctors page: the grid filled by name with empty rows below, a row
// stored after each edit of its cells, the right mouse button deleting a
// doctor (the doctor's students then having none), and the import of
// Classroom Manager's doctors.
#include "config/DoctorsPage.h"
#include "config/frmCVPath.h"
#include "platform/jet/jet.h"
#include "register_fixture.h"
#include "support/answers.h"
#include "support/caption_fit.h"
#include "support/grid_drag.h"
#include "support/sqlite3_tool.h"
#include "support/year_out_of_reach.h"
#include "support/refused_write.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

using namespace basCV;
using config::DoctorsPage;
using register_testing::RegisterTest;

namespace {

class DoctorsTest : public RegisterTest {
protected:
    qint64 doctor(const QString& name, const QString& address = {}, const QString& phone = {})
    {
        return insert(QStringLiteral("Insert into [Doctors] ([Name], [Address], [Phone]) values (?, ?, ?)"),
                      {name, address, phone});
    }
    qint64 student(const QString& family, qint64 doctorKey)
    {
        return insert(QStringLiteral("Insert into [Students] ([Family name], [First names], [Medications], [Doctor "
                                     "ID]) values (?, 'Aroha', 'Inhaler', ?)"),
                      {family, doctorKey});
    }
    QStringList names(const DoctorsPage& p) const
    {
        QStringList out;
        for (int r = 1; r < p.vsfDoctors->Rows() && !p.vsfDoctors->TextMatrix(r, 1).isEmpty(); ++r)
            out << p.vsfDoctors->TextMatrix(r, 1);
        return out;
    }
    QStringList table() const { return rows(QStringLiteral("Select [Name], [Address], [Phone] from [Doctors] order by [ID]")); }

    // Types into a cell as the user does: a click opens it, Enter ends it.
    void type_cell(DoctorsPage& p, int row, int col, const QString& text)
    {
        click_cell(p.vsfDoctors, row, col);
        ASSERT_TRUE(p.vsfDoctors->isEditing()) << "the click did not open the cell";
        auto* line = qobject_cast<QLineEdit*>(p.vsfDoctors->editor());
        ASSERT_NE(line, nullptr);
        line->selectAll();
        QTest::keyClicks(line, text);
        if (text.isEmpty())
            QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClick(line, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    void right_click(DoctorsPage& p, int row, int col = 1) { click_cell(p.vsfDoctors, row, col, Qt::RightButton); }

    std::unique_ptr<DoctorsPage> page()
    {
        auto p = std::make_unique<DoctorsPage>();
        p->resize(900, 700);
        show(p.get());
        p->load();
        return p;
    }
};

TEST_F(DoctorsTest, TheGridListsDoctorsByNameWithFiftyEmptyRowsBelow)
{
    const qint64 hone = doctor(QStringLiteral("Dr Hone Heke"), QStringLiteral("1 Main St"), QStringLiteral("555 1"));
    doctor(QStringLiteral("dr ana lee"));
    auto p = page();
    testing_support::expect_captions_fit(p.get());
    ui::FlexGrid* g = p->vsfDoctors;
    EXPECT_EQ(g->Cols(), 4);
    EXPECT_EQ(g->TextMatrix(0, 0), QStringLiteral("ID"));
    EXPECT_EQ(g->TextMatrix(0, 3), QStringLiteral("Phone"));
    EXPECT_EQ(g->ColWidth(0), 0);
    EXPECT_EQ(g->ColWidth(1), 2500);
    EXPECT_EQ(g->ColWidth(2), 4500);
    EXPECT_EQ(g->ColWidth(3), 1500);
    EXPECT_EQ(names(*p), (QStringList{"dr ana lee", "Dr Hone Heke"}));
    EXPECT_EQ(g->TextMatrix(2, 0), QString::number(hone));
    EXPECT_EQ(g->TextMatrix(2, 2), QStringLiteral("1 Main St"));
    EXPECT_EQ(g->Rows(), 1 + 2 + 50);
    EXPECT_EQ(g->TextMatrix(52, 1), QString());

    // A fresh fill after typing: same order rules, again 50 empty rows.
    type_cell(*p, 3, 1, QStringLiteral("Dr Bea Ng"));
    p->load();
    EXPECT_EQ(names(*p), (QStringList{"dr ana lee", "Dr Bea Ng", "Dr Hone Heke"}));
    EXPECT_EQ(g->Rows(), 1 + 3 + 50);
}

TEST_F(DoctorsTest, TheUserDragsAColumnWider)
{
    doctor(QStringLiteral("Dr Hone Heke"), QStringLiteral("1 Main St"));
    auto p = page();
    ui::FlexGrid* g = p->vsfDoctors;
    const int address = g->horizontalHeader()->sectionSize(2);
    testing_support::drag_column_edge(*g, 2, 60);
    EXPECT_EQ(g->ColWidth(2), ui::twips(address + 60));
    EXPECT_EQ(g->ColWidth(1), 2500);
    EXPECT_FALSE(g->isEditing());
}

TEST_F(DoctorsTest, ARowIsStoredWholeAfterEachEditOnceItHasAName)
{
    auto p = page();
    ui::FlexGrid* g = p->vsfDoctors;

    // An address typed first stores nothing: the user is told why, and the
    // address stays in the row to be completed.
    ui::script::answer(ui::vbOK);
    type_cell(*p, 1, 2, QStringLiteral("12 O'Rorke Rd"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("This doctor does not yet have a name")});
    EXPECT_TRUE(table().isEmpty());
    EXPECT_EQ(g->TextMatrix(1, 0), QString());
    EXPECT_EQ(g->TextMatrix(1, 2), QStringLiteral("12 O'Rorke Rd"));

    // The name stores the whole row and the row takes its key at once.
    type_cell(*p, 1, 1, QStringLiteral("Dr Tui O'Brien"));
    const QStringList stored = rows(QStringLiteral("Select [ID], [Name], [Address], [Phone] from [Doctors]"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0], g->TextMatrix(1, 0) + QStringLiteral("|Dr Tui O'Brien|12 O'Rorke Rd|"));

    // Later edits of the row change the same doctor.
    type_cell(*p, 1, 3, QStringLiteral("555 0123"));
    EXPECT_EQ(table(), QStringList{"Dr Tui O'Brien|12 O'Rorke Rd|555 0123"});

    // Emptying the name stores nothing: the user is told, and the row
    // shows the name the register keeps.
    ui::script::answer(ui::vbOK);
    type_cell(*p, 1, 1, QString());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("A doctor's name cannot be left empty.\rThe doctor keeps the name "
                                                     "Dr Tui O'Brien.")});
    EXPECT_EQ(g->TextMatrix(1, 1), QStringLiteral("Dr Tui O'Brien"));
    EXPECT_EQ(table(), QStringList{"Dr Tui O'Brien|12 O'Rorke Rd|555 0123"});
    p->load();
    EXPECT_EQ(names(*p), QStringList{"Dr Tui O'Brien"});
}

// Typing stops at what each column holds: a name typed past 50 characters
// (an address past 100, a phone past 30) is stored as the box took it, and
// the row shows what the file holds, with no error report.
TEST_F(DoctorsTest, TypingStopsAtWhatEachColumnHolds)
{
    doctor(QStringLiteral("Dr Ngata"));
    auto p = page();
    ui::FlexGrid* g = p->vsfDoctors;
    const struct {
        int col;
        const char* column;
        int holds;
    } cases[] = {{1, "Name", 50}, {2, "Address", 100}, {3, "Phone", 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        const QString typed = QStringLiteral("Dr Aroha Ngata-Whaanga of the Hauraki Medical Centre, Paeroa, "
                                             "Thames-Coromandel District, by the Waihou River bridge, New Zealand");
        ASSERT_GT(typed.size(), c.holds + 5);
        type_cell(*p, 1, c.col, typed);
        EXPECT_EQ(testing_support::sqlite3_quoted(year_, QStringLiteral("select [%1] from Doctors").arg(c.column)),
                  QLatin1Char('\'') + typed.left(c.holds) + QLatin1Char('\''));
        EXPECT_EQ(g->TextMatrix(1, c.col), typed.left(c.holds));
    }
    EXPECT_TRUE(messages().isEmpty());
}

// A doctor stored without a name (by an import, or by another program) is
// a stored record: an edit of its row is stored, the name still empty. A
// new row is stored only once it has a name, the user told while it has
// none. Each edit is read back by the sqlite3 tool.
TEST_F(DoctorsTest, AnEditOfAStoredDoctorWithoutANameIsStored)
{
    const qint64 nameless = doctor(QString(), QStringLiteral("1 Old Rd"), QStringLiteral("555 1"));
    doctor(QStringLiteral("Dr Ana Lee"), QStringLiteral("2 High St"), QStringLiteral("555 2"));
    auto p = page();
    ui::FlexGrid* g = p->vsfDoctors;
    ASSERT_EQ(g->TextMatrix(1, 0), QString::number(nameless));
    struct Case {
        int col;
        const char* typed;
        const char* stored;   // the nameless doctor's row as the sqlite3 tool reads it
    };
    const Case cases[] = {
        {2, "9 Rata St, Otaki", "'','9 Rata St, Otaki','555 1'"},
        {3, "06 364 0000", "'','9 Rata St, Otaki','06 364 0000'"},
        {2, "", "'','','06 364 0000'"},
    };
    const QString query = QStringLiteral("select Name, Address, Phone from Doctors where ID = %1").arg(nameless);
    for (const Case& c : cases) {
        type_cell(*p, 1, c.col, QString::fromUtf8(c.typed));
        EXPECT_TRUE(messages().isEmpty()) << c.typed;
        EXPECT_EQ(testing_support::sqlite3_quoted(year_, query), QString::fromUtf8(c.stored)) << c.typed;
    }
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Doctors]")), 2) << "no second doctor added";

    // Named at last, the same doctor takes the name.
    type_cell(*p, 1, 1, QStringLiteral("Dr Rua"));
    EXPECT_EQ(testing_support::sqlite3_quoted(year_, query), QStringLiteral("'Dr Rua','','06 364 0000'"));
    EXPECT_EQ(testing_support::sqlite3_quoted(year_, QStringLiteral("select Name, Address, Phone from Doctors where ID "
                                                                     "<> %1").arg(nameless)),
              QStringLiteral("'Dr Ana Lee','2 High St','555 2'"));
}

// In a new row the phone and address typed before the name are kept on the
// screen, each told; the name then stores the row whole, once.
TEST_F(DoctorsTest, ANewRowWithoutANameIsRefusedAloudAndKeptToComplete)
{
    auto p = page();
    ui::FlexGrid* g = p->vsfDoctors;
    for (const auto& [col, text] : {std::pair{3, "555 0199"}, std::pair{2, "4 Beach Rd"}}) {
        ui::script::answer(ui::vbOK);
        type_cell(*p, 1, col, QString::fromLatin1(text));
        EXPECT_EQ(messages(), QStringList{QStringLiteral("This doctor does not yet have a name")}) << text;
        EXPECT_EQ(g->TextMatrix(1, col), QString::fromLatin1(text));
        EXPECT_EQ(testing_support::sqlite3_quoted(year_, QStringLiteral("select count(*) from Doctors")),
                  QStringLiteral("0"));
    }
    // A cell of an empty row entered and left says nothing.
    type_cell(*p, 2, 2, QString());
    EXPECT_TRUE(messages().isEmpty());
    type_cell(*p, 1, 1, QStringLiteral("Dr Mere"));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(testing_support::sqlite3_quoted(year_, QStringLiteral("select Name, Address, Phone from Doctors")),
              QStringLiteral("'Dr Mere','4 Beach Rd','555 0199'"));
}

TEST_F(DoctorsTest, ARefusedStoreLeavesTheRowWithoutAKey)
{
    sql(QStringLiteral("Create trigger refuse_doctors before insert on Doctors begin select raise(abort, 'refused'); "
                       "end"));
    auto p = page();
    ui::script::answer(ui::vbOK);   // the error report
    type_cell(*p, 1, 1, QStringLiteral("Dr Kim"));
    ASSERT_EQ(errors_.size(), 1);
    errors_.clear();
    messages();
    EXPECT_EQ(p->vsfDoctors->TextMatrix(1, 0), QString());

    sql(QStringLiteral("Drop trigger refuse_doctors"));
    type_cell(*p, 1, 2, QStringLiteral("3 Bay Rd"));
    EXPECT_EQ(table(), QStringList{"Dr Kim|3 Bay Rd|"});
    EXPECT_EQ(p->vsfDoctors->TextMatrix(1, 0), value(QStringLiteral("Select [ID] from [Doctors]")));
}

// The doctor's row and its students' links go in one write: the links
// refused after the row is deleted leave both, the user told and the doctor
// still listed; the deletion asked again once the file takes it does both.
TEST_F(DoctorsTest, ADeletionRefusedAtTheStudentsLinksRemovesNothing)
{
    doctor(QStringLiteral("Dr Ana Lee"));
    const qint64 hone = doctor(QStringLiteral("Dr Hone Heke"));
    student(QStringLiteral("Parata"), hone);
    sql(QStringLiteral("Create trigger refuse before update of [Doctor ID] on [Students] "
                       "begin select raise(abort, 'refused'); end"));
    const QString stored = QStringLiteral("select ID, Name from Doctors order by ID; "
                                          "select [Family name], [Doctor ID] from Students order by ID");
    const QString before = testing_support::sqlite3_quoted(year_, stored);
    auto p = page();
    ui::script::answer(ui::vbYes);
    ui::script::answer(ui::vbOK);   // the error report
    right_click(*p, 2);
    EXPECT_EQ(messages().size(), 2);
    EXPECT_EQ(errors_.size(), 1);
    errors_.clear();
    EXPECT_EQ(testing_support::sqlite3_quoted(year_, stored), before);
    EXPECT_EQ(names(*p), (QStringList{"Dr Ana Lee", "Dr Hone Heke"}));

    sql(QStringLiteral("Drop trigger refuse"));
    ui::script::answer(ui::vbYes);
    right_click(*p, 2);
    messages();
    EXPECT_EQ(names(*p), QStringList{"Dr Ana Lee"});
    EXPECT_EQ(testing_support::sqlite3_quoted(year_, QStringLiteral("select Name from Doctors; select [Family name], "
                                                                    "[Doctor ID] from Students")),
              QStringLiteral("'Dr Ana Lee'\n'Parata',0"));
}

TEST_F(DoctorsTest, TheRightButtonDeletesADoctorAndItsStudentsKeepTheirRows)
{
    const qint64 ana = doctor(QStringLiteral("Dr Ana Lee"));
    const qint64 hone = doctor(QStringLiteral("Dr Hone Heke"));
    const qint64 s1 = student(QStringLiteral("Parata"), hone);
    const qint64 s2 = student(QStringLiteral("Smith"), hone);
    student(QStringLiteral("Ngata"), ana);
    auto p = page();

    // Nothing on the heading, on an empty row, or with the left button.
    right_click(*p, 0);
    right_click(*p, 10);
    click_cell(p->vsfDoctors, 2, 1);
    p->vsfDoctors->FinishEditing(true);
    EXPECT_TRUE(messages().isEmpty());

    ui::script::answer(ui::vbNo);
    right_click(*p, 2, 2);
    EXPECT_EQ(last_style(), ui::vbYesNo + ui::vbCritical);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Delete this doctor?\r2 students have this doctor.\rThese "
                                                     "connections will be lost if you proceed.")});
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Doctors]")), 2);
    EXPECT_EQ(names(*p), (QStringList{"Dr Ana Lee", "Dr Hone Heke"}));

    ui::script::answer(ui::vbYes);
    right_click(*p, 2);
    messages();
    EXPECT_EQ(names(*p), QStringList{"Dr Ana Lee"});
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Doctors] where [ID] = ?"), {hone}), 0);
    EXPECT_EQ(rows(QStringLiteral("Select [ID], [Family name], [Medications], [Doctor ID] from [Students] where [ID] "
                                  "in (?, ?) order by [ID]"),
                   {s1, s2}),
              (QStringList{QStringLiteral("%1|Parata|Inhaler|0").arg(s1), QStringLiteral("%1|Smith|Inhaler|0").arg(s2)}));
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Students] where [Doctor ID] = ?"), {ana}), 1);

    // A doctor without students is asked about without an icon.
    doctor(QStringLiteral("Dr Zed"));
    p->load();
    ui::script::answer(ui::vbYes);
    right_click(*p, 2);
    EXPECT_EQ(last_style(), ui::vbYesNo);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Delete this doctor?")});
    EXPECT_EQ(table(), QStringList{"Dr Ana Lee||"});
}

// A doctor no student has is deleted only on Yes: No, Escape and the close
// box leave the year file as it was and the doctor in the grid.
TEST_F(DoctorsTest, EveryAnswerButYesToDeletingADoctorWithoutStudentsWritesNothing)
{
    using testing_support::Answer;
    doctor(QStringLiteral("Dr Ana Lee"));
    doctor(QStringLiteral("Dr Zed"), QStringLiteral("1 Main St"), QStringLiteral("555 1234"));
    auto p = page();
    for (Answer a : {Answer::No, Answer::Escape, Answer::Close, Answer::Yes}) {
        SCOPED_TRACE(testing_support::answer_name(a));
        const QString before = testing_support::sqlite3_dump(year_);
        ASSERT_TRUE(before.contains(QStringLiteral("'Dr Zed'")));
        testing_support::give(a);
        right_click(*p, 2);
        EXPECT_EQ(messages(), QStringList{QStringLiteral("Delete this doctor?")});
        EXPECT_EQ(ui::script::pending(), 0);
        if (a == Answer::Yes) {
            EXPECT_EQ(table(), QStringList{"Dr Ana Lee||"});
            EXPECT_EQ(names(*p), QStringList{"Dr Ana Lee"});
        } else {
            EXPECT_EQ(testing_support::sqlite3_dump(year_), before);
            EXPECT_EQ(names(*p), (QStringList{"Dr Ana Lee", "Dr Zed"})) << "the grid still shows what the file holds";
        }
    }
}

// ---------------------------------------------------------------- the import

class DoctorsImportTest : public DoctorsTest {
protected:
    // A Classroom Manager folder whose cm.mdb holds these doctors (name,
    // phone, address at columns 1, 3 and 4).
    QString cm_folder(const std::vector<std::array<const char*, 3>>& doctors)
    {
        const QString folder = path(QStringLiteral("CM"));
        QDir().mkpath(folder);
        QString sql = QStringLiteral("create table Doctors (DocID integer primary key, DocName text, Practice text, "
                                     "DocPhone text, DocAddress text);");
        for (const auto& d : doctors)
            sql += QStringLiteral("insert into Doctors (DocName, Practice, DocPhone, DocAddress) values (%1, 'x', %2, "
                                  "%3);")
                       .arg(literal(d[0]), literal(d[1]), literal(d[2]));
        jet::create_sqlite_file(QDir(folder).filePath(QStringLiteral("cm.mdb")), sql);
        return folder;
    }
    static QString literal(const char* s)
    {
        if (!s)
            return QStringLiteral("null");
        return QLatin1Char('\'') + QString::fromUtf8(s).replace(QLatin1Char('\''), QStringLiteral("''")) +
               QLatin1Char('\'');
    }
};

TEST_F(DoctorsImportTest, ClassroomManagersDoctorsAreAddedOnceEach)
{
    doctor(QStringLiteral("Dr Hone Heke"), QStringLiteral("1 Main St"), QStringLiteral("555 1"));
    doctor(QStringLiteral("Dr Ana Lee"), QStringLiteral("2 Bay Rd"), QStringLiteral("555 2"));
    sCMPath = cm_folder({{"DR HONE HEKE", "555 1", "1 MAIN ST"},           // a stored doctor but for case
                         {"Dr Ana Lee", "555 9999", "2 Bay Rd"},           // the phone differs: a second row
                         {"Dr Mere O'Connor", "555 3", "4 O'Rorke Rd"},    // apostrophes
                         {"Dr Mere O'Connor", "555 3", "4 O'Rorke Rd"},    // listed twice by Classroom Manager
                         {"Dr No Phone", nullptr, nullptr}});
    auto p = page();
    p->cmdImport->click();
    EXPECT_TRUE(messages().isEmpty()) << "nothing reports the end";
    EXPECT_EQ(table(), (QStringList{"Dr Hone Heke|1 Main St|555 1", "Dr Ana Lee|2 Bay Rd|555 2",
                                    "Dr Ana Lee|2 Bay Rd|555 9999", "Dr Mere O'Connor|4 O'Rorke Rd|555 3",
                                    "Dr No Phone||"}));
    EXPECT_EQ(names(*p), (QStringList{"Dr Ana Lee", "Dr Ana Lee", "Dr Hone Heke", "Dr Mere O'Connor", "Dr No Phone"}))
        << "the grid is filled again in name order";
    EXPECT_EQ(p->vsfDoctors->Rows(), 1 + 5 + 50);

    // A second press adds nothing.
    p->cmdImport->click();
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Doctors]")), 5);
}

// Classroom Manager's own files: eight doctors, of which the sixth repeats
// the third's name, address and phone (another practice) and the eighth is
// the third in capitals; the seventh has no phone.
TEST_F(DoctorsImportTest, AClassroomManagerFolderGivesEachDoctorOnce)
{
    sCMPath = QStringLiteral(CORVALE_SHARED_DIR "/fixtures/jet/classroom");
    auto p = page();
    p->cmdImport->click();
    EXPECT_TRUE(messages().isEmpty());
    const QStringList doctors = {"Dr Anahera Tipene|2 Main Road, Ruatāhuna|07 555 0201",
                                 "Dr Niamh O'Rourke|45 Grey Street, Hamilton East|07 555 0202",
                                 "Dr Sam Whitlock|10 River Road, Hamilton|07 555 0203",
                                 "Dr Sam Whitlock|88 Cambridge Road, Hillcrest|07 555 0299",
                                 "Dr Rāhera Kūpenga|1 Kōwhai Lane, Ngāruawāhia|07 555 0205",
                                 "Dr Tim Barker|12 O'Neill Street, Te Awamutu|"};
    EXPECT_EQ(table(), doctors);
    EXPECT_EQ(names(*p), (QStringList{"Dr Anahera Tipene", "Dr Niamh O'Rourke", "Dr Rāhera Kūpenga",
                                      "Dr Sam Whitlock", "Dr Sam Whitlock", "Dr Tim Barker"}));
    p->cmdImport->click();
    EXPECT_EQ(table(), doctors) << "a second import adds nothing";

    // The school with no data adds none.
    sCMPath = QStringLiteral(CORVALE_SHARED_DIR "/fixtures/jet/classroom/empty");
    p->cmdImport->click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(table(), doctors);
}

// Each save of the page that writes several rows is one write: its first
// write or its last refused changes nothing, is told once and leaves the grid
// showing what the file holds; the same act with the file taking it stores
// the whole.
TEST_F(DoctorsImportTest, EachSaveOfSeveralRowsIsStoredWholeOrNotAtAll)
{
    doctor(QStringLiteral("Dr Ana Lee"));
    const qint64 hone = doctor(QStringLiteral("Dr Hone Heke"));
    student(QStringLiteral("Parata"), hone);
    student(QStringLiteral("Smith"), hone);
    sCMPath = cm_folder({{"Dr Kim Tan", "555 1", "1 Main St"}, {"Dr Lou Reed", "555 2", "2 Bay Rd"}});
    auto p = page();
    const struct {
        const char* what;
        std::function<void()> act;
        const char* first;   // the trigger that refuses its first write
        const char* last;    // and its last
        bool asks;           // a question answered Yes before it writes
        QStringList after;   // the doctors listed once it is stored
    } cases[] = {
        {"a doctor deleted with the links of the doctor's students", [&] { right_click(*p, 2); },
         "before delete on [Doctors]", "before update of [Doctor ID] on [Students] when old.[Family name] = 'Smith'",
         true, {"Dr Ana Lee"}},
        {"Classroom Manager's doctors imported", [&] { p->cmdImport->click(); },
         "before insert on [Doctors] when new.[Name] = 'Dr Kim Tan'",
         "before insert on [Doctors] when new.[Name] = 'Dr Lou Reed'", false,
         {"Dr Ana Lee", "Dr Kim Tan", "Dr Lou Reed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* refused : {c.first, c.last}) {
            SCOPED_TRACE(refused);
            const QStringList listed = names(*p);
            testing_support::act_refused(year_, [&](const QString& q) { sql(q); },
                                         testing_support::refusing_trigger(QLatin1String(refused)), c.asks,
                                         [&] { c.act(); });
            EXPECT_EQ(messages().size(), c.asks ? 2 : 1);
            EXPECT_EQ(errors_.size(), 1) << "told once";
            errors_.clear();
            EXPECT_EQ(names(*p), listed);
        }
        if (c.asks)
            ui::script::answer(ui::vbYes);
        c.act();
        EXPECT_EQ(messages().size(), c.asks ? 1 : 0);
        EXPECT_TRUE(errors_.isEmpty());
        EXPECT_EQ(names(*p), c.after);
    }
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Students] where [Doctor ID] <> 0")), 0);
}

TEST_F(DoctorsImportTest, ADamagedClassroomManagerFileIsReportedAndAddsNothing)
{
    // cm.mdb cut short: the pages of the Doctors table's rows are gone.
    doctor(QStringLiteral("Dr Ana Lee"));
    sCMPath = QStringLiteral(CORVALE_SHARED_DIR "/fixtures/jet/classroom/damaged");
    auto p = page();
    ui::script::answer(ui::vbOK);   // the error report
    p->cmdImport->click();
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_TRUE(errors_[0].contains(QStringLiteral("'Doctors'"))) << errors_[0].toStdString();
    EXPECT_TRUE(errors_[0].contains(QStringLiteral("damaged"))) << errors_[0].toStdString();
    errors_.clear();
    const QStringList shown = messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("3343"))) << shown[0].toStdString();
    EXPECT_EQ(table(), QStringList{"Dr Ana Lee||"});
}

TEST_F(DoctorsImportTest, AnEmptyListAMissingFileAndNoFolderAreHandled)
{
    doctor(QStringLiteral("Dr Ana Lee"));
    auto p = page();

    // No Classroom Manager folder: the root of the current folder's drive
    // has no cm.mdb either, and the message names where it was looked for.
    sCMPath.clear();
    const QString atRoot = QDir(config::drive_of(QDir::currentPath())).filePath(QStringLiteral("cm.mdb"));
    ASSERT_FALSE(QFileInfo::exists(atRoot));
    ui::script::answer(ui::vbOK);
    p->cmdImport_Click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Unable to find the Classroom Manager database at ") +
                                      QDir::toNativeSeparators(atRoot)});
    EXPECT_EQ(table(), QStringList{"Dr Ana Lee||"});

    // A folder without cm.mdb.
    const QString empty = path(QStringLiteral("Empty CM"));
    QDir().mkpath(empty);
    sCMPath = empty;
    ui::script::answer(ui::vbOK);
    p->cmdImport_Click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Unable to find the Classroom Manager database at ") +
                                      QDir(empty).filePath(QStringLiteral("cm.mdb"))});

    // An empty list adds nothing and fills the grid again.
    sCMPath = cm_folder({});
    p->vsfDoctors->setTextMatrix(5, 1, QStringLiteral("typed, not stored"));
    p->cmdImport_Click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(table(), QStringList{"Dr Ana Lee||"});
    EXPECT_EQ(names(*p), QStringList{"Dr Ana Lee"});
    EXPECT_EQ(p->vsfDoctors->TextMatrix(5, 1), QString());

    // The button follows the school-system link.
    p->show_cm_import(false);
    EXPECT_FALSE(p->cmdImport->isVisible());
    p->show_cm_import(true);
    EXPECT_TRUE(p->cmdImport->isVisible());
}

// The year file out of reach: one message, nothing added and the grid left
// showing the doctors; with the file back the same press imports.
TEST_F(DoctorsImportTest, WithoutTheYearFileTheImportTellsOnceAndKeepsTheGrid)
{
    using testing_support::Gone;
    doctor(QStringLiteral("Dr Ana Lee"), QStringLiteral("2 Bay Rd"), QStringLiteral("555 2"));
    sCMPath = cm_folder({{"Dr Hone Heke", "555 1", "1 Main St"}});
    auto p = page();
    for (const Gone gone : {Gone::Missing, Gone::Held}) {
        SCOPED_TRACE(testing_support::gone_name(gone));
        {
            testing_support::YearOutOfReach out(year_, gone);
            p->cmdImport->click();
            out.told_once(p.get(), errors_);
            EXPECT_EQ(names(*p), QStringList{QStringLiteral("Dr Ana Lee")});
        }
        errors_.clear();
        EXPECT_EQ(table(), QStringList{QStringLiteral("Dr Ana Lee|2 Bay Rd|555 2")});

        p->cmdImport->click();
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
        EXPECT_EQ(table(), (QStringList{QStringLiteral("Dr Ana Lee|2 Bay Rd|555 2"),
                                        QStringLiteral("Dr Hone Heke|1 Main St|555 1")}));
        EXPECT_EQ(names(*p), (QStringList{QStringLiteral("Dr Ana Lee"), QStringLiteral("Dr Hone Heke")}));
        sql(QStringLiteral("Delete from [Doctors] where [Name] = 'Dr Hone Heke'"));
        p->load();
    }
}

}  // namespace
