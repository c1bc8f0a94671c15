#include "config/EmployersPage.h"

#include "config/RegisterFields.h"
#include "platform/errors/errors.h"
#include "platform/richtext/richtext.h"
#include "platform/text/length.h"
#include "platform/ui/focus.h"
#include "platform/ui/length_limit.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <optional>
#include <utility>
#include <vector>

using namespace basCV;

namespace config {

namespace {

constexpr int kKeyRole = Qt::UserRole;

QLabel* caption(QWidget* parent, const QString& text, int left, int top, int width = 1000)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(ui::px(left), ui::px(top), ui::px(width), ui::px(300));
    return l;
}

const char* module_of(EmployersPage::Mode m)
{
    return m == EmployersPage::Mode::Window ? "frmCVEmployers" : "frmCVConfig";
}

// Restores the loading flag however the block is left.
struct Loading {
    explicit Loading(bool& flag) : flag_(flag) { flag_ = true; }
    ~Loading() { flag_ = false; }
    bool& flag_;
};
// The list changed by the page itself, not chosen by the user.
using Filling = Loading;

}  // namespace

EmployersPage::EmployersPage(Mode mode, QWidget* parent) : RegisterPage(parent), mode_(mode)
{
    Label21 = page_heading(this, "picPopups2", QStringLiteral("Employers"));

    Label22 = caption(this, QStringLiteral("Currently listed employers"), 240, 600, 3135);
    Label22->setObjectName(QStringLiteral("Label22"));
    lstEmployers = ui::placed(new QListWidget(this), QStringLiteral("lstEmployers"), 240, 900, 3135, 5370);
    lstEmployers->setSortingEnabled(false);
    lstEmployers->setSelectionMode(QAbstractItemView::SingleSelection);
    lstEmployers->viewport()->installEventFilter(this);

    cmdAddemployer = page_button(this, QStringLiteral("Add a new employer"), "cmdAddemployer", 240, 1530);
    cmdDeleteemployer = page_button(this, QStringLiteral("Delete selected employer"), "cmdDeleteemployer", 1845, 1530);
    ui::wrap_caption(cmdDeleteemployer);

    // The middle column: captions on the left, boxes on the right.
    const int capLeft = 3570, boxLeft = 4620, boxWidth = 3060;
    auto box = [&](int i, int top) {
        auto* t = new QLineEdit(this);
        t->setObjectName(QStringLiteral("txtEmp%1").arg(i));
        t->setGeometry(ui::px(boxLeft), ui::px(top), ui::px(boxWidth), ui::px(315));
        txtEmp[size_t(i)] = t;
    };
    Label23[0] = caption(this, QStringLiteral("Employer"), capLeft, 795);
    box(0, 750);
    Label23[1] = caption(this, QStringLiteral("Current"), capLeft, 1200);
    chkCurrent = new QCheckBox(this);
    chkCurrent->setObjectName(QStringLiteral("chkCurrent"));
    chkCurrent->setGeometry(ui::px(boxLeft), ui::px(1155), ui::px(300), ui::px(315));
    chkCurrent->setChecked(true);
    Label23[9] = caption(this, QStringLiteral("Category"), capLeft, 1605, 675);
    cmbCategory = new QComboBox(this);
    cmbCategory->setObjectName(QStringLiteral("cmbCategory"));
    cmbCategory->setEditable(true);
    cmbCategory->setInsertPolicy(QComboBox::NoInsert);
    cmbCategory->setGeometry(ui::px(boxLeft), ui::px(1530), ui::px(boxWidth), ui::px(315));
    cmdCategories = new QPushButton(QStringLiteral("..."), this);
    cmdCategories->setObjectName(QStringLiteral("cmdCategories"));
    cmdCategories->setGeometry(ui::px(boxLeft + boxWidth), ui::px(1515), ui::px(300), ui::px(315));
    cmdCategories->setAutoDefault(false);
    Label23[2] = caption(this, QStringLiteral("Contact"), capLeft, 1965);
    box(1, 1920);
    // The two address captions take two lines beside their four boxes.
    Label23[3] = caption(this, QStringLiteral("Address (Postal}"), capLeft, 2355);
    Label23[3]->setWordWrap(true);
    Label23[3]->resize(Label23[3]->width(), ui::px(600));
    for (int i = 2; i <= 5; ++i)
        box(i, 2310 + (i - 2) * 330);
    Label23[4] = caption(this, QStringLiteral("Address (Physical)"), capLeft, 3705);
    Label23[4]->setWordWrap(true);
    Label23[4]->resize(Label23[4]->width(), ui::px(600));
    for (int i = 10; i <= 13; ++i)
        box(i, 3660 + (i - 10) * 330);
    Label23[5] = caption(this, QStringLiteral("Phone"), capLeft, 5055);
    box(6, 5010);
    Label23[6] = caption(this, QStringLiteral("Cell phone"), capLeft, 5385);
    box(7, 5340);
    Label23[7] = caption(this, QStringLiteral("Email"), capLeft, 5715);
    box(8, 5670);
    Label23[8] = caption(this, QStringLiteral("Website"), capLeft, 6045);
    box(14, 6000);

    Label23[10] = caption(this, QStringLiteral("Notes"), 8160, 600);
    for (size_t i = 0; i < Label23.size(); ++i)
        if (Label23[i])
            Label23[i]->setObjectName(QStringLiteral("Label23_%1").arg(i));
    rtbEmpNotes = new QTextEdit(this);
    rtbEmpNotes->setObjectName(QStringLiteral("rtbEmpNotes"));
    rtbEmpNotes->setGeometry(ui::px(8160), ui::px(900), ui::px(3555), ui::px(5955));
    rtbEmpNotes->setAcceptRichText(true);

    // Leaving a field stores the page (or warns).
    for (int i = 0; i < 15; ++i)
        if (QLineEdit* t = txtEmp[size_t(i)])
            ui::on_lost_focus(t, [this, i] { txtEmp_LostFocus(i); });
    ui::on_lost_focus(rtbEmpNotes, [this] { rtbEmpNotes_Lostfocus(); });
    connect(chkCurrent, &QCheckBox::clicked, this, [this] { chkCurrent_Click(); });
    connect(cmbCategory, &QComboBox::activated, this, [this] { cmbCategory_Click(); });
    connect(cmdAddemployer, &QPushButton::clicked, this, [this] { cmdAddemployer_Click(); });
    connect(cmdDeleteemployer, &QPushButton::clicked, this, [this] { cmdDeleteemployer_Click(); });
    connect(lstEmployers, &QListWidget::itemClicked, this, [this] { lstEmployers_Click(); });
    connect(lstEmployers, &QListWidget::currentRowChanged, this, [this] {
        // A mouse click is handled when it is complete (itemClicked).
        if (!listFilling_ && !listMouse_)
            lstEmployers_Click();
    });

    // Up, Down and Enter walk the fields.
    auto t = [this](int i) -> QWidget* { return txtEmp[size_t(i)]; };
    ui::walk_keys(t(0), nullptr, cmbCategory);
    ui::walk_keys(cmbCategory, t(0), t(1));
    ui::walk_keys(t(1), cmbCategory, t(2));
    ui::walk_keys(t(2), t(1), t(3));
    ui::walk_keys(t(3), t(2), t(4));
    ui::walk_keys(t(4), t(3), t(5));
    ui::walk_keys(t(5), t(4), t(10));
    ui::walk_keys(t(10), t(5), t(11));
    ui::walk_keys(t(11), t(10), t(12));
    ui::walk_keys(t(12), t(11), t(13));
    ui::walk_keys(t(13), t(12), t(6));
    ui::walk_keys(t(6), t(13), t(7));
    ui::walk_keys(t(7), t(6), t(8));
    ui::walk_keys(t(8), t(7), t(14));
    ui::walk_keys(t(14), t(8), rtbEmpNotes);

    // The Tab key follows the same order.
    QWidget* order[] = {t(0), chkCurrent, cmbCategory, t(1), t(2), t(3), t(4), t(5), t(10), t(11), t(12), t(13),
                        t(6), t(7), t(8), t(14), rtbEmpNotes};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

bool EmployersPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lstEmployers->viewport()) {
        const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
        // The press took the focus from a box whose leaving was told (not
        // stored, or no name): the employer shown stays, and the list's
        // choice stays on her.
        if (press && leaveTold_) {
            leaveTold_ = false;
            choose_listed(lCurremployer);
            return true;
        }
        if (press)
            listMouse_ = true;
        else if (event->type() == QEvent::MouseButtonRelease)
            listMouse_ = false;
    }
    return RegisterPage::eventFilter(watched, event);
}

