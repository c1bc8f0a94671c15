// The design page: the template store [Documents], its lists, load, save,
// start afresh and delete, the unsaved mark, the font boxes and the
// select-all buttons.
#include "documents/template_design.h"

#include "documents/batch_documents.h"
#include "platform/errors/errors.h"
#include "platform/richtext/richtext.h"
#include "platform/shell/shell.h"
#include "platform/ui/busy.h"
#include "platform/ui/progress.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"

#include <QCoreApplication>
#include <QEvent>
#include <optional>
#include <map>
#include <vector>
#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

using namespace basCV;

namespace documents {

namespace {

constexpr const char* kModule = "frmCVPrints";

// Adds an entry where a sorted list keeps it (letter case aside).
void add_sorted(QListWidget* list, const QString& text, std::int64_t key)
{
    int at = 0;
    while (at < list->count() && QString::compare(list->item(at)->text(), text, Qt::CaseInsensitive) <= 0)
        ++at;
    auto* item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, qlonglong(key));
    list->insertItem(at, item);
}

}  // namespace

bool no_logo(const QString& text) { return !names_logo(text); }

TemplateDesign::TemplateDesign(const DesignHost& host, QObject* parent) : QObject(parent), host_(host)
{
    picWP1 = host_.vsiDocs->widget(0);
    picWP2 = host_.vsiDocs->widget(1);
    build_design_page();
    build_logo_panel();
    build_printing_page();

    connect(host_.vsiDocs, &QTabWidget::currentChanged, this, [this](int tab) { vsiDocs_Switch(tab); });
    connect(editor(), &QTextEdit::textChanged, this, [this] { RichTextBox1_Change(); });
    connect(host_.cmbDocfonts, &QComboBox::activated, this, [this](int) { cmbDocfonts_Click(); });
    connect(host_.cmbDocfontsizes, &QComboBox::activated, this, [this](int) { cmbDocfontsizes_Click(); });
    struct ResizeWatch : QObject {
        TemplateDesign* d;
        explicit ResizeWatch(TemplateDesign* design) : QObject(design), d(design) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Resize)
                d->picWP1_Resize();
            return false;
        }
    };
    picWP1->installEventFilter(new ResizeWatch(this));
    ui::set_back_colour(cmdSavedoc, ui::kButtonFace);
}

