// The preview of a print document: the last document ended on it, one page
// at a time, with page buttons and a zoom. "Print page" prints Page().
#pragma once

#include "platform/print/print.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QToolButton;

namespace print {

class Preview : public QWidget {
    Q_OBJECT
public:
    explicit Preview(QWidget* parent = nullptr);

    // Shows the document's last ended pages, and each document ended on it
    // from now on (from its first page).
    void setDocument(Document* doc);
    Document* document() const { return doc_; }
    std::shared_ptr<const Pages> pages() const { return pages_; }

    int PageCount() const { return pages_ ? int(pages_->size()) : 0; }
    int Page() const { return page_; }       // 1-based; 0 when nothing is shown
    void setPage(int page);
    int Zoom() const { return zoom_; }       // percent of the real size
    void setZoom(int percent);               // 10 to 400
    // The page buttons and the zoom at the left of their bar (the default)
    // or at its right, leaving its left to the window's own buttons.
    void setBarAtRight(bool right);
    // The picture of the shown page as drawn (for tests).
    QImage pageImage() const { return image_; }

Q_SIGNALS:
    void pageChanged(int page);

private:
    void refresh();
    void render();

    QPointer<Document> doc_;
    std::shared_ptr<const Pages> pages_;
    int page_ = 0;
    int zoom_ = 75;
    QImage image_;
    QToolButton* first_ = nullptr;
    QToolButton* prev_ = nullptr;
    QToolButton* next_ = nullptr;
    QToolButton* last_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QHBoxLayout* bar_ = nullptr;
    QLabel* sheet_ = nullptr;
};

}  // namespace print
