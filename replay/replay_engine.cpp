// The replay engine: the key loop that shows the steps of replay_steps on the board screen.
#include "replay/replay_engine.h"

#include "frame/cues.h"
#include "frame/game_board.h"
#include "frame/program.h"
#include "frame/screens.h"
#include "frame/show_steps.h"
#include "records/game_file.h"
#include "replay/board_panels.h"
#include "replay/replay_steps.h"

namespace kifuban {

namespace {

// Shows what a step gives and takes its cursor.
void take(Program& program, ReplaySession& s, const ReplayStep& step) {
    showSteps(program, step.shown, showMoveNumber);
    s.advance(step.cursor);
}

// One "+". Returns true when the game has ended (the result panel was shown and has closed
// the file).
bool forward(Program& program, ReplaySession& s) {
    const GameFileRecords records(program.files, file_number::GameReader);
    const ReplayStep step = stepForward(records, s.game, s.betweenGames.replaySoundOn);
    take(program, s, step);
    if (step.ended)
        ResultPanel(program, s);
    return step.ended;
}

void backward(Program& program, ReplaySession& s) {
    const GameFileRecords records(program.files, file_number::GameReader);
    take(program, s, backUpOneMove(records, s.game));
}

}  // namespace

void replayGame(Program& program, ReplaySession& s, const std::function<void()>& drawHeader) {
    prepareGameBoard(program, s);
    if (s.setupError != 0)
        return;
    drawReplayLegend(program, s);
    drawHeader();
    runReplay(program, s);
}

void runReplay(Program& program, ReplaySession& s) {
    if (forward(program, s))
        return;
    for (;;) {
        const auto key = static_cast<char>(readKey(program.keyboard));
        switch (key) {
            case EscChar:
                program.files.closeAllFiles();
                play(program.tones, LeaveCue);
                return;
            case '+':
                if (forward(program, s))
                    return;
                break;
            case '-':
                backward(program, s);
                break;
            case 'S':
            case 's':
                s.betweenGames.replaySoundOn = true;
                break;
            case 'O':
            case 'o':
                s.betweenGames.replaySoundOn = false;
                break;
            default:
                break;  // ignored without a sound
        }
    }
}

}  // namespace kifuban