void EmployersPage::leaving_told()
{
    // The focus leaves a box before the press that took it reaches the
    // list; the mark lasts until that press has been delivered.
    leaveTold_ = true;
    QTimer::singleShot(0, this, [this] { leaveTold_ = false; });
}

EmployersPage::~EmployersPage() { ui::stop_field_handlers(this); }

// ================================================================ the list

bool EmployersPage::load_employers()
{
    // The employers are read before the list changes: a year file out of
    // reach leaves the list as it was.
    std::vector<std::pair<QString, qint64>> listed;
    const bool read = errors::guard(module_of(mode_), "load_employers", [&] {
        DbJob job(QStringLiteral("Load employers"));
        limit_boxes();
        auto rs = job->openRecordset(QStringLiteral("Select * from [Employers] order by [Employer]"));
        for (; !rs->eof(); rs->moveNext())
            listed.emplace_back(rs->field(1).text(), rs->field(0).longOr(0));
        rs->close();
    });
    if (!read)
        return false;
    Filling filling(listFilling_);
    lstEmployers->clear();
    for (const auto& [name, key] : listed) {
        auto* it = new QListWidgetItem(name);
        it->setData(kKeyRole, QVariant::fromValue<qint64>(key));
        lstEmployers->addItem(it);
    }
    return true;
}

