// The logon window: the first window of the program. While it loads it
// chooses the year database of the run; the user then logs on against
// [Users] and the main window takes over.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

class frmCVSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmCVSplash(QWidget* parent = nullptr);

    // The window's load: chooses the year database. Afterwards either
    // sDbpath names it, or ui::program_ended() is true.
    void Form_Load();
    void Form_Activate();
    void cmdEnter_Click();
    void ucButton1_Click();
    void retrieve_preferred_year();

    // Whether the last press logged the user on (the main window is then shown).
    bool loggedOn() const { return loggedOn_; }
    int tries() const { return iTries; }

    QLabel* picSplash;
    QLabel* Picture2;
    QLabel* lblVersion;
    QLabel* vseSitename;
    QLabel* lblLogon;
    QLabel* lblPassword;
    QLineEdit* txtLogon;
    QLineEdit* txtPassword;
    QPushButton* cmdEnter;
    QPushButton* ucButton1;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void logon_lookup(bool& succeeded);
    short iTries = 0;
    bool loggedOn_ = false;
};
