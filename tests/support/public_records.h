// Where the tests find the public game records that the stored games were converted from:
// $KIFUBAN_SHARED_DIR/data/pro-games, else the shared folder beside the source tree. Tests
// that need them skip when the folder is absent.
#pragma once

#include <cstdlib>
#include <filesystem>

namespace kifuban::test_support {

inline std::filesystem::path publicRecordFolder() {
    const char* shared = std::getenv("KIFUBAN_SHARED_DIR");
    return std::filesystem::path(shared != nullptr ? shared : KIFUBAN_SOURCE_DIR "/../shared") /
           "data" / "pro-games";
}

}  // namespace kifuban::test_support
