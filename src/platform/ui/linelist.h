// A list box of text lines kept in a model of its own: one list of texts,
// added in blocks, with no item object per line. Progress lists that grow
// by tens of thousands of lines while a job runs use it.
#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStringList>

namespace ui {

class LineList : public QListView {
    Q_OBJECT
public:
    explicit LineList(QWidget* parent = nullptr);

    int count() const;
    // The line's text, or the empty text for a row the list does not have.
    QString text(int row) const;
    const QStringList& lines() const;

    // Adds the lines at the end, as one change of the list.
    void addLines(const QStringList& lines);
    void clear();
    // The row at the top of the view (the first row that shows), or -1.
    int topRow() const;
    // Shows the row at the top of the view, as far as the list can scroll.
    void scrollToRow(int row);

private:
    class Model;
    Model* model_;
};

}  // namespace ui
