// A record whose key lies beyond 32 bits (a file another program added to,
// or one whose keys were set by hand) is shown when chosen, and a change
// typed to it is stored in that record: no second record under a new key,
// no "Added" line in the audit trail. Each window picks its record by key
// from a list or a grid, as a user chooses it; the file is read back with
// the sqlite3 tool.
#include "app/work_window_fixture.h"

namespace {

// Past 2^31 and 2^32, and just short of 2^63.
const char* const kKeys[] = {"3000000001", "9223372036854775000"};

struct KeyCase {
    std::string name;
    const char* window;
    // From the window as it opens to the record: "press:<control id>", or
    // "click:<list>=<text of the record's row>".
    QStringList steps;
    QString opener;          // the last press opens this program dialog, where the rest is done
    QString dialog;
    const char* box;         // shows the record's `column`, and takes the change
    QStringList save;        // the controls pressed to store; none: leaving the box stores
    const char* table;
    const char* column;
    QString seed;            // statements making the record; %1 the key of every record made
    QString stored;          // what the record's column holds as made
    // A design saved under another title is a new design: those are saved
    // again under the title they hold, the title typed afresh.
    QString typed;
    bool changeAsked = false;   // the change, or the title saved over, is asked about (Yes)
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

std::vector<KeyCase> key_cases()
{
    const QString student = QStringLiteral("insert into [Students] ([ID], [Family name], [First names], [Year], [DoB]) "
                                           "values (%1, 'Ngata', 'Aroha', '12', '01/02/2000');");
    return {
        {"students", "students", {QStringLiteral("click:vsfpickkids=Ngata")}, {}, {}, "txtFirstnames",
         {QStringLiteral("cmdSave")}, "Students", "First names", student, QStringLiteral("Aroha"),
         QStringLiteral("Mere")},
        {"placements", "students",
         {QStringLiteral("click:vsfpickkids=Ngata"), QStringLiteral("press:vsiStudent_tab1"),
          QStringLiteral("click:vsfPlacements=Cafe")},
         {}, {}, "txtComment", {QStringLiteral("cmdSaveplacement")}, "Placements", "Comment",
         student + QStringLiteral("insert into [Employers] ([ID], [Employer], [Current]) values (%1, 'Acme Cafe', -1);"
                                  "insert into [Placements] ([ID], [Student ID], [Employer ID], [Title], [Comment]) "
                                  "values (%1, %1, %1, 'Cafe', 'Ring first');"),
         QStringLiteral("Ring first"), QStringLiteral("Bus at eight")},
        {"course_setup", "students",
         {QStringLiteral("click:vsfpickkids=Ngata"), QStringLiteral("press:vsiStudent_tab2"),
          QStringLiteral("click:vsfCurrentcourses=First Aid")},
         QStringLiteral("cmdSetupcourses"), QStringLiteral("frmCVSetcourses"), "txtCoursedef_4",
         {QStringLiteral("cmdSavecoursechanges")}, "Courses", "Times note",
         student + QStringLiteral("insert into [Providers] ([ID], [Provider], [Provider code], [Location]) values "
                                  "(%1, 'Polytech', 225, 1);"
                                  "insert into [Courses] ([ID], [Course], [Start date], [End date], [Provider], [Code], "
                                  "[Location], [Times note]) values (%1, 'First Aid', '01/03/2016', '30/11/2016', "
                                  "'Polytech', '225', '1', 'Tuesdays');"),
         QStringLiteral("Tuesdays"), QStringLiteral("Thursdays"), true},
        {"employers", "configuration",
         {QStringLiteral("press:vsiConfig_tab1"), QStringLiteral("press:lstPopups"),
          QStringLiteral("click:lstEmployers=Acme Cafe")},
         {}, {}, "txtEmp1", {}, "Employers", "Contact",
         QStringLiteral("insert into [Employers] ([ID], [Employer], [Contact], [Current]) values "
                        "(%1, 'Acme Cafe', 'Mere', -1);"),
         QStringLiteral("Mere"), QStringLiteral("Hemi")},
        {"providers", "configuration",
         {QStringLiteral("press:vsiConfig_tab1"), QStringLiteral("press:lstPopups_row1"),
          QStringLiteral("click:vsfProviders=Polytech")},
         {}, {}, "txtProvider3", {}, "Providers", "Contact",
         QStringLiteral("insert into [Providers] ([ID], [Provider], [Provider code], [Location], [Contact]) values "
                        "(%1, 'Polytech', 225, 1, 'Ana');"),
         QStringLiteral("Ana"), QStringLiteral("Wiremu")},
        {"assessors", "configuration",
         {QStringLiteral("press:vsiConfig_tab1"), QStringLiteral("press:lstPopups_row2"),
          QStringLiteral("click:vsfAssessors=Rangi")},
         {}, {}, "txtAssessor2", {}, "Assessors", "Contact",
         QStringLiteral("insert into [Assessors] ([ID], [Name], [Number], [Contact]) values (%1, 'Rangi', '12', 'Rangi W');"),
         QStringLiteral("Rangi W"), QStringLiteral("Tui K")},
        {"templates", "print_lists",
         {QStringLiteral("press:cmdPages"), QStringLiteral("press:cmdLoad"), QStringLiteral("click:lstDocsdesign=Bus letter")},
         {}, {}, "txtDocname", {QStringLiteral("cmdSavedoc")}, "Documents", "Title",
         QStringLiteral("insert into [Documents] ([ID], [Title], [Details], [Top logo], [Bottom logo], "
                        "[Top logo alignment], [Bottom logo alignment]) values (%1, 'Bus letter', "
                        "'{\\rtf1\\ansi Dear parent\\par}', '', '', 0, 0);"),
         QStringLiteral("Bus letter"), QStringLiteral("Bus letter")},
        {"export_designs", "utilities", {QStringLiteral("press:cmdExport"), QStringLiteral("click:lstFormats=Class")},
         {}, {}, "txtTitle", {QStringLiteral("cmdSaveexport")}, "Exports", "Title",
         QStringLiteral("insert into [Exports] ([ID], [Title], [Details]) values (%1, 'Class', '1|2|~0');"),
         QStringLiteral("Class"), QStringLiteral("Class")},
        {"user_lists", "print_lists", {QStringLiteral("press:cmdUDLists"), QStringLiteral("click:lstUserlists=Class")},
         {}, {}, "txtListname", {QStringLiteral("cmdListsave")}, "User lists", "Title",
         QStringLiteral("insert into [User lists] ([ID], [Title], [Details]) values "
                        "(%1, 'Class', '0PortFamily name~<~~101~2000|');"),
         QStringLiteral("Class"), QStringLiteral("Class"), true},
    };
}

using Param = std::tuple<KeyCase, const char*>;

std::string key_case_name(const ::testing::TestParamInfo<Param>& info)
{
    return std::get<0>(info.param).name + "_" + std::get<1>(info.param);
}

class LargeKeys : public app_testing::WorkWindowTest, public ::testing::WithParamInterface<Param> {
protected:
    const KeyCase& c() const { return std::get<0>(GetParam()); }
    QString key() const { return QString::fromLatin1(std::get<1>(GetParam())); }

