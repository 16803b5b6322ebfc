/*
 * Checks UniqueResource, a move-only owner that closes its value through a traits object.
 * RecordedTraits writes each close into a vector the test owns, so the tests can see which values
 * were closed, and when, across moves, move assignment, release and explicit close. The last test
 * checks that FileDescriptor and FindScope close through the FakeOs they were given.
 */
#include "platform/unique_resource.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/fake_os.h"
#include "platform/os_resources.h"

namespace {

// A kind whose closes are written down; descriptor 13 refuses to close.
struct RecordedTraits {
  using Value = int;
  // 0 is the empty value: a holder of 0 is never passed to close, as the empty case below shows.
  static Value invalid() { return 0; }
  bool close(Value value) const {
    closed->push_back(value);
    return value != 13;
  }
  std::vector<int> *closed;
};
using Recorded = platform::UniqueResource<RecordedTraits>;

TEST(UniqueResource, ClosesEachValueOnceWhereverItWasMoved) {
  std::vector<int> closed;
  {
    Recorded first(1, RecordedTraits{&closed});
    Recorded second(std::move(first));  // first now holds nothing
    EXPECT_FALSE(first.valid());
    Recorded third(2, RecordedTraits{&closed});
    // Move assignment closes the value already held before taking the new one.
    third = std::move(second);  // 2 goes now, 1 moves on
    EXPECT_EQ(closed, std::vector<int>{2});
    EXPECT_EQ(third.get(), 1);
    Recorded kept(3, RecordedTraits{&closed});
    EXPECT_EQ(kept.release(), 3);  // given up: never closed here
  }
  EXPECT_EQ(closed, (std::vector<int>{2, 1}));
}

TEST(UniqueResource, CloseReportsTheResultAndLeavesNothingForTheEnd) {
  std::vector<int> closed;
  {
    Recorded good(7, RecordedTraits{&closed});
    Recorded bad(13, RecordedTraits{&closed});
    Recorded empty(0, RecordedTraits{&closed});
    EXPECT_TRUE(good.close());
    EXPECT_FALSE(bad.close());
    EXPECT_TRUE(empty.close());
    EXPECT_FALSE(good.valid());
  }
  EXPECT_EQ(closed, (std::vector<int>{7, 13}));
}

TEST(UniqueResource, SeamOwnersCloseThroughTheSeam) {
  platform::FakeOs os;
  os.write_file_bytes("C:\\Temp\\a", "x");
  {
    platform::FileDescriptor file(os.open_file("C:\\Temp\\a", platform::OpenMode::kReadOnly), os);
    platform::FindEntry entry{};
    platform::FindScope find(os.find_first("C:\\Temp\\*.*", entry), os);
    ASSERT_TRUE(file.valid());
    ASSERT_TRUE(find.valid());
    EXPECT_EQ(os.open_descriptors(), 1);
    EXPECT_EQ(os.open_finds(), 1);
  }
  EXPECT_EQ(os.open_descriptors(), 0);
  EXPECT_EQ(os.open_finds(), 0);
}

}  // namespace
