// File references handed in from outside (an open-documents event, a drop) made into specs one
// at a time, so that a reference that names nothing costs only itself.
#pragma once

#include "GFIL/GFIL_FileSpec.h"

#include <CoreServices/Files.h>
#include <HIToolbox/Drag.h>

// Appends the spec of the item ref names and answers true; answers false and appends nothing
// when ref names no item (the item moved or was deleted, or the bytes are no reference).
bool iMKRX_AppendFileSpec(FSRef const& ref, GFIL_FileSpecVector& specs);

// The specs of the drag's items that name a file or folder, in item order; an item that carries
// no file URL, or names nothing, is left out.
GFIL_FileSpecVector iMKRX_FileSpecsFromDrag(DragRef drag);
