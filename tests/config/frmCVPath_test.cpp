// The folder picker: where it opens, what each way of leaving puts in Tag,
// and that every use starts afresh.
#include "config/frmCVPath.h"

#include "platform/ui/ui.h"
#include "support/caption_fit.h"
#include "support/program_folder.h"
#include "support/qt_print.h"

#include <QApplication>
#include <QPointer>
#include <QDir>
#include <QTest>
#include <QWindow>
#include <functional>
#include <memory>

namespace {

// Gives each test a program folder with a known set of subfolders. The tests rely on the base
// class's SetUp having made dir_ the current folder, since the subfolders made under dir_ are
// expected in the list of a picker that opens on program_.
class FolderPickerTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // mkpath makes both levels at once. Deeper sits a level down, so it must stay out of the
        // list until Sub A is opened.
        QDir(dir_.path()).mkpath(QStringLiteral("Sub A/Deeper"));
        QDir(dir_.path()).mkpath(QStringLiteral("O'Brien photos"));
        // Read back from Qt instead of taken from dir_.path(), as the two can be spelled
        // differently when a symbolic link is on the way.
        program_ = QDir::currentPath();
    }
    // Finds the first row whose text equals name once surrounding blanks are trimmed, so any
    // indentation of the row doesn't matter. Gives nullptr when there is none, which lets a test
    // check for absence too.
    static QListWidgetItem* listed(frmCVPath* d, const QString& name)
    {
        for (int i = 0; i < d->Dirpath->count(); ++i)
            if (d->Dirpath->item(i)->text().trimmed() == name)
                return d->Dirpath->item(i);
        return nullptr;
    }
    // For rows that must exist. ADD_FAILURE records the missing name without returning, so it can
    // be used here, where the fatal assertions can't because they need a void function.
    static QListWidgetItem* entry(frmCVPath* d, const QString& name)
    {
        QListWidgetItem* item = listed(d, name);
        if (!item)
            ADD_FAILURE() << "no entry " << name.toStdString();
        return item;
    }
    // visualItemRect is in viewport coordinates, so clicks at this point must be sent to
    // Dirpath->viewport() and not to the list itself.
    static QPoint centre_of(frmCVPath* d, QListWidgetItem* item) { return d->Dirpath->visualItemRect(item).center(); }

    QString program_;
};

TEST_F(FolderPickerTest, OpensOnTheProgramFolderWithItsOwnCaptions)
{
    auto d = std::make_unique<frmCVPath>();
    d->show();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("CM path identification"));
    testing_support::expect_captions_fit(d.get());
    EXPECT_FALSE(d->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(d->Label2->text(), QStringLiteral("Please identify the path to ClassRoom Manager"));
    EXPECT_EQ(d->Command1[0]->text(), QStringLiteral("OK"));
    EXPECT_EQ(d->Command1[1]->text(), QStringLiteral("Not using CM"));
    // Tag already holds the refusal before any button is pressed.
    EXPECT_EQ(d->Tag, QStringLiteral("Not using CM"));
    EXPECT_EQ(d->open_folder(), program_);
    EXPECT_EQ(d->Drive1->currentText(), QDir::toNativeSeparators(config::drive_of(program_)));
    EXPECT_EQ(d->Label1->text(), QDir::toNativeSeparators(program_));
    // The folder list: the ancestors down to the open folder, then its subfolders.
    EXPECT_EQ(d->Dirpath->item(0)->text(), QDir::toNativeSeparators(QDir::rootPath()));
    EXPECT_NE(listed(d.get(), QStringLiteral("Sub A")), nullptr);
    EXPECT_NE(listed(d.get(), QStringLiteral("O'Brien photos")), nullptr);
    EXPECT_EQ(listed(d.get(), QStringLiteral("Deeper")), nullptr) << "only the open folder's own subfolders";
}

TEST_F(FolderPickerTest, StandsInTheMiddleOfTheScreenWhereverItsCallerIs)
{
    QWidget caller;
    // The caller is kept in a corner, its middle near (110, 85), so a dialog centred on its parent
    // instead of the screen would fail the check.
    caller.setGeometry(10, 10, 200, 150);
    caller.show();
    frmCVPath d(&caller);
    d.show();
    // Lets pending move and frame events arrive before the geometry is read.
    QCoreApplication::processEvents();
    const QPoint middle = d.screen()->availableGeometry().center();
    // Within the few pixels that the window's frame and rounding take.
    EXPECT_LE((d.frameGeometry().center() - middle).manhattanLength(), 4)
        << "centred at " << d.frameGeometry().center().x() << "," << d.frameGeometry().center().y();
    d.hide();
}

