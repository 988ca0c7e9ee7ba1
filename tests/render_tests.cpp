// kifuban-sgf render: the picture of a move is the program's own replay screen at that move,
// pixel for pixel, and the animation holds one such picture per move.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/colours.h"
#include "platform/headless/snapshot.h"
#include "platform/picture.h"
#include "programs/replay_pictures.h"
#include "sgf/sgf_tasks.h"
#include "support/headless_run.h"
#include "support/public_records.h"
#include "tests/support/sgf_command_run.h"

namespace kifuban {
namespace {

namespace fs = std::filesystem;
using test_support::keysToMainMenu;
using test_support::runHeadlessArgs;
using test_support::RunResult;
using test_support::runSgf;
using test_support::TempDir;

// A handicap of two, a capture by White's third move (at move 4), five moves in all.
constexpr char HandicapGame[] =
    "(;GM[1]FF[4]SZ[19]PB[Black Stones]PW[White Stones]DT[2001-02-03]RE[W+R]HA[2]AB[dd][pp]"
    ";W[ba];B[aa];W[ab];B[qd];W[dp])";

// Starts the headless program with the game's path as its last argument, so the keys need not pick
// a game from a menu. The output folder is made on the heap because the result takes a share of it
// through keepOut: it then lasts as long as the result does, not just until this function returns.
RunResult runWithGame(const fs::path& games, const std::string& keys, const fs::path& game) {
    auto out = std::make_shared<TempDir>();
    RunResult run = runHeadlessArgs(
        {"--dir", games.string(), "--out", out->path().string(), "--keys", keys, game.string()});
    run.keepOut = out;
    run.outDir = out->path();
    return run;
}

// Puts "render" before the caller's arguments and "--native -o png" after them, runs the command
// and reads the file back. The checks are EXPECT and not ASSERT because a function that returns a
// value cannot use ASSERT; after a failure the caller still gets a picture and goes on to compare
// it.
Picture renderedNative(const std::vector<std::string>& args, const fs::path& png) {
    std::vector<std::string> all{"render"};
    all.insert(all.end(), args.begin(), args.end());
    all.insert(all.end(), {"--native", "-o", png.string()});
    const auto run = runSgf(all);
    EXPECT_EQ(run.status, 0) << run.err;
    Picture picture;
    EXPECT_TRUE(headless::readPalettePng(png, picture)) << png;
    return picture;
}

// Each move M rendered alone equals the headless replay after M - 1 "+".
void expectEveryMoveAsTheReplayShowsIt(const fs::path& games, const fs::path& game,
                                       const std::string& replayKeys, int moves) {
    // One run takes all the snapshots. With three moves the loop adds
    // "<SNAP:m1>+<SNAP:m2>+<SNAP:m3>": the first move needs no "+", since the replay opens with it
    // already on the board.
    std::string keys = keysToMainMenu() + replayKeys;
    for (int m = 1; m <= moves; ++m)
        keys += (m > 1 ? "+" : "") + std::string("<SNAP:m") + std::to_string(m) + ">";
    const RunResult run = runWithGame(games, keys, game);
    // ASSERT leaves only this helper; the test that called it carries on after the call.
    ASSERT_EQ(run.exitCode, 3) << run.stderrText;
    const TempDir out;
    for (int m = 1; m <= moves; ++m) {
        // Every round writes the same m.png. That works because renderedNative has read the
        // picture into memory before the next round replaces the file.
        const Picture rendered =
            renderedNative({game.string(), "--move", std::to_string(m)}, out.path() / "m.png");
        EXPECT_TRUE(rendered == run.picture("m" + std::to_string(m))) << game << " move " << m;
    }
    // Without --move: the last move.
    EXPECT_TRUE(renderedNative({game.string()}, out.path() / "end.png") ==
                run.picture("m" + std::to_string(moves)));
}

TEST(RenderCommand, EachMoveOfAnSgfGameIsTheReplaysScreenPixelForPixel) {
    const TempDir games;
    const fs::path sgf = games.write("h.sgf", HandicapGame);
    expectEveryMoveAsTheReplayShowsIt(games.path(), sgf, "", 5);
}

TEST(RenderCommand, AStoredGameHasItsCatalogueHeaderAndAUserGameItsIndexHeader) {
    const TempDir games;
    const fs::path sgf = games.write("h.sgf", HandicapGame);
    // The result must be 1, because the loop below opens UGAME1.GAM by name and by the menu keys
    // "21".
    ASSERT_EQ(importConvertedGame(games.path().string(), convertSgfFile(sgf.string())), 1);
    const fs::path stored = fs::path(KIFUBAN_SOURCE_DIR) / "games" / "PGAME1.GAM";
    fs::copy_file(stored, games.path() / "PGAME1.GAM");
    const TempDir out;
    // The replay from the menus: "1" then the game's key, "2" then the slot's.
    for (const auto& [file, keys] :
         {std::pair{"PGAME1.GAM", "11"}, std::pair{"UGAME1.GAM", "21"}}) {
        // Two "+" after the first snapshot lead from move 1 to move 3, so the second snapshot is
        // named m3 and is compared with --move 3.
        const RunResult run = test_support::runHeadless(
            keysToMainMenu() + keys + "<SNAP:m1>++<SNAP:m3>", games.path());
        ASSERT_EQ(run.exitCode, 3) << run.stderrText;
        const std::string path = (games.path() / file).string();
        EXPECT_TRUE(renderedNative({path, "--move", "1"}, out.path() / "a.png") ==
                    run.picture("m1"))
            << file;
        EXPECT_TRUE(renderedNative({path, "--move", "3"}, out.path() / "b.png") ==
                    run.picture("m3"))
            << file;
    }
}

TEST(RenderCommand, APublicRecordAtItsEndAndInTheMiddle) {
    const fs::path record = test_support::publicRecordFolder() / "PGAME1.sgf";
    if (!fs::exists(record))
        GTEST_SKIP() << "no public records at " << record.parent_path();
    // The same record is taken three ways: in full, cut off at move 100, and by keys in the
    // headless program. The counts are asserted first because the indexing below depends on them.
    const std::vector<Picture> all = replayPictures({record.string(), std::nullopt, std::nullopt});
    ASSERT_EQ(all.size(), 269U);
    const std::vector<Picture> some = replayPictures({record.string(), std::nullopt, 100});
    ASSERT_EQ(some.size(), 100U);
    // Pictures are indexed from zero, so all[99] is the board after move 100, which is where the
    // shorter list ends.
    EXPECT_TRUE(some.back() == all[99]);
    const TempDir games;
    // The loop sends 268 "+", one fewer than the moves, as move 1 is there from the start. At m ==
    // 100 only 99 have been sent, so the snapshot must come before that round's "+" to show move
    // 100.
    std::string keys = keysToMainMenu();
    for (int m = 1; m < 269; ++m)
        keys += m == 100 ? "<SNAP:m100>+" : "+";
    const RunResult run = runWithGame(games.path(), keys + "<SNAP:end>", record);
    ASSERT_EQ(run.exitCode, 3) << run.stderrText;
    EXPECT_TRUE(all[99] == run.picture("m100"));
    EXPECT_TRUE(all.back() == run.picture("end"));
}

// The frames of a GIF as whole pictures: each laid over the ones before it.
std::vector<Picture> gifFrames(const fs::path& file, std::vector<int>& delays) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
    EXPECT_NE(gif, nullptr);
    // The EXPECT above records the failure but does not stop, so a null handle has to be caught
    // here before it is used.
    if (gif == nullptr)
        return {};
    EXPECT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->SWidth, ScreenWidth);
    EXPECT_EQ(gif->SHeight, ScreenHeight);
    EXPECT_EQ(gif->SColorMap->ColorCount, 16);
    // The colour table must match the default palette entry by entry. Only then can the raster's
    // colour indices be put into a Picture as they are and compared with pictures from elsewhere.
    for (int i = 0; i < 16; ++i) {
        const Rgb& c = DefaultPalette[static_cast<std::size_t>(i)];
        const GifColorType& g = gif->SColorMap->Colors[i];
        EXPECT_TRUE(g.Red == c.r && g.Green == c.g && g.Blue == c.b) << i;
    }
    std::vector<Picture> frames;
    // The canvas lives outside the loop so that a frame covering only part of the screen keeps the
    // pixels of earlier frames around it.
    Picture canvas;
    for (int k = 0; k < gif->ImageCount; ++k) {
        const ::SavedImage& image = gif->SavedImages[k];
        const GifImageDesc& d = image.ImageDesc;
        // The raster is packed by the frame's own width, so a row starts at y * d.Width, and Left
        // and Top shift it to its place on the canvas. Every raster pixel is copied; transparency
        // and disposal modes play no part.
        for (int y = 0; y < d.Height; ++y) {
            for (int x = 0; x < d.Width; ++x)
                canvas.set(d.Left + x, d.Top + y, image.RasterBits[y * d.Width + x]);
        }
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(gif, k, &control);
        // GIF counts delays in hundredths of a second. Values are appended, so a caller that uses
        // the vector again has to clear it first.
        delays.push_back(control.DelayTime);
        frames.push_back(canvas);
    }
    // Closing frees the saved images; the returned frames are pictures of their own and do not
    // point into them.
    DGifCloseFile(gif, &error);
    return frames;
}

