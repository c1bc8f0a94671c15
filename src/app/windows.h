// The program's work windows and utility panels, registered with the shell
// from above every area, so that no area reaches up for a window it opens.
#pragma once

namespace app {

// Registers every window the program has (called once at start and by tests).
void register_windows();

}  // namespace app
