#pragma once
// A bench's command line: options written "--name value" or "--name=value", in any order, the
// last one winning. Options a bench does not ask about are left alone (Google Benchmark reads its
// own "--benchmark_..." ones). A value that is not a whole number ends the bench with a message
// rather than measuring something nobody asked for.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bench::support {

class Arguments {
public:
    Arguments(int argc, char** argv) : words_(argv + (argc > 0 ? 1 : 0), argv + argc) {}

    // True when `name` is given, alone, with "=value" or with a value after it.
    bool Has(std::string_view name) const { return Find(name).has_value(); }

    // The text given for `name`, or nothing when it is not given.
    std::optional<std::string> Text(std::string_view name) const { return Find(name); }

    // The whole number given for `name`, or nothing when it is not given.
    std::optional<int> Int(std::string_view name) const {
        const std::optional<std::string> text = Find(name);
        if (!text) return std::nullopt;
        char* end = nullptr;
        const long value = std::strtol(text->c_str(), &end, 10);
        if (text->empty() || *end != '\0' || value < -1000000000L || value > 1000000000L) {
            std::fprintf(stderr, "bench: %.*s wants a whole number, not '%s'\n",
                         static_cast<int>(name.size()), name.data(), text->c_str());
            std::exit(2);
        }
        return static_cast<int>(value);
    }

private:
    // The value given for `name` ("" when it stands alone at the end), the last one winning.
    std::optional<std::string> Find(std::string_view name) const {
        std::optional<std::string> found;
        for (size_t i = 0; i < words_.size(); ++i) {
            const std::string_view word = words_[i];
            if (word == name)
                found = i + 1 < words_.size() ? words_[i + 1] : std::string();
            else if (word.size() > name.size() && word.substr(0, name.size()) == name &&
                     word[name.size()] == '=')
                found = std::string(word.substr(name.size() + 1));
        }
        return found;
    }

    std::vector<std::string> words_;
};

}  // namespace bench::support
