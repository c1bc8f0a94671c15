// The "Contacts and Medical" page: what each control writes into the
// student's row and when, the relationships offered and their editor, the
// doctor choice and the doctors panel, the contacts' mail buttons, and a
// user who may only view students.
#include "config/frmCVPopups.h"
#include "students/frmCVStudents.h"
#include "students/record_pages_fixture.h"
#include "support/caption_fit.h"
#include "support/desktop.h"
#include "support/sqlite3_tool.h"
#include "support/year_out_of_reach.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QListWidget>
#include <QTimer>

using namespace basCV;
using namespace students_testing;

namespace {

constexpr int kContacts = 7;   // the tab of the page

class ContactsTest : public RecordPagesTest {
protected:
    void SetUp() override
    {
        RecordPagesTest::SetUp();
        add_doctors();
        ngata_ = add_ngata();
    }
    // Leaves the box that has the focus for a box of the student panel.
    static void leave(HookedStudents* w) { focus(w->txtAddress5); }
    // Types at the end of a rich-text box's text.
    static void type_at_end(QTextEdit* box, const QString& text)
    {
        focus(box);
        box->moveCursor(QTextCursor::End);
        QTest::keyClicks(box, text);
    }
    static QStringList entries(QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }

    std::int64_t ngata_ = 0;
};

// Each control writes exactly its own columns, at its own event; a box left
// unchanged writes nothing.
TEST_F(ContactsTest, EachControlWritesItsColumnsAtItsEvent)
{
    HookedStudents* w = show_student(QStringLiteral("Ngata"), kContacts);
    ASSERT_TRUE(w);
    const std::vector<int> block{12, 13, 19, 20, 21, 22, 31, 32, 33, 34, 36, 41, 42};

    // Every contact box changed without the focus, then one box left: the
    // whole block is written from the boxes.
    const char* texts[] = {"Rawiri Ngata", "06 111", "021 111", "06 999", "021 999", "06 222",
                           "021 222",      "Huia Ngata", "Dear whānau", "huia@example.nz", "rawiri@example.nz"};
    for (int i = 0; i < 11; ++i)
        if (i != 6)
            w->txtRelat[size_t(i)]->setText(QString::fromUtf8(texts[i]));
    w->cmbRelationship[0]->setEditText(QStringLiteral("Uncle"));
    w->cmbRelationship[1]->setEditText(QStringLiteral("Aunt"));
    QStringList before = columns(ngata_);
    focus(w->txtRelat[6]);
    leave(w);
    EXPECT_EQ(changed(before, columns(ngata_)), std::vector<int>{}) << "a box left unchanged writes nothing";
    type_into(w->txtRelat[6], QString::fromUtf8(texts[6]));
    EXPECT_EQ(w->txtRelat[6]->text(), QStringLiteral("021 222"));
    leave(w);
    QStringList after = columns(ngata_);
    EXPECT_EQ(changed(before, after), block);
    EXPECT_EQ(after[20], QStringLiteral("Uncle"));
    EXPECT_EQ(after[32], QStringLiteral("Aunt"));
    EXPECT_EQ(after[36], QStringLiteral("Dear whānau"));
    EXPECT_EQ(after[41], QStringLiteral("rawiri@example.nz"));
    EXPECT_EQ(after[42], QStringLiteral("huia@example.nz"));
    EXPECT_EQ(w->txtHomephone->text(), QStringLiteral("06 999")) << "the student panel follows";
    EXPECT_EQ(w->txtCellphone->text(), QStringLiteral("021 999"));

    // "Select" in the first relationship box is not stored; in the second
    // it is.
    for (QComboBox* c : w->cmbRelationship)
        c->setEditText(QStringLiteral("Select"));
    before = columns(ngata_);
    type_into(w->txtRelat[0], QStringLiteral(" Jr"));
    leave(w);
    after = columns(ngata_);
    EXPECT_EQ(changed(before, after), (std::vector<int>{19, 32}));
    EXPECT_EQ(after[20], QStringLiteral("Uncle"));
    EXPECT_EQ(after[32], QStringLiteral("Select"));

    // The medical boxes, the tetanus answer and date: each its own column.
    struct Step {
        const char* what;
        std::function<void()> act;
        int column;
        const char* stored;   // "" to skip the value's check
    };
    const Step steps[] = {
        {"Medical Conditions left", [&] { type_at_end(w->rtbMedical, QStringLiteral("; hay fever")); leave(w); }, 24, ""},
        {"Medications left", [&] { type_at_end(w->rtbMedications, QStringLiteral(" inhaler")); leave(w); }, 25, ""},
        {"tetanus No", [&] { click(w->opttetanus[1]); }, 26, "0"},
        {"tetanus Yes", [&] { click(w->opttetanus[0]); }, 26, "-1"},
        {"tetanus date 1.2.2021", [&] { type_into(w->txtTetanus, QStringLiteral("1.2.2021")); leave(w); }, 27, "01/02/2021"},
        {"tetanus date 12 Mar 19", [&] { type_into(w->txtTetanus, QStringLiteral("12 Mar 19")); leave(w); }, 27, "12/03/2019"},
        {"tetanus date emptied", [&] { focus(w->txtTetanus); w->txtTetanus->clear(); leave(w); }, 27, ""},
        {"doctor chosen", [&] { w->cmbDoctors->setCurrentIndex(0); Q_EMIT w->cmbDoctors->activated(0); }, 23, "14"},
    };
    for (const Step& s : steps) {
        before = columns(ngata_);
        s.act();
        after = columns(ngata_);
        EXPECT_EQ(changed(before, after), std::vector<int>{s.column}) << s.what;
        if (*s.stored || s.column == 27)
            EXPECT_EQ(after[s.column], QString::fromUtf8(s.stored)) << s.what;
    }
    EXPECT_TRUE(after[24].startsWith(QStringLiteral("{\\rtf1"))) << "the medical boxes write their RTF";
    EXPECT_TRUE(after[24].contains(QStringLiteral("Asthma; hay fever")));
    EXPECT_EQ(w->txtTetanus->text(), QString());

    // Left with what they held on entry, the boxes write nothing.
    before = columns(ngata_);
    for (QWidget* box : std::initializer_list<QWidget*>{w->rtbMedical, w->rtbMedications, w->txtTetanus, w->txtRelat[5]}) {
        focus(box);
        leave(w);
    }
    EXPECT_EQ(columns(ngata_), before);
    EXPECT_TRUE(message_boxes().isEmpty());
}

// A student whose contact columns another program left NULL: one contact
// box changed and left writes its own column alone, and "Save changes"
// afterwards leaves the others NULL, each box in turn.
TEST_F(ContactsTest, OneContactBoxChangedWritesItsColumnAlone)
{
    const std::int32_t rua = add_student(QStringLiteral("Rua"), QStringLiteral("Tama"));
    const std::pair<int, const char*> boxes[] = {
        {0, "Emergency name 1"}, {1, "Emergency phone 1"}, {2, "Emergency cell 1"}, {3, "Home phone"},
        {4, "Cell phone"},       {5, "Emergency phone 2"}, {6, "Emergency cell 2"}, {7, "Emergency name 2"},
        {8, "Salutation"},       {9, "CG2Email"},          {10, "CG1Email"}};
    const char* const block[] = {"Home phone",        "Cell phone",         "Emergency name 1",
                                 "Emergency relationship 1", "Emergency phone 1", "Emergency cell 1",
                                 "Emergency name 2",  "Emergency relationship 2", "Emergency phone 2",
                                 "Emergency cell 2",  "Salutation",         "CG1Email",
                                 "CG2Email"};
    QStringList selected;
    for (const char* c : block)
        selected << QStringLiteral("[%1], typeof([%1])").arg(QLatin1String(c));
    const QString query = QStringLiteral("select %1 from Students where ID = %2").arg(selected.join(", ")).arg(rua);
    HookedStudents* w = open_students();
    ASSERT_TRUE(w);
    for (const auto& [box, column] : boxes) {
        SCOPED_TRACE(column);
        QStringList nulls;
        for (const char* c : block)
            nulls << QStringLiteral("[%1] = NULL").arg(QLatin1String(c));
        sql(QStringLiteral("update Students set %1 where ID = %2").arg(nulls.join(", ")).arg(rua));
        pick(w, QStringLiteral("Ngata"));
        pick(w, QStringLiteral("Rua"));
        w->show_tab(kContacts);
        QCoreApplication::processEvents();
        type_into(w->txtRelat[size_t(box)], QStringLiteral("7"));
        leave(w);
        QStringList expected;
        for (const char* c : block)
            expected << (QLatin1String(c) == QLatin1String(column) ? QStringLiteral("'7','text'")
                                                                    : QStringLiteral("NULL,'null'"));
        EXPECT_EQ(sqlite3(query), expected.join(QLatin1Char(','))) << "left";
        click(w->cmdSave);
        EXPECT_EQ(sqlite3(query), expected.join(QLatin1Char(','))) << "saved";
    }
    EXPECT_TRUE(message_boxes().isEmpty());
}

// The doctor box passed through, by a click or by Tab from the e-mail box
// before it, and "Save changes": the stored doctor stays as stored, in the
// form the file holds it and for the namesake it names.
TEST_F(ContactsTest, TheDoctorBoxPassedThroughKeepsTheStoredDoctor)
{
    sql(QStringLiteral("insert into [Doctors] ([ID], [Name], [Address], [Phone]) values (6001, 'Dr Pass', '', '')"));
    const std::int32_t rua = add_student(QStringLiteral("Rua"), QStringLiteral("Tama"));
    const struct {
        const char* stored;   // as SQL
        const char* kept;     // as the sqlite3 tool quotes it, with its type
    } values[] = {{"' 6001x'", "' 6001x','text'"}, {"13", "13,'integer'"}};
    const struct {
        const char* way;
        bool fromEmail;
    } ways[] = {{"a click, then Tab", false}, {"Tab from the e-mail box, then Tab", true}};
    HookedStudents* w = open_students();
    ASSERT_TRUE(w);
    for (const auto& v : values)
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(v.stored) + " " + way.way);
            sql(QStringLiteral("update Students set [Doctor ID] = %1 where ID = %2").arg(QLatin1String(v.stored)).arg(rua));
            pick(w, QStringLiteral("Ngata"));
            pick(w, QStringLiteral("Rua"));
            w->show_tab(kContacts);
            QCoreApplication::processEvents();
            if (way.fromEmail) {
                focus(w->txtRelat[9]);
                key(Qt::Key_Tab);
                ASSERT_EQ(QApplication::focusWidget(), w->cmbDoctors);
            } else {
                focus(w->cmbDoctors);
            }
            key(Qt::Key_Tab);
            ASSERT_NE(QApplication::focusWidget(), w->cmbDoctors);
            const QString query = QStringLiteral("select [Doctor ID], typeof([Doctor ID]) from Students where ID = %1").arg(rua);
            EXPECT_EQ(sqlite3(query), QLatin1String(v.kept)) << "left";
            click(w->cmdSave);
            EXPECT_EQ(sqlite3(query), QLatin1String(v.kept)) << "saved";
        }
    EXPECT_TRUE(message_boxes().isEmpty());
}

