#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "cadhost/record_store.h"

namespace cadhost {
namespace {

// A record as large as a small entity, whose every byte is checked, and
// which counts its destruction.
struct Counted {
  Counted(std::uint32_t value, std::shared_ptr<int> destroyed) : destroyed(std::move(destroyed)) {
    bytes.fill(static_cast<std::uint8_t>(value * 7));
    number = value;
  }
  Counted(Counted&&) = default;
  ~Counted() {
    if (destroyed) ++*destroyed;
  }
  std::array<std::uint8_t, 240> bytes{};
  std::uint32_t number = 0;
  std::shared_ptr<int> destroyed;
};

// A store of many chunks (the later ones allocated ahead and made ready in
// the background while the one before fills) keeps every record where it was
// put, with every byte as written, and destroys each record once.
TEST(RecordStore, ManyChunksKeepEveryRecordInPlaceAndWhole) {
  auto destroyed = std::make_shared<int>(0);
  constexpr std::uint32_t kCount = RecordStore<Counted>::kChunk * 12 + 5;
  {
    RecordStore<Counted> store;
    std::vector<const Counted*> addresses;
    for (std::uint32_t i = 0; i < kCount; ++i) {
      store.push_back(Counted(i, destroyed));
      addresses.push_back(&store.back());
    }
    ASSERT_EQ(store.size(), kCount);
    for (std::uint32_t i = 0; i < kCount; ++i) {
      const Counted& record = store.at(i);
      ASSERT_EQ(&record, addresses[i]) << i;
      ASSERT_EQ(record.number, i);
      for (std::uint8_t byte : record.bytes) ASSERT_EQ(byte, static_cast<std::uint8_t>(i * 7)) << i;
    }
    EXPECT_THROW(store.at(kCount), std::out_of_range);
  }
  EXPECT_EQ(*destroyed, static_cast<int>(kCount));
}

}  // namespace
}  // namespace cadhost