// The boxes take no more than their columns hold, so that a save is never
// refused for a text too long.
void EmployersPage::limit_boxes()
{
    const std::vector<db::Column> cols = dbYear->columns(QStringLiteral("Employers"));
    for (int i = 0; i < 15; ++i) {
        QLineEdit* t = txtEmp[size_t(i)];
        if (!t || size_t(i + 1) >= cols.size())
            continue;
        const db::Column& c = cols[size_t(i + 1)];
        if (c.type == db::Type::Text && c.size > 0)
            ui::limit_length(t, c.size);
    }
}

void EmployersPage::lstEmployers_Click()
{
    const QList<QListWidgetItem*> chosen = lstEmployers->selectedItems();
    if (chosen.isEmpty())
        return;
    const std::int64_t key = std::int64_t(chosen.first()->data(kKeyRole).toLongLong());
    // The employer is read before the page changes: one that cannot be read
    // (told) leaves the page on the employer it showed, the list's choice
    // back on it, so that a field left afterwards stores that employer as
    // shown and nothing of the one clicked.
    std::optional<std::vector<db::Value>> stored;
    const bool read = errors::guard(module_of(mode_), "lstEmployers_Click", [&] {
        DbJob job(QStringLiteral("Get employer"));
        auto rs = job->openRecordset(QStringLiteral("Select * from [Employers] where [ID] = ?"), {key});
        if (!rs->eof()) {
            std::vector<db::Value> values;
            for (int i = 0; i < rs->fieldCount(); ++i)
                values.push_back(rs->field(i));
            stored = std::move(values);
        }
        rs->close();
    });
    if (!read) {
        choose_listed(lCurremployer);
        return;
    }
    clear_employer();
    lCurremployer = key;
    if (!stored)
        return;   // deleted meanwhile by another copy: the page stays empty
    const auto field = [&](int i) { return i < int(stored->size()) ? (*stored)[size_t(i)] : db::Value(); };
    Loading loading(bLoadingemployer);
    for (int i = 0; i < 15; ++i)
        if (QLineEdit* t = txtEmp[size_t(i)]) {
            ui::show_whole(t, field(i + 1).text());
            shown_.shown(i + 1, field(i + 1), {t});
        }
    const QString notes = field(10).text();
    if (notes.isEmpty())
        rtbEmpNotes->clear();
    else
        richtext::read_rtf(notes, rtbEmpNotes->document());
    shown_.shown(10, field(10), {rtbEmpNotes});
    chkCurrent->setChecked(field(16).yes());
    shown_.shown(16, field(16), {chkCurrent});
    ui::show_whole(cmbCategory, field(17).text());
    shown_.shown(17, field(17), {cmbCategory});
}

