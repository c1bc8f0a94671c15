// Ten thousand templates made by damaging the six seeded templates: the merge
// and the dry run take every one without a crash, a hang or a message, keep
// the merge state whole, and every rich part they make reads back.
#include "documents/merge_fixture.h"

#include "store/seeded_templates.h"

#include <random>

using namespace merge_testing;

namespace {

class MergeFuzz : public MergeTest {};

QString mutate(QString s, std::mt19937& rng)
{
    static const QStringList pieces = {
        "\\{", "\\}", "{", "}", "\\", "(", ")", "cv.spec(", "\\{cv.spec(132)\\}", "\\{Page---Break\\}",
        "\\{cv.spec(99999)\\}", "\\{cv.spec(\\b 104)\\}", "\\b ", "\\'e9", "\\'", "\\u257?", "\\u-1", "\\f1 ",
        "\\f99 ", "{\\rtf1 ", "{\\fonttbl", "{\\colortbl ;", "\\par ", "\r\n", "\\*", "{\\pict ", "\\bin9 "};
    auto pick = [&](qsizetype n) { return n <= 0 ? qsizetype(0) : qsizetype(rng() % quint64(n + 1)); };
    const int edits = 1 + int(rng() % 4);
    for (int e = 0; e < edits; ++e) {
        const qsizetype at = pick(s.size());
        switch (rng() % 5) {
        case 0:
            s.remove(at, 1 + pick(40));
            break;
        case 1:
            s.insert(at, pieces[int(rng() % pieces.size())]);
            break;
        case 2:
            s.insert(at, s.mid(pick(s.size()), pick(200)));
            break;
        case 3:
            s.truncate(at);
            break;
        default:
            if (at < s.size())
                s[at] = QChar(char16_t(rng() % 0x180));
            break;
        }
    }
    return s;
}

TEST_F(MergeFuzz, DamagedSeedsMergeAndReadBack)
{
    std::vector<errors::Report> reports;
    errors::set_observer([&](const errors::Report& r) { reports.push_back(r); });
    std::mt19937 rng(20160310);
    const std::vector<store::SeededTemplate>& seeds = store::seeded_templates();
    QTextDocument reader;
    for (int i = 0; i < 10000; ++i) {
        const QString raw = mutate(seeds[std::size_t(i) % seeds.size()].details, rng);
        // The student alone: the placement and course fields are gated without a
        // read, which keeps the ten thousand rounds quick.
        basCV::RTFMailMerge(raw, QString(), student, 0, 0);
        ASSERT_EQ(basCV::sMergeparts.size(), std::size_t(basCV::iMergeparts) + 1) << raw;
        ASSERT_TRUE(basCV::sMergeparts[0].isEmpty());
        for (int p = 1; p <= basCV::iMergeparts; ++p)
            richtext::read_rtf(basCV::sMergeparts[std::size_t(p)], &reader);
        QString refs = QStringLiteral("00");
        basCV::RTFMailMergecheck(raw, QString(), refs);
        ASSERT_EQ(refs.size(), 2);
    }
    errors::set_observer(nullptr);
    EXPECT_TRUE(reports.empty()) << reports.front().description.toStdString();
}

}  // namespace
