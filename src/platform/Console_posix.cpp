/*
 * Turns the bytes of standard input into key presses and lines. ReadKey holds a RawMode for one
 * call, takes a lead byte from ReadByte and hands it to ReadEscape or ReadCharacter; ReadLine uses
 * ReadByte too but leaves the terminal's own echo and line editing alone. Both share Pushback, so
 * a byte read too far by one call is the first byte of the next. The saved terminal settings are
 * global so that RestoreTerminal works without a RawMode at hand.
 */
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>

#include "platform/Console.hpp"
#include "platform/Error.hpp"
#include "platform/Unicode.hpp"

namespace Vorlinde::Platform {

namespace {

// Guards TerminalSaved and SavedTerminal, not Pushback.
std::mutex TerminalMutex;
bool TerminalSaved = false;
termios SavedTerminal{};
// Holds at most one byte. ReadByte empties it before touching standard input, so a caller that has
// just read a byte can put it back without overwriting another.
std::optional<unsigned char> Pushback;

// Switches a terminal to unbuffered, unechoed reads for as long as the guard lives.
class RawMode {
 public:
  RawMode() {
    if (!isatty(STDIN_FILENO)) return;
    termios raw{};
    if (tcgetattr(STDIN_FILENO, &raw) != 0) return;
    std::lock_guard lock(TerminalMutex);
    SavedTerminal = raw;
    TerminalSaved = true;
    // ISIG stays set, so an interrupt key still raises its signal while raw mode is on.
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    // One byte at least and no timeout: a read blocks until a key arrives, so a result of 0 can be
    // taken as the end of input.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  ~RawMode() { RestoreTerminal(); }
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;
};

[[noreturn]] void InputEnded() { throw Error(ErrorKind::InputOutput, "Console input ended"); }

// One byte of standard input, or nothing at its end.
std::optional<unsigned char> ReadByte() {
  if (Pushback) {
    const unsigned char byte = *Pushback;
    Pushback.reset();
    return byte;
  }
  for (;;) {
    unsigned char byte = 0;
    const ssize_t got = read(STDIN_FILENO, &byte, 1);
    if (got == 1) return byte;
    if (got == 0) return std::nullopt;
    if (errno != EINTR) throw Error(ErrorKind::InputOutput, "Console input failed");
  }
}

// The rest of an escape sequence: ESC [ 3 ~ is Delete, other sequences are some other key.
KeyPress ReadEscape() {
  const auto next = ReadByte();
  if (!next) return {ConsoleKey::Escape, 0x1B};
  if (*next != '[') {
    // The byte belongs to the next key: ESC followed by "a" gives Escape now and A on the next
    // call.
    Pushback = *next;
    return {ConsoleKey::Escape, 0x1B};
  }
  std::string sequence;
  while (auto byte = ReadByte()) {
    sequence += static_cast<char>(*byte);
    // Bytes from 0x40 to 0x7E end a sequence, while digits and ";" lie below that range. In "3~"
    // the "3" (0x33) goes on and the "~" (0x7E) stops.
    if (*byte >= 0x40 && *byte <= 0x7E) break;
  }
  return {sequence == "3~" ? ConsoleKey::Delete : ConsoleKey::Other, 0};
}

char32_t ReadCharacter(unsigned char lead) {
  std::string bytes(1, static_cast<char>(lead));
  // The lead byte gives the number of bytes still to come: 0xC3 asks for one, 0xE2 for two, 0xF0
  // for three.
  const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  for (int i = 0; i < more; ++i) {
    const auto byte = ReadByte();
    if (!byte) break;
    bytes += static_cast<char>(*byte);
  }
  const std::u32string decoded = DecodeUtf8(bytes);
  return decoded.empty() ? char32_t{0xFFFD} : decoded.front();
}

ConsoleKey KeyOfCharacter(char32_t c) {
  // Relies on A to Z standing together and in order in ConsoleKey: "c" is A + 2, which is C.
  if (c >= U'a' && c <= U'z') return static_cast<ConsoleKey>(static_cast<int>(ConsoleKey::A) + (c - U'a'));
  if (c >= U'A' && c <= U'Z') return static_cast<ConsoleKey>(static_cast<int>(ConsoleKey::A) + (c - U'A'));
  if (c >= U'0' && c <= U'9') return ConsoleKey::Digit;
  switch (c) {
    case U'\b':
    case 0x7F: return ConsoleKey::Backspace;
    case U'\t': return ConsoleKey::Tab;
    case U'\r':
    case U'\n': return ConsoleKey::Enter;
    case U' ': return ConsoleKey::Spacebar;
    default: return ConsoleKey::Other;
  }
}

void Echo(char32_t c) {
  if (c < 0x20 && c != U'\n') return;
  const std::string text = c == U'\n' ? std::string("\n") : EncodeUtf8(c);
  [[maybe_unused]] const ssize_t ignored = write(STDOUT_FILENO, text.data(), text.size());
}

}  // namespace

std::string KeyName(ConsoleKey key) {
  if (key >= ConsoleKey::A && key <= ConsoleKey::Z) {
    return std::string(1, static_cast<char>('A' + (static_cast<int>(key) - static_cast<int>(ConsoleKey::A))));
  }
  switch (key) {
    case ConsoleKey::Delete: return "Delete";
    case ConsoleKey::Backspace: return "Backspace";
    case ConsoleKey::Tab: return "Tab";
    case ConsoleKey::Enter: return "Enter";
    case ConsoleKey::Escape: return "Escape";
    case ConsoleKey::Spacebar: return "Spacebar";
    case ConsoleKey::Digit: return "Digit";
    default: return "None";
  }
}

std::optional<ConsoleKey> ParseKeyArgument(std::string_view argument) {
  if (argument.size() != 1) return std::nullopt;
  const char c = argument.front();
  if (c >= 'A' && c <= 'Z') return static_cast<ConsoleKey>(static_cast<int>(ConsoleKey::A) + (c - 'A'));
  if (c >= '0' && c <= '9') return ConsoleKey::Digit;
  return std::nullopt;
}

KeyPress ReadKey(bool echo) {
  RawMode raw;
  const auto lead = ReadByte();
  if (!lead) InputEnded();
  if (*lead == 0x1B) return ReadEscape();
  const char32_t c = ReadCharacter(*lead);
  if (echo && isatty(STDIN_FILENO)) Echo(c);
  return {KeyOfCharacter(c), c};
}

std::string ReadLine() {
  std::string line;
  bool readAnything = false;
  while (auto byte = ReadByte()) {
    readAnything = true;
    if (*byte == '\n') return line;
    if (*byte == '\r') {
      // CR LF counts as one line break; after a lone CR the byte read ahead goes back for the next
      // read.
      const auto next = ReadByte();
      if (next && *next != '\n') Pushback = *next;
      return line;
    }
    line += static_cast<char>(*byte);
  }
  // A last line without a line break is still returned; the call after it raises.
  if (!readAnything) InputEnded();
  return line;
}

void RestoreTerminal() {
  std::lock_guard lock(TerminalMutex);
  // Makes a repeated call harmless, and also the RawMode destructor when standard input was no
  // terminal and nothing was saved.
  if (!TerminalSaved) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &SavedTerminal);
  TerminalSaved = false;
}

}  // namespace Vorlinde::Platform
