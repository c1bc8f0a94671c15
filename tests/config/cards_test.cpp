// The provider and assessor cards: found by provider code or by name, the
// value labels, the e-mail label that opens a message, and the Close button.
#include "config/frmCVAssessor.h"
#include "config/frmCVProvider.h"
#include "platform/shell/shell.h"
#include "register_fixture.h"
#include "support/caption_fit.h"
#include "support/year_out_of_reach.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

using namespace basCV;
using register_testing::RegisterTest;

namespace {

// Cards are built directly or through show_card, given a code or name, and checked by label
// position: the provider's values sit in Label1[6] to [20], the assessor's in [6] to [19]. What a
// card hands to the desktop lands in opened, so a test can count the openings and take the target
// apart with mail().
class CardsTest : public RegisterTest {
protected:
    void SetUp() override
    {
        RegisterTest::SetUp();
        // The handler captures this, so a target goes to the list of the test now running. It
        // answers true, and the cards are therefore tested only against a desktop that accepts the
        // target.
        shell::set_shell_handler([this](const QString& target) {
            opened << target;
            return true;
        });
    }

    // Location, contact, postal line and last physical line are the same for each row, so the
    // tests tell providers apart by name, code and e-mail alone.
    qint64 provider(const QString& name, int code, const QString& email = {})
    {
        return insert(QStringLiteral("Insert into [Providers] ([Provider], [Provider code], [Location], [Contact], "
                                     "[Email], [Postal1], [Physical4]) values (?, ?, 2, 'Hine', ?, 'PO Box 5', "
                                     "'Gore 9710')"),
                      {name, code, email});
    }
    // Both ends are included: 6 to 20 gives 15 texts. The labels in the range must exist, as the
    // pointers are not checked here.
    static QStringList values(const config::DetailsCard& card, int from, int to)
    {
        QStringList out;
        for (int i = from; i <= to; ++i)
            out << card.Label1[size_t(i)]->text();
        return out;
    }
    // The mail message handed to the desktop: address and subject.
    static std::pair<QString, QString> mail(const QString& target)
    {
        // In a mailto target the address is the path of the URL and the subject a query item. Both
        // are fully decoded, so a subject sent as "St%20Marys" compares as "St Marys".
        const QUrl url(target);
        return {url.path(QUrl::FullyDecoded), QUrlQuery(url).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded)};
    }

    QStringList opened;
};

TEST_F(CardsTest, TheProviderCardShowsTheFirstProviderOfTheCodeAndNothingElse)
{
    provider(QStringLiteral("NZ Army"), 225, QStringLiteral("training@army.example.nz"));
    provider(QStringLiteral("Army Reserve"), 225);
    // One entry for each label from 6 to 20. Qt treats a null and an empty QString as equal, so
    // this also matches labels whose text is "".
    const QStringList empty(15, QString());

    struct Case {
        const char* code;
        QString shownProvider;   // "" for no values
    };
    const Case cases[] = {
        {"225", QStringLiteral("NZ Army")},   // two share the code: the first found
        {"0225", QStringLiteral("NZ Army")},  // compared as a number
        {"", QString()},                      // no code
        {"999", QString()},                   // a code no provider has
        {"ABC", QString()},                   // not a number: empty, without an error
        {"225 or 1=1", QString()},
    };
    for (const Case& c : cases) {
        auto* card = new frmCVProvider;
        // The code has to be in place before display(), which looks the provider up and fills the
        // labels.
        card->sEmpid = QString::fromLatin1(c.code);
        card->display();
        if (c.shownProvider.isEmpty()) {
            EXPECT_EQ(values(*card, 6, 20), empty) << "code " << c.code;
        } else {
            // By position: 6 to 9 hold name, code, location and contact, 12 the e-mail, 13 the
            // first postal line and 20 the last physical line. The columns the insert left out
            // must show as empty text.
            EXPECT_EQ(values(*card, 6, 20),
                      (QStringList{c.shownProvider, "225", "2", "Hine", "", "", "training@army.example.nz", "PO Box 5",
                                   "", "", "", "", "", "", "Gore 9710"}))
                << "code " << c.code;
        }
        delete card;
    }
    EXPECT_EQ(frmCVProvider().windowTitle(), QStringLiteral("Provider details"));
    // Every caption whole, and the last address line clear of the Close button.
    for (config::DetailsCard* card : {static_cast<config::DetailsCard*>(new frmCVProvider),
                                      static_cast<config::DetailsCard*>(new frmCVAssessor)}) {
        testing_support::expect_captions_fit(card);
        // Slots of the array can be null, so the test is made before the geometry is read.
        for (QLabel* l : card->Label1)
            if (l)
                EXPECT_FALSE(l->geometry().intersects(card->Command1->geometry())) << l->objectName().toStdString();
        delete card;
    }
    // Checked after the whole loop: even "ABC" and "225 or 1=1" must end in an empty card without
    // a message.
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(CardsTest, TheEmailLabelOpensAMessageAndOtherLabelsDoNothing)
{
    // The apostrophe is there to be dropped: the subject expected below is "St Marys College".
    sSchoolname = QStringLiteral("St Mary's College");
    provider(QStringLiteral("NZ Army"), 225, QStringLiteral("training@army.example.nz"));
    provider(QStringLiteral("No Mail Ltd"), 300);
    // A QPointer turns null when its object is destroyed, which is how the test sees below that
    // Close really deleted the card.
    QPointer<frmCVProvider> card = new frmCVProvider;
    card->sEmpid = QStringLiteral("225");
    card->display();
    show(card);

    // Value labels on both sides of the e-mail label, and two outside the value range. The handler
    // must not be called for them, though this provider does have an address.
    for (int i : {6, 7, 9, 13, 21, 3})
        card->Label1_Click(i);
    EXPECT_TRUE(opened.isEmpty());
    QTest::mouseClick(card->Label1[12], Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(mail(opened[0]), std::make_pair(QStringLiteral("training@army.example.nz"),
                                              QStringLiteral("St Marys College")))
        << "the school's name without its apostrophe";
    // No wait cursor may be left over once the message has been handed on.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Close discards the card; the next one shows only its own provider.
    card->Command1->click();
    // Deferred deletions are not carried out until an event loop handles them, and none runs here,
    // so they are delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(card.isNull());
    auto* next = new frmCVProvider;
    next->sEmpid = QStringLiteral("300");
    next->display();
    EXPECT_EQ(next->Label1[6]->text(), QStringLiteral("No Mail Ltd"));
    EXPECT_EQ(next->Label1[12]->text(), QString());
    // The answer is queued before the click because the message comes up inside the call.
    ui::script::answer(ui::vbOK);
    next->Label1_Click(12);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("No email address")});
    EXPECT_EQ(opened.size(), 1);
    delete next;
}

