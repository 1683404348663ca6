// Draws the program's pictures into the icons folder: the tool-bar and module icons (32 × 32) and the
// start picture pic_load.png. Run once after a change; the pictures are kept in the repository.
//   draw_icons resources/icons
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Rgb {
  double r, g, b;
};

// Splits 0xRRGGBB into the 0 to 1 channels cairo expects: 0x3F7FBF becomes about 0.247, 0.498 and
// 0.749.
Rgb hex(unsigned value) {
  return {((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0};
}

void set(cairo_t* cr, Rgb c, double alpha = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// Draws just the four corner arcs, clockwise from the top right; cairo joins each arc to the next
// with a straight line, which makes the sides. The radius should not exceed half the shorter side:
// a height of 4 with radius 2 gives fully round ends.
void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Without a new sub-path the first arc would be joined by a line to any current point left
  // before.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void tile(cairo_t* cr, Rgb c) {
  rounded_rect(cr, 2, 2, 28, 28, 6);
  set(cr, c);
  cairo_fill(cr);
}

// Draws an upright pencil around the origin with its tip at (0, 10). Points are rotated first,
// then scaled, then moved, the reverse of the calls' order. The turn swings the tip to the lower
// right: at (22, 20) with scale 0.8 it lands near (27.7, 25.7).
void pencil(cairo_t* cr, double x, double y, double scale, Rgb body) {
  // Save and restore keep the transformation and colours from leaking into whatever the caller
  // draws next.
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, scale, scale);
  cairo_rotate(cr, -kPi / 4);
  set(cr, body);
  cairo_rectangle(cr, -3, -12, 6, 16);
  cairo_fill(cr);
  set(cr, hex(0xF5DEB3));
  cairo_move_to(cr, -3, 4);
  cairo_line_to(cr, 3, 4);
  cairo_line_to(cr, 0, 10);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_restore(cr);
}

void floppy(cairo_t* cr) {
  rounded_rect(cr, 4, 4, 24, 24, 3);
  set(cr, hex(0x3F7FBF));
  cairo_fill(cr);
  set(cr, hex(0xFFFFFF));
  cairo_rectangle(cr, 9, 4, 14, 8);
  cairo_fill(cr);
  set(cr, hex(0x3F7FBF));
  // Repeats the body colour on top of the white plate, so it looks like an opening; it must come
  // after the plate.
  cairo_rectangle(cr, 18, 6, 3, 5);
  cairo_fill(cr);
  set(cr, hex(0xE3EEF9));
  cairo_rectangle(cr, 8, 16, 16, 10);
  cairo_fill(cr);
}

void folder(cairo_t* cr) {
  set(cr, hex(0xE0A526));
  rounded_rect(cr, 3, 8, 12, 6, 2);
  cairo_fill(cr);
  set(cr, hex(0xF4B942));
  // The front starts at y = 11 and covers the lower half of the tab, which spans 8 to 14, so it
  // has to be painted second.
  rounded_rect(cr, 3, 11, 26, 17, 2);
  cairo_fill(cr);
}

void lightning(cairo_t* cr, Rgb c) {
  set(cr, c);
  cairo_move_to(cr, 18, 4);
  cairo_line_to(cr, 9, 18);
  cairo_line_to(cr, 15, 18);
  cairo_line_to(cr, 13, 28);
  cairo_line_to(cr, 23, 13);
  cairo_line_to(cr, 17, 13);
  cairo_close_path(cr);
  cairo_fill(cr);
}

using Painter = std::function<void(cairo_t*)>;

// Pairs a file name with the painter of its 32 by 32 canvas. main() writes each entry, so a new
// icon needs just a new row here.
const struct {
  const char* name;
  Painter paint;
} kIcons[] = {
    {"main_menu.png",
     [](cairo_t* cr) {
       set(cr, hex(0x5B8DEF));
       for (int i = 0; i < 3; ++i) {
         // The bars start at y = 7, 14.5 and 22, the last ending at 26.
         rounded_rect(cr, 5, 7 + i * 7.5, 22, 4, 2);
         cairo_fill(cr);
       }
     }},
    {"task_load.png",
     [](cairo_t* cr) {
       folder(cr);
       set(cr, hex(0x2E7D32));
       // An arrow pointing up, laid over the folder: tip at y = 13, shoulders at 19, shaft down to
       // 25.
       cairo_move_to(cr, 16, 13);
       cairo_line_to(cr, 22, 19);
       cairo_line_to(cr, 18, 19);
       cairo_line_to(cr, 18, 25);
       cairo_line_to(cr, 14, 25);
       cairo_line_to(cr, 14, 19);
       cairo_line_to(cr, 10, 19);
       cairo_close_path(cr);
       cairo_fill(cr);
     }},
    {"task_save.png", [](cairo_t* cr) { floppy(cr); }},
    {"task_save_as.png",
     [](cairo_t* cr) {
       floppy(cr);
       pencil(cr, 22, 20, 0.8, hex(0xFF8C00));
     }},
    {"open_set.png",
     [](cairo_t* cr) {
       set(cr, hex(0x8A96A3));
       for (int i = 0; i < 8; ++i) {
         // Each tooth starts again from the untouched transformation; without the restore, moves
         // and turns would add up from tooth to tooth.
         cairo_save(cr);
         cairo_translate(cr, 16, 16);
         cairo_rotate(cr, i * kPi / 4);
         cairo_rectangle(cr, -2.5, -14, 5, 6);
         cairo_fill(cr);
         cairo_restore(cr);
       }
       // The disc's radius of 9.5 overlaps the teeth, which begin 8 from the centre, so no gap
       // shows between them.
       cairo_arc(cr, 16, 16, 9.5, 0, 2 * kPi);
       cairo_fill(cr);
       // CLEAR erases to transparency, so the hole shows whatever lies behind the icon instead of
       // a fixed colour.
       cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
       cairo_arc(cr, 16, 16, 4, 0, 2 * kPi);
       cairo_fill(cr);
       cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
     }},
    {"info.png",
     [](cairo_t* cr) {
       set(cr, hex(0x2196F3));
       cairo_arc(cr, 16, 16, 13, 0, 2 * kPi);
       cairo_fill(cr);
       set(cr, hex(0xFFFFFF));
       cairo_arc(cr, 16, 9.5, 2.2, 0, 2 * kPi);
       cairo_fill(cr);
       rounded_rect(cr, 14, 13.5, 4, 11, 1);
       cairo_fill(cr);
     }},
    {"run.png",
     [](cairo_t* cr) {
       set(cr, hex(0x4CAF50));
       cairo_move_to(cr, 8, 4);
       cairo_line_to(cr, 28, 16);
       cairo_line_to(cr, 8, 28);
       cairo_close_path(cr);
       cairo_fill(cr);
     }},
    {"kill.png",
     [](cairo_t* cr) {
       tile(cr, hex(0xF44336));
       set(cr, hex(0xFFFFFF));
       cairo_set_line_width(cr, 3.5);
       cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
       cairo_move_to(cr, 10, 10);
       cairo_line_to(cr, 22, 22);
       cairo_move_to(cr, 22, 10);
       cairo_line_to(cr, 10, 22);
       cairo_stroke(cr);
     }},
    {"now.png",
     [](cairo_t* cr) {
       set(cr, hex(0xFF9800));
       cairo_arc(cr, 16, 16, 13, 0, 2 * kPi);
       cairo_fill(cr);
       set(cr, hex(0xFFFFFF));
       // The smaller white disc leaves an orange ring 3 pixels wide.
       cairo_arc(cr, 16, 16, 10, 0, 2 * kPi);
       cairo_fill(cr);
       set(cr, hex(0x37474F));
       cairo_set_line_width(cr, 2.5);
       cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
       cairo_move_to(cr, 16, 16);
       cairo_line_to(cr, 16, 9);
       // Returns to the centre; otherwise the second hand would start from the tip of the first.
       cairo_move_to(cr, 16, 16);
       cairo_line_to(cr, 21, 19);
       cairo_stroke(cr);
     }},
    {"module_edit.png",
     [](cairo_t* cr) {
       tile(cr, hex(0x7E57C2));
       pencil(cr, 16, 15, 1.0, hex(0xFFFFFF));
     }},
    {"module_calc.png",
     [](cairo_t* cr) {
       tile(cr, hex(0x1E88E5));
       set(cr, hex(0xFFFFFF));
       cairo_set_line_width(cr, 2.5);
       cairo_move_to(cr, 6, 16);
       // One full sine period between x = 6 and 26. The minus raises the first half-wave, as y
       // grows downwards: x = 11 gives y = 9. The step of 0.5 is exact in binary, so the end point
       // 26 is reached.
       for (double x = 6; x <= 26; x += 0.5) cairo_line_to(cr, x, 16 - 7 * std::sin((x - 6) / 20 * 2 * kPi));
       cairo_stroke(cr);
     }},
    {"module_static.png",
     [](cairo_t* cr) {
       tile(cr, hex(0x00897B));
       set(cr, hex(0xFFFFFF));
       cairo_set_line_width(cr, 2.5);
       cairo_move_to(cr, 7, 9);
       cairo_curve_to(cr, 16, 10, 24, 13, 24, 18);
       // Continues from (24, 18); the control points on both sides of it share x = 24, so the two
       // curves meet without a kink.
       cairo_curve_to(cr, 24, 22, 18, 24, 10, 25);
       cairo_stroke(cr);
       cairo_set_line_width(cr, 1.5);
       cairo_move_to(cr, 26, 6);
       cairo_line_to(cr, 26, 27);
       cairo_stroke(cr);
     }},
    {"module_tkz.png",
     [](cairo_t* cr) {
       tile(cr, hex(0xE53935));
       lightning(cr, hex(0xFFEB3B));
     }},
    {"module_other.png",
     [](cairo_t* cr) {
       tile(cr, hex(0x546E7A));
       set(cr, hex(0xFFFFFF));
       for (int i = 0; i < 3; ++i) {
         cairo_arc(cr, 9 + i * 7, 16, 2.6, 0, 2 * kPi);
         cairo_fill(cr);
       }
     }},
};

// Paints on a new transparent surface and reports whether the PNG was written. Cairo returns an
// error object rather than null when a surface can't be created, and the write passes that error
// on, so one check covers both.
bool write_icon(const std::string& folder, const char* name, const Painter& paint) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
  cairo_t* cr = cairo_create(surface);
  paint(cr);
  cairo_destroy(cr);
  const bool ok = cairo_surface_write_to_png(surface, (folder + "/" + name).c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

void centred_text(cairo_t* cr, const char* text, double y, double size, bool bold, double width) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text, &extents);
  // The bearing is the gap from the pen position to the ink. For ink 200 wide with bearing 4 on a
  // width of 520, the pen starts at 156 and the ink at 160. y is the baseline, not the top.
  cairo_move_to(cr, (width - extents.width) / 2 - extents.x_bearing, y);
  cairo_show_text(cr, text);
}

