# KLU with AMD, COLAMD, BTF and SuiteSparse_config, nothing else of SuiteSparse: compiled as their Makefiles
# compile them (the Makefiles themselves only know Unix hosts), the int and complex-int variants the engine
# calls (klu_*, klu_z_*). Headers under include/suitesparse/ as in Debian's package.
source_package=suitesparse
depends=()
build_recipe() {
  local includes=() list="$build/objects.txt" library
  includes=(-I"$src/SuiteSparse_config" -I"$src/AMD/Include" -I"$src/COLAMD/Include" -I"$src/BTF/Include"
            -I"$src/KLU/Include")
  # Lines of: library object source defines...
  {
    echo "suitesparseconfig SuiteSparse_config SuiteSparse_config/SuiteSparse_config.c"
    for name in aat 1 2 dump postorder defaults post_tree order control info valid preprocess; do
      echo "amd amd_i_$name AMD/Source/amd_$name.c -DDINT"
    done
    echo "colamd colamd COLAMD/Source/colamd.c"
    for name in order maxtrans strongcomp; do echo "btf btf_$name BTF/Source/btf_$name.c"; done
    for name in free_symbolic defaults analyze_given analyze memory; do echo "klu klu_$name KLU/Source/klu_$name.c"; done
    for name in "" _kernel _dump _factor _free_numeric _solve _scale _refactor _tsolve _diagnostics _sort _extract; do
      echo "klu klu_d$name KLU/Source/klu$name.c"
      echo "klu klu_z$name KLU/Source/klu$name.c -DCOMPLEX"
    done
  } >"$list"
  # A generated makefile compiles them in parallel and stops at the first failure.
  awk -v cc="$triple-gcc-posix" -v src="$src" -v inc="${includes[*]}" '{
      defines = ""; for (i = 4; i <= NF; i++) defines = defines " " $i
      objects = objects " " $2 ".o"
      printf "%s.o: %s/%s\n\t%s -O3 -fexceptions -DNDEBUG %s%s -c $< -o $@\n", $2, src, $3, cc, inc, defines
    } END { printf "all:%s\n", objects }' "$list" >"$build/Makefile"
  nice -n 10 make -C "$build" -j "$jobs" all
  for library in suitesparseconfig amd colamd btf klu; do
    rm -f "$prefix/lib/lib$library.a"
    # shellcheck disable=SC2046
    "$triple-gcc-ar-posix" rcs "$prefix/lib/lib$library.a" \
      $(awk -v l="$library" -v b="$build" '$1 == l { print b "/" $2 ".o" }' "$list")
  done
  install -d "$prefix/include/suitesparse"
  install -m 644 "$src/SuiteSparse_config/SuiteSparse_config.h" "$src/AMD/Include/amd.h" \
    "$src/COLAMD/Include/colamd.h" "$src/BTF/Include/btf.h" "$src/KLU/Include/klu.h" "$prefix/include/suitesparse/"
}
