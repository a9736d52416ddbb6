/*
 * Checks the named shared-memory maps through which the emulator and the player trade sound, on
 * real POSIX shared-memory objects. Several MMapper objects in one process stand for separate
 * programs, and the tests also reach the same objects directly with shm_open, to plant, inspect or
 * shrink them behind the mapper's back. MMapper takes names without the leading slash that the
 * direct calls add. Such objects outlive their process, so the names chosen here carry the process
 * id and are unlinked afterwards.
 */
#include "platform/mmapper.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <iostream>
#include <string>

namespace {

// A map name of this test process alone, removed again at the end.
struct TestMapName {
  std::string name = "kvtest_map_" + std::to_string(::getpid());
  // Runs on the early return of a failed ASSERT too. Unlinking removes only the name; a mapper
  // that still holds the map keeps its memory.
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
  // CreateMap returns false when it made the map and true when it found one, so this also proves
  // that no stale map is in the way.
  ASSERT_FALSE(one.CreateMap(n.name, 1));
  ASSERT_FALSE(closed.CreateMap(n.name + "c", 4));
  closed.CloseMap();
  uint8_t buf[8] = {};
  // The size is tested before the open state: never has no mapped size, so 1 byte is already too
  // many, while closed still passes the size test after its 4-byte map is closed and then fails as
  // not open. The system errors are errno values: 2 is ENOENT for the missing name, 22 EINVAL for
  // the slash inside a/b.
  const ErrorCase cases[] = {
      {"create size 0", [&] { MMapper x; x.CreateMap(n.name, 0); }, 5, "Size must be at least 1 byte"},
      {"open size -1", [&] { MMapper x; x.OpenMap(n.name, -1); }, 5, "Size must be at least 1 byte"},
      {"read past the size", [&] { one.ReadMap(buf, 2); }, 5, "Size must not exceed mapped size"},
      {"write past the size", [&] { one.WriteMap(buf, 2); }, 5, "Size must not exceed mapped size"},
      {"read closed", [&] { closed.ReadMap(buf, 1); }, 0x80049308u, "ReadMap: Map not open"},
      {"write closed", [&] { closed.WriteMap(buf, 1); }, 0x8004930Au, "WriteMap: Map not open"},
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
}

// A map found under our name is used only when this user owns it and no one
// else may open it; the emulator's pair then moves to fresh private maps
// with a random part instead of stopping.
TEST(MMapper, AMapOthersMayOpenIsNeverUsed) {
  // SoundMapName takes the suffix from the environment, so it must be set before the names below
  // are built.
  const std::string suffix = "_kvtest_foreign_" + std::to_string(::getpid());
  ::setenv("KAVRILON2_MAP_SUFFIX", suffix.c_str(), 1);
  const std::string block = "/" + SoundMapName(kSoundBlockMap), handshake = "/" + SoundMapName(kHandshakeMap);
  EXPECT_EQ(block, "/VARuvo." + std::to_string(::geteuid()) + suffix);
  struct Plant {
    const char* what;
    mode_t mode;
    uid_t owner;
  } plants[] = {{"world-writable", 0666, ::geteuid()}, {"group-readable", 0640, ::geteuid()}, {"another user's", 0600, 65534}};
  for (const Plant& p : plants) {
    // O_EXCL fails if the previous round's map is still there, which is why a round unlinks it
    // even when it is skipped.
    const int fd = ::shm_open(handshake.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0) << p.what;
    ASSERT_EQ(::ftruncate(fd, 1), 0);
    // fchmod sets the mode exactly; one given to shm_open is cut by the umask, 0666 under umask
    // 022 becoming 0644.
    ASSERT_EQ(::fchmod(fd, p.mode), 0);
    if (p.owner != ::geteuid() && ::fchown(fd, p.owner, p.owner) != 0) {
      std::cout << "skipped " << p.what << ": needs root\n";
      ::close(fd);
      ::shm_unlink(handshake.c_str());
      continue;
    }
    ::close(fd);
    MMapper direct;
    try {
      direct.CreateMap(SoundMapName(kHandshakeMap), 1);
      ADD_FAILURE() << p.what << " was used";
    } catch (const MMapperError& e) {
      EXPECT_EQ(e.number, kMapNotPrivate) << p.what;
    }
    // Facing the same planted map, CreateSoundMaps does not throw: it returns the random part of
    // the new names and a notice.
    MMapper b, h;
    const SoundMaps maps = CreateSoundMaps(b, 4410, h);
    EXPECT_TRUE(ValidPrivatePart(maps.privatePart)) << p.what;
    EXPECT_NE(maps.notice.find("is not used; using the private maps"), std::string::npos) << maps.notice;
    // The private pair is this user's alone, and what the player opens under the name it is given.
    struct stat st {};
    const int mine = ::shm_open(("/" + SoundMapName(kHandshakeMap, maps.privatePart)).c_str(), O_RDONLY, 0);
    ASSERT_GE(mine, 0);
    ASSERT_EQ(::fstat(mine, &st), 0);
    ::close(mine);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    MMapper player;
    // True means found: the player reached the pair already made, not a new map of its own.
    EXPECT_TRUE(player.CreateMap(SoundMapName(kHandshakeMap, maps.privatePart), 1));
    const uint8_t byte = 7;
    h.WriteMap(&byte, 1);
    uint8_t got = 0;
    player.ReadMap(&got, 1);
    EXPECT_EQ(got, 7);
    for (const char* base : {kSoundBlockMap, kHandshakeMap})
      ::shm_unlink(("/" + SoundMapName(base, maps.privatePart)).c_str());
    ::shm_unlink(handshake.c_str());
    ::shm_unlink(block.c_str());
  }
  ::unsetenv("KAVRILON2_MAP_SUFFIX");
}

// A map shrunk under its users is an error on the next access, never a bus error.
TEST(MMapper, AShrunkMapIsAnErrorNotASignal) {
  TestMapName n;
  MMapper map;
  map.CreateMap(n.name, 4410);
  const int fd = ::shm_open(("/" + n.name).c_str(), O_RDWR, 0);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, 0), 0);
  ::close(fd);
  uint8_t buf[4410];
  // Touching a mapped page past the end of its object raises SIGBUS, which would end the whole
  // test program, so the mapper has to notice the lost size before it copies.
  EXPECT_THROW(map.ReadMap(buf, 4410), MMapperError);
  EXPECT_THROW(map.WriteMap(buf, 4410), MMapperError);
}

}  // namespace
