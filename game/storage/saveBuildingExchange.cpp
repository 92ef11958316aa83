// saveBuilding's exchange with the building server: the routines of a save's share, of the
// online list and of the online load. Each waits for its requests, not for set times; the
// requests' own time limits (engine::HttpClient) bound every wait.
#include "engine/core/Log.h"
#include "format/Exchange.h"
#include "format/NrbfReader.h"
#include "format/NrbfWriter.h"
#include "format/StorageError.h"
#include "format/binarySerialization.h"
#include "game/storage/ElementRebuild.h"
#include "game/storage/ExchangeRequests.h"
#include "game/storage/LocalBuildingFile.h"
#include "game/storage/LocalFiles.h"
#include "game/storage/PersistentRoutines.h"
#include "game/storage/saveBuilding.h"

namespace game {

using engine::Entity;
using engine::Log;
using engine::Ref;

namespace {

// The latest save's share of this run of the game; it ends when its routines have.
std::weak_ptr<saveBuilding::SaveShare>& LatestShare() {
    static std::weak_ptr<saveBuilding::SaveShare> latest;
    return latest;
}

// A list whose names include absent entries is no list of names: a few bytes can claim billions
// of them, and every name becomes a button. A name longer than any building's (the exchange's
// file-name rule) was never shared by anyone: it is left out, told once, and the list keeps its
// capacity and version.
format::StringList CheckNames(format::StringList list, const std::string& whose) {
    const format::StringArray& items = list.Items();
    const std::size_t absent = items.size() - items.PresentEntries().size();
    if (absent > 0)
        throw format::StorageError("the name list claims " + std::to_string(absent) +
                                   " absent names");
    constexpr std::size_t kLongest = format::Exchange::kMaxBuildingNameBytes;
    std::size_t tooLong = 0, first = 0;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i]->size() > kLongest && tooLong++ == 0) first = i;
    if (tooLong == 0) return list;
    Log::Warning(whose + " holds " + std::to_string(tooLong) +
                 " names longer than a building's name can be (" + std::to_string(kLongest) +
                 " bytes); they are left out (name " + std::to_string(first) + " is " +
                 std::to_string(items[first]->size()) + " bytes)");
    format::StringArray kept;
    kept.reserve(items.size() - tooLong);
    for (const format::StringArray::Entry& name : items)
        if (name->size() <= kLongest) kept.push_back(name);
    return format::StringList(std::move(kept), list.Capacity(), list.Version());
}

// What a name list download brought. A list that the server does not have yet (404) is an
// empty list; any other failure, or bytes that are no name list, give none and say why.
struct ListDownload {
    std::size_t received = 0;  // the bytes of the answer
    std::optional<format::StringList> list;
    std::string failure;  // in the player's words
};

// Reads a name list download; only a list that arrived whole replaces the local copy. The
// request is let go once its bytes are copied, so that a large list is held as few times as it
// can be.
ListDownload TakeListDownload(std::shared_ptr<engine::HttpRequest> request,
                              const std::string& localList) {
    ListDownload got;
    std::string bytes;
    if (ExchangeRequests::NotFound(*request)) {
        got.list = format::StringList{};
        bytes = format::NrbfWriter::Write(*got.list);
        got.received = bytes.size();
        Log::Info("The server has no name list yet: it counts as an empty one");
    } else {
        const std::string_view body = ExchangeRequests::Bytes(*request);
        got.received = body.size();
        if (std::string failure = ExchangeRequests::Failure(*request); !failure.empty()) {
            Log::Warning("The name list download failed (" + failure +
                         "); the local copy stays as it was");
            got.failure = ExchangeRequests::Reason(*request);
            return got;
        }
        if (body.size() > saveBuilding::kMaxListBytes) {
            // One name of megabytes, or far more names than are taken.
            Log::Warning(
                "The downloaded name list is " + std::to_string(body.size()) +
                " bytes, more than a list of " + std::to_string(saveBuilding::kMaxListNames) +
                " building names can take (" + std::to_string(saveBuilding::kMaxListBytes) +
                "); it is not read and the local copy stays as it was");
            got.failure = "the server's name list is too large";
            return got;
        }
        bytes = body;
        request.reset();
        try {
            got.list =
                CheckNames(format::NrbfReader::ReadStringList(bytes, saveBuilding::kMaxListNames),
                           "The downloaded name list");
        } catch (const format::StorageError& e) {
            Log::Warning(std::string("The downloaded name list does not read as one (") + e.what() +
                         "); the local copy stays as it was");
            got.failure = "the server's name list cannot be read";
            return got;
        }
    }
    try {
        LocalFiles::Replace(localList, bytes);
    } catch (const format::StorageError& e) {
        Log::Error(std::string("The downloaded name list was not written: ") + e.what());
    }
    return got;
}