// The doctors panel closed with one cell changed: that cell alone is
// written; a doctor another program stored with NULL details keeps them.
TEST_F(ContactsTest, TheDoctorsPanelWritesOnlyTheCellsChanged)
{
    sql(QStringLiteral("insert into [Doctors] ([ID], [Name]) values (15, 'Dr Bare')"));
    HookedStudents* w = show_student(QStringLiteral("Ngata"), kContacts);
    ASSERT_TRUE(w);
    click(w->cmdDoctors);
    ui::FlexGrid* g = w->vsfDoctors;
    int aho = -1;
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, 0) == QLatin1String("14"))
            aho = r;
    ASSERT_GT(aho, 0);
    g->setTextMatrix(aho, 3, QStringLiteral("06 555 0000"));
    click(w->cmdDocsdone);
    EXPECT_EQ(sqlite3(QStringLiteral("select ID, Name, Address, typeof(Address), Phone, typeof(Phone) from Doctors "
                                     "where ID in (14, 15) order by ID")),
              QStringLiteral("14,'Dr Aho','Hospital Road','text','06 555 0000','text'\n"
                             "15,'Dr Bare',NULL,'null',NULL,'null'"));
}

// The doctors panel's Close and a row without a name: a stored doctor's
// edit is stored whatever its name; a stored name emptied is kept and told;
// a new row without a name is told, stays to be completed, and nothing is
// stored until it is.
TEST_F(ContactsTest, TheDoctorsPanelKeepsEveryEditOfARowWithoutAName)
{
    sql(QStringLiteral("insert into [Doctors] ([ID], [Name], [Address]) values (16, '', 'Old Rd')"));
    struct Case {
        const char* what;
        const char* id;   // the row's key; "" the first empty row
        int col;
        const char* typed;
        bool closed;          // the panel closes
        const char* message;  // "" none
        const char* stored;   // Doctors as the sqlite3 tool gives them
    };
    const Case cases[] = {
        {"a nameless doctor's address", "16", 2, "New Rd", true, "",
         "14,'Dr Aho','Hospital Road','06 555 1414'\n16,'','New Rd',NULL"},
        {"a stored name emptied", "14", 1, "", true, "A doctor's name cannot be left empty.\rKept: Dr Aho.",
         "14,'Dr Aho','Hospital Road','06 555 1414'\n16,'','New Rd',NULL"},
        {"a new row's phone alone", "", 3, "06 777", false,
         "The doctor in row %1 does not yet have a name.\rPlease type the name, or empty the row, before closing.",
         "14,'Dr Aho','Hospital Road','06 555 1414'\n16,'','New Rd',NULL"},
    };
    HookedStudents* w = show_student(QStringLiteral("Ngata"), kContacts);
    ASSERT_TRUE(w);
    const QString query = QStringLiteral("select ID, Name, Address, Phone from Doctors where ID in (14, 16) or ID > 6000 "
                                         "or Phone = '06 777' order by ID");
    for (const Case& c : cases) {
        click(w->cmdDoctors);
        ui::FlexGrid* g = w->vsfDoctors;
        int row = -1;
        for (int r = 1; r < g->Rows() && row < 0; ++r)
            if (g->TextMatrix(r, 0) == QLatin1String(c.id) && (*c.id || g->TextMatrix(r, 1).isEmpty()))
                row = r;
        ASSERT_GT(row, 0) << c.what;
        const QString shown = g->TextMatrix(row, c.col);
        g->setTextMatrix(row, c.col, QString::fromLatin1(c.typed));
        ui::script::clear_shown();
        if (*c.message)
            ui::script::answer(ui::vbOK);
        click(w->cmdDocsdone);
        EXPECT_EQ(message_boxes(), *c.message ? QStringList{QString::fromLatin1(c.message).replace(
                                                    QLatin1String("%1"), QString::number(row))}
                                              : QStringList())
            << c.what;
        EXPECT_EQ(w->picDoctors->isHidden(), c.closed) << c.what;
        EXPECT_EQ(g->TextMatrix(row, c.col), c.col == 1 ? shown : QString::fromLatin1(c.typed)) << c.what;
        EXPECT_EQ(sqlite3(query), QString::fromLatin1(c.stored)) << c.what;
    }
    // The new row given its name is stored whole.
    ui::FlexGrid* g = w->vsfDoctors;
    int row = -1;
    for (int r = 1; r < g->Rows() && row < 0; ++r)
        if (g->TextMatrix(r, 3) == QLatin1String("06 777"))
            row = r;
    ASSERT_GT(row, 0);
    g->setTextMatrix(row, 1, QStringLiteral("Dr Rua"));
    click(w->cmdDocsdone);
    EXPECT_TRUE(w->picDoctors->isHidden());
    EXPECT_EQ(sqlite3(QStringLiteral("select Name, Address, Phone from Doctors where Phone = '06 777'")),
              QStringLiteral("'Dr Rua','','06 777'"));
}