void EmployersPage::choose_listed(std::int64_t key)
{
    Filling filling(listFilling_);
    for (int i = 0; i < lstEmployers->count(); ++i)
        if (key > 0 && std::int64_t(lstEmployers->item(i)->data(kKeyRole).toLongLong()) == key) {
            lstEmployers->setCurrentRow(i);
            return;
        }
    lstEmployers->clearSelection();
    lstEmployers->setCurrentRow(-1);
}

void EmployersPage::clear_employer()
{
    Loading loading(bLoadingemployer);
    shown_.clear();
    for (QLineEdit* t : txtEmp)
        if (t)
            t->clear();
    rtbEmpNotes->clear();
    cmbCategory->setEditText(QString());
    lCurremployer = 0;
    chkCurrent->setChecked(true);
}

// ================================================================ storing

void EmployersPage::warn_no_name() { ui::MsgBox(QStringLiteral("This employer does not yet have a name")); }

bool EmployersPage::save_employer(bool notesOnly)
{
    bool stored = false;
    errors::guard(module_of(mode_), "save_employer", [&] {
        DbJob job(QStringLiteral("Save employer"));
        const bool isNew = lCurremployer == 0;
        auto rs = open_row(job.db(), QStringLiteral("Employers"), isNew, lCurremployer);
        const int last = notesOnly ? 8 : 14;
        // What the user left as it was shown stays as it is stored.
        for (int i = 0; i <= last; ++i)
            if (QLineEdit* t = txtEmp[size_t(i)])
                shown_.set(*rs, i + 1, t->text());
        shown_.set(*rs, 10, richtext::write_rtf(rtbEmpNotes->document()));
        if (!notesOnly) {
            shown_.set(*rs, 16, chkCurrent->isChecked());
            shown_.set(*rs, 17, text::left(cmbCategory->currentText(), 30).trimmed());
        }
        rs->update();
        shown_.saved();
        // Only a stored row gets its key and its place in the list.
        if (isNew) {
            lCurremployer = std::int64_t(rs->lastModified());
            auto* it = new QListWidgetItem(txtEmp[0]->text());
            it->setData(kKeyRole, QVariant::fromValue<qint64>(lCurremployer));
            listFilling_ = true;
            lstEmployers->addItem(it);
            listFilling_ = false;
        }
        rs->close();
        stored = true;
    });
    return stored;
}

void EmployersPage::txtEmp_LostFocus(int Index)
{
    if (bLoadingemployer)
        return;
    QLineEdit* box = Index >= 0 && Index < 15 ? txtEmp[size_t(Index)] : nullptr;
    if (!box)
        return;
    if (txtEmp[0]->text().isEmpty()) {
        if (Index == 0)
            return;
        // The employers window lets empty boxes of an unnamed employer pass.
        if (mode_ == Mode::Window && box->text().isEmpty())
            return;
        warn_no_name();
        leaving_told();
        return;
    }
    if (!save_employer())
        leaving_told();
}

// Ticking Current or choosing a category stores the page, or warns.
bool EmployersPage::store_named()
{
    if (bLoadingemployer)
        return true;
    if (txtEmp[0]->text().trimmed().isEmpty()) {
        warn_no_name();
        return true;
    }
    return save_employer();
}

