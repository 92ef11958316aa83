/*
 * Parses the input in memory as one HTTP request, lets a BuildingServer answer it, then checks the
 * status, the data folder and the served name list. The header has to be complete before the body
 * is read, because the method and content type configure the body. The server and its folder live
 * on between inputs, so a result can depend on files that earlier inputs stored, until Open
 * empties the folder.
 */
#include "fuzz/RequestCheck.h"

#include <unistd.h>

#include <boost/asio/buffer.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "format/NrbfReader.h"
#include "format/StorageError.h"
#include "server/BuildingServer.h"
#include "server/BuildingStore.h"
#include "server/MultipartForm.h"
#include "server/StoredFileName.h"

namespace server::fuzz {

namespace {

namespace http = boost::beast::http;

// Given to the store as its limit and used again at the end to check the served list.
constexpr std::size_t kMaxListed = 8;

// One server for every input, on a folder of its own that is emptied now and then.
struct Served {
    std::string folder;
    // Has to stand before log, which is built from it: members are initialised in the order of
    // declaration.
    std::FILE* quiet = std::fopen("/dev/null", "w");
    RequestLog log{quiet};
    std::unique_ptr<BuildingStore> store;
    std::unique_ptr<BuildingServer> server;
    std::size_t inputs = 0;

    Served() {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char path[] = "/tmp/topple-request-fuzz-XXXXXX";
        folder = ::mkdtemp(path) ? path : "/tmp/topple-request-fuzz";
        Open();
    }
    void Open() {
        // The server was built on the old store, so it has to go before the store is replaced.
        server.reset();
        std::error_code ec;
        // With an error code passed in, a folder that cannot be opened gives an empty loop instead
        // of an exception.
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            std::filesystem::remove_all(entry.path(), ec);
        store = std::make_unique<BuildingStore>(folder, 4096, 16384, kMaxListed);
        store->Prepare();
        BuildingServer::Config config;
        // All inputs come from the same address, so the limit is set to about a billion uploads a
        // minute to keep it out of the way.
        config.clients.uploadsPerMinute = 1u << 30;
        server = std::make_unique<BuildingServer>(*store, log, config);
    }
};

Served& Server() {
    // Made on the first call and kept until the process ends.
    static Served served;
    return served;
}

}  // namespace

std::string CheckRequest(std::string_view bytes) {
    Served& s = Server();
    // Counted before the test, so the folder is emptied just before input 500, 1000 and so on.
    if (++s.inputs % 500 == 0) s.Open();
    try {
        http::request_parser<server::UploadBody> parser;
        parser.header_limit(16 * 1024);
        parser.body_limit(s.server->Limits().maxBody);
        boost::beast::error_code ec;
        // Without the eager option, put stops at the end of the header, which leaves room to
        // configure the body before any of it is read.
        std::size_t used = parser.put(boost::asio::buffer(bytes.data(), bytes.size()), ec);
        // The input ends inside the header, so there is no request to answer.
        if (ec == http::error::need_more) return "";
        if (ec) return "";  // the session answers 4xx and closes
        if (parser.is_header_done())
            parser.get().body().Configure(
                &s.server->Limits().body,
                parser.get().method() == http::verb::post
                    ? MultipartForm::Boundary(parser.get()[http::field::content_type])
                    : std::nullopt);
        while (!parser.is_done() && used < bytes.size()) {
            const std::size_t n =
                parser.put(boost::asio::buffer(bytes.data() + used, bytes.size() - used), ec);
            if (ec) return "";
            // No progress without an error would otherwise repeat this loop forever.
            if (n == 0) break;
            used += n;
        }
        if (!parser.is_done()) {
            // Tells the parser that no more bytes will come; a request still incomplete after that
            // passes without being answered.
            parser.put_eof(ec);
            if (ec || !parser.is_done()) return "";
        }
        const HttpAnswer answer =
            s.server->Handle(parser.get(), HttpSession::PathOf(parser.get().target()), "127.0.0.1");
        // Any status not listed, such as 500, is a failure.
        switch (answer.status) {
            case 200:
            case 400:
            case 404:
            case 413:
            case 415:
                break;
            default:
                return "an answer of " + std::to_string(answer.status) + ": " + answer.note;
        }
        for (const auto& entry : std::filesystem::directory_iterator(s.folder)) {
            const std::string name = entry.path().filename().string();
            // A subfolder fails as well as a file whose name the rules do not recognise, for
            // example a temporary file left behind.
            if (!entry.is_regular_file() || !StoredFileName::Classify(name))
                return "the folder holds " + name;
        }
        const std::shared_ptr<const std::string> list =
            s.store->Load(format::Exchange::kNameListFile);
        // The list must be there even when no input has stored anything yet.
        if (!list) return "the name list is not served";
        if (format::NrbfReader::ReadStringList(*list).Items().size() > kMaxListed)
            return "the served list holds more than the listed names";
        return "";
    } catch (const std::exception& e) {
        return std::string("unexpected exception: ") + e.what();
    }
}

}  // namespace server::fuzz
