/*
 * Drives many GETs from one thread through a curl multi handle. get and after only register work;
 * run advances the transfers, fires the timers that are due and delivers the results. A finished
 * transfer moves from `transfers` to `ready`, and its callback is called from there on the next
 * round, when curl is no longer at work. Callbacks may therefore call get and after freely, and
 * run returns once nothing is left.
 */
#include "infrastructure/http/https_multi.h"

#include <algorithm>
#include <list>
#include <thread>

#include "infrastructure/http/curl_common.h"
#include "infrastructure/http/https_session.h"

namespace velto::http {
namespace {

using Clock = std::chrono::steady_clock;

// curl keeps raw pointers to this object and its error buffer until the easy handle is cleaned up,
// so it must not move in memory; the std::list that holds it guarantees that.
struct Transfer {
  CURL* curl = nullptr;
  HttpsMulti::Done done;
  MultiResult result;
  std::size_t max_body = 0;
  bool overflowed = false;
  char error_text[CURL_ERROR_SIZE] = {};
};

std::size_t multi_take_header(char* data, std::size_t size, std::size_t count, void* target) {
  add_header_line(static_cast<Transfer*>(target)->result.headers, std::string_view(data, size * count));
  return size * count;
}

std::size_t multi_take_body(char* data, std::size_t size, std::size_t count, void* target) {
  auto& transfer = *static_cast<Transfer*>(target);
  const std::size_t bytes = size * count;
  // `max_body` limits the bytes after curl has decoded any compression, so a small compressed
  // answer can still exceed it.
  if (bytes > transfer.max_body - transfer.result.body.size()) {
    transfer.overflowed = true;
    return 0;
  }
  transfer.result.body.append(data, bytes);
  return bytes;
}

// Throws and catches at once to reuse the mapping of throw_transfer_error as a stored exception,
// because a failure here belongs to one transfer and must not end run().
std::exception_ptr failure_of(CURLcode code, const char* text) {
  try {
    throw_transfer_error(code, text);
  } catch (...) {
    return std::current_exception();
  }
}

}  // namespace

struct HttpsMulti::State {
  MultiLimits limits;
  std::string accept_encoding;
  CURLM* multi = nullptr;
  curl_slist* headers = nullptr;
  std::list<Transfer> transfers;
  std::multimap<Clock::time_point, std::function<void()>> timers;
  // Results whose callbacks are still to run (finished transfers, refused addresses).
  std::vector<std::pair<Done, MultiResult>> ready;

  // Fills the result for exactly one outcome. The overflow comes first, since curl reports it
  // merely as a write error; the status is read only when the transfer succeeded and otherwise
  // stays 0.
  void finish(Transfer& transfer, CURLcode code) {
    if (transfer.overflowed) {
      transfer.result.failure = std::make_exception_ptr(HttpResponseTooLargeError(
          "Ответ сервера длиннее " + std::to_string(transfer.max_body) + " байт"));
    } else if (code != CURLE_OK) {
      transfer.result.failure = failure_of(code, transfer.error_text);
      transfer.result.timed_out = code == CURLE_OPERATION_TIMEDOUT;
    } else {
      curl_easy_getinfo(transfer.curl, CURLINFO_RESPONSE_CODE, &transfer.result.status);
    }
  }
};

HttpsMulti::HttpsMulti(MultiLimits limits, std::vector<std::string> headers, std::string accept_encoding)
    : state_(std::make_unique<State>()) {
  ensure_curl_initialised();
  state_->limits = limits;
  state_->accept_encoding = std::move(accept_encoding);
  state_->multi = curl_multi_init();
  if (state_->multi == nullptr) throw HttpTransportError("curl_multi_init failed");
  curl_multi_setopt(state_->multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, limits.max_total_connections);
  curl_multi_setopt(state_->multi, CURLMOPT_MAX_HOST_CONNECTIONS, limits.max_host_connections);
  for (const auto& line : headers) state_->headers = curl_slist_append(state_->headers, line.c_str());
}

HttpsMulti::~HttpsMulti() {
  // Easy handles must leave the multi handle before they are cleaned up, and the shared header
  // list goes last because they point to it. Callbacks of transfers still open here are not
  // called.
  for (Transfer& transfer : state_->transfers) {
    curl_multi_remove_handle(state_->multi, transfer.curl);
    curl_easy_cleanup(transfer.curl);
  }
  curl_multi_cleanup(state_->multi);
  curl_slist_free_all(state_->headers);
}

void HttpsMulti::get(const std::string& address, Done done) {
  if (!is_https_address(address)) {
    MultiResult refused;
    refused.failure = std::make_exception_ptr(HttpTransportError("Разрешены только адреса https://: " + address));
    // The refusal is queued, not delivered here, so `done` runs from run() like any other and
    // never inside the caller's get().
    state_->ready.emplace_back(std::move(done), std::move(refused));
    return;
  }
  Transfer& transfer = state_->transfers.emplace_back();
  transfer.done = std::move(done);
  transfer.max_body = state_->limits.max_body_bytes;
  transfer.curl = curl_easy_init();
  if (transfer.curl == nullptr) {
    state_->transfers.pop_back();
    throw HttpTransportError("curl_easy_init failed");
  }
  CURL* curl = transfer.curl;
  set_secure_options(curl, address);
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, state_->headers);
  if (!state_->accept_encoding.empty()) curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, state_->accept_encoding.c_str());
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(state_->limits.timeout.count()));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(state_->limits.connect_timeout.count()));
  curl_easy_setopt(curl, CURLOPT_DNS_CACHE_TIMEOUT, static_cast<long>(state_->limits.dns_cache.count()));
  curl_easy_setopt(curl, CURLOPT_MAXAGE_CONN, static_cast<long>(state_->limits.idle_connection.count()));
  curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, multi_take_header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, multi_take_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, transfer.error_text);
  // Lets run() find the Transfer again from the bare easy handle curl reports as finished.
  curl_easy_setopt(curl, CURLOPT_PRIVATE, &transfer);
  curl_multi_add_handle(state_->multi, curl);
}

