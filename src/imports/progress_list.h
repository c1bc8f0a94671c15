// The progress list of an import job: the lines the job reports and which
// line is at the top of the view. A job keeps its newest lines in view by
// moving the top line (the scroll rules); the window's list box shows the
// lines, drawn afresh at most a few times a second while the job runs, so
// that drawing does not slow a long job down.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace ui {
class LineList;
}

namespace imports {

class ProgressList {
public:
    // A list shown in the list box (or kept without one, in tests and the bench).
    explicit ProgressList(ui::LineList* box = nullptr);

    void clear();
    void add(const QString& line);

    const QStringList& lines() const { return lines_; }
    int count() const { return int(lines_.size()); }
    // The index of the line at the top of the view.
    int top() const { return top_; }
    void set_top(int index);

    // The scroll rules: after a line is added, the top line becomes the
    // count of lines less `keep` when the count, or the index of the top
    // line, is greater than `keep`.
    void scroll_when_count_over(int keep);
    void scroll_when_top_over(int keep);

    // Draws the list box, unless it was drawn moments ago; show() draws it
    // now, whatever pending lines it has.
    void repaint();
    void show();

private:
    void sync();

    QPointer<ui::LineList> box_;
    QStringList lines_;
    int top_ = 0;
    int shown_ = 0;          // lines already in the list box
    bool cleared_ = false;   // the box still holds lines of an earlier run
    QElapsedTimer drawn_;
};

}  // namespace imports
