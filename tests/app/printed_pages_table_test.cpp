// Every output the program prints (lists, reports, summaries, forms,
// documents, returns), printed to PDF from a year filled to its limits
// (filled_year.h: every text column at its full size, a school name of a
// hundred and twenty characters, names in Chinese, Korean and Hindi, a
// student with six placements and many standards, amounts up to the
// largest a school's year holds and refunds, notes that run a document
// over several pages, wide letters at full width, logos at the head and
// foot of designed documents) and read back as a school's reader reads it
// (support/pdf_overlap.h): on every page, no word printed over another or
// over a picture, none past the paper's printable area (the border of
// print::kUnprintable, a sixth of an inch), no figure broken over two
// lines, no text in the file that does not show on the page (the hidden
// rest of a value cut at its box, a line clipped out of sight), and every
// name in Chinese, Korean or Hindi that a page prints in the page's text,
// drawn with fonts that have its characters.
//
// The outputs are found as the failure table finds its presses: a walk of
// each work window as a user opens it (support/control_walk.h), every
// control it reaches pressed, and every document the program completes
// meanwhile (previewed, printed or saved) printed once, as the print
// surface tells it completed; a question that offers to print is answered
// Yes. What to print is often chosen before the press, so after the walk,
// each on the window opened afresh: a printing button that printed nothing
// is pressed on its page filled with each tick box of its page ticked (and
// all of them); a dialog it opens whose list takes a click as the choice
// (a chooser) has each of its rows chosen; and a control that printed is
// pressed again after each other option button of its page. A few outputs
// a press the walk cannot make prints are pressed by hand, each with why.
// An output added later joins the table without a row of its own; a
// printing button that prints nothing and tells nothing fails the case.
//
// Each place found names the output (its window, the steps that print it
// and its first words), the page and the words. It fails the case unless a
// row of printed_pages_by_design.inc says why it stands there, or a row of
// printed_pages_pending.inc names the mend on its way (the case is then
// skipped, naming it).
#include "app/filled_year.h"
#include "app/table_findings.h"
#include "app/windows.h"
#include "config/frmCVConfig.h"
#include "costs/expenditure_pages.h"
#include "costs/frmCVCosts.h"
#include "platform/errors/errors.h"
#include "platform/print/pdf_observer.h"
#include "platform/print/print.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "shell/frmCVMain.h"
#include "shell/program_info.h"
#include "store/basCV.h"
#include "store/schema.h"
#include "support/control_walk.h"
#include "support/keys_of_their_own.h"
#include "support/pdf_overlap.h"
#include "support/program_folder.h"
#include "support/sqlite3_tool.h"
#include "support/work_windows.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTextDocument>
#include <QTest>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace {

using app_tables::matches_whole;
using testing_support::Control;
using testing_support::WorkWindow;

struct PrintedCase {
    std::string name;
    const char* window;
};
void PrintTo(const PrintedCase& c, std::ostream* out) { *out << c.name; }

std::vector<PrintedCase> printed_cases()
{
    std::vector<PrintedCase> out;
    for (const WorkWindow& w : testing_support::kWorkWindows)
        out.push_back({w.name, w.name});
    return out;
}

std::string printed_case_name(const ::testing::TestParamInfo<PrintedCase>& info) { return info.param.name; }

// A place whose mend is on its way: the output (over its name, "<window>:
// <steps> <title>"), the place (over its description), each whole, the
// item that mends it and what it is.
struct PendingPlace {
    const char* output;
    const char* place;
    const char* item;
    const char* what;
};
const PendingPlace kPendingPlaces[] = {
#include "printed_pages_pending.inc"
    {"", "", "", ""},   // the end: the list may be empty
};

// A place an output prints where its design sets it: the output and the
// place, each whole, and why.
struct PlaceByDesign {
    const char* output;
    const char* place;
    const char* why;
};
const PlaceByDesign kPlacesByDesign[] = {
#include "printed_pages_by_design.inc"
    {"", "", ""},   // the end: the list may be empty
};

// One output as the program completed it.
struct Output {
    QString name;    // the window and the steps that printed it
    QString title;   // its first words, as a reader names it
    print::Pages pages;
};

