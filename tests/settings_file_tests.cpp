// The settings file: where it is, what a broken one gives, and that it is written whole.
#include "programs/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/stop.h"
#include "support/headless_run.h"

namespace kifuban {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

// Runs the settings code on cases with known results, from choosing the file's path through
// reading its text to writing it back. parseSettings takes text and the name to use in messages,
// readSettingsFile takes a path, and both give a SettingsRead: the settings together with a list
// of problems. Faults met in reading go into that list and the rest is still usable, whereas
// writeSettingsFile throws FatalError. Tests that touch the disk each work in a TempDir of their
// own, so their order does not matter.
TEST(SettingsFile, LivesInTheXdgConfigFolderElseBelowHome) {
    struct Case {
        SettingsEnvironment environment;
        fs::path file;
    };
    // A relative xdgConfigHome counts as unset, so the third row falls back to the home folder.
    // With both empty the result is the empty path, the value writeSettingsFile refuses in the
    // last test.
    const Case cases[] = {
        {{"/cfg", "/home/u"}, "/cfg/kifuban/kifuban.conf"},
        {{"", "/home/u"}, "/home/u/.config/kifuban/kifuban.conf"},
        {{"relative/cfg", "/home/u"}, "/home/u/.config/kifuban/kifuban.conf"},
        {{"/cfg", ""}, "/cfg/kifuban/kifuban.conf"},
        {{"", ""}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chooseSettingsFile(c.environment), c.file)
            << c.environment.xdgConfigHome << " | " << c.environment.home;
    }
}

TEST(SettingsFile, ReadsWhatAPersonWrites) {
    // The lines vary the form: no spaces round '=', a carriage return before the newline, capitals
    // in name and value, a leading tab.
    const SettingsRead read = parseSettings(
        "# mine\n\n  volume=35\r\nMUTE = Yes\n\tfullscreen = on  # no comment here\n"
        "aspect = Square\nscale = integer\n",
        "k.conf");
    // "on  # no comment here" is no switch: comments take whole lines only.
    ASSERT_EQ(read.problems.size(), 1u);
    EXPECT_EQ(read.problems[0],
              "k.conf:5: fullscreen is 'on  # no comment here', not yes or no; the line is "
              "ignored");
    EXPECT_EQ(read.settings.volume, 35);
    EXPECT_TRUE(read.settings.muted);
    // The ignored line leaves the default here, not the "on" its value begins with.
    EXPECT_FALSE(read.settings.fullscreen);
    EXPECT_EQ(read.settings.aspect, PictureAspect::Square);
    EXPECT_EQ(read.settings.scale, PictureScale::Integer);
}

TEST(SettingsFile, EachBrokenLineIsOneProblemAndTheRestStillCounts) {
    struct Case {
        const char* line;
        const char* problem;
    };
    const Case cases[] = {
        {"colour = green", "k.conf:2: unknown setting 'colour'; the line is ignored"},
        {"volume = 101",
         "k.conf:2: volume is '101', not a number from 0 to 100; the line is ignored"},
        {"volume = -5",
         "k.conf:2: volume is '-5', not a number from 0 to 100; the line is ignored"},
        {"volume =", "k.conf:2: volume is '', not a number from 0 to 100; the line is ignored"},
        {"mute = maybe", "k.conf:2: mute is 'maybe', not yes or no; the line is ignored"},
        {"aspect = 16:9", "k.conf:2: aspect is '16:9', not 4:3 or square; the line is ignored"},
        {"scale = 2x", "k.conf:2: scale is '2x', not fit or integer; the line is ignored"},
        {"volume 50", "k.conf:2: no '=' in 'volume 50'; the line is ignored"},
        {"= yes", "k.conf:2: unknown setting ''; the line is ignored"},
    };
    for (const Case& c : cases) {
        // The bad line sits between two good ones, hence the 2 in each message; the good lines
        // show that parsing neither loses what came before nor stops there.
        const std::string text = std::string("volume = 40\n") + c.line + "\nscale = integer\n";
        const SettingsRead read = parseSettings(text, "k.conf");
        ASSERT_EQ(read.problems.size(), 1u) << c.line;
        EXPECT_EQ(read.problems[0], c.problem);
        EXPECT_EQ(read.problems[0].find('\n'), std::string::npos);
        // In the volume rows a bad value must also leave the earlier 40 alone: 101 is not clamped
        // to 100.
        EXPECT_EQ(read.settings.volume, 40) << c.line;
        EXPECT_EQ(read.settings.scale, PictureScale::Integer) << c.line;
    }
}

TEST(SettingsFile, AFileThatCannotBeReadAsSettingsIsOneProblemAndTheDefaults) {
    TempDir dir;
    std::string binary("volume = 10\n");
    // The explicit length 5 is needed because the literal starts with a zero byte, where a string
    // built from the pointer alone would end. The readable first line, volume = 10, must not be
    // kept: the file is refused as a whole.
    binary += std::string("\x00\x01\x02\xff\xfe", 5) + std::string(3000, '\x00');
    struct Case {
        const char* what;
        fs::path file;
    };
    const fs::path folder = dir.path() / "folder.conf";
    fs::create_directory(folder);
    // Parsed as text, the huge file would be one comment line without a problem, so its problem
    // has to come from its length.
    const Case cases[] = {
        {"binary", dir.write("binary.conf", binary)},
        {"folder", folder},
        {"huge", dir.write("huge.conf", std::string(100'000, '#'))},
    };
    for (const Case& c : cases) {
        const SettingsRead read = readSettingsFile(c.file);
        ASSERT_EQ(read.problems.size(), 1u) << c.what;
        EXPECT_EQ(read.problems[0].find('\n'), std::string::npos) << read.problems[0];
        EXPECT_NE(read.problems[0].find(c.file.string()), std::string::npos) << read.problems[0];
        EXPECT_NE(read.problems[0].find("ignored"), std::string::npos) << read.problems[0];
        EXPECT_EQ(read.settings, Settings{}) << c.what;
    }
    // A missing file is the normal state before the first write, so it gives the defaults without
    // a problem, unlike the unreadable ones above.
    EXPECT_TRUE(readSettingsFile(dir.path() / "missing.conf").problems.empty());
    EXPECT_EQ(readSettingsFile(dir.path() / "missing.conf").settings, Settings{});
}

TEST(SettingsFile, WrittenWholeAndReadBackTheSame) {
    TempDir dir;
    const fs::path file = dir.path() / "new" / "kifuban" / "kifuban.conf";
    Settings settings;
    writeSettingsFile(file, settings);  // the folders are made
    EXPECT_EQ(readSettingsFile(file).settings, settings);
    // Volume 0 is the low end of the range, so code that took 0 for "not set" would fail here.
    settings = {0, true, true, PictureAspect::Square, PictureScale::Integer};
    writeSettingsFile(file, settings);  // replaces the old file
    const SettingsRead read = readSettingsFile(file);
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ(read.settings, settings);
    // Nothing but the file: the temporary it was written under has taken its name.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(file.parent_path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

// A settings file kept elsewhere and linked in (a dotfiles folder): a change goes into the
// file the link names, and the link stays; so does a link to a file not yet made.
TEST(SettingsFile, ALinkedFileIsWrittenWhereTheLinkPointsAndTheLinkStays) {
    TempDir dir;
    const fs::path kept = dir.path() / "dotfiles" / "kifuban.conf";
    fs::create_directories(kept.parent_path());
    const Settings settings{30, true, false, PictureAspect::Square, PictureScale::Fit};
    for (const bool made : {true, false}) {
        SCOPED_TRACE(made);
        // Does nothing on the first pass; on the second it removes what the first one wrote, so
        // that the link points at no file.
        fs::remove(kept);
        if (made)
            dir.write("dotfiles/kifuban.conf", "volume = 80\n");
        const fs::path file = dir.path() / "config" / "kifuban" / "kifuban.conf";
        fs::create_directories(file.parent_path());
        // Removes the link itself, not its target. Without this the second pass would fail, as
        // create_symlink throws when the name exists.
        fs::remove(file);
        // A relative target is resolved from the link's own folder: two levels up from
        // config/kifuban is the temporary folder, which holds dotfiles.
        fs::create_symlink(fs::path("../../dotfiles/kifuban.conf"), file);
        writeSettingsFile(file, settings);
        EXPECT_TRUE(fs::is_symlink(file));
        EXPECT_EQ(readSettingsFile(kept).settings, settings);
        EXPECT_EQ(readSettingsFile(file).settings, settings);
    }
}

TEST(SettingsFile, AFolderInItsPlaceIsNotWrittenOver) {
    TempDir dir;
    const fs::path file = dir.path() / "kifuban.conf";
    fs::create_directory(file);
    // Caught by hand and not with EXPECT_THROW, because the message is checked too: one line that
    // names the path.
    try {
        writeSettingsFile(file, Settings{});
        FAIL() << "a folder was written over";
    } catch (const FatalError& e) {
        const std::string what = e.what();
        EXPECT_EQ(what.find('\n'), std::string::npos) << what;
        EXPECT_NE(what.find(file.string()), std::string::npos) << what;
    }
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_THROW(writeSettingsFile({}, Settings{}), FatalError);  // no HOME: nowhere to write
}

}  // namespace
}  // namespace kifuban
