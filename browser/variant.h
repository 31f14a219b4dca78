#pragma once
// The values that cross between page script and the program: the arguments of a call on
// the page's external object, the arguments of a page function the program calls, and a
// call's result. Kinds carry the automation interface's numbers, so the Windows backend
// converts one to one and the WebKit backend produces the same kinds a Windows page would.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace browser {

// Kinds of values, numbered as the automation interface numbers them. Other numbers may be
// held (a Windows caller may pass any kind); they carry no value.
enum class VarType : std::uint16_t {
  VT_EMPTY = 0,     // no value (script undefined and null)
  VT_NULL = 1,      // SQL-style null, as some Windows callers pass it
  VT_I4 = 3,        // 32-bit signed integer: how script passes integral numbers
  VT_R8 = 5,        // double: every other script number
  VT_BSTR = 8,      // text (held as UTF-8)
  VT_DISPATCH = 9,  // an object (a script object or function); the object itself is not carried
  VT_BOOL = 11,     // boolean
  VT_INT = 22,      // machine integer
  VT_UINT = 23,     // unsigned machine integer
};

class Variant {
 public:
  Variant() = default;  // VT_EMPTY

  static Variant Bstr(std::string utf8) { return Variant(VarType::VT_BSTR, std::move(utf8)); }
  static Variant I4(std::int32_t value) { return Variant(VarType::VT_I4, value); }
  static Variant R8(double value) { return Variant(VarType::VT_R8, value); }
  static Variant Bool(bool value) { return Variant(VarType::VT_BOOL, value); }
  static Variant Int(std::int32_t value) { return Variant(VarType::VT_INT, value); }
  static Variant UInt(std::uint32_t value) { return Variant(VarType::VT_UINT, value); }
  // A kind without a value of its own (VT_EMPTY, VT_NULL, VT_DISPATCH, any other number).
  static Variant OfKind(VarType vt) { return Variant(vt, std::monostate{}); }

  VarType vt() const { return vt_; }
  // The value of the kind; the kind's zero when the variant is of another kind.
  std::string_view bstrVal() const { return Get<std::string>(VarType::VT_BSTR, std::string_view{}); }
  std::int32_t lVal() const { return Get<std::int32_t>(VarType::VT_I4, 0); }
  double dblVal() const { return Get<double>(VarType::VT_R8, 0.0); }
  bool boolVal() const { return Get<bool>(VarType::VT_BOOL, false); }
  std::int32_t intVal() const { return Get<std::int32_t>(VarType::VT_INT, 0); }
  std::uint32_t uintVal() const { return Get<std::uint32_t>(VarType::VT_UINT, 0u); }

  bool operator==(const Variant&) const = default;

 private:
  using Value = std::variant<std::monostate, std::int32_t, std::uint32_t, double, bool, std::string>;
  Variant(VarType vt, Value value) : vt_(vt), value_(std::move(value)) {}

  template <typename T, typename R>
  R Get(VarType kind, R zero) const {
    if (vt_ != kind) return zero;
    const T* value = std::get_if<T>(&value_);
    return value != nullptr ? R(*value) : zero;
  }

  VarType vt_ = VarType::VT_EMPTY;
  Value value_;
};

// A script number as the Windows control hands it over: integral values that fit 32 bits
// as VT_I4 (so 7 and 7.0 alike), every other number (fractions, -0, NaN, infinities,
// larger values) as VT_R8.
Variant ScriptNumber(double value);

// The arguments of one call as the automation interface hands them over: last first. Of n
// arguments, the call's first is args[n - 1] and its last is args[0].
struct DispParams {
  std::vector<Variant> args;

  // From arguments in the order the call writes them.
  static DispParams FromCallOrder(std::vector<Variant> inOrder);

  std::size_t cArgs() const { return args.size(); }
  // The argument at `position` in call order (0 = first); the caller checks cArgs().
  const Variant& Argument(std::size_t position) const { return args[args.size() - 1 - position]; }

  bool operator==(const DispParams&) const = default;
};

}  // namespace browser
