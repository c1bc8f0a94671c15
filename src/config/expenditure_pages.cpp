/*
 * Keeps the single registered maker in a function-local static, created on first use; registering
 * again replaces the earlier one.
 */
#include "config/expenditure_pages.h"

namespace config {

namespace {

std::function<void(frmCVConfig*)>& maker()
{
    static std::function<void(frmCVConfig*)> m;
    return m;
}

}  // namespace

void register_expenditure_pages(std::function<void(frmCVConfig*)> make) { maker() = std::move(make); }

const std::function<void(frmCVConfig*)>& expenditure_pages_maker() { return maker(); }

}  // namespace config
