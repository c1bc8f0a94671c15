// Scripted dialogs, colours and twips.
#include "platform/ui/ui.h"
#include "support/qt_print.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace {

class UiScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::script::begin([this](const QString& why) { unanswered << why; });
    }
    void TearDown() override { ui::script::end(); }
    QStringList unanswered;
};

TEST_F(UiScript, AnswersAreTakenInOrderAndEveryTextIsRecorded)
{
    ui::script::answer(ui::vbRetry);
    ui::script::answer(ui::vbNo);
    ui::script::answer_input(QStringLiteral("Room 12"));
    EXPECT_EQ(ui::MsgBox(QStringLiteral("User name not recognised."), ui::vbRetryCancel), ui::vbRetry);
    EXPECT_EQ(ui::MsgBox(QStringLiteral("Are you SURE?"), ui::vbYesNo + ui::vbQuestion, QStringLiteral("Delete")), ui::vbNo);
    EXPECT_EQ(ui::InputBox(QStringLiteral("Which room?")), QStringLiteral("Room 12"));
    ASSERT_EQ(ui::script::shown().size(), 3u);
    EXPECT_EQ(ui::script::shown()[0].title, QStringLiteral("Corvale")) << "no title shows the default title";
    EXPECT_EQ(ui::script::shown()[1].title, QStringLiteral("Delete"));
    EXPECT_EQ(ui::script::shown()[1].style, ui::vbYesNo + ui::vbQuestion);
    EXPECT_EQ(ui::script::pending(), 0);
    EXPECT_TRUE(unanswered.isEmpty());
}

TEST_F(UiScript, ADialogNobodyAnsweredIsReportedAtOnce)
{
    // The answer queued is for a message box, but a file dialog comes first.
    ui::script::answer(ui::vbOK);
    ui::FileDialog fd;
    fd.title = QStringLiteral("Choose the export file");
    EXPECT_FALSE(fd.showOpen());
    EXPECT_TRUE(fd.cancelled);
    ASSERT_EQ(unanswered.size(), 1);
    EXPECT_TRUE(unanswered[0].contains(QStringLiteral("Choose the export file")));
    EXPECT_EQ(ui::MsgBox(QStringLiteral("Done")), ui::vbOK);

    // Without an answer a Yes/No question reads as No, so nothing destructive follows.
    EXPECT_EQ(ui::MsgBox(QStringLiteral("Delete?"), ui::vbYesNo), ui::vbNo);
    EXPECT_EQ(unanswered.size(), 2);

    ui::script::answer_file(QStringLiteral("/tmp/out.pdf"));
    fd.title = QStringLiteral("Save as");
    EXPECT_TRUE(fd.showSave());
    EXPECT_EQ(fd.fileName, QStringLiteral("/tmp/out.pdf"));

    EXPECT_FALSE(ui::program_ended());
    ui::end_program();
    EXPECT_TRUE(ui::program_ended()) << "under a script the end is recorded, not carried out";
}

TEST_F(UiScript, AgreeingGoesOnWithEachQuestionButLeavesMessagesUnanswered)
{
    struct Case {
        int style;
        int expected;
    };
    const Case cases[] = {
        {ui::vbYesNo, ui::vbYes},       {ui::vbYesNoCancel, ui::vbYes},     {ui::vbOKCancel, ui::vbOK},
        {ui::vbAbortRetryIgnore, ui::vbIgnore}, {ui::vbRetryCancel, ui::vbCancel},
    };
    ui::script::agree(QStringLiteral("typed"));
    for (const Case& c : cases)
        EXPECT_EQ(ui::MsgBox(QStringLiteral("Go on?"), c.style + ui::vbQuestion), c.expected) << c.style;
    EXPECT_TRUE(unanswered.isEmpty());
    EXPECT_EQ(ui::InputBox(QStringLiteral("Name?")), QStringLiteral("typed"));
    // A confirmation that asks for a word gets that word.
    EXPECT_EQ(ui::InputBox(QStringLiteral("Please confirm the deletion by typing 'Yes' in full")), QStringLiteral("Yes"));
    // A queued answer still comes first.
    ui::script::answer(ui::vbNo);
    EXPECT_EQ(ui::MsgBox(QStringLiteral("Delete?"), ui::vbYesNo), ui::vbNo);
    // A message with OK alone is told, and nobody answered it.
    EXPECT_EQ(ui::MsgBox(QStringLiteral("Could not open")), ui::vbOK);
    ASSERT_EQ(unanswered.size(), 1);
    EXPECT_TRUE(unanswered[0].contains(QStringLiteral("Could not open")));
    EXPECT_EQ(ui::script::shown().size(), 9u) << "every dialog agreed to is still shown";
    ui::script::agree(QString());
    EXPECT_EQ(ui::MsgBox(QStringLiteral("Delete?"), ui::vbYesNo), ui::vbNo);
}

