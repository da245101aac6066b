// Sets an environment variable for one test and gives the process its own value back afterwards.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace Vorlinde::Testing {

class ScopedVariable {
 public:
  // Sets `name` to `value`, or unsets it when `value` is null.
  ScopedVariable(const char* name, const char* value) : Name_(name) {
    if (const char* saved = std::getenv(name)) Saved_ = saved;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (Saved_) {
      setenv(Name_.c_str(), Saved_->c_str(), 1);
    } else {
      unsetenv(Name_.c_str());
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string Name_;
  std::optional<std::string> Saved_;
};

}  // namespace Vorlinde::Testing
