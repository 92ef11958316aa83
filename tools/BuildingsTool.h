#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace format::tools {

// topple-buildings: looks into and makes building files and name lists for
// players and server operators.
class BuildingsTool {
public:
    BuildingsTool(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    // args excludes the program name. Returns the exit status: 0 done, 1 the
    // command failed, 2 the command line was wrong.
    int Run(const std::vector<std::string>& args);

    static const char* Usage();

private:
    int Show(const std::string& path);
    int MakeList(const std::string& path, const std::vector<std::string>& names);
    int MakeBuilding(const std::string& path, const std::vector<std::string>& records);
    int AddName(const std::string& path, const std::string& name);
    int Import(const std::string& folder, const std::string& conninfo);

    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace format::tools
