#include "InstallTrack.h"

#include <curl/curl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <memory>
#include <mutex>

#include "framvex/util/Log.h"
#include "GSConfig.h"
#include "StrUtils.h"

namespace tolbex {

namespace {

// A dead network must not hold up closing the program: the owner's destructor also aborts a
// transfer in progress through the progress callback.
constexpr long kConnectTimeoutMs = 5000;
constexpr long kTotalTimeoutMs = 15000;

struct TCurlEasyCleanup {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using TCurlEasy = std::unique_ptr<CURL, TCurlEasyCleanup>;

struct TTransfer {
  std::string* Body = nullptr;
  const framvex::TSafeThread* Thread = nullptr;
};

// No C++ exception may cross libcurl: a failure becomes the code that ends the transfer.
size_t WriteBody(char* data, size_t size, size_t count, void* user) noexcept {
  auto* transfer = static_cast<TTransfer*>(user);
  const size_t bytes = size * count;
  try {
    transfer->Body->append(data, bytes);
  } catch (...) {
    return 0;
  }
  return bytes;
}

int CheckAbort(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) noexcept {
  return static_cast<TTransfer*>(user)->Thread->Terminated() ? 1 : 0;
}

void LowerOwnPriority() {
  // Per-thread nice value: two steps below normal, not the idle level.
  const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
  const int current = ::getpriority(PRIO_PROCESS, tid);
  ::setpriority(PRIO_PROCESS, tid, current + 2);
}

}  // namespace

TInstallTrackThread::TInstallTrackThread(TGSConfig& config) : FConfig(config) {}

TInstallTrackThread::~TInstallTrackThread() {
  Terminate();
  WaitFor();
}

std::string TInstallTrackThread::StatusUrl(const std::string& server) {
  std::string host = Trim(server);
  if (host.empty()) return std::string();
  while (!host.empty() && host.back() == '/') host.pop_back();
  if (host.find("://") == std::string::npos) host = "http://" + host;
  return host + kPartnerStatusPath;
}

int TInstallTrackThread::ParseStatus(const std::string& body) {
  const std::string text = Trim(body);
  // Decimal only: "$10" or "0x10" are no status.
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!((c >= '0' && c <= '9') || (i == 0 && (c == '-' || c == '+')))) return 0;
  }
  return StrToIntDef(text, 0);
}

bool TInstallTrackThread::Download(const std::string& url, std::string& body) {
  static std::once_flag globalInit;
  std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  TCurlEasy curl(curl_easy_init());
  if (!curl) return false;
  TTransfer transfer{&body, this};
  CURL* h = curl.get();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  // The server is a user's setting: only web addresses, never file:// or other schemes.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);  // a server error page is no status
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);     // time-outs without signals: we are a thread
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, kTotalTimeoutMs);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &CheckAbort);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  return curl_easy_perform(h) == CURLE_OK;
}

void TInstallTrackThread::SafeExecute() {
  LowerOwnPriority();
  framvex::MsgOut("install track");
  if (!FConfig.InstallTracked()) FConfig.SetInstallTracked(true);
  if (FConfig.PartnerStatus() != 0) return;
  const std::string url = StatusUrl(FConfig.PartnerServer());
  if (url.empty()) return;  // nobody is contacted unless the user names a server
  std::string body;
  if (Download(url, body)) FConfig.SetPartnerStatus(ParseStatus(body));
}

}  // namespace tolbex
