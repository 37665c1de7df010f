// Compiled on the window layer's include path alone, as every window-layer source is, this finds
// the window layer's header and not the terminal's: the windows reach the terminal only through
// their window system.
#include "afx/CWnd.h"
#include "afx/CScreen.h"
