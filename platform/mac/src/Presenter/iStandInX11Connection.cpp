// The connection a start makes to its X display (see iStandInX11Connection.h).
#include "iStandInX11Connection.h"

#include <X11/Xauth.h>
#include <xcb/xcb.h>

#include <poll.h>

#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

namespace {

constexpr std::chrono::milliseconds kPatience{5000};
constexpr std::chrono::milliseconds kFirstPause{20};
constexpr std::chrono::milliseconds kLongestPause{500};
// The least time the server is given to answer a set-up asked of it after a failed attempt.
constexpr std::chrono::milliseconds kLeastAnswerTime{500};

std::chrono::milliseconds TimeLeft(std::chrono::steady_clock::time_point deadline) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                               std::chrono::steady_clock::now());
}

// A socket of the probe's own, closed when it goes.
class ProbeSocket {
public:
  ProbeSocket() = default;
  explicit ProbeSocket(int fd) : m_Fd(fd) {}
  ~ProbeSocket() {
    if (m_Fd >= 0)
      close(m_Fd);
  }
  ProbeSocket(ProbeSocket&& other) noexcept : m_Fd(std::exchange(other.m_Fd, -1)) {}
  ProbeSocket& operator=(ProbeSocket&& other) noexcept {
    std::swap(m_Fd, other.m_Fd);
    return *this;
  }
  ProbeSocket(const ProbeSocket&) = delete;
  ProbeSocket& operator=(const ProbeSocket&) = delete;

  int Get() const { return m_Fd; }

private:
  int m_Fd = -1;
};

// What the display's server answers a connection's set-up, asked as the X library asks it: at the
// display's local address (the abstract one first, then the file) with the credentials the
// library finds there for the display (of the kinds this probe can send).
struct SetUpAnswer {
  enum class Kind {
    kNoServer,  // nothing takes connections there: error says what the connection met
    kEnded,     // the server ended the connection, or gave no answer in time
    kRefused,   // the server answered with a refusal: reason is its own
    kAccepted,  // the server would set a client up now: held keeps that client connected
  };
  Kind kind = Kind::kEnded;  // until the server answered
  int error = 0;
  std::string reason;
  ProbeSocket held;
};

// The local socket of the display; *error says what the last address met when none took it.
ProbeSocket ConnectLocally(int number, int* error) {
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
  *error = ENOENT;
  for (const bool abstract : {true, false}) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t skip = abstract ? 1 : 0;  // an abstract name starts with a zero byte
    std::memcpy(address.sun_path + skip, path.data(), path.size());
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + skip + path.size());
    ProbeSocket probe(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (probe.Get() < 0) {
      *error = errno;
      return ProbeSocket();
    }
    if (connect(probe.Get(), reinterpret_cast<const sockaddr*>(&address), length) == 0)
      return probe;
    *error = errno;
  }
  return ProbeSocket();
}

// The set-up request in this machine's byte order, with the credentials the X library would send
// over a local connection to the display: the user's authority file's entry for this host and
// display number.
std::string SetUpRequest(int number) {
  auto padded = [](std::string text) {
    text.resize((text.size() + 3) / 4 * 4, '\0');
    return text;
  };
  std::string name;
  std::string data;
  char host[256] = {};
  const std::string display = std::to_string(number);
  char kind[] = "MIT-MAGIC-COOKIE-1";
  char* kinds[] = {kind};
  int kindLengths[] = {static_cast<int>(sizeof kind - 1)};
  if (gethostname(host, sizeof host - 1) == 0) {
    if (Xauth* entry = XauGetBestAuthByAddr(
            FamilyLocal, static_cast<unsigned short>(std::strlen(host)), host,
            static_cast<unsigned short>(display.size()), display.c_str(), 1, kinds, kindLengths)) {
      name.assign(entry->name, entry->name_length);
      data.assign(entry->data, entry->data_length);
      XauDisposeAuth(entry);
    }
  }
  const std::uint16_t head[] = {11, 0, static_cast<std::uint16_t>(name.size()),
                                static_cast<std::uint16_t>(data.size()), 0};
  const std::uint16_t one = 1;
  std::string request(1, *reinterpret_cast<const char*>(&one) == 1 ? 'l' : 'B');
  request += '\0';
  request.append(reinterpret_cast<const char*>(head), sizeof head);
  return request + padded(name) + padded(data);
}

// Reads exactly size bytes before the deadline; false when the connection ended or time ran out.
bool ReadAll(int fd, char* into, std::size_t size, std::chrono::steady_clock::time_point deadline) {
  for (std::size_t got = 0; got < size;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd wait{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0)
      return false;
    const ssize_t taken = recv(fd, into + got, size - got, 0);
    if (taken <= 0)
      return false;
    got += static_cast<std::size_t>(taken);
  }
  return true;
}

// The server's words without the zero bytes and line ends around them.
std::string Trimmed(std::string text) {
  const std::size_t end = text.find_last_not_of(std::string("\0\r\n \t", 5));
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

SetUpAnswer AskForSetUp(int number, std::chrono::milliseconds patience) {
  SetUpAnswer answer;
  int error = 0;
  ProbeSocket connection = ConnectLocally(number, &error);
  if (connection.Get() < 0) {
    answer.kind = SetUpAnswer::Kind::kNoServer;
    answer.error = error;
    return answer;
  }
  const std::string request = SetUpRequest(number);
  // A server that ended the connection fails the write, without a signal.
  if (send(connection.Get(), request.data(), request.size(), MSG_NOSIGNAL) !=
      static_cast<ssize_t>(request.size()))
    return answer;
  const auto deadline = std::chrono::steady_clock::now() + patience;
  unsigned char head[8] = {};
  if (!ReadAll(connection.Get(), reinterpret_cast<char*>(head), sizeof head, deadline))
    return answer;
  enum : unsigned char {
    kFailed = 0,
    kSuccess = 1,
    kAuthenticate = 2
  };
  if (head[0] == kSuccess) {
    answer.kind = SetUpAnswer::Kind::kAccepted;
    answer.held = std::move(connection);
    return answer;
  }
  std::uint16_t units = 0;
  std::memcpy(&units, head + 6, sizeof units);
  std::string more(std::size_t{units} * 4, '\0');
  if ((head[0] != kFailed && head[0] != kAuthenticate) ||
      !ReadAll(connection.Get(), more.data(), more.size(), deadline))
    return answer;
  // A failure gives its reason's length; a request for more authentication pads its reason.
  if (head[0] == kFailed)
    more.resize(std::min<std::size_t>(head[1], more.size()));
  answer.kind = SetUpAnswer::Kind::kRefused;
  answer.reason = Trimmed(more);
  return answer;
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
  // A client the server set up: held while the next attempt is made, so that a server that resets
  // when its last client leaves does not reset under that attempt.
  ProbeSocket accepted;
  for (int attempt = 1;; ++attempt) {
    if (Display* display = TryToOpen(name))
      return display;
    // The X library keeps no reason; the server, asked the same, tells it.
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
    SetUpAnswer answer = AskForSetUp(number, std::max(kLeastAnswerTime, TimeLeft(deadline)));
    switch (answer.kind) {
      case SetUpAnswer::Kind::kNoServer:
        *failure = std::string("no X server takes connections there (") +
                   std::strerror(answer.error) + ")";
        return nullptr;
      case SetUpAnswer::Kind::kRefused:
        *failure = "the X server refused the connection: " + answer.reason;
        return nullptr;
      case SetUpAnswer::Kind::kAccepted:
        accepted = std::move(answer.held);
        break;
      case SetUpAnswer::Kind::kEnded:
        break;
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
