// The withdrawal panel of a placement: whether the student withdrew, the
// dates of the withdrawal and of its report to TEC, and where the student
// went. It keeps its six values in public members; the host sets them and
// calls setup to show them, and reads them back when it saves.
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

    // Shows the six values without marking anything changed.
    void setup();
    void disable();
    void enable();

    QCheckBox* chkWithdrawn;
    QLineEdit* txtDatewithdrawn;
    QLineEdit* txtDateReported;
    QLineEdit* txtDestination;
    QLineEdit* txtContact;
    QLineEdit* txtPhone;

private:
    std::int16_t bLoading = 0;
};
