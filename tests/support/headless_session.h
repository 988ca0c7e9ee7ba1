// Test support: runs the headless runner in-process on a key script inside a fresh folder,
// and reads back what it wrote (snapshot pictures, snapshot cells, the tone log).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/runner.h"
#include "platform/headless/snapshot.h"
#include "platform/picture.h"

namespace kifuban::testing {

// A folder of its own for the running test, removed again at the end.
class ScratchFolder {
  public:
    ScratchFolder() {
        // Suite set-up runs outside any test: then the suite's name is all there is.
        const auto* unit = ::testing::UnitTest::GetInstance();
        const auto* info = unit->current_test_info();
        std::string name = info != nullptr
                               ? std::string(info->test_suite_name()) + "." + info->name()
                               : std::string(unit->current_test_suite()->name()) + ".suite";
        for (char& c : name) {
            if (c == '/')
                c = '_';
        }
        path_ = std::filesystem::temp_directory_path() /
                ("kifuban-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// One text cell as a snapshot's .json records it.
struct SnapCell {
    int code = ' ';
    int fg = 0;
    int bg = 0;
    bool blink = false;
};

// The .json of one snapshot: the mode and the 25 rows of cells.
struct SnapText {
    std::string mode;
    std::vector<std::vector<SnapCell>> rows;

    int columns() const { return rows.empty() ? 0 : static_cast<int>(rows[0].size()); }
    // Row and column from 1.
    const SnapCell& at(int row, int column) const {
        return rows.at(static_cast<std::size_t>(row - 1)).at(static_cast<std::size_t>(column - 1));
    }
    // The characters of a row from column, length cells long.
    std::string text(int row, int column, int length) const {
        std::string out;
        for (int c = column; c < column + length; ++c)
            out.push_back(static_cast<char>(at(row, c).code));
        return out;
    }
};

// One line of tones.log.
struct LoggedTone {
    double start_ms;
    double frequency_hz;
    double duration_ms;
};

class HeadlessSession {
  public:
    // Runs the whole program on keys with an empty data folder; the exit status is kept.
    explicit HeadlessSession(std::string_view keys) {
        std::filesystem::create_directories(dataDir());
        std::filesystem::create_directories(outDir());
        const std::string data = dataDir().string();
        const std::string out = outDir().string();
        const std::vector<std::string_view> args{"--dir", data, "--out", out, "--keys", keys};
        // The runner enters the data folder; later tests must not find themselves in it.
        const std::filesystem::path before = std::filesystem::current_path();
        std::ostringstream err;
        status_ = headless::runHeadless(args, err);
        std::filesystem::current_path(before);
        errors_ = err.str();
    }

    int status() const { return status_; }
    const std::string& errors() const { return errors_; }
    std::filesystem::path outDir() const { return scratch_.path() / "out"; }
    std::filesystem::path dataDir() const { return scratch_.path() / "data"; }

    bool hasSnapshot(const std::string& name) const {
        return std::filesystem::exists(outDir() / (name + ".png"));
    }

    Picture picture(const std::string& name) const {
        Picture picture;
        if (!headless::readPalettePng(outDir() / (name + ".png"), picture)) {
            ADD_FAILURE() << "no readable snapshot picture " << name;
        }
        return picture;
    }

    SnapText text(const std::string& name) const {
        std::ifstream in(outDir() / (name + ".json"));
        std::stringstream buffer;
        buffer << in.rdbuf();
        SnapText snap;
        if (!parse(buffer.str(), snap))
            ADD_FAILURE() << "no readable snapshot cells " << name;
        return snap;
    }

    std::vector<LoggedTone> tones() const {
        std::vector<LoggedTone> tones;
        std::ifstream in(outDir() / "tones.log");
        LoggedTone tone{};
        while (in >> tone.start_ms >> tone.frequency_hz >> tone.duration_ms)
            tones.push_back(tone);
        return tones;
    }

  private:
    // The runner's .json has a fixed shape: {"mode": "...", "cursor": {...}, "cells": [
    // rows of [code, fg, bg, blink] ]}. Reads just that.
    static bool parse(const std::string& json, SnapText& snap) {
        const std::size_t modeKey = json.find("\"mode\": \"");
        if (modeKey == std::string::npos)
            return false;
        const std::size_t modeStart = modeKey + 9;
        snap.mode = json.substr(modeStart, json.find('"', modeStart) - modeStart);
        std::size_t pos = json.find("\"cells\": [");
        if (pos == std::string::npos)
            return false;
        pos += 10;
        while (true) {
            const std::size_t rowStart = json.find("\n[", pos);
            if (rowStart == std::string::npos)
                break;
            const std::size_t rowEnd = json.find("]]", rowStart);
            std::vector<SnapCell> row;
            std::size_t cellPos = rowStart + 2;
            while (cellPos < rowEnd) {
                const std::size_t open = json.find('[', cellPos);
                if (open == std::string::npos || open > rowEnd)
                    break;
                SnapCell cell;
                char blink[6] = {};
                if (std::sscanf(json.c_str() + open, "[%d, %d, %d, %5[a-z]]", &cell.code, &cell.fg,
                                &cell.bg, blink) != 4) {
                    return false;
                }
                cell.blink = std::string_view(blink) == "true";
                row.push_back(cell);
                cellPos = json.find(']', open) + 1;
            }
            snap.rows.push_back(std::move(row));
            pos = rowEnd + 1;
        }
        return snap.rows.size() == 25;
    }

    ScratchFolder scratch_;
    int status_ = -1;
    std::string errors_;
};

// Pixels of a picture that differ from another, as "(x, y)" for failure messages (at most 10).
inline std::string differingPixels(const Picture& a, const Picture& b) {
    std::string out;
    int shown = 0;
    for (int y = 0; y < ScreenHeight && shown < 10; ++y) {
        for (int x = 0; x < ScreenWidth && shown < 10; ++x) {
            if (a.at(x, y) != b.at(x, y)) {
                out += "(" + std::to_string(x) + ", " + std::to_string(y) + ") ";
                ++shown;
            }
        }
    }
    return out;
}

}  // namespace kifuban::testing
