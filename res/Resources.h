// The program as the framework knows it: its resources and its names (the application's name, the
// documents folder's variable, the state folder, the recovery note, the hidden files of a save).
// Every entry point hands it in first: AfxSetModule(TallivexModule()).
#pragma once

#include "afx/AfxModule.h"

struct AFX_KEY_HINT;

const AFX_MODULE& TallivexModule();
// The images of icon 128, the program's icon, one PNG file for each size (made from res/icons/).
std::span<const AFX_ICON_IMAGE> TallivexIcons();
// The keys the command bar of the list screen and of the document list show.
std::span<const AFX_KEY_HINT> ListScreenKeyHints();
std::span<const AFX_KEY_HINT> DocListKeyHints();
