#pragma once
// The one vocabulary of input the world understands: Windows virtual-key codes (the window maps its
// toolkit's keys to them in one place) and the mouse buttons, also as the set of buttons held.

namespace tivaro {

namespace Key {
inline constexpr int PageUp = 33, PageDown = 34, End = 35, Left = 37, Up = 38, Right = 39, Down = 40;
}

enum MouseButton { LeftButton = 1, RightButton = 2, MiddleButton = 4 };

} // namespace tivaro
