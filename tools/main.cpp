/*
 * Passes the arguments after the program name to the tool and exits with its status.
 */
#include <iostream>

#include "tools/BuildingsTool.h"

int main(int argc, char** argv) {
    format::tools::BuildingsTool tool(std::cout, std::cerr);
    return tool.Run(std::vector<std::string>(argv + 1, argv + argc));
}
