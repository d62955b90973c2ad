// What the menus and the application's standard handling ask of Apple Help.
#pragma once
#include <HIToolbox/Menus.h>
#include <MacTypes.h>

namespace standin_help {

// The command of the Help menu's item, which opens the program's book.
constexpr UInt32 kShowHelpBookCommand = 0x61686C70;  // 'ahlp'

// As on the Mac, a program with a registered help book has a Help menu at the end of its menu bar:
// its one item, the book's name ("<program> Help") with Command-?, opens the book. Added once to
// a menu bar, as the menu bar is set or a book is registered; nothing without a book.
void GiveMenuBarHelpMenu(MenuRef root);

// The Help item's status as the system gives it when no handler of the program answers:
// enabled while a book is registered. noErr.
OSStatus UpdateHelpItem(MenuRef menu, MenuItemIndex item);

// Opens the front page of the first book registered in the desktop's viewer (xdg-open, where the
// Mac has its help viewer): noErr once the viewer was started, fnfErr without a book or page.
OSStatus OpenHelpBook();

}  // namespace standin_help
