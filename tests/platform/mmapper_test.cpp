#include "platform/mmapper.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>

namespace {

// A map name of this test process alone, removed again at the end.
struct TestMapName {
  std::string name = "kvtest_map_" + std::to_string(::getpid());
  ~TestMapName() { ::shm_unlink(("/" + name).c_str()); }
};

struct ErrorCase {
  const char* what;
  std::function<void()> call;
  uint32_t number;
  std::string description;
};

TEST(MMapper, ErrorTable) {
  TestMapName n;
  MMapper one, closed, never;
  ASSERT_FALSE(one.CreateMap(n.name, 1));
  ASSERT_FALSE(closed.CreateMap(n.name + "c", 4));
  closed.CloseMap();
  uint8_t buf[8] = {};
  const ErrorCase cases[] = {
      {"create size 0", [&] { MMapper x; x.CreateMap(n.name, 0); }, 5, "Size must be at least 1 byte"},
      {"open size -1", [&] { MMapper x; x.OpenMap(n.name, -1); }, 5, "Size must be at least 1 byte"},
      {"read past the size", [&] { one.ReadMap(buf, 2); }, 5, "Size must not exceed mapped size"},
      {"write past the size", [&] { one.WriteMap(buf, 2); }, 5, "Size must not exceed mapped size"},
      {"read closed", [&] { closed.ReadMap(buf, 1); }, 0x80049308u, "ReadMap: Map not open"},
      {"write closed", [&] { closed.WriteMap(buf, 1); }, 0x8004930Au, "WriteMap: Map not open"},
      {"read the byte closed", [&] { (void)closed.ReadByte(); }, 0x80049308u, "ReadMap: Map not open"},
      {"write the byte closed", [&] { closed.WriteByte(1); }, 0x8004930Au, "WriteMap: Map not open"},
      {"the byte of no map", [&] { (void)never.ReadByte(); }, 5, "Size must not exceed mapped size"},
      {"size test first", [&] { never.ReadMap(buf, 1); }, 5, "Size must not exceed mapped size"},
      {"open missing", [&] { MMapper x; x.OpenMap("kvtest_none_" + std::to_string(::getpid()), 1); }, 0x80049304u,
       "OpenFileMapping system error 2"},
      {"create bad name", [&] { MMapper x; x.CreateMap("a/b", 1); }, 0x80049300u, "CreateFileMapping system error 22"},
  };
  for (const ErrorCase& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const MMapperError& e) {
      EXPECT_EQ(e.number, c.number) << c.what;
      EXPECT_EQ(e.description, c.description) << c.what;
      EXPECT_EQ(e.source, "MMapper") << c.what;
    }
  }
  ::shm_unlink(("/" + n.name + "c").c_str());
}

TEST(MMapper, TwoMappersShareOneMapWhicheverCreatesItFirst) {
  TestMapName n;
  MMapper first, second, reader;
  EXPECT_FALSE(first.CreateMap(n.name, 4410));
  EXPECT_TRUE(second.CreateMap(n.name, 4410)) << "the second finds it";
  uint8_t fresh[4410];
  second.ReadMap(fresh, 4410);
  for (uint8_t b : fresh) ASSERT_EQ(b, 0) << "a fresh map reads 0";
  const uint8_t hello[] = {1, 2, 3};
  first.WriteMap(hello, 3);
  reader.OpenMap(n.name, 3);
  uint8_t got[3] = {};
  reader.ReadMap(got, 3);
  EXPECT_EQ(got[2], 3);
  first.CloseMap();
  EXPECT_FALSE(first.isOpen());
  second.ReadMap(got, 3);  // the others keep it
  EXPECT_EQ(got[0], 1);
  // The handshake byte, read and written in order, is the map's first byte for both sides.
  reader.WriteByte(2);
  EXPECT_EQ(second.ReadByte(), 2);
  second.ReadMap(got, 1);
  EXPECT_EQ(got[0], 2);
}

}  // namespace
