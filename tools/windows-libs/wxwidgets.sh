# wxWidgets: static wxMSW, Unicode, release, only the base and core libraries. Debian's source has no bundled
# image libraries: PNG, JPEG and zlib are the prefix's own; no TIFF, no expat (so no xml, xrc, debug reports), no
# wxRegEx (its PCRE2 would be a wchar_t build, the prefix's is 8-bit), no sockets, no SVG device context and no
# sub-libraries beyond core. wx-config goes to $prefix/bin, for the program's CMake lookup
# (wxWidgets_CONFIG_EXECUTABLE).
source_package=wxwidgets3.2
depends=(zlib libjpeg-turbo libpng)
build_recipe() {
  # Its configure refuses the helper's --enable-static (static is --disable-shared alone): no option checking.
  autotools_library --disable-option-checking --with-msw --enable-unicode --disable-debug --disable-tests \
    --without-subdirs --disable-dependency-tracking --disable-precomp-headers \
    --with-libpng=sys --with-libjpeg=sys --with-zlib=sys --without-regex --with-nanosvg \
    --without-libtiff --without-expat --without-liblzma --without-libcurl --without-libmspack --without-opengl \
    --disable-html --disable-htmlhelp --disable-mshtmlhelp --disable-xrc --disable-aui --disable-propgrid \
    --disable-ribbon --disable-stc --disable-richtext --disable-webview --disable-mediactrl --disable-debugreport \
    --disable-svg --disable-sockets --disable-ipc --disable-protocols --disable-url --disable-fs_inet \
    --disable-webrequest
}
