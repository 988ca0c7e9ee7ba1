// Text that came from outside the program (a file's bytes, a file's name) on its way into a
// message for a terminal or a window. A terminal takes control bytes as commands (ESC [ 2 J
// clears it), so a file could clear or recolour the user's terminal through a message that
// quotes it; and bytes that are not UTF-8 show as nothing readable.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace kifuban {

// The text with every control byte (0-31 and 127), every C1 control written in UTF-8
// (U+0080-U+009F, which terminals obey too) and every byte that is not part of valid UTF-8
// written as \xNN (two upper-case hex digits); every other character is kept as it is.
std::string escapeOutsideBytes(std::string_view text);

// A stream buffer for the lines of messages: it passes each line on to `target` through
// escapeOutsideBytes, line ends kept. Whatever goes to standard error through it is safe
// for a terminal, whoever built the message.
class EscapingLines : public std::streambuf {
  public:
    explicit EscapingLines(std::streambuf* target) : target_(target) {}
    ~EscapingLines() override;
    EscapingLines(const EscapingLines&) = delete;
    EscapingLines& operator=(const EscapingLines&) = delete;

  protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

  private:
    // Sends the line held so far, escaped, with its line end when it has one.
    void send(bool lineEnd);

    std::streambuf* target_;
    std::string line_;
};

// While it lives, everything written to the stream goes through EscapingLines (a program's
// standard error, from the start of main).
class EscapedMessages {
  public:
    explicit EscapedMessages(std::ostream& stream)
        : stream_(stream), lines_(stream.rdbuf()), previous_(stream.rdbuf(&lines_)) {}
    ~EscapedMessages() {
        stream_.flush();
        stream_.rdbuf(previous_);
    }
    EscapedMessages(const EscapedMessages&) = delete;
    EscapedMessages& operator=(const EscapedMessages&) = delete;

  private:
    std::ostream& stream_;
    EscapingLines lines_;
    std::streambuf* previous_;
};

}  // namespace kifuban
