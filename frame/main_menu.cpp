// Start-up, the main menu and the way out.
#include <string>

#include "frame/cues.h"
#include "frame/program.h"
#include "frame/screens.h"
#include "frame/texts.h"

namespace kifuban {

// The order matters: the user index is loaded and its file closed before a first game or the menu
// runs. MainMenu has no normal return, so nothing placed after it would run; the program leaves
// through the ProgramEnd exception.
void StartUp(Program& program, const MainMenuChoices& choices,
             const std::function<void(Program&)>& firstGame) {
    NoticeScreen(program);
    play(program.tones, AcceptCue);
    GlossaryScreen(program);
    play(program.tones, AcceptCue);
    TitleScreen(program);
    play(program.tones, AcceptCue);
    loadUserIndex(program.index, program.files);
    closeUserIndex(program.files);
    // An empty std::function means no game to start with; calling it would throw
    // std::bad_function_call.
    if (firstGame)
        firstGame(program);
    MainMenu(program, choices);
}

// Paints from back to front, each layer printed over the one before: blue panel, cyan frame,
// option box, texts. Moving a layer up would let a later one cover it.
void drawMainMenu(Screen& screen) {
    screen.setColour(Black, Black);
    screen.setTextMode(80);
    screen.locate(1, 1);
    screen.showCursor(false);

    const std::string panel(64, FullBlock);
    for (int row = 1; row <= 23; ++row)
        printAt(screen, row, 7, Blue, Blue, panel);

    // 60 blocks from column 9 reach column 68, so the bars meet the sides, which are two columns
    // thick at 9-10 and 67-68.
    const std::string frameBar(60, FullBlock);
    const std::string block(1, FullBlock);
    printAt(screen, 2, 9, Cyan, Cyan, frameBar);
    printAt(screen, 22, 9, Cyan, Cyan, frameBar);
    for (int row = 2; row <= 22; ++row) {
        for (int column : {9, 10, 67, 68})
            printAt(screen, row, column, Cyan, Cyan, block);
    }

    printAt(screen, 5, 26, Yellow, Black, " You may choose one of    ");
    printAt(screen, 6, 26, Yellow, Black, " the following functions: ");

    // 44 characters from column 17 end at 60. The side loop below includes rows 10 and 16, so full
    // blocks replace the half blocks at the corners.
    printAt(screen, 10, 17, White, Cyan, std::string(44, UpperHalfBlock));
    printAt(screen, 16, 17, White, Cyan, std::string(44, LowerHalfBlock));
    for (int row = 10; row <= 16; ++row) {
        printAt(screen, row, 17, White, Cyan, block);
        printAt(screen, row, 60, White, Cyan, block);
    }

    // 42 blanks fill columns 18 to 59 inside the box; the option texts are padded to the same 42
    // so that every row is covered from side to side.
    const std::string blanks(42, ' ');
    printAt(screen, 11, 18, Black, Cyan, " 1. Replay a professional/historical game ");
    printAt(screen, 12, 18, Black, Cyan, blanks);
    printAt(screen, 13, 18, Black, Cyan, " 2. Replay a game you've created          ");
    printAt(screen, 14, 18, Black, Cyan, blanks);
    printAt(screen, 15, 18, Black, Cyan, " 3. Record a new game, for later replay   ");

    printAt(screen, 23, 24, LightGrey, Blue, "Press ESC to exit the program");
    printAt(screen, 19, 30, Yellow, Black, " FUNCTION Number");
    printAt(screen, 19, 46, Yellow + Blink, Black, "? ");
}

namespace {

using MenuFunction = void (*)(Program&);

// The function behind a menu key, or null for a key that chooses none.
MenuFunction menuFunction(const MainMenuChoices& choices, char key) {
    // A choice that is itself null gives the same result as an unknown key, and MainMenu refuses
    // it with RejectCue.
    switch (key) {
        case '1':
            return choices.replayProGame;
        case '2':
            return choices.replayUserGame;
        case '3':
            return choices.recordNewGame;
        default:
            return nullptr;
    }
}

}  // namespace

// The outer loop draws the menu afresh after each game or recording, which leaves its own picture
// behind. The inner loop waits on the same picture through refused keys.
void MainMenu(Program& program, const MainMenuChoices& choices) {
    for (;;) {
        drawMainMenu(program.screen);
        MenuFunction function = nullptr;
        bool replayedDroppedFile = false;
        while (function == nullptr && !replayedDroppedFile) {
            // The whole Key is needed, not just the character, because a dropped file arrives with
            // ch 0 and is known by its scan code.
            const Key typed = program.keyboard.waitKey();
            const auto key = static_cast<char>(typed.ch);
            if (key == EscChar) {
                play(program.tones, ClackCue);
                // Does not come back: it finishes in endProgram, whose exception unwinds out of
                // this loop.
                ClosingScreen(program);
            }
            if (typed.ch == 0 && typed.scan == scan::FileDropped) {
                // A game dropped on the window replays as if chosen; one that cannot be
                // read is refused like a key that chooses nothing.
                const std::optional<std::string> path = program.keyboard.droppedFile();
                // Evaluated left to right, so the handler is called only when there is a path and
                // a handler is set. Without either, or when the handler returns false, the drop
                // counts as refused.
                replayedDroppedFile =
                    path && choices.replayDroppedFile && choices.replayDroppedFile(program, *path);
                if (!replayedDroppedFile)
                    play(program.tones, RejectCue);
                // Goes back to the inner loop's condition: a replayed file ends the loop with
                // function still null, a refused one waits for the next key.
                continue;
            }
            function = menuFunction(choices, key);
            if (function == nullptr)
                play(program.tones, RejectCue);
        }
        if (function != nullptr) {
            play(program.tones, AcceptCue);
            function(program);
        }
    }
}

// Files are closed before the throw, so the handler of ProgramEnd finds that done. Coming from
// ClosingScreen this is the second closeAllFiles.
void endProgram(Program& program) {
    program.files.closeAllFiles();
    throw ProgramEnd{};
}

}  // namespace kifuban
