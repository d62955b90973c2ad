// The presenter's connection to its display (run under tools/screen-run): a server that drops the
// first connections it is setting up, as an X server does while it resets, still gives the
// presenter its display; a server that drops every one, or no server at all, fails the opening
// with what the connection met, and a connection ended before the X library wrote into it ends
// only that attempt, not the program.
#include <gtest/gtest.h>

#include <HIToolbox/CarbonEvents.h>
#include <HIToolbox/StandInPresenter.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

int DisplayNumberOf(const char* name) {
  const char* colon = name ? std::strrchr(name, ':') : nullptr;
  return colon ? std::atoi(colon + 1) : -1;
}

sockaddr_un AbstractAddressOf(int number, socklen_t* length) {
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + 1, path.data(), path.size());
  *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
  return address;
}

bool ExistsDisplaySocketFile(int number) {
  return access(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), F_OK) == 0;
}

// A listening socket at the abstract address of a display number nobody uses; -1 when none.
int ListenAtAFreeDisplayNumber(int* number) {
  for (int candidate = 500; candidate < 600; ++candidate) {
    if (ExistsDisplaySocketFile(candidate))
      continue;
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    socklen_t length = 0;
    const sockaddr_un address = AbstractAddressOf(candidate, &length);
    if (bind(listener, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
        listen(listener, 16) == 0) {
      *number = candidate;
      return listener;
    }
    close(listener);
  }
  return -1;
}

// A display of the test's own at a free display number, on the abstract address the X library
// tries first: it ends the first connections it takes at once (all of them for -1) and relays the
// later ones to the display of the run. Given the path of a fifo that XAUTHORITY names, it stops
// reading each dropped connection while the X library, just connected, waits on that file for its
// credentials, and only then lets it read the file: the library's set-up request goes into a
// connection the server no longer reads, every time.
class DroppingDisplay {
public:
  explicit DroppingDisplay(int dropped, std::string authorityFifo = std::string())
      : m_Dropped(dropped),
        m_AuthorityFifo(std::move(authorityFifo)) {
    m_Listener = ListenAtAFreeDisplayNumber(&m_Number);
    if (m_Listener >= 0 && pipe2(m_Stop, O_CLOEXEC) == 0)
      m_Server = std::thread([this] { Serve(); });
  }
  ~DroppingDisplay() {
    if (m_Server.joinable()) {
      (void)!write(m_Stop[1], "x", 1);
      m_Server.join();
    }
    for (std::thread& relay : m_Relays)
      relay.join();
    for (int fd : m_Unread)
      close(fd);
    for (int fd : {m_Listener, m_Stop[0], m_Stop[1]})
      if (fd >= 0)
        close(fd);
  }
  DroppingDisplay(const DroppingDisplay&) = delete;
  DroppingDisplay& operator=(const DroppingDisplay&) = delete;

  bool Listening() const { return m_Server.joinable(); }
  std::string Name() const { return ":" + std::to_string(m_Number); }
  int Taken() const { return m_Taken; }

private:
  void Serve() {
    for (;;) {
      pollfd waits[2] = {{m_Listener, POLLIN, 0}, {m_Stop[0], POLLIN, 0}};
      if (poll(waits, 2, -1) < 0 || waits[1].revents != 0)
        return;
      const int client = accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0)
        continue;
      if (++m_Taken <= m_Dropped || m_Dropped < 0) {
        if (m_AuthorityFifo.empty()) {
          close(client);
        } else {
          // The client has gone on to this connection: the one before is done with.
          for (int unread : m_Unread)
            close(unread);
          m_Unread.clear();
          shutdown(client, SHUT_RD);
          // Kept open while the client writes: a closed end would show it a hang-up first, and
          // the library would give up without writing. One that nobody waited on the file for
          // (the client's look at the socket, or a client already past the file, now waiting for
          // an answer) is ended at once.
          if (OpenAuthorityToItsReader())
            m_Unread.push_back(client);
          else
            close(client);
        }
        continue;
      }
      m_Relays.emplace_back([this, client] { Relay(client); });
    }
  }

  // Opens the fifo for writing once the client waits on it for reading, and closes it at once:
  // the client reads no credentials and goes on. False when no client came to it for a while.
  bool OpenAuthorityToItsReader() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < deadline) {
      const int writer = open(m_AuthorityFifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (writer >= 0) {
        close(writer);
        return true;
      }
      if (errno != ENXIO)  // ENXIO: nobody reads it yet
        return false;
      pollfd stop = {m_Stop[0], POLLIN, 0};
      if (poll(&stop, 1, 2) != 0)
        return false;
    }
    return false;
  }

  // Copies what each side sends to the other until one of them ends or the test does.
  void Relay(int client) {
    socklen_t length = 0;
    const sockaddr_un address = AbstractAddressOf(DisplayNumberOf(std::getenv("DISPLAY")), &length);
    const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(server, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
      char buffer[65536];
      for (bool open = true; open;) {
        pollfd waits[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {m_Stop[0], POLLIN, 0}};
        if (poll(waits, 3, -1) < 0 || waits[2].revents != 0)
          break;
        for (int side = 0; side < 2 && open; ++side) {
          if (waits[side].revents == 0)
            continue;
          const ssize_t got = read(waits[side].fd, buffer, sizeof buffer);
          // A side that already ended must not end the test by SIGPIPE.
          open = got > 0 && send(waits[1 - side].fd, buffer, static_cast<std::size_t>(got),
                                 MSG_NOSIGNAL) == got;
        }
      }
    }
    close(server);
    close(client);
  }

  const int m_Dropped;
  const std::string m_AuthorityFifo;
  int m_Listener = -1;
  int m_Number = -1;
  int m_Stop[2] = {-1, -1};
  std::atomic<int> m_Taken{0};
  std::thread m_Server;
  std::vector<std::thread> m_Relays;  // the server thread's alone until it is joined
  std::vector<int> m_Unread;          // so is this
};