// "Other relevant information" is written at each change, compared with the
// text last written: typing and then taking the typing back writes both.
TEST_F(ContactsTest, OtherInformationWrittenAtEveryChange)
{
    HookedStudents* w = show_student(QStringLiteral("Ngata"), kContacts);
    ASSERT_TRUE(w);
    const QString original = columns(ngata_)[28];
    EXPECT_EQ(original, QStringLiteral("Plain text from a save"));
    focus(w->rtbOther);
    w->rtbOther->moveCursor(QTextCursor::End);
    key(Qt::Key_Period);
    const QString once = columns(ngata_)[28];
    EXPECT_TRUE(once.startsWith(QStringLiteral("{\\rtf1")) && once.contains(QStringLiteral("a save.")))
        << once.toStdString();
    key(Qt::Key_Backspace);
    const QString back = columns(ngata_)[28];
    EXPECT_NE(back, once) << "the change back is written too";
    EXPECT_FALSE(back.contains(QStringLiteral("a save.")));
    EXPECT_TRUE(back.contains(QStringLiteral("a save")));
}

TEST_F(ContactsTest, NoStudentChosen)
{
    HookedStudents* w = open_students();
    w->show_tab(kContacts);
    const QString before = sqlite3(QStringLiteral("select * from Students"));
    type_into(w->txtRelat[0], QStringLiteral("Someone"));
    for (int i = 0; i < 4; ++i)
        ui::script::answer(ui::vbOK);
    focus(w->txtRelat[1]);
    focus(w->txtRelat[2]);
    focus(w->txtRelat[3]);
    EXPECT_EQ(message_boxes(), QStringList(3, QStringLiteral("No student selected")));
    EXPECT_EQ(QApplication::focusWidget(), w->txtRelat[3]) << "the focus goes on, no loop";
    // The medical boxes and the tetanus answer and date write nothing and
    // say nothing (the fourth message is the contact box left last).
    type_into(w->rtbMedical, QStringLiteral("Asthma"));
    type_into(w->rtbOther, QStringLiteral("Other"));
    type_into(w->txtTetanus, QStringLiteral("1.2.2021"));
    click(w->opttetanus[0]);
    focus(w->txtAddress5);
    EXPECT_EQ(message_boxes().size(), 4);
    EXPECT_EQ(w->txtTetanus->text(), QStringLiteral("01/02/2021"));
    EXPECT_EQ(sqlite3(QStringLiteral("select * from Students")), before);
}

