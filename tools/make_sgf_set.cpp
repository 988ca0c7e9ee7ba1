// kifuban-make-sgf-set OUT_DIR RECORD.sgf...: writes the larger set of SGF games made from the
// records (see sgf_set.h) into OUT_DIR, for measuring batch conversion against other
// programs. The files are made, not collected: never add them to the repository.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "sgf/sgf_reader.h"
#include "tools/sgf_set.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc < 3) {
        std::cerr << "usage: kifuban-make-sgf-set OUT_DIR RECORD.sgf...\n";
        return 2;
    }
    const fs::path out = argv[1];
    std::error_code error;
    fs::create_directories(out, error);
    std::size_t written = 0;
    for (int k = 2; k < argc; ++k) {
        const fs::path record = argv[k];
        std::ifstream in(record, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        if (!in.good() && !in.eof()) {
            std::cerr << record.string() << ": cannot read\n";
            return 1;
        }
        try {
            for (const kifuban::SgfSetFile& file :
                 kifuban::sgfSetFromRecord(record.stem().string(), bytes)) {
                std::ofstream put(out / file.name, std::ios::binary | std::ios::trunc);
                put << file.bytes;
                if (!put.flush()) {
                    std::cerr << (out / file.name).string() << ": cannot write\n";
                    return 1;
                }
                ++written;
            }
        } catch (const kifuban::SgfError& e) {
            std::cerr << record.string() << ":" << e.where().line << ":" << e.where().column << ": "
                      << e.what() << "\n";
            return 1;
        }
    }
    std::cout << written << " files in " << out.string() << "\n";
    return 0;
}
