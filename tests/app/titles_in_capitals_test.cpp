// Two templates, export designs or user lists whose titles differ only in
// capitals (a file from another tool or an older copy holds them so): the
// one shown and saved with nothing typed is stored into its own row, and
// the other is left as it was; the one shown and deleted is the one that
// goes. A save under another name that is a stored title in other capitals
// still goes to the record of that title, asking where the page asks. Each
// as a user does it, the file read back with the sqlite3 tool.
#include "app/work_window_fixture.h"

#include <QRegularExpression>

namespace {

// A kind of record saved under a title, and its page.
struct TitledKind {
    std::string name;
    const char* window;
    QStringList steps;          // from the window as it opens to the page
    const char* list;           // the stored records, by title
    const char* box;            // the name box
    const char* save;           // the save button
    const char* table;
    QStringList titles;         // three records: two titles alike but for capitals, and another
    QStringList details;        // each as stored
    QStringList marks;          // what shows each design in its stored text
    QString question;           // asked before a record of the name is replaced; empty: none
    bool titleRewritten;        // a replaced record takes the name as typed
    const char* remove = nullptr;   // the delete button, where the page has one
    QString removeAsked = {};       // its question, the title shown after it
};

void PrintTo(const TitledKind& k, std::ostream* out) { *out << k.name; }

std::vector<TitledKind> titled_kinds()
{
    const QString prompt = QStringLiteral("Click here to select your logo");
    return {
        {"templates", "print_lists", {QStringLiteral("cmdPages"), QStringLiteral("cmdLoad")}, "lstDocsdesign",
         "txtDocname", "cmdSavedoc", "Documents",
         {QStringLiteral("Class letter"), QStringLiteral("CLASS LETTER"), QStringLiteral("Memo")},
         {QStringLiteral("{\\rtf1\\ansi First letter\\par}"), QStringLiteral("{\\rtf1\\ansi Second letter\\par}"),
          QStringLiteral("{\\rtf1\\ansi The memo\\par}")},
         {QStringLiteral("First letter"), QStringLiteral("Second letter"), QStringLiteral("The memo")}, QString(),
         true, "cmdDeldoc", QStringLiteral("Are you sure that you wish to delete the document named : ")},
        {"export_designs", "utilities", {QStringLiteral("cmdExport")}, "lstFormats", "txtTitle", "cmdSaveexport",
         "Exports", {QStringLiteral("Class list"), QStringLiteral("CLASS LIST"), QStringLiteral("Memo")},
         {QStringLiteral("1|2|~0"), QStringLiteral("3|4|~0"), QStringLiteral("15|~0")},
         {QStringLiteral("1|2|~0"), QStringLiteral("3|4|~0"), QStringLiteral("15|~0")}, QString(), true},
        {"user_lists", "print_lists", {QStringLiteral("cmdUDLists")}, "lstUserlists", "txtListname", "cmdListsave",
         "User lists", {QStringLiteral("Class list"), QStringLiteral("CLASS LIST"), QStringLiteral("Memo")},
         {QStringLiteral("0PortFamily name~<~~101~2000|"), QStringLiteral("0PortFirst names~<~~102~1500|"),
          QStringLiteral("0PortYear~<~~105~900|")},
         {QStringLiteral("0PortFamily name~<~~101~2000|"), QStringLiteral("0PortFirst names~<~~102~1500|"),
          QStringLiteral("0PortYear~<~~105~900|")},
         QStringLiteral("You already have a list of this name?\rReplace it?"), false, "cmdListdelete",
         QStringLiteral("Are you sure that you wish to delete the list : ")},
    };
}

std::string titled_kind_name(const ::testing::TestParamInfo<TitledKind>& info) { return info.param.name; }

class TitlesInCapitals : public app_testing::WorkWindowTest, public ::testing::WithParamInterface<TitledKind> {
protected:
    void SetUp() override
    {
        WorkWindowTest::SetUp();
        const TitledKind& k = GetParam();
        const bool documents = QLatin1String(k.table) == QLatin1String("Documents");
        QStringList statements;
        for (int i = 0; i < 3; ++i)
            statements << (documents ? QStringLiteral("insert into [Documents] ([Title], [Details], [Top logo], [Bottom logo], "
                                                      "[Top logo alignment], [Bottom logo alignment]) values ('%1', '%2', "
                                                      "'%3', '%3', 0, 0);")
                                           .arg(k.titles[i], k.details[i], QStringLiteral("Click here to select your logo"))
                                     : QStringLiteral("insert into [%1] ([Title], [Details]) values ('%2', '%3');")
                                           .arg(QString::fromLatin1(k.table), k.titles[i], k.details[i]));
        seed(statements.join(QLatin1Char('\n')));
        for (int i = 0; i < 3; ++i)
            keys_ << read(QStringLiteral("select [ID] from [%1] where [Title] = '%2' collate binary")
                              .arg(QString::fromLatin1(k.table), k.titles[i]));
        for (const QString& key : keys_)
            stored_ << row(key);
        count_ = read(QStringLiteral("select count(*) from [%1]").arg(QString::fromLatin1(k.table)));
    }

