/*
 * Decodes UTF-7 through ICU in up to two passes: a strict one that decides whether the bytes are
 * valid, and, only when that one fails, a lenient one that still yields a text.
 */
#include "platform/Utf7.hpp"

#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <memory>

#include "platform/Error.hpp"

namespace Vorlinde::Platform {

namespace {

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter OpenUtf7(bool stopOnError) {
  UErrorCode status = U_ZERO_ERROR;
  Converter converter(ucnv_open("UTF-7", &status));
  if (U_FAILURE(status))
    throw Error(ErrorKind::NotSupported, "No UTF-7 converter: " + std::string(u_errorName(status)));
  // Without this callback ICU puts U+FFFD in place of ill-formed input and reports success.
  if (stopOnError) {
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  }
  return converter;
}

// The UTF-16 text of `bytes`, or nothing when the converter stops on ill-formed input.
bool Convert(std::string_view bytes, bool stopOnError, icu::UnicodeString& text) {
  Converter converter = OpenUtf7(stopOnError);
  UErrorCode status = U_ZERO_ERROR;
  const auto length = static_cast<int32_t>(bytes.size());
  // UTF-7 never yields more UTF-16 units than it has bytes ("+AKM-", five bytes, gives one), so
  // one more for the terminator is enough.
  const int32_t capacity = length + 1;
  char16_t* buffer = text.getBuffer(capacity);
  const int32_t units = ucnv_toUChars(converter.get(), buffer, capacity, bytes.data(), length, &status);
  // Each getBuffer needs its releaseBuffer, on failure too; 0 then leaves the text empty for the
  // second pass.
  text.releaseBuffer(U_SUCCESS(status) ? units : 0);
  return U_SUCCESS(status);
}

}  // namespace

DecodedText DecodeUtf7(std::string_view bytes) {
  icu::UnicodeString text;
  const bool valid = Convert(bytes, true, text);
  if (!valid) Convert(bytes, false, text);
  if (text.length() > 0 && text.charAt(0) == 0xFEFF) text.remove(0, 1);
  std::string utf8;
  text.toUTF8String(utf8);
  return {std::move(utf8), valid, TextEncoding::Utf8};
}

}  // namespace Vorlinde::Platform
