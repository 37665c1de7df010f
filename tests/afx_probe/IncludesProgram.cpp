// Compiled on the framework's include path alone, as every framework source is, this finds the
// framework's header and not the program's: the framework cannot reach the program.
#include "afx/CWinApp.h"
#include "res/Resource.h"
