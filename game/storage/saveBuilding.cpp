/*
 * Saves the placed elements of a building to stored settings and to a local file, loads buildings
 * back, and exchanges building files and a shared name list with a server. A save writes the
 * settings and the file first, then starts routines that merge the name into the list and upload
 * both. Those routines pass their results through one SaveShare and may outlive this object, while
 * the online list and the online load use its members directly. Downloaded bytes must parse in the
 * expected format before they replace a local copy, and loading then reads that copy.
 */
#include "game/storage/saveBuilding.h"

#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/GameServices.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextField.h"
#include "game/editor/UIHandler.h"
#include "game/storage/ElementRebuild.h"
#include "game/storage/ElementRecordFromEntity.h"
#include "game/storage/ExchangeRequests.h"
#include "game/storage/LocalBuildingFile.h"
#include "game/storage/NrbfError.h"
#include "game/storage/NrbfReader.h"
#include "game/storage/NrbfWriter.h"
#include "game/storage/PersistentRoutines.h"
#include "game/storage/StorageError.h"
#include "game/storage/binarySerialization.h"

namespace game {

namespace {

// Replaces a local file as a whole; a failure is a StorageError, like the format's own.
void ReplaceFile(const std::filesystem::path& file, std::string_view bytes) {
    // AtomicFile::Write reports by its return value, where an empty string means success. Turning
    // the text into a StorageError lets callers handle a failed write and a failed parse in one
    // catch block.
    if (std::string error = engine::AtomicFile::Write(file, bytes); !error.empty())
        throw topple::StorageError(error);
}

using engine::Entity;
using engine::Log;
using engine::Ref;

// A reference whose get() gives null is skipped, so callers can switch panels without checking
// that each one is set.
void SetActive(const Ref<Entity>& e, bool active) {
    if (Entity* entity = e.get()) entity->SetActive(active);
}

// The merges of saves and the online list all read and write this one path. A routine that needs
// its own result after a wait must therefore keep it elsewhere, as SaveShare::mergedBytes does.
std::string LocalListPath(const std::string& folder) {
    return folder + "/" + std::string(ServerAddresses::kNameListFile);
}

// Whole file, or empty with the reason.
std::optional<std::string> ReadBytes(const std::string& path, std::string& reason) {
    // Binary mode keeps the bytes exactly as stored; text mode may translate line endings on some
    // platforms and change the serialized data.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = "cannot open " + path;
        return std::nullopt;
    }
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    if (in.bad()) {
        reason = "cannot read " + path;
        return std::nullopt;
    }
    return bytes;
}

// A list whose names include absent entries is no list of names: a few bytes can claim billions
// of them, and every name becomes a button.
void CheckNames(const topple::StringList& list) {
    // Items() counts absent entries too, so the difference is the number of absent ones: 5 items
    // with 3 present leave 2, and the list is refused.
    const std::size_t absent = list.Items().size() - list.Items().PresentEntries().size();
    if (absent > 0)
        throw topple::StorageError("the name list claims " + std::to_string(absent) +
                                   " absent names");
}

// Writes a name list download over the local copy, only when it arrived whole and reads as a
// name list; true when it did.
bool ReplaceLocalList(const engine::HttpRequest& request, const std::string& localList) {
    if (std::string failure = ExchangeRequests::Failure(request); !failure.empty()) {
        Log::Warning("The name list download failed (" + failure +
                     "); the local copy stays as it was");
        return false;
    }
    const std::string_view bytes = ExchangeRequests::Bytes(request);
    try {
        // The parsed list is discarded, since parsing serves here only as a check. A list over
        // kMaxListNames or with absent names ends in the same catch as malformed bytes.
        CheckNames(topple::NrbfReader::ReadStringList(bytes, saveBuilding::kMaxListNames));
    } catch (const topple::StorageError& e) {
        Log::Warning(std::string("The downloaded name list does not read as one (") + e.what() +
                     "); the local copy stays as it was");
        return false;
    }
    try {
        // The bytes are stored as they were downloaded, not written anew from the parsed list.
        ReplaceFile(localList, bytes);
    } catch (const topple::StorageError& e) {
        Log::Error(std::string("The downloaded name list was not written: ") + e.what());
    }
    // True is returned even when the write above failed: the result judges the downloaded bytes,
    // not the disk. A caller that goes on to ReadLocalList then gets whatever copy is there.
    return true;
}

// The local copy's list; empty, with the failure logged, when it cannot be read.
std::optional<topple::StringList> ReadLocalList(const std::string& localList) {
    // The local copy passes the same size limit and the same CheckNames as a download, so a list
    // that gets through here holds no absent names.
    try {
        topple::StringList list =
            topple::binarySerialization::ReadFromBinaryFile<topple::StringList>(
                localList, saveBuilding::kMaxListNames);
        CheckNames(list);
        return list;
    } catch (const topple::StorageError& e) {
        Log::Warning(std::string("The local name list was not read (") + e.what() +
                     "); the list held before stays");
        return std::nullopt;
    }
}

}  // namespace

