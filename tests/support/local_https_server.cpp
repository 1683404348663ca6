/*
 * Runs an httplib server on a background thread and lets the test's handler decide each response.
 * Outside Windows the constructor first makes a CA and a server certificate and writes the CA
 * certificate to disk; it then registers the routes, binds a free port and waits until the server
 * runs. Each request is copied into an exchange, recorded under the mutex and passed to the
 * handler, whose reply becomes the response. The server threads use the shared state through a
 * plain pointer, so the destructor joins the thread before the state is released.
 */
#include "support/local_https_server.h"

#include <httplib.h>
#ifndef _WIN32
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#endif

#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "support/temp_dir.h"

namespace velto::test {
namespace {

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

#ifdef _WIN32
// The Windows build has no OpenSSL for the server's side of TLS: the server speaks plain HTTP there, and
// the tests that need TLS itself fail on the scheme.
using LocalHttpsServerBackend = httplib::Server;
constexpr const char* local_https_server_scheme = "http";
#else
using LocalHttpsServerBackend = httplib::SSLServer;
constexpr const char* local_https_server_scheme = "https";

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
  void operator()(X509* cert) const { X509_free(cert); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

void add_extension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // The context supplies the keys for computed values: "hash" is made from the subject's public
  // key and "keyid" is taken from the issuer's key identifier, so the CA must have its identifier
  // extension before the server certificate asks for it.
  X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  check(extension != nullptr, "extension");
  X509_add_ext(cert, extension, -1);
  // X509_add_ext stores a copy, so this one is still ours to free.
  X509_EXTENSION_free(extension);
}

// With no issuer the certificate names itself as issuer, which makes a root. The result is
// unsigned: extensions are added next, and the signature must come last because it covers them.
Cert make_certificate(const char* common_name, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuer_key, long serial) {
  Cert cert(X509_new());
  // Versions count from zero: 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
  X509_set_issuer_name(cert.get(), issuer != nullptr ? X509_get_subject_name(issuer) : name);
  return cert;
}

void sign(X509* cert, EVP_PKEY* key) { check(X509_sign(cert, key, EVP_sha256()) > 0, "sign"); }

bool is_ip_address(const std::string& host) {
  return !host.empty() && host.find_first_not_of("0123456789.") == std::string::npos;
}

std::unique_ptr<LocalHttpsServerBackend> make_local_https_server(const std::filesystem::path& ca_file,
                                                                 const std::string& host) {
  Key ca_key(EVP_EC_gen("prime256v1"));
  Key server_key(EVP_EC_gen("prime256v1"));
  check(ca_key && server_key, "key");

  Cert ca = make_certificate("Velto Test CA", ca_key.get(), nullptr, nullptr, 1);
  add_extension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE");
  add_extension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
  add_extension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
  sign(ca.get(), ca_key.get());

  Cert server_cert = make_certificate(host.c_str(), server_key.get(), ca.get(), ca_key.get(), 2);
  add_extension(server_cert.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
  add_extension(server_cert.get(), ca.get(), NID_ext_key_usage, "serverAuth");
  add_extension(server_cert.get(), ca.get(), NID_subject_alt_name,
                ((is_ip_address(host) ? "IP:" : "DNS:") + host).c_str());
  add_extension(server_cert.get(), ca.get(), NID_authority_key_identifier, "keyid");
  sign(server_cert.get(), ca_key.get());

  // Only the CA certificate goes to disk; its private key is freed on return.
  std::FILE* out = std::fopen(ca_file.c_str(), "wb");
  check(out != nullptr, "CA file");
  PEM_write_X509(out, ca.get());
  std::fclose(out);
  return std::make_unique<LocalHttpsServerBackend>(server_cert.get(), server_key.get());
}
#endif

}  // namespace

struct LocalHttpsServer::State {
  std::filesystem::path ca_file;
  std::unique_ptr<LocalHttpsServerBackend> server;
  std::thread thread;
  int port = 0;
  mutable std::mutex mutex;
  std::vector<HttpExchange> received;
};

LocalHttpsServer::LocalHttpsServer(const std::filesystem::path& ca_folder,
                                   std::function<HttpReply(const HttpExchange&)> handler, const std::string& host)
    : state_(std::make_unique<State>()) {
  state_->ca_file = ca_folder / "test-ca.pem";
#ifdef _WIN32
  static_cast<void>(host);
  // No authority to trust: an empty bundle, so that fixtures which gather bundles still build and then skip.
  write_file(state_->ca_file, "");
  state_->server = std::make_unique<LocalHttpsServerBackend>();
#else
  state_->server = make_local_https_server(state_->ca_file, host);
#endif
  // Headers and body leave at once, not held back for the client's acknowledgement.
  state_->server->set_tcp_nodelay(true);
  check(state_->server->is_valid(), "server");
  State* state = state_.get();
  // Registered for both methods below, so each holds its own copy of the handler. The server
  // library calls it from a pool of threads, so a handler with shared data must lock it.
  auto serve = [state, handler = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
    HttpExchange exchange{request.method, request.path, request.body, {}, {}, request.target};
    for (const auto& [name, value] : request.headers) exchange.headers[name] = value;
    for (const auto& [name, value] : request.params) exchange.query[name] = value;
    {
      std::lock_guard lock(state->mutex);
      // Recorded before the handler runs, so a delayed reply is already counted; the lock ends
      // here so that received() does not wait for the delay.
      state->received.push_back(exchange);
    }
    const HttpReply reply = handler(exchange);
    if (reply.delay.count() > 0) std::this_thread::sleep_for(reply.delay);
    response.status = reply.status;
    // The server library cuts the body to the requested range unless the request forgets it.
    if (reply.ignore_range) const_cast<httplib::Request&>(request).ranges.clear();
    for (const auto& [name, value] : reply.headers) response.set_header(name.c_str(), value);
    if (reply.cut_after) {
      // A 10-byte body with cut_after 4 announces 10 bytes, sends 4 at offset 0, then fails at
      // offset 4. The part is captured by value because the provider runs after this handler has
      // returned and reply is gone.
      const std::string sent = reply.body.substr(0, *reply.cut_after);
      response.set_content_provider(reply.body.size(), reply.content_type.c_str(),
                                    [sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                      if (offset >= sent.size()) return false;  // drops the connection
                                      sink.write(sent.data() + offset, sent.size() - offset);
                                      return true;
                                    });
    } else {
      response.set_content(reply.body, reply.content_type.c_str());
    }
  };
  state_->server->Post(".*", serve);
  state_->server->Get(".*", serve);
  // Binding before the thread starts makes the port known at once, and a failure throws while
  // there is no thread to join.
  state_->port = state_->server->bind_to_any_port("127.0.0.1");
  check(state_->port > 0, "bind");
  // The constructor then waits for the running state, since a stop() before it would have no
  // effect and leave the destructor's join waiting.
  state_->thread = std::thread([state] { state->server->listen_after_bind(); });
  while (!state_->server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

LocalHttpsServer::~LocalHttpsServer() {
  state_->server->stop();
  state_->thread.join();
}

int LocalHttpsServer::port() const { return state_->port; }

std::string LocalHttpsServer::base_url() const {
  // The address is fixed whatever host was given: host only goes into the certificate, so a
  // certificate for another name does not match this URL.
  return std::string(local_https_server_scheme) + "://127.0.0.1:" + std::to_string(state_->port);
}

const std::filesystem::path& LocalHttpsServer::ca_file() const { return state_->ca_file; }

std::vector<HttpExchange> LocalHttpsServer::received() const {
  std::lock_guard lock(state_->mutex);
  return state_->received;
}

}  // namespace velto::test
