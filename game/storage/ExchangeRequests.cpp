/*
 * Sends the exchange's uploads and downloads and turns their outcome into text. Upload and
 * Download hand the request back right after Send, and Failure counts an unfinished request as
 * failed, so the outcome means something only once isDone() holds. Reason and LogUploadOutcome
 * both let Failure decide between success and failure and differ in the words they give.
 */
#include "game/storage/ExchangeRequests.h"

#include "engine/core/Log.h"
#include "format/Exchange.h"

namespace game {

std::shared_ptr<engine::HttpRequest> ExchangeRequests::Upload(const std::string& uploadURL,
                                                              std::string fileName,
                                                              std::string_view bytes,
                                                              const engine::Object* owner) {
    auto request =
        engine::HttpRequest::PostForm(uploadURL, {std::string(format::Exchange::kFormField),
                                                  std::move(fileName),
                                                  kContentType,
                                                  {bytes.begin(), bytes.end()}});
    request->Send(owner);
    return request;
}

std::shared_ptr<engine::HttpRequest> ExchangeRequests::Download(const std::string& url,
                                                                const engine::Object* owner) {
    auto request = engine::HttpRequest::Get(url);
    request->Send(owner);
    return request;
}

std::string ExchangeRequests::Failure(const engine::HttpRequest& request) {
    // The checks run from the earliest stage to the latest: not finished, then the request's own
    // error, then the status. The first that applies gives the text.
    if (!request.isDone()) return request.url() + ": not finished";
    if (!request.error().empty()) return request.url() + ": " + request.error();
    const long status = request.statusCode();
    // Both ends count as success: 200 and 299 pass, 199 and 300 fail.
    if (status < 200 || status > 299)
        return request.url() + ": the server answered with status " + std::to_string(status);
    return "";
}

std::string ExchangeRequests::Reason(const engine::HttpRequest& request) {
    if (Failure(request).empty()) return "";
    // An answer's status is an error too; no status means no answer.
    if (!request.isDone() || request.statusCode() == 0) return "the server could not be reached";
    std::string reason = "the server answered " + std::to_string(request.statusCode());
    // The server's refusals say why in one short line.
    const std::string text = request.text();
    // Only a body of 1 to 40 bytes without a line break is added, so the text stays on one line.
    // Status 413 with the body "too large" reads "the server answered 413 (too large)".
    if (!text.empty() && text.size() <= 40 && text.find('\n') == std::string::npos)
        reason += " (" + text + ")";
    return reason;
}

bool ExchangeRequests::NotFound(const engine::HttpRequest& request) {
    return request.isDone() && request.statusCode() == 404;
}

void ExchangeRequests::LogUploadOutcome(const engine::HttpRequest& request) {
    // Failure's text begins with the address; the request's own error, where there is one, is
    // logged without it.
    if (const std::string failure = Failure(request); !failure.empty())
        engine::Log::Error("Error during upload: " +
                           (request.error().empty() ? failure : request.error()));
    else
        engine::Log::Info(request.text());
}

// The length comes from the body itself, so zero bytes inside a building file do not cut the view
// short.
std::string_view ExchangeRequests::Bytes(const engine::HttpRequest& request) {
    return {reinterpret_cast<const char*>(request.bytes().data()), request.bytes().size()};
}

}  // namespace game
