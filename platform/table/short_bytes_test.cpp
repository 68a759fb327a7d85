// The short byte helpers against the library calls they stand in for, at
// every length and position around their eight-byte steps.
#include "platform/table/short_bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace plat {
namespace {

TEST(ShortBytes, CopyFillAndFindAgreeWithTheLibrary) {
  for (std::size_t n = 0; n <= 40; ++n) {
    std::vector<std::uint8_t> in(n + 8), a(n + 8, 0xEE), b(n + 8, 0xEE);
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<std::uint8_t>(i * 37 + 1);
    copyShort(a.data() + 1, in.data(), n);
    if (n) std::memcpy(b.data() + 1, in.data(), n);
    EXPECT_EQ(a, b) << n;
    fillShort(a.data() + 1, ' ', n);
    std::memset(b.data() + 1, ' ', n);
    EXPECT_EQ(a, b) << n;
    for (std::uint8_t byte : {0x00, 0x1A, 0x80, 0xFF}) {
      for (std::size_t at = 0; at <= n; ++at) {  // at == n: not there
        std::vector<std::uint8_t> hay(n + 1, static_cast<std::uint8_t>(byte ^ 0x55));
        if (at < n) hay[at] = byte;
        if (at + 1 < n) hay[at + 1] = byte;  // a second one after the first
        const std::uint8_t* got = findByte(hay.data(), n, byte);
        EXPECT_EQ(got, at < n ? hay.data() + at : nullptr) << n << " " << at << " " << int(byte);
      }
    }
  }
}

}  // namespace
}  // namespace plat