void saveBuilding::OnCreate() {
    // The three addresses are copied into public fields, and those fields, not addresses_, are
    // what the save and the online load pass to their routines.
    addresses_ = ServerAddresses::FromPublisherSettings();
    uploadURL = addresses_.uploadURL;
    downloadURL = addresses_.downloadURL;
    nameListURL = addresses_.nameListURL;
}

void saveBuilding::OnFirstFrame() {
    // Every local path in this class is built from savePath, so saving, listing and online loading
    // have to come after this call.
    savePath = engine::app().services().dataFolder().string();
    dlEnded = false;
}

// --- panels

void saveBuilding::save() {
    SetActive(UIHandler::savePanel, true);
    SetActive(UIHandler::loadPanel, false);
}

void saveBuilding::load() {
    // The buttons are rebuilt on each opening, before the panel shows, so names saved since the
    // last time appear.
    createBuildingListButton();
    SetActive(UIHandler::savePanel, false);
    SetActive(UIHandler::loadPanel, true);
}

// Closes both panels whichever is open. saveButton, loadButton and the online load also end with
// it, the two loads only when they succeeded.
void saveBuilding::cancel() {
    SetActive(UIHandler::savePanel, false);
    SetActive(UIHandler::loadPanel, false);
}

// --- the local library

std::string saveBuilding::TypedName() const {
    Entity* field = engine::app().Find(kNameEntity);
    if (!field) {
        Log::Warning(std::string("There is no entity \"") + kNameEntity +
                     "\" to take the name from");
        return "";
    }
    // An input field on the entity itself wins; otherwise the first text found by the child search
    // is used. With neither, the name is empty, the same result as when the entity is absent.
    if (auto* typed = field->GetComponent<engine::TextField>()) return typed->text();
    auto* label = field->GetComponentInChildren<engine::Text>();
    return label ? label->text : "";
}

// The message is logged first, so it is not lost when debugText is unset or has no label.
void saveBuilding::ShowDebugText(const std::string& message) {
    Log::Warning(message);
    if (Entity* e = debugText.get())
        if (auto* label = e->GetComponentInChildren<engine::Text>()) label->text = message;
}

