// The JSON reader on any bytes: a document it takes must write and read back as the same value.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Error.hpp"
#include "platform/JsonReader.hpp"
#include "platform/JsonWriter.hpp"

using namespace Vorlinde::Platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const JsonSyntax syntax : {JsonSyntax::Strict, JsonSyntax::AllowComments}) {
    try {
      const JsonValue value = ReadJson(text, "fuzz.json", syntax);
      if (!(ReadJson(WriteJson(value)) == value)) __builtin_trap();
    } catch (const Error&) {
      // Refused with one of our errors: what every bad document must give.
    }
  }
  return 0;
}
