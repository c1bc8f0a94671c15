// A name in each script Unicode has letters in, for the tests that print
// them and read them back: a real name in every script a school's roll may
// hold (joined letters, vowel signs drawn before their consonant, right to
// left, marks over letters), and for every other script three of its
// letters, with one of its own marks where it has one. Beside them a name
// with a private-use character and one whose letters lie outside the BMP.
#pragma once

#include "platform/print/print.h"

#include <QChar>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <map>
#include <vector>

namespace testing_support {

struct ScriptName {
    QString script;   // what a failure names
    QString name;
    // pdftotext takes N'Ko letters for left-to-right ones and reads them as
    // they stand on the page, from the left: the name is read back the other
    // way round.
    bool readAsTheyStand = false;
};

inline const std::vector<ScriptName>& script_names()
{
    static const std::vector<ScriptName> all = [] {
        const std::vector<std::pair<QChar::Script, ScriptName>> real{
            {QChar::Script_Latin, {QStringLiteral("Latin, marks apart"), QStringLiteral("Ha\u0304mi Po\u0304tae-Nga\u0304ti")}},
            {QChar::Script_Greek, {QStringLiteral("Greek"), QStringLiteral("Αλέξανδρος")}},
            {QChar::Script_Cyrillic, {QStringLiteral("Cyrillic"), QStringLiteral("Наталья")}},
            {QChar::Script_Armenian, {QStringLiteral("Armenian"), QStringLiteral("Արամ")}},
            {QChar::Script_Georgian, {QStringLiteral("Georgian"), QStringLiteral("გიორგი")}},
            {QChar::Script_Hebrew, {QStringLiteral("Hebrew, pointed"), QStringLiteral("דָּוִד")}},
            {QChar::Script_Hebrew, {QStringLiteral("Hebrew, pointed, two words"), QStringLiteral("דָּוִד כֹּהֵן")}},
            {QChar::Script_Hebrew, {QStringLiteral("Hebrew"), QStringLiteral("יעל כהן")}},
            {QChar::Script_Hebrew,
             {QStringLiteral("Hebrew, pointed, with a letter no font has"), QStringLiteral("אֱלִי\u05EFשֶׁבַע")}},
            {QChar::Script_Arabic, {QStringLiteral("Arabic"), QStringLiteral("محمد")}},
            {QChar::Script_Arabic, {QStringLiteral("Arabic, lam-alef"), QStringLiteral("بلال الأمين")}},
            {QChar::Script_Arabic, {QStringLiteral("Arabic, lam-alef in a word"), QStringLiteral("صلاح")}},
            {QChar::Script_Arabic, {QStringLiteral("Arabic, a point on its last letter"), QStringLiteral("عَلِيّ")}},
            {QChar::Script_Syriac, {QStringLiteral("Syriac"), QStringLiteral("ܡܪܝܡ")}},
            {QChar::Script_Thaana, {QStringLiteral("Thaana"), QStringLiteral("އަހުމަދު")}},
            {QChar::Script_Nko, {QStringLiteral("N'Ko"), QStringLiteral("ߒߞߏ"), true}},
            {QChar::Script_Devanagari, {QStringLiteral("Devanagari"), QStringLiteral("प्रिया शर्मा")}},
            {QChar::Script_Devanagari, {QStringLiteral("Devanagari, a vowel sign below"), QStringLiteral("राहुल")}},
            {QChar::Script_Bengali, {QStringLiteral("Bengali"), QStringLiteral("সুমন")}},
            {QChar::Script_Gurmukhi, {QStringLiteral("Gurmukhi"), QStringLiteral("ਹਰਪ੍ਰੀਤ")}},
            {QChar::Script_Gujarati, {QStringLiteral("Gujarati"), QStringLiteral("ભાવેશ")}},
            {QChar::Script_Oriya, {QStringLiteral("Oriya"), QStringLiteral("ସୁରେଶ")}},
            {QChar::Script_Tamil, {QStringLiteral("Tamil"), QStringLiteral("தமிழ்செல்வி")}},
            {QChar::Script_Telugu, {QStringLiteral("Telugu"), QStringLiteral("శ్రీనివాస్")}},
            {QChar::Script_Kannada, {QStringLiteral("Kannada"), QStringLiteral("ಕಿರಣ್")}},
            {QChar::Script_Malayalam, {QStringLiteral("Malayalam"), QStringLiteral("അനിൽ")}},
            {QChar::Script_Sinhala, {QStringLiteral("Sinhala"), QStringLiteral("නිමල්")}},
            {QChar::Script_Thai, {QStringLiteral("Thai"), QStringLiteral("สมชาย")}},
            {QChar::Script_Thai, {QStringLiteral("Thai, a family name"), QStringLiteral("ศรีสุข")}},
            {QChar::Script_Thai, {QStringLiteral("Thai, as many letters as another"), QStringLiteral("สมศรี")}},
            {QChar::Script_Thai, {QStringLiteral("Thai, the end of another"), QStringLiteral("ชาย")}},
            {QChar::Script_Lao, {QStringLiteral("Lao"), QStringLiteral("ສົມພອນ")}},
            {QChar::Script_Tibetan, {QStringLiteral("Tibetan"), QStringLiteral("བཀྲ་ཤིས")}},
            {QChar::Script_Myanmar, {QStringLiteral("Myanmar"), QStringLiteral("အောင်")}},
            {QChar::Script_Khmer, {QStringLiteral("Khmer"), QStringLiteral("សុខា")}},
            {QChar::Script_Ethiopic, {QStringLiteral("Ethiopic"), QStringLiteral("አበበ")}},
            {QChar::Script_Cherokee, {QStringLiteral("Cherokee"), QStringLiteral("ᏌᏊ")}},
            {QChar::Script_Mongolian, {QStringLiteral("Mongolian"), QStringLiteral("ᠪᠠᠲᠤ")}},
            {QChar::Script_Tifinagh, {QStringLiteral("Tifinagh"), QStringLiteral("ⵜⴰⵎⴰⵣⵉⵖⵜ")}},
            {QChar::Script_CanadianAboriginal, {QStringLiteral("Canadian syllabics"), QStringLiteral("ᐊᓂᔅ")}},
            {QChar::Script_Han, {QStringLiteral("Han"), QStringLiteral("王小明")}},
            {QChar::Script_Hangul, {QStringLiteral("Hangul"), QStringLiteral("김민준")}},
            {QChar::Script_Hiragana, {QStringLiteral("Hiragana"), QStringLiteral("さくら")}},
            {QChar::Script_Katakana, {QStringLiteral("Katakana"), QStringLiteral("サクラ")}},
        };
        std::vector<ScriptName> out;
        std::map<int, bool> named;
        for (const auto& [script, n] : real) {
            out.push_back(n);
            named[script] = true;
        }
        out.push_back({QStringLiteral("Latin, ʻokina"), QStringLiteral("Sione ʻAkauʻola")});
        out.push_back({QStringLiteral("private use"), QStringLiteral("Aroha \uE000 Ngata")});
        out.push_back({QStringLiteral("Han outside the BMP"), QStringLiteral("陈\U0002000B")});
        // Every other script: its first three letters, and its first mark
        // after the first of them.
        std::map<int, std::vector<char32_t>> letters;
        std::map<int, char32_t> marks;
        for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
            const QChar::Script s = QChar::script(c);
            if (s <= QChar::Script_Common || named.count(s))
                continue;
            const QChar::Category k = QChar::category(c);
            if (k >= QChar::Letter_Uppercase && k <= QChar::Letter_Other && k != QChar::Letter_Modifier) {
                if (letters[s].size() < 3)
                    letters[s].push_back(c);
            } else if (k == QChar::Mark_NonSpacing && !marks.count(s)) {
                marks[s] = c;
            }
        }
        for (const auto& [s, l] : letters) {
            if (l.empty())
                continue;
            QString name = QString::fromUcs4(&l[0], 1);
            if (marks.count(s))
                name += QString::fromUcs4(&marks[s], 1);
            name += QString::fromUcs4(l.data() + 1, qsizetype(l.size()) - 1);
            out.push_back({QStringLiteral("script %1 (U+%2)").arg(s).arg(uint(l[0]), 4, 16, QLatin1Char('0')), name});
        }
        return out;
    }();
    return all;
}

