#pragma once
// Small helpers on lists and texts used across the layers.

#include <fmt/format.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/error/error.h"

namespace velto {

// `function` wrapped so that each call prints "[seconds with 8 decimals] name" to standard output
// when it returns (a call that fails prints nothing) and gives the function's result.
template <class F>
auto timer(std::string name, F function) {
  return [name = std::move(name), function = std::move(function)](auto&&... args) {
    const auto start = std::chrono::steady_clock::now();
    auto print = [&] {
      const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
      fmt::print("[{:.8f}] {}\n", elapsed.count(), name);
      std::fflush(stdout);
    };
    if constexpr (std::is_void_v<std::invoke_result_t<const F&, decltype(args)...>>) {
      std::invoke(function, std::forward<decltype(args)>(args)...);
      print();
    } else {
      auto result = std::invoke(function, std::forward<decltype(args)>(args)...);
      print();
      return result;
    }
  };
}

namespace detail {
template <class T>
inline constexpr bool is_text_v = std::is_convertible_v<const T&, std::string_view>;
}

// The items of `list1` equal to some item of `list2`, in the order of `list1`, repeats kept.
// A text is no list: passing one does not compile.
template <class List1, class List2>
auto from_list1_only_exists_in_list2(const List1& list1, const List2& list2) {
  static_assert(!detail::is_text_v<List1> && !detail::is_text_v<List2>, "a text is no list");
  std::vector<typename List1::value_type> out;
  for (const auto& item : list1) {
    for (const auto& other : list2) {
      if (item == other) {
        out.push_back(item);
        break;
      }
    }
  }
  return out;
}

// Consecutive slices of `n` items in list order, the last holding the remainder; none for an empty
// list. `n` below 1 is a ValueError.
template <class List>
std::vector<std::vector<typename List::value_type>> divide_list_into_parts(const List& list, std::size_t n) {
  if (n < 1) throw ValueError(fmt::format("Размер части списка должен быть не меньше 1, получено {}", n));
  std::vector<std::vector<typename List::value_type>> parts;
  for (auto it = std::begin(list); it != std::end(list);) {
    auto& part = parts.emplace_back();
    for (std::size_t i = 0; i < n && it != std::end(list); ++i, ++it) part.push_back(*it);
  }
  return parts;
}

// Whether one of `texts` occurs in `text`, both in lower case (Cyrillic included); an empty item
// always matches, no items never.
bool find_in_string(const std::vector<std::string>& texts, std::string_view text);

}  // namespace velto
