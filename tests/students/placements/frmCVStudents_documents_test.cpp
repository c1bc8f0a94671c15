#include "documents/frmCVSeldoc.h"
#include "documents/template_design.h"
#include "platform/errors/errors.h"
#include "platform/print/preview.h"
#include "platform/print/print.h"
#include "platform/richtext/richtext.h"
#include "students/students_fixture.h"
#include "support/answers.h"
#include "support/sqlite3_tool.h"
#include "support/year_out_of_reach.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <functional>
#include <optional>
#include <QUrl>

namespace students_testing {
namespace {

QString make_template(const QString& text)
{
    QTextDocument doc;
    QTextCursor cur(&doc);
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Arial")});
    f.setFontPointSize(10);
    cur.insertText(text, f);
    return richtext::write_rtf(&doc);
}

QString pdf_text(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdf_pages(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (l.startsWith(QLatin1String("Pages:")))
            return l.mid(6).trimmed().toInt();
    return -1;
}

class DocumentsPrinting : public StudentsTest {
protected:
    void SetUp() override
    {
        StudentsTest::SetUp();
        errors::set_observer([this](const errors::Report& r) { errors_ << r.procedure + QStringLiteral(": ") + r.description; });
        for (const char* name : {"StudentFormLogo.jpg", "cvlogocolour.jpg", "top.png"}) {
            QImage logo(200, 60, QImage::Format_RGB32);
            logo.fill(Qt::darkBlue);
            ASSERT_TRUE(logo.save(path(QString::fromLatin1(name)), name[0] == 't' ? "PNG" : "JPG"));
        }
        QDir(dir_.path()).mkpath(QStringLiteral("Emailed documents"));
        tamati_ = add_student(QStringLiteral("O'Brien"), QStringLiteral("Tāmati James"),
                              {{"Email", QStringLiteral("tamati@example.nz")}, {"NSN", QStringLiteral("123456789")}});
        sql(QStringLiteral("insert into [Employers] ([ID], [Employer]) values (57, 'Ōtaki Motors')"));
        sql(QStringLiteral("insert into [Placements] ([Student ID], [Employer ID], [Title]) values (?, 57, 'Garage')"),
            {tamati_});
        garage_ = std::int64_t(number(QStringLiteral("select max([ID]) from [Placements]")));
        add_template(QStringLiteral("Parents' letter"), QStringLiteral("Kia ora whānau o {cv.spec(2)}"),
                     QStringLiteral("top.png"));
        add_template(QStringLiteral("Personal summary"), QStringLiteral("Our own summary of {cv.spec(1)}"));
        add_template(QStringLiteral("Trip 1/2"), QStringLiteral("Trip for {cv.spec(1)}"));
        add_template(QStringLiteral("Corvale Agreement Page 1"), QStringLiteral("Agreement one"), QStringLiteral("top.png"));
        add_template(QStringLiteral("Corvale Agreement Page 2"), QStringLiteral("Agreement two"), QStringLiteral("top.png"));
        add_template(QStringLiteral("Plan only"), QStringLiteral("{cv.spec(412)}"));
        print::set_print_capture(capture_.path());
    }
    void TearDown() override
    {
        print::set_print_capture(QString());
        documents::discard_document_chooser();
        errors::set_observer(nullptr);
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QStringLiteral(" / ")).toStdString();
        StudentsTest::TearDown();
    }
    void add_template(const QString& title, const QString& text, const QString& top = {})
    {
        sql(QStringLiteral("insert into [Documents] ([Title], [Details], [Top logo], [Bottom logo], "
                           "[Top logo alignment], [Bottom logo alignment]) values (?, ?, ?, '', 1, 0)"),
            {title, make_template(text), top});
    }
    HookedStudents* open_tamati(int placement)
    {
        HookedStudents* w = open_students();
        pick(w, QStringLiteral("O'Brien"));
        w->show_tab(1);
        QCoreApplication::processEvents();
        if (placement > 0) {
            const auto t = w->vsfPlacements->target(1, 1);
            QTest::mouseClick(t.widget, Qt::LeftButton, Qt::NoModifier, t.pos);
            QCoreApplication::processEvents();
            EXPECT_EQ(w->lCurrplacement, garage_);
        } else {
            w->lCurrplacement = placement;
        }
        return w;
    }
    // The chooser's answer to the next "Print a document".
    static void choose(int list, const QString& title, bool email)
    {
        auto* timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [=] {
            if (auto* f = qobject_cast<frmCVSeldoc*>(QApplication::activeModalWidget())) {
                timer->stop();
                timer->deleteLater();
                f->chkEmail->setChecked(email);
                const auto found = f->lstDocs[size_t(list)]->findItems(title, Qt::MatchExactly);
                if (found.isEmpty())
                    f->cmdCancel->click();
                else
                    f->lstDocs[size_t(list)]->setCurrentItem(found.first());
            }
        });
        timer->start();
    }
    // Types a text over a box's own, as a user selecting it and typing does.
    static void type_over(QLineEdit* box, const QString& text)
    {
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        QTest::keyClicks(box, text);
        QCoreApplication::processEvents();
    }
    QStringList emailed() const
    {
        return QDir(path(QStringLiteral("Emailed documents"))).entryList(QDir::Files);
    }
    static QString today() { return QDate::currentDate().toString(QStringLiteral("ddMMyyyy")); }