TEST_F(ContactsTest, PhonesMirroredAndTheFocusWalk)
{
    HookedStudents* w = show_student(QStringLiteral("Ngata"), kContacts);
    ASSERT_TRUE(w);
    const QStringList before = columns(ngata_);
    type_into(w->txtHomephone, QStringLiteral("07 123 4567"));
    focus(w->txtCellphone);
    EXPECT_EQ(w->txtRelat[3]->text(), QStringLiteral("07 123 4567"));
    EXPECT_EQ(columns(ngata_), before) << "copied, not written";
    type_into(w->txtRelat[0], QStringLiteral("!"));
    focus(w->txtRelat[1]);
    EXPECT_EQ(columns(ngata_)[12], QStringLiteral("07 123 4567"));

    // Up and Down or Enter walk the contact boxes; a key with no move stays.
    const struct {
        int from;
        Qt::Key key;
        int to;
    } walk[] = {{4, Qt::Key_Down, 0}, {4, Qt::Key_Return, 0}, {5, Qt::Key_Up, 7}, {0, Qt::Key_Up, 0},
                {0, Qt::Key_Down, 1}, {1, Qt::Key_Up, 0},     {9, Qt::Key_Enter, 5}, {8, Qt::Key_Up, 7},
                {7, Qt::Key_Up, 2},   {2, Qt::Key_Down, 2},   {10, Qt::Key_Up, 10}, {3, Qt::Key_Down, 4}};
    for (const auto& s : walk) {
        focus(w->txtRelat[size_t(s.from)]);
        key(s.key);
        EXPECT_EQ(QApplication::focusWidget(), w->txtRelat[size_t(s.to)]) << s.from << " key " << s.key;
    }
}

TEST_F(ContactsTest, RelationshipsOffered)
{
    HookedStudents* w = open_students();
    for (QComboBox* c : w->cmbRelationship)
        EXPECT_EQ(entries(c), QStringList({"Mother", "Father", "Caregiver"}));
    EXPECT_EQ(number(QStringLiteral("select count(*) from [Defaults] where [Description] like 'Emergency%'")), 0);

    // The stored list, under any letter case, without its last bar.
    sql(QStringLiteral("insert into [Defaults] ([Description], [Detail]) values ('EMERGENCY RELATIONSHIPS', "
                       "'Aunt|Koro|Uncle')"));
    w = open_students();
    for (QComboBox* c : w->cmbRelationship)
        EXPECT_EQ(entries(c), QStringList({"Aunt", "Koro", "Uncle"}));
}