// The local copy's list; empty, with the failure logged, when it cannot be read.
std::optional<format::StringList> ReadLocalList(const std::string& localList) {
    try {
        return CheckNames(format::binarySerialization::ReadFromBinaryFile<format::StringList>(
                              localList, saveBuilding::kMaxListNames),
                          "The local name list");
    } catch (const format::StorageError& e) {
        Log::Warning(std::string("The local name list was not read (") + e.what() +
                     "); the list held before stays");
        return std::nullopt;
    }
}

}  // namespace

// --- sharing on save

void saveBuilding::addBuildingNameToList(const std::string& buildingName) {
    auto share = std::make_shared<SaveShare>();
    share->buildingName = buildingName;
    share->folder = savePath;
    share->list = buildingNameList;
    share->outcome = outcome_;
    share->before = LatestShare().lock();
    LatestShare() = share;
    Log::Info("downloading and writing to disk");
    try {
        PersistentRoutines::Start(downloadBuildingNameListCo(this, nameListURL, share));
    } catch (const std::exception& e) {
        Log::Error(std::string("The name list merge did not start: ") + e.what());
        share->listFailure = "the name list merge did not start";
        share->merged = true;
    }
    Log::Info("uploading");
    try {
        PersistentRoutines::Start(UploadBuildingNameListCo(this, uploadURL, share));
    } catch (const std::exception& e) {
        Log::Error(std::string("The name list upload did not start: ") + e.what());
        share->finished = true;
        if (share->outcome) share->outcome->Ended("the name list upload did not start");
    }
}

engine::Routine saveBuilding::downloadBuildingNameListCo(Ref<saveBuilding> self,
                                                         std::string downloadURL,
                                                         std::shared_ptr<SaveShare> share) {
    // The same player's save before this one uploads its list first, so that the list
    // downloaded here holds that save's name.
    if (std::shared_ptr<SaveShare> before = std::move(share->before))
        co_await engine::WaitUntil([b = before.get()] { return b->finished; });

    auto request = ExchangeRequests::Download(downloadURL, &PersistentRoutines::Of(engine::app()));
    co_await request->Wait();
    const std::string localList = LocalFiles::NameListPath(share->folder);
    ListDownload got = TakeListDownload(std::move(request), localList);
    share->downloadedListSize = static_cast<int>(got.received);
    if (saveBuilding* s = self.get()) s->downloadedListSize = share->downloadedListSize;

    // The list is then the download, or the local copy when the download brought none.
    share->listReadable = got.list.has_value();
    share->listFailure = got.failure;
    if (got.list)
        share->list = std::move(*got.list);
    else if (std::optional<format::StringList> read = ReadLocalList(localList))
        share->list = std::move(*read);
    share->dlEnded = true;
    if (saveBuilding* s = self.get()) {
        s->dlEnded = true;
        s->lastDownloadReadable_ = share->listReadable;
        s->buildingNameList = share->list;
    }

    Log::Info("overwriting");
    share->list.Add(share->buildingName);
    try {
        std::string merged = format::NrbfWriter::Write(share->list);
        LocalFiles::Replace(localList, merged);
        share->mergedBytes = std::move(merged);
        share->dlEnded = false;
    } catch (const format::StorageError& e) {
        Log::Error(std::string("The merged name list was not written: ") + e.what());
    }
    if (saveBuilding* s = self.get()) {
        s->buildingNameList = share->list;
        s->dlEnded = share->dlEnded;
    }
    share->merged = true;
}

