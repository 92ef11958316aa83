/*
 * Writes a building element as a line of pieces and reads back what a rebuild needs. Both written
 * forms start with BasePieces and end with ShapePieces when there is a shape. Reading takes
 * position, size and material by counting from the front of the line, and the shape by counting
 * from its end. A bad number in the front part throws, while a shape that does not read is dropped
 * and the box remains.
 */
#include "format/ElementRecord.h"

#include "format/NumberFormat.h"
#include "format/StorageError.h"

namespace format {

namespace {

// The result starts with a separator, so it can be appended directly to a finished piece.
std::string ShapePieces(const ElementRecord::Shape& shape) {
    std::string out(1, ElementRecord::kSeparator);
    out += shape.templateName;
    for (float v : shape.scale) out += ElementRecord::kSeparator + NumberFormat::FormatGeneral(v);
    for (float v : shape.rotation)
        out += ElementRecord::kSeparator + NumberFormat::FormatGeneral(v);
    return out;
}

// The last eight pieces as a shape, when the template is named and every number reads.
std::optional<ElementRecord::Shape> ParseShape(const std::vector<std::string_view>& pieces) {
    // Pieces 0 to 9 and the shape make 18, and a shorter record has no shape. A user name holding
    // one separator makes 19, and the shape then starts at piece 11 instead of 10.
    if (pieces.size() < 10 + ElementRecord::kShapePieces) return std::nullopt;
    const std::size_t first = pieces.size() - ElementRecord::kShapePieces;
    ElementRecord::Shape shape;
    shape.templateName = std::string(pieces[first]);
    if (shape.templateName.empty()) return std::nullopt;
    for (std::size_t i = 0; i < 7; ++i) {
        std::optional<float> value = NumberFormat::ParseSingle(pieces[first + 1 + i]);
        if (!value) return std::nullopt;
        (i < 3 ? shape.scale[i] : shape.rotation[i - 3]) = *value;
    }
    return shape;
}

}  // namespace

std::string ElementRecord::ToSettingsForm() const {
    std::string out = BasePieces();
    // This separator and the one ShapePieces starts with stand side by side, and the empty piece
    // lies between them.
    if (shape) out += kSeparator + ShapePieces(*shape);  // piece 9, the user name, stays empty
    return out;
}

std::string ElementRecord::ToFileForm() const {
    return BasePieces() + kSeparator + userName + (shape ? ShapePieces(*shape) : std::string());
}

std::string ElementRecord::BasePieces() const {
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

// The pieces are views into the record, so its characters must outlive them. An empty record gives
// one empty piece, and "a||b" gives three.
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
            // Quotes at most 40 bytes, so a damaged record cannot flood the message.
            std::string shown(pieces[piece].substr(0, 40));
            throw StorageError("piece " + std::to_string(piece) + " of an element record (\"" +
                               shown + "\") is not a number");
        }
        (piece <= 4 ? rebuild.position[piece - 2] : rebuild.size[piece - 5]) = *value;
    }
    if (pieces.size() > 8) {
        std::string_view material = pieces[8];
        // With no space, find returns npos and the whole piece is kept; "Brick (Instance)" gives
        // "Brick". An empty piece 8 gives an empty string, which differs from no value.
        rebuild.materialResource = std::string(material.substr(0, material.find(' ')));
    }
    rebuild.shape = ParseShape(pieces);
    return rebuild;
}

}  // namespace format
