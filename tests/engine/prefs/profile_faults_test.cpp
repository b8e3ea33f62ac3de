// A sound profile the game cannot use right now: out of descriptors, a stray side file another
// user owns, a read-only folder, a full disk, a log cut short. Each keeps the player's data where
// it is, and the store says so (Status) instead of starting a blank profile or moving the file
// aside as damaged. The faults run in a child process: descriptor and file-size limits and a
// dropped user (when the tests run as root, which ignores permissions) stay there.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/prefs/sqlite_store.hpp"
#include "temp_folder.hpp"

using namespace qv;
namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs `body` in a child process (as an ordinary user when `asUser` and this runs as root) and
// returns what it found wrong ("" for nothing).
std::string InChild(const std::function<std::string()>& body, bool asUser = false) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    pid_t child = fork();
    if (child < 0) return "no fork";
    if (child == 0) {
        close(fds[0]);
        Log::SetEcho(false);
        Log::Clear();
        std::string problem;
        if (asUser && geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            problem = "cannot become an ordinary user";
        if (problem.empty()) problem = body();
        ssize_t ignored = write(fds[1], problem.data(), problem.size());
        (void)ignored;
        _exit(0);
    }
    close(fds[1]);
    std::string problem;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) problem.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status)) return "the child crashed: " + problem;
    return problem;
}

// A profile as a clean quit leaves it: the database file alone.
void MakeProfile(const std::string& path) {
    auto store = SqliteStore::Open(path);
    store->Write("Gold", PrefsStore::Value{PrefType::Int, 4321, 0, ""});
    store->Write("Level", PrefsStore::Value{PrefType::Int, 17, 0, ""});
    store->Write("BowUnlocked", PrefsStore::Value{PrefType::String, 0, 0, "0,3,5"});
}

// What a child reports about the store it opened: the player's data and the notice's state.
std::string ExpectPlayersData(SqliteStore& store, PrefsHealth health) {
    std::ostringstream out;
    auto gold = store.Read("Gold");
    auto level = store.Read("Level");
    if (!gold || gold->i != 4321) out << "Gold was not read; ";
    if (!level || level->i != 17) out << "Level was not read; ";
    if (store.Status().health != health) out << "status " << int(store.Status().health) << " not " << int(health) << "; ";
    if (!store.movedAside().empty()) out << "moved aside to " << store.movedAside() << "; ";
    if (!Log::Contains("will not be saved") && health == PrefsHealth::NotSaving) out << "nothing logged; ";
    return out.str();
}

