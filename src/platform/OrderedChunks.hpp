// Text made of many items, formatted on worker threads and handed on in item order: for large
// outputs whose items can be formatted independently of each other.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace Vorlinde::Platform {

// Splits the items 0 to `count` (exclusive) into chunks of `chunkSize` items (the last may be
// smaller) and calls `format(begin, end, out)` for each chunk, on worker threads, to append its
// text to the empty string `out`. Calls `consume(text)` on the calling thread with each chunk's
// text, chunk after chunk in item order, while later chunks are formatted; about one chunk per
// worker is held at a time. `format` must be safe to call from several threads at once.
// The first exception of `format` (in chunk order) or of `consume` is raised once the workers
// have stopped; the chunks before a failing chunk are consumed, none after it.
void FormatInOrder(std::size_t count, std::size_t chunkSize,
                   const std::function<void(std::size_t begin, std::size_t end, std::string& out)>& format,
                   const std::function<void(std::string_view text)>& consume);

}  // namespace Vorlinde::Platform
