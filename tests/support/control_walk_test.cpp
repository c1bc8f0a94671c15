// The walk's idea of a control, and how it reaches them. A list or grid is a
// control only where the window answers its click (whatever the views connect
// among themselves). Each row of a short list that shows a panel of its own
// leads to that panel's controls. The fill step sets a page as a user sets
// it before a command that reads what is chosen and typed, and only what is
// left unset; the walk presses a refused command again on the page filled,
// and keeps the filled steps only when the refusal is gone.
#include "platform/db/db.h"
#include "platform/ui/focus.h"
#include "platform/ui/grid.h"
#include "platform/ui/linelist.h"
#include "platform/ui/ui.h"
#include "support/control_walk.h"
#include "support/program_folder.h"

#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>
#include <new>

namespace {

using testing_support::kFill;

// A page with one of each kind of control, each left unset or set, and a
// log of the handlers a user's actions run.
struct Page : QWidget {
    QListWidget* lstPeople = nullptr;
    QListWidget* lstChosen = nullptr;
    ui::FlexGrid* vsfKids = nullptr;
    QComboBox* cmbTLA = nullptr;       // takes typing, shows "Select"
    QComboBox* cmbTransport = nullptr; // first item empty
    QComboBox* cmbSet = nullptr;       // an item chosen
    QRadioButton* optNone[2] = {};
    QRadioButton* optSet[2] = {};
    QLineEdit* txtName = nullptr;
    QLineEdit* txtSet = nullptr;
    QLineEdit* txtLocked = nullptr;
    QLineEdit* txtOff = nullptr;
    QLineEdit* txtHidden = nullptr;
    QLineEdit* txtSearch = nullptr;    // hides the people it does not find
    QStringList ran;

