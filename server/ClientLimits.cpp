/*
 * Counts open connections and recent uploads per client under one mutex. Admit reserves a
 * connection and hands back a Place whose deleter runs Leave, so the counts fall without an
 * explicit call. Forget trims old upload times and drops a client's entry once it holds nothing.
 */
#include "server/ClientLimits.h"

namespace server {

ClientLimits::Place ClientLimits::Admit(const std::string& client, std::string& refused) {
    std::lock_guard lock(mutex_);
    // Now and then, clients gone for a minute are forgotten.
    if (++admitted_ % 1024 == 0)
        for (auto it = clients_.begin(); it != clients_.end();) Forget(it++);
    if (connections_ >= config_.connections) {
        refused = "the server holds " + std::to_string(connections_) + " connections";
        return nullptr;
    }
    Client& c = clients_[client];
    if (c.connections >= config_.connectionsPerClient) {
        refused = "the client holds " + std::to_string(c.connections) + " connections";
        return nullptr;
    }
    ++c.connections;
    ++connections_;
    // The pointer is there so that the Place tests as non-null; the deleter does the work and
    // calls Leave on this object, which must therefore outlive every Place.
    return Place(static_cast<void*>(this), [this, client](void*) { Leave(client); });
}

void ClientLimits::Leave(const std::string& client) {
    std::lock_guard lock(mutex_);
    --connections_;
    auto it = clients_.find(client);
    if (it == clients_.end()) return;
    --it->second.connections;
    Forget(it);
}

void ClientLimits::Forget(std::unordered_map<std::string, Client>::iterator it) {
    const auto minuteAgo = Clock::now() - std::chrono::minutes(1);
    auto& uploads = it->second.uploads;
    while (!uploads.empty() && uploads.front() <= minuteAgo) uploads.pop_front();
    if (it->second.connections == 0 && uploads.empty()) clients_.erase(it);
}

bool ClientLimits::AllowUpload(const std::string& client, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    Client& c = clients_[client];
    while (!c.uploads.empty() && c.uploads.front() <= now - std::chrono::minutes(1))
        c.uploads.pop_front();
    // A refused upload is not recorded, so retries do not lengthen the wait: with a limit of 30,
    // the 31st passes once the first is 60 seconds old.
    if (c.uploads.size() >= config_.uploadsPerMinute) return false;
    c.uploads.push_back(now);
    return true;
}

}  // namespace server
