// Compiled on the program's include path, as every program source is, this finds the program's
// own header and then stops at AFX_PROBE_HEADER, a header of the terminal or of Qt: the program
// reaches a window system only through the window layer.
#include "app/CTallivexApp.h"
#include AFX_PROBE_HEADER