    Page()
    {
        setObjectName(QStringLiteral("frmPage"));
        auto* layout = new QVBoxLayout(this);
        const auto add = [&](auto* w, const char* name) {
            w->setObjectName(QString::fromLatin1(name));
            layout->addWidget(w);
            return w;
        };
        txtSearch = add(new QLineEdit, "txtSearch");
        lstPeople = add(new QListWidget, "lstPeople");
        lstPeople->addItems({QStringLiteral("Ana"), QStringLiteral("Hemi")});
        lstChosen = add(new QListWidget, "lstChosen");
        lstChosen->addItems({QStringLiteral("Acme"), QStringLiteral("Bakery")});
        lstChosen->setCurrentRow(1);
        vsfKids = add(new ui::FlexGrid, "vsfKids");
        vsfKids->setCols(2);
        vsfKids->setRows(3);
        vsfKids->setFixedRows(1);
        vsfKids->setTextMatrix(1, 1, QStringLiteral("Rua"));
        vsfKids->setTextMatrix(2, 1, QStringLiteral("Tane"));
        cmbTLA = add(new QComboBox, "cmbTLA");
        cmbTLA->setEditable(true);
        cmbTLA->addItems({QStringLiteral("ABC"), QStringLiteral("DEF")});
        cmbTLA->setEditText(QStringLiteral("Select"));
        cmbTransport = add(new QComboBox, "cmbTransport");
        cmbTransport->addItems({QString(), QStringLiteral("Bus"), QStringLiteral("Car")});
        cmbSet = add(new QComboBox, "cmbSet");
        cmbSet->addItems({QStringLiteral("Bus"), QStringLiteral("Car")});
        cmbSet->setCurrentIndex(1);
        for (auto [buttons, name] : {std::pair{optNone, "optNone"}, std::pair{optSet, "optSet"}}) {
            auto* frame = add(new QGroupBox, name);
            auto* in = new QVBoxLayout(frame);
            for (int i = 0; i < 2; ++i) {
                buttons[i] = new QRadioButton(QStringLiteral("Option %1").arg(i), frame);
                buttons[i]->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
                in->addWidget(buttons[i]);
                connect(buttons[i], &QRadioButton::clicked, this,
                        [this, b = buttons[i]] { ran << b->objectName() + QStringLiteral(" clicked"); });
            }
        }
        optSet[1]->setChecked(true);
        txtName = add(new QLineEdit, "txtName");
        txtSet = add(new QLineEdit(QStringLiteral("7")), "txtSet");
        txtLocked = add(new QLineEdit, "txtLocked");
        txtLocked->setReadOnly(true);
        txtOff = add(new QLineEdit, "txtOff");
        txtOff->setEnabled(false);
        txtHidden = add(new QLineEdit, "txtHidden");
        txtHidden->hide();
        auto* save = add(new QPushButton(QStringLiteral("Save")), "cmdSave");
        auto* link = add(new QPushButton(QStringLiteral("Link")), "cmdLink");
        auto* tidy = add(new QPushButton(QStringLiteral("Tidy")), "cmdTidy");
        auto* print = add(new QPushButton(QStringLiteral("Print")), "cmdPrint");

        connect(lstPeople, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { ran << i->text() + " chosen"; });
        connect(vsfKids, &ui::FlexGrid::Click, this, [this] { ran << QStringLiteral("kid %1 chosen").arg(vsfKids->Row()); });
        connect(cmbTLA, &QComboBox::activated, this, [this] { ran << cmbTLA->currentText() + " activated"; });
        connect(cmbTransport, &QComboBox::activated, this, [this] { ran << cmbTransport->currentText() + " activated"; });
        connect(txtName, &QLineEdit::textEdited, this, [this] { ran << QStringLiteral("name typed"); });
        connect(txtSearch, &QLineEdit::textChanged, this, [this](const QString& text) {
            for (int r = 0; r < lstPeople->count(); ++r)
                lstPeople->item(r)->setHidden(!lstPeople->item(r)->text().contains(text, Qt::CaseInsensitive));
            lstPeople->clearSelection();
        });
        // Refuses until a name is typed and a person chosen; then writes.
        connect(save, &QPushButton::clicked, this, [this] {
            if (txtName->text().isEmpty())
                ui::MsgBox(QStringLiteral("Please give your list a name"));
            else if (!lstPeople->currentItem())
                ui::MsgBox(QStringLiteral("No person selected"));
            else
                ran << QStringLiteral("saved ") + txtName->text() + QStringLiteral(" for ") + lstPeople->currentItem()->text();
        });
        // Refuses in words that tell of work done elsewhere.
        connect(print, &QPushButton::clicked, this, [this] {
            if (!lstPeople->currentItem())
                ui::MsgBox(QStringLiteral("No person selected (or new person not yet saved)"));
            else
                ran << QStringLiteral("printed");
        });
        // Refuses whatever the page shows.
        connect(link, &QPushButton::clicked, this, [] { ui::MsgBox(QStringLiteral("No school system is linked")); });
        // Tells its work done, in other words on a page filled: no refusal.
        connect(tidy, &QPushButton::clicked, this, [this] { ui::MsgBox(QStringLiteral("All done. ") + txtName->text()); });
        resize(400, 900);
    }
};

class ControlWalkTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ui::script::set_unanswered_handler([this](const QString& why) { told_ << why; });
    }
    std::unique_ptr<Page> open()
    {
        auto page = std::make_unique<Page>();
        page->show();
        QApplication::processEvents();
        return page;
    }
    QStringList told_;
};

TEST_F(ControlWalkTest, FillSetsWhatIsLeftUnsetAsAUserDoes)
{
    auto page = open();
    testing_support::fill(page.get());

    // Rows clicked where none was chosen, their handlers run; a chosen row kept.
    EXPECT_EQ(page->lstPeople->currentRow(), 0);
    EXPECT_EQ(page->lstChosen->currentRow(), 1);
    EXPECT_EQ(page->vsfKids->Row(), 1);
    // The first item with a text, chosen from the keyboard: the box tells it.
    EXPECT_EQ(page->cmbTLA->currentText(), QStringLiteral("ABC"));
    EXPECT_EQ(page->cmbTransport->currentText(), QStringLiteral("Bus"));
    EXPECT_EQ(page->cmbSet->currentText(), QStringLiteral("Car"));
    // The first option of a group with none; a group with one checked kept.
    EXPECT_TRUE(page->optNone[0]->isChecked());
    EXPECT_TRUE(page->optSet[1]->isChecked());
    // Typed into the empty box that takes it, and no other.
    EXPECT_FALSE(page->txtName->text().isEmpty());
    EXPECT_EQ(page->txtSet->text(), QStringLiteral("7"));
    EXPECT_TRUE(page->txtLocked->text().isEmpty());
    EXPECT_TRUE(page->txtOff->text().isEmpty());
    EXPECT_TRUE(page->txtHidden->text().isEmpty());
    // A search that finds nobody is taken out again, the row chosen again.
    EXPECT_TRUE(page->txtSearch->text().isEmpty());
    EXPECT_FALSE(page->lstPeople->selectedItems().isEmpty());
    for (const char* handler : {"Ana chosen", "kid 1 chosen", "ABC activated", "Bus activated", "optNone_0 clicked",
                                "name typed"})
        EXPECT_TRUE(page->ran.contains(QString::fromLatin1(handler))) << handler << ": " << page->ran.join(", ").toStdString();
    EXPECT_FALSE(page->ran.contains(QStringLiteral("optSet_0 clicked")));
    EXPECT_TRUE(told_.isEmpty()) << told_.join('\n').toStdString();

    // The same page filled again gives the same state.
    auto again = open();
    testing_support::fill(again.get());
    EXPECT_EQ(again->ran, page->ran);
    EXPECT_EQ(again->txtName->text(), page->txtName->text());
}

