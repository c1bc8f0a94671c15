// The read-only cards that show one provider or one assessor: captions in a
// left column, values in a right one, and the e-mail address as a link that
// opens a new message in the user's mail program. The caller sets the card's
// key, calls display() and shows the card modally; Close discards it.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <array>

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
    // Lays the card out: the rows top to bottom, value labels numbered from 6
    // in order; emailLabel is the value label of the e-mail address.
    DetailsCard(QWidget* parent, const QString& title, const std::vector<Row>& rows, int emailLabel);

    // Fills value labels 6 onwards from columns 1 onwards of the record.
    void show_values(const std::vector<QString>& values);
    void clear_values();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int emailLabel_;
    int lastValue_;
};

}  // namespace config
