// Counted document references; each engine counts its own objects (Retain, Release).
#include "browser/document.h"

#include <utility>

namespace browser {

Document Document::FromNative(void* native) {
  if (native != nullptr) Retain(native);
  // Adopt takes over the reference that was just retained, so the count rises by exactly one.
  return Adopt(native);
}

Document Document::Adopt(void* native) {
  Document doc;
  doc.native_ = native;
  return doc;
}

Document::Document(const Document& other) : native_(other.native_) {
  if (native_ != nullptr) Retain(native_);
}

Document::Document(Document&& other) noexcept : native_(std::exchange(other.native_, nullptr)) {}

// The argument is taken by value: copying or moving into `other` does the counting, and after the
// swap the destructor of `other` releases the old pointer.
Document& Document::operator=(Document other) noexcept {
  std::swap(native_, other.native_);
  return *this;
}

Document::~Document() {
  if (native_ != nullptr) Release(native_);
}

}  // namespace browser
