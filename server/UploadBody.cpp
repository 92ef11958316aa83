/*
 * Collects a request body as it arrives, keeping it within a limit that may shrink once the form's
 * first file name is known. Configure must come before reading; init then checks the declared
 * length, and put hands each buffer to Append, which checks the limit, counts the bytes, learns
 * the kind and, past kInMemory, moves everything to a spool file. The body remembers in taken_
 * what it counted against the shared memory bound, so that Release gives back exactly that.
 */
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
// So the kind of a body is known before it leaves memory.
static_assert(kHeadScan < UploadBody::kInMemory);

class BodyRefusedCategoryType : public boost::system::error_category {
public:
    const char* name() const noexcept override { return "upload body"; }
    std::string message(int value) const override {
        switch (static_cast<BodyRefused>(value)) {
            case BodyRefused::MemoryFull:
                return "unfinished uploads hold all the memory allowed";
            case BodyRefused::SpoolFull:
                return "unfinished uploads hold all the spool space allowed";
            case BodyRefused::SpoolFailed:
                return "cannot spool the upload";
        }
        return "refused";
    }
};

}  // namespace

// One static object serves every error code, because categories like this one are told apart by
// their address.
const boost::system::error_category& BodyRefusedCategory() {
    static const BodyRefusedCategoryType category;
    return category;
}

boost::system::error_code make_error_code(BodyRefused refused) {
    return {static_cast<int>(refused), BodyRefusedCategory()};
}

UploadBody::value_type& UploadBody::value_type::operator=(value_type&& other) noexcept {
    if (this == &other) return *this;
    // What this body holds is given back before the other's count overwrites taken_. The other's
    // count is zeroed below, so the same bytes are not given back twice when it is destroyed.
    Release();
    data_ = std::move(other.data_);
    file_ = std::move(other.file_);
    limits_ = other.limits_;
    boundary_ = std::move(other.boundary_);
    kindKnown_ = other.kindKnown_;
    nameList_ = other.nameList_;
    limit_ = other.limit_;
    taken_ = other.taken_;
    spoolFailure_ = std::move(other.spoolFailure_);
    other.taken_ = 0;
    other.data_.clear();
    return *this;
}

void UploadBody::value_type::Release() {
    if (limits_ && limits_->pending && taken_ > 0) limits_->pending->Give(taken_);
    taken_ = 0;
    file_ = {};
}

// With a building limit of 1000 and a list limit of 5000, a form starts at 5000 and a body without
// a boundary at 1000. The limits are kept by pointer, so they must outlive the body.
void UploadBody::value_type::Configure(const Limits* limits, std::optional<std::string> boundary) {
    limits_ = limits;
    boundary_ = std::move(boundary);
    kindKnown_ = !boundary_;
    limit_ = !limits     ? SIZE_MAX
             : boundary_ ? std::max(limits->building, limits->list)
                         : limits->building;
}

std::optional<std::string_view> UploadBody::value_type::Whole(std::string& readBack,
                                                              std::string& error) const {
    // The view points into this body or into readBack, so it is good only while that string stays
    // alive and unchanged.
    if (!file_.IsOpen()) return data_;
    std::optional<std::string> bytes = file_.Read(error);
    if (!bytes) return std::nullopt;
    readBack = std::move(*bytes);
    return readBack;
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
    // Checked before anything is counted or stored, so a refused piece leaves the body as it was.
    if (b.Size() + bytes.size() > b.limit_) {
        ec = boost::beast::http::error::body_limit;
        return false;
    }
    if (b.file_.IsOpen())
        return SpoolTook(b.file_.Append(*b.limits_->spool, bytes, b.spoolFailure_), ec);
    if (b.limits_ && b.limits_->pending) {
        // taken_ grows only after Take has agreed, so a refused piece is not given back later.
        if (!b.limits_->pending->Take(bytes.size())) {
            ec = BodyRefused::MemoryFull;
            return false;
        }
        b.taken_ += bytes.size();
    }
    b.data_.append(bytes);
    if (!b.kindKnown_ && !LearnKind(ec)) return false;
    if (b.data_.size() > kInMemory && b.limits_ && b.limits_->spool) return Spool(ec);
    return true;
}

bool UploadBody::reader::LearnKind(boost::system::error_code& ec) {
    value_type& b = body_;
    // A body that was never configured also gets here, with no boundary set; leaving first keeps
    // *b.boundary_ from being read while empty.
    if (!b.limits_) return true;
    const std::optional<std::string> fileName =
        server::MultipartForm::FirstFileName(*b.boundary_, b.data_);
    if (!fileName && b.data_.size() <= kHeadScan) return true;  // more to come
    b.kindKnown_ = true;
    // Only the name list's own file name is allowed the larger limit (format::Exchange).
    b.nameList_ = fileName && server::StoredFileName::Classify(NameText::Nfc(*fileName)) ==
                                  server::StoredFileName::Kind::NameList;
    b.limit_ = b.nameList_ ? b.limits_->list : b.limits_->building;
    // Both sizes were admitted under the larger limit and must be tested again. With limits of
    // 1000 and 5000, a building declared as 3000 bytes passes init and is refused here.
    if ((length_ && *length_ > b.limit_) || b.data_.size() > b.limit_) {
        ec = boost::beast::http::error::body_limit;
        return false;
    }
    return true;
}

bool UploadBody::reader::Spool(boost::system::error_code& ec) {
    value_type& b = body_;
    // Memory is given back only once the file has taken all the bytes. On a refusal taken_ stays
    // as it is, and Release settles it when the body goes.
    if (!SpoolTook(b.file_.Append(*b.limits_->spool, b.data_, b.spoolFailure_), ec)) return false;
    if (b.limits_->pending) b.limits_->pending->Give(b.taken_);
    b.taken_ = 0;
    b.data_ = std::string();
    return true;
}

bool UploadBody::reader::SpoolTook(SpoolFile::Outcome outcome, boost::system::error_code& ec) {
    switch (outcome) {
        case SpoolFile::Outcome::Written:
            return true;
        case SpoolFile::Outcome::Full:
            ec = BodyRefused::SpoolFull;
            return false;
        case SpoolFile::Outcome::Failed:
            ec = BodyRefused::SpoolFailed;
            return false;
    }
    return false;
}

}  // namespace server
