#pragma once
// Reads what a test checks of a Windows program file: its headers, the DLLs it imports, its
// resources and the tree of a version record; and where the program under test is.

#include <cstdint>
#include <string>
#include <vector>

namespace win32_test {

using Bytes = std::vector<std::uint8_t>;

struct Resource {
    int type = 0;  // numeric type, e.g. 3 icon, 14 icon group, 16 version; -1 for a named one
    int name = 0;  // numeric name; -1 for a named one
    int language = 0;
    Bytes data;
};

struct PeFile {
    std::uint16_t machine = 0;        // 0x14c: i386
    std::uint16_t optionalMagic = 0;  // 0x10b: PE32
    std::uint16_t subsystem = 0;      // 2: Windows GUI
    std::vector<std::string> imports;  // DLL names as the file spells them
    std::vector<Resource> resources;
};

// The cross-built trio.exe, which scripts/test-win32 names in TRIO_WIN32_EXE.
std::string trioExe();

// Throws std::runtime_error when the file is not a well-formed PE file.
PeFile readPeFile(const std::string& path);

// One node of a version record: its key, its value (text for a text node, else bytes), its
// children.
struct VersionNode {
    std::string key;
    bool isText = false;
    std::string text;
    Bytes value;
    std::vector<VersionNode> children;
    const VersionNode* child(const std::string& childKey) const;
};

VersionNode readVersionRecord(const Bytes& record);

std::uint16_t u16(const Bytes& bytes, std::size_t offset);
std::uint32_t u32(const Bytes& bytes, std::size_t offset);

}  // namespace win32_test
