// Compiled on the desktop window system's include path, this finds its own header and not the
// terminal's: the two window systems stand side by side on the window layer.
#include "afx/CQtPeer.h"
#include "afx/CScreen.h"