void TemplateDesign::build_design_page()
{
    QWidget* p = picWP1;
    cmdLoad = ui::placed(new QPushButton(QStringLiteral("Load existing document"), p), QStringLiteral("cmdLoad"), 105,
                         90, 1935, 270);
    cmdStartdoc = ui::placed(new QPushButton(QStringLiteral("Start a new document"), p),
                             QStringLiteral("cmdStartdoc"), 2120, 90, 1830, 270);
    cmdSavedoc = ui::placed(new QPushButton(QStringLiteral("Save this document"), p), QStringLiteral("cmdSavedoc"),
                            4030, 90, 1830, 270);
    cmdDeldoc = ui::placed(new QPushButton(QStringLiteral("Delete this document"), p), QStringLiteral("cmdDeldoc"),
                           5940, 90, 1830, 270);
    lblDocname = ui::placed(new QLabel(QStringLiteral("Document name"), p), QStringLiteral("lblDocname"), 8130, 120,
                            1395, 210);
    cmdLogos = ui::placed(new QPushButton(QStringLiteral("Specify document logos"), p), QStringLiteral("cmdLogos"),
                          10200, 75, 1935, 300);
    // The window's font boxes and editor move onto the page's own places.
    ui::placed(host_.cmbDocfonts, QStringLiteral("cmbDocfonts"), 105, 435, 1455, 315);
    ui::placed(host_.cmbDocfontsizes, QStringLiteral("cmbDocfontsizes"), 1605, 435, 720, 315);
    struct Face {
        int index;
        const char* caption;
        int left;
    };
    for (const Face f : {Face{0, "B", 2400}, Face{1, "I", 2760}, Face{2, "&U", 3120}, Face{3, "", 5340},
                         Face{4, "", 5700}, Face{5, "", 6060}, Face{6, "", 6435}, Face{8, "", 6795}}) {
        auto* b = ui::placed(new QPushButton(QString::fromLatin1(f.caption), p), ui::name_at("cmdWPButs", f.index), f.left,
                             435, 315, 330);
        cmdWPButs[size_t(f.index)] = b;
        connect(b, &QPushButton::clicked, this, [this, i = f.index] { cmdWPButs_Click(i); });
    }
    QFont bold = cmdWPButs[0]->font();
    bold.setBold(true);
    cmdWPButs[0]->setFont(bold);
    QFont italic = cmdWPButs[1]->font();
    italic.setItalic(true);
    cmdWPButs[1]->setFont(italic);
    // Faces drawn as what they stand for: lines aligned, a colour swatch, a list.
    const auto face = [](QPushButton* b, const QString& tip, const std::function<void(QPainter&)>& draw) {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter painter(&pm);
        draw(painter);
        painter.end();
        b->setIcon(QIcon(pm));
        b->setToolTip(tip);
    };
    const auto lines = [](int align) {
        return [align](QPainter& painter) {
            painter.setPen(QPen(Qt::black, 1));
            const int widths[4] = {14, 9, 14, 9};
            for (int i = 0; i < 4; ++i) {
                const int w = widths[i];
                const int x = align == 0 ? 1 : align == 1 ? (16 - w) / 2 : 15 - w;
                painter.drawLine(x, 2 + 4 * i, x + w - 1, 2 + 4 * i);
            }
        };
    };
    face(cmdWPButs[3], QStringLiteral("Align left"), lines(0));
    face(cmdWPButs[4], QStringLiteral("Centre"), lines(1));
    face(cmdWPButs[5], QStringLiteral("Align right"), lines(2));
    face(cmdWPButs[6], QStringLiteral("Text colour"), [](QPainter& painter) {
        painter.fillRect(1, 1, 7, 14, QColor(0xE0, 0x20, 0x20));
        painter.fillRect(8, 1, 7, 7, QColor(0x20, 0xD0, 0xE0));
        painter.fillRect(8, 8, 7, 7, QColor(0xF0, 0xE0, 0x20));
    });
    face(cmdWPButs[8], QStringLiteral("Bullets"), [](QPainter& painter) {
        for (int i = 0; i < 3; ++i) {
            painter.fillRect(1, 2 + 5 * i, 3, 3, Qt::black);
            painter.fillRect(6, 3 + 5 * i, 9, 1, Qt::black);
        }
    });
    Command2 = ui::placed(new QPushButton(QStringLiteral("Select a field"), p), QStringLiteral("Command2"), 3480, 435,
                          1815, 330);
    txtDocname = ui::placed(new QLineEdit(p), QStringLiteral("txtDocname"), 7335, 435, 3015, 330);
    ui::placed(host_.RichTextBox1, QStringLiteral("RichTextBox1"), 90, 780, 9000, 5400);

    picDocs = ui::placed(new QWidget(p), QStringLiteral("picDocs"), 2550, 1260, 3510, 4740);
    picDocs->setAutoFillBackground(true);
    {
        QPalette pal = picDocs->palette();
        pal.setColor(QPalette::Window, ui::colour(0x80000000));   // the scroll-bar colour
        picDocs->setPalette(pal);
    }
    lblDocsdesign = ui::placed(new QLabel(QStringLiteral("Previously designed documents"), picDocs),
                               QStringLiteral("lblDocsdesign"), 225, 90, 3000, 255);
    lstDocsdesign = ui::placed(new QListWidget(picDocs), QStringLiteral("lstDocsdesign"), 120, 405, 3180, 3765);
    Command1 = ui::placed(new QPushButton(QStringLiteral("Cancel"), picDocs), QStringLiteral("Command1"), 1980, 4305,
                          1335, 315);
    picDocs->hide();

    connect(cmdLoad, &QPushButton::clicked, this, [this] { cmdLoad_Click(); });
    connect(cmdStartdoc, &QPushButton::clicked, this, [this] { cmdStartdoc_Click(); });
    connect(cmdSavedoc, &QPushButton::clicked, this, [this] { cmdSavedoc_Click(); });
    connect(cmdDeldoc, &QPushButton::clicked, this, [this] { cmdDeldoc_Click(); });
    connect(cmdLogos, &QPushButton::clicked, this, [this] { cmdLogos_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(lstDocsdesign, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { lstDocsdesign_Click(); });
}

void TemplateDesign::build_printing_page()
{
    QWidget* p = picWP2;
    lblWP2 = ui::placed(new QLabel(QStringLiteral("Word Processing - document printing"), p),
                        QStringLiteral("lblWP2"), 120, 60, 5000, 255);
    lblStep1[0] = ui::placed(new QLabel(QStringLiteral("Step 1   Select the document"), p), ui::name_at("lblStep1", 0),
                             120, 360, 4500, 255);
    lstDocsprint = ui::placed(new QListWidget(p), QStringLiteral("lstDocsprint"), 120, 660, 4500, 3000);
    lstDocsprint->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Label15 = ui::placed(new QLabel(QStringLiteral("Note that you can print more than one document at a time.  "
                                                   "Hold down Ctrl to multi-select."),
                                    p),
                         QStringLiteral("Label15"), 120, 3720, 4500, 480);
    Label15->setWordWrap(true);
    lblStep1[2] = ui::placed(new QLabel(QStringLiteral("Alternatively, you can print one or more of the pre-defined "
                                                       "documents listed below."),
                                        p),
                             ui::name_at("lblStep1", 2), 120, 4260, 4500, 480);
    lblStep1[2]->setWordWrap(true);
    lstOthers = ui::placed(new QListWidget(p), QStringLiteral("lstOthers"), 120, 4560, 4500, 900);
    lstOthers->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lblStep1[2]->hide();
    lstOthers->hide();

    // The window's own student list and its heading stand in the second column.
    lblStep1[1] = nullptr;
    if (QListWidget* l = host_.lstStudents[0]) {
        ui::placed(l, l->objectName(), 4860, 660, 4500, 4800);
        if (auto* head = p->findChild<QLabel*>(QStringLiteral("lblStep2")))
            ui::placed(head, head->objectName(), 4860, 360, 4500, 255);
    }
    cmdAllstudents[0] = ui::placed(new QPushButton(QStringLiteral("Select all students"), p),
                                   ui::name_at("cmdAllstudents", 0), 4860, 5520, 2400, 330);
    if (host_.formsPage)
        cmdAllstudents[1] = ui::placed(new QPushButton(QStringLiteral("Select all students"), host_.formsPage),
                                       ui::name_at("cmdAllstudents", 1), 240, 6000, 2400, 330);
    lblStep1[3] = ui::placed(new QLabel(QStringLiteral("Or select employers"), p), ui::name_at("lblStep1", 3), 9600, 360,
                             3000, 255);
    Option1[0] = ui::placed(new QRadioButton(QStringLiteral("Select all employers"), p), ui::name_at("Option1", 0), 9600,
                            660, 3000, 270);
    Option1[1] = ui::placed(new QRadioButton(QStringLiteral("Select just current employers"), p),
                            ui::name_at("Option1", 1), 9600, 960, 3000, 270);
    Option1[2] = ui::placed(new QRadioButton(QStringLiteral("Select students"), p), ui::name_at("Option1", 2), 9600, 1260,
                            3000, 270);
    Option1[2]->hide();
    Option1[2]->setChecked(true);
    lblFinally[1] = ui::placed(new QLabel(QStringLiteral("Step 3"), p), ui::name_at("lblFinally", 1), 120, 6000, 900, 255);
    ucCheckbox1 = ui::placed(new QCheckBox(QStringLiteral("Print multiple copies where a document is found to have "
                                                          "references to placments or courses and the student has "
                                                          "more than one placment or course"),
                                           p),
                             QStringLiteral("ucCheckbox1"), 1080, 5940, 8280, 480);
    ui::wrap_caption(ucCheckbox1);
    lblFinally[0] = ui::placed(new QLabel(QStringLiteral("Step 4"), p), ui::name_at("lblFinally", 0), 120, 6600, 900, 255);
    cmdGeneratedocs = ui::placed(new QPushButton(QStringLiteral("Print the documents"), p),
                                 QStringLiteral("cmdGeneratedocs"), 1080, 6540, 2400, 420);
    connect(cmdGeneratedocs, &QPushButton::clicked, this, [this] { cmdGeneratedocs_Click(); });
    for (int i : {0, 1})
        if (cmdAllstudents[size_t(i)])
            connect(cmdAllstudents[size_t(i)], &QPushButton::clicked, this, [this, i] { cmdAllstudents_Click(i); });
    connect(lstDocsprint, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { lstDocsprint_Click(); });
    connect(lstOthers, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { lstOthers_Click(); });
}

// ================================================================ the store

bool TemplateDesign::list_documents(int NewTab)
{
    // Read first: a year file out of reach is told once and leaves the lists
    // as they were.
    std::vector<std::pair<QString, qlonglong>> documents;
    const bool read = errors::guard(kModule, "list_documents", [&] {
        DbJob job(QStringLiteral("Printing"));
        auto rs = job->openRecordset(QStringLiteral("Select * from [Documents] ORDER BY [Title]"));
        for (; !rs->eof(); rs->moveNext())
            documents.emplace_back(rs->field(1).text(), qlonglong(rs->field(0).toLong()));
        rs->close();
    });
    if (!read)
        return false;
    lstOthers->clear();
    lstOthers->addItem(QStringLiteral("Corvale Student Enrolment Form (TEC)"));
    lstOthers->addItem(QStringLiteral("Corvale Student Amendment Form (TEC)"));
    lstOthers->addItem(QStringLiteral("Corvale Student Withdrawal Form (TEC)"));
    lstDocsdesign->clear();
    lstDocsprint->clear();
    QListWidget* list = NewTab == 0 ? lstDocsdesign : lstDocsprint;
    for (const auto& [title, key] : documents) {
        auto* item = new QListWidgetItem(title, list);
        item->setData(Qt::UserRole, key);
    }
    return true;
}

bool TemplateDesign::open_page()
{
    // The design tab's list is read before anything changes; the tab then
    // comes to the front without a second reading.
    if (!list_documents(0))
        return false;
    Option1[2]->setChecked(true);
    if (host_.vsiDocs->currentIndex() != 0) {
        listed_ = true;
        host_.vsiDocs->setCurrentIndex(0);
        listed_ = false;
    }
    return true;
}

void TemplateDesign::lstDocsdesign_Click()
{
    QListWidgetItem* item = lstDocsdesign->currentItem();
    if (!item || !item->isSelected())
        return;
    const std::int64_t key = item->data(Qt::UserRole).toLongLong();
    // The row is read whole before the page changes: a year file out of
    // reach is told once and leaves the editor, the name and the logos as
    // they were, so that a save afterwards stores only what the user sees.
    std::optional<TemplateRow> row;
    std::array<db::Value, 7> stored;
    const auto read_row = [&] {
        row.reset();
        return errors::guard(kModule, "lstDocsdesign_Click", [&] {
            DbJob job(QStringLiteral("Printing"));
            auto rs =
                job->openRecordset(QStringLiteral("Select * from [Documents] where [ID] = ") + QString::number(key));
            if (!rs->eof()) {
                // An empty alignment reads as "No logo". One that names none of
                // the four options chooses none, and a save keeps it as stored.
                const auto index = [](const db::Value& v) {
                    const int k = stored_logo_align(v).value_or(-1);
                    return k >= 0 && k <= 3 ? k : -1;
                };
                row = TemplateRow{rs->field(1).text(), rs->field(2).text(), rs->field(3).text(),
                                  rs->field(4).text(), index(rs->field(5)), index(rs->field(6))};
                for (int c = 1; c <= 6; ++c)
                    stored[size_t(c)] = rs->field(c);
            }
            rs->close();
        });
    };
    // The template shown, edited, is stored or dropped before another takes
    // its place; kept, it stays shown and highlighted. Stored, the row is
    // read again: the save may have written the very template chosen.
    bool read = read_row();
    if (read && row) {
        bool stored = false;
        if (!offer_to_save(&stored)) {
            highlight_shown();
            return;
        }
        if (stored)
            read = read_row();
    }
    if (!read) {
        // The entry of the template still shown is the one highlighted.
        highlight_shown();
        return;
    }
    if (!row) {
        // Deleted by another copy since the list was read: the entry goes,
        // and the page keeps what it holds.
        delete item;
        return;
    }
    editor()->clear();
    txtDocname->setText(row->title);
    richtext::read_rtf(row->rtf, editor()->document());
    txtLogo[0]->setText(row->topLogo);
    txtLogo[1]->setText(row->bottomLogo);
    choose_option(0, row->topAlignment);
    choose_option(1, row->bottomAlignment);
    for (int slot : {0, 1}) {
        QLineEdit* t = txtLogo[size_t(slot)];
        if (t->text().isEmpty()) {
            t->setText(kNoLogo);
            continue;
        }
        if (t->text() == kNoLogo)
            continue;
        const QString path = shell::program_file(t->text());
        if (QFileInfo::exists(path)) {
            set_preview(slot, path);
            if (logo_alignment(slot) <= 0)
                choose_option(slot, 1);
        } else if (slot == 0) {
            t->setText(kNoLogo);
        } else {
            ui::MsgBox(QStringLiteral("Logo not found"), ui::vbOKOnly);
        }
    }
    shownKey_ = key;
    // Each column with what shows it: a save leaves alone what the user
    // left alone (the text as stored, a logo the folder lacks).
    shown_.clear();
    shown_.shown(1, stored[1], {txtDocname});
    shown_.shown(2, stored[2], [this] { return QVariant(editor()->document()->toHtml()); });
    shown_.shown(3, stored[3], {txtLogo[0]});
    shown_.shown(4, stored[4], {txtLogo[1]});
    shown_.shown(5, stored[5], [this] { return QVariant(logo_alignment(0)); });
    shown_.shown(6, stored[6], [this] { return QVariant(logo_alignment(1)); });
    set_unsaved(false);
    picDocs->hide();
}

void TemplateDesign::highlight_shown()
{
    for (int i = 0; i < lstDocsdesign->count(); ++i) {
        QListWidgetItem* entry = lstDocsdesign->item(i);
        if (shownKey_ != 0 && entry->data(Qt::UserRole).toLongLong() == shownKey_) {
            lstDocsdesign->setCurrentItem(entry);
            return;
        }
    }
    lstDocsdesign->setCurrentItem(nullptr);
    lstDocsdesign->clearSelection();
}

void TemplateDesign::cmdLoad_Click()
{
    picDocs->show();
    picDocs->raise();
}

void TemplateDesign::Command1_Click() { picDocs->hide(); }

std::int64_t store_template(db::Database& d, const TemplateRow& row, bool* fresh)
{
    // The write lock is taken before the look-up: a copy saving the same
    // new title meanwhile is waited for, and its row is then found.
    std::optional<db::Transaction> tx;
    basCV::begin_write(d, tx);
    std::unique_ptr<db::Recordset> rs;
    if (row.shown > 0) {
        rs = d.openRecordset(QStringLiteral("Select * from [Documents] where [ID] = ?"), {qint64(row.shown)});
        if (rs->eof() || rs->field(1).text() != row.title)
            rs.reset();
    }
    if (!rs)
        rs = d.openRecordset(QStringLiteral("Select * from [Documents] where [Title] = ?"), {row.title});
    const bool added = rs->eof();
    // Into the row shown, what the user left alone is not written.
    const bool shown = !added && row.shown != 0 && rs->field(0).longOr(0) == row.shown;
    const auto write = [&](int c) { return !shown || !row.keep[size_t(c)]; };
    recordset_action(*rs, added ? rsAdd : rsEdit);
    const QString texts[] = {row.title, row.rtf, row.topLogo, row.bottomLogo};
    for (int c = 1; c <= 4; ++c) {
        if (!write(c))
            continue;
        if (c >= 3 && row.logoAsStored[size_t(c - 3)])
            rs->set(c, *row.logoAsStored[size_t(c - 3)]);
        else
            rs->set(c, texts[c - 1]);
    }
    const int alignments[2] = {row.topAlignment, row.bottomAlignment};
    for (int slot : {0, 1}) {
        if (!write(5 + slot))
            continue;
        if (alignments[slot] >= 0)
            rs->set(5 + slot, alignments[slot]);
        else if (added)
            rs->set(5 + slot, 0);   // every reader expects a number, 0 for no logo
    }
    recordset_action(*rs, rsUpdate);
    const std::int64_t key = rs->lastModified();
    rs->close();
    tx->commit();
    if (fresh)
        *fresh = added;
    return key;
}

void delete_template(db::Database& d, const QString& name, std::int64_t shown)
{
    std::unique_ptr<db::Recordset> rs;
    if (shown > 0) {
        rs = d.openRecordset(QStringLiteral("Select * from [Documents] where [ID] = ?"), {qint64(shown)});
        if (rs->eof() || rs->field(1).text() != name)
            rs.reset();
    }
    // The title is bound, so that any name, an apostrophe in it too, finds its row.
    if (!rs)
        rs = d.openRecordset(QStringLiteral("Select * from [Documents] where [Title] = ?"), {name});
    if (!rs->eof())
        recordset_action(*rs, rsDelete);
    rs->close();
}

void TemplateDesign::cmdSavedoc_Click()
{
    const QString name = txtDocname->text();
    if (name.isEmpty()) {
        ui::MsgBox(QStringLiteral("Please give your document a name"), ui::vbOKOnly);
        return;
    }
    const bool saved = errors::guard(kModule, "cmdSavedoc_Click", [&] {
        TemplateRow row;
        row.title = name;
        row.rtf = richtext::write_rtf(editor()->document());
        row.topLogo = txtLogo[0]->text();
        row.bottomLogo = txtLogo[1]->text();
        row.topAlignment = logo_alignment(0);
        row.bottomAlignment = logo_alignment(1);
        row.shown = shownKey_;
        for (const int c : shown_.kept_columns())
            row.keep[size_t(c)] = true;
        // A logo left as shown is the one stored, whatever its box shows in
        // its place (the prompt, for a file the folder lacks): a row stored
        // under another title takes it as well.
        if (const auto top = shown_.kept(3)) {
            row.topLogo = top->text();
            row.logoAsStored[0] = *top;
        }
        if (const auto bottom = shown_.kept(4)) {
            row.bottomLogo = bottom->text();
            row.logoAsStored[1] = *bottom;
        }
        DbJob job(QStringLiteral("Printing"));
        bool fresh = false;
        const std::int64_t key = store_template(job.db(), row, &fresh);
        if (fresh)
            add_sorted(lstDocsdesign, name, key);
        // Stored into another row (a title of another template): that
        // row's values are what the page shows now.
        if (key != shownKey_) {
            shown_.clear();
            keep_logos_shown(row.topLogo, row.bottomLogo);
        }
        shownKey_ = key;
        shown_.saved([&](int c) {
            const db::Value values[] = {QString(),
                                        row.title,
                                        row.rtf,
                                        row.logoAsStored[0].value_or(row.topLogo),
                                        row.logoAsStored[1].value_or(row.bottomLogo),
                                        row.topAlignment,
                                        row.bottomAlignment};
            return values[size_t(c)];
        });
    });
    if (saved)
        set_unsaved(false);
}

void TemplateDesign::cmdStartdoc_Click()
{
    if (!offer_to_save())
        return;
    start_new();
}

void TemplateDesign::start_new()
{
    editor()->clear();
    set_tab_stops();
    txtDocname->clear();
    shownKey_ = 0;
    // The logos stay as the page holds them, a stored name in place of the
    // prompt its box shows among them.
    const auto top = shown_.kept(3);
    const auto bottom = shown_.kept(4);
    shown_.clear();
    keep_logos_shown(top ? top->text() : txtLogo[0]->text(), bottom ? bottom->text() : txtLogo[1]->text());
    // The empty document holds no edit: whatever the page showed has been
    // stored or dropped.
    set_unsaved(false);
    editor_focus();
}

void TemplateDesign::keep_logos_shown(const QString& top, const QString& bottom)
{
    const QString logos[2] = {top, bottom};
    for (int slot : {0, 1})
        if (logos[slot] != txtLogo[size_t(slot)]->text())
            shown_.shown(3 + slot, logos[slot], {txtLogo[size_t(slot)]});
}

bool TemplateDesign::unsaved() const { return ui::back_colour(cmdSavedoc) == ui::kLightRed; }

bool TemplateDesign::offer_to_save(bool* stored)
{
    if (stored)
        *stored = false;
    if (!unsaved())
        return true;
    // Only No throws the edit away: the question left by Escape or closed
    // keeps the template shown with it, as a refused save does.
    return ui::offer_to_save(
        QStringLiteral("Save changes to the document?"),
        [&] {
            cmdSavedoc_Click();
            if (unsaved())
                return false;
            if (stored)
                *stored = true;
            return true;
        },
        [] {}, ui::vbQuestion);
}

bool TemplateDesign::settle_unsaved()
{
    if (!offer_to_save())
        return false;
    set_unsaved(false);
    return true;
}

void TemplateDesign::cmdDeldoc_Click()
{
    const QString name = txtDocname->text();
    if (ui::MsgBox(QStringLiteral("Are you sure that you wish to delete the document named : ") + name +
                       QLatin1Char('?'),
                   ui::vbYesNo) != ui::vbYes)
        return;
    errors::guard(kModule, "cmdDeldoc_Click", [&] {
        DbJob job(QStringLiteral("Printing"));
        delete_template(job.db(), name, shownKey_);
        list_documents(0);
        start_new();
    });
}

void TemplateDesign::vsiDocs_Switch(int NewTab)
{
    const int old = shownTab_;
    shownTab_ = NewTab;
    if (listed_)
        return;
    bool read = false;
    if (NewTab == 1) {
        // The students are not read after a failure to read the documents.
        read = list_documents(1);
        if (read && host_.list_students)
            host_.list_students();
    } else {
        read = list_documents(0);
    }
    // Told already: a tab whose documents could not be read is not brought
    // forward with an empty list. The page shows the tab it showed.
    if (!read && old != NewTab) {
        listed_ = true;
        host_.vsiDocs->setCurrentIndex(old);
        listed_ = false;
    }
}

void TemplateDesign::cmdGeneratedocs_Click()
{
    print::Document& vsp1 = *host_.vsp1;
    bool& bDocstarted = *host_.bDocstarted;
    const QString nothing =
        QStringLiteral("No students had placments or courses to cause their documents to be printed.");
    // The standard forms are not printed from here.
    if (!lstOthers->selectedItems().isEmpty()) {
        cmdAllstudents[0]->setText(QStringLiteral("Select all students"));
        if (bDocstarted)
            vsp1.EndDoc();
        ui::MsgBox(nothing, ui::vbOKOnly);
        return;
    }
    // Documents print portrait on the report set-up, with their own margins.
    if (host_.start_report)
        host_.start_report();
    bDocstarted = false;
    vsp1.setMarginTop(800);
    vsp1.setMarginBottom(800);
    vsp1.setMarginLeft(900);
    vsp1.setMarginRight(900);
    if (host_.show_preview)
        host_.show_preview();
    std::vector<std::int64_t> chosen;
    std::map<std::int64_t, QString> titles;
    for (int i = 0; i < lstDocsprint->count(); ++i)
        if (lstDocsprint->item(i)->isSelected()) {
            const std::int64_t id = lstDocsprint->item(i)->data(Qt::UserRole).toLongLong();
            chosen.push_back(id);
            titles[id] = lstDocsprint->item(i)->text();
        }
    std::vector<qint64> students;
    if (QListWidget* l = host_.lstStudents[0])
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->isSelected())
                students.push_back(qint64(l->item(i)->data(Qt::UserRole).toLongLong()));
    const Recipients who = Option1[2]->isChecked()   ? Recipients::Students
                           : Option1[0]->isChecked() ? Recipients::AllEmployers
                                                     : Recipients::CurrentEmployers;
    cmdAllstudents[0]->setText(QStringLiteral("Select all students"));
    BatchResult done;
    const bool ran = errors::guard(kModule, "cmdGeneratedocs_Click", [&] {
        DbJob job(QStringLiteral("Printing"));
        // The batch's progress, copy by copy, with Cancel, once the batch has
        // the year database: a cancelled batch keeps the copies composed so
        // far. It is gone before any report of the run.
        ui::Progress progress(picWP2, QStringLiteral("prgDocuments"), QStringLiteral("Printing"),
                              QStringLiteral("Printing the documents"));
        const BatchProgress told = [&progress](const QString& title, int copy, int copies) {
            return progress.step(QStringLiteral("Printing ") + title + QStringLiteral(": document ") +
                                     QString::number(copy) + QStringLiteral(" of ") + QString::number(copies),
                                 copy - 1, copies);
        };
        // No click made while the batch prints acts afterwards.
        ui::Busy busy(host_.vsiDocs, ui::Busy::KeepEnabled);
        done = print_templates(vsp1, bDocstarted, job.db(), chosen, who, students, told);
    });
    // The preview holds this run only: a failed run, or one that composed
    // nothing, leaves no earlier document to print.
    if (ran && bDocstarted) {
        vsp1.EndDoc();
    } else {
        vsp1.Discard();
        bDocstarted = false;
    }
    if (host_.note_preview)
        host_.note_preview(ran ? batch_note(done) : QString());
    // The batch's own error report has told the user; nothing more. The
    // window goes back to the page it showed: an empty preview would pass
    // for a batch that had nothing to print.
    if (!ran) {
        if (host_.leave_preview)
            host_.leave_preview();
        return;
    }
    if (done.iDocsprinted == 0)
        ui::MsgBox(nothing, ui::vbOKOnly);
    if (!done.photographs.isEmpty())
        ui::MsgBox(QStringLiteral("These photographs could not be found or read and were left out:") +
                       QLatin1Char('\r') + done.photographs.join(QLatin1Char('\r')),
                   ui::vbOKOnly);
    if (!done.gone.empty()) {
        QStringList names;
        for (std::int64_t id : done.gone)
            names << titles[id];
        ui::MsgBox(QStringLiteral("These documents are no longer stored and were not printed:") + QLatin1Char('\r') +
                       names.join(QLatin1Char('\r')),
                   ui::vbOKOnly);
    }
}

void TemplateDesign::Generatedoc(qint64 lStudentID, qint64 lPlacementId, qint64 lCourseID)
{
    print::Document& vsp1 = *host_.vsp1;
    bool& bDocopen = *host_.bDocstarted;
    const Current c = current();
    DesignedTemplate t;
    t.title = c.name;
    t.details = c.rtf;
    t.topLogo = c.logos[0];
    t.bottomLogo = c.logos[1];
    t.topLogoAlign = c.alignments[0];
    t.bottomLogoAlign = c.alignments[1];
    ComposeOptions how;
    how.kind = Composition::SingleMerge;
    errors::guard(kModule, "Generatedoc", [&] {
        DbJob job(QStringLiteral("Printing"));
        compose_designed(vsp1, t, MergeIds{lStudentID, lPlacementId, lCourseID}, bDocopen, {}, how);
    });
    bDocopen = vsp1.isStarted();
}

void TemplateDesign::lstDocsprint_Click() { lstOthers->clearSelection(); }

void TemplateDesign::lstOthers_Click() { lstDocsprint->clearSelection(); }

void TemplateDesign::picWP1_Resize()
{
    const int W = ui::twips(picWP1->width());
    const int H = ui::twips(picWP1->height());
    editor()->setGeometry(ui::px(90), ui::px(780), ui::px(W - 180), ui::px(H - 870));
    QWidget* panel = picLogo[2];
    panel->move((picWP1->width() - panel->width()) / 2, (picWP1->height() - panel->height()) / 2);
}

void TemplateDesign::set_tab_stops()
{
    QList<QTextOption::Tab> stops;
    for (int twips = 1000; twips <= 10000; twips += 1000)
        stops.append(QTextOption::Tab(twips / 15.0, QTextOption::LeftTab));
    QTextDocument* doc = editor()->document();
    settingStops_ = true;
    // Part of the loading: nothing to undo.
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (!b.blockFormat().tabPositions().isEmpty())
            continue;
        QTextBlockFormat f;
        f.setTabPositions(stops);
        QTextCursor(b).mergeBlockFormat(f);
    }
    doc->setUndoRedoEnabled(undo);
    settingStops_ = false;
}