TEST(RenderCommand, TheAnimationHasOneFramePerMoveAndEndsOnTheRenderAtTheEnd) {
    const TempDir dir;
    const fs::path sgf = dir.write("h.sgf", HandicapGame);
    const fs::path gif = dir.path() / "h.gif";
    const auto run =
        runSgf({"render", sgf.string(), "--animate", "--delay", "250", "-o", gif.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<int> delays;
    const std::vector<Picture> frames = gifFrames(gif, delays);
    ASSERT_EQ(frames.size(), 5U);
    // The option is in milliseconds and the file in hundredths of a second: 250 becomes 25, once
    // for each of the five moves.
    EXPECT_EQ(delays, std::vector<int>(5, 25));
    const std::vector<Picture> moves = replayPictures({sgf.string(), std::nullopt, std::nullopt});
    for (std::size_t k = 0; k < frames.size(); ++k)
        EXPECT_TRUE(frames[k] == moves[k]) << "frame " << k;
    EXPECT_TRUE(frames.back() == renderedNative({sgf.string()}, dir.path() / "end.png"));

    // The default pace is half a second; a game without moves is its result panel alone.
    const fs::path empty = dir.write("e.sgf", "(;GM[1]PB[A]PW[B])");
    ASSERT_EQ(runSgf({"render", empty.string(), "--animate", "-o", gif.string()}).status, 0);
    // gifFrames appends, so without this the five delays of the first animation would still stand
    // in front of the new one.
    delays.clear();
    EXPECT_EQ(gifFrames(gif, delays).size(), 1U);
    EXPECT_EQ(delays, std::vector<int>{50});
}

TEST(RenderCommand, TheDefaultPictureHasTheScreenshotsShape) {
    const TempDir dir;
    const fs::path sgf = dir.write("h.sgf", HandicapGame);
    const fs::path png = dir.path() / "h.png";
    ASSERT_EQ(runSgf({"render", sgf.string(), "--move", "2", "-o", png.string()}).status, 0);
    const std::string bytes = test_support::readFile(png);
    ASSERT_GT(bytes.size(), 24U);
    // Reads four bytes, highest first, as PNG stores its numbers. The casts matter where char is
    // signed: 960 is stored as 00 00 03 C0, and a negative C0 would set all the higher bits of the
    // result.
    auto be32 = [&bytes](std::size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) |
               (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) |
               static_cast<unsigned char>(bytes[at + 3]);
    };
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    // Eight bytes of signature, four of chunk length and four of chunk type come before the
    // header's data, so the width is at 16 and the height at 20. The size check above covers both,
    // since the height ends at byte 23.
    EXPECT_EQ(be32(16), 1280U);
    EXPECT_EQ(be32(20), 960U);
}

TEST(RenderCommand, BadInputIsOneLineWritesNothingAndExitsWithOne) {
    const TempDir dir;
    const fs::path sgf = dir.write("h.sgf", HandicapGame);
    // Counted from one, column 10 of this line is the opening bracket of B[zz], the place the
    // expected messages name.
    const fs::path broken = dir.write("b.sgf", "(;GM[1];B[zz])");
    const fs::path collection = dir.write("c.sgf", std::string(HandicapGame) + HandicapGame);
    const fs::path out = dir.path() / "out.png";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;  // the first line of standard error
    };
    const std::string b = broken.string();
    const Case cases[] = {
        {{b, "-o", out.string()}, 1, b + ":1:10: bad coordinate \"zz\""},
        {{b, "--animate", "-o", out.string()}, 1, b + ":1:10: bad coordinate \"zz\""},
        {{sgf.string(), "--move", "6", "-o", out.string()},
         1,
         sgf.string() + ": no move 6: the game has 5 moves"},
        {{collection.string(), "--game", "3", "-o", out.string()},
         1,
         collection.string() + ": no game 3: the file holds 2"},
        {{(dir.path() / "missing.sgf").string(), "-o", out.string()}, 1, ""},
        {{sgf.string(), "--move", "0", "-o", out.string()},
         2,
         "kifuban-sgf render: --move needs a whole number from 1 to 1000000, not '0'"},
        {{sgf.string(), "--animate", "--move", "2", "-o", out.string()}, 2, ""},
        {{sgf.string()}, 2, ""},
    };
    // All cases share one output path, so each check that it does not exist also relies on the
    // cases before it. The render that succeeds therefore has to come after the loop.
    for (const Case& c : cases) {
        std::vector<std::string> args{"render"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = runSgf(args);
        EXPECT_EQ(run.status, c.status) << c.args[0] << " " << run.err;
        // An empty text means that only the status is checked. Otherwise all of standard error
        // must equal the text and one newline, so a second line fails the case.
        if (!c.err.empty()) {
            EXPECT_EQ(run.err, c.err + "\n");
        }
        EXPECT_FALSE(fs::exists(out)) << c.args[0];
    }
    // The second game of a collection is its own.
    ASSERT_EQ(runSgf({"render", collection.string(), "--game", "2", "--native", "-o", out.string()})
                  .status,
              0);
}

}  // namespace
}  // namespace kifuban
