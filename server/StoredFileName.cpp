#include "server/StoredFileName.h"

namespace server {

bool StoredFileName::IsShareableName(std::string_view buildingName) {
    return Classify(format::Exchange::BuildingFileName(buildingName)) == Kind::Building;
}

}  // namespace server
