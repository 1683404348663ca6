#pragma once
// The Windows build has no OpenSSL for the server's side of TLS, so the local test server speaks plain
// HTTP there and the program's HTTPS clients (which refuse http://) cannot be exercised against it.

#include <gtest/gtest.h>

#ifdef _WIN32
#define VELTO_SKIP_WITHOUT_LOCAL_TLS() \
  GTEST_SKIP() << "the local test server has no TLS on Windows (no OpenSSL for its side there)"
#else
#define VELTO_SKIP_WITHOUT_LOCAL_TLS() static_cast<void>(0)
#endif