bool saveBuilding::ShouldUploadList(int downloadedListSize, int uploadingListSize,
                                    bool downloadReadable) {
    return downloadReadable && downloadedListSize != 0 && uploadingListSize > downloadedListSize;
}

engine::Routine saveBuilding::UploadBuildingNameListCo(Ref<saveBuilding> self,
                                                       std::string uploadURL,
                                                       std::shared_ptr<SaveShare> share) {
    // The frame holds `share`; g++ 12 destroys captures of a lambda made inside co_await twice,
    // so the condition sees it through a plain pointer.
    co_await engine::WaitUntil([merge = share.get()] { return merge->merged; });
    // This save's own merge, not whatever another save wrote to the local copy since.
    const int size = static_cast<int>(share->mergedBytes.size());
    if (saveBuilding* s = self.get()) s->uploadingListSize = size;
    std::string why;
    if (!ShouldUploadList(share->downloadedListSize, size, share->listReadable)) {
        why =
            share->listReadable ? std::string("the name list was not merged") : share->listFailure;
        Log::Info("The name list with \"" + share->buildingName + "\" is not uploaded: " +
                  (share->listReadable ? "it did not grow past the downloaded " +
                                             std::to_string(share->downloadedListSize) + " bytes"
                                       : std::string("the download did not read as a name list")));
    } else {
        auto request =
            ExchangeRequests::Upload(uploadURL, std::string(format::Exchange::kNameListFile),
                                     share->mergedBytes, &PersistentRoutines::Of(engine::app()));
        co_await request->Wait();
        ExchangeRequests::LogUploadOutcome(*request);
        why = ExchangeRequests::Reason(*request);
    }
    share->finished = true;
    if (share->outcome) share->outcome->Ended(why);
}

void saveBuilding::UploadFileCo(const std::string& uploadURL, const std::string& buildingName) {
    try {
        PersistentRoutines::Start(UploadBuildingFile(uploadURL, savePath, buildingName,
                                                     &PersistentRoutines::Of(engine::app()),
                                                     [outcome = outcome_](const std::string& why) {
                                                         if (outcome) outcome->Ended(why);
                                                     }));
    } catch (const std::exception& e) {
        Log::Error(std::string("The building upload did not start: ") + e.what());
        if (outcome_) outcome_->Ended("the upload did not start");
    }
}

engine::Routine saveBuilding::UploadBuildingFile(std::string uploadURL, std::string folder,
                                                 std::string buildingName,
                                                 const engine::Object* owner,
                                                 std::function<void(const std::string&)> ended) {
    std::string why;
    std::optional<std::string> bytes;
    if (auto file = LocalBuildingFile::In(folder, buildingName, &why)) {
        bytes = LocalFiles::Read(file->path(), why);
        // A broken file would replace the server's good copy.
        if (bytes) {
            try {
                format::NrbfReader::ReadStringArray(*bytes, kMaxBuildingRecords);
            } catch (const format::StorageError& e) {
                why = file->path() + ": " + e.what();
                bytes.reset();
            }
        }
    }
    if (!bytes) {
        Log::Warning("The building \"" + buildingName + "\" is not uploaded: " + why);
        if (ended) ended("the building file cannot be read");
        co_return;
    }
    auto request = ExchangeRequests::Upload(
        uploadURL, format::Exchange::BuildingFileName(buildingName), *bytes, owner);
    co_await request->Wait();
    ExchangeRequests::LogUploadOutcome(*request);
    if (ended) ended(ExchangeRequests::Reason(*request));
}

// --- the online list and the online load

void saveBuilding::getLinksAndPrintBuildingListToTable() {
    if (listRoutine_.IsRunning()) return;
    try {
        listRoutine_ = StartRoutine(downloadBuildingListCo(nameListURL));
    } catch (const std::exception& e) {
        Log::Error(std::string("The online list did not start: ") + e.what());
    }
}