// The editor with "Aunt" left in its box: asked, stored, offered in both
// boxes, and the boxes keep the texts they showed.
TEST_F(ContactsTest, RelationshipEditor)
{
    HookedStudents* w = show_student(QStringLiteral("Ngata"), kContacts);
    ASSERT_TRUE(w);
    w->cmbRelationship[1]->setEditText(QStringLiteral("Cousin"));
    QStringList listed;
    QString heading;
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<frmCVPopups*>(QApplication::activeModalWidget());
        ASSERT_TRUE(editor);
        heading = editor->lblUpdate->text();
        for (int i = 0; i < editor->lstUpdate->count(); ++i)
            listed << editor->lstUpdate->item(i)->text();
        editor->txtNew->setText(QStringLiteral("Aunt"));
        editor->cmdFinished->click();
    });
    ui::script::answer(ui::vbYes);
    click(w->cmdUpdateRelationships[0]);
    EXPECT_EQ(heading, QStringLiteral("Maintenance of Emergency relationships"));
    EXPECT_EQ(listed, QStringList({"Caregiver", "Father", "Mother"}));
    EXPECT_EQ(message_boxes(), QStringList{QStringLiteral("Save Aunt?")});
    EXPECT_EQ(sqlite3(QStringLiteral("select Detail from Defaults where Description like 'Emergency relationships'")),
              QStringLiteral("'Aunt|Caregiver|Father|Mother|'"));
    for (QComboBox* c : w->cmbRelationship)
        EXPECT_EQ(entries(c), QStringList({"Aunt", "Caregiver", "Father", "Mother"}));
    EXPECT_EQ(w->cmbRelationship[0]->currentText(), QStringLiteral("Father"));
    EXPECT_EQ(w->cmbRelationship[1]->currentText(), QStringLiteral("Cousin"));
}

TEST_F(ContactsTest, ChoosingADoctor)
{
    HookedStudents* w = show_student(QStringLiteral("Ngata"), kContacts);
    ASSERT_TRUE(w);
    EXPECT_EQ(entries(w->cmbDoctors), QStringList({"Dr Aho", "Dr Smith", "Dr Smith"}));
    EXPECT_EQ(w->cmbDoctors->itemData(1).toInt() + w->cmbDoctors->itemData(2).toInt(), 25) << "namesakes apart";
    EXPECT_EQ(w->cmbDoctors->currentText(), QStringLiteral("Dr Smith"));
    EXPECT_EQ(w->Label39[0]->text(), QStringLiteral("1 Main Street"));

    // The other Dr Smith: written at once, the save button untouched.
    const int other = w->cmbDoctors->findData(13);
    w->cmbDoctors->setCurrentIndex(other);
    Q_EMIT w->cmbDoctors->activated(other);
    EXPECT_EQ(columns(ngata_)[23], QStringLiteral("13"));
    EXPECT_EQ(w->Label39[0]->text(), QStringLiteral("9 High Street"));
    EXPECT_EQ(w->Label39[1]->text(), QStringLiteral("06 555 1313"));
    EXPECT_EQ(w->bUnsaved, 0);
    EXPECT_EQ(ui::back_colour(w->cmdSave), ui::kButtonFace);

    // A doctor gone from the register since the box was filled: stored as 0,
    // the labels as they were.
    sql(QStringLiteral("delete from [Doctors] where [ID] = 14"));
    w->cmbDoctors->setCurrentIndex(0);
    Q_EMIT w->cmbDoctors->activated(0);
    EXPECT_EQ(columns(ngata_)[23], QStringLiteral("0"));
    EXPECT_EQ(w->Label39[0]->text(), QStringLiteral("9 High Street"));

    // A new student: nothing is written until the student is saved.
    click(w->cmdAddnew);
    const QString all = sqlite3(QStringLiteral("select * from Students"));
    w->cmbDoctors->setCurrentIndex(other);
    Q_EMIT w->cmbDoctors->activated(other);
    EXPECT_EQ(sqlite3(QStringLiteral("select * from Students")), all);
    EXPECT_EQ(w->Label39[0]->text(), QStringLiteral("9 High Street"));
}

// The doctors panel shows every column, the phone numbers whole beside the
// names and addresses, without scrolling sideways, on a laptop's screen and
// on a large one.
TEST_F(ContactsTest, TheDoctorsPanelShowsEveryColumnWhole)
{
    for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(screen.width());
        main_window()->resize(screen);
        QCoreApplication::processEvents();
        HookedStudents* w = show_student(QStringLiteral("Ngata"), kContacts);
        ASSERT_TRUE(w);
        click(w->cmdDoctors);
        ASSERT_TRUE(w->picDoctors->isVisible());
        QCoreApplication::processEvents();
        ui::FlexGrid* g = w->vsfDoctors;
        const QFontMetrics fm(g->font());
        QHeaderView* h = g->horizontalHeader();
        for (int c = 1; c < 4; ++c) {
            EXPECT_LE(h->sectionPosition(c) + h->sectionSize(c), g->viewport()->width())
                << g->TextMatrix(0, c).toStdString() << " lies in view";
            for (int r = 0; r < g->Rows(); ++r) {
                const QString value = g->TextMatrix(r, c);
                // What the cell shows of its value, its margins and grid line off.
                EXPECT_EQ(fm.elidedText(value, Qt::ElideRight, g->columnWidth(c) - 5), value) << r << "," << c;
            }
        }
        EXPECT_EQ(testing_support::shown_cut(g, screen), QStringList());
        desktop::picture_if_asked(w, QStringLiteral("doctors-panel"));
        click(w->cmdDocsdone);
        EXPECT_FALSE(w->picDoctors->isVisible());
    }
}

