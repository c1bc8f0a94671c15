/*
 * Shows one page at a time of a document's last ended pages, as a picture in a scroll area under a
 * bar of page buttons and a zoom box. Ending the document leads to refresh(), which takes its
 * pages and returns to the first. Page and zoom changes go through setPage() and setZoom(), and
 * all of these finish in render(), which brings label, buttons and picture into line with page_,
 * zoom_ and pages_.
 */
#include "platform/print/preview.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace print {

Preview::Preview(QWidget* parent) : QWidget(parent)
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    auto* bar = new QHBoxLayout;
    bar_ = bar;
    bar->addStretch(0);
    auto button = [&](const QString& text, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(tip);
        bar->addWidget(b);
        return b;
    };
    first_ = button(QStringLiteral("|<"), QStringLiteral("First page"));
    prev_ = button(QStringLiteral("<"), QStringLiteral("Previous page"));
    pageLabel_ = new QLabel(this);
    pageLabel_->setMinimumWidth(90);
    pageLabel_->setAlignment(Qt::AlignCenter);
    bar->addWidget(pageLabel_);
    next_ = button(QStringLiteral(">"), QStringLiteral("Next page"));
    last_ = button(QStringLiteral(">|"), QStringLiteral("Last page"));
    zoomBox_ = new QComboBox(this);
    for (int z : {25, 50, 75, 100, 150, 200})
        zoomBox_->addItem(QStringLiteral("%1%").arg(z), z);
    // Entry 2 is 75, matching the initial zoom_.
    zoomBox_->setCurrentIndex(2);
    bar->addSpacing(12);
    bar->addWidget(zoomBox_);
    bar->addStretch(1);
    lay->addLayout(bar);
    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    // No parent is given because setWidget() below makes the scroll area its owner.
    sheet_ = new QLabel;
    sheet_->setFrameShape(QFrame::Box);
    scroll_->setWidget(sheet_);
    lay->addWidget(scroll_, 1);

    connect(first_, &QToolButton::clicked, this, [this] { setPage(1); });
    connect(prev_, &QToolButton::clicked, this, [this] { setPage(page_ - 1); });
    connect(next_, &QToolButton::clicked, this, [this] { setPage(page_ + 1); });
    connect(last_, &QToolButton::clicked, this, [this] { setPage(PageCount()); });
    // activated comes only from the user's choice, so setCurrentIndex() in setZoom() does not call
    // back here.
    connect(zoomBox_, &QComboBox::activated, this, [this](int i) { setZoom(zoomBox_->itemData(i).toInt()); });
    render();
}

void Preview::setBarAtRight(bool right)
{
    // The first and last items of the bar are its stretches; whichever has 1 takes the spare width
    // and pushes the controls to the other side.
    bar_->setStretch(0, right ? 1 : 0);
    bar_->setStretch(bar_->count() - 1, right ? 0 : 1);
}

void Preview::setDocument(Document* doc)
{
    if (doc_)
        disconnect(doc_, nullptr, this, nullptr);
    doc_ = doc;
    if (doc_)
        connect(doc_, &Document::ended, this, &Preview::refresh);
    refresh();
}

void Preview::refresh()
{
    // The shared pointer keeps these pages alive while the document composes its next ones.
    pages_ = doc_ ? doc_->endedPages() : nullptr;
    page_ = PageCount() > 0 ? 1 : 0;
    render();
    // Emitted even when the number is still 1, since the pages behind it may differ.
    Q_EMIT pageChanged(page_);
}

void Preview::setPage(int page)
{
    if (PageCount() == 0)
        return;
    // "Previous" on page 1 asks for 0, becomes 1 and stops at the next test.
    page = std::clamp(page, 1, PageCount());
    if (page == page_)
        return;
    page_ = page;
    render();
    Q_EMIT pageChanged(page_);
}

void Preview::setZoom(int percent)
{
    zoom_ = std::clamp(percent, 10, 400);
    const int i = zoomBox_->findData(zoom_);
    if (i >= 0)
        zoomBox_->setCurrentIndex(i);
    render();
}

void Preview::render()
{
    const int n = PageCount();
    pageLabel_->setText(n > 0 ? QStringLiteral("Page %1 of %2").arg(page_).arg(n) : QStringLiteral("No pages"));
    first_->setEnabled(page_ > 1);
    prev_->setEnabled(page_ > 1);
    next_->setEnabled(page_ < n);
    last_->setEnabled(page_ < n);
    // Covers a null pages_ too, which must not be dereferenced below.
    if (n == 0) {
        image_ = QImage();
        sheet_->clear();
        sheet_->resize(0, 0);
        return;
    }
    // 96 dpi is full size, so a zoom of 75 draws at 72 dpi.
    image_ = page_image(*pages_, page_, 96.0 * zoom_ / 100.0);
    sheet_->setPixmap(QPixmap::fromImage(image_));
    // The two extra pixels hold the one-pixel frame on each side.
    sheet_->resize(image_.size() + QSize(2, 2));
}

}  // namespace print
