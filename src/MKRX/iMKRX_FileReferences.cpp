/*
 * Turns file references from outside into specs, catching the library's exceptions per item so
 * that a bad reference drops only itself.
 */
#include "MKRX/iMKRX_FileReferences.h"

#include "GFIL/mac/GFIL_FileSpecMacOS.h"
#include "GLIB/GLIB_Exception.h"
#include "UMAC/UMAC_FileUtils.h"

bool iMKRX_AppendFileSpec(FSRef const& ref, GFIL_FileSpecVector& specs) {
  try {
    specs.push_back(GFIL_FileSpecMacOS(ref));
    return true;
  } catch (GLIB_Exception const&) {
    return false;
  }
}

GFIL_FileSpecVector iMKRX_FileSpecsFromDrag(DragRef drag) {
  UInt16 count = 0;
  // If counting fails, count stays 0 and the result is empty. Drag items are numbered from 1.
  CountDragItems(drag, &count);
  GFIL_FileSpecVector specs;
  for (UInt16 index = 1; index <= count; ++index) {
    try {
      iMKRX_AppendFileSpec(UMAC_FileFolderFromDrag(drag, index), specs);
    } catch (GLIB_Exception const&) {
      // this item names no file; the others still count
    }
  }
  return specs;
}
