#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace format {

// One placed building element as a line of text: pieces joined by "|" with no
// escaping. The settings form holds pieces 0 to 8; the file form adds the
// player's user name as piece 9.
//   0 building name, 1 "element" + index, 2-4 position, 5-7 rendered size,
//   8 material name as the renderer reports it, 9 user name (file form).
// An element made from a template also records its shape in eight more pieces,
// after piece 9 (empty in the settings form): 10 the template's name, 11-13 the
// local scale, 14-17 the rotation (w, x, y, z). Readers that stop at piece 9
// rebuild the box of pieces 2-8 as before; a user name holding "|" shifts
// nothing, as the shape is read from the record's last eight pieces.
class ElementRecord {
public:
    static constexpr char kSeparator = '|';
    static constexpr std::size_t kShapePieces = 8;

    struct Shape {
        std::string templateName;
        std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
        std::array<float, 4> rotation{1.0f, 0.0f, 0.0f, 0.0f};  // w, x, y, z
    };

    std::string buildingName;
    int index = 0;
    std::array<float, 3> position{};
    std::array<float, 3> size{};
    std::string materialName;
    std::string userName;
    std::optional<Shape> shape;

    std::string ToSettingsForm() const;
    std::string ToFileForm() const;

    // Splits at every "|"; empty pieces count.
    static std::vector<std::string_view> Split(std::string_view record);

    // What the element rebuild reads back from a record of either form.
    struct Rebuild {
        std::array<float, 3> position{};
        std::array<float, 3> size{};
        // Piece 8 up to its first space: the material resource to load. Empty
        // when the record ends after piece 7, which the rebuild treats as a
        // failure once its box exists.
        std::optional<std::string> materialResource;
        // The recorded shape, when the record has one whose pieces read; else none (a box).
        std::optional<Shape> shape;
    };

    // Reads pieces 2 to 8. Throws StorageError when a number piece is missing
    // or does not parse; pieces 0, 1 and 9 are not looked at.
    static Rebuild ParseForRebuild(std::string_view record);

private:
    std::string BasePieces() const;  // pieces 0 to 8
};

}  // namespace format
