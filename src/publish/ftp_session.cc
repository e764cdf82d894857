/*
 * Runs an FTP session over one libcurl easy handle whose control connection must survive from
 * request to request, because the server keeps the current folder on it. Connect comes first; then
 * commands, listings and uploads each reset the per-request options, set their own and run the
 * transfer, while callbacks move data through pointers held in Impl. Once lost_ is set, by a
 * broken connection, a timeout or Quit, later requests are refused rather than sent from the wrong
 * folder.
 */
#include "publish/ftp_session.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>

#include "publish/remote_listing.h"

namespace tamo {
namespace {

// A stalled transfer is cut this long after an abort was asked for.
constexpr auto kAbortGrace = std::chrono::seconds(3);

// The result is kept for the process: if the first set-up fails, later sessions get no handle
// either.
bool CurlReady() {
  // libcurl's own one-time set-up; thread-safe through the static's initialisation.
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct CurlStringDeleter {
  void operator()(char* s) const { curl_free(s); }
};

// The length 3 is spelled out so that the NUL belongs to the searched set; built from the bare
// literal, the view would end before it.
bool HasLineBreak(std::string_view s) {
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

// State shared between the session's methods and curl's callbacks, which receive a pointer to it
// as their user data. The request fields are cleared by ResetRequest; connected, reconnect_seen
// and mlsd_refused last for the whole session.
struct FtpSession::Impl {
  FtpLogin login;
  FtpTimeouts timeouts;
  // Borrowed from the caller and may be null; it is read during transfers, so it must outlive
  // them.
  const std::atomic<bool>* abort = nullptr;
  std::unique_ptr<CURL, CurlDeleter> curl;
  std::string base_url;  // ftp://host:port/
  bool url_ok = false;
  bool connected = false;
  bool reconnect_seen = false;
  bool mlsd_refused = false;
  std::string* body = nullptr;
  const std::function<long(std::span<char>)>* next_chunk = nullptr;
  bool source_called = false;
  bool source_failed = false;
  // The default value means that no abort has been seen yet.
  std::chrono::steady_clock::time_point abort_seen{};

  // A greeting after the first one means curl opened a new control connection, which would
  // start over in the login folder: refuse it.
  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<Impl*>(user);
    size_t n = size * count;
    // The data is not NUL-terminated, hence the length test before the compare. The first greeting
    // passes because connected is set only after Connect succeeds.
    if (self->connected && n >= 3 && std::memcmp(data, "220", 3) == 0) {
      self->reconnect_seen = true;
      // Returning fewer bytes than were given makes curl fail the transfer.
      return 0;
    }
    return n;
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<Impl*>(user);
    size_t n = size * count;
    // Without a body set, the data is dropped but still counted as taken, so the transfer goes on.
    if (self->body) self->body->append(data, n);
    return n;
  }

  static size_t OnRead(char* buffer, size_t size, size_t count, void* user) {
    auto* self = static_cast<Impl*>(user);
    // Set before anything can fail, so that Send can tell an upload that reached its data from one
    // refused earlier.
    self->source_called = true;
    if (!self->next_chunk) return 0;
    // The source returns the number of bytes it wrote into the span, 0 at the end of the file, or
    // a negative number to abort the upload. It must not return more than the span holds.
    long n = (*self->next_chunk)(std::span<char>(buffer, size * count));
    if (n < 0) {
      self->source_failed = true;
      return CURL_READFUNC_ABORT;
    }
    return static_cast<size_t>(n);
  }

  static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* self = static_cast<Impl*>(user);
    if (!self->abort || !self->abort->load()) return 0;
    auto now = std::chrono::steady_clock::now();
    if (self->abort_seen == std::chrono::steady_clock::time_point{}) self->abort_seen = now;
    // A nonzero result makes curl abort the transfer. The clock starts at the first call that sees
    // the flag, so a transfer that finishes within the grace period still completes.
    return now - self->abort_seen > kAbortGrace ? 1 : 0;
  }

  // Options stay on a curl handle from one transfer to the next, so each request starts from this
  // baseline: the base URL, no body, no upload and no custom commands. Without it a command sent
  // after an upload would inherit the upload's settings.
  void ResetRequest() {
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, base_url.c_str());
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(c, CURLOPT_QUOTE, nullptr);
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, nullptr);
    body = nullptr;
    next_chunk = nullptr;
    source_called = false;
    source_failed = false;
  }
};

