#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>

#include "platform/Console.hpp"
#include "platform/Error.hpp"
#include "platform/Unicode.hpp"

namespace Vorlinde::Platform {

namespace {

std::mutex TerminalMutex;
bool TerminalSaved = false;
termios SavedTerminal{};
termios RawTerminal{};
volatile std::sig_atomic_t RawActive = 0;
// Holds at most one byte. ReadByte empties it before touching standard input, so a caller that has
// just read a byte can put it back without overwriting another.
std::optional<unsigned char> Pushback;

// An Esc that nothing follows within the first wait is the Escape key. Once a sequence has
// begun (ESC [ or ESC O) its rest is waited for longer, so that a slow link splitting it never
// leaves letters behind that would choose a task.
constexpr int kEscapeWaitMilliseconds = 50;
constexpr int kSequenceWaitMilliseconds = 500;
constexpr std::size_t kLongestParameters = 16;

// A shell puts its own terminal mode back when it stops the program (Ctrl+Z); after fg the
// read goes on, so raw mode is set again. tcsetattr is safe in a signal handler.
void OnContinue(int) {
  const int savedErrno = errno;
  if (RawActive != 0) tcsetattr(STDIN_FILENO, TCSANOW, &RawTerminal);
  errno = savedErrno;
}

void SetRawAgainOnContinue() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    struct sigaction action {};
    action.sa_handler = OnContinue;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGCONT, &action, nullptr);
  });
}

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
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    RawTerminal = raw;
    RawActive = 1;
    SetRawAgainOnContinue();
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

// One byte that arrives within `milliseconds`, or nothing (also at the end of input).
std::optional<unsigned char> ReadByteWithin(int milliseconds) {
  if (Pushback) return ReadByte();
  pollfd input{STDIN_FILENO, POLLIN, 0};
  for (;;) {
    const int ready = poll(&input, 1, milliseconds);
    if (ready > 0) return ReadByte();
    if (ready == 0 || errno != EINTR) return std::nullopt;
  }
}

ConsoleKey Offset(ConsoleKey first, int by) { return static_cast<ConsoleKey>(static_cast<int>(first) + by); }

// The final letter of ESC O x, ESC [ x and ESC [ 1 ; m x.
ConsoleKey KeyOfFinalLetter(unsigned char final) {
  switch (final) {
    case 'A':
      return ConsoleKey::UpArrow;
    case 'B':
      return ConsoleKey::DownArrow;
    case 'C':
      return ConsoleKey::RightArrow;
    case 'D':
      return ConsoleKey::LeftArrow;
    case 'H':
      return ConsoleKey::Home;
    case 'F':
      return ConsoleKey::End;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return Offset(ConsoleKey::F1, final - 'P');
    default:
      return ConsoleKey::Other;
  }
}

// The number of ESC [ n ~ (and ESC [ n ; m ~).
ConsoleKey KeyOfNumber(int number) {
  switch (number) {
    case 1:
    case 7:
      return ConsoleKey::Home;
    case 2:
      return ConsoleKey::Insert;
    case 3:
      return ConsoleKey::Delete;
    case 4:
    case 8:
      return ConsoleKey::End;
    case 5:
      return ConsoleKey::PageUp;
    case 6:
      return ConsoleKey::PageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return Offset(ConsoleKey::F1, number - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return Offset(ConsoleKey::F6, number - 17);
    case 23:
      return ConsoleKey::F11;
    case 24:
      return ConsoleKey::F12;
    default:
      return ConsoleKey::Other;
  }
}

// ESC [ <parameters> <final>: parameters are a number and an optional modifier ("15", "1;5",
// "3;2"); anything else (private markers, several numbers) names no key of ours.
ConsoleKey KeyOfControlSequence(const std::string& parameters, unsigned char final) {
  const std::size_t semicolon = parameters.find(';');
  const std::string first = parameters.substr(0, semicolon);
  const std::string modifier = semicolon == std::string::npos ? std::string("1") : parameters.substr(semicolon + 1);
  const auto digitsOnly = [](const std::string& text) {
    return text.size() <= 3 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digitsOnly(first) || modifier.empty() || !digitsOnly(modifier)) return ConsoleKey::Other;
  if (final == '~') return first.empty() ? ConsoleKey::Other : KeyOfNumber(std::stoi(first));
  if (!first.empty() && first != "1") return ConsoleKey::Other;
  return KeyOfFinalLetter(final);
}

// After ESC [: parameter and intermediate bytes up to the final byte. A sequence cut short or
// broken by another byte is some other key; the breaking byte is read again as a key of its own.
KeyPress ReadControlSequence() {
  std::string parameters;
  for (;;) {
    const auto byte = ReadByteWithin(kSequenceWaitMilliseconds);
    if (!byte) return {ConsoleKey::Other, 0};
    if (*byte >= 0x40 && *byte <= 0x7E) {
      if (*byte == '[' && parameters.empty()) {
        // The Linux console's F1 to F5: ESC [ [ A to ESC [ [ E.
        const auto letter = ReadByteWithin(kSequenceWaitMilliseconds);
        const bool function = letter && *letter >= 'A' && *letter <= 'E';
        return {function ? Offset(ConsoleKey::F1, *letter - 'A') : ConsoleKey::Other, 0};
      }
      return {KeyOfControlSequence(parameters, *byte), 0};
    }
    if (*byte < 0x20 || *byte > 0x7E) {
      Pushback = *byte;
      return {ConsoleKey::Other, 0};
    }
    if (parameters.size() < kLongestParameters) parameters += static_cast<char>(*byte);
  }
}

// What follows an Esc: ESC O x, ESC [ ..., or nothing within the wait (the Escape key itself;
// a byte of another kind is read again as the next key).
KeyPress ReadEscape() {
  const auto next = ReadByteWithin(kEscapeWaitMilliseconds);
  if (!next) return {ConsoleKey::Escape, 0x1B};
  if (*next == 'O') {
    const auto final = ReadByteWithin(kSequenceWaitMilliseconds);
    return {final ? KeyOfFinalLetter(*final) : ConsoleKey::Other, 0};
  }
  if (*next == '[') return ReadControlSequence();
  Pushback = *next;
  return {ConsoleKey::Escape, 0x1B};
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
  if (c >= U'a' && c <= U'z') return static_cast<ConsoleKey>(static_cast<int>(ConsoleKey::A) + (c - U'a'));
  if (c >= U'A' && c <= U'Z') return static_cast<ConsoleKey>(static_cast<int>(ConsoleKey::A) + (c - U'A'));
  if (c >= U'0' && c <= U'9') return ConsoleKey::Digit;
  switch (c) {
    case U'\b':
    case 0x7F:
      return ConsoleKey::Backspace;
    case U'\t':
      return ConsoleKey::Tab;
    case U'\r':
    case U'\n':
      return ConsoleKey::Enter;
    case U' ':
      return ConsoleKey::Spacebar;
    default:
      return ConsoleKey::Other;
  }
}

void Echo(char32_t c) {
  if (c < 0x20 && c != U'\n') return;
  const std::string text = c == U'\n' ? std::string("\n") : EncodeUtf8(c);
  [[maybe_unused]] const ssize_t ignored = write(STDOUT_FILENO, text.data(), text.size());
}

}  // namespace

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
  RawActive = 0;
  if (!TerminalSaved) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &SavedTerminal);
  TerminalSaved = false;
}

}  // namespace Vorlinde::Platform
