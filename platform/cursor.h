#pragma once
// Pointer shapes.
namespace platform {

struct NativeCursor;
using CursorHandle = NativeCursor*;

enum class SystemCursor { arrow, sizeWestEast, sizeNorthSouth, sizeNorthWestSouthEast, sizeNorthEastSouthWest, hand };

// The pointer shape over a hit code (ht::): the sizing arrows over sides and corners, else
// the arrow.
SystemCursor CursorForHitCode(int hitCode);

CursorHandle LoadSystemCursor(SystemCursor shape);
// Sets the pointer shape over our window under the pointer; answers the previous shape.
CursorHandle SetCursor(CursorHandle cursor);

}  // namespace platform
