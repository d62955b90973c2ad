/*
 * Opens the file read-only through its macOS file reference, in kOpenMode, with the caller's
 * options.
 */
#include "TIFX/TIFX_KRXFile.h"

#include "GFIL/mac/GFIL_FileSpecMacOS.h"
#include "TIFX/mac/TIFX_MacTIFFAccess.h"

tiff* TIFX_KRXFile::OpenHandle(void* openOptions) {
  const FSRef ref = GFIL_FileSpecMacOS(*this).AsFSRef();
  return TIFFFSRefOpen(&ref, kOpenMode, static_cast<TIFFOpenOptions*>(openOptions));
}
