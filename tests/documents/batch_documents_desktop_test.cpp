// "Print the documents" on a real desktop, a report raised under the batch:
// the report comes with no progress window over it or beside it, the user's
// click on its OK answers it, and the window is usable again at once (the
// next batch, pressed by a click, prints).
#include "documents/batch_documents.h"
#include "documents/template_design.h"
#include "lists/frmCVPrints.h"
#include "platform/db/db.h"
#include "platform/errors/errors.h"
#include "platform/print/print.h"
#include "platform/richtext/richtext.h"
#include "store/basCV.h"
#include "support/desktop.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTextDocument>
#include <memory>

namespace {

using documents::DocumentCopy;

// The error report on the screen, or null.
QDialog* error_report()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w);
            d && d->isVisible() && d->windowTitle() == QStringLiteral("Corvale error"))
            return d;
    return nullptr;
}

QAbstractButton* ok_of(QDialog* report)
{
    if (!report)
        return nullptr;
    auto* box = report->findChild<QDialogButtonBox*>();
    return box ? box->button(QDialogButtonBox::Ok) : nullptr;
}

bool progress_on_screen()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QProgressDialog*>(w) && desktop::on_screen(w))
            return true;
    return false;
}

class BatchDesktopTest : public testing_support::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        prepared_year(2016);
        basCV::sSchoolname = QStringLiteral("Quillmere High");
        basCV::sPrefyear = QStringLiteral("2016");
        basCV::set_today(QDate(2016, 6, 5));
        errors::set_observer([this](const errors::Report& r) { reports << r.description; });
        {
            auto d = db::Database::open(basCV::sDbpath);
            for (const char* name : {"Aho", "Brown"})
                d->execute(QStringLiteral("Insert into [Students] ([Family name], [First names], [Year]) "
                                          "values (?, 'Ana', 12)"),
                           {QString::fromLatin1(name)});
            QTextDocument text;
            text.setPlainText(QStringLiteral("Dear parent"));
            d->execute(QStringLiteral("Insert into [Documents] ([Title], [Details], [Top logo], [Bottom logo], "
                                      "[Top logo alignment], [Bottom logo alignment]) values (?, ?, ?, ?, 0, 0)"),
                       {QStringLiteral("Letter home"), richtext::write_rtf(&text), documents::kNoLogo,
                        documents::kNoLogo});
        }
        window = std::make_unique<frmCVPrints>();
        window->Form_Load();
        window->resize(1000, 800);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(desktop::wait_until([this] { return desktop::on_screen(window.get()) && window->isActiveWindow(); }))
            << desktop::describe_screen().toStdString();
    }
    void TearDown() override
    {
        documents::set_copy_composer(nullptr);
        window.reset();
        basCV::set_today(QDate());
        DesktopTest::TearDown();
    }

    QPushButton* print_button() const { return window->templates->cmdGeneratedocs; }
    QListWidgetItem* letter() const
    {
        const auto found = window->templates->lstDocsprint->findItems(QStringLiteral("Letter home"), Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.front();
    }
    // The letter for both students, a copy each.
    void choose()
    {
        window->templates->Option1[2]->setChecked(true);
        letter()->setSelected(true);
        for (int i = 0; i < window->lstStudents[0]->count(); ++i)
            window->lstStudents[0]->item(i)->setSelected(true);
    }

    // Back to the printing page as the user goes there, by clicks (a batch
    // brings its preview to the front), the letter and the students chosen.
    void to_printing_page()
    {
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr) << desktop::describe_screen().toStdString();
        desktop::click(window->cmdPages);
        QTabBar* tabs = window->vsiDocs->tabBar();
        ASSERT_TRUE(desktop::wait_until([&] { return desktop::on_screen(tabs) && window->vsiDocs->currentIndex() == 0; }))
            << desktop::describe_screen().toStdString();
        desktop::click(tabs, tabs->tabRect(1).center());
        ASSERT_TRUE(desktop::wait_until([this] { return desktop::on_screen(print_button()); }))
            << desktop::describe_screen().toStdString();
        QListWidget* letters = window->templates->lstDocsprint;
        ASSERT_NE(letter(), nullptr);
        letters->scrollToItem(letter());
        desktop::click(letters->viewport(), letters->visualItemRect(letter()).center());
        ASSERT_TRUE(desktop::wait_until([&] { return letter()->isSelected(); }));
        choose();
    }

    std::unique_ptr<frmCVPrints> window;
    QStringList reports;
    int copies = 0;
};

