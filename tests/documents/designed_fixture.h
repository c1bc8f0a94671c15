// What the tests of designed documents and the students window's printing
// share: a year database made from the template holding the student O'Brien
// "Tāmati James" (an e-mail address, a photograph in a folder whose name has
// an apostrophe) with a saved placement, the templates a school designs
// ("Parents' letter" with macrons and the centred photograph, "Ōtaki trip",
// a template titled "Personal summary", the two pages of the Corvale
// Agreement), and logos made here: 200 x 60 pixels, one wider than the
// page, and a ".jpg" that is no picture.
#pragma once

#include "documents/basCV_merge.h"
#include "documents/merge_fixture.h"
#include "platform/errors/errors.h"
#include "platform/print/print.h"
#include "platform/richtext/richtext.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "support/keys_of_their_own.h"
#include "support/program_folder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

namespace designed_testing {

using Field = std::pair<const char*, db::Value>;

using merge_testing::F;
using merge_testing::make_template;
inline const QString kBreak = QStringLiteral("{Page---Break}");

class DesignedTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        prepared_year(2026);
        basCV::open_database(QStringLiteral("test"));
        testing_support::keys_of_their_own(*basCV::dbYear);
        errors::set_observer([this](const errors::Report& r) { errors_ << r.procedure + QStringLiteral(": ") + r.description; });

        logo(QStringLiteral("top.png"), 200, 60, Qt::red);
        logo(QStringLiteral("bottom.png"), 200, 60, Qt::blue);
        logo(QStringLiteral("wide.png"), 800, 60, Qt::green);
        logo(QStringLiteral("tall.png"), 200, 1000, Qt::darkCyan);
        QFile broken(path(QStringLiteral("broken.jpg")));
        broken.open(QIODevice::WriteOnly);
        broken.write("this is no picture");
        broken.close();

        QDir(dir_.path()).mkpath(QStringLiteral("O'Brien photos"));
        photo_ = dir_.path() + QStringLiteral("/O'Brien photos/tamati.png");
        QImage face(120, 150, QImage::Format_RGB32);
        face.fill(Qt::darkYellow);
        face.save(photo_);

        insert("Employers", {{"ID", 57}, {"Employer", QStringLiteral("Ōtaki Motors")}});
        tamati_ = insert("Students", {{"Family name", QStringLiteral("O'Brien")},
                                      {"First names", QStringLiteral("Tāmati James")},
                                      {"NSN", QStringLiteral("123456789")},
                                      {"Ethnicity", QStringLiteral("Maori")},
                                      {"Email", QStringLiteral("tamati@example.nz")},
                                      {"Photograph", photo_}});
        garage_ = insert("Placements", {{"Student ID", tamati_}, {"Employer ID", 57}, {"Title", QStringLiteral("Garage")}});
        lost_ = insert("Students", {{"Family name", QStringLiteral("Lost")}, {"First names", QStringLiteral("Photo")},
                                    {"Photograph", dir_.path() + QStringLiteral("/gone/nobody.png")}});

        add_template(QStringLiteral("Parents' letter"),
                     QStringLiteral("Kia ora whānau o ") + F(2) + QStringLiteral("\n") + F(82) +
                         QStringLiteral("\nNgā mihi"),
                     QStringLiteral("top.png"), {}, 2, 0);
        add_template(QStringLiteral("Ōtaki trip"), QStringLiteral("Trip to Ōtaki for ") + F(1));
        add_template(QStringLiteral("Personal summary"), QStringLiteral("Our own summary of ") + F(1));
        add_template(QStringLiteral("Corvale Agreement Page 1"), QStringLiteral("Agreement one"),
                     QStringLiteral("top.png"), {}, 1, 0);
        add_template(QStringLiteral("Corvale Agreement Page 2"), QStringLiteral("Agreement two"),
                     QStringLiteral("bottom.png"), {}, 3, 0);
    }
    void TearDown() override
    {
        errors::set_observer(nullptr);
        basCV::close_database(QStringLiteral("test"));
        EXPECT_TRUE(errors_.isEmpty()) << "errors reported: " << errors_.join(QStringLiteral(" / ")).toStdString();
        ProgramFolderTest::TearDown();
    }

    void logo(const QString& name, int w, int h, Qt::GlobalColor colour)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(path(name)));
    }

    std::int64_t insert(const char* table, std::initializer_list<Field> fields)
    {
        QStringList names, marks;
        std::vector<db::Value> values;
        for (const Field& f : fields) {
            names << QStringLiteral("[%1]").arg(QLatin1String(f.first));
            marks << QStringLiteral("?");
            values.push_back(f.second);
        }
        basCV::dbYear->execute(QStringLiteral("insert into [%1] (%2) values (%3)")
                                   .arg(QLatin1String(table), names.join(QStringLiteral(", ")),
                                        marks.join(QStringLiteral(", "))),
                               values);
        return std::int64_t(basCV::dbYear->lastInsertKey());
    }

    void add_template(const QString& title, const QString& text, const QString& top = {}, const QString& bottom = {},
                      int topAlign = 0, int bottomAlign = 0)
    {
        insert("Documents", {{"Title", title}, {"Details", make_template(text)}, {"Top logo", top},
                             {"Bottom logo", bottom}, {"Top logo alignment", topAlign},
                             {"Bottom logo alignment", bottomAlign}});
    }

    // The document's operations, one line each, each line led by its page
    // number: "2 richtext 900,800 ...". Lines of a rich-text fragment or a
    // table row follow it, led the same way.
    static QStringList ops(const print::Document& d)
    {
        QStringList out;
        int page = 0;
        for (const QString& l : print::dump(d).split(QLatin1Char('\n'))) {
            if (l.startsWith(QLatin1String("page ")))
                ++page;
            else if (!l.isEmpty())
                out << QString::number(page) + QLatin1Char(' ') + l;
        }
        return out;
    }
    // The operations of one kind ("picture", "richtext", "row", "rect").
    static QStringList ops(const print::Document& d, const QString& kind)
    {
        QStringList out;
        for (const QString& l : ops(d)) {
            const QString body = l.section(QLatin1Char(' '), 1);
            if (body.startsWith(kind + QLatin1Char(' ')))
                out << l;
        }
        return out;
    }
    // The top (y) of an operation's line as dumped: "... x,y ...".
    static double top_of(const QString& op)
    {
        static const QRegularExpression re(QStringLiteral(R"(^\d+ \S+ (-?[\d.]+),(-?[\d.]+))"));
        const auto m = re.match(op);
        return m.hasMatch() ? m.captured(2).toDouble() : -1;
    }
    static double left_of(const QString& op)
    {
        static const QRegularExpression re(QStringLiteral(R"(^\d+ \S+ (-?[\d.]+),(-?[\d.]+))"));
        const auto m = re.match(op);
        return m.hasMatch() ? m.captured(1).toDouble() : -1;
    }

    print::Document doc_;
    QStringList errors_;
    QString photo_;
    std::int64_t tamati_ = 0, garage_ = 0, lost_ = 0;
};

}  // namespace designed_testing
