// Apple Help of the Mac stand-in: a bundle registers its help book, which gives the menu bar a
// Help menu whose item opens the book's front page in the desktop's viewer (xdg-open). The item's
// status is the program's to give; where no handler answers its update-status round, the
// system's standard handling enables it while a book is registered.
#pragma once
#include <CoreServices/Files.h>
#include <MacTypes.h>

// Registers the help book of the bundle at appBundleRef: noErr for an existing folder, fnfErr
// otherwise; registering a bundle again changes nothing.
OSStatus AHRegisterHelpBook(const FSRef* appBundleRef);
