#include "platform/system/SharedMemory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>

namespace menu {
namespace {

// A name of its own per test, so that a player running on the machine is never disturbed.
std::string TestName() {
  return "ZVQ_end_test_" + std::to_string(::getpid()) + "_" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

std::uint8_t* Bytes(const SharedMemory& m) { return static_cast<std::uint8_t*>(m.Data()); }

// A pipe to hand one byte between parent and child.
struct Channel {
  int fd[2] = {-1, -1};
  Channel() { EXPECT_EQ(::pipe(fd), 0); }
  ~Channel() {
    ::close(fd[0]);
    ::close(fd[1]);
  }
  void Send(char c) const { EXPECT_EQ(::write(fd[1], &c, 1), 1); }
  char Receive() const {
    char c = 0;
    return ::read(fd[0], &c, 1) == 1 ? c : '\0';
  }
};

TEST(SharedMemory, PlayersUseTheMarkerNameAndSize) {
  // The real marker is not created here: a player test may be watching it.
  EXPECT_EQ(kEndMarkerName, "ZVQ_end");
  EXPECT_EQ(kEndMarkerSize, 1024u);
  SharedMemory marker(TestName());
  ASSERT_TRUE(marker.IsOpen()) << marker.Error();
  EXPECT_EQ(marker.Name(), "/" + TestName());
  EXPECT_EQ(marker.Size(), 1024u);
}

TEST(SharedMemory, TwoHoldersInOneProcessShareOneObjectUntilTheLastLeaves) {
  const std::string name = TestName();
  ASSERT_FALSE(SharedMemory::Exists(name));
  SharedMemory first(name);
  SharedMemory second(name);
  ASSERT_TRUE(first.IsOpen()) << first.Error();
  ASSERT_TRUE(second.IsOpen()) << second.Error();
  Bytes(first)[1023] = 42;
  EXPECT_EQ(Bytes(second)[1023], 42);
  first.Release();
  first.Release();  // twice is harmless
  EXPECT_TRUE(SharedMemory::Exists(name));
  second.Release();
  EXPECT_FALSE(SharedMemory::Exists(name));
  // A newcomer after that gets a fresh, zeroed object.
  SharedMemory third(name);
  ASSERT_TRUE(third.IsOpen());
  EXPECT_EQ(Bytes(third)[1023], 0);
}

TEST(SharedMemory, AChildProcessOpensTheSameObject) {
  const std::string name = TestName();
  SharedMemory parent(name);
  ASSERT_TRUE(parent.IsOpen());
  Channel up, down;
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SharedMemory mine(name);
    if (mine.IsOpen()) Bytes(mine)[7] = 99;
    up.Send(mine.IsOpen() ? 'y' : 'n');
    down.Receive();  // hold the object until the parent has let go
    mine.Release();
    ::_exit(0);
  }
  ASSERT_EQ(up.Receive(), 'y');
  EXPECT_EQ(Bytes(parent)[7], 99);
  parent.Release();
  EXPECT_TRUE(SharedMemory::Exists(name));  // the child still holds it
  down.Send('g');
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(SharedMemory::Exists(name));
}

TEST(SharedMemory, AKilledHolderDoesNotKeepTheObjectAlive) {
  const std::string name = TestName();
  Channel up;
  auto startHolder = [&] {
    pid_t child = ::fork();
    if (child == 0) {
      SharedMemory mine(name);
      if (mine.IsOpen()) Bytes(mine)[0] = 5;
      up.Send(mine.IsOpen() ? 'y' : 'n');
      ::pause();
      ::_exit(0);
    }
    return child;
  };
  auto kill = [](pid_t child) {
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
  };

  // Killed while another holder is there: the survivor is the last and removes it.
  SharedMemory survivor(name);
  pid_t child = startHolder();
  ASSERT_GT(child, 0);
  ASSERT_EQ(up.Receive(), 'y');
  kill(child);
  survivor.Release();
  EXPECT_FALSE(SharedMemory::Exists(name));

  // Killed as the only holder: the object stays behind, the next player takes it over and
  // removes it when it leaves.
  child = startHolder();
  ASSERT_GT(child, 0);
  ASSERT_EQ(up.Receive(), 'y');
  kill(child);
  EXPECT_TRUE(SharedMemory::Exists(name));
  {
    SharedMemory next(name);
    ASSERT_TRUE(next.IsOpen());
    EXPECT_EQ(Bytes(next)[0], 5);
  }
  EXPECT_FALSE(SharedMemory::Exists(name));
}

// Reads a 32-bit slot of the object that the name refers to now, through a mapping of its own.
std::optional<std::uint32_t> ReadNamedSlot(const std::string& name, int slot) {
  int fd = ::shm_open(("/" + name).c_str(), O_RDONLY, 0);
  if (fd < 0) return std::nullopt;
  void* p = ::mmap(nullptr, 1024, PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);
  if (p == MAP_FAILED) return std::nullopt;
  std::uint32_t value = static_cast<const std::uint32_t*>(p)[slot];
  ::munmap(p, 1024);
  return value;
}

TEST(SharedMemory, HoldersComingAndGoingAtOnceAlwaysHoldTheNamedObject) {
  // Two processes open and release in a tight loop, so that opens meet removals by the other.
  // While a holder has the object, the name must lead to that very object: a token written
  // through the holder is seen through a fresh mapping of the name.
  const std::string name = TestName();
  constexpr std::uint32_t kRounds = 300;
  Channel result;
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  const int slot = child == 0 ? 1 : 0;
  std::uint32_t failures = 0;
  for (std::uint32_t i = 1; i <= kRounds; ++i) {
    SharedMemory m(name);
    if (!m.IsOpen()) {
      ++failures;
      continue;
    }
    const std::uint32_t token = (static_cast<std::uint32_t>(slot) << 24) | i;
    static_cast<volatile std::uint32_t*>(m.Data())[slot] = token;
    if (ReadNamedSlot(name, slot) != token) ++failures;
  }
  if (child == 0) {
    result.Send(failures == 0 ? 'y' : 'n');
    ::_exit(0);
  }
  EXPECT_EQ(failures, 0u);
  EXPECT_EQ(result.Receive(), 'y');
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_FALSE(SharedMemory::Exists(name));
}

TEST(SharedMemory, RefusedNameGivesAnErrorAndNoCrash) {
  SharedMemory bad("no/slashes/allowed");
  EXPECT_FALSE(bad.IsOpen());
  EXPECT_NE(bad.Error(), "");
  EXPECT_EQ(bad.Data(), nullptr);
  bad.Release();
}

}  // namespace
}  // namespace menu