TEST_F(FolderPickerTest, EachWayOfLeavingPutsItsAnswerInTag)
{
    struct Way {
        const char* name;
        std::function<void(frmCVPath*)> leave;
        // Gives the expected Tag; the loop converts its separators to native ones, so the entries
        // can be written with forward slashes.
        std::function<QString(const QString&)> tag;   // from the program folder
    };
    const Way ways[] = {
        {"OK untouched", [](frmCVPath* d) { d->Command1[0]->click(); }, [](const QString& p) { return p; }},
        {"a subfolder highlighted, not opened",
         [](frmCVPath* d) {
             QListWidgetItem* item = entry(d, QStringLiteral("O'Brien photos"));
             QTest::mouseClick(d->Dirpath->viewport(), Qt::LeftButton, {}, centre_of(d, item));
             // A single click changes the label to the highlighted folder, and OK then answers
             // with that folder although it was never opened.
             EXPECT_EQ(d->Label1->text(), QDir::toNativeSeparators(item->data(Qt::UserRole).toString()));
             d->Command1[0]->click();
         },
         [](const QString& p) { return p + QStringLiteral("/O'Brien photos"); }},
        {"a subfolder opened",
         [](frmCVPath* d) {
             QListWidgetItem* item = entry(d, QStringLiteral("Sub A"));
             // Copied out before the double click, because opening a folder changes the list and
             // item may not outlive that.
             const QString sub = item->data(Qt::UserRole).toString();
             QTest::mouseClick(d->Dirpath->viewport(), Qt::LeftButton, {}, centre_of(d, item));
             QTest::mouseDClick(d->Dirpath->viewport(), Qt::LeftButton, {}, centre_of(d, item));
             QCoreApplication::processEvents();
             EXPECT_EQ(d->open_folder(), sub);
             EXPECT_EQ(d->Label1->text(), QDir::toNativeSeparators(sub));
             EXPECT_NE(listed(d, QStringLiteral("Deeper")), nullptr);
             d->Command1[0]->click();
         },
         [](const QString& p) { return p + QStringLiteral("/Sub A"); }},
        {"the root",
         [](frmCVPath* d) {
             // The root keeps its separator in Tag, where other folders have none at the end.
             d->open(QDir::rootPath());
             d->Command1[0]->click();
         },
         [](const QString&) { return QDir::toNativeSeparators(QDir::rootPath()); }},
        {"the second button captioned Cancel",
         [](frmCVPath* d) {
             // The answer is the fixed phrase, not the button's caption: with Cancel showing and
             // Sub A highlighted, Tag must still be "Not using CM".
             d->Command1[1]->setText(QStringLiteral("Cancel"));
             QTest::mouseClick(d->Dirpath->viewport(), Qt::LeftButton, {},
                               centre_of(d, entry(d, QStringLiteral("Sub A"))));
             d->Command1[1]->click();
         },
         [](const QString&) { return QStringLiteral("Not using CM"); }},
        {"Escape", [](frmCVPath* d) { QTest::keyClick(d, Qt::Key_Escape); },
         [](const QString&) { return QStringLiteral("Not using CM"); }},
        {"closed by the window system",
         [](frmCVPath* d) {
             d->Command1[0]->click();   // a folder first: the close must replace it
             // Puts a path in Tag that no case expects, so a close that left Tag alone would be
             // caught.
             d->Tag = QStringLiteral("/somewhere");
             d->show();
             // Closing the QWindow takes the route of a close request from the window system,
             // without a button. It needs the native window that show() has created.
             d->windowHandle()->close();
         },
         [](const QString&) { return QStringLiteral("Not using CM"); }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        auto d = std::make_unique<frmCVPath>();
        // Becomes null if the dialog deletes itself while being left; the ASSERT below then stops
        // the test before d is read again.
        QPointer<frmCVPath> alive(d.get());
        // Changed on every pass, so the check on a fresh dialog after the loop would notice a
        // caption carried over from an earlier one.
        d->Label2->setText(QStringLiteral("changed by the caller"));
        d->show();
        QCoreApplication::processEvents();
        w.leave(d.get());
        QCoreApplication::processEvents();
        ASSERT_FALSE(alive.isNull()) << "the dialog unloaded itself";
        EXPECT_FALSE(d->isVisible());
        // The refusal phrase has no slashes, so the conversion leaves it as it is.
        EXPECT_EQ(d->Tag, QDir::toNativeSeparators(w.tag(program_)));
    }
    // Every use starts afresh, whatever the last one changed.
    frmCVPath fresh;
    EXPECT_EQ(fresh.Label2->text(), QStringLiteral("Please identify the path to ClassRoom Manager"));
    EXPECT_EQ(fresh.Command1[1]->text(), QStringLiteral("Not using CM"));
    EXPECT_EQ(fresh.open_folder(), program_);
    EXPECT_EQ(fresh.Tag, QStringLiteral("Not using CM"));
}

TEST_F(FolderPickerTest, UnderATestScriptTheAnswerIsScripted)
{
    frmCVPath d;
    d.Label2->setText(QStringLiteral("Which folder?"));
    // The scripted answer is set before show_modal, which then returns without anyone pressing a
    // button.
    ui::script::answer_folder(QStringLiteral("/srv/cm"));
    d.show_modal();
    EXPECT_EQ(d.Tag, QStringLiteral("/srv/cm"));
    // A null answer stands for declining. The same dialog is used again, so this also shows that
    // the earlier "/srv/cm" is replaced.
    ui::script::answer_folder(QString());
    d.show_modal();
    EXPECT_EQ(d.Tag, QStringLiteral("Not using CM"));
    // The first recorded showing carries the text of Label2 as its prompt, including a caller's
    // change to it.
    EXPECT_EQ(ui::script::shown().front().prompt, QStringLiteral("Which folder?"));
}

TEST(FolderText, OneTrailingSeparatorGoesButARootStays)
{
    // At most one separator is removed: "/srv//" becomes "/srv/", not "/srv". "D:\" does lose its
    // backslash, while a lone "/" stays, since removing it would leave nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"D:\\", "D:"}, {"D:\\Apps\\CM", "D:\\Apps\\CM"}, {"/srv/cm/", "/srv/cm"},
        {"/srv/cm", "/srv/cm"}, {"/", "/"}, {"", ""}, {"/srv//", "/srv/"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(config::without_trailing_separator(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

}  // namespace