// The year file gone when the batch starts, and an error half-way through a
// batch whose progress is on the screen: each report is answered by a click
// on its OK, nothing over it, and the next batch then prints.
TEST_F(BatchDesktopTest, AReportUnderTheBatchIsAnsweredByAClickAndTheWindowGoesOn)
{
    enum class Trouble { FileMissing, FailsHalfWay };
    for (Trouble trouble : {Trouble::FileMissing, Trouble::FailsHalfWay}) {
        SCOPED_TRACE(trouble == Trouble::FileMissing ? "file missing" : "fails half-way");
        reports.clear();
        copies = 0;
        to_printing_page();
        const QString aside = basCV::sDbpath + QStringLiteral(".aside");
        if (trouble == Trouble::FileMissing)
            ASSERT_TRUE(QFile::rename(basCV::sDbpath, aside));
        documents::set_copy_composer([this, trouble](print::Document& doc, const documents::StoredTemplate&,
                                                     const DocumentCopy&) {
            if (trouble == Trouble::FailsHalfWay && copies == 1)
                throw db::Error(3021, QStringLiteral("No current record."));
            doc.PageCount() == 0 ? doc.StartDoc() : doc.NewPage();
            ++copies;
            // The batch goes on until its progress is on the screen.
            if (trouble == Trouble::FailsHalfWay)
                EXPECT_TRUE(desktop::wait_until(progress_on_screen)) << desktop::describe_screen().toStdString();
        });
        bool progressBesideReport = false;
        {
            desktop::User user;
            user.until(
                QStringLiteral("click OK on the error report"),
                [&] {
                    QDialog* report = error_report();
                    if (!desktop::on_screen(report) || !desktop::on_screen(ok_of(report)))
                        return false;
                    progressBesideReport = progressBesideReport || progress_on_screen();
                    return true;
                },
                [&] { desktop::click(ok_of(error_report())); }, [] { return error_report() == nullptr; });
            desktop::click(print_button());
            EXPECT_TRUE(user.finish());
        }
        EXPECT_TRUE(desktop::wait_until([] { return !progress_on_screen(); })) << "a progress window left";
        EXPECT_FALSE(progressBesideReport) << "a progress window beside the report";
        EXPECT_EQ(reports.size(), 1) << reports.join(QLatin1Char('\n')).toStdString();
        if (trouble == Trouble::FileMissing)
            ASSERT_TRUE(QFile::rename(aside, basCV::sDbpath));

        // Usable at once: the next batch, pressed by a click, prints every copy.
        reports.clear();
        copies = 0;
        documents::set_copy_composer([this](print::Document& doc, const documents::StoredTemplate&,
                                            const DocumentCopy&) {
            doc.PageCount() == 0 ? doc.StartDoc() : doc.NewPage();
            ++copies;
        });
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr) << desktop::describe_screen().toStdString();
        to_printing_page();
        {
            // A message after the batch would fail the step (and be closed).
            desktop::User user;
            user.when(QStringLiteral("the next batch prints every copy"),
                      [this] { return copies == 2 && QApplication::activeModalWidget() == nullptr; }, [] {});
            desktop::click(print_button());
            EXPECT_TRUE(user.finish());
        }
        EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('\n')).toStdString();
    }
}

// A letter whose top logo is not in the program folder, printed for both
// students: each copy says so as it is composed, the user's click on OK
// answers it with no progress window over it or beside it, and the batch
// goes on to print both copies.
TEST_F(BatchDesktopTest, EachCopysMissingLogoIsAnsweredByAClickAndTheBatchGoesOn)
{
    {
        auto d = db::Database::open(basCV::sDbpath);
        d->execute(QStringLiteral("Update [Documents] set [Top logo] = 'crest.png' where [Title] = 'Letter home'"));
    }
    to_printing_page();
    const QString notFound = QStringLiteral("Top logo not found");
    bool progressBesideMessage = false;
    {
        desktop::User user;
        for (int copy = 1; copy <= 2; ++copy) {
            auto answered = std::make_shared<QPointer<QMessageBox>>();
            user.until(
                QStringLiteral("click OK on copy %1's message").arg(copy),
                [&] {
                    QMessageBox* box = desktop::message_box(notFound);
                    if (!desktop::on_screen(box) || !desktop::on_screen(desktop::button(box, QStringLiteral("OK"))))
                        return false;
                    progressBesideMessage = progressBesideMessage || progress_on_screen();
                    return true;
                },
                [&, answered] {
                    *answered = desktop::message_box(notFound);
                    desktop::click(desktop::button(*answered, QStringLiteral("OK")));
                },
                // This copy's box is gone (the next copy's may be up already).
                [answered] { return answered->isNull() || !(*answered)->isVisible(); });
        }
        user.when(QStringLiteral("the batch is through"),
                  [this] { return window->vsp1.PageCount() == 2 && QApplication::activeModalWidget() == nullptr; },
                  [] {});
        desktop::click(print_button());
        EXPECT_TRUE(user.finish());
    }
    EXPECT_TRUE(desktop::wait_until([] { return !progress_on_screen(); })) << "a progress window left";
    EXPECT_FALSE(progressBesideMessage) << "a progress window beside the message";
    EXPECT_EQ(desktop::message_box(), nullptr) << desktop::describe_screen().toStdString();
    EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
