// Holds wine's session up for the timing script, as a log-on holds a Windows desktop: it joins
// the desktop, which has wine start its desktop process and keep it while any program of the
// session uses it, and then waits until its standard input ends. A process that never joins the
// desktop (cmd) keeps only the server, and each timed start would then pay for starting the
// desktop process again, which a user's desktop never does.
#include <windows.h>

int main() {
  if (GetDesktopWindow() == nullptr)
    return 1;
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  char byte = 0;
  DWORD read = 0;
  while (ReadFile(input, &byte, 1, &read, nullptr) && read > 0) {
  }
  return 0;
}