TEST_F(ControlWalkTest, ReplayFillsThePageWhereTheStepsSaySo)
{
    auto page = open();
    ASSERT_TRUE(testing_support::replay(page.get(), {kFill, QStringLiteral("cmdSave")}));
    EXPECT_TRUE(told_.isEmpty()) << told_.join('\n').toStdString();
    EXPECT_TRUE(page->ran.contains(QStringLiteral("saved ") + page->txtName->text() + QStringLiteral(" for Ana")))
        << page->ran.join(", ").toStdString();

    auto bare = open();
    ASSERT_TRUE(testing_support::replay(bare.get(), {QStringLiteral("cmdSave")}));
    EXPECT_EQ(told_.size(), 1);
}

TEST_F(ControlWalkTest, WalkReachesARefusedCommandByTheFilledPageAndPutsTheYearBack)
{
    const QString year = path(QStringLiteral("cv2016.mdb"));
    {
        QFile f(year);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the year as it stood");
    }
    std::unique_ptr<Page> page;
    bool writes = false;
    const auto reached = testing_support::walk(
        [&]() -> QWidget* {
            page = open();
            // What the filled press does to the year: written.
            QObject::connect(page->findChild<QPushButton*>(QStringLiteral("cmdSave")), &QPushButton::clicked, [&] {
                if (!page->txtName->text().isEmpty() && page->lstPeople->currentItem()) {
                    QFile f(year);
                    writes = f.open(QIODevice::WriteOnly) && f.write("saved") > 0;
                }
            });
            return page.get();
        },
        [&] { page.reset(); }, year);

    const auto steps_of = [&](const char* id) -> std::optional<QStringList> {
        for (const testing_support::Reached& r : reached)
            if (r.id == QLatin1String(id))
                return r.steps;
        return std::nullopt;
    };
    // Refused for the name, then for the person: filled, neither comes.
    EXPECT_EQ(steps_of("cmdSave"), QStringList{kFill});
    EXPECT_EQ(steps_of("cmdPrint"), QStringList{kFill});
    // Refused whatever the page shows, or telling its work done: as it was.
    EXPECT_EQ(steps_of("cmdLink"), QStringList{});
    EXPECT_EQ(steps_of("cmdTidy"), QStringList{});
    EXPECT_TRUE(writes);
    QFile f(year);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("the year as it stood"));
}

QListWidget* two_names(QWidget* parent, const char* name, int x)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(x, 10, 90, 120);
    l->addItems({QStringLiteral("Ana"), QStringLiteral("Hemi")});
    return l;
}

