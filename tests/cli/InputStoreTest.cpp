#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/InputStore.h"

namespace zd {
namespace {

// Inputs of sizes around the block's limits keep their exact bytes while
// later inputs fill new blocks, after the store is gone, and after the other
// inputs of their block are dropped; every third is read into room lent
// for one byte more than it holds, as a reader fills it.
TEST(InputStoreTest, EveryInputKeepsItsBytes) {
  const size_t first = InputStore::kFirstBlockSize;
  const size_t block = InputStore::kBlockSize;
  std::vector<size_t> sizes = {0, 1, 100, first / 4, first / 4 + 1, 3};
  // Enough to fill blocks of every size on the way to the largest.
  for (int i = 0; i < 400; ++i) sizes.push_back(20000 + i);
  for (size_t size : {block / 4, block / 4 + 1, block / 4, block, size_t{7}}) sizes.push_back(size);
  std::vector<std::string> texts;
  std::vector<InputStore::Input> inputs;
  {
    InputStore store;
    for (size_t i = 0; i < sizes.size(); ++i) {
      std::string text(sizes[i], '\0');
      for (size_t k = 0; k < text.size(); ++k) text[k] = static_cast<char>('a' + (i + k) % 26);
      if (i % 3 == 0) {
        std::copy(text.begin(), text.end(), store.room(text.size() + 1));
        inputs.push_back(store.keep(text.size()));
      } else {
        inputs.push_back(store.add(text));
      }
      texts.push_back(std::move(text));
    }
  }
  for (size_t i = 0; i < inputs.size(); i += 2) inputs[i].reset();
  for (size_t i = 0; i < inputs.size(); ++i) {
    EXPECT_EQ(inputs[i].bytes(), i % 2 == 0 ? std::string() : texts[i]) << i;
  }
}

}  // namespace
}  // namespace zd