FtpSession::FtpSession(FtpLogin login, FtpTimeouts timeouts, const std::atomic<bool>* abort)
    : impl_(std::make_unique<Impl>()) {
  impl_->login = std::move(login);
  impl_->timeouts = timeouts;
  impl_->abort = abort;
  // The early returns leave curl null or without options. A null handle makes ok() false and
  // Connect return 257.
  if (!CurlReady()) return;
  impl_->curl.reset(curl_easy_init());
  CURL* c = impl_->curl.get();
  if (!c) return;

  // The host goes through the URL parser as a host part alone, so a typed name cannot add a
  // path, a user or another scheme.
  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  std::string host = impl_->login.server;
  // A bare IPv6 address needs brackets in a URL, or its colons would clash with the port's: "::1"
  // becomes "[::1]".
  if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
  std::string port = std::to_string(impl_->login.port);
  impl_->url_ok = url && curl_url_set(url.get(), CURLUPART_SCHEME, "ftp", 0) == CURLUE_OK &&
                  curl_url_set(url.get(), CURLUPART_HOST, host.c_str(), 0) == CURLUE_OK &&
                  curl_url_set(url.get(), CURLUPART_PORT, port.c_str(), 0) == CURLUE_OK &&
                  curl_url_set(url.get(), CURLUPART_PATH, "/", 0) == CURLUE_OK;
  if (impl_->url_ok) {
    char* text = nullptr;
    impl_->url_ok = curl_url_get(url.get(), CURLUPART_URL, &text, 0) == CURLUE_OK;
    // Takes ownership before the text is copied, so curl's string is freed on either outcome.
    std::unique_ptr<char, CurlStringDeleter> owned(text);
    if (impl_->url_ok) impl_->base_url = text;
  }

  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
  // Keeps libcurl from using signals for its timeouts, which would be unsafe in a program with
  // several threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_PROXY, "");
  curl_easy_setopt(c, CURLOPT_USERNAME, impl_->login.user.c_str());
  curl_easy_setopt(c, CURLOPT_PASSWORD, impl_->login.password.c_str());
  // curl sends no CWD for the URL's path, so names stay relative to the folder chosen by
  // ChangeDirectory.
  curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
  // A null value selects passive mode; "-" selects active mode with curl's default local address.
  curl_easy_setopt(c, CURLOPT_FTPPORT, impl_->login.passive ? nullptr : "-");
  curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
  curl_easy_setopt(c, CURLOPT_TCP_KEEPALIVE, 1L);
  long response_ms = static_cast<long>(impl_->timeouts.response.count());
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(impl_->timeouts.connect.count()));
  // This option takes whole seconds, so milliseconds are rounded up: 1500 gives 2, and 0 still
  // gives 1.
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, std::max(1L, (response_ms + 999) / 1000));
  curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, response_ms);
  // Less than one byte per second for the time set below counts as a timeout, which Perform treats
  // as a lost session.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, std::max(1L, (response_ms + 999) / 1000));
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, impl_.get());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, impl_.get());
  curl_easy_setopt(c, CURLOPT_READFUNCTION, &Impl::OnRead);
  curl_easy_setopt(c, CURLOPT_READDATA, impl_.get());
  // Despite the name, 0 turns progress calls on; without it OnProgress would not run and an abort
  // would go unnoticed.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Impl::OnProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, impl_.get());
}

FtpSession::~FtpSession() = default;

bool FtpSession::ok() const { return impl_->curl != nullptr; }

// Runs the prepared request and decides whether the session survives a failure. If the control
// socket is still open, only this request failed and lost_ stays false.
bool FtpSession::Perform() {
  CURLcode rc = curl_easy_perform(impl_->curl.get());
  if (rc == CURLE_OK && !impl_->reconnect_seen) return true;
  // After a failure curl may have closed the control connection; a later request would
  // quietly open a new one in the login folder.
  // A server that let a limit pass in silence is not trusted with the next command either.
  curl_socket_t sock = CURL_SOCKET_BAD;
  if (impl_->reconnect_seen || rc == CURLE_OPERATION_TIMEDOUT ||
      curl_easy_getinfo(impl_->curl.get(), CURLINFO_ACTIVESOCKET, &sock) != CURLE_OK ||
      sock == CURL_SOCKET_BAD) {
    lost_ = true;
  }
  return false;
}

// Returns 0 on success, 258 for an unusable or refused login, 259 for a server name that is
// malformed or does not resolve, and 257 for other failures. It calls curl directly because any
// failure here ends the session.
int FtpSession::Connect() {
  if (!ok()) return 257;
  // A line break in the login would end the USER or PASS command and run the rest as commands.
  if (HasLineBreak(impl_->login.user) || HasLineBreak(impl_->login.password)) return 258;
  if (!impl_->url_ok || HasLineBreak(impl_->login.server)) return 259;
  impl_->ResetRequest();
  CURLcode rc = curl_easy_perform(impl_->curl.get());
  if (rc != CURLE_OK) {
    lost_ = true;
    if (rc == CURLE_LOGIN_DENIED) return 258;
    if (rc == CURLE_COULDNT_RESOLVE_HOST) return 259;
    return 257;
  }
  // From now on another "220" greeting is taken as a reconnect.
  impl_->connected = true;
  return 0;
}