engine::Routine saveBuilding::downloadBuildingListCo(std::string downloadURL) {
    Show(loadingAnim, true);
    ShowOnlineListMessage("");
    auto request = ExchangeRequests::Download(downloadURL, this);
    co_await request->Wait();
    ListDownload got = TakeListDownload(std::move(request), LocalFiles::NameListPath(savePath));
    if (got.list) {
        buildingNameList = *got.list;
        ShowOnlineList(std::move(*got.list));
        Log::Info("Shared buildings listed: " + std::to_string(buildingNameList.Count()));
    } else {
        // The local copy is no list of the server's: it is not shown as one.
        ShowOnlineList(format::StringList{});
        ShowOnlineListMessage(kUnreachable);
        Log::Warning("The online list was not fetched: " + got.failure);
        Log::Info("Shared buildings listed: 0");
    }
    Show(loadingAnim, false);
}

void saveBuilding::loadOnlineButton(const engine::Text& buildingButtonName) {
    try {
        StartRoutine(loadOnlineButtonInnerVoid(buildingButtonName.text));
    } catch (const std::exception& e) {
        Log::Error(std::string("The online load did not start: ") + e.what());
    }
}

engine::Routine saveBuilding::loadOnlineButtonInnerVoid(std::string buildingName) {
    Show(panels.loadingAnimPanel, true);
    auto download = std::make_shared<Download>();
    try {
        StartRoutine(downloadFileCo(downloadURL, buildingName, download));
    } catch (const std::exception& e) {
        download->finished = true;
        download->failure = std::string("the download did not start: ") + e.what();
        Log::Error(download->failure);
    }
    co_await engine::WaitUntil([d = download.get()] { return d->finished; });
    Show(panels.loadingAnimPanel, false);

    const std::string corrected = CorrectedName(buildingName);
    format::StringArray records;
    std::string why = download->failure;
    if (why.empty()) {
        try {
            records = format::binarySerialization::ReadFromBinaryFile<format::StringArray>(
                LocalBuildingFile::In(savePath, corrected)->path(), kMaxBuildingRecords);
        } catch (const format::StorageError& e) {
            why = e.what();
        }
    }
    // A failed load rebuilds nothing and leaves the panels as they were.
    if (!why.empty()) {
        Log::Warning("The shared building \"" + buildingName + "\" was not loaded: " + why);
        co_return;
    }
    elementInfoArray = std::move(records);
    if (std::string stopped = ElementRebuild::Building(elementInfoArray); !stopped.empty()) {
        Log::Warning("The shared building \"" + buildingName + "\" was not loaded: " + stopped);
        co_return;
    }
    CloseAfterOnlineLoad();
    Log::Info("Loaded the shared building \"" + buildingName +
              "\": " + std::to_string(elementInfoArray.size()) + " elements");
}

engine::Routine saveBuilding::downloadFileCo(std::string downloadURL, std::string buildingName,
                                             std::shared_ptr<Download> result) {
    std::string why;
    auto file = LocalBuildingFile::In(savePath, CorrectedName(buildingName), &why);
    if (file) {
        auto request = ExchangeRequests::Download(
            ServerAddresses::BuildingAddress(downloadURL, buildingName), this);
        co_await request->Wait();
        why = ExchangeRequests::Failure(*request);
        if (why.empty()) {
            // Only a download that reads as a building replaces the local copy.
            const std::string_view bytes = ExchangeRequests::Bytes(*request);
            try {
                format::NrbfReader::ReadStringArray(bytes, kMaxBuildingRecords);
                LocalFiles::Replace(file->path(), bytes);
            } catch (const format::StorageError& e) {
                why = e.what();
            }
        }
    }
    if (!why.empty()) Log::Warning("The shared building \"" + buildingName + "\": " + why);
    result->failure = why;
    result->finished = true;
}

}  // namespace game
