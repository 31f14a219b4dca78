/*
 * Maps a hit code to a pointer shape, with opposite sides or opposite corners sharing one sizing
 * arrow. For example, ht::topRight and ht::bottomLeft both give the north-east/south-west arrow,
 * and any other code gives the plain arrow.
 */
#include "platform/cursor.h"

#include "platform/messages.h"

namespace platform {

SystemCursor CursorForHitCode(int hitCode) {
  switch (hitCode) {
    case ht::left:
    case ht::right:
      return SystemCursor::sizeWestEast;
    case ht::top:
    case ht::bottom:
      return SystemCursor::sizeNorthSouth;
    case ht::topLeft:
    case ht::bottomRight:
      return SystemCursor::sizeNorthWestSouthEast;
    case ht::topRight:
    case ht::bottomLeft:
      return SystemCursor::sizeNorthEastSouthWest;
    default:
      return SystemCursor::arrow;
  }
}

}  // namespace platform
