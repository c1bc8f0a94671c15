// The expenditure pages of the print-lists window (the TEC returns and the
// full costs analysis), registered as the window's panels of pages 5 and 7.
#pragma once

namespace app {

void register_cost_panels();

}  // namespace app
