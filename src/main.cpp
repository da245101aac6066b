// The process entry: a start-up failure is reported here, never as a crash.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "host/Program.hpp"
#include "platform/Error.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    return Vorlinde::Program::Main(args);
  } catch (const Vorlinde::Platform::Error& error) {
    std::fprintf(stderr, "Unhandled error. %s: %s\n", std::string(KindName(error.Kind())).c_str(),
                 error.Message().c_str());
  } catch (const std::filesystem::filesystem_error& error) {
    std::fprintf(stderr, "Unhandled error. %s: %s\n",
                 std::string(KindName(Vorlinde::Platform::ErrorKind::InputOutput)).c_str(), error.what());
  } catch (const std::exception& error) {
    // A library's failure that no layer turned into one of ours still reports a kind.
    std::fprintf(stderr, "Unhandled error. %s: %s\n",
                 std::string(KindName(Vorlinde::Platform::ErrorKind::Plain)).c_str(), error.what());
  }
  return 1;
}