    QTemporaryDir capture_;
    QStringList errors_;
    std::int64_t tamati_ = 0, garage_ = 0;
};

// One press of "Print a document" for each case: what is said, composed,
// written, printed and mailed.
TEST_F(DocumentsPrinting, PrintADocument)
{
    const QString name = QStringLiteral("OBrien Tāmati James ");
    const struct {
        const char* what;
        int list;
        QString title;
        bool email;
        QString address;
        int placement;
        QStringList messages;     // "@" stands for the e-mail notice
        QString pdf;              // the file written, "" for none
        QString text;             // in the PDF
        int printed;
        bool mailed;
    } cases[] = {
        {"letter mailed", 0, QStringLiteral("Parents' letter"), true, QStringLiteral("tamati@example.nz"), 1,
         {QStringLiteral("@")}, name + QStringLiteral("Parents letter ") + today() + QStringLiteral(".pdf"),
         QStringLiteral("Kia ora whānau o Tāmati James"), 0, true},
        {"standard summary mailed and printed", 1, QStringLiteral("Personal summary"), true,
         QStringLiteral("tamati@example.nz"), -999, {QStringLiteral("@")},
         name + QStringLiteral("Personal summary ") + today() + QStringLiteral(".pdf"), QStringLiteral("O'Brien"), 1,
         true},
        {"template of a standard title", 0, QStringLiteral("Personal summary"), false, QString(), 1, {}, QString(),
         QString(), 0, false},
        {"slash in the title", 0, QStringLiteral("Trip 1/2"), true, QStringLiteral("tamati@example.nz"), 1,
         {QStringLiteral("@")}, name + QStringLiteral("Trip 1-2 ") + today() + QStringLiteral(".pdf"),
         QStringLiteral("Trip for O'Brien"), 0, true},
        {"no address", 0, QStringLiteral("Parents' letter"), true, QStringLiteral("   "), 1, {}, QString(), QString(), 0,
         false},
        {"detail form without placement", 0, QStringLiteral("Student Detail Form"), true,
         QStringLiteral("tamati@example.nz"), -999, {QStringLiteral("No placement selected for this student")},
         QString(), QString(), 0, false},
        {"refused TEC form", 1, QStringLiteral("Corvale Student Withdrawal Form (TEC)"), true,
         QStringLiteral("tamati@example.nz"), 0, {QStringLiteral("No placement selected for this student")}, QString(),
         QString(), 0, false},
        {"cancelled", 0, QStringLiteral("no such entry"), true, QStringLiteral("tamati@example.nz"), 1, {}, QString(),
         QString(), 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sql(QStringLiteral("update [Students] set [Email] = ? where [ID] = ?"), {c.address, tamati_});
        HookedStudents* w = open_tamati(c.placement);
        for (const QString& m : c.messages)
            ui::script::answer(ui::vbOK);
        ui::script::clear_shown();
        shelled_.clear();
        for (const QString& f : emailed())
            QFile::remove(path(QStringLiteral("Emailed documents/") + f));
        const int printedBefore = int(print::captured_files().size());
        choose(c.list, c.title, c.email);
        w->cmdPrint->click();

        QStringList said = message_boxes();
        for (QString& m : said)
            if (m.startsWith(QLatin1String("Some computers have security systems")))
                m = QStringLiteral("@");
        EXPECT_EQ(said, c.messages);
        EXPECT_EQ(int(print::captured_files().size()) - printedBefore, c.printed);
        if (c.pdf.isEmpty()) {
            EXPECT_TRUE(emailed().isEmpty()) << emailed().join(QLatin1Char(',')).toStdString();
        } else {
            ASSERT_EQ(emailed(), QStringList{c.pdf});
            const QString file = path(QStringLiteral("Emailed documents/") + c.pdf);
            EXPECT_GE(pdf_pages(file), 1);
            EXPECT_TRUE(pdf_text(file).contains(c.text)) << pdf_text(file).toStdString();
        }
        if (c.mailed) {
            ASSERT_EQ(shelled_.size(), 1);
            const QString mail = QUrl::fromPercentEncoding(shelled_[0].toUtf8());
            EXPECT_TRUE(mail.startsWith(QStringLiteral("mailto:tamati@example.nz?subject=") + c.pdf)) << mail.toStdString();
            EXPECT_TRUE(mail.contains(QStringLiteral("&attach=") + path(QStringLiteral("Emailed documents/") + c.pdf)))
                << mail.toStdString();
        } else {
            EXPECT_TRUE(shelled_.isEmpty());
        }
        EXPECT_EQ(w->bEmail, 0);
    }
    // The template titled like a standard document is the template.
    HookedStudents* w = students();
    ASSERT_TRUE(w);
    choose(0, QStringLiteral("Personal summary"), false);
    w->cmdPrint->click();
    EXPECT_TRUE(print::dump(*w->vsp1).contains(QStringLiteral("Our own summary of O'Brien")));
    EXPECT_EQ(w->iCurrtab, 8);
}

// "Print a document" pressed while the student's own fields, or the
// placement's, hold an edit not saved asks about it first, as every way of
// leaving it does: the document is composed from the file, so what it shows
// must be what the file holds. Yes stores the edit and prints it; No drops
// it (the window shows what the file holds again) and prints that; Escape
// or the question's close box prints nothing and keeps the edit shown and
// marked. Either way the screen and the paper agree.
TEST_F(DocumentsPrinting, AnEditNotSavedIsOfferedBeforeTheDocumentIsPrinted)
{
    using testing_support::Answer;
    add_template(QStringLiteral("Print check"), QStringLiteral("Lives at {cv.spec(6)} while at the {cv.spec(102)}"));
    sql(QStringLiteral("update [Students] set [Address1] = '1 Main Rd' where [ID] = ?"), {tamati_});
    const struct {
        const char* name;
        std::function<void(HookedStudents*)> type;
        QLineEdit* HookedStudents::*box;
        QPushButton* HookedStudents::*mark;
        const char* question;
        QString query;
        const char* stored;     // before, and after Yes
        const char* typed;
    } edits[] = {
        {"the student's address", [](HookedStudents* w) { type_over(w->txtAddress1, QStringLiteral("9 Beach Rd")); },
         &HookedStudents::txtAddress1, &HookedStudents::cmdSave, "Save changes to the student?",
         QStringLiteral("select [Address1] from [Students] where [ID] = %1").arg(tamati_), "1 Main Rd", "9 Beach Rd"},
        {"the placement's title",
         [](HookedStudents* w) { type_over(w->txtPlacement, QStringLiteral("Workshop")); },
         &HookedStudents::txtPlacement, &HookedStudents::cmdSaveplacement, "Save changes to the placement?",
         QStringLiteral("select [Title] from [Placements] where [ID] = %1").arg(garage_), "Garage", "Workshop"},
    };
    for (const auto& e : edits) {
        for (const Answer a : {Answer::Yes, Answer::No, Answer::Escape, Answer::Close}) {
            SCOPED_TRACE(testing::Message() << e.name << ", " << testing_support::answer_name(a));
            sql(QStringLiteral("update [Students] set [Address1] = '1 Main Rd' where [ID] = ?"), {tamati_});
            sql(QStringLiteral("update [Placements] set [Title] = 'Garage' where [ID] = ?"), {garage_});
            HookedStudents* w = open_tamati(1);
            e.type(w);
            ASSERT_EQ(ui::back_colour(w->*e.mark), ui::kLightRed);
            ui::script::clear_shown();
            testing_support::give(a);
            const bool prints = a == Answer::Yes || a == Answer::No;
            if (prints)
                choose(0, QStringLiteral("Print check"), false);
            w->cmdPrint->click();
            EXPECT_EQ(message_boxes(), QStringList{QString::fromLatin1(e.question)});
            EXPECT_EQ(ui::script::pending(), 0);
            const QString file = testing_support::sqlite3_quoted(year_, e.query);
            EXPECT_EQ(file, QStringLiteral("'%1'").arg(QString::fromLatin1(a == Answer::Yes ? e.typed : e.stored)));
            const QString printed = print::dump(*w->vsp1);
            if (!prints) {
                EXPECT_EQ(w->vsp1->PageCount(), 0) << printed.toStdString();
                EXPECT_EQ((w->*e.box)->text(), QString::fromLatin1(e.typed));
                EXPECT_EQ(ui::back_colour(w->*e.mark), ui::kLightRed);
                // Still the user's to store: the next press asks again.
                ui::script::answer(ui::vbYes);
                choose(0, QStringLiteral("Print check"), false);
                w->cmdPrint->click();
                EXPECT_EQ(testing_support::sqlite3_quoted(year_, e.query),
                          QStringLiteral("'%1'").arg(QString::fromLatin1(e.typed)));
                EXPECT_TRUE(print::dump(*w->vsp1).contains(QString::fromLatin1(e.typed)));
                continue;
            }
            // What is shown and what is printed are what the file holds.
            const QString shown = (w->*e.box)->text();
            EXPECT_EQ(QStringLiteral("'%1'").arg(shown), file);
            EXPECT_NE(ui::back_colour(w->*e.mark), ui::kLightRed);
            EXPECT_TRUE(printed.contains(shown)) << printed.toStdString();
            EXPECT_FALSE(printed.contains(QString::fromLatin1(a == Answer::Yes ? e.stored : e.typed)))
                << printed.toStdString();
            EXPECT_EQ(w->lCurrstudent, tamati_);
            EXPECT_EQ(w->lCurrplacement, garage_) << "the placement shown went";
        }
    }
}

// A form during which an error was reported is not composed: it is neither
// printed, saved nor mailed, and nothing says it was saved.
TEST_F(DocumentsPrinting, AFailedCompositionIsNeitherSavedNorMailed)
{
    HookedStudents* w = open_tamati(1);
    main_window()->cmbYear->setEditText(QStringLiteral("20x6"));
    ui::script::answer(ui::vbOK);   // the error report
    ui::script::clear_shown();
    shelled_.clear();
    const int printedBefore = int(print::captured_files().size());
    choose(1, QStringLiteral("Corvale Student Withdrawal Form (TEC)"), true);
    w->cmdPrint->click();
    ASSERT_EQ(message_boxes().size(), 1) << message_boxes().join(QLatin1Char('/')).toStdString();
    EXPECT_TRUE(message_boxes()[0].startsWith(QStringLiteral("An error has occurred in Corvale.")));
    EXPECT_TRUE(emailed().isEmpty()) << emailed().join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(shelled_.isEmpty());
    EXPECT_EQ(int(print::captured_files().size()), printedBefore);
    EXPECT_EQ(errors_.size(), 1);
    errors_.clear();
    main_window()->cmbYear->setEditText(QStringLiteral("2026"));
}

// The main window's folder, whatever the letter case of its name; made when
// it is missing.
TEST_F(DocumentsPrinting, TheEmailedDocumentsFolderInAnyLetterCase)
{
    for (const QString& folder : {QStringLiteral("EMAILED documents"), QString()}) {
        SCOPED_TRACE(folder.toStdString());
        QDir(path(QStringLiteral("Emailed documents"))).removeRecursively();
        for (const QString& old : QDir(dir_.path()).entryList({QStringLiteral("*mailed doc*")}, QDir::Dirs))
            QDir(path(old)).removeRecursively();
        if (!folder.isEmpty())
            QDir(dir_.path()).mkdir(folder);
        HookedStudents* w = open_tamati(1);
        ui::script::answer(ui::vbOK);
        choose(0, QStringLiteral("Parents' letter"), true);
        w->cmdPrint->click();
        const QString made = folder.isEmpty() ? QStringLiteral("Emailed documents") : folder;
        EXPECT_EQ(QDir(dir_.path()).entryList({QStringLiteral("*mailed doc*")}, QDir::Dirs), QStringList{made});
        EXPECT_EQ(QDir(path(made)).entryList(QDir::Files).size(), 1);
        EXPECT_EQ(shelled_.size(), 1);
        shelled_.clear();
    }
}

// With no printer the reason is said; the PDF and the mail still go.
TEST_F(DocumentsPrinting, NoPrinter)
{
    print::set_print_capture(QString());
    if (print::printer_available())
        GTEST_SKIP() << "a printer is installed here";
    HookedStudents* w = open_tamati(-999);
    ui::script::answer(ui::vbOK);
    ui::script::answer(ui::vbOK);
    ui::script::clear_shown();
    choose(1, QStringLiteral("Costs summary"), true);
    w->cmdPrint->click();
    ASSERT_EQ(message_boxes().size(), 2);
    EXPECT_TRUE(message_boxes()[0].startsWith(QStringLiteral("The document could not be printed.\r")));
    EXPECT_GT(message_boxes()[0].size(), 40);
    EXPECT_TRUE(message_boxes()[1].startsWith(QStringLiteral("Some computers")));
    EXPECT_EQ(emailed().size(), 1);
    EXPECT_EQ(shelled_.size(), 1);
}

TEST_F(DocumentsPrinting, AFolderThatCannotBeMadeSendsNothing)
{
    QDir(path(QStringLiteral("Emailed documents"))).removeRecursively();
    QFile blocker(path(QStringLiteral("Emailed documents")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    HookedStudents* w = open_tamati(1);
    ui::script::answer(ui::vbOK);
    ui::script::clear_shown();
    shelled_.clear();
    choose(0, QStringLiteral("Parents' letter"), true);
    w->cmdPrint->click();
    ASSERT_EQ(message_boxes().size(), 1);
    EXPECT_TRUE(message_boxes()[0].contains(QStringLiteral("could not be made"))) << message_boxes()[0].toStdString();
    EXPECT_FALSE(message_boxes()[0].contains(QStringLiteral("has been saved")));
    EXPECT_TRUE(shelled_.isEmpty());
}

// A template designed and saved while the students window is open is offered
// by the next "Print a document", although the chooser was kept from the
// use before.
TEST_F(DocumentsPrinting, ATemplateDesignedMeanwhileIsOffered)
{
    HookedStudents* w = open_tamati(1);
    choose(0, QStringLiteral("Parents' letter"), false);
    w->cmdPrint->click();
    ASSERT_TRUE(documents::kept_document_chooser()) << "the chooser is kept after a choice";

    documents::TemplateRow row;
    row.title = QStringLiteral("Field trip");
    row.rtf = make_template(QStringLiteral("Field trip for {cv.spec(1)}"));
    {
        basCV::DbJob job(QStringLiteral("test"));
        documents::store_template(job.db(), row);
    }
    // The chooser cancels itself when the title is not listed.
    choose(0, QStringLiteral("Field trip"), false);
    w->cmdPrint->click();
    ASSERT_TRUE(documents::kept_document_chooser()) << "the new template was not offered";
    EXPECT_EQ(documents::kept_document_chooser()->sDoctitle, QStringLiteral("Field trip"));
}

TEST_F(DocumentsPrinting, NoStudentNoDocument)
{
    HookedStudents* w = open_students();
    ui::script::answer(ui::vbOK);
    w->cmdPrint->click();
    EXPECT_EQ(message_boxes(),
              QStringList{QStringLiteral("No student selected (or new student not yet saved back to the database)")});
    EXPECT_FALSE(documents::kept_document_chooser());
}

TEST_F(DocumentsPrinting, SaveAsPdf)
{
    HookedStudents* w = open_tamati(1);
    // Nothing in the preview yet.
    ui::script::answer(ui::vbOK);
    w->Command4->click();
    EXPECT_EQ(message_boxes().last(), QStringLiteral("There is no document in the preview to save."));

    choose(0, QStringLiteral("Parents' letter"), false);
    w->cmdPrint->click();
    const struct {
        QString typed, written;
    } cases[] = {{QStringLiteral("report"), QStringLiteral("report.pdf")},
                 {QStringLiteral("REPORT.PDF"), QStringLiteral("REPORT.PDF")}};
    for (const auto& c : cases) {
        ui::script::answer_file(path(c.typed));
        ui::script::answer(ui::vbOK);
        w->Command4->click();
        EXPECT_EQ(message_boxes().last(), path(c.written) + QStringLiteral(" saved"));
        EXPECT_TRUE(pdf_text(path(c.written)).contains(QStringLiteral("Kia ora")));
    }
    const int said = int(message_boxes().size());
    ui::script::answer_file(QString());
    w->Command4->click();
    EXPECT_EQ(message_boxes().size(), said);
}

// The forms' Print buttons: the notice, the questions, the form, the preview
// page and the tick.
TEST_F(DocumentsPrinting, FormsPrintButtons)
{
    const QString notice =
        QStringLiteral("Please note that this form is NOT an official TEC form - and should NOT be sent to the TEC");
    const QString levels = QStringLiteral("Do you wish to include Levels, Results and Credits Gained in the printout.\r"
                                          "Please omit these if you are printing for TEC");
    const struct {
        int button;
        int placement;
        std::vector<int> answers;
        QStringList messages;
        int box;
        bool ticked;     // a refused form is not ticked
        QString drawn;   // in the preview, "" when nothing is composed
    } cases[] = {
        {0, 1, {ui::vbOK}, {notice}, 0, true, QString()},
        {7, 1, {ui::vbOK}, {notice}, 7, true, QStringLiteral("PERSONAL DETAILS")},
        {7, -999, {ui::vbOK}, {notice}, 7, true, QStringLiteral("PERSONAL DETAILS")},
        {11, -999, {ui::vbOK}, {QStringLiteral("No placement selected for this student")}, 9, false, QString()},
        {10, 0, {ui::vbOK}, {QStringLiteral("No placement selected for this student")}, 10, false, QString()},
        {9, -999, {ui::vbOK}, {QStringLiteral("No placement selected for this student")}, 11, false, QString()},
        {12, -999, {ui::vbNo, ui::vbOK}, {levels, QStringLiteral("No placement selected - ALL standards will be included")},
         12, true, QStringLiteral("dump")},
        {12, 1, {ui::vbYes, ui::vbYes}, {levels, QStringLiteral("Include just standards for THIS placement (Yes) or ALL standards (No)")},
         12, true, QStringLiteral("dump")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        HookedStudents* w = open_tamati(c.placement);
        w->vsp1->Clear();
        for (int a : c.answers)
            ui::script::answer(a);
        ui::script::clear_shown();
        w->show_tab(1);
        w->cmdPrintform[size_t(c.button)]->click();
        EXPECT_EQ(message_boxes(), c.messages);
        EXPECT_EQ(w->chkForms[size_t(c.box)]->isChecked(), c.ticked);
        if (c.drawn.isEmpty()) {
            EXPECT_EQ(w->vsp1->PageCount(), 0);
        } else {
            EXPECT_GE(w->vsp1->PageCount(), 1);
            if (c.drawn != QLatin1String("dump"))
                EXPECT_TRUE(print::dump(*w->vsp1).contains(c.drawn));
            EXPECT_EQ(w->iCurrtab, 8);
        }
        if (c.placement > 0)
            EXPECT_EQ(ui::back_colour(w->cmdSaveplacement), ui::kLightRed);
        w->bLoadingforms = -1;
        w->chkForms[size_t(c.box)]->setChecked(false);
        w->bLoadingforms = 0;
        // The tick is the placement's edit, offered as the next round's
        // window takes this one's place: dropped here, as No would.
        w->drop_placement_edits();
    }
}

// A TEC form's Print with no placement chosen is refused with one message
// while the year file is missing or held, as when it is there: the form's
// box is not ticked and the student not saved (which would meet the file
// and tell again). With the placement chosen, a form that fails ticks
// nothing either, and the same buttons print their forms and tick their
// boxes once the file is free.
TEST_F(DocumentsPrinting, ARefusedOrFailedFormIsNeitherTickedNorSaved)
{
    using testing_support::Gone;
    const QString refusal = QStringLiteral("No placement selected for this student");
    const struct {
        int button;
        int box;
        bool notes;   // the enrolment form's note on the employer's address, once printed
    } forms[] = {{9, 11, false}, {10, 10, false}, {11, 9, true}};
    HookedStudents* w = open_students();
    pick(w, QStringLiteral("O'Brien"));
    w->show_tab(1);
    QCoreApplication::processEvents();
    ASSERT_EQ(w->lCurrstudent, tamati_);
    ASSERT_LE(w->lCurrplacement, 0) << "a placement was chosen before any click";
    const QString stored = student_row(tamati_);
    for (const auto& f : forms)
        for (const Gone gone : {Gone::Missing, Gone::Held}) {
            SCOPED_TRACE(std::to_string(f.button) + ", " + testing_support::gone_name(gone));
            w->vsp1->Clear();
            {
                testing_support::YearOutOfReach out(year_, gone);
                w->cmdPrintform[size_t(f.button)]->click();
                out.told_once(w, errors_, {refusal}, false);
                EXPECT_FALSE(w->chkForms[size_t(f.box)]->isChecked());
                EXPECT_EQ(w->vsp1->PageCount(), 0);
            }
            EXPECT_EQ(student_row(tamati_), stored);
            // The file back: refused again, and still nothing ticked or saved.
            ui::script::answer(ui::vbOK);
            ui::script::clear_shown();
            w->cmdPrintform[size_t(f.button)]->click();
            EXPECT_EQ(message_boxes(), QStringList{refusal});
            EXPECT_FALSE(w->chkForms[size_t(f.box)]->isChecked());
            EXPECT_EQ(student_row(tamati_), stored);
        }
    const auto t = w->vsfPlacements->target(1, 1);
    ASSERT_TRUE(t.widget);
    QTest::mouseClick(t.widget, Qt::LeftButton, Qt::NoModifier, t.pos);
    QCoreApplication::processEvents();
    ASSERT_EQ(w->lCurrplacement, garage_);
    // The placement chosen and the file held: a form that cannot be read for
    // is told once and ticks nothing (the window keeps the file open, so a
    // missing file does not stop it).
    for (const auto& f : forms) {
        if (f.notes)
            continue;
        SCOPED_TRACE(std::to_string(f.button) + ", held");
        w->vsp1->Clear();
        {
            testing_support::YearOutOfReach out(year_, Gone::Held);
            w->cmdPrintform[size_t(f.button)]->click();
            out.told_once(w, errors_);
            EXPECT_FALSE(w->chkForms[size_t(f.box)]->isChecked());
            EXPECT_NE(ui::back_colour(w->cmdSaveplacement), ui::kLightRed) << "the placement marked changed";
        }
        errors_.clear();
        w->show_tab(1);
    }
    for (const auto& f : forms) {
        SCOPED_TRACE(f.button);
        w->vsp1->Clear();
        ui::script::clear_shown();
        if (f.notes)
            ui::script::answer(ui::vbOK);
        w->cmdPrintform[size_t(f.button)]->click();
        EXPECT_EQ(message_boxes().size(), f.notes ? 1 : 0) << message_boxes().join(u'\n').toStdString();
        EXPECT_GE(w->vsp1->PageCount(), 1);
        EXPECT_TRUE(w->chkForms[size_t(f.box)]->isChecked());
        EXPECT_EQ(ui::back_colour(w->cmdSaveplacement), ui::kLightRed);
        w->show_tab(1);
    }
}

// Button 2: the second page's template after the first's pages, each with
// its logo on its first page.
// "Print a document" with another program taking the year file while the
// chooser is up (the wait cancelled): the letter chosen cannot be read,
// which is told once, and the window stays on the page it showed, not on a
// preview of nothing. With the file back the same choice is composed and
// shown.
TEST_F(DocumentsPrinting, ALetterThatCannotBeReadIsNotShown)
{
    HookedStudents* w = open_tamati(1);
    ASSERT_EQ(w->vsiStudent->currentIndex(), 1);
    std::optional<testing_support::YearOutOfReach> away;
    QTimer chooser;
    chooser.setInterval(10);
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        auto* f = qobject_cast<frmCVSeldoc*>(QApplication::activeModalWidget());
        if (!f)
            return;
        chooser.stop();
        away.emplace(year_, testing_support::Gone::Held);
        const auto found = f->lstDocs[0]->findItems(QStringLiteral("Parents' letter"), Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty());
        f->lstDocs[0]->setCurrentItem(found.first());
    });
    chooser.start();
    QTest::mouseClick(w->cmdPrint, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(away && away->ready()) << "the chooser did not come";
    away->told_once(w, errors_);
    away.reset();
    errors_.clear();
    EXPECT_EQ(w->vsiStudent->currentIndex(), 1) << "the preview came forward with nothing in it";
    EXPECT_EQ(w->iCurrtab, 1);
    choose(0, QStringLiteral("Parents' letter"), false);
    QTest::mouseClick(w->cmdPrint, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->vsiStudent->currentIndex(), 8);
    EXPECT_TRUE(print::dump(*w->vsp1).contains(QStringLiteral("Kia ora whānau o Tāmati James")));
}

TEST_F(DocumentsPrinting, AgreementPagesInOrder)
{
    HookedStudents* w = open_tamati(1);
    ui::script::answer(ui::vbOK);
    w->cmdPrintform[2]->click();
    const print::Pages& pages = *w->vsp1->endedPages();
    ASSERT_EQ(pages.size(), 2u);
    for (int p = 0; p < 2; ++p) {
        int pictures = 0;
        QString text;
        for (const print::Op& op : pages[size_t(p)].ops) {
            pictures += std::holds_alternative<print::PictureOp>(op);
            if (const auto* rt = std::get_if<print::RichTextOp>(&op))
                text += rt->doc->toPlainText();
        }
        EXPECT_EQ(pictures, 1) << p;
        EXPECT_TRUE(text.contains(p == 0 ? QStringLiteral("Agreement one") : QStringLiteral("Agreement two"))) << p;
    }
    EXPECT_TRUE(w->chkForms[2]->isChecked());
}

// "Student Detail Form" after a TEC form or a template that leaves other
// drawing settings behind starts clean: black number boxes, 10 point
// headings.
TEST_F(DocumentsPrinting, DetailFormStartsClean)
{
    for (const int before : {10, -1}) {
        SCOPED_TRACE(before);
        HookedStudents* w = open_tamati(1);
        if (before == 10) {
            w->cmdPrintform[10]->click();
        } else {
            w->print_form(QStringLiteral("Plan only"));
        }
        ui::script::answer(ui::vbOK);
        w->cmdPrintform[7]->click();
        const QString pdf = path(QStringLiteral("detail.pdf"));
        ASSERT_TRUE(print::save_pdf(*w->vsp1, pdf));
        EXPECT_TRUE(pdf_text(pdf).contains(QStringLiteral("PERSONAL DETAILS")));
        int boxes = 0;
        for (const print::Op& op : w->vsp1->endedPages()->front().ops) {
            if (const auto* r = std::get_if<print::RectOp>(&op); r && r->x2 - r->x1 == 300 && r->y2 - r->y1 == 300) {
                ++boxes;
                EXPECT_EQ(r->pen.colour, 0u);
            }
            if (const auto* row = std::get_if<print::TableRowOp>(&op);
                row && !row->cells.empty() && row->cells[0] == QLatin1String("PERSONAL DETAILS"))
                EXPECT_EQ(row->lines.front().font.size, 10);
        }
        EXPECT_GE(boxes, 10);
        // The printed forms' ticks are the placement's edits, offered as the
        // next round's window takes this one's place: dropped, as No would.
        w->drop_placement_edits();
    }
}

// "Save as pdf" stands above the preview, clear of it, at every size.
TEST_F(DocumentsPrinting, ThePreviewPageHoldsSaveAsPdf)
{
    HookedStudents* w = open_tamati(1);
    ui::script::answer(ui::vbOK);
    w->cmdPrintform[7]->click();
    for (const QSize size : {QSize(1366, 700), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        main_window()->resize(size);
        QCoreApplication::processEvents();
        EXPECT_TRUE(w->Command4->isVisible());
        EXPECT_EQ(w->Command4->parentWidget(), w->picstudent[8]);
        EXPECT_LE(w->Command4->geometry().bottom(), w->vsp1Preview->geometry().top());
        EXPECT_LE(w->vsp1Preview->geometry().bottom(), w->picstudent[8]->height());
        EXPECT_GE(w->Command4->width(), w->Command4->sizeHint().width());
        if (qEnvironmentVariableIsSet("CORVALE_KEEP_PICTURES"))
            main_window()->grab().save(qEnvironmentVariable("CORVALE_KEEP_PICTURES") +
                                       QStringLiteral("/tab8-%1.png").arg(size.width()));
    }
}

}  // namespace
}  // namespace students_testing
