// Character sets of game records: bringing an SGF file's bytes to UTF-8 (honouring CA[], or
// guessing when it is absent) and bringing names to the PC character set for the index.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kifuban {

// The text of an SGF file in UTF-8 and how it was read.
struct DecodedSgfText {
    std::string utf8;
    std::string encoding;  // the iconv name used, e.g. "UTF-8", "GB18030", "ISO-8859-1"
    bool guessed = false;  // true when no usable CA[] named the encoding
};

// Converts bytes from one iconv character set to another; nullopt when the input holds a
// sequence that is invalid or incomplete in `from`, or the converter cannot be opened.
std::optional<std::string> convertCharset(std::string_view bytes, const char* from, const char* to);

// The value of the first CA[] property in the raw file, trimmed; empty when there is none.
// Character set names are ASCII, so this works before the file's encoding is known.
std::string findCharsetProperty(std::string_view raw);

// The iconv name to use for an SGF CA[] value, widened to the superset that real files in
// that label use (GB2312 files carry GBK characters, Shift_JIS files Windows ones).
std::string iconvNameForCharset(std::string_view caValue);

// Decodes a whole SGF file. With a CA[] that iconv knows and that fits the bytes, that
// encoding; otherwise UTF-8 if the bytes are valid UTF-8, then the common East Asian
// encodings, then Latin-1, choosing the reading with the fewest implausible characters.
// Warnings (an unknown or wrong CA[]) are appended to `warnings`.
DecodedSgfText decodeSgfBytes(std::string_view raw, std::vector<std::string>& warnings);
// The same, taking the bytes over when they are the text as it is (valid UTF-8), so that a
// large file is not held twice.
DecodedSgfText decodeSgfBytes(std::string&& raw, std::vector<std::string>& warnings);

// A UTF-8 text in code page 437: characters that the PC set lacks are transliterated
// (Ō to O) where a transliteration exists, and become "?" where none does.
std::string utf8ToCp437(std::string_view utf8);

// The text without its leading and trailing blanks, tabs and line breaks.
std::string trimmed(std::string_view text);

// A text from the file as a message shows it: whole up to 24 bytes, else its start (cut
// between characters) and "...", so that a huge value still gives a one-line message; its
// control bytes and bytes that are not UTF-8 as \xNN (escapeOutsideBytes).
std::string shortened(std::string_view text);

// A count with its noun, singular for one: "1 move", "2 moves", "0 stones taken off".
std::string counted(std::size_t n, std::string_view one, std::string_view many);

// A byte as messages name it: "x" in quotes for a visible ASCII character, else "byte 200".
std::string describeByte(char c);

}  // namespace kifuban
