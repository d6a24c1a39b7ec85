// The table that bench/run prints: one row a case, ours against the peer
// measured in the same run, their ratio, the target and pass or fail.
#pragma once

#include <string>
#include <vector>

namespace velmora::bench {

struct Row {
    std::string operation;
    std::string ours;
    std::string peer;
    std::string ratio;
    std::string target;
    bool pass = false;
};

/// "12.34 ms" below 10 ms, "123 ms" from there.
std::string millis(double ms);

/// A row of times in milliseconds whose ratio must stay at or below
/// `target`.
Row ratioRow(std::string operation, double ours, double peer, double ratio, double target);

/// Prints `rows` as a Markdown table, numbers to the right.
void printTable(const std::vector<Row> &rows);

} // namespace velmora::bench
