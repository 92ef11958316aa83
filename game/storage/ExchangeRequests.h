#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/net/HttpRequest.h"

namespace game {

// The requests of the building exchange and how their outcome is read.
class ExchangeRequests {
public:
    // The upload's form field is format::Exchange::kFormField.
    static constexpr const char* kContentType = "application/macbinary";

    // A one-part multipart upload of the bytes under the file name, sent on behalf of owner.
    static std::shared_ptr<engine::HttpRequest> Upload(const std::string& uploadURL,
                                                       std::string fileName, std::string_view bytes,
                                                       const engine::Object* owner);
    static std::shared_ptr<engine::HttpRequest> Download(const std::string& url,
                                                         const engine::Object* owner);

    // "" for a finished request that got an answer with a 2xx status, else what went wrong.
    static std::string Failure(const engine::HttpRequest& request);

    // The same in the player's words, short enough for one line on screen: "" for a 2xx answer.
    static std::string Reason(const engine::HttpRequest& request);
    // A finished request that the server answered with 404: nothing is stored there.
    static bool NotFound(const engine::HttpRequest& request);

    // "Error during upload: " and the error when the upload failed, else the server's answer.
    static void LogUploadOutcome(const engine::HttpRequest& request);

    // The body as it arrived, without a copy: valid while the request lives.
    static std::string_view Bytes(const engine::HttpRequest& request);
};

}  // namespace game