void EmployersPage::chkCurrent_Click()
{
    // Not stored: the tick goes back to what it was, as the file still has it.
    if (!store_named()) {
        Loading loading(bLoadingemployer);
        chkCurrent->setChecked(!chkCurrent->isChecked());
    }
}

void EmployersPage::cmbCategory_Click() { store_named(); }

void EmployersPage::rtbEmpNotes_Lostfocus()
{
    if (bLoadingemployer)
        return;
    if (txtEmp[0]->text().isEmpty()) {
        if (mode_ == Mode::Window && richtext::plain_text(rtbEmpNotes->document()).isEmpty())
            return;
        warn_no_name();
        leaving_told();
        return;
    }
    if (!save_employer(true))
        leaving_told();
}

void EmployersPage::leave()
{
    QWidget* f = QApplication::focusWidget();
    if (!f || !ui::has_focus_within(this))
        return;
    // Store what the field being edited holds, as leaving it would.
    for (int i = 0; i < 15; ++i)
        if (txtEmp[size_t(i)] && f == txtEmp[size_t(i)])
            txtEmp_LostFocus(i);
    if (f == rtbEmpNotes)
        rtbEmpNotes_Lostfocus();
    if (f == cmbCategory && !bLoadingemployer && !txtEmp[0]->text().trimmed().isEmpty())
        save_employer();
    // The field has been dealt with: its own loss of focus must not store again.
    QWidget* keep = f;
    bLoadingemployer = true;
    keep->clearFocus();
    bLoadingemployer = false;
}

// ================================================================ adding and deleting

void EmployersPage::cmdAddemployer_Click()
{
    clear_employer();
    lCurremployer = 0;
    txtEmp[0]->setFocus(Qt::OtherFocusReason);
}

QString EmployersPage::stored_name(std::int64_t key)
{
    auto rs = dbYear->openRecordset(QStringLiteral("Select [Employer] from [Employers] where [ID] = ?"), {key});
    return rs->eof() ? QString() : rs->field(0).text();
}

void EmployersPage::cmdDeleteemployer_Click()
{
    const QList<QListWidgetItem*> chosen = lstEmployers->selectedItems();
    if (chosen.isEmpty())
        return;
    QListWidgetItem* entry = chosen.first();
    const std::int64_t shown = lCurremployer;
    lCurremployer = std::int64_t(entry->data(kKeyRole).toLongLong());
    if (lCurremployer < 1) {
        lCurremployer = shown;
        return;
    }
    const std::int64_t key = lCurremployer;
    const bool ran = errors::guard(module_of(mode_), "cmdDeleteemployer_Click", [&] {
        DbJob job(QStringLiteral("Kill employer"));
        // The question names the employer that would go: the one chosen in
        // the list, whatever the boxes hold after "Add a new employer".
        QString name = stored_name(key);
        if (name.isEmpty())
            name = entry->text();
        auto rs = job->openRecordset(QStringLiteral("Select * from [Placements] where [Employer ID] = ?"), {key});
        if (!rs->eof()) {
            rs->moveLast();
            const int count = rs->recordCount();
            rs->close();
            ui::MsgBox(QStringLiteral("You cannot delete an employer who is currently attached to one or more "
                                      "placements.") +
                       QLatin1Char('\r') + name + QStringLiteral(" is attached to ") + QString::number(count) +
                       QStringLiteral(" placement(s)."));
            return;
        }
        rs->close();
        if (ui::MsgBox(QStringLiteral("Are you SURE that you wish to delete ") + name + QStringLiteral("?"),
                       ui::vbYesNo) != ui::vbYes)
            return;
        job->execute(QStringLiteral("Delete from [Employers] where [ID] = ?"), {key});
        listFilling_ = true;
        delete lstEmployers->takeItem(lstEmployers->row(entry));
        lstEmployers->clearSelection();
        lstEmployers->setCurrentRow(-1);
        listFilling_ = false;
    });
    // The delete failed: the page keeps the employer it showed.
    if (!ran) {
        lCurremployer = shown;
        return;
    }
    lCurremployer = 0;
    clear_employer();
}

}  // namespace config
