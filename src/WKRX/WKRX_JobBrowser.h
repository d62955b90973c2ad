// What the sheet window needs of the Job Browser, without the browser's own headers: the command
// that shows it (its WKRX_WM_OPENSHEETS carries a WKRX_SheetList).
#pragma once

#include "WKRX/WKRX_SheetHandOver.h"

#include <windows.h>

// The Job Browser command of a sheet window: creates the browser the first time, else restores
// it and brings it to the top; from now on its Open hands the checked sheets to frame.
void WKRX_ShowJobBrowser(HWND frame);

// At the program's end: destroys the browser and frees what it holds.
void WKRX_CloseJobBrowser();