ui::FlexGrid* small_grid(QWidget* parent, const char* name, int x)
{
    auto* g = new ui::FlexGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setGeometry(x, 150, 200, 150);
    g->setCols(3);
    g->setRows(3);
    g->setFixedCols(1);   // drawn by a view of the grid's own
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            g->setTextMatrix(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
    return g;
}

TEST(ControlWalk, ListsAndGridsAreControlsOnlyWhereTheWindowAnswersThem)
{
    QWidget window;
    window.resize(700, 320);
    two_names(&window, "lstChosen", 10);   // its choice read by some later command
    QListWidget* clicked = two_names(&window, "lstClicked", 110);
    QObject::connect(clicked, &QListWidget::itemClicked, &window, [] {});
    QListWidget* opened = two_names(&window, "lstOpened", 210);
    QObject::connect(opened, &QListWidget::itemDoubleClicked, &window, [] {});
    auto* lines = new ui::LineList(&window);
    lines->setObjectName(QStringLiteral("lstProgress"));
    lines->setGeometry(310, 10, 200, 120);
    lines->addLines({QStringLiteral("Read 2 students"), QStringLiteral("Done")});
    small_grid(&window, "vsfShown", 10);
    ui::FlexGrid* answered = small_grid(&window, "vsfClicked", 250);
    QObject::connect(answered, &ui::FlexGrid::Click, &window, [] {});
    window.show();
    QApplication::processEvents();

    QStringList found;
    for (const testing_support::Control& c : testing_support::controls_in(&window))
        found << c.id + QLatin1Char(' ') + QString::fromLatin1(testing_support::kind_name(c.kind));
    EXPECT_EQ(found.join(QStringLiteral("; ")).toStdString(),
              "lstClicked list; lstOpened_double list, double click; vsfClicked list");
}


// A tick box or option button wider than its text, laid out either way (a
// text left of its box stands right to left): pressed, it changes as a click
// on its box changes it, wherever the box stands.
TEST(ControlWalk, ATickOrOptionIsPressedOnItsBoxWhereverItsTextStands)
{
    struct Row {
        const char* name;
        bool option;
        Qt::LayoutDirection direction;
    };
    const Row rows[] = {
        {"chkLeftToRight", false, Qt::LeftToRight},
        {"chkRightToLeft", false, Qt::RightToLeft},
        {"optRightToLeft", true, Qt::RightToLeft},
    };
    for (const Row& row : rows) {
        QWidget window;
        window.resize(400, 60);
        QAbstractButton* b = row.option ? static_cast<QAbstractButton*>(new QRadioButton(QStringLiteral("Signed"), &window))
                                        : new QCheckBox(QStringLiteral("Signed"), &window);
        b->setObjectName(QString::fromLatin1(row.name));
        b->setLayoutDirection(row.direction);
        b->setGeometry(10, 10, 360, 24);
        window.show();
        QApplication::processEvents();
        const auto control = testing_support::find_control(&window, QString::fromLatin1(row.name));
        ASSERT_TRUE(control) << row.name;
        testing_support::press(*control);
        QApplication::processEvents();
        EXPECT_TRUE(b->isChecked()) << row.name;
    }
}


// The windows the walk presses make each dialog afresh and free it once it is
// closed, so a later dialog is often made where a closed one stood in memory:
// it is another dialog all the same, told of before it is closed.
TEST(ControlWalk, ADialogMadeWhereAClosedOneStoodIsToldOfBeforeItIsClosed)
{
    QStringList told;
    testing_support::DialogCloser closer([&told](QWidget* modal) { told << modal->objectName(); });
    alignas(QDialog) unsigned char place[sizeof(QDialog)];
    for (const char* name : {"dlgFirst", "dlgSecond"}) {
        auto* d = new (place) QDialog;
        d->setObjectName(QString::fromLatin1(name));
        d->exec();
        d->~QDialog();
    }
    EXPECT_EQ(told.join(QStringLiteral(", ")).toStdString(), "dlgFirst, dlgSecond");
}


// A list whose rows each show a panel of their own, as the configuration's
// kinds of register do: the controls of every panel are reached, each by its
// row, and a row that shows nothing new leads nowhere. (The list takes the
// focus as the window opens, which shows its first row's panel.)
TEST(ControlWalk, EachRowOfAShortListLeadsToThePanelItShows)
{
    std::unique_ptr<QWidget> window;
    // What the walk told it was about to do, and at each press of a button
    // what it had told last.
    QStringList told, clicks;
    const auto open = [&]() -> QWidget* {
            window = std::make_unique<QWidget>();
            window->resize(500, 300);
            auto* kinds = new QListWidget(window.get());
            kinds->setObjectName(QStringLiteral("lstKinds"));
            kinds->setGeometry(10, 10, 120, 200);
            kinds->addItems({QStringLiteral("Employers"), QStringLiteral("Providers"), QStringLiteral("Doctors"),
                             QStringLiteral("Employers again")});
            auto* panels = new QStackedWidget(window.get());
            panels->setGeometry(150, 10, 300, 200);
            for (const char* name : {"cmdAddemployer", "cmdAddprovider", "cmdAdddoctor"}) {
                auto* page = new QWidget;
                auto* b = new QPushButton(QString::fromLatin1(name), page);
                b->setObjectName(QString::fromLatin1(name));
                panels->addWidget(page);
                QObject::connect(b, &QPushButton::clicked, [&clicks, &told, name] {
                    clicks << (told.isEmpty() ? QString() : told.last()) + u'=' + QString::fromLatin1(name);
                });
            }
            panels->setVisible(false);
            QObject::connect(kinds, &QListWidget::currentRowChanged, panels, [panels](int row) {
                panels->setCurrentIndex(row % 3);
                panels->setVisible(true);
            });
            window->show();
            QApplication::processEvents();
            return window.get();
    };
    const auto reached = testing_support::walk(open, [&] { window.reset(); }, QString(), {}, nullptr,
                                               [&](const QStringList& steps) { told << steps.join(QLatin1Char('>')); });

    // Each press was told before it was made: the steps of the state it was
    // made in, then the control's id.
    ASSERT_FALSE(clicks.isEmpty());
    for (const QString& click : clicks) {
        const QStringList pair = click.split(QLatin1Char('='));
        EXPECT_TRUE(pair[0] == pair[1] || pair[0].endsWith(QLatin1Char('>') + pair[1])) << click.toStdString();
    }
    EXPECT_TRUE(clicks.contains(QStringLiteral("lstKinds_row2>cmdAdddoctor=cmdAdddoctor")))
        << clicks.join(QLatin1Char(' ')).toStdString();
    // And the states it opened the window in, before it opened them.
    EXPECT_TRUE(told.contains(QString()));
    EXPECT_TRUE(told.contains(QStringLiteral("lstKinds_row2")));

    QStringList found;
    QStringList later;
    QStringList made;
    for (const testing_support::Reached& r : reached)
        (r.first ? found : r.again ? made : later) << (r.steps + QStringList{r.id}).join(QLatin1Char('>'));
    found.sort();
    later.sort();
    made.sort();
    EXPECT_EQ(found.join(QStringLiteral(" ")).toStdString(),
              "cmdAddemployer lstKinds lstKinds_row1>cmdAddprovider lstKinds_row2>cmdAdddoctor");
    // Reached again on the panels it showed, and in the states a press of
    // its own makes.
    EXPECT_EQ(later.join(QStringLiteral(" ")).toStdString(), "lstKinds_row1>lstKinds lstKinds_row2>lstKinds");
    EXPECT_EQ(made.join(QStringLiteral(" ")).toStdString(),
              "cmdAddemployer>cmdAddemployer lstKinds>lstKinds lstKinds_row1>cmdAddprovider>cmdAddprovider "
              "lstKinds_row2>cmdAdddoctor>cmdAdddoctor");
    // The steps of a row reach its panel again by name.
    QWidget* again = open();
    ASSERT_TRUE(testing_support::replay(again, {QStringLiteral("lstKinds_row2")}));
    EXPECT_TRUE(testing_support::find_control(again, QStringLiteral("cmdAdddoctor")));
    EXPECT_FALSE(testing_support::find_control(again, QStringLiteral("lstKinds_row7")));
}


// A window whose boxes, cell and combo box store what the user gives them
// in a year file as they are left, edited or chosen, beside others that
// store nothing; a button opens a dialog with a box of each kind.
struct Stores : QWidget {
    QString year;
    QLineEdit* txtStored = nullptr;
    QLineEdit* txtTyped = nullptr;
    ui::FlexGrid* vsfCosts = nullptr;
    QComboBox* cmbKind = nullptr;
    QComboBox* cmbShown = nullptr;

    void store(const QString& what, const QString& value)
    {
        db::Database::open(year)->execute(QStringLiteral("Insert into [Stored] values (?, ?)"), {what, value});
    }

    explicit Stores(const QString& file) : year(file)
    {
        setObjectName(QStringLiteral("frmStores"));
        auto* layout = new QVBoxLayout(this);
        const auto add = [&](auto* w, const char* name) {
            w->setObjectName(QString::fromLatin1(name));
            layout->addWidget(w);
            return w;
        };
        txtStored = add(new QLineEdit(QStringLiteral("2016")), "txtStored");
        txtTyped = add(new QLineEdit(QStringLiteral("kept")), "txtTyped");
        vsfCosts = add(new ui::FlexGrid, "vsfCosts");
        vsfCosts->setCols(2);
        vsfCosts->setRows(2);
        vsfCosts->setFixedRows(1);
        vsfCosts->setFixedCols(0);
        vsfCosts->setTextMatrix(1, 0, QStringLiteral("Bus"));
        vsfCosts->setTextMatrix(1, 1, QStringLiteral("12"));
        vsfCosts->setEditable(true);
        cmbKind = add(new QComboBox, "cmbKind");
        cmbKind->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        cmbShown = add(new QComboBox, "cmbShown");
        cmbShown->addItems({QStringLiteral("A"), QStringLiteral("B")});
        // Stores each choice, and puts the box back at once (a choice it
        // could not act on).
        auto* back = add(new QComboBox, "cmbBack");
        back->addItems({QStringLiteral("A"), QStringLiteral("B")});
        connect(back, &QComboBox::activated, this, [this, back] {
            store(QStringLiteral("back"), back->currentText());
            const QSignalBlocker quiet(back);
            back->setCurrentIndex(0);
        });
        // Stores at each change of its text.
        auto* each = add(new QLineEdit(QStringLiteral("Rua 12")), "txtEach");
        connect(each, &QLineEdit::textEdited, this, [this, each] { store(QStringLiteral("each"), each->text()); });
        auto* open = add(new QPushButton(QStringLiteral("Detail")), "cmdDetail");
        // A box stores its text when it was changed, as the windows do.
        ui::on_lost_focus(txtStored, [this] {
            if (txtStored->isModified())
                store(QStringLiteral("box"), txtStored->text());
            txtStored->setModified(false);
        });
        connect(vsfCosts, &ui::FlexGrid::AfterEdit, this,
                [this](int r, int c) { store(QStringLiteral("cell"), vsfCosts->TextMatrix(r, c)); });
        connect(cmbKind, &QComboBox::activated, this, [this] { store(QStringLiteral("combo"), cmbKind->currentText()); });
        connect(open, &QPushButton::clicked, this, [this] {
            QDialog d(this);
            d.setObjectName(QStringLiteral("frmDetail"));
            auto* in = new QVBoxLayout(&d);
            auto* box = new QLineEdit(QStringLiteral("Ana"), &d);
            box->setObjectName(QStringLiteral("txtDetail"));
            auto* other = new QLineEdit(&d);
            other->setObjectName(QStringLiteral("txtOther"));
            in->addWidget(box);
            in->addWidget(other);
            ui::on_lost_focus(box, [this, box] {
                if (box->isModified())
                    store(QStringLiteral("detail"), box->text());
                box->setModified(false);
            });
            d.exec();
        });
        resize(400, 500);
    }
};

class ControlWalkEntries : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        year_ = path(QStringLiteral("cv2016.mdb"));
        db::Database::create(year_)->execute(QStringLiteral("Create table [Stored] ([What] text, [Value] text)"));
    }
    std::unique_ptr<Stores> open()
    {
        auto w = std::make_unique<Stores>(year_);
        w->show();
        w->activateWindow();
        QApplication::processEvents();
        return w;
    }
    // What the file holds, as the sqlite3 tool reads it.
    QString stored()
    {
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {year_, QStringLiteral("Select [What], [Value] from [Stored]")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    QString year_;
};

// Each entry pressed as a user gives it: the box's digit changed and the
// box left, the cell given another text and Enter, the next entry chosen.
TEST_F(ControlWalkEntries, EachEntryIsPressedAsAUserGivesIt)
{
    const struct {
        const char* id;
        testing_support::Control::Kind kind;
        const char* stored;
    } kCases[] = {
        {"txtStored", testing_support::Control::Kind::Box, "box|2017"},
        {"vsfCosts_edit", testing_support::Control::Kind::Cell, "cell|Busa"},
        {"cmbKind", testing_support::Control::Kind::Combo, "combo|B"},
        {"txtTyped", testing_support::Control::Kind::Box, ""},
        // Chosen once, though the window put the box back.
        {"cmbBack", testing_support::Control::Kind::Combo, "back|B"},
        // One character changed: one change.
        {"txtEach", testing_support::Control::Kind::Box, "each|Rua 13"},
        {"cmbShown", testing_support::Control::Kind::Combo, ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.id);
        db::Database::open(year_)->execute(QStringLiteral("Delete from [Stored]"));
        auto w = open();
        const auto entry = testing_support::find_control(w.get(), QString::fromLatin1(c.id));
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->kind, c.kind);
        testing_support::press(*entry);
        QApplication::processEvents();
        EXPECT_EQ(stored(), QString::fromLatin1(c.stored));
    }
    // Entries are no controls: the walk's buttons and lists stay as they were.
    auto w = open();
    for (const testing_support::Control& c : testing_support::controls_in(w.get()))
        EXPECT_EQ(c.kind, testing_support::Control::Kind::Button) << c.id.toStdString();
}