// A box left without a button (Escape, its close box or the window
// manager's close) answers what its escape button stands for; a question
// guarding an edit answers Cancel, so that only No throws the edit away;
// Abort, Retry and Ignore wait for a button.
struct Leaving {
    const char* name;
    int style;
    std::optional<int> answer;
};
const Leaving kLeaving[] = {
    {"OK", ui::vbOKOnly, ui::vbOK},
    {"OK, Cancel", ui::vbOKCancel, ui::vbCancel},
    {"Yes, No, Cancel", ui::vbYesNoCancel, ui::vbCancel},
    {"Yes, No", ui::vbYesNo + ui::vbQuestion, ui::vbNo},
    {"Retry, Cancel", ui::vbRetryCancel, ui::vbCancel},
    {"Yes, No guarding an edit", ui::vbYesNo | ui::kEscapeCancels, ui::vbCancel},
    {"Yes, No guarding an edit, No first", ui::vbYesNo | ui::vbDefaultButton2 | ui::kEscapeCancels, ui::vbCancel},
    {"Abort, Retry, Ignore", ui::vbAbortRetryIgnore, std::nullopt},
};

TEST_F(UiScript, EscapeAndTheCloseBoxAnswerAsTheBoxOnTheScreenDoes)
{
    for (const Leaving& c : kLeaving)
        for (int way : {ui::script::kEscape, ui::script::kCloseBox}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(way == ui::script::kEscape ? "Escape" : "close box");
            unanswered.clear();
            ui::script::answer(way);
            const int got = ui::MsgBox(QStringLiteral("Go on?"), c.style);
            EXPECT_EQ(ui::script::pending(), 0);
            if (c.answer) {
                EXPECT_EQ(got, *c.answer);
                EXPECT_TRUE(unanswered.isEmpty()) << unanswered.join(u'\n').toStdString();
            } else {
                // Nothing leaves it: a box nobody answered.
                ASSERT_EQ(unanswered.size(), 1);
                EXPECT_TRUE(unanswered[0].contains(QStringLiteral("Go on?")));
            }
        }
    // A button queued is still the button, guarded or not.
    ui::script::answer(ui::vbNo);
    EXPECT_EQ(ui::MsgBox(QStringLiteral("Save changes ?"), ui::vbYesNo | ui::kEscapeCancels), ui::vbNo);
}

TEST_F(UiScript, TheColourChoiceGivesTheColourOrNothingWhenCancelled)
{
    ui::script::answer_colour(QColor(0x12, 0x80, 0xFF));
    ui::script::answer_colour(QColor());
    const auto chosen = ui::choose_colour(Qt::black);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, QColor(0x12, 0x80, 0xFF));
    EXPECT_FALSE(ui::choose_colour(*chosen).has_value()) << "a cancel is no colour, not the last one";
    ASSERT_EQ(ui::script::shown().size(), 2u);
    EXPECT_EQ(ui::script::shown()[0].kind, ui::Shown::Kind::Colour);
    EXPECT_TRUE(unanswered.isEmpty());

    // A colour choice does not take an answer queued for another dialog.
    ui::script::answer(ui::vbOK);
    EXPECT_FALSE(ui::choose_colour(Qt::black).has_value());
    EXPECT_EQ(unanswered.size(), 1);
    EXPECT_EQ(ui::script::pending(), 1);
    EXPECT_EQ(ui::MsgBox(QStringLiteral("Done")), ui::vbOK);
}

