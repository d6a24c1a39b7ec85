/*
 * Formats times and ratios into text cells and prints the rows as a Markdown table. ratioRow fills
 * a row and decides pass or fail. printTable measures each column's width over the headers and
 * every row before printing anything, so that all lines share the widths.
 */
#include "bench_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace velmora::bench {
namespace {

std::string number(double x) {
    char text[32];
    // Two decimals: 1.234 gives "1.23".
    std::snprintf(text, sizeof text, "%.2f", x);
    return text;
}

} // namespace

std::string millis(double ms) {
    char text[32];
    // The check comes before rounding, so 9.999 gives "10.00 ms", while 123.4 gives "123 ms".
    std::snprintf(text, sizeof text, ms < 10 ? "%.2f ms" : "%.0f ms", ms);
    return text;
}

// `ratio` is taken as given, not computed from ours and peer. A ratio equal to the target passes.
Row ratioRow(std::string operation, double ours, double peer, double ratio, double target) {
    return {std::move(operation), millis(ours),           millis(peer),
            number(ratio),        "<= " + number(target), ratio <= target};
}

void printTable(const std::vector<Row> &rows) {
    const char *heads[] = {"operation", "ours (median)", "peer (median)",
                           "ratio",     "target",        "result"};
    size_t widths[6];
    for (int i = 0; i < 6; ++i)
        widths[i] = std::strlen(heads[i]);
    for (const Row &r : rows) {
        // The result column is measured with "pass", which is as long as "FAIL".
        const std::string cells[] = {r.operation, r.ours, r.peer, r.ratio, r.target, "pass"};
        for (int i = 0; i < 6; ++i)
            widths[i] = std::max(widths[i], cells[i].size());
    }
    auto line = [&](const std::string(&cells)[6]) {
        std::string text;
        for (int i = 0; i < 6; ++i) {
            std::string cell = cells[i];
            // Columns 1 to 4 are padded on the left so that they align right; the first and last
            // are padded on the right.
            if (i > 0 && i < 5) // numbers to the right
                cell.insert(0, widths[i] - cell.size(), ' ');
            else
                cell.resize(widths[i], ' ');
            text += (i == 0 ? "| " : " | ") + cell;
        }
        std::printf("%s |\n", text.c_str());
    };
    const std::string head[6] = {heads[0], heads[1], heads[2], heads[3], heads[4], heads[5]};
    line(head);
    std::string rule;
    for (int i = 0; i < 6; ++i)
        rule += "|" + std::string(widths[i] + 2, '-');
    std::printf("%s|\n", rule.c_str());
    for (const Row &r : rows) {
        const std::string cells[6] = {r.operation, r.ours,   r.peer,
                                      r.ratio,     r.target, r.pass ? "pass" : "FAIL"};
        line(cells);
    }
}

} // namespace velmora::bench