// The walk reaches an entry only where its press used the year file, in the
// window and in the dialog a button opens, and puts back what they stored;
// the entries whose press used no file it tells apart, each in the state it
// pressed it in last.
TEST_F(ControlWalkEntries, TheWalkReachesTheEntriesThatUseTheYearFileAndPutsTheYearBack)
{
    std::unique_ptr<Stores> w;
    std::vector<testing_support::Reached> noFile;
    const auto reached = testing_support::walk([&]() -> QWidget* { return (w = open()).get(); }, [&] { w.reset(); },
                                               year_, {}, &noFile);
    QStringList entries;
    bool buttonUses = true;
    for (const testing_support::Reached& r : reached) {
        if (r.kind == testing_support::Control::Kind::Box || r.kind == testing_support::Control::Kind::Cell ||
            r.kind == testing_support::Control::Kind::Combo) {
            entries << (r.steps + QStringList{r.id}).join(QLatin1Char('>'));
            EXPECT_TRUE(r.usesFile) << r.id.toStdString();
        }
        if (r.id == QLatin1String("cmdDetail") && r.steps.isEmpty())
            buttonUses = r.usesFile;
    }
    entries.sort();
    EXPECT_EQ(entries, (QStringList{QStringLiteral("cmbBack"), QStringLiteral("cmbKind"),
                                    QStringLiteral("cmdDetail>in_frmDetail>txtDetail"), QStringLiteral("txtEach"),
                                    QStringLiteral("txtStored"), QStringLiteral("vsfCosts_edit")}));
    // The button opens the dialog and reads nothing itself.
    EXPECT_FALSE(buttonUses);
    EXPECT_EQ(stored(), QString());
    // The box and the combo box that store nothing, and the dialog's box
    // that stores nothing, pressed last on the dialog filled (each opening
    // of the dialog stands where the one before stood).
    QStringList none;
    for (const testing_support::Reached& r : noFile) {
        none << (r.steps + QStringList{r.id}).join(QLatin1Char('>'));
        EXPECT_FALSE(r.usesFile) << r.id.toStdString();
    }
    none.sort();
    EXPECT_EQ(none, (QStringList{QStringLiteral("cmbShown"), QStringLiteral("cmdDetail>in_frmDetail>fill>txtOther"),
                                 QStringLiteral("txtTyped")}));
}

}  // namespace

