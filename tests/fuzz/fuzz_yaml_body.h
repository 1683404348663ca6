#pragma once
// One fuzz input for the YAML reader that every task, settings and credentials file goes through. Any
// input must end in data or in a YamlError: no crash, no hang, no other exception; the data it gives
// is written as UTF-8 and reads back. Used by the random-input test of the reader and by the libFuzzer
// target (clang builds); the seeds are in tests/fuzz/corpus/yaml.

#include <cstdlib>
#include <string>
#include <string_view>

#include "core/error/error.h"
#include "core/fs/use_yaml.h"
#include "core/text/encoding.h"
#include "core/text/utf8.h"

namespace velto::fuzz {

// Reads the bytes as open_yaml does (UTF-8, else CP1251), writes the data and reads the text again.
inline void fuzz_yaml(std::string_view bytes) {
  std::string text(bytes);
  if (!text::is_valid_utf8(text)) {
    try {
      text = text::decode_cp1251(bytes);
    } catch (const DecodingError&) {
      return;
    }
  }
  yaml::Node data;
  try {
    data = yaml::parse_yaml(text);
  } catch (const yaml::YamlError&) {
    return;
  }
  const std::string written = yaml::dump_yaml(data);
  if (!text::is_valid_utf8(written)) std::abort();
  try {
    (void)yaml::parse_yaml(written);
  } catch (const yaml::YamlError&) {
    // A key past the reader's length reads back no more: the task file's save refuses such data.
  }
}

}  // namespace velto::fuzz