TEST_F(CardsTest, TheAssessorCardFindsANameWithAnApostropheWhateverItsCase)
{
    insert(QStringLiteral("Insert into [Assessors] ([Name], [Number], [Email], [Physical4]) values (?, '42', ?, "
                          "'Gore 9710')"),
           {QStringLiteral("Sean O'Neil"), QStringLiteral("sean@school.example.nz")});
    auto* card = new frmCVAssessor;
    EXPECT_EQ(card->windowTitle(), QStringLiteral("Assessor details"));
    // Typed in lower case and with the apostrophe; the card must still find the row and show the
    // name as it is stored.
    card->sAssname = QStringLiteral("sean o'neil");
    card->display();
    EXPECT_EQ(values(*card, 6, 19),
              (QStringList{"Sean O'Neil", "42", "", "", "", "sean@school.example.nz", "", "", "", "", "", "", "",
                           "Gore 9710"}));
    // The e-mail label is 11 on this card, where the provider card has it at 12. The single
    // opening counted below must come from the second call.
    card->Label1_Click(12);   // an address line
    card->Label1_Click(11);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(mail(opened[0]).first, QStringLiteral("sean@school.example.nz"));
    EXPECT_EQ(mail(opened[0]).second, QStringLiteral("Te Kura o Tarnwick"));
    delete card;

    auto* nobody = new frmCVAssessor;
    // A null name finds nobody: 14 empty values, 6 to 19, and no message.
    nobody->sAssname = QString();
    nobody->display();
    EXPECT_EQ(values(*nobody, 6, 19), QStringList(14, QString()));
    delete nobody;
    EXPECT_TRUE(messages().isEmpty());
}

// A card comes with what it read, or not at all: with the year file out of
// reach the error is the one thing told, and no empty card follows it.
TEST_F(CardsTest, ACardWhoseRowCannotBeReadIsNotShown)
{
    using testing_support::Gone;
    provider(QStringLiteral("NZ Army"), 225);
    insert(QStringLiteral("Insert into [Assessors] ([Name], [Number]) values ('Mere', '12')"), {});
    QWidget window;
    window.resize(400, 300);
    show(&window);
    // Each card that comes up: its first value noted, then closed as a user closes it.
    QStringList shown;
    // show_card holds the test until its card is closed. The timer keeps firing in the card's own
    // event loop and closes it from there; without it the call would not return.
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The cast gives null when no modal window is up or when it is some other dialog, such as
        // an error message, so only cards are noted and closed.
        if (auto* card = qobject_cast<config::DetailsCard*>(QApplication::activeModalWidget())) {
            shown << card->objectName() + QLatin1Char(' ') + card->Label1[6]->text();
            card->Command1->click();
        }
    });
    watch.start();
    struct Case {
        const char* card;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"frmCVProvider NZ Army", [&] { frmCVProvider::show_card(&window, QStringLiteral("225")); }},
        {"frmCVAssessor Mere", [&] { frmCVAssessor::show_card(&window, QStringLiteral("Mere")); }},
    };
    for (const Case& c : cases)
        for (const Gone gone : {Gone::Missing, Gone::Held}) {
            SCOPED_TRACE(std::string(c.card) + ", file " + testing_support::gone_name(gone));
            shown.clear();
            {
                // The file is out of reach only within this block, so the second opening finds it
                // back in place.
                testing_support::YearOutOfReach out(year_, gone);
                ASSERT_TRUE(out.ready());
                c.open();
                out.told_once(&window, errors_);
            }
            EXPECT_EQ(shown, QStringList{}) << "a card came after the error";
            errors_.clear();
            // The same call with the file in reach must bring up the card. This also shows that
            // the timer does catch cards, so the empty list above means something.
            c.open();
            EXPECT_EQ(shown, QStringList{QString::fromLatin1(c.card)});
        }
}

}  // namespace