void HttpsMulti::after(std::chrono::milliseconds delay, std::function<void()> action) {
  // The delay counts from this call, not from the start of run(). Actions with the same due time
  // keep the order in which they were added.
  state_->timers.emplace(Clock::now() + delay, std::move(action));
}

void HttpsMulti::run() {
  State& s = *state_;
  while (true) {
    // Callbacks run outside curl's own calls; they may start transfers and timers.
    while (!s.ready.empty()) {
      // The batch is taken out first because a callback may call get() with a refused address,
      // which appends to `ready` and could reallocate it during the loop.
      auto batch = std::move(s.ready);
      s.ready.clear();
      for (auto& [done, result] : batch) done(std::move(result));
    }
    while (!s.timers.empty() && s.timers.begin()->first <= Clock::now()) {
      // The action is moved out and its entry erased before the call, so an action that adds
      // timers of its own finds the map consistent.
      auto action = std::move(s.timers.begin()->second);
      s.timers.erase(s.timers.begin());
      action();
    }
    // With only timers left there is no socket to watch, so the thread sleeps until the earliest.
    // `ready` is tested too, because a timer may just have queued a refusal that should not wait.
    if (s.transfers.empty() && s.ready.empty()) {
      if (s.timers.empty()) return;
      std::this_thread::sleep_until(s.timers.begin()->first);
      continue;
    }
    int running = 0;
    curl_multi_perform(s.multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(s.multi, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURL* curl = message->easy_handle;
      // Both fields are copied now, since the message is no longer valid once its handle is
      // removed from the multi handle.
      const CURLcode code = message->data.result;
      Transfer* transfer = nullptr;
      curl_easy_getinfo(curl, CURLINFO_PRIVATE, &transfer);
      s.finish(*transfer, code);
      curl_multi_remove_handle(s.multi, curl);
      curl_easy_cleanup(curl);
      // The callback and result are moved out before the Transfer is erased; the erase compares
      // addresses, so it removes just this one.
      s.ready.emplace_back(std::move(transfer->done), std::move(transfer->result));
      s.transfers.remove_if([&](const Transfer& t) { return &t == transfer; });
    }
    if (!s.ready.empty()) continue;
    int wait_ms = 100;
    if (!s.timers.empty()) {
      const auto until = std::chrono::duration_cast<std::chrono::milliseconds>(s.timers.begin()->first - Clock::now());
      // Waits for socket activity, but no longer than the next timer allows: one due in 40 ms
      // gives 40, one in 250 ms gives 100, and one already past gives 0.
      wait_ms = static_cast<int>(std::clamp<long long>(until.count(), 0, 100));
    }
    if (!s.transfers.empty()) curl_multi_poll(s.multi, nullptr, 0, wait_ms, nullptr);
  }
}

MultiResult HttpsMulti::get_one(const std::string& address, const std::vector<std::string>& headers,
                                std::chrono::milliseconds timeout) {
  MultiLimits limits;
  limits.timeout = timeout;
  // Connecting may not outlast the whole transfer: a time-out of 2000 ms lowers the default of
  // 5000 to 2000, while 20000 leaves it at 5000.
  limits.connect_timeout = std::min(limits.connect_timeout, timeout);
  HttpsMulti multi(limits, headers);
  MultiResult out;
  // Capturing `out` by reference is sound because run() returns only after the callback has been
  // called. A refused address or a transport failure comes back in `failure` rather than being
  // thrown.
  multi.get(address, [&](MultiResult result) { out = std::move(result); });
  multi.run();
  return out;
}

}  // namespace velto::http
