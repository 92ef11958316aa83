#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What the app asks of the platform: its data folder and a handler for web addresses.
class AppServices {
public:
    // The data folder: `override` if given, else $TOPPLE_DATA_DIR, else $XDG_DATA_HOME/topple,
    // else ~/.local/share/topple. Created when missing.
    static std::filesystem::path ResolveDataFolder(const std::string& override);

    void SetDataFolder(std::filesystem::path folder) { dataFolder_ = std::move(folder); }
    const std::filesystem::path& dataFolder() const { return dataFolder_; }

    // Opens an http or https address with the platform's handler ($TOPPLE_URL_OPENER, else
    // xdg-open), started directly, never through a shell. Every address asked for is kept in
    // openedUrls() so that tests can read them.
    void OpenUrl(std::string_view url);
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }

private:
    std::filesystem::path dataFolder_;
    std::vector<std::string> openedUrls_;
};

}  // namespace engine
