// Key names and key arguments, the same on every platform.
#include "platform/Console.hpp"

#include <string>

namespace Vorlinde::Platform {

std::string KeyName(ConsoleKey key) {
  if (key >= ConsoleKey::A && key <= ConsoleKey::Z) {
    return std::string(1, static_cast<char>('A' + (static_cast<int>(key) - static_cast<int>(ConsoleKey::A))));
  }
  switch (key) {
    case ConsoleKey::Delete:
      return "Delete";
    case ConsoleKey::Backspace:
      return "Backspace";
    case ConsoleKey::Tab:
      return "Tab";
    case ConsoleKey::Enter:
      return "Enter";
    case ConsoleKey::Escape:
      return "Escape";
    case ConsoleKey::Spacebar:
      return "Spacebar";
    case ConsoleKey::Digit:
      return "Digit";
    case ConsoleKey::UpArrow:
      return "UpArrow";
    case ConsoleKey::DownArrow:
      return "DownArrow";
    case ConsoleKey::RightArrow:
      return "RightArrow";
    case ConsoleKey::LeftArrow:
      return "LeftArrow";
    case ConsoleKey::Home:
      return "Home";
    case ConsoleKey::End:
      return "End";
    case ConsoleKey::Insert:
      return "Insert";
    case ConsoleKey::PageUp:
      return "PageUp";
    case ConsoleKey::PageDown:
      return "PageDown";
    default:
      break;
  }
  if (key >= ConsoleKey::F1 && key <= ConsoleKey::F12) {
    return "F" + std::to_string(static_cast<int>(key) - static_cast<int>(ConsoleKey::F1) + 1);
  }
  return "None";
}

std::optional<ConsoleKey> ParseKeyArgument(std::string_view argument) {
  if (argument.size() != 1) return std::nullopt;
  const char c = argument.front();
  if (c >= 'A' && c <= 'Z') return static_cast<ConsoleKey>(static_cast<int>(ConsoleKey::A) + (c - 'A'));
  if (c >= '0' && c <= '9') return ConsoleKey::Digit;
  return std::nullopt;
}

}  // namespace Vorlinde::Platform
