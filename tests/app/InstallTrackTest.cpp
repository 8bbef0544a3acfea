// Install tracking against a small HTTP server on 127.0.0.1 that the test runs itself.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "AppTestSupport.h"
#include "GSConfig.h"
#include "InstallTrack.h"
#include "TestSupport.h"

namespace tolbex {
namespace {

using Clock = std::chrono::steady_clock;

// Answers every request with one status line and body, or (Hang) reads it and never answers.
class TTinyHttpServer {
public:
  // Binding, listening and reading back the port are done before the thread starts, so Host() is
  // usable as soon as the constructor returns. A client may connect even before Serve runs, as the
  // kernel queues it.
  TTinyHttpServer(std::string status, std::string body, bool hang = false)
      : FStatus(std::move(status)), FBody(std::move(body)), FHang(hang) {
    FListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, so tests running side by side do not collide;
    // getsockname below finds out which one it was.
    address.sin_port = 0;
    if (FListen < 0 || ::bind(FListen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(FListen, 8) != 0)
      throw std::runtime_error("cannot listen on 127.0.0.1");
    socklen_t length = sizeof address;
    ::getsockname(FListen, reinterpret_cast<sockaddr*>(&address), &length);
    FPort = ntohs(address.sin_port);
    FThread = std::thread([this] { Serve(); });
  }
  ~TTinyHttpServer() {
    // The order matters: the flag ends the loop in Serve, join waits for that, and the listening
    // socket is closed after the thread has stopped using it.
    FStop = true;
    FThread.join();
    ::close(FListen);
  }
  std::string Host() const { return "127.0.0.1:" + std::to_string(FPort); }
  int Connections() const { return FConnections.load(); }
  std::string LastRequest() const {
    std::lock_guard guard(FLock);
    return FRequest;
  }

private:
  void Serve() {
    std::vector<int> open;
    while (!FStop) {
      pollfd ready{FListen, POLLIN, 0};
      // The short time-out makes the loop look at FStop about every 20 ms, which keeps the
      // destructor's join brief when no client comes.
      if (::poll(&ready, 1, 20) <= 0) continue;
      const int client = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      // Counted before the request is read, so a test can wait for this number to learn that a
      // client has connected.
      ++FConnections;
      std::string request;
      char buffer[1024];
      // A request may arrive in pieces, so reading goes on to the blank line that ends the
      // headers. A client that closes or stays silent for two seconds ends it early, and what came
      // so far is kept.
      while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd in{client, POLLIN, 0};
        if (::poll(&in, 1, 2000) <= 0) break;
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
      }
      {
        std::lock_guard guard(FLock);
        FRequest = request;
      }
      if (FHang) {
        // Keeps the connection open without an answer. Closing it here would let the client fail
        // at once instead of waiting; the sockets are closed when the loop ends.
        open.push_back(client);
        continue;
      }
      const std::string reply = "HTTP/1.1 " + FStatus + "\r\nContent-Length: " + std::to_string(FBody.size()) +
                                "\r\nConnection: close\r\n\r\n" + FBody;
      ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
      ::close(client);
    }
    for (int fd : open) ::close(fd);
  }

