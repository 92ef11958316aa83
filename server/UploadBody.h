#pragma once

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/system/error_code.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "server/PendingBytes.h"
#include "server/UploadSpool.h"

namespace server {

// Why a body within its kind's limit was refused: what unfinished requests may hold in memory
// or in the spool is held already, or the spool could not take it.
// Their messages are the log's notes.
enum class BodyRefused { MemoryFull = 1, SpoolFull, SpoolFailed };
const boost::system::error_category& BodyRefusedCategory();
boost::system::error_code make_error_code(BodyRefused refused);

// A request body, bounded by the limit of the upload it turns out to be: as soon as the headers
// of the first form part have arrived, a file name that is the name list's gives the name list
// limit and any other (a building's, or one the server would refuse) the building limit; a
// declared length past it is refused before the rest is read. Until then the larger limit
// holds; a body that is not a form gets the building limit at once.
//
// The first kInMemory bytes are held in memory, counted against the memory bound; a body past
// them goes whole to a file of the spool, counted against the spool's bound, so that what an
// unfinished upload holds in memory does not grow with its size. Both are given back when the
// body goes.
struct UploadBody {
    static constexpr std::size_t kInMemory = 64 * 1024;

    struct Limits {
        std::size_t building = 0;  // with the room the form's headers take
        std::size_t list = 0;
        PendingBytes* pending = nullptr;  // what bodies hold in memory
        UploadSpool* spool = nullptr;     // none: every body stays in memory
    };

    class value_type {
    public:
        value_type() = default;
        value_type(value_type&& other) noexcept { *this = std::move(other); }
        value_type& operator=(value_type&& other) noexcept;
        ~value_type() { Release(); }

        // Set before the body is read: a form's boundary, or nothing.
        void Configure(const Limits* limits, std::optional<std::string> boundary);
        // The whole body: the bytes in memory, or the spool file's read back into readBack
        // (the body's size, no more). Empty with the reason when the file cannot be read.
        std::optional<std::string_view> Whole(std::string& readBack, std::string& error) const;
        std::size_t Size() const { return file_.IsOpen() ? file_.Size() : data_.size(); }
        bool Spooled() const { return file_.IsOpen(); }
        // True once the first part names the name list.
        bool IsNameList() const { return nameList_; }
        // Why the spool failed it (BodyRefused::SpoolFailed).
        const std::string& SpoolFailure() const { return spoolFailure_; }

    private:
        friend struct UploadBody;
        void Release();

        std::string data_;
        SpoolFile file_;
        const Limits* limits_ = nullptr;
        std::optional<std::string> boundary_;
        bool kindKnown_ = false;
        bool nameList_ = false;
        std::size_t limit_ = SIZE_MAX;
        std::size_t taken_ = 0;  // counted in limits_->pending
        std::string spoolFailure_;
    };

    static std::uint64_t size(const value_type& body) { return body.Size(); }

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
        // Learns the body's kind from the first part's headers, once they are in memory.
        bool LearnKind(boost::system::error_code& ec);
        // Moves the bytes in memory to a file of the spool.
        bool Spool(boost::system::error_code& ec);
        // True when the spool took the bytes; else the refusal is in ec.
        bool SpoolTook(SpoolFile::Outcome outcome, boost::system::error_code& ec);

        value_type& body_;
        std::optional<std::uint64_t> length_;
    };
};

}  // namespace server

template <>
struct boost::system::is_error_code_enum<server::BodyRefused> : std::true_type {};
