// n1_overloads Данные.db OUT.csv: the branches above their permissible current in every situation of
// a calc run (support/n1_overloads.h).

#include <cstdio>
#include <exception>

#include "support/n1_overloads.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: n1_overloads Данные.db OUT.csv\n");
    return 2;
  }
  try {
    const auto summary = velto::test::write_n1_overloads(argv[1], argv[2]);
    std::printf("%s: situations %lld, overloads %zu, not modelled %zu\n", argv[2],
                static_cast<long long>(summary.situations), summary.overloads, summary.not_modelled);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "n1_overloads: %s\n", e.what());
    return 1;
  }
}
