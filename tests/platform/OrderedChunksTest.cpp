// Chunks formatted on worker threads come out whole and in item order, and a failure stops the
// output at its chunk.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/OrderedChunks.hpp"

namespace Vorlinde::Platform {
namespace {

// Item i as text; the odd chunks take longer, so later chunks are often done first.
void Format(std::size_t begin, std::size_t end, std::string& out) {
  if ((begin / 3) % 2 == 1) std::this_thread::sleep_for(std::chrono::microseconds(200));
  for (std::size_t i = begin; i < end; ++i) out += std::to_string(i) + ",";
}

std::string Sequential(std::size_t count) {
  std::string out;
  Format(0, count, out);
  return out;
}

TEST(OrderedChunksTest, ChunksComeOutInItemOrder) {
  const struct {
    std::size_t Count, ChunkSize;
  } cases[] = {{0, 3}, {1, 3}, {3, 3}, {4, 3}, {2000, 3}, {2000, 1}, {10, 0}};
  for (const auto& c : cases) {
    std::string out;
    std::size_t calls = 0;
    FormatInOrder(c.Count, c.ChunkSize, Format, [&](std::string_view text) {
      out += text;
      ++calls;
    });
    EXPECT_EQ(out, Sequential(c.Count)) << c.Count << " items in chunks of " << c.ChunkSize;
    EXPECT_EQ(calls, c.ChunkSize == 0 ? c.Count : (c.Count + c.ChunkSize - 1) / c.ChunkSize);
  }
}

TEST(OrderedChunksTest, AFailureStopsTheOutputAtItsChunk) {
  for (const bool inFormat : {true, false}) {
    std::string out;
    const auto format = [&](std::size_t begin, std::size_t end, std::string& text) {
      if (inFormat && begin == 300) throw std::runtime_error("format 300");
      Format(begin, end, text);
    };
    const auto consume = [&](std::string_view text) {
      if (!inFormat && text.starts_with("300,")) throw std::runtime_error("consume 300");
      out += text;
    };
    try {
      FormatInOrder(3000, 10, format, consume);
      ADD_FAILURE() << "no failure raised";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(error.what(), std::string(inFormat ? "format 300" : "consume 300"));
    }
    EXPECT_EQ(out, Sequential(300)) << (inFormat ? "format" : "consume");
  }
}

}  // namespace
}  // namespace Vorlinde::Platform