TEST_F(ContactsTest, DoctorsPanel)
{
    HookedStudents* w = show_student(QStringLiteral("Ngata"), kContacts);
    ASSERT_TRUE(w);
    click(w->cmdDoctors);
    ASSERT_TRUE(w->picDoctors->isVisible());
    ui::FlexGrid* g = w->vsfDoctors;
    EXPECT_EQ(g->Rows(), 1 + 3 + 50);
    EXPECT_EQ(g->Cols(), 4);
    EXPECT_EQ(g->ColWidth(0), 0);
    EXPECT_EQ(g->TextMatrix(0, 1), QStringLiteral("Name"));
    EXPECT_EQ(g->TextMatrix(2, 1) + g->TextMatrix(2, 0), QStringLiteral("Dr Smith12"));

    // A click opens the cell at once; a doctor typed into an empty row, the
    // student's doctor renamed.
    auto type_cell = [&](int row, int col, const QString& text) {
        const auto t = g->target(row, col);
        ASSERT_TRUE(t.widget) << row << "," << col;
        QTest::mouseClick(t.widget, Qt::LeftButton, Qt::NoModifier, t.pos);
        QCoreApplication::processEvents();
        ASSERT_TRUE(g->isEditing()) << "a click starts the edit";
        QWidget* editor = QApplication::focusWidget();
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    type_cell(5, 1, QStringLiteral("Dr Brown"));
    type_cell(5, 2, QStringLiteral("Kauri Lane"));
    type_cell(2, 1, QStringLiteral("Dr Smith-Jones"));
    type_cell(2, 2, QStringLiteral("2 Main Street"));
    EXPECT_EQ(number(QStringLiteral("select count(*) from [Doctors]")), 3) << "nothing stored before Close";
    click(w->cmdDocsdone);

    EXPECT_FALSE(w->picDoctors->isVisible());
    EXPECT_EQ(sqlite3(QStringLiteral("select Name, Address, Phone from Doctors order by Name")),
              QStringLiteral("'Dr Aho','Hospital Road','06 555 1414'\n'Dr Brown','Kauri Lane',''\n"
                             "'Dr Smith','9 High Street','06 555 1313'\n"
                             "'Dr Smith-Jones','2 Main Street','06 555 1212'"));
    EXPECT_GT(basCV::val(g->TextMatrix(5, 0)), 14) << "the new key in column 0";
    EXPECT_EQ(entries(w->cmbDoctors), QStringList({"Dr Aho", "Dr Brown", "Dr Smith", "Dr Smith-Jones"}));
    EXPECT_EQ(w->cmbDoctors->currentText(), QStringLiteral("Dr Smith-Jones")) << "the student's doctor re-shown";
    EXPECT_EQ(w->Label39[0]->text(), QStringLiteral("2 Main Street"));
    EXPECT_EQ(columns(ngata_)[23], QStringLiteral("12"));

    // A new student: Close puts back the text shown when the panel opened,
    // whatever box took the focus meanwhile.
    click(w->cmdAddnew);
    const int aho = w->cmbDoctors->findText(QStringLiteral("Dr Aho"));
    w->cmbDoctors->setCurrentIndex(aho);
    Q_EMIT w->cmbDoctors->activated(aho);
    click(w->cmdDoctors);
    focus(w->txtRelat[0]);
    type_into(w->txtRelat[0], QStringLiteral("x"));
    ui::script::answer(ui::vbOK);   // no student selected
    click(w->cmdDocsdone);
    EXPECT_EQ(w->cmbDoctors->currentText(), QStringLiteral("Dr Aho"));
    EXPECT_EQ(w->cmbDoctors->currentIndex(), aho) << "still chosen, for the save";
    EXPECT_EQ(w->Label39[0]->text(), QStringLiteral("Hospital Road"));
}

// The panel's Close with the year file out of reach: one message; the panel
// stays up with what was typed and the doctor list stays as it was, so that
// Close once the file is back stores it.
TEST_F(ContactsTest, DoctorsPanelClosedWhileTheYearFileIsOutOfReach)
{
    using testing_support::Gone;
    HookedStudents* w = show_student(QStringLiteral("Ngata"), kContacts);
    ASSERT_TRUE(w);
    const struct {
        Gone gone;
        const char* doctor;
    } cases[] = {{Gone::Missing, "Dr Brown"}, {Gone::Held, "Dr Green"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing_support::gone_name(c.gone));
        const QStringList listed = entries(w->cmbDoctors);
        const std::int64_t stored = number(QStringLiteral("select count(*) from [Doctors]"));
        click(w->cmdDoctors);
        ASSERT_TRUE(w->picDoctors->isVisible());
        const int row = int(stored) + 1;   // the first empty row
        ASSERT_EQ(w->vsfDoctors->TextMatrix(row, 1), QString());
        w->vsfDoctors->setTextMatrix(row, 1, QString::fromLatin1(c.doctor));
        {
            testing_support::YearOutOfReach away(year_, c.gone);
            ASSERT_TRUE(away.ready());
            click(w->cmdDocsdone);
            away.told_once(w);
        }
        EXPECT_TRUE(w->picDoctors->isVisible());
        EXPECT_EQ(w->vsfDoctors->TextMatrix(row, 1), QString::fromLatin1(c.doctor)) << "what was typed is kept";
        EXPECT_EQ(entries(w->cmbDoctors), listed);
        EXPECT_EQ(w->cmbDoctors->currentText(), QStringLiteral("Dr Smith"));
        EXPECT_EQ(number(QStringLiteral("select count(*) from [Doctors]")), stored);

        // The file back: the same Close stores the doctor.
        click(w->cmdDocsdone);
        EXPECT_FALSE(w->picDoctors->isVisible());
        EXPECT_EQ(number(QStringLiteral("select count(*) from [Doctors] where [Name] = '%1'").arg(c.doctor)), 1);
        EXPECT_TRUE(entries(w->cmbDoctors).contains(QString::fromLatin1(c.doctor)));
        EXPECT_EQ(w->cmbDoctors->currentText(), QStringLiteral("Dr Smith"));
    }
}

// Each write of the page that stores more than one row is whole or nothing:
// its first write or its last refused by the file stores nothing of it, is
// told once, and the page shows what the file holds (the doctors offered,
// the student's doctor) with the panel still up and what was typed kept.
// With the file taking it, the same act stores the whole.
TEST_F(ContactsTest, AChangeOfSeveralWritesIsStoredWholeOrNotAtAll)
{
    HookedStudents* w = show_student(QStringLiteral("Ngata"), kContacts);
    ASSERT_TRUE(w);
    ui::FlexGrid* g = w->vsfDoctors;
    const QString refuse = QStringLiteral("create trigger refuse %1 begin select raise(abort, 'refused'); end");
    auto page = [&] {
        QStringList grid;
        for (int r = 1; r <= 4; ++r)
            grid << g->TextMatrix(r, 0) + u',' + g->TextMatrix(r, 1) + u',' + g->TextMatrix(r, 2);
        return entries(w->cmbDoctors).join(u',') + u'|' + w->cmbDoctors->currentText() + u'|' +
               w->Label39[0]->text() + u'|' + grid.join(u'|') + u'|' +
               (w->picDoctors->isVisible() ? QStringLiteral("up") : QStringLiteral("closed"));
    };
    const struct {
        const char* what;
        std::function<void()> setUp;
        std::function<void()> act;
        const char* first;   // the trigger that refuses its first write
        const char* last;    // and its last
        QString query;       // what the file holds of it once stored
        QString whole;
    } cases[] = {
        {"the doctors panel closed with a doctor changed and one added",
         [&] {
             click(w->cmdDoctors);
             ASSERT_TRUE(w->picDoctors->isVisible());
             ASSERT_EQ(g->TextMatrix(1, 1), QStringLiteral("Dr Aho"));
             g->setTextMatrix(1, 2, QStringLiteral("2 Hospital Road"));
             ASSERT_EQ(g->TextMatrix(4, 1), QString());
             g->setTextMatrix(4, 1, QStringLiteral("Dr Brown"));
             g->setTextMatrix(4, 2, QStringLiteral("Kauri Lane"));
         },
         [&] { click(w->cmdDocsdone); }, "before update on [Doctors]", "before insert on [Doctors]",
         QStringLiteral("select Name, Address from Doctors order by ID"),
         QStringLiteral("'Dr Smith','1 Main Street'\n'Dr Smith','9 High Street'\n'Dr Aho','2 Hospital Road'\n"
                        "'Dr Brown','Kauri Lane'")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        ui::script::clear_shown();
        for (const char* refused : {c.first, c.last}) {
            SCOPED_TRACE(refused);
            const QString before = testing_support::sqlite3_dump(year_);
            const QString shown = page();
            sql(refuse.arg(QLatin1String(refused)));
            ui::script::answer(ui::vbOK);   // the error's report
            c.act();
            sql(QStringLiteral("drop trigger refuse"));
            EXPECT_EQ(testing_support::sqlite3_dump(year_), before) << "nothing half-written";
            ASSERT_EQ(ui::script::shown().size(), 1u) << message_boxes().join(u'\n').toStdString();
            EXPECT_EQ(ui::script::shown().front().title, QStringLiteral("Corvale error"));
            ui::script::clear_shown();
            EXPECT_EQ(page(), shown) << "the page shows what the file holds, and what was typed";
        }
        c.act();
        EXPECT_TRUE(ui::script::shown().empty()) << message_boxes().join(u'\n').toStdString();
        EXPECT_EQ(sqlite3(c.query), c.whole);
    }
    EXPECT_FALSE(w->picDoctors->isVisible());
    EXPECT_TRUE(entries(w->cmbDoctors).contains(QStringLiteral("Dr Brown")));
}

// The panel opened while the register cannot be read: one message; the
// panel stays closed and its grid as it was, not emptied to its headings
// as if there were no doctors; once the file is back the same button opens
// it with the register.
TEST_F(ContactsTest, DoctorsPanelNotReadStaysClosed)
{
    using testing_support::Gone;
    HookedStudents* w = show_student(QStringLiteral("Ngata"), kContacts);
    ASSERT_TRUE(w);
    const auto grid = [&] {
        QStringList rows;
        for (int r = 0; r < w->vsfDoctors->Rows(); ++r)
            rows << QStringList{w->vsfDoctors->TextMatrix(r, 0), w->vsfDoctors->TextMatrix(r, 1)}.join(QLatin1Char('|'));
        return rows;
    };
    click(w->cmdDoctors);
    const QStringList read = grid();
    ASSERT_TRUE(read.contains(QStringLiteral("12|Dr Smith")));
    click(w->cmdDocsdone);
    ASSERT_FALSE(w->picDoctors->isVisible());
    const QStringList listed = entries(w->cmbDoctors);
    {
        testing_support::YearOutOfReach away(year_, Gone::Held);
        ASSERT_TRUE(away.ready());
        click(w->cmdDoctors);
        away.told_once(w);
    }
    EXPECT_FALSE(w->picDoctors->isVisible());
    EXPECT_EQ(grid(), read);
    EXPECT_EQ(entries(w->cmbDoctors), listed);
    EXPECT_EQ(w->cmbDoctors->currentText(), QStringLiteral("Dr Smith"));

    click(w->cmdDoctors);
    EXPECT_TRUE(w->picDoctors->isVisible());
    EXPECT_EQ(grid(), read);
}

// The tetanus answer with the year file held: told once, and the options
// show again the answer the file holds, so that a later click on the same
// option tries again; the same once answers have been stored since the
// student was shown.
TEST_F(ContactsTest, ATetanusAnswerNotStoredShowsTheFilesAnswer)
{
    HookedStudents* w = show_student(QStringLiteral("Ngata"), kContacts);
    ASSERT_TRUE(w);
    const auto stored = [&] { return columns(ngata_).value(26); };
    const struct {
        const char* state;
        std::vector<int> clicks;   // stored before the file is held
    } cases[] = {{"as the student was shown", {}}, {"after No, then Yes, were stored", {1, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        for (int i : c.clicks)
            click(w->opttetanus[size_t(i)]);
        ASSERT_EQ(stored(), QStringLiteral("-1"));
        ASSERT_TRUE(w->opttetanus[0]->isChecked());
        {
            testing_support::YearOutOfReach away(year_, testing_support::Gone::Held);
            ASSERT_TRUE(away.ready());
            click(w->opttetanus[1]);
            away.told_once(w);
        }
        EXPECT_TRUE(w->opttetanus[0]->isChecked()) << "the file's Yes is shown again";
        EXPECT_FALSE(w->opttetanus[1]->isChecked());
        EXPECT_EQ(stored(), QStringLiteral("-1"));

        // The file back: the same click stores No.
        click(w->opttetanus[1]);
        EXPECT_TRUE(w->opttetanus[1]->isChecked());
        EXPECT_EQ(stored(), QStringLiteral("0"));
        click(w->opttetanus[0]);
        EXPECT_EQ(stored(), QStringLiteral("-1"));
    }
    EXPECT_TRUE(message_boxes().isEmpty());
}

TEST_F(ContactsTest, MailToAContact)
{
    sSchoolname = QStringLiteral("St Mary's College");
    HookedStudents* w = show_student(QStringLiteral("Ngata"), kContacts);
    ASSERT_TRUE(w);
    ui::script::answer(ui::vbOK);
    click(w->cmdCGEmail[1]);
    EXPECT_EQ(message_boxes(), QStringList{QStringLiteral("No email address")});
    type_into(w->txtRelat[9], QStringLiteral("mere@example.nz"));
    click(w->cmdCGEmail[1]);
    click(w->cmdCGEmail[0]);
    EXPECT_EQ(shelled_, QStringList({"mailto:mere@example.nz?subject=St%20Marys%20College",
                                     "mailto:hone@example.nz?subject=St%20Marys%20College"}));
}

// A user who may only view students writes nothing from this page: the
// contact boxes left usable, the doctors panel.
TEST_F(ContactsTest, AViewOnlyUserWritesNothingHere)
{
    sRights = QStringLiteral("01000000000000000000");
    HookedStudents* w = show_student(QStringLiteral("Ngata"), kContacts);
    ASSERT_TRUE(w);
    const QString students = sqlite3(QStringLiteral("select * from Students"));
    type_into(w->txtRelat[9], QStringLiteral("x@example.nz"));
    type_into(w->txtRelat[10], QStringLiteral("y"));
    focus(w->txtSearch);
    click(w->cmdDoctors);
    // The panel shows the register and takes no edit: a click on a cell
    // opens no editor, and what is typed there changes no cell.
    for (const int row : {1, 5}) {
        const auto t = w->vsfDoctors->target(row, 1);
        ASSERT_TRUE(t.widget) << row;
        const QString before = w->vsfDoctors->TextMatrix(row, 1);
        QTest::mouseClick(t.widget, Qt::LeftButton, Qt::NoModifier, t.pos);
        QCoreApplication::processEvents();
        EXPECT_FALSE(w->vsfDoctors->isEditing()) << row;
        QWidget* typedIn = QApplication::focusWidget() ? QApplication::focusWidget() : w->vsfDoctors;
        QTest::keyClicks(typedIn, QStringLiteral("Dr Brown"));
        QTest::keyClick(typedIn, Qt::Key_F2);
        QTest::keyClicks(typedIn, QStringLiteral("x"));
        QTest::keyClick(typedIn, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_FALSE(w->vsfDoctors->isEditing()) << row;
        EXPECT_EQ(w->vsfDoctors->TextMatrix(row, 1), before) << row;
    }
    EXPECT_NE(ui::back_colour(w->cmdDocsdone), ui::kLightRed);
    // Cells set behind the user's back are not stored by Close either.
    w->vsfDoctors->setTextMatrix(5, 1, QStringLiteral("Dr Brown"));
    w->vsfDoctors->setTextMatrix(1, 1, QStringLiteral("Dr Renamed"));
    click(w->cmdDocsdone);
    EXPECT_FALSE(w->picDoctors->isVisible());
    EXPECT_EQ(sqlite3(QStringLiteral("select * from Students")), students);
    EXPECT_EQ(sqlite3(QStringLiteral("select Name from Doctors order by ID")),
              QStringLiteral("'Dr Smith'\n'Dr Smith'\n'Dr Aho'"));
    EXPECT_EQ(entries(w->cmbDoctors), QStringList({"Dr Aho", "Dr Smith", "Dr Smith"}));
    EXPECT_TRUE(message_boxes().isEmpty());
}

}  // namespace
