// The connection a start makes to its X display (see iStandInX11Connection.h).
#include "iStandInX11Connection.h"

#include <xcb/xcb.h>

#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kPatience{5000};
constexpr std::chrono::milliseconds kFirstPause{20};
constexpr std::chrono::milliseconds kLongestPause{500};

// What a socket met at the display's local address: 0 when a server took it, else the error of
// the connection (the abstract address is tried first, as the X library tries it, then the file).
int LocalSocketError(int number) {
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
  int error = ENOENT;
  for (const bool abstract : {true, false}) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t skip = abstract ? 1 : 0;  // an abstract name starts with a zero byte
    std::memcpy(address.sun_path + skip, path.data(), path.size());
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + skip + path.size());
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
      return errno;
    error = connect(probe, reinterpret_cast<const sockaddr*>(&address), length) == 0 ? 0 : errno;
    close(probe);
    if (error == 0)
      return 0;
  }
  return error;
}

// Holds back, on this thread, the SIGPIPE that a write into a connection the server has ended
// raises: a server that drops a connection between the X library's check that it can write and
// its write of the set-up request would otherwise end the program, by the signal's default,
// instead of failing that one attempt. A SIGPIPE the attempt raised is taken before the thread's
// mask is given back; one that was waiting already is left waiting.
class BrokenPipeHeldBack {
public:
  BrokenPipeHeldBack() {
    sigemptyset(&m_BrokenPipe);
    sigaddset(&m_BrokenPipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &m_BrokenPipe, &m_Original);
    m_WaitingBefore = Waiting();
  }
  ~BrokenPipeHeldBack() {
    if (!m_WaitingBefore && Waiting()) {
      const timespec none{};
      sigtimedwait(&m_BrokenPipe, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &m_Original, nullptr);
  }
  BrokenPipeHeldBack(const BrokenPipeHeldBack&) = delete;
  BrokenPipeHeldBack& operator=(const BrokenPipeHeldBack&) = delete;

private:
  static bool Waiting() {
    sigset_t waiting;
    return sigpending(&waiting) == 0 && sigismember(&waiting, SIGPIPE) == 1;
  }

  sigset_t m_BrokenPipe;
  sigset_t m_Original;
  bool m_WaitingBefore = false;
};

Display* TryToOpen(const char* name) {
  const BrokenPipeHeldBack heldBack;
  return XOpenDisplay(name);
}

}  // namespace

namespace standin_x11 {

Display* OpenDisplay(const char* name, std::string* failure) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  std::chrono::milliseconds pause = kFirstPause;
  for (int attempt = 1;; ++attempt) {
    if (Display* display = TryToOpen(name))
      return display;
    // The X library keeps no reason; the display's socket tells whether a server is there.
    char* host = nullptr;
    int number = 0;
    if (!xcb_parse_display(name, &host, &number, nullptr)) {
      *failure = "the display's name is not one the X library reads";
      return nullptr;
    }
    const bool local = host[0] == '\0' || std::strcmp(host, "unix") == 0;
    std::free(host);
    if (!local) {
      *failure = "the X library made no connection to it over the network";
      return nullptr;
    }
    if (const int error = LocalSocketError(number); error != 0) {
      *failure = std::string("no X server takes connections there (") + std::strerror(error) + ")";
      return nullptr;
    }
    if (std::chrono::steady_clock::now() + pause > deadline) {
      *failure = "the X server took the connection and ended it during its set-up, " +
                 std::to_string(attempt) + " times in " + std::to_string(kPatience.count() / 1000) +
                 " s";
      return nullptr;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, kLongestPause);
  }
}

}  // namespace standin_x11
