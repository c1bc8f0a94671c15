// The providers and assessors pages on a real desktop, typed into and left
// as a user leaves a box: by Tab, by a click in the next box, by a click on
// another row of the grid, by "Add a new ...". A number typed with a letter
// in it ("3O1", "A-3391") is told, stays in its box to be put right, and
// nothing is stored; an assessor's details typed without a name are told.
// A provider's number is carried only to the placement standards that held
// its old number, and a provider saved with its number as shown rewrites no
// standard. The year file is read with the sqlite3 tool.
#include "config/AssessorsPage.h"
#include "config/ProvidersPage.h"
#include "config/providers.h"
#include "platform/db/db.h"
#include "store/basCV.h"
#include "support/desktop.h"
#include "support/sqlite3_tool.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>

using namespace basCV;

namespace {

class RegisterBoxesDesktopTest : public testing_support::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        year_ = prepared_year(2026);
        sPrefyear = QStringLiteral("2026");
        sLogon = QStringLiteral("admin");
    }
    void sql(const QString& statement)
    {
        auto d = db::Database::open(year_);
        d->execute(statement);
    }
    QString read(const QString& query) const { return testing_support::sqlite3_quoted(year_, query); }
    QString dump() const { return testing_support::sqlite3_dump(year_); }

    template <class Page>
    static std::unique_ptr<Page> shown_page()
    {
        auto p = std::make_unique<Page>();
        p->resize(900, 560);
        p->show();
        p->load();
        return p;
    }
    // The step brings the message, answered with Enter, and nothing more.
    static void told(const QString& message, const std::function<void()>& step)
    {
        desktop::DialogsSeen seen;
        {
            desktop::User user;
            user.presses(message, QStringLiteral("Return"));
            user.sees_nothing_more(500);
            step();
            ASSERT_TRUE(user.finish()) << user.failures().join(u'\n').toStdString();
        }
        EXPECT_EQ(seen.texts, QStringList{message});
    }
    // The step brings no message at all.
    static void quiet(const std::function<void()>& step)
    {
        desktop::DialogsSeen seen;
        {
            desktop::User user;
            user.sees_nothing_more(500);
            step();
            ASSERT_TRUE(user.finish()) << user.failures().join(u'\n').toStdString();
        }
        EXPECT_EQ(seen.texts, QStringList{});
    }

    // Types over the box and leaves it by Tab, nothing said: the year file
    // then gives `expected` for the query.
    void stored_by_tab(QLineEdit* box, const QString& typed, const QString& query, const QString& expected)
    {
        ASSERT_TRUE(desktop::type_over(box, typed)) << box->text().toStdString();
        quiet([] { desktop::key(QStringLiteral("Tab")); });
        EXPECT_TRUE(desktop::wait_until([&] { return read(query) == expected; })) << read(query).toStdString();
    }

    // desktop::type_over, with the at sign of an e-mail address.
    static bool type_over(QLineEdit* box, const QString& typed)
    {
        const qsizetype at = typed.indexOf(QLatin1Char('@'));
        if (at < 0)
            return desktop::type_over(box, typed);
        if (!desktop::type_over(box, typed.left(at)))
            return false;
        desktop::key(QStringLiteral("at"));
        for (const QChar c : typed.mid(at + 1))
            desktop::key(c == QLatin1Char('.') ? QStringLiteral("period") : QString(c));
        return desktop::wait_until([box, typed] { return box->text() == typed; });
    }

    // The ways a box is left.
    struct Leaving {
        const char* what;
        std::function<void()> leave;
        bool staysShown;   // the page still shows the record typed into
    };

    QString year_;
};

