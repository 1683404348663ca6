#pragma once
// The Jacobian restricted to the free unknowns, factorised with the sparse LU.
//
// The full Jacobian (network_structure.h) has an identity row and column for every held unknown
// (base nodes, set-point voltages, dead nodes). Those add structural entries without information,
// so the factorised system keeps only the free rows and columns. Its values are gathered from the
// Jacobian's 2×2 blocks laid out in the order of Y's entries (so that they are filled in one
// sequential pass); its right-hand sides and solutions are gathered and scattered by the free
// unknowns' index.
//
// Which unknowns are free changes when a node switches between holding its voltage and its reactive
// limit, or when an island loses supply; each such set needs its own symbolic analysis. The two sets
// used last are kept with theirs, so a contingency study that returns to the base case after every
// outage analyses only the outages that change the set.

#include "engine/regime/jacobian_blocks.h"
#include "engine/regime/network_structure.h"
#include "engine/regime/solver_bus.h"
#include "engine/regime/sparse_lu.h"
#include "engine/regime/triangular_factors.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace velto::engine {

class ReducedJacobian {
 public:
  // Forgets every analysis (the structure changed).
  void reset();
  // The block triangular pre-ordering for the analyses that follow (off: the factors can always be
  // extracted).
  void use_block_triangular(bool on) { block_triangular_ = on; }
  // Our own refactorisation (on by default; sparse_lu.h) for the analyses that follow.
  void use_paired_refactorisation(bool on) { paired_ = on; }

  // Makes the system of the free unknowns of `buses` current, analysing it when it is not kept.
  LuStatus select(const NetworkStructure& structure, const std::vector<SolverBus>& buses);

  // Factorises the current system from the Jacobian's blocks.
  LuStatus factor(const JacobianBlocks& blocks);

  // Solves J·x = b (or Jᵀ·x = b) in place on full-length vectors; held entries come back as 0.
  LuStatus solve(std::vector<double>& full_rhs);
  LuStatus solve_transposed(std::vector<double>& full_rhs);

  // Copies the current factorisation into our own triangular solves on full-length vectors.
  LuStatus extract(TriangularFactors& out) const;

  // After a factorisation found singular: the node whose unknown has no pivot, or -1 when not known.
  int singular_node() const;

  // Symbolic analyses made so far (for tests and benchmarks).
  long analyses() const { return analyses_; }

 private:
  struct System {
    std::vector<std::uint8_t> free;  // per full unknown: free (1) or held (0)
    std::vector<int> reduced_of;     // full unknown → reduced index, or -1
    std::vector<int> full_of;        // reduced index → full unknown
    std::vector<int> gather;         // reduced value → block value position
    std::vector<double> values;
    std::vector<double> rhs;
    SparseLu lu;
    long last_use = 0;
  };

  LuStatus build(System& system, const NetworkStructure& structure);
  LuStatus solve_with(std::vector<double>& full_rhs, bool transposed);

  std::array<std::unique_ptr<System>, 2> systems_;
  System* current_ = nullptr;
  std::vector<std::uint8_t> wanted_;
  long uses_ = 0;
  long analyses_ = 0;
  bool block_triangular_ = true;
  bool paired_ = true;
};

}  // namespace velto::engine
