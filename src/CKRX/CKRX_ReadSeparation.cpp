/*
 * Opens the file as a preview file and builds a separation from it. An invalid file, or a reader
 * or foundation exception thrown while opening or initialising, gives null.
 */
#include "CKRX/CKRX_ReadSeparation.h"

#include "GLIB/GLIB_Exception.h"
#include "TIFX/TIFX_Exception.h"
#include "TIFX/TIFX_KRXFile.h"

std::unique_ptr<IMPN_Separation> CKRX_ReadSeparation(GFIL_FileSpec const& spec, bool fullInit) {
  try {
    TIFX_KRXFile file(spec);
    file.Open();
    if (!file.IsValid())
      return nullptr;
    auto separation = std::make_unique<IMPN_Separation>(file);
    if (fullInit)
      separation->Init();
    else
      separation->InitInk();
    return separation;
  } catch (TIFX_Exception const&) {
  } catch (GLIB_Exception const&) {
  }
  return nullptr;
}