// The same boxes on the screen: Escape pressed in them, or closed as the
// window manager closes a window.
TEST(UiMessageBox, EscapeAndACloseOnTheScreenAnswerAsTheirEscapeButton)
{
    ASSERT_FALSE(ui::script::active());
    for (const Leaving& c : kLeaving)
        for (const bool escape : {true, false}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(escape ? "Escape" : "closed");
            bool came = false;
            bool stayed = false;
            QTimer poll;
            poll.setInterval(0);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box || !box->isVisible())
                    return;
                poll.stop();
                came = true;
                if (escape)
                    QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Escape);
                else
                    box->close();
                if (!box->isVisible())
                    return;
                // Still waiting: its first button ends it.
                stayed = true;
                box->buttons().value(0)->click();
            });
            poll.start();
            const int got = ui::MsgBox(QStringLiteral("Go on?"), c.style);
            EXPECT_TRUE(came);
            EXPECT_EQ(stayed, !c.answer.has_value());
            if (c.answer)
                EXPECT_EQ(got, *c.answer);
            else
                EXPECT_NE(got, ui::vbCancel);
        }
}

TEST(UiColours, WindowsColourValues)
{
    EXPECT_EQ(ui::colour(ui::kLightRed), QColor(255, 128, 128));
    EXPECT_EQ(ui::colour(ui::kLightGreen), QColor(128, 255, 128));
    EXPECT_EQ(ui::colour(ui::kLightOrange), QColor(255, 224, 192));
    EXPECT_EQ(ui::colour(0x000000FF), QColor(255, 0, 0));
    EXPECT_EQ(ui::colour(ui::kButtonFace), QApplication::palette().color(QPalette::Button));

    QPushButton b;
    EXPECT_EQ(ui::back_colour(&b), ui::kButtonFace);
    ui::set_back_colour(&b, ui::kLightRed);
    EXPECT_EQ(ui::back_colour(&b), ui::kLightRed);
    ui::set_back_colour(&b, ui::kButtonFace);
    EXPECT_EQ(ui::back_colour(&b), ui::kButtonFace);

    EXPECT_EQ(ui::px(1440), 96);
    EXPECT_EQ(ui::px(15), 1);
    EXPECT_EQ(ui::twips(96), 1440);
}

// What a widget paints at a point well inside its edge and away from any text.
QColor painted(QWidget& w)
{
    const QImage img = w.grab().toImage();
    return img.pixelColor(img.width() / 2, img.height() / 2);
}

// Whether a pixel is shaded towards a colour from the face: the style
// lightens a coloured button's middle, so the pixel must lie well along the
// way from the face to the colour, not on it.
bool tinted_towards(const QColor& pixel, const QColor& want, const QColor& face)
{
    const int dr = want.red() - face.red(), dg = want.green() - face.green(), db = want.blue() - face.blue();
    const int pr = pixel.red() - face.red(), pg = pixel.green() - face.green(), pb = pixel.blue() - face.blue();
    return 4 * (dr * pr + dg * pg + db * pb) > dr * dr + dg * dg + db * db;
}

TEST(UiColours, WhatIsPaintedFollowsTheColourSet)
{
    // A button turned light red and back, then green and back, paints as a
    // button that was never coloured; a label does the same.
    QWidget window;
    auto* fresh = new QPushButton(&window);
    auto* b = new QPushButton(&window);
    auto* label = new QLabel(&window);
    auto* freshLabel = new QLabel(&window);
    for (QWidget* w : {static_cast<QWidget*>(fresh), static_cast<QWidget*>(b), static_cast<QWidget*>(label),
                       static_cast<QWidget*>(freshLabel)})
        w->resize(80, 30);
    window.show();
    const QColor face = painted(*fresh);
    ui::set_back_colour(freshLabel, ui::kButtonFace);
    const QColor labelFace = painted(*freshLabel);

    // A colour must show; the face must come back exactly.
    const std::uint32_t steps[] = {ui::kLightRed, ui::kButtonFace, ui::kLightGreen, ui::kButtonFace,
                                   ui::kLightOrange, ui::kLightRed, ui::kButtonFace};
    for (std::uint32_t value : steps) {
        ui::set_back_colour(b, value);
        ui::set_back_colour(label, value);
        const QColor onButton = painted(*b), onLabel = painted(*label);
        if (value == ui::kButtonFace) {
            EXPECT_EQ(onButton, face) << "button back to the face paints " << onButton.name().toStdString();
            EXPECT_EQ(onLabel, labelFace) << "label back to the face paints " << onLabel.name().toStdString();
        } else {
            const QColor want = ui::colour(value);
            EXPECT_TRUE(tinted_towards(onButton, want, face))
                << std::hex << value << ": button paints " << onButton.name().toStdString();
            EXPECT_EQ(onLabel, want) << std::hex << value << ": label paints " << onLabel.name().toStdString();
        }
        EXPECT_EQ(ui::back_colour(b), value);
    }
}

