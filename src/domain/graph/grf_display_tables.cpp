/*
 * Supplies the fixed display tables: colours, named settings, gradient fills and text rows. Each
 * table is a function-local static, built on the first call and then handed out by const
 * reference, so callers share one copy that lives until the program ends and must copy it to
 * change it. The exception is text_rg2_chosen, which builds two rows on every call to complete the
 * first set of TEXT_RG2.
 */
#include "domain/graph/grf_display_tables.h"

namespace velto::graph {

// The rows are not sorted as a whole: the first values rise from 0.4 to 1150, then a second run
// falls from 27 to 3.15. A search by value has to scan, since a binary search would miss rows.
// Several values of the second run repeat a colour of the first: 10.5 has that of 10, 6.3 that of
// 6 and 3.15 that of 3, so a colour change there has to be made in both places.
const std::vector<UnomRow>& UNOM_ROWS() {
  static const std::vector<UnomRow> rows{
      {0.4, 1, rgb(127, 127, 127)},
      {3, 1, rgb(0, 102, 0)},
      {6, 1, rgb(0, 102, 0)},
      {10, 1, rgb(102, 0, 204)},
      {15, 1, rgb(160, 32, 240)},
      {20, 1, rgb(160, 32, 240)},
      {35, 1, rgb(102, 51, 0)},
      {110, 1, rgb(0, 153, 255)},
      {150, 1, rgb(170, 150, 0)},
      {220, 2, rgb(181, 181, 0)},
      {330, 2, rgb(0, 170, 0)},
      {400, 3, rgb(255, 100, 30)},
      {500, 3, rgb(213, 0, 0)},
      {750, 4, rgb(0, 0, 168)},
      {800, 4, rgb(0, 0, 168)},
      {1150, 4, rgb(205, 138, 255)},
      {27, 1, rgb(102, 51, 0)},
      {24, 1, rgb(102, 51, 0)},
      {21, 1, rgb(255, 100, 30)},
      {18, 1, rgb(255, 100, 30)},
      {15.75, 1, rgb(255, 51, 204)},
      {13.8, 1, rgb(255, 51, 204)},
      {10.5, 1, rgb(102, 0, 204)},
      {6.3, 1, rgb(0, 102, 0)},
      {3.15, 1, rgb(0, 102, 0)},
  };
  return rows;
}

// Thirty-two different colours, found by position. The first fourteen are the distinct colours of
// UNOM_ROWS in order of first appearance, written out again here, so a change in one table does
// not reach the other. A caller with an index of 32 or more has to wrap it itself.
const std::vector<std::int64_t>& AREA_COLORS() {
  static const std::vector<std::int64_t> colors{
      rgb(127, 127, 127), rgb(0, 102, 0), rgb(102, 0, 204), rgb(160, 32, 240),
      rgb(102, 51, 0), rgb(0, 153, 255), rgb(170, 150, 0), rgb(181, 181, 0),
      rgb(0, 170, 0), rgb(255, 100, 30), rgb(213, 0, 0), rgb(0, 0, 168),
      rgb(205, 138, 255), rgb(255, 51, 204), rgb(255, 0, 0), rgb(139, 0, 0),
      rgb(205, 92, 92), rgb(199, 21, 133), rgb(255, 140, 0), rgb(255, 0, 255),
      rgb(186, 85, 211), rgb(75, 0, 130), rgb(72, 61, 139), rgb(139, 69, 19),
      rgb(0, 0, 0), rgb(0, 128, 0), rgb(0, 0, 128), rgb(47, 79, 79),
      rgb(32, 178, 170), rgb(0, 100, 0), rgb(154, 205, 50), rgb(0, 250, 154),
  };
  return colors;
}

// A vector of pairs, so the settings keep this order, but a name is found only by scanning and
// nothing rejects a duplicate. Colours and plain numbers share the one integer type: the six names
// starting with col_ hold colours, the last three hold 0, 0 and 1. Each n and v pair, such as
// col_n_emb and col_v_emb, has the same colour.
const std::vector<std::pair<std::string, std::int64_t>>& COM_SETTINGS() {
  static const std::vector<std::pair<std::string, std::int64_t>> settings{
      {"col_n_col", BLACK}, {"col_v_col", BLACK}, {"col_n_emb", MAGENTA}, {"col_v_emb", MAGENTA}, {"col_n_otm", LIME},
      {"col_v_otm", LIME},  {"uh_wid", 0},        {"uh_col", 0},          {"ar_col", 1}};
  return settings;
}

namespace {

// Copied from the reference text of the gradients; never retype them.
constexpr const char* kDeviationFill = "0n0.000n-4.000;16357224n0.300n-1.000;16439943n0.358n-0.300;65280n0.421n-0.100;16777215n0.499n0.000;65280n0.566n0.100;12040191n0.633n0.300;6447871n0.725n1.000;176n1.000n4.000;";
// Shared by the i_zag and i_zag_av rows of GRAD_RG2, so an edit changes both. As in the other
// fills, each entry is three numbers parted by "n" and closed by ";", and the last numbers rise
// from entry to entry, here 0, 70, 99, 100, 130.
constexpr const char* kLoadingFill = "-1n0.000n0.000;16777215n0.615n70.000;32768n0.754n99.000;9606394n0.770n100.000;255n1.000n130.000;";
constexpr const char* kGroupPaletteNga = "16777215n0.000n0.000;8454016n0.047n1.000;33023n0.084n2.000;16776960n0.114n3.000;4227072n0.151n4.000;16711808n0.179n5.000;32896n0.211n6.000;16453026n0.237n7.000;16744448n0.280n8.000;8454143n0.326n9.000;8421631n0.373n10.000;4194432n0.429n11.000;11974326n0.479n12.000;16711935n0.534n13.000;16744448n0.590n14.000;8235685n0.655n15.000;10485760n0.722n16.000;12615808n0.769n17.000;4194432n0.830n18.000;33023n0.894n19.000;4194432n0.938n20.000;8404992n0.968n999.000;0n1.000n1000.000;";
// Differs from kGroupPaletteNga only in the leading numbers of its first and last entries, 0 and
// 16777215, which are swapped there. A change to an entry between them belongs in both strings if
// the palettes are to stay alike.
constexpr const char* kGroupPaletteNpa = "0n0.000n0.000;8454016n0.047n1.000;33023n0.084n2.000;16776960n0.114n3.000;4227072n0.151n4.000;16711808n0.179n5.000;32896n0.211n6.000;16453026n0.237n7.000;16744448n0.280n8.000;8454143n0.326n9.000;8421631n0.373n10.000;4194432n0.429n11.000;11974326n0.479n12.000;16711935n0.534n13.000;16744448n0.590n14.000;8235685n0.655n15.000;10485760n0.722n16.000;12615808n0.769n17.000;4194432n0.830n18.000;33023n0.894n19.000;4194432n0.938n20.000;8404992n0.968n999.000;16777215n1.000n1000.000;";

}  // namespace

// Each row names a table, "node" or "vetv", a column in it, two flags, a title and the fill. The
// second flag is 1 for node rows and 0 for vetv rows, here and in GRAD_RG2. Both deviation rows
// share kDeviationFill, so they change together.
const std::vector<GradRow>& GRAD_TKZ() {
  static const std::vector<GradRow> rows{
      {"node", "graf_tip0", 1, 1, "Заземление - выделить красным", "255n0.000n0.000;13041606n1.000n1.000;"},
      {"node", "bsh0", 1, 1, "Заземление: b0 в узле", "16711935n0.000n-10000000000000000.000;16711935n0.410n-1.000;16777215n0.703n0.000;32768n1.000n1.000;"},
      {"node", "tkz_3f", 1, 1, "Уровень тока 3ф КЗ", "-1n0.000n0.000;16777215n0.125n9.000;6225838n0.141n10.000;255n0.356n30.000;4194432n0.559n40.000;0n1.000n100.000;"},
      {"node", "tkz_3f_d", 1, 1, "отклонение tkz_3f от  tkz_3f_id", kDeviationFill},
      {"node", "tkz_1f_d", 1, 1, "отклонение tkz_1f от  tkz_1f_id", kDeviationFill},
      {"node", "npa", 1, 1, "выделение npa=1", "16777215n0.000n0.999;8421440n1.000n1.000;16777215n1.001n1000.000;"},
      {"node", "na", 1, 1, "выделение na=1| na=2", "-1n0.000n0.500;255n0.297n1.000;16711680n0.562n2.000;16777215n1.000n2.500;"},
      {"vetv", "x0_x", 0, 0, "отношение x0/x", "-1n0.000n0.000;0n0.127n0.500;16777215n0.328n1.000;8454016n0.584n3.000;255n0.785n4.500;16711680n1.000n100000.000;"},
      {"vetv", "MiGr", 0, 0, "наличие магнитной связи", "-1n0.000n0.000;16711935n0.123n1.000;16711935n1.000n10000000000000.000;"},
  };
  return rows;
}
// The column alone does not identify a row: gC, gD and transit each occur once for "node" and once
// for "vetv", with fills that may differ, as gD's do. A lookup needs table and column together.
// The npa row also stands in GRAD_TKZ with another fill, so the two lists cannot be merged by
// name.
const std::vector<GradRow>& GRAD_RG2() {
  static const std::vector<GradRow> rows{
      {"vetv", "i_zag", 1, 0, "I", kLoadingFill},
      {"vetv", "i_zag_av", 1, 0, "I_av", kLoadingFill},
      {"node", "otv", 1, 1, "U", "128n0.000n-30.000;255n0.199n-20.000;16777215n0.304n-5.000;16777215n0.566n12.000;65280n0.839n15.000;16384n1.000n30.000;"},
      {"vetv", "gD", 1, 0, "vetv disable", "-1n0.000n0.000;61680n1.000n1.000;"},
      {"vetv", "gC", 1, 0, "vetv control", "-1n0.000n0.000;61680n1.000n1.000;"},
      {"node", "gC", 1, 1, "node control", "-1n0.000n0.000;8421440n1.000n1.000;"},
      {"node", "gD", 1, 1, "node disable", "-1n0.000n0.000;12566429n0.251n1.000;8421440n1.000n12.000;"},
      {"vetv", "transit", 1, 0, "vetv transit", "-1n0.000n0.000;8421440n1.000n1.000;"},
      {"node", "transit", 0, 1, "node transit", "65535n0.000n-1.000;16777215n0.325n0.000;8421440n1.000n1.000;"},
      {"node", "nga", 1, 1, "nga", kGroupPaletteNga},
      {"node", "npa", 1, 1, "npa", kGroupPaletteNpa},
  };
  return rows;
}

// Three sets of twelve rows; the first number is the set, the second the place in it, 0 to 11.
// These two together identify a row. The name does not, since 1fkz_ip stands at both 10 and 11 of
// set 0, and neither does the position in the vector, as place 10 is listed before 9.
const std::vector<TextRow>& TEXT_TKZ() {
  static const std::vector<TextRow> rows{
      {0, 0, "ny", 34, 37, VIOLET, 1, 0, 2},
      {0, 1, "name", 50, 50, BLACK, 0, 0, 1},
      {0, 2, "vras", 24, 27, BLACK, 1, 0, 3},
      {0, 3, "tkz_3i1f", 45, 50, RED, 0, 0, 5},
      {0, 4, "1fkz", 34, 37, BLUE, 1, 0, 6},
      {0, 5, "uhom_kV", 40, 40, BLACK, 0, 0, 7},
      {0, 6, "grfi012", 13, 17, BLACK, 1, 0, 4},
      {0, 7, "tkz_3i1f_ip", 35, 40, RED, 0, 0, 8},
      {0, 8, "tkz_3i1f_iq", 35, 40, RED, 0, 0, 9},
      {0, 10, "1fkz_ip", 20, 27, VIOLET, 1, 0, 9},
      {0, 9, "1fkz_iq", 20, 27, VIOLET, 1, 0, 10},
      {0, 11, "1fkz_ip", 20, 27, VIOLET, 1, 0, 11},
      {1, 0, "ny", 30, 40, BLACK, 0, 0, 2},
      {1, 1, "name", 30, 50, BLACK, 0, 0, 1},
      {1, 2, "vras", 24, 27, BLACK, 1, 0, 3},
      {1, 3, "tkz_3i1f", 45, 50, RED, 1, 0, 5},
      {1, 4, "1fkz", 34, 37, BLUE, 1, 0, 6},
      {1, 5, "uhom_kV", 40, 40, BLACK, 1, 0, 7},
      {1, 6, "grfi012", 13, 17, BLACK, 1, 0, 4},
      {1, 7, "z", 20, 40, RED, 0, 0, 8},
      {1, 8, "z0", 20, 40, BLUE, 0, 0, 10},
      {1, 10, "ktr", 20, 40, GREEN, 0, 0, 11},
      {1, 9, "1fkz_iq", 20, 27, VIOLET, 1, 0, 10},
      {1, 11, "1fkz_ip", 20, 27, VIOLET, 1, 0, 11},
      {2, 0, "ny", 34, 37, VIOLET, 1, 0, 2},
      {2, 1, "name", 50, 50, BLACK, 0, 0, 1},
      {2, 2, "vras", 24, 27, BLACK, 1, 0, 3},
      {2, 3, "tkz_3f_d", 45, 50, RED, 0, 0, 5},
      {2, 4, "1fkz", 34, 37, GREEN, 1, 0, 6},
      {2, 5, "uhom_kV", 40, 40, BLACK, 0, 0, 7},
      {2, 6, "grfi012", 13, 17, BLACK, 1, 0, 4},
      {2, 7, "tkz_3i1f_ip", 35, 40, RED, 0, 0, 8},
      {2, 8, "tkz_3i1f_iq", 35, 40, RED, 0, 0, 9},
      {2, 10, "1fkz_ip", 20, 27, VIOLET, 1, 0, 9},
      {2, 9, "1fkz_iq", 20, 27, VIOLET, 1, 0, 10},
      {2, 11, "1fkz_ip", 20, 27, VIOLET, 1, 0, 11},
  };
  return rows;
}
// Five sets numbered as in TEXT_TKZ, but set 0 has only ten rows: places 7 and 8 are left out
// because their columns depend on the model and come from text_rg2_chosen. Sets 1 to 4 hold all
// twelve places. Adding 7 or 8 to set 0 here would make a duplicate once the chosen rows are
// joined in.
const std::vector<TextRow>& TEXT_RG2() {
  static const std::vector<TextRow> rows{
      {0, 0, "ny", 34, 37, VIOLET, 1, 0, 2},
      {0, 1, "name", 50, 50, BLACK, 0, 0, 1},
      {0, 2, "vras", 34, 37, BLUE, 0, 0, 3},
      {0, 3, "sn", 34, 37, BLACK, 0, 0, 5},
      {0, 4, "sg", 34, 37, VIOLET, 0, 0, 6},
      {0, 5, "ssh", 34, 37, BLACK, 0, 0, 7},
      {0, 6, "delta", 34, 37, BLACK, 1, 0, 4},
      {0, 10, "sle", 34, 37, VIOLET, 1, 0, 9},
      {0, 9, "sle", 34, 37, VIOLET, 1, 0, 10},
      {0, 11, "sle", 34, 37, VIOLET, 1, 0, 11},
      {1, 0, "ny", 20, 50, BLACK, 0, 0, 2},
      {1, 1, "name", 20, 50, BLACK, 0, 0, 1},
      {1, 2, "vras", 34, 37, BLUE, 1, 0, 3},
      {1, 3, "sn", 34, 37, BLACK, 1, 0, 5},
      {1, 4, "sg", 34, 37, VIOLET, 1, 0, 6},
      {1, 5, "bsh", 34, 37, BLACK, 0, 0, 7},
      {1, 6, "delta", 34, 37, BLACK, 1, 0, 4},
      {1, 7, "np", 30, 40, BLACK, 0, 0, 9},
      {1, 8, "groupid", 30, 40, RED, 0, 0, 11},
      {1, 10, "z", 20, 37, VIOLET, 0, 0, 8},
      {1, 9, "b", 20, 37, VIOLET, 0, 0, 10},
      {1, 11, "sle", 34, 37, VIOLET, 1, 0, 11},
      {2, 0, "ny", 30, 50, VIOLET, 1, 0, 2},
      {2, 1, "name", 30, 30, BLACK, 0, 0, 1},
      {2, 2, "vras", 34, 37, BLUE, 1, 0, 3},
      {2, 3, "sn", 34, 37, BLACK, 1, 0, 5},
      {2, 4, "sg", 34, 37, VIOLET, 1, 0, 6},
      {2, 5, "bsh", 34, 37, BLACK, 1, 0, 7},
      {2, 6, "delta", 34, 37, BLACK, 1, 0, 4},
      {2, 7, "txt_ddtn", 20, 30, BLACK, 0, 0, 9},
      {2, 8, "txt_adtn", 20, 30, RED, 0, 0, 11},
      {2, 10, "txt_ddtn_zag", 20, 30, BLACK, 0, 0, 8},
      {2, 9, "txt_adtn_zag", 20, 30, RED, 0, 0, 10},
      {2, 11, "sle", 34, 37, VIOLET, 1, 0, 11},
      {3, 0, "ny", 30, 50, VIOLET, 1, 0, 2},
      {3, 1, "dname", 50, 50, BLACK, 0, 0, 1},
      {3, 2, "vras", 34, 37, BLUE, 1, 0, 3},
      {3, 3, "sn", 34, 37, BLACK, 1, 0, 5},
      {3, 4, "sg", 34, 37, VIOLET, 1, 0, 6},
      {3, 5, "bsh", 34, 37, BLACK, 1, 0, 7},
      {3, 6, "delta", 34, 37, BLACK, 1, 0, 4},
      {3, 7, "np", 40, 40, BLACK, 1, 0, 9},
      {3, 8, "groupid", 40, 40, RED, 1, 1, 11},
      {3, 10, "dname", 15, 35, VIOLET, 0, 0, 8},
      {3, 9, "b", 34, 37, VIOLET, 1, 0, 10},
      {3, 11, "sle", 34, 37, VIOLET, 1, 0, 11},
      {4, 0, "ny", 30, 50, CYAN, 0, 0, 2},
      {4, 1, "name", 34, 37, CYAN, 0, 0, 1},
      {4, 2, "vras", 34, 37, BLUE, 1, 0, 3},
      {4, 3, "AutoBsh", 50, 50, RED, 0, 0, 5},
      {4, 4, "sg", 34, 37, VIOLET, 1, 0, 6},
      {4, 5, "bsh", 34, 37, BLACK, 1, 0, 7},
      {4, 6, "delta", 34, 37, BLACK, 1, 0, 4},
      {4, 7, "automatika", 50, 50, BLACK, 0, 0, 9},
      {4, 8, "otkl_add", 50, 50, RED, 0, 0, 11},
      {4, 10, "remont_add", 50, 50, VIOLET, 0, 0, 8},
      {4, 9, "b", 34, 37, VIOLET, 1, 0, 10},
      {4, 11, "sle", 34, 37, VIOLET, 1, 0, 11},
  };
  return rows;
}

// Returns places 7 and 8 of set 0, by value because the result depends on the arguments. TEXT_RG2
// is const, so the caller joins the two lists in a container of its own; rows appended at the end
// then follow set 4, and only their numbers show where they belong.
std::vector<TextRow> text_rg2_chosen(bool has_s_max, bool has_i_max) {
  // The flags act independently: false and true give slb at place 7 and i_max at place 8.
  return {{0, 7, has_s_max ? "S_max" : "slb", 34, 37, BLACK, 0, 1, 8}, {0, 8, has_i_max ? "i_max" : "ib", 34, 37, RED, 0, 0, 9}};
}

}  // namespace velto::graph
