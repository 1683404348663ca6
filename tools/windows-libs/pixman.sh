# pixman: the static library for cairo (its own autotools build, only the pixman folder: no demos, no tests),
# with the x86 SIMD paths, without OpenMP, GTK or libpng.
source_package=pixman
depends=()
build_recipe() {
  autotools_configure --disable-openmp --disable-gtk --disable-libpng --disable-timers --disable-gnuplot \
    --disable-dependency-tracking
  nice -n 10 make -C "$build/pixman" -j "$jobs"
  make -C "$build/pixman" install
  make -C "$build" install-pkgconfigDATA
}
