// Reads one chosen preview file into a separation of its own, for the lists of files the user
// picks by hand (the add-files dialogs and the ink coverage's panels).
#pragma once

#include "GFIL/GFIL_FileSpec.h"
#include "IMPN/IMPN_Separation.h"

#include <memory>

// The file's separation, or null when it is no preview file or cannot be read. fullInit prepares
// its tiles for reading (the ink coverage counts them); otherwise only its ink is resolved.
// Exceptions of other kinds than the reader's and the foundation's pass to the caller.
std::unique_ptr<IMPN_Separation> CKRX_ReadSeparation(GFIL_FileSpec const& spec, bool fullInit);