// Two windows opened alike show the same state, each widget named by where
// it stands; what one shows otherwise (a tick, an option, a grid cell, a
// box, a list's rows) is told by name, a widget hidden in both is not, and
// a difference the caller excuses is left out.
TEST(ControlWalk, ShownStatesOfTwoWindowsOpenedAlikeDifferWhereOneShowsOtherwise)
{
    Page a;
    Page b;
    a.show();
    b.show();
    QApplication::processEvents();
    EXPECT_TRUE(testing_support::shown_differences(testing_support::shown_state(&a),
                                                   testing_support::shown_state(&b))
                    .isEmpty());
    b.optSet[0]->setChecked(true);
    b.vsfKids->setTextMatrix(1, 1, QStringLiteral("Ruru"));
    b.txtName->setText(QStringLiteral("typed"));
    b.txtHidden->setText(QStringLiteral("unseen"));
    b.lstChosen->addItem(QStringLiteral("Dairy"));
    const testing_support::ShownState was = testing_support::shown_state(&a);
    const testing_support::ShownState now = testing_support::shown_state(&b);
    EXPECT_TRUE(now.at(QStringLiteral("txtName")).editable);
    EXPECT_FALSE(now.at(QStringLiteral("txtLocked")).editable);
    QStringList names;
    for (const QString& d : testing_support::shown_differences(was, now))
        names << d.section(QLatin1Char(':'), 0, 0);
    names.sort();
    EXPECT_EQ(names, (QStringList{"lstChosen", "optSet/optSet_0", "optSet/optSet_1", "txtName", "vsfKids"}));
    const QStringList excused = testing_support::shown_differences(
        was, now, [](const QString& where, const testing_support::Shown&, const testing_support::Shown& shown) {
            return where == QLatin1String("txtName") && shown.editable;
        });
    EXPECT_FALSE(excused.join(QLatin1Char('\n')).contains(QStringLiteral("txtName")));
    EXPECT_EQ(excused.size(), 4);
}
