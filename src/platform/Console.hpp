// Keys and lines read from standard input. On a terminal keys are read raw and echoed; piped
// input is read byte by byte, unechoed, so that tests can send keys.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Vorlinde::Platform {

// The physical keys the program tells apart: letters in either case give the letter key.
enum class ConsoleKey {
  None,
  Backspace,
  Tab,
  Enter,
  Escape,
  Spacebar,
  Delete,
  Digit,  // any of 0 to 9
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  UpArrow,
  DownArrow,
  RightArrow,
  LeftArrow,
  Home,
  End,
  Insert,
  PageUp,
  PageDown,
  Other,
};

// The name a menu line and an error show for the key ("A", "Delete").
std::string KeyName(ConsoleKey key);

// The key a one-character argument names, matched case-sensitively: an upper-case letter
// names its letter key and a digit names a digit key; anything else names none.
std::optional<ConsoleKey> ParseKeyArgument(std::string_view argument);

struct KeyPress {
  ConsoleKey Key;
  char32_t Character;  // what was typed, 0 for keys without a character
};

// Reads one key press; on a terminal the typed character is echoed to standard output.
// A terminal's escape sequence (ESC O P, ESC [ 15 ~, ESC [ 1 ; 5 A, ...) is one key, modifiers
// left aside; only ESC [ 3 ~ (with or without modifiers) is Delete. An Esc that no sequence
// follows within 50 ms is the Escape key. A terminal stopped and continued mid-read (Ctrl+Z,
// fg) is set raw again. Raises an input-output error "Console input ended" when standard input
// is at its end.
KeyPress ReadKey(bool echo = true);

// Reads one line (its line break removed). Raises "Console input ended" when standard input
// ends before anything was read.
std::string ReadLine();

// Puts the terminal back as it was found, should the process end during a read.
void RestoreTerminal();

}  // namespace Vorlinde::Platform
