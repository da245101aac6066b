// The store that genealogy records view their texts in, and the lists laid out in it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "genealogy/TextStore.hpp"

namespace Vorlinde::Models {
namespace {

TEST(TextStoreTest, ListsOfTextsOfEveryLengthReadBackAsTheyWere) {
  TextStore store;
  std::vector<std::string> texts;
  for (const std::size_t length : {0, 1, 127, 128, 16383, 16384, 70000, 2 << 20}) {
    // Each text repeats its own letter, 'b' for index 1 up to 'h' for index 7, so reading from a
    // wrong offset changes the content as well as the length.
    texts.push_back(std::string(length, static_cast<char>('a' + texts.size())));
  }
  const TextList list = store.AddListOf(texts);
  std::string layout;
  for (const std::string& text : texts) AppendListEntry(layout, text);
  const TextList laidOut = store.AddLayout(layout, static_cast<std::uint32_t>(texts.size()));
  for (const TextList& read : {list, laidOut}) {
    ASSERT_EQ(read.size(), texts.size());
    std::size_t at = 0;
    // at has already moved on when the message is built, so a failure prints the index plus one.
    for (const std::string_view text : read) EXPECT_EQ(text, texts[at++]) << at;
    EXPECT_EQ(at, texts.size());
  }
  EXPECT_FALSE(list == laidOut);  // lists compare by identity
  EXPECT_TRUE(store.AddListOf(std::vector<std::string>{}).empty());
  EXPECT_FALSE(TextList().has_value());
}

TEST(TextStoreTest, TextsKeepTheirPlaceWhileMoreIsAdded) {
  TextStore store;
  const std::string_view first = store.AddText("first");
  std::vector<std::string_view> kept;
  // The string from to_string dies at the end of the statement, so the kept views stay readable
  // only if the store copies the characters and does not move them when it grows.
  for (int i = 0; i < 100000; ++i) kept.push_back(store.AddText(std::to_string(i)));
  EXPECT_EQ(first, "first");
  EXPECT_EQ(kept[99999], "99999");
  EXPECT_EQ(store.AddText(""), "");
}

}  // namespace
}  // namespace Vorlinde::Models
