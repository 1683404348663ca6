#pragma once
// Reader of MATPOWER case files (format version 2): base power and the bus, gen and branch matrices.

#include <filesystem>
#include <vector>

namespace velto::test {

struct MatpowerCase {
  double base_mva = 100;
  // Rows as in the file: bus (13+ columns), gen (10+), branch (11+).
  std::vector<std::vector<double>> bus;
  std::vector<std::vector<double>> gen;
  std::vector<std::vector<double>> branch;
};

// Column indices of the matrices.
namespace mp {
enum Bus { BUS_I = 0, BUS_TYPE, PD, QD, GS, BS, BUS_AREA, VM, VA, BASE_KV, ZONE, VMAX, VMIN };
enum Gen { GEN_BUS = 0, PG, QG, QMAX, QMIN, VG, MBASE, GEN_STATUS, PMAX, PMIN };
enum Branch { F_BUS = 0, T_BUS, BR_R, BR_X, BR_B, RATE_A, RATE_B, RATE_C, TAP, SHIFT, BR_STATUS };
}  // namespace mp

// Reads a case file; throws velto::ValueError naming the file on a malformed matrix.
MatpowerCase read_matpower_case(const std::filesystem::path& path);

}  // namespace velto::test
