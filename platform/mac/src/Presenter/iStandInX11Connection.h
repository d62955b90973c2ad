// The connection a start makes to its X display.
#pragma once
#define Cursor XCursor
#include <X11/Xlib.h>
#undef Cursor

#include <string>

namespace standin_x11 {

// Connects to the display (null: the one DISPLAY names). An X server that resets as its last
// client leaves, as a server does unless told otherwise, drops the connections it is still setting
// up at that moment: a start beside clients that are ending meets this, and so does a start that
// ends its own earlier connection while it is the only client. Such a connection is made again,
// for a few seconds; a write into one the server ended fails that attempt, never by a signal. Null
// when none came; *failure then says what the last attempt met: the socket's error when no server
// takes connections there, the server's own reason when it refused the client (authorisation, too
// many clients), which fails at once, else that the server took the connection and ended it
// during its set-up.
Display* OpenDisplay(const char* name, std::string* failure);

}  // namespace standin_x11
