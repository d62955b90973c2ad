// What the sheet window needs of the Job Browser, without the browser's own headers: the command
// that shows it, and the list its WKRX_WM_OPENSHEETS message carries.
#pragma once

#include <windows.h>

#include <vector>

class IMPN_Sheet;

// What WKRX_WM_OPENSHEETS carries to the frame that showed the browser: lParam is the address
// of this list, valid while the message is sent; each entry holds one sheet reference for the
// receiver (WKRX_SheetHandOver::Adopt), which takes the entries it keeps out of the list.
using WKRX_SheetsToOpen = std::vector<IMPN_Sheet*>;

// The Job Browser command of a sheet window: creates the browser the first time, else restores
// it and brings it to the top; from now on its Open hands the checked sheets to frame.
void WKRX_ShowJobBrowser(HWND frame);
