// The closing screen: a smiling face with closed eyes, a "press any key" notice and the
// credits. It winks once on arrival; W winks again, T winks and sticks out the tongue with a
// raspberry; any other key ends the program.
#include <array>
#include <string>

#include "frame/cues.h"
#include "frame/program.h"
#include "frame/screens.h"
#include "frame/texts.h"

namespace kifuban {

namespace {

struct Point {
    int x, y;
};

// Arcs drawn several times, one pixel apart, to make a thicker stroke.
struct ThickArc {
    std::array<Point, 4> centres;
    int radius;
    double startAngle, endAngle;
};

// The pictures the animation puts back, taken from the finished face.
struct ClosingImages {
    SavedImage facePatch;  // plain yellow skin, to blank out the closed eye
    SavedImage closedEye;  // the closed eye on the viewer's right
    SavedImage mouthArea;  // the chin below the mouth, where the tongue goes
};

constexpr Point FaceCentre{330, 115};
constexpr Point FaceFillStart{235, 145};

constexpr int HairTop = 4;

constexpr std::array<ThickArc, 2> closedEyes{{
    {{{{269, 61}, {269, 60}, {269, 59}, {269, 58}}}, 30, 3.69, 5.7},
    {{{{396, 61}, {396, 60}, {396, 59}, {396, 58}}}, 30, 3.69, 5.7},
}};
constexpr ThickArc nose{{{{330, 119}, {330, 118}, {330, 117}, {330, 116}}}, 15, 3.7, 5.7};
constexpr ThickArc mouth{{{{330, 142}, {330, 141}, {330, 140}, {330, 139}}}, 67, 3.75, 5.64};
constexpr ThickArc hairline{{{{330, 120}, {330, 121}, {330, 122}, {330, 123}}}, 147, 0.63, 2.5};

// The right eye's picture: the closed eye is saved from here and the face patch put here.
constexpr Point RightEyeCorner{365, 57};
constexpr Point MouthAreaCorner{255, 175};

void drawThickArc(Screen& screen, const ThickArc& arc, int colour) {
    for (const Point& centre : arc.centres) {
        screen.arc(centre.x, centre.y, arc.radius, colour, arc.startAngle, arc.endAngle);
    }
}

void drawFace(Screen& screen) {
    for (int radius : {140, 139, 138})
        screen.ellipse(FaceCentre.x, FaceCentre.y, radius, Yellow);
    screen.floodFill(FaceFillStart.x, FaceFillStart.y, Yellow, Yellow);
}

// Vertical strands from their lower ends up to the top of the head: longer towards the
// temples on the left, a straight fringe in the middle, shorter again on the right.
void drawHair(Screen& screen) {
    for (int i = 0; i < 31; ++i)
        screen.line(212 + 2 * i, 56 - i, 212 + 2 * i, HairTop, Brown);
    for (int i = 0; i < 58; ++i)
        screen.line(274 + 2 * i, 20, 274 + 2 * i, HairTop, Brown);
    for (int i = 0; i < 31; ++i)
        screen.line(390 + 2 * i, 29 + i, 390 + 2 * i, HairTop, Brown);
}

void drawHairline(Screen& screen) {
    drawThickArc(screen, hairline, Brown);
    // Yellow arcs above the brown ones round off the forehead into the fringe.
    for (int y = 131; y <= 136; ++y)
        screen.arc(330, y, 155, Yellow, 0.79, 2.33);
}

// A frame three pixels thick: the outline given and two more, each one pixel further in.
void drawTripleBox(Screen& screen, int x1, int y1, int x2, int y2) {
    for (int inset = 0; inset < 3; ++inset) {
        screen.box(x1 + inset, y1 + inset, x2 - inset, y2 - inset, Brown);
    }
}

void drawNotice(Screen& screen) {
    printAt(screen, 22, 2, Magenta, Black, "Press any key to");
    printAt(screen, 23, 2, Magenta, Black, "return to DOS");
    printAt(screen, 23, 15, White, Black, ".....");
    drawTripleBox(screen, 0, 286, 159, 328);
}

void drawCredits(Screen& screen) {
    printAt(screen, 20, 71, LightCyan, Black, "created");
    printAt(screen, 21, 74, LightCyan, Black, "by");
    // The project's name, under "created"; the README names the people behind it.
    printAt(screen, 22, 69, LightBlue, Black, "  kifuban");
    drawTripleBox(screen, 535, 261, 639, 328);
    for (int dy : {0, 1}) {
        screen.arc(585, 332 + dy, 30, Green, 0.6, 2.235);
        screen.arc(585, 299 - dy, 30, Green, 4.01, 5.73);
    }
}

bool wantsTongue(char key) {
    return key == 'T' || key == 't';
}

void tongueAnimation(Program& program) {
    Screen& screen = program.screen;
    screen.line(302, 188, 358, 188, LightRed);
    screen.line(302, 188, 305, 217, LightRed);
    screen.line(358, 188, 354, 218, LightRed);
    screen.arc(330, 205, 30, LightRed, 3.75, 5.64);
    screen.floodFill(330, 195, LightRed, LightRed);
    // The cue's pauses hold the program, so the tongue stays out while it buzzes.
    play(program.tones, RaspberryCue);
}

void winkAnimation(Program& program, const ClosingImages& images, char key) {
    Screen& screen = program.screen;
    screen.putImage(RightEyeCorner.x, RightEyeCorner.y, images.facePatch);

    // The open eye: lower and upper lid, white between them.
    screen.arc(397, 61, 30, DarkGrey, 3.71, 5.7);
    screen.arc(397, 60, 30, DarkGrey, 3.71, 5.7);
    screen.arc(396, 84, 30, DarkGrey, 0.55, 2.55);
    screen.arc(396, 83, 30, DarkGrey, 0.55, 2.55);
    screen.floodFill(405, 80, White, DarkGrey);

    for (int y = 70; y <= 74; ++y)
        screen.ellipse(396, y, 10, LightBlue);
    screen.floodFill(405, 72, Black, LightBlue);

    if (wantsTongue(key))
        tongueAnimation(program);
    program.tones.delay(0.19);

    screen.putImage(RightEyeCorner.x, RightEyeCorner.y, images.closedEye);
    if (wantsTongue(key))
        screen.putImage(MouthAreaCorner.x, MouthAreaCorner.y, images.mouthArea);
}

}  // namespace

void ClosingScreen(Program& program) {
    Screen& screen = program.screen;
    screen.clearScreen();
    program.files.closeAllFiles();
    screen.setGraphicsMode();

    drawFace(screen);
    drawHair(screen);
    drawHairline(screen);
    for (const ThickArc& eye : closedEyes)
        drawThickArc(screen, eye, DarkGrey);
    drawThickArc(screen, nose, DarkGrey);
    drawThickArc(screen, mouth, DarkGrey);
    drawNotice(screen);
    drawCredits(screen);

    const ClosingImages images{
        screen.copyImage(350, 121, 415, 157),
        screen.copyImage(RightEyeCorner.x, RightEyeCorner.y, 427, 90),
        screen.copyImage(MouthAreaCorner.x, MouthAreaCorner.y, 360, 230),
    };

    // Arriving with ESC: one wink, without the tongue.
    char key = EscChar;
    for (;;) {
        winkAnimation(program, images, key);
        key = static_cast<char>(readKey(program.keyboard));
        if (key != 'W' && key != 'w' && !wantsTongue(key))
            break;
    }
    play(program.tones, ClackCue);
    endProgram(program);
}

}  // namespace kifuban
