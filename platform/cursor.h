#pragma once
// Pointer shapes.
namespace platform {

struct NativeCursor;
using CursorHandle = NativeCursor*;

enum class SystemCursor { arrow, sizeWestEast, sizeNorthSouth, sizeNorthWestSouthEast, sizeNorthEastSouthWest, hand };

CursorHandle LoadSystemCursor(SystemCursor shape);
// Sets the pointer shape over our window under the pointer; answers the previous shape.
CursorHandle SetCursor(CursorHandle cursor);

}  // namespace platform
