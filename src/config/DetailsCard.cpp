/*
 * Builds a card of numbered labels from a list of rows and fills it from the first record of a
 * query. The constructor works out which number the e-mail value gets and which value label is
 * last, and filling, clearing and clicking depend on those two numbers. show_first turns the
 * record into text and passes it to show_values, which pairs labels with columns by their numbers.
 */
#include "config/DetailsCard.h"

#include "platform/errors/errors.h"
#include "platform/ui/activation.h"
#include "platform/ui/ui.h"
#include "shell/sclsExecute.h"
#include "store/basCV.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

namespace config {

namespace {

// The caption label of the e-mail row.
constexpr int kEmailCaption = 3;

}  // namespace

DetailsCard::DetailsCard(QWidget* parent, const char* objectName, const QString& title,
                         const std::vector<Row>& ownRows)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QString::fromLatin1(objectName));
    std::vector<Row> rows = ownRows;
    rows.insert(rows.end(), {{25, "Contact", 1},
                             {1, "Telephone", 1},
                             {2, "Cell phone", 1},
                             {kEmailCaption, "Email", 1},
                             {4, "Postal Address", 4},
                             {0, "Physical Address", 4}});
    setWindowTitle(title);
    setModal(true);
    // close() also deletes the card, so it has to be created with new and not touched after it has
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(ui::px(4350), ui::px(5640) - ui::px(400));

    // Rows close enough together that the last address line stays clear of
    // the Close button.
    int top = 120;
    // The shared rows take 12 value labels, so a card whose own rows have n lines ends at label 17
    // + n. With one own line the e-mail value is label 10 and the last is 18. More than seven own
    // lines would run into 25, the Contact caption, and then past the end of the array.
    int value = 6;
    for (const Row& row : rows) {
        auto* cap = new QLabel(QString::fromLatin1(row.text), this);
        cap->setObjectName(QStringLiteral("Label1_%1").arg(row.caption));
        cap->setGeometry(ui::px(120), ui::px(top), ui::px(1545), ui::px(255));
        Label1[size_t(row.caption)] = cap;
        // Noted before the inner loop moves value on, while it is still the number of this row's
        // first value label.
        if (row.caption == kEmailCaption)
            emailLabel_ = value;
        for (int line = 0; line < row.lines; ++line, ++value) {
            auto* v = new QLabel(this);
            v->setObjectName(QStringLiteral("Label1_%1").arg(value));
            v->setGeometry(ui::px(1680), ui::px(top), ui::px(2505), ui::px(255));
            Label1[size_t(value)] = v;
            top += 270;
        }
        top += 30;
    }
    lastValue_ = value - 1;

    // The e-mail address reads as a link.
    QLabel* mail = Label1[size_t(emailLabel_)];
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    f.setUnderline(true);
    mail->setFont(f);
    QPalette p = mail->palette();
    p.setColor(QPalette::WindowText, ui::colour(0x00C00000));
    mail->setPalette(p);
    mail->setCursor(Qt::PointingHandCursor);

    // Unused numbers are null and are skipped. Each handler captures its own copy of i, so it
    // reports the number of the label clicked.
    for (int i = 0; i < int(Label1.size()); ++i)
        if (QLabel* l = Label1[size_t(i)])
            ui::on_click(l, [this, i] { Label1_Click(i); });

    Command1 = new QPushButton(QStringLiteral("Close"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(width() - ui::px(1215) - ui::px(120), height() - ui::px(420) - ui::px(120), ui::px(1215),
                          ui::px(420));
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

bool DetailsCard::show_first(const char* module, const QString& job, const QString& sql, const db::Value& key)
{
    return errors::guard(module, "display", [&] {
        basCV::DbJob use(job);
        auto rs = use->openRecordset(sql, {key});
        if (!rs->eof()) {
            std::vector<QString> values;
            // Column 0 is read too, although no label shows it, so that an index in values equals
            // the column number.
            for (int c = 0; c < rs->fieldCount(); ++c)
                values.push_back(rs->field(c).text());
            show_values(values);
        }
        rs->close();
    });
}

void DetailsCard::show_values(const std::vector<QString>& values)
{
    for (int i = 6; i <= lastValue_; ++i) {
        // Label 6 shows column 1, label 10 column 5. A label with no column behind it is emptied,
        // so no text of an earlier record stays.
        const size_t column = size_t(i - 5);
        Label1[size_t(i)]->setText(column < values.size() ? values[column] : QString());
    }
}

void DetailsCard::clear_values()
{
    for (int i = 6; i <= lastValue_; ++i)
        Label1[size_t(i)]->clear();
}

void DetailsCard::Label1_Click(int Index)
{
    if (Index != emailLabel_)
        return;
    const QString address = Label1[size_t(emailLabel_)]->text();
    if (address.isEmpty()) {
        ui::MsgBox(QStringLiteral("No email address"));
        return;
    }
    // A failure while the message is handed over leaves the card as it is.
    try {
        sclsExecute mail;
        mail.Calling_Form = this;
        mail.Address = address;
        mail.Body = QString();
        // Works on a copy, since remove() changes the string in place: "St Mary's" becomes "St
        // Marys" in the subject while sSchoolname keeps its apostrophe.
        mail.Subject = QString(basCV::sSchoolname).remove(QLatin1Char('\''));
        mail.Attach = QString();
        mail.Send_Mail();
    } catch (...) {
    }
    // Reached after success and after a swallowed exception alike, so the wait cursor does not
    // stay on.
    ui::hourglass(false);
}

void DetailsCard::Command1_Click() { close(); }

void DetailsCard::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred at show time on the area left free by taskbars, using the primary screen if the card
    // has none of its own.
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

}  // namespace config
