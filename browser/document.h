#pragma once
// A counted reference to the document object a browser hands out: the document's IDispatch
// on Windows; on WebKit the web view, whose page of the moment is its document.
namespace browser {

class Document {
 public:
  Document() = default;
  // Takes a reference of its own on `native` (may be null).
  static Document FromNative(void* native);
  // Takes over a reference the caller holds.
  static Document Adopt(void* native);

  Document(const Document& other);
  Document(Document&& other) noexcept;
  Document& operator=(Document other) noexcept;
  ~Document();

  void* Native() const { return native_; }
  explicit operator bool() const { return native_ != nullptr; }

 private:
  // Each engine counts its own objects.
  static void Retain(void* native);
  static void Release(void* native);

  void* native_ = nullptr;
};

}  // namespace browser