    QString row(const QString& key) const
    {
        return read(QStringLiteral("select * from [%1] where [ID] = %2").arg(QString::fromLatin1(GetParam().table), key));
    }
    // The record's title, and whether its stored text shows design `d`.
    QString holds(int record, int d) const
    {
        QString mark = GetParam().marks[d];
        return read(QStringLiteral("select [Title], instr([Details], '%1') > 0 from [%2] where [ID] = %3")
                        .arg(mark.replace(QLatin1Char('\''), QStringLiteral("''")), QString::fromLatin1(GetParam().table),
                             keys_[record]));
    }
    static QString as_row(const QString& title, bool shown) { return QStringLiteral("'%1',%2").arg(title).arg(shown ? 1 : 0); }

    // The save pressed, its question (if the page asks) answered Yes.
    void save(QWidget* page)
    {
        const TitledKind& k = GetParam();
        ui::script::clear_shown();
        if (!k.question.isEmpty())
            ui::script::answer(ui::vbYes);
        press(page, QString::fromLatin1(k.save));
        QStringList asked;
        for (const ui::Shown& s : ui::script::shown())
            asked << s.prompt;
        EXPECT_EQ(asked, k.question.isEmpty() ? QStringList() : QStringList{k.question});
    }

    QStringList keys_;
    QStringList stored_;
    QString count_;
};

TEST_P(TitlesInCapitals, TheRecordShownIsStoredIntoItsOwnRow)
{
    const TitledKind& k = GetParam();
    QWidget* page = open(k.window, k.steps);
    ASSERT_TRUE(page);
    ASSERT_TRUE(click_entry(page, QString::fromLatin1(k.list), k.titles[1]));
    ASSERT_EQ(page->findChild<QLineEdit*>(QString::fromLatin1(k.box))->text(), k.titles[1]);
    save(page);
    EXPECT_EQ(row(keys_[0]), stored_[0]) << "the record of the same title in other capitals is left as it was";
    EXPECT_EQ(holds(1, 1), as_row(k.titles[1], true)) << "the record shown is stored with its own design";
    EXPECT_EQ(row(keys_[2]), stored_[2]);
    EXPECT_EQ(read(QStringLiteral("select count(*) from [%1]").arg(QString::fromLatin1(k.table))), count_);
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

TEST_P(TitlesInCapitals, AnotherNameAStoredTitleInOtherCapitalsGoesToThatTitlesRecord)
{
    const TitledKind& k = GetParam();
    QWidget* page = open(k.window, k.steps);
    ASSERT_TRUE(page);
    ASSERT_TRUE(click_entry(page, QString::fromLatin1(k.list), k.titles[2]));
    const QString typed = k.titles[0].toLower();
    type_into(page, QString::fromLatin1(k.box), typed);
    save(page);
    // The first record of that title, capitals aside, takes the design shown.
    EXPECT_EQ(holds(0, 2), as_row(k.titleRewritten ? typed : k.titles[0], true));
    EXPECT_EQ(row(keys_[1]), stored_[1]);
    EXPECT_EQ(row(keys_[2]), stored_[2]) << "the record shown keeps its own title";
    EXPECT_EQ(read(QStringLiteral("select count(*) from [%1]").arg(QString::fromLatin1(k.table))), count_);
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, TitlesInCapitals, ::testing::ValuesIn(titled_kinds()), titled_kind_name);

// The kinds a page deletes.
class TitlesInCapitalsDeleted : public TitlesInCapitals {};

std::vector<TitledKind> deleted_kinds()
{
    std::vector<TitledKind> out;
    for (const TitledKind& k : titled_kinds())
        if (k.remove)
            out.push_back(k);
    return out;
}

TEST_P(TitlesInCapitalsDeleted, TheRecordShownIsTheOneDeleted)
{
    const TitledKind& k = GetParam();
    QWidget* page = open(k.window, k.steps);
    ASSERT_TRUE(page);
    ASSERT_TRUE(click_entry(page, QString::fromLatin1(k.list), k.titles[1]));
    ui::script::clear_shown();
    ui::script::answer(ui::vbYes);
    press(page, QString::fromLatin1(k.remove));
    ASSERT_EQ(ui::script::shown().size(), 1u);
    EXPECT_EQ(ui::script::shown()[0].prompt, k.removeAsked + k.titles[1] + QLatin1Char('?'));
    EXPECT_EQ(row(keys_[1]), QString()) << "the record shown is deleted";
    EXPECT_EQ(row(keys_[0]), stored_[0]) << "the record of the same title in other capitals is left as it was";
    EXPECT_EQ(row(keys_[2]), stored_[2]);
    const auto* list = page->findChild<QAbstractItemView*>(QString::fromLatin1(k.list));
    EXPECT_EQ(list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, k.titles[0], 1,
                                   Qt::MatchExactly | Qt::MatchCaseSensitive)
                  .size(),
              1)
        << "the other is still listed";
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, TitlesInCapitalsDeleted, ::testing::ValuesIn(deleted_kinds()), titled_kind_name);

}  // namespace
