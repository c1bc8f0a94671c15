// A text holding a character outside the Basic Multilingual Plane (an
// emoji), at its column's full width, counted as the file counts it: one
// character, though it takes two UTF-16 units. In every window and page
// that saves such a column, the value shown and saved with nothing typed is
// kept whole, and the same value typed into its box (the emoji in one key,
// as a keyboard gives it) is stored whole: no refusal for a text too long,
// no last character cut, no second list under a cut title. Each as a user
// does it, the file read back with the sqlite3 tool.
#include "app/work_window_fixture.h"
#include "platform/text/length.h"

#include <QRegularExpression>

namespace {

const QString kWideSmile = QString::fromUtf8("\U0001F600");

// A text of exactly `width` characters: an emoji first, an address last.
QString full_width(int width)
{
    const QString end = QStringLiteral("Tauranga 3110 NZabc");
    if (width <= end.size())
        return kWideSmile + end.right(width - 1);
    QString middle;
    while (middle.size() < width - 1 - end.size())
        middle += QStringLiteral(" Flat 2, 14 Marine Parade, Mount Maunganui,");
    return kWideSmile + middle.left(width - 1 - end.size()) + end;
}

QString quoted_sql(QString text) { return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

// A window or page that saves a text column from a box.
struct WideCase {
    std::string name;
    const char* window;
    // From the window as it opens to the record: "press:<control id>", or
    // "click:<list>=<text of the record's row>" ("%v" the value the record holds).
    QStringList steps;
    QString opener;              // the last press opens this program dialog, where the rest is done
    QString dialog;
    const char* box;
    QStringList save;            // the controls pressed to store; none: leaving the box stores
    const char* table;
    const char* column;
    int width;
    QString seed;                // statements making the record, %1 the column's value as SQL text
    QString typedOver;           // the value the record holds before the typing
    QString resaved;             // asked (Yes) when the record is saved under its own title
    bool changeAsked = false;    // a change typed is asked about (Yes) as it is stored
};

void PrintTo(const WideCase& c, std::ostream* out) { *out << c.name; }

std::vector<WideCase> wide_cases()
{
    const QString student = QStringLiteral("insert into [Students] ([Family name], [First names], [Year], [DoB]) values "
                                           "('Ngata', 'Aroha', '12', '01/02/2000');");
    const QString prompt = QStringLiteral("'Click here to select your logo'");
    return {
        {"students", "students", {QStringLiteral("click:vsfpickkids=Ngata")}, {}, {}, "txtAddress5",
         {QStringLiteral("cmdSave")}, "Students", "Address5", 50,
         QStringLiteral("insert into [Students] ([Family name], [First names], [Year], [DoB], [Address5]) values "
                        "('Ngata', 'Aroha', '12', '01/02/2000', %1);"),
         QStringLiteral("Tauranga"), {}},
        {"placement", "students",
         {QStringLiteral("click:vsfpickkids=Ngata"), QStringLiteral("press:vsiStudent_tab1"),
          QStringLiteral("click:vsfPlacements=Cafe")},
         {}, {}, "txtComment", {QStringLiteral("cmdSaveplacement")}, "Placements", "Comment", 255,
         student + QStringLiteral("insert into [Placements] ([Student ID], [Employer ID], [Title], [Comment]) values "
                                  "((select [ID] from [Students]), 0, 'Cafe', %1);"),
         QStringLiteral("Ring first"), {}},
        {"employers", "configuration",
         {QStringLiteral("press:vsiConfig_tab1"), QStringLiteral("press:lstPopups"),
          QStringLiteral("click:lstEmployers=Acme Cafe")},
         {}, {}, "txtEmp1", {}, "Employers", "Contact", 50,
         QStringLiteral("insert into [Employers] ([Employer], [Contact], [Current]) values ('Acme Cafe', %1, -1);"),
         QStringLiteral("Mere"), {}},
        {"providers", "configuration",
         {QStringLiteral("press:vsiConfig_tab1"), QStringLiteral("press:lstPopups_row1"),
          QStringLiteral("click:vsfProviders=Polytech")},
         {}, {}, "txtProvider3", {}, "Providers", "Contact", 30,
         QStringLiteral("insert into [Providers] ([Provider], [Provider code], [Location], [Contact]) values "
                        "('Polytech', 225, 1, %1);"),
         QStringLiteral("Ana"), {}},
        {"assessors", "configuration",
         {QStringLiteral("press:vsiConfig_tab1"), QStringLiteral("press:lstPopups_row2"),
          QStringLiteral("click:vsfAssessors=%v")},
         {}, {}, "txtAssessor0", {}, "Assessors", "Name", 20,
         QStringLiteral("insert into [Assessors] ([Name], [Number]) values (%1, '12');"), QStringLiteral("Rangi"), {}},
        {"course_setup", "students",
         {QStringLiteral("click:vsfpickkids=Ngata"), QStringLiteral("press:vsiStudent_tab2"),
          QStringLiteral("click:vsfCurrentcourses=First Aid")},
         QStringLiteral("cmdSetupcourses"), QStringLiteral("frmCVSetcourses"), "txtCoursedef_4",
         {QStringLiteral("cmdSavecoursechanges")}, "Courses", "Times note", 255,
         student + QStringLiteral("insert into [Providers] ([Provider], [Provider code], [Location]) values "
                                  "('Polytech', 225, 1);"
                                  "insert into [Courses] ([Course], [Start date], [End date], [Provider], [Code], "
                                  "[Location], [Times note]) values ('First Aid', '01/03/2016', '30/11/2016', "
                                  "'Polytech', '225', '1', %1);"),
         QStringLiteral("Tuesdays"), {}, true},
        {"templates", "print_lists",
         {QStringLiteral("press:cmdPages"), QStringLiteral("press:cmdLoad"), QStringLiteral("click:lstDocsdesign=%v")},
         {}, {}, "txtDocname", {QStringLiteral("cmdSavedoc")}, "Documents", "Title", 100,
         QStringLiteral("insert into [Documents] ([Title], [Details], [Top logo], [Bottom logo], [Top logo alignment], "
                        "[Bottom logo alignment]) values (%1, '{\\rtf1\\ansi Dear parent\\par}', %2, %2, 0, 0);")
             .arg(QStringLiteral("%1"), prompt),
         QStringLiteral("Bus letter"), {}},
        {"export_designs", "utilities", {QStringLiteral("press:cmdExport"), QStringLiteral("click:lstFormats=%v")}, {},
         {}, "txtTitle", {QStringLiteral("cmdSaveexport")}, "Exports", "Title", 100,
         QStringLiteral("insert into [Exports] ([Title], [Details]) values (%1, '1|2|~0');"), QStringLiteral("Class"),
         {}},
        {"user_lists", "print_lists", {QStringLiteral("press:cmdUDLists"), QStringLiteral("click:lstUserlists=%v")}, {},
         {}, "txtListname", {QStringLiteral("cmdListsave")}, "User lists", "Title", 20,
         QStringLiteral("insert into [User lists] ([Title], [Details]) values (%1, '0PortFamily name~<~~101~2000|');"),
         QStringLiteral("Class"), QStringLiteral("You already have a list of this name?\rReplace it?")},
    };
}

std::string wide_case_name(const ::testing::TestParamInfo<WideCase>& info) { return info.param.name; }

class WideCharacters : public app_testing::WorkWindowTest, public ::testing::WithParamInterface<WideCase> {
protected:
    // The record made holding `value`, shown as a user shows it, `work` done
    // on its page (in the dialog where the case has one).
    void on_record(const QString& value, const std::function<void(QWidget*)>& work)
    {
        const WideCase& c = GetParam();
        seed(c.seed.arg(quoted_sql(value)));
        rows_ = count();
        QWidget* w = open(c.window);
        ASSERT_TRUE(w);
        const auto run = [&](QWidget* root) {
            for (const QString& step : c.steps) {
                if (step.startsWith(QLatin1String("press:"))) {
                    if (!press(root, step.mid(6)))
                        return;
                } else {
                    const QStringList parts = step.mid(6).split(QLatin1Char('='));
                    QString entry = parts.value(1);
                    entry.replace(QStringLiteral("%v"), value);
                    if (!click_entry(root, parts.value(0), entry))
                        return;
                }
            }
            work(root);
        };
        if (c.dialog.isEmpty()) {
            run(w);
            return;
        }
        // The steps up to the list of records are on the window; the
        // record is in the dialog.
        QStringList before;
        QStringList inside;
        for (const QString& step : c.steps)
            (step.contains(QLatin1String("vsfCurrentcourses")) ? inside : before) << step;
        for (const QString& step : before)
            if (step.startsWith(QLatin1String("press:")) ? !press(w, step.mid(6))
                                                          : !click_entry(w, step.mid(6).section(QLatin1Char('='), 0, 0),
                                                                         step.mid(6).section(QLatin1Char('='), 1)))
                return;
        in_dialog(w, c.opener, c.dialog, [&](QWidget* d) {
            for (const QString& step : inside)
                if (!click_entry(d, step.mid(6).section(QLatin1Char('='), 0, 0), step.mid(6).section(QLatin1Char('='), 1)))
                    return;
            work(d);
        });
    }
    void store(QWidget* root)
    {
        const WideCase& c = GetParam();
        if (c.save.isEmpty())
            leave_box(root, QString::fromLatin1(c.box));
        for (const QString& id : c.save)
            press(root, id);
    }
    QString count() const { return read(QStringLiteral("select count(*) from [%1]").arg(QString::fromLatin1(GetParam().table))); }
    // How many records hold the value exactly, as the sqlite3 tool compares.
    QString holding(const QString& value) const
    {
        const WideCase& c = GetParam();
        return read(QStringLiteral("select count(*) from [%1] where [%2] = %3 collate binary")
                        .arg(QString::fromLatin1(c.table), QString::fromLatin1(c.column), quoted_sql(value)));
    }
    QString rows_;
};

TEST_P(WideCharacters, AFullWidthValueShownAndSavedIsKeptWhole)
{
    const WideCase& c = GetParam();
    const QString value = full_width(c.width);
    ASSERT_EQ(text::length(value), c.width);
    ASSERT_EQ(value.size(), c.width + 1) << "one character of two units";
    on_record(value, [&](QWidget* page) {
        enter_box(page, QString::fromLatin1(c.box));
        if (!c.resaved.isEmpty())
            ui::script::answer(ui::vbYes);
        store(page);
    });
    EXPECT_EQ(holding(value), QStringLiteral("1")) << "the value is kept whole";
    EXPECT_EQ(count(), rows_) << "no record added";
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

TEST_P(WideCharacters, AFullWidthValueTypedIsStoredWhole)
{
    const WideCase& c = GetParam();
    const QString value = full_width(c.width);
    on_record(c.typedOver, [&](QWidget* page) {
        QLineEdit* box = type_into(page, QString::fromLatin1(c.box), value);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), value) << "the box takes the whole value";
        if (c.changeAsked)
            ui::script::answer(ui::vbYes);
        store(page);
    });
    EXPECT_EQ(holding(value), QStringLiteral("1")) << "the typed value is stored whole";
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Windows, WideCharacters, ::testing::ValuesIn(wide_cases()), wide_case_name);

}  // namespace
