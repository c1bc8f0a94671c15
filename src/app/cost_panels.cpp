/*
 * Connects the expenditure pages to the prints window. host_of packs what a page needs from the
 * window into one struct of callbacks and a pointer, and CostsPanel wraps a page in a widget of
 * the type the window's panels have. Registration only hands over two factories; a page and its
 * panel are built when a factory is called with a window.
 */
#include "app/cost_panels.h"

#include "costs/print_pages.h"
#include "lists/frmCVPrints.h"

#include <QVBoxLayout>

namespace app {

namespace {

// The callbacks hold the window by reference and vsp1 points into it, so the host must not be used
// after the window is gone.
costs::PrintsHost host_of(frmCVPrints& w)
{
    costs::PrintsHost h;
    h.vsp1 = &w.vsp1;
    h.start_report = [&w] { w.start_report(); };
    h.set_table = [&w](const QString& format, const QString& head, int state) {
        w.sTableformat = format;
        w.sTablehead = head;
        w.iListstate = std::int16_t(state);
    };
    h.show_preview = [&w] { w.show_page(6); };
    h.set_pdf_caption = [&w](const QString& caption) { w.cmdEmail->setText(caption); };
    h.current_year = [] { return lists::current_year(); };
    return h;
}

// A page of the expenditure area laid over its place in the window.
template <class Page>
class CostsPanel : public lists::PrintsPanel {
public:
    explicit CostsPanel(Page* page)
    {
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        // The layout makes the page a child of this panel, which then deletes it.
        l->addWidget(page);
        page_ = page;
    }
    void prepare() override
    {
        // Decided at compile time: for a page type without prepare() this call does nothing.
        if constexpr (requires(Page& p) { p.prepare(); })
            page_->prepare();
    }
    Page* page_;
};

}  // namespace

void register_cost_panels()
{
    lists::register_prints_panel(5, [](frmCVPrints& w) -> lists::PrintsPanel* {
        return new CostsPanel<costs::ReturnsPage>(new costs::ReturnsPage(host_of(w), w.txtReturns));
    });
    lists::register_prints_panel(7, [](frmCVPrints& w) -> lists::PrintsPanel* {
        // The window's own table heading is not repeated while the page is chosen.
        return new CostsPanel<costs::AnalysisPage>(new costs::AnalysisPage(host_of(w)));
    });
}

}  // namespace app
