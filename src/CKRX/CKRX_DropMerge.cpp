/*
 * Turns a drop of preview files into a new sheet. The dropped specs are first filtered to those
 * that open as valid preview files. Those are merged into the viewed side of the shown sheet's
 * front or back list, keeping out duplicates under the chosen rule. Whether two specs are the same
 * file is left to the caller's comparator. CKRX_SheetFromDrop runs these steps in that order and
 * builds the sheet from the merged lists.
 */
#include "CKRX/CKRX_DropMerge.h"

#include "GLIB/GLIB_Exception.h"
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Sheet.h"
#include "IMPN/IMPN_Surface.h"
#include "TIFX/TIFX_Exception.h"
#include "TIFX/TIFX_KRXFile.h"

#include <algorithm>

namespace {

bool IsValidPreviewFile(GFIL_FileSpec const& spec) {
  try {
    TIFX_KRXFile file(spec);
    file.Open();
    bool const valid = file.IsValid();
    file.Close();
    return valid;
  } catch (TIFX_Exception const&) {
    return false;
  } catch (GLIB_Exception const&) {
    return false;
  }
}

GFIL_FileSpecVector SpecsOf(IMPN_Surface const& surface) {
  GFIL_FileSpecVector specs;
  for (IMPN_Separation const* separation : surface.GetSeparations())
    specs.push_back(separation->GetFileSpec());
  return specs;
}

bool Holds(GFIL_FileSpecVector const& specs, GFIL_FileSpec const& spec, CKRX_SameFile const& same) {
  return std::any_of(specs.begin(), specs.end(),
                     [&](GFIL_FileSpec const& held) { return same(held, spec); });
}

}  // namespace

GFIL_FileSpecVector CKRX_ValidPreviewFiles(GFIL_FileSpecVector const& dropped) {
  GFIL_FileSpecVector valid;
  for (GFIL_FileSpec const& spec : dropped)
    if (IsValidPreviewFile(spec))
      valid.push_back(spec);
  return valid;
}

CKRX_SheetFiles CKRX_FilesOf(IMPN_Sheet const* sheet) {
  CKRX_SheetFiles files;
  if (sheet != nullptr) {
    files.front = SpecsOf(sheet->GetFrontSurface());
    files.back = SpecsOf(sheet->GetBackSurface());
  }
  return files;
}

CKRX_SheetFiles CKRX_MergeDroppedFiles(CKRX_SheetFiles shown, bool backViewed,
                                       GFIL_FileSpecVector const& dropped, CKRX_DropDuplicates rule,
                                       CKRX_SameFile const& same) {
  // shown is taken by value, so this reference edits only the copy that is returned; the caller's
  // lists stay unchanged.
  GFIL_FileSpecVector& viewed = backViewed ? shown.back : shown.front;
  GFIL_FileSpecVector const& other = backViewed ? shown.front : shown.back;
  bool const otherSideCounts = rule == CKRX_DropDuplicates::kWholeSheet;
  for (GFIL_FileSpec const& spec : dropped) {
    // Each accepted file is appended to viewed straight away, so a repeat later in the same drop
    // is kept out too. For example, dropping {a, a, b} onto a front of {b} under kViewedSurface
    // gives a front of {b, a}.
    if (Holds(viewed, spec, same) || (otherSideCounts && Holds(other, spec, same)))
      continue;
    viewed.push_back(spec);
  }
  return shown;
}

IMPN_SheetReference CKRX_SheetFromDrop(IMPN_Sheet const* sheet, bool backViewed,
                                       GFIL_FileSpecVector const& dropped, CKRX_DropDuplicates rule,
                                       CKRX_SameFile const& same) {
  GFIL_FileSpecVector const valid = CKRX_ValidPreviewFiles(dropped);
  // A drop with no valid file gives an empty reference, even when a sheet is shown.
  if (valid.empty())
    return IMPN_SheetReference();
  CKRX_SheetFiles files =
      CKRX_MergeDroppedFiles(CKRX_FilesOf(sheet), backViewed, valid, rule, same);
  return IMPN_SheetReference(new IMPN_Sheet(files.front, files.back));
}
