// The one order of text the whole program uses: the database's text columns,
// the grids' generic sort and the sorted pick lists all compare through here,
// so a list reads the same wherever it is shown.
//
// Letters compare by their base letter without regard to case or accents
// (a, ā and Ā sort together, "Ōtaki" sorts among the O's); texts that differ
// only by accents then order by their accents. Equal means equal but for
// letter case.
#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace text {

// <0, 0 or >0.
int compare(const QString& a, const QString& b);
// The same order for UTF-8 bytes (the database hands its texts over so).
int compare_utf8(const char* a, int na, const char* b, int nb);

// A text's place in the order worked out once, for sorting many texts: two
// keys compare as their texts do.
struct SortKey {
    QString primary;     // the letters without accents, case folded
    QString secondary;   // the text case folded
};
SortKey sort_key(const QString& s);
int compare(const SortKey& a, const SortKey& b);

// Whether a text begins with what a user typed, letters read as this order
// reads them: case aside, and a plain letter standing for itself with or
// without a macron or accent ("ngata" begins "Ngāta", "otaki" begins
// "Ōtaki"). A letter typed with its macron asks for that letter ("ngā"
// begins "Ngāta", not "Ngata"). For finders matching typed text to names.
bool begins_with(const QString& text, const QString& typed);

// A typed start that may hold the database's pattern characters: "*" any
// run of characters, "?" any one, "#" one digit, "[...]" one of a list
// ("[ns]", "[a-m]", "[!a]" any but a; "[*]" a star itself). Everything
// else is a letter that matches as begins_with reads it: case aside, a
// plain letter with or without its macron. "%" and "_" are plain letters.
//
//     if (const auto p = text::StartPattern::read(typed))
//         hit = p->begins(name);
class StartPattern {
public:
    // None for a pattern the database cannot read (a "[" left open).
    static std::optional<StartPattern> read(const QString& typed);
    // Whether the text begins with what the pattern matches.
    bool begins(const QString& text) const;

    struct Letter {
        QString base;      // case folded, without its accents
        QString accents;
    };
    struct Token {
        enum Kind { Plain, Any, One, Digit, List } kind = Plain;
        Letter letter;                                     // Plain
        std::vector<std::pair<Letter, Letter>> ranges;     // List: single letters as a range of one
        bool negated = false;                              // List
    };

private:
    std::vector<Token> tokens_;
};

// The case fold used for equality: upper and lower case of every letter
// (ā and Ā, é and É) become one; accents stay.
QString fold_case(const QString& s);

}  // namespace text
