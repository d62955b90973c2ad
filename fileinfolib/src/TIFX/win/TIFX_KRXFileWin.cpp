#include "TIFX/TIFX_KRXFile.h"

#include "GFIL/GFIL_Utils.h"
#include "GFIL/win/GFIL_FileSystemWin32.h"

#include <tiffio.h>

tiff* TIFX_KRXFile::OpenHandle(void* openOptions) {
  // libtiff hands the name to CreateFileW as it is: a long path needs its long form.
  const GLIB_WString path = GFIL_FileSystemWin32::SystemPath(GFIL_PlatformPathFromSpec(*this));
  return TIFFOpenWExt(path.c_str(), kOpenMode, static_cast<TIFFOpenOptions*>(openOptions));
}
