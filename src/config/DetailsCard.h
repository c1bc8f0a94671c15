// The read-only cards that show one provider or one assessor: captions in a
// left column, values in a right one, and the e-mail address as a link that
// opens a new message in the user's mail program. The caller sets the card's
// key, calls display() and shows the card modally; Close discards it.
#pragma once

#include "platform/db/db.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <array>
#include <vector>

namespace config {

class DetailsCard : public QDialog {
    Q_OBJECT
public:
    // A click on any label of the card; only the e-mail label reacts.
    void Label1_Click(int Index);
    void Command1_Click();

    // Labels by their numbers; numbers the card does not use are null.
    std::array<QLabel*, 26> Label1{};
    QPushButton* Command1;

protected:
    struct Row {
        int caption;        // the caption label's number
        const char* text;   // its text
        int lines;          // value labels beside it, one under the other
    };
    // Lays the card out: the rows that name the provider or assessor, then
    // the contact rows both cards have (contact, telephone, cell phone,
    // e-mail, four lines each of the postal and the physical address), top to
    // bottom, value labels numbered from 6 in order.
    DetailsCard(QWidget* parent, const char* objectName, const QString& title, const std::vector<Row>& ownRows);

    void clear_values();
    // Fills the value labels (6 onwards from columns 1 onwards) from the
    // first row the query finds; none leaves them as they are. Errors are
    // reported as the procedure "display" of `module`, and give false.
    bool show_first(const char* module, const QString& job, const QString& sql, const db::Value& key);

    void showEvent(QShowEvent* event) override;

private:
    void show_values(const std::vector<QString>& values);

    int emailLabel_ = 0;
    int lastValue_;
};

}  // namespace config
