#pragma once

#include "base/OutputLog.h"

#include <string>
#include <vector>

namespace orvane::test {

// The log's lines after its opening line, without their time prefix.
inline std::vector<std::string> LogMessages(const OutputLog& log) {
    std::vector<std::string> m;
    const auto& lines = log.Lines();
    for (std::size_t i = 1; i < lines.size(); ++i)
        m.push_back(lines[i].text.substr(OutputLog::Prefix({}).size()));
    return m;
}

} // namespace orvane::test
