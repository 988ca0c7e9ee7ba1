// The games folder: which folder is chosen, where the stored games are taken from, and
// filling a folder without ever overwriting what is there.
#include "platform/games_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_faults.h"
#include "platform/stop.h"
#include "tests/support/headless_run.h"

namespace kifuban {
namespace {

namespace fs = std::filesystem;
using test_support::readFile;
using test_support::TempDir;

// Used both as the source handed to fillGamesFolder and as the reference its copies are compared
// with, so the tests hold no second copy of the games' contents.
const fs::path SourceGames = fs::path(KIFUBAN_SOURCE_DIR) / "games";

// Gives the 18 names PGAME0.GAM to PGAMEH.GAM. The tests expect fillGamesFolder to return exactly
// this list, so a stored game added to or taken from the source folder means a change here too.
std::vector<std::string> storedGameNames() {
    std::vector<std::string> names;
    // The loop runs over a std::string because a range-for over the bare literal would also visit
    // its closing NUL and give a nineteenth name.
    for (const char c : std::string("0123456789ABCDEFGH"))
        names.push_back(std::string("PGAME") + c + ".GAM");
    // The lists are compared element by element, so their order counts. In ASCII the digits come
    // before the capital letters.
    std::sort(names.begin(), names.end());
    return names;
}

struct ChoiceCase {
    const char* what;
    // nullopt means that --dir was not given.
    std::optional<fs::path> dir;
    // Filled in the order KIFUBAN_GAMES, XDG_DATA_HOME, HOME; an empty string counts as unset.
    GamesFolderEnvironment environment;
    fs::path expected;
};

// --dir and KIFUBAN_GAMES are taken exactly as given, while XDG_DATA_HOME and HOME are only bases
// that get a subfolder. For {"", "xdg", "/home/u"} the first is empty and the second is relative,
// so the choice falls through to HOME and gives /home/u/.local/share/kifuban.
TEST(GamesFolderChoice, FollowsDirThenTheVariablesThenHome) {
    const ChoiceCase cases[] = {
        {"--dir beats everything", fs::path("mine"), {"/k", "/xdg", "/home/u"}, "mine"},
        {"--dir needs no HOME", fs::path("/g"), {"", "", ""}, "/g"},
        {"KIFUBAN_GAMES beats XDG", std::nullopt, {"/k", "/xdg", "/home/u"}, "/k"},
        {"KIFUBAN_GAMES may be relative", std::nullopt, {"rel/games", "", ""}, "rel/games"},
        {"XDG_DATA_HOME", std::nullopt, {"", "/xdg", "/home/u"}, "/xdg/kifuban"},
        {"empty variables are unset",
         std::nullopt,
         {"", "", "/home/u"},
         "/home/u/.local/share/kifuban"},
        {"a relative XDG_DATA_HOME is ignored",
         std::nullopt,
         {"", "xdg", "/home/u"},
         "/home/u/.local/share/kifuban"},
    };
    for (const ChoiceCase& c : cases)
        EXPECT_EQ(chooseGamesFolder(c.dir, c.environment), c.expected) << c.what;
}

TEST(GamesFolderChoice, WithoutHomeOrAVariableItIsAnErrorThatSaysWhatToDo) {
    try {
        // The middle value is a relative XDG_DATA_HOME, which is ignored, so with the other two
        // empty no candidate is left.
        chooseGamesFolder(std::nullopt, {"", "relative", ""});
        // FAIL returns from the test and by default throws nothing, so the catch below sees only
        // what chooseGamesFolder throws.
        FAIL() << "no error";
    } catch (const FatalError& e) {
        EXPECT_NE(std::string(e.what()).find("--dir"), std::string::npos) << e.what();
    }
}

// Sets the three variables for one test and puts them back afterwards.
class EnvironmentGuard {
  public:
    EnvironmentGuard() {
        for (const char* name : Names) {
            const char* value = std::getenv(name);
            // The value is copied because a later setenv may invalidate the pointer from getenv.
            // Unset is kept apart from empty, so that an unset variable is unset again afterwards.
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    // Runs on an early return or an exception too, so a failed assertion does not leak the changed
    // variables into the next test.
    ~EnvironmentGuard() {
        for (std::size_t i = 0; i < std::size(Names); ++i) {
            if (saved_[i])
                ::setenv(Names[i], saved_[i]->c_str(), 1);
            else
                ::unsetenv(Names[i]);
        }
    }
    // A copy would put the variables back when it is destroyed, possibly while the test still
    // relies on its own values.
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;
    // Saves nothing itself: only the variables in Names are put back, and only if a guard was
    // alive before the call. nullopt removes the variable, while an empty string leaves it set but
    // empty.
    static void set(const char* name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }

  private:
    static constexpr const char* Names[] = {"KIFUBAN_GAMES", "XDG_DATA_HOME", "HOME"};
    // Parallel to Names: entry i is the earlier value of Names[i], or nullopt if it was unset.
    std::vector<std::optional<std::string>> saved_;
};

// Runs the whole path through the real process environment: read the variables, choose the folder,
// fill it, then compare each copy with its source.
TEST(GamesFolderChoice, ATemporaryHomeAndXdgFolderGetTheStoredGames) {
    struct Case {
        const char* what;
        // "GAMES" stands for a folder below the temp root that does not exist yet.
        std::optional<std::string> kifubanGames;
        std::optional<std::string> xdgDataHome;  // "XDG" stands for a fresh folder
        fs::path below;                          // the folder expected, below the temp root
    };
    const Case cases[] = {
        {"nothing but HOME", std::nullopt, std::nullopt, "home/.local/share/kifuban"},
        {"empty XDG_DATA_HOME", std::string(), std::string(), "home/.local/share/kifuban"},
        {"XDG_DATA_HOME set", std::nullopt, std::string("XDG"), "xdg/kifuban"},
        {"KIFUBAN_GAMES set", std::string("GAMES"), std::string("XDG"), "games"},
    };
    for (const Case& c : cases) {
        // Must come before the set calls below, or it would save the test's values instead of the
        // real ones. A new guard in each pass restores them between cases.
        const EnvironmentGuard guard;
        const TempDir root;
        fs::create_directories(root.path() / "home");
        fs::create_directories(root.path() / "xdg");
        // The temp root is known only inside the loop, so the table holds placeholders that are
        // turned into paths here. nullopt and the empty string equal neither placeholder and pass
        // through unchanged.
        auto spell = [&root](const std::optional<std::string>& v) -> std::optional<std::string> {
            if (v == "XDG")
                return (root.path() / "xdg").string();
            if (v == "GAMES")
                return (root.path() / "games").string();
            return v;
        };
        // All three variables are set or removed in each pass, so the values of whoever runs the
        // tests cannot change the choice.
        EnvironmentGuard::set("HOME", (root.path() / "home").string());
        EnvironmentGuard::set("XDG_DATA_HOME", spell(c.xdgDataHome));
        EnvironmentGuard::set("KIFUBAN_GAMES", spell(c.kifubanGames));

        const fs::path folder = chooseGamesFolder(std::nullopt, readGamesFolderEnvironment());
        EXPECT_EQ(folder, root.path() / c.below) << c.what;
        // In none of the cases does the chosen folder exist yet, so this also checks that missing
        // parents such as home/.local/share are made.
        EXPECT_EQ(fillGamesFolder(folder, SourceGames), storedGameNames()) << c.what;
        for (const std::string& name : storedGameNames())
            EXPECT_EQ(readFile(folder / name), readFile(SourceGames / name)) << c.what << name;
    }
}

TEST(GamesFolderFill, NeverOverwritesAndCopiesOnlyWhatIsMissing) {
    const TempDir dir;
    const fs::path folder = dir.path() / "games";
    fs::create_directories(folder);
    dir.write("games/PGAME3.GAM", "changed by the user");
    dir.write("games/UGAME1.GAM", "B0101\r\n9    \r\n");
    // fs::exists follows links and reports false for this one, so a copy that relied on it would
    // take the name as free. The checks below rule out both replacing the link and writing through
    // it to "nowhere".
    fs::create_symlink(dir.path() / "nowhere", folder / "PGAME4.GAM");  // broken: still theirs

    const std::vector<std::string> copied = fillGamesFolder(folder, SourceGames);
    std::vector<std::string> expected = storedGameNames();
    // std::erase removes by value and keeps the order of the rest, which leaves 16 names to
    // compare.
    std::erase(expected, "PGAME3.GAM");
    std::erase(expected, "PGAME4.GAM");
    EXPECT_EQ(copied, expected);
    EXPECT_EQ(readFile(folder / "PGAME3.GAM"), "changed by the user");
    EXPECT_EQ(readFile(folder / "UGAME1.GAM"), "B0101\r\n9    \r\n");
    EXPECT_TRUE(fs::is_symlink(folder / "PGAME4.GAM"));
    EXPECT_FALSE(fs::exists(dir.path() / "nowhere"));
    EXPECT_EQ(readFile(folder / "PGAME5.GAM"), readFile(SourceGames / "PGAME5.GAM"));

    // A second start finds everything there.
    fs::remove(folder / "PGAME7.GAM");
    // Only the game just removed is missing, so it alone is copied and reported; the call after it
    // finds no gap and returns an empty list.
    EXPECT_EQ(fillGamesFolder(folder, SourceGames), std::vector<std::string>{"PGAME7.GAM"});
    EXPECT_EQ(fillGamesFolder(folder, SourceGames), std::vector<std::string>{});
    EXPECT_EQ(readFile(folder / "PGAME3.GAM"), "changed by the user");
}

TEST(GamesFolderFill, ACopyCutShortByACrashLeavesNoPartOfAGameBehind) {
    const TempDir dir;
    // What a crash in the middle of the copy of PGAME2.GAM leaves: its temporary file only.
    dir.write(".PGAME2.GAM.new", "B01");
    fillGamesFolder(dir.path(), SourceGames);
    // The leftover holds just "B01", so equality with the source shows that the game was copied
    // whole and not completed from the leftover.
    EXPECT_EQ(readFile(dir.path() / "PGAME2.GAM"), readFile(SourceGames / "PGAME2.GAM"));
    std::vector<std::string> there;
    // The iterator also yields names that start with a dot, so a leftover .PGAME2.GAM.new would
    // show up as an extra entry. Its order is unspecified, hence the sort.
    for (const fs::directory_entry& e : fs::directory_iterator(dir.path()))
        there.push_back(e.path().filename().string());
    std::sort(there.begin(), there.end());
    EXPECT_EQ(there, storedGameNames());
}

// Each unwanted name differs in one way: lower case, another first letter, something after .GAM,
// or no likeness at all.
TEST(GamesFolderFill, TakesOnlyStoredGameFiles) {
    const TempDir source;
    source.write("PGAME1.GAM", "B0101\r\n");
    source.write("PGAMEX1.GAM", "W0101\r\n");
    source.write("pgame2.gam", "x");
    source.write("UGAME1.GAM", "x");
    source.write("PGAME3.GAM.orig", "x");
    source.write("README", "x");
    // A folder whose name fits: the name alone is not enough, the entry must be a file.
    fs::create_directories(source.path() / "PGAME4.GAM");
    const TempDir target;

    // Neither "a" nor "b" exists, so the fill has to make both levels first.
    EXPECT_EQ(fillGamesFolder(target.path() / "a" / "b", source.path()),
              (std::vector<std::string>{"PGAME1.GAM", "PGAMEX1.GAM"}));
    std::vector<std::string> there;
    for (const fs::directory_entry& e : fs::directory_iterator(target.path() / "a" / "b"))
        there.push_back(e.path().filename().string());
    std::sort(there.begin(), there.end());
    EXPECT_EQ(there, (std::vector<std::string>{"PGAME1.GAM", "PGAMEX1.GAM"}));
}

TEST(GamesFolderFill, WithoutStoredGamesTheFolderIsStillMade) {
    const TempDir dir;
    // An empty source path means that there are no stored games, which is also what
    // findStoredGames returns when it finds none.
    EXPECT_TRUE(fillGamesFolder(dir.path() / "new", fs::path()).empty());
    EXPECT_TRUE(fs::is_directory(dir.path() / "new"));
}

TEST(GamesFolderFill, AFolderThatCannotBeMadeOrWrittenStopsWithItsName) {
    const TempDir dir;
    dir.write("plain", "a file where the folder should be");
    // In the first case the folder itself is a plain file; in the second one of its parents is.
    const fs::path cases[] = {dir.path() / "plain", dir.path() / "plain" / "games"};
    for (const fs::path& folder : cases) {
        try {
            fillGamesFolder(folder, SourceGames);
            FAIL() << folder;
        } catch (const FatalError& e) {
            EXPECT_NE(std::string(e.what()).find(folder.string()), std::string::npos) << e.what();
        }
    }
    // A copy that fails (a full disk): the failure names the file, and leaves nothing.
    const fs::path games = dir.path() / "games";
    FileFaultHook hook;
    // Together with onlyOperation this makes the first write fail as if the disk were full; other
    // operations are let through.
    hook.failAt = 1;
    hook.error = ENOSPC;
    hook.onlyOperation = FileOperation::Write;
    installFileFaultHook(&hook);
    // Stays empty if nothing is thrown, and then the search for the file name below fails the
    // test.
    std::string stopped;
    try {
        fillGamesFolder(games, SourceGames);
    } catch (const FatalError& e) {
        stopped = e.what();
    }
    // The hook is a local variable, so it must be uninstalled before it goes out of scope.
    installFileFaultHook(nullptr);
    // PGAME0.GAM is first in sorted order, so the first failing write belongs to it.
    EXPECT_NE(stopped.find("PGAME0.GAM"), std::string::npos) << stopped;
    // is_empty also throws if the folder is missing, so this shows that the folder was made and
    // that no temporary file stayed in it.
    EXPECT_TRUE(fs::is_empty(games));
}

// A folder that refuses to be written (mounted read-only, shared without the right to
// write, or like /proc/self none of those but closed to new files all the same) is taken as
// it is: nothing is copied, nothing is tried, and the start goes on with the games it holds.
TEST(GamesFolderFill, AFolderThatRefusesWritesGetsNoCopiesAndNoError) {
    const TempDir dir;
    fs::create_directory_symlink("/proc/self", dir.path() / "proc");
    // No fault is set, so this hook only counts the file operations that pass through it.
    FileFaultHook counter;
    installFileFaultHook(&counter);
    // Starts with an entry, so that the empty list checked below can only come from the call.
    std::vector<std::string> copied{"not called"};
    EXPECT_NO_THROW(copied = fillGamesFolder(dir.path() / "proc", SourceGames));
    installFileFaultHook(nullptr);
    EXPECT_TRUE(copied.empty());
    EXPECT_EQ(counter.count, 0);
    EXPECT_FALSE(fs::exists("/proc/self/PGAME0.GAM"));
}

// A folder made here lasts through a power cut only once the folder it is in is synced: that
// sync happens, and a failure of it stops the start with the folder's name.
TEST(GamesFolderFill, ANewFolderIsSyncedInItsParent) {
    // Each folder on the way that is made: dir/first/second/kifuban syncs first and second.
    for (const char* parent : {"first", "second"}) {
        const TempDir dir;
        FileFaultHook hook;
        hook.failAt = 1;
        hook.error = EIO;
        hook.onlyOperation = FileOperation::Sync;
        hook.onlyFile = parent;
        installFileFaultHook(&hook);
        const fs::path folder = dir.path() / "first" / "second" / "kifuban";
        try {
            // With an empty source no games are copied, so the syncs seen here come from making
            // the folders.
            fillGamesFolder(folder, fs::path());
            // FAIL leaves the test at once, so the hook has to be uninstalled first; the catch
            // does the same on the other way out.
            installFileFaultHook(nullptr);
            FAIL() << "no sync of " << parent;
        } catch (const FatalError& e) {
            installFileFaultHook(nullptr);
            EXPECT_EQ(hook.count, 1) << parent;
            // The system's text for EIO, which ties the stop to the injected fault.
            EXPECT_NE(std::string(e.what()).find("Input/output error"), std::string::npos);
        }
    }
    // A folder that is there already has nothing to sync.
    const TempDir dir;
    fs::create_directories(dir.path() / "first" / "second" / "kifuban");
    FileFaultHook counter;
    counter.onlyOperation = FileOperation::Sync;
    installFileFaultHook(&counter);
    fillGamesFolder(dir.path() / "first" / "second" / "kifuban", fs::path());
    installFileFaultHook(nullptr);
    EXPECT_EQ(counter.count, 0);
}

// The temporary files of a write cut short (an import killed before its rename) are removed
// at the next start or import, when they are older than it and nothing writes there now.
TEST(GamesFolderTemporaries, LeftTemporariesOlderThanTheStartAreRemovedWithANote) {
    const TempDir dir;
    const fs::path old = dir.write("UGAME1.GAM.Ab12Cd", "B01");
    const fs::path young = dir.write("UGAME2.GAM.Ef34Gh", "W02");
    // The ending has seven letters where the two temporaries have six, so the name does not match
    // and the file is kept.
    const fs::path other = dir.write("UGAME3.GAM.toolong", "x");
    const fs::path game = dir.write("UGAME1.GAM", "9    \r\n");
    const auto now = fs::file_time_type::clock::now();
    // The files were only just written, so their times are moved an hour to either side of the
    // start to make old and young unmistakable.
    fs::last_write_time(old, now - std::chrono::hours(1));
    fs::last_write_time(young, now + std::chrono::hours(1));
    EXPECT_EQ(removeLeftTemporaries(dir.path(), now),
              (std::vector<std::string>{
                  "removed UGAME1.GAM.Ab12Cd: left by a write that was cut short"}));
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(young));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(fs::exists(game));
}

TEST(StoredGamesPlace, FollowsWhereTheProgramRuns) {
    const TempDir dir;
    const fs::path root = dir.path();
    for (const char* folder : {"build", "src/games", "usr/bin", "usr/share/kifuban/games",
                               "opt/bin", "meant/games", "lone/bin"})
        fs::create_directories(root / folder);
    // In order: the build tree, the games of its source tree, the place relative to the program's
    // folder, and the absolute folder meant for an install.
    const StoredGamesPlaces places{root / "build", root / "src/games", "../share/kifuban/games",
                                   root / "meant/games"};
    struct Case {
        const char* what;
        fs::path programFolder;
        StoredGamesPlaces places;
        fs::path expected;
    };
    // Paths are compared by spelling, so usr/bin with ../share/kifuban/games must come back
    // without the "..". "build/." must still be recognised as the build tree. A build tree whose
    // sources are gone gives an empty path even though meant/games exists: there is no falling
    // through to the installed places.
    const Case cases[] = {
        {"the build tree takes the source tree's", root / "build", places, root / "src/games"},
        {"however it is spelt", root / "build/.", places, root / "src/games"},
        {"an install takes the games beside it", root / "usr/bin", places,
         root / "usr/share/kifuban/games"},
        {"else the folder the build meant", root / "opt/bin", places, root / "meant/games"},
        {"a build tree without its sources finds none",
         root / "build",
         {root / "build", root / "gone", "../share/kifuban/games", root / "meant/games"},
         ""},
        {"nothing anywhere",
         root / "lone/bin",
         {root / "build", root / "src/games", "../share/kifuban/games", root / "gone"},
         ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findStoredGames(c.programFolder, c.places), c.expected) << c.what;
}

TEST(StoredGamesPlace, TheBuiltInPlacesPointAtThisBuild) {
    const StoredGamesPlaces places = builtInStoredGamesPlaces();
    // equivalent asks the file system whether both paths lead to the same folder, so a different
    // spelling does not matter.
    EXPECT_TRUE(fs::equivalent(places.sourceGames, SourceGames));
    EXPECT_TRUE(fs::equivalent(places.buildTree, KIFUBAN_BINARY_DIR));
    EXPECT_TRUE(places.besideProgram.is_relative());
    EXPECT_TRUE(places.installedGames.is_absolute());
    // With a trailing slash filename() would be empty, so this also settles how the path is
    // written.
    EXPECT_EQ(places.installedGames.filename(), "games");
}

}  // namespace
}  // namespace kifuban