struct FaultCase {
    const char* name;
    // Makes the fault around a sound profile at `path` (in the parent).
    std::function<void(const std::string& path)> arrange;
    // In the child, before the open.
    std::function<void()> inChild;
    bool asUser;
    bool dataReadable;  // false: nothing can be read now, but the file is kept for the next run
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class SoundButUnusable : public ::testing::TestWithParam<FaultCase> {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        // The ordinary user must reach the folder.
        fs::permissions(folder_.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
    }
    void TearDown() override {
        fs::permissions(dir(), fs::perms::owner_all);
        Log::SetEcho(true);
    }
    fs::path dir() const { return folder_.path() / "quiver"; }
    std::string path() const { return (dir() / "profile.db").string(); }
    qv_test::TempFolder folder_;
};

TEST_P(SoundButUnusable, KeepsTheFileReadsWhatItCanAndSaysProgressIsNotSaved) {
    fs::create_directories(dir());
    MakeProfile(path());
    GetParam().arrange(path());
    const std::string bytes = ReadAll(path());
    const auto before = Listing(dir());

    EXPECT_EQ(InChild(
                  [&]() -> std::string {
                      if (GetParam().inChild) GetParam().inChild();
                      auto store = SqliteStore::Open(path());
                      std::string problem;
                      if (GetParam().dataReadable) {
                          problem = ExpectPlayersData(*store, PrefsHealth::NotSaving);
                      } else if (store->Status().health != PrefsHealth::NotSaving) {
                          problem = "the status does not say progress is not saved";
                      }
                      // The run goes on in memory.
                      PlayerPrefs::SetStore(store);
                      PlayerPrefs::SetInt("Gold", 1);
                      if (PlayerPrefs::GetInt("Gold") != 1) problem += "a Set was not read back; ";
                      PlayerPrefs::Save();
                      PlayerPrefs::SetStore(nullptr);
                      return problem;
                  },
                  GetParam().asUser),
              "");
    // Nothing was moved, added or changed.
    EXPECT_EQ(ReadAll(path()), bytes);
    EXPECT_EQ(Listing(dir()), before);
    // Once the fault is gone (here: a later run as the profile's owner), everything is there.
    fs::permissions(dir(), fs::perms::owner_all);
    fs::remove(path() + "-shm");
    auto store = SqliteStore::Open(path());
    EXPECT_EQ(store->Read("Gold")->i, 4321);
    EXPECT_EQ(store->Read("BowUnlocked")->s, "0,3,5");
    EXPECT_EQ(store->Status().health, PrefsHealth::Saving);
}

void OwnedByTheUser(const std::string& path) {
    if (geteuid() != 0) return;
    for (auto& p : {fs::path(path).parent_path(), fs::path(path)})
        if (chown(p.c_str(), kNobody, kNobody) != 0) ADD_FAILURE() << "chown " << p;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SoundButUnusable,
    ::testing::Values(
        FaultCase{"OutOfDescriptors", [](const std::string&) {},
                  [] {
                      // Every descriptor from the lowest free one up is refused.
                      int lowest = dup(0);
                      close(lowest);
                      rlimit limit{static_cast<rlim_t>(lowest), static_cast<rlim_t>(lowest)};
                      setrlimit(RLIMIT_NOFILE, &limit);
                  },
                  false, false},
        FaultCase{"AStraySideFileOfAnotherUser",
                  [](const std::string& path) {
                      OwnedByTheUser(path);
                      // Left by another user's process: readable, not writable by the player.
                      std::ofstream(path + "-shm") << std::string(32768, '\0');
                      fs::permissions(path + "-shm", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
                  },
                  nullptr, true, true},
        FaultCase{"AReadOnlyFolder",
                  [](const std::string& path) {
                      fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
                      fs::permissions(fs::path(path).parent_path(),
                                      fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
                  },
                  nullptr, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A small file system that fills up (a tmpfs, where this may mount one; otherwise a file-size
// limit, which refuses growth the same way). Writes made while it is full are kept, the store
// says so, and they reach the file once there is room again; what was saved before stays.
TEST(FullDisk, CostsOnlyTheWritesMadeWhileFullAndRetriesThemWhenSpaceReturns) {
    qv_test::TempFolder folder;
    const fs::path small = folder.path() / "small";
    fs::create_directories(small);
    const std::string path = (small / "profile.db").string();
    const std::string filler = (small / "filler").string();
    std::string how;
    EXPECT_EQ(InChild([&]() -> std::string {
                  bool mounted = unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                                 mount("tmpfs", small.c_str(), "tmpfs", 0, "size=1m") == 0;
                  auto store = SqliteStore::Open(path);
                  PlayerPrefs::SetStore(store);
                  PlayerPrefs::SetInt("Gold", 100);
                  PlayerPrefs::SetInt("Level", 9);
                  PlayerPrefs::Save();
                  if (PlayerPrefs::Status().health != PrefsHealth::Saving) return "not saving at the start";
                  rlimit unlimited{};
                  getrlimit(RLIMIT_FSIZE, &unlimited);
                  if (mounted) {
                      int fd = open(filler.c_str(), O_WRONLY | O_CREAT, 0644);
                      std::string block(4096, 'x');
                      while (write(fd, block.data(), block.size()) > 0) {
                      }
                      close(fd);
                  } else {
                      signal(SIGXFSZ, SIG_IGN);
                      rlimit full{static_cast<rlim_t>(fs::file_size(path) + 16384), unlimited.rlim_max};
                      setrlimit(RLIMIT_FSIZE, &full);
                  }
                  std::string problem;
                  for (int i = 0; i < 8; ++i) PlayerPrefs::SetString("Note" + std::to_string(i), std::string(32768, char('a' + i)));
                  PlayerPrefs::SetInt("Gold", 250);
                  PlayerPrefs::Save();
                  if (PlayerPrefs::Status().health != PrefsHealth::WritesFailing) problem += "the full disk is not reported; ";
                  if (store->pendingWrites() == 0) problem += "nothing is waiting; ";
                  if (PlayerPrefs::GetInt("Gold") != 250) problem += "the game does not read its change; ";
                  if (!Log::Contains("cannot write")) problem += "nothing logged; ";
                  // Room again.
                  if (mounted) fs::remove(filler);
                  else setrlimit(RLIMIT_FSIZE, &unlimited);
                  PlayerPrefs::Save();
                  if (PlayerPrefs::Status().health != PrefsHealth::Saving) problem += "still failing after room returned; ";
                  if (store->pendingWrites() != 0) problem += "changes still waiting; ";
                  PlayerPrefs::SetStore(nullptr);
                  store.reset();
                  store = SqliteStore::Open(path);
                  auto gold = store->Read("Gold");
                  auto note = store->Read("Note7");
                  if (!gold || gold->i != 250) problem += "Gold was lost; ";
                  if (!note || note->s != std::string(32768, 'h')) problem += "a change made while full was lost; ";
                  if (!store->movedAside().empty()) problem += "moved aside; ";
                  if (!problem.empty()) problem += mounted ? "(on a 1 MB tmpfs)" : "(under a file-size limit)";
                  return problem;
              }),
              "");
}

// A log cut short (a disk that lost its last pages): the commits before the cut are read, the
// file is not taken for damage, and the game saves on.
TEST(TruncatedLog, KeepsEveryCommitBeforeTheCut) {
    Log::SetEcho(false);
    qv_test::TempFolder folder;
    const std::string path = folder.File("profile.db");
    EXPECT_EQ(InChild([&]() -> std::string {
                  auto store = SqliteStore::Open(path);
                  store->Write("Keep", PrefsStore::Value{PrefType::String, 0, 0, "early"});
                  store->WaitForCheckpoint();
                  for (int i = 1; i <= 200; ++i) {
                      store->Write("Late", PrefsStore::Value{PrefType::Int, i, 0, ""});
                      store->Flush();
                  }
                  _exit(0);  // as a kill would: the log is left as it is
              }),
              "");
    const auto walSize = fs::file_size(path + "-wal");
    ASSERT_GT(walSize, 100000u);
    fs::resize_file(path + "-wal", walSize / 2 + 1000);  // in the middle of a page
    fs::remove(path + "-shm");

    auto store = SqliteStore::Open(path);
    EXPECT_TRUE(store->movedAside().empty());
    EXPECT_EQ(store->Status().health, PrefsHealth::Saving);
    EXPECT_EQ(store->Read("Keep")->s, "early");
    ASSERT_TRUE(store->Read("Late").has_value());
    const long long late = store->Read("Late")->i;
    EXPECT_GE(late, 1);
    EXPECT_LT(late, 200);
    store->Write("After", PrefsStore::Value{PrefType::Int, 1, 0, ""});
    store.reset();
    store = SqliteStore::Open(path);
    EXPECT_EQ(store->Read("After")->i, 1);
    EXPECT_EQ(store->Read("Late")->i, late);
    Log::SetEcho(true);
}

}  // namespace