bool write_splash(const std::string& folder) {
  constexpr int width = 520;
  constexpr int height = 300;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);

  cairo_pattern_t* background = cairo_pattern_create_linear(0, 0, width, height);
  cairo_pattern_add_color_stop_rgb(background, 0, 0.08, 0.16, 0.30);
  cairo_pattern_add_color_stop_rgb(background, 1, 0.05, 0.42, 0.52);
  cairo_set_source(cr, background);
  cairo_paint(cr);
  // The context holds its own reference to the pattern, so ours can be dropped.
  cairo_pattern_destroy(background);

  // Three phases of a grid voltage across the picture.
  const Rgb phases[] = {hex(0xFFC107), hex(0x4CAF50), hex(0xE53935)};
  cairo_set_line_width(cr, 3);
  for (int p = 0; p < 3; ++p) {
    set(cr, phases[p], 0.55);
    for (int x = 0; x <= width; x += 2) {
      // Each wave is shifted by a third of a period, which is about 440 pixels long. The curve
      // stays between y = 193 and 237, clear of the text baselines at 160 and 282.
      const double y = 215 + 22 * std::sin(x / 70.0 - p * 2 * kPi / 3);
      x == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
    }
    cairo_stroke(cr);
  }

  set(cr, hex(0xFFFFFF));
  centred_text(cr, "Вельто", 120, 64, true, width);
  set(cr, hex(0xD6E4F0));
  centred_text(cr, "Расчет режимов энергосистем", 160, 20, false, width);
  set(cr, hex(0xFFFFFF), 0.85);
  centred_text(cr, "Загрузка…", 282, 14, false, width);

  cairo_destroy(cr);
  const bool ok = cairo_surface_write_to_png(surface, (folder + "/pic_load.png").c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

}  // namespace

// Exits with 2 for a wrong argument count, 1 when a picture could not be written and 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_icons <icons folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  bool ok = write_splash(folder);
  // The call stands left of && so that it runs even after a failure; the other way round, one
  // failed picture would skip the rest.
  for (const auto& icon : kIcons) ok = write_icon(folder, icon.name, icon.paint) && ok;
  if (!ok) std::fprintf(stderr, "draw_icons: a picture could not be written into %s\n", folder.c_str());
  return ok ? 0 : 1;
}