void saveBuilding::saveButton() {
    // The name is taken once and used for the setting keys, the file and both uploads. It is
    // checked before anything is written, so a refused name changes neither the slots nor the
    // records.
    const std::string name = TypedName();
    // Records are pieces joined by "|": such a name could never be read back.
    if (name.find(topple::ElementRecord::kSeparator) != std::string::npos) {
        ShowDebugText("A building name cannot hold \"|\"; nothing was saved");
        return;
    }
    engine::Settings& settings = engine::app().settings();
    saveBuildingList();

    buildingElements.clear();
    for (Entity* element : engine::app().FindAllWithTag(kPlacedTag))
        buildingElements.emplace_back(element);
    elementInfoArray = topple::StringArray();
    // The records and their count replace the old ones together: a save cut off midway leaves
    // the building as it was, never a mix of two saves.
    engine::Settings::Batch records;
    // Read once before the loop, so all records of one save carry the same user name.
    const std::string userName = engine::GameServices::Of(engine::app()).localUserName();
    for (std::size_t i = 0; i < buildingElements.size(); ++i) {
        try {
            topple::ElementRecord record =
                ElementRecordFromEntity(*buildingElements[i], name, static_cast<int>(i));
            // The keys are the name, "element" and the index. A building "Tower" with 3 elements
            // uses Towerelement0 to Towerelement2, with TowerelementNumber set to 3; loadButton
            // builds the same keys, so both places must change together.
            records.SetString(name + "element" + std::to_string(i), record.ToSettingsForm());
            // Set only after the settings form was taken, so this assignment reaches the file form
            // alone. Swapping the two steps could change what is stored in the settings.
            record.userName = userName;
            elementInfoArray.push_back(record.ToFileForm());
        } catch (const topple::StorageError& e) {
            // Its entry stays absent, so the file keeps one entry per element.
            elementInfoArray.AppendAbsent(1);
            Log::Error(std::string("Element ") + std::to_string(i) + " of \"" + name +
                       "\" was not recorded: " + e.what());
        }
    }
    records.SetInt(name + "elementNumber", static_cast<int>(buildingElements.size()));
    // Nothing from the batch reaches the settings before this call; until then the records and the
    // count exist only in memory.
    settings.Apply(std::move(records));

    std::string refused;
    // LocalBuildingFile::In decides whether the name can become a file in the data folder. A
    // refusal or a failed write is shown to the player, but the records applied above stay, so the
    // building can still be loaded from the library.
    if (auto file = LocalBuildingFile::In(savePath, name, &refused)) {
        try {
            topple::binarySerialization::WriteToBinaryFile(file->path(), elementInfoArray, false);
        } catch (const topple::StorageError& e) {
            ShowDebugText(e.what());
        }
    } else {
        ShowDebugText(refused);
    }

    // Sharing comes after the file is written because UploadBuildingFile reads it back from disk
    // instead of taking elementInfoArray.
    addBuildingNameToList(name);
    UploadFileCo(uploadURL, name);
    cancel();
}

// The first slot without a key takes the name and the search stops. With all kSlots taken nothing
// is stored here, while the caller still writes the records under the building's name.
void saveBuilding::saveBuildingList() {
    engine::Settings& settings = engine::app().settings();
    for (int slot = 0; slot < kSlots; ++slot) {
        const std::string key = kSlotKey + std::to_string(slot);
        if (!settings.HasKey(key)) {
            settings.SetString(key, TypedName());
            return;
        }
    }
}

// A button may already be gone, since the online load destroys buttons by tag without touching
// these vectors. Each reference is therefore checked before it is destroyed, and the vector is
// emptied either way.
void saveBuilding::ReplaceButtons(std::vector<Ref<Entity>>& buttons) {
    for (const Ref<Entity>& button : buttons)
        if (Entity* e = button.get()) engine::Destroy(*e);
    buttons.clear();
}

