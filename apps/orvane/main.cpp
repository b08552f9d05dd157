/*
 * Runs OrvaneMain with the arguments after argv[0], the system clock and the standard streams,
 * returning its result.
 */
#include "base/SystemClock.h"
#include "cli/OrvaneCli.h"

#include <iostream>

int main(int argc, char** argv) {
    return orvane::OrvaneMain(std::vector<std::string>(argv + 1, argv + argc),
                              orvane::SystemClock::Instance(), std::cout, std::cerr);
}