TEST_F(RegisterBoxesDesktopTest, AProviderNumberWithALetterIsToldAndKeptAndOnlyItsOwnStandardsTakeANumber)
{
    sql(QStringLiteral("Insert into [Providers] ([Provider], [Provider code], [Location]) values ('Acme Training', 300, 1)"));
    sql(QStringLiteral("Insert into [Providers] ([Provider], [Provider code], [Location]) values ('Kiwi Skills', 410, 1)"));
    // Acme's own standard, a namesake of another number, and another
    // provider's standard of Acme's number.
    for (const char* row : {"'Acme Training', '300', '1'", "'ACME TRAINING', '301', '2'", "'Other', '300', '1'"})
        sql(QStringLiteral("Insert into [Placement units] ([Student ID], [Placement ID], [Unit], [Provider], [Code], "
                           "[Location]) values (1, 1, '1234', %1)")
                .arg(QString::fromLatin1(row)));
    const QString standards = QStringLiteral("select [Provider], [Code], [Location] from [Placement units] order by ID");
    const QString asSeeded = QStringLiteral("'Acme Training','300','1'\n'ACME TRAINING','301','2'\n'Other','300','1'");
    ASSERT_EQ(read(standards), asSeeded);

    auto p = shown_page<config::ProvidersPage>();
    ASSERT_TRUE(desktop::wait_until([&] { return desktop::on_screen(p->vsfProviders); }))
        << desktop::describe_screen().toStdString();
    const auto choose_acme = [&] {
        desktop::click_row(p->vsfProviders, 1, QStringLiteral("Acme Training"));
        ASSERT_TRUE(desktop::wait_until([&] { return p->txtProvider[0]->text() == QLatin1String("Acme Training"); }));
    };
    ASSERT_NO_FATAL_FAILURE(choose_acme());

    // Only the contact typed: the provider is stored, and no standard's code
    // is touched, the namesake's 301 included.
    stored_by_tab(p->txtProvider[3], QStringLiteral("Kim"),
                  QStringLiteral("select [Contact] from [Providers] where [Provider] = 'Acme Training'"),
                  QStringLiteral("'Kim'"));
    EXPECT_EQ(read(standards), asSeeded);

    // "3O1", with a letter O: told, nothing stored, the box keeps it (while
    // the page shows Acme) to be put right.
    const QString before = dump();
    const Leaving ways[] = {
        {"Tab", [] { desktop::key(QStringLiteral("Tab")); }, true},
        {"a click in the next box", [&] { desktop::click(p->txtProvider[2]); }, true},
        {"a click on another provider", [&] { desktop::click_row(p->vsfProviders, 1, QStringLiteral("Kiwi Skills")); }, false},
        {"Add a new provider", [&] { desktop::click(p->cmdAddone); }, false},
    };
    for (const Leaving& way : ways) {
        SCOPED_TRACE(way.what);
        // Whatever the way out left on the page goes first.
        p->clear_providers();
        ASSERT_NO_FATAL_FAILURE(choose_acme());
        ASSERT_TRUE(desktop::type_over(p->txtProvider[1], QStringLiteral("3O1")))
            << p->txtProvider[1]->text().toStdString();
        told(config::number_refused_message(), way.leave);
        if (way.staysShown) {
            EXPECT_EQ(p->txtProvider[1]->text(), QStringLiteral("3O1"));
            EXPECT_EQ(p->txtProvider[0]->text(), QStringLiteral("Acme Training"));
            // Back as shown, for the next way out.
            p->txtProvider[1]->setText(QStringLiteral("300"));
        }
        EXPECT_EQ(dump(), before);
    }

    // The number put right: stored, and carried to Acme's own standard only.
    ASSERT_NO_FATAL_FAILURE(choose_acme());
    stored_by_tab(p->txtProvider[1], QStringLiteral("302"),
                  QStringLiteral("select [Provider code] from [Providers] where [Provider] = 'Acme Training'"),
                  QStringLiteral("302"));
    EXPECT_EQ(read(standards), QStringLiteral("'Acme Training','302','1'\n'ACME TRAINING','301','2'\n'Other','300','1'"));
}

