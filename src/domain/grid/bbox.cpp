/*
 * Tests points against map boxes and turns text or loose values into a checked box. bbox_from_str
 * splits the text into numbers and hands them to check_bbox, which holds the rules.
 */
#include "domain/grid/bbox.h"

#include <string>

#include "core/error/error.h"
#include "core/text/number_parse.h"
#include "core/text/strings.h"

namespace velto::grid {

bool is_in_bbox(double lat, double lon, const BBox& box) {
  const auto [min_lon, min_lat, max_lon, max_lat] = box;
  if (lat < min_lat || lat > max_lat) return false;
  // With bounds 170 and -170, longitude 175 passes the first test and -175 the second, while 0
  // fails both.
  if (min_lon > max_lon) return lon >= min_lon || lon <= max_lon;
  return lon >= min_lon && lon <= max_lon;
}

BBox check_bbox(const std::vector<Value>& members) {
  if (members.size() != 4) throw ValueError("Неверный формат bbox. Ожидается (min_x, min_y, max_x, max_y)");
  BBox box{};
  for (std::size_t i = 0; i < 4; ++i) {
    if (!is_int(members[i]) && !is_double(members[i])) throw ValueError("Все элементы bbox должны быть числами");
    box[i] = as_double(members[i]);
  }
  // Equal bounds are refused too. Written as a negation so that NaN, for which every comparison is
  // false, is also refused.
  if (!(box[0] < box[2] && box[1] < box[3])) {
    throw ValueError("Некорректные координаты в bbox: min_x >= max_x или min_y >= max_y");
  }
  return box;
}

BBox bbox_from_str(std::string_view text) {
  try {
    std::vector<Value> members;
    for (const auto& part : text::split(text::strip(text, "()[]{} ,"), ",")) {
      members.emplace_back(text::parse_double(part));
    }
    return check_bbox(members);
  } catch (const Error& error) {
    // The original error travels along as the cause, so its precise reason is kept.
    throw ValueError("Некорректный формат bbox " + std::string(text) +
                         ". Ожидается строка вида \"min_x,min_y,max_x,max_y\"",
                     std::current_exception());
  }
}

}  // namespace velto::grid