// Returns null when the template cannot be loaded, and callers then keep no reference. The label
// goes to a child called "Text"; a template without that child, or without a RectTransform, still
// gives a button, only with its own text or position.
Entity* saveBuilding::CloneButton(const char* templateName, engine::Transform& panel,
                                  const std::string& label, engine::Vec2 anchoredPosition,
                                  const std::string& name) {
    Entity* original = engine::app().resources().LoadTemplate(templateName);
    if (!original) {
        Log::Warning(std::string("There is no template \"") + templateName + "\" for a button");
        return nullptr;
    }
    Entity& button = engine::app().Instantiate(*original, engine::Vec3(0.0f),
                                               engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    button.transform().SetParent(&panel, true);
    button.SetName(name);
    if (engine::Transform* child = button.transform().Find("Text"))
        if (auto* text = child->entity().GetComponent<engine::Text>()) text->text = label;
    if (auto* rect = button.GetComponent<engine::RectTransform>())
        rect->anchoredPosition = anchoredPosition;
    return &button;
}

void saveBuilding::createBuildingListButton() {
    ReplaceButtons(libraryButtons_);
    Entity* panel = libraryButtonPanel ? libraryButtonPanel.get() : UIHandler::loadPanel.get();
    if (!panel) {
        Log::Warning("There is no load panel for the library's buttons");
        return;
    }
    engine::Settings& settings = engine::app().settings();
    for (int slot = 0; slot < kSlots; ++slot) {
        const std::string key = kSlotKey + std::to_string(slot);
        if (!settings.HasKey(key)) continue;
        // The row follows from the slot number, not from how many buttons exist: slot 0 sits at
        // -75 and slot 3 at -165. An empty slot leaves a gap.
        if (Entity* button = CloneButton(
                kLibraryButtonTemplate, panel->transform(), settings.GetString(key),
                engine::Vec2(0.0f, -75.0f - 30.0f * slot), kSlotKey + std::to_string(slot)))
            libraryButtons_.emplace_back(button);
    }
}

// The button's visible text is the key to the building, so the label has to stay exactly the name
// it was saved under.
void saveBuilding::loadButton(const engine::Text& buildingButtonName) {
    const std::string name = buildingButtonName.text;
    engine::Settings& settings = engine::app().settings();
    // A negative count is raised to 0 before the cast to std::size_t, where -1 would become an
    // enormous number of elements.
    const int count = std::max(0, settings.GetInt(name + "elementNumber"));
    // The rebuild asks for records by index through the lambda, so the settings are read as it
    // goes. An empty result means success; otherwise the reason is logged and the panels stay
    // open.
    const std::string why = ElementRebuild::Building(
        static_cast<std::size_t>(count), [&](std::size_t i) -> std::optional<std::string> {
            return settings.GetString(name + "element" + std::to_string(i));
        });
    if (!why.empty()) {
        Log::Warning("The building \"" + name + "\" was not loaded: " + why);
        return;
    }
    cancel();
}

// --- sharing on save

void saveBuilding::addBuildingNameToList(const std::string& buildingName) {
    // Both routines hold this one object: the merge fills it and the upload reads it. It starts
    // with a copy of the folder and of the list held now, so neither routine needs this behaviour
    // to be alive later.
    auto share = std::make_shared<SaveShare>();
    share->buildingName = buildingName;
    share->folder = savePath;
    share->list = buildingNameList;
    Log::Info("downloading and writing to disk");
    try {
        PersistentRoutines::Start(downloadBuildingNameListCo(this, nameListURL, share));
    } catch (const std::exception& e) {
        Log::Error(std::string("The name list merge did not start: ") + e.what());
    }
    Log::Info("uploading");
    try {
        PersistentRoutines::Start(UploadBuildingNameListCo(this, uploadURL, share));
    } catch (const std::exception& e) {
        Log::Error(std::string("The name list upload did not start: ") + e.what());
    }
}

// Static, because it may run on after the behaviour is gone. The object is reached only through
// `self`, asked again after each wait, and the fields on it are copies of what `share` already
// holds.
engine::Routine saveBuilding::downloadBuildingNameListCo(Ref<saveBuilding> self,
                                                         std::string downloadURL,
                                                         std::shared_ptr<SaveShare> share) {
    auto request = ExchangeRequests::Download(downloadURL, &PersistentRoutines::Of(engine::app()));
    co_await request->Wait();
    const std::string_view bytes = ExchangeRequests::Bytes(*request);
    // The size is recorded whether or not the download succeeded. ShouldUploadList later compares
    // it with the merged size, and listReadable tells whether the download counts at all.
    share->downloadedListSize = static_cast<int>(bytes.size());
    if (saveBuilding* s = self.get()) s->downloadedListSize = share->downloadedListSize;

    // Only a list that arrived whole replaces the local copy; the list is then read from the
    // local copy either way.
    const std::string localList = LocalListPath(share->folder);
    share->listReadable = ReplaceLocalList(*request, localList);
    // When the local copy cannot be read either, share->list keeps the names copied from
    // buildingNameList at the start of the save.
    if (std::optional<topple::StringList> read = ReadLocalList(localList))
        share->list = std::move(*read);
    share->dlEnded = true;
    if (saveBuilding* s = self.get()) {
        s->dlEnded = true;
        s->lastDownloadReadable_ = share->listReadable;
        s->buildingNameList = share->list;
    }

    co_await engine::WaitSeconds(2.0);
    if (share->dlEnded) {
        Log::Info("overwriting");
        // The name is added even when the download failed, so the local copy still learns of the
        // building. Such a merge stays local, because listReadable is false and the upload is
        // declined.
        share->list.Add(share->buildingName);
        try {
            const std::string merged = topple::NrbfWriter::Write(share->list);
            ReplaceFile(localList, merged);
            // Kept only after the file was replaced. If writing fails, mergedBytes stays empty,
            // its size is 0, and ShouldUploadList then refuses the upload.
            share->mergedBytes = merged;
            share->dlEnded = false;
        } catch (const topple::StorageError& e) {
            Log::Error(std::string("The merged name list was not written: ") + e.what());
        }
        if (saveBuilding* s = self.get()) {
            s->buildingNameList = share->list;
            s->dlEnded = share->dlEnded;
        }
    }
    // Set after a failed write too, because the upload routine waits for this flag and has to be
    // released in either case.
    share->merged = true;
}

// Sizes are in bytes. A download of 500 and a merge of 540 is uploaded; 500 against 500 is not,
// and neither is anything against a download of 0.
bool saveBuilding::ShouldUploadList(int downloadedListSize, int uploadingListSize,
                                    bool downloadReadable) {
    return downloadReadable && downloadedListSize != 0 && uploadingListSize > downloadedListSize;
}

engine::Routine saveBuilding::UploadBuildingNameListCo(Ref<saveBuilding> self,
                                                       std::string uploadURL,
                                                       std::shared_ptr<SaveShare> share) {
    // The five seconds are a minimum. The wait for `merged` below is what guarantees the order, so
    // a slow download delays the upload instead of letting it read unfinished bytes.
    co_await engine::WaitSeconds(5.0);
    // The frame holds `share`; g++ 12 destroys captures of a lambda made inside co_await twice,
    // so the condition sees it through a plain pointer.
    co_await engine::WaitUntil([merge = share.get()] { return merge->merged; });
    // This save's own merge, not whatever another save wrote to the local copy since.
    const int size = static_cast<int>(share->mergedBytes.size());
    if (saveBuilding* s = self.get()) s->uploadingListSize = size;
    if (!ShouldUploadList(share->downloadedListSize, size, share->listReadable)) {
        Log::Info("The name list with \"" + share->buildingName + "\" is not uploaded: " +
                  (share->listReadable ? "it did not grow past the downloaded " +
                                             std::to_string(share->downloadedListSize) + " bytes"
                                       : std::string("the download did not read as a name list")));
        co_return;
    }
    auto request =
        ExchangeRequests::Upload(uploadURL, std::string(ServerAddresses::kNameListFile),
                                 share->mergedBytes, &PersistentRoutines::Of(engine::app()));
    co_await request->Wait();
    ExchangeRequests::LogUploadOutcome(*request);
}

void saveBuilding::UploadFileCo(const std::string& uploadURL, const std::string& buildingName) {
    try {
        // savePath is copied into the routine here, and PersistentRoutines is passed as the owner,
        // so the request is tied to that object and not to this behaviour.
        PersistentRoutines::Start(UploadBuildingFile(uploadURL, savePath, buildingName,
                                                     &PersistentRoutines::Of(engine::app())));
    } catch (const std::exception& e) {
        Log::Error(std::string("The building upload did not start: ") + e.what());
    }
}

engine::Routine saveBuilding::UploadBuildingFile(std::string uploadURL, std::string folder,
                                                 std::string buildingName,
                                                 const engine::Object* owner) {
    // From here on, an empty `bytes` means do not send and `why` holds the reason. A refused name,
    // an unreadable file and a failed parse all meet at the single check further down.
    std::string why;
    std::optional<std::string> bytes;
    if (auto file = LocalBuildingFile::In(folder, buildingName, &why)) {
        bytes = ReadBytes(file->path(), why);
        // A broken file would replace the server's good copy.
        if (bytes) {
            try {
                // Parsed only to prove that the file reads as a building of at most
                // kMaxBuildingRecords entries; what is sent is the raw bytes.
                topple::NrbfReader::ReadStringArray(*bytes, kMaxBuildingRecords);
            } catch (const topple::StorageError& e) {
                why = file->path() + ": " + e.what();
                bytes.reset();
            }
        }
    }
    if (!bytes) {
        Log::Warning("The building \"" + buildingName + "\" is not uploaded: " + why);
        co_return;
    }
    auto request =
        ExchangeRequests::Upload(uploadURL,
                                 std::string(ServerAddresses::kBuildingPrefix) + buildingName +
                                     std::string(ServerAddresses::kSuffix),
                                 *bytes, owner);
    co_await request->Wait();
    ExchangeRequests::LogUploadOutcome(*request);
}

// --- the online list and the online load

void saveBuilding::getLinksAndPrintBuildingListToTable() {
    // A second press while the list is loading does nothing, so two runs started from here cannot
    // both rebuild the buttons.
    if (listRoutine_.IsRunning()) return;
    try {
        listRoutine_ = StartRoutine(downloadBuildingListCo(nameListURL));
    } catch (const std::exception& e) {
        Log::Error(std::string("The online list did not start: ") + e.what());
    }
}

// A height of 1000 gives a spacing of 35 and 1080 gives 25. The same number sets the row positions
// and the height of the panel.
int saveBuilding::ButtonCapFor(int screenHeight) {
    return screenHeight <= 1000 ? 35 : 25;
}

// Unlike the save's routines, this one uses members directly after its waits, so it must not
// outlive the behaviour.
engine::Routine saveBuilding::downloadBuildingListCo(std::string downloadURL) {
    SetActive(loadingAnim, true);
    auto request = ExchangeRequests::Download(downloadURL, this);
    co_await request->Wait();
    co_await engine::WaitSeconds(2.0);

    // The result is not needed: after a failed download the previous local copy is read and
    // listed. If that cannot be read either, the names already in buildingNameList are shown.
    ReplaceLocalList(*request, LocalListPath(savePath));
    co_await engine::WaitSeconds(2.0);
    if (std::optional<topple::StringList> read = ReadLocalList(LocalListPath(savePath)))
        buildingNameList = std::move(*read);
    co_await engine::WaitSeconds(2.0);

    buttonCap = ButtonCapFor(engine::app().screen().height);
    // The old buttons go only after the last wait, so the previous list stays visible until the
    // new one is built without a pause.
    ReplaceButtons(onlineButtons_);
    const auto& names = buildingNameList.Items();
    if (Entity* panel = buildingListElementPanel.get()) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            // With a spacing of 25, row 0 sits at -30 and row 2 at -80. The panel height below
            // allows one row more than there are names, so 3 names give 100.
            const float y = -30.0f - static_cast<float>(i) * static_cast<float>(buttonCap);
            if (Entity* button =
                    CloneButton(kOnlineButtonTemplate, panel->transform(), names[i].value_or(""),
                                engine::Vec2(0.0f, y), "Shared" + std::to_string(i)))
                onlineButtons_.emplace_back(button);
        }
        if (auto* rect = panel->GetComponent<engine::RectTransform>())
            rect->sizeDelta = engine::Vec2(
                220.0f, static_cast<float>(buttonCap) * static_cast<float>(names.size() + 1));
    } else {
        Log::Warning("There is no panel for the online list's buttons");
    }
    // No path leaves this routine early, so the animation is also hidden after a failed download
    // or when the panel is absent.
    SetActive(loadingAnim, false);
    Log::Info("Shared buildings listed: " + std::to_string(names.size()));
}

