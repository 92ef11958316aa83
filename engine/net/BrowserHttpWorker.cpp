/*
 * Runs HTTP jobs through the browser's fetch, without a thread or lock of its own. Submit answers
 * file addresses on the spot and starts a fetch for others; Finished turns each completed fetch
 * into an outcome, which waits in finished_ until TakeFinished. A fetch cannot be called back, so
 * Cancel and the destructor only mark its Transfer, and Finished frees it later.
 */
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

#include "engine/net/FileAddress.h"
#include "engine/net/HttpWorker.h"

namespace engine {

namespace {

// A boundary no file part contains: random, and checked against the bytes.
std::string BoundaryFor(const std::vector<uint8_t>& bytes) {
    // Seeded once, at the first upload; later calls continue the same sequence.
    static std::mt19937_64 random(std::random_device{}());
    for (;;) {
        std::string b = "----topple" + std::to_string(random());
        if (std::search(bytes.begin(), bytes.end(), b.begin(), b.end()) == bytes.end()) return b;
    }
}

// A quoted form field value: quotes and line breaks would end the header early.
std::string Quoted(const std::string& text) {
    // Other characters pass unchanged: a"b becomes "a%22b" with the outer quotes included, and a
    // CR LF pair becomes two spaces.
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += "%22";
        else if (c == '\r' || c == '\n')
            out += ' ';
        else
            out += c;
    }
    return out + "\"";
}

}  // namespace

// State that must outlive Submit, because the fetch is given pointers to the headers and the body.
// The worker's map only refers to it; Finished deletes it, even when the worker has gone by then.
struct HttpWorker::Transfer {
    HttpWorker* worker = nullptr;
    uint64_t id = 0;
    bool cancelled = false;
    std::string contentType;  // kept alive for the header list
    std::vector<uint8_t> requestBody;
    const char* headers[3] = {nullptr, nullptr, nullptr};
};

HttpWorker::HttpWorker() = default;

HttpWorker::~HttpWorker() {
    // Transfers still running finish into nothing: the browser cannot be made to drop their
    // callbacks, so they are only told that the worker is gone.
    for (auto& [id, t] : transfers_) {
        t->cancelled = true;
        // With no worker, Finished skips both the outcome and the erase from transfers_, which no
        // longer exists by then.
        t->worker = nullptr;
    }
}

// Reads the file within Submit, so its outcome is ready at the next TakeFinished. The status stays
// 0, and success shows only in the empty error.
void HttpWorker::ReadLocalFile(const HttpJob& job) {
    HttpOutcome out;
    out.id = job.id;
    auto path = FileAddress::PathOf(job.url);
    std::ifstream in(path ? *path : std::filesystem::path(), std::ios::binary);
    if (!path || !in) {
        out.error = "cannot open the file " + (path ? path->string() : job.url);
    } else {
        out.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (out.body.size() > kMaxResponseBytes) {
            out.body.clear();
            out.error = "response larger than " + std::to_string(kMaxResponseBytes) + " bytes";
        }
    }
    finished_.push_back(std::move(out));
}

void HttpWorker::Submit(HttpJob job) {
    if (FileAddress::IsFileAddress(job.url)) {
        ReadLocalFile(job);
        return;
    }
    auto* t = new Transfer();
    t->worker = this;
    t->id = job.id;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, job.postForm ? "POST" : "GET");
    // Without this the body would not be in fetch->data when Finished reads it.
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // The browser has one timeout for the whole transfer; connecting is part of it.
    attr.timeoutMSecs = static_cast<unsigned long>(job.timeoutMs);
    // Both callbacks lead to one function, which tells success from failure by the status.
    attr.onsuccess = [](emscripten_fetch_t* f) { Finished(f); };
    attr.onerror = [](emscripten_fetch_t* f) { Finished(f); };
    attr.userData = t;
    if (job.postForm) {
        const FormFile& f = job.form;
        std::string boundary = BoundaryFor(f.bytes);
        std::string head =
            "--" + boundary + "\r\nContent-Disposition: form-data; name=" + Quoted(f.field) +
            "; filename=" + Quoted(f.fileName) + "\r\nContent-Type: " + f.contentType + "\r\n\r\n";
        std::string tail = "\r\n--" + boundary + "--\r\n";
        // The body is head, file bytes and tail in one buffer. The blank line ending head
        // separates the part's headers from its content, and the closing "--" in tail marks the
        // last part.
        t->requestBody.assign(head.begin(), head.end());
        t->requestBody.insert(t->requestBody.end(), f.bytes.begin(), f.bytes.end());
        t->requestBody.insert(t->requestBody.end(), tail.begin(), tail.end());
        t->contentType = "multipart/form-data; boundary=" + boundary;
        t->headers[0] = "Content-Type";
        // Taken after contentType has its final value, since a later assignment could move the
        // text. The third entry of headers stays null and ends the list.
        t->headers[1] = t->contentType.c_str();
        attr.requestHeaders = t->headers;
        attr.requestData = reinterpret_cast<const char*>(t->requestBody.data());
        attr.requestDataSize = t->requestBody.size();
    }
    // Entered before the fetch starts, so the entry is there whenever Finished comes to erase it.
    transfers_[t->id] = t;
    emscripten_fetch(&attr, job.url.c_str());
}

void HttpWorker::Finished(void* handle) {
    auto* fetch = static_cast<emscripten_fetch_t*>(handle);
    auto* t = static_cast<Transfer*>(fetch->userData);
    // A cancelled transfer still arrives here, but only to be cleaned up.
    if (t->worker && !t->cancelled) {
        HttpOutcome out;
        out.id = t->id;
        out.status = fetch->status;
        if (fetch->status == 0) {
            out.error =
                "the browser could not complete the request (refused, offline or timed out)";
        } else if (fetch->numBytes > kMaxResponseBytes) {
            out.error = "response larger than " + std::to_string(kMaxResponseBytes) + " bytes";
        } else {
            out.body.assign(fetch->data, fetch->data + fetch->numBytes);
            // The body stays filled beside the error, so the server's own message can still be
            // read.
            if (fetch->status >= 400) out.error = "HTTP status " + std::to_string(fetch->status);
        }
        t->worker->finished_.push_back(std::move(out));
    }
    // Done for cancelled transfers too, as Cancel leaves their entries in the map.
    if (t->worker) t->worker->transfers_.erase(t->id);
    delete t;
    // Closing frees the response data, so it comes after the body has been copied out.
    emscripten_fetch_close(fetch);
}

void HttpWorker::Cancel(uint64_t id) {
    // Its result is dropped when it arrives.
    if (auto it = transfers_.find(id); it != transfers_.end()) it->second->cancelled = true;
}

std::vector<HttpOutcome> HttpWorker::TakeFinished() {
    std::vector<HttpOutcome> out;
    // Leaves finished_ empty, so each outcome is handed over once.
    out.swap(finished_);
    return out;
}

}  // namespace engine
