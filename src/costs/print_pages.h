// The print-lists window's two expenditure pages: "TEC returns" (the three
// details that head the return and "Generate summary") and "Full costs
// analysis" (the list format and its two buttons). The window lends them its
// print document and its preview through a PrintsHost.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <array>
#include <functional>

namespace print {
class Document;
}

namespace costs {

struct PrintsHost {
    print::Document* vsp1 = nullptr;
    // The window's report set-up (a fresh document on vsp1, no document begun).
    std::function<void()> start_report;
    // The table whose head the window repeats on new pages, and the list state.
    std::function<void(const QString& format, const QString& head, int listState)> set_table;
    // Shows the preview page.
    std::function<void()> show_preview;
    // The caption of the preview page's PDF button.
    std::function<void(const QString&)> set_pdf_caption;
    // The year the window prints.
    std::function<QString()> current_year;
};

class ReturnsPage : public QWidget {
    Q_OBJECT
public:
    // boxes: the window's three header boxes, which the page takes over and
    // places.
    ReturnsPage(PrintsHost host, std::array<QLineEdit*, 3> boxes, QWidget* parent = nullptr);

    // The page is shown by its tab button: the students' costs are gathered
    // again when "Accumulate costs" reads as 1.
    void prepare();
    void cmdGenerateFunding_Click(int index);
    void txtReturns_LostFocus(int index);

    QLabel* lblFinancials;
    std::array<QPushButton*, 2> cmdGenerateFunding{};   // index 1 only
    std::array<QLabel*, 4> Label9{};
    std::array<QLineEdit*, 3> txtReturns{};
    QLabel* Label11;
    QLabel* Picture4;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Stores the boxes marked; throws on failure.
    void store_boxes(const std::array<bool, 3>& which);
    void generate_left();

    PrintsHost host_;
    // Boxes left for "Generate summary" and not stored yet: the click
    // stores them with its own reading of the year, so that one click
    // meets the year file once (and tells a failure once).
    std::array<bool, 3> leftForGenerate_{};
    // A box was left for the button and the button has not been clicked
    // since: leaving the button stores the box after all.
    bool leftUnclicked_ = false;
    // The box last left was left by Tab or Shift+Tab.
    bool leftByKeys_ = false;
};

class AnalysisPage : public QWidget {
    Q_OBJECT
public:
    explicit AnalysisPage(PrintsHost host, QWidget* parent = nullptr);

    // 0: the analysis on the preview; 1: the same and "Cost details.csv".
    void cmdprintcosts_Click(int index);

    QGroupBox* Frame5;
    std::array<QRadioButton*, 2> optFormat{};
    std::array<QPushButton*, 2> cmdprintcosts{};

private:
    PrintsHost host_;
};

}  // namespace costs
