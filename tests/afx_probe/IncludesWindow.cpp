// Compiled on the data layer's include path alone, as every data-layer source is, this finds the
// data layer's header and not the window layer's: strings and files know no windows.
#include "afx/CString.h"
#include "afx/CWnd.h"
