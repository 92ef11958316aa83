/*
 * Checks that one base address yields the upload, name list and download addresses, and that a
 * building's name is encoded one way for its download address and another way for the local copy's
 * name.
 */
#include <gtest/gtest.h>

#include "game/storage/ServerAddresses.h"

using game::ServerAddresses;

TEST(ServerAddresses, ComeFromTheBaseAndEncodeTheNameOfADownload) {
    const ServerAddresses a = ServerAddresses::FromBase("http://127.0.0.1:8080");
    EXPECT_EQ(a.uploadURL, "http://127.0.0.1:8080/incoming/upload.php");
    EXPECT_EQ(a.nameListURL, "http://127.0.0.1:8080/incoming/buildings/buildingNameList.bin");
    EXPECT_EQ(a.downloadURL, "http://127.0.0.1:8080/incoming/buildings/building|");

    struct Case {
        const char* name;
        const char* address;    // after downloadURL
        const char* corrected;  // the local copy's name
    };
    // The address encodes each reserved byte: "50% off?#x" becomes "50%25%20off%3F%23x". The local
    // name only has its space turned into "%20", giving "50%%20off?#x". The last letter of
    // "Kule\xC3\xBC" is two UTF-8 bytes, so it takes two escapes.
    const Case cases[] = {
        {"My House", "My%20House.bin", "My%20House"},
        {"Tower2", "Tower2.bin", "Tower2"},
        {"a-b.c_d~e", "a-b.c_d~e.bin", "a-b.c_d~e"},
        // Whatever a server lists stays inside the one path component of the address.
        {"../../etc/passwd", "..%2F..%2Fetc%2Fpasswd.bin", "../../etc/passwd"},
        {"50% off?#x", "50%25%20off%3F%23x.bin", "50%%20off?#x"},
        {"Kule\xC3\xBC", "Kule%C3%BC.bin", "Kule\xC3\xBC"},
        {"", ".bin", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ServerAddresses::BuildingAddress(a.downloadURL, c.name),
                  a.downloadURL + c.address);
        EXPECT_EQ(game::CorrectedName(c.name), c.corrected);
    }
}