TEST_F(RegisterBoxesDesktopTest, AnAssessorsDetailsWithoutANameAndANumberWithALetterAreToldAndNothingIsStored)
{
    sql(QStringLiteral("Insert into [Assessors] ([Name], [Number]) values ('Hemi Walker', '12')"));
    sql(QStringLiteral("Insert into [Assessors] ([Name], [Number]) values ('Mere Kingi', '7')"));
    auto p = shown_page<config::AssessorsPage>();
    ASSERT_TRUE(desktop::wait_until([&] { return desktop::on_screen(p->vsfAssessors); }))
        << desktop::describe_screen().toStdString();
    const QString before = dump();
    const QString noName = QStringLiteral("This assessor does not yet have a name");
    const QString notDigits =
        QStringLiteral("The assessor number must be in digits only, so the assessor has not been saved.");

    // An e-mail address and a telephone number typed for a new assessor
    // before her name.
    struct Typed {
        int box;
        const char* text;
    };
    for (const Typed& typed : {Typed{5, "kiri.rua@example.nz"}, Typed{3, "07 555 0199"}}) {
        const Leaving ways[] = {
            {"Tab", [] { desktop::key(QStringLiteral("Tab")); }, true},
            {"a click on an assessor", [&] { desktop::click_row(p->vsfAssessors, 1, QStringLiteral("Mere Kingi")); }, false},
            {"Add a new assessor", [&] { desktop::click(p->cmdAddassessor); }, false},
        };
        for (const Leaving& way : ways) {
            SCOPED_TRACE(std::string(typed.text) + ", " + way.what);
            p->clear_assessors();
            quiet([&] { desktop::click(p->cmdAddassessor); });
            ASSERT_TRUE(desktop::wait_until([&] { return p->txtAssessor[0]->text().isEmpty(); }));
            QLineEdit* box = p->txtAssessor[size_t(typed.box)];
            ASSERT_TRUE(type_over(box, QString::fromLatin1(typed.text))) << box->text().toStdString();
            told(noName, way.leave);
            if (way.staysShown) {
                EXPECT_EQ(box->text(), QString::fromLatin1(typed.text));
                box->clear();
            }
            EXPECT_EQ(dump(), before);
        }
    }

    // "A-3391": told, nothing stored, the box keeps it to be put right.
    const Leaving ways[] = {
        {"Tab", [] { desktop::key(QStringLiteral("Tab")); }, true},
        {"a click in the next box", [&] { desktop::click(p->txtAssessor[2]); }, true},
        {"a click on another assessor", [&] { desktop::click_row(p->vsfAssessors, 1, QStringLiteral("Mere Kingi")); }, false},
    };
    for (const Leaving& way : ways) {
        SCOPED_TRACE(way.what);
        p->clear_assessors();
        desktop::click_row(p->vsfAssessors, 1, QStringLiteral("Hemi Walker"));
        ASSERT_TRUE(desktop::wait_until([&] { return p->txtAssessor[0]->text() == QLatin1String("Hemi Walker"); }));
        ASSERT_TRUE(desktop::type_over(p->txtAssessor[1], QStringLiteral("A-3391")))
            << p->txtAssessor[1]->text().toStdString();
        told(notDigits, way.leave);
        if (way.staysShown) {
            EXPECT_EQ(p->txtAssessor[1]->text(), QStringLiteral("A-3391"));
            // Back as shown, for the next way out.
            p->txtAssessor[1]->setText(QStringLiteral("12"));
        }
        EXPECT_EQ(dump(), before);
    }

    // The number put right is stored.
    desktop::click_row(p->vsfAssessors, 1, QStringLiteral("Hemi Walker"));
    ASSERT_TRUE(desktop::wait_until([&] { return p->txtAssessor[0]->text() == QLatin1String("Hemi Walker"); }));
    stored_by_tab(p->txtAssessor[1], QStringLiteral("3391"),
                  QStringLiteral("select [Number] from [Assessors] where [Name] = 'Hemi Walker'"),
                  QStringLiteral("'3391'"));
}

}  // namespace