void saveBuilding::loadOnlineButton(const engine::Text& buildingButtonName) {
    try {
        StartRoutine(loadOnlineButtonInnerVoid(buildingButtonName.text));
    } catch (const std::exception& e) {
        Log::Error(std::string("The online load did not start: ") + e.what());
    }
}

engine::Routine saveBuilding::loadOnlineButtonInnerVoid(std::string buildingName) {
    SetActive(UIHandler::loadingAnimPanel, true);
    // Shared between this routine and downloadFileCo, so the result stays valid whichever of the
    // two ends first.
    auto download = std::make_shared<Download>();
    try {
        StartRoutine(downloadFileCo(downloadURL, buildingName, download));
    } catch (const std::exception& e) {
        // Without a running download nothing else would set this flag, and the wait below would
        // not end.
        download->finished = true;
        download->failure = std::string("the download did not start: ") + e.what();
        Log::Error(download->failure);
    }
    // Keeps the loading panel up for at least a second, even when the download ends sooner.
    co_await engine::WaitSeconds(1.0);
    co_await engine::WaitUntil([d = download.get()] { return d->finished; });
    SetActive(UIHandler::loadingAnimPanel, false);

    // The local file goes by the corrected name, and downloadFileCo must use the same correction,
    // or this would look for a different file from the one just written.
    const std::string corrected = CorrectedName(buildingName);
    topple::StringArray records;
    std::string why = download->failure;
    if (why.empty()) {
        try {
            // Reached only when downloadFileCo reported no failure. It asks LocalBuildingFile::In
            // for the same folder and corrected name and passes on a refusal, and that is what the
            // unchecked dereference relies on.
            records = topple::binarySerialization::ReadFromBinaryFile<topple::StringArray>(
                LocalBuildingFile::In(savePath, corrected)->path(), kMaxBuildingRecords);
        } catch (const topple::StorageError& e) {
            why = e.what();
        }
    }
    // A failed load rebuilds nothing and leaves the panels as they were.
    if (!why.empty()) {
        Log::Warning("The shared building \"" + buildingName + "\" was not loaded: " + why);
        co_return;
    }
    elementInfoArray = std::move(records);
    // elementInfoArray already holds the new records at this point. A reason returned here leaves
    // the panels open, as only a complete rebuild reaches cancel().
    if (std::string stopped = ElementRebuild::Building(elementInfoArray); !stopped.empty()) {
        Log::Warning("The shared building \"" + buildingName + "\" was not loaded: " + stopped);
        co_return;
    }
    cancel();
    // This goes by tag over all entities and leaves libraryButtons_ and onlineButtons_ as they
    // are; ReplaceButtons clears those references later.
    for (Entity* button : engine::app().FindAllWithTag(kButtonTag)) engine::Destroy(*button);
    SetActive(UIHandler::buildingListPanel, false);
    Log::Info("Loaded the shared building \"" + buildingName +
              "\": " + std::to_string(elementInfoArray.size()) + " elements");
}

