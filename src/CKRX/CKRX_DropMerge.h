// Preview files dropped on a sheet view become a new sheet: the shown sheet's files with the valid
// dropped ones added to the side being viewed.
#pragma once

#include "GFIL/GFIL_FileSpec.h"
#include "IMPN/IMPN_SheetReference.h"

#include <functional>

// Which files already in the sheet keep a dropped file out; files of the same drop count too.
enum class CKRX_DropDuplicates {
  kViewedSurface,  // only the files of the side the drop joins
  kWholeSheet,     // the files of either side
};

// Whether two specs name the same file, as the platform compares files.
using CKRX_SameFile = std::function<bool(GFIL_FileSpec const&, GFIL_FileSpec const&)>;

struct CKRX_SheetFiles {
  GFIL_FileSpecVector front;
  GFIL_FileSpecVector back;
};

// The dropped specs that open as valid preview files, in the order of the drop. Each is tried on
// its own: one that cannot be opened or read costs only itself.
GFIL_FileSpecVector CKRX_ValidPreviewFiles(GFIL_FileSpecVector const& dropped);

// The sheet's files; none without a sheet.
CKRX_SheetFiles CKRX_FilesOf(IMPN_Sheet const* sheet);

// shown with every dropped file that the rule lets in appended to the viewed side's list.
CKRX_SheetFiles CKRX_MergeDroppedFiles(CKRX_SheetFiles shown, bool backViewed,
                                       GFIL_FileSpecVector const& dropped, CKRX_DropDuplicates rule,
                                       CKRX_SameFile const& same);

// The sheet that a drop on a view showing sheet (null: none) makes, or none when no dropped file
// is a valid preview file. A drop of files all already shown still makes a new sheet.
IMPN_SheetReference CKRX_SheetFromDrop(IMPN_Sheet const* sheet, bool backViewed,
                                       GFIL_FileSpecVector const& dropped, CKRX_DropDuplicates rule,
                                       CKRX_SameFile const& same);
