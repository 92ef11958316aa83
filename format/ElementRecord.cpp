#include "format/ElementRecord.h"

#include "format/NumberFormat.h"
#include "format/StorageError.h"

namespace format {

std::string ElementRecord::ToSettingsForm() const {
    std::string out = buildingName;
    out += kSeparator;
    out += "element" + std::to_string(index);
    for (float v : position) {
        out += kSeparator;
        out += NumberFormat::FormatGeneral(v);
    }
    for (float v : size) {
        out += kSeparator;
        out += NumberFormat::FormatGeneral(v);
    }
    out += kSeparator;
    out += materialName;
    return out;
}

std::string ElementRecord::ToFileForm() const {
    return ToSettingsForm() + kSeparator + userName;
}

std::vector<std::string_view> ElementRecord::Split(std::string_view record) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        std::size_t bar = record.find(kSeparator, start);
        if (bar == std::string_view::npos) {
            pieces.push_back(record.substr(start));
            return pieces;
        }
        pieces.push_back(record.substr(start, bar - start));
        start = bar + 1;
    }
}

ElementRecord::Rebuild ElementRecord::ParseForRebuild(std::string_view record) {
    const std::vector<std::string_view> pieces = Split(record);
    Rebuild rebuild;
    for (std::size_t piece = 2; piece <= 7; ++piece) {
        if (piece >= pieces.size())
            throw StorageError("element record has " + std::to_string(pieces.size()) +
                               " pieces, needs 9");
        std::optional<float> value = NumberFormat::ParseSingle(pieces[piece]);
        if (!value) {
            std::string shown(pieces[piece].substr(0, 40));
            throw StorageError("piece " + std::to_string(piece) + " of an element record (\"" +
                               shown + "\") is not a number");
        }
        (piece <= 4 ? rebuild.position[piece - 2] : rebuild.size[piece - 5]) = *value;
    }
    if (pieces.size() > 8) {
        std::string_view material = pieces[8];
        rebuild.materialResource = std::string(material.substr(0, material.find(' ')));
    }
    return rebuild;
}

}  // namespace format
