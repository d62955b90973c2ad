// What the program's list browsers share: their small image list (bitmap 201, the row icon of an
// ink without colour), their columns, the swatch painted over a row's icon, and the Add command
// that lists preview files as separations.
#pragma once

#include "GLIB/GLIB_String.h"
#include "IMPN/IMPN_Separation.h"

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <vector>

struct WKRX_BrowserColumn {
  UINT titleId;  // string-table text of the header
  int width;     // pixels
  int format;    // LVCFMT_LEFT or LVCFMT_RIGHT
};

// Gives list its small image list (owned by the list from then on), its columns and full-row
// selection. False when the image list cannot be made.
bool WKRX_InitListBrowser(HWND list, const std::vector<WKRX_BrowserColumn>& columns);

// Fills the icon rectangle of row, one pixel in at top and bottom, with color; with outline the
// rectangle's frame is drawn in color instead (pure white would vanish on the white list).
void WKRX_PaintRowSwatch(HWND list, HDC dc, int row, COLORREF color, bool outline = false);

// The preview files chosen in one Add, read as separations.
struct WKRX_AddedFiles {
  std::vector<std::unique_ptr<IMPN_Separation>> separations;
  GLIB_WString firstFolder;  // the folder of the first chosen file
  bool chosen = false;       // false after Cancel or a failed dialog
};

// Runs the open-file dialog for preview files from the remembered folder, reads each chosen file
// and warns once about the ones that are no preview files. fullInit prepares each separation's
// tiles for reading (the ink coverage counts them); otherwise only its ink is resolved. A failed
// dialog (a selection too long for its buffer) is reported with its text and adds nothing.
WKRX_AddedFiles WKRX_AddPreviewFiles(HWND owner, bool fullInit);

// Tells once how many files were not added since they are no (readable) preview files.
void WKRX_WarnRejectedFiles(HWND owner, int rejected);

// The full path of the folder that holds file.
GLIB_WString WKRX_FolderPathOf(const GFIL_FileSpec& file);