TEST(UiColours, AButtonKeepsItsWindowsFontThroughItsColours)
{
    // A window's font reaches its buttons whatever colours they take and lose.
    QWidget window;
    QFont f = window.font();
    f.setPointSizeF(f.pointSizeF() + 5);
    window.setFont(f);
    auto* b = new QPushButton(QStringLiteral("Proceed"), &window);
    window.show();
    for (std::uint32_t value : {ui::kLightGreen, ui::kButtonFace, ui::kLightRed, ui::kButtonFace}) {
        ui::set_back_colour(b, value);
        EXPECT_EQ(b->font().pointSizeF(), f.pointSizeF()) << std::hex << value;
    }
}

}  // namespace

TEST(UiFileDialog, APatternForANameListsWhatItMatchesInItsFolder)
{
    struct Case {
        const char* initDir;
        const char* fileName;
        const char* filter;
        const char* start;
        const char* shownFilter;
    };
    const Case cases[] = {
        // A pattern lists only its matches, in its own folder.
        {"", "/home/staff/Photos/*.jpg", "", "/home/staff/Photos/", "*.jpg"},
        {"", "C:\\Photos\\*.jpg", "", "C:\\Photos\\", "*.jpg"},
        {"", "*.csv", "", "", "*.csv"},
        {"/srv/corvale", "cm?.mdb", "", "/srv/corvale/", "cm?.mdb"},
        // A filter given keeps its place; the pattern still is no name.
        {"", "/tmp/*.jpg", "Pictures|*.jpg;*.png", "/tmp/", "Pictures (*.jpg *.png)"},
        // A plain name is proposed as it stands.
        {"", "/home/staff/Photos/aroha.jpg", "", "/home/staff/Photos/aroha.jpg", ""},
        {"/srv/corvale", "list.pdf", "PDF (*.pdf)|*.pdf", "/srv/corvale/list.pdf", "PDF (*.pdf)"},
        {"/srv/corvale", "/tmp/list.pdf", "", "/tmp/list.pdf", ""},
        {"/srv/corvale", "", "", "/srv/corvale", ""},
    };
    for (const Case& c : cases) {
        ui::FileDialog fd;
        fd.initDir = QString::fromUtf8(c.initDir);
        fd.fileName = QString::fromUtf8(c.fileName);
        fd.filter = QString::fromUtf8(c.filter);
        const ui::FileDialogStart at = ui::file_dialog_start(fd);
        EXPECT_EQ(at.start, QString::fromUtf8(c.start)) << c.fileName;
        EXPECT_EQ(at.filter, QString::fromUtf8(c.shownFilter)) << c.fileName;
    }
}

// A dialog of fixed size grows to hold every control placed on it, with a
// margin of 120 twips (8 pixels); controls inside a page, and windows whose
// size is free, are left as they are.
TEST(UiPlacing, AFixedDialogHoldsTheControlsPlacedOnIt)
{
    QDialog dialog;
    dialog.setFixedSize(467, 223);
    ui::placed(new QLabel(QStringLiteral("Within"), &dialog), QStringLiteral("within"), 135, 135, 2640, 270);
    EXPECT_EQ(dialog.size(), QSize(467, 223));
    auto* box = ui::placed(new QPushButton(QStringLiteral("Email"), &dialog), QStringLiteral("chkEmail"), 135, 3255,
                           3255, 300);
    EXPECT_EQ(dialog.size(), QSize(467, box->geometry().bottom() + 1 + 8));
    ui::placed(new QPushButton(QStringLiteral("Cancel"), &dialog), QStringLiteral("cmdCancel"), 5805, 3180, 1080, 420);
    ui::placed(new QPushButton(QStringLiteral("Far"), &dialog), QStringLiteral("far"), 7000, 0, 300, 300);
    EXPECT_EQ(dialog.size(), QSize(ui::px(7000) + ui::px(300) + 8, ui::px(3180) + ui::px(420) + 8));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "still of fixed size";

    QWidget page(&dialog);
    page.setGeometry(0, 0, 50, 50);
    const QSize before = dialog.size();
    ui::placed(new QPushButton(&page), QStringLiteral("onPage"), 15000, 15000, 300, 300);
    EXPECT_EQ(dialog.size(), before);

    QWidget window;
    window.resize(100, 100);
    ui::placed(new QPushButton(&window), QStringLiteral("free"), 3000, 3000, 300, 300);
    EXPECT_EQ(window.size(), QSize(100, 100));
}
