# libcurl: the static library only (no curl program, no manual), HTTPS through Windows' own TLS (Schannel, with
# SSPI) and zlib for compressed answers; no OpenSSL, libssh, nghttp2, IDN, PSL, LDAP, RTMP, brotli or zstd.
# Users define CURL_STATICLIB (the CMake target carries it, and libcurl.pc's Cflags are given it here).
source_package=curl
depends=(zlib)
build_recipe() {
  cmake_library -DBUILD_CURL_EXE=OFF -DENABLE_MANUAL=OFF -DCURL_USE_SCHANNEL=ON -DCURL_WINDOWS_SSPI=ON \
    -DCURL_USE_OPENSSL=OFF -DCURL_USE_MBEDTLS=OFF -DCURL_USE_BEARSSL=OFF -DCURL_USE_NSS=OFF -DCURL_USE_WOLFSSL=OFF \
    -DCURL_ZLIB=ON -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DUSE_NGTCP2=OFF -DUSE_QUICHE=OFF \
    -DUSE_MSH3=OFF -DUSE_LIBIDN2=OFF -DUSE_WIN32_IDN=OFF -DCURL_USE_LIBPSL=OFF -DCURL_USE_LIBSSH2=OFF \
    -DCURL_USE_LIBSSH=OFF -DCURL_USE_GSSAPI=OFF -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON -DENABLE_ARES=OFF
  # The generated file names zlib by its full path: -lz as the other files do.
  sed -i -e 's/^Cflags: .*/& -DCURL_STATICLIB/' -e "s|$prefix/lib/libz\.a|-lz|g" "$prefix/lib/pkgconfig/libcurl.pc"
}