// A display of the test's own that answers every client's set-up with a refusal, as a server
// does to a client without the right credentials or beyond its clients' limit: a failure with its
// reason, or a demand for more authentication with its reason.
class RefusingDisplay {
public:
  RefusingDisplay(unsigned char status, std::string reason)
      : m_Status(status),
        m_Reason(std::move(reason)) {
    m_Listener = ListenAtAFreeDisplayNumber(&m_Number);
    if (m_Listener >= 0 && pipe2(m_Stop, O_CLOEXEC) == 0)
      m_Server = std::thread([this] { Serve(); });
  }
  ~RefusingDisplay() {
    if (m_Server.joinable()) {
      (void)!write(m_Stop[1], "x", 1);
      m_Server.join();
    }
    for (int fd : {m_Listener, m_Stop[0], m_Stop[1]})
      if (fd >= 0)
        close(fd);
  }
  RefusingDisplay(const RefusingDisplay&) = delete;
  RefusingDisplay& operator=(const RefusingDisplay&) = delete;

  bool Listening() const { return m_Server.joinable(); }
  std::string Name() const { return ":" + std::to_string(m_Number); }

private:
  void Serve() {
    for (;;) {
      pollfd waits[2] = {{m_Listener, POLLIN, 0}, {m_Stop[0], POLLIN, 0}};
      if (poll(waits, 2, -1) < 0 || waits[1].revents != 0)
        return;
      const int client = accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0)
        continue;
      unsigned char request[12] = {};
      if (ReadFully(client, request, sizeof request)) {
        // The credentials' name and data, each padded to four bytes, in the client's byte order.
        const bool little = request[0] == 'l';
        auto card16 = [&](int at) {
          return little ? request[at] | request[at + 1] << 8 : request[at] << 8 | request[at + 1];
        };
        std::vector<unsigned char> credentials(
            static_cast<std::size_t>((card16(6) + 3) / 4 * 4 + (card16(8) + 3) / 4 * 4));
        if (ReadFully(client, credentials.data(), credentials.size())) {
          const std::string answer = Answer(little);
          (void)!send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
        }
      }
      close(client);
    }
  }

  static bool ReadFully(int fd, unsigned char* into, std::size_t size) {
    for (std::size_t got = 0; got < size;) {
      pollfd wait{fd, POLLIN, 0};
      if (poll(&wait, 1, 5000) <= 0)
        return false;
      const ssize_t taken = recv(fd, into + got, size - got, 0);
      if (taken <= 0)
        return false;
      got += static_cast<std::size_t>(taken);
    }
    return true;
  }

  // The refusal: status, the reason's length (a failure's only), the protocol's version, the
  // length of what follows in four-byte units, then the reason, padded.
  std::string Answer(bool little) const {
    std::string padded = m_Reason;
    padded.resize((padded.size() + 3) / 4 * 4, '\0');
    const unsigned units = static_cast<unsigned>(padded.size() / 4);
    auto card16 = [little](unsigned value) {
      const char low = static_cast<char>(value & 0xFF);
      const char high = static_cast<char>(value >> 8 & 0xFF);
      return little ? std::string{low, high} : std::string{high, low};
    };
    std::string answer;
    answer += static_cast<char>(m_Status);
    answer += static_cast<char>(m_Status == 0 ? m_Reason.size() : 0);
    answer += card16(11) + card16(0) + card16(units);
    return answer + padded;
  }

  const unsigned char m_Status;
  const std::string m_Reason;
  int m_Listener = -1;
  int m_Number = -1;
  int m_Stop[2] = {-1, -1};
  std::thread m_Server;
};

class DisplayConnectionTest : public ::testing::Test {
protected:
  void SetUp() override {
    StandIn_UseLiveClock(true);
    ASSERT_LE(0, DisplayNumberOf(std::getenv("DISPLAY")))
        << "no X display: run the test under tools/screen-run";
  }
};

TEST_F(DisplayConnectionTest, AServerThatDropsTheFirstConnectionsItSetsUpStillGivesTheDisplay) {
  DroppingDisplay display(2);
  ASSERT_TRUE(display.Listening());
  std::unique_ptr<StandIn_X11Presenter> presenter =
      StandIn_X11Presenter::Open(display.Name().c_str());
  EXPECT_TRUE(presenter);
  EXPECT_LT(2, display.Taken());
}

