// What the SGF fuzzers assert about a round trip: records that came from an SGF export read
// back to the same records, the "E" records of one move in any order.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "records/move_record.h"

namespace kifuban::fuzz {

// The records with each run of "E" records sorted, since their order within a move is free,
// and the end record as the writers write it, since only its kind counts.
inline std::vector<MoveRecord> canonical(std::vector<MoveRecord> records) {
    for (MoveRecord& r : records) {
        if (r.kind == kind::End)
            r = EndRecord;
    }
    auto byBytes = [](const MoveRecord& a, const MoveRecord& b) { return a.bytes() < b.bytes(); };
    auto it = records.begin();
    while (it != records.end()) {
        if (it->kind != kind::Erase) {
            ++it;
            continue;
        }
        auto end = std::find_if(it, records.end(),
                                [](const MoveRecord& r) { return r.kind != kind::Erase; });
        std::sort(it, end, byBytes);
        it = end;
    }
    return records;
}

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "round trip: %s\n", what);
    std::abort();
}

inline void expectSameRecords(const std::vector<MoveRecord>& before,
                              const std::vector<MoveRecord>& after) {
    if (canonical(before) != canonical(after))
        fail("the records read back differ from the records exported");
}

}  // namespace kifuban::fuzz
