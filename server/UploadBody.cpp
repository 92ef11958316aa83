#include "server/UploadBody.h"

#include <algorithm>

#include "server/MultipartForm.h"
#include "server/NameText.h"
#include "server/StoredFileName.h"

namespace server {

namespace {
// A form whose first part's headers are not complete within this many bytes names no file the
// server takes; it is held to the building limit.
constexpr std::size_t kHeadScan = 16 * 1024;
}  // namespace

bool PendingBytes::Take(std::size_t n) {
    std::size_t held = held_.load(std::memory_order_relaxed);
    do {
        if (held + n > limit_) return false;
    } while (!held_.compare_exchange_weak(held, held + n, std::memory_order_relaxed));
    return true;
}

UploadBody::value_type& UploadBody::value_type::operator=(value_type&& other) noexcept {
    if (this == &other) return *this;
    Release();
    data_ = std::move(other.data_);
    limits_ = other.limits_;
    boundary_ = std::move(other.boundary_);
    kindKnown_ = other.kindKnown_;
    nameList_ = other.nameList_;
    limit_ = other.limit_;
    taken_ = other.taken_;
    other.taken_ = 0;
    other.data_.clear();
    return *this;
}

void UploadBody::value_type::Release() {
    if (limits_ && limits_->pending && taken_ > 0) limits_->pending->Give(taken_);
    taken_ = 0;
}

void UploadBody::value_type::Configure(const Limits* limits, std::optional<std::string> boundary) {
    limits_ = limits;
    boundary_ = std::move(boundary);
    kindKnown_ = !boundary_;
    limit_ = !limits     ? SIZE_MAX
             : boundary_ ? std::max(limits->building, limits->list)
                         : limits->building;
}

void UploadBody::reader::init(const boost::optional<std::uint64_t>& length,
                              boost::system::error_code& ec) {
    ec = {};
    if (length) {
        length_ = *length;
        if (*length > body_.limit_) ec = boost::beast::http::error::body_limit;
    }
}

bool UploadBody::reader::Append(std::string_view bytes, boost::system::error_code& ec) {
    value_type& b = body_;
    if (b.data_.size() + bytes.size() > b.limit_) {
        ec = boost::beast::http::error::body_limit;
        return false;
    }
    if (b.limits_ && b.limits_->pending) {
        if (!b.limits_->pending->Take(bytes.size())) {
            ec = boost::system::errc::make_error_code(boost::system::errc::not_enough_memory);
            return false;
        }
        b.taken_ += bytes.size();
    }
    b.data_.append(bytes);
    if (!b.kindKnown_ && b.boundary_ && b.limits_) {
        const std::optional<std::string> fileName =
            server::MultipartForm::FirstFileName(*b.boundary_, b.data_);
        if (!fileName && b.data_.size() <= kHeadScan) return true;  // more to come
        b.kindKnown_ = true;
        // Only the name list's own file name is allowed the larger limit (format::Exchange).
        b.nameList_ = fileName && server::StoredFileName::Classify(NameText::Nfc(*fileName)) ==
                                      server::StoredFileName::Kind::NameList;
        b.limit_ = b.nameList_ ? b.limits_->list : b.limits_->building;
        if ((length_ && *length_ > b.limit_) || b.data_.size() > b.limit_) {
            ec = boost::beast::http::error::body_limit;
            return false;
        }
    }
    return true;
}

}  // namespace server
