// The withdrawal panel of a placement: whether the student withdrew, the
// dates of the withdrawal and of its report to TEC, and where the student
// went. It keeps its six values in public members; the host sets them and
// calls setup to show them, and reads them back when it saves. Each edit of
// the user's is copied into its member at once and raises changed().
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <array>
#include <cstdint>

class ucWithdrawn : public QWidget {
    Q_OBJECT
public:
    explicit ucWithdrawn(QWidget* parent = nullptr);

    std::int16_t iWithdrawn = 0;   // 0 not withdrawn, 1 withdrawn
    QString sDatewithdrawn;
    QString sDateReported;
    QString sDestination;
    QString sContact;
    QString sPhone;

    // Shows the six values as they stand (any number but 0 as withdrawn)
    // without marking anything changed.
    void setup();
    void disable();
    void enable();

    // The user's edits as the handlers take them.
    void chkWithdrawn_Click();
    void txtDatewithdrawn_LostFocus();
    void txtDateReported_LostFocus();

    QCheckBox* chkWithdrawn;
    QLineEdit* txtDatewithdrawn;
    QLineEdit* txtDateReported;
    QLineEdit* txtDestination;
    QLineEdit* txtContact;
    QLineEdit* txtPhone;

Q_SIGNALS:
    // The user changed a value (or left a date box): the placement has a
    // change to save. Never raised by setup.
    void changed();

private:
    QString& value(int box);
    void box_Change(int box);
    void date_left(int box, bool ticks);

    std::array<QLineEdit*, 5> box_{};
    std::int16_t bLoading = 0;
};