    // The record shown as a user chooses it, `work` done on its page (in
    // the dialog where the case has one).
    void on_record(const std::function<void(QWidget*)>& work)
    {
        QWidget* w = open(c().window);
        ASSERT_TRUE(w);
        const auto step = [&](QWidget* root, const QString& s) {
            return s.startsWith(QLatin1String("press:"))
                       ? press(root, s.mid(6))
                       : click_entry(root, s.mid(6).section(QLatin1Char('='), 0, 0), s.mid(6).section(QLatin1Char('='), 1));
        };
        if (c().dialog.isEmpty()) {
            for (const QString& s : c().steps)
                if (!step(w, s))
                    return;
            work(w);
            return;
        }
        QStringList before, inside;
        for (const QString& s : c().steps)
            (s.contains(QLatin1String("vsfCurrentcourses")) ? inside : before) << s;
        for (const QString& s : before)
            if (!step(w, s))
                return;
        in_dialog(w, c().opener, c().dialog, [&](QWidget* d) {
            for (const QString& s : inside)
                if (!step(d, s))
                    return;
            work(d);
        });
    }
    QString count(const char* table) const
    {
        return read(QStringLiteral("select count(*) from [%1]").arg(QString::fromLatin1(table)));
    }
    QString added() const { return read(QStringLiteral("select count(*) from [Audit Trail] where [Action] like 'Added%'")); }
};

TEST_P(LargeKeys, TheRecordIsShownAndAChangeIsStoredInIt)
{
    seed(c().seed.arg(key()));
    const QString rows = count(c().table);
    const QString students = count("Students");
    const QString audit = added();
    bool shown = false;
    on_record([&](QWidget* page) {
        auto* box = page->findChild<QLineEdit*>(QString::fromLatin1(c().box));
        ASSERT_TRUE(box) << c().box;
        EXPECT_EQ(box->text(), c().stored) << "the record chosen is shown";
        shown = box->text() == c().stored;
        if (!shown)
            return;
        ASSERT_TRUE(type_into(page, QString::fromLatin1(c().box), c().typed));
        if (c().changeAsked)
            ui::script::answer(ui::vbYes);
        if (c().save.isEmpty())
            leave_box(page, QString::fromLatin1(c().box));
        for (const QString& id : c().save)
            press(page, id);
    });
    ASSERT_TRUE(shown);
    EXPECT_EQ(read(QStringLiteral("select [%1], typeof([%1]) from [%2] where [ID] = %3")
                       .arg(QString::fromLatin1(c().column), QString::fromLatin1(c().table), key())),
              QStringLiteral("'%1','text'").arg(c().typed))
        << "the change is stored in the record chosen";
    EXPECT_EQ(count(c().table), rows) << "no record added";
    EXPECT_EQ(count("Students"), students) << "no student added";
    EXPECT_EQ(added(), audit) << "no \"Added\" line in the audit trail";
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Windows, LargeKeys, ::testing::Combine(::testing::ValuesIn(key_cases()), ::testing::ValuesIn(kKeys)),
                         key_case_name);

}  // namespace
