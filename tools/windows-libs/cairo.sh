# cairo: the static library with the image surface, PNG output and the Windows surface and font backends (the
# toy text API draws with GDI fonts), on the pixman, libpng and zlib built here; no FreeType, fontconfig, GLib,
# X11, OpenGL, script, PostScript, PDF or SVG. Only the src folder is built: the tests, boilerplate and perf
# programs are not. Debian's patches that touch configure.ac and Makefile.am need autoreconf, which this machine
# has not: the autotools are stubbed out so the shipped configure and Makefile.in are used as they are (those
# patches only concern perf utilities, maintainer mode and the shared library's symbols).
# configure's warning flags turn _FORTIFY_SOURCE on, whose checked calls MinGW serves only through libssp: it is
# turned off again. Users define CAIRO_WIN32_STATIC_BUILD and link gdi32 and msimg32 (cairo.pc carries both).
source_package=cairo
depends=(pixman libpng zlib)
build_recipe() {
  autotools_configure --disable-dependency-tracking --disable-gtk-doc --disable-valgrind --disable-pthread \
    --enable-win32=yes --enable-win32-font=yes --enable-png=yes \
    --disable-xlib --disable-xlib-xrender --disable-xcb --disable-xcb-shm --disable-quartz --disable-quartz-font \
    --disable-ft --disable-fc --disable-gobject --disable-script --disable-ps --disable-pdf --disable-svg \
    --disable-gl --disable-glesv2 --disable-glesv3 --disable-egl --disable-glx --disable-wgl --disable-cogl \
    --disable-directfb --disable-vg --disable-tee --disable-xml --disable-test-surfaces \
    --disable-trace --disable-interpreter --disable-symbol-lookup \
    CFLAGS="-O2 -DCAIRO_WIN32_STATIC_BUILD=1 -Wp,-U_FORTIFY_SOURCE" ACLOCAL=true AUTOCONF=true AUTOMAKE=true AUTOHEADER=true
  nice -n 10 make -C "$build/src" -j "$jobs"
  make -C "$build/src" install
  # configure gives the Windows backends' libraries to the library's own link only, not to cairo.pc.
  sed -i -e 's/^Cflags: .*/& -DCAIRO_WIN32_STATIC_BUILD/' -e 's/^Libs\.private:.*/Libs.private: -lgdi32 -lmsimg32/' \
    "$prefix/lib/pkgconfig/cairo.pc"
}
