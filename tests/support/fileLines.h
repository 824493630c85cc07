#ifndef TANDREL_TESTS_SUPPORT_FILELINES_H
#define TANDREL_TESTS_SUPPORT_FILELINES_H

#include <fstream>
#include <string>
#include <vector>

// Every line of a text file, without its newline; none when the file cannot be read.
inline std::vector<std::string> readLines(const std::string &inPath) {
    std::ifstream in(inPath);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

#endif