// `why` gathers the first failure, from the file name, the transfer, the parse or the write, and
// stays empty on success. The server address uses the name as listed, while the local path uses
// the corrected one.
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
                topple::NrbfReader::ReadStringArray(bytes, kMaxBuildingRecords);
                ReplaceFile(file->path(), bytes);
            } catch (const topple::StorageError& e) {
                why = e.what();
            }
        }
    }
    if (!why.empty()) Log::Warning("The shared building \"" + buildingName + "\": " + why);
    // The reason is stored before `finished`, because the waiting load reads `failure` as soon as
    // it sees that flag.
    result->failure = why;
    result->finished = true;
}

// --- entry points nothing in the game calls

void saveBuilding::UploadFile(const std::string& uploadURL, const std::string& buildingName) {
    UploadFileCo(uploadURL, buildingName);
}

void saveBuilding::downloadFile(const std::string& downloadURL, const std::string& buildingName) {
    // Nothing waits on this Download, so the outcome appears only in the log and in the local
    // file.
    StartRoutine(downloadFileCo(downloadURL, buildingName, std::make_shared<Download>()));
}

void saveBuilding::downloadBuildingNameList(const std::string& downloadURL,
                                            const std::string& buildingName) {
    auto share = std::make_shared<SaveShare>();
    share->buildingName = buildingName;
    share->folder = savePath;
    share->list = buildingNameList;
    // Runs the merge without its upload: the name is added to the local list copy, and the
    // server's list is left alone.
    PersistentRoutines::Start(downloadBuildingNameListCo(this, downloadURL, share));
}

void saveBuilding::uploadBuildingNameList(const std::string& uploadURL) {
    // The local copy, measured against the last list download of a save.
    auto share = std::make_shared<SaveShare>();
    share->downloadedListSize = downloadedListSize;
    share->listReadable = lastDownloadReadable_;
    std::string why;
    // A file that cannot be read gives empty bytes. Their size of 0 cannot exceed the download
    // size, so the upload routine declines.
    share->mergedBytes = ReadBytes(LocalListPath(savePath), why).value_or("");
    // No merge runs for this share, so the flag is set up front; otherwise the upload would wait
    // for it without end.
    share->merged = true;
    PersistentRoutines::Start(UploadBuildingNameListCo(this, uploadURL, share));
}

void saveBuilding::downloadBuildingList(const std::string& downloadURL) {
    // The handle is not kept in listRoutine_, so the running check in
    // getLinksAndPrintBuildingListToTable does not count this run.
    StartRoutine(downloadBuildingListCo(downloadURL));
}

}  // namespace game