  std::string FStatus, FBody;
  bool FHang;
  int FListen = -1;
  int FPort = 0;
  std::atomic<bool> FStop{false};
  std::atomic<int> FConnections{0};
  mutable std::mutex FLock;
  std::string FRequest;
  std::thread FThread;
};

// Runs the thread once to its end; returns how long that took.
double RunTracking(TGSConfig& config) {
  // The clock stops after the inner block, so the time includes destroying the thread object as
  // well as the run.
  const auto start = Clock::now();
  {
    TInstallTrackThread thread(config);
    thread.Start();
    thread.WaitFor();  // destroying it first would abort the download
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

TEST(InstallTrackTest, StatusFromTheServersBody) {
  struct TCase {
    const char* Status;
    const char* Body;
    int Expected;
  };
  // The whole body apart from surrounding white space must be a number, so 2 3 and 0x2 give 0. An
  // error status gives 0 even with a valid number in the body.
  const TCase cases[] = {
      {"200 OK", "2\n", 2},        {"200 OK", "abc", 0},        {"200 OK", "1", 1},
      {"200 OK", " \r\n 7 \t", 7}, {"200 OK", "", 0},           {"200 OK", "2 3", 0},
      {"200 OK", "0x2", 0},        {"404 Not Found", "2", 0},   {"500 Internal Server Error", "2\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Status) + " [" + c.Body + "]");
    TTinyHttpServer server(c.Status, c.Body);
    TGSConfig config;
    config.SetPartnerServer(server.Host());
    RunTracking(config);
    EXPECT_EQ(server.Connections(), 1);
    // Searching backwards from position 0 can match at the start alone, so this tests that the
    // request begins with this line.
    EXPECT_EQ(server.LastRequest().rfind("GET /updates/partner_vorlane.txt HTTP/1.1\r\n", 0), 0u)
        << server.LastRequest();
    EXPECT_EQ(config.PartnerStatus(), c.Expected);
    // Holds for the error replies too: the attempt counts as made, whatever the server said.
    EXPECT_TRUE(config.InstallTracked());
    EXPECT_FALSE(config.Modified()) << "both are plain fields";
  }
}

TEST(InstallTrackTest, KnownStatusIsNotAskedAgain) {
  TTinyHttpServer server("200 OK", "2");
  TGSConfig config;
  config.SetPartnerServer(server.Host());
  // Any status other than 0 should do; 1 differs from the server's 2, so an unwanted download
  // would show in the status as well as in the connection count.
  config.SetPartnerStatus(1);
  RunTracking(config);
  EXPECT_EQ(server.Connections(), 0);
  EXPECT_EQ(config.PartnerStatus(), 1);
  EXPECT_TRUE(config.InstallTracked());
  EXPECT_FALSE(config.NeedsPartnerCheck());
}

TEST(InstallTrackTest, EmptyHostOrNoServerChangesNothingAndReturnsPromptly) {
  TGSConfig shipped;  // the shipped server setting is empty
  ASSERT_TRUE(shipped.PartnerServer().empty());
  EXPECT_LT(RunTracking(shipped), 1.0);
  EXPECT_EQ(shipped.PartnerStatus(), 0);
  EXPECT_TRUE(shipped.InstallTracked());

  // A port where nobody listens.
  int closedPort = 0;
  {
    // Started just to obtain a port number. Leaving the block closes the socket, so the connection
    // below is refused.
    TTinyHttpServer gone("200 OK", "2");
    closedPort = std::stoi(gone.Host().substr(gone.Host().find(':') + 1));
  }
  TGSConfig config;
  config.SetPartnerServer("127.0.0.1:" + std::to_string(closedPort));
  EXPECT_LT(RunTracking(config), 2.0);
  EXPECT_EQ(config.PartnerStatus(), 0);
}

TEST(InstallTrackTest, ClosingDuringADownloadThatNeverAnswersDoesNotWaitForTheTimeOut) {
  TTinyHttpServer server("200 OK", "2", true);
  TGSConfig config;
  config.SetPartnerServer(server.Host());
  const auto start = Clock::now();
  {
    TInstallTrackThread thread(config);
    thread.Start();
    // Waits until the download is really under way; otherwise the thread could be destroyed before
    // it had anything to abort. The five-second limit keeps a failed start from hanging the test.
    while (server.Connections() == 0 && Clock::now() - start < std::chrono::seconds(5))
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(server.Connections(), 1);
  }
  // The block above ends by destroying the thread object without WaitFor, which must abort the
  // pending request and not sit out its time-out.
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 3.0);
  EXPECT_EQ(config.PartnerStatus(), 0);
}

TEST(InstallTrackTest, OnlyWebAddressesAreFetched) {
  // The server is a user's setting: a file address must not be read.
  testsupport::TTempDir dir;
  std::filesystem::create_directories(dir.File("updates"));
  // The file lies at the path a status request would use and holds a valid 2, so a status of 0
  // shows that the address was turned down and not that nothing was found.
  apptest::WriteText(dir.File("updates/partner_vorlane.txt"), "2");
  TGSConfig config;
  config.SetPartnerServer("file://" + dir.Path());
  RunTracking(config);
  EXPECT_EQ(config.PartnerStatus(), 0);
}

TEST(InstallTrackTest, StatusUrlAndBodyRules) {
  const std::pair<const char*, const char*> urls[] = {
      {"", ""},
      {"   ", ""},
      {"updates.example.org", "http://updates.example.org/updates/partner_vorlane.txt"},
      {" 127.0.0.1:8080/ ", "http://127.0.0.1:8080/updates/partner_vorlane.txt"},
      {"https://h.example:8443", "https://h.example:8443/updates/partner_vorlane.txt"},
  };
  for (const auto& [server, url] : urls) EXPECT_EQ(TInstallTrackThread::StatusUrl(server), url) << server;
  const std::pair<const char*, int> bodies[] = {{"2\n", 2}, {"\t\r\n12\r\n", 12}, {"-1", -1}, {"abc", 0},
                                                {"", 0},    {"2a", 0},          {"$2", 0},  {"99999999999", 0}};
  // A sign is allowed, so -1 is a valid status. 99999999999 does not fit a 32-bit int and gives 0,
  // like text that is no number, instead of a wrapped value.
  for (const auto& [body, status] : bodies) EXPECT_EQ(TInstallTrackThread::ParseStatus(body), status) << body;
}

}  // namespace
}  // namespace tolbex