// What a PDF of the names got wrong: each name whose letters a font on this
// computer has, not read back from the file by pdftotext as it is stored
// (in Unicode's composed form, as a reader copies it), or, inOrder, read back
// only before the name printed before it; each other, not among the
// document's texts told as unprintable.
inline QStringList script_faults(const QString& pdf, const print::Pages& pages, const std::vector<ScriptName>& names,
                                 bool inOrder = false)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {QStringLiteral("pdftotext could not read %1").arg(pdf)};
    // pdftotext sets a line of right-to-left text between embedding marks;
    // a right-to-left name whose last letter carries a point is given a
    // right-to-left mark after it, which holds the point to its letter.
    const QString text = QString::fromUtf8(p.readAllStandardOutput())
                             .remove(QRegularExpression(QStringLiteral("[\u200F\u202A-\u202E]")))
                             .normalized(QString::NormalizationForm_C);
    const std::vector<print::UnprintableText> told = print::unprintable_texts(pages);
    QStringList out;
    qsizetype from = 0;   // where the name printed before ends in the text
    for (const ScriptName& n : names) {
        // Told: a text told of holds the name, and the characters no font
        // has are the name's own.
        const QList<uint> own = n.name.toUcs4();
        const auto ours = [&own](const print::UnprintableText& u) {
            const QList<uint> missing = u.characters.toUcs4();
            return std::any_of(missing.begin(), missing.end(), [&own](uint c) { return own.contains(c); });
        };
        // A name told of reads as nothing where no font has its letters:
        // none of them is in the text, and the rest reads back whole on
        // either side of each (where a box stands on the paper).
        const auto it = std::find_if(told.begin(), told.end(),
                                     [&](const print::UnprintableText& u) { return u.text.contains(n.name) && ours(u); });
        if (it != told.end()) {
            const QList<uint> missing = it->characters.toUcs4();
            for (const uint c : missing)
                if (own.contains(c) && text.contains(QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1)))
                    out << QStringLiteral("%1 \"%2\": U+%3, which no font has, read back")
                               .arg(n.script, n.name)
                               .arg(c, 4, 16, QLatin1Char('0'));
            QStringList parts{QString()};
            for (const uint c : own) {
                if (missing.contains(c) || QChar::isSpace(c))
                    parts << QString();
                else
                    parts.back() += QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
            }
            for (const QString& part : parts)
                if (!part.isEmpty() && !text.contains(part.normalized(QString::NormalizationForm_C)))
                    out << QStringLiteral("%1 \"%2\": \"%3\", which the fonts have, not read back whole")
                               .arg(n.script, n.name, part);
            continue;
        }
        // The marks that set a name apart in its direction are no letters.
        QString stored = QString(n.name).remove(QRegularExpression(QStringLiteral("[\u2066-\u2069]")))
                             .normalized(QString::NormalizationForm_C);
        if (n.readAsTheyStand) {
            QList<uint> codes = stored.toUcs4();
            std::reverse(codes.begin(), codes.end());
            stored = QString::fromUcs4(reinterpret_cast<const char32_t*>(codes.constData()), codes.size());
        }
        const qsizetype at = text.indexOf(stored, inOrder ? from : 0);
        if (at >= 0) {
            from = at + stored.size();
            continue;
        }
        QString codes;
        for (const char32_t c : stored.toUcs4())
            codes += QStringLiteral(" %1").arg(uint(c), 4, 16, QLatin1Char('0'));
        out << QStringLiteral("%1 \"%2\" (%3) %4")
                   .arg(n.script, n.name, codes.trimmed(),
                        text.contains(stored) ? QStringLiteral("read back before the name printed before it")
                                              : QStringLiteral("not read back"));
    }
    return out;
}

}  // namespace testing_support