TEST_F(DisplayConnectionTest, AFailedConnectionSaysWhatItMet) {
  struct Case {
    int dropped;  // -1: every connection; 0 with no server: nothing listens
    bool listening;
    const char* said;
  };
  const Case cases[] = {
      {-1, true, "the X server took the connection and ended it during its set-up"},
      {0, false, "no X server takes connections there (No such file or directory)"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<DroppingDisplay> display;
    std::string name = ":599";
    if (c.listening) {
      display = std::make_unique<DroppingDisplay>(c.dropped);
      ASSERT_TRUE(display->Listening());
      name = display->Name();
    } else {
      // A number nobody listens at, neither by its abstract name nor by a file.
      DroppingDisplay free(0);
      ASSERT_TRUE(free.Listening());
      name = free.Name();
    }
    std::string failure;
    EXPECT_FALSE(StandIn_X11Presenter::Open(name.c_str(), &failure)) << c.said;
    EXPECT_NE(std::string::npos,
              failure.find("cannot connect to the X display \"" + name + "\": " + c.said))
        << failure;
  }
}

// A server that refuses the client says why at once: the opening does not take the refusal for
// a server that resets, nor try again for its whole patience.
TEST_F(DisplayConnectionTest, ARefusedClientSaysTheServersReasonAtOnce) {
  struct Case {
    unsigned char status;  // 0: failed; 2: authenticate
    const char* reason;    // as the server sends it
    const char* said;
  };
  const Case cases[] = {
      {0, "Maximum number of clients reached", "Maximum number of clients reached"},
      {2, "Authorization required, but no authorization protocol specified\n",
       "Authorization required, but no authorization protocol specified"},
  };
  for (const Case& c : cases) {
    RefusingDisplay display(c.status, c.reason);
    ASSERT_TRUE(display.Listening());
    std::string failure;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(StandIn_X11Presenter::Open(display.Name().c_str(), &failure)) << c.said;
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ("cannot connect to the X display \"" + display.Name() +
                  "\": the X server refused the connection: " + c.said,
              failure);
    EXPECT_GT(std::chrono::seconds(2), took) << "the opening tried again after the refusal";
  }
}

// The server ends each connection before the X library has written its set-up request into it, as a
// resetting server can: the write into the ended connection, which raises SIGPIPE, fails that
// attempt alone, and after its patience the opening says what the connection met, with the program
// still running.
TEST_F(DisplayConnectionTest, AConnectionEndedBeforeTheSetUpIsWrittenFailsOnlyTheAttempt) {
  char folder[] = "/tmp/display-connection-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(folder));
  const std::string fifo = std::string(folder) + "/authority";
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  const char* const authority = std::getenv("XAUTHORITY");
  const std::string original = authority ? authority : "";
  setenv("XAUTHORITY", fifo.c_str(), 1);
  std::string failure;
  bool opened = false;
  int taken = 0;
  {
    DroppingDisplay display(-1, fifo);
    if (display.Listening()) {
      opened = StandIn_X11Presenter::Open(display.Name().c_str(), &failure) != nullptr;
      taken = display.Taken();
    }
  }
  if (authority)
    setenv("XAUTHORITY", original.c_str(), 1);
  else
    unsetenv("XAUTHORITY");
  unlink(fifo.c_str());
  rmdir(folder);
  EXPECT_FALSE(opened);
  EXPECT_LT(1, taken) << "the opening made one attempt alone";
  EXPECT_NE(std::string::npos,
            failure.find("the X server took the connection and ended it during its set-up"))
      << failure;
}

// The presenter's own set-up fails apart from its connection: with the connection's descriptor
// the last one free, none is left for the pipe that wakes the presenter.
TEST_F(DisplayConnectionTest, AFailedSetUpSaysItIsNotTheConnection) {
  rlimit original{};
  ASSERT_EQ(0, getrlimit(RLIMIT_NOFILE, &original));
  const int first = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_LE(0, first);
  rlimit scarce = original;
  scarce.rlim_cur = static_cast<rlim_t>(first) + 64;
  ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &scarce));
  // Every descriptor below the limit taken, then two given back: one for the connection, one that
  // the X library borrows for a moment to look for its credentials.
  std::vector<int> taken{first};
  for (int fd = 0; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
    taken.push_back(fd);
  for (int i = 0; i < 2; ++i) {
    close(taken.back());
    taken.pop_back();
  }
  std::string failure;
  const bool opened = StandIn_X11Presenter::Open(nullptr, &failure) != nullptr;
  for (int fd : taken)
    close(fd);
  setrlimit(RLIMIT_NOFILE, &original);
  EXPECT_FALSE(opened);
  EXPECT_NE(std::string::npos,
            failure.find("cannot set up on the X display \"" + std::string(std::getenv("DISPLAY")) +
                         "\": no pipe to wake the presenter (Too many open files)"))
      << failure;
}

}  // namespace