void TemplateDesign::RichTextBox1_Change()
{
    if (settingStops_ || (host_.bLoading && *host_.bLoading))
        return;
    set_unsaved(true);
}

void TemplateDesign::set_unsaved(bool unsaved)
{
    ui::set_back_colour(cmdSavedoc, unsaved ? ui::kLightRed : ui::kButtonFace);
}

TemplateDesign::Current TemplateDesign::current() const
{
    Current c;
    c.name = txtDocname->text();
    c.rtf = richtext::write_rtf(editor()->document());
    for (int slot : {0, 1}) {
        c.logos[size_t(slot)] = txtLogo[size_t(slot)]->text();
        c.alignments[size_t(slot)] = logo_alignment(slot);
    }
    return c;
}

// ================================================================ housekeeping

void TemplateDesign::cmbDocfonts_Click()
{
    if ((host_.bLoading && *host_.bLoading) || (host_.bFormloading && *host_.bFormloading))
        return;
    QTextCharFormat f;
    f.setFontFamilies({host_.cmbDocfonts->currentText()});
    editor()->mergeCurrentCharFormat(f);
    editor_focus();
}

void TemplateDesign::cmbDocfontsizes_Click()
{
    if ((host_.bLoading && *host_.bLoading) || (host_.bFormloading && *host_.bFormloading))
        return;
    bool ok = false;
    const double size = host_.cmbDocfontsizes->currentText().trimmed().toDouble(&ok);
    if (ok && size > 0) {
        QTextCharFormat f;
        f.setFontPointSize(size);
        editor()->mergeCurrentCharFormat(f);
    }
    editor_focus();
}

void TemplateDesign::cmdAllstudents_Click(int Index)
{
    QPushButton* b = cmdAllstudents[size_t(Index)];
    QListWidget* list = host_.lstStudents[size_t(Index)];
    if (!b || !list)
        return;
    if (b->text() == QStringLiteral("Select all students")) {
        list->selectAll();
        b->setText(QStringLiteral("De-select all students"));
    } else {
        list->clearSelection();
        b->setText(QStringLiteral("Select all students"));
    }
}

void TemplateDesign::editor_focus()
{
    if (editor()->window()->isVisible())
        editor()->setFocus();
}

}  // namespace documents
