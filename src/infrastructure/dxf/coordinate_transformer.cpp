/*
 * Works out the scale and offsets that fit a drawing area into a pixel canvas; the header's point
 * mappings are built on them, and nothing is cached.
 */
#include "infrastructure/dxf/coordinate_transformer.h"

#include <algorithm>
#include <string>

#include "core/error/error.h"

namespace velto::dxf {

CoordinateTransformer::CoordinateTransformer(const Bounds& bounds, int target_width, int target_height, int margin)
    : bounds_(bounds), target_width_(target_width), target_height_(target_height), margin_(margin) {
  if (target_width <= 0) throw ValueError("target_width должна быть положительной: " + std::to_string(target_width));
  if (target_height <= 0)
    throw ValueError("target_height должна быть положительной: " + std::to_string(target_height));
  if (margin < 0) throw ValueError("margin не может быть отрицательной: " + std::to_string(margin));
  // A margin of 10 is refused for a side of 20 pixels; 21 leaves one pixel to draw in.
  if (2 * margin >= std::min(target_width, target_height))
    throw ValueError("margin (" + std::to_string(margin) + ") слишком большая для размеров " +
                     std::to_string(target_width) + "x" + std::to_string(target_height));
}

double CoordinateTransformer::scale() const {
  // Avoids dividing by zero for a flat area.
  if (bounds_.width() <= 0 || bounds_.height() <= 0) return 1.0;
  // The smaller ratio keeps both sides inside: 200x100 units in 500x500 pixels give min(2.4, 4.8)
  // = 2.4.
  return std::min(available_width() / bounds_.width(), available_height() / bounds_.height());
}

double CoordinateTransformer::offset_x() const { return margin_ + (available_width() - scaled_width()) / 2; }

// In that example the height takes 240 of 480 pixels, so the offset is 10 + 240 / 2 = 130.
double CoordinateTransformer::offset_y() const { return margin_ + (available_height() - scaled_height()) / 2; }

}  // namespace velto::dxf
