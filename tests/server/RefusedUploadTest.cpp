/*
 * Checks that the upload endpoint turns away bad requests with a short reason and leaves the store
 * untouched. Each run starts a server with small size limits, stores one good building and one
 * good name list, and takes a snapshot. A table of deferred requests is then sent one by one to
 * that same server, covering bad names, sizes, content types, forms and file contents. Each answer
 * is checked for its status and reason, and the store is compared with the snapshot only after the
 * last one. The suite is repeated for every kind of store.
 */
#include <functional>

#include "ServerFixture.h"

namespace {

const std::string kKeep = "Keep|element0|1|2|3|1|1|1|1 (Instance)|P";

// Uploads up to 4096 bytes, so that size limits are cheap to reach.
class RefusedUpload : public EveryStore {
protected:
    // Replaces the base SetUp, so it must start the server itself. The options go after the
    // fixture's high upload rate, which therefore still holds, so the long run of requests does
    // not end in 429.
    void SetUp() override { StartServer({"--max-upload", "4096", "--max-list-upload", "4096"}); }

    // The boundary in the content type must equal the one given to MultipartBody, or the server
    // could not find the parts. Taking a list of parts lets a case send two files in one form.
    HttpResponse RawForm(const std::vector<FormPart>& parts) const {
        return HttpClient::PostRaw(Url("/incoming/upload.php"), "multipart/form-data; boundary=XyZ",
                                   HttpClient::MultipartBody("XyZ", parts));
    }
    // The name is a std::string so that it can carry a NUL: the case below passes the length 16
    // explicitly, as a plain literal would end at the NUL.
    HttpResponse RawUpload(const std::string& fileName, const std::string& content) const {
        return RawForm({{"theFile", fileName, "application/macbinary", content}});
    }
};

// The request is kept as a function so that building the table sends nothing. The lambdas capture
// the test's locals by reference and must run before the test returns.
struct Refusal {
    std::string what;
    std::function<HttpResponse()> send;
    long status;
    std::string reason;  // part of the answer
};

TEST_P(RefusedUpload, EveryRefusalAnswers4xxWithAReasonAndChangesNothing) {
    ASSERT_EQ(Upload("building|Keep.bin", Building({kKeep})).status, 200);
    ASSERT_EQ(Upload("buildingNameList.bin", ListBytes({"Keep"})).status, 200);
    // Maps each served name to its bytes, so a file added, removed or altered by any refusal shows
    // up in the final comparison.
    const auto before = Stored();

    // These bytes are accepted under a good name, as the upload above shows, so in the name cases
    // only the name can be at fault.
    const std::string building = Building({kKeep});
    // Holds a name the stored list lacks, so merging it by mistake would change the stored bytes.
    const std::string list = ListBytes({"Intruder"});
    // The one record alone passes 4096 bytes, but not by much: it meets the limit on the file,
    // while the 200000 byte case meets the limit on the whole upload and gets another message.
    const std::string big = Building({std::string(5000, 'b')});
    const char* kBadName = "may not hold / or \\";
    const char* kBadPattern = "must be buildingNameList.bin or building|NAME.bin";
    const char* kControl = "may not hold control characters";
    const char* kInvisible = "may not hold invisible formatting characters";

    // A building's name is what stands between "building|" and ".bin": "building|..bin" leaves "."
    // and "building|...bin" leaves "..".
    std::vector<Refusal> refusals = {
        {"slash", [&] { return RawUpload("building|../Keep.bin", building); }, 400, kBadName},
        {"deep slash", [&] { return RawUpload("building|a/../../x.bin", building); }, 400,
         kBadName},
        {"backslash", [&] { return RawUpload("building|..\\Keep.bin", building); }, 400, kBadName},
        {"list outside", [&] { return RawUpload("../buildingNameList.bin", list); }, 400,
         kBadPattern},
        {"absolute", [&] { return RawUpload("/tmp/building|x.bin", building); }, 400, kBadPattern},
        {"dot", [&] { return RawUpload("building|..bin", building); }, 400, "may not be . or .."},
        {"dot dot", [&] { return RawUpload("building|...bin", building); }, 400,
         "may not be . or .."},
        {"empty name", [&] { return RawUpload("building|.bin", building); }, 400, "is empty"},
        {"no file name", [&] { return RawUpload("", building); }, 400, kBadPattern},
        {"other suffix", [&] { return RawUpload("building|x.txt", building); }, 400, kBadPattern},
        {"other prefix", [&] { return RawUpload("Building|x.bin", building); }, 400, kBadPattern},
        {"control",
         [&] {
             // The literal is split because a hex escape takes in every hex digit after it:
             // "\x01b" would be the single character 0x1b.
             return RawUpload(
                 "building|a\x01"
                 "b.bin",
                 building);
         },
         400, kControl},
        {"tab", [&] { return RawUpload("building|a\tb.bin", building); }, 400, kControl},
        {"delete",
         [&] {
             return RawUpload(
                 "building|a\x7f"
                 "b.bin",
                 building);
         },
         400, kControl},
        {"C1 control",
         [&] {
             // The two bytes are the UTF-8 form of U+0085. Neither is a control character in
             // ASCII, so the name has to be decoded to notice it.
             return RawUpload(
                 "building|a\xc2\x85"
                 "b.bin",
                 building);
         },
         400, kControl},
        {"right-to-left override",
         [&] { return RawUpload("building|\u202Egnp.exe.bin", building); }, 400, kInvisible},
        {"isolate", [&] { return RawUpload("building|a\u2066b.bin", building); }, 400, kInvisible},
        {"zero width space", [&] { return RawUpload("building|a\u200Bb.bin", building); }, 400,
         kInvisible},
        {"byte order mark", [&] { return RawUpload("building|\uFEFFa.bin", building); }, 400,
         kInvisible},
        {"tag", [&] { return RawUpload("building|a\U000E0041.bin", building); }, 400, kInvisible},
        {"line separator", [&] { return RawUpload("building|a\u2028b.bin", building); }, 400,
         kInvisible},
        {"NUL", [&] { return RawUpload(std::string("building|a\0b.bin", 16), building); }, 400, ""},
        {"not UTF-8", [&] { return RawUpload("building|\xff.bin", building); }, 400,
         "not valid UTF-8"},
        {"too long",
         [&] { return RawUpload("building|" + std::string(250, 'a') + ".bin", building); }, 400,
         "longer than 255 bytes"},
        {"over the limit", [&] { return Upload("building|Big.bin", big); }, 413,
         "the file is larger than 4096 bytes"},
        {"list over its limit",
         [&] { return Upload("buildingNameList.bin", ListBytes({std::string(5000, 'n')})); }, 413,
         "the file is larger than 4096 bytes"},
        {"far over the limit",
         [&] { return Upload("building|Huge.bin", std::string(200000, 'h')); }, 413,
         "the upload is larger than its kind's limit (4096 bytes for a building"},
        {"not multipart",
         [&] {
             return HttpClient::PostRaw(Url("/incoming/upload.php"), "application/octet-stream",
                                        building);
         },
         415, "expected a multipart/form-data upload"},
        {"url-encoded form",
         [&] {
             return HttpClient::PostRaw(Url("/incoming/upload.php"),
                                        "application/x-www-form-urlencoded", "theFile=x");
         },
         415, "expected a multipart/form-data upload"},
        {"no theFile",
         [&] {
             return HttpClient::PostForm(
                 Url("/incoming/upload.php"),
                 {{"file", "building|x.bin", "application/macbinary", building}});
         },
         400, "the form has no theFile part"},
        {"two theFile parts",
         [&] {
             // Either part would be accepted alone. Both names are new, so storing even one of
             // them would break the final comparison.
             return RawForm({{"theFile", "building|a.bin", "application/macbinary", building},
                             {"theFile", "building|b.bin", "application/macbinary", building}});
         },
         400, "more than one theFile part"},
        {"garbage building",
         [&] { return Upload("building|x.bin", "\x00\x01 not a stream at all"); }, 400,
         "not a building file: "},
        {"empty building", [&] { return Upload("building|x.bin", ""); }, 400,
         "not a building file: "},
        {"garbage list", [&] { return Upload("buildingNameList.bin", "garbage"); }, 400,
         "not a name list: "},
        {"truncated list", [&] { return Upload("buildingNameList.bin", list.substr(0, 150)); }, 400,
         "not a name list: "},
        {"list as a building", [&] { return Upload("building|x.bin", list); }, 400,
         "expected a building file, found a name list"},
        {"building as the list", [&] { return Upload("buildingNameList.bin", building); }, 400,
         "expected a name list, found a building file"},
        {"broken form",
         [&] {
             // The body stops inside the part's headers, with no blank line and no closing
             // boundary.
             return HttpClient::PostRaw(
                 Url("/incoming/upload.php"), "multipart/form-data; boundary=XyZ",
                 "--XyZ\r\nContent-Disposition: form-data; name=\"theFile\"");
         },
         400, ""},
    };
    for (const Refusal& r : refusals) {
        HttpResponse answer = r.send();
        EXPECT_EQ(answer.status, r.status) << r.what << ": " << answer.body << answer.error;
        // A substring match, so a reason may stop in mid-sentence, as the one for the upload limit
        // does.
        EXPECT_NE(answer.body.find(r.reason), std::string::npos) << r.what << ": " << answer.body;
        // Keeps answers from echoing what was sent: the overlong file name alone is 9 + 250 + 4 =
        // 263 bytes.
        EXPECT_LT(answer.body.size(), 300u) << r.what;
        EXPECT_FALSE(answer.body.empty()) << r.what;
    }
    EXPECT_EQ(Stored(), before);
}

INSTANTIATE_TEST_SUITE_P(Stores, RefusedUpload, EveryStoreKind(), StoreName);

}  // namespace
