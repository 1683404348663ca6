#pragma once
// What every request of this folder shares: curl set up once, the options that keep a transfer on
// verified HTTPS, and the mapping of curl failures to the program's error kinds. Only for the .cpp
// files of this folder.

#include <curl/curl.h>

#include <string>

namespace velto::http {

void ensure_curl_initialised();
// https only, peer and host verified, the CA bundle of VELTO_HTTP_CA_BUNDLE, no redirects, no signals.
void set_secure_options(CURL* curl, const std::string& address);
[[noreturn]] void throw_transfer_error(CURLcode code, const char* error_text);

}  // namespace velto::http
