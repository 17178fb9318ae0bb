/*
 * Parses a PE file held whole in memory, and the version record inside it. readPeFile checks the
 * signatures, loads the section table into an Image, and then uses it to turn the addresses in the
 * import and resource tables into file offsets, so the sections must be in place before either
 * table is read. The resource tree and the version record are both walked recursively. Numbers are
 * read through u16 and u32, which throw past the end, so a truncated file ends in an exception and
 * not in a stray read.
 */
#include "pe_file.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace win32_test {

// Little-endian: the bytes 4D 5A give 0x5A4D.
std::uint16_t u16(const Bytes& bytes, std::size_t offset) {
    if (offset + 2 > bytes.size()) throw std::runtime_error("read past the end");
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

std::uint32_t u32(const Bytes& bytes, std::size_t offset) {
    // The cast comes before the shift because a 16-bit value promotes to signed int, where a high
    // half of 0x8000 or more would overflow.
    return u16(bytes, offset) | static_cast<std::uint32_t>(u16(bytes, offset + 2)) << 16;
}

namespace {

struct Section {
    std::uint32_t virtualAddress, virtualSize, rawOffset, rawSize;
};

class Image {
public:
    explicit Image(Bytes bytes) : bytes_(std::move(bytes)) {}
    const Bytes& bytes() const { return bytes_; }
    void addSection(Section section) { sections_.push_back(section); }

    // Turns a load address into a file offset: with a section at 0x3000 stored from 0x1200, 0x3010
    // becomes 0x1210. The larger of the two sizes bounds the section, as either may exceed the
    // other.
    std::size_t offsetOf(std::uint32_t rva) const {
        for (const Section& s : sections_)
            if (rva >= s.virtualAddress && rva < s.virtualAddress + std::max(s.virtualSize, s.rawSize))
                return rva - s.virtualAddress + s.rawOffset;
        throw std::runtime_error("address outside every section");
    }
    std::string textAt(std::uint32_t rva) const {
        std::string text;
        for (std::size_t at = offsetOf(rva); at < bytes_.size() && bytes_[at] != 0; ++at) text += static_cast<char>(bytes_[at]);
        return text;
    }

private:
    Bytes bytes_;
    std::vector<Section> sections_;
};

// Type, name and language: the three levels of the resource tree, each an id or -1 for a name.
void readResourceLevel(const Image& image, std::size_t root, std::size_t directory, int depth, int path[3],
                       std::vector<Resource>& out) {
    const Bytes& b = image.bytes();
    // Named entries are counted at 12 and numbered ones at 14; they follow each other in one table
    // of 8-byte entries after the 16-byte header.
    const int entries = u16(b, directory + 12) + u16(b, directory + 14);
    for (int i = 0; i < entries; ++i) {
        const std::size_t entry = directory + 16 + static_cast<std::size_t>(i) * 8;
        const std::uint32_t id = u32(b, entry);
        const std::uint32_t target = u32(b, entry + 4);
        // Siblings overwrite their own level, so at a leaf path holds exactly the ids that lead to
        // it.
        path[depth] = (id & 0x80000000u) ? -1 : static_cast<int>(id);
        if (target & 0x80000000u) {
            // This limit keeps path within its three elements and stops a tree that points back at
            // itself.
            if (depth == 2) throw std::runtime_error("resource tree deeper than three levels");
            // Subdirectory offsets count from the root of the tree, not from the current
            // directory.
            readResourceLevel(image, root, root + (target & 0x7FFFFFFFu), depth + 1, path, out);
        } else {
            if (depth != 2) throw std::runtime_error("resource data above the language level");
            const std::size_t dataEntry = root + target;
            // Unlike the offsets within the tree, this field is a load address and needs the
            // section table.
            const std::size_t at = image.offsetOf(u32(b, dataEntry));
            const std::size_t size = u32(b, dataEntry + 4);
            if (at + size > b.size()) throw std::runtime_error("resource past the end");
            out.push_back({path[0], path[1], path[2], Bytes(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + size))});
        }
    }
}

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
std::size_t align4(std::size_t offset) { return (offset + 3) & ~std::size_t{3}; }

// Reads the UTF-16 text that starts at offset up to its terminating zero; ASCII is enough here.
std::string utf16At(const Bytes& b, std::size_t& offset, std::size_t end) {
    std::string text;
    for (; offset + 1 < end; offset += 2) {
        const std::uint16_t c = u16(b, offset);
        if (c == 0) {
            // Steps over the terminator, so the caller's offset ends up behind the text.
            offset += 2;
            return text;
        }
        text += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return text;
}

// A node is its total length, value length and type, 2 bytes each, then key, value and children,
// the last two aligned to 4.
VersionNode readNode(const Bytes& b, std::size_t start) {
    const std::size_t end = start + u16(b, start);
    const std::uint16_t valueLength = u16(b, start + 2);
    VersionNode node;
    node.isText = u16(b, start + 4) == 1;
    std::size_t at = start + 6;
    node.key = utf16At(b, at, end);
    at = align4(at);
    if (valueLength > 0) {
        // A text value's length counts 16-bit characters, a binary one's bytes: a length of 4
        // means 8 bytes or 4.
        const std::size_t valueEnd = at + (node.isText ? valueLength * 2u : valueLength);
        if (valueEnd > end) throw std::runtime_error("version value past its node");
        if (node.isText) {
            // A separate cursor, because the text may stop at a zero before the value's stated
            // end, from which the children are located.
            std::size_t textAt = at;
            node.text = utf16At(b, textAt, valueEnd);
        } else {
            node.value.assign(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(valueEnd));
        }
        at = valueEnd;
    }
    for (at = align4(at); at < end; at = align4(at)) {
        // A length of zero would never move the loop forward.
        if (u16(b, at) == 0) throw std::runtime_error("empty version node");
        node.children.push_back(readNode(b, at));
        at += u16(b, at);
    }
    return node;
}

}  // namespace

std::string trioExe() {
    const char* path = std::getenv("TRIO_WIN32_EXE");
    if (path == nullptr) throw std::runtime_error("TRIO_WIN32_EXE names no trio.exe; scripts/test-win32 sets it");
    return path;
}

PeFile readPeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    Image image(Bytes(std::istreambuf_iterator<char>(in), {}));
    const Bytes& b = image.bytes();
    if (u16(b, 0) != 0x5A4D) throw std::runtime_error("no MZ header");
    const std::size_t pe = u32(b, 0x3C);
    if (u32(b, pe) != 0x00004550) throw std::runtime_error("no PE signature");
    PeFile file;
    file.machine = u16(b, pe + 4);
    const int sections = u16(b, pe + 6);
    const std::size_t optional = pe + 24;
    // The optional header's size is taken from the file, since the section table starts right
    // behind it.
    const std::size_t sectionTable = optional + u16(b, pe + 20);
    file.optionalMagic = u16(b, optional);
    if (file.optionalMagic != 0x10b) return file;  // the rest is laid out for PE32 only
    file.subsystem = u16(b, optional + 68);
    for (int i = 0; i < sections; ++i) {
        const std::size_t s = sectionTable + static_cast<std::size_t>(i) * 40;
        // The file stores each size before its address; the reads are swapped to match the order
        // of Section's fields.
        image.addSection({u32(b, s + 12), u32(b, s + 8), u32(b, s + 20), u32(b, s + 16)});
    }
    // Directory entries take 8 bytes: imports are the second, at 8, and resources the third, at
    // 16. An address of zero means the table is absent.
    const std::size_t directories = optional + 96;
    if (const std::uint32_t importRva = u32(b, directories + 8); importRva != 0)
        for (std::size_t d = image.offsetOf(importRva); u32(b, d + 12) != 0; d += 20)
            file.imports.push_back(image.textAt(u32(b, d + 12)));
    if (const std::uint32_t resourceRva = u32(b, directories + 16); resourceRva != 0) {
        const std::size_t root = image.offsetOf(resourceRva);
        int path3[3] = {0, 0, 0};
        readResourceLevel(image, root, root, 0, path3, file.resources);
    }
    return file;
}

// Returns the first match among the direct children, or null. The pointer is into this node and
// lasts no longer than it.
const VersionNode* VersionNode::child(const std::string& childKey) const {
    for (const VersionNode& c : children)
        if (c.key == childKey) return &c;
    return nullptr;
}

// The record starts at offset 0, so align4 on plain offsets gives the alignment relative to the
// record.
VersionNode readVersionRecord(const Bytes& record) { return readNode(record, 0); }

}  // namespace win32_test
