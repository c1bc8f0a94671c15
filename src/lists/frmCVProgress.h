// The instant progress report: a small top-level window with the nine
// figures of the year's standards and credits, recomputed from the year
// database each time it becomes the active window, and printed straight to
// the printer. It stores nothing.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <array>

class QCloseEvent;

class frmCVProgress : public QWidget {
    Q_OBJECT
public:
    explicit frmCVProgress(QWidget* parent = nullptr);

    // Opens with the nine boxes empty.
    void Form_Load();
    // The figures afresh from the year database open now. Figures that cannot
    // be counted leave the boxes as they were; a window that has shown none
    // yet closes rather than stand open empty, as if the year held nothing.
    void Form_Activate();
    // "Print": the title and the nine boxes as they stand.
    void Command1_Click();
    // "Exit": closes the window.
    void cmdExit_Click();

    // The texts of the nine boxes, in box order.
    QStringList figures() const;

    std::array<QLabel*, 9> Label1{};     // by their index, not their row
    std::array<QLineEdit*, 9> Text1{};
    QPushButton* Command1;
    QPushButton* cmdExit;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool counted_ = false;   // the boxes show figures counted since the window opened
};
