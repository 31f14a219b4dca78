/*
 * Maps the portable cursor shapes to the system's stock cursors and makes one the current cursor,
 * converting between the portable handle and HCURSOR in both directions.
 */
#include <windows.h>

#include "platform/cursor.h"

namespace platform {

CursorHandle LoadSystemCursor(SystemCursor shape) {
  // Any shape not listed below keeps the arrow.
  LPCWSTR name = IDC_ARROW;
  switch (shape) {
    case SystemCursor::arrow:
      name = IDC_ARROW;
      break;
    case SystemCursor::sizeWestEast:
      name = IDC_SIZEWE;
      break;
    case SystemCursor::sizeNorthSouth:
      name = IDC_SIZENS;
      break;
    case SystemCursor::sizeNorthWestSouthEast:
      name = IDC_SIZENWSE;
      break;
    case SystemCursor::sizeNorthEastSouthWest:
      name = IDC_SIZENESW;
      break;
    case SystemCursor::hand:
      name = IDC_HAND;
      break;
  }
  // A null instance loads a predefined system cursor, which is shared and is not destroyed by its
  // user.
  return reinterpret_cast<CursorHandle>(LoadCursorW(nullptr, name));
}

CursorHandle SetCursor(CursorHandle cursor) {
  // Gives back the previous cursor, or null when there was none.
  return reinterpret_cast<CursorHandle>(::SetCursor(reinterpret_cast<HCURSOR>(cursor)));
}

}  // namespace platform
