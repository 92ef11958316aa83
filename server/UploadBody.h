#pragma once

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/system/error_code.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// Bytes held by request bodies that are not answered yet, over every connection. A body that
// would take the total past the limit is refused, so that slow or unfinished uploads cannot
// hold more memory than the server is configured for.
class PendingBytes {
public:
    explicit PendingBytes(std::size_t limit) : limit_(limit) {}
    bool Take(std::size_t n);
    void Give(std::size_t n) { held_.fetch_sub(n, std::memory_order_relaxed); }
    std::size_t Held() const { return held_.load(std::memory_order_relaxed); }

private:
    std::size_t limit_;
    std::atomic<std::size_t> held_{0};
};

// A request body in memory, bounded by the limit of the upload it turns out to be: as soon as
// the headers of the first form part have arrived, a file name that is the name list's gives the
// name list limit and any other (a building's, or one the server would refuse) the building
// limit; a declared length past it is refused before the rest is read. Until then the larger
// limit holds; a body that is not a form gets the building limit at once. Every byte is also
// counted against PendingBytes until the body goes.
struct UploadBody {
    struct Limits {
        std::size_t building = 0;  // with the room the form's headers take
        std::size_t list = 0;
        PendingBytes* pending = nullptr;
    };

    class value_type {
    public:
        value_type() = default;
        value_type(value_type&& other) noexcept { *this = std::move(other); }
        value_type& operator=(value_type&& other) noexcept;
        ~value_type() { Release(); }

        // Set before the body is read: a form's boundary, or nothing.
        void Configure(const Limits* limits, std::optional<std::string> boundary);
        const std::string& bytes() const { return data_; }
        // True once the first part names the name list.
        bool IsNameList() const { return nameList_; }

    private:
        friend struct UploadBody;
        void Release();

        std::string data_;
        const Limits* limits_ = nullptr;
        std::optional<std::string> boundary_;
        bool kindKnown_ = false;
        bool nameList_ = false;
        std::size_t limit_ = SIZE_MAX;
        std::size_t taken_ = 0;  // counted in limits_->pending
    };

    static std::uint64_t size(const value_type& body) { return body.data_.size(); }

    class reader {
    public:
        template <bool isRequest, class Fields>
        reader(boost::beast::http::header<isRequest, Fields>&, value_type& body) : body_(body) {}

        void init(const boost::optional<std::uint64_t>& length, boost::system::error_code& ec);

        template <class ConstBufferSequence>
        std::size_t put(const ConstBufferSequence& buffers, boost::system::error_code& ec) {
            std::size_t n = 0;
            for (auto it = boost::asio::buffer_sequence_begin(buffers);
                 it != boost::asio::buffer_sequence_end(buffers); ++it) {
                boost::asio::const_buffer b = *it;
                if (!Append(std::string_view(static_cast<const char*>(b.data()), b.size()), ec))
                    return n;
                n += b.size();
            }
            return n;
        }

        void finish(boost::system::error_code& ec) { ec = {}; }

    private:
        bool Append(std::string_view bytes, boost::system::error_code& ec);

        value_type& body_;
        std::optional<std::uint64_t> length_;
    };
};

}  // namespace server