bool FtpSession::Command(std::string_view command, std::string_view arg) {
  if (lost_ || HasLineBreak(arg)) return false;
  impl_->ResetRequest();
  // The leading "*" keeps curl from closing the connection when the server says no; the reply
  // code tells us instead.
  std::string line = "*" + std::string(command);
  if (!arg.empty()) line += " " + std::string(arg);
  std::unique_ptr<curl_slist, SlistDeleter> quote(curl_slist_append(nullptr, line.c_str()));
  if (!quote) return false;
  curl_easy_setopt(impl_->curl.get(), CURLOPT_QUOTE, quote.get());
  bool performed = Perform();
  // curl keeps only the pointer to the list, so it is cleared before the list is freed on return.
  curl_easy_setopt(impl_->curl.get(), CURLOPT_QUOTE, nullptr);
  if (!performed) return false;
  long code = 0;
  curl_easy_getinfo(impl_->curl.get(), CURLINFO_RESPONSE_CODE, &code);
  // A refusal such as 550 gets here with the transfer itself successful, so the command fails but
  // the session stays usable.
  return code >= 200 && code < 300;
}

bool FtpSession::ChangeDirectory(std::string_view name) { return Command("CWD", name); }
bool FtpSession::MakeDirectory(std::string_view name) { return Command("MKD", name); }
bool FtpSession::DeleteFile(std::string_view name) { return Command("DELE", name); }

bool FtpSession::ListWith(const char* command, std::string& body, long& code) {
  impl_->ResetRequest();
  body.clear();
  impl_->body = &body;
  curl_easy_setopt(impl_->curl.get(), CURLOPT_NOBODY, 0L);
  curl_easy_setopt(impl_->curl.get(), CURLOPT_CUSTOMREQUEST, command);
  bool performed = Perform();
  // The string belongs to the caller; dropping the pointer keeps later data from reaching it.
  impl_->body = nullptr;
  code = 0;
  curl_easy_getinfo(impl_->curl.get(), CURLINFO_RESPONSE_CODE, &code);
  return performed;
}

bool FtpSession::ListFiles(std::vector<std::string>& names) {
  names.clear();
  if (lost_) return false;
  std::string body;
  long code = 0;
  if (!impl_->mlsd_refused) {
    if (ListWith("MLSD", body, code)) {
      names = ParseMlsdListing(body);
      return true;
    }
    // Servers without MLSD answer "not understood" or "not implemented"; fall back to LIST.
    if (lost_ || (code != 500 && code != 501 && code != 502 && code != 504)) return false;
    // Remembered so that later listings go straight to LIST instead of asking for MLSD again.
    impl_->mlsd_refused = true;
  }
  if (!ListWith("LIST", body, code)) return false;
  names = ParseListListing(body);
  return true;
}

FtpSession::SendStatus FtpSession::Send(std::string_view name,
                                        const std::function<long(std::span<char>)>& next_chunk) {
  if (lost_ || HasLineBreak(name) || !impl_->url_ok) return SendStatus::kOpenFailed;
  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  std::string path = "/" + std::string(name);
  char* text = nullptr;
  if (!url || curl_url_set(url.get(), CURLUPART_URL, impl_->base_url.c_str(), 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_PATH, path.c_str(), CURLU_URLENCODE) != CURLUE_OK ||
      curl_url_get(url.get(), CURLUPART_URL, &text, 0) != CURLUE_OK) {
    return SendStatus::kOpenFailed;
  }
  std::unique_ptr<char, CurlStringDeleter> file_url(text);
  impl_->ResetRequest();
  impl_->next_chunk = &next_chunk;
  CURL* c = impl_->curl.get();
  curl_easy_setopt(c, CURLOPT_URL, file_url.get());
  curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  bool performed = Perform();
  // Read before ResetRequest, which clears the flag.
  bool started = impl_->source_called;
  impl_->ResetRequest();
  if (performed) return SendStatus::kSent;
  // kOpenFailed means curl never asked for data; after kFailed a partial file may be left on the
  // server.
  return started ? SendStatus::kFailed : SendStatus::kOpenFailed;
}

bool FtpSession::Quit() {
  if (lost_ || !impl_->connected) return false;
  impl_->ResetRequest();
  std::unique_ptr<curl_slist, SlistDeleter> quote(curl_slist_append(nullptr, "*QUIT"));
  curl_easy_setopt(impl_->curl.get(), CURLOPT_QUOTE, quote.get());
  bool performed = curl_easy_perform(impl_->curl.get()) == CURLE_OK;
  curl_easy_setopt(impl_->curl.get(), CURLOPT_QUOTE, nullptr);
  long code = 0;
  curl_easy_getinfo(impl_->curl.get(), CURLINFO_RESPONSE_CODE, &code);
  // Set whatever the reply, so no request follows a QUIT; 221 is the server's normal goodbye.
  lost_ = true;
  return performed && code == 221;
}

}  // namespace tamo
