// The main window: the button bar that opens the work windows as the user's
// rights allow, the current year, the age of the school system's export
// file, the year menu and the year switch.
#pragma once

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <vector>

class frmCVMain : public QMainWindow {
    Q_OBJECT
public:
    // Makes the one main window of the run (replacing an earlier one).
    static frmCVMain* create();
    static frmCVMain* instance();
    ~frmCVMain() override;

    void MDIForm_Load();
    void MDIForm_Activate();

    void cmdStudents_Click();
    void cmdUsers_Click();
    void cmdConfig_Click();
    void cmdPrints_Click();
    void cmdUtilities_Click();
    void cmdProgress_Click();
    void cmdExit_Click();

    void unload_others();
    void clear_buttons();
    void load_databases();
    void dbases_Click(int index);

    // The manual button and the help, web-site, TEC and other-products menus.
    void Command2_Click();
    void help_Click(short index);
    void wsweb_Click(short index);
    void tec1_Click(short index);
    void os_Click(short index);

    // The open work window of that name, or null.
    QWidget* work_window(const QString& name) const;
    // The instant progress report, when open.
    QWidget* progress_window() const { return progress_; }

    QWidget* Picture1;
    QPushButton* cmdStudents;
    QPushButton* cmdUsers;
    QPushButton* cmdConfig;
    QPushButton* cmdPrints;
    QPushButton* cmdUtilities;
    QPushButton* Command2;
    QPushButton* cmdProgress;
    QPushButton* cmdExit;
    QLabel* lblYear;
    QLabel* Label3;
    QComboBox* cmbYear;
    QTextEdit* rtb1;
    QMdiArea* mdi;

    QMenu* mnuHelp;
    QMenu* dbase0;
    std::vector<QAction*> dbases;
    QMenu* ws;
    QMenu* tec0;
    QMenu* ows;
    std::vector<QAction*> help;
    std::vector<QAction*> wsweb;
    std::vector<QAction*> tec1;
    std::vector<QAction*> os;

protected:
    // Its own close box or the window manager's close ends the program as
    // Exit does, a changed student offered for saving first.
    void closeEvent(QCloseEvent* event) override;
    // The students window's own close box offers a changed student for
    // saving as well.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit frmCVMain(QWidget* parent = nullptr);
    bool check_right(int position);
    // Offers to save a changed student; false when the save was refused and
    // the caller must stop.
    bool check_for_changes();
    void load_utilities();
    void open_work_button(QPushButton* button, const QString& window, int right);
    void show_work_window(const QString& name);
    void show_export_age();

    bool bUnloading = false;
    // Exit has offered the student and closes the window: nothing more to ask.
    bool bExiting = false;
    QWidget* progress_ = nullptr;
};
