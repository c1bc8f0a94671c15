// The program's one order of text: case and accents set aside first, then
// accents, and the same answer for UTF-8 as for QString.
#include "platform/text/collation.h"
#include "support/qt_print.h"

#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Each pair is compared three ways: as given, swapped, and as UTF-8. The results are matched
// against -1, 0 and 1 themselves, so a compare that returned some other negative or positive
// number would fail here.
TEST(TextOrder, CaseAndMacronsAreSetAsideBeforeAccentsCount)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // The last pair shows how far accents are put off: with them set aside, "Nga Tumanako" is the
    // beginning of "Nga Tumanako Trust", so the shorter text comes first (-1) before the macrons
    // are looked at.
    const Case cases[] = {
        {"apple", "Banana", -1},
        {"BANANA", "banana", 0},          // equal but for case
        {"Ōtaki", "ōtaki", 0},
        {"Ōtaki", "Opotiki", 1},          // Ō sorts as O: t after p
        {"Ōtaki", "Oamaru", 1},
        {"Ōtaki", "Otorohanga", -1},
        {"Ōtaki", "Paeroa", -1},          // among the O's, never after Z
        {"Ōtaki", "Zebra", -1},
        {"Otaki", "Ōtaki", -1},           // the same letters: the plain one first
        {"Māori", "Maori", 1},
        {"Émile", "emile", 1},
        {"O'Brien", "Oamaru", -1},        // punctuation before letters, as in plain text
        {"", "a", -1},
        {"abc", "ab", 1},
        {"Ngā Tūmanako", "Nga Tumanako Trust", -1},
    };
    for (const Case& c : cases) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        EXPECT_EQ(text::compare(a, b), c.expected) << c.a << " vs " << c.b;
        // Swapping the texts must turn the sign and leave 0 as 0; a sort relies on this.
        EXPECT_EQ(text::compare(b, a), -c.expected) << c.b << " vs " << c.a;
        const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
        // The lengths are in bytes, not characters: "Ōtaki" is 5 characters as a QString but 6
        // bytes here.
        EXPECT_EQ(text::compare_utf8(ua.constData(), int(ua.size()), ub.constData(), int(ub.size())), c.expected)
            << c.a << " vs " << c.b << " as UTF-8";
    }
}

TEST(TextOrder, AListSortsWithTheMacronisedNamesAmongTheirLetters)
{
    QStringList towns = {"Paeroa", "Ōtaki", "opotiki", "Oamaru", "Ōhope", "Otorohanga", "O'Brien", "Whangārei",
                         "Whakatāne"};
    // Testing for < 0 keeps the comparison strict, as std::stable_sort requires: equal texts are
    // not less than each other.
    std::stable_sort(towns.begin(), towns.end(), [](const QString& a, const QString& b) { return text::compare(a, b) < 0; });
    EXPECT_EQ(towns, (QStringList{"O'Brien", "Oamaru", "Ōhope", "opotiki", "Ōtaki", "Otorohanga", "Paeroa",
                                  "Whakatāne", "Whangārei"}));
    EXPECT_EQ(text::fold_case(QStringLiteral("ŌTAKI")), text::fold_case(QStringLiteral("ōtaki")));
    // Folded texts therefore differ where compare still sees the same letters, so equal folds are
    // a stricter test than a match with accents set aside.
    EXPECT_NE(text::fold_case(QStringLiteral("Ōtaki")), text::fold_case(QStringLiteral("Otaki"))) << "accents stay";
}

// The match is one-sided: a plain letter in the beginning finds an accented one, but an accented
// letter finds only its like. "ngata" begins "Ngāta", while "ngā" does not begin "Ngata".
TEST(TextOrder, BeginningsReadAsTheOrderReadsLetters)
{
    struct Case {
        const char* text;
        const char* start;
        bool begins;
    };
    // An empty beginning fits, one longer than the text does not, and spaces count: "des" fails on
    // "de Vries".
    const Case cases[] = {
        {"Ngāta", "ngata", true},   {"Ōtaki", "otaki", true},   {"Ōtaki", "ŌT", true},
        {"Otaki", "ō", false},       {"Tāwhiri", "Taw", true},   {"Ngāta", "", true},
        {"Ngāta", "NGĀ", true},     {"Ngata", "ngā", false},    {"Ōtaki", "ō", true},
        {"O'Brien", "o'b", true},   {"Ngāta", "ngt", false},    {"Émile", "emi", true},
        {"Ng", "Nga", false},       {"", "a", false},           {"De Silva", "de s", true},
        {"de Vries", "des", false}, {"Zoë", "ZOE", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text::begins_with(QString::fromUtf8(c.text), QString::fromUtf8(c.start)), c.begins)
            << c.text << " begins " << c.start;
}

TEST(TextOrder, CaseFoldingOfEveryKindOfText)
{
    // The signs @ and [ stand directly before A and after Z in ASCII, so a letter range one too
    // wide would change them.
    const std::pair<QString, QString> cases[] = {
        {"90857", "90857"}, {"ABC-12", "abc-12"}, {"MiXeD [x] @Z", "mixed [x] @z"}, {"", ""},
        {"ŌTAKI Māori", "ōtaki māori"}, {"ÉMILE Ngā", "émile ngā"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(text::fold_case(in), out) << in.toStdString();
    // Checked apart because QString's == takes a null and an empty string as equal.
    EXPECT_TRUE(text::fold_case(QString()).isNull());
}

TEST(TextOrder, SortKeysOrderAsTheirTexts)
{
    // Every text meets every other and itself, in both orders. The keys go through text::compare
    // too, so a key must keep its order under that comparison, ties such as "Banana" and "BANANA"
    // included.
    const QStringList texts = {"apple", "Banana", "BANANA", "banana", "Ōtaki", "ōtaki", "Otaki", "Opotiki", "Māori",
                               "Maori", "Émile", "emile", "O'Brien", "", "ab", "abc", "Ngā Tūmanako", "Under_score",
                               "under score", "12", "Zoë"};
    for (const QString& a : texts)
        for (const QString& b : texts)
            EXPECT_EQ(text::compare(text::sort_key(a), text::sort_key(b)), text::compare(a, b))
                << a.toStdString() << " vs " << b.toStdString();
}

}  // namespace