// The first words of the first page: its header, or its first line.
QString title_of(const print::Pages& pages)
{
    if (pages.empty())
        return {};
    QString first;
    for (const print::Op& op : pages.front().ops) {
        QString text;
        if (const auto* h = std::get_if<print::HeaderOp>(&op); h && !h->footer)
            text = h->text;
        else if (const auto* t = std::get_if<print::TextOp>(&op))
            text = t->text;
        else if (const auto* c = std::get_if<print::CaptionOp>(&op))
            text = c->text;
        else if (const auto* r = std::get_if<print::TableRowOp>(&op))
            text = r->cells.empty() ? QString() : r->cells.front();
        text = text.simplified().remove(QLatin1Char('|'));
        if (!text.isEmpty()) {
            first = text;
            break;
        }
    }
    return first.left(60);
}

class PrintedPages : public testing_support::ProgramFolderTest, public ::testing::WithParamInterface<PrintedCase> {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        year_ = prepared_year(2016);
        install_data_files();
        {
            auto d = db::Database::open(year_);
            testing_support::keys_of_their_own(*d);
            filled_year::fill(*d);
        }
        QFile school(path(QStringLiteral("school.txt")));
        ASSERT_TRUE(school.open(QIODevice::WriteOnly));
        school.write(filled_year::kSchoolName.toUtf8() + "\r\n");
        school.close();
        for (const char* logo : {"cvlogocolour.jpg", "StudentFormLogo.jpg"})
            QFile::copy(QStringLiteral(CORVALE_PROGRAM_DIR "/") + QString::fromLatin1(logo), path(QString::fromLatin1(logo)));
        // The school system's export file (the year links to it), with the
        // pathway links and the literacy and numeracy lists beside it.
        const std::pair<const char*, QByteArray> files[] = {{"tarnwick.csv", filled_year::export_file()},
                                                            {"vps.txt", filled_year::vps_file()},
                                                            {"litnum.txt", filled_year::litnum_file()}};
        for (const auto& [name, bytes] : files) {
            QFile f(path(QString::fromLatin1(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        basCV::sPrefyear = QStringLiteral("2016");
        basCV::sSchoolname = shell::read_school_name();
        basCV::sLogon = QStringLiteral("admin");
        basCV::sRights = QStringLiteral("11111100000000000000");
        basCV::set_today(QDate(2016, 9, 14));
        errors::set_observer([this](const errors::Report& r) {
            reports_ << QStringLiteral("%1: %2.%3: %4").arg(doing_, r.module, r.procedure, r.description);
        });
        // A question that offers to print is answered Yes; every other goes
        // as the box's own default takes it (a deletion is not made), and
        // file choosers are cancelled.
        ui::script::set_unanswered_handler([](const QString&) {});
        ui::script::watch([](const ui::Shown& shown) {
            static const QRegularExpression print(QStringLiteral("print"), QRegularExpression::CaseInsensitiveOption);
            const int buttons = shown.style & 7;
            if (shown.kind == ui::Shown::Kind::Message && (buttons == ui::vbYesNo || buttons == ui::vbYesNoCancel) &&
                shown.prompt.contains(print))
                ui::script::answer(ui::vbYes);
        });
        QDir().mkpath(path(QStringLiteral("printed")));
        print::set_print_capture(path(QStringLiteral("printed")));
        shell::set_shell_handler([](const QString&) { return true; });
        app::register_windows();
    }
    void TearDown() override
    {
        ui::script::watch({});
        print::set_document_ended_observer({});
        main_.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        print::set_print_capture(QString());
        basCV::set_today(QDate());
        basCV::bExportlink = 0;
        ProgramFolderTest::TearDown();
    }

    QWidget* open(const WorkWindow& which)
    {
        return testing_support::open_work_window(which, [this](frmCVMain* m) {
            main_.reset(m);
            m->resize(1366, 700);
            m->show();
            QApplication::processEvents();
        });
    }
    void close()
    {
        main_.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // What is done next: named for the outputs it prints.
    void doing(const QString& window, const QStringList& steps)
    {
        doing_ = window + QStringLiteral(": ") + steps.join(QStringLiteral(" > "));
        doingSteps_ = steps;
    }
    // A document completed: kept once, under the name of what printed it
    // (the same printing done again, or the same pages, are one output);
    // what printed it is a composer.
    void completed(const print::Pages& pages)
    {
        if (std::find(composers_.begin(), composers_.end(), doingSteps_) == composers_.end())
            composers_.push_back(doingSteps_);
        const QByteArray key = QCryptographicHash::hash(print::dump(pages).toUtf8(), QCryptographicHash::Sha1);
        if (!seen_.insert(key).second || !names_.insert(doing_).second)
            return;
        outputs_.push_back({doing_, title_of(pages), pages});
    }
    // The window opened afresh, the steps replayed and the control pressed
    // (`inside`, where given, done in the program dialog of that step the
    // press opens); the year file put back as it was.
    // `seen` (where given) is told of each dialog the press opens, as it opens.
    void press_afresh(const WorkWindow& which, const QStringList& steps, const QString& id,
                      const QString& dialog = {}, const std::function<void(QWidget*)>& inside = {},
                      const std::function<void(QWidget*)>& seen = {});
    // The year file put back as it was.
    void restore_year(const QByteArray& year);
    // The presses the walk leaves for its composers, dialogs and choosers.
    void press_more(const WorkWindow& which, const std::vector<testing_support::Reached>& reached);
    // Each output printed to PDF and read back; the places found.
    void check_outputs();

    QString year_;
    std::unique_ptr<QWidget> main_;
    QString doing_;
    QStringList doingSteps_;
    std::vector<QStringList> composers_;
    QStringList reports_;
    std::set<QByteArray> seen_;
    std::set<QString> names_;
    int presses_ = 0;
    std::vector<Output> outputs_;
    QStringList failed_;
    std::set<QString> pendingItems_;
    // The pending rows that name an output printed here, and those that
    // named one of its places.
    std::set<const PendingPlace*> pendingOutputs_, pendingUsed_;
    long long pages_ = 0, words_ = 0, places_ = 0;
};

// The page a control stands on: the page of the stack (a tab's page, a
// panel of the window's) nearest around it; the window where none is.
const QWidget* page_of(const QWidget* w)
{
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (p->parentWidget() && qobject_cast<const QStackedWidget*>(p->parentWidget()))
            return p;
    return w ? w->window() : nullptr;
}

QByteArray read_bytes(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void PrintedPages::press_afresh(const WorkWindow& which, const QStringList& steps, const QString& id,
                                const QString& dialog, const std::function<void(QWidget*)>& inside,
                                const std::function<void(QWidget*)>& seen)
{
    const QString window = QString::fromLatin1(which.name);
    const QByteArray year = read_bytes(year_);
    doing(window, steps);
    QPointer<QWidget> w = open(which);
    if (w && testing_support::replay(w, steps))
        if (const auto c = testing_support::find_control(w, id)) {
            bool done = false;
            testing_support::DialogCloser closer([&](QWidget* modal) {
                if (seen)
                    seen(modal);
                if (done || !inside || !testing_support::program_dialog(modal) || testing_support::dialog_step(modal) != dialog)
                    return;
                done = true;
                testing_support::DialogCloser others;
                others.spare(modal);
                inside(modal);
            });
            ++presses_;
            if (!inside)
                doing(window, steps + QStringList{id});
            testing_support::press(*c);
            QApplication::processEvents();
        }
    close();
    if (qEnvironmentVariableIsSet("CORVALE_PRINTED_TELLS"))
        std::fprintf(stderr, "press %s > %s%s%s\n", qPrintable(steps.join(QStringLiteral(" > "))), qPrintable(id),
                     dialog.isEmpty() ? "" : " > ", qPrintable(dialog));
    restore_year(year);
}

void PrintedPages::restore_year(const QByteArray& year)
{
    if (read_bytes(year_) == year)
        return;
    basCV::release_database();
    QFile f(year_);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(year);
}

// The outputs a press the walk cannot make prints, each with why: the
// window, the steps from it as it opens, and the press.
struct ByHand {
    const char* window;
    QStringList steps;
    const char* name;
    std::function<void(QWidget*)> press;
    const char* why;
};
const std::vector<ByHand>& by_hand()
{
    static const std::vector<ByHand> rows{
        {"configuration", {QStringLiteral("vsiConfig_tab3")}, "txtDetails_12 > in_frmCVCosts > cmdPrint",
         [](QWidget* w) {
             // Its item editor comes up at a click on a centre's items,
             // which the walk types into as a box; its Print there.
             testing_support::DialogCloser closer([](QWidget* modal) {
                 if (auto* editor = qobject_cast<frmCVCosts*>(modal)) {
                     testing_support::DialogCloser others;
                     others.spare(modal);
                     editor->cmdPrint->click();
                     QApplication::processEvents();
                 }
             });
             QTest::mouseClick(costs::ExpenditurePages::of(qobject_cast<frmCVConfig*>(w))->txtDetails[12], Qt::LeftButton);
             QApplication::processEvents();
         },
         "a cost centre's item list prints from the item editor a click on its items opens"},
    };
    return rows;
}

// A button a user takes for a printout: its caption says print, generate
// or PDF.
bool prints_something(const Control& c)
{
    auto* b = qobject_cast<QAbstractButton*>(c.widget.data());
    if (c.kind != Control::Kind::Button || !b)
        return false;
    static const QRegularExpression print(QStringLiteral("\\b(print|generate)\\b|pdf"), QRegularExpression::CaseInsensitiveOption);
    return b->text().contains(print);
}

void PrintedPages::press_more(const WorkWindow& which, const std::vector<testing_support::Reached>& reached)
{
    const QString window = QString::fromLatin1(which.name);
    const auto in_dialog = [](const QStringList& steps) {
        return std::any_of(steps.begin(), steps.end(), testing_support::is_dialog_step);
    };
    const auto composed = [this](const QString& id) {
        return std::any_of(composers_.begin(), composers_.end(), [&](const QStringList& c) { return !c.isEmpty() && c.last() == id; });
    };
    // The program dialogs the presses below open: the steps to the opener,
    // its id, the dialog's step and its lists.
    struct Opened {
        QStringList before;
        QString opener, step;
        QStringList lists;
    };
    std::vector<Opened> opened;

    // A printing button that printed nothing where the walk pressed it: in
    // each state the walk reached it in (the first few), on the page filled
    // and with each tick box of its page ticked (what to print is chosen
    // there), until it prints or opens a dialog of its own.
    std::map<QString, std::vector<QStringList>> statesOf;
    std::vector<QString> order;
    for (const testing_support::Reached& r : reached) {
        if (in_dialog(r.steps) || r.kind != Control::Kind::Button)
            continue;
        auto& states = statesOf[r.id];
        if (states.empty())
            order.push_back(r.id);
        if (std::find(states.begin(), states.end(), r.steps) == states.end())
            states.push_back(r.steps);
    }
    for (const QString& id : order) {
        if (composed(id))
            continue;
        int tries = 0;
        bool printing = false, printed = false;
        for (const QStringList& steps : statesOf[id]) {
            if (tries == 2)
                break;
            const QStringList filled = steps.contains(testing_support::kFill) ? steps : steps + QStringList{testing_support::kFill};
            QStringList ticks;
            doing(window, filled);
            QPointer<QWidget> w = open(which);
            if (w && testing_support::replay(w, filled))
                if (const auto c = testing_support::find_control(w, id); c && c->widget) {
                    printing = prints_something(*c);
                    const QWidget* page = page_of(c->widget);
                    for (const Control& other : testing_support::controls_in(w))
                        if (other.kind == Control::Kind::Tick && other.widget && page_of(other.widget) == page &&
                            !qobject_cast<QAbstractButton*>(other.widget.data())->isChecked())
                            ticks << other.id;
                }
            close();
            if (!printing)
                break;
            ++tries;
            // Each tick box alone, then all of them: each alone printed
            // apart, all together as they combine.
            std::vector<QStringList> choices{{}};
            if (!ticks.isEmpty()) {
                choices.clear();
                for (const QString& t : ticks)
                    choices.push_back({t});
                if (ticks.size() > 1)
                    choices.push_back(ticks);
            }
            for (const QStringList& ticked : choices) {
                const int ended = print::documents_ended();
                const qsizetype captured = print::captured_files().size();
                const size_t told = ui::script::shown().size();
                std::optional<Opened> dialog;
                press_afresh(which, filled + ticked, id, {}, {}, [&](QWidget* modal) {
                    if (dialog || !testing_support::program_dialog(modal))
                        return;
                    dialog = Opened{filled + ticked, id, testing_support::dialog_step(modal), {}};
                    for (const Control& c : testing_support::controls_in(modal))
                        if (c.kind == Control::Kind::List)
                            dialog->lists << c.id;
                });
                if (dialog)
                    opened.push_back(*dialog);
                // Printed: a document completed, one sent to the printer
                // again, a file asked for to save it in; or the user told
                // why not.
                const bool answered = ui::script::shown().size() > told;
                printed = printed || dialog || print::documents_ended() > ended ||
                          print::captured_files().size() > captured || answered;
                // A dialog of its own is the choice: one is enough.
                if (dialog)
                    break;
            }
            if (printed)
                break;
        }
        if (printing && !printed)
            failed_ << QStringLiteral("%1: %2 prints nothing and tells nothing, pressed as a user presses it on its "
                                      "page filled")
                           .arg(window, id);
    }
    // Each list of a dialog the walk opened is a chooser to try.
    for (const testing_support::Reached& r : reached) {
        const auto at = std::find_if(r.steps.begin(), r.steps.end(), testing_support::is_dialog_step);
        if (!r.first || r.kind != Control::Kind::List || at == r.steps.end() || at == r.steps.begin() ||
            std::find(at, r.steps.end(), testing_support::kFill) != r.steps.end())
            continue;
        const QStringList opener = r.steps.mid(0, at - r.steps.begin());
        auto known = std::find_if(opened.begin(), opened.end(),
                                  [&](const Opened& o) { return o.opener == opener.last() && o.step == *at; });
        if (known == opened.end())
            opened.push_back({opener.mid(0, opener.size() - 1), opener.last(), *at, {r.id}});
        else if (!known->lists.contains(r.id))
            known->lists << r.id;
    }
    // A chooser: a dialog whose list takes a click as the choice (the
    // dialog goes) and prints what was chosen. Its first row clicked; where
    // that printed, each other row of each of its lists.
    for (const Opened& o : opened)
        for (const QString& list : o.lists) {
            int rows = 1;
            for (int row = 0; row < rows; ++row) {
                const int ended = print::documents_ended();
                bool chose = false;
                press_afresh(which, o.before, o.opener, o.step, [&](QWidget* d) {
                    QPointer<QWidget> dialog(d);
                    const QString id = row == 0 ? list : QStringLiteral("%1_row%2").arg(list).arg(row);
                    if (const auto c = testing_support::find_control(d, id)) {
                        if (auto* view = qobject_cast<QAbstractItemView*>(c->widget.data()); view && view->model())
                            rows = std::max(rows, view->model()->rowCount());
                        doing(window, o.before + QStringList{o.opener, o.step, id});
                        ++presses_;
                        testing_support::press(*c);
                        QApplication::processEvents();
                        chose = !dialog || !dialog->isVisible();
                    }
                });
                if (row == 0 && !(chose && print::documents_ended() > ended))
                    break;
            }
        }
    // Each composer again after each other option button of its page (one
    // at a time): what it prints is chosen there.
    std::set<QString> composerIds;
    const std::vector<QStringList> composers = composers_;
    for (const QStringList& composer : composers) {
        if (composer.isEmpty() || composer.last() == testing_support::kFill || in_dialog(composer) ||
            !composerIds.insert(composer.last()).second)
            continue;
        const QStringList before = composer.mid(0, composer.size() - 1);
        // Only where the walk found option buttons beside it (on the page
        // as it stood, filled or not).
        const auto unfilled = [](QStringList steps) {
            steps.removeAll(testing_support::kFill);
            return steps;
        };
        if (std::none_of(reached.begin(), reached.end(), [&](const testing_support::Reached& r) {
                return r.kind == Control::Kind::Option && unfilled(r.steps) == unfilled(before);
            }))
            continue;
        QStringList choices;
        doing(window, before);
        QPointer<QWidget> w = open(which);
        if (w && testing_support::replay(w, before))
            if (const auto c = testing_support::find_control(w, composer.last()); c && c->widget) {
                const QWidget* page = page_of(c->widget);
                for (const Control& other : testing_support::controls_in(w))
                    if (other.kind == Control::Kind::Option && other.widget && page_of(other.widget) == page &&
                        !before.contains(other.id) && !qobject_cast<QRadioButton*>(other.widget.data())->isChecked())
                        choices << other.id;
            }
        close();
        for (const QString& choice : choices)
            press_afresh(which, before + QStringList{choice}, composer.last());
    }
}

// Names in every script (filled_year::script_names): on each page, a name
// the page draws whole is in the page's text as a reader copies it (no
// character lost to a glyph that stands for none), and no character is
// drawn that no font has (an empty box; the user is told of it).
QStringList drawn_lines(const print::Page& page)
{
    QStringList out;
    const auto lines = [&](const std::vector<print::TextOp>& ops) {
        for (const print::TextOp& t : ops)
            out << t.text;
    };
    for (const print::Op& op : page.ops) {
        if (const auto* t = std::get_if<print::TextOp>(&op))
            out << t->text;
        else if (const auto* c = std::get_if<print::CaptionOp>(&op))
            lines(c->lines);
        else if (const auto* r = std::get_if<print::TableRowOp>(&op))
            lines(r->lines);
        else if (const auto* h = std::get_if<print::HeaderOp>(&op))
            lines(h->lines);
        else if (const auto* rt = std::get_if<print::RichTextOp>(&op); rt && rt->doc)
            out << rt->doc->toPlainText().mid(rt->from, rt->to - rt->from).split(QChar::ParagraphSeparator).join(u'\n').split(u'\n');
    }
    return out;
}

QStringList script_places(const print::Pages& pages, const testing_support::PdfWords& read)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList out;
    std::vector<QString> texts(pages.size());
    for (const testing_support::PdfWord& w : read.words)
        if (w.page >= 1 && size_t(w.page) <= texts.size())
            texts[size_t(w.page - 1)] += w.text;
    for (size_t i = 0; i < pages.size(); ++i) {
        const QString text = texts[i].normalized(QString::NormalizationForm_C);
        const QStringList lines = drawn_lines(pages[i]);
        for (const filled_year::ScriptName& n : filled_year::script_names()) {
            if (!std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(n.text); }))
                continue;
            const QString wanted = QString(n.read).remove(blanks).normalized(QString::NormalizationForm_C);
            if (!text.contains(wanted))
                out << QStringLiteral("page %1: \u201C%2\u201D is printed, but the page's text lacks \u201C%3\u201D")
                           .arg(i + 1)
                           .arg(n.text, wanted);
        }
    }
    for (const print::UnprintableText& u : print::unprintable_texts(pages))
        out << QStringLiteral("page %1: \u201C%2\u201D holds %3, which no font has (drawn as an empty box)")
                   .arg(u.page)
                   .arg(u.text, u.characters);
    return out;
}

void PrintedPages::check_outputs()
{
    for (size_t i = 0; i < outputs_.size(); ++i) {
        const Output& o = outputs_[i];
        const QString pdf = path(QStringLiteral("output-%1.pdf").arg(i + 1));
        QString why;
        if (!print::save_pdf(o.pages, pdf, &why)) {
            failed_ << QStringLiteral("%1 (%2): not printed to PDF: %3").arg(o.name, o.title, why);
            continue;
        }
        const testing_support::PdfWords read = testing_support::read_pdf_words(pdf);
        if (!read.error.isEmpty()) {
            failed_ << QStringLiteral("%1 (%2): %3").arg(o.name, o.title, read.error);
            continue;
        }
        pages_ += read.pages;
        words_ += qsizetype(read.words.size());
        QStringList places = testing_support::describe_overlaps(read.words);
        for (const auto& w : testing_support::find_past_printable(read))
            places << testing_support::describe_past_printable(w, read.pageSizes[size_t(w.page - 1)]);
        for (const auto& b : testing_support::find_broken_figures(read.words))
            places << testing_support::describe(b);
        const auto hidden = testing_support::find_hidden_text(pdf, read, &why);
        if (!why.isEmpty())
            failed_ << QStringLiteral("%1 (%2): %3").arg(o.name, o.title, why);
        for (const auto& h : hidden)
            places << testing_support::describe(h);
        const auto pictures = testing_support::read_pdf_pictures(pdf, &why);
        if (!why.isEmpty())
            failed_ << QStringLiteral("%1 (%2): %3").arg(o.name, o.title, why);
        for (const auto& over : testing_support::find_text_over_pictures(read.words, pictures))
            places << testing_support::describe(over);
        places << script_places(o.pages, read);
        // A message about the output (a character no font has) names it by
        // its own title, never by the school's name that heads the page.
        const QString named = print::document_title(o.pages);
        if (named.isEmpty() || named.startsWith(filled_year::kSchoolName.left(40)))
            places << QStringLiteral("its messages name it \u201C%1\u201D, not by its own title").arg(named);
        places_ += places.size();
        // CORVALE_PRINTED_KEEP names a folder to keep each output's PDF in, to look at.
        if (const QString keep = qEnvironmentVariable("CORVALE_PRINTED_KEEP"); !keep.isEmpty() && QDir().mkpath(keep))
            QFile::copy(pdf, QDir(keep).filePath(QStringLiteral("%1-%2.pdf")
                                                      .arg(QString::fromStdString(GetParam().name))
                                                      .arg(i + 1, 2, 10, QLatin1Char('0'))));
        const QString output = o.name + QStringLiteral(" (") + o.title + QLatin1Char(')');
        for (const PendingPlace& p : kPendingPlaces)
            if (*p.output && matches_whole(p.output, output))
                pendingOutputs_.insert(&p);
        // Every place is told in the case's output, those listed with their
        // row's item, for whoever mends them.
        for (const QString& place : places) {
            if (std::any_of(std::begin(kPlacesByDesign), std::end(kPlacesByDesign), [&](const PlaceByDesign& d) {
                    return *d.output && matches_whole(d.output, output) && matches_whole(d.place, place);
                })) {
                std::cout << "[ design   ] " << (output + QStringLiteral(": ") + place).toStdString() << std::endl;
                continue;
            }
            bool pending = false;
            for (const PendingPlace& p : kPendingPlaces)
                if (*p.output && matches_whole(p.output, output) && matches_whole(p.place, place)) {
                    pendingItems_.insert(app_tables::pending_item(p.item, p.what));
                    pendingUsed_.insert(&p);
                    pending = true;
                    std::cout << "[ item " << p.item << "   ] " << (output + QStringLiteral(": ") + place).toStdString()
                              << std::endl;
                    break;
                }
            if (!pending)
                failed_ << output + QStringLiteral(": ") + place;
        }
    }
}

TEST_P(PrintedPages, EveryPageOfEveryOutputReadsWhole)
{
    const WorkWindow* which = testing_support::work_window_named(QString::fromLatin1(GetParam().window));
    ASSERT_TRUE(which);
    const QString window = QString::fromLatin1(which->name);
    // The places found here are this table's to tell: the check of every
    // file a test writes leaves these alone.
    testing_support::PdfOverlapCheckPause unchecked;
    print::set_document_ended_observer([this](const print::Pages& pages) { completed(pages); });
    const auto reached = testing_support::walk([&]() -> QWidget* { return open(*which); }, [&] { close(); }, QString(), {},
                                               nullptr, [&](const QStringList& steps) { doing(window, steps); });
    const size_t byWalk = outputs_.size();
    close();
    press_more(*which, reached);
    for (const ByHand& b : by_hand()) {
        if (window != QLatin1String(b.window))
            continue;
        const QByteArray year = read_bytes(year_);
        doing(window, b.steps);
        QPointer<QWidget> w = open(*which);
        if (w && testing_support::replay(w, b.steps)) {
            doing(window, b.steps + QString::fromLatin1(b.name).split(QStringLiteral(" > ")));
            ++presses_;
            b.press(w);
        } else {
            failed_ << QStringLiteral("%1: %2 is not there to press (%3)").arg(window, QString::fromLatin1(b.name),
                                                                             QString::fromLatin1(b.why));
        }
        close();
        restore_year(year);
    }
    print::set_document_ended_observer({});
    close();
    check_outputs();
    std::cout << "[ printed  ] " << window.toStdString() << ": " << reached.size() << " controls reached, " << byWalk
              << " outputs printed by the walk; " << presses_ << " presses more; " << outputs_.size() << " outputs, "
              << pages_ << " pages, " << words_ << " words, " << places_ << " places found" << std::endl;
    for (const Output& o : outputs_)
        std::cout << "             " << o.name.toStdString() << " (" << o.title.toStdString() << "): " << o.pages.size()
                  << " pages" << std::endl;
    for (const QString& r : reports_)
        failed_ << QStringLiteral("an error reported: ") + r;
    for (const PendingPlace* p : pendingOutputs_)
        if (!pendingUsed_.count(p))
            failed_ << QStringLiteral("the pending row for item %1 (%2) names no place of its outputs now: its mend has "
                                      "landed, and the row goes")
                           .arg(QString::fromUtf8(p->item), QString::fromUtf8(p->what));
    app_tables::end_case(failed_, {}, pendingItems_);
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, PrintedPages, ::testing::ValuesIn(printed_cases()), printed_case_name);

class FilledYearTest : public testing_support::ProgramFolderTest {};

// The year the table prints from, read back by the sqlite3 tool: every
// table of the layout holds rows, and every text column a value as long as
// its filled form (its full size, or a date's, a number's or a code's), so
// that a table or a column added later is filled, or this names it.
TEST_F(FilledYearTest, EveryTableHoldsRowsAndEveryTextColumnItsFullValue)
{
    const QString year = prepared_year(2016);
    {
        auto d = db::Database::open(year);
        testing_support::keys_of_their_own(*d);
        filled_year::fill(*d);
    }
    std::vector<QString> tables;
    for (const schema::Table& t : schema::template_tables())
        tables.push_back(t.name);
    for (const schema::StepLayout& s : schema::step_layouts())
        if (s.kind == schema::StepLayout::Kind::Table)
            tables.push_back(s.table);
    int columns = 0, full = 0;
    for (const QString& table : tables) {
        QStringList lengths;
        std::vector<db::Column> texts;
        for (const db::Column& c : filled_year::columns_of(table))
            if (c.type == db::Type::Text) {
                texts.push_back(c);
                lengths << QStringLiteral("max(length(\"%1\"))").arg(c.name);
            }
        const QString count = testing_support::sqlite3_quoted(year, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table));
        EXPECT_GT(count.toInt(), 0) << table.toStdString() << " holds no rows";
        if (texts.empty())
            continue;
        const QStringList got =
            testing_support::sqlite3_quoted(year, QStringLiteral("SELECT %1 FROM \"%2\"").arg(lengths.join(u','), table))
                .split(QLatin1Char(','));
        ASSERT_EQ(got.size(), qsizetype(texts.size())) << table.toStdString();
        for (size_t i = 0; i < texts.size(); ++i) {
            const db::Column& c = texts[i];
            // The form's width: the filled value of the table's first row,
            // or what the fill gives a column it names.
            const int expected = int(filled_year::text_value(table, c, 0).text().size());
            ++columns;
            full += expected == c.size;
            EXPECT_GE(got[qsizetype(i)].toInt(), expected) << (table + u'.' + c.name).toStdString();
        }
    }
    std::cout << "[ filled   ] " << tables.size() << " tables, " << columns << " text columns, " << full
              << " at their full size" << std::endl;
}

}  // namespace
