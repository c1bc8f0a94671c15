// The rules of user-defined lists that stand without a database: the saved
// text of a design, the catalogues, the printed widths, the sort keys and
// the order of entries, the totals, the export file's name.
#include "lists/user_lists.h"

#include <QListWidget>
#include <gtest/gtest.h>

using namespace lists;

namespace {

QString columns_of(const ListDesign& s)
{
    QStringList out;
    for (const ListColumn& c : s.columns)
        out << QStringList{c.heading, c.alignment, c.process, c.code, QString::number(c.width)}.join(u'/');
    return out.join(u';');
}

TEST(UserListDesign, ReadsSavedTexts)
{
    struct Case {
        const char* details;
        int type;
        bool landscape;
        const char* columns;
    } cases[] = {
        // two columns, landscape
        {"0LandFamily name~<~Sort~101~2000|Year~^~~105~600|", 0, true, "Family name/</Sort/101/2000;Year/^//105/600"},
        {"3PortStudent~<~~401~1000|", 3, false, "Student/<//401/1000"},
        // a type that is no digit reads as students; an unknown orientation as portrait
        {"XLandA~<~~101~100|", 0, true, "A/<//101/100"},
        {"1XxxxA~<~~201~100|", 1, false, "A/<//201/100"},
        // text after the last bar is ignored
        {"0PortA~<~~101~100|B~<~~102~200", 0, false, "A/<//101/100"},
        // a fractional width is rounded, one that is no number reads as 0
        {"0PortA~<~~101~600.6|B~<~~102~wide|", 0, false, "A/<//101/601;B/<//102/0"},
        // a record with fewer separators is read as far as it goes
        {"0PortA~<~101|B~>~Total~102~300|", 0, false, "A/</101//0;B/>/Total/102/300"},
        {"0Portshort|", 0, false, "short////0"},
        // one separator too many: the width is read up to it
        {"0PortA~<~~101~100~x|", 0, false, "A/<//101/100"},
        // a single blank process is kept as it stands
        {"2PortName~<~ ~301~900|", 2, false, "Name/</ /301/900"},
        {"", 0, false, ""},
    };
    for (const Case& c : cases) {
        const ListDesign s = read_list_design(QString::fromUtf8(c.details));
        EXPECT_EQ(s.type, c.type) << c.details;
        EXPECT_EQ(s.landscape, c.landscape) << c.details;
        EXPECT_EQ(columns_of(s), QString::fromUtf8(c.columns)) << c.details;
    }
}

TEST(UserListDesign, WriterAndReaderAgree)
{
    ListDesign s;
    s.type = ltPlacements;
    s.landscape = true;
    s.columns = {{QStringLiteral("Ngātai's name"), QStringLiteral("<"), QStringLiteral("Sort"), QStringLiteral("401"), 1500},
                 {QStringLiteral("Start"), QStringLiteral(">"), QString(), QStringLiteral("411"), 0}};
    const QString text = write_list_design(s);
    EXPECT_EQ(text, QStringLiteral("3LandNgātai's name~<~Sort~401~1500|Start~>~~411~0|"));
    const ListDesign back = read_list_design(text);
    EXPECT_EQ(back.type, s.type);
    EXPECT_TRUE(back.landscape);
    EXPECT_EQ(columns_of(back), columns_of(s));
}

// A saved text read and written again, the design unchanged, is the text
// as it was stored; what the design changes is written afresh.
TEST(UserListDesign, WhatTheDesignKeepsIsWrittenAsStored)
{
    for (const char* details : {"0Portshort~rec|Year~^~~105~600|", "9PortA~<~~101~-500|", "0XxxxA~<~~101~1e3~x|tail",
                                "2Port|Name~<~ ~301~wide|", "3Land"}) {
        const QString text = QString::fromUtf8(details);
        EXPECT_EQ(write_list_design(read_list_design(text)), text);
    }
    ListDesign s = read_list_design(QStringLiteral("9XxxxA~<~~101~-500|B~>~~102~600.4|tail"));
    s.columns[1].heading = QStringLiteral("Bee");
    EXPECT_EQ(write_list_design(s), QStringLiteral("9XxxxA~<~~101~-500|Bee~>~~102~600|tail"));
    s.landscape = true;
    s.columns[0].width = 0;   // as the design grid holds a negative width
    EXPECT_EQ(write_list_design(s), QStringLiteral("0LandA~<~~101~-500|Bee~>~~102~600|tail"));
    s.columns[0].width = 700;
    EXPECT_EQ(write_list_design(s), QStringLiteral("0LandA~<~~101~700|Bee~>~~102~600|tail"));
}

TEST(UserListCatalogues, OfferTheirColumnsInOrder)
{
    std::array<QListWidget*, 4> boxes{new QListWidget, new QListWidget, new QListWidget, new QListWidget};
    load_list_columns(boxes);
    load_list_columns(boxes);   // filled again, not added to
    const int sizes[] = {58, 22, 20, 23};
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(boxes[size_t(t)]->count(), sizes[t]);
    struct Case {
        int type, position, code;
        const char* text;
    } cases[] = {
        {2, 3, 309, "Contact"},
        {2, 15, 304, "Number of standards delivered"},
        {0, 23, 156, "Caregiver 1 Email"},
        {0, 57, 158, "Student Notes"},
        {3, 5, 420, "Voc Pathway"},
        {3, 20, kOutcomeCode, "Outcome"},
        {3, 9, 409, "Phones"},
        {1, 21, 222, "Year"},
    };
    for (const Case& c : cases) {
        const QListWidgetItem* item = boxes[size_t(c.type)]->item(c.position);
        EXPECT_EQ(item->data(Qt::UserRole).toInt(), c.code) << c.text;
        EXPECT_EQ(item->text(), QString::fromUtf8(c.text));
    }
    for (QListWidget* b : boxes)
        delete b;
    for (int code : {155, 219, 308, 418})
        EXPECT_TRUE(is_blank_column(code));
    for (int code : {121, 217, 416, 101})
        EXPECT_FALSE(is_blank_column(code));
}

TEST(UserListPrinting, SharesThePrintableWidth)
{
    auto cols = [](std::initializer_list<std::pair<const char*, int>> l) {
        std::vector<ListColumn> out;
        for (auto [a, w] : l)
            out.push_back({QStringLiteral("h"), QString::fromUtf8(a), {}, QStringLiteral("101"), w});
        return out;
    };
    struct Case {
        std::vector<ListColumn> columns;
        double printable;
        const char* format;
    } cases[] = {
        {cols({{"<", 1000}, {">", 3000}}), 10000, "<2500|>7500;"},
        {cols({{"^", 1000}, {"<", 2000}}), 10000, "^3333.33333333333|<6666.66666666667;"},
        // widths adding to nothing share the page equally
        {cols({{"<", 0}, {"<", 0}}), 10000, "<5000|<5000;"},
        // an alignment typed by hand prints as left
        {cols({{"5", 1000}, {"Total", 1000}, {"", 1000}}), 9000, "<3000|<3000|<3000;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table_format(c.columns, c.printable), QString::fromUtf8(c.format));
}

TEST(UserListPrinting, NamesTheExportFile)
{
    struct Case {
        const char* chosen;
        const char* name;
        bool offered;
    } cases[] = {
        {"/tmp/list", "/tmp/list.csv", true},
        {"/tmp/list.txt", "/tmp/list.txt", false},
        {"/tmp/a.b", "/tmp/a.b.csv", true},
        {"/tmp/x.xlsx", "/tmp/x.xlsx.csv", true},
        {"/tmp/LIST.CSV", "/tmp/LIST.CSV", true},
        {"ab", "ab.csv", true},
    };
    for (const Case& c : cases) {
        const QString name = export_file_name(QString::fromUtf8(c.chosen));
        EXPECT_EQ(name, QString::fromUtf8(c.name));
        EXPECT_EQ(is_csv_name(name), c.offered) << c.chosen;
    }
}

// Entries built as the list builds them: sort parts then a name.
std::vector<QString> ordered(std::vector<std::pair<QString, std::int64_t>> in)
{
    std::vector<Entry> e;
    for (auto& [t, k] : in)
        e.push_back({t, k, 0});
    sort_entries(e);
    std::vector<QString> out;
    for (const Entry& x : e)
        out.push_back(x.text + u'#' + QString::number(x.key));
    return out;
}

TEST(UserListOrder, SortKeysOrderDatesAndNumbers)
{
    struct Case {
        const char* value;
        const char* part;
    } cases[] = {
        {"05/03/2015", "20150305"}, {"20/01/2015", "20150120"}, {"31/02/2015", "zzzzzzzz"},
        {"7", " 007"},              {"12", " 012"},              {"250", " 250"},
        {"1000", "1000"},           {"0", "0"},                  {"", ""},
        {"Smith", "Smith"},         {"5/3/2015", "5/3/2015"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sort_key_part(QString::fromUtf8(c.value)), QString::fromUtf8(c.part)) << c.value;

    auto by_value = [](std::initializer_list<const char*> values) {
        std::vector<std::pair<QString, std::int64_t>> in;
        std::int64_t k = 0;
        for (const char* v : values)
            in.push_back({sort_key_part(QString::fromUtf8(v)) + QStringLiteral("Name"), ++k});
        std::vector<QString> out;
        for (const QString& s : ordered(in))
            out.push_back(s.section(u'#', 1));
        return out;
    };
    EXPECT_EQ(by_value({"31/02/2015", "05/03/2015", "20/01/2015"}), (std::vector<QString>{"3", "2", "1"}));
    EXPECT_EQ(by_value({"1000", "250", "12", "7"}), (std::vector<QString>{"4", "3", "2", "1"}));
    EXPECT_EQ(by_value({"15000", "2000"}), (std::vector<QString>{"1", "2"}));
}

TEST(UserListOrder, EntriesInTheListBoxOrder)
{
    // A blank and a bar before digits and letters, case aside, equal texts by key.
    EXPECT_EQ(ordered({{QStringLiteral("Smithers|2016"), 1}, {QStringLiteral("Smith|2016"), 2}}),
              (std::vector<QString>{"Smith|2016#2", "Smithers|2016#1"}));
    EXPECT_EQ(ordered({{QStringLiteral("Smith|42|7"), 1}, {QStringLiteral("Smith|118|7"), 2}}),
              (std::vector<QString>{"Smith|118|7#2", "Smith|42|7#1"}));
    EXPECT_EQ(ordered({{QStringLiteral("smith"), 3}, {QStringLiteral("Smith"), 1}, {QStringLiteral("SMITH"), 2}}),
              (std::vector<QString>{"Smith#1", "SMITH#2", "smith#3"}));
    EXPECT_EQ(ordered({{QStringLiteral("Ab"), 1}, {QStringLiteral("A b"), 2}, {QStringLiteral("A|b"), 3},
                       {QStringLiteral("A1"), 4}}),
              (std::vector<QString>{"A b#2", "A|b#3", "A1#4", "Ab#1"}));
    // An empty sort value leaves the name to place the entry: after the dated ones.
    EXPECT_EQ(ordered({{QStringLiteral("Adams"), 1}, {QStringLiteral("20150305Zane"), 2}}),
              (std::vector<QString>{"20150305Zane#2", "Adams#1"}));
    EXPECT_LT(entry_compare(QStringLiteral("Ngātai"), QStringLiteral("Nguyen")), 0);
}

TEST(UserListTotals, AddAndShowTheColumns)
{
    ListTotals t(4);
    for (const char* v : {"1000.25", "234.25", "abc"})
        t.add(0, QString::fromUtf8(v));
    for (const char* v : {"10", "2.5"})
        t.add(1, QString::fromUtf8(v));
    t.add(2, QStringLiteral("5"));
    t.add(2, QStringLiteral("-5"));
    t.add(3, QStringLiteral("1,200"));   // written quoted: adds nothing
    // a column past the thirtieth still has its total
    t.add(31, QStringLiteral("7"));
    EXPECT_EQ(t.text(0, true), QStringLiteral("$1234.50"));
    EXPECT_EQ(t.text(1, false), QStringLiteral("12.5"));
    EXPECT_EQ(t.text(2, false), QString());
    EXPECT_EQ(t.text(3, false), QString());
    EXPECT_EQ(t.text(31, false), QStringLiteral("7"));
    EXPECT_EQ(totals_cells(t, {true, false, false}),
              (QStringList{QStringLiteral("Totals    $1234.50"), QStringLiteral("12.5"), QString()}));
    t.reset();
    EXPECT_EQ(totals_cells(t, {false, false}), (QStringList{QStringLiteral("Totals    "), QString()}));
}

}  // namespace
