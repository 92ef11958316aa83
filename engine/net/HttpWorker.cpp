/*
 * Runs transfers on one thread of its own with curl's multi interface. Submit and Cancel queue
 * work under mutex_ and wake the thread; Run takes the queues, starts and drops transfers, lets
 * curl work and collects results into finished_ for TakeFinished. The mutex guards the queues,
 * finished_ and stop_, while transfers_ belongs to the worker thread until it has been joined.
 */
#include "engine/net/HttpWorker.h"

#include <curl/curl.h>

#include <mutex>
#include <string>

namespace engine {

namespace {

// curl's global setup belongs to the process, so several workers must share one call.
std::once_flag curlInit;

CURLM* Multi(void* m) {
    return static_cast<CURLM*>(m);
}

}  // namespace

// Must stay at one address while it runs: curl holds pointers to the object and to errorText. It
// has to leave the multi handle before it is destroyed.
struct HttpWorker::Transfer {
    HttpJob job;
    CURL* easy = nullptr;
    curl_mime* mime = nullptr;
    std::vector<uint8_t> body;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        // The easy handle goes first, since it still refers to the mime data.
        if (easy) curl_easy_cleanup(easy);
        if (mime) curl_mime_free(mime);
    }

    // Called by curl for each piece of the body as it arrives. The limit is tested before the
    // piece is added, so body does not grow past it.
    static size_t Receive(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t n = size * count;
        if (t->body.size() + n > kMaxResponseBytes) {
            t->tooLarge = true;
            return 0;  // makes curl end the transfer with a write error
        }
        t->body.insert(t->body.end(), data, data + n);
        return n;
    }
};

HttpWorker::HttpWorker() {
    std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
    // A handful of parallel connections is plenty for a game; the rest wait in curl's queue.
    curl_multi_setopt(Multi(multi_), CURLMOPT_MAX_TOTAL_CONNECTIONS, 8L);
    // Started last, because Run uses multi_ straight away.
    thread_ = std::thread([this] { Run(); });
}

HttpWorker::~HttpWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    Wake();
    thread_.join();
    // The thread has ended, so transfers_ may be touched here. Handles leave the multi handle
    // first, then are freed by clear(), and the multi handle goes last. Transfers cut off this way
    // produce no outcome.
    for (auto& [id, t] : transfers_) curl_multi_remove_handle(Multi(multi_), t->easy);
    transfers_.clear();
    curl_multi_cleanup(Multi(multi_));
}

void HttpWorker::Submit(HttpJob job) {
    {
        std::lock_guard lock(mutex_);
        submitted_.push_back(std::move(job));
    }
    Wake();
}

void HttpWorker::Cancel(uint64_t id) {
    {
        std::lock_guard lock(mutex_);
        cancelled_.push_back(id);
    }
    Wake();
}

std::vector<HttpOutcome> HttpWorker::TakeFinished() {
    std::lock_guard lock(mutex_);
    std::vector<HttpOutcome> out;
    out.swap(finished_);
    return out;
}

void HttpWorker::Wake() {
    // curl allows this call from another thread. If the worker is not polling at that moment, its
    // next poll returns at once, so a wake-up is not lost.
    curl_multi_wakeup(Multi(multi_));
}

void HttpWorker::Run() {
    for (;;) {
        std::vector<HttpJob> jobs;
        std::vector<uint64_t> cancels;
        {
            std::lock_guard lock(mutex_);
            if (stop_) return;
            // Only the swaps happen under the lock, so Submit and Cancel do not wait for network
            // work.
            jobs.swap(submitted_);
            cancels.swap(cancelled_);
        }
        for (uint64_t id : cancels) Drop(id);
        for (auto& job : jobs) Start(std::move(job));

        int running = 0;
        // Does what can be done without blocking; Collect follows at once because finished
        // transfers are announced only through curl's message queue.
        curl_multi_perform(Multi(multi_), &running);
        Collect();
        // Sleeps until a socket is ready, a wake-up arrives or a timer of curl's is due.
        curl_multi_poll(Multi(multi_), nullptr, 0, 1000, nullptr);
    }
}

void HttpWorker::Start(HttpJob job) {
    auto t = std::make_unique<Transfer>();
    t->job = std::move(job);
    CURL* e = curl_easy_init();
    // Owned by the Transfer from here on, so the early return below frees it too.
    t->easy = e;
    curl_easy_setopt(e, CURLOPT_URL, t->job.url.c_str());
    // Only these protocols, and redirects never into a local file.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    // Keeps curl from using signals, which do not mix with threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, t->job.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, t->job.timeoutMs);
    curl_easy_setopt(e, CURLOPT_USERAGENT, t->job.userAgent.c_str());
    // Receives a more specific message than the error code gives; Collect prefers it when it is
    // filled.
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::Receive);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    // Lets Collect get from a finished easy handle back to its Transfer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    if (t->job.postForm) {
        const FormFile& f = t->job.form;
        t->mime = curl_mime_init(e);
        curl_mimepart* part = curl_mime_addpart(t->mime);
        curl_mime_name(part, f.field.c_str());
        curl_mime_filename(part, f.fileName.c_str());
        curl_mime_type(part, f.contentType.c_str());
        curl_mime_data(part, reinterpret_cast<const char*>(f.bytes.data()), f.bytes.size());
        // Makes the request a POST; curl writes the boundary and the multipart header itself.
        curl_easy_setopt(e, CURLOPT_MIMEPOST, t->mime);
    }
    uint64_t id = t->job.id;
    // A transfer that cannot start still reports an outcome, otherwise its request would stay
    // pending. It is not in transfers_ yet and is freed on return.
    if (CURLMcode rc = curl_multi_add_handle(Multi(multi_), e); rc != CURLM_OK) {
        std::lock_guard lock(mutex_);
        finished_.push_back(
            {id, 0, {}, std::string("cannot start the transfer: ") + curl_multi_strerror(rc)});
        return;
    }
    transfers_[id] = std::move(t);
}

void HttpWorker::Drop(uint64_t id) {
    auto it = transfers_.find(id);
    // Normal when the transfer has already been collected. Its outcome may then still be
    // delivered, and a dropped transfer gives none.
    if (it == transfers_.end()) return;
    curl_multi_remove_handle(Multi(multi_), it->second->easy);
    transfers_.erase(it);
}

void HttpWorker::Collect() {
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(Multi(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        HttpOutcome out;
        out.id = t->job.id;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &out.status);
        // Read now, since removing the handle below makes msg invalid.
        CURLcode rc = msg->data.result;
        // Tested first, because curl reports this case only as a general write error.
        if (t->tooLarge) {
            out.error = "response larger than " + std::to_string(kMaxResponseBytes) + " bytes";
        } else if (rc != CURLE_OK) {
            out.error = t->errorText[0] ? t->errorText : curl_easy_strerror(rc);
        } else if (out.status >= 400) {
            // curl counts a 404 as a completed transfer, so the error is made here: "HTTP status
            // 404". The body is still passed on.
            out.error = "HTTP status " + std::to_string(out.status);
        }
        out.body = std::move(t->body);
        curl_multi_remove_handle(Multi(multi_), t->easy);
        // Copied out because erase destroys the Transfer that holds the original.
        uint64_t id = t->job.id;
        transfers_.erase(id);
        std::lock_guard lock(mutex_);
        finished_.push_back(std::move(out));
    }
}

}  // namespace engine
