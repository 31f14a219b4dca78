#pragma once
// What a parse of the configuration can tell an onlooker that the program itself has no
// use for: which keys it asked for and which texts it cut to fit. launcher-pack listens
// to check a product; the program's start sets no observer and does none of this work.
#include <cstddef>
#include <cstdint>
#include <string>

namespace configuration {

// A text value that did not fit its field and was cut.
struct FieldOverflow {
  std::string section;
  std::string key;
  std::size_t width;   // field width in bytes
  std::size_t room;    // bytes a value may have: the width, less one where a terminating zero is kept
  std::size_t length;  // value length in bytes (GBK)
};

// What the parse knows of a value it reads: a number with its default, or a text with its
// field and default. The product reference is made from these.
struct KeyShape {
  const char* section;
  const char* key;
  bool isText;
  std::int32_t numberDefault;  // numbers
  const char* textDefault;     // texts
  std::size_t width;           // texts: field width in bytes
  std::size_t room;            // texts: bytes a value may have
};

class ParseObserver {
 public:
  // The parse looked up `key` in `section` (names as the parse spells them).
  virtual void KeyRead(const char* section, const char* key) = 0;
  virtual void ValueCut(const FieldOverflow& overflow) = 0;
  virtual void KeyShaped(const KeyShape& /*shape*/) {}

 protected:
  ~ParseObserver() = default;
};

}  // namespace configuration
